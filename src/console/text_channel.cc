#include "console/text_channel.hh"

#include <string>

namespace dyelist {

void TextChannel::Put(std::string_view text) {
  const int width = LineWidth();
  if (width > 0 && !text.empty() && Column() != 1) {
    const int room = width - Column() + 1;
    if (static_cast<long>(text.size()) > room) LineEnd();
  }
  Write(text);
}

void TextChannel::PutLine(std::string_view text) {
  Put(text);
  LineEnd();
}

void TextChannel::TabTo(int n) {
  if (n < 1) n = 1;
  const int width = LineWidth();
  const int target = width > 0 ? ((n - 1) % width) + 1 : n;
  if (Column() > target) LineEnd();
  if (Column() < target) Write(std::string(static_cast<std::size_t>(target - Column()), ' '));
}

}  // namespace dyelist
