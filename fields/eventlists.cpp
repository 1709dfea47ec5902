// The event lists the development environment shows for an object: which
// events a field of each field type, a menu line, a toolbar control or a
// class can receive, each with its code, description and parameters (the
// event parameter definitions of the library, number 119).

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/tqcfld.h"
#include "library/convrecords.h"
#include "plugins/compmanager.h"
#include "fields/tqfld.h"

namespace {

constexpr int32_t kFirstEventConstant = 900, kLastEventConstant = 1049;
constexpr int32_t kResParmTypeBase = 29600;
constexpr int32_t kResMenuLineParm = 16728;
constexpr int16_t kParmMenuRow = 18, kParmMenuValue = 21;
constexpr short kColFieldType = 2;
constexpr int32_t kTextLength = 255;
// Class types.
constexpr short kClassWindow = 2, kClassMenu = 5, kClassToolbar = 8, kClassRemoteTask = 32, kClassRemoteForm = 33;
// Field types with their own rules in remote forms.
constexpr int32_t kToolSeparator = 0, kToolSpace = 4, kFirstDropControl = 6, kLastDropControl = 9;
constexpr int32_t kTypeSubwindow = 13, kTypeComponent = 14, kTypePagePane = 27, kFirstNoTableType = 33;
// An external component field's record: its component's library and
// control; the kind bits of the component's element.
constexpr short kColCompLibrary = 45, kColCompControl = 46;
constexpr int32_t kComponentKindBits = 0x3F;

using codes = std::vector<int16_t>;

// The events of the field types, built from the common ones.
const codes& entryEvents() {
  static const codes c{4, 3, 5, 6, 58, 37, 85, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 21, 27, 26, 19,
                       38, 39, 40, 41};
  return c;
}
const codes& buttonEvents() {
  static const codes c{4, 3, 5, 6, 58, 37, 85, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 21, 27, 26,
                       38, 39, 40, 41};
  return c;
}
const codes& listEvents() {
  static const codes c{4, 3, 5, 6, 58, 37, 85, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 21, 27, 26,
                       19, 20, 38, 39, 40, 41};
  return c;
}
codes joined(const codes& first, std::initializer_list<int16_t> more) {
  codes c = first;
  c.insert(c.end(), more);
  return c;
}
const codes& stringGridEvents() {
  static const codes c{4, 3, 58, 37, 85, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 21, 27, 26,
                       19, 20, 38, 39, 40, 41, 81, 53, 52, 73, 56, 84};
  return c;
}
const codes& dataGridEvents() {
  static const codes c = [] {
    codes d = stringGridEvents();
    d.insert(std::find(d.begin(), d.end(), int16_t{85}) + 1, int16_t{5});
    return d;
  }();
  return c;
}
const codes& componentEvents() {
  static const codes c{4, 3, 58, 37, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 21, 27, 26, 38, 39, 40, 41};
  return c;
}
const codes& subwindowEvents() {
  static const codes c{5, 6, 58, 51, 13, 18, 12, 10, 8, 9, 11, 16, 14, 15, 50, 83, 38, 39, 40, 41};
  return c;
}
const codes& windowEvents() {
  static const codes c{1, 5, 6, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36, 42, 51, 18, 8, 9, 11, 10, 12, 15, 14, 16,
                       7, 58};
  return c;
}
const codes kNone{};
const codes kClickControl{5}, kDropControl{4, 3, 5}, kMenuObject{5}, kRemoteFormControl{4, 3}, kRemoteForm{77},
    kRemoteTask{75, 74, 76, 82};

// The events of a field type (the object record's column 2); null for a
// type that has none (10, 31) or is no field type's.
const codes* typeEvents(int32_t type) {
  static const codes table = joined(listEvents(), {56, 57});
  static const codes tabs = joined(buttonEvents(), {43});
  static const codes tree = joined(listEvents(), {55, 54, 59, 60, 61, 62, 78, 79, 80});
  static const codes icons = joined(listEvents(), {63, 64, 65, 66, 67});
  static const codes hlist = joined(listEvents(), {68, 69, 70, 71, 86});
  static const codes report = {4, 3, 58, 37, 51, 18, 50, 83, 38, 39, 40, 41, 72, 87};
  static const codes screenReport = {4, 3, 58, 37, 51, 18, 50, 83, 38, 39, 40, 41};
  switch (type) {
    case 0: return &entryEvents();
    case 1: case 2: case 3: case 4: case 7: case 9: case 19: case 24: case 32: return &buttonEvents();
    case 5: case 6: case 8: case 11: case 15: case 16: case 17: case 22: return &listEvents();
    case 12: return &table;
    case 13: return &subwindowEvents();
    case 14: return &componentEvents();
    case 18: case 23: case 27: return &tabs;
    case 20: return &tree;
    case 21: return &stringGridEvents();
    case 25: return &icons;
    case 26: return &dataGridEvents();
    case 28: return &report;
    case 29: return &screenReport;
    case 30: return &hlist;
    default: return nullptr;
  }
}

// Every named event constant.
codes everyEvent() {
  codes c;
  str255 name;
  for (int32_t n = kFirstEventConstant; n <= kLastEventConstant; n++) {
    fldval::getpreconst(static_cast<short>(n), name);
    if (!name.empty()) c.push_back(static_cast<int16_t>(n - kFirstEventConstant));
  }
  return c;
}

finfotype column(ffttype type) {
  finfotype t;
  t.type = type;
  if (type == kCharacter) t.length = kTextLength;
  return t;
}

void putline(qlist& list, int32_t line, short col, fldval& v) { list.putcval(line, col, v); }

// Whether a menu line's record holds its text.
bool hastext(crbtype* line) {
  fldval* text = nullptr;
  line->getfvalp(convrec::kLineText, text, 0);
  return text != nullptr && !text->isempty();
}

// An event line to be: its name and code (0 for names only), and for an
// event of a component its own description.
struct named {
  str255 name;
  int32_t code = 0;
  bool own = false;
  str255 description;
};

// The standard field type a component's kind (the low six bits of its
// element's flags) stands for.
int32_t typeofkind(int32_t kind) {
  switch (kind) {
    case 2: return 6;
    case 3: return 5;
    case 4: return 3;
    case 5: return 1;
    case 6: return 2;
    case 7: return 8;
    case 8: return 25;
    default: return kTypeComponent;
  }
}

std::string textcell(crbtype* record, short column) {
  fldval* v = nullptr;
  record->getfvalp(column, v, 0);
  str255 s;
  if (v && !v->isnull()) v->getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// The component of an external component field's record (columns 45 and
// 46) and its own events; the field type whose standard events it has
// (14 for a component that cannot be found).
int32_t componentevents(crbtype* record, uchar withDetails, EXTCompItem*& item, EXTCompElement*& element,
                        std::vector<named>& own) {
  item = gEXTCompManager ? gEXTCompManager->find(textcell(record, kColCompLibrary), 1, 0, 0) : nullptr;
  int32_t id = 0;
  if (item) item->makeUsable();
  element = item && item->getCompId(textcell(record, kColCompControl), id) ? item->findElementList(id, 0, 1) : nullptr;
  if (element == nullptr) {
    item = nullptr;
    return kTypeComponent;
  }
  for (int32_t line = element->first(kElemEvents); line && line <= element->last(kElemEvents); line++) {
    const int32_t event = item->getIdFromListLn(line);
    named n;
    if (event < 0) {
      // A standard event the component raises.
      const auto constant = static_cast<short>(kFirstEventConstant - event);
      fldval::getpreconst(constant, n.name);
      int32_t value = -event;
      fldval::cfmpreconst(constant, value);
      n.code = withDetails ? value : 0;
    } else {
      std::string text;
      item->getElementName(line, text, 0, 0);
      const size_t colon = text.find(':');
      n.name = str255(text.substr(0, colon).c_str(), kCsetPlatform);
      if (colon != std::string::npos) n.description = str255(text.substr(colon + 1).c_str(), kCsetPlatform);
      n.code = withDetails ? -event : 0;
      n.own = true;
    }
    if (!n.name.empty()) own.push_back(n);
  }
  return typeofkind(element->kind() & kComponentKindBits);
}

}  // namespace

void tqfld::defineEventList(qlist& list, uchar withDetails) {
  if (list.isvalid() && list.colcnt() > 0) return;
  if (list.clear(listVariable) != 0) return;
  const ffttype types[] = {kCharacter, kInteger, kCharacter, kList};
  for (short col = 1; col <= (withDetails ? 4 : 1); col++) {
    finfotype t = column(types[col - 1]);
    list.addcol(col, t, nullptr);
  }
}

bool tqfld::sAddEventParam(qlist& parameters, const strxxx& name, const strxxx& type, const strxxx& description) {
  const int32_t line = parameters.insline(parameters.linecnt() + 1, nullptr, 0);
  if (line <= 0) return false;
  fldval v;
  const strxxx* texts[3] = {&name, &type, &description};
  for (short col = 1; col <= 3; col++) {
    v.setchar(*texts[col - 1], 0);
    parameters.putcval(line, col, v);
  }
  return true;
}

bool tqfld::addEventLine(qlist& list, const strxxx& name, int32_t code, uchar menuClass, const strxxx* description) {
  return addEventLine(list, name, code, nullptr, nullptr, menuClass, description);
}

bool tqfld::addEventLine(qlist& list, const strxxx& name, int32_t code, EXTCompItem* component,
                         EXTCompElement* element, uchar menuClass, const strxxx* description) {
  const int32_t line = list.insline(list.linecnt() + 1, nullptr, 0);
  if (line <= 0) return false;
  fldval v;
  v.setchar(name, 0);
  putline(list, line, 1, v);
  if (code == 0 || list.colcnt() < 4) return true;
  v.setlong(code);
  putline(list, line, 2, v);
  str255 text;
  if (description) text = str255(*description);
  else if (code > 0) fldval::getpreconstdesc(static_cast<short>(code + kFirstEventConstant), text);
  v.setchar(text, 0);
  putline(list, line, 3, v);

  qlist parameters;
  if (parameters.clear(listVariable) != 0) return false;
  for (short col = 1; col <= 3; col++) {
    finfotype t = column(kCharacter);
    parameters.addcol(col, t, nullptr);
  }
  rdeftype* def = vtEventdef();
  const auto add = [&](int16_t p, bool withDescription, const strxxx* instead) {
    str255 pname, ptype, pdesc;
    if (def && p <= def->fldcnt()) {
      def->getname(p, pname);
      if (withDescription) def->getdesc(p, pdesc);
    }
    if (instead) pdesc = str255(*instead);
    rstr(kResParmTypeBase + p, ptype);
    return sAddEventParam(parameters, pname, ptype, pdesc);
  };
  add(1, true, nullptr);
  bool listed = false;
  if (component && element) {
    // The parameters the component lists for the event: each the text of
    // its data type, its name (and type text) before a colon, its
    // description after it.
    const int32_t line =
        component->getListLnFromId(-code, element->first(kElemEvents), element->last(kElemEvents));
    int16_t optional = 0, count = 0;
    if (line) component->getMinMaxParams(line, optional, count);
    for (int16_t p = 1; p <= count; p++) {
      std::string text;
      component->getDataType(line, 0, p, &text, nullptr);
      const size_t colon = text.find(':');
      const str255 pname(text.substr(0, colon).c_str(), kCsetPlatform);
      const str255 pdesc(colon == std::string::npos ? "" : text.substr(colon + 1).c_str(), kCsetPlatform);
      if (!sAddEventParam(parameters, pname, pname, pdesc)) return false;
      listed = true;
    }
  }
  if (code > 0 && !listed) {
    str255 menuvalue;
    if (menuClass) rstr(kResMenuLineParm, menuvalue);
    for (const int16_t* p = tqcFld::getParameterCodes(code); *p; p++) {
      if (menuClass && *p == kParmMenuRow) continue;
      add(*p, !menuClass, menuClass && *p == kParmMenuValue ? &menuvalue : nullptr);
    }
  }
  v.setlist(parameters.getlist(), 1, 0);  // the line owns the parameters now
  putline(list, line, 4, v);
  return true;
}

void tqfld::getEventList(short classType, crbtype* record, qlist& list, uchar withDetails) {
  defineEventList(list, withDetails);
  codes chosen;
  const codes* table = nullptr;
  // An external component's own events, and the component.
  std::vector<named> own;
  EXTCompItem* component = nullptr;
  EXTCompElement* element = nullptr;
  if (record && (classType == kClassWindow || classType == kClassRemoteForm)) {
    int32_t type = record->getlong(kColFieldType);
    if (type == kTypeComponent) type = componentevents(record, withDetails, component, element, own);
    if (classType == kClassRemoteForm) {
      if (type == kTypeComponent) table = &kRemoteFormControl;
      else if (type != kTypePagePane && type != kTypeSubwindow && type < kFirstNoTableType) table = typeEvents(type);
    } else if (type >= kFirstNoTableType) {
      chosen = everyEvent();
      table = &chosen;
    } else {
      table = typeEvents(type);
    }
  } else if (record && classType == kClassMenu) {
    // A line without text (a separator) is never chosen.
    if (hastext(record)) table = &kMenuObject;
  } else if (record && classType == kClassToolbar) {
    // By the control's type: separators and spaces have none, the drop
    // targets take drops.
    const int32_t type = record->getlong(kColFieldType);
    if (type >= kFirstDropControl && type <= kLastDropControl) table = &kDropControl;
    else if (type != kToolSeparator && type != kToolSpace) table = &kClickControl;
  } else if (classType == kClassRemoteTask) {
    table = &kRemoteTask;
  } else if (classType == kClassRemoteForm) {
    table = &kRemoteForm;
  } else if (classType == kClassWindow && withDetails) {
    table = &windowEvents();
  } else if (classType == kClassMenu) {
    table = &kMenuObject;
  } else if (classType == kClassToolbar) {
    table = &kDropControl;
  } else if (classType != 3) {
    chosen = everyEvent();
    table = &chosen;
  }
  if (table == nullptr) table = &kNone;

  // The lines, sorted by name as they go in.
  std::vector<named> lines = own;
  for (int16_t code : *table) {
    named n;
    const auto constant = static_cast<short>(code + kFirstEventConstant);
    fldval::getpreconst(constant, n.name);
    if (n.name.empty()) continue;
    int32_t value = code;
    fldval::cfmpreconst(constant, value);
    n.code = withDetails ? value : 0;
    lines.push_back(n);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const named& a, const named& b) { return a.name.compare(b.name) < 0; });
  for (const named& n : lines)
    addEventLine(list, n.name, n.code, n.own ? component : nullptr, n.own ? element : nullptr,
                 classType == kClassMenu ? 1 : 0, n.own && withDetails ? &n.description : nullptr);
}
