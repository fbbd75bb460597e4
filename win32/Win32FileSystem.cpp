#include "win32/Win32FileSystem.h"

#include <utility>

#include "base/Error.h"
#include "win32/Handles.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

using win32::U16;
using win32::W;

std::u16string FullPath(const std::u16string& path) {
  const DWORD n = ::GetFullPathNameW(W(path), 0, nullptr, nullptr);
  if (n == 0)
    return path;
  std::wstring buffer(n, L'\0');
  const DWORD m = ::GetFullPathNameW(W(path), n, buffer.data(), nullptr);
  if (m == 0 || m >= n)
    return path;
  return U16(buffer.data(), m);
}

// The file a path finally names: for a symbolic link (or a chain of them), the file it points to;
// for any other file, the file itself. A path that cannot be resolved is kept as it is.
std::u16string FinalPath(const std::u16string& full) {
  win32::UniqueFile file(
      ::CreateFileW(W(full), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file)
    return full;
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n =
      ::GetFinalPathNameByHandleW(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= buffer.size()) {
    buffer.assign(n + 1, L'\0');
    n = ::GetFinalPathNameByHandleW(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= buffer.size())
    return full;
  return FromFinalPathName(U16(buffer.data(), n));
}

[[noreturn]] void Fail(std::u16string_view what, const std::u16string& fullPath, DWORD code) {
  throw Error(std::u16string(what) + u" \"" + fullPath + u"\". " + SystemErrorReason(code));
}

// Backup, synchronisation and antivirus programs open files for a moment without sharing them;
// a read or a save waits this long for such a program to let go before it fails.
constexpr DWORD kSharingRetryMs = 1000;
constexpr DWORD kSharingRetryStepMs = 50;

// Makes `attempt` (true when it succeeded, the system's error code set when not) again while it
// fails by a sharing or lock violation, for kSharingRetryMs. The last error code is kept.
template <typename Attempt>
bool WhileShared(Attempt attempt) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (attempt())
      return true;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) ||
        ::GetTickCount() - start >= kSharingRetryMs) {
      ::SetLastError(error);
      return false;
    }
    ::Sleep(kSharingRetryStepMs);
  }
}

// Opens a file for reading while others may read, write, rename or delete it.
HANDLE OpenForReading(const std::u16string& full) {
  HANDLE h = INVALID_HANDLE_VALUE;
  WhileShared([&] {
    h = ::CreateFileW(W(full), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
  });
  return h;
}

constexpr std::u16string_view kCannotOpen = u"Cannot open file";
constexpr std::u16string_view kCannotCreate = u"Cannot create file";

bool WriteAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::u16string FromFinalPathName(const std::u16string& name) {
  constexpr std::u16string_view kUnc = u"\\\\?\\UNC\\";
  constexpr std::u16string_view kLocal = u"\\\\?\\";
  if (name.compare(0, kUnc.size(), kUnc) == 0)
    return u"\\\\" + name.substr(kUnc.size());
  if (name.compare(0, kLocal.size(), kLocal) == 0)
    return name.substr(kLocal.size());
  return name;
}

std::u16string TemporaryWritePath(const std::u16string& path) {
  return path + u".tmp";
}

bool Win32FileSystem::FileExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  const DWORD error = ::GetLastError();
  // Only "not found" means there is no file. Access denied, or a file whose deletion is pending
  // while an editor or a synchronisation client replaces it, is a file that cannot be read now.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    return false;
  Fail(kCannotOpen, FullPath(path), error);
}

std::uint64_t Win32FileSystem::FileSize(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(W(path), GetFileExInfoStandard, &data))
    Fail(kCannotOpen, FullPath(path), ::GetLastError());
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

void Win32FileSystem::RemoveWriteLeftovers(const std::u16string& path) {
  const std::u16string full = FullPath(path);
  for (const std::u16string& temp :
       {TemporaryWritePath(full), TemporaryWritePath(FinalPath(full))}) {
    const DWORD attributes = ::GetFileAttributesW(W(temp));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    if (attributes & FILE_ATTRIBUTE_READONLY)
      ::SetFileAttributesW(W(temp), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    ::DeleteFileW(W(temp));
  }
}

std::string Win32FileSystem::ReadFile(const std::u16string& path) {
  const std::u16string full = FullPath(path);
  win32::UniqueFile file(OpenForReading(full));
  if (!file)
    Fail(kCannotOpen, full, ::GetLastError());
  std::string bytes;
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
    bytes.reserve(static_cast<size_t>(size.QuadPart));
  // Read to the end rather than to the size found first: the size is only a hint.
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
      Fail(kCannotOpen, full, ::GetLastError());
    if (got == 0)
      break;
    bytes.append(buffer, got);
  }
  return bytes;
}

std::string Win32FileSystem::ReadFileHead(const std::u16string& path, std::size_t maxBytes) {
  const std::u16string full = FullPath(path);
  win32::UniqueFile file(OpenForReading(full));
  if (!file)
    Fail(kCannotOpen, full, ::GetLastError());
  std::string bytes;
  char buffer[1 << 16];
  while (bytes.size() < maxBytes) {
    const DWORD want =
        static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, maxBytes - bytes.size()));
    DWORD got = 0;
    if (!::ReadFile(file.Get(), buffer, want, &got, nullptr))
      Fail(kCannotOpen, full, ::GetLastError());
    if (got == 0)
      break;
    bytes.append(buffer, got);
  }
  return bytes;
}

void Win32FileSystem::WriteFile(const std::u16string& path, std::string_view bytes) {
  const std::u16string full = FullPath(path);
  // The file's folder may have gone while the program ran (a cleaner, the uninstaller of another
  // copy): it is made again, as at start-up, rather than every save failing until a restart. A
  // folder that cannot be made fails the write below, with the system's reason.
  if (const size_t slash = full.find_last_of(u'\\'); slash != std::u16string::npos) {
    const std::u16string folder = full.substr(0, slash + 1);
    if (!DirectoryExists(folder))
      ForceDirectories(folder);
  }
  // A settings file kept as a symbolic link (to a synchronised folder, say) stays a link: the
  // file it points to is replaced, by a temporary file beside that file. Messages name the path
  // the user knows.
  const std::u16string target = FinalPath(full);
  const std::u16string temp = TemporaryWritePath(target);

  const DWORD attributes = ::GetFileAttributesW(W(target));
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Windows refuses to rename onto a read-only file, but Wine lets the rename through: refuse it
    // here in either case, as writing into it would be refused.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
      Fail(kCannotCreate, full, ERROR_ACCESS_DENIED);
    // Open the old file for writing alone, as writing into it would, so that a file that others
    // hold open gives the same reason; nothing is written through this handle.
    win32::UniqueFile probe;
    WhileShared([&] {
      probe.Reset(::CreateFileW(W(target), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
      return static_cast<bool>(probe);
    });
    if (!probe)
      Fail(kCannotCreate, full, ::GetLastError());
  }

  // A temporary file left by a killed write may be read-only by now; it is ours to overwrite.
  ::SetFileAttributesW(W(temp), FILE_ATTRIBUTE_NORMAL);
  {
    // A temporary file that another program still looks at (a scanner opening every new file, the
    // last handle of a write that was killed) is waited for, as the old file is.
    win32::UniqueFile out;
    WhileShared([&] {
      out.Reset(::CreateFileW(W(temp), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
      return static_cast<bool>(out);
    });
    if (!out)
      Fail(kCannotCreate, full, ::GetLastError());
    if (!WriteAll(out.Get(), bytes) || !::FlushFileBuffers(out.Get()) ||
        ::CloseHandle(out.Release()) == FALSE) {
      const DWORD error = ::GetLastError();
      out.Reset();
      ::DeleteFileW(W(temp));
      Fail(kCannotCreate, full, error);
    }
  }

  // One rename puts the complete new file in place: MoveFileExW with MOVEFILE_REPLACE_EXISTING
  // is a single rename on NTFS and under Wine. ReplaceFileW is not used: Wine implements it as
  // two moves, and a process killed between them leaves no settings file at all (and a stray
  // "rf*.tmp" file). The old file's attributes (hidden, archive, ...) are carried over by hand.
  if (exists)
    ::SetFileAttributesW(W(temp), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!WhileShared([&] { return ::MoveFileExW(W(temp), W(target), flags) != FALSE; })) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(W(temp));
    Fail(kCannotCreate, full, error);
  }
}

std::vector<std::u16string> Win32FileSystem::ListFiles(const std::u16string& folder,
                                                       const std::u16string& mask) {
  std::vector<std::u16string> files;
  WIN32_FIND_DATAW found{};
  const win32::UniqueFind search(::FindFirstFileW(W(folder + mask), &found));
  if (!search)
    return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.push_back(folder + U16(found.cFileName));
  } while (::FindNextFileW(search.Get(), &found));
  return files;
}

std::u16string SystemUpperCase(std::u16string_view text) {
  if (text.empty())
    return {};
  const std::wstring source(reinterpret_cast<const wchar_t*>(text.data()), text.size());
  const int length = static_cast<int>(source.size());
  const int n = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, source.c_str(), length,
                                nullptr, 0, nullptr, nullptr, 0);
  if (n > 0) {
    std::wstring upper(static_cast<size_t>(n), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, source.c_str(), length,
                        upper.data(), n, nullptr, nullptr, 0) == n)
      return U16(upper);
  }
  std::wstring upper = source;
  ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  return U16(upper);
}

}  // namespace quilvex::win32
