// Tool groups on the window layer (offscreen driver): a row of tool
// buttons and a drop list drawn and compared with a golden picture; clicks
// injected as SDL events reaching the group's event method with the tool
// swapped in; the tools' tips; and a drop list standing as a tool.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "engine/calc/names.h"
#include "engine/edwc.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "fields/fldhelps.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr int32_t kEvClick = 5;

// What reached the event-method lookup: the code, the field, and the
// current tool and method of the group the field is (0 for other fields).
struct heard {
  int32_t code;
  tqfld* field;
  int16_t tool;
  int32_t method;
  bool operator==(const heard&) const = default;
};

class handlers : public edwcservice {
 public:
  tqfld* userfield(tqfld* f) override { return f; }
  int32_t fieldident(tqfld* f) override { return tqfld::isValid(f) ? f->uniqueid() : 0; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f) && f->uniqueid() == ident; }
  bool fieldhandler(tqfld* f, int32_t code, edwchandler&, short&, short& state) override {
    auto* group = dynamic_cast<tqfToolGroup*>(f);
    log.push_back(heard{code, f, group ? group->currentTool() : int16_t{0}, group ? group->currentMethod() : 0});
    if (onclick && code == kEvClick) onclick();
    state = tqcEdwc::kLastLevel;
    return false;
  }
  std::vector<heard> clicks() const {
    std::vector<heard> out;
    for (const heard& h : log)
      if (h.code == kEvClick) out.push_back(h);
    return out;
  }
  std::vector<heard> log;
  std::function<void()> onclick;
};

// A toolbar the test stands a group on: it keeps the moves it hears.
class fakebar : public tqfld {
 public:
  explicit fakebar(FLDcreateStruct* c) : tqfld(c) {}
  bool mouse(HWNDstruct* h, unsigned msg, qkey* key, qpoint* point, uchar run) override {
    if (msg == kWMmouseMove && point) moves.push_back(*point);
    return tqfld::mouse(h, msg, key, point, run);
  }
  std::vector<qpoint> moves;
};

class enterwindow : public tqwfld {
 public:
  enterwindow() : tqwfld(700) {}
  int32_t getedmode() const override { return 1; }
};

GDItextSpecStruct sans() { return GDItextSpecStruct{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0}; }

class ToolGroups : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 240, kHeight = 80;
  static constexpr int32_t kGroupTop = 10, kGroupLeft = 10, kGroupHeight = 26, kGroupWidth = 220;

  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    madeStacks = mainStack == nullptr;
    stacksStart();
    WND_init();
    previous = setedwcservice(&events);
    tqfld::smSendEventsAtOnce = 1;
    const qrect bounds{100, 50, 100 + kHeight - 1, 50 + kWidth - 1};
    os = new OSwindow(bounds, 0);
    top = new enterwindow();
    wnd = new tqwnd(top, bounds, 0, 1);
    top->setWind(wnd);
    wnd->setvisible(1);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, kHeight - 1, kWidth - 1};
    ASSERT_TRUE(top->setup(&c));
    top->setBackgroundFill(0, 0, 0xF0F0F0);
    WNDshowTopLevel(os, true);
    os->setactive(true);
  }
  void TearDown() override {
    tqfld::setCurField(nullptr);
    tqfld::setFocusField(nullptr);
    delete top;
    delete wnd;
    delete os;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    tqfld::smSendEventsAtOnce = 0;
    setedwcservice(previous);
    mainStack->forceclear();
    gstack->forceclear();
    if (madeStacks) stacksEnd();
  }

  // A tool group under parent (null: the window) at r.
  tqfToolGroup* group(uchar design = 0, tqfld* parent = nullptr,
                      qrect r = qrect{kGroupTop, kGroupLeft, kGroupTop + kGroupHeight - 1,
                                      kGroupLeft + kGroupWidth - 1}) {
    FLDcreateStruct c;
    c.parent = parent ? parent : top;
    c.insertafter = c.parent->lastchild();
    c.style = kWSvisible | kWSclipChildren;
    c.rect = r;
    auto* g = new tqfToolGroup(&c, design);
    g->setTextSpec(sans());
    g->setBackgroundFill(0, 0, 0xE0E0E0);
    EXPECT_TRUE(g->setup(&c));
    return g;
  }
  // A drop list as the group's next tool.
  tqfDroplist* droplist(tqfToolGroup* g, int16_t ident, int32_t width) {
    FLDcreateStruct c;
    c.parent = g;
    c.insertafter = g->lastchild();
    c.fieldnumber = ident;
    c.rect = g->nextrect(width);
    c.border = WNDborderStruct(11);
    auto* list = new tqfDroplist(&c);
    list->setTextSpec(sans());
    list->setBackgroundFill(0, 0, 0xFFFFFF);
    for (const char* l : {"Red", "Green"}) list->addLine(l);
    list->setListCurLine(1);
    EXPECT_TRUE(list->setup(&c));
    EXPECT_TRUE(g->addTool(ident, list, 0, ""));
    return list;
  }
  // The centre of a tool in the window's coordinates.
  qpoint centre(tqfToolObj* t) {
    qpoint p{(t->getRect().top + t->getRect().bottom) / 2, (t->getRect().left + t->getRect().right) / 2};
    WNDmapWindowPoint(t->group()->hwnd(), top->hwnd(), &p);
    return p;
  }

  void button_(uint32_t type, const qpoint& p) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = os->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = p.h;
    e.button.y = p.v;
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
  }
  void click(const qpoint& p) {
    button_(SDL_MOUSEBUTTONDOWN, p);
    button_(SDL_MOUSEBUTTONUP, p);
  }
  void move(const qpoint& p) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os->id();
    e.motion.x = p.h;
    e.motion.y = p.v;
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
  }
  void focus(tqfld* f) {
    tqfld::setCurField(f);
    tqfld::setFocusField(f);
    wndevents::updateWindows();
  }

  handlers events;
  edwcservice* previous = nullptr;
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  bool madeStacks = false;
};

}  // namespace

// The tools stand in a row after the grip, each the gap after the one
// before, and the group draws them there: a selected toggle sunk.
TEST_F(ToolGroups, ToolsStandInARowAndDraw) {
  tqfToolGroup* g = group();
  ASSERT_NE(g->addButton(1, "B", 22, 101, "Bold"), nullptr);
  ASSERT_NE(g->addButton(2, "I", 22, 102, "Italic"), nullptr);
  droplist(g, 3, 90);
  ASSERT_NE(g->addButton(4, "Go", 40, 104, ""), nullptr);
  EXPECT_EQ(g->addButton(2, "again", 22, 0, ""), nullptr) << "an ident is one tool's";
  g->getToolControlFromId(2, 0)->setSelected(1);
  const struct {
    int16_t ident;
    int32_t left, width;
  } row[] = {{1, tqfToolGroup::kGripWidth, 22},
             {2, tqfToolGroup::kGripWidth + 22 + tqfToolGroup::kToolGap, 22},
             {3, tqfToolGroup::kGripWidth + 44 + 2 * tqfToolGroup::kToolGap, 90},
             {4, tqfToolGroup::kGripWidth + 134 + 3 * tqfToolGroup::kToolGap, 40}};
  for (const auto& t : row) {
    const qrect r = g->getToolControlFromId(t.ident, 0)->getRect();
    EXPECT_EQ(r.left, t.left) << "tool " << t.ident;
    EXPECT_EQ(r.right - r.left + 1, t.width) << "tool " << t.ident;
    EXPECT_EQ(r.top, tqfToolGroup::kToolMargin) << "tool " << t.ident;
    EXPECT_EQ(r.bottom, kGroupHeight - 1 - tqfToolGroup::kToolMargin) << "tool " << t.ident;
  }
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "tool_group", golden::tolerance{8, 60}));
}

// Tools are found by ident and by point; a removed tool's field goes and
// the tools after it close up.
TEST_F(ToolGroups, ToolsAreFoundAndRemoved) {
  tqfToolGroup* g = group();
  for (int16_t n = 1; n <= 3; n++) ASSERT_NE(g->addButton(n, std::to_string(n), 30, 0, ""), nullptr);
  const qrect second = g->getToolControlFromId(2, 0)->getRect();
  const qrect third = g->getToolControlFromId(3, 0)->getRect();
  const struct {
    qpoint at;
    int16_t ident;
  } points[] = {{{second.top, second.left}, 2},
                {{second.bottom, second.right}, 2},
                {{second.top, second.right + 1}, 0},  // the gap
                {{0, 1}, 0},                           // the grip
                {{third.top + 3, third.left + 3}, 3}};
  for (const auto& p : points) {
    int16_t ident = -1;
    tqfToolObj* t = g->getEveryToolControlFromPt(p.at, &ident);
    EXPECT_EQ(ident, p.ident) << p.at.h << "," << p.at.v;
    EXPECT_EQ(t ? t->ident() : 0, p.ident);
  }
  tqfld* field = g->getToolControlFromId(2, 0)->field();
  const int32_t unique = field->uniqueid();
  EXPECT_TRUE(g->removeToolObj(2));
  EXPECT_FALSE(g->removeToolObj(2));
  EXPECT_FALSE(tqfld::isValid(field) && field->uniqueid() == unique) << "the tool's field went";
  EXPECT_EQ(g->getToolControlFromId(2, 0), nullptr);
  EXPECT_EQ(g->getToolControlFromId(3, 0)->getRect().left, second.left) << "the third closed up";
  EXPECT_EQ(g->nextrect(10).left, second.right + 1 + tqfToolGroup::kToolGap);
  // A tool whose field went some other way stands for nothing.
  delete g->getToolControlFromId(3, 0)->field();
  EXPECT_EQ(g->getToolControlFromId(3, 0)->field(), nullptr);
  EXPECT_EQ(g->getEveryToolControlFromPt(qpoint{second.top + 3, second.left + 3}), nullptr);
  EXPECT_EQ(g->nextrect(10).left, tqfToolGroup::kGripWidth + 30 + tqfToolGroup::kToolGap);
}

// A click on a tool reaches the group's event method as the group's click
// with the tool's method and ident as the group's current ones, which are
// the group's own again afterwards; a tool without a method, a disabled
// group's tools and a design group's raise none; a copy of the event runs
// without the swap.
TEST_F(ToolGroups, AClickOnAToolIsTheGroupsClickWithTheToolSwappedIn) {
  tqfToolGroup* g = group();
  tqfToolButt* bold = g->addButton(1, "B", 22, 101, "");
  tqfToolButt* plain = g->addButton(2, "P", 22, 0, "");
  ASSERT_TRUE(bold && plain);
  g->setcurrent(7, 9);
  click(centre(bold->tool()));
  EXPECT_EQ(events.clicks(), (std::vector<heard>{{kEvClick, g, 1, 101}}));
  EXPECT_EQ(g->currentTool(), 9);
  EXPECT_EQ(g->currentMethod(), 7);
  EXPECT_EQ(tqfToolObj::smClickedObject, bold->tool());
  events.log.clear();
  click(centre(plain->tool()));
  EXPECT_TRUE(events.clicks().empty()) << "no method, no event";
  EXPECT_EQ(tqfToolObj::smClickedObject, plain->tool()) << "but it is the tool clicked last";

  events.log.clear();
  g->setEnabled(0);
  click(centre(bold->tool()));
  EXPECT_TRUE(events.clicks().empty()) << "a disabled group's tools take no clicks";
  g->setEnabled(1);
  click(centre(bold->tool()));
  EXPECT_EQ(events.clicks(), (std::vector<heard>{{kEvClick, g, 1, 101}})) << "enabled again";
  events.log.clear();

  tqcFldTool event(g, nullptr, 101, 1);
  tqcmd* copy = event.dup();
  copy->exec();
  EXPECT_EQ(events.clicks(), (std::vector<heard>{{kEvClick, g, 9, 7}})) << "the copy has no swap";

  events.log.clear();
  tqfToolGroup* design = group(1, nullptr, qrect{40, 10, 65, 200});
  EXPECT_EQ(design->kind(), tqfToolGroup::kDesignKind);
  tqfToolButt* tool = design->addButton(1, "D", 22, 201, "");
  click(centre(tool->tool()));
  EXPECT_TRUE(events.clicks().empty()) << "a design group's tools take no clicks";
}

// A group that goes while its tool's click runs is not touched after it;
// a queued click swaps when its stack runs it.
TEST_F(ToolGroups, TheSwapOutlivesItsGroupAndWaitsForItsStack) {
  tqfToolGroup* g = group();
  tqfToolButt* b = g->addButton(1, "B", 22, 101, "");
  events.onclick = [&] { delete g; };
  click(centre(b->tool()));
  EXPECT_EQ(events.clicks().size(), 1u);
  EXPECT_EQ(tqfToolObj::smClickedObject, nullptr) << "the clicked tool went with its group";
  events.onclick = nullptr;
  events.log.clear();

  g = group();
  b = g->addButton(1, "B", 22, 101, "");
  tqfld::smSendEventsAtOnce = 0;
  b->tool()->group()->toolclicked(b->tool(), makekey(), 1);
  EXPECT_TRUE(events.clicks().empty()) << "queued";
  gstack->exec();
  tqfld::smSendEventsAtOnce = 1;
  EXPECT_EQ(events.clicks(), (std::vector<heard>{{kEvClick, g, 1, 101}}));
  EXPECT_EQ(g->currentTool(), 0);
}

// A tool's tip is its text under the tool, by the tool group tips option;
// a drop list standing as a tool shows its own tip under its tool.
TEST_F(ToolGroups, ToolTipsShowUnderTheirTools) {
  tqfToolGroup* g = group();
  tqfToolButt* bold = g->addButton(1, "B", 22, 101, "Bold");
  tqfToolButt* bare = g->addButton(2, "X", 22, 102, "");
  tqfDroplist* list = droplist(g, 3, 90);
  const std::string text = "con(\"Colour\")";
  dmcservice* const data = setdmcservice(namesdmcservice());
  fldval calc;
  ASSERT_EQ(calc.toksetcalc(locptype{}, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                            static_cast<int32_t>(text.size())),
            0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  calc.getcalc(kind, tokens, n, lock);
  list->toolTipCalc(tokens, static_cast<short>(n));
  const auto ask = [](tqfld* f, FLDtoolTip& tip) {
    tip.h = 3, tip.v = 3;
    WNDsendMessage(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip));
    return tip.filled != 0;
  };
  const uchar before = tqfld::smToolGroupTipsOn;
  tqfld::smToolGroupTipsOn = 1;
  for (tqfld* f : std::initializer_list<tqfld*>{bold, list}) {
    FLDtoolTip tip;
    ASSERT_TRUE(ask(f, tip)) << f->fieldnumber();
    // The tool's rectangle and the point below its left in the field's own
    // window: the field fills its tool.
    const qrect r = g->toolOfField(f)->getRect();
    EXPECT_EQ(tip.rect.bottom - tip.rect.top, r.bottom - r.top) << f->fieldnumber();
    EXPECT_EQ(tip.rect.right - tip.rect.left, r.right - r.left) << f->fieldnumber();
    EXPECT_EQ(tip.v, tip.rect.bottom + 1) << f->fieldnumber();
    EXPECT_EQ(tip.h, tip.rect.left) << f->fieldnumber();
  }
  FLDtoolTip boldTip;
  ask(bold, boldTip);
  EXPECT_EQ(std::string(boldTip.text.view()), "Bold");
  FLDtoolTip none;
  EXPECT_FALSE(ask(bare, none)) << "a tool without a tip";
  tqfld::smToolGroupTipsOn = 0;
  for (tqfld* f : std::initializer_list<tqfld*>{bold, list}) {
    FLDtoolTip off;
    EXPECT_FALSE(ask(f, off)) << "tool group tips off: " << f->fieldnumber();
  }
  tqfld::smToolGroupTipsOn = before;
  setdmcservice(data);
}

// A drop list standing as a tool: never a tab stop and the tab kept, its
// focus shown by its frame's border, escape giving the keyboard back, and
// its mouse moves passed on to the toolbar the group stands on.
TEST_F(ToolGroups, ADropListAsAToolKeepsTheTabAndPassesItsMovesOn) {
  FLDcreateStruct b;
  b.parent = top;
  b.insertafter = top->lastchild();
  b.kind = tqfToolGroup::kToolbarKind;
  b.style = kWSvisible | kWSclipChildren;
  b.rect = qrect{5, 5, 40, 235};
  auto* bar = new fakebar(&b);
  ASSERT_TRUE(bar->setup(&b));
  bar->state(1) |= tqfld::kState1NotTabStop;
  tqfToolGroup* g = group(0, bar, qrect{4, 4, 4 + kGroupHeight - 1, 200});
  tqfDroplist* list = droplist(g, 1, 90);
  ASSERT_TRUE(list->intoolbar());
  EXPECT_EQ(g->toolbarfield(), bar);
  EXPECT_NE(list->state(1) & tqfld::kState1NotTabStop, 0) << "never a tab stop";
  EXPECT_EQ(g->needsTab(1, 0, 0), nullptr) << "the group's fields take no tab";
  FLDcreateStruct d;
  d.parent = top;
  d.insertafter = top->lastchild();
  d.fieldnumber = 9;
  d.rect = qrect{50, 10, 69, 150};
  auto* document = new tqfEdit(&d);
  document->setTextSpec(sans());
  ASSERT_TRUE(document->setup(&d));
  EXPECT_EQ(top->needsTab(1, 0, 0), document) << "the tab passes the group by";
  const auto border = [&] {
    WNDborderStruct spec;
    WNDgetBorderSpec(list->frameHwnd(), &spec);
    return spec.style;
  };
  focus(list);
  EXPECT_EQ(border(), 12);
  qkey tab = makekey(vkTab, 0, 0, 0);
  EXPECT_TRUE(list->key(list->hwnd(), kWMkeyDown, &tab, 1));
  EXPECT_EQ(tqfld::smCurField, list) << "the tab is swallowed";
  // On a toolbar of kind 1071 escape clears the current field.
  qkey escape = makekey(vkEscape, 0, 0, 0);
  EXPECT_TRUE(list->key(list->hwnd(), kWMkeyDown, &escape, 1));
  // The list lets the keyboard go; the window's own check then makes its
  // first tab field current (the group's are none).
  EXPECT_EQ(tqfld::smCurField, document);
  focus(document);
  EXPECT_EQ(border(), 11);

  // A move over the list's text reaches the toolbar, in its coordinates.
  qpoint over = centre(g->getToolControlFromId(1, 0));
  over.h -= 20;  // off the drop button
  move(over);
  ASSERT_FALSE(bar->moves.empty());
  qpoint expected = over;
  WNDmapWindowPoint(top->hwnd(), bar->hwnd(), &expected);
  EXPECT_EQ(bar->moves.back().h, expected.h);
  EXPECT_EQ(bar->moves.back().v, expected.v);
}
