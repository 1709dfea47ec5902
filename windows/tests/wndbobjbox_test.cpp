// Background objects inside a container field of an open window: made by
// the container, painted in its window over its own fill, and moved with
// it; and the objects of the window left alone while it erases.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/deskevents.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfextcomp.h"
#include "fields/tqwfld.h"
#include "library/tqiappfmtobj.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrrecords.h"
#include "platform/hwnd.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"

namespace {

using namespace windowstest;

class ContainedObjects : public fieldsfx {
 protected:
  static constexpr short kPanel = 5;
  static constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;  // stored as 0xBBGGRR
  void SetUp() override {
    fieldsfx::SetUp();
    WND_init();
    startDeskEvents();
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 40, 160, 280}));
    wrprops::setwbcol(*cls.get(), 0xE0E0E0, false);
    ASSERT_EQ(host->save(win, nullptr), 0);
    // A panel at (20, 30) of 100 by 60; inside it (in the window's
    // coordinates) a red rectangle at (50, 40) and beside the panel a blue
    // one of the window itself.
    addfield(kPanel, "panel", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) {
      r->setlong(convrec::kObjTop, 30);
      r->setlong(convrec::kObjLeft, 20);
      r->setlong(convrec::kObjHeight, 60);
      r->setlong(convrec::kObjWidth, 100);
      r->setlong(convrec::kObjForeground, 0xFFFFFF);
      r->setlong(convrec::kObjBackground, 0xFFFFFF);
      r->setlong(convrec::kObjBorder, 1);
    });
    shape(1, kPanel, 40, 50, kRed);
    shape(2, 0, 40, 150, kBlue);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fieldsfx::TearDown();
  }
  // Background object n: a filled rectangle of 30 by 20 without a pen.
  void shape(short n, int32_t container, int32_t top, int32_t left, uint32_t colour) {
    addback(n, container);
    classholder c(fmtref{host.get(), win});
    crbtype* r = convrec::definitionrow(c->getfldcrb(static_cast<short>(kFirstBackground + n), 1), n,
                                        convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    r->setlong(convrec::kObjType, tqbobj::kRect);
    r->setlong(convrec::kObjTop, top);
    r->setlong(convrec::kObjLeft, left);
    r->setlong(convrec::kObjWidth, 30);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(19, 15);  // no pen
    r->setlong(20, 1);   // filled with the background colour
    r->setlong(convrec::kObjBackground, static_cast<int32_t>(colour));
    c->setalt(kFmtColBackground);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // Places an object record at (left, top) with its size.
  static void place(crbtype* r, int32_t top, int32_t left, int32_t height, int32_t width) {
    r->setlong(convrec::kObjTop, top);
    r->setlong(convrec::kObjLeft, left);
    r->setlong(convrec::kObjHeight, height);
    r->setlong(convrec::kObjWidth, width);
  }
  // Field "inner" inside the panel, at (80, 40) of 35 by 45 in the
  // window's coordinates, filled with colour.
  static constexpr short kWithin = 6;
  void addinner(uint32_t colour = 0xFFFFFF) {
    addfield(kWithin, "inner", nullptr, kPanel, 0, 0, 0, 0, [colour](crbtype* r) {
      place(r, 40, 80, 45, 35);
      r->setlong(convrec::kObjForeground, static_cast<int32_t>(colour));
      r->setlong(convrec::kObjBackground, static_cast<int32_t>(colour));
    });
  }
  // The window class made in the class editor's way by top, on os.
  void design(tqfWrfmt& top, OSwindow& os) {
    ASSERT_TRUE(ondesktop(top, os));
    top.state(2) |= tqfld::kState2Design;
    top.makeFields(classloc(host.get(), win));
  }
  // The design field of background object n under top; null when none.
  static tqfBobj* designfield(tqfld& top, short n) {
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);) {
      auto* wrapper = at->kind() == tqfBobj::kDesignKind ? dynamic_cast<tqfBobj*>(at) : nullptr;
      if (wrapper != nullptr && wrapper->object()->recordnumber == kFirstBackground + n) return wrapper;
    }
    return nullptr;
  }
  // The colour of a pixel of the window's picture, as 0xBBGGRR.
  static uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
};

TEST_F(ContainedObjects, AreDrawnInTheirContainerAndMoveWithIt) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->haswindow());
  ASSERT_EQ(w->bobjCount(), 1u) << "the window's own object";
  BOBJarray* inside = bobjarray::contained(panel, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 1u);
  tqbobj& red = *inside->front();
  EXPECT_EQ(red.ident, 2001);
  EXPECT_EQ(red.owner, panel);
  // Kept in the panel's coordinates.
  EXPECT_EQ(red.rect.top, 10);
  EXPECT_EQ(red.rect.left, 30);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = os->backbuffer();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pixel(s, 60, 45), kRed) << "over the panel's own fill";
  EXPECT_EQ(pixel(s, 25, 35), 0xFFFFFFu) << "the panel";
  EXPECT_EQ(pixel(s, 160, 45), kBlue);
  EXPECT_TRUE(golden::matches(s, "contained_objects", golden::tolerance{8, 40}));
  // The panel moves 40 down: the object with it.
  run("set n to $root.$windows.w1.$objs.panel.$top.$assign(70)");
  qrect moved;
  panel->getHwndRect(&moved);
  ASSERT_EQ(moved.top, 70);
  wndevents::updateWindows();
  EXPECT_EQ(pixel(s, 60, 85), kRed);
  EXPECT_NE(pixel(s, 60, 45), kRed);
  // Saved, its record holds the window's coordinates again.
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  red.saveobj(&saved, 0);
  EXPECT_EQ(saved.getlong(convrec::kObjTop), 80);
  EXPECT_EQ(saved.getlong(convrec::kObjLeft), 50);
  // Its right edge floats: it follows the panel's width, but not its move.
  red.floatedges = 0x2;
  EXPECT_EQ(red.rect.right, 59);
  run("set n to $root.$windows.w1.$objs.panel.$width.$assign(120)");
  EXPECT_EQ(red.rect.right, 79);
  EXPECT_EQ(red.rect.left, 30);
  // Methods reach it through the panel's group of objects; the window's
  // group has its own object only.
  const std::string panelgroup = "$root.$windows.w1.$objs.panel.$bobjs";
  EXPECT_EQ(run("set s to " + panelgroup + ".$count()").s, "1");
  EXPECT_EQ(run("set s to " + panelgroup + ".2001.$name").s, "2001");
  EXPECT_EQ(run("set s to " + panelgroup + ".$first().$left").s, "50") << "its place in the window";
  EXPECT_EQ(run("set s to isnull(" + panelgroup + ".2002)").s, "1");
  EXPECT_EQ(run("set s to $root.$windows.w1.$bobjs.$count()").s, "1");
  run("do " + panelgroup + ".2001.$left.$assign(60)");
  EXPECT_EQ(red.rect.left, 40) << "taken in the window's coordinates";
  EXPECT_EQ(red.rect.right, 89) << "its width (50 since it floated) kept";
  // Opening the window anew makes its objects once.
  w->makeBobjs(w->getfref(), locptype{});
  EXPECT_EQ(bobjarray::contained(panel, false)->size(), 1u);
}

// A field object (a field record of type 19) is saved with its window
// into the class as a field record of its object's kind.
TEST_F(ContainedObjects, AFieldObjectIsSavedWithItsWindow) {
  constexpr short kShape = 6;
  addfield(kShape, "shape", nullptr, 0, 0, 19, 0, 0, [](crbtype* r) {
    r->setlong(3, tqbobj::kOval);
    r->setlong(convrec::kObjTop, 100);
    r->setlong(convrec::kObjLeft, 10);
    r->setlong(convrec::kObjHeight, 10);
    r->setlong(convrec::kObjWidth, 20);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* shape = dynamic_cast<tqfBobj*>(w->fldfromnum(kShape));
  ASSERT_NE(shape, nullptr);
  shape->object()->backcolour = 0x00FFFF;
  handle h;
  ASSERT_EQ(w->getbinary(h), 0);
  short err = 0;
  appfmt saved(h, host.get(), kFmtWindow, &err);
  h.alloc(0);  // the class read from the bytes holds its own
  ASSERT_EQ(err, 0);
  crbtype* record = wrrec::recordof(saved, kShape, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjType), 19);
  EXPECT_EQ(record->getlong(3), tqbobj::kOval);
  EXPECT_EQ(record->getlong(convrec::kObjBackground), 0x00FFFF);
  EXPECT_EQ(record->getlong(convrec::kObjTop), 100);
  EXPECT_EQ(record->getlong(convrec::kObjWidth), 20);
}

// A subclass's window: the objects its superclass put in the panel it
// inherits are the panel's, found by their record at the superclass's level.
TEST_F(ContainedObjects, AnInheritedPanelHoldsItsSuperclassesObjects) {
  int32_t sub = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Sub", kCsetNative), kFmtWindow, sub), 0);
  const std::string name = "Win";
  fldval super;
  super.setbinary(kBinary, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->classlevel(), 1) << "the panel of the superclass";
  BOBJarray* inside = bobjarray::contained(panel, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 1u);
  EXPECT_EQ(inside->front()->ident, 2001);
  EXPECT_EQ(inside->front()->inheritance, 1 + (1 << 16)) << "its record at level 1";
  EXPECT_EQ(inside->front()->rect.top, 10) << "in the panel's coordinates";
  EXPECT_EQ(w->bobjCount(), 1u) << "the window's own object only";
}

// In the class editor an object's container is the class's object of the
// field it lies in, which the window field names; an object of the window
// itself lies in none.
TEST_F(ContainedObjects, AnObjectsContainerInDesignIsTheClasssField) {
  OSwindow os(qrect{100, 50, 399, 349}, 0);
  tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
  design(top, os);
  const auto container = [&](short n) -> std::unique_ptr<tqitemref> {
    tqfBobj* const at = designfield(top, n);
    if (at == nullptr) {
      ADD_FAILURE() << "no design field of object " << n;
      return nullptr;
    }
    const locptype loc;
    valpasstype vp(nullptr, loc, nullptr, 0);
    fldval result;
    EXPECT_TRUE(at->udAttrib(nullptr, 473, 0, 0, vp, result));
    tqitemref* item = result.getliveitem();
    return std::unique_ptr<tqitemref>(item != nullptr ? item->dup(nullptr) : nullptr);
  };
  const std::unique_ptr<tqitemref> panel = container(1);
  auto* object = dynamic_cast<tqiAppfmtobj*>(panel.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getfldno(), kPanel);
  EXPECT_EQ(object->isback(), 0);
  EXPECT_EQ(object->fref().cls, win);
  EXPECT_EQ(container(2), nullptr);
}

// The class editor's window makes every object a field of its own, once
// however often it makes its objects.
TEST_F(ContainedObjects, ADesignWindowMakesEachObjectsFieldOnce) {
  OSwindow os(qrect{100, 50, 399, 349}, 0);
  tqwfld top(700);
  ASSERT_TRUE(ondesktop(top, os));
  FLDcreateStruct p;
  p.parent = &top;
  p.parentwnd = top.hwnd();
  p.flags = 0x01;
  p.fieldnumber = kPanel;
  p.style = kWSvisible;
  p.rect = qrect{30, 20, 89, 119};
  auto* panel = new tqfld(&p);
  ASSERT_TRUE(panel->setup(&p));
  auto wrappers = [](tqfld& in) {
    int n = 0;
    for (tqfld* at = nullptr; in.belowChild(at, 1, 0);) n += at->kind() == tqfBobj::kDesignKind ? 1 : 0;
    return n;
  };
  for (int time = 1; time <= 2; ++time) {
    top.makeBobjs(fmtref{host.get(), win}, locptype{});
    EXPECT_EQ(wrappers(top), 2) << "making " << time;
    EXPECT_EQ(wrappers(*panel), 1) << "making " << time;
  }
  EXPECT_EQ(top.bobjCount(), 0u) << "in design objects are fields only";
  // A class under version control that is not checked out may not be
  // changed: its objects' fields say so.
  auto readonly = [&] {
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);)
      if (at->kind() == tqfBobj::kDesignKind && !(at->state(5) & tqfld::kState5ReadOnlyClass)) return false;
    return true;
  };
  EXPECT_FALSE(readonly());
  const uchar rtonly = app->rtonly;
  app->rtonly = 0;
  fldval control;
  control.setchar(str255("server", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(40, control, 1), 0);
  top.makeBobjs(fmtref{host.get(), win}, locptype{});
  EXPECT_EQ(wrappers(top), 2);
  EXPECT_TRUE(readonly());
  app->rtonly = rtonly;
}

// In the class editor an object's field goes by its record number, above
// every field's: a field added still takes the number after the fields'.
TEST_F(ContainedObjects, TheEditorsObjectsKeepTheirRecordNumbersOutOfTheFields) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  w->state(2) |= tqfld::kState2Design;
  w->makeBobjs(w->getfref(), w->getinst()->getloc());
  std::set<int> numbers;
  for (tqfld* at = nullptr; w->belowChild(at, 1, 0);)
    if (at->kind() == tqfBobj::kDesignKind) numbers.insert(at->udnumber());
  EXPECT_EQ(numbers, (std::set<int>{kFirstBackground + 1, kFirstBackground + 2}));
  tqfld* added = w->addfield(nullptr, 0, 150, 10, 20, 30, w->getinst()->getloc());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->udnumber(), kPanel + 1);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  run("close window w1");
}

// In the class editor a component object is a component field of its own,
// numbered as its record, with the ident and name the class gives it; made
// again, the window holds it once.
TEST_F(ContainedObjects, TheEditorMakesAComponentObjectAComponentField) {
  constexpr short kComponentObject = 3;
  addback(kComponentObject, 0);
  {
    classholder c(fmtref{host.get(), win});
    const auto number = static_cast<short>(kFirstBackground + kComponentObject);
    crbtype* r = convrec::definitionrow(c->getfldcrb(number, 1), kComponentObject, convrec::objectdef(),
                                        convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    r->setlong(convrec::kObjType, tqbobj::kComponent);
    r->setlong(convrec::kObjTop, 100);
    r->setlong(convrec::kObjLeft, 10);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjHeight, 20);
    for (const auto& [column, text] : {std::pair{tqfBaseExtcomp::kColLibrary, "lib"},
                                       std::pair{tqfBaseExtcomp::kColComponent, "dial"}}) {
      fldval v;
      v.setchar(str255(text, kCsetNative), 0);
      r->putfval(column, v);
    }
    c->setfldname(number, str255("dial", kCsetNative));
    c->setalt(kFmtColBackground);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->bobjCount(), 2u) << "an object of the window outside the editor";
  w->state(2) |= tqfld::kState2Design;
  const auto components = [&] {
    std::vector<tqfBaseExtcomp*> found;
    for (tqfld* at = nullptr; w->belowChild(at, 1, 0);)
      if (auto* f = dynamic_cast<tqfBaseExtcomp*>(at)) found.push_back(f);
    return found;
  };
  for (int time = 1; time <= 2; ++time) {
    w->makeBobjs(w->getfref(), w->getinst()->getloc());
    const std::vector<tqfBaseExtcomp*> found = components();
    ASSERT_EQ(found.size(), 1u) << "making " << time;
    tqfBaseExtcomp& field = *found.front();
    EXPECT_EQ(field.udnumber(), kFirstBackground + kComponentObject);
    EXPECT_EQ(field.fieldnumber(), 2000 + kComponentObject) << "the record's ident";
    EXPECT_EQ(field.componentname(), "dial");
    EXPECT_EQ(field.parent(), w);
    EXPECT_TRUE(field.state(3) & tqfld::kState3UserDefined);
    qrect r;
    field.getHwndRect(&r);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 10 + 40 - 1);
  }
  EXPECT_EQ(w->bobjCount(), 0u);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  run("close window w1");
}

}  // namespace

namespace {

// A bitmap of the client's size filled with one colour, and a context
// that draws into it.
struct canvas {
  canvas(int32_t width, int32_t height, uint32_t colour) : image(GDIcreateBitmap(width, height, 32)) {
    dc = GDIcreateSurfaceDC(kHDCport, nullptr);
    dc->selectBitmap(image);
    theme::fill(dc, qrect{0, 0, height - 1, width - 1}, colour);
  }
  ~canvas() {
    dc->selectBitmap(nullptr);
    GDIdeleteSurfaceDC(dc);
    GDIdeleteBitmap(image);
  }
  uint32_t at(int32_t x, int32_t y) const {
    const uint32_t p = reinterpret_cast<const uint32_t*>(image->pixels.data() + y * image->rowbytes)[x];
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
  HPIXMAP image;
  HDCstruct* dc = nullptr;
};

constexpr uint32_t kGreen = 0x00FF00, kGrey = 0xE0E0E0;

// A window with background objects erases nothing when asked to erase:
// its painting erases the part of the client the update needs, then
// paints its objects on top, and leaves the rest. A window with neither
// objects nor a skin erases as any field and paints nothing of its own.
TEST_F(ContainedObjects, OnlyAWindowWithObjectsOrASkinPaintsOffScreen) {
  int32_t bare = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Bare", kCsetNative), kFmtWindow, bare), 0);
  {
    classholder c(fmtref{host.get(), bare});
    ASSERT_TRUE(wrprops::setwbnd(*c.get(), qrect{40, 40, 160, 280}));
    wrprops::setwbcol(*c.get(), kGrey, false);
    ASSERT_EQ(host->save(bare, nullptr), 0);
  }
  tqfWndopen* objects = open("w1");
  tqfWndopen* plain = open("b1", "Bare");
  ASSERT_NE(objects, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(objects->paintsoffscreen(objects->hwnd()));
  EXPECT_FALSE(objects->paintsoffscreen(plain->hwnd())) << "another window than its own paints as a plain field";
  EXPECT_FALSE(plain->paintsoffscreen(plain->hwnd()));
  qrect client;
  WNDgetClientRect(objects->hwnd(), &client);
  const int32_t width = client.right + 1, height = client.bottom + 1;
  // The blue object of the window stands at (150, 40), 30 by 20.
  const struct {
    tqfWndopen* window;
    bool erase;        // asked to erase (else to paint)
    qrect update;      // the part to paint
    uint32_t corner;   // at (5, 5)
    uint32_t object;   // at (160, 45)
  } cases[] = {
      {objects, true, client, kGreen, kGreen},
      {objects, false, client, kGrey, kBlue},
      {objects, false, qrect{0, 0, height - 1, 99}, kGrey, kGreen},
      // An update beside the client area: nothing to paint, and done.
      {objects, false, qrect{width + 10, 0, width + 40, 30}, kGreen, kGreen},
      {plain, true, client, kGrey, kGrey},
      {plain, false, client, kGreen, kGreen},
  };
  for (const auto& c : cases) {
    canvas into(width, height, kGreen);
    WNDpaintStruct ps;
    ps.dc = into.dc;
    ps.paint = c.update;
    EXPECT_TRUE(c.erase ? c.window->eraseBackGround(c.window->hwnd(), into.dc) : c.window->paint(c.window->hwnd(), &ps));
    const std::string what = std::string(c.window == objects ? "objects" : "plain") + (c.erase ? " erased" : " painted");
    EXPECT_EQ(into.at(5, 5), c.corner) << what;
    EXPECT_EQ(into.at(160, 45), c.object) << what;
  }
  // The window's own objects as its container protocol hands them out.
  BOBJarray* array = nullptr;
  size_t count = 0;
  EXPECT_EQ(WNDsendMessage(objects->hwnd(), tqfWrfmt::kMsgBackObjects, reinterpret_cast<unsigned long>(&array),
                           reinterpret_cast<unsigned long>(&count)),
            1u);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(array->front().get(), objects->bobj(0));
  EXPECT_EQ(WNDsendMessage(plain->hwnd(), tqfWrfmt::kMsgBackObjects, reinterpret_cast<unsigned long>(&array),
                           reinterpret_cast<unsigned long>(&count)),
            1u);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(array->empty());
}

// A field's design look (its name) is drawn whatever its ident: only a
// background number keeps it out.
TEST_F(ContainedObjects, AFieldOfAnyIdentDrawsItsNameInDesign) {
  for (const int32_t ident : {1001, 20000}) {
    {
      classholder c(fmtref{host.get(), win});
      c->setfldident(kFa, ident);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    const std::string name = "d" + std::to_string(ident);
    tqfWndopen* w = open(name.c_str());
    ASSERT_NE(w, nullptr);
    tqfld* fa = w->fldfromnum(kFa);
    ASSERT_NE(fa, nullptr);
    ASSERT_EQ(fa->fieldnumber(), ident);
    canvas into(100, 30, kGreen);
    qrect r{0, 0, 29, 99};
    fa->paintDesign(fa->hwnd(), into.dc, &r);
    bool drawn = false;
    for (int32_t y = 0; y < 30 && !drawn; ++y)
      for (int32_t x = 0; x < 100 && !drawn; ++x) drawn = into.at(x, y) != kGreen;
    EXPECT_TRUE(drawn) << ident;
  }
}

// The picture layer's pictures for the skin test: one picture of 120 by
// 60 in one colour, counted each time it is drawn.
class onepicture : public GDIpictureDrawer {
 public:
  static constexpr int32_t kId = 7001, kWidth = 120, kHeight = 60;
  static constexpr uint32_t kColour = 0xFF00FF;
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool draw, tqappfile*,
                   uchar*) override {
    if (id != kId) return;
    if (!keep) rect = qrect{rect.top, rect.left, rect.top + kHeight - 1, rect.left + kWidth - 1};
    if (!draw) return;
    theme::fill(dc, rect, kColour);
    ++drawn;
  }
  int32_t drawn = 0;
};

// The class's skin is drawn at open under the window's fields and
// objects, placed by its mode (here centred both ways); a second window
// of the class shares the skin loaded for the first, and the skin goes
// with the last window that shows it.
TEST_F(ContainedObjects, TheClassSkinIsDrawnAtOpenAndShared) {
  constexpr short kColSkinPicture = 50, kColSkinMode = 51;
  constexpr int32_t kCentred = 0x11;
  {
    classholder c(fmtref{host.get(), win});
    wrprops::setheadlong(*c.get(), kColSkinPicture, onepicture::kId);
    wrprops::setheadlong(*c.get(), kColSkinMode, kCentred);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  onepicture pictures;
  GDIpictureDrawer* before = GDIsetPictureDrawer(&pictures);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WNDgetWindowLong(w->hwnd(), -26), static_cast<unsigned long>(onepicture::kId));
  EXPECT_EQ(WNDgetWindowLong(w->hwnd(), -27), static_cast<unsigned long>(kCentred));
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = os->backbuffer();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pixel(s, 150, 80), onepicture::kColour) << "the skin, centred";
  EXPECT_EQ(pixel(s, 10, 10), kGrey) << "the window's own colour around it";
  EXPECT_EQ(pixel(s, 160, 45), kBlue) << "the window's object on top";
  EXPECT_EQ(pixel(s, 60, 45), kRed) << "the panel and its object on top";
  EXPECT_TRUE(golden::matches(s, "window_skin", golden::tolerance{8, 40}));
  tqfWndopen* second = open("w2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pictures.drawn, 1) << "the skin loaded once";
  EXPECT_EQ(WNDskinReferences(onepicture::kId), 2);
  run("close window w1\nclose window w2");
  EXPECT_EQ(WNDskinReferences(onepicture::kId), 0);
  GDIsetPictureDrawer(before);
}

}  // namespace

namespace {

// A field redrawn with its frame paints what waits to be painted in its
// window at once; with its background objects too, the objects in it are
// painted anew first.
TEST_F(ContainedObjects, ARedrawPaintsTheFieldsObjectsWhenAsked) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  ASSERT_NE(panel, nullptr);
  BOBJarray* inside = bobjarray::contained(panel, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 1u);
  wndevents::updateWindows();
  cairo_surface_t* s = w->getwnd()->window()->backbuffer();
  ASSERT_EQ(pixel(s, 60, 45), kRed);
  const struct {
    uint32_t colour;  // the object's colour now
    const char* parms;
    uint32_t shown;   // at once
  } cases[] = {
      {kGreen, "0,1,0", kRed},    // nothing waits to be painted
      {kGreen, "0,1,1", kGreen},  // the objects marked and painted now
      {kBlue, "0,0,1", kGreen},   // marked: they wait for the next pass
  };
  for (const auto& c : cases) {
    inside->front()->backcolour = c.colour;
    EXPECT_EQ(run(std::string("set n to $root.$windows.w1.$objs.panel.$redraw(") + c.parms + ")").n, 1) << c.parms;
    EXPECT_EQ(pixel(s, 60, 45), c.shown) << c.parms;
  }
  wndevents::updateWindows();
  EXPECT_EQ(pixel(s, 60, 45), kBlue);
}

// Redrawing a field's background objects, or the window's, reaches those
// of the fields inside it too: a field within the panel, its window in the
// panel's, has an object of its own, painted anew at the next pass.
TEST_F(ContainedObjects, ARedrawReachesTheObjectsOfTheFieldsInside) {
  addinner();
  shape(3, kWithin, 50, 85, kRed);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(inner != nullptr && inner->parent() == w->fldfromnum(kPanel));
  BOBJarray* inside = bobjarray::contained(inner, false);
  ASSERT_TRUE(inside != nullptr && inside->size() == 1u);
  wndevents::updateWindows();
  cairo_surface_t* s = w->getwnd()->window()->backbuffer();
  ASSERT_EQ(pixel(s, 95, 60), kRed);
  const struct {
    const char* redrawn;
    uint32_t colour;
  } cases[] = {{"$root.$windows.w1.$objs.panel", kGreen}, {"$root.$windows.w1", kBlue}};
  for (const auto& c : cases) {
    inside->front()->backcolour = c.colour;
    EXPECT_EQ(run(std::string("set n to ") + c.redrawn + ".$redraw(0,0,1)").n, 1) << c.redrawn;
    wndevents::updateWindows();
    EXPECT_EQ(pixel(s, 95, 60), c.colour) << c.redrawn << ": marked, painted at the next pass";
  }
}

// A field in a container has its window in the container's window: it
// paints over the container's fill, at the place its record gives in the
// window, and is saved at that place again.
TEST_F(ContainedObjects, AFieldInAContainerPaintsOverItsFill) {
  constexpr uint32_t kYellow = 0x00FFFF;
  addinner(kYellow);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(panel != nullptr && inner != nullptr && inner->parent() == panel);
  EXPECT_EQ(WNDgetParent(inner->frameHwnd()), panel->hwnd());
  qrect place;
  inner->getPlaceInWindow(&place);
  EXPECT_EQ(place.top, 40);
  EXPECT_EQ(place.left, 80);
  wndevents::updateWindows();
  cairo_surface_t* s = w->getwnd()->window()->backbuffer();
  EXPECT_EQ(pixel(s, 100, 75), kYellow) << "the field over the panel";
  EXPECT_EQ(pixel(s, 25, 35), 0xFFFFFFu) << "the panel beside it";
  // Saved at the record's place whether the window is scrolled or not
  // (scrolled, the field stands off it by the distance).
  WNDsetScrollRange(w->hwnd(), 1, 0, 100, 10, 0);
  for (const long lines : {0L, 3L}) {
    w->scroll(w->hwnd(), kWMvScroll, kSBthumbPosition, lines, 0);
    inner->getPlaceInWindow(&place);
    EXPECT_EQ(place.top, 40 - lines * w->scrollunit(1)) << lines;
    const std::unique_ptr<appfmt> saved = classdata(w);
    ASSERT_NE(saved, nullptr);
    crbtype* record =
        convrec::definitionrow(saved->getfldcrb(kWithin, 0), kWithin, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(convrec::kObjTop), 40) << lines;
    EXPECT_EQ(record->getlong(convrec::kObjLeft), 80) << lines;
  }
}

// An object made inside a field with a border, itself in the panel,
// stands at the place its record gives in the window: counted from the
// field's inside, as its fields are, not from its border.
TEST_F(ContainedObjects, AnObjectInABorderedFieldInAContainerStandsAtItsRecordsPlace) {
  addinner();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(inner != nullptr && inner->parent() == w->fldfromnum(kPanel));
  WNDborderStruct border(4, WNDborderPen{}, 1, 0, 0);
  ASSERT_TRUE(WNDsetBorderSpec(inner->frameHwnd(), &border, 0));
  qrect client;
  inner->getHwndClientRect(&client);
  qrect frame;
  inner->getHwndRect(&frame);
  ASSERT_GT(client.top, frame.top) << "the border takes room inside the field's window";
  shape(3, kWithin, 50, 82, kRed);
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(static_cast<short>(kFirstBackground + 3), 0), 3,
                                           convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(bobjarray::makeContained(inner, record, host.get()), nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = w->getwnd()->window()->backbuffer();
  const struct {
    int x, y;
    bool red;
  } corners[] = {{82, 50, true}, {81, 49, false}, {111, 69, true}, {112, 70, false}};
  for (const auto& at : corners) EXPECT_EQ(pixel(s, at.x, at.y) == kRed, at.red) << at.x << "," << at.y;
}

// The window scrolled: the panel's objects stand off their places by the
// distance, yet one made then is where it would be unscrolled, and each is
// saved and answers methods at its record's place.
TEST_F(ContainedObjects, ObjectsOfAScrolledWindowKeepTheirRecordsPlaces) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  ASSERT_NE(panel, nullptr);
  constexpr long kLines = 3;
  WNDsetScrollRange(w->hwnd(), 1, 0, 100, 10, 0);
  w->scroll(w->hwnd(), kWMvScroll, kSBthumbPosition, kLines, 0);
  const int32_t off = static_cast<int32_t>(kLines) * w->scrollunit(1);
  ASSERT_GT(off, 0);
  qrect place;
  panel->getPlaceInWindow(&place);
  ASSERT_EQ(place.top, 30 - off) << "the panel scrolled with the window";
  shape(3, kPanel, 60, 90, kRed);
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(static_cast<short>(kFirstBackground + 3), 0), 3,
                                           convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  tqbobj* made = bobjarray::makeContained(panel, record, host.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->rect.top, 30) << "in the panel, as unscrolled";
  EXPECT_EQ(made->rect.left, 70);
  BOBJarray* inside = bobjarray::contained(panel, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 2u);
  const struct {
    int32_t top, left;
  } places[] = {{40, 50}, {60, 90}};
  const std::string group = "$root.$windows.w1.$objs.panel.$bobjs";
  for (size_t i = 0; i < inside->size(); ++i) {
    tqbobj& o = *(*inside)[i];
    short err = 0;
    crbtype saved(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    o.saveobj(&saved, 0);
    EXPECT_EQ(saved.getlong(convrec::kObjTop), places[i].top) << i;
    EXPECT_EQ(saved.getlong(convrec::kObjLeft), places[i].left) << i;
    const std::string item = group + "." + std::to_string(o.ident);
    EXPECT_EQ(run("set s to " + item + ".$top").s, std::to_string(places[i].top)) << i;
    EXPECT_EQ(run("set s to " + item + ".$left").s, std::to_string(places[i].left)) << i;
  }
  // Painted in the panel, so off by the distance scrolled.
  wndevents::updateWindows();
  cairo_surface_t* s = w->getwnd()->window()->backbuffer();
  EXPECT_EQ(pixel(s, 95, 65 - off), kRed);
  EXPECT_NE(pixel(s, 95, 65 - off - 6), kRed);
}

// Methods see a field in a container at its place in the container, as
// its parent has it, while its record keeps its place in the window; the
// window's scroll changes neither.
TEST_F(ContainedObjects, AFieldInAContainerAnswersItsPlaceInTheContainer) {
  addinner();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(panel != nullptr && inner != nullptr && inner->parent() == panel);
  const qpoint inside = panel->getInsideInWindow();
  ASSERT_GT(inside.v, 0);
  const std::string item = "$root.$windows.w1.$objs.panel.$objs.inner";
  WNDsetScrollRange(w->hwnd(), 1, 0, 100, 10, 0);
  for (const long lines : {0L, 3L}) {
    SCOPED_TRACE(lines);
    w->scroll(w->hwnd(), kWMvScroll, kSBthumbPosition, lines, 0);
    EXPECT_EQ(run("set s to " + item + ".$top").s, std::to_string(40 - inside.v));
    EXPECT_EQ(run("set s to " + item + ".$left").s, std::to_string(80 - inside.h));
  }
  // Moved 10 down and 5 right in the container: 10 down and 5 right in
  // the window, and so in its record.
  run("do " + item + ".$top.$assign(" + std::to_string(50 - inside.v) + ")");
  run("do " + item + ".$left.$assign(" + std::to_string(85 - inside.h) + ")");
  EXPECT_EQ(run("set s to " + item + ".$top").s, std::to_string(50 - inside.v));
  const std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  crbtype* record =
      convrec::definitionrow(saved->getfldcrb(kWithin, 0), kWithin, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjTop), 50);
  EXPECT_EQ(record->getlong(convrec::kObjLeft), 85);
}

// In an application that scales its windows a field made by its open
// window stands at its record's place scaled to the screen, answers and
// saves the record's place, and a contained one keeps it too.
TEST_F(ContainedObjects, AFieldOfAScalingApplicationStandsAtItsPlaceScaled) {
  scaleByTwoAndFour();
  constexpr short kAlone = 7;
  addfield(kAlone, "alone", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) { place(r, 100, 20, 30, 60); });
  addinner();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* alone = w->fldfromnum(kAlone);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(alone != nullptr && alone->haswindow() && inner != nullptr && inner->haswindow());
  auto sides = [](const qrect& q) { return std::vector<int32_t>{q.top, q.left, q.bottom, q.right}; };
  qrect r;
  alone->getHwndRect(&r);
  EXPECT_EQ(sides(r), (std::vector<int32_t>{400, 40, 516, 158}));
  inner->getPlaceInWindow(&r);
  EXPECT_EQ(sides(r), (std::vector<int32_t>{160, 160, 336, 228}));
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.alone.$top").s, "100");
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.alone.$height").s, "30");
  const std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  for (const short n : {kAlone, kWithin}) {
    crbtype* record = convrec::definitionrow(saved->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(convrec::kObjTop), n == kAlone ? 100 : 40);
    EXPECT_EQ(record->getlong(convrec::kObjLeft), n == kAlone ? 20 : 80);
    EXPECT_EQ(record->getlong(convrec::kObjHeight), n == kAlone ? 30 : 45);
    EXPECT_EQ(record->getlong(convrec::kObjWidth), n == kAlone ? 60 : 35);
  }
}

// A field in a container whose record stands near the end of the
// window's coordinates keeps answering its place in the container once it
// is sized to reach that end in the container.
TEST_F(ContainedObjects, AFieldInAContainerSizedToTheCoordinatesEndKeepsItsPlace) {
  constexpr int32_t kFarTop = 32000;
  addfield(kWithin, "inner", nullptr, kPanel, 0, 0, 0, 0, [](crbtype* r) { place(r, kFarTop, 80, 45, 35); });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* panel = w->fldfromnum(kPanel);
  tqfld* inner = w->fldfromnum(kWithin);
  ASSERT_TRUE(panel != nullptr && inner != nullptr && inner->parent() == panel && inner->haswindow());
  const qpoint inside = panel->getInsideInWindow();
  ASSERT_GT(inside.v, 0);
  const std::string item = "$root.$windows.w1.$objs.panel.$objs.inner";
  EXPECT_EQ(run("set s to " + item + ".$top").s, std::to_string(kFarTop - inside.v));
  // Its bottom at the last coordinate in the container: beyond it in the
  // window.
  const int32_t height = tqwnd::kGreatestCoord - (kFarTop - inside.v) + 1;
  run("do " + item + ".$height.$assign(" + std::to_string(height) + ")");
  EXPECT_EQ(run("set s to " + item + ".$height").s, std::to_string(height));
  EXPECT_EQ(run("set s to " + item + ".$top").s, std::to_string(kFarTop - inside.v));
}

// With the desktop's top above the main screen's, a field's rectangle on
// the screen holds the mouse points that find its window.
TEST_F(ContainedObjects, AFieldsScreenRectangleMeetsTheMouseWhenTheDesktopIsOffset) {
  constexpr int32_t kAbove = -100;
  struct placed {
    explicit placed(qpoint at) { placeMainScreenForTest(at); }
    ~placed() { placeMainScreenForTest(qpoint{0, 0}); }
  } offset(qpoint{kAbove, 0});
  qpoint corner{0, 0};
  WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &corner);
  ASSERT_EQ(corner.v, kAbove) << "the desktop's top is not the screen's";
  addinner();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const short n : {kPanel, kWithin}) {
    SCOPED_TRACE(n);
    tqfld* f = w->fldfromnum(n);
    ASSERT_TRUE(f != nullptr && f->haswindow());
    qrect r;
    tqfld::getScreenRect(f->hwnd(), &r);
    // Points just inside its corners, as the mouse gives them on the screen.
    for (const qpoint at : {qpoint{r.top + 1, r.left + 1}, qpoint{r.bottom - 1, r.right - 1}}) {
      qpoint p = at;
      HWNDstruct* under = nullptr;
      ASSERT_TRUE(xWNDgetWindowFromPt(&under, nullptr, &p, 0));
      EXPECT_EQ(under, f->hwnd());
      WNDmapWindowPoint(kHWNDscreen, f->hwnd(), &p);
      qrect client;
      WNDgetClientRect(f->hwnd(), &client);
      EXPECT_TRUE(p.v >= client.top && p.v <= client.bottom && p.h >= client.left && p.h <= client.right);
    }
  }
}

// A field made by its open window takes the border its record gives: the
// kind, the pen of the record's line style and its colour.
TEST_F(ContainedObjects, AFieldTakesItsRecordsBorder) {
  constexpr short kPlain = 1, kThickLine = 2;
  constexpr uint32_t kGreen = 0x00FF00;
  addfield(kWithin, "framed", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) {
    place(r, 100, 20, 30, 60);
    r->setlong(convrec::kObj3DKind, kPlain);
    r->setlong(19, kThickLine);
    r->setlong(31, static_cast<int32_t>(kGreen));
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* framed = w->fldfromnum(kWithin);
  ASSERT_TRUE(framed != nullptr && framed->haswindow());
  WNDborderStruct border;
  WNDgetBorderSpec(framed->frameHwnd(), &border);
  EXPECT_EQ(border.style, kPlain);
  EXPECT_EQ(int32_t(border.pen.width), kThickLine + 1);  // copies: the record is packed
  EXPECT_EQ(uint32_t(border.pen.colour), kGreen);
  qrect client, frame;
  framed->getHwndClientRect(&client);
  framed->getHwndRect(&frame);
  EXPECT_GT(client.top, frame.top) << "the border takes room inside the field's window";
  wndevents::updateWindows();
  EXPECT_EQ(pixel(w->getwnd()->window()->backbuffer(), 50, 100), kGreen) << "the border drawn";
}

// A record that gives its height in lines, as a converted library keeps
// it (-3), makes a field with a window, alone or in a container: inside
// its border it is three lines of the font its record names, its border's
// room is added, it stands at its record's top, and it answers that
// height.
TEST_F(ContainedObjects, AFieldWhoseHeightIsInLinesIsThatManyLinesOfItsFont) {
  constexpr int32_t kThreeLines = -3, kTop = 100, kBigFont = 24;
  constexpr short kPlain = 1, kThickLine = 2;
  const auto lines = [&](crbtype* r) {
    r->setlong(convrec::kObjHeight, kThreeLines);
    r->setlong(convrec::kObjFont, tqfld::fontword(host.get(), qfnt{kBigFont, 0}, 0));
    r->setlong(convrec::kObj3DKind, kPlain);
    r->setlong(19, kThickLine);
  };
  constexpr short kAlone = 7;
  addfield(kAlone, "alone", nullptr, 0, 0, 0, 0, 0, [&](crbtype* r) {
    place(r, kTop, 20, 0, 60);
    lines(r);
  });
  addfield(kWithin, "inner", nullptr, kPanel, 0, 0, 0, 0, [&](crbtype* r) {
    place(r, 40, 80, 0, 35);
    lines(r);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const auto& [number, item] : {std::pair{kAlone, std::string("alone")}, {kWithin, std::string("panel.$objs.inner")}}) {
    SCOPED_TRACE(item);
    tqfld* f = w->fldfromnum(number);
    ASSERT_TRUE(f != nullptr && f->haswindow());
    EXPECT_EQ(f->textspec().font.size, kBigFont);
    qrect client, frame;
    f->getHwndClientRect(&client);
    f->getHwndRect(&frame);
    const qfnt font = f->textspec().font;
    EXPECT_EQ(client.bottom - client.top + 1, 3 * GDIfontHeight(&font));
    EXPECT_GT(client.top, frame.top) << "the border's room added";
    const int32_t height = frame.bottom - frame.top + 1;
    EXPECT_EQ(run("set s to $root.$windows.w1.$objs." + item + ".$height").s, std::to_string(height));
    EXPECT_EQ(f->height(), height);
  }
  qrect frame;
  w->fldfromnum(kAlone)->getHwndRect(&frame);
  EXPECT_EQ(frame.top, kTop);
}

// In the class editor an object inside the panel is a field of its own
// in the panel's window, shown at its record's place in the window and
// saved there, the window scrolled or not.
TEST_F(ContainedObjects, InDesignAnObjectInAContainerStandsAtItsRecordsPlace) {
  OSwindow os(qrect{100, 50, 399, 349}, 0);
  tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
  design(top, os);
  tqfBobj* const red = designfield(top, 1);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(red->parent(), &top) << "the panel's";
  // The top and left its record is saved with.
  const auto saved = [red] {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    red->udSaveField(&record);
    return std::pair<int32_t, int32_t>{record.getlong(convrec::kObjTop), record.getlong(convrec::kObjLeft)};
  };
  WNDsetScrollRange(top.hwnd(), 1, 0, 100, 10, 0);
  for (const long lines : {0L, 3L}) {
    SCOPED_TRACE(lines);
    top.scroll(top.hwnd(), kWMvScroll, kSBthumbPosition, lines, 0);
    qrect place;
    red->getPlaceInWindow(&place);
    EXPECT_EQ(place.top, 40 - lines * top.scrollunit(1));
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(saved(), (std::pair<int32_t, int32_t>{40, 50}));
  }
  // Its window moved 10 down in the panel: its record 10 down in the window.
  qrect frame;
  red->getHwndRect(&frame);
  WNDmoveWindow(red->frameHwnd(), frame.left, frame.top + 10, frame.right - frame.left + 1,
                frame.bottom - frame.top + 1, 1);
  EXPECT_EQ(saved(), (std::pair<int32_t, int32_t>{50, 50}));
}

}  // namespace

namespace {

// A text or a label of the default colours, as a window class's objects
// are added, stands on the window's own colour: no box of another colour
// behind its words; one given a background colour of its own is filled
// with it.
TEST_F(ContainedObjects, ATextOfTheDefaultColoursShowsTheWindowBehindIt) {
  const std::string objs = "$clib.$classes.Win.$bobjs";
  run("do " + objs + ".$add(kBackText,10,190,20,50).$text.$assign('Ab')");
  run("do " + objs + ".$add(kBackLabel,70,190,20,50).$text.$assign('Cd')");
  run("do " + objs + ".$add(kBackText,95,190,20,50).$backcolor.$assign(kRed)");
  ASSERT_EQ(run("set s to " + objs + ".$count()").s, "4");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = os->backbuffer();
  ASSERT_NE(s, nullptr);
  // Beside the words, inside the object's rectangle.
  EXPECT_EQ(pixel(s, 234, 25), 0xE0E0E0u) << "a text";
  EXPECT_EQ(pixel(s, 234, 85), 0xE0E0E0u) << "a label";
  EXPECT_EQ(pixel(s, 234, 110), kRed) << "a text of its own colour";
}

}  // namespace
