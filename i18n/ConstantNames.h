#pragma once
// The names of the built-in text constants, looked up at the moment a text is shown
// (LanguageManager::Constant). Their built-in English texts are in i18n/BuiltInConstants.txt,
// from which the build writes the DKLANG_CONSTS stream.

#include <array>
#include <string_view>

namespace quilvex {

inline constexpr std::u16string_view kConstConfClear = u"Sconfclear";  // question before Clear
inline constexpr std::u16string_view kConstConfLoad = u"Sconfload";    // before Cancel changes
inline constexpr std::u16string_view kConstErClear = u"Serclear";      // prefix of a Clear error
// The balloon when the program in front runs with higher rights (as administrator) and Windows
// keeps the insertion out of it: its title and its text.
inline constexpr std::u16string_view kConstElevatedTitle = u"Selevtitle";
inline constexpr std::u16string_view kConstElevatedText = u"Selevtext";
inline constexpr std::u16string_view kConstHotkey = u"Shotkey";  // row label, then ":"
// The notes beside a row's hotkey box: a plain key that every other program loses, a combination
// another program holds, and one a lower row has ("%d" = that row's slot number).
inline constexpr std::u16string_view kConstHotKeyBare = u"Shkbare";
inline constexpr std::u16string_view kConstHotKeyBusy = u"Shkbusy";
inline constexpr std::u16string_view kConstHotKeySame = u"Shkdup";
// The notes beside a row's hotkey box for a combination Windows keeps for itself, and for a
// Ctrl+Alt combination that takes a character typed with AltGr ("%s" the character, "%s" the
// keyboard layout's name).
inline constexpr std::u16string_view kConstHotKeyReserved = u"Shkwin";
inline constexpr std::u16string_view kConstHotKeyAltGr = u"Shkaltgr";
// The About box's four texts: what the program does ("%d" = kSlotCount), the hint to try another
// method, where the texts and hotkeys are set, and the label before ":" and the settings file.
inline constexpr std::u16string_view kConstAboutPurpose = u"Spinfo1";
inline constexpr std::u16string_view kConstAboutMethodHint = u"Spinfo2";
inline constexpr std::u16string_view kConstAboutSetUp = u"Spinfo3";
inline constexpr std::u16string_view kConstAboutSettingsFile = u"Spinfo4";
inline constexpr std::u16string_view kConstSaveChanges = u"Ssavchan";  // close query
inline constexpr std::u16string_view kConstString = u"Sstring";  // row caption, " ", slot number
// The reason given to Windows for holding up the end of the session while "Save changes?" is open.
inline constexpr std::u16string_view kConstUnsavedSnippets = u"Sunsaved";
// The balloon when another window came to the front between the hotkey and the delivery, so
// that the text was sent nowhere and waits on the clipboard: its title and its text.
inline constexpr std::u16string_view kConstWindowChangedText = u"Swinchtext";
inline constexpr std::u16string_view kConstWindowChangedTitle = u"Swinchtitle";

// In ascending ordinal order, as the constants stream holds them.
inline constexpr std::array<std::u16string_view, 20> kConstantNames = {kConstConfClear,
                                                                       kConstConfLoad,
                                                                       kConstElevatedText,
                                                                       kConstElevatedTitle,
                                                                       kConstErClear,
                                                                       kConstHotKeyAltGr,
                                                                       kConstHotKeyBare,
                                                                       kConstHotKeyBusy,
                                                                       kConstHotKeySame,
                                                                       kConstHotKeyReserved,
                                                                       kConstHotkey,
                                                                       kConstAboutPurpose,
                                                                       kConstAboutMethodHint,
                                                                       kConstAboutSetUp,
                                                                       kConstAboutSettingsFile,
                                                                       kConstSaveChanges,
                                                                       kConstString,
                                                                       kConstUnsavedSnippets,
                                                                       kConstWindowChangedText,
                                                                       kConstWindowChangedTitle};

}  // namespace quilvex
