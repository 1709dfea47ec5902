// The window-format field: its fields made from the class's records, the
// walk over them, the handler walk of their events, and the answers it
// installs for the method engine (the fields' event handlers and default
// actions, redrawing the fields that show a field or variable).

#include "windows/tqfwrfmt.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/sets.h"
#include "engine/edmode.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/method/clipfield.h"
#include "engine/notation/tasksvc.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "engine/tqcsent.h"
#include "engine/stacks.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldscale.h"
#include "fields/oldedwc.h"
#include "fields/rowpaint.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqibobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmultrans.h"
#include "fields/tqfhlist.h"
#include "fields/tqfulist.h"
#include "fields/tqffontcombo.h"
#include "fields/tqfextcomp.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "library/instevents.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappinst.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"
#include "windows/tqfsubwin.h"
#include "windows/tqiwndopen.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"
#include "windows/wrcomp.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"

namespace {

// The columns of an object record that name the variable the field shows
// and the field style it takes.
constexpr short kColDataName = 9;
constexpr short kColFieldStyle = 47;

// The stages of the handler walk of a field's event.
enum : short {
  kStageStart = 0,
  kStageWindow = 1,      // next: the window's control method
  kStageTask = 2,        // next: the task's control method
  kStageSubwindow = 3,   // next: the format's own control method (a subwindow's, a tool group's), the last
  kStageOuter = 4,       // next: the event method of the subwindow field in the window
  kStageContainer = 5,   // next: the container's control method
};

// The field types of an entry field and a push button.
constexpr int32_t kTypeEntry = 0;
// The multi-line entry field: an entry field whose text runs over lines.
constexpr int32_t kTypeMultiLine = 16;
constexpr int32_t kTypePush = 3;
// Field types from this one on are background objects; a field added
// without a size takes this height and width.
constexpr int32_t kFirstBackgroundType = 64;
// A field record that holds a background object.
constexpr int32_t kTypeBackgroundField = 19;
constexpr int32_t kDefaultFieldSize = 20;
// The scroll unit of a window format, in pixels, both ways.
constexpr int32_t kScrollStep = 8;
// The most fields a complex grid or subwindow may stand below.
constexpr int32_t kMostFieldsAbove = 999;
// The field types of a complex grid, a string grid and a data grid.
constexpr int32_t kTypeComplexGrid = 12, kTypeStringGrid = 21, kTypeDataGrid = 26;
// The column of a push button's mode, and the bits of the flag word that
// hold an entry field's options.
constexpr short kObjButtonMode = 10;
constexpr uint32_t kFlagCalculated = 0x04;
constexpr uint32_t kFlagUniqueCheck = 0x10;
constexpr uint32_t kFlagFindOnEntry = 0x20;
constexpr uint32_t kFlagUpperCase = 0x40;
constexpr uint32_t kFlagNegativeAllowed = 0x80;
constexpr uint32_t kFlagZeroEmpty = 0x100;
constexpr short kObjFlags2 = 13;
// The entry field's bits of the second flag word: a null value shows as
// the null text, the text runs right to left, no context menu of its own.
constexpr uint32_t kFlag2NullAsText = 0x04;
constexpr uint32_t kFlag2RightToLeft = 0x1000000;
constexpr uint32_t kFlag2NoContextMenu = 0x80000000u;

// Whether an item can be assigned (asked of the field item itself: it
// can); the attributes up to 59 are common to every item and never a
// class's own.
constexpr short kAttWhole = 9;
constexpr short kAttCanAssign = 10;
constexpr short kLastCommonAttribute = 59;
constexpr short kAttRedraw = 327;
constexpr short kAttContainer = 473;

// The class level of an inherited field's line: bits 16 to 30.
constexpr int32_t kLevelShift = 16, kLevelBits = 0x7FFF;

// The low 16 bits of an object record's link: the record that contains it.
constexpr int32_t kLinkRecordMask = 0xFFFF;

// The record of line n of a merged fields row in its own class: an
// inherited line's by its inherited word, an own line's by its method
// owner.
short mergedrecord(appfmt& fmt, short n) {
  const int32_t word = fmt.udInherited(n);
  return static_cast<short>((word != 0 ? word : fmt.udMethod(n)) & kLinkRecordMask);
}

// Whether a window has a background picture (its skin id).
bool hasskin(HWNDstruct* hwnd) { return WNDisValid(hwnd) && WNDgetWindowLong(hwnd, kLongSkinId) != 0; }

// The method of message attnum of field n of inst (0: the instance's own)
// along its levels; with needCode, only when its event lines name code.
bool findmethod(appinst* inst, short n, short attnum, int32_t code, bool needCode, seqpt& where) {
  if (!appinst::isvalid(inst)) return false;
  set255 codes;
  if (!inst->getEventMethod(n, attnum, where, needCode ? &codes : nullptr)) return false;
  return !needCode || (code >= 0 && code <= 255 && (codes & static_cast<short>(code)));
}

// The library option that sends a window's own events to its control
// method when it has no event method: the preference the open library
// keeps (a method may have changed it since the library was opened).
bool windoweventstocontrol(tqappfile* library) {
  return tqappfile::isvalid(library) && library->getprefflag(tqappfile::kItemEventsOption);
}

// The task's control method for an event of own's window: the method the
// task commands chose stands in place of the one the task's class marks
// (the built-in task has no class, so none).
bool taskhandler(appinst* own, int32_t code, seqpt& where) {
  appinst* const task = own->gettaskinst();
  if (task == nullptr || task == own) return false;
  bool takes = false;
  if (!taskopens().controlmethod(task, code, where, takes))
    takes = findmethod(task, 0, tqfWrfmt::kControlMethod, code, true, where);
  if (takes && where.level == nullptr) where.level = task;
  return takes;
}

// Stages 1 and 2 of the walk from stage on: the control method of the open
// window whose instance is window, for the events its lines name, then
// the task's. False (stage at the end) when neither takes the event.
bool windowortask(appinst* window, appinst* own, int32_t code, short& stage, seqpt& where) {
  if (stage == kStageWindow) {
    stage = kStageTask;
    if (findmethod(window, 0, tqfWrfmt::kControlMethod, code, true, where)) return true;
  }
  stage = tqfWrfmt::kLastStage;
  return taskhandler(own, code, where);
}

void report(const seqpt& where, short kind, short fieldNumber, superinst*& inst, fmtref& cls, short& fieldOut,
            short& group, short& method, short& kindOut) {
  inst = where.level;
  cls = fmtref{where.app, where.cls};
  fieldOut = fieldNumber;
  group = where.group;
  method = where.method;
  kindOut = kind;
}

// A background object's type (an external background component is made
// as a component).
constexpr int32_t kBackgroundComponentType = 75;
bool backgroundtype(int32_t type) { return type >= kFirstBackgroundType && type != kBackgroundComponentType; }

// Field types without a class of their own, those from 33 to 63 and the
// external background component are external components.
constexpr int32_t kNoClassTypes[] = {10, 31, kBackgroundComponentType};
constexpr int32_t kFirstComponentType = 33, kLastComponentType = 63;
bool componenttype(int32_t type) {
  return type == tqfBaseExtcomp::kFieldType ||
         std::find(std::begin(kNoClassTypes), std::end(kNoClassTypes), type) != std::end(kNoClassTypes) ||
         (type >= kFirstComponentType && type <= kLastComponentType);
}

// The field class by the record's field type (a component field by the
// library and component its record names); the types whose class is not
// built yet are plain fields. A push button's text is the record's
// object data, a calculation evaluated at loc.
tqfld* makefield(crbtype* record, FLDcreateStruct& create, const locptype& loc) {
  const int32_t type = record ? static_cast<int32_t>(record->getlong(convrec::kObjType)) : -1;
  const auto flags = record ? static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) : 0u;
  if (type == kTypeEntry || type == kTypeMultiLine) {
    tqfEdit* edit = type == kTypeMultiLine ? new tqfEditMulTrans(&create) : new tqfEdit(&create);
    uchar options = 0;
    if (flags & kFlagUniqueCheck) options |= tqfEdit::kUniqueCheck;
    if (flags & kFlagFindOnEntry) options |= tqfEdit::kFindOnEntry;
    edit->setentryflags(options);
    edit->setuppercase((flags & kFlagUpperCase) ? 1 : 0);
    const auto flags2 = static_cast<uint32_t>(record->getlong(kObjFlags2));
    edit->setnullastext((flags2 & kFlag2NullAsText) ? 1 : 0);
    edit->setnegativeallowed((flags & kFlagNegativeAllowed) ? 1 : 0);
    edit->setzeroempty((flags & kFlagZeroEmpty) ? 1 : 0);
    edit->setrighttoleft((flags2 & kFlag2RightToLeft) ? 1 : 0);
    edit->setnocontextmenu((flags2 & kFlag2NoContextMenu) ? 1 : 0);
    // A calculated field that can be entered checks a changed value by its
    // calculation; a read-only one shows by it.
    fldval* calc = nullptr;
    record->getfvalp(convrec::kObjData, calc, 0);
    if (calc != nullptr && calc->gettype() == fftCalculation)
      edit->setcalculation(*calc, loc, (flags & kFlagCalculated) ? 1 : 0);
    return edit;
  }
  if (type == tqfUList::kFieldType) return tqfUList::makefld(record, create, loc);
  if (type == tqfHList::kFieldType) return tqfHList::makefld(record, create, loc);
  if (type == kTypePush) {
    auto* push = new tqfUpush(&create, static_cast<int32_t>(record->getlong(kObjButtonMode)), flags);
    push->setbuttonstyle(static_cast<int32_t>(record->getlong(convrec::kObj3DKind)));
    fldval* text = nullptr;
    record->getfvalp(convrec::kObjData, text, 0);
    if (text) push->settextcalc(*text, loc);
    return push;
  }
  if (componenttype(type)) {
    tqfld* field = tqfBaseExtcomp::makefld(record, create, loc);
    wrcomp::loadField(field, *record, loc);
    return field;
  }
  // A field record of a background object, and in the class editor a
  // background object's record among the fields (a running window makes
  // none), wrap the object as a field of their own (not one of the
  // class's background objects, which the window makes and remakes).
  if (type == kTypeBackgroundField || backgroundtype(type))
    if (tqfld* object = tqfBobj::fromrecord(record, create, loc.app)) return object;
  // The complex grid (12), tree list (20), tab and page panes (23, 27)
  // are standard fields too.
  if (tqfld* standard = FLDmakeStandardField(type, record, create, loc)) return standard;
  return new tqfld(&create);
}

// The definition row of an own field: getfldcrb makes the field's line
// current in the list it gives, and that line is what definitionrow reads.
crbtype* ownrecord(appfmt& fmt, short n) {
  lsttype* l = fmt.getfldcrb(n, 0);
  return l ? convrec::definitionrow(l, l->curline(), convrec::objectdef(), convrec::kObjColumns) : nullptr;
}

}  // namespace

tqfWrfmt::tqfWrfmt(int32_t kind, const fmtref& cls) : tqwfld(kind), mRef(cls) {}

std::vector<short> tqfWrfmt::containers(appfmt& fmt) {
  const short count = fmt.getownfldcnt();
  std::vector<short> in(static_cast<size_t>(count) + 1, 0);
  // A link names a record of the class that defines the field. In a row
  // with the superclasses' fields merged in, each line names its level and
  // record there (an own line keeps its record as its method owner), and
  // a link is looked up among the lines of the same level.
  std::map<int32_t, short> lineof;
  for (short n = 1; n <= count; ++n)
    if (fmt.udInherited(n) != 0) lineof[fmt.udInherited(n)] = n;
  if (!lineof.empty())
    for (short n = 1; n <= count; ++n)
      if (fmt.udInherited(n) == 0) lineof[fmt.udMethod(n)] = n;
  auto target = [&](short n, int32_t link) -> int32_t {
    if (lineof.empty()) return link;
    const auto at = lineof.find((fmt.udInherited(n) & ~kLinkRecordMask) | link);
    return at != lineof.end() ? at->second : 0;
  };
  // Each record in turn moves into the container it names, unless that
  // container lies inside it by then (a loop of links).
  auto inside = [&](short field, short top) {
    for (short at = field; at != 0; at = in[at])
      if (at == top) return true;
    return false;
  };
  for (short n = 1; n <= count; ++n) {
    crbtype* record = ownrecord(fmt, n);
    if (record == nullptr) continue;
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink)) & kLinkRecordMask;
    if (link == 0) continue;
    const int32_t to = target(n, link);
    if (to < 1 || to > count || to == n || inside(static_cast<short>(to), n)) continue;
    in[n] = static_cast<short>(to);
  }
  return in;
}

namespace {

// A record whose height is below 0 as a 16-bit number gives the field's
// height in lines of its font.
bool heightinlines(int64_t height) { return height < 0 && height >= INT16_MIN; }

// The error a field of type stands in for, below the class's containers
// within and then parent and the fields above it: a complex grid or a
// subwindow below more fields than any window holds (classes that show
// each other in subwindows would nest without end), one complex grid in
// another, or a string or data grid in one. 0: none.
int16_t nestingerror(int32_t type, tqfld* parent, wrenclosure within) {
  const bool deep = type == kTypeComplexGrid || type == tqfSubwindow::kFieldType;
  if (!deep && type != kTypeStringGrid && type != kTypeDataGrid) return 0;
  for (tqfld* at = parent; at != nullptr && within.fields <= kMostFieldsAbove; at = at->parent()) {
    ++within.fields;
    if (at->kind() == kFLDcomplexGridKind) ++within.grids;
  }
  if (!deep) return within.grids > 0 ? tqfWrfmt::kErrGridInGrid : int16_t{0};
  if (type == kTypeComplexGrid) ++within.grids;
  if (within.fields > kMostFieldsAbove) return tqfSubwindow::kErrTooDeep;
  return within.grids > 1 ? tqfWrfmt::kErrGridInGrid : int16_t{0};
}

// A field whose record gives its height in lines is made that many lines
// of the font it took from its record tall, and taller by the room its
// border takes above and below; its top, width and the growth its
// floating edges gave it stay. It keeps that height as its place's.
void sizetolines(tqfld* f, crbtype* record, tqappfile* lib, bool design, int32_t grown) {
  qrect r;
  tqfld::getFormatRect(f, record, &r);
  WNDborderStruct border;
  WNDgetBorderSpec(f->frameHwnd(), &border);
  qrect outer = r;
  doInsetBorderRect(f->frameHwnd(), &outer, &border, 1);
  r.bottom += (r.top - outer.top) + (outer.bottom - r.bottom);
  const int32_t height = r.bottom - r.top + 1;
  FLDscaleToScreen(lib, r, design);
  qrect now;
  f->getHwndRect(&now);
  WNDsetWindowPos(f->frameHwnd(), nullptr, 0, 0, now.right - now.left + 1, r.bottom - r.top + 1 + grown,
                  kSWPnoMove | kSWPnoZOrder);
  f->setbounds(f->top(), f->left(), height, f->width());
}

}  // namespace

std::vector<wrenclosure> tqfWrfmt::enclosures(appfmt& fmt, const std::vector<short>& in) {
  // The records' types first: reading a record makes its line the list's
  // current one.
  std::vector<bool> grid(in.size(), false);
  for (size_t n = 1; n < in.size(); ++n) {
    crbtype* const record = ownrecord(fmt, static_cast<short>(n));
    grid[n] = record != nullptr && record->getlong(convrec::kObjType) == kTypeComplexGrid;
  }
  std::vector<wrenclosure> within(in.size());
  for (size_t n = 1; n < in.size(); ++n)
    for (short at = in[n]; at != 0 && within[n].fields <= kMostFieldsAbove; at = in[at]) {
      ++within[n].fields;
      if (grid[at]) ++within[n].grids;
    }
  return within;
}

tqfld* tqfWrfmt::make1fld(appfmt& fmt, short n, int32_t ident, crbtype* record, tqfld* parent, tqfld* after,
                          const strxxx& name, const locptype& loc, int32_t inherited, wrenclosure within) {
  // The field's creation record: its numbers, its container, and in a
  // subwindow the subwindow's text settings for the fields that take them.
  FMTcreateStruct create;
  create.fieldnumber = ident;
  create.udnumber = inherited != 0 ? short{0} : n;
  create.inheritance = inherited;
  create.parent = parent;
  create.insertafter = after;
  // A window in design makes fields to be designed.
  if (state(2) & kState2Design) create.flags |= 0x01;
  if (record != nullptr)
    create.container = static_cast<int16_t>(record->getlong(convrec::kObjLink) & kLinkRecordMask);
  subwindowstyle enclosing;
  if (const auto* sub = dynamic_cast<tqfSubwindow*>(this)) {
    enclosing = sub->enclosingstyle();
    create.inherited = &enclosing;
  }
  // A field nested where it cannot stand, or a subwindow that names no
  // class it can show: a read-only field with the message of its error
  // stands in its place.
  tqfld* f = nullptr;
  const int32_t type = record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjType)) : -1;
  int16_t failed = nestingerror(type, parent, within);
  if (failed == 0 && type == tqfSubwindow::kFieldType)
    failed = tqfSubwindow::makefld(mRef, record, create, loc, f);
  else if (failed == 0)
    f = makefield(record, create, loc);
  if (failed != 0) f = new tqfEdit(&create);
  // The class the field comes from (its level's, for an inherited one):
  // its library's font and style tables are the ones the record's numbers
  // index, its scaling is the one its place takes, and the class editor
  // shows whether that class may be changed.
  fmtref from;
  loc.getfref(from);
  if (from.app == nullptr) from = mRef;
  // The field keeps the place its record gives, in its parent's
  // coordinates once its window moves into a container.
  if (record != nullptr)
    f->setbounds(static_cast<int32_t>(record->getlong(convrec::kObjTop)),
                 static_cast<int32_t>(record->getlong(convrec::kObjLeft)),
                 static_cast<int32_t>(record->getlong(convrec::kObjHeight)),
                 static_cast<int32_t>(record->getlong(convrec::kObjWidth)));
  // A window that has its window makes each field's window in it, where
  // the record places the field scaled to the screen (a field in a
  // container is placed in the window's coordinates too, and its window
  // then moves into the container's, keeping that place).
  // A place a stored record gives that no window can have (a damaged or
  // foreign class) leaves the field without one.
  // A height in lines makes the window a line of the field's first font
  // tall; it takes its height once the field has its record's font.
  bool inlines = false;
  int32_t grown = 0;
  if (record != nullptr && haswindow()) {
    const int64_t top = record->getlong(convrec::kObjTop), left = record->getlong(convrec::kObjLeft);
    int64_t height = record->getlong(convrec::kObjHeight);
    const int64_t width = record->getlong(convrec::kObjWidth);
    if (heightinlines(height)) {
      qrect line;
      inlines = tqfld::getFormatRect(f, record, &line) == 1;
      if (inlines) height = line.bottom - line.top + 1;
    }
    qrect r{};
    const bool fits = height > 0 && width > 0 && tqwnd::fitscoord(top) && tqwnd::fitscoord(left) &&
                      tqwnd::fitscoord(top + height - 1) && tqwnd::fitscoord(left + width - 1);
    if (fits) {
      r = qrect{static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(top + height - 1),
                static_cast<int32_t>(left + width - 1)};
      FLDscaleToScreen(from.app, r, (state(2) & kState2Design) != 0);
    }
    if (fits && tqwnd::fitscoord(r.top) && tqwnd::fitscoord(r.left) && tqwnd::fitscoord(r.bottom) &&
        tqwnd::fitscoord(r.right)) {
      create.parentwnd = hwnd();
      create.rect = r;
      create.offsetrect(create.rect, tqfld::floatOfRecord(record));
      grown = (create.rect.bottom - create.rect.top) - (r.bottom - r.top);
      f->setup(&create);
      if (parent != this) f->moveWindowIntoParent();
    }
  }
  f->state(3) |= tqfld::kState3UserDefined;
  if (state(2) & kState2Design) {
    if (from.isReadOnlyClass())
      f->state(5) |= kState5ReadOnlyClass;
    else
      f->state(5) &= static_cast<uchar>(~kState5ReadOnlyClass);
  }
  f->setudnumber(create.udnumber);
  f->setinheritednumber(inherited);
  setUdName(f, name);
  // A field row with no method owner recorded keeps its methods in its
  // own group; a field made while the window is open has none.
  const int32_t owner = n <= fmt.getownfldcnt() ? fmt.udMethod(n) : 0;
  f->setmethodnumber(owner ? owner : n);
  if (record) {
    fldfnxn data;
    record->getfnxn(9, loc, data);
    f->setdataname(data);
  }
  fldval info;
  if (n <= fmt.getownfldcnt()) fmt.getuserinfo(n, info);
  f->applyrecord(record, from.app, loc, &info, create.inherited);
  // Its window was made before it took its record: it takes the record's
  // border now.
  if (record && f->drawsRecordBorder()) f->takeRecordBorder();
  if (inlines && f->haswindow()) sizetolines(f, record, from.app, (state(2) & kState2Design) != 0, grown);
  if (failed != 0) tqfEdit::makeerrorfld(static_cast<tqfEdit*>(f), loc, failed);
  // The field style the record names takes over the properties it sets.
  if (record) f->bindstyle(static_cast<int32_t>(record->getlong(kColFieldStyle)), from.app, from.app);
  // A subwindow builds what it shows once it has its place, name and text
  // settings.
  if (auto* sub = dynamic_cast<tqfSubwindow*>(f)) {
    if (mUnbuilt != nullptr)
      mUnbuilt->emplace_back(sub, str255(name));
    else
      sub->init(name);
  }
  // A container that places its children by their records (a tab pane's
  // panes) takes the field where its record names.
  if (record != nullptr && parent != nullptr && parent != this && parent->haswindow())
    parent->WndProc(parent->hwnd(), kMsgContainer, kContainerFromRecord, reinterpret_cast<unsigned long>(f),
                    reinterpret_cast<unsigned long>(record));
  return f;
}

void tqfWrfmt::makefields(const locptype& loc) {
  // No event method runs until every field is made and in its container.
  noedwc making;
  classholder c(mRef);
  if (c.get() == nullptr) return;
  // A class with a superclass makes the fields of its class levels: its
  // instance keeps the row with the superclasses' fields merged in by the
  // inherited order, each field's line naming the level and record it
  // comes from and where its methods live. A field works out its data
  // name in its own level's location.
  //
  // The class editor of a subclass with no such instance behind it shows
  // the same merged fields, from a combined row of its own. Its own fields keep their record numbers as
  // their user numbers, so that saving writes each to its own record; an
  // inherited field has no user number but its inherited number, and is
  // shown locked as inherited.
  appinst* inst = loc.getinst();
  const bool design = (state(2) & kState2Design) != 0;
  std::optional<appfmt> merged;
  std::unique_ptr<crbtype> designrow;
  const bool subclass = superof(mRef).app != nullptr;
  if (inst != nullptr && inst->getfref().app == mRef.app && inst->getfref().cls == mRef.cls && subclass) {
    inst->setownfmtcrb(1, 1);
    if (crbtype* row = inst->getfmtcrb()) merged.emplace(mRef, row);
  } else if (design && subclass) {
    designrow.reset(c->makeCombinedClass());
    if (designrow) merged.emplace(mRef, designrow.get());
  }
  appfmt& fmt = merged ? *merged : *c.get();
  startidents(*c.get());
  const short count = fmt.getownfldcnt();
  // Each field is made in the window and moves into its container once
  // every field is made; what it will stand in counts as above it.
  const std::vector<short> in = containers(fmt);
  const std::vector<wrenclosure> within = enclosures(fmt, in);
  std::vector<tqfld*> made(static_cast<size_t>(count) + 1, nullptr);
  tqfld* last = nullptr;
  std::vector<std::pair<tqfSubwindow*, str255>> unbuilt;
  mUnbuilt = &unbuilt;
  for (short n = 1; n <= count; ++n) {
    // A background object's record among the fields makes no field in a
    // running window.
    crbtype* record = ownrecord(fmt, n);
    if (!design && record != nullptr && backgroundtype(static_cast<int32_t>(record->getlong(convrec::kObjType)))) continue;
    str255 name;
    fmt.getfldname(n, name);
    const int32_t word = merged ? fmt.udInherited(n) : 0;
    const bool inherited = word != 0;
    if (designrow && !inherited) {
      // The class's own field, made from its own record.
      const short own = mergedrecord(fmt, n);
      last = made[n] = make1fld(*c.get(), own, fmt.getfldident(n), ownrecord(*c.get(), own), this, last, name, loc, 0,
                                within[n]);
      continue;
    }
    // An inherited field stands in its own level's location: the level's
    // instance in a window, the class that defines it in the class editor.
    locptype level = loc;
    if (inherited && designrow) {
      fmtref owner;
      short number = 0;
      uchar fromsuper = 0;
      if (c->getDesignFldno(fmt, n, owner, number, fromsuper)) {
        level.set(owner);
        level.inherited = 1;
      }
    }
    const locptype& at = inherited && !designrow ? inst->getfldlocp(n) : level;
    last = made[n] = make1fld(fmt, n, fmt.getfldident(n), record, this, last, name, at, designrow ? word : 0,
                              within[n]);
    if (!inherited) continue;
    last->setclasslevel(static_cast<int16_t>((word >> kLevelShift) & kLevelBits));
    if (design) last->state(3) |= kState3Inherited;
  }
  // Contained fields move into their containers.
  for (short n = 1; n <= count; ++n) {
    if (in[n] == 0 || made[n] == nullptr || made[in[n]] == nullptr) continue;
    tqfld* field = made[n];
    tqfld* container = made[in[n]];
    field->remove();
    field->insert(container, container->lastchild());
    field->moveWindowIntoParent();
    // A container that places its children by their records (a tab pane's
    // panes, a complex grid's cells) takes the field where its record names.
    if (crbtype* record = ownrecord(fmt, n); record != nullptr && container->haswindow())
      container->WndProc(container->hwnd(), kMsgContainer, kContainerFromRecord, reinterpret_cast<unsigned long>(field),
                         reinterpret_cast<unsigned long>(record));
  }
  mUnbuilt = nullptr;
  for (auto& [sub, name] : unbuilt) sub->init(name);
  // A subwindow's objects float by its size difference too.
  const auto* sub = dynamic_cast<tqfSubwindow*>(this);
  const subwindowstyle style = sub ? sub->enclosingstyle() : subwindowstyle{};
  makebobjs(mRef, loc, sub ? &style : nullptr);
  setScrollAmount(kScrollStep, kScrollStep);
  updatescrollrange();
}

void tqfWrfmt::updatescrollrange() {
  const bool design = (state(2) & kState2Design) != 0;
  if (!haswindow() || (design && dynamic_cast<tqfSubwindow*>(this) != nullptr)) return;
  HWNDstruct* const h = hwnd();
  // Where the fields stand unscrolled: their place now moved back by
  // what the window is scrolled.
  long at[2] = {0, 0}, first[2] = {0, 0};
  for (short bar : {short{0}, short{1}}) {
    long last = 0, page = 0;
    WNDgetScrollPos(h, bar, &at[bar]);
    WNDgetScrollRange(h, bar, &first[bar], &last, &page);
  }
  const int64_t dh = static_cast<int64_t>(at[0] - first[0]) * scrollunit(0);
  const int64_t dv = static_cast<int64_t>(at[1] - first[1]) * scrollunit(1);
  int64_t right = 0, bottom = 0;
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling()) {
    if (!f->haswindow()) continue;
    qrect r;
    WNDgetWindowRect(f->frameHwnd(), &r);
    WNDmapWindowRect(kHWNDdesktop, h, &r);
    right = std::max(right, r.right + dh);
    bottom = std::max(bottom, r.bottom + dv);
  }
  for (size_t i = 0; i < bobjcount(); ++i) {
    const qrect r = bobj(i)->area();
    right = std::max<int64_t>(right, r.right);
    bottom = std::max<int64_t>(bottom, r.bottom);
  }
  if (design) {
    // One page of room beyond the last object.
    qrect client;
    WNDgetClientRect(h, &client);
    right += client.right - client.left + 2;
    bottom += client.bottom - client.top + 2;
  }
  const int32_t uh = std::max(1, scrollunit(0)), uv = std::max(1, scrollunit(1));
  WNDsetScrollRange(h, 0, 0, static_cast<long>(right / uh), pageUnits(0), 1);
  WNDsetScrollRange(h, 1, 0, static_cast<long>(bottom / uv), pageUnits(1), 1);
}

crbtype* tqfWrfmt::fieldsrow() const {
  appinst* const inst = getwinst();
  if (inst == nullptr || inst->getfref().app != mRef.app || inst->getfref().cls != mRef.cls) return nullptr;
  return superof(mRef).app != nullptr ? inst->getfmtcrb() : nullptr;
}

short tqfWrfmt::definednumber(const tqfld* field) const {
  const int32_t n = field->udnumber();
  if (field->classlevel() != 0 && field->inheritednumber() != 0)
    return static_cast<short>(field->inheritednumber() & kLinkRecordMask);
  crbtype* const row = fieldsrow();
  if (row == nullptr) return field->classlevel() == 0 ? static_cast<short>(n) : 0;
  appfmt fmt(mRef, row);
  if (n < 1 || n > fmt.getownfldcnt()) return 0;
  return mergedrecord(fmt, static_cast<short>(n));
}

bool tqfWrfmt::getFieldClass(uchar methods, const tqfld* field, superinst*& inst, fmtref& cls) const {
  inst = getwinst();
  cls = mRef;
  const int32_t level = methods ? (field->getmethodnumber() >> kLevelShift) & kLevelBits : field->classlevel();
  for (int32_t k = 0; k < level; ++k) {
    if (inst != nullptr) {
      inst = inst->getnext();
      if (inst == nullptr) return false;
      cls = inst->getfref();
    } else {
      cls = superof(cls);
      if (cls.app == nullptr) return false;
    }
  }
  return true;
}

bool tqfWrfmt::inheritedname(const tqfld* field, str255& name) const {
  superinst* inst = nullptr;
  fmtref cls;
  const short number = definednumber(field);
  if (number < 1 || !getFieldClass(0, field, inst, cls)) return false;
  classholder held(cls);
  if (held.get() == nullptr || number > held->getownfldcnt()) return false;
  held->getfldname(number, name);
  return true;
}

tqitemref* tqfWrfmt::designitem(tqfld* field) {
  // A subwindow of this window is one of its class's objects too.
  if (!tqfld::isValid(field) || field == this || !ownfield(field)) return nullptr;
  if (!(field->state(3) & kState3UserDefined)) return nullptr;
  // A design wrapper stands for a background object of the class (its
  // object keeps the record's number), any other field for an object
  // among the fields of the class that defines it.
  const auto* wrapper = field->kind() == tqfBobj::kDesignKind ? dynamic_cast<tqfBobj*>(field) : nullptr;
  const bool back = wrapper != nullptr;
  if (back && (wrapper->object() == nullptr || wrapper->object()->inheritance != 0)) return nullptr;
  superinst* inst = nullptr;
  fmtref cls = mRef;
  if (!back && !getFieldClass(0, field, inst, cls)) return nullptr;
  classholder held(cls);
  if (held.get() == nullptr) return nullptr;
  const int32_t number = back ? wrapper->object()->recordnumber - kFirstBackground : definednumber(field);
  const short count = back ? held->getbfldcnt() : held->getownfldcnt();
  if (number < 1 || number > count) return nullptr;
  locptype at;
  at.setfref(cls.app, cls.cls);
  return tqiAppfmtobj::make(at, cls, held->getfmtty(), static_cast<short>(number), back ? 1 : 0, nullptr, 0);
}

tqitemref* tqfWrfmt::selecteditem(tqfld* below) {
  tqfld* const top = tqfld::isValid(below) && below->getWrfmtField() == this ? below : this;
  if (top != this && (top->state(2) & kState2Selected)) return designitem(top);
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (at->state(2) & kState2Selected) return designitem(at);
  return nullptr;
}

uint32_t tqfWrfmt::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  constexpr unsigned kMsgFieldMoved = 1040;
  if (msg == kMsgBackObjects) {
    if (auto** array = reinterpret_cast<BOBJarray**>(wParam)) *array = &ownbobjs();
    if (auto* count = reinterpret_cast<size_t*>(lParam)) *count = bobjcount();
    return 1;
  }
  // A field renumbered in design: its record takes the new place in the
  // class, so that saving keeps the fields' order. The class editor of a
  // subclass numbers the class's own fields by their own records (its
  // inherited fields have no number to move), so the numbers are the
  // records' either way; a running window of a subclass numbers its fields
  // by their places among every class level, which no record of the class
  // has, and moves none.
  if (msg == kMsgDesign && wParam == kDesignRenumbered && (state(2) & kState2Design)) {
    classholder c(mRef);
    if (c.get() == nullptr || fieldsrow() != nullptr) return 0;
    return wrrec::movefield(*c.get(), mRef, static_cast<short>(lParam), static_cast<short>(extra)) ? 1 : 0;
  }
  if (msg == kMsgFieldItem && (state(2) & kState2Design)) {
    if (auto** item = reinterpret_cast<tqitemref**>(extra))
      *item = wParam == 0 ? designitem(reinterpret_cast<tqfld*>(lParam))
                          : selecteditem(reinterpret_cast<tqfld*>(lParam));
    return 1;
  }
  // A window format without a context menu of its own ends the request
  // there: only a toolbar's group of tools lets the field it sits in ask
  // on.
  constexpr unsigned kMsgContextMenu = 1036;
  if (msg == kMsgContextMenu && !(state(2) & kState2Design)) {
    const auto answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
    const bool passeson = kind() == tqfToolGroup::kKind || kind() == tqfToolGroup::kDesignKind;
    return answer == kCtxAskParent && !passeson ? static_cast<uint32_t>(kCtxNone) : answer;
  }
  // In design a transparent subwindow shows the window's own fill, as it
  // shows what lies behind it when running.
  constexpr unsigned kMsgFillChanged = 1028;
  if (msg == kMsgFillChanged && (state(2) & kState2Design)) {
    for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling())
      if (auto* const sub = dynamic_cast<tqfSubwindow*>(f); sub != nullptr && sub->transparent())
        sub->setBackgroundFill(backpattern(), forecolour(), backcolour());
  }
  if (msg == kMsgFieldMoved) {
    updatescrollrange();
  } else if (msg == kWMposChanged && haswindow()) {
    // A move alone (no size change) leaves the range as it is.
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
    if (pos == nullptr || !(pos->flags & kSWPnoSize) || (pos->flags & kSWPframeChanged)) updatescrollrange();
    // A skin is laid out over the whole window: a new size draws it anew,
    // under the fields too.
    if (hasskin(this->hwnd())) WNDredrawWindow(this->hwnd(), nullptr, nullptr, kRDWinvalidate | kRDWerase | kRDWchildren);
  }
  return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

bool tqfWrfmt::paintsoffscreen(HWNDstruct* hwnd) const {
  return hwnd != nullptr && haswindow() && hwnd == this->hwnd() && (bobjcount() > 0 || hasskin(hwnd));
}

bool tqfWrfmt::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  if (paintsoffscreen(hwnd)) return true;
  if (!WNDisValid(hwnd) || dc == nullptr) return false;
  qrect client, update;
  WNDgetClientRect(hwnd, &client);
  GDIgetClipRect(dc, &update);
  offscreenPaintInfoStruct* buffer = GDIoffscreenPaintBegin(nullptr, dc, client, update);
  if (buffer == nullptr) return false;
  tqfld::eraseBackGround(hwnd, dc);
  GDIoffscreenPaintEnd(buffer);
  return true;
}

bool tqfWrfmt::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (!paintsoffscreen(hwnd) || ps == nullptr || ps->dc == nullptr) return tqfld::paint(hwnd, ps);
  HDCstruct* dc = ps->dc;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  qrect update = ps->paint;
  offscreenPaintInfoStruct* buffer = GDIoffscreenPaintBegin(nullptr, dc, client, update);
  // No buffer only when the update misses the client area: nothing of
  // the window is to be painted then.
  if (buffer == nullptr) return true;
  tqfld::eraseBackGround(hwnd, dc);
  WNDdrawSkin(hwnd, dc, &client);
  tqfld::paint(hwnd, ps);
  for (size_t i = 0; i < bobjcount(); ++i) bobj(i)->paint(dc);
  GDIoffscreenPaintEnd(buffer);
  return true;
}

crbtype* tqfWrfmt::classhead(appfmt& fmt) {
  return convrec::rowin(fmt.getfvalp(kFmtColHeader, 1), convrec::headdef(), convrec::kHeadColumns);
}

int32_t tqfWrfmt::classlastident(appfmt& fmt) {
  crbtype* head = classhead(fmt);
  int64_t last = head != nullptr ? head->getlong(kHeadLastIdent) : 0;
  for (short n = 1, count = fmt.getownfldcnt(); n <= count; ++n) last = std::max<int64_t>(last, fmt.getfldident(n));
  for (short n = 1, count = fmt.getbfldcnt(); n <= count; ++n)
    last = std::max<int64_t>(last, fmt.getfldident(static_cast<short>(kFirstBackground + n)));
  return static_cast<int32_t>(std::clamp<int64_t>(last, 0, INT32_MAX));
}

void tqfWrfmt::startidents(appfmt& fmt) { mLastIdent = std::max(classlastident(fmt), kFirstIdent); }

short tqfWrfmt::classrecord(appfmt& fmt, const tqfld* field) {
  if (!tqfld::isValid(field) || field->classlevel() != 0) return 0;
  const short count = fmt.getownfldcnt();
  if (const int32_t ident = field->fieldnumber(); ident != 0) {
    for (short n = 1; n <= count; ++n)
      if (fmt.getfldident(n) == ident) return n;
    return 0;
  }
  // Records without idents are known by their place.
  return field->udnumber() >= 1 && field->udnumber() <= count && fmt.getfldident(field->udnumber()) == 0
             ? field->udnumber()
             : short{0};
}

int32_t tqfWrfmt::nextident() {
  // The count does not wrap: the last ident stays the last.
  if (mLastIdent < INT32_MAX) ++mLastIdent;
  return mLastIdent;
}

bool tqfWrfmt::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const bool own = hwnd != nullptr && hwnd == this->hwnd();
  if (!own || !isActive() || isReadOnly() || (state(2) & kState2Design))
    return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  constexpr int32_t kEvFieldClick = 5, kEvFieldDoubleClick = 6;
  const qkey k = key ? *key : makekey();
  switch (msg) {
    case kWMlButtonDown:
      WNDsetCapture(hwnd, kCaptureMouse);
      return true;
    case kWMlButtonUp:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
      WNDreleaseCapture(kCaptureMouse);
      raiseFieldEvent(kEvFieldClick, this, &k, point, static_cast<int16_t>(msg), mayRunMethods);
      return true;
    case kWMlButtonDblClk:
      raiseFieldEvent(kEvFieldDoubleClick, this, &k, point, static_cast<int16_t>(msg), mayRunMethods);
      return true;
    default:
      return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  }
}

namespace {

// The class levels whose libraries a window format needs: its class and
// the first nine superclasses.
constexpr int32_t kNeededLevels = 10;

// Whether a subwindow below f (not inside another subwindow, which asks
// its own) needs lib.
bool subwindowneeds(const tqfld* f, const tqappfile* lib) {
  for (const tqfld* c = f->firstchild(); c != nullptr; c = c->nextsibling()) {
    if (dynamic_cast<const tqfSubwindow*>(c) != nullptr) {
      if (c->needsApp(lib)) return true;
    } else if (subwindowneeds(c, lib)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool tqfWrfmt::needsApp(const tqappfile* lib) const {
  if (lib == nullptr) return false;
  fmtref at = mRef;
  for (int32_t level = 0; level < kNeededLevels && at.app != nullptr; ++level, at = superof(at))
    if (at.app == lib) return true;
  return subwindowneeds(this, lib);
}

namespace {
// The flags a field added while the window runs may be given: hidden and
// disabled.
constexpr uint32_t kAddedFieldFlags = 0x3;
}  // namespace

tqfld* tqfWrfmt::addfield(tqfld* container, int32_t type, int32_t top, int32_t left, int32_t height, int32_t width,
                          const locptype& loc, tqfld* next, bool after, uint32_t firstflags, const fldval* library,
                          const fldval* control) {
  if (type < kTypeEntry || type >= kFirstBackgroundType) return nullptr;
  const bool component = type == tqfBaseExtcomp::kFieldType;
  if (component && (library == nullptr || control == nullptr || !wrcomp::namesinstalled(*library, *control, false)))
    return nullptr;
  tqfld* place = nullptr;
  tqfld* const owner = addplace(container, next, after, place);
  if (owner == nullptr) return nullptr;
  classholder c(mRef);
  if (c.get() == nullptr) return nullptr;
  short err = 0;
  std::unique_ptr<crbtype> record(new crbtype(convrec::objectdef(), 0, 1, err));
  if (err != 0) return nullptr;
  record->setlong(convrec::kObjType, type);
  record->setlong(convrec::kObjTop, top);
  record->setlong(convrec::kObjLeft, left);
  record->setlong(convrec::kObjHeight, height > 0 ? height : kDefaultFieldSize);
  record->setlong(convrec::kObjWidth, width > 0 ? width : kDefaultFieldSize);
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(firstflags & kAddedFieldFlags));
  if (component) {
    fldval names[] = {*library, *control};
    record->putfval(tqfBaseExtcomp::kColLibrary, names[0]);
    record->putfval(tqfBaseExtcomp::kColComponent, names[1]);
  }
  if (type == kTypePush) {
    // A new push button is the system button with its text centred.
    constexpr short kColJustification = 18;
    constexpr int32_t kCentred = 2;
    record->setlong(convrec::kObj3DKind, tqfPush::kStyleSystem);
    record->setlong(kColJustification, kCentred);
  }
  return create1fld(*c.get(), record.get(), owner, place, loc);
}

tqfld* tqfWrfmt::addplace(tqfld* container, tqfld* next, bool after, tqfld*& place) {
  // Only a window format that runs an instance takes new fields (a
  // subwindow that shows no class has none).
  if (!appinst::isvalid(getwinst())) return nullptr;
  tqfld* owner = container ? container : this;
  if (owner != this && owner->getWrfmtField() != this) return nullptr;
  if (next != nullptr && (!tqfld::isValid(next) || next->parent() != owner)) return nullptr;
  // The sibling the new field is made after (null: first of all).
  place = next == nullptr ? owner->lastchild() : after ? next : next->prevsibling();
  return owner;
}

int32_t tqfWrfmt::freenumber(appfmt& fmt) {
  // The number after every field's, the class's own and those added; the
  // class editor's objects go by their record numbers, above every field's.
  int32_t number = fmt.getownfldcnt();
  for (tqfld* f = nullptr; belowChild(f, 1, 0);)
    if (f->udnumber() <= kMostUdNumber) number = std::max<int32_t>(number, f->udnumber());
  return ++number > kMostUdNumber ? 0 : number;
}

str255 tqfWrfmt::newname(appfmt& fmt, int32_t number) {
  str255 base;
  fmt.getdefaultnamebase(0, base);
  const std::string name = std::string(base.view()) + "_" + std::to_string(number);
  return str255(name.c_str(), base.cset());
}

tqfld* tqfWrfmt::makecomponentobject(const fmtref& cls, short number, int32_t ident, const strxxx& name,
                                     crbtype* record, tqfld* parent, const locptype& loc) {
  classholder c(cls);
  if (c.get() == nullptr || record == nullptr || !tqfld::isValid(parent)) return nullptr;
  return make1fld(*c.get(), number, ident, record, parent, parent->lastchild(), name, loc);
}

tqfld* tqfWrfmt::duplicateField(tqfld* model, tqfld* parent, const qrect& r) {
  if (!tqfld::isValid(model) || !tqfld::isValid(parent) || (parent != this && parent->getWrfmtField() != this) ||
      !appinst::isvalid(getwinst()))
    return nullptr;
  classholder c(mRef);
  if (c.get() == nullptr) return nullptr;
  std::unique_ptr<crbtype> record = modelrecord(*c.get(), model);
  if (record == nullptr) return nullptr;
  // Every field is placed in the window's coordinates.
  qrect place = r;
  if (parent != this && parent->haswindow() && haswindow()) WNDmapWindowRect(parent->hwnd(), hwnd(), &place);
  record->setlong(convrec::kObjTop, place.top);
  record->setlong(convrec::kObjLeft, place.left);
  record->setlong(convrec::kObjHeight, place.bottom - place.top + 1);
  record->setlong(convrec::kObjWidth, place.right - place.left + 1);
  locptype loc;
  getLocp(loc, 1);
  // The copy runs the model's methods.
  fmtref methods;
  short from = 0;
  modelmethods(model, methods, from);
  return create1fld(*c.get(), record.get(), parent, parent->lastchild(), loc, methods, from);
}

bool tqfWrfmt::modelmethods(tqfld* model, fmtref& methods, short& from) {
  // From the level that holds them for the model's own window.
  auto* home = dynamic_cast<tqfWrfmt*>(model->getWrfmtField());
  appinst* const owner = home != nullptr ? home->getwinst() : nullptr;
  if (!appinst::isvalid(owner) || model->udnumber() <= 0) return false;
  superinst* level = nullptr;
  owner->getsfldno(model->udnumber(), level, from, 0);
  if (level == nullptr) return false;
  methods = level->getfref();
  return true;
}

namespace {

// The token of a data name as a binary value; false when none is made.
bool tokenvalue(fldfnxn& name, fldval& value) {
  int32_t length = 0;
  name.gettoken(0, nullptr, length);
  std::vector<uchar> token(static_cast<size_t>(std::max(length, 1)));
  if (length <= 0 || !name.gettoken(length, token.data(), length)) return false;
  value.setbinary(kBinary, token.data(), length, 0);
  return true;
}

// The data name a binary value holds the token of, read at loc; false
// when it holds no whole token.
bool tokenname(const locptype& loc, fldval& value, fldfnxn& name) {
  if (value.gettype() != kBinary) return false;
  const int32_t room = value.getbinlen();
  if (room <= 0) return false;
  std::vector<uchar> token(static_cast<size_t>(room));
  int32_t length = 0;
  value.getbinary(room, token.data(), length);
  int32_t end = length;
  return length > 0 && name.setfromtoken(loc, token.data(), 0, end) && end == length;
}

}  // namespace

bool tqfWrfmt::fnxnException(fldfnxn& name, short mode, fldval& value) {
  locptype loc;
  getLocp(loc, 1);
  fldfnxn given;
  switch (mode) {
    case kExcToNotation: {
      if (!tokenname(loc, value, given)) return false;
      str255 text;
      dmcGetname(given, 1, text);
      value.setchar(text, 0);
      return true;
    }
    case kExcToStored: {
      str255 text;
      value.getchar(text, 0);
      if (!text.empty()) {
        int32_t errpos = 0, errlen = 0;
        if (given.setfromname(loc, text.cset(), text.chars(), text.len(), errpos, errlen, 0) != 0 ||
            given.isempty1())
          return false;
      }
      return tokenvalue(given, value);
    }
    case kExcApply: {
      fldval old;
      if (!tokenname(loc, value, given) || !tokenvalue(name, old)) return false;
      name = given;
      value = std::move(old);
      return true;
    }
    default:
      return false;
  }
}

std::unique_ptr<crbtype> tqfWrfmt::modelrecord(appfmt& fmt, tqfld* model) {
  // The model's record of the class, when it has one, with what the model
  // is now written over it.
  const short from = model->getWrfmtField() == this ? classrecord(fmt, model) : short{0};
  crbtype* own = from >= 1 ? ownrecord(fmt, from) : nullptr;
  short err = 0;
  std::unique_ptr<crbtype> record(own ? new crbtype(own, err) : new crbtype(convrec::objectdef(), 0, 1, err));
  if (err != 0) return nullptr;
  model->saveStyledField(record.get());
  // Most fields do not save the variable they show: a model of another
  // window or class level gives the one of the record it was made from,
  // which the copy's class takes over with the other variables the record
  // names.
  if (own == nullptr) takedataname(model, record.get());
  return record;
}

void tqfWrfmt::takedataname(tqfld* model, crbtype* record) {
  fldval* saved = nullptr;
  record->getfvalp(kColDataName, saved, 0);
  if (saved != nullptr && !saved->isempty()) return;
  auto* home = dynamic_cast<tqfWrfmt*>(model->getWrfmtField());
  superinst* inst = nullptr;
  fmtref cls;
  if (home == nullptr || !home->getFieldClass(0, model, inst, cls)) return;
  classholder defining(cls);
  if (defining.get() == nullptr) return;
  // A field of the window's own class is known by its ident there (the
  // numbers move when a field goes), an inherited one by its record.
  const short n = model->classlevel() == 0 ? classrecord(*defining.get(), model) : home->definednumber(model);
  crbtype* const source = n >= 1 && n <= defining->getownfldcnt() ? ownrecord(*defining.get(), n) : nullptr;
  fldval* name = nullptr;
  if (source != nullptr) source->getfvalp(kColDataName, name, 0);
  if (name != nullptr && !name->isempty()) record->putfval(kColDataName, *name);
}

bool tqfWrfmt::sourceof(tqitemref* item, fieldsource& source) {
  if (auto* other = dynamic_cast<tqiWndopenobj*>(item)) {
    tqfld* const model = other->getfld();
    classholder c(mRef);
    if (model == nullptr || c.get() == nullptr || (source.record = modelrecord(*c.get(), model)) == nullptr) return false;
    modelmethods(model, source.methods, source.from);
    return true;
  }
  auto* object = dynamic_cast<tqiAppfmtobj*>(item);
  if (object == nullptr || object->isback()) return false;
  classholder other(object->fref());
  const short n = other.get() != nullptr ? object->getfldno() : static_cast<short>(0);
  crbtype* stored = n >= 1 ? ownrecord(*other.get(), n) : nullptr;
  if (stored == nullptr) return false;
  short err = 0;
  source.record = std::make_unique<crbtype>(stored, err);
  if (err != 0) return false;
  // The field runs the methods of the record's field in its class (a
  // group of another class level, or none recorded: the record's own).
  const int32_t owner = other->udMethod(n);
  source.methods = object->fref();
  source.from = owner != 0 && (owner >> kLevelShift) == 0 ? static_cast<short>(owner) : n;
  return true;
}

tqfld* tqfWrfmt::addcopy(tqfld* container, tqitemref* item, tqfld* next, bool after) {
  tqfld* place = nullptr;
  tqfld* const owner = addplace(container, next, after, place);
  fieldsource source;
  if (owner == nullptr || !sourceof(item, source)) return nullptr;
  classholder c(mRef);
  if (c.get() == nullptr) return nullptr;
  // The record's names are the window's, as its class's records are.
  locptype loc;
  getLocp(loc, 1);
  return create1fld(*c.get(), source.record.get(), owner, place, loc, source.methods, source.from);
}

bool tqfWrfmt::replacefield(tqfld* old, crbtype* record, const fmtref& methods, short from) {
  if (!tqfld::isValid(old) || old == this || !ownfield(old) || old->getWrfmtField() != this || record == nullptr ||
      !appinst::isvalid(getwinst()))
    return false;
  classholder c(mRef);
  if (c.get() == nullptr) return false;
  std::unique_ptr<crbtype> moved;
  record = inlibrary(record, methods, moved);
  if (record == nullptr) return false;
  // The new field takes the old one's number, name and place among its
  // siblings; it is made before the old one goes, so that a field that
  // cannot be made leaves the old one as it was. The class takes the
  // record's variables last of all before it is made: nothing refuses the
  // field after that (a field is made for every record).
  str255 name;
  getUdName(old, name);
  record->setlong(convrec::kObjLink, 0);
  locptype loc;
  getLocp(loc, 1);
  if (!takevariables(record, methods)) return false;
  tqfld* made = make1fld(*c.get(), old->udnumber(), old->fieldnumber(), record, old->parent(), old->prevsibling(),
                         name, loc);
  if (made == nullptr) return false;
  // The old field goes as a deleted one does, then leaves its number and
  // name to the new one: its going renumbers no field.
  const int32_t unique = made->uniqueid();
  if (retirefield(old)) {
    old->state(3) &= static_cast<uchar>(~kState3UserDefined);
    delete old;
  }
  if (!tqfld::isValid(made) || made->uniqueid() != unique) return false;
  startfield(made, methods, from);
  return true;
}

crbtype* tqfWrfmt::inlibrary(crbtype* record, const fmtref& methods, std::unique_ptr<crbtype>& moved) {
  if (!fmtref::isvalid(methods) || methods.app == mRef.app) return record;
  moved = refiled(record, methods.app);
  return moved.get();
}

bool tqfWrfmt::takevariables(crbtype* record, const fmtref& methods) {
  if (!fmtref::isvalid(methods) || (methods.app == mRef.app && methods.cls == mRef.cls)) return true;
  return wrcarryvariables(mRef, methods, record) == 0;
}

std::unique_ptr<crbtype> tqfWrfmt::refiled(crbtype* record, tqappfile* source) {
  constexpr short kOnly = 1;
  short err = 0;
  // The new class's bytes, which only its row is wanted of.
  ownedhandle fresh;
  std::unique_ptr<appfmt> there(appfmt::makenew(kFmtWindow, fresh.h, source, &err));
  lsttype* list = err == 0 && there != nullptr ? there->getfldcrb(kOnly, 1) : nullptr;
  if (list == nullptr) return nullptr;
  auto* copy = new crbtype(record, err);
  if (err != 0) {
    delete copy;
    return nullptr;
  }
  fldval nested;
  nested.setcrbptr(copy, 1);
  list->putcval(kOnly, kFldColDefinition, nested);
  there->setalt(kFmtColFields);
  ownedhandle block;
  handle& bytes = block.h;
  if (there->addfiletab(fileclasses(source)) != 0 || !there->getfmthan(bytes)) return nullptr;
  std::unique_ptr<appfmt> here(appfmt::makenew(kFmtWindow, bytes, mRef.app, &err));
  if (err != 0 || here == nullptr) return nullptr;
  tqappfile* const lib = mRef.app;
  if (here->remfiletab(1, [lib](const std::string& name) { return fileclassnamed(lib, name); }) != 0) return nullptr;
  crbtype* const done = wrrec::recordof(*here, kOnly, 0);
  if (done == nullptr) return nullptr;
  auto out = std::make_unique<crbtype>(done, err);
  return err == 0 ? std::move(out) : nullptr;
}

bool tqfWrfmt::nextall(tqfld*& f) {
  if (f == nullptr) {
    f = firstchild();
    return f != nullptr;
  }
  // A subwindow's fields follow it; those of other containers are theirs.
  if (f->kind() == tqfSubwindow::kKind && f->firstchild()) {
    f = f->firstchild();
    return true;
  }
  for (tqfld* at = f; at && at != this; at = at->parent())
    if (at->nextsibling()) {
      f = at->nextsibling();
      return true;
    }
  f = nullptr;
  return false;
}

bool tqfWrfmt::namedas(const tqfld* field, const strxxx& name) const {
  str255 own;
  getUdName(field, own);
  if (own.empty()) own = str255(std::to_string(field->fieldnumber()).c_str(), name.cset());
  return own.len() == name.len() && own.compare(name, 1) == 0;
}

short tqfWrfmt::wantedlevel(const superinst* inst) const {
  appinst* const own = getwinst();
  if (inst == nullptr || own == nullptr || !superinst::isvalid(inst) || inst->gettop() != own) return 0;
  return inst->getlevel();
}

bool tqfWrfmt::preferlevel(short candidate, short best, short wanted) {
  if (candidate == best) return false;
  if (candidate > wanted) return candidate < best || best < wanted;
  return candidate < best && best < wanted;
}

tqfld* tqfWrfmt::findfld(const strxxx& name, superinst* inst) {
  if (name.empty()) return nullptr;
  const short wanted = wantedlevel(inst);
  tqfld* found = nullptr;
  for (tqfld* f = nullptr; belowChild(f, 1, 0);) {
    if (!(f->state(3) & kState3UserDefined) || !namedas(f, name)) continue;
    const short level = f->classlevel();
    if (level == wanted) return f;
    if (found == nullptr || preferlevel(level, found->classlevel(), wanted)) found = f;
  }
  return found;
}

tqfld* tqfWrfmt::findunique(int32_t unique) {
  if (uniqueid() == unique) return this;
  // The window's tree holds its subwindows but not their fields.
  for (tqfld* f = nullptr; belowChild(f, 1, 0);) {
    if (auto* inner = dynamic_cast<tqfWrfmt*>(f)) {
      if (tqfld* found = inner->findunique(unique)) return found;
    } else if (f->uniqueid() == unique) {
      return f;
    }
  }
  return nullptr;
}

tqfld* tqfWrfmt::fldfromnum(short n) { return n >= 1 ? udFindChild(n) : nullptr; }

tqfld* tqfWrfmt::getfld(int32_t number, superinst* inst) {
  if (number >= kFirstIdent) return findChild(number, 0, wantedlevel(inst));
  return number >= 1 ? fldfromnum(static_cast<short>(number)) : nullptr;
}

bool tqfWrfmt::fieldmethods(tqfWrfmt* window, short field, int32_t& place) {
  tqfld* const f = tqfld::isValid(window) && field >= 1 ? window->fldfromnum(field) : nullptr;
  if (f == nullptr) return false;
  place = f->getmethodnumber();
  return true;
}

tqitemref* tqfWrfmt::fieldnotation(tqfWrfmt* window, appinst* inst, short number) {
  if (!tqfld::isValid(window) || number < 1 || !appinst::isvalid(inst)) return nullptr;
  tqfld* const field = window->getfld(number, inst);
  return field != nullptr ? window->makeNotation(inst->getloc(), field) : nullptr;
}

void tqfWrfmt::setfieldmethods(tqfWrfmt* window, short field, int32_t place) {
  if (tqfld* const f = tqfld::isValid(window) && field >= 1 ? window->fldfromnum(field) : nullptr)
    f->setmethodnumber(place);
}

void tqfWrfmt::setdata(uchar redraw) {
  childrenSetData(redraw);
}

bool tqfWrfmt::ownfield(tqfld* field) {
  if (field == this) return true;
  // A window-format field inside (a subwindow) is a field of this one.
  tqfld* const at = dynamic_cast<tqfWrfmt*>(field) != nullptr ? field->parent() : field;
  return at != nullptr && at->getWrfmtField() == this;
}

namespace {

// The window's groups of menus and of toolbars, and its status bar.
constexpr short kAttWindowMenus = 111, kAttWindowToolbars = 118, kAttStatusBar = 800;

// The item naming one of the window's own bars or what is on them: its
// menu bar is its group of menus, its toolbar its group of toolbars, its
// status bar its status bar item, a tool group of its toolbar (and a tool
// of the group) the group's instance in its group of toolbars (and the
// tool in the instance's group of tools). bar says whether field is one of
// these; null with bar set when the item cannot be made.
tqitemref* barnotation(const locptype& loc, tqfWndopen* window, tqfld* field, const qpoint* screen, bool& bar) {
  bar = true;
  tqfld* const toolbar = window->gettoolbarfield();
  if (field == window->getmenubarfield()) return tqiWndopen::attitem(window, loc, kAttWindowMenus);
  if (field == toolbar) return tqiWndopen::attitem(window, loc, kAttWindowToolbars);
  if (field == window->getstatusbar()) return tqiWndopen::attitem(window, loc, kAttStatusBar);
  tqwfld* const top = field->getWrfmtField();
  auto* group = top != nullptr && top->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(top) : nullptr;
  bar = group != nullptr && toolbar != nullptr && group->parent() == toolbar;
  if (!bar || group->instance() == nullptr) return nullptr;
  // The group names the tool meant, or its instance; the instance goes
  // into the window's group of toolbars.
  tqitemref* const named = group->makeNotation(loc, field, screen);
  tqitemref* const inst = named != nullptr ? named->findparent(tqitemref::kToolgroupinstItem) : nullptr;
  tqitemref* const toolbars = inst != nullptr ? tqiWndopen::attitem(window, loc, kAttWindowToolbars) : nullptr;
  if (toolbars == nullptr) {
    delete named;
    return nullptr;
  }
  inst->setparent(toolbars, 1);
  return named;
}

}  // namespace

tqitemref* tqfWrfmt::makeNotation(const locptype& loc, tqfld* field, const qpoint* screen) {
  if (!tqfld::isValid(field)) return nullptr;
  if (auto* open = dynamic_cast<tqfWndopen*>(this); open != nullptr && field != this) {
    bool bar = false;
    tqitemref* const named = barnotation(loc, open, field, screen, bar);
    if (bar) return named;
  }
  if (!ownfield(field)) return nullptr;
  if (field == this) {
    if (auto* open = dynamic_cast<tqfWndopen*>(this)) return tqiWndopen::make(open, nullptr, 0);
    // A subwindow is a field of the window-format field it sits in.
    tqfld* const above = parent();
    auto* outer = above ? dynamic_cast<tqfWrfmt*>(above->getWrfmtField()) : nullptr;
    return outer ? outer->makeNotation(loc, this) : nullptr;
  }
  // A part of a field that the class does not define itself (a combo
  // box's entry part, say) is named as the field it is part of.
  if (tqfld* const user = field->getUdField(); user != nullptr && user != this && ownfield(user)) field = user;
  tqfld* const container = field->parent() != this ? field->parent() : nullptr;
  return tqiWndopenobj::make(loc, this, container, field, nullptr, 0);
}

namespace {

// The fields of a tool group that a point names when none is given: their
// tool lies under their top left corner.
bool namedbycorner(const tqfld* field) {
  switch (field->kind()) {
    case tqfUDroplist::kKind:
    case tqfUComboBox::kKind:
    case tqfFontComboBox::kKind:
    case tqfFontSizeComboBox::kKind:
      return true;
    default:
      return false;
  }
}

// The item naming a field as no window holds it (there is none, or its
// instance belongs to another task): a program toolbar is its docking
// area, a tool group (or a tool of one) the group's instance (or the tool
// in it); a window's toolbar and any other field give nothing.
tqitemref* windowlessnotation(const locptype& loc, tqfld* field, tqfToolGroup* group, const qpoint* screen) {
  if (field->kind() == tqfToolbar::kProgramKind) {
    const auto* bar = dynamic_cast<const tqfToolbar*>(field);
    return bar != nullptr ? tqiToolbar::make(loc, static_cast<short>(bar->position() + 1), nullptr, 0) : nullptr;
  }
  if (group == nullptr && field->kind() == tqfToolGroup::kKind) group = dynamic_cast<tqfToolGroup*>(field);
  return group != nullptr ? group->makeNotation(loc, field, screen) : nullptr;
}

}  // namespace

tqitemref* tqfWrfmt::makeNotation(const locptype& loc, tqfld* field, bool checkPrivate, bool current,
                                  const qpoint* screen) {
  if (!tqfld::isValid(field)) return nullptr;
  tqwfld* const holder = field->parent() != nullptr ? field->parent()->getWrfmtField() : nullptr;
  auto* group = holder != nullptr && holder->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(holder)
                                                                           : nullptr;
  qpoint corner{0, 0};
  if (group != nullptr && field != group) {
    if (screen == nullptr && namedbycorner(field) && field->haswindow()) {
      WNDmapWindowPoint(field->frameHwnd(), kHWNDdesktop, &corner);
      screen = &corner;
    }
    if (!current || group->currentTool() != 0) field = group;
  }
  auto* open = dynamic_cast<tqfWndopen*>(getWndopenField(0));
  appinst* const inst = open != nullptr ? open->getwinst() : nullptr;
  if (open == nullptr || (checkPrivate && inst != nullptr && inst->checkprivate(0)))
    return windowlessnotation(loc, field, group, screen);
  tqitemref* const named = makeNotation(loc, field, screen);
  // The window's item and a field's item made for the current object can
  // be assigned to make another field current; a bar's item cannot.
  if (current) {
    if (auto* window = dynamic_cast<tqiWndopen*>(named)) window->setcurrent();
    else if (auto* obj = dynamic_cast<tqiWndopenobj*>(named)) obj->setcurrent();
  }
  return named;
}

bool tqfWrfmt::fldattrib(tqitemref* item, tqfld* field, short attribute, short op, short extra,
                         valpasstype& vp, fldval& value) {
  if (!tqfld::isValid(field) || !ownfield(field)) return false;
  // A method of the field's class registered under the number answers
  // first, unless only the built-in attributes are asked for.
  if (attribute > kLastCommonAttribute && !vp.builtinonly())
    if (appinst* const inst = getwinst(); appinst::isvalid(inst))
      if (inst->customattrib(item, field->udnumber(), nullptr, attribute, op, extra, vp,
                             value))
        return true;
  // Then a subwindow's shown class, by its own methods, for any number.
  if (auto* const sub = dynamic_cast<tqfSubwindow*>(field); sub != nullptr && !vp.builtinonly())
    if (appinst* const shown = sub->getwinst(); appinst::isvalid(shown))
      if (shown->customattrib(item, 0, nullptr, attribute, op, extra, vp, value)) return true;
  if (attribute == kAttCanAssign && op == tqfld::kOpGet && extra == 0) {
    value.setlong(1);
    return true;
  }
  // Redrawing the field with parameters (data, frame, background objects;
  // true, false, false when not given): its data is shown again (and the
  // data of the fields after it that show its current line), the
  // background objects in it are marked for painting, and what waits to
  // be painted in its window is painted now.
  if (attribute == kAttRedraw && op == tqfld::kOpGet && extra == 0 && item != nullptr && item->hasparms(vp)) {
    const auto flag = [&](short n, bool otherwise) {
      fldval v;
      return item->getparmcount(vp) < n || !item->getparmval(n, vp, v) ? otherwise : v.getlong() != 0;
    };
    if (flag(1, true)) {
      field->udSetData(1);
      FLDsetlocflds(field);
    }
    if (flag(3, false)) redrawobjects(field);
    if (flag(2, false)) paintnow(field);
    value.setlong(1);
    return true;
  }
  // The field assigned as a whole: a field item names the field it becomes
  // a copy of (itself: nothing changes), a class object item the record it
  // is made from again.
  if (attribute == kAttWhole && op == tqfld::kOpGet && extra == 0 && item != nullptr && item->hasparms(vp)) {
    fldval given;
    tqitemref* from = item->getparmval(1, vp, given) && given.gettype() == kItemref ? given.getliveitem() : nullptr;
    if (auto* other = dynamic_cast<tqiWndopenobj*>(from); other != nullptr && other->getfld() == field) {
      value.setlong(1);
      return true;
    }
    fieldsource source;
    value.setlong(sourceof(from, source) && replacefield(field, source.record.get(), source.methods, source.from) ? 1
                                                                                                             : 0);
    return true;
  }
  if (attribute == kAttContainer && op == tqfld::kOpGet && extra == 0) {
    const locptype none;
    tqitemref* const owner = containeritem(vp.location ? *vp.location : none, field);
    value.setitemref(owner, owner ? 1 : 0);
    return true;
  }
  if (field->udAttribStyle(item, attribute, op, extra, vp, value)) return true;
  // Asked from inside the instance a subwindow shows, the subwindow's
  // field answers that instance's own attributes (its methods answered in
  // step with the custom attributes above).
  if (auto* sub = dynamic_cast<tqfSubwindow*>(field)) {
    appinst* const shown = sub->getwinst();
    if (!appinst::isvalid(shown) || vp.location == nullptr || vp.location->getinst() != shown) return false;
    const uchar was = vp.setnocustom(1);
    const bool answered = shown->attrib(item, attribute, op, extra, vp, value);
    vp.setnocustom(was);
    return answered;
  }
  // A field that shows a list answers that list's attributes.
  lsttype* const lines = shownlist(field);
  return lines != nullptr && listnotation::listattrib(item, lines, attribute, op, extra, vp, value);
}

tqitemref* tqfWrfmt::containeritem(const locptype& loc, tqfld* field) {
  // A field that lies directly in a subwindow lies in the subwindow; one
  // directly in an open window in nothing.
  tqfld* const container = field->parent() != this ? field->parent() : nullptr;
  tqfld* const holder = container != nullptr ? container : dynamic_cast<tqfSubwindow*>(this) ? this : nullptr;
  if (!tqfld::isValid(holder)) return nullptr;
  if (!(state(2) & kState2Design)) return makeNotation(loc, holder);
  // In design the holder is an object of the class the window edits,
  // which the window-format field it lies in names.
  tqfld* const above = holder == this ? parent() : this;
  tqwfld* const top = above != nullptr ? above->getWrfmtField() : nullptr;
  tqitemref* made = nullptr;
  if (top != nullptr)
    top->WndProc(top->hwnd(), kMsgFieldItem, 0, reinterpret_cast<unsigned long>(holder),
                 reinterpret_cast<unsigned long>(&made));
  return made;
}

void tqfWrfmt::redrawobjects(tqfld* field) {
  // A window (this one, or a subwindow inside) holds its objects itself,
  // any other field through the container table.
  if (const auto* window = dynamic_cast<const tqwfld*>(field)) {
    for (size_t i = 0; i < window->bobjcount(); ++i) window->bobj(i)->inval();
  } else if (BOBJarray* inside = bobjarray::contained(field, false)) {
    for (const auto& object : *inside) object->inval();
  }
  for (tqfld* child = field->firstchild(); child != nullptr; child = child->nextsibling()) redrawobjects(child);
}

void tqfWrfmt::paintnow(tqfld* field) {
  constexpr unsigned long kExDrawnIntoParent = 0x20000;
  if (field == this) {
    if (haswindow()) WNDupdateWindow(hwnd());
    return;
  }
  if (!field->haswindow()) return;
  HWNDstruct* const own = field->frameHwnd();
  HWNDstruct* const above = WNDgetParent(own);
  // A window drawn into its parent is painted with the parent, over the
  // field's place there.
  if (above != nullptr && (WNDgetWindowLong(own, kLongExStyle) & kExDrawnIntoParent)) {
    qrect r;
    WNDgetClientRect(field->hwnd(), &r);
    WNDmapWindowRect(field->hwnd(), above, &r);
    WNDredrawWindow(above, &r, nullptr, kRDWpending | kRDWerase | kRDWchildren | kRDWframe);
    return;
  }
  WNDredrawWindow(own, nullptr, nullptr, kRDWpending | kRDWerase | kRDWchildren);
}

lsttype* tqfWrfmt::shownlist(tqfld* field) {
  fldfnxn data;
  if (!tqfld::isValid(field) || dynamic_cast<tqfSubwindow*>(field) != nullptr || !field->udGetFnXn(data))
    return nullptr;
  return listof(data);
}

lsttype* tqfWrfmt::listof(fldfnxn& data) {
  qlist list;
  list = data;
  return list.getlist();
}

namespace {

// The construct or destruct messages of field f and the fields inside it:
// constructing, the fields inside first, the last made first, then f;
// destructing, f first, then the fields inside, the first made first.
// False once the instance is gone, or, constructing, once a close of the
// window waits: no construct message runs after that.
bool sendconstruct(appinst* inst, instDestroyNotify& watch, tqfld* f, uchar destruct) {
  const short n = f->udnumber();
  // The open window goes only with the instance, which the watch sees; a
  // close asked for while a field event runs on it waits (deferred).
  const auto* open = dynamic_cast<tqfWndopen*>(f->getWndopenField(0));
  const auto closewaits = [&watch, open] { return watch.alive() && open != nullptr && open->closedeferred(); };
  f->udConstructDestruct(destruct);
  if (!watch.alive()) return false;
  if (destruct && n > 0) inst->customattrib(nullptr, n, nullptr, kMsgDestruct, nullptr, nullptr, 0, nullptr);
  if (!watch.alive()) return false;
  if (auto* sub = dynamic_cast<tqfSubwindow*>(f)) {
    // What a subwindow shows belongs to the instance of its class.
    sub->constructcontent(destruct);
    if (!watch.alive()) return false;
  } else {
    for (tqfld* c = destruct ? f->firstchild() : f->lastchild(); c;
         c = destruct ? c->nextsibling() : c->prevsibling())
      if (!sendconstruct(inst, watch, c, destruct)) return false;
  }
  if (destruct) return true;
  if (closewaits()) return false;
  if (n > 0) inst->customattrib(nullptr, n, nullptr, kMsgConstruct, nullptr, nullptr, 0, nullptr);
  return watch.alive() && !closewaits();
}

// Tells container holder a notice about one of its children, through its
// window when it has one (what listens there hears it too).
uint32_t tellcontainer(tqfld* holder, unsigned long code, unsigned long a, unsigned long b) {
  HWNDstruct* const h = holder->haswindow() ? holder->hwnd() : nullptr;
  WNDprocClass* const proc = h != nullptr ? WNDgetProcInst(h) : nullptr;
  return proc != nullptr ? proc->WndProc(h, tqfld::kMsgContainer, code, a, b)
                         : holder->WndProc(h, tqfld::kMsgContainer, code, a, b);
}

}  // namespace

tqfld* tqfWrfmt::create1fld(appfmt& fmt, crbtype* record, tqfld* container, tqfld* after, const locptype& loc,
                            const fmtref& methods, short from) {
  appinst* const inst = getwinst();
  if (!appinst::isvalid(inst) || record == nullptr) return nullptr;
  const int32_t number = freenumber(fmt);
  if (number == 0) return nullptr;
  const auto n = static_cast<short>(number);
  std::unique_ptr<crbtype> moved;
  record = inlibrary(record, methods, moved);
  if (record == nullptr) return nullptr;
  // A container takes the record's link and may refuse the field; the
  // class takes the record's variables only once it is not refused.
  record->setlong(convrec::kObjLink, container != this ? container->udnumber() : 0);
  if (container != this) {
    FMTcreateStruct offered;
    offered.fmtflags = FMTcreateStruct::kSingleField;
    offered.udnumber = n;
    offered.parent = container;
    offered.insertafter = after;
    offered.container = container->udnumber();
    if (tellcontainer(container, kContainerMayAdd, reinterpret_cast<unsigned long>(&offered),
                      reinterpret_cast<unsigned long>(record)) == 0)
      return nullptr;
  }
  if (!takevariables(record, methods)) return nullptr;
  tqfld* f = make1fld(fmt, n, nextident(), record, container, after, newname(fmt, number), loc);
  if (f == nullptr) return nullptr;
  if (container != this) tellcontainer(container, kContainerObjectMade, reinterpret_cast<unsigned long>(f), 0);
  return startfield(f, methods, from) ? f : nullptr;
}

namespace {

// The last type of a background object's record, a line's, and the size
// an object made with none takes, and the bits the two flags set.
constexpr int32_t kLastBackgroundType = 79, kLineType = 70, kLeastObjectSize = 16;
constexpr int64_t kFirstFlagBit = 0x1, kSecondFlagBit = 0x2;

}  // namespace

std::unique_ptr<crbtype> tqfWrfmt::bobjrecord(const newbobj& asked) {
  short err = 0;
  if (auto* live = dynamic_cast<tqiBobj*>(asked.source)) {
    // An object of an open window as it is now.
    tqbobj* const object = live->getobj();
    auto record = object != nullptr ? std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err) : nullptr;
    if (record == nullptr || err != 0) return nullptr;
    object->saveobj(record.get(), 0);
    return record;
  }
  if (auto* object = dynamic_cast<tqiAppfmtobj*>(asked.source)) {
    // A background record of a window class.
    classholder other(object->fref());
    // Its item numbers it among the background records.
    const auto number = static_cast<short>(kFirstBackground + object->getfldno());
    crbtype* const stored =
        other.get() != nullptr && object->isback() ? wrrec::recordof(*other.get(), number, 0) : nullptr;
    auto record = stored != nullptr ? std::make_unique<crbtype>(stored, err) : nullptr;
    return record != nullptr && err == 0 ? std::move(record) : nullptr;
  }
  if (asked.source != nullptr) return nullptr;
  // A component object is made only with an installed background
  // component named (a component among the objects is one of their kind).
  const int32_t type = asked.type == tqfBaseExtcomp::kFieldType ? kBackgroundComponentType : asked.type;
  if (type < kFirstBackgroundType || type > kLastBackgroundType) return nullptr;
  const bool component = type == kBackgroundComponentType;
  if (component && (asked.library == nullptr || asked.control == nullptr ||
                    !wrcomp::namesinstalled(*asked.library, *asked.control, true)))
    return nullptr;
  auto record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  if (err != 0) return nullptr;
  if (component) {
    fldval names[] = {*asked.library, *asked.control};
    record->putfval(tqfBaseExtcomp::kColLibrary, names[0]);
    record->putfval(tqfBaseExtcomp::kColComponent, names[1]);
  }
  const auto size = [type](int32_t n) { return n == 0 && type != kLineType ? kLeastObjectSize : n; };
  record->setlong(convrec::kObjType, type);
  record->setlong(convrec::kObjTop, asked.top);
  record->setlong(convrec::kObjLeft, asked.left);
  record->setlong(convrec::kObjHeight, size(asked.height));
  record->setlong(convrec::kObjWidth, size(asked.width));
  record->setlong(convrec::kObjFlags, (asked.flag0 ? kFirstFlagBit : 0) | (asked.flag1 ? kSecondFlagBit : 0));
  return record;
}

tqbobj* tqfWrfmt::createbobj(tqfld* holder, const newbobj& asked) {
  if (!appinst::isvalid(getwinst())) return nullptr;
  if (holder == nullptr) holder = this;
  if (holder != this && (!tqfld::isValid(holder) || !ownfield(holder) || dynamic_cast<tqwfld*>(holder) != nullptr))
    return nullptr;
  std::unique_ptr<crbtype> record = bobjrecord(asked);
  if (record == nullptr) return nullptr;
  record->setlong(convrec::kObjLink, 0);
  if (holder != this) {
    record->setlong(convrec::kObjLink, holder->udnumber());
    FMTcreateStruct offered;
    offered.fmtflags = FMTcreateStruct::kSingleField;
    offered.fieldnumber = 1;
    offered.udnumber = 1;
    offered.parent = holder;
    offered.container = holder->udnumber();
    if (tellcontainer(holder, kContainerMayAdd, reinterpret_cast<unsigned long>(&offered),
                      reinterpret_cast<unsigned long>(record.get())) == 0)
      return nullptr;
  }
  tqbobj* const made = holder == this ? makebobj(record.get(), mRef.app)
                                      : bobjarray::makeContained(holder, record.get(), mRef.app);
  if (made == nullptr) return nullptr;
  made->ident = nextident();
  // Made at the end; moved to its place, under the objects after it.
  BOBJarray* const objects = holder == this ? &ownbobjs() : bobjarray::contained(holder, false);
  if (objects != nullptr && asked.place >= 0 && static_cast<size_t>(asked.place) + 1 < objects->size()) {
    std::unique_ptr<tqbobj> moving = std::move(objects->back());
    objects->pop_back();
    objects->insert(objects->begin() + asked.place, std::move(moving));
    made->inval();
  }
  if (holder != this) tellcontainer(holder, kContainerObjectMade, 0, reinterpret_cast<unsigned long>(made));
  return made;
}

bool tqfWrfmt::deletebobj(tqfld* holder, tqbobj* object) {
  if (holder == nullptr) holder = this;
  if (!tqbobj::isValid(object) || (holder != this && (!tqfld::isValid(holder) || !ownfield(holder)))) return false;
  // The window's own objects, or a container's (a subwindow keeps its own).
  BOBJarray* const objects = holder == this                             ? &ownbobjs()
                             : dynamic_cast<tqwfld*>(holder) == nullptr ? bobjarray::contained(holder, false)
                                                                        : nullptr;
  if (objects == nullptr) return false;
  const auto place = [objects, object] {
    const auto at = std::find_if(objects->begin(), objects->end(), [object](const auto& o) { return o.get() == object; });
    return at != objects->end() ? static_cast<int32_t>(at - objects->begin()) : -1;
  };
  if (place() < 0) return false;
  object->inval();
  if (holder != this) tellcontainer(holder, kContainerChildGoes, 0, reinterpret_cast<unsigned long>(object));
  // A container told may have let the object go already.
  if (const int32_t index = place(); index >= 0) bobjarray::deleteBobj(index, *objects);
  return true;
}

bool tqfWrfmt::startfield(tqfld* f, const fmtref& methods, short from) {
  appinst* const inst = getwinst();
  if (!appinst::isvalid(inst)) return false;
  // Its methods are a list of its own, which the class never holds.
  const short n = f->udnumber();
  if (const short group = inst->newsfldno(n); group != 0) {
    f->setmethodnumber(group);
    if (fmtref::isvalid(methods)) inst->takefieldmethods(n, methods, from);
  }
  f->udSetData(1);
  const int32_t unique = f->uniqueid();
  instDestroyNotify watch(inst);
  // A close that waits stops the construct messages, not the field.
  sendconstruct(inst, watch, f, 0);
  return watch.alive() && tqfld::isValid(f) && f->uniqueid() == unique;
}

bool tqfWrfmt::constructfields(appinst* inst, uchar destruct) {
  if (inst == nullptr) return false;
  instDestroyNotify watch(inst);
  for (tqfld* c = destruct ? firstchild() : lastchild(); c; c = destruct ? c->nextsibling() : c->prevsibling())
    if (!sendconstruct(inst, watch, c, destruct)) return false;
  return watch.alive();
}

namespace {

// The fields of a tool group that hand their events to the group's control
// method: a drop list, a combo box and the toolbar's two font boxes.
constexpr int32_t kToolControlKinds[] = {tqfDroplist::kKind, tqfComboBox::kKind, tqfFontComboBox::kKind,
                                        tqfFontSizeComboBox::kKind};

}  // namespace

bool tqfWrfmt::toolgroupEventHandler(tqfToolGroup* w, int32_t code, tqfld* field, superinst*& inst, fmtref& cls,
                                     short& fieldNumber, short& group, short& method, short& kind, short& stage) {
  fieldNumber = 0;
  if (stage >= kLastStage) return false;
  appinst* const own = w != nullptr ? w->instance() : nullptr;
  if (!appinst::isvalid(own) || field == nullptr) {
    stage = kLastStage;
    return false;
  }
  // While a tool's event runs the group stands for that tool: its method
  // list and ident.
  const short tool = w->currentTool();
  seqpt where;
  for (;;) {
    switch (stage) {
      case kStageStart:
        if (field == w) {
          if (w->currentMethod() == 0) {
            stage = kLastStage;
            return false;
          }
          stage = kStageSubwindow;
          if (own->getEventMethodAt(w->currentMethod(), tool, kEventMethod, where, nullptr)) {
            report(where, kEventMethod, tool, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        stage = kStageContainer;
        if (own->getEventMethodAt(field->getmethodnumber(), field->udnumber(), kEventMethod, where, nullptr)) {
          report(where, kEventMethod, field->udnumber(), inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      case kStageContainer: {
        stage = kStageWindow;
        tqfld* const container = field->parent();
        if (container != nullptr && container != w) {
          const short n = container->udnumber();
          if (own->getEventMethodAt(container->getmethodnumber(), n, kControlMethod, where, nullptr)) {
            report(where, kControlMethod, n, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        if (std::find(std::begin(kToolControlKinds), std::end(kToolControlKinds), field->kind()) ==
            std::end(kToolControlKinds))
          break;
        stage = kLastStage;
        if (!findmethod(own, 0, kControlMethod, code, false, where)) return false;
        report(where, kControlMethod, tool, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      case kStageWindow:
      case kStageTask: {
        // The open window the group's toolbar is in.
        auto* open = dynamic_cast<tqfWndopen*>(w->getWndopenField(0));
        if (!windowortask(open != nullptr ? open->getwinst() : nullptr, own, code, stage, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      case kStageSubwindow:
        // The group's own control method, for the events its lines name.
        stage = kLastStage;
        if (!findmethod(own, 0, kControlMethod, code, true, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      default:
        stage = kLastStage;
        return false;
    }
  }
}

bool tqfWrfmt::deletefld(tqfld* field) {
  // A subwindow of this window is one of its fields too.
  if (!tqfld::isValid(field) || field == this || !ownfield(field) || !(field->state(3) & kState3UserDefined))
    return false;
  // A destruct method may have removed it already.
  if (!retirefield(field)) return true;
  delete field;
  updatescrollrange();
  return true;
}

bool tqfWrfmt::retirefield(tqfld* f) {
  const int32_t unique = f->uniqueid();
  const auto alive = [f, unique] { return tqfld::isValid(f) && f->uniqueid() == unique; };
  // Its container (a field holding it) hears first that it goes.
  if (tqfld* const holder = f->parent(); holder != this && tqfld::isValid(holder)) {
    tellcontainer(holder, kContainerChildGoes, reinterpret_cast<unsigned long>(f), 0);
    if (!alive()) return false;
  }
  // Then the destruct messages, through the instance that runs its methods.
  if (appinst* const inst = getwinst(); appinst::isvalid(inst)) {
    instDestroyNotify watch(inst);
    sendconstruct(inst, watch, f, 1);
  }
  return alive();
}

bool tqfWrfmt::getEventHandler(int32_t code, tqfld* field, superinst*& inst, fmtref& cls, short& fieldNumber,
                               short& group, short& method, short& kind, short& stage) {
  fieldNumber = 0;
  if (stage >= kLastStage) return false;
  appinst* own = getwinst();
  if (!appinst::isvalid(own) || field == nullptr) {
    stage = kLastStage;
    return false;
  }
  seqpt where;
  auto* subwindow = dynamic_cast<tqfSubwindow*>(this);
  for (;;) {
    switch (stage) {
      case kStageStart:
        if (field != this) {
          stage = kStageContainer;
          if (findmethod(own, field->udnumber(), kEventMethod, code, false, where)) {
            report(where, kEventMethod, field->udnumber(), inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        // A subwindow itself: its class's event method, then the window's
        // handlers for the field it is in the window.
        if (subwindow) {
          stage = kStageOuter;
          if (findmethod(own, 0, kEventMethod, code, true, where)) {
            report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        // The window itself: its event method takes the events its event
        // lines name. A window without one sends them to its control
        // method when its library says so.
        stage = kStageTask;
        // One a command set stands in place of the class's.
        if (auto* open = dynamic_cast<tqfWndopen*>(this); open && open->geteventmethod().app != nullptr) {
          const seqpt& set = open->geteventmethod();
          set255 codes;
          set.getfccodeset(codes, 1);
          if (code < 0 || code > 255 || !(codes & static_cast<short>(code))) break;
          where = set;
          if (where.level == nullptr) where.level = own;
          report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        if (findmethod(own, 0, kEventMethod, code, false, where)) {
          if (!findmethod(own, 0, kEventMethod, code, true, where)) break;
          report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        if (windoweventstocontrol(mRef.app) && findmethod(own, 0, kControlMethod, code, true, where)) {
          report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      case kStageContainer: {
        // A field of a subwindow goes on to the subwindow class's control
        // method and no further: the window's and the task's are not its.
        stage = subwindow ? kStageSubwindow : kStageWindow;
        tqfld* container = field->parent();
        if (container && container != this) {
          const short n = container->udnumber();
          if (findmethod(own, n, kControlMethod, code, false, where)) {
            report(where, kControlMethod, n, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
        }
        break;
      }
      case kStageSubwindow:
        stage = kLastStage;
        if (findmethod(own, 0, kControlMethod, code, true, where)) {
          report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        return false;
      case kStageOuter: {
        // The field directly in the open window that holds this subwindow,
        // asked as a field of the window's class.
        stage = kStageWindow;
        tqfWndopen* open = subwindow ? subwindow->openwindow() : nullptr;
        tqfld* outer = this;
        while (open != nullptr && outer != nullptr && outer->parent() != open) outer = outer->parent();
        if (open == nullptr || outer == nullptr) break;
        const short n = outer->udnumber();
        if (findmethod(open->getwinst(), n, kEventMethod, code, false, where)) {
          report(where, kEventMethod, n, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      }
      case kStageWindow:
      case kStageTask: {
        // The open window's control method (for a subwindow itself, the one
        // of the window it sits in).
        tqfWndopen* open = subwindow ? subwindow->openwindow() : nullptr;
        appinst* window = subwindow ? (open != nullptr ? open->getwinst() : nullptr) : own;
        if (!windowortask(window, own, code, stage, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      default:
        stage = kLastStage;
        return false;
    }
  }
}

// ---------------------------------------------------------------- the services

namespace {

// The window-format field whose field field is: for a subwindow, the one
// it sits in.
tqfWrfmt* formatof(tqfld* field) {
  if (field == nullptr) return nullptr;
  if (dynamic_cast<tqfWrfmt*>(field) != nullptr && field->parent() != nullptr) field = field->parent();
  return dynamic_cast<tqfWrfmt*>(field->getWrfmtField());
}

// The toolbar's group of tools field is or is a field of (a window field
// of its own kind, not a window format), found by its kind; null when
// none.
tqfToolGroup* toolgroupof(tqfld* field) {
  tqwfld* const top = tqfld::isValid(field) ? field->getWrfmtField() : nullptr;
  return top != nullptr && top->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(top) : nullptr;
}

// The events of fields of window formats, and their default actions, for
// the enter-data wait; the events of instances as the instance layer
// answers them.
class fieldedwcanswers : public instedwcservice {
 public:
  tqfld* userfield(tqfld* field) override {
    if (!tqfld::isValid(field)) return nullptr;
    tqfld* ud = field->getUdField();
    return ud ? ud : field;
  }
  int32_t fieldident(tqfld* field) override { return tqfld::isValid(field) ? field->uniqueid() : 0; }
  void mouseover(const locptype& loc, short what, const fldval* given, fldval& result) override {
    // An item names the field asked of (an item of no field: the field
    // under the mouse); 0 asks of no field.
    tqfld* field = nullptr;
    uchar nofield = 0;
    if (given != nullptr) {
      fldval v(*given);
      if (v.gettype() == kItemref) {
        field = tqfWrfmt::getNotationField(v.getitemref(0, 1));
      } else {
        nofield = v.getlong() == 0 ? 1 : 0;
      }
    }
    FLDevalMouseOver(loc, what, nofield, field, result, nullptr, 1);
  }
  bool fieldvalid(tqfld* field, int32_t ident) override {
    return tqfld::isValid(field) && field->uniqueid() == ident &&
           (formatof(field) != nullptr || toolgroupof(field) != nullptr);
  }
  bool fieldhandler(tqfld* field, int32_t code, edwchandler& out, short& message, short& state) override {
    superinst* level = nullptr;
    fmtref cls;
    short number = 0, group = 0, method = 0, kind = 0;
    const auto handled = [&](bool found) {
      if (!found) return false;
      out.level = level;
      out.cls = cls;
      out.field = number;
      out.group = group;
      out.method = method;
      message = kind;
      return true;
    };
    // A tool group and its fields go by the group's walk.
    if (tqfToolGroup* const tools = toolgroupof(field))
      return handled(tqfWrfmt::toolgroupEventHandler(tools, code, field, level, cls, number, group, method, kind,
                                                     state));
    // A window format's own event (a subwindow's too) starts at itself:
    // its class's event method comes first.
    auto* w = dynamic_cast<tqfWrfmt*>(field);
    if (w == nullptr) w = formatof(field);
    if (w == nullptr) {
      state = tqcEdwc::kLastLevel;
      return false;
    }
    return handled(w->getEventHandler(code, field, level, cls, number, group, method, kind, state));
  }
  tqitemref* fieldnotation(tqfld* field, const locptype& loc, const qpoint* screen) override {
    // A tool group and its tools on a window's toolbar are named by the
    // window, on any other toolbar by the group.
    if (tqfToolGroup* tools = toolgroupof(field)) {
      auto* window = dynamic_cast<tqfWndopen*>(tools->getWndopenField(0));
      const bool own = window != nullptr && tools->parent() == window->gettoolbarfield();
      return own ? window->makeNotation(loc, field, screen) : tools->makeNotation(loc, field, screen);
    }
    tqfWrfmt* w = formatof(field);
    return w ? w->makeNotation(loc, field, screen) : nullptr;
  }
  tqitemref* currentfieldnotation(const locptype& loc) override {
    tqfld* const field = tqfld::smCurField;
    if (!tqfld::isValid(field)) return nullptr;
    // A tool of a toolbar that no window holds is named by its group.
    tqfToolGroup* const tools = toolgroupof(field);
    tqfWrfmt* w = tools != nullptr ? dynamic_cast<tqfWrfmt*>(tools->getWndopenField(0)) : formatof(field);
    if (w == nullptr && tools == nullptr) w = dynamic_cast<tqfWrfmt*>(field);
    if (w == nullptr) return tools != nullptr ? tools->makeNotation(loc, field) : nullptr;
    return w->makeNotation(loc, field, true, true);
  }
  // The field framework takes the event (with no field framework yet, it
  // reaches no field: the framework's own answer says so).
  void fieldevent(tqfld* field, int32_t code) override {
    tqcFld event(code, field, nullptr, 0);
    (void)fieldevents().send(event);
  }
  // Only old-style handling gives the variables a copy of their event.
  void waitover(edvarstype& vars) override {
    if (vars.command() != nullptr) FLDqueueoldedwc(vars);
  }
  // The delayed OK (24) or Cancel (25) ends the enter-data wait.
  void edatatest(tqcmd* edata, uchar flag) override {
    if (tqcEdmode* wait = tqcEdmode::of(edata)) wait->testedwc(flag, 0);
  }
  void closewindow(tqfld* field, uchar flag) override {
    if (!tqfld::isValid(field)) return;
    if (tqwfld* w = field->getWrfmtField()) w->wClose(0, flag);
  }
};

// The current field for the clipboard commands that name no field, and
// redrawing the fields that show a field or variable.
class fieldredraw : public clipfieldservice {
 public:
  bool hascurrent() override { return tqfld::smCurField != nullptr; }
  // An editable entry field cuts, copies, pastes and clears its own
  // selection; any other current field gives its data.
  bool takesentry() override {
    auto* edit = dynamic_cast<tqfEdit*>(tqfld::smCurField);
    return edit != nullptr && edit->editable();
  }
  void sendevent(short code) override { (void)doEditEvent(code, nullptr); }
  void datareference(fldfnxn& ref) override {
    if (tqfld::smCurField == nullptr || !tqfld::smCurField->udGetFnXn(ref)) ref.set1(qnil);
  }
  void redraw(fldfnxn& ref, uchar allwindows) override {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
      auto* format = tqwnd::isValid(w) ? dynamic_cast<tqfWrfmt*>(w->wfld) : nullptr;
      if (format == nullptr || w->gnum != kWindowInstanceKind) continue;
      redrawin(format, ref);
      if (!allwindows) return;
    }
  }
  static constexpr int32_t kWindowInstanceKind = 700;

 private:
  // Every field of a window format that shows ref, those of its
  // containers (a complex grid's among them) and of its subwindows too: a
  // field passed over would go on showing the old value.
  static void redrawin(tqfWrfmt* format, fldfnxn& ref) {
    for (tqfld* f = nullptr; format->belowChild(f, 1, 1);) {
      fldfnxn shown;
      if (f->udGetFnXn(shown) && shown.equal(ref, 1)) f->udSetData(1);
    }
  }
};

// The old-style handling of the events of window instances (those of a
// class); the completion is acted on when the variables were filled.
bool oldedwcofwindow(tqfld* field, const tqcFld& event, edvarstype& vars) {
  auto* const wf = dynamic_cast<tqfWrfmt*>(field->getWrfmtField());
  if (wf == nullptr || wf->getwinst() == nullptr) return false;
  uchar handled = 0;
  return wf->oldedwc(field, event, vars, handled);
}

const bool gInstalled = [] {
  static fieldedwcanswers events;
  FLDsetoldedwc(&oldedwcofwindow);
  static fieldredraw redraw;
  setedwcservice(&events);
  setclipfieldservice(&redraw);
  return true;
}();

}  // namespace

namespace {

// The field directly below a window-format field on the way up from field
// (field itself when its parent is one); its window goes to wf. Null when
// no window-format field lies above it.
tqfld* belowformat(tqfld* field, tqfWrfmt*& wf) {
  wf = nullptr;
  for (tqfld* step = field; step != nullptr; step = step->parent())
    if (auto* const up = dynamic_cast<tqfWrfmt*>(step->parent())) {
      wf = up;
      return step;
    }
  return nullptr;
}

// Old-style event types and codes, and the field types of lists.
constexpr int32_t kOldTypeFirstField = 1, kOldTypeLastField = 7, kOldTypeWindow = 10;
constexpr int32_t kOldTypeSent = 8, kOldTypeTop = 11, kOldTypeNotTop = 12;
constexpr int32_t kOldTypeDouble = 5, kOldCodeDouble = 6, kReturnCharacter = 28;
constexpr short kTypeList = 5, kTypeIconArray = 25, kTypeHeadedList = 30;
constexpr int32_t kOldCodeMenu = 11000;

// A sent event (8): the data its carried command names gives the name
// text; while the window (open) is on top, the number is the given field's.
void sentevent(const tqcFld& event, tqfld* field, tqfWndopen* open, int32_t& n, str255& text) {
  const auto* const carry = dynamic_cast<const tqcFldCarry*>(&event);
  const tqcmd* const carried = carry != nullptr ? carry->getCmd() : nullptr;
  if (carried == nullptr || carried->kind != kCmdSent) return;
  fldfnxn name;
  static_cast<const tqcSent*>(carried)->getfnxn(name);
  if (field != nullptr && open != nullptr && open == tqfWndopen::udtop(nullptr, 0, 0)) n = field->udnumber();
  dmcGetname(name, 0, text);
}

// The open window an event concerns: its field's, else the handling one;
// null when that is no live open window.
tqfWndopen* eventwindow(const tqcFld& event, tqfWrfmt* handling) {
  tqfld* at = livefieldof(event) ? event.field : handling;
  for (; at != nullptr; at = at->parent())
    if (auto* const open = dynamic_cast<tqfWndopen*>(at)) return open->kind() == tqfWndopen::kKind ? open : nullptr;
  return nullptr;
}

}  // namespace

bool tqfWrfmt::getparmval(tqitemref* item, short n, valpasstype& vp, fldfnxn& name) {
  for (tqwfld* w = this; item != nullptr && w != nullptr;) {
    locptype loc;
    if (w->getLocp(loc, 1) && item->getparmval(n, vp, loc, name) == 0 && !name.isempty1()) return true;
    tqfld* const above = w->parent();
    w = above != nullptr ? above->getWrfmtField() : nullptr;
  }
  name = fldfnxn();
  return false;
}

tqfld* tqfWrfmt::getNotationField(tqitemref* item) {
  if (tqfWndopen* window = tqiWndopen::windowof(item)) return window;
  auto* const field = dynamic_cast<tqiWndopenobj*>(item);
  return field != nullptr ? field->getfld() : nullptr;
}

namespace {
// Whether a field takes being made current is asked as for event 114; the
// event that makes it current carries 3 (its method may run).
constexpr int32_t kEvMakeCurrent = 114, kSetCurrentByItem = 3;
}  // namespace

bool tqfWrfmt::makecurrent(tqitemref* item) {
  tqfld* field = getNotationField(item);
  if (!tqfld::isValid(field) || gstack == nullptr) return false;
  if (!field->needsCurfld(kEvMakeCurrent)) field = field->needsTab(1, 0, 0);
  if (field == nullptr) return false;
  gstack->push(new tqcFld(kFevSetCurrent, field, nullptr, kSetCurrentByItem));
  return true;
}

tqfWrfmt* tqfWrfmt::formatofinst(appinst* inst) {
  if (auto* const sub = dynamic_cast<subwininst*>(inst)) return sub->field();
  if (auto* const win = dynamic_cast<wndinst*>(inst)) return win->getwindow();
  return nullptr;
}

tqfWrfmt* tqfWrfmt::getcurwrfmt(const locptype& loc) {
  tqfWrfmt* const current = formatofinst(loc.getinst());
  return current != nullptr ? current : tqfWndopen::udtop(loc.seqn, 0, 0);
}

int32_t tqfWrfmt::getedwcfldno(const locptype& loc, int32_t number, tqfWrfmt* wf) {
  tqfWrfmt* const current = getcurwrfmt(loc);
  if (wf == current) return number;
  if (!tqfld::isValid(wf)) return 0;
  for (tqfld* step = wf; step->parent() != nullptr; step = step->parent())
    if (step->parent() == current) return step->udnumber();
  return 0;
}

bool tqfWrfmt::oldedwc(tqfld* field, const tqcFld& event, edvarstype& vars, uchar& handled) {
  int32_t t = 0, c = 0, n = 0;
  qkey key;
  handled = 0;
  if (!isoldedwc(event, field, t, c, n, key)) return false;
  // 1. The enter-data mode of the open window (around a subwindow, the
  // open window that holds it).
  auto* const open = dynamic_cast<tqfWndopen*>(getWndopenField(0));
  const int32_t m = open != nullptr ? std::max<int32_t>(open->getedmode(), 0) : 0;
  // 2. By event type: accepted, ends the wait, field known.
  bool accepts = false, ends = true, known = false;
  str255 text;
  if (t >= kOldTypeFirstField && t <= kOldTypeLastField) {
    if (field != nullptr && n > 0) {
      short f = 0;
      if (!tqfld::convQftToType(field->kind(), f)) f = 0;
      if (t == 6 || t == 7) {
        accepts = m == 1 && !(f >= 1 && f <= 4);
      } else if (field->isActive() && !field->isReadOnly()) {
        accepts = m != 2;
        // Return on a line of a list counts as its double-click.
        // (the application's enter-data option).
        if ((f == kTypeList || f == kTypeIconArray || f == kTypeHeadedList) && t == kOldTypeDouble &&
            key.character == kReturnCharacter && appedwcoption())
          c = kOldCodeDouble;
      }
      known = true;
    }
    ends = m != 2 || accepts;
    handled = 1;
  } else if (t == kOldTypeSent || t == kOldTypeTop || t == kOldTypeNotTop) {
    if (t == kOldTypeSent) sentevent(event, field, open, n, text);
    handled = 1;
  } else if (t == kOldTypeWindow && event.kind == kCmdFld) {
    // An event of a window: the top window of its class takes it; a window
    // already in front as a runtime window or palette refuses it.
    tqfWndopen* const window = eventwindow(event, this);
    if (window == nullptr) {
      accepts = ends = false;
    } else {
      tqfWndopen* const first = tqfWndopen::udfind(window->getfref(), 0);
      if (first != nullptr && first != this) return first->oldedwc(field, event, vars, handled);
      tqwnd* const w = window->getwnd();
      const bool front = w != nullptr && ((w == tqwnd::topDocumentWindow() && w->isRuntimeWindow()) ||
                                          (w == tqwnd::topPaletteWindow() && w->isRuntimePalette()));
      accepts = ends = !front;
      if (appinst* const inst = window->getwinst(); appinst::isvalid(inst)) inst->getname(text);
      handled = 1;
    }
  }
  // 3. By event code.
  bool useCurrent = false;
  switch (c) {
    case 15:
      handled = 1;
      [[fallthrough]];
    case 35:
      ends = accepts = true;
      break;
    case 28:
    case 29:
      vars.key = event.key;
      setedvars(vars, t, c, this, static_cast<short>(n), text, field, &event, false, known, false);
      return true;
    case 6:
    case 7:
    case 9:
    case 10:
    case 14:
    case 33:
    case 34:
      handled = 1;
      ends = true;
      break;
    default:
      if ((c >= 16 && c <= 27) || (c >= 30 && c <= 32)) {
        ends = accepts = useCurrent = true;
      } else if (c >= kOldCodeMenu) {
        handled = 1;
        ends = true;
      }
      break;
  }
  // 4. Inside a complex grid.
  const bool inGrid = accepts && field != nullptr && field->parent() != nullptr &&
                      field->parent()->kind() == kFLDcomplexGridKind;
  if (!accepts && !ends) return false;
  // 5. The variables.
  vars.key = key;
  setedvars(vars, t, c, this, static_cast<short>(n), text, field, &event, useCurrent, known, inGrid);
  return true;
}

void tqfWrfmt::setedvars(edvarstype& vars, int32_t type, int32_t code, tqfWrfmt* wf, short number,
                         const strxxx& text, tqfld* field, const tqcmd* cmd, bool useCurrent, bool withName,
                         bool inGrid) {
  vars.fieldno = vars.secondfieldno = number;
  vars.wrfmt = vars.secondwrfmt = wf;
  if (useCurrent) {
    if (tqfld* const cur = tqfld::isValid(tqfld::smCurField) ? tqfld::smCurField : nullptr) {
      tqfWrfmt* curwf = nullptr;
      if (tqfld* const at = belowformat(cur, curwf)) {
        vars.fieldno = at->udnumber();
        vars.wrfmt = curwf;
      }
    }
    const tqcFld* const ev = dynamic_cast<const tqcFld*>(cmd);
    tqfWrfmt* ownwf = nullptr;
    if (tqfld* const own = ev != nullptr && tqfld::isValid(ev->field) ? belowformat(ev->field, ownwf) : nullptr) {
      vars.secondfieldno = own->udnumber();
      vars.secondwrfmt = ownwf;
    }
    withName = true;
  }
  vars.text = text;
  if (field != nullptr && field->udGetFnXn(vars.fieldref) && withName) dmcGetname(vars.fieldref, 0, vars.text);
  vars.evkind = type;
  vars.evcode = code;
  vars.target = wf;
  vars.flag = inGrid ? 1 : 0;
  vars.setcommand(cmd != nullptr ? cmd->dup() : nullptr);
  vars.setedvars();
}
