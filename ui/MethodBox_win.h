#pragma once
// GroupBox1 at the top of the scroll box, holding Method: the list of the four insertion methods.
// It shows the settings' method; the user's choice reaches the window as CBN_SELCHANGE.

#include <windows.h>

#include <string>

namespace quilvex {

class MethodBox {
 public:
  // Makes the frame with `caption` and the list with the items of `lines`, in `box` (the scroll
  // box); their notifications go to `form`.
  void Create(HWND box, HWND form, const std::u16string& caption, const std::u16string& lines);
  bool Created() const { return list_ != nullptr; }
  HWND Frame() const { return frame_; }
  HWND List() const { return list_; }

  void SetCaption(const std::u16string& caption);
  // Method.Items as a whole, one item per line (CR, LF or CR LF); a list of other than four
  // items gives the built-in ones. A new list leaves no item selected.
  void SetItems(const std::u16string& lines);
  // Selects the item (an index outside the list selects none).
  void Select(int index);
  int Selected() const;  // -1: none

  void SetFont(HFONT font);
  // The frame and the list in their places at the density, the frame scrolled by `dy`.
  void Layout(int dpi, int dy);

 private:
  HWND frame_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace quilvex
