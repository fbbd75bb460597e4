// The file version from a real version resource: this test exe carries 2.0.0.0 (product version
// 1.0.3.6, which must play no part) and the probe exe beside it 1.2.0.10.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/Unicode.h"
#include "win32/AutoRunRegistry.h"
#include "win32/FileVersion.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

std::u16string BesideTestExe(const std::u16string& name) {
  std::u16string path = win32::RunningExePath();
  return path.substr(0, path.find_last_of(u'\\') + 1) + name;
}

TEST(FileVersion, OwnExecutableAndTrimming) {
  EXPECT_EQ(win32::FileVersionText(u""), u"2.0.0.0");
  EXPECT_EQ(win32::GetAppVersion(), u"2.0");
}

TEST(FileVersion, NamedFileGroupsInOrder) {
  const std::u16string probe = BesideTestExe(u"tray_version_probe.exe");
  // Major and minor from the high and low words of the first half, release and build from the
  // second: a swap of either pair shows here.
  EXPECT_EQ(win32::ReadFileVersion(probe), (VersionGroups{1, 2, 0, 10}));
  EXPECT_EQ(win32::FileVersionText(probe), u"1.2.0.10");
}

TEST(FileVersion, NoVersionInformation) {
  wchar_t dir[MAX_PATH + 1];
  ASSERT_NE(::GetTempPathW(MAX_PATH + 1, dir), 0u);
  const std::wstring plain = std::wstring(dir) + L"quilvex-tray-noversion.txt";
  HANDLE f = ::CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(f, "not a program", 13, &written, nullptr);
  ::CloseHandle(f);
  EXPECT_EQ(win32::ReadFileVersion(win32::U16(plain)), std::nullopt);
  EXPECT_EQ(win32::FileVersionText(win32::U16(plain)), u"");
  ::DeleteFileW(plain.c_str());
  EXPECT_EQ(win32::FileVersionText(u"C:\\no\\such\\file.exe"), u"");
}

// Runs exe and returns what it printed.
std::string RunAndRead(const std::wstring& exe) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    return "<no pipe>";
  }
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = L"\"" + exe + L"\"";
  const BOOL started = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  ::CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buf[256];
    DWORD n = 0;
    while (::ReadFile(readEnd, buf, sizeof(buf), &n, nullptr) && n > 0) {
      out.append(buf, n);
    }
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  } else {
    out = "<not started: " + std::to_string(::GetLastError()) + ">";
  }
  ::CloseHandle(readEnd);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

TEST(FileVersion, AnotherExecutablesOwnVersion) {
  const std::u16string probe = BesideTestExe(u"tray_version_probe.exe");
  EXPECT_EQ(RunAndRead(std::wstring(win32::W(probe))), "[1.2.0.10]");
}

}  // namespace
}  // namespace quilvex
