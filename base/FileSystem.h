#pragma once
// What the portable core needs of the file system. win32/ implements it for real (with the
// system's messages); tests implement it in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

// The largest file the program reads: a settings file holding 100 long snippets, or a language
// file, is a few hundred kilobytes at most. A larger file is refused rather than read whole on the
// program's thread (at every change in the data folder, for the settings file).
inline constexpr std::uint64_t kMaxReadFileBytes = std::uint64_t{16} * 1024 * 1024;

// The reason given for such a file.
inline constexpr std::u16string_view kFileTooLargeReason = u"The file is larger than 16 MiB.";

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // Whether a file (not a folder) of that path exists. Only "not found" is a missing file: a
  // path that cannot be looked at (no access, a file being deleted) throws
  // Error("Cannot open file \"<path>\". <reason>").
  virtual bool FileExists(const std::u16string& path) = 0;

  // The whole file, read at once while others may read, write and delete it; a file that another
  // program holds without sharing is waited for a moment before the read fails.
  // Throws Error("Cannot open file \"<path>\". <reason>") when it cannot be opened.
  virtual std::string ReadFile(const std::u16string& path) = 0;

  // The first maxBytes of the file (all of it when it is shorter), opened and reported as
  // ReadFile does. This reads the whole file and cuts it; a real file system reads less.
  virtual std::string ReadFileHead(const std::u16string& path, std::size_t maxBytes) {
    std::string bytes = ReadFile(path);
    if (bytes.size() > maxBytes)
      bytes.resize(maxBytes);
    return bytes;
  }

  // The file's size in bytes, looked at as FileExists looks (a missing file throws, as ReadFile
  // does). This reads the whole file; a real file system asks the system.
  virtual std::uint64_t FileSize(const std::u16string& path) { return ReadFile(path).size(); }

  // The whole file as ReadFile reads it, when it holds at most kMaxReadFileBytes. A larger file
  // throws Error("Cannot open file \"<path>\". The file is larger than 16 MiB.") before anything
  // is read; one that grows past the limit meanwhile, after one byte more than the limit.
  std::string ReadFileWithinLimit(const std::u16string& path);

  // Replaces the file's content as one step: either the old file stays byte for byte, or the
  // new content is complete. A folder of the path that has gone is made again first. Throws
  // Error("Cannot create file \"<path>\". <reason>").
  virtual void WriteFile(const std::u16string& path, std::string_view bytes) = 0;

  // Removes what an interrupted WriteFile of `path` may have left beside it. Failures are
  // ignored: the next write of the file overwrites such a leftover anyway.
  virtual void RemoveWriteLeftovers(const std::u16string& path) { static_cast<void>(path); }

  // Full paths of the files in `folder` (ending in a backslash) that match `mask` (such as
  // "*.lng"), in the order the folder listing yields them; folders are skipped.
  virtual std::vector<std::u16string> ListFiles(const std::u16string& folder,
                                                const std::u16string& mask) = 0;
};

}  // namespace quilvex
