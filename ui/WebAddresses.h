#pragma once
// The program's web addresses, kept in this one place: the tray menu opens the first two, and
// the About box names the website and the localization package.

#include <string_view>

namespace quilvex {

inline constexpr std::u16string_view kWebsiteAddress = u"https://www.quilvex.org/";
inline constexpr std::u16string_view kDonateAddress = u"https://www.quilvex.org/donate/";
inline constexpr std::u16string_view kLocalizationPackageAddress =
    u"https://www.quilvex.org/localization/";

}  // namespace quilvex
