// The event commands of handler methods: event-test lines (257) and the
// default event line (258) choose the part of the handler that runs for
// the event; end event handling (259) decides the outcome; process event
// now (1833) lets the event's default action happen before the handler
// goes on.

#include "engine/edwc.h"
#include "engine/method/fastseqn.h"
#include "engine/method/handlers.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

// The wait command a line acts on: the method's own, else the stack's
// topmost.
tqcEdwc* edwcof(tqcSeqn* s, tqcSstack* stack) {
  if (s && s->edwc && tqcEdwc::isValid(s->edwc)) return s->edwc;
  if (s && s->edwc) return nullptr;  // its event has gone
  tqcmd* c = stack ? stack->getEdwc(0) : nullptr;
  return c ? static_cast<tqcEdwc*>(c) : nullptr;
}

// Moves the method to the next line from its next position that is a
// default event line or an event-test line whose test succeeds; false when
// there is none.
bool nextevent(tqcSeqn* s, short code, str255& name) {
  if (s->fast) return s->fast->teston(s, code, name);
  if (!s->rec) return false;
  const uchar* base = s->rec->bytes();
  const int32_t size = s->rec->getsize();
  int32_t pos = s->nextpos;
  int16_t number = s->lineno;
  while (base && pos >= 1 && pos < size) {
    const int32_t length = checkedlength(base, size, pos);
    if (length == 0) return false;
    const uint16_t op = static_cast<uint16_t>((base[pos] << 8) | base[pos + 1]);
    bool hit = op == kSqcOnDefaultEvent;
    if (op == kSqcOnEvent) {
      sqctype line(hptr{s->lines.han, pos});
      hit = line.evaltestevent(code, name);
    }
    if (hit) {
      s->curpos = pos;
      s->nextpos = pos + length;
      s->lineno = static_cast<int16_t>(number + 1);
      return true;
    }
    pos += length;
    ++number;
  }
  return false;
}

int16_t eventtest(sqctype& line, tqcSeqn* s, tqcSstack* stack, bool always) {
  if (!s) return kSeqnEnded;
  tqcEdwc* e = edwcof(s, stack);
  // A second event-test line after a match closes the matched part.
  if (!e || s->evlinestested) return kSeqnEnded;
  if (s->rstkdepth > 0) return kErrEventBlockNested;
  str255 name;
  if (e->code == 99) e->codevalue.getchar(name, 0);
  if (!always && !line.evaltestevent(static_cast<short>(e->code), name)) {
    if (!nextevent(s, static_cast<short>(e->code), name)) return kSeqnEnded;
  }
  e->cont = 0;
  e->matched = 1;
  s->evlinestested = 1;
  return 0;
}

}  // namespace

SQC_HANDLER(sqcEventman) {
  tqcSeqn* s = loc.seqn;
  switch (line.getsqc()) {
    case kSqcOnEvent:
      return eventtest(line, s, stack, false);
    case kSqcOnDefaultEvent:
      return eventtest(line, s, stack, true);
    case kSqcEndEventHandling: {
      tqcEdwc* e = edwcof(s, stack);
      if (!e) return 0;
      if (line.sqfl(1)) {
        if (s && s->resultholder) s->resultholder->setlong(tqcEdwc::kDiscard);
        e->outcome = tqcEdwc::kDiscard;
      }
      e->cont = line.sqfl(2) ? 1 : 0;
      return 0;
    }
    case kSqcProcessEventNow: {
      if (stack == nullptr || stack != static_cast<tqcSstack*>(mainStack)) return 0;
      tqcEdwc* e = edwcof(s, stack);
      if (!e) return 0;
      e->forceEvent(line.sqfl(1) ? 1 : 0, 0, 0);
      // The method waits until the event no longer waits for its handlers.
      stack->push(new tqcBlock(kBlockEdwcHandlers));
      return 0;
    }
    default:
      return 0;
  }
}
