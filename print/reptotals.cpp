// Breaks, subtotals and totals of a report run: the fields whose values
// must outlive a record (saved values), the running totals per level
// (accumulation slots, innermost level first, the totals last), the break
// test over the sort fields, the subtotal sections of the levels that close
// with the headings of those that open, and the totals a field shows.

#include <cmath>

#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "engine/calc/tokens.h"
#include "core/iface/tqtrans.h"
#include "core/iface/dmc.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "print/prijob.h"
#include "print/tqprintrep.h"

namespace {

constexpr int32_t kHashLast = 117;
constexpr int16_t kHashRecordCount = 62;
constexpr int16_t kHashBreakField = 123;
// The instance's methods for totals, accumulation and the break test.
constexpr short kMsgPrintTotals = 772;
constexpr short kMsgAccumulate = 774;
constexpr short kMsgCheckBreak = 775;

bool samefield(const fldfnxn& a, const fldfnxn& b) {
  fldfnxn x(a), y(b);
  if (x.irefset() || y.irefset()) {
    // Notation references (list columns): the same cell of the same list.
    lsttype *la = nullptr, *lb = nullptr;
    short ca = 0, cb = 0;
    int32_t ra = 0, rb = 0;
    if (x.getlstelem(la, ca, ra, 1) && y.getlstelem(lb, cb, rb, 1)) return la == lb && ca == cb;
  }
  return fldfnxn::fnequal(x.loc, x.getfn1(), y.loc, y.getfn1()) && x.getxn1() == y.getxn1();
}

// A field's value in its own type.
void readvalue(fldfnxn& ref, fldval& v) {
  v = qnil;
  dmcGetfval(ref, 127, 255, v);
  v.makemine1();
}

// The value with the place of the decimal point it carries.
bool numberof(fldval& v, double& x, short& dp) {
  if (v.isnull()) return false;
  v.getnum(x, dp);
  if (v.gettype() == kInteger) {
    const short sub = v.getsubtype();
    dp = sub != 255 && (sub & 0x1F) > 0 ? static_cast<short>(sub & 0x1F) : 0;
  }
  return true;
}

}  // namespace

int16_t tqprintRep::addsavelist(const fldfnxn& field, short calcKind, const uchar* calc, int32_t calcLen,
                                uchar totalled) {
  fldfnxn ref(field);
  const int32_t fn = ref.getfn1();
  if (fn >= kFnHash && fn <= kHashLast) {
    // Hash variables keep no saved value; a totalled one other than the
    // break field is counted under file 100.
    if (totalled && ref.getxn1() != kHashBreakField) {
      fldfnxn hash;
      hash.set(ref.loc, kFnHash, ref.getxn1());
      for (const savedvalue& s : mSaved)
        if (samefield(s.ref, hash)) return 0;
      mSaved.push_back(savedvalue{hash, fldval(), fldval()});
    }
    return 0;
  }
  if (!ref.isempty1()) {
    bool have = false;
    for (const savedvalue& s : mSaved)
      if (samefield(s.ref, ref)) have = true;
    if (!have) mSaved.push_back(savedvalue{ref, fldval(), fldval()});
  }
  // Of a calculation, every field and notation reference it holds.
  if (calc != nullptr && calcLen > 0) {
    ownedhandle map;  // a kind byte per token byte, freed on every road out
    if (examcalc(instloc(), calcKind, calc, calcLen, map.h) != 0 || map.h.isnull() || map.h.size() < calcLen)
      return 0;
    const uchar* kinds = map.h.data();
    for (int32_t i = 0; i < calcLen;) {
      if (kinds[i] != kExamFieldRef && kinds[i] != kExamNotation) {
        ++i;
        continue;
      }
      // The references of this stretch of tokens, one after another.
      int32_t at = i;
      do {
        int32_t end = calcLen;
        fldfnxn ref;
        if (!ref.setfromtoken(instloc(), calc, at, end) || end <= at) break;
        if (const int16_t err = addsavelist(ref, 0, nullptr, 0, 0)) return err;
        at = end;
      } while (at < calcLen && kinds[at] == 0);
      i = at > i ? at : i + 1;
    }
  }
  return 0;
}

void tqprintRep::savevalues(short toline) {
  for (savedvalue& s : mSaved) readvalue(s.ref, toline == 1 ? s.line1 : s.line2);
}

void tqprintRep::swapvalues(bool in) {
  if (in) {
    for (savedvalue& s : mSaved) {
      readvalue(s.ref, s.line2);
      fldval v(s.line1);
      if (!v.isnull() || v.gettype() != 0) dmcPutfval(s.ref, v);
    }
    mKeptCount = mRecCount;
    mRecCount = mLastRecordCount;
    fldval count;
    if (gettotalvalue(nullptr, 1, mPrintKind, count)) mRecCount = count.getlong();
    return;
  }
  for (savedvalue& s : mSaved) {
    fldval v(s.line2);
    dmcPutfval(s.ref, v);
  }
  mRecCount = mKeptCount;
}

void tqprintRep::f101calc() {
  if (mObjs.count() < 1) return;
  wrinfotype& o = mObjs.objs[1];
  if (o.type != kRepField || !o.opt(kOptCalculated) || o.data.isempty1() || o.calc.empty()) return;
  fldval v;
  if (calcsvc::evalcalc(transof(&instloc()), instloc(), o.calckind, o.calc.data(), static_cast<int32_t>(o.calc.size()), 127, 255,
                        v) == 0)
    dmcPutfval(o.data, v);
}

short tqprintRep::checkbreak(uchar runMethods) {
  if (!mStarted) return 0;
  if (runMethods && mInstance != nullptr) {
    // The instance's method may decide the break: the section kind it
    // answers.
    fldval answer;
    if (customattrib(0, kMsgCheckBreak, nullptr, 0, &answer)) {
      uchar ok = 0;
      const int32_t kind = answer.getlong(kSectionFirst, kSectionLast, &ok);
      return ok ? static_cast<short>(kind) : 0;
    }
  }
  f101calc();
  short result = 0;
  if (mForceGroupStart) {
    mForceGroupStart = false;
    result = kSecRecord;
  }
  const short levels = mParms.sortfields.count < grttype::kLevels ? mParms.sortfields.count : static_cast<short>(grttype::kLevels);
  for (short level = 1; level <= levels; ++level) {
    stflditem& item = mParms.sortfields.items[level];
    if (item.ref.isempty1()) continue;
    fldval now;
    readvalue(item.ref, now);
    fldval& before = mPrev[static_cast<size_t>(level)];
    const bool same = now.compare(before) == 0;
    mBreakFlags[level] = same ? 0x07 : 0x00;
    // A level breaks when its value moved into another group of its
    // subtotal or page intervals (a level with neither switch never does,
    // nor does a null value).
    if (testBothIntervalBreaks(level, before, now)) {
      if (result == 0) result = static_cast<short>(23 - level);
      before = now;
      before.makemine1();
    } else if (!same || now.isnull() != before.isnull()) {
      // A null compares equal to the empty starting value, yet must be
      // kept: else the first real value after a null first record would
      // count as a break, and a null never breaks a level.
      before = now;
      before.makemine1();
    }
  }
  mBaseDayPending = false;
  return result;
}

bool tqprintRep::printtotals(short kind, uchar runMethods) {
  if (iscancelled() || !checkRecalc()) return false;
  if (runMethods && customkind(kMsgPrintTotals, kind)) return true;
  bool headings[grttype::kLevels + 1] = {};
  if (issubtotalkind(kind) || kind == kSecTotals) {
    bool newpage = false;
    bool printed = false;
    // Printing a subtotal clears the break flags, so the page tests are
    // read from them as the break test left them.
    uchar flags[grttype::kLevels + 1];
    for (short level = 0; level <= grttype::kLevels; ++level) flags[level] = mBreakFlags[level];
    for (short k = kSecSubtotal9; k <= kind; ++k) {
      if (k == kSecFooter) continue;
      if (mBreakSlot[k] != 0) {
        if (k != kSecTotals) {
          fldfnxn chain;
          chain.set(locptype{}, kFnHash, kHashBreakField);
          dmcPutchain(chain, mParms.sortfields.items[23 - k].ref);
        }
        printsection(k, 0, 1, 1);
        if (k != kSecTotals) {
          printed = true;
          headings[23 - k] = true;
          accumulate(k, 1);
        }
      }
      if (k != kSecTotals && mParms.sortfields.items[23 - k].newpage && !(flags[23 - k] & 0x02)) newpage = true;
    }
    if (newpage && paged() && kind != kSecTotals) {
      endSection(0);
      mLastSection = mPageTop;
      seterror(static_cast<int32_t>(PRIstartPage(jobParms.job)));
      mPageBreakStarted = true;
    }
    if (!printed) return true;
  } else {
    for (bool& h : headings) h = true;
  }
  if (kind != kSecTotals) {
    printsection(kSecGroupStart, 0, 1, 1);
    for (short level = 1; level <= grttype::kLevels; ++level)
      if (headings[level]) printsection(static_cast<short>(level + 3), 0, 1, 1);
  }
  return true;
}

void tqprintRep::accumulate(short kind, uchar runMethods) {
  if (!mStarted) return;
  if (runMethods && customkind(kMsgAccumulate, kind)) return;
  if (kind == kSecRecord) {
    for (accumulation& a : mAcc) {
      if (a.slots.size() < 2) continue;
      double x = 1.0;
      short dp = 0;
      if (!a.count) {
        fldval v;
        readvalue(a.ref, v);
        if (!numberof(v, x, dp)) continue;
      }
      totentry& t = a.slots[1];
      t.sum += x;
      if (t.count == 0 || x < t.min) t.min = x;
      if (t.count == 0 || x > t.max) t.max = x;
      if (dp > t.decimals) t.decimals = dp;
      ++t.count;
    }
    return;
  }
  if (kind < 0 || kind > kSecTotals || kind == kSecTotals) return;
  const short s = mBreakSlot[kind];
  if (s == 0) return;
  for (accumulation& a : mAcc) {
    if (static_cast<size_t>(s) + 1 >= a.slots.size()) continue;
    totentry& from = a.slots[static_cast<size_t>(s)];
    totentry& to = a.slots[static_cast<size_t>(s) + 1];
    if (from.count > 0) {
      if (to.count == 0 || from.min < to.min) to.min = from.min;
      if (to.count == 0 || from.max > to.max) to.max = from.max;
      if (from.decimals > to.decimals) to.decimals = from.decimals;
    }
    to.sum += from.sum;
    to.count += from.count;
    const int16_t keep = from.decimals;
    from = totentry{};
    from.decimals = keep;
  }
}

bool tqprintRep::gettotalvalue(const fldfnxn* field, short function, short kind, fldval& result) {
  return gettotalvalue(field, nullptr, 0, function, kind, result);
}

bool tqprintRep::gettotalvalue(const fldfnxn* field, lsttype* list, short col, short function, short kind,
                               fldval& result) {
  if (kind == 0) kind = mPrintKind;
  const accumulation* column = nullptr;
  for (const accumulation& a : mAcc) {
    bool match = false;
    if (field != nullptr) {
      match = !a.count && samefield(a.ref, *field);
    } else if (list != nullptr) {
      fldfnxn ref(a.ref);
      lsttype* of = nullptr;
      short c = 0;
      int32_t row = 0;
      match = !a.count && ref.irefset() && ref.getlstelem(of, c, row, 1) && of == list && c == col && row == 0;
    } else {
      match = a.count;
    }
    if (match) {
      column = &a;
      break;
    }
  }
  if (column == nullptr || kind < 0 || kind > kSecTotals) return false;
  const short s = mBreakSlot[kind];
  if (s == 0 || static_cast<size_t>(s) >= column->slots.size()) return false;
  const totentry& t = column->slots[static_cast<size_t>(s)];
  switch (function) {
    case 1: result.setnum(t.sum, t.decimals); break;
    case 2:
      if (t.count == 0)
        result.setnum(0, 0);
      else
        result.setnum(t.sum / t.count, t.decimals);
      break;
    case 3: result.setnum(t.count, 0); break;
    case 4: result.setnum(t.min, t.decimals); break;
    case 5: result.setnum(t.max, t.decimals); break;
    default: break;
  }
  return true;
}
