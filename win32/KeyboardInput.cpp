#include "win32/KeyboardInput.h"

#include <vector>

namespace quilvex::win32 {

namespace {

// The side of a modifier that a hook reports by its generic key (Wine does; Windows reports the
// side): the extended flag tells the right Ctrl and Alt, the scan code the right Shift.
std::uint8_t SidedKey(const KBDLLHOOKSTRUCT& key) {
  const bool extended = (key.flags & LLKHF_EXTENDED) != 0;
  switch (key.vkCode) {
    case VK_CONTROL:
      return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
      return extended ? VK_RMENU : VK_LMENU;
    case VK_SHIFT:
      return key.scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    default:
      return static_cast<std::uint8_t>(key.vkCode);
  }
}

}  // namespace

KeyboardInput::~KeyboardInput() {
  StopKeyWatch();
}

std::uint32_t KeyboardInput::MapVirtualKey(std::uint16_t vk) {
  return ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
}

std::size_t KeyboardInput::SendKeys(std::span<const KeyInput> keys) {
  if (keys.empty())
    return 0;
  // One SendInput call: the system puts its events into the input stream one after the other,
  // with no key or mouse event of the user or another program between them.
  std::vector<INPUT> inputs(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i].vk;
    inputs[i].ki.wScan = keys[i].scan;
    inputs[i].ki.dwFlags = keys[i].flags;
    inputs[i].ki.time = 0;
    inputs[i].ki.dwExtraInfo = kOwnKeyMark;
  }
  // It answers how many events it inserted: fewer than given when the input is blocked, by
  // BlockInput of another thread or by User Interface Privilege Isolation (a program in front
  // with a higher integrity level); it tells neither cause apart from the other.
  return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool KeyboardInput::IsKeyDown(std::uint8_t vk) {
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

bool KeyboardInput::IsCapsLockOn() {
  // The toggle is kept per thread but follows the system's for a thread that takes no keyboard
  // input of its own, as this program's does while a hotkey is handled.
  return (::GetKeyState(VK_CAPITAL) & 0x0001) != 0;
}

bool KeyboardInput::StartKeyWatch() {
  StopKeyWatch();
  if (watching_ != nullptr)
    return false;  // another object follows the keyboard
  ownSeen_ = 0;
  watching_ = this;
  hook_.Reset(::SetWindowsHookExW(WH_KEYBOARD_LL, WatchProc, ::GetModuleHandleW(nullptr), 0));
  if (!hook_) {
    watching_ = nullptr;
    return false;
  }
  // The modifiers down now are the user's. The hook is set first: an event it has missed is in
  // the key state already, and the hook reports only what comes after (its calls wait for this
  // thread to take messages).
  userDown_.fill(false);
  for (const std::uint8_t vk : kSidedModifiers)
    userDown_[vk] = IsKeyDown(vk);
  return true;
}

void KeyboardInput::StopKeyWatch() {
  hook_.Reset();
  if (watching_ == this)
    watching_ = nullptr;
}

LRESULT CALLBACK KeyboardInput::WatchProc(int code, WPARAM wParam, LPARAM lParam) {
  // The system calls the hook on this thread while it waits for messages (during the clock's
  // pauses and the key events, which Wine sends only once the hooks have seen them), and only
  // counts here.
  if (code == HC_ACTION && watching_ != nullptr) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (key->dwExtraInfo == kOwnKeyMark)
      ++watching_->ownSeen_;
    else if (key->vkCode < 256)
      watching_->userDown_[SidedKey(*key)] = (key->flags & LLKHF_UP) == 0;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool KeyboardInput::IsHeldByUser(std::uint8_t vk) {
  if (!hook_)
    return IsKeyDown(vk);
  return userDown_[vk];
}

std::uint32_t KeyboardInput::OwnKeysSeen() {
  return ownSeen_;
}

}  // namespace quilvex::win32
