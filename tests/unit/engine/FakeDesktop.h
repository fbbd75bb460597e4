#pragma once
// A recording desktop: every call the insertion makes becomes one line of a log, so a test
// states the exact sequence it expects.

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Desktop.h"
#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex::test {

class FakeDesktop : public IDesktop {
 public:
  std::vector<std::string> log;
  std::u16string clipboard = u"(earlier)";
  WindowHandle focus = 0x500;
  // Messages to these windows time out; the count limits how many are answered first.
  std::set<WindowHandle> unresponsive;
  int answeredBeforeHang = 0;
  // Thrown by SetClipboardText when set.
  std::u16string clipboardError;
  // Run inside ProcessMessages (a message waiting in the queue, such as a further hotkey).
  std::function<void()> onProcessMessages;
  // Keys physically held, and the time at which they are let go.
  std::set<std::uint8_t> held;
  std::uint64_t releaseAtMs = 0;
  std::uint64_t now = 0;
  bool logKeyState = false;

  void SetClipboardText(const std::u16string& text) override {
    if (!clipboardError.empty()) {
      log.push_back("Clipboard failed");
      throw Error(clipboardError);
    }
    clipboard = text;
    log.push_back("Clipboard " + EncodeUtf8(text));
  }
  WindowHandle FocusWindow() override {
    log.push_back("Focus");
    return focus;
  }
  bool SendChar(WindowHandle target, char16_t unit) override {
    return Sent(target, "Char " + Hex(unit));
  }
  bool SendSetText(WindowHandle target, const std::u16string& text) override {
    return Sent(target, "SetText " + EncodeUtf8(text));
  }
  bool SendPaste(WindowHandle target) override { return Sent(target, "Paste"); }
  void ProcessMessages() override {
    log.push_back("Process");
    if (onProcessMessages)
      onProcessMessages();
  }
  std::uint32_t MapVirtualKey(std::uint16_t vk) override {
    log.push_back("Map " + Hex(vk));
    return 0x100u + vk;  // a high byte that must not reach the key event
  }
  void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    log.push_back("Key " + Hex(vk) + " " + Hex(scan) + " " + std::to_string(flags));
  }
  bool IsKeyDown(std::uint8_t vk) override {
    if (logKeyState)
      log.push_back("IsKeyDown " + Hex(vk));
    return held.count(vk) != 0 && now < releaseAtMs;
  }
  std::uint64_t NowMs() override { return now; }
  void SleepMs(std::uint32_t ms) override {
    log.push_back("Sleep " + std::to_string(ms));
    now += ms;
  }

  // The log without the Sleep lines of a wait (the key-state polls, logged only while
  // logKeyState is on, stay).
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& l : log) {
      if (l.rfind("Sleep", 0) != 0)
        out.push_back(l);
    }
    return out;
  }

  static std::string Hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
  }

 private:
  bool Sent(WindowHandle target, std::string line) {
    const std::string to = " -> " + Hex(static_cast<unsigned>(target));
    if (unresponsive.count(target)) {
      if (answeredBeforeHang > 0) {
        --answeredBeforeHang;
      } else {
        log.push_back(line + to + " (timed out)");
        return false;
      }
    }
    log.push_back(line + to);
    return true;
  }
};

}  // namespace quilvex::test
