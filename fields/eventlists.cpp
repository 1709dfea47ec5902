// The event lists the development environment shows for an object: which
// events a field of each field type, a menu line, a toolbar control or a
// class can receive, each with its code, description and parameters (the
// event parameter definitions of the library, number 119).

#include <algorithm>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/tqcfld.h"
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
  if (code > 0) {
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
  if (record && (classType == kClassWindow || classType == kClassRemoteForm)) {
    const int32_t type = record->getlong(kColFieldType);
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
    table = &kMenuObject;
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
  struct named {
    str255 name;
    int32_t code;
  };
  std::vector<named> lines;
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
  for (const named& n : lines) addEventLine(list, n.name, n.code, classType == kClassMenu ? 1 : 0, nullptr);
}
