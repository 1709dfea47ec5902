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
// Both ends count as valid for attribute 741: 5 and 500 are stored, while 4 and 501 leave
// defaultColumnWidth as it was and answer 0.
constexpr int16_t kLeastColumnWidth = 5, kMostColumnWidth = 500;

// Splits at each comma and keeps empty pieces, so a piece's place in the result is its column:
// "a,,b" gives "a", "" and "b". Text with n commas gives n + 1 pieces, and empty text gives one
// empty piece. There is no quoting, so a piece can't contain a comma itself.
std::vector<std::string> splitcommas(const std::string& t) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t c = t.find(','); c != std::string::npos; start = c + 1, c = t.find(',', start))
    out.push_back(t.substr(start, c - start));
  // The rest after the last comma, or the whole text when there was none.
  out.push_back(t.substr(start));
  return out;
}

// The byte and integer settings assignment stores as they are, with a
// redraw.
struct setting {
  // The key that attribSettings compares with the attribute it was asked for.
  short attribute;
  int32_t (*get)(const tqfTreeList&);
  // Gets the number as the notation passed it and fits it to the field. The flags cast to uchar
  // keep the low eight bits, so 256 stores 0, while those that test v != 0 store 1 for it.
  void (*set)(tqfTreeList&, int32_t);
};
// Searched from the top, so the order of the entries doesn't matter. An attribute listed here is
// answered before the switch in attribSettings, and a case for the same number there would not be
// reached.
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
       // Stored before the scroll range is set, so that the range is worked out with the new
       // spacing.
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
       // The flag must be in place before setUpScrollRange, since showing or hiding the heading
       // changes the room left for lines.
       t.headingHidden = v != 0;
       t.setUpScrollRange(1);
     }},
    {1034, [](const tqfTreeList& t) -> int32_t { return t.hiliteWholeRow; },
     [](tqfTreeList& t, int32_t v) { t.hiliteWholeRow = static_cast<uchar>(v); }},
};

}  // namespace

// Answers in three stages: the attributes whose assignability is fixed or depends on design mode,
// then the kSettings table, then the switch for those that need checks or further work. True means
// that result holds the answer; false lets udAttrib pass the request on to tqfListField.
bool tqfTreeList::attribSettings(short attribute, short operation, valpasstype& params, tqitemref* item,
                                 fldval& result) {
  const bool design = (state(2) & kState2Design) != 0;
  // 753 and 758 can be assigned in design mode only. The numbers answered with 0 belong to methods
  // in kMethods, which are called and not assigned.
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
      // Only an assignment gets here, as udAttrib lets through no operation but get, assign and
      // can-assign. If paramlong finds no number the field keeps its value, yet the answer is
      // still 1 and the tree is redrawn.
      int32_t v = 0;
      if (paramlong(item, params, 1, v)) s.set(*this, v);
      result.setlong(1);
      redrawAll();
    }
    return true;
  }
  switch (attribute) {
    case 53:
      // The count of top-level nodes can only be read; other operations go on to the base class.
      if (operation != kOpGet) return false;
      result.setlong(rootNodeCount());
      return true;
    case 463:
      if (operation == kOpGet) {
        result.setlong(multiple() ? 1 : 0);
      } else if (operation == kOpAssign) {
        int32_t v = 0;
        paramlong(item, params, 1, v);
        // Only the lowest bit counts: 1 and 3 switch multiple selection on, 0 and 2 switch it off.
        setoption(kMultipleSelect, (v & 1) != 0);
        // Without multiple selection several nodes must not stay selected, so switching it off
        // clears the selection of the whole tree.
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
      // 758 shares the column count code with 623 but is answered in design mode only. Its
      // can-assign request has already been answered at the top of the method.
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
      // A count outside 1 to kMostColumns is refused with 0 before anything is changed.
      if (n < 1 || n > kMostColumns) {
        result.setlong(0);
        return true;
      }
      bool setup = false;
      // Applies when 758 first takes a tree from one column to several. The setup flag then keeps
      // the early return below from skipping the width, scroll and redraw steps, even if
      // setUpInitialColConditions has already brought the count to n.
      if (!columnsSetUp && attribute == 758 && columnCount() <= 1 && n > 1) {
        setUpInitialColConditions();
        setup = true;
      }
      if (n == columnCount() && !setup) {
        result.setlong(1);
        return true;
      }
      while (columnCount() < n) addHeadingColumn("", defaultColumnWidth);
      // A column has one entry in mColumns and one in mEdges, so both shrink together. Going from
      // 5 columns to 3 drops the last two with their names and widths; going back to 5 adds them
      // with empty names and the default width.
      while (columnCount() > n) {
        mColumns.pop_back();
        mEdges.pop_back();
      }
      // The widths come first, then the scroll range, and the redraw last, so that the tree is
      // painted with the new layout.
      resetColumnWidths();
      setUpScrollRange(1);
      redrawAll();
      result.setlong(1);
      return true;
    }
    case 366: {
      if (operation == kOpGet) {
        std::string names;
        // Finds the last column with a name, so that empty names at the end add no commas: "A",
        // "", "C", "" reads as "A,,C". With no names at all last stays 0 and the text is empty.
        int16_t last = 0;
        for (int16_t i = 1; i <= columnCount(); i++)
          if (!columnat(i).name.empty()) last = i;
        for (int16_t i = 1; i <= last; i++) names += (i > 1 ? "," : "") + columnat(i).name;
        settext(result, names);
      } else if (operation == kOpAssign) {
        // Sets the name of each existing column and never changes their number. With four columns,
        // "A,B" names the first two and blanks the other two; pieces beyond the last column are
        // ignored.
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
      // In design mode the column widths are left to the base class.
      if (design) return false;
      if (operation == kOpGet) {
        std::string widths;
        for (int16_t i = 1; i <= columnCount(); i++) widths += (i > 1 ? "," : "") + std::to_string(columnat(i).width);
        settext(result, widths);
      } else if (operation == kOpAssign) {
        const std::vector<std::string> pieces = splitcommas(paramtext(item, params, 1));
        // Stops at the shorter of the two, so columns without a piece keep their edge and surplus
        // pieces are ignored.
        for (int16_t i = 1; i <= columnCount() && static_cast<size_t>(i) <= pieces.size(); i++) {
          const std::string& p = pieces[static_cast<size_t>(i - 1)];
          // An empty piece stands for the default width, which lets a caller skip a column; text
          // that doesn't begin with a number becomes 0 through atoi.
          const int32_t w = p.empty() ? defaultColumnWidth : std::atoi(p.c_str());
          // Widths are kept as running edges, so the columns must be set from left to right, each
          // from the edge just set before it. With edge(0) at 0 and a default width of 60,
          // "100,,80" gives the edges 100, 160 and 240.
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
        // Starts outside the valid range, so that a value paramlong doesn't fill in is refused and
        // not taken as mode 0.
        int32_t v = -1;
        paramlong(item, params, 1, v);
        const bool ok = v >= 0 && v < kAlignModes;
        // Assigning the mode already in use answers 1 but saves the redraw.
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
        // The mode goes through doSetHot and is not stored here directly; a value outside 0 to 4
        // never reaches it and answers 0.
        if (ok) doSetHot(v, false);
        result.setlong(ok ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    }
    case 753: {
      if (operation == kOpGet) {
        // The result is given a duplicate, so that changes made to the returned list don't reach
        // defaultLines. With no list, or one without lines, the answer is empty text.
        if (hasDefaultLines && defaultLines.linecnt() > 0) {
          qlist copy;
          copy.dup(defaultLines);
          result.setlist(copy.getlist(), 1, 0);
        } else {
          settext(result, "");
        }
      } else if (operation == kOpAssign) {
        fldval v;
        // The list is taken in design mode only, and only from a list or row value. In other cases
        // nothing is stored, though the answer is still 1.
        if (design && item && item->getparmval(1, params, v) && (v.gettype() == kList || v.gettype() == kRow)) {
          lsttype* l = v.getlist(1, 1, 0);
          if (l) {
            // The old list is let go before the new one is taken over.
            if (hasDefaultLines) defaultLines = qnil;
            defaultLines = l;
            hasDefaultLines = true;
            // A list without lines is stored as the default, but the nodes now in the tree stay as
            // they are.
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
  // Callers get a null pointer for a missing parameter or one that isn't an item reference, and
  // must test for it.
  if (item == nullptr || !item->getparmval(n, params, v) || v.gettype() != kItemref) return nullptr;
  auto* node = dynamic_cast<tqiTreeNode*>(v.getliveitem());
  // A node of another tree list counts as no node, so a method can't link or delete nodes across
  // two trees.
  return node && node->gettree() == tree ? node->getnode() : nullptr;
}

}  // namespace

namespace {

// The icon of a node of the object tree: the classes, their libraries and
// the entry for no class show an object; the root of the components, their
// objects, groups and statement entries a folder.
int32_t objectNodeIcon(const EXTselNode& node) {
  constexpr int32_t kObjectIcon = 1712, kFolderIcon = 1652;
  // A library entry shows the object icon only if its lib is set; without it the entry gets the
  // folder.
  const bool object = node.kind == kSelNoClass || node.kind == kSelClass || (node.kind == kSelLibrary && node.lib);
  return object ? kObjectIcon : kFolderIcon;
}

}  // namespace

// Adds the branch depth first, each node before its children. A node's ident is its place in
// mObjectNodes counted from 1, which is how showObjectNode and objectTree get from a tree node to
// its object node and back. mObjectNodes holds plain pointers into the tree of mObjects and is
// valid only as long as that is.
void tqfTreeList::addObjectNodes(const EXTselNode& from, nodeItem* parent, bool icons) {
  for (const auto& c : from.children) {
    // Entered first, so that the new size is the ident: the first entry gets 1, the next 2. If
    // addNewItem makes no node the entry stays, and later idents still match their places.
    mObjectNodes.push_back(c.get());
    nodeItem* made = addNewItem(c->text, static_cast<int32_t>(mObjectNodes.size()), icons ? objectNodeIcon(*c) : 0,
                                false, parent, 0, nullptr, nullptr, false);
    if (made) addObjectNodes(*c, made, icons);
  }
}

// Makes an object node current in the tree, opening the nodes above it on the way.
void tqfTreeList::showObjectNode(const EXTselNode* node) {
  // Turns the place in mObjectNodes into the ident, place 0 into 1. Object nodes that were not
  // entered, such as the root of the object tree, give null and drop out of the chain.
  const auto nodeof = [this](const EXTselNode* n) -> nodeItem* {
    const auto at = std::find(mObjectNodes.begin(), mObjectNodes.end(), n);
    return at == mObjectNodes.end() ? nullptr
                                    : findNodeByIdent(nullptr, static_cast<int32_t>(at - mObjectNodes.begin() + 1), true);
  };
  // Runs from the wanted node outwards. With three entries the loop below opens 2 and then 1;
  // entry 0, the wanted node itself, is not opened.
  std::vector<nodeItem*> chain;
  for (const EXTselNode* up = node; up; up = up->parent)
    if (nodeItem* n = nodeof(up)) chain.push_back(n);
  if (chain.empty()) return;
  // Outermost first: each opened shows the next.
  for (size_t i = chain.size(); i-- > 1;)
    if (const int32_t line = isNodeVisible(chain[i]); line && !chain[i]->expanded()) expandCollapseNode(line, true);
  // isNodeVisible gives the node's line, or 0 if it isn't shown, in which case the current line
  // stays.
  if (const int32_t line = isNodeVisible(chain.front())) list().setcurline(line);
}

// The first parameter chooses the action: 1 builds the tree from a library, 2 shows a class by
// name, 0 gives the class name of a node. Without that number, or with another one, the result is
// left untouched.
void tqfTreeList::objectTree(valpasstype& params, tqitemref* item, fldval& result) {
  const short given = item ? item->getparmcount(params) : 0;
  int32_t op = -1;
  if (given < 1 || !paramlong(item, params, 1, op)) return;
  fldval v;
  // The item is reached through the shared v, which the next call overwrites. That is why case 1
  // takes the library from parameter 2 before it asks for parameter 5.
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
      // The nodes and the pointers in mObjectNodes go before mObjects is replaced, because they
      // refer to the old object tree. If no library was named, mObjects becomes null and the tree
      // stays empty.
      clearTree();
      mObjectNodes.clear();
      mObjects = lib ? EXTselectObjects::build(lib, cls ? &excluded : nullptr) : nullptr;
      mObjectsLibrary = lib ? libraryname(lib) : std::string();
      if (mObjects) {
        // The first root (the entry for no class) only when asked for.
        const EXTselNode& tree = mObjects->tree();
        for (const auto& top : tree.children) {
          // The entry left out is not put into mObjectNodes either, so the first root shown still
          // has ident 1.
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
      // Puts the tree's library and the separator in front of a bare class name; a name that
      // already contains the separator is looked up as given, and so is an empty one.
      if (!name.empty() && name.find(static_cast<char>(sepch)) == std::string::npos)
        name = mObjectsLibrary + static_cast<char>(sepch) + name;
      // findNode has to succeed first, as current() then gives the node it found.
      if (mObjects && mObjects->findNode(name)) showObjectNode(mObjects->current());
      return;
    }
    case 0: {
      if (given != 2) return;
      std::string name;
      // The ident is checked before it is used as an index, since nodes added by other methods may
      // carry any number. Ident 3 reads entry 2; an ident of 0 or past the end gives an empty
      // name.
      if (nodeItem* node = paramnode(this, item, params, 2); node && mObjects && node->ident >= 1 &&
                                                              node->ident <= static_cast<int32_t>(mObjectNodes.size()))
        name = mObjects->getClass(mObjectNodes[static_cast<size_t>(node->ident - 1)]);
      settext(result, name);
      return;
    }
    default: return;
  }
}

// One call of a tree list's method: the method's number, its parameters
// and the result.
struct treecall {
  tqfTreeList& tree;
  // Lets one handler serve several method numbers, such as 44 to 46 in addnode.
  short attribute;
  // Like the other references here, borrowed from attribMethods for the length of one call; a
  // handler must not keep it.
  valpasstype& params;
  tqitemref* item;
  fldval& result;
};

// The tree list's methods, each true when it answers (attribMethods).
struct tqfTreeListMethods {
  using handler = bool (*)(treecall& c);

  // A node as the result: its item under the field's, or an empty item.
  static bool answernode(treecall& c, nodeItem* node) {
    // Each node item gets its own duplicate of the field's item. A null node still counts as
    // answered, so a search without a hit gives an empty item and not a call to the base class.
    tqiTreeNode* made = node ? tqiTreeNode::make(&c.tree, node, c.item ? c.item->dup(nullptr) : nullptr) : nullptr;
    if (made) c.result.setitemref(made, 1);
    else c.result.setempty(kItemref, 0);
    return true;
  }
  // The column data of parameter n: a list or row as tab-separated text.
  static bool columndata(treecall& c, short n, std::string& out) {
    fldval v;
    // False means that there is no such parameter, which addnode passes on as no column data, as
    // distinct from empty text.
    if (c.item == nullptr || !c.item->getparmval(n, c.params, v)) return false;
    if (v.gettype() == kList || v.gettype() == kRow) tqfTreeList::convertListToTabSep(v, out);
    else out = paramtext(c.item, c.params, n);
    return true;
  }
  // The bars and lines after the nodes changed.
  static void refresh(tqfTreeList& t) {
    t.calcHorzScroll();
    t.setUpScrollRange(1);
    t.redrawAll();
  }

  static bool objecttree(treecall& c) {
    c.tree.objectTree(c.params, c.item, c.result);
    return true;
  }
  // Searches with no start node and with the deep and nocase flags off; method 826 lets the caller
  // choose these.
  static bool findbyname(treecall& c) {
    return answernode(c, c.tree.findNodeByName(nullptr, paramtext(c.item, c.params, 1), false, false));
  }
  static bool findbyident(treecall& c) {
    int32_t ident = 0;
    paramlong(c.item, c.params, 1, ident);
    return answernode(c, c.tree.findNodeByIdent(nullptr, ident, false));
  }
  static bool root(treecall& c) {
    // An empty tree is not answered here, so the request goes on to the base class.
    if (c.tree.getRootNode() == nullptr) return false;
    return answernode(c, c.tree.getRootNode());
  }
  // 44 adds a top-level node; 45 and 46 name the node whose top-level node
  // the new one goes before or after; then the text, ident and column data.
  static bool addnode(treecall& c) {
    tqfTreeList& t = c.tree;
    // For 44 the text, ident and data are parameters 1, 2 and 3; for 45 and 46 the node comes
    // first and they move to 2, 3 and 4.
    const short first = c.attribute == 44 ? 1 : 2;
    // Stays 0 for 44, and also for 45 and 46 if parameter 1 names no node of this tree.
    int32_t position = 0;
    if (c.attribute != 44)
      if (nodeItem* at = paramnode(&t, c.item, c.params, 1))
        position = t.getRootNodeInsertPoint(c.attribute == 45 ? 45 : 46, at);
    int32_t ident = 0;
    paramlong(c.item, c.params, static_cast<short>(first + 1), ident);
    std::string data;
    const bool withData = columndata(c, static_cast<short>(first + 2), data);
    nodeItem* made = t.addNewItem(paramtext(c.item, c.params, first), ident, 0, false, nullptr, position,
                                  withData ? &data : nullptr, nullptr, true);
    refresh(t);
    return answernode(c, made);
  }
  // Deletes the node, or moves it under the node of parameter 2.
  static bool removeormove(treecall& c) {
    tqfTreeList& t = c.tree;
    nodeItem* node = paramnode(&t, c.item, c.params, 1);
    fldval second;
    // An item reference as second parameter makes this a move, even if it turns out not to name a
    // node of this tree; the move then fails with 0 and nothing is deleted.
    const bool moving = c.item && c.item->getparmval(2, c.params, second) && second.gettype() == kItemref;
    if (node == nullptr) {
      // Deleting a node that isn't there counts as done, moving one doesn't.
      c.result.setlong(moving ? 0 : 1);
      return true;
    }
    if (moving) {
      nodeItem* parent = paramnode(&t, c.item, c.params, 2);
      c.result.setlong(parent && t.moveNode(node, parent, 0) ? 1 : 0);
    } else {
      t.deleteNode(node, false, true, false);
      c.result.setlong(1);
    }
    refresh(t);
    return true;
  }
  static bool current(treecall& c) { return answernode(c, c.tree.getCurrentNode()); }
  static bool makecurrent(treecall& c) {
    tqfTreeList& t = c.tree;
    nodeItem* node = paramnode(&t, c.item, c.params, 1);
    if (node == nullptr) {
      // Without a valid node the tree is left with no current line.
      t.setcline(0, 1, 0, 0);
      c.result.setlong(0);
      return true;
    }
    // A node hidden in a collapsed branch has no line, so the current line stays where it is,
    // though the answer is still 1.
    if (const int32_t line = t.isNodeVisible(node)) {
      t.setcline(line, 1, 1, 0);
      // The event is sent only if the field has the user-defined state and is not in design mode.
      if ((t.state(3) & tqfld::kState3UserDefined) && !(t.state(2) & tqfld::kState2Design))
        doFieldEdwc(tqfTreeList::kEvCurrent, &t, nullptr);
    }
    c.result.setlong(1);
    return true;
  }
  static bool nodeatline(treecall& c) {
    int32_t line = 0;
    paramlong(c.item, c.params, 1, line);
    return answernode(c, c.tree.nodeAt(line));
  }
  // 824 the next node, 825 the previous sibling, or for a first child its
  // parent with the flag.
  static bool nextorprevious(treecall& c) {
    tqfTreeList& t = c.tree;
    nodeItem* node = paramnode(&t, c.item, c.params, 1);
    if (node == nullptr) {
      c.result.setlong(0);
      return true;
    }
    int32_t flag = 0;
    paramlong(c.item, c.params, 2, flag);
    if (c.attribute == 824) return answernode(c, nodeItem::getNextNode(node, flag == 1, t.mTops));
    // Top-level nodes have no parent, so their siblings are found in mTops.
    const std::vector<nodeItem*>& among = node->parentNode ? node->parentNode->children : t.mTops;
    const auto at = std::find(among.begin(), among.end(), node);
    // With the children A, B and C, the node before C is B. For A the answer is the parent if the
    // flag is 1, otherwise an empty item; a first top-level node gives an empty item either way.
    if (at != among.begin() && at != among.end()) return answernode(c, *(at - 1));
    return answernode(c, flag == 1 ? node->parentNode : nullptr);
  }
  // A node under the start node by name (826), ident (827) or tag (1053).
  static bool find(treecall& c) {
    tqfTreeList& t = c.tree;
    nodeItem* start = paramnode(&t, c.item, c.params, 1);
    // Both count only when they are exactly 1, and nocase is used only in the search by name.
    int32_t deep = 0, nocase = 0;
    paramlong(c.item, c.params, 3, deep);
    paramlong(c.item, c.params, 4, nocase);
    nodeItem* found = nullptr;
    if (c.attribute == 826) {
      found = t.findNodeByName(start, paramtext(c.item, c.params, 2), deep == 1, nocase == 1);
    } else if (c.attribute == 827) {
      int32_t ident = 0;
      paramlong(c.item, c.params, 2, ident);
      found = t.findNodeByIdent(start, ident, deep == 1);
    } else {
      fldval value;
      if (c.item && c.item->getparmval(2, c.params, value)) found = t.findNodeByTag(start, value, deep == 1);
    }
    if (found == nullptr) {
      c.result.setempty(kItemref, 0);
      // Returns false with the empty item already in the result, so udAttrib still offers the
      // request to the base class.
      return false;
    }
    return answernode(c, found);
  }
  static bool visibleline(treecall& c) {
    if (c.item == nullptr || c.item->getparmcount(c.params) != 1) return false;
    nodeItem* node = paramnode(&c.tree, c.item, c.params, 1);
    // 0 stands both for a node that isn't shown and for a parameter that names no node of this
    // tree.
    c.result.setlong(node ? c.tree.isNodeVisible(node) : 0);
    return true;
  }
  // Moves a node into (mode 1) or after the target node.
  static bool movenode(treecall& c) {
    tqfTreeList& t = c.tree;
    nodeItem* node = paramnode(&t, c.item, c.params, 1);
    nodeItem* target = paramnode(&t, c.item, c.params, 2);
    int32_t mode = 0;
    paramlong(c.item, c.params, 3, mode);
    if (node == nullptr || target == nullptr) {
      c.result.setlong(0);
      return true;
    }
    bool moved = false;
    if (mode == 1) {
      moved = t.moveNode(node, target, 0);
    } else if (target->parentNode) {
      // If the node already sits under the same parent, at or before the target, taking it out
      // moves the target up by one, hence the subtraction. With the target at 3 and the node at 1
      // the new place is 3 + 1 - 1 = 3; for a node from another parent it is 4.
      const int32_t after = target->parentNode->findNodeLine(target);
      moved = t.moveNode(node, target->parentNode, after + 1 - (node->parentNode == target->parentNode &&
                                                                 target->parentNode->findNodeLine(node) <= after ? 1 : 0));
    } else if (node != target && !node->isChild(target)) {
      // Passes true where removeormove passes false, because the same node is put back by the next
      // statement. The insert point is asked for only after the node is out, so it needs no
      // correction like the one above.
      t.deleteNode(node, true, true, false);
      t.addNewNode(node, nullptr, t.getRootNodeInsertPoint(46, target), node);
      moved = true;
    }
    c.result.setlong(moved ? 1 : 0);
    refresh(t);
    return true;
  }
  static bool clear(treecall& c) {
    c.tree.clearTree();
    // The work is done, but false lets udAttrib pass the request on to the base class as well;
    // expandall does the same.
    return false;
  }
  // 763 expands every node, 764 collapses them.
  static bool expandall(treecall& c) {
    c.tree.expandAllNodes(c.attribute == 763);
    return false;
  }
  static bool count(treecall& c) {
    c.result.setlong(c.tree.countAllNodes());
    return true;
  }
  // In-place editing of a column of the current line (made the current
  // field first with parameter 2).
  static bool editcolumn(treecall& c) {
    tqfTreeList& t = c.tree;
    int32_t column = 0, makeCurrent = 0;
    paramlong(c.item, c.params, 1, column);
    paramlong(c.item, c.params, 2, makeCurrent);
    // Must come before the test below, which starts editing only if this tree is the current
    // field.
    if (makeCurrent) tqfld::setCurField(&t);
    nodeItem* node = t.getCurrentNode();
    bool started = false;
    if (node && tqfld::smCurField == &t) {
      // Column 1 and anything below it, including a missing number, mean the node's own text,
      // which needs the node to be editable.
      if (column <= 1) {
        started = node->editable() && t.createEditNode(t.curLine(), node, 1);
      } else if (column <= t.columnCount()) {
        // Set before treeEvent, so that the clicked column is known while the event runs. Editing
        // starts only if the event returns true; a column past the last one answers 0.
        t.mClickedColumn = static_cast<int16_t>(column);
        started = t.treeEvent(tqfTreeList::kCodeColumnClick, node) &&
                  t.createEditNode(t.curLine(), node, static_cast<int16_t>(column));
      }
    }
    c.result.setlong(started ? 1 : 0);
    return true;
  }
  // The selected nodes into the list variable of parameter 1.
  static bool selected(treecall& c) {
    tqfTreeList& t = c.tree;
    fldfnxn ref;
    qlist l;
    // The parameter is taken as a reference to the variable and not as its value, since the list
    // behind it is filled in place.
    if (c.item && c.item->getparmfnxn(1, c.params, ref) && !ref.isempty1()) l = ref;
    if (!l.isvalid()) {
      c.result.setlong(0);
      return true;
    }
    // Only a list without columns is given the item column; one that has columns keeps its own
    // definition and receives the nodes in column 1.
    if (l.colcnt() == 0) {
      finfotype type;
      type.type = kItemref;
      str255 name("noderef", kCsetPlatform);
      l.addcol(1, type, &name);
    }
    // Drops the old lines, so that the list holds just the current selection.
    l.setfinalline(0);
    std::vector<nodeItem*> nodes;
    t.createSelectedNodeList(nodes, nullptr, false);
    for (nodeItem* n : nodes) {
      const int32_t line = l.insline(0, nullptr, 0);
      fldval v;
      if (tqiTreeNode* made = tqiTreeNode::make(&t, n, c.item ? c.item->dup(nullptr) : nullptr)) v.setitemref(made, 1);
      l.putcval(line, 1, v);
    }
    l = static_cast<lsttype*>(nullptr);  // the variable keeps its list
    c.result.setlong(1);
    return true;
  }
  static bool columnalign(treecall& c) {
    tqfTreeList& t = c.tree;
    int32_t n = 0;
    paramlong(c.item, c.params, 1, n);
    // A column whose align is 15 answers with the justification of the field's text instead of a
    // setting of its own.
    if (n < 1 || n > t.columnCount()) c.result.setlong(0);
    else c.result.setlong(t.columnat(static_cast<int16_t>(n)).align == 15 ? t.textspec().justification
                                                                          : t.columnat(static_cast<int16_t>(n)).align);
    return true;
  }
  static bool setcolumnalign(treecall& c) {
    tqfTreeList& t = c.tree;
    int32_t n = 0, a = 0;
    paramlong(c.item, c.params, 1, n);
    paramlong(c.item, c.params, 2, a);
    // Column 1 holds the tree itself and is refused, as is an alignment other than 0, 1 or 2.
    const bool ok = n >= 2 && n <= t.columnCount() && a >= 0 && a <= 2;
    if (ok) {
      t.setColumnAlign(static_cast<int16_t>(n), static_cast<uchar>(a));
      t.redrawAll();
    }
    c.result.setlong(ok ? 1 : 0);
    return true;
  }
  // The tree's nodes into (828) or from (829) a list: mode, start node (the
  // whole tree here), the list variable.
  static bool listdata(treecall& c) {
    tqfTreeList& t = c.tree;
    int32_t mode = 0;
    paramlong(c.item, c.params, 1, mode);
    fldfnxn ref;
    // Parameter 3 must be a variable holding a list; otherwise the answer is 0 and neither the
    // tree nor the variable is changed.
    if (c.item == nullptr || !c.item->getparmfnxn(3, c.params, ref) || ref.isempty1()) {
      c.result.setlong(0);
      return true;
    }
    qlist l;
    l = ref;
    if (!l.isvalid()) {
      c.result.setlong(0);
      return true;
    }
    const auto cols = static_cast<int16_t>(l.colcnt());
    if (c.attribute == 828) {
      if (mode == 1 || mode == 2) t.getList(nullptr, l, false, mode == 2);
      else t.getListDataPacked(nullptr, l);
    } else {
      // The node's fixed columns stand at the end of the list, so the numbers passed are counted
      // back from the column count. With 8 columns, mode 1 passes 3 and 5, mode 2 passes 2 and 5
      // with 3 as the last argument, and mode 3 passes 2 and 6. Any other mode uses the packed
      // form.
      if (mode == 1) t.setList(nullptr, l, static_cast<int16_t>(cols - 5), 5, false, 0);
      else if (mode == 2) t.setList(nullptr, l, static_cast<int16_t>(cols - 6), 5, false, static_cast<int16_t>(cols - 5));
      else if (mode == 3) t.setList(nullptr, l, static_cast<int16_t>(cols - 6), 6, false, 0);
      else t.setListDataPacked(nullptr, l);
      // Only reading from a list changes the nodes, so 828 needs no refresh.
      refresh(t);
    }
    c.result.setlong(1);
    return true;
  }

  struct entry {
    short attribute;
    handler handle;
  };
  // By method number.
  static constexpr entry kMethods[] = {
      {40, findbyname},     {41, findbyident},   {42, root},           {44, addnode},        {45, addnode},
      {46, addnode},        {49, removeormove},  {247, objecttree},    {279, editcolumn},    {598, columnalign},
      {599, setcolumnalign}, {754, current},     {755, clear},         {761, makecurrent},   {763, expandall},
      {764, expandall},     {769, nodeatline},   {824, nextorprevious}, {825, nextorprevious}, {826, find},
      {827, find},          {828, listdata},     {829, listdata},      {938, count},         {939, visibleline},
      {1053, find},         {1089, movenode},    {1123, selected},
  };
  // Tests for strictly rising numbers, so a number entered twice fails as well as one out of
  // order. It runs at compile time through the static_assert below.
  static constexpr bool sorted() {
    for (std::size_t i = 1; i < std::size(kMethods); ++i)
      if (kMethods[i - 1].attribute >= kMethods[i].attribute) return false;
    return true;
  }
  static handler handlerfor(short attribute) {
    const entry* const last = std::end(kMethods);
    // Finds the first entry whose number is not below the one asked for, so the number must still
    // be compared: 43 lands on the entry for 44 and gives null, and so does a number past 1123.
    const entry* const at = std::lower_bound(std::begin(kMethods), last, attribute,
                                             [](const entry& e, short a) { return e.attribute < a; });
    return at != last && at->attribute == attribute ? at->handle : nullptr;
  }
};
// Stands after the struct because a constexpr member function can't be evaluated in a constant
// expression until its class is complete.
static_assert(tqfTreeListMethods::sorted(), "the tree list's methods are looked up by number");

// False means either that no method has this number or that its handler chose to pass the request
// on; udAttrib treats both alike.
bool tqfTreeList::attribMethods(short attribute, valpasstype& params, tqitemref* item, fldval& result) {
  const tqfTreeListMethods::handler handle = tqfTreeListMethods::handlerfor(attribute);
  if (handle == nullptr) return false;
  treecall call{*this, attribute, params, item, result};
  return handle(call);
}

// Entry point for the tree's notation: methods first, then settings, then tqfListField for what
// neither has answered. A request for a sub-item goes straight to the base class.
bool tqfTreeList::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  if (subItem == 0) {
    // A method call arrives as a get, so reading a method's number runs it, with its side effects.
    // Assign and can-assign skip the methods.
    if (operation == kOpGet && attribMethods(attribute, params, item, result)) return true;
    if ((operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign) &&
        attribSettings(attribute, operation, params, item, result))
      return true;
  }
  return tqfListField::udAttrib(item, attribute, operation, subItem, params, result);
}
