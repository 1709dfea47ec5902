// The static text, the placeholder and the icon fields.

#include "fields/tqfsmall.h"

#include <string>

#include "core/text/strxxx.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {
// The resource font slot, the window text colour and the face colour.
constexpr int kResourceFont = 10;
constexpr uint32_t kWindowText = 0x80000008, kFace = 0x80000033;

// Out of tabbing and never the current field.
void nofocus(tqfld& f) { f.state(1) |= tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent; }
}  // namespace

void tqfStatic::setDefaults() {
  tqfld::setDefaults();
  state(1) |= kState1ParentBackground;
  takedefaulttext(kResourceFont, 0, kWindowText);
}

void tqfStatic::setFlags() {
  // The base flags come first, so the focus bits that nofocus adds have the last word.
  tqfld::setFlags();
  nofocus(*this);
}

bool tqfStatic::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // An empty field, or a call without a dc, goes to the base class, so the code below can rely on
  // ps->dc.
  if (ps == nullptr || ps->dc == nullptr || dataLen() == 0) return tqfld::paint(hwnd, ps);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  str255 text;
  getData(text);
  // The text is converted before it is drawn; its length is read afterwards, in the draw call,
  // because conversion may change it.
  if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
  GDItextSpecStruct spec = textspec();
  // x is the anchor for the justification passed to GDIdrawText, not simply the left end: in a
  // client area from 0 to 99, right-justified text is anchored at 99 and centred text at 0 + 100 /
  // 2 = 50.
  int32_t x = client.left;
  if (spec.justification == kJstRight) x = client.right;
  else if (spec.justification == kJstCentre) x = client.left + (client.right - client.left + 1) / 2;
  GDIstartText(ps->dc, &spec);
  GDIsetTextColor(ps->dc, GDIresolveColor(spec.colour));
  GDIdrawText(ps->dc, x, client.top, text.chars(), static_cast<int16_t>(text.len()), spec.justification);
  GDIendText(ps->dc, &spec);
  return true;
}

void tqfStub::setFlags() {
  tqfld::setFlags();
  nofocus(*this);
}

void tqfDrawIcon::setDefaults() {
  tqfStub::setDefaults();
  setBackgroundFill(0, kFace, kFace);
}

bool tqfDrawIcon::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  GDIdrawManagedIcon(ps->dc, mIconId, client, 0, false, kJstCentre, kJstCentre, mLibrary);
  return true;
}
