// Tool groups, their tools and tool buttons, and the click event of a
// tool with its swap of the group's current tool.
#include "fields/tqftoolgroup.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/stacks.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kEvClick = 5;
constexpr unsigned kMsgToolTip = 1035;
constexpr unsigned long kTipFill = 1;
// The grip's two lines: shadow and light.
constexpr uint32_t kGripShadow = 0x808080, kGripLight = 0xFFFFFF;
constexpr int32_t kGripInset = 2;

bool inrect(const qrect& r, const qpoint& p) {
  return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
}

}  // namespace

// ---------------------------------------------------------------- tools

tqfToolObj* tqfToolObj::smClickedObject = nullptr;

tqfToolObj::tqfToolObj(tqfToolGroup* group, int16_t ident, tqfld* field, int32_t method, std::string tip)
    : mGroup(group), mIdent(ident), mField(field), mUnique(field->uniqueid()), mMethod(method), mTip(std::move(tip)) {}

bool tqfToolObj::live() const { return tqfld::isValid(mField) && mField->uniqueid() == mUnique; }

qrect tqfToolObj::getRect() const {
  qrect r{0, 0, -1, -1};
  if (!live() || !mField->haswindow()) return r;
  mField->getHwndRect(&r);
  return r;
}

void tqfToolObj::setSelected(uchar on) {
  if ((mSelected != 0) == (on != 0)) return;
  mSelected = on ? 1 : 0;
  inval();
}

void tqfToolObj::inval() {
  if (live() && mField->haswindow()) mField->inval(nullptr);
}

// ---------------------------------------------------------------- tool buttons

tqfToolButt::tqfToolButt(FLDcreateStruct* create) : tqfPush(create, kToolStyle) {}

tqfToolObj* tqfToolButt::tool() const {
  tqfToolGroup* const group = tqfToolGroup::of(this);
  return group ? group->toolOfField(this) : nullptr;
}

void tqfToolButt::buttNotify(const qkey& key, uchar mayRunMethods) {
  tqfToolObj* const t = tool();
  if (t == nullptr) {
    tqfPush::buttNotify(key, mayRunMethods);
    return;
  }
  t->group()->toolclicked(t, key, mayRunMethods);
}

bool tqfToolButt::drawpressed() const {
  const tqfToolObj* const t = tool();
  return tqfPush::drawpressed() || (t && t->selected());
}

uint32_t tqfToolButt::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  const tqfToolObj* const t = msg == kMsgToolTip && wParam == kTipFill ? tool() : nullptr;
  if (t == nullptr || t->tooltip().empty()) return tqfPush::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  if (tip == nullptr || !tqfld::smToolGroupTipsOn || (state(2) & kState2Design)) return 0;
  tip->text.set(t->tooltip().data(), static_cast<short>(std::min<size_t>(t->tooltip().size(), 255)), kCsetPlatform);
  t->group()->placetip(t, hwnd, *tip);
  return 0;
}

// ---------------------------------------------------------------- the group

tqfToolGroup::tqfToolGroup(FLDcreateStruct* create, uchar design) : tqwfld(design ? kDesignKind : kKind) {
  if (create && create->parent) insert(create->parent, create->insertafter);
}

tqfToolGroup::~tqfToolGroup() {
  if (tqfToolObj::smClickedObject && tqfToolObj::smClickedObject->group() == this)
    tqfToolObj::smClickedObject = nullptr;
}

tqfToolGroup* tqfToolGroup::of(const tqfld* field) {
  if (field == nullptr) return nullptr;
  tqwfld* const host = const_cast<tqfld*>(field)->getWrfmtField();
  if (host == nullptr || (host->kind() != kKind && host->kind() != kDesignKind)) return nullptr;
  return static_cast<tqfToolGroup*>(host);
}

void tqfToolGroup::setEnabled(uchar on) {
  for (const auto& t : mTools)
    if (tqfld* f = t->field()) f->setActive(on);
}

qrect tqfToolGroup::nextrect(int32_t width) const {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  int32_t left = client.left + kGripWidth;
  for (const auto& t : mTools) {
    const qrect r = t->getRect();
    if (r.right >= r.left) left = r.right + 1 + kToolGap;
  }
  return qrect{client.top + kToolMargin, left, client.bottom - kToolMargin, left + width - 1};
}

tqfToolButt* tqfToolGroup::addButton(int16_t ident, const std::string& text, int32_t width, int32_t method,
                                     const std::string& tip) {
  if (ident == 0 || getToolControlFromId(ident, 0) != nullptr) return nullptr;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.fieldnumber = ident;
  c.rect = nextrect(width);
  auto* button = new (std::nothrow) tqfToolButt(&c);
  if (button == nullptr) return nullptr;
  // Tool texts stand centred on their buttons.
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstCentre;
  button->setTextSpec(spec);
  button->setlabel(text);
  if (!button->setup(&c)) {
    delete button;
    return nullptr;
  }
  mTools.push_back(std::make_unique<tqfToolObj>(this, ident, button, method, tip));
  return button;
}

bool tqfToolGroup::addTool(int16_t ident, tqfld* field, int32_t method, const std::string& tip) {
  if (ident == 0 || field == nullptr || field->parent() != this || getToolControlFromId(ident, 0) != nullptr)
    return false;
  mTools.push_back(std::make_unique<tqfToolObj>(this, ident, field, method, tip));
  return true;
}

bool tqfToolGroup::removeToolObj(int16_t ident) {
  for (auto it = mTools.begin(); it != mTools.end(); ++it) {
    if ((*it)->ident() != ident) continue;
    if (tqfToolObj::smClickedObject == it->get()) tqfToolObj::smClickedObject = nullptr;
    tqfld* const field = (*it)->field();
    mTools.erase(it);
    delete field;
    layout();
    return true;
  }
  return false;
}

void tqfToolGroup::layout() {
  qrect client{0, 0, -1, -1};
  if (!haswindow()) return;
  WNDgetClientRect(hwnd(), &client);
  int32_t left = client.left + kGripWidth;
  for (const auto& t : mTools) {
    const qrect r = t->getRect();
    if (r.right < r.left) continue;
    if (r.left != left)
      WNDmoveWindow(t->field()->frameHwnd(), left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
    left += r.right - r.left + 1 + kToolGap;
  }
  inval(nullptr);
}

tqfToolObj* tqfToolGroup::getToolControlFromId(int16_t ident, uchar visibleOnly) const {
  for (const auto& t : mTools)
    if (t->ident() == ident && (!visibleOnly || (t->field() && t->field()->isVisible(1))))
      return t.get();
  return nullptr;
}

tqfToolObj* tqfToolGroup::getEveryToolControlFromPt(const qpoint& point, int16_t* ident) const {
  for (const auto& t : mTools)
    if (inrect(t->getRect(), point)) {
      if (ident) *ident = t->ident();
      return t.get();
    }
  if (ident) *ident = 0;
  return nullptr;
}

tqfToolObj* tqfToolGroup::toolOfField(const tqfld* field) const {
  // The tool whose field is the field or holds it.
  for (; field != nullptr && field != this; field = field->parent())
    for (const auto& t : mTools)
      if (t->field() == field) return t.get();
  return nullptr;
}

void tqfToolGroup::getToolTipRectPtAndAlign(const tqfToolObj* tool, qrect& rect, qpoint& point,
                                            int16_t& align) const {
  rect = tool->getRect();
  point = qpoint{rect.bottom + 1, rect.left};
  align = kTipBelow;
}

void tqfToolGroup::placetip(const tqfToolObj* tool, HWNDstruct* hwnd, FLDtoolTip& tip) const {
  qrect r;
  qpoint at;
  int16_t align = 0;
  getToolTipRectPtAndAlign(tool, r, at, align);
  // From the group's client area into the asking field's window.
  qpoint tl{r.top, r.left}, br{r.bottom, r.right};
  if (haswindow() && WNDisValid(hwnd) && hwnd != this->hwnd()) {
    WNDmapWindowPoint(this->hwnd(), hwnd, &tl);
    WNDmapWindowPoint(this->hwnd(), hwnd, &br);
    WNDmapWindowPoint(this->hwnd(), hwnd, &at);
  }
  tip.rect = qrect{tl.v, tl.h, br.v, br.h};
  tip.v = at.v;
  tip.h = at.h;
  tip.filled = 1;
}

void tqfToolGroup::placefieldtip(const tqfld* field, HWNDstruct* hwnd, const qpoint& asked, FLDtoolTip& tip) {
  const tqfToolGroup* const group = of(field);
  if (group == nullptr || !group->haswindow()) return;
  qpoint p = asked;
  WNDmapWindowPoint(hwnd, group->hwnd(), &p);
  if (const tqfToolObj* tool = group->getEveryToolControlFromPt(p)) group->placetip(tool, hwnd, tip);
}

void tqfToolGroup::toolclicked(tqfToolObj* tool, const qkey& key, uchar mayRunMethods) {
  if (tool == nullptr || kind() == kDesignKind || (state(2) & kState2Design)) return;
  tqfToolObj::smClickedObject = tool;
  if (tool->method() == 0) return;
  auto* e = new (std::nothrow) tqcFldTool(this, &key, tool->method(), tool->ident());
  if (e == nullptr) return;
  e->mayrun = mayRunMethods;
  if (!tqfld::smSendEventsAtOnce && gstack) {
    gstack->push(e);
    return;
  }
  (void)e->execute();
  delete e;
}

tqfld* tqfToolGroup::toolbarfield() {
  tqfld* const bar = parent();
  if (bar && (bar->kind() == kToolbarKind || bar->kind() == kToolbarKind2)) return bar;
  return this;
}

bool tqfToolGroup::passmove(tqfld* from, HWNDstruct* hwnd, qkey* key, qpoint* point, uchar mayRunMethods) {
  tqfToolGroup* const group = of(from);
  if (group == nullptr || point == nullptr) return false;
  tqfld* const bar = group->toolbarfield();
  if (!bar->haswindow()) return false;
  qpoint p = *point;
  WNDmapWindowPoint(hwnd, bar->hwnd(), &p);
  return bar->mouse(bar->hwnd(), kWMmouseMove, key, &p, mayRunMethods);
}

bool tqfToolGroup::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  eraseBackGroundRect(hwnd, ps->dc, client);
  // The grip: a shadow line and a light line down the left edge.
  const qrect shadow{client.top + kGripInset, client.left + kGripInset, client.bottom - kGripInset,
                     client.left + kGripInset};
  const qrect light{shadow.top, shadow.left + 1, shadow.bottom, shadow.right + 1};
  theme::fill(ps->dc, shadow, kGripShadow);
  theme::fill(ps->dc, light, kGripLight);
  return true;
}

tqfld* tqfToolGroup::needsTab(uchar, uchar, uchar) { return nullptr; }

// ---------------------------------------------------------------- the click event of a tool

tqcFldTool::tqcFldTool(tqfToolGroup* group, const qkey* key, int32_t method, int16_t tool)
    : tqcFld(kEvClick, group, key, 0), savedMethod(method), savedTool(tool), mGroupUnique(group->uniqueid()) {}

namespace {

// While it lives, a tool event's method and tool stand in its group (when
// the event swaps and the group is still the one it was made for); the
// group's own come back after, unless the group went meanwhile. It keeps
// what it needs itself: the event may be gone before it is.
class toolswap {
 public:
  toolswap(tqcFldTool& e, int32_t unique) : mGroup(static_cast<tqfToolGroup*>(e.field)), mUnique(unique) {
    if (!e.swap || !live()) {
      mGroup = nullptr;
      return;
    }
    mMethod = mGroup->currentMethod();
    mTool = mGroup->currentTool();
    mGroup->setcurrent(e.savedMethod, e.savedTool);
  }
  ~toolswap() {
    if (mGroup && live()) mGroup->setcurrent(mMethod, mTool);
  }
  toolswap(const toolswap&) = delete;
  toolswap& operator=(const toolswap&) = delete;

 private:
  bool live() const {
    return tqfld::isValid(mGroup) && mGroup->uniqueid() == mUnique && mGroup->kind() == tqfToolGroup::kKind;
  }
  tqfToolGroup* mGroup;
  int32_t mUnique;
  int32_t mMethod = 0;
  int16_t mTool = 0;
};

}  // namespace

int16_t tqcFldTool::execute() {
  const toolswap swapped(*this, mGroupUnique);
  return fieldevents().send(*this);
}

void tqcFldTool::exec() {
  const toolswap swapped(*this, mGroupUnique);
  tqcFld::exec();
}

tqcmd* tqcFldTool::dup() const {
  // A plain field event: the swap is not copied.
  return tqcFld::dup();
}
