// The client's command set: a table from command numbers to handlers
// (assignments, quitting, Do method, the flow-control blocks, the event
// commands and the message boxes). Empty lines, comments and the lines
// that only close a block pass; any other command stops the method with
// an error, so that no line is passed over as if it had run.

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/text/strxxx.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqcnums.h"
#include "webclient/twexapi.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexitems.h"
#include "webclient/twexlocale.h"
#include "webclient/twexseqn.h"

namespace twexec {

namespace {

constexpr uint16_t kSqcCalcMode1 = 1827, kSqcEventNone = 1833, kSqcSetRef = 421, kSqcDo = 496;
constexpr uint16_t kSqcOnEvent = 257, kSqcOnDefault = 258, kSqcEndEvent = 259;
constexpr uint16_t kSqcFor = 169, kSqcForEach = 171, kSqcEndFor = 172, kSqcSwitch = 174, kSqcCase = 175,
                   kSqcDefault = 176, kSqcEndSwitch = 177, kSqcBreakSwitch = 178;
constexpr uint16_t kSqcPassMessage = 357, kSqcRedirect = 358, kSqcPassToSuperclass = 472;
constexpr uint16_t kSqcOkMessage = 140, kSqcYesNo = 141, kSqcNoYes = 142, kSqcBeep = 144;
constexpr short kParmListCalcs = 62;
constexpr short kKindEventList = 43, kKindDoMethod = 44;
constexpr int16_t kKindClass = 0, kKindForm = 77, kKindObject = 89, kKindClientForm = 66;
constexpr int16_t kKindCinst = 28, kKindCwind = 23;
constexpr int32_t kTextBase = 31100;
// The trace message of a call inside a calculation that was not run.
constexpr int32_t kTextDroppedCall = 2013;
constexpr uint16_t kLastCommand = 1999;
// The start of a Do method target that names a subform's method.
constexpr std::string_view kObjsPrefix = "$objs";

// Flow errors.
enum : int32_t {
  kErrRepeatNoBlock = 8101,
  kErrWhileLevel = 8102,
  kErrWhileNoBlock = 8103,
  kErrNotWhile = 8104,
  kErrNoEndIf = 8105,
  kErrBreakNoBlock = 8106,
  kErrNextNoBlock = 8107,
  kErrTooDeep = 8108,
  kErrForTooDeep = 8192,
  kErrForItems = 8193,
  kErrNoEndFor = 8194,
  kErrNoEndSwitch = 8195,
  kErrSwitch = 8196,
  kErrEndForNoBlock = 8197,
  kErrNoSwitchValue = 8198,
  kErrNotSwitch = 8227,
  kErrForShortint = 8233,
};
// The largest value of a short integer (they count from 0).
constexpr double kShortintMax = 255;

using targets = std::vector<uint16_t>;
const targets kElse = {kSqcElseIfFlagTrue, kSqcElseIfFlagFalse, kSqcElseIf, kSqcElse, kSqcEndIf};
const targets kEndIf = {kSqcEndIf};
const targets kEndRepeat = {kSqcUntilFlagTrue, kSqcUntilFlagFalse, kSqcUntil, kSqcEndRepeat};
const targets kEndWhile = {kSqcEndWhile};
const targets kEndFor = {kSqcEndFor};
const targets kSwitchTargets = {kSqcCase, kSqcEndSwitch};
const targets kEndSwitch = {kSqcEndSwitch};
const targets kDefaultCase = {kSqcDefault};

bool opens(uint16_t c) {
  return c == kSqcIfFlagTrue || c == kSqcIfFlagFalse || c == kSqcIf || c == kSqcIfUserBreak || c == kSqcRepeat ||
         c == kSqcWhileFlagTrue || c == kSqcWhileFlagFalse || c == kSqcWhile || c == kSqcFor || c == kSqcForEach ||
         c == kSqcSwitch;
}
bool closes(uint16_t c) {
  return c == kSqcEndIf || c == kSqcUntilFlagTrue || c == kSqcUntilFlagFalse || c == kSqcUntil || c == kSqcEndRepeat ||
         c == kSqcEndWhile || c == kSqcEndFor || c == kSqcEndSwitch;
}
bool flowCode(uint16_t c) { return (c >= 14 && c <= 38) || (c >= 169 && c <= 177); }

// The command and length of the line at an offset of the method's lines.
bool lineAt(const tqcSeqn& s, int32_t at, uint16_t& cmd, int32_t& total) {
  const sqcline* line = s.code ? s.code->at(at) : nullptr;
  if (!line) return false;
  cmd = line->command();
  total = line->next() - at;
  return true;
}

// Runs the found line next: the position back to it.
void backToFound(tqcSeqn& s) {
  s.pos = s.prevPos;
  --s.lineNo;
}

bool condition(sqcline& line, const location& loc, tqcStack& stack, uint16_t cmd, int32_t& error) {
  switch (cmd) {
    case kSqcIfFlagTrue:
    case kSqcElseIfFlagTrue:
    case kSqcUntilFlagTrue:
    case kSqcWhileFlagTrue: return stack.flag != 0;
    case kSqcIfFlagFalse:
    case kSqcElseIfFlagFalse:
    case kSqcUntilFlagFalse:
    case kSqcWhileFlagFalse: return stack.flag == 0;
    case kSqcIfUserBreak: return true;
    default: {
      fldval v;
      error = line.evalParameter(0, loc, v);
      return error == 0 && truth(v);
    }
  }
}

int32_t pushBlock(tqcSeqn& s, int32_t start, int16_t startLine, uint16_t cmd, int32_t tooDeep) {
  if (s.depth + 1 > tqcSeqn::kMaxDepth) return tooDeep;
  ++s.depth;
  tqcSeqn::block& b = s.blocks[s.depth];
  b.start = start;
  b.startLine = startLine;
  b.command = cmd;
  b.matched = false;
  return 0;
}
void popBlock(tqcSeqn& s) {
  if (s.depth > 0) --s.depth;
}
tqcSeqn::block& topBlock(tqcSeqn& s) { return s.blocks[s.depth > 0 ? s.depth : 0]; }
bool whileLevel(tqcSeqn& s) { return s.depth > 0 && topBlock(s).start < 0; }
// Back to the While line of the top level, which tests its condition
// again; the level goes.
void backToWhile(tqcSeqn& s) {
  s.pos = -topBlock(s).start;
  s.lineNo = topBlock(s).startLine;
  popBlock(s);
}

// ---------------------------------------------------------------- handlers

using handler = int32_t (*)(sqcline&, const location&, tqcStack&);

int32_t sqcNull(sqcline&, const location&, tqcStack& stack) {
  --stack.lineCounter;
  return kRunOn;
}

int32_t sqcRefused(sqcline&, const location&, tqcStack&) { return kErrNotOnClient; }

// A number local variable that holds its number where it lies.
fldval* numberLocal(const location& loc, const varref& ref) {
  if (ref.group != kGroupLocal || !loc.exec || ref.item < 1 || ref.item > static_cast<int32_t>(loc.exec->locals.size()))
    return nullptr;
  fldval* v = &loc.exec->locals[static_cast<size_t>(ref.item - 1)];
  double x = 0;
  short dp = 0;
  return (v->gettype() == kNumber || v->gettype() == kInteger) && v->inlinenum(x, dp) ? v : nullptr;
}

// Stores a number into such a variable as it holds numbers; false when it
// cannot hold it there (an integer variable given a fraction).
bool storeNumber(fldval& into, double x) {
  if (into.gettype() == kNumber) {
    into.retakenumber(x, static_cast<uchar>(into.getsubtype()));
    return true;
  }
  if (x != std::floor(x) || std::fabs(x) >= 2147483647.0) return false;
  into.setlong(static_cast<int32_t>(x));
  return true;
}

int32_t sqcCalculate(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  varref target;
  line.field(1, loc, target);
  compiled& c = line.calc(0, loc);
  // Numbers into a number local: worked where the values lie.
  if (fldval* into = c.numeric ? numberLocal(loc, target) : nullptr) {
    double x = 0;
    if (runNumber(loc, c, x) && storeNumber(*into, x)) return kRunOn;
  }
  // A reference that refers to nothing, met in the calculation or as the
  // variable assigned, stops the line (the first form only).
  const bool checked = line.command() == kCmdCalculate;
  if (checked) stack.state->unsetItemMet = false;
  qdebugger* d = checked ? nullptr : stack.state->debugger.get();
  if (d) d->setRVfnxn(target);
  fldval v;
  const int32_t e = run(loc, c, v);
  if (qdebugger* after = d ? stack.state->debugger.get() : nullptr) after->setRVfnxn(varref());
  if (e) return e;
  const int32_t stored = target.empty() ? int32_t{kRunOn} : putValue(loc, target, v);
  if (checked && stack.state->unsetItemMet) return kErrUnsetItem;
  return stored;
}

int32_t sqcQuit(sqcline& line, const location& loc, tqcStack&) {
  tqcSeqn* s = loc.exec;
  if (!s) return kRunOn;
  const bool quit = line.command() == kSqcQuitMethod;
  short kind = 0;
  const uchar* tokens = nullptr;
  int32_t len = 0;
  line.parameter(0, kind, tokens, len);
  if (!quit || tokens) {
    fldval v;
    if (const int32_t e = evaluate(loc, kind, tokens, len, v)) return e;
    if (s->returnValue) keep(*s->returnValue, v);
    if (!s->returnField.empty() && s->caller) putValue(s->caller->loc, s->returnField, v);
  }
  return quit ? kRunEnded : kRunOn;
}

// The target of a Do method line: the message's kind, number and name,
// read from the stored reference or (kind 0) the name a calculation
// yields. False when the line names no target.
bool doTarget(const location& loc, short kind, const uchar* tokens, int32_t len, int16_t& mkind, short& method,
              std::string& methodName, uchar& hasParms, int32_t& error) {
  short tkind = 0;
  int32_t off = 0, tlen = 0;
  if (!getlinetarget(kind, tokens, len, tkind, off, tlen, hasParms)) return false;
  if (tkind != kKindDoMethod) {
    // A calculated target names a method of the class: it is only looked
    // up among the class's methods, never run as code.
    fldval v;
    if ((error = evaluate(loc, tkind, tokens + off, tlen, v)) != 0) return false;
    mkind = kKindClass;
    method = 0;
    methodName = textOf(v);
    return true;
  }
  short objAttr = 0;
  str255 name;
  if (!decodeDoMethod(tokens + off, tlen, objAttr, method, name)) return false;
  // "$cinst" and "$cwind" name the same as the instance and its window.
  mkind = objAttr == kKindCinst ? kKindForm : objAttr == kKindCwind ? kKindClientForm : objAttr;
  methodName = std::string(name.view());
  return true;
}

// A "$objs" target ("$objs", the separator, a subform's name, the
// separator, a public method's name): the form the subform shows and the
// method's name, or the error it raises. A malformed one gives 25156 and
// a method name without "$" 25158; so does (25156) a name that is no
// subform of the form, or one whose class has not come yet.
int32_t objsTarget(const location& loc, const std::string& name, tTWEXform*& subform, std::string& method) {
  const size_t first = kObjsPrefix.size() + 1;
  const size_t second = name.find(locFormats().sepch, first);
  if (second == std::string::npos || second == first || second + 1 >= name.size()) return kErrBadObjsTarget;
  if (name[second + 1] != '$') return kErrNoDollar;
  method = name.substr(second + 1);
  const tTWEXobj* obj = loc.form ? loc.form->findObjectByName(name.substr(first, second - first)) : nullptr;
  subform = obj ? obj->shownClass() : nullptr;
  return subform && method.find(locFormats().sepch) == std::string::npos ? 0 : kErrBadObjsTarget;
}

bool isObjsTarget(const std::string& name) {
  return name.size() > kObjsPrefix.size() && strncasecmp(name.c_str(), kObjsPrefix.data(), kObjsPrefix.size()) == 0 &&
         name[kObjsPrefix.size()] == locFormats().sepch;
}

// The place a notation path names, for a Do line's "$assign": from the
// instance ("$cinst"), an object's attribute ("$objs.name.$text") or an
// instance variable; else a variable, or an attribute of what a reference
// variable refers to ("ref.$text"). False for any other path.
bool notationPlace(const location& loc, bool fromInstance, const std::vector<std::string>& path, varref& out) {
  if (fromInstance && path.size() == 3 && strcasecmp(path[0].c_str(), kObjsPrefix.data()) == 0) {
    tTWEXobj* obj = loc.form ? loc.form->findObjectByName(path[1]) : nullptr;
    const int32_t attribute = attributeNamed(path[2]);
    if (!obj || attribute <= 0) return false;
    out = {kGroupProperty, attribute, obj};
    return true;
  }
  if (path.empty() || path.size() > 2 || !findName(loc, path[0], out)) return false;
  if (fromInstance) return path.size() == 1 && out.group == kGroupInstance;
  if (path.size() == 1) return true;
  if ((out.group != kGroupLocal && out.group != kGroupInstance) || typeOf(loc, out) != kItemref) return false;
  varref through{kGroupThrough, attributeNamed(path[1])};
  if (through.item == 0) through.name = path[1];
  through.viaGroup = out.group;
  through.viaItem = out.item;
  through.viaLevel = out.level;
  out = through;
  return true;
}

// A Do line whose target is the notation of another item, no method of the
// class ("count.$assign(5)", "$cinst.$objs.answer.$text.$assign('z')"):
// "$assign" sets the place the path names to the first parameter, as the
// same text does in a calculation, and the line's return field takes true.
// handled stays false for any other target.
int32_t doNotation(sqcline& line, const location& loc, bool fromInstance, const std::string& target,
                   const uchar* tokens, int32_t len, uchar hasParms, bool& handled) {
  handled = false;
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t at = target.find(locFormats().sepch, from);
    parts.push_back(target.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  if (parts.size() < 2 || strcasecmp(parts.back().c_str(), "$assign") != 0) return kRunOn;
  parts.pop_back();
  varref place;
  if (!notationPlace(loc, fromInstance, parts, place)) return kRunOn;
  handled = true;
  fldval value;
  short ik = 0;
  int32_t io = 0, il = 0;
  if (hasParms && getparmlistitem(2, tokens, len, ik, io, il)) {
    if (const int32_t e = evaluate(loc, ik, tokens + io, il, value)) return e;
  } else {
    value.setchar(str255(), 0);
  }
  if (const int32_t e = putValue(loc, place, value); e != kRunOn) return e;
  varref returned;
  line.field(1, loc, returned);
  if (returned.empty()) return kRunOn;
  fldval yes;
  yes.setbool(kBoolTrue, 0);
  return putValue(loc, returned, yes);
}

int32_t sqcDoMethod(sqcline& line, const location& loc, tqcStack& stack) {
  stack.flag = 0;
  short kind = 0;
  const uchar* tokens = nullptr;
  int32_t len = 0;
  line.parameter(0, kind, tokens, len);
  int16_t mkind = 0;
  short method = 0;
  std::string methodName;
  uchar hasParms = 0;
  int32_t error = 0;
  if (!doTarget(loc, kind, tokens, len, mkind, method, methodName, hasParms, error)) return error;
  if (mkind == kKindObject && !loc.object) return kRunOn;
  if (method == 0 && methodName.empty()) return kRunOn;
  if (mkind != kKindClass && method == 0 && methodName[0] != '$') return kErrNoDollar;
  tTWEXform* form = loc.form;
  tTWEXobj* object = loc.object;
  if (method == 0 && (mkind == kKindClass || mkind == kKindForm || mkind == kKindClientForm)) {
    bool handled = false;
    const int32_t e = doNotation(line, loc, mkind != kKindClass, methodName, tokens, len, hasParms, handled);
    if (handled) return e;
  }
  if ((mkind == kKindClass || mkind == kKindForm) && method == 0 && isObjsTarget(methodName)) {
    // A method of the form a subform shows.
    std::string subMethod;
    if (const int32_t e = objsTarget(loc, methodName, form, subMethod)) return e;
    methodName = subMethod;
    mkind = kKindForm;
  }
  if (mkind == kKindClientForm) {
    object = nullptr;
    mkind = kKindForm;
  } else if (mkind == kKindForm) {
    object = nullptr;
  }
  // Every level holds its method until it ends: one that calls itself for
  // ever stops here, long before it has taken all the memory there is.
  const int32_t depth = loc.exec ? loc.exec->callDepth + 1 : 1;
  if (depth > tqcSeqn::kMaxCallDepth) return kErrNoMemory;
  auto s = std::make_unique<tqcSeqn>(&stack, form, object);
  s->callDepth = depth;
  s->kind = mkind;
  s->number = method;
  s->name = methodName;
  if (mkind == kKindClass) s->firstGroup = s->lastGroup = loc.group;
  const bool found = s->findMethod(true);
  // Inside a calculation a call cannot wait for the server: it is dropped,
  // and the debugger tells of it.
  if (!found && stack.depth >= 2) {
    if (qdebugger* d = stack.state->debugger.get(); d && loc.exec) d->traceMessage(*loc.exec, kTextDroppedCall);
    return kRunOn;
  }
  if (hasParms) {
    std::vector<fldval> values;
    std::vector<varref> refs;
    const short count = getparmlistcount(tokens, len);
    for (short n = 2; n <= count; ++n) {
      short ik = 0;
      int32_t io = 0, il = 0;
      fldval v;
      varref ref;
      if (getparmlistitem(n, tokens, len, ik, io, il)) {
        int32_t at = 0;
        if (ik == 2 && readRef(loc, tokens + io, il, at, ref) && at == il) getValue(loc, ref, v);
        else if (const int32_t e = evaluate(loc, ik, tokens + io, il, v)) return e;
      }
      values.push_back(std::move(v));
      refs.push_back(ref);
    }
    s->setParameters(values, mkind != kKindClass && found ? false : !found, &refs, loc.exec);
    s->paramRefs = refs;
  }
  s->messageCall = mkind != kKindClass;
  line.field(1, loc, s->returnField);
  s->returnMode = 1;
  stack.push(s.release());
  return kRunOn;
}

// -- flow control --

int32_t sqcIf(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  int32_t error = 0;
  if (condition(line, loc, stack, line.command(), error)) return kRunOn;
  if (error) return error;
  for (;;) {
    if (!skipForward(s, kElse)) return kErrNoEndIf;
    sqcline* found = s.code->at(s.prevPos);
    const uint16_t c = found->command();
    if (c == kSqcElse || c == kSqcEndIf) return kRunOn;
    if (condition(*found, loc, stack, c, error)) return kRunOn;
    if (error) return error;
  }
}

int32_t sqcElse(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  return skipForward(*loc.exec, kEndIf) ? int32_t{kRunOn} : int32_t{kErrNoEndIf};
}

int32_t sqcRepeat(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  return pushBlock(s, s.pos, s.lineNo, kSqcRepeat, kErrTooDeep);
}

int32_t sqcUntil(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrRepeatNoBlock;
  if (whileLevel(s)) return kErrWhileLevel;
  int32_t error = 0;
  const bool ends = line.command() != kSqcEndRepeat && condition(line, loc, stack, line.command(), error);
  if (error) return error;
  if (ends) {
    popBlock(s);
    return kRunOn;
  }
  s.pos = topBlock(s).start;
  s.lineNo = topBlock(s).startLine;
  return kRunOn;
}

int32_t sqcWhile(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  int32_t error = 0;
  if (condition(line, loc, stack, line.command(), error))
    return pushBlock(s, -s.prevPos, static_cast<int16_t>(s.lineNo - 1), line.command(), kErrTooDeep);
  if (error) return error;
  return skipForward(s, kEndWhile) ? int32_t{kRunOn} : int32_t{kErrWhileLevel};
}

int32_t sqcEndWhile(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrWhileNoBlock;
  if (!whileLevel(s)) return kErrNotWhile;
  backToWhile(s);
  return kRunOn;
}

// Skips to the end of the top level's block: 0, or the error.
int32_t skipToEnd(tqcSeqn& s) {
  if (whileLevel(s)) return skipForward(s, kEndWhile) ? 0 : kErrWhileLevel;
  switch (topBlock(s).command) {
    case kSqcRepeat: return skipForward(s, kEndRepeat) ? 0 : kErrNotWhile;
    case kSqcFor:
    case kSqcForEach: return skipForward(s, kEndFor) ? 0 : kErrNoEndFor;
    default: return skipForward(s, kEndSwitch) ? 0 : kErrNoEndSwitch;
  }
}

int32_t sqcBreak(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrBreakNoBlock;
  if (line.command() == kSqcBreakSwitch && (whileLevel(s) || topBlock(s).command != kSqcSwitch)) return kErrNotSwitch;
  if (const int32_t e = skipToEnd(s)) return e;
  popBlock(s);
  return kRunOn;
}

int32_t sqcNext(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrNextNoBlock;
  if (whileLevel(s)) {
    backToWhile(s);
    return kRunOn;
  }
  while (s.depth > 0 && !whileLevel(s) && topBlock(s).command == kSqcSwitch) {
    if (!skipForward(s, kEndSwitch)) return kErrNoEndSwitch;
    popBlock(s);
  }
  if (s.depth == 0) return kErrNextNoBlock;
  if (whileLevel(s)) {
    backToWhile(s);
    return kRunOn;
  }
  if (const int32_t e = skipToEnd(s)) return e;
  backToFound(s);
  return kRunOn;
}

int32_t sqcSwitch(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (const int32_t e = pushBlock(s, s.pos, s.lineNo, kSqcSwitch, kErrSwitch)) return e;
  tqcSeqn::block& b = topBlock(s);
  b.hasSwitch = true;
  if (const int32_t e = line.evalParameter(0, loc, b.switchValue)) return e;
  if (!skipForward(s, kSwitchTargets)) return kErrSwitch;
  backToFound(s);
  return kRunOn;
}

int32_t sqcCase(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrSwitch;
  short kind = 0;
  const uchar* tokens = nullptr;
  int32_t len = 0;
  line.parameter(0, kind, tokens, len);
  // A case with values inside a level that is no Switch: that level has
  // no value to compare them with.
  if (topBlock(s).command != kSqcSwitch)
    return line.command() != kSqcDefault && kind == kParmListCalcs ? kErrNoSwitchValue : kErrSwitch;
  tqcSeqn::block& b = topBlock(s);
  if (b.matched) {
    if (!skipForward(s, kEndSwitch)) return kErrNoEndSwitch;
    backToFound(s);
    return kRunOn;
  }
  if (line.command() == kSqcDefault) {
    b.matched = true;
    return kRunOn;
  }
  if (kind == kParmListCalcs) {
    if (!b.hasSwitch) return kErrNoSwitchValue;
    const short count = getparmlistcount(tokens, len);
    for (short n = 1; n <= count; ++n) {
      fldval v;
      if (const int32_t e = evaluate(loc, static_cast<short>(127 + n), tokens, len, v)) return e;
      fldval sv = b.switchValue;
      const bool text = v.gettype() == kCharacter && sv.gettype() == kCharacter;
      if (text ? textOf(v) == textOf(sv) : v.compare(sv) == 0) {
        b.matched = true;
        return kRunOn;
      }
    }
  }
  if (!skipForward(s, kSwitchTargets)) return kErrSwitch;
  backToFound(s);
  return kRunOn;
}

int32_t sqcEndSwitch(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kRunOn;
  tqcSeqn::block& b = topBlock(s);
  if (b.matched) {
    popBlock(s);
    return kRunOn;
  }
  const int32_t pos = s.pos, prev = s.prevPos;
  const int16_t lineNo = s.lineNo;
  s.pos = b.start;
  s.lineNo = b.startLine;
  if (skipForward(s, kDefaultCase) && s.lineNo <= lineNo) {
    backToFound(s);
    return kRunOn;
  }
  popBlock(s);
  s.pos = pos;
  s.prevPos = prev;
  s.lineNo = lineNo;
  return kRunOn;
}

int32_t sqcFor(sqcline& line, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (const int32_t e = pushBlock(s, s.pos, s.lineNo, kSqcFor, kErrForTooDeep)) return e;
  tqcSeqn::block& b = topBlock(s);
  short kind = 0;
  const uchar* tokens = nullptr;
  int32_t len = 0;
  line.parameter(0, kind, tokens, len);
  const short count = getparmlistcount(tokens, len);
  const short first = kind == kParmListCalcs ? 1 : 2;
  if (count < first + 1) return kErrForItems;
  fldval start, end, step;
  if (const int32_t e = evaluate(loc, static_cast<short>(127 + first), tokens, len, start)) return e;
  if (const int32_t e = evaluate(loc, static_cast<short>(128 + first), tokens, len, end)) return e;
  b.forStep = 1;
  if (count >= first + 2) {
    if (const int32_t e = evaluate(loc, static_cast<short>(129 + first), tokens, len, step)) return e;
    short dp = 0;
    step.getnum(b.forStep, dp, nullptr);
  }
  double x = 0, y = 0;
  short dp = 0, dp2 = 0;
  start.getnum(x, dp, nullptr);
  end.getnum(y, dp2, nullptr);
  b.forEnd = y;
  b.forDp = start.gettype() == kInteger ? 0 : dp;
  line.field(1, loc, b.forVar);
  // A short integer counts from 0 to 255 only.
  int32_t subtype = 0;
  if (typeOf(loc, b.forVar, &subtype) == kInteger && subtype == kShortint &&
      (x < 0 || x > kShortintMax || y < 0 || y > kShortintMax))
    return kErrForShortint;
  fldval v;
  if (b.forDp == 0 && std::fabs(x) < 2147483647.0) v.setlong(static_cast<int32_t>(x));
  else v.setnum(x, b.forDp);
  putValue(loc, b.forVar, v);
  if ((b.forStep > 0 && x > y) || (b.forStep <= 0 && x < y)) {
    if (!skipForward(s, kEndFor)) return kErrNoEndFor;
    popBlock(s);
  }
  return kRunOn;
}

// The turns left of a For loop whose body is only calculations of numbers
// into number locals, worked without the dispatch: the same lines in the
// same order, each worked where its values lie. False (nothing more done)
// when a line of the body is any other, or a value met is no plain number:
// the loop then goes on line by line from where it is.
bool plannedTurns(tqcSeqn& s, tqcSeqn::block& b, fldval& var, tqcStack& stack) {
  constexpr size_t kMaxBody = 8, kMaxSteps = 32;
  // One step of a body line: a number, a variable where it lies, an
  // operator, a negation; then the variable the line assigns.
  struct op {
    uchar kind;
    uchar code;
    double number;
    const fldval* var;
  };
  op ops[kMaxSteps];
  size_t opCount = 0;
  size_t ends[kMaxBody];
  fldval* into[kMaxBody];
  size_t count = 0;
  for (int32_t at = b.start; at != s.prevPos;) {
    sqcline* line = s.code ? s.code->at(at) : nullptr;
    if (!line || count == kMaxBody || line->command() != kCmdCalculate) return false;
    varref target;
    line->field(1, s.loc, target);
    compiled& c = line->calc(0, s.loc);
    fldval* to = c.numeric ? numberLocal(s.loc, target) : nullptr;
    if (!to || to == &var || opCount + c.steps.size() > kMaxSteps) return false;
    for (const calcstep& k : c.steps) {
      const fldval* v = k.op == 'v' ? numberLocal(s.loc, k.ref) : nullptr;
      if (k.op == 'v' && !v) return false;
      ops[opCount++] = {k.op, k.code, k.number, v};
    }
    ends[count] = opCount;
    into[count++] = to;
    at = line->next();
  }
  double x = 0, stackv[kMaxSteps];
  short dp = 0;
  int64_t turns = 0;
  bool done = false;
  for (;;) {
    if (!var.inlinenum(x, dp)) break;
    x += b.forStep;
    if (!storeNumber(var, x)) break;
    if ((b.forStep > 0 && x > b.forEnd) || (b.forStep <= 0 && x < b.forEnd)) {
      popBlock(s);
      done = true;
      break;
    }
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
      int top = -1;
      bool plain = true;
      for (size_t k = from; k < ends[i] && plain; ++k) {
        const op& o = ops[k];
        switch (o.kind) {
          case 'k': stackv[++top] = o.number; break;
          case 'v': plain = o.var->inlinenum(stackv[++top], dp); break;
          case 'n': stackv[top] = -stackv[top]; break;
          default: {
            const double r = stackv[top--];
            double& l = stackv[top];
            switch (o.code) {
              case kOpAdd: l += r; break;
              case kOpSub: l -= r; break;
              case kOpMul: l *= r; break;
              default: l = r == 0 ? 0 : l / r; break;
            }
          }
        }
      }
      if (!plain || top != 0 || !std::isfinite(stackv[0]) || !storeNumber(*into[i], stackv[0])) {
        // This turn goes on from the line that could not be worked so.
        int32_t pos = b.start;
        for (size_t k = 0; k < i; ++k) pos = s.code->at(pos)->next();
        s.pos = pos;
        s.lineNo = static_cast<int16_t>(b.startLine + i);
        stack.state->linesRun += turns * static_cast<int64_t>(count + 1) + static_cast<int64_t>(i);
        return true;
      }
      from = ends[i];
    }
    ++turns;
  }
  stack.state->linesRun += turns * static_cast<int64_t>(count + 1);
  return done;
}

int32_t sqcEndFor(sqcline&, const location& loc, tqcStack& stack) {
  --stack.lineCounter;
  tqcSeqn& s = *loc.exec;
  if (s.depth == 0) return kErrEndForNoBlock;
  if (whileLevel(s)) return kErrNoEndFor;
  tqcSeqn::block& b = topBlock(s);
  if (b.forVar.empty()) {
    popBlock(s);
    return kRunOn;
  }
  double x = 0;
  fldval* at = numberLocal(loc, b.forVar);
  if (at && plannedTurns(s, b, *at, stack)) return kRunOn;
  short dp = 0;
  if (at && at->inlinenum(x, dp) && storeNumber(*at, x + b.forStep)) {
    x += b.forStep;
  } else {
    fldval v;
    getValue(loc, b.forVar, v);
    short dp = 0;
    v.getnum(x, dp, nullptr);
    x += b.forStep;
    if (b.forDp == 0 && std::fabs(x) < 2147483647.0) v.setlong(static_cast<int32_t>(x));
    else v.setnum(x, b.forDp);
    putValue(loc, b.forVar, v);
  }
  if ((b.forStep > 0 && x > b.forEnd) || (b.forStep <= 0 && x < b.forEnd)) {
    popBlock(s);
    return kRunOn;
  }
  s.pos = b.start;
  s.lineNo = b.startLine;
  return kRunOn;
}

// -- events --

int32_t sqcEventman(sqcline& line, const location& loc, tqcStack& stack) {
  tqcSeqn* s = loc.exec;
  if (!s) return kRunOn;
  if (line.command() == kSqcEndEvent) {
    if (stack.event) {
      if (line.flag(1)) {
        if (s->returnValue) s->returnValue->setlong(2);
        stack.event->discard = 2;
      }
      if (line.flag(2)) stack.event->passOn = true;
    }
    return kRunEnded;
  }
  if (line.command() == kSqcEventNone) return kRunOn;
  if (s->depth > 0) return kErrOnInBlock;
  if (!s->event || s->onReached) return kRunEnded;
  tqcEdwc& ev = *s->event;
  const auto lists = [&](sqcline& l) {
    if (l.command() == kSqcOnDefault) return true;
    short kind = 0;
    const uchar* tokens = nullptr;
    int32_t len = 0;
    l.parameter(0, kind, tokens, len);
    if (kind != kKindEventList) return false;
    str255 name(ev.name.c_str(), kCsetNative);
    return eventlistmatch(tokens, len, static_cast<short>(ev.code), ev.code == 99 ? name : str255());
  };
  if (line.command() == kSqcOnEvent && !lists(line)) {
    bool found = false;
    for (int32_t at = s->pos; at >= 1 && at < s->size && !found;) {
      uint16_t cmd = 0;
      int32_t total = 0;
      if (!lineAt(*s, at, cmd, total)) break;
      if (cmd == kSqcOnEvent || cmd == kSqcOnDefault) {
        if (lists(*s->code->at(at))) {
          found = true;
          s->prevPos = at;
          s->pos = at + total;
          break;
        }
      }
      at += total;
    }
    if (!found) return kRunEnded;
  }
  ev.passOn = false;
  ev.handled = true;
  s->onReached = true;
  return kRunOn;
}

// -- messages --

int32_t sqcMessage(sqcline& line, const location& loc, tqcStack& stack) {
  const uint16_t cmd = line.command();
  tTWEXinst* inst = loc.form ? loc.form->inst() : nullptr;
  if (cmd == kSqcBeep) return kRunOn;  // the host program has no bell of its own
  short kind = 0;
  const uchar* tokens = nullptr;
  int32_t len = 0;
  line.fieldCalc(kind, tokens, len);
  fldval title, message;
  if (const int32_t e = evaluate(loc, kind, tokens, len, title)) return e;
  if (const int32_t e = line.evalParameter(0, loc, message)) return e;
  int32_t flags = cmd == kSqcYesNo ? 4 : cmd == kSqcNoYes ? 2 : 0;
  if (line.flag(1)) flags |= 8;
  if (line.flag(2)) flags |= 16;
  if (line.flag(3)) flags |= 1;
  std::string text = textOf(message);
  for (size_t at = 0; (at = text.find("//", at)) != std::string::npos;) text.replace(at, 2, "\r");
  if (text.empty()) text = twexText(kTextBase + 3);
  std::string head = textOf(title);
  if (head.empty()) head = " ";
  TWEX_SetDialogUpdate(1);
  TWEX_runningStandardAlert(1);
  const bool yes = inst && inst->askUser(head, text, flags);
  TWEX_runningStandardAlert(0);
  TWEX_SetDialogUpdate(0);
  if (cmd == kSqcYesNo || cmd == kSqcNoYes) stack.flag = yes ? 1 : 0;
  return kRunOn;
}

// Set reference: an item reference variable made to refer to the item its
// calculation designates (the form, one of its objects, or what another
// reference variable refers to). A value that is no item cannot be
// referred to.
int32_t sqcSetReference(sqcline& line, const location& loc, tqcStack&) {
  varref target;
  line.field(1, loc, target);
  if (target.empty()) return kRunOn;
  fldval v;
  if (const int32_t e = line.evalParameter(0, loc, v)) return e;
  if (v.gettype() != kItemref || !v.getliveitem() || typeOf(loc, target) != kItemref) return kErrNoReference;
  return putValue(loc, target, v);
}

// The message sent on to the item a line's calculation designates (the
// form or one of its objects): the client method of the item that answers
// the message's number (or, when it has one, its name) runs at once with
// the message's parameters, and its value goes to the line's field and
// back as the current method's value. An item that is none of the
// client's, or that has no such method, takes nothing.
int32_t sendTo(sqcline& line, const location& loc, tqcStack& stack, message m, const std::vector<fldval>& params) {
  fldval v;
  if (const int32_t e = line.evalParameter(0, loc, v)) return e;
  const tqiForminst* item = tqiForminst::of(v);
  m.form = item ? item->form() : nullptr;
  if (!m.form || (item->isObjectItem() && !item->object())) return kRunOn;
  m.object = item->object();
  m.kind = m.object ? kKindObject : kKindForm;
  if (!m.name.empty()) m.number = 0;
  fldval value;
  bool found = false;
  if (const int32_t e = runAtOnce(loc, m, params, found, value)) return e;
  if (!found || stack.errorSlot) return kRunOn;
  varref field;
  line.field(1, loc, field);
  if (!field.empty())
    if (const int32_t e = putValue(loc, field, value)) return e;
  tqcSeqn* s = loc.exec;
  if (s && s->returnValue) keep(*s->returnValue, value);
  if (s && !s->returnField.empty() && s->caller) putValue(s->caller->loc, s->returnField, value);
  stack.flag = 1;
  return kRunOn;
}

// The message passing commands: the message the current method received
// (the nearest execution called as a message, else the stack's event), its
// built-in handling (357: none on the client), sent on to an item (358)
// or to the next class level's method of the same message (472).
int32_t sqcPassMessage(sqcline& line, const location& loc, tqcStack& stack) {
  stack.flag = 0;
  const tqcSeqn* from = loc.exec;
  while (from && !from->messageCall) from = from->caller;
  int16_t kind = 0, number = 0, selector = 0;
  std::string name;
  std::vector<fldval> params;
  if (from) {
    kind = from->kind;
    number = from->number;
    selector = from->selector;
    name = from->name;
    params = from->params;
  } else if (stack.event) {
    number = static_cast<int16_t>(stack.event->message);
    for (tqcEdwc::parm& p : stack.event->parms) params.push_back(p.value);
  } else {
    return kRunOn;
  }
  if (stack.errorSlot) return kRunOn;
  switch (line.command()) {
    case kSqcPassMessage: return kRunOn;
    case kSqcRedirect: return sendTo(line, loc, stack, {nullptr, nullptr, 0, number, name}, params);
    default: break;
  }
  auto next = std::make_unique<tqcSeqn>(&stack, loc.form, loc.object);
  next->kind = kind != kKindClass ? kind : loc.object ? kKindObject : kKindForm;
  next->number = number;
  next->name = name;
  next->selector = selector;
  next->firstGroup = static_cast<int16_t>(loc.group + 1);
  next->lastGroup = 999;
  next->callDepth = loc.exec ? loc.exec->callDepth + 1 : 1;
  if (next->callDepth > tqcSeqn::kMaxCallDepth) return kErrNoMemory;
  if (!next->findMethod(false)) return kRunOn;
  next->setParameters(params, false);
  next->messageCall = true;
  line.field(1, loc, next->returnField);
  next->returnMode = 1;
  stack.push(next.release());
  stack.flag = 1;
  return kRunOn;
}

// The debugger commands: carried out by the instance's debugger, when it has one.
int32_t sqcDebugCmd(sqcline& line, const location& loc, tqcStack& stack) {
  qdebugger* d = stack.state->debugger.get();
  return d ? d->sqcDebug(line.command(), line, loc) : int32_t{kRunOn};
}

struct entry {
  std::vector<uint16_t> commands;
  handler run;
};

const std::vector<entry>& dispatch() {
  static const std::vector<entry> table = {
      {{kSqcEmpty, kSqcComment, kSqcEndIf, kSqcEventNone}, sqcNull},
      {{kCmdCalculate, kSqcCalcMode1}, sqcCalculate},
      {{kSqcEndRepeat, kSqcUntilFlagTrue, kSqcUntilFlagFalse, kSqcUntil}, sqcUntil},
      {{kSqcIfFlagTrue, kSqcIfFlagFalse, kSqcIf, kSqcIfUserBreak}, sqcIf},
      {{kSqcElseIfFlagTrue, kSqcElseIfFlagFalse, kSqcElseIf, kSqcElse}, sqcElse},
      {{kSqcRepeat}, sqcRepeat},
      {{kSqcWhileFlagTrue, kSqcWhileFlagFalse, kSqcWhile}, sqcWhile},
      {{kSqcEndWhile}, sqcEndWhile},
      {{kSqcLeaveLoop, kSqcBreakSwitch}, sqcBreak},
      {{kSqcCycleLoop}, sqcNext},
      {{kSqcQuitMethod, kSqcSetReturnValue}, sqcQuit},
      {{kSqcOkMessage, kSqcYesNo, kSqcNoYes, kSqcBeep}, sqcMessage},
      {{kSqcFor}, sqcFor},
      {{kSqcEndFor}, sqcEndFor},
      {{kSqcSwitch}, sqcSwitch},
      {{kSqcCase, kSqcDefault}, sqcCase},
      {{kSqcEndSwitch}, sqcEndSwitch},
      {{kSqcOnEvent, kSqcOnDefault, kSqcEndEvent}, sqcEventman},
      {{kSqcSetRef}, sqcSetReference},
      {{kSqcPassMessage, kSqcRedirect, kSqcPassToSuperclass}, sqcPassMessage},
      {{kSqcDo}, sqcDoMethod},
      {{kSqcBreakWithMessage, kSqcStartTracing, kSqcStopTracing, kSqcWriteTrace, kSqcShowTrace}, sqcDebugCmd},
  };
  return table;
}

}  // namespace

bool skipForward(tqcSeqn& s, const std::vector<uint16_t>& want) {
  int nesting = 0;
  int16_t passed = 0;
  for (int32_t at = s.pos; at >= 1 && at < s.size;) {
    uint16_t cmd = 0;
    int32_t total = 0;
    if (!lineAt(s, at, cmd, total)) return false;
    ++passed;
    if (flowCode(cmd)) {
      if (nesting == 0 && std::find(want.begin(), want.end(), cmd) != want.end()) {
        s.prevPos = at;
        s.pos = at + total;
        s.lineNo = static_cast<int16_t>(s.lineNo + passed);
        return true;
      }
      if (opens(cmd)) ++nesting;
      else if (closes(cmd) && nesting > 0) --nesting;
    }
    at += total;
  }
  return false;
}

int32_t execLine(uint16_t command, sqcline& line, const location& loc, tqcStack& stack) {
  // The table spread out by command number, made once.
  static const std::vector<handler> byNumber = [] {
    std::vector<handler> all(kLastCommand + 1, sqcRefused);
    for (const entry& e : dispatch())
      for (uint16_t c : e.commands) all[c] = e.run;
    return all;
  }();
  return (command <= kLastCommand ? byNumber[command] : sqcRefused)(line, loc, stack);
}

}  // namespace twexec
