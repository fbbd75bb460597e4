#include "base/AutoRun.h"

namespace quilvex {

AutoRunAction AutoRunDecision(bool checked, bool wasOn) {
  if (checked == wasOn) {
    return AutoRunAction::kNothing;
  }
  return checked ? AutoRunAction::kWrite : AutoRunAction::kDelete;
}

std::u16string AutoRunCommandLine(std::u16string_view exePath) {
  std::u16string data;
  data.reserve(exePath.size() + 5);
  data += u'"';
  data += exePath;
  data += u"\" /t";
  return data;
}

bool RunValueStartsExe(std::u16string_view commandLine, std::u16string_view exePath,
                       SamePathFn samePath) {
  if (exePath.empty()) {
    return false;
  }
  // The shell skips spaces and tabs before the program's name.
  const size_t start = commandLine.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos) {
    return false;
  }
  commandLine.remove_prefix(start);
  if (commandLine.front() == u'"') {
    commandLine.remove_prefix(1);
    return samePath(commandLine.substr(0, commandLine.find(u'"')), exePath);
  }
  // Unquoted: the name ends at a blank. A path with blanks in it is read by the system as the
  // shortest part that names a file, so the full path followed by a blank (or nothing) still
  // starts this executable where no shorter file stands in its way.
  if (commandLine.size() < exePath.size() ||
      !samePath(commandLine.substr(0, exePath.size()), exePath)) {
    return false;
  }
  return commandLine.size() == exePath.size() || commandLine[exePath.size()] == u' ' ||
         commandLine[exePath.size()] == u'\t';
}

}  // namespace quilvex
