#pragma once
// The window class the tests of open windows share ("box" contains
// "inner"), the variables its fields show, the task its windows open in, and
// the helpers that add fields and methods, open windows and read the log.

#include <cassert>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/qrtime.h"
#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "engine/edwc.h"
#include "engine/method/clipfield.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "fields/fieldedwc.h"
#include "fields/tqfedit.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/clipboard.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace windowstest {

// The field numbers of the window class: "box" contains "inner".
enum : short { kFa = 1, kFb = 2, kBox = 3, kInner = 4 };
constexpr int32_t kClick = 10;
constexpr int32_t kClose = 23;
// The field type of a push button and the record column of its mode.
constexpr int32_t kPushButtonType = 3;
constexpr short kButtonModeColumn = 10;
// The field type of a scroll box.
constexpr int32_t kScrollBoxType = 17;

// A file class of the name made in lib; its file number.
inline int32_t fileclass(tqappfile* lib, const char* name) {
  fmtref made{lib, 0};
  str255 text(name, kCsetNative);
  EXPECT_EQ(made.dofcmd(101, &text), 0);
  int32_t fn = 0;
  tqappfileStd::openstore(lib)->getfn(made.cls, fn);
  return fn;
}

// Sets top up as the 300 by 300 field of window os.
inline bool ondesktop(tqwfld& top, OSwindow& os) {
  FLDcreateStruct c;
  c.port = &os;
  c.flags = 0x01;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 299, 299};
  return top.setup(&c);
}

class fieldsfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
    addvar(host.get(), win, 121, "v", kNumber);
    addvar(host.get(), win, 121, "w", kNumber);
    storetext(host.get(), win, 0, 0, "$setv", "set v to p1", {{"p1", kNumber}});
    addfield(kFa, "fa", "v", 0);
    addfield(kFb, "fb", "w", 0);
    addfield(kBox, "box", nullptr, 0);
    addfield(kInner, "inner", "v", kBox);
    ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, worker), 0);
    run("make r refer to $root.$tasks.$add('Worker','t1')");
    task = appinst::find(kInstTask, locptype{}, str255("t1", kCsetNative), 0);
    ASSERT_NE(task, nullptr);
  }
  void TearDown() override {
    gDebuggerStopped = 0;
    if (hostopened) {
      assert(gFirstApp() == host.get());
      gSetFirstApp(host->getnextapp());
      host->setnextapp(nullptr);
    }
    rootfx::TearDown();
  }

  // From now on the fields of the host library's windows hear the events
  // of these kinds (tqappfile::eventkind): the library, open, turns them
  // on for all its fields.
  void hearevents(std::initializer_list<short> kinds) {
    if (!gIsOpenApp(host.get())) {
      host->setnextapp(gFirstApp());
      gSetFirstApp(host.get());
      hostopened = true;
    }
    for (short kind : kinds) host->setneedevents(kind, 1);
  }

  // The application scales its windows, designed for a screen half as
  // wide and a quarter as high as this one (factors 2 and 4, exact).
  void scaleByTwoAndFour() {
    qrect screen;
    GDIgetScreenRect(kScreenWithMenuBar, &screen);
    const int32_t width = screen.right - screen.left + 1, height = screen.bottom - screen.top + 1;
    ASSERT_TRUE(width % 2 == 0 && height % 4 == 0) << "factors of 2 and 4 are exact";
    host->setAppWillScale(1);
    host->setScalingInformation(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 4));
  }
  // Field n of the window class (or of class cls) named name, showing
  // class variable data (null: nothing), inside field container (0: in the
  // window), of field type type (0: an entry field, 3: a push button) with
  // the flag word flags and, for a push button, the button mode; fill sets
  // further columns of the record.
  void addfield(short n, const char* name, const char* data, int32_t container, int32_t cls = 0,
                int32_t type = 0, uint32_t flags = 0, int32_t buttonmode = 0,
                const std::function<void(crbtype*)>& fill = nullptr) {
    addfieldin(*host, n, name, data, container, cls == 0 ? win : cls, type, flags, buttonmode, fill);
  }
  // Field n of the window class, named name: a subwindow whose class is
  // the value of the calculation calc.
  void addsubwindow(short n, const char* name, const std::string& calc) {
    constexpr int32_t kSubwindowType = 13;
    constexpr short kClassCalcColumn = 28, kCalculation = 1;
    addfield(n, name, nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c;
      ASSERT_EQ(c.toksetcalc(classloc(host.get(), win), kCalculation, 0, reinterpret_cast<const uchar*>(calc.data()),
                             static_cast<int32_t>(calc.size())),
                0);
      r->putfval(kClassCalcColumn, c);
    });
  }
  // The same in class cls of library lib.
  static void addfieldin(tqappfileStd& lib, short n, const char* name, const char* data, int32_t container,
                         int32_t cls, int32_t type = 0, uint32_t flags = 0, int32_t buttonmode = 0,
                         const std::function<void(crbtype*)>& fill = nullptr) {
    classholder c(fmtref{&lib, cls});
    ASSERT_NE(c.get(), nullptr);
    lsttype* list = c->getfldcrb(n, 1);
    ASSERT_NE(list, nullptr);
    c->setfldname(n, str255(name, kCsetNative));
    c->setfldident(n, 1000 + n);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    if (data) {
      const locptype at = classloc(&lib, cls);
      fldfnxn ref;
      ASSERT_TRUE(ref.setfromname(at, 121, str255(data, kCsetNative)));
      record->setfnxn(9, at, ref);
    }
    record->setlong(convrec::kObjLink, container);
    record->setlong(convrec::kObjType, type);
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
    if (buttonmode) record->setlong(kButtonModeColumn, buttonmode);
    if (fill) fill(record);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib.save(cls, nullptr), 0);
  }
  // Background object n of the window class (or of class cls), of ident
  // 2000 + n, linked to field container (0: the window); fill sets
  // further columns of the record.
  void addback(short n, int32_t container, int32_t cls = 0, const std::function<void(crbtype*)>& fill = nullptr) {
    if (cls == 0) cls = win;
    classholder c(fmtref{host.get(), cls});
    ASSERT_NE(c.get(), nullptr);
    const auto number = static_cast<short>(kFirstBackground + n);
    lsttype* list = c->getfldcrb(number, 1);
    ASSERT_NE(list, nullptr);
    c->setfldident(number, 2000 + n);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record->setlong(convrec::kObjType, 64);
    record->setlong(convrec::kObjLink, container);
    if (fill) fill(record);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
    c->setalt(kFmtColBackground);
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  // Gives column col of record n of the window class a number.
  void column(short n, short col, int32_t value) {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    record->setlong(col, value);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // A drop list showing list variable listvar (made here) as field list,
  // and after it field line showing variable data from the list's current
  // line.
  void addlistandline(short list, const char* listname, const char* listvar, short line, const char* linename,
                      const char* data) {
    constexpr int32_t kDropListType = 8;
    addvar(host.get(), win, 121, listvar, kList);
    addfield(list, listname, listvar, 0, 0, kDropListType);
    addfield(line, linename, data, 0, 0, 0, tqfWrfmt::kState4ListLine);
  }
  // Field "box" becomes a scroll box: a container that takes the fields
  // made inside it while the window runs (a plain field refuses them).
  void boxtakesfields() { column(kBox, convrec::kObjType, kScrollBoxType); }
  // The object link of record n (background objects from 16385).
  int32_t link(short n) {
    classholder c(fmtref{host.get(), win});
    const int32_t line = n > kFirstBackground ? n - kFirstBackground : n;
    crbtype* record =
        convrec::definitionrow(c->getfldcrb(n, 0), line, convrec::objectdef(), convrec::kObjColumns);
    return record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjLink)) : -1;
  }
  // A method of field n (0: the window class's own) or of the task class.
  void method(int32_t cls, short field, const char* name, const std::string& text) {
    storetext(host.get(), cls, field, instfmt(fmtref{host.get(), cls}).getscnt(field), name, text);
  }
  // The names of the lines of a list of choices.
  static std::vector<std::string> names(fldval v) {
    std::vector<std::string> out;
    lsttype* list = v.gettype() == kList ? v.getlist(0, 1, 0) : nullptr;
    qlist lines(list);
    for (int32_t line = 1, count = list != nullptr ? list->linecnt() : 0; line <= count; ++line) {
      fldval cell;
      lines.getcval(line, 1, kCharacter, 0, cell);
      out.push_back(libtest::textval(cell));
    }
    return out;
  }
  // Attribute a of record n of the window class: read (0), assign (9, with value) or
  // can-assign (10); answered tells whether the record answered it.
  fldval ask(short n, short a, short op, fldval* value = nullptr, bool* answered = nullptr) {
    const fmtref ref{host.get(), win};
    const locptype loc;
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtWindow, nullptr, 0));
    std::vector<fldval*> array{value};
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    fldval result;
    const bool took = getclassobjects(kFmtWindow)->objattrib(item.get(), ref, n, a, op, 0, vp, result);
    if (answered) *answered = took;
    return result;
  }
  // Opens a window instance of the class (or of the class named cls) in
  // the task.
  tqfWndopen* open(const char* name, const char* cls = "Win") {
    superinst* before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    run(std::string("make r refer to $root.$windows.$add('") + cls + "','" + name + "')");
    threadGMvars::current().curtask = before;
    return tqfWndopen::udfind(locptype{}, str255(name, kCsetNative), 0);
  }
  // The window's present state as class data, read back as a class of
  // the library; null when it cannot be had.
  std::unique_ptr<appfmt> classdata(tqfWndopen* w) {
    ownedhandle bytes;  // the class reads its own copy of them
    handle& h = bytes.h;
    if (w == nullptr || w->getbinary(h) != 0) return nullptr;
    short err = 0;
    auto saved = std::make_unique<appfmt>(h, host.get(), kFmtWindow, &err);
    return err == 0 ? std::move(saved) : nullptr;
  }
  // The class object item the window gives in design for field f (which
  // 0) or for the first selected field at or below f (which 1, f null:
  // the window); null when it gives none.
  static std::unique_ptr<tqiAppfmtobj> designitem(tqfWndopen* w, unsigned long which, tqfld* f) {
    tqitemref* item = nullptr;
    w->WndProc(w->hwnd(), tqfld::kMsgFieldItem, which, reinterpret_cast<unsigned long>(f),
               reinterpret_cast<unsigned long>(&item));
    return std::unique_ptr<tqiAppfmtobj>(dynamic_cast<tqiAppfmtobj*>(item));
  }
  // What the handlers logged in #S1 since the last call.
  std::string log() {
    const std::string got = run("set s to #S1\nset #S1 to ''").s;
    return got;
  }
  // The number a field shows.
  static double shown(tqfWndopen* w, short n) {
    tqfld* f = w->fldfromnum(n);
    if (f == nullptr) return -1;
    fldval v(f->getshown());
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  fldfnxn classvar(const char* name) {
    fldfnxn ref;
    EXPECT_TRUE(ref.setfromname(classloc(host.get(), win), 121, str255(name, kCsetNative)));
    return ref;
  }

  int32_t win = 0;
  int32_t worker = 0;
  appinst* task = nullptr;
  bool hostopened = false;
};

}  // namespace windowstest
