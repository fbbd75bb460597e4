#pragma once
// The tool bar of the settings window: Save, Clear and Cancel changes, built from one command
// table. Save and Cancel changes are enabled exactly while the settings hold unsaved edits.

#include <windows.h>

#include <array>
#include <string>

#include "win32/Handles.h"

namespace quilvex {

class ToolBar {
 public:
  // One button: its command (ui/ControlIds.h), the icon resource of its picture and the
  // translatable property of its caption.
  struct Command {
    int command;
    int iconId;
    int captionProperty;
  };
  static const std::array<Command, 3>& Commands();

  // Makes the tool bar as a child of `parent` with the captions given by property (see
  // i18n/Properties.h), its pictures at the density, Clear enabled and the others not.
  template <typename CaptionOf>
  void Create(HWND parent, int dpi, HFONT font, CaptionOf&& captionOf) {
    for (std::size_t i = 0; i < captions_.size(); ++i)
      captions_[i] = captionOf(Commands()[i].captionProperty);
    CreateControl(parent, dpi, font, captionOf(kTitleProperty));
  }
  bool Created() const { return bar_ != nullptr; }
  HWND Handle() const { return bar_; }

  // A caption of a button, by its property; false when the property is no button's.
  bool SetCaption(int property, const std::u16string& text);

  // A new font or density: the pictures at the density's small-icon size, and the layout.
  void SetFont(HFONT font, int dpi);
  // The buttons' widths for their captions, and the bar's place along the top edge.
  void Layout(int dpi);

  // The edit state: Save and Cancel changes are enabled while there are unsaved edits.
  void ShowEditState(bool changed);

 private:
  static const int kTitleProperty;  // kPropToolBarCaption: the bar's window text
  void CreateControl(HWND parent, int dpi, HFONT font, const std::u16string& title);
  void LoadImages(int dpi);

  HWND bar_ = nullptr;
  HFONT font_ = nullptr;  // owned by the window
  win32::UniqueImageList images_;
  std::array<std::u16string, 3> captions_;
};

}  // namespace quilvex
