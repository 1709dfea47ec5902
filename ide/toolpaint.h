#pragma once
// What the drawn tool windows of the development environment share: the
// background of a window's content, and a push button whose label is
// greyed while it cannot act.

#include <string>

#include "platform/gdi.h"
#include "platform/screen.h"

struct HWNDstruct;

namespace toolpaint {

// Fills the window's content with the dialog background; its rectangle.
qrect background(HWNDstruct* hwnd, HDCstruct* dc);
// A push button with its label centred, greyed when not enabled; a
// toggle's button drawn pressed while it is down.
void button(HDCstruct* dc, const qrect& r, const std::string& label, bool enabled, bool isdefault = false,
            bool pressed = false);

}  // namespace toolpaint
