// The print dialog's window: what it draws of the choices and what clicks
// and keys in it do.

#include "print/printwindow.h"

#include <string>
#include <utility>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "print/primodal.h"
#include "print/printsession.h"
#include "print/pritextdev.h"

namespace {

// kValueLeft is both where the value boxes are drawn and the border for clicks: a click left of it
// does not put the focus into an entry.
constexpr int32_t kMargin = 14, kTop = 14, kLineHeight = 24, kValueLeft = 170, kBoxSize = 12;
constexpr int32_t kBrowseWidth = 80;
constexpr uint32_t kGreyedText = 0x8A8A8A;
// The dialog's own labels (the session carries the panes' texts).
constexpr int32_t kPrinterText = 582, kCopiesText = 583, kPaperText = 584, kPortraitText = 585,
                  kLandscapeText = 586, kScaleText = 587, kFileText = 588, kCancelText = 589, kPrintTitle = 575;

std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return PRIospath(s.view());
}

enum class look { droplist, entry, radio };

// Lines not named here count as radio buttons. kSomePages is one of them although it also has a
// text entry, so paintLine and entry treat it separately.
look lookof(int32_t line) {
  switch (line) {
    case PRIprintWindow::kPrinter:
    case PRIprintWindow::kPaper: return look::droplist;
    case PRIprintWindow::kCopies:
    case PRIprintWindow::kScale:
    case PRIprintWindow::kFile: return look::entry;
    default: return look::radio;
  }
}

}  // namespace

// Answers the dialog's window. Edits go straight into the caller's choices, also when the dialog
// is cancelled later, so the caller must go by the result of run. For the pages and the
// destination the pane is changed first and frompane then copies its state into the choices; the
// other values live in the choices alone.
class PRIprintWindow::proc final : public PRIdialogProc {
 public:
  // The pages and destination lines are the extension's pane's controls:
  // the pane, over a copy of the session, takes their clicks and typing.
  proc(PRIprintChoices& choices, const PRIprintSession& session)
      : mChoices(choices), mSession(session), mPaneSession(session) {
    // The pane has to be initialized before its controls are set. The clicks then bring it in line
    // with the choices: 1 selects all pages, 2 the range, and the range text is only given in the
    // second case.
    mPane.Initialize(&mPaneSession, pde::rect{0, 0, pde::pane::kMaxHeight, pde::pane::kMaxWidth});
    mPane.clickselection(choices.allPages ? 1 : 2);
    if (!choices.allPages) mPane.settext(choices.pages);
    mPane.clickdestination(static_cast<int16_t>(choices.kind));
  }


  // A line's index in this list is its row for linerect, so painting and clicking must both go
  // through it. The print dialog has 8 lines and the page setup dialog 10.
  std::vector<int32_t> lines() const {
    std::vector<int32_t> shown{kPrinter, kCopies};
    if (mChoices.pageSetup)
      shown.insert(shown.end(), {kPaper, kPortrait, kLandscape, kScale});
    else
      shown.insert(shown.end(), {kAllPages, kSomePages});
    shown.insert(shown.end(), {kToPrinter, kToPdf, kToPostScript, kFile});
    return shown;
  }

  // The pane's summary of the pages chosen, asked of a copy: asking may
  // drop an empty range's choice, which only ending the dialog should do.
  std::pair<std::string, std::string> summary() const {
    pde::pane asked = mPane;
    std::pair<std::string, std::string> shown;
    asked.GetSummaryText(shown.first, shown.second);
    return shown;
  }

  // The state is set before changed, which passes mOpen on to the frame. The modal loop ends at
  // its next isOpen test.
  void ok() { mOpen = false, mConfirmed = true, changed(); }
  void cancel() { mOpen = false, mConfirmed = false, changed(); }

  PRIprintChoices& mChoices;
  const PRIprintSession& mSession;
  // Null until the window's constructor has built the frame; changed allows for that. The frame is
  // deleted by PRIprintWindow, not here.
  PRIdialogFrame* mFrame = nullptr;
  bool mOpen = true, mConfirmed = false;

 private:
  int32_t mFocus = -1;  // the entry that takes the keys
  // Set when a click puts the focus into an entry: the next typing then replaces the old text
  // instead of adding to it. Backspace drops the mark and takes off just the last character.
  bool mReplace = false;
  // Declared before mPane so that it is built before the pane and destroyed after it.
  pde::session mPaneSession;
  pde::pane mPane;

  // The choices as the pane's controls stand.
  void frompane() {
    mChoices.allPages = mPane.selectionRadio.value == 1;
    mChoices.pages = mPane.selectionText.title;
    mChoices.kind = mPane.dest();
  }

  // The text a line edits, or null when it cannot be edited now: the file while the destination is
  // the printer, the range while all pages are chosen. Painting, clicks and keys all ask here, so
  // a line greys out and refuses input by the same rule.
  std::string* entry(int32_t line) {
    switch (line) {
      case kCopies: return &mChoices.copies;
      case kScale: return &mChoices.scale;
      case kFile: return mChoices.kind != 1 ? &mChoices.file : nullptr;
      case kSomePages: return mChoices.allPages ? nullptr : &mChoices.pages;
      default: return nullptr;
    }
  }

  std::string label(int32_t line) const {
    switch (line) {
      case kPrinter: return text(kPrinterText);
      case kCopies: return text(kCopiesText);
      case kAllPages: return mSession.get(prikey::kAllPages);
      case kSomePages: return mSession.get(prikey::kSelection);
      case kPaper: return text(kPaperText);
      case kPortrait: return text(kPortraitText);
      case kLandscape: return text(kLandscapeText);
      case kScale: return text(kScaleText);
      case kToPrinter: return mSession.get(prikey::kToPrinter);
      case kToPdf: return mSession.get(prikey::kToPdf);
      case kToPostScript: return mSession.get(prikey::kToPostScript);
      case kFile: return text(kFileText);
      default: return std::string();
    }
  }

  // Any orientation other than 2 shows as portrait, so exactly one of that pair is marked.
  bool checked(int32_t line) const {
    switch (line) {
      case kAllPages: return mChoices.allPages;
      case kSomePages: return !mChoices.allPages;
      case kPortrait: return mChoices.orientation != 2;
      case kLandscape: return mChoices.orientation == 2;
      case kToPrinter: return mChoices.kind == 1;
      case kToPdf: return mChoices.kind == 2;
      case kToPostScript: return mChoices.kind == 3;
      default: return false;
    }
  }

  // Falls back to the stored text where entry gives null, so a greyed range or file keeps showing
  // what was entered. A printer index of -1 shows as empty.
  std::string shownValue(int32_t line) {
    if (line == kPrinter)
      return mChoices.printer >= 0 && mChoices.printer < static_cast<int32_t>(mChoices.printers.size())
                 ? mChoices.printers[static_cast<size_t>(mChoices.printer)]
                 : std::string();
    // The index leads to a table number and that to a text: index 2 is paper 10, text 18610.
    // PRIchoicesOf and the wrap in clickLine keep the index within the list.
    if (line == kPaper) {
      str255 name;
      rstr(kPaperNames + PRIpaperChoices()[static_cast<size_t>(mChoices.paper)], name);
      return PRIospath(name.view());
    }
    if (line == kSomePages) return mChoices.pages;
    std::string* e = entry(line);
    if (e != nullptr) return *e;
    return line == kFile ? mChoices.file : std::string();
  }

  void paint(HDCstruct* dc) override {
    theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
    const std::vector<int32_t> shown = lines();
    for (size_t i = 0; i < shown.size(); ++i) paintLine(dc, shown[i], linerect(static_cast<int32_t>(i)));
    // The summary takes the row after the last line, row 8 in the print dialog, whose top is 14 +
    // 8 * 24 = 206.
    if (!mChoices.pageSetup) paintSummary(dc, linerect(static_cast<int32_t>(shown.size())));
    dlgdraw::button(dc, cancelrect(), text(kCancelText), false);
    dlgdraw::button(dc, okrect(), mSession.get(prikey::kOk), true);
  }

  void paintLine(HDCstruct* dc, int32_t line, const qrect& r) {
    const bool greyed = line == kFile && mChoices.kind == 1;
    const uint32_t colour = greyed ? kGreyedText : dlgdraw::kText;
    const int32_t top = r.top + 4;
    // In row 0, which starts at 14, the circle spans 19 to 30 down and 14 to 25 across. The mark
    // inside is inset by 3 on each side, 6 pixels wide.
    const qrect box{r.top + 5, r.left, r.top + 5 + kBoxSize - 1, r.left + kBoxSize - 1};
    // The file's box stops short of the Browse button: with the row ending at 400 it ends at 314
    // and the button starts at 321, 6 pixels between.
    const qrect value{r.top + 1, kValueLeft, r.bottom - 2, line == kFile ? r.right - kBrowseWidth - 6 : r.right};
    if (lookof(line) == look::radio) {
      theme::fillEllipse(dc, box, dlgdraw::kListBack);
      theme::frameEllipse(dc, box, theme::kEdge);
      if (checked(line))
        theme::fillEllipse(dc, qrect{box.top + 3, box.left + 3, box.bottom - 3, box.right - 3}, dlgdraw::kText);
      dlgdraw::text(dc, r.left + kBoxSize + 6, top, label(line), dlgdraw::kFontSize, colour, 0, true);
      // The range line goes on past its radio button to get a value box as well.
      if (line != kSomePages) return;
    } else {
      dlgdraw::text(dc, r.left, top, label(line), dlgdraw::kFontSize, colour, 0, true);
    }
    // Drop lists have no entry text either but can still be clicked, so they are not drawn as off.
    const bool off = entry(line) == nullptr && lookof(line) != look::droplist;
    theme::fill(dc, value, off ? theme::kFace : dlgdraw::kListBack);
    theme::frame(dc, value, line == mFocus ? dlgdraw::kSelection : theme::kEdge, line == mFocus ? 2 : 1);
    dlgdraw::text(dc, value.left + 4, value.top + 3, shownValue(line), dlgdraw::kFontSize,
                  off ? kGreyedText : dlgdraw::kText, 0, true);
    if (line == kFile)
      dlgdraw::button(dc, browserect(static_cast<int32_t>(indexOf(kFile))), mSession.get(prikey::kBrowse), false);
  }

  // Below the lines, the pane's summary: its title, then the pages chosen.
  void paintSummary(HDCstruct* dc, const qrect& r) {
    const auto [title, pages] = summary();
    dlgdraw::text(dc, r.left, r.top + 4, title, dlgdraw::kFontSize, kGreyedText, 0, true);
    dlgdraw::text(dc, kValueLeft + 4, r.top + 4, pages, dlgdraw::kFontSize, kGreyedText, 0, true);
  }

  // The 0 for a line that is not shown does not arise for kFile, the one line asked for, since
  // both dialogs list it.
  size_t indexOf(int32_t line) const {
    const std::vector<int32_t> shown = lines();
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == line) return i;
    return 0;
  }

  void clicked(int32_t x, int32_t y, bool) override {
    if (dlgdraw::inside(okrect(), x, y)) return ok();
    if (dlgdraw::inside(cancelrect(), x, y)) return cancel();
    // A click anywhere but on OK or Cancel drops the focus; clickLine gives it back when the click
    // fell into an editable value.
    mFocus = -1;
    const std::vector<int32_t> shown = lines();
    for (size_t i = 0; i < shown.size(); ++i) {
      const int32_t n = static_cast<int32_t>(i);
      // The button lies inside the line's rectangle, so it is tested first; otherwise the click
      // would focus the file entry instead of browsing.
      if (shown[i] == kFile && dlgdraw::inside(browserect(n), x, y)) {
        browse();
        break;
      }
      if (dlgdraw::inside(linerect(n), x, y)) {
        clickLine(shown[i], x);
        break;
      }
    }
    changed();
  }

  void clickLine(int32_t line, int32_t x) {
    switch (line) {
      case kAllPages: mPane.clickselection(1), frompane(); return;
      case kSomePages:
        // The range must be chosen before it gets the focus, because entry gives null for it while
        // all pages are set.
        mPane.clickselection(2), frompane();
        if (x >= kValueLeft) mFocus = line, mReplace = true;
        return;
      case kPortrait: mChoices.orientation = 1; return;
      case kLandscape: mChoices.orientation = 2; return;
      case kToPrinter: mPane.clickdestination(pde::kPrinter), frompane(); return;
      case kToPdf: mPane.clickdestination(pde::kPDF), frompane(); return;
      case kToPostScript: mPane.clickdestination(pde::kPostScript), frompane(); return;
      case kPrinter:
        // A click steps to the next printer and wraps: of three, 2 is followed by 0, and -1 by 0
        // as well. The test for an empty list keeps the remainder from dividing by zero.
        if (!mChoices.printers.empty())
          mChoices.printer = (mChoices.printer + 1) % static_cast<int32_t>(mChoices.printers.size());
        return;
      case kPaper:
        mChoices.paper = (mChoices.paper + 1) % static_cast<int32_t>(PRIpaperChoices().size());
        return;
      default:
        // A line that cannot be edited now is left without focus, so keys typed afterwards change
        // nothing.
        if (entry(line) != nullptr && x >= kValueLeft) mFocus = line, mReplace = true;
        return;
    }
  }

  // The save dialog for the file of a PDF or PostScript destination.
  void browse() {
    if (!mPane.clickbrowse()) return;
    tXNavInfo info;
    if (!mChoices.file.empty()) info.setFromName(mChoices.file);
    // The default name for the destination kind is used when no file was chosen yet or the stored
    // one gave no name.
    if (info.name.empty()) info.name = pde::defaultname(static_cast<int16_t>(mChoices.kind));
    // An error or an unconfirmed dialog leaves the file as it was.
    if (XNavigate(kNavSave, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return;
    mChoices.file = info.path + info.name;
  }

  // PRIrunModal takes Return and Escape from its own queue, so those cases serve keys that reach
  // the window by another way. False hands the key to the default procedure.
  bool pressed(const qkey& key) override {
    if (!(key.flags & qkey::kVirtual)) return false;
    if (key.character == vkReturn || key.character == vkEnter) {
      ok();
    } else if (key.character == vkEscape) {
      cancel();
    } else if (key.character == vkBackspace) {
      if (std::string* e = entry(mFocus); e != nullptr && !e->empty()) e->pop_back();
      mReplace = false;
      topane();
      changed();
    } else {
      return false;
    }
    return true;
  }

  void typed(const WNDmultiKey& keys) override {
    std::string* e = entry(mFocus);
    if (e == nullptr) return;
    if (mReplace) e->clear();
    mReplace = false;
    // Bytes below the space are dropped, so a tab or a line break does not get into an entry.
    for (int32_t i = 0; i < keys.count(); ++i)
      if (keys.bytes()[i] >= ' ') e->push_back(static_cast<char>(keys.bytes()[i]));
    topane();
    changed();
  }

  // The range typed is the pane's selection text: typing there chooses it.
  void topane() {
    // The range is the only entry the pane holds too. Without this step the next frompane would
    // overwrite the typed range with the pane's older text.
    if (mFocus != kSomePages) return;
    mPane.settext(mChoices.pages);
    mPane.typed();
    frompane();
  }

  void changed() {
    if (mFrame != nullptr) mFrame->changed(mOpen);
  }

 public:
  // Paper names: text 18600 + the paper's number.
  static constexpr int32_t kPaperNames = 18600;
};

// The procedure is made first because the frame's window needs it from the start. It keeps
// references to choices and session, so both must outlive this object.
PRIprintWindow::PRIprintWindow(PRIprintChoices& choices, const PRIprintSession& session)
    : mProc(new proc(choices, session)) {
  mProc->mFrame = new PRIdialogFrame(mProc, kWidth, kHeight,
                                     choices.pageSetup ? session.get(prikey::kSetupTitle) : text(kPrintTitle));
}

PRIprintWindow::~PRIprintWindow() {
  // The frame goes first: its windows still call the procedure until they are destroyed.
  delete mProc->mFrame;
  delete mProc;
}

// Returns once the dialog is closed; true only when ok closed it, by the button or a key.
bool PRIprintWindow::run() {
  PRIrunModal([this] { return oswindow(); }, [this] { return isOpen(); }, [this] { mProc->ok(); },
              [this] { mProc->cancel(); });
  return mProc->mConfirmed;
}

OSwindow* PRIprintWindow::oswindow() const { return mProc->mFrame->oswindow(); }
bool PRIprintWindow::isOpen() const { return mProc->mOpen; }
std::vector<int32_t> PRIprintWindow::lines() const { return mProc->lines(); }
std::pair<std::string, std::string> PRIprintWindow::summary() const { return mProc->summary(); }

qrect PRIprintWindow::linerect(int32_t n) {
  // Rows follow one another without a gap: row 0 spans 14 to 37, row 1 starts at 38. A click
  // between the side margins therefore falls into exactly one row.
  const int32_t top = kTop + n * kLineHeight;
  return qrect{top, kMargin, top + kLineHeight - 1, kWidth - kMargin - 1};
}

qrect PRIprintWindow::browserect(int32_t n) {
  const qrect r = linerect(n);
  return qrect{r.top + 1, r.right - kBrowseWidth + 1, r.bottom - 2, r.right};
}

qrect PRIprintWindow::okrect() { return PRIdialogFrame::okrect(kWidth, kHeight); }

qrect PRIprintWindow::cancelrect() { return PRIdialogFrame::cancelrect(kWidth, kHeight); }
