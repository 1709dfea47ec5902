// The value item (tqiFldval), holding or referring to a value, and the item
// base's value members: valuetype and setvalue (with the defaults of each
// field type) and makefldval.

#include "engine/notation/tqifldval.h"

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/iface/objectview.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/objectvals.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"

namespace {

// Values whose storage is of a shared kind (a row's field, a handle, a
// string or an object) are made private before the item keeps or hands them
// out, so that the item never depends on storage another value owns.
constexpr fvkind kFirstSharedKind = static_cast<fvkind>(4);

void privatise(fldval &v) {
  if (v.getkind() >= kFirstSharedKind)
    v.makemine1();
}

constexpr int32_t kNoLength =
    100000000; // "no limit" length of character values
constexpr int32_t kBinaryNoLength = 0x7FFFFFF0;
constexpr int32_t kNameResource = 25131; // the name of a value item without one

bool istypeatt(short att) { return att == 4 || att == 441 || att == 630; }
bool issubtypeatt(short att) { return att == 5 || att == 600 || att == 631; }
bool islengthatt(short att) { return att == 6 || att == 601 || att == 632; }

// The truth of a method's answer.
bool istrue(fldval &v) { return v.getbool() == kBoolTrue; }

} // namespace

// --- the value item ---

tqiFldval::tqiFldval(const fldval &value, int32_t *check)
    : tqitemref(kValueItem, nullptr, 0, attnums::attnumall0, check),
      mValueref(&mOwnptr), mOwnptr(&mOwn) {
  holdcopy(value);
}

tqiFldval::tqiFldval(fldval &value, int32_t *check, uchar makefrom)
    : tqitemref(kValueItem, nullptr, 0, attnums::attnumall0, check),
      mValueref(&mOwnptr), mOwnptr(&mOwn) {
  if (makefrom) {
    mOwn.makefrom(value);
    // The caller's value now borrows the item's data; give it its own copy
    // so that it stays sound when the item goes first.
    value.makemine1();
  } else {
    holdcopy(value);
  }
}

tqiFldval::tqiFldval(fldval **valueref, int32_t *check, uchar copyonget)
    : tqitemref(kValueItem, nullptr, 0, attnums::attnumall0, check), mRefers(1),
      mCopyonget(copyonget ? 1 : 0), mValueref(valueref), mOwnptr(&mOwn) {}

tqiFldval::~tqiFldval() = default;

void tqiFldval::holdcopy(const fldval &value) {
  mOwn = value;
  privatise(mOwn);
}

tqiFldval *tqiFldval::make(const fldval &value) {
  return new tqiFldval(value, nullptr);
}

tqiFldval *tqiFldval::make(fldval **valueref, uchar copyonget) {
  return new tqiFldval(valueref, nullptr, copyonget);
}

tqitemref *tqiFldval::dup1(int32_t *check) const {
  tqiFldval *copy;
  if (mRefers) {
    copy = new tqiFldval(mValueref, check, mCopyonget);
  } else {
    copy = new tqiFldval(mOwn, check);
  }
  copyflags(copy);
  if (mName || mInfo) {
    str255 name;
    finfotype info;
    if (mName)
      name = *mName;
    if (mInfo)
      info = *mInfo;
    copy->setNameAndType(name, info);
    if (!mName)
      copy->mName.reset();
    if (!mInfo)
      copy->mInfo.reset();
  }
  return copy;
}

bool tqiFldval::isequal(const locptype &loc, tqitemref *other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kValueItem)
    return false;
  auto *that = dynamic_cast<tqiFldval *>(other);
  if (that == nullptr)
    return false;
  fldval *mine = valueptr();
  fldval *theirs = that->valueptr();
  const bool minenull = mine == nullptr || mine->isnull();
  const bool theirsnull = theirs == nullptr || theirs->isnull();
  if (minenull || theirsnull) {
    if (!(minenull && theirsnull))
      return false;
    const ffttype t1 = mine ? mine->gettype() : kCharacter;
    const ffttype t2 = theirs ? theirs->gettype() : kCharacter;
    return t1 == t2;
  }
  if (mine->compare(*theirs) != 0)
    return false;
  return tqitemref::isequal(loc, other);
}

bool tqiFldval::hascustomatt(superinst **inst, seqpt *, uchar flag) {
  fldval *v = valueptr();
  auto *object = v && (v->gettype() == kObject || v->gettype() == fftObjectReference)
                     ? v->getobjectinst()
                     : nullptr;
  // Asked strictly, only a value that holds an object has them, as for a
  // variable that holds one: its instance is the held value's, which lives
  // as long as this item.
  if (flag && object == nullptr)
    return false;
  if (inst)
    *inst = objects().level(flag ? object : (v ? v->getobjectinst() : nullptr));
  return true;
}

bool tqiFldval::value1(short a, short b, short c, valpasstype &vp,
                       fldval &result) {
  fldval *v = valueptr();
  // A list or row held in the value answers its own attributes and methods
  // first ($linecount, $add, $cols, its lines and cells).
  if (v != nullptr && v->gettype() == kList) {
    if (lsttype *list = v->getlist(0, 1, v->getsubtype() == 1))
      if (listnotation::listattrib(this, list, a, b, c, vp, result))
        return true;
  }
  if (b == 0) {
    switch (a) {
    case 0:
      if (v)
        result = *v;
      else
        result.setnull(kCharacter, 0);
      if (mCopyonget)
        privatise(result);
      return true;
    case 1:
      if (mName) {
        result.setchar(*mName, 0);
      } else {
        str255 text;
        rstr(kNameResource, text, kCsetNative);
        result.setchar(text, 0);
      }
      return true;
    case 2:
      result.setempty(kCharacter, 0);
      return true;
    case 4:
    case 5:
    case 6:
      if (mInfo)
        finfotofval(a, mInfo->type, mInfo->subtype, mInfo->length, result);
      else if (v)
        finfotofval(a, v->gettype(), v->getsubtype(), kNoLength, result);
      else
        finfotofval(a, kCharacter, 0, kNoLength, result);
      return true;
    case 9: {
      fldval p;
      getparmval(1, vp, p);
      if (v) {
        *v = p;
        v->makemine1();
      }
      result.setnum(1, 0);
      return true;
    }
    case 10:
      result.setnum(1, 0);
      return true;
    default:
      // An object reference value (an object's own $reference, say)
      // answers what a variable of that type answers.
      if (v != nullptr && v->gettype() == fftObjectReference &&
          objectvals::refattrib(v->getobjectinst(), a, result))
        return true;
      break;
    }
  }
  // What the value item does not answer itself goes to the object it holds.
  if (v != nullptr && objectvals::objectattrib(v->getobjectinst(), this, a, b, c, vp, result))
    return true;
  return tqitemref::value1(a, b, c, vp, result);
}

void tqiFldval::name1(const locptype &loc, fldval &name, uchar &separate,
                      uchar &check, uchar opt) {
  tqitemref::name1(loc, name, separate, check, opt);
  if (mName)
    check = 0;
}

void tqiFldval::getvalue(fldval &out, uchar) {
  // Taking the value over (rather than copying it) would leave the item's
  // value borrowing from the caller's, which may be freed first: the value
  // is always copied, privately when the item copies on get.
  fldval *v = valueptr();
  if (v == nullptr) {
    out.setnull(kCharacter, 0);
    return;
  }
  out = *v;
  if (mCopyonget)
    privatise(out);
}

void tqiFldval::makemine() {
  if (!mRefers || !mCopyonget)
    return;
  fldval *v = *mValueref;
  if (v)
    holdcopy(*v);
  else
    mOwn.setnull(kCharacter, 0);
  mOwnptr = &mOwn;
  mValueref = &mOwnptr;
  mRefers = 0;
}

void tqiFldval::setNameAndType(const strxxx &name, const finfotype &info) {
  if (!mName)
    mName = std::make_unique<str255>();
  mName->set(name);
  if (!mInfo)
    mInfo = std::make_unique<finfotype>();
  *mInfo = info;
}

// --- item values and field types ---

void tqitemref::finfotofval(short att, ffttype type, short subtype,
                            int32_t length, strxxx &classname, fldval &result) {
  if (istypeatt(att)) {
    int32_t v = type;
    if (type == kList && subtype != 255)
      v = kList + 100 * subtype + 100;
    result.setconstant(30, 49, v);
    return;
  }
  if (issubtypeatt(att)) {
    switch (type) {
    case kCharacter:
      result.setconstant(50, 54, subtype);
      return;
    case kDate:
      result.setconstant(80, 84, (subtype & 7) == 4 ? 1000 : subtype);
      return;
    case kNumber:
      result.setconstant(60, 79, subtype);
      return;
    case kInteger:
      result.setconstant(55, 59, subtype);
      return;
    case kList:
    case kRow:
    case kObject:
    case fftObjectReference:
      result.setchar(classname, 0);
      return;
    case kItemref:
      result.setlong(subtype);
      return;
    default:
      result.setlong(0);
      return;
    }
  }
  if (islengthatt(att)) {
    if (type == kCharacter || type == kBinary)
      result.setlong(length);
    else if (type == kDate)
      result.setlong(subtype == 1000 ? 0 : subtype >> 3);
    else
      result.setlong(0);
    return;
  }
  result.setlong(0);
}

void tqitemref::finfotofval(short att, ffttype type, short subtype,
                            int32_t length, fldval &result) {
  str255 none;
  finfotofval(att, type, subtype, length, none, result);
}

namespace {

// The data types a type attribute may set.
bool isdatatype(int32_t t) {
  return t >= kCharacter && t <= fftObjectReference;
}

// Brings subtype and length to a new type's defaults.
void typedefaults(finfotype &info, ffttype t) {
  switch (t) {
  case kCharacter:
    if (info.subtype != 0 && info.subtype != 1)
      info.subtype = 0;
    if (info.length <= 0)
      info.length = kNoLength;
    break;
  case kDate:
    info.subtype = 4;
    info.length = 0;
    break;
  case kNumber:
    info.subtype = kFloatdp;
    info.length = 0;
    break;
  case kBinary:
    info.subtype = 0;
    if (info.length <= 0)
      info.length = kBinaryNoLength;
    break;
  case kList:
    if (info.subtype != 0 && info.subtype != 1)
      info.subtype = 0;
    info.length = 0;
    break;
  case kBoolean:
  case kSequence:
  case kInteger:
  case kPicture:
  case kItemref:
  case kObject:
    info.subtype = 0;
    info.length = 0;
    break;
  default:
    break;
  }
}

// Whether a class name names a class of lib that a variable of a type may
// be defined from: a schema, query or table class for a list or row, an
// object class for an object. Names compare without regard to case. A name
// with a library in front is not found: libraries carry no names in this
// program. Nor are the external component objects of the plug-in host.
bool isclassofkind(ffttype type, const strxxx &name, tqappfile *lib) {
  if (name.pos(sepch, name.cset()) > 0)
    return false;
  int32_t cls = 0;
  if (!instfmt::findclass(lib, name, cls))
    return false;
  const short kind = instfmt(lib, cls).gettype();
  if (type == kObject)
    return kind == kClassTypeObject;
  return kind == kClassTypeSchema || kind == kClassTypeQuery ||
         kind == kClassTypeTable;
}

} // namespace

bool tqitemref::fvaltofinfo(short att, fldval &value, finfotype &info,
                            strxxx &classname, tqappfile *lib) {
  if (istypeatt(att)) {
    uchar ok = 0;
    int32_t v = value.getlong(30, 49, &ok);
    if (!ok) {
      v = value.getlong(&ok);
      if (!ok)
        return false;
    }
    if (v <= 100) {
      // Only a known data type is set: any other number would leave the
      // variable with a type nothing can handle.
      if (!isdatatype(v))
        return false;
      if (v != info.type)
        typedefaults(info, v);
      info.type = v;
      return true;
    }
    // A list with a class-kind subtype: 29 + 100 x subtype + 100.
    const int32_t t = v % 100;
    const int32_t sub = (v - 100) / 100;
    if (t != kList || sub > 255)
      return false;
    info.type = t;
    info.subtype = static_cast<int16_t>(sub);
    return true;
  }
  if (issubtypeatt(att)) {
    uchar ok = 0;
    switch (info.type) {
    case kCharacter: {
      const int32_t v = value.getlong(50, 54, &ok);
      if (ok)
        info.subtype = static_cast<int16_t>(v);
      return ok != 0;
    }
    case kNumber: {
      const int32_t v = value.getlong(60, 79, &ok);
      if (ok)
        info.subtype = static_cast<int16_t>(v);
      return ok != 0;
    }
    case kInteger: {
      const int32_t v = value.getlong(55, 59, &ok);
      if (ok)
        info.subtype = static_cast<int16_t>(v);
      return ok != 0;
    }
    case kDate: {
      if (value.gettype() == kCharacter || value.gettype() == fftConstant) {
        const int32_t v = value.getlong(80, 84, &ok);
        if (ok) {
          info.subtype = static_cast<int16_t>(v == 1000 ? 4 : v);
          return true;
        }
      }
      const int32_t n = value.getlong(&ok);
      if (n >= 0 && n <= 255)
        info.subtype = static_cast<int16_t>(n);
      else if (n >= 1000 && n <= 1030)
        info.subtype = static_cast<int16_t>(8 * n - 7996);
      else
        info.subtype = 0;
      return true;
    }
    case kList:
    case kRow:
    case kObject: {
      if (info.type != kObject &&
          (value.gettype() == kInteger || value.gettype() == kNumber)) {
        classname.clear();
        return true;
      }
      str255 name;
      value.getchar(name, 0);
      classname.set(name);
      if (name.empty() || isclassofkind(info.type, name, lib))
        return true;
      classname.clear();
      return false;
    }
    default:
      info.subtype = 0;
      return true;
    }
  }
  if (islengthatt(att)) {
    uchar ok = 0;
    const int32_t n = value.getlong(&ok);
    if (info.type == kCharacter || info.type == kBinary) {
      if (n >= 0 && n <= info.maxfln())
        info.length = n;
    } else if (info.type == kDate) {
      if (n >= 1 && n <= 30)
        info.subtype = static_cast<int16_t>(8 * n + 4);
      else if (n == 0)
        info.subtype = static_cast<int16_t>(info.subtype & 7);
    }
    return true;
  }
  return false;
}

void tqitemref::valuetype(const locptype &loc, finfotype &info, uchar opt) {
  tqitemref *resolved = nullptr;
  tqitemref *chain = this;
  if (!isresolved(0) && resolve(loc, resolved, 1) && resolved)
    chain = resolved;
  info.type = kCharacter;
  info.subtype = 0;
  info.length = 0;
  for (short att : {short(4), short(5), short(6)}) {
    fldval v;
    chain->value(att, 0, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, v, opt);
    str255 classname;
    fvaltofinfo(att, v, info, classname, nullptr);
  }
  delete resolved;
}

bool tqitemref::value(const locptype &loc, ffttype type, short subtype,
                      uchar *parms, int32_t parmlen, fldval &result,
                      uchar opt) {
  if (isresolved(0)) {
    value(0, 0, 0, loc, type, subtype, parms, parmlen, result, opt);
  } else {
    tqitemref *resolved = nullptr;
    if (resolve(loc, resolved, 1) && resolved) {
      // The chain resolution gave is asked directly: an item it could not
      // bind (a context attribute with nothing to stand for) stays unbound,
      // and resolving it again would never end.
      if (auto *item = dynamic_cast<tqiFldval *>(resolved))
        item->getvalue(result, 0);
      else
        resolved->value(0, 0, 0, loc, type, subtype, parms, parmlen, result, opt);
    } else {
      result.setnull(kCharacter, 255);
    }
    // An item may answer with data it holds itself (its own name, say),
    // lent, not copied: the value takes it before the item goes.
    result.makemine1();
    delete resolved;
  }
  if (type != valpasstype::kAnyType)
    result.conv(type, subtype);
  return true;
}

void tqitemref::setvalue(const locptype &loc, fldval &value, uchar opt) {
  tqitemref *resolved = nullptr;
  tqitemref *chain = this;
  if (!isresolved(0)) {
    // A failed resolution may still hand over an item of its own.
    if (!resolve(loc, resolved, 1) || resolved == nullptr) {
      delete resolved;
      return;
    }
    chain = resolved;
  }
  fldval *parms[1] = {&value};
  fldval answer;
  chain->value(9, 0, 0, loc, valpasstype::kAnyType, 0,
               reinterpret_cast<uchar *>(parms), -1, answer, opt);
  delete resolved;
}

bool tqitemref::setreference(const locptype &loc, fldfnxn &target,
                             fldval &value) {
  if (value.gettype() != kItemref) {
    tqiFldval *wrapped = tqiFldval::make(value);
    value.setitemref(wrapped, 1);
  }
  if (target.irefset()) {
    tqitemref *item = target.getitemref();
    if (item == nullptr)
      return false;
    tqitemref *resolved = nullptr;
    if (!item->isresolved(0)) {
      if (!item->resolve(loc, resolved, 1) || resolved == nullptr) {
        delete resolved;
        return false;
      }
      item = resolved;
    }
    bool stored = false;
    lsttype *list = nullptr;
    short column = 0;
    int32_t row = 0;
    if (item->getlstelem(list, column, row)) {
      // Only a column of item references takes the reference itself.
      finfotype coltype;
      list->getctyp(column, coltype);
      if (coltype.type == kItemref) {
        // Row 0 stands for the current line.
        list->putcvalSetref(row == 0 ? -1 : row, column, value);
        stored = true;
      }
    } else {
      fldval *parms[1] = {&value};
      fldval answer;
      item->value(17, 9, 0, loc, valpasstype::kAnyType, 0,
                  reinterpret_cast<uchar *>(parms), -1, answer, 1);
      stored = istrue(answer);
    }
    delete resolved;
    return stored;
  }
  // A plain reference: follow field references to the variable they name.
  fldfnxn at = target;
  finfotype info;
  for (int depth = 0;; ++depth) {
    if (!tqclientnames::getfinfo(at, info, nullptr, 0))
      return false;
    if (info.type != kFieldreference)
      break;
    fldfnxn next;
    if (depth >= 20 || !dmcGetchain(at, next, 0))
      return false;
    at = next;
  }
  if (info.type != kItemref)
    return false;
  fldval *place = nullptr;
  if (!dmcGetfvalp(at, place) || place == nullptr)
    return false;
  place->makefrom(value);
  return true;
}

tqitemref *tqitemref::makefldval(fldval &value) {
  return tqiFldval::make(value);
}

tqitemref *tqitemref::makefldval(fldval **valueptr) {
  return tqiFldval::make(valueptr, 1);
}
