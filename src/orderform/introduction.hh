#pragma once
// The introduction screen: line picture, the publisher's name in block letters, what the form is
// for, and the quit-or-continue key bar.

#include <string>

namespace dyelist {

class Console;

// Draws the introduction and returns the answer typed over its key bar.
std::string ShowIntroduction(Console& con);

}  // namespace dyelist
