#pragma once
// What the language cases share: a probe of the program's texts, the tray menu's captions, the
// language files beside the program, and the fixture that starts and drives quilvex.exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {

constexpr wchar_t kProbeName[] = L"QuilvexI18nProbe";

inline std::string Utf8(const std::wstring& s) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                        nullptr);
  return out;
}

inline std::vector<std::wstring> Split(const std::wstring& s, wchar_t sep) {
  std::vector<std::wstring> parts;
  std::wstring cur;
  for (wchar_t c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty())
    parts.push_back(cur);
  return parts;
}

struct MenuItem {
  std::wstring caption;
  std::wstring flags;
  RECT rect;
  int subItems;  // items of its submenu; -1: no submenu
  bool Checked() const { return flags.find(L'c') != std::wstring::npos; }
  bool Highlighted() const { return flags.find(L'h') != std::wstring::npos; }
};
using Menu = std::vector<MenuItem>;

inline std::vector<std::wstring> Captions(const Menu& menu) {
  std::vector<std::wstring> out;
  for (const auto& item : menu)
    out.push_back(item.flags.find(L's') != std::wstring::npos ? L"-" : item.caption);
  return out;
}

// The probe library in the program's GUI thread (see Probe.cpp).
class Probe {
 public:
  explicit Probe(HWND form) : form_(form) {
    mapping_ =
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, kProbeName);
    library_ = ::LoadLibraryW(WinPath(QUILVEX_PROBE_UNIX_PATH).c_str());
    auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(::GetProcAddress(library_, "I18nProbeHook")));
    if (proc)
      hook_ = ::SetWindowsHookExW(WH_CALLWNDPROC, proc, library_,
                                  ::GetWindowThreadProcessId(form, nullptr));
  }
  ~Probe() {
    if (hook_)
      ::UnhookWindowsHookEx(hook_);
    if (library_)
      ::FreeLibrary(library_);
    if (mapping_)
      ::CloseHandle(mapping_);
  }
  bool Ready() const { return mapping_ && hook_; }

  std::wstring Ask(const std::wstring& request) {
    auto* shared = static_cast<wchar_t*>(::MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 65536));
    if (!shared)
      return L"";
    std::copy(request.begin(), request.end(), shared);
    shared[request.size()] = L'\0';
    DWORD_PTR result = 0;
    const bool handled = ::SendMessageTimeoutW(form_, ::RegisterWindowMessageW(kProbeName), 0, 0,
                                               SMTO_NORMAL, 5000, &result) != 0;
    std::wstring answer(shared);
    ::UnmapViewOfFile(shared);
    if (!handled || answer == request) {
      std::fprintf(stderr, "the probe did not answer \"%s\"%s\n", Utf8(request).c_str(),
                   handled ? "" : " (the program's window did not take the message)");
      return L"";
    }
    return answer;
  }

  // The open menus, outermost first.
  std::vector<Menu> Menus() {
    std::vector<Menu> menus;
    for (const auto& line : Split(Ask(L"menus"), L'\n')) {
      if (line == L"menu") {
        menus.emplace_back();
        continue;
      }
      const auto f = Split(line + L"\t", L'\t');
      if (f.size() < 8 || menus.empty())
        continue;
      MenuItem item{f[1],
                    f[2],
                    {std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])},
                    std::stoi(f[7])};
      menus.back().push_back(item);
    }
    return menus;
  }

  // Tool-bar button texts by command ID.
  std::wstring ButtonText(int id) {
    for (const auto& line : Split(Ask(L"toolbar"), L'\n')) {
      const auto f = Split(line + L"\t", L'\t');
      if (f.size() >= 4 && f[1] == std::to_wstring(id))
        return f[3];
    }
    return L"<no button>";
  }

 private:
  HWND form_;
  HANDLE mapping_ = nullptr;
  HMODULE library_ = nullptr;
  HHOOK hook_ = nullptr;
};

// Saves the whole screen as a 24-bit BMP (the virtual desktop of the Wine session).
inline void SaveScreen(const std::wstring& path) {
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  ::GdiFlush();
  const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + stride * static_cast<DWORD>(h);
  std::string data(reinterpret_cast<const char*>(&fh), sizeof fh);
  data.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(BITMAPINFOHEADER));
  data.append(static_cast<const char*>(bits), stride * static_cast<DWORD>(h));
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  ::WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
  ::CloseHandle(f);
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

inline std::wstring ComboItem(HWND combo, int index) {
  const LRESULT len = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len == CB_ERR)
    return L"<none>";
  std::wstring s(static_cast<size_t>(len) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(len));
  return s;
}

// A file of the program's folder (beside the private quilvex.exe).
inline std::wstring AppFile(const wchar_t* name) {
  std::wstring path = WinPath(QUILVEX_EXE_UNIX_PATH);
  return path.substr(0, path.rfind(L'\\') + 1) + name;
}

// Replaces a file's content for one test and puts the original back after it.
class FileContentGuard {
 public:
  FileContentGuard(std::wstring path, const std::string& content)
      : path_(std::move(path)), original_(ReadBytes(path_).value_or("")) {
    Write(content);
  }
  ~FileContentGuard() { Write(original_); }

 private:
  void Write(const std::string& bytes) { WriteFileBytes(path_, bytes); }
  std::wstring path_;
  std::string original_;
};

// The tooltip the notification area shows for the program's icon: the pointer rests on each
// icon place from the right until a tooltip with `want` shows (other programs may have icons
// there too). Returns the last tooltip text seen.
inline std::wstring TrayTipShowing(const std::wstring& want) {
  const RECT rc = WindowRect(::FindWindowW(L"Shell_TrayWnd", nullptr));
  std::wstring seen;
  for (int place = 0; place < 6; ++place) {
    MoveTo(rc.left + 200, (rc.top + rc.bottom) / 2);  // away, so the tooltip starts anew
    ::Sleep(100);
    const int x = rc.right - 10 - place * 20, y = (rc.top + rc.bottom) / 2;
    MoveTo(x - 1, y);
    MoveTo(x, y);
    WaitUntil(
        [&] {
          for (HWND tip = ::FindWindowW(L"tooltips_class32", nullptr); tip;
               tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
            if (::IsWindowVisible(tip)) {
              seen = Text(tip);
              if (seen == want)
                return true;
            }
          }
          return false;
        },
        1500);
    if (seen == want)
      break;
  }
  MoveTo(rc.left + 200, (rc.top + rc.bottom) / 2);
  return seen;
}

const std::vector<std::wstring> kEnglishMenu = {
    L"Options",       L"Starting with Windows", L"-",      L"Language", L"-",
    L"About program", L"Program website",       L"Donate", L"-",        L"Exit"};
const std::vector<std::wstring> kRussianMenu = {
    L"Настройки",      L"Запускать вместе с Windows", L"-", L"Язык", L"-", L"О программе",
    L"Сайт программы", L"Поддержать проект",          L"-", L"Выход"};
// The German test file gives Options, Language and Exit; the rest stays English.
const std::vector<std::wstring> kGermanMenu = {
    L"Optionen",      L"Starting with Windows", L"-",      L"Sprache", L"-",
    L"About program", L"Program website",       L"Donate", L"-",       L"Beenden"};

// The open menus as a failure message shows them: per menu its captions with their flags.
inline std::string Describe(const std::vector<Menu>& menus) {
  std::string out = std::to_string(menus.size()) + " menus";
  for (const auto& menu : menus) {
    out += " [";
    for (const auto& item : menu) {
      out += ' ';
      out += Utf8(item.caption);
      if (!item.flags.empty()) {
        out += '/';
        out += Utf8(item.flags);
      }
    }
    out += " ]";
  }
  return out;
}

// The texts that a language sets, in one place for the checks below.
struct Texts {
  std::wstring caption, methodGroup, row1, row100, label1, save, clear, cancel, method0, method3;
};

class LanguageE2E : public ::testing::Test {
 protected:
  // Starts the program, waits until its start-up sequence is over and opens the settings window,
  // whose texts the checks read. (With a stored language the caption carries no version, so the
  // start is recognised by the open command: it is posted, and so taken only by the message loop
  // once the sequence is over; the rows are made on that first opening.)
  void Start() {
    // A copy left running by an earlier run (one stopped in a debugger after a crash, say) holds
    // the single-instance name: this copy would only say so and end. One that an earlier test
    // has just ended may hold it a moment longer, while the system takes the process down.
    const bool nameFree = WaitUntil(
        [] {
          HANDLE other = ::OpenMutexW(SYNCHRONIZE, FALSE, external::kInstanceMutexName);
          if (other)
            ::CloseHandle(other);
          return other == nullptr;
        },
        10000);
    ASSERT_TRUE(nameFree) << "another quilvex.exe runs in this session already";
    ASSERT_TRUE(q_.Start());
    ASSERT_TRUE(WaitUntil([&] { return q_.FindForm() != nullptr; }, 10000))
        << "no window; the program " << Fate();
    // The first opening makes the 400 controls of the rows: on a busy machine that takes seconds.
    ASSERT_TRUE(q_.OpenSettings(20000))
        << "the settings window did not show; the program " << Fate()
        << ", its window takes sent messages: " << q_.Sync() << ProgramBoxes();
    ASSERT_TRUE(WaitUntil([&] { return q_.HotKey(100) != nullptr; }, 10000));
    ASSERT_TRUE(q_.Sync());
    probe_ = std::make_unique<Probe>(q_.Form());
    ASSERT_TRUE(probe_->Ready());
  }

  // Whether the program runs, or how it ended. A program that cannot make its window cannot show
  // a message box either, and ends with exit code 1 at once: when this test cannot make a window
  // now, the session's display is gone, not the program at fault.
  std::string Fate() {
    if (q_.Running())
      return "runs";
    DWORD code = 0;
    ::GetExitCodeProcess(q_.Process(), &code);
    std::string fate = "has ended with exit code " + std::to_string(code);
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
    if (probe)
      ::DestroyWindow(probe);
    else
      fate += "; this test cannot make a window either (error " + std::to_string(::GetLastError()) +
              "): the session's display is gone";
    return fate;
  }

  // A program that ended by itself during a case (a crash) fails the case, with its exit code.
  void TearDown() override {
    if (q_.Process() && !q_.Running()) {
      DWORD code = 0;
      ::GetExitCodeProcess(q_.Process(), &code);
      ADD_FAILURE() << "quilvex.exe ended during the case, exit code 0x" << std::hex << code;
    }
  }

  // The open menus once they have settled: the same items at the same places in two reads a
  // little apart (a menu window may still be placed when it first shows).
  std::vector<Menu> SettledMenus(size_t count) {
    std::vector<Menu> menus;
    std::vector<std::vector<std::wstring>> last;
    std::vector<RECT> lastRects;
    WaitUntil([&] {
      menus = probe_->Menus();
      if (menus.size() != count || menus.back().empty())
        return false;
      std::vector<std::vector<std::wstring>> captions;
      std::vector<RECT> rects;
      for (const auto& m : menus) {
        captions.push_back(Captions(m));
        for (const auto& item : m)
          rects.push_back(item.rect);
      }
      const bool same =
          captions == last && rects.size() == lastRects.size() &&
          std::equal(rects.begin(), rects.end(), lastRects.begin(),
                     [](const RECT& a, const RECT& b) { return ::EqualRect(&a, &b); });
      last = captions;
      lastRects = rects;
      if (!same)
        ::Sleep(50);
      return same;
    });
    return menus;
  }

  // Opens the tray menu as a right click on the icon does, at a pointer near the tray.
  std::vector<Menu> OpenTrayMenu() {
    ::SetCursorPos(700, 600);
    MoveTo(700, 600);
    ::PostMessageW(q_.Form(), control_ids::kTrayCallbackMessage, 0, WM_RBUTTONUP);
    return SettledMenus(1);
  }

  // Clicks item `index` of open menu `level` (0: the tray menu) with the mouse. The pointer rests
  // on the middle of the item's rectangle until the menu highlights the item, then the button
  // goes down and, a moment later, up: a press that arrived with the move could land where the
  // menu still thought the pointer was. An item that the pointer on its middle does not
  // highlight (a rectangle that is not where the item is drawn) fails here.
  //
  // Under Wine the X events of another Wine process can put the pointer back where it stood
  // before a move (see MouseAt): the menu then never sees the pointer on the item. While the
  // pointer is not where the driver put it, it is put there again; the item must then be
  // highlighted with the pointer on it.
  void ClickMenuItem(size_t level, size_t index) {
    const auto menus = probe_->Menus();
    ASSERT_GT(menus.size(), level);
    ASSERT_GT(menus[level].size(), index);
    const RECT rc = menus[level][index].rect;
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    MoveTo(x, y);
    POINT pointer{};
    std::vector<Menu> seen;
    int misses = 0;
    ASSERT_TRUE(WaitUntil([&] {
      ::GetCursorPos(&pointer);
      if (std::abs(pointer.x - x) > 1 || std::abs(pointer.y - y) > 1) {
        MoveTo(x, y);
        return false;
      }
      seen = probe_->Menus();
      if (seen.size() > level && seen[level].size() > index && seen[level][index].Highlighted())
        return true;
      // A menu that took its first look at the pointer before the move reached it highlights
      // on the next move: the pointer steps aside within the item and back, now and then.
      if (++misses % 10 == 0) {
        MoveTo(x + 2, y);
        MoveTo(x, y);
      }
      return false;
    })) << "the pointer on the item's middle does not highlight it: "
        << Utf8(menus[level][index].caption) << " at " << x << "," << y << "; the pointer is at "
        << pointer.x << "," << pointer.y << ", the menus show " << Describe(seen);
    MouseAt(MOUSEEVENTF_LEFTDOWN, x, y);
    ::Sleep(50);
    MouseAt(MOUSEEVENTF_LEFTUP, x, y);
  }

  // Opens the Language submenu of the open tray menu; returns both menus.
  std::vector<Menu> OpenLanguageSubmenu(const std::vector<Menu>&) {
    ClickMenuItem(0, 3);
    return SettledMenus(2);
  }

  // Closes the open menus: each Escape closes the innermost one.
  void CloseMenus() {
    for (size_t open = probe_->Menus().size(); open > 0; --open) {
      Press(VK_ESCAPE);
      EXPECT_TRUE(WaitUntil([&] { return probe_->Menus().size() < open; }))
          << "Escape did not close menu " << open;
    }
  }

  // Clicks a language in the tray menu's Language submenu, with the mouse.
  void ClickLanguage(const std::wstring& name) {
    auto menus = OpenTrayMenu();
    ASSERT_EQ(menus.size(), 1u) << "the tray menu did not open";
    menus = OpenLanguageSubmenu(menus);
    ASSERT_EQ(menus.size(), 2u) << "the Language submenu did not open";
    for (size_t i = 0; i < menus[1].size(); ++i) {
      if (menus[1][i].caption == name) {
        ASSERT_NO_FATAL_FAILURE(ClickMenuItem(1, i));
        ASSERT_TRUE(WaitUntil([&] { return probe_->Menus().empty(); })) << "menu stayed open";
        return;
      }
    }
    FAIL() << "no language item " << Utf8(name);
  }

  // Chooses a language and waits until the click has been handled completely: its last step
  // writes the language ID into the settings file. (A sent message is no sign of that: the
  // handler's own calls to the notification area let sent messages in while it runs.) The file is
  // watched without being opened until the program has replaced it, and read only then: a read
  // while the program saves would make the save fail.
  void ChooseLanguage(const std::wstring& name, int lcid) {
    const std::string stored = "LanguageID=" + std::to_string(lcid) + "\r\n";
    const FileStamp before = StampOf(SettingsFilePath());
    ASSERT_NO_FATAL_FAILURE(ClickLanguage(name));
    const bool written = WaitUntil([&] { return !(StampOf(SettingsFilePath()) == before); }, 10000);
    const std::string file = SettingsFileOrEmpty();
    ASSERT_TRUE(written && Contains(file, stored))
        << (written ? "written, but without " + stored : std::string("the file was not written"))
        << "; it holds: " << file << ProgramBoxes();
  }

  // The message boxes the program shows, for a failure message.
  std::string ProgramBoxes() {
    std::string out;
    for (HWND box = ::FindWindowW(L"#32770", nullptr); box;
         box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(box, &pid);
      if (pid == q_.Pid() && ::IsWindowVisible(box))
        out += "; the program shows the box \"" + Utf8(quilvex::e2e::DialogText(box)) + "\"";
    }
    return out;
  }

  // The Language submenu's items and check marks, as "Name" or "Name [x]".
  std::vector<std::wstring> LanguageItems() {
    auto menus = OpenTrayMenu();
    std::vector<std::wstring> out;
    if (menus.size() == 1)
      menus = OpenLanguageSubmenu(menus);
    if (menus.size() == 2) {
      for (const auto& item : menus[1])
        out.push_back(item.caption + (item.Checked() ? L" [x]" : L""));
    }
    CloseMenus();
    return out;
  }

  std::vector<std::wstring> TrayMenuCaptions() {
    auto menus = OpenTrayMenu();
    CloseMenus();
    return menus.empty() ? std::vector<std::wstring>{} : Captions(menus[0]);
  }

  // Clicks into a control and waits until it has the focus.
  void Focus(HWND control) { ASSERT_TRUE(q_.Focus(control)) << "focus did not reach the control"; }

  int MethodSelection() {
    return static_cast<int>(::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0));
  }
  bool Changed() { return q_.SaveEnabled() && q_.CancelEnabled(); }

  Texts Read() {
    return {Text(q_.Form()),
            Text(q_.MethodGroup()),
            Text(q_.Frame(1)),
            Text(q_.Frame(100)),
            Text(q_.Label(1)),
            probe_->ButtonText(control_ids::kCmdSave),
            probe_->ButtonText(control_ids::kCmdClear),
            probe_->ButtonText(control_ids::kCmdCancel),
            ComboItem(q_.Method(), 0),
            ComboItem(q_.Method(), 3)};
  }
  static void ExpectTexts(const Texts& got, const Texts& want) {
    EXPECT_EQ(Utf8(got.caption), Utf8(want.caption));
    EXPECT_EQ(Utf8(got.methodGroup), Utf8(want.methodGroup));
    EXPECT_EQ(Utf8(got.row1), Utf8(want.row1));
    EXPECT_EQ(Utf8(got.row100), Utf8(want.row100));
    EXPECT_EQ(Utf8(got.label1), Utf8(want.label1));
    EXPECT_EQ(Utf8(got.save), Utf8(want.save));
    EXPECT_EQ(Utf8(got.clear), Utf8(want.clear));
    EXPECT_EQ(Utf8(got.cancel), Utf8(want.cancel));
    EXPECT_EQ(Utf8(got.method0), Utf8(want.method0));
    EXPECT_EQ(Utf8(got.method3), Utf8(want.method3));
  }

  SettingsFileGuard guard_;
  Quilvex q_;
  std::unique_ptr<Probe> probe_;
};

const Texts kRussian = {
    L"TQ Quilvex",
    L"Способ вставки текста:",
    L"Строка 1",
    L"Строка 100",
    L"Горячая клавиша:",
    L"Сохранить",
    L"Очистить",
    L"Отменить изменения",
    L"Способ 1: посимвольная эмуляция нажатий клавиш",
    L"Способ 4: эмуляция нажатия сочетания клавиш \"Ctrl + V\" (рекомендуется)"};
const Texts kEnglish = {
    L"TQ Quilvex",
    L"The method of inserting text:",
    L"String 1",
    L"String 100",
    L"Hotkey:",
    L"Save",
    L"Clear",
    L"Cancel changes",
    L"Method 1: character by character emulation keystrokes",
    L"Method 4: emulation of pressing the keyboard shortcut \"Ctrl + V\" (recommended)"};

}  // namespace quilvex::e2e
