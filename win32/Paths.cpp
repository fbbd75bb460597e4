#include "win32/Paths.h"

#include <shlobj.h>

#include <vector>

#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

using win32::U16;
using win32::W;

std::u16string WithoutTrailingBackslashes(std::u16string path) {
  while (!path.empty() && path.back() == u'\\')
    path.pop_back();
  return path;
}

}  // namespace

std::u16string ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      return {};
    if (n < buffer.size())
      return U16(buffer.data(), n);
    if (buffer.size() >= 32768)  // the longest path the system has
      return {};
    buffer.resize(buffer.size() * 2);  // the path was cut off
  }
}

std::u16string ExeFolder() {
  const std::u16string path = ModulePath();
  const size_t slash = path.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// The shell's path of the folder: SHGetFolderPathW answers what the allocator, item list and
// SHGetPathFromIDListW answer, without bringing the component object library into the process.
std::u16string GetSpecialFolder(HWND owner, int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  if (FAILED(::SHGetFolderPathW(owner, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return {};
  buffer[MAX_PATH] = L'\0';
  return U16(buffer);
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::u16string& path) {
  // Walk up to the first folder that exists (a drive root or a path too short to be a folder
  // counts as one), then create the missing ones downwards.
  std::vector<std::u16string> missing;
  std::u16string dir = WithoutTrailingBackslashes(path);
  while (dir.size() >= 3 && !DirectoryExists(dir)) {
    missing.push_back(dir);
    const size_t slash = dir.find_last_of(u'\\');
    if (slash == std::u16string::npos)
      break;
    std::u16string parent = WithoutTrailingBackslashes(dir.substr(0, slash));
    if (parent.size() >= dir.size())
      break;
    dir = std::move(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!::CreateDirectoryW(W(*it), nullptr) && !DirectoryExists(*it))
      return false;
  }
  const std::u16string target = WithoutTrailingBackslashes(path);
  return target.size() < 3 || DirectoryExists(target);
}

std::u16string SettleDataPath(const std::u16string& appData, std::u16string_view folderName,
                              const std::u16string& exePath) {
  // Without a path from the system, "\TQ Quilvex\" would be a folder at the root of the current
  // drive, which every user of the machine may read and change: the program's folder holds the
  // file then, as it does for a copy whose data folder cannot be made.
  if (appData.empty())
    return exePath;
  std::u16string dataPath = appData + u"\\" + std::u16string(folderName) + u"\\";
  if (DirectoryExists(dataPath) || ForceDirectories(dataPath))
    return dataPath;
  return exePath;
}

}  // namespace quilvex::win32
