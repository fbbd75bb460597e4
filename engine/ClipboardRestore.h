#pragma once
// When the clipboard's earlier content goes back after a press: right after sending for the
// methods that never read the clipboard, and for the ones that make the target read it, only once
// the target has read the snippet (its process asked for the text) or, without that evidence,
// after a bound that a slow target still makes. Never over a copy made after the press.

#include <cstdint>
#include <string_view>

#include "engine/Ports.h"
#include "engine/Slots.h"

namespace quilvex {

// The longest wait for the target to read the snippet before the earlier content goes back
// anyway. Programs that paste late (Office, Electron programs, browsers) read within some hundred
// milliseconds of the paste keys even on a loaded machine; two seconds is far beyond that. A
// remote-session window passes the paste to another computer, which asks for the text over the
// network: it gets longer.
inline constexpr std::uint32_t kRestoreBoundMs = 2000;
inline constexpr std::uint32_t kRemoteRestoreBoundMs = 8000;
// How often the wait looks for the evidence (the request itself is handled as it comes).
inline constexpr std::uint32_t kRestorePollMs = 5;

// Whether windows of this class show another computer's desktop or programs (Remote Desktop, its
// RemoteApp windows, Citrix), whose paste reaches the clipboard only over the network.
bool IsRemoteSessionWindowClass(std::u16string_view className);

// How long the earlier content may wait for the target's read after a delivery by `method`: 0 puts
// it back at once. `paste` is what became of the paste: the message (method 2), or the paste keys
// (method 3: kHandled when they all went in, kRefused when the system did not take them);
// `remote` is a remote-session window in front.
std::uint32_t RestoreWaitMs(InsertionMethod method, SendOutcome paste, bool remote);

}  // namespace quilvex
