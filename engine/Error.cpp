/*
 * Keeps an error's message as UTF-16 and UTF-8.
 */
#include "engine/Error.h"

#include "engine/Unicode.h"

namespace quilvex {

// Encodes message_, so it must be declared before utf8_.
Error::Error(std::u16string message) : message_(std::move(message)), utf8_(EncodeUtf8(message_)) {}

}  // namespace quilvex
