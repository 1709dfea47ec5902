// Subwindows: a field of a window that shows another window class, with an
// instance of that class of its own whose construct method runs (with the
// values of the subwindow's parameters) and whose fields show its
// variables; a class that cannot be shown leaves a plain field in its
// place; changing the class drops the shown instance or keeps it aside
// until its class comes back; the subwindow's size and notation.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "windows/tests/windowsfx.h"
#include "app/hashvals.h"
#include "core/data/qlist.h"
#include "app/qrtime.h"
#include "core/util/resources.h"
#include "engine/edvars.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "fields/bobjarray.h"
#include "fields/fldhelps.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfedit.h"
#include "fields/tqfgroupbox.h"
#include "windows/tqfsubwin.h"
#include "windows/wrfmt.h"
#include "engine/method/linerefs.h"
#include "library/tqiappfmtobj.h"
#include "windows/wrprops.h"
#include "platform/errors.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "platform/screen.h"

namespace {

using namespace windowstest;

class Subwindows : public fieldsfx {
 protected:
  static constexpr short kSub = 5;
  static constexpr int32_t kSubwindowType = 13;
  static constexpr short kClassCalcColumn = 28;
  static constexpr short kFlags2Column = 13;
  static constexpr short kParmsColumn = 11;
  static constexpr uint32_t kTransparent = 1u << 11;
  static constexpr uint32_t kKeepInstances = 1u << 26;
  static constexpr uint32_t kKeepSize = 1u << 28;
  // The kinds of a calculation and of a parameter list.
  static constexpr short kCalculation = 1, kParmList = 9;
  void SetUp() override {
    fieldsfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtWindow, inner), 0);
    addvar(host.get(), inner, 121, "iv", kNumber);
    storetext(host.get(), inner, 0, 0, "$construct", "set iv to 7\nset #S1 to concat(#S1,'Ci')");
    storetext(host.get(), inner, 0, 1, "$destruct", "set #S1 to concat(#S1,'Di')");
    storetext(host.get(), inner, 0, 2, "$suspend", "set #S1 to concat(#S1,'Si')");
    storetext(host.get(), inner, 0, 3, "$resume", "set #S1 to concat(#S1,'Ri')");
    addfield(1, "shows", "iv", 0, inner);
    ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
    addvar(host.get(), other, 121, "ov", kNumber);
    storetext(host.get(), other, 0, 0, "$construct", "set ov to p1+p2\nset #S1 to concat(#S1,'Co')",
              {{"p1", kNumber}, {"p2", kNumber}}, 2);
    storetext(host.get(), other, 0, 1, "$destruct", "set #S1 to concat(#S1,'Do')");
    addfield(1, "ofa", "ov", 0, other);
    addfield(2, "ofb", nullptr, 0, other);
  }
  fldval tokens(short kind, const std::string& text) {
    fldval c;
    EXPECT_EQ(c.toksetcalc(classloc(host.get(), win), kind, 0, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size())),
              0);
    return c;
  }
  // Field kSub of the window class: a subwindow whose class calculation
  // is the text given, with the second flag word flags2 and the
  // parameters parms.
  void addsub(const char* calc, uint32_t flags2 = 0, const char* parms = nullptr) {
    addfield(kSub, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c = tokens(kCalculation, calc);
      r->putfval(kClassCalcColumn, c);
      r->setlong(kFlags2Column, static_cast<int32_t>(flags2));
      if (parms != nullptr) {
        fldval p = tokens(kParmList, parms);
        r->putfval(kParmsColumn, p);
      }
    });
  }
  // Gives field n of class cls (field kSub of the window class) a place
  // of height by width at (10, 10).
  void placesub(int32_t height, int32_t width, short n = kSub, int32_t cls = 0) {
    if (cls == 0) cls = win;
    classholder c(fmtref{host.get(), cls});
    crbtype* r = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    r->setlong(convrec::kObjTop, 10);
    r->setlong(convrec::kObjLeft, 10);
    r->setlong(convrec::kObjHeight, height);
    r->setlong(convrec::kObjWidth, width);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  // Field kNested of class cls, inside field in (0: none): a subwindow
  // showing the class named shows.
  static constexpr short kNested = 3;
  void nestsubwindow(int32_t cls, const char* shows, short in) {
    addfield(kNested, "nested", nullptr, in, cls, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c;
      const std::string text = std::string("\"") + shows + "\"";
      ASSERT_EQ(c.toksetcalc(classloc(host.get(), cls), kCalculation, 0, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size())),
                0);
      r->putfval(kClassCalcColumn, c);
    });
  }
  tqfSubwindow* subof(tqfWndopen* w) { return dynamic_cast<tqfSubwindow*>(w ? w->fldfromnum(kSub) : nullptr); }
  std::string att(const std::string& path) { return run("set s to $root.$windows.w1.$objs.sub." + path).s; }
  int32_t inner = 0, other = 0;
};

// The class a class calculation names: its value at the class's location
// looked up as a class of the type asked for. An empty value names none and
// is no failure; a name that gives no class of the type is, and the
// lookup's refusal is reported.
TEST_F(Subwindows, TheClassCalculationNamesAClassOfTheTypeAskedFor) {
  constexpr short kUntouched = -1;
  const struct {
    const char* calc;
    short type;
    bool found;
    int32_t cls;
    short error;
  } cases[] = {
      {"''", kFmtWindow, true, 0, kUntouched},
      {"'Inner'", kFmtWindow, true, inner, kUntouched},
      {"concat('Oth','er')", kFmtWindow, true, other, kUntouched},
      {"'NoSuch'", kFmtWindow, false, 0, kErrRefFailed},
      {"'Inner'", kFmtFile, false, 0, kErrRefFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calc);
    const fldval calc = tokens(kCalculation, c.calc);
    fmtref out{host.get(), win};
    short error = kUntouched;
    EXPECT_EQ(wrfmt::getformatfromdata(calc, classloc(host.get(), win), c.type, out, &error), c.found);
    EXPECT_EQ(out.cls, c.cls);
    EXPECT_EQ(out.app, c.cls != 0 ? host.get() : nullptr);
    EXPECT_EQ(error, c.error);
  }
  // No calculation at all names no class either.
  fmtref out{host.get(), win};
  EXPECT_TRUE(wrfmt::getformatfromdata(fldval{}, classloc(host.get(), win), kFmtWindow, out, nullptr));
  EXPECT_EQ(out.app, nullptr);
}

// The window walks its own fields in the order they were made, each
// subwindow followed by the fields shown in it, and leaves the fields of a
// container to the container; its whole tree, the subwindows' fields not
// in it, is belowChild's.
TEST_F(Subwindows, TheWindowsWalkEntersItsSubwindowsAndNotItsContainers) {
  addsub("\"Inner\"");
  constexpr short kAfter = kSub + 1, kInnerBox = 2, kInBox = 3;
  addfield(kAfter, "after", nullptr, 0);
  addfield(kInnerBox, "innerbox", nullptr, 0, inner);
  addfield(kInBox, "inbox", "iv", kInnerBox, inner);
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->fldfromnum(kInBox), nullptr);
  ASSERT_EQ(sub->fldfromnum(kInBox)->parent(), sub->fldfromnum(kInnerBox));
  ASSERT_EQ(w->fldfromnum(kInner)->parent(), w->fldfromnum(kBox));
  std::vector<tqfld*> walked, tree;
  for (tqfld* f = nullptr; w->nextall(f);) walked.push_back(f);
  for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) tree.push_back(f);
  EXPECT_EQ(walked, (std::vector<tqfld*>{w->fldfromnum(kFa), w->fldfromnum(kFb), w->fldfromnum(kBox), sub,
                                         sub->fldfromnum(1), sub->fldfromnum(kInnerBox), w->fldfromnum(kAfter)}));
  EXPECT_EQ(tree, (std::vector<tqfld*>{w->fldfromnum(kFa), w->fldfromnum(kFb), w->fldfromnum(kBox),
                                       w->fldfromnum(kInner), sub, w->fldfromnum(kAfter)}));
  // A walk begun inside a container goes on after the container.
  tqfld* f = w->fldfromnum(kInner);
  ASSERT_TRUE(w->nextall(f));
  EXPECT_EQ(f, sub);
}

// A subwindow inside a container of the window: its fields are found by
// their unique numbers as the directly placed ones are, so that a
// reversible block run in its instance puts their states back.
TEST_F(Subwindows, ASubwindowInsideAContainerIsFoundByItsFieldsUniqueNumbers) {
  addsub("\"Inner\"");
  column(kSub, convrec::kObjLink, kBox);
  storetext(host.get(), inner, 0, 4, "$hideback", "undoable block\nhide fields shows\nend undoable block\n"
            "set #S1 to concat(#S1,'v',$root.$windows.w1.$objs.box.$objs.sub.$objs.shows.$visible)");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->parent(), w->fldfromnum(kBox));
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  for (tqfld* f : {static_cast<tqfld*>(w), w->fldfromnum(kInner), static_cast<tqfld*>(sub), shows})
    EXPECT_EQ(w->findunique(f->uniqueid()), f);
  EXPECT_EQ(sub->findunique(w->fldfromnum(kFa)->uniqueid()), nullptr) << "the window's fields are not the subwindow's";
  log();
  run("do $root.$windows.w1.$objs.box.$objs.sub.$hideback()");
  EXPECT_EQ(log(), "v0") << "hidden inside the method";
  EXPECT_FALSE(shows->udInvisible()) << "the block's end put it back";
  run("close window w1");
}

TEST_F(Subwindows, ASubwindowShowsItsClassInAnInstanceOfItsOwn) {
  addsub("\"Inner\"", kTransparent);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* sub = dynamic_cast<tqfSubwindow*>(w->fldfromnum(kSub));
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->transparent());
  EXPECT_FALSE(sub->keepsinstances());
  appinst* inst = sub->getwinst();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->getfref().cls, inner);
  // Its construct method ran in its own instance; its field shows it.
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  EXPECT_EQ(shows->getWrfmtField(), sub);
  EXPECT_TRUE(sub->isContainer());
  EXPECT_FALSE(w->isContainer());
  EXPECT_EQ(shows->getTask(), w->getTask()) << "the task of the window around it";
  EXPECT_EQ(sub->getwnd(), w->getwnd()) << "its window is the window's";
  fldval value(shows->getshown());
  EXPECT_EQ(value.getlong(), 7);
  EXPECT_EQ(log(), "Ci");
  // The window's own fields are its own still, and the subwindow's are
  // not the window's: the window has no field 1 of the subwindow's.
  EXPECT_EQ(w->fldfromnum(kFa)->getWrfmtField(), w);
  for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) {
    if (f == sub) continue;
    EXPECT_NE(f->getWrfmtField(), sub) << f->fieldnumber();
  }
  // The window showing its data again shows the subwindow's too.
  run("set $clib.$classes.Inner.$cvars.iv to 8");
  w->setdata(0);
  EXPECT_EQ(fldval(shows->getshown()).getlong(), 8);
  // Closing the window closes the subwindow's instance with it.
  const int32_t ident = inst->ident();
  run("close window w1");
  EXPECT_FALSE(appinst::isvalid(inst, ident, 1, 0));
  EXPECT_EQ(log(), "Di");
}

// A data name assigned to a subwindow is looked for where its class runs,
// then in the window around it; one found in neither is refused and the
// subwindow keeps its own.
TEST_F(Subwindows, ASubwindowsDataNameIsFoundOutwardThroughItsWindows) {
  addsub("\"Inner\"");
  ASSERT_NE(open("w1"), nullptr);
  const struct {
    const char* given;
    const char* answer;
    const char* reads;
  } steps[] = {{"iv", "1", "iv"}, {"v", "1", "v"}, {"nosuch", "0", "v"}};
  for (const auto& s : steps) {
    EXPECT_EQ(run(std::string("set s to $root.$windows.w1.$objs.sub.$fieldname.$assign('") + s.given + "')").s,
              s.answer)
        << s.given;
    EXPECT_EQ(att("$fieldname"), s.reads) << s.given;
  }
  run("close window w1");
}

// In its place a read-only field shows the message of the error.
TEST_F(Subwindows, AClassThatCannotBeShownLeavesAFieldShowingItsError) {
  const struct {
    const char* calc;
    int16_t error;
  } cases[] = {{"\"Nothing\"", tqfSubwindow::kErrNoClass},
               {"\"Win\"", tqfSubwindow::kErrOwnClass},
               {"\"\"", tqfSubwindow::kErrNoClass}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.calc);
    addsub(k.calc);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->fldfromnum(kSub), nullptr);
    EXPECT_EQ(dynamic_cast<tqfSubwindow*>(w->fldfromnum(kSub)), nullptr);
    auto* error = dynamic_cast<tqfEdit*>(w->fldfromnum(kSub));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->editable());
    str255 message;
    rstr(k.error, message);
    ASSERT_GT(message.len(), 0);
    EXPECT_EQ(error->gettext(), std::string(message.view()));
    w->fldfromnum(kSub)->udSetData(1);
    EXPECT_EQ(error->gettext(), std::string(message.view())) << "loaded again, it shows the message still";
    run("close window w1");
  }
  // The errors a make gives.
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  FLDcreateStruct create;
  tqfld* made = nullptr;
  EXPECT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made),
            tqfSubwindow::kErrNoClass);
  EXPECT_EQ(made, nullptr);
  addsub("\"Win\"");
  classholder again(fmtref{host.get(), win});
  record = convrec::definitionrow(again->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made),
            tqfSubwindow::kErrOwnClass);
  // In design the class showing itself is refused still, and a class that
  // is not there leaves an empty subwindow to be given one.
  constexpr uchar kDesign = 0x01;
  create.flags = kDesign;
  EXPECT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made),
            tqfSubwindow::kErrOwnClass);
  addsub("\"Nothing\"");
  classholder missing(fmtref{host.get(), win});
  record = convrec::definitionrow(missing->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made), 0);
  std::unique_ptr<tqfld> empty(made);
  auto* sub = dynamic_cast<tqfSubwindow*>(made);
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(fmtref::isvalid(sub->getfref()));
  str255 text;
  sub->getclasstext(text);
  EXPECT_EQ(std::string(text.view()), "\"Nothing\"");
}

// A subwindow field without a name goes by its field number (its ident)
// in its window, not by its user field number.
TEST_F(Subwindows, AnUnnamedSubwindowGoesByItsFieldNumber) {
  addsub("\"Other\"");
  {
    classholder c(fmtref{host.get(), win});
    c->setfldname(kSub, str255("", kCsetNative));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->fieldnumber(), kSub);
  const std::string ident = std::to_string(sub->fieldnumber());
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.$findname('" + ident + "').$name").s, ident);
  EXPECT_EQ(run("set n to isnull($root.$windows.w1.$objs.$findname('" + std::to_string(kSub) + "'))").n, 1);
}

// The parameters calculation gives the construct method its values; the
// notation reads and sets the class, the parameters and the options.
TEST_F(Subwindows, TheParametersReachTheConstructAndTheNotationReadsTheSubwindow) {
  addsub("\"Other\"", 0, "3,4");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  tqfld* ofa = sub->fldfromnum(1);
  ASSERT_NE(ofa, nullptr);
  EXPECT_EQ(fldval(ofa->getshown()).getlong(), 7);
  EXPECT_EQ(log(), "Co");
  EXPECT_EQ(att("$classname"), "\"Other\"");
  EXPECT_EQ(att("$text"), "3,4");
  EXPECT_EQ(att("$transparent"), "0");
  EXPECT_EQ(att("$keepinstances"), "0");
  EXPECT_EQ(att("$subinst().$name"), "sub") << "named after the field";
  // Its group of fields holds the fields of the class it shows.
  EXPECT_EQ(att("$objs.$first().$name"), "ofa");
  EXPECT_EQ(att("$objs.ofb.$name"), "ofb");
  EXPECT_EQ(att("$transparent.$assign(kTrue)"), "1");
  EXPECT_TRUE(sub->transparent());
  EXPECT_EQ(att("$keepsize.$assign(kTrue)"), "1");
  EXPECT_TRUE(sub->keepssize());
  // The choices for its class are the window classes of its library.
  {
    constexpr short kAttClass = 539;
    const locptype loc = classloc(host.get(), win);
    valpasstype vp(nullptr, loc, nullptr, 0);
    fldval result;
    ASSERT_TRUE(sub->udAttrib(nullptr, kAttClass, tqfld::kOpList, 0, vp, result));
    qlist choices(result.getlist(0, 1, 0));
    std::vector<std::string> names;
    for (int32_t line = 1; line <= choices.linecnt(); ++line) {
      fldval v;
      choices.getcval(line, 1, kCharacter, 0, v);
      str255 name;
      v.getchar(name, 0);
      names.emplace_back(name.view());
    }
    for (const char* cls : {"Win", "Inner", "Other"})
      EXPECT_NE(std::find(names.begin(), names.end(), cls), names.end()) << cls;
    EXPECT_EQ(std::find(names.begin(), names.end(), "Worker"), names.end()) << "a task is no choice";
  }
  // What it saves is what it is now.
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  sub->udSaveField(&saved);
  EXPECT_EQ(saved.getlong(convrec::kObjType), kSubwindowType);
  const auto flags2 = static_cast<uint32_t>(saved.getlong(kFlags2Column));
  EXPECT_EQ(flags2 & (kTransparent | kKeepInstances | kKeepSize), kTransparent | kKeepSize);
  fldval* calc = nullptr;
  saved.getfvalp(kClassCalcColumn, calc, 0);
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->gettype(), fftCalculation);
  run("close window w1");
  EXPECT_EQ(log(), "Do");
}

// Changing the class with keep instances off destructs the shown instance
// and constructs one of the new class; with it on, the shown instance is
// put aside (told so) and comes back, fields, values and all, with no
// construct, when its class is shown again. Switching keep instances off
// destroys what was kept at once.
TEST_F(Subwindows, ChangingTheClassDropsOrKeepsTheShownInstance) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    addsub("\"Inner\"", keep ? kKeepInstances : 0, "1,1");
    tqfWndopen* w = open("w1");
    tqfSubwindow* sub = subof(w);
    ASSERT_NE(sub, nullptr);
    log();
    appinst* first = sub->getwinst();
    ASSERT_NE(first, nullptr);
    const int32_t ident = first->ident();
    // The first instance's field is changed by hand.
    run("set $root.$windows.w1.$objs.sub.$subinst().iv to 9");
    EXPECT_EQ(att("$classname.$assign('Other')"), "1");
    EXPECT_EQ(log(), keep ? "SiCo" : "DiCo");
    EXPECT_EQ(sub->getfref().cls, other);
    EXPECT_EQ(att("$objs.$first().$name"), "ofa");
    EXPECT_EQ(appinst::isvalid(first, ident, 1, 0), keep);
    EXPECT_EQ(att("$classname.$assign('Inner')"), "1");
    if (keep) {
      EXPECT_EQ(log(), "Ri");
      ASSERT_EQ(sub->getwinst(), first) << "the first instance comes back";
      EXPECT_EQ(fldval(sub->fldfromnum(1)->getshown()).getlong(), 9);
      EXPECT_EQ(sub->keptcount(), 1u);
      EXPECT_EQ(att("$keepinstances.$assign(kFalse)"), "1");
      EXPECT_EQ(log(), "Do") << "the kept instance goes at once";
      EXPECT_EQ(sub->keptcount(), 0u);
      EXPECT_EQ(sub->getwinst(), first);
    } else {
      EXPECT_EQ(log(), "DoCi");
      EXPECT_EQ(fldval(sub->fldfromnum(1)->getshown()).getlong(), 7);
    }
    EXPECT_EQ(att("$objs.$first().$name"), "shows");
    run("close window w1");
    EXPECT_EQ(log(), "Di");
  }
}

// With two contents put aside, switching keep instances off destroys both
// at once (each told its destruct, the last put aside first) and leaves
// the shown one; a class
// calculation emptied then leaves the subwindow with no instance, no
// fields and no library it needs.
TEST_F(Subwindows, KeepingSwitchedOffDestroysEveryKeptContentAndKeepsTheShownOne) {
  int32_t third = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Third", kCsetNative), kFmtWindow, third), 0);
  storetext(host.get(), third, 0, 0, "$construct", "set #S1 to concat(#S1,'Ct')");
  storetext(host.get(), third, 0, 1, "$destruct", "set #S1 to concat(#S1,'Dt')");
  addfield(1, "tf", nullptr, 0, third);
  addsub("\"Inner\"", kKeepInstances, "1,1");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  EXPECT_EQ(att("$classname.$assign('Third')"), "1");
  appinst* const shown = sub->getwinst();
  ASSERT_NE(shown, nullptr);
  const int32_t ident = shown->ident();
  EXPECT_EQ(sub->keptcount(), 2u);
  log();
  EXPECT_EQ(att("$keepinstances.$assign(kFalse)"), "1");
  EXPECT_EQ(log(), "DoDi") << "the last put aside first";
  EXPECT_EQ(sub->keptcount(), 0u);
  ASSERT_TRUE(appinst::isvalid(shown, ident, 1, 0)) << "the shown content stays";
  EXPECT_EQ(sub->getwinst(), shown);
  EXPECT_EQ(att("$objs.$first().$name"), "tf");
  EXPECT_EQ(att("$classname.$assign('')"), "1");
  EXPECT_EQ(log(), "Dt");
  EXPECT_EQ(sub->getwinst(), nullptr);
  EXPECT_EQ(sub->firstchild(), nullptr);
  EXPECT_FALSE(sub->needsApp(host.get()));
  run("close window w1");
  EXPECT_EQ(log(), "");
}

// A field of a kept content that is a component of the subwindow's window
// stands back as an ordinary child while put aside, and is that component
// again when its content comes back.
TEST_F(Subwindows, AKeptFieldGivesUpItsComponentPlaceWhileHidden) {
  addsub("\"Inner\"", kKeepInstances);
  placesub(80, 160);
  placesub(20, 30, 1, inner);
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_TRUE(shows != nullptr && shows->haswindow());
  ASSERT_EQ(WNDchangeComponentId(shows->frameHwnd(), kCompTopToolbar), 1);
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  EXPECT_EQ(WNDgetWindowLong(shows->frameHwnd(), kLongComponent), kCompOrdinary);
  EXPECT_FALSE(shows->isVisible(0));
  EXPECT_EQ(att("$classname.$assign('Inner')"), "1");
  ASSERT_EQ(sub->fldfromnum(1), shows);
  EXPECT_EQ(WNDgetWindowLong(shows->frameHwnd(), kLongComponent), kCompTopToolbar);
  run("close window w1");
}

// The instance a subwindow shows belongs to the task of the window it is
// in, whatever task is current as it is made, and is private as that task.
TEST_F(Subwindows, TheShownInstanceBelongsToTheWindowsTask) {
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  auto* task = new appinst(fmtref{host.get(), worker}, nullptr, nullptr, kInstTask, nullptr);
  task->setprivate(true);
  w->getinst()->settask(task, worker);
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  ASSERT_NE(sub->getwinst(), nullptr);
  EXPECT_EQ(sub->getwinst()->gettaskinst(), task);
  EXPECT_TRUE(sub->getwinst()->isprivate());
  run("close window w1");
}

// Kept instances are destructed when the window closes; a class that is
// no window class changes nothing.
TEST_F(Subwindows, KeptInstancesCloseWithTheWindow) {
  addsub("\"Inner\"", kKeepInstances, "2,2");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  EXPECT_EQ(sub->keptcount(), 1u);
  EXPECT_EQ(att("$classname.$assign('Nothing')"), "1");
  EXPECT_EQ(sub->getfref().cls, other) << "no class of that name: nothing changes";
  // An empty class shows nothing, with no instance.
  EXPECT_EQ(att("$classname.$assign('')"), "1");
  EXPECT_EQ(sub->getwinst(), nullptr);
  EXPECT_EQ(sub->firstchild(), nullptr);
  EXPECT_EQ(sub->keptcount(), 2u);
  log();
  run("close window w1");
  EXPECT_EQ(log(), "DoDi") << "the newest kept first";
}

// A subwindow removed while its window stays open takes its kept contents
// with it: the shown instance and each kept one hear their destruct, and
// none of their instances is left.
TEST_F(Subwindows, ARemovedSubwindowDestroysItsKeptContents) {
  addsub("\"Inner\"", kKeepInstances, "2,2");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  appinst* const kept = sub->getwinst();
  ASSERT_NE(kept, nullptr);
  const int32_t keptIdent = kept->ident();
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  ASSERT_EQ(sub->keptcount(), 1u);
  appinst* const shown = sub->getwinst();
  ASSERT_NE(shown, nullptr);
  const int32_t shownIdent = shown->ident();
  log();
  EXPECT_EQ(run("set n to $root.$windows.w1.$objs.$remove($root.$windows.w1.$objs.sub)").n, 1);
  EXPECT_EQ(log(), "DoDi") << "the shown content, then the kept one";
  EXPECT_EQ(w->fldfromnum(kSub), nullptr);
  EXPECT_FALSE(appinst::isvalid(shown, shownIdent, 1, 0));
  EXPECT_FALSE(appinst::isvalid(kept, keptIdent, 1, 0));
  ASSERT_NE(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr) << "the window stays";
  run("close window w1");
  EXPECT_EQ(log(), "") << "nothing is destructed twice";
}

// A subwindow's attribute is answered first by a method of the window's
// class for the subwindow's field, then by a method of the class it
// shows, and only then by the subwindow itself.
TEST_F(Subwindows, TheShownClassesMethodAnswersTheSubwindowsAttribute) {
  addsub("\"Inner\"");
  ASSERT_NE(subof(open("w1")), nullptr);
  const std::string own = att("$top");
  run("close window w1");
  storetext(host.get(), inner, 0, 4, "$top", "Return 99");
  ASSERT_NE(own, "99");
  const struct {
    bool windowmethod;
    const char* answer;
  } rows[] = {{false, "99"}, {true, "77"}};
  for (const auto& r : rows) {
    if (r.windowmethod) method(win, kSub, "$top", "Return 77");
    ASSERT_NE(subof(open("w1")), nullptr);
    EXPECT_EQ(att("$top"), r.answer);
    run("close window w1");
  }
}

// What holds a field: its container; for a field directly in a subwindow
// the subwindow, for one directly in the window nothing. In design it is
// the object of the window's class that holds the field.
TEST_F(Subwindows, AFieldDirectlyInASubwindowLiesInTheSubwindow) {
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  tqfld* shows = sub != nullptr ? sub->fldfromnum(1) : nullptr;
  ASSERT_NE(shows, nullptr) << "the subwindow shows the field";
  EXPECT_EQ(att("$objs.shows.$containerfield().$name"), "sub");
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.box.$objs.inner.$containerfield().$name").s, "box");
  EXPECT_EQ(run("set n to isnull($root.$windows.w1.$objs.fa.$containerfield())").n, 1);
  constexpr short kAttContainerField = 473;
  const struct {
    tqfWrfmt* window;
    tqfld* field;
    short holder;  // 0: none
  } rows[] = {{sub, shows, kSub}, {w, w->fldfromnum(kInner), kBox}, {w, w->fldfromnum(kFa), 0}};
  w->state(2) |= tqfld::kState2Design;
  sub->state(2) |= tqfld::kState2Design;
  const locptype loc = classloc(host.get(), win);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.holder);
    ASSERT_NE(r.field, nullptr);
    std::unique_ptr<tqitemref> item(r.window->makeNotation(loc, r.field));
    valpasstype vp(item.get(), loc, nullptr, 0);
    fldval result;
    ASSERT_TRUE(r.window->fldattrib(item.get(), r.field, kAttContainerField, tqfld::kOpGet, 0, vp, result));
    auto* object = dynamic_cast<tqiAppfmtobj*>(result.getliveitem());
    if (r.holder == 0) {
      EXPECT_EQ(result.getliveitem(), nullptr);
      continue;
    }
    ASSERT_NE(object, nullptr) << "the class's object";
    EXPECT_EQ(object->fref().cls, win);
    EXPECT_EQ(object->getfldno(), r.holder);
  }
  sub->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  run("close window w1");
}

// In design the subwindow is an object of its window's class as any
// field is, asked for itself or found selected; the fields it shows are
// not.
TEST_F(Subwindows, InDesignASubwindowIsAnObjectOfItsWindowsClass) {
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  w->state(2) |= tqfld::kState2Design;
  const auto ask = [&](unsigned long which, tqfld* f) { return designitem(w, which, f); };
  sub->state(2) |= tqfld::kState2Selected;
  for (const unsigned long which : {0ul, 1ul}) {
    const auto item = ask(which, which == 0 ? sub : nullptr);
    ASSERT_NE(item, nullptr) << which;
    EXPECT_EQ(item->fref().cls, win) << which;
    EXPECT_EQ(item->getfldno(), kSub) << which;
  }
  ASSERT_NE(sub->fldfromnum(1), nullptr);
  EXPECT_EQ(ask(0, sub->fldfromnum(1)), nullptr) << "a field of the class it shows is not the window's";
  sub->state(2) &= static_cast<uchar>(~tqfld::kState2Selected);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  run("close window w1");
}

// Becoming transparent or opaque changes what else the subwindow can take:
// the inspector shows those attributes afresh, and nothing when the flag
// stays as it was.
TEST_F(Subwindows, ChangingTransparencyRefreshesTheInspectorsLines) {
  struct recorder : flddesignservice {
    void inspectorline(short attribute) override { shown.push_back(attribute); }
    std::vector<short> shown;
  } design;
  flddesignservice* before = setflddesignservice(&design);
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  ASSERT_NE(subof(w), nullptr);
  const std::vector<short> lines = {409, 410, 494, 469, 720, 464, 416, 417, 1019};
  for (const char* to : {"kTrue", "kFalse"}) {
    SCOPED_TRACE(to);
    design.shown.clear();
    EXPECT_EQ(att(std::string("$transparent.$assign(") + to + ")"), "1");
    EXPECT_EQ(design.shown, lines);
    design.shown.clear();
    EXPECT_EQ(att(std::string("$transparent.$assign(") + to + ")"), "1");
    EXPECT_TRUE(design.shown.empty());
  }
  run("close window w1");
  setflddesignservice(before);
}

// In design a subwindow's window is redrawn whole as it is sized; at run
// time it is not.
TEST_F(Subwindows, InDesignASubwindowsWindowIsRedrawnWhole) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const uchar designing : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(designing);
    FLDcreateStruct create;
    create.parent = w;
    auto* sub = new tqfSubwindow(&create, fmtref{}, 0);
    create.flags = designing;
    create.rect = qrect{5, 5, 40, 60};
    ASSERT_TRUE(sub->setup(&create));
    EXPECT_EQ((WNDgetWindowLong(sub->hwnd(), kLongExStyle) & kWSEredrawWhole) != 0, designing != 0);
    delete sub;
  }
  run("close window w1");
}

// In design a subwindow with no border line and no scroll bars shows its
// edge by a dotted grey frame; a border line or a scroll bar shows it
// instead, and at run time there is none.
TEST_F(Subwindows, InDesignAGreyFrameShowsAnEdgelessSubwindow) {
  addsub("\"Inner\"");
  placesub(60, 120);
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_TRUE(sub != nullptr && sub->haswindow());
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  const uint32_t grey = GDIresolveColor(0x80000034) & 0xFFFFFF;
  // The grey pixels down the left edge of its client area.
  const auto greys = [&]() {
    sub->inval(nullptr);
    wndevents::updateWindows();
    qrect client, root;
    WNDgetWindowRect(sub->hwnd(), &client);
    WNDgetWindowRect(w->hwnd(), &root);
    cairo_surface_t* s = os->backbuffer();
    cairo_surface_flush(s);
    int n = 0;
    for (int y = client.top - root.top; y <= client.bottom - root.top; y++) {
      const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
      n += (reinterpret_cast<const uint32_t*>(row)[client.left - root.left] & 0xFFFFFF) == grey;
    }
    return n;
  };
  const struct {
    const char* what;
    bool design;
    int32_t border;
    bool scroll;
    bool framed;
  } cases[] = {{"running", false, 0, false, false},     {"no border", true, 0, false, true},
               {"border 11", true, 11, false, true},    {"border 35", true, 35, false, true},
               {"plain border", true, 1, false, false}, {"scroll bar", true, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sub->setstyleborder(c.border);
    if (c.scroll) {
      att("$vscroll.$assign(kTrue)");
      ASSERT_TRUE(sub->hasscrollbar(true));
    }
    if (c.design) sub->state(2) |= tqfld::kState2Design;
    const int n = greys();
    sub->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
    if (c.scroll) att("$vscroll.$assign(kFalse)");
    if (c.framed) {
      EXPECT_GE(n, 10) << "a dotted frame down the left";
    } else {
      EXPECT_EQ(n, 0);
    }
  }
  run("close window w1");
}

// Assigned a scroll bar, an opaque subwindow takes it and says so; a
// transparent one refuses it and stays without.
TEST_F(Subwindows, AScrollBarAssignmentAnswersWhatItDid) {
  const struct {
    const char* name;
    bool vertical;
  } bars[] = {{"$hscroll", false}, {"$vscroll", true}};
  for (const bool transparent : {false, true}) {
    addsub("\"Inner\"", transparent ? kTransparent : 0);
    tqfWndopen* w = open("w1");
    tqfSubwindow* sub = subof(w);
    ASSERT_NE(sub, nullptr);
    for (const auto& b : bars) {
      SCOPED_TRACE(std::string(b.name) + (transparent ? " transparent" : " opaque"));
      const std::string given = transparent ? "0" : "1";
      EXPECT_EQ(att(std::string(b.name) + ".$canassign"), given);
      EXPECT_EQ(att(std::string(b.name) + ".$assign(kTrue)"), given);
      EXPECT_EQ(sub->hasscrollbar(b.vertical), !transparent);
      EXPECT_EQ(att(b.name), transparent ? "0" : "1");
      EXPECT_FALSE(sub->hasscrollbar(!b.vertical)) << "the other bar stays as it was";
      EXPECT_EQ(att(std::string(b.name) + ".$assign(kFalse)"), given);
      EXPECT_FALSE(sub->hasscrollbar(b.vertical));
    }
    run("close window w1");
  }
}

// A text setting the subwindow refuses answers 0 and leaves it and the
// field that follows its text as they were.
TEST_F(Subwindows, ARefusedTextSettingAnswersZeroAndReachesNoField) {
  constexpr short kFromSubwindow = 44;
  addfield(1, "shows", "iv", 0, inner, 0, 0, 0, [](crbtype* r) { r->setlong(kFromSubwindow, 1); });
  addsub("\"Inner\"");
  placesub(60, 120);
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  const struct {
    const char* assign;
  } refused[] = {{"$font.$assign(99)"}, {"$fontsize.$assign(1)"}, {"$fontstyle.$assign(99)"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.assign);
    const GDItextSpecStruct before = sub->textspec(), follows = shows->textspec();
    EXPECT_EQ(att(r.assign), "0");
    EXPECT_EQ(sub->textspec().font.font, before.font.font);
    EXPECT_EQ(sub->textspec().font.size, before.font.size);
    EXPECT_EQ(sub->textspec().style, before.style);
    EXPECT_EQ(shows->textspec().font.font, follows.font.font);
    EXPECT_EQ(shows->textspec().font.size, follows.font.size);
    EXPECT_EQ(shows->textspec().style, follows.style);
  }
  run("close window w1");
}

// A transparent subwindow shows neither the border nor the scroll bars
// its record keeps; an opaque one shows both.
TEST_F(Subwindows, ATransparentSubwindowHasNoBorderOrScrollBarsAtRunTime) {
  constexpr short kFlagsColumn = 12, kBorderColumn = 42;
  constexpr uint32_t kBothScrollBars = (1u << 13) | (1u << 14);
  constexpr int32_t kPlain = 1;
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    addsub("\"Inner\"", transparent ? kTransparent : 0);
    classholder c(fmtref{host.get(), win});
    crbtype* r = convrec::definitionrow(c->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    r->setlong(kFlagsColumn, static_cast<int32_t>(kBothScrollBars));
    r->setlong(kBorderColumn, kPlain);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
    tqfWndopen* w = open("w1");
    tqfSubwindow* sub = subof(w);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->styleborder(), transparent ? 0 : kPlain);
    EXPECT_EQ(sub->hasscrollbar(false), !transparent);
    EXPECT_EQ(sub->hasscrollbar(true), !transparent);
    run("close window w1");
  }
}

// Made invisible or disabled by a method, a subwindow hides or disables
// its window and its fields follow; made visible again they show.
TEST_F(Subwindows, ASubwindowsVisibilityReachesItsFields) {
  addsub("\"Inner\"");
  placesub(50, 60);
  placesub(20, 30, 1, inner);
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_TRUE(sub->haswindow() && shows != nullptr && shows->haswindow());
  EXPECT_TRUE(WNDisWindowVisible(shows->frameHwnd()));
  run("do $root.$windows.w1.$objs.sub.$visible.$assign(kFalse)");
  EXPECT_FALSE(WNDisWindowVisible(sub->frameHwnd()));
  EXPECT_FALSE(WNDisWindowVisible(shows->frameHwnd()));
  run("do $root.$windows.w1.$objs.sub.$visible.$assign(kTrue)");
  EXPECT_TRUE(WNDisWindowVisible(sub->frameHwnd()));
  EXPECT_TRUE(WNDisWindowVisible(shows->frameHwnd()));
  run("do $root.$windows.w1.$objs.sub.$enabled.$assign(kFalse)");
  EXPECT_TRUE(sub->isReadOnly());
  EXPECT_TRUE(shows->isReadOnly());
}

// Every kind of container hides what it holds with it and shows it again
// when it shows, by notation and by the field commands alike; a field
// hidden on its own stays hidden when its container shows.
TEST_F(Subwindows, EveryContainerShowsWhatItHoldsAgain) {
  constexpr int32_t kScrollBox = 17, kGroupBox = 24;
  const struct {
    int32_t boxtype;  // 0: the subwindow is the container
    const char* hide;
    const char* show;
    const char* held = "$root.$windows.w1.$objs.box.$objs.inner";
  } cases[] = {
      {kScrollBox, "do $root.$windows.w1.$objs.box.$visible.$assign(kFalse)",
       "do $root.$windows.w1.$objs.box.$visible.$assign(kTrue)"},
      {kScrollBox, "hide fields w1.box", "show fields w1.box"},
      {kGroupBox, "hide fields w1.box", "show fields w1.box"},
      {kGroupBox, "do $root.$windows.w1.$objs.box.$visible.$assign(kFalse)",
       "do $root.$windows.w1.$objs.box.$visible.$assign(kTrue)"},
      // The field commands pass over a window field such as a subwindow.
      {0, "do $root.$windows.w1.$objs.sub.$visible.$assign(kFalse)",
       "do $root.$windows.w1.$objs.sub.$visible.$assign(kTrue)", "$root.$windows.w1.$objs.sub.$objs.shows"},
  };
  addsub("\"Inner\"");
  placesub(50, 60);
  placesub(20, 30, 1, inner);
  placesub(60, 80, kBox);
  placesub(20, 30, kInner);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hide);
    if (c.boxtype != 0) column(kBox, convrec::kObjType, c.boxtype);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    tqfSubwindow* sub = subof(w);
    ASSERT_NE(sub, nullptr);
    tqfld* const box = c.boxtype != 0 ? w->fldfromnum(kBox) : sub;
    tqfld* const held = c.boxtype != 0 ? w->fldfromnum(kInner) : sub->fldfromnum(1);
    ASSERT_TRUE(box != nullptr && box->isContainer() && held != nullptr && held->haswindow());
    ASSERT_TRUE(held->isVisible(1));
    run(c.hide);
    EXPECT_FALSE(box->isVisible(1));
    EXPECT_FALSE(held->isVisible(1));
    EXPECT_TRUE(held->udInvisible());
    // Told of a change while its container is hidden, the field hides its
    // own window too: the container's show must reach it.
    const std::string enabled = std::string("do ") + c.held + ".$enabled.$assign(";
    run(enabled + "kFalse)\n" + enabled + "kTrue)");
    EXPECT_FALSE(held->isVisible(0));
    run(c.show);
    EXPECT_TRUE(box->isVisible(1));
    EXPECT_TRUE(held->isVisible(1)) << "what the container holds shows with it";
    EXPECT_FALSE(held->udInvisible());
    // Hidden on its own, the field stays so through its container's hide
    // and show.
    run(std::string("do ") + c.held + ".$visible.$assign(kFalse)");
    run(c.hide);
    run(c.show);
    EXPECT_TRUE(box->isVisible(1));
    EXPECT_FALSE(held->isVisible(1));
    EXPECT_TRUE(held->udInvisible());
    run("close window w1");
  }
}

// A transparent subwindow passes a click to the field it sits in, the
// point moved into that field's place, and lets drops through; an opaque
// one keeps both.
TEST_F(Subwindows, ATransparentSubwindowPassesClicksAndDropsOn) {
  struct recorder : tqfld {
    recorder() : tqfld(nullptr) {}
    bool mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) override {
      got = *point;
      message = msg;
      return true;
    }
    qpoint got;
    unsigned message = 0;
  };
  constexpr unsigned kButtonDown = 513;
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    recorder holder;
    holder.setbounds(5, 7, 200, 300);
    FLDcreateStruct create;
    create.parent = &holder;
    auto* sub = new tqfSubwindow(&create, fmtref{}, transparent ? kTransparent : 0);
    sub->setbounds(10, 20, 50, 60);
    qpoint click;
    click.v = 3;
    click.h = 4;
    sub->mouse(nullptr, kButtonDown, nullptr, &click, 1);
    if (transparent) {
      EXPECT_EQ(holder.message, kButtonDown);
      EXPECT_EQ(holder.got.v, 3 + 10 - 5);
      EXPECT_EQ(holder.got.h, 4 + 20 - 7);
    } else {
      EXPECT_EQ(holder.message, 0u);
    }
    EXPECT_EQ(sub->dragDrop(nullptr, kMsgDragDrop, kDragSearchParent, 0, 1), transparent);
    if (transparent) {
      EXPECT_FALSE(sub->dragDrop(nullptr, kMsgDragDrop, kDragCanDrop, 0, 1));
    }
    delete sub;
  }
}

// Without keep size the subwindow takes its new class's size, with room
// for its border; with it, its size stays.
// Constructing or destructing what a subwindow shows needs the open window
// it sits in: without one it is the error of a field with no window.
TEST_F(Subwindows, ConstructingASubwindowOutsideAnOpenWindowIsAnError) {
  constexpr int32_t kErrNoWindowField = 1066;
  tqfld holder(nullptr);
  FLDcreateStruct create;
  create.parent = &holder;
  new tqfSubwindow(&create, fmtref{}, 0);
  auto* sub = dynamic_cast<tqfSubwindow*>(holder.firstchild());
  ASSERT_NE(sub, nullptr);
  for (const uchar destruct : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(destruct);
    try {
      sub->constructcontent(destruct);
      ADD_FAILURE() << "no error";
    } catch (const zmfatal& e) {
      EXPECT_EQ(e.code(), kErrNoWindowField);
    }
  }
}

TEST_F(Subwindows, AClassChangeTakesTheClassSizeUnlessTheSizeIsKept) {
  {
    classholder c(fmtref{host.get(), other});
    ASSERT_TRUE(wrprops::setwbnd(*c.get(), qrect{0, 0, 120, 200}));
    ASSERT_EQ(host->save(other, nullptr), 0);
  }
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    addsub("\"Inner\"", keep ? kKeepSize : 0);
    placesub(50, 60);
    tqfSubwindow* sub = subof(open("w1"));
    ASSERT_NE(sub, nullptr);
    const int32_t height = sub->height(), width = sub->width();
    EXPECT_EQ(att("$classname.$assign('Other')"), "1");
    if (keep) {
      EXPECT_EQ(sub->height(), height);
      EXPECT_EQ(sub->width(), width);
    } else {
      const int32_t border = sub->styleborder() == 0 ? 0 : 2;
      EXPECT_EQ(sub->height(), 120 + border + 1);
      EXPECT_EQ(sub->width(), 200 + border + 1);
    }
    // Its window stands at that size, and so it answers.
    ASSERT_TRUE(sub->haswindow());
    qrect r;
    sub->getHwndRect(&r);
    EXPECT_EQ(r.bottom - r.top + 1, sub->height());
    EXPECT_EQ(r.right - r.left + 1, sub->width());
    EXPECT_EQ(att("$height"), std::to_string(sub->height()));
    run("close window w1");
  }
}

// An application that scales its windows gives a subwindow its new
// class's size scaled to the screen, the room for its border added after.
TEST_F(Subwindows, AClassChangeTakesTheClassSizeScaledForTheScreen) {
  {
    classholder c(fmtref{host.get(), other});
    ASSERT_TRUE(wrprops::setwbnd(*c.get(), qrect{0, 0, 120, 200}));
    ASSERT_EQ(host->save(other, nullptr), 0);
  }
  scaleByTwoAndFour();
  addsub("\"Inner\"");
  placesub(50, 60);
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(att("$classname.$assign('Other')"), "1");
  const int32_t border = sub->styleborder() == 0 ? 0 : 2;
  qrect r;
  ASSERT_TRUE(sub->haswindow());
  sub->getHwndRect(&r);
  EXPECT_EQ(r.bottom - r.top + 1, 480 + border + 1);
  EXPECT_EQ(r.right - r.left + 1, 400 + border + 1);
  // It keeps and answers that size as its window's class holds it: the
  // sides divided by the factors.
  EXPECT_EQ(sub->height(), (480 + border) / 4 + 1);
  EXPECT_EQ(sub->width(), (400 + border) / 2 + 1);
  EXPECT_EQ(att("$height"), std::to_string(sub->height()));
}

// Closing the instance a subwindow shows, or the subwindow's window,
// closes the window that holds it.
TEST_F(Subwindows, ClosingTheShownInstanceClosesTheWindow) {
  // By the subwindow's instance attribute, by the current instance in a
  // method of the shown class, or by the field.
  enum closer { kByInstance, kByCurrentInstance, kByField };
  storetext(host.get(), inner, 0, 4, "$closeme", "do $cinst.$close()");
  for (const closer by : {kByInstance, kByCurrentInstance, kByField}) {
    SCOPED_TRACE(by);
    addsub("\"Inner\"");
    tqfSubwindow* sub = subof(open("w1"));
    ASSERT_NE(sub, nullptr);
    log();
    if (by == kByInstance)
      run("do $root.$windows.w1.$objs.sub.$subinst().$close()");
    else if (by == kByCurrentInstance)
      run("do $root.$windows.w1.$objs.sub.$subinst().$closeme()");
    else
      EXPECT_TRUE(sub->wClose(0, 0));
    EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
    EXPECT_EQ(log(), "Di");
  }
}

}  // namespace

namespace {

// A field of the shown class that takes its text settings from the
// subwindow has the subwindow's style and colour; one that does not keeps
// its own.
TEST_F(Subwindows, AFieldTakesTheSubwindowsTextSettingsWhenItsRecordSaysSo) {
  constexpr short kTextStyle = 17, kFromSubwindow = 44;
  constexpr uint8_t kBoldItalic = 3;
  constexpr uint32_t kTextColour = 0x00123456;
  addfield(1, "shows", "iv", 0, inner, 0, 0, 0, [](crbtype* r) { r->setlong(kFromSubwindow, 1); });
  addfield(2, "own", "iv", 0, inner);
  addfield(kSub, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
    fldval c = tokens(kCalculation, "\"Inner\"");
    r->putfval(kClassCalcColumn, c);
    r->setlong(kTextStyle, kBoldItalic);
    r->setlong(convrec::kObjColour32, static_cast<int32_t>(kTextColour));
  });
  placesub(60, 120);
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->textspec().style, kBoldItalic);
  tqfld* shows = sub->fldfromnum(1);
  tqfld* own = sub->fldfromnum(2);
  ASSERT_NE(shows, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(shows->textspec().style, kBoldItalic);
  EXPECT_EQ(shows->textspec().colour, kTextColour);
  EXPECT_NE(own->textspec().style, kBoldItalic);
  // Given a text setting, the subwindow hands it to the field that
  // follows its text, not to the other.
  constexpr uint32_t kOtherColour = 0x00654321;
  const uint32_t owncolour = own->textspec().colour;
  EXPECT_EQ(att("$textcolor.$assign(" + std::to_string(kOtherColour) + ")"), "1");
  EXPECT_EQ(sub->textspec().colour, kOtherColour);
  EXPECT_EQ(shows->textspec().colour, kOtherColour);
  EXPECT_EQ(own->textspec().colour, owncolour);
  // Its window told that its text settings changed, the field that follows
  // them takes them, the other keeps its own.
  ASSERT_TRUE(sub->haswindow());
  GDItextSpecStruct spec = sub->textspec();
  constexpr uint32_t kThirdColour = 0x00224466;
  spec.colour = kThirdColour;
  sub->setTextSpec(spec);
  EXPECT_EQ(shows->textspec().colour, kThirdColour);
  EXPECT_EQ(own->textspec().colour, owncolour);
  // Its text style reads as it stands, and assigned reaches the field too.
  EXPECT_EQ(att("$fontstyle"), std::to_string(kBoldItalic));
  constexpr uint8_t kUnderline = 4;
  EXPECT_EQ(att("$fontstyle.$assign(" + std::to_string(kUnderline) + ")"), "1");
  EXPECT_EQ(sub->textspec().style, kUnderline);
  EXPECT_EQ(shows->textspec().style, kUnderline);
  run("close window w1");
}

}  // namespace

namespace {

// Two classes that show each other in subwindows: the nesting stops where
// the chain of fields above a subwindow grows too long, with the error in
// its place, instead of making subwindows without end. Every field above
// counts, so a group box round each subwindow halves the depth reached.
TEST_F(Subwindows, ClassesShowingEachOtherStopAtTheDeepestNesting) {
  constexpr int32_t kGroupBoxType = 24;
  constexpr short kRound = 4;
  constexpr int kMostAbove = 999;  // fields above the deepest subwindow
  auto subwindowof = [&](int32_t cls, const char* shows, bool boxed) {
    if (boxed) addfield(kRound, "round", nullptr, 0, cls, kGroupBoxType);
    nestsubwindow(cls, shows, boxed ? kRound : 0);
  };
  addsub("\"Inner\"");
  str255 message;
  rstr(tqfSubwindow::kErrTooDeep, message);
  ASSERT_GT(message.len(), 0);
  // The window stands above kSub, the first subwindow: each nested one
  // has one field more above it than the one it sits in, two with boxes.
  const struct {
    bool boxed;
    int depth;
  } cases[] = {{false, kMostAbove}, {true, (kMostAbove + 1) / 2}};
  for (const auto& c : cases) {
    subwindowof(inner, "Other", c.boxed);
    subwindowof(other, "Inner", c.boxed);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    // Down the chain to the field that stands in for the subwindow too deep.
    tqfld* at = w->fldfromnum(kSub);
    int depth = 0;
    while (auto* sub = dynamic_cast<tqfSubwindow*>(at)) {
      if (c.boxed && depth > 0) {
        ASSERT_NE(sub->parent(), nullptr);
        EXPECT_EQ(sub->parent()->kind(), tqfGroupBox::kKind) << depth;
      }
      at = sub->fldfromnum(kNested);
      ++depth;
    }
    auto* error = dynamic_cast<tqfEdit*>(at);
    ASSERT_NE(error, nullptr) << c.boxed;
    EXPECT_EQ(error->gettext(), std::string(message.view())) << c.boxed;
    EXPECT_EQ(depth, c.depth) << c.boxed;
    run("close window w1");
  }
}

// A complex grid counts the fields above it as a subwindow does: in two
// classes that show each other, the grid beside the deepest subwindow is
// the depth error's field too, and every grid above it a grid.
TEST_F(Subwindows, AComplexGridBelowTooManyFieldsIsTheDepthErrorsField) {
  constexpr int32_t kComplexGrid = 12;
  constexpr short kGrid = kNested + 1;
  addsub("\"Inner\"");
  for (const auto& [cls, shows] : {std::pair{inner, "Other"}, std::pair{other, "Inner"}}) {
    nestsubwindow(cls, shows, 0);
    addfield(kGrid, "grid", nullptr, 0, cls, kComplexGrid);
  }
  str255 message;
  rstr(tqfSubwindow::kErrTooDeep, message);
  ASSERT_GT(message.len(), 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  int depth = 0;
  for (auto* sub = subof(w); sub != nullptr; ++depth) {
    tqfld* grid = sub->fldfromnum(kGrid);
    ASSERT_NE(grid, nullptr) << depth;
    auto* next = dynamic_cast<tqfSubwindow*>(sub->fldfromnum(kNested));
    const auto* error = dynamic_cast<tqfEdit*>(grid);
    EXPECT_EQ(error != nullptr && error->gettext() == std::string(message.view()), next == nullptr) << depth;
    if (next != nullptr) {
      EXPECT_EQ(grid->kind(), kFLDcomplexGridKind) << depth;
    }
    sub = next;
  }
  EXPECT_GT(depth, 1);
  run("close window w1");
}

// A subwindow may stand in a complex grid, but the fields it shows stand
// in the grid too: a grid of the class it shows is the nesting error's
// field there, and the same class shown outside a grid makes its grid.
TEST_F(Subwindows, AGridShownInASubwindowInsideAComplexGridIsTheNestingErrorsField) {
  constexpr int32_t kComplexGrid = 12, kStringGrid = 21, kDataGrid = 26;
  constexpr short kGrid = kSub + 1, kShown = 2;
  addsub("\"Inner\"");
  addfield(kGrid, "grid", nullptr, 0, 0, kComplexGrid);
  str255 message;
  rstr(tqfWrfmt::kErrGridInGrid, message);
  ASSERT_GT(message.len(), 0);
  for (const int32_t shown : {kComplexGrid, kStringGrid, kDataGrid})
    for (const bool ingrid : {true, false}) {
      const std::string named = std::to_string(shown) + (ingrid ? " in the grid" : " outside");
      column(kSub, convrec::kObjLink, ingrid ? kGrid : 0);
      addfield(kShown, "shown", nullptr, 0, inner, shown);
      tqfWndopen* w = open("w1");
      tqfSubwindow* sub = subof(w);
      ASSERT_NE(sub, nullptr) << named;
      EXPECT_EQ(sub->parent(), ingrid ? w->fldfromnum(kGrid) : static_cast<tqfld*>(w)) << named;
      tqfld* f = sub->fldfromnum(kShown);
      ASSERT_NE(f, nullptr) << named;
      const auto* error = dynamic_cast<tqfEdit*>(f);
      EXPECT_EQ(error != nullptr && error->gettext() == std::string(message.view()), ingrid) << named;
      ASSERT_NE(sub->fldfromnum(1), nullptr) << named << ": the other fields are made";
      run("close window w1");
    }
}

}  // namespace

namespace {

// A field of a subwindow tries its event method, then the subwindow
// class's control method, and no further: the window's and the task's
// control methods are not its. The subwindow itself, after its class's
// event method, is a field of the window: its event method there, the
// window's control method, the task's.
TEST_F(Subwindows, ASubwindowsEventsStopAtItsClassOrGoOnAsTheWindowsField) {
  const std::string pass = "\nend event handling (pass on)";
  method(win, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'W')" + pass);
  method(worker, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'T')");
  method(win, kSub, "$event", "on event 10\nset #S1 to concat(#S1,'S')" + pass);
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(kClick, shows, nullptr), 1);
  EXPECT_EQ(log(), "") << "neither the window's nor the task's control method";
  storetext(host.get(), inner, 0, 4, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'I')" + pass);
  run("close window w1");
  w = open("w1");
  sub = subof(w);
  ASSERT_NE(sub, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(kClick, sub->fldfromnum(1), nullptr), 1);
  EXPECT_EQ(log(), "I") << "the subwindow class's control method, and no further";
  EXPECT_EQ(doFieldEdwc(kClick, sub, nullptr), 1);
  EXPECT_EQ(log(), "SWT") << "the subwindow as the window's field";
  run("close window w1");
}

// A method edited while its window is open takes effect at the next
// event: the window's and a shown class's control methods take the events
// their edited event lines name, a field's event method and the window's
// own do what their new lines say, with no reopening.
TEST_F(Subwindows, AMethodEditedWhileItsWindowIsOpenHandlesTheNextEvent) {
  constexpr int kOther = 11;  // an event code other than the click
  addsub("\"Inner\"");
  const std::string pass = "end event handling (pass on)";
  const struct {
    int32_t cls;
    short field;  // its methods: 0 the class's own
    const char* group;  // the notation of its group of methods from the class
    const char* name;
    const char* clicked;  // "fa", "shows" (in the subwindow) or "window"
    int before, after;    // the event codes of its event line
    const char *logbefore, *logafter;
  } cases[] = {
      {win, 0, "Win.$methods", "$fieldevents", "fa", kOther, kClick, "", "W"},
      {inner, 0, "Inner.$methods", "$fieldevents", "shows", kOther, kClick, "", "W"},
      {win, kFa, "Win.$objs.fa.$methods", "$event", "fa", kClick, kOther, "W", ""},
      {win, 0, "Win.$methods", "$event", "window", kOther, kClick, "", "W"},
  };
  // The method's text, its lines apart by newlines (stored) or by
  // carriage returns within a string of a method line (edited).
  auto text = [&](int code, const std::string& apart) {
    return "on event " + std::to_string(code) + apart + "set #S1 to concat(#S1,\"W\")" + apart + pass;
  };
  for (const auto& c : cases) {
    const std::string named = std::string(c.group) + "." + c.name + " clicking " + c.clicked;
    const std::string notation = std::string("$clib.$classes.") + c.group + ".$findname('" + c.name + "')";
    method(c.cls, c.field, c.name, text(c.before, "\n"));
    tqfWndopen* w = open("w1");
    tqfSubwindow* sub = subof(w);
    ASSERT_NE(sub, nullptr) << named;
    const std::string clicked = c.clicked;
    tqfld* f = clicked == "fa" ? w->fldfromnum(kFa) : clicked == "shows" ? sub->fldfromnum(1) : w;
    ASSERT_NE(f, nullptr) << named;
    log();
    doFieldEdwc(kClick, f, nullptr);
    EXPECT_EQ(log(), c.logbefore) << named;
    ASSERT_EQ(run("set n to " + notation + ".$methodtext.$assign(concat('" + text(c.after, "',kCr,'") + "'))").n, 1)
        << named;
    log();
    doFieldEdwc(kClick, f, nullptr);
    EXPECT_EQ(log(), c.logafter) << named << ": edited while open";
    run("close window w1");
    ASSERT_EQ(run("set n to " + notation + ".$methodtext.$assign('')").n, 1) << named;
  }
}

// The old-style handling of an event of a subwindow's field: the mode is
// the open window's around it, and #107 and #134 give the field's number as
// the window the method runs in sees it: within the subwindow's instance
// its own number, elsewhere the subwindow's.
TEST_F(Subwindows, AnOldStyleEventInASubwindowIsSeenFromTheMethodsWindow) {
  constexpr int32_t kOldClick = 5;
  constexpr short kShows = 1;
  addsub("\"Inner\"");
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(kShows);
  ASSERT_NE(shows, nullptr);
  tqcFld click(kOldClick, shows, nullptr, 0);
  uchar handled = 0;
  {
    edvarstype vars;
    w->setedmode(kEdmodeFind, 0, 1);
    EXPECT_FALSE(sub->oldedwc(shows, click, vars, handled)) << "passed over in a find";
    w->setedmode(kEdmodeOff, 0, 1);
  }
  edvarstype& ed = *grtime().getEdvars();
  ASSERT_TRUE(sub->oldedwc(shows, click, ed, handled));
  locptype inside;
  inside.inst = sub->getwinst();
  ASSERT_NE(inside.inst, nullptr);
  const struct {
    const char* where;
    locptype loc;
    int32_t number;
  } cases[] = {{"in the window", locptype{}, kSub}, {"in the subwindow", inside, kShows}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    for (const short n : {107, 134}) {
      fldval v;
      ASSERT_TRUE(rtgethashval(c.loc, n, v)) << n;
      EXPECT_EQ(v.getlong(), c.number) << n;
    }
  }
  ed.reset();
  run("close window w1");
}

// A subwindow inside a subwindow, itself the field of an event: after its
// class's event method, the window is asked for the field of the
// outermost subwindow, the one that lies in the window itself.
TEST_F(Subwindows, ANestedSubwindowGoesOnAsTheOutermostSubwindowsField) {
  constexpr short kNested = 2;
  const std::string pass = "\nend event handling (pass on)";
  method(win, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'W')" + pass);
  method(win, kSub, "$event", "on event 10\nset #S1 to concat(#S1,'S')" + pass);
  method(worker, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'T')");
  storetext(host.get(), other, 0, 2, "$event", "on event 10\nset #S1 to concat(#S1,'O')" + pass);
  addfield(kNested, "nested", nullptr, 0, inner, kSubwindowType, 0, 0, [&](crbtype* r) {
    fldval c = tokens(kCalculation, "\"Other\"");
    r->putfval(kClassCalcColumn, c);
  });
  addsub("\"Inner\"");
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  auto* nested = dynamic_cast<tqfSubwindow*>(sub->fldfromnum(kNested));
  ASSERT_NE(nested, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(kClick, nested, nullptr), 1);
  EXPECT_EQ(log(), "OSWT") << "its class's event method, the outermost subwindow's, the window's, the task's";
  // The outer subwindow itself: its class's event method first.
  storetext(host.get(), inner, 0, 4, "$event", "on event 10\nset #S1 to concat(#S1,'I')" + pass);
  run("close window w1");
  sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(kClick, sub, nullptr), 1);
  EXPECT_EQ(log(), "ISWT");
  run("close window w1");
}

}  // namespace

namespace {

// A subwindow without a context menu of its own ends a context menu
// request there; a field in it without one asks on.
TEST_F(Subwindows, AContextMenuRequestEndsAtTheSubwindow) {
  addsub("\"Inner\"");
  tqfSubwindow* sub = subof(open("w1"));
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  const auto ask = [](tqfld* f) {
    FLDcontextMenuRequest request;
    request.field = f;
    return static_cast<int32_t>(f->WndProc(f->hwnd(), 1036, 0, reinterpret_cast<unsigned long>(&request), 0));
  };
  EXPECT_EQ(ask(shows), kCtxAskParent);
  EXPECT_EQ(ask(sub), kCtxNone);
  run("close window w1");
}

// A window needs the library of its class and the library of a class a
// subwindow in it shows: the window closes with either, not with another.
TEST_F(Subwindows, AWindowNeedsTheLibrariesOfTheClassesItShows) {
  // The libraries are the window's task's, as its classes' are.
  const auto astask = [&](const std::string& text) {
    superinst* before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    run(text);
    threadGMvars::current().curtask = before;
  };
  for (const char* name : {"far", "unused"}) {
    auto lib = make(std::string(name) + ".lbs");
    ASSERT_NE(lib, nullptr);
    int32_t cls = 0;
    ASSERT_EQ(classdir(lib.get()).insert(str255("Far", kCsetNative), kFmtWindow, cls), 0);
    constexpr int32_t kAlwaysVisible = 2;  // seen from other libraries
    ASSERT_EQ(classdir(lib.get()).setflag(cls, kAlwaysVisible), 0);
    lib->close();
    astask("make r refer to $root.$libs.$add(" + quoted(path(std::string(name) + ".lbs")) + ",0,'" + name + "','',code)");
  }
  const auto library = [](const std::string& name) -> tqappfile* {
    for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp())
      if (lib->getinternalname().view() == name) return lib;
    return nullptr;
  };
  tqappfile* const far = library("far");
  tqappfile* const unused = library("unused");
  ASSERT_NE(far, nullptr);
  ASSERT_NE(unused, nullptr);
  addsub("\"far.Far\"");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfSubwindow* sub = subof(w);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->getfref().app, far) << "the subwindow shows the class of the other library";
  EXPECT_TRUE(w->needsApp(host.get()));
  EXPECT_TRUE(w->needsApp(far));
  EXPECT_FALSE(w->needsApp(unused));
  EXPECT_FALSE(w->needsApp(nullptr));
  ASSERT_EQ(app->closeapp(unused, 0), 1);
  EXPECT_NE(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  ASSERT_EQ(app->closeapp(far, 0), 1);
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr) << "closed with the library";
}

// The methods of the class a subwindow shows are custom attributes of the
// subwindow's field item: a method runs in the shown instance and gives
// its return value; a name no method has still says so when it runs.
TEST_F(Subwindows, TheShownClasssMethodsAreAttributesOfTheSubwindowsField) {
  storetext(host.get(), inner, 0, 4, "$twice", "return iv*2");
  addsub("\"Inner\"");
  ASSERT_NE(subof(open("w1")), nullptr);
  EXPECT_EQ(run("set n to $root.$windows.w1.$objs.sub.$twice()").n, 14);
  const roottest::vars v = run("set #ERRCODE to 0\nset n to $root.$windows.w1.$objs.sub.$nosuch()\nset code to #ERRCODE");
  EXPECT_NE(v.code, 0);
  run("close window w1");
}

// A method of a field of the shown class runs as that field's: its
// method's field is the field inside the subwindow, named through it,
// called from outside and from a method of the shown class.
TEST_F(Subwindows, AFieldOfTheShownClassIsItsMethodsField) {
  storetext(host.get(), inner, 1, 0, "$who", "return $methodfield.$fullname");
  storetext(host.get(), inner, 0, 4, "$ask", "return $root.$windows.w1.$objs.sub.$objs.shows.$who()");
  addsub("\"Inner\"");
  ASSERT_NE(subof(open("w1")), nullptr);
  const std::string shows = "$root.$windows.w1.$objs.sub.$objs.shows";
  const std::string full = run("set s to " + shows + ".$fullname").s;
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(run("set s to " + shows + ".$who()").s, full);
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.sub.$ask()").s, full);
  run("close window w1");
}

// A method of the subwindow field itself, in the window's class, comes
// before the shown class's method of the same name; a name only the shown
// class has still reaches the shown class.
TEST_F(Subwindows, TheSubwindowFieldsOwnMethodComesBeforeTheShownClasss) {
  storetext(host.get(), inner, 0, 4, "$twice", "return iv*2");
  storetext(host.get(), inner, 0, 5, "$thrice", "return iv*3");
  method(win, kSub, "$twice", "return 5");
  addsub("\"Inner\"");
  ASSERT_NE(subof(open("w1")), nullptr);
  EXPECT_EQ(run("set n to $root.$windows.w1.$objs.sub.$twice()").n, 5);
  EXPECT_EQ(run("set n to $root.$windows.w1.$objs.sub.$thrice()").n, 21);
  run("close window w1");
}

// Asked from inside the instance a subwindow shows, the subwindow's field
// answers that instance's own attributes after its own; asked from
// elsewhere, it answers only its own.
TEST_F(Subwindows, FromInsideItsInstanceTheSubwindowAnswersTheInstancesAttributes) {
  storetext(host.get(), inner, 0, 4, "$probe", "do $cinst.$private.$assign(1)\nreturn $root.$windows.w1.$objs.sub.$private");
  storetext(host.get(), inner, 0, 5, "$ownname", "return $root.$windows.w1.$objs.sub.$name");

  addsub("\"Inner\"");
  ASSERT_NE(subof(open("w1")), nullptr);
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.sub.$probe()").s, "1");
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.sub.$ownname()").s, "sub") << "its own name, not the instance's";
  EXPECT_EQ(run("set s to $root.$windows.w1.$objs.sub.$private").s, "") << "not asked from inside";
  run("close window w1");
}

// In a method of the class a subwindow shows, the current instance is the
// subwindow's field as its window holds it, answering as that instance:
// its variables by name, its class and methods, its name (the field's),
// the groups of the objects it shows and the field's own attributes.
TEST_F(Subwindows, InTheShownClassTheCurrentInstanceIsTheSubwindowAnsweringAsItsInstance) {
  storetext(host.get(), inner, 0, 4, "$twice", "return iv*2");
  const struct {
    const char* path;
    const char* reads;
  } cases[] = {
      {"$cinst.$objs.shows.$name", "shows"},
      {"$cinst.$objs.shows.$fieldname", "iv"},
      {"$cinst.$objs.$first().$name", "shows"},
      {"$cinst.iv", "7"},
      {"$cinst.$twice()", "14"},
      {"$cinst.$cclass.$name", "Inner"},
      {"$cinst.$name", "sub"},
      {"$cinst.$top", "10"},
      {"$cinst.$subinst().iv", "7"},
  };
  addsub("\"Inner\"");
  placesub(50, 60);
  short slot = 5;
  for (const auto& c : cases) {
    const std::string name = "$ask" + std::to_string(slot);
    storetext(host.get(), inner, 0, slot++, name, std::string("return ") + c.path);
  }
  ASSERT_NE(subof(open("w1")), nullptr);
  slot = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(att("$subinst().$ask" + std::to_string(slot++) + "()"), c.reads);
  }
  run("close window w1");
}

// Moved into another field, the subwindow names its instance by the item
// of where it lies now: the current instance's path goes through the
// field it was moved into.
TEST_F(Subwindows, AMovedSubwindowsInstanceIsNamedWhereTheSubwindowLiesNow) {
  constexpr int32_t kScrollBox = 17;
  constexpr unsigned kMsgMovedToParent = 1077;
  storetext(host.get(), inner, 0, 4, "$whereami", "return $cinst.$fullname");
  addsub("\"Inner\"");
  placesub(50, 60);
  placesub(120, 160, kBox);
  column(kBox, convrec::kObjType, kScrollBox);
  tqfWndopen* w = open("w1");
  tqfSubwindow* sub = subof(w);
  tqfld* const box = w ? w->fldfromnum(kBox) : nullptr;
  ASSERT_TRUE(sub != nullptr && box != nullptr && box->isContainer());
  const std::string before = att("$fullname");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(att("$subinst().$whereami()"), before);
  // As a drop moves a field into another.
  sub->remove();
  sub->insert(box, box->lastchild());
  sub->moveWindowIntoParent();
  WNDsendMessage(sub->frameHwnd(), kMsgMovedToParent, 0, 0);
  const std::string moved = "$root.$windows.w1.$objs.box.$objs.sub";
  const std::string full = run("set s to " + moved + ".$fullname").s;
  ASSERT_FALSE(full.empty());
  EXPECT_NE(full, before) << "the path names the box";
  EXPECT_EQ(run("set s to " + moved + ".$subinst().$whereami()").s, full);
  run("close window w1");
}

}  // namespace

namespace {

// A subwindow shown at another size than its class's: an object whose
// right and bottom edges float stands where that change of size would
// have floated it, at once and in design as in a running window; a
// subwindow of the class's own size moves nothing.
class SubwindowObjects : public Subwindows {
 protected:
  static constexpr uchar kFloatsRight = 0x2, kFloatsBottom = 0x8;
  static constexpr int32_t kClassHeight = 120, kClassWidth = 200;
  static constexpr int32_t kTop = 10, kLeft = 20, kHeight = 20, kWidth = 30;
  // Background object n of class cls inside field container (0: the
  // class's window): a rectangle whose right and bottom edges float; the
  // class kClassHeight by kClassWidth.
  void floatingobject(int32_t cls, short n = 1, int32_t container = 0) {
    addback(n, container, cls, [](crbtype* r) {
      r->setlong(convrec::kObjType, tqbobj::kRect);
      r->setlong(convrec::kObjTop, kTop);
      r->setlong(convrec::kObjLeft, kLeft);
      r->setlong(convrec::kObjHeight, kHeight);
      r->setlong(convrec::kObjWidth, kWidth);
      r->setlong(kColFloat, static_cast<int32_t>(tqfld::convFloatToQflt(kFloatsRight | kFloatsBottom)));
    });
    classholder c(fmtref{host.get(), cls});
    ASSERT_NE(c.get(), nullptr);
    ASSERT_TRUE(wrprops::setwbnd(*c.get(), qrect{0, 0, kClassHeight, kClassWidth}));
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  // The subwindow field showing show, of height by width with border
  // kind border, keeping its size when its class changes.
  void sizedsub(const char* show, int32_t height, int32_t width, int32_t border) {
    addfield(kSub, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c = tokens(kCalculation, show);
      r->putfval(kClassCalcColumn, c);
      r->setlong(kFlags2Column, static_cast<int32_t>(kKeepSize));
      r->setlong(convrec::kObjTop, 0);
      r->setlong(convrec::kObjLeft, 0);
      r->setlong(convrec::kObjHeight, height);
      r->setlong(convrec::kObjWidth, width);
      r->setlong(kBorderColumn, border);
    });
  }
  static constexpr short kColFloat = 21, kBorderColumn = 42;
  static constexpr int32_t kPlainBorder = 1, kPlainInset = 2;
  struct sizecase {
    const char* what;
    int32_t border, inset, taller, wider;
  };
  static constexpr sizecase kCases[] = {{"larger", 0, 0, 30, 60},
                                        {"the class's size", 0, 0, 0, 0},
                                        {"the class's size with its border", kPlainBorder, kPlainInset, 0, 0},
                                        {"larger with a border", kPlainBorder, kPlainInset, 30, 60},
                                        {"smaller", 0, 0, -10, -20}};
  // Where an object placed at left should stand in a subwindow of case k.
  static qrect floated(const sizecase& k, int32_t left = kLeft) {
    return qrect{kTop, left, kTop + kHeight - 1 + k.taller, left + kWidth - 1 + k.wider};
  }
  static void expectplace(const qrect& got, const qrect& want) {
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.bottom, want.bottom);
    EXPECT_EQ(got.right, want.right);
  }
  static int32_t subheight(const sizecase& k) { return kClassHeight + k.inset + 1 + k.taller; }
  static int32_t subwidth(const sizecase& k) { return kClassWidth + k.inset + 1 + k.wider; }
};

TEST_F(SubwindowObjects, AnObjectIsMadeFloatedByTheSubwindowsSizeDifference) {
  // A panel of the shown class holds an object of its own.
  constexpr short kPanel = 3;
  addfield(kPanel, "panel", nullptr, 0, inner, 0, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjTop, kTop);
    r->setlong(convrec::kObjLeft, kLeft);
    r->setlong(convrec::kObjHeight, kClassHeight / 2);
    r->setlong(convrec::kObjWidth, kClassWidth / 2);
  });
  floatingobject(inner);
  floatingobject(inner, 2, kPanel);
  // Beside the object a field whose right and bottom edges float as well.
  constexpr short kBeside = 4;
  constexpr int32_t kBesideLeft = kLeft + kWidth + 10;
  addfield(kBeside, "beside", nullptr, 0, inner, 0, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjTop, kTop);
    r->setlong(convrec::kObjLeft, kBesideLeft);
    r->setlong(convrec::kObjHeight, kHeight);
    r->setlong(convrec::kObjWidth, kWidth);
    r->setlong(kColFloat, static_cast<int32_t>(tqfld::convFloatToQflt(kFloatsRight | kFloatsBottom)));
  });
  for (const sizecase& k : kCases) {
    SCOPED_TRACE(k.what);
    sizedsub("\"Inner\"", subheight(k), subwidth(k), k.border);
    tqfSubwindow* sub = subof(open("w1"));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->width(), subwidth(k));
    ASSERT_EQ(sub->bobjCount(), 1u);
    expectplace(sub->bobj(0)->rect, floated(k));
    tqfld* beside = sub->fldfromnum(kBeside);
    ASSERT_TRUE(beside != nullptr && beside->haswindow());
    qrect place;
    WNDgetWindowRect(beside->hwnd(), &place);
    WNDmapWindowRect(kHWNDscreen, WNDgetParent(beside->hwnd()), &place);
    expectplace(place, floated(k, kBesideLeft));
    // The panel's object keeps its place in the panel; it grows as much.
    ASSERT_NE(sub->fldfromnum(kPanel), nullptr);
    const BOBJarray* inpanel = bobjarray::contained(sub->fldfromnum(kPanel), false);
    ASSERT_NE(inpanel, nullptr);
    ASSERT_EQ(inpanel->size(), 1u);
    const qrect r = inpanel->front()->rect;
    EXPECT_EQ(r.bottom - r.top, kHeight - 1 + k.taller);
    EXPECT_EQ(r.right - r.left, kWidth - 1 + k.wider);
    run("close window w1");
  }
}

// In design the object is a field of its own, whose window encloses the
// object where the size difference puts it.
TEST_F(SubwindowObjects, InDesignTheObjectsFieldTakesTheSubwindowsStyle) {
  floatingobject(other);
  for (const sizecase& k : kCases) {
    SCOPED_TRACE(k.what);
    sizedsub("\"Inner\"", subheight(k), subwidth(k), k.border);
    tqfSubwindow* sub = subof(open("w1"));
    ASSERT_NE(sub, nullptr);
    sub->state(2) |= tqfld::kState2Design;
    ASSERT_EQ(att("$classname.$assign('Other')"), "1");
    ASSERT_EQ(sub->getfref().cls, other);
    std::vector<tqfBobj*> wrappers;
    for (tqfld* at = nullptr; sub->belowChild(at, 1, 0);)
      if (auto* w = dynamic_cast<tqfBobj*>(at); w && w->kind() == tqfBobj::kDesignKind) wrappers.push_back(w);
    ASSERT_EQ(wrappers.size(), 1u);
    expectplace(wrappers.front()->object()->rect, floated(k));
    EXPECT_EQ(sub->bobjCount(), 0u);
    sub->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
    run("close window w1");
  }
}

}  // namespace
