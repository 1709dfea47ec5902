// The attributes of the records that hold more than one value: a data
// grid's column definitions, a record's events, components and designer
// settings, a grid's groups, descriptions and picture lists, the whole
// record, its type, a status bar's panes and a grid's format.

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
#include "windows/wrlink.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrorder.h"
#include "windows/wrrecords.h"
#include "windows/wrobjattr.h"
#include "windows/wrfmt.h"

namespace wrobjattr {

// The column definitions of a data grid: a list in column 7 of its row,
// a line for each column the design gave settings (column 1 holds 2,
// column 2 the column's index from 0). The column the settings are asked
// about (1005) is kept for each grid record apart (by library, class and
// record ident), so that one class's grid does not move another's;
// choosing a column that has no line gives it one with the defaults and
// marks the grid's row (its column 11) as having definitions. A setting of
// a column without a line reads 0 (texts are refused) and an assignment
// to it stores nothing.
struct gridcolumnatt {
  short attnum;
  short column;
  bool text;
};
constexpr gridcolumnatt kGridColumnAtts[] = {
    {1004, 3, false},  {998, 4, false},   {999, 5, false},   {1000, 6, true},   {1001, 7, false},
    {1002, 8, false},  {1003, 9, false},  {1006, 10, false}, {1017, 11, true},  {1039, 12, false},
    {1040, 13, false}, {1046, 14, false},
};
constexpr short kGridDefinitions = 7, kGridHasDefinitions = 11;
constexpr short kDefinitionColumns = 14;
constexpr int32_t kDefinitionMark = 2, kHasDefinitions = 3;
constexpr int32_t kDefaultColumnWidth = 100;
constexpr int32_t kDefaultColumnColour = static_cast<int32_t>(0x80000031);

// The chosen design column of each data grid, by library, class and field
// ident; a library's choices go with it when it closes, so that one opened
// later at the same address starts with none.
using designcolumnmap = std::map<std::tuple<const tqappfile*, int32_t, int32_t>, int32_t>;
designcolumnmap& designcolumns() {
  static designcolumnmap columns;
  static const bool noticed = [] {
    tqappfile::addclosenotice([](const tqappfile* lib) {
      designcolumnmap& all = designcolumns();
      all.erase(all.lower_bound({lib, INT32_MIN, INT32_MIN}), all.upper_bound({lib, INT32_MAX, INT32_MAX}));
    });
    return true;
  }();
  (void)noticed;
  return columns;
}

// The line of the definitions whose column index is index; 0 when none.
int32_t definitionline(lsttype* list, int32_t index) {
  qlist lines(list);
  for (int32_t line = 1, count = list != nullptr ? list->linecnt() : 0; line <= count; ++line) {
    fldval mark, at;
    lines.getcval(line, 1, kInteger, 0, mark);
    lines.getcval(line, 2, kInteger, 0, at);
    if (mark.getlong() == kDefinitionMark && at.getlong() == index) return line;
  }
  return 0;
}

// A definitions list with the columns of a definition line; null when
// none can be made.
lsttype* newdefinitions() {
  qlist list;
  if (list.clear(listVariable) != 0) return nullptr;
  for (short col = 1; col <= kDefinitionColumns; ++col) {
    finfotype type;
    const bool text = std::any_of(std::begin(kGridColumnAtts), std::end(kGridColumnAtts),
                                  [&](const gridcolumnatt& e) { return e.text && e.column == col; });
    type.type = text ? kCharacter : kInteger;
    if (text) type.length = finfotype::kMaxVarLength;
    if (list.addcol(col, type, nullptr) != col) {
      list = qnil;
      return nullptr;
    }
  }
  return list.getlist();
}

// Adds the line of column index with the defaults; false when it cannot.
bool adddefinition(lsttype* list, int32_t index) {
  qlist lines(list);
  const int32_t line = lines.insline(0, nullptr, 0);
  if (line <= 0) return false;
  const int32_t defaults[kDefinitionColumns] = {kDefinitionMark, index, kDefaultColumnWidth, 0, 0, 0, 1,
                                                kDefaultColumnColour, kDefaultColumnColour, 0, 0,
                                                kDefaultColumnColour, kDefaultColumnColour, 1};
  for (short col = 1; col <= kDefinitionColumns; ++col) {
    if (col == 6 || col == 11) continue;  // the texts start empty
    fldval v;
    v.setlong(defaults[col - 1]);
    lines.putcval(line, col, v);
  }
  return true;
}

bool gridcolumnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                      fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const gridcolumnatt* att = nullptr;
  for (const gridcolumnatt& e : kGridColumnAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr && a != kAttDesignColumn) return false;
  fldval given;
  const bool have = assignedvalue(item, b, vp, given);
  heldobject held(cls, number, 0, true);
  if (!held || held.type() != kDataGrid) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  int32_t& design = designcolumns()[{cls.app, cls.cls, fmt.getfldident(number)}];
  fldval definitions = rowcolumn(*record, kGridDefinitions);
  lsttype* list = definitions.gettype() == kList ? definitions.getlist(0, 1, 0) : nullptr;
  const int32_t line = definitionline(list, design - 1);
  if (b == kOpGet) {
    if (att == nullptr) {
      result.setlong(design);
      return true;
    }
    if (line == 0 && att->text) return false;
    fldval v;
    if (line != 0) qlist(list).getcval(line, att->column, att->text ? kCharacter : kInteger, 0, v);
    if (att->text) {
      str255 text;
      v.getchar(text, 0);
      result.setchar(text, 0);
    } else {
      result.setlong(line != 0 ? v.getlong() : 0);
    }
    return true;
  }
  if (!have) {
    result.setlong(0);
    return true;
  }
  bool changed = false;
  if (att == nullptr) {
    design = given.getlong();
    if (definitionline(list, design - 1) == 0) {
      std::unique_ptr<lsttype> made(list == nullptr ? newdefinitions() : nullptr);
      lsttype* into = list != nullptr ? list : made.get();
      if (into == nullptr || !adddefinition(into, design - 1)) merror();
      if (made) definitions.setlist(made.release(), 1, 0);
      changed = true;
    }
  } else if (line != 0) {
    fldval v;
    if (att->text) {
      str255 text;
      given.getchar(text, 0);
      v.setchar(text, 0);
    } else {
      v.setlong(given.getlong());
    }
    qlist(list).putcval(line, att->column, v);
    changed = true;
  }
  if (!changed) {
    result.setlong(1);
    return true;
  }
  record = recordof(fmt, number, 1);
  bool done = record != nullptr && setrowcolumn(*record, kGridDefinitions, definitions);
  if (done && att == nullptr) {
    fldval marked;
    marked.setlong(kHasDefinitions);
    done = setrowcolumn(*record, kGridHasDefinitions, marked);
  }
  fmt.setalt(kFmtColFields);
  done = store(cls) && done;
  result.setlong(done ? 1 : 0);
  return true;
}

// The events of a window or remote form record (956): the list of the
// events its field receives, with their codes, descriptions and
// parameters (operation 50). Read or assigned as a value only a remote
// form's component records have it: the events the object sends its
// methods, kept with the component's values.
constexpr short kOpEventList = 50;

bool eventsattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0 || a != kAttEvents) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet || b == kOpAssign) {
    if (item == nullptr) {
      result.setlong(1);
    } else if (instfmt(cls).gettype() == kFmtRemoteForm) {
      fldval v;
      const bool given = assignedvalue(item, b, vp, v);
      classholder h(cls);
      if (h.get() != nullptr &&
          wrcomp::designevents(*h.get(), number, b, given ? &v : nullptr, false, result,
                               tqiAppfmtobj::of(item, cls)) &&
          b == kOpAssign &&
          !store(cls))
        result.setlong(0);
    }
    return true;
  }
  if (b != kOpEventList) return false;
  heldobject held(cls, number, 0, true);
  if (!held) return false;
  crbtype* record = held.record();
  qlist events;
  tqfld::getEventList(instfmt(cls).gettype(), record, events, 1);
  result.setlist(events.getlist(), 1, 0);
  return true;
}

// A component record answers its component's properties by name: the
// values the record keeps for the component at design time.
bool componentnamed(const fmtref& cls, short number) {
  heldobject held(cls, number, 0);
  wrcomp::binding b;
  return held && wrcomp::findcomponent(*held.record(), b);
}

bool componentnamedattrib(tqitemref* item, const fmtref& cls, short number, const fldval& name, short a,
                          valpasstype& vp, fldval& result) {
  fldval v;
  const bool given = assignedvalue(item, a, vp, v);
  classholder h(cls);
  if (h.get() == nullptr) return false;
  if (!wrcomp::designattrib(*h.get(), number, wrcomp::platformtext(name), a, given ? &v : nullptr, result,
                            tqiAppfmtobj::of(item, cls)))
    return false;
  if (a == kOpAssign && result.getlong() != 0 && !store(cls)) result.setlong(0);
  return true;
}

// A component record's properties by attribute number (minus the line of
// the property in the component's list), as the property inspector asks.
bool componentnumberattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                           valpasstype& vp, fldval& result) {
  if (a >= 0 || c != 0) return false;
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  classholder h(cls);
  if (h.get() == nullptr ||
      !wrcomp::designattrib(*h.get(), number, a, b, given ? &v : nullptr, result, tqiAppfmtobj::of(item, cls)))
    return false;
  if (b == kOpAssign && result.getlong() != 0 && !store(cls)) result.setlong(0);
  return true;
}

// A record's designer property (1035), kept in its column 61 as a class
// keeps its own in its header: only classes of the designer kind hold it.
constexpr short kObjDesigner = 61;

bool designerattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                    fldval& result) {
  if (c != 0 || a != kAttDesigner) return false;
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const bool designer = cls.isQUorvelClass();
  if (b == kOpAssign && designer && given) record = recordof(fmt, number, 1);
  bool changed = false;
  if (!wrprops::designerproperty(designer, record, kObjDesigner, b, given ? &v : nullptr, result, changed))
    return false;
  if (changed) {
    fmt.setalt(number > kFirstBackground ? kFmtColBackground : kFmtColFields);
    if (!store(cls)) result.setlong(0);
  }
  return true;
}

// A complex grid's objects of each of its parts are its one objects
// group (479 to 481) and its one background objects group (482 to 484).
constexpr short kFirstGridGroup = 479, kLastGridGroup = 484, kFirstGridBackGroup = 482;
constexpr short kClassObjects = 151, kClassBackObjects = 152;

bool gridgroupattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                     fldval& result) {
  if (a < kFirstGridGroup || a > kLastGridGroup || item == nullptr) return false;
  {
    heldobject held(cls, number, 0, true);
    if (!held || held.type() != kComplexGrid) return false;
  }
  const bool back = a >= kFirstGridBackGroup;
  const short group = back ? kClassBackObjects : kClassObjects;
  if (b == kOpGet && c == 0) {
    tqitemref* copy = item->dup(nullptr);
    tqitemref* made = copy->makeattitem(classloc(cls), group, 0);
    if (made == nullptr) delete copy;
    result.setitemref(made, made != nullptr ? 1 : 0);
    return true;
  }
  return tqiAppfmt::objs(item, cls, instfmt(cls).gettype(), number, back ? 1 : 0, group, b, c, vp, result);
}

// The descriptions (operation 2) a record gives of some attributes in
// place of their own: a report section's first-page option (780), a
// headed or tree list's in-place editing (279) and a tree list's node
// methods (first, add, remove, count), a remote form's redraw (327).
constexpr short kOpDescription = attnums::kDesc;
struct describedatt {
  short attnum;
  int32_t type;  // the field type, or kAnyType
  short text;
};
constexpr int32_t kAnyType = -1, kFormOnly = -2;
constexpr describedatt kDescribed[] = {
    {780, kAnyType, 2015}, {279, kHeadedList, 1959}, {279, kTreeList, 1995}, {42, kTreeList, 1961},
    {44, kTreeList, 1963}, {49, kTreeList, 1965},    {53, kTreeList, 1960},  {327, kFormOnly, 2002},
};

bool descriptionattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || b != kOpDescription) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  const bool form = held.fmt().getfmtty() == kFmtRemoteForm;
  for (const describedatt& d : kDescribed) {
    if (d.attnum != a || (d.type == kFormOnly ? !form : d.type != kAnyType && d.type != type)) continue;
    str255 text;
    attnums::getdescstr(d.text, text);
    result.setchar(text, 0);
    return true;
  }
  return false;
}

// The choices of a picture's entry name (931) and of a data grid column's
// picture format (1017): the picture formats the program and its
// component libraries know, and the entry for all of them.
constexpr short kAttColumnPictureFormat = 1017;

bool picturelistattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || b != kOpList || (a != kAttPictureName && a != kAttColumnPictureFormat)) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  if (type != (a == kAttPictureName ? kPictureType : kDataGrid)) return false;
  if (lsttype* list = gBuildPictList(0, 1)) {
    result.setlist(list, 1, 0);
  } else {
    attnums::doPropListNames(result, {});
  }
  return true;
}

// A record assigned as a whole (attribute 9): parameter 1 is an object
// item of a class of the same kind; this record becomes a copy of that
// one (its name and every column of its record), keeping its own number,
// ident and place in its container. 0 when the item names no such record or the copy
// cannot be made.
constexpr short kAttWhole = 9;

bool wholeattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                 fldval& result) {
  if (a != kAttWhole || b != kOpGet || c != 0) return false;
  fldval given;
  tqitemref* from = item != nullptr && item->getparmval(1, vp, given) && given.gettype() == kItemref
                        ? given.getliveitem()
                        : nullptr;
  auto* source = dynamic_cast<tqiAppfmtobj*>(from);
  const fmtty kind = instfmt(cls).gettype();
  const bool back = number > kFirstBackground;
  bool done = source != nullptr && source->isback() == (back ? 1 : 0) && fmtref::isvalid(source->fref()) &&
              instfmt(source->fref()).gettype() == kind;
  // The source's name and the columns of its record, taken as values of
  // their own before this class's record is read (it may be the same
  // class, which keeps one record buffer).
  str255 name;
  std::vector<fldval> columns;
  if (done) {
    classholder other(source->fref());
    const short at = source->getfldno();
    crbtype* own = other.get() != nullptr && at >= 1 ? recordof(*other.get(), at, 0) : nullptr;
    done = own != nullptr;
    if (done && !source->isback()) other->getfldname(at, name);
    short err = 0;
    std::unique_ptr<crbtype> copy(done ? new crbtype(own, err) : nullptr);
    done = copy != nullptr && err == 0;
    // A plain-text tooltip would be lost in this record's calculation
    // column: it comes as the calculation its text makes.
    const fmtref there = source->fref();
    fldval* tooltip = nullptr;
    if (done) wrfmt::gettooltip(copy.get(), there, tooltip);
    // A record of another class names that class's variables (its data
    // name among them): the copy names this class's of the same names,
    // this class taking over the ones it lacks.
    if (done && (there.app != cls.app || there.cls != cls.cls)) done = wrcarryvariables(cls, there, copy.get()) == 0;
    for (short col = 1; done && col <= convrec::kObjColumns; ++col) {
      fldval* held = nullptr;
      copy->getfvalp(col, held, 0);
      columns.emplace_back();
      if (held != nullptr) {
        columns.back() = *held;
        columns.back().makemine1();
      }
    }
  }
  classholder h(cls);
  done = done && h.get() != nullptr;
  appfmt* fmt = h.get();
  crbtype* record = done ? heldrecord(*fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
    for (short col = 1; col <= convrec::kObjColumns; ++col)
      if (col != convrec::kObjLink) record->putfval(col, columns[static_cast<size_t>(col - 1)]);
    record->setlong(convrec::kObjLink, link);
    if (!back) fmt->setfldname(number, name);
    fmt->setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The type questions of a window record's attributes (operations 4 to 6:
// type, subtype and length) and the kind of calculation of its texts
// (operation 30): a data name is a character value of 255, a text or
// calculation one of any length, a picture object's data a picture, the
// holder an item.
constexpr short kOpType = 4, kOpSubtype = 5, kOpLength = 6, kOpKind = 30;
constexpr int32_t kDataNameLength = 255, kTextLength = 100000000;
constexpr short kAttCalculation = kAttLineCalc, kAttPictureData = 445;

bool typeattrib(const fmtref& cls, short number, short a, short b, short c, fldval& result) {
  if (c != 0 || (b != kOpType && b != kOpSubtype && b != kOpLength && b != kOpKind)) return false;
  const bool dataname = a == kAttData || a == kAttListName;
  const bool data = a == kAttObjectText || a == kAttCalculation || a == kAttFieldText || a == kAttListData ||
                    a == kAttPictureData || a == kAttPrintIf;
  const bool calc = a == kAttTooltip || a == kAttClassName;
  if (!dataname && !data && !calc && a != kAttContainerItem) return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  crbtype* record = held.record();
  const auto type = held.type();
  const bool picture = type == kPictureObject || (type == kBackObjectField && record->getlong(convrec::kObjStyle) == kPictureObject);
  if (b == kOpKind) {
    if (a == kAttContainerItem) return false;
    const short kind = dataname ? 1
                       : calc   ? textcalckind(cls)
                       : picture ? static_cast<short>(16)
                                 : wrrec::getdataty(*record, type);
    result.setlong(kind);
    return true;
  }
  if (a == kAttContainerItem) tqitemref::finfotofval(b, kItemref, 0, 0, result);
  else if (a == kAttPictureData && picture) tqitemref::finfotofval(b, kPicture, 0, 0, result);
  else tqitemref::finfotofval(b, kCharacter, 0, dataname ? kDataNameLength : kTextLength, result);
  return true;
}

// Tab panes and page panes keep their settings in the row of column 3:
// the style and option bits (1), the icon-only option of one row of tabs
// (2), the colours of the current tab and of the others (4, 5), the list
// of panes (8: per line the caption and the tooltip as calculations, the
// icon id and, for page panes, the page name) and the pane the class's
// attributes address (9). A tab's style is one of the constants 674 to
// 678, its place one of 679 and 680.
constexpr int32_t kTabPaneType = 23, kPagePaneType = 27;
constexpr short kPaneFlags = 1, kPaneIconsOnly = 2, kPaneCurrentColour = 4, kPaneTabColour = 5, kPaneList = 8,
                kPaneCurrent = 9;
constexpr short kPaneCaption = 1, kPaneTip = 2, kPaneIcon = 3, kPanePage = 4;
constexpr int32_t kMostPanes = 32, kPaneNameLength = 80, kPageNameLength = 255;
constexpr size_t kMostCaption = 255;
constexpr int32_t kResNewPane = 19499;
constexpr char kPaneSeparator = 13;
constexpr short kAttPaneIcon = kAttIcon, kAttPaneCurrentColour = 832, kAttPaneTabColour = 833, kAttPaneCount = 797,
                kAttPaneCount2 = 840, kAttPaneCount3 = 866, kAttPaneCaption = 841, kAttPanePlace = 842,
                kAttPaneStyle = 843, kAttPaneIcons = 844, kAttPaneFocus = 845, kAttPaneRows = 846,
                kAttPaneIconsOnly = 847, kAttPaneIconId = 848, kAttPaneTip = 849, kAttPaneNumber = 864,
                kAttPaneNumber2 = 865, kAttPaneCaptions = 928, kAttPaneTips = 929, kAttPageName = 1079;
constexpr short kFirstPanePlace = 679, kLastPanePlace = 680, kFirstPaneStyle = 674, kLastPaneStyle = 678;
constexpr uint32_t kPaneBottom = 0x4, kPaneShowIcons = 0x100, kPaneOneRow = 0x200, kPaneTakesFocus = 0x800,
                   kPaneIdeStyle = 0x10000000, kPaneStyleKeep = 0x0FFFFF0F, kPaneRounded = 0x40,
                   kPaneTriangle = 0x20, kPaneTheme = 0x80;
// The style bits of styles 0 to 4 (1 has none), and the style they read as.
constexpr uint32_t kPaneStyleBits[] = {kPaneIdeStyle, 0, kPaneRounded, kPaneOneRow | kPaneTriangle,
                                       kPaneOneRow | kPaneTheme};

bool paneattnum(short a) {
  switch (a) {
    case kAttPaneCurrentColour: case kAttPaneTabColour: case kAttPaneCount: case kAttPaneCount2:
    case kAttPaneCount3: case kAttPaneCaption: case kAttPanePlace: case kAttPaneStyle: case kAttPaneIcons:
    case kAttPaneFocus: case kAttPaneRows: case kAttPaneIconsOnly: case kAttPaneIconId: case kAttPaneTip:
    case kAttPaneNumber: case kAttPaneNumber2: case kAttPaneCaptions: case kAttPaneTips: case kAttPageName:
      return true;
    default: return false;
  }
}

int32_t panestyle(uint32_t flags) {
  if (flags & kPaneIdeStyle) return 0;
  if (flags & kPaneRounded) return 2;
  if (flags & kPaneTriangle) return 3;
  if (flags & kPaneTheme) return 4;
  return 1;
}

std::string valuetext(fldval v) {
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  v.getchar(p, n, lock, cs, 0);
  return n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& v, const std::string& text) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// The pane list of a settings row: the list itself, its number of panes
// (a single-row value is one) and the pane addressed, kept from 1 to that
// number.
struct panes {
  fldval value;
  qlist list;
  int32_t count = 0;
  int32_t current = 1;
};

void panesof(crbtype& record, panes& p) {
  p.value = rowcolumn(record, kPaneList);
  if (p.value.gettype() == kList || p.value.gettype() == kRow) {
    if (lsttype* l = p.value.getlist(0, 1, 0)) {
      p.list = l;
      p.count = p.value.getsubtype() == 1 ? 1 : p.list.linecnt();
    }
  }
  const int32_t c = rowcolumn(record, kPaneCurrent).getlong();
  p.current = c < 1 ? 1 : (c > p.count && p.count > 0 ? p.count : c);
}

// A new pane list of three columns: caption, tooltip and icon id.
bool newpanelist(qlist& list) {
  if (list.clear(listVariable) != 0) return false;
  finfotype text, number;
  text.type = kCharacter;
  text.length = kPageNameLength;
  number.type = kInteger;
  return list.addcol(kPaneCaption, text, nullptr) == kPaneCaption && list.addcol(kPaneTip, text, nullptr) == kPaneTip &&
         list.addcol(kPaneIcon, number, nullptr) == kPaneIcon;
}

// The text of a caption or tooltip cell: its calculation as text, or the
// text a cell holds as plain text.
std::string panecelltext(qlist& list, int32_t line, short col, const locptype& at) {
  if (!list.isvalid() || line < 1 || line > list.linecnt() || col > list.colcnt()) return {};
  fldval* v = nullptr;
  list.getcvalp(line, col, v, 0);
  if (v == nullptr || v->isnull() || v->isempty()) return {};
  if (v->gettype() == kCharacter) return valuetext(*v);
  return calcvaluetext(at, v);
}

// A caption or tooltip given as text, tokenised at the class as a
// calculation of kind 0 (an empty text: none); false when it does not
// tokenise.
bool panecalc(const std::string& text, const locptype& at, fldval& calc) {
  if (text.empty()) {
    calc.setnull(fftCalculation, 0);
    return true;
  }
  return calc.toksetcalc(at, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                         static_cast<int32_t>(text.size())) == 0;
}

// A cell of the pane list takes a value as it is: a caption is kept as a
// calculation in its column of text.
bool putpanecell(qlist& list, int32_t line, short col, const fldval& value) {
  fldval* cell = nullptr;
  list.getcvalp(line, col, cell, 1);
  if (cell == nullptr) return false;
  *cell = value;
  cell->makemine1();
  return true;
}

// The pane list takes a fourth column, the page names: a new list with
// the panes' captions, tooltips and icons.
bool widenpanelist(panes& p) {
  qlist wide;
  finfotype text;
  text.type = kCharacter;
  text.length = kPageNameLength;
  if (!newpanelist(wide) || wide.addcol(kPanePage, text, nullptr) != kPanePage) return false;
  for (int32_t line = 1; line <= p.count; ++line) {
    if (wide.insline(line, nullptr, 0) != line) return false;
    for (short col = kPaneCaption; col <= kPaneIcon && col <= p.list.colcnt(); ++col) {
      fldval* cell = nullptr;
      p.list.getcvalp(line, col, cell, 0);
      if (cell != nullptr && !putpanecell(wide, line, col, *cell)) return false;
    }
  }
  p.value.setlist(wide.getlist(), 1, 0);
  p.list = wide.getlist();
  return true;
}

// The settings row takes the pane list again, and the class is stored.
bool storepanes(appfmt& fmt, const fmtref& cls, short number, panes& p) {
  crbtype* record = recordof(fmt, number, 1);
  if (record == nullptr) return false;
  if (!setrowcolumn(*record, kPaneList, p.value)) return false;
  fmt.setalt(kFmtColFields);
  return store(cls);
}

bool setpanesetting(appfmt& fmt, const fmtref& cls, short number, short col, int32_t n) {
  crbtype* record = recordof(fmt, number, 1);
  if (record == nullptr) return false;
  fldval v;
  v.setlong(n);
  if (!setrowcolumn(*record, col, v)) return false;
  fmt.setalt(kFmtColFields);
  return store(cls);
}

// The number of panes becomes n (1 to 32): new lines take a default
// caption with their number, lines past it go.
bool setpanecount(panes& p, int32_t n) {
  if (!p.list.isvalid()) {
    if (!newpanelist(p.list)) return false;
    p.value.setlist(p.list.getlist(), 1, 0);
  }
  if (n < p.count) return p.list.setfinalline(n) == 0 || p.list.linecnt() == n;
  for (int32_t line = p.list.linecnt() + 1; line <= n; ++line) {
    str255 caption;
    rstr(kResNewPane, caption);
    caption.insertstr(str255(std::to_string(line).c_str(), kCsetNative));
    if (caption.len() > kPaneNameLength) caption.setlen(kPaneNameLength);
    if (p.list.insline(line, nullptr, 0) != line) return false;
    fldval cell;
    cell.setchar(caption, 0);
    p.list.putcval(line, kPaneCaption, cell);
  }
  return true;
}

// The captions (or tooltips) of every pane, each followed by a carriage
// return; assigned from such a text, a pane after the last return
// getting an empty one. False when a piece does not tokenise: the panes
// before it keep theirs.
std::string allpanetexts(panes& p, short col, const locptype& at) {
  std::string all;
  for (int32_t line = 1; line <= p.count; ++line) {
    all += panecelltext(p.list, line, col, at);
    all += kPaneSeparator;
  }
  return all;
}

bool setallpanetexts(panes& p, short col, const std::string& text, const locptype& at) {
  std::string rest = text;
  bool more = true;
  for (int32_t line = 1; line <= p.count; ++line) {
    std::string piece;
    if (more) {
      const size_t cr = rest.find(kPaneSeparator);
      piece = rest.substr(0, cr);
      if (cr == std::string::npos) more = false;
      else rest.erase(0, cr + 1);
    }
    if (col == kPaneCaption && piece.size() > kMostCaption) piece.resize(kMostCaption);
    fldval calc;
    if (!panecalc(piece, at, calc) || !putpanecell(p.list, line, col, calc)) return false;
  }
  return true;
}

// What pane attribute a of a record reads: its settings row's flags, pane
// list and addressed pane given.
bool panevalue(short a, crbtype& record, uint32_t flags, panes& p, const locptype& at, fldval& result) {
  const bool addressed = p.current <= p.count;
  switch (a) {
    case kAttPaneCount:
    case kAttPaneCount2:
    case kAttPaneCount3: result.setlong(p.count); break;
    case kAttPaneNumber:
    case kAttPaneNumber2: result.setlong(p.current); break;
    case kAttPaneCaption: settext(result, panecelltext(p.list, p.current, kPaneCaption, at)); break;
    case kAttPaneTip: settext(result, panecelltext(p.list, p.current, kPaneTip, at)); break;
    case kAttPaneIconId: {
      fldval cell;
      if (addressed) p.list.getcval(p.current, kPaneIcon, kInteger, 0, cell);
      result.setlong(addressed ? cell.getlong() : 0);
      break;
    }
    case kAttPageName: {
      fldval* cell = nullptr;
      if (addressed && p.list.colcnt() >= kPanePage) p.list.getcvalp(p.current, kPanePage, cell, 0);
      settext(result, cell != nullptr && !cell->isnull() ? valuetext(*cell) : std::string());
      break;
    }
    case kAttPaneCaptions: settext(result, allpanetexts(p, kPaneCaption, at)); break;
    case kAttPaneTips: settext(result, allpanetexts(p, kPaneTip, at)); break;
    case kAttPaneCurrentColour: result.setlong(rowcolumn(record, kPaneCurrentColour).getlong()); break;
    case kAttPaneTabColour: result.setlong(rowcolumn(record, kPaneTabColour).getlong()); break;
    case kAttPanePlace: result.setconstant(kFirstPanePlace, kLastPanePlace, (flags & kPaneBottom) ? 1 : 0); break;
    case kAttPaneStyle: result.setconstant(kFirstPaneStyle, kLastPaneStyle, panestyle(flags)); break;
    case kAttPaneIcons: result.setlong((flags & kPaneShowIcons) ? 1 : 0); break;
    case kAttPaneFocus: result.setlong((flags & kPaneTakesFocus) ? 1 : 0); break;
    case kAttPaneRows: result.setlong((flags & kPaneOneRow) ? 0 : 1); break;
    case kAttPaneIconsOnly: {
      const auto only = static_cast<uchar>(rowcolumn(record, kPaneIconsOnly).getlong());
      result.setlong((flags & kPaneOneRow) && only == 1 ? 1 : 0);
      break;
    }
    default: return false;
  }
  return true;
}

// Pane attribute a of record number assigned v: whether it was taken.
bool paneassign(short a, appfmt& fmt, const fmtref& cls, short number, uint32_t flags, panes& p,
                const locptype& at, fldval& v) {
  const bool addressed = p.current <= p.count;
  const bool on = static_cast<uchar>(v.getlong()) == 1;
  const auto setflags = [&](uint32_t now) {
    return now == flags || setpanesetting(fmt, cls, number, kPaneFlags, static_cast<int32_t>(now));
  };
  switch (a) {
    case kAttPaneCount:
    case kAttPaneCount2:
    case kAttPaneCount3: {
      const int32_t n = v.getlong();
      return n >= 1 && n <= kMostPanes && setpanecount(p, n) && storepanes(fmt, cls, number, p);
    }
    case kAttPaneNumber:
    case kAttPaneNumber2: {
      const int32_t n = v.getlong();
      return n >= 1 && n <= p.count && setpanesetting(fmt, cls, number, kPaneCurrent, n);
    }
    case kAttPaneCaption:
    case kAttPaneTip: {
      fldval calc;
      return addressed && panecalc(valuetext(v), at, calc) &&
             putpanecell(p.list, p.current, a == kAttPaneCaption ? kPaneCaption : kPaneTip, calc) &&
             storepanes(fmt, cls, number, p);
    }
    case kAttPaneIconId: {
      fldval id;
      id.setlong(v.getlong());
      return addressed && putpanecell(p.list, p.current, kPaneIcon, id) && storepanes(fmt, cls, number, p);
    }
    case kAttPageName: {
      if (!addressed || (p.list.colcnt() < kPanePage && !widenpanelist(p))) return false;
      std::string name = valuetext(v);
      if (name.size() > static_cast<size_t>(kPageNameLength)) name.resize(kPageNameLength);
      fldval cell;
      settext(cell, name);
      return putpanecell(p.list, p.current, kPanePage, cell) && storepanes(fmt, cls, number, p);
    }
    case kAttPaneCaptions:
    case kAttPaneTips: {
      // A piece that does not tokenise stops the assignment: the panes
      // before it keep what they took, and the answer says it failed.
      const bool taken = setallpanetexts(p, a == kAttPaneCaptions ? kPaneCaption : kPaneTip, valuetext(v), at);
      return storepanes(fmt, cls, number, p) && taken;
    }
    case kAttPaneCurrentColour:
    case kAttPaneTabColour:
      return setpanesetting(fmt, cls, number, a == kAttPaneCurrentColour ? kPaneCurrentColour : kPaneTabColour,
                            v.getlong());
    case kAttPanePlace: {
      // A value of no place (or below, of no style) changes nothing; unlike
      // the open field, the class's record still answers the assignment
      // as taken.
      uchar ok = 0;
      const int32_t place = v.getlong(kFirstPanePlace, kLastPanePlace, &ok);
      return setflags(ok ? (place != 0 ? flags | kPaneBottom : flags & ~kPaneBottom) : flags);
    }
    case kAttPaneStyle: {
      uchar ok = 0;
      const int32_t style = v.getlong(kFirstPaneStyle, kLastPaneStyle, &ok);
      if (!ok) return true;
      if (!setflags((flags & kPaneStyleKeep) | kPaneStyleBits[style])) return false;
      flddesignsvc().inspectorline(kAttPaneRows);
      return true;
    }
    case kAttPaneIcons:
    case kAttPaneFocus: {
      const uint32_t bit = a == kAttPaneIcons ? kPaneShowIcons : kPaneTakesFocus;
      return on == ((flags & bit) != 0) || setflags(flags ^ bit);
    }
    case kAttPaneRows: {
      if (on == ((flags & kPaneOneRow) == 0)) return true;
      const bool done = setflags(flags ^ kPaneOneRow) && (!on || setpanesetting(fmt, cls, number, kPaneIconsOnly, 0));
      flddesignsvc().inspectorline(kAttPaneIconsOnly);
      return done;
    }
    case kAttPaneIconsOnly:
      return !(flags & kPaneOneRow) || setpanesetting(fmt, cls, number, kPaneIconsOnly, v.getlong() != 0 ? 1 : 0);
    default: return false;
  }
}

bool paneattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                fldval& result) {
  if (c != 0) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  const int32_t type = held.type();
  if (type != kTabPaneType && type != kPagePaneType) return false;
  if (a == kAttPaneIcon && type == kTabPaneType) a = kAttPaneIconId;
  if (!paneattnum(a)) return false;
  // What a tab pane alone answers, and a page pane alone.
  if ((a == kAttPaneCaptions || a == kAttPaneTips) && type != kTabPaneType) return false;
  if (a == kAttPageName && type != kPagePaneType) return false;
  const bool listed = a == kAttPaneCount || a == kAttPaneCount2 || a == kAttPaneCount3 || a == kAttPaneCaption ||
                      a == kAttPaneTip || a == kAttPaneNumber || a == kAttPaneNumber2;
  if (b == kOpKind && listed) {
    result.setlong(0);
    return true;
  }
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto flags = static_cast<uint32_t>(rowcolumn(*record, kPaneFlags).getlong());
  if (b == kOpCanAssign) {
    int32_t can = 1;
    if (a == kAttPaneRows) can = (flags & (kPaneTriangle | kPaneTheme)) ? 0 : 1;
    if (a == kAttPaneIconsOnly) can = (flags & kPaneOneRow) ? 1 : 0;
    result.setlong(can);
    return true;
  }
  if (b == kOpAssign && !given) return false;
  const locptype at = classloc(cls);
  panes p;
  panesof(*record, p);
  if (b == kOpGet) return panevalue(a, *record, flags, p, at, result);
  result.setlong(paneassign(a, fmt, cls, number, flags, p, at, v) ? 1 : 0);
  return true;
}

// The grid lines a complex grid record's format holds; -1 when it holds
// no list of them.
int32_t gridlines(crbtype& grid) {
  fldval* v = nullptr;
  grid.getfvalp(convrec::kObjStyle, v, 0);
  // A row the class has not read yet is still in its stored form.
  const bool row = v != nullptr && (v->getkind() == fvRowBuffer || v->getkind() == fvRowField);
  crbtype* format = row ? convrec::rowin(v, tblformatdef(), kTblColumns) : nullptr;
  if (format == nullptr) {
    // A format the class made or changed itself is a row value.
    fldval lines = rowcolumn(grid, kTblGridLines);
    lsttype* list = lines.gettype() == kList ? lines.getlist(0, 1, 0) : nullptr;
    return list != nullptr ? list->linecnt() : -1;
  }
  fldval* lines = nullptr;
  format->getfvalp(kTblGridLines, lines, 0);
  lsttype* list = lines != nullptr && lines->getkind() == fvList ? lines->getlist(0, 1, 0) : nullptr;
  return list != nullptr ? list->linecnt() : -1;
}

// A complex grid's format settings, kept in the format row of its
// record's column 3: flags of column 21 (some shown inverted), the resize
// mode (bit 0 of the mode kept inverted in bit 8, bit 1 in bit 10), line
// styles shown one higher than kept, sizes from 0 to 32767 (a row height
// of 0 refused), border styles as constants and colours.
enum gridformatkind : uchar { kGridFlag, kGridFlagInverted, kGridResize, kGridLine, kGridSize, kGridBorder, kGridLong };
struct gridformatatt {
  short attnum;
  gridformatkind kind;
  int32_t column;  // of the format row; the flag's mask for flags
};
constexpr gridformatatt kGridFormatAtts[] = {
    {477, kGridFlag, kTblShowHeader},
    {478, kGridFlag, kTblShowHeadings},
    {476, kGridFlag, kTblShowRowHead},
    {475, kGridFlag, kTblTabOn},
    {474, kGridFlag, kTblEnterRows},
    {1127, kGridFlag, kTblRowHeadSelects},
    {267, kGridFlagInverted, kTblRowHeadFixed},
    {1116, kGridFlagInverted, kTblHeaderFixed},
    {932, kGridResize, kTblResizeLow | kTblResizeHigh},
    {487, kGridLine, kTblHeaderLine}, {488, kGridLine, kTblHeadingLine}, {489, kGridLine, kTblRowsLine},
    {281, kGridLine, kTblRowHeadLine}, {282, kGridLong, kTblRowHeadColour},
    {515, kGridSize, kTblHeaderHeight}, {516, kGridSize, kTblHeadingHeight}, {280, kGridSize, kTblRowHeadWidth},
    {517, kGridSize, kTblRowHeight},   {283, kGridBorder, kTblHeaderBorder}, {284, kGridBorder, kTblHeadingBorder},
    {285, kGridBorder, kTblRowHeadBorder}, {286, kGridBorder, kTblRowsBorder}, {287, kGridLong, kTblHeaderFill},
    {288, kGridLong, kTblHeadingFill}, {289, kGridLong, kTblRowHeadFill},
};
constexpr short kAttRowHeight = 517;
constexpr int32_t kMostGridSize = 32767, kLastLineStyle = 16;
constexpr short kFirstResizeMode = 602, kLastResizeMode = 605;
constexpr auto kResizeLow = static_cast<uint32_t>(kTblResizeLow), kResizeHigh = static_cast<uint32_t>(kTblResizeHigh);

bool gridformatattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                      valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  const gridformatatt* att = nullptr;
  for (const gridformatatt& e : kGridFormatAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr) return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held || held.type() != kComplexGrid) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  // Other operations (the attribute's name among them) are the general
  // lookup's.
  if (b != kOpGet && b != kOpAssign) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const auto flags = static_cast<uint32_t>(rowcolumn(*record, kTblFlags).getlong());
  const auto bit = static_cast<uint32_t>(att->column);
  if (b == kOpGet) {
    const int32_t stored = att->kind == kGridFlag || att->kind == kGridFlagInverted || att->kind == kGridResize
                               ? 0
                               : rowcolumn(*record, att->column).getlong();
    switch (att->kind) {
      case kGridFlag: result.setlong((flags & bit) ? 1 : 0); break;
      case kGridFlagInverted: result.setlong((flags & bit) ? 0 : 1); break;
      case kGridResize: {
        const int32_t mode = ((flags & kResizeHigh) ? 2 : 0) + ((flags & kResizeLow) ? 0 : 1);
        result.setconstant(kFirstResizeMode, kLastResizeMode, mode);
        break;
      }
      case kGridLine: result.setlong(stored + 1); break;
      case kGridBorder: result.setconstant(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, stored); break;
      default: result.setlong(stored);
    }
    return true;
  }
  if (!given) return false;
  // The value checked before the row is taken for change.
  const int32_t n = v.getlong();
  bool ok = true;
  int32_t put = n;
  uint32_t word = flags;
  switch (att->kind) {
    case kGridFlag: word = n != 0 ? flags | bit : flags & ~bit; break;
    case kGridFlagInverted: word = n != 0 ? flags & ~bit : flags | bit; break;
    case kGridResize: {
      uchar isconst = 0;
      const int32_t mode = v.getlong(kFirstResizeMode, kLastResizeMode, &isconst);
      ok = isconst != 0;
      word = (flags & ~bit) | ((mode & 1) ? 0u : kResizeLow) | ((mode & 2) ? kResizeHigh : 0u);
      break;
    }
    case kGridLine:
      ok = n >= 1 && n <= kLastLineStyle;
      put = n - 1;
      break;
    case kGridSize: ok = n >= 0 && n <= kMostGridSize && !(a == kAttRowHeight && n == 0); break;
    case kGridBorder: {
      uchar isconst = 0;
      put = v.getlong(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, &isconst);
      ok = isconst != 0;
      break;
    }
    default: break;
  }
  const bool inflags = att->kind == kGridFlag || att->kind == kGridFlagInverted || att->kind == kGridResize;
  record = ok ? recordof(fmt, number, 1) : nullptr;
  ok = record != nullptr;
  if (ok) {
    fldval stored;
    stored.setlong(inflags ? static_cast<int32_t>(word) : put);
    ok = setrowcolumn(*record, static_cast<short>(inflags ? kTblFlags : att->column), stored);
  }
  if (ok) {
    fmt.setalt(kFmtColFields);
    ok = store(cls);
  }
  result.setlong(ok ? 1 : 0);
  return true;
}

}  // namespace wrobjattr
