#pragma once
// The main window's translatable properties. A language file addresses each one by its fixed
// numeric ID in the section "Form1"; the IDs are not contiguous and never change. The built-in
// texts here are the window's design texts (the caption without the version): the window is
// made with them, English restores them, and tools and tests know them without a window. The
// comments give each ID's component and property as translators' tools have always named them.

#include <array>
#include <string_view>

namespace quilvex {

inline constexpr int kPropFormCaption = 1;         // Form1.Caption
inline constexpr int kPropMethodGroupCaption = 3;  // GroupBox1.Caption
inline constexpr int kPropAboutCaption = 32;       // N3.Caption
inline constexpr int kPropToolBarCaption = 34;     // ToolBar1.Caption
inline constexpr int kPropSaveCaption = 35;        // ToolButton2.Caption
inline constexpr int kPropClearCaption = 36;       // ToolButton1.Caption
inline constexpr int kPropCancelCaption = 37;      // ToolButton3.Caption
inline constexpr int kPropMethodItems = 39;        // Method.Items, one item per line (CR LF)
inline constexpr int kPropTrayHint = 40;           // TrayIcon1.Hint
inline constexpr int kPropBalloonHint = 41;        // TrayIcon1.BalloonHint
inline constexpr int kPropBalloonTitle = 42;       // TrayIcon1.BalloonTitle
inline constexpr int kPropOptionsCaption = 43;     // mSettings.Caption
inline constexpr int kPropAutoRunCaption = 44;     // N5.Caption
inline constexpr int kPropWebsiteCaption = 45;     // N4.Caption
inline constexpr int kPropExitCaption = 46;        // mExit.Caption
inline constexpr int kPropLanguageCaption = 47;    // mLanguage.Caption
inline constexpr int kPropDonateCaption = 48;      // Donate1.Caption

struct TranslatableProperty {
  int id;
  std::u16string_view builtInText;
};

// Every translatable property, in the order the window definition lists them; a language switch
// sets them in this order.
inline constexpr std::array<TranslatableProperty, 17> kTranslatableProperties = {{
    {kPropFormCaption, u"TQ Quilvex"},
    {kPropMethodGroupCaption, u"The method of inserting text:"},
    {kPropWebsiteCaption, u"Program website"},
    {kPropAboutCaption, u"About program"},
    {kPropAutoRunCaption, u"Starting with Windows"},
    {kPropToolBarCaption, u"ToolBar1"},
    {kPropSaveCaption, u"Save"},
    {kPropClearCaption, u"Clear"},
    {kPropCancelCaption, u"Cancel changes"},
    {kPropMethodItems,
     u"Method 1: character by character emulation keystrokes\r\n"
     u"Method 2: Sending \"WM_SETTEXT\" message\r\n"
     u"Method 3: sending  \"WM_PASTE\" message (paste using the clipboard)\r\n"
     u"Method 4: emulation of pressing the keyboard shortcut \"Ctrl + V\" (recommended)\r\n"
     u"Method 5: typing as real keystrokes (remote desktops, virtual machines, fields that refuse "
     u"pasting)"},
    {kPropBalloonHint,
     u"Double-click on the program icon in the system tray or select \"Options\" in context menu "
     u"for setting the fast insertion options."},
    {kPropBalloonTitle, u"TQ Quilvex"},
    {kPropTrayHint, u"TQ Quilvex"},
    {kPropOptionsCaption, u"Options"},
    {kPropExitCaption, u"Exit"},
    {kPropLanguageCaption, u"Language"},
    {kPropDonateCaption, u"Donate"},
}};

// The table row of an ID, or nullptr when the ID is not a translatable property.
constexpr const TranslatableProperty* FindTranslatableProperty(int id) {
  for (const auto& p : kTranslatableProperties) {
    if (p.id == id)
      return &p;
  }
  return nullptr;
}

// The built-in text of a property ("" for an ID that is not a translatable property).
constexpr std::u16string_view BuiltInPropertyText(int id) {
  const TranslatableProperty* p = FindTranslatableProperty(id);
  return p ? p->builtInText : std::u16string_view();
}

}  // namespace quilvex
