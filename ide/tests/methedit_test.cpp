// The method editor on the offscreen window layer: opened on a class by the
// class commands, its method list with own, inherited and overriding
// methods, lines typed as command text, stored and run, refused with their
// error and position, inserted, deleted and moved; the method order,
// inheriting and overriding; and the window's panes as drawn.

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <cairo.h>

#include "core/util/config.h"
#include "core/util/resources.h"
#include "ide/methicons.h"
#include "core/util/keys.h"
#include "core/util/sets.h"
#include "core/iface/dmc.h"
#include "engine/calc/names.h"
#include "fields/editcmds.h"
#include "fields/fieldicons.h"
#include "fields/fldhelps.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "core/text/machine.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/iface/locptype.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "ide/farfound.h"
#include "ide/dbgpane.h"
#include "ide/methentry.h"
#include "ide/methexpand.h"
#include "fields/fldevent.h"
#include "fields/tqfcheck.h"
#include "fields/tqfedit.h"
#include "fields/tqfpush.h"
#include "ide/fldname.h"
#include "ide/workdialog.h"
#include "engine/stacks.h"
#include "fields/tqffontcombo.h"
#include "ide/methfontsdlg.h"
#include "ide/methpanes.h"
#include "ide/methslots.h"
#include "ide/methunused.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "ide/methstore.h"
#include "ide/tests/halvesicon.h"
#include "ide/tests/describingext.h"
#include "ide/tests/methfixture.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/tooledit.h"
#include "menus/toolgroupinst.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/wrrecords.h"
#include "plugins/compmanager.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"

namespace methtest {
namespace {

using libtest::nm;

class MethEditor : public methfx {
 protected:
  // A code class with a class variable and two methods.
  int32_t sums() {
    const int32_t cls = add("Sums", kFmtCode);
    addvar(host.get(), cls, 121, "cv_n", kInteger);
    storetext(host.get(), cls, 0, 0, "$first", "set cv_n to 1\nReturn cv_n");
    storetext(host.get(), cls, 0, 1, "$second", "return 2");
    return cls;
  }
  // The editor on sums() (its class in cls) with a line 3 that scrolls a
  // field, current.
  tqfMethodEditor* scrollline(int32_t& cls) {
    cls = sums();
    tqfMethodEditor* e = open(cls);
    if (e == nullptr) return nullptr;
    e->setcf1(3);
    EXPECT_EQ(e->storeline("Queue scroll (Down) {x}"), 0);
    e->setcf1(3);
    return e;
  }
  // The editor on cls with command picked for its line 3.
  tqfMethodEditor* pickedon(int32_t cls, uint16_t command) {
    tqfMethodEditor* e = open(cls);
    if (e == nullptr) return nullptr;
    e->setcf1(3);
    e->pickcommand(static_cast<short>(command));
    return e;
  }
  // The current method's record as stored bytes.
  static std::vector<uchar> recordbytes(tqfMethodEditor& e) {
    return std::vector<uchar>(e.methodrecord().bytes(), e.methodrecord().bytes() + e.methodrecord().getsize());
  }
};

// The editor opens on a class through the class commands, showing its own
// methods in order with the first current; the same class again brings the
// same window to the front.
TEST_F(MethEditor, OpensOnAClassWithItsMethods) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "$second"}));
  EXPECT_EQ(e->currentnode(), 1);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "return cv_n"}));
  EXPECT_EQ(e->procslist()->lineCnt(), 2);
  // The command list has a row for each line and one to type a new one in.
  EXPECT_EQ(e->commslist()->lineCnt(), 3);
  EXPECT_NE(std::string(e->gettitle().view()).find("Sums"), std::string::npos);
  EXPECT_EQ(open(cls, 1), e);
  EXPECT_EQ(e->currentnode(), 2);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"return 2"}));
  // The smallest size of the window.
  WNDminMaxInfo info{};
  e->WndProc(e->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
  EXPECT_EQ(info.mintrackh, 560);
  EXPECT_EQ(info.mintrackv, 500);
}

// The editor's panes run where the editor does: each, asked through the
// field's own look-up, gives the class's location, as the editor does.
TEST_F(MethEditor, PanesGiveTheLocationOfTheClass) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  const struct {
    const char* what;
    tqfld* pane;
  } cases[] = {{"editor", e},
               {"method list", e->procslist()},
               {"command list", e->commslist()},
               {"entry", e->entry()},
               {"variables", e->varsgrid()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.pane, nullptr);
    for (uchar levels : {uchar(0), uchar(1)}) {
      locptype loc;
      EXPECT_TRUE(c.pane->getLocp(loc, levels));
      EXPECT_EQ(loc.app, host.get());
      EXPECT_EQ(loc.cls, cls + locptype::kClassBase);
    }
  }
}

// A subclass lists its own methods, the one that overrides an inherited
// method in the overriding colour, and the inherited ones in theirs; an
// inherited method shows read-only and takes no line.
TEST_F(MethEditor, OwnInheritedAndOverridingMethods) {
  const int32_t base = sums();
  const int32_t sub = add("Sub", kFmtCode);
  setsuper(sub, "Sums");
  storetext(host.get(), sub, 0, 0, "$second", "return 20");
  storetext(host.get(), sub, 0, 1, "$own", "return 3");
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  const std::vector<std::string> shown = names(*e);
  ASSERT_EQ(shown.size(), 3u);
  // Opened on no method, it shows the first the class defines itself.
  ASSERT_GT(e->currentnode(), 0);
  EXPECT_FALSE(e->isinherited(e->currentnode()));
  for (short n = 1; n <= 3; ++n) {
    SCOPED_TRACE(e->nodename(n));
    const std::string name = e->nodename(n);
    const uint32_t colour = e->procslist()->linecolour(n);
    if (name == "$first") {
      EXPECT_TRUE(e->isinherited(n));
      EXPECT_EQ(colour, tqfProcslist::kInheritedColour);
      e->setcf0(n);
      EXPECT_TRUE(e->commslist()->readonlylist());
      EXPECT_EQ(e->storeline("return 5"), 1);
      // A double click on its line opens the defining class's editor there.
      e->paneLine(e->commslist(), 2, true);
      tqfMethodEditor* defining = tqfMethodEditor::ofwindow(tqwnd::topWindow());
      ASSERT_NE(defining, nullptr);
      EXPECT_NE(defining, e);
      EXPECT_EQ(defining->getfref().cls, base);
      EXPECT_EQ(defining->nodename(defining->currentnode()), "$first");
      EXPECT_EQ(defining->currentline(), 2);
    } else if (name == "$second") {
      EXPECT_TRUE(e->overrides(n));
      EXPECT_EQ(colour, tqfProcslist::kOverridingColour);
    } else {
      EXPECT_EQ(name, "$own");
      EXPECT_FALSE(e->overrides(n));
      EXPECT_EQ(colour, 0u);
    }
  }
}

// Lines typed as command text are built against the class, stored as the
// current line, and the method runs them once the editor has saved.
TEST_F(MethEditor, TypedLinesAreStoredAndRun) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->newmethod("$answer"), 0);
  EXPECT_EQ(e->nodename(e->currentnode()), "$answer");
  EXPECT_EQ(e->currentline(), 1);
  EXPECT_EQ(e->storeline("set cv_n to 40"), 0);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(e->storeline("set cv_n to cv_n+2"), 0);
  EXPECT_EQ(e->storeline("return cv_n"), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 40", "set cv_n to cv_n+2", "return cv_n"}));
  EXPECT_EQ(e->changecount(), 3);
  ASSERT_EQ(e->dosave(1), 0);
  short g = 0, m = -1;
  ASSERT_TRUE(e->convsfldmode(e->currentnode(), g, m));
  int32_t error = 0;
  EXPECT_EQ(runmethod(cls, m, &error), "42");
  EXPECT_EQ(error, 0);
  // Changing a line: the line made current again and typed anew.
  e->setcf1(2);
  EXPECT_EQ(e->entry()->gettext(), "set cv_n to cv_n+2");
  ASSERT_EQ(e->storeline("set cv_n to cv_n*2"), 0);
  e->dosave(1);
  EXPECT_EQ(runmethod(cls, m), "80");
}

// A line that does not build is refused with its error, the reason and
// the token at fault with its position; the method stays as it was.
TEST_F(MethEditor, ALineThatDoesNotBuildIsRefused) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(2);
  const std::vector<uchar> before(e->methodrecord().bytes(), e->methodrecord().bytes() + e->methodrecord().getsize());
  struct refused {
    const char* text;
    const char* says;
  } const cases[] = {
      {"set cv_n to nosuchvar+1", "nosuchvar"},
      {"Frobnicate the lines", "the method text does not build"},
      {"", "the method text does not build"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(e->storeline(c.text), methstore::kErrLineText);
    EXPECT_EQ(e->lasterrorcode(), methstore::kErrLineText);
    EXPECT_NE(e->lasterror().find(c.says), std::string::npos) << e->lasterror();
    EXPECT_EQ(e->statustext(), e->lasterror());
    const std::vector<uchar> after(e->methodrecord().bytes(), e->methodrecord().bytes() + e->methodrecord().getsize());
    EXPECT_EQ(after, before);
    EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "return cv_n"}));
  }
  // The class holds the method as it was.
  EXPECT_EQ(runmethod(cls, 0), "1");
  EXPECT_EQ(e->changecount(), 0);
}

// An event-test line naming an event that no event constant names (evClick
// for kEvClick) is stored, as the events of external components are
// named so, and the status line says so; one of constants and codes
// says nothing.
TEST_F(MethEditor, AnEventNamedByNoConstantIsSaid) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  struct line {
    const char* text;
    const char* named;  // empty: nothing said
  } const cases[] = {
      {"on event evClick", "evClick"},
      {"on event kEvClick,evBefore", "evBefore"},
      {"on event kEvClick,kEvBefore", ""},
      {"on event 5", ""},
  };
  for (const line& c : cases) {
    SCOPED_TRACE(c.text);
    e->setcf1(2);
    ASSERT_EQ(e->storeline(c.text), 0);
    EXPECT_EQ(e->lasterrorcode(), 0);
    if (*c.named == 0) {
      EXPECT_EQ(e->statustext(), "");
    } else {
      EXPECT_NE(e->statustext().find(std::string("no event constant is named ") + c.named), std::string::npos)
          << e->statustext();
    }
  }
}

// Lines are inserted, deleted and moved; a method of 240 lines takes no
// more.
TEST_F(MethEditor, LinesAreInsertedDeletedAndMoved) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->insertline(1), 0);
  EXPECT_EQ(e->currentline(), 1);
  ASSERT_EQ(e->storeline("set cv_n to 7"), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 7", "set cv_n to 1", "return cv_n"}));
  ASSERT_EQ(e->moveline(1, 3), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "set cv_n to 7", "return cv_n"}));
  EXPECT_EQ(runmethod(cls, 0), "7");
  ASSERT_EQ(e->moveline(3, 1), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"return cv_n", "set cv_n to 1", "set cv_n to 7"}));
  ASSERT_EQ(e->deleteline(1), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "set cv_n to 7"}));
  // Full: the last line is in use.
  e->setcf1(3);
  for (short n = 3; n <= kMaxMethodLines; ++n) ASSERT_EQ(e->storeline("set cv_n to " + std::to_string(n)), 0) << n;
  EXPECT_EQ(e->linecount(), kMaxMethodLines);
  EXPECT_EQ(e->insertline(1), kErrMethodFull);
  EXPECT_EQ(e->linecount(), kMaxMethodLines);
}

// The indentation of block lines, the cut of long lines and the string
// runs of the command list's rows.
TEST_F(MethEditor, CommandListRowsAreIndentedCutAndColoured) {
  const int32_t cls = sums();
  storetext(host.get(), cls, 0, 2, "$blocks", "If cv_n=1\nIf cv_n=2\nIf cv_n=3\nSet cv_n to 4\nEnd If\nEnd If\nEnd If");
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  const tqfCommslist::row& deep = e->commslist()->rowof(4);
  EXPECT_EQ(tqfCommslist::indentof(deep.text), 48);
  EXPECT_EQ(deep.text.size(), e->linetext(4).size() + 6);
  const tqfCommslist::row cut = tqfCommslist::makerow(std::string(250, 'x'), std::string(), 0);
  EXPECT_EQ(cut.text.size(), 240u);
  EXPECT_EQ(cut.text.substr(237), "...");
  // A 40-character string is coloured to its end, and the text after it
  // in the colour of the run around it.
  const std::string text = "Set x to \"" + std::string(38, 'a') + "\" x";
  std::string runs = {1, 3 * 8 + 1, 5, 0};  // "Set" slot 0, then slot 3 (no length)
  runs[3] = 4;
  tqfCommslist::parseLine(text, runs);
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(static_cast<uchar>(runs[2]), 5);
  EXPECT_EQ(static_cast<uchar>(runs[4]), 10);  // the string from its quote
  EXPECT_EQ(static_cast<uchar>(runs[5]), 6);
  EXPECT_EQ(static_cast<uchar>(runs[6]), 50);  // after it, the surrounding run again
  EXPECT_EQ(static_cast<uchar>(runs[7]) & 7, 4);
  // A string after the start of a comment run is not coloured.
  std::string comment = {1, 2};
  tqfCommslist::parseLine("; say 'hello'", comment);
  EXPECT_EQ(comment.size(), 2u);
}

// The method order: selected methods move as a block before a method and
// the positions are stored dense from 1; a new method comes after the
// current one.
TEST_F(MethEditor, MethodsAreReorderedAndKeepTheirOrder) {
  const int32_t cls = sums();
  storetext(host.get(), cls, 0, 2, "$third", "return 3");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "$second", "$third"}));
  e->procslist()->setAllSelected(0);
  e->procslist()->selectLine(2, 1);
  e->procslist()->selectLine(3, 1);
  e->reorderMethods(1);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$second", "$third", "$first"}));
  instfmt view(ref(cls));
  EXPECT_EQ(view.getseqnorder(0, 1), 1);
  EXPECT_EQ(view.getseqnorder(0, 2), 2);
  EXPECT_EQ(view.getseqnorder(0, 0), 3);
  // Kept when the editor opens again.
  closeLibraryEditors(nullptr);
  e = open(cls);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$second", "$third", "$first"}));
  e->setcf0(1);
  ASSERT_EQ(e->newmethod(""), 0);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$second", "new method", "$third", "$first"}));
  ASSERT_EQ(e->newmethod(""), 0);
  EXPECT_EQ(e->nodename(e->currentnode()), "new method2");
  EXPECT_EQ(e->newmethod("$third"), tqfMethodEditor::kErrMethodNameInUse);
  EXPECT_EQ(e->renamemethod(e->currentnode(), ""), tqfMethodEditor::kErrMethodNameEmpty);
  EXPECT_EQ(e->renamemethod(e->currentnode(), "$first"), tqfMethodEditor::kErrMethodNameInUse);
  ASSERT_EQ(e->renamemethod(e->currentnode(), "  $fourth "), 0);
  EXPECT_EQ(e->nodename(e->currentnode()), "$fourth");
  answers.yes = false;
  EXPECT_NE(e->deletemethod(e->currentnode(), 1), 0);
  EXPECT_EQ(e->nodecount(), 5);
  answers.yes = true;
  ASSERT_EQ(e->deletemethod(e->currentnode(), 1), 0);
  EXPECT_EQ(e->nodecount(), 4);
  EXPECT_EQ(answers.asked.back(), tqfMethodEditor::kAskDelete);
}

// Overriding gives the class its own method starting with the inherited
// one's leading comments; inheriting back asks, then empties the own one.
TEST_F(MethEditor, OverrideAndInheritBack) {
  const int32_t base = add("Base", kFmtCode);
  storetext(host.get(), base, 0, 0, "$shared", "# one\n# two\n# three\nReturn 1");
  storetext(host.get(), base, 0, 1, "plain", "return 2");
  const int32_t sub = add("Sub", kFmtCode);
  setsuper(sub, "Base");
  storetext(host.get(), sub, 0, 0, "plain", "return 22");
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  short shared = 0, plain = 0;
  for (short n = 1; n <= e->nodecount(); ++n) (e->nodename(n) == "$shared" ? shared : plain) = n;
  ASSERT_GT(shared, 0);
  ASSERT_EQ(e->doOverride(shared), 1);
  const short own = static_cast<short>(e->currentnode());
  EXPECT_EQ(e->nodename(own), "$shared");
  EXPECT_FALSE(e->isinherited(own));
  EXPECT_EQ(e->linecount(), 3);
  // A name without "$" does not go back.
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "plain") plain = n;
  EXPECT_EQ(e->doInherit(plain), 0);
  EXPECT_EQ(answers.messages.back(), tqfMethodEditor::kErrCannotInherit);
  answers.yes = false;
  EXPECT_EQ(e->doInherit(own), 0);
  EXPECT_FALSE(e->isinherited(own));
  answers.yes = true;
  ASSERT_EQ(e->doInherit(own), 1);
  EXPECT_TRUE(e->isinherited(e->currentnode()));
  EXPECT_EQ(e->nodename(e->currentnode()), "$shared");
}

// Variables of each scope are declared, renamed, typed, described, given
// initial values and deleted in the variable pane.
TEST_F(MethEditor, VariablesOfEachScope) {
  const int32_t cls = add("Vars", kFmtObject);
  addvar(host.get(), cls, 121, "cv_n", kInteger);
  storetext(host.get(), cls, 0, 0, "$uses", "set cv_n to 1");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->tabcount(), 5);
  struct tab {
    int32_t tab;
    int32_t scope;
  } const tabs[] = {{2, 121}, {3, 126}, {4, 127}, {5, 127}};
  for (const tab& t : tabs) {
    SCOPED_TRACE(t.tab);
    e->showtab(t.tab);
    EXPECT_EQ(e->currentscope(), t.scope);
    const int32_t had = e->variablecount();
    // Declared twice with the default name: the second numbered.
    ASSERT_EQ(e->addvariable(""), 0);
    ASSERT_EQ(e->addvariable(""), 0);
    ASSERT_EQ(e->variablecount(), had + 2);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColName), "new_variable");
    EXPECT_EQ(e->variablecell(had + 2, tqfVarsGrid::kColName), "new_variable1");
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColType), "Character");
    EXPECT_EQ(e->addvariable("new_variable"), tqfMethodEditor::kErrNameInUse);
    ASSERT_EQ(e->renamevariable(had + 1, "  my total "), 0);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColName), "my_total");
    EXPECT_EQ(e->renamevariable(had + 1, "new_variable1"), tqfMethodEditor::kErrNameInUse);
    ASSERT_EQ(e->renamevariable(had + 1, "MY_TOTAL"), 0);
    ASSERT_EQ(e->settype(had + 1, "Integer"), 0);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColType), "Integer");
    ASSERT_EQ(e->setdescription(had + 1, "the sum"), 0);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColDesc), "the sum");
    ASSERT_EQ(e->setinitialvalue(had + 1, "2+3"), 0);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColInit), "2+3");
    EXPECT_NE(e->setinitialvalue(had + 1, "(1+"), 0);
    EXPECT_EQ(e->variablecell(had + 1, tqfVarsGrid::kColInit), "2+3");
    ASSERT_EQ(e->deletevariable(had + 2, 0), 0);
    EXPECT_EQ(e->variablecount(), had + 1);
    // The grid: headings, the rows and the blank row.
    EXPECT_EQ(e->varsgrid()->rowcount(), e->variablecount() + 2);
    EXPECT_EQ(e->varsgrid()->cell(had + 2, tqfVarsGrid::kColName), "MY_TOTAL");
  }
  // A variable a method uses is not deleted.
  e->showtab(2);
  ASSERT_EQ(e->variablecell(1, tqfVarsGrid::kColName), "cv_n");
  EXPECT_EQ(e->deletevariable(1, 0), tqfMethodEditor::kErrVarInUse);
  EXPECT_EQ(e->variablecell(1, tqfVarsGrid::kColName), "cv_n");
  // The class keeps them: a line uses the new class variable by name.
  e->setcf1(2);
  ASSERT_EQ(e->storeline("Set MY_TOTAL to 5"), 0);
  ASSERT_EQ(e->dosave(1), 0);
  closeLibraryEditors(nullptr);
  e = open(cls);
  e->showtab(2);
  EXPECT_EQ(e->variablecell(2, tqfVarsGrid::kColName), "MY_TOTAL");
  EXPECT_EQ(e->variablecell(2, tqfVarsGrid::kColType), "Integer");
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "set MY_TOTAL to 5"}));
  // A code class has no instance tab.
  const int32_t code = sums();
  tqfMethodEditor* c = open(code);
  EXPECT_EQ(c->tabcount(), 4);
  bool params = false;
  EXPECT_EQ(c->scopeoftab(3, params), 127);
  EXPECT_FALSE(params);
  EXPECT_EQ(c->scopeoftab(4, params), 127);
  EXPECT_TRUE(params);
}

// The panes as drawn: the method list, the lines with their colours and
// indentation, the entry line, the palette, the variable pane and the
// status bar showing a refusal.
TEST_F(MethEditor, ThePanesAsDrawn) {
  const int32_t cls = sums();
  storetext(host.get(), cls, 0, 2, "$blocks",
            "# add up the numbers\nIf cv_n=1\nSet cv_n to cv_n+1 ;; one more\nElse\nset cv_n to \"one\"\nEnd If\nReturn cv_n");
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  e->setcf1(3);
  e->storeline("set cv_n to (1+");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_editor", golden::kIdeWindows));
}



// The command list's comment column: while the column display is on, a
// line's in-line comment starts at the column; with the display off, or
// the column at 20, it follows its command. The column display and the
// column are kept for the next editor.
TEST_F(MethEditor, InLineCommentsStartAtTheCommentColumn) {
  const int32_t cls = sums();
  storetext(host.get(), cls, 0, 2, "$blocks", "Set cv_n to cv_n+1 ;; one more\nReturn cv_n");
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  // The line not current, so that it shows its colours.
  e->setcf1(2);
  tqfCommslist* list = e->commslist();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery)) << "on by default";
  // The leftmost pixel of line 1 in the comment's colour, in the list's
  // own coordinates.
  const auto commentstart = [&]() -> int32_t {
    list->inval(nullptr);
    wndevents::updateWindows();
    qrect line = list->getLineRect(1);
    const int32_t left = line.left;
    WNDmapWindowRect(list->hwnd(), e->hwnd(), &line);
    cairo_surface_t* shown = e->getwnd()->window()->backbuffer();
    cairo_surface_flush(shown);
    const uchar* data = cairo_image_surface_get_data(shown);
    const int stride = cairo_image_surface_get_stride(shown);
    // The comment's colour is a pure red.
    for (int32_t x = line.left; x <= line.right; ++x)
      for (int32_t y = line.top; y <= line.bottom; ++y) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) return x - line.left + left;
      }
    return -1;
  };
  const int32_t plain = commentstart();
  ASSERT_GT(plain, 0) << "the comment is drawn in its colour";
  list->setcolumn(300);
  const int32_t atcolumn = commentstart();
  EXPECT_GE(atcolumn, 300);
  EXPECT_LE(atcolumn, 300 + 6) << "the first glyph's bearing";
  e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEhide);
  EXPECT_EQ(commentstart(), plain) << "the column display off";
  e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEtoggle);
  EXPECT_EQ(commentstart(), atcolumn);
  list->setcolumn(40);
  EXPECT_EQ(commentstart(), plain) << "a column left of the comment leaves it where it is";
  // The marker at the top drags the column: let go left of 30 there is no
  // column; elsewhere the column goes 4 pixels left of where it let go.
  const struct {
    int32_t from, to, column;
  } drags[] = {{40, 100, 96}, {96, 25, tqfCommslist::kNoColumn}, {20, 20, tqfCommslist::kNoColumn}};
  qkey none;
  for (const auto& d : drags) {
    SCOPED_TRACE(d.to);
    qpoint down{2, static_cast<int16_t>(d.from + 2)};
    ASSERT_TRUE(list->ongrab(down));
    list->mouse(list->hwnd(), kWMlButtonDown, &none, &down, 1);
    EXPECT_TRUE(list->dragging());
    qpoint to{50, static_cast<int16_t>(d.to)};
    list->mouse(list->hwnd(), kWMmouseMove, &none, &to, 1);
    list->mouse(list->hwnd(), kWMlButtonUp, &none, &to, 1);
    EXPECT_FALSE(list->dragging());
    EXPECT_EQ(list->column(), d.column);
  }
  qpoint below{30, 22};
  EXPECT_FALSE(list->ongrab(below)) << "only the top rows hold the marker";
  list->setcolumn(96);
  qpoint beside{2, 110};
  EXPECT_FALSE(list->ongrab(beside));
  // Kept: the display off and the column; a stored column of 20 or less
  // leaves the list's own.
  list->setcolumn(300);
  e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEhide);
  e->storelayout();
  closeLibraryEditors(nullptr);
  e = open(cls, 2);
  EXPECT_FALSE(e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery));
  EXPECT_EQ(e->commslist()->column(), 300);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemCommentColumn, 20);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemColumnsShown, 1);
  closeLibraryEditors(nullptr);
  e = open(cls, 2);
  EXPECT_TRUE(e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery));
  EXPECT_EQ(e->commslist()->column(), tqfCommslist::kNoColumn);
}

// The bottom strip: a button per palette mode, the current one pressed,
// a click on one switching to it, and the pin, whose click keeps the mode
// until forced.
TEST_F(MethEditor, TheBottomStripSwitchesAndPinsThePalette) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  using B = tqfPaletteButton;
  for (int32_t n : {B::kHidden, B::kEntry, B::kDebugger, B::kPin}) ASSERT_NE(e->stripbutton(n), nullptr) << n;
  const auto click = [](tqfPaletteButton* b) {
    qpoint at{5, 5};
    qkey none;
    b->mouse(b->hwnd(), kWMlButtonDown, &none, &at, 1);
    b->mouse(b->hwnd(), kWMlButtonUp, &none, &at, 1);
  };
  const auto pressed = [e] {
    std::vector<int32_t> out;
    for (int32_t n : {B::kHidden, B::kEntry, B::kDebugger, B::kPin})
      if (e->stripbutton(n)->pressed()) out.push_back(n);
    return out;
  };
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteEntry);
  EXPECT_EQ(pressed(), (std::vector<int32_t>{B::kEntry}));
  click(e->stripbutton(B::kDebugger));
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteDebugger);
  EXPECT_TRUE(e->debugshown());
  EXPECT_EQ(pressed(), (std::vector<int32_t>{B::kDebugger}));
  click(e->stripbutton(B::kHidden));
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteHidden);
  EXPECT_FALSE(e->paletteshown());
  EXPECT_EQ(pressed(), (std::vector<int32_t>{B::kHidden}));
  // Pinned: the mode stays unless forced, and the pin shows it.
  click(e->stripbutton(B::kPin));
  EXPECT_TRUE(e->palettepinned());
  EXPECT_EQ(pressed(), (std::vector<int32_t>{B::kHidden, B::kPin}));
  e->switchpalettemode(tqfMethodEditor::kPaletteEntry, false);
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteHidden);
  click(e->stripbutton(B::kEntry));
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteEntry) << "a mode's button is the user's own choice";
  e->storelayout();
  int32_t kept = 0;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, kept, 0);
  EXPECT_EQ(kept, tqfMethodEditor::kPaletteEntry);
  click(e->stripbutton(B::kPin));
  EXPECT_FALSE(e->palettepinned());
  EXPECT_EQ(pressed(), (std::vector<int32_t>{B::kEntry}));
}

// The command list's colour slots and styles through their attributes:
// read, assigned, a colour too near the window's background refused, the
// list's own colour (-1) taken; kept for the next editor.
TEST_F(MethEditor, TheLinesColoursAndStylesAreAssignedAndKept) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  tqfCommslist* list = e->commslist();
  const auto ask = [&](short attribute, short op, const fldval* given, fldval& result) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval v = given != nullptr ? *given : fldval();
    fldval* parms[1] = {&v};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), given != nullptr ? -1 : 0);
    vp.location = &loc;
    return list->udAttrib(&item, attribute, op, 0, vp, result);
  };
  const auto number = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  const auto background = static_cast<int32_t>(GDIresolveColor(0x80000005) & 0xFFFFFF);
  const struct {
    short attribute;
    int32_t given;
    bool taken;
    int32_t slot, colour;
  } colours[] = {
      {870, 0x00C000, true, 1, 0x00C000},
      {870, background, false, 1, 0x00C000},
      {870, background ^ 0x000008, false, 1, 0x00C000},  // within 15 on every channel
      {871, -1, true, 4, tqfCommslist::kListColour},
      {872, 0x123456, true, 0, 0x123456},
  };
  fldval result;
  for (const auto& c : colours) {
    SCOPED_TRACE(c.given);
    const fldval v = number(c.given);
    ASSERT_TRUE(ask(c.attribute, tqfld::kOpAssign, &v, result));
    EXPECT_EQ(result.getlong() != 0, c.taken);
    EXPECT_EQ(list->slotcolour(c.slot), c.colour);
    ASSERT_TRUE(ask(c.attribute, tqfld::kOpGet, nullptr, result));
    EXPECT_EQ(result.getlong(), c.colour);
  }
  // 879 is slot 2's style: bold at first.
  ASSERT_TRUE(ask(879, tqfld::kOpGet, nullptr, result));
  EXPECT_EQ(result.getlong(), 1);
  const fldval italic = number(2);
  ASSERT_TRUE(ask(879, tqfld::kOpAssign, &italic, result));
  EXPECT_EQ(list->slotstyle(2), 2);
  e->storelayout();
  closeLibraryEditors(nullptr);
  e = open(cls, 2);
  EXPECT_EQ(e->commslist()->slotcolour(1), 0x00C000);
  EXPECT_EQ(e->commslist()->slotcolour(4), tqfCommslist::kListColour);
  EXPECT_EQ(e->commslist()->slotstyle(2), 2);
  // The defaults again for the tests after.
  for (int32_t slot = 0; slot < tqfCommslist::kSlots; ++slot) {
    CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemSlotColours + slot,
                     static_cast<int32_t>(tqfCommslist::kSlotColours[slot]));
    CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemSlotStyles + slot, tqfCommslist::kSlotStyles[slot]);
  }
}

// While a parameter is dragged over another parameter's row that row's
// number is marked; over its own row, or once let go, none is; at the
// grid's bottom edge the rows scroll.
TEST_F(MethEditor, ADraggedParameterMarksItsPlaceAndScrollsTheRows) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  tqfVarsGrid* grid = e->varsgrid();
  // A code class: its fourth tab shows the parameters.
  e->showtab(4);
  for (int32_t i = 1; i <= 20; ++i) ASSERT_EQ(e->addvariable("p" + std::to_string(i)), 0);
  HWNDstruct* h = grid->hwnd();
  const auto send = [h](unsigned msg, const qpoint& at) { WNDsendMessage(h, msg, 0, WNDpackPoint(at.v, at.h)); };
  const qpoint from = methfx::rowpoint(grid, 2);
  send(kWMlButtonDown, from);
  send(kWMmouseMove, methfx::rowpoint(grid, 4));
  EXPECT_EQ(grid->droprow(), 4 + tqfVarsGrid::kHeadingRows);
  send(kWMmouseMove, from);
  EXPECT_EQ(grid->droprow(), 0) << "its own row";
  qrect client;
  WNDgetClientRect(h, &client);
  const long before = grid->getScrollPos(1);
  send(kWMmouseMove, qpoint{static_cast<int16_t>(client.bottom - 2), from.h});
  EXPECT_GT(grid->getScrollPos(1), before) << "the bottom edge scrolls the rows";
  send(kWMlButtonUp, qpoint{static_cast<int16_t>(client.bottom - 2), from.h});
  EXPECT_EQ(grid->droprow(), 0);
}

void returnkey() {
  qkey k = makekey(vkReturn, 0, 0, 0);
  WNDdoKeyMessage(&k, kWMkeyDown);
  WNDdoKeyMessage(&k, kWMkeyUp);
}

// The context menus of the method list and the command list run their
// commands; lines the state does not allow are passed over.
TEST_F(MethEditor, ContextMenusRunTheirCommands) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // The first line of the method list's menu: a new method.
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);
  ASSERT_TRUE(e->paneMenu(e->procslist(), qpoint{5, 5}));
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "new method", "$second"}));
  EXPECT_EQ(e->nodename(e->currentnode()), "new method");
  // The second: delete it (asked, answered yes).
  pushkey(SDLK_DOWN);
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);
  ASSERT_TRUE(e->paneMenu(e->procslist(), qpoint{5, 5}));
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "$second"}));
  // The command list's third line deletes the current line; its menu on
  // a line makes that line current first.
  e->setcf0(1);
  const qrect second = e->commslist()->getLineRect(2);
  FLDcontextMenuRequest request;
  request.point = qpoint{static_cast<int16_t>(second.top + 2), 30};
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  EXPECT_EQ(e->commslist()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1"}));
  // No key: nothing picked, nothing changed.
  ASSERT_TRUE(e->paneMenu(e->commslist(), qpoint{5, 5}));
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1"}));
}

// A method renamed in place in the method list, and a variable declared
// by typing its name into the grid's blank row.
TEST_F(MethEditor, NamesAreEditedInPlace) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->paneLine(e->procslist(), 1, true);
  ASSERT_NE(e->celledit(), nullptr);
  EXPECT_EQ(e->celledit()->gettext(), "$first");
  e->celledit()->settext("$second");
  returnkey();
  // A name in use: refused, the editor stays.
  EXPECT_EQ(e->lasterrorcode(), tqfMethodEditor::kErrMethodNameInUse);
  ASSERT_NE(e->celledit(), nullptr);
  e->celledit()->settext("$renamed");
  returnkey();
  EXPECT_EQ(e->celledit(), nullptr);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$renamed", "$second"}));
  e->showtab(2);
  const int32_t blank = e->variablecount() + 2;
  e->paneCell(e->varsgrid(), blank, tqfVarsGrid::kColType);
  EXPECT_EQ(e->celledit(), nullptr);  // a new variable is named first
  e->paneCell(e->varsgrid(), blank, tqfVarsGrid::kColName);
  ASSERT_NE(e->celledit(), nullptr);
  e->celledit()->settext("cv_typed");
  returnkey();
  EXPECT_EQ(e->celledit(), nullptr);
  EXPECT_EQ(e->variablecell(e->variablecount(), tqfVarsGrid::kColName), "cv_typed");
  e->paneCell(e->varsgrid(), blank, tqfVarsGrid::kColType);
  ASSERT_NE(e->celledit(), nullptr);
  e->celledit()->settext("Boolean");
  returnkey();
  EXPECT_EQ(e->variablecell(e->variablecount(), tqfVarsGrid::kColType), "Boolean");
  // The type chosen with the mouse: the palette offers the types.
  e->paneCell(e->varsgrid(), blank, tqfVarsGrid::kColType);
  tqfMethPalette* p = e->palette();
  ASSERT_TRUE(p->namesshown());
  int32_t number = 0;
  for (int32_t n = 2; n <= p->lineCnt(); ++n)
    if (p->getLine(n) == "Number") number = n;
  ASSERT_GT(number, 0);
  e->paneLine(p, number, false);
  EXPECT_EQ(e->variablecell(e->variablecount(), tqfVarsGrid::kColType), "Number");
  EXPECT_EQ(e->celledit(), nullptr);
  EXPECT_FALSE(p->namesshown());
}


// The font settings: the second standard font where none is stored, a
// stored one applied to its pane; the method list and the palette hidden
// and shown again, the other panes taking their room; the window's place
// kept for the next editor.
TEST_F(MethEditor, FontsLayoutAndThePlaceKept) {
  str255 name;
  short size = 0;
  tqfMethodEditor::getFont(1105, 1024, name, size, 0);
  const qfnt standard = xFONTstandardFont(1);
  EXPECT_EQ(size, standard.size);
  EXPECT_FALSE(name.empty());
  tqfMethodEditor::saveFont(1105, 1024, str255("DejaVu Sans Mono", kCsetNative), 9);
  const int32_t cls = add("Fonts", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$one", "return 1");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->procslist()->textspec().font.font, xFONTgetFontNumber("DejaVu Sans Mono"));
  EXPECT_EQ(e->procslist()->textspec().font.size, 9);
  EXPECT_EQ(e->commslist()->textspec().font, standard);
  tqfMethodEditor::saveFont(1105, 1024, str255(), 0);
  // Hidden panes give their room to the others.
  auto leftof = [e](tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r.left;
  };
  const int32_t linesleft = leftof(e->commslist());
  EXPECT_GT(linesleft, 0);
  ASSERT_TRUE(e->command(2205));
  EXPECT_FALSE(e->methodlistshown());
  EXPECT_EQ(leftof(e->commslist()), 0);
  ASSERT_TRUE(e->command(2226));
  EXPECT_EQ(leftof(e->varholder()), 0);
  e->command(2205);
  e->command(2226);
  EXPECT_EQ(leftof(e->commslist()), linesleft);
  EXPECT_GT(leftof(e->varholder()), linesleft);
  // The place: a larger window lays its panes out to its size, and the
  // next editor opens there.
  qrect place{60, 40, 60 + 700 - 1, 40 + 900 - 1};
  e->getwnd()->setcrect(place);
  e->layout();
  qrect lines;
  e->commslist()->getHwndRect(&lines);
  EXPECT_EQ(lines.right, 899);
  closeLibraryEditors(nullptr);
  e = open(cls);
  qrect now;
  e->getwnd()->getcrect(now);
  EXPECT_EQ(now.left, 40);
  EXPECT_EQ(now.right, 939);
  CFGsetConfigRect(cfgMethodEditor, qrect{0, 0, -1, -1});
}


// From a line to what it calls: the method a call names (opened in an
// editor of its class), the inherited method the line passes to, or a
// class it names; a line that calls nothing finds nothing.
TEST_F(MethEditor, ALineOpensWhatItCalls) {
  const int32_t other = add("Other", kFmtCode);
  storetext(host.get(), other, 0, 0, "$start", "return 0");
  storetext(host.get(), other, 0, 1, "$target", "return 1");
  const int32_t sub = add("Caller", kFmtCode);
  setsuper(sub, "Other");
  storetext(host.get(), sub, 0, 0, "$target", "call Other/$target\npass to superclass\nset #1 to 1\n# Other");
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  e->setcf0(e->findcf0(0, 0));
  ASSERT_EQ(lines(*e)[0], "call Other/$target");
  e->setcf1(1);
  ASSERT_TRUE(e->modifyspec());
  tqfMethodEditor* shown = tqfMethodEditor::ofwindow(tqwnd::topWindow());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getfref().cls, other);
  EXPECT_EQ(shown->nodename(shown->currentnode()), "$target");
  closeLibraryEditors(nullptr);
  e = open(sub);
  e->setcf0(e->findcf0(0, 0));
  e->setcf1(2);
  ASSERT_TRUE(e->modifyspec());
  shown = tqfMethodEditor::ofwindow(tqwnd::topWindow());
  EXPECT_EQ(shown->getfref().cls, other);
  EXPECT_EQ(shown->getmethod(), 1);
  closeLibraryEditors(nullptr);
  e = open(sub);
  e->setcf0(e->findcf0(0, 0));
  e->setcf1(3);
  EXPECT_FALSE(e->modifyspec());
  e->setcf1(4);
  ASSERT_TRUE(e->modifyspec());
  EXPECT_EQ(tqfMethodEditor::ofwindow(tqwnd::topWindow())->getfref().cls, other);
}

// Do lines: a method of the class is shown in the same window, the
// superclass's opens in an editor of its own; a field's methods named from
// the class's own methods reach nothing; a computed method call reaches
// its method as the do line does.
TEST_F(MethEditor, ADoLineOpensTheMethodItReaches) {
  const int32_t other = add("Other", kFmtCode);
  storetext(host.get(), other, 0, 0, "$start", "return 0");
  const int32_t sub = add("Caller", kFmtCode);
  setsuper(sub, "Other");
  storetext(host.get(), sub, 0, 1, "$two", "return 2");
  storetext(host.get(), sub, 0, 0, "$go",
            "do $cinst.$two\ndo $inherited.$start\ndo $methodfield.$two\ncompute $cinst.$two()");
  struct reached {
    short line;
    bool found;
    int32_t cls;
    const char* method;
  };
  for (const reached r : {reached{1, true, sub, "$two"}, reached{2, true, other, "$start"},
                          reached{3, false, 0, ""}, reached{4, true, sub, "$two"}}) {
    SCOPED_TRACE(r.line);
    closeLibraryEditors(nullptr);
    tqfMethodEditor* e = open(sub);
    ASSERT_NE(e, nullptr);
    e->setcf0(e->findcf0(0, 0));
    e->setcf1(r.line);
    EXPECT_EQ(e->modifyspec(), r.found) << lines(*e)[static_cast<size_t>(r.line - 1)];
    if (!r.found) continue;
    tqfMethodEditor* shown = tqfMethodEditor::ofwindow(tqwnd::topWindow());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getfref().cls, r.cls);
    EXPECT_EQ(shown->nodename(shown->currentnode()), r.method);
    // The class's own method is shown in the same window.
    EXPECT_EQ(shown == e, r.cls == sub);
  }
}
// A remote task's method list has a web-service line: its submenu checks
// the method's type, a set type is named on the line, and a method that
// cannot be a web-service method has the line disabled.
TEST_F(MethEditor, TheWebServiceLineShowsAndSetsTheMethodsType) {
  const int32_t rt = add("rtShop", kFmtRemoteTask);
  storetext(host.get(), rt, 0, 0, "$order", "return 1");
  storetext(host.get(), rt, 0, 1, "plain", "return 2");
  tqfMethodEditor* e = open(rt);
  ASSERT_NE(e, nullptr);
  const auto line = [&](short node, std::string& text, bool& enabled, int32_t& checked) {
    qmenu menu;
    ASSERT_TRUE(menu.open(tqfMethodEditor::kMethodsMenu, str255("", kCsetNative)));
    menu.clear();
    uchar separated = 0;
    e->addWebServiceMethodMenu(menu, node, separated);
    EXPECT_EQ(separated, 1);
    str255 t;
    menu.gettext(tqfMethodEditor::kWebServiceLine, t);
    text = std::string(t.view());
    enabled = menu.isenabled(tqfMethodEditor::kWebServiceLine);
    checked = 0;
    qmenu sub;
    if (menu.gethier(tqfMethodEditor::kWebServiceLine, sub))
      for (int32_t k = 0; k < 4; ++k)
        if (sub.ischecked(tqfMethodEditor::kWebServiceTypes + k)) checked = tqfMethodEditor::kWebServiceTypes + k;
    menu.close(0, 0);
  };
  const short order = e->findcf0(0, 0), plain = e->findcf0(0, 1);
  std::string text;
  bool enabled = false;
  int32_t checked = 0;
  line(order, text, enabled, checked);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(text, "web service method");
  EXPECT_EQ(checked, tqfMethodEditor::kWebServiceTypes);
  ASSERT_EQ(e->setwebservicetype(order, 1), 0);
  line(order, text, enabled, checked);
  EXPECT_EQ(text, "web service method (stateless)");
  EXPECT_EQ(checked, tqfMethodEditor::kWebServiceTypes + 1);
  EXPECT_EQ(instfmt(ref(rt)).getWebServiceMethodType(0, 0, false), 1);
  // A name without "$" cannot be a web-service method.
  line(plain, text, enabled, checked);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(text, "cannot be a web service method");
  EXPECT_NE(e->setwebservicetype(plain, 2), 0);
}

// Whole variables: an inherited one overridden and given back, one the
// superclass has not refused, parameters reordered, the unused removed.
TEST_F(MethEditor, VariablesOverriddenInheritedReorderedAndRemoved) {
  const int32_t base = add("Vbase", kFmtObject);
  addvar(host.get(), base, 121, "cv_shared", kInteger);
  const int32_t sub = add("Vsub", kFmtObject);
  setsuper(sub, "Vbase");
  addvar(host.get(), sub, 121, "cv_own", kNumber);
  storetext(host.get(), sub, 0, 0, "$uses", "set cv_own to 1");
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  auto indexof = [e](const std::string& name) {
    for (int32_t i = 1; i <= e->variablecount(); ++i)
      if (e->variablecell(i, tqfVarsGrid::kColName) == name) return i;
    return 0;
  };
  auto inheritedrow = [e](int32_t index) { return e->isinheritedvariable(index); };
  ASSERT_GT(indexof("cv_shared"), 0);
  EXPECT_TRUE(inheritedrow(indexof("cv_shared")));
  EXPECT_EQ(e->variablecell(indexof("cv_shared"), tqfVarsGrid::kColType), "Integer");
  EXPECT_NE(e->renamevariable(indexof("cv_shared"), "x"), 0);
  ASSERT_EQ(e->overridevariable(indexof("cv_shared")), 0);
  ASSERT_GT(indexof("cv_shared"), 0);
  EXPECT_FALSE(inheritedrow(indexof("cv_shared")));
  EXPECT_EQ(e->variablecell(indexof("cv_shared"), tqfVarsGrid::kColType), "Integer");
  answers.yes = true;
  ASSERT_EQ(e->inheritvariable(indexof("cv_shared")), 0);
  EXPECT_EQ(answers.asked.back(), tqfMethodEditor::kAskInherit);
  ASSERT_GT(indexof("cv_shared"), 0);
  EXPECT_TRUE(inheritedrow(indexof("cv_shared")));
  EXPECT_EQ(e->inheritvariable(indexof("cv_own")), tqfMethodEditor::kErrCannotInherit);
  ASSERT_EQ(e->addvariable("cv_unused"), 0);
  EXPECT_EQ(e->removeUnused(), (std::vector<std::string>{"cv_unused"}));
  EXPECT_GT(indexof("cv_own"), 0);
  // Parameters in their order, one moved to the front.
  e->showtab(5);
  for (const char* p : {"pa", "pb", "pc"}) ASSERT_EQ(e->addvariable(p), 0);
  ASSERT_EQ(e->moveParam(3, 1), 0);
  std::vector<std::string> order;
  for (int32_t i = 1; i <= e->variablecount(); ++i) order.push_back(e->variablecell(i, tqfVarsGrid::kColName));
  EXPECT_EQ(order, (std::vector<std::string>{"pc", "pa", "pb"}));
  ASSERT_EQ(e->moveParam(1, 3), 0);
  const auto shown = [&] {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= e->variablecount(); ++i) out.push_back(e->variablecell(i, tqfVarsGrid::kColName));
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"pa", "pb", "pc"}));
  // Dropped on the local variables' tab a parameter becomes a local
  // variable; back on the parameters' tab it is the last parameter.
  ASSERT_EQ(e->varScopeChange(2, 4), 0);
  EXPECT_EQ(e->currenttab(), 4);
  const std::vector<std::string> locals = shown();
  EXPECT_NE(std::find(locals.begin(), locals.end(), "pb"), locals.end());
  e->showtab(5);
  EXPECT_EQ(shown(), (std::vector<std::string>{"pa", "pc"}));
  e->showtab(4);
  ASSERT_EQ(e->varScopeChange(indexof("pb"), 5), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"pa", "pc", "pb"}));
  // Onto its own tab nothing changes; an inherited variable stays.
  EXPECT_EQ(e->varScopeChange(1, 5), 0);
  e->showtab(2);
  ASSERT_TRUE(inheritedrow(indexof("cv_shared")));
  EXPECT_EQ(e->varScopeChange(indexof("cv_shared"), 3), tqfMethodEditor::kErrInheritedScope);
  EXPECT_TRUE(inheritedrow(indexof("cv_shared")));
}


// A variable's row dragged with the mouse: onto another parameter's row
// it moves there; over a tab the strip shows that tab; onto the local
// variables' tab a parameter becomes a local variable; onto its own row,
// or a press that hardly moves, nothing; a task variable dropped on
// another tab stays.
TEST_F(MethEditor, AVariableDraggedOntoARowOrATab) {
  const int32_t cls = add("Dragged", kFmtTask);
  addvar(host.get(), cls, 125, "tv_kept", kInteger);
  storetext(host.get(), cls, 0, 0, "$m", "return 1");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  tqfVarsGrid* grid = e->varsgrid();
  ASSERT_NE(grid, nullptr);
  const auto rowpoint = [&](int32_t index) { return methfx::rowpoint(grid, index); };
  const auto tabpoint = [&](int32_t tab) {
    qrect r;
    e->tabstrip()->getTabRect(tab, &r);
    return gridpoint(grid, e->tabstrip(), qpoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2});
  };
  const auto drag = [&](qpoint from, qpoint to) { methfx::drag(grid, from, to); };
  const auto shown = [&] {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= e->variablecount(); ++i) out.push_back(e->variablecell(i, tqfVarsGrid::kColName));
    return out;
  };
  e->showtab(5);
  for (const char* p : {"pa", "pb", "pc", "pd"}) ASSERT_EQ(e->addvariable(p), 0);
  // Parameter 3 of 4 onto the first parameter's row.
  drag(rowpoint(3), rowpoint(1));
  EXPECT_EQ(shown(), (std::vector<std::string>{"pc", "pa", "pb", "pd"}));
  drag(rowpoint(2), rowpoint(2));
  const qpoint nudged{rowpoint(4).v - tqfVarsGrid::kDragDistance / 2, rowpoint(4).h};
  drag(rowpoint(4), nudged);
  EXPECT_EQ(shown(), (std::vector<std::string>{"pc", "pa", "pb", "pd"}));
  // Over a tab the strip shows it as current, the parameters still shown;
  // back over the grid the strip shows their tab again.
  {
    HWNDstruct* h = grid->hwnd();
    const qpoint from = rowpoint(2), over = tabpoint(4);
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(from.v, from.h));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(over.v, over.h));
    EXPECT_EQ(e->tabstrip()->getCurrentTab(), 4);
    EXPECT_EQ(e->currenttab(), 5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"pc", "pa", "pb", "pd"}));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(from.v, from.h));
    EXPECT_EQ(e->tabstrip()->getCurrentTab(), 5);
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(from.v, from.h));
    EXPECT_EQ(shown(), (std::vector<std::string>{"pc", "pa", "pb", "pd"}));
  }
  // Onto the local variables' tab, which then shows.
  drag(rowpoint(2), tabpoint(4));
  EXPECT_EQ(e->currenttab(), 4);
  const std::vector<std::string> locals = shown();
  EXPECT_NE(std::find(locals.begin(), locals.end(), "pa"), locals.end());
  e->showtab(5);
  EXPECT_EQ(shown(), (std::vector<std::string>{"pc", "pb", "pd"}));
  // Task variables do not change scope by a drop.
  e->showtab(1);
  ASSERT_EQ(shown(), (std::vector<std::string>{"tv_kept"}));
  WNDsendMessage(grid->hwnd(), kWMlButtonDown, 0, WNDpackPoint(rowpoint(1).v, rowpoint(1).h));
  WNDsendMessage(grid->hwnd(), kWMmouseMove, 0, WNDpackPoint(tabpoint(2).v, tabpoint(2).h));
  EXPECT_EQ(e->tabstrip()->getCurrentTab(), 1) << "no tab offers itself to a task variable";
  WNDsendMessage(grid->hwnd(), kWMlButtonUp, 0, WNDpackPoint(tabpoint(2).v, tabpoint(2).h));
  drag(rowpoint(1), tabpoint(2));
  EXPECT_EQ(e->currenttab(), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"tv_kept"}));
}

// Made active again, the editor shows its method as the class holds it
// now (changed elsewhere meanwhile) at the line it was on.
TEST_F(MethEditor, ActivatedItShowsTheMethodAsTheClassHoldsIt) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  e->setcf1(2);
  WNDsendMessage(e->hwnd(), kWMncActivate, 0, 0);
  storetext(host.get(), cls, 0, 0, "$first", "set cv_n to 5\nset cv_n to cv_n+1\nReturn cv_n");
  EXPECT_EQ(e->linecount(), 2) << "shown as it was while inactive";
  WNDsendMessage(e->hwnd(), kWMncActivate, 1, 0);
  EXPECT_EQ(e->linecount(), 3);
  EXPECT_EQ(e->linetext(1), "set cv_n to 5");
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(e->nodename(e->currentnode()), "$first");
  // The undo copy belongs to one activation: a change undone while active,
  // none kept once another window is active; made active, a change undone
  // goes back to the class as read then.
  ASSERT_EQ(e->storeline("set cv_n to 6"), 0);
  EXPECT_TRUE(e->canundo());
  WNDsendMessage(e->hwnd(), kWMncActivate, 0, 0);
  EXPECT_FALSE(e->canundo()) << "dropped with the activation";
  storetext(host.get(), cls, 0, 0, "$first", "set cv_n to 7\nReturn cv_n");
  WNDsendMessage(e->hwnd(), kWMncActivate, 1, 0);
  EXPECT_FALSE(e->canundo());
  ASSERT_EQ(e->storeline("set cv_n to 8"), 0);
  ASSERT_TRUE(e->doundo());
  EXPECT_EQ(e->linetext(1), "set cv_n to 7");
  EXPECT_EQ(e->linetext(2), "return cv_n");
}

// Told its class changed (as after a replace), the editor reads its
// current method again from the class, at the line that was current
// while the method has that many (or the empty line after its last).
TEST_F(MethEditor, ToldTheClassChangedItReadsItsCurrentMethodAgain) {
  struct shape {
    const char* text;
    short from, lines, current;
  };
  static constexpr shape kCases[] = {
      {"set cv_n to 5\nset cv_n to cv_n+1\nReturn cv_n", 2, 3, 2},
      {"Return 9", 1, 1, 1},
      {"Return 9", 3, 1, 2},
  };
  for (const shape& c : kCases) {
    const int32_t cls = sums();
    tqfMethodEditor* e = open(cls, 0);
    ASSERT_NE(e, nullptr);
    e->setcf1(c.from);
    ASSERT_EQ(e->currentline(), c.from) << c.text;
    storetext(host.get(), cls, 0, 0, "$first", c.text);
    EXPECT_EQ(e->linecount(), 2) << c.text << ": shown as read before the notice";
    e->WndProc(tqfld::kStdMessage + tqfld::kStdObjectChanged, 0, 0);
    EXPECT_EQ(e->nodename(e->currentnode()), "$first") << c.text;
    EXPECT_EQ(e->linecount(), c.lines) << c.text;
    EXPECT_EQ(e->linetext(1), c.lines == 3 ? "set cv_n to 5" : "return 9") << c.text;
    EXPECT_EQ(e->currentline(), c.current) << c.text;
    closeLibraryEditors(nullptr);
    ASSERT_EQ(classdir(host.get()).deleet(cls), 0);
  }
}

// A found item shows its place: a line of the method current with the
// focus on the lines, a method's name on the method list, a class
// variable or a local one current in its scope's tab at the cell of the
// part found; opening it for editing goes there too.
TEST_F(MethEditor, AFoundItemShowsItsPlace) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls, 1);
  ASSERT_NE(e, nullptr);
  e->showtab(3);  // local
  ASSERT_EQ(e->addvariable("lv_a"), 0);
  ASSERT_EQ(e->addvariable("lv_b"), 0);
  e->setcf1(1);
  FARfoundItem item;
  item.setSearchClass(ref(cls));
  item.inmethods = 1;
  item.done = FARfoundItem::kDoneVariables;
  item.owner = 0;
  item.method = 0;
  item.position = 2;
  e->showfound(item);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(tqfld::smCurField, e->commslist());
  item.position = -1;
  e->showfound(item);
  EXPECT_EQ(tqfld::smCurField, e->procslist());
  // A local variable of the method: its tab, its row.
  item.method = 1;
  item.position = FARfoundItem::kAtDescription + 2;
  e->setcf0(e->findcf0(0, 1));
  e->showfound(item);
  bool params = true;
  EXPECT_EQ(e->scopeoftab(e->currenttab(), params), tqfMethodEditor::kScopeLocal);
  EXPECT_FALSE(params);
  EXPECT_EQ(e->varsgrid()->currentRow, tqfVarsGrid::kHeadingRows + 2);
  EXPECT_EQ(e->varsgrid()->currentCol, tqfVarsGrid::kColName);
  // A class variable, found in the variables.
  item.done = 0;
  item.method = tqfMethodEditor::kScopeClass;
  item.element = 1;
  e->showtab(1);
  e->showfound(item);
  EXPECT_EQ(e->scopeoftab(e->currenttab(), params), tqfMethodEditor::kScopeClass);
  EXPECT_EQ(e->variablecell(1, tqfVarsGrid::kColName), "cv_n");
  EXPECT_EQ(e->varsgrid()->currentRow, tqfVarsGrid::kHeadingRows + 1);
  // Its description found: that cell.
  item.done2 = FARfoundItem::kDoneSecond;
  e->showfound(item);
  EXPECT_EQ(e->varsgrid()->currentCol, tqfVarsGrid::kColDesc);
  item.done2 = 0;
  // Opened for editing from the found item: the line again.
  item.done = FARfoundItem::kDoneVariables;
  item.method = 0;
  item.position = 1;
  item.openForEdit();
  EXPECT_EQ(e->nodename(e->currentnode()), "$first");
  EXPECT_EQ(e->currentline(), 1);
  EXPECT_EQ(tqfld::smCurField, e->commslist());
}

// The variable menu opens the method editor of the class that defines an
// inherited variable (for an own one the line is off), and of the task
// class whose variables the class uses (off for a class with none): the
// line above the last is the task class's, passed over while it is off.
TEST_F(MethEditor, TheVariableMenuOpensTheDefiningAndTheTaskClass) {
  const int32_t base = add("Vbase", kFmtObject);
  addvar(host.get(), base, 121, "cv_shared", kInteger);
  const int32_t sub = add("Vsub", kFmtObject);
  setsuper(sub, "Vbase");
  addvar(host.get(), sub, 121, "cv_own", kInteger);
  const int32_t task = add("Vtask", kFmtTask);
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  int32_t shared = 0, own = 0;
  for (int32_t i = 1; i <= e->variablecount(); ++i) {
    if (e->variablecell(i, tqfVarsGrid::kColName) == "cv_shared") shared = i;
    if (e->variablecell(i, tqfVarsGrid::kColName) == "cv_own") own = i;
  }
  ASSERT_GT(shared, 0);
  ASSERT_GT(own, 0);
  EXPECT_TRUE(sameclass(e->variableowner(shared), ref(base)));
  EXPECT_TRUE(sameclass(e->variableowner(own), ref(sub)));
  EXPECT_FALSE(fmtref::isvalid(e->taskclass()));
  // A right click on a cell of a row, the keys picking a line.
  const auto pickonrow = [&](int32_t index, short column, std::initializer_list<SDL_Keycode> keys) {
    const qrect cell = e->varsgrid()->cellRect(index + tqfVarsGrid::kHeadingRows, column);
    FLDcontextMenuRequest request;
    request.point = qpoint{static_cast<int16_t>(cell.top + 3), static_cast<int16_t>(cell.left + 3)};
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Keycode k : keys) pushkey(k);
    EXPECT_EQ(e->varsgrid()->contextMenuRequest(request), kCtxFilled);
    return tqfMethodEditor::ofwindow(tqwnd::topWindow());
  };
  // On an inherited variable's name, its field menu: the pane's lines
  // first (new, override, the defining class's methods), then the name's.
  tqfMethodEditor* opened = pickonrow(shared, tqfVarsGrid::kColName, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(sameclass(opened->getfref(), ref(base)));
  // With a task class named for its variables, on the own variable.
  fldval name;
  name.setchar(nm("Vtask"), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 13, name), 0);
  ASSERT_TRUE(sameclass(e->taskclass(), ref(task)));
  opened->getwnd()->tofront(1, 1);
  e->getwnd()->tofront(1, 1);
  // Elsewhere in the pane its own menu, for no row: the task class's
  // methods are its line above the last.
  opened = pickonrow(own, tqfVarsGrid::kColType, {SDLK_END, SDLK_UP, SDLK_RETURN});
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(sameclass(opened->getfref(), ref(task)));
  // The pane's first line on a name runs in the pane: a new variable.
  e->getwnd()->tofront(1, 1);
  const int32_t before = e->variablecount();
  EXPECT_EQ(pickonrow(own, tqfVarsGrid::kColName, {SDLK_DOWN, SDLK_RETURN}), e);
  EXPECT_EQ(e->variablecount(), before + 1);
}

// The fonts dialog (command 2262): each row shows its stored setting (the
// standard font where none is stored) and a sample in it; the default
// button shows the standard font and stores nothing; OK stores every row
// and applies them to the editor; Cancel stores nothing.
TEST_F(MethEditor, TheFontsDialogShowsStoresAndAppliesTheSettings) {
  using fonts = tqfMethodEditorFonts;
  const auto& setting = [](int row) { return tqfMethodEditor::kFonts[row]; };
  tqfMethodEditor* e = open(sums());
  ASSERT_NE(e, nullptr);
  str255 standard;
  short standardsize = 0;
  // (The standard font is a theme font: its size may be 0, the theme's.)
  tqfMethodEditor::getFont(setting(0).name, setting(0).size, standard, standardsize, 1);
  constexpr short lines = 14, palette = 12;
  tqfMethodEditor::saveFont(setting(1).name, setting(1).size, str255("DejaVu Sans Mono", kCsetNative), lines);
  ASSERT_TRUE(e->command(2262));
  fonts* d = fonts::open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->fontbox(0)->entrytext(), std::string(standard.view()));
  EXPECT_EQ(d->sizebox(0)->size(), standardsize);
  EXPECT_EQ(d->fontbox(1)->entrytext(), "DejaVu Sans Mono");
  EXPECT_EQ(d->sizebox(1)->size(), lines);
  EXPECT_EQ(d->sample(1)->textspec().font.size, lines);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(d->getwnd()->window()->backbuffer(), "method_fonts_dialog", golden::kIdeWindows));
  // The default button: every row the standard font, nothing stored.
  d->clicked(fonts::kDefault);
  EXPECT_EQ(d->fontbox(1)->entrytext(), std::string(standard.view()));
  EXPECT_EQ(d->sample(1)->textspec().font.size, standardsize);
  int32_t stored = 0;
  CFGgetConfigLong(cfgMethodEditor, setting(1).size, stored, 0);
  EXPECT_EQ(stored, lines);
  // A size chosen for the palette row shows in its sample.
  d->sizebox(tqfMethodEditor::kPaletteFont)->setSize(palette);
  qkey none{};
  tqcmd* replacement = nullptr;
  d->sendp(d->sizebox(tqfMethodEditor::kPaletteFont), kEvAfter, 0, none, replacement);
  EXPECT_EQ(d->sample(tqfMethodEditor::kPaletteFont)->textspec().font.size, palette);
  // OK: stored, applied to the editor, the dialog gone.
  d->clicked(fonts::kOK);
  EXPECT_EQ(fonts::open(), nullptr);
  CFGgetConfigLong(cfgMethodEditor, setting(tqfMethodEditor::kPaletteFont).size, stored, 0);
  EXPECT_EQ(stored, palette);
  CFGgetConfigLong(cfgMethodEditor, setting(1).size, stored, 0);
  EXPECT_EQ(stored, standardsize);
  EXPECT_EQ(e->palette()->textspec().font.size, palette);
  // Cancel: a change shown is not stored.
  ASSERT_TRUE(e->command(2262));
  d = fonts::open();
  ASSERT_NE(d, nullptr);
  d->sizebox(tqfMethodEditor::kPaletteFont)->setSize(standardsize);
  d->clicked(fonts::kCancel);
  EXPECT_EQ(fonts::open(), nullptr);
  CFGgetConfigLong(cfgMethodEditor, setting(tqfMethodEditor::kPaletteFont).size, stored, 0);
  EXPECT_EQ(stored, palette);
}

// Undo puts the class back as it was before the last change, a second
// undo is the redo; the File and Edit menus' commands reach the editor.
TEST_F(MethEditor, UndoIsOneCopyAndRedoesAsASecondUndo) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->doundo());
  e->setcf1(1);
  ASSERT_EQ(e->storeline("set cv_n to 5"), 0);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 5", "return cv_n"}));
  ASSERT_TRUE(e->canundo());
  EXPECT_EQ(e->WndProc(1039, 2, 1), 1);  // Edit menu: undo
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "return cv_n"}));
  EXPECT_EQ(runmethod(cls, 0), "1");
  ASSERT_TRUE(e->doundo());
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 5", "return cv_n"}));
  EXPECT_EQ(runmethod(cls, 0), "5");
  // A deleted method comes back.
  ASSERT_EQ(e->deletemethod(2, 0), 0);
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first"}));
  ASSERT_TRUE(e->doundo());
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "$second"}));
  // Edit menu copy and paste: the line goes in before the current one.
  e->setcf0(1);
  e->setcf1(2);
  EXPECT_EQ(e->WndProc(1039, 2, 4), 1);
  e->setcf1(1);
  EXPECT_EQ(e->WndProc(1039, 2, 3), 1);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"return cv_n", "set cv_n to 5", "return cv_n"}));
  // The menus' state: undo, copy, cut and paste of lines; save and print.
  FLDeditFlags flags;
  EXPECT_EQ(e->WndProc(1038, 2, reinterpret_cast<intptr_t>(&flags)), 1);
  EXPECT_TRUE(flags.on[FLDeditFlags::kUndo]);
  EXPECT_TRUE(flags.on[FLDeditFlags::kCopy]);
  EXPECT_TRUE(flags.on[FLDeditFlags::kPaste]);
  FLDfileState file;
  EXPECT_EQ(e->WndProc(1038, 1, reinterpret_cast<intptr_t>(&file)), 1);
  EXPECT_TRUE(file.flags & FLDfileState::kSave);
  EXPECT_TRUE(file.flags & FLDfileState::kPrint);
  // File menu save: the class goes into its file.
  EXPECT_EQ(e->WndProc(1039, 1, 1), 1);
  EXPECT_TRUE(e->lineOkForBreak(4));
  EXPECT_FALSE(e->lineOkForBreak(5));
}


// The expansion editor over the entry line: opened on a line's text,
// Return swallowed, closed by the same command with its text put back.
TEST_F(MethEditor, TheExpansionEditorEditsTheEntryText) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(1);
  ASSERT_TRUE(e->command(2224));
  tqfExpandCalc* x = tqfExpandCalc::open();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->edit()->gettext(), "set cv_n to 1");
  EXPECT_EQ(x->getwnd()->gettitle(), "set");
  x->edit()->settext("set cv_n to 77");
  returnkey();
  EXPECT_EQ(x->edit()->gettext(), "set cv_n to 77");
  ASSERT_TRUE(e->command(2224));
  EXPECT_EQ(tqfExpandCalc::open(), nullptr);
  EXPECT_EQ(e->entry()->gettext(), "set cv_n to 77");
  ASSERT_EQ(e->storeline(e->entry()->gettext()), 0);
  EXPECT_EQ(runmethod(cls, 0), "77");
  // A text that starts with no command opens nothing.
  e->entry()->settext("frobnicate");
  e->command(2224);
  EXPECT_EQ(tqfExpandCalc::open(), nullptr);
  // An editor that closes takes its expansion editor with it.
  e->paneEscaped(e->entry());
  e->setcf1(1);
  e->command(2224);
  ASSERT_NE(tqfExpandCalc::open(), nullptr);
  closeLibraryEditors(nullptr);
  EXPECT_EQ(tqfExpandCalc::open(), nullptr);
}


// A command chosen in the palette starts the entry line with its words;
// typing in the lines starts the entry with the key typed.
TEST_F(MethEditor, ThePaletteStartsTheLine) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(3);
  tqfMethPalette* p = e->palette();
  int32_t line = 0;
  for (int32_t n = 1; n <= p->lineCnt() && line == 0; ++n)
    if (p->getLine(n).rfind("set $ to", 0) == 0) line = n;
  ASSERT_GT(line, 0);
  e->paneLine(p, line, true);
  EXPECT_EQ(e->entry()->gettext(), "set ");
  EXPECT_EQ(tqfld::smCurField, e->entry());
  // The palette then offers the names the line can use: methods,
  // variables, classes; a name chosen goes in at the caret.
  ASSERT_TRUE(p->namesshown());
  auto lineof = [p](const std::string& text) {
    for (int32_t n = 1; n <= p->lineCnt(); ++n)
      if (p->getLine(n) == text) return n;
    return 0;
  };
  ASSERT_GT(lineof("cv_n"), 0);
  EXPECT_GT(lineof("$second"), 0);
  EXPECT_GT(lineof("Sums"), 0);
  e->paneLine(p, lineof("cv_n"), false);
  EXPECT_EQ(e->entry()->gettext(), "set cv_n");
  e->entry()->settext(e->entry()->gettext() + " to ");
  e->entry()->setSelection(12, 12);
  e->paneLine(p, lineof("cv_n"), false);
  EXPECT_EQ(e->entry()->gettext(), "set cv_n to cv_n");
  ASSERT_EQ(e->storeline(e->entry()->gettext()), 0);
  // Its first line goes back to the commands.
  e->paneLine(p, 1, false);
  EXPECT_FALSE(p->namesshown());
  e->paneTyped(e->commslist(), 'r');
  EXPECT_EQ(e->entry()->gettext(), "r");
}


// The variable pane's menu: a new variable declared, the one on the
// current row deleted (asked), an unused one removed.
TEST_F(MethEditor, TheVariableMenuRunsItsCommands) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  ASSERT_EQ(e->variablecount(), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);
  ASSERT_TRUE(e->paneMenu(e->varsgrid(), qpoint{5, 5}));
  ASSERT_EQ(e->variablecount(), 2);
  EXPECT_EQ(e->variablecell(2, tqfVarsGrid::kColName), "new_variable");
  // A context click on its row, then the second line: delete.
  const qrect cell = e->varsgrid()->cellRect(3, tqfVarsGrid::kColName);
  FLDcontextMenuRequest request;
  request.point = qpoint{static_cast<int16_t>(cell.top + 3), static_cast<int16_t>(cell.left + 3)};
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  EXPECT_EQ(e->varsgrid()->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(e->variablecount(), 1);
  EXPECT_EQ(answers.asked.back(), tqfMethodEditor::kAskDelete);
  // The last line: the dialog of the variables no method uses, which
  // lists the unused one only; all selected, deleted (asked).
  ASSERT_EQ(e->addvariable("cv_spare"), 0);
  ASSERT_EQ(e->addvariable("cv_other"), 0);
  for (SDL_Keycode k : {SDLK_END, SDLK_RETURN}) pushkey(k);
  ASSERT_TRUE(e->paneMenu(e->varsgrid(), qpoint{5, 5}));
  tqfDeleteSelectedVariables* d = tqfDeleteSelectedVariables::open();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->list()->lineCnt(), 2);
  const int32_t spare = d->list()->getLine(1) == "cv_spare" ? 1 : 2;
  EXPECT_EQ(d->list()->getLine(spare), "cv_spare");
  // Nothing selected: OK asks nothing and closes.
  const size_t asked = answers.asked.size();
  d->clicked(tqfDeleteSelectedVariables::kOK);
  EXPECT_EQ(tqfDeleteSelectedVariables::open(), nullptr);
  EXPECT_EQ(answers.asked.size(), asked);
  d = tqfDeleteSelectedVariables::deleteSelectedVariables(e, false);
  ASSERT_NE(d, nullptr);
  d->clicked(tqfDeleteSelectedVariables::kSelectAll);
  d->list()->selectLine(3 - spare, 0);
  answers.yes = false;
  d->clicked(tqfDeleteSelectedVariables::kOK);
  ASSERT_EQ(tqfDeleteSelectedVariables::open(), d);
  EXPECT_EQ(e->variablecount(), 3);
  answers.yes = true;
  d->clicked(tqfDeleteSelectedVariables::kOK);
  EXPECT_EQ(tqfDeleteSelectedVariables::open(), nullptr);
  ASSERT_EQ(e->variablecount(), 2);
  EXPECT_EQ(e->variablecell(2, tqfVarsGrid::kColName), "cv_other");
  EXPECT_EQ(answers.asked.back(), tqfDeleteSelectedVariables::kAskDelete);
}


// A protected class opens no editor (message 1551); without a library
// nothing opens and the bell sounds.
TEST_F(MethEditor, AProtectedClassOpensNoEditor) {
  const int32_t cls = sums();
  ASSERT_EQ((fmtref{host.get(), cls}).setprot(), 0);
  EXPECT_EQ(openMethodEditor(ref(cls), 0, -1), nullptr);
  EXPECT_EQ(answers.messages.back(), 1551);
  EXPECT_NE(classeditors().editmethod(ref(cls), 0, -1), 0);
  EXPECT_EQ(tqfMethodEditor::ofwindow(tqwnd::topWindow()), nullptr);
  EXPECT_EQ(openMethodEditor(fmtref{}, 0, -1), nullptr);
}


// A method's description, typed in place over the status bar where it
// shows; the method numbers shown after the names and taken away again.
TEST_F(MethEditor, DescriptionsAndMethodNumbers) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->statustext(), "");
  ASSERT_TRUE(e->command(8017));
  ASSERT_NE(e->celledit(), nullptr);
  e->celledit()->settext("sets the number to one");
  returnkey();
  EXPECT_EQ(e->celledit(), nullptr);
  EXPECT_EQ(e->methoddesc(1), "sets the number to one");
  EXPECT_EQ(e->statustext(), "sets the number to one");
  e->setcf0(2);
  EXPECT_EQ(e->statustext(), "");
  e->setcf0(1);
  EXPECT_EQ(e->statustext(), "sets the number to one");
  ASSERT_TRUE(e->command(2239));
  EXPECT_EQ(e->procslist()->getLine(2), "$second (1)");
  EXPECT_EQ(e->nodename(2), "$second");
  e->command(2239);
  EXPECT_EQ(e->procslist()->getLine(2), "$second");
}


// A method's description is kept at most 255 characters long, so none is
// ever too long to edit in place; an inherited method's description is
// not the editor's to edit, and nothing opens for it.
TEST_F(MethEditor, ADescriptionIsKeptShortEnoughToEditAndOnlyForOwnMethods) {
  const int32_t base = sums();
  const int32_t sub = add("Derived", kFmtCode);
  setsuper(sub, "Sums");
  tqfMethodEditor* e = open(base);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->setMethodDesc(1, std::string(300, 'd')), 0);
  EXPECT_EQ(e->methoddesc(1), std::string(255, 'd'));
  ASSERT_TRUE(e->command(8017));
  ASSERT_NE(e->celledit(), nullptr) << "the whole description is editable";
  EXPECT_EQ(e->celledit()->gettext(), std::string(255, 'd'));
  returnkey();
  EXPECT_EQ(e->methoddesc(1), std::string(255, 'd')) << "kept whole";
  e = open(sub);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isinherited(e->currentnode()));
  e->command(8017);
  EXPECT_EQ(e->celledit(), nullptr) << "an inherited method's description is not edited here";
  EXPECT_NE(e->setMethodDesc(e->currentnode(), "mine"), 0);
}

// An inherited method as drawn: its comment lines grey, no line to type
// in; the own, overriding and inherited methods in their colours; the
// class variables of both classes, the inherited one in its colour.
TEST_F(MethEditor, AnInheritedMethodAsDrawn) {
  const int32_t base = sums();
  storetext(host.get(), base, 0, 2, "$third", "# the third method\n# returns three\nreturn 3");
  const int32_t sub = add("Derived", kFmtCode);
  setsuper(sub, "Sums");
  addvar(host.get(), sub, 121, "cv_mine", kCharacter);
  storetext(host.get(), sub, 0, 0, "$second", "return 22");
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  short third = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "$third") third = n;
  ASSERT_GT(third, 0);
  e->setcf0(third);
  e->showtab(2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_editor_inherited",
                              golden::kIdeWindows));
}


// A text typed into a line is stored when another line or method becomes
// current; one that does not build keeps its line current, refused, until
// Escape gives it up.
TEST_F(MethEditor, ALineTypedIsStoredWhenLeft) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(1);
  e->entry()->settext("set cv_n to 9");
  e->setcf1(2);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 9", "return cv_n"}));
  e->entry()->settext("set cv_n to (");
  e->setcf1(1);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(e->lasterrorcode(), methstore::kErrLineText);
  EXPECT_NE(e->setcf0(2), 0);
  EXPECT_EQ(e->currentnode(), 1);
  e->paneEscaped(e->entry());
  EXPECT_EQ(e->entry()->gettext(), "return cv_n");
  ASSERT_EQ(e->setcf0(2), 0);
  EXPECT_EQ(e->currentnode(), 2);
  EXPECT_EQ(runmethod(cls, 0), "9");
}

// Revert drops the changes made since the class was saved, when the user
// agrees: the lines and the methods are read again from the library.
TEST_F(MethEditor, RevertDropsTheChangesSinceTheClassWasSaved) {
  const int32_t cls = sums();
  ASSERT_EQ(methstore::writeclass(ref(cls)), 0);
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(1);
  e->entry()->settext("set cv_n to 9");
  e->setcf1(2);
  ASSERT_EQ(e->newmethod("$third"), 0);
  ASSERT_EQ(names(*e).size(), 3u);
  answers.yes = false;
  EXPECT_FALSE(e->revert());
  EXPECT_EQ(names(*e).size(), 3u);
  answers.yes = true;
  ASSERT_TRUE(e->revert());
  EXPECT_EQ(names(*e), (std::vector<std::string>{"$first", "$second"}));
  EXPECT_EQ(e->nodename(e->currentnode()), "$first");
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set cv_n to 1", "return cv_n"}));
  EXPECT_EQ(runmethod(cls, 0), "1");
}

// The events the current line runs for: the nearest on command above it,
// the default block, none before any block; a remote form's method never
// lists events 3 and 4.
TEST_F(MethEditor, TheCurrentLinesEventsAreThoseOfItsBlock) {
  const char* text = "set #1 to 0\non event 4,5,6\nset #1 to 1\non default event\nset #1 to 2";
  const int32_t cls = add("Events", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$event", text);
  const int32_t form = add("rfEvents", kFmtRemoteForm);
  storetext(host.get(), form, 0, 0, "$event", text);
  struct context {
    int32_t cls;
    short line;
    std::vector<short> codes;
    uchar nolist, defaultblock;
  };
  const context table[] = {{cls, 1, {}, 1, 0},
                           {cls, 3, {4, 5, 6}, 0, 0},
                           {cls, 2, {4, 5, 6}, 0, 0},
                           {cls, 5, {}, 0, 1},
                           {form, 3, {5, 6}, 0, 0}};
  for (const context& c : table) {
    SCOPED_TRACE(std::to_string(c.cls) + " line " + std::to_string(c.line));
    closeLibraryEditors(nullptr);
    tqfMethodEditor* e = open(c.cls);
    ASSERT_NE(e, nullptr);
    e->setcf0(e->findcf0(0, 0));
    e->setcf1(c.line);
    set255 codes;
    uchar nolist = 9, defaultblock = 9;
    e->getfccodeset(codes, nolist, defaultblock);
    std::vector<short> found;
    for (short k = 1; k <= 105; ++k)
      if (codes & k) found.push_back(k);
    EXPECT_EQ(found, c.codes);
    EXPECT_EQ(nolist, c.nolist);
    EXPECT_EQ(defaultblock, c.defaultblock);
  }
}

// A description wider than its cell shows whole in a tooltip below the
// cell; one that fits shows none.
TEST_F(MethEditor, ALongDescriptionShowsInATooltip) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  ASSERT_EQ(e->variablecount(), 1);
  const std::string longer(200, 'w');
  for (const std::string& desc : {std::string("short"), longer}) {
    ASSERT_EQ(e->setdescription(1, desc), 0);
    tqfVarsGrid* grid = e->varsgrid();
    const int32_t row = tqfVarsGrid::kHeadingRows + 1;
    const qrect r = grid->cellRect(row, tqfVarsGrid::kColDesc);
    FLDtoolTip tip;
    tip.h = r.left + 3;
    tip.v = r.top + 3;
    grid->WndProc(grid->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
    EXPECT_EQ(tip.filled != 0, desc == longer);
    if (tip.filled) {
      EXPECT_EQ(std::string(tip.text.view()), longer);
      EXPECT_GT(tip.v, r.bottom);
    }
  }
}

// Recording keys into the entry: each key pressed is added by its name,
// after one blank when there is text; the keys do nothing else; a key
// that would not fit beeps and changes nothing; leaving the entry stops.
TEST_F(MethEditor, KeysAreRecordedIntoTheEntryByName) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(1);
  tqfMethEntry* entry = e->entry();
  entry->settext("Queue keyboard event");
  entry->setrecording(true);
  ASSERT_TRUE(entry->recording());
  const auto press = [&](qkey k) { return entry->key(entry->hwnd(), kWMkeyDown, &k, 1); };
  // A letter, then Shift and Control with F3.
  for (const qkey& key : {makekey(static_cast<uchar>('a'), 0, 0, 0), makekey(static_cast<vchar>(3), 1, 0, 1)}) {
    const std::string before = entry->gettext();
    qRecordKey k;
    str255 name;
    k.convToText(key, name);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(press(key));
    EXPECT_EQ(entry->gettext(), before + " " + std::string(name.view()));
  }
  EXPECT_EQ(entry->sellast(), static_cast<int32_t>(entry->gettext().size()));
  // Return is recorded too: the line is not entered.
  EXPECT_TRUE(press(makekey(vkReturn, 0, 0, 0)));
  EXPECT_EQ(lines(*e).front(), "set cv_n to 1");
  // Full: a beep, the text as it was.
  entry->settext(std::string(tqfMethEntry::kMostRecorded - 1, 'x'));
  EXPECT_TRUE(press(makekey(static_cast<uchar>('b'), 0, 0, 0)));
  EXPECT_EQ(entry->gettext().size(), tqfMethEntry::kMostRecorded - 1);
  entry->killFocus();
  EXPECT_FALSE(entry->recording());
}

// A command that takes keys shows the two recording buttons: Record keys
// makes the calculation field record (itself then read-only, Stop
// recording not), a key goes in by its name, and Stop recording ends it
// and gives the field its keys back; a command without them hides them.
TEST_F(MethEditor, TheRecordingButtonsRecordKeysIntoTheCalculation) {
  const int32_t cls = sums();
  tqfMethodEditor* e = pickedon(cls, kSqcQueueKeys);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  auto* record = static_cast<tqfPush*>(view.control(methslotview::kRecordSlot));
  auto* stop = static_cast<tqfPush*>(view.control(methslotview::kStopSlot));
  auto* calc = static_cast<tqfMethEntry*>(view.control(5));
  ASSERT_TRUE(record->isVisible(0));
  ASSERT_TRUE(stop->isVisible(0));
  EXPECT_EQ(record->label(), "Record keys");
  EXPECT_EQ(stop->label(), "Stop recording");
  EXPECT_FALSE(record->isReadOnly());
  EXPECT_TRUE(stop->isReadOnly()) << "nothing records yet";
  qrect r5, r27;
  calc->getHwndRect(&r5);
  record->getHwndRect(&r27);
  EXPECT_GT(r27.top, r5.bottom) << "the buttons stand under the calculation";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_entry_record", golden::kIdeWindows));

  record->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_TRUE(calc->recording());
  EXPECT_TRUE(record->isReadOnly());
  EXPECT_FALSE(stop->isReadOnly());
  qkey a = makekey(static_cast<uchar>('a'), 0, 0, 0);
  EXPECT_TRUE(calc->key(calc->hwnd(), kWMkeyDown, &a, 1));
  qRecordKey k;
  str255 name;
  k.convToText(a, name);
  EXPECT_EQ(calc->gettext(), std::string(name.view()));
  stop->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_FALSE(calc->recording());
  EXPECT_EQ(tqfld::smCurField, calc) << "the field has the keys again";
  EXPECT_FALSE(record->isReadOnly());
  EXPECT_TRUE(stop->isReadOnly());
  // Return now enters the line with the recorded key.
  qkey ret = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(calc->key(calc->hwnd(), kWMkeyDown, &ret, 1));
  EXPECT_NE(e->linetext(3).find(std::string(name.view())), std::string::npos) << e->linetext(3);

  e->setcf1(3);
  e->pickcommand(static_cast<short>(kSqcQueueScroll));
  EXPECT_FALSE(record->isVisible(0));
  EXPECT_FALSE(stop->isVisible(0));
}

// The message button opens the working message dialog on the first
// operand's text and waits for it: accepted, the operand takes the
// dialog's text; one whose square brackets, completed, do not hold a
// calculation is refused, and cancelled the operand keeps its text.
TEST_F(MethEditor, TheMessageButtonEditsTheOperandInTheWorkingMessageDialog) {
  const int32_t cls = sums();
  tqfMethodEditor* e = pickedon(cls, kSqcShowProgress);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  auto* button = static_cast<tqfPush*>(view.control(methslotview::kMessageSlot));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible(0));
  EXPECT_EQ(button->label(), "Message...");
  auto* operand = static_cast<tqfEdit*>(view.control(6));
  ASSERT_TRUE(operand->isVisible(0));
  operand->settext("Saving [cv_n]");
  static std::string given, made;
  static bool accept = true;
  const eventpumpproc before = seteventpump([] {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* d = dynamic_cast<tqfWorkDialog*>(w->wfld)) {
        given = std::string(d->message().view());
        if (accept) {
          EXPECT_TRUE(d->ok());
          made = std::string(d->parametertext().view());
        }
        d->getwnd()->wclose(1, 0);
        return true;
      }
    return false;
  });
  // The calculator the program installs checks the text.
  dmcservice* const data = setdmcservice(namesdmcservice());
  button->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_EQ(given, "Saving [cv_n]") << "the dialog opened on the operand's text";
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(operand->gettext(), made);
  // An open bracket closed at the end takes in the dialog's numbers: no
  // calculation, refused.
  operand->settext("Saving [cv_n");
  button->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_EQ(operand->gettext(), "Saving [cv_n");
  accept = false;
  operand->settext("kept");
  button->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_EQ(operand->gettext(), "kept");
  seteventpump(before);
  setdmcservice(data);
}

// An external command whose external gives it a second operand keeps
// design data: its data button, beside the options, has the external edit
// the data the calculation holds, and the calculation shows the answer.
TEST_F(MethEditor, TheDataButtonHasTheExternalEditItsCommandsData) {
  const int32_t cls = sums();
  tqfMethodEditor* e = pickedon(cls, kSqcShowProgress);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  tqfld* const button = view.databutton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible(0)) << "no data for another command";
  methtest::describingexternal external;
  DMRexternallist* const before = DMRsetExternalList(&external);
  methentrypane& pane = e->entrypane();
  pane.csqcset(sqcinfo::kExternal, methtest::describingexternal::kCommand, true, false, true, false);
  pane.at(methentrypane::kCalc).text = "\"DATA(0102)\"";
  view.refresh(pane, true);
  ASSERT_TRUE(button->isVisible(0));
  EXPECT_EQ(static_cast<tqfPush*>(button)->label(), "Data...");
  auto* calc = static_cast<tqfEdit*>(view.control(methentrypane::kCalc));
  calc->settext("go,\"DATA(0A0B)\"");
  static_cast<tqfPush*>(button)->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_EQ(external.given, (std::vector<uint8_t>{0x0A, 0x0B})) << "the data as typed";
  EXPECT_EQ(calc->gettext(), "go,\"DATA(0B0AFF)\"");
  EXPECT_EQ(pane.at(methentrypane::kCalc).text, calc->gettext());
  DMRsetExternalList(before);
}

// An operand that names a field or variable is typed into a field-name
// entry that finds names where the method runs (the numbered mode for a
// command that may take a field number too); an operand of another mode
// is a plain entry. The name typed goes into the line with Return and
// shows again with it.
TEST_F(MethEditor, AnOperandNamingAFieldIsAFieldNameEntry) {
  const int32_t cls = sums();
  const struct {
    uint16_t command;
    bool named;
    uchar option;
  } cases[] = {{kCmdCalculate, true, 0}, {kSqcMergeList, true, 1}, {kSqcUseTimerMethod, false, 0}};
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    e->setcf1(3);
    e->pickcommand(static_cast<short>(c.command));
    tqfld* op = view.control(6);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(op->isVisible(0));
    auto* name = dynamic_cast<tqfFldname*>(op);
    EXPECT_EQ(name != nullptr, c.named);
    EXPECT_EQ(view.slotof(op), 6);
    if (name == nullptr) continue;
    EXPECT_EQ(name->option(), c.option);
    name->settext("cv_n");
    fldfnxn ref;
    EXPECT_TRUE(name->getfldname(ref)) << "the class's variable is found where the method runs";
    name->settext("nosuchname");
    EXPECT_FALSE(name->getfldname(ref));
  }
  e->setcf1(3);
  e->pickcommand(static_cast<short>(kCmdCalculate));
  auto* name = dynamic_cast<tqfFldname*>(view.control(6));
  ASSERT_NE(name, nullptr);
  name->settext("cv_n");
  static_cast<tqfEdit*>(view.control(5))->settext("4");
  qkey ret = makekey(vkReturn, 0, 0, 0);
  EXPECT_TRUE(name->key(name->hwnd(), kWMkeyDown, &ret, 1));
  EXPECT_NE(e->linetext(3).find("cv_n"), std::string::npos) << e->linetext(3);
  e->setcf1(3);
  EXPECT_EQ(static_cast<tqfEdit*>(view.control(6))->gettext(), "cv_n");
}

// Whole methods copied and pasted, in the same class (the name taken gets
// the suffix, then numbers) and into another class, where their lines are
// built again; a cut method goes and comes back by paste.
TEST_F(MethEditor, MethodsAreCopiedAndPasted) {
  const int32_t cls = sums();
  storetext(host.get(), cls, 0, 2, "$local", "set lv to 3\nreturn lv*cv_n", {{"lv", kInteger}}, 0);
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  short local = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "$local") local = n;
  ASSERT_GT(local, 0);
  e->setcf0(local);
  tqfld::setCurField(e->procslist());
  EXPECT_EQ(e->WndProc(1039, 2, 4), 1);  // Edit menu: copy (methods)
  EXPECT_EQ(e->WndProc(1039, 2, 3), 1);  // paste
  EXPECT_EQ(e->nodename(e->currentnode()), "$local copy");
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set lv to 3", "return lv*cv_n"}));
  e->command(2260);
  EXPECT_EQ(e->nodename(e->currentnode()), "$local copy2");
  // Into another class with its own cv_n.
  const int32_t other = add("Elsewhere", kFmtCode);
  addvar(host.get(), other, 121, "cv_first", kCharacter);
  addvar(host.get(), other, 121, "cv_n", kInteger);
  storetext(host.get(), other, 0, 0, "$start", "set cv_n to 2\nreturn cv_n");
  tqfMethodEditor* o = open(other);
  ASSERT_NE(o, nullptr);
  ASSERT_TRUE(o->command(2260));
  EXPECT_EQ(o->nodename(o->currentnode()), "$local");
  EXPECT_EQ(lines(*o), (std::vector<std::string>{"set lv to 3", "return lv*cv_n"}));
  short g = 0, m = -1;
  ASSERT_TRUE(o->convsfldmode(o->currentnode(), g, m));
  o->dosave(1);
  // $start sets the class's cv_n to 2; the pasted method reads it.
  EXPECT_EQ(runmethod(other, 0), "2");
  EXPECT_EQ(runmethod(other, m), "6");
  // Cut: the method goes, paste brings it back.
  e = open(cls);
  e->setcf0(local);
  const int32_t count = e->nodecount();
  ASSERT_TRUE(e->command(2258));
  EXPECT_EQ(e->nodecount(), count - 1);
  ASSERT_TRUE(e->command(2260));
  EXPECT_EQ(e->nodecount(), count);
  EXPECT_EQ(e->nodename(e->currentnode()), "$local");
}


// A class with fields lists an owner line for itself and for each field,
// the methods of the group shown under its owner; clicking an owner shows
// its methods.
TEST_F(MethEditor, OwnersOfMethodsInAClassWithFields) {
  const int32_t cls = libtest::classwithfields(*host, "Form", kFmtWindow, {{1, "okbutton"}, {2, "entry"}});
  ASSERT_GT(cls, 0);
  storetext(host.get(), cls, 0, 0, "$construct", "set #1 to 1");
  storetext(host.get(), cls, 1, 0, "$event", "set #1 to 2");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  ASSERT_GE(e->owners().size(), 3u);
  EXPECT_EQ(e->owners()[0].group, 0);
  EXPECT_EQ(e->procslist()->getLine(1), e->owners()[0].name);
  EXPECT_EQ(e->nodeofline(1), 0);
  EXPECT_EQ(e->nodeofline(2), 1);
  EXPECT_EQ(e->procslist()->getLine(2), "    $construct");
  EXPECT_EQ(e->currentnode(), 1);
  // The field's owner line.
  int32_t line = 0;
  for (int32_t n = 1; n <= e->procslist()->lineCnt(); ++n)
    if (e->procslist()->getLine(n) == "okbutton") line = n;
  ASSERT_GT(line, 0);
  e->paneLine(e->procslist(), line, false);
  EXPECT_EQ(e->getgroup(), 1);
  EXPECT_EQ(e->nodename(e->currentnode()), "$event");
  EXPECT_EQ(lines(*e), (std::vector<std::string>{"set #1 to 2"}));
  EXPECT_NE(std::string(e->gettitle().view()).find("1"), std::string::npos);
  // A line typed goes into the field's method.
  e->setcf1(2);
  ASSERT_EQ(e->storeline("set #1 to 3"), 0);
  seqnrec1 rec;
  instfmt(ref(cls)).getseqnrec1(1, 0, rec);
  EXPECT_EQ(rec.getccnt(), 2);
  // Back to the class's methods.
  e->paneLine(e->procslist(), 1, false);
  EXPECT_EQ(e->getgroup(), 0);
  EXPECT_EQ(e->nodename(e->currentnode()), "$construct");
}

// Icons drawn as squares of a shade their id gives, each drawing recorded.
class iconsquares : public GDIpictureDrawer {
 public:
  struct drawing {
    int32_t id;
    qrect at;
  };
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t, int32_t, bool, bool draw, tqappfile*,
                   uchar*) override {
    if (draw) {
      drawn.push_back({id, rect});
      const uint32_t shade = (static_cast<uint32_t>(id) * 2654435761u) & 0xFFFFFF;
      GDIsetForeColor(dc, shade);
      GDIsetTextColor(dc, shade);
      GDIfillRect(dc, &rect, GDIgetStockBrush(0));  // the solid brush
    }
  }
  std::vector<drawing> drawn;
};

// Node icons (2243): the class's owner line shows its class type's icon, a
// field's its field type's (the fixture's fields are entry fields), each
// method the default method icon; off
// again, the list shows none. The window setup keeps the choice.
TEST_F(MethEditor, TheMethodListShowsNodeIconsWhenAsked) {
  const int32_t cls = libtest::classwithfields(*host, "Form", kFmtWindow, {{1, "okbutton"}, {2, "entry"}});
  ASSERT_GT(cls, 0);
  storetext(host.get(), cls, 0, 0, "$construct", "set #1 to 1");
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  tqfProcslist* list = e->procslist();
  EXPECT_FALSE(e->nodeiconsshown()) << "off by default";
  EXPECT_FALSE(list->iconsshown());
  iconsquares pictures;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&pictures);
  ASSERT_TRUE(e->command(2243));
  EXPECT_TRUE(e->nodeiconsshown());
  ASSERT_TRUE(list->iconsshown());
  wndevents::updateWindows();
  // Each line's icon at the list's left, a square of the icon's side
  // centred on the line; the text stands right of it.
  ASSERT_FALSE(pictures.drawn.empty());
  const qrect first = list->getLineRect(1);
  EXPECT_EQ(pictures.drawn[0].id, 1704);
  EXPECT_EQ(pictures.drawn[0].at.left, first.left + 1);
  EXPECT_EQ(pictures.drawn[0].at.right - pictures.drawn[0].at.left + 1, tqfProcslist::kIconSide);
  EXPECT_GE(pictures.drawn[0].at.top, first.top) << "the line holds its icon";
  EXPECT_LE(pictures.drawn[0].at.bottom, first.bottom);
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_list_node_icons", golden::kIdeWindows));
  GDIsetPictureDrawer(before);
  const auto lineof = [&](const std::string& text) {
    for (int32_t n = 1; n <= list->lineCnt(); ++n)
      if (list->getLine(n) == text) return n;
    return 0;
  };
  struct row {
    std::string line;
    int32_t icon;
  };
  for (const row& r : {row{e->owners()[0].name, 1704}, row{"    $construct", methicons::kDefaultIcon},
                       row{"okbutton", ICNfieldIconId(0)}, row{"entry", ICNfieldIconId(0)}}) {
    const int32_t n = lineof(r.line);
    ASSERT_GT(n, 0) << r.line;
    EXPECT_EQ(list->lineicon(n), r.icon) << r.line;
  }
  e->storelayout();
  int32_t kept = 0;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemNodeIcons, kept, 0);
  EXPECT_EQ(kept, 1);
  ASSERT_TRUE(e->command(2243));
  EXPECT_FALSE(list->iconsshown());
  EXPECT_EQ(list->lineicon(1), 0);
  EXPECT_LT(list->lineheight(), tqfProcslist::kIconSide + 2) << "the font's line height again";
  e->storelayout();
}

// An owner line's icon follows what the owner is: a tool by its tool
// type (a type past the table the unknown field's), a component field its
// component's own control icon, drawn from the component icon cache; an
// owner that keeps methods here but is gone shows the orphan icon, also
// while node icons are off, and then every line makes room for one.
TEST_F(MethEditor, EachOwnerShowsTheIconOfItsKind) {
  const auto lineof = [](tqfProcslist* list, const std::string& text) {
    for (int32_t n = 1; n <= list->lineCnt(); ++n)
      if (list->getLine(n) == text) return n;
    return 0;
  };
  const int32_t tools = add("Tools", kFmtToolbar);
  std::vector<std::string> names;
  {
    std::unique_ptr<tooleditor> design;
    ASSERT_EQ(tooleditor::open(fmtref{host.get(), tools}, design), 0);
    for (const int32_t type : {kToolButton, kToolList, kToolPatternPicker, kToolSeparator, kToolButton})
      ASSERT_NE(design->inserttool(999, type), 0);
    classholder c(fmtref{host.get(), tools});
    toolgroupinst::toolrow(*c.get(), 5, 1)->setlong(convrec::kToolType, kToolPatternPicker + 1);
    ASSERT_EQ(host->save(tools, nullptr), 0);
    for (const tooleditor::tool& t : design->tools()) names.push_back(t.name);
  }
  ASSERT_EQ(names.size(), 5u);
  tqfMethodEditor* e = open(tools);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->command(2243));
  const struct {
    size_t tool;
    int32_t icon;
  } kTools[] = {{0, 1825}, {1, 1828}, {2, 1843}, {3, 1831}, {4, methicons::kUnknownField}};
  for (const auto& t : kTools) {
    const int32_t n = lineof(e->procslist(), names[t.tool]);
    ASSERT_GT(n, 0) << names[t.tool];
    EXPECT_EQ(e->procslist()->lineicon(n), t.icon) << names[t.tool];
  }

  // A window with a component field and the name of a field gone from
  // its superclass.
  plugintest::componentfolder folder(std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "ridu.comp"}});
  {
    // The bundle's icon picture: red on its left half, blue on its right.
    ASSERT_TRUE(idetest::writehalvesicon(folder.prog.dir / "components" / "ridu.comp"));
  }
  const std::string ridu = "ridu";
  const int32_t form = libtest::classwithfields(*host, "Form", kFmtWindow, {{1, "ridu"}});
  ASSERT_GT(form, 0);
  {
    classholder c(fmtref{host.get(), form});
    crbtype* record = wrrec::recordof(*c.get(), 1, 1);
    ASSERT_NE(record, nullptr);
    record->setlong(convrec::kObjType, tqfBaseExtcomp::kFieldType);
    plugintest::componentrecord(record, 40, 40, "Ridu", "RIDU");
    ASSERT_NE(c->getfldcrb(kFirstSuperField + 1, 1), nullptr);
    c->setfldname(kFirstSuperField + 1, nm("gone"));
    c->setalt(kFmtColSuperFields);
    ASSERT_EQ(host->save(form, nullptr), 0);
  }
  storetext(host.get(), form, kFirstSuperField + 1, 0, "$event", "set #1 to 1");
  e = open(form);
  ASSERT_NE(e, nullptr);
  tqfProcslist* list = e->procslist();
  ASSERT_FALSE(e->nodeiconsshown());
  ASSERT_TRUE(list->iconsshown()) << "the orphan's icon shows with node icons off";
  EXPECT_EQ(list->lineicon(lineof(list, "gone")), methicons::kOrphan);
  EXPECT_EQ(list->lineicon(lineof(list, ridu)), 0) << "no other owner has one";
  EXPECT_GE(list->lineheight(), tqfProcslist::kIconSide + 2);
  ASSERT_TRUE(e->command(2243));
  EXPECT_EQ(list->lineicon(lineof(list, "gone")), methicons::kOrphan);
  const methicons::picture component = list->linepicture(lineof(list, ridu));
  ASSERT_NE(component.strip, nullptr) << "the component's own icon";
  EXPECT_EQ(component.id, 0);
  wndevents::updateWindows();
  // The line shows the component's picture at its left: red, then blue.
  qrect at = list->getLineRect(lineof(list, ridu));
  WNDmapWindowRect(list->hwnd(), e->hwnd(), &at);
  cairo_surface_t* shown = e->getwnd()->window()->backbuffer();
  cairo_surface_flush(shown);
  const int32_t top = at.top + (at.bottom - at.top + 1 - tqfProcslist::kIconSide) / 2;
  int32_t differ = 0;
  for (int32_t y = 0; y < tqfProcslist::kIconSide; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                        (top + y) * cairo_image_surface_get_stride(shown));
    for (int32_t x = 0; x < tqfProcslist::kIconSide; ++x)
      if ((row[at.left + 1 + x] & 0xFFFFFF) != (x < 8 ? 0xFF0000u : 0x0000FFu)) ++differ;
  }
  EXPECT_EQ(differ, 0) << "pixels unlike the component's picture";
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_list_owner_icons", golden::kIdeWindows));
  ASSERT_TRUE(e->command(2243));
  e->storelayout();
  // The editors go before the component icons they show.
  closeLibraryEditors(nullptr);
}

// The texts of a picker's rows.
template <class row>
std::vector<std::string> texts(const std::vector<row>& rows) {
  std::vector<std::string> out;
  for (const row& r : rows) out.push_back(r.text);
  return out;
}

// The command number the palette lists under a name.
uint16_t paletted(const std::string& name) {
  for (const auto& [n, cmd] : tqfMethPalette::commands())
    if (n == name) return cmd;
  ADD_FAILURE() << name;
  return 0;
}

// The entry's slots follow the current line: the command's controls with
// their labels and values; changed and stored with Return they make the
// line anew, which the program then runs.
TEST_F(MethEditor, TheEntrySlotsFillFromTheLineAndStoreIt) {
  int32_t cls = 0;
  tqfMethodEditor* e = scrollline(cls);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  EXPECT_EQ(pane.command(), kSqcQueueScroll);
  EXPECT_EQ(pane.usedslots(), (std::vector<short>{5, 11, 23, 24, 25, 26, 31}));
  EXPECT_EQ(pane.at(5).label, "field and amount");
  EXPECT_EQ(pane.at(5).text, "x");
  EXPECT_EQ(pane.at(11).label, "by page");
  EXPECT_FALSE(pane.at(11).checked);
  EXPECT_EQ(pane.at(23).label, "up");
  EXPECT_FALSE(pane.at(23).checked);
  EXPECT_TRUE(pane.at(24).checked);
  // Another direction, by page, another field and a comment.
  pane.at(24).checked = false;
  pane.at(25).checked = true;
  pane.at(11).checked = true;
  pane.at(5).text = "y";
  pane.at(31).text = "sideways";
  ASSERT_EQ(e->storefields(), 0);
  EXPECT_EQ(e->currentline(), 4);
  const std::string stored = e->linetext(3);
  for (const char* part : {"left", "by page", "{y}", "sideways"}) EXPECT_NE(stored.find(part), std::string::npos) << stored;
  EXPECT_EQ(stored.find("down"), std::string::npos) << stored;
  e->setcf1(3);
  EXPECT_TRUE(pane.at(25).checked);
  EXPECT_FALSE(pane.at(24).checked);
  EXPECT_TRUE(pane.at(11).checked);
  EXPECT_EQ(pane.at(31).text, "sideways");
  // Values changed in the slots are stored when another line is made
  // current; moving on without a change stores nothing.
  e->setcf1(3);
  const int32_t changes = e->changecount();
  e->setcf1(1);
  EXPECT_EQ(e->changecount(), changes);
  e->setcf1(3);
  pane.at(5).text = "z";
  e->setcf1(1);
  EXPECT_EQ(e->changecount(), changes + 1);
  EXPECT_NE(e->linetext(3).find("{z}"), std::string::npos) << e->linetext(3);
  EXPECT_EQ(e->currentline(), 1);
  // A calculation that does not tokenise keeps the line current, refused.
  e->setcf1(2);
  pane.at(5).text = "cv_n+(";
  e->setcf1(1);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(e->linetext(2), "return cv_n");
  EXPECT_FALSE(e->lasterror().empty());
  pane.at(5).text = "cv_n";
  // Return in the entry, its text as the line has it, stores the slots;
  // Escape gives their values up.
  e->setcf1(3);
  tqfld::setCurField(e->entry());
  tqfld::setFocusField(e->entry());
  pane.at(11).checked = false;
  returnkey();
  EXPECT_EQ(e->currentline(), 4);
  EXPECT_EQ(e->linetext(3).find("by page"), std::string::npos) << e->linetext(3);
  e->setcf1(3);
  pane.at(5).text = "w";
  e->paneEscaped(e->entry());
  EXPECT_EQ(pane.at(5).text, "z");
  EXPECT_FALSE(pane.changed());
  // A line made in the slots alone: picking Return in the palette on the
  // line after the last, its calculation typed.
  e->setcf1(static_cast<short>(e->linecount() + 1));
  e->pickcommand(paletted("return"));
  ASSERT_FALSE(pane.usedslots().empty());
  EXPECT_EQ(pane.usedslots().front(), 5);
  pane.at(5).text = "cv_n+41";
  ASSERT_EQ(e->storefields(), 0);
  EXPECT_EQ(e->linetext(4), "return cv_n+41");
  // Line 2's Return is now line 5's turn: the first Return is taken out.
  ASSERT_EQ(e->deleteline(2), 0);
  ASSERT_EQ(e->dosave(1), 0);
  EXPECT_EQ(runmethod(cls, 0), "42");
}

// Picking another command keeps the values when it lays out its controls
// as the one shown does, and empties them when not; moving to line 0
// leaves no slot, and an inherited method shows none and stores nothing.
TEST_F(MethEditor, TheEntrySlotsKeepOrEmptyTheirValues) {
  int32_t cls = 0;
  tqfMethodEditor* e = scrollline(cls);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  pane.at(31).text = "kept";
  // Picked in the palette, as a user clicks its line.
  tqfMethPalette* palette = e->palette();
  int32_t row = 0;
  for (int32_t n = 1; n <= palette->lineCnt(); ++n)
    if (palette->getLineValue(n) == kSqcQueuePathScroll) row = n;
  ASSERT_GT(row, 0);
  e->paneLine(palette, row, false);
  EXPECT_EQ(pane.command(), kSqcQueuePathScroll);
  EXPECT_EQ(pane.at(5).text, "x");
  EXPECT_TRUE(pane.at(24).checked);
  EXPECT_EQ(pane.at(31).text, "kept");
  e->pickcommand(paletted("return"));
  EXPECT_EQ(pane.at(5).text, "");
  EXPECT_FALSE(pane.at(24).used);
  EXPECT_EQ(pane.at(31).text, "kept");  // the comment stays when a command is picked
  // Picking the first command again starts its radio buttons at the first.
  e->pickcommand(kSqcQueueScroll);
  EXPECT_TRUE(pane.at(23).checked);
  EXPECT_FALSE(pane.at(24).checked);
  e->setcf1(0);
  EXPECT_TRUE(pane.usedslots().empty());
  EXPECT_EQ(e->storefields(), 1);
  // An inherited method: no slot at all, not even the comment.
  const int32_t sub = add("SubSums", kFmtCode);
  setsuper(sub, "Sums");
  tqfMethodEditor* s = open(sub);
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->nodecount(), 1);
  s->setcf0(1);
  ASSERT_TRUE(s->isinherited(s->currentnode()));
  s->setcf1(1);
  EXPECT_TRUE(s->entrypane().usedslots().empty());
  EXPECT_EQ(s->storefields(), 1);
}

// The slots a line's command uses are drawn under the entry line, each
// showing its value, side by side in the strip; keys typed into them and
// Return store the line, Escape gives the typing up, and moving to another
// line stores what was changed. A line that cannot change shows none.
TEST_F(MethEditor, TheEntrySlotsAreDrawnAndTakeWhatIsTyped) {
  int32_t cls = 0;
  tqfMethodEditor* e = scrollline(cls);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  const std::vector<short> used = e->entrypane().usedslots();
  ASSERT_EQ(used, (std::vector<short>{5, 11, 23, 24, 25, 26, 31}));
  qrect entry;
  e->entry()->getHwndRect(&entry);
  std::vector<qrect> places;
  for (short s = methentrypane::kFirstSlot; s <= methentrypane::kLastSlot; ++s) {
    tqfld* f = view.control(s);
    const bool uses = std::find(used.begin(), used.end(), s) != used.end();
    if (f == nullptr) {
      EXPECT_FALSE(uses) << s;
      continue;
    }
    EXPECT_EQ(f->isVisible(0), uses) << s;
    if (!uses) continue;
    qrect r;
    f->getHwndRect(&r);
    EXPECT_GT(r.top, entry.bottom) << "under the entry line: slot " << s;
    EXPECT_LE(r.bottom, entry.bottom + methslotview::kHeight + 2) << s;
    for (const qrect& other : places)
      EXPECT_TRUE(r.left > other.right || r.right < other.left || r.top > other.bottom || r.bottom < other.top)
          << "slot " << s << " overlaps another";
    places.push_back(r);
  }
  auto* calc = static_cast<tqfEdit*>(view.control(5));
  EXPECT_EQ(calc->gettext(), "x");
  EXPECT_EQ(static_cast<tqfEdit*>(view.label(5))->gettext(), "field and amount");
  EXPECT_TRUE(static_cast<tqfCheck*>(view.control(24))->isChecked());
  EXPECT_FALSE(static_cast<tqfCheck*>(view.control(11))->isChecked());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(e->getwnd()->window()->backbuffer(), "method_entry_slots", golden::kIdeWindows));
  // A box's tooltip is its label's description, a calculation tokenised
  // when the slots are shown (a text in quotes; the test's calculator
  // keeps a calculation's text as it is written); a field (the comment's)
  // has none.
  dmcservice* const data = setdmcservice(namesdmcservice());
  view.refresh(e->entrypane(), true);
  setdmcservice(data);
  const auto tipof = [](tqfld* f) {
    FLDtoolTip tip;
    tip.h = 3, tip.v = 3;
    WNDsendMessage(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip));
    return tip.filled != 0 ? std::string(tip.text.view()) : std::string("(none)");
  };
  EXPECT_EQ(tipof(view.control(11)), "\"Scroll a page at a time, not a line\"");
  EXPECT_EQ(tipof(view.control(24)), "\"Scroll the field down\"");
  EXPECT_EQ(tipof(view.control(31)), "(none)");

  // Typed: another field, by page, left.
  const auto press = [](tqfld* f, qkey k) { return f->key(f->hwnd(), kWMkeyDown, &k, 1); };
  calc->setSelection(0, 1);
  press(calc, makekey(static_cast<uchar>('y'), 0, 0, 0));
  // Clicked, as the mouse clicks a box: each click commits the line, which
  // stays current.
  for (short s : {11, 25}) static_cast<tqfCheck*>(view.control(s))->buttNotify(makekey(0, 0, 0, 0), 0);
  EXPECT_EQ(e->currentline(), 3);
  EXPECT_NE(e->linetext(3).find("by page"), std::string::npos) << e->linetext(3);
  EXPECT_FALSE(static_cast<tqfCheck*>(view.control(24))->isChecked()) << "one choice of the group";
  EXPECT_TRUE(press(calc, makekey(vkReturn, 0, 0, 0)));
  EXPECT_EQ(e->currentline(), 4);
  std::string stored = e->linetext(3);
  for (const char* part : {"left", "by page", "{y}"}) EXPECT_NE(stored.find(part), std::string::npos) << stored;

  // Escape gives the typing up; moving on stores a change.
  e->setcf1(3);
  EXPECT_EQ(calc->gettext(), "y");
  calc->setSelection(0, 1);
  press(calc, makekey(static_cast<uchar>('w'), 0, 0, 0));
  EXPECT_TRUE(press(calc, makekey(vkEscape, 0, 0, 0)));
  EXPECT_EQ(calc->gettext(), "y");
  EXPECT_EQ(e->linetext(3), stored);
  auto* comment = static_cast<tqfEdit*>(view.control(31));
  for (char c : std::string("aside")) press(comment, makekey(static_cast<uchar>(c), 0, 0, 0));
  e->setcf1(1);
  stored = e->linetext(3);
  EXPECT_NE(stored.find("aside"), std::string::npos) << stored;

  // No line, or an inherited method's: nothing drawn.
  e->setcf1(0);
  for (short s : used) EXPECT_FALSE(view.control(s)->isVisible(0)) << s;
}

// A variable dragged from the grid onto a slot's field goes in as its
// name where the caret is; the line takes it with Return.
TEST_F(MethEditor, AVariableDroppedOnASlotsFieldGoesInByName) {
  int32_t cls = 0;
  tqfMethodEditor* e = scrollline(cls);
  ASSERT_NE(e, nullptr);
  e->showtab(2);
  ASSERT_EQ(e->variablecell(1, tqfVarsGrid::kColName), "cv_n");
  auto* calc = static_cast<tqfEdit*>(e->entryslots().control(5));
  ASSERT_TRUE(calc->isVisible(1));
  calc->settext("x+");
  calc->setSelection(2, 2);
  tqfVarsGrid* grid = e->varsgrid();
  qrect r;
  WNDgetClientRect(calc->hwnd(), &r);
  const qpoint onto = methfx::gridpoint(grid, calc, qpoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2});
  methfx::drag(grid, methfx::rowpoint(grid, 1), onto);
  EXPECT_EQ(calc->gettext(), "x+cv_n");
  EXPECT_EQ(calc->sellast(), 6);
  EXPECT_EQ(e->linetext(3), "queue scroll (down) {x}") << "not stored before Return";
  e->paneEntered(calc, calc->gettext());
  EXPECT_NE(e->linetext(3).find("{x+cv_n}"), std::string::npos) << e->linetext(3);
}

// A row clicked in a picker goes into the calculation field as its text;
// stored, the line names it and the picker shows it current.
TEST_F(MethEditor, APickersRowClickedGoesIntoTheCalculation) {
  const int32_t cls = sums();
  add("fData", kFmtFile);
  tqfMethodEditor* e = pickedon(cls, kSqcDeleteData);
  ASSERT_NE(e, nullptr);
  methslotview& view = e->entryslots();
  auto* list = static_cast<tqfListField*>(view.control(12));
  ASSERT_TRUE(list->isVisible(0));
  ASSERT_EQ(list->lineCnt(), 1);
  EXPECT_EQ(list->getLine(1), "fData");
  list->setcline(1, 0, 0, 0);
  e->paneLine(list, 1, false);
  auto* calc = static_cast<tqfEdit*>(view.control(5));
  EXPECT_EQ(calc->gettext(), "fData");
  e->paneEntered(calc, calc->gettext());
  e->setcf1(3);
  EXPECT_NE(e->linetext(3).find("fData"), std::string::npos) << e->linetext(3);
  EXPECT_EQ(list->curLine(), 1);
}

// What a choice puts into the calculation: a picker that cuts replaces
// the part before its "/" or "(" (a blank kept before the "("), or all of
// it; a picker of several joins its chosen rows; a class row of the
// class-and-entry list opens the class, and an entry gives its name after
// its class (alone in the class edited).
TEST_F(MethEditor, AChoiceGoesIntoTheCalculationAsTheCommandTakesIt) {
  const int32_t cls = sums();
  add("wMain", kFmtWindow);
  const int32_t other = add("Other", kFmtCode);
  storetext(host.get(), other, 0, 0, "$run", "return 1");
  tqfMethodEditor* e = pickedon(cls, kSqcOpenWindow);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  const std::vector<std::string>& windows = pane.at(12).rows;
  const auto at = std::find(windows.begin(), windows.end(), "wMain");
  ASSERT_NE(at, windows.end());
  const auto row = static_cast<int32_t>(at - windows.begin() + 1);
  const struct {
    const char* calc;
    const char* want;
  } cuts[] = {{"", "wMain"}, {"old", "wMain"}, {"old/CEN", "wMain/CEN"}, {"old(1,2)", "wMain (1,2)"},
              {"a(b)/c", "wMain (b)/c"}};
  for (const auto& c : cuts) EXPECT_EQ(pane.choicetext(12, row, c.calc), c.want) << c.calc;
  EXPECT_EQ(pane.choicetext(12, 0, "x"), "");
  EXPECT_EQ(pane.choicetext(12, row + 1000, "x"), "");

  // Several chosen.
  e->pickcommand(kSqcBindFiles);
  ASSERT_TRUE(pane.at(13).used);
  add("fOne", kFmtFile);
  add("fTwo", kFmtFile);
  e->pickcommand(kSqcOpenWindow);
  e->pickcommand(kSqcBindFiles);
  methentrypane::slot& files = pane.at(13);
  std::string joined;
  for (size_t n = 0; n < files.rows.size(); ++n)
    if (files.rows[n] == "fOne" || files.rows[n] == "fTwo") {
      files.selected[n] = true;
      joined += (joined.empty() ? "" : std::string(1, static_cast<char>(fsch))) + files.rows[n];
    }
  ASSERT_NE(joined.find(static_cast<char>(fsch)), std::string::npos) << "both listed";
  EXPECT_EQ(pane.choicetext(13, 1, "old"), joined);

  // The class-and-entry list of a line that calls a method.
  e->pickcommand(kSqcUseTimerMethod);
  ASSERT_TRUE(pane.at(15).used);
  const auto rowof = [&pane](const std::string& text) {
    const std::vector<std::string>& shown = pane.at(15).rows;
    const auto at = std::find(shown.begin(), shown.end(), text);
    return at == shown.end() ? 0 : static_cast<int32_t>(at - shown.begin() + 1);
  };
  ASSERT_GT(rowof("Sums..."), 0);
  EXPECT_EQ(pane.choicetext(15, rowof("Sums..."), ""), "Sums");
  ASSERT_TRUE(pane.expand(15, rowof("Sums...")));
  ASSERT_GT(rowof("     $second"), 0) << "the class's methods shown";
  EXPECT_EQ(pane.choicetext(15, rowof("     $second"), ""), "$second") << "the class edited: the name alone";
  EXPECT_FALSE(pane.expand(15, rowof("     $second"))) << "an entry opens nothing";
  ASSERT_TRUE(pane.expand(15, rowof("Other...")));
  EXPECT_EQ(rowof("     $second"), 0) << "one class open at a time";
  ASSERT_GT(rowof("     $run"), 0);
  EXPECT_EQ(pane.choicetext(15, rowof("     $run"), ""), "Other/$run");
  const std::vector<std::string>& shown = pane.at(15).rows;
  EXPECT_EQ(shown[static_cast<size_t>(pane.at(15).current - 1)], "Other...");
}

// A calculation that does not tokenise is refused with its reason and
// where it goes wrong; the method stays as it was.
TEST_F(MethEditor, TheEntrySlotsRefuseABadCalculation) {
  const int32_t cls = sums();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  e->setcf1(2);
  const std::vector<uchar> before = recordbytes(*e);
  e->entrypane().at(5).text = "cv_n+(";
  EXPECT_NE(e->storefields(), 0);
  EXPECT_FALSE(e->lasterror().empty());
  EXPECT_NE(e->lasterror().find("("), std::string::npos) << e->lasterror();
  EXPECT_EQ(e->statustext(), e->lasterror());
  EXPECT_EQ(recordbytes(*e), before);
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(e->changecount(), 0);
}

// An operand that is a number in a range takes an integer within it, a
// calculation in square brackets (the closing one added when missing),
// and leaves a number outside the range as the line had it.
TEST_F(MethEditor, TheEntryReadsANumberOperand) {
  const int32_t cls = sums();
  tqfMethodEditor* e = pickedon(cls, kSqcUseTimerMethod);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  ASSERT_TRUE(pane.at(6).used);
  ASSERT_EQ(pane.info().opkind, sqcinfo::kOpNumber);
  struct typed {
    const char* text;
    const char* shown;
  } const cases[] = {{"45", "45"}, {"[cv_n*2", "[cv_n*2]"}, {"40000", "[cv_n*2]"}, {"30000", "30000"}, {"-1", "30000"}};
  for (const typed& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(pane.command(), kSqcUseTimerMethod);
    pane.at(6).text = c.text;
    ASSERT_EQ(e->storefields(), 0);
    e->setcf1(3);
    EXPECT_EQ(pane.at(6).text, c.shown);
  }
}

// The class lists: a kind's classes of the library, menu lists ending
// with the built-in menus, the admitting kinds keeping to their types;
// the pane's class picker shows the class its line names.
// The On command's list offers the events of the method's owner: those
// of the field whose method it is, or of the class for a class method.
TEST_F(MethEditor, TheOnCommandsListOffersTheOwnersEvents) {
  const int32_t win = add("wMain", kFmtWindow);
  run("Do $clib.$classes.wMain.$objs.$add(kPushButton,10,10,20,80)");
  run("Do $clib.$classes.wMain.$objs.$add(kEntry,40,10,20,80)");
  methentrypane pane;
  pane.setclass(fmtref{host.get(), win});
  const auto offered = [&](short field) {
    pane.setfield(field);
    pane.csqcset(kSqcOnEvent, 0, true, false, true, false);
    return pane.at(13).rows;
  };
  const auto has = [](const std::vector<std::string>& v, const char* n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  const std::vector<std::string> button = offered(1), window = offered(0);
  EXPECT_TRUE(has(button, "kEvClick"));
  EXPECT_FALSE(has(button, "kEvClose")) << "a field is not closed";
  EXPECT_TRUE(has(window, "kEvClose"));
  EXPECT_GT(window.size(), button.size());
  EXPECT_TRUE(std::is_sorted(button.begin(), button.end())) << "by name";
  // A chosen event goes into the calculation.
  pane.setfield(1);
  pane.csqcset(kSqcOnEvent, 0, true, false, true, false);
  const auto at = std::find(pane.at(13).rows.begin(), pane.at(13).rows.end(), "kEvClick");
  pane.at(13).selected.at(static_cast<size_t>(at - pane.at(13).rows.begin())) = true;
  EXPECT_EQ(pane.choicetext(13, static_cast<int32_t>(at - pane.at(13).rows.begin()) + 1, ""), "kEvClick");
}

// The field-name lists of a window's methods offer its named fields in
// order; a code class's offer none.
TEST_F(MethEditor, TheFieldListsOfferTheWindowsFieldNames) {
  const int32_t win = add("wMain", kFmtWindow);
  run("Do $clib.$classes.wMain.$objs.$add(kPushButton,10,10,20,80)");
  run("Do $clib.$classes.wMain.$objs.$add(kEntry,40,10,20,80)");
  run("Do $clib.$classes.wMain.$objs.2.$name.$assign('Amount')");
  run("Do $clib.$classes.wMain.$objs.1.$name.$assign('OK')");
  const int32_t code = sums();
  methentrypane pane;
  for (const uint16_t command : {kSqcTestFieldEnabled, kSqcRedrawFields}) {
    SCOPED_TRACE(command);
    pane.setclass(fmtref{host.get(), win});
    pane.csqcset(static_cast<short>(command), 0, true, false, true, false);
    const short s = command == kSqcTestFieldEnabled ? 12 : 13;
    EXPECT_EQ(pane.at(s).rows, (std::vector<std::string>{"OK", "Amount"}));
    pane.setclass(fmtref{host.get(), code});
    pane.csqcset(static_cast<short>(command), 0, true, false, true, false);
    EXPECT_TRUE(pane.at(s).rows.empty());
  }
}

// The set-printer command's list offers the printers the print server
// knows (the test server's own under tools/cupsserver); one picked
// replaces the calculation.
TEST_F(MethEditor, ThePrinterListOffersTheServersPrinters) {
  if (std::getenv("CUPS_SERVER") == nullptr) GTEST_SKIP() << "run under tools/cupsserver";
  methentrypane pane;
  pane.csqcset(kSqcSetPrinter, 0, true, false, true, false);
  ASSERT_TRUE(pane.at(36).used);
  const std::vector<std::string>& rows = pane.at(36).rows;
  const auto at = std::find(rows.begin(), rows.end(), "zemra-test");
  ASSERT_NE(at, rows.end());
  EXPECT_EQ(pane.choicetext(36, static_cast<int32_t>(at - rows.begin()) + 1, "old"), "zemra-test");
}

TEST_F(MethEditor, TheClassListsOfTheEntry) {
  const int32_t cls = sums();
  add("wMain", kFmtWindow);
  add("mFile", kFmtMenu);
  add("fData", kFmtFile);
  add("sData", kFmtSchema);
  add("tData", kFmtTable);
  add("qData", kFmtQuery);
  add("sFind", kFmtSearch);
  auto names = [this](short kind) { return texts(formatlist(host.get(), kind)); };
  auto has = [](const std::vector<std::string>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); };
  const std::vector<std::string> menus = names(kFmtMenu);
  ASSERT_GE(menus.size(), 2u);
  EXPECT_EQ(menus.front(), "mFile");
  EXPECT_GT(menus.size(), 2u);  // the built-in menus follow
  const std::vector<methclassrow> prompts = formatlist(host.get(), 26);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].text, "mFile");
  EXPECT_EQ(prompts[1].cls.app, nullptr);
  EXPECT_EQ(prompts[1].cls.cls, 103);
  const std::vector<std::string> k38 = names(38), k39 = names(39);
  for (const char* n : {"wMain", "mFile", "tData", "Sums"}) EXPECT_TRUE(has(k38, n)) << n;
  for (const char* n : {"fData", "sData", "qData", "sFind"}) EXPECT_FALSE(has(k38, n)) << n;
  EXPECT_EQ(k39, (std::vector<std::string>{"qData", "sData", "tData"}));
  EXPECT_EQ(names(kFmtFile), (std::vector<std::string>{"fData"}));
  EXPECT_TRUE(names(13).empty());
  // The fixed lists of the pickers: the export formats, the class types.
  {
    tqfMethodEditor* e = pickedon(cls, kSqcSetExportFormat);
    ASSERT_NE(e, nullptr);
    const std::vector<std::string> formats = texts(loadResourceList(10001));
    EXPECT_EQ(e->entrypane().at(12).rows, formats);
    EXPECT_EQ(formats.front(), "delimited");
    e->pickcommand(kSqcNewClass);
    const std::vector<std::string>& types = e->entrypane().at(12).rows;
    str255 window;
    appfmt::gettyname(kFmtWindow, 0, 0, window);
    EXPECT_NE(std::find(types.begin(), types.end(), std::string(window.view())), types.end());
  }
  // The file class picker of a line naming a file class.
  tqfMethodEditor* e = pickedon(cls, kSqcDeleteData);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  ASSERT_TRUE(pane.at(12).used);
  EXPECT_EQ(pane.at(12).rows, (std::vector<std::string>{"fData"}));
  pane.at(5).text = "fData";
  ASSERT_EQ(e->storefields(), 0);
  e->setcf1(3);
  EXPECT_EQ(pane.command(), kSqcDeleteData);
  EXPECT_EQ(pane.at(12).current, 1);
  // A picker of several classes chooses every class the text names.
  add("fMore", kFmtFile);
  e->setcf1(4);
  e->pickcommand(kSqcBindFiles);
  ASSERT_TRUE(pane.at(13).used);
  ASSERT_EQ(pane.at(13).rows, (std::vector<std::string>{"fData", "fMore"}));
  for (const char* named : {"fData,fMore", "fMore"}) {
    SCOPED_TRACE(named);
    pane.at(5).text = named;
    ASSERT_EQ(e->storefields(), 0);
    e->setcf1(4);
    EXPECT_EQ(pane.at(13).selected, (std::vector<bool>{std::string(named) != "fMore", true}));
    EXPECT_EQ(pane.at(13).current, 0);
  }
}

// The class-and-entry list: the start class first, then the library's
// other classes of the listed type, then the built-in menus; only the
// expanded class shows its entries, every class while a search walks.
// The web-service list offers remote tasks with only their methods of the
// first web-service type.
TEST_F(MethEditor, TheWebServiceListOffersOnlyTheFirstTypesMethods) {
  const int32_t cls = sums();
  const int32_t task = add("rTask", kFmtRemoteTask);
  storetext(host.get(), task, 0, 0, "$callme", "return 1");
  storetext(host.get(), task, 0, 1, "$notme", "return 2");
  storetext(host.get(), task, 0, 2, "$other", "return 3");
  // Methods by index from 0: the first of the first type, the last of the
  // second, the one between of none.
  ASSERT_TRUE(instfmt(ref(task)).setWebServiceMethodType(0, 0, 1, false));
  ASSERT_TRUE(instfmt(ref(task)).setWebServiceMethodType(0, 2, 2, false));
  EXPECT_EQ(texts(seqnlist(ref(cls), kSeqnRemote, ref(task))), (std::vector<std::string>{"rTask...", "     $callme"}));
}

// Another open library's classes show in the entry's lists as this
// library's code sees them: the always-visible ones, and the rest once the
// library lets its code see other libraries' internal classes.
TEST_F(MethEditor, AnotherLibrarysClassesShowAsThisLibrarysCodeSeesThem) {
  const int32_t cls = sums();
  {
    auto lib = make("peer.lbs");
    classdir dir(lib.get());
    int32_t open = 0, plain = 0;
    ASSERT_EQ(dir.insert(str255("Open", kCsetNative), kFmtCode, open), 0);
    ASSERT_EQ(dir.insert(str255("Plain", kCsetNative), kFmtCode, plain), 0);
    ASSERT_EQ(dir.setflag(open, 2), 0);  // always visible
    lib->close();
  }
  run("make r refer to $root.$libs.$add(" + quoted(path("peer.lbs")) + ",0,'','',code)");
  const auto has = [](const std::vector<std::string>& v, const char* n) {
    return std::find(v.begin(), v.end(), n) != v.end();
  };
  for (const bool sees : {false, true}) {
    SCOPED_TRACE(sees);
    run(std::string("set $clib.$seeinternalclasses to ") + (sees ? "kTrue" : "kFalse"));
    const std::vector<std::string> classes = texts(formatlist(host.get(), kFmtCode));
    const std::vector<std::string> entries = texts(seqnlist(ref(cls), kSeqnCode, fmtref{}));
    for (const std::vector<std::string>* list : {&classes, &entries}) {
      const std::string suffix = list == &entries ? "..." : "";
      EXPECT_TRUE(has(*list, ("peer.Open" + suffix).c_str()));
      EXPECT_EQ(has(*list, ("peer.Plain" + suffix).c_str()), sees);
      EXPECT_TRUE(has(*list, ("Sums" + suffix).c_str())) << "its own classes always";
    }
  }
}

// A library closing takes its classes out of an open editor's class
// lists, the row chosen found again; a pane whose own library closed
// empties its lists and forgets the library.
TEST_F(MethEditor, AClosedLibrarysClassesLeaveTheEntrysLists) {
  const int32_t cls = sums();
  add("wMain", kFmtWindow);
  {
    auto lib = make("peer.lbs");
    classdir dir(lib.get());
    int32_t window = 0;
    ASSERT_EQ(dir.insert(str255("wPeer", kCsetNative), kFmtWindow, window), 0);
    ASSERT_EQ(dir.setflag(window, 2), 0);  // always visible
    lib->close();
  }
  run("make r refer to $root.$libs.$add(" + quoted(path("peer.lbs")) + ",0,'','',code)");
  tqappfile* peer = nullptr;
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib != host.get()) peer = lib;
  ASSERT_NE(peer, nullptr);
  tqfMethodEditor* e = pickedon(cls, kSqcOpenWindow);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  const auto has = [&pane](const char* name) {
    const std::vector<std::string>& rows = pane.at(12).rows;
    return std::find(rows.begin(), rows.end(), name) != rows.end();
  };
  ASSERT_TRUE(has("peer.wPeer"));
  ASSERT_TRUE(has("wMain"));
  pane.at(methentrypane::kCalc).text = "wMain";
  // A pane of its own on the peer's class, whose library goes.
  methentrypane alone;
  alone.setclass(fmtref{peer, 1});
  alone.csqcset(kSqcOpenWindow, 0, true, false, true, false);
  ASSERT_FALSE(alone.at(12).rows.empty());

  app->closeapp(peer, 0);
  app->sweepclosed(1);
  EXPECT_FALSE(has("peer.wPeer"));
  EXPECT_TRUE(has("wMain"));
  const std::vector<std::string>& rows = pane.at(12).rows;
  ASSERT_GT(pane.at(12).current, 0);
  EXPECT_EQ(rows.at(static_cast<size_t>(pane.at(12).current - 1)), "wMain");
  alone.libraryclosed();
  EXPECT_TRUE(alone.at(12).rows.empty());
  EXPECT_EQ(alone.at(12).current, 0);
}

TEST_F(MethEditor, TheClassAndEntryList) {
  const int32_t cls = sums();
  const int32_t other = add("Other", kFmtCode);
  storetext(host.get(), other, 0, 0, "$run", "return 1");
  add("wMain", kFmtWindow);
  const std::vector<methseqnrow> code = seqnlist(ref(cls), kSeqnCode, ref(cls));
  EXPECT_EQ(texts(code), (std::vector<std::string>{"Sums...", "     $first", "     $second", "Other..."}));
  EXPECT_EQ(code[0].position, -1);
  EXPECT_EQ(code[2].cls.cls, cls);
  EXPECT_EQ(code[2].number, code[2].position);
  EXPECT_EQ(texts(seqnlist(ref(cls), kSeqnCode, fmtref{}, true)),
            (std::vector<std::string>{"Sums...", "     $first", "     $second", "Other...", "     $run"}));
  // A window is no code class: it does not start the list.
  EXPECT_EQ(texts(seqnlist(ref(add("wSecond", kFmtWindow)), kSeqnCode, fmtref{})),
            (std::vector<std::string>{"Other...", "Sums..."}));
  // Menu lines: the built-in menus come last.
  const std::vector<methseqnrow> menus = seqnlist(ref(cls), kSeqnLines | kSeqnStdMenus, fmtref{nullptr, 103});
  ASSERT_FALSE(menus.empty());
  size_t first = 0;
  while (first < menus.size() && menus[first].cls.cls != 103) ++first;
  ASSERT_LT(first + 1, menus.size());
  EXPECT_EQ(menus[first].position, -1);
  EXPECT_NE(menus[first + 1].position, 0);
  EXPECT_EQ(menus[first + 1].text.rfind("     ", 0), 0u);
  // A built-in menu's entries stand for its commands (11000 + the command).
  for (size_t n = first + 1; n < menus.size() && menus[n].cls.cls == 103; ++n) {
    EXPECT_GT(menus[n].number, 11000) << menus[n].text;
    EXPECT_NE(menus[n].text.find(std::to_string(menus[n].number)), std::string::npos);
  }
  // A menu that has no name is not listed.
  for (const methseqnrow& r : menus) EXPECT_NE(r.text, "...");
  // The picker of a line that calls a method shows that method.
  tqfMethodEditor* e = pickedon(cls, kSqcUseTimerMethod);
  ASSERT_NE(e, nullptr);
  methentrypane& pane = e->entrypane();
  ASSERT_TRUE(pane.at(15).used);
  EXPECT_EQ(pane.at(15).rows, texts(seqnlist(ref(cls), kSeqnCode, fmtref{})));
  for (const char* called : {"$second", "Other/$run"}) {
    SCOPED_TRACE(called);
    pane.at(5).text = called;
    pane.at(6).text = "10";
    ASSERT_EQ(e->storefields(), 0);
    e->setcf1(3);
    const std::vector<methseqnrow>& rows = pane.seqnrows(15);
    ASSERT_GT(pane.at(15).current, 0);
    const std::string name = std::string(called).substr(std::string(called).find('$'));
    EXPECT_EQ(rows[static_cast<size_t>(pane.at(15).current - 1)].text, "     " + name);
  }
  // A method no class has: the list shows no class open and no row.
  pane.at(5).text = "Other/$none";
  ASSERT_EQ(e->storefields(), 0);
  e->setcf1(3);
  EXPECT_EQ(pane.at(15).current, 0);
  EXPECT_EQ(pane.at(15).rows, texts(seqnlist(ref(cls), kSeqnCode, fmtref{})));
  EXPECT_TRUE(texts(seqnlist(ref(cls), kSeqnLines, fmtref{})).empty());
}

// The method-name list: the class's own methods by name, then a row per
// group, the expanded group followed by its methods under the group's
// name.
TEST_F(MethEditor, TheMethodNameList) {
  sums();
  const int32_t sub = add("Sub", kFmtCode);
  setsuper(sub, "Sums");
  storetext(host.get(), sub, 0, 0, "$own", "return 3");
  auto groupname = [](short group) {
    str255 t;
    attnums::getanumtext(group, t);
    return std::string(t.view());
  };
  const std::string classes = groupname(attnums::kCinst), supers = groupname(attnums::kInherited);
  EXPECT_EQ(classes, "$cinst");
  ASSERT_FALSE(classes.empty());
  EXPECT_EQ(texts(methodnames(ref(sub), 0, 0)), (std::vector<std::string>{"$own", classes + "...", supers + "..."}));
  const std::string sep(1, static_cast<char>(sepch));
  const std::vector<methnamerow> super = methodnames(ref(sub), 0, attnums::kInherited);
  EXPECT_EQ(texts(super), (std::vector<std::string>{"$own", classes + "...", supers + "...", "     " + supers + sep + "$first",
                                                    "     " + supers + sep + "$second"}));
  EXPECT_EQ(super[4].group, attnums::kInherited);
  EXPECT_EQ(super[4].index, 2);
  EXPECT_EQ(super[2].index, 0);
  // Every group open, as a search walks them: the class's own and
  // inherited methods under the class methods' group.
  // A Do line's picker: the method it reaches, in its group.
  tqfMethodEditor* e = open(sub);
  ASSERT_NE(e, nullptr);
  e->setcf1(static_cast<short>(e->linecount() + 1));
  for (const char* line : {"do $cinst.$own", "do $own"}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(e->storeline(line), 0);
    e->setcf1(static_cast<short>(e->linecount()));
    ASSERT_TRUE(e->entrypane().at(37).used);
    const int32_t current = e->entrypane().at(37).current;
    ASSERT_GT(current, 0);
    EXPECT_NE(e->entrypane().at(37).rows[static_cast<size_t>(current - 1)].find("$own"), std::string::npos);
    e->setcf1(static_cast<short>(e->linecount() + 1));
  }
  const std::vector<std::string> all = texts(methodnames(ref(sub), 0, 0, true));
  for (const char* n : {"$own", "$first"})
    EXPECT_NE(std::find(all.begin(), all.end(), "     " + classes + sep + std::string(n)), all.end()) << n;
}

// The pickers' fixed choices, the class types a class list admits, the
// closing bracket added and the type-ahead rule.
TEST(MethEntry, ChoicesTypesBracketsAndTypeAhead) {
  const std::vector<methchoice> consts = loadResourceList(methentrypane::kConstTexts + 1);
  ASSERT_GE(consts.size(), 5u);
  EXPECT_EQ(consts[0].text, "none");
  EXPECT_EQ(consts[0].value, 0);
  EXPECT_EQ(consts[4].text, "previous");
  EXPECT_EQ(consts[4].value, 4);
  EXPECT_TRUE(loadResourceList(0x7ffffff0).empty());

  struct kindtype {
    short kind, type;
    bool in;
  } const types[] = {{38, 1, false}, {38, 4, false}, {38, 9, false}, {38, 12, false}, {38, 2, true},
                     {39, 9, true},  {39, 10, true}, {39, 12, true},  {39, 2, false},  {30, 5, true},
                     {30, 13, false}, {30, 0, false}, {5, 5, false}};
  for (const kindtype& c : types) EXPECT_EQ(testtype(c.kind, c.type), c.in) << c.kind << " " << c.type;

  struct bracket {
    const char* in;
    const char* out;
  } const brackets[] = {{"[[a", "[[a]"}, {"[a]", "[a]"}, {"a]", "a]"}, {"", ""}, {"[a][b", "[a][b]"}};
  for (const bracket& c : brackets) {
    std::string t = c.in;
    applyEndSqBrack(t);
    EXPECT_EQ(t, c.out) << c.in;
  }

  struct search {
    const char* row;
    std::vector<std::string> words;
    bool found;
  } const searches[] = {
      {"  Window\tclass wMain", {"window", "main"}, true},
      {"wMain window", {"window"}, false},
      {"OK message", {"ok", "", "mess"}, true},
      {"OK message", {"ok", "box"}, false},
  };
  for (const search& c : searches) EXPECT_EQ(listmatches(c.row, c.words), c.found) << c.row;
  // Type-ahead over a list's rows.
  const std::vector<std::string> rows = {"Sums...", "     $first", "Other...", "     $fill", "     $first"};
  struct typed {
    std::vector<std::string> words;
    int32_t current;
    bool backwards, fromcurrent;
    int32_t found;
  } const typeahead[] = {
      {{"$fi"}, 0, false, false, 2},  {{"$fi"}, 2, false, true, 2},  {{"$fi"}, 3, false, true, 4},
      {{"$fi", "st"}, 3, false, true, 5}, {{"$fi"}, 4, true, true, 2}, {{"$fi"}, 2, true, true, 0},
      {{"other"}, 5, false, true, 0}, {{"other"}, 5, false, false, 3},
  };
  for (const typed& c : typeahead)
    EXPECT_EQ(listsearch(rows, c.words, c.current, c.backwards, c.fromcurrent), c.found) << c.words[0] << " " << c.current;
}

// A generated block (the comments between the begin and end marker texts,
// and the lines between them) and the event line that opens it are
// read-only while the program protects generated blocks: the lines take no
// new text, are not deleted or moved, and no line goes between two of the
// block's lines. Command 2242 makes them editable in every editor and back,
// and the window setup keeps the choice.
TEST_F(MethEditor, AGeneratedBlockIsKeptUntilItsEditingIsTurnedOn) {
  const uchar protect = seqnrec1::generatedblocks;
  str255 begins, ends;
  rstr(seqnrec1::kStartMarkText, begins);
  rstr(seqnrec1::kEndMarkText, ends);
  const std::string text = "on event 5\n# " + std::string(begins.view()) + "\nset cv_n to 1\n# " +
                           std::string(ends.view()) + "\nreturn cv_n";
  const auto marks = [](tqfMethodEditor& e) {
    std::vector<int> out;
    for (short n = 1; n <= e.linecount(); ++n) out.push_back(e.methodrecord().sqro[n]);
    return out;
  };
  const int32_t cls = add("Gen", kFmtCode);
  addvar(host.get(), cls, 121, "cv_n", kInteger);
  storetext(host.get(), cls, 0, 0, "$gen", text);
  // Not protected, no line is marked.
  seqnrec1::generatedblocks = 0;
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->linecount(), 5);
  EXPECT_EQ(marks(*e), (std::vector<int>{0, 0, 0, 0, 0}));
  closeLibraryEditors(nullptr);
  seqnrec1::generatedblocks = 1;
  e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(marks(*e), (std::vector<int>{1, 2, 2, 2, 0}));
  const std::vector<std::string> before = lines(*e);
  e->setcf1(3);
  EXPECT_NE(e->storeline("set cv_n to 2"), 0);
  EXPECT_NE(e->deleteline(3), 0);
  EXPECT_NE(e->deleteline(1), 0);
  EXPECT_NE(e->insertline(3), 0);
  EXPECT_NE(e->moveline(3, 6), 0);
  EXPECT_NE(e->moveline(5, 3), 0);
  EXPECT_EQ(lines(*e), before);
  // The line after the block changes, and the block's marks follow a line
  // put before it.
  e->setcf1(5);
  EXPECT_EQ(e->storeline("return 5"), 0);
  EXPECT_EQ(e->insertline(1), 0);
  EXPECT_EQ(marks(*e), (std::vector<int>{0, 1, 2, 2, 2, 0}));
  // Turned on, every line can change; turned off, the marks are back.
  ASSERT_TRUE(e->command(2242));
  EXPECT_TRUE(tqfMethodEditor::smEditQuorvelCode);
  EXPECT_EQ(marks(*e), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  e->setcf1(4);
  EXPECT_EQ(e->storeline("set cv_n to 2"), 0);
  EXPECT_EQ(lines(*e)[3], "set cv_n to 2");
  e->storelayout();
  int32_t kept = 0;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemEditQuorvelCode, kept, 0);
  EXPECT_EQ(kept, 1);
  ASSERT_TRUE(e->command(2242));
  EXPECT_EQ(marks(*e), (std::vector<int>{0, 1, 2, 2, 2, 0}));
  e->storelayout();
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemEditQuorvelCode, kept, 1);
  EXPECT_EQ(kept, 0);
  closeLibraryEditors(nullptr);
  seqnrec1::generatedblocks = protect;
}

}  // namespace
}  // namespace methtest
