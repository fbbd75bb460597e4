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

// The window raises the presses and asks the press path whether an action must wait; the press
// path tells its notices by the window's tray icon. The controller, made after the window, is
// handed to it before it exists: the window calls it only once it has been created.
Application::Application(IKeyboardLayouts& layouts, const DesktopPorts& desktop)
    : store_(fs_, &win32::SystemUpperCase),
      hotKeys_(hotKeyHost_),
      pressRunner_(desktop, layouts),
      presses_(PressPath::Parts{
          .hotKeys = hotKeys_,
          .runner = pressRunner_,
          .store = store_,
          .lang = WithConstants(lang_),
          .showWarning =
              [this](const std::u16string& title, const std::u16string& text) {
                window_.ShowWarningBalloon(title, text);
              },
      }),
      window_(MainWindow::Parts{fs_, lang_, store_, hotKeys_, layouts, controller_},
              MainWindow::Events{
                  .hotKeyPressed =
                      [this](std::uint64_t id, std::uint32_t waitedMs) {
                        presses_.HotKeyPressed(id, waitedMs);
                      },
                  .waitForPress =
                      [this](std::function<void()> action) {
                        return presses_.WaitForPress(std::move(action));
                      },
                  .pressRunning = [this] { return presses_.Running(); },
              }),
      controller_(store_, window_, window_.Screen(), window_.NotificationArea()),
      settingsWatch_(controller_) {}

Application::~Application() {
  window_.Destroy();
}

void Application::Start() {
  window_.CreateForm();
  // The main window receives the hotkeys.
  hotKeyHost_.SetOwner(window_.Handle());
  // An error of the start-up sequence is shown, and the program lives on.
  win32::Guarded([this] {
    RunStartup(StartupParts{window_, controller_, settingsWatch_, lang_, store_, fs_});
  });
}

}  // namespace quilvex
