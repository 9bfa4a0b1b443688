/*
 * Types the order form's answers and waits for a text of the next screen before going on. Each
 * step gives false at the first text that does not come, by then already recorded as a failure by
 * WaitForText(). OpenTheForm() has to succeed before FillInAndPreview(), which types without
 * checking that the first question is up.
 */
#include "order_form_steps.hh"

#include <gtest/gtest.h>

#include "orderform/expected_order.hh"

namespace dyelist::e2e {

bool MenuShown(const VirtualTerminal& t) {
  return t.TextIs(12, 23, "       MAKE ANSI COLOR FILE       ", 1, 7);
}

bool WaitForText(PtySession& s, int row, std::string_view text, int timeout_ms) {
  const bool shown = s.WaitFor(
      [row, text](const VirtualTerminal& t) {
        return row != 0 ? t.RowContains(row, text) : t.Contains(text);
      },
      timeout_ms);
  // EXPECT, since ASSERT returns without a value and does not compile in a function that gives a
  // bool.
  EXPECT_TRUE(shown) << "waiting for \"" << text << "\""
                     << (row != 0 ? " on row " + std::to_string(row) : std::string()) << "\n"
                     << s.screen().Dump();
  return shown;
}

bool OpenTheForm(PtySession& s, const std::string& route) {
  if (!WaitForText(s, 12, "MAKE ANSI COLOR FILE")) return false;
  s.Write(testing::XtermBytes("<down><down><ret>"));
  if (!WaitForText(s, 17, "Your choice please ->")) return false;
  s.Write(route + "\r");
  if (!WaitForText(s, 23, "TO CONTINUE PRESS")) return false;
  s.Write("\r");
  return WaitForText(s, 3, "Enter the name of your BBS");
}

bool FillInAndPreview(PtySession& s, const OrderForm& form) {
  std::string keys;
  for (const std::string& answer : testing::AnswersInOrder(form)) keys += answer + "\r";
  // Nothing drops keys before the pause after the last question: type it all ahead.
  s.Write(keys + "\r");
  if (!WaitForText(s, 11, "look like in COLOR")) return false;
  s.Write("\r");
  return WaitForText(s, 19, "Do you wish to PRINT your order (Y/n)?");
}

}  // namespace dyelist::e2e
