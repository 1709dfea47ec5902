// The properties of a window class kept in its header: bounds that an open
// window takes (and damaged bounds that it does not), the style word with
// its stored bits, the title calculation and the start field.

#include <gtest/gtest.h>

#include <cairo.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqfstatusbar.h"
#include "core/data/qlist.h"
#include "core/util/resources.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/classdir.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "core/util/linktab.h"
#include "fields/stdfields.h"
#include "fields/tqfedit.h"
#include "fields/tqwfld.h"
#include "fields/tqfpush.h"
#include "fields/tqfrepfields.h"
#include "library/attval.h"
#include "library/fonttab.h"
#include "library/wrhead.h"
#include "icons/iconcrb.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/wndtheme.h"
#include "icons/iconstore.h"
#include "windows/iconpages.h"
#include "windows/wrinfo.h"
#include "windows/wrorder.h"
#include "windows/wrtext.h"
#include "print/pagesetup.h"
#include "print/tqprintrep.h"
#include "windows/wrrecords.h"
#include "windows/wrlink.h"
#include "fields/complexvals.h"
#include "fields/tqftabpane.h"
#include "windows/tqfsubwin.h"
#include "windows/wrfmt.h"
#include "core/iface/appsvc.h"
#include "platform/storedpict.h"
#include "windows/tests/objectdata.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"

namespace {

using roottest::vars;
using windowstest::fieldsfx;
using windowstest::kFb;

class ClassProperties : public fieldsfx {
 protected:
  // Sets header column c of the window class to v and saves it.
  void sethead(short c, int32_t v) {
    classholder cls(fmtref{host.get(), win});
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    h->setlong(c, v);
    cls->setalt(kFmtColHeader);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  qrect openrect(const char* name) {
    tqfWndopen* w = open(name);
    qrect r{-1, -1, -1, -1};
    if (w) w->getwnd()->getwrect(r);
    return r;
  }
};

TEST_F(ClassProperties, AWindowOpensAtItsClassBoundsAndDamagedBoundsReadAsNone) {
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 20, 340, 420}));
    // Bounds that cannot be are refused and change nothing.
    EXPECT_FALSE(wrprops::setwbnd(*cls.get(), qrect{40, 20, 30, 420}));
    EXPECT_FALSE(wrprops::setwbnd(*cls.get(), qrect{40, -1, 340, 420}));
    EXPECT_FALSE(wrprops::setwbnd(*cls.get(), qrect{40, 20, 340, wrprops::kMostBound + 1}));
    const qrect b = wrprops::getwbnd(*cls.get());
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(b.right, 420);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  qrect r = openrect("w1");
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 340);
  EXPECT_EQ(r.right, 420);
  // A stored side out of range (a damaged or foreign class): the window
  // opens with the default content at the default place.
  struct { short column; int32_t value; } damaged[] = {
      {wrprops::kColRight, 70000}, {wrprops::kColTop, -5}, {wrprops::kColBottom, 10}};
  int n = 2;
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.column);
    sethead(d.column, d.value);
    const std::string name = "w" + std::to_string(n++);
    r = openrect(name.c_str());
    EXPECT_EQ(r.top, wrprops::kDefaultBounds.top);
    EXPECT_EQ(r.left, wrprops::kDefaultBounds.left);
    EXPECT_EQ(r.bottom, wrprops::kDefaultBounds.bottom);
    EXPECT_EQ(r.right, wrprops::kDefaultBounds.right);
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 20, 340, 420}));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
}

TEST_F(ClassProperties, TheStyleWordRoundTripsAndKindFourForcesItsBooleans) {
  classholder cls(fmtref{host.get(), win});
  struct { int32_t style; uint32_t flags; int32_t readstyle; uint32_t readflags; } cases[] = {
      {0x100 | 2, 0, 0x100 | 2, 0},
      {0x800 | 0x2000 | 0x8000, 0x3F, 0x800 | 0x2000 | 0x8000, 0x3F},
      // Kind 4 reads without 0x200, 0x400 and 0x4000, booleans 5 and 4 on
      // and 1, 2 and 6 off.
      {4 | 0x200 | 0x4000 | 0x100, 0x01, 4 | 0x100, 0x18},
      // 0x8000 is read only without 0x400 and 0x4000.
      {0x400 | 0x8000, 0, 0x400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), c.style, c.flags));
    int32_t style = -1;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    EXPECT_EQ(style, c.readstyle);
    EXPECT_EQ(flags, c.readflags);
  }
  // Kind 4 is stored as kind 0 with bit 11.
  ASSERT_TRUE(wrprops::setwsty(*cls.get(), 4, 0));
  int32_t kind = -1;
  uint32_t bits = 0;
  wrprops::getwstybits(*cls.get(), kind, bits);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(bits, 1u << 11);
  // A report class has no window style: nothing is stored and what the
  // caller holds stays.
  classholder rep(fmtref{host.get(), newclass("Rep", kFmtReport)});
  EXPECT_FALSE(wrprops::setwsty(*rep.get(), 4 | 0x100, 0x3F));
  wrprops::getwstybits(*rep.get(), kind, bits);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(bits, 0u);
  int32_t style = 7;
  uint32_t flags = 9;
  wrprops::getwsty(*rep.get(), style, flags);
  EXPECT_EQ(style, 7);
  EXPECT_EQ(flags, 9u);
}

TEST_F(ClassProperties, ColoursPatternAndStartField) {
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), wrprops::kDefaultColour);
  wrprops::setwbcol(*cls.get(), 0x123456, true);
  EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), 0x123456u);
  wrprops::setwbpat(*cls.get(), 0x17);
  EXPECT_EQ(wrprops::getwbpat(*cls.get()), 0x7u);
  // Without its bit in column 19 the second colour is the default, whatever
  // column 18 holds.
  crbtype* h = wrhead::head(*cls.get());
  h->setlong(wrprops::kColOptions, h->getlong(wrprops::kColOptions) & ~int64_t{1});
  EXPECT_EQ(h->getlong(wrprops::kColColour2), 0x123456);
  EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), wrprops::kDefaultColour);
  EXPECT_EQ(wrprops::getwbcolID(*cls.get(), true), 0x123456u) << "as stored";
  wrprops::setwbcol(*cls.get(), 0x654321, false);
  EXPECT_EQ(wrprops::getwbcolID(*cls.get(), false), 0x654321u);
  // A report class keeps its pattern complemented in 4 bits.
  classholder rep(fmtref{host.get(), newclass("Rep", kFmtReport)});
  wrprops::setwbpat(*rep.get(), 3);
  EXPECT_EQ(wrhead::head(*rep.get())->getlong(wrprops::kColPattern), 12);
  EXPECT_EQ(wrprops::getwbpat(*rep.get()), 3u);
  // A start field beyond the class's fields is none.
  h->setlong(wrprops::kColStartField, 2);
  EXPECT_EQ(wrprops::GetStartField(*cls.get()), 2);
  h->setlong(wrprops::kColStartField, 99);
  EXPECT_EQ(wrprops::GetStartField(*cls.get()), 0);
}

// A window class made by a method takes a new window's defaults once: its
// name as its title, style flags 0x100, 0x200 and 0x2000, the default
// colours and no pattern. A class made otherwise keeps what it holds.
TEST_F(ClassProperties, ANewWindowClassTakesItsNameAsTitleAndTheNewStyles) {
  vars v = run("set s to $clib.$classes.$add(kWindowClass,'wNew').$name");
  ASSERT_EQ(v.s, "wNew");
  int32_t made = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(str255("wNew", kCsetNative), made, type, 1, 1));
  {
    classholder cls(fmtref{host.get(), made});
    ASSERT_NE(cls.get(), nullptr);
    fldval title;
    wrprops::getwtitletext(*cls.get(), title);
    str255 text;
    title.getchar(text, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.chars()), text.len()), "'wNew'")
        << "no calculation, the name is a quoted text";
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    EXPECT_EQ(style & 0x2300, 0x2300);
    EXPECT_EQ(wrprops::getwbcol(*cls.get(), false), wrprops::kDefaultColour);
    EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), wrprops::kDefaultColour);
    EXPECT_EQ(wrprops::getwbpat(*cls.get()), 0u);
    // Its first method is there, named as a new method is.
    str255 method;
    instfmt(fmtref{host.get(), made}).getseqnname(0, 0, method);
    EXPECT_EQ(std::string(method.view()), "new method");
    // Once only: a class that had its defaults keeps what it changed.
    wrprops::setwsty(*cls.get(), 0, flags);
    EXPECT_FALSE(wrprops::initnewwindow(*cls.get()));
    wrprops::getwsty(*cls.get(), style, flags);
    EXPECT_EQ(style, 0);
  }
  run("make r refer to $clib.$classes.wNew.$open('n1')");
  tqfWndopen* w = tqfWndopen::udfind(locptype{}, str255("n1", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "wNew");
  w->closeOrDefer(1, 0, 0, 0);
  classholder old(fmtref{host.get(), win});
  fldval title;
  wrprops::getwtitletext(*old.get(), title);
  str255 none;
  title.getchar(none, 0);
  EXPECT_TRUE(none.empty()) << "the fixture's class keeps no title";
}

// A report class made new: one copy, one column 3500 thousandths wide and
// the new reports' option, once.
TEST_F(ClassProperties, ANewReportClassTakesTheNewReportsDefaults) {
  ASSERT_EQ(run("set s to $clib.$classes.$add(kReportClass,'rNew').$name").s, "rNew");
  int32_t made = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(str255("rNew", kCsetNative), made, type, 1, 1));
  classholder cls(fmtref{host.get(), made});
  ASSERT_NE(cls.get(), nullptr);
  crbtype* h = wrhead::head(*cls.get());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->getlong(1), 2);
  EXPECT_EQ(static_cast<uint32_t>(h->getlong(wrprops::kColOptions)) & 0x10000u, 0x10000u);
  fldval* v = nullptr;
  h->getfvalp(convrec::kHeadReportParms, v, 0);
  crbtype* p = v ? convrec::rowin(v, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getlong(convrec::kParmCopies), 1);
  EXPECT_EQ(p->getlong(convrec::kParmColumnCount), 1);
  EXPECT_EQ(p->getlong(convrec::kParmColWidth), 3500);
  p->setlong(convrec::kParmColWidth, 100);
  EXPECT_FALSE(wrprops::initnewreport(*cls.get()));
  EXPECT_EQ(p->getlong(convrec::kParmColWidth), 100);
}

// The grid reads as its defaults until a spacing is stored; the status
// bar's flag and position share the header with other options.
TEST_F(ClassProperties, TheGridAndTheStatusBarSetting) {
  classholder cls(fmtref{host.get(), win});
  wrprops::grid g = wrprops::getgrid(*cls.get());
  EXPECT_EQ(g.h, wrprops::kWindowGridH);
  EXPECT_EQ(g.v, wrprops::kWindowGridV);
  EXPECT_FALSE(g.flags[0] || g.flags[1] || g.flags[2]);
  wrprops::setgrid(*cls.get(), wrprops::grid{{true, false, true}, 8, 10});
  g = wrprops::getgrid(*cls.get());
  EXPECT_EQ(g.h, 8);
  EXPECT_EQ(g.v, 10);
  EXPECT_TRUE(g.flags[0] && !g.flags[1] && g.flags[2]);
  ASSERT_EQ(host->save(win, nullptr), 0);
  {
    classholder again(fmtref{host.get(), win});
    EXPECT_EQ(wrprops::getgrid(*again.get()).v, 10);
  }
  // A spacing of 0 or less is no grid setting.
  wrprops::setgrid(*cls.get(), wrprops::grid{{true, true, true}, 0, 10});
  EXPECT_EQ(wrprops::getgrid(*cls.get()).h, wrprops::kWindowGridH);
  EXPECT_FALSE(wrprops::getgrid(*cls.get()).flags[0]);
  const int32_t report = newclass("Rep", kFmtReport);
  classholder rep(fmtref{host.get(), report});
  EXPECT_EQ(wrprops::getgrid(*rep.get()).h, wrprops::kReportGridH);
  EXPECT_EQ(wrprops::getgrid(*rep.get()).v, wrprops::kReportGridV);

  wrprops::setwbcol(*cls.get(), 0x123456, true);
  int32_t position = -1;
  EXPECT_FALSE(wrprops::getstatusbarflag(*cls.get(), &position));
  const int32_t bottom = 2;
  wrprops::setstatusbarflag(*cls.get(), true, &bottom);
  EXPECT_TRUE(wrprops::getstatusbarflag(*cls.get(), &position));
  EXPECT_EQ(position, 2);
  wrprops::setstatusbarflag(*cls.get(), false, nullptr);
  EXPECT_FALSE(wrprops::getstatusbarflag(*cls.get(), &position));
  EXPECT_EQ(position, 2);
  // The second colour's bit beside it is kept.
  EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), 0x123456u);
}

// What a window fills with: two default colours take the library's
// default window colour (its own default the face colour) and drop the
// pattern; colours left at -1 take the system colours of unset ones.
TEST_F(ClassProperties, AWindowsFillComesFromItsColoursOrTheLibrarysDefault) {
  classholder cls(fmtref{host.get(), win});
  struct { uint32_t first, second, library, wantfirst, wantsecond; uint16_t pattern, wantpattern; } cases[] = {
      {wrprops::kDefaultColour, wrprops::kDefaultColour, wrprops::kDefaultColour, 0x80000033u, 0x80000033u, 5, 0},
      {wrprops::kDefaultColour, wrprops::kDefaultColour, 0x00123456u, 0x00123456u, 0x00123456u, 5, 0},
      {0x00ABCDEFu, wrprops::kDefaultColour, 0x00123456u, 0x00ABCDEFu, wrprops::kDefaultColour, 5, 5},
      {0xFFFFFFFFu, 0xFFFFFFFFu, wrprops::kDefaultColour, 0x8000002Eu, 0x8000002Fu, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    host->setDefaultWindowColor(c.library);
    wrprops::setwbcol(*cls.get(), c.first, false);
    wrprops::setwbcol(*cls.get(), c.second, true);
    wrprops::setwbpat(*cls.get(), c.pattern);
    const wrprops::windowfill fill = wrprops::getWindowBackgroundColours(*cls.get());
    EXPECT_EQ(fill.first, c.wantfirst);
    EXPECT_EQ(fill.second, c.wantsecond);
    EXPECT_EQ(fill.pattern, c.wantpattern);
  }
  host->setDefaultWindowColor(wrprops::kDefaultColour);
}

// The class item answers the same properties through notation, each
// assignment kept by the library; values out of range are refused.
TEST_F(ClassProperties, TheClassItemReadsAndAssignsItsProperties) {
  const std::string c = "$clib.$classes.Win";
  vars v = run("set n to " + c + ".$top.$assign(40)+" + c + ".$left.$assign(20)+" + c + ".$height.$assign(300)+" + c +
               ".$width.$assign(400)\nset s to concat(" + c + ".$top,'/'," + c + ".$left,'/'," + c + ".$height,'/'," +
               c + ".$width)");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.s, "40/20/300/400");
  // Moving an edge keeps the size; a side beyond 16000 is refused (an
  // error of the method) and changes nothing.
  v = run("set n to " + c + ".$top.$assign(100)\nset s to concat(" + c + ".$top,'/'," + c + ".$height)");
  EXPECT_EQ(v.s, "100/300");
  v = run("set n to 7\nset n to " + c + ".$top.$assign(16001)");
  EXPECT_NE(v.n, 1);
  EXPECT_EQ(run("set s to " + c + ".$top").s, "100");
  // The title is a calculation kept as text; the window shows its value.
  v = run("set n to " + c + ".$title.$assign('concat(\"Fruit \",1+1)')\nset s to " + c + ".$title");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "concat(\"Fruit \",1+1)");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "Fruit 2");
  qrect r;
  w->getwnd()->getwrect(r);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 420);
  // Style flags, the pattern and the start field.
  v = run("set n to " + c + ".$closebox.$assign(kTrue)\nset s to concat(" + c + ".$closebox,'/'," + c +
          ".$backpattern.$assign(16),'/'," + c + ".$startfield.$assign(2),'/'," + c + ".$startfield,'/'," + c +
          ".$windowkind.$assign(kWindowKind3),'/'," + c + ".$windowkind.$assign(99),'/'," + c + ".$windowkind)");
  EXPECT_EQ(v.s, "1/0/1/2/1/0/kWindowKind3");
  // A do line runs a path below its first item as a calculation does, and
  // calls a method without parameters (closes the window).
  v = run("do " + c + ".$left.$assign(30)\nset s to " + c + ".$left");
  EXPECT_EQ(v.s, "30");
  run("do $root.$windows.w1.$close()");
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
}

// A window saved into its class opens again just where and as large as it
// stood: the bounds it saves are those it opened with, whatever strip is
// reserved at the top of the screen, whichever scroll bars the class
// gives it and however the library is scaled to the screen, minimised
// too; a window moved by notation saves its new place in the library's
// units.
TEST_F(ClassProperties, TheBoundsAWindowSavesOpenItAgainAsItStood) {
  const qrect bounds{40, 24, 340, 424};
  qrect screen;
  GDIgetScreenRect(kScreenWithMenuBar, &screen);
  host->setScalingInformation(static_cast<int16_t>((screen.right - screen.left + 1) / 2),
                              static_cast<int16_t>((screen.bottom - screen.top + 1) / 2));
  const struct {
    int32_t strip;   // reserved at the top
    uint32_t bars;   // the class's scroll bars
    int16_t dpi;     // the library's design resolution (0: none)
    bool appscales;  // the application scales the library to the screen
  } cases[] = {
      {0, 0, 0, false},
      {30, 0, 0, false},
      {0, wrprops::kFlagHScroll, 0, false},
      {0, wrprops::kFlagVScroll, 0, false},
      {22, wrprops::kFlagHScroll | wrprops::kFlagVScroll, 48, false},
      {0, wrprops::kFlagVScroll, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.strip) + "/" + std::to_string(c.bars) + "/" + std::to_string(c.dpi) + "/" +
                 std::to_string(c.appscales));
    const int32_t stripWas = GDIrestrictScreenRect(1, c.strip);
    host->setdesigndpi(c.dpi);
    host->setAppWillScale(c.appscales ? 1 : 0);
    {
      classholder cls(fmtref{host.get(), win});
      ASSERT_TRUE(wrprops::setwbnd(*cls.get(), bounds));
      int32_t style = 0;
      uint32_t flags = 0;
      wrprops::getwsty(*cls.get(), style, flags);
      wrprops::setwsty(*cls.get(), style, (flags & ~(wrprops::kFlagHScroll | wrprops::kFlagVScroll)) | c.bars);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    qrect S, outer;
    GDIgetScreenRect(kScreenLessTop | kScreenLessLeft, &S);
    w->getwnd()->getwrect(outer);
    if (c.dpi == 0 && !c.appscales) {
      EXPECT_EQ(outer.top - S.top, bounds.top) << "below the strip";
      EXPECT_EQ(outer.right - outer.left, bounds.right - bounds.left + ((c.bars & wrprops::kFlagVScroll) ? 14 : 0));
    }
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{1, 1, 2, 2}));
    w->udSaveWindow(*cls.get());
    const qrect saved = wrprops::getwbnd(*cls.get());
    EXPECT_EQ(saved.top, bounds.top);
    EXPECT_EQ(saved.left, bounds.left);
    EXPECT_EQ(saved.bottom, bounds.bottom);
    EXPECT_EQ(saved.right, bounds.right);
    // Moved through notation: the place it reads, less the screen's
    // scaling the class's bounds are stored without (a place given
    // through notation is scaled to the library's resolution one pixel
    // short of a rectangle's scaling).
    EXPECT_EQ(run("set n to $root.$windows.w1.$top.$assign(60)").n, 1);
    w->udSaveWindow(*cls.get());
    const qrect moved = wrprops::getwbnd(*cls.get());
    EXPECT_NEAR(moved.top, c.appscales ? 30 : 60, c.dpi != 0 ? 1 : 0);
    EXPECT_EQ(moved.bottom - moved.top, bounds.bottom - bounds.top) << "its height kept";
    run("close window w1");
    GDIrestrictScreenRect(1, stripWas);
  }
  host->setdesigndpi(0);
  host->setAppWillScale(0);
  // A minimised window saves the bounds it is restored to.
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), bounds));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  w->getwnd()->minimize(1);
  ASSERT_TRUE(w->getwnd()->stateFlags & tqwnd::kStateMinimised);
  classholder cls(fmtref{host.get(), win});
  ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{1, 1, 2, 2}));
  w->udSaveWindow(*cls.get());
  const qrect saved = wrprops::getwbnd(*cls.get());
  EXPECT_TRUE(saved.top == bounds.top && saved.left == bounds.left && saved.bottom == bounds.bottom &&
              saved.right == bounds.right);
  run("close window w1");
}

// A window's class data holds its background objects as the window has
// them: the window's own (one moved), then those inside a container
// (linked to the container's line, in the window's coordinates as the
// class keeps them).
TEST_F(ClassProperties, AWindowsClassDataHoldsItsBackgroundObjectsAsTheyAre) {
  const auto box = [](int32_t top, int32_t left) {
    return [top, left](crbtype* r) {
      r->setlong(convrec::kObjType, tqbobj::kRect);
      r->setlong(convrec::kObjTop, top);
      r->setlong(convrec::kObjLeft, left);
      r->setlong(convrec::kObjWidth, 30);
      r->setlong(convrec::kObjHeight, 20);
    };
  };
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    crbtype* container = wrrec::recordof(*cls.get(), windowstest::kBox, 1);
    ASSERT_NE(container, nullptr);
    container->setlong(convrec::kObjTop, 30);
    container->setlong(convrec::kObjLeft, 20);
    container->setlong(convrec::kObjHeight, 100);
    container->setlong(convrec::kObjWidth, 150);
    cls->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  addback(1, 0, 0, box(10, 200));
  addback(2, windowstest::kBox, 0, box(50, 40));
  addback(3, 0, 0, box(60, 250));
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->bobjCount(), 2u);
  // The first moves.
  w->bobj(0)->rect = qrect{15, 205, 34, 234};
  BOBJarray* inside = bobjarray::contained(w->fldfromnum(windowstest::kBox), false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 1u);
  const qrect held = inside->front()->rect;
  const std::unique_ptr<appfmt> data = classdata(w);
  ASSERT_NE(data, nullptr);
  appfmt& saved = *data;
  ASSERT_EQ(saved.getbfldcnt(), 3);
  // The window's own, then those inside its fields.
  const struct {
    int32_t ident, link, top, left;
  } wanted[] = {{2001, 0, 15, 205}, {2003, 0, 60, 250}, {2002, windowstest::kBox, 50, 40}};
  for (short n = 1; n <= 3; ++n) {
    const auto& want = wanted[n - 1];
    SCOPED_TRACE(n);
    const auto number = static_cast<short>(kFirstBackground + n);
    crbtype* r = convrec::definitionrow(saved.getfldcrb(number, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(saved.getfldident(number), want.ident);
    EXPECT_EQ(r->getlong(convrec::kObjType), tqbobj::kRect);
    EXPECT_EQ(r->getlong(convrec::kObjLink), want.link);
    EXPECT_EQ(r->getlong(convrec::kObjTop), want.top);
    EXPECT_EQ(r->getlong(convrec::kObjLeft), want.left);
  }
  EXPECT_EQ(inside->front()->rect.top, held.top) << "the contained object keeps its own place";
  EXPECT_EQ(inside->front()->rect.left, held.left);
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(cls->getbfldcnt(), 3);
  crbtype* first = wrrec::recordof(*cls.get(), static_cast<short>(kFirstBackground + 1), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getlong(convrec::kObjTop), 10) << "the class is not changed";
  run("close window w1");
}

// The window saves the skin it shows and how it is placed; a window that
// shows none saves none.
// A window opened from a class with the default colours fills with what
// they stand for and, saved unchanged, keeps them the default, whatever
// the library's default window colour is; a fill changed since is saved
// as it shows.
TEST_F(ClassProperties, AWindowSavesItsDefaultColoursAsTheDefault) {
  for (const uint32_t library : {wrprops::kDefaultColour, 0x00123456u}) {
    SCOPED_TRACE(library);
    host->setDefaultWindowColor(library);
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::setwbcol(*cls.get(), wrprops::kDefaultColour, false);
      wrprops::setwbcol(*cls.get(), wrprops::kDefaultColour, true);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->backcolour(), wrprops::kDefaultColour) << "filled with a colour of its own";
    classholder cls(fmtref{host.get(), win});
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getwbcolID(*cls.get(), false), wrprops::kDefaultColour);
    EXPECT_EQ(wrprops::getwbcolID(*cls.get(), true), wrprops::kDefaultColour);
    const uint32_t fore = w->forecolour();
    w->setcolours(0x00445566u, fore);
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getwbcolID(*cls.get(), false), 0x00445566u);
    EXPECT_EQ(wrprops::getwbcolID(*cls.get(), true), fore) << "the other as it shows";
    run("close window w1");
  }
  host->setDefaultWindowColor(wrprops::kDefaultColour);
}

TEST_F(ClassProperties, AWindowSavesItsSkin) {
  constexpr int32_t kSkin = 4321, kTiled = 128, kCentred = 0x11;
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::setheadlong(*cls.get(), wrprops::kColSkinPicture, 99);
    wrprops::setheadlong(*cls.get(), wrprops::kColSkinMode, kCentred);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  classholder cls(fmtref{host.get(), win});
  w->udSaveWindow(*cls.get());
  EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColSkinPicture), 0) << "picture 99 is in no library";
  EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColSkinMode), kCentred);
  HPIXMAP picture = GDIcreateBitmap(8, 8, 32);
  ASSERT_EQ(WNDsetSkin(w->hwnd(), picture, nullptr, kSkin, kTiled), 1);
  w->udSaveWindow(*cls.get());
  EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColSkinPicture), kSkin);
  EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColSkinMode), kTiled);
  run("close window w1");
  EXPECT_EQ(WNDfindSkin(kSkin), nullptr) << "freed with its window";
}

// An open window saved as class data: the copy of its class record holds
// the window's present bounds and title, and the class is left as it was;
// a window of a subclass cannot be saved so.
TEST_F(ClassProperties, AnOpenWindowSavesItsPresentStateAsClassData) {
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 20, 340, 420}));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  vars v = run("set n to $root.$windows.w1.$top.$assign(60)+$root.$windows.w1.$title.$assign('\"Saved\"')");
  EXPECT_EQ(v.n, 2);
  w->SetStartField(2);
  // A field moved while the window is open, and one added.
  w->fldfromnum(kFb)->setbounds(33, 44, 20, 100);
  ASSERT_NE(w->addfield(nullptr, 0, 55, 66, 20, 30, w->getinst()->getloc()), nullptr);
  const std::unique_ptr<appfmt> data = classdata(w);
  ASSERT_NE(data, nullptr);
  appfmt& saved = *data;
  qrect want;
  w->getwnd()->getwrect(want);
  EXPECT_NE(want.top, 40);
  const qrect got = wrprops::getwbnd(saved);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.bottom, want.bottom);
  EXPECT_EQ(got.right, want.right);
  fldval title;
  wrprops::getwtitletext(saved, title);
  EXPECT_EQ(libtest::textval(title), "\"Saved\"");
  EXPECT_EQ(wrprops::GetStartField(saved), 2);
  EXPECT_EQ(saved.getownfldcnt(), 5);
  crbtype* fb = convrec::definitionrow(saved.getfldcrb(kFb, 0), kFb, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->getlong(convrec::kObjTop), 33);
  EXPECT_EQ(fb->getlong(convrec::kObjLeft), 44);
  crbtype* inner = convrec::definitionrow(saved.getfldcrb(windowstest::kInner, 0), windowstest::kInner, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getlong(convrec::kObjLink), windowstest::kBox) << "still inside its container";
  constexpr short kAdded = 5;
  crbtype* added = convrec::definitionrow(saved.getfldcrb(kAdded, 0), kAdded, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->getlong(convrec::kObjTop), 55);
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(wrprops::getwbnd(*cls.get()).top, 40);
  // The same through notation: a binary value of the same bytes.
  handle h;
  ASSERT_EQ(w->getbinary(h), 0);
  const int32_t length = h.used();
  h.alloc(0);
  EXPECT_GT(length, 0);
  EXPECT_EQ(run("set b to $root.$windows.w1.$classdata\nset n to binlength(b)", {{"b", kBinary}}).n, length);
  // A subclass's window.
  int32_t sub = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("SubWin", kCsetNative), kFmtWindow, sub), 0);
  fldval super;
  super.setbinary(kBinary, reinterpret_cast<const uchar*>("Win"), 3, 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  threadGMvars::current().curtask = task;
  run("make r refer to $root.$windows.$add('SubWin','w2')");
  tqfWndopen* w2 = tqfWndopen::udfind(locptype{}, str255("w2", kCsetNative), 0);
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(w2->getbinary(h), tqfWndopen::kErrHasSuperclass);
  EXPECT_EQ(h.used(), 0);
  EXPECT_EQ(run("set b to $root.$windows.w2.$classdata\nset n to binlength(b)", {{"b", kBinary}}).n, 0);
}

}  // namespace

namespace {

// The bar's height is its font's line height and 9 more; a class that
// defines no bar has the standard font but the height of the font
// column 25 holds.
TEST_F(ClassProperties, TheStatusBarIsAsTallAsItsFontAndNineMore) {
  classholder cls(fmtref{host.get(), win});
  auto heightof = [&](const wrprops::statusbar& bar) {
    const qfnt font = wrprops::statusbarfont(bar).fnt(host.get(), false);
    return GDIfontHeight(&font) + wrprops::kStatusBarMargin;
  };
  const wrprops::statusbar standard = wrprops::getstatusbar(*cls.get());
  EXPECT_FALSE(standard.ownfont);
  const int32_t standardHeight = wrprops::getstatusbarht(*cls.get());
  EXPECT_EQ(standardHeight, heightof(standard));
  EXPECT_GT(standardHeight, wrprops::kStatusBarMargin);

  wrprops::statusbar big = standard;
  big.helpPane = 1;
  big.ownfont = true;
  big.fontsize = 30;
  ASSERT_TRUE(wrprops::setstatuspanes(*cls.get(), big));
  const wrprops::statusbar stored = wrprops::getstatusbar(*cls.get());
  EXPECT_TRUE(stored.ownfont);
  EXPECT_EQ(stored.fontsize, 30);
  EXPECT_GT(wrprops::getstatusbarht(*cls.get()), standardHeight);
  EXPECT_EQ(wrprops::getstatusbarht(*cls.get()), heightof(stored));

  // A font too tall for 8 bits gives the tallest bar, not one wrapped
  // round.
  big.fontsize = 400;
  ASSERT_TRUE(wrprops::setstatuspanes(*cls.get(), big));
  const wrprops::statusbar huge = wrprops::getstatusbar(*cls.get());
  ASSERT_EQ(huge.fontsize, 400);
  ASSERT_GT(heightof(huge), wrprops::kMostStatusBarHeight);
  EXPECT_EQ(wrprops::getstatusbarht(*cls.get()), wrprops::kMostStatusBarHeight);

  // No bar defined (column 26 is 0): the bar has the standard font, but
  // its height still follows the font column 25 holds.
  big.fontsize = 30;
  ASSERT_TRUE(wrprops::setstatuspanes(*cls.get(), big));
  crbtype* h = wrhead::head(*cls.get());
  ASSERT_NE(h, nullptr);
  h->setlong(26, 0);
  EXPECT_FALSE(wrprops::getstatusbar(*cls.get()).ownfont);
  EXPECT_EQ(wrprops::getstatusbarht(*cls.get()), heightof(stored));
  EXPECT_GT(wrprops::getstatusbarht(*cls.get()), standardHeight);
  h->setlong(25, 0);
  EXPECT_EQ(wrprops::getstatusbarht(*cls.get()), standardHeight) << "no font stored";
}

// A class without a status bar that is given one gets new panes and no
// help pane; a window of a class whose status bar shows opens with it,
// its panes the class's, and a method hides it; saving the window keeps
// what it shows.
TEST_F(ClassProperties, TheStatusBarComesFromTheClassAndIsSavedAsShown) {
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::statusbar none = wrprops::getstatusbar(*cls.get());
    EXPECT_EQ(none.helpPane, 1) << "a class without a status bar reads as one pane";
    ASSERT_EQ(none.panes.size(), 1u);
    wrprops::setstatusbar(*cls.get(), 3, 0);
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getlong(26), -1);
    wrprops::statusbar three = wrprops::getstatusbar(*cls.get());
    EXPECT_EQ(three.helpPane, 0);
    ASSERT_EQ(three.panes.size(), 3u);
    for (const auto& p : three.panes) {
      EXPECT_EQ(p.flags, wrprops::kNewPaneFlags);
      EXPECT_EQ(p.width, wrprops::kNewPaneWidth);
    }
    wrprops::setstatusbar(*cls.get(), 2, 2);
    EXPECT_EQ(wrprops::getstatusbar(*cls.get()).panes.size(), 2u);
    EXPECT_EQ(wrprops::getstatusbar(*cls.get()).helpPane, 2);
    const int32_t position = 1;
    wrprops::setstatusbarflag(*cls.get(), true, &position);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfStatusbar* bar = w->getstatusbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(w->statusbarshown());
  EXPECT_EQ(w->statusbarposition(), 1);
  EXPECT_EQ(bar->panecount(), 2);
  EXPECT_EQ(bar->helppane(), 2);
  EXPECT_EQ(tqfWndopen::getStatusBarCompID(1), 2048);
  EXPECT_EQ(tqfWndopen::getStatusBarCompID(0), 128);
  // The bar learns its place from its window: at the top while the window
  // is designed, at the bottom at run time.
  EXPECT_EQ(fldstatusbars().placeof(bar), kCompStatusBar);
  w->state(2) |= tqfld::kState2Design;
  EXPECT_EQ(fldstatusbars().placeof(bar), kCompTopStatusBar);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  // The bar is no field of the class: the window's group does not hold it.
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.$count()").s, "3");
  EXPECT_EQ(run("set s to $root.$windows.w1.$showstatusbar").s, "1");
  EXPECT_EQ(run("set s to $root.$windows.w1.$showstatusbar.$assign(kFalse)").s, "1");
  EXPECT_FALSE(w->statusbarshown());
  EXPECT_TRUE(bar->udInvisible());
  classholder cls(fmtref{host.get(), win});
  w->udSaveWindow(*cls.get());
  int32_t position = -1;
  EXPECT_FALSE(wrprops::getstatusbarflag(*cls.get(), &position));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(wrprops::getstatusbar(*cls.get()).panes.size(), 2u);
  run("close window w1");
}

}  // namespace

namespace {

// A link table that moves a variable reaches the class's title and its
// fields' data names and calculations; a table that may not change the
// class only reads them.
TEST_F(ClassProperties, ALinkTableReachesTheReferencesOfTheClassRecords) {
  const fldfnxn v = classvar("v"), w = classvar("w");
  const locptype at = classloc(host.get(), win);
  addfield(5, "calc", "v", 0, 0, 0, 0, 0, [&](crbtype* r) {
    fldval c;
    const std::string text = "v+1";
    ASSERT_EQ(c.toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())),
              0);
    r->putfval(convrec::kObjData, c);
  });
  // A report design field's class calculation, in its row of properties.
  constexpr short kDesign = 6;
  addfield(kDesign, "design", nullptr, 0, 0, tqfURepMod::kType, 0, 0, [&](crbtype* r) {
    std::vector<fldval> values(3);
    const std::string text = "v";
    ASSERT_EQ(values[0].toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(text.data()),
                                   static_cast<int32_t>(text.size())),
              0);
    values[1].setlong(152);
    values[2].setlong(0);
    FLDputrow(r, tqfURepMod::kColInfo, values);
  });
  // A subwindow's class calculation.
  constexpr short kSubwindow = 7, kSubwindowType = 13, kColClassCalc = 28;
  addfield(kSubwindow, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
    fldval c;
    const std::string text = "v";
    ASSERT_EQ(c.toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())),
              0);
    r->putfval(kColClassCalc, c);
  });
  auto classcalcof = [&](appfmt& fmt, short n) {
    fldval c, text;
    if (crbtype* r = wrrec::recordof(fmt, n, 0)) FLDgetrowvalue(r, tqfURepMod::kColInfo, tqfURepMod::kInfoCalc, c);
    FLDtextcalctext(c, at, text);
    str255 s;
    text.getchar(s, 0);
    return std::string(s.view());
  };
  auto datanameof = [&](appfmt& fmt, short n) {
    fldfnxn ref;
    crbtype* r = wrrec::recordof(fmt, n, 0);
    if (r != nullptr) r->getfnxn(9, at, ref);
    return ref;
  };
  auto calcof = [&](appfmt& fmt, short n, short column = convrec::kObjData) {
    fldval text;
    fldval* c = nullptr;
    if (crbtype* r = wrrec::recordof(fmt, n, 0)) r->getfvalp(column, c, 0);
    if (c != nullptr) FLDtextcalctext(*c, at, text);
    str255 s;
    text.getchar(s, 0);
    return std::string(s.view());
  };
  for (const linktabmode mode : {linktabmode{2}, linktabmode{5}}) {
    SCOPED_TRACE(mode);
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    linktabtype table(mode);
    table.setretokenvar(v.fn, v.xn, w.fn, w.xn);
    EXPECT_EQ(cls->applylinktab(table, 0), 0);
    const bool moves = mode == 5;
    EXPECT_TRUE(datanameof(*cls.get(), windowstest::kFa).equal(moves ? w : v, 1));
    EXPECT_TRUE(datanameof(*cls.get(), kFb).equal(w, 1)) << "what the table does not name stays";
    EXPECT_EQ(calcof(*cls.get(), 5), moves ? "w+1" : "v+1");
    EXPECT_EQ(classcalcof(*cls.get(), kDesign), moves ? "w" : "v");
    EXPECT_EQ(calcof(*cls.get(), kSubwindow, kColClassCalc), moves ? "w" : "v");
  }
}

}  // namespace

namespace {

// Records pasted from this class into another, whose variables stand in
// the other order: the subwindow's class calculation and the tab pane's
// captions and tool tips kept as calculations are renumbered to name the
// same variables there, and a table that may not change the class leaves
// them as they are.
TEST_F(ClassProperties, CopiedSubwindowAndTabPaneRecordsNameTheVariablesOfTheirNewClass) {
  int32_t other = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
  addvar(host.get(), other, 121, "w", kNumber);
  addvar(host.get(), other, 121, "v", kNumber);
  const locptype from = classloc(host.get(), win), into = classloc(host.get(), other);
  const auto calc = [&](const std::string& text) {
    fldval c;
    EXPECT_EQ(c.toksetcalc(from, 1, 0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())),
              0);
    return c;
  };
  constexpr short kSubwindow = 7, kTabs = 8, kPages = 9, kColClassCalc = 28, kColSettings = 3, kSetPanes = 8;
  addfield(kSubwindow, "sub", nullptr, 0, other, tqfSubwindow::kFieldType, 0, 0,
           [&](crbtype* r) {
             fldval c = calc("v");
             r->putfval(kColClassCalc, c);
           });
  const auto panes = [&](crbtype* r) {
    qlist list;
    list.clear(listVariable);
    cplx::addcolumn(list, 1, fftCalculation);
    cplx::addcolumn(list, 2, fftCalculation);
    cplx::addcolumn(list, 3, kInteger);
    for (const auto& [caption, tip] : {std::pair{"v", "w"}, std::pair{"w+1", "v*2"}}) {
      const int32_t line = list.insline(0, nullptr, 0);
      fldval a = calc(caption), b = calc(tip);
      list.putcval(line, 1, a);
      list.putcval(line, 2, b);
    }
    std::vector<fldval> values(kSetPanes);
    values[0].setlong(0);
    values[kSetPanes - 1].setlist(list.getlist(), 1, 0);
    FLDputrow(r, kColSettings, values);
  };
  addfield(kTabs, "tabs", nullptr, 0, other, tqfTabPane::kFieldType, 0, 0, panes);
  addfield(kPages, "pages", nullptr, 0, other, tqfTabPane::kPageFieldType, 0, 0, panes);
  const auto text = [&](fldval& c) {
    fldval t;
    FLDtextcalctext(c, into, t);
    str255 s;
    t.getchar(s, 0);
    return std::string(s.view());
  };
  const auto shown = [&](appfmt& fmt) {
    std::vector<std::string> out;
    fldval* c = nullptr;
    if (crbtype* r = wrrec::recordof(fmt, kSubwindow, 0)) r->getfvalp(kColClassCalc, c, 0);
    out.push_back(c != nullptr ? text(*c) : std::string());
    for (short n : {kTabs, kPages}) {
      fldval list;
      if (crbtype* r = wrrec::recordof(fmt, n, 0)) FLDgetrowvalue(r, kColSettings, kSetPanes, list);
      qlist q(list.getlist(0, 1, 0));
      for (int32_t line = 1; line <= q.linecnt(); line++)
        for (short col : {1, 2}) {
          fldval v = cplx::cell(q, line, col);
          out.push_back(text(v));
        }
      q = static_cast<lsttype*>(nullptr);
    }
    return out;
  };
  const std::vector<std::string> asPasted{"w", "w", "v", "v+1", "w*2", "w", "v", "v+1", "w*2"};
  const std::vector<std::string> asMeant{"v", "v", "w", "w+1", "v*2", "v", "w", "w+1", "v*2"};
  {
    classholder cls(fmtref{host.get(), other});
    ASSERT_NE(cls.get(), nullptr);
    EXPECT_EQ(shown(*cls.get()), asPasted) << "pasted, the records still hold this class's numbers";
    // Collecting what the records use changes nothing.
    linktabtype collect(linktabmode{3}, 121);
    EXPECT_EQ(cls->applylinktab(collect, 0), 0);
    EXPECT_EQ(shown(*cls.get()), asPasted);
  }
  classholder cls(fmtref{host.get(), other});
  for (short n : {kSubwindow, kTabs, kPages})
    ASSERT_EQ(wrcarryvariables(fmtref{host.get(), other}, fmtref{host.get(), win}, wrrec::recordof(*cls.get(), n, 1)),
              0)
        << n;
  EXPECT_EQ(shown(*cls.get()), asMeant);
}

// The background picture of a class: resolutions kept between 72 and
// 9600, data assigned and cleared, and a mode that fixes the resolutions
// refuses them.
TEST_F(ClassProperties, TheBackgroundPictureKeepsItsResolutionsInRange) {
  classholder cls(fmtref{host.get(), win});
  ASSERT_NE(cls.get(), nullptr);
  appfmt& fmt = *cls.get();
  auto assign = [&](short a, fldval v) {
    fldval result;
    EXPECT_TRUE(wrprops::backpictureattrib(fmt, a, 9, &v, result)) << a;
    return result.getlong();
  };
  auto get = [&](short a) {
    fldval result;
    EXPECT_TRUE(wrprops::backpictureattrib(fmt, a, 0, nullptr, result)) << a;
    return result;
  };
  EXPECT_EQ(get(1067).getlong(), 72) << "a new picture";
  struct { int32_t given, kept; } cases[] = {{9700, 9600}, {50, 72}, {300, 300}};
  for (const auto& c : cases) {
    fldval v;
    v.setlong(c.given);
    EXPECT_EQ(assign(1068, v), 1);
    EXPECT_EQ(get(1068).getlong(), c.kept) << c.given;
  }
  fldval bytes;
  bytes.setbinary(kBinary, reinterpret_cast<const uchar*>("PNG!"), 4, 0);
  EXPECT_EQ(assign(1072, bytes), 1);
  EXPECT_EQ(get(1072).getbinlen(), 4);
  fldval text;
  text.setchar(str255("no picture", kCsetNative), 0);
  EXPECT_EQ(assign(1072, text), 0) << "a text is no picture";
  EXPECT_EQ(get(1072).getbinlen(), 4);
  fldval empty;
  empty.setempty(kBinary, 0);
  EXPECT_EQ(assign(1072, empty), 1);
  EXPECT_EQ(get(1072).getbinlen(), 0);
  wrprops::tWHBackPicture p = wrprops::getbackpicture(fmt);
  p.mode = wrprops::kModeFixedAll;
  wrprops::setbackpicture(fmt, p);
  fldval can;
  ASSERT_TRUE(wrprops::backpictureattrib(fmt, 1067, 10, nullptr, can));
  EXPECT_EQ(can.getlong(), 0);
  fldval v;
  v.setlong(200);
  EXPECT_EQ(assign(1067, v), 0);
  EXPECT_EQ(get(1067).getlong(), 72);
}

}  // namespace

namespace {

// Adding pages to the text form of icon pages puts each in its group;
// a page the text holds already changes nothing.
TEST(IconPages, APageGoesIntoItsGroupOfTheText) {
  struct step {
    const char* text;
    const char* page;
    int32_t group;
    const char* expected;
  } steps[] = {
      {"", "p", 0, "p"},        {"p", "q", 0, "p,q"},      {"p,q", "r", 1, "p,q;r"}, {"p,q;r", "s", 2, "p,q;r;s"},
      {"p,q", "r", 2, "p,q;;r"}, {"", "r", 1, ";r"},        {"p,q", "q", 1, "p,q"},   {";;x", "y", 0, "y;;x"},
      // A text read from a class, with its user files kept.
      {"a;;;", "b", 2, "a;;b;"}, {"a;b;c;f.p", "d", 1, "a;b,d;c;f.p"},
  };
  for (const step& s : steps) EXPECT_EQ(wrprops::addpage(s.text, s.page, s.group), s.expected) << s.text << "+" << s.page;
}

// The list form reads as the text of its four groups.
TEST_F(ClassProperties, IconPagesOfTheListFormReadAsText) {
  classholder cls(fmtref{host.get(), win});
  std::string text;
  EXPECT_FALSE(wrprops::geticonpagestext(*cls.get(), text)) << "no list";
  qlist pages;
  ASSERT_EQ(pages.clear(listVariable), 0);
  finfotype kind;
  kind.type = kInteger;
  finfotype name;
  name.type = kCharacter;
  name.length = 100;
  ASSERT_EQ(pages.addcol(1, kind, nullptr), 1);
  ASSERT_EQ(pages.addcol(2, name, nullptr), 2);
  const std::pair<int32_t, const char*> lines[] = {{0, "a"}, {2, "c"}, {0, "b"}, {3, "mine.d"}};
  for (const auto& [k, n] : lines) {
    const int32_t line = pages.insline(0, nullptr, 0);
    fldval v;
    v.setlong(k);
    pages.putcval(line, 1, v);
    v.setchar(str255(n, kCsetNative), 0);
    pages.putcval(line, 2, v);
  }
  fldval list;
  list.setlist(pages.getlist(), 1, 0);
  ASSERT_TRUE(wrprops::seticonpageslist(*cls.get(), list));
  ASSERT_TRUE(wrprops::geticonpagestext(*cls.get(), text));
  EXPECT_EQ(text, "a,b;;c;mine.d");
}

}  // namespace

namespace {

// The class's toolbar, sheets and floating edges through its notation: a
// position constant sets the toolbar word's position, the options only
// with a toolbar, the class names kept as given.
TEST_F(ClassProperties, TheClassToolbarAndSheetsAnswerThroughNotation) {
  headattribanswer answer = getheadattribanswer(kFmtWindow);
  ASSERT_NE(answer, nullptr);
  const fmtref ref{host.get(), win};
  auto ask = [&](short a, short op, fldval* value = nullptr) {
    std::vector<fldval*> array{value};
    const locptype loc;
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtWindow, nullptr, 0));
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(answer(ref, a, op, 0, vp, result)) << a << "/" << op;
    return result.getlong();
  };
  fldval v;
  v.setlong(0x40);
  EXPECT_EQ(ask(1095, 10), 0) << "no toolbar";
  EXPECT_EQ(ask(1095, 9, &v), 0);
  fldval position;
  position.setconstant(451);
  EXPECT_EQ(ask(812, 9, &position), 1);
  {
    classholder cls(ref);
    EXPECT_EQ(wrprops::gettoolbar(*cls.get(), false) & 0x7, 2);
  }
  EXPECT_EQ(ask(1095, 9, &v), 1);
  EXPECT_EQ(ask(1095, 0), 0x40);
  v.setlong(1);
  EXPECT_EQ(ask(212, 9, &v), 1);
  EXPECT_EQ(ask(212, 0), 1);
  EXPECT_EQ(ask(1095, 0), 0x80) << "the first option alone";
  fldval names;
  names.setchar(str255("Tools,More", kCsetNative), 0);
  EXPECT_EQ(ask(813, 9, &names), 1);
  v.setlong(1);
  EXPECT_EQ(ask(1092, 9, &v), 1);
  EXPECT_EQ(ask(1092, 0), 1);
  classholder cls(ref);
  str255 kept;
  wrprops::gettoolbarName(*cls.get(), kept);
  EXPECT_EQ(std::string(kept.view()), "Tools,More");
  EXPECT_TRUE(wrprops::getUseSheetsFlag(*cls.get()));
}

}  // namespace

namespace {

TEST_F(ClassProperties, AComponentFieldsDataKindComesFromItsElement) {
  // The element's kind code by its low six bits; -1: not installed.
  const std::pair<int32_t, short> kinds[] = {{2, 1},  {3, 1},  {0x43, 1}, {4, 0},  {5, 0}, {6, 0},
                                             {7, 28}, {8, 16}, {1, 16},   {63, 16}, {-1, 16}};
  for (const auto& [element, data] : kinds) EXPECT_EQ(wrrec::kindofelement(element), data) << element;
  // A record naming a library no manager has installed.
  constexpr short kComp = 7;
  constexpr int32_t kComponentType = 14;
  addfield(kComp, "comp", nullptr, 0, 0, kComponentType, 0, 0, [&](crbtype* r) {
    fldval lib, control;
    lib.setchar(str255("nosuchlib", kCsetNative), 0);
    control.setchar(str255("Gauge", kCsetNative), 0);
    r->putfval(45, lib);
    r->putfval(46, control);
  });
  classholder cls(fmtref{host.get(), win});
  crbtype* r = wrrec::recordof(*cls.get(), kComp, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(wrrec::getdataty(*r, kComponentType), 16);
}

// An empty record's data is of the kind its type holds: texts with square
// brackets, calculations, list calculations, the window texts, a
// subwindow's parameter list, plain text for the rest; an entry field's
// follows its calculated bit.
TEST_F(ClassProperties, EachTypesDataIsOfItsOwnKind) {
  const std::pair<int32_t, short> kinds[] = {
      {0, 0},  {1, 0},  {2, 0},  {3, 0},  {7, 0},  {5, 1},  {6, 1},  {12, 1}, {22, 1},  {30, 1}, {80, 1},
      {8, 28}, {9, 28}, {11, 28}, {10, 14}, {64, 14}, {13, 9}, {4, 16}, {15, 16}, {74, 16}, {81, 16}};
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  for (const auto& [type, kind] : kinds) EXPECT_EQ(wrrec::getdataty(record, type), kind) << type;
  constexpr uint32_t kCalculatedBit = 0x4;
  record.setlong(convrec::kObjFlags, kCalculatedBit);
  EXPECT_EQ(wrrec::getdataty(record, 0), 1) << "a calculated entry field";
  EXPECT_EQ(wrrec::getdataty(record, 1), 0) << "the bit is the entry field's own";
}

// A picture record's old vector picture is drawn into the rectangle as the
// system's stored picture; framed, a frame of its own pen goes round it. A
// record without data, or one the class lacks, draws nothing.
TEST_F(ClassProperties, AnOldPictureOfARecordIsDrawnAndFramedWhenAsked) {
  constexpr short kPict = 7, kEmpty = 8;
  constexpr int32_t kPictureType = 6;
  // A classic picture: its size word and frame (top, left, bottom, right).
  const std::string pict{0, 10, 0, 0, 0, 0, 0, 40, 0, 60};
  addfield(kPict, "pict", nullptr, 0, 0, kPictureType);
  addfield(kEmpty, "none", nullptr, 0, 0, kPictureType);
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrrec::setwrdata(*cls.get(), kPict, 0, pict));
  }
  constexpr int kSide = 80;
  const qrect r{10, 10, 70, 70};
  // The pixel at (x, y) after drawing record n, and whether it drew.
  auto draw = [&](short n, bool framed, int x, int y, bool& drew) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, surface);
    classholder cls(fmtref{host.get(), win});
    drew = wrprops::domacpict(dc, r, framed, *cls.get(), n);
    GDIdeleteSurfaceDC(dc);
    cairo_surface_flush(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                              y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFFu;
    cairo_surface_destroy(surface);
    return pixel;
  };
  bool drew = false;
  constexpr uint32_t kWhite = 0xFFFFFF;
  EXPECT_EQ(draw(kEmpty, true, r.left, r.top, drew), kWhite);
  EXPECT_FALSE(drew);
  EXPECT_EQ(draw(99, true, r.left, r.top, drew), kWhite);
  EXPECT_FALSE(drew);
  const uint32_t plain = draw(kPict, false, r.left, r.top, drew);
  EXPECT_TRUE(drew);
  EXPECT_NE(plain, kWhite) << "the picture's box is drawn";
  const uint32_t framed = draw(kPict, true, r.left, r.top, drew);
  EXPECT_TRUE(drew);
  EXPECT_NE(framed, plain) << "the frame's own pen";
  EXPECT_EQ(draw(kPict, true, r.left - 1, r.top - 1, drew), kWhite) << "nothing outside the rectangle";
}

// A report class keeps a page setup of its own: its items read and change
// the stored setup and leave the user's current one as it was; a window
// class has none.
TEST_F(ClassProperties, AReportClassKeepsItsOwnPageSetup) {
  const int32_t rep = newclass("Rep", kFmtReport);
  const int32_t orientation = PRIgetPageSetupItem(nullptr, kPageOrientation);
  const int32_t copies = PRIgetPageSetupItem(nullptr, kPageCopies);
  const std::string r = "$clib.$classes.Rep";
  // Nothing stored yet: the items read as the current setup's.
  vars v = run("set n to len(" + r + ".$pagesetup)\nset code to " + r + ".$copies");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, copies);
  // An assignment stores a setup in the class (saved), its output kept in
  // range; out of range is refused and keeps the item.
  v = run("set n to " + r + ".$orientation.$assign(kOrientLandscape)+" + r + ".$copies.$assign(3)+" + r +
          ".$output.$assign(9)+" + r + ".$scale.$assign(50)\nset code to " + r + ".$copies.$assign(0)\n"
          "set s to concat(" + r + ".$orientation,'/'," + r + ".$copies,'/'," + r + ".$output,'/'," + r + ".$scale)");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "kOrientLandscape/3/kOutputPrinter/50");
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageOrientation), orientation);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageCopies), copies);
  // The report's runs read the saved setup.
  PRIpageSetup* saved = nullptr;
  ASSERT_TRUE(tqprintRep::classpagesetup(fmtref{host.get(), rep}, saved));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(PRIgetPageSetupItem(saved, kPageCopies), 3);
  EXPECT_NE(PRIgetPageSetupItem(saved, kPageOrientation), orientation);
  PRIdestroyPageSetup(saved);
  // The output file is assignable only while the stored output is a file.
  v = run("set n to " + r + ".$outputfile.$canassign\ndo " + r + ".$output.$assign(kOutputPdf)\n"
          "set code to " + r + ".$outputfile.$canassign");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1);
  // The whole setup as stored; an empty value clears it, a number is refused.
  v = run("set n to " + r + ".$pagesetup.$assign(5)\nset code to " + r + ".$copies\nset s to " + r +
          ".$pagesetup.$assign('')\nset msg to len(" + r + ".$pagesetup)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 3);
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, "0");
  // A window class: not assignable, not read.
  v = run("set n to 7\nset n to $clib.$classes.Win.$copies.$canassign");
  EXPECT_EQ(v.n, 0);
}

// Icon pages named by text are kept only when their source has such a
// page; the older block form reads as text; adding an icon adds its page.
// The view answers the library's own store for every source (user file
// "set"), and icon 1 on page "Beta" of the second icon file, icon 2 on no
// page.
class fakeiconpages : public wrprops::iconpageview {
 public:
  explicit fakeiconpages(pagedZemraPic* store) : mStore(store) {}
  pagedZemraPic* pages(int32_t source, tqappfile*, const std::string& file) override {
    return source < 3 || file == "set" ? mStore : nullptr;
  }
  int iconpage(uint32_t id, tqappfile*, int32_t& group, std::string& page) override {
    if (id == 2) return kIconUnpaged;
    if (id != 1) return kIconNotFound;
    group = 2;
    page = "Beta";
    return kIconOnPage;
  }

 private:
  pagedZemraPic* mStore;
};

TEST_F(ClassProperties, IconPagesAreMatchedAgainstThePagesThatExist) {
  pagedZemraPic store(gGetIconTable(host.get()));
  int32_t alpha = 0, beta = 0;
  const uchar bytes[6] = {0, 5, 1, 1, 1, 1};
  fldval pic;
  pic.setbinary(kPicture, bytes, 6, 0);
  const str255 a("Alpha", kCsetNative), b("Beta", kCsetNative);
  ASSERT_EQ(store.insertPage(&a, alpha, &pic, 1, 0), 0);
  ASSERT_EQ(store.insertPage(&b, beta, &pic, 1, 0), 0);
  fakeiconpages view(&store);
  struct installed {
    wrprops::iconpageview* before;
    ~installed() { wrprops::seticonpageview(before); }
  } keep{wrprops::seticonpageview(&view)};
  const std::string c = "$clib.$classes.Win.$iconpages";
  // Text to the list form: unknown names and a user name without "." go.
  const struct {
    const char* given;
    const char* kept;
  } texts[] = {
      {"Alpha,Nope,Beta", "Alpha,Beta;;;"},
      {";Beta", ";Beta;;"},
      {";;;set.Alpha,Alpha,other.Beta", ";;;set.Alpha"},
      {",,;", ";;;"},
  };
  for (const auto& t : texts) {
    vars v = run("set n to " + c + ".$assign('" + t.given + "')\nset s to " + c);
    EXPECT_EQ(v.n, 1) << t.given;
    EXPECT_EQ(v.s, t.kept) << t.given;
  }
  // Adding icon 1 puts its page into the second file's group; an icon on
  // no page, or none at all, changes nothing.
  vars v = run("do " + c + ".$assign('Alpha')\nset n to " + c + ".$add(1)\nset s to " + c);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Alpha;;Beta;");
  v = run("do " + c + ".$assign('')\nset n to " + c + ".$add(2)+" + c + ".$add(3)\nset s to " + c);
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, ";;;");
  // The block form: the library's Alpha, the second file's Beta and an id
  // that names no page.
  {
    classholder cls(fmtref{host.get(), win});
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    const auto entry = [](uchar source, int32_t id) {
      return std::vector<uchar>{source, static_cast<uchar>(id >> 24), static_cast<uchar>(id >> 16),
                                static_cast<uchar>(id >> 8), static_cast<uchar>(id)};
    };
    std::vector<uchar> block;
    for (const auto& e : {entry(4, beta), entry(1, 9999), entry(1, alpha)}) block.insert(block.end(), e.begin(), e.end());
    fldval bin;
    bin.setbinary(kBinary, block.data(), static_cast<int32_t>(block.size()), 0);
    h->putfval(wrprops::kColIconPages, bin);
    std::string text;
    EXPECT_TRUE(wrprops::blockpagestext(*cls.get(), text));
    EXPECT_EQ(text, "Alpha;;,Beta");
  }
}

// The flags of a window-class record as numbered options, by type.
TEST_F(ClassProperties, RecordFlagsReadAndWriteAsNumberedOptions) {
  constexpr short kEntryField = 7, kButton = 8, kLineObject = 9;
  constexpr uint32_t kBit1 = 1u << 1, kBit7 = 1u << 7;
  addfield(kEntryField, "e", "v", 0, 0, 0, kBit1 | kBit7, 0, [](crbtype* r) { r->setlong(13, 1 << 4); });
  addfield(kButton, "b", nullptr, 0, 0, 3, (1u << 9) | (1u << 11), 0, [](crbtype* r) { r->setlong(10, 4); });
  addfield(kLineObject, "l", nullptr, 0, 0, 70, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjTop, 10);
    r->setlong(convrec::kObjLeft, 20);
    r->setlong(convrec::kObjHeight, 50);
    r->setlong(convrec::kObjWidth, 80);
  });
  classholder cls(fmtref{host.get(), win});
  wrrec::wrinfotype e;
  wrrec::getwrinfo(*cls.get(), kEntryField, e, true);
  EXPECT_TRUE(e.opt(18) && e.opt(31) && e.opt(34));
  EXPECT_FALSE(e.opt(17) || e.opt(26) || e.opt(28));
  EXPECT_TRUE(e.allowed & 26) << "an entry field with bit 1 may be calculated";
  EXPECT_FALSE(e.allowed & 33);
  // Option 31 off clears bit 7; an entry field always reports every flag.
  e.on -= 31;
  wrrec::wrchanges c = wrrec::setwrinfo(*cls.get(), kEntryField, e);
  EXPECT_TRUE(c.look && c.rebuild && c.changed);
  crbtype* r = wrrec::recordof(*cls.get(), kEntryField, 0);
  EXPECT_EQ(static_cast<uint32_t>(r->getlong(convrec::kObjFlags)), kBit1);
  // Turning the calculated option on clears the object data.
  fldval calc;
  const locptype at = classloc(host.get(), win);
  const std::string text = "1+1";
  ASSERT_EQ(calc.toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())), 0);
  r->putfval(convrec::kObjData, calc);
  e.on += 26;
  c = wrrec::setwrinfo(*cls.get(), kEntryField, e);
  EXPECT_TRUE(c.rebuild && c.changed);
  r = wrrec::recordof(*cls.get(), kEntryField, 0);
  EXPECT_TRUE(r->getlong(convrec::kObjFlags) & 4);
  fldval* data = nullptr;
  r->getfvalp(convrec::kObjData, data, 0);
  EXPECT_TRUE(data == nullptr || data->isnull());
  EXPECT_TRUE(e.opt(26)) << "read again after the rebuild";

  // A push button: bits 9 to 11 as 33 to 35, its type number; a new
  // setting redraws nothing it need not.
  wrrec::wrinfotype b;
  wrrec::getwrinfo(*cls.get(), kButton, b, true);
  EXPECT_TRUE(b.opt(33) && !b.opt(34) && b.opt(35) && b.opt(31));
  EXPECT_EQ(b.typenumber, 4);
  EXPECT_TRUE((b.allowed & 36) && !(b.allowed & 11));
  b.on += 34;
  b.on -= 35;
  b.typenumber = 2;
  c = wrrec::setwrinfo(*cls.get(), kButton, b);
  EXPECT_FALSE(c.look || c.rebuild);
  r = wrrec::recordof(*cls.get(), kButton, 0);
  EXPECT_EQ(static_cast<uint32_t>(r->getlong(convrec::kObjFlags)), (1u << 9) | (1u << 10));
  EXPECT_EQ(r->getlong(10), 2);

  // A line: its end point as height and width, and back.
  wrrec::wrinfotype l;
  wrrec::getwrinfo(*cls.get(), kLineObject, l, true);
  EXPECT_EQ(l.height, 40);
  EXPECT_EQ(l.width, 60);
  EXPECT_FALSE(l.allowed & 2);
  l.top = 0;
  c = wrrec::setwrinfo(*cls.get(), kLineObject, l);
  EXPECT_TRUE(c.look && c.changed);
  EXPECT_EQ(wrrec::recordof(*cls.get(), kLineObject, 0)->getlong(convrec::kObjHeight), 40);
}

// Header columns of the class as they stand: a constant, a flag, any
// value and a menu name on every class; report-only settings refused on
// window classes.
TEST_F(ClassProperties, HeaderColumnsReadAndAssignAsTheyStand) {
  const int32_t report = newclass("Rep", kFmtReport);
  const std::string w = "$clib.$classes.Win", r = "$clib.$classes.Rep";
  vars v = run("set n to " + w + ".$backtheme.$assign(kBGThemeTabPane)+" + r + ".$callonexport.$assign(5)+" + w +
               ".$helpid.$assign(12.5)+" + w + ".$contextmenu.$assign('Edits')\nset s to concat(" + w +
               ".$backtheme,'/'," + r + ".$callonexport,'/'," + w + ".$helpid,'/'," + w + ".$contextmenu)");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.s, "kBGThemeTabPane/1/12.5/Edits");
  // A value that names no constant of the group changes nothing.
  v = run("set n to " + w + ".$backtheme.$assign(kOrientLandscape)\nset s to " + w + ".$backtheme");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "kBGThemeTabPane");
  // Reports: a line style of 1 to 16 stored less one, a bit of the
  // report's settings.
  v = run("set n to " + r + ".$linestyle.$assign(16)+" + r + ".$classpagesetup.$assign(kTrue)\nset s to concat(" + r +
          ".$linestyle,'/'," + r + ".$classpagesetup)");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "16/1");
  {
    classholder rep(fmtref{host.get(), report});
    crbtype* h = wrhead::head(*rep.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getlong(54), 15);
    EXPECT_EQ(h->getlong(19) & (1 << 11), 1 << 11);
  }
  v = run("set n to 7\nset n to " + r + ".$linestyle.$assign(17)\nset s to " + r + ".$linestyle");
  EXPECT_NE(v.n, 1);
  EXPECT_EQ(v.s, "16");
  v = run("set n to 7\nset n to " + w + ".$linestyle.$assign(3)");
  EXPECT_NE(v.n, 1);
}

// The status bar through notation; the grid as the class answers it, in
// pixels for windows and in the user's unit for reports.
TEST_F(ClassProperties, TheStatusBarAndGridAnswerThroughTheClass) {
  const std::string w = "$clib.$classes.Win";
  vars v = run("set n to " + w + ".$showstatusbar.$assign(kTrue)\nset s to " + w + ".$showstatusbar");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1");
  {
    classholder cls(fmtref{host.get(), win});
    EXPECT_TRUE(wrprops::getstatusbarflag(*cls.get(), nullptr));
  }
  const int32_t report = newclass("Rep", kFmtReport);
  bool wascm = measureincm();
  setmeasureincm(false);
  for (const auto& [cls, expected] : {std::pair{win, 16.0}, std::pair{report, 0.2}}) {
    fldval result;
    valpasstype vp(nullptr, locptype{}, nullptr, 0);
    headattribanswer answer = getheadattribanswer(cls == win ? kFmtWindow : kFmtReport);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer(fmtref{host.get(), cls}, 421, 0, 0, vp, result));
    double x = 0;
    short places = 0;
    result.getnum(x, places);
    EXPECT_DOUBLE_EQ(x, expected) << cls;
  }
  setmeasureincm(wascm);
}

// A report's margins and column width in the user's unit.
TEST_F(ClassProperties, AReportsLengthsReadAndAssignInTheUsersUnit) {
  newclass("Rep", kFmtReport);
  const bool wascm = measureincm();
  setmeasureincm(false);
  const std::string r = "$clib.$classes.Rep";
  vars v = run("set n to " + r + ".$topmargin.$assign(1.5)\nset s to " + r + ".$topmargin");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1.500");
  // A length that does not convert is refused and changes nothing.
  v = run("set n to 7\nset n to " + r + ".$topmargin.$assign(-2)\nset s to " + r + ".$topmargin");
  EXPECT_NE(v.n, 1);
  EXPECT_EQ(v.s, "1.500");
  setmeasureincm(wascm);
}

}  // namespace

namespace {

using windowstest::fieldsfx;

// Asks a class's item for attribute a with operation op (and a value to
// assign), as notation and the inspector do.
class ClassNotation : public ClassProperties {
 protected:
  bool ask(int32_t cls, fmtty type, short a, short op, fldval& result, fldval* value = nullptr) {
    headattribanswer answer = getheadattribanswer(type);
    if (answer == nullptr) return false;
    const fmtref ref{host.get(), cls};
    std::vector<fldval*> array{value};
    const locptype loc;
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, type, nullptr, 0));
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    return answer(ref, a, op, 0, vp, result);
  }
  int32_t number(short a, short op, int64_t given) {
    fldval v, result;
    v.setlong(given);
    EXPECT_TRUE(ask(win, kFmtWindow, a, op, result, &v)) << a << "/" << op;
    return result.getlong();
  }
  static std::vector<std::string> lines(fldval& list) {
    std::vector<std::string> out;
    lsttype* l = list.getlist(0, 0, 0);
    for (int32_t n = 1; l != nullptr && n <= l->linecnt(); ++n) {
      fldval cell;
      l->getcval(n, 1, kCharacter, 0, cell);
      str255 text;
      cell.getchar(text, 0);
      out.emplace_back(text.view());
    }
    return out;
  }
};

// The design editor of a class as the library knows it: a top field over
// fields, registered as the class's design window.
class designeditor : public tqwfld, public classwindow {
 public:
  explicit designeditor(const fmtref& cls) : tqwfld(kEditorKind), mRef(cls) { mRef.app->setwh(mRef.cls, 0, this); }
  ~designeditor() override { mRef.app->clrwh(mRef.cls, 0, this, nullptr); }
  designeditor(const designeditor&) = delete;
  designeditor& operator=(const designeditor&) = delete;
  void flushclass(tqappfile*, int32_t) override {}
  // A field of user number n named name under parent (null: the top).
  template <typename Field>
  tqfld* add(short n, const char* name, tqfld* parent = nullptr) {
    FLDcreateStruct create;
    create.parent = parent != nullptr ? parent : this;
    auto* f = new Field(&create);
    f->setudnumber(n);
    setUdName(f, str255(name, kCsetNative));
    return f;
  }

 private:
  static constexpr int32_t kEditorKind = 401;
  fmtref mRef;
};

// A field that says it can be a key object.
class keyfield : public tqfEdit {
 public:
  using tqfEdit::tqfEdit;
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    constexpr unsigned long kDesignKeyObject = 40;
    if (msg == kMsgDesign && wParam == kDesignKeyObject) return 1;
    return tqfEdit::WndProc(h, msg, wParam, lParam, extra);
  }
};

// A remote form's key objects offer the entry for none, and while the
// class is open in its design editor the names of the editor's fields in
// tree order: the first two only those that can be key objects, the third
// every field.
TEST_F(ClassNotation, AFormsKeyObjectsAreTheFieldsOfItsOpenDesignEditor) {
  const int32_t form = newclass("Form", kFmtRemoteForm);
  constexpr short kKeyObjects[] = {980, 985, 1045};
  str255 none;
  rstr(19504, none);
  const std::string nothing(none.view());
  ASSERT_FALSE(nothing.empty());
  for (short a : kKeyObjects) {
    fldval list;
    ASSERT_TRUE(ask(form, kFmtRemoteForm, a, 29, list)) << a;
    EXPECT_EQ(lines(list), std::vector<std::string>{nothing}) << a;
  }
  designeditor editor(fmtref{host.get(), form});
  editor.add<keyfield>(1, "ok");
  tqfld* box = editor.add<tqfEdit>(2, "box");
  editor.add<keyfield>(3, "inside", box);
  editor.add<tqfEdit>(4, "last");
  const std::vector<std::string> keys{nothing, "ok", "inside"}, all{nothing, "ok", "box", "inside", "last"};
  for (short a : kKeyObjects) {
    fldval list;
    ASSERT_TRUE(ask(form, kFmtRemoteForm, a, 29, list)) << a;
    EXPECT_EQ(lines(list), a == 1045 ? all : keys) << a;
  }
}

// The menu bar flag, the window's menus (a menu class named with "*" kept
// by its number), the window's drop value beside its modes, and the
// designer properties that classes of other kinds neither read nor keep.
TEST_F(ClassNotation, MenusDropValueAndDesignerPropertiesOfTheClass) {
  const int32_t edits = newclass("Edits", kFmtMenu);
  const int32_t report = newclass("Rep", kFmtReport);
  const std::string w = "$clib.$classes.Win";
  vars v = run("set n to " + w + ".$hasmenubar.$assign(kTrue)+" + w + ".$windowmenus.$assign('*Edits, Other,,')\n" +
               "set s to concat(" + w + ".$hasmenubar,'/'," + w + ".$windowmenus)");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "1/Edits,Other");
  {
    classholder cls(fmtref{host.get(), win});
    lsttype* menus = wrhead::getwmenus(*cls.get());
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->linecnt(), 2);
    str255 first;
    wrhead::menuline(menus, 1, first);
    EXPECT_EQ(std::string(first.view()), "*" + std::to_string(edits));
    EXPECT_EQ(wrhead::head(*cls.get())->getlong(19) & 2, 2);
  }
  fldval result, text;
  text.setchar(str255("Edits", kCsetNative), 0);
  EXPECT_FALSE(ask(report, kFmtReport, 899, 9, result, &text)) << "report classes have no menus";

  // The drop value changes; the drag and drop modes stored above it stay.
  constexpr int32_t kModes = (2 << 28) | (3 << 24);
  sethead(29, kModes | 5);
  EXPECT_EQ(number(509, 0, 0), 5);
  EXPECT_EQ(number(509, 9, 0x123), 1);
  {
    classholder cls(fmtref{host.get(), win});
    EXPECT_EQ(wrhead::head(*cls.get())->getlong(29), kModes | 0x123);
  }

  // Not a class of the designer kind: nothing read, nothing kept.
  fldval given;
  given.setlong(4);
  for (short a : {1035, 1036}) {
    fldval got;
    EXPECT_TRUE(ask(win, kFmtWindow, a, 9, got, &given));
    EXPECT_EQ(got.getlong(), 0);
    got.setlong(9);
    EXPECT_TRUE(ask(win, kFmtWindow, a, 10, got));
    EXPECT_EQ(got.getlong(), 0);
  }
  v = run("set n to " + w + ".$callonexport.$assign(1)\nset s to " + w + ".$callonexport");
  EXPECT_EQ(v.n, 1) << "window classes answer 1051 by name";
  EXPECT_EQ(v.s, "1");
}

// The class's background pattern takes 0 to 15; a negative number counts
// as a large one and is refused too (left to the common handling).
TEST_F(ClassNotation, TheBackgroundPatternTakesSixteenPatterns) {
  EXPECT_EQ(number(417, 9, 15), 1);
  for (const int64_t refused : {16, -1}) {
    fldval v, result;
    v.setlong(refused);
    EXPECT_FALSE(ask(win, kFmtWindow, 417, 9, result, &v)) << refused;
  }
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(wrprops::getwbpat(*cls.get()), 15u);
}

// A style a window kind cannot have is refused; turning one off always
// works; can-assign follows the style word; the inspector is asked for the
// lines a change reaches.
TEST_F(ClassNotation, AStyleTheKindCannotHaveIsRefusedAndTheInspectorRefreshes) {
  static std::vector<short> refreshed;
  refreshed.clear();
  wrprops::inspectorrefresh before = wrprops::setinspectorrefresh([](short a) { refreshed.push_back(a); });
  fldval kind, result;
  kind.setconstant(131);  // kind 1
  EXPECT_TRUE(ask(win, kFmtWindow, 405, 9, result, &kind));
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_EQ(refreshed, (std::vector<short>{424, 426, 408, 407, 406, 431}));
  int32_t word = 0;
  uint32_t flags = 0;
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::getwsty(*cls.get(), word, flags);
  }
  refreshed.clear();
  EXPECT_EQ(number(407, 9, 1), 0) << "a kind-1 window has no grow box";
  EXPECT_TRUE(refreshed.empty());
  EXPECT_EQ(number(407, 10, 0), 0);
  EXPECT_EQ(number(424, 10, 0), 1);
  {
    classholder cls(fmtref{host.get(), win});
    int32_t now = 0;
    wrprops::getwsty(*cls.get(), now, flags);
    EXPECT_EQ(now, word);
  }
  EXPECT_EQ(number(407, 9, 0), 1);
  EXPECT_EQ(refreshed, (std::vector<short>{406, 426, 431}));
  // A report's page setup: the lines of the items an item changes.
  const int32_t report = newclass("Rep", kFmtReport);
  refreshed.clear();
  fldval paper;
  paper.setlong(2);
  EXPECT_TRUE(ask(report, kFmtReport, 1119, 9, result, &paper));
  EXPECT_EQ(refreshed, (std::vector<short>{1120}));
  wrprops::setinspectorrefresh(before);
}

// What the inspector offers (op 29), the events of a class kind (op 50 of
// 956) and a remote form's descriptions (op 2).
TEST_F(ClassNotation, ChoicesEventsAndDescriptionsOfTheClass) {
  newclass("Edits", kFmtMenu);
  newclass("Tools", kFmtToolbar);
  const int32_t form = newclass("Form", kFmtRemoteForm);
  struct row {
    short attnum;
    std::vector<std::string> expected;  // empty: only a count is checked
    size_t count;
  };
  const row rows[] = {
      {899, {"Edits"}, 1},
      {760, {"Edits"}, 1},
      {813, {"Tools"}, 1},
      {470, {}, 9},
      {654, {}, 4},
  };
  for (const row& r : rows) {
    fldval list;
    ASSERT_TRUE(ask(win, kFmtWindow, r.attnum, 29, list)) << r.attnum;
    const std::vector<std::string> got = lines(list);
    EXPECT_EQ(got.size(), r.count) << r.attnum;
    if (!r.expected.empty()) {
      EXPECT_EQ(got, r.expected) << r.attnum;
    }
  }
  fldval edges;
  ASSERT_TRUE(ask(win, kFmtWindow, 656, 29, edges));
  std::vector<std::string> names;
  for (short c : {1401, 1404, 1402, 1407}) {
    str255 name;
    fldval::getpreconst(c, name);
    names.emplace_back(name.view());
  }
  EXPECT_EQ(lines(edges), names);

  fldval events;
  ASSERT_TRUE(ask(win, kFmtWindow, 956, 50, events));
  EXPECT_FALSE(lines(events).empty());
  fldval none;
  EXPECT_FALSE(ask(win, kFmtWindow, 956, 0, none)) << "a window class keeps no form setting";

  fldval text;
  ASSERT_TRUE(ask(form, kFmtRemoteForm, 430, 2, text));
  str255 desc;
  attnums::getdescstr(2032, desc);
  EXPECT_FALSE(desc.empty());
  str255 got;
  text.getchar(got, 0);
  EXPECT_EQ(std::string(got.view()), std::string(desc.view()));
  EXPECT_FALSE(ask(win, kFmtWindow, 430, 2, text)) << "only remote forms describe them";

  // The title is a text of up to 255 characters; a report's grid spacing
  // a number of three decimals, whose type a window's does not give.
  fldval length;
  ASSERT_TRUE(ask(win, kFmtWindow, 400, 6, length));
  EXPECT_EQ(length.getlong(), 255);
  const int32_t report = newclass("Rep", kFmtReport);
  fldval places;
  ASSERT_TRUE(ask(report, kFmtReport, 421, 5, places));
  fldval expected;
  tqitemref::finfotofval(5, kNumber, 3, 0, expected);
  EXPECT_EQ(places.getlong(), expected.getlong());
  EXPECT_FALSE(ask(win, kFmtWindow, 421, 5, places));
}

}  // namespace

namespace {

// The data name of a record is read and written with its other properties;
// a push button shown again at once redraws its new text.
TEST_F(ClassProperties, ARecordsDataNameIsWrittenWithItsProperties) {
  constexpr short kEntryField = 7, kButton = 8;
  addfield(kEntryField, "e", "v", 0, 0, 0);
  addfield(kButton, "b", nullptr, 0, 0, 3);
  classholder cls(fmtref{host.get(), win});
  wrrec::wrinfotype e;
  wrrec::getwrinfo(*cls.get(), kEntryField, e, false);
  EXPECT_NE(e.dataname.fn, 0);
  wrrec::wrinfotype b;
  wrrec::getwrinfo(*cls.get(), kButton, b, false);
  EXPECT_EQ(b.dataname.fn, 0);
  wrrec::wrchanges c = wrrec::setwrinfo(*cls.get(), kButton, b, true);
  EXPECT_FALSE(c.changed || c.look) << "nothing changed";
  b.dataname = e.dataname;
  c = wrrec::setwrinfo(*cls.get(), kButton, b, false);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.look);
  wrrec::wrinfotype again;
  wrrec::getwrinfo(*cls.get(), kButton, again, false);
  EXPECT_TRUE(again.dataname.equal(e.dataname, 1));
  again.dataname = fldfnxn();
  c = wrrec::setwrinfo(*cls.get(), kButton, again, true);
  EXPECT_TRUE(c.changed && c.look);
}

// Report records number their flags apart: an old justification reads as
// option 63, a floating record keeps its offset only while it floats, a
// section allows options by its type and breaks and spans the page.
TEST_F(ClassProperties, ReportRecordFlagsReadAndWriteAsTheirOwnOptions) {
  constexpr short kField = 1, kSection = 2, kBreakSection = 3;
  const int32_t report = newclass("Rep", kFmtReport);
  addfield(kField, "f", nullptr, 0, report, 0, 1u << 0, 0, [](crbtype* r) { r->setlong(18, 3); });
  addfield(kSection, "s", nullptr, 0, report, 80, 0, 0, [](crbtype* r) { r->setlong(22, 23); });
  addfield(kBreakSection, "t", nullptr, 0, report, 80, 0, 0, [](crbtype* r) {
    r->setlong(22, 3);
    r->setlong(23, 1);
    r->setlong(24, 2);
  });
  classholder cls(fmtref{host.get(), report});
  wrrec::wrinfotype f;
  wrrec::getwrinfo(*cls.get(), kField, f, true);
  EXPECT_TRUE(f.opt(12) && f.opt(63) && !f.opt(17)) << "hidden, and the old justification";
  EXPECT_TRUE((f.allowed & 22) && (f.allowed & 63) && !(f.allowed & 26));
  crbtype* r = wrrec::recordof(*cls.get(), kField, 0);
  EXPECT_EQ(r->getlong(18), 0);
  EXPECT_TRUE(static_cast<uint32_t>(r->getlong(13)) & (1u << 27));

  // Floating: the offset is kept; no longer floating: it goes.
  f.on += 22;
  f.floatoffset = 40;
  wrrec::wrchanges c = wrrec::setwrinfo(*cls.get(), kField, f);
  r = wrrec::recordof(*cls.get(), kField, 0);
  EXPECT_TRUE(c.look);
  EXPECT_EQ(r->getlong(8), 40);
  EXPECT_TRUE(r->getlong(convrec::kObjFlags) & (1 << 26));
  wrrec::getwrinfo(*cls.get(), kField, f, true);
  f.on -= 22;
  wrrec::setwrinfo(*cls.get(), kField, f);
  r = wrrec::recordof(*cls.get(), kField, 0);
  EXPECT_EQ(r->getlong(8), 0);
  EXPECT_FALSE(r->getlong(convrec::kObjFlags) & (1 << 26));
  // The calculated option of reports is 14.
  wrrec::getwrinfo(*cls.get(), kField, f, true);
  f.on += 14;
  c = wrrec::setwrinfo(*cls.get(), kField, f);
  EXPECT_TRUE(c.rebuild && c.changed);
  EXPECT_TRUE(wrrec::recordof(*cls.get(), kField, 0)->getlong(convrec::kObjFlags) & 4);

  struct sectionrow {
    short n;
    std::vector<short> allowed, refused;
  };
  const sectionrow rows[] = {
      {kSection, {30, 36}, {31, 32, 33, 34, 35}},
      {kBreakSection, {30, 31, 33, 34}, {32, 35, 36}},
  };
  for (const sectionrow& row : rows) {
    wrrec::wrinfotype s;
    wrrec::getwrinfo(*cls.get(), row.n, s, true);
    for (short a : row.allowed) EXPECT_TRUE(s.allowed & a) << row.n << ": " << a;
    for (short a : row.refused) EXPECT_FALSE(s.allowed & a) << row.n << ": " << a;
  }
  // A section written spans the page; a new section type rebuilds it.
  wrrec::wrinfotype s;
  wrrec::getwrinfo(*cls.get(), kSection, s, true);
  s.left = 15;
  s.sectiontype = 25;
  c = wrrec::setwrinfo(*cls.get(), kSection, s);
  EXPECT_TRUE(c.look && c.rebuild && c.changed);
  r = wrrec::recordof(*cls.get(), kSection, 0);
  EXPECT_EQ(r->getlong(convrec::kObjLeft), 0);
  EXPECT_EQ(r->getlong(convrec::kObjWidth), 30000);
  EXPECT_EQ(r->getlong(convrec::kObjHeight), -1);
  EXPECT_EQ(r->getlong(22), 25);
}

}  // namespace

namespace {

// A report class's numbers and flags of its settings in their ranges, and
// the list its records come from, the list flag following it and the main
// file.
TEST_F(ClassProperties, AReportsSettingsAndRecordSourceAnswerThroughTheClass) {
  const int32_t report = newclass("Rep", kFmtReport);
  addvar(host.get(), report, 121, "rows", kList);
  addvar(host.get(), report, 121, "count", kNumber);
  const std::string r = "$clib.$classes.Rep";
  vars v = run("set n to " + r + ".$recordcopies.$assign(999)+" + r + ".$columns.$assign(99)+" + r +
               ".$widepages.$assign(kTrue)\nset s to concat(" + r + ".$recordcopies,'/'," + r + ".$columns,'/'," + r +
               ".$widepages,'/'," + r + ".$export)");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.s, "999/99/1/0");
  // Out of range: refused, the setting kept; 528 only reads.
  v = run("set n to 7\nset n to " + r + ".$columns.$assign(100)\nset s to " + r + ".$columns");
  EXPECT_NE(v.n, 1);
  EXPECT_EQ(v.s, "99");
  v = run("set n to " + r + ".$export.$canassign");
  EXPECT_EQ(v.n, 0);

  // The records from a list: a list variable is taken, another is not.
  v = run("set n to " + r + ".$recordlist.$assign('count')\nset s to concat(" + r + ".$recordlist,'/'," + r +
          ".$fromlist)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "/0");
  v = run("set n to " + r + ".$recordlist.$assign('rows')\nset s to concat(" + r + ".$recordlist,'/'," + r +
          ".$fromlist)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "rows/1");
  // A name that names no file class is refused; no main file keeps the
  // records coming from the list, and without the list they do not.
  v = run("set n to 7\nset n to " + r + ".$mainfile.$assign('Nowhere')\nset s to concat(" + r + ".$mainfile,'/'," +
          r + ".$fromlist)");
  EXPECT_NE(v.n, 1);
  EXPECT_EQ(v.s, "/1");
  v = run("set n to " + r + ".$recordlist.$assign('')+" + r + ".$mainfile.$assign('')\nset s to " + r + ".$fromlist");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "0");

  // A sort field: read as the member of the sort fields, assigned as that
  // member's field.
  v = run("set n to " + r + ".$sortfield3.$assign('count')\nset s to " + r + ".$sorts.3.$fieldname");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "count");
  headattribanswer answer = getheadattribanswer(kFmtReport);
  ASSERT_NE(answer, nullptr);
  const locptype loc;
  valpasstype vp(nullptr, loc, nullptr, valpasstype::kEmptyList);
  fldval member;
  ASSERT_TRUE(answer(fmtref{host.get(), report}, 1058, 0, 0, vp, member));
  tqitemref* item = member.getitemref(0, 1);
  ASSERT_NE(item, nullptr);
  fldval number;
  ASSERT_TRUE(item->value1(25, 0, 0, vp, number));
  EXPECT_EQ(number.getlong(), 3);
}

}  // namespace

namespace {

// The walking order: a window's background objects, then its fields; the
// design-mode list's neighbours, fields first; a report's lines, the
// selected ones alone when asked.
TEST_F(ClassProperties, RecordsAreWalkedInTheirClassKindsOrder) {
  const int32_t w = newclass("Walk", kFmtWindow);
  for (short n = 1; n <= 3; ++n) addfield(n, ("f" + std::to_string(n)).c_str(), nullptr, 0, w, 0);
  addback(1, 0, w);
  addback(2, 0, w);
  classholder cls(fmtref{host.get(), w});
  appfmt& fmt = *cls.get();
  std::vector<short> forward, backward;
  for (short n = wrorder::next(fmt, 0, false); n != 0; n = wrorder::next(fmt, n, false)) forward.push_back(n);
  for (short n = wrorder::prev(fmt, 0, false); n != 0; n = wrorder::prev(fmt, n, false)) backward.push_back(n);
  EXPECT_EQ(forward, (std::vector<short>{16385, 16386, 1, 2, 3}));
  EXPECT_EQ(backward, (std::vector<short>{3, 2, 1, 16386, 16385}));
  struct step {
    short number, by, expected;
  };
  for (const step& s : {step{3, 1, 16385}, step{16385, -1, 3}, step{16386, 1, 0}, step{2, 1, 3}, step{2, 0, 2},
                        step{1, -1, 0}}) {
    EXPECT_EQ(wrorder::incnum(fmt, s.number, s.by), s.expected) << s.number << " by " << s.by;
  }

  const int32_t report = newclass("Lines", kFmtReport);
  for (short n = 1; n <= 3; ++n) addfield(n, ("r" + std::to_string(n)).c_str(), nullptr, 0, report, 0);
  classholder rep(fmtref{host.get(), report});
  lsttype* lines = rep->getfldcrb(1, 1);
  ASSERT_NE(lines, nullptr);
  lines->doselop(selSelect, 2, 2, 0, 0);
  EXPECT_EQ(wrorder::next(*rep.get(), 0, true), 2);
  EXPECT_EQ(wrorder::next(*rep.get(), 2, true), 0);
  EXPECT_EQ(wrorder::next(*rep.get(), 2, false), 3);
  EXPECT_EQ(wrorder::prev(*rep.get(), 0, false), 3);
  EXPECT_EQ(wrorder::incnum(*rep.get(), 3, 1), 0) << "reports have no background list";
}

// The notation numbers of inserting into a container, by its type, the
// method and the two flags.
TEST(InsertDescriptors, FollowTheContainerAndTheMethod) {
  struct row {
    short type;
    char method;
    bool flag, other;
    short expected;
  };
  const row rows[] = {
      {12, '-', false, false, 1952}, {12, '-', true, false, 2022}, {12, ',', true, true, 2018},
      {23, '.', true, true, 2028},   {27, '.', true, false, 2021}, {27, '?', true, false, 0},
      {255, ',', true, false, 1920}, {17, '-', false, false, 1910}, {24, '.', true, true, 2029},
      {5, '-', true, false, 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(wrorder::insertdescrno(r.type, r.method, r.flag, r.other), r.expected) << r.type << r.method;

  // The method characters are the add operations' own numbers (44 $add,
  // 45 $addbefore, 46 $addafter): each description an open window's add
  // gets names that method and its container.
  const struct {
    short type;
    char method;
    const char* method_name;
    const char* container;
  } described[] = {
      {255, ',', "$add(type", "the window"},       {17, '-', "$addbefore(object", "the window"},
      {24, '.', "$addafter(object", "the window"},  {12, ',', "$add(part", "the complex grid"},
      {12, '-', "$addbefore(object", "the complex grid"}, {12, '.', "$addafter(object", "the complex grid"},
      {23, ',', "$add(page", "the pane"},          {27, '-', "$addbefore(object", "the pane"},
      {23, '.', "$addafter(object", "the pane"},
  };
  for (const auto& d : described) {
    str255 text;
    attnums::getdescstr(wrorder::insertdescrno(d.type, d.method, true, false), text);
    const std::string said(text.view());
    EXPECT_NE(said.find(d.method_name), std::string::npos) << d.type << d.method << ": " << said;
    EXPECT_NE(said.find(d.container), std::string::npos) << d.type << d.method << ": " << said;
  }
}

// Which report records float, what the clipboard takes from a class, the
// flags a report class does not keep, and a record moving to the new
// colour scheme.
TEST_F(ClassProperties, FloatingRecordsTheClipboardFlagsAndColourScheme) {
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  struct row {
    int32_t type;
    int32_t flags;
    bool floats;
  };
  for (const row& r : {row{0, 0, false}, row{0, 1 << 26, true}, row{64, 1 << 26, true}, row{74, 0, false},
                       row{80, 1 << 26, false}, row{81, 0, false}, row{6, 0, true}}) {
    record.setlong(convrec::kObjType, r.type);
    record.setlong(convrec::kObjFlags, r.flags);
    EXPECT_EQ(wrorder::isfloat(&record), r.floats) << r.type;
  }

  const int32_t w = newclass("Clip", kFmtWindow);
  addfield(1, "first", nullptr, 0, w, 0);
  classholder cls(fmtref{host.get(), w});
  std::string data;
  int32_t kind = 17;
  EXPECT_TRUE(wrorder::convtoclipboard(*cls.get(), kind, data));
  EXPECT_EQ(kind, 16);
  EXPECT_EQ(data, "first");
  kind = 18;
  EXPECT_FALSE(wrorder::convtoclipboard(*cls.get(), kind, data)) << "no picture object";
  // Kinds that are neither text nor picture take nothing.
  for (const int32_t other : {15, 20}) {
    kind = other;
    EXPECT_FALSE(wrorder::convtoclipboard(*cls.get(), kind, data)) << other;
    EXPECT_TRUE(data.empty()) << other;
  }

  const int32_t report = newclass("Flags", kFmtReport);
  classholder rep(fmtref{host.get(), report});
  wrprops::setanysize(*rep.get(), true);
  wrprops::setrulersflag(*rep.get(), true);
  EXPECT_FALSE(wrprops::getanysize(*rep.get()));
  EXPECT_TRUE(wrprops::getrulersflag(*rep.get()));
  wrprops::setanysize(*cls.get(), true);
  EXPECT_TRUE(wrprops::getanysize(*cls.get()));

  // The new colour scheme: bit 1 goes but for entry fields; a complex
  // grid's data becomes an empty calculation of its kind.
  for (int32_t type : {3, 0, 12}) {
    record.setlong(convrec::kObjType, type);
    record.setlong(convrec::kObjFlags, 1 << 1);
    record.setlong(13, 0);
    EXPECT_TRUE(wrrec::isoldcolorfield(record));
    wrrec::converttonewcolorscheme(record);
    EXPECT_FALSE(wrrec::isoldcolorfield(record));
    EXPECT_EQ(record.getlong(convrec::kObjFlags), type == 0 ? 1 << 1 : 0) << type;
    wrrec::setoldcolorfield(record);
    EXPECT_TRUE(wrrec::isoldcolorfield(record));
  }
  fldval* data12 = nullptr;
  record.getfvalp(convrec::kObjData, data12, 0);
  ASSERT_NE(data12, nullptr);
  EXPECT_EQ(data12->gettype(), fftCalculation);
}

}  // namespace

namespace {

// A report class's list of records and its sort fields pass through a
// link table too; a table that may not change the class only reads them.
TEST_F(ClassProperties, ALinkTableReachesAReportsRecordSourceAndSortFields) {
  const int32_t report = newclass("Linked", kFmtReport);
  addvar(host.get(), report, 121, "v", kList);
  addvar(host.get(), report, 121, "w", kList);
  const locptype at = classloc(host.get(), report);
  fldfnxn v, w;
  ASSERT_TRUE(v.setfromname(at, 121, str255("v", kCsetNative)));
  ASSERT_TRUE(w.setfromname(at, 121, str255("w", kCsetNative)));
  vars set = run("set n to $clib.$classes.Linked.$recordlist.$assign('v')+$clib.$classes.Linked.$sortfield1.$assign('v')");
  ASSERT_EQ(set.n, 2);
  for (const linktabmode mode : {linktabmode{2}, linktabmode{5}}) {
    SCOPED_TRACE(mode);
    classholder cls(fmtref{host.get(), report});
    ASSERT_NE(cls.get(), nullptr);
    linktabtype table(mode);
    table.setretokenvar(v.fn, v.xn, w.fn, w.xn);
    EXPECT_EQ(cls->applylinktab(table, 0), 0);
    const fldfnxn& expected = mode == 5 ? w : v;
    fldfnxn sort;
    wrhead::getsort(*cls.get(), at, 1, sort);
    EXPECT_TRUE(sort.equal(expected, 1));
    crbtype* h = wrhead::head(*cls.get());
    fldval* p = nullptr;
    h->getfvalp(convrec::kHeadReportParms, p, 0);
    crbtype* parms = p ? convrec::rowin(p, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr;
    ASSERT_NE(parms, nullptr);
    fldfnxn list;
    parms->getfnxn(14, at, list);
    EXPECT_TRUE(list.equal(expected, 1));
  }
}

}  // namespace

namespace {

// Which attribute kinds apply to a record by its type and class kind; a
// value merged into its column, never into a locked record; an old
// justification made option 63 of a report record.
TEST_F(ClassProperties, AttributeKindsApplyByTypeAndMergeIntoTheirColumns) {
  struct row {
    int32_t type;
    bool report;
    attribtype kind;
    bool applies;
  };
  const row rows[] = {
      {0, false, attkind::kExtra, false},  {0, true, attkind::kExtra, true},     {0, true, attkind::kForeColour, false},
      {0, false, attkind::kLine, true},    {70, false, attkind::kEdgeFloat, true}, {70, true, attkind::kEdgeFloat, false},
      {3, false, attkind::kLine, false},   {3, false, attkind::kJust, true},      {8, false, attkind::kJust, false},
      {10, false, attkind::kPattern, false}, {64, true, attkind::kBackColour, false}, {64, false, attkind::kBackColour, true},
      {70, false, attkind::kStyle, false}, {70, false, attkind::kBorderColour, true}, {4, false, attkind::kForeColour, false},
      {80, true, attkind::kFont, false},   {13, true, attkind::kJust, true},      {40, false, attkind::kTextColour, true},
      {40, false, attkind::kStyle, false}, {5, false, wrrec::kAttSubwindowStyle, true},
  };
  for (const row& r : rows)
    EXPECT_EQ(wrrec::hasattrib(r.type, r.report, r.kind), r.applies)
        << "type " << r.type << (r.report ? " report" : " window") << " kind " << r.kind;

  constexpr short kField = 7;
  addfield(kField, "e", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) { r->setlong(convrec::kObjForeground, 0x112233); });
  classholder cls(fmtref{host.get(), win});
  attval got;
  ASSERT_TRUE(wrrec::getattrib(wrrec::recordof(*cls.get(), kField, 0), attkind::kForeColour, got));
  EXPECT_EQ(got.fcol(), 0x112233u);
  EXPECT_TRUE(wrrec::setattrib(*cls.get(), kField, attval(attkind::kForeColour, 0x445566)));
  crbtype* r = wrrec::recordof(*cls.get(), kField, 0);
  EXPECT_EQ(r->getlong(convrec::kObjForeground), 0x445566);
  r->setlong(13, 1 << 6);
  EXPECT_FALSE(wrrec::setattrib(*cls.get(), kField, attval(attkind::kForeColour, 1))) << "locked";
  EXPECT_EQ(wrrec::recordof(*cls.get(), kField, 0)->getlong(convrec::kObjForeground), 0x445566);

  r = wrrec::recordof(*cls.get(), kField, 1);
  r->setlong(13, 0);
  r->setlong(18, 3);
  EXPECT_TRUE(wrrec::fixjst(r, true, false));
  EXPECT_EQ(r->getlong(18), 0);
  EXPECT_EQ(r->getlong(13), 1 << 27);
  r->setlong(18, 2);
  EXPECT_FALSE(wrrec::fixjst(r, false, false)) << "only the old justification";
  EXPECT_TRUE(wrrec::fixjst(r, false, true));
  EXPECT_EQ(r->getlong(18), 0);
}

}  // namespace

namespace {

// A record's default name: the class's, its field type's name and its
// ident; a component's by its component's name. The field types' names
// run to the end of their constant group (a label object's is its last
// one); a type without a name adds none.
TEST_F(ClassProperties, ARecordsDefaultNameTellsItsFieldType) {
  constexpr int32_t kLabelObject = 74, kTypeWithoutName = 10;
  addfield(7, "", nullptr, 0, 0, 3);
  addfield(9, "", nullptr, 0, 0, kLabelObject);
  addfield(10, "", nullptr, 0, 0, kTypeWithoutName);
  addfield(8, "", nullptr, 0, 0, 14, 0, 0, [](crbtype* r) {
    fldval name;
    name.setchar(str255("Clock component", kCsetNative), 0);
    r->putfval(46, name);
  });
  classholder cls(fmtref{host.get(), win});
  struct row {
    short n;
    std::string base;
  };
  for (const row& r : {row{7, "win_kpushbutton"}, row{8, "win_clock"}, row{9, "win_kbacklabel"}, row{10, "win_"},
                       row{0, "win"}}) {
    str255 base;
    cls->getdefaultnamebase(r.n, base);
    EXPECT_EQ(std::string(base.view()), r.base) << r.n;
  }
  cls->setdefaultfldname(7);
  str255 name;
  cls->getfldname(7, name);
  EXPECT_EQ(std::string(name.view()), "win_kpushbutton_" + std::to_string(cls->getfldident(7)));
}

}  // namespace

namespace {

// A field record without a name takes the data name it shows, or the name
// given, with a number added while another field record has it.
TEST_F(ClassProperties, AFieldWithoutANameTakesTheDataNameItShows) {
  addfield(7, "", "v", 0, 0, 0);
  addfield(8, "", "v", 0, 0, 0);
  addfield(9, "", nullptr, 0, 0, 4);
  classholder cls(fmtref{host.get(), win});
  auto nameof = [&](short n) {
    str255 name;
    cls->getfldname(n, name);
    return std::string(name.view());
  };
  EXPECT_TRUE(wrorder::IsDefaultProcName(*cls.get(), 7));
  EXPECT_FALSE(wrorder::IsDefaultProcName(*cls.get(), windowstest::kFa));
  wrorder::insertdefaultprocname(*cls.get(), 7, nullptr);
  wrorder::insertdefaultprocname(*cls.get(), 8, nullptr);
  EXPECT_EQ(nameof(7), "v");
  EXPECT_EQ(nameof(8), "v_2");
  wrorder::insertdefaultprocname(*cls.get(), 9, nullptr);
  EXPECT_EQ(nameof(9), "") << "an icon button shows no data name";
  const str255 given("fa", kCsetNative);
  wrorder::insertdefaultprocname(*cls.get(), 9, &given);
  EXPECT_EQ(nameof(9), "fa_2");
}

}  // namespace

namespace {

// The texts the design tools show of a record, by kind; a record listed
// by its data name is redrawn when a new data name changes its text.
TEST_F(ClassProperties, ARecordsTextsForTheDesignToolsFollowItsKind) {
  addfield(7, "", "v", 0, 0, 5);
  addfield(10, "rows", "v", 0, 0, 5);
  addfield(8, "go", nullptr, 0, 0, 3, 0, 0, [](crbtype* r) { r->setlong(10, 1); });
  addfield(9, "pic", nullptr, 0, 0, 6);
  classholder cls(fmtref{host.get(), win});
  str255 typename6, button1;
  rstr(15550 + 6, typename6);
  rstr(4041, button1);
  struct row {
    short n, kind;
    std::string expected;
  };
  const row rows[] = {
      {7, wrtext::kTextList, "v"},    // no name: the data name it shows
      {7, wrtext::kTextName, "v"},
      {windowstest::kFa, wrtext::kTextList, "fa"},
      {7, wrtext::kTextDataName, "v"},
      {8, wrtext::kTextDataName, std::string(button1.view())},
      {9, wrtext::kTextType, std::string(typename6.view())},
      {9, wrtext::kTextData, ""},     // a window's picture field shows no data text
      {7, wrtext::kTextLeft, "0"},
  };
  for (const row& r : rows) EXPECT_EQ(wrtext::gettext(*cls.get(), r.n, r.kind), r.expected) << r.n << "/" << r.kind;
  str255 heading;
  rstr(4025, heading);
  EXPECT_EQ(wrtext::gettext(*cls.get(), 7, wrtext::kTextHeading2), std::string(heading.view()));
  EXPECT_FALSE(heading.empty());

  // A combo box's data: the list's name, "/" and its calculation, shown
  // with the calculation untokenised; without the list, the calculation.
  constexpr short kCombo = 11, kListed = 11, kUnlisted = 12;
  const locptype at = classloc(host.get(), win);
  for (const short n : {kListed, kUnlisted}) {
    addfield(n, "", nullptr, 0, 0, kCombo, 0, 0, [&](crbtype* r) {
      fldval c;
      const std::string text = "v+1";
      ASSERT_EQ(c.toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size())),
                0);
      r->putfval(convrec::kObjData, c);
    });
  }
  {
    classholder combos(fmtref{host.get(), win});
    short kind = 0;
    std::string calc;
    ASSERT_TRUE(wrrec::getwrdata(*combos.get(), kListed, kind, calc));
    ASSERT_EQ(calc.find('/'), std::string::npos);
    ASSERT_TRUE(wrrec::setwrdata(*combos.get(), kListed, kind, "lst/" + calc));
    EXPECT_EQ(wrtext::gettext(*combos.get(), kListed, wrtext::kTextData), "lst/v+1");
    EXPECT_EQ(wrtext::gettext(*combos.get(), kUnlisted, wrtext::kTextData), "v+1");
  }

  // A new data name: the listed record with no name of its own redraws; a
  // named one keeps its text and is not redrawn.
  wrrec::wrinfotype e;
  wrrec::getwrinfo(*cls.get(), 7, e, false);
  e.dataname = classvar("w");
  EXPECT_TRUE(wrrec::setwrinfo(*cls.get(), 7, e, false, true).look);
  EXPECT_EQ(wrtext::gettext(*cls.get(), 7, wrtext::kTextList), "w");
  wrrec::wrinfotype named;
  wrrec::getwrinfo(*cls.get(), 10, named, false);
  named.dataname = classvar("w");
  const wrrec::wrchanges c = wrrec::setwrinfo(*cls.get(), 10, named, false, true);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.look);
}

}  // namespace

namespace {

// The option letters of a record: the template's letter of each option
// on, in the order of its type, some followed by their setting.
TEST_F(ClassProperties, ARecordsOptionLettersFollowItsType) {
  constexpr uint32_t b0 = 1u << 0;
  auto bits = [](std::initializer_list<int> on) {
    uint32_t w = 0;
    for (int n : on) w |= 1u << n;
    return w;
  };
  addfield(7, "go", nullptr, 0, 0, 3, b0 | bits({9, 11, 19}));
  addfield(8, "pick", nullptr, 0, 0, 4, bits({17, 19}));
  addfield(9, "drop", nullptr, 0, 0, 8, 0, 0, [](crbtype* r) { r->setlong(35, 8); });
  addfield(10, "n", "v", 0, 0, 0, bits({3, 7, 8}), 0, [&](crbtype* r) {
    attval a;
    a.setdragdrop(1, 2, bits({0, 3}));
    uint32_t word = 0;
    a.ctox(attkind::kDragDrop, word);
    r->setlong(34, static_cast<int32_t>(word));
    r->setlong(30, 3);
  });
  // Drag and drop settings without kinds of field to take drops from:
  // dragging that takes none, and a scope alone with no drag and drop.
  auto dragging = [](int32_t mode, int32_t scope) {
    return [=](crbtype* r) {
      attval a;
      a.setdragdrop(mode, scope, 0);
      uint32_t word = 0;
      a.ctox(attkind::kDragDrop, word);
      r->setlong(34, static_cast<int32_t>(word));
    };
  };
  addfield(11, "d", nullptr, 0, 0, 0, 0, 0, dragging(3, 0));
  addfield(12, "s", nullptr, 0, 0, 0, 0, 0, dragging(0, 1));
  addfield(13, "c", nullptr, 0, 0, 11, bits({3, 5, 6, 8}));  // a combo box
  const int32_t rep = [&] {
    int32_t c = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255("Rep", kCsetNative), kFmtReport, c), 0);
    return c;
  }();
  addfield(1, "total", nullptr, 0, rep, 0, b0 | bits({5}), 0, [](crbtype* r) {
    r->setlong(convrec::kObjTotal, 2);
    r->setlong(convrec::kObjHeight, -1);
  });
  const struct {
    int32_t cls;
    short n;
    std::string letters;
  } cases[] = {
      {win, 7, "AIKQ"},                                                // a button: 0, 9, 11 and 19
      {win, 8, "O"},                                                   // a pop-up button: 17, not 19
      {win, 9, "lines=8"},                                             // a drop list's lines
      {win, 10, "DEFY[drag data,same window,entry fields,pictures]Z[3]"},  // number data, drag, tab
      {win, 11, "Y[move fields,any field,accepts nothing]"},
      {win, 12, "Y[no dragging,same task,no drag and drop]"},
      {win, 13, "FCHE"},  // a combo box: 3, 6, 5 and 8 in its own order
      {rep, 1, "ACTU"},  // bits 0 and 5, a line high, the second total kind
  };
  for (const auto& c : cases) {
    classholder cls(fmtref{host.get(), c.cls});
    EXPECT_EQ(wrtext::gettext(*cls.get(), c.n, wrtext::kTextOptions), c.letters) << c.n;
  }
}

// A record's object data: an empty one reads as its type's kind; the long
// form keeps data only of the type's own kind and redraws a listed record
// whose text it changes.
TEST_F(ClassProperties, ARecordsObjectDataReadsAndWritesByKind) {
  addfield(7, "", nullptr, 0, 0, 8);
  addfield(8, "", nullptr, 0, 0, 1);
  classholder cls(fmtref{host.get(), win});
  short kind = -1;
  std::string bytes = "x";
  ASSERT_TRUE(wrrec::getwrdata(*cls.get(), 7, kind, bytes));
  EXPECT_EQ(kind, 28);
  EXPECT_TRUE(bytes.empty());

  // The tokens of a text, as a check box keeps its text.
  fldval text;
  const std::string label = "Ready";
  ASSERT_EQ(text.toksetcalc(classloc(host.get(), win), 0, 0, reinterpret_cast<const uchar*>(label.data()),
                            static_cast<int32_t>(label.size())),
            0);
  short k = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  text.getcalc(k, tokens, n, lock);
  const std::string stored(reinterpret_cast<const char*>(tokens), static_cast<size_t>(n));
  wrrec::wrchanges c = wrrec::setwrdata(*cls.get(), 8, 0, stored, true);
  EXPECT_TRUE(c.changed && c.look) << "the check box's list text is its text";
  EXPECT_EQ(wrtext::gettext(*cls.get(), 8, wrtext::kTextList), label);
  ASSERT_TRUE(wrrec::getwrdata(*cls.get(), 8, kind, bytes));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(bytes, stored);
  // Data of another kind than the type's: stored empty.
  c = wrrec::setwrdata(*cls.get(), 8, 1, stored, false);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.look);
  ASSERT_TRUE(wrrec::getwrdata(*cls.get(), 8, kind, bytes));
  EXPECT_TRUE(bytes.empty());
  // A parameter list of kind 3: the construct parameters leave out its
  // first item; one of a single item, or of another kind, gives none.
  const std::string two{'\x02', '\x01', '\x01', 'a', '\x01', '\x01', 'b'};
  ASSERT_TRUE(wrrec::setwrdata(*cls.get(), 7, 3, two));
  std::string parms;
  ASSERT_TRUE(wrrec::getconstructparms(*cls.get(), 7, parms));
  EXPECT_EQ(parms, (std::string{'\x01', '\x01', '\x01', 'b'}));
  ASSERT_TRUE(wrrec::setwrdata(*cls.get(), 7, 3, two.substr(0, 4).replace(0, 1, 1, '\x01')));
  EXPECT_FALSE(wrrec::getconstructparms(*cls.get(), 7, parms));
  ASSERT_TRUE(wrrec::setwrdata(*cls.get(), 7, 2, two));
  EXPECT_FALSE(wrrec::getconstructparms(*cls.get(), 7, parms));
  EXPECT_TRUE(parms.empty());

  // A number the class has no record of: nothing read or written, and no
  // record made.
  const short count = cls->getownfldcnt();
  EXPECT_FALSE(wrrec::getwrdata(*cls.get(), 99, kind, bytes));
  wrrec::wrinfotype none;
  EXPECT_FALSE(wrrec::setwrinfo(*cls.get(), 99, none).changed);
  EXPECT_FALSE(wrrec::setwrdata(*cls.get(), 99, 0, stored));
  EXPECT_EQ(cls->getownfldcnt(), count);
}

}  // namespace

namespace {

// A user who answers the question of sharing pictures, and what was asked.
struct sharinganswers : appservice {
  bool yes = true;
  std::vector<int32_t> asked;
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return yes;
  }
};

// Sharing a class's pictures: with the library's setting on, the user is
// asked once, at the first background picture object whose picture is of a
// kind not shared yet; here none of those converts (a classic picture has
// no reader, nor has a kind this program does not know), so every picture
// stays as it was, as do the shared ones and an object of another kind.
// With the setting off nothing is asked; a "no" stops the run.
TEST_F(ClassProperties, SharingPicturesAsksOnceAndKeepsWhatCannotConvert) {
  constexpr short kLabelDataKind = 16;
  constexpr uint8_t kUnshared = 7;
  HPIXMAP pm = GDIcreateHPIXMAP(4, 3, 32);
  for (int32_t y = 0; y < 3; y++)
    for (int32_t x = 0; x < 4; x++) GDIsetPixelColour(*pm, x, y, x < 2 ? 0x0000FF : 0x00FF00);
  std::vector<uint8_t> colour, png;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, colour, false, GDIgetMacColorTable(8)));
  ASSERT_TRUE(GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(pm);
  // A picture of a kind this program does not know (a PNG one's body), and
  // a classic picture.
  std::vector<uint8_t> unshared = png, classic;
  unshared[1] = kUnshared;
  const uint8_t pict[14] = {0, 14, 0, 0, 0, 0, 0, 30, 0, 110, 0x00, 0x11, 0x02, 0xFF};
  ASSERT_TRUE(GDIconvToZemraPict(pict, 14, classic));
  const struct object {
    int16_t kind;
    std::vector<uint8_t> picture;
  } objects[] = {{tqbobj::kPicture, png}, {tqbobj::kPicture, classic}, {tqbobj::kPicture, colour},
                 {tqbobj::kRect, unshared}, {tqbobj::kPicture, unshared}};
  const auto load = [&objects](appfmt& fmt) {
    short n = 0;
    for (const object& o : objects) {
      crbtype* r = wrrec::recordof(fmt, static_cast<short>(kFirstBackground + ++n), 1);
      ASSERT_NE(r, nullptr);
      r->setlong(convrec::kObjType, o.kind);
      fldval data;
      data.setcalc(kLabelDataKind, o.picture.data(), static_cast<int32_t>(o.picture.size()));
      r->putfval(convrec::kObjData, data);
    }
  };
  const auto pictureof = [](appfmt& fmt, short n) {
    return windowstest::objectdata(fmt, static_cast<short>(kFirstBackground + n));
  };
  sharinganswers user;
  appservice* const before = setappservice(&user);
  const struct {
    uchar share;
    bool yes;
    int32_t converted;
    size_t asked;
  } runs[] = {{0, true, 0, 0}, {1, false, wrfmt::kSharingRefused, 1}, {1, true, 0, 1}, {2, true, 0, 1}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.share * 10 + r.yes);
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    load(*cls.get());
    host->setpictshare(r.share);
    user.yes = r.yes;
    user.asked.clear();
    EXPECT_EQ(wrfmt::converttoshared(*cls.get(), false), r.converted);
    EXPECT_EQ(user.asked, std::vector<int32_t>(r.asked, 12505));
    for (short n = 1; n <= static_cast<short>(std::size(objects)); ++n)
      EXPECT_EQ(pictureof(*cls.get(), n), objects[n - 1].picture) << n;
  }
  setappservice(before);
  host->setpictshare(0);
}

}  // namespace

// Which styles a stored window kind may have: bit 0x800 marks kind 4
// (stored as 0), 0x1000 a movable kind-1 window, 0x1 a close box.
TEST(WindowStyleRule, EachStyleByTheStoredKindAndBits) {
  constexpr uint32_t kKind4 = 0x800, kMovable = 0x1000, kCloseBox = 0x1;
  struct row {
    uint32_t bits;
    int32_t kind;
    short attribute;
    bool allowed;
  };
  const row rows[] = {
      {0, 0, 406, true},          {kKind4, 0, 406, true},   {0, 1, 406, false},      {kMovable, 1, 406, true},
      {0, 2, 406, false},         {0, 0, 407, true},        {kKind4, 0, 407, false}, {0, 1, 408, false},
      {kKind4, 0, 424, true},     {0, 1, 424, true},        {0, 0, 424, false},      {kCloseBox, 0, 426, true},
      {0, 0, 426, false},         {kKind4 | kCloseBox, 0, 426, false},               {kCloseBox, 0, 431, false},
      {kKind4, 3, 409, true},
  };
  for (const row& r : rows)
    EXPECT_EQ(wrprops::gCanWndHaveStyle(r.bits, r.kind, r.attribute), r.allowed)
        << r.bits << " " << r.kind << " " << r.attribute;
}

// A field record moved in the tab order takes the links to it along: the
// fields inside a container moved from 3 to 1 name 1, with their pane
// kept; moved back down, the links to the records between follow them.
TEST_F(ClassNotation, AMovedContainerKeepsTheFieldsLinkedIntoIt) {
  constexpr int32_t kPane = 2 << 16;
  const auto link = [&](short n) {
    classholder cls(fmtref{host.get(), win});
    crbtype* r = wrrec::recordof(*cls.get(), n, 0);
    return r ? static_cast<int32_t>(r->getlong(convrec::kObjLink)) : -1;
  };
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    wrrec::recordof(*cls.get(), windowstest::kInner, 1)->setlong(convrec::kObjLink, kPane | windowstest::kBox);
    wrrec::recordof(*cls.get(), windowstest::kFb, 1)->setlong(convrec::kObjLink, windowstest::kFa);
    ASSERT_TRUE(wrrec::movefield(*cls.get(), fmtref{host.get(), win}, windowstest::kBox, 1));
  }
  // Now: box 1, fa 2, fb 3, inner 4.
  EXPECT_EQ(link(4), kPane | 1) << "inner follows its box up";
  EXPECT_EQ(link(3), 2) << "fb follows fa, one place down";
  EXPECT_EQ(link(1), 0);
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrrec::movefield(*cls.get(), fmtref{host.get(), win}, 1, 4));
  }
  // Now: fa 1, fb 2, inner 3, box 4.
  EXPECT_EQ(link(3), kPane | 4);
  EXPECT_EQ(link(2), 1);
}
