// Name lookup (tqclientnames): a name in the location's scopes, files and hash
// variables, auto-created locals, completion and name lists, names, types and
// initial values of references, and the services the value layer asks.

#include "engine/calc/names.h"

#include <atomic>
#include <new>
#include <vector>

#include "core/data/fieldtext.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/libview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/tqclf.h"
#include "data/vartables.h"
#include "engine/calc/tokens.h"
#include "engine/libsetsvc.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcseqn.h"
#include "platform/errors.h"

uchar gDMRcanAutoCreateTempVariable = 1;
uchar gDMRnoGoodCheck = 0;

namespace {

constexpr int32_t kHashFile = 100;
constexpr int32_t kHashDecimalsFirst = 101;
constexpr int32_t kHashDecimalsLast = 116;
constexpr int32_t kHashFloatFile = 124;
constexpr int32_t kEventFile = 119;
constexpr int32_t kClassFieldFile = 120;
constexpr int32_t kClassVarFile = 121;
constexpr int32_t kConstantFile = 123;
constexpr int32_t kTaskVarFile = 125;
constexpr int32_t kInstVarFile = 126;
constexpr int32_t kLocalVarFile = 127;
constexpr short kHashDecimalsMax = 15;
// A positional parameter "%0" stands for this number.
constexpr short kPositionalZero = 255;
constexpr short kParmKindPositional = 2;

// The file class in which a name was last found by searching all file
// classes; searched first the next time. Shared by every method stack, which
// run one at a time.
std::atomic<int32_t> sCachedFile{0};

bool ishashfile(int32_t fn) { return fldfnxn::ishash(fn); }
bool isinternal(int32_t fn) { return fn >= kFnRuntimeFirst; }
bool methodruns(const locptype& loc) { return loc.liverun() != nullptr; }
bool isdigitch(uchar c) { return c >= '0' && c <= '9'; }

// Whether a library compares field names without regard to case: unless
// its case-sensitive field search preference is on (no library: ignore).
bool libignfldcase(const tqappfile* lib) { return libraries().ignorefieldcase(lib); }
// The same for the names of file classes, by the case-sensitive file names
// preference.
bool libignfilecase(const tqappfile* lib) { return !libraries().casesensitivefiles(lib); }
// Whether a library stores new variable names in upper case.
bool libstdfldnames(const tqappfile* lib) { return openlibs::isopen(lib) && libsettings().stdfieldnames(lib); }

// The name with blanks removed from both ends.
str255 trimmed(const strxxx& name) {
  str255 s(name);
  stripblank(s, 1, 1);
  return s;
}

// Looks a name up in the table of fn at loc; the field number, or 0.
short findintable(const locptype& loc, int32_t fn, const strxxx& name, int ignorecase = -1) {
  rdeftype* def = nullptr;
  uchar owned = 0;
  uchar nocase = 0;
  if (!tqclientnames::gettokenffmt(loc, fn, def, owned, &nocase) || !def) return 0;
  short n = 0;
  const uchar rule = ignorecase < 0 ? nocase : static_cast<uchar>(ignorecase);
  const bool found = def->findname(name, n, rule);
  if (owned) delete def;
  return found ? n : 0;
}

// Sets ref to the field of that name in the table of fn at loc; false when
// there is none.
bool setfield(const locptype& loc, int32_t fn, const strxxx& field, fldfnxn& ref) {
  const short n = findintable(loc, fn, field);
  if (n != 0) ref.set(loc, fn, n);
  return n != 0;
}

// Searches fn at loc and up the superclass chain (at most
// kSuperclassWalkLimit classes); sets ref at the class where it is found.
bool findinchain(const locptype& loc, int32_t fn, const strxxx& name, fldfnxn& ref) {
  locptype work = loc;
  for (int level = 0; level < kSuperclassWalkLimit; level++) {
    if (const short n = findintable(work, fn, name)) {
      ref.set(work, fn, n);
      return true;
    }
    if (!work.nextsuper(0)) break;
  }
  return false;
}

// The forms of hash variable names: "#" and one or two digits n (1 to 60)
// is field n of file 100; then "F" is file 124; then "D" and one or two
// digits m (0 to 15) is file 101 + m. False for every other name.
bool hashform(const strxxx& upper, int32_t& fn, short& xn) {
  const short len = upper.len();
  if (len < 2 || upper[1] != '#' || !isdigitch(upper[2])) return false;
  short i = 2;
  short n = 0;
  while (i <= len && i <= 3 && isdigitch(upper[i])) n = static_cast<short>(n * 10 + (upper[i++] - '0'));
  if (n < 1 || n > kNumberedHashLast) return false;
  if (i > len) {
    fn = kHashFile;
  } else if (upper[i] == 'F' && i == len) {
    fn = kHashFloatFile;
  } else if (upper[i] == 'D' && i < len) {
    short j = static_cast<short>(i + 1);
    short m = 0;
    while (j <= len && j <= i + 2 && isdigitch(upper[j])) m = static_cast<short>(m * 10 + (upper[j++] - '0'));
    if (j == i + 1 || j <= len || m > kHashDecimalsMax) return false;
    fn = kHashDecimalsFirst + m;
  } else {
    return false;
  }
  xn = n;
  return true;
}

bool findhash(const locptype& loc, const strxxx& name, fldfnxn& ref) {
  str255 upper(name);
  upps(upper);
  int32_t fn = 0;
  short xn = 0;
  if (hashform(upper, fn, xn)) {
    ref.set(loc, fn, xn);
    return true;
  }
  if (const short n = findintable(loc, kHashFile, name, 1)) {
    ref.set(loc, kHashFile, n);
    return true;
  }
  return false;
}

// Searches the file classes of the location's library: the one found last
// first, then the others in number order; a hit becomes the one found last.
bool findinfiles(const locptype& loc, const strxxx& name, fldfnxn& ref) {
  const int32_t cached = sCachedFile.load(std::memory_order_relaxed);
  str255 filename;
  if (cached != 0 && vtGetfilename(loc, cached, filename)) {
    if (const short n = findintable(loc, cached, name)) {
      ref.set(loc, cached, n);
      return true;
    }
  }
  int32_t fn = 0;
  while (vtNextfile(loc, fn)) {
    if (fn == cached || isinternal(fn) || ishashfile(fn)) continue;
    if (const short n = findintable(loc, fn, name)) {
      ref.set(loc, fn, n);
      sCachedFile.store(fn, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

// The search of a name that can be a field name in the scopes the location
// has, in their order.
bool findinscopes(const locptype& loc, const strxxx& name, fldfnxn& ref) {
  if (methodruns(loc)) {
    if (const short n = findintable(loc, kLocalVarFile, name)) {
      ref.set(loc, kLocalVarFile, n);
      return true;
    }
  }
  if (loc.cls != 0) {
    if (findinchain(loc, kInstVarFile, name, ref)) return true;
    if (findinchain(loc, kClassVarFile, name, ref)) return true;
    if (const short n = findintable(loc, kClassFieldFile, name)) {
      ref.set(loc, kClassFieldFile, n);
      return true;
    }
    if (tqclientnames::findtaskvar(loc, name, ref)) return true;
  }
  if (methodruns(loc)) {
    if (const short n = findintable(loc, kEventFile, name)) {
      ref.set(loc, kEventFile, n);
      return true;
    }
  }
  return findinfiles(loc, name, ref);
}

// Splits "file.field" at the separator; false when there is none inside.
bool splitfilefield(const strxxx& name, str255& file, str255& field) {
  const short p = name.pos(sepch, name.cset());
  if (p <= 1 || p >= name.len()) return false;
  file.copy(name, 1, static_cast<short>(p - 1));
  field.copy(name, static_cast<short>(p + 1), static_cast<short>(name.len() - p));
  return true;
}

// Creates the local variable of a "%" name that was found nowhere.
bool autocreate(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar wantList) {
  finfotype info;
  if (wantList) {
    info.type = kList;
  } else if (name.len() >= 2 && name[2] == '%') {
    info.type = kCharacter;
    info.length = kAutoTextLength;
  } else {
    info.type = kNumber;
    info.subtype = kFloatdp;
  }
  str255 varname(name);
  short fieldno = 0;
  uchar renamed = 0;
  if (tqclientnames::addlocvar(loc, kLocalVarFile, 0, 0, varname, info, fieldno, renamed) != 0) return false;
  ref.set(loc, kLocalVarFile, fieldno);
  return true;
}

bool isnamech(uchar c) { return CHRsets::charInValch(c); }

// The number of the positional parameter a name stands for ("%" or "%%"
// and one digit; 0 is 255), or 0.
short positional(const strxxx& name) {
  if (name.len() < 2 || name[1] != '%') return 0;
  const short i = name[2] == '%' ? 3 : 2;
  if (name.len() != i || !isdigitch(name[i])) return 0;
  const short d = static_cast<short>(name[i] - '0');
  return d == 0 ? kPositionalZero : d;
}

// Checks and normalises a new variable's name; false when it is not valid.
bool cleanvarname(const locptype& loc, int32_t fileno, strxxx& name) {
  if (name.empty()) return false;
  if (libstdfldnames(loc.app)) upps(name);
  for (short i = 1; i <= name.len(); i++)
    if (name[i] == ' ') name[i] = '_';
  const bool local = fileno == kLocalVarFile;
  for (short i = 1; i <= name.len(); i++) {
    const uchar c = name[i];
    if (local && c == '%') continue;
    if (!isnamech(c)) return false;
    if (i == 1 && c < 'A') return false;
  }
  return true;
}

bool samebytes(const strxxx& a, const strxxx& b) { return a.compare(b) == 0 && a.len() == b.len(); }

// --- name completion ---

struct scope {
  int32_t fn;
  locptype loc;
};

// The scopes of name completion in their order.
std::vector<scope> completionscopes(const locptype& loc) {
  std::vector<scope> out;
  out.push_back({kHashFile, loc});
  out.push_back({kLocalVarFile, loc});
  if (loc.cls != 0) out.push_back({kInstVarFile, loc});
  out.push_back({kClassVarFile, loc});
  if (loc.inst != nullptr) out.push_back({kClassFieldFile, loc});
  locptype task = loc;
  if (task.maketasklocp()) out.push_back({kTaskVarFile, task});
  int32_t fn = 0;
  while (vtNextfile(loc, fn))
    if (!isinternal(fn)) out.push_back({fn, loc});
  out.push_back({kConstantFile, loc});
  return out;
}

// The first field after start of table fn that matches the pattern.
short nextintable(const locptype& loc, int32_t fn, const strxxx& pattern, short start, uchar exact) {
  rdeftype* def = nullptr;
  uchar owned = 0;
  uchar nocase = 0;
  if (!tqclientnames::gettokenffmt(loc, fn, def, owned, &nocase) || !def) return 0;
  if (fn == kConstantFile) nocase = 1;
  short pos = start;
  short found = 0;
  str255 name;
  while (def->nextname(pattern, pos, nocase, exact)) {
    def->getname(pos, name);
    if (!name.empty()) {
      found = pos;
      break;
    }
  }
  if (owned) delete def;
  return found;
}

// --- lists of names ---

void namecell(lsttype* list, int32_t line, short col, fldval& out) { list->getcval(line, col, kCharacter, 0, out); }

bool listholds(lsttype* list, const strxxx& name, uchar ignorecase) {
  fldval cell;
  str255 text;
  for (int32_t i = 1; i <= list->linecnt(); i++) {
    namecell(list, i, 1, cell);
    cell.getchar(text, 0);
    if (text.compare(name, ignorecase) == 0) return true;
  }
  return false;
}

// Adds one name (and its description) to the list.
void addname(lsttype* list, const strxxx& name, const strxxx* desc, uchar ignorecase, uchar sorted, uchar check) {
  int32_t at = 0;
  if (sorted) {
    int32_t lo = 1;
    int32_t hi = list->linecnt();
    fldval cell;
    str255 text;
    while (lo <= hi) {
      const int32_t mid = (lo + hi) / 2;
      namecell(list, mid, 1, cell);
      cell.getchar(text, 0);
      const short c = name.compare(text, ignorecase);
      if (c == 0) return;
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    at = lo;
    if (list->lstexp(list->linecnt() + 1, at) != 0) return;
  } else {
    if (check && listholds(list, name, ignorecase)) return;
    if (list->insline(at) != 0) return;
  }
  fldval v;
  v.setchar(name, 0);
  list->putcval(at, 1, v);
  if (desc && list->colcnt() >= 2) {
    fldval d;
    d.setchar(*desc, 0);
    list->putcval(at, 2, d);
  }
}

}  // namespace

namespace tqclientnames {

bool hashname(const strxxx& upper, int32_t& fn, short& xn) { return hashform(upper, fn, xn); }

bool canBeFieldName(const strxxx& name) {
  if (name.empty()) return false;
  for (short i = 1; i <= name.len(); i++) {
    const uchar c = name[i];
    if (!isnamech(c) && c != '#' && c != '%') return false;
  }
  return true;
}

bool findsimplename(const locptype& loc, const strxxx& given, fldfnxn& ref, uchar wantList, uchar classItem) {
  // The SQL engine's own methods name only fields of open file classes.
  if (loc.app == appSQL()) return findsimplenameSQL(loc, given, ref);
  ref.set1(qnil);
  ref.loc = loc;
  const str255 name = trimmed(given);
  if (name.empty()) return false;

  str255 file, field;
  if (splitfilefield(name, file, field)) {
    int32_t fn = 0;
    return findfilename(loc, file, fn) && setfield(loc, fn, field, ref);
  }

  const bool fieldname = canBeFieldName(name);
  if (fieldname) {
    if (name[1] == '#') return findhash(loc, name, ref);
    if (findinscopes(loc, name, ref)) return true;
  }
  // A file class name standing for the class itself gives a class item, an
  // item class of libraries and classes that is not built yet.
  (void)classItem;
  if (!fieldname) return false;

  if (const short n = findintable(loc, kConstantFile, name, 1)) {
    ref.set(loc, kConstantFile, n);
    return true;
  }

  if (name[1] == '%' && methodruns(loc) && gDMRcanAutoCreateTempVariable) {
    if (autocreate(loc, name, ref, wantList)) return true;
  }
  ref.set1(qnil);
  return false;
}

bool findtaskvar(const locptype& loc, const strxxx& name, fldfnxn& ref) {
  locptype task = loc;
  return task.maketasklocp() && findinchain(task, kTaskVarFile, name, ref);
}

bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar wantList) {
  if (findsimplename(loc, name, ref, wantList, 0)) return true;
  int32_t errpos = 0;
  int32_t errlen = 0;
  if (ref.setfromname(loc, name.cset(), name.chars(), name.len(), errpos, errlen, 1) == 0 && !ref.isempty1())
    return true;
  ref.set1(qnil);
  return false;
}

bool nextsimplename(const locptype& loc, const strxxx& given, fldfnxn& ref, uchar exact) {
  if (loc.app == appSQL()) return nextsimplenameSQL(loc, given, ref, exact);
  str255 pattern = trimmed(given);
  int32_t prevfn = ref.fn;
  short prevxn = ref.xn;
  if (ishashfile(prevfn)) prevfn = kHashFile;
  std::vector<scope> scopes;
  str255 file, field;
  if (splitfilefield(pattern, file, field)) {
    int32_t fn = 0;
    if (!findfilename(loc, file, fn) || (prevfn != 0 && prevfn != fn)) {
      ref.set1(qnil);
      return false;
    }
    scopes.push_back({fn, loc});
    pattern = field;
  } else {
    scopes = completionscopes(loc);
  }
  size_t first = 0;
  short start = 0;
  if (prevfn != 0) {
    for (size_t i = 0; i < scopes.size(); i++) {
      if (scopes[i].fn == prevfn) {
        first = i;
        start = prevxn;
        break;
      }
    }
  }
  for (size_t i = first; i < scopes.size(); i++) {
    if (const short n = nextintable(scopes[i].loc, scopes[i].fn, pattern, i == first ? start : 0, exact)) {
      ref.set(scopes[i].loc, scopes[i].fn, n);
      return true;
    }
  }
  ref.set1(qnil);
  return false;
}

bool nextname(const locptype& loc, const strxxx& pattern, fldfnxn& ref, uchar exact) {
  if (!ref.irefset() && nextsimplename(loc, pattern, ref, exact)) return true;
  return ref.nextmatchname(loc, exact, pattern.chars(), pattern.len(), 0);
}

bool findfilename(const locptype& loc, const strxxx& given, int32_t& fileno) {
  fileno = 0;
  const str255 name = trimmed(given);
  if (name.empty()) return false;
  if (loc.app == appSQL()) return findfilenameSQL(loc, name, fileno);
  const uchar nocase = libignfilecase(loc.app) ? 1 : 0;
  str255 candidate;
  int32_t fn = 0;
  while (vtNextfile(loc, fn)) {
    if (isinternal(fn)) continue;
    if (vtGetfilename(loc, fn, candidate) && candidate.len() == name.len() && candidate.compare(name, nocase) == 0) {
      fileno = fn;
      return true;
    }
  }
  return false;
}

bool findfilename(const locptype& loc, const strxxx& name, locptype& owner, int32_t& fileno) {
  owner = loc;
  // A file class of another library is named through a library item, an
  // item class that is not built yet: only the location's own library is
  // searched.
  return findfilename(loc, name, fileno) && fileno != 0;
}

void getfilename(const locptype& loc, int32_t fileno, strxxx& name) { vtGetfilename(loc, fileno, name); }

bool gettokenffmt(const locptype& loc, int32_t fileno, rdeftype*& def, uchar& owned, uchar* nocase) {
  def = nullptr;
  owned = 0;
  if (nocase) *nocase = libignfldcase(loc.app) ? 1 : 0;
  if (fileno == kClassFieldFile) return dmrGetlibffmt(loc, fileno, 0, 0, def, owned) && def;
  if (ishashfile(fileno) || fileno == kEventFile || fileno == kConstantFile || fileno == kClassVarFile ||
      fileno == kTaskVarFile || fileno == kInstVarFile || fileno == kLocalVarFile || fldfnxn::isfilefield(fileno))
    def = vtGetffmt(loc, fileno, 0);
  return def != nullptr;
}

bool getname(fldfnxn& ref, uchar withFile, uchar fullItem, strxxx& name) {
  name.clear();
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(loc, fn, xn, chan)) {
    // A notation item: its path, or its own name.
    tqitemref* item = ref.getitemref();
    if (item) {
      fldval text;
      if (fullItem)
        item->fullname(ref.loc, text, 0, 0, 1);
      else
        item->name(ref.loc, text, 0, 0);
      text.getchar(name, 0);
    }
    if (!name.empty()) return true;
    name.set(kUnknownName, kCsetNative);
    return false;
  }
  if (xn == 0) return true;
  if (fn == kConstantFile) {
    fldval::getpreconst(xn, name);
    if (!name.empty()) return true;
    name.set(kUnknownName, kCsetNative);
    return false;
  }
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!gettokenffmt(loc, fn, def, owned, nullptr) || !def) {
    name.set(kUnknownName, kCsetNative);
    return false;
  }
  str255 field;
  def->getname(xn, field);
  if (owned) delete def;
  if (field.empty()) {
    name.set(kUnknownName, kCsetNative);
    return false;
  }
  if (ishashfile(fn) && xn <= kNumberedHashLast) {
    if (fn == kHashFloatFile) {
      field.concat('F', kCsetNative);
    } else if (fn >= kHashDecimalsFirst && fn <= kHashDecimalsLast) {
      str15 digits;
      stri(fn - kHashDecimalsFirst, digits);
      field.concat('D', kCsetNative);
      field.concat(digits);
    }
  }
  if (withFile && fldfnxn::isfilefield(fn)) {
    str255 file;
    vtGetfilename(loc, fn, file);
    if (!file.empty()) {
      file.concat(sepch, file.cset());
      file.concat(field);
      field = file;
    }
  }
  name = field;
  return true;
}

bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* classname, uchar) {
  info = finfotype();
  if (classname) classname->clear();
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(loc, fn, xn, chan)) {
    // A notation item: the field type of its value.
    tqitemref* item = ref.getitemref();
    if (item == nullptr) return false;
    item->valuetype(ref.loc, info, 0);
    return true;
  }
  if (fn == kConstantFile) {
    info.type = kInteger;
    return true;
  }
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!gettokenffmt(loc, fn, def, owned, nullptr) || !def) return false;
  if (xn > 0) {
    def->getfinfo(xn, info);
    if (ishashfile(fn) && xn <= kNumberedHashLast) {
      if (fn == kHashFloatFile)
        info.subtype = kFloatdp;
      else if (fn >= kHashDecimalsFirst && fn <= kHashDecimalsLast)
        info.subtype = static_cast<int16_t>(fn - kHashDecimalsFirst);
    }
    const bool variable = fn == kClassVarFile || fn == kTaskVarFile || fn == kInstVarFile || fn == kLocalVarFile;
    if (classname && (info.type == kObject || info.type == fftObjectReference ||
                      (variable && (info.type == kList || info.type == kRow))))
      def->getclass(xn, *classname, 0);
  }
  if (owned) delete def;
  return true;
}

void getinitval(fldfnxn& ref, fldval& value) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (ref.getsimplefnxn(loc, fn, xn, chan) && fn != kConstantFile && xn > 0 &&
      gettokenffmt(loc, fn, def, owned, nullptr) && def) {
    def->getinitval(xn, value);
    if (owned) delete def;
    return;
  }
  value.setempty(fftCalculation, 0);
}

bool isvalid(fldfnxn& ref) {
  if (tqitemref* item = ref.getitemref()) return !item->isemptyitem(ref.loc);
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!gettokenffmt(ref.loc, ref.fn, def, owned, nullptr) || !def) return false;
  const bool valid = ref.xn == 0 || (ref.xn >= 1 && ref.xn <= def->fldcnt());
  if (owned) delete def;
  return valid;
}

void listnames(lsttype* list, strxxx& prefix, rdeftype* def, uchar ignorecase, uchar withDescriptions, uchar sorted,
               strxxx* filename) {
  if (!list || !def) return;
  const bool withfile = filename && !filename->empty();
  str255 name, desc, full;
  for (short i = 1; i <= def->fldcnt(); i++) {
    def->getname(i, name);
    if (name.empty() || name.len() < prefix.len() || name.ncompare(prefix, prefix.len(), ignorecase) != 0) continue;
    if (withDescriptions) def->getdesc(i, desc);
    if (withfile) {
      full = *filename;
      full.concat(sepch, full.cset());
      full.concat(name);
    }
    addname(list, withfile ? full : name, withDescriptions ? &desc : nullptr, ignorecase, sorted, withfile ? 0 : 1);
  }
}

void listnames(lsttype* list, const locptype& loc, strxxx& prefix, int32_t fileno, uchar ignorecase, uchar withEvents,
               uchar sorted) {
  if (!list) return;
  const uchar describe = list->colcnt() >= 2 ? 1 : 0;
  auto table = [&](const locptype& at, int32_t fn, strxxx* filename) {
    if (fileno != 0 && fileno != fn) return;
    rdeftype* def = nullptr;
    uchar owned = 0;
    if (!gettokenffmt(at, fn, def, owned, nullptr) || !def) return;
    listnames(list, prefix, def, ignorecase, describe, sorted, filename);
    if (owned) delete def;
  };
  auto chain = [&](locptype at, int32_t fn) {
    for (int level = 0; level < kSuperclassWalkLimit; level++) {
      table(at, fn, nullptr);
      if (!at.nextsuper(0)) break;
    }
  };
  if (prefix.len() >= 1 && prefix[1] == '#') table(loc, kHashFile, nullptr);
  if (methodruns(loc)) table(loc, kLocalVarFile, nullptr);
  if (loc.cls != 0) {
    chain(loc, kInstVarFile);
    chain(loc, kClassVarFile);
    table(loc, kClassFieldFile, nullptr);
    locptype task = loc;
    if (task.maketasklocp()) chain(task, kTaskVarFile);
  }
  if (withEvents) table(loc, kEventFile, nullptr);
  table(loc, kConstantFile, nullptr);
  int32_t fn = 0;
  str255 filename;
  while (vtNextfile(loc, fn)) {
    if (isinternal(fn)) continue;
    vtGetfilename(loc, fn, filename);
    table(loc, fn, &filename);
  }
}

bool validvarname(const locptype& loc, int32_t fileno, const strxxx& name) {
  str255 cleaned(name);
  return cleanvarname(loc, fileno, cleaned);
}

int16_t addlocvar(const locptype& loc, int32_t fileno, short preferred, uchar isParameter, strxxx& name,
                  finfotype& info, short& fieldno, uchar& renamed) {
  fieldno = 0;
  renamed = 0;
  if (!cleanvarname(loc, fileno, name)) return kErrBadVariableName;
  const short position = fileno == kLocalVarFile ? positional(name) : 0;
  const bool parameter = isParameter || position != 0;
  if (!parameter && info.type == kFieldreference) {
    info.type = kCharacter;
    info.subtype = 0;
  }
  if (info.type != kBinary && info.needsfln() && (info.length < 1 || info.length > info.maxfln()))
    info.length = info.maxfln();

  rdeftype* def = fileno == kClassVarFile || fileno == kTaskVarFile || fileno == kInstVarFile ||
                          fileno == kLocalVarFile
                      ? vtGetffmt(loc, fileno, 1)
                      : nullptr;
  if (!def) return kErrNotSupported;
  const uchar nocase = libignfldcase(loc.app) ? 1 : 0;
  str255 stored;
  short n = 0;
  if (def->findname(name, n, nocase)) {
    def->getname(n, stored);
    if (!samebytes(stored, name)) {
      def->setname(n, name);
      renamed = 1;
    }
  } else if (preferred >= 1 && preferred <= def->fldcnt()) {
    n = preferred;
    def->getname(n, stored);
    if (!samebytes(stored, name)) {
      def->setname(n, name);
      renamed = 1;
    }
  } else {
    for (short i = 1; i <= def->fldcnt() && n == 0; i++)
      if (def->isempty(i)) n = i;
    if (n == 0) {
      if (def->fldcnt() >= kMaxVariables)
        return fileno == kLocalVarFile ? kErrLocalTableFull : kErrVariableTableFull;
      n = static_cast<short>(def->fldcnt() + 1);
    }
    def->setname(n, name);
  }

  finfotype old;
  def->getfinfo(n, old);
  if (old.type != info.type || old.subtype != info.subtype || old.length != info.length) def->setfinfo(n, info);
  short flags = 0;
  const short current = def->getparmno(n, flags);
  if (position != 0)
    def->setparmno(n, position, kParmKindPositional);
  else if (parameter)
    def->setparmno(n, -1, 0);
  else if (current != 0)
    def->setparmno(n, 0, 0);
  fieldno = n;
  // A class's own table is written back through its class, which marks the
  // class altered: a class whose only change is a new variable is then
  // stored when its library closes, not dropped. Locals stay with the method
  // being edited.
  if (fileno != kLocalVarFile && dmrPutlibffmt(loc, fileno, 0, 0, def)) return 0;
  vtFfmtchanged(loc, fileno);
  return 0;
}

}  // namespace tqclientnames

// ---------------------------------------------------------------------------
// The client service of the value layer

namespace {

class namesservice : public clientservice {
 public:
  bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar flags) override {
    return tqclientnames::findname(loc, name, ref, flags);
  }
  bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* name, uchar flags) override {
    return tqclientnames::getfinfo(ref, info, name, flags);
  }
  bool isvalid(fldfnxn& ref) override { return tqclientnames::isvalid(ref); }
  bool getname(fldfnxn& ref, uchar mode, uchar flag, strxxx& name) override {
    return tqclientnames::getname(ref, mode, flag, name);
  }
  int16_t examcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& types) override {
    return ::examcalc(loc, kind, tokens, n, types);
  }
  bool ignfldcase(tqappfile* lib) override { return libignfldcase(lib); }
  // The file-class instance of a file number, as the transaction's client
  // (the program's own when it has none) sees it: a search needs it to
  // offer a table the index of its conditions.
  tqclf* findclf(tqtrans* trans, const locptype& loc, int32_t group) override {
    if (!trans) return nullptr;
    tqclient* client = trans->client() ? trans->client() : &dmclient;
    return client->findclf(trans, loc, group);
  }
  bool gettokenffmt(const locptype& loc, int32_t kind, rdeftype*& rdef, uchar& owned, uchar* nocase) override {
    return tqclientnames::gettokenffmt(loc, kind, rdef, owned, nocase);
  }
};

}  // namespace

clientservice* namesclientservice() {
  static namesservice* s = new namesservice;
  return s;
}

// ---------------------------------------------------------------------------
// The data manager client's service

namespace {

class namesdmc : public dmcservice {
 public:
  bool dmcGetffmt(const locptype& loc, int32_t fn, rdeftype*& rdef) override {
    rdef = vtGetffmt(loc, fn, 0);
    return rdef != nullptr;
  }
  bool dmrGetlibffmt(const locptype& loc, int32_t fn, short a, short b, rdeftype*& rdef, uchar& owned) override {
    rdef = nullptr;
    owned = 0;
    // The built-in tables and the running method's own locals are shared.
    if (ishashfile(fn) || fn == kEventFile || (fn == kLocalVarFile && a < 0)) {
      rdef = vtGetffmt(loc, fn, 0);
      return rdef != nullptr;
    }
    const classref cls{loc.app, loc.cls > locptype::kClassBase ? loc.cls - locptype::kClassBase : 0};
    // The stored locals of a method of the location's class (a: its group,
    // b: its number), read from the class without running it.
    if (fn == kLocalVarFile) {
      instfmt view(cls);
      view.setsqnum(a, b);
      rdef = copyrdef(cls.cls > 0 && b >= 0 && b <= kMaxMethodNumber ? view.getlocvars() : nullptr);
      owned = rdef ? 1 : 0;
      return rdef != nullptr;
    }
    // The fields of a file class, from its class record with its
    // connections named (the location's class for 120); a file number the
    // library has no file class for may be one declared to the variable
    // tables.
    if (fn == kClassFieldFile || fldfnxn::isfilefield(fn)) {
      rdef = dmrGetfileclass(loc.app, fn, cls.cls);
      if (!rdef && fn != kClassFieldFile) rdef = copyrdef(vtGetffmt(loc, fn, 0));
      owned = rdef ? 1 : 0;
      return rdef != nullptr;
    }
    if (fn == kConstantFile) return false;
    rdef = copyrdef(vtGetffmt(loc, fn, 0));
    owned = rdef ? 1 : 0;
    return rdef != nullptr;
  }
  // Fields and variables are read through the thread's transaction, which
  // answers file numbers that have a file-class instance from their
  // buffers and the rest from the variable tables.
  bool dmcGetchain(fldfnxn& ref, fldfnxn& target, uchar follow) override {
    tqtrans* trans = threadDMvars::current().currtrans;
    return trans ? trans->getchain(ref, target, follow) : vtGetchain(ref, target, follow);
  }
  bool dmcGetname(fldfnxn& ref, uchar full, strxxx& name) override {
    // A name that cannot be given is empty here: callers store it.
    if (tqclientnames::getname(ref, full, 1, name)) return true;
    name.clear();
    return false;
  }
  // A type's full text: its name and its details.
  bool ffttext(const finfotype& info, tqappfile* lib, strxxx& text) override {
    ::ffttext(info, lib, text, 1, 1, 1, nullptr);
    return !text.empty();
  }
  bool dmcGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname) override {
    tqtrans* trans = threadDMvars::current().currtrans;
    return trans ? trans->getftyp(ref, info, classname) : vtGetftyp(ref, info, classname);
  }
  int16_t dmcGetfval(fldfnxn& ref, ffttype type, short subtype, fldval& value) override {
    tqtrans* trans = threadDMvars::current().currtrans;
    return trans ? trans->getfval(ref, type, subtype, value) : vtGetfval(ref, type, subtype, value);
  }
  // Whether a field has an index is a question of the buffer of its file
  // in the thread's transaction (its slot's indexes): variables and lists
  // have none.
  bool dmcIsindexed(fldfnxn& ref) override {
    tqtrans* trans = threadDMvars::current().currtrans;
    return trans && trans->isindexed(ref);
  }
  int16_t dmcTokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& tokens,
                     int32_t& errstart, int32_t& errend) override {
    return ::tokcalc(loc, kind, cset, text, n, tokens, errstart, errend);
  }
  int16_t dmcUntokcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& text,
                       uchar& cset) override {
    return ::untokcalc(loc, kind, tokens, n, text, cset);
  }
};

}  // namespace

dmcservice* namesdmcservice() {
  static namesdmc* s = new namesdmc;
  return s;
}

// --- names in SQL text ---
// SQL text names only fields of the file classes open on the main method
// stack: no variables, hash variables or constants.

namespace {

// Whether a name holds the separator first or last (then it names nothing).
bool badseparator(const strxxx& name) {
  const short p = name.pos(sepch, name.cset());
  return p == 1 || (p > 1 && name[name.len()] == sepch);
}

}  // namespace

bool tqclientnames::findfilenameSQL(const locptype& loc, const strxxx& name, int32_t& fileNumber) {
  fileNumber = 0;
  if (name.empty()) return false;
  for (tqclf* c = nullptr; dmclient.nextclf(nullptr, loc, c);) {
    const int32_t fn = c->fileno();
    // Internal file classes of another library stay hidden.
    if (c->lib() != loc.app && isinternal(fn)) continue;
    const uchar nocase = libignfilecase(c->lib()) ? 1 : 0;
    if (c->name().len() == name.len() && c->name().compare(name, nocase) == 0) {
      fileNumber = fn;
      return true;
    }
  }
  return false;
}

bool tqclientnames::findsimplenameSQL(const locptype& loc, const strxxx& given, fldfnxn& reference) {
  reference.set1(qnil);
  const str255 name = trimmed(given);
  if (name.empty() || badseparator(name)) return false;
  str255 file, field;
  if (splitfilefield(name, file, field)) {
    int32_t fn = 0;
    return findfilenameSQL(loc, file, fn) && setfield(loc, fn, field, reference);
  }
  const uchar nocase = libignfldcase(loc.app) ? 1 : 0;
  for (tqclf* c = nullptr; dmclient.nextclf(nullptr, loc, c);) {
    if (c->lib() != loc.app) continue;
    rdeftype* def = nullptr;
    short n = 0;
    if (c->getffmt(def) && def && def->findname(name, n, nocase)) {
      reference.set(loc, c->fileno(), n);
      return true;
    }
  }
  return false;
}

bool tqclientnames::nextsimplenameSQL(const locptype& loc, const strxxx& given, fldfnxn& reference, uchar exact) {
  const int32_t startfn = reference.fn;
  const short startxn = reference.xn;
  reference.set1(qnil);
  str255 pattern = trimmed(given);
  int32_t named = 0;
  str255 file, field;
  if (splitfilefield(pattern, file, field)) {
    if (!findfilenameSQL(loc, file, named) || (startfn != 0 && startfn != named)) return false;
    pattern = field;
  }
  if (startfn != 0 && !fldfnxn::isfilefield(startfn)) return false;
  const uchar nocase = libignfldcase(loc.app) ? 1 : 0;
  bool passed = startfn == 0;
  str255 fieldname;
  for (tqclf* c = nullptr; dmclient.nextclf(nullptr, loc, c);) {
    if (c->lib() != loc.app || (named != 0 && c->fileno() != named)) continue;
    short pos = 0;
    if (!passed) {
      // The file classes before the reference's are passed over; its own is
      // searched after the reference's field.
      if (c->fileno() != startfn) continue;
      passed = true;
      pos = startxn;
    }
    rdeftype* def = nullptr;
    if (c->getffmt(def) && def) {
      while (def->nextname(pattern, pos, nocase, exact)) {
        def->getname(pos, fieldname);
        if (!fieldname.empty()) {
          reference.set(loc, c->fileno(), pos);
          return true;
        }
      }
    }
    // A file named with the prefix is the only one searched.
    if (named != 0) return false;
  }
  return false;
}
