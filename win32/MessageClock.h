#pragma once
// The clock of a press, for real: the tick count, a pause that keeps answering the messages sent
// to this thread (the keyboard hook's calls among them), and one pass over this thread's queue.

#include <cstdint>

#include "engine/Ports.h"

namespace quilvex::win32 {

class MessageClock final : public IClock {
 public:
  std::uint64_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;
  void ProcessMessages() override;
};

}  // namespace quilvex::win32
