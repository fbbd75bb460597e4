// A probe loaded into quilvex.exe's GUI thread by the language tests (a WH_CALLWNDPROC hook set
// on that thread). When the test sends the window the registered message "QuilvexI18nProbe",
// the probe reads what only the program's own thread can read under Wine (its open menus, its
// tool bar's button texts) and writes a text answer into the shared memory "QuilvexI18nProbe"
// that the test created; the test's request stands in the same memory.
//
// Answers, one line each, fields separated by tabs:
//   "menus":   "menu" per open popup menu (outermost first), then per item
//              "item <caption> <flags> <left> <top> <right> <bottom> <sub>" with flags made of
//              c (checked), s (separator), p (has a submenu), g (grayed), h (highlighted), its
//              screen rect and the number of items of its submenu (-1: none);
//   "toolbar": "button <command id> <enabled 0/1> <text>" per button of the tool bar (id 100).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kName[] = L"QuilvexI18nProbe";
constexpr size_t kSize = 65536;

UINT ProbeMessage() {
  static const UINT message = ::RegisterWindowMessageW(kName);
  return message;
}

std::wstring Number(long long v) {
  return std::to_wstring(v);
}

BOOL CALLBACK CollectMenus(HWND h, LPARAM lp) {
  wchar_t cls[32] = {};
  ::GetClassNameW(h, cls, 32);
  if (std::wstring(cls) == L"#32768" && ::IsWindowVisible(h))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

std::wstring Menus() {
  std::vector<HWND> windows;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectMenus, reinterpret_cast<LPARAM>(&windows));
  // The listing gives the newest window first: the outermost menu was opened first.
  std::wstring out;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(*it, MN_GETHMENU, 0, 0));
    out += L"menu\n";
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      wchar_t caption[256] = {};
      MENUITEMINFOW mi{};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
      mi.dwTypeData = caption;
      mi.cch = 255;
      ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi);
      std::wstring flags;
      if (mi.fState & MFS_CHECKED)
        flags += L'c';
      if (mi.fType & MFT_SEPARATOR)
        flags += L's';
      if (mi.hSubMenu)
        flags += L'p';
      if (mi.fState & MFS_GRAYED)
        flags += L'g';
      if (mi.fState & MFS_HILITE)
        flags += L'h';
      RECT rc{};
      ::GetMenuItemRect(*it, menu, static_cast<UINT>(i), &rc);
      const int subItems = mi.hSubMenu ? ::GetMenuItemCount(mi.hSubMenu) : -1;
      out += L"item\t" + std::wstring(caption) + L"\t" + flags + L"\t" + Number(rc.left) + L"\t" +
             Number(rc.top) + L"\t" + Number(rc.right) + L"\t" + Number(rc.bottom) + L"\t" +
             Number(subItems) + L"\n";
    }
  }
  return out;
}

std::wstring ToolBar(HWND form) {
  HWND bar = ::GetDlgItem(form, 100);
  std::wstring out;
  const int count = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    ::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    if (b.fsStyle & BTNS_SEP)
      continue;
    // The text's length first: the tool bar copies the whole text into the buffer it is given.
    const LRESULT length =
        ::SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(b.idCommand), 0);
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    if (length > 0) {
      ::SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(b.idCommand),
                     reinterpret_cast<LPARAM>(text.data()));
    }
    text.resize(text.size() - 1);
    out += L"button\t" + Number(b.idCommand) + L"\t" +
           ((b.fsState & TBSTATE_ENABLED) ? L"1" : L"0") + L"\t" + text + L"\n";
  }
  return out;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK I18nProbeHook(int code, WPARAM wp, LPARAM lp) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && cwp->message == ProbeMessage()) {
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_WRITE | FILE_MAP_READ, FALSE, kName);
    if (mapping) {
      auto* shared = static_cast<wchar_t*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kSize));
      if (shared) {
        const std::wstring request(shared);
        std::wstring answer = request == L"menus"     ? Menus()
                              : request == L"toolbar" ? ToolBar(cwp->hwnd)
                                                      : L"unknown request";
        answer.resize(std::min(answer.size(), kSize / sizeof(wchar_t) - 1));
        std::copy(answer.begin(), answer.end(), shared);
        shared[answer.size()] = L'\0';
        ::UnmapViewOfFile(shared);
      }
      ::CloseHandle(mapping);
    }
  }
  return ::CallNextHookEx(nullptr, code, wp, lp);
}
