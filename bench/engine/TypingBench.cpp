// Characters per second of typing a 1,000-character snippet as keystrokes into Wine's Notepad:
// the engine (a press with kTypeKeys on the system desktop: the layout lookups, the plan, the
// pin checked between batches) against a minimal typist that makes the same SendInput calls
// (the same keys, in batches of the same size) with nothing around them; and, for comparison,
// the same text by method 0 (WM_CHAR per character). Each run is timed from the call until
// Notepad's field holds the whole text. Run under Wine by hand:
//
//   . build/win/wine-env.sh && wine build/win/bench/engine/bench_typing.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/WineHelpers.h"
#include "engine/Press.h"
#include "win32/SystemDesktop.h"
#include "win32/Win32KeyboardLayouts.h"

using namespace quilvex;
using namespace quilvex::test;

namespace {

// 1,000 characters a US keyboard types, a quarter of them on Shift.
std::wstring BenchText() {
  const std::wstring line = L"The Quick brown fox JUMPS over 13 lazy dogs; @{x}[y] = \"z\" | ~ ! ";
  std::wstring text;
  while (text.size() < 1000)
    text += line;
  text.resize(1000);
  return text;
}

// The minimal typist: each character's key from the layout of the window in front, Shift where
// the layout says so, SendInput once per kKeystrokesPerBatch characters.
bool MinimalType(const std::wstring& text) {
  const HKL layout =
      ::GetKeyboardLayout(::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr));
  std::vector<INPUT> batch;
  const auto key = [&](WORD vk, WORD scan, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    batch.push_back(in);
  };
  const WORD shiftScan = static_cast<WORD>(::MapVirtualKeyExW(VK_LSHIFT, MAPVK_VK_TO_VSC, layout));
  std::size_t characters = 0;
  for (const wchar_t c : text) {
    const SHORT found = ::VkKeyScanExW(c, layout);
    if (found == -1)
      return false;
    const BYTE vk = LOBYTE(found);
    const bool shift = (HIBYTE(found) & 1) != 0;
    const WORD scan = static_cast<WORD>(::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout));
    if (shift)
      key(VK_LSHIFT, shiftScan, 0);
    key(vk, scan, 0);
    key(vk, scan, KEYEVENTF_KEYUP);
    if (shift)
      key(VK_LSHIFT, shiftScan, KEYEVENTF_KEYUP);
    if (++characters % kKeystrokesPerBatch == 0 || characters == text.size()) {
      if (::SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT)) != batch.size())
        return false;
      batch.clear();
    }
  }
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 7;
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  const auto now = [] {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t.QuadPart;
  };

  NotepadProcess notepad;
  if (!notepad.edit) {
    std::printf("Notepad did not start\n");
    return 1;
  }
  ::SetForegroundWindow(notepad.top);
  if (!WaitFor([&] { return ::GetForegroundWindow() == notepad.top; }, 5000)) {
    std::printf("Notepad did not come to the front\n");
    return 1;
  }
  // Under Xvfb the X focus settles a moment after the window comes to the front.
  ::Sleep(1000);

  win32::SystemDesktop desktop;
  win32::Win32KeyboardLayouts layouts;
  PressRunner runner(desktop.Ports(), layouts);
  PressRequest typed;
  typed.method = InsertionMethod::kTypeKeys;
  PressRequest characters;
  characters.method = InsertionMethod::kTypeCharacters;
  const std::wstring text = BenchText();
  const std::u16string text16(text.begin(), text.end());
  typed.text = text16;
  characters.text = text16;

  enum Variant { kEngine, kMinimal, kMethod0, kVariants };
  const char* names[kVariants] = {"method 5, engine", "method 5, minimal SendInput",
                                  "method 0 (WM_CHAR), engine"};
  std::vector<double> rates[kVariants];
  int failures[kVariants] = {};
  for (int i = 0; i <= runs; ++i) {  // run 0 warms up and is not counted
    for (int v = 0; v < kVariants; ++v) {
      ::SendMessageW(notepad.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      const auto start = now();
      bool ok = true;
      switch (v) {
        case kEngine:
          runner.Run(typed);
          break;
        case kMinimal:
          ok = MinimalType(text);
          break;
        default:
          runner.Run(characters);
          break;
      }
      ok = ok && WaitFor([&] { return ControlText(notepad.edit).size() >= text.size(); }, 60000);
      const double seconds =
          static_cast<double>(now() - start) / static_cast<double>(frequency.QuadPart);
      ok = ok && ControlText(notepad.edit) == text;
      if (i == 0)
        continue;
      if (ok)
        rates[v].push_back(static_cast<double>(text.size()) / seconds);
      else
        ++failures[v];
    }
  }
  std::printf("Typing %zu characters into Notepad, characters per second (%d runs each)\n",
              text.size(), runs);
  std::printf("%-30s %12s %12s %12s %8s\n", "variant", "median", "slowest", "fastest", "failed");
  for (int v = 0; v < kVariants; ++v) {
    const auto [lo, hi] = std::minmax_element(rates[v].begin(), rates[v].end());
    std::printf("%-30s %12.0f %12.0f %12.0f %8d\n", names[v], Median(rates[v]),
                rates[v].empty() ? 0 : *lo, rates[v].empty() ? 0 : *hi, failures[v]);
  }
  if (!rates[kEngine].empty() && !rates[kMinimal].empty())
    std::printf("minimal / engine: %.2fx\n", Median(rates[kMinimal]) / Median(rates[kEngine]));
  notepad.process->Close(notepad.top);
  return failures[kEngine] + failures[kMinimal] + failures[kMethod0] > 0 ? 1 : 0;
}
