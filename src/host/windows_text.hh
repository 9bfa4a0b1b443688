#pragma once
// Names are UTF-8 inside the program and UTF-16 at the Windows API. Windows lets a name hold
// UTF-16 that is not well formed (a lone surrogate); such a name is carried as WTF-8 (the
// surrogate encoded as if it were a character), so that every name Windows gives comes back to
// it unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace dyelist {

// The UTF-16 of UTF-8 (or WTF-8) bytes; nothing when the bytes are neither.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);

// The UTF-8 of UTF-16; a lone surrogate as WTF-8.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace dyelist
