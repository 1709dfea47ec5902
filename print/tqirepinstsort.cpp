// The sort fields of a running report from notation: the sort field item
// and the instance's group of them (find, first, next, add at the end,
// before or after a member, remove), over the run's own copy of the sort
// fields, which the run then keeps when it starts.

#include "print/tqirepinstsort.h"

#include <vector>

#include "core/data/cdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "print/repinst.h"
#include "print/tqirepinst.h"
#include "print/tqprintrep.h"

using namespace groupops;

namespace {

// Answers the notation of a running report's sort fields straight from the array in the run's
// parameters. An item holds a slot number, not a field: value1 passes the field and its switches
// to repinst::sortattrib, which reads or writes whatever that slot holds at the moment.
// repinst::sorts turns a group operation into a slot number, shifting the array when it adds or
// removes, and wraps the number in a new item. Changes set mOwnSort, which stops tqprintRep::start
// from copying the stack's sort fields over the array; once mStarted is set, the array is no
// longer changed here.
constexpr short kOpRead = kOpGet, kOpCanRun = kOpCanDo;
// A run holds at most this many sort fields (numbered from 1).
constexpr short kMostSorts = 9;
// The description of the add methods.
constexpr short kDescAddSort = 1912;
constexpr short kOneParameter = 257;

bool isinfo(short b) { return b >= 4 && b <= 6; }

// The switch of a sort field attribute 540 to 543 stands for.
uchar& switchof(stflditem& item, short a) {
  // The distance from the first switch picks the member: 542 gives 2, so newpage. The default
  // takes 543 and would take a number outside the range as well, so sortattrib checks the range
  // before it calls. The result is a reference, which serves both reading and assigning.
  switch (a - tqiRepinstsort::kAttFirstSwitch) {
    case 0: return item.descending;
    case 1: return item.upper;
    case 2: return item.newpage;
    default: return item.subtotals;
  }
}

}  // namespace

tqiRepinstsort::tqiRepinstsort(repinst* inst, int32_t unique, short number, tqitemref* parent, short attnum,
                               int32_t* ident)
    : tqiRepinstmember(itemkinds::kRepinstsortItem, inst, unique, parent, attnum, attnum0(), ident),
      mNumber(number) {}

tqiRepinstsort* tqiRepinstsort::make(repinst* inst, short number, tqitemref* parent, short attnum) {
  int32_t unique = 0;
  parent = parentfor(inst, parent, kAttSorts, unique);
  return new tqiRepinstsort(inst, unique, number, parent, attnum, nullptr);
}

tqiRepinstsort* tqiRepinstsort::of(tqitemref* item, const repinst* inst) {
  return memberof<tqiRepinstsort>(item, inst);
}

short* tqiRepinstsort::attnum0() {
  // Built at the first call and kept for the life of the program, so the pointer handed out stays
  // valid.
  static std::vector<short> t = attnums::classtable({kAttField, 540, 541, 542, 543});
  return t.data();
}

tqitemref* tqiRepinstsort::dup1(int32_t* ident) const {
  return new tqiRepinstsort(mInst, mUnique, mNumber, nullptr, anum(), ident);
}

bool tqiRepinstsort::isequal(const locptype&, tqitemref* other) {
  const auto* o = dynamic_cast<const tqiRepinstsort*>(other);
  return o != nullptr && o->mInst == mInst && o->mNumber == mNumber;
}

bool tqiRepinstsort::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mNumber, implied(), bynumber());
}

bool tqiRepinstsort::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Null once the report is gone. The type, name and identifier need just the stored number and
  // are still answered then; the field and the switches need the run and fall through to the base
  // class.
  repinst* inst = instance();
  if (a == 0 && b == kOpRead) {
    result.setitemref(inst != nullptr ? make(inst, mNumber, nullptr, 0) : nullptr, inst != nullptr ? 1 : 0);
    return true;
  }
  if (a == 0 && isinfo(b)) {
    finfotofval(b, kItemref, static_cast<short>(itemkinds::kRepinstsortItem), 0, result);
    return true;
  }
  if (a == kAttName && b == kOpRead) {
    result.setchar(str255(std::to_string(mNumber).c_str(), kCsetNative), 0);
    return true;
  }
  if (a == kAttGroup && c == 0 && group(kAttSorts, b, result)) return true;
  if (a == kAttIdent && (b == kOpRead || (b == kOpCanRun && c == 0))) {
    result.setlong(b == kOpRead ? mNumber : 1);
    return true;
  }
  if (inst != nullptr && inst->sortattrib(this, mNumber, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- the run's side

bool repinst::sortattrib(tqitemref* item, short number, short a, short b, short c, valpasstype& vp, fldval& result) {
  tqprintRep* run = mRun;
  const bool field = a == tqiRepinstsort::kAttField;
  const bool flag = a >= tqiRepinstsort::kAttFirstSwitch && a <= tqiRepinstsort::kAttLastSwitch;
  if (run == nullptr || c != 0 || (!field && !flag) || number < 1 || number > kMostSorts) return false;
  stflditem& sort = run->mParms.sortfields.items[number];
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (field && isinfo(b)) {
    item->finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (b == kOpRead) {
    if (field) {
      str255 name;
      if (!sort.ref.isempty1()) dmcGetname(sort.ref, 1, name);
      result.setchar(name, 0);
    } else {
      result.setlong(switchof(sort, a) != 0 ? 1 : 0);
    }
    return true;
  }
  if (b != kOpAssign) return false;
  run->mOwnSort = true;
  bool done = !run->mStarted;
  if (done && field) {
    locptype at;
    at.set(getfref());
    fldfnxn ref;
    // This form of getparmval answers 0 for success, while the form that fills a fldval, used for
    // the switches below, answers true for it.
    done = item->getparmval(1, vp, at, ref) == 0;
    if (done) {
      ref.resolve(0);
      // tqprintRep::start ties the fields to the instance only when it copies in the stack's, a
      // step it skips once mOwnSort is set, so the reference is tied here.
      ref.setinstlocp(run->instloc());
      sort.ref = ref;
    }
  } else if (done) {
    fldval v;
    done = item->getparmval(1, vp, v);
    if (done) switchof(sort, a) = v.getlong() != 0 ? 1 : 0;
  }
  // A refused or failed assignment answers 0 but still counts as handled, so value1 does not pass
  // it on.
  result.setlong(done ? 1 : 0);
  return true;
}

bool repinst::sorts(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result) {
  tqprintRep* run = mRun;
  stfldtype& fields = run->mParms.sortfields;
  const auto common = [&] {
    item->group1(static_cast<short>(itemkinds::kRepinstsortItem), kOneParameter, 1,
                 b >= kOpAdd && b <= kOpAddAfter ? kDescAddSort : 0, a, b, c, vp, result);
    return true;
  };
  if (b == kOpGroup && c == 0) {
    result.setitemref(tqiRepinstsort::makegroup(this, tqiRepinstsort::kAttSorts), 1);
    return true;
  }
  if (b >= kOpAdd && b <= kOpAddAfter && c == kOpCanRun) {
    result.setlong(1);
    return true;
  }
  if (c != 0) return common();
  fldval holder;
  // The item returned is the one holder refers to, which is why holder is declared outside: it has
  // to outlast the use of the pointer.
  const auto member = [&](short i) {
    item->getparmval(i, vp, holder);
    return tqiRepinstsort::of(holder.getliveitem(), this);
  };
  short n = 0;
  switch (b) {
    case kOpFindNumber: {
      fldval v;
      const int32_t asked = item->getparmval(1, vp, v) ? v.getlong() : 0;
      // The limit is the nine slots, not the count in use: with two sort fields, 5 still gives
      // item 5, while 10 gives 0 and goes to the common handling.
      n = asked >= 1 && asked <= kMostSorts ? static_cast<short>(asked) : 0;
      break;
    }
    case kOpFirst: n = fields.count >= 1 ? 1 : 0; break;
    case kOpNext: {
      const tqiRepinstsort* m = member(1);
      n = m != nullptr && m->number() + 1 <= fields.count ? static_cast<short>(m->number() + 1) : 0;
      break;
    }
    case kOpAdd:
    case kOpAddBefore:
    case kOpAddAfter: {
      if (run->mStarted || fields.count >= kMostSorts) return common();
      short pos = static_cast<short>(fields.count + 1);
      if (b != kOpAdd) {
        if (const tqiRepinstsort* m = member(1)) {
          if (b == kOpAddBefore) pos = m->number();
          else if (m->number() <= kMostSorts - 1) pos = static_cast<short>(m->number() + 1);
        }
      }
      locptype at = getloc();
      fldfnxn ref;
      // The field is the second parameter when a member precedes it. It is read before anything
      // moves, so a bad parameter leaves the array as it was.
      if (item->getparmval(b == kOpAdd ? 1 : 2, vp, at, ref) != 0) return common();
      ref.resolve(0);
      // Runs from the top down so that a slot is copied before it is overwritten: for position 3,
      // 8 goes to 9, then 7 to 8, down to 3 to 4. Slot 9 is free, since a count of nine was turned
      // away above.
      for (short i = kMostSorts - 1; i >= pos; --i) fields.items[i + 1].copyfrom(fields.items[i]);
      // Clears the switches of the field that just moved up, which the new one would otherwise
      // keep.
      fields.items[pos] = qnil;
      fields.items[pos].ref = ref;
      ++fields.count;
      run->mOwnSort = true;
      n = pos;
      break;
    }
    case kOpRemove: {
      const tqiRepinstsort* m = member(1);
      const short at = m != nullptr ? m->number() : 0;
      const bool removed = !run->mStarted && at >= 1 && at <= fields.count;
      if (removed) {
        // Runs upwards, the reverse of adding: removing 2 copies 3 to 2, then 4 to 3, up to 9 to
        // 8, and slot 9 is cleared. An item held for a higher number now stands for the field
        // after the one it had.
        for (short i = at; i < kMostSorts; ++i) fields.items[i].copyfrom(fields.items[i + 1]);
        fields.items[kMostSorts] = qnil;
        --fields.count;
      }
      run->mOwnSort = true;
      result.setlong(removed ? 1 : 0);
      return true;
    }
    default: break;
  }
  if (n == 0) return common();
  tqiRepinstsort* made =
      tqiRepinstsort::make(this, n, tqiRepinstmember::memberparent(this, tqiRepinstsort::kAttSorts, vp), 0);
  if (b == kOpFindNumber) made->setbynumber(1);
  result.setitemref(made, 1);
  return true;
}
