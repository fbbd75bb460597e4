#pragma once
// The programs the methods' end-to-end tests type into: Wine's Notepad and WordPad, each found by
// the class of its window and of the field that takes the text, started the first time a case
// needs it and ended with the suite.
#include <windows.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "tests/support/WineHelpers.h"

namespace quilvex::e2e {

struct Target {
  const char* name;
  const wchar_t* command;
  const wchar_t* topClass;
  const wchar_t* fieldClass;  // the class of the child that takes the text
};

inline const Target kTargets[] = {
    {"Notepad", L"notepad.exe", L"Notepad", L"Edit"},
    {"WordPad", L"\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\"", L"WORDPADTOP",
     L"RichEdit20W"},
};

inline void PrintTo(const Target& t, std::ostream* os) {
  *os << t.name;
}

// The child window of `parent`, at any depth, whose class is `cls` (letter case ignored).
inline HWND FindChildOfClass(HWND parent, const wchar_t* cls) {
  struct Search {
    const wchar_t* cls;
    HWND found;
  } search{cls, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        wchar_t name[64] = {};
        ::GetClassNameW(h, name, 64);
        if (::lstrcmpiW(name, s->cls) != 0)
          return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A target program while it runs.
struct RunningTarget {
  std::unique_ptr<test::ChildProcess> process;
  HWND top = nullptr;
  HWND field = nullptr;
};

// The target programs a suite has started, by name.
class TargetPrograms {
 public:
  // The running target, started now if it was not yet.
  RunningTarget& Started(const Target& target) {
    RunningTarget& t = running_[target.name];
    if (!t.process) {
      t.process = std::make_unique<test::ChildProcess>(target.command);
      t.top = t.process->FindWindowOfClass(target.topClass);
      t.field = t.top ? FindChildOfClass(t.top, target.fieldClass) : nullptr;
    }
    return t;
  }
  // Ends them all.
  void Clear() { running_.clear(); }

 private:
  std::map<std::string, RunningTarget> running_;
};

}  // namespace quilvex::e2e
