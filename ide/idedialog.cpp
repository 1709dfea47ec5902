// The shared parts of the development environment's drawn windows.

#include "ide/idedialog.h"

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "menus/messwind.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace idedialog {

namespace {
// Supplies the drawn windows with catalogue texts, the dialog font and their child fields. A
// caller fills a creation record with child(), constructs a field from it and hands both to
// place(), which sets the font and runs the setup; okcancel() takes this same path for its two
// buttons. Texts leave here as std::string, already in the platform's character set.
constexpr const char* kFamily = "DejaVu Sans";
}  // namespace

std::string text(int32_t resource) {
  str255 t;
  rstr(resource, t, kCsetPlatform);
  return std::string(t.view());
}

std::string platform(const strxxx& s) {
  // The conversion works on a copy, so the caller's string keeps its own character set.
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

GDItextSpecStruct textspec() {
  return GDItextSpecStruct{qfnt{dlgdraw::kFontSize, xFONTgetFontNumber(kFamily), 0, 0, 0}, 0, 0, dlgdraw::kText};
}

qrect client(HWNDstruct* hwnd) {
  qrect r;
  WNDgetClientRect(hwnd, &r);
  return r;
}

FLDcreateStruct child(tqwfld* top, int32_t number, int32_t kind, const qrect& r, int16_t border) {
  FLDcreateStruct c;
  c.parent = top;
  // The last child is read now, so fill a record and place its field before filling the next one.
  c.insertafter = top->lastchild();
  c.parentwnd = top->hwnd();
  c.fieldnumber = static_cast<short>(number);
  c.kind = kind;
  c.rect = r;
  if (border) c.border = WNDborderStruct(border);
  return c;
}

tqfld* place(tqfld* field, FLDcreateStruct& create) {
  field->setTextSpec(textspec());
  if (field->setup(&create)) return field;
  delete field;
  return nullptr;
}

void okcancel(tqwfld* top, int32_t ok, int32_t cancel) {
  constexpr int32_t kButtonWidth = 70;
  constexpr int32_t kResOK = 18946, kResCancel = 18947;
  if (!top->haswindow()) return;
  const qrect all = client(top->hwnd());
  const int32_t y = all.bottom - kButtonMargin - kButtonHeight;
  for (int32_t n : {cancel, ok}) {
    // With all.right at 400, OK spans 320 to 390 and Cancel 240 to 310, which leaves the margin of
    // 10 between them.
    const int32_t right = all.right - kButtonMargin - (n == cancel ? kButtonWidth + kButtonMargin : 0);
    FLDcreateStruct c = child(top, n, tqfPush::kKind, qrect{y, right - kButtonWidth, y + kButtonHeight, right});
    auto* b = new tqfExpbutton(&c);
    b->setlabel(text(n == ok ? kResOK : kResCancel));
    place(b, c);
    top->setButton(b, n == ok ? 1 : 2);
  }
}

void closesoon(tqwfld* top) {
  if (tqwnd* w = top->getwnd(); tqwnd::isValid(w)) w->setvisible(0);
  top->wClose(0, 0);
}

void message(int32_t number, const strxxx& shown) {
  if (OSdisplay()) messwind(kMessOk, str255(), number, &shown, 0, 1, 0, nullptr);
  else okText(number, shown);
}

}  // namespace idedialog
