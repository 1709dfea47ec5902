// Fields made while a window runs: a container is asked before a field is
// made inside it and hears of it after (a scroll box widens what it
// scrolls over); a copy of a field runs the model's methods from a method
// list of its own and hears its construct message.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"
#include "platform/hwnd.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

// The container notices a field's window hears, passed on to the field.
class notices : public WNDprocClass {
 public:
  explicit notices(tqfld* f) : window(f->hwnd()), field(WNDsetProcInst(window, this)) {}
  ~notices() { WNDsetProcInst(window, field); }
  notices(const notices&) = delete;
  notices& operator=(const notices&) = delete;
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == tqfld::kMsgContainer) {
      heard.push_back(wParam);
      if (wParam == tqfld::kContainerMayAdd) offeredrecord = extra != 0;
      if (wParam == tqfld::kContainerObjectMade) made = reinterpret_cast<tqfld*>(lParam);
      if (wParam == tqfld::kContainerChildGoes) gone = reinterpret_cast<tqfld*>(lParam);
    }
    return field->WndProc(h, msg, wParam, lParam, extra);
  }
  HWNDstruct* window;
  WNDprocClass* field;
  std::vector<unsigned long> heard;
  bool offeredrecord = false;
  tqfld* made = nullptr;
  tqfld* gone = nullptr;
};

class CreateFields : public fieldsfx {
 protected:
  void TearDown() override {
    run("close all windows");
    fieldsfx::TearDown();
  }
  // Record n of the window class takes a place of its own at top, left.
  void place(short n, int32_t top, int32_t left, int32_t height, int32_t width) {
    column(n, convrec::kObjTop, top);
    column(n, convrec::kObjLeft, left);
    column(n, convrec::kObjHeight, height);
    column(n, convrec::kObjWidth, width);
  }
  // The largest vertical scroll position of field f's window.
  static long vrange(tqfld* f) {
    long min = 0, max = 0, page = 0;
    WNDgetScrollRange(f->hwnd(), 1, &min, &max, &page);
    return max;
  }
};

// A field added inside a scroll box: the box is asked with the field's
// record, then told of the field, and its vertical range takes in a field
// below what it showed. One added inside an entry field is refused.
TEST_F(CreateFields, AScrollBoxWidensForAFieldMadeInsideIt) {
  boxtakesfields();
  place(kBox, 10, 10, 100, 100);
  place(kInner, 20, 20, 20, 50);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* box = w->fldfromnum(kBox);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->haswindow());
  const long before = vrange(box);
  const std::string objs = "$root.$windows.w1.$objs";
  {
    notices listen(box);
    EXPECT_EQ(run("set n to isnull(" + objs + ".box.$objs.$add(kEntry,400,20,20,50))").n, 0);
    const std::vector<unsigned long> order{tqfld::kContainerMayAdd, tqfld::kContainerObjectMade};
    EXPECT_EQ(listen.heard, order);
    EXPECT_TRUE(listen.offeredrecord);
    EXPECT_EQ(listen.made, w->fldfromnum(kInner + 1));
  }
  tqfld* added = w->fldfromnum(kInner + 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->parent(), box);
  EXPECT_GT(vrange(box), before);
  // An entry field holds no fields.
  EXPECT_EQ(run("set n to isnull(" + objs + ".fa.$objs.$add(kEntry,1,1,20,50))").n, 1);
  EXPECT_EQ(w->fldfromnum(kInner + 2), nullptr);
}

// A copy of a field runs the methods of its model (its event method, and
// a method that answers an attribute) and hears its construct message as
// it is made; the class holds no methods for it. A field added by its type
// runs none.
TEST_F(CreateFields, ACopyOfAFieldRunsTheModelsMethods) {
  method(win, kFa, "$construct", "set #S1 to concat(#S1,'made')");
  method(win, kFa, "$event", "on event 10\nset #S1 to concat(#S1,'A')");
  method(win, kFa, "$top", "Return 77");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  tqfld* copy = w->duplicateField(w->fldfromnum(kFa), w, qrect{60, 10, 79, 109});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(log(), "made");
  EXPECT_EQ(doFieldEdwc(kClick, copy, nullptr), 1);
  EXPECT_EQ(log(), "A");
  str255 name;
  w->getUdName(copy, name);
  const std::string objs = "$root.$windows.w1.$objs.";
  EXPECT_EQ(run("set n to " + objs + std::string(name.view()) + ".$top").n, 77);
  EXPECT_EQ(instfmt(fmtref{host.get(), win}).getscnt(copy->udnumber()), 0);

  tqfld* plain = w->addfield(nullptr, 0, 90, 10, 20, 50, w->getinst()->getloc());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(doFieldEdwc(kClick, plain, nullptr), 1);
  EXPECT_EQ(log(), "");
  w->getUdName(plain, name);
  EXPECT_EQ(run("set n to " + objs + std::string(name.view()) + ".$top").n, 90);
}

// A field made again from another field or from a record of another
// class runs the methods of that field or record, and hears its construct
// message.
TEST_F(CreateFields, AFieldMadeAgainRunsTheMethodsOfWhatItIsMadeFrom) {
  const int32_t other = newclass("Other", kFmtWindow);
  addfield(1, "src", nullptr, 0, other);
  method(other, 1, "$event", "on event 10\nset #S1 to concat(#S1,'S')");
  method(win, kFb, "$construct", "set #S1 to concat(#S1,'made')");
  method(win, kFb, "$event", "on event 10\nset #S1 to concat(#S1,'B')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  const std::string fa = "$root.$windows.w1.$objs.fa";
  ASSERT_EQ(run("set n to " + fa + ".$assign($root.$windows.w1.$objs.fb)").n, 1);
  EXPECT_EQ(log(), "made");
  EXPECT_EQ(doFieldEdwc(kClick, w->fldfromnum(kFa), nullptr), 1);
  EXPECT_EQ(log(), "B");
  ASSERT_EQ(run("set n to " + fa + ".$assign($clib.$classes.Other.$objs.src)").n, 1);
  EXPECT_EQ(doFieldEdwc(kClick, w->fldfromnum(kFa), nullptr), 1);
  EXPECT_EQ(log(), "S");
}

// A field made again goes as a deleted one does before the new one starts:
// its container hears that it goes, and it hears its destruct message.
TEST_F(CreateFields, AFieldMadeAgainLetsTheOldOneGoFirst) {
  boxtakesfields();
  place(kBox, 10, 10, 100, 100);
  place(kInner, 20, 20, 20, 50);
  method(win, kInner, "$destruct", "set #S1 to concat(#S1,'gone')");
  method(win, kFb, "$construct", "set #S1 to concat(#S1,'made')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* box = w->fldfromnum(kBox);
  tqfld* old = w->fldfromnum(kInner);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(old, nullptr);
  log();
  {
    notices listen(box);
    ASSERT_EQ(run("set n to $root.$windows.w1.$objs.box.$objs.inner.$assign($root.$windows.w1.$objs.fb)").n, 1);
    EXPECT_EQ(listen.gone, old);
  }
  EXPECT_EQ(log(), "gonemade");
  tqfld* now = w->fldfromnum(kInner);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->parent(), box);
}

}  // namespace

namespace {

// The variable a field of another class's record shows, by its name.
std::string shownname(tqfWndopen* w, short n) {
  fldfnxn shows;
  if (!w->fldfromnum(n)->udGetFnXn(shows)) return "";
  str255 text;
  dmcGetname(shows, 1, text);
  return std::string(text.view());
}

// A field made from a record of another class shows the variables that
// record names, by their names: the window's class takes over the class
// and instance variables it lacks. The open instance has no storage for
// them, so the field shows nothing and no fault is reported; the next
// instance has them.
TEST_F(CreateFields, ARecordOfAnotherClassBringsTheVariablesItShows) {
  const int32_t other = newclass("Other", kFmtWindow);
  addvar(host.get(), other, 121, "x", kNumber);
  addvar(host.get(), other, 121, "cv", kNumber);  // the number of w here
  addvar(host.get(), other, 126, "iv", kNumber);
  addfield(1, "src", "cv", 0, other);
  addfield(2, "isrc", nullptr, 0, other, 0, 0, 0, [&](crbtype* r) {
    const locptype at = classloc(host.get(), other);
    fldfnxn ref;
    ASSERT_TRUE(ref.setfromname(at, 126, str255("iv", kCsetNative)));
    r->setfnxn(9, at, ref);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  run("set #ERRCODE to 0");
  const std::string fa = "$root.$windows.w1.$objs.fa", fb = "$root.$windows.w1.$objs.fb";
  ASSERT_EQ(run("set n to " + fa + ".$assign($clib.$classes.Other.$objs.src)").n, 1);
  ASSERT_EQ(run("set n to " + fb + ".$assign($clib.$classes.Other.$objs.isrc)").n, 1);
  EXPECT_EQ(shownname(w, kFa), "cv");
  EXPECT_EQ(shownname(w, kFb), "iv");
  for (short n : {kFa, kFb}) {
    fldval v(w->fldfromnum(n)->getshown());
    EXPECT_TRUE(v.isempty()) << n;
  }
  EXPECT_EQ(run("set n to #ERRCODE").n, 0);
  run("close window w1");
  storetext(host.get(), win, 0, 1, "$setcv", "set cv to p1\nset iv to p1+1", {{"p1", kNumber}});
  w = open("w2");
  ASSERT_NE(w, nullptr);
  run("do $root.$windows.w2.$setcv(7)");
  const std::string fa2 = "$root.$windows.w2.$objs.fa", fb2 = "$root.$windows.w2.$objs.fb";
  ASSERT_EQ(run("set n to " + fa2 + ".$assign($clib.$classes.Other.$objs.src)").n, 1);
  ASSERT_EQ(run("set n to " + fb2 + ".$assign($clib.$classes.Other.$objs.isrc)").n, 1);
  EXPECT_EQ(shown(w, kFa), 7);
  EXPECT_EQ(shown(w, kFb), 8);
}

// A copy of a field of another window, dropped or assigned whole, shows
// what the model's record names, whether the model's class defines the
// field or inherits it: the window's class takes that variable over.
TEST_F(CreateFields, ACopyOfAnotherWindowsFieldShowsWhatItsModelShows) {
  const int32_t other = newclass("Other", kFmtWindow);
  addvar(host.get(), other, 121, "x", kNumber);
  addvar(host.get(), other, 121, "cv", kNumber);
  addfield(1, "src", "cv", 0, other);
  const int32_t sub = newclass("Sub", kFmtWindow);
  fldval super = libtest::textparm("Other");
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto showing = [](tqfld* f) {
    fldfnxn shows;
    str255 text;
    if (f != nullptr && f->udGetFnXn(shows)) dmcGetname(shows, 1, text);
    return std::string(text.view());
  };
  for (const auto& [window, cls] : {std::pair<const char*, const char*>{"o1", "Other"}, {"s1", "Sub"}}) {
    SCOPED_TRACE(window);
    tqfWndopen* there = open(window, cls);
    ASSERT_NE(there, nullptr);
    tqfld* model = there->fldfromnum(1);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->classlevel(), std::string(cls) == "Sub" ? 1 : 0);
    ASSERT_EQ(showing(model), "cv");
    EXPECT_EQ(showing(w->duplicateField(model, w, qrect{60, 10, 79, 109})), "cv");
    ASSERT_EQ(run(std::string("set n to $root.$windows.w1.$objs.fa.$assign($root.$windows.") + window +
                  ".$objs.src)")
                  .n,
              1);
    EXPECT_EQ(showing(w->fldfromnum(kFa)), "cv");
    run(std::string("close window ") + window);
  }
}

// A copy of another class's field that its container refuses changes
// nothing: the window's class takes none of the variables it shows. The
// same copy made in the window brings them.
TEST_F(CreateFields, ARefusedCopyBringsNoVariables) {
  const int32_t other = newclass("Other", kFmtWindow);
  addvar(host.get(), other, 121, "cv", kNumber);
  // A copy takes what the model shows of its record: its tooltip, a
  // calculation of cv, is one.
  addfield(1, "src", nullptr, 0, other, 0, 0, 0, [&](crbtype* r) {
    fldval tip;
    const std::string calc = "cv";
    ASSERT_EQ(tip.toksetcalc(classloc(host.get(), other), 1, 0, reinterpret_cast<const uchar*>(calc.data()),
                             static_cast<int32_t>(calc.size())),
              0);
    r->putfval(convrec::kObjTooltip, tip);
  });
  method(other, 1, "$event", "on event 10\nset #S1 to 'S'");  // the copy runs Other's methods
  tqfWndopen* w = open("w1");
  tqfWndopen* there = open("o1", "Other");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(there, nullptr);
  tqfld* model = there->fldfromnum(1);
  ASSERT_NE(model, nullptr);
  const auto hascv = [&] {
    rdeftype* def = instfmt(fmtref{host.get(), win}).getvardef(121);
    short n = 0;
    return def != nullptr && def->findname(str255("cv", kCsetNative), n, 1);
  };
  const qrect place{60, 10, 79, 109};
  // An entry field holds no fields.
  EXPECT_EQ(w->duplicateField(model, w->fldfromnum(kFa), place), nullptr);
  EXPECT_FALSE(hascv());
  tqfld* copy = w->duplicateField(model, w, place);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(hascv());
}

}  // namespace
