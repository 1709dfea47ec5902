// Link tables applied to the references a window class holds: its title,
// and its object records' data names, calculations and class names; and,
// while styles are embedded, its records' field styles.

#include "windows/wrlink.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/clipbd.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/linktab.h"
#include "fields/fieldstyles.h"
#include "fields/fldlinktab.h"
#include "fields/stdfields.h"
#include "fields/tqfld.h"
#include "fields/tqfrepfields.h"
#include "fields/tqftabpane.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "library/wrhead.h"
#include "windows/tqfsubwin.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

// The record columns that hold references: the data name, the object data
// and the tooltip.
constexpr short kColDataName = 9;
// A list field (type 11) keeps a row in column 3 whose first column is a
// reference; a report design field's row holds its class calculation
// there.
constexpr int32_t kTypeCombo = 11;
constexpr short kColRow = 3;
// Records of these types are fields (from here on background objects).
constexpr int32_t kFirstBackgroundType = 64;
// The report parameter that names the list a report's records come from.
constexpr short kParmRecordList = 14;

// The style copy a record carries (column 40) as a one-line list of the
// style list's form, read through the columns of styles's list; null when
// the record carries none.
lsttype* carriedstyle(crbtype* record, STYfieldstyles& styles) {
  fldval* held = nullptr;
  record->getfvalp(convrec::kObjStyleRow, held, 0);
  lsttype* list = styles.styles();
  if (held == nullptr || held->isempty() || list == nullptr || list->lstcrb() == nullptr) return nullptr;
  rdeftype* def = list->lstcrb()->getrdef();
  crbtype* row = convrec::rowin(held, def, STYfieldstyles::kAllColumns);
  short err = 0;
  auto one = std::make_unique<lsttype>(listVariable, def, 0, 1, err);
  if (row == nullptr || err != 0 || one->lstexp(1, 0) != 0 || one->putline(1, row) != 0) return nullptr;
  return one.release();
}

}  // namespace

namespace wrlinkstyle {

bool takeBackStyle(tqappfile* lib, crbtype* record) {
  if (record->getlong(convrec::kObjFieldStyle) == 0) return false;
  fldval* held = nullptr;
  record->getfvalp(convrec::kObjStyleRow, held, 0);
  if (held == nullptr || held->isempty()) return false;
  STYfieldstyles* styles = gSTYgetStyleTable(lib);
  std::unique_ptr<lsttype> copy(styles != nullptr ? carriedstyle(record, *styles) : nullptr);
  if (copy != nullptr) {
    fldval name;
    copy->getcval(1, STYfieldstyles::kColName, kCharacter, 0, name);
    str255 text;
    name.getchar(text, 0);
    int32_t line = styles->findstyleln(text);
    if (line == 0 && !text.empty() && styles->addstyle(text, line, 0)) styles->copyStyleInfo(copy.get(), line, 1);
    if (line != 0) record->setlong(convrec::kObjFieldStyle, styles->getstylehead(line, STYfieldstyles::kColNumber));
  }
  fldval empty;
  empty.setempty(fftRowBuffer, 0);
  record->putfval(convrec::kObjStyleRow, empty);
  return true;
}

bool embedStyle(tqappfile* lib, crbtype* record) {
  const int32_t number = record->getlong(convrec::kObjFieldStyle);
  if (number == 0) return false;
  STYfieldstyles* styles = gSTYgetStyleTable(lib);
  const int32_t line = styles != nullptr ? styles->findstyleln(number) : 0;
  std::unique_ptr<lsttype> one(line != 0 ? styles->styleline(line) : nullptr);
  if (one == nullptr) return false;
  one->setcrbline(1);
  fldval line1, own;
  line1.setcrbptr(one->lstcrb(), 0);
  own.setcrbptr(line1.getcrbptr(1), 1);
  record->putfval(convrec::kObjStyleRow, own);
  record->setalt(convrec::kObjStyleRow);
  return true;
}

}  // namespace wrlinkstyle

namespace {

// A record's field style between the library's style table (its number,
// column 47) and the copy the record carries (column 40), while styles are
// embedded. A table that may change the class takes the copy back; any
// other table leaves the record a copy of the style its number names.
bool movestyle(tqappfile* lib, crbtype* record, linktabtype& table) {
  if (!gEmbedStyles) return false;
  return table.canalt() ? wrlinkstyle::takeBackStyle(lib, record) : wrlinkstyle::embedStyle(lib, record);
}

bool linkrecord(const locptype& loc, tqappfile* lib, crbtype* record, linktabtype& table) {
  bool changed = false;
  fldfnxn data;
  record->getfnxn(kColDataName, loc, data);
  if (!data.isempty1()) {
    uchar moved = 0;
    applylinktab(loc, data, table, moved);
    if (moved && table.canalt()) {
      record->setfnxn(kColDataName, loc, data);
      changed = true;
    }
  }
  const int32_t type = record->getlong(convrec::kObjType);
  if (type == kTypeCombo || type == tqfURepMod::kType) {
    fldval first;
    FLDgetrowvalue(record, kColRow, 1, first);
    if (FLDlinkcalc(loc, first, table)) {
      fldval* row = nullptr;
      record->getfvalp(kColRow, row, 1);
      lsttype* props = row != nullptr ? row->getlist(0, 1, 0) : nullptr;
      if (props != nullptr) {
        props->putcval(1, 1, first);
        changed = true;
      }
    }
  }
  changed |= movestyle(lib, record, table);
  changed |= FLDlinkcolumn(loc, record, convrec::kObjData, table);
  if (type < kFirstBackgroundType) changed |= FLDlinkcolumn(loc, record, convrec::kObjTooltip, table);
  if (type == tqfSubwindow::kFieldType) changed |= tqfSubwindow::applyLinkTab(loc, table, record);
  if (type == tqfTabPane::kFieldType || type == tqfTabPane::kPageFieldType)
    changed |= tqfTabPane::applyLinkTab(loc, table, record);
  return changed;
}

// A field reference through the table: true (ref replaced) when it
// changed and may change.
bool linkref(const locptype& loc, fldfnxn& ref, linktabtype& table) {
  if (ref.isempty1()) return false;
  uchar moved = 0;
  applylinktab(loc, ref, table, moved);
  return moved && table.canalt();
}

// A report's main file, the list its records come from and the field of
// each sort line.
bool linkreportparms(appfmt& fmt, const locptype& loc, linktabtype& table) {
  bool changed = false;
  crbtype* h = wrhead::head(fmt);
  fldval* v = nullptr;
  if (h != nullptr) h->getfvalp(convrec::kHeadReportParms, v, 1);
  if (crbtype* parms = v ? convrec::rowin(v, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr) {
    fldfnxn main;
    parms->getfnxn(convrec::kParmMainFile, loc, main);
    if (main.fn != 0) {
      int32_t fn = main.fn;
      uchar moved = 0;
      applylinktab(loc, fn, table, moved);
      if (moved && table.canalt()) {
        main.fn = fn;
        parms->setfnxn(convrec::kParmMainFile, loc, main);
        changed = true;
      }
    }
    fldfnxn list;
    parms->getfnxn(kParmRecordList, loc, list);
    if (linkref(loc, list, table)) {
      parms->setfnxn(kParmRecordList, loc, list);
      changed = true;
    }
    if (changed) wrhead::headchanged(fmt, h, convrec::kHeadReportParms);
  }
  lsttype* sorts = wrhead::sortslots(fmt);
  for (int32_t n = 1; sorts != nullptr && n <= sorts->linecnt() && n <= wrhead::kSortSlots; ++n) {
    fldfnxn field;
    wrhead::getsort(fmt, loc, static_cast<short>(n), field);
    if (!linkref(loc, field, table)) continue;
    fldval cell;
    cell.setfnxn(loc, field);
    sorts->putcval(n, convrec::kSortField, cell);
    wrhead::headchanged(fmt, h, convrec::kHeadSortFields);
    changed = true;
  }
  return changed;
}

}  // namespace

short wrapplylinktab(appfmt& fmt, linktabtype& table) {
  if (fmt.row() == nullptr) return 0;
  const fmtref ref = fmt.getfref();
  locptype loc;
  loc.set(ref);
  if (fmt.getfmtty() == kFmtReport) {
    if (linkreportparms(fmt, loc, table)) fmt.setalt(kFmtColHeader);
  } else if (crbtype* h = wrhead::head(fmt); h != nullptr && FLDlinkcolumn(loc, h, wrprops::kColTitle, table)) {
    h->setalt(wrprops::kColTitle);
    h->setaltered(1);
    fmt.setalt(kFmtColHeader);
  }
  tqappfile* lib = fmt.getapp() != nullptr ? fmt.getapp() : ref.app;
  bool fields = false, background = false;
  for (short n = 1; n <= fmt.getownfldcnt(); ++n)
    if (crbtype* r = wrrec::recordof(fmt, n, 1); r != nullptr && linkrecord(loc, lib, r, table)) fields = true;
  for (short n = 1; n <= fmt.getbfldcnt(); ++n)
    if (crbtype* r = wrrec::recordof(fmt, static_cast<short>(kFirstBackground + n), 1);
        r != nullptr && linkrecord(loc, lib, r, table))
      background = true;
  if (fields) fmt.setalt(kFmtColFields);
  if (background) fmt.setalt(kFmtColBackground);
  // Then the class's methods.
  if (ref.cls <= 0 || !tqappfile::isvalid(ref.app)) return 0;
  return instfmt(ref).applylinktab(table, 1);
}

short wrfmt::applylinktab(linktabtype& table, uchar) { return wrapplylinktab(*this, table); }

bool tqfSubwindow::applyLinkTab(const locptype& loc, linktabtype& table, crbtype* record) {
  // Only the class calculation (column 28) names anything.
  constexpr short kColClassCalc = 28;
  return record != nullptr && FLDlinkcolumn(loc, record, kColClassCalc, table);
}

void wrfmt::check(uchar doSave) {
  if (getfref().app == nullptr || getfref().cls <= 0) return;
  instfmt(getfref()).check(doSave != 0);
}

namespace {
// The two kinds of external component.
constexpr int32_t kComponentField = 14, kComponentObject = 75;
constexpr short kColComponentName = 46;
// The word a component's name ends with, after a blank.
constexpr int32_t kStrComponentWord = 16726;
}  // namespace

void wrfmt::getdefaultnamebase(short n, strxxx& out) {
  appfmt::getdefaultnamebase(n, out);
  // A view made from the class's bytes alone knows its name from the
  // library.
  if (out.empty() && getfref().cls > 0 && tqappfile::isvalid(getfref().app)) {
    instfmt::getclassname(getfref(), out);
    normalizedefaultnamebase(out);
  }
  crbtype* record = n != 0 ? wrrec::recordof(*this, n, 0) : nullptr;
  if (record == nullptr) return;
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  std::string part;
  if (type == kComponentField || type == kComponentObject) {
    fldval name;
    record->getfval(kColComponentName, kCharacter, 0, name);
    str255 text, word;
    name.getchar(text, 0);
    part.assign(text.view());
    rstr(kStrComponentWord, word);
    if (!word.empty()) {
      const size_t at = part.find(" " + std::string(word.view()));
      if (at != std::string::npos) part.resize(at);
    }
  } else {
    short constant = 0;
    str255 text;
    if (fldval::ctopreconst(tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant, type, constant))
      fldval::getpreconst(constant, text);
    part.assign(text.view());
  }
  str255 joined((std::string(out.view()) + "_" + part).c_str(), kCsetNative);
  normalizedefaultnamebase(joined);
  out = joined;
}

void wrfmt::install() {
  appfmt::setmaker(kFmtWindow, {[](handle& h, tqappfile* app, short* error) {
                                  return buildview<wrfmt>(error, h, app, static_cast<fmtty>(kFmtWindow));
                                },
                                [](appfmt& other, short* error) {
                                  return buildview<wrfmt>(error, other, static_cast<uchar>(0));
                                }});
  appfmt::setmaker(kFmtReport, {[](handle& h, tqappfile* app, short* error) {
                                  return buildview<wrfmt>(error, h, app, static_cast<fmtty>(kFmtReport));
                                },
                                [](appfmt& other, short* error) {
                                  return buildview<wrfmt>(error, other, static_cast<uchar>(0));
                                }});
}

short wrcarryvariables(const fmtref& into, const fmtref& from, crbtype* record) {
  constexpr int32_t kScopes[] = {121, 126};  // class and instance variables
  constexpr linktabmode kModeRenumber = 1, kModeUsage = 3;
  locptype there, here;
  there.set(from);
  here.set(into);
  // A class of its own holds what the record uses of from's variables:
  // into merges that, as it merges those of a class it takes methods from.
  fmtref temp;
  if (const short err = instfmt::createtempfmt(into.app, kClassTypeCode, &from, temp); err != 0) return err;
  instfmt carried(temp);
  // Per scope, the record's variables by their numbers in from.
  std::vector<std::vector<std::pair<short, str255>>> names(std::size(kScopes));
  for (size_t i = 0; i < std::size(kScopes); ++i) {
    rdeftype* def = carried.getvardef(kScopes[i]);
    if (def == nullptr) continue;
    linktabtype used(kModeUsage, kScopes[i]);
    linkrecord(there, into.app, record, used);
    for (short n = 1, cnt = def->fldcnt(); n <= cnt; ++n) {
      if (used.get(n) == 0) continue;
      str255 name;
      def->getname(n, name);
      names[i].emplace_back(n, name);
    }
    uchar changed = 0, renumbered = 0;
    def->removeunused(used, 0, changed, renumbered);
  }
  instfmt target(into);
  const short err = target.mergefmtvar(carried, 0, 0, nullptr);
  instfmt::release(temp);
  if (err != 0) return err;
  // The record names into's variables of the same names (the merge moved
  // none of into's own).
  const uchar ignorecase = tqappfile::isvalid(into.app) && into.app->senFieldSearch() ? 0 : 1;
  for (size_t i = 0; i < std::size(kScopes); ++i) {
    rdeftype* mine = target.getvardef(kScopes[i]);
    if (mine == nullptr || names[i].empty()) continue;
    linktabtype renumber(kModeRenumber, kScopes[i]);
    for (const auto& [n, name] : names[i])
      if (short now = 0; mine->findname(name, now, ignorecase)) renumber.set(n, now);
    linkrecord(here, into.app, record, renumber);
  }
  return 0;
}
