// The format table windows: opening one per table and library, the list
// and the edit field over the library's working copy, checking an entry
// before it is kept, saving on OK and reading the table back otherwise.

#include "ide/fmttabdialogs.h"

#include <cstdio>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "ide/idedialog.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/dformtab.h"
#include "library/fmttables.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kDateChars = 31;
constexpr int32_t kFormatChars = 80;

// The title resource of a window number.
int32_t titleof(int32_t number) {
  switch (number) {
    case 660:
      return 15313;
    case 661:
      return 15316;
    case 662:
      return 15314;
    case 663:
      return 15315;
    case 664:
      return 15312;
    default:
      return 0;
  }
}

void showcode(int16_t code) {
  str255 text;
  rstr(code, text);
  okText(code, text);
}

}  // namespace

// ---------------------------------------------------------------------------
// The common window

tqfChangetables::tqfChangetables(int32_t number, tqappfile* lib, int32_t maxchars)
    : tqwfld(number), mLib(lib), mMaxChars(maxchars) {
  // The size the window's drawing is laid out for.
  setWind(new tqwnd(this, qrect{80, 160, 80 + kOpenHeight - 1, 160 + kOpenWidth - 1}, 0, 0));
  if (setupInWindow()) {
    setBackgroundFill(0, 0, 0xECECEC);
    makefields();
  }
  mWnd->tofront(1, 1);
}

tqfChangetables::~tqfChangetables() { deleteownwindow(this); }

uint32_t tqfChangetables::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  // The window is never made smaller than its drawing is laid out for.
  if (msg == kWMminMax && lParam != 0) {
    const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackv = kOpenHeight;
    info->mintrackh = kOpenWidth;
    return answer;
  }
  return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqfChangetables::setup() {
  mReadOnly = mRef.cls != 0 && mRef.isReadOnlyClass();
  setTitle();
  for (short i = 1; i <= kEntries; i++) setline(i);
  mCurrent = 0;
  setcurfldno(1);
}

const str255& tqfChangetables::line(short n) const {
  static const str255 none;
  return n >= 1 && n <= kEntries ? mLines[n - 1] : none;
}

void tqfChangetables::setline(short index) {
  char number[8];
  std::snprintf(number, sizeof number, "%d", index);
  str255 text(kCsetNative);
  entry(index, text);
  str255& l = mLines[index - 1];
  l.set(number, kCsetNative);
  l.justify(text, kTabPosition, 0, 1, 0);
  if (mListField) {
    const std::string shown(l.view());
    mListField->putLine(index, &shown, index);
  }
}

void tqfChangetables::setcurfldno(short index) {
  if (mCurrent) updatetablestring(mEdit, mCurrent);
  if (index == mCurrent) return;
  mCurrent = index;
  if (index) updateeditstring(index);
  if (mListField) mListField->setcline(index, 1, 1, 0);
  showedit();
}

void tqfChangetables::takeedit() {
  if (mReadOnly || mEditField == nullptr) return;
  mEdit.set(mEditField->gettext().c_str(), kCsetNative);
  if (mEdit.len() > mMaxChars) mEdit.setlen(static_cast<short>(mMaxChars));
}

void tqfChangetables::showedit() {
  if (mEditField == nullptr) return;
  mEditField->setReadOnly(mReadOnly);
  const std::string shown(mEdit.view());
  if (mEditField->gettext() != shown) mEditField->settext(shown);
}

void tqfChangetables::setTitle() {
  str255 title;
  rstr(titleof(number()), title);
  if (tqappfile::isvalid(mLib)) title.insertstr(mLib->getinternalname());
  tqfFmtref::adjustTitleForReadOnly(mReadOnly, title);
  mTitle.assign(title);
  if (tqwnd* w = getwnd()) w->settitle(idedialog::platform(mTitle));
}

void tqfChangetables::updatetablestring(const strxxx& text, short index) {
  if (index < 1 || index > kEntries) return;
  setentry(index, text);
  setline(index);
}

void tqfChangetables::updateeditstring(short index) {
  if (index < 1 || index > kEntries) return;
  entry(index, mEdit);
}

bool tqfChangetables::isvalidtablestring() { return true; }
int16_t tqfChangetables::willClose() { return 0; }

void tqfChangetables::type(const strxxx& text) {
  if (mReadOnly) return;
  mEdit.assign(text);
  if (mEdit.len() > mMaxChars) mEdit.setlen(static_cast<short>(mMaxChars));
  showedit();
}

bool tqfChangetables::leaveedit() {
  if (mReadOnly) return true;  // nothing was typed
  takeedit();
  if (!isvalidtablestring()) return false;
  setcurfldno(mCurrent);
  return true;
}

void tqfChangetables::click(short n) {
  if (n < 1 || n > kEntries || n == mCurrent) return;
  // Leaving the edit field for the list checks what was typed first: a
  // refused text stays in the field, its entry current.
  if (!leaveedit()) {
    if (mListField) mListField->setcline(mCurrent, 1, 1, 0);
    return;
  }
  setcurfldno(n);
}

void tqfChangetables::doubleclick(short n) {
  click(n);
  ok();
}

bool tqfChangetables::ok() {
  if (mReadOnly) {
    cancel();  // nothing could be changed: nothing is written
    return true;
  }
  if (!leaveedit()) return false;
  mOk = 1;
  if (const int16_t err = willClose()) {
    // The window stays with the edits, so that what is shown is not lost
    // and differs from the library's only until it is saved or cancelled.
    mOk = 0;
    showcode(err);
    return false;
  }
  delete this;
  return true;
}

void tqfChangetables::cancel() {
  mOk = 0;
  willClose();
  delete this;
}

bool tqfChangetables::wClose(uchar, uchar) {
  cancel();
  return true;
}

void tqfChangetables::readonlychanged(const fmtref& cls, bool readonly) {
  if (mRef.cls == 0 || !sameclass(cls, mRef)) return;
  mReadOnly = readonly;
  setTitle();
  showedit();
}

// ---------------------------------------------------------------------------
// Date formats

tqfChangedates::tqfChangedates(tqappfile* lib) : tqfChangetables(kDates, lib, kDateChars) {
  loaddformtab(mLib, &mRef);
  setup();
}

void tqfChangedates::entry(short index, str255& text) const { getdformval(mLib, index, text, true); }
void tqfChangedates::setentry(short index, const strxxx& text) { setdformval(mLib, index, text); }

int16_t tqfChangedates::willClose() {
  if (mOk) {
    setcurfldno(mCurrent);
    const int16_t err = savedformtab(mLib);
    // Saved or not, the library's date formats are the edited ones now:
    // the windows that show dates show them again.
    tqfld::stdMessAll(kStdDateFormatsChanged, reinterpret_cast<intptr_t>(mLib), 0);
    return err;
  }
  loaddformtab(mLib, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------
// Number, boolean and text formats and input masks

tqfChangeformats::tqfChangeformats(short kind, tqappfile* lib)
    : tqfChangetables(kDates + kind, lib, kFormatChars), mKind(kind) {
  loadformtable(mLib, mKind, &mRef);
  setup();
}

void tqfChangeformats::entry(short index, str255& text) const {
  text.clear();
  gettablestr(mLib, mKind, index, text);
}
void tqfChangeformats::setentry(short index, const strxxx& text) { settablestr(mLib, mKind, index, text); }

bool tqfChangeformats::isvalidtablestring() {
  if (mCurrent == 0 || mKind < 1 || mKind > 4) return true;
  str255 message;
  const short valid = mKind == 4 ? isvalidmaskstring(mEdit, message) : isvalidformatstring(mEdit, mKind, message);
  if (valid) return true;
  okText(0, message);
  return false;
}

int16_t tqfChangeformats::willClose() {
  if (mOk) {
    setcurfldno(mCurrent);
    return saveformtable(mLib, mKind);
  }
  loadformtable(mLib, mKind, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------
// Opening

tqfChangetables* findChangetables(int32_t number, const tqappfile* lib) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (w->gnum != number) continue;
    auto* window = dynamic_cast<tqfChangetables*>(w->wfld);
    if (window && window->needsApp(lib)) return window;
  }
  return nullptr;
}

namespace {

// The code that forbids writing a table of lib; 0 when it may be written.
int16_t writeable(tqappfile* lib, const char* name) {
  tqappfileStd* store = tqappfileStd::openstore(lib);
  if (!store) return 1;
  return store->isTableWriteable(str255(name, kCsetNative));
}

bool tofront(int32_t number, tqappfile* lib) {
  tqfChangetables* open = findChangetables(number, lib);
  if (!open) return false;
  open->getwnd()->tofront(1, 1);
  return true;
}

}  // namespace

int16_t doChangeformats(short kind, tqappfile* lib) {
  const char* name = formtablename(kind);
  if (!name) return 1;
  if (const int16_t err = writeable(lib, name)) return err;
  if (!tofront(tqfChangetables::kDates + kind, lib)) new tqfChangeformats(kind, lib);
  return 0;
}

int16_t doChangedates(tqappfile* lib) {
  if (const int16_t err = writeable(lib, "#DFORMS")) return err;
  if (!tofront(tqfChangetables::kDates, lib)) new tqfChangedates(lib);
  return 0;
}

void gSetReadOnlyInTableWindows(const fmtref& cls, bool readonly) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (auto* window = dynamic_cast<tqfChangetables*>(w->wfld)) window->readonlychanged(cls, readonly);
  }
}
