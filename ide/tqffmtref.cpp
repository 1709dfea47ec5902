// The class-editor window's tie to its class: registration with the
// library, the title, saving, closing; the classification of windows and
// the walk over a class's windows.

#include "ide/tqffmtref.h"

#include "core/text/machine.h"
#include "core/util/resources.h"
#include "fields/tqfruler.h"
#include "ide/designsel.h"
#include "ide/fmttabdialogs.h"
#include "ide/fontchange.h"
#include "ide/iconedit.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "library/inherit.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

namespace {

// The rectangle an editor's window is made with; the editor sizes it.
constexpr qrect kCreateRect{0, 0, 50, 50};

// The constructor and destructor both take the slot from here, so clrwh clears the same slot that
// setwh filled: 1 for kind 200, 0 for the others.
uchar methodslot(int32_t kind) { return kind == kEditMethods ? 1 : 0; }

}  // namespace

// A failed registration does not stop construction: the object is complete, and its maker must
// check regerror() and delete it, as openclasseditor does.
tqfFmtref::tqfFmtref(int32_t kind, int32_t style, int32_t titleres, const fmtref& cls)
    : tqwfld(kind), mRef(cls), mTitleRes(titleres) {
  mLoc.setfref(cls.app, cls.cls);
  mReadOnly = cls.isReadOnlyClass();
  // An empty reference registers nothing and leaves the error at 0.
  if (cls.app != nullptr) mRegError = cls.app->setwh(cls.cls, methodslot(kind), this);
  // The window comes before the title, because settitle returns at once while mWnd is null.
  setWind(new tqwnd(this, kCreateRect, style, 0));
  // A virtual call made during construction runs this class's own settitle, so a subclass that
  // overrides it has to call it again in its own constructor.
  settitle();
}

// Takes things down in the reverse order of the constructor: the rulers first, then the
// registration, and the window last.
tqfFmtref::~tqfFmtref() {
  showRulers(false);
  designrulers::forget(this);
  // Only a registration that succeeded is undone, and only while the library still exists, since
  // an editor can outlive it.
  if (mRegError == 0 && tqappfile::isvalid(mRef.app)) mRef.app->clrwh(mRef.cls, methodslot(fldkind()), this, nullptr);
  deleteownwindow(this);
}

// The location is copied even for an empty reference; only the false answer tells the caller that
// it names no library.
bool tqfFmtref::getLocp(locptype& loc, uchar) const {
  loc = mLoc;
  return mLoc.app != nullptr;
}

namespace {

bool designkind(int32_t kind) { return kind == kEditWindow || kind == kEditRemoteForm || kind == kEditReport; }

}  // namespace

void tqfFmtref::updateRulerPositions(qrect& rect, uchar isPoint, HDCstruct* dc) {
  if (designkind(kind())) mRulers.mark(this, rect, isPoint, dc);
}

// The kind is checked only for showing. Hiding passes for every kind, so the destructor can ask
// for it unconditionally.
void tqfFmtref::showRulers(bool on) {
  if (on && !designkind(kind())) return;
  mRulers.show(this, on);
}

intptr_t tqfFmtref::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The rulers hear messages from kStdMessage up to, but not including, twice that number; the
  // base handles the message afterwards in any case.
  if (message >= kStdMessage && message < 2 * kStdMessage) mRulers.hear(message, wParam, lParam);
  return tqwfld::WndProc(message, wParam, lParam);
}

bool tqfFmtref::setup(FLDcreateStruct* c) {
  if (!tqwfld::setup(c)) return false;
  showClassRulers();
  return true;
}

void tqfFmtref::showClassRulers() {
  if (!designkind(kind())) return;
  // The class is held only while its ruler flag is read; a class that cannot be got leaves the
  // rulers hidden.
  classholder cls(mRef);
  if (cls.get() != nullptr && wrprops::getrulersflag(*cls.get())) showRulers(true);
}

// Builds the library name, the separator and the class name into one text and inserts it into the
// resource's wording. Without a title resource, a window or a library, mTitle keeps what it had.
void tqfFmtref::settitle() {
  if (mTitleRes == 0 || mWnd == nullptr || mRef.app == nullptr) return;
  str255 title;
  rstr(mTitleRes, title);
  str255 name;
  name.assign(mRef.app->getinternalname());
  name.concat(sepch, kCsetNative);
  str255 cls;
  mRef.app->getname(mRef.cls, cls);
  name.concat(cls);
  title.insertstr(name);
  adjustTitleForReadOnly(mReadOnly, title);
  mTitle.assign(title);
}

// concat only appends, so the marked title is built in a second string and copied back.
void tqfFmtref::adjustTitleForReadOnly(bool readonly, strxxx& title) {
  if (!readonly) return;
  str255 mark;
  rstr(kResReadOnlyMark, mark);
  mark.concat(' ', kCsetNative);
  mark.concat(title);
  title.assign(mark);
}

void tqfFmtref::setreadonly(bool readonly) {
  mReadOnly = readonly;
  settitle();
}

int16_t tqfFmtref::select(const strxxx&, const strxxx&) { return 0; }

int16_t tqfFmtref::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

// The call is virtual: an editor that overrides dosave puts its pending changes into the class
// here, and the 0 keeps the library from storing it.
void tqfFmtref::flushclass(tqappfile*, int32_t) { dosave(0); }

// The first typing after a cell is shown drops the old text. With "12" shown and inactive, typing
// "3" gives "3", and then "4" gives "34".
void editbuffer::type(const strxxx& more) {
  if (!active) text.clear();
  active = true;
  text.concat(more);
}

void editbuffer::typechar(uchar character) {
  str255 one;
  one.concat(static_cast<char>(character), kCsetPlatform);
  one.convcset(kCsetNative);
  type(one);
}

// Does nothing before typing has begun. Taking back the last character leaves the buffer active
// and empty, so an emptied entry differs from an untouched one.
void editbuffer::back() {
  if (active && text.len() > 0) text.setlen(static_cast<short>(text.len() - 1));
}

std::string platformtext(const strxxx& given) {
  str255 t(given);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

std::string resourcetext(int32_t number) {
  str255 t;
  rstr(number, t, kCsetPlatform);
  return std::string(t.view());
}

// The object is gone on return, so the caller must not use its pointer again.
void tqfFmtref::close() { delete this; }

void tqfFmtref::bringtofront() { getwnd()->tofront(1, 1); }

void tqfFmtref::setupownwindow(const qrect& place, const strxxx& given) {
  str255 title(given);
  adjustTitleForReadOnly(mReadOnly, title);
  title.convcset(kCsetPlatform);
  setupfieldwindow(*this, place, std::string(title.view()));
}

// The window gets its place first, then the field is set up on that window's port.
void setupfieldwindow(tqwfld& field, const qrect& place, const std::string& title) {
  field.getwnd()->setwrect(place, 1);
  field.getwnd()->settitle(title);
  FLDcreateStruct c;
  c.port = field.getwnd()->window();
  c.style = kWSvisible | kWSclipChildren;
  // The field's rectangle starts at the window's own corner: place {40, 90, 240, 390}, as top,
  // left, bottom, right, gives {0, 0, 200, 300}.
  c.rect = qrect{0, 0, place.bottom - place.top, place.right - place.left};
  field.setup(&c);
  field.setBackgroundFill(0, 0, dlgdraw::kBackground);
}

// The base handles the deletion first, because nothing of the object may be touched after the
// delete.
void tqfFmtref::windowDeleted() {
  tqwfld::windowDeleted();
  delete this;
}

tqfFmtref* tqfFmtref::ofwindow(tqwnd* w) {
  if (!tqwnd::isValid(w) || w->wfld == nullptr) return nullptr;
  return dynamic_cast<tqfFmtref*>(w->wfld);
}

// Goes by the window's kind number alone, not by the type of its field. The three marks are
// cleared first, so a false answer leaves them all 0.
bool isfmtwnd(tqwnd* w, uchar& design, uchar& method, uchar& instance) {
  design = method = instance = 0;
  if (!tqwnd::isValid(w)) return false;
  switch (w->gnum) {
    case kEditMethods: method = 1; return true;
    case kEditMenu: case kEditFile: case kEditWindow: case kEditRemoteForm: case kEditReport: case kEditSearch:
    case kEditReportSort: case kEditReportSortAlt: case kEditSchema: case kEditQuery: case kEditToolbar:
      design = 1;
      return true;
    case kEditInstance: instance = 1; return true;
    default: return false;
  }
}

// Tries the class editors, then the window design, then an open instance; each ofwindow gives null
// for a window that is not its own.
fmtref classofwindow(tqwnd* w) {
  if (tqfFmtref* editor = tqfFmtref::ofwindow(w)) return editor->getfref();
  if (tqfWndMod* design = tqfWndMod::ofwindow(w)) return design->getfref();
  if (tqfWndopen* open = tqfWndopen::ofwindow(w)) return open->getfref();
  return fmtref{};
}

// The walk restarts from fld's window on each call, so the field passed in must still exist: a
// caller that deletes what it finds has to step on first.
bool next(tqwfld*& fld, const fmtref& cls, uchar design, uchar method, uchar instance) {
  tqwnd* at = fld ? fld->getwnd() : nullptr;
  // Cleared before the first exit, so every false answer leaves fld null.
  fld = nullptr;
  if (at != nullptr && !tqwnd::isValid(at)) return false;
  while (tqwnd::nextWindow(at)) {
    uchar d = 0, m = 0, i = 0;
    // The category found must be one of those asked: with design and method asked, an instance
    // window (kind 700) is passed over.
    if (!isfmtwnd(at, d, m, i) || !((d && design) || (m && method) || (i && instance))) continue;
    const fmtref shown = classofwindow(at);
    if (shown.app == nullptr && shown.cls == 0) continue;  // not a class window after all
    if (cls.app != nullptr && !sameclass(shown, cls)) continue;
    fld = at->wfld;
    return true;
  }
  return false;
}

bool next(tqfFmtref*& fld, const fmtref& cls, uchar design, uchar method) {
  tqwfld* at = fld;
  while (next(at, cls, design, method, 0)) {
    // A window of a fitting kind may be filled by a field of another type; the walk steps over it
    // and goes on from there.
    if (auto* editor = dynamic_cast<tqfFmtref*>(at)) {
      fld = editor;
      return true;
    }
  }
  fld = nullptr;
  return false;
}

void gSetReadOnlyClassFlagInDesignWindows(const fmtref& cls) {
  // An empty reference would make next match the editors of every class.
  if (cls.app == nullptr) return;
  const bool readonly = cls.isReadOnlyClass();
  for (tqfFmtref* editor = nullptr; next(editor, cls, 1, 1);) editor->setreadonly(readonly);
  // These windows have lookups of their own: the design by class, the icon editor without one, and
  // the font window by library. The last two are told which class changed.
  if (tqfWndMod* design = tqfWndMod::find(cls)) design->setreadonly();
  gSetReadOnlyInTableWindows(cls, readonly);
  if (tqfZemraPicEditor* icons = tqfZemraPicEditor::find()) icons->classReadOnlyChanged(cls);
  if (tqfFontChange* fonts = tqfFontChange::find(cls.app)) fonts->classReadOnlyChanged(cls);
}
