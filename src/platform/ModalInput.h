// The main window while a box or dialog of the program is open: modal, so what it receives
// then is not kept for later.
#pragma once

namespace platform {

// Called when a box or dialog returns: drops the main window's presses, clicks, wheel turns
// and close requests that arrived while it was open, and keeps releases (a key held before
// the box must still be let go) and window changes (size, minimising, focus). Nothing
// happens while there is no window.
void dropInputGivenWhileModal();

}  // namespace platform
