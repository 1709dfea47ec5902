// The window field's undo list of design changes (attributes, moves, the
// whole design state, undone and redone in turn), its desktop-mode
// showing, and the record complex fields park a field's scroll state and
// data in (offscreen driver).

#include <gtest/gtest.h>

#include "core/iface/dmc.h"
#include "engine/calc/names.h"

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/extpalette.h"
#include "fields/flddrag.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/fldhelps.h"
#include "fields/fldsave.h"
#include "library/convrecords.h"
#include "core/iface/locptype.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace {

constexpr unsigned kMsgDesign = 1037;
constexpr unsigned long kClearUndo = 68, kSaveUndo = 69;

// The fields the Edit menu was brought up to date for (event 106).
std::vector<tqfld*> gEditMenus;
void editmenu(tqfld* f) { gEditMenus.push_back(f); }

class WindowUndo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    WND_init();
    os = new OSwindow(qrect{100, 50, 219, 349}, 0);
    top = new tqwfld(700);
    wnd = new tqwnd(top, qrect{100, 50, 219, 349}, 0, 1);
    top->setWind(wnd);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 119, 299};
    ASSERT_TRUE(top->setup(&c));
    for (int i = 0; i < 3; i++) fields[i] = field(i + 1, qrect{10 + 30 * i, 10, 29 + 30 * i, 109});
  }
  void TearDown() override {
    delete top;
    delete wnd;
    delete os;
  }
  tqfld* field(int32_t number, qrect r) { return fieldtest::makefield(top, number, r); }
  static uint32_t attribute(tqfld* f, short number) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    valpasstype vp(&item, loc, nullptr, 0);
    fldval v;
    EXPECT_TRUE(f->udAttrib(&item, number, tqfld::kOpGet, 0, vp, v));
    return static_cast<uint32_t>(v.getlong());
  }
  static void assign(tqfld* f, short number, uint32_t value) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval v;
    v.setlong(static_cast<int32_t>(value));
    fldval* parms[1] = {&v};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    EXPECT_TRUE(f->udAttrib(&item, number, tqfld::kOpAssign, 0, vp, result));
  }
  // What the design side sends for one changed field.
  void send(FLDundoRecord& r) { WNDsendMessage(top->hwnd(), kMsgDesign, kSaveUndo, reinterpret_cast<unsigned long>(&r)); }
  static qrect place(tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r;
  }

  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  tqfld* fields[3] = {};
};

// An attribute change undone puts the old value back and keeps the newer
// one, so a second undo redoes it; the redo state alternates with it.
TEST_F(WindowUndo, AnAttributeIsUndoneAndRedoneInTurn) {
  tqfld* f = fields[0];
  assign(f, kAttBackColour, 0x112233);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  fldval old;
  old.setlong(0x112233);
  FLDundoRecord r;
  r.item = &item;
  r.field = f;
  r.old = &old;
  r.action = 1;
  r.attribute = kAttBackColour;
  WNDsendMessage(top->hwnd(), kMsgDesign, kClearUndo, 0);
  gEditMenus.clear();
  const editmenuproc before = setEditMenuProc(editmenu);
  send(r);
  assign(f, kAttBackColour, 0x445566);
  EXPECT_TRUE(top->canUndo());
  EXPECT_EQ(top->lastUndoAction(), 1);
  EXPECT_FALSE(top->redoState());
  EXPECT_TRUE(gEditMenus.empty()) << "a change outside a redo state leaves the Edit menu";
  top->doUndo();
  EXPECT_EQ(attribute(f, kAttBackColour), 0x112233u);
  EXPECT_TRUE(top->redoState()) << "the Edit menu offers Redo";
  EXPECT_EQ(gEditMenus, std::vector<tqfld*>{top}) << "and is told so";
  top->doUndo();
  EXPECT_EQ(attribute(f, kAttBackColour), 0x445566u);
  EXPECT_FALSE(top->redoState());
  EXPECT_EQ(gEditMenus.size(), 2u);
  top->doUndo();
  send(r);
  EXPECT_FALSE(top->redoState()) << "a new step ends the redo state";
  EXPECT_EQ(gEditMenus.size(), 4u) << "the undo and the new step each tell the menu";
  top->doUndo();
  WNDsendMessage(top->hwnd(), kMsgDesign, kClearUndo, 0);
  EXPECT_EQ(gEditMenus.size(), 6u) << "clearing in a redo state tells it too";
  EXPECT_FALSE(top->canUndo());
  EXPECT_EQ(top->lastUndoAction(), 0);
  top->doUndo();
  EXPECT_EQ(gEditMenus.size(), 6u) << "nothing to undo";
  setEditMenuProc(before);
}

// Each undo of an attribute shows the value put back in the property
// inspector, its line redrawn even where the text reads the same; the other fields' lines of the step are not the inspector's.
TEST_F(WindowUndo, TheInspectorShowsAnUndoneAttribute) {
  const fieldtest::inspectorlog tools;
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  fldval old;
  old.setlong(0x112233);
  FLDundoRecord attr;
  attr.item = &item;
  attr.field = fields[0];
  attr.old = &old;
  attr.action = 1;
  attr.attribute = kAttBackColour;
  send(attr);
  top->saveUndoPlace(fields[1], 2);
  for (int turn = 1; turn <= 2; turn++) {
    top->doUndo();
    EXPECT_EQ(tools.shown, std::vector<short>(static_cast<size_t>(turn), kAttBackColour)) << "undo " << turn;
    EXPECT_EQ(tools.forced, tools.shown) << "undo " << turn;
  }
}

// The old value of an attribute kept as a calculation goes back as the
// text it was typed as, as a method would assign it.
TEST_F(WindowUndo, AKeptCalculationIsAssignedBackAsItsText) {
  tqfld* f = fields[0];
  // Texts are tokenised through the engine's name services.
  dmcservice* before = setdmcservice(namesdmcservice());
  const std::string typed = "[1+2] items";
  fldval old;
  ASSERT_EQ(old.toksetcalc(locptype{}, 0, kCsetNative, reinterpret_cast<const uchar*>(typed.data()),
                           static_cast<int32_t>(typed.size())),
            0);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  FLDundoRecord r;
  r.item = &item;
  r.field = f;
  r.old = &old;
  r.action = 1;
  r.attribute = kAttTooltip;
  WNDsendMessage(top->hwnd(), kMsgDesign, kClearUndo, 0);
  send(r);
  top->doUndo();
  fldval shown;
  locptype loc;
  valpasstype vp(&item, loc, nullptr, 0);
  ASSERT_TRUE(f->udAttrib(&item, kAttTooltip, tqfld::kOpGet, 0, vp, shown));
  str255 text;
  shown.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), typed);
  WNDsendMessage(top->hwnd(), kMsgDesign, kClearUndo, 0);
  setdmcservice(before ? before : namesdmcservice());
}

// With the window's flag set, an after event that wraps its coming to the
// front, a menu command or a window event is dropped for a null event;
// other wrapped codes, and everything without the flag, go on.
TEST_F(WindowUndo, TheWindowDropsTheWrappedEventsItRefuses) {
  const qkey key = makekey();
  const auto sent = [&](int32_t code, int32_t wrapped) {
    tqcmd* replacement = nullptr;
    fields[0]->sendEvent(code, wrapped, key, replacement);
    auto* event = dynamic_cast<tqcFld*>(replacement);
    const int32_t result = replacement == nullptr ? -1 : event ? event->fccode : -2;
    delete replacement;
    return result;
  };
  EXPECT_EQ(sent(4, 7), -1) << "the flag is clear";
  top->wfflags() |= tqwfld::kWfRefuseWrapped;
  for (int32_t wrapped : {7, 30, 31}) EXPECT_EQ(sent(4, wrapped), 0) << wrapped;
  for (int32_t wrapped : {5, 23, 0}) EXPECT_EQ(sent(4, wrapped), -1) << wrapped;
  EXPECT_EQ(sent(7, 0), -1) << "only after events are filtered";
}

// The design side tells a window's top field whether the class it shows
// may be changed: the field keeps it as its read-only-class state.
TEST_F(WindowUndo, TheTopFieldFollowsItsClasssReadOnlyState) {
  constexpr unsigned long kReadOnlyClass = 41;
  for (const unsigned long readonly : {1ul, 0ul, 7ul}) {
    EXPECT_EQ(WNDsendMessage(top->hwnd(), kMsgDesign, kReadOnlyClass, readonly), 1u);
    EXPECT_EQ((top->state(5) & tqfld::kState5ReadOnlyClass) != 0, readonly != 0) << readonly;
    EXPECT_EQ(top->lookslocked(), readonly != 0) << readonly;
  }
}

// In design, the drag sub-messages to the window's top field go to the
// design side: whether a drop can go there is the browser's to answer
// first; what neither answers, and everything outside design, is the
// field's own handling.
TEST_F(WindowUndo, DesignDragMessagesGoToTheDesignSide) {
  struct designer : flddesignservice {
    bool browsercandrop(tqfld* t, unsigned long, uint32_t& result) override {
      asked.push_back("browser");
      if (!browserAnswers) return false;
      EXPECT_EQ(t, top);
      result = 7;
      return true;
    }
    bool designdragdrop(tqfld* t, HWNDstruct*, unsigned long sub, unsigned long, uint32_t& result) override {
      asked.push_back("design " + std::to_string(sub));
      EXPECT_EQ(t, top);
      result = 3;
      return true;
    }
    void rulersforgetmouse(tqfld* t) override {
      asked.push_back("rulers");
      EXPECT_EQ(t, top);
    }
    tqfld* top = nullptr;
    bool browserAnswers = false;
    std::vector<std::string> asked;
  } design;
  design.top = top;
  flddesignservice* before = setflddesignservice(&design);
  const auto send = [&](unsigned long sub) { return top->WndProc(top->hwnd(), kMsgDragDrop, sub, 0, 0); };
  send(kDragCanDrop);
  EXPECT_TRUE(design.asked.empty()) << "not in design";
  top->state(2) |= tqfld::kState2Design;
  const struct {
    unsigned long sub;
    bool browser;
    uint32_t result;
    std::vector<std::string> asked;
  } cases[] = {
      {kDragCanDrop, true, 7, {"browser"}},
      {kDragCanDrop, false, 3, {"browser", "design 4"}},
      {kDragDrop, true, 3, {"design 2"}},
  };
  for (const auto& c : cases) {
    design.asked.clear();
    design.browserAnswers = c.browser;
    EXPECT_EQ(send(c.sub), c.result) << c.sub;
    EXPECT_EQ(design.asked, c.asked) << c.sub;
  }
  design.asked.clear();
  EXPECT_EQ(fields[0]->WndProc(fields[0]->hwnd(), kMsgDragDrop, kDragCanDrop, 0, 0), 0u);
  EXPECT_TRUE(design.asked.empty()) << "only the top field's";
  // The window scrolling: its rulers forget the mouse.
  for (unsigned msg : {kWMhScroll, kWMvScroll}) {
    top->WndProc(top->hwnd(), msg, 0, 0, 0);
    fields[0]->WndProc(fields[0]->hwnd(), msg, 0, 0, 0);
  }
  EXPECT_EQ(design.asked, (std::vector<std::string>{"rulers", "rulers"}));
  top->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  setflddesignservice(before);
}

// The window's activation reaches every field below its top field as
// message 1051 with the same parameters.
TEST_F(WindowUndo, EveryFieldHearsTheWindowsActivation) {
  struct listener : tqfld {
    using tqfld::tqfld;
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long x) override {
      if (msg == 1051) heard.push_back(w);
      return tqfld::WndProc(h, msg, w, l, x);
    }
    std::vector<unsigned long> heard;
  };
  FLDcreateStruct c;
  c.parent = fields[1];
  c.fieldnumber = 9;
  auto* inner = new listener(&c);
  EXPECT_EQ(top->WndProc(top->hwnd(), 134, 1, 0, 0), 1u);
  EXPECT_EQ(inner->heard, std::vector<unsigned long>{1}) << "a field inside another hears it too";
}

// A component field that becomes current gives its window its palette,
// which comes into use as the window is activated (a deactivation keeps
// it); a window field without a window puts none in use.
TEST_F(WindowUndo, TheActiveWindowsComponentPaletteIsInUse) {
  static const int kPalette = 0;
  struct component : tqfld {
    using tqfld::tqfld;
    const void* extpalette() const override { return &kPalette; }
  };
  FLDcreateStruct c;
  c.parent = top;
  c.fieldnumber = 9;
  auto* comp = new component(&c);
  tqfld::setCurField(fields[0]);
  EXPECT_EQ(top->windowpalette(), nullptr);
  tqfld::setCurField(comp);
  EXPECT_EQ(top->windowpalette(), &kPalette);
  top->WndProc(top->hwnd(), kWMncActivate, 1, 0, 0);
  EXPECT_EQ(currentExtPalette(), &kPalette);
  top->WndProc(top->hwnd(), kWMncActivate, 0, 0, 0);
  EXPECT_EQ(currentExtPalette(), &kPalette);
  tqwfld loose(700);
  checkExtPalette(&loose, 1);
  EXPECT_EQ(currentExtPalette(), nullptr);
  tqfld::setCurField(nullptr);
}

// One step of three moved fields moves all three back, and again forward;
// a resize takes the old size back. A field gone meanwhile is passed over.
TEST_F(WindowUndo, AStepMovesEveryFieldBack) {
  struct designer : flddesignservice {
    void resetknobs(tqfld* host, bool) override { reset.push_back(host); }
    std::vector<tqfld*> reset;
  } design;
  flddesignservice* before = setflddesignservice(&design);
  for (tqfld* f : fields) {
    const qrect was = place(f);
    FLDundoRecord r;
    r.field = f;
    r.action = 2;
    r.left = static_cast<int16_t>(was.left);
    r.top = static_cast<int16_t>(was.top);
    r.parentwnd = top->hwnd();
    send(r);
    WNDsetWindowPos(f->frameHwnd(), nullptr, was.left + 40, was.top + 5, 0, 0, kSWPnoSize | kSWPnoZOrder);
  }
  top->doUndo();
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(place(fields[i]).left, 10) << i;
    EXPECT_EQ(place(fields[i]).top, 10 + 30 * i) << i;
    EXPECT_EQ(place(fields[i]).right, 109) << "a move keeps the size";
  }
  EXPECT_EQ(design.reset, std::vector<tqfld*>{top}) << "the knobs follow, once a step";
  setflddesignservice(before);
  top->doUndo();
  for (int i = 0; i < 3; i++) EXPECT_EQ(place(fields[i]).left, 50) << i;

  WNDsendMessage(top->hwnd(), kMsgDesign, kClearUndo, 0);
  FLDundoRecord r;
  r.field = fields[1];
  r.action = 3;
  r.left = 50;
  r.top = 40;
  r.width = 100;
  r.height = 20;
  send(r);
  r.field = fields[2];
  send(r);
  delete fields[2];
  WNDsetWindowPos(fields[1]->frameHwnd(), nullptr, 50, 40, 160, 35, kSWPnoZOrder);
  top->doUndo();
  EXPECT_EQ(place(fields[1]).right - place(fields[1]).left + 1, 100);
  EXPECT_EQ(place(fields[1]).bottom - place(fields[1]).top + 1, 20);
}

// A field moved into another parent goes back into the one it was in.
TEST_F(WindowUndo, AMoveIntoAnotherParentIsUndone) {
  tqfld* box = field(0, qrect{10, 150, 109, 289});
  tqfld* f = fields[0];
  const qrect was = place(f);
  FLDundoRecord r;
  r.field = f;
  r.action = 2;
  r.left = static_cast<int16_t>(was.left);
  r.top = static_cast<int16_t>(was.top);
  r.parentwnd = top->hwnd();
  send(r);
  WNDsetParent(f->frameHwnd(), box->hwnd());
  f->remove();
  f->insert(box, nullptr);
  WNDsetWindowPos(f->frameHwnd(), nullptr, 5, 5, 0, 0, kSWPnoSize | kSWPnoZOrder);
  top->doUndo();
  EXPECT_EQ(f->parent(), top);
  EXPECT_EQ(WNDgetParent(f->frameHwnd()), top->hwnd());
  EXPECT_EQ(place(f).left, was.left);
  EXPECT_EQ(place(f).top, was.top);
  EXPECT_EQ(box->firstchild(), nullptr);
}

// The whole design state replaces the earlier lines of the step.
TEST_F(WindowUndo, TheWholeDesignStateIsOneLine) {
  FLDundoRecord r;
  r.field = fields[0];
  r.action = 2;
  send(r);
  send(r);
  fldval state;
  const uchar bytes[] = {1, 2, 3};
  state.setbinary(kBinary, bytes, 3, 0);
  r.action = 5;
  r.old = &state;
  send(r);
  ASSERT_NE(top->undolist(), nullptr);
  EXPECT_EQ(top->undolist()->linecnt(), 1);
  EXPECT_EQ(top->lastUndoAction(), 5);
  fldval* kept = nullptr;
  top->undolist()->getcvalp(1, 5, kept, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getbinlen(), 3);
}

// The window shows in the desktop modes its field names, and only while
// the working area does not keep it as it is.
TEST_F(WindowUndo, TheWindowFollowsTheDesktopMode) {
  struct modes : gnumservice {
    void appflags(gnumflags& f) override { f.desktopMode = mode; }
    int32_t mode = 2;
  } app;
  gnumservice* before = setgnumservice(&app);
  wnd->setvisible(1);
  EXPECT_EQ(top->desktopmask(), 5);
  top->checkDesktopMode();
  EXPECT_FALSE(wnd->isvisible()) << "a design window in runtime mode";
  app.mode = 4;
  top->checkDesktopMode();
  EXPECT_TRUE(wnd->isvisible());
  app.mode = 2;
  top->wfflags() |= tqwfld::kWfEmbedded;
  top->checkDesktopMode();
  EXPECT_TRUE(wnd->isvisible()) << "an embedded field leaves the window alone";
  setgnumservice(before);
}

// A window field given another window forgets its remembered current
// field; an embedded one keeps the window it took from around it.
TEST_F(WindowUndo, AWindowFieldTakesANewWindowUnlessEmbedded) {
  top->setcurfield(fields[1]);
  top->setWind(wnd);
  EXPECT_EQ(top->getcurfield(), fields[1]) << "the same window keeps it";
  tqwfld other(700);
  tqwnd second(&other, qrect{10, 10, 59, 99}, 0, 1);
  top->setWind(&second);
  EXPECT_EQ(top->getwnd(), &second);
  EXPECT_EQ(second.wfld, top);
  EXPECT_EQ(top->getcurfield(), nullptr);
  EXPECT_EQ(second.grpfld, top) << "the new window is a group of the field's";
  ASSERT_NE(second.window(), nullptr);
  EXPECT_EQ(top->frameHwnd()->win->window, second.window()) << "the field's window moved into it";
  top->setWind(wnd);
  second.wfld = &other;
  top->wfflags() |= tqwfld::kWfEmbedded;
  top->setWind(&second);
  EXPECT_EQ(top->getwnd(), wnd);
  EXPECT_EQ(second.wfld, &other) << "left as it was";
  top->wfflags() &= static_cast<uchar>(~tqwfld::kWfEmbedded);
}

// Parking a field's scroll state leaves one-step bars at the positions
// given and takes the focus flag; restoring gives everything back.
TEST_F(WindowUndo, AParkedScrollStateComesBack) {
  tqfld* f = fields[0];
  HWNDstruct* h = f->hwnd();
  WNDsetScrollRange(h, 1, 0, 100, 10, 0);
  WNDsetScrollPos(h, 1, 30, 0);
  WNDsetScrollRange(h, 0, 5, 60, 8, 0);
  WNDsetScrollPos(h, 0, 7, 0);
  f->state(2) |= tqfld::kState2HasFocus;
  tCPLXsaved saved(f);
  saved.doSaveBasics();
  saved.clearBasics(10, 20, 1);
  long pos = 0, first = 0, last = 0, page = 0;
  WNDgetScrollPos(h, 1, &pos);
  WNDgetScrollRange(h, 1, &first, &last, &page);
  EXPECT_EQ(pos, 20);
  EXPECT_EQ(first, 20);
  EXPECT_EQ(last, 21);
  EXPECT_EQ(page, 1);
  WNDgetScrollPos(h, 0, &pos);
  EXPECT_EQ(pos, 10);
  EXPECT_FALSE(f->hasfocus());
  saved.doRestoreBasics();
  WNDgetScrollPos(h, 1, &pos);
  WNDgetScrollRange(h, 1, &first, &last, &page);
  EXPECT_EQ(pos, 30);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 100);
  EXPECT_EQ(page, 10);
  WNDgetScrollPos(h, 0, &pos);
  WNDgetScrollRange(h, 0, &first, &last, &page);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 60);
  EXPECT_TRUE(f->hasfocus());
  EXPECT_EQ(saved.flags & tCPLXsaved::kScrollParked, 0);
}

}  // namespace

namespace {

// A store of records in memory, as a class format keeps them.
struct memorystore : FLDrecordStore {
  int32_t fieldcount() override { return static_cast<int32_t>(records.size()); }
  crbtype* record(int32_t number) override {
    if (number < 1) return nullptr;
    while (static_cast<int32_t>(records.size()) < number) {
      short err = 0;
      records.push_back(std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err));
      names.emplace_back();
      idents.push_back(0);
      methods.push_back(nullptr);
    }
    return records[static_cast<size_t>(number - 1)].get();
  }
  void setfieldname(int32_t n, const strxxx& name) override { names[static_cast<size_t>(n - 1)] = name.view(); }
  void setfieldident(int32_t n, int32_t ident) override { idents[static_cast<size_t>(n - 1)] = ident; }
  void setuserinfo(int32_t, const fldval&) override {}
  void setmethods(int32_t n, tqfld* f) override { methods[static_cast<size_t>(n - 1)] = f; }
  std::vector<std::unique_ptr<crbtype>> records;
  std::vector<std::string> names;
  std::vector<int32_t> idents;
  std::vector<tqfld*> methods;
};

}  // namespace

// Each user field of the window is saved as a record of the store with
// its container, name and ident: outside design after the records there
// are, in design at its own number; fields of another class level and
// the window's own fields are left out.
TEST_F(WindowUndo, TheFieldTreeIsSavedRecordByRecord) {
  for (tqfld* f : fields) f->state(3) |= tqfld::kState3UserDefined;
  ASSERT_TRUE(top->setUdName(fields[0], str255("first", kCsetNative)));
  FLDcreateStruct c;
  c.parent = fields[1];
  c.fieldnumber = 7;
  auto* inner = new tqfld(&c);
  inner->state(3) |= tqfld::kState3UserDefined;
  fields[2]->setclasslevel(1);  // inherited: its class saves it

  memorystore store;
  store.record(1);  // a record there already
  top->udSaveChildren(0, store);
  ASSERT_EQ(store.fieldcount(), 4);
  EXPECT_EQ(store.idents, (std::vector<int32_t>{0, 1, 2, 7}));
  EXPECT_EQ(store.names[1], "first");
  EXPECT_EQ(store.records[1]->getlong(convrec::kObjLink), 0);
  EXPECT_EQ(store.records[3]->getlong(convrec::kObjLink), 3) << "inside the record of field 2";
  EXPECT_EQ(store.methods[3], inner);
  EXPECT_EQ(store.records[1]->getlong(convrec::kObjLeft), 10);

  memorystore design;
  top->state(2) |= tqfld::kState2Design;
  fields[1]->state(2) |= tqfld::kState2Design;
  top->udSaveChildren(0, design);
  EXPECT_EQ(design.idents, (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 7})) << "each at its own number";
}

// The window's header: the grid row's spacings (0 read as 8) and flags,
// its help id and context menu name, written back as they were; a
// report's spacings are stored in thousandths of an inch.
TEST_F(WindowUndo, TheWindowKeepsItsHeadersGridHelpAndMenu) {
  // The grid row's definition outlives the header that holds the row.
  const std::unique_ptr<rdeftype> griddef(
      convrec::columnsdef(5, "G", [](short) -> ffttype { return kInteger; }));
  short err = 0;
  crbtype header(convrec::headdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  fldval* column = nullptr;
  header.getfvalp(4, column, 1);
  crbtype* grid = convrec::rowin(column, griddef.get(), 5);
  ASSERT_NE(grid, nullptr);
  const int32_t values[] = {0, 12, 1, 0, 1};
  for (short col = 1; col <= 5; col++) grid->setlong(col, values[col - 1]);
  fldval menu;
  menu.setchar(str255("tools", kCsetNative), 0);
  header.putfval(34, menu);
  top->applyheader(&header);
  fldval help;
  help.setlong(4321);
  top->setHelpContextId(help);
  top->udSaveField(&header);  // the header as the window has it

  tqwfld window(700);
  window.applyheader(&header);
  EXPECT_EQ(window.spacing(false), tqwfld::kDefaultSpacing);
  EXPECT_EQ(window.spacing(true), 12);
  EXPECT_EQ(window.wfflags() & (tqwfld::kWfGridFirst | tqwfld::kWfGridSecond | tqwfld::kWfGridThird),
            tqwfld::kWfGridFirst | tqwfld::kWfGridThird);
  EXPECT_EQ(std::string(window.contextmenu().view()), "tools");
  EXPECT_EQ(window.helpid(), 4321);

  tqwfld report(tqwfld::kReportKind);
  report.applyheader(&header);
  report.udSaveField(&header);
  header.getfvalp(4, column, 0);
  grid = convrec::rowin(column, griddef.get(), 5);
  ASSERT_NE(grid, nullptr);
  fldval cell;
  cell.setlong(grid->getlong(2));
  EXPECT_EQ(cell.getlong(), (12 * 1000 + 36) / 72);
}
