// Qt's own X11 connection and the atoms on it, for every part of the program that speaks X11.
#pragma once

#include <cstdint>
#include <string_view>
#include <xcb/xcb.h>

namespace tavilo {

// Qt's xcb connection; null when the program does not run on X11.
xcb_connection_t* x11Connection();

// The atom of this name on Qt's connection: every client that interns the same name gets the same
// atom. 0 (no atom) when there is no X11, the name is empty or the server gives none.
std::uint32_t x11Atom(std::string_view name);

// Sends what Qt has queued for the X server now. Qt flushes its connection after it has handled X
// events, not after a timer: a window property set from a timer (the icon) would wait for the next
// X event to reach the window manager.
void flushX11();

}  // namespace tavilo
