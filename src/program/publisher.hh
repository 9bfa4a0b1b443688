#pragma once
// Fixed settings: the publisher's notice, BBS telephone number and postal address (fictional).

#include <string_view>

namespace dyelist::publisher {

inline constexpr std::string_view kNotice =
    "Copyright (C) 1993 ZEPHRA Enterprises - Shareware, please share it with SysOps";

// The BBS telephone number, in its two written forms.
// "[555] 555-0142": the 14-character form of the route menu and the thank-you screen.
inline constexpr std::string_view kBbsPhoneBracketed = "[555] 555-0142";
// "555-555-0142": the 12-character example of the form.
inline constexpr std::string_view kBbsPhoneExample = "555-555-0142";

// The two postal address lines of the printed letter.
inline constexpr std::string_view kPostBox = "P.O. Box 5550";
inline constexpr std::string_view kCityLine = "Panterra City, ZZ  55501";

static_assert(kNotice.size() <= 78);
static_assert(kBbsPhoneBracketed.size() == 14);
static_assert(kBbsPhoneExample.size() == 12);

}  // namespace dyelist::publisher
