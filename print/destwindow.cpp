// The destination dialog's window: what it draws of the dialog's state and
// what a click in it does.

#include "print/destwindow.h"

#include <cassert>
#include <map>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "print/destdialog.h"
#include "print/primodal.h"

namespace {

using namespace destfld;

// Two of these are linked: tabs end at y 31 (10 + 22 - 1) and the pane starts at 44, so a click on
// a tab cannot also land on the list or a field line of the pane it brings up.
constexpr int32_t kMargin = 12, kTabTop = 10, kTabHeight = 22, kTabWidth = 110, kPaneTop = 44;
// kValueLeft is an x of the window, not an offset in the line; painting and click tests both use
// it.
constexpr int32_t kLineHeight = 22, kValueLeft = 210, kBoxSize = 12;
constexpr int32_t kButtonWidth = 88;
constexpr uint32_t kGreyedText = 0x8A8A8A;
constexpr int32_t kTitleText = 1977, kOkText = 1975, kCancelText = 1976;

// The labels of the panes' fields (texts 1950 on); a text field shows its
// own text, except the texts beside the line counts, which label them.
const std::map<int32_t, int32_t>& labels() {
  static const std::map<int32_t, int32_t> table = {
      {kFileName, 1950}, {kBrowse, 1951},       {kCharsPerInch, 1952}, {kLinesPerInch, 1953},  {kTimeout, 1954},
      {kPorts, 1955},    {kSpeeds, 1956},       {31, 1957},            {32, 1958},             {33, 1959},
      {41, 1960},        {42, 1961},            {43, 1962},            {51, 1963},             {52, 1964},
      {53, 1965},        {54, 1966},            {kProfiles, 1967},     {kPaged, 1968},         {kFormFeed, 1969},
      {kLinesPerPage, 1973}, {kLimitLine, 1971}, {kCharsPerLine, 1974},
  };
  return table;
}

// How a field is drawn and what a click does to it. paintField and clickField both take it from
// lookof, so the two agree.
enum class look { entry, droplist, check, radio, button, text };

// A plug-in's pane: by the field's kind.
look lookofkind(int16_t kind) {
  using namespace destkind;
  // A combo box counts as an entry, so its text can be typed but its lines are not offered; a list
  // field is cut down to one row showing its chosen line. Unknown kinds become plain text, which
  // ignores clicks.
  switch (kind) {
    case kEdit:
    case kEditMulti:
    case kCombo:
      return look::entry;
    case kCheck:
      return look::check;
    case kRadio:
      return look::radio;
    case kPush:
      return look::button;
    case kListField:
    case kDropList:
      return look::droplist;
    default:
      return look::text;
  }
}

// Kind 0 marks the program's own panes, where the number alone decides. The range 31 to 54 covers
// the handshake, parity, data bits and stop bits buttons. The two texts beside the line counts
// would end up as entries here, but shownfields keeps them out.
look lookof(int32_t n, const destfield& f) {
  if (f.kind != 0) return lookofkind(f.kind);
  if (n == kPorts || n == kSpeeds || n == kProfiles) return look::droplist;
  if (n == kPaged || n == kFormFeed || n == kLimitLine) return look::check;
  if (n >= 31 && n <= 54) return look::radio;
  if (n == kBrowse) return look::button;
  if (n == kBaseText) return look::text;
  return look::entry;
}

std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// A plug-in's own label wins over the table; a field with neither gets an empty label.
std::string label(int32_t n, const destfield& f) {
  if (!f.label.empty()) return f.label;
  const auto at = labels().find(n);
  return at == labels().end() ? std::string() : text(at->second);
}

std::string chosen(const destfield& f) {
  return f.line >= 1 && f.line <= static_cast<int32_t>(f.lines.size()) ? f.lines[static_cast<size_t>(f.line - 1)]
                                                                       : std::string();
}

}  // namespace

// The dialog's fields are the real state; apart from them this keeps just the focus. Input
// handlers alter the fields or call the dialog, then call changed() to have the window redrawn or
// hidden.
class PRIdestWindow::proc final : public PRIdialogProc {
 public:
  explicit proc(PRItqfPickDest& dialog) : mDialog(dialog) {}


  PRItqfPickDest& mDialog;
  // Null until the window's constructor has made the frame, which needs this object first;
  // changed() allows for that.
  PRIdialogFrame* mFrame = nullptr;

 private:
  // The entry that takes the characters typed (0: none), and whether the
  // next character replaces its text (the first after a click).
  int32_t mFocus = 0;
  bool mReplace = false;

  // Looks the field up afresh instead of keeping a pointer, because the pane shown may have
  // changed, or the field become hidden or read-only, since the click. In those cases the keys go
  // nowhere.
  destfield* focused() {
    if (mFocus == 0) return nullptr;
    destfield* f = mDialog.pane(mDialog.shownPane()).find(mFocus);
    return f && f->visible && !f->readonly ? f : nullptr;
  }

  // Return is OK, Escape Cancel, Backspace takes back a character.
  bool pressed(const qkey& key) override {
    if (!(key.flags & qkey::kVirtual)) return false;
    if (key.character == vkReturn || key.character == vkEnter) {
      // The entry must be reported before ok(), or the dialog would accept without having heard of
      // the text just typed. Escape skips this.
      leave();
      mDialog.ok();
    }
    else if (key.character == vkEscape) mDialog.cancel();
    else if (key.character == vkBackspace) {
      if (destfield* f = focused(); f && !f->text.empty()) f->text.pop_back();
      // After a Backspace typing appends: click an entry holding 60, press Backspace, type 5, and
      // it holds 65 rather than 5.
      mReplace = false;
    } else
      return false;
    changed();
    return true;
  }

  void typed(const WNDmultiKey& keys) override {
    destfield* f = focused();
    if (f == nullptr) return;
    // After a click on an entry holding 132, typing 8 and then 0 gives 8, then 80. Bytes below the
    // space character, such as 13 for Return, are not stored.
    if (mReplace) f->text.clear();
    mReplace = false;
    for (int32_t i = 0; i < keys.count(); ++i)
      if (keys.bytes()[i] >= ' ') f->text.push_back(static_cast<char>(keys.bytes()[i]));
    changed();
  }

  // The window follows the dialog: hidden once it closed, else drawn again.
  void changed() {
    if (mFrame != nullptr) mFrame->changed(mDialog.isOpen());
  }

  // The fields of the pane shown that are visible, in order.
  std::vector<int32_t> shownfields() {
    // The position in this result is the line number given to linerect, for painting and for
    // clicks alike, so hidden fields leave no gap. The two count texts are dropped from the
    // program's own panes, but a plug-in field that happens to have such a number stays.
    std::vector<int32_t> shown;
    destpane& pane = mDialog.pane(mDialog.shownPane());
    for (int32_t n : pane.numbers())
      if (const destfield* f = pane.find(n); f->visible && (f->kind != 0 || (n != kPageText && n != kLineText)))
        shown.push_back(n);
    return shown;
  }

  void paint(HDCstruct* dc) override {
    // A qrect is top, left, bottom, right with the last pixel included, hence the - 1. The
    // background goes first because everything else is drawn over it.
    theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
    for (int16_t n = PRItqfPickDest::kDevicesPane; n <= PRItqfPickDest::kOptionsPane; ++n) paintTab(dc, n);
    // Lies 4 pixels outside the field lines: they span x 12 to 407, the frame 8 to 411.
    theme::frame(dc, qrect{kPaneTop - 4, kMargin - 4, okrect().top - 8, kWidth - kMargin + 3}, theme::kEdge);
    if (mDialog.shownPane() == PRItqfPickDest::kDevicesPane) {
      paintDevices(dc);
    } else {
      const std::vector<int32_t> shown = shownfields();
      for (size_t i = 0; i < shown.size(); ++i) paintField(dc, shown[i], linerect(static_cast<int32_t>(i)));
    }
    dlgdraw::button(dc, cancelrect(), text(kCancelText), false);
    dlgdraw::button(dc, okrect(), text(kOkText), true);
  }

  // The device list: each device's icon, then its title.
  void paintDevices(HDCstruct* dc) {
    constexpr int32_t kIconSize = 16, kIconInset = 4, kTextLeft = kIconInset + kIconSize + 6;
    const qrect box = listrect();
    theme::fill(dc, box, dlgdraw::kListBack);
    theme::frame(dc, box, theme::kEdge);
    const auto& lines = mDialog.devices();
    for (size_t i = 0; i < lines.size(); ++i) {
      const qrect r = dlgdraw::listrow(box, static_cast<int32_t>(i), 0);
      // Stops at the first row that would touch the bottom edge, so no row is drawn across the
      // frame.
      if (r.bottom >= box.bottom) break;
      // currentDevice counts from 1 and rows from 0: device 3 is row 2, and 0 highlights nothing.
      if (static_cast<int32_t>(i) == mDialog.currentDevice() - 1) theme::fill(dc, r, dlgdraw::kSelection);
      const int32_t top = r.top + (dlgdraw::kRowHeight - kIconSize) / 2;
      // A device without an icon keeps the same indent, so the titles stay aligned.
      if (lines[i].icon != 0)
        GDIdrawManagedIcon(dc, lines[i].icon, qrect{top, r.left + kIconInset, top + kIconSize - 1, r.left + kIconInset + kIconSize - 1},
                           0, false, kJstCentre, kJstCentre, nullptr);
      dlgdraw::text(dc, r.left + kTextLeft, r.top + 2, lines[i].title);
    }
  }

  void paintTab(HDCstruct* dc, int16_t n) {
    const qrect r = tabrect(n);
    const bool shown = mDialog.shownPane() == n;
    theme::fill(dc, r, shown ? dlgdraw::kListBack : theme::kFace);
    theme::frame(dc, r, shown ? theme::kEdge : theme::kEdgeInactive);
    // Being disabled changes just the text colour here; clicked() calls showPane for whichever tab
    // was hit.
    const uint32_t colour = mDialog.tabEnabled(n) ? dlgdraw::kText : kGreyedText;
    dlgdraw::text(dc, r.left + 8, r.top + 4, mDialog.caption(n), dlgdraw::kFontSize, colour, shown ? 1 : 0);
  }

  void paintField(HDCstruct* dc, int32_t n, const qrect& r) {
    // The number must come from shownfields for the pane now shown, since the result of find is
    // used without a null test.
    const destfield& f = *mDialog.pane(mDialog.shownPane()).find(n);
    const uint32_t colour = f.greyed || f.readonly ? kGreyedText : dlgdraw::kText;
    const int32_t top = r.top + 3;
    const qrect box{r.top + 4, r.left, r.top + 4 + kBoxSize - 1, r.left + kBoxSize - 1};
    const qrect value{r.top + 1, kValueLeft, r.bottom - 1, r.right};
    switch (lookof(n, f)) {
      case look::check:
        theme::fill(dc, box, dlgdraw::kListBack);
        theme::frame(dc, box, theme::kEdge);
        if (f.checked) theme::fill(dc, qrect{box.top + 3, box.left + 3, box.bottom - 3, box.right - 3}, dlgdraw::kText);
        dlgdraw::text(dc, r.left + kBoxSize + 6, top, label(n, f), dlgdraw::kFontSize, colour);
        break;
      case look::radio:
        theme::fillEllipse(dc, box, dlgdraw::kListBack);
        theme::frameEllipse(dc, box, theme::kEdge);
        if (f.checked) theme::fillEllipse(dc, qrect{box.top + 3, box.left + 3, box.bottom - 3, box.right - 3}, colour);
        dlgdraw::text(dc, r.left + kBoxSize + 6, top, label(n, f), dlgdraw::kFontSize, colour);
        break;
      case look::button:
        dlgdraw::button(dc, qrect{r.top, kValueLeft, r.bottom - 2, kValueLeft + kButtonWidth - 1}, label(n, f), false);
        break;
      case look::text:
        dlgdraw::text(dc, r.left, top, f.text.empty() ? label(n, f) : f.text, dlgdraw::kFontSize, colour);
        break;
      case look::droplist:
      case look::entry:
        dlgdraw::text(dc, r.left, top, label(n, f), dlgdraw::kFontSize, colour);
        // Both looks share this drawing and differ in the string shown: an entry's text or a
        // list's chosen line. The entry that has the keys gets a thicker frame in the selection
        // colour.
        theme::fill(dc, value, f.readonly ? theme::kFace : dlgdraw::kListBack);
        theme::frame(dc, value, n == mFocus ? dlgdraw::kSelection : theme::kEdge, n == mFocus ? 2 : 1);
        dlgdraw::text(dc, value.left + 4, value.top + 2, lookof(n, f) == look::entry ? f.text : chosen(f),
                      dlgdraw::kFontSize, colour);
        break;
    }
  }

  // The entry with the keys lets them go: the dialog hears of what was
  // typed.
  void leave() {
    // The number is enough, as typed() has already put the characters into the field itself.
    if (mFocus != 0) mDialog.entered(mFocus);
    mFocus = 0;
  }

  void clicked(int32_t x, int32_t y, bool twice) override {
    // Comes first so that the dialog hears of the typed entry while its pane is still the one
    // shown, before a tab or OK takes effect.
    leave();
    for (int16_t n = PRItqfPickDest::kDevicesPane; n <= PRItqfPickDest::kOptionsPane; ++n)
      if (dlgdraw::inside(tabrect(n), x, y)) mDialog.showPane(n);
    if (dlgdraw::inside(okrect(), x, y)) mDialog.ok();
    if (dlgdraw::inside(cancelrect(), x, y)) mDialog.cancel();
    if (mDialog.shownPane() == PRItqfPickDest::kDevicesPane) {
      const int32_t row =
          dlgdraw::listhit(listrect(), static_cast<int32_t>(mDialog.devices().size()), 0, x, y);
      if (row >= 0) mDialog.chooseDevice(row + 1);
      // The device is chosen before the double click is passed on, so the dialog acts on the row
      // just hit.
      if (row >= 0 && twice) mDialog.doubleClick(kDevices);
    } else {
      // A copy taken before the click is handled, so a dialog that shows or hides fields in answer
      // does not alter the list being walked.
      const std::vector<int32_t> shown = shownfields();
      for (size_t i = 0; i < shown.size(); ++i)
        if (dlgdraw::inside(linerect(static_cast<int32_t>(i)), x, y)) clickField(shown[i], x);
    }
    changed();
  }

  // A click on a field's line: a check box turns over, a radio button is
  // checked, a drop list shows its next line, an entry takes the keys; a
  // read-only field does nothing. Then the dialog hears of the click.
  void clickField(int32_t n, int32_t x) {
    destpane& pane = mDialog.pane(mDialog.shownPane());
    destfield& f = *pane.find(n);
    mFocus = 0;
    if (f.readonly) return;
    switch (lookof(n, f)) {
      case look::check:
        f.checked = !f.checked;
        break;
      case look::radio:
        pane.checkradio(n);
        break;
      case look::droplist:
        // A click on the label, or on a list without lines, ends here and the dialog is not told.
        if (x < kValueLeft || f.lines.empty()) return;
        // Steps round: with three lines, 0 goes to 1, 1 to 2, 2 to 3 and 3 back to 1.
        f.line = f.line >= static_cast<int32_t>(f.lines.size()) ? 1 : f.line + 1;
        break;
      case look::button:
        if (x < kValueLeft) return;
        break;
      case look::entry:
        // The entry takes the keys, its text replaced by the first.
        mFocus = n;
        // No click is reported for an entry; the dialog hears of it through entered() when the
        // entry loses the keys.
        mReplace = true;
        return;
      default:
        return;
    }
    // Comes last so that the dialog finds the field's new state already in place.
    mDialog.click(n);
  }
};

namespace {
// The destination dialog's window while it is open (the dialog is modal:
// one at a time).
PRIdestWindow* sOpenWindow = nullptr;
constexpr uint32_t kErrNoDialogField = 1001;
}  // namespace

// The frame is given the proc, so the proc is made first and receives its frame pointer
// afterwards.
PRIdestWindow::PRIdestWindow(PRItqfPickDest& dialog) : mProc(new proc(dialog)) {
  mProc->mFrame = new PRIdialogFrame(mProc, kWidth, kHeight, text(kTitleText));
  sOpenWindow = this;
}

uint32_t PRIsetDestDialogField(int32_t field, fldval* value) {
  // The window object may outlive its platform window, which is null once the dialog has closed;
  // that counts as no dialog open.
  if (sOpenWindow == nullptr || sOpenWindow->oswindow() == nullptr) return kErrNoDialogField;
  return sOpenWindow->setField(field, value) ? 0 : kErrNoDialogField;
}

bool PRIdestWindow::setField(int32_t field, fldval* value) {
  PRItqfPickDest& dialog = mProc->mDialog;
  const int16_t shown = dialog.shownPane();
  // The pane shown goes first, so a number that several panes hold is set where the user sees it.
  // The device pane is searched only while shown. Trying the shown pane a second time does no
  // harm, as the first match returns.
  for (int16_t n : {shown, int16_t{PRItqfPickDest::kParmsPane}, int16_t{PRItqfPickDest::kOptionsPane}}) {
    if (n < PRItqfPickDest::kDevicesPane || dialog.pane(n).find(field) == nullptr) continue;
    sSetFldData(dialog.pane(n), field, value, nullptr);
    mProc->mFrame->changed(dialog.isOpen());
    return true;
  }
  return false;
}

PRIdestWindow::~PRIdestWindow() {
  // The test keeps a window opened after this one registered. The frame is deleted before the proc
  // it was given.
  if (sOpenWindow == this) sOpenWindow = nullptr;
  delete mProc->mFrame;
  delete mProc;
}

void PRIdestWindow::run() {
  PRItqfPickDest& dialog = mProc->mDialog;
  // The platform window is asked for through a function, not passed once, because it becomes null
  // when the dialog closes.
  PRIrunModal([this] { return oswindow(); }, [&dialog] { return dialog.isOpen(); }, [&dialog] { dialog.ok(); },
              [&dialog] { dialog.cancel(); });
  // Hides the window whichever way the wait ended.
  mProc->mFrame->changed(false);
}

OSwindow* PRIdestWindow::oswindow() const { return mProc->mFrame->oswindow(); }

qrect PRIdestWindow::tabrect(int16_t pane) {
  // Tabs are 110 wide with 4 between them: pane 1 starts at x 12, pane 2 at 126 and ends at 235.
  const int32_t left = kMargin + (pane - 1) * (kTabWidth + 4);
  return qrect{kTabTop, left, kTabTop + kTabHeight - 1, left + kTabWidth - 1};
}

qrect PRIdestWindow::listrect() { return qrect{kPaneTop, kMargin, okrect().top - 14, kWidth - kMargin - 1}; }

qrect PRIdestWindow::linerect(int32_t n) {
  const int32_t top = kPaneTop + n * kLineHeight;
  return qrect{top, kMargin, top + kLineHeight - 1, kWidth - kMargin - 1};
}

// The size passed must be the one the frame was made with, so that drawing and click tests use the
// frame's own button places.
qrect PRIdestWindow::okrect() { return PRIdialogFrame::okrect(kWidth, kHeight); }

qrect PRIdestWindow::cancelrect() { return PRIdialogFrame::cancelrect(kWidth, kHeight); }
