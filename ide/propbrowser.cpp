// The web browser choice: its window, the installed browsers listed, the
// file dialog, and the choice kept in the configuration file.

#include "ide/propbrowser.h"

#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "fields/tqfedit.h"
#include "ide/fvalwindow.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/propformat.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "platform/dlgdraw.h"
#include "platform/navigate.h"
#include "platform/tqwnd.h"
#include "server/browser.h"
#include "windows/ownwindow.h"

namespace {

// Rectangles here run top, left, bottom, right with inclusive edges: the path entry covers rows 10
// to 32, so it is 23 pixels high, and the right edge 389 leaves a margin of ten in the 400 wide
// window.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 400, kHeight = 230;
constexpr qrect kPathPlace{10, 10, 32, 299};
constexpr qrect kBrowsePlace{9, 308, 33, 389};
constexpr qrect kListPlace{42, 10, 180, 389};
constexpr qrect kOKPlace{192, 228, 216, 298};
constexpr qrect kCancelPlace{192, 308, 216, 389};
// The chosen browser's item; the buttons' texts.
constexpr short kItemBrowser = 1;
constexpr int32_t kResOK = 21244, kResCancel = 18947, kResBrowse = 1951;

}  // namespace

tqfSelectWebBrowser::tqfSelectWebBrowser(const qpoint* at) : tqwfld(kKind) {
  qrect place{0, 0, kHeight - 1, kWidth - 1};
  if (at != nullptr) {
    place = qrect{at->v, at->h, at->v + kHeight - 1, at->h + kWidth - 1};
    popupProp::keeponscreen(place);
  } else {
    qrect screen{};
    GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
    // The added 1 makes up for the inclusive edges: with screen rows 0 to 767 the top is (0 + 767
    // + 1 - 230) / 2 = 269 and the bottom 498, which leaves 269 rows free on both sides.
    const int32_t top = (screen.top + screen.bottom + 1 - kHeight) / 2, left = (screen.left + screen.right + 1 - kWidth) / 2;
    place = qrect{top, left, top + kHeight - 1, left + kWidth - 1};
  }
  setWind(new tqwnd(this, place, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(propertytitle(kAttribute));
  // If this fails, mPath and mList stay null, which is why the later steps and the actions test
  // them.
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct e = idedialog::child(this, kPath, tqfEdit::kKind, kPathPlace, 2);
    mPath = static_cast<tqfEdit*>(idedialog::place(new tqfEdit(&e), e));
    const struct {
      int32_t number, text;
      qrect r;
      void (tqfSelectWebBrowser::*act)();
    } buttons[] = {{kBrowse, kResBrowse, kBrowsePlace, &tqfSelectWebBrowser::browse},
                   {kOK, kResOK, kOKPlace, &tqfSelectWebBrowser::save},
                   {kCancel, kResCancel, kCancelPlace, &tqfSelectWebBrowser::cancel}};
    for (const auto& b : buttons) {
      FLDcreateStruct c = idedialog::child(this, b.number, tqfPush::kKind, b.r);
      // The member pointer is copied into the closure because b refers to a table that is gone
      // once the constructor returns.
      auto* button = new tqfPaneButton(&c, [this, act = b.act](int32_t) { (this->*act)(); });
      button->setlabel(idedialog::text(b.text));
      idedialog::place(button, c);
    }
    FLDcreateStruct l = idedialog::child(this, kList, tqfListField::kKind, kListPlace, 2);
    l.style |= kWSvScroll;
    // The first callback copies a listed line into the entry; the second ignores its line number
    // and saves what the entry holds at that moment.
    mList = static_cast<tqfChoiceList*>(idedialog::place(
        new tqfChoiceList(&l, [this](int32_t n) { choose(n); }, [this](int32_t) { save(); }), l));
  }
  if (mList != nullptr) {
    qlist found;
    found.clear(listText);
    gLoadWebBrowserList(found);
    for (int32_t n = 1; n <= found.linecnt(); ++n) {
      str255 text;
      found.getline(n, &text);
      mList->insertLine(0, idedialog::platform(text), 0);
    }
    // The names can go now, since choose reads the text back from the list field and not from
    // here.
    found = qnil;
    mList->setUpScrollRange(0);
  }
  if (mPath != nullptr) {
    str255 chosen;
    CFGgetConfigString(cfgWebBrowser, kItemBrowser, chosen, str255());
    mPath->settext(idedialog::platform(chosen));
    mPath->setSelection(0, 0);
  }
  getwnd()->tofront(1, 1);
  if (mPath != nullptr) {
    tqfld::setCurField(mPath);
    tqfld::setFocusField(mPath);
  }
}

tqfSelectWebBrowser::~tqfSelectWebBrowser() { deleteownwindow(this); }

// The window's link to this field is cut while the field still exists. The delete has to stay
// last, as no member may be touched after it.
void tqfSelectWebBrowser::windowDeleted() {
  mPath = nullptr;
  mList = nullptr;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

void tqfSelectWebBrowser::choose(int32_t n) {
  // Lines count from 1, so 0 and numbers past the end leave the entry as it was.
  if (mPath == nullptr || mList == nullptr || n < 1 || n > mList->lineCnt()) return;
  mPath->settext(mList->getLine(n));
  mPath->inval(nullptr);
}

void tqfSelectWebBrowser::browse() {
  if (mPath == nullptr) return;
  tXNavInfo info;
  info.title = propertytitle(kAttribute);
  const std::string now = mPath->gettext();
  // An entry of /apps/web/viewer opens the dialog in /apps/web; without a slash the path in info
  // is left as it was made.
  if (const size_t slash = now.find_last_of('/'); slash != std::string::npos) info.path = now.substr(0, slash);
  // The entry changes only when the call returns 0 and the confirmed flag is set.
  if (XNavigate(kNavOpen, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return;
  std::string path = info.path;
  if (!path.empty() && path.back() != '/') path += '/';
  mPath->settext(path + info.name);
  mPath->inval(nullptr);
}

void tqfSelectWebBrowser::save() {
  // The flag is shared with cancel, so the first of the two to run decides and a second click
  // before the window closes does nothing.
  if (mClosing || mPath == nullptr) return;
  mClosing = true;
  CFGsetConfigString(cfgWebBrowser, kItemBrowser, str255(mPath->gettext().c_str(), kCsetPlatform));
  // The file is written before the inspector is told to update its row.
  CFGsave();
  gPropertyInspectorUpdateAnum(kAttribute, 1);
  idedialog::closesoon(this);
}

void gModalPromptForWebBrowser() {
  if (!isdevelopment()) return;
  auto* prompt = new tqfSelectWebBrowser(nullptr);
  // The prompt is not deleted here and its pointer must not be used after the wait, because
  // windowDeleted deletes the field.
  gWaitModal(prompt->getwnd());
}

namespace {
// The comma expression registers the prompt while the program's statics are initialised; the
// constant exists just to give the call a place to run.
const bool gPrompting = (setBrowserPrompt(&gModalPromptForWebBrowser), true);
}  // namespace

void tqfSelectWebBrowser::cancel() {
  if (mClosing) return;
  mClosing = true;
  idedialog::closesoon(this);
}
