// Dynamic annotation: the annotation service stores a property for a window, and the standard
// accessible object that the system makes for that window (AccessibleObjectFromWindow with
// OBJID_CLIENT) answers get_accName and get_accDescription from it. That keeps the controls'
// own behaviour for everything else, which an accessible object of our own would have to copy.
//
// The executable imports ole32 not at load time (only DLLs the system protects are), so COM is
// reached through SystemProc, the first time a control is named.
#include "win32/Accessible.h"

#include <oleacc.h>

#include <iterator>

#include "win32/AccessibleIds.h"
#include "win32/CommonControls.h"
#include "win32/SystemLibrary.h"
#include "win32/Text.h"

namespace quilvex::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x4143;  // "AC"

using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoUninitializeFn = void(WINAPI*)();
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);

// The service, made once on the thread that names the first control (the window's thread), with
// COM initialized there as a single-threaded apartment. What it takes is released at the end of
// the program, and COM uninitialized when this thread initialized it.
class AnnotationService {
 public:
  AnnotationService() = default;
  AnnotationService(const AnnotationService&) = delete;
  AnnotationService& operator=(const AnnotationService&) = delete;
  ~AnnotationService() {
    Release();
    if (comThread_ && comThread_ == ::GetCurrentThreadId()) {
      if (auto uninitialize = SystemProc<CoUninitializeFn>(L"ole32.dll", "CoUninitialize"))
        uninitialize();
    }
  }

  IAccPropServices* Get() {
    if (!service_ && !tried_) {
      tried_ = true;
      Make();
    }
    return service_;
  }

  void Use(IAccPropServices* service) {
    if (service)
      service->AddRef();
    Release();
    service_ = service;
    tried_ = false;  // null: the system's service is made again at the next use
  }

 private:
  void Make() {
    if (!comTried_) {
      comTried_ = true;
      auto initialize = SystemProc<CoInitializeExFn>(L"ole32.dll", "CoInitializeEx");
      // S_FALSE: COM was initialized on this thread already; that, too, is balanced at the end.
      // RPC_E_CHANGED_MODE: someone made this thread multi-threaded; the service works there.
      if (initialize && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED)))
        comThread_ = ::GetCurrentThreadId();
    }
    auto create = SystemProc<CoCreateInstanceFn>(L"ole32.dll", "CoCreateInstance");
    void* service = nullptr;
    if (create && SUCCEEDED(create(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   kIidAccPropServices, &service)))
      service_ = static_cast<IAccPropServices*>(service);
  }

  void Release() {
    if (service_)
      service_->Release();
    service_ = nullptr;
  }

  IAccPropServices* service_ = nullptr;
  bool tried_ = false;
  bool comTried_ = false;
  DWORD comThread_ = 0;
};

AnnotationService& Service() {
  static AnnotationService service;
  return service;
}

// The annotations of a control live in the service until cleared: they go with the control, so
// that no text is left for a later window that gets the same handle.
LRESULT CALLBACK ClearOnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
  if (message == WM_NCDESTROY) {
    if (IAccPropServices* service = Service().Get()) {
      const MSAAPROPID props[] = {kPropAccName, kPropAccDescription};
      service->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, props,
                              static_cast<int>(std::size(props)));
    }
    RemoveSubclass(hwnd, &ClearOnDestroy, kSubclassId);
  }
  return DefSubclass(hwnd, message, wParam, lParam);
}

bool SetText(HWND control, const MSAAPROPID& prop, const std::u16string& text) {
  IAccPropServices* service = control ? Service().Get() : nullptr;
  if (!service)
    return false;
  if (text.empty()) {
    return SUCCEEDED(
        service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &prop, 1));
  }
  if (FAILED(service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, prop,
                                     W(text))))
    return false;
  // Set again for a control that has it already, the subclass only takes the same data.
  SetSubclass(control, &ClearOnDestroy, kSubclassId, 0);
  return true;
}

}  // namespace

bool SetAccessibleName(HWND control, const std::u16string& name) {
  return SetText(control, kPropAccName, name);
}

bool SetAccessibleDescription(HWND control, const std::u16string& description) {
  return SetText(control, kPropAccDescription, description);
}

void UseAnnotationService(IAccPropServices* service) {
  Service().Use(service);
}

}  // namespace quilvex::win32
