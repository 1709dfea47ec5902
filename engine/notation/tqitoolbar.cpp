// The toolbar docking area item and the preferences' group of docking
// areas.

#include "engine/notation/tqitoolbar.h"

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/menusvc.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/valpass.h"

namespace {

// The toolbar's own attribute numbers, which filledtable hands to filltable together with the
// table. The table size below follows this list by itself.
constexpr short kOwn[] = {446, 211, 210, 212, 1095};
constexpr int kTableSize = 1 + attnums::kCommonCount + sizeof(kOwn) / sizeof(kOwn[0]) + 1;

// The docking area constants (their values are the area numbers).
constexpr short kFirstDockConstant = 450;
constexpr short kLastDockConstant = 454;

// Operation codes that value1 compares with b; kCanDo is also the one nonzero value of c it
// accepts.
constexpr short kRead = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;

constexpr short kAttBarFlag = 210;
constexpr short kAttOption1 = 212;
constexpr short kAttOptions = 1095;
constexpr short kAttDocked = 211;

short* filledtable() {
  // The comma operator runs filltable for its effect and yields true, so the fill can be the
  // initialiser of a static.
  static const bool filled = (attnums::filltable(tqiToolbar::attnum0, kOwn, sizeof(kOwn) / sizeof(kOwn[0])), true);
  (void)filled;
  return tqiToolbar::attnum0;
}

}  // namespace

// Holds zeros until the first filledtable call, so the constructor takes its pointer from
// filledtable and not from the array directly.
short tqiToolbar::attnum0[kTableSize] = {0};

tqiToolbar::tqiToolbar(short area, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kToolbarItem, parent, anum, filledtable(), check), mArea(area) {}

tqitemref* tqiToolbar::makegroup(const locptype& loc) {
  return tqiRootprefs::make(loc, nullptr, tqiRootprefs::kPrefsAnum)->makeattitem(loc, kGroupAnum, 0);
}

tqiToolbar* tqiToolbar::make(const locptype& loc, short area, tqitemref* parent, short anum) {
  // An item made here is never without a parent. Code that needs a parentless one, as dup1 does,
  // must use the constructor.
  if (parent == nullptr) parent = makegroup(loc);
  return new tqiToolbar(area, parent, anum, nullptr);
}

tqitemref* tqiToolbar::dup1(int32_t* check) const {
  auto* copy = new tqiToolbar(mArea, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiToolbar::isequal(const locptype&, tqitemref* other) {
  // The live identity is tested before kind() is called, so an item that no longer lives compares
  // as unequal without being asked anything.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* bar = dynamic_cast<const tqiToolbar*>(other);
  return bar != nullptr && bar->mArea == mArea;
}

bool tqiToolbar::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // With an attribute number the token carries that number; without one it is an ident token
  // holding the area, so area 3 is written as ident 3.
  if (anum() != 0) return addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return addtoken(loc, capacity, buf, len, ntyIdent, mArea, implied(), bynumber());
}

bool tqiToolbar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // The cases below see c as 0 or kCanDo only. Those that also need c to be 0 test it themselves
  // and break, which leads to the base class call at the end.
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  switch (a) {
    case 0:
      result.setitemref(make(loc, mArea, nullptr, 0), 1);
      return true;
    case 1:
      if (b == kRead) {
        // The name of the docking constant whose value is the area.
        short n = 0;
        str255 name;
        // When no constant in the range has the area as its value, the name is the area in decimal
        // digits.
        if (fldval::ctopreconst(kFirstDockConstant, kLastDockConstant, mArea, n))
          fldval::getpreconst(n, name);
        else
          name.set(std::to_string(mArea).c_str(), kCsetNative);
        result.setchar(name, 0);
        return true;
      }
      if (b == kCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case 24:
      if (c == 0 && b == kRead) {
        result.setitemref(makegroup(loc), 1);
        return true;
      }
      if (c == 0 && b == kCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case 25:
      if (b == kRead || b == kCanDo) {
        result.setlong(b == kRead ? mArea : 1);
        return true;
      }
      break;
    case kAttVisible:
    case kAttBarFlag:
    case kAttOption1: {
      // Area 0 stands for no docking area, so its switches are left to the base class.
      if (c != 0 || mArea == 0) break;
      if (b != kRead && b != kAssign && b != kCanAssign) break;
      toolbarinstservice& bars = toolbarinsts();
      // Areas 1 to 4 are the bars that can be shown, hidden and flagged.
      const bool showable = mArea >= kFirstArea && mArea <= 4;
      const bool bar = bars.hasbar(mArea);
      bool on = false;
      // A missing or null parameter leaves the switch off, and so does a number such as 2.
      if (b == kAssign && getparmcount(vp) >= 1) {
        fldval p;
        // Only exactly 1 turns a switch on.
        on = getparmval(1, vp, p) && !p.isnull() && p.getlong() == 1;
      }
      // Handled before the showable tests because this option depends on baroptions alone: area 5
      // can have it too, and showable is merely passed on when it is stored.
      if (a == kAttOption1) {
        uchar options[3] = {0, 0, 0};
        if (b == kRead) {
          if (!bars.baroptions(mArea, options, false)) break;
          result.setlong(options[0]);
        } else if (b == kAssign) {
          // The current options are read first because setbaroptions takes all three: only the
          // first is changed, and the other two go back as they were.
          bool done = bars.baroptions(mArea, options, false);
          if (done) {
            options[0] = on ? 1 : 0;
            done = bars.setbaroptions(mArea, options, showable);
          }
          result.setlong(done ? 1 : 0);
        } else {
          result.setlong(1);
        }
        return true;
      }
      // Without the toolbar manager no bar can be shown, hidden or flagged,
      // so neither is offered.
      if (b == kCanAssign) {
        result.setlong(showable && bar ? 1 : 0);
        return true;
      }
      if (a == kAttVisible) {
        if (b == kRead) {
          // Area 5, or an area without a bar, reads as 1.
          result.setlong(showable && bar ? (bars.barshown(mArea) ? 1 : 0) : 1);
        } else {
          if (showable && bar) bars.showbar(mArea, on);
          // The answer to an assignment tells whether there was a bar to act on, not the new
          // state: hiding an existing bar also gives 1.
          result.setlong(showable && bar ? 1 : 0);
        }
        return true;
      }
      // The bar flag is bit 1 of the bar's flag byte.
      constexpr uchar kBarFlagBit = 2;
      if (b == kRead) {
        result.setlong(showable && bar ? ((bars.barflags(mArea) & kBarFlagBit) ? 1 : 0) : 1);
      } else {
        const bool done = showable && bar;
        if (done) {
          const uchar flags = bars.barflags(mArea);
          // Only the one bit changes and the other flags are kept: flags 5 become 7 when switched
          // on, and 7 become 5 when switched off.
          bars.setbarflags(mArea, static_cast<uchar>(on ? flags | kBarFlagBit : flags & ~kBarFlagBit));
        }
        result.setlong(done ? 1 : 0);
      }
      return true;
    }
    case kAttOptions: {
      // Three option bits: the first is bit 7, the second bit 6, the third
      // bit 5; bit 8 asks for the bar's defaults.
      if (c != 0) break;
      toolbarinstservice& bars = toolbarinsts();
      uchar options[3] = {0, 0, 0};
      // Comes before the operation is looked at, so an area without options leaves even the
      // question whether it can be assigned to the base class.
      if (!bars.baroptions(mArea, options, false)) break;
      if (b == kRead) {
        // With options 1, 0, 1 the result is 128 + 0 + 32 = 160; assigning 160 splits it into the
        // same three options.
        result.setlong(options[0] * 128 + options[1] * 64 + options[2] * 32);
        return true;
      }
      if (b == kAssign) {
        fldval p;
        // A missing or null parameter counts as 0, which clears all three options.
        const int32_t n = getparmval(1, vp, p) && !p.isnull() ? p.getlong() : 0;
        // This bit wins over the others: 256 + 128 loads the defaults and ignores the 128.
        if (n & 256) {
          bars.baroptions(mArea, options, true);
        } else {
          options[0] = (n >> 7) & 1;
          options[1] = (n >> 6) & 1;
          options[2] = (n >> 5) & 1;
        }
        result.setlong(bars.setbaroptions(mArea, options, false) ? 1 : 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    }
    case kAttDocked:
      return dockedgroup(a, b, c, vp, result);
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- the preferences' group of areas

bool tqiRootprefs::processToolbarGroup(short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  // A nonzero area at the end means a member was found. The handled flag tells group1 whether the
  // operation was already dealt with here.
  short area = 0;
  bool handled = false;
  tqitemref* group = vp.item ? vp.item->findparent(a, a) : nullptr;
  switch (b) {
    case kOpGroup:
      if (c == 0) {
        result.setitemref(group, 0);
        result.makemine1();
        return true;
      }
      break;
    case kOpFindName: {
      fldval p;
      uchar matched = 0;
      if (getparmval(1, vp, p)) {
        const int32_t v = p.getlong(kFirstDockConstant, kLastDockConstant, &matched);
        if (matched && v != 0) area = static_cast<short>(v);
      }
      // A parameter that matches no docking constant stays unhandled and is passed to group1 as
      // such.
      handled = matched != 0;
      break;
    }
    case kOpFindNumber: {
      fldval p;
      const int32_t v = getparmval(1, vp, p) ? p.getlong() : 0;
      // A number outside 1 to 5 leaves area at 0 but still counts as handled, so group1 is called
      // with no member found.
      if (v >= tqiToolbar::kFirstArea && v <= tqiToolbar::kLastArea) area = static_cast<short>(v);
      handled = true;
      break;
    }
    case kOpFirst:
      area = tqiToolbar::kFirstArea;
      handled = true;
      break;
    case kOpNext: {
      fldval holder;
      if (getparmcount(vp) >= 1 && getparmval(1, vp, holder)) {
        tqitemref* item = holder.getliveitem();
        auto* bar = item && item->kind() == kToolbarItem ? dynamic_cast<tqiToolbar*>(item) : nullptr;
        // Area 4 leads to 5, while 5 fails the test and leaves area at 0, which ends the walk. An
        // item with area 0 leads to 1.
        if (bar && bar->area() >= 0 && bar->area() <= tqiToolbar::kLastArea - 1)
          area = static_cast<short>(bar->area() + 1);
      }
      handled = true;
      break;
    }
    default:
      break;
  }
  if (area != 0 && c == 0) {
    // The member gets a duplicate of the group as its parent, so the chain of vp.item keeps its
    // own. Without a group, one is built from a duplicate of this preferences item.
    tqitemref* parent = group ? group->dup(nullptr) : dup(nullptr)->makeattitem(locptype(), a, 0);
    const locptype none;
    tqiToolbar* member = tqiToolbar::make(vp.location ? *vp.location : none, area, parent, 0);
    // Marks a member found by number, a flag that token1 later writes into the token.
    if (b == kOpFindNumber) member->setbynumber(1);
    result.setitemref(member, 1);
    return true;
  }
  group1(kToolbarItem, 0, handled ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}
