// The user's clipboard after a press: with restore on, what it held before goes back once the
// target has taken the snippet (right after sending for the methods that do not read the
// clipboard, on the target's own request for a paste, after a bound without one), never over a
// copy made meanwhile and never as a snippet of ours; the clearing is planned for every press.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeDesktop.h"
#include "engine/ClipboardRestore.h"
#include "engine/Press.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using test::Request;

constexpr std::uint32_t kTarget = 0x77;   // the process of the window in front
constexpr std::uint32_t kMonitor = 0x99;  // a clipboard manager that reads every new content
constexpr PressOptions kRestore{.restoreClipboard = true};

struct Read {
  std::uint64_t atMs;
  std::uint32_t process;
};

// One press of "snippet" by `method` over a clipboard that holds "(earlier)".
class Press {
 public:
  InsertionMethod method = InsertionMethod::kPasteKeys;
  std::vector<Read> reads;
  std::optional<std::uint64_t> copyAtMs;  // another program copies "(new copy)" then
  std::u16string windowClass = u"Notepad";
  bool hangs = false;  // the focus window does not answer the paste message
  std::optional<std::uint32_t> targetLevel;

  Press With(InsertionMethod m) const {
    return Change([&](Press& p) { p.method = m; });
  }
  Press Reads(std::uint64_t at, std::uint32_t process) const {
    return Change([&](Press& p) { p.reads.push_back({at, process}); });
  }
  Press Copies(std::uint64_t at) const {
    return Change([&](Press& p) { p.copyAtMs = at; });
  }
  Press In(std::u16string cls) const {
    return Change([&](Press& p) { p.windowClass = cls; });
  }
  Press Hangs() const {
    return Change([](Press& p) { p.hangs = true; });
  }
  Press Level(std::uint32_t l) const {
    return Change([&](Press& p) { p.targetLevel = l; });
  }

 private:
  template <typename F>
  Press Change(F f) const {
    Press p = *this;
    f(p);
    return p;
  }
};
const Press kPress;

FakeDesktop& PressOnce(FakeDesktop& desktop, const Press& p) {
  desktop.foregroundClass = p.windowClass;
  for (const Read& r : p.reads)
    desktop.reads.push_back({r.atMs, r.process});
  if (p.copyAtMs)
    desktop.copyAt = {{*p.copyAtMs, u"(new copy)"}};
  if (p.hangs)
    desktop.unresponsive.insert(desktop.focus);
  if (p.targetLevel)
    desktop.target.integrity = p.targetLevel;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"snippet", p.method, kRestore));
  desktop.TakeClipboardEvents();
  return desktop;
}

TEST(ClipboardRestore, EarlierContentGoesBackOnlyOnceTheTargetHasTakenTheSnippet) {
  struct Case {
    const char* what;
    Press press;
    std::optional<std::uint64_t> restoredAtMs;  // none: not put back
    std::u16string clipboardAfter;
    std::vector<std::u16string> pasted;  // what the target read, in order
  };
  const Case cases[] = {
      {"characters: at once", kPress.With(InsertionMethod::kTypeCharacters), 0, u"(earlier)", {}},
      {"whole text: at once", kPress.With(InsertionMethod::kReplaceText), 0, u"(earlier)", {}},
      {"paste message: once it returned",
       kPress.With(InsertionMethod::kPasteMessage),
       0,
       u"(earlier)",
       {u"snippet"}},
      {"paste message not answered: the target reads when it wakes",
       kPress.With(InsertionMethod::kPasteMessage).Reads(700, kTarget).Hangs(),
       700,
       u"(earlier)",
       {u"snippet"}},
      {"paste message not answered, never read: the bound",
       kPress.With(InsertionMethod::kPasteMessage).Hangs(),
       kRestoreBoundMs,
       u"(earlier)",
       {}},
      {"paste keys: on the target's request",
       kPress.Reads(40, kTarget),
       40,
       u"(earlier)",
       {u"snippet"}},
      {"paste keys into a slow target: no sooner than its read",
       kPress.Reads(1500, kTarget),
       1500,
       u"(earlier)",
       {u"snippet"}},
      {"a clipboard manager's request is no evidence",
       kPress.Reads(5, kMonitor).Reads(600, kTarget),
       600,
       u"(earlier)",
       {u"snippet"}},
      {"paste keys never read: the bound",
       kPress.With(InsertionMethod::kPasteKeys),
       kRestoreBoundMs,
       u"(earlier)",
       {}},
      {"a remote session gets the longer bound",
       kPress.Reads(kRestoreBoundMs + 900, kTarget).In(u"RAIL_WINDOW"),
       kRestoreBoundMs + 900,
       u"(earlier)",
       {u"snippet"}},
      {"a remote session never read",
       kPress.In(u"TscShellContainerClass"),
       kRemoteRestoreBoundMs,
       u"(earlier)",
       {}},
      {"Shift+Insert into a terminal: on its request",
       kPress.Reads(60, kTarget).In(u"ConsoleWindowClass"),
       60,
       u"(earlier)",
       {u"snippet"}},
      {"a copy made before the target read stays",
       kPress.Reads(300, kTarget).Copies(100),
       std::nullopt,
       u"(new copy)",
       {}},
      {"a copy made while the target hangs stays",
       kPress.With(InsertionMethod::kPasteMessage).Copies(2).Hangs(),
       std::nullopt,
       u"(new copy)",
       {}},
      {"a target protected from the program: the text waits for the user",
       kPress.With(InsertionMethod::kReplaceText).Level(0x3000),
       std::nullopt,
       u"snippet",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    PressOnce(desktop, c.press);
    EXPECT_EQ(desktop.restoredAtMs, c.restoredAtMs);
    EXPECT_EQ(EncodeUtf8(desktop.clipboard), EncodeUtf8(c.clipboardAfter));
    std::vector<std::string> pasted;
    for (const auto& t : desktop.pasted)
      pasted.push_back(EncodeUtf8(t));
    std::vector<std::string> expected;
    for (const auto& t : c.pasted)
      expected.push_back(EncodeUtf8(t));
    EXPECT_EQ(pasted, expected);
    // Only a paste is offered on request, and only a kept content is ever put back.
    EXPECT_EQ(desktop.clipboardRendering, ReadsClipboard(c.press.method)
                                              ? ClipboardRendering::kOnRequest
                                              : ClipboardRendering::kNow);
    EXPECT_FALSE(desktop.kept.has_value() && c.restoredAtMs.has_value());
  }
}

// The bound itself, for every method and outcome of the paste.
TEST(ClipboardRestore, WaitForTheTargetsReadByMethod) {
  struct Case {
    InsertionMethod method;
    SendOutcome paste;
    bool remote;
    std::uint32_t waitMs;
  };
  const Case cases[] = {
      {InsertionMethod::kTypeCharacters, SendOutcome::kHandled, false, 0},
      {InsertionMethod::kReplaceText, SendOutcome::kNoAnswer, true, 0},
      {InsertionMethod::kPasteMessage, SendOutcome::kHandled, false, 0},
      {InsertionMethod::kPasteMessage, SendOutcome::kRefused, false, 0},
      {InsertionMethod::kPasteMessage, SendOutcome::kNoAnswer, false, kRestoreBoundMs},
      {InsertionMethod::kPasteMessage, SendOutcome::kNoAnswer, true, kRemoteRestoreBoundMs},
      {InsertionMethod::kPasteKeys, SendOutcome::kHandled, false, kRestoreBoundMs},
      {InsertionMethod::kPasteKeys, SendOutcome::kHandled, true, kRemoteRestoreBoundMs},
      {InsertionMethod::kPasteKeys, SendOutcome::kRefused, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    SCOPED_TRACE(static_cast<int>(c.paste));
    EXPECT_EQ(RestoreWaitMs(c.method, c.paste, c.remote), c.waitMs);
  }
  EXPECT_GT(kRemoteRestoreBoundMs, kRestoreBoundMs);
}

// A press whose window lost the front before the text could go leaves the text on the clipboard
// for the user (as the notice says) and keeps the user's content. The next press, which finds its
// own snippet there, puts back the user's content, not that snippet.
TEST(ClipboardRestore, NeverGivesBackASnippetOfOurs) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  bool told = false;
  runner.SetNoticeHandler([&](PressNotice notice) {
    if (notice == PressNotice::kWindowChanged)
      told = true;
  });
  PressTarget elsewhere{0x401, kTarget, false, false};
  runner.Run(Request(u"first", InsertionMethod::kReplaceText, kRestore, elsewhere));
  EXPECT_TRUE(told);
  EXPECT_EQ(EncodeUtf8(desktop.clipboard), "first");
  EXPECT_FALSE(desktop.restoredAtMs.has_value());

  runner.Run(Request(u"second", InsertionMethod::kReplaceText, kRestore));
  EXPECT_EQ(EncodeUtf8(desktop.clipboard), "(earlier)");
  EXPECT_TRUE(desktop.restoredAtMs.has_value());

  // A snippet left by a press without restore: nothing was kept before it, so the next press
  // with restore leaves its own text rather than give that snippet back.
  FakeDesktop fresh;
  PressRunner plain(fresh.Ports(), fresh.layouts);
  plain.Run(Request(u"left", InsertionMethod::kReplaceText));
  plain.Run(Request(u"next", InsertionMethod::kReplaceText, kRestore));
  EXPECT_EQ(EncodeUtf8(fresh.clipboard), "next");
  EXPECT_FALSE(fresh.restoredAtMs.has_value());
}

// Without the key nothing is kept or put back; the clearing is planned for every press that put
// its text on the clipboard, also one that could not be delivered.
TEST(ClipboardRestore, OffKeepsNothingAndTheClearingIsPlannedForEveryPress) {
  struct Case {
    const char* what;
    PressOptions after;
    bool delivered;
    bool kept;
    std::uint32_t clearSeconds;
  };
  const Case cases[] = {
      {"nothing asked", {}, true, false, 0},
      {"clear only", {.clearSeconds = 7}, true, false, 7},
      {"clear, window changed", {.clearSeconds = 7}, false, false, 7},
      {"restore and clear", {.restoreClipboard = true, .clearSeconds = 3}, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    const PressTarget pin{c.delivered ? desktop.foreground : 0x401, kTarget, false, false};
    runner.Run(Request(u"snippet", InsertionMethod::kReplaceText, c.after, pin));
    const auto& log = desktop.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Keep"), c.kept ? 1 : 0);
    EXPECT_EQ(desktop.clearSeconds, c.clearSeconds);
    EXPECT_EQ(EncodeUtf8(desktop.clipboard), c.kept && c.delivered ? "(earlier)" : "snippet");
  }
}

}  // namespace
}  // namespace quilvex
