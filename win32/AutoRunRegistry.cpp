#include "win32/AutoRunRegistry.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "base/ExternalNames.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const wchar_t* ValueName() {
  return reinterpret_cast<const wchar_t*>(external::kRunValueName);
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
  HKEY Get() const { return key_.Get(); }

  // The value's command line; nothing when it is missing or holds no text. The data need not end
  // with a zero (the registry stores what a program gave it); it ends at the first zero. A
  // REG_EXPAND_SZ command is expanded, as the shell does when it starts it at logon.
  std::optional<std::wstring> CommandLine() const {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key_.Get(), ValueName(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::nullopt;
    }
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(key_.Get(), ValueName(), nullptr, &type,
                           reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return std::nullopt;  // changed between the two calls
    }
    std::wstring text(data.data());
    if (type == REG_EXPAND_SZ) {
      const DWORD n = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
      if (n == 0) {
        return std::nullopt;
      }
      std::wstring expanded(n, L'\0');
      if (::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), n) != n) {
        return std::nullopt;
      }
      expanded.resize(n - 1);
      text = std::move(expanded);
    }
    return text;
  }

  bool StartsExe(const std::u16string& exePath) const {
    const auto command = CommandLine();
    return command && RunValueStartsExe(U16(*command), exePath, &SameWindowsPath);
  }

 private:
  UniqueRegKey key_;
};

}  // namespace

bool SameWindowsPath(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  if (a.empty()) {
    return true;
  }
  return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()),
                                static_cast<int>(a.size()),
                                reinterpret_cast<const wchar_t*>(b.data()),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool ReadAutoRun(const std::u16string& exePath) {
  RunKey key(KEY_QUERY_VALUE);
  return key.IsOpen() && key.StartsExe(exePath);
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
  } else if (key.StartsExe(exePath)) {
    // Read again now: a value that has come to start another copy meanwhile is that copy's.
    ::RegDeleteValueW(key.Get(), ValueName());
  }
}

void ApplyAutoRunOnClose(bool checked, bool wasOn) {
  const AutoRunAction action = AutoRunDecision(checked, wasOn);
  if (action == AutoRunAction::kNothing) {
    return;
  }
  const std::u16string exePath = RunningExePath();
  if (!exePath.empty()) {
    WriteAutoRun(action == AutoRunAction::kWrite, exePath);
  }
}

std::u16string RunningExePath() {
  return ModulePath();
}

}  // namespace quilvex::win32
