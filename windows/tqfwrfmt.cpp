// The window-format field: its fields made from the class's records, its
// painting, mouse and scroll range, and fields added and duplicated in
// design. Its fields found and copied are in tqfwrfind.cpp; the handler
// walk of their events and the answers it installs for the method engine
// (the fields' event handlers and default actions, redrawing the fields
// that show a field or variable) in tqfwrevents.cpp.

#include "fields/evcodes.h"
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
#include "fields/fldwndmsgs.h"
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
#include "windows/wrfmt.h"
#include "windows/tqiwndopen.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"
#include "windows/wrcomp.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"
#include "windows/tqfwrfmtrec.h"

using namespace wrfmtrec;

namespace {

// The field types of an entry field and a push button.
constexpr int32_t kTypeEntry = 0;
// The multi-line entry field: an entry field whose text runs over lines.
constexpr int32_t kTypeMultiLine = 16;
constexpr int32_t kTypePush = 3;
// A field record that holds a background object.
constexpr int32_t kTypeBackgroundField = 19;
// A field added while the window runs with a zero height or width takes
// this one, as a new record of the class does.
constexpr int32_t kDefaultFieldSize = 16;
// The scroll unit of a window format, in pixels, both ways.
constexpr int32_t kScrollStep = 8;
// The most fields a complex grid or subwindow may stand below.
constexpr int32_t kMostFieldsAbove = 999;
// The field types of a complex grid, a string grid and a data grid.
constexpr int32_t kTypeComplexGrid = 12, kTypeStringGrid = 21, kTypeDataGrid = 26;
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
tqfld* fieldoftype(crbtype* record, FLDcreateStruct& create, const locptype& loc) {
  const int32_t type = record ? static_cast<int32_t>(record->getlong(convrec::kObjType)) : -1;
  if (type == kTypeEntry) return tqfEdit::makefld(record, create, loc);
  if (type == kTypeMultiLine) return tqfEdit::makefld(record, create, loc, new tqfEditMulTrans(&create));
  if (type == tqfUList::kFieldType) return tqfUList::makefld(record, create, loc);
  if (type == tqfHList::kFieldType) return tqfHList::makefld(record, create, loc);
  if (type == kTypePush) return tqfUpush::makefld(record, create, loc);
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
    const int32_t link = wrfmt::getobjlnknum(record, n);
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

int16_t wrfmt::makefld(tqfld*& field, FMTcreateStruct& create, const locptype& loc, crbtype* record,
                       const fmtref& cls, const wrenclosure& within) {
  field = nullptr;
  const int32_t type = record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjType)) : -1;
  int16_t failed = nestingerror(type, create.parent, within);
  if (failed == 0 && type == tqfSubwindow::kFieldType)
    failed = tqfSubwindow::makefld(cls, record, create, loc, field);
  else if (failed == 0)
    field = fieldoftype(record, create, loc);
  // A field nested where it cannot stand, or a subwindow that names no
  // class it can show: a read-only field with the message of its error
  // stands in its place.
  if (failed != 0) field = new tqfEdit(&create);
  return failed;
}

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
    create.container = wrfmt::getobjlnknum(record, n);
  subwindowstyle enclosing;
  if (const auto* sub = dynamic_cast<tqfSubwindow*>(this)) {
    enclosing = sub->enclosingstyle();
    create.inherited = &enclosing;
  }
  tqfld* f = nullptr;
  const int16_t failed = wrfmt::makefld(f, create, loc, record, mRef, within);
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

void tqfWrfmt::makeFields(const locptype& loc) {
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
  makeBobjs(mRef, loc, sub ? &style : nullptr);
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
  for (size_t i = 0; i < bobjCount(); ++i) {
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
    if (auto* count = reinterpret_cast<size_t*>(lParam)) *count = bobjCount();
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
  if (msg == fldwndmsgs::kMsgFillChanged && (state(2) & kState2Design)) {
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
  return hwnd != nullptr && haswindow() && hwnd == this->hwnd() && (bobjCount() > 0 || hasskin(hwnd));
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
  for (size_t i = 0; i < bobjCount(); ++i) bobj(i)->paint(dc);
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
  constexpr int32_t kEvFieldClick = kEvClick, kEvFieldDoubleClick = 6;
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
  // The record starts with the values a new record of its type has (a
  // complex grid its format: without it its rows were a pixel high).
  qrect r;
  r.top = top;
  r.left = left;
  r.bottom = top + (height > 0 ? height : kDefaultFieldSize) - 1;
  r.right = left + (width > 0 ? width : kDefaultFieldSize) - 1;
  wrrec::setDefaultFieldValues(*record, type, 0, r, loc, false);
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(record->getlong(convrec::kObjFlags)) |
                                          static_cast<int32_t>(firstflags & kAddedFieldFlags));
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
