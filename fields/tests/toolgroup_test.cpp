// Tool groups on the window layer (offscreen driver): a row of tool
// buttons and a drop list drawn and compared with a golden picture; clicks
// injected as SDL events reaching the group's event method with the tool
// swapped in; the tools' tips; a drop list standing as a tool; radio runs
// and pickers; and the toolbar that lays groups out in a row.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "engine/calc/names.h"
#include "engine/edwc.h"
#include "engine/notation/menusvc.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fldhelps.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "fields/tests/fieldwindowfx.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

// Line styles counted from 1: the style of no pen.
constexpr uint32_t kNoLineStyle = 16;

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
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f, ident); }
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

GDItextSpecStruct sans() { return GDItextSpecStruct{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0}; }

class ToolGroups : public fieldtest::fieldwindowfx<tqwfld> {
 protected:
  static constexpr int32_t kWidth = 240, kHeight = 80;
  static constexpr int32_t kGroupTop = 10, kGroupLeft = 10, kGroupHeight = 26, kGroupWidth = 220;
  static constexpr int32_t kBarHeight = 28;

  void SetUp() override {
    startevents(&events);
    makewindow(new fieldtest::enterwindow(), kWidth, kHeight);
  }
  void TearDown() override {
    dropwindow();
    stopevents();
  }

  // A stand-in for the instance that holds a group (only passed on): a
  // group that no instance holds runs no event method.
  static appinst* holder() {
    static int stand = 0;
    return reinterpret_cast<appinst*>(&stand);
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
  // The creation record of the group's next tool, framed as a tool.
  static FLDcreateStruct nexttool(tqfToolGroup* g, int16_t ident, int32_t width) {
    FLDcreateStruct c;
    c.parent = g;
    c.insertafter = g->lastchild();
    c.fieldnumber = ident;
    c.rect = g->nextrect(width);
    c.border = WNDborderStruct(11);
    return c;
  }
  // A drop list as the group's next tool.
  tqfDroplist* droplist(tqfToolGroup* g, int16_t ident, int32_t width) {
    FLDcreateStruct c = nexttool(g, ident, width);
    auto* list = new tqfDroplist(&c);
    list->setTextSpec(sans());
    list->setBackgroundFill(0, 0, 0xFFFFFF);
    for (const char* l : {"Red", "Green"}) list->addLine(l);
    list->setListCurLine(1);
    EXPECT_TRUE(list->setup(&c));
    EXPECT_TRUE(g->addTool(ident, list, 0, ""));
    return list;
  }
  // A combo box as the group's next tool.
  tqfComboBox* combobox(tqfToolGroup* g, int16_t ident, int32_t width) {
    FLDcreateStruct c = nexttool(g, ident, width);
    auto* combo = new tqfComboBox(&c);
    combo->setTextSpec(sans());
    combo->setLines("Red\rGreen");
    EXPECT_TRUE(combo->setup(&c));
    EXPECT_TRUE(g->addTool(ident, combo, 0, ""));
    return combo;
  }
  // The centre of a tool in the window's coordinates.
  qpoint centre(tqfToolObj* t) {
    qpoint p{(t->getRect().top + t->getRect().bottom) / 2, (t->getRect().left + t->getRect().right) / 2};
    WNDmapWindowPoint(t->group()->hwnd(), top->hwnd(), &p);
    return p;
  }

  void button_(uint32_t type, const qpoint& p) {
    fieldwindowfx::button_(type, p.h, p.v);
    wndevents::dispatchEvents(0);
  }
  // A window toolbar across the window's top, set up.
  tqfToolbar* toolbar() {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = top->lastchild();
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, kBarHeight - 1, kWidth - 1};
    auto* bar = new tqfToolbar(&c, tqfToolbar::kTop);
    bar->setBackgroundFill(0, 0, 0xD8D8D8);
    EXPECT_TRUE(bar->setup(&c));
    return bar;
  }
  // A group on a bar with buttons of the widths given (idents from first).
  tqfToolGroup* bargroup(tqfToolbar* bar, std::initializer_list<int32_t> widths, int16_t first = 1) {
    tqfToolGroup* g = group(0, bar, qrect{0, 0, kBarHeight - 1, 10});
    int16_t ident = first;
    for (int32_t w : widths) {
      EXPECT_NE(g->addButton(ident, std::to_string(ident), w, 100 + ident, ""), nullptr);
      ++ident;
    }
    EXPECT_TRUE(bar->addToolGroup(g));
    return g;
  }
  static int32_t leftof(const tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r.left;
  }
  void click(const qpoint& p) {
    button_(SDL_MOUSEBUTTONDOWN, p);
    button_(SDL_MOUSEBUTTONUP, p);
  }
  void move(const qpoint& p) {
    motion(p.h, p.v, 0);
    wndevents::dispatchEvents(0);
  }

  handlers events;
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
  EXPECT_FALSE(tqfld::isValid(field, unique)) << "the tool's field went";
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
// group's tools, a design group's and a group no instance holds raise
// none; a copy of the event runs without the swap.
TEST_F(ToolGroups, AClickOnAToolIsTheGroupsClickWithTheToolSwappedIn) {
  tqfToolGroup* g = group();
  tqfToolButt* bold = g->addButton(1, "B", 22, 101, "");
  tqfToolButt* plain = g->addButton(2, "P", 22, 0, "");
  ASSERT_TRUE(bold && plain);
  g->setcurrent(7, 9);
  click(centre(bold->tool()));
  EXPECT_TRUE(events.clicks().empty()) << "no instance holds the group";
  g->setinstance(holder());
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
  g->setinstance(holder());
  tqfToolButt* b = g->addButton(1, "B", 22, 101, "");
  events.onclick = [&] { delete g; };
  click(centre(b->tool()));
  EXPECT_EQ(events.clicks().size(), 1u);
  EXPECT_EQ(tqfToolObj::smClickedObject, nullptr) << "the clicked tool went with its group";
  events.onclick = nullptr;
  events.log.clear();

  g = group();
  g->setinstance(holder());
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
// a drop list or a combo box standing as a tool shows its own tip under
// its tool.
TEST_F(ToolGroups, ToolTipsShowUnderTheirTools) {
  tqfToolGroup* g = group();
  tqfToolButt* bold = g->addButton(1, "B", 22, 101, "Bold");
  tqfToolButt* bare = g->addButton(2, "X", 22, 102, "");
  tqfDroplist* list = droplist(g, 3, 90);
  tqfComboBox* combo = combobox(g, 4, 90);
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
  combo->toolTipCalc(tokens, static_cast<short>(n));
  const auto ask = [](tqfld* f, FLDtoolTip& tip) {
    tip.h = 3, tip.v = 3;
    WNDsendMessage(f->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip));
    return tip.filled != 0;
  };
  const uchar before = tqfld::smToolGroupTipsOn;
  tqfld::smToolGroupTipsOn = 1;
  for (tqfld* f : std::initializer_list<tqfld*>{bold, list, combo}) {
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
  for (tqfld* f : std::initializer_list<tqfld*>{bold, list, combo}) {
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

  // A move over the list's text, or over a combo box's entry part,
  // reaches the toolbar, in its coordinates.
  tqfComboBox* combo = combobox(g, 2, 80);
  ASSERT_NE(combo->editpart(), nullptr);
  for (int16_t ident : {1, 2}) {
    bar->moves.clear();
    qpoint over = centre(g->getToolControlFromId(ident, 0));
    over.h -= 20;  // off the drop button
    move(over);
    ASSERT_FALSE(bar->moves.empty()) << "tool " << ident;
    qpoint expected = over;
    WNDmapWindowPoint(top->hwnd(), bar->hwnd(), &expected);
    EXPECT_EQ(bar->moves.back().h, expected.h) << "tool " << ident;
    EXPECT_EQ(bar->moves.back().v, expected.v) << "tool " << ident;
  }
  qkey none = makekey();
  qpoint inside{3, 3};
  bar->moves.clear();
  WNDsetCapture(combo->editpart()->hwnd(), kCaptureMouse);
  combo->editpart()->mouse(combo->editpart()->hwnd(), kWMmouseMove, &none, &inside, 1);
  WNDreleaseCapture(kCaptureMouse);
  EXPECT_TRUE(bar->moves.empty()) << "a move with the capture stays with the entry part";
}

// A toolbar stands its groups in a row, each as wide as its tools, and
// closes the row up as groups grow, go or are deleted; groups are found by
// their built-in number, and the bar's enabled state reaches every tool
// but one disabled of its own.
TEST_F(ToolGroups, AToolbarLaysItsGroupsOutInARow) {
  tqfToolbar* bar = toolbar();
  EXPECT_EQ(bar->kind(), tqfToolbar::kWindowKind);
  EXPECT_EQ(tqfToolbar(nullptr, tqfToolbar::kLeft).kind(), tqfToolbar::kProgramKind) << "no window: a program bar";
  tqfToolGroup* a = bargroup(bar, {22, 30});
  tqfToolGroup* b = bargroup(bar, {40}, 10);
  tqfToolGroup* c = bargroup(bar, {24}, 20);
  const int32_t widthA = tqfToolGroup::kGripWidth + 22 + 30 + 2 * tqfToolGroup::kToolGap;
  EXPECT_EQ(a->getTotalWidth(), widthA);
  const auto lefts = [&] {
    std::vector<int32_t> out;
    for (tqfToolGroup* g : bar->toolgroups()) out.push_back(leftof(g));
    return out;
  };
  const int32_t leftB = tqfToolbar::kBarInset + widthA + tqfToolbar::kGroupGap;
  EXPECT_EQ(lefts(), (std::vector<int32_t>{tqfToolbar::kBarInset, leftB,
                                           leftB + b->getTotalWidth() + tqfToolbar::kGroupGap}));
  EXPECT_FALSE(bar->addToolGroup(a)) << "a group stands once";
  // A tool more in the first group moves the others on.
  ASSERT_NE(a->addButton(3, "3", 16, 0, ""), nullptr);
  EXPECT_EQ(leftof(b), leftB + 16 + tqfToolGroup::kToolGap);

  b->setBuiltinNumber(19115);
  c->setBuiltinNumber(19100);
  const struct {
    int16_t number;
    tqfToolGroup* found;
  } numbers[] = {{19115, b}, {19100, c}, {19130, nullptr}};
  for (const auto& n : numbers) EXPECT_EQ(bar->findToolgroup(n.number), n.found) << n.number;

  // Off the bar: removed (and gone), or deleted some other way.
  const int32_t unique = b->uniqueid();
  EXPECT_TRUE(bar->removeToolgroup(b));
  EXPECT_FALSE(tqfld::isValid(b, unique));
  EXPECT_FALSE(bar->removeToolgroup(b));
  EXPECT_EQ(leftof(c), leftB + 16 + tqfToolGroup::kToolGap) << "the last closed up";
  delete c;
  EXPECT_EQ(bar->toolgroups(), (std::vector<tqfToolGroup*>{a}));

  a->getToolControlFromId(2, 0)->setEnabled(0);
  bar->setEnabled(0);
  tqfToolGroup* late = bargroup(bar, {22}, 30);
  EXPECT_FALSE(late->getToolControlFromId(30, 0)->field()->isActive()) << "a group added later follows the bar";
  bar->setEnabled(1);
  const struct {
    tqfToolGroup* group;
    int16_t ident;
    bool active;
  } tools[] = {{a, 1, true}, {a, 2, false}, {a, 3, true}, {late, 30, true}};
  for (const auto& t : tools)
    EXPECT_EQ(t.group->getToolControlFromId(t.ident, 0)->field()->isActive(), t.active) << t.ident;
}

// Radio tools next to each other make one run, of which the first is
// selected; a click selects another and raises its event, a click on the
// selected one none; a tool between radios starts a new run.
TEST_F(ToolGroups, ARadioRunKeepsOneSelected) {
  tqfToolGroup* g = group();
  g->setinstance(holder());
  ASSERT_NE(g->addRadio(1, "L", 22, 101, ""), nullptr);
  ASSERT_NE(g->addRadio(2, "C", 22, 102, ""), nullptr);
  ASSERT_NE(g->addRadio(3, "R", 22, 103, ""), nullptr);
  ASSERT_NE(g->addButton(4, "B", 22, 104, ""), nullptr);
  ASSERT_NE(g->addRadio(5, "X", 22, 105, ""), nullptr);
  const auto tool = [&](int16_t ident) { return g->getToolControlFromId(ident, 0); };
  tqfToolRadioGroup* run = tool(1)->radioGroup();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->ident(), 1);
  EXPECT_EQ(run->nosOfObjs(), 3);
  EXPECT_EQ(tool(3)->radioGroup(), run);
  EXPECT_EQ(tool(4)->radioGroup(), nullptr);
  ASSERT_NE(tool(5)->radioGroup(), nullptr);
  EXPECT_NE(tool(5)->radioGroup(), run) << "the button ended the run";
  EXPECT_EQ(run->selected(), tool(1));
  EXPECT_TRUE(tool(5)->selected()) << "each run has its own selection";

  click(centre(tool(3)));
  EXPECT_EQ(events.clicks(), (std::vector<heard>{{kEvClick, g, 3, 103}}));
  const struct {
    int16_t ident;
    bool selected;
  } after[] = {{1, false}, {2, false}, {3, true}, {5, true}};
  for (const auto& a : after) EXPECT_EQ(tool(a.ident)->selected(), a.selected) << a.ident;
  events.log.clear();
  click(centre(tool(3)));
  EXPECT_TRUE(events.clicks().empty()) << "the selected radio does not react";

  run->setSelected(int16_t{2});
  EXPECT_EQ(run->selected(), tool(2));
  EXPECT_FALSE(tool(3)->selected());
  run->setSelected(int16_t{99});
  EXPECT_EQ(run->selected(), tool(2)) << "no radio of that ident";
  EXPECT_TRUE(g->removeToolObj(2));
  EXPECT_EQ(run->nosOfObjs(), 2);
  EXPECT_EQ(run->selected(), nullptr) << "the selection went with its radio";
}

// Pickers show samples of their values: a colour, a line style, a
// pattern, and the cross for none; greyed when inactive.
TEST_F(ToolGroups, PickersShowTheirSamples) {
  tqfToolbar* bar = toolbar();
  tqfToolGroup* g = group(0, bar, qrect{0, 0, kBarHeight - 1, 10});
  const struct {
    int16_t kind;
    uint32_t value;
  } pickers[] = {{tqfToolPicker::kColour, 0x0000C0},
                 {tqfToolPicker::kColour, tqfToolPicker::kNoColour},
                 {tqfToolPicker::kLineStyle, 3},
                 {tqfToolPicker::kLineStyle, kNoLineStyle},
                 {tqfToolPicker::kPattern, 5},
                 {tqfToolPicker::kPattern, tqfToolPicker::kNoPattern}};
  int16_t ident = 1;
  for (const auto& p : pickers) ASSERT_NE(g->addPicker(ident++, p.kind, p.value, 24, 0, ""), nullptr);
  ASSERT_NE(g->addButton(ident, "Go", 30, 0, ""), nullptr);
  ASSERT_TRUE(bar->addToolGroup(g));
  tqfToolGroup* off = group(0, bar, qrect{0, 0, kBarHeight - 1, 10});
  ASSERT_NE(off->addPicker(1, tqfToolPicker::kColour, 0x00C000, 24, 0, ""), nullptr);
  ASSERT_TRUE(bar->addToolGroup(off));
  off->setEnabled(0);
  auto* picker = static_cast<tqfToolPicker*>(g->getToolControlFromId(1, 0)->field());
  picker->setValue(0x0000C0);
  EXPECT_EQ(picker->value(), 0x0000C0u);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "toolbar_pickers", golden::tolerance{8, 60}));
}

// A press on a tool button holds the tracking flag until the button is let
// go; the click then runs.
TEST_F(ToolGroups, APressedToolButtonIsTrackedUntilLetGo) {
  tqfToolGroup* g = group();
  g->setinstance(holder());
  tqfToolButt* b = g->addButton(1, "B", 22, 101, "");
  ASSERT_FALSE(gStyle97Tracking);
  button_(SDL_MOUSEBUTTONDOWN, centre(b->tool()));
  EXPECT_TRUE(gStyle97Tracking);
  EXPECT_TRUE(events.clicks().empty());
  button_(SDL_MOUSEBUTTONUP, centre(b->tool()));
  EXPECT_FALSE(gStyle97Tracking);
  EXPECT_EQ(events.clicks().size(), 1u);
}

// The catalog button is down for a press (event 10) on tool 6 of the view
// group only.
TEST_F(ToolGroups, TheCatalogButtonIsToolSixOfTheViewGroup) {
  tqfToolGroup* view = group();
  view->setBuiltinNumber(tqfToolGroup::kViewGroup);
  for (int16_t n = 5; n <= 6; ++n) ASSERT_NE(view->addButton(n, std::to_string(n), 22, 0, ""), nullptr);
  tqfToolGroup* other = group(0, nullptr, qrect{40, 10, 65, 200});
  other->setBuiltinNumber(19100);
  ASSERT_NE(other->addButton(6, "6", 22, 0, ""), nullptr);
  tqfld* plain = view->getToolControlFromId(6, 0)->field();
  const auto at = [](tqfToolGroup* g, int16_t ident) {
    const qrect r = g->getToolControlFromId(ident, 0)->getRect();
    return qpoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
  };
  const struct {
    int32_t code;
    tqfld* field;
    qpoint point;
    bool down;
  } cases[] = {{10, view, at(view, 6), true},  {5, view, at(view, 6), false},   {10, view, at(view, 5), false},
               {10, other, at(other, 6), false}, {10, plain, qpoint{3, 3}, false}, {10, view, qpoint{0, 1}, false}};
  for (const auto& c : cases) {
    tqcFld e(c.code, c.field, nullptr, 0);
    e.point = c.point;
    EXPECT_EQ(tqfToolGroup::isCatalogButtonDown(&e), c.down) << c.code << " " << c.point.h;
  }
  EXPECT_FALSE(tqfToolGroup::isCatalogButtonDown(nullptr));
}

namespace {

// Keeps the toolbar instances whose items were asked for, and the tools.
class itemsasked : public toolbarinstservice {
 public:
  tqitemref* makeitem(appinst* inst, short number, tqitemref*, short) override {
    asked.push_back({inst, number});
    return nullptr;
  }
  tqitemref* maketoolitem(const locptype&, appinst* inst, short n) override {
    tools.push_back({inst, n});
    return nullptr;
  }
  std::vector<std::pair<appinst*, short>> asked, tools;
};

}  // namespace

// A group of a toolbar instance is named by the instance's item, and
// while a tool's event runs (or for a tool's own field) by the tool's
// item; a group without one has no name.
TEST_F(ToolGroups, AGroupIsNamedByItsInstance) {
  itemsasked items;
  toolbarinstservice* const before = settoolbarinstservice(&items);
  tqfToolGroup* g = group();
  ASSERT_NE(g->addButton(1, "B", 22, 0, ""), nullptr);
  EXPECT_EQ(g->makeNotation(locptype{}, g), nullptr);
  EXPECT_TRUE(items.asked.empty()) << "no instance, no name";
  int stand = 0;
  auto* inst = reinterpret_cast<appinst*>(&stand);  // only passed on
  g->setinstance(inst);
  g->makeNotation(locptype{}, g);
  EXPECT_EQ(items.asked, (std::vector<std::pair<appinst*, short>>{{inst, 0}}));
  EXPECT_TRUE(items.tools.empty());
  g->setcurrent(7, 1);
  g->makeNotation(locptype{}, g);
  g->setcurrent(0, 0);
  g->makeNotation(locptype{}, g->getToolControlFromId(1, 0)->field());
  EXPECT_EQ(items.tools, (std::vector<std::pair<appinst*, short>>{{inst, 1}, {inst, 1}}));
  EXPECT_EQ(items.asked.size(), 1u) << "a tool's item stands for it";
  g->setinstance(nullptr);
  settoolbarinstservice(before);
}

// A toolbar's default options are its nibble of the toolbar options: the
// docked bars', the floating one's or the window toolbars'; a window
// toolbar outside an open window or the class editor takes no large icons
// when the nibble's first bit says so; the side bars no selective text.
TEST_F(ToolGroups, AToolbarTakesItsDefaultOptionsFromItsNibble) {
  // A configuration store of the test's own.
  const std::string folder = qfile::programFolder();
  const std::string dir = maketempdir("toolbaropts");
  ASSERT_FALSE(dir.empty());
  qfile::setProgramFolder(dir);
  ASSERT_EQ(CFGinitialise(), 0);
  // Docked: text only; floating: large icons; window toolbars: all, with
  // the first bit.
  CFGsetConfigLong(cfgToolbarOptions, tqfToolbar::kOptionsItem, 0xF42);
  tqwfld editor(400), other(600);
  const struct {
    tqfld* parent;  // null: a program toolbar
    int16_t position;
    uchar first, second, third;
  } cases[] = {{nullptr, tqfToolbar::kTop, 1, 0, 0},  {nullptr, tqfToolbar::kFloating, 0, 1, 0},
               {top, tqfToolbar::kTop, 1, 1, 1},      {&editor, tqfToolbar::kTop, 1, 1, 1},
               {&other, tqfToolbar::kTop, 1, 0, 1},   {top, tqfToolbar::kLeft, 1, 1, 0}};
  for (const auto& c : cases) {
    FLDcreateStruct create;
    create.parent = c.parent;
    tqfToolbar bar(c.parent ? &create : nullptr, c.position);
    uchar first = 9, second = 9, third = 9;
    bar.getDefaultOptions(first, second, third);
    const std::string where = std::to_string(c.parent ? c.parent->kind() : 0) + "/" + std::to_string(c.position);
    EXPECT_EQ(first, c.first) << where;
    EXPECT_EQ(second, c.second) << where;
    EXPECT_EQ(third, c.third) << where;
    EXPECT_EQ(bar.option(1), c.second) << "a new bar takes its defaults: " << where;
  }
  CFGterminate();
  qfile::setProgramFolder(folder);
  std::filesystem::remove_all(dir);
}
