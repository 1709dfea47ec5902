// The property inspector over the objects of a window class: a field's
// properties read through notation, a value typed in place or toggled
// written to the class, the value lists of colour lines, and the lines
// every object shown shares.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <vector>
#include <optional>
#include <tuple>
#include <string>
#include <tuple>

#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "ide/designctx.h"
#include "fields/tqftabpane.h"
#include "ide/propinsp.h"
#include "plugins/selectobj.h"
#include "ide/proptable.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/stdfields.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "library/tqiappfmt.h"
#include "menus/qmenu.h"
#include "ide/proppickers.h"
#include "ide/selobjwnd.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/methfixture.h"
#include "library/dformtab.h"
#include "library/fmttables.h"
#include "ide/iconpagestree.h"
#include "ide/shortcutedit.h"
#include "core/util/keys.h"
#include "engine/stacks.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/qlists.h"
#include "fields/nodeitem.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/tests/golden.h"
#include "ide/multilinebox.h"
#include "ide/selecticon.h"
#include "ide/colortables.h"
#include "ide/multicolour.h"
#include "ide/proppopups.h"
#include "ide/checkboxlist.h"
#include "ide/propbrowser.h"
#include "server/browser.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pricurdest.h"
#include "print/tqprintrep.h"
#include "windows/wrprops.h"
#include "library/inherit.h"
#include "print/prioutput.h"
#include "core/iface/appsvc.h"
#include "fields/tqfpush.h"
#include "windows/wndopen.h"
#include "platform/navigate.h"
#include "core/util/config.h"
#include "plugins/tests/componentfolder.h"
#include "ide/propformat.h"
#include "fields/tqflistfield.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "windows/iconpages.h"
#include "fields/tqficonarray.h"
#include "fields/tqfeditrich.h"
#include "fields/tqfpopupedit.h"
#include "fields/choosers.h"

namespace {

class Inspector : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    win = fmtref{host.get(), newclass("Win", kFmtWindow)};
    ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,10,20,22,120))").n, 0);
    ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,40,20,22,80))").n, 0);
  }
  // The window class.
  fmtref win;
  // The value of a field's attribute through notation.
  std::string valueof(const std::string& attribute, int field = 1) {
    return run("set s to $clib.$classes.Win.$objs." + std::to_string(field) + "." + attribute).s;
  }
  // The line of an attribute made current, in whichever tab holds it, and
  // edited: the window that opened for it (null: none).
  static tqwfld* editline(short anum) {
    if (!gPropInspector->selectAnum(anum)) return nullptr;
    gPropInspector->editcurrent();
    return tqwnd::topWindow()->wfld;
  }
  static const propDisplayEntry* line(const std::string& name) {
    for (const propDisplayEntry& p : gPropInspector->lines())
      if (p.name == name) return &p;
    return nullptr;
  }
};

TEST_F(Inspector, AFieldsPropertiesAreShownAndAssigned) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  const propDisplayEntry* width = line("$width");
  ASSERT_NE(width, nullptr) << "a field's width is a property";
  EXPECT_EQ(width->value, "120");
  EXPECT_TRUE(width->assignable);
  fldval v;
  v.setchar(str255("150", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(width->anum, v));
  EXPECT_EQ(valueof("$width"), "150") << "the class has the new width";
  EXPECT_EQ(line("$width")->value, "150");
  // The colours show under the appearance tab; a colour line offers the
  // colours and one chosen is the field's.
  EXPECT_EQ(gPropInspector->tabs(), (std::vector<uchar>{0, 1}));
  gPropInspector->settab(1);
  bool coloured = false;
  for (const propDisplayEntry& p : std::vector<propDisplayEntry>(gPropInspector->lines())) {
    if (p.kind != kPropKindColour || !p.assignable) continue;
    coloured = true;
    const auto choices = choicesfor(p);
    ASSERT_FALSE(choices.empty());
    fldval red;
    red.setlong(choices[3].second);
    ASSERT_TRUE(gPropInspector->assign(p.anum, red)) << p.name;
    EXPECT_EQ(line(p.name)->value, std::to_string(choices[3].second)) << p.name;
    break;
  }
  EXPECT_TRUE(coloured) << "a field has a colour property";
}

// Selecting an attribute shows the tab its line is under and makes that
// line current; an attribute the object has no line for selects nothing.
TEST_F(Inspector, SelectingAnAttributeShowsItsTabAndLine) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const propDisplayEntry* width = line("$width");
  ASSERT_NE(width, nullptr);
  const short widthanum = width->anum;
  const propDisplayEntry* colour = nullptr;
  for (const propDisplayEntry& p : gPropInspector->alllines())
    if (p.tab == 1) colour = &p;
  ASSERT_NE(colour, nullptr) << "a line under the appearance tab";
  const short colouranum = colour->anum;
  struct {
    short anum;
    uchar tab;
  } cases[] = {{colouranum, 1}, {widthanum, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(gPropInspector->selectAnum(c.anum)) << c.anum;
    EXPECT_EQ(gPropInspector->tab(), c.tab) << c.anum;
    EXPECT_GT(gPropInspector->currentline(), 0) << c.anum;
    EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(c.anum)) << c.anum;
  }
  EXPECT_FALSE(gPropInspector->selectAnum(-5));
  EXPECT_EQ(gPropInspector->tab(), 0);
  EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(widthanum));
}

// The tab pane holds a tab per kind of property shown, in the order their
// first lines come; a click on a tab shows its lines, and the list stands
// in the pane whichever style the tabs take.
TEST_F(Inspector, TheTabPaneShowsATabPerKindAndAClickShowsItsLines) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  tqfTabPane* pane = gPropInspector->tabpane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->fieldnumber(), tqfPropertyInspector::kTabs);
  ASSERT_EQ(gPropInspector->tabs(), (std::vector<uchar>{0, 1}));
  ASSERT_EQ(pane->getPaneShownCount(), 2) << "the other pane records stay hidden";
  EXPECT_EQ(pane->getTabPane(1, true)->caption, "General");
  EXPECT_EQ(pane->getTabPane(2, true)->caption, "Appearance");
  EXPECT_EQ(pane->curtab(), 1);
  // A tab's tip is its text calculation, worked out as the tip shows: the
  // text after the caption's "~", or one with a calculation in brackets;
  // one that does not tokenise leaves no tip.
  const auto tipof = [pane](int16_t tab) {
    qrect r;
    pane->getTabRect(tab, &r, nullptr, nullptr, nullptr, nullptr);
    FLDtoolTip t;
    t.h = (r.left + r.right) / 2;
    t.v = (r.top + r.bottom) / 2;
    WNDsendMessage(pane->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<unsigned long>(&t));
    return t.filled ? std::string(t.text.view()) : std::string("(none)");
  };
  EXPECT_EQ(tipof(2), "colours, patterns, lines, icons and the font");
  EXPECT_EQ(pane->getTabPane(2, true)->tooltip, "") << "no plain text: the calculation is the tip";
  const locptype here;
  ASSERT_TRUE(pane->getTabPane(2, true)->setToolTipCalcFromText(here, "lines [2+3]"));
  EXPECT_EQ(tipof(2), "lines 5");
  EXPECT_FALSE(pane->getTabPane(2, true)->setToolTipCalcFromText(here, "lines [2+"));
  EXPECT_EQ(tipof(2), "(none)");
  EXPECT_TRUE(pane->getTabPane(2, true)->pane != nullptr) << "the inspector's pane holds the list";
  // The tab's first line named it.
  const short first = gPropInspector->tabentries()[1].anum;
  ASSERT_NE(gPropInspector->anyline(first), nullptr);
  EXPECT_EQ(gPropInspector->anyline(first)->tab, 1);
  qrect second;
  ASSERT_TRUE(pane->getTabRect(2, &second, nullptr, nullptr, nullptr, nullptr) || second.right > second.left);
  qpoint at{(second.top + second.bottom) / 2, (second.left + second.right) / 2};
  qkey none;
  pane->mouse(pane->hwnd(), kWMlButtonDown, &none, &at, 1);
  pane->mouse(pane->hwnd(), kWMlButtonUp, &none, &at, 1);
  EXPECT_EQ(pane->curtab(), 2);
  EXPECT_EQ(gPropInspector->tab(), 1) << "the appearance lines show";
  ASSERT_FALSE(gPropInspector->lines().empty());
  for (const propDisplayEntry& p : gPropInspector->lines()) EXPECT_EQ(p.tab, 1) << p.name;
  // Selecting a line of the first tab shows that tab in the pane too.
  ASSERT_TRUE(gPropInspector->selectAnum(gPropInspector->tabentries()[0].anum));
  EXPECT_EQ(pane->curtab(), 1);
  // The list fills the pane, in the IDE style and out of it.
  tqfld* list = gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel);
  ASSERT_NE(list, nullptr);
  const auto top = [&] {
    qpoint origin{0, 0};
    WNDmapWindowPoint(list->frameHwnd(), pane->hwnd(), &origin);
    return origin.v;
  };
  // (Its inside starts within its border.)
  const int32_t inset = top() - pane->paneRect().top;
  EXPECT_TRUE(inset == 0 || inset == 1) << inset;
  const int32_t idetop = top();
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdIdeTabs));
  EXPECT_EQ(pane->tabflags() & tqfTabPane::kIdeStyle, 0u);
  EXPECT_EQ(top() - pane->paneRect().top, inset);
  EXPECT_NE(top(), idetop) << "the plain tabs stand otherwise";
  gPropInspector->optionsCommand(tqfPropertyInspector::kCmdIdeTabs);
  // Cleared, no tab shows.
  gPropertyInspectorClearAll(gPropInspector->owner());
  EXPECT_EQ(pane->getPaneShownCount(), 0);
  EXPECT_TRUE(gPropInspector->tabentries().empty());
}

TEST_F(Inspector, TwoFieldsShowWhatTheyShareAndTakeOneValue) {
  gPropertyInspectorStartAdd(1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0)");
  gPropertyInspectorEndAdd();
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 2u);
  // The widths differ, the heights agree.
  ASSERT_NE(line("$width"), nullptr);
  EXPECT_EQ(line("$width")->value, "");
  ASSERT_NE(line("$height"), nullptr);
  EXPECT_EQ(line("$height")->value, "22");
  // One value goes to both.
  fldval v;
  v.setchar(str255("60", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(line("$width")->anum, v));
  EXPECT_EQ(valueof("$width", 1), "60");
  EXPECT_EQ(valueof("$width", 2), "60");
  EXPECT_EQ(line("$width")->value, "60");
}

// The properties of one field copied onto another: the assignable ones
// (not the name) take the copied values.
TEST_F(Inspector, PropertiesCopiedFromOneFieldArePastedOntoAnother) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_EQ(gPropInspector->copyProperties(), 0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0,1)");
  ASSERT_EQ(line("$width")->value, "80");
  const std::string name = line("$name")->value;
  // The user is asked first: no leaves the object as it is.
  static int32_t asked = 0;
  setnoyesanswer([](int32_t message) {
    asked = message;
    return false;
  });
  EXPECT_EQ(gPropInspector->pasteProperties(), 0);
  EXPECT_EQ(asked, 16520);
  EXPECT_EQ(valueof("$width", 2), "80") << "not pasted";
  setnoyesanswer([](int32_t) { return true; });
  EXPECT_EQ(gPropInspector->pasteProperties(), 0);
  EXPECT_EQ(valueof("$width", 2), "120");
  EXPECT_EQ(valueof("$top", 2), valueof("$top", 1));
  EXPECT_EQ(line("$name")->value, name) << "the name is not copied";
}

// Lines of text are edited in a window of their own: it shows every line
// of the value, the caret at the end; OK assigns the text and closes, and
// the close box assigns it too.
TEST_F(Inspector, TheDefaultLinesAreEditedInAMultiLineWindow) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComboBox,70,20,22,120))").n, 0);
  ASSERT_EQ(run("set n to $clib.$classes.Win.$objs.3.$defaultlines.$assign(concat('one',kCr,'two'))").n, 1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.3.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  constexpr short kDefaultLines = 743;
  const auto open = [] { return dynamic_cast<tqfMultilineBox*>(editline(kDefaultLines)); };
  tqfMultilineBox* box = open();
  ASSERT_NE(box, nullptr) << "the window opened for the default lines";
  tqfMultilineEdit* text = box->editfield();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->gettext(), "one\rtwo");
  EXPECT_EQ(text->selfirst(), 7);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(box->getwnd()->window()->backbuffer(), "multiline_window", golden::tolerance{8, 40}));
  text->settext("one\rtwo\rthree");
  tqwnd* window = box->getwnd();
  EXPECT_TRUE(box->save());
  runstacks();
  EXPECT_EQ(valueof("$defaultlines", 3), "one\rtwo\rthree");
  for (tqwnd* each = nullptr; tqwnd::nextWindow(each);) EXPECT_NE(each, window) << "closed once assigned";
  // Closed with its close box: the text is assigned.
  box = open();
  ASSERT_NE(box, nullptr);
  box->editfield()->settext("four");
  ASSERT_TRUE(box->getwnd()->wclose(1, 1));
  runstacks();
  EXPECT_EQ(valueof("$defaultlines", 3), "four");
}

// The icon pages a test offers: the library's own icons only.
class libraryicons : public wrprops::iconpageview {
 public:
  explicit libraryicons(pagedZemraPic* store) : mStore(store) {}
  pagedZemraPic* pages(int32_t source, tqappfile*, const std::string&) override {
    return source == 0 ? mStore : nullptr;
  }
  // Icons 1001 to 1099 lie on the library's page "Arrows".
  int iconpage(uint32_t id, tqappfile*, int32_t& group, std::string& page) override {
    if (id < 1001 || id > 1099) return kIconNotFound;
    group = 0;
    page = "Arrows";
    return kIconOnPage;
  }

 private:
  pagedZemraPic* mStore;
};

// Pages of icons in a library's own icons, offered while it lives.
struct libraryiconpages {
  explicit libraryiconpages(tqappfile* lib) : store(gGetIconTable(lib)), view(&store) {
    const uchar bytes[6] = {0, 5, 1, 1, 1, 1};
    picture.setbinary(kPicture, bytes, 6, 0);
    before = wrprops::seticonpageview(&view);
  }
  ~libraryiconpages() { wrprops::seticonpageview(before); }
  // A page of the flags holding the icons, in order.
  void add(const char* name, int32_t flags, std::initializer_list<int32_t> icons) {
    store.flags = flags;
    int32_t id = 0;
    const str255 n(name, kCsetNative);
    ASSERT_EQ(store.insertPage(&n, id, &picture, 1, 0), 0);
    int16_t pos = 1;
    for (const int32_t icon : icons) {
      int32_t p = id;
      store.insertLookup(1, 0, icon, p, pos++, nullptr, 1, 0, 0);
    }
  }
  pagedZemraPic store;
  libraryicons view;
  fldval picture;
  wrprops::iconpageview* before = nullptr;
};

// The select-icon dialog offers the pages of a source (a cursor page not
// among an icon's), a page's icons at the size chosen, and OK assigns the
// icon with the bits of its size; a source without pages offers none.
TEST_F(Inspector, AnIconIsPickedFromTheSelectIconDialog) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001, 1002});
  pages.add("Pointers", kPageCursors, {2001});
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  constexpr short kIconId = 122;
  auto* d = dynamic_cast<tqfSelectIconDlg*>(editline(kIconId));
  ASSERT_NE(d, nullptr) << "the dialog opened for the class's icon";
  EXPECT_EQ(d->sourcenames(), (std::vector<std::string>{"Zemrapic", "Userpic", "#ICONS"}));
  EXPECT_TRUE(d->pagenames().empty()) << "no program icon file here";
  d->showsource(3);
  EXPECT_EQ(d->pagenames(), (std::vector<std::string>{"Arrows"}));
  EXPECT_EQ(d->icons()->lineCount(), 2);
  d->setsizekind(2);
  EXPECT_EQ(d->icons()->lineCount(), 2);
  EXPECT_EQ(d->chosen(), 1001u | 0x80000000u | 0x20000000u);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(d->getwnd()->window()->backbuffer(), "select_icon_dialog", golden::tolerance{8, 40}));
  d->ok();
  runstacks();
  EXPECT_EQ(static_cast<uint32_t>(run("set n to $clib.$classes.Win.$iconid").n), 1001u | 0x80000000u | 0x20000000u);
  for (tqwnd* each = nullptr; tqwnd::nextWindow(each);) EXPECT_NE(each->wfld, static_cast<tqwfld*>(d)) << "closed";
  // Opened again, it shows the icon as it is now: its size, source, page.
  d = dynamic_cast<tqfSelectIconDlg*>(editline(kIconId));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->sizekind(), 2);
  EXPECT_EQ(d->pagenames(), (std::vector<std::string>{"Arrows"}));
  EXPECT_EQ(d->chosen(), 1001u | 0x80000000u | 0x20000000u);
  // A double click on the second icon chooses it.
  d->icons()->selectLine(2, true);
  d->icons()->WndProc(tqfIconArray::kMsgArray, tqfIconArray::kSubDoubleClick, 0);
  runstacks();
  EXPECT_EQ(static_cast<uint32_t>(run("set n to $clib.$classes.Win.$iconid").n), 1002u | 0x80000000u | 0x20000000u);
  // A 48-pixel size: the page holds none, so it shows no icons.
  d = dynamic_cast<tqfSelectIconDlg*>(editline(kIconId));
  ASSERT_NE(d, nullptr);
  d->setsizekind(3);
  EXPECT_EQ(d->icons()->lineCount(), 0);
  EXPECT_EQ(d->chosen(), 0u);
  d->ok();
  runstacks();
}

// The cursor picker offers cursor pages only, and its choice carries no
// size bits; it has no 48-pixel size.
TEST_F(Inspector, ACursorIsPickedFromCursorPagesWithoutSizeBits) {
  EXPECT_EQ(tqfSelectIconDlg::filterfor(880), tqfSelectIconDlg::kCursorPages);
  EXPECT_EQ(tqfSelectIconDlg::filterfor(248), tqfSelectIconDlg::kMenuIconPages);
  EXPECT_EQ(tqfSelectIconDlg::filterfor(122), tqfSelectIconDlg::kIconPages);
  EXPECT_EQ(tqfSelectIconDlg::filterfor(123), -1);
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16, {1001});
  pages.add("Pointers", kPageCursors, {2001});
  auto* d = new tqfSelectIconDlg(880, lib, qpoint{100, 100});
  d->showsource(3);
  EXPECT_EQ(d->pagenames(), (std::vector<std::string>{"Pointers"}));
  d->setsizekind(1);
  d->setsizekind(3);
  EXPECT_EQ(d->sizekind(), 1) << "no 48-pixel cursors";
  EXPECT_EQ(d->chosen(), 2001u);
  // The numbers hidden and the source are kept for the next dialog.
  d->setshownumbers(false);
  EXPECT_EQ(d->icons()->viewflags() & tqfIconArray::kShowText, 0);
  d->getwnd()->wclose(1, 0);
  runstacks();
  d = new tqfSelectIconDlg(880, lib, qpoint{100, 100});
  EXPECT_FALSE(d->shownumbers());
  EXPECT_EQ(d->pagenames(), (std::vector<std::string>{"Pointers"})) << "the library's icons again";
  d->setshownumbers(true);
  EXPECT_NE(d->icons()->viewflags() & tqfIconArray::kShowText, 0);
  d->getwnd()->wclose(1, 0);
  runstacks();
}

// The modal icon prompt opens on the icon it is given, waits until the
// dialog closes and answers the icon chosen, with its size bits; nothing
// is assigned to a property. Closed without a choice it answers 0.
TEST_F(Inspector, TheModalIconPromptAnswersTheIconChosen) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001, 1002});
  static int asked = 0;
  static uint32_t shown = 0;
  static bool pick = true;
  asked = 0;
  // The user, as the prompt waits: sees the dialog on the icon given,
  // takes the first icon (or cancels).
  const eventpumpproc before = seteventpump([] {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* d = dynamic_cast<tqfSelectIconDlg*>(w->wfld)) {
        ++asked;
        shown = d->chosen();
        if (pick) {
          d->icons()->selectLine(1, true);
          d->ok();
        } else {
          d->getwnd()->wclose(1, 0);
        }
        return true;
      }
    return false;
  });
  const uint32_t sized = 0x80000000u | 0x20000000u;
  EXPECT_EQ(gSelectIconID(lib, 0, static_cast<int32_t>(1002u | sized)), 1001u | sized);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, 1002u | sized) << "it opened on the icon given, at its size";
  EXPECT_EQ(run("set n to $clib.$classes.Win.$iconid").n, 0) << "nothing assigned";
  pick = false;
  EXPECT_EQ(gSelectIconID(lib, 0, 0), 0u);
  EXPECT_EQ(asked, 2);
  seteventpump(before);
  for (tqwnd* each = nullptr; tqwnd::nextWindow(each);)
    EXPECT_EQ(dynamic_cast<tqfSelectIconDlg*>(each->wfld), nullptr) << "the prompt's dialog closed";
}

// The pop-up text editor's icon tool opens the select-icon dialog beside
// it: the icon taken there goes into the text at the selection, with its
// size bits; a dialog cancelled inserts nothing.
TEST_F(Inspector, ThePopUpEditorsIconToolOpensTheSelectIconDialog) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001, 1002});
  const auto dialog = [] {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* d = dynamic_cast<tqfSelectIconDlg*>(w->wfld)) return d;
    return static_cast<tqfSelectIconDlg*>(nullptr);
  };
  auto* popup = new tqfPopupEditRich(1, nullptr, qrect{200, 100, 219, 219}, GDItextSpecStruct{}, "ab", 0);
  ASSERT_NE(popup->editor(), nullptr);
  popup->editor()->setSelection(1, 1);
  for (const bool pick : {false, true}) {
    popup->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolIcon, 1);
    tqfSelectIconDlg* const d = dialog();
    ASSERT_NE(d, nullptr) << "the icon tool opened the dialog";
    EXPECT_EQ(tqfPopupEditRich::sNewIconDlg, d);
    // The dialog opens on the source and size last used, which the
    // settings keep from whatever dialog closed before: the test names
    // its own.
    d->showsource(3);
    d->setsizekind(1);
    ASSERT_EQ(d->pagenames(), (std::vector<std::string>{"Arrows"}));
    if (pick) {
      d->icons()->selectLine(1, true);
      d->ok();
    } else {
      d->getwnd()->wclose(1, 0);
    }
    tqwnd::checkwclosed();
    EXPECT_EQ(dialog(), nullptr) << "the dialog closed";
    EXPECT_EQ(tqfPopupEditRich::sNewIconDlg, nullptr) << "the pop-up heard of it";
    EXPECT_FALSE(popup->committed()) << "the pop-up is still editing";
    if (!pick) {
      EXPECT_EQ(popup->editor()->gettext(), "ab") << "cancelled: nothing inserted";
    }
  }
  // Asked again while open: the same dialog, the pop-up still editing.
  popup->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolIcon, 1);
  popup->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolIcon, 1);
  tqwnd::checkwclosed();
  int dialogs = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) dialogs += dynamic_cast<tqfSelectIconDlg*>(w->wfld) != nullptr;
  EXPECT_EQ(dialogs, 1) << "one dialog at a time";
  EXPECT_EQ(tqfPopupEditRich::sNewIconDlg, dialog());
  ASSERT_NE(dialog(), nullptr);
  dialog()->getwnd()->wclose(1, 0);
  tqwnd::checkwclosed();
  const std::string text = popup->editor()->gettext();
  uchar kind = 0;
  uint32_t icon = 0;
  ASSERT_TRUE(tqfEditRich::escapeat(text, 1, &kind, &icon)) << "the icon at the selection";
  EXPECT_EQ(kind, 8);
  EXPECT_EQ(icon & 0xFFFF, 1001u);
  EXPECT_NE(icon & 0x80000000u, 0u) << "with its size bits";
  delete popup;
}

// The fields' colour pop-up is the inspector's, opened on the colour
// given; a pick answers the field that asked (message 1025, code 100)
// and assigns nothing; a cancel answers nothing.
TEST_F(Inspector, TheFieldsColourPopUpAnswersTheFieldThatAsked) {
  struct told : tqfld {
    told() : tqfld(0, nullptr) {}
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      answers.push_back({message, wParam, lParam});
      return 1;
    }
    using tqfld::WndProc;
    std::vector<std::array<intptr_t, 3>> answers;
  } asker;
  for (const bool pick : {true, false}) {
    asker.answers.clear();
    tqfld* const opened = colourchooser::open(&asker, lib, 0x00FF00, qpoint{200, 200});
    auto* popup = dynamic_cast<popupPropColor*>(popupProp::open());
    ASSERT_NE(popup, nullptr) << "the colour pop-up opened";
    EXPECT_EQ(opened, popup);
    ASSERT_NE(popup->palette(), nullptr);
    EXPECT_EQ(popup->palette()->colour(), 0x00FF00) << "open on the colour given";
    if (pick) popup->palette()->picked(0x0000FF);
    else popup->getwnd()->wclose(1, 0);
    runstacks();
    EXPECT_EQ(popupProp::open(), nullptr) << "closed";
    const auto want = pick ? std::vector<std::array<intptr_t, 3>>{{1025, 100, 0x0000FF}} : std::vector<std::array<intptr_t, 3>>{};
    EXPECT_EQ(asker.answers, want) << "pick " << pick;
  }
}

// The root's icon choice is the modal prompt over the icons of the
// location's library (the host's, where the methods run), or of the
// library item given first; anything else
// given leaves the location's library. Without parentheses it asks nothing.
TEST_F(Inspector, TheRootsIconChoiceIsTheModalPromptOfTheLibraryGiven) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001, 1002});
  tqappfile* stock = openlibrary("stock");
  ASSERT_NE(stock, nullptr);
  static int asked = 0;
  static tqappfile* offered = nullptr;
  asked = 0;
  const eventpumpproc before = seteventpump([] {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* d = dynamic_cast<tqfSelectIconDlg*>(w->wfld)) {
        ++asked;
        offered = d->library();
        // The library's own icons, their first page, its first icon.
        d->showsource(3);
        d->showpage(1);
        d->icons()->selectLine(1, true);
        d->ok();
        return true;
      }
    return false;
  });
  const uint32_t first = gSelectIconID(lib, 0, 0);
  ASSERT_EQ(asked, 1);
  ASSERT_EQ(first & 0xFFFF, 1001u);
  const struct {
    const char* call;
    tqappfile* library;
  } cases[] = {
      {"$root.$iconchoice()", host.get()},
      {"$root.$iconchoice($root.$libs.stock)", stock},
      {"$root.$iconchoice(5)", host.get()},
      {"$root.$iconchoice($clib.$classes.Win)", host.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    offered = nullptr;
    const int before = asked;
    // A long integer: the size bits make it negative.
    EXPECT_EQ(run(std::string("set n to ") + c.call).n, static_cast<int32_t>(first)) << "the prompt's answer";
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(offered, c.library);
  }
  const int was = asked;
  run("set n to $root.$iconchoice");
  EXPECT_EQ(asked, was) << "no call, no prompt";
  seteventpump(before);
}

// A page kept whole shows its icon in the whole-page view in the icons'
// place; its icon is chosen without size bits, by OK or a double click.
TEST_F(Inspector, AWholePageShowsItsIconAsOnePicture) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001});
  pages.add("Backdrop", kPage32 | kPageSingle, {3001});
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* d = dynamic_cast<tqfSelectIconDlg*>(editline(122));
  ASSERT_NE(d, nullptr);
  d->showsource(3);
  ASSERT_EQ(d->pagenames(), (std::vector<std::string>{"Arrows", "Backdrop"}));
  d->showpage(1);
  EXPECT_FALSE(d->wholepage());
  EXPECT_TRUE(d->icons()->isVisible(0));
  EXPECT_FALSE(d->fullpage()->isVisible(0));
  d->showpage(2);
  ASSERT_TRUE(d->wholepage());
  EXPECT_FALSE(d->icons()->isVisible(0));
  EXPECT_TRUE(d->fullpage()->isVisible(0));
  EXPECT_EQ(d->fullpage()->icon(), 3001);
  d->setsizekind(2);
  EXPECT_EQ(d->chosen(), 3001u) << "no size bits for a whole page";
  d->fullpage()->mouse(d->fullpage()->hwnd(), kWMlButtonDblClk, nullptr, nullptr, 1);
  runstacks();
  EXPECT_EQ(static_cast<uint32_t>(run("set n to $clib.$classes.Win.$iconid").n), 3001u);
  // Chosen, the dialog goes with its window (the event loop's pass, which
  // a later test's drawing would otherwise meet with this test's library).
  tqwnd::checkwclosed();
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    EXPECT_EQ(dynamic_cast<tqfSelectIconDlg*>(w->wfld), nullptr) << "the double click closed the dialog";
}

// The appearance tab draws a colour, a pattern and a line style each as
// its swatch before its text: a pattern's has black and white in it, a
// line style's a dark line across its middle.
TEST_F(Inspector, ColoursPatternsAndLineStylesShowTheirSwatches) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  // An assignable line of a kind, given a value, shown under its tab: its
  // line in the list.
  const auto shownwith = [&](int16_t kind, int32_t value) {
    const std::vector<propDisplayEntry> all = gPropInspector->alllines();
    for (const propDisplayEntry& p : all) {
      if (p.kind != kind || !p.assignable) continue;
      fldval v;
      v.setlong(value);
      if (!gPropInspector->assign(p.anum, v) || !gPropInspector->selectAnum(p.anum)) continue;
      return list->current();
    }
    return 0;
  };
  const auto pixel = [&](int32_t x, int32_t y) {
    cairo_surface_t* picture = gPropInspector->getwnd()->window()->backbuffer();
    cairo_surface_flush(picture);
    qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(list->hwnd(), gPropInspector->hwnd(), &at);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    return *(reinterpret_cast<const uint32_t*>(data + at.v * cairo_image_surface_get_stride(picture)) + at.h) & 0xFFFFFF;
  };
  // The swatch's inside, clear of its frame.
  const auto swatch = [&](int32_t line) {
    const qrect cell = list->valuecell(line);
    return qrect{cell.top + 5, cell.left + 6, cell.bottom - 5, cell.left + 26};
  };
  // A line style's swatch, as the painter draws it on a bitmap.
  {
    HBITMAP bm = GDIcreateBitmap(40, 20, 32);
    HDCstruct* dc = nullptr;
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    const qrect r{0, 0, 19, 39};
    sPaintLineStyleCell(dc, r, 2);
    int dark = 0;
    for (int32_t y = 2; y <= 17; ++y)
      if (((GDIgetPixel(dc, 20, y) >> 8) & 0xFF) < 0x60) ++dark;
    EXPECT_GT(dark, 0) << "the line across";
    EXPECT_EQ(GDIgetPixel(dc, 20, 3) & 0xFFFFFF, 0xFFFFFFu) << "on white";
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  const int32_t pattern = shownwith(kPropKindPattern, 3);
  ASSERT_GT(pattern, 0) << "a pattern line";
  wndevents::updateWindows();
  int black = 0, white = 0;
  const qrect p = swatch(pattern);
  for (int32_t y = p.top; y <= p.bottom; ++y)
    for (int32_t x = p.left; x <= p.right; ++x) {
      const uint32_t c = pixel(x, y);
      black += c == 0x000000;
      white += c == 0xFFFFFF;
    }
  EXPECT_GT(black, 0) << "the pattern's black";
  EXPECT_GT(white, 0) << "the pattern's white";
  // An icon line shows the icon's picture.
  constexpr int32_t kCheckIcon = 1642;
  const int32_t icon = shownwith(kPropKindIcon, kCheckIcon);
  ASSERT_GT(icon, 0) << "an icon line";
  wndevents::updateWindows();
  int inked = 0;
  const qrect i = swatch(icon);
  for (int32_t y = i.top; y <= i.bottom; ++y)
    for (int32_t x = i.left; x <= i.right; ++x) inked += pixel(x, y) != 0xFFFFFF;
  EXPECT_GT(inked, 0) << "the icon drawn";
  EXPECT_TRUE(golden::matches(gPropInspector->getwnd()->window()->backbuffer(), "property_swatches",
                              golden::tolerance{8, 60}));
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A line whose values are constants offers its range's constants, each
// with its value, and shows the name of the constant its value is; the
// superclass lines, whose values are constants too, pick classes instead.
TEST_F(Inspector, AConstantsLineOffersTheConstantsOfItsRange) {
  run("set $clib.$classes.Win.$objs.1.$edgefloat to kEFright");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const propDisplayEntry* floats = line("$edgefloat");
  ASSERT_NE(floats, nullptr);
  const auto choices = gPropInspector->choices(*floats);
  for (const auto& want :
       std::vector<std::pair<std::string, int32_t>>{{"kEFnone", 0}, {"kEFright", 1}, {"kEFtopBottom", 8}})
    EXPECT_NE(std::find(choices.begin(), choices.end(), want), choices.end()) << want.first;
  EXPECT_EQ(choicetext(*floats), "kEFright");
  // Picked, the value is the constant's.
  fldval down;
  down.setlong(8);
  ASSERT_TRUE(gPropInspector->assign(floats->anum, down));
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$edgefloat").n, 8);
  EXPECT_EQ(choicetext(*line("$edgefloat")), "kEFtopBottom");
  propDisplayEntry superclass;
  superclass.anum = 5;
  superclass.kind = Properties::kOpConstants;
  EXPECT_TRUE(choicesfor(superclass).empty());
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A double click on a line of constants steps its value to the next
// constant of its range (back from the first to the last the other way);
// a pattern steps to the next pattern, wrapping; a colour does not step.
TEST_F(Inspector, ADoubleClickStepsAListsValue) {
  run("set $clib.$classes.Win.$objs.1.$edgefloat to kEFright");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const auto stepped = [](const char* name, bool forward) {
    short anum = 0;
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.name == name) anum = p.anum;
    EXPECT_NE(anum, 0) << name;
    return anum != 0 && gPropInspector->selectAnum(anum) && gPropInspector->stepcurrent(forward);
  };
  const auto choices = gPropInspector->choices(*line("$edgefloat"));
  ASSERT_GE(choices.size(), 3u);
  EXPECT_TRUE(stepped("$edgefloat", true));
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$edgefloat").n, choices[2].second);
  EXPECT_TRUE(stepped("$edgefloat", false));
  EXPECT_TRUE(stepped("$edgefloat", false));
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$edgefloat").n, choices[0].second);
  EXPECT_TRUE(stepped("$edgefloat", false)) << "from the first back to the last";
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$edgefloat").n, choices.back().second);
  // The pattern and colour lines by their kinds.
  const auto named = [](int16_t kind) {
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.kind == kind && p.assignable) return p.name;
    return std::string();
  };
  const std::string pattern = named(kPropKindPattern), colour = named(kPropKindColour);
  ASSERT_FALSE(pattern.empty());
  ASSERT_FALSE(colour.empty());
  run("set $clib.$classes.Win.$objs.1." + pattern + " to 15");
  gPropInspectorUpdateAll();
  EXPECT_TRUE(stepped(pattern.c_str(), true));
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1." + pattern).n, 0) << "wrapped";
  const std::string before = run("set s to $clib.$classes.Win.$objs.1." + colour).s;
  EXPECT_FALSE(stepped(colour.c_str(), true));
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.1." + colour).s, before);
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A colour, pattern or line-style line opens its pop-up picker under the
// line, on the value; a pick assigns it and closes the pop-up, Escape
// closes it with the value as it was.
TEST_F(Inspector, ColourAndPatternLinesPickInTheirPopUps) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const auto find = [](int16_t kind) -> std::optional<propDisplayEntry> {
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.kind == kind && p.assignable) return p;
    return std::nullopt;
  };
  const std::optional<propDisplayEntry> colour = find(kPropKindColour);
  ASSERT_TRUE(colour.has_value());
  ASSERT_TRUE(gPropInspector->selectAnum(colour->anum));
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupPropColor*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the colour pop-up opened";
  ASSERT_NE(popup->palette(), nullptr);
  EXPECT_EQ(popup->palette()->colour(), static_cast<int32_t>(std::strtoll(colour->value.c_str(), nullptr, 10)));
  ASSERT_EQ(popup->palette()->mode(), tqfMultiColorPalette::kModeTables);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), popup->palette()->table256()->hwnd()) << "its 256 table holds the mouse";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(popup->getwnd()->window()->backbuffer(), "propinsp_colour_popup", golden::tolerance{8, 60}));
  popup->palette()->picked(0x0000FF);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr) << "closed by the pick";
  EXPECT_EQ(line(colour->name)->value, "255");
  // Opened again: the table holding the colour has the keys, and Return
  // picks its cell.
  gPropInspector->editcurrent();
  popup = dynamic_cast<popupPropColor*>(popupProp::open());
  ASSERT_NE(popup, nullptr);
  tqfColorTableExtra* const holding = popup->palette()->currentTable();
  ASSERT_NE(holding, nullptr);
  EXPECT_TRUE(holding->hasfocus());
  holding->changeCell(false, qselectcell{2, 2}, false);
  const auto expected = static_cast<int32_t>(holding->value());
  ASSERT_NE(expected, 255);
  qkey pick = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(popup->palette()->key(popup->palette()->hwnd(), kWMkeyDown, &pick, 1));
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr) << "closed by Return";
  EXPECT_EQ(line(colour->name)->value, std::to_string(expected));

  const std::optional<propDisplayEntry> pattern = find(kPropKindPattern);
  ASSERT_TRUE(pattern.has_value()) << "a field has a pattern property";
  ASSERT_TRUE(gPropInspector->selectAnum(pattern->anum));
  const std::string before = line(pattern->name)->value;
  gPropInspector->editcurrent();
  auto* patterns = dynamic_cast<popupPropPattern*>(popupProp::open());
  ASSERT_NE(patterns, nullptr);
  EXPECT_EQ(std::to_string(patterns->table()->value()), before) << "open on the value";
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), patterns->table()->hwnd()) << "the table holds the mouse";
  tqfld::setFocusField(patterns->table());
  qkey escape = makekey(vkEscape, 0, 0, 0);
  EXPECT_TRUE(patterns->table()->key(patterns->table()->hwnd(), kWMkeyDown, &escape, 1));
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr) << "Escape closes it";
  EXPECT_EQ(line(pattern->name)->value, before);
  gPropInspector->editcurrent();
  patterns = dynamic_cast<popupPropPattern*>(popupProp::open());
  ASSERT_NE(patterns, nullptr);
  patterns->table()->setInitialPattern(6);
  tqfld::setFocusField(patterns->table());
  qkey ret = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(patterns->table()->key(patterns->table()->hwnd(), kWMkeyDown, &ret, 1));
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(line(pattern->name)->value, "6");
  // A click on another window, which comes forward: closed, a cancel.
  gPropInspector->editcurrent();
  ASSERT_NE(popupProp::open(), nullptr);
  gPropInspector->getwnd()->tofront(1, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(line(pattern->name)->value, "6");
}

// The icons' context menu: the numbers shown and the size, as the
// dialog's own boxes set them.
TEST_F(Inspector, TheIconsContextMenuSetsTheNumbersAndTheSize) {
  libraryiconpages pages(lib);
  pages.add("Arrows", kPage16 | kPage32, {1001});
  auto* d = new tqfSelectIconDlg(122, lib, qpoint{100, 100});
  d->showsource(3);
  d->setshownumbers(true);
  d->setsizekind(1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  methtest::pushkey(SDLK_DOWN);
  methtest::pushkey(SDLK_RETURN);
  ASSERT_TRUE(d->paneMenu(d->icons(), qpoint{20, 20}));
  EXPECT_FALSE(d->shownumbers()) << "the first line: the numbers";
  for (int i = 0; i < 3; ++i) methtest::pushkey(SDLK_DOWN);
  methtest::pushkey(SDLK_RETURN);
  ASSERT_TRUE(d->paneMenu(d->icons(), qpoint{20, 20}));
  EXPECT_EQ(d->sizekind(), 2) << "the third line: 32 by 32";
  d->command(tqfSelectIconDlg::kCmdSize48);
  EXPECT_EQ(d->sizekind(), 3);
  d->getwnd()->wclose(1, 0);
  runstacks();
}

// The superclass is picked from the select-object dialog; the answer goes
// to the superclass, whatever line is current when it comes.
TEST_F(Inspector, TheSuperclassIsPickedFromTheObjectDialog) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtObject);
  b->endname(false);
  b->createNewClass(kFmtObject);
  b->endname(false);
  b->selectclass(classnamed("new object 1"));
  b->updateProperties(true);
  ASSERT_NE(gPropInspector, nullptr);
  const int32_t super = gPropInspector->lineof(tqfPropertyInspector::kAnumSuperclass);
  ASSERT_GT(super, 0);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  list->setcurrent(super);
  gPropInspector->editcurrent();
  ASSERT_NE(tqfSelectObj::smSelectObj, nullptr) << "the object dialog opened";
  // The dialog opens under the line's value, through the picker table.
  ASSERT_NE(gLastAttParams, nullptr);
  EXPECT_EQ(gLastAttParams->anum, tqfPropertyInspector::kAnumSuperclass);
  EXPECT_EQ(gLastAttParams->left, list->valuecellonscreen(super).left);
  list->setcurrent(1);
  // The class's node in the dialog's tree made current, then chosen.
  const auto nodeof = [](const EXTselNode& node, const auto& self) -> const EXTselNode* {
    if (node.kind == kSelClass && node.text == "new object") return &node;
    for (const auto& child : node.children)
      if (const EXTselNode* found = self(*child, self)) return found;
    return nullptr;
  };
  const EXTselNode* chosen = nodeof(tqfSelectObj::smSelectObj->model().tree(), nodeof);
  ASSERT_NE(chosen, nullptr);
  tqfSelectObj::smSelectObj->model().setCurrent(const_cast<EXTselNode*>(chosen));
  tqfSelectObj::smSelectObj->setClass(true);
  fmtref superclass{nullptr, 0};
  str255 supername;
  lib->getsuperclass(classnamed("new object 1"), superclass, &supername);
  EXPECT_EQ(std::string(supername.view()), "new object");
  EXPECT_NE(classnamed("new object 1"), 0) << "the name line was current, not assigned";
  if (tqwnd* w = tqfSelectObj::smSelectObj->getwnd()) w->wclose(0, 0);
}

// A library's preferences (its group property $prefs) show as lines of
// their own under no line of the group; one assigned is the library's.
TEST_F(Inspector, AGroupPropertyShowsTheLinesOfTheItemItNames) {
  tqfClassBrowser* b = classlist();
  b->uplevel();
  b->updateProperties(true);
  ASSERT_NE(gPropInspector, nullptr);
  std::vector<propDisplayEntry> members;
  for (const propDisplayEntry& p : gPropInspector->alllines()) {
    EXPECT_NE(p.anum, 74) << "the group takes no line";
    if (p.parent == 74) members.push_back(p);
  }
  const auto helpfile = std::find_if(members.begin(), members.end(), [](const propDisplayEntry& p) { return p.name == "$helpfile"; });
  ASSERT_NE(helpfile, members.end()) << "the preferences show";
  EXPECT_TRUE(helpfile->assignable);
  fldval v;
  v.setchar(str255("shop.hlp", kCsetNative), 0);
  ASSERT_TRUE(gSetPropsValue(&v, gPropInspector, helpfile->anum, 1));
  EXPECT_EQ(run("set s to $root.$libs.shop.$prefs.$helpfile").s, "shop.hlp");
  const propDisplayEntry* shown = gPropInspector->anyline(helpfile->anum);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->value, "shop.hlp");
}

// The classes the superclass dialog offers: the library's object classes,
// of which only an object class the inspector shows (found by its name)
// is left out; a window class shown leaves all of them.
TEST_F(Inspector, TheSuperclassDialogLeavesOutOnlyAnObjectClassShown) {
  tqfClassBrowser* b = classlist();
  for (fmtty type : {kFmtWindow, kFmtObject, kFmtObject}) {
    b->createNewClass(type);
    b->endname(false);
  }
  // The class names the dialog's tree offers.
  const auto offered = [](const EXTselNode& node, const auto& self, std::vector<std::string>& out) -> void {
    if (node.kind == kSelClass) out.push_back(node.text);
    for (const auto& child : node.children) self(*child, self, out);
  };
  struct row {
    const char* shown;
    std::vector<std::string> names;
  };
  for (const row& r : {row{"new window", {"new object", "new object 1"}}, row{"new object", {"new object 1"}}}) {
    b->selectclass(classnamed(r.shown));
    b->updateProperties(true);
    ASSERT_NE(gPropInspector, nullptr);
    const int32_t super = gPropInspector->lineof(tqfPropertyInspector::kAnumSuperclass);
    ASSERT_GT(super, 0) << r.shown;
    auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
    ASSERT_NE(list, nullptr);
    list->setcurrent(super);
    gPropInspector->editcurrent();
    ASSERT_NE(tqfSelectObj::smSelectObj, nullptr) << "the object dialog opened";
    std::vector<std::string> names;
    offered(tqfSelectObj::smSelectObj->model().tree(), offered, names);
    EXPECT_EQ(names, r.names) << r.shown;
    if (tqwnd* w = tqfSelectObj::smSelectObj->getwnd()) w->wclose(0, 0);
  }
  // The subtypes pick classes with the statement objects; the superclass
  // without them.
  for (short anum : {5, 600, 631}) EXPECT_TRUE(picksclass(anum) && picksstatements(anum)) << anum;
  for (short anum : {161, 883}) EXPECT_TRUE(picksclass(anum) && !picksstatements(anum)) << anum;
  EXPECT_FALSE(picksclass(attnums::kName));
}

}  // namespace

namespace {

// A format line offers the library's formats of its mode, each entry that
// is not empty, in the table's order; the mask line the input masks.
TEST_F(Inspector, FormatLinesOfferTheLibrarysFormatsOfTheirMode) {
  struct row {
    short attribute;
    int32_t mode;
    short kind;  // the table's kind; 0 the date formats, -1 none
  };
  const row rows[] = {{kAnumFormat, kFormatModeNumber, 1},    {kAnumFormat, kFormatModeBoolean, 2},
                      {kAnumFormat, kFormatModeCharacter, 3}, {kAnumInputMask, 0, 4},
                      {kAnumFormat, kFormatModeDate, 0},      {kAnumFormat, 99, -1}};
  // A mask changed in the library's copy is offered as it is now.
  settablestr(lib, 4, 3, str255("000-0000", kCsetNative));
  for (const row& r : rows) {
    std::vector<std::pair<std::string, int32_t>> expected;
    for (int32_t n = 1; r.kind >= 0 && n <= 30; ++n) {
      str255 text;
      if (r.kind == 0)
        getdformval(lib, n, text, true, false);
      else
        gettablestr(lib, r.kind, static_cast<short>(n), text);
      if (!text.empty()) expected.emplace_back(std::string(text.view()), n);
    }
    const auto got = formatchoices(lib, r.attribute, r.mode);
    EXPECT_EQ(got, expected) << r.attribute << " " << r.mode;
    if (r.kind > 0) {
      EXPECT_FALSE(got.empty()) << r.kind;
    }
  }
  const auto masks = formatchoices(lib, kAnumInputMask, 0);
  ASSERT_GE(masks.size(), 3u);
  EXPECT_EQ(masks[2], (std::pair<std::string, int32_t>{"000-0000", 3}));
  EXPECT_TRUE(formatchoices(nullptr, kAnumFormat, kFormatModeNumber).empty());
}

// A format line opens the format window below it: the library's formats
// of the field's mode listed, the one equal to the value current; a line
// chosen or a character button changes the text, OK assigns it and
// closes; the close box leaves the value as it was.
TEST_F(Inspector, AFormatIsEditedInTheFormatWindow) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kMaskedEntry,70,20,22,120))").n, 0);
  run("do $clib.$classes.Win.$objs.3.$formatmode.$assign(kFormatNumber)");
  run("do $clib.$classes.Win.$objs.3.$format.$assign('0.00')");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.3.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const auto open = [] { return dynamic_cast<tqfFormatting*>(editline(kAnumFormat)); };
  tqfFormatting* w = open();
  ASSERT_NE(w, nullptr) << "the format window opened";
  const auto formats = formatchoices(host.get(), kAnumFormat, kFormatModeNumber);
  ASSERT_FALSE(formats.empty());
  tqfListField* list = w->formatlist();
  ASSERT_EQ(list->lineCnt(), static_cast<int32_t>(formats.size()));
  int32_t equal = 0;
  for (size_t n = 0; n < formats.size() && equal == 0; ++n)
    if (formats[n].first == "0.00") equal = static_cast<int32_t>(n + 1);
  ASSERT_GT(equal, 0);
  EXPECT_EQ(list->curLine(), equal) << "the value's line is current";
  EXPECT_EQ(w->formatfield()->gettext(), "0.00");
  EXPECT_EQ(w->insertions().at(4), "%");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "format_window", golden::tolerance{8, 40}));
  // A line chosen, then a character added; OK assigns.
  w->choose(1);
  EXPECT_EQ(w->formatfield()->gettext(), formats[0].first);
  w->insert(tqfFormatting::kFirstInsert + 4);
  EXPECT_EQ(w->formatfield()->gettext(), formats[0].first + "%");
  tqwnd* window = w->getwnd();
  EXPECT_TRUE(w->save());
  runstacks();
  EXPECT_EQ(valueof("$format", 3), formats[0].first + "%");
  for (tqwnd* each = nullptr; tqwnd::nextWindow(each);) EXPECT_NE(each, window) << "closed once assigned";
  // A value in no line: no line current; the close box assigns nothing.
  w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->formatlist()->curLine(), 0);
  w->formatfield()->settext("000.0");
  ASSERT_TRUE(w->getwnd()->wclose(1, 1));
  runstacks();
  EXPECT_EQ(valueof("$format", 3), formats[0].first + "%");
  // The character formats' buttons: "&" third, "<" sixth; the input mask
  // lists the masks.
  run("do $clib.$classes.Win.$objs.3.$formatmode.$assign(kFormatCharacter)");
  w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->insertions().at(2), "&");
  EXPECT_EQ(w->insertions().at(5), "<");
  w->getwnd()->wclose(1, 1);
  runstacks();
  w = dynamic_cast<tqfFormatting*>(editline(kAnumInputMask));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->formatlist()->lineCnt(), static_cast<int32_t>(formatchoices(host.get(), kAnumInputMask, 0).size()));
  // A mask the field refuses keeps the window open with its text.
  w->formatfield()->settext(std::string(100, '#'));
  EXPECT_FALSE(w->save());
  ASSERT_EQ(tqwnd::topWindow(), w->getwnd());
  EXPECT_EQ(w->formatfield()->gettext(), std::string(100, '#'));
  w->getwnd()->wclose(1, 1);
  runstacks();
}

}  // namespace

namespace {

// The icon pages window shows each source with its pages, ticked from
// the value; a click on a page's check mark ticks it; the ticked pages
// are the lines assigned, and the window closes.
TEST_F(Inspector, TheIconPagesWindowTicksPagesAndAssignsTheLines) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  std::vector<iconpages::source> sources = {{iconpages::kLibrary, "shop", {{"Tools"}, {"Arrows"}}},
                                            {iconpages::kProgramFile, "ZEMRAPIC", {{"Flags"}}}};
  auto* w = new tqfIconPagesTreeLines(948, sources, "Arrows;", qpoint{100, 100});
  ASSERT_NE(w->tree(), nullptr);
  // Two sources and three pages, all shown.
  EXPECT_EQ(w->tree()->countAllNodes(), 5);
  nodeItem* arrows = w->tree()->findNodeByName(nullptr, "Arrows", true, false);
  nodeItem* flags = w->tree()->findNodeByName(nullptr, "Flags", true, false);
  ASSERT_NE(arrows, nullptr);
  ASSERT_NE(flags, nullptr);
  EXPECT_TRUE(arrows->nodeFlags & nodeItem::kIconChecked);
  EXPECT_FALSE(flags->nodeFlags & nodeItem::kIconChecked);
  // A click on the check mark of Flags.
  w->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  int32_t line = 0;
  for (int32_t n = 1; n <= 5 && line == 0; ++n)
    if (w->tree()->nodeAt(n) == flags) line = n;
  ASSERT_GT(line, 0);
  const qrect box = w->tree()->getNodeIconBox(line, flags);
  qpoint at{(box.top + box.bottom) / 2, (box.left + box.right) / 2};
  EXPECT_TRUE(w->tree()->mouse(w->tree()->hwnd(), kWMlButtonDown, nullptr, &at, 1));
  EXPECT_TRUE(flags->nodeFlags & nodeItem::kIconChecked);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "icon_pages_window", golden::tolerance{8, 40}));
  const std::vector<std::pair<int32_t, std::string>> lines = {{iconpages::kLibrary, "Arrows"},
                                                              {iconpages::kProgramFile, "Flags"}};
  EXPECT_EQ(iconpages::ticked(w->sources()), lines);
  fldval value;
  iconpages::ticklist(w->sources(), value);
  lsttype* list = value.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  fldval kind, name;
  list->getcval(2, 1, kInteger, 0, kind);
  list->getcval(2, 2, kCharacter, 0, name);
  EXPECT_EQ(kind.getlong(), iconpages::kProgramFile);
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "Flags");
  // Saved, the window goes.
  tqwnd* window = w->getwnd();
  EXPECT_TRUE(w->save());
  runstacks();
  for (tqwnd* each = nullptr; tqwnd::nextWindow(each);) EXPECT_NE(each, window);
}

}  // namespace

namespace {

// The shortcut window: a key that makes a shortcut shows as its text, any
// other beeps and changes nothing, Delete empties it, Return assigns it.
TEST_F(Inspector, TheShortcutWindowTakesTheKeyPressedAndAssignsIt) {
  newclass("Menu", kFmtMenu);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Menu.$objs.$add('Open'))").n, 0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Menu.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_NE(gPropInspector->anyline(tqfShortcut::kAnumMenuShortcut), nullptr) << "a menu line has a shortcut";
  auto* w = new tqfShortcut(tqfShortcut::kAnumMenuShortcut, "", qpoint{100, 100});
  qkey o = makekey('o', 0, 0, 1);
  EXPECT_TRUE(w->takekey(o));
  const std::string shown = w->text();
  EXPECT_FALSE(shown.empty()) << "Control-O makes a shortcut";
  w->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "shortcut_window", golden::tolerance{8, 40}));
  qkey up = makekey(vkUp, 0, 0, 0);
  EXPECT_TRUE(w->takekey(up));
  EXPECT_EQ(w->text(), shown) << "an arrow makes none";
  qkey del = makekey(vkDelete, 0, 0, 0);
  EXPECT_TRUE(w->takekey(del));
  EXPECT_EQ(w->text(), "");
  EXPECT_TRUE(w->takekey(o));
  qkey ret = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(w->takekey(ret));
  runstacks();
  EXPECT_FALSE(run("set s to $clib.$classes.Menu.$objs.1.$shortcut").s.empty()) << "assigned";
  EXPECT_EQ(gPropInspector->anyline(tqfShortcut::kAnumMenuShortcut)->value,
            run("set s to $clib.$classes.Menu.$objs.1.$shortcut").s);
}

// The current line edited: the check-box list of the pop-up it opened
// (null: none).
tqfSetCheckBoxList* openedlist() {
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  return popup != nullptr ? popup->list() : nullptr;
}

// A press in a check-box list's box, in its own window's coordinates.
void pressbox(tqfCheckBoxList* list, int32_t line) {
  const qrect r = list->getLineRect(line);
  qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), 8};
  qkey none;
  list->mouse(list->hwnd(), 513, &none, &at, 1);
}

// A set of constants is checked in a list under its line, open on the
// value: a click outside the list writes back the bitwise or of the
// checked lines, Return too, Escape leaves the value as it was; the
// list's menu checks or unchecks every line.
TEST_F(Inspector, ASetOfConstantsIsCheckedInAListUnderItsLine) {
  run("set $clib.$classes.Win.$objs.1.$fontstyle to kItalic");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_NE(gPropInspector->anyline(467), nullptr) << "a field has a font style";
  ASSERT_TRUE(gPropInspector->selectAnum(467));
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the set list opened";
  tqfSetCheckBoxList* list = popup->list();
  ASSERT_NE(list, nullptr);
  const std::vector<tqfCheckBoxList::line> lines = list->boxes();
  ASSERT_EQ(lines.size(), 3u);
  const struct {
    const char* name;
    int32_t value;
    bool checked;
  } expected[] = {{"kBold", 1, false}, {"kItalic", 2, true}, {"kUnderline", 4, false}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].name);
    EXPECT_EQ(lines[i].value, expected[i].value);
    EXPECT_EQ(lines[i].ticked, expected[i].checked) << expected[i].name;
  }
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), list->hwnd()) << "the list holds the mouse";
  EXPECT_FALSE(list->hasscrollbar(true));
  // The pop-up reaches to the inspector list's right edge, and its lines
  // all show.
  qrect shown{}, under{};
  WNDgetWindowRect(popup->hwnd(), &shown);
  WNDgetWindowRect(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel)->hwnd(), &under);
  EXPECT_GE(shown.right, under.right);
  EXPECT_GE(list->getLineRect(3).bottom, list->getLineRect(1).bottom);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(popup->getwnd()->window()->backbuffer(), "propinsp_set_list", golden::tolerance{8, 60}));
  pressbox(list, 1);
  pressbox(list, 3);
  // A press outside the list: the value goes back, the pop-up closes.
  qpoint outside{-20, -20};
  qkey none;
  list->mouse(list->hwnd(), 513, &none, &outside, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$fontstyle").n, 7);

  // Escape: nothing changes.
  list = openedlist();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->setvalue(), 7) << "open on the value";
  list->WndProc(1031, tqfSetCheckBoxList::kCmdUncheckAll, 0);
  EXPECT_EQ(list->setvalue(), 0) << "the menu's second line unchecks every line";
  qkey escape = makekey(vkEscape, 0, 0, 0);
  list->key(list->hwnd(), kWMkeyDown, &escape, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$fontstyle").n, 7);

  // Return writes back.
  list = openedlist();
  ASSERT_NE(list, nullptr);
  list->WndProc(1031, tqfSetCheckBoxList::kCmdUncheckAll, 0);
  list->setcurrent(2);
  qkey space = makekey(static_cast<uchar>(' '), 0, 0, 0);
  list->key(list->hwnd(), kWMkeyDown, &space, 1);
  qkey ret = makekey(vkReturn, 0, 0, 0);
  list->key(list->hwnd(), kWMkeyDown, &ret, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$fontstyle").n, 2);
}

// The drop styles list "any field" first: checking it unchecks every
// other line, checking another line unchecks the last.
TEST_F(Inspector, TheDropStyleListKeepsAnyFieldAlone) {
  run("set $clib.$classes.Win.$objs.1.$dropmode to kDropEntry+kDropFiles");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(509)) << "a field has a drop mode";
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupPropDropStyle*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the drop-style list opened";
  tqfSetCheckBoxList* list = popup->list();
  const std::vector<tqfCheckBoxList::line> lines = list->boxes();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines.front().text, "kDropAnyField");
  EXPECT_EQ(lines[1].text, "kDropEntry");
  EXPECT_TRUE(lines[1].ticked);
  EXPECT_EQ(lines.back().text, "kDropFiles");
  EXPECT_TRUE(lines.back().ticked);
  EXPECT_TRUE(list->hasscrollbar(true)) << "more lines than show";
  {
    // A press on the scroll bar is inside the list: the pop-up stays.
    qrect client{};
    WNDgetClientRect(list->hwnd(), &client);
    qpoint onbar{static_cast<int16_t>(client.top + 5), static_cast<int16_t>(client.right + 5)};
    qkey none;
    list->mouse(list->hwnd(), 513, &none, &onbar, 1);
    list->mouse(list->hwnd(), 514, &none, &onbar, 1);
    EXPECT_EQ(popupProp::open(), popup) << "still open";
  }
  EXPECT_EQ(list->getLineRect(1).bottom - list->getLineRect(1).top + 1, list->lineheight());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(popup->getwnd()->window()->backbuffer(), "propinsp_drop_style_list",
                              golden::tolerance{8, 60}));
  pressbox(list, 3);
  EXPECT_TRUE(list->isLineSelected(3));
  EXPECT_FALSE(list->isLineSelected(list->lineCnt())) << "a middle line unchecks the last";
  EXPECT_TRUE(list->isLineSelected(2));
  pressbox(list, 1);
  EXPECT_TRUE(list->isLineSelected(1));
  for (int32_t n = 2; n <= list->lineCnt(); ++n) EXPECT_FALSE(list->isLineSelected(n)) << n;
  list->setValue();
  runstacks();
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$dropmode").n, 16384);
}

// The bits' list: 32 lines, each a bit, 6 showing with a scroll bar; a
// pop-up that would pass the screen's right edge moves left onto it.
TEST_F(Inspector, TheBitsListShowsSixOfItsLinesOnTheScreen) {
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  auto* popup = new popupProperties(246, qpoint{100, static_cast<int16_t>(screen.right - 50)}, 200,
                                    popupProperties::kRangeBits, popupProperties::kRangeBits, 0x5);
  tqfSetCheckBoxList* list = popup->list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->lineCnt(), 32);
  EXPECT_EQ(list->boxes()[4].text, "Bit 5");
  EXPECT_EQ(list->boxes()[4].value, 16);
  EXPECT_EQ(list->setvalue(), 5) << "open on the value's bits";
  EXPECT_TRUE(list->hasscrollbar(true));
  qrect inside{};
  WNDgetClientRect(list->hwnd(), &inside);
  EXPECT_EQ((inside.bottom - inside.top + 1) / list->lineheight(), popupProperties::kMostSetLines);
  qrect placed{};
  popup->getwnd()->getcrect(placed);
  EXPECT_EQ(placed.right, screen.right) << "moved left onto the screen";
  EXPECT_EQ(placed.right - placed.left + 1, 200);
  popup->pickedvalue(nullptr);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
}

// A remote form's component object's events line lists the two first
// lines and the
// component's events, those the object sends checked; a click
// outside writes back the checked lines' codes, and none checked an empty value.
TEST_F(Inspector, AComponentObjectsEventsAreCheckedInAList) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
  newclass("Form", kFmtRemoteForm);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Form.$objs.$add(kComponent,'SampleGauge','Gauge',70,20,30,40))").n, 0);
  const std::string events = "$clib.$classes.Form.$objs.1.$events";
  run("set n to " + events + ".$assign('evFull')");
  ASSERT_EQ(run("set s to " + events).s, "evFull");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Form.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(956)) << "a component object has its events";
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the event list opened";
  EXPECT_FALSE(popup->isset());
  tqfSetCheckBoxList* list = popup->list();
  ASSERT_NE(dynamic_cast<tqfEventCheckBoxList*>(list), nullptr);
  const std::vector<tqfCheckBoxList::line> lines = list->boxes();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].value, -3) << "the first line's text holds its code";
  EXPECT_EQ(lines[1].value, -4);
  const auto full = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "evFull"; });
  ASSERT_NE(full, lines.end()) << "the gauge's own event";
  EXPECT_EQ(full->value, 1);
  EXPECT_TRUE(full->ticked);
  EXPECT_FALSE(lines[0].ticked);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(popup->getwnd()->window()->backbuffer(), "propinsp_event_list", golden::tolerance{8, 60}));
  pressbox(list, 1);
  qpoint outside{-20, -20};
  qkey none;
  list->mouse(list->hwnd(), 513, &none, &outside, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(run("set s to " + events).s, "kEvBefore,evFull");
  // None checked: an empty value.
  list = openedlist();
  ASSERT_NE(list, nullptr);
  list->WndProc(1031, tqfSetCheckBoxList::kCmdUncheckAll, 0);
  list->setValue();
  runstacks();
  EXPECT_EQ(run("set s to " + events).s, "");
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// A component object lists the component's own properties (negative
// numbers) under the component tab, named by the component, with their
// values; one assigned from the inspector reaches the class.
TEST_F(Inspector, AComponentObjectsOwnPropertiesAreListedAndSet) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','Gauge',70,20,30,40))").n, 0);
  run("set n to $clib.$classes.Win.$objs.3.$gaugemax.$assign(250)");
  ASSERT_EQ(valueof("$gaugemax", 3), "250");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.3.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  std::vector<std::string> own;
  for (const propDisplayEntry& p : gPropInspector->alllines())
    if (p.anum < 0) own.push_back(p.name);
  ASSERT_FALSE(own.empty()) << "the gauge's own properties are lines";
  const auto& all = gPropInspector->alllines();
  const auto found = std::find_if(all.begin(), all.end(), [](const propDisplayEntry& p) { return p.name == "$gaugemax"; });
  const propDisplayEntry* maximum = found != all.end() ? &*found : nullptr;
  ASSERT_NE(maximum, nullptr) << ::testing::PrintToString(own);
  EXPECT_LT(maximum->anum, 0);
  EXPECT_EQ(maximum->tab, 7) << "the component's tab";
  const auto& tabs = gPropInspector->tabentries();
  const auto tab = std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.kind == 7; });
  ASSERT_NE(tab, tabs.end());
  TPCpaneInfo* pane =
      gPropInspector->tabpane()->getTabPane(static_cast<int16_t>(tab - tabs.begin() + 1), true);
  ASSERT_NE(pane, nullptr) << "the component's tab shows";
  EXPECT_EQ(pane->caption, "Component") << "the tab's caption, without its tooltip: the gauge gives none";
  EXPECT_EQ(pane->toolTipCalc.gettype(), fftCalculation) << "the text after the caption's \"~\" is the tip";
  EXPECT_EQ(maximum->value, "250");
  EXPECT_TRUE(maximum->assignable);
  EXPECT_TRUE(std::find(own.begin(), own.end(), "$bump") == own.end()) << "a method is no property line";
  ASSERT_TRUE(gPropInspector->selectAnum(maximum->anum)) << "its tab is shown";
  fldval v;
  v.setchar(str255("400", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(maximum->anum, v));
  EXPECT_EQ(valueof("$gaugemax", 3), "400") << "the class has the new maximum";
  EXPECT_EQ(gPropInspector->anyline(maximum->anum)->value, "400");
  gPropertyInspectorClearAll(gPropInspector->owner());
  // Two gauges shown together share none of the component's properties.
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComponent,'SampleGauge','Gauge',70,60,30,40))").n, 0);
  gPropertyInspectorStartAdd(1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.3.$ref,0)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.4.$ref,0)");
  gPropertyInspectorEndAdd();
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 2u);
  const auto& both = gPropInspector->alllines();
  EXPECT_TRUE(std::none_of(both.begin(), both.end(), [](const propDisplayEntry& p) { return p.anum < 0; }));
  EXPECT_FALSE(both.empty()) << "the standard properties they share stay";
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// The desktop entries of a test's own folder stand for the user's and the
// system's while it lives; the environment, the browser launcher and the
// file dialog's answer come back after.
struct ownbrowsers {
  explicit ownbrowsers(const std::filesystem::path& data) {
    const char* h = std::getenv("XDG_DATA_HOME");
    const char* d = std::getenv("XDG_DATA_DIRS");
    home = h ? h : "";
    dirs = d ? d : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", data.c_str(), 1);
  }
  ~ownbrowsers() {
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
    setBrowserLauncher(nullptr);
    setnavanswer(nullptr);
  }
  ownbrowsers(const ownbrowsers&) = delete;
  ownbrowsers& operator=(const ownbrowsers&) = delete;
  std::string home, dirs;
};

// With several browsers installed and none chosen, opening a document
// asks the user in the browser window, run modally, and opens it in the
// browser picked; outside development mode nobody is asked and the
// document goes to the desktop's opener.
TEST_F(Inspector, SeveralBrowsersAreChosenAmongInTheModalBrowserWindow) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(::testing::TempDir()) / "inspector-two-browsers";
  fs::create_directories(data / "applications");
  for (const char* program : {"sh", "cat"})
    std::ofstream(data / "applications" / (std::string(program) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nExec=/bin/" << program << " %u\nMimeType=text/html;x-scheme-handler/http;\n";
  const ownbrowsers keep(data);
  static std::vector<std::vector<std::string>> launched;
  launched.clear();
  setBrowserLauncher([](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  class mode final : public appservice {
   public:
    bool isdevelopment() override { return development; }
    bool development = true;
  } svc;
  appservice* const service = setappservice(&svc);
  static int asked = 0;
  asked = 0;
  // The user picks the second browser listed and keeps it.
  const eventpumpproc pump = seteventpump([] {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* b = dynamic_cast<tqfSelectWebBrowser*>(w->wfld)) {
        ++asked;
        b->choose(2);
        b->save();
        return true;
      }
    return false;
  });
  CFGsetConfigString(cfgWebBrowser, 1, str255());
  EXPECT_EQ(gOpenWebBrowser("", "/tmp/page.html"), 0);
  EXPECT_EQ(asked, 1);
  str255 kept;
  CFGgetConfigString(cfgWebBrowser, 1, kept, str255());
  ASSERT_FALSE(kept.empty()) << "the choice is kept";
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{std::string(kept.view()), "/tmp/page.html"}));
  svc.development = false;
  CFGsetConfigString(cfgWebBrowser, 1, str255());
  gOpenWebBrowser("", "/tmp/page.html");
  EXPECT_EQ(asked, 1) << "nobody asked at runtime";
  CFGgetConfigString(cfgWebBrowser, 1, kept, str255());
  EXPECT_TRUE(kept.empty());
  seteventpump(pump);
  setappservice(service);
  runstacks();
  fs::remove_all(data);
}

// The destination's text lines choose their output file for their own
// device (a disk file, a text file; the base device has none), and the
// destination keeps its device.
TEST_F(Inspector, ADestinationLineChoosesTheOutputOfItsDevice) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$root.$prefs.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  PRIdestParmStruct& dest = gPriCurDest();
  const PRIdestParmStruct saved = dest;
  const struct {
    short attribute;
    str255 PRIdestParmStruct::*file;
  } kLines[] = {{90, &PRIdestParmStruct::mDiskFile}, {91, &PRIdestParmStruct::mTextFile}, {92, nullptr}};
  for (const auto& line : kLines) {
    dest.mDevice = kDevPrinter;
    dest.mDiskFile.clear();
    dest.mTextFile.clear();
    ASSERT_TRUE(gPropInspector->selectAnum(line.attribute)) << line.attribute;
    gPropInspector->editcurrent();
    EXPECT_EQ(dest.mDevice, kDevPrinter) << line.attribute;
    if (line.file != nullptr) {
      EXPECT_FALSE((dest.*line.file).empty()) << line.attribute << " chose its file";
    } else {
      EXPECT_TRUE(dest.mDiskFile.empty() && dest.mTextFile.empty());
    }
    EXPECT_EQ(popupProp::open(), nullptr) << "no pop-up of its own";
  }
  dest = saved;
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// The page setup line opens the page setup dialog: on the preferences for
// the default page setup, on a report class for the class's own (the
// default where it keeps none); a cancelled dialog changes nothing.
TEST_F(Inspector, ThePageSetupLineOpensThePageSetupDialog) {
  PRIpageSetup* saved = nullptr;
  PRIgetPageSetup(nullptr, saved);
  static int32_t scale = 0;
  static int asked = 0;
  asked = 0;
  const pagesetupanswer before = setpagesetupanswer([](PRIpageSetup& shown) {
    ++asked;
    if (scale == 0) return false;
    shown.scale = scale;
    return true;
  });
  const auto edit = [this](const std::string& item) {
    run("set code to $root.$modes.$idecall(kIdeBrowser,1," + item + ".$ref,0,1)");
    ASSERT_NE(gPropInspector, nullptr);
    ASSERT_TRUE(gPropInspector->selectAnum(134)) << item << " has a page setup line";
    gPropInspector->editcurrent();
  };
  scale = 50;
  edit("$root.$prefs");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageScale), 50);
  scale = 0;
  edit("$root.$prefs");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageScale), 50) << "cancelled";
  const int32_t report = newclass("Rep", kFmtReport);
  PRIpageSetup* kept = nullptr;
  ASSERT_TRUE(tqprintRep::classpagesetup(fmtref{host.get(), report}, kept));
  EXPECT_EQ(kept, nullptr) << "a new report class keeps none";
  scale = 75;
  edit("$clib.$classes.Rep");
  EXPECT_EQ(asked, 3);
  ASSERT_TRUE(tqprintRep::classpagesetup(fmtref{host.get(), report}, kept));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->scale, 75);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageScale), 50) << "the default stays";
  PRIdestroyPageSetup(kept);
  gPropertyInspectorClearAll(gPropInspector->owner());
  setpagesetupanswer(before);
  PRIsetPageSetup(saved);
  PRIdestroyPageSetup(saved);
}

// A report class's background picture line takes the picture of a file
// the user chooses; a cancelled file dialog changes nothing.
TEST_F(Inspector, AReportsBackgroundPictureIsTakenFromAPictureFile) {
  namespace fs = std::filesystem;
  static std::string chosenfile;
  const fs::path png = fs::path(::testing::TempDir()) / "inspector-back.png";
  {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 6);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0, 0.5, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(image, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
  }
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    if (chosenfile.empty()) return false;
    chosen.push_back(chosenfile);
    return true;
  });
  const int32_t report = newclass("Rep", kFmtReport);
  const auto picturelength = [this, report] {
    classholder c(fmtref{host.get(), report});
    return c.get() != nullptr ? static_cast<int32_t>(wrprops::getbackpicture(*c.get()).data.size()) : -1;
  };
  const int32_t before = picturelength();
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Rep.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(1072)) << "a report class has a background picture line";
  chosenfile.clear();
  gPropInspector->editcurrent();
  EXPECT_EQ(picturelength(), before) << "cancelled";
  chosenfile = png.string();
  gPropInspector->editcurrent();
  EXPECT_GT(picturelength(), before) << "the file's picture is the class's";
  EXPECT_EQ(run("set n to binlength($clib.$classes.Rep.$backpicture)").n, picturelength())
      << "the notation reads the picture the class holds";
  ASSERT_NE(gPropInspector->anyline(1072), nullptr);
  EXPECT_EQ(gPropInspector->anyline(1072)->value, "") << "its bytes are not shown as text";
  setnavanswer(nullptr);
  gPropertyInspectorClearAll(gPropInspector->owner());
  fs::remove(png);
}

// The IDE tools line of the preferences lists the environment's own
// libraries, checked while each opens at start-up: the lines changed
// open or close their tools as checked, the others are left alone, and
// the list is kept; nothing is assigned.
TEST_F(Inspector, TheIdeToolsAreOpenedAndClosedAsTheirLinesAreChecked) {
  class toolsfake final : public idetoolsview {
   public:
    std::vector<tool> tools() override { return list; }
    bool setopen(int32_t n, bool open) override {
      calls.emplace_back(n, open);
      if (n == refused) return false;
      list[static_cast<size_t>(n - 1)].opens = open;
      return true;
    }
    void save() override { ++saves; }
    std::vector<tool> list{{"browser.lbs", true}, {"catalog.lbs", false}, {"wizards.lbs", true}, {"sql.lbs", false}};
    std::vector<std::pair<int32_t, bool>> calls;
    int32_t refused = 4, saves = 0;
  } tools;
  idetoolsview* const before = setidetoolslist(&tools);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$root.$prefs.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(961));
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the tools list opened";
  EXPECT_EQ(popup->first(), popupProperties::kRangeIdeTools);
  tqfSetCheckBoxList* list = popup->list();
  ASSERT_NE(list, nullptr);
  const std::vector<tqfCheckBoxList::line> lines = list->boxes();
  ASSERT_EQ(lines.size(), 4u);
  for (size_t j = 0; j < lines.size(); ++j) {
    EXPECT_EQ(lines[j].text, tools.list[j].name);
    EXPECT_EQ(lines[j].ticked, tools.list[j].opens) << j;
  }
  pressbox(list, 1);  // browser closes
  pressbox(list, 2);  // catalog opens
  pressbox(list, 4);  // sql cannot open
  qpoint outside{-20, -20};
  qkey none;
  list->mouse(list->hwnd(), 513, &none, &outside, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(tools.calls, (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, true}, {4, true}}));
  EXPECT_EQ(tools.saves, 1);
  EXPECT_FALSE(tools.list[0].opens);
  EXPECT_TRUE(tools.list[1].opens);
  EXPECT_TRUE(tools.list[2].opens) << "left alone";
  EXPECT_FALSE(tools.list[3].opens) << "its refusal kept";
  gPropertyInspectorClearAll(gPropInspector->owner());
  setidetoolslist(before);
}

// A remote form class's events line opens the set of the form's own
// events (not a component's event list): its one event, sent when the
// form becomes the top form, named without the group or the constant's
// value, on the first bit; what is checked is the form's setting.
TEST_F(Inspector, ARemoteFormsEventsAreASetOfItsOwnEvents) {
  newclass("Form", kFmtRemoteForm);
  const auto openset = [&] {
    run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Form.$ref,0,1)");
    EXPECT_NE(gPropInspector, nullptr);
    if (gPropInspector == nullptr || !gPropInspector->selectAnum(956)) return static_cast<popupProperties*>(nullptr);
    gPropInspector->editcurrent();
    return dynamic_cast<popupProperties*>(popupProp::open());
  };
  for (const auto& [stored, checked, written] : {std::tuple{1, true, 0}, std::tuple{0, false, 1}}) {
    SCOPED_TRACE(stored);
    run("set $clib.$classes.Form.$events to " + std::to_string(stored));
    ASSERT_EQ(run("set n to $clib.$classes.Form.$events").n, stored);
    popupProperties* popup = openset();
    ASSERT_NE(popup, nullptr) << "the form's set opened";
    EXPECT_TRUE(popup->isset());
    EXPECT_EQ(popup->first(), popupProperties::kRangeFormEvents);
    EXPECT_EQ(popup->last(), popupProperties::kRangeFormEvents);
    EXPECT_EQ(dynamic_cast<tqfEventCheckBoxList*>(popup->list()), nullptr) << "no component's event list";
    const std::vector<tqfCheckBoxList::line> lines = popup->list()->boxes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "kEvTopForm");
    EXPECT_EQ(lines[0].value, 1);
    EXPECT_EQ(lines[0].ticked, checked);
    pressbox(popup->list(), 1);
    popup->list()->setValue();
    runstacks();
    EXPECT_EQ(popupProp::open(), nullptr);
    EXPECT_EQ(run("set n to $clib.$classes.Form.$events").n, written);
  }
  // The form's event list names the event too.
  qlists::heldlist events;
  tqfld::getEventList(kFmtRemoteForm, nullptr, events, 0);
  ASSERT_EQ(events.linecnt(), 1);
  fldval name;
  events.getcval(1, 1, kCharacter, 0, name);
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "kEvTopForm");
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// The access bits of a file class editor's field go back to the editor
// that asked, never to the inspector's attribute; with no one asking
// nothing is assigned.
TEST_F(Inspector, AnAccessMaskGoesBackOnlyToItsEditor) {
  run("set $clib.$classes.Win.$objs.1.$fontstyle to kItalic");
  const std::string style = run("set s to $clib.$classes.Win.$objs.1.$fontstyle").s;
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(467));
  for (const bool asked : {true, false}) {
    auto* popup = new popupProperties(467, qpoint{100, 100}, 200, popupProperties::kRangeAccessMask,
                                      popupProperties::kRangeAccessMask, 0x5);
    ASSERT_EQ(popup->list()->lineCnt(), 32) << "a line per access bit";
    EXPECT_EQ(popup->list()->setvalue(), 5);
    int32_t got = -1;
    if (asked) popup->setreceiver([&](const int32_t* value) { got = value ? *value : -2; });
    pressbox(popup->list(), 2);
    popup->list()->setValue();
    runstacks();
    EXPECT_EQ(popupProp::open(), nullptr);
    EXPECT_EQ(got, asked ? 7 : -1);
    EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.1.$fontstyle").s, style) << "nothing assigned";
  }
  gPropertyInspectorClearAll(gPropInspector->owner());
}

// Every pop-up keeps on the screen: past the right edge it moves left onto
// it; past the bottom it moves up only when its top stays below the
// screen's top, else it stays and reaches past the bottom.
TEST_F(Inspector, APopUpIsKeptOnTheScreen) {
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  const int32_t tall = screen.bottom - screen.top + 1;
  const struct {
    qrect given, kept;
  } cases[] = {
      {{100, screen.right - 49, 199, screen.right + 50}, {100, screen.right - 99, 199, screen.right}},
      {{screen.bottom - 49, 100, screen.bottom + 50, 199}, {screen.bottom - 99, 100, screen.bottom, 199}},
      {{screen.top + 10, 100, screen.top + 10 + tall, 199}, {screen.top + 10, 100, screen.top + 10 + tall, 199}},
      {{100, 100, 199, 199}, {100, 100, 199, 199}},
  };
  for (const auto& c : cases) {
    qrect r = c.given;
    popupProp::keeponscreen(r);
    EXPECT_EQ(r.top, c.kept.top) << c.given.top << "," << c.given.left;
    EXPECT_EQ(r.left, c.kept.left) << c.given.top << "," << c.given.left;
    EXPECT_EQ(r.bottom, c.kept.bottom) << c.given.top << "," << c.given.left;
    EXPECT_EQ(r.right, c.kept.right) << c.given.top << "," << c.given.left;
  }
  // The pattern pop-up at the screen's bottom right corner opens on it.
  auto* patterns = new popupPropPattern(417, 0, qpoint{static_cast<int16_t>(screen.bottom - 10),
                                                      static_cast<int16_t>(screen.right - 10)});
  qrect placed{};
  patterns->getwnd()->getcrect(placed);
  EXPECT_LE(placed.right, screen.right);
  EXPECT_LE(placed.bottom, screen.bottom);
  patterns->pickedvalue(nullptr);
  runstacks();
}

// The file dialog's scripted answer: the file of this name in the folder
// it shows.
std::string gBrowserPicked;
bool pickbrowser(const navshown& shown, std::vector<std::string>& chosen) {
  chosen.push_back(shown.folder + (shown.folder.empty() || shown.folder.back() == '/' ? "" : "/") + gBrowserPicked);
  return true;
}

// The web browser line opens its window below the line: the installed
// browsers listed, one picked goes into the entry, OK keeps it in the
// configuration and the line shows it; the file dialog fills the entry;
// Cancel keeps nothing.
TEST_F(Inspector, TheWebBrowserIsPickedAndKept) {
  namespace fs = std::filesystem;
  // Desktop entries of the test's own: one browser, run by a program
  // named by its path (the shell).
  const fs::path data = fs::path(::testing::TempDir()) / "inspector-browsers";
  fs::create_directories(data / "applications");
  std::ofstream(data / "applications" / "web.desktop")
      << "[Desktop Entry]\nType=Application\nExec=/bin/sh %u\nMimeType=text/html;x-scheme-handler/http;\n";
  const ownbrowsers keep(data);
  CFGsetConfigString(cfgWebBrowser, 1, str255());
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$root.$prefs.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(tqfSelectWebBrowser::kAttribute)) << "the preferences have a web browser";
  gPropInspector->editcurrent();
  auto* w = dynamic_cast<tqfSelectWebBrowser*>(tqwnd::topWindow()->wfld);
  ASSERT_NE(w, nullptr) << "the web browser window opened";
  ASSERT_NE(w->browserlist(), nullptr);
  ASSERT_EQ(w->browserlist()->lineCnt(), 1);
  EXPECT_EQ(w->browserlist()->getLine(1), "/bin/sh") << "the program the entry runs";
  EXPECT_EQ(w->pathfield()->gettext(), "") << "none chosen yet";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "web_browser_window", golden::tolerance{8, 60}));
  w->choose(1);
  const std::string picked = w->pathfield()->gettext();
  EXPECT_EQ(picked, w->browserlist()->getLine(1));
  w->save();
  runstacks();
  str255 kept;
  CFGgetConfigString(cfgWebBrowser, 1, kept, str255());
  EXPECT_EQ(std::string(kept.view()), picked);
  EXPECT_EQ(gPropInspector->anyline(tqfSelectWebBrowser::kAttribute)->value, picked);
  // The file dialog fills the entry; Cancel keeps nothing.
  gPropInspector->editcurrent();
  w = dynamic_cast<tqfSelectWebBrowser*>(tqwnd::topWindow()->wfld);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pathfield()->gettext(), picked) << "open on the chosen browser";
  gBrowserPicked = "other";
  setnavanswer(pickbrowser);
  w->browse();
  EXPECT_NE(w->pathfield()->gettext().find("other"), std::string::npos);
  w->cancel();
  runstacks();
  CFGgetConfigString(cfgWebBrowser, 1, kept, str255());
  EXPECT_EQ(std::string(kept.view()), picked);
  fs::remove_all(data);
}

// A picker button of a window opens its pop-up under itself: the release
// of the press that opened it picks nothing; a pick closes the pop-up,
// becomes the button's value and runs its click; leaving the pop-up
// changes nothing.
TEST_F(Inspector, APickerButtonPicksInTheInspectorsPopUps) {
  const int32_t cls = newclass("Pick", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Pick.$objs.$add(kPushbutton,70,20,22,80))").n, 0);
  run("set $clib.$classes.Pick.$objs.1.$buttonmode to kButtonColorPicker");
  storetext(host.get(), cls, 1, 0, "$event", "set #S1 to concat(#S1,'C')");
  run("set #S1 to ''");
  run("make r refer to $clib.$classes.Pick.$open('w1')");
  tqfWndopen* const w = tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  auto* button = dynamic_cast<tqfUpush*>(w->fldfromnum(1));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isPicker());
  run("set $root.$windows.w1.$objs.1.$pickervalue to 255");
  ASSERT_EQ(button->pickervalue(), 255);
  qpoint at{5, 5};
  qkey none;
  button->mouse(button->hwnd(), kWMlButtonDown, &none, &at, 1);
  auto* popup = dynamic_cast<popupPropColor*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the colour pop-up opened";
  EXPECT_EQ(popup->palette()->colour(), 255) << "open on the button's value";
  qrect under{};
  WNDgetWindowRect(button->hwnd(), &under);
  qrect placed{};
  popup->getwnd()->getcrect(placed);
  EXPECT_EQ(placed.top, under.bottom) << "under the button";
  // The release of the opening press, on the table holding the mouse.
  tqfColorTableExtra* table = popup->palette()->table256();
  qpoint cell{10, 10};
  table->mouse(table->hwnd(), kWMlButtonUp, &none, &cell, 1);
  EXPECT_EQ(popupProp::open(), popup) << "the opening press's release picks nothing";
  popup->palette()->picked(0x00FF00);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(button->pickervalue(), 0x00FF00);
  EXPECT_EQ(run("set s to #S1").s, "C") << "its click ran";
  // Left without a pick: nothing changes, no click.
  button->mouse(button->hwnd(), kWMlButtonDown, &none, &at, 1);
  ASSERT_NE(popupProp::open(), nullptr);
  w->getwnd()->tofront(1, 1);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(button->pickervalue(), 0x00FF00);
  EXPECT_EQ(run("set s to #S1").s, "C");
  // Pressed by its keys (the press event): the pop-up opens as well.
  tqcmd* replacement = nullptr;
  button->sendc(kEvPress, makekey(), replacement);
  EXPECT_NE(dynamic_cast<popupPropColor*>(popupProp::open()), nullptr);
  delete replacement;
  popupProp::open()->picked(nullptr);
  runstacks();
  w->closeOrDefer(1, 0, 0, 0);
}

// An object that is no component's field has no event list: its events
// line is typed in as before; a list given no component lists nothing.
TEST_F(Inspector, AnEventListListsOnlyAComponentsEvents) {
  auto* popup = new popupProperties(956, qpoint{100, 100}, 200, nullptr, nullptr, fldval{});
  ASSERT_NE(popup->list(), nullptr);
  EXPECT_FALSE(popup->isset());
  EXPECT_EQ(popup->list()->lineCnt(), 0);
  popup->pickedvalue(nullptr);
  runstacks();
}

// A tree list has more properties than the list shows: the wheel scrolls
// the lines (the sideways wheel does not), Page Down and Page Up move the
// current line by what the list shows, End and Home to the last and first.
TEST_F(Inspector, TheWheelAndThePageKeysMoveThroughTheLines) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kTreeList,80,20,100,120))").n, 0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.3.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_TRUE(list != nullptr && list->haswindow());
  const auto count = static_cast<int32_t>(list->lines().size());
  list->setcurrent(1);
  int32_t shown = 0;
  const auto inview = [&](int32_t n) { return list->linerect(n).bottom >= list->linerect(n).top; };
  for (int32_t n = 1; n <= count && inview(n); ++n) shown = n;
  ASSERT_GT(count, shown + 2 * tqfExplist::kWheelLines) << "more lines than the list shows";
  const auto wheel = [&](long turn, unsigned long vertical) {
    list->WndProc(list->hwnd(), kWMmouseWheel, static_cast<unsigned long>(turn), vertical, 0);
  };
  wheel(-1, 1);
  EXPECT_EQ(list->firstshown(), 1 + tqfExplist::kWheelLines);
  EXPECT_EQ(list->current(), 1) << "the current line stays";
  wheel(-1, 0);
  EXPECT_EQ(list->firstshown(), 1 + tqfExplist::kWheelLines) << "the sideways wheel is not the list's";
  wheel(1, 1);
  wheel(1, 1);
  EXPECT_EQ(list->firstshown(), 1) << "no further back than the first line";
  const auto press = [&](vchar vk) {
    qkey k = makekey(vk, 0, 0, 0);
    list->key(list->hwnd(), kWMkeyDown, &k, 0);
  };
  press(vkPageDown);
  EXPECT_EQ(list->current(), 1 + (shown - 1));
  press(vkPageUp);
  EXPECT_EQ(list->current(), 1);
  press(vkEnd);
  EXPECT_EQ(list->current(), count);
  EXPECT_TRUE(inview(count)) << "the last line is in view";
  press(vkHome);
  EXPECT_EQ(list->current(), 1);
  EXPECT_EQ(list->firstshown(), 1);
}

}  // namespace

// The options: read from the inspector's settings as it opens (a store of
// the test's own), changed from the options menu's commands, and written
// back by its Save settings.
TEST_F(Inspector, TheOptionsAreKeptInTheSettings) {
  const std::string folder = ::testing::TempDir() + "propinsp_settingsXXXXXX";
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back(0);
  ASSERT_NE(::mkdtemp(name.data()), nullptr);
  const char* was = std::getenv("XDG_CONFIG_HOME");
  const std::string before = was != nullptr ? was : "";
  ::setenv("XDG_CONFIG_HOME", name.data(), 1);
  ASSERT_EQ(CFGinitialise(), 0);
  constexpr CFGgroup kGroup = static_cast<CFGgroup>(2);
  using I = tqfPropertyInspector;
  const std::pair<int32_t, int32_t> stored[] = {{I::kCmdDescriptions, 0}, {I::kCmdSorted, 0},
                                                {I::kCmdRuntimeProps, 0}, {I::kCmdIdeTabs, 0},
                                                {I::kCfgSeparator, 150},  {I::kCfgWindowContext, 441},
                                                {I::kCfgReportContext, 26}};
  for (const auto& [key, value] : stored) CFGsetConfigLong(kGroup, key, value);
  if (gPropInspector != nullptr) delete gPropInspector;
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_FALSE(gPropInspector->mShowDescriptions);
  EXPECT_FALSE(gPropInspector->mSorted);
  EXPECT_FALSE(gPropInspector->mShowRuntimeProps);
  EXPECT_FALSE(gPropInspector->mIdeTabStyle);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(I::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->separator(), 150);
  EXPECT_EQ(designctx::property(kFmtWindow), 441);
  EXPECT_EQ(designctx::property(kFmtRemoteForm), 440) << "nothing stored: the default";
  EXPECT_EQ(designctx::property(kFmtReport), 26);
  // Each command turns its option over; Save settings writes them all, a
  // default editor-context property as its number.
  for (const int32_t command : {I::kCmdDescriptions, I::kCmdSorted, I::kCmdIdeTabs})
    ASSERT_TRUE(gPropInspector->WndProc(I::kMsgOptionsCommand, command, 0)) << command;
  designctx::setproperty(kFmtWindow, 0);
  list->setseparator(120);
  ASSERT_TRUE(gPropInspector->WndProc(I::kMsgOptionsCommand, I::kCmdSaveConfig, 0));
  CFGterminate();
  ASSERT_EQ(CFGinitialise(), 0);
  const std::pair<int32_t, int32_t> saved[] = {{I::kCmdDescriptions, 1}, {I::kCmdSorted, 1},
                                               {I::kCmdRuntimeProps, 0}, {I::kCmdIdeTabs, 1},
                                               {I::kCfgSeparator, 120},  {I::kCfgWindowContext, 440},
                                               {I::kCfgRemoteFormContext, 440}, {I::kCfgReportContext, 26}};
  for (const auto& [key, value] : saved) {
    int32_t got = -1;
    CFGgetConfigLong(kGroup, key, got, -1);
    EXPECT_EQ(got, value) << key;
  }
  qrect r;
  CFGgetConfigRect(kGroup, r);
  EXPECT_EQ(r.right - r.left, 250) << "the window's rectangle is saved too";
  EXPECT_FALSE(gPropInspector->WndProc(I::kMsgOptionsCommand, 1203, 0)) << "no such command";
  CFGterminate();
  for (const fmtty type : {kFmtWindow, kFmtRemoteForm, kFmtReport}) designctx::setproperty(type, 0);
  if (was != nullptr) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(name.data());
}

// The options menu's lines: ticked as the options stand, copying only for
// one object with lines, the runtime properties not in notation mode.
TEST_F(Inspector, TheOptionsMenuShowsHowThingsStand) {
  using I = tqfPropertyInspector;
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const auto menu = [](int32_t command, bool checked) {
    qmenu m;
    EXPECT_TRUE(m.open(I::kMenuOptions, I::kMenuOptions));
    gPropInspector->prepareOptions(m);
    EXPECT_GE(m.countlines(0), 8) << "the lines of the menu's strings";
    const bool on = checked ? m.ischecked(command) : m.isenabled(command);
    m.close(0, 0);
    return on;
  };
  EXPECT_FALSE(menu(I::kCmdFreeze, true));
  EXPECT_TRUE(menu(I::kCmdSorted, true));
  EXPECT_TRUE(menu(I::kCmdCopy, false)) << "one object";
  EXPECT_TRUE(menu(I::kCmdRuntimeProps, false));
  ASSERT_TRUE(gPropInspector->optionsCommand(I::kCmdFreeze));
  EXPECT_TRUE(menu(I::kCmdFreeze, true));
  ASSERT_TRUE(gPropInspector->optionsCommand(I::kCmdFreeze));
  gPropertyInspectorStartAdd(1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0)");
  gPropertyInspectorEndAdd();
  ASSERT_EQ(gPropInspector->objects().size(), 2u);
  EXPECT_FALSE(menu(I::kCmdCopy, false)) << "two objects";
  ASSERT_EQ(gPropInspector->copyProperties(), 0);
  gPropInspector->mNotationMode = true;
  EXPECT_FALSE(menu(I::kCmdRuntimeProps, false)) << "notation mode";
  gPropInspector->mNotationMode = false;
  // A right click in the window asks for the menu (no line picked here).
  FLDcontextMenuRequest request;
  request.field = gPropInspector;
  EXPECT_EQ(gPropInspector->contextMenuRequest(request), kCtxFilled);
}

// Locked, the inspector keeps what it shows: new objects and batches are
// passed over, the owner still taken and the status line still written.
TEST_F(Inspector, ALockedInspectorKeepsItsObjects) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdFreeze));
  int owner = 0;
  locptype loc;
  loc.setfref(host.get(), 0);
  const std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, win, kFmtWindow, nullptr, 0));
  ASSERT_NE(cls, nullptr);
  doPropInspector(loc, &owner, host.get(), cls.get(), 1);
  EXPECT_EQ(gPropInspector->objects().size(), 1u);
  EXPECT_EQ(line("$width")->value, "120") << "still the field";
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), &owner);
  gPropertyInspectorStartAdd(1);
  doPropInspector(loc, &owner, host.get(), cls.get(), 0);
  gPropertyInspectorEndAdd();
  EXPECT_EQ(gPropInspector->objects().size(), 1u);
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdFreeze));
  doPropInspector(loc, &owner, host.get(), cls.get(), 1);
  ASSERT_NE(line("$name"), nullptr);
  EXPECT_EQ(line("$name")->value, "Win") << "the class now";
}

// The lines are sorted by name (a "$" and the case not counting) or in the
// table's order; every rebuild starts on the first line, a value assigned
// keeps the line where it is.
TEST_F(Inspector, TheLinesAreSortedAndARebuildStartsOnTheFirst) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const auto names = [] {
    std::vector<std::string> out;
    for (const propDisplayEntry& p : gPropInspector->lines()) out.push_back(p.name);
    return out;
  };
  const auto lower = [](std::string s) {
    s = s.substr(!s.empty() && s[0] == '$' ? 1 : 0);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  std::vector<std::string> sorted = names();
  ASSERT_GT(sorted.size(), 5u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); }));
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdSorted));
  EXPECT_EQ(names().front(), "$name") << "the table's order: the name first";
  EXPECT_EQ(gPropInspector->currentline(), 1);
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdSorted));
  EXPECT_EQ(names(), sorted);
  ASSERT_TRUE(gPropInspector->selectAnum(line("$width")->anum));
  const int32_t widthline = gPropInspector->currentline();
  ASSERT_GT(widthline, 1);
  fldval v;
  v.setchar(str255("140", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(line("$width")->anum, v));
  EXPECT_EQ(gPropInspector->currentline(), widthline) << "an assigned value keeps its line";
  str255 text;
  gPropInspector->getCurrentLinePropNameText(text);
  EXPECT_EQ(std::string(text.view()), ".width");
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0,1)");
  EXPECT_EQ(gPropInspector->currentline(), 1) << "another object: the first line";
  gPropertyInspectorUpdateAnum(line("$width")->anum);
  EXPECT_EQ(gPropInspector->currentline(), 1);
}

// What the notation inspector hands over is shown in notation mode: the
// status line stays the owner's, a batch or another object ends the mode,
// and an object whose field has gone clears the inspector for its owner
// when the inspector comes forward.
TEST_F(Inspector, NotationModeEndsWithAFieldThatHasGone) {
  int owner = 0;
  locptype loc;
  loc.setfref(host.get(), 0);
  const std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, win, kFmtWindow, nullptr, 0));
  ASSERT_NE(cls, nullptr);
  FLDcreateStruct c;
  auto* field = new tqfld(&c);
  doPropInspector(loc, &owner, host.get(), cls.get(), 1, field, 0, 1);
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_TRUE(gPropertyInspectorNotationMode());
  gPropertyInspectorUpdateStatus(str255("$clib.$classes.Win", kCsetNative));
  gPropInspector->updateStatus();
  EXPECT_EQ(std::string(gPropInspector->status().view()), "$clib.$classes.Win") << "the owner's text";
  ASSERT_FALSE(gPropInspector->lines().empty());
  gPropInspector->groupFieldChanged(1);
  EXPECT_EQ(gPropInspector->objects().size(), 1u) << "the field is still there";
  delete field;
  gPropInspector->groupFieldChanged(1);
  EXPECT_TRUE(gPropInspector->objects().empty());
  EXPECT_TRUE(gPropInspector->lines().empty());
  EXPECT_FALSE(gPropertyInspectorNotationMode());
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), nullptr);
  doPropInspector(loc, &owner, host.get(), cls.get(), 1, nullptr, 0, 1);
  gPropertyInspectorStartAdd(0);
  EXPECT_FALSE(gPropertyInspectorNotationMode()) << "a batch is no notation inspector's";
  gPropertyInspectorEndAdd();
  EXPECT_EQ(std::string(gPropInspector->status().view()), "1 object");
}

// In notation mode an attribute item standing for a list shows the list's
// method property list: its properties with their values, its built-in
// methods as lines of the methods' tab that are never read or assigned;
// the list's bits decide which finds, adds and removes it has.
TEST_F(Inspector, AListsItemShowsItsMethodPropertyList) {
  using attnums::kCount;
  const std::vector<short> kept{kCount, 50, 51, 52, 54, 42, 47};
  const auto with = [&](std::initializer_list<short> more) {
    std::vector<short> out = kept;
    out.insert(out.end(), more);
    return out;
  };
  EXPECT_EQ(sBuildMethodProps(8), with({41}));
  EXPECT_EQ(sBuildMethodProps(20), with({40, 49}));
  EXPECT_EQ(sBuildMethodProps(14), with({40, 41, 44, 46, 45, 49}));
  EXPECT_EQ(sBuildMethodProps(5), with({40, 44, 49}));
  EXPECT_EQ(sBuildMethodProps(0), kept);
  int owner = 0;
  locptype loc;
  loc.setfref(host.get(), 0);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,10,20,22,120))").n, 0);
  const std::string fields = std::to_string(static_cast<long>(run("set n to $clib.$classes.Win.$objs.$count").n));
  std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, win, kFmtWindow, nullptr, 0));
  ASSERT_NE(cls, nullptr);
  // The class's objects: a window class's list (bits 14).
  std::unique_ptr<tqitemref> objs(cls->dup(nullptr)->makeattitem(loc, 151, 0));
  ASSERT_NE(objs, nullptr);
  EXPECT_EQ(methodpropsfor(objs.get()), with({40, 41, 44, 46, 45, 49}));
  EXPECT_TRUE(methodpropsfor(cls.get()).empty()) << "a class is no list";
  doPropInspector(loc, &owner, host.get(), objs.get(), 1, nullptr, 0, 1);
  ASSERT_NE(gPropInspector, nullptr);
  const propDisplayEntry* count = gPropInspector->anyline(kCount);
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->method);
  EXPECT_EQ(count->value, fields) << "read, and no method run by the reading";
  const propDisplayEntry* make = gPropInspector->anyline(50);
  ASSERT_NE(make, nullptr) << "$makelist";
  EXPECT_TRUE(make->method);
  EXPECT_EQ(make->tab, 9);
  EXPECT_TRUE(make->value.empty());
  EXPECT_FALSE(make->assignable);
  const propDisplayEntry* add = gPropInspector->anyline(44);
  ASSERT_NE(add, nullptr) << "$add";
  EXPECT_TRUE(add->method);
  // Outside notation mode the item shows no methods.
  doPropInspector(loc, &owner, host.get(), objs.get(), 1);
  EXPECT_EQ(gPropInspector->anyline(50), nullptr);
  gPropertyInspectorClearAll(&owner);
}

// The global functions over the inspector: an attribute's line made
// current, an object's properties read again, the one object replaced, a
// count of locked objects, an item's property names.
TEST_F(Inspector, TheGlobalFunctionsDriveTheInspector) {
  gPropertyInspectorSelectAnum(attnums::kName);
  EXPECT_FALSE(gPropertyInspectorRebuild(nullptr, nullptr)) << "closed: nothing";
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  const short width = line("$width")->anum;
  gPropertyInspectorSelectAnum(width);
  EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(width));
  EXPECT_EQ(tqwnd::topWindow(), gPropInspector->getwnd()) << "brought to the front";
  // Read again for the item shown, the current property kept current.
  tqitemref* shown = gPropInspector->objects()[0].item->getitemref(0, 1);
  run("set $clib.$classes.Win.$objs.1.$width to 133");
  EXPECT_FALSE(gPropertyInspectorRebuild(gPropInspector, nullptr)) << "a field no object is";
  ASSERT_TRUE(gPropertyInspectorRebuild(nullptr, shown));
  EXPECT_EQ(line("$width")->value, "133");
  EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(width));
  // The one object shown replaced by the second field: its values, the
  // lines kept.
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0,1)");
  const std::unique_ptr<tqitemref> item2(gPropInspector->objects()[0].item->getitemref(0, 1)->dup(nullptr));
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_EQ(line("$width")->value, "133");
  gPropertyInspectorReplaceObject(gPropInspector->objects()[0].loc, item2.get(), nullptr, 1);
  EXPECT_EQ(line("$width")->value, "80");
  // Not with two shown.
  gPropertyInspectorStartAdd(1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0)");
  gPropertyInspectorEndAdd();
  gPropertyInspectorReplaceObject(gPropInspector->objects()[0].loc, item2.get(), nullptr, 1);
  EXPECT_EQ(gPropInspector->objects().size(), 2u);
  // A locked field counts in the status line.
  str255 lockname;
  tqitemref::getanumtext(723, lockname);
  run("set $clib.$classes.Win.$objs.2." + std::string(lockname.view()) + " to kTrue");
  EXPECT_EQ(gPropInspector->getLockedObjectCnt(), 1);
  gPropInspector->updateStatus();
  EXPECT_EQ(std::string(gPropInspector->status().view()), "2 objects, 1 locked");
  // The property names of an item, sorted; none for no item.
  fldval names;
  gPropertyInspectorGetPropertyNameList(item2.get(), names);
  ASSERT_EQ(names.gettype(), ::kList);
  lsttype* list = names.getlist(0, 0, 0);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> got;
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    fldval cell;
    list->getcval(n, 1, kCharacter, 0, cell);
    str255 t;
    cell.getchar(t, 0);
    got.emplace_back(t.view());
  }
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  ASSERT_GT(got.size(), 5u);
  EXPECT_NE(std::find(got.begin(), got.end(), "$width"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "$name"), got.end());
  fldval empty;
  gPropertyInspectorGetPropertyNameList(nullptr, empty);
  ASSERT_NE(empty.getlist(0, 0, 0), nullptr);
  EXPECT_EQ(empty.getlist(0, 0, 0)->linecnt(), 0);
}

// A subclass's property inherited from its superclass is not assigned in
// the inspector; overriding it makes it the class's own, inheriting it
// again gives it back.
TEST_F(Inspector, AnInheritedPropertyIsOverriddenAndInheritedAgain) {
  fmtref child;
  ASSERT_EQ((win.makesubclass(str255("Child", kCsetNative), host.get(), child, 0)), 0);
  locptype loc;
  loc.setfref(host.get(), 0);
  const std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, child, kFmtWindow, nullptr, 0));
  doPropInspector(loc, nullptr, host.get(), cls.get(), 1);
  ASSERT_NE(gPropInspector, nullptr);
  constexpr short kTitle = 400;
  const auto title = [] { return gPropInspector->anyline(kTitle); };
  ASSERT_NE(title(), nullptr);
  EXPECT_TRUE(sDoInheritedProps(1, gPropInspector, kTitle)) << "a subclass's title can be inherited";
  if (!sDoInheritedProps(2, gPropInspector, kTitle)) {
    ASSERT_TRUE(sDoInheritedProps(3, gPropInspector, kTitle));
  }
  EXPECT_TRUE(sDoInheritedProps(2, gPropInspector, kTitle));
  EXPECT_TRUE(title()->inherited);
  EXPECT_FALSE(title()->assignable) << "the superclass's value";
  ASSERT_TRUE(sDoInheritedProps(4, gPropInspector, kTitle));
  EXPECT_FALSE(sDoInheritedProps(2, gPropInspector, kTitle));
  EXPECT_FALSE(title()->inherited);
  EXPECT_TRUE(title()->assignable) << "the class's own now";
  EXPECT_FALSE(sDoInheritedProps(7, gPropInspector, kTitle)) << "no such action";
  // The superclass itself inherits nothing.
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  EXPECT_FALSE(sDoInheritedProps(1, gPropInspector, kTitle));
}

// Which properties show by how the objects are shown: design objects hide
// what only runs unless asked to show it (never in notation mode), objects
// that run hide what only a design has, notation mode hides its own.
TEST_F(Inspector, TheDisplayModeDecidesWhichPropertiesShow) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_EQ(gPropInspector->mDisplayMode, 1) << "a design field";
  constexpr short kCurrentField = 505, kGrouped = 722, kName = attnums::kName;
  const struct {
    int32_t mode;
    bool runtime, notation;
    short anum;
    bool shows;
  } cases[] = {
      {1, true, false, kCurrentField, true},  {1, false, false, kCurrentField, false},
      {1, true, true, kCurrentField, false},  {2, false, false, kCurrentField, true},
      {2, true, false, kGrouped, false},      {1, false, false, kGrouped, true},
      {0, false, false, kGrouped, true},      {2, false, true, kName, true},
  };
  for (const auto& c : cases) {
    gPropInspector->mDisplayMode = c.mode;
    gPropInspector->mShowRuntimeProps = c.runtime;
    gPropInspector->mNotationMode = c.notation;
    EXPECT_EQ(gPropInspector->shows(c.anum), c.shows) << c.mode << c.runtime << c.notation << " " << c.anum;
  }
  gPropInspector->mNotationMode = false;
  gPropInspector->mShowRuntimeProps = true;
  // The option rebuilds the lines: no line of a design shows what only runs.
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdRuntimeProps));
  EXPECT_FALSE(gPropInspector->mShowRuntimeProps);
  EXPECT_EQ(gPropInspector->mDisplayMode, 1);
  for (const propDisplayEntry& p : gPropInspector->alllines())
    EXPECT_EQ(p.anum > 0 ? gGetPropsRow(p.anum).display & Properties::kHiddenMode1 : 0, 0) << p.name;
  EXPECT_FALSE(gPropInspector->alllines().empty());
}

// A line's context menu offers to override an inherited property, to
// inherit an overridden one, and neither (a greyed line) where the
// inheritance cannot change; its commands change it for the line.
TEST_F(Inspector, ALinesContextMenuOverridesAndInherits) {
  fmtref child;
  ASSERT_EQ((win.makesubclass(str255("Child", kCsetNative), host.get(), child, 0)), 0);
  locptype loc;
  loc.setfref(host.get(), 0);
  const std::unique_ptr<tqitemref> cls(tqiAppfmt::make(loc, child, kFmtWindow, nullptr, 0));
  doPropInspector(loc, nullptr, host.get(), cls.get(), 1);
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  constexpr short kTitle = 400;
  using L = tqfPropertyList;
  // The menu's lines for the current line: (id, enabled).
  const auto lines = [&] {
    qmenu m;
    EXPECT_TRUE(m.open(L::kMenuProperty, L::kMenuProperty));
    list->prepareContextMenu(m, gPropInspector->currentline());
    std::vector<std::pair<int32_t, bool>> out;
    for (int16_t n = 1; n <= m.countlines(0); ++n)
      if (const int32_t id = m.getid(n); id != 0) out.emplace_back(id, m.isenabled(id));
    m.close(0, 0);
    return out;
  };
  ASSERT_TRUE(gPropInspector->selectAnum(kTitle));
  if (!sDoInheritedProps(2, gPropInspector, kTitle)) {
    ASSERT_TRUE(sDoInheritedProps(3, gPropInspector, kTitle));
  }
  using entries = std::vector<std::pair<int32_t, bool>>;
  EXPECT_EQ(lines(), (entries{{L::kCmdOverride, true}})) << "no design's objects for a class";
  list->mContextLine = gPropInspector->currentline();
  EXPECT_EQ(list->WndProc(kMsgContextLine, 0, L::kCmdOverride), 1);
  EXPECT_FALSE(gPropInspector->anyline(kTitle)->inherited);
  EXPECT_EQ(lines(), (entries{{L::kCmdInherit, true}}));
  EXPECT_EQ(list->WndProc(kMsgContextLine, 0, L::kCmdInherit), 1);
  EXPECT_TRUE(gPropInspector->anyline(kTitle)->inherited);
  // The superclass's title has no inheritance to change.
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  ASSERT_TRUE(gPropInspector->selectAnum(kTitle));
  EXPECT_EQ(lines(), (entries{{L::kCmdNotInherited, false}}));
  // A right click off the lines leaves the menu to the window's options.
  FLDcontextMenuRequest request;
  request.field = list;
  request.point = qpoint{30000, 5};
  EXPECT_EQ(list->contextMenuRequest(request), kCtxAskParent);
}

// A property dragged out of its name carries its notation: the object's
// name and the property's for one object, the property's alone for two;
// a drag starts only left of the separator, and only once the mouse
// moves.
TEST_F(Inspector, APropertyDraggedOutCarriesItsNotation) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(line("$width")->anum));
  const auto carried = [&] {
    FLDdragDrop drag;
    if (!list->dragDrop(list->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1))
      return std::string("(none)");
    EXPECT_NE(drag.state & FLDdragDrop::kNotation, 0);
    str255 text;
    drag.getDragValue(0).getchar(text, 0);
    return std::string(text.view());
  };
  const std::string field(gPropInspector->objects()[0].name.view());
  ASSERT_FALSE(field.empty());
  EXPECT_EQ(carried(), field + ".$width");
  setkeystate(kKeyShift, true);
  const std::string shifted = carried();
  setkeystate(kKeyShift, false);
  EXPECT_EQ(shifted, ".$width") << "with Shift the property alone";
  const qrect r = list->linerect(gPropInspector->currentline());
  const auto maystart = [&](int32_t x, unsigned long code) {
    qpoint at{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(x)};
    return list->dragDrop(list->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&at), 1);
  };
  EXPECT_TRUE(maystart(r.left + 10, kDragMayStartMoved)) << "from the name";
  EXPECT_FALSE(maystart(r.left + list->separator() - 2, kDragMayStartMoved)) << "too near the separator";
  EXPECT_FALSE(maystart(r.left + list->separator() + 20, kDragMayStartMoved)) << "from the value";
  EXPECT_FALSE(maystart(r.left + 10, kDragMayStart)) << "a press alone";
  gPropertyInspectorStartAdd(1);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0)\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0)");
  gPropertyInspectorEndAdd();
  ASSERT_TRUE(gPropInspector->selectAnum(line("$width")->anum));
  EXPECT_EQ(carried(), ".$width") << "two objects: the property alone";
}

TEST_F(Inspector, ALinesNameShowsItsDollarOnlyInNotationMode) {
  constexpr uint16_t classlevel = Properties::kClassLevel;
  struct Case {
    bool notation;
    uint16_t display;
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {false, 0, "$name", "name"},          {true, 0, "$name", "$name"},         {false, 0, "$ x", "x"},
      {true, 0, "$ x", "$x"},               {false, classlevel, "$cls", "::cls"}, {true, classlevel, "$cls", "$::cls"},
      {false, 0, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sPRPadjustTextForAttnum(c.notation, c.display, c.name), c.shown) << c.name << " notation " << c.notation;
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_TRUE(gPropInspector->selectAnum(line("$width")->anum));
  str255 text;
  gPropInspector->getCurrentLinePropNameText(text);
  EXPECT_EQ(std::string(text.view()), ".width");
  gPropInspector->mNotationMode = true;
  gPropInspector->getCurrentLinePropNameText(text);
  EXPECT_EQ(std::string(text.view()), ".$width") << "notation mode names the property as the notation does";
}

// The browser hands its class over again after the class changes: the
// inspector reads it again and keeps its line; another class starts on
// the first line.
TEST_F(Inspector, TheBrowserHandingItsClassAgainKeepsTheLine) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->selectclass(classnamed("new code"));
  b->updateProperties(true);
  ASSERT_NE(gPropInspector, nullptr);
  const auto currentanum = [] {
    const int32_t line = gPropInspector->currentline();
    return line >= 1 && line <= static_cast<int32_t>(gPropInspector->lines().size())
               ? gPropInspector->lines()[static_cast<size_t>(line - 1)].anum
               : short{0};
  };
  ASSERT_TRUE(gPropInspector->selectAnum(attnums::kDesc));
  ASSERT_GT(gPropInspector->currentline(), 1);
  fldval v;
  v.setchar(str255("sums", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(attnums::kDesc, v));
  b->updateProperties();
  EXPECT_EQ(currentanum(), attnums::kDesc) << "the same class keeps its line";
  EXPECT_EQ(gPropInspector->lines()[static_cast<size_t>(gPropInspector->currentline() - 1)].value, "sums");
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  b->selectclass(classnamed("new code 1"));
  EXPECT_EQ(gPropInspector->currentline(), 1) << "another class";
  const std::string shown(gPropInspector->objects()[0].name.view());
  EXPECT_NE(shown.find("new code 1"), std::string::npos) << shown;
}

// A line's tooltip is its property's description, while descriptions are
// shown.
TEST_F(Inspector, ALineTipDescribesItsProperty) {
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  const int32_t shownline = list->firstshown() + 1;
  ASSERT_LE(shownline, static_cast<int32_t>(gPropInspector->lines().size()));
  const short anum = gPropInspector->lines()[static_cast<size_t>(shownline - 1)].anum;
  const qrect r = list->linerect(shownline);
  ASSERT_GE(r.bottom, r.top) << "the line is shown";
  const auto tip = [&](int32_t v) {
    FLDtoolTip t;
    t.h = r.left + 10;
    t.v = v;
    const unsigned long answered = WNDsendMessage(list->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<unsigned long>(&t));
    EXPECT_EQ(answered != 0, t.filled != 0);
    return t;
  };
  const FLDtoolTip shown = tip(r.top + 2);
  ASSERT_EQ(shown.filled, 1);
  fldval expected;
  ASSERT_TRUE(FLDdescription(anum, expected));
  str255 text;
  expected.getchar(text, 0);
  EXPECT_EQ(std::string(shown.text.view()), std::string(text.view()));
  EXPECT_FALSE(std::string(shown.text.view()).empty());
  EXPECT_EQ(shown.rect.top, r.top);
  EXPECT_EQ(shown.rect.bottom, r.bottom);
  gPropInspector->mShowDescriptions = false;
  EXPECT_EQ(tip(r.top + 2).filled, 0) << "descriptions not shown";
  gPropInspector->mShowDescriptions = true;
  EXPECT_EQ(tip(-50).filled, 0) << "no line under the point";
}

// A field object of a window class shows the properties of its kind: its
// design table's, which joins what a running field of the kind answers to
// what the design record keeps for it (the description, the calculation,
// the data name ...); another kind's properties are gone.
TEST_F(Inspector, AFieldObjectShowsThePropertiesOfItsKind) {
  struct kindcase {
    const char* type;
    std::vector<std::string> shown, gone;
  };
  const std::vector<std::string> everyone = {"$desc", "$disabled", "$border", "$fieldstyle", "$nocontextmenu",
                                             "$width", "$tooltip"};
  const kindcase cases[] = {
      {"kEntry",
       {"$calculation", "$fieldname", "$format", "$fontname", "$text", "$inputmask"},
       {"$tabcaptions", "$treedefaultlines", "$columncount", "$nodeselected", "$currenttab"}},
      {"kListField",
       {"$calculation", "$fieldname", "$fontname", "$text", "$listname"},
       {"$tabcaptions", "$treedefaultlines", "$format", "$inputmask", "$buttonstyle"}},
      {"kTabPane", {"$tabcaptions", "$currenttab", "$tabtooltips"}, {"$treedefaultlines", "$fieldname", "$fontname"}},
      {"kTreeList", {"$treedefaultlines", "$fieldname", "$calculation"}, {"$tabcaptions", "$inputmask", "$columncount"}},
      {"kPushButton", {"$text", "$buttonstyle", "$fontname"}, {"$fieldname", "$calculation", "$tabcaptions"}},
      {"kDataGrid", {"$columncount", "$fieldname"}, {"$tabcaptions", "$treedefaultlines", "$inputmask"}},
  };
  int field = 3;
  for (const kindcase& c : cases) {
    ASSERT_EQ(run(std::string("set n to isnull($clib.$classes.Win.$objs.$add(") + c.type + ",100,20,22,80))").n, 0)
        << c.type;
    run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs." + std::to_string(field++) +
        ".$ref,0,1)");
    ASSERT_NE(gPropInspector, nullptr);
    const auto has = [](const std::string& name) {
      for (const propDisplayEntry& p : gPropInspector->alllines())
        if (p.name == name) return true;
      return false;
    };
    for (const std::string& name : everyone) EXPECT_TRUE(has(name)) << c.type << " shows " << name;
    for (const std::string& name : c.shown) EXPECT_TRUE(has(name)) << c.type << " shows " << name;
    for (const std::string& name : c.gone) EXPECT_FALSE(has(name)) << c.type << " has no " << name;
  }
  // A background object keeps the background objects' table.
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$bobjs.$add(kBackText,100,20,22,80))").n, 0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$bobjs.1.$ref,0,1)");
  EXPECT_FALSE(gPropInspector->alllines().empty());
}
