/*
 * Implements the COM interface IAccPropServices in memory, on a map from a window and a property
 * GUID to a text. SetHwndPropStr and ClearHwndProps change that map through Erase, and Text reads
 * it for Name and Description. The reference count is kept for callers but does not end the
 * object's life, so its creator must keep it alive until the last interface pointer to it is out
 * of use. The map has no lock: calls from several threads must be ordered by the caller.
 */
#pragma once
// An annotation service for tests: it keeps what it is given per window and property, and takes
// back what is cleared, so a test reads what each control was given and when it lost it. Only
// the window calls are used by the program; the others fail.
#include <windows.h>
#include <oleacc.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "win32/AccessibleIds.h"

namespace quilvex::test {

// The identifiers the tests use besides the program's, as values of their own (see
// win32/AccessibleIds.h).
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kPropHelp = {
    0xc831e11f, 0x44db, 0x4a99, {0x97, 0x68, 0xcb, 0x8f, 0x97, 0x8b, 0x72, 0x31}};
using win32::kClsidAccPropServices;
using win32::kIidAccPropServices;

inline bool SameGuid(const GUID& a, const GUID& b) {
  return ::IsEqualGUID(a, b) != FALSE;
}

class RecordingService final : public IAccPropServices {
 public:
  // The text a control's property holds, or "<none>".
  std::u16string Text(HWND hwnd, const GUID& prop) const {
    for (const auto& [key, text] : props_) {
      if (key.first == hwnd && SameGuid(key.second, prop))
        return text;
    }
    // A property set to an empty text gives an empty string instead, so a test can tell it from
    // one not set or already cleared.
    return u"<none>";
  }
  std::u16string Name(HWND hwnd) const { return Text(hwnd, win32::kPropAccName); }
  std::u16string Description(HWND hwnd) const { return Text(hwnd, win32::kPropAccDescription); }
  // Counts pairs of window and property, not windows: one control with a name and a description
  // counts as 2.
  std::size_t Count() const { return props_.size(); }

  HRESULT WINAPI QueryInterface(REFIID iid, void** out) override {
    // One pointer serves both identifiers, as IAccPropServices is the only base and itself derives
    // from IUnknown.
    if (SameGuid(iid, kIidUnknown) || SameGuid(iid, kIidAccPropServices)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return ++refs_; }
  // Reaching zero deletes nothing, so the object may also be a local variable or a member.
  ULONG WINAPI Release() override { return --refs_; }

  HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD object, DWORD child, MSAAPROPID prop,
                                LPCWSTR text) override {
    // OBJID_CLIENT is a negative LONG (-4), hence the cast before it is compared with a DWORD.
    if (object != static_cast<DWORD>(OBJID_CLIENT) || child != CHILDID_SELF)
      return E_INVALIDARG;
    // emplace keeps an entry that is already there, so the old one goes first: "A" and then "B"
    // leaves one entry, "B".
    Erase(hwnd, prop);
    // wchar_t has 16 bits on Windows, as char16_t has. The string copies the text, which must be
    // non-null and null-terminated.
    props_.emplace(std::pair{hwnd, prop}, reinterpret_cast<const char16_t*>(text));
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD object, DWORD child, const MSAAPROPID* props,
                                int count) override {
    if (object != static_cast<DWORD>(OBJID_CLIENT) || child != CHILDID_SELF)
      return E_INVALIDARG;
    // Clearing a property that is not held is no error, and a count of zero changes nothing.
    for (int i = 0; i < count; ++i)
      Erase(hwnd, props[i]);
    return S_OK;
  }

  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                               AnnoScope) override {
    return E_FAIL;
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_FAIL; }
  HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                   AnnoScope) override {
    return E_FAIL;
  }
  // The out parameters stay unwritten on failure, here and in the calls below.
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_FAIL; }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                    AnnoScope) override {
    return E_FAIL;
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_FAIL; }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override {
    return E_FAIL;
  }

 private:
  // GUID has no operator<. Its 16 bytes have no padding, so memcmp finds two equal exactly when
  // SameGuid does.
  struct Less {
    bool operator()(const std::pair<HWND, GUID>& a, const std::pair<HWND, GUID>& b) const {
      if (a.first != b.first)
        return a.first < b.first;
      return std::memcmp(&a.second, &b.second, sizeof(GUID)) < 0;
    }
  };
  void Erase(HWND hwnd, const GUID& prop) { props_.erase(std::pair{hwnd, prop}); }

  std::map<std::pair<HWND, GUID>, std::u16string, Less> props_;
  // Starts at 1 for the creator's own reference.
  ULONG refs_ = 1;
};

}  // namespace quilvex::test
