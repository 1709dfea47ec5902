// The tree list's model (its shown lines and node operations), its
// drawing (indent, expand box, icon, text, column texts and the heading
// strip) and its input (expand boxes, control-arrows, hot tracking, the
// in-place editors and the column edges of the heading).

#include "fields/tqftreelist.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqwfld.h"
#include "plugins/selectobj.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kEdgeSlack = 3;   // pixels either side of a column edge
constexpr int32_t kLeastColumn = 4; // a dragged edge stays this far right of the one before
constexpr int32_t kBoxSide = 9;     // the drawn disclosure triangle
constexpr int32_t kIconSide = 16;
constexpr uint32_t kHotColour = 0x8000001Au;
constexpr uint32_t kFieldText = 0x80000031u;
constexpr uint32_t kRuleColour = 0x80000012u;
constexpr uint32_t kHeadingFlags = 1056, kHeadingPressed = 1057;
// Lines removed one by one up to this many; more are moved up in one pass.
constexpr int32_t kMostSingleRemoves = 32;
constexpr short kBarHorizontal = 0;


}  // namespace

tqfTreeList::tqfTreeList(FLDcreateStruct* create) : tqfListField(kKind, create) { doSetHot(0, true); }

// The open editor is ended before the nodes go, since it works on one of them. clearTree asks for
// the same again, which does nothing once mEditor is null.
tqfTreeList::~tqfTreeList() {
  deleteEditNode();
  clearTree();
  if (hasDefaultLines) defaultLines = qnil;
}

bool tqfTreeList::setup(FLDcreateStruct* create) {
  if (!tqfListField::setup(create)) return false;
  const GDItextSpecStruct& spec = textspec();
  // The height is measured in bold when the heading draws bold, as in paintHeading. With ascent
  // 12, descent 3 and leading 1 the text is 16 high and the strip 22, which leaves 3 pixels above
  // and below the centred text.
  const FontInfo info = xFONTgetFontInfo(spec.font, static_cast<uchar>(spec.style | (headingBold ? 1 : 0)));
  mHeadingHeight = info.ascent + info.descent + info.leading + 6;
  // A tree placed in a design without default lines shows samples.
  if ((state(2) & kState2Design) && (!hasDefaultLines || defaultLines.linecnt() == 0) && mTops.empty()) initTreeList();
  doSetScrollRangeAndAmount(0);
  return true;
}

nodeItem* tqfTreeList::initTreeList() {
  constexpr int32_t kResLine = 14382, kResFirst = 14383, kResSecond = 14384;
  const auto text = [](int32_t n) {
    str255 s;
    rstr(n, s);
    if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
    return std::string(s.view());
  };
  clearTree();
  nodeItem* first = addNewItem(text(kResFirst), 1, 0, false, nullptr, 0, nullptr, nullptr, false);
  nodeItem* second = addNewItem(text(kResSecond), 2, 0, false, nullptr, 0, nullptr, nullptr, false);
  first->setflag(nodeItem::kExpandable, true);
  second->setflag(nodeItem::kExpandable, true);
  if (state(2) & kState2Design) {
    for (int i = 1; i <= 4; i++) {
      nodeItem* c = addNewItem(text(kResLine), 2, 0, false, second, 0, nullptr, nullptr, false);
      if (i == 3) c->setflag(nodeItem::kExpandable, true);
    }
    const int32_t line = isNodeVisible(second);
    second->setflag(nodeItem::kExpanded, true);
    std::vector<nodeItem*> lines;
    shownBelow(second, lines, nullptr);
    insertLines(line, lines);
  }
  nodeItem* last = addNewItem(text(kResLine), 3, 0, false, nullptr, 0, nullptr, nullptr, false);
  last->setflag(nodeItem::kExpandable, true);
  return last;
}

void tqfTreeList::setDefaults() {
  // The base defaults come first so that the values below win. With them a level 1 text starts at
  // 8 + 12 = 20, or at 28 when icons are shown.
  tqfListField::setDefaults();
  indent = 12;
  leftMargin = 8;
  extraLineSpacing = 0;
}

// ---------------------------------------------------------------- lookup

void tqfTreeList::registerNode(nodeItem* node) {
  // The seed is the link between a shown line and its node: insertLines stores it as the line's
  // value and nodeAt looks it up again. The counter only grows here, so the seed of a deleted node
  // is not given to a later one.
  node->seedId = ++nextSeedId;
  mBySeed[node->seedId] = node;
}

// Forgets a node in the seed map and in the pointers held to it, so a line or a mClickedSeed that
// still carries its seed finds null instead of a dead node. A new member that points at a node
// must be cleared here too.
void tqfTreeList::nodeGoes(nodeItem* node) {
  mBySeed.erase(node->seedId);
  if (mHotNode == node) mHotNode = nullptr;
  if (mEventNode == node) mEventNode = nullptr;
  if (mPendingNode == node) mPendingNode = nullptr;
  if (mEditNode == node) mEditNode = nullptr;
}

nodeItem* tqfTreeList::findNodeBySeedId(int32_t seed) {
  const auto at = mBySeed.find(seed);
  return at == mBySeed.end() ? nullptr : at->second;
}

// Lines count from 1. A line outside the list, such as curLine() of 0, gives null, and callers
// rely on that instead of checking the range first.
nodeItem* tqfTreeList::nodeAt(int32_t line) {
  if (line < 1 || line > lineCnt()) return nullptr;
  return findNodeBySeedId(getLineValue(line));
}

std::string tqfTreeList::getLine(int32_t line) {
  const nodeItem* n = nodeAt(line);
  return n ? n->text : std::string();
}

// Adds the shown descendants of the node to count, without the node itself and without resetting
// count. An expanded node with three children, one of them expanded with two of its own, adds 3 +
// 2 = 5. With that child as excluded it adds 3, because the child still counts but what is below
// it does not.
void tqfTreeList::countSiblingsExpanedItems(const nodeItem* node, int32_t& count, const nodeItem* excluded) {
  if (node->children.empty() || !node->expanded()) return;
  count += static_cast<int32_t>(node->children.size());
  for (const nodeItem* c : node->children)
    if (c != excluded) countSiblingsExpanedItems(c, count, excluded);
}

int32_t tqfTreeList::isNodeVisible(const nodeItem* node) {
  if (!nodeItem::isValid(node) || node->ownerTree != this) return 0;
  // The line follows from the shown lines before the node: those of the
  // siblings before it (each with its shown descendants), then the same
  // from its parent upwards.
  int32_t line = 0;
  for (const nodeItem* at = node; at; at = at->parentNode) {
    const nodeItem* parent = at->parentNode;
    // One collapsed ancestor at any height hides the node, even when its direct parent is
    // expanded.
    if (parent && !parent->expanded()) return 0;
    const std::vector<nodeItem*>& among = parent ? parent->children : mTops;
    bool found = false;
    for (const nodeItem* s : among) {
      if (s == at) {
        found = true;
        break;
      }
      line += 1;
      countSiblingsExpanedItems(s, line, nullptr);
    }
    if (!found) return 0;
    line += 1;
  }
  // The tree can be ahead of the list, as when a node is linked but its line is not yet inserted.
  // A result past the end therefore counts as not shown.
  return line <= lineCnt() ? line : 0;
}

nodeItem* tqfTreeList::getCurrentNode() { return nodeAt(curLine()); }

int32_t tqfTreeList::getRootNodeInsertPoint(int16_t direction, nodeItem* node) {
  if (!nodeItem::isValid(node)) return 0;
  nodeItem* top = node->parentNode ? node->getBaseParent() : node;
  const int32_t line = isNodeVisible(top);
  if (line == 0) return 0;
  constexpr int16_t kBefore = 45;
  if (direction == kBefore) return line;
  int32_t below = 0;
  countSiblingsExpanedItems(top, below, nullptr);
  const int32_t next = line + below + 1;
  return next <= lineCnt() ? next : 0;
}

// Without a node the search starts at the top-level nodes. The lookups by name and by tag below
// follow the same rule.
nodeItem* tqfTreeList::findNodeByIdent(nodeItem* node, int32_t ident, bool recursive) {
  return node ? node->findNodeByIdent(ident, recursive) : nodeItem::searchByIdent(mTops, ident, recursive, !recursive);
}
nodeItem* tqfTreeList::findNodeByName(nodeItem* node, const std::string& text, bool recursive, bool ignoreCase) {
  return node ? node->findNodeByName(text, recursive, ignoreCase)
              : nodeItem::searchByName(mTops, text, recursive, !recursive, ignoreCase);
}
nodeItem* tqfTreeList::findNodeByTag(nodeItem* node, const fldval& value, bool recursive) {
  return node ? node->findNodeByTag(value, recursive) : nodeItem::searchByTag(mTops, value, recursive, !recursive);
}

// The result is relative to the node: a node on level 2 whose deepest descendant is on level 5
// gives 3. Starting from the node's own level makes a node without children give 0.
int16_t tqfTreeList::countNodesDeep(nodeItem* node, bool recursive) {
  int16_t deepest = node ? node->level : 0;
  nodeItem::countNodesDeep(node ? node->children : mTops, deepest, recursive);
  return static_cast<int16_t>(deepest - (node ? node->level : 0));
}

// ---------------------------------------------------------------- lines

void tqfTreeList::insertLines(int32_t after, const std::vector<nodeItem*>& nodes) {
  lsttype* l = list().getlist();
  if (l == nullptr || nodes.empty()) return;
  const int32_t count = l->linecnt();
  const int32_t current = l->curline();
  const auto k = static_cast<int32_t>(nodes.size());
  if (l->lstexp(count + k, after + 1 <= count ? after + 1 : 0) != 0) return;
  str255 empty;
  // The line text stays empty because getLine and the drawing read the text from the node. Only
  // the seed ties the line to its node.
  for (int32_t i = 0; i < k; i++) l->putline(after + 1 + i, &empty, nodes[static_cast<size_t>(i)]->seedId, 0);
  if (current > after) l->setcurline(current + k);
}

// Removes the count lines that follow line after. The nodes and their flags are left alone, so the
// caller must bring them into step.
void tqfTreeList::removeLines(int32_t after, int32_t count) {
  lsttype* l = list().getlist();
  if (l == nullptr || count <= 0) return;
  const int32_t total = l->linecnt();
  // A count that reaches past the last line is cut to the lines there are.
  count = std::min(count, total - after);
  if (count <= 0) return;
  const int32_t current = l->curline();
  if (count <= kMostSingleRemoves) {
    // The same line number is deleted each time, since the lines below move up into its place.
    for (int32_t i = 0; i < count; i++) l->delline(after + 1);
  } else {
    // The lines after the removed ones move up, their selection with them.
    str255 empty;
    for (int32_t i = after + 1; i + count <= total; i++) {
      str255 t;
      int32_t v = 0;
      l->getline(i + count, &t, v);
      const bool sel = l->islinesel(i + count, 0);
      l->putline(i, &empty, v, 0);
      l->selline(i, sel ? 1 : 0, 0);
    }
    // The entries have been copied upwards by now, so the last count lines are leftovers and are
    // cut off.
    l->setfinalline(total - count, 0);
  }
  if (current > after + count) l->setcurline(current - count);
  else if (current > after) l->setcurline(after);
  else l->setcurline(current);
}

// Collects the shown descendants in display order, each child directly followed by its own. It
// must walk by the same rule as countSiblingsExpanedItems, because lines inserted from this list
// are later removed by that count.
void tqfTreeList::shownBelow(const nodeItem* node, std::vector<nodeItem*>& out, const nodeItem* excluded) {
  if (!node->expanded()) return;
  for (nodeItem* c : node->children) {
    out.push_back(c);
    if (c != excluded) shownBelow(c, out, excluded);
  }
}

// ---------------------------------------------------------------- building

nodeItem* tqfTreeList::addNewItem(const std::string& text, int32_t ident, int32_t iconId, bool editable,
                                  nodeItem* parent, int32_t position, const std::string* columnData,
                                  nodeItem* existing, bool keepCurrent) {
  // The node is remembered, not its line number, because the insertion can move it to another
  // line.
  nodeItem* keep = keepCurrent ? getCurrentNode() : nullptr;
  nodeItem* node = existing;
  if (node == nullptr) {
    // The node is created with this tree as its owner, so addNewNode does not register it a second
    // time.
    node = new nodeItem(this, text, ident, iconId, false, columnData);
    registerNode(node);
    node->setflag(nodeItem::kEditable, editable);
  }
  addNewNode(node, parent, position, existing);
  if (keep)
    if (const int32_t line = isNodeVisible(keep)) list().setcurline(line);
  return node;
}

// Links the node into the tree first, then gives it and its shown descendants their lines. The
// position has two meanings: under a parent it is handed to addChildItem as the place among the
// children, at the top level it is a line of the list.
void tqfTreeList::addNewNode(nodeItem* node, nodeItem* parent, int32_t position, nodeItem* moved) {
  if (node == nullptr) return;
  if (node->ownerTree != this) {
    node->ownerTree = this;
    registerNode(node);
  }
  if (parent) {
    parent->addChildItem(node, position);
    node->parentNode = parent;
    node->level = static_cast<int16_t>(parent->level + 1);
    if (moved) nodeItem::resetIndentLevels(node);
    // An expanded parent can itself sit below a collapsed node, so its line is checked as well.
    // Without a line the node is just linked, and shownBelow brings it up when the branch is
    // opened.
    const int32_t pline = parent->expanded() ? isNodeVisible(parent) : 0;
    if (pline == 0) return;
    // The node's line follows the lines of the siblings before it.
    int32_t after = pline;
    for (nodeItem* s : parent->children) {
      if (s == node) break;
      after += 1;
      if (s != moved) countSiblingsExpanedItems(s, after, nullptr);
    }
    std::vector<nodeItem*> lines{node};
    shownBelow(node, lines, nullptr);
    insertLines(after, lines);
    return;
  }
  node->parentNode = nullptr;
  node->level = 1;
  if (moved) nodeItem::resetIndentLevels(node);
  // The top-level order follows the line the node is given.
  int32_t after = lineCnt();
  size_t index = mTops.size();
  if (position >= 1 && position <= lineCnt()) {
    after = position - 1;
    const nodeItem* at = nodeAt(position);
    const nodeItem* top = at ? (at->parentNode ? at->getBaseParent() : at) : nullptr;
    const auto it = std::find(mTops.begin(), mTops.end(), top);
    if (it != mTops.end()) {
      index = static_cast<size_t>(it - mTops.begin());
      after = isNodeVisible(top) - 1;
    }
  }
  mTops.insert(mTops.begin() + static_cast<long>(index), node);
  std::vector<nodeItem*> lines{node};
  shownBelow(node, lines, nullptr);
  insertLines(after, lines);
}

int32_t tqfTreeList::collapseNode(int32_t line, nodeItem* node) {
  int32_t count = 0;
  countSiblingsExpanedItems(node, count, nullptr);
  const int32_t current = curLine();
  removeLines(line, count);
  if (current >= line && current <= line + count) return line;
  if (current > line + count) return current - count;
  return 0;
}

// The event goes through WndProc, and false means that it was refused. When the field has no user
// methods to run, send answers 1, so the action goes ahead.
bool tqfTreeList::treeEvent(int32_t code, nodeItem* node) {
  return WndProc(kMsgTree, code, reinterpret_cast<intptr_t>(node)) != 0;
}

// Toggles the node on a line and returns 1 if its state changed. It returns 0 for a line without a
// node, a disabled node, a node with nothing to expand or a refusal by the event method.
int32_t tqfTreeList::expandCollapseNode(int32_t line, bool noExpandEvent) {
  nodeItem* node = nodeAt(line);
  if (node == nullptr || (!node->expandable() && node->children.empty()) || node->disabled()) return 0;
  nodeItem* current = getCurrentNode();
  // While this is set, clearAllNodes deletes children without touching the lines. It is reset
  // below before the first return that follows.
  mInExpandCollapse = true;
  bool changed = false;
  int32_t newline = curLine();
  int32_t added = 0;
  const int32_t entry = line;
  if (node->expanded()) {
    // The order matters: the event can refuse, collapseNode counts lines by the flag, and the flag
    // is cleared last.
    if (treeEvent(kCodeCollapse, node)) {
      newline = collapseNode(line, node);
      node->setflag(nodeItem::kExpanded, false);
      changed = true;
    }
  } else if (noExpandEvent || treeEvent(kCodeExpand, node)) {
    // The expand event may have added children, or removed the node.
    if (nodeItem::isValid(node) && (nodeAt(line) == node || (line = isNodeVisible(node)) != 0)) {
      node->setflag(nodeItem::kExpanded, true);
      std::vector<nodeItem*> lines;
      shownBelow(node, lines, nullptr);
      added = static_cast<int32_t>(lines.size());
      insertLines(line, lines);
      // The new lines can only widen the widest line.
      mWidestLine = std::max(0, mWidestLine - kHorzUnit);
      for (const nodeItem* n : lines) measureLine(n);
      mWidestLine += kHorzUnit;
      changed = true;
    }
  }
  mInExpandCollapse = false;
  if (!changed) return 0;
  // Expanding everything brings the display up to date once, at the end.
  if (mExpandingAll) {
    treeEvent(kCodeChanged, nullptr);
    return 1;
  }
  // Collapsing may have removed the widest line, so the remaining lines are measured afresh.
  if (!node->expanded()) calcHorzScroll();
  const bool collapsed = !node->expanded();
  if (collapsed) {
    // If the current node is still shown it stays current on its new line. If it went with the
    // branch, the line worked out by collapseNode becomes current and the field's method hears of
    // it.
    if (nodeItem::isValid(current) && isNodeVisible(current)) {
      list().setcurline(isNodeVisible(current));
    } else {
      setcline(newline, 1, 0, 0);
      if (state(3) & kState3UserDefined) doFieldEdwc(kEvCurrent, this, nullptr);
    }
  }
  setUpScrollRange(1);
  treeEvent(kCodeChanged, nullptr);
  if (!collapsed && added > 0 && haswindow()) {
    // The new lines scrolled into view.
    const int32_t top = topline();
    const int32_t row = entry - top;
    const int32_t page = std::max(1, pageUnits(1));
    if (added > page - row - 1) scrollToLine(added >= page ? entry : entry + added, added >= page ? 1 : 0, 0);
  }
  if (haswindow()) inval(nullptr);
  return 1;
}

void tqfTreeList::expandAllNodes(bool expand) {
  // A node whose expansion or collapse its method refused is passed over,
  // so the scan always ends.
  std::vector<int32_t> refused;
  auto passed = [&](const nodeItem* n) { return std::find(refused.begin(), refused.end(), n->seedId) != refused.end(); };
  mExpandingAll = true;
  const int32_t current = curLine();
  nodeItem* const currentNode = getCurrentNode();
  setMode(1, 1, 0);
  if (expand) {
    // lineCnt() is read again on each round. The lines a node opens come directly after it, so the
    // scan reaches them next and opens the deeper levels as well.
    for (int32_t line = 1; line <= lineCnt(); line++) {
      nodeItem* n = nodeAt(line);
      if (n == nullptr || n->expanded() || n->disabled() || (n->children.empty() && !n->expandable()) || passed(n))
        continue;
      if (expandCollapseNode(line, false) == 0) refused.push_back(n->seedId);
    }
  } else {
    // Going backwards, a collapse removes only lines the scan has already passed, and descendants
    // close before their ancestors.
    for (int32_t line = lineCnt(); line >= 1; line--) {
      nodeItem* n = nodeAt(line);
      if (n == nullptr || !n->expanded() || passed(n)) continue;
      if (expandCollapseNode(line, false) == 0) refused.push_back(n->seedId);
    }
  }
  mExpandingAll = false;
  setMode(0, 0, 0);
  // expandCollapseNode leaves out the measuring on a collapse while mExpandingAll is set, so it is
  // done once here. Expanding has already widened mWidestLine node by node.
  if (!expand) calcHorzScroll();
  // The current node stays current where it is still shown.
  if (nodeItem::isValid(currentNode) && nodeAt(current) != currentNode)
    if (const int32_t line = isNodeVisible(currentNode)) list().setcurline(line);
  setUpScrollRange(1);
  if (haswindow()) inval(nullptr);
}

// Works in two stages: the lines go first, while the node is still linked and its line can be
// computed, then the node is unlinked. With keepObject it stays alive for the caller, as moveNode
// needs. A node that is not shown skips the first stage.
void tqfTreeList::deleteNode(nodeItem* node, bool keepObject, bool keepCurrent, bool selectNeighbour) {
  if (!nodeItem::isValid(node)) return;
  const int32_t line = isNodeVisible(node);
  if (line) {
    nodeItem* keep = keepCurrent ? getCurrentNode() : nullptr;
    // A current node inside the branch being removed cannot stay current.
    if (keep && (keep == node || node->isChild(keep))) keep = nullptr;
    int32_t current = curLine();
    // The branch is collapsed first so that a single line is left to remove. This clears the
    // expanded flag as well, so a shown node that is moved arrives collapsed.
    if (node->expanded() && !node->children.empty()) {
      const int32_t adjusted = collapseNode(line, node);
      node->setflag(nodeItem::kExpanded, false);
      current = adjusted != 0 ? adjusted : curLine();
    }
    nodeItem* neighbour = nullptr;
    if (selectNeighbour && node->parentNode) {
      const std::vector<nodeItem*>& sib = node->parentNode->children;
      // The place counts from 1, so sib[at] is the next sibling. With three siblings, removing the
      // second picks the third, and removing the third picks the second through sib[at - 2]. An
      // only child hands over to its parent.
      const int32_t at = node->parentNode->findNodeLine(node);
      if (at < static_cast<int32_t>(sib.size())) neighbour = sib[static_cast<size_t>(at)];
      else if (at > 1) neighbour = sib[static_cast<size_t>(at - 2)];
      else neighbour = node->parentNode;
    } else if (current == line) {
      current = line - 1;
    } else if (current > line) {
      current -= 1;
    }
    const int32_t before = curLine();
    // The neighbour's line as it will be once the node's line has gone.
    int32_t neighbourLine = neighbour ? isNodeVisible(neighbour) : 0;
    if (neighbourLine > line) neighbourLine--;
    removeLines(line - 1, 1);
    if (neighbourLine) current = neighbourLine;
    if (keep && isNodeVisible(keep)) current = isNodeVisible(keep);
    list().setcurline(current);
    calcHorzScroll();
    setUpScrollRange(0);
    if (current != before && !keep && (state(3) & kState3UserDefined) && !(state(2) & kState2Design))
      doFieldEdwc(kEvCurrent, this, nullptr);
    if (haswindow()) inval(nullptr);
  }
  if (node->parentNode) {
    node->parentNode->deleteChildItem(node, keepObject);
  } else {
    mTops.erase(std::remove(mTops.begin(), mTops.end(), node), mTops.end());
    if (!keepObject) delete node;
  }
}

// Deletes the node's descendants but keeps the node. The lines are counted and removed first,
// because afterwards nothing would tell how many there were.
void tqfTreeList::clearAllNodes(nodeItem* node) {
  if (!nodeItem::isValid(node)) return;
  if (const int32_t line = isNodeVisible(node); line && !mInExpandCollapse) {
    int32_t count = 0;
    countSiblingsExpanedItems(node, count, nullptr);
    removeLines(line, count);
  }
  node->deleteChildNodes();
}

void tqfTreeList::clearTree() {
  deleteEditNode();
  // The lines go before the nodes, so that no line carries the seed of a deleted node.
  if (lsttype* l = list().getlist()) l->delalllines();
  while (!mTops.empty()) {
    nodeItem* n = mTops.back();
    // The node leaves mTops before it is deleted, so code reached from its destructor does not
    // meet it there.
    mTops.pop_back();
    delete n;
  }
  mWidestLine = 0;
  if (haswindow()) {
    setUpScrollRange(1);
    inval(nullptr);
  }
}

bool tqfTreeList::moveNode(nodeItem* node, nodeItem* parent, int32_t position) {
  if (!nodeItem::isValid(node) || node == parent || (parent && node->isChild(parent))) return false;
  deleteNode(node, true, true, false);
  addNewNode(node, parent, position, node);
  return true;
}

// ---------------------------------------------------------------- display

int32_t tqfTreeList::hoff() {
  if (!haswindow()) return 0;
  long pos = 1, min = 1, max = 1;
  WNDgetScrollPos(hwnd(), kBarHorizontal, &pos);
  long page = 1;
  WNDgetScrollRange(hwnd(), kBarHorizontal, &min, &max, &page);
  // Gives the scroll offset in pixels: position 4 with minimum 1 and a unit of 8 gives 24. Column
  // edges and indents are kept unscrolled, so drawing subtracts this value and the mouse code adds
  // it to the pointer's x.
  return static_cast<int32_t>(pos - min) * scrollunit(0);
}

int32_t tqfTreeList::textwidth(const std::string& text) {
  GDItextSpecStruct spec = textspec();
  // The text calls take a 16-bit length, so a longer text is measured by its first 32767 bytes.
  const auto n = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  if (styledText) {
    // Style escapes in text form take no room of their own.
    GDIdrawTextStruct request(GDIport(), 0, 0, reinterpret_cast<const uchar*>(text.data()), n, &spec, nullptr, 0,
                              kTextFormEscapes, nullptr, nullptr);
    return GDItextWidthJst(&request);
  }
  return GDItextWidth(reinterpret_cast<const uchar*>(text.data()), n, &spec);
}

// mEdges holds one entry more than mColumns: a leading 0, then the right edge of each column.
// Widths of 100 and 50 give 0, 100, 150. A column beyond kMostColumns is ignored and a long name
// is cut.
void tqfTreeList::addHeadingColumn(const std::string& name, int16_t width) {
  if (columnCount() >= kMostColumns) return;
  column c;
  c.name = name.substr(0, kMostColumnName);
  c.width = width;
  mColumns.push_back(c);
  mEdges.push_back(mEdges.back() + width);
}

void tqfTreeList::clearOldColumnNames() {
  mColumns.clear();
  // The leading 0 must stay even without columns, because addHeadingColumn reads mEdges.back().
  mEdges.assign(1, 0);
}

// Derives the widths from the edges. It has to follow each change made through setEdge, or the two
// would disagree.
void tqfTreeList::resetColumnWidths() {
  for (int16_t i = 0; i < columnCount(); i++)
    mColumns[static_cast<size_t>(i)].width = static_cast<int16_t>(edge(static_cast<int16_t>(i + 1)) - edge(i));
}

// Reads a list in which a plus ends each column and an optional number after the last comma gives
// the width in widths of W. With a W of 9 pixels, "Name,10+Size,5+" gives columns of 90 and 45.
// Text after the last plus makes no column, and a piece without a comma takes defaultColumnWidth
// in pixels.
void tqfTreeList::setColumnNames(const std::string& names) {
  clearOldColumnNames();
  const int32_t w = GDIcharWidth('W', &textspec());
  size_t start = 0;
  for (size_t plus = names.find('+'); plus != std::string::npos; start = plus + 1, plus = names.find('+', start)) {
    std::string piece = names.substr(start, plus - start);
    int16_t width = defaultColumnWidth;
    if (const size_t comma = piece.rfind(','); comma != std::string::npos) {
      width = static_cast<int16_t>(std::atoi(piece.c_str() + comma + 1) * w);
      piece.resize(comma);
    }
    addHeadingColumn(piece, width);
  }
  if (haswindow()) inval(nullptr);
}

void tqfTreeList::setUpInitialColConditions() {
  if (defaultColumnWidth == 0) defaultColumnWidth = 100;
  if (mColumns.empty()) addHeadingColumn("", defaultColumnWidth);
  // The first column gives up a quarter of its width, 100 becoming 75, so the edges are summed
  // again below.
  mColumns[0].width = static_cast<int16_t>(mColumns[0].width * 3 / 4);
  int32_t x = 0;
  for (int16_t i = 0; i < columnCount(); i++) {
    x += mColumns[static_cast<size_t>(i)].width;
    mEdges[static_cast<size_t>(i + 1)] = x;
  }
  columnLines = 1;
  headingHidden = 0;
  columnsSetUp = 1;
  if (haswindow()) inval(nullptr);
}

void tqfTreeList::saveUserDefinedCols() { savedColumnEdges = mEdges; }

// The saved edges include the leading 0, so four of them describe three columns. Missing columns
// are added along the way, except at the last edge, which starts no column. The second test leaves
// out edges for which addHeadingColumn made no column, as at its limit.
void tqfTreeList::restoreUserDefinedCols() {
  const auto m = static_cast<int16_t>(savedColumnEdges.size());
  for (int16_t i = 0; i < m; i++) {
    if (i != m - 1 && i >= columnCount()) addHeadingColumn("", defaultColumnWidth);
    if (i <= columnCount()) setEdge(i, savedColumnEdges[static_cast<size_t>(i)]);
  }
  resetColumnWidths();
}

// Expects x without scrolling. For an edge at 100 it matches 97 to 103, and where two edges lie
// close together the left one wins. The last column's right edge is left out, so it cannot be
// dragged.
int16_t tqfTreeList::findColumnSeparator(int32_t x) const {
  for (int16_t i = 1; i < columnCount(); i++)
    if (std::abs(x - edge(i)) <= kEdgeSlack) return i;
  return -1;
}

// A point on an edge belongs to the column to its right: with edges at 100 and 150, x = 100 gives
// column 2. Anything past the last edge also counts as the last column.
int32_t tqfTreeList::columnAtX(int32_t x) const {
  for (int16_t i = 1; i < columnCount(); i++)
    if (x < edge(i)) return i;
  return columnCount();
}

// Must use the same sums as drawSingleLine, or clicks would miss the triangle. With margin 8,
// indent 12, level 2 and no scrolling, mode 1 centres the box at 20 and it spans 15 to 24. In the
// other modes the boxes line up at the left margin whatever the level.
qrect tqfTreeList::getExpandCollapseBoxForNode(int32_t line, const nodeItem* node) {
  qrect r = getLineRect(line);
  const int32_t h = hoff();
  const int32_t indentX = leftMargin + indent * (node->level - 1) - h;
  const int32_t centre = expandBoxPosition == 1 ? indentX : leftMargin - h;
  r.left = centre - (kBoxSide + 1) / 2;
  r.right = r.left + kBoxSide;
  return r;
}

qrect tqfTreeList::getTextBoxForNode(int32_t line, const nodeItem* node) {
  qrect r = getLineRect(line);
  const int32_t iconX = leftMargin + indent * node->level - hoff();
  r.left = iconX + (showIcons ? indent - 4 : 0);
  r.right = r.left + textwidth(node->text) + 2;
  return r;
}

// Without measure the box ends at the column edge. With it the box grows to fit the text: for
// edges 100 and 150 and a piece 80 pixels wide, the right side moves from 149 to 186. The editor
// and the text tip need this real width.
qrect tqfTreeList::getTextBoxForCol(int32_t line, const nodeItem* node, int16_t column, bool measure) {
  qrect r = getLineRect(line);
  if (column < 1 || column > columnCount()) return r;
  r.left = edge(static_cast<int16_t>(column - 1)) - hoff();
  r.right = edge(column) - hoff() - 1;
  std::string piece;
  if (measure && node->hasColumnData && nodeItem::getPiece(node->columnData, column, piece))
    r.right = std::max<int32_t>(r.right, r.left + textwidth(piece) + 6);
  return r;
}

qrect tqfTreeList::getNodeIconBox(int32_t line, const nodeItem* node) {
  qrect r = getLineRect(line);
  // The right side lies left of the left side here, so no point can be inside.
  if (line > lineCnt()) return qrect{0, 0, -1, -1};
  const int32_t x = leftMargin + indent * node->level - hoff();
  r.left = x - kIconSide / 2;
  r.right = r.left + kIconSide - 1;
  return r;
}

// Leaves out the scroll offset, as the widest line must not depend on how far the list is
// scrolled. Only the node text counts, not the column texts.
void tqfTreeList::measureLine(const nodeItem* node) {
  const int32_t x = leftMargin + indent * node->level + (showIcons ? indent - 4 : 0);
  mWidestLine = std::max(mWidestLine, x + textwidth(node->text) + 3);
}

void tqfTreeList::calcHorzScroll() {
  mWidestLine = 0;
  const int32_t n = lineCnt();
  for (int32_t line = 1; line <= n; line++)
    if (const nodeItem* node = nodeAt(line)) measureLine(node);
  mWidestLine += kHorzUnit;
}

void tqfTreeList::doSetScrollRangeAndAmount(uchar redraw) {
  // Lines with icons are at least as tall as an icon and its margins.
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  // A font 13 pixels high needs 16 + 2 - 13 = 5 more for the icon. A font of 18 or more adds
  // nothing beyond extraLineSpacing.
  setextraspacing(extraLineSpacing + (showIcons ? std::max(0, kIconSide + 2 - fh) : 0));
  if (haswindow()) setUpScrollRange(redraw);
}

void tqfTreeList::invalTreeNode(const nodeItem* node) {
  if (const int32_t line = isNodeVisible(node)) invalLines(line, line);
}

void tqfTreeList::redrawAll() {
  if (haswindow()) inval(nullptr);
}

void tqfTreeList::paintHeading(HDCstruct* dc, const qrect& client) {
  const qrect strip{client.top, client.left, client.top + mHeadingHeight - 1, client.right};
  const int32_t h = hoff();
  GDItextSpecStruct spec = textspec();
  if (headingBold) spec.style |= 1;
  const uint32_t text = headingTextColour == kFieldText ? spec.colour : headingTextColour;
  if (mColumns.empty()) {
    // Without columns the strip is one blank button.
    qrect b = strip;
    GDIdrawHeadingButton(dc, &b, 0, 0, kHeadingFlags);
    return;
  }
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t th = info.ascent + info.descent + info.leading;
  for (int16_t c = 1; c <= columnCount(); c++) {
    qrect b{strip.top, edge(static_cast<int16_t>(c - 1)) - h, strip.bottom, edge(c) - h - 1};
    // The last button runs on to the right side, so no gap shows beside it when the list is
    // scrolled.
    if (c == columnCount()) b.right = std::max(b.right, strip.right);
    if (b.right < b.left) continue;
    qrect button = b;
    GDIdrawHeadingButton(dc, &button, 0, 0, columnat(c).pressed ? kHeadingPressed : kHeadingFlags);
    const std::string& name = columnat(c).name;
    if (name.empty()) continue;
    // Each name is clipped to its own button, and the old clip is put back before the next column
    // so that the clips do not add up.
    qrect saved{};
    GDIgetClipRect(dc, &saved);
    qrect clip{b.top, b.left + 2, b.bottom, b.right - 2};
    GDIintersectClipRect(dc, &clip);
    GDIsetTextColor(dc, GDIresolveColor(text));
    GDIdrawText(dc, b.left + 5, b.top + (b.bottom - b.top + 1 - th) / 2,
                reinterpret_cast<const uchar*>(name.data()), static_cast<int16_t>(name.size()), kJstLeft);
    GDIsetClipRect(dc, &saved);
  }
}

bool tqfTreeList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // With columns the last one reaches the right side.
  if (!mColumns.empty() && haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    // Only widens: with client.right at 299 a last edge of 150 becomes 300, while an edge already
    // further right stays where it is.
    if (edge(columnCount()) < client.right + 1) {
      setEdge(columnCount(), client.right + 1);
      resetColumnWidths();
    }
  }
  if (lineCnt() == 0 && !(state(2) & kState2Design)) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    client.top += linestop();
    if (client.top <= client.bottom) eraseBackGroundRect(hwnd, ps->dc, client);
  }
  const bool done = tqfListField::paint(hwnd, ps);
  // The heading is drawn after the lines, so that it covers any part of them that reaches into the
  // strip. It is left out when the area to paint starts below it.
  if (!headingHidden && ps->paint.top < mHeadingHeight) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    GDItextSpecStruct spec = textspec();
    GDIstartText(ps->dc, &spec);
    paintHeading(ps->dc, client);
    GDIendText(ps->dc, &spec);
  }
  return done;
}

void tqfTreeList::drawSingleLine(HDCstruct* dc, const qrect& r0, int32_t line, bool hilite) {
  const nodeItem* node = nodeAt(line);
  const bool focus = line == curLine() && hasfocus();
  qrect r = r0;
  if (node == nullptr) return;
  const int32_t h = hoff();
  r.left -= h;
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  const int32_t marginX = r.left + leftMargin;
  const int32_t indentX = marginX + indent * (node->level - 1);
  const int32_t iconX = indentX + indent;
  const int32_t textX = iconX + (showIcons ? indent - 4 : 0);
  const int32_t yOff = (r.bottom - r.top - fh + 1) / 2;
  // While the editor covers the node text, the text and its highlight are not drawn underneath.
  // Columns 0 and 1 both edit in that place.
  const bool editing = mEditor != nullptr && mEditNode == node && mClickedColumn <= 1;
  qrect textRect{r.top, textX, r.bottom, textX + textwidth(node->text) + 2};
  // A first column's clip with columns.
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  if (columnCount() >= 2) {
    // The highlight of the other columns is filled before the clip is narrowed to the first
    // column, which would cut it away.
    if (hilite && hiliteWholeRow) {
      qrect row{r.top, r.left + edge(1), r.bottom, r.left + edge(columnCount()) - 2};
      theme::fill(dc, row, GDIresolveColor(kHiliteColour));
    }
    qrect clip{r.top, r.left, r.bottom, r.left + edge(1) - 2};
    GDIintersectClipRect(dc, &clip);
  }
  if (hilite && !editing) theme::fill(dc, textRect, GDIresolveColor(kHiliteColour));
  // The expand box: the disclosure triangle, right when collapsed, down
  // when expanded.
  if (!node->disabled() && (node->expandable() || !node->children.empty())) {
    const int32_t centre = expandBoxPosition == 1 ? indentX : marginX;
    qrect box{r.top, centre - (kBoxSide + 1) / 2, r.bottom, centre - (kBoxSide + 1) / 2 + kBoxSide};
    theme::triangle(dc, box, node->expanded() ? theme::arrow::down : theme::arrow::right, 0x505050);
  }
  if (showIcons) {
    const int32_t id = node->iconId ? node->iconId : defaultIconId;
    qrect icon{r.top + (r.bottom - r.top + 1 - kIconSide) / 2, iconX - kIconSide / 2, 0, 0};
    icon.bottom = icon.top + kIconSide - 1;
    icon.right = icon.left + kIconSide - 1;
    // The node's own bitmap wins over the check box, and that over a numbered icon. An icon number
    // of 0, both for the node and as default, draws nothing.
    if (node->bitmap != nullptr) {
      GDIdrawHPIXMAP(dc, node->bitmap, nullptr, &icon, true);
    } else if (id == nodeItem::kCheckBoxIcon) {
      theme::button b;
      b.kind = theme::kCheck;
      b.value = (node->nodeFlags & nodeItem::kIconChecked) ? 1 : 0;
      theme::drawButton(dc, icon, b);
    } else if (id != 0) {
      // The mode picks what brings up the second picture: 1 the node being expanded, 2 its line
      // being current, 0 its own flag.
      const bool second = (iconHiliteMode == 1 && node->expanded()) || (iconHiliteMode == 2 && line == curLine()) ||
                          (iconHiliteMode == 0 && (node->nodeFlags & nodeItem::kAltIcon));
      GDIdrawManagedIcon(dc, id, icon, second ? 1 : 0, false, 2, 2, getApp(nullptr));
    }
  }
  uint32_t colour = node->textColour == nodeItem::kDefaultColour ? spec.colour : node->textColour;
  // The later choices win: a hot node keeps the hot colour even when disabled, and a highlighted
  // line overrides both.
  if (node == mHotNode) colour = kHotColour;
  else if (node->disabled() && !hilite) colour = disabledTextColour;
  if (hilite) colour = hiliteTextColor();
  if (!editing && !node->text.empty() && styledText) {
    GDItextSpecStruct styled = spec;
    styled.colour = colour;
    GDIdrawTextStruct request(dc, textX + 1, r.top + yOff, reinterpret_cast<const uchar*>(node->text.data()),
                              static_cast<int16_t>(std::min<size_t>(node->text.size(), INT16_MAX)), &styled, nullptr, 0,
                              kTextFormEscapes, nullptr, nullptr);
    GDIdrawTextJst(&request);
  } else if (!editing && !node->text.empty()) {
    GDIsetTextColor(dc, GDIresolveColor(colour));
    GDIdrawText(dc, textX + 1, r.top + yOff, reinterpret_cast<const uchar*>(node->text.data()),
                static_cast<int16_t>(node->text.size()), kJstLeft);
    if (node == mHotNode)
      theme::line(dc, textX + 1, r.top + yOff + info.ascent + 1, textRect.right - 1, r.top + yOff + info.ascent + 1,
                  GDIresolveColor(colour));
  }
  GDIsetClipRect(dc, &saved);
  // Column texts: pieces 2 onwards of the column data, one per column.
  if (!(state(2) & kState2Design) && node->hasColumnData && columnCount() >= 2) {
    GDIsetTextColor(dc, GDIresolveColor(hilite && hiliteWholeRow ? hiliteTextColor() : spec.colour));
    for (int16_t c = 2; c <= columnCount(); c++) {
      std::string piece;
      if (!nodeItem::getPiece(node->columnData, c, piece) || piece.empty()) continue;
      if (mEditor && mEditNode == node && mClickedColumn == c) continue;
      const int32_t left = r.left + edge(static_cast<int16_t>(c - 1)), right = r.left + edge(c) - 2;
      const uchar own = columnat(c).align;
      // A column's own alignment counts unless it is 15 or columnAlignMode is above 1. The field's
      // justification is then used.
      const qjst jst = own == 15 || columnAlignMode > 1 ? spec.justification : static_cast<qjst>(own);
      int32_t x = left + 3;
      const int32_t w = textwidth(piece);
      // For a column from 100 to 148 and a text 30 wide, x is 116 to the right and 109 in the
      // centre, against 103 to the left. The text is then drawn left-justified, since x already
      // holds the alignment.
      if (jst == kJstRight) x = right - w - 2;
      else if (jst == kJstCentre) x = left + (right - left + 1 - w) / 2;
      qrect clip{r.top, left, r.bottom, right};
      GDIintersectClipRect(dc, &clip);
      GDIdrawText(dc, x, r.top + yOff, reinterpret_cast<const uchar*>(piece.data()), static_cast<int16_t>(piece.size()),
                  kJstLeft);
      GDIsetClipRect(dc, &saved);
    }
  }
  if (focus) {
    qrect f = textRect;
    drawFocusRect(hwnd(), dc, &f, 1);
  }
  if (columnLines && columnCount() > 0)
    for (int16_t i = 1; i < columnCount(); i++)
      theme::line(dc, r.left + edge(i) - 1, r.top, r.left + edge(i) - 1, r.bottom, GDIresolveColor(kRuleColour));
}

void tqfTreeList::drawDropMark(HDCstruct* dc, const qrect& r) {
  constexpr uint32_t kBlack = 0x000000;
  theme::line(dc, r.left, r.top, r.right, r.top, kBlack);
}

// ---------------------------------------------------------------- input

void tqfTreeList::doSetHot(int32_t mode, bool force) {
  // With force the reset runs even when the mode is unchanged, as the constructor asks.
  if (mode == hotMode && !force) return;
  hotMode = mode;
  mHotNode = nullptr;
}

bool tqfTreeList::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // In design the base class handles the mouse, so nodes neither open nor edit there.
  if (point == nullptr || (state(2) & kState2Design)) return tqfListField::mouse(h, msg, k, point, mayRunMethods);
  const int32_t x = point->h + hoff();
  // The heading: its column edges are dragged.
  if (!headingHidden && (point->v < mHeadingHeight || mDragColumn >= 0)) {
    if (msg == kWMlButtonDown && userSizableColumns) {
      const int16_t i = findColumnSeparator(x);
      if (i >= 1) {
        mDragColumn = (k && k->isshift()) ? i : static_cast<int16_t>(i - 1);
        mDragStartX = x;
        // Keeps the dragged edge right of the one before it: with that edge at 100 the release
        // uses 104 at the least, however far left the pointer went.
        mDragMinX = edge(static_cast<int16_t>(i - 1)) + kLeastColumn;
        WNDsetCapture(hwnd(), kCaptureMouse);
      }
      return true;
    }
    if (msg == kWMlButtonUp && mDragColumn >= 0) {
      // The edges after the dragged column move with it.
      const int16_t i = static_cast<int16_t>(mDragColumn + 1 > columnCount() ? columnCount() : mDragColumn + 1);
      const int32_t to = std::max(x, mDragMinX);
      const int32_t delta = to - edge(i);
      // With edges at 100, 150 and 300, moving the first to 120 gives a delta of 20 and edges of
      // 120, 170 and 320. The later columns keep their widths.
      for (int16_t e = i; e <= columnCount(); e++) setEdge(e, edge(e) + delta);
      resetColumnWidths();
      mDragColumn = -1;
      WNDreleaseCapture(kCaptureMouse);
      setUpScrollRange(1);
      inval(nullptr);
      return true;
    }
    // Clicks in the heading stop here and do not reach the line below it. Movement goes on, so hot
    // tracking stays up to date.
    if (msg != kWMmouseMove) return true;
  }
  const int32_t line = lineNumberFromPoint(*point);
  nodeItem* node = nodeAt(line);
  switch (msg) {
    case kWMmouseMove:
      if (hotMode == kHotOn) {
        nodeItem* hot = nullptr;
        if (node) {
          const qrect t = getTextBoxForNode(line, node);
          if (point->h >= t.left && point->h <= t.right) hot = node;
        }
        // The old and the new hot node are redrawn only when the hot node changes, not on each
        // movement.
        if (hot != mHotNode) {
          if (mHotNode) invalTreeNode(mHotNode);
          mHotNode = hot;
          if (hot) invalTreeNode(hot);
        }
      }
      break;
    case kWMlButtonDown: {
      if (node == nullptr) break;
      mHotNode = nullptr;
      // Editing needs a click on a line that is already current, so the first click on another
      // line just selects it.
      if (line == curLine()) {
        if (columnCount() >= 2) {
          const int32_t c = columnAtX(x);
          if (c > 1) {
            // The column is set before the event, so that the event's method can already ask for
            // it. A refusal sets it back to 0.
            mClickedColumn = static_cast<int16_t>(c);
            if (treeEvent(kCodeColumnClick, node)) {
              createEditNode(line, node, static_cast<int16_t>(c));
              return true;
            }
            mClickedColumn = 0;
          }
        }
        const qrect t = getTextBoxForNode(line, node);
        if (node->editable() && point->h >= t.left && point->h <= t.right) {
          createEditNode(line, node, 1);
          return true;
        }
      }
      // A click on the expand box is finished here and does not reach the base class, so it does
      // not select the line.
      const qrect box = getExpandCollapseBoxForNode(line, node);
      if (point->h >= box.left && point->h <= box.right && (node->expandable() || !node->children.empty())) {
        expandCollapseNode(line, false);
        return true;
      }
      break;
    }
    case kWMlButtonUp:
      if (showIcons && line == curLine() && node) {
        const qrect icon = getNodeIconBox(line, node);
        if (point->h >= icon.left && point->h <= icon.right) treeEvent(kCodeIcon, node);
      }
      if (hotMode == kHotOn && node && line == curLine()) {
        // Hot tracking: a node clicked opens, and the sibling clicked
        // before it closes.
        nodeItem* before = findNodeBySeedId(mClickedSeed);
        tqfListField::mouse(h, msg, k, point, mayRunMethods);
        // The base class has handled the release by now and may have run methods that deleted the
        // node, so it is checked again. A second click on the same node leaves it as it is.
        if (!nodeItem::isValid(node) || node == before) return true;
        if (before && before->expanded() && before->parentNode == node->parentNode)
          if (const int32_t at = isNodeVisible(before)) expandCollapseNode(at, false);
        if (!node->expanded())
          if (const int32_t at = isNodeVisible(node)) expandCollapseNode(at, false);
        mClickedSeed = node->seedId;
        return true;
      }
      break;
    case kWMlButtonDblClk:
      // The double-click method can stop the toggle by refusing the event.
      if (doFieldEdwc(tqfListField::kEvDoubleClick, this, k) && node && line == curLine())
        expandCollapseNode(line, false);
      return true;
    default: break;
  }
  return tqfListField::mouse(h, msg, k, point, mayRunMethods);
}

// Control-left closes and control-right opens the current node. When the node is already in that
// state or has nothing to open, the key goes on to the base class.
bool tqfTreeList::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && k->iscontrol() && curLine() > 0) {
    nodeItem* node = getCurrentNode();
    const vchar v = k->getvchar();
    if (node && v == vkLeft && node->expanded()) {
      expandCollapseNode(curLine(), false);
      return true;
    }
    if (node && v == vkRight && !node->expanded() && (node->expandable() || !node->children.empty())) {
      expandCollapseNode(curLine(), false);
      return true;
    }
  }
  return tqfListField::key(h, msg, k, mayRunMethods);
}

// Tree messages carry a code in wParam and a node, or for kCodeApply the editor's record, in
// lParam. The result for an action's code tells whether it may go ahead.
intptr_t tqfTreeList::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgTree) return tqfListField::WndProc(message, wParam, lParam);
  auto* node = reinterpret_cast<nodeItem*>(lParam);
  const bool events = (state(3) & kState3UserDefined) && !(state(2) & kState2Design);
  auto send = [&](int32_t event, nodeItem* about) -> intptr_t {
    if (!events) return 1;
    // The event's node is known only while its method runs. If the method deletes the node,
    // nodeGoes clears this pointer.
    mEventNode = about;
    const uchar ok = doFieldEdwc(event, this, nullptr);
    mEventNode = nullptr;
    return ok;
  };
  switch (wParam) {
    case kCodeApply: {
      // The editor's text: a node's text or one of its column texts.
      auto* record = reinterpret_cast<tqfEditListColumn::commit*>(lParam);
      if (record == nullptr || !nodeItem::isValid(mEditNode)) return 1;
      // The text is stored before the event, so the method can read the new text while the node
      // still holds the old one.
      mEditText = record->text.substr(0, nodeItem::kMostText);
      if (mClickedColumn == 0) {
        // The node's ident: a whole number, else the editor stays open.
        char* end = nullptr;
        const long ident = std::strtol(mEditText.c_str(), &end, 10);
        // The whole text must be read as a number: 12 is taken, 12a and an empty text are refused.
        if (mEditText.empty() || end == nullptr || *end != 0) return 0;
        mEditNode->ident = static_cast<int32_t>(ident);
        return 1;
      }
      // Sends the edit event through this same method. The node is changed below only if the event
      // is accepted, and a refusal is passed back to the editor.
      const intptr_t ok = WndProc(kMsgTree, mClickedColumn > 1 ? kCodeColumnEdited : kCodeEdited,
                                  reinterpret_cast<intptr_t>(mEditNode));
      if (ok) {
        if (mClickedColumn > 1) nodeItem::setPiece(mEditText, mClickedColumn, mEditNode->columnData);
        else mEditNode->text = mEditText;
        mEditNode->hasColumnData = mEditNode->hasColumnData || mClickedColumn > 1;
        // Remembered for kCodeClosed, which reports the end of an edit only when a text was
        // applied.
        mPendingNode = mEditNode;
        invalTreeNode(mEditNode);
      }
      return ok;
    }
    case kCodeClosed: {
      // The editor ended: its event after it has gone.
      const int16_t column = mClickedColumn;
      // The members are copied and cleared before the event is sent, so a method that runs then
      // finds no editor open and can start another.
      nodeItem* edited = mEditNode;
      mEditor = nullptr;
      mEditNode = nullptr;
      if (nodeItem::isValid(edited)) invalTreeNode(edited);
      if (nodeItem::isValid(mPendingNode) && column != 0)
        send(column > 1 ? kEvColumnClosed : kEvEditClosed, mPendingNode);
      mPendingNode = nullptr;
      return 1;
    }
    case kCodeExpand: return send(kEvExpand, node);
    case kCodeCollapse: return send(kEvCollapse, node);
    case kCodeChanged: return send(kEvExpandCollapsed, nullptr);
    case kCodeIcon: return send(kEvIconClick, node);
    case kCodeEdited: return send(kEvNodeEdited, node);
    case kCodeColumnClick: return send(kEvColumnClick, node);
    case kCodeColumnEdited: return send(kEvColumnEdited, node);
    case kCodeColumnClosed: return send(kEvColumnClosed, node);
    case kCodeNodeGone:
      if (mHotNode == node) mHotNode = nullptr;
      return 1;
    default: return tqfListField::WndProc(message, wParam, lParam);
  }
}

// Opens the editor over the node's text or one of its columns, one at a time: it returns false
// while another is open. The result is also false without a window or when the editor's setup
// fails.
bool tqfTreeList::createEditNode(int32_t line, nodeItem* node, int16_t column) {
  if (!haswindow() || mEditor != nullptr || !nodeItem::isValid(node)) return false;
  mClickedColumn = column;
  qrect box = column <= 1 ? getTextBoxForNode(line, node) : getTextBoxForCol(line, node, column, true);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // The editor is at least 40 pixels wide but ends at the client's right side: a box from 30 to 50
  // is widened to 70, or to 60 if the client ends there.
  box.right = std::min(std::max(box.right, box.left + 40), client.right);
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.fieldnumber = 1;
  c.rect = qrect{box.top - 1, box.left - 1, box.bottom + 1, box.right + 1};
  c.style = kWSvisible;
  c.border = WNDborderStruct(1);
  auto* editor = new tqfEditListColumn(&c, this, kCodeApply, kCodeClosed, line, column);
  editor->setTextSpec(textspec());
  editor->setBackgroundFill(0, 0, 0xFFFFFF);
  if (!editor->setup(&c)) {
    delete editor;
    return false;
  }
  mEditor = editor;
  // The id is kept beside the pointer so that deleteEditNode can tell whether the editor still
  // exists before calling it.
  mEditorUnique = editor->uniqueid();
  mEditNode = node;
  // Column 0 edits the node's ident.
  std::string text = column == 0 ? std::to_string(node->ident) : node->text;
  // A column without a piece starts with an empty text, not with the node's text set above.
  if (column > 1 && !nodeItem::getPiece(node->columnData, column, text)) text.clear();
  invalTreeNode(node);
  editor->start(text, 1, box.right - box.left + 1, client.right - box.left);
  editor->setSelection(0, 32767);
  return true;
}

void tqfTreeList::deleteEditNode() {
  if (mEditor && tqfld::isValid(mEditor, mEditorUnique)) mEditor->returnToParentField(false);
  mEditor = nullptr;
  mEditNode = nullptr;
}

void tqfTreeList::dropOver(int32_t line) {
  if (!haswindow()) return;
  if (mDropTimerOn) WNDkillTimer(hwnd(), kDropTimer);
  mDropTimerOn = false;
  mDropLine = line;
  const nodeItem* n = nodeAt(line);
  if (n && !n->expanded() && (n->expandable() || !n->children.empty())) {
    WNDsetTimer(hwnd(), kDropTimer, kDropDelay, nullptr);
    mDropTimerOn = true;
  }
}

// The drag mode of a field that drags its data.
constexpr uchar kDragModeData = 1;

bool tqfTreeList::setDragValueToItem(FLDdragDrop& drag) {
  // The value dragged is the field itself, named by its notation item.
  tqwfld* const top = getWrfmtField();
  // getLocp works on a copy, so mLoc keeps its value.
  locptype loc = mLoc;
  getLocp(loc, 0);
  tqitemref* item = top ? top->makeNotation(loc, this) : nullptr;
  if (item == nullptr) return false;
  drag.setDragType(kDragModeData);
  drag.getDragValue(1).setitemref(item, 1);
  return true;
}

bool tqfTreeList::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                           uchar mayRunMethods) {
  // lParam is a drag record for some messages only, so the pointer is not used before isValid has
  // accepted it.
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  if (msg == kMsgDragDrop && wParam == kDragSetType && !(state(2) & kState2Design) &&
      udDragMode() == kDragModeData && FLDdragDrop::isValid(drag))
    return setDragValueToItem(*drag);
  const bool done = tqfListField::dragDrop(h, msg, wParam, lParam, mayRunMethods);
  if (msg == kMsgDragDrop && wParam == kDragShowFrame && FLDdragDrop::isValid(drag)) dropOver(drag->foundpart);
  if (msg == kMsgDragDrop && wParam == kDragHideFrame) dropOver(0);
  return done;
}

uint32_t tqfTreeList::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  // A text tip: the node text, or a column's piece, under the point when it
  // is wider than the room it shows in.
  if (msg == kMsgToolTip && wParam == kTipFill && lParam != 0 && h == hwnd()) {
    // The base class answers first, and a tip it has filled is left alone.
    const uint32_t answered = tqfListField::WndProc(h, msg, wParam, lParam, extra);
    auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
    if (tip->filled) return answered;
    const qpoint p{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)};
    const int32_t line = lineNumberFromPoint(p);
    const nodeItem* node = nodeAt(line);
    if (node == nullptr) return answered;
    qrect client;
    WNDgetClientRect(h, &client);
    const int32_t column = columnCount() >= 2 ? columnAtX(p.h + hoff()) : 1;
    std::string text = node->text;
    qrect box = getTextBoxForNode(line, node);
    // The room ends at the first column's edge when there are several columns, else at the
    // client's right side.
    int32_t room = columnCount() >= 2 ? edge(1) - hoff() : client.right;
    if (column >= 2) {
      if (!node->hasColumnData || !nodeItem::getPiece(node->columnData, static_cast<int16_t>(column), text)) return answered;
      box = getTextBoxForCol(line, node, static_cast<int16_t>(column), true);
      room = edge(static_cast<int16_t>(column)) - hoff();
    }
    // With column 2 from 100 to 150 and a piece 80 pixels wide, the box ends at 186 and the tip
    // shows. A piece that fits gives none.
    if (text.empty() || box.right <= room) return answered;
    tip->text = str255(text.c_str(), kCsetPlatform);
    tip->rect = box;
    tip->v = box.bottom + 2;
    tip->filled = 1;
    return answered;
  }
  if (msg == kWMtimer && wParam == kDropTimer) {
    // The timer would repeat, so the first tick stops it.
    WNDkillTimer(h, kDropTimer);
    // A tick that was already on its way when dropOver stopped the timer finds the flag off and
    // opens nothing.
    if (mDropTimerOn) {
      mDropTimerOn = false;
      // The node expands; the current node stays current.
      nodeItem* current = getCurrentNode();
      const nodeItem* n = nodeAt(mDropLine);
      if (n && !n->expanded()) expandCollapseNode(mDropLine, false);
      if (current)
        if (const int32_t line = isNodeVisible(current)) list().setcurline(line);
    }
    return 0;
  }
  return tqfListField::WndProc(h, msg, wParam, lParam, extra);
}
