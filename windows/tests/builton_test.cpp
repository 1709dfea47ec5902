// Component fields whose component builds on a built-in field (the check
// box, radio button, push button, picture and icon array): the field made
// is that built-in field, with the component constructed on its window and
// hearing its messages first, the built-in behaviour kept (a click checks
// the box and stores the data item), the field saved as a component field,
// and the icon array's entries drawn by the component where it answers;
// and a plain component field whose data is its component's.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/qlist.h"
#include "core/iface/itemkinds.h"
#include "engine/edmode.h"
#include "engine/method/gnum.h"
#include "engine/tqcmd.h"
#include "fields/fldevent.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/oldedwc.h"
#include "fields/tests/clickfx.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfextcompkinds.h"
#include "fields/tqfstatusbar.h"
#include "fields/editcmds.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmtobj.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "plugins/compcontext.h"
#include "plugins/compfldinfo.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "plugins/compstdtables.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wrcomp.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

constexpr short kField = 5;
constexpr int32_t kLeft = 20, kTop = 30, kWidth = 160, kHeight = 100;
constexpr uint32_t kRed = 0x0000FF;
const std::string kObj = "$root.$windows.w1.$objs.b";

// A pixel as 0xBBGGRR of a picture of root's window, at x, y of a window
// in it.
uint32_t pixel(cairo_surface_t* s, HWNDstruct* from, HWNDstruct* root, int32_t x, int32_t y) {
  if (!s) return 0xFFFFFFFF;
  qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
  WNDmapWindowPoint(from, root, &p);
  cairo_surface_flush(s);
  const auto* data = cairo_image_surface_get_data(s);
  const uint32_t c = reinterpret_cast<const uint32_t*>(data + p.v * cairo_image_surface_get_stride(s))[p.h];
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class BuiltOn : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "builton.comp"}});
    fieldsfx::SetUp();
    addvar(host.get(), win, 121, "lv", kList);
    addvar(host.get(), win, 121, "bv", kBinary);
    storetext(host.get(), win, 0, 0, "$setbv", "set bv to p1", {{"p1", kBinary}});
    method(win, 0, "$getbv", "Return bv");
    method(win, 0, "$getv", "Return v");
    method(win, 0, "$fill",
           "do lv.$cols.$add('i',kInteger,kLongint)\ndo lv.$cols.$add('t',kCharacter,kSimplechar,100)\n"
           "do lv.$add(1,'one')\ndo lv.$add(2,'two')\ndo lv.$add(3,'three')");
  }
  void TearDown() override {
    if (window) run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  // Opens the window with one field of component, showing data (its
  // record's flags, and fill for further columns).
  tqfld* openwith(const char* component, const char* data, uint32_t flags = 0,
                  const std::function<void(crbtype*)>& fill = nullptr) {
    addfield(kField, "b", data, 0, 0, tqfBaseExtcomp::kFieldType, flags, 0, [&](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Builton", component);
      record->setlong(convrec::kObjLeft, kLeft);
      record->setlong(convrec::kObjTop, kTop);
      if (fill) fill(record);
    });
    window = open("w1");
    return window ? window->fldfromnum(kField) : nullptr;
  }
  double property(const std::string& name) { return run("set n to " + kObj + "." + name).n; }
  double v() { return run("set n to $root.$windows.w1.$getv()").n; }
  cairo_surface_t* picture() {
    wndevents::updateWindows();
    OSwindow* os = window->getwnd()->window();
    return os ? os->backbuffer() : nullptr;
  }
  // A press and release in the middle of the field, its events run at
  // once as the event loop runs them.
  static void click(tqfld* f) {
    const clickfx::eventsatonce now;
    qrect r;
    WNDgetClientRect(f->hwnd(), &r);
    clickfx::press(f->hwnd(), kWMlButtonDown, r);
  }

  std::unique_ptr<plugintest::componentfolder> folder;
  tqfWndopen* window = nullptr;
};

// Each component makes the built-in field its kind names, constructed on
// the field's window, and the field saves as a component field of its
// library and component with the built-in field's own columns.
TEST_F(BuiltOn, EachKindIsItsBuiltInFieldAndSavesAsAComponentField) {
  struct kindcase {
    const char* component;
    bool (*is)(tqfld*);
  };
  const kindcase cases[] = {
      {"BuiltCheck", [](tqfld* f) { return dynamic_cast<tqfCheckExtComp*>(f) != nullptr; }},
      {"BuiltRadio", [](tqfld* f) { return dynamic_cast<tqfRadioExtComp*>(f) != nullptr; }},
      {"BuiltPush", [](tqfld* f) { return dynamic_cast<tqfPushExtComp*>(f) != nullptr; }},
      {"BuiltPicture", [](tqfld* f) { return dynamic_cast<tqfPictureExtComp*>(f) != nullptr; }},
      {"BuiltIcons", [](tqfld* f) { return dynamic_cast<tqfIconArrayExtComp*>(f) != nullptr; }},
  };
  for (const kindcase& c : cases) {
    SCOPED_TRACE(c.component);
    tqfld* f = openwith(c.component, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c.is(f));
    auto* built = dynamic_cast<tqfExtCompBuilt*>(f);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->component(), nullptr);
    EXPECT_GT(property("$messages"), 0) << "constructed, the component hears the field's messages";
    short err = 0;
    crbtype row(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    f->udSaveField(&row);
    EXPECT_EQ(row.getlong(convrec::kObjType), tqfBaseExtcomp::kFieldType);
    fldval name;
    row.getfval(tqfBaseExtcomp::kColLibrary, kCharacter, 0, name);
    EXPECT_EQ(libtest::textval(name), "Builton");
    row.getfval(tqfBaseExtcomp::kColComponent, kCharacter, 0, name);
    EXPECT_EQ(libtest::textval(name), c.component);
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
}

// A click reaches the component first and then checks the box, which
// stores its state into its data item as the built-in check box does; the
// component hears the field's focus and events as a plain component
// field's does.
TEST_F(BuiltOn, TheCheckBoxKindChecksAndStoresItsItemAfterTheComponentHeardTheClick) {
  tqfld* f = openwith("BuiltCheck", "v");
  ASSERT_NE(f, nullptr);
  run("do $root.$windows.w1.$setv(0)\ndo $root.$windows.w1.$redraw()");
  // Outside enter data a user check box is read-only.
  window->setedmode(kEdmodeEnter, 0, 1);
  f->udVisChanged();
  const double before = property("$messages");
  click(f);
  EXPECT_GT(property("$messages"), before + 1);
  EXPECT_EQ(v(), 1);
  // The field's focus and its events reach the component as field events
  // (152 the focus got, 116 after, 153 the focus lost), and the focus
  // notification follows each change of the focus (in, out).
  f->setFocus();
  tqcmd* replacement = nullptr;
  f->sendc(kEvAfter, qkey{}, replacement);
  f->killFocus();
  EXPECT_EQ(run("set s to " + kObj + ".$heard").s, "152,in,116,153,out");
  click(f);
  EXPECT_EQ(v(), 0);
}

// The mouse and keys are the field's own: its handling takes them and
// offers the component the press at its point and a key (the focused
// field's, as a key event's default action hands it) as its record;
// what the component passes on the
// built-in check box carries out once, what it takes itself not at all.
TEST_F(BuiltOn, TheFieldsOwnHandlingOffersItsComponentTheMouseAndKeys) {
  tqfld* f = openwith("BuiltCheck", "v");
  ASSERT_NE(f, nullptr);
  run("do $root.$windows.w1.$setv(0)\ndo $root.$windows.w1.$redraw()");
  window->setedmode(kEdmodeEnter, 0, 1);
  f->udVisChanged();
  qrect r;
  WNDgetClientRect(f->hwnd(), &r);
  const std::string down =
      "down " + std::to_string((r.top + r.bottom) / 2) + " " + std::to_string((r.left + r.right) / 2) + " after ";
  const auto input = [&] { return run("set s to " + kObj + ".$input").s; };
  // The space bar for the field, as a key event's default action gives it.
  const auto space = [&] {
    const clickfx::eventsatonce now;
    qkey k = makekey(static_cast<uchar>(' '), 0, 0, 0);
    tqfld::doKey(f, f->hwnd(), kWMkeyDown, &k, 1);
  };
  click(f);
  EXPECT_EQ(input(), down);
  EXPECT_EQ(v(), 1) << "passed on, the press checks the box";
  f->setFocus();
  space();
  EXPECT_EQ(input(), down + ",key after 152,in");
  EXPECT_EQ(v(), 0) << "passed on, the space bar unchecks the focused box once";

  run("do " + kObj + ".$swallow.$assign(1)");
  click(f);
  space();
  EXPECT_EQ(v(), 0) << "taken by the component, neither reaches the check box";
  EXPECT_EQ(input(), down + ",key after 152,in," + down + "152,in,key after 152,in");
}

// A field event that carries an old-style completion code of 8 or 10 (an
// event wrapping 37, or a close, 23) reaches the component as events 145
// and 120; one that carries a window's event as 135 and, for code 12
// (wrapping 29), 138; an event of no such code is not told. The field's
// handlers hear each as it is sent (the close not carried out here), and
// a wrapping event the program runs reaches it so too.
TEST_F(BuiltOn, TheOldCompletionCodesAnEventCarriesReachTheComponent) {
  tqfld* f = openwith("BuiltCheck", "v");
  ASSERT_NE(f, nullptr);
  const auto heard = [&] { return run("set s to " + kObj + ".$heard").s; };
  // What the component heard since it had heard before.
  const auto since = [](const std::string& before, const std::string& now) {
    std::string added = now.substr(std::min(before.size(), now.size()));
    if (!added.empty() && added[0] == ',') added.erase(0, 1);
    return added;
  };
  const struct {
    int32_t wrapped;
    bool window;
    const char* heard;
  } cases[] = {
      {37, false, "145"}, {23, false, "120"}, {29, false, ""}, {37, true, "135"}, {29, true, "138"}, {23, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wrapped) + (c.window ? " with a window's event" : ""));
    const std::string before = heard();
    tqcFldCarry event(kEvWrapsFirst, f, nullptr, 0);
    event.wrapped = c.wrapped;
    if (c.window) event.setCmd(new tqcEv(kEvWindowToFront, window->getwnd()));
    tqcmd* replacement = nullptr;
    {
      const FLDsendingEvent sending(&event);
      f->sendc(kEvWrapsFirst, event.key, replacement);
    }
    delete replacement;
    EXPECT_EQ(since(before, heard()), c.heard);
  }
  const std::string before = heard();
  tqcFldCarry event(kEvWrapsFirst, f, nullptr, 0);
  event.wrapped = 37;
  tqcmd* out = nullptr;
  executeFieldEvent(event, out, nullptr);
  delete out;
  EXPECT_EQ(since(before, heard()), "145") << "run by the program";
  EXPECT_EQ(FLDeventBeingSent(), nullptr) << "no event on its way once it has been sent";
}

// The component draws every entry's text (a red band) and leaves the
// icons to the field; its record names the entry, the field's small-icon
// setting, and in a drag's image neither current nor selected but marked.
TEST_F(BuiltOn, TheIconArrayKindHasTheComponentDrawTheTextsItAnswers) {
  tqfld* f = openwith("BuiltIcons", "lv");
  ASSERT_NE(f, nullptr);
  auto* icons = dynamic_cast<tqfIconArrayExtComp*>(f);
  ASSERT_NE(icons, nullptr);
  icons->setLargeIconView(1);
  run("do $root.$windows.w1.$fill()\ndo $root.$windows.w1.$redraw()");
  ASSERT_EQ(icons->lineCount(), 3);
  cairo_surface_t* s = picture();
  ASSERT_NE(s, nullptr);
  qrect entry, icon, text;
  icons->getEntryRectangles(0, 0, entry, icon, text);
  EXPECT_EQ(pixel(s, f->hwnd(), window->hwnd(), (text.left + text.right) / 2, (text.top + text.bottom) / 2), kRed);
  EXPECT_NE(pixel(s, f->hwnd(), window->hwnd(), (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), kRed);
  EXPECT_EQ(property("$entry"), 3);
  EXPECT_EQ(property("$small"), (icons->viewflags() & tqfIconArray::kSmallIcons) ? 1 : 0);
  EXPECT_EQ(property("$dragimage"), 0);

  FLDdragDrop drag;
  drag.source = qpoint{static_cast<int16_t>((text.top + text.bottom) / 2),
                       static_cast<int16_t>((text.left + text.right) / 2)};
  icons->selectLine(1, true);
  ASSERT_TRUE(icons->makeDragImage(drag));
  EXPECT_EQ(property("$entry"), 1);
  EXPECT_EQ(property("$dragimage"), 1);
  EXPECT_EQ(property("$current"), 0);
}

// The picture kind offers cut, copy, paste and undo to its component
// first: the copy it takes the picture leaves alone, the cut it passes on
// the picture carries out; a clear it is not offered.
TEST_F(BuiltOn, ThePictureKindOffersItsEditCommandsToItsComponent) {
  tqfld* f = openwith("BuiltPicture", nullptr);
  auto* picture = dynamic_cast<tqfPictureExtComp*>(f);
  ASSERT_NE(picture, nullptr);
  window->setedmode(kEdmodeEnter, 0, 1);
  f->udVisChanged();
  picture->setpicture("some picture");
  EXPECT_EQ(picture->doClipMenuItem(tqfPicture::kCmdCopy), 0);
  EXPECT_EQ(property("$edit"), 4);
  EXPECT_EQ(picture->picture(), "some picture");
  EXPECT_EQ(picture->doClipMenuItem(tqfPicture::kCmdCut), 0);
  EXPECT_EQ(property("$edit"), 2);
  EXPECT_EQ(picture->picture(), "") << "the component passed the cut on";
  picture->setpicture("another");
  EXPECT_EQ(picture->doClipMenuItem(tqfPicture::kCmdClear), 0);
  EXPECT_EQ(property("$edit"), 2) << "a clear is not offered";
  EXPECT_EQ(picture->picture(), "");
}

// The plain component field's data is its component's primary data: the
// data item's value reaches the component when the field shows it, and
// after an edit (event 4) the component's data goes into the item; a
// read-only field stores nothing.
TEST_F(BuiltOn, APlainFieldsDataIsItsComponentsPrimaryData) {
  tqfld* f = openwith("PlainData", "bv");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(dynamic_cast<tqfBaseExtcomp*>(f), nullptr);
  run("do $root.$windows.w1.$setbv('abc')");
  f->udSetData(1);
  EXPECT_EQ(run("set s to " + kObj + ".$primary").s, "abc");
  EXPECT_EQ(f->dataLen(), 3) << "the length is the component's";
  run("set " + kObj + ".$primary to 'typed'");
  window->setedmode(kEdmodeEnter, 0, 1);
  f->udVisChanged();
  ASSERT_FALSE(f->isReadOnly());
  tqcmd* replacement = nullptr;
  f->sendc(kEvAfter, qkey{}, replacement);
  EXPECT_EQ(run("set s to $root.$windows.w1.$getbv()").s, "typed");
  run("set " + kObj + ".$primary to 'again'");
  f->setReadOnly(true);
  f->sendc(kEvAfter, qkey{}, replacement);
  EXPECT_EQ(run("set s to $root.$windows.w1.$getbv()").s, "typed") << "a read-only field stores nothing";
}

// A built-on field's data is its component's primary data, of its kind's
// fixed type: a push button's characters (21), a picture's bytes (27).
// The component takes what is set, gives it back, says its length and
// compares with it; in design mode the messages are the field's own.
TEST_F(BuiltOn, ABuiltOnFieldsDataIsItsComponentsPrimaryDataOfItsKindsType) {
  const struct {
    const char* component;
    double type;
  } cases[] = {{"BuiltPush", kCharacter}, {"BuiltPicture", kPicture}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    tqfld* f = openwith(c.component, nullptr);
    ASSERT_NE(f, nullptr);
    const std::string abc = "abc";
    ASSERT_TRUE(f->setData(kCsetPlatform, reinterpret_cast<const uchar*>(abc.data()), 3, 0));
    EXPECT_EQ(run("set s to " + kObj + ".$primary").s, "abc");
    EXPECT_EQ(property("$primarytype"), c.type);
    EXPECT_EQ(f->dataLen(), 3) << "the length is the component's";
    run("set " + kObj + ".$primary to 'given'");
    fldval got;
    f->getData(got);
    EXPECT_EQ(got.gettype(), static_cast<ffttype>(c.type));
    str255 text;
    f->getData(text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.chars()), static_cast<size_t>(text.len())), "given");
    const std::string given = "given", other = "other";
    EXPECT_FALSE(f->cmpData(kCsetPlatform, reinterpret_cast<const uchar*>(given.data()), 5)) << "the same";
    EXPECT_TRUE(f->cmpData(kCsetPlatform, reinterpret_cast<const uchar*>(other.data()), 5)) << "different";
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
}

// A window of a component's own inside its field's window, whose
// procedure hands what it does not handle to the components' default
// window procedure: the window layer's default lets it be shown and
// placed (both were refused before); the rest stays unanswered there (the
// cursor, the component messages, the Edit menu's state, the control
// codes).
TEST_F(BuiltOn, AComponentsOwnWindowGetsTheWindowLayersDefaults) {
  auto* f = dynamic_cast<tqfBaseExtcomp*>(openwith("PlainData", "bv"));
  ASSERT_NE(f, nullptr);
  struct tocomponents final : WNDprocClass {
    uint32_t WndProc(HWNDstruct* h, unsigned message, unsigned long wParam, unsigned long lParam,
                     unsigned long) override {
      return static_cast<uint32_t>(compcontext().defwindowproc(h, message, wParam, static_cast<intptr_t>(lParam),
                                                               nullptr));
    }
  } proc;
  qrect r{2, 2, 20, 40};
  HWNDstruct* child = doCreateWindow(f->window(), nullptr, kWSchild | kWSvisible, 0, &proc, &r, nullptr);
  ASSERT_NE(child, nullptr);
  for (const unsigned message : {kWMshowWindow, kWMposChanging})
    EXPECT_EQ(compcontext().defwindowproc(child, message, 1, 0, nullptr),
              static_cast<intptr_t>(DefWindowProc(child, message, 1, 0)))
        << message;
  EXPECT_NE(compcontext().defwindowproc(child, kWMshowWindow, 1, 0, nullptr), 0) << "it may be shown";
  const struct {
    uint32_t message;
    uintptr_t wParam;
  } unanswered[] = {
      {kWMsetCursor, 0}, {kMsgCompControl, kCtlFieldKind}, {kMsgEditState, 2}, {kCompSetPrimary, 0}};
  for (const auto& c : unanswered)
    EXPECT_EQ(compcontext().defwindowproc(child, c.message, c.wParam, 0, nullptr), 0) << c.message;
  EXPECT_EQ(compcontext().defwindowproc(nullptr, kWMshowWindow, 1, 0, nullptr), 0) << "no window";
  WNDdestroyWindow(child);
}

// A library stays loaded while fields made from it live: each holds a
// load, an unforced removal is refused, and closing the window gives the
// loads back. When the library's record goes all the same (its manager
// ends), the fields' components are told to go first, while the library
// is still there, and the fields hold it no more.
TEST_F(BuiltOn, ALibraryOutlivesItsFieldsComponentsOrTellsThemItGoes) {
  for (const char* component : {"PlainData", "BuiltCheck"}) {
    SCOPED_TRACE(component);
    EXTCompItem* lib = gEXTCompManager->find("Builton", 1, 0, 0);
    ASSERT_NE(lib, nullptr);
    const int32_t before = lib->loadcount();
    tqfld* f = openwith(component, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_GT(lib->loadcount(), before) << "the field holds the library";
    EXPECT_EQ(gEXTCompManager->delComponent(lib->libhandle(), 0), 0) << "not removed while held";
    ASSERT_TRUE(EXTCompItem::alive(lib));
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
    EXPECT_EQ(lib->loadcount(), before) << "closing gives the load back";

    f = openwith(component, nullptr);
    ASSERT_NE(f, nullptr);
    auto* plain = dynamic_cast<tqfBaseExtcomp*>(f);
    if (plain) {
      EXPECT_TRUE(plain->constructed());
    }
    folder.reset();
    if (plain) {
      EXPECT_FALSE(plain->constructed()) << "told to go before its library went";
    }
    auto* built = dynamic_cast<tqfExtCompBuilt*>(f);
    EXPECT_EQ(plain ? plain->component() : built->component(), nullptr);
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "builton.comp"}});
  }
}

// Getting the focus, a field asks its component whether it shows its
// focus border: the check box's says yes, the plain field's no.
TEST_F(BuiltOn, TheComponentSaysWhetherItsFieldShowsItsFocusBorder) {
  for (const auto& [component, shown] : {std::pair{"BuiltCheck", true}, std::pair{"PlainData", false}}) {
    SCOPED_TRACE(component);
    tqfld* f = openwith(component, nullptr);
    ASSERT_NE(f, nullptr);
    // The opposite first, so that the answer is seen to set it.
    if (shown) f->state(5) &= static_cast<uchar>(~tqfld::kState5FocusBorder);
    else f->state(5) |= tqfld::kState5FocusBorder;
    f->setFocus();
    EXPECT_EQ((f->state(5) & tqfld::kState5FocusBorder) != 0, shown);
    f->killFocus();
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
}

// A change of a plain field's data is told to its component: the data
// changed, then the data-changed event; the same data shown again tells
// nothing, nor does data set without the check.
TEST_F(BuiltOn, APlainFieldsComponentHearsItsDataChange) {
  tqfld* f = openwith("PlainData", "bv");
  ASSERT_NE(f, nullptr);
  const auto events = [&] { return run("set s to " + kObj + ".$heard").s; };
  const std::string before = events();
  run("do $root.$windows.w1.$setbv('abc')");
  f->udSetData(1);
  EXPECT_EQ(events(), before + (before.empty() ? "" : ",") + "data,156");
  f->udSetData(1);
  EXPECT_EQ(events(), before + (before.empty() ? "" : ",") + "data,156") << "unchanged";
  run("do $root.$windows.w1.$setbv('xyz')");
  f->udSetData(0);
  EXPECT_EQ(events(), before + (before.empty() ? "" : ",") + "data,156") << "set without the check";
  EXPECT_EQ(run("set s to " + kObj + ".$primary").s, "xyz");
  // Entering the field shows what its item holds now.
  run("do $root.$windows.w1.$setbv('entered')");
  tqcmd* replacement = nullptr;
  f->sendc(kEvBefore, qkey{}, replacement);
  EXPECT_EQ(run("set s to " + kObj + ".$primary").s, "entered");
}

// A built-in field's component is constructed at the field's set-up, after
// the field is made: the property values its record keeps reach the
// constructed component (before, they were assigned to none and lost).
TEST_F(BuiltOn, ABuiltOnFieldsStoredPropertiesReachItsConstructedComponent) {
  constexpr int32_t kPropPrimary = 7;
  for (const char* component : {"BuiltCheck", "PlainData"}) {
    SCOPED_TRACE(component);
    tqfld* f = openwith(component, nullptr, 0, [](crbtype* record) {
      fldval kept;
      kept.setchar(str255("kept", kCsetPlatform), 0);
      wrcomp::setstored(*record, kPropPrimary, kept);
    });
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(run("set s to " + kObj + ".$primary").s, "kept");
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
}

}  // namespace

// A component field's record answers for the field itself, for its item in
// the open window and for its class's object item: the library, the
// component and its entry the field is bound to, and the kind it builds on
// (which picks its standard table); a background object is none of these,
// and a field of no component has no record.
TEST_F(BuiltOn, AComponentFieldsRecordIsFoundFromTheFieldAndFromItsItems) {
  const struct {
    const char* component;
    int32_t kind;
    const int16_t* table;
  } cases[] = {{"BuiltCheck", 5, gDESOBJ_extcheckbox}, {"PlainData", 1, gDESOBJ_extComponent}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    tqfld* f = openwith(c.component, nullptr);
    ASSERT_NE(f, nullptr);
    EXTCompItem* library = gEXTCompManager->find("Builton", 1, 0, 0);
    ASSERT_NE(library, nullptr);
    int32_t id = 0;
    ASSERT_TRUE(library->getCompId(c.component, id));

    EXTcompFldInfo* record = gGetFldInfo(f, 0, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->component, library);
    EXPECT_EQ(record->object, id);
    EXPECT_EQ(record->element, library->findElementList(id, 0, 1));
    EXPECT_EQ(record->owner, static_cast<void*>(f));
    EXPECT_EQ(record->ownerKind, EXTcompFldInfo::kOwnerField);
    EXPECT_EQ(record->kind, c.kind);
    EXPECT_EQ(gGetExtStdPropTable(*record), c.table);
    EXPECT_EQ(gGetExtStdPropTable(f, 0, nullptr), c.table);
    EXPECT_EQ(gGetFldInfo(f, 1, nullptr), nullptr) << "the field is no background object";

    std::unique_ptr<tqitemref> open(tqiWndopenobj::make(locptype{}, window, nullptr, f, nullptr, 0));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(gGetFldInfo(nullptr, 0, open.get()), record) << "the open window's item is the field's";

    std::unique_ptr<tqiAppfmtobj> object(
        tqiAppfmtobj::make(locptype{}, fmtref{host.get(), win}, kFmtWindow, kField, 0, nullptr, 0));
    ASSERT_NE(object, nullptr);
    EXTcompFldInfo* own = gGetFldInfo(object.get());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, record) << "the class's item keeps a record of its own";
    EXPECT_EQ(own->component, library);
    EXPECT_EQ(own->object, id);
    EXPECT_EQ(own->owner, static_cast<void*>(object.get()));
    EXPECT_EQ(own->ownerKind, EXTcompFldInfo::kOwnerItem);
    EXPECT_EQ(own->kind, c.kind);
    EXPECT_FALSE(own->report);
    EXPECT_EQ(gGetFldInfo(object.get()), own) << "kept while the item lives";
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
  // A field of no component.
  addfield(kField + 1, "plain", "v", 0, 0, 0, 0, 0);
  window = open("w1");
  ASSERT_NE(window, nullptr);
  tqfld* plain = window->fldfromnum(kField + 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(gGetFldInfo(plain, 0, nullptr), nullptr);
  EXPECT_EQ(gGetExtStdPropTable(plain, 0, nullptr), gDESOBJ_extComponent) << "no record: the plain table";
  std::unique_ptr<tqiAppfmtobj> object(
      tqiAppfmtobj::make(locptype{}, fmtref{host.get(), win}, kFmtWindow, kField + 1, 0, nullptr, 0));
  EXPECT_EQ(gGetFldInfo(object.get()), nullptr);
}

// A component's help text (control code 30006) shows in the help pane of
// its window's status bar, cut at 255 characters; without a text nothing
// is shown.
TEST_F(BuiltOn, AComponentsHelpTextShowsInItsWindowsHelpPane) {
  {
    classholder cls(fmtref{host.get(), win});
    const int32_t bottom = 0;
    wrprops::setstatusbarflag(*cls.get(), true, &bottom);
    wrprops::setstatusbar(*cls.get(), 2, 1);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfld* f = openwith("PlainData", "bv");
  ASSERT_NE(f, nullptr);
  tqfStatusbar* bar = window->getstatusbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->helppane(), 1);
  bar->setText(1, "Ready", 0);
  constexpr unsigned long kCtlHelpText = 30006;
  EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlHelpText, 0, 0), 0u);
  EXPECT_EQ(bar->getText(1), "Ready");
  const std::string said = "Draws the chart of the month";
  EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlHelpText, reinterpret_cast<unsigned long>(said.c_str()), 0), 1u);
  EXPECT_EQ(bar->getText(1), said);
  const std::string longer(300, 'x');
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlHelpText, reinterpret_cast<unsigned long>(longer.c_str()), 0);
  EXPECT_EQ(bar->getText(1), std::string(255, 'x'));
}

// A component asking for the Edit menu (control code 30032) has it brought
// up to date for its field, whether current or not.
TEST_F(BuiltOn, AComponentBringsTheEditMenuUpToDateForItsField) {
  tqfld* f = openwith("PlainData", "bv");
  ASSERT_NE(f, nullptr);
  tqfld::setCurField(nullptr);
  static std::vector<tqfld*> updated;
  updated.clear();
  const editmenuproc before = setEditMenuProc([](tqfld* field) { updated.push_back(field); });
  constexpr unsigned long kCtlUpdateEditMenu = 30032;
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlUpdateEditMenu, 0, 0);
  setEditMenuProc(before);
  EXPECT_EQ(updated, std::vector<tqfld*>{f});
}

// A component asking for its menu handles (control code 30003) gets none:
// the first handle alone is 0, and the three it gives room for are cleared.
TEST_F(BuiltOn, AComponentAskingForMenuHandlesGetsNone) {
  for (const char* component : {"PlainData", "BuiltCheck"}) {
    tqfld* f = openwith(component, nullptr);
    ASSERT_NE(f, nullptr) << component;
    constexpr unsigned long kCtlMenuHandles = 30003;
    EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlMenuHandles, 1, 0), 0u) << component;
    uint32_t handles[4] = {7, 8, 9, 10};
    f->WndProc(f->hwnd(), kMsgCompControl, kCtlMenuHandles, reinterpret_cast<unsigned long>(handles), 0);
    EXPECT_EQ(handles[0], 0u) << component;
    EXPECT_EQ(handles[1], 0u) << component;
    EXPECT_EQ(handles[2], 0u) << component;
    EXPECT_EQ(handles[3], 10u) << "nothing past the three: " << component;
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
}

// A component that takes the screen (control code 30017) has the
// toolbars' groups hidden, and given 1 shown again, by the menus layer's
// service; the code is answered for the plain kind and the built-on ones.
TEST_F(BuiltOn, AComponentHidesTheToolbarsGroupsAndShowsThemAgain) {
  struct recording : fldmenuservice {
    std::string asked;
    bool showtoolgroups(bool show) override {
      asked += show ? "show," : "hide,";
      return true;
    }
  } menus;
  fldmenuservice* const before = setfldmenuservice(&menus);
  constexpr unsigned long kCtlToolgroups = 30017;
  for (const char* component : {"PlainData", "BuiltCheck"}) {
    SCOPED_TRACE(component);
    menus.asked.clear();
    tqfld* f = openwith(component, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlToolgroups, 0, 0), 0u);
    EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlToolgroups, 1, 0), 0u);
    EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlToolgroups, 2, 0), 0u);
    EXPECT_EQ(menus.asked, "hide,show,hide,") << "only 1 shows them";
    run("set s to $root.$windows.w1.$close()");
    window = nullptr;
  }
  setfldmenuservice(before);
}

// A component that takes the screen (control code 30018) hides every
// other shown window but the tooltip and sends them to the back; given 1
// it brings back those the desktop mode lets show (a window hidden before
// stays hidden) and puts the top window in front again.
TEST_F(BuiltOn, AComponentHidesTheOtherWindowsAndBringsThemBack) {
  tqfld* f = openwith("PlainData", "bv");
  ASSERT_NE(f, nullptr);
  tqfWndopen* second = open("w2");
  ASSERT_NE(second, nullptr);
  gnumflags app;
  gnumsvc().appflags(app);
  const auto otherModes = static_cast<int16_t>(7 & ~app.desktopMode);
  tqwnd doc(nullptr, qrect{100, 100, 199, 299}, 0, 0);
  tqwnd never(nullptr, qrect{120, 120, 219, 319}, 0, 0);
  tqwnd tip(nullptr, qrect{150, 150, 169, 249}, 0, 0);
  tip.gnum = tqwnd::kToolTip;
  for (tqwnd* w : {&doc, &tip, second->getwnd()}) w->tofront(1, 1);
  tqwnd* own = window->getwnd();
  own->tofront(1, 1);
  ASSERT_FALSE(never.isvisible());
  // The place of a window front to back.
  const auto place = [](const tqwnd* of) {
    int n = 0;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w); ++n)
      if (w == of) return n;
    return -1;
  };
  ASSERT_LT(place(&doc), place(&never));
  constexpr unsigned long kCtlOtherWindows = 30018;
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlOtherWindows, 0, 0);
  EXPECT_TRUE(own->isvisible());
  EXPECT_TRUE(tip.isvisible()) << "the tooltip stays";
  EXPECT_FALSE(doc.isvisible());
  EXPECT_FALSE(second->getwnd()->isvisible());
  EXPECT_GT(place(&doc), place(&never)) << "sent to the back";
  EXPECT_LT(place(own), place(&doc));
  // Asked twice, nothing more hides and each is remembered once.
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlOtherWindows, 2, 0);
  // The second window's field no longer shows in the program's mode.
  ASSERT_NE(otherModes, 0);
  second->setdesktopmask(otherModes);
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlOtherWindows, 1, 0);
  EXPECT_TRUE(doc.isvisible());
  EXPECT_FALSE(never.isvisible()) << "hidden before, it stays hidden";
  EXPECT_FALSE(second->getwnd()->isvisible()) << "its desktop modes keep it hidden";
  EXPECT_TRUE(own->isvisible());
  EXPECT_EQ(tqwnd::topWindow(), own);
  // Brought back, nothing is remembered: another 1 shows nothing more.
  doc.setvisible(0);
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlOtherWindows, 1, 0);
  EXPECT_FALSE(doc.isvisible());
  run("set s to $root.$windows.w2.$close()");
}

// The picture kind answers three control codes itself: its scroll ranges
// follow the size its component gives its picture, a new picture can be
// kept from redrawing the field, and its background is erased into a
// context the component gives.
TEST_F(BuiltOn, ThePictureKindAnswersItsScrollRangeRedrawAndEraseCodes) {
  auto* f = dynamic_cast<tqfPictureExtComp*>(openwith("BuiltPicture", "bv"));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->constructed());
  const auto style = static_cast<uint32_t>(WNDgetWindowLong(f->hwnd(), kLongStyle));
  WNDsetWindowLong(f->hwnd(), kLongStyle, static_cast<long>(style | kWSscrollBars));
  EXPECT_EQ(f->WndProc(f->hwnd(), kMsgCompControl, kCtlPictureScrollRange, 0, 0), 0u);
  long low = -1, high = -1, page = -1;
  WNDgetScrollRange(f->hwnd(), 0, &low, &high, &page);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 400 / f->scrollunit(0));
  WNDgetScrollRange(f->hwnd(), 1, &low, &high, &page);
  EXPECT_EQ(high, 300 / f->scrollunit(1));

  EXPECT_FALSE(f->nodataredraw());
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlPictureNoRedraw, 1, 0);
  EXPECT_TRUE(f->nodataredraw());
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlPictureNoRedraw, 0, 0);
  EXPECT_FALSE(f->nodataredraw());

  // The background, in the field's own colour, over a red context.
  constexpr uint32_t kBlueColour = 0xFF0000;
  run("set " + kObj + ".$backcolor to kBlue");
  constexpr int32_t kSide = 8;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, surface);
  ASSERT_NE(dc, nullptr);
  f->WndProc(f->hwnd(), kMsgCompControl, kCtlEraseBackground, reinterpret_cast<unsigned long>(dc), 0);
  GDIdeleteSurfaceDC(dc);
  cairo_surface_flush(surface);
  const uint32_t c = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  cairo_surface_destroy(surface);
  EXPECT_EQ(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF), kBlueColour) << "erased in its colour";
}

namespace {

// The attribute number of a component's property or method by its name
// (a method's numbered from the method base), 0 when it has none.
short attnumof(EXTCompItem* library, EXTCompElement* entry, const std::string& name, int16_t kind) {
  for (int32_t line = entry->first(kind); line > 0 && line <= entry->last(kind); ++line) {
    std::string text;
    library->getElementName(line, text, 1, 0);
    if (text == name) return static_cast<short>(-(kind == kElemMethods ? line + kAttnumMethodBase : line));
  }
  return 0;
}

std::string nameof(tqfld* f, short attnum) {
  str255 text;
  gGetComponentPropName(f, 0, attnum, text, nullptr);
  return std::string(text.view());
}

std::string descriptionof(tqfld* f, short attnum) {
  str255 text;
  gGetComponentPropDescription(f, 0, attnum, text, nullptr);
  return std::string(text.view());
}

}  // namespace

// Through a component field's record the inspector reads each property's
// entry, name and description (a method's with its parameters unless its
// name begins with a dollar sign), a property's own constants (their
// group dropped, the library's prefix in front), the component's own tab
// and its picker; a property without constants and a field without a
// component answer none of these.
TEST_F(BuiltOn, AComponentsPropertiesAreReadThroughItsFieldsRecord) {
  tqfld* f = openwith("PlainData", nullptr);
  ASSERT_NE(f, nullptr);
  EXTCompItem* library = gEXTCompManager->find("Builton", 1, 0, 0);
  ASSERT_NE(library, nullptr);
  const EXTcompFldInfo* record = gGetFldInfo(f, 0, nullptr);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->element, nullptr);
  const short shape = attnumof(library, record->element, "$shape", kElemProperties);
  const short primary = attnumof(library, record->element, "$primary", kElemProperties);
  const short tell = attnumof(library, record->element, "tell", kElemMethods);
  const short ask = attnumof(library, record->element, "$ask", kElemMethods);
  ASSERT_LT(shape, 0);
  ASSERT_LT(primary, 0);
  ASSERT_LT(tell, 0);
  ASSERT_LT(ask, 0);

  // Entries: a property with its own constants is edited from a list.
  const EXTpropDescriptor* entry = gGetComponentProperty(f, 0, shape, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->editor, 5);
  EXPECT_NE(gGetComponentProperty(f, 0, primary, nullptr), nullptr);
  EXPECT_NE(gGetComponentProperty(f, 0, ask, nullptr), nullptr);
  EXPECT_EQ(gGetComponentProperty(f, 0, 443, nullptr), nullptr) << "a built-in attribute";
  EXPECT_EQ(gGetComponentProperty(f, 0, static_cast<short>(tell - 5000), nullptr), nullptr) << "no such line";

  // Names and descriptions.
  EXPECT_EQ(nameof(f, shape), "$shape");
  EXPECT_EQ(nameof(f, ask), "$ask");
  EXPECT_EQ(nameof(f, static_cast<short>(ask + kAttnumMethodBase)), "$ ask()") << "a method's line as a property";
  str255 kept("kept", kCsetPlatform);
  gGetComponentPropName(f, 0, 0, kept, nullptr);
  EXPECT_EQ(std::string(kept.view()), "kept") << "attribute 0 leaves the name";
  EXPECT_EQ(descriptionof(f, shape), "The shape it is drawn as");
  EXPECT_EQ(descriptionof(f, ask), "Asks the component");
  std::string params;
  library->getFunctionParams(-tell - kAttnumMethodBase, params);
  ASSERT_NE(params.find("text"), std::string::npos) << params;
  EXPECT_EQ(descriptionof(f, tell), "tell" + params + " Tells the component a text");

  // Constants: the range of the shape's constants, listed by name.
  long first = -1, last = -1;
  ASSERT_TRUE(gGetConstantXN(f, 0, shape, first, last, nullptr));
  EXPECT_EQ(last - first, 2);
  qlist list;
  ASSERT_EQ(list.clear(listText), 0);
  long from = -1, to = -1;
  ASSERT_TRUE(gAddExtCompEnumToList(f, 0, shape, &list, from, to, nullptr));
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);
  ASSERT_EQ(list.linecnt(), 3);
  const char* names[] = {"bokSquare", "bokRound", "bokPlain"};
  for (int32_t line = 1; line <= 3; ++line) {
    str255 text;
    int32_t value = 0;
    list.getline(line, &text);
    list.getline(line, value);
    EXPECT_EQ(std::string(text.view()), names[line - 1]);
    EXPECT_EQ(value, first + line - 1) << "the constant's own number";
  }
  EXPECT_FALSE(gGetConstantXN(f, 0, primary, first, last, nullptr)) << "no constants";
  EXPECT_FALSE(gAddExtCompEnumToList(f, 0, primary, &list, from, to, nullptr));
  EXPECT_EQ(list.linecnt(), 3);

  // The component's own tab.
  str255 tab;
  ASSERT_TRUE(gGetComponentCustomTab(f, 0, tab, nullptr));
  EXPECT_EQ(std::string(tab.view()), "Shapes");

  // The picker: the component is asked to edit the property, and the
  // field is then modified.
  f->modified(0);
  ASSERT_TRUE(gATTNUM_anumExtComponent(f, 0, shape, nullptr));
  int32_t shapeid = library->getIdFromListLn(-shape);
  EXPECT_EQ(property("$picked"), shapeid);
  EXPECT_TRUE(f->ismodified());
  EXPECT_FALSE(gATTNUM_anumExtComponent(f, 0, 443, nullptr));

  // A field of no component has none of these.
  run("set s to $root.$windows.w1.$close()");
  window = nullptr;
  addfield(kField + 1, "plain", "v", 0, 0, 0, 0, 0);
  window = open("w1");
  ASSERT_NE(window, nullptr);
  tqfld* plain = window->fldfromnum(kField + 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(gGetComponentProperty(plain, 0, shape, nullptr), nullptr);
  EXPECT_EQ(nameof(plain, shape), "");
  EXPECT_EQ(descriptionof(plain, shape), "");
  EXPECT_FALSE(gGetConstantXN(plain, 0, shape, first, last, nullptr));
  EXPECT_FALSE(gAddExtCompEnumToList(plain, 0, shape, &list, from, to, nullptr));
  EXPECT_FALSE(gGetComponentCustomTab(plain, 0, tab, nullptr));
  EXPECT_FALSE(gATTNUM_anumExtComponent(plain, 0, shape, nullptr));
}

// The inspector's attribute numbers of a component field are its
// component's: the standard table the component keeps, then its own
// properties and methods; they say which properties the field has. A
// field of no component has the plain table and, but for its kind's
// design table, no property.
TEST_F(BuiltOn, AFieldsInspectorTableIsItsComponentsAndSaysWhatItHas) {
  tqfld* f = openwith("PlainData", nullptr);
  ASSERT_NE(f, nullptr);
  EXTCompItem* library = gEXTCompManager->find("Builton", 1, 0, 0);
  ASSERT_NE(library, nullptr);
  const EXTcompFldInfo* record = gGetFldInfo(f, 0, nullptr);
  ASSERT_NE(record, nullptr);
  const short shape = attnumof(library, record->element, "$shape", kElemProperties);
  const short ask = attnumof(library, record->element, "$ask", kElemMethods);
  ASSERT_LT(shape, 0);
  const std::vector<int16_t> table = gGetComponentPropTable(f, 0, nullptr);
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.back(), 0) << "ended by 0";
  const auto has = [](const std::vector<int16_t>& t, short n) { return std::find(t.begin(), t.end(), n) != t.end(); };
  EXPECT_EQ(std::vector<int16_t>(table.begin(), table.begin() + 3), (std::vector<int16_t>{1, 861, 862}))
      << "the plain component's standard table first";
  EXPECT_TRUE(has(table, shape));
  EXPECT_TRUE(has(table, ask)) << "its methods below the method base";
  EXPECT_FALSE(has(table, 443)) << "none of the report tables' numbers";

  const struct {
    short attnum;
    bool has;
  } asked[] = {{shape, true}, {861, true}, {1107, true}, {443, false}, {0, false}, {static_cast<short>(shape - 400), false}};
  for (const auto& a : asked) EXPECT_EQ(gAdvPropertyHasProperty(f, a.attnum), a.has) << a.attnum;

  // The entry keeps a table per asker: one built for another asker does
  // not spoil the field's, and neither changes nor rebuilds the table it
  // gave the first asker.
  const std::vector<int16_t>& kept =
      record->element->getAttributeTable(library, itemkinds::kWndopenobjItem, std::vector<int16_t>{443, 0});
  const std::vector<int16_t> given = kept;
  EXPECT_EQ(gGetComponentPropTable(f, 0, nullptr), table);
  EXPECT_EQ(kept, given) << "the other asker's table left this one as it was";
  EXPECT_EQ(&record->element->getAttributeTable(library, itemkinds::kWndopenobjItem, std::vector<int16_t>{1, 0}),
            &kept)
      << "kept for its kind, not built again";
  EXPECT_EQ(kept, given);

  // The development environment's design table of a kind comes first.
  setdesigntableview([](int32_t kind) -> const short* {
    static const short kOwn[] = {443, 0};
    return kind == tqfBaseExtcomp::kKind ? kOwn : nullptr;
  });
  EXPECT_TRUE(gAdvPropertyHasProperty(f, 443));
  setdesigntableview(nullptr);
  EXPECT_FALSE(gAdvPropertyHasProperty(f, 443));

  run("set s to $root.$windows.w1.$close()");
  window = nullptr;
  addfield(kField + 1, "plain", "v", 0, 0, 0, 0, 0);
  window = open("w1");
  ASSERT_NE(window, nullptr);
  tqfld* plain = window->fldfromnum(kField + 1);
  ASSERT_NE(plain, nullptr);
  const std::vector<int16_t> standard = gGetComponentPropTable(plain, 0, nullptr);
  EXPECT_EQ(standard.size(), std::size_t(std::find(gDESOBJ_extComponent, gDESOBJ_extComponent + 200, 0) -
                                          gDESOBJ_extComponent + 1))
      << "no record: the plain component's table";
  EXPECT_FALSE(gAdvPropertyHasProperty(plain, 861)) << "no component, no design table";
  EXPECT_FALSE(gAdvPropertyHasProperty(nullptr, 861));
}

// A component object added to a class starts with the values its
// component gives its properties as it is made (the shape starts round,
// not at 0), which its class then answers.
TEST_F(BuiltOn, ANewComponentObjectStartsWithItsComponentsValues) {
  const std::string objs = "$clib.$classes.Win.$objs";
  const std::string name = run("set s to " + objs + ".$add(kComponent,'Builton','PlainData',10,20,60,160).$name").s;
  ASSERT_FALSE(name.empty());
  const std::string made = objs + "." + name;
  EXPECT_EQ(run("set n to " + made + ".$shape").n, 2);
}

// The class object's item that names a new component is the current item
// for component attributes while the component gives its first values,
// and keeps the binding made (its record is at hand at once); the item
// current before is current again after.
TEST_F(BuiltOn, ANewComponentObjectsItemIsCurrentAndKeepsItsBinding) {
  addfield(kField, "b", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0,
           [&](crbtype* record) { plugintest::componentrecord(record, kWidth, kHeight, "Builton", "PlainData"); });
  classholder cls(fmtref{host.get(), win});
  ASSERT_NE(cls.get(), nullptr);
  std::unique_ptr<tqiAppfmtobj> object(
      tqiAppfmtobj::make(locptype{}, fmtref{host.get(), win}, kFmtWindow, kField, 0, nullptr, 0));
  std::unique_ptr<tqiAppfmtobj> before(
      tqiAppfmtobj::make(locptype{}, fmtref{host.get(), win}, kFmtWindow, kField + 1, 0, nullptr, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->keeps(), nullptr);
  {
    const EXTattribItemScope inspected(before.get());
    ASSERT_TRUE(wrcomp::gInitExtField(*cls.get(), kField, classloc(host.get(), win), object.get()));
    EXPECT_EQ(EXTcurrentAttribItem(), before.get()) << "the item before is current again";
    EXPECT_NE(object->keeps(), nullptr) << "the item keeps the binding made";
  }
  EXPECT_EQ(EXTcurrentAttribItem(), nullptr);
  const EXTcompFldInfo* record = gGetFldInfo(object.get());
  ASSERT_NE(record, nullptr);
  EXTCompItem* library = gEXTCompManager->find("Builton", 1, 0, 0);
  const short shape = attnumof(library, record->element, "$shape", kElemProperties);
  ASSERT_LT(shape, 0);
  crbtype* kept = wrrec::heldrecord(*cls.get(), kField, 0);
  ASSERT_NE(kept, nullptr);
  fldval value;
  ASSERT_TRUE(wrcomp::getstored(*kept, library->getIdFromListLn(-shape), value));
  EXPECT_EQ(value.getlong(), 2) << "the shape the component starts with";
  EXPECT_FALSE(wrcomp::gInitExtField(*cls.get(), kField, classloc(host.get(), win), object.get()))
      << "a record with values is left as it is";
}
