// A save killed at any moment leaves the old file or the new one, complete, never a mix; at most
// the one temporary file of the killed write stays, and the next save removes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/win32/settings/GenerationHost.h"
#include "tests/win32/settings/TestSupport.h"
#include "win32/Win32FileSystem.h"

namespace quilvex {
namespace {

using test::GenerationHost;
using test::GetFile;

// The file a save of `generation` makes from `before`.
std::string Expected(const std::string& before, int generation) {
  test::MemoryFileSystem memory;
  const std::u16string path = u"m";
  memory.files[path] = before;
  SettingsFile settings(memory, path);
  GenerationHost host;
  host.SetGeneration(generation);
  settings.Save(host.Value());
  return memory.files[path];
}

TEST(KilledSave, LeavesTheOldOrTheNewFileNeverAMix) {
  test::TempFolder folder;
  const std::u16string file = folder.Path() + u"quilvex.ini";
  // A hand-written start with a foreign section, which every save keeps.
  const std::string seed = "[Foreign]\r\nkeep=me\r\n";
  test::PutFile(file, seed);
  const std::string first = Expected(seed, 0);
  test::PutFile(file, first);

  // Each round's saver starts at its own generation; the kill comes at a random moment after its
  // first save, within a few saves' time. The moments come from a seed that is printed, and
  // taken from QUILVEX_KILL_SEED when that is set, so that a failing run can be tried again.
  const char* seedText = std::getenv("QUILVEX_KILL_SEED");
  const unsigned killSeed =
      seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : ::GetTickCount();
  std::printf("kill moments from seed %u (QUILVEX_KILL_SEED=%u repeats them)\n", killSeed,
              killSeed);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(killSeed));
  std::mt19937 random(killSeed);
  // A kill that lands between two writes proves nothing about a write cut short: the rounds go
  // on until enough kills have landed inside a write (which leaves its temporary file). On a busy
  // machine the rest of a save (reading the old file, merging) takes most of its time and random
  // moments seldom fall inside the write, so every other round aims: its kill comes as soon as a
  // write is seen under way, by its temporary file.
  const std::u16string temp = win32::TemporaryWritePath(file);
  constexpr int kRounds = 16;
  constexpr int kMaxRounds = 64;
  constexpr int kKillsInsideAWrite = 4;
  int withTemp = 0;
  int laterSaves = 0;
  int round = 0;
  for (; round < kMaxRounds && (round < kRounds || withTemp < kKillsInsideAWrite); ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round << ", seed " << killSeed);
    const int start = (round + 1) * 1000;
    {
      test::HelperProcess saver(L"save", file, std::to_wstring(start));
      ASSERT_TRUE(saver.Started());
      if (round % 2 == 1) {
        const ULONGLONG end = ::GetTickCount64() + 2000;
        while (::GetFileAttributesW(win32::W(temp)) == INVALID_FILE_ATTRIBUTES &&
               ::GetTickCount64() < end) {
        }
      } else {
        ::Sleep(std::uniform_int_distribution<int>(0, 250)(random));
      }
      saver.End();
    }
    const std::string now = GetFile(file);
    test::MemoryFileSystem memory;
    memory.files[u"m"] = now;
    SettingsFile reader(memory, u"m");
    GenerationHost loaded;
    ASSERT_NO_THROW(loaded.text = GenerationHost::From(reader.Load(1033)).text);
    const int generation = GenerationHost::GenerationOf(loaded.text[1]);
    ASSERT_GE(generation, start);
    // Complete and of one generation: exactly the bytes that generation's save makes.
    ASSERT_EQ(now, Expected(first, generation));
    laterSaves += generation - start;

    const std::vector<std::u16string> names = folder.Names();
    for (const std::u16string& name : names)
      ASSERT_TRUE(name == u"quilvex.ini" || name == u"quilvex.ini.tmp");
    withTemp += names.size() == 2;
  }
  std::printf(
      "%d rounds: %d saves completed after the first ones, %d kills left a temporary file\n", round,
      laterSaves, withTemp);
  ASSERT_GE(withTemp, kKillsInsideAWrite)
      << "too few kills landed inside a write (seed " << killSeed << ")";

  // The next ordinary save goes through and clears what a killed one left.
  win32::Win32FileSystem fs;
  SettingsFile settings(fs, file, win32::SystemUpperCase);
  GenerationHost host;
  host.SetGeneration(1000);
  settings.Save(host.Value());
  EXPECT_EQ(GetFile(file), Expected(first, 1000));
  EXPECT_EQ(folder.Names(), std::vector<std::u16string>{u"quilvex.ini"});
}

}  // namespace
}  // namespace quilvex
