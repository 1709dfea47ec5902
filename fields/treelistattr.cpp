// The tree list's notation: its display and column settings, the heading
// texts and widths, the column count, hot tracking, and the methods that
// clear, expand and collapse the tree, count its nodes and exchange them
// with list variables.

#include <algorithm>
#include <string>

#include "core/data/lsttype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/stdfields.h"
#include "fields/tqftreelist.h"

namespace {

// The constants of the hot tracking group (1456 to 1460) and the column
// alignment group (1070 to 1074), by their values from 0.
constexpr int32_t kHotModes = 5, kAlignModes = 5;
constexpr int16_t kLeastColumnWidth = 5, kMostColumnWidth = 500;

std::string paramtext(tqitemref* item, valpasstype& params, short n) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v)) return {};
  str255 s;
  v.getchar(s, 0);
  if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
  return std::string(s.view());
}
bool paramlong(tqitemref* item, valpasstype& params, short n, int32_t& out) {
  fldval v;
  if (item == nullptr || !item->getparmval(n, params, v)) return false;
  out = v.getlong();
  return true;
}
std::vector<std::string> splitcommas(const std::string& t) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t c = t.find(','); c != std::string::npos; start = c + 1, c = t.find(',', start))
    out.push_back(t.substr(start, c - start));
  out.push_back(t.substr(start));
  return out;
}
void settext(fldval& v, const std::string& t) {
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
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

bool tqfTreeList::attribMethods(short attribute, valpasstype& params, tqitemref* item, fldval& result) {
  switch (attribute) {
    case 755:
      clearTree();
      return false;
    case 763:
    case 764:
      expandAllNodes(attribute == 763);
      return false;
    case 938: result.setlong(countAllNodes()); return true;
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
