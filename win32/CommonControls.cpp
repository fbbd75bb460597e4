/*
 * Wraps comctl32 behind one shared table of function pointers. Each wrapper gets the table from
 * Comctl32(), whose first call fills it, and calls through its entry only when that is not null.
 * The table never changes afterwards, so a lookup that failed is not tried again. A missing
 * function turns into the wrapper's own result: false, null, -1, nothing done, or, in DefSubclass,
 * the default window procedure.
 */
#include "win32/CommonControls.h"

#include "win32/SystemLibrary.h"

namespace quilvex::win32 {

namespace {

// Entries start null and are tested one by one, since a loaded library can still lack a single
// function.
struct Functions {
  BOOL(WINAPI* initCommonControlsEx)(const INITCOMMONCONTROLSEX*) = nullptr;
  BOOL(WINAPI* setWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR) = nullptr;
  BOOL(WINAPI* removeWindowSubclass)(HWND, SUBCLASSPROC, UINT_PTR) = nullptr;
  LRESULT(WINAPI* defSubclassProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
  HIMAGELIST(WINAPI* imageListCreate)(int, int, UINT, int, int) = nullptr;
  BOOL(WINAPI* imageListDestroy)(HIMAGELIST) = nullptr;
  int(WINAPI* imageListReplaceIcon)(HIMAGELIST, int, HICON) = nullptr;
  HRESULT(WINAPI* loadIconWithScaleDown)(HINSTANCE, PCWSTR, int, int, HICON*) = nullptr;
};

// F is deduced from the field passed in, so the field's declaration alone fixes the signature; the
// compiler cannot check it against the export.
template <typename F>
void Find(HMODULE module, const char* name, F& fn) {
  fn = ModuleProc<F>(module, name);
}

// The functions, looked up once on first use. The library comes from the system folder; the
// manifest's dependency redirects the name to the side-by-side version 6.
const Functions& Comctl32() {
  static const Functions functions = [] {
    Functions f;
    if (HMODULE module = SystemLibrary(L"comctl32.dll")) {
      Find(module, "InitCommonControlsEx", f.initCommonControlsEx);
      Find(module, "SetWindowSubclass", f.setWindowSubclass);
      Find(module, "RemoveWindowSubclass", f.removeWindowSubclass);
      Find(module, "DefSubclassProc", f.defSubclassProc);
      Find(module, "ImageList_Create", f.imageListCreate);
      Find(module, "ImageList_Destroy", f.imageListDestroy);
      Find(module, "ImageList_ReplaceIcon", f.imageListReplaceIcon);
      Find(module, "LoadIconWithScaleDown", f.loadIconWithScaleDown);
    }
    return f;
  }();
  return functions;
}

}  // namespace

bool LoadCommonControls(DWORD classes) {
  const Functions& f = Comctl32();
  if (!f.initCommonControlsEx)
    return false;
  // The structure's first field must hold its own size, or the call fails.
  const INITCOMMONCONTROLSEX icc{sizeof icc, classes};
  return f.initCommonControlsEx(&icc) != FALSE;
}

bool SetSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  const Functions& f = Comctl32();
  // The pair of proc and id identifies the subclass; RemoveSubclass needs the same pair.
  return f.setWindowSubclass && f.setWindowSubclass(window, proc, id, data) != FALSE;
}

void RemoveSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  const Functions& f = Comctl32();
  if (f.removeWindowSubclass)
    f.removeWindowSubclass(window, proc, id);
}

LRESULT DefSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Functions& f = Comctl32();
  return f.defSubclassProc ? f.defSubclassProc(window, message, wParam, lParam)
                           : ::DefWindowProcW(window, message, wParam, lParam);
}

HIMAGELIST CreateImageList(int width, int height, UINT flags, int initial, int grow) {
  const Functions& f = Comctl32();
  return f.imageListCreate ? f.imageListCreate(width, height, flags, initial, grow) : nullptr;
}

void DestroyImageList(HIMAGELIST list) {
  const Functions& f = Comctl32();
  if (list && f.imageListDestroy)
    f.imageListDestroy(list);
}

int AddIconToImageList(HIMAGELIST list, HICON icon) {
  const Functions& f = Comctl32();
  // Index -1 appends the icon instead of replacing one; the result is its new index, or -1 on
  // failure.
  return f.imageListReplaceIcon ? f.imageListReplaceIcon(list, -1, icon) : -1;
}

HICON LoadSystemIconScaledDown(const wchar_t* id, int size) {
  const Functions& f = Comctl32();
  HICON icon = nullptr;
  // The null instance makes id name one of the system's icons, not a resource of the program.
  if (!f.loadIconWithScaleDown || FAILED(f.loadIconWithScaleDown(nullptr, id, size, size, &icon)))
    return nullptr;
  return icon;
}

}  // namespace quilvex::win32
