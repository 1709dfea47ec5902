// The toolbar docking area item and the preferences' group of docking
// areas.

#include "engine/notation/tqitoolbar.h"

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kOwn[] = {446, 211, 210, 212, 1095};
constexpr int kTableSize = 1 + attnums::kCommonCount + sizeof(kOwn) / sizeof(kOwn[0]) + 1;

// The docking area constants (their values are the area numbers).
constexpr short kFirstDockConstant = 450;
constexpr short kLastDockConstant = 454;

constexpr short kRead = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;

constexpr short kAttShown = 446;
constexpr short kAttBarFlag = 210;
constexpr short kAttOption1 = 212;
constexpr short kAttOptions = 1095;
constexpr short kAttDocked = 211;

short* filledtable() {
  static const bool filled = (attnums::filltable(tqiToolbar::attnum0, kOwn, sizeof(kOwn) / sizeof(kOwn[0])), true);
  (void)filled;
  return tqiToolbar::attnum0;
}

}  // namespace

short tqiToolbar::attnum0[kTableSize] = {0};

tqiToolbar::tqiToolbar(short area, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kToolbarItem, parent, anum, filledtable(), check), mArea(area) {}

tqitemref* tqiToolbar::makegroup(const locptype& loc) {
  return tqiRootprefs::make(loc, nullptr, tqiRootprefs::kPrefsAnum)->makeattitem(loc, kGroupAnum, 0);
}

tqiToolbar* tqiToolbar::make(const locptype& loc, short area, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc);
  return new tqiToolbar(area, parent, anum, nullptr);
}

tqitemref* tqiToolbar::dup1(int32_t* check) const {
  auto* copy = new tqiToolbar(mArea, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiToolbar::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* bar = dynamic_cast<const tqiToolbar*>(other);
  return bar != nullptr && bar->mArea == mArea;
}

bool tqiToolbar::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return addtoken(loc, capacity, buf, len, ntyIdent, mArea, implied(), bynumber());
}

bool tqiToolbar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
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
    case kAttShown:
    case kAttBarFlag:
      if (c != 0 || mArea == 0) break;
      // Without a bar: shown and flagged, and nothing can change it.
      if (b == kRead) {
        result.setlong(1);
        return true;
      }
      if (b == kCanAssign || b == kAssign) {
        if (b == kAssign) {
          fldval ignored;
          getparmval(1, vp, ignored);
        }
        result.setlong(0);
        return true;
      }
      break;
    case kAttOption1:
    case kAttOptions:
      // The display options are the bar's: an area without a bar has none.
      if (c == 0 && b == kAssign) {
        result.setlong(0);
        return true;
      }
      break;
    case kAttDocked:
      // The toolbar instances docked in the area: none without a bar.
      group1(kToolgroupinstItem, 0, b == 40 || b == 41 || b == 42 || b == 43 || b == 47 || b == 48, 0, a, b, c, vp,
             result);
      return true;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- the preferences' group of areas

bool tqiRootprefs::processToolbarGroup(short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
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
      handled = matched != 0;
      break;
    }
    case kOpFindNumber: {
      fldval p;
      const int32_t v = getparmval(1, vp, p) ? p.getlong() : 0;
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
    tqitemref* parent = group ? group->dup(nullptr) : dup(nullptr)->makeattitem(locptype(), a, 0);
    const locptype none;
    tqiToolbar* member = tqiToolbar::make(vp.location ? *vp.location : none, area, parent, 0);
    if (b == kOpFindNumber) member->setbynumber(1);
    result.setitemref(member, 1);
    return true;
  }
  group1(kToolbarItem, 0, handled ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}
