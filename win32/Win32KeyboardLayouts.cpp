// The layout list and ToUnicodeEx; a layout's name comes from the registry, where Windows keeps
// what its language settings show, in the user's display language where it has one.
#include "win32/Win32KeyboardLayouts.h"

#include <cwchar>

#include "win32/Handles.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

constexpr wchar_t kLayoutsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Keyboard Layouts";

// ToUnicodeEx's flag (Windows 10 1607 and later) that leaves the keyboard state as it is, a dead
// key included; older systems ignore it.
constexpr UINT kLeaveKeyboardState = 0x4;

HKL ToHkl(KeyboardLayoutId layout) {
  return reinterpret_cast<HKL>(static_cast<std::uintptr_t>(layout));
}

std::u16string Hex8(DWORD value) {
  wchar_t text[9] = {};
  std::swprintf(text, 9, L"%08X", static_cast<unsigned>(value));
  return U16(text);
}

// A REG_SZ value of a key, empty when it has none.
std::u16string StringValue(HKEY key, const wchar_t* name) {
  wchar_t text[256] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return U16(text);
}

}  // namespace

std::u16string LayoutRegistryName(HKL layout) {
  const auto value = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(layout));
  const WORD device = HIWORD(value);
  // An input method's handle is its registry name; a plain layout's high word is its own name
  // ("0407" -> "00000407"), unless it is marked 0xF: then it is a variant, named by its
  // "Layout Id" among the layouts.
  if ((device & 0xF000) == 0xE000)
    return Hex8(value);
  if ((device & 0xF000) != 0xF000)
    return Hex8(device);
  wchar_t id[5] = {};
  std::swprintf(id, 5, L"%04x", static_cast<unsigned>(device & 0x0FFF));
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLayoutsKey, 0, KEY_READ, &raw) != ERROR_SUCCESS)
    return {};
  UniqueRegKey layouts(raw);
  for (DWORD i = 0;; ++i) {
    wchar_t name[64] = {};
    DWORD length = 64;
    if (::RegEnumKeyExW(layouts.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      return {};
    HKEY sub = nullptr;
    if (::RegOpenKeyExW(layouts.Get(), name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
      continue;
    UniqueRegKey entry(sub);
    if (_wcsicmp(W(StringValue(entry.Get(), L"Layout Id")), id) == 0)
      return U16(name);
  }
}

std::vector<KeyboardLayoutId> Win32KeyboardLayouts::Installed() {
  const int count = ::GetKeyboardLayoutList(0, nullptr);
  if (count <= 0)
    return {};
  std::vector<HKL> handles(static_cast<std::size_t>(count));
  const int got = ::GetKeyboardLayoutList(count, handles.data());
  std::vector<KeyboardLayoutId> layouts;
  for (int i = 0; i < got && i < count; ++i)
    layouts.push_back(reinterpret_cast<std::uintptr_t>(handles[static_cast<std::size_t>(i)]));
  return layouts;
}

std::u16string Win32KeyboardLayouts::Name(KeyboardLayoutId layout) {
  const std::u16string klid = LayoutRegistryName(ToHkl(layout));
  if (!klid.empty()) {
    HKEY raw = nullptr;
    const std::u16string path = U16(kLayoutsKey) + u"\\" + klid;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(path), 0, KEY_READ, &raw) == ERROR_SUCCESS) {
      UniqueRegKey key(raw);
      // The name in the user's display language ("@%SystemRoot%\system32\input.dll,-5011"),
      // else the English one.
      wchar_t text[256] = {};
      DWORD size = 0;
      if (::RegLoadMUIStringW(key.Get(), L"Layout Display Name", text, sizeof text, &size, 0,
                              nullptr) == ERROR_SUCCESS &&
          text[0])
        return U16(text);
      std::u16string english = StringValue(key.Get(), L"Layout Text");
      if (!english.empty())
        return english;
    }
  }
  // A layout the registry does not describe: the name of its language.
  wchar_t language[128] = {};
  const auto lcid = static_cast<LCID>(LOWORD(static_cast<DWORD>(layout)));
  if (::GetLocaleInfoW(lcid, LOCALE_SLANGUAGE, language, 128) > 0)
    return U16(language);
  return klid.empty() ? Hex8(static_cast<DWORD>(layout)) : klid;
}

int Win32KeyboardLayouts::ToUnicode(KeyboardLayoutId layout, std::uint8_t vk, ShiftState shift,
                                    std::u16string& typed) {
  // Only the modifiers asked for are down; Ctrl and Alt together are pressed as AltGr is (the
  // left Ctrl and the right Alt).
  BYTE state[256] = {};
  if (shift & kShift)
    state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (shift & kCtrl)
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  if (shift & kAlt) {
    state[VK_MENU] = 0x80;
    state[(shift & kCtrl) ? VK_RMENU : VK_LMENU] = 0x80;
  }
  const HKL hkl = ToHkl(layout);
  const UINT scan = ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, hkl);
  wchar_t buffer[16] = {};
  const int count = ::ToUnicodeEx(vk, scan, state, buffer, 15, kLeaveKeyboardState, hkl);
  const int units = count < 0 ? 1 : (count > 15 ? 15 : count);
  typed.assign(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(units));
  return count;
}

KeyboardLayoutId Win32KeyboardLayouts::Foreground() {
  // The keys must be those of the thread that reads them. Thread 0 is this one.
  HWND foreground = ::GetForegroundWindow();
  const DWORD thread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  return reinterpret_cast<KeyboardLayoutId>(::GetKeyboardLayout(thread));
}

std::int16_t Win32KeyboardLayouts::KeyForCharacter(KeyboardLayoutId layout, char16_t character) {
  return ::VkKeyScanExW(static_cast<wchar_t>(character), ToHkl(layout));
}

std::uint16_t Win32KeyboardLayouts::ScanCode(KeyboardLayoutId layout, std::uint8_t vk) {
  return static_cast<std::uint16_t>(::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, ToHkl(layout)) &
                                    0xFFFF);
}

KeyOutput Win32KeyboardLayouts::Output(KeyboardLayoutId layout, std::uint8_t vk, std::uint8_t shift,
                                       bool capsLock) {
  const HKL hkl = ToHkl(layout);
  BYTE state[256] = {};
  if (shift & kLayoutShift)
    state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  if (shift & kLayoutCtrl)
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
  if (shift & kLayoutAlt)
    state[VK_MENU] = state[VK_RMENU] = 0x80;
  if (capsLock)
    state[VK_CAPITAL] = 0x01;  // toggled
  // The flag keeps the keyboard state of this thread as it is; older systems keep a dead key
  // pending in it, which the space below takes away. The state is this thread's only: the
  // target's keyboard is not touched either way.
  wchar_t out[8] = {};
  const int n = ::ToUnicodeEx(vk, ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, hkl), state, out, 8,
                              kLeaveKeyboardState, hkl);
  if (n < 0) {
    BYTE none[256] = {};
    for (int tries = 0; tries < 2; ++tries) {
      if (::ToUnicodeEx(VK_SPACE, ::MapVirtualKeyExW(VK_SPACE, MAPVK_VK_TO_VSC, hkl), none, out, 8,
                        kLeaveKeyboardState, hkl) >= 0)
        break;
    }
    return {0, true};
  }
  return {n == 1 ? static_cast<char16_t>(out[0]) : u'\0', false};
}

}  // namespace quilvex::win32
