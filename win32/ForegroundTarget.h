#pragma once
// The program in front, for real: the foreground window, the focus window in its thread, its
// process with the integrity level of its token, and messages sent with a bounded wait.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/Ports.h"

namespace quilvex::win32 {

// The integrity level of a process's token (the last sub-authority of its level SID:
// SECURITY_MANDATORY_MEDIUM_RID and so on); none when the process or its token cannot be read.
std::optional<std::uint32_t> ProcessIntegrity(DWORD processId);

// How many processes' levels are remembered; past that the memory starts again (a user presses
// hotkeys in a handful of programs).
inline constexpr std::size_t kRememberedProcesses = 64;

class ForegroundTarget final : public IForegroundTarget {
 public:
  WindowHandle FocusWindow() override;
  WindowHandle ForegroundWindow() override;
  std::uint32_t WindowProcess(WindowHandle window) override;
  std::u16string WindowClass(WindowHandle window) override;
  // A process's level does not change while it runs: it is read once per process (its id and
  // start time), this program's own once. The process is asked of the system only when the window
  // or its owner changed since the last press: a window's handle is not given to another window
  // while it lives, and a process id not to another process while its windows live.
  TargetProcess ProcessOf(WindowHandle window, std::uint32_t process) override;
  std::optional<std::uint32_t> OwnIntegrity() override;
  SendOutcome SendChar(WindowHandle target, char16_t unit) override;
  SendOutcome SendSetText(WindowHandle target, const std::u16string& text) override;
  SendOutcome SendPaste(WindowHandle target) override;

 private:
  // The process `id` with its start time and level, asked of the system.
  TargetProcess AskProcess(std::uint32_t id);

  struct Level {
    std::optional<std::uint32_t> integrity;
    bool refusesQuery = false;
  };
  std::map<std::pair<std::uint32_t, std::uint64_t>, Level> levels_;
  // The window of the last press, and what its process was found to be.
  WindowHandle lastWindow_ = 0;
  TargetProcess lastProcess_;
  // The class of the window asked last, and the process that owned it then (a terminal's class is
  // asked at every press).
  WindowHandle classWindow_ = 0;
  std::uint32_t classProcess_ = 0;
  std::u16string class_;
  // The window whose process was asked last, and the answer.
  WindowHandle processWindow_ = 0;
  std::uint32_t processOfWindow_ = 0;
  std::optional<std::optional<std::uint32_t>> ownIntegrity_;  // read on first use
};

}  // namespace quilvex::win32
