// The commands that pass the message a method was entered with on: to the
// object's built-in behaviour, to another item, or to the superclass level.
// A file of its own because it reads the message back from the caller chain
// (a method run as a message, or an enter-data wait) rather than from the line.

#include <memory>

#include "core/iface/dmrhooks.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/appinstsvc.h"
#include "engine/calc/calcrec.h"
#include "engine/edwc.h"
#include "engine/livelevels.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

constexpr short kInstanceItemKind = 52;
constexpr short kReportObjectKind = 62;

// The message being passed on, as the caller chain holds it.
struct message {
  tqitemref* item = nullptr;  // the item it was sent to (none from a wait)
  fldval* name = nullptr;     // its name when sent by name
  short attnum = 0;
  short op = 0;
  locptype loc;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
};

// The message of the nearest caller from s outwards that was entered as a
// message: a method run as one for the same instance, or an enter-data wait.
bool findmessage(tqcSeqn* s, const locptype& here, message& m) {
  for (tqcmd* c = s; c != nullptr; c = c->next) {
    if (c->kind == kCmdEdwc) {
      auto* wait = static_cast<tqcEdwc*>(c);
      short zero = 0;
      fldval** values = nullptr;
      short count = 0;
      wait->getMessage(m.attnum, zero, values, count);
      m.op = zero;
      appinst* inst = wait->getInst();
      m.loc = here;
      if (inst != nullptr) instances().location(inst, m.loc);
      m.parms = reinterpret_cast<uchar*>(values);
      // The wait gives its count negated: an array of that many values.
      m.parmlen = count < 0 ? count : 0;
      return true;
    }
    if (c->kind != kCmdSeqn) continue;
    auto* run = static_cast<tqcSeqn*>(c);
    if (!run->hasmessage) continue;
    if (run->callparms == nullptr || run->getinst() != s->getinst()) return false;
    short second = 0;
    run->callparms->getmessage(m.item, m.name, m.attnum, second);
    if (m.item == nullptr) return false;
    m.op = second;
    run->callparms->getparameters(m.loc, m.parms, m.parmlen);
    if (!m.loc.isvalid()) m.loc = here;
    return true;
  }
  return false;
}

// The item the calculation of the line designates (owned by the caller).
tqitemref* lineitem(sqctype& line, const locptype& loc) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  return tokens != nullptr && len > 0 ? evalitemref(transof(&loc), loc, kind, tokens, len, 1) : nullptr;
}

// Whether attribute n is in a counted attribute table.
bool intable(short* table, short n) {
  attnums::ensureCounted(table);
  for (short i = 1; i <= attnums::tablecount(table); ++i)
    if (table[i] == n) return true;
  return false;
}

// The target item for 357 and 358 (owned by the caller; its chain goes with
// it), or null when the message cannot go there.
tqitemref* passtarget(uint16_t op, sqctype& line, const locptype& loc, const message& m) {
  if (op == kSqcSendTo) {
    tqitemref* to = lineitem(line, loc);
    if (to == nullptr) return nullptr;
    if (m.attnum != 0) {
      tqitemref* made = to->makeattitem(loc, m.attnum, 0);
      if (made == nullptr) delete to;
      return made;
    }
    if (!to->hascustomatt(nullptr, nullptr, 0)) {
      delete to;
      return nullptr;
    }
    // Sent by number, the attribute's name stands for it.
    str255 text;
    if (m.name != nullptr) m.name->getchar(text, 0);
    else if (m.attnum != 0) attnums::getanumtext(m.attnum, text);
    tqitemref* made = text.empty() ? nullptr : dmrMakeCustomatt(to, text.chars(), text.len());
    if (made == nullptr) delete to;
    return made;
  }
  // 357: the built-in attribute of the object the message was sent to.
  if (m.attnum == 0 || m.item == nullptr) return nullptr;
  std::unique_ptr<tqitemref> owned;
  tqitemref* item = m.item;
  superinst* level = nullptr;
  if (item->kind() == kInstanceItemKind && item->hascustomatt(&level, nullptr, 0) && level != nullptr &&
      instances().top(level) != nullptr && instances().top(level) != level) {
    owned.reset(dmrMakeAppinst(instances().top(level), 0));
    if (owned == nullptr) return nullptr;
  } else {
    owned.reset(item->dup(nullptr));
    if (owned == nullptr) return nullptr;
  }
  if (!intable(owned->attnumtable(), m.attnum)) return nullptr;
  tqitemref* builtin = owned->makeattitem(loc, attnums::kBuiltin, 0);
  if (builtin == nullptr) return nullptr;
  owned.release();
  tqitemref* made = builtin->makeattitem(loc, m.attnum, 0);
  if (made == nullptr) delete builtin;
  return made;
}

}  // namespace

SQC_HANDLER(sqcSendatt) {
  threadGMvars& gm = threadGMvars::current();
  gm.flag = 0;
  tqcSeqn* s = loc.seqn;
  if (s == nullptr || !islivelevel(s->inst)) return 0;
  message m;
  if (!findmessage(s, loc, m)) return 0;
  if (m.name != nullptr && m.attnum == 0) {
    str255 text;
    m.name->getchar(text, 0);
    const short n = attnums::findatt(kCsetNative, text.chars(), text.len(), listnotation::allattnums());
    if (n != 0) m.attnum = n;
  }
  tqcSstack* st = stack != nullptr ? stack : s->getStack();
  if (st != nullptr && st->pendingError != 0) return 0;

  const uint16_t op = line.getsqc();
  fldval value;
  if (op == kSqcPassToSuperclass) {
    superinst* next = instances().next(s->inst);
    if (next == nullptr) return 0;
    std::unique_ptr<tqitemref> temp;
    tqitemref* item = m.item;
    if (item == nullptr || item->kind() != kReportObjectKind) {
      temp.reset(dmrMakeAppinst(next, 0));
      item = temp.get();
    }
    valpasstype block(item, m.loc, m.parms, m.parmlen);
    if (!appinsts().levelmessage(next, item, s->owner, m.name, m.attnum, m.op, 0, block, value)) return 0;
  } else {
    tqitemref* target = passtarget(op, line, loc, m);
    if (target == nullptr) return 0;
    if (m.op != 0) {
      tqitemref* withop = target->makeattitem(loc, m.op, 0);
      if (withop == nullptr) {
        delete target;
        return 0;
      }
      target = withop;
    }
    target->value(m.loc, valpasstype::kAnyType, valpasstype::kAnySubtype, m.parms, m.parmlen, value, 0);
    delete target;
  }

  if (st != nullptr && st->pendingError != 0) {
    // The error the message raised stays the method's; the command reports
    // nothing of its own.
    gm.flag = 0;
    gm.errcode = 0;
    const int32_t code = st->pendingError;
    return static_cast<int16_t>(code > 100000 ? code - 100000 : 0);
  }
  fldfnxn dest;
  line.sqfd(loc, dest);
  if (!dest.isempty1()) dmcPutfvalSetref(dest, value);
  if (s->resultholder != nullptr) *s->resultholder = value;
  if (!s->retdest.isempty1()) {
    if (s->retbyref) dmcPutfvalSetref(s->retdest, value);
    else dmcPutfval(s->retdest, value);
  }
  gm.flag = 1;
  return 0;
}
