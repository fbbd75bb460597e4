#pragma once
// The file version of an executable, from its version resource.

#include <string>

namespace quilvex {

// The file version of fileName (the running executable when it is empty) from the fixed file
// information of its version resource, filled into fmt's four "%d" (major, minor, release,
// build; see FormatIntegers). Empty when the file has no readable version information, or when
// the executable's own path does not fit the 261-character buffer (the cut path names no file).
std::u16string GetFileVersion(const std::u16string& fileName, const std::u16string& fmt);

// The running executable's version as "%d.%d.%d.%d", trimmed by TrimVersion.
std::u16string GetAppVersion();

}  // namespace quilvex
