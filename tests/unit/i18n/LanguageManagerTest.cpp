/*
 * Tests how the language manager finds translation files and switches between them, using an
 * in-memory file system. RegisterLanguageFiles scans a folder and builds the list, with English as
 * entry 0; SetCurrentLanguage then reads the chosen file, sends property texts to a
 * RecordingTarget and replaces constants. LoadConstants has to run before a switch, as in the
 * Switching fixture, because a file changes only constants that are already known. The tests also
 * pin which texts outlive a switch, and that a failed switch leaves language, constants and target
 * as they were.
 */
#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

#include "tests/support/MemoryFileSystem.h"
#include "base/Error.h"
#include "base/Unicode.h"
#include "i18n/BuiltInConstantsStream.h"
#include "i18n/Properties.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

const std::u16string kFolder = u"C:\\Quilvex\\";

std::u16string In(std::u16string_view name) {
  return kFolder + std::u16string(name);
}

// Adds the UTF-8 mark as well as CR LF, so the Cyrillic texts are decoded as UTF-8 whatever else
// the content holds. Filler that a test appends to the result is not converted.
std::string Crlf(std::string_view lines) {
  std::string out = "\xEF\xBB\xBF";
  for (char c : lines)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Records every property a switch sets, in order.
class RecordingTarget : public ITranslationTarget {
 public:
  void ApplyProperty(int id, const std::u16string& text) override { calls.emplace_back(id, text); }
  // Searches from the back because a later switch may set the same property again. The marker text
  // tells a property that was never set from one that was set to an empty text.
  std::u16string Last(int id) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->first == id)
        return it->second;
    }
    return u"<never set>";
  }
  std::vector<std::pair<int, std::u16string>> calls;
};

// ---- Registration ----

struct RegistrationCase {
  const char* what;
  std::vector<std::pair<std::u16string, std::string>> files;    // in listing order
  std::vector<std::pair<std::int32_t, std::u16string>> listed;  // entries 1..n: LCID, file
};

class Registration : public testing::TestWithParam<RegistrationCase> {};

// English holds index 0, so the count is one more than the expected list and listed[i] belongs to
// index i + 1. The ASSERT keeps the loop from asking for an index that does not exist, which would
// throw.
TEST_P(Registration, ListsTheLanguagesInListingOrder) {
  MemoryFileSystem fs;
  for (const auto& [name, bytes] : GetParam().files)
    fs.Put(In(name), bytes);
  LanguageManager m;
  m.RegisterLanguageFiles(fs, kFolder, u"*.lng");
  const auto& listed = GetParam().listed;
  ASSERT_EQ(m.LanguageCount(), static_cast<int>(listed.size()) + 1);
  EXPECT_EQ(m.LanguageId(0), 1033);
  EXPECT_EQ(m.LanguageName(0), u"English");
  for (size_t i = 0; i < listed.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    EXPECT_EQ(m.LanguageId(index), listed[i].first) << index;
    EXPECT_EQ(EncodeUtf8(m.LanguageFile(index)), EncodeUtf8(In(listed[i].second))) << index;
  }
}

// In the repeated LCID row ru.lng takes index 1 and de.lng index 2; ru-new.lng then replaces the
// file of index 1 and adds no third entry. A file with LANGID 1033 is left out because English is
// already entry 0.
INSTANTIATE_TEST_SUITE_P(
    LanguageManager, Registration,
    testing::Values(
        RegistrationCase{"no files", {}, {}},
        RegistrationCase{"one language", {{u"ru.lng", Crlf("LANGID=1049\n")}}, {{1049, u"ru.lng"}}},
        RegistrationCase{"LANGID missing, 0, non-numeric: no language",
                         {{u"a.lng", Crlf("Author=x\n[Form1]\n1=y\n")},
                          {u"b.lng", Crlf("LANGID=0\n")},
                          {u"c.lng", Crlf("LANGID=Deutsch\n")},
                          {u"d.lng", Crlf("LANGID=1031\n")}},
                         {{1031, u"d.lng"}}},
        RegistrationCase{"1033 adds nothing",
                         {{u"en.lng", Crlf("LANGID=1033\n")}, {u"gb.lng", Crlf("LANGID=2057\n")}},
                         {{2057, u"gb.lng"}}},
        RegistrationCase{"LCID missing from the name table",
                         {{u"x.lng", Crlf("LANGID=12345\n")}},
                         {{12345, u"x.lng"}}},
        RegistrationCase{"repeated LCID keeps its place and takes the later file",
                         {{u"ru.lng", Crlf("LANGID=1049\n")},
                          {u"de.lng", Crlf("LANGID=1031\n")},
                          {u"ru-new.lng", Crlf("LANGID=1049\n")}},
                         {{1049, u"ru-new.lng"}, {1031, u"de.lng"}}},
        RegistrationCase{"other extensions and subfolders are not examined",
                         {{u"ru.txt", Crlf("LANGID=1049\n")},
                          {u"sub\\de.lng", Crlf("LANGID=1031\n")},
                          {u"uk.lng", Crlf("LANGID=1058\n")}},
                         {{1058, u"uk.lng"}}},
        RegistrationCase{"content errors do not matter while registering",
                         {{u"ru.lng", Crlf("LANGID=1049\n[$CONSTANTS]\n1bad=x\n")}},
                         {{1049, u"ru.lng"}}}),
    [](const testing::TestParamInfo<RegistrationCase>& info) {
      // Makes a valid test name of the description: "1033 adds nothing" becomes 1033_adds_nothing.
      // Descriptions have to stay distinct after this replacement.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(LanguageManagerRegistration, NamesComeFromTheLcidTable) {
  MemoryFileSystem fs;
  fs.Put(In(u"a.lng"), Crlf("LANGID=1049\n"));
  fs.Put(In(u"b.lng"), Crlf("LANGID=12345\n"));
  fs.Put(In(u"c.lng"), Crlf("LANGID=3098\n"));
  LanguageManager m;
  // The return value counts the three files and not English, while the valid indexes run from 0 to
  // 3. That makes 4 and -1 the nearest indexes that throw. An LCID without a name in the table is
  // shown as its number.
  EXPECT_EQ(m.RegisterLanguageFiles(fs, kFolder, u"*.lng"), 3);
  EXPECT_EQ(m.LanguageName(1), u"Russian");
  EXPECT_EQ(m.LanguageName(2), u"12345");
  EXPECT_EQ(m.LanguageName(3), u"Serbian (Cyrillic)");
  EXPECT_THROW(m.LanguageId(4), Error);
  EXPECT_THROW(m.LanguageName(-1), Error);
}

TEST(LanguageManagerRegistration, FileRemovedAfterTheListingIsSkipped) {
  MemoryFileSystem fs;
  fs.Put(In(u"ru.lng"), Crlf("LANGID=1049\n"));
  fs.AddGhost(In(u"gone.lng"));
  LanguageManager m;
  m.RegisterLanguageFiles(fs, kFolder, u"*.lng");
  // English and ru.lng make 2; the vanished file takes no index and raises no error.
  EXPECT_EQ(m.LanguageCount(), 2);
}

// One bad file beside the program takes no language after it off the menu.
TEST(LanguageManagerRegistration, AFileThatCannotBeTakenIsPassedOverAndTheRestRegistered) {
  // The faulty file sits between two good ones. This shows that the scan goes on after it and that
  // no gap is left in the list: 1058 moves up to index 2.
  enum class Fault { kUnreadable, kUndecodable, kTooLarge };
  const std::pair<const char*, Fault> cases[] = {
      {"unreadable", Fault::kUnreadable},
      {"odd UTF-16", Fault::kUndecodable},
      {"larger than 16 MiB", Fault::kTooLarge},
  };
  for (const auto& [what, fault] : cases) {
    SCOPED_TRACE(what);
    MemoryFileSystem fs;
    fs.Put(In(u"1.lng"), Crlf("LANGID=1049\n"));
    std::string second = Crlf("LANGID=1031\n");
    // The mark and one more byte, which is half of a UTF-16 unit.
    if (fault == Fault::kUndecodable)
      second = std::string("\xFF\xFEL", 3);
    // Fills the file to one byte over the limit. The filler follows a line break and consists of
    // semicolons, so it is a comment line, and size is the only thing wrong with the file.
    if (fault == Fault::kTooLarge)
      second += std::string(kMaxReadFileBytes + 1 - second.size(), ';');
    fs.Put(In(u"2.lng"), second);
    fs.Put(In(u"3.lng"), Crlf("LANGID=1058\n"));
    if (fault == Fault::kUnreadable)
      fs.MakeUnreadable(In(u"2.lng"));
    LanguageManager m;
    EXPECT_EQ(m.RegisterLanguageFiles(fs, kFolder, u"*.lng"), 2);
    ASSERT_EQ(m.LanguageCount(), 3);
    EXPECT_EQ(m.LanguageId(1), 1049);
    EXPECT_EQ(m.LanguageId(2), 1058);
    // 1 MiB leaves ample room for the small files but is far less than the large one, so reading
    // that one would break the bound.
    EXPECT_LT(fs.BytesRead(), 1u << 20) << "the large file is not read";
  }
}

// A file of exactly the limit is still a language file.
TEST(LanguageManagerRegistration, AFileOfTheLimitIsTaken) {
  MemoryFileSystem fs;
  std::string full = Crlf("LANGID=1031\n[$CONSTANTS]\nSstring=Zeile\n");
  // The total is exactly kMaxReadFileBytes, one byte less than the size passed over in the test
  // above. The filler is one long comment line after the last entry.
  full += std::string(kMaxReadFileBytes - full.size(), ';');
  fs.Put(In(u"de.lng"), full);
  LanguageManager m;
  m.LoadConstants(BuiltInConstantsStream());
  EXPECT_EQ(m.RegisterLanguageFiles(fs, kFolder, u"*.lng"), 1);
  RecordingTarget t;
  // Registration can do with the head of the file, so it takes a switch to show that a file of the
  // full size is read and parsed to the end.
  m.SetCurrentLanguage(1031, fs, t);
  EXPECT_EQ(m.Constant(u"Sstring"), u"Zeile");
}

TEST(LanguageManagerRegistration, OnlyTheParameterLinesOfALargeFileAreRead) {
  // A language file of some megabytes (or anything else named *.lng) beside the program: the
  // start-up scan reads its first lines, not the whole file.
  std::string big = Crlf("; a large file\nLANGID=1040\n\n[Form1]\n00000043=Opzioni\n[Other]\n");
  const std::string line = std::string(1000, 'x') + "=y\r\n";
  // Each added line has 1004 bytes, and the loop stops at or just past 8 MiB. That is below the
  // size limit, so the file must be listed and not passed over.
  while (big.size() < (8u << 20))
    big += line;
  MemoryFileSystem fs;
  fs.Put(In(u"big.lng"), big);
  fs.Put(In(u"ru.lng"), Crlf("LANGID=1049\n"));
  LanguageManager m;
  m.RegisterLanguageFiles(fs, kFolder, u"*.lng");
  ASSERT_EQ(m.LanguageCount(), 3);
  EXPECT_EQ(m.LanguageId(1), 1040);
  EXPECT_EQ(m.LanguageId(2), 1049);
  EXPECT_LT(fs.BytesRead(), 1u << 20);
}

// ---- Switching ----

class Switching : public testing::Test {
 protected:
  void SetUp() override {
    m_.LoadConstants(BuiltInConstantsStream());
    // Sstring is in both files, Shotkey and Ssavchan only in the Russian one, and property 36 only
    // in the German one. The tests below depend on these differences to tell kept texts from
    // replaced and restored ones.
    fs_.Put(In(u"russian.lng"),
            Crlf("LANGID=1049\n[Form1]\n00000001=Квилвекс\n00000035=Сохранить\n"
                 "00000039=Один\\nДва\\nТри\\nЧетыре\n[$CONSTANTS]\nSstring=Строка\n"
                 "Shotkey=Клавиша\nSsavchan=Сохранить изменения?\nUnused=x\n"));
    fs_.Put(In(u"german.lng"),
            Crlf("LANGID=1031\n[Form1]\n00000036=Leeren\n[$CONSTANTS]\nSstring=Zeile\n"));
    // The folder is scanned once. A test that changes fs_ afterwards changes what a switch reads,
    // but not the list of languages.
    m_.RegisterLanguageFiles(fs_, kFolder, u"*.lng");
  }

  // Every translatable property set once, in table order.
  void ExpectAllPropertiesApplied() const {
    // Equal counts and equal IDs at each position mean that no property is missing or set twice.
    // Calls of an earlier switch would add to the count, so they have to be cleared first. A
    // failing ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(target_.calls.size(), kTranslatableProperties.size());
    for (size_t i = 0; i < kTranslatableProperties.size(); ++i)
      EXPECT_EQ(target_.calls[i].first, kTranslatableProperties[i].id);
  }

  MemoryFileSystem fs_;
  LanguageManager m_;
  RecordingTarget target_;
};

TEST_F(Switching, StartsInEnglishWithTheBuiltInConstants) {
  EXPECT_EQ(m_.CurrentLanguageId(), 1033);
  EXPECT_EQ(m_.Constant(u"Sstring"), u"String");
  EXPECT_EQ(m_.Constant(u"sSTRING"), u"String");  // names without regard to case
  EXPECT_EQ(m_.Constant(u"Spinfo4"), u"File with program settings");
  // An unknown name gives an empty text instead of an error.
  EXPECT_EQ(m_.Constant(u"Nothing"), u"");
}

TEST_F(Switching, DefaultToFile) {
  m_.SetCurrentLanguage(1049, fs_, target_);
  EXPECT_EQ(m_.CurrentLanguageId(), 1049);
  ExpectAllPropertiesApplied();
  EXPECT_EQ(target_.Last(kPropFormCaption), u"Квилвекс");
  EXPECT_EQ(target_.Last(kPropSaveCaption), u"Сохранить");
  // The file holds the four items on one line with \n escapes, and the target receives them
  // separated by CR LF.
  EXPECT_EQ(target_.Last(kPropMethodItems), u"Один\r\nДва\r\nТри\r\nЧетыре");
  EXPECT_EQ(target_.Last(kPropClearCaption), u"Clear");  // not in the file: built-in
  EXPECT_EQ(target_.Last(kPropTrayHint), u"TQ Quilvex");
  EXPECT_EQ(m_.Constant(u"Sstring"), u"Строка");
  EXPECT_EQ(m_.Constant(u"SHOTKEY"), u"Клавиша");
  EXPECT_EQ(m_.Constant(u"Sconfclear"), u"Clear entered data?");  // not in the file
  EXPECT_EQ(m_.Constant(u"Unused"), u"");  // names the program does not use are ignored
}

// The two kinds of text behave differently: a switch between files replaces only the constants the
// new file names, but it sends the target a text for every property.
TEST_F(Switching, FileToFileKeepsConstantsTheNewFileLacks) {
  m_.SetCurrentLanguage(1049, fs_, target_);
  target_.calls.clear();
  m_.SetCurrentLanguage(1031, fs_, target_);
  EXPECT_EQ(m_.CurrentLanguageId(), 1031);
  ExpectAllPropertiesApplied();
  EXPECT_EQ(m_.Constant(u"Sstring"), u"Zeile");
  EXPECT_EQ(m_.Constant(u"Shotkey"), u"Клавиша");  // kept from Russian
  EXPECT_EQ(m_.Constant(u"Ssavchan"), u"Сохранить изменения?");
  // Properties are not kept: what German lacks is back to the built-in text.
  EXPECT_EQ(target_.Last(kPropClearCaption), u"Leeren");
  EXPECT_EQ(target_.Last(kPropSaveCaption), u"Save");
  EXPECT_EQ(target_.Last(kPropFormCaption), u"TQ Quilvex");
}

// Going through two files first leaves constants of both in place: Sstring from German, Shotkey
// and Ssavchan from Russian. The switch to 1033 has to undo them all, not just those of the last
// file.
TEST_F(Switching, BackToDefaultRestoresEveryBuiltInText) {
  m_.SetCurrentLanguage(1049, fs_, target_);
  m_.SetCurrentLanguage(1031, fs_, target_);
  target_.calls.clear();
  m_.SetCurrentLanguage(1033, fs_, target_);
  EXPECT_EQ(m_.CurrentLanguageId(), 1033);
  ExpectAllPropertiesApplied();
  for (const auto& p : kTranslatableProperties)
    EXPECT_EQ(target_.Last(p.id), p.builtInText) << p.id;
  EXPECT_EQ(m_.Constant(u"Sstring"), u"String");
  EXPECT_EQ(m_.Constant(u"Shotkey"), u"Hotkey");
  EXPECT_EQ(m_.Constant(u"Ssavchan"), u"Save changes?");
}

TEST_F(Switching, TheCurrentLanguageAgainAppliesNothing) {
  m_.SetCurrentLanguage(1033, fs_, target_);  // already current at start
  EXPECT_TRUE(target_.calls.empty());

  m_.SetCurrentLanguage(1049, fs_, target_);
  target_.calls.clear();
  // Even a changed file is not applied when its language is already current.
  fs_.Put(In(u"russian.lng"), Crlf("LANGID=1049\n[$CONSTANTS]\nSstring=Другая\n"));
  m_.SetCurrentLanguage(1049, fs_, target_);
  EXPECT_TRUE(target_.calls.empty());
  EXPECT_EQ(m_.Constant(u"Sstring"), u"Строка");
}

TEST_F(Switching, TheFileIsReadAfreshAtEachSwitch) {
  m_.SetCurrentLanguage(1049, fs_, target_);
  m_.SetCurrentLanguage(1033, fs_, target_);
  // 35 and 00000035 are one ID, so the replaced file still sets the save caption. Sstring is
  // "String" below because the switch to 1033 restored it, and the Russian text of the first
  // switch does not come back.
  fs_.Put(In(u"russian.lng"), Crlf("LANGID=1049\n[Form1]\n35=Записать\n"));
  m_.SetCurrentLanguage(1049, fs_, target_);
  EXPECT_EQ(target_.Last(kPropSaveCaption), u"Записать");
  EXPECT_EQ(m_.Constant(u"Sstring"), u"String");  // the new file has no constants
}

TEST_F(Switching, AnUnlistedLanguageMeansEnglish) {
  m_.SetCurrentLanguage(1049, fs_, target_);
  target_.calls.clear();
  // 1036 was never registered. The manager neither stays with Russian nor throws, but makes a full
  // switch to English and reports 1033, not 1036, as current.
  m_.SetCurrentLanguage(1036, fs_, target_);
  EXPECT_EQ(m_.CurrentLanguageId(), 1033);
  ExpectAllPropertiesApplied();
  EXPECT_EQ(m_.Constant(u"Sstring"), u"String");
}

struct FailureCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything. In and Crlf are
  // free functions and need no capture.
  void (*breakGerman)(MemoryFileSystem&);
  std::u16string message;
};

TEST_F(Switching, AFailingFileChangesNothing) {
  const std::vector<FailureCase> cases = {
      {"removed since the scan", [](MemoryFileSystem& f) { f.Remove(In(u"german.lng")); },
       u"Cannot open file \"C:\\Quilvex\\german.lng\". The process cannot access the file."},
      {"unreadable", [](MemoryFileSystem& f) { f.MakeUnreadable(In(u"german.lng")); },
       u"Cannot open file \"C:\\Quilvex\\german.lng\". The process cannot access the file."},
      {"grown past 16 MiB since the scan",
       [](MemoryFileSystem& f) {
         // The mark and the LANGID line take 16 bytes, so with the filler the file is 16 bytes
         // over the limit.
         f.Put(In(u"german.lng"), Crlf("LANGID=1031\n") + std::string(kMaxReadFileBytes, ';'));
       },
       u"Cannot open file \"C:\\Quilvex\\german.lng\". The file is larger than 16 MiB."},
      {"duplicate constant",
       [](MemoryFileSystem& f) {
         // Sstring=A and Shotkey=B are valid and come before the duplicate, yet the checks below
         // still expect the Russian texts. The file must therefore be parsed to its end before the
         // first constant is changed.
         f.Put(In(u"german.lng"), Crlf("LANGID=1031\n[$CONSTANTS]\nSstring=A\nShotkey=B\n"
                                       "SSTRING=C\n"));
       },
       u"Loading translations failed.\r\nLine 4: Duplicate constant name (\"SSTRING\")"},
      {"invalid constant name",
       [](MemoryFileSystem& f) {
         f.Put(In(u"german.lng"), Crlf("LANGID=1031\n[$CONSTANTS]\nSstring=A\n2x=B\n"));
       },
       u"Loading translations failed.\r\nLine 3: Invalid constant name (\"2x\")"},
      {"duplicate property ID",
       [](MemoryFileSystem& f) {
         f.Put(In(u"german.lng"), Crlf("LANGID=1031\n[Form1]\n00000036=A\n\n36=B\n"));
       },
       u"Loading translations failed.\r\nLine 4: Duplicate property value translation ID (36)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works on its own copies, so a file removed or made unreadable in one is intact in
    // the next.
    MemoryFileSystem files = fs_;
    LanguageManager manager = m_;
    RecordingTarget t;
    manager.SetCurrentLanguage(1049, files, t);
    t.calls.clear();
    // The file breaks after registration and after the switch to Russian. 1031 is therefore still
    // listed, and the error has to come from the switch itself.
    c.breakGerman(files);
    try {
      manager.SetCurrentLanguage(1031, files, t);
      // ADD_FAILURE does not return, so the state checks below and the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(EncodeUtf8(e.Message()), EncodeUtf8(c.message));
    }
    // Language, target and constants are checked together, because a switch that stopped halfway
    // would leave a mix of two languages.
    EXPECT_EQ(manager.CurrentLanguageId(), 1049);
    EXPECT_TRUE(t.calls.empty());
    EXPECT_EQ(manager.Constant(u"Sstring"), u"Строка");
    EXPECT_EQ(manager.Constant(u"Shotkey"), u"Клавиша");
  }
}

TEST(LanguageManagerConstants, AMalformedStreamKeepsTheConstantsThereWere) {
  LanguageManager m;
  m.LoadConstants(BuiltInConstantsStream());
  std::string broken(BuiltInConstantsStream());
  // This cuts the last UTF-16 unit in half, so only the end of the stream is bad. The entries
  // before it are readable, and even so the load must fail as a whole.
  broken.pop_back();
  EXPECT_THROW(m.LoadConstants(broken), Error);
  EXPECT_EQ(m.Constant(u"Sstring"), u"String");
}

// Asking for an ID that has no property gives an empty text and does not throw.
TEST(LanguageManagerProperties, BuiltInTextsAreTheDesignTexts) {
  EXPECT_EQ(BuiltInPropertyText(kPropExitCaption), u"Exit");
  EXPECT_EQ(BuiltInPropertyText(kPropDonateCaption), u"Donate");  // the table's last row
  EXPECT_EQ(BuiltInPropertyText(2), u"");                         // an ID between two properties
}

}  // namespace
}  // namespace quilvex
