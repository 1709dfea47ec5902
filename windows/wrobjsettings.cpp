// The settings of window class records of particular field types: those
// kept in the columns of the record's row (lists, grids, tab strips,
// pictures), their calculations (tooltips, class names), packed values,
// field classes, where a record sits, and the names of a list's columns.

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "fields/fieldstyles.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "windows/wrprops.h"
#include "windows/rformfmt.h"
#include "windows/wrcomp.h"
#include "windows/wrfmtobjs.h"
#include "windows/wrinfo.h"
#include "windows/wrlink.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrorder.h"
#include "windows/wrrecords.h"
#include "windows/wrobjattr.h"
#include "windows/wrfmt.h"

namespace wrobjattr {

// The settings of particular field types: kept in columns of the row in
// record column 3 (a plain value there is the row's one column, as a
// picture keeps its alignment), or in columns of the record itself. Each
// is a number, a text, a bit of a word, a constant of a range, a colour
// valid while its bit of another column is set, a list, or a flag kept
// as 1 or 0.
enum rowkind : uint8_t {
  kRowLong, kRowText, kRowBit, kRowConstant, kRowColour, kRowNotNegative, kRowClamped, kRowRange, kRowList, kRowFlag
};
struct rowatt {
  short attnum;
  std::initializer_list<int32_t> types;
  bool inrecord;     // a column of the record itself, not of its row
  short column;
  rowkind kind;
  uint32_t bit;      // kRowBit: the bit; kRowColour: the bit of column validcol
  bool inverted;
  short first, last;  // kRowConstant, kRowClamped, kRowRange: the range; kRowColour: validcol
  int32_t colourdefault;
};
// The colours a list takes while it has none of its own.
constexpr int32_t kDefaultRowColour = static_cast<int32_t>(0x80000033), kDefaultFillColour = static_cast<int32_t>(0x80000031);
// The columns the first settings word of headed lists, tree lists and
// grids are kept in.
constexpr short kHeadedFlags = 3, kTreeFlags = 15, kGridFlags = 14;
// The kinds a background-object field holds (kAttBackKind): the field-type
// constants of the background objects.
constexpr short kFirstBackKind = 116, kLastBackKind = 121, kOtherBackKind = 127;
const rowatt kRowAtts[] = {
    // Grids: their own settings, the selection, the column count (475).
    {739, {kStringGrid, kDataGrid}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {740, {kStringGrid, kDataGrid}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {741, {kStringGrid, kDataGrid}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {742, {kStringGrid, kDataGrid}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {757, {kStringGrid, kDataGrid}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {758, {kStringGrid, kDataGrid}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {475, {kStringGrid, kDataGrid}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {902, {kStringGrid, kDataGrid}, false, 12, kRowLong, 0, false, 0, 0, 0},
    {904, {kStringGrid, kDataGrid}, false, 13, kRowLong, 0, false, 0, 0, 0},
    {267, {kStringGrid, kDataGrid}, false, kGridFlags, kRowBit, b(0), true, 0, 0, 0},
    {903, {kStringGrid, kDataGrid}, true, 56, kRowFlag, 0, false, 0, 0, 0},
    {905, {kStringGrid, kDataGrid}, true, 57, kRowFlag, 0, false, 0, 0, 0},
    {365, {kDataGrid}, false, 9, kRowLong, 0, false, 0, 0, 0},
    {997, {kDataGrid}, false, 15, kRowLong, 0, false, 0, 0, 0},
    {1114, {kDataGrid}, false, 16, kRowClamped, 0, false, 2, 100, 5},
    {1169, {kDataGrid}, false, 17, kRowBit, b(0), false, 0, 0, 0},
    // Headed lists.
    {741, {kHeadedList}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {758, {kHeadedList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {276, {kHeadedList}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {269, {kHeadedList}, false, kHeadedFlags, kRowBit, b(0), false, 0, 0, 0},
    {266, {kHeadedList}, false, kHeadedFlags, kRowBit, b(1), false, 0, 0, 0},
    {267, {kHeadedList}, false, kHeadedFlags, kRowBit, b(2), false, 0, 0, 0},
    {268, {kHeadedList}, false, kHeadedFlags, kRowBit, b(3), false, 0, 0, 0},
    {993, {kHeadedList}, false, kHeadedFlags, kRowBit, b(6), false, 0, 0, 0},
    {1084, {kHeadedList}, false, kHeadedFlags, kRowBit, b(7), false, 0, 0, 0},
    {1103, {kHeadedList}, false, kHeadedFlags, kRowBit, b(8), false, 0, 0, 0},
    {287, {kHeadedList, kTreeList}, false, 7, kRowColour, 0x10, false, 3, 0, kDefaultRowColour},
    {818, {kHeadedList, kTreeList}, false, 8, kRowColour, 0x20, false, 3, 0, kDefaultFillColour},
    // Tree lists.
    {745, {kTreeList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {744, {kTreeList}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {746, {kTreeList}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {747, {kTreeList}, false, 4, kRowConstant, 0, false, 820, 822, 0},
    {748, {kTreeList}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {749, {kTreeList}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {750, {kTreeList}, false, 7, kRowLong, 0, false, 0, 0, 0},
    {751, {kTreeList}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {752, {kTreeList}, false, 9, kRowLong, 0, false, 0, 0, 0},
    {767, {kTreeList}, false, 11, kRowLong, 0, false, 0, 0, 0},
    {758, {kTreeList}, false, 12, kRowLong, 0, false, 0, 0, 0},
    {741, {kTreeList}, false, 13, kRowLong, 0, false, 0, 0, 0},
    {1108, {kTreeList}, false, 19, kRowConstant, 0, false, 1456, 1460, 0},
    {753, {kTreeList}, false, 10, kRowList, 0, false, 0, 0, 0},  // the default lines
    {266, {kTreeList}, false, kTreeFlags, kRowBit, b(0), false, 0, 0, 0},
    {267, {kTreeList}, false, kTreeFlags, kRowBit, b(1), false, 0, 0, 0},
    {268, {kTreeList}, false, kTreeFlags, kRowBit, b(2), false, 0, 0, 0},
    {993, {kTreeList}, false, kTreeFlags, kRowBit, b(5), true, 0, 0, 0},
    {1034, {kTreeList}, false, kTreeFlags, kRowBit, b(7), true, 0, 0, 0},
    // Tab strips, as the tab strip keeps them.
    {832, {kTabStrip}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {833, {kTabStrip}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {834, {kTabStrip}, false, 3, kRowLong, 0, false, 0, 0, 0},
    {835, {kTabStrip}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {836, {kTabStrip}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {837, {kTabStrip}, false, 6, kRowLong, 0, false, 0, 0, 0},
    {839, {kTabStrip}, false, 7, kRowLong, 0, false, 0, 0, 0},
    {838, {kTabStrip}, false, 8, kRowLong, 0, false, 0, 0, 0},
    {864, {kTabStrip}, false, 9, kRowLong, 0, false, 0, 0, 0},
    // Icon arrays.
    {277, {kIconArray}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {276, {kIconArray}, false, 2, kRowLong, 0, false, 0, 0, 0},
    {273, {kIconArray}, false, 3, kRowBit, b(0), false, 0, 0, 0},
    {274, {kIconArray}, false, 3, kRowBit, b(1), false, 0, 0, 0},
    {272, {kIconArray}, false, 3, kRowBit, b(2), false, 0, 0, 0},
    {275, {kIconArray}, false, 3, kRowBit, b(3), false, 0, 0, 0},
    {212, {kIconArray}, false, 3, kRowBit, b(4), false, 0, 0, 0},
    {1075, {kIconArray}, false, 4, kRowLong, 0, false, 0, 0, 0},
    {1076, {kIconArray}, false, 5, kRowLong, 0, false, 0, 0, 0},
    {1080, {kIconArray}, false, 6, kRowLong, 0, false, 0, 0, 0},
    // Check-box lists, entry fields, pictures, background-object fields.
    {250, {kCheckList}, false, 1, kRowLong, 0, false, 0, 0, 0},
    {933, {kCheckList}, false, 2, kRowNotNegative, 0, false, 0, 0, 0},
    {727, {kEntryType}, false, 1, kRowText, 0, false, 0, 0, 0},
    {kAttPictureAlign, {kPictureField}, false, 1, kRowConstant, 0, false, 1088, 1096, 0},
    {kAttBackKind, {kBackObjectField}, true, convrec::kObjStyle, kRowConstant, 0, false,
     tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant, 0},
    // Every type: the theme (1019), the three cursors (880 to 882).
    {1019, {}, true, 59, kRowConstant, 0, false, 1370, 1378, 0},
    {880, {}, true, 53, kRowLong, 0, false, 0, 0, 0},
    {881, {}, true, 54, kRowLong, 0, false, 0, 0, 0},
    {882, {}, true, 55, kRowLong, 0, false, 0, 0, 0},
    // Every type: the top again, the floating offset and the two break
    // counts, each from 0 to the greatest coordinate.
    {550, {}, true, convrec::kObjTop, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {551, {}, true, 8, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {560, {}, true, 25, kRowRange, 0, false, 0, kMostCoordinate, 0},
    {562, {}, true, 26, kRowRange, 0, false, 0, kMostCoordinate, 0},
    // External components: the names of their library and control.
    {kAttComponentLibrary, {kComponentType, kBackComponentType}, true, 45, kRowText, 0, false, 0, 0, 0},
    {kAttComponentName, {kComponentType, kBackComponentType}, true, 46, kRowText, 0, false, 0, 0, 0},
    // Every type: the help context and the name of the context menu.
    {759, {}, true, 51, kRowLong, 0, false, 0, 0, 0},
    {kAttContextMenu, {}, true, 52, kRowText, 0, false, 0, 0, 0},
};
// A cursor number below this is kept in the high byte of its column.
constexpr int32_t kFirstOwnCursor = 28;
constexpr int kCursorShift = 24;

// A copy of a value borrows its data: the list's copy takes its own.
void owned(std::vector<fldval>& values, const fldval& v) {
  values.emplace_back();
  values.back() = v;
  values.back().makemine1();
}

// The values of the row record column 3 holds, each of its own type; a
// plain value there is the row's one column, none an empty row.
std::vector<fldval> rowof(crbtype& record, bool& plain) {
  std::vector<fldval> values;
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjStyle, v, 0);
  const bool isrow = v != nullptr && (v->gettype() == kRow || (v->gettype() == kList && v->getsubtype() == 1));
  plain = v != nullptr && !isrow && v->gettype() != kList && !v->isnull();
  if (plain) {
    owned(values, *v);
    return values;
  }
  lsttype* list = isrow ? v->getlist(0, 1, 0) : nullptr;
  rdeftype* def = list != nullptr ? list->getrdef() : nullptr;
  const short cols = def != nullptr ? def->fldcnt() : static_cast<short>(0);
  for (short col = 1; col <= cols; ++col) {
    fldval c;
    FLDgetrowvalue(&record, convrec::kObjStyle, col, c);
    owned(values, c);
  }
  return values;
}

// A one-line row of the values, one column each of its own type; false
// when it cannot be made.
bool makerow(std::vector<fldval>& values, fldval& out) {
  qlist row;
  if (row.clear(listVariable) != 0) return false;
  for (size_t k = 0; k < values.size(); ++k) {
    finfotype type;
    type.type = values[k].gettype();
    if (type.type == kCharacter) type.length = finfotype::kMaxVarLength;
    if (row.addcol(static_cast<short>(k + 1), type, nullptr) != static_cast<short>(k + 1)) {
      row = qnil;
      return false;
    }
  }
  if (row.insline(0, nullptr, 0) != 1) {
    row = qnil;
    return false;
  }
  for (size_t k = 0; k < values.size(); ++k) row.putcval(1, static_cast<short>(k + 1), values[k]);
  row.getlist()->setrow(1);
  out.setlist(row.getlist(), 1, 1);
  return true;
}

// Column col of the row of record column 3 takes a value; the row grows
// to hold it (new columns 0), a plain value stays plain in column 1.
// False when the row cannot be made.
bool setrowcolumn(crbtype& record, short col, fldval& value) {
  bool plain = false;
  std::vector<fldval> values = rowof(record, plain);
  if (plain && col == 1) {
    record.putfval(convrec::kObjStyle, value);
    return true;
  }
  while (values.size() < static_cast<size_t>(col)) {
    fldval zero;
    zero.setlong(0);
    values.push_back(zero);
  }
  values[static_cast<size_t>(col - 1)] = value;
  values[static_cast<size_t>(col - 1)].makemine1();
  fldval row;
  if (!makerow(values, row)) return false;
  record.putfval(convrec::kObjStyle, row);
  return true;
}

fldval rowcolumn(crbtype& record, short col) {
  bool plain = false;
  std::vector<fldval> values = rowof(record, plain);
  fldval out;
  out.setlong(0);
  if (col >= 1 && static_cast<size_t>(col) <= values.size()) {
    out = values[static_cast<size_t>(col - 1)];
    out.makemine1();
  }
  return out;
}

const rowatt* rowattof(short a, int32_t type) {
  for (const rowatt& e : kRowAtts)
    if (e.attnum == a && (e.types.size() == 0 || std::find(e.types.begin(), e.types.end(), type) != e.types.end()))
      return &e;
  return nullptr;
}

// A picture's placement (986) is a picture field's, and that of an
// external component whose component data row (column 49) says in its
// first column that it shows a picture.
constexpr int32_t kPictureComponent = 2;
bool picturecomponent(crbtype& record) {
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  if (type != kComponentType && type != kBackComponentType) return false;
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjComponentData, v, 0);
  if (v == nullptr || v->isnull() || (v->gettype() != kRow && v->gettype() != kList)) return false;
  fldval first;
  FLDgetrowvalue(&record, convrec::kObjComponentData, 1, first);
  return first.getlong() == kPictureComponent;
}

// The kinds a background-object field can hold, as the names of their
// constants.
void backobjectkinds(fldval& result) {
  attnums::doPropList(result, kFirstBackKind, kLastBackKind);
  lsttype* names = result.gettype() == kList ? result.getlist(0, 1, 0) : nullptr;
  str255 name;
  fldval::getpreconst(kOtherBackKind, name);
  qlist list(names);
  const int32_t line = names != nullptr && !name.empty() ? list.insline(0, nullptr, 0) : 0;
  if (line <= 0) return;
  fldval cell;
  cell.setchar(name, 0);
  list.putcval(line, 1, cell);
}

bool rowattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
               fldval& result) {
  if (c == 0 && b == kOpList && a == kAttBackKind) {
    backobjectkinds(result);
    return true;
  }
  // The context menu is one of the library's menu classes.
  if (c == 0 && b == kOpList && a == kAttContextMenu) {
    attnums::doPropList(result, cls.app, kFmtMenu);
    return true;
  }
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  const rowatt* r = rowattof(a, type);
  if (r == nullptr && a == kAttPictureAlign && picturecomponent(*record)) r = rowattof(a, kPictureField);
  if (r == nullptr) return false;
  const bool background = r->attnum == kAttBackKind;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  auto stored = [&](crbtype& rec) -> fldval {
    if (r->inrecord) {
      fldval out;
      fldval* held = nullptr;
      rec.getfvalp(r->column, held, 0);
      if (held != nullptr) {
        out = *held;
        out.makemine1();
      }
      return out;
    }
    return rowcolumn(rec, r->column);
  };
  fldval now = stored(*record);
  if (b == kOpGet) {
    const int32_t n = now.getlong();
    switch (r->kind) {
      case kRowText: {
        str255 text;
        if (now.gettype() == kCharacter) now.getchar(text, 0);
        result.setchar(text, 0);
        break;
      }
      case kRowBit: result.setlong(((static_cast<uint32_t>(n) & r->bit) != 0) != r->inverted ? 1 : 0); break;
      case kRowConstant: result.setconstant(r->first, r->last, n); break;
      case kRowColour: {
        const bool valid = (static_cast<uint32_t>(rowcolumn(*record, r->first).getlong()) & r->bit) != 0;
        result.setlong(valid ? n : r->colourdefault);
        break;
      }
      case kRowClamped: result.setlong(n == 0 ? r->colourdefault : n); break;
      case kRowFlag: result.setlong(n != 0 ? 1 : 0); break;
      case kRowList:
        // None yet reads as no lines.
        if (now.gettype() == kList) {
          result = now;
          result.makemine1();
        } else {
          result.setempty(kList, 0);
        }
        break;
      default: result.setlong(n);
    }
    return true;
  }
  bool done = given;
  fldval put;
  int32_t n = 0;
  if (done && r->kind == kRowConstant) {
    // A background-object field holds only the kinds of background object.
    uchar ok = 0;
    n = background ? v.getlong(kFirstBackKind, kLastBackKind, kOtherBackKind, kOtherBackKind, &ok)
                   : v.getlong(r->first, r->last, &ok);
    done = ok != 0;
  } else if (done && r->kind == kRowList) {
    // Only a list is taken.
    done = v.gettype() == kList;
  } else if (done && r->kind != kRowText) {
    n = v.getlong();
  }
  if (done) {
    switch (r->kind) {
      case kRowText: {
        str255 text;
        v.getchar(text, 0);
        put.setchar(text, 0);
        break;
      }
      case kRowBit: {
        const bool on = (n != 0) != r->inverted;
        const auto word = static_cast<uint32_t>(now.getlong());
        put.setlong(static_cast<int32_t>(on ? word | r->bit : word & ~r->bit));
        break;
      }
      case kRowNotNegative:
        done = n >= 0;
        put.setlong(n);
        break;
      case kRowRange:
        done = n >= r->first && n <= r->last;
        put.setlong(n);
        break;
      case kRowClamped: put.setlong(std::clamp(n, static_cast<int32_t>(r->first), static_cast<int32_t>(r->last))); break;
      case kRowList:
        put = v;
        put.makemine1();
        break;
      case kRowFlag: put.setlong(n != 0 ? 1 : 0); break;
      default:
        // A cursor of the program's own is kept in the high byte.
        if (r->attnum >= 880 && r->attnum <= 882 && n >= 0 && n < kFirstOwnCursor) n <<= kCursorShift;
        put.setlong(n);
    }
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    if (r->inrecord) {
      record->putfval(r->column, put);
    } else {
      done = setrowcolumn(*record, r->column, put);
      // A colour of its own marks the list as having one.
      if (done && r->kind == kRowColour) {
        fldval valid;
        valid.setlong(static_cast<int32_t>(static_cast<uint32_t>(rowcolumn(*record, r->first).getlong()) | r->bit));
        done = setrowcolumn(*record, r->first, valid);
      }
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    // A component named in full takes the values its component starts with;
    // named anew, it keeps none of the values the one before kept.
    if (done && (r->attnum == kAttComponentLibrary || r->attnum == kAttComponentName)) {
      str255 was, is;
      if (now.gettype() == kCharacter) now.getchar(was, 0);
      put.getchar(is, 0);
      if (was.view() != is.view()) wrcomp::clearstored(*record);
      wrcomp::gInitExtField(fmt, number, classloc(cls), item);
    }
    done = store(cls) && done;
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The calculations of window records besides their data: the tooltip
// (262) and a subwindow's class name (539), calculations of data kind 16
// in remote form classes and 0 in window classes, read as their text and
// assigned as a text that is tokenised at the class (an empty text takes
// none; one that does not tokenise is refused and the record keeps its
// own). A tooltip an older class kept as plain text reads as that text:
// it is not tokenised here, where a text that is no calculation would be
// lost.
constexpr short kObjClassName = 28;

// The kind of calculation of the tooltip and class name of cls's records:
// that of a field's tooltip in the class.
short textcalckind(const fmtref& cls) { return tqfld::tooltipKind(classloc(cls)); }

// A tooltip an older class kept as plain text, tooltip, becomes that text
// tokenised at cls, or an empty calculation when it does not tokenise. A
// tooltip already a calculation stays as it is.
void tokenisetooltip(fldval& tooltip, const fmtref& cls) {
  if (tooltip.gettype() != kCharacter) return;
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  tooltip.getchar(p, n, lock, cs, 0);
  fldval calc;
  if (n <= 0 || calc.toksetcalc(classloc(cls), textcalckind(cls), cs, p, n) != 0) calc.setempty(fftCalculation, 0);
  tooltip.makefrom(calc);
}

bool tipandclassattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result) {
  if (c != 0 || (a != kAttTooltip && a != kAttClassName)) return false;
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const short column = a == kAttTooltip ? static_cast<short>(convrec::kObjTooltip) : kObjClassName;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const locptype at = classloc(cls);
  if (b == kOpGet) {
    fldval* v = nullptr;
    record->getfvalp(column, v, 0);
    str255 plain;
    if (v != nullptr && v->gettype() == kCharacter) v->getchar(plain, 0);
    const std::string text = v != nullptr && v->gettype() == kCharacter ? std::string(plain.view()) : calcvaluetext(at, v);
    result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  bool done = have;
  fldval calc;
  if (done) {
    uchar* p = nullptr;
    int32_t n = 0;
    uchar cs = kCsetNative;
    hptrlock lock;
    given.getchar(p, n, lock, cs, 0);
    if (n <= 0) calc.setnull(fftCalculation, 0);
    else done = calc.toksetcalc(at, textcalckind(cls), cs, p, n) == 0;
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    if (a == kAttTooltip) wrfmt::settooltip(record, calc);
    else record->putfval(column, calc);
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// Settings of window records kept packed in a column: the drag-and-drop
// settings (kind 14 in column 34: the mode as a constant, the scope and
// the drop flags), the drop list's height in lines (column 35: 0 or less
// is 5), the two resolutions (column 63, the first in the high half: 0 or
// 72 to 9600; a record with either sets its first flag bit 12), and the
// subwindow style flag (kind 15 in column 44).
constexpr short kAttDropHeight = kAttDropLines, kAttFirstResolution = 1067, kAttSecondResolution = 1068, kAttSubwindowStyle = 537;
constexpr short kObjDragDrop = 34, kObjSubwindowStyle = 44;
constexpr short kFirstDragMode = 331, kLastDragMode = 336, kLastChosenDragMode = 334, kLastFormDragMode = 332;
constexpr int32_t kLeastResolution = 72, kMostResolution = 9600;
constexpr uint32_t kResolutionFlag = 1u << 12;
constexpr attribtype kAttSubwindowKind = attkind::kSubwindowStyle;

bool packedattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0) return false;
  if (a != kAttDragMode && a != kAttDragScope && a != kAttDropFlags && a != kAttDropHeight &&
      a != kAttFirstResolution && a != kAttSecondResolution && a != kAttSubwindowStyle)
    return false;
  const bool listing = b == kOpList && a == kAttDragMode;
  if (!listing && b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  if (listing) {
    // A remote form's fields drag only the first two ways.
    attnums::doPropList(result, kFirstDragMode,
                        instfmt(cls).gettype() == kFmtRemoteForm ? kLastFormDragMode : kLastChosenDragMode);
    return true;
  }
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const bool drag = a == kAttDragMode || a == kAttDragScope || a == kAttDropFlags;
  attval dd;
  dd.cfromx(attkind::kDragDrop, static_cast<uint32_t>(record->getlong(kObjDragDrop)));
  int32_t mode = 0, scope = 0;
  uint32_t flags = 0;
  dd.getdragdrop(mode, scope, flags);
  int32_t resolutions[2] = {0, 0};
  wrrec::getResolution(record, resolutions[0], resolutions[1]);
  attval sub;
  sub.cfromx(kAttSubwindowKind, static_cast<uint32_t>(record->getlong(kObjSubwindowStyle)));
  if (b == kOpGet) {
    switch (a) {
      case kAttDragMode: result.setconstant(kFirstDragMode, kLastDragMode, mode); break;
      case kAttDragScope: result.setlong(scope); break;
      case kAttDropFlags: result.setlong(static_cast<int32_t>(flags)); break;
      case kAttDropHeight: result.setlong(wrrec::getdroplistheight(record)); break;
      case kAttSubwindowStyle: result.setlong(sub.value() != 0 ? 1 : 0); break;
      default: result.setlong(resolutions[a == kAttFirstResolution ? 0 : 1]);
    }
    return true;
  }
  bool done = given;
  int32_t n = 0;
  if (done && a == kAttDragMode) {
    uchar ok = 0;
    n = v.getlong(kFirstDragMode, kLastDragMode, &ok);
    done = ok != 0;
  } else if (done) {
    n = v.getlong();
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    if (drag) {
      if (a == kAttDragMode) mode = n;
      else if (a == kAttDragScope) scope = n;
      else flags = static_cast<uint32_t>(n);
      dd.setdragdrop(mode, scope, flags);
      uint32_t word = static_cast<uint32_t>(record->getlong(kObjDragDrop));
      dd.ctox(attkind::kDragDrop, word);
      record->setlong(kObjDragDrop, static_cast<int32_t>(word));
    } else if (a == kAttDropHeight) {
      wrrec::setdroplistheight(record, n);
    } else if (a == kAttSubwindowStyle) {
      uint32_t word = static_cast<uint32_t>(record->getlong(kObjSubwindowStyle));
      attval(kAttSubwindowKind, n != 0 ? 1u : 0u).ctox(kAttSubwindowKind, word);
      record->setlong(kObjSubwindowStyle, static_cast<int32_t>(word));
    } else {
      resolutions[a == kAttFirstResolution ? 0 : 1] = n == 0 ? 0 : std::clamp(n, kLeastResolution, kMostResolution);
      wrrec::setResolution(record, resolutions[0], resolutions[1]);
      if (resolutions[0] != 0 || resolutions[1] != 0)
        record->setlong(convrec::kObjFlags,
                        static_cast<int32_t>(static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) | kResolutionFlag));
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
    // The flag of having a resolution goes with the values.
    if (done && (a == kAttFirstResolution || a == kAttSecondResolution))
      flddesignsvc().inspectorline(kAttHasResolution);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// Settings a field class keeps in its own form in the record: a masked
// entry field's format, input mask, format mode and empty flag, a drop
// list's and a combo box's default lines, a combo box's list variable, a
// colour palette's buttons, a check-box list's check icon and enable
// column.
// The field is made from the record as a window in design would make it
// and asked; what it accepts it writes back into the record, as a window
// in design saves it, so the class keeps only what the field takes.
struct fieldclassatt {
  short attnum;
  int32_t type;
};
constexpr int32_t kMaskedEntry = 15, kDropList = 8, kComboBox = 11, kCheckBoxList = 22, kColourPalette = 32;
constexpr fieldclassatt kFieldClassAtts[] = {
    {724, kMaskedEntry}, {725, kMaskedEntry}, {726, kMaskedEntry}, {927, kMaskedEntry},
    {743, kDropList},    {743, kComboBox},    {435, kComboBox},
    {1118, kColourPalette}, {250, kCheckBoxList}, {933, kCheckBoxList},
};
constexpr uchar kCreateInDesign = 0x01;

bool fieldclassattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (std::none_of(std::begin(kFieldClassAtts), std::end(kFieldClassAtts),
                   [&](const fieldclassatt& e) { return e.attnum == a; }))
    return false;
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto type = held.type();
  if (std::none_of(std::begin(kFieldClassAtts), std::end(kFieldClassAtts),
                   [&](const fieldclassatt& e) { return e.attnum == a && e.type == type; }))
    return false;
  FLDcreateStruct create;
  create.flags = kCreateInDesign;
  const locptype at = classloc(cls);
  std::unique_ptr<tqfld> field(FLDmakeStandardField(type, record, create, at));
  if (field == nullptr || !field->udAttrib(item, a, b, c, vp, result)) return false;
  if (b != kOpAssign || result.getlong() == 0) return true;
  // Reading the value may have reached other records: the record is taken
  // again for the change.
  record = recordof(fmt, number, 1);
  const bool done = record != nullptr && FLDsaveStandardField(field.get(), record);
  if (done) fmt.setalt(kFmtColFields);
  result.setlong(done && store(cls) ? 1 : 0);
  return true;
}

constexpr int kGridPartShift = 16, kGridColumnShift = 24;
constexpr int32_t kGridPartMask = 0xFF;
constexpr int32_t kLineGap = 2;

constexpr int32_t kOneReportLine = -1;

bool placeattrib(const fmtref& cls, short number, bool window, short a, short b, short c, fldval& result) {
  if (c != 0) return false;
  if (a == kAttNoAssign) {
    if (b != kOpCanAssign) return false;
    result.setlong(0);
    return true;
  }
  if (b != kOpGet || (a != kAttSelfTrue && a != kAttTwoLines && a != kAttContainerItem && a != kAttGridPart &&
                      a != kAttGridColumn))
    return false;
  if (a == kAttSelfTrue) {
    result.setlong(1);
    return true;
  }
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (a == kAttTwoLines) {
    attval size;
    size.cfromx(attkind::kSize, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
    const auto height = static_cast<int32_t>(record->getlong(convrec::kObjHeight));
    const bool two = type == 0 && (window ? height >= 0 && height >= 2 * (static_cast<int32_t>(size.value()) + kLineGap)
                                          : height != kOneReportLine);
    result.setlong(two ? 1 : 0);
    return true;
  }
  const auto link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
  const short holder = !window ? short{0}
                       : back  ? getclassobjects(kFmtWindow)->background()->containerof(cls, static_cast<short>(number - kFirstBackground))
                               : tqfWrfmt::containers(fmt)[static_cast<size_t>(number)];
  crbtype* outer = holder != 0 ? recordof(fmt, holder, 0) : nullptr;
  const bool ingrid = outer != nullptr && outer->getlong(convrec::kObjType) == kComplexGrid;
  switch (a) {
    case kAttGridPart: result.setconstant(kFirstGridPart, kLastGridPart, ingrid ? (link >> kGridPartShift) & kGridPartMask : 0); break;
    case kAttGridColumn: result.setlong(ingrid ? (link >> kGridColumnShift) & kGridPartMask : 0); break;
    default: {
      tqitemref* made = holder != 0 ? tqiAppfmtobj::make(classloc(cls), cls, instfmt(cls).gettype(), holder, 0, nullptr, 0)
                                    : nullptr;
      result.setitemref(made, made != nullptr ? 1 : 0);
    }
  }
  return true;
}

// The names of a headed list's or tree list's columns (366), kept as a
// one-column list of names in a column of the record's row and given as
// one text with the names apart by ","; a data grid's 366, and a tab
// strip's tab texts (831), are the record's object data as a calculation.
constexpr short kHeadedNames = 5, kTreeNames = 14;
constexpr int32_t kMostColumnName = 80;
constexpr char kNameSeparator = ',';

// The names of a list value joined by ","; the empty names at the end
// left out.
std::string joinednames(fldval& value) {
  lsttype* list = value.gettype() == kList ? value.getlist(0, 1, 0) : nullptr;
  qlist names(list);
  std::vector<std::string> all;
  for (int32_t line = 1, count = list != nullptr ? list->linecnt() : 0; line <= count; ++line) {
    fldval cell;
    names.getcval(line, 1, kCharacter, 0, cell);
    str255 text;
    cell.getchar(text, 0);
    all.emplace_back(text.view());
  }
  while (!all.empty() && all.back().empty()) all.pop_back();
  std::string joined;
  for (size_t k = 0; k < all.size(); ++k) joined += (k != 0 ? std::string(1, kNameSeparator) : std::string()) + all[k];
  return joined;
}

// A one-column list of the names of a text split at each ","; false when
// no list can be made.
bool splitnames(const std::string& text, fldval& out) {
  qlist names;
  finfotype type;
  type.type = kCharacter;
  type.length = kMostColumnName;
  if (names.clear(listVariable) != 0 || names.addcol(1, type, nullptr) != 1) return false;
  size_t from = 0;
  for (;;) {
    const size_t to = text.find(kNameSeparator, from);
    const std::string name = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const int32_t line = names.insline(0, nullptr, 0);
    if (line <= 0) {
      names = qnil;
      return false;
    }
    fldval cell;
    cell.setchar(str255(name.substr(0, kMostColumnName).c_str(), kCsetNative), 0);
    names.putcval(line, 1, cell);
    if (to == std::string::npos) break;
    from = to + 1;
  }
  out.setlist(names.getlist(), 1, 0);
  return true;
}

bool namesattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result) {
  if (c != 0 || (a != kAttColumnNames && a != kAttTabTexts)) return false;
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto type = held.type();
  if ((a == kAttTabTexts && type == kTabStrip) || (a == kAttColumnNames && type == kDataGrid))
    return wrfmt::calcAttrib(item, cls, number, kAttObjectText, b, c, vp, result);
  if (a != kAttColumnNames || (type != kHeadedList && type != kTreeList)) return false;
  const short column = type == kHeadedList ? kHeadedNames : kTreeNames;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    fldval names = rowcolumn(*record, column);
    const std::string text = joinednames(names);
    result.setchar(str255(text.c_str(), kCsetNative), 0);
    return true;
  }
  str255 text;
  if (have) given.getchar(text, 0);
  fldval names;
  if (!have || !splitnames(std::string(text.view()), names)) {
    if (have) merror();
    result.setlong(0);
    return true;
  }
  record = recordof(fmt, number, 1);
  bool done = record != nullptr;
  if (done) {
    done = setrowcolumn(*record, column, names);
    fmt.setalt(kFmtColFields);
    done = store(cls) && done;
  }
  result.setlong(done ? 1 : 0);
  return true;
}

}  // namespace wrobjattr
