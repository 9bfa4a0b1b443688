#pragma once
// The screen a test expects, built from the screen tables, and the keys of a whole form.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hh"
#include "expected_order.hh"
#include "program/order_form.hh"
#include "support/fake_devices.hh"

namespace dyelist::testing {

class Picture {
 public:
  // Every cell a space in these colours, as a ClearScreen leaves it.
  Picture(int foreground, int background);

  // `text` (code page 437) from row, column, within the row.
  Picture& Text(int row, int column, std::string_view text, int foreground, int background);
  // Columns first-last of the row hold `code`.
  Picture& Fill(int row, int first, int last, unsigned char code, int foreground, int background);
  // Cells whose content another check covers.
  Picture& Ignore(int row, int first, int last);

  // Every cell of `screen` that differs, described; empty when the screen matches.
  std::string Differences(const Screen& screen) const;

 private:
  struct Expected {
    Cell cell;
    bool checked = true;
  };
  Expected& At(int row, int column);

  std::array<Expected, Screen::kRows * Screen::kColumns> cells_;
};

// The answer texts of `form` in question order, each with its Enter; question 9 only when the
// registration answer asks for it.
void TypeForm(ScriptedTerminal& terminal, const OrderForm& form);

// The lines of `bytes`, each ended by CR LF; a last line without one is kept as it is.
std::vector<std::string> CrLfLines(const std::string& bytes);

// The first row of the screen that holds `text`, or 0.
int RowWith(const Screen& screen, std::string_view text);

}  // namespace dyelist::testing
