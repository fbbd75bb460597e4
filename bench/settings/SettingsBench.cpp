// Load, merge and save of a large settings file (100 slots of 64 KiB text each and 10,000
// foreign keys, spread over the slot sections) at 1x, 2x and 4x that size, each against the
// plain file work it cannot do without: a load against a plain read of the same bytes, a merge
// and save (which reads the file, merges the slots in and writes it back) against a plain read
// followed by a plain write of the same bytes. The settings operations should run at a steady
// MB/s, their time growing in proportion to the file. Each figure is the median of its runs.
// Writing goes as the program writes: a temporary file, flushed to the disk, renamed over the
// old one. Every run checks what it loaded and what it saved, so a figure of an operation that
// did less than its work is never printed.
//
// Figures from an unoptimised or sanitizer build say nothing about the program: such a build
// refuses to run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include "base/Error.h"
#include "base/Unicode.h"
#include "base/FileSystem.h"
#include "settings/IniDocument.h"
#include "settings/SettingsFile.h"

using namespace quilvex;

namespace {

// A build whose figures say nothing about the program: sanitizers, or no optimisation.
#if defined(__SANITIZE_ADDRESS__) || defined(QUILVEX_BENCH_SANITIZED)
#define QUILVEX_BENCH_UNFIT "a sanitizer build"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define QUILVEX_BENCH_UNFIT "a sanitizer build"
#endif
#endif
#if !defined(QUILVEX_BENCH_UNFIT) && !defined(NDEBUG)
#define QUILVEX_BENCH_UNFIT "a Debug build"
#endif

using Clock = std::chrono::steady_clock;

std::string Narrow(const std::u16string& s) {
  return EncodeUtf8(s);
}

// Writes as the program writes its settings file: the bytes into a temporary file beside it,
// flushed to the disk, then one rename over the old file.
void DurableWrite(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    throw Error(u"Cannot create file " + Utf16(temp));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) {
      ::close(fd);
      throw Error(u"Cannot write file " + Utf16(temp));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0)
    throw Error(u"Cannot create file " + Utf16(path));
}

// Files on the Linux disk, read as plainly as the reference lines below and written as the
// program writes.
class DiskFileSystem : public IFileSystem {
 public:
  bool FileExists(const std::u16string& path) override {
    return std::filesystem::is_regular_file(Narrow(path));
  }
  std::string ReadFile(const std::u16string& path) override { return PlainRead(Narrow(path)); }
  void WriteFile(const std::u16string& path, std::string_view bytes) override {
    DurableWrite(Narrow(path), bytes);
  }
  std::vector<std::u16string> ListFiles(const std::u16string&, const std::u16string&) override {
    return {};
  }

  static std::string PlainRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  static void PlainWrite(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// The slot text of the file at `scale`: 64 KiB * scale of mixed ASCII and two-byte characters.
std::u16string SlotText(int scale) {
  std::u16string text;
  const std::u16string piece = u"Snippet text {\\n} with \u00E4\u00F6\u00FC and more. ";
  while (text.size() < 65536u * scale / 1.15)
    text += piece;
  text += u"end";  // a value's edge spaces are not kept by the file
  return text;
}

// Slot n's combination: Ctrl and a letter.
int SlotCode(int slot) {
  return 0x4000 + 'A' + slot % 26;
}

std::u16string SlotSectionName(int slot) {
  return u"String" + IntToText(slot);
}

// The file at `scale`: per slot section 100 * scale foreign keys before Text and Hotkey, and the
// slot text.
std::string MakeFile(int scale) {
  IniDocument doc;
  doc.WriteInteger(u"Settings", u"Method", 3);
  const std::u16string text = SlotText(scale);
  for (int n = 1; n <= kSlotCount; ++n) {
    const std::u16string section = SlotSectionName(n);
    for (int k = 0; k < 100 * scale; ++k)
      doc.WriteString(section, u"Note" + IntToText(k), u"foreign value " + IntToText(n * k));
    doc.WriteString(section, u"Text", text);
    doc.WriteInteger(section, u"Hotkey", SlotCode(n));
  }
  doc.WriteInteger(u"Params", u"LanguageID", 1033);
  return doc.ToBytes();
}

[[noreturn]] void Wrong(int scale, const char* what) {
  std::fprintf(stderr, "bench_settings: %dx: %s\n", scale, what);
  std::exit(1);
}

// What a load of the file at `scale` must give.
void CheckLoaded(const Settings& value, int scale) {
  const std::u16string text = SlotText(scale);
  if (value.method != InsertionMethod::kPasteKeys || value.language != 1033)
    Wrong(scale, "the load lost the method or the language");
  for (int n = 1; n <= kSlotCount; ++n) {
    if (value.Slot(n).text != text || value.Slot(n).hotKey != SlotCode(n))
      Wrong(scale, "the load lost a slot");
  }
}

// What the file must hold after saving `value` into the file at `scale`: the slots of the value,
// and every foreign key as it was.
void CheckSaved(const std::string& bytes, const Settings& value, int scale) {
  IniDocument doc;
  doc.LoadBytes(bytes);
  for (int n = 1; n <= kSlotCount; ++n) {
    const std::u16string section = SlotSectionName(n);
    if (doc.ReadString(section, u"Text", u"") != value.Slot(n).text ||
        doc.ReadInteger(section, u"Hotkey", 0) != value.Slot(n).hotKey)
      Wrong(scale, "the save did not write a slot");
    for (int k = 0; k < 100 * scale; ++k) {
      if (doc.ReadString(section, u"Note" + IntToText(k), u"") !=
          u"foreign value " + IntToText(n * k))
        Wrong(scale, "the save lost a foreign key");
    }
  }
  if (doc.ReadInteger(u"Params", u"LanguageID", 0) != 1033)
    Wrong(scale, "the save lost the language");
}

template <typename F>
double Seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Measure(int runs, const std::vector<std::string>& files, const std::string& path,
             const std::string& copy, SettingsFile& settings) {
  // The sizes take turns within each run, so that a busy machine slows them alike; the median
  // of each counts.
  const int scales[] = {1, 2, 4};
  struct Figures {
    std::string bytes;
    std::vector<double> reads, readWrites, loads, saves, parses;
    double read = 0, readWrite = 0, load = 0, save = 0, parse = 0;
  };
  Figures figures[3];
  for (int i = 0; i < 3; ++i)
    figures[i].bytes = files[i];
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 3; ++i) {
      Figures& f = figures[i];
      DiskFileSystem::PlainWrite(path, f.bytes);
      f.reads.push_back(Seconds([&] { (void)DiskFileSystem::PlainRead(path); }));
      f.readWrites.push_back(Seconds([&] { DurableWrite(copy, DiskFileSystem::PlainRead(path)); }));
      Settings value;
      f.loads.push_back(Seconds([&] { value = settings.Load(1033); }));
      CheckLoaded(value, scales[i]);
      // Every slot changed, so the save replaces 100 texts among the foreign keys.
      for (int n = 1; n <= kSlotCount; ++n)
        value.Slot(n).text[0] = static_cast<char16_t>(u'A' + (n + run) % 26);
      f.saves.push_back(Seconds([&] { settings.Save(value); }));
      CheckSaved(DiskFileSystem::PlainRead(path), value, scales[i]);
      f.parses.push_back(Seconds([&] {
        IniDocument doc;
        doc.LoadBytes(f.bytes);
      }));
    }
  }
  for (Figures& f : figures) {
    f.read = Median(f.reads);
    f.readWrite = Median(f.readWrites);
    f.load = Median(f.loads);
    f.save = Median(f.saves);
    f.parse = Median(f.parses);
  }

  std::printf(
      "median of %d runs; MB = 10^6 bytes; writes: temporary file, fsync, rename;\n"
      "load is set against the plain read, merge+save against the plain read + write\n",
      runs);
  std::printf("%-5s %7s | %18s %18s | %18s %18s %18s | %9s %9s | %8s %8s\n", "size", "MB",
              "plain read", "plain read+write", "load", "merge+save", "parse only", "load/read",
              "save/r+w", "load/1x", "save/1x");
  for (int i = 0; i < 3; ++i) {
    const Figures& f = figures[i];
    const double mb = static_cast<double>(f.bytes.size()) / 1e6;
    std::printf(
        "%-5s %7.1f | %7.1f ms %5.0f MB/s %7.1f ms %5.0f MB/s | %7.1f ms %5.0f MB/s %7.1f ms "
        "%5.0f MB/s %7.1f ms %5.0f MB/s | %8.1fx %8.1fx | %7.2fx %7.2fx\n",
        (std::to_string(scales[i]) + "x").c_str(), mb, f.read * 1e3, mb / f.read, f.readWrite * 1e3,
        mb / f.readWrite, f.load * 1e3, mb / f.load, f.save * 1e3, mb / f.save, f.parse * 1e3,
        mb / f.parse, f.load / f.read, f.save / f.readWrite, f.load / figures[0].load,
        f.save / figures[0].save);
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef QUILVEX_BENCH_UNFIT
  std::fprintf(stderr,
               "bench_settings: refusing to run from %s, whose figures say nothing about the "
               "program; build it with the bench preset:\n"
               "  cmake --preset bench && cmake --build --preset bench --target bench_settings\n",
               QUILVEX_BENCH_UNFIT);
  (void)argc;
  (void)argv;
  return 2;
#endif
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quilvex-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "quilvex.ini").string();
  const std::string copy = (dir / "plain.ini").string();
  DiskFileSystem fs;
  SettingsFile settings(fs, Utf16(path));

  const std::vector<std::string> files = {MakeFile(1), MakeFile(2), MakeFile(4)};
  std::printf(
      "glibc's default allocator: blocks above its mmap threshold (32 MB at most) are\n"
      "fresh pages on every allocation, so the 4x file pays the first touch of them\n");
  Measure(runs, files, path, copy, settings);
  // Freed memory kept and reused: the figures then show the work itself.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  std::printf(
      "\nfreed memory kept by the allocator (mallopt M_MMAP_THRESHOLD, M_TRIM_THRESHOLD)\n");
  Measure(runs, files, path, copy, settings);
  std::filesystem::remove_all(dir);
  return 0;
}
