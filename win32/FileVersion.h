#pragma once
// The file version of an executable, from the fixed file information of its version resource.

#include <optional>
#include <string>

#include "base/VersionText.h"

namespace quilvex::win32 {

// The file version of fileName (the running executable when it is empty). Nothing when the file
// has no readable version information, or when the executable's own path does not fit the
// 261-character buffer (the cut path names no file).
std::optional<VersionGroups> ReadFileVersion(const std::u16string& fileName);

// The same as dotted text ("1.2.0.10"); empty when there is none.
std::u16string FileVersionText(const std::u16string& fileName);

// The running executable's version, dotted and trimmed by TrimVersion ("1.0.3.6", "2.0").
std::u16string GetAppVersion();

}  // namespace quilvex::win32
