#include "base/FileSystem.h"

#include "base/Error.h"

namespace quilvex {

namespace {

[[noreturn]] void FailTooLarge(const std::u16string& path) {
  throw Error(u"Cannot open file \"" + path + u"\". " + std::u16string(kFileTooLargeReason));
}

}  // namespace

// The size is looked at first, so a file of gigabytes costs nothing; the read stops one byte past
// the limit, so one that grew in between costs no more than the limit.
std::string IFileSystem::ReadFileWithinLimit(const std::u16string& path) {
  if (FileSize(path) > kMaxReadFileBytes)
    FailTooLarge(path);
  std::string bytes = ReadFileHead(path, static_cast<std::size_t>(kMaxReadFileBytes) + 1);
  if (bytes.size() > kMaxReadFileBytes)
    FailTooLarge(path);
  return bytes;
}

}  // namespace quilvex
