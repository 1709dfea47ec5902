// The class browser's options dialog: the library's class type filter as
// ticked types.

#include "ide/classbrowseropts.h"
#include "ide/idedialog.h"

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "ide/checkboxlist.h"
#include "ide/classbrowser.h"
#include "ide/classbrowserlib.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Runs a small window that edits one library's class type filter as a column of tick boxes.
// Opening it builds the child fields and then fills the list from the library's current mask.
// Clicks arrive in fieldevent, where OK turns the ticks back into a mask and hands it to the
// browser's library model. The dialog holds plain pointers to a browser and a library it does not
// own, so it drops them when the library closes and looks the browser up again before using it.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 260, kHeight = 420, kMargin = 8, kButtonWidth = 70, kButtonHeight = 24;
// The texts: the title, the edition's own classes, All and None, OK and
// Cancel.
constexpr int32_t kResTitle = 15020, kResEditionClasses = 22556, kResAll = 18982, kResNone = 18983, kResOK = 18946,
                  kResCancel = 18947;



}  // namespace

tqfClassBrowserOptions::tqfClassBrowserOptions(tqfClassBrowser* browser, tqappfile* library)
    : tqwfld(kKind), mBrowser(browser), mLibrary(library) {
  // The rectangle runs top, left, bottom, right with inclusive ends: 100 to 519 gives the 420
  // units of height.
  setWind(new tqwnd(this, qrect{100, 100, 100 + kHeight - 1, 100 + kWidth - 1}, kWindowStyle, 0));
  sOpenRelativeToBrowser(getwnd(), browser);
  std::string title = idedialog::text(kResTitle);
  str255 name(library->getinternalname());
  name.convcset(kCsetPlatform);
  if (const size_t dollar = title.find('$'); dollar != std::string::npos) title.replace(dollar, 1, name.view());
  getwnd()->settitle(title);
  // The fields must exist before loadlist, which finds the list by its field number and does
  // nothing without it.
  makefields();
  loadlist();
  getwnd()->tofront(1, 1);
}

tqfClassBrowserOptions::~tqfClassBrowserOptions() { deleteownwindow(this); }

tqfClassBrowserOptions* tqfClassBrowserOptions::find() { return findwindowfield<tqfClassBrowserOptions>(); }

tqfCheckBoxList* tqfClassBrowserOptions::list() const {
  return dynamic_cast<tqfCheckBoxList*>(const_cast<tqfClassBrowserOptions*>(this)->findChild(kList, 0, kAnyLevel));
}

void tqfClassBrowserOptions::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // The layout is worked up from the bottom edge. With a client bottom of 420, OK and Cancel start
  // at 388, All and None at 356, and the list ends at 348.
  const int32_t buttons = client.bottom - kMargin - kButtonHeight;
  FLDcreateStruct l = idedialog::child(this, kList, tqfCheckBoxList::kKind,
                             qrect{client.top + kMargin, client.left + kMargin, buttons - 2 * kMargin - kButtonHeight,
                                   client.right - kMargin});
  l.border = WNDborderStruct(1);
  idedialog::place(new tqfCheckBoxList(&l), l);
  const int32_t row2 = buttons - kMargin - kButtonHeight;
  for (int32_t n : {kAll, kNone}) {
    const int32_t left = client.left + kMargin + (n - kAll) * (kButtonWidth + kMargin);
    FLDcreateStruct c = idedialog::child(this, n, tqfPush::kKind, qrect{row2, left, row2 + kButtonHeight, left + kButtonWidth});
    auto* b = new tqfExpbutton(&c);
    b->setlabel(idedialog::text(n == kAll ? kResAll : kResNone));
    idedialog::place(b, c);
  }
  for (int32_t n : {kCancel, kOK}) {
    // Cancel is shifted left by one button and a margin, 78 units, so OK stands at the right edge.
    const int32_t right = client.right - kMargin - (n == kCancel ? kButtonWidth + kMargin : 0);
    FLDcreateStruct c = idedialog::child(this, n, tqfPush::kKind, qrect{buttons, right - kButtonWidth, buttons + kButtonHeight, right});
    auto* b = new tqfExpbutton(&c);
    b->setlabel(idedialog::text(n == kOK ? kResOK : kResCancel));
    idedialog::place(b, c);
  }
}

void tqfClassBrowserOptions::loadlist() {
  tqfCheckBoxList* l = list();
  if (l == nullptr) return;
  CBRlibrary* model = mBrowser ? mBrowser->findLib(mLibrary) : nullptr;
  // Without a model the ticks come from the mask that a stored value of 0 stands for.
  const uint32_t current = model ? model->mask() : CBRlibrary::fromstored(0);
  std::vector<tqfCheckBoxList::line> lines;
  if (isquorvel()) lines.push_back({idedialog::text(kResEditionClasses), 1, (current & 1) != 0});
  for (fmtty type : cbrtypes::sCBRsortedTypes()) {
    const int32_t bit = tqfClassBrowser::fmttyToBit(type);
    // Each line's value is its type's bit, so bit 3 gives 8; line value 1 above is bit 0, the
    // edition's own classes.
    lines.push_back({cbrtypes::getClassTypeText(type), static_cast<int32_t>(1u << bit), (current & (1u << bit)) != 0});
  }
  l->setlines(std::move(lines));
  l->setcurrent(1);
}

uint32_t tqfClassBrowserOptions::mask() const {
  tqfCheckBoxList* l = list();
  return l ? static_cast<uint32_t>(l->setvalue()) : 0;
}

void tqfClassBrowserOptions::ok() {
  if (tqfClassBrowser::smBrowserList != nullptr && mBrowser != nullptr) {
    // The browser may show another library now: its own is the one the
    // dialog filters.
    for (tqfClassBrowser* b = tqfClassBrowser::smBrowserList; b; b = b->nextBrowser())
      if (b == mBrowser) {
        if (CBRlibrary* model = b->findLib(mLibrary)) {
          // The mask goes in before initialiseLevel, so the level is set up under the new filter.
          model->setVisibleClassMask(mask());
          b->initialiseLevel();
        }
        break;
      }
  }
}

bool tqfClassBrowserOptions::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (field == nullptr || what != kClick) return true;
  const int32_t n = field->fieldnumber();
  // All and None only change ticks; the library's mask stays as it was until OK.
  if ((n == kAll || n == kNone) && list()) list()->tickall(n == kAll);
  if (n == kOK || n == kCancel) {
    if (n == kOK) ok();
    // The click comes from a child of this window, so closing is put off until the event is over.
    idedialog::closesoon(this);
  }
  return true;
}

intptr_t tqfClassBrowserOptions::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdLibraryClosed && reinterpret_cast<tqappfile*>(wParam) == mLibrary) {
    // With both pointers cleared, a later ok() does nothing.
    mLibrary = nullptr;
    mBrowser = nullptr;
    wClose(0, 0);
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfClassBrowserOptions::windowDeleted() {
  // The window's link back is cut before the object goes, and only if it still points here.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  // The object frees itself, so no member may be touched after this.
  delete this;
}

int16_t doBrowserOptions(tqfClassBrowser* browser) {
  // An open dialog keeps its own browser and library, even when another browser asks.
  if (tqfClassBrowserOptions* open = tqfClassBrowserOptions::find()) {
    open->getwnd()->tofront(1, 1);
    return 0;
  }
  CBRlibrary* lib = browser ? browser->getCurrentLib() : nullptr;
  if (lib == nullptr) return 0;
  // No pointer is kept here: find() reaches the dialog later and windowDeleted frees it.
  new tqfClassBrowserOptions(browser, lib->library());
  return 0;
}
