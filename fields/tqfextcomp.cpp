// The component field: its binding and window, the relay of messages and
// events between field and component, the control codes, the component's
// properties and methods through the field's notation, and the answers the
// plug-in host's callback tables ask about component windows.

#include "fields/tqfextcomp.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/itemkinds.h"
#include "data/dmcparms.h"
#include "engine/edmode.h"
#include "engine/method/gnum.h"
#include "fields/rowpaint.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/util/handle.h"
#include "core/util/helpcontext.h"
#include "fields/extpalette.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "fields/stdfields.h"
#include "library/convrecords.h"
#include "fields/tqbobj.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/gdihelpers.h"
#include "platform/hiddenupdate.h"
#include "fields/fldevent.h"
#include "fields/oldedwc.h"
#include "engine/tqcfld.h"
#include "fields/fldfonts.h"
#include "fields/fldhelps.h"
#include "fields/tqfdroplistextcomp.h"
#include "fields/tqfextcompkinds.h"
#include "fields/tqflistextcomp.h"
#include "platform/oswindow.h"
#include "platform/pixdraw.h"
#include "platform/tqwnd.h"
#include "plugins/cbtables.h"
#include "plugins/compattrib.h"
#include "plugins/compcontext.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"

namespace {

// The attributes the field answers itself.
constexpr short kAttEnterableMode1 = kAttActiveInEnterData, kAttEnterableMode0 = 457;
constexpr short kAttLibraryName = kAttComponentLibrary, kAttFormEvents = 956, kAttComponentData = 1090;
constexpr short kOpGet = tqfld::kOpGet, kOpAssign = tqfld::kOpAssign, kOpCanAssign = tqfld::kOpCanAssign;
// Column 12 of the record: the enterable flags when bit 31 says they are
// kept there.
constexpr uint32_t kFlagsEnterableKept = 0x80000000u, kFlagsEnterableMode0 = 0x400, kFlagsEnterableMode1 = 0x200;
// The component row (column 49): its kind, its event list; the columns
// after them are the component's stored properties.
constexpr short kRowKind = 1, kRowEvents = 2;
constexpr int32_t kRowKindPlain = 1;
// Control codes answered here that the SDK's list does not name.
constexpr uintptr_t kCtlHelpText = 30006, kCtlUpdateEditMenu = 30032, kCtlHiliteColours = 30035,
                    kCtlNeedNotFront = 30039, kCtlOtherWindows = 30018, kCtlMenuHandles = 30003,
                    kCtlToolgroups = 30017, kCtlInReport = 30034;
// Code 30003's argument that asks for the first menu handle alone; any
// other is the address of the component's three handles.
constexpr intptr_t kFirstMenuHandle = 1;
constexpr size_t kMenuHandles = 3;
// The argument of codes 30017 and 30018 that brings back what they hid.
constexpr intptr_t kWindowsBack = 1;
// Design code 10 of message 1037: input a field's own handling takes.
constexpr uintptr_t kDesignInput = 10;
// The longest help text a component shows.
constexpr size_t kMostHelpText = 255;

// Messages from this number on are the fields' own (and the plug-ins');
// those below are the window layer's.
constexpr uint32_t kFieldMessageFirst = 1024;
// The fill pattern that is solid in the fore colour.
constexpr uint16_t kSolidForePattern = 0;

reportobjectview& reportview() {
  static reportobjectview view;
  return view;
}

// The fields whose components are being called, innermost last, each
// with its unique number (a call may close its field).
std::vector<std::pair<tqfBaseExtcomp*, int32_t>>& callingfields() {
  static std::vector<std::pair<tqfBaseExtcomp*, int32_t>> calling;
  return calling;
}

std::set<const tqfBaseExtcomp*>& livefields() {
  static std::set<const tqfBaseExtcomp*> live;
  return live;
}

std::string textcolumn(crbtype* record, short col) {
  if (!record) return {};
  fldval v;
  record->getfval(col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// Bit 15 of a library font index: the index is a style font reference.
constexpr uint16_t kStyleFontIndex = 0x8000;

// Font entry of a library's window or report table at size, scaled as the
// library's windows are; a style font reference (styleref, negative) takes
// the name of the font the library's field styles give it.
void libraryfont(tqappfile* lib, bool report, int16_t entry, int16_t size, int16_t styleref, qfnt& font) {
  const tqappfile::fonttable& table = lib->getfonttab(report);
  if (entry < 0 || entry >= tqappfile::kFontEntries) entry = 0;
  font.font = table.numbers[entry];
  font.size = static_cast<int16_t>(GDIscale(size, FLDresolutionWord(lib)));
  font.flags = 0;
  if (styleref >= 0) return;
  str255 name;
  if (STYfieldstyles* styles = gSTYfindStyleTable(lib); styles && styles->getFontName(styleref, name)) {
    name.convcset(kCsetPlatform);
    font.font = xFONTgetFontNumber(name.view());
  }
}

// The background object a call is for: the one whose component is being
// called, when the window the plug-in gives is its instance number.
tqbobj* callingobject(HWNDstruct* window) {
  tqbobj* object = tqbobj::callingcomponent();
  if (!object || !object->hascomponent()) return nullptr;
  return reinterpret_cast<intptr_t>(window) == object->compinstance ? object : nullptr;
}

// Font of a library for a plug-in: an index with bit 15 set is a style
// font reference (entry 0 and the styles' name for it), any other is the
// table entry + 1.
void doECO_getFont2(tqappfile* lib, uint8_t report, qfnt* font, int16_t index, int16_t size) {
  if (!font || !tqappfile::isvalid(lib)) return;
  const bool styleref = (static_cast<uint16_t>(index) & kStyleFontIndex) != 0;
  libraryfont(lib, report != 0, styleref ? 0 : static_cast<int16_t>(index - 1), size, styleref ? index : 0, *font);
}

// A text style of a library's field styles by name into spec: the byte
// answer of the styles, 0 for no such style.
uint8_t doECO_getStyle(tqappfile* lib, uint8_t* name, int16_t length, GDItextSpecStruct* spec) {
  if (!tqappfile::isvalid(lib) || !name || length <= 0 || !spec) return 0;
  STYfieldstyles* styles = gSTYfindStyleTable(lib);
  if (!styles) return 0;
  const str80 named(std::min<int16_t>(length, 80), name, kCsetPlatform);
  const int32_t line = styles->findstyleln(named);
  return line ? styles->getStyle(0, line, spec, 1) : 0;
}

// The background object whose component is being called is drawn again;
// a component that draws as a background object while its field calls it
// (a report's component object) has that field drawn again.
void doECO_invalBackObj() {
  if (tqbobj* object = tqbobj::callingcomponent()) {
    object->inval();
    return;
  }
  if (tqfBaseExtcomp* field = tqfBaseExtcomp::callingfield()) field->inval(nullptr);
}

// The answers about component windows for the callback tables.
class fieldcontext final : public compcontextservice {
 public:
  // The attribute of the field (or background object) of the call: a
  // read or an assignment through the object's own attribute handling,
  // the value given as the call's one parameter; the answer into value.
  uint8_t udattrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                   fldval& value) override {
    tqbobj* object = callingobject(window);
    tqfBaseExtcomp* field = object ? nullptr : tqfBaseExtcomp::ofwindow(window);
    if (!object && !field) return listattrib(window, loc, attnum, op, index, value);
    locptype where{};
    if (loc) where = *loc;
    else if (field) where = field->location();
    else object->levellocp(where);
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    fldval given(value);
    fldval* parms[1] = {&given};
    valpasstype params(&item, where, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    const bool answered = object ? object->udAttrib(&item, attnum, op, index, params, result)
                                 : field->udAttribStyle(&item, attnum, op, index, params, result);
    if (answered) value = result;
    return answered ? 1 : 0;
  }
  // The font of the field of the call: entry index - 1 (0 for a negative
  // index, which may be a style font reference) of its library's window
  // fonts, or of its report fonts while a report prints.
  bool getfont(HWNDstruct* window, qfnt& font, int16_t index, int16_t size) override {
    tqbobj* object = callingobject(window);
    tqfBaseExtcomp* field = object ? nullptr : tqfBaseExtcomp::ofwindow(window);
    tqappfile* report = gEXTCompManager ? gEXTCompManager->getReportAppFile() : nullptr;
    if (!object && !field) return listfont(window, font, index, size);
    tqappfile* lib = report ? report : object ? object->library : field ? field->getApp() : nullptr;
    if (!tqappfile::isvalid(lib)) return false;
    libraryfont(lib, report != nullptr, index < 0 ? 0 : static_cast<int16_t>(index - 1), size, index, font);
    return true;
  }
  tqfld* componentfield(HWNDstruct* window, EXTCompItem*& item, int32_t& compid) override {
    if (tqfExtCompBuilt* l = tqfExtCompBuilt::ofwindow(window)) {
      item = l->component();
      compid = l->compid();
      return l->field();
    }
    tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window);
    item = f ? f->component() : nullptr;
    compid = f ? f->compid() : 0;
    return f;
  }
  bool windowlocation(HWNDstruct* window, locptype& loc) override {
    if (tqfExtCompBuilt* l = tqfExtCompBuilt::ofwindow(window)) {
      loc = l->location();
      return true;
    }
    tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window);
    if (!f) return false;
    loc = f->location();
    return true;
  }

 private:
  // A list-based component field's own attributes (a positive number) read
  // for its component.
  uint8_t listattrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index,
                     fldval& value) {
    EXTCompItem* item = nullptr;
    int32_t id = 0;
    tqfld* f = componentfield(window, item, id);
    locptype at;
    if (!f || attnum <= 0 || op != tqfld::kOpGet || !windowlocation(window, at)) return 0;
    valpasstype params(nullptr, loc ? *loc : at, nullptr, 0);
    return f->udAttrib(nullptr, attnum, tqfld::kOpGet, index, params, value) ? 1 : 0;
  }
  // Entry index of the window font table of a list-based component field's
  // library at size; an empty entry leaves the font as it was.
  bool listfont(HWNDstruct* window, qfnt& font, int16_t index, int16_t size) {
    locptype at;
    if (!windowlocation(window, at)) return false;
    const int16_t number = fldfonts::fontnumber(at.app, index);
    if (number == 0) return false;
    font.font = number;
    font.size = size;
    return true;
  }

 public:
  // A component field's window gets the field's own handling. Any other
  // window (a component's own child window among them) is answered 0,
  // but for the window layer's questions whether it may be placed or
  // shown, which get the layer's default (0 would refuse them, and the
  // window would never show).
  intptr_t defwindowproc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         EXTCompInfo*) override {
    if (tqfExtCompBuilt* l = tqfExtCompBuilt::ofwindow(window)) return l->defaultproc(message, wParam, lParam);
    if (tqfBaseExtcomp* f = tqfBaseExtcomp::ofwindow(window)) return f->defaultproc(message, wParam, lParam);
    if (!WNDisValid(window) || (message != kWMposChanging && message != kWMshowWindow)) return 0;
    return static_cast<intptr_t>(DefWindowProc(window, message, wParam, static_cast<unsigned long>(lParam)));
  }
  void librarygoing(EXTCompItem* item) override {
    tqfExtCompBuilt::libraryGoing(item);
    tqfBaseExtcomp::libraryGoing(item);
  }
};
fieldcontext sContext;

// The record of a live component field of any kind, given as the field or
// as the notation item of an open window's field.
EXTcompFldInfo* fieldrecord(void* object, bool isBackground, tqitemref* item) {
  tqfld* field = nullptr;
  if (object != nullptr)
    field = isBackground ? nullptr : static_cast<tqfld*>(object);
  else if (item != nullptr && item->kind() == itemkinds::kWndopenobjItem)
    field = FLDfieldOfItem(item);
  if (field == nullptr || !tqfld::isValid(field)) return nullptr;
  if (auto* plain = dynamic_cast<tqfBaseExtcomp*>(field)) return plain->fldinfo();
  if (auto* built = dynamic_cast<tqfExtCompBuilt*>(field)) return built->fldinfo();
  return nullptr;
}

// The live field that owns a record, else null.
tqfld* ownerfield(const EXTcompFldInfo& record) {
  auto* field = record.ownerKind == EXTcompFldInfo::kOwnerField ? static_cast<tqfld*>(record.owner) : nullptr;
  return field != nullptr && tqfld::isValid(field) ? field : nullptr;
}
// The window a field's component lives in: a plain field's own, a
// built-in field's the field's.
HWNDstruct* ownerwindow(const EXTcompFldInfo& record) {
  tqfld* field = ownerfield(record);
  if (auto* plain = dynamic_cast<tqfBaseExtcomp*>(field)) return plain->window();
  return field != nullptr ? field->hwnd() : nullptr;
}
// A picker edited the field's property: a report object keeps it in its
// record at once, a window's field is marked modified.
void owneredited(const EXTcompFldInfo& record) {
  tqfld* field = ownerfield(record);
  if (field == nullptr) return;
  if (tqfBaseExtcomp::reportmodeof(field) == tqfBaseExtcomp::kReportDesign && tqfBaseExtcomp::saveReportObject(field))
    return;
  field->modified(1);
}

bool install() {
  using namespace extslot;
  setcompcontextservice(&sContext);
  addfldinfofinder(&fieldrecord);
  setcompownerview(compownerview{&ownerwindow, &owneredited});
  setslot<EcoGetFont2>(cbgroup::eco, kEcoGetFont2, &doECO_getFont2);
  setslot<EcoGetStyle>(cbgroup::eco, kEcoGetStyle, &doECO_getStyle);
  setslot<EcoInvalBackObj>(cbgroup::eco, kEcoInvalBackObj, &doECO_invalBackObj);
  return true;
}
const bool kInstalled = install();

}  // namespace

namespace {
designtableview& designtables() {
  static designtableview view = nullptr;
  return view;
}
bool amongtable(const short* table, short attnum) {
  for (const short* p = table; p != nullptr && *p != 0; ++p)
    if (*p == attnum) return true;
  return false;
}
}  // namespace

void setdesigntableview(designtableview view) { designtables() = view; }

bool gAdvPropertyHasProperty(tqfld* field, short attnum) {
  if (field == nullptr || !tqfld::isValid(field)) return false;
  if (designtableview view = designtables(); view != nullptr && amongtable(view(field->kind()), attnum)) return true;
  if (fieldrecord(field, false, nullptr) == nullptr) return false;
  const std::vector<int16_t> table = gGetComponentPropTable(field, 0, nullptr);
  return attnum != 0 && std::find(table.begin(), table.end(), attnum) != table.end();
}

namespace {

// The maker of the built-in field a component's kind builds on, null for
// the plain component field.
using builtmaker = tqfld* (*)(crbtype*, FLDcreateStruct&, const locptype&, EXTCompItem*, int32_t, uint8_t,
                              const std::string&, const std::string&);
template <class Kind>
tqfld* makebuilt(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item, int32_t id,
                 uint8_t kind, const std::string& library, const std::string& name) {
  return Kind::makefld(record, create, loc, item, id, kind, library, name);
}
builtmaker builton(uint8_t kind) {
  static const std::pair<uint8_t, builtmaker> kMakers[] = {
      {tqfPictureExtComp::kBuildsOn, &makebuilt<tqfPictureExtComp>},
      {tqfListExtComp::kBuildsOn, &makebuilt<tqfListExtComp>},
      {tqfPushExtComp::kBuildsOn, &makebuilt<tqfPushExtComp>},
      {tqfCheckExtComp::kBuildsOn, &makebuilt<tqfCheckExtComp>},
      {tqfRadioExtComp::kBuildsOn, &makebuilt<tqfRadioExtComp>},
      {tqfDropListExtComp::kBuildsOn, &makebuilt<tqfDropListExtComp>},
      {tqfIconArrayExtComp::kBuildsOn, &makebuilt<tqfIconArrayExtComp>},
  };
  for (const auto& [on, make] : kMakers)
    if (on == kind) return make;
  return nullptr;
}

}  // namespace

void setreportobjectview(const reportobjectview& view) { reportview() = view; }

bool repmodfmt(tqfld* field, bool forWrite, const std::function<void(crbtype&)>& use) {
  return field != nullptr && reportview().record != nullptr && reportview().record(field, forWrite, use);
}

uint8_t tqfBaseExtcomp::reportmodeof(const tqfld* field) {
  if (const auto* plain = dynamic_cast<const tqfBaseExtcomp*>(field)) return plain->reportmode();
  if (const auto* picture = dynamic_cast<const tqfPictureExtComp*>(field)) return picture->reportmode();
  return kReportNone;
}

bool tqfBaseExtcomp::reportFnXn(tqfld* field, fldfnxn& out) {
  // While a report prints there is no editor, and no record to read.
  bool found = false;
  repmodfmt(field, false, [&](crbtype& record) {
    locptype at;
    at.app = field->getApp();
    record.getfnxn(convrec::kObjDataName, at, out);
    found = !out.isempty1();
  });
  return found;
}

bool tqfBaseExtcomp::udGetFnXn(fldfnxn& out) {
  if (inreport()) return reportFnXn(this, out);
  return tqfld::udGetFnXn(out);
}

tqappfile* tqfBaseExtcomp::getApp(tqappfile* def) const {
  if (!inreport()) return tqfld::getApp(def);
  return reportlibrary(const_cast<tqfBaseExtcomp*>(this));
}

tqappfile* tqfBaseExtcomp::reportlibrary(tqfld* field) {
  return reportview().library != nullptr ? reportview().library(field) : nullptr;
}

namespace {
// Turns a report object's colour columns into a window field's, or back.
void swapreportcolours(crbtype& record) {
  const int32_t fore = record.getlong(convrec::kObjForeground);
  record.setlong(convrec::kObjForeground, record.getlong(convrec::kObjBackground));
  record.setlong(convrec::kObjBackground, fore);
}
}  // namespace

bool tqfBaseExtcomp::saveReportObject(tqfld* field) {
  return repmodfmt(field, true, [field](crbtype& record) { field->saveStyledField(&record); });
}

void tqfBaseExtcomp::applyReportRecord(tqfld* field, crbtype* record, tqappfile* lib, const locptype& at) {
  assert(field != nullptr && record != nullptr);
  // The field reads a window's columns: the record is turned for the
  // read and turned back at once.
  swapreportcolours(*record);
  field->applyrecord(record, lib, at, nullptr, nullptr);
  swapreportcolours(*record);
}

EXTCompItem* tqfBaseExtcomp::findcomponent(crbtype* record, int32_t& id) {
  id = 0;
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(textcolumn(record, kColLibrary), 1, 0, 0) : nullptr;
  if (item == nullptr) return nullptr;
  item->makeUsable();
  return item->getCompId(textcolumn(record, kColComponent), id) && item->findElementList(id, 0, 1) ? item : nullptr;
}

tqfld* tqfBaseExtcomp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, uint8_t reportMode) {
  const std::string library = textcolumn(record, kColLibrary), name = textcolumn(record, kColComponent);
  // A component that builds on a built-in field (its kind byte names it)
  // is that field.
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(library, 1, 0, 0) : nullptr;
  int32_t id = 0;
  if (item) item->makeUsable();
  if (item && item->getCompId(name, id))
    if (EXTCompElement* e = item->findElementList(id, 0, 1))
      if (const builtmaker make = builton(static_cast<uint8_t>(e->kind() & kExtKindMask))) {
        tqfld* made = make(record, create, loc, item, id, e->kind(), library, name);
        // Of the built-on kinds only the picture lives in reports.
        if (auto* picture = dynamic_cast<tqfPictureExtComp*>(made)) picture->setreportmode(reportMode);
        return made;
      }
  create.kind = kKind;
  auto* field = new tqfBaseExtcomp(&create, loc, library, name, reportMode);
  if (record) field->readComponentRow(*record);
  return field;
}

void tqfBaseExtcomp::readComponentRow(crbtype& record) {
  const auto flags = static_cast<uint32_t>(record.getlong(convrec::kObjFlags));
  if (flags & kFlagsEnterableKept)
    mEnterable = static_cast<uint8_t>(((flags & kFlagsEnterableMode0) ? kEnterableMode0 : 0) |
                                      ((flags & kFlagsEnterableMode1) ? kEnterableMode1 : 0));
  fldval events;
  FLDgetrowvalue(&record, convrec::kObjComponentData, kRowEvents, events);
  if (events.gettype() == kList) setFormEventSupport(events.getlist(1, 1, 0));
}

void tqfBaseExtcomp::setFormEventSupport(lsttype* list) {
  mFormEvents.setnull(kList, 0);
  if (list == nullptr) return;
  if (list->linecnt() == 0) {
    delete list;
    return;
  }
  mFormEvents.setlist(list, 1, 0);
}

void tqfBaseExtcomp::convertEventStringToList(const tqfBaseExtcomp& field, const fldval& text, fldval& result) {
  str255 all;
  fldval(text).getchar(all, 0);
  all.convcset(kCsetPlatform);
  EXTCompItem* item = field.component();
  const std::vector<int32_t> codes = EXTCompItem::eventsFromText(
      item, item ? item->findElementList(field.compid(), 0, 1) : nullptr, std::string(all.view()));
  eventList(codes, result);
}

void tqfBaseExtcomp::eventList(const std::vector<int32_t>& codes, fldval& result) {
  if (codes.empty()) {
    result.setchar(str255(), 0);
    return;
  }
  qlist list;
  list.clear(listVariable);
  finfotype column{};
  column.type = kInteger;
  list.addcol(1, column, nullptr);
  fldval v;
  for (int32_t code : codes) {
    const int32_t line = list.insline(list.linecnt() + 1, nullptr, 0);
    v.setlong(code);
    list.putcval(line, 1, v);
  }
  result.setlist(list.getlist(), 1, 0);
}

bool tqfBaseExtcomp::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                              fldval& result) {
  if (subItem != 0) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  // A property of the component by its number (minus its line of the
  // component list): read, assigned or asked about under its name.
  if (attribute < 0 && attribute > -kAttnumMethodBase &&
      (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    if (fldval named; propertyname(attribute, named)) {
      const bool answered = udComponentAttrib(item, named, operation, 0, params, result);
      // A report object keeps what was assigned in its record at once.
      if (answered && operation == kOpAssign && result.getlong() != 0 && inreport()) saveReportObject(this);
      return answered;
    }
  }
  switch (attribute) {
    case kAttEnterableMode1:
    case kAttEnterableMode0: {
      const uint8_t bit = attribute == kAttEnterableMode1 ? kEnterableMode1 : kEnterableMode0;
      if (operation == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (operation == kOpGet) {
        result.setbool((mEnterable & bit) != 0 ? kBoolTrue : kBoolFalse, 0);
        return true;
      }
      if (operation != kOpAssign) break;
      modified(1);
      fldval v;
      if (item) item->getparmval(1, params, v);
      const uint8_t was = mEnterable;
      mEnterable = v.getlong() != 0 ? static_cast<uint8_t>(mEnterable | bit) : static_cast<uint8_t>(mEnterable & ~bit);
      if (mEnterable != was) udVisChanged();
      result.setlong(1);
      return true;
    }
    case kAttLibraryName:
    case kAttComponentName:
      if (operation == kOpCanAssign) {
        result.setlong(0);
        return true;
      }
      if (operation != kOpGet) break;
      result.setchar(str255((attribute == kAttLibraryName ? mLibName : mCompName).c_str(), kCsetPlatform), 0);
      return true;
    case kAttFormEvents: {
      if (operation == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (operation == kOpGet) {
        if (mFormEvents.isnull()) result.setchar(str255(), 0);
        else result = mFormEvents;
        return true;
      }
      if (operation != kOpAssign) break;
      modified(1);
      fldval v;
      if (item) item->getparmval(1, params, v);
      if (v.isnull() || v.isempty()) {
        setFormEventSupport(nullptr);
      } else if (v.gettype() == kCharacter) {
        fldval list;
        convertEventStringToList(*this, v, list);
        setFormEventSupport(list.gettype() == kList ? list.getlist(1, 1, 0) : nullptr);
      } else if (v.gettype() == kList) {
        setFormEventSupport(v.getlist(1, 1, 0));
      } else {
        result.setlong(0);
        return true;
      }
      result.setlong(1);
      return true;
    }
    case kAttDataName:
      // The name of the data item the component shows; a name that is
      // found becomes it, and the field shows its value.
      if (operation == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (operation == kOpGet) return FLDdatanametext(this, 1, result);
      if (operation == kOpAssign) {
        modified(1);
        fldfnxn ref;
        if (!FLDparmdataname(item, params, mLoc, ref)) {
          result.setlong(0);
          return true;
        }
        setdataname(ref);
        udSetData(1);
        result.setlong(1);
        return true;
      }
      break;
    case kAttComponentData:
      // A field whose component is not there has none of its data.
      if (component() || (operation != kOpGet && operation != kOpCanAssign)) break;
      result.setlong(0);
      return true;
    default:
      break;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

void tqfBaseExtcomp::saveCtrlName(crbtype* record, const tqfBaseExtcomp& field) {
  if (record == nullptr || field.component() == nullptr) return;
  fldval v;
  v.setchar(str255(field.mLibName.c_str(), kCsetPlatform), 0);
  record->putfval(kColLibrary, v);
  v.setchar(str255(field.mCompName.c_str(), kCsetPlatform), 0);
  record->putfval(kColComponent, v);
}

void tqfBaseExtcomp::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  saveCtrlName(record, *this);
  // The component row: its kind and event list, the stored properties
  // after them kept as they are.
  std::vector<fldval> row;
  fldval* stored = nullptr;
  record->getfvalp(convrec::kObjComponentData, stored, 0);
  lsttype* list = stored && !stored->isnull() && !stored->isempty() ? stored->getlist(0, 1, 0) : nullptr;
  rdeftype* def = list ? list->getrdef() : nullptr;
  const short columns = def ? def->fldcnt() : static_cast<short>(0);
  for (short col = 1; col <= columns; ++col) {
    fldval v;
    FLDgetrowvalue(record, convrec::kObjComponentData, col, v);
    row.push_back(v);
    row.back().makemine1();
  }
  if (row.size() < kRowEvents) row.resize(kRowEvents);
  row[kRowKind - 1].setlong(kRowKindPlain);
  if (mFormEvents.isnull()) {
    qlist none;
    none.clear(listVariable);
    row[kRowEvents - 1].setlist(none.getlist(), 1, 0);
  } else {
    row[kRowEvents - 1] = mFormEvents;
    row[kRowEvents - 1].makemine1();
  }
  FLDputrow(record, convrec::kObjComponentData, row);
  if (inreport()) {
    if (reportview().storevalues != nullptr) reportview().storevalues(this, *record);
    return;
  }
  tqfld::udSaveField(record);
  auto flags = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  flags &= ~(kFlagsEnterableMode0 | kFlagsEnterableMode1);
  flags |= kFlagsEnterableKept;
  if (mEnterable & kEnterableMode0) flags |= kFlagsEnterableMode0;
  if (mEnterable & kEnterableMode1) flags |= kFlagsEnterableMode1;
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
}

tqfBaseExtcomp::tqfBaseExtcomp(FLDcreateStruct* create, const locptype& loc, const std::string& library,
                               const std::string& component, uint8_t reportMode)
    : tqfld(kKind, create), mLoc(loc), mLibName(library), mCompName(component), mReportMode(reportMode) {
  livefields().insert(this);
  EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(library, 1, 0, 0) : nullptr;
  int32_t id = 0;
  if (item) item->makeUsable();
  if (item && item->getCompId(component, id)) {
    if (EXTCompElement* e = item->findElementList(id, 0, 1)) {
      mItem = item;
      mCompId = id;
      mCompKind = e->kind();
    }
  }
  placewindow();
  initExtObj();
}

tqfBaseExtcomp::~tqfBaseExtcomp() {
  // The component hears of its window's end (the destroy message reaches
  // it through the field's window) before the host goes.
  if (mWindow) {
    HWNDstruct* w = mWindow;
    WNDdestroyWindow(w);
    mWindow = nullptr;
  }
  delete mHost;
  setpalette(nullptr);
  if (mLoaded)
    if (EXTCompItem* item = component()) item->unload(0);
  livefields().erase(this);
}

EXTCompItem* tqfBaseExtcomp::component() const { return EXTCompItem::alive(mItem) ? mItem : nullptr; }

uint8_t tqfBaseExtcomp::compkind() const { return component() ? mCompKind : 1; }

EXTcompFldInfo* tqfBaseExtcomp::fldinfo() {
  EXTCompItem* library = component();
  mFldInfo.component = library;
  mFldInfo.object = mCompId;
  mFldInfo.element = library != nullptr ? library->findElementList(mCompId, 0, 1) : nullptr;
  mFldInfo.owner = this;
  mFldInfo.ownerKind = EXTcompFldInfo::kOwnerField;
  mFldInfo.kind = compkind() & kExtKindMask;
  return &mFldInfo;
}

void tqfBaseExtcomp::libraryGoing(EXTCompItem* item) {
  // Copied: a component may close what it is told of.
  const std::set<const tqfBaseExtcomp*> all = livefields();
  for (const tqfBaseExtcomp* f : all) {
    if (!livefields().count(f) || f->mItem != item || !tqfld::isValid(f)) continue;
    auto* field = const_cast<tqfBaseExtcomp*>(f);
    field->destruct();
    // The record gives back every load as it goes.
    field->mLoaded = 0;
  }
}

tqfBaseExtcomp* tqfBaseExtcomp::ofwindow(HWNDstruct* window) {
  if (!WNDisValid(window)) return nullptr;
  for (const tqfBaseExtcomp* f : livefields())
    if (f->mWindow == window && tqfld::isValid(f)) return const_cast<tqfBaseExtcomp*>(f);
  return nullptr;
}

tqfBaseExtcomp* tqfBaseExtcomp::callingfield() {
  const auto& calling = callingfields();
  for (auto at = calling.rbegin(); at != calling.rend(); ++at)
    if (at->first != nullptr && livefields().count(at->first) && tqfld::isValid(at->first, at->second))
      return at->first;
  return nullptr;
}

tqfBaseExtcomp::callingscope::callingscope(tqfBaseExtcomp* field) {
  callingfields().emplace_back(field, field != nullptr ? field->uniqueid() : 0);
}

tqfBaseExtcomp::callingscope::~callingscope() { callingfields().pop_back(); }

tqfBaseExtcomp* tqfBaseExtcomp::designfield(const classref& cls, int32_t number) {
  locptype at;
  at.set(cls);
  for (const tqfBaseExtcomp* f : livefields())
    if (f->mReportMode == kReportDesign && f->mLoc.app == at.app && f->mLoc.cls == at.cls &&
        f->fieldnumber() == number && tqfld::isValid(f))
      return const_cast<tqfBaseExtcomp*>(f);
  return nullptr;
}

HDCstruct* tqfBaseExtcomp::paintdc() const { return mHost ? mHost->dc() : nullptr; }

void tqfBaseExtcomp::placewindow() {
  qrect size{0, 0, std::max(height(), 1) - 1, std::max(width(), 1) - 1};
  if (!mHost) {
    // Made hidden, with no style bits: the field layer that places it in
    // its window's tree shows it. (Its creation message comes before the
    // component is constructed.)
    mHost = new OSwindow(size, 0);
    mWindow = doCreateWindow(nullptr, mHost, 0, 0, &mProc, &size, nullptr);
    // What the component marks for painting in its window is the field's
    // to paint (the host is never shown); marks made while the field paints
    // the host are that paint's own.
    WNDsetHiddenUpdate(mHost, [this](const qrect& area) {
      if (!mPaintingHost) inval(&area);
    });
    return;
  }
  if (!mWindow) return;
  const qrect was = mHost->bounds();
  if (was.bottom - was.top == size.bottom && was.right - was.left == size.right) return;
  mHost->setbounds(size);
  WNDmoveWindow(mWindow, 0, 0, size.right + 1, size.bottom + 1, 0);
}

intptr_t tqfBaseExtcomp::paintwindow() {
  placewindow();
  HDCstruct* dc = paintdc();
  if (!dc || !mWindow) return 0;
  qrect all{0, 0, mHost->height() - 1, mHost->width() - 1};
  void* painting = WNDchildPaintBegin(nullptr, nullptr, dc, mWindow, &all, &all);
  if (!painting) return 0;
  const bool was = std::exchange(mPaintingHost, true);
  const int32_t unique = uniqueid();
  const intptr_t answer = WNDsendMessage(mWindow, kWMpaint, 0, 0);
  WNDchildPaintEnd(painting);
  if (tqfld::isValid(this, unique)) mPaintingHost = was;
  return answer;
}

void tqfBaseExtcomp::initExtObj() {
  EXTCompItem* item = component();
  if (!item || !mWindow) return;
  if (!item->load()) return;
  mLoaded = 1;
  fieldAction(kCompConstruct, 0);
  mConstructed = 1;
}

void tqfBaseExtcomp::destruct() {
  if (!mConstructed) return;
  mConstructed = 0;
  fieldAction(kCompDestruct, 0);
}

intptr_t tqfBaseExtcomp::callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter,
                                      fldval* result, bool* hadResult) {
  EXTCompItem* item = component();
  if (!item || !mWindow) {
    delete parameter;
    return 0;
  }
  EXTCompInfo info(item, &mLoc, &mLoc, mCompId);
  if (parameter) info.pushFldVal(mLoc, 1, parameter);
  const callingscope calling(this);
  const intptr_t answer = item->call(mWindow, message, wParam, lParam, &info);
  if (result) {
    const bool had = info.popFldVal(mLoc, 0, *result) != 0;
    if (hadResult) *hadResult = had;
  }
  return answer;
}

uint32_t tqfBaseExtcomp::procadapter::WndProc(HWNDstruct*, unsigned message, unsigned long wParam,
                                              unsigned long lParam, unsigned long) {
  return static_cast<uint32_t>(mField->fromwindow(message, wParam, static_cast<intptr_t>(lParam)));
}

intptr_t tqfBaseExtcomp::fromwindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == kMsgCompControl) {
    bool answered = false;
    const intptr_t answer = WMControl(wParam, lParam, answered);
    if (answered) return answer;
    return defaultproc(message, wParam, lParam);
  }
  if (!component()) return defaultproc(message, wParam, lParam);
  const int32_t unique = uniqueid();
  const intptr_t answer = callcomponent(message, wParam, lParam);
  // The call may have closed the window and with it the field.
  if (!tqfld::isValid(this) || uniqueid() != unique) return answer;
  if (message == kWMdestroy) destruct();
  return answer;
}

intptr_t tqfBaseExtcomp::WMControl(uintptr_t code, intptr_t lParam, bool& answered) {
  if (code == kCtlFieldInfo) {
    answered = true;
    // An address does not fit the window message's 32-bit answer: it is
    // written where lParam points, and the answer says whether it was.
    if (lParam == 0) return 0;
    *reinterpret_cast<void**>(lParam) = static_cast<void*>(this);
    return 1;
  }
  if (code == kCtlSetPalette) {
    // Shown with the window; the code goes on to the default handling.
    setpalette(reinterpret_cast<const void*>(lParam));
    answered = false;
    return 0;
  }
  return WMControl(*this, compkind(), mConstructed && mWindow, code, lParam, answered);
}

namespace {

// A component's request for its menu handles (code 30003): the program
// gives components none, so every handle is cleared and the first is 0.
intptr_t GetMHandles(intptr_t request) {
  if (request != kFirstMenuHandle && request != 0) {
    auto* handles = reinterpret_cast<uint32_t*>(request);
    std::fill(handles, handles + kMenuHandles, 0u);
  }
  return 0;
}

// The windows a component hid with code 30018, until it brings them back.
std::vector<tqwnd*>& windowshidden() {
  static std::vector<tqwnd*> hidden;
  return hidden;
}

// Every shown window but keep and the tooltip hides and goes to the back
// (front to back, so their order among themselves stays).
void hideotherwindows(const tqwnd* keep) {
  std::vector<tqwnd*> shown;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w != keep && w->isvisible() && w->gnum != tqwnd::kToolTip) shown.push_back(w);
  std::vector<tqwnd*>& hidden = windowshidden();
  for (tqwnd* w : shown) {
    w->setvisible(0);
    w->toback();
    if (std::find(hidden.begin(), hidden.end(), w) == hidden.end()) hidden.push_back(w);
  }
}

// The windows hidden come back where the program's desktop mode lets
// their window fields show, and the top window comes to the front again.
void showhiddenwindows() {
  gnumflags app;
  gnumsvc().appflags(app);
  std::vector<tqwnd*> hidden;
  hidden.swap(windowshidden());
  for (tqwnd* w : hidden) {
    if (!tqwnd::isValid(w) || w->isvisible() || w->isclosing()) continue;
    if (w->wfld == nullptr || (w->wfld->desktopmask() & app.desktopMode) != 0) w->setvisible(1);
  }
  if (tqwnd* top = tqwnd::topWindow()) top->tofront(1, 0);
}

}  // namespace

intptr_t tqfBaseExtcomp::WMControl(tqfld& field, uint8_t kind, bool setup, uintptr_t code, intptr_t lParam,
                                      bool& answered) {
  answered = true;
  const bool design = (field.state(2) & kState2Design) != 0;
  switch (code) {
    case kCtlFieldKind: return kind;
    case kCtlIsDesign: return design ? 1 : 0;
    case kCtlActiveEnterable: return !field.isReadOnly() && !field.udReadOnly() ? 1 : 0;
    case kCtlHasFocus: return design ? 0 : (field.hasfocus() ? 1 : 0);
    case kCtlIsSetup: return setup ? 1 : 0;
    // Whether the field is an object of a report (its editor or its run).
    case kCtlInReport: return reportmodeof(&field) != kReportNone ? 1 : 0;
    case kCtlMarkModified:
      field.modified(lParam != 0 ? 1 : 0);
      return 0;
    case kCtlHiliteColours: {
      // The highlight's colour and the field's text colour on it.
      if (lParam == 0) return 0;
      auto* colours = reinterpret_cast<uint32_t*>(lParam);
      colours[0] = field.hiliteColor();
      colours[1] = field.hiliteTextColor();
      return 1;
    }
    case kCtlHelpText: {
      // The text (zero-terminated, at most 255 characters) goes to the help
      // pane of the window's status bar, as the window shows help texts.
      tqwfld* window = field.getWrfmtField();
      if (window == nullptr || !window->haswindow() || lParam == 0) return 0;
      const auto* text = reinterpret_cast<const char*>(lParam);
      hlpContextInfo info;
      info.setEmpty();
      info.text[0] = str255(std::string(text, strnlen(text, kMostHelpText)).c_str(), kCsetPlatform);
      return static_cast<intptr_t>(
          WNDsendMessage(window->hwnd(), tqfld::kMsgHelpRequest, tqfld::kHelpShowText, reinterpret_cast<intptr_t>(&info)));
    }
    case kCtlMenuHandles: return GetMHandles(lParam);
    case kCtlToolgroups:
      // A component that takes the screen hides the toolbars' groups; given
      // 1 it shows them again.
      fldmenusvc().showtoolgroups(lParam == kWindowsBack);
      return 0;
    case kCtlOtherWindows: {
      // A component that takes the screen hides the other windows (its
      // own window stays); given 1 it brings them back.
      if (lParam == kWindowsBack) {
        showhiddenwindows();
      } else {
        tqwfld* window = field.getWrfmtField();
        hideotherwindows(window ? window->getwnd() : nullptr);
      }
      return 0;
    }
    case kCtlUpdateEditMenu:
      // The Edit menu is brought up to date for the field; the code goes on
      // unanswered.
      tqfld::updateEditMenu(&field);
      answered = false;
      return 0;
    case kCtlNeedNotFront: {
      // The window field says whether a click brings its window forward.
      tqwfld* window = field.getWrfmtField();
      uchar toFront = 1, passClick = 1;
      if (window) window->needsToFront(1, toFront, passClick);
      return window && !toFront && !passClick ? 1 : 0;
    }
    // Headless: no tooltip, the field is not the top window, not selected
    // in design, and field numbers are not shown.
    case kCtlHideTooltip:
    case kCtlIsTop:
    case kCtlIsSelected:
    case kCtlIsMultiSelected:
    case kCtlShowNumber:
      return 0;
    default:
      answered = false;
      return 0;
  }
}

bool tqfBaseExtcomp::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps != nullptr && ps->dc != nullptr && mWindow && paintwindow() != 0) {
    const qrect all{0, 0, mHost->height() - 1, mHost->width() - 1};
    qrect to = all;
    GDIcopyBits(paintdc(), ps->dc, &all, &to, false);
  }
  return tqfld::paint(hwnd, ps);
}

intptr_t tqfBaseExtcomp::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (!mWindow) return tqfld::WndProc(message, wParam, lParam);
  if (message == static_cast<int32_t>(kWMpaint)) return paintwindow();
  if (intptr_t result = 0; stdWndProc(result, message, wParam, lParam)) return result;
  return static_cast<intptr_t>(WNDsendMessage(mWindow, static_cast<unsigned>(message),
                                              static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam)));
}

bool tqfBaseExtcomp::stdWndProc(intptr_t& result, int32_t message, intptr_t wParam, intptr_t lParam) {
  if ((state(2) & kState2Design) || !mConstructed || !component()) return false;
  return primeDataMessage(result, primecallof(*this), kPrimaryType, message, wParam, lParam);
}

bool tqfBaseExtcomp::isinputmessage(unsigned message, uintptr_t wParam) {
  switch (message) {
    case kWMnull:
    case kWMncLButtonDown:
    case kWMkeyDown:
    case kWMkeyUp: return true;
    case kMsgDesign: return wParam == kDesignInput;
    default: return message >= kWMmouseMove && message <= kWMrButtonDblClk;
  }
}

intptr_t tqfBaseExtcomp::offerinput(tqfld& field, EXTcompFldInfo& r, uint8_t kind, HWNDstruct* window, qkey* key,
                                    uchar mayRunMethods, const std::function<intptr_t()>& call, bool& valid) {
  const EXTcompFldInfo was = r;
  r.lastInput = mayRunMethods;
  r.inputKind = kind;
  r.currentKey = key;
  r.inputWindow = window;
  const int32_t unique = field.uniqueid();
  const intptr_t answer = call();
  // The call may have closed the field, and its record with it.
  valid = tqfld::isValid(&field, unique);
  if (!valid) return answer;
  r.inputKind = was.inputKind;
  r.currentKey = was.currentKey;
  r.inputWindow = was.inputWindow;
  return answer;
}

bool tqfBaseExtcomp::passedinput(const EXTcompFldInfo& r, uint32_t message, intptr_t lParam,
                                 const std::function<bool(HWNDstruct*, qkey*, uchar)>& ownkey,
                                 const std::function<bool(HWNDstruct*, qkey*, qpoint*, uchar)>& ownmouse,
                                 intptr_t& answer) {
  if (r.inputKind == EXTcompFldInfo::kInputMessage || !isinputmessage(message, 0)) return false;
  if (r.inputKind == EXTcompFldInfo::kInputKey) {
    answer = ownkey(r.inputWindow, reinterpret_cast<qkey*>(lParam), r.lastInput) ? 0 : 1;
    return true;
  }
  qpoint at = WNDunpackPoint(static_cast<unsigned long>(lParam));
  answer = ownmouse(r.inputWindow, r.currentKey, &at, r.lastInput) ? 1 : 0;
  return true;
}

bool tqfBaseExtcomp::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (!mConstructed || !component() || hwnd == nullptr || hwnd != this->hwnd())
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  bool valid = true;
  const intptr_t answer =
      offerinput(*this, mFldInfo, EXTcompFldInfo::kInputKey, hwnd, k, mayRunMethods,
                 [&] { return callcomponent(msg, 0, reinterpret_cast<intptr_t>(k)); }, valid);
  return !valid || answer == 0;
}

bool tqfBaseExtcomp::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (!mConstructed || !component() || hwnd == nullptr) return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
  const auto at = point != nullptr ? static_cast<intptr_t>(WNDpackPoint(point->v, point->h)) : 0;
  bool valid = true;
  return offerinput(*this, mFldInfo, EXTcompFldInfo::kInputMouse, hwnd, k, mayRunMethods,
                    [&] { return callcomponent(msg, 0, at); }, valid) != 0;
}

intptr_t tqfBaseExtcomp::defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Input the component was offered goes back to the field's own key or
  // mouse handling.
  if (intptr_t answer = 0; passedinput(
          mFldInfo, message, lParam,
          [&](HWNDstruct* h, qkey* k, uchar run) { return tqfld::key(h, message, k, run); },
          [&](HWNDstruct* h, qkey* k, qpoint* p, uchar run) { return tqfld::mouse(h, message, k, p, run); }, answer))
    return answer;
  // The area of a tooltip showing, as the other fields' windows answer it.
  if (message == kMsgTooltipRect && mWindow)
    return tqfld::WndProc(mWindow, message, wParam, static_cast<unsigned long>(lParam), 0);
  // The window layer's own messages (a paint, a position change it asks
  // leave for, a destroy) get the layer's default handling; the fields'
  // messages the field base's.
  const bool layers = message < kFieldMessageFirst || (message >= kWMeraseInfo && message <= kWMmultiKeyPreview);
  if (layers && mWindow)
    return static_cast<intptr_t>(DefWindowProc(mWindow, message, wParam, static_cast<unsigned long>(lParam)));
  return tqfld::WndProc(static_cast<int32_t>(message), static_cast<intptr_t>(wParam), lParam);
}

void tqfBaseExtcomp::setpalette(const void* palette) {
  const void* const was = mPalette;
  setExtPalette(this, mPalette, palette, true);
  if (was && was != mPalette) {
    handle h(reinterpret_cast<platformhandle>(const_cast<void*>(was)));
    h.alloc(0);
  }
}

void tqfBaseExtcomp::getEraseDetails(uint32_t& back, uint32_t& fore, uint16_t& pattern) {
  tqfld::getEraseDetails(back, fore, pattern);
  if (inreport() && pattern == kSolidForePattern) back = fore;
}

void tqfBaseExtcomp::setDefaults() {
  if (inreport()) return tqfld::setDefaults();
  setBackgroundFill(0, kDefaultFore, kDefaultBack);
  takedefaulttext(kDefaultFontSlot, 0, kDefaultText);
}

void tqfBaseExtcomp::udVisChanged() {
  if (state(2) & kState2Design) return;
  bool readOnly = udReadOnly();
  tqwfld* const window = getWrfmtField();
  if (!readOnly && window != nullptr && window->kind() == tqwnd::kWindowInstance) {
    switch (window->getedmode()) {
      case kEdmodeOff: readOnly = !(mEnterable & kEnterableMode0); break;
      case kEdmodeEnter: readOnly = !(mEnterable & kEnterableMode1); break;
      case kEdmodeFind: {
        fldfnxn ref;
        readOnly = !(udGetFnXn(ref) && dmcIsindexed(ref));
        break;
      }
      default: break;
    }
  }
  setReadOnly(readOnly);
  if (haswindow()) setVisible(!udInvisible());
}

intptr_t tqfBaseExtcomp::fieldAction(uint32_t message, uintptr_t wParam) { return callcomponent(message, wParam, 0); }

intptr_t EXTpaintWithin(HDCstruct* dc, const qrect& r, const std::function<intptr_t(intptr_t record)>& call) {
  // The plug-ins' own paint record, filled member by member.
  EXTpaintStruct ps;
  ps.dc = dc;
  ps.erase = 0;
  ps.top = r.top;
  ps.left = r.left;
  ps.bottom = r.bottom;
  ps.right = r.right;
  qrect clip{};
  GDIgetClipRect(dc, &clip);
  GDIintersectClipRect(dc, &r);
  const intptr_t answer = call(reinterpret_cast<intptr_t>(&ps));
  GDIsetClipRect(dc, &clip);
  return answer;
}

intptr_t tqfBaseExtcomp::printobject(HDCstruct* dc, const qrect& r, const fldval& value, uintptr_t flags) {
  if (dc == nullptr || !mConstructed) return 0;
  return EXTpaintWithin(dc, r, [&](intptr_t record) {
    return callcomponent(kCompPaintObject, flags, record, new fldval(value));
  });
}

void tqfBaseExtcomp::focusBorder(tqfld& field, intptr_t answer) {
  if (answer & 1) field.state(5) |= kState5FocusBorder;
  else field.state(5) &= static_cast<uchar>(~kState5FocusBorder);
}

void tqfBaseExtcomp::setFocus() {
  // A report's object hears nothing of the focus.
  if (inreport()) return tqfld::setFocus();
  const int32_t unique = uniqueid();
  fieldAction(kCompFieldEvent, kCompGotFocus);
  if (component()) focusBorder(*this, fieldAction(kCompFocusBorder, 0));
  if (!tqfld::isValid(this) || uniqueid() != unique) return;
  tqfld::setFocus();
  fieldAction(kMsgCompFocus, 1);
}

void tqfBaseExtcomp::killFocus() {
  if (inreport()) return tqfld::killFocus();
  const int32_t unique = uniqueid();
  fieldAction(kCompFieldEvent, kCompLostFocus);
  if (!tqfld::isValid(this) || uniqueid() != unique) return;
  tqfld::killFocus();
  fieldAction(kMsgCompFocus, 0);
}

void tqfBaseExtcomp::dataChanged(uchar changed) {
  if (changed && !inreport()) {
    const int32_t unique = uniqueid();
    primeDataChange();
    if (tqfld::isValid(this) && uniqueid() == unique) fieldAction(kCompFieldEvent, kCompDataChanged);
    if (!tqfld::isValid(this) || uniqueid() != unique) return;
  }
  tqfld::dataChanged(changed);
}

uintptr_t tqfBaseExtcomp::componentevent(int32_t code, tqfld* field) {
  switch (code) {
    case kEvAfter: return kCompAfter;
    case kEvBefore: return kCompBefore;
    case kEvPress: return kCompPress;
    default: break;
  }
  const tqcFld* const event = FLDeventBeingSent();
  if (event == nullptr || event->fccode != code) return 0;
  int32_t kind = 0, old = 0, number = 0;
  qkey key;
  if (!isoldedwc(*event, field, kind, old, number, key)) return 0;
  // An event that carries a window's event has codes of its own.
  const auto* carry = dynamic_cast<const tqcFldCarry*>(event);
  if (carry != nullptr && carry->getCmd() != nullptr && carry->getCmd()->kind == kCmdEv) {
    if (old == 8) return kCompWindowCode8;
    return old == 12 ? kCompWindowCode12 : 0;
  }
  if (old == 8) return kCompOldCode8;
  return old == 10 ? kCompOldCode10 : 0;
}

void tqfBaseExtcomp::extSendC(int32_t code) {
  if (const uintptr_t event = componentevent(code, this)) fieldAction(kCompFieldEvent, event);
}

void tqfBaseExtcomp::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  extSendC(code);
  // Entered, the field shows its data item afresh; left after an edit, it
  // stores the component's data.
  if (replacement == nullptr && code == kEvBefore) udSetData(1);
  if (replacement == nullptr && code == kEvAfter) storeprimary();
  tqfld::sendc(code, key, replacement);
}

namespace {

// The bytes of a value as primary data: a picture's or binary's own,
// anything else as characters of the platform set.
std::string primarybytes(const fldval& value) {
  fldval copy(value);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (copy.gettype() == kPicture || copy.gettype() == kBinary)
    copy.getbinary(p, n, lock);
  else
    copy.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

}  // namespace

void tqfBaseExtcomp::storeprimary() {
  fldfnxn ref;
  if (isReadOnly() || !mConstructed || !component() || !udGetFnXn(ref)) return;
  const tqwfld* const window = getWrfmtField();
  const bool prompted = window != nullptr && window->getedmode() == kEdmodeFind;
  const FLDlistline line(this, !prompted);
  fldval now, before;
  getData(now);
  if (dmcGetfval(ref, 127, 255, before) != 0) before.setempty(kBinary, 0);
  const std::string bytes = primarybytes(now);
  threadGMvars& gm = threadGMvars::current();
  gm.flag = bytes != primarybytes(before) ? 1 : 0;
  if (gm.flag) {
    fldval v;
    v.setbinary(kPrimaryType, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    dmcPutfval(ref, v);
  }
  if (prompted && dmcIsindexed(ref)) gm.pfindfield = ref;
  line.stored(ref);
}

void tqfBaseExtcomp::udSetData(uchar redraw) {
  if (state(2) & kState2Design) return;
  fldfnxn ref;
  if (!mConstructed || !component() || !udGetFnXn(ref)) {
    tqfld::udSetData(redraw);
    return;
  }
  const FLDlistline line(this);
  fldval value;
  if (dmcGetfval(ref, 127, 255, value) != 0) value.setempty(kBinary, 0);
  const std::string bytes = primarybytes(value);
  setData(kCsetNeutral, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), redraw);
}

namespace {

// A value of primary data type type holding n bytes at p.
void primevalue(fldval& value, ffttype type, const uchar* p, int32_t n) {
  if (type == kCharacter)
    value.setchar(kCsetPlatform, p, std::max<int32_t>(n, 0), 0);
  else
    value.setbinary(type, p, std::max<int32_t>(n, 0), 0);
}

}  // namespace

tqfBaseExtcomp::primecall tqfBaseExtcomp::primecallof(tqfBaseExtcomp& field) {
  return [&field](uint32_t message, intptr_t lParam, fldval* parameter, fldval* result, bool* had) {
    return field.callcomponent(message, 0, lParam, parameter, result, had);
  };
}

intptr_t tqfBaseExtcomp::primeDataSetCmp(int32_t message, intptr_t wParam, intptr_t lParam) {
  return primeDataSetCmp(primecallof(*this), kPrimaryType, message, wParam, lParam);
}

intptr_t tqfBaseExtcomp::primeDataGet(intptr_t wParam, intptr_t lParam) {
  return primeDataGet(primecallof(*this), kPrimaryType, wParam, lParam);
}

intptr_t tqfBaseExtcomp::primeDataLen(intptr_t lParam) { return primeDataLen(primecallof(*this), lParam); }

intptr_t tqfBaseExtcomp::primeDataSetCmp(const primecall& call, ffttype type, int32_t message, intptr_t wParam,
                                         intptr_t lParam) {
  const uchar* p = nullptr;
  int32_t n = 0;
  if (wParam == kDataHandle) {
    const auto* block = reinterpret_cast<const handle*>(lParam);
    if (block) p = static_cast<const uchar*>(block->data()), n = block->used();
  } else if (wParam == kDataBytes) {
    const auto* given = reinterpret_cast<const FLDdataBytes*>(lParam);
    if (given) p = given->bytes, n = given->length;
  } else {
    return 0;
  }
  auto* value = new fldval();
  primevalue(*value, type, p, n);
  return call(message == kMsgSetData ? kCompSetPrimary : kCompComparePrimary, 0, value, nullptr, nullptr);
}

intptr_t tqfBaseExtcomp::primeDataGet(const primecall& call, ffttype type, intptr_t wParam, intptr_t lParam) {
  fldval got;
  bool had = false;
  const intptr_t answer = call(kCompGetPrimary, 0, nullptr, &got, &had);
  if (answer == 0 || lParam == 0) return 0;
  const std::string bytes = had ? primarybytes(got) : std::string();
  switch (wParam) {
    case kDataValue:
      primevalue(*reinterpret_cast<fldval*>(lParam), type, reinterpret_cast<const uchar*>(bytes.data()),
                 static_cast<int32_t>(bytes.size()));
      return 1;
    case kDataHandle: {
      // No value: the handle is emptied.
      handle copy;
      if (!bytes.empty()) {
        if (!copy.alloc(static_cast<int32_t>(bytes.size()))) merror();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        copy.setused(static_cast<int32_t>(bytes.size()));
      }
      *reinterpret_cast<handle*>(lParam) = copy;
      return 1;
    }
    case kDataBytes: {
      const auto* into = reinterpret_cast<const FLDdataBuffer*>(lParam);
      const int32_t n = std::clamp<int32_t>(static_cast<int32_t>(bytes.size()), 0, std::max<int32_t>(into->capacity, 0));
      if (n > 0) std::memcpy(into->buffer, bytes.data(), static_cast<size_t>(n));
      if (into->length) *into->length = n;
      return 1;
    }
    default: return 0;
  }
}

intptr_t tqfBaseExtcomp::primeDataLen(const primecall& call, intptr_t lParam) {
  return call(kCompPrimaryLength, lParam, nullptr, nullptr, nullptr);
}

bool tqfBaseExtcomp::primeDataMessage(intptr_t& result, const primecall& call, ffttype type, int32_t message,
                                      intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgSetData:
    case kMsgCmpData: result = primeDataSetCmp(call, type, message, wParam, lParam); return true;
    case kMsgGetData: result = primeDataGet(call, type, wParam, lParam); return true;
    case kMsgDataLen: result = primeDataLen(call, lParam); return true;
    default: return false;
  }
}

ffttype tqfBaseExtcomp::primetypeofkind(uint8_t kind) {
  static const std::pair<uint8_t, ffttype> kTypes[] = {
      {tqfPictureExtComp::kBuildsOn, kPicture}, {tqfPushExtComp::kBuildsOn, kCharacter},
      {tqfCheckExtComp::kBuildsOn, kCharacter}, {tqfRadioExtComp::kBuildsOn, kCharacter},
      {tqfListExtComp::kBuildsOn, kList},       {tqfDropListExtComp::kBuildsOn, kList},
      {tqfIconArrayExtComp::kBuildsOn, kList},
  };
  for (const auto& [on, type] : kTypes)
    if (on == (kind & kExtKindMask)) return type;
  return kPrimaryType;
}

intptr_t tqfBaseExtcomp::primeDataChange() { return fieldAction(kCompPrimaryChanged, 0); }

bool tqfBaseExtcomp::udHasComponentAttributes() const { return component() != nullptr; }

bool tqfBaseExtcomp::propertyname(short attribute, fldval& name) const {
  EXTCompItem* const comp = component();
  EXTCompElement* const element = comp ? comp->findElementList(mCompId, 0, 1) : nullptr;
  if (!element) return false;
  if (!element->index()) comp->buildRamIndex(element);
  std::string text;
  if (!element->index() || !element->index()->getString(-attribute, text, true, false) || text.empty()) return false;
  name.setchar(str255(text.c_str(), kCsetPlatform), 0);
  return true;
}

bool tqfBaseExtcomp::udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                                       fldval& result) {
  const callingscope calling(this);
  return componentattrib(component(), mCompId, mWindow, item, name, a, b, params, result);
}

bool tqfBaseExtcomp::componentattrib(EXTCompItem* comp, int32_t id, HWNDstruct* window, tqitemref* item,
                                     const fldval& name, short a, short b, valpasstype& params, fldval& result) {
  if (!comp) return false;
  EXTCompElement* element = comp->findElementList(id, 0, 1);
  if (!element) return false;
  if (!element->index()) comp->buildRamIndex(element);
  fldval named(name);
  EXTattribCall call;
  call.item = comp;
  call.id = id;
  call.index = element->index();
  call.window = window;
  call.item2 = item;
  call.name = &named;
  call.request = a;
  call.sub = b;
  return gEXTattrib(call, params, result);
}
