#pragma once
// Writes small libraries in the class row formats of older versions (3, 4
// and 5), with this program's own store: method lists whose first column
// is the method's title as a calculation, old command lines, version 3
// field rows that are whole definitions, and the header class stamped with
// the old format. The conversion tests and benchmark open what it writes.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convrecords.h"

namespace oldlib {

// One method of an old row: its title (text made a calculation of kind 16
// when written) and its lines.
struct method {
  std::string title;
  std::vector<sqctype1> lines;
  int32_t flags = 0x7FF;  // the old flags word
};

// A record of a version 3 window or report, or a header row: (column,
// value) pairs (an object record's column 1 is its ident, 2 its type).
using record = std::vector<std::pair<short, int32_t>>;

// Toolbar information of version 3.5 (column 14 of a window or menu).
struct oldtool {
  int32_t type = 1, icon = 0;
  std::string name, text, field;
  int32_t flags = 0, width = 0;
  std::string method, tooltip;
};
struct oldtoolbar {
  int32_t owner = 0;
  std::string title;
  int32_t draggable = 0, count = 0;
  std::vector<oldtool> tools;
};

// One class of an old library.
struct oldclass {
  std::string name;
  fmtty type = kFmtCode;
  int32_t version = 3;  // the class row's format version
  std::vector<method> methods;
  // Fields of a version 3 window, report or search class: whole object
  // records instead of field rows.
  std::vector<record> v3fields;
  // A file class's or system table's fields (name, type).
  std::vector<std::pair<std::string, ffttype>> filefields;
  // Lines of a menu already in the current form (field rows), as a
  // library converted before holds them.
  int menulines = 0;
  // Instance variables (name, type).
  std::vector<std::pair<std::string, ffttype>> ivars = {};
  // Background objects of a version 3 window, and the header row.
  std::vector<record> v3background = {};
  record head = {};
  oldtoolbar toolbar = {};
  // Texts of fields (field number, column, text as a calculation of text
  // kind) and a report's parameters row (header column 6).
  std::vector<std::tuple<int32_t, short, std::string>> v3fieldtexts = {};
  record reportparms = {};
  // Texts of background objects (object number, column, text as a window
  // text: a calculation of the kind with square-bracket calculations).
  std::vector<std::tuple<int32_t, short, std::string>> v3backgroundtexts = {};
  // Calculations of fields held as stored (field number, column, kind,
  // token bytes).
  std::vector<std::tuple<int32_t, short, short, std::vector<uchar>>> v3fieldcalcs = {};
};

inline locptype at(tqappfile* lib, int32_t cls) {
  locptype loc;
  loc.app = lib;
  loc.cls = cls + locptype::kClassBase;
  return loc;
}

// The definition of a method list of the old form (built once).
inline rdeftype* oldmethoddef() {
  static rdeftype* def = [] {
    short err = 0;
    auto* d = new rdeftype(err);
    const ffttype types[] = {fftCalculation, kInteger, kBinary, fftRecordDefinition, kCharacter, kInteger};
    for (short n = 6; n >= 1; --n) {
      finfotype f;
      f.type = types[n - 1];
      f.length = f.type == kCharacter ? 255 : 0;
      d->setfinfo(n, f);
      std::string name(1, 'O');
      name += std::to_string(n);
      d->setname(n, str255(name.c_str(), kCsetNative));
    }
    d->buildnameind();
    return d;
  }();
  return def;
}

// A list of whole object records (version 3 fields or background objects).
inline lsttype* recordlist(const std::vector<record>& records) {
  short err = 0;
  auto* list = new lsttype(listVariable, convrec::objectdef(), 0, 1, err);
  list->lstexp(static_cast<int32_t>(records.size()), 0);
  for (size_t i = 0; i < records.size(); ++i)
    for (const auto& [column, value] : records[i]) {
      fldval v;
      v.setlong(value);
      list->putcval(static_cast<int32_t>(i + 1), column, v);
    }
  return list;
}

inline rdeftype* fieldsdef(const std::vector<std::pair<std::string, ffttype>>& fields) {
  short err = 0;
  auto* d = new rdeftype(err);
  for (short n = static_cast<short>(fields.size()); n >= 1; --n) {
    finfotype f;
    f.type = fields[static_cast<size_t>(n - 1)].second;
    f.length = f.type == kCharacter ? 50 : 0;
    d->setfinfo(n, f);
    d->setname(n, str255(fields[static_cast<size_t>(n - 1)].first.c_str(), kCsetNative));
  }
  d->buildnameind();
  return d;
}

// The stored line block of some lines.
inline std::vector<uchar> blockof(std::vector<sqctype1> lines) {
  seqnrec1 rec;
  rec = qnil;
  for (size_t i = 0; i < lines.size(); ++i) {
    uchar changed = 0;
    lines[i].syncdata();
    rec.setsqc(static_cast<short>(i + 1), lines[i], changed);
  }
  rec.checksqlen();
  return std::vector<uchar>(rec.bytes(), rec.bytes() + rec.getsize());
}

// The toolbar information as version 3.5 kept it: a list of one column
// (values of several types) whose line 5 is the tools list.
inline lsttype* toolbarlist(const oldtoolbar& bar) {
  short err = 0;
  // The lists take copies of their column definitions.
  const std::unique_ptr<rdeftype> infodef(fieldsdef({{"value", kBinary}}));
  auto* info = new lsttype(listVariable, infodef.get(), 0, 1, err);
  info->lstexp(5, 0);
  fldval v;
  v.setlong(bar.owner);
  info->putcval(1, 1, v);
  v.setchar(str255(bar.title.c_str(), kCsetNative), 0);
  info->putcval(2, 1, v);
  v.setlong(bar.draggable);
  info->putcval(3, 1, v);
  v.setlong(bar.count);
  info->putcval(4, 1, v);
  const std::unique_ptr<rdeftype> toolsdef(
      fieldsdef({{"type", kInteger}, {"icon", kInteger}, {"name", kCharacter}, {"text", kCharacter},
                 {"field", kCharacter}, {"flags", kInteger}, {"width", kInteger}, {"method", kCharacter},
                 {"tooltip", kCharacter}}));
  auto* tools = new lsttype(listVariable, toolsdef.get(), 0, 1, err);
  tools->lstexp(static_cast<int32_t>(bar.tools.size()), 0);
  for (size_t i = 0; i < bar.tools.size(); ++i) {
    const oldtool& t = bar.tools[i];
    const int32_t n = static_cast<int32_t>(i + 1);
    const int32_t numbers[] = {t.type, t.icon, 0, 0, 0, t.flags, t.width};
    const std::string* texts[] = {nullptr, nullptr, &t.name, &t.text, &t.field, nullptr, nullptr, &t.method, &t.tooltip};
    for (short c = 1; c <= 9; ++c) {
      if (texts[c - 1])
        v.setchar(str255(texts[c - 1]->c_str(), kCsetNative), 0);
      else
        v.setlong(numbers[c - 1]);
      tools->putcval(n, c, v);
    }
  }
  fldval list;
  list.setlist(tools, 1, 0);
  info->putcval(5, 1, list);
  return info;
}

// Adds a class in its old form to an open library; its number (0 when it
// could not be written).
inline int32_t addclass(tqappfileStd& lib, const oldclass& c) {
  classdir dir(&lib);
  int32_t n = 0;
  if (dir.insert(str255(c.name.c_str(), kCsetNative), c.type, n) != 0) return 0;
  crbtype* raw = nullptr;
  if (appfmt::newfmtcrb(c.type, raw) != 0) return 0;
  std::unique_ptr<crbtype> row(raw);
  row->setlong(kFmtColVersion, c.version);
  short err = 0;
  appfmt fmt(row.get(), 0, &lib, &err);
  if (!c.methods.empty()) {
    auto* list = new lsttype(listVariable, oldmethoddef(), 0, 1, err);
    list->lstexp(static_cast<int32_t>(c.methods.size()), 0);
    for (size_t i = 0; i < c.methods.size(); ++i) {
      const int32_t line = static_cast<int32_t>(i + 1);
      const method& m = c.methods[i];
      fldval v;
      if (!m.title.empty()) {
        ownedhandle owned;
        handle& tokens = owned.h;
        int32_t es = 0, ee = 0;
        if (dmcTokcalc(at(&lib, n), kCalcText, kCsetNative, reinterpret_cast<const uchar*>(m.title.data()),
                       static_cast<int32_t>(m.title.size()), tokens, es, ee) != 0)
          return 0;
        v.setcalc(kCalcText, tokens.data(), tokens.used());
        list->putcval(line, 1, v);
      }
      v.setlong(m.flags);
      list->putcval(line, 2, v);
      const std::vector<uchar> block = blockof(m.lines);
      v.setbinary(kBinary, block.data(), static_cast<int32_t>(block.size()), 0);
      list->putcval(line, 3, v);
    }
    fmt.getfvalp(kFmtColMethods, 1)->setlist(list, 1, 0);
  }
  if (!c.v3fields.empty()) {
    lsttype* list = recordlist(c.v3fields);
    for (const auto& [line, column, text] : c.v3fieldtexts) {
      fldval v;
      v.toksetcalc(at(&lib, n), kCalcText, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                   static_cast<int32_t>(text.size()));
      list->putcval(line, column, v);
    }
    for (const auto& [line, column, kind, tokens] : c.v3fieldcalcs) {
      fldval v;
      v.setcalc(kind, tokens.data(), static_cast<int32_t>(tokens.size()));
      list->putcval(line, column, v);
    }
    fmt.getfvalp(kFmtColFields, 1)->setlist(list, 1, 0);
  }
  if (!c.v3background.empty()) {
    lsttype* list = recordlist(c.v3background);
    for (const auto& [line, column, text] : c.v3backgroundtexts) {
      constexpr short kWindowText = 14;
      fldval v;
      v.toksetcalc(at(&lib, n), kWindowText, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                   static_cast<int32_t>(text.size()));
      list->putcval(line, column, v);
    }
    fmt.getfvalp(kFmtColBackground, 1)->setlist(list, 1, 0);
  }
  if (!c.head.empty()) {
    short e = 0;
    auto* head = new crbtype(convrec::headdef(), 0, 0, e);
    head->initrec(0);
    for (const auto& [column, value] : c.head) head->setlong(column, value);
    if (!c.reportparms.empty()) {
      auto* parms = new crbtype(convrec::reportparmsdef(), 0, 0, e);
      parms->initrec(0);
      for (const auto& [column, value] : c.reportparms) parms->setlong(column, value);
      fldval v;
      v.setcrbptr(parms, 1);
      head->putfval(convrec::kHeadReportParms, v);
    }
    fmt.getfvalp(kFmtColHeader, 1)->setcrbptr(head, 1);
  }
  if (c.toolbar.count > 0) fmt.getfvalp(kFmtColOldToolbar, 1)->setlist(toolbarlist(c.toolbar), 1, 0);
  for (short k = 1; k <= c.menulines; ++k) {
    fmt.getfldcrb(k, 1);
    fmt.setfldident(k, k);
  }
  if (!c.ivars.empty()) fmt.getfvalp(kFmtColIvars, 1)->setrdef(fieldsdef(c.ivars), 1);
  if (!c.filefields.empty()) fmt.getfvalp(kFmtColFileFields, 1)->setrdef(fieldsdef(c.filefields), 1);
  const short written = lib.setfmt(n, row.get(), nullptr);
  aparr().delfmthan(&lib, n, 0);
  return written == 0 ? n : 0;
}

// Stamps the library's header class with an old format version; 0 or an
// error.
inline short stampheader(tqappfileStd& lib, int32_t version) {
  short err = 0;
  guhptr h(&lib, 1, &err);
  if (err) return err;
  h.setrowversion(version);
  return h.save(1);
}

// Line helpers. A text that does not tokenise leaves the line without
// its parameter (the tests read the text back).
inline sqctype1 line(uint16_t command) { return sqctype1(command); }
inline sqctype1 linewithtext(tqappfile* lib, int32_t cls, uint16_t command, short kind, const std::string& text) {
  sqctype1 l(command);
  int32_t es = 0, ee = 0;
  l.toksqs(0, at(lib, cls), kind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
           static_cast<int32_t>(text.size()), es, ee);
  return l;
}
inline sqctype1 linewithnumbers(uint16_t command, int32_t first, int32_t second) {
  sqctype1 l(command);
  l.setsqfd(first);
  l.setsqfd2(second);
  return l;
}

}  // namespace oldlib
