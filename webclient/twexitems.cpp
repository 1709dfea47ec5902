// The client form instance item: made for a form or an object, copied,
// compared, named for the server and answering the attributes it owns;
// and the item of a form's instance variable and of their group.

#include "webclient/twexitems.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "webclient/twexform.h"
#include "webclient/twexapi.h"
#include "webclient/twexinst.h"
#include "webclient/twexseqn.h"

namespace {

// Attributes the item answers itself: a reference to the same item, and
// three constant answers.
constexpr short kAttSelf = attnums::kOwnValue, kAttIsClient = 132, kAttNone1 = 323, kAttNone2 = 324;
// The communication time-out (seconds, never below kLeastTimeout), and the
// objects group with background objects as well.
constexpr short kAttTimeout = 946, kAttObjectsAll = 152;
constexpr int32_t kLeastTimeout = 60;
// The form's methods the client answers itself.
constexpr short kFormMethods[] = {327, 959, 960, 964};
// A page pane's methods: whether an object shows in every page (and
// putting it there), the page that holds an object (and moving it).
constexpr short kPaneMethods[] = {936, 937};
// The field information of an item reference value (type, subtype,
// length), and the group an object is a member of.
constexpr short kAttType = 4, kAttLength = 6, kAttMemberOf = 24;
// Requests: get, assign, may it be assigned; a group's member by name, by
// ident, the first one and the one after another.
constexpr short kOpByName = attnums::kFindname, kOpByIdent = attnums::kFindident, kOpFirst = attnums::kFirst,
                kOpNext = attnums::kNext;

std::string parameterText(fldval v) { return twexValueText(v); }

// The variable item's attributes: its value (asked with no attribute), name,
// assignment, whether it may be assigned and identifier; and the count of
// the group's members (found by the numbers of the requests that find
// them: $findname is attribute 40 as well as request 40).
constexpr short kAttValue = 0, kAttCount = 53;

}  // namespace

tqiForminst::tqiForminst(tTWEXform* form, tTWEXobj* object, int32_t level, tqitemref* parent, short anum,
                         int32_t* check)
    : tqitemref(kKind, parent, anum, check),
      mInst(form ? form->inst() : nullptr),
      mFormNumber(form ? form->formNumber() : 0),
      mObjectNumber(object ? object->number : 0),
      mLevel(level) {}

tqiForminst* tqiForminst::make(tTWEXform* form, tTWEXobj* object, int32_t level, tqitemref* parent, short anum) {
  if (!parent && object) {
    tqiForminst* top = new tqiForminst(form, nullptr, 0, nullptr, kAttForm, nullptr);
    parent = new tqiForminst(form, nullptr, 0, top, kAttObjects, nullptr);
  }
  return new tqiForminst(form, object, level, parent, anum, nullptr);
}

tTWEXform* tqiForminst::form() const {
  if (!tTWEXinst::isValid(mInst)) return nullptr;
  return mInst->findForm(mFormNumber);
}

tTWEXobj* tqiForminst::object() const {
  tTWEXform* f = mObjectNumber ? form() : nullptr;
  return f ? f->findObject(mObjectNumber) : nullptr;
}

tqitemref* tqiForminst::dup1(int32_t* check) const {
  auto* copy = new tqiForminst(nullptr, nullptr, mLevel, nullptr, anum(), check);
  copy->mInst = mInst;
  copy->mFormNumber = mFormNumber;
  copy->mObjectNumber = mObjectNumber;
  copyflags(copy);
  return copy;
}

bool tqiForminst::isequal(const locptype& loc, tqitemref* other) {
  if (!other || liveident(other) == 0 || other->kind() != kKind) return false;
  const auto* o = static_cast<tqiForminst*>(other);
  return o->mInst == mInst && o->mFormNumber == mFormNumber && o->mObjectNumber == mObjectNumber &&
         tqitemref::isequal(loc, other);
}

std::vector<fldval> tqiForminst::parameters(valpasstype& vp) {
  std::vector<fldval> values;
  for (short i = 1, n = getparmcount(vp); i <= n; ++i) {
    values.emplace_back();
    if (!getparmval(i, vp, values.back())) values.back().setnull(kCharacter, 0);
  }
  return values;
}

bool tqiForminst::objectsGroup(short a, short b, valpasstype& vp, fldval& result) {
  tTWEXform* f = form();
  tTWEXobj* here = object();
  const bool all = a == kAttObjectsAll;
  // A member of the group: fields first, then (all) background objects;
  // an object's item holds only the objects it contains.
  const auto member = [&](const tTWEXobj& o) { return (all || !o.background()) && (!here || o.containerField() == here); };
  std::vector<fldval> values = parameters(vp);
  tTWEXobj* found = nullptr;
  switch (b) {
    case kOpByName:
      if (all || values.empty()) return false;
      for (const auto& o : f->objects())
        if (member(*o) && !o->name.empty() && strcasecmp(o->name.c_str(), parameterText(values[0]).c_str()) == 0) {
          found = o;
          break;
        }
      break;
    case kOpByIdent:
      if (values.empty()) return false;
      for (const auto& o : f->objects())
        if (member(*o) && o->ident == values[0].getlong()) {
          found = o;
          break;
        }
      break;
    case kOpFirst:
    case kOpNext: {
      if (here) return false;
      tTWEXobj* after = nullptr;
      if (b == kOpNext) {
        tqiForminst* from = values.empty() ? nullptr : of(values[0]);
        after = from && from->form() == f ? from->object() : nullptr;
        if (!after) return false;
      }
      for (tTWEXobj* o = f->nextChildAll(nullptr, after, true); o && !found; o = f->nextChildAll(nullptr, o, true))
        if (member(*o)) found = o;
      break;
    }
    default: return false;
  }
  if (!found) return false;
  tqiForminst* item = make(f, found, 0, nullptr, 0);
  if (b == kOpByIdent) item->setbynumber(1);
  result.setitemref(item, 1);
  return true;
}

bool tqiForminst::builtinattrib(short a, short b, valpasstype& vp, fldval& result) {
  tTWEXform* f = form();
  tTWEXobj* obj = object();
  if (mObjectNumber && !obj) return false;
  switch (b) {
    case kOpAssign: {
      fldval v;
      if (!getparmval(1, vp, v)) return false;
      if (v.gettype() == fftConstant) v.setlong(v.getlong(nullptr));
      result.setbool(TWEX_SetProperty(f, obj, a, &v) ? kBoolTrue : kBoolFalse, 0);
      return true;
    }
    case kOpCanAssign: result.setlong(1); return true;
    case kOpGet:
      // An object answers its own properties as client methods read them;
      // the form those the server sent.
      if (obj) return obj->askProperty(a, result);
      return TWEX_GetProperty(f, nullptr, a, &result) == 1;
    default: return false;
  }
}

bool tqiForminst::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a >= kAttType && a <= kAttLength && form()) {
    finfotofval(a, kItemref, 0, 0, result);
    return true;
  }
  if (c == 0 && form()) {
    tTWEXform* f = form();
    if (a == kAttTimeout) {
      switch (b) {
        case kOpGet: result.setlong(TWEX_GetCommsTimeout(f)); return true;
        case kOpAssign: {
          fldval v;
          if (!getparmval(1, vp, v)) return false;
          TWEX_SetCommsTimeout(f, std::max(static_cast<int32_t>(v.getlong()), kLeastTimeout));
          result.setlong(1);
          return true;
        }
        case kOpCanAssign: result.setlong(1); return true;
        default: break;
      }
    }
    if (b == kOpGet && !mObjectNumber && std::find(std::begin(kFormMethods), std::end(kFormMethods), a) != std::end(kFormMethods)) {
      std::vector<fldval> values = parameters(vp);
      if (twexec::twexFormMethod(f, a, values, result)) return true;
    }
    if (b == kOpGet && mObjectNumber && std::find(std::begin(kPaneMethods), std::end(kPaneMethods), a) != std::end(kPaneMethods))
      if (tTWEXpagePaneObj* pane = object() ? object()->pagePane() : nullptr) {
        // The object is the item of the first parameter (of this form).
        std::vector<fldval> values = parameters(vp);
        const tqiForminst* item = values.empty() ? nullptr : of(values[0]);
        tTWEXobj* about = item && item->form() == f ? item->object() : nullptr;
        const fldval* second = values.size() > 1 && !values[1].isnull() ? &values[1] : nullptr;
        return pane->callPaneMethod(a, about, second, result);
      }
    if ((a == kAttObjects || a == kAttObjectsAll) && b != kOpGet && objectsGroup(a, b, vp, result)) return true;
    // The form's variables: one by name, and their group.
    if (b == kOpGet && (a == kOpByName || a == tqiClientVar::kAttInstVars) && variables(a, vp, result)) return true;
    // An object is a member of its form's objects group.
    if (a == kAttMemberOf && b == kOpGet && mObjectNumber && object()) {
      tqiForminst* top = new tqiForminst(f, nullptr, 0, nullptr, kAttForm, nullptr);
      result.setitemref(new tqiForminst(f, nullptr, mLevel, top, kAttObjects, nullptr), 1);
      return true;
    }
  }
  if (c == 0 && b == kOpGet && form()) {
    switch (a) {
      case kAttSelf: {
        tTWEXobj* obj = object();
        if (mObjectNumber && !obj) break;
        result.setitemref(make(form(), obj, mLevel, nullptr, obj ? 0 : kAttForm), 1);
        return true;
      }
      case kAttIsClient: result.setlong(1); return true;
      case kAttNone1:
      case kAttNone2: result.setlong(0); return true;
      default: break;
    }
  }
  if (c == 0 && form() && a != kAttObjects && a != kAttObjectsAll && builtinattrib(a, b, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiForminst::variables(short a, valpasstype& vp, fldval& result) {
  tTWEXform* f = form();
  if (!f || mObjectNumber) return false;
  if (a == tqiClientVar::kAttInstVars) {
    result.setitemref(tqiClientVar::make(f, 0), 1);
    return true;
  }
  std::vector<fldval> values = parameters(vp);
  int32_t number = 0;
  if (values.empty() || !f->findIvar(parameterText(values[0]), &number)) return false;
  result.setitemref(tqiClientVar::make(f, number), 1);
  return true;
}

void tqiForminst::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  // An object's item is named by the object; the form's and the group's
  // by their attributes.
  tTWEXobj* obj = object();
  if (!mObjectNumber || !obj) {
    tqitemref::name1(loc, name, separate, check, opt);
    return;
  }
  separate = 1;
  check = 1;
  if (bynumber()) name.setlong(obj->ident);
  else name.setchar(str255(obj->name.c_str(), kCsetNative), 0);
}

tqiForminst* tqiForminst::of(fldval& value) {
  if (value.gettype() != kItemref) return nullptr;
  tqitemref* item = value.getliveitem();
  return item && item->kind() == kKind ? static_cast<tqiForminst*>(item) : nullptr;
}

std::string tqiForminst::serverNotation(tqitemref* leaf) {
  std::string text;
  const locptype here{};
  for (tqitemref* at = leaf; at; at = at->validparent()) {
    if (at->implied()) continue;
    fldval name;
    uchar separate = 0, check = 0;
    at->name1(here, name, separate, check, 0);
    const bool numbered = at->bynumber() && !name.isnull() && name.gettype() != kCharacter;
    const std::string piece = numbered ? "[" + std::to_string(name.getlong()) + "]" : "." + (name.isnull() ? std::string() : twexValueText(name));
    if (piece == ".") return std::string();
    text.insert(0, piece);
  }
  return "$clientnotation" + text;
}

// ---------------------------------------------------------------- variables

tqiClientVar::tqiClientVar(tTWEXform* form, int32_t number, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kKind, parent, anum, check),
      mInst(form ? form->inst() : nullptr),
      mFormNumber(form ? form->formNumber() : 0),
      mNumber(number) {}

tqiClientVar* tqiClientVar::make(tTWEXform* form, int32_t number) {
  if (number == 0) return new tqiClientVar(form, 0, nullptr, kAttInstVars, nullptr);
  auto* group = new tqiClientVar(form, 0, nullptr, kAttInstVars, nullptr);
  return new tqiClientVar(form, number, group, 0, nullptr);
}

tTWEXform* tqiClientVar::form() const {
  if (!tTWEXinst::isValid(mInst)) return nullptr;
  return mInst->findForm(mFormNumber);
}

tTWEXform::ivar* tqiClientVar::variable() const {
  tTWEXform* f = mNumber ? form() : nullptr;
  return f ? f->findIvar(mNumber) : nullptr;
}

tqiClientVar* tqiClientVar::of(fldval& value) {
  if (value.gettype() != kItemref) return nullptr;
  tqitemref* item = value.getliveitem();
  return item && item->kind() == kKind ? dynamic_cast<tqiClientVar*>(item) : nullptr;
}

tqitemref* tqiClientVar::dup1(int32_t* check) const {
  auto* copy = new tqiClientVar(nullptr, mNumber, nullptr, anum(), check);
  copy->mInst = mInst;
  copy->mFormNumber = mFormNumber;
  copyflags(copy);
  return copy;
}

bool tqiClientVar::isequal(const locptype& loc, tqitemref* other) {
  auto* o = other && liveident(other) != 0 && other->kind() == kKind ? dynamic_cast<tqiClientVar*>(other) : nullptr;
  return o && o->mInst == mInst && o->mFormNumber == mFormNumber && o->mNumber == mNumber &&
         tqitemref::isequal(loc, other);
}

void tqiClientVar::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  const tTWEXform::ivar* v = variable();
  if (!v) {
    tqitemref::name1(loc, name, separate, check, opt);
    return;
  }
  separate = 1;
  check = 1;
  name.setchar(str255(v->name.c_str(), kCsetNative), 0);
}

bool tqiClientVar::groupRequest(short a, short b, valpasstype& vp, fldval& result) {
  tTWEXform* f = form();
  if (!f) return false;
  fldval given;
  const bool has = getparmval(1, vp, given);
  // A group's member is asked as an attribute ($findname(name)) or as a
  // request of the notation core (40 by name, and so on).
  const short op = b != kOpGet ? b : a;
  int32_t number = 0;
  switch (op) {
    case kOpByName:
      if (!has || !f->findIvar(parameterText(given), &number)) return false;
      break;
    case kOpByIdent:
      number = has ? given.getlong() : 0;
      if (!f->findIvar(number)) return false;
      break;
    case kOpFirst: number = f->ivarCount() ? 1 : 0; break;
    case kOpNext: {
      const tqiClientVar* after = has ? of(given) : nullptr;
      number = after && after->form() == f && after->mNumber ? after->mNumber + 1 : 0;
      if (!f->findIvar(number)) number = 0;
      break;
    }
    case kAttCount:
      if (b != kOpGet) return false;
      result.setlong(static_cast<int32_t>(f->ivarCount()));
      return true;
    default: return false;
  }
  if (number == 0) {
    // No such member: an empty item reference.
    result.setitemref(nullptr, 0);
    return true;
  }
  result.setitemref(make(f, number), 1);
  return true;
}

bool tqiClientVar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 || !form()) return tqitemref::value1(a, b, c, vp, result);
  if (mNumber == 0) {
    if (groupRequest(a, b, vp, result)) return true;
    return tqitemref::value1(a, b, c, vp, result);
  }
  tTWEXform::ivar* v = variable();
  if (!v) return tqitemref::value1(a, b, c, vp, result);
  if (a >= kAttType && a <= kAttLength && b == kOpGet) {
    finfotofval(a, static_cast<ffttype>(v->type), static_cast<short>(v->subtype), 0, result);
    return true;
  }
  // Assigned as the value (request 9) or through $assign(value).
  if ((a == kAttValue && b == kOpAssign) || (a == kAttAssign && b == kOpGet)) {
    fldval given;
    if (!getparmval(1, vp, given)) return false;
    if (v->type != fftNone && v->type != given.gettype()) given.conv(static_cast<ffttype>(v->type), 0);
    v->value = given;
    v->value.makemine1();
    form()->markAltered(v);
    form()->refreshComponents(v->name);
    result.setlong(1);
    return true;
  }
  if (b != kOpGet) return tqitemref::value1(a, b, c, vp, result);
  switch (a) {
    case kAttValue:
      result = v->value;
      result.makemine1();
      return true;
    case kAttName: result.setchar(str255(v->name.c_str(), kCsetNative), 0); return true;
    case kAttCanAssign: result.setbool(kBoolTrue, 0); return true;
    case kAttIdent: result.setlong(mNumber); return true;
    case kAttMemberOf: result.setitemref(make(form(), 0), 1); return true;
    default: return tqitemref::value1(a, b, c, vp, result);
  }
}
