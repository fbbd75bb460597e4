#pragma once
// Start with Windows, the portable part: what the close-time step does with the Run value, the
// command line it writes, and whether a value found there starts this very executable. The
// registry side is win32/AutoRunRegistry.h.

#include <string>
#include <string_view>

namespace quilvex {

enum class AutoRunAction {
  kNothing,  // the mark ends as it began: the value is never touched (its data stays as it is)
  kWrite,    // the mark was turned on: point the value at this executable
  kDelete,   // the mark was turned off: delete the value if it still starts this executable
};

// checked: the menu item's mark now; wasOn: whether the value started this executable at
// start-up.
AutoRunAction AutoRunDecision(bool checked, bool wasOn);

// The value's data: the executable's full path in double quotes, then " /t".
std::u16string AutoRunCommandLine(std::u16string_view exePath);

// Compares two full paths as the file system does (on Windows: ordinal, without regard to case).
using SamePathFn = bool (*)(std::u16string_view, std::u16string_view);

// Whether a Run value's command line starts the executable at exePath. Blanks before the command
// are skipped. A command in double quotes names the file between them (to the end when the
// closing quote is missing). An unquoted command names exePath when it is exePath, alone or
// followed by a blank and arguments. An empty exePath is never named.
bool RunValueStartsExe(std::u16string_view commandLine, std::u16string_view exePath,
                       SamePathFn samePath);

}  // namespace quilvex
