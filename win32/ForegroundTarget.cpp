#include "win32/ForegroundTarget.h"

#include "win32/Handles.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

SendOutcome SendBounded(WindowHandle target, UINT message, WPARAM wParam, LPARAM lParam) {
  // SMTO_NORMAL keeps this thread answering messages sent to it meanwhile (a target that sends
  // back to us cannot deadlock); SMTO_ABORTIFHUNG gives up at once on a window the system
  // already knows to be hung.
  DWORD_PTR result = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (::SendMessageTimeoutW(reinterpret_cast<HWND>(target), message, wParam, lParam,
                            SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0)
    return SendOutcome::kHandled;
  // User Interface Privilege Isolation refuses most messages to a window of a process with a
  // higher integrity level.
  return ::GetLastError() == ERROR_ACCESS_DENIED ? SendOutcome::kRefused : SendOutcome::kNoAnswer;
}

std::uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// `refused` (when given) tells whether the token was kept from this program.
std::optional<std::uint32_t> IntegrityOf(HANDLE process, bool* refused = nullptr) {
  HANDLE tokenHandle = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &tokenHandle)) {
    if (refused)
      *refused = ::GetLastError() == ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  const UniqueKernelHandle token(tokenHandle);
  // TOKEN_MANDATORY_LABEL and its SID: a mandatory-label SID has one sub-authority.
  alignas(TOKEN_MANDATORY_LABEL) unsigned char
      buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!::GetTokenInformation(token.Get(), TokenIntegrityLevel, buffer, sizeof buffer, &size))
    return std::nullopt;
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer);
  PSID sid = label->Label.Sid;
  if (!sid || !::IsValidSid(sid) || *::GetSidSubAuthorityCount(sid) == 0)
    return std::nullopt;
  return static_cast<std::uint32_t>(
      *::GetSidSubAuthority(sid, static_cast<DWORD>(*::GetSidSubAuthorityCount(sid) - 1)));
}

}  // namespace

std::optional<std::uint32_t> ProcessIntegrity(DWORD processId) {
  // The limited right is granted for processes of higher integrity too, and is all a token
  // query needs.
  const UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process)
    return std::nullopt;
  return IntegrityOf(process.Get());
}

TargetProcess ForegroundTarget::ProcessOf(WindowHandle window, std::uint32_t process) {
  if (window == 0 || process == 0)
    return {};
  if (window == lastWindow_ && process == lastProcess_.id)
    return lastProcess_;
  const TargetProcess target = AskProcess(process);
  // Only a whole answer is kept: a process that kept this program out, or whose start time could
  // not be read, is asked again at the next press.
  lastWindow_ = target.started != 0 ? window : 0;
  lastProcess_ = target;
  return target;
}

TargetProcess ForegroundTarget::AskProcess(std::uint32_t id) {
  TargetProcess target;
  target.id = id;
  // The limited right is granted for processes of higher integrity too; a process that refuses
  // even that (a protected process) keeps this program out as surely as an elevated one.
  const UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) {
    target.refusesQuery = ::GetLastError() == ERROR_ACCESS_DENIED;
    return target;
  }
  FILETIME created, exited, kernel, user;
  if (!::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) {
    // Without its start time the process cannot be told from a later one under its id.
    target.integrity = IntegrityOf(process.Get(), &target.refusesQuery);
    return target;
  }
  target.started = FileTimeValue(created);
  const std::pair<std::uint32_t, std::uint64_t> key{target.id, target.started};
  auto known = levels_.find(key);
  if (known == levels_.end()) {
    if (levels_.size() >= kRememberedProcesses)
      levels_.clear();
    Level level;
    level.integrity = IntegrityOf(process.Get(), &level.refusesQuery);
    known = levels_.emplace(key, level).first;
  }
  target.integrity = known->second.integrity;
  target.refusesQuery = known->second.refusesQuery;
  return target;
}

std::optional<std::uint32_t> ForegroundTarget::OwnIntegrity() {
  if (!ownIntegrity_)
    ownIntegrity_ = ProcessIntegrity(::GetCurrentProcessId());
  return *ownIntegrity_;
}

WindowHandle ForegroundTarget::ForegroundWindow() {
  return reinterpret_cast<WindowHandle>(::GetForegroundWindow());
}

std::uint32_t ForegroundTarget::WindowProcess(WindowHandle window) {
  DWORD id = 0;
  if (!::GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &id))
    id = 0;
  processWindow_ = window;
  processOfWindow_ = id;
  return id;
}

std::u16string ForegroundTarget::WindowClass(WindowHandle window) {
  // A window's class does not change while it lives: the same window of the same process (its
  // process just asked) has the class found before.
  if (window != 0 && window == classWindow_ && window == processWindow_ &&
      processOfWindow_ == classProcess_ && classProcess_ != 0)
    return class_;
  // Class names are at most 256 characters long.
  wchar_t name[257];
  const int length = ::GetClassNameW(reinterpret_cast<HWND>(window), name, 257);
  std::u16string found =
      length > 0 ? U16(name, static_cast<std::size_t>(length)) : std::u16string();
  const bool owned = window == processWindow_ && processOfWindow_ != 0;
  classWindow_ = owned ? window : 0;
  classProcess_ = owned ? processOfWindow_ : 0;
  class_ = found;
  return found;
}

WindowHandle ForegroundTarget::FocusWindow() {
  HWND foreground = ::GetForegroundWindow();
  if (!foreground)
    return 0;
  const DWORD thread = ::GetWindowThreadProcessId(foreground, nullptr);
  GUITHREADINFO info{};
  static_assert(sizeof(GUITHREADINFO) == 72, "GUITHREADINFO of a 64-bit process");
  info.cbSize = 72;
  if (!::GetGUIThreadInfo(thread, &info))
    return 0;
  return reinterpret_cast<WindowHandle>(info.hwndFocus);
}

SendOutcome ForegroundTarget::SendChar(WindowHandle target, char16_t unit) {
  return SendBounded(target, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint16_t>(unit)), 0);
}

SendOutcome ForegroundTarget::SendSetText(WindowHandle target, const std::u16string& text) {
  return SendBounded(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(text)));
}

SendOutcome ForegroundTarget::SendPaste(WindowHandle target) {
  return SendBounded(target, WM_PASTE, 0, 0);
}

}  // namespace quilvex::win32
