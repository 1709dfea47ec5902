// The tree list's notation: its display and column settings, the heading
// texts and widths, the column count, hot tracking, and the methods that
// clear, expand and collapse the tree, count its nodes and exchange them
// with list variables.

#include <algorithm>
#include <string>

#include "core/data/lsttype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/data/finfotype.h"
#include "core/text/machine.h"
#include "fields/complexvals.h"
#include "fields/fieldedwc.h"
#include "fields/stdfields.h"
#include "fields/tqftreelist.h"
#include "fields/tqitreenode.h"
#include "engine/notation/tqiappfile.h"
#include "library/instlib.h"
#include "library/tqiappfmt.h"
#include "plugins/selectobj.h"

namespace {

using namespace cplx;

// The constants of the hot tracking group (1456 to 1460) and the column
// alignment group (1070 to 1074), by their values from 0.
constexpr int32_t kHotModes = 5, kAlignModes = 5;
constexpr int16_t kLeastColumnWidth = 5, kMostColumnWidth = 500;

std::vector<std::string> splitcommas(const std::string& t) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t c = t.find(','); c != std::string::npos; start = c + 1, c = t.find(',', start))
    out.push_back(t.substr(start, c - start));
  out.push_back(t.substr(start));
  return out;
}

// The byte and integer settings assignment stores as they are, with a
// redraw.
struct setting {
  short attribute;
  int32_t (*get)(const tqfTreeList&);
  void (*set)(tqfTreeList&, int32_t);
};
constexpr setting kSettings[] = {
    {744, [](const tqfTreeList& t) -> int32_t { return t.extraFlag1; },
     [](tqfTreeList& t, int32_t v) { t.extraFlag1 = static_cast<uchar>(v); }},
    {745, [](const tqfTreeList& t) -> int32_t { return t.extraFlag2; },
     [](tqfTreeList& t, int32_t v) { t.extraFlag2 = static_cast<uchar>(v); }},
    {746, [](const tqfTreeList& t) -> int32_t { return t.showIcons; },
     [](tqfTreeList& t, int32_t v) { t.showIcons = static_cast<uchar>(v); }},
    {747, [](const tqfTreeList& t) { return t.expandBoxPosition; },
     [](tqfTreeList& t, int32_t v) { t.expandBoxPosition = v; }},
    {748, [](const tqfTreeList& t) { return t.expandBoxIconId; },
     [](tqfTreeList& t, int32_t v) { t.expandBoxIconId = v; }},
    {749, [](const tqfTreeList& t) { return t.defaultIconId; }, [](tqfTreeList& t, int32_t v) { t.defaultIconId = v; }},
    {750, [](const tqfTreeList& t) { return t.leftMargin; }, [](tqfTreeList& t, int32_t v) { t.leftMargin = v; }},
    {751, [](const tqfTreeList& t) -> int32_t { return t.indent; },
     [](tqfTreeList& t, int32_t v) { t.indent = static_cast<int16_t>(v); }},
    {752, [](const tqfTreeList& t) { return t.extraLineSpacing; },
     [](tqfTreeList& t, int32_t v) {
       t.extraLineSpacing = v;
       t.doSetScrollRangeAndAmount(0);
     }},
    {767, [](const tqfTreeList& t) { return t.iconHiliteMode; }, [](tqfTreeList& t, int32_t v) { t.iconHiliteMode = v; }},
    {266, [](const tqfTreeList& t) -> int32_t { return t.columnLines; },
     [](tqfTreeList& t, int32_t v) { t.columnLines = v != 0; }},
    {267, [](const tqfTreeList& t) -> int32_t { return t.userSizableColumns; },
     [](tqfTreeList& t, int32_t v) { t.userSizableColumns = v != 0; }},
    {268, [](const tqfTreeList& t) -> int32_t { return t.headingBold; },
     [](tqfTreeList& t, int32_t v) { t.headingBold = v != 0; }},
    {287, [](const tqfTreeList& t) { return static_cast<int32_t>(t.headingBackColour); },
     [](tqfTreeList& t, int32_t v) { t.headingBackColour = static_cast<uint32_t>(v); }},
    {818, [](const tqfTreeList& t) { return static_cast<int32_t>(t.headingTextColour); },
     [](tqfTreeList& t, int32_t v) { t.headingTextColour = static_cast<uint32_t>(v); }},
    {437, [](const tqfTreeList& t) -> int32_t { return t.styledText; },
     [](tqfTreeList& t, int32_t v) { t.styledText = v != 0; }},
    {993, [](const tqfTreeList& t) -> int32_t { return t.headingHidden; },
     [](tqfTreeList& t, int32_t v) {
       t.headingHidden = v != 0;
       t.setUpScrollRange(1);
     }},
    {1034, [](const tqfTreeList& t) -> int32_t { return t.hiliteWholeRow; },
     [](tqfTreeList& t, int32_t v) { t.hiliteWholeRow = static_cast<uchar>(v); }},
};

}  // namespace

bool tqfTreeList::attribSettings(short attribute, short operation, valpasstype& params, tqitemref* item,
                                 fldval& result) {
  const bool design = (state(2) & kState2Design) != 0;
  if (operation == kOpCanAssign) {
    switch (attribute) {
      case 753: case 758: result.setlong(design ? 1 : 0); return true;
      case 754: case 769: case 279: case 828: case 829: result.setlong(0); return true;
      default: break;
    }
  }
  for (const setting& s : kSettings) {
    if (s.attribute != attribute) continue;
    if (operation == kOpGet) result.setlong(s.get(*this));
    else if (operation == kOpCanAssign) result.setlong(1);
    else {
      int32_t v = 0;
      if (paramlong(item, params, 1, v)) s.set(*this, v);
      result.setlong(1);
      redrawAll();
    }
    return true;
  }
  switch (attribute) {
    case 53:
      if (operation != kOpGet) return false;
      result.setlong(rootNodeCount());
      return true;
    case 463:
      if (operation == kOpGet) {
        result.setlong(multiple() ? 1 : 0);
      } else if (operation == kOpAssign) {
        int32_t v = 0;
        paramlong(item, params, 1, v);
        setoption(kMultipleSelect, (v & 1) != 0);
        if (!(v & 1)) setAllSelected(0);
        result.setlong(1);
        redrawAll();
      } else {
        result.setlong(1);
      }
      return true;
    case 741: {
      if (operation == kOpGet) {
        result.setlong(defaultColumnWidth);
      } else if (operation == kOpAssign) {
        int32_t v = 0;
        paramlong(item, params, 1, v);
        const bool ok = v >= kLeastColumnWidth && v <= kMostColumnWidth;
        if (ok) defaultColumnWidth = static_cast<int16_t>(v);
        result.setlong(ok ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 623:
    case 758: {
      if (attribute == 758 && !design && operation != kOpCanAssign) return false;
      if (operation == kOpGet) {
        result.setlong(columnCount());
        return true;
      }
      if (operation != kOpAssign) {
        result.setlong(1);
        return true;
      }
      int32_t n = 0;
      paramlong(item, params, 1, n);
      if (n < 1 || n > kMostColumns) {
        result.setlong(0);
        return true;
      }
      bool setup = false;
      if (!columnsSetUp && attribute == 758 && columnCount() <= 1 && n > 1) {
        setUpInitialColConditions();
        setup = true;
      }
      if (n == columnCount() && !setup) {
        result.setlong(1);
        return true;
      }
      while (columnCount() < n) addHeadingColumn("", defaultColumnWidth);
      while (columnCount() > n) {
        mColumns.pop_back();
        mEdges.pop_back();
      }
      resetColumnWidths();
      setUpScrollRange(1);
      redrawAll();
      result.setlong(1);
      return true;
    }
    case 366: {
      if (operation == kOpGet) {
        std::string names;
        int16_t last = 0;
        for (int16_t i = 1; i <= columnCount(); i++)
          if (!columnat(i).name.empty()) last = i;
        for (int16_t i = 1; i <= last; i++) names += (i > 1 ? "," : "") + columnat(i).name;
        settext(result, names);
      } else if (operation == kOpAssign) {
        const std::vector<std::string> pieces = splitcommas(paramtext(item, params, 1));
        for (int16_t i = 1; i <= columnCount(); i++)
          setColumnName(i, static_cast<size_t>(i) <= pieces.size() ? pieces[static_cast<size_t>(i - 1)] : "");
        result.setlong(1);
        redrawAll();
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 657: {
      if (design) return false;
      if (operation == kOpGet) {
        std::string widths;
        for (int16_t i = 1; i <= columnCount(); i++) widths += (i > 1 ? "," : "") + std::to_string(columnat(i).width);
        settext(result, widths);
      } else if (operation == kOpAssign) {
        const std::vector<std::string> pieces = splitcommas(paramtext(item, params, 1));
        for (int16_t i = 1; i <= columnCount() && static_cast<size_t>(i) <= pieces.size(); i++) {
          const std::string& p = pieces[static_cast<size_t>(i - 1)];
          const int32_t w = p.empty() ? defaultColumnWidth : std::atoi(p.c_str());
          setEdge(i, edge(static_cast<int16_t>(i - 1)) + w);
        }
        resetColumnWidths();
        setUpScrollRange(1);
        redrawAll();
        result.setlong(1);
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 914: {
      if (design) return false;
      if (operation == kOpGet) {
        result.setlong(columnAlignMode);
      } else if (operation == kOpAssign) {
        int32_t v = -1;
        paramlong(item, params, 1, v);
        const bool ok = v >= 0 && v < kAlignModes;
        if (ok && v != columnAlignMode) {
          columnAlignMode = static_cast<int16_t>(v);
          redrawAll();
        }
        result.setlong(ok ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 1108: {
      if (operation == kOpGet) {
        result.setlong(hotMode);
      } else if (operation == kOpAssign) {
        int32_t v = -1;
        paramlong(item, params, 1, v);
        const bool ok = v >= 0 && v < kHotModes;
        if (ok) doSetHot(v, false);
        result.setlong(ok ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 753: {
      if (operation == kOpGet) {
        if (hasDefaultLines && defaultLines.linecnt() > 0) {
          qlist copy;
          copy.dup(defaultLines);
          result.setlist(copy.getlist(), 1, 0);
        } else {
          settext(result, "");
        }
      } else if (operation == kOpAssign) {
        fldval v;
        if (design && item && item->getparmval(1, params, v) && (v.gettype() == kList || v.gettype() == kRow)) {
          lsttype* l = v.getlist(1, 1, 0);
          if (l) {
            if (hasDefaultLines) defaultLines = qnil;
            defaultLines = l;
            hasDefaultLines = true;
            if (defaultLines.linecnt() > 0) {
              setDefaultTree(defaultLines);
              doSetScrollRangeAndAmount(0);
            }
          }
        }
        result.setlong(1);
      }
      return true;
    }
    default: return false;
  }
}

namespace {

// The node a parameter names: an item of a node of this tree.
nodeItem* paramnode(tqfTreeList* tree, tqitemref* item, valpasstype& params, short n) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v) || v.gettype() != kItemref) return nullptr;
  auto* node = dynamic_cast<tqiTreeNode*>(v.getliveitem());
  return node && node->gettree() == tree ? node->getnode() : nullptr;
}

}  // namespace

namespace {

// The icon of a node of the object tree: the classes, their libraries and
// the entry for no class show an object; the root of the components, their
// objects, groups and statement entries a folder.
int32_t objectNodeIcon(const EXTselNode& node) {
  constexpr int32_t kObjectIcon = 1712, kFolderIcon = 1652;
  const bool object = node.kind == kSelNoClass || node.kind == kSelClass || (node.kind == kSelLibrary && node.lib);
  return object ? kObjectIcon : kFolderIcon;
}

}  // namespace

void tqfTreeList::addObjectNodes(const EXTselNode& from, nodeItem* parent, bool icons) {
  for (const auto& c : from.children) {
    mObjectNodes.push_back(c.get());
    nodeItem* made = addNewItem(c->text, static_cast<int32_t>(mObjectNodes.size()), icons ? objectNodeIcon(*c) : 0,
                                false, parent, 0, nullptr, nullptr, false);
    if (made) addObjectNodes(*c, made, icons);
  }
}

void tqfTreeList::showObjectNode(const EXTselNode* node) {
  const auto nodeof = [this](const EXTselNode* n) -> nodeItem* {
    const auto at = std::find(mObjectNodes.begin(), mObjectNodes.end(), n);
    return at == mObjectNodes.end() ? nullptr
                                    : findNodeByIdent(nullptr, static_cast<int32_t>(at - mObjectNodes.begin() + 1), true);
  };
  std::vector<nodeItem*> chain;
  for (const EXTselNode* up = node; up; up = up->parent)
    if (nodeItem* n = nodeof(up)) chain.push_back(n);
  if (chain.empty()) return;
  // Outermost first: each opened shows the next.
  for (size_t i = chain.size(); i-- > 1;)
    if (const int32_t line = isNodeVisible(chain[i]); line && !chain[i]->expanded()) expandCollapseNode(line, true);
  if (const int32_t line = isNodeVisible(chain.front())) list().setcurline(line);
}

void tqfTreeList::objectTree(valpasstype& params, tqitemref* item, fldval& result) {
  const short given = item ? item->getparmcount(params) : 0;
  int32_t op = -1;
  if (given < 1 || !paramlong(item, params, 1, op)) return;
  fldval v;
  const auto itemat = [&](short n) -> tqitemref* {
    v = fldval();
    return n <= given && item->getparmval(n, params, v) && v.gettype() == kItemref ? v.getliveitem() : nullptr;
  };
  switch (op) {
    case 1: {
      tqiAppfile* named = tqiAppfile::itemof(itemat(2));
      tqappfile* lib = named ? named->library() : nullptr;
      int32_t icons = 0, withRoot = 0;
      paramlong(item, params, 3, icons);
      paramlong(item, params, 4, withRoot);
      auto* cls = dynamic_cast<tqiAppfmt*>(itemat(5));
      const fmtref excluded = cls ? cls->fref() : fmtref{};
      clearTree();
      mObjectNodes.clear();
      mObjects = lib ? EXTselectObjects::build(lib, cls ? &excluded : nullptr) : nullptr;
      mObjectsLibrary = lib ? libraryname(lib) : std::string();
      if (mObjects) {
        // The first root (the entry for no class) only when asked for.
        const EXTselNode& tree = mObjects->tree();
        for (const auto& top : tree.children) {
          if (top.get() == tree.children.front().get() && withRoot == 0) continue;
          mObjectNodes.push_back(top.get());
          nodeItem* made = addNewItem(top->text, static_cast<int32_t>(mObjectNodes.size()),
                                      icons ? objectNodeIcon(*top) : 0, false, nullptr, 0, nullptr, nullptr, false);
          if (made) addObjectNodes(*top, made, icons != 0);
        }
      }
      calcHorzScroll();
      setUpScrollRange(1);
      redrawAll();
      result.setlong(0);
      return;
    }
    case 2: {
      // A class of the tree's own library may be named without it.
      std::string name = paramtext(item, params, 2);
      if (!name.empty() && name.find(static_cast<char>(sepch)) == std::string::npos)
        name = mObjectsLibrary + static_cast<char>(sepch) + name;
      if (mObjects && mObjects->findNode(name)) showObjectNode(mObjects->current());
      return;
    }
    case 0: {
      if (given != 2) return;
      std::string name;
      if (nodeItem* node = paramnode(this, item, params, 2); node && mObjects && node->ident >= 1 &&
                                                              node->ident <= static_cast<int32_t>(mObjectNodes.size()))
        name = mObjects->getClass(mObjectNodes[static_cast<size_t>(node->ident - 1)]);
      settext(result, name);
      return;
    }
    default: return;
  }
}

bool tqfTreeList::attribMethods(short attribute, valpasstype& params, tqitemref* item, fldval& result) {
  // A node as the result: its item under the field's, or an empty item.
  const auto answernode = [&](nodeItem* node) {
    tqiTreeNode* made = node ? tqiTreeNode::make(this, node, item ? item->dup(nullptr) : nullptr) : nullptr;
    if (made) result.setitemref(made, 1);
    else result.setempty(kItemref, 0);
    return true;
  };
  const auto columndata = [&](short n, std::string& out) {
    fldval v;
    if (item == nullptr || !item->getparmval(n, params, v)) return false;
    if (v.gettype() == kList || v.gettype() == kRow) convertListToTabSep(v, out);
    else out = paramtext(item, params, n);
    return true;
  };
  const auto refresh = [&] {
    calcHorzScroll();
    setUpScrollRange(1);
    redrawAll();
  };
  switch (attribute) {
    case 247: objectTree(params, item, result); return true;
    case 40: return answernode(findNodeByName(nullptr, paramtext(item, params, 1), false, false));
    case 41: {
      int32_t ident = 0;
      paramlong(item, params, 1, ident);
      return answernode(findNodeByIdent(nullptr, ident, false));
    }
    case 42:
      if (getRootNode() == nullptr) return false;
      return answernode(getRootNode());
    case 44:
    case 45:
    case 46: {
      // 45 and 46 name the node whose top-level node the new one goes
      // before or after; then the text, ident and column data.
      const short first = attribute == 44 ? 1 : 2;
      int32_t position = 0;
      if (attribute != 44)
        if (nodeItem* at = paramnode(this, item, params, 1))
          position = getRootNodeInsertPoint(attribute == 45 ? 45 : 46, at);
      int32_t ident = 0;
      paramlong(item, params, static_cast<short>(first + 1), ident);
      std::string data;
      const bool withData = columndata(static_cast<short>(first + 2), data);
      nodeItem* made = addNewItem(paramtext(item, params, first), ident, 0, false, nullptr, position,
                                  withData ? &data : nullptr, nullptr, true);
      refresh();
      return answernode(made);
    }
    case 49: {
      nodeItem* node = paramnode(this, item, params, 1);
      fldval second;
      const bool moving = item && item->getparmval(2, params, second) && second.gettype() == kItemref;
      if (node == nullptr) {
        result.setlong(moving ? 0 : 1);
        return true;
      }
      if (moving) {
        nodeItem* parent = paramnode(this, item, params, 2);
        result.setlong(parent && moveNode(node, parent, 0) ? 1 : 0);
      } else {
        deleteNode(node, false, true, false);
        result.setlong(1);
      }
      refresh();
      return true;
    }
    case 754: return answernode(getCurrentNode());
    case 761: {
      nodeItem* node = paramnode(this, item, params, 1);
      if (node == nullptr) {
        setcline(0, 1, 0, 0);
        result.setlong(0);
        return true;
      }
      if (const int32_t line = isNodeVisible(node)) {
        setcline(line, 1, 1, 0);
        if ((state(3) & kState3UserDefined) && !(state(2) & kState2Design)) doFieldEdwc(kEvCurrent, this, nullptr);
      }
      result.setlong(1);
      return true;
    }
    case 769: {
      int32_t line = 0;
      paramlong(item, params, 1, line);
      return answernode(nodeAt(line));
    }
    case 824:
    case 825: {
      nodeItem* node = paramnode(this, item, params, 1);
      if (node == nullptr) {
        result.setlong(0);
        return true;
      }
      int32_t flag = 0;
      paramlong(item, params, 2, flag);
      if (attribute == 824) return answernode(nodeItem::getNextNode(node, flag == 1, mTops));
      // The previous sibling, or for a first child its parent with the flag.
      const std::vector<nodeItem*>& among = node->parentNode ? node->parentNode->children : mTops;
      const auto at = std::find(among.begin(), among.end(), node);
      if (at != among.begin() && at != among.end()) return answernode(*(at - 1));
      return answernode(flag == 1 ? node->parentNode : nullptr);
    }
    case 826:
    case 827:
    case 1053: {
      nodeItem* start = paramnode(this, item, params, 1);
      int32_t deep = 0, nocase = 0;
      paramlong(item, params, 3, deep);
      paramlong(item, params, 4, nocase);
      nodeItem* found = nullptr;
      if (attribute == 826) {
        found = findNodeByName(start, paramtext(item, params, 2), deep == 1, nocase == 1);
      } else if (attribute == 827) {
        int32_t ident = 0;
        paramlong(item, params, 2, ident);
        found = findNodeByIdent(start, ident, deep == 1);
      } else {
        fldval value;
        if (item && item->getparmval(2, params, value)) found = findNodeByTag(start, value, deep == 1);
      }
      if (found == nullptr) {
        result.setempty(kItemref, 0);
        return false;
      }
      return answernode(found);
    }
    case 939: {
      if (item == nullptr || item->getparmcount(params) != 1) return false;
      nodeItem* node = paramnode(this, item, params, 1);
      result.setlong(node ? isNodeVisible(node) : 0);
      return true;
    }
    case 1089: {
      nodeItem* node = paramnode(this, item, params, 1);
      nodeItem* target = paramnode(this, item, params, 2);
      int32_t mode = 0;
      paramlong(item, params, 3, mode);
      if (node == nullptr || target == nullptr) {
        result.setlong(0);
        return true;
      }
      bool moved = false;
      if (mode == 1) {
        moved = moveNode(node, target, 0);
      } else if (target->parentNode) {
        const int32_t after = target->parentNode->findNodeLine(target);
        moved = moveNode(node, target->parentNode, after + 1 - (node->parentNode == target->parentNode &&
                                                                 target->parentNode->findNodeLine(node) <= after ? 1 : 0));
      } else if (node != target && !node->isChild(target)) {
        deleteNode(node, true, true, false);
        addNewNode(node, nullptr, getRootNodeInsertPoint(46, target), node);
        moved = true;
      }
      result.setlong(moved ? 1 : 0);
      refresh();
      return true;
    }
    case 755:
      clearTree();
      return false;
    case 763:
    case 764:
      expandAllNodes(attribute == 763);
      return false;
    case 938: result.setlong(countAllNodes()); return true;
    case 279: {
      // In-place editing of a column of the current line (made the
      // current field first with parameter 2).
      int32_t column = 0, makeCurrent = 0;
      paramlong(item, params, 1, column);
      paramlong(item, params, 2, makeCurrent);
      if (makeCurrent) tqfld::setCurField(this);
      nodeItem* node = getCurrentNode();
      bool started = false;
      if (node && smCurField == this) {
        if (column <= 1) {
          started = node->editable() && createEditNode(curLine(), node, 1);
        } else if (column <= columnCount()) {
          mClickedColumn = static_cast<int16_t>(column);
          started = treeEvent(kCodeColumnClick, node) && createEditNode(curLine(), node, static_cast<int16_t>(column));
        }
      }
      result.setlong(started ? 1 : 0);
      return true;
    }
    case 1123: {
      // The selected nodes into the list variable of parameter 1.
      fldfnxn ref;
      qlist l;
      if (item && item->getparmfnxn(1, params, ref) && !ref.isempty1()) l = ref;
      if (!l.isvalid()) {
        result.setlong(0);
        return true;
      }
      if (l.colcnt() == 0) {
        finfotype t;
        t.type = kItemref;
        str255 name("noderef", kCsetPlatform);
        l.addcol(1, t, &name);
      }
      l.setfinalline(0);
      std::vector<nodeItem*> selected;
      createSelectedNodeList(selected, nullptr, false);
      for (nodeItem* n : selected) {
        const int32_t line = l.insline(0, nullptr, 0);
        fldval v;
        if (tqiTreeNode* made = tqiTreeNode::make(this, n, item ? item->dup(nullptr) : nullptr)) v.setitemref(made, 1);
        l.putcval(line, 1, v);
      }
      l = static_cast<lsttype*>(nullptr);  // the variable keeps its list
      result.setlong(1);
      return true;
    }
    case 598: {
      int32_t c = 0;
      paramlong(item, params, 1, c);
      if (c < 1 || c > columnCount()) result.setlong(0);
      else result.setlong(columnat(static_cast<int16_t>(c)).align == 15 ? textspec().justification
                                                                        : columnat(static_cast<int16_t>(c)).align);
      return true;
    }
    case 599: {
      int32_t c = 0, a = 0;
      paramlong(item, params, 1, c);
      paramlong(item, params, 2, a);
      const bool ok = c >= 2 && c <= columnCount() && a >= 0 && a <= 2;
      if (ok) {
        setColumnAlign(static_cast<int16_t>(c), static_cast<uchar>(a));
        redrawAll();
      }
      result.setlong(ok ? 1 : 0);
      return true;
    }
    case 828:
    case 829: {
      // Mode, start node (the whole tree here), the list variable.
      int32_t mode = 0;
      paramlong(item, params, 1, mode);
      fldfnxn ref;
      if (item == nullptr || !item->getparmfnxn(3, params, ref) || ref.isempty1()) {
        result.setlong(0);
        return true;
      }
      qlist l;
      l = ref;
      if (!l.isvalid()) {
        result.setlong(0);
        return true;
      }
      const auto cols = static_cast<int16_t>(l.colcnt());
      if (attribute == 828) {
        if (mode == 1 || mode == 2) getList(nullptr, l, false, mode == 2);
        else getListDataPacked(nullptr, l);
      } else {
        if (mode == 1) setList(nullptr, l, static_cast<int16_t>(cols - 5), 5, false, 0);
        else if (mode == 2) setList(nullptr, l, static_cast<int16_t>(cols - 6), 5, false, static_cast<int16_t>(cols - 5));
        else if (mode == 3) setList(nullptr, l, static_cast<int16_t>(cols - 6), 6, false, 0);
        else setListDataPacked(nullptr, l);
        calcHorzScroll();
        setUpScrollRange(1);
        redrawAll();
      }
      result.setlong(1);
      return true;
    }
    default: return false;
  }
}

bool tqfTreeList::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  if (subItem == 0) {
    if (operation == kOpGet && attribMethods(attribute, params, item, result)) return true;
    if ((operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign) &&
        attribSettings(attribute, operation, params, item, result))
      return true;
  }
  return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
}
