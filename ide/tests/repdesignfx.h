#pragma once
// A window of the tests of the report class editor: a top field on a
// window of its own that holds one report design field, over the whole
// window, on a class location; and the editor that field hosts.

#include "fields/tqfrepfields.h"
#include "fields/tqwfld.h"
#include "ide/repdesign.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

struct repdesignwindow {
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  tqfURepMod* field = nullptr;
  tqfRepDesigner* designer = nullptr;

  repdesignwindow() = default;
  repdesignwindow(const repdesignwindow&) = delete;
  repdesignwindow& operator=(const repdesignwindow&) = delete;
  ~repdesignwindow() {
    delete top;
    delete wnd;
    delete os;
  }
  // The window at bounds (global) with the field at the location; false
  // when a field cannot be set up.
  bool make(const qrect& bounds, const locptype& at) {
    os = new OSwindow(bounds, 0);
    top = new tqwfld(700);
    wnd = new tqwnd(top, bounds, 0, 1);
    top->setWind(wnd);
    wnd->setvisible(1);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left};
    if (!top->setup(&c)) return false;
    FLDcreateStruct d;
    d.parent = top;
    d.fieldnumber = 1;
    d.rect = c.rect;
    field = tqfURepMod::makefld(nullptr, d, at);
    if (field == nullptr || !field->setup(&d)) return false;
    designer = dynamic_cast<tqfRepDesigner*>(static_cast<tqfld*>(field->editor()));
    return designer != nullptr;
  }
};

// A designer painted into a bitmap width wide and height high, which check
// looks at (with the bitmap's context).
template <typename F>
void paintdesigner(tqfRepDesigner* designer, int32_t width, int32_t height, F check) {
  auto* page = GDIcreateBitmap(width, height, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  WNDpaintStruct ps{};
  ps.dc = dc;
  designer->paint(designer->hwnd(), &ps);
  check(dc);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}
