#include "app/Application_win.h"

#include <string_view>

#include "app/Startup_win.h"
#include "base/Error.h"
#include "win32/MessageBox.h"

namespace quilvex {

namespace {

// The DKLANG_CONSTS resource: the built-in named constants.
std::string_view ConstantsResource() {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC res = ::FindResourceW(module, L"DKLANG_CONSTS", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!res)
    throw Error(u"The built-in texts (DKLANG_CONSTS) are missing from the executable");
  HGLOBAL data = ::LoadResource(module, res);
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes)
    throw Error(u"The built-in texts (DKLANG_CONSTS) cannot be loaded");
  return {static_cast<const char*>(bytes), ::SizeofResource(module, res)};
}

// The language manager is set up before the window exists: its constants come from the
// executable's resource.
LanguageManager& WithConstants(LanguageManager& lang) {
  lang.LoadConstants(ConstantsResource());
  return lang;
}

}  // namespace

// The system's layouts and desktop are not asked before a press or the window needs them, so the
// delegating constructors may hand them over before they are made.
Application::Application() : Application(systemLayouts_, desktop_.Ports()) {}
Application::Application(IKeyboardLayouts& layouts) : Application(layouts, desktop_.Ports()) {}
Application::Application(const DesktopPorts& desktop) : Application(systemLayouts_, desktop) {}

Application::Application(IKeyboardLayouts& layouts, const DesktopPorts& desktop)
    : store_(fs_, &win32::SystemUpperCase),
      hotKeys_(hotKeyHost_),
      presses_(desktop, layouts),
      form_(FormParts{fs_, WithConstants(lang_), store_, hotKeys_, presses_, layouts}) {}

void Application::Start() {
  form_.CreateForm();
  // The main window receives the hotkeys.
  hotKeyHost_.SetOwner(form_.Handle());
  // An error of the start-up sequence is shown, and the program lives on.
  win32::Guarded([this] { RunStartup(form_, lang_, store_, fs_); });
}

}  // namespace quilvex
