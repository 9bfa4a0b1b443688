/*
 * Moves a channel's column by line ends and spaces alone.
 */
#include "console/text_channel.hh"

#include <string>

namespace dyelist {

void TextChannel::TabTo(int n) {
  if (n < 1) n = 1;
  const int width = LineWidth();
  // At width 80, n = 85 gives column 5.
  const int target = width > 0 ? ((n - 1) % width) + 1 : n;
  if (Column() > target) LineEnd();
  if (Column() < target) Write(std::string(static_cast<std::size_t>(target - Column()), ' '));
}

}  // namespace dyelist
