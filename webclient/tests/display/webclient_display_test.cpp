// The web client's window on a real X display (run under xvfb-run by
// tools/display-test): the program's own web server on loopback serves a
// remote form, the host shows it in a window of the window layer, and X
// events typed into its field and a click on its button bring the server's
// answer into the window, read back from the X server; a button whose
// event method runs on the client changes the window with nothing sent.

#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "core/util/fldfnxn.h"
#include "engine/method/instfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "server/formcache.h"
#include "server/rtaskfmt.h"
#include "server/tests/webfixture.h"
#include "webclient/host/hostwindow.h"
#include "webclient/host/webhost.h"
#include "webclient/twexapi.h"
#include "webclient/twexdrag.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/tests/gridfield.h"
#include "webclient/twexform.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"

// The X headers last: their macros would change the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

struct fieldmaker : windowstest::fieldsfx {
  using fieldsfx::addfieldin;
};

class WebClientOnTheDisplay : public webtest::webfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/webclient/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    webfx::SetUp();
    cache = maketempdir("webclient-display");
    setenv("XDG_CONFIG_HOME", cache.c_str(), 1);
    const int32_t task = shopclass("rtOrders", kFmtRemoteTask);
    storetext(shop, task, 0, 0, "$construct", "set n to 1", {{"prow", kList}, {"n", kInteger}});
    {
      short err = 0;
      rtaskfmt fmt(fmtref{shop, task}, &err);
      ASSERT_EQ(err, 0);
      fmt.setHeadAttribLong(kTaskHeadAutoSend, 1);
      ASSERT_EQ(fmt.save(1), 0);
    }
    form = shopclass("rfOrder", kFmtRemoteForm);
    fldval name;
    name.setchar(str255("rtOrders", kCsetNative), 0);
    ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 13, name), 0);
    addvar(shop, form, 126, "customer", kCharacter);
    addvar(shop, form, 126, "answer", kCharacter);
    storetext(shop, form, 0, 0, "$construct", "set answer to 'waiting'", {{"prow", kList}});
    field(1, "customer", "customer", 20, 20, 0);
    field(2, "greet", nullptr, 20, 60, 3);
    field(3, "answer", "answer", 20, 100, 0);
    storetext(shop, form, 2, 0, "$event", "set answer to concat('hello ',customer)");
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    window.reset();
    if (client) client->stop([&] { serve([&] { return client->poll(); }, 1); });
    client.reset();
    if (display) XCloseDisplay(display);
    webfx::TearDown();
    std::filesystem::remove_all(cache);
  }
  void field(short n, const char* fname, const char* var, int32_t left, int32_t top, int32_t type) {
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), n, fname, nullptr, 0, form, type, 0, 0, [&](crbtype* r) {
      r->setlong(convrec::kObjLeft, left);
      r->setlong(convrec::kObjTop, top);
      r->setlong(convrec::kObjWidth, 160);
      r->setlong(convrec::kObjHeight, 24);
      if (!var) return;
      const locptype at = classloc(shop, form);
      fldfnxn ref;
      ASSERT_TRUE(ref.setfromname(at, 126, str255(var, kCsetNative)));
      r->setfnxn(convrec::kObjDataName, at, ref);
    });
  }
  // Field n's event method, run on the client.
  void clientEvent(short n, const char* text) {
    storetext(shop, form, n, 0, "$event", text);
    instfmt(fmtref{shop, form}).setClientExec(n, 0, true);
    cacheArrClass::clearAllCachedData();
  }
  // Runs the server and the window's events for a while, or until done.
  void run(int ms, const std::function<bool()>& done = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    serve([&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) window->handle(e);
      if (client->poll()) window->refresh();
      return (done && done()) || std::chrono::steady_clock::now() >= until;
    }, ms / 1000 + 2);
  }
  void openStockGrid(int32_t height, tTWEXform*& f, Window& w);
  // The apples' quantity (the second column of the first list row)
  // clicked, until the server has the cell change.
  void clickApplesQuantity(tTWEXform* f, Window w) {
    click(w, kGridLeft + 90 + 45, kGridTop + 17 + 8);
    run(2000, [&] { return f->findObject(3)->shown() == "apples 3"; });
  }
  static constexpr short kGrid = 4;
  static constexpr int32_t kGridLeft = 20, kGridTop = 140;
  // The form opened from the server and shown in a window with the input
  // focus.
  void openWindow(tTWEXform*& f, Window& w) {
    client = std::make_unique<webhost>(cache);
    ASSERT_TRUE(client->start("http://127.0.0.1:" + std::to_string(port) + "/shop/rfOrder"));
    serve([&] { return client->poll() && !TWEX_CommsStillWaiting(client->inst()); });
    f = client->inst()->currentForm();
    ASSERT_NE(f, nullptr) << client->lastMessage();
    window = std::make_unique<hostwindow>(client->inst());
    ASSERT_TRUE(window->refresh());
    window->show();
    SDL_StartTextInput();
    run(500);
    w = xwindow();
    ASSERT_NE(w, 0u);
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
  }
  Window xwindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window->window()->sdl(), &info) ? info.info.x11.window : 0;
  }
  void send(Window w, int type, long mask, XEvent& e) {
    e.type = type;
    XSendEvent(display, w, True, mask, &e);
    XFlush(display);
    run(100);
  }
  void click(Window w, int x, int y) {
    button(w, x, y, ButtonPress);
    button(w, x, y, ButtonRelease);
  }
  // The left button pressed or let go at a point.
  void button(Window w, int x, int y, int type) {
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XFlush(display);
    run(100);
    XEvent e{};
    e.xbutton.display = display;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    if (type == ButtonRelease) e.xbutton.state = Button1Mask;
    send(w, type, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, e);
  }
  // The mouse moved to a point with the left button held.
  void drag(Window w, int x, int y) {
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XEvent e{};
    e.xmotion.display = display;
    e.xmotion.window = w;
    e.xmotion.root = DefaultRootWindow(display);
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = Button1Mask;
    e.xmotion.same_screen = True;
    send(w, MotionNotify, PointerMotionMask | Button1MotionMask, e);
  }
  XEvent keyEvent(Window w, KeySym sym, unsigned int state) {
    XEvent e{};
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, sym);
    e.xkey.state = state;
    e.xkey.same_screen = True;
    return e;
  }
  void key(Window w, KeySym sym, unsigned int state = 0) {
    XEvent e = keyEvent(w, sym, state);
    send(w, KeyPress, KeyPressMask, e);
    send(w, KeyRelease, KeyReleaseMask, e);
  }
  // A key pressed with Control held (its own press and release around it).
  void controlKey(Window w, KeySym sym) {
    XEvent down = keyEvent(w, XK_Control_L, 0), up = keyEvent(w, XK_Control_L, ControlMask);
    send(w, KeyPress, KeyPressMask, down);
    key(w, sym, ControlMask);
    send(w, KeyRelease, KeyReleaseMask, up);
  }
  cairo_surface_t* readback(Window w, int width, int height) {
    XSync(display, False);
    XImage* img = XGetImage(display, w, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!img) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
  }

  int32_t form = 0;
  std::string cache;
  Display* display = nullptr;
  std::unique_ptr<webhost> client;
  std::unique_ptr<hostwindow> window;
};

TEST_F(WebClientOnTheDisplay, TypingAndAClickBringTheServersAnswerIntoTheWindow) {
  ASSERT_TRUE(OSvideo() && OSdisplay()) << "the window layer is not on the X display";
  tTWEXform* f = nullptr;
  Window w = 0;
  openWindow(f, w);
  if (HasFatalFailure()) return;
  click(w, 40, 30);
  for (KeySym k : {XK_a, XK_n, XK_n}) key(w, k);
  run(300);
  EXPECT_EQ(f->findObject(1)->shown(), "ann") << "the keys reached the field";
  const int32_t sent = client->messagesSent();
  click(w, 60, 70);
  run(3000, [&] { return f->findObject(3)->shown() == "hello ann"; });
  EXPECT_EQ(client->messagesSent(), sent + 1) << "the click went to the server";
  EXPECT_EQ(f->findObject(3)->shown(), "hello ann") << client->lastMessage() << " " << client->inst()->resultCode();
  run(300);
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_order_display", {8, 40})) << "the window shows what the form paints";
  cairo_surface_destroy(s);
}

TEST_F(WebClientOnTheDisplay, AClientMethodChangesTheWindowWithNothingSent) {
  ASSERT_TRUE(OSvideo() && OSdisplay()) << "the window layer is not on the X display";
  clientEvent(2, "set answer to concat('client ',upper(customer),' ',len(customer))");
  tTWEXform* f = nullptr;
  Window w = 0;
  openWindow(f, w);
  if (HasFatalFailure()) return;
  click(w, 40, 30);
  for (KeySym k : {XK_b, XK_e, XK_n}) key(w, k);
  run(300);
  const int32_t sent = client->messagesSent();
  click(w, 60, 70);
  run(500, [&] { return f->findObject(3)->shown() == "client BEN 3"; });
  EXPECT_EQ(f->findObject(3)->shown(), "client BEN 3") << client->lastMessage();
  EXPECT_EQ(client->messagesSent(), sent) << "nothing went to the server";
  run(300);
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_client_display", {8, 40})) << "the window shows the client method's answer";
  cairo_surface_destroy(s);
}

TEST_F(WebClientOnTheDisplay, AButtonDraggedOntoAFieldIsDroppedThereByAClientMethod) {
  ASSERT_TRUE(OSvideo() && OSdisplay()) << "the window layer is not on the X display";
  clientEvent(3, "on event kEvDrop\nset answer to concat('dropped ',evdragfrom)");
  tTWEXform* f = nullptr;
  Window w = 0;
  openWindow(f, w);
  if (HasFatalFailure()) return;
  // The button may be dragged, the answer field takes dropped objects.
  const auto set = [&](short object, int32_t attribute, int32_t value) {
    fldval which, v;
    which.setlong(attribute);
    v.setlong(value);
    f->findObject(object)->setProperty(which, v);
  };
  set(2, 508, 1);
  set(3, 509, 0x4000);
  const int32_t sent = client->messagesSent();
  button(w, 60, 70, ButtonPress);
  drag(w, 70, 90);
  drag(w, 90, 112);
  run(300);
  EXPECT_EQ(twexdrag::target(), f->findObject(3)) << "the field under the mouse takes the drop";
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_drag_display", {8, 40})) << "the outline over the framed field";
  cairo_surface_destroy(s);
  button(w, 90, 112, ButtonRelease);
  run(500, [&] { return f->findObject(3)->shown() == "dropped greet"; });
  EXPECT_EQ(f->findObject(3)->shown(), "dropped greet") << client->lastMessage();
  EXPECT_EQ(twexdrag::current(), nullptr);
  EXPECT_EQ(client->messagesSent(), sent) << "the drop never went to the server";
}

// A form class with a vertical scroll bar and a field below what shows: a
// real click on the bar below its thumb scrolls a page, the window shows
// it, and a click on the field now in view makes it current.
TEST_F(WebClientOnTheDisplay, AClickOnTheFormsScrollBarScrollsItAPage) {
  ASSERT_TRUE(OSvideo() && OSdisplay()) << "the window layer is not on the X display";
  constexpr short kLow = 4;
  field(kLow, "low", nullptr, 20, 300, 0);
  {
    classholder cls(fmtref{shop, form});
    ASSERT_NE(cls.get(), nullptr);
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    constexpr uint32_t kVerticalBar = 2;
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), style, kVerticalBar));
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{0, 0, 160, 240}));
    ASSERT_EQ(cls->save(1), 0);
  }
  cacheArrClass::clearAllCachedData();
  tTWEXform* f = nullptr;
  Window w = 0;
  openWindow(f, w);
  if (HasFatalFailure()) return;
  EXPECT_EQ(f->width, 240 + 15) << "the design and the bar's room";
  EXPECT_EQ(f->height, 160);
  click(w, 247, 150);
  run(300);
  EXPECT_EQ(f->vPos, 20) << "a page of 20 steps of 8 pixels";
  click(w, 247, 158);  // below the thumb, which now ends at 156
  run(300);
  EXPECT_EQ(f->vPos, 21) << "the last position: 40 - 20 + 1";
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_form_scrolled_display", {8, 40})) << "the low field in view";
  cairo_surface_destroy(s);
  click(w, 40, 300 - 168 + 10);
  run(3000, [&] { return client->inst()->curField() == f->findObject(kLow); });
  EXPECT_EQ(client->inst()->curField(), f->findObject(kLow)) << client->lastMessage();
}

// The stock (fruits and their quantities) shown by a data grid of a height
// at (kGridLeft, kGridTop), its cell changes telling the server, which
// answers with the first row; the form opened in its window.
void WebClientOnTheDisplay::openStockGrid(int32_t height, tTWEXform*& f, Window& w) {
  ASSERT_TRUE(OSvideo() && OSdisplay()) << "the window layer is not on the X display";
  tTWEXextLibManager::setFolder(ZEMRA_WEB_COMPONENTS);
  addvar(shop, form, 126, "stock", kList);
  storetext(shop, form, 0, 0, "$construct",
            "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\n"
            "do stock.$cols.$add('qty',kInteger,0)\n"
            "do stock.$add('apples',3)\ndo stock.$add('pears',5)\nset answer to 'waiting'",
            {{"prow", kList}});
  webclienttest::addGridField(*tqappfileStd::openstore(shop), form, classloc(shop, form), kGrid, kGridLeft, kGridTop,
                              240, height, "stock", 2);
  storetext(shop, form, kGrid, 0, "$event", "set answer to concat(stock.1.fruit,' ',stock.1.qty)");
  cacheArrClass::clearAllCachedData();
  openWindow(f, w);
}

TEST_F(WebClientOnTheDisplay, AGridCellTypedIntoReachesTheServersList) {
  tTWEXform* f = nullptr;
  Window w = 0;
  openStockGrid(72, f, w);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(f->findObject(kGrid)->ext && f->findObject(kGrid)->ext->loaded());
  // (The grid's first focus made the quantity current: the click puts
  // the caret after its editor's 3.)
  clickApplesQuantity(f, w);
  EXPECT_EQ(f->findObject(3)->shown(), "apples 3") << "the cell change went to the server";
  for (KeySym k : {XK_4, XK_2, XK_Down}) key(w, k);
  run(3000, [&] { return f->findObject(3)->shown() == "apples 342"; });
  EXPECT_EQ(f->findObject(3)->shown(), "apples 342") << client->lastMessage() << " " << client->inst()->resultCode();
  run(300);
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_grid_display", {8, 40})) << "the window shows the grid and the answer";
  cairo_surface_destroy(s);
}

TEST_F(WebClientOnTheDisplay, ControlKeysCutAndPasteInAGridCell) {
  tTWEXform* f = nullptr;
  Window w = 0;
  openStockGrid(72, f, w);
  if (HasFatalFailure()) return;
  // The apples' quantity typed into (after its 3), all of it cut with
  // Control-A and Control-X, then pasted back with Control-V after a 1.
  clickApplesQuantity(f, w);
  for (KeySym k : {XK_4, XK_2}) key(w, k);
  controlKey(w, XK_a);
  controlKey(w, XK_x);
  key(w, XK_1);
  controlKey(w, XK_v);
  key(w, XK_Down);
  run(3000, [&] { return f->findObject(3)->shown() == "apples 1342"; });
  EXPECT_EQ(f->findObject(3)->shown(), "apples 1342") << client->lastMessage();
}

TEST_F(WebClientOnTheDisplay, AGridCellChosenFromItsDropListReachesTheServersList) {
  constexpr int32_t kLeft = kGridLeft, kTop = kGridTop;
  tTWEXform* f = nullptr;
  Window w = 0;
  openStockGrid(90, f, w);
  if (HasFatalFailure()) return;
  tTWEXextObj* grid = f->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  // The quantities chosen from a drop list of the stock's fruits: a line's
  // number goes into the cell.
  fldval v;
  v.setlong(2);
  ASSERT_TRUE(grid->setProperty(-1005, v));
  ASSERT_TRUE(grid->setProperty(-999, v));
  v.setchar(str255("stock", kCsetNative), 0);
  ASSERT_TRUE(grid->setProperty(-1000, v));
  // The grid's first focus makes the cell current; the click then lands
  // on its drop list, whose list drops.
  const int32_t x = kLeft + 90 + 45, y = kTop + 17 + 8;
  click(w, x, y);
  run(2000, [&] { return f->findObject(3)->shown() == "apples 3"; });
  run(300);
  cairo_surface_t* s = readback(w, f->width, f->height);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_droplist_display", {8, 40})) << "the fruits dropped below the cell";
  cairo_surface_destroy(s);
  click(w, x, kTop + 2 * 17 + 15 + 7);  // the second line, pears
  key(w, XK_Down);
  run(3000, [&] { return f->findObject(3)->shown() == "apples 2"; });
  EXPECT_EQ(f->findObject(3)->shown(), "apples 2") << client->lastMessage();
}

}  // namespace
