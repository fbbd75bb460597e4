#pragma once
// UTF-16 helpers between the core's char16_t text and the Win32 API's wchar_t (the same 16-bit
// units on Windows, so views are reinterpreted, not copied).

#include <windows.h>

#include <string>
#include <string_view>

namespace quilvex::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* W(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}
inline std::u16string U16(const wchar_t* s) {
  return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}
inline std::u16string U16(const wchar_t* s, size_t n) {
  return std::u16string(reinterpret_cast<const char16_t*>(s), n);
}
inline std::u16string U16(std::wstring_view s) {
  return U16(s.data(), s.size());
}

// The system's message text for an error code, as FormatMessageW gives it (it usually ends in a
// period and CR LF); empty when the system has none.
std::u16string SystemErrorText(DWORD code);

// The system's text for an error code with trailing blanks, line breaks and periods removed, so
// that it reads as the end of a sentence of ours ("Cannot open file \"...\". <reason>.").
std::u16string SystemErrorReason(DWORD code);

// The window's text (WM_GETTEXT), any length.
std::u16string WindowText(HWND window);

// The width in pixels of one line of text in the font, measured on the window's device context.
int TextWidth(HWND window, HFONT font, const std::u16string& text);

}  // namespace quilvex::win32
