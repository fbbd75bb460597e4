#pragma once
// The program's one error type. Failures are raised where they are found, carrying the text the
// user sees, and caught at the event-handler boundary, which shows them (see ui/).

#include <exception>
#include <string>

namespace quilvex {

class Error : public std::exception {
 public:
  explicit Error(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  // The message as UTF-8, for logs of tests and tools.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

}  // namespace quilvex
