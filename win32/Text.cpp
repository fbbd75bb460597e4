/*
 * Turns Win32 error codes and window captions into UTF-16 strings and measures text, answering
 * failures with an empty string or zero width.
 */
#include "win32/Text.h"

#include "win32/Handles.h"

#include <vector>

namespace quilvex::win32 {

std::u16string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and stores its address here, hence the cast; LocalFree must
  // release it.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text = n != 0 && buffer ? U16(buffer, n) : std::u16string();
  if (buffer)
    ::LocalFree(buffer);
  return text;
}

std::u16string SystemErrorReason(DWORD code) {
  std::u16string text = SystemErrorText(code);
  // "Access is denied.\r\n" becomes "Access is denied"; text made only of such characters ends up
  // empty.
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
    text.pop_back();
  return text;
}

std::u16string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0)
    return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  // The length found first may exceed the real one, so the count copied decides.
  const int n = ::GetWindowTextW(window, buffer.data(), length + 1);
  return U16(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
}

int TextWidth(HWND window, HFONT font, const std::u16string& text) {
  const UniqueWindowDC dc(window);
  if (!dc)
    return 0;
  // Declared after dc, so destroyed before it.
  const SelectedObject selected(dc.Get(), font);
  RECT rc{0, 0, 0, 0};
  ::DrawTextW(dc.Get(), W(text), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
  return rc.right - rc.left;
}

}  // namespace quilvex::win32
