#pragma once
// The program's presence in the notification area: the tray icon with its tip and balloons, the
// tray menu with its Language submenu, and what the user does with them. The controller decodes
// the icon's callback and the menu's commands and raises one typed event per action; it shows the
// state it is given (the autorun wish, the current language) and keeps none of its own. It is the
// place in the notification area the controller shows (TrayScreen).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "i18n/LanguageManager.h"
#include "ui/SettingsController.h"
#include "ui/TrayIcon_win.h"
#include "ui/TrayMenu_win.h"

namespace quilvex {

class TrayController final : public TrayScreen {
 public:
  struct Events {
    std::function<void()> openSettings;   // Options, a double-click on the icon, or a click on
                                          // the first start's balloon
    std::function<void()> switchAutoRun;  // "Starting with Windows" chosen: the wish turns over
    std::function<void(std::int32_t lcid)> chooseLanguage;
    std::function<void()> showAbout;
    std::function<void()> openWebsite;
    std::function<void()> openDonatePage;
    std::function<void()> exit;  // also what the installer asks for (base/ExternalNames.h)
  };

  explicit TrayController(Events events) : events_(std::move(events)) {}
  TrayController(const TrayController&) = delete;
  TrayController& operator=(const TrayController&) = delete;

  // The icon in the notification area for the window `owner`, with the tip and the balloon's
  // texts, and the menu at the density `dpi`.
  void Create(HWND owner, UINT dpi, const std::u16string& tip, const std::u16string& balloonTitle,
              const std::u16string& balloonText);
  // The icon goes from the notification area now.
  void Remove() { icon_.reset(); }

  // One Language item per language of `lang`, in its order. Throws Error when an item cannot be
  // added; the items added stay.
  void AddLanguages(const LanguageManager& lang);
  // The check marks: the current language's item, and "Starting with Windows" for the wish.
  void ShowLanguage(std::int32_t lcid);
  void ShowAutoRun(bool on) override;

  // A translatable property of the icon or the menu (i18n/Properties.h); false when it is
  // neither's.
  bool SetText(int property, const std::u16string& text);

  // The balloon of the first start (the program lives here), and the one for a text that the
  // program in front kept out.
  void ShowFirstStartBalloon() override;
  void ShowWarningBalloon(const std::u16string& title, const std::u16string& text);

  void UpdateDpi();

  // The owner's messages that belong to the tray: the icon's callback, the taskbar's restart and
  // the menu's commands (a WM_COMMAND without a control). True when the message was one of them.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Command(UINT command);

  Events events_;
  HWND owner_ = nullptr;
  std::unique_ptr<TrayMenu> menu_;
  std::unique_ptr<TrayIcon> icon_;
  std::u16string balloonTitle_;
  std::u16string balloonText_;
  // The balloon shown last is the first start's: a click on it opens the settings window (a click
  // on a warning balloon only dismisses it).
  bool firstStartBalloon_ = false;
  std::vector<std::int32_t> languages_;  // the LCID of each Language item
  UINT taskbarCreated_ = 0;
};

}  // namespace quilvex
