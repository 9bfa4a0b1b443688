// Any bytes from a terminal, split anywhere and with timeouts anywhere, decode into valid keys
// and leave nothing held once the Esc timeout has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/key_decoder.hh"

namespace {

void Check(const dyelist::Key& key) {
  // An extended key always has a scan code; character 0 alone is never reported.
  if (key.code == 0 && key.scan == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the options and how the rest is cut into reads.
  const std::uint8_t control = data[0];
  dyelist::KeyDecoder decoder(
      {.erase = (control & 1) ? std::uint8_t{8} : std::uint8_t{127}, .utf8 = (control & 2) == 0});
  const std::size_t step = 1 + (control >> 4);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    const std::size_t n = rest.size() < step ? rest.size() : step;
    decoder.Feed(rest.substr(0, n));
    rest.remove_prefix(n);
    while (auto key = decoder.Next(/*timed_out=*/(control & 4) != 0)) Check(*key);
  }
  while (auto key = decoder.Next(/*timed_out=*/true)) Check(*key);
  if (decoder.Waiting()) std::abort();
  return 0;
}
