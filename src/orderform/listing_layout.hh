#pragma once
// The directory listing of one BBS: four lines with fields at fixed columns. The screen previews,
// the order file and the printed letter all lay it out from this one table.

#include <array>
#include <string>
#include <string_view>

#include "program/order_form.hh"

namespace dyelist {

class Console;
class TextChannel;

struct ListingSlot {
  int line;    // 0-3
  int column;  // where the field starts; the capacity's depends on its length
  std::string OrderForm::*field;
  int colour;  // in the colour preview
  bool line_end;
};

inline constexpr int kDiskMbColumn = 0;  // stands for DiskMbColumn in the table

// The fields of the listing in the order they are written.
inline constexpr std::array<ListingSlot, 10> kListingSlots = {{
    {0, 3, &OrderForm::bbs_name, 15, false},
    {0, 33, &OrderForm::phone, 10, false},
    {0, 50, &OrderForm::city, 13, false},
    {0, 75, &OrderForm::state, 13, true},
    {1, 3, &OrderForm::sysop, 14, false},
    {1, 33, &OrderForm::registration_no, 12, false},
    {1, 50, &OrderForm::baud_rate, 11, false},
    {1, kDiskMbColumn, &OrderForm::disk_mb, 9, true},
    {2, 3, &OrderForm::comment1, 3, true},
    {3, 3, &OrderForm::comment2, 3, true},
}};

// A two-character capacity lines up with a two-letter state (column 75); any other, the empty
// one included, starts one column earlier so that three digits end there too.
int DiskMbColumn(std::string_view disk_mb);

// The column where `slot` starts for this form.
int SlotColumn(const ListingSlot& slot, const OrderForm& form);

// Writes the four listing lines on a channel with TabTo, from the start of a line.
void WriteListing(TextChannel& channel, const OrderForm& form);

// Draws the listing on the screen from `first_row` with cursor moves: all in colour 7, or each
// field in its own colour.
void DrawListing(Console& con, const OrderForm& form, int first_row, bool coloured);

}  // namespace dyelist
