// The call record of notation requests (valpasstype), the answering item's
// access to its parameters (getparmcount, getparmval, getparmcalc,
// getparmfnxn), and scValpasstype, the copy that owns its parameters.

#include "engine/notation/valpass.h"

#include <new>

#include <cstring>

#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {
// The longest name a class, a field or an instance keeps (a str255).
constexpr int32_t kMaxName = 255;
}  // namespace

// ---- the record ----

valpasstype::valpasstype(tqitemref* item_, const locptype& loc, uchar* parms_, int32_t parmlen_)
    : item(item_),
      location(&loc),
      exptype(kAnyType),
      expsubtype(kAnySubtype),
      parms(parms_),
      parmlen(parmlen_),
      option(1),
      nocustom(0),
      frominspector(0),
      customcall(0) {}

void valpasstype::getmessage(tqitemref*& item_, fldval*& value, short& anum1, short& anum2) const {
  item_ = msgitem;
  value = msgvalue;
  anum1 = msganum1;
  anum2 = msganum2;
}

void valpasstype::setmessage(tqitemref* item_, fldval* value, short anum1, short anum2) {
  msgitem = item_;
  msgvalue = value;
  msganum1 = anum1;
  msganum2 = anum2;
}

uchar valpasstype::setnocustom(uchar on) {
  const uchar previous = nocustom;
  nocustom = on;
  return previous;
}

bool valpasstype::builtinonly() const {
  if (nocustom) return true;
  return item != nullptr && item->builtinonly();
}

void valpasstype::getparameters(locptype& loc, uchar*& parms_, int32_t& parmlen_) const {
  loc = *location;
  parms_ = static_cast<uchar*>(parms);
  parmlen_ = parmlen;
}

fldval* const* valpasstype::parmarray(int32_t& n) const {
  if (parmlen < 0 && parmlen != kEmptyList && parms != nullptr) {
    n = -parmlen;
    return static_cast<fldval* const*>(parms);
  }
  n = 0;
  return nullptr;
}

// ---- parameter access on the answering item ----

namespace {

// The result of a missing parameter: null character.
void nullchar(fldval& result) { result.setnull(kCharacter, 0); }

// Sets the thread's parameter reference item for the life of the guard, so
// that a parameter can name the item it is being passed to; the previous
// one comes back afterwards, so nested calls see their own.
class parmrefguard {
 public:
  explicit parmrefguard(tqitemref* item) : mPrevious(tqitemref::setparmrefitem(item)) {}
  ~parmrefguard() { tqitemref::setparmrefitem(mPrevious); }
  parmrefguard(const parmrefguard&) = delete;
  parmrefguard& operator=(const parmrefguard&) = delete;

 private:
  tqitemref* mPrevious;
};

// Locates entry i of a record's tokenised list; false when the record holds
// no list or the entry does not exist.
bool listentry(const valpasstype& vp, short i, short& kind, int32_t& offset, int32_t& length) {
  kind = 0;
  offset = 0;
  length = 0;
  if (vp.parmlen < 0 || vp.parms == nullptr || i < 1) return false;
  return getparmlistitem(i, static_cast<const uchar*>(vp.parms), vp.parmlen, kind, offset, length);
}

}  // namespace

bool tqitemref::hasparms(valpasstype& vp) { return vp.parmlen != 0; }

short tqitemref::getparmcount(valpasstype& vp) {
  if (vp.parmlen == 0 || vp.parmlen == valpasstype::kEmptyList) return 0;
  if (vp.parmlen < 0) return static_cast<short>(-vp.parmlen);
  if (vp.parms == nullptr) return 0;
  return getparmlistcount(static_cast<const uchar*>(vp.parms), vp.parmlen);
}

bool tqitemref::getparmval(short i, valpasstype& vp, fldval& result) {
  if (vp.parmlen >= 0) {
    short kind;
    int32_t offset, length;
    if (listentry(vp, i, kind, offset, length) && length > 0 && kind != kItemEmpty) {
      const auto* list = static_cast<const uchar*>(vp.parms);
      parmrefguard guard(this);
      evalcalc(transof(vp.location), *vp.location, kind, list + offset, length, valpasstype::kAnyType,
               valpasstype::kAnySubtype, result);
      return true;
    }
  } else {
    int32_t n;
    fldval* const* values = vp.parmarray(n);
    if (values != nullptr && i >= 1 && i <= n && values[i - 1] != nullptr) {
      // A copy of its own: the array may be gone before the result is.
      result = *values[i - 1];
      result.makemine1();
      return true;
    }
  }
  nullchar(result);
  return false;
}

bool tqitemref::getparmname(short i, valpasstype& vp, str255& name) {
  fldval v;
  getparmval(i, vp, v);
  return nametext(v, name);
}

bool tqitemref::nametext(fldval& value, str255& name) {
  name.clear();
  name.setcset(kCsetNative);
  if (value.isnull()) return true;
  fldval v = value;
  v.ctoCharacter(0, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  if (p == nullptr || n <= 0) return true;
  int32_t first = 0, last = n;
  if (n > kMaxName) {
    while (first < last && p[first] == ' ') ++first;
    while (last > first && p[last - 1] == ' ') --last;
  }
  if (last - first > kMaxName) return false;
  name.set(p + first, static_cast<short>(last - first), kCsetNative);
  return true;
}

bool tqitemref::getparmcalc(short i, valpasstype& vp, handle& calc, short& kind) {
  calc = qnil;
  kind = 0;
  if (vp.parmlen < 0 || vp.parms == nullptr) return false;
  int32_t offset, length;
  if (listentry(vp, i, kind, offset, length) && length > 0) {
    if (!calc.alloc(length)) merror();
    std::memcpy(calc.data(), static_cast<const uchar*>(vp.parms) + offset, static_cast<size_t>(length));
    calc.setused(length);
  }
  return true;
}

int16_t tqitemref::getparmval(short i, valpasstype& vp, const locptype& loc, short kind, handle& calc,
                              uchar allowempty) {
  calc = qnil;
  exfldval value;
  getparmval(i, vp, value);
  uchar* text = nullptr;
  int32_t length = 0;
  hptrlock lock;
  value.getchar(kCsetNative, text, length, lock, 0);
  if (length < 0 || (length == 0 && !allowempty)) return 0;
  parmrefguard guard(this);
  int32_t errstart = 0, errend = 0;
  // tokcalc frees its output on an error, which leaves calc empty.
  return tokcalc(loc, kind, kCsetNative, text, length, calc, errstart, errend);
}

int16_t tqitemref::getparmval(short i, valpasstype& vp, const locptype& loc, fldfnxn& ref) {
  exfldval value;
  getparmval(i, vp, value);
  uchar* text = nullptr;
  int32_t length = 0;
  hptrlock lock;
  value.getchar(kCsetNative, text, length, lock, 0);
  if (length <= 0) {
    ref.set1(qnil);
    return 0;
  }
  parmrefguard guard(this);
  int32_t errpos = 0, errlen = 0;
  return ref.setfromname(loc, kCsetNative, text, length, errpos, errlen, 0);
}

bool tqitemref::getparmfnxn(short i, valpasstype& vp, fldfnxn& ref) {
  ref.set1(qnil);
  if (vp.parmlen >= 0) {
    short kind;
    int32_t offset, length;
    if (!listentry(vp, i, kind, offset, length) || length < 1) return false;
    const auto* list = static_cast<const uchar*>(vp.parms);
    // The entry must be a field reference token and nothing else.
    int32_t end = offset + length;  // the token may not run past the entry
    if (ref.setfromtoken(*vp.location, list, offset, end) && end == offset + length) return true;
    ref.set1(qnil);
    return false;
  }
  int32_t n;
  fldval* const* values = vp.parmarray(n);
  if (values == nullptr || i < 1 || i > n || values[i - 1] == nullptr) return false;
  fldval& value = *values[i - 1];
  if (value.gettype() != kItemref) return false;
  tqitemref* held = value.getliveitem();
  if (held == nullptr) return false;
  ref.set(*vp.location, held, 0, 0);
  return true;
}

// ---- the owning copy ----

namespace {

// A new empty value; running out of memory is the fatal memory error.
fldval* newvalue() {
  auto* v = new (std::nothrow) fldval;
  if (v == nullptr) merror();
  return v;
}

// Takes the values that the running method already received: for each of
// the method's parameter variables with a parameter number from 1 to
// count, its current value, made independent, at that number. Parameters
// with no such variable stay empty.
void copyparmvars(const fldfnxn& params, short count, fldval** values) {
  rdeftype* def = nullptr;
  if (!dmcGetffmt(params.loc, params.fn, def) || def == nullptr) return;
  const short fields = def->fldcnt();
  for (short n = 1; n <= fields; ++n) {
    short flags = 0;
    const short number = def->getparmno(n, flags);
    if (number < 1 || number > count) continue;
    fldfnxn var;
    var.set(params.loc, params.fn, n);
    fldval& slot = *values[number - 1];
    slot = qnil;
    dmcGetfval(var, valpasstype::kAnyType, valpasstype::kAnySubtype, slot);
    slot.makemine1();
  }
}

}  // namespace

scValpasstype::scValpasstype(valpasstype& from, fldfnxn* params)
    : valpasstype(nullptr, from.location ? *from.location : locptype{}, nullptr, 0) {
  ownloc = from.location ? *from.location : locptype{};
  location = &ownloc;
  if (from.item != nullptr) item = from.item->dup(nullptr);
  exptype = from.exptype;
  expsubtype = from.expsubtype;
  option = from.option;
  nocustom = from.nocustom;
  frominspector = from.frominspector;
  customcall = from.customcall;
  if (from.msgitem != nullptr) msgitem = from.msgitem->dup(nullptr);
  if (from.msgvalue != nullptr) {
    msgvalue = newvalue();
    *msgvalue = *from.msgvalue;
    msgvalue->makemine1();
  }
  msganum1 = from.msganum1;
  msganum2 = from.msganum2;

  short n = 0;
  if (from.item != nullptr && from.parmlen != kEmptyList) n = from.item->getparmcount(from);
  if (n > 0) {
    values = new (std::nothrow) fldval*[n]();
    if (values == nullptr) merror();
    count = n;
    for (short i = 0; i < n; ++i) values[i] = newvalue();
    if (params != nullptr) {
      copyparmvars(*params, n, values);
    } else {
      for (short i = 1; i <= n; ++i) {
        item->getparmval(i, from, *values[i - 1]);
        values[i - 1]->makemine1();
      }
    }
    parms = values;
    parmlen = -n;
  } else {
    parmlen = from.parmlen != 0 ? kEmptyList : 0;
  }
}

scValpasstype::~scValpasstype() {
  delete item;
  delete msgitem;
  delete msgvalue;
  for (short i = 0; i < count; ++i) delete values[i];
  delete[] values;
}
