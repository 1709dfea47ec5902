// The file class editor's connections, data mode and estimated record
// count windows (see filemodwindows.h): their fields, what each click and
// entry does, and what closing stores into the editor's class.

#include "ide/filemodwindows.h"

#include <algorithm>
#include <cassert>

#include "core/iface/datamodes.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "ide/designmenu.h"
#include "ide/filemod.h"
#include "ide/idedialog.h"
#include "library/appfile.h"
#include "library/filefmt.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

// Builds three small windows over the editor's class record and writes their contents back when
// they close. The base class creates the window and registers it as the editor's satellite; each
// derived constructor then fills in its fields from the record. Clicks and entries arrive in
// fieldevent, which handles OK and Cancel and passes the rest to the window's event. Each way of
// closing goes through finish, which runs apply or dropped once, and it must do so while the
// editor pointer is still set.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kMargin = 10, kRowStep = 26, kEntryHeight = 20;
// The titles (each with the class name), the data modes' labels, the
// count's label and refusal, the usage line and the refused connection.
constexpr int32_t kResConnections = 17500, kResDataMode = 17501, kResEstimate = 17502, kResFirstMode = 17503,
                  kResCountLabel = 17507, kResBadCount = 17508;
constexpr int32_t kResUsage = 17810;
constexpr int16_t kErrTooManyConnections = 3006;
constexpr int32_t kBytesPerKilobyte = 1024;
// The window sizes.
constexpr int32_t kConnectionsWidth = 300, kConnectionsHeight = 320, kModeWidth = 260, kModeHeight = 190,
                  kEstimateWidth = 340, kEstimateHeight = 140;
// The count's usage line (text 902 of the window).
constexpr int32_t kUsageTop = kMargin + kRowStep + 6;

// The class name is inserted into the resource's title text; with no library in the reference an
// empty name is inserted instead.
std::string titleof(int32_t res, tqfMNewfilemod* editor) {
  str255 title, name;
  rstr(res, title);
  const fmtref& cls = editor->getfref();
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  return platformtext(title);
}

using designmenu::refuse;

}  // namespace

// ---------------------------------------------------------------- what the windows share

tqfFilemodWindow::tqfFilemodWindow(int32_t kind, tqfMNewfilemod* editor, int32_t width, int32_t height, int32_t title)
    : tqwfld(kind), mEditor(editor) {
  assert(editor != nullptr);
  // The order is top, left, bottom, right, with the last row and column included: a height of 320
  // gives a bottom of 439. The position is provisional, as centreWindow moves the window below.
  qrect r{120, 200, 120 + height - 1, 200 + width - 1};
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  getwnd()->settitle(titleof(title, editor));
  if (setupInWindow()) setBackgroundFill(0, 0, dlgdraw::kBackground);
  getwnd()->centreWindow();
  // In the editor's group: the editor stays the group's field while this
  // is on top, and closes this when it stops being it.
  if (editor->getwnd() != nullptr) getwnd()->setgrpfld(editor, 1);
  editor->setsatellite(this);
}

tqfFilemodWindow::~tqfFilemodWindow() {
  // The editor may already hold another satellite, so its pointer is cleared only if it still
  // names this window. After closeKeeping mEditor is null and there is nothing to clear.
  if (mEditor != nullptr && mEditor->satellite() == this) mEditor->setsatellite(nullptr);
  deleteownwindow(this);
}

qrect tqfFilemodWindow::clientrect() const { return idedialog::client(hwnd()); }

void tqfFilemodWindow::label(const qrect& r, const std::string& text) { mLabels.emplace_back(r, text); }

bool tqfFilemodWindow::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  for (const auto& [r, text] : mLabels) dlgdraw::text(ps->dc, r.left, r.top, text);
  return true;
}

void tqfFilemodWindow::finish() {
  if (mFinished) return;
  // Set before apply runs, so a second call made while apply is showing a refusal, or later from
  // windowDeleted, stores nothing again.
  mFinished = true;
  if (mApply) apply();
  else dropped();
}

void tqfFilemodWindow::closeKeeping() {
  // Has to come first: apply and dropped reach the class record through mEditor, which is set to
  // null below.
  finish();
  // The editor may open another at once, or close before this goes.
  if (mEditor != nullptr && mEditor->satellite() == this) mEditor->setsatellite(nullptr);
  mEditor = nullptr;
  idedialog::closesoon(this);
}

void tqfFilemodWindow::closeCancelling() {
  // Clearing the flag makes finish call dropped instead of apply; the rest of the closing is the
  // same.
  mApply = false;
  closeKeeping();
}

bool tqfFilemodWindow::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == nullptr) return true;
  const bool click = what == kClick || what == kAccept;
  if (click && field->fieldnumber() == kOK) {
    closeKeeping();
    return true;
  }
  if ((click && field->fieldnumber() == kCancel) || what == kClose) {
    closeCancelling();
    return true;
  }
  return event(field, what, line);
}

void tqfFilemodWindow::windowDeleted() {
  // Covers a window closed without OK or Cancel, and does nothing if closeKeeping already ran. It
  // must precede the delete, after which no member may be touched.
  finish();
  tqwfld::windowDeleted();
  delete this;
}

// ---------------------------------------------------------------- the connections

tqfCfilemod::tqfCfilemod(tqfMNewfilemod* editor)
    : tqfFilemodWindow(kKind, editor, kConnectionsWidth, kConnectionsHeight, kResConnections) {
  if (!haswindow()) return;
  const fmtref& own = editor->getfref();
  filefmt& fmt = editor->fmt();
  str255 name;
  // next moves n on from 0 to each file class in turn, and a 0 ends the walk. The three vectors
  // grow together, so index k in each of them describes list line k + 1.
  for (int32_t n = 0; own.app != nullptr && own.app->next(n, kFmtFile, &name, 1, 0) && n != 0;) {
    if (n == own.cls) continue;
    mClasses.push_back(n);
    mNames.push_back(platformtext(name));
    mOn.push_back(fmt.isconnected(n));
  }
  const qrect all = clientrect();
  const int32_t bottom = all.bottom - idedialog::kButtonMargin * 2 - idedialog::kButtonHeight;
  FLDcreateStruct c = idedialog::child(this, kList, tqfExplist::kKind, qrect{kMargin, kMargin, bottom, all.right - kMargin}, 1);
  mList = static_cast<tqfExplist*>(idedialog::place(new tqfExplist(&c), c));
  showlines();
  if (mList != nullptr && !mClasses.empty()) mList->setcurrent(1);
  idedialog::okcancel(this, kOK, kCancel);
  getwnd()->tofront(1, 1);
}

void tqfCfilemod::showlines() {
  if (mList == nullptr) return;
  std::vector<std::string> lines;
  for (size_t k = 0; k < mNames.size(); ++k) lines.push_back((mOn[k] ? "*" : " ") + mNames[k]);
  // The current line is read before the lines are replaced and set again afterwards, so a toggle
  // leaves the selection where it was.
  const int32_t keep = mList->current();
  mList->setlines(std::move(lines));
  mList->setcurrent(keep);
}

// Changes only mOn and the list; the class record is untouched until apply, which is why Cancel
// has nothing to undo here.
int16_t tqfCfilemod::toggle(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mOn.size())) return 0;
  const size_t at = static_cast<size_t>(line - 1);
  // The limit is tested only when turning a line on, so a line can be turned off even when the
  // list is full.
  if (!mOn[at] && std::count(mOn.begin(), mOn.end(), true) >= kFileMaxConnections) {
    refuse(kErrTooManyConnections);
    return kErrTooManyConnections;
  }
  mOn[at] = !mOn[at];
  showlines();
  return 0;
}

bool tqfCfilemod::event(tqfld* field, int32_t what, int32_t line) {
  if (field->fieldnumber() == kList && what == kDoubleClick) toggle(line);
  return true;
}

void tqfCfilemod::apply() {
  // Those taken off first, so that a full list takes the new ones.
  filefmt& fmt = mEditor->fmt();
  // The first pass disconnects, the second connects. With twelve connections and one swapped for
  // another, the count goes 12, 11, 12 and never reaches 13. Lines that already match the record
  // are skipped.
  for (const bool on : {false, true})
    for (size_t k = 0; k < mClasses.size(); ++k)
      if (mOn[k] == on && fmt.isconnected(mClasses[k]) != on) fmt.setconnection(mClasses[k], on ? 1 : 0);
}

// ---------------------------------------------------------------- the data mode

tqfSfilemod::tqfSfilemod(tqfMNewfilemod* editor)
    : tqfFilemodWindow(kKind, editor, kModeWidth, kModeHeight, kResDataMode) {
  if (!haswindow()) return;
  dmdtype mode = kDmdReadWrite;
  editor->fmt().getfilemode(mode);
  const int32_t right = clientrect().right - kMargin;
  // Rows start at 10, 36, 62 and 88, and the labels are resources 17503 to 17506, in the order of
  // modes 0 to 3.
  for (short n = 1; n <= kButtons; ++n) {
    const int32_t top = kMargin + (n - 1) * kRowStep;
    FLDcreateStruct c = idedialog::child(this, n, tqfRadio::kKind, qrect{top, kMargin, top + kEntryHeight, right});
    auto* b = new tqfExpradio(&c);
    b->setlabel(idedialog::text(kResFirstMode + n - 1));
    mButtons.push_back(static_cast<tqfExpradio*>(idedialog::place(b, c)));
  }
  // The default mode shows as the last button.
  choose(static_cast<short>(mode >= kDmdReadWrite && mode < kButtons ? mode + 1 : kButtons));
  idedialog::okcancel(this, kOK, kCancel);
  getwnd()->tofront(1, 1);
}

// Sets or clears every button, which is what keeps exactly one checked.
void tqfSfilemod::choose(short n) {
  for (short k = 1; k <= kButtons; ++k)
    if (tqfExpradio* b = button(k)) b->check(k == n ? 1 : 0);
}

int32_t tqfSfilemod::mode() const {
  for (short k = 1; k <= kButtons; ++k)
    if (tqfExpradio* b = button(k); b != nullptr && b->isChecked()) return k - 1;
  return kDmdReadWrite;
}

bool tqfSfilemod::event(tqfld* field, int32_t what, int32_t) {
  const int32_t n = field->fieldnumber();
  if (what == kClick && n >= 1 && n <= kButtons) choose(static_cast<short>(n));
  return true;
}

void tqfSfilemod::apply() {
  const dmdtype chosen = mode();
  mEditor->fmt().setfilemode(chosen);
  // The open data file takes the mode too.
  const fmtref& cls = mEditor->getfref();
  // Stays 0 unless the library passes isvalid, so the setdmd call below is reached only with a
  // valid library.
  int32_t fileno = 0;
  if (tqappfile::isvalid(cls.app)) cls.app->getfn(cls.cls, fileno);
  if (fileno != 0 && mainStack != nullptr) cls.app->setdmd(mainStack, fileno, chosen);
}

// ---------------------------------------------------------------- the estimated count

tqfEfilemod::tqfEfilemod(tqfMNewfilemod* editor)
    : tqfFilemodWindow(kKind, editor, kEstimateWidth, kEstimateHeight, kResEstimate) {
  if (!haswindow()) return;
  // Kept for dropped, because store writes to the record while the window is still open.
  editor->fmt().getestcnt(mStarted);
  const std::string caption = idedialog::text(kResCountLabel);
  const int32_t labelwidth = dlgdraw::textwidth(caption) + kMargin;
  label(qrect{kMargin + 3, kMargin, kMargin + kEntryHeight, kMargin + labelwidth}, caption);
  FLDcreateStruct c = idedialog::child(this, kCount, tqfEdit::kKind,
                                       qrect{kMargin, kMargin + labelwidth, kMargin + kEntryHeight, kMargin + labelwidth + 110}, 1);
  auto* e = new tqfExpentry(&c);
  e->show(std::to_string(mStarted));
  mCount = static_cast<tqfExpentry*>(idedialog::place(e, c));
  // Must remain the last label added: store rewrites the usage line through mLabels.back().
  label(qrect{kUsageTop, kMargin, kUsageTop + kEntryHeight, clientrect().right - kMargin}, usage());
  idedialog::okcancel(this, kOK, kCancel);
  getwnd()->tofront(1, 1);
}

std::string tqfEfilemod::usage() const {
  int32_t least = 0, most = 0, leastrec = 0, mostrec = 0;
  filefmt::usageparts parts;
  // Only the byte counts in parts are used; the other four results are required by the call and
  // ignored.
  mEditor->fmt().estusage(0, least, most, leastrec, mostrec, &parts);
  str255 text;
  rstr(kResUsage, text);
  // Data size goes in first, then index size, matching the order in the text. The division drops
  // the remainder, so 2047 bytes show as 1.
  text.insertstr(str255(std::to_string(parts.databytes / kBytesPerKilobyte).c_str(), kCsetNative));
  text.insertstr(str255(std::to_string(parts.indexbytes / kBytesPerKilobyte).c_str(), kCsetNative));
  return platformtext(text);
}

int16_t tqfEfilemod::store(const std::string& text) {
  // Signs, blanks and an empty text are refused. Nine digits give at most 999999999, which fits 32
  // bits, so stoi below cannot overflow.
  const bool digits = !text.empty() && text.size() <= static_cast<size_t>(kMostDigits) &&
                      std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!digits) {
    refuse(kResBadCount);
    return kResBadCount;
  }
  mEditor->fmt().setestcnt(std::stoi(text));
  // The usage line follows.
  if (!mLabels.empty()) mLabels.back().second = usage();
  // paint draws the labels, so the new usage text appears only after a repaint.
  if (haswindow()) inval(nullptr);
  return 0;
}

bool tqfEfilemod::event(tqfld* field, int32_t what, int32_t) {
  if (field->fieldnumber() != kCount || what != kData || mCount == nullptr) return true;
  // A refused count returns false to the caller through fieldevent.
  return store(mCount->gettext()) == 0;
}

void tqfEfilemod::apply() {
  int32_t now = 0;
  mEditor->fmt().getestcnt(now);
  // Compared as text with the stored count, so one already stored on leaving the entry is not
  // stored twice. With 200 stored and "500" still in the entry, 500 is stored now.
  if (mCount != nullptr && mCount->gettext() != std::to_string(now)) store(mCount->gettext());
}

// Undoes counts that store already wrote: opened at 200, changed to 500 and cancelled, the record
// returns to 200.
void tqfEfilemod::dropped() { mEditor->fmt().setestcnt(mStarted); }
