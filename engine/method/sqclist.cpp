// The list commands that work line by line on the thread's current list:
// set current list, define, clear, the line commands, the final line
// number, define from a table class (sqcList), the selection commands
// (sqcListsel), and the reversal records of the current list and of a
// list's content. Helpers shared with sqclist2.cpp are here too.

#include "engine/method/sqclist.h"

#include <cstring>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/parmitems.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/search.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/tokens.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/tablesvc.h"
#include "engine/tqcseqn.h"
#include "platform/userbreak.h"

// ------------------------------------------------------------------ helpers

namespace listcmd {

bool current::bind() {
  dmrGetcurlist(ref);
  q = static_cast<lsttype*>(nullptr);
  if (ref.isempty1()) return false;
  fldfnxn probe(ref);
  q = probe;
  return q.isvalid();
}

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

int16_t rule(int16_t code) {
  setflag(code == 0);
  if (code == kErrListBreak || (code >= 100 && code != kErrListFull)) return code;
  return 0;
}

int16_t notalist() {
  str255 text;
  rstr(kErrNotAList, text);
  threadGMvars::current().seterror(100000 + kErrNotAList, text);
  return kErrNotAList;
}

bool bindoperand(fldfnxn& ref, qlist& q) {
  q = static_cast<lsttype*>(nullptr);
  if (ref.isempty1()) return false;
  fldfnxn probe(ref);
  q = probe;
  return q.isvalid();
}

int16_t listsave(const fldfnxn& ref, qlist& q, tqcSeqn* run) {
  if (run == nullptr || !run->inrev) return 0;
  const int32_t n = q.getdisklen();
  // The payload: the saved reference (owned by the record) and the stored form.
  std::vector<uchar> payload(sizeof(fldfnxn*) + static_cast<size_t>(n > 0 ? n : 0));
  auto* saved = new fldfnxn(ref, 0, 0);
  std::memcpy(payload.data(), &saved, sizeof saved);
  if (n > 0) q.todisk(payload.data() + sizeof saved);
  const int16_t err = run->addterm(static_cast<termfunction>(&sqcList), kRevListContent, 0, payload.data(),
                                   static_cast<int32_t>(payload.size()), 0, nullptr);
  if (err != 0) delete saved;
  return err;
}

int16_t firstnumber(sqctype& line, const locptype& loc, int32_t& value, bool& given) {
  return itemnumber(line, loc, 1, value, given);
}

int16_t itemnumber(sqctype& line, const locptype& loc, short n, int32_t& value, bool& given) {
  value = 0;
  given = false;
  short kind = kTokPlainText;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  if (tokens == nullptr || len <= 0 || kind == kTokPlainText) return 0;
  short selector = kind;
  if (isparmlistkind(kind)) {
    // Item n of a parameter list; an empty item gives no number.
    short itemkind = 0;
    int32_t offset = 0, itemlen = 0;
    if (!getparmlistitem(n, tokens, len, itemkind, offset, itemlen)) return 0;
    if (itemkind == kItemEmpty || itemlen <= 0) return 0;
    selector = static_cast<short>(kTokItemBase + n);
  } else if (n != 1) {
    // A parameter that is not a list is its own first item only.
    return 0;
  }
  fldval v;
  const int16_t err = evalcalc(threadDMvars::current().currtrans, loc, selector, tokens, len, kAsStoredType,
                               kAsStoredSubtype, v);
  if (err != 0) return err;
  if (v.isempty()) return 0;
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  // Beyond the 32-bit range a count or line is out of range either way.
  if (x > 2147483647.0) x = 2147483647.0;
  if (x < -2147483647.0) x = -2147483647.0;
  value = static_cast<int32_t>(x);
  given = true;
  return 0;
}

int16_t addcolumn(qlist& q, fldfnxn& ref, int32_t length) {
  lsttype* list = q.getlist();
  if (list == nullptr) return kErrListBadArg;
  const short col = q.addcol(0, ref, length);
  if (col <= 0) return kErrListBadArg;
  if (ref.isempty1()) return 0;
  fldfnxn kept;
  list->getcol(col, kept);
  if (kept.isempty1()) list->setcol(col, ref, 0);
  return 0;
}

bool breakseen() { return timedesc(threadGMvars::current().breakallowed, 20, 0); }

int16_t searchready(const locptype& loc, handle& owned, handle*& search) {
  search = nullptr;
  threadGMvars& gm = threadGMvars::current();
  if (gm.srchcalc || gm.srchclass.app) {
    // Not the thread's compiled search: that one is for the finds, which
    // take what does not change between records as constant (a variable,
    // a field of a file not read from disk), where here each line gives
    // those their values. A search class is compiled nowhere before a find
    // uses it, so without this the lines met no search at all.
    int16_t err = 0;
    {
      listsearchscope scope;
      err = compilesearch(owned, loc.getsuperinst());
    }
    if (err) return err;
    search = &owned;
    return 0;
  }
  // A compiled search set by other means.
  handle& h = gm.cursearch;
  if (!h || h.used() <= 0) return 1;
  search = &h;
  return 0;
}

}  // namespace listcmd

using namespace listcmd;

// ---------------------------------------------------------- reversal records

int16_t sqcList(const locptype& loc, tqcSstack*, int32_t code, int32_t, uchar* bytes, int32_t length) {
  if (bytes == nullptr || length < static_cast<int32_t>(sizeof(fldfnxn*))) return 0;
  if (code != kRevCurrentList && code != kRevListContent) return 0;
  fldfnxn* saved = nullptr;
  std::memcpy(&saved, bytes, sizeof saved);
  if (saved == nullptr) return 0;
  int16_t err = 0;
  if (code == kRevCurrentList) {
    threadDMvars::current().curlist = *saved;
  } else {
    // The bytes were written by this program for this list: its columns
    // are bound again to what they named.
    qlist q;
    err = q.fromdisk(loc, nullptr, bytes + sizeof saved, length - static_cast<int32_t>(sizeof saved), saved, 0,
                     kListTrustBindColumns);
    // A variable that is gone (a finished method's local) did not take the
    // rebuilt list: it is freed here, nobody else holds it.
    qlist held;
    fldfnxn probe(*saved);
    held = probe;
    if (q.isvalid() && held.getlist() != q.getlist()) q = qnil;
  }
  delete saved;
  return err;
}

// ------------------------------------------------------------- sqcList

namespace {

// The answer of a class reference that names no class of the types asked.
constexpr int16_t kErrRefFailedAnswer = 101;

// The hash variables that hold the eight hash lists.
constexpr int16_t kHashListFirst = 231;
constexpr int16_t kHashLists = 8;

int16_t setcurrent(sqctype& line, const locptype& loc) {
  tqcSeqn* run = loc.seqn;
  if (run != nullptr && run->inrev) {
    auto* saved = new fldfnxn(threadDMvars::current().curlist, 0, 0);
    const int16_t err = run->addterm(static_cast<termfunction>(&sqcList), kRevCurrentList, 0,
                                     reinterpret_cast<const uchar*>(&saved), sizeof saved, 0, nullptr);
    if (err != 0) {
      delete saved;
      return err;
    }
  }
  fldfnxn ref;
  line.sqfdchain(loc, ref);
  qlist q;
  if (!bindoperand(ref, q)) return notalist();
  threadDMvars::current().curlist = ref;
  return 0;
}

// Evaluates the main parameter as a field list.
void fieldlist(sqctype& line, const locptype& loc, fldlist& out) {
  out.clear();
  short kind = kTokPlainText;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  if (tokens == nullptr || len <= 0 || !isparmlistkind(kind)) return;
  evalfldlist(threadDMvars::current().currtrans, loc, tokens, len, out, 0, 0, 1, 0);
}

int16_t define(sqctype& line, const locptype& loc, current& cur) {
  // The fields are evaluated before the list is touched, and the list bound
  // afresh after: the first look at the type of a local variable gives the
  // buffer of the method's variables a definition of its own, which makes
  // its values anew, and a list bound before (one a local variable holds)
  // is gone with them.
  fldlist fields;
  fieldlist(line, loc, fields);
  if (!cur.bind()) return kErrNoList;
  if (const int16_t err = listsave(cur.ref, cur.q, loc.seqn)) return err;
  if (const int16_t err = cur.q.clear(listVariable)) return err;
  for (fldfnxnln& f : fields) {
    if (const int16_t err = addcolumn(cur.q, f, f.line)) return err;
  }
  return 0;
}

int16_t clearlist(sqctype& line, const locptype& loc) {
  if (line.sqfl(1)) {
    for (int16_t i = 0; i < kHashLists; ++i) {
      fldfnxn h;
      h.set(loc, kFnHash, static_cast<int16_t>(kHashListFirst + i));
      qlist q;
      q = h;
      q.empty();
    }
    return 0;
  }
  current cur;
  if (!cur.bind()) return kErrNoList;
  if (const int16_t err = listsave(cur.ref, cur.q, loc.seqn)) return err;
  return cur.q.empty();
}

// The line a line command works on: the first parameter when above 0, else
// the current line. False (flag cleared) when the current line is the
// default and there is none.
int16_t targetline(sqctype& line, const locptype& loc, current& cur, int32_t& target, bool& ok) {
  ok = false;
  int32_t value = 0;
  bool given = false;
  if (const int16_t err = firstnumber(line, loc, value, given)) return err;
  if (cur.q.isrow()) {
    target = 1;
  } else if (given && value > 0) {
    target = value;
  } else {
    target = cur.q.curline();
    if (target < 1) {
      setflag(false);
      return 0;
    }
  }
  ok = true;
  return 0;
}

int16_t linecommand(uint16_t op, sqctype& line, const locptype& loc, current& cur) {
  setflag(true);
  tqtrans* trans = threadDMvars::current().currtrans;
  lsttype* list = cur.list();
  uchar* params = nullptr;
  int32_t plen = 0;
  hptrlock plock;
  switch (op) {
    case kSqcUnpackLine:
    case kSqcReplaceLine: {
      int32_t target = 0;
      bool ok = false;
      if (const int16_t err = targetline(line, loc, cur, target, ok)) return rule(err);
      if (!ok) return 0;
      line.hasparmlist(params, plen, plock, nullptr);
      const int16_t code = op == kSqcUnpackLine ? cur.q.getlval(trans, target, &loc, params, plen)
                                           : cur.q.putlval(trans, target, &loc, params, plen);
      return rule(code);
    }
    case kSqcAddLine:
    case kSqcInsertLine: {
      if (list->isrow()) return rule(kErrListBadArg);
      int32_t value = 0;
      bool given = false;
      if (const int16_t err = firstnumber(line, loc, value, given)) return rule(err);
      int32_t at = given && value > 0 ? value : (op == kSqcAddLine ? 0 : list->curline());
      const int32_t made = cur.q.insline(at, nullptr, 0);
      if (made < 0) return rule(static_cast<int16_t>(-made));
      line.hasparmlist(params, plen, plock, nullptr);
      // The line stays even when it cannot be filled (a list that never had
      // columns): only the flag tells.
      const int16_t code = cur.q.putlval(trans, made, &loc, params, plen);
      if (code == 0) list->inslinedone(made);
      return rule(code);
    }
    case kSqcDeleteLine:
    case kSqcClearLine: {
      if (op == kSqcDeleteLine && list->isrow()) return rule(kErrListBadArg);
      // Clearing a row's line is refused: a row always has its values.
      if (op == kSqcClearLine && list->isrow()) return rule(kErrListBadArg);
      int32_t target = 0;
      bool ok = false;
      if (const int16_t err = targetline(line, loc, cur, target, ok)) return rule(err);
      if (!ok) return 0;
      return rule(op == kSqcDeleteLine ? cur.q.delline(target) : cur.q.clrline(target));
    }
    case kSqcSetLineCount: {
      if (list->isrow()) return rule(kErrListBadArg);
      int32_t value = 0;
      bool given = false;
      if (const int16_t err = firstnumber(line, loc, value, given)) return rule(err);
      if (value < 0 || value > kLineMaxDefault) return rule(kErrBadLineCount);
      return rule(cur.q.setfinalline(value));
    }
    default:
      return 0;
  }
}

// Define from a table, schema or query class: the class is checked, the
// list kept for undoing and made a table instance of the class (by the SQL
// layer) known by the current list's reference; the line's parameters
// after the class go to its construction.
int16_t definefromclass(sqctype& line, const locptype& loc, current& cur) {
  classref context;
  if (loc.seqn != nullptr) context = loc.seqn->cref;
  classref cls;
  short number = 0;
  const int16_t r = line.getfrefline2(1, context, loc, cls, number, 0, 0, kClassTypeTable, kClassTypeSchema,
                                      kClassTypeQuery);
  // Nothing named (1), or a name that is no class of those types (101).
  if (r == 1 || r == kErrRefFailedAnswer) return kErrNoTableClass;
  if (r != 0) return r;
  if (const int16_t err = listsave(cur.ref, cur.q, loc.seqn)) return err;
  std::vector<uchar> params;
  line.parmsafterfirst(params);
  return tables().definefromcommand(cur.list(), cls, cur.ref, params);
}

}  // namespace

SQC_HANDLER(sqcList) {
  (void)stack;
  const uint16_t op = line.getsqc();
  if (op == kSqcUseList) return setcurrent(line, loc);
  if (op == kSqcClearList) return clearlist(line, loc);
  current cur;
  if (!cur.bind()) return kErrNoList;
  switch (op) {
    case kSqcSetListColumns:
      return define(line, loc, cur);
    case kSqcSetListColumnsFromClass:
      return definefromclass(line, loc, cur);
    default:
      return linecommand(op, line, loc, cur);
  }
}

// ------------------------------------------------------------- sqcListsel

namespace {

// The line of a selection command: the first parameter when 1 or more,
// else the current line; false when it lies outside the list.
int16_t selectionline(sqctype& line, const locptype& loc, lsttype* list, int32_t& target, bool& ok) {
  int32_t value = 0;
  bool given = false;
  ok = false;
  if (const int16_t err = firstnumber(line, loc, value, given)) return err;
  target = given && value >= 1 ? value : list->curline();
  ok = target >= 1 && target <= list->linecnt();
  return 0;
}

}  // namespace

SQC_HANDLER(sqcListsel) {
  (void)stack;
  current cur;
  if (!cur.bind()) return kErrNoList;
  lsttype* list = cur.list();
  if (list->isrow()) {
    setflag(false);
    return 0;
  }
  const uint16_t op = line.getsqc();
  const int32_t count = list->linecnt();
  // The selection operations 0 to 8 are the commands 104 to 112.
  if (op >= kSqcSelectLines && op <= kSqcXorSelection) {
    int32_t from = 1, to = count;
    if (!line.sqfl(1)) {
      bool ok = false;
      if (const int16_t err = selectionline(line, loc, list, from, ok)) return rule(err);
      if (!ok) {
        setflag(false);
        return 0;
      }
      to = from;
    }
    const auto sel = static_cast<seloptype>(op - kSqcSelectLines);
    return rule(cur.q.doselop(sel, from, to, threadGMvars::current().breakallowed, 1));
  }
  if (op == kSqcTestLineSelected) {
    int32_t target = 0;
    bool ok = false;
    if (const int16_t err = selectionline(line, loc, list, target, ok)) return rule(err);
    setflag(ok && list->islinesel(target, 0));
    return 0;
  }
  if (op == kSqcFindSelectedLine) {
    setflag(false);
    const int32_t step = line.sqfl(2) ? -1 : 1;
    int32_t at = line.sqfl(1) ? (step > 0 ? 1 : count) : list->curline() + step;
    for (; at >= 1 && at <= count; at += step) {
      if ((at & 127) == 0 && breakseen()) return kErrListBreak;
      if (list->islinesel(at, 0)) {
        list->setcurline(at);
        setflag(true);
        break;
      }
    }
    return 0;
  }
  if (op == kSqcDeleteSelectedLines) {
    setflag(false);
    for (int32_t at = count; at >= 1; --at) {
      if ((at & 31) == 0 && breakseen()) return kErrListBreak;
      if (!list->islinesel(at, 0)) continue;
      if (const int16_t code = cur.q.delline(at)) return rule(code);
    }
    setflag(true);
    return 0;
  }
  return 0;
}
