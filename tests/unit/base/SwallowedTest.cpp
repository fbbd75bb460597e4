// The trace a dropped exception leaves: its place and its message reach the sink, whatever was
// thrown.
#include "base/Swallowed.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Error.h"

namespace quilvex {
namespace {

// The sink is a plain function pointer and can capture nothing, so the notes it records live in
// this one static list. It outlasts a single test, which is why the fixture empties it before each
// one.
std::vector<std::u16string>& Notes() {
  static std::vector<std::u16string> notes;
  return notes;
}

// Stores a copy of the text, so `note` has to stay valid only during the call. Being noexcept, it
// would end the test program if the list could not grow.
void Record(const char16_t* note) noexcept {
  Notes().emplace_back(note);
}

// A std::exception whose what() gives no text at all.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

// Puts Record in place of the current sink for the length of a test and hands the earlier sink
// back afterwards, so tests outside this fixture are not recorded here.
class Swallowed : public ::testing::Test {
 protected:
  void SetUp() override {
    Notes().clear();
    before_ = SetSwallowedSink(&Record);
  }
  void TearDown() override { SetSwallowedSink(before_); }

  // The notes of one throw, caught and dropped at `where`.
  static std::vector<std::u16string> NotesOf(const std::function<void()>& thrower,
                                             std::string_view where) {
    // Emptied for every throw, so a row of a table is compared with its own notes and not with
    // those of the rows before it.
    Notes().clear();
    try {
      thrower();
    } catch (...) {
      // The call gets only the place; the exception has to be the one being handled at that
      // moment, so it must stay inside the catch block. A thrower that returns normally leaves the
      // result empty.
      NoteSwallowed(where);
    }
    return Notes();
  }

 private:
  SwallowedSink before_ = nullptr;
};

TEST_F(Swallowed, NamesThePlaceAndTheMessageOfWhatWasThrown) {
  // `what` labels the row when it fails. The expected notes show the message's trailing line break
  // trimmed before a single "\n" is added: "Call failed.\r\n" ends as "Call failed.\n". In the
  // UTF-8 row C3 A9 becomes U+00E9, while the stray FF becomes U+FFFD instead of losing the
  // message.
  const struct {
    const char* what;
    std::function<void()> thrower;
    std::u16string note;
  } cases[] = {
      {"the program's error", [] { throw Error(u"Cannot save \"quilvex.ini\""); },
       u"TQ Quilvex: failure passed over in Save: Cannot save \"quilvex.ini\"\n"},
      {"an error beyond ASCII",
       [] { throw Error(u"\u041E\u0448\u0438\u0431\u043A\u0430 \U0001F600"); },
       u"TQ Quilvex: failure passed over in Save: \u041E\u0448\u0438\u0431\u043A\u0430 "
       u"\U0001F600\n"},
      {"a system's message: one line",
       [] { throw Error(u"Cannot create window: Call failed.\r\n"); },
       u"TQ Quilvex: failure passed over in Save: Cannot create window: Call failed.\n"},
      {"blanks alone", [] { throw Error(u" \r\n"); },
       u"TQ Quilvex: failure passed over in Save (an exception without a message)\n"},
      {"a library exception, what() as UTF-8",
       [] { throw std::runtime_error("caf\xC3\xA9 bad \xFF"); },
       u"TQ Quilvex: failure passed over in Save: caf\u00E9 bad \uFFFD\n"},
      {"out of memory", [] { throw std::bad_alloc(); },
       u"TQ Quilvex: failure passed over in Save: std::bad_alloc\n"},
      {"an error without text", [] { throw Error(u""); },
       u"TQ Quilvex: failure passed over in Save (an exception without a message)\n"},
      {"what() without text", [] { throw NullWhat(); },
       u"TQ Quilvex: failure passed over in Save (an exception without a message)\n"},
      {"not an exception class", [] { throw 42; },
       u"TQ Quilvex: failure passed over in Save (an exception without a message)\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotesOf(c.thrower, "Save"), std::vector<std::u16string>{c.note}) << c.what;
}

TEST_F(Swallowed, ARethrownExceptionIsDescribedWhereItIsFinallyDropped) {
  const auto notes = NotesOf(
      [] {
        try {
          throw Error(u"inner");
        } catch (...) {
          // Rethrows the same exception object, so "inner" is still its message in the outer
          // catch.
          throw;
        }
      },
      "SettingsController::EndSession");
  EXPECT_EQ(notes,
            std::vector<std::u16string>{
                u"TQ Quilvex: failure passed over in SettingsController::EndSession: inner\n"});
}

// With no exception being handled, the note ends after the place, without the words about a
// missing message.
TEST_F(Swallowed, OutsideACatchOnlyThePlaceIsNamed) {
  NoteSwallowed("Startup");
  EXPECT_EQ(Notes(), std::vector<std::u16string>{u"TQ Quilvex: failure passed over in Startup\n"});
}

TEST_F(Swallowed, TheSinkCanBeReplacedAndSwitchedOff) {
  EXPECT_EQ(SetSwallowedSink(nullptr), &Record) << "the sink set up by the fixture";
  try {
    throw Error(u"lost");
  } catch (...) {
    NoteSwallowed("nowhere");
  }
  EXPECT_TRUE(Notes().empty());
  // The null returned proves the sink was off; Record goes back in before TearDown restores the
  // earlier one.
  EXPECT_EQ(SetSwallowedSink(&Record), nullptr);
}

static_assert(noexcept(NoteSwallowed("")), "called inside catch blocks of noexcept functions");

}  // namespace
}  // namespace quilvex
