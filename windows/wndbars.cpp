// The bars of an open window instance: its status bar, made from its class
// and shown, hidden and moved as methods and the class say, its toolbar and
// its menu bar with the tool groups and menus the menus' layer opens into
// them; its edge styles, sheets option and scroll positions.

#include <algorithm>
#include <iterator>
#include <string>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "library/wrhead.h"
#include "platform/tqwnd.h"

#include "core/util/helpcontext.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolbar.h"
#include "library/attval.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "core/util/service.h"
#include "engine/notation/tqitemref.h"
#include "fields/wfldlistview.h"
#include "windows/wndbarsvc.h"
#include "windows/wndopen.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"

namespace {

// The window components of a status bar: at the bottom, and at the two
// other positions.
constexpr int32_t kStatusComponent = 128, kStatusComponentOther = 2048;
constexpr int32_t kMostStatusPosition = 2;
// Showing and hiding a field's window.
constexpr unsigned long kShow = 5, kHide = 0;

void showbar(tqfStatusbar* bar, bool show) {
  if (show)
    bar->state(4) &= static_cast<uchar>(~tqfld::kState4UserInvisible);
  else
    bar->state(4) |= tqfld::kState4UserInvisible;
  if (bar->haswindow()) WNDshowWindow(bar->frameHwnd(), show ? kShow : kHide);
}

// A bar designed in a window belongs where the window places its status
// bar; any other bar at the bottom.
class statusplaceview final : public fldstatusbarview {
 public:
  uint32_t placeof(tqfld* bar) override {
    auto* w = dynamic_cast<tqfWndopen*>(bar->getWndopenField(0));
    if (w == nullptr || !(w->state(2) & tqfld::kState2Design)) return kStatusComponent;
    return static_cast<uint32_t>(tqfWndopen::getStatusBarCompID(w->statusbarposition()));
  }
};
const bool kStatusPlaceInstalled = (setfldstatusbarview(new statusplaceview), true);

// Moves a bar to another component of its window. Its edge lies on the
// side that meets the window, so its border is worked out again for the
// new place.
void movestatusbar(tqfStatusbar* bar, int32_t component) {
  WNDchangeComponentId(bar->frameHwnd(), static_cast<unsigned long>(component));
  WNDborderStruct border;
  WNDgetBorderSpec(bar->frameHwnd(), &border);
  WNDsetBorderSpec(bar->frameHwnd(), &border, 1);
}

}  // namespace

int32_t tqfWndopen::getStatusBarCompID(int32_t position) {
  return position == 1 || position == 2 ? kStatusComponentOther : kStatusComponent;
}

tqfStatusbar* tqfWndopen::getstatusbar() const {
  return tqfld::isValid(mStatusBar) && mStatusBar->uniqueid() == mStatusUnique ? mStatusBar : nullptr;
}

tqfStatusbar* tqfWndopen::setWndStatusBar(uchar show, int32_t position) {
  position = std::clamp(position, 0, kMostStatusPosition);
  tqfStatusbar* bar = getstatusbar();
  if (bar != nullptr) {
    if (position != mStatusPos && bar->haswindow()) movestatusbar(bar, getStatusBarCompID(position));
    showbar(bar, show != 0);
  } else if (show) {
    classholder cls(getfref());
    // A class that cannot be read gives the library's standard bar.
    const int32_t height = cls.get() ? wrprops::getstatusbarht(*cls.get())
                                     : wrprops::statusbarht(wrprops::statusbar{}, getfref().app);
    FLDcreateStruct create;
    create.kind = tqfStatusbar::kKind;
    create.parent = this;
    create.insertafter = lastchild();
    bar = new tqfStatusbar(&create);
    // The pane texts are worked out where the instance's methods run.
    wrfmt::openstatusbar(cls.get(), bar);
    if (mInst != nullptr) bar->setlocation(mInst->getloc());
    bar->setbounds(0, 0, height, width());
    if (haswindow()) {
      qrect client;
      WNDgetClientRect(hwnd(), &client);
      create.parentwnd = hwnd();
      create.componentid = getStatusBarCompID(position);
      create.rect = qrect{0, 0, height - 1, client.right};
      bar->setup(&create);
    }
    mStatusBar = bar;
    mStatusUnique = bar->uniqueid();
    applyedge(kEdgeStatusBar);
  }
  mStatusPos = position;
  mBarBits = show ? mBarBits | kBarStatus : mBarBits & static_cast<uchar>(~kBarStatus);
  // The class editor's field list shows the window's bars.
  if (bar != nullptr) windowfieldlist().setMVdata(this, nullptr);
  return bar;
}

namespace {

// The window components of the toolbars at the four positions, and the
// bars' default heights.
constexpr int32_t kToolbarComponents[] = {64, 256, 512, 1024};
constexpr int32_t kToolbarPositions = 4;
constexpr int32_t kMenuBarHeight = 20;
constexpr int32_t kToolbarHeight = 28;
// The toolbar options in a code: bit 8 the defaults, bits 7, 6 and 5 the
// three options; the third only at the top and bottom.
constexpr int32_t kCodeDefaults = 0x100, kCodeOptions = 0xE0, kCodeFirstOption = 0x80, kCodeSecondOption = 0x40,
                  kCodeThirdOption = 0x20;
constexpr int32_t kCodePositionMask = 0x03;
constexpr int32_t kMostSidePosition = 1;  // top and bottom

tqfld* live(tqfld* f, int32_t unique) { return tqfld::isValid(f) && f->uniqueid() == unique ? f : nullptr; }

}  // namespace

tqfld* tqfWndopen::makebar(int32_t ident, int32_t component, int32_t height) {
  FLDcreateStruct create;
  create.fieldnumber = ident;
  create.parent = this;
  create.insertafter = lastchild();
  tqfld* bar = wndbarsvc().makebar(&create);
  bar->setbounds(0, 0, height, width());
  if (haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    create.parentwnd = hwnd();
    create.componentid = component;
    create.rect = qrect{0, 0, height - 1, client.right};
    bar->setup(&create);
    // Over the window's fields, which go below it from now on.
    WNDbringWindowToTop(bar->frameHwnd());
  }
  return bar;
}

tqfld* tqfWndopen::gettoolbarfield() const { return live(mToolbar, mToolbarUnique); }
tqfld* tqfWndopen::getmenubarfield() const { return live(mMenuBar, mMenuBarUnique); }

int32_t tqfWndopen::toolbarposition() const { return gettoolbarfield() ? mToolbarPos + 1 : 0; }

tqfld* tqfWndopen::setWndToolbar(int32_t code, uchar create) {
  const int32_t position = code & kCodePositionMask;
  if (tqfld* bar = gettoolbarfield(); bar != nullptr && mToolbarPos == position) {
    // The toolbar at that position goes, with its tool groups and its
    // window component.
    removeAllToolgroups(1);
    delete bar;
    mToolbar = nullptr;
    mToolbarUnique = 0;
    return nullptr;
  }
  if (!create || gettoolbarfield() != nullptr) return nullptr;
  static_assert(std::size(kToolbarComponents) == kToolbarPositions);
  tqfld* bar = makebar(kToolbarIdent, kToolbarComponents[position], kToolbarHeight);
  mToolbar = bar;
  mToolbarUnique = bar->uniqueid();
  mToolbarPos = position;
  applyedge(kEdgeToolbar);
  if (!(code & kCodeDefaults)) {
    int32_t options = code & kCodeOptions;
    if (position > kMostSidePosition) options &= ~kCodeThirdOption;
    mToolbarOptions = static_cast<uint16_t>((mToolbarOptions & ~kCodeOptions) | options);
    // The bar shows them; with the defaults bit it keeps those it was
    // made with.
    if (auto* toolbar = dynamic_cast<tqfToolbar*>(bar))
      toolbar->setOptions((options & kCodeFirstOption) != 0, (options & kCodeSecondOption) != 0,
                          (options & kCodeThirdOption) != 0, 1);
  }
  wndbarsvc().opentoolgroups(this, bar, mToolbarClass, (state(2) & kState2Design) ? 1 : 0);
  return bar;
}

void tqfWndopen::settoolbarclass(const strxxx& names) {
  if (names.compare(mToolbarClass) == 0) return;
  mToolbarClass = names;
  const uchar design = (state(2) & kState2Design) ? 1 : 0;
  removeAllToolgroups(design ? 0 : 1);
  if (tqfld* bar = gettoolbarfield()) wndbarsvc().opentoolgroups(this, bar, mToolbarClass, design);
}

void tqfWndopen::removeAllToolgroups(uchar destruct) {
  if (tqfld* bar = gettoolbarfield()) wndbarsvc().removetoolgroups(bar, destruct);
}

void tqfWndopen::removeAllMenus(uchar destruct) {
  if (tqfld* bar = getmenubarfield()) wndbarsvc().removemenus(bar, destruct);
}

tqfld* tqfWndopen::setWndMenuBar(uchar show) {
  tqfld* bar = getmenubarfield();
  if (bar != nullptr) {
    if (bar->haswindow()) WNDshowWindow(bar->frameHwnd(), show ? kShow : kHide);
  } else if (show) {
    bar = makebar(kMenuBarIdent, kMenuBarComponent, kMenuBarHeight);
    mMenuBar = bar;
    mMenuBarUnique = bar->uniqueid();
    applyedge(kEdgeMenuBar);
    // The class's menus, by name ("*" and a number: a menu class by its
    // number).
    mMenuNames.clear();
    classholder cls(getfref());
    if (lsttype* menus = cls.get() ? wrhead::getwmenus(*cls.get()) : nullptr) {
      std::string names;
      for (int32_t n = 1; n <= menus->linecnt(); ++n) {
        str255 name;
        wrhead::menuline(menus, n, name);
        if (name.empty()) continue;
        if (!names.empty()) names += ',';
        names += std::string(name.view());
      }
      mMenuNames = str255(names.c_str(), kCsetNative);
    }
    wndbarsvc().openmenus(this, bar, mMenuNames, 0);
  }
  mBarBits = show ? mBarBits | kBarMenu : mBarBits & static_cast<uchar>(~kBarMenu);
  return bar;
}

// ---------------------------------------------------------------- the menus' layer

namespace {
serviceslot<wndbarservice> gBarSlot;
}  // namespace

tqfld* wndbarservice::makebar(FLDcreateStruct* create) { return new tqfld(create); }
void wndbarservice::openmenus(tqfWndopen*, tqfld*, const strxxx&, uchar) {}
void wndbarservice::removemenus(tqfld*, uchar) {}
void wndbarservice::opentoolgroups(tqfWndopen*, tqfld*, strxxx&, uchar) {}
void wndbarservice::removetoolgroups(tqfld*, uchar) {}
std::vector<appinst*> wndbarservice::barmenus(tqfld*) { return {}; }
std::vector<appinst*> wndbarservice::bargroups(tqfld*) { return {}; }
std::vector<appinst*> wndbarservice::windowgroups(tqfWndopen*) { return {}; }
wndbarservice::added wndbarservice::addmenu(tqfWndopen*, const fmtref&, int32_t, appinst*&) { return added::none; }
bool wndbarservice::removemenu(tqfWndopen*, appinst*) { return false; }
appinst* wndbarservice::addtoolgroup(tqfWndopen*, const fmtref&, appinst*) { return nullptr; }
bool wndbarservice::removetoolgroup(tqfWndopen*, appinst*) { return false; }
void wndbarservice::standardmenu(bool) {}
tqitemref* wndbarservice::makemenuitem(tqfWndopen*, appinst*, tqitemref* parent) {
  delete parent;
  return nullptr;
}
wndbarservice* setwndbarservice(wndbarservice* service) { return gBarSlot.set(service); }
wndbarservice& wndbarsvc() { return gBarSlot.get(); }

void tqfWndopen::setedgestyle(int which, int32_t edge) {
  if (which < 0 || which >= kBars) return;
  mEdges[which] = edge;
  applyedge(which);
}

void tqfWndopen::applyedge(int which) {
  tqfld* bar = which == kEdgeMenuBar ? getmenubarfield() : which == kEdgeToolbar ? gettoolbarfield() : getstatusbar();
  if (bar == nullptr || bar->styleborder() == mEdges[which]) return;
  bar->setstyleborder(mEdges[which]);
  bar->inval(static_cast<const qrect*>(nullptr));
}

void tqfWndopen::setusesheets(bool on) {
  mOptionBits = on ? mOptionBits | kOptionSheets : mOptionBits & static_cast<uchar>(~kOptionSheets);
  if (!tqwnd::isValid(mWnd) || (state(2) & kState2Design)) return;
  mWnd->linkFlags = on ? mWnd->linkFlags | tqwnd::kLinkWantsSheets
                       : mWnd->linkFlags & static_cast<uchar>(~tqwnd::kLinkWantsSheets);
}

int32_t tqfWndopen::gethscroll() {
  long pos = 0;
  if (haswindow()) WNDgetScrollPos(hwnd(), 0, &pos);
  return static_cast<int32_t>(pos);
}

int32_t tqfWndopen::getvscroll() {
  long pos = 0;
  if (haswindow()) WNDgetScrollPos(hwnd(), 1, &pos);
  return static_cast<int32_t>(pos);
}

void tqfWndopen::setscroll(int32_t position, uchar horizontal) {
  if (haswindow()) WNDsetScrollPos(hwnd(), horizontal ? 0 : 1, position, 1);
}

intptr_t tqfWndopen::helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) {
  if (question != kHelpShowText && question != kHelpMenuEnds && question != kHelpMenuStarts)
    return tqwfld::helpRequest(hwnd, question, info);
  tqfStatusbar* bar = (state(2) & kState2Design) ? nullptr : getstatusbar();
  const int16_t pane = bar != nullptr && statusbarshown() ? bar->helppane() : 0;
  // Without a help pane a help text goes to the program's help bar.
  if (pane <= 0) {
    if (question == kHelpShowText && info != nullptr) helpString(info->text[0]);
    return 1;
  }
  if (question == kHelpMenuStarts) {
    bar->saveHelpPaneText();
  } else if (question == kHelpMenuEnds) {
    bar->restoreHelpPaneText();
  } else if (info != nullptr) {
    // The text to show comes in the record's first text.
    bar->setText(pane, std::string(info->text[0].view()), 0);
  }
  return 1;
}
