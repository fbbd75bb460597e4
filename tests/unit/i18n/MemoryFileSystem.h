#pragma once
// An in-memory file system for the language manager's tests: files in listing order, files
// that cannot be read, and a record of the reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileSystem.h"

namespace quilvex::test {

class MemoryFileSystem : public IFileSystem {
 public:
  // Adds or replaces a file; a new one goes to the end of the listing.
  void Put(const std::u16string& path, std::string bytes) {
    for (auto& f : files_) {
      if (f.path == path) {
        f.bytes = std::move(bytes);
        f.unreadable = false;
        return;
      }
    }
    files_.push_back({path, std::move(bytes), false});
  }
  void MakeUnreadable(const std::u16string& path) {
    for (auto& f : files_) {
      if (f.path == path)
        f.unreadable = true;
    }
  }
  void Remove(const std::u16string& path) {
    std::erase_if(files_, [&](const File& f) { return f.path == path; });
  }
  // Listed, but gone when asked for (removed between the listing and the read).
  void AddGhost(const std::u16string& path) { ghosts_.push_back(path); }

  const std::vector<std::u16string>& Reads() const { return reads_; }
  // How many bytes the reads have handed out, all files together.
  std::size_t BytesRead() const { return bytesRead_; }

  bool FileExists(const std::u16string& path) override { return Find(path) != nullptr; }

  std::string ReadFile(const std::u16string& path) override {
    reads_.push_back(path);
    const File* f = Find(path);
    if (!f || f->unreadable)
      throw Error(u"Cannot open file \"" + path + u"\". The process cannot access the file.");
    bytesRead_ += f->bytes.size();
    return f->bytes;
  }

  // The size the listing gives: no read.
  std::uint64_t FileSize(const std::u16string& path) override {
    const File* f = Find(path);
    if (!f)
      throw Error(u"Cannot open file \"" + path + u"\". The process cannot access the file.");
    return f->bytes.size();
  }

  std::string ReadFileHead(const std::u16string& path, std::size_t maxBytes) override {
    reads_.push_back(path);
    const File* f = Find(path);
    if (!f || f->unreadable)
      throw Error(u"Cannot open file \"" + path + u"\". The process cannot access the file.");
    const std::string head = f->bytes.substr(0, maxBytes);
    bytesRead_ += head.size();
    return head;
  }

  void WriteFile(const std::u16string& path, std::string_view bytes) override {
    Put(path, std::string(bytes));
  }

  std::vector<std::u16string> ListFiles(const std::u16string& folder,
                                        const std::u16string& mask) override {
    // Only the mask "*.ext" is needed here.
    const std::u16string ext = mask.substr(1);
    std::vector<std::u16string> out;
    for (const auto& f : files_) {
      if (f.path.starts_with(folder) && f.path.ends_with(ext) &&
          f.path.find(u'\\', folder.size()) == std::u16string::npos)
        out.push_back(f.path);
    }
    out.insert(out.end(), ghosts_.begin(), ghosts_.end());
    return out;
  }

 private:
  struct File {
    std::u16string path;
    std::string bytes;
    bool unreadable;
  };
  const File* Find(const std::u16string& path) const {
    for (const auto& f : files_) {
      if (f.path == path)
        return &f;
    }
    return nullptr;
  }

  std::vector<File> files_;
  std::vector<std::u16string> ghosts_;
  std::vector<std::u16string> reads_;
  std::size_t bytesRead_ = 0;
};

}  // namespace quilvex::test
