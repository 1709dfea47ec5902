// Tool groups, their tools, tool buttons, radio runs and pickers, and the
// click event of a tool with its swap of the group's current tool.
#include "fields/tqftoolgroup.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/notation/menusvc.h"
#include "engine/stacks.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/linepen.h"
#include "fields/tqftoolbar.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// The grip's two lines: shadow and light.
constexpr uint32_t kGripShadow = 0x808080, kGripLight = 0xFFFFFF;
// The two grip lines take columns 2 and 3 of the client area. With kGripWidth at 6, columns 4 and
// 5 stay free before the first tool.
constexpr int32_t kGripInset = 2;

// All four edges count as inside, matching the inclusive rectangles used here. An empty rectangle
// such as {0, 0, -1, -1} holds no point, since no v is both >= 0 and <= -1.
bool inrect(const qrect& r, const qpoint& p) {
  return p.v >= r.top && p.v <= r.bottom && p.h >= r.left && p.h <= r.right;
}

}  // namespace

// ---------------------------------------------------------------- tools

tqfToolObj* tqfToolObj::smClickedObject = nullptr;

// The field must not be null, because its unique id is read here. The id is kept beside the
// pointer so that live() can tell later whether the field still exists.
tqfToolObj::tqfToolObj(tqfToolGroup* group, int16_t ident, tqfld* field, int32_t method, std::string tip)
    : mGroup(group), mIdent(ident), mField(field), mUnique(field->uniqueid()), mMethod(method), mTip(std::move(tip)) {}

// The field belongs to the field tree and can go before the tool does, so mField may be followed
// only after this check of pointer and id together.
bool tqfToolObj::live() const { return tqfld::isValid(mField, mUnique); }

// Without a live field and window the answer is the empty rectangle with right < left. The row
// code tests for exactly that to skip such a tool.
qrect tqfToolObj::getRect() const {
  qrect r{0, 0, -1, -1};
  if (!live() || !mField->haswindow()) return r;
  mField->getHwndRect(&r);
  return r;
}

// Any nonzero value counts as on. An unchanged state returns early, so no repaint is caused.
void tqfToolObj::setSelected(uchar on) {
  if ((mSelected != 0) == (on != 0)) return;
  mSelected = on ? 1 : 0;
  inval();
}

// The tool's own wish is stored even while the group is disabled; the field becomes active only
// when both are on. Enabling the group later therefore brings back just the tools that were
// enabled themselves.
void tqfToolObj::setEnabled(uchar on) {
  mEnabled = on ? 1 : 0;
  if (live()) mField->setActive(mEnabled && mGroup->enabled());
}

void tqfToolObj::inval() {
  if (live() && mField->haswindow()) mField->inval(nullptr);
}

// The flag is set even when the field is gone; hiding or showing happens only for a live field.
void tqfToolObj::setIsOverflow(uchar on) {
  if ((mOverflow != 0) == (on != 0)) return;
  mOverflow = on ? 1 : 0;
  if (live()) mField->setVisible(mOverflow ? 0 : 1);
}

// ---------------------------------------------------------------- radio groups

void tqfToolRadioGroup::add(tqfToolObj* radio) {
  // A run with nothing selected selects the radio being added. That covers the first radio, and
  // also one added after the selected radio was removed.
  mRadios.push_back(radio);
  radio->setRadioGroup(this);
  if (mSelected == nullptr) setSelected(radio);
}

// No other radio is selected in its place. The radio keeps its pointer to this run and its
// selected flag, so the caller has to be done with it: removeToolObj destroys it right after.
void tqfToolRadioGroup::remove(tqfToolObj* radio) {
  std::erase(mRadios, radio);
  if (mSelected == radio) mSelected = nullptr;
}

tqfToolObj* tqfToolRadioGroup::getToolControl(int16_t ident) const {
  for (tqfToolObj* r : mRadios)
    if (r->ident() == ident) return r;
  return nullptr;
}

// The old radio is cleared before the new one is set, so two are not shown sunk together. Null
// leaves the run with no selection.
void tqfToolRadioGroup::setSelected(tqfToolObj* radio) {
  if (radio == mSelected) return;
  if (mSelected) mSelected->setSelected(0);
  mSelected = radio;
  if (radio) radio->setSelected(1);
}

void tqfToolRadioGroup::setSelected(int16_t ident) {
  if (tqfToolObj* r = getToolControl(ident)) setSelected(r);
}

// ---------------------------------------------------------------- tool buttons

tqfToolButt::tqfToolButt(FLDcreateStruct* create) : tqfPush(create, kToolStyle) {}

// The tool is looked up on each call rather than stored. It is null outside a tool group, and also
// while makebutton is still setting the field up, because the tool object is made afterwards.
tqfToolObj* tqfToolButt::tool() const {
  tqfToolGroup* const group = tqfToolGroup::of(this);
  return group ? group->toolOfField(this) : nullptr;
}

// With a tool, the push button's own notification is not sent: the click goes to the group alone.
// A button that is no tool behaves as a plain push button.
void tqfToolButt::buttNotify(const qkey& key, uchar mayRunMethods) {
  tqfToolObj* const t = tool();
  if (t == nullptr) {
    tqfPush::buttNotify(key, mayRunMethods);
    return;
  }
  t->group()->toolclicked(t, key, mayRunMethods);
}

bool tqfToolButt::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // The base class handles the message first, so that the capture test below sees whether this
  // press really took the mouse. A press that was refused leaves the tracking flag off.
  const bool done = tqfPush::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDown || msg == kWMlButtonDblClk)
    gStyle97Tracking = WNDhasCapture(hwnd, kCaptureMouse);
  else if (msg == kWMlButtonUp)
    gStyle97Tracking = false;
  return done;
}

// A selected radio stays sunk after the mouse is released, since either condition is enough.
bool tqfToolButt::drawpressed() const {
  const tqfToolObj* const t = tool();
  return tqfPush::drawpressed() || (t && t->selected());
}

uint32_t tqfToolButt::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (tqfToolGroup* const group = tqfToolGroup::of(this); group != nullptr && group->holdsToolPresses()) {
    // The group gets the press only while this button does not hold the mouse itself. The point
    // arrives in the button's coordinates and must be mapped to the group's window before it is
    // packed again, vertical part first.
    if (msg == kWMlButtonDown && group->haswindow() && !WNDhasCapture(hwnd, kCaptureMouse)) {
      qpoint at = WNDunpackPoint(lParam);
      WNDmapWindowPoint(hwnd, group->hwnd(), &at);
      return group->WndProc(group->hwnd(), msg, wParam, WNDpackPoint(at.v, at.h), extra);
    }
    if (msg == kMsgDragDrop && wParam == kDragSearchParent) return 1;
  }
  // The lookup is made only for a request to fill a tip. For other messages t stays null and the
  // base class answers, as it does for a tool with no tip text.
  const tqfToolObj* const t = msg == kMsgToolTip && wParam == kTipFill ? tool() : nullptr;
  if (t == nullptr || t->tooltip().empty()) return tqfPush::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  // Returning here leaves the request unfilled, so no tip text or place is given while the option
  // is off or the field is in design.
  if (tip == nullptr || !tqfld::smToolGroupTipsOn || (state(2) & kState2Design)) return 0;
  // The length is cut at 255 bytes before it is narrowed to short: a tip of 300 bytes shows its
  // first 255.
  tip->text.set(t->tooltip().data(), static_cast<short>(std::min<size_t>(t->tooltip().size(), 255)), kCsetPlatform);
  t->group()->placetip(t, hwnd, *tip);
  return 0;
}

// ---------------------------------------------------------------- pickers

namespace {

// The sample's colours, and greyed.
constexpr uint32_t kSampleFore = 0x8000001E, kSampleForeOff = 0x80000034;
constexpr uint32_t kSampleBack = 0x8000002D, kSampleBackOff = 0x80000036;
// What a colour shows on, and the pattern a greyed colour takes.
constexpr uint32_t kColourGround = 0x80000016;
constexpr int kGreyPattern = 11;
constexpr int32_t kSampleFrame = 1;
// The pen pattern of the line style that draws no line.
constexpr uint16_t kNoPen = 15;

// The ground is filled first because the two diagonals do not cover what stood in the box before.
void drawcross(HDCstruct* dc, const qrect& box, uint32_t fore, uint32_t back) {
  theme::fill(dc, box, GDIresolveColor(back));
  const uint32_t colour = GDIresolveColor(fore);
  theme::line(dc, box.left, box.top, box.right, box.bottom, colour);
  theme::line(dc, box.left, box.bottom, box.right, box.top, colour);
}

}  // namespace

tqfToolPicker::tqfToolPicker(FLDcreateStruct* create, int16_t pickerKind, uint32_t value)
    : tqfToolButt(create), mKind(pickerKind), mValue(value) {}

void tqfToolPicker::setValue(uint32_t value) {
  if (value == mValue) return;
  mValue = value;
  if (haswindow()) inval(nullptr);
}

void tqfToolPicker::paintSample(HDCstruct* dc, int16_t kind, qrect box, uint32_t value, uchar inactive) {
  const uint32_t fore = inactive ? kSampleForeOff : kSampleFore;
  const uint32_t back = inactive ? kSampleBackOff : kSampleBack;
  theme::frame(dc, box, GDIresolveColor(fore));
  // The frame takes one pixel on each side, so a box of 15 by 15 leaves 13 by 13 for the sample. A
  // box two pixels wide turns empty here and shows only its frame.
  box = qrect{box.top + kSampleFrame, box.left + kSampleFrame, box.bottom - kSampleFrame, box.right - kSampleFrame};
  if (box.right < box.left || box.bottom < box.top) return;
  switch (kind) {
    case kColour:
      // The value is compared before it is resolved, because the mark for no colour is a value of
      // its own and not a colour to paint.
      if (value == kNoColour)
        drawcross(dc, box, fore, back);
      else if (inactive)
        GDIfillPattern(dc, box, kGreyPattern, value, kColourGround);
      else
        theme::fill(dc, box, GDIresolveColor(value));
      return;
    case kLineStyle: {
      int32_t width = 1;
      uint16_t pattern = 0;
      uchar hairline = 0;
      penOfLineStyle(static_cast<short>(value), width, pattern, hairline, 1);
      // The cross is chosen by the pattern that penOfLineStyle returns, not by the style number,
      // so any style that yields this pattern shows it.
      if (pattern == kNoPen) {
        drawcross(dc, box, fore, back);
        return;
      }
      theme::fill(dc, box, GDIresolveColor(back));
      HPENstruct* p = GDIcreatePen(width, GDIresolveColor(fore), pattern);
      HPENstruct* was = GDIselectObject(dc, p);
      // The middle row of an inclusive box: with top 1 and bottom 13 this gives 1 + 13 / 2 = 7,
      // six rows from either edge.
      const int32_t y = box.top + (box.bottom - box.top + 1) / 2;
      GDImoveTo(dc, box.left, y);
      GDIlineTo(dc, box.right, y);
      // The former pen goes back into the device context first, since GDI does not delete a pen
      // properly while it is selected.
      GDIselectObject(dc, was);
      GDIdeleteObject(p);
      return;
    }
    case kPattern:
      // A number for which there is no pattern shows the cross too, so GDIfillPattern is called
      // only with one that exists.
      if (value == kNoPattern || GDIpattern(static_cast<int>(value)) == nullptr)
        drawcross(dc, box, fore, back);
      else
        GDIfillPattern(dc, box, static_cast<uint16_t>(value), fore, back);
      return;
    default:
      return;
  }
}

bool tqfToolPicker::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // The button is painted first, as the sample lies on top of its face.
  tqfToolButt::paint(hwnd, ps);
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // A button smaller than the sample shrinks it to fit. In a client area 24 pixels high the sample
  // is 15 high and starts at (24 - 15) / 2 = 4, so it covers rows 4 to 18.
  const int32_t h = std::min(kSampleSize, client.bottom - client.top + 1);
  const int32_t w = std::min(kSampleSize, client.right - client.left + 1);
  const int32_t top = client.top + (client.bottom - client.top + 1 - h) / 2;
  const int32_t left = client.left + (client.right - client.left + 1 - w) / 2;
  paintSample(ps->dc, mKind, qrect{top, left, top + h - 1, left + w - 1}, mValue, isActive() ? 0 : 1);
  return true;
}

// ---------------------------------------------------------------- the group

tqfToolGroup::tqfToolGroup(FLDcreateStruct* create, uchar design) : tqwfld(design ? kDesignKind : kKind) {
  // A record without a parent leaves the group unlinked. Making the window is not part of
  // construction.
  if (create && create->parent) insert(create->parent, create->insertafter);
}

tqfToolGroup::~tqfToolGroup() {
  // The tools are destroyed with the members after this body, so the static pointer must be
  // dropped while the tool it names can still be asked for its group.
  if (tqfToolObj::smClickedObject && tqfToolObj::smClickedObject->group() == this)
    tqfToolObj::smClickedObject = nullptr;
  if (mBar) mBar->removeFromChains(this);
}

// Client coordinates start at 0, so this left edge serves as a width. An empty group gives 6, the
// grip; one tool 20 wide covers 6 to 25 and gives 25 + 1 + 2 = 28.
int32_t tqfToolGroup::getTotalWidth() const {
  // Up to where the next tool would stand: the last tool's gap is the
  // group's right margin.
  return nextrect(0).left;
}

void tqfToolGroup::resized() {
  if (mBar) mBar->rebuildToolGroups();
}

tqfToolGroup* tqfToolGroup::of(const tqfld* field) {
  if (field == nullptr) return nullptr;
  // The const is cast away only to make the call. The kind is checked before the downcast, because
  // the host may be some other class field.
  tqwfld* const host = const_cast<tqfld*>(field)->getWrfmtField();
  if (host == nullptr || (host->kind() != kKind && host->kind() != kDesignKind)) return nullptr;
  return static_cast<tqfToolGroup*>(host);
}

// The tools' own enabled flags are left alone, so a tool disabled by itself stays inactive when
// the group is enabled again.
void tqfToolGroup::setEnabled(uchar on) {
  mEnabled = on ? 1 : 0;
  for (const auto& t : mTools)
    if (tqfld* f = t->field()) f->setActive(mEnabled && t->isEnabled());
}

qrect tqfToolGroup::nextrect(int32_t width) const {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  int32_t left = client.left + kGripWidth;
  // Each tool that has a window overwrites left, so the last such tool in order decides. The
  // result is an inclusive rectangle: a width of 20 at left 6 ends at 25.
  for (const auto& t : mTools) {
    const qrect r = t->getRect();
    if (r.right >= r.left) left = r.right + 1 + kToolGap;
  }
  return qrect{client.top + kToolMargin, left, client.bottom - kToolMargin, left + width - 1};
}

template <class button, class... extra>
button* tqfToolGroup::makebutton(int16_t ident, const std::string& text, int32_t width, int32_t method,
                                 const std::string& tip, extra... args) {
  // Ident 0 is refused because it means no tool elsewhere, in currentTool() and in the hit test.
  // Unique idents let the lookups stop at the first match.
  if (ident == 0 || getToolControlFromId(ident, 0) != nullptr) return nullptr;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.fieldnumber = ident;
  c.rect = nextrect(width);
  auto* made = new (std::nothrow) button(&c, args...);
  if (made == nullptr) return nullptr;
  // Tool texts stand centred on their buttons.
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstCentre;
  made->setTextSpec(spec);
  made->setlabel(text);
  // The tool object is added only once setup has succeeded, so a failure leaves the row as it was
  // and only the field has to be deleted.
  if (!made->setup(&c)) {
    delete made;
    return nullptr;
  }
  made->setActive(mEnabled);
  mTools.push_back(std::make_unique<tqfToolObj>(this, ident, made, method, tip));
  // This comes after the tool is in mTools, because the bar measures the group through its tools.
  resized();
  return made;
}

tqfToolButt* tqfToolGroup::addButton(int16_t ident, const std::string& text, int32_t width, int32_t method,
                                     const std::string& tip) {
  return makebutton<tqfToolButt>(ident, text, width, method, tip);
}

tqfToolButt* tqfToolGroup::addRadio(int16_t ident, const std::string& text, int32_t width, int32_t method,
                                    const std::string& tip) {
  // The last tool must be read before addButton, which appends the new one. With radios 1 and 2,
  // button 3 and radio 4, the first two share a run of ident 1, while radio 4 follows a plain
  // button and starts a run of ident 4.
  tqfToolObj* const last = mTools.empty() ? nullptr : mTools.back().get();
  tqfToolButt* const made = addButton(ident, text, width, method, tip);
  if (made == nullptr) return nullptr;
  tqfToolRadioGroup* run = last && last->field() ? last->radioGroup() : nullptr;
  if (run == nullptr) run = mRadioGroups.emplace_back(std::make_unique<tqfToolRadioGroup>(ident)).get();
  run->add(mTools.back().get());
  return made;
}

tqfToolPicker* tqfToolGroup::addPicker(int16_t ident, int16_t pickerKind, uint32_t value, int32_t width,
                                       int32_t method, const std::string& tip) {
  return makebutton<tqfToolPicker>(ident, "", width, method, tip, pickerKind, value);
}

bool tqfToolGroup::addTool(int16_t ident, tqfld* field, int32_t method, const std::string& tip) {
  // The field must already be a direct child of this group, since tool rectangles are taken in the
  // group's coordinates. It is neither moved nor resized here.
  if (ident == 0 || field == nullptr || field->parent() != this || getToolControlFromId(ident, 0) != nullptr)
    return false;
  mTools.push_back(std::make_unique<tqfToolObj>(this, ident, field, method, tip));
  resized();
  return true;
}

bool tqfToolGroup::removeToolObj(int16_t ident) {
  for (auto it = mTools.begin(); it != mTools.end(); ++it) {
    if ((*it)->ident() != ident) continue;
    // Pointers to the tool held elsewhere, the clicked object and its radio run, are cleared
    // before the tool is destroyed below.
    if (tqfToolObj::smClickedObject == it->get()) tqfToolObj::smClickedObject = nullptr;
    if (tqfToolRadioGroup* run = (*it)->radioGroup()) {
      run->remove(it->get());
      if (run->nosOfObjs() == 0)
        std::erase_if(mRadioGroups, [run](const auto& g) { return g.get() == run; });
    }
    // The field is read before the erase destroys the tool, and deleted after it, so a lookup made
    // while the field goes no longer finds the tool. It is null when the field went earlier, and
    // deleting null does nothing.
    tqfld* const field = (*it)->field();
    mTools.erase(it);
    delete field;
    // The gap has to be closed before the bar lays out again, because the group's width is read
    // from where its last tool stands.
    layout();
    resized();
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
    // A tool without a window takes no room. The others keep their top and size and move only when
    // their left edge changes: with widths 20, 30 and 20, removing the first puts the next two at
    // 6 and 6 + 30 + 2 = 38.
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

// On a miss ident is set to 0, which no tool carries, so a caller can test either result.
tqfToolObj* tqfToolGroup::getEveryToolControlFromPt(const qpoint& point, int16_t* ident) const {
  for (const auto& t : mTools)
    if (inrect(t->getRect(), point)) {
      if (ident) *ident = t->ident();
      return t.get();
    }
  if (ident) *ident = 0;
  return nullptr;
}

// The search climbs from the field through its parents, so the edit part inside a combo box finds
// the combo's tool. The group itself, or a field outside it, gives null.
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
  // The anchor is the first row under the tool, at its left edge: a tool with bottom 21 gives v =
  // 22.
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
  // Mapping needs both windows. If they are the same, or one is absent, the group's coordinates
  // are used as they are.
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
  // A point on no tool, such as the grip or a gap, leaves the request as the field filled it.
  if (const tqfToolObj* tool = group->getEveryToolControlFromPt(p)) group->placetip(tool, hwnd, tip);
}

void tqfToolGroup::toolclicked(tqfToolObj* tool, const qkey& key, uchar mayRunMethods) {
  if (tool == nullptr || kind() == kDesignKind || (state(2) & kState2Design)) return;
  // This is set before the radio test, so pressing the selected radio again still makes it the
  // clicked object although no event follows.
  tqfToolObj::smClickedObject = tool;
  if (tqfToolRadioGroup* run = tool->radioGroup()) {
    if (run->selected() == tool) return;
    // The selection changes before the event runs, so the event's method already finds the new
    // radio selected.
    run->setSelected(tool);
  }
  doEvent(tool, key, mayRunMethods);
}

void tqfToolGroup::doEvent(tqfToolObj* tool, const qkey& key, uchar mayRunMethods) {
  if (tool->method() == 0) return;
  auto* e = new (std::nothrow) tqcFldTool(this, &key, tool->method(), tool->ident());
  if (e == nullptr) return;
  e->mayrun = mayRunMethods;
  // Normally the event waits on the stack, which then has charge of it, so it must not be deleted
  // here. It runs at once when the option asks for that or there is no stack.
  if (!tqfld::smSendEventsAtOnce && gstack) {
    gstack->push(e);
    return;
  }
  (void)e->execute();
  // execute() does not delete the event, unlike exec(). Only the local pointer is used after the
  // run, since the method may have removed the tool or the whole group.
  delete e;
}

bool tqfToolGroup::isCatalogButtonDown(const tqcFld* event) {
  // The field is checked to be alive before the cast below, because a dynamic_cast reads the
  // object and the event can outlast its field.
  if (event == nullptr || event->fccode != kEvLeftClick || livefieldof(*event) == nullptr) return false;
  auto* group = dynamic_cast<tqfToolGroup*>(event->field);
  if (group == nullptr || group->builtinNumber() != kViewGroup) return false;
  const tqfToolObj* const tool = group->getEveryToolControlFromPt(event->point);
  return tool != nullptr && tool->ident() == kCatalogButton;
}

tqitemref* tqfToolGroup::makeNotation(const locptype& loc, tqfld* field, const qpoint* screen) {
  if (mInstance == nullptr) return nullptr;
  const tqfToolObj* tool = nullptr;
  if (screen != nullptr && haswindow()) {
    qpoint p = *screen;
    WNDmapWindowPoint(kHWNDdesktop, hwnd(), &p);
    tool = getEveryToolControlFromPt(p);
  } else {
    // Outside a click mCurTool is 0, which matches no tool, so asking for the group then gives the
    // instance's item.
    tool = field == this || field == nullptr ? getToolControlFromId(mCurTool, 0) : toolOfField(field);
  }
  if (tool != nullptr) return toolbarinsts().maketoolitem(loc, mInstance, tool->ident());
  return toolbarinsts().makeitem(mInstance, 0, nullptr, 0);
}

tqfld* tqfToolGroup::toolbarfield() {
  // A group that is a child of a window toolbar but not yet in its row has no mBar, so the parent
  // is tried next.
  if (mBar) return mBar;
  tqfld* const bar = parent();
  if (bar && (bar->kind() == kToolbarKind || bar->kind() == kToolbarKind2)) return bar;
  return this;
}

bool tqfToolGroup::passmove(tqfld* from, HWNDstruct* hwnd, qkey* key, qpoint* point, uchar mayRunMethods) {
  tqfToolGroup* const group = of(from);
  if (group == nullptr || point == nullptr) return false;
  // With no toolbar this is the group itself, which then gets the move in its own coordinates.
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
  // The background is erased over the whole client area, so the grip has to be drawn after it.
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
  // The cast only converts the pointer; nothing is read through it until live() has confirmed the
  // group. Clearing mGroup marks that nothing was swapped and nothing is to be restored.
  toolswap(tqcFldTool& e, int32_t unique) : mGroup(static_cast<tqfToolGroup*>(e.field)), mUnique(unique) {
    if (!e.swap || !live()) {
      mGroup = nullptr;
      return;
    }
    // The values found are saved rather than assumed to be 0, so nested clicks unwind properly: if
    // tool 7 is clicked while tool 3's event runs, 3 comes back first and 0 after the outer event.
    mMethod = mGroup->currentMethod();
    mTool = mGroup->currentTool();
    mGroup->setcurrent(e.savedMethod, e.savedTool);
  }
  ~toolswap() {
    // The group is checked again because the event may have deleted it.
    if (mGroup && live()) mGroup->setcurrent(mMethod, mTool);
  }
  // A copy would restore the old values a second time, so copying is ruled out.
  toolswap(const toolswap&) = delete;
  toolswap& operator=(const toolswap&) = delete;

 private:
  bool live() const {
    // The validity test must stand first, as kind() reads the object. Design groups are left out,
    // so no swap is made in them.
    return tqfld::isValid(mGroup, mUnique) && mGroup->kind() == tqfToolGroup::kKind;
  }
  tqfToolGroup* mGroup;
  int32_t mUnique;
  int32_t mMethod = 0;
  int16_t mTool = 0;
};

}  // namespace

int16_t tqcFldTool::execute() {
  // The result of send is obtained before this object is destroyed, so the swap covers the whole
  // run and is undone before the caller goes on.
  const toolswap swapped(*this, mGroupUnique);
  return fieldevents().send(*this);
}

void tqcFldTool::exec() {
  // The base exec() may delete this event, so the destructor of the swap relies on its own copies
  // of the group and the id and not on the event's members.
  const toolswap swapped(*this, mGroupUnique);
  tqcFld::exec();
}

tqcmd* tqcFldTool::dup() const {
  // A plain field event: the swap is not copied.
  return tqcFld::dup();
}
