// The text and list fields on a real X display (the test command runs this
// program under xvfb-run): a multi-line field typed into, a list field and
// a headed list clicked and keyed, through SDL events as the display sends
// them, a string grid clicked, typed into and tabbed through, a list
// field and an icon array clicked and keyed, a data grid shown, a rich
// text field typed into and styled, the pop-up text editor's toolbar and
// a data grid's picture cell clicked with real X clicks, a drop list's
// list opened in a window of its own and a line of it clicked; their
// values read back through the notation, and what the X
// server shows compared with the back buffer and the fields' golden
// pictures. Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

#include <X11/keysym.h>
#include <vector>

#include "engine/notation/attcodes.h"
#include "fields/tests/textfieldfx.h"
#include "fields/fldtip.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmultrans.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "fields/tqfdatagrid.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfpopupedit.h"
#include "fields/tests/pngfx.h"
#include "fields/tests/textobjectfx.h"
#include "fields/tqfeditrich.h"
#include "fields/tqfhlist.h"
#include "fields/tqficonarray.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqflistfield.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"

#include "platform/tests/display/xreadback.h"
#include "fields/tests/display/displayfx.h"
#include "platform/tests/xdisplayfx.h"

namespace {

using fieldtest::OnTheDisplay;
using fieldtest::settle;

class MultiLineOnTheDisplay : public OnTheDisplay<260, 160> {
 protected:
  // A text typed in the pieces an SDL text event holds.
  void typed(const std::string& text) {
    constexpr size_t kPiece = 20;
    for (size_t at = 0; at < text.size(); at += kPiece) type(text.substr(at, kPiece).c_str());
  }
};
using HeadedListOnTheDisplay = OnTheDisplay<300, 160>;

using EntryOnTheDisplay = OnTheDisplay<300, 200>;

// A right click in an entry field shows its edit menu over the window;
// End and Return pick its last line, Select All, which the field does.
TEST_F(EntryOnTheDisplay, ARightClickShowsTheEditMenuAndALineRuns) {
  auto* f = made<tqfEdit>(qrect{20, 10, 39, 229}, 0);
  f->settext("a right click shows the menu");
  f->setSelection(3, 3);
  focus(f);
  settle(os);
  // SDL keeps a click that comes just after the window took the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Window xw = 0;
  Display* d = fieldtest::xpointerat(os, 40, 30, xw);
  ASSERT_NE(d, nullptr);
  cairo_surface_t* shot = nullptr;
  // While the menu is open another client reads the screen and presses
  // the keys.
  std::thread user([&] {
    Display* keys = XOpenDisplay(nullptr);
    if (keys == nullptr) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const qrect r = os->bounds();
    shot = xreadback::image(keys, DefaultRootWindow(keys), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
    for (KeySym sym : {XK_End, XK_Return}) {
      xreadback::sendkey(keys, xw, sym);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(keys);
  });
  for (int type : {ButtonPress, ButtonRelease}) {
    xreadback::sendbutton(d, xw, type, 40, 30, Button3);
    XSync(d, False);
    // The press opens the menu, whose loop runs until Return.
    fieldtest::dispatchfor(type == ButtonPress ? 2000 : 150);
  }
  user.join();
  XCloseDisplay(d);
  EXPECT_EQ(f->selfirst(), 0);
  EXPECT_EQ(f->sellast(), static_cast<int32_t>(f->gettext().size())) << "Select All";
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "entry_edit_menu", golden::tolerance{8, 60}));
  cairo_surface_destroy(shot);
}

TEST_F(MultiLineOnTheDisplay, TypedLinesAreShownAndReadBack) {
  auto* f = made<tqfEditMulTrans>(qrect{10, 10, 129, 229}, kWSvScroll);
  f->settext("");
  f->dataChanged(0);
  focus(f);
  type("First");
  key(vkReturn);
  type("second");
  settle(os);
  EXPECT_EQ(gettext(f, 500), "First\rsecond");
  // The field's line count through its command attribute.
  EXPECT_EQ(f->linecount(), 2);
  // The golden picture's text, typed over what was there.
  f->select(0, static_cast<int32_t>(f->gettext().size()));
  typed("The multi-line field wraps its words at the width of the field.");
  key(vkReturn);
  typed("A second paragraph follows the return,");
  key(vkReturn);
  key(vkReturn);
  typed("and one after an empty line. Then more lines that scroll.");
  f->select(4, 20);
  shows("multiline_field");
}

TEST_F(HeadedListOnTheDisplay, HeadingsAndLinesAreClickedAndKeyed) {
  auto* f = made<tqfHList>(qrect{10, 10, 149, 289}, kWSvScroll);
  // A user window's list (its heading presses reach its methods).
  f->state(3) |= tqfld::kState3UserDefined;
  f->setColumnNames("Name,10+Size,6+Kind+");
  f->setColumnJst(1, kJstRight);
  f->setSortColumn(0, false);
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture", "gamma\t1 KB\tFolder"})
    f->insertLine(0, l, 0);
  for (int i = 4; i <= 12; i++) f->insertLine(0, "file" + std::to_string(i) + "\t" + std::to_string(i) + " KB\tText", 0);
  f->setUpScrollRange(1);
  focus(f);
  // A click on the first line, then down: line 2 is current.
  click(f, 20, f->headingheight() + f->lineheight() / 2);
  EXPECT_EQ(f->curLine(), 1);
  key(vkDown);
  EXPECT_EQ(f->curLine(), 2);
  // A heading pressed sends its event; the widths through the notation.
  events.codes.clear();
  click(f, 220, f->headingheight() / 2);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfHList::kEvHeadingClick}));
  const int32_t w = GDIcharWidth('W', &f->textspec());
  EXPECT_EQ(gettext(f, 657), std::to_string(10 * w) + "," + std::to_string(6 * w) + ",50");
  // The first heading current again; the field has the focus (its frame
  // round the current line).
  click(f, 5, f->headingheight() / 2);
  shows("headed_list_focused");
}

// The real pointer over a heading makes it hot, drawn so on the server;
// moved down to the lines, the heading is plain again.
TEST_F(HeadedListOnTheDisplay, TheHeadingUnderThePointerIsHot) {
  auto* f = made<tqfHList>(qrect{10, 10, 149, 289}, kWSvScroll);
  f->setColumnNames("Name,10+Size,6+Kind+");
  for (const char* l : {"alpha.txt\t12 KB\tText", "beta.png\t340 KB\tPicture"}) f->insertLine(0, l, 0);
  f->setUpScrollRange(1);
  fieldtest::settle(os);
  const int32_t w = GDIcharWidth('W', &f->textspec());
  qpoint at{static_cast<int16_t>(f->headingheight() / 2), static_cast<int16_t>(13 * w)};
  WNDmapWindowPoint(f->hwnd(), top->hwnd(), &at);
  ASSERT_TRUE(fieldtest::xmove(os, at.h, at.v));
  EXPECT_EQ(f->hotcolumn(), 1) << "the Size heading";
  shows("headed_list_hot");
  qpoint below{static_cast<int16_t>(f->headingheight() + 20), static_cast<int16_t>(13 * w)};
  WNDmapWindowPoint(f->hwnd(), top->hwnd(), &below);
  ASSERT_TRUE(fieldtest::xmove(os, below.h, below.v));
  EXPECT_EQ(f->hotcolumn(), -1);
  // The pointer leaves the window, out of the way of the tests after.
  ASSERT_TRUE(fieldtest::xmove(os, 600, 600));
}

// A string grid of three text columns.
class textgrid : public tqfStringGrid {
 public:
  explicit textgrid(FLDcreateStruct* c) : tqfStringGrid(c, 3) {}
};
using StringGridOnTheDisplay = OnTheDisplay<300, 180>;

TEST_F(StringGridOnTheDisplay, CellsAreClickedTypedIntoAndReadBack) {
  auto* g = made<textgrid>(qrect{10, 10, 169, 289}, kWSvScroll);
  g->setrows(40);
  const char* heads[] = {"Item", "Count", "Where"};
  for (int c = 1; c <= 3; c++) g->setcell(1, c, heads[c - 1]);
  for (int r = 2; r <= 40; r++) {
    g->setcell(r, 1, "Item " + std::to_string(r - 1));
    g->setcell(r, 2, std::to_string((r - 1) * 7));
    g->setcell(r, 3, r % 2 ? "Shelf" : "Store");
  }
  g->updateScrollRange();
  // Before a click the grid shows no editor.
  shows("string_grid");
  // A click on the second data row's count, a new count typed, tab.
  const qrect cell = g->cellRect(3, 2);
  click(g, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(getlong(g, 718), 3);
  EXPECT_EQ(getlong(g, 717), 2);
  focus(g->celleditor());
  type("99");
  key(vkTab);
  EXPECT_EQ(g->cell(3, 2), "99");
  EXPECT_EQ(getlong(g, 717), 3);
  EXPECT_EQ(gettext(g, 657), "90,90,90");
  shows("string_grid_edited");
}

using ListOnTheDisplay = OnTheDisplay<240, 160>;

TEST_F(ListOnTheDisplay, LinesAreClickedAndKeyedAndReadBack) {
  auto* f = made<tqfListField>(qrect{10, 10, 149, 229}, kWSvScroll);
  f->setMode(0, 1, 0);
  for (int i = 1; i <= 30; i++) f->insertLine(0, "List line " + std::to_string(i), i);
  f->setMode(0, 0, 0);
  f->setUpScrollRange(1);
  focus(f);
  click(f, 20, 2 * f->lineheight() + f->lineheight() / 2);
  EXPECT_EQ(f->curLine(), 3);
  key(vkDown);
  key(vkDown);
  EXPECT_EQ(f->curLine(), 5);
  shows("list_field_display");
}

using IconsOnTheDisplay = OnTheDisplay<260, 160>;

TEST_F(IconsOnTheDisplay, EntriesAreClickedAndKeyed) {
  fieldtest::squares pictures;
  FLDcreateStruct c = place(qrect{10, 10, 149, 249}, 0);
  auto* f = new tqfIconArray(&c, 0);
  f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  ASSERT_TRUE(f->setup(&c));
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype id, text;
  id.type = kInteger;
  text.type = kCharacter;
  text.length = finfotype::kMaxVarLength;
  l->addcol(1, id, nullptr);
  l->addcol(2, text, nullptr);
  qlist list(l);
  for (int i = 1; i <= 6; i++) {
    list.insline(i, nullptr, 0);
    fldval v, t;
    v.setlong(1700 + i);
    const std::string name = "Icon " + std::to_string(i);
    t.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
    list.putcval(i, 1, v);
    list.putcval(i, 2, t);
  }
  f->setList(list, 1, 1, 2);
  f->setLargeIconView(1);
  focus(f);
  qrect entry, icon, label;
  f->getEntryRectangles(0, 1, entry, icon, label);
  click(f, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  EXPECT_EQ(getlong(f, 501), 2);
  key(vkRight);
  EXPECT_EQ(getlong(f, 501), 3);
  shows("icon_array_display");
}

using DataGridOnTheDisplay = OnTheDisplay<300, 140>;

TEST_F(DataGridOnTheDisplay, AListShowsByItsColumnsTypes) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 129, 289}, kWSvScroll);
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype name, flag, amount;
  name.type = kCharacter;
  name.length = finfotype::kMaxVarLength;
  flag.type = kBoolean;
  amount.type = kInteger;
  l->addcol(1, name, nullptr);
  l->addcol(2, flag, nullptr);
  l->addcol(3, amount, nullptr);
  qlist list(l);
  const char* names[] = {"Apples", "Pears", "Plums"};
  for (int i = 1; i <= 3; i++) {
    list.insline(i, nullptr, 0);
    fldval n, b, a;
    n.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(names[i - 1]), static_cast<int32_t>(std::strlen(names[i - 1])), 0);
    b.setbool(i == 2 ? kBoolTrue : kBoolFalse, 0);
    a.setlong(i * 12);
    list.putcval(i, 1, n);
    list.putcval(i, 2, b);
    list.putcval(i, 3, a);
  }
  g->setList(l);
  g->setColumnNames("#,Fruit,Ripe,Boxes");
  EXPECT_EQ(gettext(g, 366), "#,Fruit,Ripe,Boxes");
  EXPECT_EQ(g->cell(3, 3), "true");
  shows("data_grid_display");
  delete l;
}

using RichOnTheDisplay = OnTheDisplay<260, 120>;

TEST_F(RichOnTheDisplay, TypedTextTakesTheStyleAndColourGiven) {
  auto* f = made<tqfEditRich>(qrect{10, 10, 109, 249}, 0);
  f->settext("");
  f->dataChanged(0);
  focus(f);
  type("Plain, ");
  f->applySelectionStyle(2, 1, 0, true);
  type("bold, ");
  f->applySelectionStyle(1, 255, 0x0000CC, true);
  type("and red bold.");
  settle(os);
  EXPECT_EQ(tqfEditRich::convRichText(f->gettext()), "Plain, bold, and red bold.");
  EXPECT_EQ(gettext(f, 500).size(), f->gettext().size()) << "the value keeps its escapes";
  shows("rich_field_display");
}


using PopupEditorOnTheDisplay = OnTheDisplay<300, 200>;

// Real X clicks on the pop-up's toolbar make the selected word bold and
// the whole text centred; the pop-up's own window, as the X server shows
// it, is its golden picture; the text goes back to the object.
TEST_F(PopupEditorOnTheDisplay, ToolbarClicksStyleTheTextWhichGoesBack) {
  auto* object = made<fieldtest::textobject>(qrect{40, 20, 59, 139}, 0);
  const GDItextSpecStruct spec{fieldtest::sansfont(11), 0, 0, 0x000000};
  auto* popup = new tqfPopupEditRich(1, object, qrect{60, 40, 79, 239}, spec, "Edit this title", 0);
  OSwindow* pw = popup->getwnd()->window();
  ASSERT_NE(pw, nullptr);
  settle(pw);
  tqfEdit* e = popup->editor();
  e->setSelection(5, 9);
  const auto click = [&](int16_t ident) {
    tqfld* f = popup->toolbar()->getToolControlFromId(ident, 0)->field();
    qrect r;
    WNDgetWindowRect(f->hwnd(), &r);
    const qrect b = pw->bounds();
    return fieldtest::xclick(pw, (r.left + r.right) / 2 - b.left, (r.top + r.bottom) / 2 - b.top);
  };
  // Without a window manager the X window is activated by a first click:
  // one on the toolbar's band beside the tools.
  ASSERT_TRUE(fieldtest::xclick(pw, pw->bounds().right - pw->bounds().left - 10, 12));
  EXPECT_FALSE(popup->committed());
  ASSERT_TRUE(click(tqfPopupEditRich::kToolBold));
  ASSERT_TRUE(click(tqfPopupEditRich::kToolCentre));
  EXPECT_EQ(e->textspec().justification, kJstCentre);
  EXPECT_TRUE(popup->toolbar()->getToolControlFromId(tqfPopupEditRich::kToolBold, 0)->selected());
  EXPECT_EQ(e->gettext().find(tqfEditRich::escape(2, 1)), 5u) << "bold from the selected word on";
  EXPECT_FALSE(popup->committed()) << "clicks into the toolbar keep it editing";
  const qrect b = pw->bounds();
  const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
  cairo_surface_t* shown = xreadback::readback(pw, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(pw->backbuffer(), shown, w, h), 0);
  EXPECT_TRUE(golden::matches(shown, "popup_editor_display", golden::tolerance{8, 60}));
  cairo_surface_destroy(shown);
  tqcmd* command = nullptr;
  EXPECT_TRUE(popup->processCmd(23, nullptr, command, 0));
  EXPECT_EQ(tqfEditRich::convRichText(object->given[kAttText]), "Edit this title");
  delete popup;
}

using PictureGridOnTheDisplay = OnTheDisplay<300, 160>;

// A real X click on a picture cell makes it current: the picture cell
// shows its picture; the grid as the X server shows it.
TEST_F(PictureGridOnTheDisplay, APictureCellClickedBecomesCurrent) {
  auto* g = made<tqfDataGrid>(qrect{10, 10, 149, 289}, kWSvScroll);
  lsttype* l = fieldtest::emptylist({kCharacter, kPicture});
  qlist list(l);
  const char* names[] = {"Red", "Green", "Blue"};
  const std::string pngs[] = {fieldtest::pngof(24, 16, 0.8, 0.1, 0.1), fieldtest::pngof(24, 16, 0.1, 0.6, 0.1),
                              fieldtest::pngof(24, 16, 0.1, 0.2, 0.8)};
  for (int i = 1; i <= 3; i++) {
    list.insline(i, nullptr, 0);
    fldval n, p;
    n.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(names[i - 1]), static_cast<int32_t>(std::strlen(names[i - 1])), 0);
    p.setbinary(kPicture, reinterpret_cast<const uchar*>(pngs[i - 1].data()), static_cast<int32_t>(pngs[i - 1].size()), 0);
    list.putcval(i, 1, n);
    list.putcval(i, 2, p);
  }
  g->autoRowHeight = 1;
  g->setList(l);
  g->setColumnNames("#,Colour,Sample");
  settle(os);
  qrect cell = g->cellRect(4, 3);
  qpoint at{static_cast<int16_t>((cell.top + cell.bottom) / 2), static_cast<int16_t>((cell.left + cell.right) / 2)};
  WNDmapWindowPoint(g->hwnd(), top->hwnd(), &at);
  ASSERT_TRUE(fieldtest::xclick(os, at.h, at.v));
  EXPECT_EQ(std::make_pair(g->currow(), g->curcol()), std::make_pair(4, 3));
  EXPECT_EQ(g->currentEditor(), g->pictureCell());
  EXPECT_EQ(g->pictureCell()->picture(), pngs[2]);
  shows("data_grid_pictures_display");
  delete l;
}

}  // namespace

namespace {

using DropListOnTheDisplay = OnTheDisplay<240, 60>;

// A drop list near the bottom of a low window opens its list in a
// frameless window of its own that reaches below the field's window; what
// the server shows there is the list, and a real click on a line of it
// picks that line and closes the list.
TEST_F(DropListOnTheDisplay, ItsListIsAWindowOfItsOwnBeyondTheFieldsWindow) {
  auto* f = made<tqfDroplist>(qrect{30, 10, 51, 150}, 0);
  const qpoint in{10, 40};
  for (int i = 1; i <= 8; i++) f->addLine("Drop line " + std::to_string(i));
  f->setListCurLine(1);
  settle(os);
  qpoint at = in;
  WNDmapWindowPoint(f->hwnd(), top->hwnd(), &at);
  ASSERT_TRUE(fieldtest::xclick(os, at.h, at.v));
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  OSwindow* const open = popup->window();
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open, os);
  settle(open);
  // Below the field, beyond the field's window's bottom.
  qpoint fieldBottom{21, 0};
  WNDmapWindowPoint(f->hwnd(), kHWNDscreen, &fieldBottom);
  EXPECT_GE(open->bounds().top, fieldBottom.v);
  EXPECT_LE(open->bounds().top, fieldBottom.v + 2);
  EXPECT_GT(open->bounds().bottom, os->bounds().bottom);
  const int32_t w = open->width(), h = open->height();
  cairo_surface_t* shown = xreadback::readback(open, w, h);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(open->backbuffer(), shown, w, h), 0) << "the server shows the list's own window";
  cairo_surface_destroy(shown);
  // The fourth line clicked in the list's window.
  const int32_t y = 1 + 3 * popup->lineheight() + popup->lineheight() / 2;
  ASSERT_TRUE(fieldtest::xclick(open, 20, y, os));
  EXPECT_FALSE(f->isdropped());
  EXPECT_EQ(tqfDroplist::openPopup(), nullptr);
  EXPECT_EQ(f->curline(), 4);
}

}  // namespace

namespace {

using TipOnTheDisplay = OnTheDisplay<300, 120>;

// The X server's own input, as the keyboard and mouse give it (XTEST,
// loaded where the server has it): it goes where the server sends it,
// to the focus or to the window under the pointer.
using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);
using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);

void* xtest() {
  static void* lib = dlopen("libXtst.so.6", RTLD_NOW);
  return lib;
}

// The tip's window: a help tag, the one the layer has of the tip's kind.
OSwindow* tipwindow() {
  for (OSwindow* w : OSwindow::all())
    if (w->kind == tqwnd::kToolTip && w->visible()) return w;
  return nullptr;
}

using xdisplayfx::keysto;

// The scroll tip shown so that it covers a global point.
void showtipat(const qpoint& global) {
  FLDtip::showScrollTip(str255("a tip over the field", kCsetPlatform),
                        qpoint{global.v - FLDtip::kOffset - 8, global.h - FLDtip::kOffset - 10});
}

// A tip shown over an entry field is the display's tooltip: it takes
// neither the keyboard (a key pressed still reaches the field's window)
// nor the click the user aims at the field under it (the caret goes
// where the click was, and the click closes the tip).
TEST_F(TipOnTheDisplay, ATipTakesNeitherTheKeyboardNorAClickMeantForTheField) {
  ASSERT_NE(xtest(), nullptr) << "the X server has no XTEST";
  auto fakekey = reinterpret_cast<FakeKey>(dlsym(xtest(), "XTestFakeKeyEvent"));
  auto fakebutton = reinterpret_cast<FakeButton>(dlsym(xtest(), "XTestFakeButtonEvent"));
  ASSERT_NE(fakekey, nullptr);
  ASSERT_NE(fakebutton, nullptr);
  auto* f = made<tqfEdit>(qrect{20, 10, 39, 289}, 0);
  f->settext("abcdefghijklmnopqrstuvwxyz");
  f->setSelection(0, 0);
  focus(f);
  settle(os);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XSetInputFocus(d, info.info.x11.window, RevertToParent, CurrentTime);
  XSync(d, False);
  fieldtest::dispatchfor(150);
  // The tip over the field's text, from its sixth letter on.
  qpoint field{10, 60};
  WNDmapWindowPoint(f->hwnd(), kHWNDscreen, &field);
  showtipat(field);
  OSwindow* tip = tipwindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(tip->sdl()) & SDL_WINDOW_TOOLTIP, 0u);
  SDL_SysWMinfo tipinfo;
  SDL_VERSION(&tipinfo.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(tip->sdl(), &tipinfo));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(d, tipinfo.info.x11.window, &attributes));
  EXPECT_TRUE(attributes.override_redirect) << "the window manager leaves a tip alone";
  fieldtest::dispatchfor(300);
  ASSERT_TRUE(FLDtip::shown());
  ASSERT_GE(field.v, tip->bounds().top);
  ASSERT_LE(field.v, tip->bounds().bottom);
  // The keyboard stays with the field's window.
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(d, &focused, &revert);
  EXPECT_EQ(focused, info.info.x11.window) << "the tip took the keyboard";
  keysto keys{os->id()};
  SDL_AddEventWatch(keysto::watch, &keys);
  fakekey(d, XKeysymToKeycode(d, XK_End), True, 0);
  fakekey(d, XKeysymToKeycode(d, XK_End), False, 0);
  XSync(d, False);
  fieldtest::dispatchfor(300);
  SDL_DelEventWatch(keysto::watch, &keys);
  EXPECT_EQ(keys.count, 1) << "the key pressed reached the field's window";
  // A click where the tip covers the field: the field takes it.
  showtipat(field);
  ASSERT_NE(tipwindow(), nullptr);
  fieldtest::dispatchfor(300);
  XWarpPointer(d, 0, DefaultRootWindow(d), 0, 0, 0, 0, field.h, field.v);
  XSync(d, False);
  fieldtest::dispatchfor(150);
  for (Bool down : {True, False}) {
    fakebutton(d, Button1, down, 0);
    XSync(d, False);
    fieldtest::dispatchfor(150);
  }
  XCloseDisplay(d);
  settle(os);
  EXPECT_GT(f->selfirst(), 0) << "the click reached the field under the tip";
  EXPECT_LT(f->selfirst(), 26);
  EXPECT_FALSE(FLDtip::shown()) << "the press closed the tip";
}

}  // namespace
