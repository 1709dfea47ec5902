// Class rows between a library's data file and memory: reading a class row
// into the class array and its methods and variables into the method store,
// and writing them back into the class record. Apart from the store's
// record helpers (appstore.cpp) because it is the meaning of column HA11.
//
// A class of a library kept in a file lives in memory in two forms: its
// class row in the class array (fields, header row and everything the
// method store does not hold) and its methods and variable definitions in
// the method store, where the method engine reads and changes them. Saving
// writes the method store's content into the row and the row into the
// record, in one transaction of the library.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/text/machine.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/classsight.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classmethods.h"
#include "library/convert.h"
#include "library/systable.h"
#include "library/wsindex.h"
#include "platform/errors.h"

namespace {

constexpr int16_t kFound = 21;
constexpr int16_t kErrLibNotOpen = 1202;
constexpr int16_t kErrReadOnlyLibrary = 1593;
// "there is no such class": what the user is told of a changed class whose
// record went from the file before it could be written.
constexpr int16_t kErrNoClass = 230;

// Columns of the class record (see appstore.h).
constexpr short kColName = 2;
constexpr short kColType = 4;
constexpr short kColChanged = 7;
constexpr short kColRow = 11;
constexpr short kColRowLength = 12;

// Columns of a method list line.
constexpr short kMethName = 1;
constexpr short kMethFlags = 2;
constexpr short kMethLines = 3;
constexpr short kMethLocals = 4;
constexpr short kMethDesc = 5;
constexpr short kMethOrder = 6;
constexpr short kMethColumns = 6;

// Variable scopes and the class row columns that keep them.
struct varcolumn {
  int32_t fileno;
  short column;
};
constexpr varcolumn kVarColumns[] = {{121, kFmtColCvars}, {126, kFmtColIvars}, {125, kFmtColTvars}};

// The system table block of a class of type 13: the numbers that are
// turned between the file's byte order and memory's (offset, width).
constexpr int kSysTableMin = 24;
constexpr std::pair<int, int> kSysTableNumbers[] = {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 4}, {20, 4}};
constexpr uchar kSysTableTurned = 0x40;

// The definition of the lines of a method list (built once, never freed).
rdeftype* methoddef() {
  static rdeftype* def = [] {
    short err = 0;
    auto* d = new (std::nothrow) rdeftype(err);
    if (!d || err) merror();
    for (short n = kMethColumns; n >= 1; --n) {
      finfotype f;
      switch (n) {
        case kMethName:
        case kMethDesc: f.type = kCharacter; f.length = 255; break;
        case kMethFlags:
        case kMethOrder: f.type = kInteger; f.subtype = 0; break;
        case kMethLines: f.type = kBinary; break;
        default: f.type = fftRecordDefinition; break;
      }
      d->setfinfo(n, f);
      const std::string name = "M" + std::to_string(n);
      d->setname(n, str255(name.c_str(), kCsetNative));
    }
    d->buildnameind();
    return d;
  }();
  return def;
}

std::vector<uchar> binaryof(fldval* v) { return appfmt::binaryof(v); }

// The definition a value holds, in place (null when it holds none).
rdeftype* heldrdef(fldval* v) { return v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getrdef(0, 1); }

// A copy of a definition that must be made (failing is fatal).
rdeftype* mustcopy(rdeftype* def) {
  rdeftype* copy = copyrdef(def);
  if (!copy) merror();
  return copy;
}

// A group's methods as a method list (null for a group with none).
lsttype* encodegroup(const std::vector<instfmt::storedmethod>& methods) {
  if (methods.empty()) return nullptr;
  short err = 0;
  auto* list = new (std::nothrow) lsttype(listVariable, methoddef(), 0, 1, err);
  if (!list || err) merror();
  if (list->lstexp(static_cast<int32_t>(methods.size()), 0)) merror();
  for (size_t i = 0; i < methods.size(); i++) {
    const instfmt::storedmethod& m = methods[i];
    const int32_t line = static_cast<int32_t>(i + 1);
    fldval v;
    v.setchar(m.name, 0);
    list->putcval(line, kMethName, v);
    v.setlong(m.flags);
    list->putcval(line, kMethFlags, v);
    v.setbinary(kBinary, m.lines.data(), static_cast<int32_t>(m.lines.size()), 0);
    list->putcval(line, kMethLines, v);
    if (m.locals && m.locals->fldcnt() > 0) {
      fldval d;
      d.setrdef(mustcopy(m.locals.get()), 1);
      list->putcval(line, kMethLocals, d);
    }
    v.setchar(m.desc, 0);
    list->putcval(line, kMethDesc, v);
    v.setlong(m.order);
    list->putcval(line, kMethOrder, v);
  }
  return list;
}

// A method list read back (a value that holds no list: no methods).
void decodegroup(fldval* value, std::vector<instfmt::storedmethod>& methods) {
  methods.clear();
  lsttype* list = value == nullptr || value->isnull() || value->isempty() ? nullptr : value->getlist(0, 1, 0);
  if (list == nullptr) return;
  methods.resize(static_cast<size_t>(list->linecnt()));
  for (int32_t line = 1; line <= list->linecnt(); line++) {
    instfmt::storedmethod& m = methods[static_cast<size_t>(line - 1)];
    fldval v;
    list->getcval(line, kMethName, kCharacter, 0, v);
    v.getchar(m.name, 0);
    list->getcval(line, kMethFlags, kInteger, 0, v);
    m.flags = v.getlong();
    fldval* p = nullptr;
    list->getcvalp(line, kMethLines, p, 0);
    m.lines = binaryof(p);
    list->getcvalp(line, kMethLocals, p, 0);
    rdeftype* def = heldrdef(p);
    if (def != nullptr && def->fldcnt() > 0) m.locals.reset(mustcopy(def));
    list->getcval(line, kMethDesc, kCharacter, 0, v);
    v.getchar(m.desc, 0);
    list->getcval(line, kMethOrder, kInteger, 0, v);
    m.order = v.getlong();
  }
}

void putindex(fldval* value, const std::vector<uchar>& index) {
  if (index.empty())
    value->setempty(kBinary, 0);
  else
    value->setbinary(kBinary, index.data(), static_cast<int32_t>(index.size()), 0);
}

// Where a group's method list and name index live in a class row: the
// class row's columns 5 and 16 for group 0, columns 3 and 4 of the field's
// row otherwise. Null for groups the row does not keep (run-time objects).
bool groupvalues(appfmt& fmt, short g, uchar forChange, fldval*& methods, fldval*& index) {
  methods = index = nullptr;
  if (g == 0) {
    methods = fmt.getfvalp(kFmtColMethods, forChange);
    index = fmt.getfvalp(kFmtColMethodIndex, forChange);
    return true;
  }
  if (g < 1 || g >= kFirstRuntimeField || g == kFirstSuperField || g == kFirstBackground) return false;
  lsttype* fields = fmt.getfldcrb(g, forChange);
  if (fields == nullptr) return false;
  const int32_t line = fields->curline();
  fields->getcvalp(line, kFldColMethods, methods, forChange);
  fields->getcvalp(line, kFldColMethodIndex, index, forChange);
  return methods != nullptr && index != nullptr;
}

// The groups of fields that a class row holds method lists for.
std::vector<short> rowgroups(appfmt& fmt) {
  std::vector<short> out{0};
  const std::pair<short, short> lists[] = {{kFmtColFields, 0}, {kFmtColSuperFields, kFirstSuperField},
                                           {kFmtColBackground, kFirstBackground}};
  for (const auto& [column, base] : lists) {
    fldval* v = fmt.getfvalp(column, 0);
    lsttype* l = v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
    if (l == nullptr) continue;
    // A list whose third column is no list holds no field rows' methods
    // (the edition table's lines keep a field reference there).
    finfotype third;
    l->getctyp(kFldColMethods, third);
    if (third.type != kList) continue;
    for (int32_t line = 1; line <= l->linecnt(); line++) {
      fldval* m = nullptr;
      l->getcvalp(line, kFldColMethods, m, 0);
      if (m != nullptr && !m->isnull() && !m->isempty()) out.push_back(static_cast<short>(base + line));
    }
  }
  return out;
}

}  // namespace

lsttype* methodlistof(const std::vector<instfmt::storedmethod>& methods) { return encodegroup(methods); }

void turnsystable(fldval* value) {
  std::vector<uchar> b = binaryof(value);
  if (static_cast<int>(b.size()) < kSysTableMin || (b[0] & kSysTableTurned) == 0) return;
  for (const auto& [at, width] : kSysTableNumbers) {
    for (int i = 0; i < width / 2; i++) std::swap(b[at + i], b[at + width - 1 - i]);
  }
  value->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
}

namespace {

std::vector<uchar> storedbytes(crbtype* row) {
  handle h;
  std::vector<uchar> out;
  if (appfmt::getfmthan(row, h) && h.used() > 0) out.assign(h.data(), h.data() + h.used());
  h.alloc(0);
  return out;
}

// The method store's content of a class into a class row: every group's
// method list and name index, and the variable definitions.
void exportclass(appfmt& fmt, const fmtref& ref) {
  instfmt view(ref);
  // Groups the store no longer holds lose their lists in the row.
  const std::vector<short> held = view.getgroups();
  for (short g : rowgroups(fmt)) {
    bool kept = false;
    for (short h : held) kept = kept || h == g;
    fldval* list = nullptr;
    fldval* index = nullptr;
    if (!kept && groupvalues(fmt, g, 1, list, index)) {
      list->setempty(kList, 0);
      index->setempty(kBinary, 0);
    }
  }
  std::vector<instfmt::storedmethod> methods;
  std::vector<uchar> index;
  for (short g : held) {
    fldval* listvalue = nullptr;
    fldval* indexvalue = nullptr;
    view.getgroup(g, methods, index);
    if (methods.empty() && g != 0) continue;
    if (!groupvalues(fmt, g, 1, listvalue, indexvalue)) continue;
    if (lsttype* list = encodegroup(methods))
      listvalue->setlist(list, 1, 0);
    else
      listvalue->setempty(kList, 0);
    putindex(indexvalue, index);
  }
  for (const varcolumn& vc : kVarColumns) {
    fldval* v = fmt.getfvalp(vc.column, 1);
    rdeftype* def = view.getvardef(vc.fileno);
    if (def != nullptr && def->fldcnt() > 0) {
      v->setrdef(mustcopy(def), 1);
    } else {
      v->setempty(fftRecordDefinition, 0);
    }
  }
}

// A class row's methods and variable definitions into the method store's
// class (made already).
void importclass(appfmt& fmt, const fmtref& ref) {
  instfmt view(ref);
  std::vector<instfmt::storedmethod> methods;
  for (short g : rowgroups(fmt)) {
    fldval* list = nullptr;
    fldval* index = nullptr;
    if (!groupvalues(fmt, g, 0, list, index)) continue;
    decodegroup(list, methods);
    if (!methods.empty()) view.setgroup(g, std::move(methods), binaryof(index));
  }
  for (const varcolumn& vc : kVarColumns) {
    rdeftype* def = heldrdef(fmt.getfvalp(vc.column, 0));
    if (def != nullptr && def->fldcnt() > 0) view.setvardef(vc.fileno, def);
  }
}

// What the class array and the method engine ask of a library kept in a
// file; libraries held only in memory get the built-in answers.
class storelibrary : public classlibrary {
 public:
  static tqappfileStd* filelib(const tqappfile* app) {
    auto* lib = dynamic_cast<tqappfileStd*>(const_cast<tqappfile*>(app));
    return lib != nullptr && lib->isopen() ? lib : nullptr;
  }
  void clrwh(tqappfile* app, int32_t cls, uchar method, classwindow* window, threadCritical& crit) override {
    if (tqappfileStd* lib = filelib(app)) lib->clrwh(cls, method, window, &crit);
  }
  int16_t packclass(const classref& plain, handle& out) override {
    const fmtref cls(plain);
    out.alloc(0);
    instfmt view(cls);
    if (!view.hasclass()) return 1;
    crbtype* row = nullptr;
    if (const short err = appfmt::newfmtcrb(view.gettype(), row)) return err;
    std::unique_ptr<crbtype> owned(row);
    short err = 0;
    appfmt fmt(row, 0, cls.app, &err);
    exportclass(fmt, cls);
    return appfmt::getfmthan(row, out) ? 0 : kErrClassNoMemory;
  }
  int16_t unpackclass(tqappfile* app, const handle& data, classref& made) override {
    made = classref();
    fmtref out;
    crbtype* row = nullptr;
    if (const short err = appfmt::fmtcrb(data.data(), data.used(), row)) return err;
    std::unique_ptr<crbtype> owned(row);
    short err = 0;
    appfmt fmt(row, 0, app, &err);
    if ((err = instfmt::createtempfmt(app, fmt.getfmtty(), nullptr, out)) != 0) return err;
    importclass(fmt, out);
    made = out;
    return 0;
  }
  // A temporary class lives only in memory: the class array's saving of
  // every altered class has nothing to write for it.
  int16_t save(tqappfile* app, int32_t cls) override {
    tqappfileStd* lib = filelib(app);
    if (lib && tqappfile::istempnumber(cls)) return 0;
    return lib ? lib->save(cls, nullptr) : classlibrary::save(app, cls);
  }
  void getname(tqappfile* app, int32_t cls, strxxx& name) override {
    if (tqappfileStd* lib = filelib(app))
      classdir(lib).getname(cls, name);
    else
      classlibrary::getname(app, cls, name);
  }
  int32_t storedlength(tqappfile* app, int32_t cls) override {
    tqappfileStd* lib = filelib(app);
    if (!lib) return 0;
    fldval v;
    classdir(lib).getinfo(cls, kColRowLength, v);
    return v.isnull() ? 0 : v.getlong();
  }
  int16_t loadclass(tqappfile* app, int32_t cls) override {
    tqappfileStd* lib = filelib(app);
    return lib ? lib->loadclass(cls) : kErrNoClassStore;
  }
  int findclass(const tqappfile* app, const strxxx& name, int32_t& cls) override {
    tqappfileStd* lib = filelib(app);
    if (!lib) return -1;
    fmtty type = 0;
    // Every caller names a class of the library its own code runs in, which
    // sees all of its classes, the internal ones too.
    const classsight sight = classsightof(lib, lib);
    if (!classdir(lib).find(name, cls, type, sight.internalok, sight.internalprotok)) {
      cls = 0;
      return 0;
    }
    return 1;
  }
  // The class row of a class of a library kept in a file: loaded, or read.
  static std::shared_ptr<crbtype> rowof(tqappfile* app, int32_t cls) {
    std::shared_ptr<crbtype> row;
    tqappfileStd* lib = filelib(app);
    if (lib && !aparr().findfmthan(lib, cls, &row) && lib->getfmt(cls, row, 0) != 0) row.reset();
    return row;
  }
  void designtask(tqappfile* app, int32_t cls, classref& task) override {
    fmtref found;
    if (tqappfileStd* lib = filelib(app)) classdir(lib).gettvarsfref(cls, found);
    task = found;
  }
  rdeftype* fileclassfields(tqappfile* app, int32_t cls) override {
    std::shared_ptr<crbtype> row = rowof(app, cls);
    if (!row) return nullptr;
    short err = 0;
    appfmt fmt(row.get(), 0, app, &err);
    return fmt.getfmtty() == kFmtFile ? copyrdef(heldrdef(fmt.getfvalp(kFmtColFileFields, 0))) : nullptr;
  }
  // The fields of a class of a library kept in a file, from its class row.
  short fieldcount(tqappfile* app, int32_t cls, uchar second) override {
    std::shared_ptr<crbtype> row = rowof(app, cls);
    if (!row) return classlibrary::fieldcount(app, cls, second);
    short err = 0;
    return appfmt(row.get(), 0, app, &err).getfldcnt(second);
  }
  void fieldname(tqappfile* app, int32_t cls, short n, strxxx& name) override {
    std::shared_ptr<crbtype> row = rowof(app, cls);
    if (!row) return classlibrary::fieldname(app, cls, n, name);
    short err = 0;
    appfmt(row.get(), 0, app, &err).getfldname(n, name);
  }
  void menulinetext(tqappfile* app, int32_t cls, short n, strxxx& text) override {
    fieldname(app, cls, n, text);
    std::shared_ptr<crbtype> row = rowof(app, cls);
    if (!row) return;
    short err = 0;
    appfmt fmt(row.get(), 0, app, &err);
    lsttype* lines = fmt.getfmtty() == kFmtMenu ? fmt.getfldcrb(n, 0) : nullptr;
    if (!lines || n < 1 || n > lines->linecnt()) return;
    // Read from a copy of the line's value: reading gives it a definition.
    fldval record;
    lines->getcval(n, kFldColDefinition, 127, 0, record);
    if (record.isnull() || record.isempty()) return;
    crbtype* line = convrec::rowin(&record, convrec::menulinedef(), convrec::kLineColumns);
    fldval* value = nullptr;
    if (line) line->getfvalp(convrec::kLineText, value, 0);
    locptype loc;
    loc.app = app;
    loc.cls = cls + locptype::kClassBase;
    const std::string shown = calcvaluetext(loc, value);
    if (!shown.empty()) text.set(str255(shown.c_str(), kCsetNative));
  }
  // A field row with no owner recorded keeps its own methods.
  int32_t methodowner(tqappfile* app, int32_t cls, short n) override {
    std::shared_ptr<crbtype> row = rowof(app, cls);
    if (!row) return classlibrary::methodowner(app, cls, n);
    short err = 0;
    const int32_t owner = appfmt(row.get(), 0, app, &err).udMethod(n);
    return owner != 0 ? owner : n;
  }
  int nextclass(const tqappfile* app, int32_t& cls) override {
    tqappfileStd* lib = filelib(app);
    if (!lib) return -1;
    fmtty type = 0;
    classdir dir(lib);
    do {
      if (!dir.nextid(cls, type)) return 0;
    } while (cls == tqappfileStd::kHeaderClass);
    return 1;
  }
};

}  // namespace

void tqappfileStd::installclasslibrary() {
  static storelibrary* lib = [] {
    auto* l = new storelibrary;
    setclasslibrary(l);
    installsqcgroup(sqcDofcmd, &classmethodcmd);
    return l;
  }();
  (void)lib;
}

// ---------------------------------------------------------------------------
// Reading and writing one class row

short tqappfileStd::getfmt(int32_t n, std::shared_ptr<crbtype>& row, uchar convert) {
  row.reset();
  // A temporary class never has a record: a look-up that reaches the file
  // for one (the names of a method being built in one) finds nothing, and
  // that is no fault to report.
  if (istempfmt(n)) return 1;
  if (!isopen()) return kErrLibNotOpen;
  short err = begin();
  if (err) return err;
  const short found = crbFindid(n);
  if (found != kFound) {
    if (found == 22) gReportInternalError("appfile", 9, n);
    return end(0, found == 22 ? 1 : found);
  }
  // Judged before any column is read: reading one cuts a record short at
  // an item that does not fit.
  const bool sound = classdir::soundrecord(this->row(), true);
  fldval v;
  crbGetfval(kColType, v, 0);
  const fmtty type = static_cast<fmtty>(v.getlong());
  const int32_t flags = classdir(this).crbGetflag(0, 0);
  str255 name;
  crbGetfval(kColName, v, 0);
  v.getchar(name, 0);
  fldval* stored = nullptr;
  crbGetfvalp(kColRow, stored);
  const std::vector<uchar> bytes = binaryof(stored);
  // A record whose columns no longer read as the slot lays them out (a
  // class row gone or cut short with them) is damage, not a class without
  // content.
  err = end(0, sound ? 0 : kErrLibDamaged);
  if (err) return err;

  crbtype* fresh = nullptr;
  if (bytes.empty())
    err = appfmt::newfmtcrb(type, fresh);
  else
    err = appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), fresh);
  if (err) return err;
  std::shared_ptr<crbtype> made(fresh);
  // The class row names the class type the record gives.
  if (made->getlong(kFmtColType) != type) return kErrClassRowDamaged;
  made->setaltered(0);
  appfmt fmt(fresh, 0, this, &err);
  if (neverturned(type, flags))
    convert = 0;
  else if (type == kFmtSystemTable)
    turnsystable(fmt.getfvalp(kFmtColSysTable, 1));
  if (made->getlong(kClassRowFlags) != flags) made->setlong(kClassRowFlags, flags);
  made->setaltered(0);
  aparr().addfmthan(this, n, &name, made);
  // A class row of an older format is brought to the current one as it is
  // read (a class of its own: the record is written in one step).
  if (convert && made->getlong(kFmtColVersion) <= 5) {
    // A row too old to convert says so whether or not the library may be
    // written; one that could be converted could not be written back.
    const int32_t version = made->getlong(kFmtColVersion);
    if (mReadOnly) return version == 0 ? kErrRowInvalid : version <= 2 ? kErrRowTooOld : kErrReadOnlyLibrary;
    if ((err = convertFormat(this, n, made, 0)) != 0) {
      aparr().delfmthan(this, n, 0);
      return err;
    }
  }
  row = std::move(made);
  return 0;
}

short tqappfileStd::setfmt(int32_t n, crbtype* row, fldval* date) {
  if (istempfmt(n)) return 1;
  if (!isopen()) return kErrLibNotOpen;
  if (!row) return 1;
  short err = begin();
  if (err) return err;
  const short found = crbFindid(n);
  if (found != kFound) {
    if (found == 22) gReportInternalError("appfile", 7, n);
    return end(0, found == 22 ? 1 : found);
  }
  fldval v;
  crbGetfval(kColType, v, 0);
  const fmtty type = static_cast<fmtty>(v.getlong());
  classdir dir(this);
  const int32_t flags = dir.crbGetflag(0, 0);

  // What goes to the file: the row's stored bytes, or those of a copy when
  // a system table's numbers must be turned to the file's order or the
  // directory's internal flags win over the row's.
  std::vector<uchar> bytes = storedbytes(row);
  const bool turned = type == kFmtSystemTable && !neverturned(type, flags);
  const int32_t rowflags = row->getlong(kClassRowFlags);
  if (turned || (flags != rowflags && (flags & 1))) {
    crbtype* copy = nullptr;
    err = appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), copy);
    if (err) return end(0, err);
    std::unique_ptr<crbtype> owned(copy);
    appfmt fmt(copy, 0, this, &err);
    if (turned) turnsystable(fmt.getfvalp(kFmtColSysTable, 1));
    if (flags != rowflags && (flags & 1)) copy->setlong(kClassRowFlags, flags);
    bytes = storedbytes(copy);
  }
  fldval* old = nullptr;
  crbGetfvalp(kColRow, old);
  const bool changed = date != nullptr || binaryof(old) != bytes;
  // A class whose row and flags are as stored is not written again: a run
  // that changed nothing leaves its library's file as it was (a read-only
  // one too), and only a change is refused by a read-only library.
  if (!changed && (flags == rowflags || (flags & 1))) return end(0, 0);
  if (mReadOnly) return end(0, kErrReadOnlyLibrary);
  if (flags != rowflags && !(flags & 1)) dir.crbSetflag(rowflags, 0, n);
  v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  crbPutfval(kColRow, v);
  v.setlong(static_cast<int32_t>(bytes.size()));
  crbPutfval(kColRowLength, v);
  if (changed) {
    if (date != nullptr) {
      crbPutfval(kColChanged, *date);
    } else {
      datestamptype d;
      todate(d);
      v.setdate(d, 7);
      crbPutfval(kColChanged, v);
    }
  }
  err = end(1, crbUpdate());
  // The class browser shows the stored length, and the content date when
  // the content changed.
  if (!err) {
    classbrowser().informchanged(fmtref{this, n}, kColRowLength);
    if (changed) classbrowser().informchanged(fmtref{this, n}, kColChanged);
  }
  // While the program serves web services, a changed schema class renews
  // the services that use it (or failed for want of it), and a changed
  // remote task class is reported to the web-services server task, which
  // re-indexes its service.
  if (!err && changed && tqcWSSnotif::smServerFlag) {
    if (type == kFmtSchema) {
      WSindex::schemaSaved(this, n);
    } else if (type == kFmtRemoteTask) {
      wsclasses().classnotify(kWSNotifySavedRemoteTask, fmtref{this, n});
    }
  }
  return err;
}

// ---------------------------------------------------------------------------
// The class in memory

short tqappfileStd::loadclass(int32_t n) {
  const fmtref ref{this, n};
  if (instfmt::isheld(ref)) return 0;
  std::shared_ptr<crbtype> row;
  if (!aparr().findfmthan(this, n, &row) || !row) {
    if (const short err = getfmt(n, row, 1)) return err;
  }
  short err = 0;
  appfmt fmt(row.get(), 0, this, &err);
  str255 name;
  classdir dir(this);
  dir.getname(n, name);
  if ((err = instfmt::newclass(this, n, fmt.getfmtty(), name)) != 0) return err;
  importclass(fmt, ref);
  fmtref super;
  if (dir.getsuperclass(n, super, nullptr) && super.app == this) setsuperclass(n, super.cls);
  instfmt(ref).setaltered(false);
  return 0;
}

short tqappfileStd::save(int32_t n, fldval* date) {
  if (istempfmt(n)) return 1;
  if (!isopen()) return kErrLibNotOpen;
  const fmtref ref{this, n};
  std::shared_ptr<crbtype> row;
  const bool loaded = aparr().findfmthan(this, n, &row) != nullptr;
  if (!loaded && !instfmt::isheld(ref)) return 0;
  if (!row) {
    if (const short err = getfmt(n, row, 0)) return err;
  }
  if (instfmt::isheld(ref)) {
    short err = 0;
    appfmt fmt(row.get(), 0, this, &err);
    exportclass(fmt, ref);
  }
  const short err = setfmt(n, row.get(), date);
  if (!err) {
    // Inside a bracket the write is only done when the bracket's is.
    if (mDepth > 0) mBracketSaves.push_back(n);
    row->setaltered(0);
    instfmt(ref).setaltered(false);
    threadCritical crit;
    if (aparritem* again = aparr().findfmthan(this, n, nullptr)) again->checkcanpurge();
  }
  return err;
}

short tqappfileStd::saveall() {
  if (!isopen()) return 0;
  // On a read-only library each write of a class that changed in memory is
  // refused (1593), so that the caller is told rather than have the change
  // lost in silence; a class marked changed whose row reads as stored has
  // nothing to write.
  short first = 0;
  for (int32_t n : instfmt::alteredclasses(this)) {
    if (istempfmt(n)) continue;
    const short err = save(n, nullptr);
    if (err && !first) first = err;
  }
  const short err = aparr().saveall(this);
  // A save answers 1 for a class whose record is no longer in the file
  // (another user deleted it while it was changed here), as the internal
  // error it files says; the caller of a whole save shows its result to
  // the user, who needs the code of a class that is not there.
  const short result = first ? first : err;
  return result == 1 ? kErrNoClass : result;
}

short tqappfileStd::load(int32_t n, std::shared_ptr<crbtype>& row, uchar convert) {
  row.reset();
  if (!isopen() && !istempfmt(n)) return kErrLibNotOpen;
  if (!aparr().findfmthan(this, n, &row)) {
    if (const short err = getfmt(n, row, convert)) return err;
  }
  threadCritical crit;
  aparritem* item = aparr().findfmthan(this, n, nullptr);
  if (!item) return 1;
  item->purgeable = 0;
  item->loadcount++;
  return 0;
}

int16_t tqappfileStd::unload(int32_t n) {
  threadCritical crit;
  aparritem* item = aparr().findfmthan(this, n, nullptr);
  if (!item) return 0;
  if (item->loadcount > 0) item->loadcount--;
  if (item->loadcount > 0) return item->loadcount;
  return item->checkcanpurge() ? 1 : 0;
}

void tqappfileStd::release(int32_t n) { instfmt::release(fmtref{this, n}); }

bool tqappfileStd::isaltered(int32_t n) {
  const fmtref ref{this, n};
  if (instfmt::isheld(ref) && instfmt(ref).isaltered()) return true;
  std::shared_ptr<crbtype> row;
  return aparr().findfmthan(this, n, &row) && row && row->isaltered();
}

void tqappfileStd::setaltered(int32_t n, uchar flag) {
  const fmtref ref{this, n};
  if (instfmt::isheld(ref)) instfmt(ref).setaltered(flag != 0);
  std::shared_ptr<crbtype> row;
  if (aparr().findfmthan(this, n, &row) && row) row->setaltered(flag);
}

short tqappfileStd::classbytes(int32_t n, handle& out) {
  out.alloc(0);
  std::shared_ptr<crbtype> row;
  if (!aparr().findfmthan(this, n, &row) || !row) {
    if (const short err = getfmt(n, row, 0)) return err;
  }
  // A copy takes the method store's content, so that the loaded row keeps
  // its own state.
  const std::vector<uchar> bytes = storedbytes(row.get());
  crbtype* copy = nullptr;
  if (const short err = appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), copy)) return err;
  std::unique_ptr<crbtype> owned(copy);
  short err = 0;
  appfmt fmt(copy, 0, this, &err);
  if (instfmt::isheld(fmtref{this, n})) exportclass(fmt, fmtref{this, n});
  return appfmt::getfmthan(copy, out) ? 0 : kErrClassNoMemory;
}

short tqappfileStd::replaceclass(int32_t n, const handle& data) {
  crbtype* row = nullptr;
  if (const short err = appfmt::fmtcrb(data.data(), data.used(), row)) return err;
  std::unique_ptr<crbtype> owned(row);
  fmtty type = 0;
  classdir(this).getty(n, type);
  short err = 0;
  appfmt fmt(row, 0, this, &err);
  if (type == 0) return 1;
  if (fmt.getfmtty() != type) return kErrClassRowDamaged;
  // The class's flags are the directory's: bytes of another class must not
  // lock or unlock this one.
  row->setlong(kClassRowFlags, classdir(this).getflag(n));
  if ((err = setfmt(n, row, nullptr)) != 0) return err;
  // The next use reads the class from its record again.
  aparr().delfmthan(this, n, 1);
  instfmt::release(fmtref{this, n});
  return 0;
}

// ---------------------------------------------------------------------------
// Editor windows

short tqappfileStd::setwh(int32_t n, uchar which, classwindow* window) {
  std::shared_ptr<crbtype> row;
  if (!aparr().findfmthan(this, n, &row)) {
    if (const short err = getfmt(n, row, 1)) return err;
  }
  threadCritical crit;
  aparritem* item = aparr().findfmthan(this, n, nullptr);
  if (!item) return 1;
  (which ? item->methodwindow : item->designwindow) = window;
  item->purgeable = 0;
  return 0;
}

classwindow* tqappfileStd::getwh(int32_t n, uchar which) {
  threadCritical crit;
  aparritem* item = aparr().findfmthan(this, n, nullptr);
  return item ? (which ? item->methodwindow : item->designwindow) : nullptr;
}

void tqappfileStd::clrwh(int32_t n, uchar which, classwindow* window, threadCritical* crit) {
  std::shared_ptr<crbtype> row;
  {
    threadCritical own;
    aparritem* item = aparr().findfmthan(this, n, &row);
    if (!item || !window) return;
    classwindow*& slot = which ? item->methodwindow : item->designwindow;
    if (slot != window) return;
    slot = nullptr;
    if (item->loadcount != 0 || (which ? item->designwindow : item->methodwindow) != nullptr) return;
  }
  // The write runs outside the critical region so that other threads go on;
  // the entry is looked up again afterwards.
  if (crit) crit->clear();
  const short err = save(n, nullptr);
  if (crit) crit->set();
  threadCritical own;
  std::shared_ptr<crbtype> now;
  aparritem* item = aparr().findfmthan(this, n, &now);
  if (!err && item && now == row) {
    row->setaltered(0);
    item->checkcanpurge();
  }
}

void tqappfileStd::swaphan(int32_t n, handle& data) {
  std::shared_ptr<crbtype> row;
  if (!aparr().findfmthan(this, n, &row) || !row) return;
  row->swaprechan(data);
  row->setaltered(1);
}

// ---------------------------------------------------------------------------
// Temporary classes

short tqappfileStd::createtempfmt(std::shared_ptr<crbtype> row, int32_t& number, const fmtref* superclass,
                                  const fmtref* taskvars) {
  number = 0;
  if (!row) return 1;
  int32_t n = kFirstTemp;
  while (aparr().findfmthan(this, n, nullptr) || instfmt::isheld(fmtref{this, n})) n++;
  short err = 0;
  appfmt fmt(row.get(), 0, this, &err);
  if ((err = instfmt::newclass(this, n, fmt.getfmtty(), str255())) != 0) return err;
  importclass(fmt, fmtref{this, n});
  instfmt(fmtref{this, n}).setaltered(false);
  aparritem* item = nullptr;
  threadCritical crit;
  aparr().addfmthan(this, n, nullptr, std::move(row), &item);
  if (item) {
    item->loadcount = 1;
    if (superclass) {
      item->superclass = *superclass;
      item->superknown = 1;
      if (superclass->app == this) setsuperclass(n, superclass->cls);
    }
    if (taskvars) {
      item->taskvars = *taskvars;
      item->taskvarsknown = 1;
    }
  }
  number = n;
  return 0;
}
