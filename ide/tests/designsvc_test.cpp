// The design side installed with the program: a field being designed is
// picked up by a press and moved by the mouse while the button is held,
// and by the arrow keys a pixel at a time; each move is one undo step, and
// nothing the design side takes reaches the field as a live click or key.
// Before any field, the design-switch shortcut runs the class of the
// window class editor in front, or opens the editor of the front window's
// class.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/designmove.h"
#include "core/util/keys.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/flddrag.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqfld.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "ide/compstore.h"
#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr int32_t kSubwindowKind = 1051;

// The window field of a design with rulers, standing for its editor's.
class ruledwindow : public tqwfld {
 public:
  ruledwindow() : tqwfld(700) {}
  void updateRulerPositions(qrect& rect, uchar isPoint, HDCstruct*) override {
    designrulers::updateRulerPositions(this, rect, isPoint != 0);
  }
};

class DesignSide : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    WND_init();
    os = new OSwindow(qrect{100, 50, 219, 349}, 0);
    top = new ruledwindow;
    wnd = new tqwnd(top, qrect{100, 50, 219, 349}, 0, 1);
    top->setWind(wnd);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 119, 299};
    ASSERT_TRUE(top->setup(&c));
    FLDcreateStruct f;
    f.parent = top;
    f.fieldnumber = 1;
    f.rect = qrect{10, 10, 29, 109};
    field = new tqfld(&f);
    ASSERT_TRUE(field->setup(&f));
    field->state(2) |= tqfld::kState2Design;
    wnd->setvisible(1);
    wnd->tofront(1, 1);
  }
  void TearDown() override {
    delete top;
    delete wnd;
    delete os;
  }
  qrect place() const {
    qrect r;
    field->getHwndRect(&r);
    return r;
  }
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  tqfld* field = nullptr;
};

TEST_F(DesignSide, TheMouseAndTheArrowKeysMoveAFieldBeingDesigned) {
  WNDsendMessage(field->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
  // The field stays while it is dragged (its outline shows where it would
  // go) and moves by the whole drag when the button is released.
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 7, 5 + 20));
  EXPECT_EQ(place().top, 10) << "not moved while dragged";
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 10, 5 + 20));
  WNDsendMessage(field->hwnd(), kWMlButtonUp, 0, WNDpackPoint(5 + 10, 5 + 20));
  EXPECT_EQ(place().top, 20);
  EXPECT_EQ(place().left, 30);
  EXPECT_EQ(place().right, 129) << "a move keeps the size";
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(40, 40));
  EXPECT_EQ(place().left, 30) << "no move once the button is up";

  qkey right = makekey(vkRight, 0, 0, 0);
  qkey up = makekey(vkUp, 0, 0, 0);
  qkey letter = makekey('a', 0, 0, 0);
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &right, 1));
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &up, 1));
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &letter, 1)) << "taken, typing nothing";
  EXPECT_EQ(place().top, 19);
  EXPECT_EQ(place().left, 31);

  // Each gesture and key left one undo step: the last (up) goes back.
  ASSERT_TRUE(top->canUndo());
  top->doUndo();
  EXPECT_EQ(place().top, 20);
  EXPECT_EQ(place().left, 31);
}

// The rulers of a design show where the mouse is over it, and forget it
// on a timer or a scroll of the window, or when a press starts a gesture;
// while a drag's image shows over a design, its outline is marked there,
// following the image, and goes with it.
TEST_F(DesignSide, TheRulersFollowTheMouseAndADragOverADesign) {
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(5, 5));
  ASSERT_EQ(designrulers::current(), top);
  qpoint at{5, 5};
  WNDmapWindowPoint(field->hwnd(), kHWNDscreen, &at);
  EXPECT_EQ(designrulers::of(top).mouse.v, at.v) << "in screen coordinates";
  EXPECT_EQ(designrulers::of(top).mouse.h, at.h);
  for (unsigned forget : {unsigned{kWMvScroll}, unsigned{kWMtimer}, unsigned{kWMlButtonDown}}) {
    WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(6, 6));
    ASSERT_EQ(designrulers::current(), top);
    if (forget != kWMlButtonDown)
      WNDsendMessage(top->hwnd(), forget, forget == kWMvScroll ? kSBlineDown : 0, 0);
    else
      WNDsendMessage(field->hwnd(), kWMlButtonDown, 0, WNDpackPoint(6, 6));
    EXPECT_EQ(designrulers::current(), nullptr) << forget;
    EXPECT_EQ(designrulers::of(top).mouse.h, -1) << forget;
  }
  WNDsendMessage(field->hwnd(), kWMlButtonUp, 0, WNDpackPoint(6, 6));

  FLDdragDrop drag;
  drag.target = field;
  drag.outline = qrect{10, 10, 19, 59};
  drag.start = drag.current = qpoint{15, 15};
  WNDsendMessage(field->hwnd(), kMsgDragDrop, kDragShowImage, reinterpret_cast<unsigned long>(&drag));
  EXPECT_EQ(designrulers::of(top).outline.right, 59);
  drag.current = qpoint{15, 25};
  WNDsendMessage(field->hwnd(), kMsgDragDrop, kDragMoveImage, reinterpret_cast<unsigned long>(&drag));
  EXPECT_EQ(designrulers::of(top).outline.right, 69) << "the outline follows the image";
  drag.current = qpoint{15, 40};
  drag.end = FLDdragDrop::kFinished;
  WNDsendMessage(field->hwnd(), kMsgDragDrop, kDragHideImage, reinterpret_cast<unsigned long>(&drag));
  EXPECT_LT(designrulers::of(top).outline.right, designrulers::of(top).outline.left);
}

// A drag's design messages: while the button is held the field is asked
// for its outline (message 1037 with 7, the move so far and a drawing
// context), each outline asked for again to take it away before the next;
// on release the move goes to the field (6) and the window field snaps the
// field's copy of it (19, with the field).
TEST_F(DesignSide, ADragAsksForOutlinesThenMovesOnceSnappedByTheWindowField) {
  struct heard {
    unsigned long code;
    int32_t dtop, dleft;
    bool context;
    const void* field;
  };
  std::vector<heard> log;
  struct snapping : tqwfld {
    explicit snapping(std::vector<heard>& log) : tqwfld(700), log(log) {}
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long extra) override {
      if (msg == 1037 && w == 19)
        if (const auto* m = reinterpret_cast<const DSGNmoveSizeInfoStruct*>(l))
          log.push_back({w, m->dtop, m->dleft, false, reinterpret_cast<const void*>(extra)});
      return tqwfld::WndProc(h, msg, w, l, extra);
    }
    std::vector<heard>& log;
  };
  struct outlined : tqfld {
    outlined(FLDcreateStruct* c, std::vector<heard>& log) : tqfld(c), log(log) {}
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long extra) override {
      if (msg == 1037 && w == 7)
        if (const auto* m = reinterpret_cast<const DSGNmoveSizeInfoStruct*>(l)) {
          log.push_back({w, m->dtop, m->dleft, extra != 0, nullptr});
          const uint32_t answer = tqfld::WndProc(h, msg, w, l, extra);
          outline = qrect{m->outlinetop, m->outlineleft, m->outlinebottom, m->outlineright};
          return answer;
        }
      return tqfld::WndProc(h, msg, w, l, extra);
    }
    std::vector<heard>& log;
    qrect outline{0, 0, 0, 0};
  };
  OSwindow port(qrect{300, 50, 419, 349}, 0);
  snapping owner(log);
  tqwnd window(&owner, qrect{300, 50, 419, 349}, 0, 1);
  owner.setWind(&window);
  FLDcreateStruct c;
  c.port = &port;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 119, 299};
  ASSERT_TRUE(owner.setup(&c));
  FLDcreateStruct f;
  f.parent = &owner;
  f.fieldnumber = 1;
  f.rect = qrect{10, 10, 29, 109};
  auto* dragged = new outlined(&f, log);
  ASSERT_TRUE(dragged->setup(&f));
  dragged->state(2) |= tqfld::kState2Design;
  window.setvisible(1);
  window.tofront(1, 1);
  qrect screen;
  dragged->getHwndRect(&screen);
  WNDmapWindowRect(WNDgetParent(dragged->frameHwnd()), kHWNDscreen, &screen);

  WNDsendMessage(dragged->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
  WNDsendMessage(dragged->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 4, 5 + 6));
  // The outline's union is where the field would be, on the screen.
  const qrect& o = dragged->outline;
  EXPECT_EQ(std::make_tuple(o.top, o.left, o.bottom, o.right),
            std::make_tuple(screen.top + 4, screen.left + 6, screen.bottom + 4, screen.right + 6));
  WNDsendMessage(dragged->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 9, 5 + 2));
  WNDsendMessage(dragged->hwnd(), kWMlButtonUp, 0, WNDpackPoint(5 + 9, 5 + 2));
  // Each outline is snapped as the move is: the window field hears 19
  // for every outline drawn, and once more for the move.
  const std::vector<std::tuple<unsigned long, int32_t, int32_t, bool, const void*>> want = {
      {7, 4, 6, true, nullptr},  {19, 4, 6, false, dragged}, {7, 4, 6, true, nullptr},
      {19, 4, 6, false, dragged}, {7, 9, 2, true, nullptr},  {19, 9, 2, false, dragged},
      {7, 9, 2, true, nullptr},  {19, 9, 2, false, dragged}, {19, 9, 2, false, dragged}};
  std::vector<std::tuple<unsigned long, int32_t, int32_t, bool, const void*>> got;
  for (const heard& h : log) got.emplace_back(h.code, h.dtop, h.dleft, h.context, h.field);
  EXPECT_EQ(got, want);
  qrect r;
  dragged->getHwndRect(&r);
  EXPECT_EQ(r.top, 19);
  EXPECT_EQ(r.left, 12);
  window.setvisible(0);
}

// A dragged field's outline shows over the windows of the other fields of
// its parent, not only on the parent's own background.
TEST_F(DesignSide, ADragsOutlineShowsOverTheOtherFieldsWindows) {
  auto* dragged = fieldtest::makefield<fieldtest::probedfield>(top, 2, qrect{10, 10, 29, 109});
  dragged->state(2) |= tqfld::kState2Design;
  auto* cover = fieldtest::makefield<tqfld>(top, 3, qrect{50, 0, 99, 119});
  cover->setBackgroundFill(0, 0, 0x00FF00);
  WNDshowTopLevel(os, true);
  wndevents::updateWindows();
  // Dragged 50 down, the outline's top and bottom rows cross the cover.
  dragged->look(os, qrect{51, 1, 98, 118});
  WNDsendMessage(dragged->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
  WNDsendMessage(dragged->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 50, 5));
  WNDsendMessage(dragged->hwnd(), kWMlButtonUp, 0, WNDpackPoint(5 + 50, 5));
  EXPECT_GT(dragged->most, 0) << "no outline over the covering field";
  qrect r;
  dragged->getHwndRect(&r);
  EXPECT_EQ(r.top, 60);
}

// The shortcut (command-T) as a key down no field takes: with a
// window instance in front it asks for the editor of that window's class
// (command 49); with a window class editor in front, also behind the
// component store and the property inspector, that editor runs its class
// (its context command 27). A method editor in front, another key, or a
// plain field holding the mouse capture leaves the key to the fields, and
// so does a thread without a method stack.
TEST_F(DesignSide, TheDesignSwitchShortcutRunsOrDesignsTheFrontWindow) {
  // A development program: the class editors are there.
  struct development : gnumservice {
    void appflags(gnumflags& f) override {
      gnumservice::appflags(f);
      f.runtimeOnly = 0;
    }
  } program;
  gnumservice* const oldProgram = setgnumservice(&program);
  stacksStart();
  struct shortcut {
    std::vector<int32_t> windows;  // in front of the window instance, back to front
    qkey key;
    bool taken;
    int32_t locmenu;  // the editor's context command pushed (0: command 49, when taken)
  };
  const qkey ctrlT = makekey(uchar('t'), 0, 0, 1);
  const shortcut cases[] = {
      {{}, ctrlT, true, 0},
      {{kEditWindow}, ctrlT, true, 27},
      {{kEditRemoteForm, tqfComponentStore::kKind, tqfPropertyInspector::kKind}, ctrlT, true, 27},
      {{kEditMethods}, ctrlT, false, 0},
      {{kEditWindow}, makekey(uchar('t'), 0, 0, 0), false, 0},
      {{kEditWindow}, makekey(uchar('y'), 0, 0, 1), false, 0},
  };
  for (const shortcut& c : cases) {
    SCOPED_TRACE(c.windows.size());
    std::vector<std::pair<tqwfld*, tqwnd*>> opened;
    for (const int32_t kind : c.windows) {
      auto* f = new tqwfld(kind);
      auto* w = new tqwnd(f, qrect{60, 60, 159, 259}, 0, 0);
      f->setWind(w);
      w->setvisible(1);
      w->tofront(1, 1);
      opened.emplace_back(f, w);
    }
    qkey k = c.key;
    tqcmd* const before = mainStack->top();
    // No field and no menu bar to take it: only the class editors can.
    EXPECT_EQ(tqfld::doKey(nullptr, nullptr, kWMkeyDown, &k, 1), c.taken);
    tqcmd* const pushed = mainStack->top() != before ? mainStack->top() : nullptr;
    if (!c.taken) {
      EXPECT_EQ(pushed, nullptr);
    } else if (c.locmenu != 0) {
      ASSERT_NE(pushed, nullptr);
      ASSERT_EQ(pushed->kind, kCmdLocmenu);
      EXPECT_EQ(static_cast<tqcLocmenu*>(pushed)->field, opened.front().first) << "the editor's own field";
      EXPECT_EQ(static_cast<tqcLocmenu*>(pushed)->parms[0], c.locmenu);
    } else {
      ASSERT_NE(pushed, nullptr);
      ASSERT_EQ(pushed->kind, kCmdGnum);
      EXPECT_EQ(static_cast<tqcGnum*>(pushed)->number, kGnumModifyTopClass);
    }
    if (pushed != nullptr) {
      mainStack->unlink(pushed);
      delete pushed;
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
      delete it->first;
      delete it->second;
    }
  }
  // A field holding the mouse capture keeps the shortcut from the editors
  // unless it is hot, an icon array or in a tool group; the shortcut taken
  // lets the capture go.
  struct hotfield : tqfld {
    using tqfld::tqfld;
    bool needsHot() override { return true; }
  };
  const auto place = [](tqfld* parent, int32_t number, int32_t kind = 0) {
    FLDcreateStruct c;
    c.parent = parent;
    c.fieldnumber = number;
    c.kind = static_cast<uint32_t>(kind);
    c.rect = qrect{40, 10, 59, 109};
    return c;
  };
  const auto made = [](tqfld* f, FLDcreateStruct& c) {
    EXPECT_TRUE(f->setup(&c));
    return f;
  };
  FLDcreateStruct h = place(top, 2), i = place(top, 3, 1056), g = place(top, 4);
  tqfld* const hot = made(new hotfield(&h), h);
  hot->state(1) |= tqfld::kState1Hot;
  tqfld* const icons = made(new tqfld(&i), i);
  tqfld* const group = made(new tqfToolGroup(&g), g);
  FLDcreateStruct t = place(group, 5);
  tqfld* const tool = made(new tqfld(&t), t);
  const std::pair<tqfld*, bool> holders[] = {{field, false}, {hot, true}, {icons, true}, {tool, true}};
  for (const auto& [holder, taken] : holders) {
    SCOPED_TRACE(holder->fieldnumber());
    WNDsetCapture(holder->hwnd(), kCaptureMouse);
    qkey k = ctrlT;
    tqcmd* const before = mainStack->top();
    EXPECT_EQ(tqfld::doKey(nullptr, nullptr, kWMkeyDown, &k, 1), taken);
    tqcmd* const pushed = mainStack->top() != before ? mainStack->top() : nullptr;
    EXPECT_EQ(pushed != nullptr, taken);
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), taken ? nullptr : holder->hwnd());
    if (pushed != nullptr) {
      mainStack->unlink(pushed);
      delete pushed;
    }
    WNDreleaseCapture(kCaptureMouse);
  }
  stacksEnd();
  // Without a method stack nothing can run: the key and the capture stay.
  WNDsetCapture(hot->hwnd(), kCaptureMouse);
  qkey k = ctrlT;
  EXPECT_FALSE(tqfld::doKey(nullptr, nullptr, kWMkeyDown, &k, 1));
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), hot->hwnd());
  WNDreleaseCapture(kCaptureMouse);
  setgnumservice(oldProgram);
}


// A field dropped under another parent in design goes in by its number:
// after the last of the parent's own numbered fields below it, its window
// behind that field's window; an inherited field there has no place in
// the numbering, so a field goes in before it.
TEST_F(DesignSide, AFieldDroppedUnderAnotherParentTakesItsPlaceByNumber) {
  FLDcreateStruct b;
  b.parent = top;
  b.kind = kSubwindowKind;
  b.fieldnumber = 2;
  b.rect = qrect{40, 10, 109, 209};
  auto* box = new tqfld(&b);
  ASSERT_TRUE(box->setup(&b));
  // Inside: 12, 15, an inherited 16 and 19, each after the one before.
  std::vector<tqfld*> inside;
  for (int16_t n : {12, 15, 16, 19}) {
    FLDcreateStruct c;
    c.parent = box;
    c.insertafter = inside.empty() ? nullptr : inside.back();
    c.fieldnumber = n;
    c.rect = qrect{2, static_cast<int16_t>(2 + 20 * inside.size()), 9, static_cast<int16_t>(12 + 20 * inside.size())};
    inside.push_back(new tqfld(&c));
    ASSERT_TRUE(inside.back()->setup(&c));
    inside.back()->setudnumber(n);
  }
  inside[2]->setclasslevel(1);
  const auto order = [&] {
    std::string s, w;
    for (tqfld* x = box->firstchild(); x; x = x->nextsibling()) s += std::to_string(x->fieldnumber()) + " ";
    for (HWNDstruct* h = WNDgetWindow(box->hwnd(), 1); h; h = WNDgetWindow(h, 4))
      w += std::to_string(tqfld::getValidField(h)->fieldnumber()) + " ";
    EXPECT_EQ(s, w) << "windows in the order of the fields";
    return s;
  };
  // The number the dropped field carries, and the order it ends in.
  const std::pair<int16_t, const char*> cases[] = {
      {11, "1 12 15 16 19 "}, {13, "12 1 15 16 19 "}, {17, "12 15 1 16 19 "}, {30, "12 15 16 19 1 "}};
  for (const auto& [number, expected] : cases) {
    SCOPED_TRACE(number);
    if (field->parent() != top) {
      field->remove();
      field->insert(top, nullptr);
      WNDsetParent(field->frameHwnd(), top->hwnd());
    }
    field->setudnumber(number);
    field->setdragmode(3);
    FLDdragDrop drag;
    drag.sourcefield = field;
    ASSERT_TRUE(box->moveDroppedFields(&drag));
    EXPECT_EQ(field->parent(), box);
    EXPECT_EQ(WNDgetParent(field->frameHwnd()), box->hwnd());
    EXPECT_EQ(order(), expected);
  }
}

}  // namespace
