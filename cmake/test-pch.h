// The headers every test program of a build reads first, parsed once per build into a
// precompiled header (see QuilvexTesting.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>
#else
#include <gmock/gmock.h>
#endif
