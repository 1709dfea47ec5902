// The tree list's exchange of nodes with lists (the flat layout of one row
// per node and the packed layout of one row per leaf), its class record
// (field type 20: flags, the settings row, default lines, column edges and
// names) and its notation.

#include <algorithm>
#include <cstdlib>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/stdfields.h"
#include "fields/tqftreelist.h"
#include "library/convrecords.h"

namespace {

using namespace cplx;

void putcell(qlist& l, int32_t line, short col, fldval v) { l.putcval(line, col, v); }

// Every node of the nodes and below them, depth first, pre-order (a
// stack of its own: a deep tree must not exhaust the call stack).
template <class Visit>
void preorder(const std::vector<nodeItem*>& nodes, const Visit& visit) {
  // Filled from the back, so the first node is popped first. Roots A, B with a child A1 under A
  // are visited as A, A1, B.
  std::vector<const nodeItem*> todo(nodes.rbegin(), nodes.rend());
  while (!todo.empty()) {
    const nodeItem* n = todo.back();
    todo.pop_back();
    visit(n);
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) todo.push_back(*it);
  }
}

// A node's path in the level columns of a row: its text in its level's
// column (counted from base), its ancestors' before it; a node with an
// empty text leaves its column and those before it empty.
void writepath(const nodeItem* node, int16_t levels, int16_t base, qlist& list, int32_t row) {
  // The node's own column within the exported part: level 3 under a start node of level 1 lands in
  // column 2.
  const int32_t k = node->level - base;
  const nodeItem* walk = node;
  // Runs right to left because a node knows only its parent. With 4 levels and a node in column 2,
  // columns 4 and 3 get empty text, 2 the node's text and 1 its parent's.
  for (int16_t c = levels; c >= 1; c--) {
    fldval v;
    settext(v, "");
    // The walk climbs only after a text was written. At an empty text it stays put, c drops below
    // that node's column, and the remaining columns come out empty.
    if (c <= k && walk && c >= walk->level - base && !walk->text.empty()) {
      settext(v, walk->text);
      walk = walk->parentNode;
    }
    putcell(list, row, c, v);
  }
}

constexpr short kColSettings = 3;
constexpr short kColFlags2 = 13;
constexpr uint32_t kRecHScroll = 0x2000, kRecVScroll = 0x4000, kRecMultiple = 0x40000;
// Tested against the second flag word (kColFlags2), so it doesn't clash with kRecHScroll, which
// has the same value in the first word.
constexpr uint32_t kRecStyled = 0x2000;
// Window style bits. The record keeps scroll bars under other bits, so makefld and udSaveField
// translate between the two sets.
constexpr uint32_t kStyleHScroll = 0x00100000, kStyleVScroll = 0x00200000;
// Flags word C of the settings row.
enum : uint32_t {
  // These bits are part of the stored record, so their values must stay as they are for saved
  // records to load correctly.
  kCLines = 0x01,
  kCSizable = 0x02,
  kCBold = 0x04,
  // This bit and the next say that a heading colour is stored. When one is clear, makefld takes a
  // built-in colour instead of the settings row's value.
  kCBackColour = 0x08,
  kCTextColour = 0x10,
  // Stored the opposite way round from the field's headingHidden, as kCFirstColumnOnly is from
  // hiliteWholeRow. A flags word of 0 thus means a hidden heading and whole-row highlighting.
  kCHeadingShown = 0x20,
  kCSetUp = 0x40,
  kCFirstColumnOnly = 0x80,
};
// The settings row's columns.
enum : short {
  // The numbers are column positions in the stored row, counted from 1. A new setting belongs at
  // the end, with kSetColumns moved to it: one put in the middle would renumber those after it and
  // misread saved records.
  kSetFlag2 = 1, kSetFlag1, kSetShowIcons, kSetBoxPosition, kSetBoxIcon, kSetDefaultIcon, kSetMargin, kSetIndent,
  kSetSpacing, kSetDefaultLines, kSetIconHilite, kSetColumnCount, kSetColumnWidth, kSetNames, kSetFlagsC,
  kSetHeadingBack, kSetHeadingText, kSetEdges, kSetHotMode, kSetColumns = kSetHotMode
};
// Text colour of an imported node whose row has no colour column or a null in it.
constexpr int32_t kNodeTextColour = static_cast<int32_t>(0x80000008u);
// The definition columns prepareList appends after the levels: icon, ident, editable, expand flags
// and text colour. setDefaultTree subtracts this to find how many level columns a list has.
constexpr int16_t kFlatDefinitions = 5;


qlist newlist() {
  qlist l;
  l.clear(listVariable);
  return l;
}

// A list value of its own from a value that holds one (null when none).
lsttype* listof(fldval& v) {
  if (v.isnull() || (v.gettype() != kList && v.gettype() != kRow)) return nullptr;
  return v.getlist(0, 1, 0);
}
// A row value counts as one line without being asked for its line count; null counts as none.
int32_t linesof(lsttype* l) { return l == nullptr ? 0 : (l->isrow() ? 1 : l->linecnt()); }

}  // namespace

// ---------------------------------------------------------------- column data

void tqfTreeList::convertListToTabSep(const fldval& source, std::string& text) {
  fldval copy = source;
  lsttype* l = listof(copy);
  // A value that isn't a list or row leaves the text as it was.
  if (l == nullptr) return;
  qlist q(l);
  // Only the first line is read. Each cell is written with a tab before it, so the cells A and B
  // append "\tA\tB"; convertTabSepToList drops that first tab again.
  for (short c = 1; c <= q.colcnt(); c++) {
    fldval v = cell(q, 1, c);
    text += '\t';
    text += textof(v).substr(0, nodeItem::kMostText);
  }
  q = static_cast<lsttype*>(nullptr);  // the value keeps its list
}

// Turns tab-separated text into a list of one line with a character column per piece: "\tA\t\tB"
// gives the three cells A, empty and B. Null or empty text gives a list with no columns and no
// lines.
void tqfTreeList::convertTabSepToList(const std::string* text, fldval& result) {
  qlist row = newlist();
  std::vector<std::string> pieces;
  if (text) {
    std::string t = *text;
    // Only one leading tab goes. A second one marks an empty first cell and has to stay.
    if (!t.empty() && t[0] == '\t') t.erase(0, 1);
    size_t start = 0;
    for (size_t tab = t.find('\t'); tab != std::string::npos; start = tab + 1, tab = t.find('\t', start))
      pieces.push_back(t.substr(start, tab - start));
    if (start < t.size()) pieces.push_back(t.substr(start));
  }
  for (size_t i = 0; i < pieces.size(); i++) addcolumn(row, static_cast<short>(i + 1), kCharacter);
  if (!pieces.empty()) {
    row.insline(0, nullptr, 0);
    for (size_t i = 0; i < pieces.size(); i++) {
      fldval v;
      settext(v, pieces[i]);
      putcell(row, 1, static_cast<short>(i + 1), v);
    }
  }
  result.setlist(row.getlist(), 1, 0);
}

// ---------------------------------------------------------------- export

int16_t tqfTreeList::prepareList(nodeItem* start, qlist& list, bool withDefinitions, bool withColumnData) {
  // With nothing to export the caller's list is left unchanged, not cleared, and the 0 tells
  // getList and getListDataPacked to stop.
  if ((start ? start->children.empty() : mTops.empty()) || !list.isvalid()) return 0;
  const int16_t levels = countNodesDeep(start, true);
  if (levels <= 0) return 0;
  // Columns are laid out in the order writeNode fills them. Three levels with column data and
  // definitions give text in 1 to 3, the data list in 4 and the definitions in 5 to 9.
  list.clear(listVariable);
  short col = 1;
  for (; col <= levels; col++) addcolumn(list, col, kCharacter);
  if (withColumnData) addcolumn(list, col++, kList);
  if (withDefinitions) {
    addcolumn(list, col++, kNumber, 32);
    addcolumn(list, col++, kNumber, 32);
    addcolumn(list, col++, kBoolean);
    addcolumn(list, col++, kInteger);
    addcolumn(list, col++, kInteger);
  }
  return levels;
}

// Fills one row already inserted in a list that prepareList laid out. The order of the definition
// cells must match both prepareList and the switch in setList, since columns are matched by
// position alone.
void tqfTreeList::writeNode(const nodeItem* node, int16_t levels, int16_t base, qlist& list, int32_t row,
                            bool defaultLinesMode, bool withColumnData) {
  writepath(node, levels, base, list, row);
  short col = static_cast<short>(levels + 1);
  if (withColumnData) {
    if (node->hasColumnData && !node->columnData.empty()) {
      fldval data;
      convertTabSepToList(&node->columnData, data);
      putcell(list, row, col, data);
    }
    // Moves on even when the node has no column data: the column exists for every row, and the
    // definitions would otherwise shift left by one.
    col++;
  }
  fldval v;
  v.setlong(node->iconId);
  putcell(list, row, col++, v);
  v.setlong(node->ident);
  putcell(list, row, col++, v);
  // In default lines mode setList turns kEditable on for each node and keeps the row's real value
  // in kStoredEditable, so that flag is the one to write back.
  const bool editable = defaultLinesMode ? (node->nodeFlags2 & nodeItem::kStoredEditable) != 0 : node->editable();
  v.setbool(editable ? 1 : 0, 0);
  putcell(list, row, col++, v);
  // Masked so that other node flags don't get into the list. setList reads the value back as 1 for
  // expandable and 2 for expanded.
  v.setlong(node->nodeFlags & (nodeItem::kExpandable | nodeItem::kExpanded));
  putcell(list, row, col++, v);
  v.setlong(static_cast<int32_t>(node->textColour));
  putcell(list, row, col, v);
}

void tqfTreeList::getList(nodeItem* start, qlist& list, bool defaultLinesMode, bool withColumnData) {
  const int16_t levels = prepareList(start, list, true, withColumnData);
  if (levels <= 0) return;
  // Levels are counted from the start node, so its children fill column 1.
  const int16_t base = start ? start->level : 0;
  // Every node whether shown or not.
  preorder(start ? start->children : mTops, [&](const nodeItem* n) {
    writeNode(n, levels, base, list, list.insline(0, nullptr, 0), defaultLinesMode, withColumnData);
  });
}

void tqfTreeList::getListDataPacked(nodeItem* start, qlist& list) {
  const int16_t levels = prepareList(start, list, false, false);
  if (levels <= 0) return;
  const int16_t base = start ? start->level : 0;
  preorder(start ? start->children : mTops, [&](const nodeItem* n) {
    // Inner nodes get no row of their own, as their texts stand in the rows of their leaves: A
    // with children B and C gives (A, B) and (A, C).
    if (n->children.empty()) writepath(n, levels, base, list, list.insline(0, nullptr, 0));
  });
}

// ---------------------------------------------------------------- import

void tqfTreeList::setList(nodeItem* parent, qlist& list, int16_t levels, int16_t definitionColumns,
                          bool defaultLinesMode, int16_t columnDataColumn) {
  const int32_t rows = list.linecnt();
  const short cols = list.colcnt();
  // Refused before any node is made when the level and definition columns don't fit in the list.
  if (rows == 0 || levels < 0 || cols < levels + definitionColumns) return;
  // Level columns past the limit are ignored. The definitions are still found, as they are counted
  // from the last column.
  const int16_t readLevels = std::min<int16_t>(levels, kMostColumns);
  const int16_t base = parent ? parent->level : 0;
  nodeItem* previous = nullptr;
  for (int32_t row = 1; row <= rows; row++) {
    // The definition from the last columns.
    int32_t iconId = defaultIconId, ident = nextIdent;
    bool editable = defaultEditable != 0, expandable = false, expanded = false, haveIdent = false;
    int32_t colour = kNodeTextColour;
    std::string tag;
    if (definitionColumns > 0) {
      // With 8 columns and 5 definitions the first definition is column 4.
      const short first = static_cast<short>(cols - definitionColumns + 1);
      for (short d = 1; d <= definitionColumns; d++) {
        fldval v = cell(list, row, static_cast<short>(first + d - 1));
        switch (d) {
          case 1: iconId = v.isnull() ? 0 : v.getlong(); break;
          case 2:
            ident = v.getlong();
            haveIdent = true;
            break;
          case 3: editable = !v.isnull() && v.getbool() == 1; break;
          case 4: {
            const int32_t f = v.isnull() ? 0 : v.getlong();
            expandable = (f & 1) != 0;
            expanded = (f & 2) != 0;
            break;
          }
          case 5: colour = v.isnull() ? kNodeTextColour : v.getlong(); break;
          case 6: tag = textof(v); break;
          default: break;
        }
      }
    }
    // Only a row without an ident column uses up a number from the counter.
    if (!haveIdent) nextIdent++;
    std::string data;
    if (columnDataColumn > 0) {
      fldval v = cell(list, row, columnDataColumn);
      convertListToTabSep(v, data);
    }
    // The level columns: h the deepest non-empty one.
    std::vector<std::string> texts(static_cast<size_t>(readLevels) + 1);
    // Gaps don't matter here: a row of A, empty, C has h = 3. Index 0 of the texts stays unused so
    // that columns and indexes agree.
    int16_t h = 0;
    for (int16_t c = 1; c <= readLevels; c++) {
      fldval v = cell(list, row, c);
      texts[static_cast<size_t>(c)] = textof(v);
      if (!texts[static_cast<size_t>(c)].empty()) h = c;
    }
    nodeItem* into = parent;
    bool walkedUp = false;
    if (previous) {
      // A row with no level text is skipped, except as the first row, which then makes a node with
      // an empty text under the parent.
      if (h == 0) continue;
      // The previous node's depth in level columns. Comparing it with h places the new node, so
      // the order of the rows matters.
      const int32_t v = previous->level - base;
      if (h == v) {
        into = previous->parentNode;
      } else if (h > v) {
        // A row can go down one step at a time only: after a node at depth 2, a row with h = 4
        // still becomes its child, at depth 3.
        into = previous;
      } else {
        into = parent;
        walkedUp = true;
        for (nodeItem* a = previous->parentNode; a && a != parent; a = a->parentNode) {
          const int32_t j = a->level - base;
          if (j > h) continue;
          if (j >= 1 && a->text == texts[static_cast<size_t>(j)] && h > 1) {
            into = a;
            walkedUp = false;
          }
          break;
        }
      }
    }
    nodeItem* node = addNewItem(h > 0 ? texts[static_cast<size_t>(h)] : std::string(), ident, iconId, editable, into,
                                0, &data, nullptr, false);
    node->textColour = static_cast<uint32_t>(colour);
    // Kept apart from kEditable because default lines mode overwrites that flag just below;
    // writeNode reads the stored one back.
    if ((state(2) & kState2Design) || defaultLinesMode) node->setflag2(nodeItem::kStoredEditable, editable);
    node->setflag(nodeItem::kExpandable, expandable);
    node->setflag(nodeItem::kExpanded, expanded);
    if (defaultLinesMode) {
      node->setflag(nodeItem::kEditable, true);
      if (!walkedUp) node->setflag(nodeItem::kExpanded, true);
    }
    // A tag is taken only from the layout with exactly six definitions and no column data, and
    // doesn't replace a tag the node already has.
    if (definitionColumns == 6 && columnDataColumn == 0 && !tag.empty() && !node->tagValue) {
      node->tagValue = std::make_unique<fldval>();
      settext(*node->tagValue, tag);
    }
    previous = node;
  }
  // Lines for nodes expanded by their rows.
  if (lsttype* l = list.getlist(); l && parent == nullptr) {
    // Read before the lines are deleted, so that it can be restored at the end.
    const int32_t current = curLine();
    // The parameter hides the method of the same name, hence this->list() for the field's own
    // list. Its lines go first so that nodes already shown don't appear twice.
    if (lsttype* shown = this->list().getlist()) shown->delalllines();
    std::vector<nodeItem*> lines;
    for (nodeItem* t : mTops) {
      lines.push_back(t);
      shownBelow(t, lines, nullptr);
    }
    insertLines(0, lines);
    // Fewer lines may be shown than before: a current line of 10 becomes 4 when only 4 are left.
    this->list().setcurline(std::min(current, lineCnt()));
  }
}

void tqfTreeList::setListDataPacked(nodeItem* parent, qlist& list) {
  const int32_t rows = list.linecnt();
  const short cols = list.colcnt();
  for (int32_t row = 1; row <= rows; row++) {
    nodeItem* cursor = parent;
    for (short c = 1; c <= cols; c++) {
      fldval v = cell(list, row, c);
      const std::string text = textof(v);
      // An empty cell is passed over without moving the cursor, so a row of A, empty, C puts C
      // directly under A.
      if (text.empty()) continue;
      // Only the latest node is compared, not every earlier one. Rows starting with A, A, C, A
      // share the first A between the first two, while the last gets a new root because C is the
      // latest root by then.
      nodeItem* match = cursor ? cursor->getLastSibling() : (parent ? nullptr : getLastRootNode());
      if (match == nullptr || match->text != text)
        match = addNewItem(text, nextIdent, defaultIconId, defaultEditable != 0, cursor, 0, nullptr, nullptr, false);
      cursor = match;
    }
  }
}

void tqfTreeList::createSelectedNodeList(std::vector<nodeItem*>& out, nodeItem* start, bool recursive) {
  // For no start node or a root, the shown lines of the whole list are searched and the recursive
  // argument plays no part.
  if (start == nullptr || start->parentNode == nullptr) {
    for (int32_t line = 1; line <= lineCnt(); line++)
      if (isLineSelected(line))
        if (nodeItem* n = nodeAt(line)) out.push_back(n);
    return;
  }
  // The selection of a node is its shown line's.
  for (nodeItem* n : start->parentNode->children) {
    const int32_t line = isNodeVisible(n);
    if (line && isLineSelected(line)) out.push_back(n);
    // Passing the first child is enough, since the call covers its siblings too; its parent is
    // set, so the whole-list branch above isn't taken.
    if (recursive && !n->children.empty()) createSelectedNodeList(out, n->children.front(), true);
  }
}

// ---------------------------------------------------------------- class record

void tqfTreeList::setDefaultTree(qlist lines) {
  // Without any lines the present tree is kept.
  if (!lines.isvalid() || lines.linecnt() == 0) return;
  clearTree();
  // A list of 8 columns has 3 levels and 5 definitions.
  setList(nullptr, lines, static_cast<int16_t>(lines.colcnt() - kFlatDefinitions), kFlatDefinitions, false, 0);
  redrawAll();
}

void tqfTreeList::getDefaultLines(crbtype* settings, fldval& result) {
  // Takes the value straight from the record, so no field object is needed.
  FLDgetrowvalue(settings, kColSettings, kSetDefaultLines, result);
}

tqfTreeList* tqfTreeList::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfTreeList(&create);
  f->mLoc = loc;
  // Without a record the field keeps what its constructor set.
  if (row == nullptr) return f;
  const auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  const auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  if (flags & kRecHScroll) create.style |= kStyleHScroll;
  if (flags & kRecVScroll) create.style |= kStyleVScroll;
  f->setoption(kMultipleSelect, (flags & kRecMultiple) != 0);
  const auto get = [row](short col) { return FLDgetrowlong(row, kColSettings, col); };
  f->extraFlag2 = static_cast<uchar>(get(kSetFlag2));
  f->extraFlag1 = static_cast<uchar>(get(kSetFlag1));
  f->showIcons = static_cast<uchar>(get(kSetShowIcons));
  f->expandBoxPosition = get(kSetBoxPosition);
  f->doSetHot(get(kSetHotMode), false);
  f->expandBoxIconId = get(kSetBoxIcon);
  f->defaultIconId = get(kSetDefaultIcon);
  f->leftMargin = get(kSetMargin);
  f->indent = static_cast<int16_t>(get(kSetIndent));
  f->extraLineSpacing = get(kSetSpacing);
  f->iconHiliteMode = get(kSetIconHilite);
  f->defaultColumnWidth = static_cast<int16_t>(get(kSetColumnWidth));
  // Columns: a stored count of 0 makes one; a damaged count is cut.
  const int32_t stored = std::clamp<int32_t>(get(kSetColumnCount), 0, kMostColumns);
  // The columns must exist before the edges and names below are applied. They use the default
  // width, which is why that is read first.
  for (int32_t i = 0; i < std::max(stored, 1); i++) f->addHeadingColumn("", f->defaultColumnWidth);
  // The column edges: a list of ascending edges from 0, at most one more
  // than the most columns; any other list is damaged and not taken.
  fldval edges;
  FLDgetrowvalue(row, kColSettings, kSetEdges, edges);
  f->savedColumnEdges.clear();
  if (lsttype* l = listof(edges)) {
    qlist q(l);
    const int32_t m = linesof(l);
    std::vector<int32_t> read;
    // The edges are taken as a whole or not at all: 0, 100, 100 passes, while 0, 120, 80 fails at
    // the third and leaves savedColumnEdges empty.
    bool sound = m >= 1 && m <= kMostColumns + 1;
    for (int32_t i = 1; sound && i <= m; i++) {
      fldval v = cell(q, i, 1);
      const int32_t x = v.getlong();
      sound = x >= 0 && x <= 32767 && (read.empty() || x >= read.back());
      read.push_back(x);
    }
    q = static_cast<lsttype*>(nullptr);  // the value keeps its list
    if (sound) {
      f->savedColumnEdges = read;
      f->restoreUserDefinedCols();
    }
  }
  fldval names;
  FLDgetrowvalue(row, kColSettings, kSetNames, names);
  if (lsttype* l = listof(names)) {
    qlist q(l);
    // Names beyond the column count are ignored, and columns without a stored name keep the empty
    // one they were made with.
    const int32_t m = std::min<int32_t>(linesof(l), f->columnCount());
    for (int32_t i = 1; i <= m; i++) {
      fldval v = cell(q, i, 1);
      f->setColumnName(static_cast<int16_t>(i), textof(v));
    }
    q = static_cast<lsttype*>(nullptr);  // the value keeps its list
  }
  const auto c = static_cast<uint32_t>(get(kSetFlagsC));
  f->columnLines = (c & kCLines) ? 1 : 0;
  f->userSizableColumns = (c & kCSizable) ? 1 : 0;
  f->headingBold = (c & kCBold) ? 1 : 0;
  f->headingBackColour = (c & kCBackColour) ? static_cast<uint32_t>(get(kSetHeadingBack)) : 0x80000033u;
  f->headingTextColour = (c & kCTextColour) ? static_cast<uint32_t>(get(kSetHeadingText)) : 0x80000031u;
  f->headingHidden = (c & kCHeadingShown) ? 0 : 1;
  f->hiliteWholeRow = (c & kCFirstColumnOnly) ? 0 : 1;
  f->columnsSetUp = (c & kCSetUp) ? 1 : 0;
  f->styledText = (flags2 & kRecStyled) ? 1 : 0;
  fldval lines;
  FLDgetrowvalue(row, kColSettings, kSetDefaultLines, lines);
  // Set even when the record holds no lines, so udSaveField then writes the field's own list
  // rather than the one already in the record.
  f->hasDefaultLines = true;
  f->defaultLines = newlist();
  if (lsttype* l = listof(lines)) {
    qlist stored(l);
    // A copy of the field's own, as the loaded value lives only until this method returns.
    f->defaultLines.dup(stored);
    stored = static_cast<lsttype*>(nullptr);  // the value keeps its list
    if (linesof(l) > 0) f->setDefaultTree(f->defaultLines);
  }
  return f;
}

void tqfTreeList::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base class writes first. The flag words are then read back from the row, and only the bits
  // owned here are changed.
  tqfld::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  const uint32_t style = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : 0;
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  // Clears the three bits before setting them, and the others pass through: 0x6001 with just a
  // vertical scroll bar and single selection becomes 0x4001.
  flags = (flags & ~(kRecHScroll | kRecVScroll | kRecMultiple)) | ((style & kStyleHScroll) ? kRecHScroll : 0) |
          ((style & kStyleVScroll) ? kRecVScroll : 0) | (multiple() ? kRecMultiple : 0);
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  flags2 = (flags2 & ~kRecStyled) | (styledText ? kRecStyled : 0);
  row->setlong(kColFlags2, static_cast<int32_t>(flags2));
  // Has to come before savedColumnEdges is written out further down.
  if (state(2) & kState2Design) saveUserDefinedCols();
  std::vector<fldval> values(kSetColumns);
  // Setting columns count from 1 and the vector from 0.
  auto set = [&values](short col, int32_t v) { values[static_cast<size_t>(col - 1)].setlong(v); };
  set(kSetFlag2, extraFlag2);
  set(kSetFlag1, extraFlag1);
  set(kSetShowIcons, showIcons);
  set(kSetBoxPosition, expandBoxPosition);
  set(kSetBoxIcon, expandBoxIconId);
  set(kSetDefaultIcon, defaultIconId);
  set(kSetMargin, leftMargin);
  set(kSetIndent, indent);
  set(kSetSpacing, extraLineSpacing);
  set(kSetIconHilite, iconHiliteMode);
  set(kSetHotMode, hotMode);
  set(kSetColumnCount, columnCount());
  set(kSetColumnWidth, defaultColumnWidth);
  set(kSetHeadingBack, static_cast<int32_t>(headingBackColour));
  set(kSetHeadingText, static_cast<int32_t>(headingTextColour));
  // Both colours are always marked as stored, so loading takes them from the row even when they
  // equal the built-in ones.
  uint32_t c = kCBackColour | kCTextColour;
  if (columnLines) c |= kCLines;
  if (userSizableColumns) c |= kCSizable;
  if (headingBold) c |= kCBold;
  if (!headingHidden) c |= kCHeadingShown;
  if (columnsSetUp) c |= kCSetUp;
  if (!hiliteWholeRow) c |= kCFirstColumnOnly;
  set(kSetFlagsC, static_cast<int32_t>(c));
  // The lists: default lines (own copy), column names, column edges.
  if (hasDefaultLines && defaultLines.isvalid()) {
    qlist copy;
    copy.dup(defaultLines);
    values[kSetDefaultLines - 1].setlist(copy.getlist(), 1, 0);
  } else {
    // Carries the record's present default lines over, as the settings row written at the end
    // would otherwise hold an empty value there.
    FLDgetrowvalue(row, kColSettings, kSetDefaultLines, values[kSetDefaultLines - 1]);
  }
  qlist names = newlist();
  addcolumn(names, 1, kCharacter);
  // One line per column in column order, since makefld gives line i to column i.
  for (int16_t i = 1; i <= columnCount(); i++) {
    const int32_t line = names.insline(0, nullptr, 0);
    fldval v;
    settext(v, columnat(i).name);
    putcell(names, line, 1, v);
  }
  values[kSetNames - 1].setlist(names.getlist(), 1, 0);
  qlist edges = newlist();
  addcolumn(edges, 1, kInteger);
  // With no saved edges the list has no lines, which makefld turns down, so no edges are restored
  // on loading.
  for (int32_t x : savedColumnEdges) {
    const int32_t line = edges.insline(0, nullptr, 0);
    fldval v;
    v.setlong(x);
    putcell(edges, line, 1, v);
  }
  values[kSetEdges - 1].setlist(edges.getlist(), 1, 0);
  // Written in one go once every value is in place.
  FLDputrow(row, kColSettings, values);
}
