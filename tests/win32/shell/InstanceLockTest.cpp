// The single-instance lock: a running copy is told apart from a name that cannot be had for
// another reason, each with its own message.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "app/InstanceLock_win.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

std::wstring LockName(const wchar_t* what) {
  return L"quilvex-lock-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + what;
}

std::u16string CannotCreate(DWORD error) {
  return u"Cannot create the single-instance lock. " + win32::SystemErrorReason(error) + u".";
}

TEST(InstanceLock, TheFirstCopyTakesItAndTheNextIsToldACopyRuns) {
  const std::wstring name = LockName(L"copy");
  win32::UniqueMutex first;
  EXPECT_EQ(TakeInstanceLock(first, name.c_str()), u"");
  EXPECT_TRUE(first);
  win32::UniqueMutex second;
  EXPECT_EQ(TakeInstanceLock(second, name.c_str()), kAnotherCopyRunning);
  EXPECT_FALSE(second);
  // Given up by the first copy, the name is free for the next.
  first.Reset();
  EXPECT_EQ(TakeInstanceLock(second, name.c_str()), u"");
  EXPECT_TRUE(second);
}

// Another program's object of that name, and a lock whose access list keeps this copy out (as a
// copy started as administrator can make it): the system's reason, not "a copy is running".
TEST(InstanceLock, ANameThatCannotBeHadGivesTheSystemsReason) {
  const std::wstring eventName = LockName(L"event");
  win32::UniqueMutex event(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  ASSERT_TRUE(event);
  win32::UniqueMutex lock;
  EXPECT_EQ(TakeInstanceLock(lock, eventName.c_str()), CannotCreate(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(lock);

  // An access list without any entry lets nobody open the mutex.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const std::wstring lockedName = LockName(L"locked");
  win32::UniqueMutex locked(::CreateMutexW(&attributes, FALSE, lockedName.c_str()));
  ::LocalFree(descriptor);
  ASSERT_TRUE(locked);
  EXPECT_EQ(TakeInstanceLock(lock, lockedName.c_str()), CannotCreate(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(lock);
}

}  // namespace
}  // namespace quilvex
