// The window classes that get Shift+Insert instead of Ctrl+V.
#include <gtest/gtest.h>

#include <string>

#include "base/Unicode.h"
#include "engine/Terminals.h"

namespace quilvex {
namespace {

TEST(Terminals, TheWindowClassesOfTerminals) {
  struct Case {
    const char16_t* windowClass;
    bool terminal;
  };
  const Case cases[] = {
      {u"ConsoleWindowClass", true},
      {u"CASCADIA_HOSTING_WINDOW_CLASS", true},
      {u"PuTTY", true},
      {u"KiTTY", true},
      {u"mintty", true},
      {u"VirtualConsoleClass", true},
      {u"WineConsoleClass", true},
      {u"Notepad", false},
      {u"Edit", false},
      {u"", false},
      {u"consolewindowclass", false},  // class names are compared as the program wrote them
      {u"PuTTYConfigBox", false},      // PuTTY's settings dialog pastes with Ctrl+V
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTerminalWindowClass(c.windowClass), c.terminal)
        << EncodeUtf8(std::u16string(c.windowClass));
}

}  // namespace
}  // namespace quilvex
