#pragma once
// Steps through the order form of the real binary on a pseudo-terminal, for the end-to-end tests
// that fill it in: each waits for its screen, and a screen that does not come is a test failure
// that shows what the terminal holds.

#include <string>
#include <string_view>

#include "program/order_form.hh"
#include "pty_session.hh"
#include "support/key_text.hh"

namespace dyelist::e2e {

// The main menu, with its first item highlighted.
bool MenuShown(const VirtualTerminal& t);

// Waits for `text` on `row`, or anywhere on the screen when `row` is 0.
bool WaitForText(PtySession& s, int row, std::string_view text, int timeout_ms = 10000);

// From the main menu to the first question, by `route`.
bool OpenTheForm(PtySession& s, const std::string& route);

// Answers every question and both pauses, up to the print question.
bool FillInAndPreview(PtySession& s, const OrderForm& form);

}  // namespace dyelist::e2e
