#pragma once
// The desktop's four ports for real, owned together: what the composition root (and the Win32
// tests and benchmarks) run presses on.

#include "engine/Ports.h"
#include "win32/ForegroundTarget.h"
#include "win32/KeyboardInput.h"
#include "win32/MessageClock.h"
#include "win32/SnippetClipboard.h"

namespace quilvex::win32 {

struct SystemDesktop {
  SnippetClipboard clipboard;
  ForegroundTarget target;
  KeyboardInput keyboard;
  MessageClock clock;

  DesktopPorts Ports() { return {clipboard, target, keyboard, clock}; }
};

}  // namespace quilvex::win32
