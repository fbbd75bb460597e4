#pragma once
// Start with Windows, the portable part: what the close-time step does with the Run value, and
// the command line it writes. The registry side is AutoRun_win.h.

#include <string>
#include <string_view>

namespace quilvex {

// The Run value's name under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
inline constexpr std::u16string_view kAutoRunValueName = u"TQ Quilvex";

enum class AutoRunAction {
  kNothing,  // the mark ends as it began: the value is never touched (its data stays as it is)
  kWrite,    // the mark was turned on: write the value
  kDelete,   // the mark was turned off: delete the value if it exists
};

// checked: the menu item's mark now; wasOn: whether the value existed at start-up.
AutoRunAction AutoRunDecision(bool checked, bool wasOn);

// The value's data: the executable's full path in double quotes, then " /t".
std::u16string AutoRunCommandLine(std::u16string_view exePath);

}  // namespace quilvex
