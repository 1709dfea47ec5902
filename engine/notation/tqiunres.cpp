// The unresolved items: names, idents, square-bracket texts and parameter
// lists (tqiUnresName, tqiUnresIdent, tqiUnresText, tqiUnresPlist), their text
// and token forms, and their resolution into live items when the path runs.

#include "engine/notation/tqiunres.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/unicode.h"
#include "core/data/rdeftype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "data/dfengine.h"
#include "engine/appinstsvc.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/cecheck.h"
#include "engine/calc/tokens.h"
#include "engine/livelevels.h"
#include "engine/method/decodedseqn.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/messageitem.h"
#include "engine/notation/notparse.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {

constexpr short kAnumValue = 0;
constexpr short kAnumName = 1;
constexpr short kAnumIdent = 25;
constexpr short kAnumCurrentInstance = 77;
constexpr short kAnumCurrentTask = 79;

constexpr int16_t kErrNameNotFound = 835;
constexpr int16_t kErrIdentNotFound = 836;
// The error code that tells the resolver the error is already set.
constexpr int16_t kErrAlreadySet = 1;
constexpr int32_t kErrNoVariable = 25216;
constexpr int32_t kErrNoTaskVariable = 25224;
constexpr int32_t kErrNoInstanceVariable = 25227;

constexpr int32_t kSimpleNameLimit = 255;

// Only a text without a parameter list, square brackets or quotes is
// looked up as a name: the names service would read those as a call or a
// calculation, which a value from data must never become. Such a text goes
// to the parser that refuses them.
bool plainname(const uchar* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == '(' || p[i] == '[' || p[i] == '\'' || p[i] == '"') return false;
  return true;
}

// A block of 64 bytes to write into, freed when it goes out of scope.
struct scratch : ownedhandle {
  scratch() {
    if (!h.alloc(64)) merror();
    h.setused(0);
  }
};

// The bytes of a value (characters in the program's set for character data).
void bytesof(fldval& v, uchar*& p, int32_t& n, hptrlock& lock) {
  p = nullptr;
  n = 0;
  if (v.gettype() == kCharacter) {
    v.getchar(kCsetNative, p, n, lock, 0);
  } else {
    v.getbinary(p, n, lock);
  }
  if (n < 0) n = 0;
}

// The longest parameter list a call copies to the stack.
constexpr int32_t kNearList = 256;

// A private copy of a value.
void privatecopy(bsfldval& to, const bsfldval& from) {
  to = from;
  to.makemine1();
}

bool sameclass(const tqitemref* a, const tqitemref* b) { return b != nullptr && a->kind() == b->kind(); }

// The base flags a copy takes.
tqitemref* withflags(tqitemref* copy, const tqitemref* from, int32_t* check) {
  copy->setimplied(from->implied());
  copy->setbynumber(from->bynumber());
  if (check) *check = copy->ident();
  return copy;
}

// Writes text from a scratch block into a character value.
void settext(const scratch& s, fldval& out) {
  const int32_t n = s.h.used();
  out.setchar(kCsetNative, s.h.data(), n > 0 ? n : 0, kSimplechar);
}

// Whether the calculation of a square bracket at p is empty ("[]"): its
// closing byte follows at once.
bool emptybracket(const uchar* data, int32_t p, int32_t end) { return p < end && data[p] == notparse::kBracketEnd; }

// The calculation of a bracket that is not quoted, written at calcat: a
// quote marker at its start (a quoted name first) would read back as the
// marker of a quoted bracket, so a blank goes before it, which the
// tokeniser skips.
void keepcalcapart(hptr& at, int32_t calcat) {
  const int32_t m = dslash.len();
  handle h(at.han);
  const int32_t end = at.offset + h.used();
  if (m <= 0 || calcat + m > end || std::memcmp(h.data() + calcat, dslash.chars(), static_cast<size_t>(m)) != 0)
    return;
  const uchar blank = ' ';
  dmrAddCharBuf(kCsetNative, &blank, 1, 0, at);
  h = handle(at.han);
  std::memmove(h.data() + calcat + 1, h.data() + calcat, static_cast<size_t>(end - calcat));
  h.data()[calcat] = ' ';
}

// The position after the quote marker at p, or p when none begins there.
int32_t skipmarker(const uchar* data, int32_t p, int32_t end) {
  const int32_t m = dslash.len();
  if (m > 0 && p + m <= end && std::memcmp(data + p, dslash.chars(), static_cast<size_t>(m)) == 0) return p + m;
  return p;
}

// ---- the kept answer for a message to an object
//
// A $ name that is no member, variable or attribute of an object instance
// is a message to the object's methods: a path such as $cinst.$addup(i,1)
// in a loop asks the whole search every turn to arrive there. What the
// search finds depends on the instance's levels and their methods and class
// definitions (counted by methodchanges), the names of their variables
// (rdefnamechanges), the fixed attribute tables, and the location the path
// runs at. Each thread keeps the last few names found so, for the instance
// with its live identity and the location; while both counts are unchanged
// the message item is made at once. Instances of other kinds (windows,
// reports, tasks...) answer names of their own and are never kept.
struct messagememo {
  const superinst* inst = nullptr;
  int32_t ident = 0;
  const tqappfile* app = nullptr;
  int32_t cls = 0;
  const appinst* caller = nullptr;
  uint64_t methods = 0;
  uint64_t names = 0;
  std::string name;
};
constexpr int kMessageMemos = 8;
thread_local messagememo tMessages[kMessageMemos];
thread_local int tMessageNext = 0;

// ident: the level's unique number.
bool samememo(const messagememo& m, const superinst* level, int32_t ident, const locptype& loc,
              std::string_view name) {
  return m.inst == level && m.ident == ident && m.app == loc.app && m.cls == loc.cls &&
         m.caller == loc.getinst() && m.name == name;
}

// Whether the name was found to be a message to level's methods with
// nothing changed since.
bool knownmessage(const superinst* level, const locptype& loc, std::string_view name) {
  const uint64_t methods = methodchanges(), names = rdefnamechanges();
  const int32_t ident = instances().ident(level);
  for (const messagememo& m : tMessages)
    if (m.methods == methods && m.names == names && samememo(m, level, ident, loc, name)) return true;
  return false;
}

// Keeps that the name was found to be a message, with the counts read
// before the search.
void keepmessage(const superinst* level, const locptype& loc, std::string_view name, uint64_t methods,
                 uint64_t names) {
  const int32_t ident = instances().ident(level);
  messagememo* slot = nullptr;
  for (messagememo& m : tMessages)
    if (samememo(m, level, ident, loc, name)) slot = &m;
  if (slot == nullptr) {
    slot = &tMessages[tMessageNext];
    tMessageNext = (tMessageNext + 1) % kMessageMemos;
  }
  *slot = messagememo{level, ident, loc.app, loc.cls, loc.getinst(), methods, names, std::string(name)};
}

}  // namespace

// ---------------------------------------------------------------- tqiUnres

tqiUnres::tqiUnres(itemtype kind, int32_t* check) : tqitemref(kind, nullptr, 0, attnums::attnumall0, check) {}

bool tqiUnres::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGet && a == kAnumValue) {
    result.setempty(kCharacter, kSimplechar);
    return true;
  }
  if (b == kOpGet && a == kAnumName && nametext(vp.location, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiUnres::isresolved1(uchar) const { return false; }

// ---------------------------------------------------------------- tqiUnresName

tqiUnresName::tqiUnresName(const bsfldval& name, int32_t* check) : tqiUnres(kKind, check) {
  privatecopy(mName, name);
}

tqitemref* tqiUnresName::dup1(int32_t* check) const { return withflags(new tqiUnresName(mName, nullptr), this, check); }

bool tqiUnresName::isequal(const locptype& loc, tqitemref* other) {
  if (!sameclass(this, other)) return false;
  return samedata(mName, static_cast<tqiUnresName*>(other)->mName) && tqitemref::isequal(loc, other);
}

bool tqiUnresName::nametext(const locptype*, fldval& out) {
  // The whole name: it is the name's part of the path's text, and a name
  // cut to 255 characters would read back as another name.
  bsfldval name = mName;
  out = name;
  out.makemine1();
  return true;
}

void tqiUnresName::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  tqiUnres::name1(loc, name, separate, check, opt);
  // A name of digits alone was quoted where it was typed (unquoted it is an
  // ident number), and it reads back as a name only quoted again.
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  name.getchar(kCsetNative, p, n, lock, 0);
  bool digits = n > 0;
  for (int32_t i = 0; i < n && digits; ++i) digits = p[i] >= '0' && p[i] <= '9';
  if (!digits || dslash.len() == 0) return;
  const std::string text(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  const std::string marker(dslash.view());
  const std::string quoted = marker + text + marker;
  name.setchar(kCsetNative, reinterpret_cast<const uchar*>(quoted.data()), static_cast<int32_t>(quoted.size()),
               kSimplechar);
  check = 0;
}

tqitemref* tqiUnresName::resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) {
  error = 0;
  errtext.clear();
  bsfldval name = mName;
  tqitemref* made = nullptr;
  if (parent == nullptr) {
    tqitemref* root = tqiRoot::make();
    if (root == nullptr) {
      error = kErrNameNotFound;
      name.getchar(errtext, 0);
      return nullptr;
    }
    if (notparse::isrootname(name)) return root;
    root->setimplied(1);
    parent = made = root;
  }
  // A message to an object found so before is made at once.
  superinst* object = made == nullptr ? appinsts().objectlevel(parent) : nullptr;
  std::string text;
  if (object != nullptr) {
    uchar* chars = nullptr;
    int32_t count = 0;
    hptrlock lock;
    bytesof(name, chars, count, lock);
    text.assign(reinterpret_cast<const char*>(chars), static_cast<size_t>(count));
    if (count > 1 && chars[0] == '$' && knownmessage(object, loc, text)) {
      if (tqitemref* message = dmrMakeCustomatt(parent, chars, count)) return message;
    }
  }
  const uint64_t methodsbefore = methodchanges(), namesbefore = rdefnamechanges();
  const int32_t objectident = object != nullptr ? instances().ident(object) : 0;
  tqitemref* found = notparse::findfromname(parent, loc, name, 1, 1, 0);
  if (found) return found;
  // After an object's $reference (written where the object was not known,
  // as in a method of its class), the name applies to the reference the
  // object answers now, as the path builder has it for a known object.
  if (notparse::followreference(loc, parent)) return resolve1(loc, parent, error, errtext);
  // A $ name kept unresolved because the object it was written under was
  // not known when the path was built (a field of $cwind, a member found
  // only when the path runs): when no member has that name, it is an
  // attribute of the object the path reached.
  if (parent != nullptr) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    bytesof(name, p, n, lock);
    if (n > 1 && p[0] == '$' && (found = notparse::findfromname(parent, loc, name, 0, 0, 0)) != nullptr) {
      if (object != nullptr && found->kind() == kCustomattItem && found->validparent() == parent &&
          islivelevel(object, objectident))
        keepmessage(object, loc, text, methodsbefore, namesbefore);
      return found;
    }
  }
  // A name that is no member of an object with custom attributes is a
  // message to its methods (known only when the path runs).
  if (parent != nullptr && parent->hascustomatt(nullptr, nullptr, 0)) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    bytesof(name, p, n, lock);
    if (n > 0 && p[0] == '$' && (found = dmrMakeCustomatt(parent, p, n)) != nullptr) return found;
  }
  if (parent != nullptr && parent->anum() == kAnumCurrentTask) {
    setrterror(loc.getinst() != nullptr ? kErrNoTaskVariable : kErrNoVariable);
    error = kErrAlreadySet;
  } else if (parent != nullptr && parent->anum() == kAnumCurrentInstance) {
    setrterror(loc.getinst() != nullptr ? kErrNoInstanceVariable : kErrNoVariable);
    error = kErrAlreadySet;
  } else {
    error = kErrNameNotFound;
    name.getchar(errtext, 0);
  }
  if (made != nullptr && parent == made) {
    delete made;
    parent = nullptr;
  }
  return nullptr;
}

bool tqiUnresName::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  bsfldval name = mName;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(name, p, n, lock);
  if (utf8()) {
    CHRconvToEncodedCharacters conv(1, p, n, kCsetNative);
    return nottokens::addtoken(loc, capacity, buf, len, ntyUnresName, conv.data(), conv.length(), implied(),
                               bynumber());
  }
  return nottokens::addtoken(loc, capacity, buf, len, ntyUnresName, p, n, implied(), bynumber());
}

// ---------------------------------------------------------------- tqiUnresIdent

tqiUnresIdent::tqiUnresIdent(int32_t ident, int32_t* check)
    : tqiUnres(kKind, check), mIdentNum(ident) {
  setbynumber(1);
}

tqitemref* tqiUnresIdent::dup1(int32_t* check) const {
  return withflags(new tqiUnresIdent(mIdentNum, nullptr), this, check);
}

bool tqiUnresIdent::isequal(const locptype& loc, tqitemref* other) {
  return sameclass(this, other) && static_cast<tqiUnresIdent*>(other)->mIdentNum == mIdentNum &&
         tqitemref::isequal(loc, other);
}

bool tqiUnresIdent::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == kOpGet && a == kAnumIdent) {
    result.setlong(mIdentNum);
    return true;
  }
  return tqiUnres::value1(a, b, c, vp, result);
}

bool tqiUnresIdent::nametext(const locptype*, fldval& out) {
  const std::string text = std::to_string(mIdentNum);
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
              kSimplechar);
  return true;
}

void tqiUnresIdent::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar) {
  nametext(&loc, name);
  separate = 1;
  check = 0;
}

tqitemref* tqiUnresIdent::resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) {
  error = 0;
  errtext.clear();
  if (parent == nullptr) return nullptr;
  tqitemref* found = notparse::findfromident(parent, loc, mIdentNum);
  if (found) {
    found->setbynumber(bynumber());
    return found;
  }
  error = kErrIdentNotFound;
  const std::string text = std::to_string(mIdentNum);
  errtext.set(reinterpret_cast<const uchar*>(text.data()), static_cast<short>(text.size()), kCsetNative);
  return nullptr;
}

bool tqiUnresIdent::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  return nottokens::addtoken(loc, capacity, buf, len, ntyUnresIdent, mIdentNum, implied(), bynumber());
}

// ---------------------------------------------------------------- tqiUnresText

tqiUnresText::tqiUnresText(const bsfldval& data, int32_t* check) : tqiUnres(kKind, check) {
  privatecopy(mData, data);
}

tqitemref* tqiUnresText::dup1(int32_t* check) const { return withflags(new tqiUnresText(mData, nullptr), this, check); }

bool tqiUnresText::isequal(const locptype& loc, tqitemref* other) {
  if (!sameclass(this, other)) return false;
  return samedata(mData, static_cast<tqiUnresText*>(other)->mData) && tqitemref::isequal(loc, other);
}

void tqiUnresText::textform(const locptype& loc, fldval& out) {
  bsfldval data = mData;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(data, p, n, lock);
  scratch s;
  hptr at{s.h.phan(), 0};
  int32_t i = 0;
  while (i < n) {
    int32_t q = i;
    while (q < n && p[q] != notparse::kBracketStart) ++q;
    dmrAddCharBuf(kCsetNative, p + i, q - i, 0, at);
    if (q >= n) break;
    const uchar open = '[';
    dmrAddCharBuf(kCsetNative, &open, 1, 0, at);
    i = skipmarker(p, q + 1, n);
    if (i > q + 1) dmrAddCharBuf(kCsetNative, p + q + 1, i - q - 1, 0, at);
    const int32_t calcat = at.offset + handle(at.han).used();
    int32_t calcend = n;
    untokcalc(0, loc, p, i, calcend, at);
    if (i == q + 1) keepcalcapart(at, calcat);
    const uchar close = ']';
    dmrAddCharBuf(kCsetNative, &close, 1, 0, at);
    // A calculation that cannot be read ends the text; empty brackets hold
    // an empty one, and the text goes on after them.
    if (calcend < i || calcend > n || (calcend == i && !emptybracket(p, i, n))) break;
    i = calcend;
    if (i < n && p[i] == notparse::kBracketEnd) ++i;
  }
  s.h = handle(at.han);
  settext(s, out);
}

int16_t tqiUnresText::buildname(const locptype& loc, fldval& out) {
  bsfldval data = mData;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(data, p, n, lock);
  std::string text;
  int32_t i = 0;
  while (i < n) {
    int32_t q = i;
    while (q < n && p[q] != notparse::kBracketStart) ++q;
    text.append(reinterpret_cast<const char*>(p + i), static_cast<size_t>(q - i));
    if (q >= n) break;
    i = skipmarker(p, q + 1, n);
    const bool quoted = i > q + 1;
    int32_t calcend = i;
    std::string piece;  // empty brackets give empty text
    if (!emptybracket(p, i, n)) {
      calcend = n;
      exfldval value;
      const int16_t err = evalcalc(transof(&loc), loc, p, i, calcend, value);
      if (err != 0) return err;
      if (calcend <= i || calcend > n) return kErrBadNotationToken;
      uchar* v = nullptr;
      int32_t vn = 0;
      hptrlock vlock;
      value.getchar(kCsetNative, v, vn, vlock, 0);
      piece.assign(reinterpret_cast<const char*>(v), static_cast<size_t>(vn > 0 ? vn : 0));
    }
    // A value holding the byte that closes the strict quote could end the
    // quote early and be read as notation; it is refused.
    if (quoted && piece.find(static_cast<char>(notparse::kStrictQuote)) != std::string::npos)
      return notparse::kErrNotFound;
    if (quoted) {
      // Wrapped so that the value is one literal name whatever it holds.
      const std::string marker(dslash.view());
      const std::string open = marker + static_cast<char>(notparse::kStrictQuote);
      piece = open + piece + open;
    }
    text += piece;
    i = calcend;
    if (i < n && p[i] == notparse::kBracketEnd) ++i;
  }
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
              kSimplechar);
  return 0;
}

bool tqiUnresText::nametext(const locptype* loc, fldval& out) {
  if (loc == nullptr) return false;
  textform(*loc, out);
  return true;
}

void tqiUnresText::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar) {
  textform(loc, name);
  separate = 1;
  check = 0;
}

tqitemref* tqiUnresText::resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) {
  error = 0;
  errtext.clear();
  bsfldval name;
  const int16_t built = buildname(loc, name);
  if (built == notparse::kErrNotFound) error = built;  // a value refused as a name
  if (built != 0) return nullptr;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  name.getchar(kCsetNative, p, n, lock, 0);

  if (parent == nullptr && n <= kSimpleNameLimit && plainname(p, n)) {
    str255 simple;
    simple.set(p, static_cast<short>(n), kCsetNative);
    fldfnxn ref;
    if (tqclientsvc::findname(loc, simple, ref, 0)) {
      uchar made = 0;
      tqitemref* item = ref.getitemref(made);
      if (item != nullptr) return made ? item : item->dup(nullptr);
    }
  }

  const int32_t parentident = tqitemref::liveident(parent);
  tqitemref* parsed = nullptr;
  int32_t end = n;
  int32_t es = 0, ee = 0;
  // The text holds values from data: it may name a path, never a
  // calculation or a call.
  const int16_t err =
      notparse::setfromfullname(parent, parsed, loc, kCsetNative, p, 0, end, nullptr, es, ee, 0, 1);
  // The parser may have replaced the parent (a member found by name).
  if (parent != nullptr && !tqitemref::isvaliditem(parent, parentident)) parent = nullptr;
  if (err != 0) {
    error = err;
    if (es < 0) es = 0;
    if (ee > n) ee = n;
    if (ee > es) errtext.set(p + es, static_cast<short>(ee - es > 255 ? 255 : ee - es), kCsetNative);
    return nullptr;
  }
  if (parsed == nullptr) return nullptr;
  if (!parsed->isresolved1(0)) {
    tqitemref* resolved = nullptr;
    const bool ok = parsed->resolve(loc, resolved, error, errtext);
    delete parsed;  // the parent went with it
    parent = nullptr;
    if (!ok) {
      delete resolved;
      return nullptr;
    }
    return resolved;
  }
  parent = nullptr;  // owned by the parsed chain now
  return parsed;
}

bool tqiUnresText::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  bsfldval data = mData;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(data, p, n, lock);
  return nottokens::addtoken(loc, capacity, buf, len, ntyUnresText, p, n, implied(), bynumber());
}

bool tqiUnresText::isCEvalid1(const locptype& loc, strxxx& errortext) {
  bsfldval data = mData;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(data, p, n, lock);
  // Each bracket's calculation is checked as a calculation of its own.
  int32_t i = 0;
  while (i < n) {
    while (i < n && p[i] != notparse::kBracketStart) ++i;
    if (i >= n) break;
    const int32_t start = skipmarker(p, i + 1, n);
    handle map;
    if (!map.calloc(static_cast<int64_t>(n) + 4)) merror();
    map.setused(0);
    hptr at{map.phan(), 0};
    int32_t calcend = n;
    untokcalc(1, loc, p, start, calcend, at);
    map.alloc(0);
    if (calcend <= start || calcend > n) break;
    if (!::isCEvalid(loc, kTokCalc, p + start, calcend - start, errortext)) return false;
    i = calcend;
  }
  return true;
}

// ---------------------------------------------------------------- tqiUnresPlist

tqiUnresPlist::tqiUnresPlist(const bsfldval& list, int32_t* check)
    : tqiUnres(kKind, check) {
  privatecopy(mList, list);
}

tqitemref* tqiUnresPlist::dup1(int32_t* check) const {
  return withflags(new tqiUnresPlist(mList, nullptr), this, check);
}

bool tqiUnresPlist::isequal(const locptype& loc, tqitemref* other) {
  if (!sameclass(this, other)) return false;
  return samedata(mList, static_cast<tqiUnresPlist*>(other)->mList) && tqitemref::isequal(loc, other);
}

void tqiUnresPlist::textform(const locptype& loc, fldval& out) {
  bsfldval list = mList;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(list, p, n, lock);
  scratch s;
  hptr at{s.h.phan(), 0};
  const uchar open = '(', close = ')';
  dmrAddCharBuf(kCsetNative, &open, 1, 0, at);
  if (n > 0) {
    int32_t end = n;
    untokparmlist(0, loc, 9, p, 0, end, at);
  }
  dmrAddCharBuf(kCsetNative, &close, 1, 0, at);
  s.h = handle(at.han);
  settext(s, out);
}

bool tqiUnresPlist::nametext(const locptype* loc, fldval& out) {
  if (loc == nullptr) return false;
  textform(*loc, out);
  return true;
}

void tqiUnresPlist::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar) {
  textform(loc, name);
  separate = 0;
  check = 0;
}

namespace {

// A copy of a list's bytes for a call that may free the item holding them
// (a method that replaces what holds the path): a short list on the stack,
// a longer one in a value of its own. parms and length are as a call takes
// them (null and the empty-list length for a list of no items).
class listcopy {
 public:
  explicit listcopy(bsfldval& list) {
    int32_t n = 0;
    {
      uchar* own = nullptr;
      hptrlock lock;
      bytesof(list, own, n, lock);
      if (n <= kNearList) {
        if (n > 0) std::memcpy(mNear, own, static_cast<size_t>(n));
        mBytes = mNear;
      }
    }
    if (n > kNearList) {
      mFar.emplace(list);
      bytesof(*mFar, mBytes, n, mFarlock);
    }
    const bool empty = n <= 0 || getparmlistcount(mBytes, n) == 0;
    parms = empty ? nullptr : mBytes;
    length = empty ? valpasstype::kEmptyList : n;
  }
  uchar* parms = nullptr;
  int32_t length = 0;

 private:
  alignas(16) uchar mNear[kNearList];
  std::optional<bsfldval> mFar;
  hptrlock mFarlock;
  uchar* mBytes = nullptr;
};

}  // namespace

void tqiUnresPlist::sendto(const locptype& loc, tqitemref* target, fldval& result) {
  listcopy copy(mList);
  target->value(loc, valpasstype::kAnyType, 0, copy.parms, copy.length, result, 0);
}

[[gnu::hot]] bool tqiUnresPlist::sendtolevels(const locptype& loc, messageitem& target, superinst* level, fldval& result,
                                 walkmark* mark) {
  listcopy copy(mList);
  valpasstype vp = target.passing(loc, valpasstype::kAnyType, 0, copy.parms, copy.length, 0);
  return target.offer(level, 0, 0, 0, vp, result, mark);
}

namespace {

// The item a list's answer stands for: the item an item reference names,
// or a value item that takes any other answer over.
tqitemref* answeritem(fldval& answer) {
  if (answer.gettype() != kItemref) return new tqiFldval(answer, nullptr, 1);
  tqitemref* item = answer.getitemref(1, 1);
  return item != nullptr ? item : new tqitemref;
}

}  // namespace

[[gnu::hot]] void tqiUnresPlist::answervalue(const locptype& loc, fldval& answer, fldval& out) {
  if (answer.gettype() != kItemref) {
    // What the value item made of it would give: a value held inline (a
    // number) borrows nothing, and is taken as it stands.
    if (answer.getkind() == fvInline) {
      out.takeinline(answer);
      return;
    }
    out = answer;
    out.makemine1();
    return;
  }
  std::unique_ptr<tqitemref> item(answeritem(answer));
  item->value(0, 0, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, out, 0);
  out.makemine1();
}

tqitemref* tqiUnresPlist::resolve1(const locptype& loc, tqitemref*& parent, short& error, str255& errtext) {
  error = 0;
  errtext.clear();
  if (parent == nullptr) return nullptr;
  fldval result;
  sendto(loc, parent, result);
  tqitemref* item = answeritem(result);
  delete parent;
  parent = nullptr;
  return item;
}

tqitemref* tqiUnresPlist::resolvemessage(const locptype& loc, superinst*& level) {
  level = nullptr;
  // The path's shape: $cinst (at the top, under the root or none), a $
  // name, this list.
  const tqitemref* name = validparent();
  if (name == nullptr || typeid(*name) != typeid(tqiUnresName)) return nullptr;
  bsfldval text = static_cast<const tqiUnresName*>(name)->data();
  uchar* chars = nullptr;
  int32_t count = 0;
  hptrlock lock;
  bytesof(text, chars, count, lock);
  if (count < 2 || chars[0] != '$') return nullptr;
  const tqitemref* inst = name->validparent();
  if (inst == nullptr || typeid(*inst) != typeid(tqitemref) || inst->kind() != kPlainItem ||
      inst->anum() != attnums::kCinst)
    return nullptr;
  const tqitemref* top = inst->validparent();
  if (top != nullptr && (typeid(*top) != typeid(tqiRoot) || top->validparent() != nullptr)) return nullptr;
  tqitemref* resolved = nullptr;
  if (!name->resolve(loc, resolved, 0) || resolved == nullptr || resolved->kind() != kCustomattItem ||
      (level = appinsts().objectlevel(resolved->validparent())) == nullptr) {
    level = nullptr;
    delete resolved;
    return nullptr;
  }
  return resolved;
}

tqiUnresPlist* tqiUnresPlist::makeempty() {
  const uchar none = 0;
  bsfldval nolist;
  nolist.setbinary(kBinary, &none, 1, 0);
  return new tqiUnresPlist(nolist, nullptr);
}

bool tqiUnresPlist::isCEvalid1(const locptype& loc, strxxx& errortext) {
  bsfldval list = mList;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(list, p, n, lock);
  return ::isCEvalid(loc, 9, p, n, errortext);
}

bool tqiUnresPlist::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  bsfldval list = mList;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  bytesof(list, p, n, lock);
  return nottokens::addtoken(loc, capacity, buf, len, ntyUnresPlist, p, n, implied(), bynumber());
}
