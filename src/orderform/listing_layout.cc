/*
 * Lays the listing out from kListingSlots, either as a stream of tabs and line ends or at absolute
 * screen positions. Both ways take their columns from SlotColumn.
 */
#include "orderform/listing_layout.hh"

#include "console/console.hh"
#include "console/text_channel.hh"

namespace dyelist {

int DiskMbColumn(std::string_view disk_mb) {
  // "80" fills columns 75-76 and "120" fills 74-76.
  return disk_mb.size() == 2 ? 75 : 74;
}

int SlotColumn(const ListingSlot& slot, const OrderForm& form) {
  return slot.column == kDiskMbColumn ? DiskMbColumn(form.disk_mb) : slot.column;
}

void WriteListing(TextChannel& channel, const OrderForm& form) {
  // The line number of a slot is not used here; line_end alone breaks the lines, so the table must
  // stay in writing order.
  for (const ListingSlot& slot : kListingSlots) {
    channel.TabTo(SlotColumn(slot, form));
    if (slot.line_end) {
      channel.PutLine(form.*slot.field);
    } else {
      channel.Put(form.*slot.field);
    }
  }
}

void DrawListing(Console& con, const OrderForm& form, int first_row, bool coloured) {
  if (!coloured) con.SetColour(7);
  for (const ListingSlot& slot : kListingSlots) {
    if (coloured) con.SetColour(slot.colour);
    con.MoveCursor(first_row + slot.line, SlotColumn(slot, form));
    if (slot.line_end) {
      con.PutLine(form.*slot.field);
    } else {
      con.Put(form.*slot.field);
    }
  }
}

}  // namespace dyelist
