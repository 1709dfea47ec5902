#pragma once
// What the development environment's own drawn windows share: their texts
// from the catalogue in the platform's set, the dialog font, making their
// child fields, closing a window from within one of its clicks, and the
// message a command's refusal shows.

#include <cstdint>
#include <string>

#include "fields/tqfld.h"
#include "platform/gdi.h"
#include "platform/screen.h"

class strxxx;
class tqwfld;

namespace idedialog {

// A text of the catalogue, and a program text, in the platform's set.
std::string text(int32_t resource);
std::string platform(const strxxx& s);
// The text spec of the IDE's drawn windows (DejaVu Sans, the dialog size).
GDItextSpecStruct textspec();
// A window's content rectangle.
qrect client(HWNDstruct* hwnd);
// The creation record of a child field of a window field, after its
// other children, and the field made from it with the dialog font (null,
// the field deleted, when it could not be set up).
FLDcreateStruct child(tqwfld* top, int32_t number, int32_t kind, const qrect& r, int16_t border = 0);
tqfld* place(tqfld* field, FLDcreateStruct& create);
// The OK and Cancel buttons' height, and the margin they keep from the
// window's edges and each other.
inline constexpr int32_t kButtonHeight = 24, kButtonMargin = 10;
// The OK and Cancel buttons (field numbers ok and cancel) along the
// bottom right of a window field's window, OK the default button (Return)
// and Cancel the cancel button (Escape).
void okcancel(tqwfld* top, int32_t ok, int32_t cancel);
// Closes a window field's window from within one of its clicks: hidden
// now, closed between events.
void closesoon(tqwfld* top);
// Shows a message (a message box with a display, else the program's
// message line).
void message(int32_t number, const strxxx& text);

}  // namespace idedialog
