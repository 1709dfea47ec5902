// The data definition statements: CREATE TABLE, ALTER TABLE ... ADD,
// CREATE INDEX, DROP INDEX, DROP TABLE, and the built-in procedures that
// read and set access masks. Tables are the slots of the logged-on data
// file; a statement's change of a slot is one transaction of the file, so a
// statement that fails (a column in error among them) leaves no table or
// column behind. Without a data file (library mode) the statements make,
// change and delete the file classes of the library the statement runs
// in (a name with another open library's name as its prefix, a class of
// that library); a CREATE TABLE that fails removes the class it made, and a
// changed index has the data of its class reorganised by a command queued
// on the global method stack.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>

#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/slotreorg.h"
#include "data/tqslot.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/instlib.h"
#include "sql/channels/sqlclass.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqltypes.h"

using namespace sqlnode;

namespace sqlexec {

namespace {

constexpr int kMaxFieldsPerTable = 400;
constexpr int kMaxIndexColumns = 9;
constexpr size_t kMaxNameLength = 255;
constexpr int32_t kFirstRenameNumber = 1001;
constexpr fdmtype kModeNullDefault = 2;   // NULL allowed, a new record's value is NULL
constexpr fdmtype kModeRequired = 1;      // a value is required

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}


bool fieldchar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 128; }

// A column's name made fit for a field: trimmed, "XXX" and the column's
// number when empty, characters a name may not hold made "_", a first
// character that may not begin one made "X".
std::string fieldname(std::string s, int column) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty()) return "XXX" + std::to_string(column);
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (i == 0 && (!fieldchar(c) || c <= '@')) s[i] = 'X';
    else if (!fieldchar(c)) s[i] = '_';
  }
  return s;
}

// The field type of a column's SQL type (the DATA_TYPE node).
finfotype fieldtype(sqlptr type) {
  return sqlcolumntype(nget8(type, 0), static_cast<int32_t>(nget32(type, 2)), static_cast<int16_t>(nget16(type, 6)));
}

template <class T>
std::vector<sqlptr> textorder(sqlptr head) {
  std::vector<sqlptr> v;
  for (sqlptr p = head; p; p = nptr(p, 0)) v.push_back(p);
  std::reverse(v.begin(), v.end());
  return v;
}

// Field n of the definition built from a column (a COL_NAME_TYPE node)
// and its null option; a name the definition has gets "X" appended until
// it is unique, and one of 255 characters, which cannot grow, becomes
// "XXX" and the statement's next number (renamed, from 1001).
int16_t BuildFieldFromBaseTableElement(rdeftype& def, sqlptr column, uint8_t option, short n, int32_t& renamed) {
  if (n > kMaxFieldsPerTable) return -1;
  std::string name = fieldname(sqltext(nptr(column, 4)), n);
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  for (;;) {
    short found = 0;
    if (!def.findname(str255(name.c_str(), kCsetNative), found, 1)) break;
    if (name.size() >= kMaxNameLength) name = "XXX" + std::to_string(renamed++);
    else name += "X";
  }
  def.setname(n, str255(name.c_str(), kCsetNative));
  def.setfinfo(n, fieldtype(nptr(column, 8)));
  def.setdefmode(n, option == 2 || option == 4 ? kModeRequired : kModeNullDefault);
  def.buildnameind();
  return 0;
}

// Adds the columns after the definition's fields.
int16_t addcolumns(rdeftype& def, const std::vector<std::pair<sqlptr, uint8_t>>& cols) {
  short n = def.fldcnt();
  int32_t renamed = kFirstRenameNumber;
  for (auto& [c, option] : cols)
    if (int16_t e = BuildFieldFromBaseTableElement(def, c, option, ++n, renamed)) return e;
  return 0;
}

tqslot* findslot(tqtrans* tr, const std::string& name) {
  tqdbase* db = currentdbase();
  if (!db) return nullptr;
  std::string s = name;
  if (const size_t d = s.rfind('.'); d != std::string::npos) s = s.substr(d + 1);
  str255 n(s.c_str(), kCsetNative);
  return db->getslot(tr, n, 1, 1);
}

// Brings a slot in line with a changed definition, in the transaction.
int16_t reorganise(tqtrans* tr, tqslot* slot, rdeftype* def, int32_t mode) {
  return currentdbase()->reorg(tr, slot->number(), def, mode, 0);
}

std::unique_ptr<rdeftype> copyof(tqtrans* tr, tqslot* slot) {
  rdeftype* def = nullptr;
  currentdbase()->getslotffmt(tr, slot->number(), def);
  return std::unique_ptr<rdeftype>(def);
}

// Whether a name is a field of a table of the data file other than the
// one with slot number own.
bool otherfield(tqtrans* tr, int32_t own, const std::string& name) {
  tqdbase* db = currentdbase();
  for (int32_t number = 0; db->nextslot(tr, number);) {
    if (number == own) continue;
    rdeftype* other = nullptr;
    db->getslotffmt(tr, number, other);
    std::unique_ptr<rdeftype> keep(other);
    short n = 0;
    if (other && other->findname(str255(name.c_str(), kCsetNative), n, 1)) return true;
  }
  return false;
}

// Whether a name is a field of a file class of the table's library other
// than the table's own class.
bool otherclassfield(const fmtref& own, const std::string& name) {
  auto* lib = dynamic_cast<tqappfileStd*>(own.app);
  if (lib == nullptr) return false;
  classdir dir(lib);
  for (int32_t number = 0; dir.next(number, kFmtFile, nullptr, 1, 1);) {
    if (number == own.cls) continue;
    std::unique_ptr<rdeftype> other = classdef(fmtref{lib, number});
    short n = 0;
    if (other && other->findname(str255(name.c_str(), kCsetNative), n, 1)) return true;
  }
  return false;
}

// Whether a name is a field of another table (null: not asked).
using otherfieldtest = std::function<bool(const std::string&)>;

// The fields of an index's columns, in text order, from a list of nodes
// that hold each column's name at offset 4 (index columns, name lists):
// 8832 for too many; for a name that is no field of the table, 8830 when
// it is a field of another table (as elsewhere says), else 8829.
int16_t indexfields(const otherfieldtest& elsewhere, rdeftype& def, sqlptr head, std::vector<short>& fields) {
  const std::vector<sqlptr> cols = textorder<sqlptr>(head);
  if (cols.size() > static_cast<size_t>(kMaxIndexColumns)) return kErrIndexTooMany;
  for (sqlptr c : cols) {
    short n = 0;
    const std::string name = sqltext(nptr(c, 4));
    if (!def.findname(str255(name.c_str(), kCsetNative), n, 1)) {
      threadSQLvars::current().errpos = sqlmempos(nptr(c, 4));
      return elsewhere && elsewhere(name) ? kErrIndexOtherTable : kErrIndexColumn;
    }
    fields.push_back(n);
  }
  return 0;
}

// The names of every index of every table of the data file, in upper case
// so that a name is looked up without case.
std::set<std::string> indexnames(tqtrans* tr) {
  std::set<std::string> names;
  tqdbase* db = currentdbase();
  if (!db) {
    // Library mode: the indexes of the library's file classes.
    auto* lib = tablelibrary();
    if (!lib) return names;
    classdir dir(lib);
    for (int32_t number = 0; dir.next(number, kFmtFile, nullptr, 1, 1);) {
      std::unique_ptr<rdeftype> def = classdef(fmtref{lib, number});
      for (short i = 1; def && i <= def->indcnt(); ++i) {
        str255 s;
        def->getindname(i, s);
        names.insert(upper(std::string(s.view())));
      }
    }
    return names;
  }
  for (int32_t number = 0; db->nextslot(tr, number);) {
    rdeftype* other = nullptr;
    db->getslotffmt(tr, number, other);
    std::unique_ptr<rdeftype> keep(other);
    if (!other) continue;
    for (short i = 1; i <= other->indcnt(); ++i) {
      str255 s;
      other->getindname(i, s);
      names.insert(upper(std::string(s.view())));
    }
  }
  return names;
}

// Adds an index of the fields, in order, after the definition's indexes:
// 8831 when one of the same fields in the same order exists. A single
// character field is keyed by at most the longest index key; casefold
// makes character keys compare without case.
int16_t addindex(rdeftype& def, const std::vector<short>& fields, uchar unique, uchar casefold,
                 const std::string& name) {
  for (short i = 1; i <= def.indcnt(); ++i) {
    if (def.getindlev(i) != static_cast<short>(fields.size())) continue;
    bool same = true;
    for (short k = 1; k <= def.getindlev(i) && same; ++k) {
      short field = 0, length = 0, start = 0;
      uchar up = 0, nonull = 0;
      def.getindlev(i, k, field, length, start, up, nonull);
      same = field == fields[static_cast<size_t>(k - 1)];
    }
    if (same) return kErrIndexSame;
  }
  const short n = static_cast<short>(def.indcnt() + 1);
  for (size_t k = 0; k < fields.size(); ++k) {
    finfotype f;
    def.getfinfo(fields[k], f);
    const short keylen = f.type == kCharacter && fields.size() == 1
                             ? static_cast<short>(std::min<int32_t>(f.length, finfotype::kMaxIndexKey))
                             : 0;
    const uchar up = f.type == kCharacter ? casefold : 0;
    if (k == 0) def.setind(n, fields[k], keylen, 0, unique, up, 0);
    else def.addindlev(n, fields[k], 0, 0, up, 0);
  }
  def.setindname(n, str255(name.c_str(), kCsetNative));
  return 0;
}

// Each UNIQUE element of a new table becomes a unique index of its
// columns, keys compared with case, so that the table refuses what the
// statement says it refuses. Its name is the table's with "_U" and the
// element's number, an "X" appended while another index has it.
int16_t uniqueelements(tqtrans* tr, rdeftype& def, const std::string& table, sqlptr elements) {
  int number = 0;
  std::set<std::string> used;
  bool walked = false;
  for (sqlptr e : textorder<sqlptr>(elements)) {
    if (!nptr(e, 8)) continue;
    std::vector<short> fields;
    if (int16_t err = indexfields(nullptr, def, nptr(e, 8), fields)) return err;
    if (!walked) used = indexnames(tr), walked = true;
    std::string name = table + "_U" + std::to_string(++number);
    while (used.count(upper(name))) name += "X";
    used.insert(upper(name));
    if (int16_t err = addindex(def, fields, 1, 0, name)) return err;
  }
  return 0;
}

// --- library mode: the file classes of the library the statement runs in ---

std::atomic<sqlclassreorgproc> gClassReorg{nullptr};

// A changed definition stored into its class, which is saved; the method
// stacks hear of it.
int16_t saveclassdef(const fmtref& cls, rdeftype& def) {
  short err = 0;
  filefmt f(cls, &err);
  if (err) return err;
  f.setrdef(&def, 1);
  return FinishBuildFile(f, cls);
}

// The definition of a new table: its columns in text order, then the
// indexes of its UNIQUE elements.
int16_t newdefinition(tqtrans* tr, sqlptr ct, const std::string& name, std::unique_ptr<rdeftype>& def) {
  short err = 0;
  def = std::make_unique<rdeftype>(err);
  if (err) return err;
  std::vector<std::pair<sqlptr, uint8_t>> cols;
  for (sqlptr e : textorder<sqlptr>(nptr(ct, 4)))
    if (sqlptr d = nptr(e, 4)) cols.emplace_back(nptr(d, 4), nget8(d, 8));
  if (int16_t e = addcolumns(*def, cols)) return e;
  return uniqueelements(tr, *def, name, nptr(ct, 4));
}

// ALTER TABLE's columns added after the definition's fields.
int16_t addaltered(rdeftype& def, sqlptr at) {
  std::vector<std::pair<sqlptr, uint8_t>> cols;
  if (nget8(at, 4)) cols.emplace_back(nptr(at, 6), 3);
  else
    for (sqlptr c : textorder<sqlptr>(nptr(at, 6))) cols.emplace_back(c, 3);
  return addcolumns(def, cols);
}

int16_t createclasstable(sqlptr ct, const std::string& name) {
  tqappfileStd* lib = tablelibrary();
  if (!lib) return kErrTable;
  fmtref existing;
  fmtty type = 0;
  if (findclass(lib, name, existing, type)) {
    threadSQLvars::current().errpos = sqlmempos(nptr(ct, 0));
    return type == kFmtFile ? kErrTableExists : kErrTableNotFileClass;
  }
  // The connections name file classes of the same library.
  std::vector<int32_t> connected;
  for (sqlptr c : textorder<sqlptr>(nptr(ct, 8))) {
    fmtref parent;
    fmtty kind = 0;
    if (!findclass(lib, sqltext(nptr(c, 4)), parent, kind) || kind != kFmtFile || parent.app != lib) {
      threadSQLvars::current().errpos = sqlmempos(nptr(c, 4));
      return kErrConnections;
    }
    connected.push_back(parent.cls);
  }
  std::unique_ptr<rdeftype> def;
  if (int16_t e = newdefinition(nullptr, ct, name, def)) return e;
  short err = 0;
  str255 sname(name.c_str(), kCsetNative);
  fmtref made{lib, 0};
  if (int16_t e = made.dofcmd(kCmdNewFile, &sname)) return e;
  int16_t result = 0;
  {
    filefmt f(made, &err);
    if (err) {
      result = err;
    } else {
      f.setrdef(def.get(), 1);
      for (int32_t parent : connected)
        if (!f.setconnection(parent, 1)) result = kErrConnections;
      const int16_t finished = FinishBuildFile(f, made);
      if (result == 0) result = finished;
    }
  }
  if (result != 0) made.dofcmd(kCmdDelete, nullptr);
  return result;
}

// The file class a table name names and a copy of its definition (null
// when there is no such class or it cannot be read).
std::unique_ptr<rdeftype> tableclass(sqlptr name, fmtref& cls) {
  cls = fileclassof(tablelibrary(), sqltext(name));
  return cls.cls != 0 ? classdef(cls) : nullptr;
}

// A class whose index changed is saved, and its data reorganised by the
// command queued for it.
int16_t saveindexchange(const fmtref& cls, rdeftype& def) {
  if (int16_t e = saveclassdef(cls, def)) return e;
  if (const sqlclassreorgproc queue = gClassReorg.load()) queue(cls.app, cls.cls);
  return 0;
}

int16_t alterclasstable(sqlptr at) {
  fmtref cls;
  std::unique_ptr<rdeftype> def = tableclass(nptr(at, 0), cls);
  if (!def) return kErrTable;
  if (int16_t e = addaltered(*def, at)) return e;
  return saveclassdef(cls, *def);
}

int16_t createclassindex(sqlptr ci) {
  fmtref cls;
  std::unique_ptr<rdeftype> def = tableclass(nptr(ci, 6), cls);
  if (!def) return kErrIndexTable;
  std::vector<short> fields;
  const otherfieldtest elsewhere = [&cls](const std::string& field) { return otherclassfield(cls, field); };
  if (int16_t e = indexfields(elsewhere, *def, nptr(ci, 10), fields)) return e;
  const std::string name = sqltext(nptr(ci, 2));
  if (indexnames(nullptr).count(upper(name))) return kErrIndexName;
  if (int16_t e = addindex(*def, fields, nget8(ci, 1), nget8(ci, 0) ? 0 : 1, name)) return e;
  return saveindexchange(cls, *def);
}

int16_t dropclassindex(const std::string& name) {
  tqappfileStd* lib = tablelibrary();
  if (!lib) return kErrIndexMissing;
  classdir dir(lib);
  fmtref found{};
  std::unique_ptr<rdeftype> def;
  short index = 0;
  for (int32_t number = 0; dir.next(number, kFmtFile, nullptr, 1, 1);) {
    std::unique_ptr<rdeftype> d = classdef(fmtref{lib, number});
    for (short i = 1; d && i <= d->indcnt(); ++i) {
      str255 s;
      d->getindname(i, s);
      if (upper(std::string(s.view())) != name) continue;
      if (def) return kErrIndexAmbiguous;
      found = fmtref{lib, number};
      index = i;
      def = std::move(d);
      break;
    }
  }
  if (!def) return kErrIndexMissing;
  def->deleetind(index);
  return saveindexchange(found, *def);
}

int16_t dropclasstable(const std::string& name) {
  fmtref cls = fileclassof(tablelibrary(), name);
  if (cls.cls == 0) return kErrDropMissing;
  return cls.dofcmd(kCmdDelete, nullptr);
}

}  // namespace

tqappfileStd* tablelibrary() {
  // The location may still name a library that has closed since.
  tqappfile* const app = threadDMvars::current().currloc.app;
  return tqappfile::isvalid(app) ? dynamic_cast<tqappfileStd*>(app) : nullptr;
}

std::unique_ptr<rdeftype> classdef(const fmtref& cls) {
  short err = 0;
  filefmt f(cls, &err);
  return std::unique_ptr<rdeftype>(err ? nullptr : f.getrdef(1));
}

bool findclass(tqappfileStd* lib, const std::string& name, fmtref& cls, fmtty& type) {
  cls = fmtref{};
  std::string s = name;
  tqappfileStd* in = lib;
  if (const size_t d = s.rfind('.'); d != std::string::npos) {
    if (auto* named = dynamic_cast<tqappfileStd*>(findlibrary(str255(s.substr(0, d).c_str(), kCsetNative))))
      in = named;
    s = s.substr(d + 1);
  }
  int32_t number = 0;
  if (in == nullptr || !classdir(in).find(str255(s.c_str(), kCsetNative), number, type, 1, 1)) return false;
  cls = fmtref{in, number};
  return true;
}

fmtref fileclassof(tqappfileStd* lib, const std::string& name) {
  fmtref cls;
  fmtty type = 0;
  return findclass(lib, name, cls, type) && type == kFmtFile ? cls : fmtref{};
}

sqlclassreorgproc setsqlclassreorg(sqlclassreorgproc proc) { return gClassReorg.exchange(proc); }

int16_t DoSQLCreateTable(statementInfo& info) {
  sqlptr ct = nptr(info.tree, 10);
  tqdbase* db = currentdbase();
  const std::string name = sqltext(nptr(ct, 0));
  threadSQLvars::current().servertable = name;
  if (!db) return createclasstable(ct, name);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  if (findslot(tr.get(), name)) {
    threadSQLvars::current().errpos = sqlmempos(nptr(ct, 0));
    return kErrTableExists;
  }
  std::unique_ptr<rdeftype> def;
  if (int16_t e = newdefinition(tr.get(), ct, name, def)) return e;
  if (nptr(ct, 8)) {
    for (sqlptr c : textorder<sqlptr>(nptr(ct, 8)))
      if (!findslot(tr.get(), sqltext(nptr(c, 4)))) {
        threadSQLvars::current().errpos = sqlmempos(nptr(c, 4));
        return kErrConnections;
      }
    for (sqlptr c : textorder<sqlptr>(nptr(ct, 8))) {
      std::string parent = sqltext(nptr(c, 4));
      def->setconnection(str255(parent.c_str(), kCsetNative), 1);
    }
  }
  if (int16_t e = tr->start(1)) return e;
  str255 sname(name.c_str(), kCsetNative);
  tqslot* slot = db->newslot(tr.get(), sname, def.get(), 1, 0);
  return endtrans(tr.get(), slot ? 0 : (tr->geterr() ? tr->geterr() : kErrTableExists));
}

int16_t DoSQLAlterTable(statementInfo& info) {
  sqlptr at = nptr(info.tree, 2);
  if (!currentdbase()) return alterclasstable(at);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  tqslot* slot = findslot(tr.get(), sqltext(nptr(at, 0)));
  if (!slot || slot->issystem()) return kErrTable;
  std::unique_ptr<rdeftype> def = copyof(tr.get(), slot);
  if (!def) return kErrTable;
  if (int16_t e = addaltered(*def, at)) return e;
  if (int16_t e = tr->start(1)) return e;
  return endtrans(tr.get(), reorganise(tr.get(), slot, def.get(), kReorgRewrite));
}

int16_t DoSQLCreateIndex(statementInfo& info) {
  sqlptr ci = nptr(info.tree, 6);
  if (!currentdbase()) return createclassindex(ci);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  tqslot* slot = findslot(tr.get(), sqltext(nptr(ci, 6)));
  if (!slot) return kErrIndexTable;
  if (slot->issystem()) return kErrTable;
  std::unique_ptr<rdeftype> def = copyof(tr.get(), slot);
  if (!def) return kErrIndexTable;
  std::vector<short> fields;
  tqtrans* const within = tr.get();
  const int32_t own = slot->number();
  const otherfieldtest elsewhere = [within, own](const std::string& field) { return otherfield(within, own, field); };
  if (int16_t e = indexfields(elsewhere, *def, nptr(ci, 10), fields)) return e;
  const std::string name = sqltext(nptr(ci, 2));
  if (indexnames(tr.get()).count(upper(name))) return kErrIndexName;
  if (int16_t e = addindex(*def, fields, nget8(ci, 1), nget8(ci, 0) ? 0 : 1, name)) return e;
  if (int16_t e = tr->start(1)) return e;
  return endtrans(tr.get(), reorganise(tr.get(), slot, def.get(), kReorgAsNeeded));
}

int16_t DoSQLDropIndex(statementInfo& info) {
  const std::string name = upper(sqltext(nptr(info.tree, 18)));
  tqdbase* db = currentdbase();
  if (!db) return dropclassindex(name);
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  tqslot* found = nullptr;
  std::unique_ptr<rdeftype> def;
  short index = 0;
  for (int32_t number = 0; db->nextslot(tr.get(), number);) {
    tqslot* slot = db->getslot(tr.get(), number, 1);
    if (!slot || slot->issystem()) continue;
    std::unique_ptr<rdeftype> d = copyof(tr.get(), slot);
    if (!d) continue;
    for (short i = 1; i <= d->indcnt(); ++i) {
      str255 s;
      d->getindname(i, s);
      if (upper(std::string(s.view())) != name) continue;
      if (found) return kErrIndexAmbiguous;
      found = slot;
      index = i;
      def = std::move(d);
      break;
    }
  }
  if (!found) return kErrIndexMissing;
  def->deleetind(index);
  if (int16_t e = tr->start(1)) return e;
  return endtrans(tr.get(), reorganise(tr.get(), found, def.get(), kReorgAsNeeded));
}

int16_t DoSQLDropTable(statementInfo& info) {
  if (!currentdbase()) return dropclasstable(sqltext(nptr(info.tree, 22)));
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  tqslot* slot = findslot(tr.get(), sqltext(nptr(info.tree, 22)));
  if (!slot) return kErrDropMissing;
  if (slot->issystem()) return kErrTable;
  int32_t list[2] = {1, slot->number()};
  int32_t blocked = 0, blocking = 0;
  tqdbase* db = currentdbase();
  if (db->candeleteslots(tr.get(), list, blocked, blocking)) return kErrCannotDelete;
  if (int16_t e = tr->start(1)) return e;
  return endtrans(tr.get(), db->deleteslots(tr.get(), list));
}

int16_t DoSQLExecuteProcedure(statementInfo& info) {
  sqlptr ex = nptr(info.tree, 42);
  const std::string proc = upper(sqltext(nptr(ex, 0)));
  if (proc != "ODBC.GETACCESS" && proc != "ODBC.SETACCESS") return kErrNoProcedure;
  if (!currentdbase()) return kErrProcNoFile;
  const bool set = proc == "ODBC.SETACCESS";
  std::vector<sqlptr> args = textorder<sqlptr>(nptr(ex, 4));
  if (args.size() != (set ? 2u : 1u)) return kErrProcArgs;
  // The first argument: a bare column reference, table or table.field.
  auto barecolumn = [](sqlptr e) -> sqlptr {
    if (nptr(e, 10) || nget8(e, 8)) return 0;
    sqlptr t = nptr(e, 4);
    if (nptr(t, 6)) return 0;
    sqlptr f = nptr(t, 0);
    sqlptr p = nptr(f, 2);
    return nget8(f, 0) == 0 && nget8(p, 4) == kLitColumn ? nptr(nptr(p, 0), 4) : 0;
  };
  sqlptr ref = barecolumn(args[0]);
  if (!ref) return kErrProcArgs;
  std::string text = sqltext(ref), table = text, field;
  if (const size_t d = text.find('.'); d != std::string::npos) {
    table = text.substr(0, d);
    field = text.substr(d + 1);
  }
  int32_t mask = 0;
  if (set) {
    sqlptr t = nptr(args[1], 4);
    sqlptr f = nptr(t, 0);
    sqlptr p = nptr(f, 2);
    if (nptr(args[1], 10) || nptr(t, 6) || nget8(p, 4) != kLitNumber) return kErrProcArgs;
    const double x = ngetd(nptr(p, 0), 8);
    mask = static_cast<int32_t>(nget8(f, 0) == 2 ? -std::trunc(x) : std::trunc(x));
  }
  sqltransptr tr = newtrans();
  if (!tr) return kSqlNoMemory;
  tqslot* slot = findslot(tr.get(), table);
  if (!slot) return kErrTable;
  std::unique_ptr<rdeftype> def = copyof(tr.get(), slot);
  if (!def) return kErrTable;
  short n = 0;
  if (!field.empty() && !def->findname(str255(field.c_str(), kCsetNative), n, 1)) return kErrColumn;
  if (!set) {
    const int32_t value = n ? def->getfieldaccessmask(n) : def->accessmask;
    threadSQLvars::current().procresult = value;
    info.procResult = def->accessmask;
    return 0;
  }
  if (n) def->setfieldaccessmask(n, mask);
  else def->accessmask = mask;
  if (int16_t e = tr->start(1)) return e;
  return endtrans(tr.get(), reorganise(tr.get(), slot, def.get(), kReorgDictionary));
}

}  // namespace sqlexec
