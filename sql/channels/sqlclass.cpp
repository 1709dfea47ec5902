// Building a file class or a schema class from the rows of a retrieve, one
// row per column: the set-up that finds or makes the class, the column
// builder that sets one attribute from a text, and the finish that saves
// the class (or removes it again after a duplicate name).

#include "sql/channels/sqlclass.h"

#include <memory>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "core/iface/dmc.h"
#include "data/dmclient.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "engine/calc/names.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "sql/channels/sqlchan.h"
#include "sql/engine/sqltypes.h"
#include "sql/schemafmt.h"

namespace {

constexpr short kMaxFields = 400;
constexpr size_t kMaxNameLength = 255;      // a name this long cannot take an "X" more
constexpr int32_t kFirstRenameNumber = 1001;
constexpr short kCatalogueColumns = 7;
constexpr int32_t kResIndexed = 8758;

// What the running retrieve builds.
struct building {
  SQLChannel* chan = nullptr;
  fmtref cls;
  bool schema = false;
  std::unique_ptr<schemafmt> schemarec;
};
// One build exists at a time: setupclass starts it afresh, BuildField works on it text by text and
// finishclass clears it.
building& built() {
  static building b;
  return b;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A field name made of a text: blanks trimmed, "XXX" and the column for
// none, characters that cannot stand in a name made "_" (the first "X").
std::string fieldname(const std::string& given, short column, bool uppercase) {
  std::string n = trimmed(given);
  if (uppercase) n = upper(n);
  if (n.empty()) return "XXX" + std::to_string(column);
  for (size_t i = 0; i < n.size(); ++i) {
    const uchar c = static_cast<uchar>(n[i]);
    if (i == 0 && (!(valch & c) || c <= '@')) n[i] = 'X';
    else if (!(valch & c)) n[i] = '_';
  }
  return n;
}

// ok turns true when the whole text is a number, so "12a" and a blank text fail, and the callers
// then leave the attribute alone. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t numberof(const std::string& s, bool& ok) {
  ok = false;
  const std::string t = trimmed(s);
  if (t.empty()) return 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  ok = end && *end == 0;
  return static_cast<int32_t>(d < 0 ? d - 0.5 : d + 0.5);
}

// Attributes 3 and 4 look at the type that attribute 2 set, so a column's texts must come in the
// order of their numbers.
short buildfile(filefmt& f, short column, short attribute, const std::string& text) {
  if (column < 1 || column > kMaxFields) return -1;
  // The first text for a new column adds its field as a long character field, which stands if no
  // type follows.
  if (f.getfcnt() < column) {
    f.setnum(column);
    finfotype info;
    info.type = kCharacter;
    info.length = 100000000;
    f.setfinfo(info);
  }
  f.setnum(column);
  finfotype info;
  f.getfinfo(info);
  tqappfile* lib = built().cls.app;
  switch (attribute) {
    case 1: {
      const std::string n = fieldname(text, column, lib && lib->StdFldNames());
      // A library that wants unique field names is searched as a whole, and a name found there
      // with a file number is refused.
      if (lib && lib->uniquefldname()) {
        fldfnxn ref;
        locptype loc;
        loc.app = lib;
        if (tqclientnames::findname(loc, str255(n.c_str(), kCsetNative), ref, 0) && ref.fn != 0) return -kErrSqlMakeClass;
      }
      f.setnum(column);
      f.setname(str255(n.c_str(), kCsetNative));
      return 0;
    }
    case 2: {
      finfotype t;
      GetFinfoForSQLType(upper(trimmed(text)), t);
      f.setfinfo(t);
      return 0;
    }
    case 3:
      if (info.type == kCharacter && !trimmed(text).empty()) {
        info.length = GetLengthForSQLCharType(text);
        f.setfinfo(info);
      }
      return 0;
    case 4: {
      bool ok = false;
      const int32_t v = numberof(text, ok);
      if (!ok) return 0;
      // A short integer or a date gets the subtype's bits added to those its type set; another
      // number has its subtype replaced. Values outside the lists leave a number as it is, so for
      // an ordinary number 8 is taken and 7 ignored.
      if (info.type == kNumber && (info.subtype & kShortint)) {
        if (v == 0 || v == 2 || v == 32 || v == 34) info.subtype = static_cast<short>(info.subtype | v);
      } else if (info.type == kNumber) {
        if ((v >= 0 && v <= 6) || v == 8 || v == 10 || v == 12 || v == 14 || v == 24) info.subtype = static_cast<short>(v);
      } else if (info.type == kDate) {
        info.subtype = static_cast<short>(info.subtype | v);
      }
      f.setfinfo(info);
      return 0;
    }
    case 5: {
      uchar initnull = 0, allowed = 0;
      f.getinitnull(initnull, allowed);
      // A text equal to the not-null resource, case aside, forbids nulls; another text allows
      // them.
      const bool required = upper(trimmed(text)) == upper(sqlresource(kResNotNull));
      f.setinitnull(initnull, required ? 0 : 1);
      return 0;
    }
    case 6:
      return 0;
    case 7:
      f.setdesc(str255(text.c_str(), kCsetNative));
      return 0;
    default:
      return 0;
  }
}

// A column comes into being with its name: attribute 1 inserts it and may go one past the count,
// while the others need it to exist. With 3 columns, a name for column 4 is accepted but a type
// for column 4 gives -1.
short buildschema(schemafmt& s, short column, short attribute, const std::string& text) {
  const short count = s.getColumnCount();
  if (attribute == 1) {
    if (column > count + 1 || column < 1) return -1;
    s.setColumnNumber(0);
    const std::string n = fieldname(text, column, false);
    const short r = s.insertColumn(str255(n.c_str(), kCsetNative), kCharacter, 0, str255(), 0, 0, 0);
    return r == kErrColumnNameUsed ? static_cast<short>(-kErrSqlMakeClass) : r;
  }
  if (column < 1 || column > count) return -1;
  s.setColumnNumber(column);
  switch (attribute) {
    case 2: {
      finfotype t;
      GetFinfoForSQLType(upper(trimmed(text)), t);
      s.setDataType(t.type, t.subtype);
      if (t.type == kCharacter) s.setMaxLength(t.length);
      return 0;
    }
    case 3: {
      ffttype t = 0;
      short sub = 0;
      s.getDataType(t, sub);
      if (t == kCharacter && !trimmed(text).empty()) s.setMaxLength(GetLengthForSQLCharType(text));
      return 0;
    }
    case 4: {
      bool ok = false;
      const int32_t v = numberof(text, ok);
      ffttype t = 0;
      short sub = 0;
      s.getDataType(t, sub);
      if (ok && (t == kNumber || t == kDate)) s.setDataType(t, static_cast<short>(t == kDate ? (sub | v) : v));
      return 0;
    }
    case 5: s.setNoNulls(upper(trimmed(text)) == upper(sqlresource(kResNotNull)) ? 1 : 0); return 0;
    // The second character decides: "NY" sets the key, while "Y" alone or "YN" clears it.
    case 6: s.setPrimaryKey(text.size() >= 2 && (text[1] == 'Y' || text[1] == 'y') ? 1 : 0); return 0;
    case 7: s.setDesc(str255(text.c_str(), kCsetNative)); return 0;
    default: return 0;
  }
}

}  // namespace

// The running build decides which builder gets the text; with no build, or with its class object
// not made, the answer is -1.
short BuildField(short column, short attribute, const std::string& text) {
  building& b = built();
  if (!b.chan) return -1;
  if (b.schema) return b.schemarec ? buildschema(*b.schemarec, column, attribute, text) : -1;
  if (!b.chan->buildclass) return -1;
  return buildfile(*b.chan->buildclass, column, attribute, text);
}

// The class reference must be in place, since the object is built from it. A schema build needs no
// file object, and an object already there is kept.
short setUpMakeClass(SQLChannel& chan) {
  building& b = built();
  if (b.schema) return 0;
  if (chan.buildclass) return 0;
  short err = 0;
  chan.buildclass = std::make_unique<filefmt>(b.cls, &err);
  if (err) {
    chan.buildclass.reset();
    return err;
  }
  return 0;
}

short setupclass(SQLChannel& chan, fldval& textv, const locptype& loc) {
  building& b = built();
  // What an earlier retrieve left is dropped first, and classflag stays 0 until the class is
  // ready, so a failure below leaves finishclass nothing to save or delete.
  b = building{};
  b.chan = &chan;
  chan.cataloguelist = nullptr;
  chan.classflag = 0;
  std::string t = sqlchars(textv);
  // A text with fsch in it names a class before it and a list after it; the list's name ends at
  // its first blank and loses a leading '^'. The rows then come from that list.
  const size_t sep = t.find(static_cast<char>(fsch));
  if (sep != std::string::npos) {
    std::string listname = trimmed(t.substr(sep + 1));
    if (const size_t sp = listname.find(' '); sp != std::string::npos) listname.resize(sp);
    if (!listname.empty() && listname[0] == '^') listname.erase(0, 1);
    t.resize(sep);
    fldfnxn ref;
    qlist q;
    if (tqclientnames::findname(loc, str255(listname.c_str(), kCsetNative), ref, 1) && !ref.isempty1()) {
      fldfnxn probe(ref);
      q = probe;
    }
    if (!q.isvalid() || q.getlist()->linecnt() == 0) return -kErrSqlNotList;
    chan.cataloguelist = q.getlist();
    chan.rowcount = 0;
  }
  t = trimmed(t);
  if (t.empty()) return -kErrSqlClassName;
  tqappfile* lib = loc.app;
  const size_t s = t.find(static_cast<char>(sepch));
  const size_t dsl = t.find(std::string(dslash.view()));
  // A library name stands before the first sepch, unless that is the very first character or comes
  // after dslash; in those cases the class is sought in the library of loc.
  if (s != std::string::npos && s >= 1 && (dsl == std::string::npos || s < dsl)) {
    const std::string libname = t.substr(0, s);
    lib = nullptr;
    for (tqappfile* a = gFirstApp(); a; gNextApp(a)) {
      str255 n;
      n = a->getinternalname();
      if (upper(std::string(n.view())) == upper(libname)) {
        lib = a;
        break;
      }
    }
    if (!lib) return -kErrSqlClassLibrary;
    t = t.substr(s + 1);
  }
  if (!lib) return -kErrSqlClassLibrary;
  b.schema = chan.makeschema != 0;
  auto* stored = dynamic_cast<tqappfileStd*>(lib);
  if (!stored) return -kErrSqlClassLibrary;
  classdir dir(stored);
  int32_t number = 0;
  fmtty type = 0;
  str255 name(t.c_str(), kCsetNative);
  if (dir.find(name, number, type, 1, 1)) {
    // An existing class of the other kind is refused before a column of it is touched.
    if ((b.schema && type != kFmtSchema) || (!b.schema && type != kFmtFile)) return -kErrSqlClassKind;
    b.cls = fmtref{lib, number};
    if (b.schema) {
      short err = 0;
      b.schemarec = std::make_unique<schemafmt>(b.cls, &err);
      if (err) return err;
      // Last to first, so that a deletion does not shift the numbers still to come.
      for (short c = b.schemarec->getColumnCount(); c >= 1; --c) {
        b.schemarec->setColumnNumber(c);
        b.schemarec->deleteColumn();
      }
    } else {
      if (const short e = setUpMakeClass(chan)) return e;
      for (short f = chan.buildclass->getfcnt(); f >= 1; --f) {
        chan.buildclass->setnum(f);
        chan.buildclass->deleet();
      }
    }
  } else {
    fmtref made{lib, 0};
    if (const int16_t e = made.dofcmd(b.schema ? kCmdNewSchema : kCmdNewFile, &name)) return e;
    b.cls = made;
    if (b.schema) {
      short err = 0;
      b.schemarec = std::make_unique<schemafmt>(b.cls, &err);
      if (err) return err;
    } else if (const short e = setUpMakeClass(chan)) {
      return e;
    }
  }
  sqlcommandstate::current().classref = b.schema ? b.cls : fmtref{};
  chan.classref = b.cls;
  chan.classflag = 1;
  return 0;
}

// The seven cells go to xPassValue in the order of the attributes, so the type is in place before
// length and subtype. The first cell that fails ends the row with its error.
short cataloguerow(SQLChannel& chan, int32_t line) {
  lsttype* list = chan.cataloguelist;
  if (!list || line > list->linecnt()) return kSqlEnd;
  if (list->colcnt() != kCatalogueColumns) return chan.group->TestErr(kErrSqlCatalogue);
  for (short col = 1; col <= kCatalogueColumns; ++col) {
    fldval v;
    list->getcval(line, col, kCharacter, 0, v);
    const std::string cell = sqlchars(v);
    int32_t typenumber = 0;
    if (col == 2) {
      const std::string u = upper(cell);
      for (int32_t n = kResTypeNames; n < kResTypeNames + 100; ++n) {
        const std::string name = sqlresource(n);
        if (name.empty() && n != 8773 && n != 8780) break;
        if (!name.empty() && upper(name) == u) {
          typenumber = n;
          break;
        }
      }
    }
    (void)typenumber;
    if (const short r = xPassValue(col, reinterpret_cast<const uint8_t*>(cell.data()),
                                   static_cast<int32_t>(cell.size()), 0, 0))
      return r;
  }
  return 0;
}

namespace {

// Whether a field before field n of f has the name name (case aside).
bool nameusedbefore(filefmt& f, short n, const std::string& name) {
  for (short m = 1; m < n; ++m) {
    f.setnum(m);
    str255 other;
    f.getname(other);
    if (upper(std::string(other.view())) == upper(name)) return true;
  }
  return false;
}

}  // namespace

// Fields NAME, NAME and name end as NAME, NAMEX and nameXX: the earlier one keeps its name and the
// later one gives way, case aside.
short FinishBuildFile(filefmt& f, const fmtref& classRef) {
  int32_t counter = kFirstRenameNumber;
  for (short n = 1; n <= f.getfcnt(); ++n) {
    f.setnum(n);
    str255 got;
    f.getname(got);
    std::string name(got.view());
    while (nameusedbefore(f, n, name)) {
      // A name at the full length cannot grow, so it is replaced; the counter gives a new number
      // on each such turn, so the loop ends.
      if (name.size() >= kMaxNameLength) name = "XXX" + std::to_string(counter++);
      else name += 'X';
    }
    f.setnum(n);
    f.setname(str255(name.c_str(), kCsetNative));
  }
  const short r = f.save(1);
  // Every method stack hears of the class's new fields.
  int32_t fileno = 0;
  if (classRef.app) classRef.app->getfn(classRef.cls, fileno);
  locptype at;
  at.app = classRef.app;
  // fileno stays 0 when no file number is found, and then nobody is told.
  if (fileno) dmcFfmtchanged(at, fileno);
  return r;
}

// With error 0 or kErrSqlMakeClass the build is completed, and after the latter the class is then
// deleted. Another error skips both steps, and the build's state is cleared in every case.
void finishclass(SQLChannel& chan, fldval&, short& error) {
  building& b = built();
  if (chan.classflag && (error == 0 || error == kErrSqlMakeClass)) {
    if (b.schema) {
      if (b.schemarec) b.schemarec.reset();
    } else if (chan.buildclass) {
      const short r = FinishBuildFile(*chan.buildclass, b.cls);
      if (error == 0) error = r;
    }
    if (error == kErrSqlMakeClass) {
      // The object goes before the class it was built on is deleted.
      chan.buildclass.reset();
      fmtref gone = b.cls;
      gone.dofcmd(kCmdDelete, nullptr);
    }
  }
  chan.buildclass.reset();
  b = building{};
  chan.classflag = 0;
  chan.cataloguelist = nullptr;
}
