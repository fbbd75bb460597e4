// A second process for the settings file tests:
//   settings_helper hold <file> <event>   opens the file without sharing, signals the event and
//                                          keeps it open until it is ended;
//   settings_helper save <file> <event> <first generation>
//                                          saves the settings into the file again and again, one
//                                          generation after the other, and signals the event
//                                          after the first save; it runs until it is ended.
#include <windows.h>

#include <string>

#include "base/Error.h"
#include "settings/SettingsFile.h"
#include "tests/win32/settings/GenerationHost.h"
#include "win32/Win32FileSystem.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 4)
    return 2;
  const std::wstring mode = argv[1];
  const std::u16string path = reinterpret_cast<const char16_t*>(argv[2]);
  const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  if (!ready)
    return 3;

  if (mode == L"hold") {
    const HANDLE file = ::CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return 4;
    ::SetEvent(ready);
    ::Sleep(INFINITE);
    return 0;
  }
  if (mode == L"save") {
    quilvex::win32::Win32FileSystem fs;
    quilvex::SettingsFile settings(fs, path, quilvex::win32::SystemUpperCase);
    quilvex::test::GenerationHost host;
    const int first = argc > 4 ? _wtoi(argv[4]) : 1;
    for (int generation = first;; ++generation) {
      host.SetGeneration(generation);
      try {
        settings.Save(host.Value());
      } catch (const quilvex::Error&) {
        return 5;
      }
      if (generation == first)
        ::SetEvent(ready);
    }
  }
  return 2;
}
