#include "engine/Terminals.h"

#include <array>

namespace quilvex {

namespace {

// The top-level window classes of the terminals in use on Windows, compared exactly (a class
// name is the program's own, in its own case).
constexpr std::array<std::u16string_view, 7> kTerminalClasses = {
    // The classic console of cmd.exe and PowerShell (conhost.exe).
    u"ConsoleWindowClass",
    // Windows Terminal, and the terminal window of newer Windows that hosts consoles by default.
    u"CASCADIA_HOSTING_WINDOW_CLASS",
    // PuTTY, and its fork KiTTY, which keeps PuTTY's class name or uses its own.
    u"PuTTY",
    u"KiTTY",
    // mintty: Git Bash, Cygwin and MSYS2.
    u"mintty",
    // ConEmu (and Cmder, which is built on it).
    u"VirtualConsoleClass",
    // Wine's own console window.
    u"WineConsoleClass",
};

}  // namespace

bool IsTerminalWindowClass(std::u16string_view windowClass) {
  for (const std::u16string_view name : kTerminalClasses) {
    if (windowClass == name)
      return true;
  }
  return false;
}

}  // namespace quilvex
