// A drop that duplicates a field of an open window: the copy is made from
// the model's record of the class with what the model is now, under the
// field dropped on, at the place of the drop, with the number and name a
// field added gets; the class does not change.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/util/fldfnxn.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrrecords.h"
#include "windows/wrprops.h"

namespace {

using namespace windowstest;

class DuplicateField : public fieldsfx {};

TEST_F(DuplicateField, ACopyTakesTheModelsRecordAndANewNumber) {
  boxtakesfields();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* model = w->fldfromnum(kFa);
  tqfld* box = w->fldfromnum(kBox);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(box, nullptr);
  model->setdragmode(4);
  fldfnxn data;
  ASSERT_TRUE(model->udGetFnXn(data));
  ASSERT_NE(data.getfn1(), 0) << "the model shows a variable";

  tqfld* copy = w->duplicateField(model, w, qrect{40, 30, 59, 129});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->udnumber(), kInner + 1) << "after every field's number";
  EXPECT_EQ(copy->fieldnumber(), w->lastident()) << "a fresh ident";
  EXPECT_EQ(copy->kind(), model->kind());
  EXPECT_EQ(copy->dragmode(), 4) << "what the model is now";
  fldfnxn copied;
  ASSERT_TRUE(copy->udGetFnXn(copied));
  EXPECT_EQ(copied.getfn1(), data.getfn1()) << "the data it shows, from the class's record";
  EXPECT_EQ(copied.getxn1(), data.getxn1());
  qrect r;
  copy->getHwndRect(&r);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 129);
  str255 name;
  w->getUdName(copy, name);
  EXPECT_FALSE(name.empty());

  // Under a container the place is the container's.
  tqfld* inside = w->duplicateField(model, box, qrect{0, 0, 19, 99});
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->parent(), box);
  EXPECT_EQ(inside->udnumber(), kInner + 2);
  EXPECT_EQ(inside->fieldnumber(), copy->fieldnumber() + 1);
  EXPECT_EQ(w->duplicateField(nullptr, w, qrect{0, 0, 19, 99}), nullptr);
  classholder c(fmtref{host.get(), win});
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(c->getownfldcnt(), kInner) << "the class keeps its records";
}

}  // namespace

namespace {

// The window saved as class data keeps the idents of its class's records;
// fields added while it was open (a copy dropped, a field made by a
// method) take fresh idents from the class's count, which the saved class
// goes on from. A class whose records hold idents above its count counts
// from the largest.
TEST_F(DuplicateField, SavedFieldsKeepTheirIdentsAndAddedOnesTakeFreshOnes) {
  constexpr short kHeadLastIdent = 2;
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    c->setfldident(kFa, 1040);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* copy = w->duplicateField(w->fldfromnum(kFa), w, qrect{60, 10, 79, 109});
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(w->addfield(nullptr, 0, 90, 10, 20, 50, w->getinst()->getloc()), nullptr);
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->getownfldcnt(), 6);
  const int32_t expected[] = {1040, 1000 + kFb, 1000 + kBox, 1000 + kInner, 1041, 1042};
  for (short n = 1; n <= 6; ++n) EXPECT_EQ(saved->getfldident(n), expected[n - 1]) << n;
  EXPECT_EQ(wrprops::getheadlong(*saved, kHeadLastIdent), 1042);
  run("close window w1");
}

// The window saved as class data keeps the data names of the fields added
// while it was open: a copy's, which it took from its original, and one
// given to a field a method made.
TEST_F(DuplicateField, SavedFieldsAddedWhileOpenKeepTheirDataNames) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->duplicateField(w->fldfromnum(kFa), w, qrect{60, 10, 79, 109}), nullptr);
  ASSERT_NE(w->addfield(nullptr, 0, 90, 10, 20, 50, w->getinst()->getloc()), nullptr);
  tqfld* const added = w->fldfromnum(6);
  ASSERT_NE(added, nullptr);
  const locptype at = classloc(host.get(), win);
  const auto datanameof = [&at](appfmt& fmt, short n) {
    fldfnxn ref;
    if (crbtype* r = wrrec::recordof(fmt, n, 0)) r->getfnxn(convrec::kObjDataName, at, ref);
    return ref;
  };
  classholder cls(fmtref{host.get(), win});
  ASSERT_NE(cls.get(), nullptr);
  const fldfnxn v = datanameof(*cls.get(), kFa), wname = datanameof(*cls.get(), kFb);
  ASSERT_FALSE(v.equal(wname, 1));
  added->setdataname(wname);
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->getownfldcnt(), 6);
  EXPECT_TRUE(datanameof(*saved, 5).equal(v, 1)) << "the copy's";
  EXPECT_TRUE(datanameof(*saved, 6).equal(wname, 1)) << "the one a method gave";
  run("close window w1");
}

}  // namespace

namespace {

// A field removed from an open window (the objects group's remove) hears
// its destruct message and goes with its name: the fields after it move
// one user field number down, and each keeps its own methods (its event
// method and its own attributes), name and ident; the class is not
// changed, and the window saved as class data holds the fields that are
// left with their own idents, the contained one still inside its
// container. A field of no place in the group is not removed.
TEST_F(DuplicateField, ARemovedFieldsNeighboursKeepTheirMethodsNamesAndIdents) {
  method(win, kFa, "$destruct", "set #S1 to concat(#S1,'x')");
  method(win, kFa, "$top", "Return 77");
  method(win, kFb, "$top", "Return 88");
  method(win, kFa, "$event", "on event 10\nset #S1 to concat(#S1,'A')");
  method(win, kFb, "$event", "on event 10\nset #S1 to concat(#S1,'B')");
  method(win, kInner, "$event", "on event 10\nset #S1 to concat(#S1,'I')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  const std::string objs = "$root.$windows.w1.$objs";
  EXPECT_EQ(run("set n to " + objs + ".$remove(" + objs + ".box.$objs.inner)").n, 0) << "not in this group";
  EXPECT_EQ(run("set n to " + objs + ".$remove(" + objs + ".fa)").n, 1);
  EXPECT_EQ(log(), "x");
  EXPECT_EQ(w->findfieldbyname(str255("fa", kCsetNative)), nullptr);

  const struct {
    const char* name;
    short number;
    int32_t ident;
    const char* event;
  } left[] = {{"fb", kFb - 1, 1000 + kFb, "B"}, {"box", kBox - 1, 1000 + kBox, ""},
              {"inner", kInner - 1, 1000 + kInner, "I"}};
  for (const auto& l : left) {
    SCOPED_TRACE(l.name);
    tqfld* f = w->findfieldbyname(str255(l.name, kCsetNative));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->udnumber(), l.number);
    EXPECT_EQ(w->fldfromnum(l.number), f);
    EXPECT_EQ(f->fieldnumber(), l.ident);
    EXPECT_EQ(w->getfld(l.ident, nullptr), f) << "found by its ident";
    EXPECT_EQ(doFieldEdwc(kClick, f, nullptr), 1);
    EXPECT_EQ(log(), l.event);
  }
  EXPECT_EQ(run("set n to " + objs + ".fb.$top").n, 88) << "its own method answers its attribute";
  EXPECT_EQ(run("set s to " + objs + ".$findident(" + std::to_string(1000 + kFb) + ").$name").s, "fb");
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    EXPECT_EQ(c->getownfldcnt(), kInner) << "the class keeps its records";
  }
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->getownfldcnt(), 3);
  for (short n = 1; n <= 3; ++n) {
    str255 name;
    saved->getfldname(n, name);
    EXPECT_EQ(name.view(), left[n - 1].name);
    EXPECT_EQ(saved->getfldident(n), left[n - 1].ident);
  }
  EXPECT_EQ(link(kInner), kBox) << "the class itself is as it was";
  run("close window w1");
}

// The notices a field's window hears about the children of the field,
// passed on to the field.
class containernotices : public WNDprocClass {
 public:
  explicit containernotices(tqfld* f) : holder(f), window(f->hwnd()), field(WNDsetProcInst(window, this)) {}
  ~containernotices() { WNDsetProcInst(window, field); }
  containernotices(const containernotices&) = delete;
  containernotices& operator=(const containernotices&) = delete;
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == tqfWrfmt::kMsgContainer && wParam == tqfWrfmt::kContainerChildGoes) {
      auto* child = reinterpret_cast<tqfld*>(lParam);
      going.push_back(child);
      // The child is still there, inside its container.
      stillinside.push_back(tqfld::isValid(child) && child->parent() == holder);
    }
    return field->WndProc(h, msg, wParam, lParam, extra);
  }
  tqfld* holder;
  HWNDstruct* window;
  WNDprocClass* field;
  std::vector<tqfld*> going;
  std::vector<bool> stillinside;
};

// A field removed from a container field of an open window: the container
// hears once that it goes, while it is still inside, and the field hears
// its destruct message; a field removed from the window itself is no
// container's, so the window hears nothing.
TEST_F(DuplicateField, AContainerHearsThatAFieldInsideItGoes) {
  method(win, kInner, "$destruct", "set #S1 to concat(#S1,'x')");
  {
    // The box takes a place, so that it has a window of its own.
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* r = convrec::definitionrow(c->getfldcrb(kBox, 0), kBox, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    for (const auto& [col, value] : {std::pair<short, int32_t>{convrec::kObjTop, 10}, {convrec::kObjLeft, 10},
                                     {convrec::kObjHeight, 80}, {convrec::kObjWidth, 120}})
      r->setlong(col, value);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* box = w->fldfromnum(kBox);
  tqfld* inner = w->fldfromnum(kInner);
  ASSERT_TRUE(box != nullptr && inner != nullptr && box->haswindow() && w->haswindow());
  ASSERT_EQ(inner->parent(), box);
  log();
  containernotices boxnotices(box), windownotices(w);
  const std::string objs = "$root.$windows.w1.$objs";
  EXPECT_EQ(run("set n to " + objs + ".box.$objs.$remove(" + objs + ".box.$objs.inner)").n, 1);
  EXPECT_EQ(boxnotices.going, std::vector<tqfld*>{inner});
  EXPECT_EQ(boxnotices.stillinside, std::vector<bool>{true});
  EXPECT_EQ(log(), "x");
  EXPECT_EQ(run("set n to " + objs + ".$remove(" + objs + ".fa)").n, 1);
  EXPECT_TRUE(windownotices.going.empty());
  EXPECT_EQ(boxnotices.going.size(), 1u);
  run("close window w1");
}

// The number the class editor shows on a field is its user field number,
// which the field's ident (its field number) is not.
TEST_F(DuplicateField, TheNumberShownOnAFieldIsItsUserNumber) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const short n : {kFa, kFb, kInner}) {
    tqfld* f = w->fldfromnum(n);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->fieldnumber(), 1000 + n);
    EXPECT_EQ(f->getShowPropertyText(), std::to_string(n));
  }
  run("close window w1");
}

}  // namespace
