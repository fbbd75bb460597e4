#include "ui/AutoRun_win.h"

#include <windows.h>

#include <vector>

#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const wchar_t* ValueName() {
  return reinterpret_cast<const wchar_t*>(kAutoRunValueName.data());
}

// The Run key, opened with only the rights a step needs (so the start-up read also works on a
// key the user may read but not write) and created when it is missing.
class RunKey {
 public:
  explicit RunKey(REGSAM access) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          access, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      key_.Reset(key);
    }
  }

  bool IsOpen() const { return static_cast<bool>(key_); }
  bool ValueExists() const {
    return ::RegQueryValueExW(key_.Get(), ValueName(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
  }
  HKEY Get() const { return key_.Get(); }

 private:
  win32::UniqueRegKey key_;
};

}  // namespace

bool ReadAutoRun() {
  RunKey key(KEY_QUERY_VALUE);
  return key.IsOpen() && key.ValueExists();
}

void WriteAutoRun(bool on, const std::u16string& exePath) {
  RunKey key(KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (!key.IsOpen()) {
    return;
  }
  if (on) {
    const std::u16string data = AutoRunCommandLine(exePath);
    // REG_SZ with its terminating zero counted in the size.
    ::RegSetValueExW(key.Get(), ValueName(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
  } else if (key.ValueExists()) {
    ::RegDeleteValueW(key.Get(), ValueName());
  }
}

void ApplyAutoRunOnClose(bool checked, bool wasOn) {
  switch (AutoRunDecision(checked, wasOn)) {
    case AutoRunAction::kNothing:
      return;
    case AutoRunAction::kWrite: {
      const std::u16string exePath = RunningExePath();
      if (!exePath.empty()) {
        WriteAutoRun(true, exePath);
      }
      return;
    }
    case AutoRunAction::kDelete:
      WriteAutoRun(false, {});
      return;
  }
}

std::u16string RunningExePath() {
  return win32::ModulePath();
}

}  // namespace quilvex
