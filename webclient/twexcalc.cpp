// The calculations of client methods and the variables they reach: the
// executor's own compiler and evaluator over the stored token form
// (operators, literals, variable references, notation paths of the form,
// calls of the form's methods and the functions of the client's subset,
// each a handler of its own), and the variable groups of a client method
// (locals, the form's instance variables, event parameters, constants and
// hash variables). A token the client does not know, or a function of the
// subset without a handler, stops the calculation with an error; a
// function outside the subset leaves its place empty. Nothing a server
// sends is evaluated by any other code.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/finfotype.h"
#include "core/data/parmitems.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/dates.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "engine/calc/tokens.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "webclient/twexapi.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexitems.h"
#include "webclient/twexlocale.h"
#include "webclient/twexseqn.h"

namespace twexec {

namespace {

// The form property that asks for calculation errors to stop methods.
constexpr int32_t kPropReportErrors = tTWEXform::kAttCalcErrors;
// The most values the numeric steps hold.
constexpr size_t kNumberStack = 32;

// Hash variable items the client gives values of its own.
enum : int32_t {
  kHashDate = 63,
  kHashShift = 88,
  kHashCommand = 89,
  kHashCommand2 = 90,
  kHashOption = 91,
  kHashOption2 = 92,
  kHashNow = 100,
  kHashFlag = 101,
  kHashDateFormat = 109,
  kHashTimeFormat = 110,
  kHashPi = 113,
  kHashDecimals = 114,
  kHashAngle = 115,
  kHashRate = 116,
  kHashTicks = 118,
  kHashDateTimeFormat = 121,
  kHashError = 124,
  kHashNull = 126,
};
// The subtypes of the current date and of the current date and time.
constexpr short kDateSubtype = 1, kDateTimeSubtype = 6;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The column of a name in a definition (ignoring case), 0 when none.
int32_t column(rdeftype* def, const std::string& name) {
  if (!def) return 0;
  const std::string want = lower(name);
  for (short c = 1; c <= def->fldcnt(); ++c) {
    str255 n;
    def->getname(c, n);
    if (lower(std::string(n.view())) == want) return c;
  }
  return 0;
}

// An instance variable: of its own level when it was found by name, else
// of the level of the method that names it.
tTWEXform::ivar* instanceVar(const location& loc, const varref& ref) {
  return loc.form ? loc.form->findIvar(ref.level >= 0 ? ref.level : static_cast<int32_t>(loc.group), ref.item) : nullptr;
}

void emptyText(fldval& out) { out.setchar(qnil, 0); }

}  // namespace

// ---------------------------------------------------------------- values

std::string textOf(fldval v) {
  if (v.isnull()) return std::string();
  // A zero is "0" in a calculation's text, as on the server (only fields
  // may show it empty).
  if (v.gettype() != kCharacter && !v.ctoCharacter(0, 0)) return std::string();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void keep(fldval& to, const fldval& from) {
  to = from;
  to.makemine1();
}

void setText(fldval& v, const std::string& native) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(native.data()), static_cast<int32_t>(native.size()), 0);
}

bool truth(fldval& v) {
  if (v.isnull()) return false;
  if (v.gettype() == kCharacter) {
    const std::string t = lower(trimmed(textOf(v)));
    if (t == "yes" || t == "true" || t == "on") return true;
    uchar ok = 0;
    double x = 0;
    short dp = 0;
    fldval n = v;
    n.getnum(x, dp, &ok);
    return ok && x != 0;
  }
  return v.getbool(nullptr) == kBoolTrue;
}

settings& hashSettings() {
  static settings s;
  return s;
}

// ---------------------------------------------------------------- location

tqcStack* location::stack() const { return exec ? exec->stack : nullptr; }
execstate* location::state() const { return exec && exec->stack ? exec->stack->state : nullptr; }
void location::setError(bool user, int32_t code) const {
  if (tqcStack* s = stack()) s->setError(user, code);
}

// ---------------------------------------------------------------- references

namespace {

// Attributes of the notation items a plain variable path passes.
constexpr int32_t kAttInstance = kAttThisInst, kAttInstanceItem = 28, kAttThisTask = 79, kAttObjects = kAttObjs;
// The message kinds of a method of the form and of one of its objects.
constexpr int16_t kKindForm = 77, kKindObject = 89;
// The form item's methods the client answers itself.
constexpr int32_t kAttSetCurField = 959, kAttOpenUrl = 964;
// The built-in methods a client method may call by number: a variable's
// assignment, the variables group's members, the form item's own.
constexpr int32_t kClientBuiltIns[] = {kAttAssign, kAttFindName, attnums::kFindident, attnums::kFirst, attnums::kNext,
                                       tqiClientVar::kAttInstVars,
                                       kAttRedraw, kAttSetCurField, kAttShowMessage, kAttOpenUrl};
// Attribute numbers lie below this.
constexpr short kLastAttribute = 4000;

}  // namespace

int32_t attributeNamed(const std::string& name) {
  static const std::map<std::string, int32_t> byName = [] {
    std::map<std::string, int32_t> m;
    for (short n = 1; n < kLastAttribute; ++n) {
      str255 text;
      attnums::getanumtext(n, text);
      if (!text.empty()) m.emplace(lower(std::string(text.view())), n);
    }
    return m;
  }();
  const auto it = byName.find(lower(name));
  return it == byName.end() ? 0 : it->second;
}

namespace {

// A notation path the client reaches: its hidden root, then the instance
// or the task and a variable by name ("$cinst.name", "$ctask.name"), or an
// object of the instance and one of its properties
// ("$cinst.$objs.name.$text"). Any other path is not carried out.
// A path from a variable that holds an item reference to one attribute of
// the item ("ref.$text"), its tokens after the hidden root: the variable's
// name, then the attribute by number or by name.
bool readThrough(const location& loc, const uchar* p, int32_t end, int32_t& at, int32_t left, varref& out) {
  if (left != 2) return false;
  std::string names[2];
  int32_t number = 0;
  for (int32_t i = 0; i < 2; ++i) {
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t dpos = 0, dlen = 0;
    if (!nottokens::nexttoken(locptype{}, p, at, end, kind, hidden, byident, dpos, dlen) || hidden) return false;
    if (i == 1 && kind == ntyAttnum) {
      if (!nottokens::getnumber(p + dpos, dlen, 0, number)) return false;
    } else if (kind == ntyName || kind == ntyUnresName || (i == 1 && kind == ntyCustomAtt)) {
      names[i].assign(reinterpret_cast<const char*>(p + dpos), static_cast<size_t>(dlen));
    } else {
      return false;
    }
  }
  // A name the path's writer could not place is a built-in attribute's,
  // or not carried out here.
  if (number == 0) number = attributeNamed(names[1]);
  varref via;
  if (number < 0 || (number == 0 && names[1].empty()) || !findName(loc, names[0], via) ||
      (via.group != kGroupLocal && via.group != kGroupInstance) || typeOf(loc, via) != kItemref)
    return false;
  out = {kGroupThrough, number};
  // A name no attribute has is the item's custom attribute.
  if (number == 0) out.name = names[1];
  out.viaGroup = via.group;
  out.viaItem = via.item;
  out.viaLevel = via.level;
  return true;
}

bool readNotation(const location& loc, const uchar* p, int32_t end, int32_t& pos, varref& out) {
  if (end - pos < nottokens::kChainHeader || p[pos] != nottokens::kChainMarker) return false;
  const int32_t count = p[pos + 2];
  int32_t at = pos + nottokens::kChainHeader;
  // After the hidden root, a name that is no notation root is a variable.
  {
    int32_t next = at;
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t dpos = 0, dlen = 0;
    if (count == 3 && nottokens::nexttoken(locptype{}, p, next, end, kind, hidden, byident, dpos, dlen) && hidden) {
      int32_t after = next;
      if (nottokens::nexttoken(locptype{}, p, after, end, kind, hidden, byident, dpos, dlen) && kind == ntyName) {
        if (!readThrough(loc, p, end, next, count - 1, out)) return false;
        pos = next;
        return true;
      }
    }
  }
  int32_t owner = 0, attribute = 0;
  bool objects = false, variables = false;
  std::string name, custom;
  for (int32_t i = 0; i < count; ++i) {
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t dpos = 0, dlen = 0;
    if (!nottokens::nexttoken(locptype{}, p, at, end, kind, hidden, byident, dpos, dlen)) return false;
    if (hidden && i == 0) continue;
    int32_t number = 0;
    const bool numbered = kind == ntyAttnum && nottokens::getnumber(p + dpos, dlen, 0, number);
    const bool named = kind == ntyName || kind == ntyUnresName;
    if (owner == 0) {
      if (!numbered || (number != kAttInstance && number != kAttInstanceItem && number != kAttThisTask)) return false;
      owner = number == kAttThisTask ? kAttThisTask : kAttInstance;
    } else if (owner == kAttInstance && !objects && !variables && name.empty() && numbered && number == kAttObjects) {
      objects = true;
    } else if (owner == kAttInstance && !objects && !variables && name.empty() && numbered &&
               number == tqiClientVar::kAttInstVars) {
      variables = true;
    } else if (name.empty() && named) {
      name.assign(reinterpret_cast<const char*>(p + dpos), static_cast<size_t>(dlen));
    } else if (objects && !name.empty() && attribute == 0 && custom.empty() && (numbered || named || kind == ntyCustomAtt)) {
      // A property by its number, or by its name ("$text"); a name no
      // attribute has is the object's custom attribute.
      const std::string text(reinterpret_cast<const char*>(p + dpos), static_cast<size_t>(dlen));
      attribute = numbered ? number : attributeNamed(text);
      if (attribute < 0 || (attribute == 0 && (numbered || text.empty()))) return false;
      if (attribute == 0) custom = text;
    } else {
      return false;
    }
  }
  // The form's own item, or its variables group.
  if (name.empty()) {
    if (owner != kAttInstance || objects || !loc.form) return false;
    pos = at;
    out = {kGroupItem, variables ? tqiClientVar::kAttInstVars : 0};
    return true;
  }
  if (variables) return false;
  pos = at;
  if (owner == kAttThisTask) {
    out = {kGroupTask, 0};
    return !objects;
  }
  if (objects) {
    tTWEXobj* obj = loc.form ? loc.form->findObjectByName(name) : nullptr;
    if (!obj) return false;
    out = {attribute || !custom.empty() ? kGroupProperty : kGroupItem, attribute, obj};
    out.name = custom;
    return true;
  }
  int32_t column = 0, level = 0;
  if (!TWEX_FindIvarName(loc.form, loc.object, name, &column, &level)) return false;
  out = {kGroupInstance, column, nullptr, level};
  return true;
}

}  // namespace

bool readRef(const location& loc, const uchar* p, int32_t end, int32_t& pos, varref& out) {
  if (!p || pos >= end) return false;
  if (p[pos] == nottokens::kChainMarker) return readNotation(loc, p, end, pos, out);
  if (p[pos] == kTokLongRef) {
    if (end - pos < kLongRefLength) return false;
    out.group = static_cast<int32_t>(static_cast<uint32_t>(p[pos + 1]) << 24 | static_cast<uint32_t>(p[pos + 2]) << 16 |
                                     static_cast<uint32_t>(p[pos + 3]) << 8 | p[pos + 4]);
    out.item = (p[pos + 5] << 8) | p[pos + 6];
    pos += kLongRefLength;
    return out.group != 0;
  }
  if (p[pos] == kTokConstName || p[pos] == kTokEventName) {
    // A library's constant or event parameter, stored by its name (the
    // server numbers them in its own order): found here by that name.
    const int32_t group = p[pos] == kTokConstName ? kGroupConstants : kGroupEventParms;
    if (end - pos < 2 || end - pos - 2 < p[pos + 1]) return false;
    const std::string name(reinterpret_cast<const char*>(p + pos + 2), p[pos + 1]);
    pos += 2 + p[pos + 1];
    return findName(loc, name, out) && out.group == group;
  }
  if (p[pos] & 0x80) {
    if (end - pos < kShortRefLength) return false;
    out.group = p[pos] & 0x7F;
    out.item = p[pos + 1];
    pos += kShortRefLength;
    return out.group != 0;
  }
  return false;
}

bool findName(const location& loc, const std::string& raw, varref& out) {
  out = varref{};
  const std::string name = trimmed(raw);
  if (name.empty() || name.find('.') != std::string::npos) return false;
  if (name[0] == '#') {
    const int32_t c = column(coreDefinition(3), name);
    if (c) out = {kGroupHash, c};
    return c != 0;
  }
  if (loc.exec) {
    if (const int32_t c = column(loc.exec->localDef.get(), name)) {
      out = {kGroupLocal, c};
      return true;
    }
  }
  if (int32_t column = 0, level = 0; TWEX_FindIvarName(loc.form, loc.object, name, &column, &level)) {
    out = {kGroupInstance, column, nullptr, level};
    return true;
  }
  if (tqcStack* s = loc.stack(); s && s->event) {
    if (const int32_t n = s->event->findParameter(name)) {
      out = {kGroupEventParms, n};
      return true;
    }
  }
  if (const int32_t c = column(coreDefinition(2), name)) {
    out = {kGroupEventParms, c};
    return true;
  }
  if (const int32_t c = column(coreDefinition(1), name)) {
    out = {kGroupConstants, c};
    return true;
  }
  return false;
}

int32_t typeOf(const location& loc, const varref& ref, int32_t* subtype) {
  if (subtype) *subtype = 0;
  if (ref.group == kGroupLocal && loc.exec && loc.exec->localDef && ref.item >= 1 &&
      ref.item <= loc.exec->localDef->fldcnt()) {
    finfotype t;
    loc.exec->localDef->getfinfo(static_cast<short>(ref.item), t);
    if (subtype) *subtype = t.subtype;
    return t.type;
  }
  if (ref.group == kGroupInstance)
    if (tTWEXform::ivar* v = instanceVar(loc, ref)) {
      if (subtype) *subtype = v->subtype;
      return v->type;
    }
  return fftNone;
}

namespace {

// The value of a constant: the number its description begins with.
void constantValue(int32_t item, fldval& out) {
  rdeftype* def = coreDefinition(1);
  if (!def || item < 1 || item > def->fldcnt()) {
    emptyText(out);
    return;
  }
  str255 desc;
  def->getdesc(static_cast<short>(item), desc);
  const std::string d(desc.view());
  out.setlong(static_cast<int32_t>(std::strtol(d.c_str(), nullptr, 10)));
}

// The modifier of the running event's key a hash variable tells of (the
// key's own bits).
bool modifierHeld(const location& loc, int32_t item) {
  static const std::map<int32_t, uint16_t> bits = {
      {kHashShift, qkey::kShift},     {kHashCommand, qkey::kControl}, {kHashCommand2, qkey::kControl},
      {kHashOption, qkey::kOption},   {kHashOption2, qkey::kOption},
  };
  const tqcStack* stack = loc.stack();
  return stack && stack->event && (stack->event->key & bits.at(item)) != 0;
}

// The format text a hash variable holds.
std::string& formatText(int32_t item) {
  LOCformats& f = changeLocFormats();
  return item == kHashDateFormat ? f.dforms : item == kHashTimeFormat ? f.tforms : f.dtforms;
}

void hashValue(const location& loc, int32_t item, fldval& out) {
  tqcStack* stack = loc.stack();
  const settings& s = hashSettings();
  switch (item) {
    case kHashDate:
    case kHashNow: {
      const std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      datestamptype d{};
      d.year = static_cast<int16_t>(tm.tm_year + 1900);
      d.month = static_cast<int8_t>(tm.tm_mon + 1);
      d.day = static_cast<int8_t>(tm.tm_mday);
      d.hasdate = 1;
      if (item == kHashNow) {
        d.hour = static_cast<int8_t>(tm.tm_hour);
        d.minute = static_cast<int8_t>(tm.tm_min);
        d.second = static_cast<int8_t>(tm.tm_sec);
        d.hastime = d.hasseconds = 1;
      }
      out.setdate(d, item == kHashDate ? kDateSubtype : kDateTimeSubtype);
      return;
    }
    case kHashFlag: out.setbool(stack && stack->flag ? kBoolTrue : kBoolFalse, 0); return;
    case kHashShift:
    case kHashOption:
    case kHashOption2:
    case kHashCommand:
    case kHashCommand2: out.setlong(modifierHeld(loc, item) ? 1 : 0); return;
    case kHashDateFormat:
    case kHashTimeFormat:
    case kHashDateTimeFormat: {
      str255 text(formatText(item).c_str(), kCsetNative);
      fldval::convdfstr(text, 1);
      out.setchar(text, 0);
      return;
    }
    case kHashPi: out.setnum(3.141592653589793, 15); return;
    case kHashDecimals: out.setlong(s.decimalPlaces); return;
    case kHashAngle: out.setbool(s.angleRadians ? kBoolTrue : kBoolFalse, 0); return;
    case kHashRate: out.setnum(s.rate, 15); return;
    case kHashTicks: {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
      out.setlong(static_cast<int32_t>(ms * 60 / 1000));
      return;
    }
    case kHashError:
      out.setlong(stack && stack->lineCounter == 0 ? stack->lastError : 0);
      return;
    case kHashNull: out.setnull(kCharacter, 0); return;
    default: emptyText(out); return;
  }
}

void putHash(const location& loc, int32_t item, fldval& v) {
  tqcStack* stack = loc.stack();
  settings& s = hashSettings();
  switch (item) {
    case kHashFlag:
      if (stack) stack->flag = truth(v) ? 1 : 0;
      return;
    case kHashDateFormat:
    case kHashTimeFormat:
    case kHashDateTimeFormat: formatText(item) = textOf(v); return;
    case kHashDecimals: s.decimalPlaces = std::clamp(v.getlong(nullptr), -20, 20); return;
    case kHashAngle: s.angleRadians = v.getbool(nullptr) == kBoolTrue; return;
    case kHashRate: {
      double x = 0;
      short dp = 0;
      v.getnum(x, dp, nullptr);
      if (x > -1 && x < 100) s.rate = x;
      return;
    }
    case kHashError:
      if (stack) stack->lineCounter = 0;
      return;
    default: return;
  }
}

}  // namespace

namespace {

// The caller's variable a local variable refers to (null when it refers
// to none).
const tqcSeqn::chain* chainOf(const location& loc, const varref& ref) {
  if (!loc.exec || ref.item < 1 || ref.item > static_cast<int32_t>(loc.exec->chains.size())) return nullptr;
  const tqcSeqn::chain& c = loc.exec->chains[static_cast<size_t>(ref.item - 1)];
  return c.owner && !c.ref.empty() ? &c : nullptr;
}

}  // namespace

namespace {

// Requests of an item: get a value, assign one.
// Attributes from this number on may be a client method's.
constexpr int32_t kFirstMethodAttribute = 60;

// A request of the attribute of what a reference variable refers to,
// with the value given (assign): false when it refers to no item of the
// client's or the item declines.
bool callComponentMethod(const location& loc, tTWEXextObj& ext, const std::string& name,
                         const std::vector<fldval>& values, const std::vector<varref>& refs, fldval& out);

// A custom attribute of the form or one of its objects (a name no
// attribute has), read or assigned (given): a client method of that name,
// run at once with the value assigned as its parameter; else a property of
// the object's component of that name, or read, a method of it called
// without parameters; else nothing: a null text read, 0 assigned.
void customAttribute(const location& loc, tTWEXform* form, tTWEXobj* object, const std::string& name, fldval* given,
                     fldval& out) {
  std::vector<fldval> values;
  if (given) values.push_back(*given);
  bool found = false;
  if (loc.stack() && (runAtOnce(loc, {form, object, object ? kKindObject : kKindForm, 0, name}, values, found, out) != 0 ||
                      found))
    return;
  if (object && object->ext) {
    if (given && object->ext->setProperty(name, *given)) {
      out.setlong(1);
      return;
    }
    if (!given && (object->ext->getProperty(name, out) || callComponentMethod(loc, *object->ext, name, {}, {}, out)))
      return;
  }
  if (given) out.setlong(0);
  else out.setnull(kCharacter, 0);
}

bool askThrough(const location& loc, const varref& ref, short op, fldval* given, fldval& out) {
  varref via{ref.viaGroup, ref.viaItem, nullptr, ref.viaLevel};
  fldval held;
  getValue(loc, via, held);
  if (tqiClientVar* var = tqiClientVar::of(held); var && var->form()) {
    // A variable (or the variables group) answers its own attributes; a
    // custom attribute it has none of.
    fldval* parms[1] = {given};
    valpasstype vp(var, locptype{}, given ? reinterpret_cast<uchar*>(parms) : nullptr, given ? -1 : 0);
    return ref.item != 0 && var->value1(static_cast<short>(ref.item), op, 0, vp, out);
  }
  tqiForminst* item = tqiForminst::of(held);
  if (!item || !item->form()) {
    if (execstate* st = loc.state()) st->unsetItemMet = true;
    return false;
  }
  if (ref.item == 0) {
    customAttribute(loc, item->form(), item->object(), ref.name, given, out);
    return true;
  }
  // A client method of the object or form that stands for the attribute
  // answers first (attribute numbers below 60 name none), run at once
  // with the value assigned as its parameter.
  if (ref.item >= kFirstMethodAttribute && loc.stack()) {
    tTWEXobj* object = item->object();
    std::vector<fldval> values;
    if (given) values.push_back(*given);
    // By the attribute's number, else by its name.
    str255 name;
    attnums::getanumtext(static_cast<short>(ref.item), name);
    const int16_t kind = object ? kKindObject : kKindForm;
    for (const message& m : {message{item->form(), object, kind, static_cast<int16_t>(ref.item), std::string()},
                             message{item->form(), object, kind, 0, std::string(name.view())}}) {
      bool found = false;
      if (m.number == 0 && m.name.empty()) continue;
      if (runAtOnce(loc, m, values, found, out) == 0 && found) return true;
    }
  }
  fldval* parms[1] = {given};
  valpasstype vp(item, locptype{}, given ? reinterpret_cast<uchar*>(parms) : nullptr, given ? -1 : 0);
  return item->value1(static_cast<short>(ref.item), op, 0, vp, out);
}

}  // namespace

void getValue(const location& loc, const varref& ref, fldval& out) {
  switch (ref.group) {
    case kGroupLocal:
      if (const tqcSeqn::chain* c = chainOf(loc, ref)) {
        getValue(c->owner->loc, c->ref, out);
        return;
      }
      if (loc.exec && ref.item >= 1 && ref.item <= static_cast<int32_t>(loc.exec->locals.size())) {
        out = loc.exec->locals[static_cast<size_t>(ref.item - 1)];
        out.makemine1();
        return;
      }
      break;
    case kGroupInstance:
      if (tTWEXform::ivar* v = instanceVar(loc, ref)) {
        out = v->value;
        out.makemine1();
        return;
      }
      break;
    case kGroupEventParms:
      if (tqcStack* s = loc.stack(); s && s->event)
        if (fldval* p = s->event->parameter(ref.item)) {
          out = *p;
          out.makemine1();
          return;
        }
      break;
    case kGroupConstants: constantValue(ref.item, out); return;
    case kGroupHash: hashValue(loc, ref.item, out); return;
    case kGroupProperty:
      if (ref.object && ref.item == 0) {
        customAttribute(loc, loc.form, ref.object, ref.name, nullptr, out);
        return;
      }
      if (ref.object && ref.object->askProperty(ref.item, out)) return;
      // A component's own property or method may be named like a built-in
      // attribute the object lacks ($add).
      if (ref.object && ref.object->ext) {
        str255 name;
        attnums::getanumtext(static_cast<short>(ref.item), name);
        customAttribute(loc, loc.form, ref.object, std::string(name.view()), nullptr, out);
        return;
      }
      break;
    case kGroupItem:
      if (loc.form && ref.item == tqiClientVar::kAttInstVars) {
        out.setitemref(tqiClientVar::make(loc.form, 0), 1);
        return;
      }
      if (loc.form) {
        out.setitemref(tqiForminst::make(loc.form, ref.object, 0, nullptr, ref.object ? 0 : tqiForminst::kAttForm), 1);
        return;
      }
      break;
    case kGroupThrough:
      if (askThrough(loc, ref, kOpGet, nullptr, out)) return;
      break;
    default: break;
  }
  emptyText(out);
}

int32_t putValue(const location& loc, const varref& ref, fldval& value) {
  fldval v = value;
  v.makemine1();
  switch (ref.group) {
    case kGroupLocal:
      if (const tqcSeqn::chain* c = chainOf(loc, ref)) return putValue(c->owner->loc, c->ref, v);
      if (loc.exec && ref.item >= 1 && ref.item <= static_cast<int32_t>(loc.exec->locals.size())) {
        finfotype t;
        loc.exec->localDef->getfinfo(static_cast<short>(ref.item), t);
        if (t.type != fftNone && t.type != v.gettype()) v.conv(t.type, t.subtype);
        keep(loc.exec->locals[static_cast<size_t>(ref.item - 1)], v);
      }
      return 0;
    case kGroupInstance:
      if (tTWEXform::ivar* iv = instanceVar(loc, ref)) {
        if (iv->type != fftNone && iv->type != v.gettype()) v.conv(static_cast<ffttype>(iv->type), 0);
        keep(iv->value, v);
        loc.form->markAltered(iv);
      }
      return 0;
    case kGroupEventParms:
      if (tqcStack* s = loc.stack(); s && s->event && ref.item > 1)
        if (fldval* p = s->event->parameter(ref.item)) keep(*p, v);
      return 0;
    case kGroupHash: putHash(loc, ref.item, v); return 0;
    case kGroupProperty:
      if (ref.object && ref.item == 0) {
        fldval done;
        customAttribute(loc, loc.form, ref.object, ref.name, &v, done);
      } else if (ref.object) {
        fldval which;
        which.setlong(ref.item);
        ref.object->setProperty(which, v);
      }
      return 0;
    case kGroupItem: return kErrNotOnClient;
    case kGroupThrough: {
      fldval done;
      askThrough(loc, ref, kOpAssign, &v, done);
      return 0;
    }
    default: return 0;  // no storage on the client
  }
}

// ---------------------------------------------------------------- functions

namespace {

using args = std::vector<fldval>;

double num(fldval& v) {
  double x = 0;
  short dp = 0;
  uchar ok = 0;
  v.getnum(x, dp, &ok);
  return ok ? x : 0;
}
int32_t integer(fldval& v) { return v.getlong(nullptr); }

void setNumber(fldval& out, double x) {
  if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 2147483647.0)
    out.setlong(static_cast<int32_t>(x));
  else
    out.setnum(std::isfinite(x) ? x : 0, 255);
}

// Characters of a native text are bytes: positions count from 1.
int32_t fnLen(const location&, args& a, fldval& out) {
  out.setlong(static_cast<int32_t>(textOf(a[0]).size()));
  return 0;
}
int32_t fnPos(const location&, args& a, fldval& out) {
  const std::string part = textOf(a[0]), text = textOf(a[1]);
  const size_t at = part.empty() ? std::string::npos : text.find(part);
  out.setlong(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
  return 0;
}
int32_t fnRpos(const location&, args& a, fldval& out) {
  const std::string part = textOf(a[0]), text = textOf(a[1]);
  const size_t at = part.empty() ? std::string::npos : text.rfind(part);
  out.setlong(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
  return 0;
}
int32_t fnConcat(const location&, args& a, fldval& out) {
  std::string s;
  for (fldval& v : a) s += textOf(v);
  setText(out, s);
  return 0;
}
int32_t fnMid(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  const int32_t from = std::max(1, integer(a[1]));
  const int64_t count = a.size() > 2 ? integer(a[2]) : static_cast<int64_t>(t.size());
  if (count <= 0 || from > static_cast<int32_t>(t.size())) return setText(out, std::string()), 0;
  setText(out, t.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
  return 0;
}
int32_t fnLeft(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  setText(out, t.substr(0, static_cast<size_t>(std::max(0, integer(a[1])))));
  return 0;
}
int32_t fnRight(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  const size_t n = std::min(t.size(), static_cast<size_t>(std::max(0, integer(a[1]))));
  setText(out, t.substr(t.size() - n));
  return 0;
}
int32_t fnUpper(const location&, args& a, fldval& out) {
  std::string t = textOf(a[0]);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  setText(out, t);
  return 0;
}
int32_t fnLower(const location&, args& a, fldval& out) {
  setText(out, lower(textOf(a[0])));
  return 0;
}
int32_t fnCapitalise(const location&, args& a, fldval& out) {
  std::string t = lower(textOf(a[0]));
  bool start = true;
  for (char& c : t) {
    if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  setText(out, t);
  return 0;
}
int32_t fnTrim(const location&, args& a, fldval& out) {
  setText(out, trimmed(textOf(a[0])));
  return 0;
}
int32_t fnReplace(const location&, args& a, fldval& out, bool all) {
  std::string t = textOf(a[0]);
  const std::string from = textOf(a[1]), to = textOf(a[2]);
  for (size_t at = 0; !from.empty() && (at = t.find(from, at)) != std::string::npos;) {
    t.replace(at, from.size(), to);
    at += to.size();
    if (!all) break;
  }
  setText(out, t);
  return 0;
}
int32_t fnReplaceOne(const location& l, args& a, fldval& out) { return fnReplace(l, a, out, false); }
int32_t fnReplaceAll(const location& l, args& a, fldval& out) { return fnReplace(l, a, out, true); }
int32_t fnChr(const location&, args& a, fldval& out) {
  std::string s;
  for (fldval& v : a) s += static_cast<char>(integer(v) & 0xFF);
  setText(out, s);
  return 0;
}
int32_t fnNot(const location&, args& a, fldval& out) {
  out.setbool(truth(a[0]) ? kBoolFalse : kBoolTrue, 0);
  return 0;
}
int32_t fnAbs(const location&, args& a, fldval& out) {
  setNumber(out, std::fabs(num(a[0])));
  return 0;
}
int32_t fnInt(const location&, args& a, fldval& out) {
  setNumber(out, std::trunc(num(a[0])));
  return 0;
}
// The numeric functions the calculation engine works with the number
// layer's own mathematics: trigonometry in degrees unless the hash
// setting says radians.
template <int16_t N>
int32_t fnMath(const location&, args& a, fldval& out) {
  constexpr double kLimit = 1e100;
  if (a[0].isnull()) return emptyText(out), 0;
  double y = 0;
  if (a.size() > 1) {
    if (a[1].isnull()) return emptyText(out), 0;
    y = num(a[1]);
  }
  double x = num(a[0]);
  const bool radians = hashSettings().angleRadians;
  if (!radians && N >= 61 && N <= 63) x = x * M_PI / 180;
  double r = evalmath(N, x, y);
  if (!radians && N >= 64 && N <= 67) r = r * 180 / M_PI;
  out.setnum(std::clamp(r, -kLimit, kLimit), kFloatdp);
  return 0;
}
int32_t fnPick(const location&, args& a, fldval& out) {
  const int32_t n = integer(a[0]);
  if (n < 0 || static_cast<size_t>(n) + 1 >= a.size()) return emptyText(out), 0;
  keep(out, a[static_cast<size_t>(n) + 1]);
  return 0;
}
int32_t fnMinMax(args& a, fldval& out, int32_t sign) {
  size_t best = 0;
  for (size_t i = 1; i < a.size(); ++i)
    if (a[i].compare(a[best]) * sign > 0) best = i;
  keep(out, a[best]);
  return 0;
}
int32_t fnMin(const location&, args& a, fldval& out) { return fnMinMax(a, out, -1); }
int32_t fnMax(const location&, args& a, fldval& out) { return fnMinMax(a, out, 1); }
int32_t fnInRange(const location&, args& a, fldval& out) {
  out.setbool(a[0].compare(a[1]) >= 0 && a[0].compare(a[2]) <= 0 ? kBoolTrue : kBoolFalse, 0);
  return 0;
}
int32_t fnIsNull(const location&, args& a, fldval& out) {
  out.setbool(a[0].isnull() ? kBoolTrue : kBoolFalse, 0);
  return 0;
}
int32_t fnLocale(const location& loc, args&, fldval& out) {
  std::string text;
  TWEX_getLocale(loc.form, &text);
  setText(out, text);
  return 0;
}
// The Unicode value of a character (native text: its platform character).
int32_t fnUnicode(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  const int32_t at = a.size() > 1 ? integer(a[1]) : 1;
  if (at < 1 || at > static_cast<int32_t>(t.size())) return kErrCharPosition;
  str255 one(std::string(1, t[static_cast<size_t>(at - 1)]).c_str(), kCsetNative);
  one.convcset(kCsetPlatform);
  const std::string platform(one.view());
  std::u32string u = twexHostString(platform);
  const uint32_t value = u.empty() ? 0 : static_cast<uint32_t>(u[0]);
  if (value > 0x10FFFF) return kErrCodePoint;
  if (a.size() > 2 && truth(a[2])) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%X", value);
    setText(out, hex);
  } else {
    out.setlong(static_cast<int32_t>(value));
  }
  return 0;
}
int32_t fnUnichr(const location&, args& a, fldval& out) {
  std::u32string chars;
  for (fldval& v : a) {
    int64_t value = 0;
    if (v.gettype() == kCharacter) {
      const std::string t = textOf(v);
      if (t.size() >= 3 && (t[0] == 'U' || t[0] == 'u') && t[1] == '+') {
        for (size_t i = 2; i < t.size(); ++i) {
          if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return kErrCodePoint;
          value = value * 16 + std::stoi(std::string(1, t[i]), nullptr, 16);
          if (value > 0x10FFFF) return kErrCodePoint;
        }
      } else {
        value = integer(v);
      }
    } else {
      value = integer(v);
    }
    if (value < 0 || value > 0x10FFFF) return kErrCodePoint;
    chars.push_back(static_cast<char32_t>(value));
  }
  chars.push_back(0);
  out.setchar(str255(twexFromHost(chars.c_str()).c_str(), kCsetPlatform), 0);
  out.ctoCharacterWithCset(kCsetNative, 0);
  return 0;
}

int32_t fnCode(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  const int32_t at = a.size() > 1 && !a[1].isnull() ? integer(a[1]) : 1;
  out.setlong(at >= 1 && at <= static_cast<int32_t>(t.size()) ? static_cast<uchar>(t[static_cast<size_t>(at - 1)]) : -1);
  return 0;
}
int32_t fnRoundText(const location&, args& a, fldval& out) {
  const int32_t places = std::clamp(a.size() > 1 ? integer(a[1]) : 0, 0, 15);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, num(a[0]));
  setText(out, text);
  return 0;
}
// Colours: red in the low byte, then green, then blue.
int32_t fnRgb(const location&, args& a, fldval& out) {
  out.setlong(static_cast<int32_t>((static_cast<uint32_t>(integer(a[0])) & 0xFF) |
                                   (static_cast<uint32_t>(integer(a[1])) & 0xFF) << 8 |
                                   (static_cast<uint32_t>(integer(a[2])) & 0xFF) << 16));
  return 0;
}
// A date's part: day, month, two-digit year, year, weekday (Sunday 1).
template <int Part>
int32_t fnDatePart(const location&, args& a, fldval& out) {
  datestamptype d{};
  a[0].getdate(d, 1, nullptr);
  int32_t n = 0;
  if (d.hasdate) {
    switch (Part) {
      case 27: n = d.day; break;
      case 28: n = d.month; break;
      case 29: n = d.year % 100; break;
      case 73: n = d.year; break;
      default: {
        int32_t day = 0;
        dayno(d, day);
        const int32_t k = day + 420;
        n = k > 9999999 ? 1 : ((k % 7) + 7) % 7 + 1;
        break;
      }
    }
  }
  out.setlong(n);
  return 0;
}
// The bytes of a value as the binary functions see them: a binary
// value's own, an integer's four (most significant first), a text's.
std::vector<uchar> bytesOf(fldval& v) {
  if (v.isnull()) return {};
  if (v.gettype() == kInteger) {
    const uint32_t x = static_cast<uint32_t>(v.getlong(nullptr));
    return {static_cast<uchar>(x >> 24), static_cast<uchar>(x >> 16), static_cast<uchar>(x >> 8), static_cast<uchar>(x)};
  }
  if (v.gettype() == kCharacter) {
    const std::string t = textOf(v);
    return std::vector<uchar>(t.begin(), t.end());
  }
  if (v.gettype() != kBinary && v.gettype() != kPicture) return {};
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::vector<uchar>(p, p + n) : std::vector<uchar>();
}
void setBytes(fldval& out, const std::vector<uchar>& b) {
  out.setbinary(kBinary, b.empty() ? nullptr : b.data(), static_cast<int32_t>(b.size()), 0);
}
int32_t fnByteCon(const location&, args& a, fldval& out) {
  std::vector<uchar> x = bytesOf(a[0]);
  const std::vector<uchar> y = bytesOf(a[1]);
  x.insert(x.end(), y.begin(), y.end());
  setBytes(out, x);
  return 0;
}
int32_t fnBinCompare(const location&, args& a, fldval& out) {
  out.setlong(bytesOf(a[0]) == bytesOf(a[1]) ? 1 : 0);
  return 0;
}
int32_t fnBinChecksum(const location&, args& a, fldval& out) {
  uint32_t sum = 0;
  for (uchar b : bytesOf(a[0])) sum += b;
  out.setlong(static_cast<int32_t>(sum));
  return 0;
}
int32_t fnBinToInt(const location&, args& a, fldval& out) {
  const std::vector<uchar> b = bytesOf(a[0]);
  uint32_t x = 0;
  for (size_t i = 0; i < 4; ++i) x = (x << 8) | (i < b.size() ? b[i] : 0u);
  out.setlong(static_cast<int32_t>(x));
  return 0;
}
int32_t fnBinFromInt(const location&, args& a, fldval& out) {
  fldval v;
  v.setlong(integer(a[0]));
  setBytes(out, bytesOf(v));
  return 0;
}
// The offset of a pattern in data from a start on, or -1.
int32_t fnBinPos(const location&, args& a, fldval& out) {
  const std::vector<uchar> pattern = bytesOf(a[0]), data = bytesOf(a[1]);
  const int64_t start = std::max<int64_t>(a.size() > 2 ? integer(a[2]) : 0, 0);
  int32_t found = -1;
  if (start < static_cast<int64_t>(data.size())) {
    const auto at = std::search(data.begin() + start, data.end(), pattern.begin(), pattern.end());
    if (pattern.empty()) found = static_cast<int32_t>(start);
    else if (at != data.end()) found = static_cast<int32_t>(at - data.begin());
  }
  out.setlong(found);
  return 0;
}
// And, or, exclusive or: of integers, else of the bytes (the shorter one
// padded with zeros).
template <int Op>
int32_t fnBits(const location&, args& a, fldval& out) {
  const auto isint = [](fldval& v) { return !v.isnull() && (v.gettype() == kInteger || v.gettype() == kNumber || v.gettype() == kBoolean); };
  const auto apply = [](uint32_t x, uint32_t y) { return Op == 128 ? (x & y) : Op == 129 ? (x | y) : (x ^ y); };
  if (isint(a[0]) && isint(a[1])) {
    out.setlong(static_cast<int32_t>(apply(static_cast<uint32_t>(integer(a[0])), static_cast<uint32_t>(integer(a[1])))));
    return 0;
  }
  const std::vector<uchar> x = bytesOf(a[0]), y = bytesOf(a[1]);
  std::vector<uchar> r(std::max(x.size(), y.size()));
  for (size_t i = 0; i < r.size(); ++i)
    r[i] = static_cast<uchar>(apply(i < x.size() ? x[i] : 0, i < y.size() ? y[i] : 0));
  setBytes(out, r);
  return 0;
}
int32_t fnBinLength(const location&, args& a, fldval& out) {
  out.setlong(static_cast<int32_t>(bytesOf(a[0]).size()));
  return 0;
}
int32_t fnBinToHex(const location&, args& a, fldval& out) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string t;
  for (uchar b : bytesOf(a[0])) {
    t += kHex[b >> 4];
    t += kHex[b & 0xF];
  }
  setText(out, t);
  return 0;
}
int32_t fnBinFromHex(const location&, args& a, fldval& out) {
  const std::string t = textOf(a[0]);
  std::vector<uchar> r;
  for (size_t i = 0; i + 1 < t.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(t[i])) || !std::isxdigit(static_cast<unsigned char>(t[i + 1]))) break;
    r.push_back(static_cast<uchar>(std::stoi(t.substr(i, 2), nullptr, 16)));
  }
  out.setbinary(kBinary, r.empty() ? nullptr : r.data(), static_cast<int32_t>(r.size()), 0);
  return 0;
}
// A row of the values, and a list of them (one line a value), made by the
// list layer's own builders as the calculation engine makes them.
int32_t fnRow(const location&, args& a, fldval& out) {
  fldval result = a[0];
  result.makemine1();
  lsttype::rowfunction(result, result, nullptr, 1, a.size() == 1);
  for (size_t i = 1; i < a.size(); ++i) lsttype::rowfunction(result, a[i], nullptr, 0, i + 1 == a.size());
  keep(out, result);
  return 0;
}
int32_t fnList(const location&, args& a, fldval& out) {
  fldval result = a[0];
  result.makemine1();
  lsttype::listfunction(result, result, 1, a.size() == 1);
  for (size_t i = 1; i < a.size(); ++i) lsttype::listfunction(result, a[i], 0, i + 1 == a.size());
  keep(out, result);
  return 0;
}
// Text coded with a key (each character plus the key's character at its
// position, the key repeating, as two lower-case hexadecimal digits), and
// decoded. Without a key the program's default one; an empty key gives an
// empty text.
constexpr const char kDefaultCodingKey[] = "KWTB";
constexpr size_t kCodingKeyMax = 15;
bool codingKey(args& a, std::string& key) {
  key = a.size() > 1 ? textOf(a[1]) : kDefaultCodingKey;
  if (key.size() > kCodingKeyMax) key.resize(kCodingKeyMax);
  return !key.empty();
}
int32_t fnEncode(const location&, args& a, fldval& out) {
  static const char kDigits[] = "0123456789abcdef";
  std::string key, coded;
  if (!codingKey(a, key)) return emptyText(out), 0;
  const std::string t = textOf(a[0]);
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<uchar>(static_cast<uchar>(t[i]) + static_cast<uchar>(key[i % key.size()]));
    coded += kDigits[c >> 4];
    coded += kDigits[c & 15];
  }
  setText(out, coded);
  return 0;
}
int32_t fnDecode(const location&, args& a, fldval& out) {
  std::string key, plain;
  const std::string t = textOf(a[0]);
  if (!codingKey(a, key) || t.size() % 2) return emptyText(out), 0;
  const auto digit = [](char ch) { return ch <= '9' ? ch - 48 : ch - 87; };
  for (size_t i = 0; i < t.size() / 2; ++i)
    plain += static_cast<char>(16 * digit(t[2 * i]) + digit(t[2 * i + 1]) - static_cast<uchar>(key[i % key.size()]));
  setText(out, plain);
  return 0;
}

// The client has no working message to cancel.
int32_t fnCancelled(const location&, args&, fldval& out) {
  out.setlong(0);
  return 0;
}

struct function {
  int16_t number;
  int16_t minArgs;
  int32_t (*run)(const location&, args&, fldval&);
};

// The functions of the client's subset the executor evaluates.
const function kFunctions[] = {
    {15, 1, fnNot},        {16, 1, fnAbs},           {17, 1, fnLen},         {18, 2, fnPos},
    {21, 1, fnConcat},     {22, 3, fnInRange},       {23, 1, fnInt},         {24, 2, fnMid},
    {26, 1, fnUpper},      {30, 2, fnMath<30>},      {31, 1, fnMath<31>},    {32, 2, fnMath<32>},
    {43, 1, fnChr},        {58, 1, fnMath<58>},      {59, 1, fnMath<59>},    {60, 1, fnMath<60>},
    {61, 1, fnMath<61>},   {62, 1, fnMath<62>},      {63, 1, fnMath<63>},    {64, 1, fnMath<64>},
    {65, 1, fnMath<65>},   {66, 1, fnMath<66>},      {67, 2, fnMath<67>},    {68, 2, fnMath<68>},
    {69, 2, fnPick},
    {70, 1, fnMin},        {71, 1, fnMax},           {72, 1, fnLower},       {76, 1, fnCapitalise},
    {95, 1, fnIsNull},     {154, 3, fnReplaceOne},   {155, 3, fnReplaceAll}, {162, 1, fnTrim},
    {174, 2, fnLeft},      {175, 2, fnRight},        {183, 0, fnLocale},     {185, 1, fnUnicode},
    {186, 1, fnUnichr},    {189, 2, fnRpos},
    {27, 1, fnDatePart<27>}, {28, 1, fnDatePart<28>}, {29, 1, fnDatePart<29>}, {36, 1, fnDatePart<36>},
    {37, 1, fnRoundText},  {44, 1, fnCode},          {73, 1, fnDatePart<73>}, {74, 1, fnMath<74>},
    {101, 3, fnRgb},       {128, 2, fnBits<128>},    {129, 2, fnBits<129>},  {130, 2, fnBits<130>},
    {145, 1, fnBinLength}, {147, 1, fnBinToHex},     {148, 1, fnBinFromHex}, {151, 0, fnCancelled},
    {157, 1, fnRow},       {158, 1, fnList},         {142, 2, fnByteCon},    {144, 2, fnBinCompare},
    {146, 1, fnBinChecksum}, {149, 1, fnBinToInt},   {150, 1, fnBinFromInt}, {180, 2, fnBinPos},
    {102, 1, fnEncode},    {103, 1, fnDecode},
};

const function* findFunction(int32_t n) {
  for (const function& f : kFunctions)
    if (f.number == n) return &f;
  return nullptr;
}

}  // namespace

bool clientFunction(int32_t n) {
  static const int16_t kNotOnClient[][2] = {{19, 19},   {25, 25},   {39, 39},   {42, 42},   {45, 57},
                                            {80, 83},   {85, 94},   {96, 100},  {104, 127}, {152, 153},
                                            {156, 156}, {160, 161}, {164, 173}, {176, 179}, {181, 182},
                                            {187, 188}};
  if (n < 15 || n > 189) return false;
  for (const auto& r : kNotOnClient)
    if (n >= r[0] && n <= r[1]) return false;
  return true;
}

// ---------------------------------------------------------------- the compiler

namespace {

// Reads a calculation stream into steps: operands, then their operator,
// functions after their arguments.
class compiler {
 public:
  compiler(const location& loc, const uchar* p, int32_t end, compiled& out) : mLoc(loc), mP(p), mEnd(end), mOut(out) {}
  int32_t run() {
    if (!expression(0)) return mError ? mError : kErrBadCalculation;
    if (peek().type != toktype::end) return kErrBadCalculation;
    return 0;
  }

 private:
  static int precedence(uchar op) {
    switch (op) {
      case kOpMul:
      case kOpDiv: return 4;
      case kOpAdd:
      case kOpSub: return 3;
      case kOpGt:
      case kOpLt:
      case kOpNe:
      case kOpEq:
      case kOpGe:
      case kOpLe: return 2;
      case kOpAnd:
      case kOpOr: return 1;
      default: return 0;
    }
  }
  const calctoken& peek() {
    if (!mPeeked) {
      if (!readcalctoken(locptype{}, mP, mPos, mEnd, mTok) && mTok.type != toktype::end) mTok.type = toktype::bad;
      mPeeked = true;
    }
    return mTok;
  }
  void take() {
    mPos = mTok.pos + mTok.len;
    mPeeked = false;
  }
  void emit(uchar op, uchar code = 0) {
    calcstep s;
    s.op = op;
    s.code = code;
    mOut.steps.push_back(s);
  }
  void constant(fldval&& v, double number) {
    calcstep s;
    s.op = 'k';
    s.index = static_cast<int32_t>(mOut.constants.size());
    s.number = number;
    s.code = v.gettype() == kCharacter ? 0 : 1;  // 1: a number
    mOut.constants.push_back(std::move(v));
    mOut.steps.push_back(s);
  }

  bool expression(int minPrec) {
    if (++mDepth > kMaxNesting) return fail(kErrBadCalculation);
    if (!unary()) return false;
    for (;;) {
      const calctoken& t = peek();
      if (t.type != toktype::op) break;
      const int prec = precedence(t.op);
      if (prec == 0 || prec <= minPrec) break;
      const uchar op = t.op;
      take();
      if (!expression(prec)) return false;
      emit('b', op);
    }
    --mDepth;
    return true;
  }

  bool unary() {
    const calctoken t = peek();
    if (t.type == toktype::op && (t.op == kOpNeg || t.op == kOpSub)) {
      take();
      if (!unary()) return false;
      emit('n');
      return true;
    }
    return primary();
  }

  bool primary() {
    const calctoken t = peek();
    switch (t.type) {
      case toktype::string: {
        take();
        std::string text(reinterpret_cast<const char*>(mP + t.datapos), static_cast<size_t>(t.datalen));
        for (size_t at = 0; (at = text.find("''", at)) != std::string::npos; ++at) text.erase(at, 1);
        fldval v;
        setText(v, text);
        constant(std::move(v), 0);
        return true;
      }
      case toktype::number: {
        take();
        const std::string text(reinterpret_cast<const char*>(mP + t.datapos), static_cast<size_t>(t.datalen));
        const double x = std::strtod(text.c_str(), nullptr);
        fldval v;
        if (text.find_first_of(".eE") == std::string::npos && std::fabs(x) < 2147483647.0)
          v.setlong(static_cast<int32_t>(x));
        else
          v.setnum(x, static_cast<short>(text.find('.') == std::string::npos ? 0 : text.size() - text.find('.') - 1));
        constant(std::move(v), x);
        return true;
      }
      case toktype::notation:
      case toktype::eventName:
      case toktype::constName:
      case toktype::fieldRef: {
        int32_t at = t.pos;
        calcstep s;
        s.op = 'v';
        if (t.type == toktype::notation && methodCall(t)) return true;
        if (!readRef(mLoc, mP, mEnd, at, s.ref))
          return fail(t.type == toktype::notation ? kErrNotOnClient : kErrBadCalculation);
        take();
        mOut.steps.push_back(s);
        return true;
      }
      case toktype::op:
        if (t.op != kOpOpen) return fail(kErrBadCalculation);
        take();
        if (!expression(0)) return false;
        return close();
      case toktype::function: return call(t);
      default:
        // External functions, named constants and event names beyond the
        // numbered ones: not carried out by the client.
        return fail(kErrNotOnClient);
    }
  }

  // A method of the instance called by name with its parameters
  // ("$cinst.$name(...)"): a step of its own, its parameter list kept.
  bool methodCall(const calctoken& t) {
    const uchar* p = mP;
    const int32_t end = t.pos + t.len;
    if (t.len < nottokens::kChainHeader) return false;
    const int32_t count = p[t.pos + 2];
    int32_t at = t.pos + nottokens::kChainHeader;
    bool instance = false;
    std::string name;
    std::vector<uchar> list;
    varref via;
    bool called = false, builtin = false;
    for (int32_t i = 0; i < count; ++i) {
      ntytype kind = 0;
      uchar hidden = 0, byident = 0;
      int32_t dpos = 0, dlen = 0;
      if (!nottokens::nexttoken(locptype{}, p, at, end, kind, hidden, byident, dpos, dlen)) return false;
      int32_t number = 0;
      if (hidden && i == 0) continue;
      if (!instance && kind == ntyName) {
        // A reference variable: the method is of what it refers to.
        const std::string var(reinterpret_cast<const char*>(p + dpos), static_cast<size_t>(dlen));
        if (!findName(mLoc, var, via) || (via.group != kGroupLocal && via.group != kGroupInstance) ||
            typeOf(mLoc, via) != kItemref)
          return false;
        instance = true;
      } else if (!instance) {
        if (kind != ntyAttnum || !nottokens::getnumber(p + dpos, dlen, 0, number) ||
            (number != kAttInstance && number != kAttInstanceItem))
          return false;
        instance = true;
      } else if (name.empty() && (kind == ntyName || kind == ntyUnresName || kind == ntyCustomAtt)) {
        name.assign(reinterpret_cast<const char*>(p + dpos), static_cast<size_t>(dlen));
      } else if (name.empty() && kind == ntyAttnum && nottokens::getnumber(p + dpos, dlen, 0, number) &&
                 (!via.empty() ||
                  std::find(std::begin(kClientBuiltIns), std::end(kClientBuiltIns), number) != std::end(kClientBuiltIns))) {
        // A built-in method by its number ("$cinst.$findname(...)"),
        // called by its name. Through a reference any built-in's name
        // goes: the server's compiler cannot know that what the reference
        // names at run time is a component whose method shares the name
        // ($add), and the call looks for the component's method in turn.
        str255 text;
        attnums::getanumtext(static_cast<short>(number), text);
        name.assign(text.view());
        builtin = true;
      } else if (!name.empty() && list.empty() && kind == ntyUnresPlist && i == count - 1) {
        list.assign(p + dpos, p + dpos + dlen);
        called = true;
      } else {
        return false;
      }
    }
    // Through a reference only a call with its parentheses is a method's:
    // a bare name is a property of what it refers to; so is a built-in
    // attribute's.
    if (name.size() < 2 || name[0] != '$' || ((!via.empty() || builtin) && !called)) return false;
    take();
    calcstep s;
    s.op = 'c';
    s.index = static_cast<int32_t>(mOut.calls.size());
    mOut.calls.push_back({name, std::move(list), via});
    mOut.steps.push_back(s);
    return true;
  }

  bool close() {
    const calctoken& t = peek();
    if (t.type != toktype::op || t.op != kOpClose) return fail(kErrBadCalculation);
    take();
    return true;
  }

  bool call(const calctoken& t) {
    const int32_t n = t.fn;
    if (embeddedlistkind(n) != 0) return fail(kErrNotOnClient);
    take();
    int16_t argc = 0;
    if (peek().type == toktype::op && peek().op == kOpClose) {
      take();
    } else {
      for (;;) {
        if (argc >= kMaxArgs) return fail(kErrBadCalculation);
        ++argc;
        if (!expression(0)) return false;
        const calctoken& sep = peek();
        if (sep.type == toktype::op && sep.op == kOpSep) {
          take();
          continue;
        }
        if (!close()) return false;
        break;
      }
    }
    // A function outside the subset leaves its place empty; one of the
    // subset the executor has no handler of stops the calculation.
    calcstep s;
    s.argc = argc;
    s.fn = n;
    if (!clientFunction(n)) {
      s.op = 'e';
    } else {
      if (!findFunction(n)) return fail(kErrNoFunction);
      s.op = 'f';
    }
    mOut.steps.push_back(s);
    return true;
  }

  bool fail(int32_t code) {
    if (!mError) mError = code;
    return false;
  }

  static constexpr int kMaxNesting = 64;
  static constexpr int16_t kMaxArgs = 64;
  const location& mLoc;
  const uchar* mP;
  int32_t mEnd;
  compiled& mOut;
  int32_t mPos = 0;
  calctoken mTok;
  bool mPeeked = false;
  int mDepth = 0;
  int32_t mError = 0;
};

void applyOperator(uchar op, fldval& left, fldval& right) {
  switch (op) {
    case kOpAdd: setNumber(left, num(left) + num(right)); return;
    case kOpSub: setNumber(left, num(left) - num(right)); return;
    case kOpMul: setNumber(left, num(left) * num(right)); return;
    case kOpDiv: {
      const double d = num(right);
      setNumber(left, d == 0 ? 0 : num(left) / d);
      return;
    }
    case kOpAnd: left.setbool(truth(left) && truth(right) ? kBoolTrue : kBoolFalse, 0); return;
    case kOpOr: left.setbool(truth(left) || truth(right) ? kBoolTrue : kBoolFalse, 0); return;
    default: break;
  }
  int c;
  if (left.gettype() == kCharacter && right.gettype() == kCharacter) {
    const std::string a = lower(textOf(left)), b = lower(textOf(right));
    c = a < b ? -1 : a > b ? 1 : 0;
  } else if (left.gettype() == kCharacter || right.gettype() == kCharacter) {
    const double a = num(left), b = num(right);
    c = a < b ? -1 : a > b ? 1 : 0;
  } else {
    c = left.compare(right);
    c = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  bool r = false;
  switch (op) {
    case kOpGt: r = c > 0; break;
    case kOpLt: r = c < 0; break;
    case kOpNe: r = c != 0; break;
    case kOpEq: r = c == 0; break;
    case kOpGe: r = c >= 0; break;
    case kOpLe: r = c <= 0; break;
    default: break;
  }
  left.setbool(r ? kBoolTrue : kBoolFalse, 0);
}

// Errors a calculation may find as it runs stop the method when the form
// asks for them (property 1139) or does not say.
int32_t reported(const location& loc, int32_t r) {
  if (r == 0 || r == kErrNotOnClient || r == kErrBadCalculation) return r;
  fldval report;
  if (TWEX_GetProperty(loc.form, nullptr, kPropReportErrors, &report) == 1 && !truth(report)) return 0;
  return r;
}

bool isArithmetic(uchar op) { return op == kOpAdd || op == kOpSub || op == kOpMul || op == kOpDiv; }

// A text for the host's redirect: characters below 32 and the double
// quote as "%" and two upper-case hexadecimal digits.
std::u32string urlParameter(fldval& v) {
  const std::string text = textOf(v);
  std::string escaped;
  for (unsigned char c : text) {
    if (c < 32 || c == '"') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  str255 platform(escaped.c_str(), kCsetNative);
  platform.convcset(kCsetPlatform);
  return twexHostString(std::string(platform.view()));
}

}  // namespace

namespace {

// An item asked for an attribute with the values as its parameters.
bool askItem(tqitemref& item, int32_t attribute, std::vector<fldval>& values, fldval& out) {
  std::vector<fldval*> parms;
  for (fldval& v : values) parms.push_back(&v);
  const int32_t count = static_cast<int32_t>(std::min<size_t>(parms.size(), valpasstype::kMaxArray));
  valpasstype vp(&item, locptype{}, count ? reinterpret_cast<uchar*>(parms.data()) : nullptr, -count);
  return item.value1(static_cast<short>(attribute), kOpGet, 0, vp, out);
}

}  // namespace

bool twexFormMethod(tTWEXform* form, int32_t attribute, std::vector<fldval>& values, fldval& out) {
  const auto text = [&](size_t i) {
    str255 platform(i < values.size() ? textOf(values[i]).c_str() : "", kCsetNative);
    platform.convcset(kCsetPlatform);
    return twexHostString(std::string(platform.view()));
  };
  if (!form) return false;
  switch (attribute) {
    case kAttShowMessage: {
      const std::u32string message = text(0), title = text(1);
      TWEX_ShowMessage(form, values.size() > 1 ? title.c_str() : nullptr, message.c_str());
      out.setlong(1);
      return true;
    }
    case kAttSetCurField: {
      tTWEXobj* obj = nullptr;
      if (!values.empty() && values[0].gettype() == kCharacter)
        obj = form->findObjectByName(textOf(values[0]));
      else if (tqiForminst* item = values.empty() ? nullptr : tqiForminst::of(values[0]))
        obj = item->form() == form ? item->object() : nullptr;
      else if (!values.empty())
        obj = TWEX_FindObject(form, 0, integer(values[0]), nullptr);
      out.setbool(obj && TWEX_SetCurField(form, obj) ? kBoolTrue : kBoolFalse, 0);
      return true;
    }
    case kAttRedraw:
      TWEX_Redraw(form, nullptr, values.empty() ? 1 : integer(values[0]), values.size() > 1 ? integer(values[1]) : 0);
      out.setlong(1);
      return true;
    case kAttFindName:
    case tqiClientVar::kAttInstVars: {
      // The form's item answers: a variable by name, the variables group.
      fldval holder;
      tqiForminst* item = tqiForminst::make(form, nullptr, 0, nullptr, tqiForminst::kAttForm);
      holder.setitemref(item, 1);
      return askItem(*item, attribute, values, out);
    }
    case kAttOpenUrl: {
      fldval none;
      std::u32string parts[3];
      for (size_t i = 0; i < 3; ++i) parts[i] = urlParameter(i < values.size() ? values[i] : none);
      TWEX_RedirectClient(form, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
      out.setlong(1);
      return true;
    }
    default: return false;
  }
}

namespace {

// Parameter numbers of a component call stop below the number of none.
constexpr size_t kMaxComponentParams = kParmNone - 1;

// A method of an object's web component: the parameters go as records
// numbered from 1, each with a copy of its value (a constant as its
// number); without parameters one empty record numbered 1 goes. A
// parameter that is a variable (refs) takes the value the component marked
// changed. False when the component has no method of that name or refuses
// the call.
bool callComponentMethod(const location& loc, tTWEXextObj& ext, const std::string& name,
                         const std::vector<fldval>& values, const std::vector<varref>& refs, fldval& out) {
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  for (size_t n = 0; n < values.size() && n < kMaxComponentParams; ++n) {
    auto* copy = new fldval(values[n]);
    copy->makemine1();
    if (copy->gettype() == fftConstant) copy->setlong(copy->getlong(nullptr));
    info.pushFldVal(locptype{}, static_cast<uint8_t>(n + 1), copy);
  }
  if (values.empty()) info.pushFldVal(locptype{}, 1, new fldval);
  if (!ext.callMethod(0, &name, info.parms, out)) return false;
  out.makemine1();
  for (size_t n = 0; n < refs.size() && n < kMaxComponentParams; ++n) {
    tag_EXTParamInfo* rec = info.findParam(static_cast<uint8_t>(n + 1));
    if (refs[n].empty() || !rec || !rec->value || !(rec->flags & kParmChanged)) continue;
    putValue(loc, refs[n], *rec->value);
  }
  return true;
}

// A method of the form called inside a calculation: run at once, its
// return value the result. A method the client does not have gives an
// empty value, or the answer of the form item's own method of that name
// (a calculation cannot wait for the server).
int32_t callMethod(const location& loc, const compiled::call& call, fldval& out) {
  emptyText(out);
  if (!loc.stack() || !loc.form) return 0;
  std::vector<fldval> values;
  // The parameters that are a variable alone, which a component may write.
  std::vector<varref> refs;
  const uchar* tokens = call.parameters.data();
  const int32_t len = static_cast<int32_t>(call.parameters.size());
  const short count = getparmlistcount(tokens, len);
  for (short n = 1; n <= count; ++n) {
    values.emplace_back();
    const int32_t e = evaluate(loc, static_cast<short>(kTokItemBase + n), tokens, len, values.back());
    if (e) return e;
    short ik = 0;
    int32_t io = 0, il = 0, at = 0;
    varref ref;
    if (!getparmlistitem(n, tokens, len, ik, io, il) || ik != kItemFieldRef || !readRef(loc, tokens + io, il, at, ref) ||
        at != il)
      ref = varref();
    refs.push_back(ref);
  }
  // Through a reference: the form or the object it refers to.
  tTWEXform* form = loc.form;
  tTWEXobj* object = nullptr;
  if (!call.via.empty()) {
    fldval held;
    getValue(loc, call.via, held);
    // A variable, or the variables group, answers its own methods.
    if (tqiClientVar* var = tqiClientVar::of(held); var && var->form()) {
      if (const int32_t a = attributeNamed(call.name); a <= 0 || !askItem(*var, a, values, out)) emptyText(out);
      return 0;
    }
    const tqiForminst* item = tqiForminst::of(held);
    form = item ? item->form() : nullptr;
    object = form ? item->object() : nullptr;
    if (!form || (item->isObjectItem() && !object)) {
      if (execstate* st = loc.state()) st->unsetItemMet = true;
      return 0;
    }
  }
  bool found = false;
  const int32_t e = runAtOnce(loc, {form, object, object ? kKindObject : kKindForm, 0, call.name}, values, found, out);
  if (!found && !e && !object) twexFormMethod(form, attributeNamed(call.name), values, out);
  if (!found && !e && object && object->ext) callComponentMethod(loc, *object->ext, call.name, values, refs, out);
  return e;
}

}  // namespace

int32_t runAtOnce(const location& loc, const message& m, const std::vector<fldval>& values, bool& found, fldval& out) {
  found = false;
  tqcStack* stack = loc.stack();
  if (!stack || !m.form) return 0;
  const int32_t depth = loc.exec->callDepth + 1;
  if (depth > tqcSeqn::kMaxCallDepth) return kErrNoMemory;
  auto s = std::make_unique<tqcSeqn>(stack, m.form, m.object);
  s->kind = m.kind;
  s->number = m.number;
  s->name = m.name;
  s->callDepth = depth;
  s->messageCall = true;
  if (!s->findMethod(true)) return 0;
  found = true;
  s->setParameters(values, false);
  tqcSeqn* target = s.get();
  stack->push(s.release());
  stack->exec(target, &out);
  out.makemine1();
  return 0;
}

void compile(const location& loc, compiled& c) {
  c.made = true;
  c.steps.clear();
  c.constants.clear();
  c.calls.clear();
  c.error = 0;
  c.numeric = false;
  if (c.tokens.empty() || c.kind == kTokPlainText || c.kind > kTokItemBase || c.kind == kTokSquare ||
      c.kind == kTokWindowSquare)
    return;
  if (!iscalckind(c.kind)) {
    c.error = kErrNotOnClient;
    return;
  }
  compiler k(loc, c.tokens.data(), static_cast<int32_t>(c.tokens.size()), c);
  c.error = k.run();
  if (c.error) return;
  c.numeric = !c.steps.empty() && c.steps.size() <= kNumberStack;
  for (const calcstep& s : c.steps)
    if (!((s.op == 'k' && s.code == 1) || (s.op == 'v' && s.ref.group == kGroupLocal) || s.op == 'n' ||
          (s.op == 'b' && isArithmetic(s.code))))
      c.numeric = false;
}

bool runNumber(const location& loc, const compiled& c, double& out) {
  if (!c.numeric || !loc.exec) return false;
  double stack[kNumberStack];
  int top = -1;
  const std::vector<fldval>& locals = loc.exec->locals;
  for (const calcstep& s : c.steps) {
    switch (s.op) {
      case 'k': stack[++top] = s.number; break;
      case 'v': {
        if (s.ref.item < 1 || s.ref.item > static_cast<int32_t>(locals.size())) return false;
        short dp = 0;
        if (!locals[static_cast<size_t>(s.ref.item - 1)].inlinenum(stack[++top], dp)) return false;
        break;
      }
      case 'n': stack[top] = -stack[top]; break;
      default: {
        const double r = stack[top--];
        double& l = stack[top];
        switch (s.code) {
          case kOpAdd: l += r; break;
          case kOpSub: l -= r; break;
          case kOpMul: l *= r; break;
          default: l = r == 0 ? 0 : l / r; break;
        }
      }
    }
  }
  if (top != 0 || !std::isfinite(stack[0])) return false;
  out = stack[0];
  return true;
}

int32_t run(const location& loc, compiled& c, fldval& out) {
  if (!c.made) compile(loc, c);
  if (c.tokens.empty()) {
    emptyText(out);
    return 0;
  }
  if (c.kind == kTokPlainText || c.kind > kTokItemBase || c.kind == kTokSquare || c.kind == kTokWindowSquare)
    return evaluate(loc, c.kind, c.tokens.data(), static_cast<int32_t>(c.tokens.size()), out);
  if (c.error) return reported(loc, c.error);
  std::vector<fldval> stack;
  stack.reserve(c.steps.size());
  for (const calcstep& s : c.steps) {
    switch (s.op) {
      case 'k': stack.emplace_back(); keep(stack.back(), c.constants[static_cast<size_t>(s.index)]); break;
      case 'v': stack.emplace_back(); getValue(loc, s.ref, stack.back()); break;
      case 'n': setNumber(stack.back(), -num(stack.back())); break;
      case 'b': {
        fldval right = std::move(stack.back());
        stack.pop_back();
        applyOperator(s.code, stack.back(), right);
        break;
      }
      case 'c': {
        stack.emplace_back();
        if (const int32_t e = callMethod(loc, c.calls[static_cast<size_t>(s.index)], stack.back())) return e;
        // The called method failed: the calculation ends with it (the error
        // is reported already).
        if (loc.stack() && loc.stack()->abort) return kRunQuiet;
        break;
      }
      default: {
        args a;
        const size_t first = stack.size() - static_cast<size_t>(s.argc);
        for (size_t i = first; i < stack.size(); ++i) a.push_back(std::move(stack[i]));
        stack.resize(first);
        stack.emplace_back();
        if (s.op == 'e') {
          emptyText(stack.back());
          break;
        }
        const function* f = findFunction(s.fn);
        while (a.size() < static_cast<size_t>(std::max<int16_t>(f->minArgs, 1))) a.emplace_back();
        if (f->minArgs == 0 && a.size() == 1 && a[0].isnull()) a.clear();
        if (const int32_t e = f->run(loc, a, stack.back())) return reported(loc, e);
      }
    }
  }
  if (stack.size() != 1) return kErrBadCalculation;
  out = std::move(stack.back());
  out.makemine1();
  return 0;
}

namespace {

// Text with [calculations]: the text kept, each calculation's result in
// its place (form A opens them with "[", form B with its own byte).
int32_t squareText(const location& loc, short kind, const uchar* p, int32_t n, fldval& out) {
  const uchar open = kind == kTokWindowSquare ? kWindowSquareOpen : kSquareOpen;
  std::string text;
  for (int32_t at = 0; at < n;) {
    if (p[at] != open) {
      text += static_cast<char>(p[at++]);
      continue;
    }
    const int32_t end = squarecalcend(locptype{}, p, at + 1, n);
    fldval part;
    if (const int32_t e = evaluate(loc, kTokCalc, p + at + 1, end - at - 1, part)) return e;
    text += textOf(part);
    at = end < n ? end + 1 : n;
  }
  setText(out, text);
  return 0;
}

}  // namespace

int32_t evaluate(const location& loc, short kind, const uchar* tokens, int32_t length, fldval& out) {
  if (!tokens || length <= 0) {
    emptyText(out);
    return 0;
  }
  if (kind == kTokSquare || kind == kTokWindowSquare) return squareText(loc, kind, tokens, length, out);
  if (kind == kTokPlainText) {
    setText(out, std::string(reinterpret_cast<const char*>(tokens), static_cast<size_t>(length)));
    return 0;
  }
  if (kind > kTokItemBase) {
    short itemKind = 0;
    int32_t at = 0, n = 0;
    if (!getparmlistitem(static_cast<short>(kind - kTokItemBase), tokens, length, itemKind, at, n)) {
      emptyText(out);
      return 0;
    }
    return evaluate(loc, itemKind, tokens + at, n, out);
  }
  compiled c;
  c.kind = kind;
  c.tokens.assign(tokens, tokens + length);
  return run(loc, c, out);
}

}  // namespace twexec
