// The interface languages end to end: quilvex.exe with the shipped Russian file and a German test
// file beside it, driven from outside through the tray icon and its menu as a user drives it.
#include <gtest/gtest.h>

#include "tests/e2e/i18n/LanguageDriver.h"

namespace quilvex::e2e {
namespace {

TEST_F(LanguageE2E, FirstRunListsTheLanguagesSwitchesKeepsTheEditsAndStoresOnlyTheLanguage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::wstring versioned = Text(q_.Form());
  EXPECT_TRUE(versioned.starts_with(L"TQ Quilvex ") && versioned.size() > 11) << Utf8(versioned);
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English [x]", L"Russian", L"German"}));
  EXPECT_EQ(TrayMenuCaptions(), kEnglishMenu);

  // An unsaved edit: another method chosen in the open window.
  ASSERT_TRUE(q_.OpenSettings());
  Focus(q_.Method());
  Press(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return MethodSelection() == 2 && Changed(); }));

  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(L"Russian", 1049));
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Form()) == L"TQ Quilvex"; }))
      << "caption: " << Utf8(Text(q_.Form()));
  ExpectTexts(Read(), kRussian);
  EXPECT_EQ(MethodSelection(), 2) << "the unsaved method survives the switch";
  EXPECT_TRUE(Changed()) << "Save and Cancel changes keep their state";
  EXPECT_EQ(TrayMenuCaptions(), kRussianMenu);
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English", L"Russian [x]", L"German"}));

  // The file did not exist: it now holds the section Params alone.
  const std::string file = SettingsFileOrEmpty();
  EXPECT_NE(file.find("[Params]"), std::string::npos) << file;
  EXPECT_NE(file.find("LanguageID=1049"), std::string::npos) << file;
  EXPECT_EQ(file.find("[Settings]"), std::string::npos) << file;
  EXPECT_EQ(file.find("[String"), std::string::npos) << file;

  // The screenshot of the settings window and the tray menu in Russian.
  auto menus = OpenTrayMenu();
  if (menus.size() == 1)
    OpenLanguageSubmenu(menus);
  SaveScreen(L"russian-settings-and-tray-menu.bmp");
  CloseMenus();

  // The next start applies the stored language; the caption never shows the version then.
  q_.Kill();
  probe_.reset();
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectTexts(Read(), kRussian);
  EXPECT_EQ(MethodSelection(), 3) << "the unsaved method was not stored";
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English", L"Russian [x]", L"German"}));
}

TEST_F(LanguageE2E, FileToFileKeepsMissingConstantsAndEnglishRestoresEverything) {
  const std::string before = OneSlotSettings(1, 0, "kept", "LanguageID=1049");
  WriteBytes(SettingsFilePath(), before);
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectTexts(Read(), kRussian);
  EXPECT_EQ(MethodSelection(), 1);

  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(L"German", 1031));
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Form()) == L"Quilvex (Testsprache)"; }))
      << "caption: " << Utf8(Text(q_.Form()));
  // Shotkey is missing from the German file: the row labels keep the Russian text. Properties
  // the file lacks are back to English, not Russian.
  ExpectTexts(Read(), {L"Quilvex (Testsprache)", L"Einfügemethode:", L"Zeile 1", L"Zeile 100",
                       L"Горячая клавиша:", L"Speichern", L"Leeren", L"Verwerfen",
                       L"Methode 1: Tasten", L"Methode 4: Strg+V"});
  EXPECT_EQ(MethodSelection(), 1);
  EXPECT_EQ(TrayMenuCaptions(), kGermanMenu);
  EXPECT_EQ(Utf8(TrayTipShowing(L"Quilvex-Symbol")), Utf8(L"Quilvex-Symbol"));
  // Only the language value changed in the file: all before it is as it was, and nothing but
  // line ends follows it.
  const std::string after = SettingsFileOrEmpty();
  const size_t at = before.find("LanguageID=1049");
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at, 15), "LanguageID=1031");
  EXPECT_EQ(after.find_first_not_of("\r\n", at + 15), std::string::npos) << after;

  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(L"English", 1033));
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Form()) == L"TQ Quilvex"; }));
  ExpectTexts(Read(), kEnglish);
  EXPECT_EQ(TrayMenuCaptions(), kEnglishMenu);
  EXPECT_EQ(Utf8(TrayTipShowing(L"TQ Quilvex")), "TQ Quilvex");
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English [x]", L"Russian", L"German"}));
}

TEST_F(LanguageE2E, TheCheckedLanguageAgainChangesNoTextButIsStored) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Texts start = Read();
  EXPECT_TRUE(start.caption.starts_with(L"TQ Quilvex ")) << Utf8(start.caption);
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(L"English", 1033));
  ASSERT_TRUE(WaitUntil([&] { return !SettingsFileOrEmpty().empty(); }))
      << "no settings file written";
  ExpectTexts(Read(), start);  // the caption keeps its version: nothing was applied
  const std::string file = SettingsFileOrEmpty();
  EXPECT_NE(file.find("[Params]"), std::string::npos) << file;
  EXPECT_NE(file.find("LanguageID=1033"), std::string::npos) << file;
  EXPECT_EQ(file.find("[Settings]"), std::string::npos) << file;
}

TEST_F(LanguageE2E, ARejectedFileAtASwitchShowsItsMessageAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Texts start = Read();
  // The German file, changed since the start: line 5 repeats a constant name in other case.
  FileContentGuard broken(AppFile(L"test-german.lng"),
                          "\xEF\xBB\xBF; broken\r\nLANGID=1031\r\n[$CONSTANTS]\r\nSstring=A\r\n"
                          "\r\nSSTRING=B\r\n");
  ASSERT_NO_FATAL_FAILURE(ClickLanguage(L"German"));
  HWND box = quilvex::e2e::WaitForBox(L"TQ Quilvex");
  ASSERT_NE(box, nullptr) << "no error message";
  EXPECT_EQ(Utf8(quilvex::e2e::DialogText(box)),
            "Loading translations failed.\r\nLine 5: Duplicate constant name (\"SSTRING\")");
  ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  ExpectTexts(Read(), start);
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English [x]", L"Russian", L"German"}));
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value()) << "nothing stored";
}

// One language file that cannot be read is passed over; the files after it are still listed.
TEST_F(LanguageE2E, AFileThatCannotBeReadAtStartIsPassedOverAndTheOthersListed) {
  // Held open without sharing by another program while quilvex.exe starts.
  HANDLE held = ::CreateFileW(AppFile(L"test-german.lng").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Start();
  ::CloseHandle(held);
  ASSERT_FALSE(HasFatalFailure());
  auto menus = OpenTrayMenu();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(Utf8(menus[0].at(3).caption), "Language");
  EXPECT_EQ(menus[0].at(3).subItems, 2) << "English and the file that could be read";
  CloseMenus();
  EXPECT_EQ(LanguageItems(), (std::vector<std::wstring>{L"English [x]", L"Russian"}));
  // The rest of the start-up ran: the caption with the version, the rows in English.
  const Texts texts = Read();
  EXPECT_TRUE(texts.caption.starts_with(L"TQ Quilvex ")) << Utf8(texts.caption);
  EXPECT_EQ(Utf8(texts.row1), "String 1");
}

TEST_F(LanguageE2E, ALargeFileIsListedFromItsFirstLinesAndReadInFullWhenChosen) {
  // A parameter block longer than the first part the start-up scan reads, then megabytes of
  // entries the program does not use.
  std::string bytes = "\xEF\xBB\xBF";
  while (bytes.size() < 100 * 1024)
    bytes += "; a translator's notes, line after line, before the parameters begin\r\n";
  bytes += "LANGID=1040\r\n\r\n[Form1]\r\n00000043=Opzioni\r\n\r\n[OtherWindow]\r\n";
  while (bytes.size() < 4 * 1024 * 1024)
    bytes += "00000099=" + std::string(200, 'x') + "\r\n";
  const std::wstring path = AppFile(L"zz-large.lng");
  struct Removed {
    std::wstring path;
    ~Removed() { ::DeleteFileW(path.c_str()); }
  } removed{path};
  FileContentGuard file(path, bytes);

  ASSERT_NO_FATAL_FAILURE(Start());
  const auto items = LanguageItems();
  ASSERT_NE(std::find(items.begin(), items.end(), L"Italian"), items.end())
      << (items.empty() ? std::string("no language items") : Utf8(items.back()));
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(L"Italian", 1040));
  EXPECT_EQ(Utf8(TrayMenuCaptions().at(0)), "Opzioni");
}

}  // namespace
}  // namespace quilvex::e2e
