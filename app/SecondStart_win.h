#pragma once
// A second start of the program: the copy that runs already is asked to show itself.

namespace quilvex {

// Asks every running copy's main window to open its settings window, as its tray's Options does,
// and lets it come to the front. Nothing happens where no copy runs.
void AskRunningCopyToOpenSettings();

}  // namespace quilvex
