#pragma once
// The settings file and the language files on a real Windows file system.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/FileSystem.h"

namespace quilvex::win32 {

class Win32FileSystem : public IFileSystem {
 public:
  // Throws Error("Cannot open file \"<full path>\". <reason>") for any failure to look at the
  // path other than "not found".
  bool FileExists(const std::u16string& path) override;
  // Opened for reading while others may go on reading, writing, renaming or deleting it (the
  // program never keeps a file from another program); a file another program holds without
  // sharing it is tried again for about a second. Throws
  // Error("Cannot open file \"<full path>\". <reason>").
  std::string ReadFile(const std::u16string& path) override;
  std::string ReadFileHead(const std::u16string& path, std::size_t maxBytes) override;
  // The size the folder listing gives, without opening the file. Throws as FileExists does, and
  // for a file that is not there.
  std::uint64_t FileSize(const std::u16string& path) override;
  // Makes the file's folder (with its parents) when it has gone. Writes the bytes to "<path>.tmp"
  // in the same folder, flushes them to disk, then puts that file in place of the old one in one
  // step (a rename that replaces it). On any failure the old file is left as it was, the temporary
  // file is removed, and Error("Cannot create file \"<full path>\". <reason>") is thrown. A
  // temporary file left by a write that was killed is overwritten by the next one, and removed by
  // RemoveWriteLeftovers.
  void WriteFile(const std::u16string& path, std::string_view bytes) override;
  // Removes "<path>.tmp", and for a path that is a symbolic link the temporary file beside the
  // file it points to.
  void RemoveWriteLeftovers(const std::u16string& path) override;
  std::vector<std::u16string> ListFiles(const std::u16string& folder,
                                        const std::u16string& mask) override;
};

// The name of the temporary file a write of `path` goes through.
std::u16string TemporaryWritePath(const std::u16string& path);

// A path as GetFinalPathNameByHandleW gives it, without its "\\?\" prefix ("\\?\UNC\server\..."
// becomes "\\server\...").
std::u16string FromFinalPathName(const std::u16string& name);

// The system's locale-aware upper-casing: the case mapping by which settings names are compared.
std::u16string SystemUpperCase(std::u16string_view text);

}  // namespace quilvex::win32
