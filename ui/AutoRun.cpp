/*
 * Turns a changed mark into a write or delete, and builds the quoted command line.
 */
#include "ui/AutoRun.h"

namespace quilvex {

AutoRunAction AutoRunDecision(bool checked, bool wasOn) {
  if (checked == wasOn) {
    return AutoRunAction::kNothing;
  }
  return checked ? AutoRunAction::kWrite : AutoRunAction::kDelete;
}

std::u16string AutoRunCommandLine(std::u16string_view exePath) {
  std::u16string data;
  // Five more characters: the opening quote, then the closing quote, space, slash and t.
  data.reserve(exePath.size() + 5);
  data += u'"';
  data += exePath;
  data += u"\" /t";
  return data;
}

}  // namespace quilvex
