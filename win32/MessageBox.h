#pragma once
// Message boxes: the default error display for failures that escape an event handler, and the
// plain information and question boxes. None has an owner window, so the program's other
// windows and its tray menu stay usable while one is open.

#include <windows.h>

#include <exception>
#include <string>

namespace quilvex::win32 {

// The application's title, used by the default error display ("TQ Quilvex" once the main block
// has set it up).
void SetApplicationTitle(std::u16string title);
const std::u16string& ApplicationTitle();

// Error icon, OK, titled with the application's title, the message completed by the period rule.
// Never throws.
void ShowDefaultError(const std::u16string& message) noexcept;

// Shows the default error display for the exception in flight; to be called inside a catch.
void ShowCurrentException() noexcept;

// Information icon and OK. Errors are swallowed.
void ShowInformation(const std::u16string& text, const std::u16string& title) noexcept;

// Question icon, Yes and No; true only for Yes. A box that cannot be shown counts as No.
bool ShowQuestion(const std::u16string& text, const std::u16string& title) noexcept;

// Runs f; any exception that escapes it is shown by the default error display. Wraps every
// Win32 callback of the program so that no exception crosses the system's frames.
template <typename F>
void Guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
    ShowCurrentException();
  }
}

}  // namespace quilvex::win32
