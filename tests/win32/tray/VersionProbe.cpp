// Prints the version text of the exe it runs from, in brackets so an empty one shows too.
#include <windows.h>

#include <cstdio>

#include "base/Unicode.h"
#include "win32/FileVersion.h"

int wmain() {
  const std::string text = quilvex::EncodeUtf8(quilvex::win32::GetAppVersion());
  std::printf("[%s]\n", text.c_str());
  return 0;
}
