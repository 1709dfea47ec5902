// The design selection a method asks for (a field and its group selected
// or deselected, the rest kept), the selection knobs' windows placed around
// it with the inspector's rows refreshed, the renumbering of a designed
// field with its name, and the marks a design window's rulers show.

#include "ide/designsel.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/flddrag.h"
#include "fields/tqfruler.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designknobs.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "ide/wfieldlist.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "library/appfile.h"
#include "library/tqiappfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "core/data/crbtype.h"
#include "platform/tqwnd.h"

namespace {

// A field kept past its life is known by its unique number.
template <class F>
struct keptof {
  F* field = nullptr;
  int32_t unique = 0;
  F* get() const { return tqfld::isValid(field, unique) ? field : nullptr; }
  void set(F* f) {
    field = f;
    unique = f ? f->uniqueid() : 0;
  }
};
using kept = keptof<tqwfld>;

// The one selected field of each design window, by its top field's
// unique number.
std::unordered_map<int32_t, keptof<tqfld>>& allones() {
  static std::unordered_map<int32_t, keptof<tqfld>> all;
  return all;
}

}  // namespace

namespace designsel {

namespace {

bool selected(tqfld* f) { return f->isdesignselected(); }

// The fields' marker stacks by their unique numbers; a field whose stack
// is all clear has none here.
std::unordered_map<int32_t, uint16_t>& markers() {
  static std::unordered_map<int32_t, uint16_t> kept;
  return kept;
}

template <class F>
void eachfieldof(tqfld* root, F&& each) {
  each(root);
  for (tqfld* child = root->firstchild(); child != nullptr; child = child->nextsibling()) eachfieldof(child, each);
}

// The field's knobs are drawn again: its window, whose corners hold them.
void invalSelectKnobs(tqfld* f) {
  if (f->haswindow()) WNDinvalidateRect(f->hwnd(), nullptr);
}

// The field's look shows its design state anew: its knobs are drawn again
// when the look changed.
void setlook(tqfld* f, uchar bits, bool on) {
  const uchar was = f->designlook();
  f->setdesignlook(bits, on);
  if (f->designlook() != was) invalSelectKnobs(f);
}

// The fields of top's design with group id id: the walks that take a
// group as one visit it through here.
template <class F>
void markGroup(tqwfld* top, int32_t id, F&& mark) {
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (at->groupnumber() == id) mark(at);
}

// Gives field its design selection: selected or not, its own corner
// squares (ownKnobs, only while selected), and with withGroup every field
// of its group the same.
void select(tqwfld* top, tqfld* f, bool on, bool ownKnobs, bool withGroup) {
  f->setdesignselected(on);
  // A field a superclass defines is locked here, selected or not.
  if (f->classlevel() != 0) setlook(f, tqfld::kLookLocked, true);
  setlook(f, tqfld::kLookOwnKnobs, on && ownKnobs);
  tqfFieldList::fieldSelected(f->getWrfmtField(), f);
  if (const int32_t group = f->groupnumber(); withGroup && group != 0)
    markGroup(top, group, [&](tqfld* at) {
      if (at != f) select(top, at, on, ownKnobs, false);
    });
}

}  // namespace

void saveMarkers(tqfld* root) {
  if (root == nullptr) return;
  eachfieldof(root, [](tqfld* f) {
    if (auto at = markers().find(f->uniqueid()); at != markers().end())
      at->second = static_cast<uint16_t>(at->second << 1);
  });
}

void restoreMarkers(tqfld* root) {
  if (root == nullptr) return;
  eachfieldof(root, [](tqfld* f) {
    auto at = markers().find(f->uniqueid());
    if (at == markers().end()) return;
    at->second = static_cast<uint16_t>(at->second >> 1);
    if (at->second == 0) markers().erase(at);
  });
}

bool isMarked(const tqfld* field) {
  const auto at = field != nullptr ? markers().find(field->uniqueid()) : markers().end();
  return at != markers().end() && (at->second & 1) != 0;
}

void setMarked(tqfld* field) {
  if (field != nullptr) markers()[field->uniqueid()] |= 1;
}

bool selectField(tqwfld* top, tqfld* field, bool on) {
  if (top == nullptr || field == nullptr || selected(field) == on) return false;
  // A group is selected as one.
  select(top, field, on, false, true);
  // The fields of a selection of more than one show their own corner
  // squares; a field selected alone shows none. The fields of a
  // subwindow keep theirs.
  const bool several = countSelected(top) > 1;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (selected(at)) setlook(at, tqfld::kLookOwnKnobs, several);
  resetDesignKnobs(top, true);
  return true;
}

namespace {

// The walk of sendSelected below one field: each child's own fields
// first, then the child; the next sibling is taken before a child is
// handled, so a field the message removes does not end the walk.
constexpr int32_t kSubwindowKind = 1051;

void sendBelow(tqfld* root, unsigned long code, unsigned long a, unsigned long b, bool intoSubwindows,
               uint32_t& answer) {
  if (root->kind() == kSubwindowKind && !intoSubwindows && root->parent() != nullptr) return;
  for (tqfld* child = root->firstchild(); child != nullptr;) {
    tqfld* const next = child->nextsibling();
    const int32_t unique = child->uniqueid();
    sendBelow(child, code, a, b, intoSubwindows, answer);
    if (tqfld::isValid(child, unique) && selected(child) && !isMarked(child)) {
      setMarked(child);
      answer = child->WndProc(child->hwnd(), tqfld::kMsgDesign, code, a, b);
    }
    child = next;
  }
}

}  // namespace

uint32_t sendSelected(tqwfld* top, tqfld* root, unsigned long code, unsigned long a, unsigned long b, bool outer,
                      bool intoSubwindows) {
  if (top == nullptr || root == nullptr) return 0;
  uint32_t answer = 0;
  const int32_t unique = root->uniqueid();
  saveMarkers(root);
  sendBelow(root, code, a, b, intoSubwindows, answer);
  // A message may have removed fields: the marks of those left go back.
  if (tqfld::isValid(root, unique)) restoreMarkers(root);
  if (!outer) return answer;
  return top->WndProc(top->hwnd(), tqfld::kMsgDesign, kDesignSentSelected, code, 0);
}

void lockSelected(tqwfld* top, bool on) {
  if (top == nullptr) return;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (selected(at)) setlook(at, tqfld::kLookLocked, on || at->classlevel() != 0);
  resetDesignKnobs(top, true);
}

namespace {

// The inspector's rows of a selection's place: top, left, height, width,
// and a report object's vertical place in its section.
constexpr short kAttReportTop = 1029;

// The selection has moved or been sized: the inspector shows its place
// afresh, the height last and redrawn whatever it shows.
void showplace(const tqwfld* top) {
  gPropertyInspectorUpdateAnum(kAttLeft);
  gPropertyInspectorUpdateAnum(top->fldkind() == tqwfld::kReportKind ? kAttReportTop : kAttTop);
  gPropertyInspectorUpdateAnum(kAttWidth);
  gPropertyInspectorUpdateAnum(kAttHeight, 1);
}

}  // namespace

bool sameParentSelected(tqwfld* top) {
  if (top == nullptr) return true;
  HWNDstruct* first = nullptr;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);) {
    if (!selected(at) || !at->haswindow()) continue;
    HWNDstruct* const parent = WNDgetParent(at->frameHwnd());
    if (first == nullptr) first = parent;
    if (parent != first) return false;
  }
  return true;
}

void resetDesignKnobs(tqwfld* top, bool updateInspector) {
  if (top == nullptr) return;
  tqfld* const one = findOneSelected(top);
  allones()[top->uniqueid()].set(one);
  if (one == nullptr || !one->haswindow() || !top->haswindow()) {
    tqfDesignKnob::hideKnobs();
    if (updateInspector) setPropertyInspector(top);
    return;
  }
  if (updateInspector)
    setPropertyInspector(top);
  else
    showplace(top);
  // The knobs stand in the window all the selected fields share, else in
  // the top field's own.
  HWNDstruct* const oneparent = WNDgetParent(one->frameHwnd());
  HWNDstruct* const parent = sameParentSelected(top) ? oneparent : top->hwnd();
  // A line selected alone shows knobs on its ends; any other selection
  // is surrounded, 3 pixels out.
  constexpr int32_t kKnobMargin = 3;
  const bool line = !(one->designlook() & tqfld::kLookOwnKnobs) &&
                    one->WndProc(one->hwnd(), tqfld::kMsgDesign, tqfld::kDesignIsLine, 0, 0) != 0;
  qrect r{};
  if (line) {
    one->WndProc(one->hwnd(), tqfld::kMsgDesign, tqfld::kDesignKnobRect, reinterpret_cast<unsigned long>(&r), 0);
    WNDmapWindowRect(oneparent, parent, &r);
  } else {
    bool first = true;
    for (tqfld* at = nullptr; top->belowChild(at, 1, 1);) {
      if (!selected(at) || !at->haswindow()) continue;
      qrect f;
      at->getHwndRect(&f);
      WNDmapWindowRect(WNDgetParent(at->frameHwnd()), parent, &f);
      if (first)
        r = f;
      else
        GDIunionRect(&r, &r, &f);
      first = false;
    }
    r = {r.top - kKnobMargin, r.left - kKnobMargin, r.bottom + kKnobMargin, r.right + kKnobMargin};
  }
  tqfDesignKnob::setKnobs(top, parent, &r, line ? 1 : 0);
}

tqfld* oneSelected(const tqwfld* top) {
  if (top == nullptr) return nullptr;
  const auto found = allones().find(top->uniqueid());
  return found == allones().end() ? nullptr : found->second.get();
}

void setPropertyInspector(tqwfld* top) {
  // A selection does not open the inspector: a closed one shows it when
  // it opens.
  if (top == nullptr || top->fldkind() == tqwnd::kWindowInstance || gPropInspector == nullptr) return;
  locptype loc;
  top->getLocp(loc, 0);
  tqappfile* const library = top->getApp();
  // Each field selected counts, a group's members one by one.
  std::vector<tqfld*> shown;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (selected(at)) shown.push_back(at);
  // A field of a window that names none of its fields shows as an empty
  // item.
  const auto inspect = [&](tqfld* field, uchar replace) {
    std::unique_ptr<tqitemref> item(top->makeNotation(loc, field));
    if (item == nullptr) item = std::make_unique<tqitemref>();
    doPropInspector(loc, top, library, item.get(), replace);
  };
  // The top field stands for the class it designs (not for the editor's
  // window): the class's own properties, its title among them.
  const auto inspectclass = [&] {
    const fmtref cls = classofwindow(top->getwnd());
    if (!fmtref::isvalid(cls)) return inspect(top, 1);
    fmtty type = 0;
    cls.app->getty(cls.cls, type);
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, cls, type, nullptr, 0));
    doPropInspector(loc, top, cls.app, item.get(), 1);
  };
  if (shown.size() > 1) {
    gPropertyInspectorStartAdd(1);
    for (tqfld* field : shown) inspect(field, 0);
    gPropertyInspectorEndAdd();
  } else {
    // None selected: the inspector shows the class.
    if (shown.empty())
      inspectclass();
    else
      inspect(shown.front(), 1);
  }
  if (gPropInspector->haswindow()) WNDupdateWindow(gPropInspector->hwnd());
}

namespace {

// The fields selected in top's design that pass, a group counting once:
// a field counted is marked, or with a group every field of it, in a
// level of the marks of its own.
template <class P>
int32_t countselected(tqwfld* top, P&& pass) {
  if (top == nullptr) return 0;
  int32_t count = 0;
  saveMarkers(top);
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);) {
    if (!selected(at) || !pass(at) || isMarked(at)) continue;
    ++count;
    if (at->groupnumber() == 0) setMarked(at);
    else markGroup(top, at->groupnumber(), [](tqfld* member) { setMarked(member); });
  }
  restoreMarkers(top);
  return count;
}

}  // namespace

int32_t countSelected(tqwfld* top) {
  return countselected(top, [](tqfld*) { return true; });
}

int32_t countSelectedLocked(tqwfld* top) {
  return countselected(top, [](tqfld* f) { return f->lookslocked() || f->classlevel() != 0; });
}

int32_t countSelectedInherited(tqwfld* top) {
  return countselected(top, [](tqfld* f) { return f->classlevel() != 0; });
}

int32_t countSelectedExact(tqwfld* top) {
  if (top == nullptr) return 0;
  int32_t count = 0;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);) count += selected(at) ? 1 : 0;
  return count;
}

bool canGroup(tqwfld* top) {
  if (top == nullptr) return false;
  int32_t group = 0;
  bool any = false;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);) {
    if (!selected(at)) continue;
    if (!any) group = at->groupnumber();
    if (at->groupnumber() != group) return true;
    any = true;
  }
  return any && group == 0;
}

bool doGroup(tqwfld* top, const fmtref& cls) {
  if (countSelectedExact(top) == 0) return false;
  int32_t id = 0;
  if (canGroup(top)) {
    classholder c(cls);
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    if (head == nullptr) return false;
    id = static_cast<int32_t>(head->getlong(convrec::kHeadMaxGroup)) + 1;
    head->setlong(convrec::kHeadMaxGroup, id);
    wrhead::headchanged(*c.get(), head, convrec::kHeadMaxGroup);
  }
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (selected(at)) at->setgroupnumber(id);
  return true;
}

tqfld* findOneSelected(tqwfld* top) {
  if (top == nullptr) return nullptr;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);)
    if (selected(at)) return at;
  return nullptr;
}

namespace {

// Background objects are numbered on a side of their own, from one past
// the number just above every field's (16384 plus their place). A number
// between the two sides is on neither.
constexpr int16_t kFirstObjectNumber = tqwfld::kMostUdNumber + 2;

bool isobject(int16_t number) { return number >= kFirstObjectNumber; }
bool isfield(int16_t number) { return number >= 1 && number <= tqwfld::kMostUdNumber; }

void repaint(tqfld* f, bool design) {
  if (design && f->haswindow()) WNDsendMessage(f->hwnd(), tqfld::kMsgDesign, tqfld::kDesignRepaint, 0);
}

// The field stands in the tree just after above (null: first of its
// parent's children) and its window after the window of the field
// numbered just below it among its parent window's children.
void place(tqfld* field, tqfld* above) {
  tqfld* const parent = field->parent();
  if (parent == nullptr) return;
  if (above != field && field->prevsibling() != above) {
    field->remove();
    field->insert(parent, above);
  }
  HWNDstruct* const own = field->haswindow() ? field->frameHwnd() : nullptr;
  if (own == nullptr || WNDgetParent(own) == nullptr) return;
  HWNDstruct* const after = parent->getAboveHwnd(static_cast<int16_t>(field->udnumber() - 1), WNDgetParent(own));
  if (after != own) WNDsetWindowPos(own, after, 0, 0, 0, 0, kSWPnoMove | kSWPnoSize);
}

}  // namespace

bool setUdNumber(tqwfld* top, tqfld* field, int16_t number) {
  const int16_t was = field ? field->udnumber() : 0;
  const bool object = isobject(was);
  // A field a superclass defines is locked here.
  if (top == nullptr || !(object || isfield(was)) || field->classlevel() != 0) return false;
  const bool design = (top->state(2) & tqfld::kState2Design) != 0;
  if (design && field->lookslocked()) return false;
  if (number != was) {
    // Fields and background objects are numbered each on their own side;
    // a number past either end of it gives the first or the last place.
    int16_t highest = was;
    for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
      if (object ? isobject(at->udnumber()) : isfield(at->udnumber())) highest = std::max(highest, at->udnumber());
    number = std::clamp<int16_t>(number, object ? kFirstObjectNumber : int16_t{1}, highest);
    if (number == was) return true;
    tqfld* const parent = field->parent();
    tqfld* const above =
        parent ? parent->getAboveField(static_cast<int16_t>(number < was ? number - 1 : number)) : nullptr;
    // Every field has its name line, so that the name can move; a
    // background object has none.
    if (!object) {
      top->checkUdData(highest);
      if (!top->moveUdName(was, number)) return false;
    }
    // The fields between close up behind the field or make room before it.
    const int16_t step = number > was ? -1 : 1;
    const int16_t low = std::min(was, number), high = std::max(was, number);
    for (tqfld* at = nullptr; top->belowChild(at, 1, 0);) {
      if (at == field) continue;
      if (const int16_t n = at->udnumber(); n >= low && n <= high) {
        at->setudnumber(static_cast<int16_t>(n + step));
        repaint(at, design);
      }
    }
    // The class's editor moves the field's record.
    if (design)
      top->WndProc(top->hwnd(), tqfld::kMsgDesign, tqwfld::kDesignRenumbered, static_cast<unsigned long>(was),
                   static_cast<unsigned long>(number));
    field->setudnumber(number);
    // The field's place follows its number before the field list shows it.
    place(field, above);
    // The field's window may now lie over the knobs around it: they come
    // back up.
    if (tqfDesignKnob::visible() && tqfDesignKnob::topField() == top) {
      tqfDesignKnob::hideKnobs();
      tqfDesignKnob::showKnobs();
    }
    tqfWindowFieldList::moveUdName(top, field);
    repaint(field, design);
  }
  gPropertyInspectorUpdateAnum(kAttOrder);
  return true;
}

bool setUdNumberSelected(tqwfld* top, int16_t first, bool byRows) {
  if (top == nullptr || first < 1) return false;
  std::vector<tqfld*> objects, fields;
  int16_t highest = 0;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);) {
    const int16_t n = at->udnumber();
    if (isfield(n)) highest = std::max(highest, n);
    if (selected(at)) (isobject(n) ? objects : fields).push_back(at);
  }
  for (tqfld* o : objects) selectField(top, o, false);
  const bool design = (top->state(2) & tqfld::kState2Design) != 0;
  for (tqfld* f : fields)
    if (f->classlevel() != 0 || (design && f->lookslocked()) || !isfield(f->udnumber())) return false;
  const auto count = static_cast<int32_t>(fields.size());
  const int32_t last = first + count - 1;
  if (count == 0 || last > highest) return false;
  struct spot {
    tqfld* field;
    int32_t top, left;
  };
  std::vector<spot> order;
  for (tqfld* f : fields) {
    qrect r;
    f->getHwndRect(&r);
    order.push_back(spot{f, r.top, r.left});
  }
  std::stable_sort(order.begin(), order.end(), [byRows](const spot& a, const spot& b) {
    return byRows ? std::tie(a.top, a.left) < std::tie(b.top, b.left) : std::tie(a.left, a.top) < std::tie(b.left, b.top);
  });
  const bool anyabove = std::any_of(fields.begin(), fields.end(), [last](tqfld* f) { return f->udnumber() > last; });
  if (!anyabove) {
    for (int32_t k = count - 1; k >= 0; --k)
      setUdNumber(top, order[static_cast<size_t>(k)].field, static_cast<int16_t>(first + k));
  } else {
    for (int32_t k = 0; k < count; ++k)
      setUdNumber(top, order[static_cast<size_t>(k)].field, static_cast<int16_t>(first + k));
  }
  return true;
}

}  // namespace designsel

namespace designrulers {

namespace {

constexpr int32_t kNoMouse = -1;

// The marks of each design window, by its top field's unique number.
std::unordered_map<int32_t, marks>& allmarks() {
  static std::unordered_map<int32_t, marks> all;
  return all;
}

bool same(const qrect& a, const qrect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The design window showing the mouse; the one a drag marks.
kept gCurrentRulerWfld;
kept gDragTop;

// Asks top to show what mode names on its rulers (design code 36).
void sendrulers(tqwfld* top, unsigned long mode, const void* what) {
  top->WndProc(top->hwnd(), tqfld::kMsgDesign, tqwfld::kDesignRulers, mode, reinterpret_cast<unsigned long>(what));
}

}  // namespace

void updateRulerPositions(tqwfld* top, const qrect& rect, bool isPoint) {
  if (top == nullptr) return;
  marks& m = allmarks()[top->uniqueid()];
  if (isPoint) {
    m.mouse = rect.left == kNoMouse ? qpoint{kNoMouse, kNoMouse} : qpoint{rect.top, rect.left};
    if (rect.left != kNoMouse) gCurrentRulerWfld.set(top);
  } else {
    m.outline = same(m.outline, rect) ? qrect{0, 0, -1, -1} : rect;
  }
  // A window whose rulers show nothing keeps no marks.
  if (m.mouse.h == kNoMouse && m.outline.right < m.outline.left) allmarks().erase(top->uniqueid());
}

void clearRulerMousePosition() {
  if (tqwfld* top = gCurrentRulerWfld.get()) {
    qrect none{kNoMouse, kNoMouse, kNoMouse, kNoMouse};
    top->updateRulerPositions(none, 1, nullptr);
  }
  gCurrentRulerWfld.set(nullptr);
}

void mouseAt(tqwfld* top, const qpoint& point) {
  clearRulerMousePosition();
  if (top) sendrulers(top, tqwfld::kRulersPoint, &point);
}

void showRulerPositions(FLDdragDrop* drag) {
  clearRulerMousePosition();
  if (!FLDdragDrop::isValid(drag) || !tqfld::isValid(drag->target)) return;
  tqwfld* const top = drag->target->getWrfmtField();
  if (top == nullptr) return;
  gDragTop.set(top);
  sendrulers(top, tqwfld::kRulersDrag, drag);
}

void hideRulerPositions(FLDdragDrop*) {
  clearRulerMousePosition();
  // The marks are drawn inverting: the outline shown, given again, goes,
  // wherever the drag has moved on to since.
  if (tqwfld* top = gDragTop.get()) {
    qrect shown = of(top).outline;
    if (shown.right >= shown.left) {
      tqwfld::rulerrect given{&shown, nullptr};
      sendrulers(top, tqwfld::kRulersRect, &given);
    }
  }
  gDragTop.set(nullptr);
}

marks of(const tqwfld* top) { return top == nullptr ? marks{} : of(top->uniqueid()); }

marks of(int32_t unique) {
  const auto found = allmarks().find(unique);
  return found == allmarks().end() ? marks{} : found->second;
}

void forget(const tqwfld* top) {
  if (top == nullptr) return;
  allmarks().erase(top->uniqueid());
  allones().erase(top->uniqueid());
  if (gDragTop.get() == top) gDragTop.set(nullptr);
  if (gCurrentRulerWfld.get() == top) gCurrentRulerWfld.set(nullptr);
}

tqwfld* current() { return gCurrentRulerWfld.get(); }

}  // namespace designrulers

namespace {

// The rulers are made as components of the design window's frame along its
// top and left, with a border of their own.
constexpr qrect kRulerRect{0, 0, 19, 19};
constexpr int16_t kRulerBorder = 10;

}  // namespace

void designrulerpair::show(tqwfld* window, bool on) {
  if (!on) {
    // Either ruler may be there alone, when the other could not be made.
    if (mVert == nullptr && mHorz == nullptr) return;
    designrulers::clearRulerMousePosition();
    delete mVert;
    delete mHorz;
    mVert = mHorz = nullptr;
    return;
  }
  if (mVert != nullptr || mHorz != nullptr || window == nullptr || !window->haswindow()) return;
  const auto make = [window](tqfRuler::eRulerType type, int32_t component) {
    FLDcreateStruct c;
    c.parentwnd = window->frameHwnd();
    c.rect = kRulerRect;
    c.border = WNDborderStruct(kRulerBorder);
    c.componentid = component;
    auto* ruler = new tqfRuler(&c, type);
    if (ruler->setup(&c)) return ruler;
    delete ruler;
    return static_cast<tqfRuler*>(nullptr);
  };
  mVert = make(tqfRuler::kVertical, tqfRuler::kVerticalComponent);
  mHorz = make(tqfRuler::kHorizontal, tqfRuler::kHorizontalComponent);
  if (mVert == nullptr || mHorz == nullptr) show(window, false);
}

void designrulerpair::mark(tqwfld* window, qrect& rect, uchar isPoint, HDCstruct* dc) {
  // An outline is drawn inverting: the same outline given again takes it
  // away, which draws only when it was drawn.
  const qrect marked = designrulers::of(window).outline;
  const bool unmark = isPoint == 0 && marked.top == rect.top && marked.left == rect.left &&
                      marked.bottom == rect.bottom && marked.right == rect.right;
  designrulers::updateRulerPositions(window, rect, isPoint != 0);
  // Drawn once both rulers have shown their scales.
  const bool painted = mVert && mHorz && mVert->painted() && mHorz->painted();
  const bool draw = painted && (isPoint != 0 || !unmark || mOutlineDrawn);
  if (isPoint == 0) mOutlineDrawn = draw && !unmark;
  if (draw) {
    mVert->updateDragPositions(rect, isPoint, dc);
    mHorz->updateDragPositions(rect, isPoint, dc);
  }
}

void designrulerpair::hear(int32_t message, intptr_t wParam, intptr_t lParam) {
  for (tqfRuler* ruler : {mVert, mHorz})
    if (ruler != nullptr) ruler->WndProc(message, wParam, lParam);
}
