// The client method sequencer: a method's lines read one by one (each a
// stored line whose operands are a row of its own), run through the
// client's command set, the call stack of an event's methods with its
// error slot and flag, methods the client lacks sent to the server and
// their results taken back, errors reported once, and the event with its
// handler chain (the object's event method, then the form's control
// method).

#include <algorithm>
#include <cassert>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "webclient/twexapi.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexseqn.h"

namespace twexec {

namespace {

// Stored line header: the command (16 bits), a length marker, 16 or 32
// bits of length for the long forms.
constexpr uchar kMark16 = 254, kMark32 = 255;
// Operand row columns: flags, the field operands, parameter n at n + 6.
constexpr short kColMain = 1, kColFlags = 2, kColField1 = 3, kColNum1 = 5, kColParm1 = 7;
// Method numbers of the event handlers.
constexpr int16_t kEventMethod = 300, kControlMethod = 301;
constexpr int16_t kKindClass = 0, kKindForm = 77, kKindObject = 89;
// The parameter number of a variable that receives the parameter count.
constexpr short kParmCount = 255;

}  // namespace

// Example: the bytes 0, 10, 5 give command 10, hdr 3 and n 5, so avail must be at least 8. A
// length of 300 is stored as 254, 1, 44 with hdr 5. On false the outputs may be partly set and
// must not be used.
bool lineHeader(const uchar* p, int32_t avail, uint16_t& cmd, int32_t& hdr, int32_t& n) {
  if (avail < 3) return false;
  cmd = static_cast<uint16_t>((p[0] << 8) | p[1]);
  hdr = 3;
  // Held in 64 bits so that a 32-bit length of 2^31 or more stays positive and fails the check
  // against avail below.
  int64_t len = p[2];
  if (p[2] == kMark16) {
    hdr = 5;
    if (avail < 5) return false;
    len = (p[3] << 8) | p[4];
  } else if (p[2] == kMark32) {
    hdr = 7;
    if (avail < 7) return false;
    len = static_cast<int64_t>(static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[4]) << 16 |
                               static_cast<uint32_t>(p[5]) << 8 | p[6]);
  }
  // Past this check len is at most avail - hdr, so the narrowing to 32 bits loses nothing.
  if (len > avail - hdr) return false;
  n = static_cast<int32_t>(len);
  return true;
}

namespace {

int32_t gNextSeq = 1;
// The stack's id goes out with a method sent to the server (sendMethod).
int32_t gNextStack = 1;

}  // namespace

// ---------------------------------------------------------------- lines

sqcline::sqcline(const uchar* p, int32_t offset, int32_t size) : mOffset(offset) {
  int32_t hdr = 0, n = 0;
  // Offset 0 is the reserved byte, so it holds no line. A line that does not fit keeps command 0
  // and mWhole false, which ends the reading in makeProgram.
  if (!p || offset < 1 || offset >= size || !lineHeader(p + offset, size - offset, mCommand, hdr, n)) {
    mCommand = 0;
    mNext = size;
    return;
  }
  mWhole = true;
  // A line at offset 1 with a 3-byte header and 5 operand bytes ends before offset 9, where the
  // next line starts.
  mNext = offset + hdr + n;
  mData.assign(p + offset + hdr, p + offset + hdr + n);
}

sqcline::~sqcline() = default;

// Parses the operand record on first use. mRead is set before the checks, so a record that cannot
// be read is not tried again and its flags, fields and parameters count as absent.
bool sqcline::row() {
  if (mRead) return mHasRow;
  mRead = true;
  // A stored record: its special-field length byte, the fields, the end.
  if (mData.size() < 2 || mData[0] + 2u > mData.size()) return false;
  short err = 0;
  mRow = std::make_unique<crbtype>(err);
  if (err || !mRow->setrec(mData.data(), static_cast<int32_t>(mData.size()), 0)) return false;
  mRow->recset(1);
  mHasRow = true;
  return true;
}

bool sqcline::flag(short n) {
  if (n < 1 || n > 32) return false;
  // -1 means not read yet. The mask keeps a read value from being negative, at the price that flag
  // 32 is never set. A value of 5 sets flags 1 and 3.
  if (mFlags < 0) mFlags = row() ? mRow->libgetlong(kColFlags) & 0x7FFFFFFF : 0;
  return (static_cast<uint32_t>(mFlags) >> (n - 1)) & 1;
}

compiled& sqcline::slot(short n) {
  // Slot 0 the first operand's calculation (its number column), slot
  // n + 1 parameter n.
  const size_t i = n < 0 ? 0 : static_cast<size_t>(n);
  // The vector holds pointers, so growing it moves no compiled calculation and references handed
  // out earlier stay valid.
  if (mCalcs.size() <= i) mCalcs.resize(i + 1);
  if (!mCalcs[i]) {
    mCalcs[i] = std::make_unique<compiled>();
    compiled& c = *mCalcs[i];
    if (row()) {
      uchar* data = nullptr;
      int32_t len = 0;
      short kind = 16;
      // Slot 0 reads column 5 and slot 1 (the main parameter) column 1. From there slot i reads
      // column i + 5: parameter 1 is slot 2 in column 7, parameter 2 is slot 3 in column 8.
      const short column = i == 0 ? kColNum1 : i == 1 ? kColMain : static_cast<short>(i - 1 + kColParm1 - 1);
      mRow->libgetcalc(column, kind, data, len, mLock);
      if (data && len > 0) {
        c.kind = kind;
        c.tokens.assign(data, data + len);
      }
    }
  }
  return *mCalcs[i];
}

// The tokens returned point into the line's own slot, so they must not be used after the line is
// gone. An absent parameter gives null, length 0 and kind 16.
void sqcline::parameter(short n, short& kind, const uchar*& tokens, int32_t& length) {
  kind = 16;
  tokens = nullptr;
  length = 0;
  if (n < 0) return;
  compiled& c = slot(static_cast<short>(n + 1));
  if (c.tokens.empty()) return;
  kind = c.kind;
  tokens = c.tokens.data();
  length = static_cast<int32_t>(c.tokens.size());
}

void sqcline::fieldCalc(short& kind, const uchar*& tokens, int32_t& length) {
  compiled& c = slot(0);
  kind = c.tokens.empty() ? 16 : c.kind;
  tokens = c.tokens.empty() ? nullptr : c.tokens.data();
  length = static_cast<int32_t>(c.tokens.size());
}

// The first result is kept, found or not, and later calls return it whatever location they pass.
bool sqcline::field(short which, const location& loc, varref& out) {
  const size_t w = which == 2 ? 1 : 0;
  if (mFieldRead[w]) {
    out = mField[w];
    return mFieldFound[w];
  }
  out = varref{};
  if (!row()) return false;
  short kind = 0;
  uchar* data = nullptr;
  int32_t len = 0;
  mRow->libgetcalc(static_cast<short>(kColField1 + which - 1), kind, data, len, mLock);
  bool found = false;
  if (data && len > 0) {
    // Two stored bytes are the group and item themselves (the reader took
    // the first for a kind); else a calculation of one reference.
    if (len == 1) {
      // A stored pair of 127 and 5 arrives as kind 127 with one data byte 5, which is local
      // variable 5.
      out = {kind, data[0]};
      found = out.group != 0;
    } else {
      int32_t at = 0;
      // The reference must use up all the bytes; anything after it makes this a larger calculation
      // and not a field.
      found = readRef(loc, data, len, at, out) && at == len;
    }
  }
  if (!found) out = varref{};
  // A notation path names a variable of the form, which a line's program
  // keeps for: it is read once.
  mFieldRead[w] = true;
  mFieldFound[w] = found;
  mField[w] = out;
  return found;
}

compiled& sqcline::calc(short n, const location& loc) {
  compiled& c = slot(static_cast<short>(n + 1));
  // The steps are made for the location of the first call and reused by every execution that
  // shares the program.
  if (!c.made) compile(loc, c);
  return c;
}

int32_t sqcline::evalParameter(short n, const location& loc, fldval& out) {
  return run(loc, calc(n, loc), out);
}

std::shared_ptr<program> makeProgram(const std::vector<uchar>& block) {
  auto p = std::make_shared<program>();
  const int32_t size = static_cast<int32_t>(block.size());
  // Every offset starts as -1 and only line starts get an index, so a position inside a line finds
  // no line. With lines at 1 and 9, indexAt[1] is 0 and indexAt[9] is 1.
  p->indexAt.assign(block.size(), -1);
  for (int32_t at = 1; at < size;) {
    auto line = std::make_unique<sqcline>(block.data(), at, size);
    // Reading stops at the first line that does not fit; the lines before it are kept and can run.
    // A whole line is at least 3 bytes long, so the offset always grows.
    if (!line->whole()) break;
    p->indexAt[static_cast<size_t>(at)] = static_cast<int32_t>(p->lines.size());
    at = line->next();
    p->lines.push_back(std::move(line));
  }
  return p;
}

// ---------------------------------------------------------------- events

tqcEdwc::tqcEdwc(tTWEXform* f, tTWEXobj* o, int32_t c, const std::string* n, lsttype* params)
    : form(f), object(o), code(c) {
  parm first;
  first.number = 1;
  if (n) {
    name = *n;
    setText(first.value, name);
  } else {
    first.value.setlong(code);
  }
  parms.push_back(std::move(first));
  rdeftype* def = coreDefinition(2);
  // The limit counts the event's own parameter, so at most nine rows of the list are taken.
  for (int32_t line = 1; params && line <= params->linecnt() && parms.size() < kMaxParms; ++line) {
    const std::string pname = wire::text(params, line, 1);
    if (pname.empty()) continue;
    parm p;
    p.line = line;
    p.value = wire::get(params, line, 2);
    // The value gets its own data, since a plain copy would borrow the list's.
    p.value.makemine1();
    int32_t number = 0;
    // A name is matched without regard to case against the core data's parameter names, and its
    // column there becomes its number. Without that definition every name takes the branch for
    // unknown names.
    for (short c = 1; def && c <= def->fldcnt() && !number; ++c) {
      str255 dn;
      def->getname(c, dn);
      std::string a(dn.view()), b = pname;
      std::transform(a.begin(), a.end(), a.begin(), ::tolower);
      std::transform(b.begin(), b.end(), b.begin(), ::tolower);
      if (a == b) number = c;
    }
    if (number) {
      p.number = number;
    } else {
      // Unknown names are numbered by position, so the second parameter becomes 10001. Only these
      // keep their name, which is what findParameter searches; known ones are reached by number.
      p.number = 10000 + static_cast<int32_t>(parms.size());
      p.name = pname;
    }
    parms.push_back(std::move(p));
  }
}

void tqcEdwc::writeBack(lsttype* params) const {
  for (const parm& p : parms) {
    if (!params || p.line < 1 || p.line > params->linecnt()) continue;
    fldval v = p.value;
    v.makemine1();
    wire::set(params, p.line, 2, v);
  }
}

fldval* tqcEdwc::parameter(int32_t number) {
  if (number <= 0) return nullptr;
  for (parm& p : parms)
    if (p.number == number) return &p.value;
  return nullptr;
}

int32_t tqcEdwc::findParameter(const std::string& n) const {
  std::string want = n;
  std::transform(want.begin(), want.end(), want.begin(), ::tolower);
  for (const parm& p : parms) {
    std::string have = p.name;
    std::transform(have.begin(), have.end(), have.begin(), ::tolower);
    if (!have.empty() && have == want) return p.number;
  }
  return 0;
}

// Starts the chain with a method already looked up, or leaves the search to nextHandler.
// handlerState holds the step to come: 0 the event method, 1 the form's control method if there is
// an object, 2 and 99 the end.
void tqcEdwc::firstHandler(tqcStack& stack, bool control, std::unique_ptr<tqcSeqn> found) {
  passOn = true;
  handlerState = control ? 1 : 0;
  if (found) {
    // An object's event method leaves the control method to come (1). A control method leaves
    // nothing to come, and neither does an event without an object.
    handlerState = control || !object ? (object ? 2 : 99) : 1;
    message = control ? kControlMethod : kEventMethod;
    found->event = this;
    std::vector<fldval> values;
    for (parm& p : parms) values.push_back(p.value);
    found->setParameters(values, false);
    passOn = true;
    handled = false;
    // The stack owns the method from here on; pop destroys it.
    stack.push(found.release());
    return;
  }
  nextHandler(stack);
}

// Pushes at most one handler a call. The next is asked for once the stack is empty again, and only
// if passOn still holds.
bool tqcEdwc::nextHandler(tqcStack& stack) {
  while (passOn && handlerState != 99) {
    int16_t kind = 0, number = 0;
    if (handlerState == 0) {
      kind = object ? kKindObject : kKindForm;
      number = kEventMethod;
      handlerState = 1;
    } else if (handlerState == 1 && object) {
      kind = kKindForm;
      number = kControlMethod;
      handlerState = 2;
    } else {
      handlerState = 99;
      return false;
    }
    auto s = std::make_unique<tqcSeqn>(&stack, form, kind == kKindObject ? object : nullptr);
    s->kind = kind;
    s->number = number;
    // The client has no such method, so the loop goes on to the next step of the chain; an event
    // handler is not sent to the server from here.
    if (!s->findMethod(false) || !s->found) continue;
    message = number;
    s->event = this;
    std::vector<fldval> values;
    for (parm& p : parms) values.push_back(p.value);
    s->setParameters(values, false);
    handled = false;
    stack.push(s.release());
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- executions

tqcSeqn::tqcSeqn(tqcStack* st, tTWEXform* form, tTWEXobj* object) : stack(st), seq(gNextSeq++) {
  loc.form = form;
  loc.object = object;
  loc.exec = this;
  loc.formNumber = TWEX_GetFormNumber(form);
}

tqcSeqn::~tqcSeqn() = default;

bool tqcSeqn::findMethod(bool allowForm) {
  if (found) return true;
  // One lookup for each execution: after a miss further calls fail at once, and exec goes on to
  // send the method.
  if (lookedUp) return false;
  lookedUp = true;
  if (kind != kKindClass && kind != kKindForm && kind != kKindObject) return false;
  if (!loc.form) return false;
  // The name counts only when there is no number.
  const std::string* byName = number == 0 && !name.empty() ? &name : nullptr;
  method_info info;
  // A subform's method may be the form's of the class it shows.
  bool got = (kind == kKindClass || kind == kKindObject) && loc.object &&
             TWEX_FindMethod(loc.form, loc.object, firstGroup, lastGroup, number, byName, selector, info);
  if (!got && (kind == kKindForm || (kind == kKindClass && (!loc.object || allowForm))))
    got = TWEX_FindMethod(loc.form, nullptr, firstGroup, lastGroup, number, byName, selector, info);
  return got && setMethod(info);
}

bool tqcSeqn::setMethod(const method_info& info) {
  const tTWEXform::clientMethod* m = info.method;
  assert(m && info.form);
  lookedUp = true;
  // The method runs where it was found, which may be another form or object than the message was
  // addressed to.
  loc.form = info.form;
  loc.object = info.object;
  loc.group = info.level;
  idA = info.idA;
  idB = info.idB;
  size = static_cast<int32_t>(m->lines.size());
  // The lines are read by the first execution and shared by later ones. The shared pointer keeps
  // them alive while a method runs.
  if (!m->program) m->program = makeProgram(m->lines);
  code = m->program;
  if (m->locals) {
    short err = 0;
    localDef = std::make_unique<rdeftype>(m->locals.get(), err);
    if (err) localDef.reset();
  }
  locals.clear();
  // Local variable c of the definition is locals[c - 1]; chains follow the same order.
  for (short c = 1; localDef && c <= localDef->fldcnt(); ++c) {
    finfotype t;
    localDef->getfinfo(c, t);
    fldval v;
    v.setempty(t.type == fftNone ? kCharacter : t.type, t.subtype);
    locals.push_back(std::move(v));
  }
  found = true;
  return true;
}

void tqcSeqn::setParameters(const std::vector<fldval>& values, bool keep, const std::vector<varref>* refs,
                            tqcSeqn* owner) {
  // The locals are known only once the method is found. Before that the values are just held in
  // params, from which exec assigns them later or sendMethod sends them.
  if (localDef && !keep) {
    paramsAssigned = true;
    chains.assign(locals.size(), chain{});
    for (short c = 1; c <= localDef->fldcnt(); ++c) {
      short flags = 0;
      const short p = localDef->getparmno(c, flags);
      finfotype type;
      localDef->getfinfo(c, type);
      // A field reference is bound to the caller's variable and the execution that owns it,
      // instead of taking a value.
      if (type.type == kFieldreference && refs && owner && p >= 1 && p <= static_cast<short>(refs->size()) &&
          !(*refs)[static_cast<size_t>(p - 1)].empty()) {
        chains[static_cast<size_t>(c - 1)] = {(*refs)[static_cast<size_t>(p - 1)], owner};
        continue;
      }
      fldval v;
      // With three values passed, the variable with parameter number 255 receives 3. A variable
      // whose parameter was not passed keeps its empty value.
      if (p == kParmCount) {
        v.setlong(static_cast<int32_t>(values.size()));
      } else if (p >= 1 && p <= static_cast<short>(values.size())) {
        v = values[static_cast<size_t>(p - 1)];
      } else {
        continue;
      }
      putValue(loc, varref{kGroupLocal, c}, v);
    }
  }
  // exec passes params itself as values; filling it only while empty keeps the loop from appending
  // to the vector it walks.
  if (params.empty())
    for (const fldval& v : values) {
      params.push_back(v);
      params.back().makemine1();
    }
}

bool tqcSeqn::canexec() const {
  const execstate* s = stack ? stack->state : nullptr;
  return s && !s->halted && !s->waiting;
}

int32_t tqcSeqn::exec() {
  if (!found) {
    if (returned) return kRunEnded;
    if (sent) return kRunOn;
    if (!findMethod(false)) {
      if (!sendMethod()) return kRunNotSent;
      sent = true;
      // The flag belongs to the instance, so while the server's answer is out no method of any
      // stack can run, until methodReturned clears it.
      stack->state->waiting = true;
      return kRunOn;
    }
  }
  if (returned) return kRunEnded;
  if (pos == 0) {
    // Byte 0 is reserved, so a block of one byte holds no lines.
    if (size <= 1) return kRunEnded;
    if (!paramsAssigned) setParameters(params, false);
    if (!returnField.empty()) {
      fldval none;
      // The field is emptied before the first line, so a method that returns nothing leaves no old
      // value in it.
      none.setchar(qnil, 0);
      putValue(loc, returnField, none);
    }
    pos = 1;
    lineNo = 1;
  }
  const int32_t mySeq = seq;
  for (;;) {
    // A position where no line starts ends the method; running past the last line ends it the same
    // way.
    sqcline* line = code ? code->at(pos) : nullptr;
    if (!line) return kRunEnded;
    // The debugger may stop before the line, which then runs on the next turn.
    if (qdebugger* d = stack->state->debugger.get()) {
      if (d->doBreakOrTrace(*this, line->command(), true)) return kRunOn;
    }
    // prevPos stays on the line being run, which is the position sendError reports, while pos is
    // already on the following line when the command starts.
    prevPos = pos;
    pos = line->next();
    ++lineNo;
    stack->errorSlot = 0;
    ++stack->lineCounter;
    ++stack->state->linesRun;
    const int32_t r = execLine(line->command(), *line, loc, *stack);
    // A method run inside the line failed: the stack's methods are to be
    // discarded, this one with them (its error is reported already).
    if (stack->abort) return kRunOn;
    if (stack->state->halted) return kRunOn;
    // The line called another method or ended this one. While this one is still on the stack the
    // result goes back and the stack's loop takes up the new top.
    if (stack->top != this || seq != mySeq) return stack->contains(this) ? r : kRunGone;
    if (r != kRunOn) return r;
    // The line set an error but answered kRunOn; tqcStack::exec reads the slot and decides what
    // the error does.
    if (stack->errorSlot) return kRunOn;
  }
}

// Row 1 carries the kind, name or number, selector and group range; each further row carries one
// parameter value.
bool tqcSeqn::sendMethod() {
  std::unique_ptr<lsttype> call(wire::newlist(5));
  const int32_t head = wire::addrow(call.get(), kind);
  // A method named by its attribute number goes by that attribute's name:
  // the server finds its methods by name.
  str255 attname;
  if (number != 0) attnums::getanumtext(number, attname);
  if (!name.empty() && number == 0) wire::settext(call.get(), head, 2, name);
  else if (!attname.empty()) wire::settext(call.get(), head, 2, std::string(attname.view()));
  else wire::setlong(call.get(), head, 2, number);
  wire::setlong(call.get(), head, 3, selector);
  wire::setlong(call.get(), head, 4, firstGroup);
  wire::setlong(call.get(), head, 5, lastGroup);
  for (fldval& v : params) {
    const int32_t r = wire::addrow(call.get(), 0);
    // Worked on as a copy, so turning a constant into its number leaves the held parameter as it
    // was.
    fldval copy = v;
    copy.makemine1();
    if (copy.gettype() == fftConstant) copy.setlong(copy.getlong(nullptr));
    wire::set(call.get(), r, 1, copy);
  }
  return TWEX_SendMethodList(loc.form, loc.object, stack->id, call.get()) != 0;
}

void tqcSeqn::sendError(int32_t code, const std::string& text) {
  std::unique_ptr<lsttype> rows(wire::newlist(7));
  const int32_t a = wire::addrow(rows.get(), kind);
  if (!name.empty() && number == 0) wire::settext(rows.get(), a, 2, name);
  else wire::setlong(rows.get(), a, 2, number != 0 ? number : idA);
  wire::setlong(rows.get(), a, 3, selector);
  wire::setlong(rows.get(), a, 4, loc.group);
  wire::setlong(rows.get(), a, 6, prevPos);
  const int32_t b = wire::addrow(rows.get(), code);
  if (!text.empty()) wire::settext(rows.get(), b, 2, text);
  TWEX_MethodError(loc.form, loc.object, rows.get());
}

// Takes the server's answer: row 1 is the return value, each later row a parameter number and its
// new value for the caller's variable. An empty list clears the flag and assigns nothing.
void tqcSeqn::methodReturned(lsttype* list) {
  stack->state->waiting = false;
  if (!list || list->linecnt() == 0) {
    stack->flag = 0;
  } else {
    stack->flag = 1;
    fldval result = wire::get(list, 1, 1);
    // keep makes a copy that owns its data, as the result may borrow from the list.
    if (returnValue) keep(*returnValue, result);
    if (!returnField.empty() && caller) putValue(caller->loc, returnField, result);
    for (int32_t line = 2; line <= list->linecnt(); ++line) {
      const int32_t k = wire::getlong(list, line, 1);
      if (k >= 1 && k <= static_cast<int32_t>(paramRefs.size()) && !paramRefs[static_cast<size_t>(k - 1)].empty() &&
          caller) {
        fldval v = wire::get(list, line, 2);
        putValue(caller->loc, paramRefs[static_cast<size_t>(k - 1)], v);
      }
    }
  }
  // The next exec answers kRunEnded, which makes the stack pop this method.
  returned = true;
}

// ---------------------------------------------------------------- stacks

tqcStack::tqcStack(execstate* s) : state(s), id(gNextStack++) { state->stacks.push_back(this); }

tqcStack::~tqcStack() {
  while (top) pop();
  if (state->debugger) state->debugger->stackGone();
  state->lastFlag = flag;
  auto& all = state->stacks;
  // Removing the entry moves the later stacks down by one, which runMethods counts on when it
  // deletes a stack.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Takes ownership; the former top becomes the caller, so the stack is a chain through the caller
// pointers.
void tqcStack::push(tqcSeqn* s) {
  s->stack = this;
  s->caller = top;
  top = s;
}

void tqcStack::pop() {
  tqcSeqn* s = top;
  if (!s) return;
  top = s->caller;
  delete s;
}

bool tqcStack::contains(const tqcSeqn* s) const {
  for (const tqcSeqn* at = top; at; at = at->caller)
    if (at == s) return true;
  return false;
}

bool tqcStack::canexec() const {
  if (!top) return true;
  // No method runs before the core data has arrived.
  if (!coreData()) return false;
  return top->canexec();
}

// This is more than a question: with an event it may push the next handler, and false then means
// that there is a method to run.
bool tqcStack::candelete() {
  if (top) return false;
  if (event) return !event->nextHandler(*this);
  return true;
}

void tqcStack::setError(bool user, int32_t code) {
  // User code 5 is held as 100005, which tells it from the client's own codes.
  const int32_t v = user ? code + kUserErrorBase : code;
  lastError = v;
  errorSlot = v;
  lineCounter = 0;
}

// Runs the top method turn by turn until the stack is empty or cannot go on. With a target it
// stops once that method has left the stack, leaving its callers for the outer call.
int32_t tqcStack::exec(tqcSeqn* target, fldval* result) {
  ++depth;
  if (result) result->setchar(qnil, 0);
  int32_t answer = 0;
  while (top) {
    if (target && !contains(target)) break;
    // Methods are discarded one a turn, without running another line of theirs.
    if (abort) {
      pop();
      continue;
    }
    if (!canexec()) break;
    errorSlot = 0;
    if (top == target) top->returnValue = result;
    tqcSeqn* running = top;
    int32_t r = running->exec();
    if (r == kRunOn && errorSlot) {
      // A user error of 101282 becomes 1282, which is reported below and discards the stack's
      // methods. A plain 1282 becomes kRunQuiet, which no branch below handles, so the method goes
      // on with its next line.
      r = errorSlot > kUserErrorBase ? errorSlot - kUserErrorBase : kRunQuiet;
      errorSlot = 0;
    }
    if (r == kRunOn || abort) continue;
    if (r >= 100 && r != kRunQuiet) {
      lastError = errorSlot = r + kUserErrorBase;
      lineCounter = 0;
      if (top) top->sendError(r + kUserErrorBase, std::string());
      abort = 1;
      continue;
    }
    if (r == kRunGone) continue;
    if (r == kRunStop) break;
    if (r == kRunNotSent) {
      // The method stays on top, and the answer lets the caller leave the stack for a later run.
      answer = kRunNotSent;
      break;
    }
    if (r == kRunEnded) {
      // Popped only if it is still on top, since its last turn may have changed the stack.
      if (top == running) pop();
      continue;
    }
    if (r == kRunDiscard || r == kRunDiscard12) abort = 1;
  }
  // Cleared only when the stack is empty. If a nested run ends at its target, the flag stays set
  // and the outer run discards the callers too.
  if (!top) abort = 0;
  // A target left running (the debugger stopped it inside a calculation)
  // no longer returns into the caller's value, which goes with the call.
  if (target && result && contains(target) && target->returnValue == result) target->returnValue = nullptr;
  --depth;
  return answer;
}

// Runs the stacks of the instance in the order they were made. The stack given is the caller's and
// is kept when it runs empty; the others are deleted.
void tqcStack::runMethods(execstate& state, tqcStack* given, uchar* discarded) {
  if (state.waiting) return;
  if (state.running) {
    // Inside a run only the given stack is driven, to its last handler; the outer loop keeps its
    // index and the deleting of stacks to itself.
    if (!given) return;
    for (;;) {
      while (given->top && given->canexec())
        if (given->exec(nullptr, nullptr) == kRunNotSent || state.waiting) return;
      if (given->top || !given->event || !given->event->nextHandler(*given)) return;
    }
  }
  state.running = true;
  // The index moves on only when a stack stays in the list; after a deletion the next stack
  // already stands at i.
  for (size_t i = 0; i < state.stacks.size() && !state.waiting;) {
    tqcStack* s = state.stacks[i];
    bool next = false;
    while (!next && !state.waiting) {
      if (s->top && !s->canexec()) {
        next = true;
        break;
      }
      const int32_t r = s->top ? s->exec(nullptr, nullptr) : 0;
      // Looked at before the stack can be deleted below, since its event goes with it.
      if (discarded && !*discarded && s->event && s->event->discard == 2) *discarded = 1;
      if (s->top) {
        // A stack that cannot send its method or cannot go on is left as it is, and the next one
        // gets its turn.
        if (r == kRunNotSent || !s->canexec()) next = true;
        continue;
      }
      // The event's next handler runs on the same stack before the stack counts as finished.
      if (s->event && s->event->nextHandler(*s)) continue;
      if (s != given) {
        delete s;  // unlinks itself
        next = false;
        break;
      }
      next = true;
    }
    if (next) ++i;
  }
  state.running = false;
  if (state.debugger && !state.waiting && !state.halted) state.debugger->sendTraces();
}

}  // namespace twexec
