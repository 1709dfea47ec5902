// The field tree: linking in order, unlinking, the validity test, a field
// destroyed with its children, and the nearest user-defined field; the
// current field and what its change tells the fields above it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <initializer_list>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "engine/method/gnum.h"
#include "core/data/qlist.h"
#include "library/convrecords.h"
#include "core/iface/calcsvc.h"
#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/tests/charswap.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/oldedwc.h"
#include "fields/tqfeditmask.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "platform/errors.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/tqwnd.h"
#include "engine/method/handlers.h"

namespace {

std::vector<int32_t> childnumbers(const tqfld& f) {
  std::vector<int32_t> n;
  for (tqfld* c = f.firstchild(); c; c = c->nextsibling()) n.push_back(c->fieldnumber());
  std::vector<int32_t> back;
  for (tqfld* c = f.lastchild(); c; c = c->prevsibling()) back.insert(back.begin(), c->fieldnumber());
  EXPECT_EQ(n, back) << "the two directions disagree";
  return n;
}

tqfld* child(tqfld* parent, int32_t number, tqfld* after) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = after;
  c.fieldnumber = number;
  return new tqfld(&c);
}

// A window of top's, brought to the front; the caller deletes it after top.
tqwnd* frontwindow(tqwfld* top) {
  qrect r{0, 0, 100, 100};
  auto* w = new tqwnd(top, r, 0, 1);
  top->setWind(w);
  w->tofront(1, 1);
  return w;
}

// A window instance's top field in front, with no current field and no
// global default button yet; w is its window.
tqwfld* frontinstance(tqwnd*& w) {
  tqfld::setCurField(nullptr);
  tqfld::smDefaultButton = nullptr;
  auto* top = new tqwfld(700);
  w = frontwindow(top);
  return top;
}

TEST(FieldTree, ChildrenLinkInOrderAndGoWithTheirParent) {
  auto* top = new tqfld(nullptr);
  EXPECT_EQ(top->kind(), 1025);
  tqfld* a = child(top, 1, nullptr);
  tqfld* c = child(top, 3, a);
  tqfld* b = child(top, 2, a);
  tqfld* first = child(top, 0, nullptr);
  EXPECT_EQ(childnumbers(*top), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_NE(a->uniqueid(), b->uniqueid());
  // Unlinked, the first and the last leave their parent's ends right.
  delete first;
  delete c;
  EXPECT_EQ(childnumbers(*top), (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(tqfld::isValid(c));
  tqfld* grand = child(b, 7, nullptr);
  ASSERT_TRUE(tqfld::isValid(grand));
  // The user-defined field is the nearest one marked, the field itself
  // included.
  EXPECT_EQ(grand->getUdField(), nullptr);
  top->state(3) |= tqfld::kState3UserDefined;
  b->state(3) |= tqfld::kState3UserDefined;
  EXPECT_EQ(grand->getUdField(), b);
  EXPECT_EQ(a->getUdField(), top);
  delete top;
  for (tqfld* f : {top, a, b, grand}) EXPECT_FALSE(tqfld::isValid(f));
  EXPECT_FALSE(tqfld::isValid(nullptr));
}

// A field that goes leaves none of the program's remembered fields naming
// it, so a field made later at its address is not taken for it.
TEST(FieldTree, AFieldThatGoesIsRememberedNowhere) {
  tqfld** const remembered[] = {&tqfld::smCurField,      &tqfld::smFocusField,     &tqfld::smGroupField,
                                &tqfld::smDefaultButton, &tqfld::smLastMouseEnter, &tqfld::smLastContextMenu};
  for (size_t i = 0; i < std::size(remembered); ++i) {
    auto* f = new tqfld(nullptr);
    *remembered[i] = f;
    delete f;
    EXPECT_EQ(*remembered[i], nullptr) << i;
  }
}

// The walk backwards mirrors the walk forwards; the outermost field, the
// direct children, a move to a new parent, and the fields of the kinds
// that host classes or edit them.
TEST(FieldTree, WalksUpAndDownFindTheHostsAndMoveToANewParent) {
  auto* top = new tqfld(nullptr);
  tqfld* a = child(top, 1, nullptr);
  tqfld* b = child(top, 2, a);
  tqfld* inner = child(a, 3, nullptr);
  tqfld* deep = child(inner, 4, nullptr);
  std::vector<int32_t> down, up;
  for (tqfld* f = nullptr; top->belowChild(f, 1, 0);) down.push_back(f->fieldnumber());
  for (tqfld* f = nullptr; top->aboveChild(f, 1, 0);) up.push_back(f->fieldnumber());
  EXPECT_EQ(down, (std::vector<int32_t>{1, 3, 4, 2}));
  EXPECT_EQ(up, (std::vector<int32_t>{2, 1, 3, 4})) << "last child, then into its last child";
  up.clear();
  for (tqfld* f = nullptr; top->aboveChild(f, 0, 0);) up.push_back(f->fieldnumber());
  EXPECT_EQ(up, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(deep->getWField(), top);
  EXPECT_EQ(top->getWField(), top);
  EXPECT_TRUE(top->isChild(2));
  EXPECT_FALSE(top->isChild(3)) << "a grandchild is no child";
  inner->setParent(b);
  EXPECT_EQ(childnumbers(*a), std::vector<int32_t>{});
  EXPECT_EQ(childnumbers(*b), std::vector<int32_t>{3});
  EXPECT_EQ(deep->parent(), inner);
  delete top;
  const struct {
    int32_t kind;
    bool hosts, instance, editor;
  } kinds[] = {{700, true, true, false},   {1051, true, false, false}, {1055, true, false, false},
               {1068, true, false, false}, {400, false, false, true},  {401, false, false, true},
               {1025, false, false, false}, {1064, false, false, false}};
  for (const auto& k : kinds) {
    FLDcreateStruct c;
    c.kind = static_cast<uint32_t>(k.kind);
    tqfld host(&c);
    tqfld* in = child(&host, 1, nullptr);
    EXPECT_EQ(host.isWrfmtField(), k.hosts) << k.kind;
    EXPECT_EQ(in->getWndopenField(0), k.instance ? &host : nullptr) << k.kind;
    EXPECT_EQ(in->getWndModField(), k.editor ? &host : nullptr) << k.kind;
    // Class editors host classes too; the host itself counts only when
    // asked.
    const bool classhost = k.hosts || k.editor;
    EXPECT_EQ(in->getWrfmtField(0, 0), classhost ? &host : nullptr) << k.kind;
    EXPECT_EQ(host.getWrfmtField(0, 1), classhost ? &host : nullptr) << k.kind;
    EXPECT_EQ(host.getWrfmtField(0, 0), nullptr) << k.kind;
    EXPECT_EQ(host.isBobj(), k.kind == 1064) << k.kind;
    if (!k.instance) {
      EXPECT_THROW(in->getWndopenField(1), zmfatal) << k.kind;
    }
    if (!classhost) {
      EXPECT_THROW(in->getWrfmtField(1, 1), zmfatal) << k.kind;
    }
  }
}

// A field of a kind that hosts a class, showing the class of lib (null:
// an empty class reference).
class classhost : public tqfld {
 public:
  classhost(int32_t kind, tqfld* parent, tqappfile* lib) : tqfld(make(kind, parent)), mLib(lib) {}
  tqappfile* hostlibrary() const override { return mLib; }

 private:
  static FLDcreateStruct* make(int32_t kind, tqfld* parent) {
    static FLDcreateStruct c;
    c = FLDcreateStruct{};
    c.kind = static_cast<uint32_t>(kind);
    c.parent = parent;
    return &c;
  }
  tqappfile* mLib;
};

// The library of a field is the class's of its nearest class host; a
// subwindow that shows no class gives way to the window around it; a field
// under no class host takes the default. The task is that of the host's
// instance, the built-in task without one.
TEST(FieldTree, TheLibraryAndTaskComeFromTheNearestClassHost) {
  // Addresses only compared, never followed.
  auto* const windowlib = reinterpret_cast<tqappfile*>(0x1000);
  auto* const sublib = reinterpret_cast<tqappfile*>(0x2000);
  auto* const def = reinterpret_cast<tqappfile*>(0x3000);
  classhost window(700, nullptr, windowlib);
  classhost emptysub(1051, &window, nullptr);
  classhost sub(1051, &window, sublib);
  tqfld* inempty = child(&emptysub, 1, nullptr);
  tqfld* insub = child(&sub, 1, nullptr);
  tqfld* inwindow = child(&window, 2, &sub);
  EXPECT_EQ(inempty->getApp(def), windowlib);
  EXPECT_EQ(emptysub.getApp(def), windowlib);
  EXPECT_EQ(insub->getApp(def), sublib);
  EXPECT_EQ(inwindow->getApp(def), windowlib);
  tqfld loose(nullptr);
  EXPECT_EQ(loose.getApp(def), def);
  // No instance anywhere: the built-in task, which is what the active task
  // stays when the field's window comes to the top.
  appinst* const builtinbefore = appinst::builtintask;
  appinst builtin;
  appinst::builtintask = &builtin;
  EXPECT_EQ(insub->getTask(), &builtin);
  EXPECT_EQ(loose.getTask(), &builtin);
  EXPECT_FALSE(inwindow->isIdeWindow());
  appinst::builtintask = builtinbefore;
}

// A grouped field in design answers for its group: the group's top and
// left; a move of the group's first field moves every member by as much
// (the others take the move without moving anything); the group has no
// size. Outside design, or without a group, the field answers for itself.
TEST(FieldGroups, AGroupMovesAsOneInDesign) {
  tqfld top(nullptr);
  tqfld* a = child(&top, 1, nullptr);
  tqfld* b = child(&top, 2, a);
  tqfld* alone = child(&top, 3, b);
  a->setbounds(40, 30, 10, 10);
  b->setbounds(20, 50, 10, 10);
  alone->setbounds(5, 5, 10, 10);
  for (tqfld* f : {a, b, alone}) f->state(2) |= tqfld::kState2Design;
  a->setgroupnumber(7);
  b->setgroupnumber(7);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  const auto get = [&](tqfld* f, short attribute) {
    fldval out;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, out));
    return out;
  };
  const auto assign = [&](tqfld* f, short attribute, int32_t to) {
    given.setlong(to);
    fldval out;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, out));
    return out.getlong();
  };
  constexpr short kTop = 401, kLeft = 402, kHeight = 403, kWidth = 404, kBottom = 439;
  EXPECT_EQ(get(b, kTop).getlong(), 20) << "the group's top";
  EXPECT_EQ(get(a, kLeft).getlong(), 30);
  for (short size : {kHeight, kWidth, kBottom}) {
    EXPECT_TRUE(get(a, size).isempty()) << size;
    EXPECT_EQ(assign(a, size, 99), 0) << size;
  }
  EXPECT_EQ(assign(b, kTop, 100), 1);
  EXPECT_EQ(get(a, kTop).getlong(), 20) << "only the first member moves the group";
  EXPECT_EQ(assign(a, kTop, 100), 1);
  EXPECT_EQ(get(a, kTop).getlong(), 100);
  a->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  EXPECT_EQ(get(a, kTop).getlong(), 120) << "its own top, outside design";
  EXPECT_EQ(get(b, kTop).getlong(), 100);
  EXPECT_EQ(assign(alone, kTop, 8), 1);
  EXPECT_EQ(get(alone, kTop).getlong(), 8);
  EXPECT_EQ(get(alone, kHeight).getlong(), 10);
}

// A container that logs what it hears of the current field.
class listening : public tqfld {
 public:
  explicit listening(FLDcreateStruct* c) : tqfld(c) {}
  void curFieldChanged(tqfld* field, uchar gained) override {
    heard += (gained ? "+" : "-") + std::to_string(field->fieldnumber());
    tqfld::curFieldChanged(field, gained);
  }
  std::string heard;
};

// A container of class Box, field 9 of a new window top field, with no
// field current; the caller deletes the top field.
template <class Box>
Box* boxoftop(tqwfld*& top) {
  tqfld::setCurField(nullptr);
  top = new tqwfld(700);
  FLDcreateStruct c;
  c.parent = top;
  c.fieldnumber = 9;
  return new Box(&c);
}

TEST(CurrentField, ItsChangeIsToldUpTheTreeAndItsWindowRemembersIt) {
  tqwfld* top = nullptr;
  auto* box = boxoftop<listening>(top);
  tqfld* a = child(box, 1, nullptr);
  tqfld* b = child(box, 2, a);
  EXPECT_EQ(tqfld::setCurField(a), a);
  EXPECT_EQ(tqfld::smCurField, a);
  EXPECT_EQ(top->getcurfield(), a);
  tqfld::setCurField(b);
  EXPECT_EQ(box->heard, "+1-1+2") << "the old field loses it before the new one gains it";
  // Making the current field current again tells nobody.
  tqfld::setCurField(b);
  EXPECT_EQ(box->heard, "+1-1+2");
  // A current field that goes leaves none, and its window forgets it.
  delete b;
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(top->getcurfield(), nullptr);
  EXPECT_EQ(box->heard, "+1-1+2");
  delete top;
}

// A listening container that, on hearing of the fields its rules name,
// makes another field current (null: none).
class moving : public listening {
 public:
  struct rule {
    int32_t number;  // the field heard of
    bool gained;     // heard that it gained (else lost) being current
    tqfld* next;     // made current then
  };
  explicit moving(FLDcreateStruct* c) : listening(c) {}
  void curFieldChanged(tqfld* field, uchar gained) override {
    listening::curFieldChanged(field, gained);
    for (const rule& r : rules)
      if (r.number == field->fieldnumber() && r.gained == (gained != 0)) tqfld::setCurField(r.next);
  }
  std::vector<rule> rules;
};

int gCurFieldFileMenus = 0;
int gCurFieldEditMenus = 0;

// A field told of a change of the current field may make another field
// current: that nested change does the whole work for the field it makes
// current and the change it interrupted stops. No field hears of one
// change twice, a field whose gain was never told is not told of its
// loss, the menus follow the change once, and the window remembers the
// field current at the end. Making current the field being made current
// changes nothing.
TEST(CurrentField, AFieldToldOfTheChangeMayMakeAnotherOneCurrent) {
  tqwfld* top = nullptr;
  auto* box = boxoftop<moving>(top);
  tqfld* f[5] = {nullptr};
  for (int32_t n = 1; n <= 4; n++) f[n] = child(box, n, f[n - 1]);
  struct row {
    const char* what;
    std::vector<moving::rule> rules;  // f[1] is current before f[2] is made so
    const char* heard;
    tqfld* current;
  } rows[] = {
      {"the loss moves on to a third field", {{1, false, f[3]}}, "-1+3", f[3]},
      {"the gain moves on to a third field", {{2, true, f[3]}}, "-1+2-2+3", f[3]},
      {"the gain moves on twice", {{2, true, f[3]}, {3, true, f[4]}}, "-1+2-2+3-3+4", f[4]},
      {"the loss takes the old field back", {{1, false, f[1]}}, "-1+1", f[1]},
      {"the loss makes the same field current", {{1, false, f[2]}}, "-1+2", f[2]},
  };
  const filemenuproc fileBefore = setFileMenuProc([] { ++gCurFieldFileMenus; });
  const editmenuproc editBefore = setEditMenuProc([](tqfld*) { ++gCurFieldEditMenus; });
  for (const row& r : rows) {
    box->rules.clear();
    tqfld::setCurField(f[1]);
    box->rules = r.rules;
    box->heard.clear();
    gCurFieldFileMenus = gCurFieldEditMenus = 0;
    EXPECT_EQ(tqfld::setCurField(f[2]), f[2]) << r.what;
    EXPECT_EQ(box->heard, r.heard) << r.what;
    EXPECT_EQ(tqfld::smCurField, r.current) << r.what;
    EXPECT_EQ(top->getcurfield(), r.current) << r.what;
    EXPECT_EQ(gCurFieldFileMenus, 1) << r.what;
    EXPECT_EQ(gCurFieldEditMenus, 1) << r.what;
    box->rules.clear();
    tqfld::setCurField(nullptr);
  }
  // A gain that lets no field be current leaves none.
  tqfld::setCurField(f[1]);
  box->rules = {{2, true, nullptr}};
  box->heard.clear();
  tqfld::setCurField(f[2]);
  EXPECT_EQ(box->heard, "-1+2-2");
  EXPECT_EQ(tqfld::smCurField, nullptr);
  setFileMenuProc(fileBefore);
  setEditMenuProc(editBefore);
  delete top;
}

// A field that logs its focus, and a container that logs what it hears of
// it, into one shared log.
std::string gFocusLog;
class focusing : public tqfld {
 public:
  explicit focusing(FLDcreateStruct* c) : tqfld(c) {}
  void setFocus() override {
    gFocusLog += "set" + std::to_string(fieldnumber()) + " ";
    tqfld::setFocus();
  }
  void killFocus() override {
    gFocusLog += "kill" + std::to_string(fieldnumber()) + " ";
    tqfld::killFocus();
  }
  void focusFieldChanged(tqfld* field, uchar gained) override {
    gFocusLog += (gained ? "+" : "-") + std::to_string(field->fieldnumber()) + " ";
    tqfld::focusFieldChanged(field, gained);
  }
};

// The field that loses the focus hears it before its parent does; the
// parent of the field that gains it hears it before the field shows it. A
// field that has the focus already, and a field that goes, tell nobody.
TEST(FocusField, TheLoserIsToldFirstAndTheGainersParentBeforeTheGainer) {
  tqfld::setFocusField(nullptr);
  auto* top = new tqwfld(700);
  FLDcreateStruct c;
  c.parent = top;
  c.fieldnumber = 9;
  auto* box = new focusing(&c);
  c.parent = box;
  c.fieldnumber = 1;
  auto* a = new focusing(&c);
  c.insertafter = a;
  c.fieldnumber = 2;
  auto* b = new focusing(&c);
  gFocusLog.clear();
  tqfld::setFocusField(a);
  EXPECT_EQ(gFocusLog, "+1 set1 ");
  EXPECT_TRUE(a->hasfocus());
  gFocusLog.clear();
  tqfld::setFocusField(b);
  EXPECT_EQ(gFocusLog, "kill1 -1 +2 set2 ");
  EXPECT_FALSE(a->hasfocus());
  EXPECT_TRUE(b->hasfocus());
  EXPECT_EQ(tqfld::smFocusField, b);
  gFocusLog.clear();
  tqfld::setFocusField(b);
  EXPECT_EQ(gFocusLog, "");
  delete b;
  EXPECT_EQ(tqfld::smFocusField, nullptr);
  EXPECT_EQ(gFocusLog, "");
  delete top;
}

// A push button of a mode that logs how it shows its default-button look.
class pushbutton : public tqfld {
 public:
  pushbutton(tqfld* parent, int32_t number, int32_t mode, std::string* log)
      : tqfld(kPushButtonKind, create(parent, number)), mMode(mode), mLog(log) {
    state(3) |= kState3UserDefined;
  }
  int32_t userButtonMode() const override { return mMode; }
  void setDefaultButton(uchar on, uchar) override { *mLog += (on ? "+" : "-") + std::to_string(fieldnumber()); }
  bool canFocus() const override { return focusable; }
  bool focusable = false;

 private:
  static FLDcreateStruct* create(tqfld* parent, int32_t number) {
    static FLDcreateStruct c;
    c = FLDcreateStruct{};
    c.parent = parent;
    c.fieldnumber = number;
    c.insertafter = parent ? parent->lastchild() : nullptr;
    return &c;
  }
  int32_t mMode;
  std::string* mLog;
};

// The roles of push buttons: a field that is no push button stands for the
// window's default button made the global one; the lock keeps the global
// default (shown again); the buttons of a mode are found among the
// enabled push buttons, the window's own first, then inside its fields.
TEST(ButtonRoles, OnlyPushButtonsHoldRolesAndTheLockKeepsTheGlobalDefault) {
  tqfld::smDefaultButton = nullptr;
  std::string log;
  auto* top = new tqwfld(700);
  qrect r{0, 0, 100, 100};
  auto* w = new tqwnd(top, r, 0, 1);
  top->setWind(w);
  w->setvisible(1);
  tqfld* text = child(top, 1, nullptr);
  auto* ok = new pushbutton(top, 2, 1, &log);
  auto* other = new pushbutton(top, 3, 1, &log);
  FLDcreateStruct c;
  c.parent = top;
  c.insertafter = other;
  c.fieldnumber = 4;
  tqfld* box = new tqfld(&c);
  auto* cancel = new pushbutton(box, 5, 2, &log);
  top->setButton(ok, 1);
  EXPECT_EQ(top->hasButton(ok), 1);
  EXPECT_EQ(tqfld::smDefaultButton, ok) << "with no global default the default becomes it";
  EXPECT_EQ(log, "+2");
  top->setButton(nullptr, 3);
  EXPECT_EQ(tqfld::smDefaultButton, nullptr);
  log.clear();
  top->setButton(text, 1);
  EXPECT_EQ(top->getButton(1), ok) << "a text field holds no role";
  EXPECT_EQ(tqfld::smDefaultButton, ok) << "it made the window's default the global one";
  EXPECT_EQ(log, "+2");
  log.clear();
  tqfld::smDefaultButtonLock = 1;
  top->setButton(other, 3);
  tqfld::smDefaultButtonLock = 0;
  EXPECT_EQ(tqfld::smDefaultButton, ok);
  EXPECT_EQ(log, "-2+2") << "shown again";
  // Finding the buttons of a mode: the window's own, then inside its
  // fields; not a disabled or read-only one.
  ok->state(2) |= tqfld::kState2ReadOnly;
  tqfld* found = nullptr;
  tqfld::findButtonForMode(1, top, &found);
  EXPECT_EQ(found, other);
  found = nullptr;
  tqfld::findButtonForMode(2, top, &found);
  EXPECT_EQ(found, cancel);
  cancel->state(2) &= static_cast<uchar>(~0x10);
  found = nullptr;
  tqfld::findButtonForMode(2, top, &found);
  EXPECT_EQ(found, nullptr);
  // A button that goes holds no role.
  delete ok;
  EXPECT_EQ(tqfld::smDefaultButton, nullptr);
  EXPECT_EQ(top->getButton(1), nullptr);
  delete top;
  delete w;
}

// While an alert is up the guard takes the global default from the front
// window's push button and gives it back; a nested guard, a request for
// another default and a button that goes meanwhile change nothing.
TEST(ButtonRoles, TheDefaultButtonGuardTakesTheDefaultForItsScope) {
  std::string log;
  tqwnd* w = nullptr;
  tqwfld* top = frontinstance(w);
  auto* ok = new pushbutton(top, 2, 1, &log);
  auto* other = new pushbutton(top, 3, 1, &log);
  top->setButton(ok, 1);
  ASSERT_EQ(tqfld::smDefaultButton, ok);
  log.clear();
  {
    defaultButtonController alert;
    EXPECT_EQ(tqfld::smDefaultButton, nullptr);
    EXPECT_EQ(tqfld::smDefaultButtonLock, 1);
    EXPECT_EQ(log, "-2");
    {
      defaultButtonController nested;
      top->setButton(other, 3);
      EXPECT_EQ(tqfld::smDefaultButton, nullptr) << "the lock keeps others out";
    }
    EXPECT_EQ(tqfld::smDefaultButtonLock, 1) << "the nested guard held nothing";
  }
  EXPECT_EQ(tqfld::smDefaultButtonLock, 0);
  EXPECT_EQ(tqfld::smDefaultButton, ok);
  EXPECT_EQ(log, "-2+2");
  // The button goes while the alert is up: nothing is given back.
  {
    defaultButtonController alert;
    delete ok;
  }
  EXPECT_EQ(tqfld::smDefaultButtonLock, 0);
  EXPECT_EQ(tqfld::smDefaultButton, nullptr);
  // A default that is no push button is left alone.
  tqfld* text = child(top, 1, nullptr);
  tqfld::smDefaultButton = text;
  {
    defaultButtonController alert;
    EXPECT_EQ(tqfld::smDefaultButton, text);
    EXPECT_EQ(tqfld::smDefaultButtonLock, 0);
  }
  tqfld::smDefaultButton = nullptr;
  delete top;
  delete w;
}

// A top window none of whose fields takes a tab gets no current field, and
// its default and cancel buttons from the modes of its push buttons; the
// default one is the global default.
TEST(ButtonRoles, TheTopWindowsButtonsComeFromTheirModes) {
  std::string log;
  tqwnd* w = nullptr;
  tqwfld* top = frontinstance(w);
  tqfld* text = child(top, 1, nullptr);
  auto* cancel = new pushbutton(top, 2, 2, &log);
  auto* ok = new pushbutton(top, 3, 1, &log);
  for (tqfld* f : {text, static_cast<tqfld*>(cancel), static_cast<tqfld*>(ok)})
    f->state(1) |= tqfld::kState1NotTabStop;
  ASSERT_EQ(tqwnd::topWindow(), w);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(top->hasButton(ok), 1);
  EXPECT_EQ(top->hasButton(cancel), 2);
  EXPECT_EQ(tqfld::smDefaultButton, ok);
  EXPECT_EQ(log, "+3");
  delete top;
  delete w;
  EXPECT_EQ(tqfld::smDefaultButton, nullptr);
}

// The top window's default button becomes the global default, unless the
// global default is a button that takes the focus.
TEST(ButtonRoles, AGlobalDefaultThatTakesTheFocusStays) {
  for (bool focusable : {false, true}) {
    SCOPED_TRACE(focusable ? "takes the focus" : "does not");
    std::string log;
    tqwnd* w = nullptr;
    tqwfld* top = frontinstance(w);
    tqfld* text = child(top, 1, nullptr);
    auto* ok = new pushbutton(top, 2, 1, &log);
    auto* held = new pushbutton(top, 3, 0, &log);
    held->focusable = focusable;
    top->setButton(ok, 1);
    tqfld::setCurField(text);
    tqfld::smDefaultButton = held;
    tqfld::checkCurField(0, 0, 0);
    EXPECT_EQ(tqfld::smDefaultButton, focusable ? static_cast<tqfld*>(held) : ok);
    delete top;
    delete w;
  }
  tqfld::smDefaultButton = nullptr;
}

// A top window that is hidden gives way to the first shown window behind
// it, whose field becomes current; with none shown the current field goes,
// and the window shown again comes to the top afresh.
// A minimised window on top holds no current field and no focus; restored,
// its remembered field is current again.
TEST(CurrentField, AMinimisedTopWindowLetsTheCurrentFieldGo) {
  tqwnd* w = nullptr;
  tqwfld* top = frontinstance(w);
  tqfld* text = child(top, 1, nullptr);
  tqfld::checkCurField(1, 0, 0);
  ASSERT_EQ(tqfld::smCurField, text);
  w->minimize(1);
  ASSERT_EQ(tqwnd::topWindow(), w) << "alone, it stays on top";
  EXPECT_EQ(tqfld::checkCurField(1, 0, 0), 1);
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smFocusField, nullptr);
  EXPECT_EQ(tqfld::smGroupField, nullptr) << "a minimised window gives no group field";
  w->restore(1, 1);
  EXPECT_EQ(tqfld::checkCurField(1, 0, 0), 1);
  EXPECT_EQ(tqfld::smCurField, text);
  delete top;
  delete w;
}

// The group field is that of the window on top: a window that joined
// another's group makes the other's top field the group field.
TEST(CurrentField, TheGroupFieldIsTheTopWindowsGroup) {
  tqfld::setCurField(nullptr);
  auto* owner = new tqwfld(700);
  auto* member = new tqwfld(700);
  tqwnd* const wowner = frontwindow(owner);
  tqwnd* const wmember = frontwindow(member);
  child(owner, 1, nullptr);
  child(member, 1, nullptr);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smGroupField, member) << "a window is a group of its own";
  wmember->setgrpfld(owner, 1);
  wowner->tofront(1, 1);
  tqfld::checkCurField(0, 0, 0);
  ASSERT_EQ(tqfld::smGroupField, owner);
  wmember->tofront(1, 1);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smGroupField, owner) << "the member keeps its owner's group";
  delete member;
  delete owner;
  delete wmember;
  delete wowner;
  EXPECT_EQ(tqfld::smGroupField, nullptr);
}

TEST(CurrentField, AHiddenTopWindowGivesWayToTheNextShownOne) {
  for (bool behindShown : {true, false}) {
    SCOPED_TRACE(behindShown ? "a window behind is shown" : "none is");
    tqfld::setCurField(nullptr);
    auto* back = new tqwfld(700);
    auto* front = new tqwfld(700);
    tqwnd* const wback = frontwindow(back);
    tqwnd* const wfront = frontwindow(front);
    tqfld* behind = child(back, 1, nullptr);
    tqfld* hidden = child(front, 1, nullptr);
    if (!behindShown) wback->setvisible(0);
    tqfld::checkCurField(0, 0, 1);
    ASSERT_EQ(tqfld::smCurField, hidden);
    wfront->setvisible(0);
    EXPECT_EQ(tqfld::checkCurField(0, 0, 0), 1);
    EXPECT_EQ(tqfld::smCurField, behindShown ? behind : nullptr);
    if (!behindShown) {
      // Shown again with nothing to make current, it is on top anew.
      hidden->state(1) |= tqfld::kState1NotTabStop;
      wfront->setvisible(1);
      EXPECT_EQ(tqfld::checkCurField(0, 0, 1), 1);
    }
    delete front;
    delete back;
    delete wfront;
    delete wback;
  }
}

// A window coming to the top has the program's desktop mode tested with
// its desktop modes, once until another window has been on top; a tool
// tip's window does not.
TEST(CurrentField, AWindowComingToTheTopTestsTheDesktopMode) {
  struct program : gnumservice {
    int16_t testdesktopmode(int16_t mask) override {
      masks.push_back(mask);
      return mask;
    }
    std::vector<int16_t> masks;
  } shell;
  gnumservice* const before = setgnumservice(&shell);
  constexpr int32_t kToolTipKind = 10151;
  struct row {
    int32_t kind;
    int16_t mask;
    std::vector<int16_t> asked;
  } rows[] = {{700, 4, {4}}, {700, 1, {1}}, {kToolTipKind, 4, {}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    shell.masks.clear();
    tqfld::setCurField(nullptr);
    auto* top = new tqwfld(r.kind);
    top->setdesktopmask(r.mask);
    auto* w = frontwindow(top);
    tqfld::checkCurField(0, 0, 1);
    tqfld::checkCurField(0, 0, 1);
    EXPECT_EQ(shell.masks, r.asked);
    delete top;
    delete w;
  }
  setgnumservice(before);
}

// Field events of the fields themselves, with no methods, for the
// old-style completion of a library whose option is on; the service is
// put back when it goes.
struct ownfields : edwcservice {
  tqfld* userfield(tqfld* f) override { return f; }
  bool fieldvalid(tqfld* f, int32_t) override { return tqfld::isValid(f); }
};
struct oldstyle {
  oldstyle() : was(setedwcservice(&events)) { lib.setoldedwcevents(1); }
  ~oldstyle() { setedwcservice(was); }
  ownfields events;
  edwcservice* was;
  tqappfile lib;
};
// A window instance of that library.
struct oldtop : tqwfld {
  explicit oldtop(tqappfile* l) : tqwfld(700), lib(l) {}
  tqappfile* hostlibrary() const override { return lib; }
  tqappfile* lib;
};

// A window's first to-top event and a field's first before-field event
// carry number 1, which the old-style completion reads as kinds 11 and 1;
// the window back on top, and its field current again, give 12 and 2.
TEST(CurrentField, TheFirstToTopAndBeforeEventsAreNumberOne) {
  static std::vector<std::pair<int32_t, int32_t>> seen;  // event code, old kind
  seen.clear();
  const FLDoldedwcfn before = FLDsetoldedwc([](tqfld* f, const tqcFld& event, edvarstype&) {
    int32_t kind = 0, code = 0, number = 0;
    qkey key;
    if ((event.fccode == kEvToTop || event.fccode == kEvBefore) && isoldedwc(event, f, kind, code, number, key))
      seen.emplace_back(event.fccode, kind);
    return false;
  });
  oldstyle old;
  tqappfile& lib = old.lib;
  tqfld::setCurField(nullptr);
  auto* a = new oldtop(&lib);
  auto* b = new oldtop(&lib);
  child(a, 1, nullptr);
  child(b, 1, nullptr);
  tqwnd* const wa = frontwindow(a);
  const auto settle = [] {
    while (tqfld::checkCurField(0, 0, 1)) {
    }
  };
  settle();
  tqwnd* const wb = frontwindow(b);
  settle();
  wa->tofront(1, 1);
  settle();
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kEvToTop, 11}, {kEvBefore, 1}, {kEvToTop, 11}, {kEvBefore, 1}, {kEvToTop, 12}, {kEvBefore, 2}};
  EXPECT_EQ(seen, expected);
  delete a;
  delete b;
  delete wa;
  delete wb;
  FLDsetoldedwc(before);
}

// A field made current hears its before-field event in its own handling
// before its methods; a command it puts in the event's place runs instead
// of them.
TEST(CurrentField, TheBeforeEventReachesTheFieldsOwnHandlingFirst) {
  static std::vector<std::string> seen;
  seen.clear();
  const FLDoldedwcfn before = FLDsetoldedwc([](tqfld*, const tqcFld& event, edvarstype&) {
    if (event.fccode == kEvBefore) seen.emplace_back("methods");
    return false;
  });
  oldstyle old;
  tqappfile& lib = old.lib;
  // A field that may take the event's place with a plain command.
  struct handling : tqfld {
    explicit handling(FLDcreateStruct* c) : tqfld(c) {}
    void sendc(int32_t code, const qkey& k, tqcmd*& replacement) override {
      if (code == kEvBefore) seen.emplace_back(refuse ? "own, replaced" : "own");
      if (code == kEvBefore && refuse) replacement = new tqcmd(kCmdListMenuBase + 1);
      tqfld::sendc(code, k, replacement);
    }
    bool refuse = false;
  };
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    seen.clear();
    tqfld::setCurField(nullptr);
    auto* top = new oldtop(&lib);
    FLDcreateStruct c;
    c.parent = top;
    c.fieldnumber = 1;
    auto* f = new handling(&c);
    f->refuse = refuse;
    tqwnd* const w = frontwindow(top);
    while (tqfld::checkCurField(0, 0, 1)) {
    }
    EXPECT_EQ(tqfld::smCurField, f);
    const std::vector<std::string> expected =
        refuse ? std::vector<std::string>{"own, replaced"} : std::vector<std::string>{"own", "methods"};
    EXPECT_EQ(seen, expected);
    delete top;
    delete w;
  }
  FLDsetoldedwc(before);
}

// While a window of another program is on top no field has the focus;
// the current field stays, and takes the focus again when the program
// comes back to the front.
// A window instance in front whose one field is current and has the focus.
struct focusedfield {
  tqwnd* w = nullptr;
  tqwfld* top = frontinstance(w);
  tqfld* f = child(top, 1, nullptr);
  focusedfield() {
    tqfld::checkCurField(1, 0, 0);
    EXPECT_EQ(tqfld::smCurField, f);
    EXPECT_EQ(tqfld::smFocusField, f);
  }
  ~focusedfield() {
    delete top;
    delete w;
  }
};

TEST(CurrentField, NoFieldHasTheFocusWhileTheProgramIsInTheBackground) {
  focusedfield one;
  tqfld* const f = one.f;
  tqwnd::appDeactivate();
  EXPECT_EQ(tqfld::checkCurField(1, 0, 0), 1);
  EXPECT_EQ(tqfld::smFocusField, nullptr);
  EXPECT_EQ(tqfld::smCurField, f);
  tqwnd::appActivate();
  EXPECT_EQ(tqfld::checkCurField(1, 0, 0), 1);
  EXPECT_EQ(tqfld::smFocusField, f);
}

// A field made inactive stops being the current field and the focus
// field; made active again it does not take them back by itself.
TEST(CurrentField, ADeactivatedFieldLetsGoOfTheKeys) {
  focusedfield one;
  tqfld* const f = one.f;
  f->setActive(0);
  EXPECT_FALSE(f->isActive());
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smFocusField, nullptr);
  f->setActive(1);
  EXPECT_TRUE(f->isActive());
  EXPECT_EQ(tqfld::smCurField, nullptr);
}

// With no window on top, a current field in a toolbar keeps the keys and
// the focus and takes no to-top or before-field event; a current field
// anywhere else lets both go.
TEST(CurrentField, WithNoWindowOnTopOnlyAToolbarKeepsTheCurrentField) {
  tqfld::setCurField(nullptr);
  ASSERT_EQ(tqwnd::topWindow(), nullptr);
  auto* bar = new tqwfld(700);
  qrect r{0, 0, 100, 20};
  auto* w = new tqwnd(bar, r, tqwnd::kKindPlain5, 1);
  bar->setWind(w);
  w->tofront(1, 1);
  ASSERT_TRUE(w->isToolbar());
  ASSERT_EQ(tqwnd::topWindow(), nullptr);
  tqfld* tool = child(bar, 1, nullptr);
  tqfld::setCurField(tool);
  tqfld::forgetBeforeField();
  EXPECT_EQ(tqfld::checkCurField(1, 0, 1), 1) << "the focus moves to it";
  EXPECT_EQ(tqfld::smCurField, tool);
  EXPECT_EQ(tqfld::smFocusField, tool);
  EXPECT_FALSE(tool->state(2) & tqfld::kState2HadBefore) << "no before-field event";
  auto* other = new tqwfld(700);
  tqfld* loose = child(other, 1, nullptr);
  tqfld::setCurField(loose);
  tqfld::setFocusField(loose);
  EXPECT_EQ(tqfld::checkCurField(1, 0, 1), 1);
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smFocusField, nullptr);
  delete other;
  delete bar;
  delete w;
}

// A field that tracks the mouse and is still hot when another window
// comes to the top loses its hot look.
TEST(CurrentField, AHotFieldOfAWindowBehindLosesItsLook) {
  struct tracking : tqfld {
    using tqfld::tqfld;
    bool needsHot() override { return true; }
  };
  tqwnd* wa = nullptr;
  tqwfld* a = frontinstance(wa);
  FLDcreateStruct c;
  c.parent = a;
  c.fieldnumber = 1;
  auto* hot = new tracking(&c);
  tqfld::checkCurField(1, 0, 0);
  ASSERT_EQ(tqfld::smCurField, hot);
  hot->setHot(1);
  auto* b = new tqwfld(700);
  tqwnd* wb = frontwindow(b);
  tqfld* other = child(b, 1, nullptr);
  ASSERT_EQ(tqwnd::topWindow(), wb);
  tqfld::checkCurField(1, 0, 0);
  EXPECT_FALSE(hot->state(1) & tqfld::kState1Hot);
  EXPECT_EQ(tqfld::smCurField, other);
  delete b;
  delete wb;
  delete a;
  delete wa;
}

// The Edit menu's commands go to the current field (or the field given);
// no field kind built takes them, which is said rather than passed over.
TEST(CurrentField, EditCommandsNeedAFieldThatPerformsThem) {
  tqfld::setCurField(nullptr);
  const struct {
    int32_t code;
    int32_t command;
  } table[] = {{kFevUndo, 1}, {kFevCut, 2}, {kFevPaste, 3}, {kFevCopy, 4}, {kFevClear, 5}, {kFevSelectAll, 6}};
  auto* top = new tqwfld(700);
  tqfld* f = child(top, 1, nullptr);
  for (const auto& t : table) {
    EXPECT_EQ(editcommandof(t.code), t.command) << t.code;
    EXPECT_EQ(doEditEvent(t.code, nullptr), 0) << "no current field: nothing to do";
    EXPECT_EQ(doEditEvent(t.code, f), kErrCmdUnavailable) << t.code;
  }
  tqfld::setCurField(f);
  EXPECT_EQ(doEditEvent(kFevCopy, nullptr), kErrCmdUnavailable);
  delete top;
  EXPECT_EQ(doEditEvent(kFevCopy, f), 0) << "a field that is gone gets nothing";
  EXPECT_EQ(doEditEvent(kFevCopy, nullptr), 0);
}

}  // namespace

// Field kinds and field types both ways; the one-way kinds give their
// type but the type makes the two-way kind.
TEST(FieldTypes, KindsAndTypesTranslateBothWays) {
  const struct {
    short type;
    int32_t kind;
  } pairs[] = {{0, 1028}, {21, 1063}, {6, 1040}, {14, 1052}, {3, 1032}, {32, 1086}};
  for (const auto& p : pairs) {
    int32_t kind = 0;
    ASSERT_TRUE(tqfld::convTypeToQft(p.type, kind)) << p.type;
    EXPECT_EQ(kind, p.kind) << p.type;
    short type = -1;
    ASSERT_TRUE(tqfld::convQftToType(kind, type));
    EXPECT_EQ(type, p.type);
  }
  short type = -1;
  EXPECT_TRUE(tqfld::convQftToType(1073, type));
  EXPECT_EQ(type, 0);
  int32_t kind = 77;
  EXPECT_FALSE(tqfld::convTypeToQft(10, kind));
  EXPECT_EQ(kind, 77) << "left alone";
  EXPECT_FALSE(tqfld::convQftToType(1025, type));
}

// While it lives, the native and platform sets differ in one pair of
// characters: native 0xE0 is the platform's 'q' and back.
struct swappedsets {
  swappedsets() { switchOnASwap(); }
  ~swappedsets() {
    gxmachine().toPlatform.init();
    gxmachine().fromPlatform.init();
  }
  swappedsets(const swappedsets&) = delete;
  swappedsets& operator=(const swappedsets&) = delete;
};

// A field's data: the base keeps it unless the field's class answers the
// data messages itself; with the check flag an unchanged value is not set
// again, and a masked entry field counts a comparison with nothing as a
// change, so that an empty value is always set and formatted afresh.
TEST(FieldData, TheBaseKeepsItUnlessTheClassAnswersAndACheckSkipsTheUnchanged) {
  struct answering : tqfld {
    using tqfld::tqfld;
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (message >= kMsgSetData && message <= kMsgDataLen) heard.push_back(message);
      if (message == kMsgCmpData && cmpAnswer != 0) return cmpAnswer;
      if (message == kMsgSetData && keeps) {
        const auto* given = reinterpret_cast<const FLDdataBytes*>(lParam);
        own.assign(reinterpret_cast<const char*>(given->bytes), static_cast<size_t>(given->length));
        return 1;
      }
      return tqfld::WndProc(message, wParam, lParam);
    }
    std::vector<int32_t> heard;
    intptr_t cmpAnswer = 0;
    bool keeps = false;
    std::string own;
  };
  const auto bytes = [](const char* s) { return reinterpret_cast<const uchar*>(s); };
  FLDcreateStruct c;
  answering f(&c);
  EXPECT_FALSE(f.cmpData(kCsetPlatform, nullptr, 0)) << "no data equals nothing";
  EXPECT_TRUE(f.setData(kCsetPlatform, bytes("abc"), 3, 0));
  fldval v;
  f.getData(v);
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getcset(), kCsetPlatform);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), "abc");
  EXPECT_EQ(f.dataLen(), 3);
  struct row {
    const char* given;
    bool differs;
  } rows[] = {{"abc", false}, {"abd", true}, {"ab", true}, {"", true}};
  for (const row& r : rows)
    EXPECT_EQ(f.cmpData(kCsetPlatform, bytes(r.given), static_cast<int32_t>(strlen(r.given))), r.differs) << r.given;

  // Checked, an unchanged value is not set again; unchecked it is. The
  // base compares with the data the class gives (1047).
  f.heard.clear();
  f.setData(kCsetPlatform, bytes("abc"), 3, 1);
  EXPECT_EQ(f.heard, (std::vector<int32_t>{tqfld::kMsgCmpData, tqfld::kMsgGetData}));
  f.heard.clear();
  f.setData(kCsetPlatform, bytes("abc"), 3, 0);
  EXPECT_EQ(f.heard, (std::vector<int32_t>{tqfld::kMsgSetData}));
  // The class's answer to the comparison holds over the bytes.
  f.cmpAnswer = tqfld::kDataEqual;
  f.heard.clear();
  f.setData(kCsetPlatform, bytes("xyz"), 3, 1);
  EXPECT_EQ(f.heard, (std::vector<int32_t>{tqfld::kMsgCmpData}));
  EXPECT_EQ(f.dataLen(), 3);
  f.cmpAnswer = 0;
  // A class that keeps its data takes it; the base's stays as it was.
  f.keeps = true;
  f.setData(kCsetPlatform, bytes("xyz"), 3, 1);
  EXPECT_EQ(f.own, "xyz");
  EXPECT_FALSE(f.cmpData(kCsetPlatform, bytes("abc"), 3));

  // Strings: the data comes out in the platform set, cut to the string's
  // capacity; a string goes in from its own set.
  f.keeps = false;
  EXPECT_TRUE(f.setData(str255("sixteen letters!", kCsetPlatform), 0));
  str15 cut;
  f.getData(cut);
  EXPECT_EQ(cut.view(), "sixteen letters");
  EXPECT_EQ(cut.cset(), kCsetPlatform);
  EXPECT_EQ(f.dataLen(), 16);

  // The same text in two sets: a text field compares the characters, a
  // picture field (kind 1040) the bytes, whatever set it is told; the
  // neutral set is compared by its bytes in any field.
  const swappedsets tablesoff;
  const uchar platformQ[] = {'q'}, nativeQ[] = {0xE0};
  FLDcreateStruct picture;
  picture.kind = 1040;
  tqfld text(&c), pict(&picture);
  ASSERT_EQ(pict.kind(), 1040);
  const struct {
    tqfld* field;
    uchar cset;
    bool differs;
  } sets[] = {{&text, kCsetNative, false}, {&pict, kCsetNative, true}, {&text, kCsetNeutral, true}};
  for (const auto& t : sets) {
    ASSERT_TRUE(t.field->setData(kCsetPlatform, platformQ, 1, 0));
    EXPECT_EQ(t.field->cmpData(t.cset, nativeQ, 1), t.differs) << t.field->kind() << " " << int(t.cset);
    EXPECT_FALSE(t.field->cmpData(kCsetPlatform, platformQ, 1));
  }
  // Set from the native set, the text is kept in the platform's.
  ASSERT_TRUE(text.setData(kCsetNative, nativeQ, 1, 0));
  text.getData(cut);
  EXPECT_EQ(cut.view(), "q");

  tqfEditMask masked(&c);
  ASSERT_TRUE(masked.setEditMask("###", 0));
  EXPECT_TRUE(masked.cmpData(kCsetPlatform, nullptr, 0)) << "nothing always differs";
  masked.setData(kCsetPlatform, bytes("123"), 3, 1);
  EXPECT_FALSE(masked.cmpData(kCsetPlatform, bytes("123"), 3)) << "the entry field's own comparison";
  EXPECT_TRUE(masked.cmpData(kCsetPlatform, bytes("124"), 3));
  // After a value loaded null every value differs, until the next load.
  struct nulls : dmcservice {
    int16_t dmcGetfval(fldfnxn&, ffttype, short, fldval& out) override {
      out.setnull(kCharacter, 0);
      return 0;
    }
  } store;
  dmcservice* const before = setdmcservice(&store);
  fldfnxn variable;
  variable.fn = 127;
  variable.xn = 1;
  masked.setdataname(variable);
  masked.udSetData(0);
  setdmcservice(before);
  masked.setData(kCsetPlatform, bytes("123"), 3, 0);
  EXPECT_TRUE(masked.cmpData(kCsetPlatform, bytes("123"), 3)) << "until the next load";
}

// The handle and buffer forms of a field's data are the byte and value
// forms over again: a block in a character set becomes the data in the
// platform set (the neutral set taken as it is) and is given up, comes
// back as a new block or into a buffer, and compares as its bytes would.
// A buffer too small takes as many bytes as fit.
TEST(FieldData, TheHandleAndBufferFormsReadAndWriteTheSameData) {
  const swappedsets tablesoff;
  const auto block = [](std::initializer_list<uchar> bytes) {
    handle h;
    EXPECT_TRUE(h.alloc(static_cast<int64_t>(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), h.data());
    h.setused(static_cast<int32_t>(bytes.size()));
    return h;
  };
  const auto bytesof = [](const handle& h) { return std::vector<uchar>(h.data(), h.data() + h.used()); };
  FLDcreateStruct c;
  tqfld f(&c);
  struct row {
    uchar cset;
    std::vector<uchar> given, kept;
  };
  const row rows[] = {{kCsetNative, {'a', 0xE0}, {'a', 'q'}},
                      {kCsetPlatform, {'a', 'q'}, {'a', 'q'}},
                      {kCsetNeutral, {'a', 0xE0}, {'a', 0xE0}}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "set " << int{r.cset});
    handle in = block({r.given[0], r.given[1]});
    ASSERT_TRUE(f.setData(r.cset, in, 0));
    EXPECT_TRUE(in.isnull()) << "the block is given up";
    handle out;
    uchar cset = 0;
    f.getData(out, cset);
    EXPECT_EQ(cset, kCsetPlatform);
    EXPECT_EQ(bytesof(out), r.kept);
    out.alloc(0);
    uchar buffer[8] = {};
    int32_t length = -1;
    cset = 0;
    f.getData(buffer, sizeof buffer, length, cset);
    EXPECT_EQ(cset, kCsetPlatform);
    EXPECT_EQ(std::vector<uchar>(buffer, buffer + length), r.kept);
    handle same = block({r.given[0], r.given[1]}), other = block({r.given[0]});
    EXPECT_FALSE(f.cmpData(r.cset, same));
    EXPECT_TRUE(f.cmpData(r.cset, other));
    same.alloc(0);
    other.alloc(0);
  }
  // A buffer too small takes what fits; none takes nothing.
  ASSERT_TRUE(f.setData(kCsetPlatform, reinterpret_cast<const uchar*>("abcdef"), 6, 0));
  uchar small[4] = {'-', '-', '-', '-'};
  int32_t length = -1;
  uchar cset = 0;
  f.getData(small, 3, length, cset);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(small), 4), "abc-");
  f.getData(small, 0, length, cset);
  EXPECT_EQ(length, 0);
  // Without data: no block, and an empty block is equal.
  ASSERT_TRUE(f.setData(kCsetPlatform, nullptr, 0, 0));
  handle none = block({'x'});
  handle replaced = none;  // the test's own block, which the answer replaces
  f.getData(none, cset);
  EXPECT_TRUE(none.isnull());
  replaced.alloc(0);
  EXPECT_FALSE(f.cmpData(kCsetPlatform, handle()));

  // A class that keeps its data takes the block itself (the base frees
  // nothing) and answers the comparison of blocks.
  struct keeper : tqfld {
    using tqfld::tqfld;
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (wParam != kDataHandle) return tqfld::WndProc(message, wParam, lParam);
      if (message == kMsgSetData) {
        kept = *reinterpret_cast<handle*>(lParam);
        return 1;
      }
      if (message == kMsgCmpData) return kDataEqual;
      return tqfld::WndProc(message, wParam, lParam);
    }
    handle kept;
  } k(&c);
  handle given = block({'z'});
  const handle taken = given;
  ASSERT_TRUE(k.setData(kCsetPlatform, given, 1));
  EXPECT_TRUE(given.isnull());
  EXPECT_EQ(k.kept, taken) << "the very block";
  EXPECT_EQ(k.dataLen(), 0) << "the base keeps none";
  handle differing = block({'y'});
  EXPECT_FALSE(k.cmpData(kCsetPlatform, differing)) << "the class's answer";
  differing.alloc(0);
  k.kept.alloc(0);
}

// A store whose variable n holds n * 10, counting the reads of each.
struct countingstore : dmcservice {
  int16_t dmcGetfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    reads[ref.xn]++;
    out.setlong(ref.xn * 10);
    return 0;
  }
  std::map<int32_t, int> reads;
};

TEST(FieldData, ShowingDataReachesEveryFieldBelowOnce) {
  countingstore store;
  dmcservice* const before = setdmcservice(&store);
  auto shows = [](tqfld* f, int32_t xn) {
    fldfnxn ref;
    ref.fn = 127;
    ref.xn = xn;
    f->setdataname(ref);
  };
  auto shown = [](const tqfld* f) {
    fldval v(f->getshown());
    return v.getlong();
  };
  // A plain field and a group box (which shows its title first), each
  // with two children, the second with one of its own.
  FLDcreateStruct plain;
  tqfld box(&plain);
  tqfGroupBox group(&plain);
  for (tqfld* host : std::initializer_list<tqfld*>{&box, &group}) {
    store.reads.clear();
    tqfld* first = child(host, 1, nullptr);
    tqfld* second = child(host, 2, first);
    tqfld* inner = child(second, 3, nullptr);
    shows(first, 1);
    shows(second, 2);
    shows(inner, 3);
    host->udSetData(0);
    EXPECT_EQ(shown(first), 10);
    EXPECT_EQ(shown(second), 20);
    EXPECT_EQ(shown(inner), 30);
    EXPECT_EQ(store.reads, (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 1}})) << host->kind();
    delete second;
    delete first;
  }
  setdmcservice(before);
}

namespace {

// A library whose every class is of one type.
class typedlib : public tqappfile {
 public:
  explicit typedlib(fmtty type) : mType(type) {}
  void getty(int32_t, fmtty& type) override { type = mType; }

 private:
  fmtty mType;
};

// A field whose calculations run in class 1 of lib: its children's too.
class placedhost : public tqfld {
 public:
  explicit placedhost(tqappfile* lib) : tqfld(nullptr), mLib(lib) {}
  bool getLocp(locptype& loc, uchar) const override {
    loc = locptype{};
    loc.setfref(mLib, 1);
    return true;
  }

 private:
  tqappfile* mLib;
};

// Stand-ins whose tokens are the text itself ("?" does not tokenise),
// each keeping the kinds it was asked for.
struct texttokeniser : dmcservice {
  static constexpr int16_t kRefused = 1;
  std::vector<short> asked;
  int16_t dmcTokcalc(const locptype&, short kind, uchar, const uchar* text, int32_t n, handle& tokens, int32_t&,
                     int32_t&) override {
    asked.push_back(kind);
    if (n == 1 && text[0] == '?') return kRefused;
    tokens.alloc(n);
    std::memcpy(tokens.data(), text, static_cast<std::size_t>(n));
    tokens.setused(n);
    return 0;
  }
};
struct textuntokeniser : calcservice {
  std::vector<short> asked;
  int16_t untokcalc(const locptype&, short kind, const uchar* tokens, int32_t n, fldval& out) override {
    asked.push_back(kind);
    out.setchar(kCsetNative, tokens, n, 0);
    return 0;
  }
};

// A notation call whose one parameter is given, at loc.
struct onecall {
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  onecall() { vp.location = &loc; }
  onecall(const onecall&) = delete;
  onecall& operator=(const onecall&) = delete;
  // Whether f answered attribute for the operation, its answer in out.
  bool ask(tqfld* f, short attribute, short operation, fldval& out) {
    return f->udAttrib(&item, attribute, operation, 0, vp, out);
  }
};

}  // namespace

// The kind a field's texts are tokenised as: a data name is one kind; a
// tooltip is a calculation, but plain text in a remote form, whose fields
// also drag only their data or nothing. Other attributes have no kind.
TEST(FieldNotation, TextsAreTokenisedByTheirKind) {
  constexpr short kDataName = 443, kTooltip = 262, kTop = 401, kDragMode = 508;
  // A tokeniser that keeps the kind it was asked for and makes one token.
  struct kinds : dmcservice {
    short asked = -1;
    int16_t dmcTokcalc(const locptype&, short kind, uchar, const uchar*, int32_t, handle& tokens, int32_t&,
                       int32_t&) override {
      asked = kind;
      tokens.alloc(1);
      tokens.data()[0] = 0;
      return 0;
    }
  } tokeniser;
  dmcservice* const before = setdmcservice(&tokeniser);
  struct row {
    fmtty classtype;
    int32_t tooltipkind;
  };
  // The names of the drag modes a user chooses from, by class type.
  std::vector<std::vector<std::string>> modenames;
  for (const row& r : {row{kFmtWindow, 0}, row{kFmtRemoteForm, 16}}) {
    typedlib lib(r.classtype);
    placedhost host(&lib);
    tqfld* f = child(&host, 1, nullptr);
    onecall call;
    call.loc.setfref(&lib, 1);
    fldval out;
    ASSERT_TRUE(call.ask(f, kDataName, tqfld::kOpCalcFlags, out));
    EXPECT_EQ(out.getlong(), 1);
    ASSERT_TRUE(call.ask(f, kTooltip, tqfld::kOpCalcFlags, out));
    EXPECT_EQ(out.getlong(), r.tooltipkind) << r.classtype;
    EXPECT_FALSE(call.ask(f, kTop, tqfld::kOpCalcFlags, out));
    call.given.setchar(str255("Total", kCsetNative), 0);
    ASSERT_TRUE(call.ask(f, kTooltip, tqfld::kOpAssign, out));
    EXPECT_EQ(out.getlong(), 1);
    EXPECT_EQ(tokeniser.asked, r.tooltipkind) << "the tooltip is tokenised as the kind given";
    ASSERT_TRUE(call.ask(f, kDragMode, tqfld::kOpList, out));
    qlist modes(out.getlist(0, 1, 0));
    modenames.emplace_back();
    for (int32_t line = 1; line <= modes.linecnt(); ++line) {
      str255 name;
      modes.getline(line, &name);
      modenames.back().emplace_back(name.view());
    }
  }
  setdmcservice(before);
  // A remote form's field drags its data or nothing: the first two.
  ASSERT_EQ(modenames.size(), 2u);
  ASSERT_GT(modenames[0].size(), 2u);
  EXPECT_EQ(modenames[1], std::vector<std::string>(modenames[0].begin(), modenames[0].begin() + 2));
}

// A remote form's client shows its fields' tooltips as plain text: one
// tokenised as a calculation is saved as its text tokenised as text, and
// one the tokeniser refuses is saved as it was. An empty tooltip saves
// empty, and a window class keeps its fields' calculations as they are.
TEST(FieldNotation, ARemoteFormSavesItsTooltipsAsText) {
  texttokeniser tok;
  textuntokeniser untok;
  dmcservice* const tokBefore = setdmcservice(&tok);
  calcservice* const untokBefore = setcalcservice(&untok);
  constexpr short kText = tqfld::kTooltipText;
  struct row {
    fmtty classtype;
    short kind;  // as the tooltip was tokenised; -1 for none
    std::string text;
    short savedkind;  // -1: saved empty
    bool retokenised;
  };
  const row rows[] = {
      {kFmtRemoteForm, 0, "Total", kText, true},  {kFmtRemoteForm, 1, "cv", kText, true},
      {kFmtRemoteForm, kText, "Total", kText, false}, {kFmtRemoteForm, -1, "", -1, false},
      {kFmtRemoteForm, 0, "?", 0, true},          {kFmtWindow, 1, "cv", 1, false},
      {kFmtWindow, -1, "", -1, false},
  };
  for (const row& r : rows) {
    tok.asked.clear();
    untok.asked.clear();
    typedlib lib(r.classtype);
    placedhost host(&lib);
    tqfld* f = child(&host, 1, nullptr);
    if (r.kind >= 0) {
      std::vector<uchar> stored{static_cast<uchar>(r.kind)};
      stored.insert(stored.end(), r.text.begin(), r.text.end());
      f->toolTipCalc(stored.data(), static_cast<short>(stored.size()));
    }
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    f->udSaveField(&record);
    fldval* saved = nullptr;
    record.getfvalp(convrec::kObjTooltip, saved, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->gettype(), fftCalculation);
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    saved->getcalc(kind, tokens, n, lock);
    const std::string at = r.text + " of kind " + std::to_string(r.kind) + " in class type " +
                           std::to_string(r.classtype);
    if (r.savedkind < 0) {
      EXPECT_EQ(n, 0) << at;
    } else {
      EXPECT_EQ(kind, r.savedkind) << at;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(tokens), static_cast<std::size_t>(n)), r.text) << at;
    }
    EXPECT_EQ(untok.asked, r.retokenised ? std::vector<short>{r.kind} : std::vector<short>{}) << at;
    EXPECT_EQ(tok.asked, r.retokenised ? std::vector<short>{kText} : std::vector<short>{}) << at;
  }
  setcalcservice(untokBefore);
  setdmcservice(tokBefore);
}

// A field takes its tooltip from its record as its class tokenises
// tooltips: an older record's text becomes plain text in a remote form
// and a calculation in a window class, one already tokenised is kept. The
// saved record then holds what the field took, a remote form's tooltip
// always as text; a text that does not tokenise leaves no tooltip.
TEST(FieldNotation, ARecordsTooltipLoadsAndSavesAsItsClassTokenisesIt) {
  texttokeniser tok;
  textuntokeniser untok;
  dmcservice* const tokBefore = setdmcservice(&tok);
  calcservice* const untokBefore = setcalcservice(&untok);
  constexpr short kText = tqfld::kTooltipText, kCalc = tqfld::kTooltipCalc, kAsText = -1, kNone = -1;
  struct row {
    fmtty classtype;
    short stored;  // the kind the record's tooltip was tokenised as, or kAsText
    std::string text;
    short loaded;  // the field's tooltip kind, or kNone
    short saved;   // the saved record's tooltip kind, or kNone (empty)
  };
  const row rows[] = {
      {kFmtWindow, kAsText, "Total", kCalc, kCalc},     {kFmtRemoteForm, kAsText, "Total", kText, kText},
      {kFmtWindow, 1, "cv", 1, 1},                      {kFmtRemoteForm, kText, "Total", kText, kText},
      {kFmtRemoteForm, kCalc, "Total", kCalc, kText},   {kFmtWindow, kAsText, "?", kNone, kNone},
      {kFmtRemoteForm, kAsText, "?", kNone, kNone},
  };
  // The kind and tokens of a stored calculation, the kind kNone when empty.
  const auto calcof = [](fldval v) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getcalc(kind, tokens, n, lock);
    if (n <= 0) return std::make_pair(static_cast<short>(kNone), std::string());
    return std::make_pair(kind, std::string(reinterpret_cast<const char*>(tokens), static_cast<std::size_t>(n)));
  };
  for (const row& r : rows) {
    typedlib lib(r.classtype);
    placedhost host(&lib);
    locptype at;
    at.setfref(&lib, 1);
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    fldval* given = nullptr;
    record.getfvalp(convrec::kObjTooltip, given, 1);
    ASSERT_NE(given, nullptr);
    const auto* text = reinterpret_cast<const uchar*>(r.text.data());
    if (r.stored == kAsText) {
      given->setchar(kCsetNative, text, static_cast<int32_t>(r.text.size()), 0);
    } else {
      std::vector<uchar> stored{static_cast<uchar>(r.stored)};
      stored.insert(stored.end(), text, text + r.text.size());
      given->setbinary(fftCalculation, stored.data(), static_cast<int32_t>(stored.size()), 0);
    }
    tqfld* f = child(&host, 1, nullptr);
    tok.asked.clear();
    untok.asked.clear();
    f->applyrecord(&record, &lib, at, nullptr);
    const std::string where = r.text + " stored as " + std::to_string(r.stored) + " in class type " +
                              std::to_string(r.classtype);
    const auto loaded = calcof(f->tooltip());
    EXPECT_EQ(loaded.first, r.loaded) << where;
    if (r.loaded != kNone) {
      EXPECT_EQ(loaded.second, r.text) << where;
    }
    EXPECT_EQ(tok.asked, r.stored == kAsText ? std::vector<short>{f->tooltipKind()} : std::vector<short>{})
        << where << ": only a text is tokenised, as the field's class tokenises tooltips";
    crbtype saved(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    untok.asked.clear();
    f->udSaveField(&saved);
    fldval* tip = nullptr;
    saved.getfvalp(convrec::kObjTooltip, tip, 0);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->gettype(), fftCalculation) << where;
    const auto back = calcof(*tip);
    EXPECT_EQ(back.first, r.saved) << where;
    if (r.saved != kNone) {
      EXPECT_EQ(back.second, r.text) << where;
    }
    EXPECT_EQ(untok.asked, r.loaded != r.saved ? std::vector<short>{r.loaded} : std::vector<short>{})
        << where << ": a tooltip loaded as its class keeps it is saved as it stands";
  }
  setcalcservice(untokBefore);
  setdmcservice(tokBefore);
}

// The property inspector shows user info it cannot edit as a text and
// cannot assign over it; a method reads any value and may replace it.
TEST(FieldNotation, TheInspectorSeesOnlyUserInfoItCanEdit) {
  constexpr short kUserInfo = 1091;
  tqfld f(nullptr);
  onecall call;
  fldval& given = call.given;
  valpasstype& vp = call.vp;
  fldval out;
  const std::string bytes = "\x01\x02\x03";
  given.setbinary(kPicture, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpAssign, out));
  ASSERT_EQ(out.getlong(), 1);
  struct row {
    uchar inspector;
    ffttype seen;
    int32_t can;
  };
  for (const row& r : {row{0, kPicture, 1}, row{1, kCharacter, 0}}) {
    vp.frominspector = r.inspector;
    ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpGet, out));
    EXPECT_EQ(out.gettype(), r.seen) << int{r.inspector};
    ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpCanAssign, out));
    EXPECT_EQ(out.getlong(), r.can) << int{r.inspector};
  }
  // A text the inspector can edit, and can replace.
  vp.frominspector = 0;
  given.setchar(str255("note", kCsetNative), 0);
  ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpAssign, out));
  vp.frominspector = 1;
  ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpGet, out));
  str255 text;
  out.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "note");
  ASSERT_TRUE(call.ask(&f, kUserInfo, tqfld::kOpCanAssign, out));
  EXPECT_EQ(out.getlong(), 1);
}

// A field selected outside design drags the selection: it moves, or with
// option down duplicates; in design, or unselected, its own mode holds.
TEST(FieldNotation, ASelectedFieldDragsTheSelection) {
  constexpr short kDragMode = 508, kFirstMode = 331;
  constexpr uchar kSelected = 0x80;
  tqfld f(nullptr);
  f.setdragmode(1);
  onecall call;
  struct row {
    bool selected, design, option;
    int32_t mode;
  };
  for (const row& r : {row{false, false, false, 1}, row{true, false, false, 3}, row{true, false, true, 4},
                       row{true, true, true, 1}}) {
    f.state(2) = static_cast<uchar>((r.selected ? kSelected : 0) | (r.design ? tqfld::kState2Design : 0));
    setkeystate(kKeyOption, r.option);
    EXPECT_EQ(f.udDragMode(), r.mode) << r.selected << r.design << r.option;
    fldval out;
    ASSERT_TRUE(call.ask(&f, kDragMode, tqfld::kOpGet, out));
    EXPECT_EQ(out.getlong(kFirstMode, kFirstMode + 5, nullptr), r.mode);
  }
  setkeystate(kKeyOption, false);
}

// A field told to take its text settings from the subwindow it shows in
// takes the subwindow's font, style and colour and keeps its alignment; a
// field in no subwindow keeps its own.
TEST(FieldNotation, AFieldInASubwindowTakesItsTextSettings) {
  constexpr short kSubwindowText = 537;
  constexpr int32_t kWindowKind = 700, kSubwindowKind = 1051;
  classhost window(kWindowKind, nullptr, nullptr);
  classhost sub(kSubwindowKind, &window, nullptr);
  GDItextSpecStruct subspec = sub.textspec();
  subspec.font.size = 31;
  subspec.style = 2;
  subspec.colour = 0x123456;
  sub.setTextSpec(subspec);
  tqfld* insub = child(&sub, 1, nullptr);
  tqfld* inwindow = child(&window, 2, &sub);
  for (tqfld* f : {insub, inwindow}) {
    GDItextSpecStruct own = f->textspec();
    own.justification = 2;
    own.colour = 0x00FF00;
    f->setTextSpec(own);
  }
  onecall call;
  call.given.setlong(1);
  for (tqfld* f : {insub, inwindow}) {
    fldval out;
    ASSERT_TRUE(call.ask(f, kSubwindowText, tqfld::kOpAssign, out));
    EXPECT_EQ(out.getlong(), 1);
    ASSERT_TRUE(call.ask(f, kSubwindowText, tqfld::kOpGet, out));
    EXPECT_EQ(out.getlong(), 1);
  }
  EXPECT_EQ(insub->textspec().font.size, 31);
  EXPECT_EQ(insub->textspec().style, 2);
  EXPECT_EQ(insub->textspec().colour, 0x123456u);
  EXPECT_EQ(insub->textspec().justification, 2);
  EXPECT_EQ(inwindow->textspec().colour, 0x00FF00u) << "no subwindow to take settings from";
}

// A font given by its table entry keeps the field's size and style; a
// name the table does not have is refused and clears the stored number,
// so that the field's own font answers. A height in lines counts lines of
// that font. A context menu name is kept in the platform's character set.
TEST(FieldNotation, FontsLinesAndContextMenusAreTakenAsGiven) {
  constexpr short kFont = 465, kContextMenu = 760;
  typedlib lib(kFmtWindow);
  const int16_t sans = xFONTgetFontNumber("DejaVu Sans"), serif = xFONTgetFontNumber("DejaVu Serif");
  ASSERT_NE(sans, serif);
  lib.getfonttab(false).numbers[0] = sans;
  lib.getfonttab(false).numbers[2] = serif;
  tqfld f(nullptr);
  f.setTextSpec(GDItextSpecStruct{qfnt{14, sans, 0, 0, 0}, 2, 0, 0});
  onecall call;
  call.loc.setfref(&lib, 1);
  const auto ask = [&](short attribute, short operation, fldval& out) {
    return f.udAttribSupport(&call.item, attribute, operation, 0, call.vp, out);
  };
  fldval out;
  call.given.setlong(3);
  ASSERT_TRUE(ask(kFont, tqfld::kOpAssign, out));
  EXPECT_EQ(out.getlong(), 1);
  EXPECT_EQ(f.textspec().font.font, serif);
  EXPECT_EQ(f.textspec().font.size, 14);
  EXPECT_EQ(f.textspec().style, 2);
  EXPECT_EQ(f.storedfont(), 3);
  call.given.setchar(str255("No Such Font", kCsetNative), 0);
  ASSERT_TRUE(ask(kFont, tqfld::kOpAssign, out));
  EXPECT_EQ(out.getlong(), 0);
  EXPECT_EQ(f.storedfont(), 0);
  EXPECT_EQ(f.textspec().font.font, serif) << "the font is kept";
  ASSERT_TRUE(ask(kFont, tqfld::kOpGet, out));
  EXPECT_EQ(out.getlong(), 3) << "the entry of the field's font";


  // A negative height is that many lines of the field's own font.
  constexpr short kHeight = 403;
  f.setTextSpec(GDItextSpecStruct{qfnt{30, sans, 0, 0, 0}, 0, 0, 0});
  ASSERT_NE(GDIfontHeight(&f.textspec().font), GDIfontHeight(nullptr));
  call.given.setlong(-2);
  ASSERT_TRUE(call.ask(&f, kHeight, tqfld::kOpAssign, out));
  EXPECT_EQ(out.getlong(), 1);
  ASSERT_TRUE(call.ask(&f, kHeight, tqfld::kOpGet, out));
  EXPECT_EQ(out.getlong(), 2 * GDIfontHeight(&f.textspec().font));

  call.given.setchar(str255("Extras", kCsetNative), 0);
  ASSERT_TRUE(ask(kContextMenu, tqfld::kOpAssign, out));
  EXPECT_EQ(out.getlong(), 1);
  EXPECT_EQ(f.contextmenu().cset(), kCsetPlatform);
}
