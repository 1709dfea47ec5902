// The variable list window over its reference: the scope it shows, the
// current row, its title, and opening or finding one.

#include "ide/tqfvlist.h"

#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "engine/method/handlers.h"
#include "platform/cursor.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr intptr_t kCursorWatch = 3;
constexpr int32_t kDocumentStyle = 0x100;
constexpr qrect kCreateRect{0, 0, 50, 50};
// Configuration item of the window's reuse option (group of the value
// list window).
constexpr int32_t kItemReuse = 1001;

bool isfile(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= kFnFileLast); }
bool ishash(int32_t fn) { return (fn >= kFnHash && fn <= kFnHashLast) || fn == kFnHashFloat; }

// The same scope: the same place with the item number left out.
bool samescope(const fldfnxn& a, const fldfnxn& b) {
  return a.loc.app == b.loc.app && a.loc.cls == b.loc.cls && a.loc.inst == b.loc.inst && a.fn == b.fn;
}

}  // namespace

tqfVlist::tqfVlist(const fldfnxn& ref, uchar parameters) : tqwfld(kKind) {
  int32_t reuse = 0;
  CFGgetConfigLong(cfgValueList, kItemReuse, reuse, 0);
  mReuse = reuse != 0 ? 1 : 0;
  setWind(new tqwnd(this, kCreateRect, kDocumentStyle, 0));
  setFnXn(ref, parameters);
}

tqfVlist::~tqfVlist() {
  deleteownwindow(this);
}

void tqfVlist::setFnXn(const fldfnxn& ref, uchar parameters) {
  mRef = ref;
  mParameters = parameters;
  setWindowTitle();
  selectRow(ref);
}

void tqfVlist::selectRow(const fldfnxn& ref) { mCurrentRow = ref.xn; }

void tqfVlist::setWindowTitle() {
  // The titles of the variable scopes come with their lists; a file's
  // fields are titled with the file's name.
  mTitle.clear();
  if (!isfile(mRef.fn)) return;
  str255 name;
  if (!dmcGetfilename(mRef, name)) name.assign(str255("???", kCsetNative));
  rstr(kResVlistFileTitle, mTitle);
  mTitle.insertstr(name);
}

tqfVlist* tqfVlist::ofwindow(tqwnd* w) {
  return windowfieldof<tqfVlist>(w);
}

int16_t doVlist(const fldfnxn& ref, uchar modal, uchar parameters) {
  doSetCursor(kCursorWatch);
  // A modal window holds its caller until it closes: that wait comes with
  // the window layer's event loop.
  if (modal) return kErrCmdUnavailable;
  fldfnxn given(ref);
  tqfVlist* found = nullptr;
  if (!ishash(given.fn)) {
    for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
      if (tqfVlist* v = tqfVlist::ofwindow(w); v && samescope(v->getref(), given)) found = v;
    if (found) found->selectRow(given);
  }
  if (!found) {
    for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
      if (tqfVlist* v = tqfVlist::ofwindow(w); v && v->getreuse()) found = v;
    if (found) found->setFnXn(given, parameters);
  }
  if (!found) found = new tqfVlist(given, parameters);
  found->getwnd()->tofront(1, 1);
  return 0;
}
