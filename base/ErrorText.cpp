#include "base/ErrorText.h"

namespace quilvex {

std::u16string DefaultErrorText(std::u16string message) {
  // Compared by code, not by class: a message ending in ")" or "!" (both below ".") gets no
  // period either, while one ending in a letter, a digit or ":" does.
  if (!message.empty() && message.back() > u'.')
    message.push_back(u'.');
  return message;
}

}  // namespace quilvex
