// Attribute tables: the item base's own tables and the one an attribute
// number picks, sorted by name once for the whole process, attribute names
// and descriptions, findatt (lookup by name) and the property lists.

#include "engine/notation/attnums.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/instfmt.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tqiroot.h"

namespace attnums {

// The common numbers, in the order every class table stores them.
#define ATTNUMS_COMMON                                                                                          \
  1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12, 31, 16, 17, 18, 19, 28, 20, 21, 22, 23, 24, 25, 26, 27, 42, \
      47, 40, 41, 44, 45, 46, 49, 50, 51, 53, 52, 830, 54, 690, 57

const short kCommonAnums[kCommonCount] = {ATTNUMS_COMMON};

std::vector<short> classtable(std::initializer_list<short> own) {
  std::vector<short> t;
  t.reserve(own.size() + kCommonCount + 2);
  t.push_back(0);
  for (short n : kCommonAnums) t.push_back(n);
  for (short n : own) t.push_back(n);
  t.push_back(0);
  return t;
}

short attnum0[] = {0, ATTNUMS_COMMON, 0};
short attnumObjsextra[] = {0, ATTNUMS_COMMON, 55, 56, 0};
short attnumReportpos[] = {0, ATTNUMS_COMMON, 611, 612, 613, 614, 197, 198, 199, 200, 401, 402, 403, 404, 0};
// 53 appears a second time: the report total answers its own count method.
short attnumReporttotal[] = {0, ATTNUMS_COMMON, 615, 616, 617, 618, 53, 0};
short attnumHistory[] = {0, ATTNUMS_COMMON, 620, 0};
short attnumAppfile[] = {0,   ATTNUMS_COMMON, 114, 100, 101, 102, 180, 181, 103, 105, 321, 320, 117, 108, 109, 110, 111, 112, 115,
                         116, 125, 113, 118, 119, 120, 74, 123, 126, 917, 918, 919, 954, 955, 1041, 1098, 1091, 1143, 962, 0};
short attnumDatafile[] = {0, ATTNUMS_COMMON, 64, 68, 114, 1038, 102, 180, 181, 182, 183, 184, 185, 0};
// The table of context attributes, whose object is only known when the path
// runs: it holds every attribute such an object may answer.
short attnumall0[] = {0, ATTNUMS_COMMON,
#include "engine/notation/attnumall.inc"
                      0};

short* getanumattnum(short anum) {
  switch (anum) {
    case 26:
    case 62:
    case 77:
    case 84:
    case 86:
    case 88:
    case 89:
    case 150:
    case 572:
    case 983:
    case 1007:
    // A running report's current section and object: which object it is
    // is known only when the path runs.
    case 782:
    case 783:
      return attnumall0;
    case 151:
      return attnumObjsextra;
    case 350:
      return attnumHistory;
    case 784:
    case 785:
    case 786:
      return attnumReportpos;
    case 788:
      return attnumReporttotal;
    default:
      return attnum0;
  }
}

namespace {

// The resource text of attribute n (empty when there is none).
void anumresource(short n, str255& text, uchar cset) { rstr(kAnumTextBase + n, text, cset); }

// The name used for sorting and searching: the text in the platform set,
// cut at its first colon wherever it is (a leading colon gives no name).
std::string readsortname(short n) {
  str255 text;
  anumresource(n, text, kCsetPlatform);
  const short colon = text.pos(':', kCsetPlatform);
  if (colon > 0) text.setlen(static_cast<short>(colon - 1));
  return std::string(text.view());
}

// Every lookup by name probes several attributes, so their names are read
// once: the texts are compiled into the program and never change. An entry
// is published once made (a thread that loses the race frees its own); an
// empty name is not kept, so a text read too early is read again.
constexpr short kCachedAnums = 4096;
std::atomic<const std::string*> gSortNames[kCachedAnums];

const std::string& sortname(short n) {
  if (n < 0 || n >= kCachedAnums) {
    thread_local std::string other;
    other = readsortname(n);
    return other;
  }
  std::atomic<const std::string*>& slot = gSortNames[n];
  if (const std::string* known = slot.load(std::memory_order_acquire)) return *known;
  auto* made = new std::string(readsortname(n));
  if (made->empty()) {
    thread_local std::string none;
    delete made;
    none.clear();
    return none;
  }
  const std::string* expected = nullptr;
  if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    delete made;
    return *expected;
  }
  return *made;
}

short comparenames(const std::string& a, const uchar* p, int32_t n) {
  return csetclass::compare(kCsetPlatform, reinterpret_cast<const uchar*>(a.data()), static_cast<int32_t>(a.size()),
                            kCsetPlatform, p, n, 1);
}

}  // namespace

void countAndSortAnums(short* table) {
  if (!table) return;
  short count = 0;
  while (table[count + 1] != 0) ++count;

  // The order comparenames gives (byte by byte in upper case, a shorter
  // name first), from each name's upper-case bytes made once.
  std::vector<std::string> keys(static_cast<size_t>(count));
  struct entry {
    const std::string* key;
    short anum;
  };
  std::vector<entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (short i = 1; i <= count; ++i) {
    std::string& key = keys[static_cast<size_t>(i - 1)];
    key = sortname(table[i]);
    csetclass::convcase(kCsetPlatform, reinterpret_cast<uchar*>(key.data()), static_cast<int32_t>(key.size()), 1);
    entries.push_back({&key, table[i]});
  }
  // Stable: names that compare equal keep their stored order.
  std::stable_sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return *a.key < *b.key; });
  for (short i = 1; i <= count; ++i) table[i] = entries[static_cast<size_t>(i - 1)].anum;
  // The count last: a thread that reads it through ensureCounted sees the
  // entries already sorted.
  std::atomic_ref<short>(table[0]).store(count, std::memory_order_release);
}

namespace {
// A table's count slot, read as countAndSortAnums writes it: once it is not
// 0 the entries are sorted.
short counted(short* table) { return std::atomic_ref<short>(table[0]).load(std::memory_order_acquire); }

bool isSharedTable(const short* table) {
  return table == attnum0 || table == attnumObjsextra || table == attnumReportpos || table == attnumReporttotal ||
         table == attnumHistory || table == attnumAppfile || table == attnumDatafile || table == attnumall0 ||
         table == tqiRoot::attnum0;
}

// Counts and sorts a table seen by every thread (one of the program's or an
// item class's), once: it is sorted under the lock and its count written
// last, so a thread that finds it counted finds it sorted. The program's
// tables are each sorted at their first use, so a start that never names
// an attribute of one does not sort it.
void sortonce(short* table) {
  // The root's table is filled and sorted by the root class itself.
  if (table == tqiRoot::attnum0) {
    tqiRoot::initialise();
    return;
  }
  static std::mutex sorting;
  const std::lock_guard<std::mutex> hold(sorting);
  if (counted(table) == 0 && table[1] != 0) countAndSortAnums(table);
}

// The rest of ensureCounted, out of line so that the common case (a table
// counted long ago) is a test and a return.
[[gnu::noinline]] void countonce(short* table) { sortonce(table); }
}  // namespace

void ensureCounted(short* table) {
  if (!table) return;
  // Every item asks: a table already counted needs nothing more (the
  // acquire of its count orders the sorting before this read).
  if (counted(table) != 0) return;
  countonce(table);
}

void initialise() {
  for (short* table : {attnum0, attnumObjsextra, attnumReportpos, attnumReporttotal, attnumHistory, attnumAppfile,
                       attnumDatafile, attnumall0, tqiRoot::attnum0})
    ensureCounted(table);
}

void getanumtext(short n, strxxx& name) {
  str255 text;
  anumresource(n, text, kCsetNative);
  const short colon = text.pos(':', kCsetNative);
  if (colon > 1) text.setlen(static_cast<short>(colon - 1));
  name = text;
}

void getanumdesc(short n, strxxx& desc) {
  str255 text;
  anumresource(n, text, kCsetNative);
  const short colon = text.pos(':', kCsetNative);
  if (colon > 0) {
    str255 rest;
    rest.copy(text, static_cast<short>(colon + 1), static_cast<short>(text.len() - colon));
    text = rest;
  }
  if (fsch != '~') {
    for (short i = 1; i <= text.len(); ++i)
      if (text[i] == '~') text[i] = fsch;
  }
  desc = text;
}

short findatt(uchar cset, const uchar* text, int32_t len, const short* table) {
  if (!table || !text || len <= 0) return 0;
  // A search of one of the program's tables may come before any item is
  // made (the notation parser searches the context table directly).
  if (isSharedTable(table)) ensureCounted(const_cast<short*>(table));
  const uchar* p = text;
  int32_t n = len;
  tempbuf buf;
  if (cset != kCsetPlatform) {
    uchar* out = nullptr;
    int32_t outlen = 0;
    if (!csetclass::convcset(cset, const_cast<uchar*>(text), len, kCsetPlatform, out, outlen, buf, 0)) return 0;
    p = out;
    n = outlen;
  }
  if (n <= 0 || p[0] != '$') return 0;

  const short count = table[0];
  short low = 1;
  short high = static_cast<short>(count + 1);
  short previous = -1;
  for (;;) {
    const short probe = static_cast<short>((low + high) / 2);
    if (probe == previous) return 0;
    previous = probe;
    if (probe > count) {
      high = probe;
      continue;
    }
    const short anum = table[probe];
    // The text compared with the probed name: positive when the text sorts after it.
    const short c = static_cast<short>(-comparenames(sortname(anum), p, n));
    if (c == 0) return anum;
    if (c > 0)
      low = static_cast<short>(probe + 1);
    else
      high = probe;
  }
}

short findatt(fldval& name, const short* table) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  name.getchar(kCsetNative, p, n, lock, 0);
  return findatt(kCsetNative, p, n, table);
}

short findatt(bsfldval& name, const short* table) {
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = kCsetNative;
  hptrlock lock;
  name.getchar(p, n, lock, cs, 0);
  return findatt(cs, p, n, table);
}

bool newnamelist(qlist& names, fldval& list) {
  if (names.clear(listVariable) == 0) {
    finfotype type;
    type.type = kCharacter;
    type.length = finfotype::kMaxVarLength;
    if (names.addcol(1, type, nullptr) == 1) return true;
    names = qnil;
  }
  list.setempty(kList, 0);
  return false;
}

bool addname(qlist& names, const strxxx& name) {
  const int32_t line = names.insline(0, nullptr, 0);
  if (line <= 0) return false;
  fldval cell;
  cell.setchar(name, 0);
  names.putcval(line, 1, cell);
  return true;
}

void doPropList(fldval& list, short first, short last) {
  qlist names;
  if (!newnamelist(names, list)) return;
  for (int32_t n = first; n <= last; ++n) {
    str255 name;
    fldval::getpreconst(static_cast<short>(n), name);
    if (name.empty()) continue;
    if (!addname(names, name)) break;
  }
  list.setlist(names.getlist(), 1, 0);
}

void doPropListNames(fldval& list, const std::vector<std::string>& names) {
  qlist made;
  if (!newnamelist(made, list)) return;
  for (const std::string& name : names)
    if (!addname(made, str255(name.c_str(), kCsetNative))) break;
  list.setlist(made.getlist(), 1, 0);
}

void doPropList(fldval& list, tqappfile* lib, short kind, short kind2, int32_t leaveout) {
  qlist names;
  if (!newnamelist(names, list)) return;
  for (int32_t cls = 0; instfmt::nextclass(lib, cls);) {
    const classref ref{lib, cls};
    const short type = instfmt(ref).gettype();
    if ((type != kind && (kind2 == 0 || type != kind2)) || cls == leaveout) continue;
    str255 name;
    instfmt::getclassname(ref, name);
    if (!addname(names, name)) break;
  }
  list.setlist(names.getlist(), 1, 0);
}

void doPropListLibsBefore(fldval& list, const tqappfile* lib) {
  qlist names;
  if (!newnamelist(names, list)) return;
  for (tqappfile* at = nullptr; liblist().next(at) && at != lib;)
    if (!addname(names, libsettings().internalname(at))) break;
  list.setlist(names.getlist(), 1, 0);
}

void doPropListSqlClasses(fldval& list, tqappfile* lib, int32_t fn) {
  qlist names;
  if (!newnamelist(names, list)) return;
  addname(names, str255());
  const bool variable = fn == 121 || fn == 125 || fn == 126 || fn == 127;
  auto sqlclass = [](const classref& ref) {
    const short type = instfmt(ref).gettype();
    return type == kSqlSchemaClass || type == kSqlTableClass || type == kSqlQueryClass;
  };
  // The library's own classes by name, then those of every other open
  // library by full name (library, separator, class); false once no line
  // can be added.
  auto addclasses = [&](tqappfile* at, bool fullnames) {
    for (int32_t cls = 0; instfmt::nextclass(at, cls);) {
      const classref ref{at, cls};
      if (!sqlclass(ref)) continue;
      str255 name, shown;
      instfmt::getclassname(ref, name);
      if (fullnames) {
        shown.assign(libsettings().internalname(at));
        shown.concat(sepch, kCsetNative);
      }
      shown.concat(name);
      if (!addname(names, shown)) return false;
    }
    return true;
  };
  // The component store's library is no library of the application.
  tqappfile* const store = compstore().storelibrary();
  if (lib && variable && addclasses(lib, false))
    for (tqappfile* at = nullptr; liblist().next(at);)
      if (at != lib && at != store && !addclasses(at, true)) break;
  list.setlist(names.getlist(), 1, 0);
}

void doPropListSubtypes(fldval& list, int32_t type, tqappfile* lib, int32_t fn) {
  switch (type) {
    case kDate:
      doPropList(list, 80, 84);
      break;
    case kCharacter:
      doPropList(list, 50, 54);
      break;
    case kNumber:
      doPropList(list, 60, 79);
      break;
    case kInteger:
      doPropList(list, 55, 59);
      break;
    case kObject:
      list.setempty(kObject, 0);
      break;
    case kList:
    case kRow:
      doPropListSqlClasses(list, lib, fn);
      break;
    default:
      list.setempty(kList, 0);
      break;
  }
}

void filltable(short* table, const short* own, int count) {
  int n = 1;
  for (short anum : kCommonAnums) table[n++] = anum;
  for (int i = 0; i < count; ++i) table[n++] = own[i];
  table[n] = 0;
  countAndSortAnums(table);
}

short* newtable(const short* own, int count) {
  assert(count >= 0);
  auto* table = new short[1 + kCommonCount + static_cast<size_t>(count) + 1];
  filltable(table, own, count);
  return table;
}

}  // namespace attnums

void tqitemref::doPropListSqlClasses(fldval& list, tqappfile* lib) {
  // A given library counts as the local variables' kind.
  int32_t fn = 127;
  if (!lib) getFnAndApp(fn, lib);
  attnums::doPropListSqlClasses(list, lib, fn);
}
