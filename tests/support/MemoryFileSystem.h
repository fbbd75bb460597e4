#pragma once
// The file system of the host tests, in memory. Files are listed in the order they were put there
// (a folder listing is not sorted), and it has the faults a real disk has: a file that cannot be
// read, one that is listed but gone by the time it is read, and a failure for every call of a
// kind. It records the reads, the bytes they handed out and the writes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileSystem.h"

namespace quilvex::test {

class MemoryFileSystem : public IFileSystem {
 public:
  // The files by path; a test may set and read them here directly. A file set here (rather than
  // through Put or WriteFile) is listed after the others, in the order of its path.
  std::map<std::u16string, std::string> files;
  std::u16string existsFailure;  // when set, FileExists throws it
  std::u16string readFailure;    // when set, every read (the size too) throws it
  std::u16string writeFailure;   // when set, WriteFile throws it and changes nothing
  int writes = 0;                // the writes that succeeded

  // Adds or replaces a file (readable again); a new one goes to the end of the listing.
  void Put(const std::u16string& path, std::string bytes) {
    if (std::find(order_.begin(), order_.end(), path) == order_.end())
      order_.push_back(path);
    files[path] = std::move(bytes);
    unreadable_.erase(path);
  }
  // The file stays listed and its size known, but opening it fails.
  void MakeUnreadable(const std::u16string& path) {
    if (files.contains(path))
      unreadable_.insert(path);
  }
  void Remove(const std::u16string& path) {
    files.erase(path);
    std::erase(order_, path);
    unreadable_.erase(path);
  }
  // Listed, but gone when asked for (removed between the listing and the read).
  void AddGhost(const std::u16string& path) { ghosts_.push_back(path); }

  // The paths read, in order, failed reads included.
  const std::vector<std::u16string>& Reads() const { return reads_; }
  // How many bytes the reads have handed out, all files together.
  std::size_t BytesRead() const { return bytesRead_; }

  bool FileExists(const std::u16string& path) override {
    if (!existsFailure.empty())
      throw Error(existsFailure);
    return files.contains(path);
  }

  std::string ReadFile(const std::u16string& path) override {
    const std::string& bytes = Open(path);
    bytesRead_ += bytes.size();
    return bytes;
  }

  // The size the listing gives: no read.
  std::uint64_t FileSize(const std::u16string& path) override {
    if (!readFailure.empty())
      throw Error(readFailure);
    const auto f = files.find(path);
    if (f == files.end())
      throw CannotOpen(path);
    return f->second.size();
  }

  std::string ReadFileHead(const std::u16string& path, std::size_t maxBytes) override {
    std::string head = Open(path).substr(0, maxBytes);
    bytesRead_ += head.size();
    return head;
  }

  void WriteFile(const std::u16string& path, std::string_view bytes) override {
    if (!writeFailure.empty())
      throw Error(writeFailure);
    ++writes;
    Put(path, std::string(bytes));
  }

  std::vector<std::u16string> ListFiles(const std::u16string& folder,
                                        const std::u16string& mask) override {
    // Only masks of the form "*.ext" are needed here.
    const std::u16string ext = mask.substr(1);
    std::vector<std::u16string> listing;
    for (const auto& path : order_)
      listing.push_back(path);
    for (const auto& [path, bytes] : files) {
      if (std::find(order_.begin(), order_.end(), path) == order_.end())
        listing.push_back(path);
    }
    std::vector<std::u16string> out;
    for (const auto& path : listing) {
      if (files.contains(path) && path.starts_with(folder) && path.ends_with(ext) &&
          path.find(u'\\', folder.size()) == std::u16string::npos)
        out.push_back(path);
    }
    out.insert(out.end(), ghosts_.begin(), ghosts_.end());
    return out;
  }

 private:
  static Error CannotOpen(const std::u16string& path) {
    return Error(u"Cannot open file \"" + path + u"\". The process cannot access the file.");
  }
  // The bytes of a file being read, after the checks every read makes.
  const std::string& Open(const std::u16string& path) {
    reads_.push_back(path);
    if (!readFailure.empty())
      throw Error(readFailure);
    const auto f = files.find(path);
    if (f == files.end() || unreadable_.contains(path))
      throw CannotOpen(path);
    return f->second;
  }

  std::vector<std::u16string> order_;  // the paths put through Put or WriteFile, in that order
  std::set<std::u16string> unreadable_;
  std::vector<std::u16string> ghosts_;
  std::vector<std::u16string> reads_;
  std::size_t bytesRead_ = 0;
};

}  // namespace quilvex::test
