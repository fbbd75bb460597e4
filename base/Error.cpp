/*
 * Keeps a UTF-8 copy made from message_, which must be declared before utf8_.
 */
#include "base/Error.h"

#include "base/Unicode.h"

namespace quilvex {

Error::Error(std::u16string message) : message_(std::move(message)), utf8_(EncodeUtf8(message_)) {}

}  // namespace quilvex
