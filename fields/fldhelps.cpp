// A field's helps: its tooltip (the calculation worked out when a tip is
// asked for), its help context id as the help request sees it, its user
// info and context menu name, the context menu a right click opens through
// the menus layer's service, and the hot state of themed fields.

#include "fields/fldhelps.h"

#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/util/helpcontext.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

// ---------------------------------------------------------------- the menus layer's service

int32_t fldmenuservice::open(tqfld*, tqappfile*, const strxxx&, tqfld*, void*& menu) {
  menu = nullptr;
  return kCtxAskParent;
}
void fldmenuservice::menuitem(void*, fldval& item) { item.setempty(kCharacter, 0); }
bool fldmenuservice::showtoolgroups(bool) { return false; }
void fldmenuservice::fielditem(void*, fldval& item) { item.setempty(kCharacter, 0); }
tqcmd* fldmenuservice::popup(void*, const qpoint&) { return nullptr; }
void fldmenuservice::close(void*) {}
tqcmd* fldmenuservice::menubarkey(const qkey&) { return nullptr; }
int32_t fldmenuservice::popuplines(int32_t, HWNDstruct*, const qpoint&, const std::vector<menuline>&, bool& opened) {
  opened = false;
  return 0;
}

int32_t fldmenuservice::popupresource(int32_t, HWNDstruct*, const qpoint&, const strxxx*, const std::vector<int32_t>&,
                                      std::vector<std::string>* shown, bool& opened) {
  if (shown) shown->clear();
  opened = false;
  return 0;
}

namespace {

serviceslot<fldmenuservice> gMenuSlot;

// A tip shows this far below and right of the point it was asked at.
constexpr int32_t kTipOffset = 12;
// The context menu request.
constexpr unsigned kMsgContextMenu = 1036;
// A context menu of two names: the second is meant with this flag.
constexpr uchar kCtxSecondName = 0x01;
// The theme's hot-tracking bit, and the repaint of a field that was hot.
constexpr unsigned long kHotRedraw = kRDWframe | kRDWinvalidate;

bool designing(const tqfld* f) { return (f->state(2) & tqfld::kState2Design) != 0; }

// The nearest user-defined field, f included; f when none is.
tqfld* userfield(tqfld* f) {
  tqfld* const u = f->getUdField();
  return u ? u : f;
}

// The command of the line chosen in a context menu goes on the stack; a
// line of a menu class comes as the menu event of the window, which keeps
// the menu open (menu becomes null) until the line's method has run.
void pushmenucommand(tqcmd* command, void*& menu) {
  if (command->kind == kCmdUdmenu) {
    uchar consumed = 0;
    auto* event = dynamic_cast<tqcFldCarry*>(makefrom(command, consumed));
    if (event == nullptr) {
      delete command;
      return;
    }
    event->holdMenu(menu);
    menu = nullptr;
    command = event;
  }
  if (gstack) gstack->push(command);
  else delete command;
}

}  // namespace

fldmenuservice* setfldmenuservice(fldmenuservice* s) { return gMenuSlot.set(s); }
fldmenuservice& fldmenusvc() { return gMenuSlot.get(); }

namespace {
fielditemview gFieldItemView = nullptr;
}  // namespace

void setfielditemview(fielditemview view) { gFieldItemView = view; }

tqfld* FLDfieldOfItem(tqitemref* item) { return item && gFieldItemView ? gFieldItemView(item) : nullptr; }

bool flddesignservice::click(tqfld*, HWNDstruct*, unsigned, qkey*, qpoint*) { return false; }
bool flddesignservice::key(tqfld*, HWNDstruct*, unsigned, qkey*) { return false; }
bool flddesignservice::classeditorkey(qkey*) { return false; }
void flddesignservice::statustext(const strxxx&) {}
bool flddesignservice::browsercandrop(tqfld*, unsigned long, uint32_t&) { return false; }
bool flddesignservice::designdragdrop(tqfld*, HWNDstruct*, unsigned long, unsigned long, uint32_t&) { return false; }
bool flddesignservice::abovefield(tqfld*, tqfld*, tqfld*&) { return false; }
void flddesignservice::resetknobs(tqfld*, bool) {}
void flddesignservice::rulersforgetmouse(tqfld*) {}
void flddesignservice::paintgrid(tqfld*, HWNDstruct*, WNDpaintStruct*) {}
void flddesignservice::rulerpositions(FLDdragDrop*, bool) {}
bool flddesignservice::selectfield(tqwfld*, tqfld*, bool) { return false; }
bool flddesignservice::setudnumber(tqwfld*, tqfld*, short) { return false; }
void flddesignservice::renamed(tqwfld*, tqfld*) {}
void flddesignservice::inspectorline(short) {}
tqfld* flddesignservice::classeditorfield(const fmtref&, int32_t) { return nullptr; }

namespace {
serviceslot<flddesignservice> gDesignSlot;
}  // namespace

flddesignservice* setflddesignservice(flddesignservice* s) { return gDesignSlot.set(s); }
flddesignservice& flddesignsvc() { return gDesignSlot.get(); }

uchar tqfld::smToolTipsOn = 1;
uchar tqfld::smToolGroupTipsOn = 1;
tqfld* tqfld::smLastContextMenu = nullptr;
uchar tqfld::smHotTrackingSuspended = 0;

// ---------------------------------------------------------------- values

void tqfld::toolTipCalc(const uchar* bytes, short length) {
  if (bytes == nullptr || length <= 0) {
    mTooltip = fldval();
    return;
  }
  mTooltip.setbinary(fftCalculation, bytes, length, 0);
}

void tqfld::getUserinfo(fldval& out) const {
  if (fldval held(mUserInfo); held.isnull() || held.isempty()) {
    out.setempty(kCharacter, 0);
    return;
  }
  out = mUserInfo;
  out.makemine1();
}

void tqfld::setUserinfo(const fldval& value) {
  if (fldval given(value); given.isnull() || given.isempty()) {
    mUserInfo = fldval();
    return;
  }
  mUserInfo = value;
  mUserInfo.makemine1();
}

void tqfld::contextMenu(const strxxx& name) {
  mContextMenu = str255(name);
  if (!mContextMenu.empty() && mContextMenu.cset() != kCsetPlatform) mContextMenu.convcset(kCsetPlatform);
}

namespace {

// Moves loc up that many superclass levels, as far as there are any.
void superlevels(locptype& loc, int16_t up) {
  while (up > 0 && loc.nextsuper(0)) --up;
}

}  // namespace

tqappfile* tqfld::getApp(tqappfile* def) const {
  tqfld* const self = const_cast<tqfld*>(this);
  if (const tqfld* host = self->getWrfmtField(0, 1)) {
    if (tqappfile* lib = host->hostlibrary()) return lib;
    // A host that shows no class (a subwindow with an empty class
    // reference) gives way to the host around it.
    const tqfld* outer = host->mParent ? host->mParent->getWrfmtField(0, 1) : nullptr;
    if (tqappfile* lib = outer ? outer->hostlibrary() : nullptr) return lib;
  }
  for (const tqfld* f = this; f; f = f->mParent)
    if (f->mLibrary) return f->mLibrary;
  return def;
}

bool tqfld::getLocp(locptype& loc, uchar levels) const {
  // The parent's location; a field without one runs where the group
  // field does.
  bool got = false;
  if (mParent != nullptr)
    got = mParent->getLocp(loc, 0);
  else if (smGroupField != nullptr && smGroupField != this && isValid(smGroupField))
    got = smGroupField->getLocp(loc, 0);
  else
    loc = locptype{};
  // A field defined in a superclass of the window's class runs at that
  // class's level, as far as the superclasses reach.
  if (got && levels) superlevels(loc, classlevel());
  return got;
}

bool tqfld::getLocpAtLevel(locptype& loc, int16_t level) const {
  if (!getLocp(loc, 0)) return false;
  superlevels(loc, level);
  return true;
}

// ---------------------------------------------------------------- tooltips

intptr_t tqfld::toolTipRequest(HWNDstruct* hwnd, unsigned long question, FLDtoolTip* tip) {
  if (question == kTipAsk) return 1;
  if (question != kTipFill || tip == nullptr) return 0;
  bool inToolGroup = false;
  for (const tqfld* f = mParent; f && !inToolGroup; f = f->mParent) inToolGroup = f->mKind == kToolGroupKind;
  if (!(inToolGroup ? smToolGroupTipsOn : smToolTipsOn) || designing(this) || mTooltip.gettype() != fftCalculation)
    return 0;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  mTooltip.getcalc(kind, tokens, n, lock);
  if (n <= 0) return 0;
  // A subwindow's tip is worked out where the subwindow stands.
  locptype loc{};
  const tqfld* at = mKind == kSubwindowKind && mParent ? mParent : this;
  at->getLocp(loc, 1);
  fldval text;
  if (calcsvc::evalcalc(transof(&loc), loc, kind, tokens, n, kCharacter, 0, text) != 0) return 0;
  text.getchar(tip->text, 0);
  getHwndRect(&tip->rect);
  if (HWNDstruct* parent = WNDgetParent(frameHwnd()); parent && WNDisValid(hwnd) && parent != hwnd) {
    qpoint tl{tip->rect.top, tip->rect.left};
    WNDmapWindowPoint(parent, hwnd, &tl);
    const int32_t dv = tl.v - tip->rect.top, dh = tl.h - tip->rect.left;
    tip->rect.top += dv, tip->rect.bottom += dv, tip->rect.left += dh, tip->rect.right += dh;
  }
  tip->v += kTipOffset;
  tip->h += kTipOffset;
  tip->filled = 1;
  return 0;
}

// ---------------------------------------------------------------- help

intptr_t tqfld::helpRequest(HWNDstruct*, unsigned long question, hlpContextInfo* info) {
  if (question != kHelpContext || info == nullptr) return 0;
  if (!helpidistext() && mHelpId == 0) return 0;
  if (state(3) & kState3UserDefined) {
    // A user field being designed has the designer's help.
    if (designing(this)) return 0;
    info->library = getApp();
  }
  if (helpidistext()) info->text[hlpContextInfo::kTextPage].set(mHelpText.c_str(), kCsetPlatform);
  else info->context = mHelpId;
  return 1;
}

// ---------------------------------------------------------------- context menus

int32_t tqfld::contextMenuRequest(FLDcontextMenuRequest& request) {
  if (mContextMenu.empty() || designing(this)) return kCtxAskParent;
  std::string name(mContextMenu.view());
  // Two names: the first for an ordinary request, the second with the flag.
  if (const size_t comma = name.find(','); comma != std::string::npos)
    name = (request.flags & kCtxSecondName) ? name.substr(comma + 1) : name.substr(0, comma);
  if (name.empty()) return kCtxAskParent;
  tqappfile* lib = getApp();
  tqwfld* top = getWrfmtField();
  const str255 menuname(name.c_str(), kCsetPlatform);
  return fldmenusvc().open(this, lib, menuname, top, request.menu);
}

uchar tqfld::doContextMenu(HWNDstruct* hwnd, const qpoint& point, uchar mayRunMethods) {
  const int32_t self = mUnique;
  auto alive = [&] { return isValid(this) && mUnique == self; };
  tqwfld* top = getWrfmtField();
  auto tellTop = [&](unsigned long question) {
    if (top && isValid(top) && top->haswindow()) WNDsendMessage(top->hwnd(), kMsgHelpRequest, question, 0);
  };
  tellTop(kHelpMenuStarts);
  void* menu = nullptr;
  bool shown = false, gave = false;
  for (tqfld* f = this; f;) {
    FLDcontextMenuRequest request;
    request.field = f;
    // Each field is asked with the point in its own window's coordinates.
    request.point = point;
    if (f->haswindow() && WNDisValid(hwnd) && f->hwnd() != hwnd) WNDmapWindowPoint(hwnd, f->hwnd(), &request.point);
    const int32_t fself = f->mUnique;
    const int32_t answer = f->haswindow() ? static_cast<int32_t>(WNDsendMessage(f->hwnd(), kMsgContextMenu, 0,
                                                                                  reinterpret_cast<unsigned long>(&request)))
                                          : f->contextMenuRequest(request);
    menu = request.menu;
    if (!isValid(f) || f->mUnique != fself || !alive()) {
      if (menu) fldmenusvc().close(menu);
      return 0;
    }
    if (answer == kCtxOpened) {
      gave = true;
      bool goes = true;
      if (mayRunMethods) {
        fldval item, owner;
        fldmenusvc().menuitem(menu, item);
        fldmenusvc().fielditem(menu, owner);
        goes = doFieldEdwc(kEvContextMenu, userfield(f), nullptr, kParmMenu, &item, kParmEventField, &owner) != 0;
      }
      shown = goes;
      break;
    }
    if (answer == kCtxFilled) {
      gave = shown = true;
      break;
    }
    if (answer == kCtxNone) {
      gave = true;
      break;
    }
    if (answer == kCtxOptionMenu) break;
    f = f->mParent;
  }
  if (shown && menu && alive()) {
    qpoint global = point;
    if (haswindow()) WNDmapWindowPoint(mHwnd, kHWNDscreen, &global);
    // The menu shows with hot tracking on and the arrow, whatever the
    // field showed; both come back after it.
    const uchar suspended = smHotTrackingSuspended;
    smHotTrackingSuspended = 0;
    const intptr_t cursor = doSetCursor(kCursorArrow);
    smLastContextMenu = this;
    tqcmd* command = fldmenusvc().popup(menu, global);
    doSetCursor(cursor);
    smHotTrackingSuspended = suspended;
    if (command) pushmenucommand(command, menu);
  }
  if (menu) {
    if (top && isValid(top) && top->haswindow()) updateDrawerWindow(top->frameHwnd());
    fldmenusvc().close(menu);
  }
  if (!alive()) return 0;
  tellTop(kHelpMenuEnded);
  // No menu from any field: nothing was there to show.
  return gave ? 1 : 0;
}


// ---------------------------------------------------------------- hot tracking

bool tqfld::isHot() {
  return needsHot() && ((state(1) & kState1Hot) || (haswindow() && WNDhasCapture(mHwnd, kCaptureMouse)));
}

bool tqfld::needsHot() {
  const bool enabled = isActive() && !isReadOnly();
  if (smHotTrackingSuspended || !enabled || !(WNDgetThemeState(mHwnd) & kThemeHotTracking)) return false;
  const bool needs = (state(2) & kState2NeedsHot) != 0;
  if (!(state(1) & kState1Hot) || !haswindow() || !WNDhasCapture(mHwnd, kCaptureMouse)) return needs;
  qpoint at{0, 0};
  WNDgetCursorPos(&at);
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  if (!xWNDgetWindowFromPt(&under, &hit, &at, 0) || under == nullptr || getValidField(under) == this) return needs;
  // The mouse has left the field.
  state(1) &= static_cast<uchar>(~kState1Hot);
  WNDreleaseCapture(kCaptureMouse);
  WNDredrawWindow(mHwnd, nullptr, nullptr, kHotRedraw);
  return false;
}

void tqfld::setNeedsHot(uchar on) {
  if (on && (WNDgetThemeState(mHwnd) & kThemeHotTracking)) state(2) |= kState2NeedsHot;
  else state(2) &= static_cast<uchar>(~kState2NeedsHot);
}

void tqfld::setHot(uchar on) {
  if (on) state(1) |= kState1Hot;
  else state(1) &= static_cast<uchar>(~kState1Hot);
}

void tqfld::clearHotState() {
  if (!(state(1) & kState1Hot) || !haswindow() || !WNDhasCapture(mHwnd, kCaptureMouse)) return;
  state(1) &= static_cast<uchar>(~kState1Hot);
  WNDreleaseCapture(kCaptureMouse);
  inval(nullptr);
}

// ---------------------------------------------------------------- mouse over

void FLDevalMouseOver(const locptype& loc, short what, uchar noField, tqfld* field, fldval& result, qpoint* point,
                      uchar flag) {
  constexpr short kItem = 1, kWindowH = 4, kWindowV = 5, kParentOfUserField = 6, kParentValue = 3;
  constexpr unsigned kMsgMouseOver = 1041;
  result.setlong(0);
  qpoint at{};
  if (point) at = *point;
  else WNDgetCursorPos(&at);
  const qpoint screen = at;
  const bool given = field != nullptr && tqfld::isValid(field);
  tqfld* f = nullptr;
  if (!noField) {
    if (given) {
      f = field;
      if (f->haswindow()) WNDmapWindowPoint(kHWNDdesktop, f->hwnd(), &at);
    } else {
      HWNDstruct* under = nullptr;
      qpoint g = at;
      if (WNDgetWindowFromPt(&under, nullptr, &g) && (f = tqfld::fromHwnd(under)) != nullptr)
        WNDmapWindowPoint(kHWNDdesktop, under, &at);
    }
  }
  if (f == nullptr) return;
  tqwfld* const top = f->getWrfmtField();
  switch (what) {
    case kItem: {
      // (flag is the notation's own option; the window's items need none.)
      (void)flag;
      tqitemref* item = top ? top->makeNotation(loc, f, &screen) : nullptr;
      if (item) result.setitemref(item, 1);
      return;
    }
    case kWindowH:
    case kWindowV: {
      if (given || top == nullptr || !top->haswindow()) return;
      qpoint p = at;
      WNDmapWindowPoint(f->hwnd(), top->hwnd(), &p);
      result.setlong(what == kWindowH ? p.h : p.v);
      return;
    }
    case kParentOfUserField: {
      // The user's field the point is in answers, or the one that holds
      // it, asked for its own value there.
      tqfld* const user = f->getUdField();
      tqfld* const above = user && user->parent() ? user->parent()->getUdField() : nullptr;
      tqfld* const to = above ? above : user;
      if (to == nullptr || !to->haswindow() || !f->haswindow()) return;
      FLDmouseOverStruct ask{at, &result};
      WNDmapWindowPoint(f->hwnd(), to->hwnd(), &ask.point);
      to->WndProc(kMsgMouseOver, above ? kParentValue : what, reinterpret_cast<intptr_t>(&ask));
      return;
    }
    default: {
      FLDmouseOverStruct ask{at, &result};
      f->WndProc(kMsgMouseOver, what, reinterpret_cast<intptr_t>(&ask));
      return;
    }
  }
}
