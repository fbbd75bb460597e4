#pragma once
// The method group at the top of the rows box, holding the method list: the list of the four
// insertion methods. It shows the settings' method and reports the user's choice, and the list
// taking the focus, to the handlers it is given.

#include <windows.h>

#include <functional>
#include <string>

namespace quilvex {

class MethodBox {
 public:
  struct Events {
    std::function<void(int method)> chosen;  // the user chose an item
    std::function<void(HWND list)> focused;  // the list took the keyboard focus
  };

  explicit MethodBox(Events events) : events_(std::move(events)) {}
  MethodBox(const MethodBox&) = delete;
  MethodBox& operator=(const MethodBox&) = delete;

  // Makes the frame with `caption` and the list with the items of `lines`, in `box` (the scroll
  // box).
  void Create(HWND box, const std::u16string& caption, const std::u16string& lines);
  bool Created() const { return list_ != nullptr; }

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
  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  Events events_;
  HWND frame_ = nullptr;
  HWND list_ = nullptr;
};

}  // namespace quilvex
