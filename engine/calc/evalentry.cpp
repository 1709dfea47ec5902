// The evaluation entry points: the rest of the system evaluates stored
// token texts through these, never by building a calcrec itself.

#include <cstring>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/openlibs.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/damscript.h"
#include "engine/calc/sqltext.h"
#include "engine/calc/tokens.h"
#include "engine/libsetsvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/parmlist.h"
#include "engine/tstack.h"
#include "platform/errors.h"

namespace {

bool iscompiledform(short kind) { return kind == kTokCalc || kind == kTokCalcParm || kind == kTokCompiled; }

// True when errors at this location are recorded on the transaction rather
// than written to the trace log.
bool recordquietly(const locptype& loc) {
  if (threadcalchead()->reccalcerrs) return true;
  return openlibs::isopen(loc.app) && !libsettings().calcerrors(loc.app);
}

// Reads the whole text as one reference: true when it takes every byte.
bool wholeref(const locptype& loc, const uchar* text, int32_t length, fldfnxn& ref) {
  int32_t end = length;
  return ref.setfromtoken(loc, text, 0, end) && end == length;
}

// The reference a compiled or field-calculation text is when it is nothing
// else (a compiled calculation of one operand is evaluated in full).
bool plainreference(const locptype& loc, short kind, const uchar* p, int32_t n, fldfnxn& ref) {
  if (iscompiledform(kind)) return kind != kTokCompiled && n <= 2 && p[0] > 0x7D && wholeref(loc, p, n, ref);
  return kind == kTokFieldCalc && wholeref(loc, p, n, ref);
}

// The value of a reference in its own type, made its own.
void refvalue(tqtrans* trans, fldfnxn& ref, fldval& result) {
  result = qnil;
  if (trans) trans->getfval(ref, kAsStoredType, kAsStoredSubtype, result);
  if (result.getkind() > fvExstr) result.makemine1();
}

// Evaluates a calculation stream (kind 1 or 2) by the machine; apart, so
// that the machine's large record stays out of the callers' frames.
[[gnu::noinline]] void evalstream(tqtrans* trans, const locptype& loc, const uchar* text, int32_t length,
                                   fldval*& result, int16_t& err) {
  int32_t end = text ? length : 0;
  calcrec calc(trans, loc, text, 0, end, result, err, 0);
}
// Evaluates a calculation stream or a compiled calculation. reserved
// (optional) is the thread's evaluation stack when the caller holds a
// reserve on it.
inline void evalanycalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                        fldval*& result, int16_t& err, calcplaces* places, calchead* reserved = nullptr) {
  if (kind == kTokCompiled)
    evalcompiled(trans, loc, text, length, result, err, places, reserved);
  else
    evalstream(trans, loc, text, length, result, err);
}

}  // namespace

int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, ffttype type,
                 short subtype, fldval& result) {
  threadDMvars::current().currloc = loc;
  if (result.gettype() != fftNone) result = qnil;
  int16_t err = 0;
  uchar opench = '&';
  uchar openwindow = 0;
  short reached = kind;
  // Set when the error came from an evaluation that has logged it itself
  // (the calculations inside square-bracket text, a key list's calculation):
  // one error is one line of the trace log.
  uchar logged = 0;
  const uchar* p = text;
  int32_t n = p ? length : 0;

  while (n > 0) {
    reached = kind;
    if (kind == kTokPlainText) {
      result.setchar(kCsetNative, p, n, 0);
    } else if (iscompiledform(kind)) {
      fldfnxn ref;
      if (plainreference(loc, kind, p, n, ref)) {
        refvalue(trans, ref, result);
      } else {
        fldval* res = nullptr;
        evalanycalc(trans, loc, kind, p, n, res, err, nullptr);
        if (err) {
          result.setempty(fftAnyChar, 0);
        } else {
          takefromslot(result, *res);
          if (type != 127) result.conv(type, subtype);
        }
      }
    } else if (kind == kTokFieldCalc) {
      fldfnxn ref;
      if (plainreference(loc, kind, p, n, ref)) refvalue(trans, ref, result);
    } else if (kind == kTokSquare || kind == kTokWindowSquare) {
      int32_t end = n;
      err = evalsquare(kind == kTokSquare ? kSquareOpen : kWindowSquareOpen, trans, loc, p, 0, end, result);
      logged = err != 0;
      if (kind == kTokSquare && openwindow) evalOpenWindow(opench, result);
    } else if (kind == kTokKeyList) {
      result.setempty(fftAnyChar, 0);
      if (n >= 2 && p[1] == kKeyListCalc) {
        exfldval keys;
        err = evalcalc(trans, loc, kTokCalc, p + 2, n - 2, kAsStoredType, kAsStoredSubtype, keys);
        logged = err != 0;
        if (!err) {
          uchar* kp;
          int32_t kn;
          hptrlock lock;
          uchar cs;
          keys.getchar(kp, kn, lock, cs, 0);
          handle tokens;
          int32_t es = 0, ee = 0;
          err = tokcalc(loc, kTokKeyList, cs, kp, kn, tokens, es, ee);
          if (!err) {
            const int32_t tn = tokens.used();
            if (tn > 2) result.setbinary(kBinary, tokens.data() + 2, tn - 2, 0);
            else result.setbinary(kBinary, qnil, 0);
          }
          tokens.alloc(0);
        }
      } else if (n >= 2) {
        result.setbinary(kBinary, p + 2, n - 2, 0);
      }
    } else if (kind == 45) {
      if (n == 2) {
        const short item = static_cast<short>((p[0] << 8) | p[1]);
        // Items 3 to 6 are the characters the program keeps in globals:
        // the decimal point, the thousands, parameter and name separators.
        const uchar* const chars[] = {&dpch, &coch, &fsch, &sepch};
        str255 s;
        if (item >= 3 && item <= 6) s.set(*chars[item - 3], kCsetNative);
        else {
          // The item number comes from stored bytes: one the localisation
          // data does not have is an error of the text, not of the program.
          try {
            gLOCdata().readDataItem(item, s, kCsetPlatform, 0);
          } catch (const zmfatal& e) {
            err = static_cast<int16_t>(e.code());
          }
        }
        if (!err) result.setchar(s, 0);
      }
    } else if (kind == kTokItemBase) {
      result.setlong(getparmlistcount(p, n));
    } else if (isparmlistkind(kind) || kind > kTokItemBase) {
      const short item = kind > kTokItemBase ? static_cast<short>(kind - kTokItemBase) : 1;
      const uchar hasmode = kind == kListOpenWindow;
      short itemkind = 0;
      int32_t offset = 0, itemlen = 0;
      if (!getparmlistitem(item, p, n, itemkind, offset, itemlen, hasmode)) break;
      if (hasmode && offset > 0) {
        opench = p[offset - 1];
        openwindow = 1;
      }
      p += offset;
      n = itemlen;
      kind = itemkind;
      // An item that is itself a list item selector would never end.
      if (kind >= kTokItemBase || isparmlistkind(kind)) break;
      continue;
    }
    break;
  }
  (void)opench;

  if (result.gettype() == fftNone) result.setempty(fftAnyChar, 0);
  if (type != 127 && result.gettype() != type) result.conv(type, subtype);

  if (err) {
    if (recordquietly(loc)) {
      if (trans) trans->seterr(err, 1);
    } else if (!iscompiledform(reached) && !logged) {
      sLogCalcError(loc, reached, text, length, err);
    }
  }
  return err;
}

int16_t evalcalc(tqtrans* trans, const locptype& loc, fldfnxn& target, short kind, const uchar* text, int32_t length,
                 uchar flag) {
  return evalcalc(trans, loc, target, kind, text, length, flag, nullptr);
}

[[gnu::hot]] int16_t evalcalc(tqtrans* trans, const locptype& loc, fldfnxn& target, short kind, const uchar* text, int32_t length,
                 uchar flag, calcplaces* places) {
  threadDMvars::current().currloc = loc;
  // A calculation of numbers into a variable, all of it reached through
  // places, needs none of the evaluation stack.
  if (places && kind == kTokCompiled && evalplacednumber(trans, loc, target, text, length, flag, *places)) return 0;
  if (kind == kTokCalc || kind == kTokCompiled) {
    calchead* head = threadcalchead();
    calcheadreserve reserve(head);
    int16_t err = 0;
    fldval* res = nullptr;
    evalanycalc(trans, loc, kind, text, length, res, err, places, head);
    if (!trans) return err;
    if (err) {
      exfldval empty;
      empty.setempty(fftAnyChar, 0);
      trans->putfval(target, empty, flag);
      return err;
    }
    // Code that the assignment runs evaluates above the result.
    const int16_t saved = head->top;
    if (res != &emptyfval) head->top = head->resultindex;
    // A target asked about after code ran in the evaluation (a call) is
    // asked under the check the places carry from one evaluation to the
    // next.
    crbtype* row = places && !target.item ? vtPlacerowcarried(trans, target.loc, target.fn, target.xn, places->target,
                                                              places->check, places->targetcheck)
                                          : nullptr;
    if (row) {
      // What the value holds learns where it lives, as through the
      // transaction.
      const ffttype given = res->gettype();
      row->putfval(target.xn, *res, 0, flag, 0, &target.loc);
      dmBindstored(trans, target, given);
    } else {
      trans->putfval(target, *res, flag);
    }
    // The store may have taken the result's data: the slot keeps none of it.
    letgoslot(res);
    head->top = saved;
    return err;
  }
  exfldval value;
  const int16_t err = evalcalc(trans, loc, kind, text, length, kAsStoredType, kAsStoredSubtype, value);
  if (trans) trans->putfval(target, value, flag);
  return err;
}

namespace {
// A text of any other kind, its value made the head's spare result.
[[gnu::noinline]] int16_t evalintospare(tqtrans* trans, const locptype& loc, short kind, const uchar* text,
                                        int32_t length, calchead* head, fldval*& result) {
  calcheadreserve reserve(head);
  exfldval value;
  const int16_t err = evalcalc(trans, loc, kind, text, length, kAsStoredType, kAsStoredSubtype, value);
  head->spare.makefrom(value);
  result = &head->spare;
  return err;
}
}  // namespace

int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, fldval*& result) {
  threadDMvars::current().currloc = loc;
  calchead* head = threadcalchead();
  if (kind != kTokCalc && kind != kTokCompiled) return evalintospare(trans, loc, kind, text, length, head, result);
  calcheadreserve reserve(head);
  int16_t err = 0;
  evalanycalc(trans, loc, kind, text, length, result, err, nullptr, head);
  if (err) {
    head->spare.setempty(fftAnyChar, 0);
    result = &head->spare;
  }
  return err;
}

int16_t evalcalc(tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end,
                 exfldval& result) {
  threadDMvars::current().currloc = loc;
  int16_t err = 0;
  fldval* res = nullptr;
  { calcrec calc(trans, loc, text, start, end, res, err, 0); }
  takefromslot(result, *res);
  return err;
}

int16_t evalsquare(uchar open, tqtrans* trans, const locptype& loc, const uchar* text, int32_t start, int32_t& end,
                   fldval& result) {
  result.setempty(fftAnyChar, 0);
  int16_t first = 0;  // the first error of a calculation in the text
  int32_t pos = start < 0 ? 0 : start;
  const int32_t stop = text ? end : 0;
  while (pos < stop) {
    const int32_t i = Scanf(1, stop - pos, open, text + pos);
    if (i > 0) result.concat(text + pos, i, kCsetNative);
    pos += i;
    if (pos >= stop) break;
    if (pos + 1 >= stop) {
      ++pos;
      break;
    }
    if (text[pos + 1] == 0x5B) {
      const uchar bracket = '[';
      result.concat(&bracket, 1, kCsetNative);
      pos += 2;
      continue;
    }
    int16_t err = 0;
    fldval* res = nullptr;
    int32_t e = stop;
    { calcrec calc(trans, loc, text, pos + 1, e, res, err, 0); }
    if (err) {
      // A calculation that fails gives nothing, and the text around it
      // stays (a message would otherwise lose all its words to one bad
      // bracket); the text answers its first error. It goes on after the
      // failing calculation's own bracket, wherever the evaluation stopped.
      if (!first) first = err;
      pos = squarecalcend(loc, text, pos + 1, stop) + 1;
      continue;
    }
    if (res != &emptyfval) result.concat(*res);
    pos = e + 1;
  }
  end = pos < stop ? pos : stop;
  return first;
}

tqitemref* evalitemref(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                       uchar resolve) {
  threadDMvars::current().currloc = loc;
  tqitemref* item = nullptr;
  int16_t err = 0;
  const uchar* p = text;
  int32_t n = p ? length : 0;
  auto fromref = [&](fldfnxn& ref) {
    tqitemref* it = ref.getitemref();
    if (it) return it->dup(nullptr);
    uchar made = 0;
    it = ref.getitemref(made);
    return made ? it : (it ? it->dup(nullptr) : nullptr);
  };
  while (n > 0) {
    if (kind == kTokSquare) {
      exfldval v;
      int32_t end = n;
      err = evalsquare(kSquareOpen, trans, loc, p, 0, end, v);
      if (!err) item = v.getitemref(1, 1);
    } else if (kind == kTokCalc || kind == kTokCalcParm || kind == kTokCompiled) {
      fldfnxn ref;
      if (kind != kTokCompiled && p[0] > 0x7D && wholeref(loc, p, n, ref)) {
        item = fromref(ref);
      } else if (kind == kTokCompiled && n > 6 && p[0] == '0') {
        int32_t tn;
        std::memcpy(&tn, p + 1, 4);
        if (tn > 0 && tn == n - 6 && p[n - 1] == 0 && wholeref(loc, p + 5, tn, ref)) item = fromref(ref);
      }
      if (!item) {
        fldval* res = nullptr;
        evalanycalc(trans, loc, kind, p, n, res, err, nullptr);
        if (!err) item = res->getitemref(1, 1);
      }
    } else if (kind == kTokFieldCalc) {
      fldfnxn ref;
      if (wholeref(loc, p, n, ref)) item = fromref(ref);
    } else if (isparmlistkind(kind) || kind > kTokItemBase) {
      const short no = kind > kTokItemBase ? static_cast<short>(kind - kTokItemBase) : 1;
      const uchar hasmode = kind == kListOpenWindow;
      short itemkind = 0;
      int32_t offset = 0, itemlen = 0;
      if (!getparmlistitem(no, p, n, itemkind, offset, itemlen, hasmode)) break;
      p += offset;
      n = itemlen;
      kind = itemkind;
      if (kind >= kTokItemBase || isparmlistkind(kind)) break;
      continue;
    }
    break;
  }
  if (err) {
    if (trans) trans->seterr(err, 1);
    delete item;
    return nullptr;
  }
  if (item && resolve) {
    tqitemref* resolved = nullptr;
    const bool ok = item->resolve(loc, resolved, 1);
    delete item;
    if (!ok) {
      delete resolved;
      return nullptr;
    }
    return resolved;
  }
  return item;
}

void evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
              DAMscriptBase* script, uchar separate) {
  threadDMvars::current().currloc = loc;
  if (!script || kind != kTokSql) return;
  if (separate && script->getMpxText() > 0) {
    if (!script->crflag && !script->lfflag) {
      script->AddText(' ', kCsetNeutral);
    } else {
      if (script->crflag) script->AddText(0x0D, kCsetNeutral);
      if (script->lfflag) script->AddText(0x0A, kCsetNeutral);
    }
  }
  int32_t pos = 0;
  const int32_t n = text ? length : 0;
  // The quote of an SQL string literal the plain text has left open.
  uchar quote = 0;
  while (pos + 3 <= n) {
    const uchar type = text[pos];
    const int32_t len = (text[pos + 1] << 8) | text[pos + 2];
    const int32_t data = pos + 3;
    if (len > n - data) break;
    const uchar* seg = text + data;
    switch (type) {
      case 0: {
        // A value substituted into SQL is never tokenised or evaluated
        // again, and it cannot change the statement (sqlsquaretext). A
        // calculation that wrote into the statement itself (an SQL name
        // list building it) leaves its value out.
        const int32_t before = script->getMpxText();
        exfldval v;
        if (!evalcalc(trans, loc, kTokSquare, seg, len, kAsStoredType, kAsStoredSubtype, v) &&
            script->getMpxText() == before) {
          uchar cs = kCsetNative;
          const std::string safe = sqlsquaretext(v, quote, cs);
          if (!safe.empty())
            script->AddText(reinterpret_cast<const uchar*>(safe.data()), static_cast<int32_t>(safe.size()), cs);
        }
        break;
      }
      case 1:
      case 34: {
        exfldval v;
        evalcalc(trans, loc, kTokCalc, seg, len, kAsStoredType, kAsStoredSubtype, v);
        break;
      }
      case 33: {
        fldfnxn ref;
        int32_t e = len;
        if (ref.setfromtoken(loc, seg, 0, e)) {
          finfotype info{};
          tqclientsvc::getfinfo(ref, info, nullptr, 0);
          if (info.type == kItemref) {
            fldfnxn target;
            if (dmcGetchain(ref, target, 1)) ref = target;
          }
          script->AddBind(ref, info);
          str255 marker;
          script->BindVarText(marker);
          script->AddPlaceHoldeExtension(marker, script->GetBindCount(), ref);
          script->AddText(marker);
        }
        break;
      }
      case 35: {
        int16_t status = 0;
        const bool skip = len >= 2 && seg[0] == '[' && seg[1] == '[';
        quote = sqlquoteafter(seg, len, quote);
        script->AddTokenizedChars(seg + (skip ? 1 : 0), len - (skip ? 1 : 0), status, 1);
        break;
      }
      default:
        break;
    }
    pos = data + len;
  }
}

void sLogCalcError(const locptype& loc, short kind, const uchar* text, int32_t length, short error) {
  if (openlibs::isopen(loc.app) && !libsettings().calcerrors(loc.app)) return;
  calchead* head = threadcalchead();
  if (head->logging) return;
  head->logging = 1;
  struct clearer {
    calchead* h;
    ~clearer() { h->logging = 0; }
  } guard{head};
  str255 calctext;
  if (text && length > 0) {
    handle out;
    uchar cs = kCsetNative;
    if (!untokcalc(loc, kind, text, length, out, cs)) out.tostr(calctext, cs);
    out.alloc(0);
  }
  // One line of the debugger's trace log, its two columns (the calculation
  // and the error's message) apart by a tab.
  str255 line, message;
  rstr(kResCalcErrorLine, line, kCsetNative);
  line.insertstr(calctext);
  rstr(error, message, kCsetNative);
  traceAdd(std::string(line.view()) + "\t" + std::string(message.view()));
}

DMRdisableErrCodeAndText::DMRdisableErrCodeAndText() {
  calchead* head = threadcalchead();
  mSaved = head->noerrtext;
  head->noerrtext = 1;
}

DMRdisableErrCodeAndText::~DMRdisableErrCodeAndText() { threadcalchead()->noerrtext = mSaved; }

namespace {
// The lower layers' way to the engine (core/iface/calcsvc.h): the data
// manager starts and ends it, transactions evaluate through it.
class enginecalcservice final : public calcservice {
 public:
  short initcalc() override { return ::initcalc(); }
  void termcalc() override { ::termcalc(); }
  int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length, ffttype type,
                   short subtype, fldval& result) override {
    return ::evalcalc(trans, loc, kind, text, length, type, subtype, result);
  }
  int16_t evalcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* text, int32_t length,
                   fldval*& result) override {
    return ::evalcalc(trans, loc, kind, text, length, result);
  }
  bool plainreference(const locptype& loc, short kind, const uchar* text, int32_t length, fldfnxn& ref) override {
    return text && length > 0 && ::plainreference(loc, kind, text, length, ref);
  }
  int16_t untokcalc(const locptype& loc, short kind, const uchar* text, int32_t length, fldval& out) override {
    handle h;
    uchar cset = kCsetNative;
    const int16_t err = ::untokcalc(loc, kind, text, length, h, cset);
    if (err) {
      h.alloc(0);
      out.setchar(qnil, 0);
      return err;
    }
    out.setchar(cset, h, 1, 0);
    return 0;
  }
};
const bool kCalcServiceInstalled = (setcalcservice(new enginecalcservice), true);
}  // namespace
