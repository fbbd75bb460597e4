#pragma once
// The main window's translatable properties. A language file addresses each one by its fixed
// numeric ID in the section "Form1"; the IDs are not contiguous and never change. The built-in
// texts here are the window's design texts (the caption without the version): the window is
// made with them, English restores them, and tools and tests know them without a window.

#include <array>
#include <string_view>

namespace quilvex {

inline constexpr int kPropFormCaption = 1;       // Form1.Caption
inline constexpr int kPropGroupBox1Caption = 3;  // GroupBox1.Caption
inline constexpr int kPropAboutCaption = 32;     // N3.Caption
inline constexpr int kPropToolBar1Caption = 34;  // ToolBar1.Caption
inline constexpr int kPropSaveCaption = 35;      // ToolButton2.Caption
inline constexpr int kPropClearCaption = 36;     // ToolButton1.Caption
inline constexpr int kPropCancelCaption = 37;    // ToolButton3.Caption
inline constexpr int kPropMethodItems = 39;      // Method.Items, one item per line (CR LF)
inline constexpr int kPropTrayHint = 40;         // TrayIcon1.Hint
inline constexpr int kPropBalloonHint = 41;      // TrayIcon1.BalloonHint
inline constexpr int kPropBalloonTitle = 42;     // TrayIcon1.BalloonTitle
inline constexpr int kPropOptionsCaption = 43;   // mSettings.Caption
inline constexpr int kPropAutoRunCaption = 44;   // N5.Caption
inline constexpr int kPropWebsiteCaption = 45;   // N4.Caption
inline constexpr int kPropExitCaption = 46;      // mExit.Caption
inline constexpr int kPropLanguageCaption = 47;  // mLanguage.Caption
inline constexpr int kPropDonateCaption = 48;    // Donate1.Caption

struct TranslatableProperty {
  int id;
  std::string_view component;  // the component's name in the window definition
  std::string_view property;   // Caption, Items, Hint, BalloonHint or BalloonTitle
  std::u16string_view builtInText;
};

// Every translatable property, in the order the window definition lists them; a language switch
// sets them in this order.
inline constexpr std::array<TranslatableProperty, 17> kTranslatableProperties = {{
    {kPropFormCaption, "Form1", "Caption", u"TQ Quilvex"},
    {kPropGroupBox1Caption, "GroupBox1", "Caption", u"The method of inserting text:"},
    {kPropWebsiteCaption, "N4", "Caption", u"Program website"},
    {kPropAboutCaption, "N3", "Caption", u"About program"},
    {kPropAutoRunCaption, "N5", "Caption", u"Starting with Windows"},
    {kPropToolBar1Caption, "ToolBar1", "Caption", u"ToolBar1"},
    {kPropSaveCaption, "ToolButton2", "Caption", u"Save"},
    {kPropClearCaption, "ToolButton1", "Caption", u"Clear"},
    {kPropCancelCaption, "ToolButton3", "Caption", u"Cancel changes"},
    {kPropMethodItems, "Method", "Items",
     u"Method 1: character by character emulation keystrokes\r\n"
     u"Method 2: Sending \"WM_SETTEXT\" message\r\n"
     u"Method 3: sending  \"WM_PASTE\" message (paste using the clipboard)\r\n"
     u"Method 4: emulation of pressing the keyboard shortcut \"Ctrl + V\" (recommended)"},
    {kPropBalloonHint, "TrayIcon1", "BalloonHint",
     u"Double-click on the program icon in the system tray or select \"Options\" in context menu "
     u"for setting the fast insertion options."},
    {kPropBalloonTitle, "TrayIcon1", "BalloonTitle", u"TQ Quilvex"},
    {kPropTrayHint, "TrayIcon1", "Hint", u"TQ Quilvex"},
    {kPropOptionsCaption, "mSettings", "Caption", u"Options"},
    {kPropExitCaption, "mExit", "Caption", u"Exit"},
    {kPropLanguageCaption, "mLanguage", "Caption", u"Language"},
    {kPropDonateCaption, "Donate1", "Caption", u"Donate"},
}};

// The table row of an ID, or nullptr when the ID is not a translatable property.
constexpr const TranslatableProperty* FindTranslatableProperty(int id) {
  for (const auto& p : kTranslatableProperties) {
    if (p.id == id)
      return &p;
  }
  return nullptr;
}

}  // namespace quilvex
