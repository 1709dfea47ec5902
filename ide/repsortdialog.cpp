// The sort fields dialog of a report class editor (see repsortdialog.h):
// its grid and interval panels drawn, clicks and keys, checks of what is
// typed, and saving when it closes.

#include "ide/repsortdialog.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/sqctype.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Runs the sort fields dialog from opening to saving. Mouse and keyboard input moves one current
// place, either a grid cell (mLine, mColumn) or a panel field (mOptionFocus, 0 for none), and
// typed text waits in mTyping until enter hands it to mSorts. Moving to another place goes through
// enter first, so a refused text holds the focus where it is. Changes gather in mSorts and are
// written to the class when the dialog closes. Drawing and hit testing share cellrect and
// optionbox, so what is seen and what is clicked stay in step.
constexpr int32_t kTitle = 620;
constexpr int32_t kDocumentStyle = 0x100;
constexpr qrect kPlace{90, 120, 420, 562};
// The grid: a heading row and nine lines; the number column, the name
// column and four switch columns.
constexpr int32_t kMargin = 8, kRowHeight = dlgdraw::kRowHeight, kNumberWidth = 18, kNameWidth = 120,
                  kSwitchWidth = 70, kGridHeight = 180;
// The panels under the grid, each half its width.
constexpr int32_t kPanelTop = kMargin + kGridHeight + kMargin, kLabelHeight = 20, kBoxWidth = 110;
// The four switch headings follow one another from 2631 in column order; the panel titles reuse
// the third and fourth.
constexpr int32_t kHeadingRes = 1568, kFirstSwitchRes = 2631, kTrueRes = 782, kFalseRes = 783;
constexpr int32_t kLabelCharacters = 25217, kLabelStart = 25218, kLabelNumbers = 25219, kLabelDates = 25220;
constexpr int32_t kDatesNone = 25221, kDatesTime = 25222, kDatesDate = 25223;
constexpr int16_t kLastDateOnlySubtype = 2, kTimeOnlySubtype = 6;
constexpr uint32_t kDisabledText = 0x808080;
// The option fields of the two panels: the subtotal panel's from 21, the
// new-page panel's from 31.
constexpr short kSubBase = 21, kPageBase = 31;
// A field number is its panel's base plus one of these: 23 is the subtotal interval, 34 the
// new-page start.
constexpr short kIntervalOffset = 2, kStartOffset = 3, kDatesOffset = 4;

std::vector<std::string> splitplus(const std::string& s) {
  std::vector<std::string> out;
  // The test is <= so that the piece after the last plus is kept even when empty: "a+" gives "a"
  // and "". An empty text gives one empty piece.
  for (size_t at = 0; at <= s.size();) {
    const size_t plus = std::min(s.find('+', at), s.size());
    out.push_back(s.substr(at, plus - at));
    at = plus + 1;
  }
  return out;
}

// A heading with its first '&' taken out: the label of a command's option
// text, without the description after its '~'.
std::string heading(int32_t res) {
  str255 label;
  sqctype::readCheckOrRadioText(res, label);
  std::string t(reinterpret_cast<const char*>(label.chars()), label.len());
  if (const size_t amp = t.find('&'); amp != std::string::npos) t.erase(amp, 1);
  return t;
}

std::string number(double x) {
  // Whole values are shown without a decimal point; the bound keeps the cast well within int64_t.
  // Others take up to six decimals with the trailing zeros removed, so 2.5 goes from "2.500000" to
  // "2.5".
  if (x == std::floor(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<int64_t>(x));
  std::string t = std::to_string(x);
  while (!t.empty() && t.back() == '0') t.pop_back();
  return t;
}

// Field 0, no focus, also falls to the subtotal base, so callers pass a real field.
short baseof(short field) { return field >= kPageBase ? kPageBase : kSubBase; }

}  // namespace

tqfSortField* tqfSortField::doSortFields(tqfRepMod* editor, short unused) {
  assert(editor != nullptr);
  // An editor has at most one of these dialogs: asking again brings the open one forward with its
  // typing intact.
  if (tqfSortField* shown = editor->sortdialog()) {
    shown->getwnd()->tofront(1, 1);
    return shown;
  }
  // Nothing here keeps the pointer for deletion: the dialog registers itself with the editor and
  // deletes itself in close or windowDeleted.
  auto* dialog = new tqfSortField(editor, unused, 0);
  dialog->getwnd()->tofront(1, 1);
  return dialog;
}

tqfSortField::tqfSortField(tqfRepMod* editor, short, uchar) : tqwfld(kKind), mEditor(editor), mSorts(editor->getfref()) {
  setWind(new tqwnd(this, kPlace, kDocumentStyle, 0));
  setupfieldwindow(*this, kPlace, resourcetext(kTitle));
  buildSortList();
  // Registered last, when the window and the list are ready, so the editor isn't given a
  // half-built dialog during construction.
  editor->setsortdialog(this);
}

void tqfSortField::buildSortList() {
  // The list is loaded before the first enabled line is looked for, because the choice depends on
  // the loaded lines.
  mSorts.load();
  // The current cell: the name of the first line of the class's own.
  const short own = enabledline(1, 1);
  mLine = own != 0 ? own : 1;
  mColumn = kName;
}

tqfSortField::~tqfSortField() {
  // The editor's pointer is cleared only if it still names this dialog, so one registered since is
  // not lost.
  if (mEditor != nullptr && mEditor->sortdialog() == this) mEditor->setsortdialog(nullptr);
  deleteownwindow(this);
}

// ---------------------------------------------------------------- the grid

std::string tqfSortField::celltext(short line, short column) {
  if (line == 0) {
    if (column == kLineNumber) return {};
    return column == kName ? heading(kHeadingRes) : heading(kFirstSwitchRes + column - kDescending);
  }
  if (column == kLineNumber) return std::to_string(line);
  // Unentered text is shown in place of the stored name, but only while the grid has the focus;
  // with a panel field focused the same buffer belongs to optiontext.
  if (column == kName && mTyping.active && mOptionFocus == 0 && line == mLine) return platformtext(mTyping.text);
  const repsortfields::line& l = mSorts.at(line);
  // A line without a name shows no switch values at all, matching toggle, which refuses to change
  // them.
  if (l.name.empty()) return {};
  if (column == kName) {
    str255 name(l.name.c_str(), kCsetNative);
    return platformtext(name);
  }
  // Indexed by column number, with the two zeros standing for the number and name columns. A new
  // column has to be added here, in toggle and in cellrect alike.
  const uchar values[] = {0, 0, l.descending, l.upper, l.subtotals, l.newpage};
  return resourcetext(values[column] ? kTrueRes : kFalseRes);
}

short tqfSortField::enabledline(short n, short step) {
  // The search includes n itself, so callers wanting the next line pass one beyond the current. It
  // gives 0 when it runs off either end.
  for (; n >= 1 && n <= repsortfields::kLines; n = static_cast<short>(n + step))
    if (!disabled(n)) return n;
  return 0;
}

int16_t tqfSortField::movecell(short line, short column) {
  // Clamping lets callers pass positions beyond the grid: shift-Tab on the name column asks for
  // the column before it and stays on the name.
  line = std::clamp<short>(line, 1, repsortfields::kLines);
  column = std::clamp<short>(column, kName, kNewPage);
  // enter has to run before the focus and position change, since it reads them to decide where the
  // typed text goes. On an error nothing moves.
  if (const int16_t err = enter()) return err;
  mOptionFocus = 0;
  // Checked after enter, which may just have given the line its name or taken it away.
  if (column != kName && mSorts.at(line).name.empty()) column = kName;
  mLine = line;
  mColumn = column;
  redraw();
  return 0;
}

void tqfSortField::toggle() {
  repsortfields::line& l = mSorts.at(mLine);
  if (disabled(mLine) || l.name.empty()) return;
  // Pointers into the list's own line, in column order, so the flip below changes mSorts directly;
  // the class gets it when the list is saved.
  uchar* switches[] = {nullptr, nullptr, &l.descending, &l.upper, &l.subtotals, &l.newpage};
  // The first two entries are null, so this test must stay ahead of the dereference.
  if (mColumn < kDescending) return;
  *switches[mColumn] = *switches[mColumn] ? 0 : 1;
  redraw();
}

// ---------------------------------------------------------------- the panels

tqfSortField::intervalkind tqfSortField::kindof(short n) {
  int16_t type = 0, subtype = 0;
  // A field whose type can't be found has no kind, and panelshown then hides both panels.
  if (!mSorts.fieldtype(n, type, subtype)) return kNoField;
  if (type == kDate) return kDates;
  if (type == kSequence || type == kNumber || type == kInteger) return kNumbers;
  // Every type not named above is treated as text.
  return kCharacters;
}

tqfSortField::intervalkind tqfSortField::panelkind() { return kindof(mLine); }

bool tqfSortField::panelshown(bool newPage) {
  const repsortfields::line& l = mSorts.at(mLine);
  if (l.name.empty() || panelkind() == kNoField) return false;
  return (newPage ? l.newpage : l.subtotals) != 0;
}

std::vector<std::string> tqfSortField::datelines() {
  int16_t type = 0, subtype = 0;
  mSorts.fieldtype(mLine, type, subtype);
  std::vector<std::string> lines{resourcetext(kDatesNone)};
  auto add = [&lines](int32_t res) {
    for (std::string& l : splitplus(resourcetext(res))) lines.push_back(std::move(l));
  };
  // The subtype decides which groups follow the "none" line: 2 gets dates only, 6 gets times only,
  // and 3 gets times and then dates. The order counts, because a line is stored and shown by its
  // position in this list.
  if (subtype > kLastDateOnlySubtype) add(kDatesTime);
  if (subtype != kTimeOnlySubtype) add(kDatesDate);
  return lines;
}

int32_t tqfSortField::dateline(bool newPage) {
  const repsortfields::line& l = mSorts.at(mLine);
  // Positions count from 1, as paint and mouse expect; paint subtracts 1 before it indexes the
  // list.
  return mSorts.dateline(mLine, newPage ? l.pageinterval : l.subinterval);
}

std::string tqfSortField::optiontext(short field) {
  if (mTyping.active && field == mOptionFocus) return platformtext(mTyping.text);
  const repsortfields::line& l = mSorts.at(mLine);
  const bool page = baseof(field) == kPageBase;
  const bool start = field - baseof(field) == kStartOffset;
  const double v = start ? (page ? l.pagestart : l.substart) : (page ? l.pageinterval : l.subinterval);
  // For text fields the value is shown as a whole number, rounded: 2.6 appears as 3.
  if (panelkind() == kCharacters) return std::to_string(static_cast<int32_t>(std::lround(v)));
  return number(v);
}

void tqfSortField::setoptionfocus(short field) {
  // A refused text keeps the old focus, so the user can correct it where it was typed.
  if (enter() != 0) return;
  mOptionFocus = field;
  redraw();
}

int16_t tqfSortField::pickdate(short field, int32_t k) {
  // A date is picked by its position k with an empty text; enter does the reverse, passing the
  // text with position 0.
  const int16_t err = mSorts.setoption(mLine, field, str255(), k);
  showmessage(err);
  redraw();
  return err;
}

// ---------------------------------------------------------------- typing

void tqfSortField::type(const strxxx& text) {
  // Only the name column of an enabled line or a focused panel field takes text; switch columns
  // change through toggle.
  if (mOptionFocus == 0 && (mColumn != kName || disabled(mLine))) return;
  mTyping.type(text);
  redraw();
}

int16_t tqfSortField::enter() {
  if (!mTyping.active) return 0;
  const str255 typed(mTyping.text);
  const int16_t err = mOptionFocus != 0 ? mSorts.setoption(mLine, mOptionFocus, typed, 0) : mSorts.setname(mLine, typed);
  // Typing ends only on success. After an error the text stays on show and waiting, and the next
  // attempt to leave tries it again.
  if (err == 0) mTyping.active = false;
  showmessage(err);
  redraw();
  return err;
}

void tqfSortField::showmessage(int16_t err) {
  if (err == 0) return;
  str255 message;
  // The error code is also the resource number of its message.
  rstr(err, message);
  okText(err, message);
}

// ---------------------------------------------------------------- inheritance

std::vector<int32_t> tqfSortField::menulines(short n, bool& lastEnabled) {
  repsortfields::line super;
  lastEnabled = false;
  // super is filled only as a by-product; what matters is whether the line has a counterpart to
  // inherit from. Without one the menu line is shown but can't be chosen.
  if (!disabled(n) && !mSorts.superline(n, super)) return {kMenuNoSuper};
  lastEnabled = true;
  return {disabled(n) ? kMenuOwn : kMenuInherit};
}

void tqfSortField::menucommand(short n, int32_t command) {
  if (command != kMenuOwn && command != kMenuInherit) return;
  // Typing is dropped, not entered, since the line it was meant for may be about to change hands.
  mTyping.active = false;
  mSorts.setinherited(n, command == kMenuInherit);
  if (command == kMenuOwn) {
    mLine = n;
  } else if (mLine == n) {
    const short other = enabledline(1, 1);
    mLine = other != 0 ? other : 1;
  }
  mColumn = kName;
  redraw();
}

// ---------------------------------------------------------------- saving

void tqfSortField::saveSortList() {
  // The result isn't used: a refused text shows its message, and the list is then saved with the
  // value it held before.
  enter();
  mSorts.save();
  mSaved = true;
  // The subtotal sections are named by their sort lines.
  if (tqfRepModClient* shown = mEditor != nullptr ? mEditor->designer() : nullptr) shown->reload();
}

void tqfSortField::close() {
  saveSortList();
  // The object is gone after this, so nothing may follow that touches a member; the same holds at
  // the end of windowDeleted.
  delete this;
}

void tqfSortField::windowDeleted() {
  saveSortList();
  tqwfld::windowDeleted();
  delete this;
}

// ---------------------------------------------------------------- the window

qrect tqfSortField::cellrect(short line, short column) {
  int32_t left = kMargin;
  const int32_t widths[kColumns] = {kNumberWidth, kNameWidth, kSwitchWidth, kSwitchWidth, kSwitchWidth, kSwitchWidth};
  for (short c = 0; c < column; ++c) left += widths[c];
  const int32_t top = kMargin + line * kRowHeight;
  return qrect{top, left, top + kRowHeight, left + widths[column]};
}

qrect tqfSortField::optionbox(short field) {
  // The grid's width is 426 - 8 = 418, so each panel has 209: boxes start at 16 on the left and at
  // 225 on the right. The panels begin at 196, which puts the interval box at 236 and the start
  // box at 276.
  const int32_t half = (cellrect(0, kNewPage).right - kMargin) / 2;
  const int32_t left = kMargin + (baseof(field) == kPageBase ? half : 0) + kMargin;
  const int32_t row = field - baseof(field) == kStartOffset ? 2 : 1;
  const int32_t top = kPanelTop + kLabelHeight * 2 * row;
  return qrect{top, left, top + kRowHeight + 3, left + kBoxWidth};
}

void tqfSortField::redraw() {
  // Methods call this freely after a change; painting happens later, from the state as it stands
  // then.
  if (getwnd() != nullptr) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfSortField::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect grid{kMargin, kMargin, kMargin + kGridHeight, cellrect(0, kNewPage).right};
  dlgdraw::listbox(dc, grid, {}, 0, -1, false);
  for (short line = 0; line <= repsortfields::kLines; ++line) {
    const uint32_t colour = line > 0 && disabled(line) ? kDisabledText : dlgdraw::kText;
    for (short col = kLineNumber; col < kColumns; ++col) {
      const qrect r = cellrect(line, col);
      // The highlight is drawn before the cell's text, which would otherwise be covered. It goes
      // away while a panel field has the focus.
      if (line == mLine && col == mColumn && mOptionFocus == 0)
        dlgdraw::listbox(dc, r, {std::string()}, 0, 0, false);
      const uchar bold = line == 0 ? 1 : 0;
      dlgdraw::text(dc, r.left + 3, r.top + 2, celltext(line, col), dlgdraw::kFontSize, colour, bold);
    }
  }
  // The panels of the current line: subtotals on the left, new pages on
  // the right.
  for (const bool page : {false, true}) {
    if (!panelshown(page)) continue;
    const short base = page ? kPageBase : kSubBase;
    const qrect first = optionbox(static_cast<short>(base + kIntervalOffset));
    dlgdraw::text(dc, first.left, kPanelTop, heading(kFirstSwitchRes + (page ? 3 : 2)), dlgdraw::kFontSize,
                  dlgdraw::kText, 1);
    const intervalkind kind = panelkind();
    const int32_t label = kind == kDates ? kLabelDates : kind == kNumbers ? kLabelNumbers : kLabelCharacters;
    dlgdraw::text(dc, first.left, first.top - kLabelHeight + 3, resourcetext(label));
    if (kind == kDates) {
      const std::vector<std::string> lines = datelines();
      // The clamp keeps the index valid when the stored interval matches no line; a position of 0
      // shows the first.
      const int32_t at = std::clamp<int32_t>(dateline(page), 1, static_cast<int32_t>(lines.size()));
      dlgdraw::listbox(dc, first, {lines[static_cast<size_t>(at - 1)]}, 0, -1, false);
      continue;
    }
    const short fields[] = {static_cast<short>(base + kIntervalOffset), static_cast<short>(base + kStartOffset)};
    for (const short f : fields) {
      // A start value has a box only for numbers; text fields get the interval alone.
      if (f == base + kStartOffset && kind != kNumbers) continue;
      const qrect box = optionbox(f);
      if (f == base + kStartOffset) dlgdraw::text(dc, box.left, box.top - kLabelHeight + 3, resourcetext(kLabelStart));
      dlgdraw::listbox(dc, box, {optiontext(f)}, 0, f == mOptionFocus ? 0 : -1, false);
    }
  }
  return true;
}

bool tqfSortField::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if ((msg != kWMlButtonDown && msg != kWMrButtonDown) || point == nullptr) return true;
  for (short line = 1; line <= repsortfields::kLines; ++line) {
    for (short col = kName; col < kColumns; ++col) {
      if (!dlgdraw::inside(cellrect(line, col), point->h, point->v)) continue;
      if (msg == kWMrButtonDown) {
        // The context menu's one command that applies.
        bool enabled = false;
        const std::vector<int32_t> lines = menulines(line, enabled);
        if (enabled) menucommand(line, lines.front());
        return true;
      }
      if (disabled(line)) return true;
      // Must be worked out before movecell, which makes the clicked cell current. The first click
      // on a switch therefore selects it and the second flips it.
      const bool again = line == mLine && col == mColumn && mOptionFocus == 0;
      if (movecell(line, col) == 0 && again) toggle();
      return true;
    }
  }
  for (const short base : {kSubBase, kPageBase}) {
    if (!panelshown(base == kPageBase)) continue;
    for (const short offset : {kIntervalOffset, kStartOffset}) {
      const auto f = static_cast<short>(base + offset);
      if (!dlgdraw::inside(optionbox(f), point->h, point->v)) continue;
      if (panelkind() == kDates) {
        // A click steps the dates list on by a line.
        const int32_t count = static_cast<int32_t>(datelines().size());
        // Steps through positions 1 to count and round again: of four lines, 1 goes to 2 and 4
        // goes back to 1.
        pickdate(static_cast<short>(base + kDatesOffset), dateline(base == kPageBase) % count + 1);
      } else {
        setoptionfocus(f);
      }
      return true;
    }
  }
  return true;
}

bool tqfSortField::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: enter(); return true;
    case vkEscape:
      // The typing is dropped: the cell or field shows what it holds.
      mTyping.active = false;
      redraw();
      return true;
    case vkTab: {
      const short col = static_cast<short>(mColumn + (k->isshift() ? -1 : 1));
      // Tab from the last column goes to the name of the next enabled line, or back to the name of
      // the same line when there is none below.
      if (col > kNewPage) {
        const short next = enabledline(static_cast<short>(mLine + 1), 1);
        movecell(next != 0 ? next : mLine, kName);
      } else {
        movecell(mLine, col);
      }
      return true;
    }
    case vkUp: case vkDown: {
      const short next = enabledline(static_cast<short>(mLine + (k->getvchar() == vkUp ? -1 : 1)),
                                     k->getvchar() == vkUp ? -1 : 1);
      // At the top or bottom nothing happens. Disabled lines are stepped over, and movecell falls
      // back to the name column if the new line is empty.
      if (next != 0) movecell(next, mColumn);
      return true;
    }
    case vkBackspace:
      if (!mTyping.active) {
        const std::string shown = mOptionFocus != 0 ? optiontext(mOptionFocus) : celltext(mLine, kName);
        // The shown text is in the platform's character set while mTyping holds the native one, so
        // it is converted before the last character is taken off. Backspace thus edits the
        // existing value rather than starting from nothing.
        mTyping.text.assign(str255(shown.c_str(), kCsetPlatform));
        mTyping.text.convcset(kCsetNative);
        mTyping.active = true;
      }
      mTyping.back();
      redraw();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  // Comes before the general case, so that a space flips a switch here but is an ordinary
  // character in a name or a panel field.
  if (c == ' ' && mOptionFocus == 0 && mColumn != kName) {
    toggle();
    return true;
  }
  if (c >= ' ' && !k->iscontrol()) {
    // The key still counts as handled, so a character typed on a switch or a disabled line is
    // swallowed and not passed on.
    if (mOptionFocus == 0 && (mColumn != kName || disabled(mLine))) return true;
    mTyping.typechar(c);
    redraw();
    return true;
  }
  return false;
}
