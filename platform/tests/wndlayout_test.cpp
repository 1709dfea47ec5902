// Window components: docking in the order of their bits, hidden ones
// taking no room, headings and their corner, constraints on component
// positions, minimum sizes, dragging a border, and the title-bar switch.

#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Layout : public WindowTest {
 protected:
  HWNDstruct* component(HWNDstruct* parent, unsigned long id, uint32_t style = kWSfield, uint32_t ex = 0,
                        recorder* r = nullptr) {
    return WNDaddWindowComponent(parent, id, style, ex, r ? r : &proc(), 0L, nullptr);
  }
  static qrect place(HWNDstruct* h) {
    qrect r{h->wrect.top - h->parent->crect.top, h->wrect.left - h->parent->crect.left,
            h->wrect.bottom - h->parent->crect.top - 1, h->wrect.right - h->parent->crect.left - 1};
    return r;
  }
};

TEST_F(Layout, BarsAtTheEdgesAndTheBodyInTheMiddle) {
  HWNDstruct* w = child(root, proc(), rect(0, 0, 299, 199));
  HWNDstruct* menu = component(w, kCompMenuBar);
  HWNDstruct* tools = component(w, kCompTopToolbar);
  HWNDstruct* status = component(w, kCompStatusBar);
  HWNDstruct* left = component(w, kCompLeftToolbar);
  HWNDstruct* body = component(w, kCompBody);
  EXPECT_EQ(place(menu).top, 0);
  EXPECT_EQ(place(menu).right, 199);
  EXPECT_EQ(place(tools).top, 20);
  EXPECT_EQ(place(status).top, 280);
  EXPECT_EQ(place(left).top, 50);
  EXPECT_EQ(place(left).bottom, 279);
  EXPECT_EQ(place(body).top, 50);
  EXPECT_EQ(place(body).bottom, 279);
  EXPECT_EQ(place(body).left, 30);
  EXPECT_EQ(place(body).right, 199);
  // A hidden toolbar takes no room; shown again it does.
  WNDshowWindow(tools, 0);
  EXPECT_EQ(place(body).top, 20);
  WNDshowWindow(tools, 5);
  EXPECT_EQ(place(body).top, 50);
}

TEST_F(Layout, HeadingsAndTheirCorner) {
  HWNDstruct* grid = child(root, proc(), rect(0, 0, 99, 199));
  HWNDstruct* cols = component(grid, kCompColumnHeading);
  HWNDstruct* corner = component(grid, kCompHeadingCorner);
  HWNDstruct* body = component(grid, kCompBody);
  // Without a row heading the corner is 49 wide.
  EXPECT_EQ(place(corner).right - place(corner).left + 1, 49);
  EXPECT_EQ(place(corner).bottom, place(cols).bottom);
  EXPECT_EQ(place(cols).left, 0);  // the column heading starts at the body's left
  HWNDstruct* rows = component(grid, kCompRowHeading);
  EXPECT_EQ(place(corner).right - place(corner).left + 1, 20);  // as wide as the row heading
  EXPECT_EQ(place(cols).left, 20);
  EXPECT_EQ(place(body).left, 20);
  EXPECT_EQ(place(rows).top, 20);
  // A corner needs a heading.
  HWNDstruct* plain = child(root, proc(), rect(0, 0, 50, 50));
  HWNDstruct* kid = child(plain, proc(), rect(0, 0, 5, 5));
  EXPECT_EQ(WNDchangeComponentId(kid, kCompHeadingCorner), 0);
  EXPECT_EQ(WNDgetWindowLong(kid, -21), kCompOrdinary);
  EXPECT_EQ(WNDchangeComponentId(kid, kCompStatusBar), 1);
  EXPECT_EQ(plain->exstyle & kCompStatusBar, kCompStatusBar);
  EXPECT_EQ(WNDchangeComponentId(kid, kCompOrdinary), 1);
  EXPECT_EQ(plain->exstyle & kWSEcomponentMask, 0u);
  WNDremoveWindowComponents(grid, kCompRowHeading | kCompHeadingCorner);
  EXPECT_EQ(WNDnextWindowComponent(grid, nullptr, kCompRowHeading | kCompHeadingCorner), nullptr);
  EXPECT_EQ(place(body).left, 0);
}

TEST_F(Layout, AToolbarAskedToMoveOnlyChangesItsHeight) {
  HWNDstruct* w = child(root, proc(), rect(0, 0, 149, 199));
  HWNDstruct* tools = component(w, kCompTopToolbar);
  HWNDstruct* body = component(w, kCompBody);
  EXPECT_EQ(WNDmoveWindow(tools, 40, 50, 60, 44, 1), 1);
  EXPECT_EQ(place(tools).left, 0);
  EXPECT_EQ(place(tools).top, 0);
  EXPECT_EQ(place(tools).right, 199);
  EXPECT_EQ(place(tools).bottom, 43);
  EXPECT_EQ(place(body).top, 44);  // laid out again for the new height
}

TEST_F(Layout, MinimumSizesFromBarsFramesAndComponents) {
  WNDborderStruct frame(2);
  HWNDstruct* w = child(root, proc(), rect(0, 0, 99, 99), kWSfield | kWSvScroll, 0, &frame);
  WNDminMaxInfo mm;
  WNDgetMinMaxInfo(w, &mm);
  EXPECT_EQ(mm.mintrackh, 19 + 4 + 15);  // the bar's least, the frame, the bar
  EXPECT_EQ(mm.mintrackv, 4 + 4);
  EXPECT_EQ(mm.maxtrackh, kWidth - 4);   // the parent's client less its own least
  HWNDstruct* bare = child(root, proc(), rect(0, 0, 99, 99));
  component(bare, kCompStatusBar);
  component(bare, kCompLeftToolbar);
  WNDgetMinMaxInfo(bare, &mm);
  EXPECT_EQ(mm.mintrackv, 4 + 20);
  EXPECT_EQ(mm.mintrackh, 4 + 30);
  WNDgetMinMaxInfo(root, &mm);
  EXPECT_EQ(mm.maxtrackh, 15000);
}

TEST_F(Layout, DraggingABottomBorderStopsAtTheMaximum) {
  HWNDstruct* w = child(root, proc(), rect(0, 0, 149, 199));
  recorder& bar = proc();
  // A component that lets its border be dragged answers 161.
  bar.answers[kWMncLButtonDown] = 1;
  HWNDstruct* status = component(w, kCompStatusBar, kWSfield, kWSEowner, &bar);
  component(w, kCompBody);
  // The status bar's top border, pressed and dragged far up.
  const int32_t top = status->wrect.top;
  qpoint g{100 + top + 1, 50 + 100};
  WNDsetMouseState(g, true, false);
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = os->id();
  e.motion.x = 100;
  e.motion.y = -200;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = os->id();
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  WNDdoMouseMessage(root, g, kWMlButtonDown);
  WNDminMaxInfo mm;
  WNDgetMinMaxInfo(status, &mm);
  EXPECT_EQ(bar.count(kWMncLButtonDown), 1);
  EXPECT_EQ(bar.last(kWMncLButtonDown)->wParam, kHTborder);
  EXPECT_EQ(status->wrect.bottom - status->wrect.top, mm.maxtrackv);
  EXPECT_EQ(status->wrect.bottom, 150);  // its bottom stays
}

TEST_F(Layout, TheTitleBarButtonHidesAndShowsTheBars) {
  HWNDstruct* menu = component(root, kCompMenuBar);
  HWNDstruct* tools = component(root, kCompTopToolbar);
  HWNDstruct* body = component(root, kCompBody);
  const int32_t height = os->height();
  const int32_t bodytop = body->wrect.top;
  WNDdoToolbarSwitchMode(root);
  EXPECT_FALSE(WNDisWindowVisible(menu));
  EXPECT_FALSE(WNDisWindowVisible(tools));
  EXPECT_EQ(os->height(), height - 50);
  EXPECT_EQ(body->wrect.top, bodytop - 50);
  WNDdoToolbarSwitchMode(root);
  EXPECT_TRUE(WNDisWindowVisible(menu));
  EXPECT_TRUE(WNDisWindowVisible(tools));
  EXPECT_EQ(os->height(), height);
  EXPECT_EQ(body->wrect.top, bodytop);
}

}  // namespace
