// engine_snippet_host.exe: the snippet engine as the main window uses it, with one slot filled
// from the command line, so that an outside test can press its hotkey in front of a real
// program. Usage: engine_snippet_host <method> <shortcut code in hex> <text>
// A hidden window of class QuilvexSnippetHost appears once the hotkey is registered; its owner is
// the main window, and WM_CLOSE to that releases the hotkeys and ends the program.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>

#include "base/Error.h"
#include "engine/HotKeyPress.h"
#include "engine/HotKeys.h"
#include "win32/HotKeyHost.h"
#include "win32/SystemDesktop.h"
#include "win32/Text.h"
#include "win32/Win32KeyboardLayouts.h"

using namespace quilvex;

namespace {

// The settings: slot 1 holds the command line's combination and text.
Settings CommandLineSettings(int method, ShortCut code, std::u16string text) {
  Settings value;
  value.method = static_cast<InsertionMethod>(method);
  value.Slot(1) = {std::move(text), code};
  return value;
}

struct Engine {
  Settings settings;
  std::unique_ptr<win32::Win32HotKeyHost> host;
  std::unique_ptr<HotKeyTable> table;
  win32::Win32KeyboardLayouts layouts;
  std::unique_ptr<win32::SystemDesktop> desktop;
  std::unique_ptr<PressRunner> runner;
};
Engine g_engine;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_HOTKEY:
      try {
        PressHotKey(*g_engine.table, *g_engine.runner, g_engine.settings,
                    static_cast<std::uint64_t>(wp));
      } catch (const Error& e) {
        std::printf("error: %s\n", e.what());
        std::fflush(stdout);
      }
      return 0;
    case WM_CLOSE:
      g_engine.table->UnregisterHotKeys();
      ::DestroyWindow(w);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: engine_snippet_host <method> <hex code> <text>\n");
    return 2;
  }
  const int method = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  const auto code = static_cast<ShortCut>(std::wcstoul(argv[2], nullptr, 16));

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuilvexSnippetHostPending";
  ::RegisterClassW(&wc);
  HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"snippet host", WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, wc.hInstance, nullptr);
  if (!window)
    return 1;
  g_engine.settings = CommandLineSettings(method, code, win32::U16(argv[3]));
  g_engine.host = std::make_unique<win32::Win32HotKeyHost>(window);
  g_engine.table = std::make_unique<HotKeyTable>(*g_engine.host);
  g_engine.desktop = std::make_unique<win32::SystemDesktop>();
  g_engine.runner = std::make_unique<PressRunner>(g_engine.desktop->Ports(), g_engine.layouts);
  g_engine.table->UnregisterHotKeys();
  g_engine.table->RegisterHotKeys(g_engine.settings);
  if (!g_engine.table->IsRegistered(1)) {
    std::fprintf(stderr, "the hotkey could not be registered\n");
    return 1;
  }
  // A second window, of the class the test looks for, tells it the hotkey is live.
  WNDCLASSW ready{};
  ready.lpfnWndProc = ::DefWindowProcW;
  ready.hInstance = wc.hInstance;
  ready.lpszClassName = L"QuilvexSnippetHost";
  ::RegisterClassW(&ready);
  HWND marker = ::CreateWindowExW(0, ready.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, window,
                                  nullptr, wc.hInstance, nullptr);
  if (!marker)
    return 1;

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
