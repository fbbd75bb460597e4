/*
 * Runs the tray icon, its menu and its balloons, and turns what the user does there into calls of
 * the handlers in events_. Create comes first, then AddLanguages, which needs the menu. The owner
 * window passes its messages to HandleMessage; menu choices, whether returned by the popup or sent
 * as WM_COMMAND, end in Command. The flag firstStartBalloon_ links the showing of a balloon to a
 * later click on it.
 */
#include "ui/TrayController_win.h"

#include "base/Error.h"
#include "i18n/Properties.h"
#include "res/IconIds.h"
#include "ui/ControlIds.h"
#include "win32/Text.h"

namespace quilvex {

namespace ids = control_ids;

void TrayController::Create(HWND owner, UINT dpi, const std::u16string& tip,
                            const std::u16string& balloonTitle, const std::u16string& balloonText) {
  owner_ = owner;
  menu_ = std::make_unique<TrayMenu>(dpi);
  icon_ = std::make_unique<TrayIcon>(owner, ids::kTrayCallbackMessage, IDI_APP, tip);
  balloonTitle_ = balloonTitle;
  balloonText_ = balloonText;
  icon_->SetBalloon(balloonTitle_, balloonText_);
  taskbarCreated_ = TrayIcon::TaskbarCreatedMessage();
  icon_->Add();
}

// Commands are numbered by position in languages_: the third language gets kFirstLanguageCommand +
// 2, and Command finds it again as languages_[2]. The id is stored after the item is appended, so
// a failed append leaves no id without an item.
void TrayController::AddLanguages(const LanguageManager& lang) {
  HMENU menu = menu_->LanguageMenu();
  for (int i = 0; i < lang.LanguageCount(); ++i) {
    const UINT command = ids::kFirstLanguageCommand + static_cast<UINT>(languages_.size());
    if (!::AppendMenuW(menu, MF_STRING, command, win32::W(lang.LanguageName(i))))
      throw Error(win32::SystemErrorText(::GetLastError()));
    languages_.push_back(lang.LanguageId(i));
  }
}

// An lcid that is not in the list leaves every language unchecked.
void TrayController::ShowLanguage(std::int32_t lcid) {
  HMENU menu = menu_->LanguageMenu();
  for (std::size_t i = 0; i < languages_.size(); ++i)
    ::CheckMenuItem(menu, ids::kFirstLanguageCommand + static_cast<UINT>(i),
                    MF_BYCOMMAND | (languages_[i] == lcid ? MF_CHECKED : MF_UNCHECKED));
}

void TrayController::ShowAutoRun(bool on) {
  menu_->ShowAutoRun(on);
}

// True means the property belongs to the tray, even if there is no icon yet to show the text.
bool TrayController::SetText(int property, const std::u16string& text) {
  if (menu_ && menu_->SetCaptionOf(property, text))
    return true;
  switch (property) {
    case kPropTrayHint:
      if (icon_)
        icon_->SetTip(text);
      return true;
    case kPropBalloonTitle:
    case kPropBalloonHint:
      // The balloon's title and text are set together; the other keeps its text.
      (property == kPropBalloonTitle ? balloonTitle_ : balloonText_) = text;
      if (icon_)
        icon_->SetBalloon(balloonTitle_, balloonText_);
      return true;
    default:
      return false;
  }
}

void TrayController::ShowFirstStartBalloon() {
  if (icon_)
    firstStartBalloon_ = icon_->ShowBalloonHint();
}

// Once a warning has taken the place of the first-start balloon, a click must no longer open the
// settings. If the warning could not be shown, the flag stays as it was.
void TrayController::ShowWarningBalloon(const std::u16string& title, const std::u16string& text) {
  if (icon_ && icon_->ShowBalloon(title, text, TrayIcon::BalloonIcon::kWarning))
    firstStartBalloon_ = false;
}

void TrayController::UpdateDpi() {
  if (icon_)
    icon_->UpdateDpi();
}

bool TrayController::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ids::kTrayCallbackMessage) {
    if (!icon_)
      return true;
    switch (icon_->DecodeCallback(lParam)) {
      case TrayIcon::Event::kDoubleClick:
        events_.openSettings();
        break;
      case TrayIcon::Event::kMenu:
        Command(menu_->ShowAtCursor(owner_));
        break;
      case TrayIcon::Event::kBalloonClick:
        // Windows 11 puts a new icon behind the arrow, where a new user does not find it: the
        // notification of the first start is the way in.
        if (firstStartBalloon_) {
          // Cleared before the handler runs, so one balloon opens the settings once.
          firstStartBalloon_ = false;
          events_.openSettings();
        }
        break;
      default:
        break;
    }
    return true;
  }
  // The number is 0 until Create has run, and without the first test it would then match WM_NULL.
  if (taskbarCreated_ && message == taskbarCreated_) {
    if (icon_)
      icon_->HandleTaskbarCreated(message);
    return true;
  }
  // A zero lParam marks a menu or accelerator command; a control's notification carries its window
  // handle and is left to the caller. Unknown commands count as handled too.
  if (message == WM_COMMAND && lParam == 0) {
    Command(LOWORD(wParam));
    return true;
  }
  return false;
}

void TrayController::Command(UINT command) {
  // The upper bound is exclusive: with three languages the offsets 0 to 2 pass, and with none the
  // range is empty.
  if (command >= ids::kFirstLanguageCommand &&
      command < ids::kFirstLanguageCommand + languages_.size()) {
    events_.chooseLanguage(languages_[command - ids::kFirstLanguageCommand]);
    return;
  }
  switch (command) {
    case TrayMenu::kCmdOptions:
      events_.openSettings();
      break;
    case TrayMenu::kCmdAutoRun:
      events_.switchAutoRun();
      break;
    case TrayMenu::kCmdAbout:
      events_.showAbout();
      break;
    case TrayMenu::kCmdWebsite:
      events_.openWebsite();
      break;
    case TrayMenu::kCmdDonate:
      events_.openDonatePage();
      break;
    case TrayMenu::kCmdExit:
      events_.exit();
      break;
    default:
      break;
  }
}

}  // namespace quilvex
