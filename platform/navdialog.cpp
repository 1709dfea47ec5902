// The file dialog's window: its layout, painting, keys, typing and clicks,
// walking through folders, and the modal loop that runs it.

#include "platform/navdialog.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

namespace fs = std::filesystem;

// Shared by every dialog. The button and name labels are read at each paint, but the text of the
// way up is copied into its row when a folder is listed, so a change shows there only after the
// next listing.
navtexts sTexts;

// The layout: margins, the lines of text above the list, the name box and
// the buttons below it.
constexpr int32_t kMargin = 12;
constexpr int32_t kTitleTop = 8, kMessageTop = 26, kFolderTop = 44, kListTop = 64;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;
constexpr int32_t kNameBoxHeight = 20, kNameLabelWidth = 48;
constexpr int32_t kTextInset = 4;
constexpr int16_t kTitleSize = 11;
constexpr uint32_t kFolderText = 0x6A3A10;
using dlgdraw::inside;
using dlgdraw::kBackground;
using dlgdraw::kFontSize;
using dlgdraw::kListBack;
using dlgdraw::kText;
// How long the modal loop waits for an event before painting again.
constexpr int32_t kWaitMs = 50;

// Both mFolder and mTop pass through here, so they can be compared as plain strings and a name can
// be appended to mFolder directly. An empty path becomes "/".
std::string withslash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

}  // namespace

void setnavtexts(const navtexts& texts) { sTexts = texts; }

// The root window's procedure: paints the dialog.
class navdialog::proc final : public WNDprocClass {
 public:
  explicit proc(navdialog& d) : mDialog(d) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg != kWMpaint) return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    mDialog.paint(ps.dc);
    WNDendPaint(h, &ps);
    return 0;
  }

 private:
  navdialog& mDialog;
};

// The order matters: mTop must be settled before list() runs, since list() compares the folder
// with it to decide on a way up. The window comes after the model, so its first paint finds the
// rows and the name ready.
navdialog::navdialog(const navshown& shown) : mKind(shown.kind), mInfo(shown.info) {
  if (mInfo && !mInfo->confine.empty()) {
    std::error_code ec;
    // Links are resolved here, so the folder shown must be resolved in the same way for the
    // comparison in list() to match. XNavigate passes a confined start folder already resolved.
    const fs::path top = fs::weakly_canonical(fs::absolute(mInfo->confine, ec), ec);
    mTop = withslash(top.string());
  }
  if (saving() && mInfo) mName = mInfo->name;
  mNameSelected = !mName.empty();
  list(shown.folder);
  WND_init();
  qrect screen;
  doGetMainScreen(&screen);
  // Centred across, and a third of the way down: on a screen from 0 to 1919 and 0 to 1079, left is
  // (1919 - 420) / 2 = 749 and top is (1079 - 320) / 3 = 253. A smaller screen gives 0, not a
  // negative position.
  const int32_t left = std::max(0, (screen.left + screen.right - kWidth) / 2);
  const int32_t top = std::max(0, (screen.top + screen.bottom - kHeight) / 3);
  // A qrect is given as top, left, bottom, right with the last two inclusive, hence the - 1 on
  // both.
  mOS = new OSwindow(qrect{top, left, top + kHeight - 1, left + kWidth - 1}, 0);
  if (mInfo) mOS->settitle(ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(mInfo->title.data()), mInfo->title.size()));
  mProc = new proc(*this);
  qrect r{0, 0, kHeight - 1, kWidth - 1};
  mRoot = doCreateWindow(nullptr, mOS, kWSvisible, 0, mProc, &r, nullptr);
  WNDshowTopLevel(mOS, true);
  mOS->setactive(true);
  // Read before SDL_StartTextInput below, or the destructor would take the dialog's own switch for
  // the program's.
  mTextBefore = SDL_IsTextInputActive() == SDL_TRUE;
  if (saving()) SDL_StartTextInput();
  wndevents::updateWindows();
}

navdialog::~navdialog() {
  if (saving() && !mTextBefore) SDL_StopTextInput();
  // The root window was created with both mOS and mProc, so it goes before either of them.
  WNDdestroyWindow(mRoot);
  delete mOS;
  delete mProc;
}

// Replaces the rows, so any reference to an old row is dead afterwards. The selection starts on
// the first row, which is the way up where there is one.
void navdialog::list(const std::string& folder) {
  mFolder = withslash(folder);
  mRows.clear();
  // The way up, unless this is the top of the confining folder or of the
  // file system.
  if (mFolder != "/" && mFolder != mTop) mRows.push_back(row{sTexts.up, true, true});
  if (mInfo)
    for (const navitem& item : navlisting(mFolder, *mInfo)) {
      // A folder choice shows only folders.
      if (mKind == kNavChooseFolder && !item.folder) continue;
      mRows.push_back(row{item.name, item.folder, false});
    }
  mSelected = mRows.empty() ? -1 : 0;
  mScroll = 0;
}

// The height left is 320 - 12 - 22 - 12 = 274, less 64 for the list's top: 210 pixels of rows, or
// 178 for a save, whose name box and margin take 32. A part of a row is dropped, and at least one
// row is always counted.
int32_t navdialog::visiblerows() const {
  const int32_t bottom = kHeight - kMargin - kButtonHeight - kMargin - (saving() ? kNameBoxHeight + kMargin : 0);
  return std::max(1, (bottom - kListTop) / kRowHeight);
}

qrect navdialog::listrect() const {
  return qrect{kListTop, kMargin, kListTop + visiblerows() * kRowHeight + 1, kWidth - kMargin - 1};
}

qrect navdialog::rowrect(int32_t r) const { return dlgdraw::listrow(listrect(), r, mScroll); }

// The button spans 328 to 407 across and 286 to 307 down. The cancel button is placed from this
// one, ending at 315, which leaves a margin of 12 between them.
qrect navdialog::okrect() const {
  const int32_t top = kHeight - kMargin - kButtonHeight;
  return qrect{top, kWidth - kMargin - kButtonWidth, top + kButtonHeight - 1, kWidth - kMargin - 1};
}

// Hangs under the list's bottom edge, so it follows any change in the number of visible rows.
qrect navdialog::namerect() const {
  const int32_t top = listrect().bottom + kMargin;
  return qrect{top, kMargin + kNameLabelWidth, top + kNameBoxHeight - 1, kWidth - kMargin - 1};
}

qrect navdialog::cancelrect() const {
  const qrect ok = okrect();
  return qrect{ok.top, ok.left - kMargin - kButtonWidth, ok.bottom, ok.left - kMargin - 1};
}

void navdialog::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, kBackground);
  if (mInfo) {
    dlgdraw::text(dc, kMargin, kTitleTop, mInfo->title, kTitleSize, kText, 1);
    dlgdraw::text(dc, kMargin, kMessageTop, mInfo->message);
  }
  dlgdraw::text(dc, kMargin, kFolderTop, mFolder, kFontSize, kFolderText, 0, true);
  // The list: a row a line, folders in their own colour.
  const qrect box = listrect();
  // Labels and colours run parallel to mRows, so mScroll and mSelected index all three alike.
  std::vector<std::string> labels;
  std::vector<uint32_t> colours;
  for (const row& item : mRows) {
    labels.push_back(item.folder && !item.up ? item.name + "/" : item.name);
    colours.push_back(item.folder ? kFolderText : kText);
  }
  dlgdraw::listbox(dc, box, labels, mScroll, mSelected, true, colours);
  if (saving()) {
    const qrect field = namerect();
    dlgdraw::text(dc, kMargin, field.top + 3, sTexts.name);
    theme::fill(dc, field, kListBack);
    theme::frame(dc, field, theme::kEdge);
    // The highlight is filled before the name is drawn, so that the text lies on top. Its width is
    // measured on the name converted from UTF-8, with ? for what the platform set lacks, and is
    // cut off inside the frame.
    if (mNameSelected) {
      std::string platform;
      ostext::utf8ToMacRoman(mName, platform, '?');
      const int32_t right = std::min(field.right - 2, field.left + kTextInset + dlgdraw::textwidth(platform) - 1);
      theme::fill(dc, qrect{field.top + 2, field.left + kTextInset, field.bottom - 2, right}, dlgdraw::kSelection);
    }
    dlgdraw::text(dc, field.left + kTextInset, field.top + 3, mName, kFontSize, kText, 0, true);
  }
  dlgdraw::button(dc, cancelrect(), sTexts.cancel, false);
  dlgdraw::button(dc, okrect(), saving() ? sTexts.save : mKind == kNavOpen ? sTexts.open : sTexts.choose, true);
}

void navdialog::redraw() {
  mOS->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
  // Keep the selection in sight.
  const int32_t rows = visiblerows();
  // Scrolls no further than needed: with 10 rows visible, mScroll 0 and row 12 selected, mScroll
  // becomes 3 and rows 3 to 12 show. With nothing selected the scroll stays.
  if (mSelected >= 0) {
    if (mSelected < mScroll) mScroll = mSelected;
    if (mSelected >= mScroll + rows) mScroll = mSelected - rows + 1;
  }
}

// The selected row acted on: a folder is walked into (the way up goes up),
// a file confirmed.
void navdialog::activate() {
  // With no row to act on, confirm() decides: a folder choice still takes the folder shown, while
  // a file choice stays open.
  if (mSelected < 0 || mSelected >= static_cast<int32_t>(mRows.size())) {
    confirm();
    return;
  }
  const row& r = mRows[static_cast<size_t>(mSelected)];
  if (r.up) {
    // Drops the final slash, then everything after the one before it: "/home/ann/" becomes
    // "/home/ann", then "/home/". From "/home/" the result is "/".
    std::string parent = mFolder.substr(0, mFolder.size() - 1);
    parent = parent.substr(0, parent.rfind('/') + 1);
    list(parent.empty() ? "/" : parent);
  } else if (r.folder && mKind != kNavChooseFolder) {
    // The path is built before list() clears mRows, so r is still valid here, but must not be used
    // after the call.
    list(mFolder + r.name);
  } else {
    confirm();
    return;
  }
  redraw();
}

// OK: a save takes the typed name in the folder shown; a folder choice the
// selected folder (or the one shown); the others the selected file.
void navdialog::confirm() {
  mChosen.clear();
  const row* sel =
      mSelected >= 0 && mSelected < static_cast<int32_t>(mRows.size()) ? &mRows[static_cast<size_t>(mSelected)] : nullptr;
  if (saving()) {
    // Returning without setting mDone keeps the dialog open until there is a name to save under.
    if (mName.empty()) return;
    mChosen.push_back(mFolder + mName);
  } else if (mKind == kNavChooseFolder) {
    // The way up counts as no selection. In "/home/ann/", a selected "src" gives "/home/ann/src/",
    // while the way up gives "/home/ann/" itself.
    mChosen.push_back(sel && sel->folder && !sel->up ? withslash(mFolder + sel->name) : mFolder);
  } else {
    if (!sel || sel->up) return;
    if (sel->folder && mKind != kNavChooseObject) {
      activate();
      return;
    }
    mChosen.push_back(mFolder + sel->name);
  }
  mDone = true;
  mConfirmed = true;
}

// Keys that change the selection or the name end in redraw() below; those that finish or act on a
// row return at once, as activate() redraws for itself.
void navdialog::key(int32_t sym, uint16_t mod) {
  const int32_t n = static_cast<int32_t>(mRows.size());
  if (sym == SDLK_a && (mod & KMOD_CTRL) && saving()) {
    mNameSelected = !mName.empty();
    redraw();
    return;
  }
  switch (sym) {
    case SDLK_ESCAPE:
      mDone = true;
      mConfirmed = false;
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (saving()) confirm();
      else activate();
      return;
    case SDLK_UP:
      if (mSelected > 0) --mSelected;
      break;
    case SDLK_DOWN:
      if (mSelected + 1 < n) ++mSelected;
      break;
    case SDLK_HOME:
      mSelected = n ? 0 : -1;
      break;
    case SDLK_END:
      // An empty list gives -1, which is how no selection is written.
      mSelected = n - 1;
      break;
    case SDLK_BACKSPACE:
      if (!saving() || mName.empty()) return;
      if (mNameSelected) {
        mName.clear();
        mNameSelected = false;
        break;
      }
      // One character, however many bytes it takes.
      do mName.pop_back();
      while (!mName.empty() && (static_cast<unsigned char>(mName.back()) & 0xC0) == 0x80);
      break;
    default:
      return;
  }
  redraw();
}

void navdialog::click(int32_t x, int32_t y, int32_t clicks) {
  if (inside(okrect(), x, y)) {
    if (saving()) confirm();
    else activate();
    return;
  }
  if (inside(cancelrect(), x, y)) {
    mDone = true;
    mConfirmed = false;
    return;
  }
  // A click in the name goes on typing at its end (two select it whole).
  if (saving() && inside(namerect(), x, y)) {
    mNameSelected = clicks >= 2 && !mName.empty();
    redraw();
    return;
  }
  const int32_t rows = visiblerows();
  // Stops at the last row or the last visible one, so a click on the empty part of the list
  // changes nothing.
  for (int32_t i = mScroll; i < static_cast<int32_t>(mRows.size()) && i < mScroll + rows; ++i) {
    if (!inside(rowrect(i), x, y)) continue;
    // Selected first, because activate() acts on mSelected. It may list another folder, so the
    // loop must not go on after it.
    mSelected = i;
    redraw();
    if (clicks >= 2) activate();
    return;
  }
}

void navdialog::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      mDone = true;
      mConfirmed = false;
      return;
    case SDL_KEYDOWN:
      key(e.key.keysym.sym, e.key.keysym.mod);
      return;
    case SDL_TEXTINPUT:
      if (!saving()) return;
      if (mNameSelected) mName.clear();
      mNameSelected = false;
      // Slashes are dropped, since confirm() appends the name to the folder as it stands: typing
      // "a/b" enters "ab".
      for (const char* p = e.text.text; *p; ++p)
        if (*p != '/') mName += *p;
      redraw();
      return;
    case SDL_MOUSEBUTTONDOWN:
      // Clicks carry coordinates within their own window, so one from another window must not be
      // tested against this layout.
      if (e.button.windowID == mOS->id() && e.button.button == SDL_BUTTON_LEFT)
        click(e.button.x, e.button.y, e.button.clicks);
      return;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return;  // modal: no input reaches other windows
    case SDL_WINDOWEVENT:
      if (e.window.windowID == mOS->id() && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        mDone = true;
        mConfirmed = false;
        return;
      }
      wndevents::dispatch(e);
      return;
    default:
      wndevents::dispatch(e);
  }
}

// Blocks for the first event at most, then drains the queue without waiting and paints once for
// the whole batch. A waitms of 0 does not block at all.
void navdialog::pump(int32_t waitms) {
  SDL_Event e;
  bool got = waitms > 0 ? SDL_WaitEventTimeout(&e, waitms) != 0 : SDL_PollEvent(&e) != 0;
  while (got && !mDone) {
    handle(e);
    got = SDL_PollEvent(&e) != 0;
  }
  wndevents::updateWindows();
}

bool navdialog::run(std::vector<std::string>& chosen) {
  // An interrupt from the terminal (Ctrl-C, SIGTERM) ends the dialog as a
  // cancel, so that the method that asked is broken off and the run ends.
  {
    // Lives exactly as long as the loop. The wait of 50 ms also bounds how long an interrupt goes
    // unnoticed when no events arrive.
    const modaltracking tracking;
    while (!mDone && !interrupted()) pump(kWaitMs);
  }
  if (!mDone) {
    mDone = true;
    mConfirmed = false;
    mChosen.clear();
  }
  chosen = mChosen;
  return mConfirmed;
}

// Has the shape of a navanswer, so XNavigate calls it just as it calls a scripted one. Each call
// opens a new window and closes it on return; the paths it gives are still checked by XNavigate
// against the confining folder and the refused places.
bool navdialoganswer(const navshown& shown, std::vector<std::string>& chosen) {
  navdialog dialog(shown);
  return dialog.run(chosen);
}
