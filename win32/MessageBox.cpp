#include "win32/MessageBox.h"

#include "base/Error.h"
#include "base/ErrorText.h"
#include "base/Swallowed.h"
#include "base/Unicode.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {
std::u16string& TitleStorage() {
  static std::u16string title = u"TQ Quilvex";
  return title;
}
}  // namespace

void SetApplicationTitle(std::u16string title) {
  TitleStorage() = std::move(title);
}

const std::u16string& ApplicationTitle() {
  return TitleStorage();
}

void ShowDefaultError(const std::u16string& message) noexcept {
  try {
    const std::u16string text = DefaultErrorText(message);
    ::MessageBoxW(nullptr, W(text), W(ApplicationTitle()), MB_OK | MB_ICONERROR);
  } catch (...) {
    // Out of memory while building the text: nothing sensible is left to show.
    NoteSwallowed("ShowDefaultError");
  }
}

void ShowCurrentException() noexcept {
  try {
    throw;
  } catch (const Error& e) {
    ShowDefaultError(e.Message());
  } catch (const std::exception& e) {
    try {
      ShowDefaultError(Utf16(e.what()));
    } catch (...) {
      NoteSwallowed("ShowCurrentException");
    }
  } catch (...) {
    ShowDefaultError(u"Unknown error");
  }
}

void ShowInformation(const std::u16string& text, const std::u16string& title) noexcept {
  ::MessageBoxW(nullptr, W(text), W(title), MB_OK | MB_ICONINFORMATION);
}

bool ShowQuestion(const std::u16string& text, const std::u16string& title) noexcept {
  // MessageBoxW returns 0 when the box cannot be shown: that is not a Yes.
  return ::MessageBoxW(nullptr, W(text), W(title), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace quilvex::win32
