// Member lists: the list of members with its columns and flags, adding,
// reading and ordering entries, and the lists of variables, methods,
// component members and fields built along a class's levels.

#include "library/memberlist.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/calc/fnpriv.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "platform/errors.h"

namespace {

// Two digits for the flags byte plus eight for the 32-bit order number. ordernumberof takes a text
// of any other length as no key at all, so this length and the layout in orderkey have to change
// together.
constexpr int32_t kOrderKeyLength = 10;
constexpr int32_t kLongText = 100000000;
// Lists of members cover the class and at most nine superclasses; field
// lists at most ten.
constexpr short kMemberSuperLevels = kMaxInheritLevels - 1;

// The column definition of a member list.
rdeftype* memberdef() {
  // The constructor reports failure through err while the nothrow new reports it as null, so both
  // are tested. The code after merror uses d unchecked and so relies on merror not returning.
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  // Columns count from 1, so entry 0 is only a filler that lets kNames[n] line up with column n. A
  // new column needs its name here, its place in the switch and a higher kMVColumns.
  static const char* const kNames[] = {"", "name", "inherited", "library", "class", "kind",
                                       "number", "flags", "order", "initval"};
  for (short n = kMVColumns; n >= 1; --n) {
    finfotype f;
    switch (n) {
      case kMVName: f.type = kCharacter; f.length = 256; break;
      case kMVOrder:
      case kMVInitVal: f.type = kCharacter; f.length = kLongText; break;
      default: f.type = kInteger; f.subtype = 0; break;
    }
    d->setfinfo(n, f);
    d->setname(n, str255(kNames[n], kCsetNative));
  }
  d->buildnameind();
  return d;
}

bool isempty(const fmtref& r) { return r.app == nullptr; }

fmtref classof(const locptype& loc) {
  fmtref ref;
  loc.getfref(ref);
  return ref;
}

// The location of a level of loc's chain: its class, and in an instance the
// level made for that class, so that the level's variables are its own.
locptype levelloc(const locptype& loc, const fmtref& cls) {
  // A location already at this class is returned unchanged, so the first level of a walk keeps its
  // own instance and its inherited setting.
  if (sameclass(classof(loc), cls)) return loc;
  locptype at = loc;
  at.app = cls.app;
  at.cls = cls.cls + locptype::kClassBase;
  at.inherited = 1;
  // The level is looked for first below the instance itself, then below the instance gettop gives.
  // When neither has one for this class, the location keeps the instance it came with.
  if (superinst* inst = loc.getsuperinst()) {
    superinst* level = inst->getsuperinst(cls);
    if (!level && inst->gettop()) level = inst->gettop()->getsuperinst(cls);
    if (level) at.inst = level;
  }
  return at;
}

str255 decimal(int32_t n) {
  const std::string s = std::to_string(n);
  return str255(s.c_str(), kCsetNative);
}

// The order key of a flags byte and an order number.
str255 orderkey(short flags, int32_t order) {
  char key[kOrderKeyLength + 1];
  const uint32_t f = static_cast<uchar>(flags);
  key[0] = static_cast<char>(gDMRmapHexToAscii(static_cast<uchar>(f >> 4)));
  key[1] = static_cast<char>(gDMRmapHexToAscii(static_cast<uchar>(f & 15)));
  const uint32_t v = static_cast<uint32_t>(order);
  for (int i = 0; i < 8; ++i) key[2 + i] = static_cast<char>(gDMRmapHexToAscii(static_cast<uchar>((v >> (28 - 4 * i)) & 15)));
  key[kOrderKeyLength] = 0;
  return str255(key, kCsetNative);
}

// Skips the two flags digits and rebuilds the number from the other eight, so "0A10000003" gives
// 0x10000003. A line whose order column was never filled has an empty key and reads as order 0.
int32_t ordernumberof(const str255& key) {
  if (key.len() != kOrderKeyLength) return 0;
  uint32_t v = 0;
  const std::string_view s = key.view();
  for (int i = 2; i < kOrderKeyLength; ++i) v = (v << 4) | gDMRmapAsciiToHex(static_cast<uchar>(s[static_cast<size_t>(i)]));
  return static_cast<int32_t>(v);
}

serviceslot<memberservice>& memberslot() {
  // A static inside the function is constructed on the first call, so a service can be set during
  // the start-up of another unit without depending on the order in which units are initialised.
  static serviceslot<memberservice> slot;
  return slot;
}

}  // namespace

// The built-in answers return false and leave the output arguments alone. Callers treat false as
// "nothing here": levelsof falls back to the class's levels, addExtEntries adds no lines and
// addFields keeps the hidden state it had.
bool memberservice::instancelevels(superinst*, short, memberlevels&) { return false; }
bool memberservice::componententries(const strxxx&, EXTobjectId*, uchar, std::vector<componententry>&) {
  return false;
}
bool memberservice::reportsection(const fmtref&, short, short&) { return false; }

memberservice* setmemberservice(memberservice* service) { return memberslot().set(service); }
memberservice& members() { return memberslot().get(); }

// ---------------------------------------------------------------------------
// Making and copying

instMVlist::instMVlist(uchar ignoreCase, short& err)
    : lsttype(listVariable, memberdef(), 1, 0, err), mIgnoreCase(ignoreCase ? 1 : 0) {}

// The library table has to be copied with the lines, because column 3 holds only positions in that
// table and would mean nothing without it. A null source gives the flags their defaults:
// case-sensitive and sorted.
instMVlist::instMVlist(instMVlist* source, short& err)
    : lsttype(source, err),
      mIgnoreCase(source ? source->mIgnoreCase : 0),
      mSorted(source ? source->mSorted : 1),
      mLibs(source ? source->mLibs : std::vector<tqappfile*>{}) {}

instMVlist* instMVlist::duplicateList(instMVlist* source) {
  short err = 0;
  auto* copy = new (std::nothrow) instMVlist(source, err);
  if (!copy || err) merror();
  return copy;
}

instMVlist::~instMVlist() = default;

// Numbers are positions in mLibs plus one, handed out in the order libraries are first met.
// Entries are only ever appended, since removing or moving one would change the library of the
// lines already stored. A null library is 0 and takes no place in the table.
int32_t instMVlist::libraryno(tqappfile* app) {
  if (!app) return 0;
  for (size_t i = 0; i < mLibs.size(); ++i)
    if (mLibs[i] == app) return static_cast<int32_t>(i + 1);
  mLibs.push_back(app);
  return static_cast<int32_t>(mLibs.size());
}

tqappfile* instMVlist::libraryof(int32_t no) const {
  return no >= 1 && no <= static_cast<int32_t>(mLibs.size()) ? mLibs[static_cast<size_t>(no - 1)] : nullptr;
}

// Reads a number column, with 0 for a line outside the list. The flag tests and the order of
// external entries build on that 0, so they need no range check of their own.
int32_t instMVlist::getlong(int32_t line, short col) {
  if (!inrange(line)) return 0;
  fldval v;
  getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// Unlike getlong, this does not check the line. Callers make sure that it exists, as putLine does
// by extending the list first.
void instMVlist::putlong(int32_t line, short col, int32_t value) {
  fldval v;
  v.setlong(value);
  putcval(line, col, v);
}

// ---------------------------------------------------------------------------
// Adding and changing lines

int32_t instMVlist::addLine(const strxxx& name, uchar inherited, const fmtref& cls, int32_t kind, short number,
                            int32_t line, int32_t flags) {
  // A line below 1 asks the list to choose the place. A given line is used as it stands, even in a
  // sorted list, and then neither the name order nor the duplicate rule is applied.
  if (line < 1) {
    if (mSorted) {
      int32_t lo = 1, hi = linecnt() + 1;
      while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        str255 at;
        getName(mid, at);
        if (at.compare(name, mIgnoreCase) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo <= linecnt()) {
        str255 at;
        getName(lo, at);
        // Only inherited entries are refused. Walks therefore add the class itself first and its
        // superclasses after it, nearest first, so that the nearest definition of a name is the
        // one that stays. An own entry with an equal name goes in before the existing one.
        if (at.compare(name, mIgnoreCase) == 0 && inherited) return 0;
      }
      line = lo;
    } else {
      line = linecnt() + 1;
    }
  }
  // A position beyond the end becomes an append, so no empty lines arise between the old end and
  // the new entry.
  if (line > linecnt() + 1) line = linecnt() + 1;
  if (lstexp(linecnt() + 1, line)) merror();
  putLine(line, name, inherited, cls, kind, number, flags);
  return line;
}

// Rewrites columns 1 to 7 and leaves the order key and the initial value as they were. The whole
// flags column is replaced, including the web-service type in its high half, so a caller that
// wants to keep it passes the old flags, as makeFieldsList does.
void instMVlist::putLine(int32_t line, const strxxx& name, uchar inherited, const fmtref& cls, int32_t kind,
                         short number, int32_t flags) {
  if (line < 1) return;
  // A line past the end extends the list up to it, which is how addFields and addLine for a
  // variable reference append entries.
  if (line > linecnt() && lstexp(line, 0)) merror();
  setName(line, name);
  putlong(line, kMVInherited, inherited ? 1 : 0);
  putlong(line, kMVLibrary, libraryno(cls.app));
  putlong(line, kMVClass, cls.app ? cls.cls : 0);
  putlong(line, kMVKind, kind);
  putlong(line, kMVNumber, number);
  putlong(line, kMVFlags, flags);
}

void instMVlist::putMethod(int32_t line, const strxxx& name, uchar inherited, const fmtref& cls, short group,
                           short method) {
  // For a method the group goes in the kind column and the method in the number column. getMethod
  // reads them back the same way round.
  putLine(line, name, inherited, cls, group, method, 0);
}

int32_t instMVlist::addField(const strxxx& name, const fmtref& cls, short field, uchar atTop) {
  const uchar was = mSorted;
  mSorted = 0;
  const int32_t line = addLine(name, 0, cls, field, 0, atTop ? 1 : 0, 0);
  mSorted = was;
  return line;
}

int32_t instMVlist::addMethod(const strxxx& name, const fmtref& cls, short group, short method, uchar unsorted,
                              uchar keepOrder, int32_t line) {
  instfmt view(cls);
  const uchar was = mSorted;
  if (unsorted) mSorted = 0;
  // The entry goes in as the class's own, so a duplicate name does not refuse it. With keepOrder
  // the call can also change the order position stored in the class, not just this list.
  const int32_t at = addMethodLine(kMVMethodFlags, view, name, 0, cls, group, method, line, keepOrder);
  mSorted = was;
  return at;
}

int32_t instMVlist::addMethodLine(short orderFlags, instfmt& cls, const strxxx& name, uchar inherited,
                                  const fmtref& ref, short group, short method, int32_t line, uchar keepOrder) {
  const int32_t at = addLine(name, inherited, ref, group, method, line, 0);
  if (!at) return 0;
  int32_t order;
  short flags;
  if (orderFlags >= 0) {
    // The added bit puts own methods behind inherited ones with the same flags: position 5 becomes
    // key 0A00000005 when inherited and 0A10000005 when own.
    order = cls.getseqnorder(group, method) + (inherited ? 0 : kMVOwnOrder);
    flags = orderFlags;
  } else {
    // External entries have no stored position, so the line they were inserted at serves as their
    // order. Their flags digits are 00, so reorderMethods puts them before methods listed with
    // kMVMethodFlags.
    order = at;
    flags = 0;
  }
  if (!inherited && keepOrder && at > 1) {
    const int32_t before = getMethodOrder(at - 1);
    if (before > order) {
      order = before + 1;
      // The stored position is the class's own numbering, without the bit
      // that puts own methods after inherited ones.
      cls.setseqnorder(group, method, order & ~kMVOwnOrder);
    }
  }
  setMethodOrder(at, order, flags);
  setWebServiceMethodType(at, cls.getWebServiceMethodType(group, method, false));
  return at;
}

int32_t instMVlist::addLine(fldfnxn& ref) {
  const uchar was = mSorted;
  mSorted = 0;
  const int32_t line = linecnt() + 1;
  putLine(line, 0, ref);
  mSorted = was;
  // putLine adds nothing when a task variable's location cannot be turned into a task location.
  // The list is then no longer than before, and the result is 0.
  return line <= linecnt() ? line : 0;
}

void instMVlist::putLine(int32_t line, uchar inherited, fldfnxn& ref) {
  // Works on a copy, because maketasklocp changes the location and the caller's reference has to
  // stay as it is. The entry's class is then taken from the converted location.
  locptype at = ref.loc;
  const int32_t kind = ref.getfn1();
  if (kind == kMVTaskVars && !at.maketasklocp()) return;
  str255 name;
  dmcGetname(ref, 0, name);
  putLine(line, name, inherited, classof(at), kind, ref.getxn1(), 0);
}

void instMVlist::setName(int32_t line, const strxxx& name) {
  if (!inrange(line)) return;
  str255 s = name;  // independent of the caller's string, at most 255 characters
  fldval v;
  v.setchar(s, 0);
  putcval(line, kMVName, v);
}

void instMVlist::setMethodOrder(int32_t line, int32_t order, short orderFlags) {
  if (!inrange(line)) return;
  fldval v;
  v.setchar(orderkey(orderFlags, order), 0);
  putcval(line, kMVOrder, v);
}

void instMVlist::setWebServiceMethodType(int32_t line, short type) {
  if (!inrange(line)) return;
  // Only the high half is replaced, so the orphan and hidden bits survive. Type 3 on a line with
  // flags 2 gives 0x00030002, and getWebServiceMethodType reads 3 back.
  const uint32_t low = static_cast<uint32_t>(getlong(line, kMVFlags)) & 0xFFFF;
  putlong(line, kMVFlags, static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(type)) << 16) | low));
}

void instMVlist::setInitVal(int32_t line, rdeftype* def, short number, const locptype& loc) {
  if (!inrange(line) || !def || number < 1 || number > def->fldcnt()) return;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t length = 0;
  // The lock is declared at function level so that it still holds while dmcUntokcalc reads the
  // tokens further down.
  hptrlock lock;
  def->getinitval(number, kind, tokens, length, lock);
  fldval v;
  ownedhandle text;  // the value takes a copy
  uchar cset = kCsetNative;
  // A variable without tokens, a conversion that returns non-zero and an empty result all store an
  // empty text, so an earlier value in the column never remains.
  if (tokens && length > 0 && dmcUntokcalc(loc, kind, tokens, length, text.h, cset) == 0 && text.h.used() > 0)
    v.setchar(cset, text.h.data(), text.h.used(), 0);
  else
    v.setchar(str255(), 0);
  putcval(line, kMVInitVal, v);
}

void instMVlist::reorderMethods() {
  // Once the lines follow the order key, a binary search by name would miss entries. Clearing the
  // flag makes findName scan line by line and addLine append.
  mSorted = 0;
  const int32_t n = linecnt();
  std::vector<std::pair<std::string, int32_t>> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    // The keys are read before any line moves, each with its original line number. Lines without a
    // key have an empty text and sort first.
    str255 key;
    gettext(i, kMVOrder, key);
    keys.emplace_back(std::string(key.view()), i);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Moves the lines into the sorted order: position i receives the line
  // that belongs there, wherever the earlier swaps left it.
  std::vector<int32_t> where(static_cast<size_t>(n) + 1), at(static_cast<size_t>(n) + 1);
  // where[x] is the present position of original line x, and at[p] is the original line now at
  // position p. Each swap must update both, or later steps would fetch the wrong line.
  for (int32_t i = 1; i <= n; ++i) where[static_cast<size_t>(i)] = at[static_cast<size_t>(i)] = i;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t want = keys[static_cast<size_t>(i - 1)].second;
    const int32_t from = where[static_cast<size_t>(want)];
    if (from == i) continue;
    swaplines(i, from);
    const int32_t displaced = at[static_cast<size_t>(i)];
    at[static_cast<size_t>(from)] = displaced;
    where[static_cast<size_t>(displaced)] = from;
    at[static_cast<size_t>(i)] = want;
    where[static_cast<size_t>(want)] = i;
  }
}

// ---------------------------------------------------------------------------
// Reading lines

void instMVlist::gettext(int32_t line, short col, strxxx& text) {
  // The text is emptied before the range check, so a line outside the list gives an empty text and
  // not what the caller's string held before.
  text.clear();
  if (!inrange(line)) return;
  fldval v;
  getcval(line, col, kCharacter, 0, v);
  v.getchar(text, 0);
}

void instMVlist::getName(int32_t line, strxxx& name) { gettext(line, kMVName, name); }

bool instMVlist::getLine(int32_t line, fmtref& cls, int32_t& kind, short& number) {
  // All outputs are reset first, so they hold defined values even when the result is false. An
  // entry of an external component has library number 0: it returns true with an empty class,
  // which is how getExtComments recognises it.
  cls = fmtref{};
  kind = 0;
  number = 0;
  if (!inrange(line)) return false;
  if (tqappfile* app = libraryof(getlong(line, kMVLibrary))) cls = fmtref{app, getlong(line, kMVClass)};
  kind = getlong(line, kMVKind);
  number = static_cast<short>(getlong(line, kMVNumber));
  return true;
}

bool instMVlist::getField(int32_t line, fmtref& cls, short& field) {
  int32_t kind = 0;
  short number = 0;
  const bool ok = getLine(line, cls, kind, number);
  // Field lists keep the field number in the kind column, not in the number column.
  field = static_cast<short>(kind);
  return ok;
}

bool instMVlist::getMethod(int32_t line, fmtref& cls, short& group, short& method) {
  int32_t kind = 0;
  const bool ok = getLine(line, cls, kind, method);
  group = static_cast<short>(kind);
  return ok;
}

int32_t instMVlist::getMethodOrder(int32_t line) {
  str255 key;
  gettext(line, kMVOrder, key);
  return ordernumberof(key);
}

short instMVlist::getWebServiceMethodType(int32_t line) {
  return static_cast<short>(static_cast<uint32_t>(getlong(line, kMVFlags)) >> 16);
}

void instMVlist::getInitVal(int32_t line, strxxx& text) { gettext(line, kMVInitVal, text); }

bool instMVlist::isInherited(int32_t line) { return getlong(line, kMVInherited) != 0; }
bool instMVlist::isOrphanField(int32_t line) { return (getlong(line, kMVFlags) & kMVOrphan) != 0; }
bool instMVlist::isHiddenField(int32_t line) { return (getlong(line, kMVFlags) & kMVHidden) != 0; }

// Gives the first line with the name, or 0. A list sorted by name is searched by halves, any other
// from the top, so the result depends on mSorted telling the truth about the order of the lines.
int32_t instMVlist::findName(const strxxx& name) {
  str255 at;
  if (mSorted) {
    int32_t lo = 1, hi = linecnt() + 1;
    while (lo < hi) {
      const int32_t mid = (lo + hi) / 2;
      getName(mid, at);
      if (at.compare(name, mIgnoreCase) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo > linecnt()) return 0;
    getName(lo, at);
    return at.compare(name, mIgnoreCase) == 0 ? lo : 0;
  }
  for (int32_t i = 1; i <= linecnt(); ++i) {
    getName(i, at);
    if (at.compare(name, mIgnoreCase) == 0) return i;
  }
  return 0;
}

bool instMVlist::getFnxn(int32_t line, locptype loc, fldfnxn& ref) {
  fmtref cls;
  int32_t kind = 0;
  short number = 0;
  if (!getLine(line, cls, kind, number) || isempty(cls)) return false;
  // The location was passed by value, so turning it into a task location here does not reach the
  // caller.
  if (kind == kMVTaskVars && !loc.maketasklocp()) return false;
  // An entry records only its class, not an instance. The chain of loc is walked again to find the
  // level with that class, and levelloc then supplies the instance that belongs to the level.
  for (const fmtref& level : classchain(classof(loc), kMemberSuperLevels)) {
    if (!sameclass(level, cls)) continue;
    ref.set(levelloc(loc, level), kind, number);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Building lists

namespace {

instMVlist* newlist(uchar ignoreCase) {
  short err = 0;
  auto* list = new (std::nothrow) instMVlist(ignoreCase, err);
  if (!list || err) merror();
  return list;
}

// The name a superclass names a class by (empty when none).
str255 supername(const fmtref& cls) {
  // A class without a superclass, or whose library does not open as a store, gives an empty name.
  // For a class derived from an external component the name starts with sepch, which addExt and
  // getExtComments test for.
  str255 name;
  if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) {
    fmtref super;
    classdir(lib).getsuperclass(cls.cls, super, &name);
  }
  return name;
}

bool istablerowvariable(const strxxx& name) {
  for (int32_t id : {kTextOldRowVariable, kTextWorkRowVariable}) {
    str255 text;
    rstr(id, text);
    // An empty resource text is passed over, so a missing text never counts as a match. The
    // comparison ignores case.
    if (!text.empty() && text.compare(name, 1) == 0) return true;
  }
  return false;
}

}  // namespace

instMVlist* instMVlist::makeVariablesList(const locptype& loc, int32_t kind, uchar asParams, uchar withInit) {
  instMVlist* list = newlist(tqclientsvc::ignfldcase(loc.app) ? 1 : 0);
  // Parameters must not be put in name order, since their sequence matters. They are appended as
  // found and sorted on their parameter number at the end.
  if (kind == kMVLocalVars && asParams) list->mSorted = 0;
  locptype at = loc;
  if (kind == kMVTaskVars && !at.maketasklocp()) return list;
  const bool walk = kind == kMVClassVars || kind == kMVTaskVars || kind == kMVInstVars;
  const fmtref first = classof(at);
  std::vector<fmtref> chain;
  if (walk)
    chain = classchain(first, kMemberSuperLevels);
  else
    chain.push_back(first);
  // Without a class there is nothing to list, except for kMVNoClassVars, whose variables are
  // looked up by location alone.
  if (chain.empty() || (isempty(chain[0]) && kind != kMVNoClassVars)) return list;
  for (size_t i = 0; i < chain.size(); ++i) {
    const locptype level = i > 0 ? levelloc(at, chain[i]) : at;
    rdeftype* def = nullptr;
    uchar owned = 0;
    // The definition in use by the data manager is asked for only when no initial values are
    // wanted. With withInit the search starts at the library's definition instead.
    if (!withInit) dmcGetffmt(level, kind, def);
    if (!def) dmrGetlibffmt(level, kind, -1, -1, def, owned);
    // The class's own stored definition when the data manager has none for
    // it (a class not run yet).
    if (!def && kind != kMVLocalVars && kind != kMVNoClassVars && !isempty(chain[i])) {
      def = instfmt(chain[i]).getvardef(kind);
      owned = 0;
    }
    if (!def) continue;
    // Frees the definition at the end of this turn of the loop, but only if dmrGetlibffmt handed
    // over ownership. Definitions from the other two sources belong to someone else and must not
    // be deleted here.
    std::unique_ptr<rdeftype> held(owned ? def : nullptr);
    const bool table = kind == kMVInstVars && !isempty(chain[i]) && instfmt(chain[i]).gettype() == kFmtTable;
    for (short f = 1; f <= def->fldcnt(); ++f) {
      str255 name;
      def->getname(f, name);
      if (name.empty() || (table && istablerowvariable(name))) continue;
      short pflags = 0;
      const short parm = kind == kMVLocalVars ? def->getparmno(f, pflags) : 0;
      // Local variables with a parameter number are the parameters. With asParams only those are
      // listed, without it only the others.
      if (kind == kMVLocalVars && (asParams ? parm == 0 : parm != 0)) continue;
      const int32_t line = list->addLine(name, i > 0 ? 1 : 0, chain[i], kind, f, 0, 0);
      if (!line) continue;
      if (asParams) list->setMethodOrder(line, parm, kMVMethodFlags);
      if (withInit) list->setInitVal(line, def, f, level);
    }
  }
  if (asParams) list->reorderMethods();
  return list;
}

memberlevels instMVlist::classlevels(const fmtref& cls, short field) {
  memberlevels levels;
  str255 name;
  // Field numbers differ from class to class, so a field is followed up the chain by name. The
  // name is read once from the class itself.
  if (field > 0) {
    classholder c(cls);
    if (c.get()) c->getfldname(field, name);
  }
  const std::vector<fmtref> chain = classchain(cls, kMemberSuperLevels);
  for (size_t i = 0; i < chain.size(); ++i) {
    short group = field;
    if (i > 0 && field != 0) {
      classholder c(chain[i]);
      group = c.get() ? c->findfld(name, 1, 0) : 0;
      // The second form of the lookup is tried only when the first finds nothing. A level where
      // both fail gets -1 and stays in the sequence, because its superclass may still name an
      // external component.
      if (!group && c.get()) group = c->findfld(name, 1, 1);
      if (!group) group = -1;
    }
    levels.push_back({chain[i], group});
    // A field of the class's own is in no superclass; a field without a
    // name cannot be found in one.
    if (group >= 1 && group < kFirstSuperField) break;
    if (i == 0 && field > 0 && name.empty()) break;
  }
  return levels;
}

void instMVlist::addExtEntries(instfmt& view, const strxxx& component, EXTobjectId* object, short group,
                               uchar properties) {
  std::vector<componententry> entries;
  if (!members().componententries(component, object, properties, entries)) return;
  for (const componententry& e : entries) {
    if (e.flags & kComponentEntryHidden) continue;
    const std::string_view text = e.text.view();
    const size_t colon = text.find(':');
    // The name is the text before the first colon: "open:Opens it" gives "open". Without a colon
    // find returns npos, and substr then takes the whole text.
    const std::string name(text.substr(0, colon));
    if (name.empty()) continue;
    // The entry is added as inherited and with an empty class. In a sorted list it is therefore
    // refused when a method of that name is already there.
    addMethodLine(-1, view, str255(name.c_str(), e.text.cset()), 1, fmtref{}, group, e.number, 0, 0);
  }
}

void instMVlist::addExt(instfmt& view, const fmtref& cls, short group, uchar properties) {
  const str255 name = supername(cls);
  if (name.empty() || static_cast<uchar>(name.view()[0]) != sepch) return;
  addExtEntries(view, name, nullptr, group, properties);
}

instMVlist* instMVlist::makeMethodsList(const memberlevels& levels, uchar withPrivate, uchar inheritedOnly,
                                        EXTobjectId* object, uchar reorder) {
  instMVlist* list = newlist(1);
  for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(kMaxInheritLevels); ++i) {
    const memberlevel& level = levels[i];
    instfmt view(level.cls);
    if (isempty(level.cls)) {
      // A level without a class ends the walk. It is the place where the members of a component
      // object are added, after those of all levels before it.
      if (object) list->addExtEntries(view, str255(), object, level.group, 0);
      break;
    }
    const short g = level.group;
    const bool first = i == 0;
    // Group -1 has no methods to list, and inheritedOnly leaves out the class itself. Neither case
    // skips addExt below, so a component superclass still contributes its members.
    if (g >= 0 && !(inheritedOnly && first)) {
      for (short n = 0; n < view.getscnt(g); ++n) {
        str255 name;
        view.getseqnname(g, n, name);
        if (!name.empty()) {
          // A name that does not start with $ is private. It is listed only for the class itself
          // and only on request, never from a superclass.
          if (name.view()[0] != '$' && !(withPrivate && first)) continue;
        } else {
          // An unnamed method is listed under its number, so method 7 appears as "7", and only if
          // it has content. The same limits apply as for private methods.
          if (!(first && withPrivate) || view.isseqnempty(g, n, 0)) continue;
          name = decimal(n);
        }
        list->addMethodLine(kMVMethodFlags, view, name, first ? 0 : 1, level.cls, g, n, 0, 0);
      }
    }
    list->addExt(view, level.cls, g, 0);
  }
  if (reorder) list->reorderMethods();
  return list;
}

namespace {

// The levels of a location: its instance's, when asked and it gives them,
// else those of its class.
memberlevels levelsof(const locptype& loc, short field, uchar throughInstance) {
  memberlevels levels;
  // If the service returns false, whatever it left in levels is dropped and the sequence is built
  // afresh from the class.
  if (throughInstance && loc.getsuperinst() && members().instancelevels(loc.getsuperinst(), field, levels))
    return levels;
  return instMVlist::classlevels(classof(loc), field);
}

}  // namespace

instMVlist* instMVlist::makeMethodsList(const locptype& loc, short field, uchar withPrivate, uchar inheritedOnly,
                                        EXTobjectId* object, uchar throughInstance, uchar reorder) {
  memberlevels levels = levelsof(loc, field, throughInstance);
  // A walk that ends at a class reference without a class adds the given
  // object's members there.
  if (object && (levels.empty() || !isempty(levels.back().cls))) levels.push_back({fmtref{}, field});
  return makeMethodsList(levels, withPrivate, inheritedOnly, object, reorder);
}

instMVlist* instMVlist::makePropsList(const locptype& loc, short field, uchar, uchar, EXTobjectId* object) {
  instMVlist* list = newlist(1);
  memberlevels levels = levelsof(loc, field, 1);
  for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(kMaxInheritLevels); ++i) {
    instfmt view(levels[i].cls);
    if (isempty(levels[i].cls)) break;
    // Class properties are not listed here; each level adds only the properties of the component
    // its superclass names. The object's own come last, so a name that is already present is
    // refused.
    list->addExt(view, levels[i].cls, levels[i].group, 1);
  }
  if (object) {
    instfmt none;
    list->addExtEntries(none, str255(), object, field, 1);
  }
  return list;
}

void instMVlist::append(instMVlist& other) {
  for (int32_t i = 1; i <= other.linecnt(); ++i) {
    const int32_t at = linecnt() + 1;
    if (lstexp(at, 0)) merror();
    copyline(at, &other, i);
    // The copied line still has the library number of the other list's table, so it is translated.
    // A library that is 1 there and 2 here changes from 1 to 2, while 0 for external entries stays
    // 0.
    putlong(at, kMVLibrary, libraryno(other.libraryof(other.getlong(i, kMVLibrary))));
  }
}

instMVlist* instMVlist::makeLocalMethodsList(const locptype& loc, short field, uchar reorder) {
  instMVlist* list = newlist(1);
  const fmtref cls = classof(loc);
  if (isempty(cls)) return list;
  instfmt view(cls);
  auto addnamed = [&](instMVlist& into, short g, instMVlist* skip) {
    for (short n = 0; n < view.getscnt(g); ++n) {
      str255 name;
      view.getseqnname(g, n, name);
      // With skip given, a class method is left out when the field has a method of the same name,
      // which takes its place.
      if (name.empty() || (skip && skip->findName(name))) continue;
      into.addMethodLine(kMVMethodFlags, view, name, 0, cls, g, n, 0, 0);
    }
  };
  addnamed(*list, field, nullptr);
  if (reorder) list->reorderMethods();
  if (field > 0) {
    // Class methods are collected in a list of their own, so that ordering them does not mix them
    // with the field's methods. Appending puts them after the field's. For field 0 the first pass
    // has already listed the class methods.
    std::unique_ptr<instMVlist> classmethods(newlist(1));
    addnamed(*classmethods, 0, list);
    if (reorder) classmethods->reorderMethods();
    list->append(*classmethods);
  }
  return list;
}

// Adds the fields of one level and calls itself for the superclass at the point where its fields
// belong, so the list comes out in combined field order. Each level has its own hidden state,
// starting with shown.
void instMVlist::addFields(const std::vector<fmtref>& chain, size_t level, uchar numberUnnamed,
                           uchar withInheritance, int inheritedFirst, const fmtref* subReport) {
  classholder c(chain[level]);
  if (!c.get()) return;
  const fmtref& cls = chain[level];
  const bool deeper = withInheritance && level + 1 < chain.size() && level + 1 <= kMaxInheritLevels;
  const short position = withInheritance ? c->getinheritedorder() : 0;
  // Position 0 in the starting class puts superclass fields first. The choice is made only here
  // and passed down, so every deeper level follows the starting class.
  if (level == 0) inheritedFirst = position == 0 ? 1 : 0;
  // The section records of a report superclass decide whether the fields
  // that follow them show in the subclass.
  classholder sub(subReport && level > 0 && c->getfmtty() == kFmtReport ? *subReport : fmtref{});
  int32_t hidden = 0;
  bool placed = false;
  const short count = c->getownfldcnt();
  for (short f = 1; f <= count; ++f) {
    // With position 3 the order is own fields 1 and 2, the whole superclass part, then own field 3
    // onwards. A position that no field number matches leaves placed false, and the superclass
    // part is added after the loop.
    if (deeper && !placed && (inheritedFirst ? f == 1 : f == position)) {
      addFields(chain, level + 1, numberUnnamed, withInheritance, inheritedFirst, subReport);
      placed = true;
    }
    short section = 0;
    if (sub.get() && members().reportsection(cls, f, section)) {
      // Section 17 asks about attribute 229 and section 18 about 237. The section shows only if
      // the subclass inherits that attribute; sections 13 and 25 are hidden in either case. The
      // result stays in force for all following fields until the next section record.
      const short attribute = static_cast<short>(section > 17 ? 219 + section : 212 + section);
      hidden = sub->isInherited(attribute) && section != 13 && section != 25 ? 0 : kMVHidden;
    }
    str255 name;
    c->getfldname(f, name);
    if (name.empty() && numberUnnamed) name = decimal(f);
    if (name.empty()) continue;
    putLine(linecnt() + 1, name, level > 0 ? 1 : 0, cls, f, 0, hidden);
  }
  if (deeper && !placed) addFields(chain, level + 1, numberUnnamed, withInheritance, inheritedFirst, subReport);
}

instMVlist* instMVlist::makeFieldsList(const locptype& loc, uchar numberUnnamed, uchar withInheritance,
                                       uchar withOrphans) {
  instMVlist* list = newlist(1);
  // Field lists keep field order, so sorting is off and equal names from different levels can
  // stand side by side.
  list->mSorted = 0;
  const fmtref cls = classof(loc);
  if (isempty(cls)) return list;
  const std::vector<fmtref> chain = withInheritance ? classchain(cls, kMaxInheritLevels) : std::vector<fmtref>{cls};
  classholder c(cls);
  if (!c.get()) return list;
  const fmtref* sub = c->getfmtty() == kFmtReport ? &cls : nullptr;
  list->addFields(chain, 0, numberUnnamed, withInheritance, 0, sub);
  if (!withInheritance || !withOrphans) return list;
  // Superclass fields that keep methods in this class: their inherited
  // entries become the class's own; the ones no superclass has any longer
  // are orphans.
  const short second = c->getfldcnt(1);
  // These fields are numbered from kFirstSuperField + 1, apart from the class's own fields, so the
  // number stored in the entry leads to the methods this class keeps for them.
  for (short i = 1; i <= second; ++i) {
    const short field = static_cast<short>(kFirstSuperField + i);
    str255 name;
    c->getfldname(field, name);
    if (name.empty()) continue;
    int32_t match = 0;
    str255 at;
    for (int32_t line = 1; line <= list->linecnt() && !match; ++line) {
      list->getName(line, at);
      if (list->isInherited(line) && at.compare(name, 1) == 0) match = line;
    }
    if (match)
      list->putLine(match, at, 0, cls, field, 0, list->getlong(match, kMVFlags));
    else
      list->putLine(list->linecnt() + 1, name, 0, cls, field, 0, kMVOrphan);
  }
  return list;
}

void instMVlist::deleteEmptyOrphans(fmtref& cls) {
  locptype loc;
  loc.set(cls);
  // Orphans are only marked when both inheritance and orphans are asked for, hence the last two
  // arguments. The list is a snapshot, so clearing fields in the class does not disturb the loop.
  std::unique_ptr<instMVlist> list(makeFieldsList(loc, 0, 1, 1));
  classholder c(cls);
  if (!c.get()) return;
  instfmt view(cls);
  for (int32_t line = list->linecnt(); line >= 1; --line) {
    if (!list->isOrphanField(line)) continue;
    fmtref owner;
    short field = 0;
    list->getField(line, owner, field);
    // An orphan that still has methods is kept, because clearing it would lose them.
    if (view.getscnt(field) == 0) c->clearfld(field);
  }
}

bool instMVlist::getExtComments(const locptype& loc, seqnrec1& out, const fmtref& cls, int32_t line,
                                 uchar withHeading, EXTobjectId* object) {
  out = qnil;
  fmtref owner;
  short group = 0;
  short number = 0;
  // Entries with a class are ordinary methods and give false. From here on the result is true,
  // even when no description is found and out stays empty.
  if (!getMethod(line, owner, group, number) || owner.app != nullptr) return false;
  // The component is the one cls's superclass names after the separator.
  const str255 super = supername(cls);
  // The name needs at least one character after the separator, since the heading uses the part
  // that follows it.
  const bool named = super.len() > 1 && static_cast<uchar>(super.view()[0]) == sepch;
  if (named && number != 0) {
    short next = 1;
    if (withHeading) {
      str255 heading;
      rstr(kTextExtCommentsHeading, heading, kCsetNative);
      heading.insertstr(str255(std::string(super.view().substr(1)).c_str(), super.cset()));
      instfmt::addcommentline(loc, heading, out, next);
    }
    std::vector<componententry> entries;
    if (members().componententries(super, object, 0, entries)) {
      for (const componententry& e : entries) {
        if (e.number != number) continue;
        const std::string_view text = e.text.view();
        // Only the first colon separates, so "open:Mode: read" is described as "Mode: read". An
        // entry without a colon or with nothing after it adds no line.
        const size_t colon = text.find(':');
        const std::string about(colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1));
        if (!about.empty()) instfmt::addcommentline(loc, str255(about.c_str(), e.text.cset()), out, next);
        break;
      }
    }
    out.checksqlen();
  }
  return true;
}
