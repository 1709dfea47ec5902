// Pop-up lists: the field with the pop-up look, the lines opened by a
// press and picked by the release, multiple selection, and the user
// class's list variable and record.

#include "fields/tqfpoplist.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/tqwfld.h"
#include "platform/fontcache.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"

namespace {

// The standard font slot of pop-up lists and pop-up menus.
constexpr int kPopupFont = 7;

constexpr uint32_t kPopupPressed = 0x01;
constexpr uint32_t kPopupInactive = 0x10;
constexpr uint32_t kInactiveText = 0x80000011;
constexpr int32_t kTextIndent = 3;
constexpr int16_t kBorderOwn = 255;
// Border kinds whose measures a new kind sets: the shadow (its offsets
// and colour) and the two bevels.
constexpr int16_t kBorderShadow = 8, kBorderBevelA = 4, kBorderBevelB = 5;
constexpr int32_t kBorderMeasure = 2;
constexpr uint32_t kShadowColour = 0x80000034;
// The border kinds as constants.
constexpr short kFirstBorderConstant = tqfld::kNoEdgeStyleConstant, kLastBorderConstant = tqfld::kLastEdgeStyleConstant;

}  // namespace

// The public constructor hands on its own kind, while the protected one takes any kind, which is
// how tqfPopmenu builds on this class with 1044.
tqfPoplist::tqfPoplist(FLDcreateStruct* create) : tqfPoplist(kKind, create) {}
tqfPoplist::tqfPoplist(int32_t kind, FLDcreateStruct* create) : tqfDroplist(kind, create) {
  state(1) |= kState1NeverCurrent | kState1NotTabStop;
  // A virtual call inside a constructor stays at this class's level, so this takes the bold font
  // even when a tqfPopmenu is being built. That class calls its own setDefaults() afterwards for
  // the plain style.
  setDefaults();
}

// A drop list's defaults in the pop-up font, bold.
void tqfPoplist::setDefaults() { takepopupfont(kStyleBold); }

void tqfPoplist::takepopupfont(uint8_t style) {
  // The drop list's defaults go first, so that the font taken after them is the one that stays.
  tqfDroplist::setDefaults();
  takestandardfont(kPopupFont, style);
}

void tqfPoplist::setFlags() {
  // This calls tqfld directly, not tqfDroplist, and then only adds bits, so the other flags the
  // base has set are kept.
  tqfld::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// Lines count from 1 and the vector from 0. A line past the vector's end was never set and reads
// as unselected, so callers need not size anything first.
bool tqfPoplist::isselected(int32_t line) const {
  return line >= 1 && line <= static_cast<int32_t>(mSelected.size()) && mSelected[static_cast<size_t>(line - 1)];
}

void tqfPoplist::setselected(int32_t line, bool on) {
  if (line < 1) return;
  if (static_cast<int32_t>(mSelected.size()) < line) mSelected.resize(static_cast<size_t>(line), 0);
  mSelected[static_cast<size_t>(line - 1)] = on ? 1 : 0;
}

// A list of 1500 lines offers 1000, and a list of 20 offers all 20.
int32_t tqfPoplist::shownlines() { return std::min(linecount(), kMostMenuLines); }

// With multiple selection the marks come from mSelected alone, and the current line is marked only
// if it is selected too.
bool tqfPoplist::linechecked(int32_t line) { return multiSelect ? isselected(line) : line == curline(); }

bool tqfPoplist::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The list has to be bound before curline() and getLine() below read it; tqfUpoplist binds its
  // list variable here.
  checkList1();
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // A field being designed is drawn in its normal colours even when it is inactive.
  const bool disabled = !isActive() && !(state(2) & kState2Design);
  // For border kind 255 the field draws the pop-up look itself, pressed while the lines are open.
  // Any other kind gets just its background here.
  if (borderkind() == kBorderOwn) {
    qrect r = client;
    GDIdrawSystemPopup(ps->dc, &r, 0, (isdropped() ? kPopupPressed : 0) | (disabled ? kPopupInactive : 0));
  } else {
    eraseBackGroundRect(hwnd, ps->dc, client);
  }
  const int32_t line = curline();
  // With no current line only the look or the background is shown.
  if (line == 0) return true;
  const std::string text = getLine(line);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t height = GDIfontPart(ps->dc, kFontPartHeight);
  GDIsetTextColor(ps->dc, GDIresolveColor(disabled ? kInactiveText : spec.colour));
  // The rectangle's bottom counts as part of it, hence the + 1. With top 0, bottom 19 and a font
  // height of 14, the text starts at (20 - 14) / 2 = 3. The length is capped before the cast,
  // because a longer text would not fit an int16_t.
  GDIdrawText(ps->dc, client.left + kTextIndent, client.top + (client.bottom - client.top + 1 - height) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
              kJstLeft);
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfPoplist::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point && isActive() && !isReadOnly() && !(state(2) & kState2Design)) {
    // The lines stay open after this call returns, so the permission to run methods is kept for
    // closed(), which passes it to notifyline().
    mMayRun = mayRunMethods;
    // A press while the lines are already open does not open them twice, but it still counts as
    // handled.
    if (openPopup() == nullptr) drop(1);
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfPoplist::key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) {
  // An open list still closes by escape.
  if (isdropped() && msg == kWMkeyDown && key && key->getvchar() == vkEscape) {
    // The mark has to be set before the close, because closed() reads it to tell an escape from a
    // pick.
    setcancelclose();
    drop(0);
    return true;
  }
  return tqfld::key(hwnd, msg, key, mayRunMethods);
}

void tqfPoplist::closed(int32_t line) {
  // Both values describe the opening that is now ending, so they are read before closepopup() and
  // clearcancelclose() run.
  const int32_t before = lineatopen();
  const bool cancelled = cancelclose();
  closepopup();
  clearcancelclose();
  inval(nullptr);
  // The pop-up is closed and the field redrawn in every case; a cancel, a release on no line or a
  // missing list ends here with the current line and selection unchanged.
  if (cancelled || line <= 0 || list() == nullptr) return;
  setListCurLine(line);
  if (multiSelect) setselected(line, !isselected(line));
  if (line != before || multiSelect) notifyline(mMayRun);
}

// ---------------------------------------------------------------- the user class

tqfUpoplist::tqfUpoplist(FLDcreateStruct* create) : tqfPoplist(create) {}

tqfUpoplist* tqfUpoplist::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  create.border = WNDborderStruct(kBorderOwn);
  auto* f = new tqfUpoplist(&create);
  f->mLoc = loc;
  // The line calculation is read before the null check below, so it is called for a field without
  // a record too.
  f->readlinecalc(row, loc);
  if (row == nullptr) return f;
  fldfnxn ref;
  row->getfnxn(kColData, loc, ref);
  f->setdataname(ref);
  f->setmultiselect((static_cast<uint32_t>(row->getlong(kColFlags)) & kFlagMultiSelect) ? 1 : 0);
  return f;
}

// True means the request is dealt with and result is filled. False tells the caller to go on, as
// udAttrib() does for reading the border kind.
bool tqfPoplist::borderattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                              fldval& result) {
  if (attribute != kAttBorderKind) return false;
  if (operation == kOpList) {
    // The border kinds that have a name.
    attnums::doPropList(result, kFirstBorderConstant, kLastBorderConstant);
    return true;
  }
  if (operation != kOpAssign) return false;
  // A new kind is given to the window too, with the measures it takes.
  const int16_t before = borderkind();
  const bool done = udAttribSupport(item, attribute, operation, 0, params, result);
  if (done && result.getlong() == 1 && borderkind() != before && haswindow()) {
    WNDborderStruct spec;
    // The window's present border is read first, so that the members not set below keep their
    // values.
    WNDgetBorderSpec(frameHwnd(), &spec);
    spec.style = borderkind();
    if (spec.style == kBorderShadow) {
      spec.widthA = spec.widthB = kBorderMeasure;
      spec.colour = kShadowColour;
    } else if (spec.style == kBorderBevelA || spec.style == kBorderBevelB) {
      spec.widthA = spec.widthB = spec.widthC = kBorderMeasure;
    }
    WNDsetBorderSpec(frameHwnd(), &spec, 1);
    // The border's line and colour attributes may now be set or not.
    idetools().inspectorupdateall();
  }
  if (done) inval(nullptr);
  return done;
}

void tqfUpoplist::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

void tqfUpoplist::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  // The column's other flags are kept: 0x40001 saved without multiple selection becomes 0x00001.
  auto flags = static_cast<uint32_t>(row->getlong(kColFlags));
  flags = multiselect() ? flags | kFlagMultiSelect : flags & ~kFlagMultiSelect;
  row->setlong(kColFlags, static_cast<int32_t>(flags));
  fldfnxn ref;
  // Without a list variable the column is left as it is.
  if (udGetFnXn(ref)) row->setfnxn(kColData, mLoc, ref);
  savelinecalc(row);
}

bool tqfUpoplist::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  // The order of the tests matters: the line calculation and the border get the first chance, then
  // the attributes shared by every field, then the list's own, and what is left goes to the base
  // class.
  if (subItem != 0) return tqfPoplist::udAttrib(item, attribute, operation, subItem, params, result);
  if (linecalcattrib(item, attribute, operation, params, result)) return true;
  if (borderattrib(item, attribute, operation, params, result)) return true;
  // The border, the bar and the text settings are every field's.
  if (attribute == kAttBorderKind || attribute == kAttVScroll || (attribute >= kAttFontNumber && attribute <= kAttAlign) ||
      attribute == kAttTextColour)
    return udAttribSupport(item, attribute, operation, subItem, params, result);
  if (attribute == kAttDataName && (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    fldfnxn ref;
    if (operation == kOpGet) return FLDdatanametext(this, 1, result);
    if (operation == kOpAssign) {
      modified(1);
      // A name that resolves becomes the list variable; any other changes
      // nothing.
      if (!FLDparmdataname(item, params, mLoc, ref)) {
        // The request counts as handled although the name was refused; the 0 in result is what
        // tells the caller.
        result.setlong(0);
        return true;
      }
      setdataname(ref);
      udSetData(1);
      if (state(2) & kState2Design) inval(nullptr);
    }
    result.setlong(1);
    return true;
  }
  if (attribute == kAttContents && (operation == kOpGet || operation == kOpCanAssign)) {
    // The list variable's list as a list value of its own.
    fldfnxn ref;
    // The contents can't be assigned, so that question gets 0. A read gives an empty list when
    // there is no variable, when fetching it fails or when its value is no list.
    if (operation == kOpCanAssign) result.setlong(0);
    else if (!udGetFnXn(ref) || dmcGetfval(ref, kList, 0, result) != 0 || result.gettype() != kList)
      result.setempty(kList, 0);
    return true;
  }
  if (attribute != kAttMultiSelect || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfPoplist::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpGet) {
    result.setlong(multiselect() ? 1 : 0);
    return true;
  }
  if (operation == kOpAssign) {
    if (state(2) & kState2Design) modified(1);
    fldval v;
    if (item != nullptr && item->getparmval(1, params, v)) {
      // The value is brought to 0 or 1 before it is compared, so assigning 5 to a field that
      // already has multiple selection changes nothing.
      const uchar on = v.getlong() != 0 ? 1 : 0;
      if (on != (multiselect() ? 1 : 0)) {
        setmultiselect(on);
        udSetData(1);
      }
    }
  }
  result.setlong(1);
  return true;
}

void tqfUpoplist::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  fldfnxn ref;
  // The variable is published before the base class handles the event, and not at all if another
  // command has already replaced it.
  if (replacement == nullptr && code == kEvAfter && udGetFnXn(ref)) dmrAutopublish(ref);
  tqfPoplist::sendc(code, key, replacement);
}

void tqfUpoplist::udVisChanged() {
  if (state(2) & kState2Design) return;
  tqwfld* const container = getWrfmtField();
  // The field's own setting and the container's mode are joined by "or", so leaving mode 2 does
  // not open a field that the user made read-only.
  setReadOnly(udReadOnly() || (container && container->getedmode() == 2));
  if (haswindow()) setVisible(!udInvisible());
}
