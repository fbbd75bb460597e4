// Start with Windows through the real registry: the Run key of HKEY_CURRENT_USER. The key's
// values are saved before each test and put back afterwards, so other programs' entries and
// an existing "TQ Quilvex" value survive the tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win32/AutoRunRegistry.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kName[] = L"TQ Quilvex";
constexpr wchar_t kSibling[] = L"Quilvex Test Neighbour";

struct SavedValue {
  std::wstring name;
  DWORD type;
  std::vector<BYTE> data;
};

struct RegValue {
  DWORD type;
  std::vector<BYTE> data;
  std::wstring Text() const {
    return std::wstring(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2);
  }
};

bool RunKeyExists() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

std::vector<SavedValue> ReadAllValues() {
  std::vector<SavedValue> values;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLen = 16384;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegEnumValueW(key, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      break;
    }
    SavedValue v{std::wstring(name, nameLen), type, std::vector<BYTE>(size)};
    nameLen = 16384;
    ::RegEnumValueW(key, i, name, &nameLen, nullptr, &type, v.data.data(), &size);
    values.push_back(std::move(v));
  }
  ::RegCloseKey(key);
  return values;
}

std::optional<RegValue> Query(const wchar_t* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  std::optional<RegValue> result;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    RegValue v{type, std::vector<BYTE>(size)};
    ::RegQueryValueExW(key, name, nullptr, &type, v.data.data(), &size);
    result = std::move(v);
  }
  ::RegCloseKey(key);
  return result;
}

void SetTyped(const wchar_t* name, DWORD type, const std::wstring& text) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void Set(const wchar_t* name, const std::wstring& text) {
  SetTyped(name, REG_SZ, text);
}

void Delete(const wchar_t* name) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, name);
    ::RegCloseKey(key);
  }
}

class AutoRunRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    keyExisted_ = RunKeyExists();
    saved_ = ReadAllValues();
    Delete(kName);
    Set(kSibling, L"C:\\neighbour.exe");
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kRun);
    if (keyExisted_) {
      HKEY key = nullptr;
      ::RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr);
      for (const SavedValue& v : saved_) {
        ::RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(),
                         static_cast<DWORD>(v.data.size()));
      }
      ::RegCloseKey(key);
    }
  }

  void ExpectNeighbourUntouched() {
    auto n = Query(kSibling);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->Text(), std::wstring(L"C:\\neighbour.exe") + L'\0');
  }

  bool keyExisted_ = false;
  std::vector<SavedValue> saved_;
};

TEST_F(AutoRunRegistry, MissingKeyIsCreatedEmpty) {
  ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kRun), ERROR_SUCCESS);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kRun);
  ASSERT_FALSE(RunKeyExists());
  EXPECT_FALSE(win32::ReadAutoRun(win32::RunningExePath()));
  EXPECT_TRUE(RunKeyExists());
  EXPECT_TRUE(ReadAllValues().empty());
}

// The mark is on only for a value that starts the executable asked about: the system's own
// comparison of names (non-ASCII letters in other case are the same name), the expansion of a
// REG_EXPAND_SZ command, and no other type.
TEST_F(AutoRunRegistry, OnlyAValueThatStartsThisExecutableReadsAsOn) {
  // A home folder with letters beyond ASCII, and the same path as the system upper-cases it.
  const std::wstring home = L"C:\\Users\\J\u00f6rg \u00c9t\u00e9";
  const std::wstring homeInCapitals = L"c:\\USERS\\J\u00d6RG \u00e9T\u00c9";
  const std::wstring tail = L"\\TQ Quilvex\\quilvex.exe";
  const std::u16string exe = win32::U16(home + tail);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"QUILVEX_TEST_HOME", home.c_str()));
  struct Case {
    const char* what;
    DWORD type;
    std::wstring data;
    bool on;
  };
  const Case cases[] = {
      {"as written", REG_SZ, L"\"" + home + tail + L"\" /t", true},
      {"other case", REG_SZ, L"\"" + homeInCapitals + L"\\tq quilvex\\QUILVEX.EXE\" /t", true},
      {"expanded", REG_EXPAND_SZ, L"\"%QUILVEX_TEST_HOME%" + tail + L"\" /t", true},
      {"not expanded", REG_SZ, L"\"%QUILVEX_TEST_HOME%" + tail + L"\" /t", false},
      {"another copy", REG_SZ, L"\"D:\\another copy\\quilvex.exe\" /t", false},
      {"another letter", REG_SZ, L"\"C:\\Users\\Jorg \u00c9t\u00e9" + tail + L"\" /t", false},
      {"binary", REG_BINARY, L"\"" + home + tail + L"\" /t", false},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(SetTyped(kName, c.type, c.data));
    EXPECT_EQ(win32::ReadAutoRun(exe), c.on) << c.what;
  }
  Delete(kName);
  EXPECT_FALSE(win32::ReadAutoRun(exe)) << "no value";
  // Data stored without its terminating zero reads the same.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const std::wstring bare = L"\"" + home + tail + L"\"";
  ::RegSetValueExW(key, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(bare.data()),
                   static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
  ::RegCloseKey(key);
  EXPECT_TRUE(win32::ReadAutoRun(exe));
  ::SetEnvironmentVariableW(L"QUILVEX_TEST_HOME", nullptr);
  ExpectNeighbourUntouched();
}

std::wstring OurCommandLine() {
  return L"\"" + std::wstring(win32::W(win32::RunningExePath())) + L"\" /t";
}

TEST_F(AutoRunRegistry, TurnedOnPointsTheValueAtThisExecutable) {
  // No value at all, and a value that starts another copy: both now start this one.
  for (const bool otherCopy : {false, true}) {
    if (otherCopy)
      Set(kName, L"\"D:\\other copy\\quilvex.exe\" /t");
    else
      Delete(kName);
    win32::ApplyAutoRunOnClose(/*checked=*/true, /*wasOn=*/false);
    auto v = Query(kName);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    const std::wstring exe(win32::W(win32::RunningExePath()));
    ASSERT_FALSE(exe.empty());
    // The data is the command line and its terminating zero, counted in the value's size.
    EXPECT_EQ(v->Text(), OurCommandLine() + L'\0') << otherCopy;
    EXPECT_EQ(v->data.size(), (exe.size() + 5 + 1) * sizeof(wchar_t));
    EXPECT_TRUE(win32::ReadAutoRun(win32::RunningExePath()));
  }
  ExpectNeighbourUntouched();
}

TEST_F(AutoRunRegistry, UnchangedMarkLeavesEverythingAsItIs) {
  // Off at start, toggled on and off again: nothing written.
  win32::ApplyAutoRunOnClose(false, false);
  EXPECT_FALSE(Query(kName).has_value());
  // Another copy's value, whatever the mark: the data is never rewritten.
  for (const bool mark : {false, true}) {
    Set(kName, L"\"D:\\other copy\\quilvex.exe\" /t");
    win32::ApplyAutoRunOnClose(mark, mark);
    auto v = Query(kName);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Text(), std::wstring(L"\"D:\\other copy\\quilvex.exe\" /t") + L'\0');
  }
  ExpectNeighbourUntouched();
}

TEST_F(AutoRunRegistry, TurnedOffDeletesOnlyAValueThatStartsThisExecutable) {
  Set(kName, OurCommandLine());
  win32::ApplyAutoRunOnClose(/*checked=*/false, /*wasOn=*/true);
  EXPECT_FALSE(Query(kName).has_value());
  EXPECT_FALSE(win32::ReadAutoRun(win32::RunningExePath()));
  ExpectNeighbourUntouched();
  // Already deleted by someone else: nothing to do, no error, the neighbour stays.
  win32::ApplyAutoRunOnClose(false, true);
  EXPECT_FALSE(Query(kName).has_value());
  // Pointed at another copy while this one ran: that copy's value stays.
  Set(kName, L"\"D:\\other copy\\quilvex.exe\" /t");
  win32::ApplyAutoRunOnClose(false, true);
  auto v = Query(kName);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->Text(), std::wstring(L"\"D:\\other copy\\quilvex.exe\" /t") + L'\0');
  ExpectNeighbourUntouched();
}

TEST_F(AutoRunRegistry, WriteCreatesAMissingKey) {
  ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kRun), ERROR_SUCCESS);
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kRun);
  win32::WriteAutoRun(true, u"C:\\Program Files\\TQ Quilvex\\quilvex.exe");
  auto v = Query(kName);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->Text(), std::wstring(L"\"C:\\Program Files\\TQ Quilvex\\quilvex.exe\" /t") + L'\0');
}

}  // namespace
}  // namespace quilvex
