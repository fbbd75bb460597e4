#include "win32/SnippetClipboard.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/Error.h"
#include "base/Swallowed.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

constexpr wchar_t kClipboardOwnerClass[] = L"QuilvexClipboardOwner";

}  // namespace

SnippetClipboard::~SnippetClipboard() {
  // The window goes first: a text still offered on request is made for the clipboard on its way
  // (WM_RENDERALLFORMATS), while this object is whole.
  DestroyNow();
}

HWND SnippetClipboard::Owner() {
  if (Handle())
    return Handle();
  static const bool registered = RegisterWindowClass(kClipboardOwnerClass, 0, nullptr);
  if (!registered)
    return nullptr;
  try {
    CreateWindowFor(0, kClipboardOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  } catch (const Error&) {
    return nullptr;  // the opening without an owner then fails and says why
  }
  return Handle();
}

ClipboardOpening SnippetClipboard::OpenBounded() {
  // Clipboard managers, password managers and remote-desktop clients open the clipboard all the
  // time, each for a moment.
  return ClipboardOpening::Open(Owner(), kClipboardOpenWaitMs, kClipboardOpenStepMs);
}

LRESULT SnippetClipboard::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // What fails here leaves the clipboard as it is: nothing is shown for the clipboard's own
  // messages, which come from the system or from other programs' reads.
  try {
    return OwnerMessage(message, wParam, lParam);
  } catch (...) {
    NoteSwallowed("the clipboard owner window's messages");
    return 0;
  }
}

LRESULT SnippetClipboard::OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      // Another program (or this one) asked for the text inside its opening of the clipboard:
      // the window that has it open tells whose request it is. A program that opened it without
      // a window is served but not known.
      if (wParam == CF_UNICODETEXT) {
        DWORD process = 0;
        if (HWND asking = ::GetOpenClipboardWindow())
          ::GetWindowThreadProcessId(asking, &process);
        if (process != 0)
          requesters_.push_back(process);
        RenderText();
      }
      return 0;
    case WM_RENDERALLFORMATS: {
      // This window goes while its text is still offered: it is made now, so that the clipboard
      // keeps what the user saw go out.
      const ClipboardOpening opening = OpenBounded();
      if (opening && ::GetClipboardOwner() == Handle())
        RenderText();
      return 0;
    }
    case WM_DESTROYCLIPBOARD:
      // Another program emptied the clipboard for its own copy: the snippet is gone.
      if (!emptying_)
        ForgetSnippet();
      return 0;
    case WM_TIMER:
      if (wParam == kClipboardClearTimer) {
        ::KillTimer(Handle(), kClipboardClearTimer);
        clearPlanned_ = false;
        ClearNow();
        return 0;
      }
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

void SnippetClipboard::RenderText() {
  if (pendingText_.empty())
    return;
  const std::u16string& text = pendingText_;
  if (PutClipboardBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t))) {
    pendingText_.clear();
    renderedSince_ = true;
  }
}

void SnippetClipboard::ForgetSnippet() {
  snippet_ = false;
  pendingText_.clear();
  requesters_.clear();
}

void SnippetClipboard::EmptyAndForget() {
  // The owner window is told of its own emptying (WM_DESTROYCLIPBOARD) inside the call.
  emptying_ = true;
  ::EmptyClipboard();
  emptying_ = false;
  ForgetSnippet();
}

bool SnippetClipboard::HoldsSnippet() {
  if (!snippet_ || !Handle() || ::GetClipboardOwner() != Handle())
    return false;
  // Every copy of another program empties the clipboard first, which takes the ownership from
  // this window and moves the sequence number; a program that puts data on the clipboard without
  // emptying it leaves the ownership and moves the number. Making the text on request may move
  // the number too (the system counts the data that arrives): once that happened, the ownership
  // alone tells.
  return renderedSince_ || ::GetClipboardSequenceNumber() == snippetSequence_;
}

void SnippetClipboard::SetClipboardText(const std::u16string& text, ClipboardHistory history,
                                        ClipboardRendering rendering) {
  // The new content is made ready before the clipboard is opened: whatever fails on the way
  // leaves the user's clipboard as it was.
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);  // with the terminating zero
  UniqueGlobal block;
  if (rendering == ClipboardRendering::kNow) {
    block = GlobalCopy(text.c_str(), bytes);
    if (!block)
      throw Error(u"Out of system resources");
  }
  ClipboardOpening opening = OpenBounded();
  if (!opening)
    throw Error(u"Cannot open clipboard: " + SystemErrorReason(::GetLastError()));
  EmptyAndForget();
  // The markers go first: a clipboard manager that reads the text as soon as it is there finds
  // them with it. Should anything fail after the clipboard was emptied, it is emptied again
  // before it is closed, so that no text without its markers is left.
  bool put = true;
  if (history == ClipboardHistory::kKeepOut) {
    const DWORD zero = 0;
    for (std::size_t i = 0; i < std::size(kPrivacyFormats); ++i) {
      // A registered format keeps its number for the whole session: it is asked for once.
      UINT& format = privacyFormats_[i];
      if (format == 0)
        format = ::RegisterClipboardFormatW(kPrivacyFormats[i]);
      put = put && format != 0 && PutClipboardBlock(format, &zero, sizeof zero);
    }
  }
  if (put && rendering == ClipboardRendering::kOnRequest && Handle()) {
    // Offered now, made when a program asks for it (WM_RENDERFORMAT).
    pendingText_ = text;
    // SetClipboardData answers null for a format offered without data, success or not.
    ::SetClipboardData(CF_UNICODETEXT, nullptr);
    put = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  } else if (put) {
    if (!block)
      block = GlobalCopy(text.c_str(), bytes);
    put = block && ::SetClipboardData(CF_UNICODETEXT, block.Get());
    if (put)
      block.Release();
  }
  if (!put) {
    EmptyAndForget();
    throw Error(u"Out of system resources");
  }
  opening.Close();
  snippet_ = true;
  snippetSequence_ = ::GetClipboardSequenceNumber();
  renderedSince_ = false;
  requesters_.clear();
}

bool SnippetClipboard::KeepClipboard() {
  const ClipboardOpening opening = OpenBounded();
  if (!opening)
    return false;
  // The snippet put there last is no content of the user's: the copy from before it stays.
  if (HoldsSnippet())
    return kept_.has_value();
  kept_ = ClipboardCopy::Take();
  return true;
}

bool SnippetClipboard::SnippetOnClipboard() {
  // Read without opening the clipboard: the program that reads it may have it open.
  return HoldsSnippet();
}

bool SnippetClipboard::SnippetRequestedBy(std::uint32_t process) {
  return std::find(requesters_.begin(), requesters_.end(), process) != requesters_.end();
}

bool SnippetClipboard::RestoreClipboard() {
  std::optional<ClipboardCopy> copy = std::exchange(kept_, std::nullopt);
  if (!copy)
    return false;
  // The program that asked for the text may still have the clipboard open: the opening waits for
  // it. With the clipboard open, nobody can copy between the check and the restore.
  const ClipboardOpening opening = OpenBounded();
  if (!opening || !HoldsSnippet())
    return false;
  EmptyAndForget();
  copy->PutBack();
  return true;
}

void SnippetClipboard::ClearClipboardAfter(std::uint32_t seconds) {
  HWND owner = Owner();
  if (!owner)
    return;
  // Most presses plan no clearing: the timer is touched only when one runs or is to run.
  if (std::exchange(clearPlanned_, false))
    ::KillTimer(owner, kClipboardClearTimer);
  if (seconds != 0)
    clearPlanned_ = ::SetTimer(owner, kClipboardClearTimer, seconds * 1000u, nullptr) != 0;
}

void SnippetClipboard::ClearNow() {
  if (!snippet_)
    return;
  const ClipboardOpening opening = OpenBounded();
  if (!opening) {
    // Another program holds the clipboard: the secret must still go, a moment later.
    clearPlanned_ =
        ::SetTimer(Handle(), kClipboardClearTimer, kClipboardClearRetryMs, nullptr) != 0;
    return;
  }
  if (!HoldsSnippet()) {
    ForgetSnippet();
    return;
  }
  EmptyAndForget();
}

}  // namespace quilvex::win32
