#pragma once
// Accessible names and descriptions for standard controls. A text box or a hotkey box has no
// caption of its own, so a screen reader announces only its kind ("edit", "hotkey"). The system's
// annotation service (oleacc's AccPropServices) keeps a name and a description per window, and
// the control's standard accessible object reports them in place of its own. The service is made
// the first time a control is named, that is when the settings window first opens; a system
// without it leaves the controls unnamed and everything else working.

#include <windows.h>

#include <string>

struct IAccPropServices;

namespace quilvex::win32 {

// Gives `control` the accessible name `name`; an empty one removes it (the control then says
// what it said by itself). What is set is cleared when the control is destroyed. False when the
// system keeps no annotations.
bool SetAccessibleName(HWND control, const std::u16string& name);

// The same for the accessible description: what a screen reader adds after the name and value.
bool SetAccessibleDescription(HWND control, const std::u16string& description);

// The annotation service the functions above use from now on, for tests that record the calls;
// null goes back to the system's service (made on first use). Kept until replaced.
void UseAnnotationService(IAccPropServices* service);

}  // namespace quilvex::win32
