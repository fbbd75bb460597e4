#include "win32/FileVersion.h"

#include <windows.h>

#include <vector>

#include "win32/Paths.h"
#include "win32/SystemLibrary.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

// The executable's own path when it fits the version functions' MAX_PATH buffers; a longer path
// gives no path at all.
std::wstring OwnModulePath() {
  const std::u16string path = ModulePath();
  if (path.size() > MAX_PATH)
    return {};
  return std::wstring(W(path), path.size());
}

// version.dll is not a DLL the system protects: it is loaded from the system folder when the
// version is first read, never at start-up from the program's folder.
using GetFileVersionInfoSizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

struct VersionApi {
  GetFileVersionInfoSizeFn infoSize = nullptr;
  GetFileVersionInfoFn info = nullptr;
  VerQueryValueFn query = nullptr;
};

const VersionApi& Version() {
  static const VersionApi api = [] {
    VersionApi a;
    a.infoSize = SystemProc<GetFileVersionInfoSizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    a.info = SystemProc<GetFileVersionInfoFn>(L"version.dll", "GetFileVersionInfoW");
    a.query = SystemProc<VerQueryValueFn>(L"version.dll", "VerQueryValueW");
    return a;
  }();
  return api;
}

}  // namespace

std::optional<VersionGroups> ReadFileVersion(const std::u16string& fileName) {
  const std::wstring path =
      fileName.empty() ? OwnModulePath() : std::wstring(W(fileName), fileName.size());
  if (path.empty()) {
    return std::nullopt;
  }
  const VersionApi& api = Version();
  if (!api.infoSize || !api.info || !api.query) {
    return std::nullopt;
  }
  DWORD ignored = 0;
  const DWORD size = api.infoSize(path.c_str(), &ignored);
  if (size == 0) {
    return std::nullopt;
  }
  // The block is owned by the vector, so it is freed on every path.
  std::vector<unsigned char> block(size);
  if (!api.info(path.c_str(), 0, size, block.data())) {
    return std::nullopt;
  }
  void* value = nullptr;
  UINT length = 0;
  if (!api.query(block.data(), L"\\", &value, &length) || value == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return VersionGroups{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

std::u16string FileVersionText(const std::u16string& fileName) {
  const std::optional<VersionGroups> groups = ReadFileVersion(fileName);
  return groups ? DottedVersion(*groups) : std::u16string();
}

std::u16string GetAppVersion() {
  return TrimVersion(FileVersionText(u""));
}

}  // namespace quilvex::win32
