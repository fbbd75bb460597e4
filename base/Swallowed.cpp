#include "base/Swallowed.h"

#include <atomic>
#include <exception>
#include <string>

#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex {

namespace {

std::atomic<SwallowedSink> Sink{nullptr};

// What the exception in flight says about itself; empty when it says nothing.
std::u16string MessageOf(const std::exception_ptr& failure) {
  if (!failure)
    return {};
  try {
    std::rethrow_exception(failure);
  } catch (const Error& e) {
    return e.Message();
  } catch (const std::exception& e) {
    const char* what = e.what();
    return what ? Utf16(what) : std::u16string();
  } catch (...) {
    return {};
  }
}

}  // namespace

SwallowedSink SetSwallowedSink(SwallowedSink sink) noexcept {
  return Sink.exchange(sink);
}

void NoteSwallowed(std::string_view where) noexcept {
  const SwallowedSink sink = Sink.load();
  if (!sink)
    return;
  try {
    const std::exception_ptr failure = std::current_exception();
    std::u16string note = u"TQ Quilvex: failure passed over in " + Utf16(where);
    // A system's message often ends in a period and CR LF: the note is one line.
    const std::u16string message = MessageOf(failure);
    if (const std::u16string_view text = Trim(message); !text.empty())
      note.append(u": ").append(text);
    else if (failure)
      note += u" (an exception without a message)";
    note += u'\n';
    sink(note.c_str());
  } catch (...) {
    sink(u"TQ Quilvex: a failure was passed over; no memory left to tell where\n");
  }
}

}  // namespace quilvex
