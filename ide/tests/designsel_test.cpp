// What methods do to a window class's design through its fields' notation:
// select fields (a group as one), renumber them with their names, rename
// them (not one a superclass defines; the class's editors hear of it), and
// the property inspector shows the attributes a change altered. Beside
// them, the marks a design window's rulers keep: the mouse position and a
// drag's outline.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designknobs.h"
#include "ide/designsel.h"
#include "fields/fldhelps.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/wfieldlist.h"
#include "library/appfile.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace {

constexpr short kName = 1, kUserNumber = 440, kSelected = 507;

// A class editor that keeps the object-changed messages it gets.
class loggingeditor : public tqfFmtref {
 public:
  loggingeditor(const fmtref& cls, std::vector<std::string>* log) : tqfFmtref(kEditWindow, 0, 0, cls), mLog(log) {}
  intptr_t WndProc(int32_t message, intptr_t a, intptr_t e) override {
    if (message == kStdMessage + tqfMmenumod::kStdObjectChanged)
      mLog->push_back(std::to_string(getfref().cls) + ":" + std::to_string(a) + "," + std::to_string(e));
    return tqfFmtref::WndProc(message, a, e);
  }

 private:
  std::vector<std::string>* mLog;
};

// The window layer's start-up of the field tests; no window is made.
class DesignNotation : public fieldtest::fieldwindowfx<tqwfld> {
 protected:
  void SetUp() override {
    WND_init();
    vp.location = &loc;
  }

  // Fields 1 to count under host, user numbers as field numbers, in
  // design.
  static std::vector<tqfld*> design(tqfld* host, int count) {
    std::vector<tqfld*> made;
    for (int n = 1; n <= count; ++n) {
      FLDcreateStruct c;
      c.parent = host;
      c.insertafter = host->lastchild();
      c.fieldnumber = n;
      made.push_back(new tqfld(&c));
      made.back()->setudnumber(static_cast<int16_t>(n));
      made.back()->state(2) |= tqfld::kState2Design;
    }
    return made;
  }
  // The answer of field to the operation on attribute (value given for an
  // assignment): its result as a number, or -1 when it gave none.
  int32_t ask(tqfld* field, short attribute, short operation, int32_t value = 0) {
    given.setlong(value);
    fldval out;
    if (!field->udAttrib(&item, attribute, operation, 0, vp, out)) return -1;
    return out.getlong();
  }
  std::string name(tqfld* field) {
    fldval out;
    field->udAttrib(&item, kName, tqfld::kOpGet, 0, vp, out);
    str255 text;
    out.getchar(text, 0);
    return std::string(text.view());
  }
  int32_t rename(tqfld* field, const char* text) {
    given.setchar(str255(text, kCsetNative), 0);
    fldval out;
    field->udAttrib(&item, kName, tqfld::kOpAssign, 0, vp, out);
    return out.getlong();
  }

  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
};

// The inspector shows a design's selection in place of what it showed:
// several fields (each member of a group) as one batch, one field alone,
// and the class when nothing is selected; a running window instance
// leaves it as it was.
TEST_F(DesignNotation, TheInspectorShowsTheSelectionOrElseTheClass) {
  struct naming : tqwfld {
    using tqwfld::tqwfld;
    tqitemref* makeNotation(const locptype&, tqfld* field, const qpoint*) override {
      named.push_back(field);
      return new tqitemref();
    }
    std::vector<tqfld*> named;
  };
  tqfPropertyInspector inspector;
  naming editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 4);
  constexpr int32_t kGroup = 7;
  f[1]->setgroupnumber(kGroup);
  f[2]->setgroupnumber(kGroup);
  const struct {
    std::vector<int> selected;
    std::vector<tqfld*> named;
  } rows[] = {{{0, 1, 2}, {f[0], f[1], f[2]}}, {{3}, {f[3]}}, {{}, {&editor}}};
  tqitemref stale;
  for (const auto& r : rows) {
    for (tqfld* x : f) x->setdesignselected(false);
    for (int i : r.selected) f[i]->setdesignselected(true);
    inspector.showObjectProps(loc, nullptr, &stale, nullptr, 1);
    editor.named.clear();
    designsel::setPropertyInspector(&editor);
    EXPECT_EQ(editor.named, r.named) << r.selected.size();
    EXPECT_EQ(inspector.objects().size(), r.named.size()) << r.selected.size();
    EXPECT_EQ(inspector.owner(), &editor);
  }
  naming running(tqwnd::kWindowInstance);
  std::vector<tqfld*> g = design(&running, 1);
  g[0]->setdesignselected(true);
  inspector.showObjectProps(loc, nullptr, &stale, nullptr, 1);
  designsel::setPropertyInspector(&running);
  EXPECT_TRUE(running.named.empty());
  EXPECT_EQ(inspector.objects().size(), 1u);
  EXPECT_EQ(inspector.owner(), &editor) << "the last owner keeps it";
}

// A method selects a field of the design and keeps the rest of the
// selection; a field of a group brings its group with it, and the group
// counts as one. The fields' looks show the selection, its corner squares
// and the lock of an inherited field.
TEST_F(DesignNotation, MethodsSelectFieldsKeepingTheSelectionAndTheirGroups) {
  tqwfld editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 4);
  f[1]->setgroupnumber(7);
  f[2]->setgroupnumber(7);
  const auto selection = [&] {
    std::string s;
    for (tqfld* x : f) s += ask(x, kSelected, tqfld::kOpGet) ? '1' : '0';
    return s;
  };
  const auto look = [&](uchar bit) {
    std::string s;
    for (tqfld* x : f) s += (x->designlook() & bit) ? '1' : '0';
    return s;
  };
  EXPECT_EQ(ask(f[0], kSelected, tqfld::kOpCanAssign), 1);
  // The fields of a selection of more than one show their own corner
  // squares.
  struct step {
    int field;
    int32_t on;
    const char* selected;
    int32_t count;
    const char* ownknobs;
  };
  for (const step& s : {step{0, 1, "1000", 1, "0000"}, step{1, 1, "1110", 2, "1110"}, step{3, 1, "1111", 3, "1111"},
                        step{2, 0, "1001", 2, "1001"}, step{0, 0, "0001", 1, "0000"}, step{0, 0, "0001", 1, "0000"}}) {
    EXPECT_EQ(ask(f[s.field], kSelected, tqfld::kOpAssign, s.on), 1);
    EXPECT_EQ(selection(), s.selected) << s.field << " " << s.on;
    EXPECT_EQ(look(tqfld::kLookSelected), s.selected);
    EXPECT_EQ(designsel::countSelected(&editor), s.count) << s.selected;
    EXPECT_EQ(look(tqfld::kLookOwnKnobs), s.ownknobs) << s.selected;
  }
  // A field a superclass defines is selected as locked, and stays so.
  f[0]->setclasslevel(1);
  for (int32_t on : {1, 0}) {
    ASSERT_EQ(ask(f[0], kSelected, tqfld::kOpAssign, on), 1);
    EXPECT_EQ(look(tqfld::kLookLocked), "1000") << on;
  }
  EXPECT_EQ(designsel::findOneSelected(&editor), f[3]);
  // A field of no design cannot be selected.
  tqfld loose(nullptr);
  EXPECT_EQ(ask(f[0], kSelected, tqfld::kOpCanAssign), 1);
  EXPECT_EQ(ask(&loose, kSelected, tqfld::kOpCanAssign), 0);
  EXPECT_EQ(ask(&loose, kSelected, tqfld::kOpAssign, 1), 0);
  EXPECT_EQ(ask(&loose, kSelected, tqfld::kOpGet), 0);
}

// The design keeps its one selected field, the first selected, through
// every change a method makes; a change by another path leaves it until
// the knobs are reset, and a closing design drops it.
TEST_F(DesignNotation, TheOneSelectedFieldFollowsTheSelection) {
  tqwfld editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 3);
  struct step {
    int field;
    int32_t on;
    int one;  // -1: none
  };
  for (const step& s : {step{2, 1, 2}, step{0, 1, 0}, step{0, 0, 2}, step{2, 0, -1}}) {
    ASSERT_EQ(ask(f[s.field], kSelected, tqfld::kOpAssign, s.on), 1);
    EXPECT_EQ(designsel::oneSelected(&editor), s.one < 0 ? nullptr : f[s.one]) << s.field << " " << s.on;
  }
  f[1]->setdesignselected(true);
  EXPECT_EQ(designsel::oneSelected(&editor), nullptr);
  flddesignsvc().resetknobs(f[1], true);
  EXPECT_EQ(designsel::oneSelected(&editor), f[1]);
  designrulers::forget(&editor);
  EXPECT_EQ(designsel::oneSelected(&editor), nullptr);
}

// The marks of the walks that visit each field or group once nest: a
// level opened on the top field starts clear for every field below it
// (a subwindow's too), and closing it gives back the marks of the level
// around it. A count of the selection, which marks as it goes, leaves the
// marks of a walk it runs within as they were, a group counting once.
TEST_F(DesignNotation, WalksMarkTheirFieldsInALevelOfTheirOwn) {
  struct subwindow : tqfld {
    explicit subwindow(FLDcreateStruct* c) : tqfld(1051, c) {}  // the subwindow field's kind
  };
  tqwfld editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 3);
  FLDcreateStruct c;
  c.parent = &editor;
  c.insertafter = editor.lastchild();
  c.fieldnumber = 4;
  tqfld* sub = new subwindow(&c);
  tqfld* inner = design(sub, 1)[0];
  const auto marks = [&] {
    std::string s;
    for (tqfld* x : {f[0], f[1], f[2], inner}) s += designsel::isMarked(x) ? '1' : '0';
    return s;
  };
  designsel::saveMarkers(&editor);
  designsel::setMarked(f[0]);
  designsel::setMarked(inner);
  EXPECT_EQ(marks(), "1001");
  designsel::saveMarkers(&editor);
  EXPECT_EQ(marks(), "0000") << "a fresh level";
  designsel::setMarked(f[1]);
  EXPECT_EQ(marks(), "0100");
  // A count within: the group of two counts once.
  f[1]->setgroupnumber(7);
  f[2]->setgroupnumber(7);
  for (tqfld* x : f) x->setdesignselected(true);
  EXPECT_EQ(designsel::countSelected(&editor), 2);
  EXPECT_EQ(marks(), "0100") << "the count's own marks are gone with its level";
  designsel::restoreMarkers(&editor);
  EXPECT_EQ(marks(), "1001") << "the level around it as it was";
  designsel::restoreMarkers(&editor);
  EXPECT_EQ(marks(), "0000");
  // Sixteen levels deep, the first mark comes back at the end.
  designsel::setMarked(f[2]);
  for (int k = 0; k < 15; ++k) designsel::saveMarkers(&editor);
  EXPECT_FALSE(designsel::isMarked(f[2]));
  for (int k = 0; k < 15; ++k) designsel::restoreMarkers(&editor);
  EXPECT_TRUE(designsel::isMarked(f[2]));
  designsel::restoreMarkers(&editor);
  EXPECT_EQ(marks(), "0000");
}

// The corner squares of a selection are the outer design's: a field
// selected in a subwindow counts, but keeps its own look.
TEST_F(DesignNotation, ASelectionLeavesTheLookOfASubwindowsFields) {
  struct subwindow : tqfld {
    explicit subwindow(FLDcreateStruct* c) : tqfld(1051, c) {}  // the subwindow field's kind
  };
  tqwfld editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 2);
  FLDcreateStruct c;
  c.parent = &editor;
  c.insertafter = editor.lastchild();
  c.fieldnumber = 3;
  tqfld* sub = new subwindow(&c);
  tqfld* inner = design(sub, 1)[0];
  inner->setdesignselected(true);
  for (tqfld* x : f) ASSERT_EQ(ask(x, kSelected, tqfld::kOpAssign, 1), 1);
  EXPECT_EQ(designsel::countSelected(&editor), 3);
  EXPECT_TRUE(f[0]->designlook() & tqfld::kLookOwnKnobs);
  EXPECT_FALSE(inner->designlook() & tqfld::kLookOwnKnobs);
}

// A top field that keeps the renumberings its class hears of (design
// code 67), old number to new.
class toldeditor : public tqwfld {
 public:
  toldeditor() : tqwfld(kEditWindow) {}
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == kMsgDesign && wParam == kDesignRenumbered) told += std::to_string(lParam) + ">" + std::to_string(extra);
    return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  }
  using tqwfld::WndProc;
  std::string told;
};

// Renumbering a field in design moves its name with it, and the fields
// between make room, each keeping its own name, while the class hears of
// it; a number past either end gives the first or last place among the
// fields (an object numbered just above every field, between the fields
// and the objects, is none of them and keeps its number), a field a
// superclass defines keeps its number, and outside design nothing is
// renumbered through the notation, nor is the class told of a renumbering.
TEST_F(DesignNotation, RenumberingAFieldTakesItsNameAlong) {
  toldeditor editor;
  editor.state(2) |= tqfld::kState2Design;
  std::vector<tqfld*> f = design(&editor, 5);
  constexpr int16_t kBetweenSides = tqwfld::kMostUdNumber + 1;
  f[4]->setudnumber(kBetweenSides);
  const char* names[] = {"a", "b", "c", "d"};
  for (int n = 0; n < 4; ++n) ASSERT_EQ(rename(f[n], names[n]), 1);
  const auto numbers = [&] {
    std::string s;
    for (int n = 0; n < 4; ++n) s += std::to_string(f[n]->udnumber());
    return s;
  };
  struct step {
    int field;
    int32_t to;
    int32_t result;
    const char* numbers;
    const char* told;
  };
  for (const step& s : {step{1, 4, 1, "1423", "2>4"}, step{1, 1, 1, "2134", "4>1"}, step{3, 3, 1, "2143", "4>3"},
                        step{0, 0, 1, "1243", "2>1"}, step{0, 5, 1, "4132", "1>4"}, step{0, 65537, 1, "4132", ""},
                        step{0, -1, 1, "1243", "4>1"}, step{3, 100, 1, "1234", "3>4"},
                        step{4, 0, 0, "1234", ""}}) {
    editor.told.clear();
    EXPECT_EQ(ask(f[s.field], kUserNumber, tqfld::kOpAssign, s.to), s.result) << s.field << " to " << s.to;
    EXPECT_EQ(numbers(), s.numbers) << s.field << " to " << s.to;
    EXPECT_EQ(editor.told, s.told) << s.field << " to " << s.to;
    for (int n = 0; n < 4; ++n) EXPECT_EQ(name(f[n]), names[n]) << "field " << n + 1 << " keeps its name";
  }
  EXPECT_EQ(f[4]->udnumber(), kBetweenSides);
  f[1]->setclasslevel(1);
  EXPECT_EQ(ask(f[1], kUserNumber, tqfld::kOpAssign, 4), 0);
  EXPECT_EQ(numbers(), "1234") << "an inherited field is locked";
  f[1]->setclasslevel(0);
  EXPECT_EQ(ask(f[0], kUserNumber, tqfld::kOpCanAssign), 1);
  for (tqfld* x : f) x->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  EXPECT_EQ(ask(f[0], kUserNumber, tqfld::kOpCanAssign), 0);
  EXPECT_EQ(ask(f[0], kUserNumber, tqfld::kOpAssign, 4), 0);
  EXPECT_EQ(numbers(), "1234") << "a live field keeps its number";
  editor.state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  editor.told.clear();
  EXPECT_TRUE(designsel::setUdNumber(&editor, f[0], 4));
  EXPECT_EQ(numbers(), "4123");
  EXPECT_EQ(editor.told, "") << "outside design the class is not told";
}

// The field list drops the lines of fields deleted with their holder
// (never taken off it, as their class had gone from them) when a field
// moves, reading nothing of theirs.
TEST_F(DesignNotation, TheFieldListDropsTheLinesOfFieldsGoneWithTheirHolder) {
  tqwfld editor(kEditWindow);
  editor.state(2) |= tqfld::kState2Design;
  std::vector<tqfld*> f = design(&editor, 2);
  for (int16_t n = 3; n <= 4; ++n) {
    FLDcreateStruct c;
    c.parent = f[0];
    c.insertafter = f[0]->lastchild();
    c.fieldnumber = n;
    f.push_back(new tqfld(&c));
    f.back()->setudnumber(n);
  }
  for (tqfld* x : f) x->state(3) |= tqfld::kState3UserDefined;
  tqfWindowFieldList list(&editor);
  ASSERT_EQ(list.count(), 4u);
  delete f[0];
  ASSERT_TRUE(designsel::setUdNumber(&editor, f[1], 1));
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list.fieldof(0), f[1]);
}

// Told that what a design shows changed, the field list shows by then
// every named field of that design, and of no other.
TEST_F(DesignNotation, TheFieldListReadsTheDesignAgainWhenToldItChanged) {
  tqwfld editor(kEditWindow), other(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 3);
  f[0]->state(3) |= tqfld::kState3UserDefined;
  tqfWindowFieldList list(&editor);
  ASSERT_EQ(list.count(), 1u);
  // Named without the list hearing of it.
  f[1]->state(3) |= tqfld::kState3UserDefined;
  f[2]->state(3) |= tqfld::kState3UserDefined;
  windowfieldlist().setMVdata(&other, nullptr);
  EXPECT_EQ(list.count(), 1u);
  windowfieldlist().setMVdata(&editor, nullptr);
  EXPECT_EQ(list.count(), 3u);
  EXPECT_EQ(list.fieldof(2), f[2]);
}

// A field of the design with its own window that counts how often it is
// asked to show its number afresh.
class countedfield : public tqfld {
 public:
  explicit countedfield(FLDcreateStruct* c) : tqfld(c) {}
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == kMsgDesign && wParam == kDesignRepaint) ++repaints;
    return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  }
  using tqfld::WndProc;
  int repaints = 0;
};

// A renumbered field takes its place among its siblings in the tree and
// among their windows, on its own side (fields, or background objects
// above every field), whichever way it moves and however far past an end
// the number asked lies; the fields it passes, and the field, are
// repainted, the field list shows the new order, the class's method
// editors hear of it, and the inspector shows the number afresh. A locked
// field keeps its place; a number it has already changes nothing.
TEST_F(DesignNotation, ARenumberedFieldTakesItsPlaceAmongItsSiblingsAndTheirWindows) {
  tqappfile lib;
  std::vector<std::string> log;
  // The editor in a window of its own, which it deletes with itself.
  auto* editor = new loggingeditor(fmtref{&lib, 1}, &log);
  os = new OSwindow(qrect{100, 50, 299, 349}, 0);
  top = editor;
  FLDcreateStruct window;
  window.port = os;
  window.style = kWSvisible | kWSclipChildren;
  window.rect = qrect{0, 0, 199, 299};
  ASSERT_TRUE(top->setup(&window));
  top->state(2) |= tqfld::kState2Design;
  // Idents 1 to 4 are fields numbered so; 5 and 6 stand on the background
  // objects' side.
  std::vector<countedfield*> f;
  for (int32_t ident = 1; ident <= 6; ++ident) {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = top->lastchild();
    c.parentwnd = top->hwnd();
    c.style = kWSvisible;
    c.rect = qrect{ident * 20, 10, ident * 20 + 15, 100};
    c.fieldnumber = ident;
    c.flags = 0x01;
    f.push_back(new countedfield(&c));
    ASSERT_TRUE(f.back()->setup(&c));
    f.back()->setudnumber(static_cast<int16_t>(ident <= 4 ? ident : tqwfld::kMostUdNumber + ident - 3));
    f.back()->state(3) |= tqfld::kState3UserDefined;
  }
  tqfWindowFieldList list(top);
  tqfPropertyInspector inspector;
  const auto numbers = [&] {
    std::string s;
    for (tqfld* x : f) s += (s.empty() ? "" : " ") + std::to_string(x->udnumber());
    return s;
  };
  const auto ids = [](tqfld* x) { return x ? std::to_string(x->fieldnumber()) : std::string("?"); };
  const auto tree = [&] {
    std::string s;
    for (tqfld* x = top->firstchild(); x; x = x->nextsibling()) s += ids(x);
    return s;
  };
  const auto windows = [&] {
    std::string s;
    for (HWNDstruct* h = WNDgetWindow(top->hwnd(), 1); h; h = WNDgetWindow(h, 4)) s += ids(tqfld::getValidField(h));
    return s;
  };
  const auto lines = [&] {
    std::string s;
    for (size_t n = 0; n < list.count(); ++n) s += ids(list.fieldof(n));
    return s;
  };
  struct step {
    int ident;
    int32_t to;
    bool result;
    const char* numbers;
    const char* order;     // of the tree, the windows and the list's lines
    const char* repaints;  // the idents repainted
  };
  constexpr int16_t kFirstObject = tqwfld::kMostUdNumber + 2;
  for (const step& s : {
           step{1, 3, true, "3 1 2 4 16385 16386", "231456", "123"},         // up
           step{4, 1, true, "4 2 3 1 16385 16386", "423156", "1234"},        // down
           step{3, 3, true, "4 2 3 1 16385 16386", "423156", ""},            // its own number
           step{2, 0, true, "4 1 3 2 16385 16386", "243156", "24"},          // before the first
           step{2, 32000, true, "3 4 2 1 16385 16386", "431256", "1234"},    // past the last field
           step{6, 0, true, "3 4 2 1 16386 16385", "431265", "56"},          // an object before the first object
           step{5, kFirstObject, true, "3 4 2 1 16385 16386", "431256", "56"},  // and back
           step{5, 70000, true, "3 4 2 1 16386 16385", "431265", "56"},      // past the last object
       }) {
    for (countedfield* x : f) x->repaints = 0;
    log.clear();
    inspector.updateAll();
    const std::string what = std::to_string(s.ident) + " to " + std::to_string(s.to);
    EXPECT_EQ(ask(f[s.ident - 1], kUserNumber, tqfld::kOpAssign, s.to), s.result ? 1 : 0) << what;
    EXPECT_EQ(numbers(), s.numbers) << what;
    EXPECT_EQ(tree(), s.order) << what;
    EXPECT_EQ(windows(), s.order) << what;
    EXPECT_EQ(lines(), s.order) << what;
    std::string repainted;
    for (countedfield* x : f)
      if (x->repaints > 0) repainted += ids(x);
    EXPECT_EQ(repainted, s.repaints) << what;
    EXPECT_EQ(log, (*s.repaints ? std::vector<std::string>{"1:0,0"} : std::vector<std::string>{})) << what;
    EXPECT_EQ(inspector.redrawlines(), std::vector<short>{kUserNumber}) << what;
  }
  // A locked field (or one of a read-only class) keeps its number and place.
  f[0]->setdesignlook(tqfld::kLookLocked, true);
  EXPECT_EQ(ask(f[0], kUserNumber, tqfld::kOpAssign, 1), 0);
  f[1]->state(5) |= tqfld::kState5ReadOnlyClass;
  EXPECT_EQ(ask(f[1], kUserNumber, tqfld::kOpAssign, 1), 0);
  EXPECT_EQ(numbers(), "3 4 2 1 16386 16385");
  EXPECT_EQ(tree(), "431265");
  // The knobs around the selected field stay above it when its window
  // goes before every other.
  ASSERT_TRUE(designsel::selectField(top, f[2], true));
  ASSERT_TRUE(tqfDesignKnob::visible());
  EXPECT_EQ(ask(f[2], kUserNumber, tqfld::kOpAssign, 0), 1);
  HWNDstruct* h = WNDgetWindow(top->hwnd(), 1);
  for (int n = 0; n < tqfDesignKnob::kKnobCount; ++n, h = WNDgetWindow(h, 4)) {
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(isKnobWindow(h)) << "window " << n << " from the front";
  }
  tqfDesignKnob::killKnobs();
  delete top;
  delete os;
}

// A field a superclass defines keeps its name; renaming one of the class's
// own fields in its editor tells every editor of the class and of its
// subclasses, and no other.
TEST_F(DesignNotation, AnInheritedFieldKeepsItsNameAndARenameTellsTheClasssEditors) {
  tqappfile lib;
  constexpr int32_t kSuper = 1, kSub = 2, kOther = 3;
  lib.setsuperclass(kSub, kSuper);
  std::vector<std::string> log;
  {
    loggingeditor super(fmtref{&lib, kSuper}, &log), sub(fmtref{&lib, kSub}, &log), other(fmtref{&lib, kOther}, &log);
    std::vector<tqfld*> f = design(&super, 2);
    ASSERT_EQ(rename(f[1], "own"), 1);
    f[0]->setclasslevel(1);
    ASSERT_EQ(rename(f[0], "  total "), 0);
    EXPECT_EQ(ask(f[0], kName, tqfld::kOpCanAssign), 0);
    EXPECT_EQ(ask(f[1], kName, tqfld::kOpCanAssign), 1);
    EXPECT_EQ(name(f[0]), "1") << "the inherited field was not renamed";
    EXPECT_EQ(name(f[1]), "own");
    // Only the rename of the class's own field was told, to the editors
    // of the class and its subclass.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"1:0,-1", "2:0,-1"}));
    log.clear();
    // A field of a running window is renamed without telling an editor.
    tqwfld running(700);
    std::vector<tqfld*> live = design(&running, 1);
    EXPECT_EQ(rename(live[0], "x"), 1);
    EXPECT_TRUE(log.empty());
  }
}

// A change that alters other attributes has the inspector show those
// afresh: the float mode the extended style and the scroll bar, the border
// kind its line style and colour (only when it changes), the background
// value the colours and the pattern.
TEST_F(DesignNotation, TheInspectorShowsWhatAChangeAlsoAltered) {
  tqfPropertyInspector inspector;
  tqfld field(nullptr);
  constexpr short kFloat = 470, kBorder = 494, kBackValue = 1019;
  constexpr int32_t kFirstFloat = 180, kFirstBorder = 1401, kFirstBackValue = 1370;
  struct row {
    short attribute;
    int32_t value;
    std::vector<short> lines;
  };
  for (const row& r : {row{kFloat, kFirstFloat + 1, {438, 409}}, row{kBorder, kFirstBorder + 1, {469, 720}},
                       row{kBorder, kFirstBorder + 1, {}}, row{kBackValue, kFirstBackValue + 2, {464, 416, 417}}}) {
    inspector.updateAll();
    given.setconstant(static_cast<short>(r.value));
    fldval out;
    // The border kind is one of the attributes field classes share.
    ASSERT_TRUE(r.attribute == kBorder ? field.udAttribSupport(&item, r.attribute, tqfld::kOpAssign, 0, vp, out)
                                       : field.udAttrib(&item, r.attribute, tqfld::kOpAssign, 0, vp, out));
    EXPECT_EQ(out.getlong(), 1) << r.attribute;
    EXPECT_EQ(inspector.redrawlines(), r.lines) << r.attribute;
  }
}

// The rulers mark the mouse over a design until a scroll or a press makes
// them forget it, or the mouse goes over another design; a drag's outline
// is marked on its target's rulers where the drag has taken it, and
// hiding the drag takes away the outline shown. A window that is no design editor
// has no rulers to mark.
TEST_F(DesignNotation, TheRulersMarkTheMouseAndADragsOutline) {
  tqappfile lib;
  tqfFmtref one(kEditWindow, 0, 0, fmtref{&lib, 1}), two(kEditReport, 0, 0, fmtref{&lib, 2});
  designrulers::mouseAt(&one, qpoint{30, 40});
  EXPECT_EQ(designrulers::current(), &one);
  EXPECT_EQ(designrulers::of(&one).mouse.h, 40);
  designrulers::mouseAt(&two, qpoint{5, 6});
  EXPECT_EQ(designrulers::of(&one).mouse.h, -1) << "one mouse position at a time";
  EXPECT_EQ(designrulers::of(&two).mouse.v, 5);
  designrulers::clearRulerMousePosition();
  EXPECT_EQ(designrulers::current(), nullptr);
  EXPECT_EQ(designrulers::of(&two).mouse.h, -1);

  std::vector<tqfld*> f = design(&two, 1);
  designrulers::mouseAt(&two, qpoint{1, 1});
  auto* drag = new FLDdragDrop;
  drag->target = f[0];
  drag->start = qpoint{100, 100};
  drag->current = qpoint{110, 95};
  drag->outline = qrect{90, 90, 99, 139};
  designrulers::showRulerPositions(drag);
  const qrect shown = designrulers::of(&two).outline;
  EXPECT_EQ((std::vector<int32_t>{shown.top, shown.left, shown.bottom, shown.right}),
            (std::vector<int32_t>{100, 85, 109, 134}));
  EXPECT_EQ(designrulers::of(&two).mouse.h, -1) << "a drag takes the mouse position away";
  // Let go elsewhere: the outline shown goes, not one where the drag ended.
  drag->current = qpoint{130, 60};
  designrulers::hideRulerPositions(drag);
  EXPECT_LT(designrulers::of(&two).outline.right, designrulers::of(&two).outline.left) << "no outline left";

  // A field asks its top field to show a rectangle; other modes show
  // nothing.
  qrect box{1, 2, 3, 4};
  tqwfld::rulerrect given{&box, nullptr};
  for (unsigned long mode : {tqwfld::kRulersRect, 9ul})
    EXPECT_EQ(f[0]->WndProc(nullptr, 1037, tqwfld::kDesignRulers, mode, reinterpret_cast<unsigned long>(&given)), 1u);
  EXPECT_EQ(designrulers::of(&two).outline.right, 4);

  tqwfld running(700);
  std::vector<tqfld*> live = design(&running, 1);
  designrulers::mouseAt(&running, qpoint{1, 1});
  drag->target = live[0];
  designrulers::showRulerPositions(drag);
  EXPECT_EQ(designrulers::current(), nullptr);
  EXPECT_LT(designrulers::of(&running).outline.right, designrulers::of(&running).outline.left);
  designrulers::hideRulerPositions(drag);

  // An editor that closes with an outline shown leaves no marks behind.
  auto* closing = new tqfFmtref(kEditWindow, 0, 0, fmtref{&lib, 3});
  qrect outline{1, 2, 3, 4};
  closing->updateRulerPositions(outline, 0, nullptr);
  const int32_t unique = closing->uniqueid();
  ASSERT_EQ(designrulers::of(unique).outline.right, 4);
  delete closing;
  EXPECT_LT(designrulers::of(unique).outline.right, designrulers::of(unique).outline.left);
  delete drag;
}

}  // namespace

// A message sent to the selection reaches a field's selected fields
// before the field and each field once, the insides of a subwindow only
// when asked; with outer the top field then hears code 21 naming the code
// and its answer is the result.
TEST_F(DesignNotation, AMessageToTheSelectionReachesInnerFieldsFirstAndEachOnce) {
  constexpr unsigned long kCode = 40, kSentSelected = 21, kTopAnswer = 7;
  std::vector<std::string> heard;
  struct heardfield : tqfld {
    heardfield(int32_t kind, FLDcreateStruct* c, std::vector<std::string>* log) : tqfld(kind, c), mLog(log) {}
    using tqfld::WndProc;
    uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long code, unsigned long a,
                     unsigned long b) override {
      if (msg == kMsgDesign && code == kCode) {
        mLog->push_back(std::to_string(udnumber()) + ":" + std::to_string(a) + "," + std::to_string(b));
        return static_cast<uint32_t>(udnumber());
      }
      return tqfld::WndProc(hwnd, msg, code, a, b);
    }
    std::vector<std::string>* mLog;
  };
  struct heardtop : tqwfld {
    heardtop() : tqwfld(kEditWindow) {}
    using tqwfld::WndProc;
    uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long code, unsigned long a,
                     unsigned long b) override {
      if (msg == kMsgDesign && code == kSentSelected) {
        told += std::to_string(a) + "," + std::to_string(b) + ";";
        return kTopAnswer;
      }
      return tqwfld::WndProc(hwnd, msg, code, a, b);
    }
    std::string told;
  };
  heardtop editor;
  // Field 1 holds 2, which holds 3; field 4 is a subwindow holding 5;
  // field 6 is not selected.
  const auto make = [&](tqfld* parent, int number, int32_t kind = 0) {
    FLDcreateStruct c;
    c.parent = parent;
    c.insertafter = parent->lastchild();
    c.fieldnumber = number;
    auto* f = new heardfield(kind, &c, &heard);
    f->setudnumber(static_cast<int16_t>(number));
    f->state(2) |= tqfld::kState2Design;
    if (number != 6) f->setdesignselected(true);
    return f;
  };
  constexpr int32_t kSubwindow = 1051;
  tqfld* outer = make(&editor, 1);
  make(make(outer, 2), 3);
  make(make(&editor, 4, kSubwindow), 5);
  make(&editor, 6);

  EXPECT_EQ(designsel::sendSelected(&editor, &editor, kCode, 8, 9, false, false), 4u);
  EXPECT_EQ(heard, (std::vector<std::string>{"3:8,9", "2:8,9", "1:8,9", "4:8,9"}));
  EXPECT_EQ(editor.told, "");

  heard.clear();
  EXPECT_EQ(designsel::sendSelected(&editor, &editor, kCode, 1, 2, true, true), kTopAnswer);
  EXPECT_EQ(heard, (std::vector<std::string>{"3:1,2", "2:1,2", "1:1,2", "5:1,2", "4:1,2"}));
  EXPECT_EQ(editor.told, "40,0;");

  // Below one field only that field's selected fields hear it.
  heard.clear();
  designsel::sendSelected(&editor, outer, kCode, 0, 0, false, false);
  EXPECT_EQ(heard, (std::vector<std::string>{"3:0,0", "2:0,0"}));
}

namespace {

// The counts of the selection: a group of three counts once, but three
// times exactly; the locked and inherited ones apart. A selection mixing
// a group and other fields can be grouped, one that is exactly a group
// cannot (grouping it again takes it out of the group).
TEST_F(DesignNotation, TheSelectionCountsAndGroupsAsOne) {
  tqwfld editor(kEditWindow);
  std::vector<tqfld*> f = design(&editor, 4);
  for (int k : {0, 1, 2}) f[static_cast<size_t>(k)]->setgroupnumber(5);
  f[3]->setclasslevel(1);
  EXPECT_FALSE(designsel::canGroup(&editor)) << "nothing selected";
  ASSERT_EQ(ask(f[0], kSelected, tqfld::kOpAssign, 1), 1);
  EXPECT_EQ(designsel::countSelected(&editor), 1);
  EXPECT_EQ(designsel::countSelectedExact(&editor), 3);
  EXPECT_EQ(designsel::countSelectedInherited(&editor), 0);
  EXPECT_FALSE(designsel::canGroup(&editor)) << "exactly one group";
  ASSERT_EQ(ask(f[3], kSelected, tqfld::kOpAssign, 1), 1);
  EXPECT_EQ(designsel::countSelected(&editor), 2);
  EXPECT_EQ(designsel::countSelectedExact(&editor), 4);
  EXPECT_EQ(designsel::countSelectedInherited(&editor), 1);
  EXPECT_EQ(designsel::countSelectedLocked(&editor), 1);
  EXPECT_TRUE(designsel::canGroup(&editor)) << "a group and another field";
}

}  // namespace
