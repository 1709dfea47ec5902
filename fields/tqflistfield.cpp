// The list field: its lines, current line and selection on its list, the
// shared type-ahead text, mouse and keys, and painting of the lines that
// show.

#include "fields/tqflistfield.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <utility>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfcomplexgrid.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
constexpr short kBarHorizontal = 0, kBarVertical = 1;
// The horizontal range: this many line heights.
constexpr int32_t kHorizontalLines = 200;
constexpr int32_t kHorizontalUnit = 8;
// The text settings changed; a whole redraw asked for.
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged,
                   kMsgRedrawAll = fldwndmsgs::kMsgFillChanged;
// The messages a grid sends the lists among its row's fields: the scroll
// bars reset, the data shown again, the scroll state saved (the bars then
// at their start) and given back; and the line under a point.
constexpr unsigned kMsgResetScroll = tqfComplexGrid::kMsgRowLeaving, kMsgRefresh = tqfComplexGrid::kMsgRowLoaded,
                   kMsgSaveScroll = tqfComplexGrid::kMsgRowsPaintBegin, kMsgRestoreScroll = tqfComplexGrid::kMsgRowsPaintEnd;
constexpr unsigned kMsgLineAtPoint = 1041;
constexpr unsigned long kAskLineAtPoint = 3;

// Lines go into the list as str255, so only the first 255 bytes of a longer text are kept. In
// putLine such a text differs from its stored line each time, so it is written and redrawn again.
str255 platformtext(const std::string& text) {
  return str255(static_cast<short>(std::min<size_t>(text.size(), 255)), text.data(), kCsetPlatform);
}
std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for the negative values that
  // bytes above 127 have where char is signed. Case is folded byte by byte.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// One type-ahead text serves all list fields. sLastSearched holds the id of the field that typed
// last, so that typeahead can drop a text begun in another field and killFocus clears only a text
// of its own.
std::string tqfListField::sSearch;
int32_t tqfListField::sLastSearched = 0;

tqfListField::tqfListField(FLDcreateStruct* create) : tqfListField(kKind, create) {}

tqfListField::tqfListField(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  mOptions = kReturnAsDoubleClick | kReshowOnRedraw | kBackspaceClearsAll | kScrollIntoView;
  mMode = kShowSelection | kOwnsList;
  mList.clear(listText);
  setBackgroundFill(0, 0x80000008, 0x80000005);
}

tqfListField::~tqfListField() {
  if (mMode & kOwnsList) mList = qnil;
}

bool tqfListField::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  // The base is asked first; udAttribSupport sees only the attributes for which the base answers
  // false.
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result) ||
         udAttribSupport(item, attribute, operation, subItem, params, result);
}

bool tqfListField::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  // The line height must be set before the range, because the horizontal range is a multiple of
  // lineheight().
  setlineheight();
  setUpScrollRange(0);
  return true;
}

void tqfListField::setlineheight() {
  // A fixed height wins over everything else: font, extra spacing and rule are not looked at until
  // it is 0 again.
  if (mFixedLineHeight > 0) {
    setScrollAmount(kHorizontalUnit, mFixedLineHeight);
    return;
  }
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  // With ascent 11, descent 3 and no leading or extra spacing h is 14; with the rule (14 + 2) & ~1
  // gives 16, and a height of 15 gives 16 too.
  int32_t h = info.ascent + info.descent + info.leading + mExtraSpacing;
  // With the rule the line is a pixel taller, rounded up to an even height.
  if (mOptions & kRowLines) h = (h + 2) & ~1;
  // A negative extra spacing could bring the height to 0 or below. The minimum of 1 keeps the
  // divisions by lineheight() in the hit tests valid.
  setScrollAmount(kHorizontalUnit, std::max(h, 1));
}

void tqfListField::fixlineheight(int32_t pixels) {
  // 0 or a negative height ends the fixing, and setlineheight measures the font again. The range
  // follows because both bars depend on the height.
  mFixedLineHeight = std::max(pixels, 0);
  setlineheight();
  setUpScrollRange(1);
  inval(nullptr);
}

void tqfListField::setextraspacing(int32_t pixels) {
  if (pixels == mExtraSpacing) return;
  mExtraSpacing = pixels;
  setlineheight();
  setUpScrollRange(1);
  inval(nullptr);
}

void tqfListField::setMode(uchar deferDraw, uchar noRedraw, uchar keepData) {
  // All three flags are replaced at once, so a caller passes the full set it wants; list ownership
  // and the showing of the selection stay. kKeepData leaves the list untouched while the display
  // still follows, kNoRedraw skips the repainting, and kDeferDraw skips only the scroll range
  // update on insert and delete.
  mMode = static_cast<uchar>((mMode & ~(kDeferDraw | kNoRedraw | kKeepData)) | (deferDraw ? kDeferDraw : 0) |
                             (noRedraw ? kNoRedraw : 0) | (keepData ? kKeepData : 0));
}

void tqfListField::setRowLines(bool on) {
  if (((mOptions & kRowLines) != 0) == on) return;
  setoption(kRowLines, on);
  setlineheight();
  setUpScrollRange(1);
  inval(nullptr);
}

// ---------------------------------------------------------------- the list

void tqfListField::setLocalList(qlist list, uchar owns) {
  // An owned list is let go before another takes its place. When the same list is handed in again
  // this step is skipped, so that it is not dropped just before it is assigned.
  if ((mMode & kOwnsList) && list.getlist() != mList.getlist()) mList = qnil;
  mList = list;
  mMode = static_cast<uchar>(owns ? mMode | kOwnsList : mMode & ~kOwnsList);
  // mCurLine is the field's own copy of the list's current line and has to be taken over with the
  // list, or drawing would highlight a line number of the old one.
  mCurLine = mList.curline();
  setUpScrollRange(1);
  inval(nullptr);
}

int32_t tqfListField::lineCnt() {
  stalecheck();
  return mList.linecnt();
}
int32_t tqfListField::curLine() {
  stalecheck();
  // This asks the list, while mCurLine is the copy last shown. The two can differ when the list's
  // current line is changed from outside, until setcline, a refresh or paint brings them together.
  return mList.curline();
}

int32_t tqfListField::insertLine(int32_t pos, const std::string& text, int32_t value) {
  stalecheck();
  // The answer is the line's number, -1 without a valid list and 0 for a refused duplicate.
  // Duplicates are looked for only in a sorted insertion with pos 0; an explicit position is taken
  // as it is.
  if (!mList.isvalid()) return -1;
  int32_t line = pos == 0 ? lineCnt() : pos;
  if (!(mMode & kKeepData)) {
    str255 t = platformtext(text);
    if ((mOptions & kSorted) && pos == 0) {
      // The first line that sorts after the text (a binary search).
      const bool nocase = (mOptions & kSortIgnoresCase) != 0;
      const std::string key = nocase ? upper(text) : text;
      int32_t lo = 1, hi = lineCnt() + 1;
      while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const std::string at = nocase ? upper(getLine(mid)) : getLine(mid);
        if (at == key && (mOptions & kNoDuplicates)) return 0;
        // Equal lines move lo on, so a new line lands behind those already there. The search
        // relies on the lines being in the same order, with case ignored or not as the option
        // says.
        if (at <= key) lo = mid + 1;
        else hi = mid;
      }
      if ((mOptions & kNoDuplicates) && lo > 1 && (nocase ? upper(getLine(lo - 1)) : getLine(lo - 1)) == key) return 0;
      pos = lo;
    }
    line = mList.insline(pos, &t, value);
    if (line <= 0) return line;
  }
  if (!(mMode & kNoRedraw)) {
    // A range left alone here under kDeferDraw is caught up by followLineCount at the next paint.
    if (!(mMode & kDeferDraw)) setUpScrollRange(1);
    int32_t first = 0, last = 0;
    getVisRange(first, last);
    // Everything from the new line to the bottom of the window has moved down a row, so the
    // repaint runs to the last visible line and not just over the new one.
    invalLines(line, last);
  }
  return line;
}

void tqfListField::deleteLine(int32_t line) {
  if (!(mMode & kKeepData)) mList.delline(line);
  if (mMode & kNoRedraw) return;
  if (!(mMode & kDeferDraw)) setUpScrollRange(1);
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  // The lines below have moved up. The visible range may run past the last line, so the row that
  // has become empty is repainted as well.
  invalLines(line, last);
}

void tqfListField::clearLine(int32_t line) {
  if (!(mMode & kKeepData)) mList.clrline(line);
  if (!(mMode & kNoRedraw)) redrawline(line);
}

void tqfListField::putLine(int32_t line, const std::string* text, int32_t value) {
  bool changed = true;
  if (!(mMode & kKeepData)) {
    // A null text changes the value only, but the line is still redrawn. An equal text writes the
    // value only if it differs and leaves the display alone, which spares a redraw when a caller
    // puts the same data again.
    if (text == nullptr) mList.putline(line, nullptr, value);
    else if (*text != getLine(line)) {
      str255 t = platformtext(*text);
      mList.putline(line, &t, value);
    } else {
      changed = false;
      if (value != getLineValue(line)) mList.putline(line, nullptr, value);
    }
  }
  if (changed && !(mMode & kNoRedraw)) redrawline(line);
}

std::string tqfListField::getLine(int32_t line) {
  stalecheck();
  str255 t;
  mList.getline(line, &t);
  // The text is brought to the platform character set, the one platformtext stores, so that
  // comparing, searching and drawing all work on the same encoding.
  if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
  return std::string(t.view());
}

int32_t tqfListField::getLineValue(int32_t line) {
  int32_t v = 0;
  mList.getline(line, v);
  return v;
}

int32_t tqfListField::findLine(int32_t value) {
  // Looks for the value, whereas findline, with a small l, looks for the text. Both go through the
  // lines from the first, answer the first match, and give 0 when there is none.
  for (int32_t i = 1; i <= lineCnt(); i++)
    if (getLineValue(i) == value) return i;
  return 0;
}

int32_t tqfListField::findline(const std::string& text) {
  // The whole text must match exactly, case included, unlike the type-ahead search.
  for (int32_t i = 1; i <= lineCnt(); i++)
    if (getLine(i) == text) return i;
  return 0;
}

void tqfListField::clear() {
  if (!(mMode & kKeepData)) mList.empty();
  if (mMode & kNoRedraw) {
    // Without redrawing, only the copy of the current line is reset. The scroll range still counts
    // the old lines until the next paint compares it with the list.
    mCurLine = 0;
    return;
  }
  inval(nullptr);
  setUpScrollRange(1);
  setcline(mList.curline(), 1, 1, 0);
}

// ---------------------------------------------------------------- current line and selection

void tqfListField::setcline(int32_t line, uchar redraw, uchar scrollTo, uchar toTop) {
  // Numbers outside the list are brought to its ends, and 0 stays allowed for no current line.
  line = std::clamp(line, 0, lineCnt());
  // The list has to know the new line before any scrolling, because scrollToLine may paint at once
  // and paint reads the current line back from the list.
  mList.setcurline(line);
  // Each change of the current line moves the anchor too; dokey saves and restores it round the
  // call when a shifted key extends the selection.
  mAnchorLine = line;
  const int32_t old = mCurLine;
  mCurLine = line;
  if (scrollTo && (mOptions & kScrollIntoView)) scrollToLine(line, toTop, 1);
  if (redraw && old != line && !(mMode & kNoRedraw)) {
    // In multiple selection the current line shows only by its focus.
    redrawline(old);
    redrawline(line);
  }
}

bool tqfListField::isLineSelected(int32_t line) {
  if ((mOptions & kCurrentCountsSelected) && line == mCurLine) return true;
  return multiple() ? mList.islinesel(line, 0) : line != 0 && line == mCurLine;
}

void tqfListField::selectLine(int32_t line, uchar on) {
  if (line < 1 || line > lineCnt()) return;
  if (!multiple()) {
    // In single selection choosing a line means making it current, without scrolling to it.
    // Turning a line off does nothing there.
    if (on) setcline(line, 1, 0, 0);
    return;
  }
  // A line already in the wanted state is left alone. Sweeping the mouse selects the same lines
  // again and again, and this keeps them from being redrawn each time.
  if (mList.islinesel(line, 0) == (on != 0)) return;
  mList.selline(line, on, 0);
  if (!(mMode & kNoRedraw)) redrawline(line);
}

void tqfListField::setAllSelected(uchar on) {
  // Single selection has no marks to clear, so callers such as mousedown can call this without
  // asking for the mode first.
  if (!multiple()) return;
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  for (int32_t i = 1; i <= lineCnt(); i++) {
    if (mList.islinesel(i, 0) == (on != 0)) continue;
    mList.selline(i, on, 0);
    // The marks change on all lines, but only those in the visible range are redrawn; the others
    // show their state when they are scrolled in.
    if (i >= first && i <= last && !(mMode & kNoRedraw)) redrawline(i);
  }
}

void tqfListField::setLineInverted(int32_t line, bool on) {
  if (!multiple()) {
    // mInvertedLimit has two meanings. In single selection it is the one inverted line, 0 for
    // none; in multiple selection it is the highest line number mInverted has room for.
    if (on) mInvertedLimit = line;
    else if (mInvertedLimit == line) mInvertedLimit = 0;
    return;
  }
  if (line < 0) return;
  if (mInverted.empty() || line > mInvertedLimit) {
    // The marks grow by kInvertedStep beyond the line, so that marking lines one after another
    // does not resize each time. The extra element is there because the line number itself is the
    // index, from 0.
    mInvertedLimit = line + kInvertedStep;
    mInverted.resize(static_cast<size_t>(mInvertedLimit) + 1, false);
  }
  mInverted[static_cast<size_t>(line)] = on;
}

bool tqfListField::isLineInverted(int32_t line, bool invert) const {
  if (!multiple()) return (line != 0 && line == mInvertedLimit) != invert;
  // Beyond the marks a line answers no for either question.
  if (mInverted.empty() || line < 0 || line > mInvertedLimit) return false;
  return mInverted[static_cast<size_t>(line)] != invert;
}

// ---------------------------------------------------------------- type-ahead

void tqfListField::clearSearchBuffer(uchar all, tqfld* link) {
  if (all)
    sSearch.clear();
  else if (!sSearch.empty())
    sSearch.pop_back();
  tell(link, 0);
}

void tqfListField::tell(tqfld* link, unsigned long extra) {
  if (link == nullptr || !tqfld::isValid(link)) return;
  // The message carries the address of the shared text, not a copy, so what the receiver sees
  // there later changes with the next typed character.
  link->WndProc(nullptr, kMsgSearchText, 1, reinterpret_cast<unsigned long>(&sSearch), extra);
}

void tqfListField::clearsearchtext(unsigned long extra) {
  clearSearchBuffer();
  tellsearchlink(extra);
}

bool tqfListField::searchString(const std::string& line, const std::vector<std::string>& pieces) {
  // Blanks round the line do not count; case does not matter.
  std::string t = line;
  for (char& ch : t)
    if (ch == '\t') ch = ' ';
  const size_t from = t.find_first_not_of(' ');
  // A line that is empty or all blanks never matches, whatever the pieces.
  if (from == std::string::npos) return false;
  // Only the line is put in upper case here; the pieces must come in upper case already, as
  // typeahead builds them.
  t = upper(t.substr(from, t.find_last_not_of(' ') - from + 1));
  // The first piece starts the line; the others stand anywhere in it.
  for (size_t i = 0; i < pieces.size(); i++) {
    // An empty piece sets no condition. Typing "*CD" gives an empty first piece, so CD may stand
    // anywhere in the line.
    if (pieces[i].empty()) continue;
    const size_t at = t.find(pieces[i]);
    // The later pieces need not follow each other in order: "A*C*B" finds the line "abc", because
    // A starts it and C and B both occur somewhere.
    if (at == std::string::npos || (i == 0 && at != 0)) return false;
  }
  return true;
}

std::string tqfListField::stripEscapes(std::string text) {
  constexpr char kEsc = 27;
  for (size_t at; (at = text.find(kEsc)) != std::string::npos;) {
    const size_t hash = text.find('#', at);
    // An escape runs to its closing "#", so "ab", the byte 27 and "c1#de" become "abde". Without a
    // "#" the rest of the text goes. Each pass removes at least the escape byte, so the loop ends.
    text.erase(at, hash == std::string::npos ? std::string::npos : hash - at + 1);
  }
  return text;
}

bool tqfListField::typeahead(uchar c, int32_t owner, tqfld* link, const linesearch& search) {
  // Another field typed last, so its text is dropped before the new character is looked at, and
  // the link is told that the text is now empty.
  if (sLastSearched != owner) {
    sLastSearched = owner;
    sSearch.clear();
    tell(link, 0);
  }
  // Control characters, and anything typed once the text has kMostSearch characters, are refused
  // without a bell.
  if (c < ' ' || static_cast<int32_t>(sSearch.size()) >= kMostSearch) return false;
  // "+" and "-" search again from the current line on (back).
  const bool step = c == '+' || c == '-';
  if (step && sSearch.empty()) {
    bellp();
    return false;
  }
  // "+" and "-" steer the search and never become part of the text; other characters are stored in
  // upper case, as searchString expects.
  if (!step) sSearch += static_cast<char>(std::toupper(c));
  tell(link, 0);
  // Up to four pieces between "*"s.
  std::vector<std::string> pieces;
  // "AB*C" splits at index 2 into AB and C. A "*" at the end adds an empty piece, since from may
  // equal the size. What comes after the fourth piece is ignored.
  for (size_t from = 0; pieces.size() < kMostPieces && from <= sSearch.size();) {
    const size_t star = sSearch.find('*', from);
    pieces.push_back(sSearch.substr(from, star == std::string::npos ? std::string::npos : star - from));
    if (star == std::string::npos) break;
    from = star + 1;
  }
  // With nothing but "*" typed so far there is nothing to look for. The text is kept and no bell
  // sounds, so that the next character can complete it.
  if (std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) { return p.empty(); })) return false;
  if (search(pieces, c == '-', step)) return true;
  // No line: the character typed goes again.
  if (!step) sSearch.pop_back();
  // The link was told of the longer text before the search, so it has to hear again that the
  // character was taken back.
  tell(link, 0);
  bellp();
  return false;
}

bool tqfListField::listSearch(uchar c) {
  return typeahead(c, uniqueid(), mSearchLink, [this](const std::vector<std::string>& pieces, bool backwards, bool step) {
    const int32_t count = lineCnt();
    for (int32_t line = step ? mCurLine + (backwards ? -1 : 1) : 1; line >= 1 && line <= count;
         line += backwards ? -1 : 1) {
      if (!searchString(getLineForSearch(line), pieces)) continue;
      // The current line still fits the longer text: nothing is moved or reselected, but the
      // answer is yes and the character stays.
      if (line == mCurLine) return true;
      if (multiple()) {
        setAllSelected(0);
        selectLine(line, 1);
      }
      // A line found going backwards is placed at the top of the window if it has to be scrolled
      // in, one found going forwards at the bottom.
      setcline(line, 1, 1, backwards);
      return true;
    }
    return false;
  });
}

// ---------------------------------------------------------------- display

int32_t tqfListField::topline() const {
  // The vertical scroll position is itself the number of the top line, counted from 1. Without a
  // window the answer is 1.
  long pos = 1;
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarVertical, &pos);
  return std::max(static_cast<int32_t>(pos), 1);
}

void tqfListField::getVisRange(int32_t& first, int32_t& last) const {
  first = last = 0;
  if (!haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t h = lineheight();
  first = topline();
  last = h == 0 ? first : first + (client.bottom - client.top + 1 - linestop()) / h;
}

qrect tqfListField::getLineRect(int32_t line) const {
  qrect r{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &r);
  const int32_t h = lineheight();
  r.top = (line - topline()) * h + linestop();
  r.bottom = r.top + h - 1 - ((mOptions & kRowLines) ? 1 : 0);
  return r;
}

int32_t tqfListField::lineNumberFromPoint(const qpoint& p) {
  // Points above the lines need their own test: integer division rounds towards 0, so a point a
  // few pixels above would otherwise count as the top line.
  if (p.v < linestop()) return 0;
  const int32_t line = (p.v - linestop()) / lineheight() + topline();
  return line <= 0 || line > lineCnt() ? 0 : line;
}

int32_t tqfListField::betweenLineFromPoint(const qpoint& p) {
  const int32_t h = lineheight();
  // Rounds to the nearest boundary between lines. With a height of 16, pixel 7 gives (16 + 14) /
  // 32 = 0, before the top line, and pixel 8 gives 32 / 32 = 1, before the next. One past the last
  // line means after the end.
  return std::clamp((h + 2 * (p.v - linestop())) / (2 * h) + topline(), 1, lineCnt() + 1);
}

void tqfListField::setUpScrollRange(uchar redraw) {
  if (!haswindow()) return;
  // The count the bars are built for is remembered, so that followLineCount can tell when the list
  // has changed behind them.
  mRangeLines = lineCnt();
  setUpScrollBars(redraw);
}

void tqfListField::setUpScrollBars(uchar redraw) {
  const bool design = (state(2) & kState2Design) != 0;
  // The vertical bar counts lines, never fewer than one. In design state both ranges shrink to 1
  // to 1, which leaves nothing to scroll.
  WNDsetScrollRange(hwnd(), kBarVertical, 1, design ? 1 : std::max(mRangeLines, 1), pageUnits(1), redraw);
  WNDsetScrollRange(hwnd(), kBarHorizontal, 1, design ? 1 : kHorizontalLines * lineheight(), pageUnits(0), redraw);
}

void tqfListField::followLineCount() {
  // While a saved scroll state waits to be given back the bars are held at their start for the
  // grid; setting a range now would disturb that.
  if (!haswindow() || !mSaved.empty() || (state(2) & kState2Design)) return;
  if (lineCnt() != mRangeLines) setUpScrollRange(1);
}

void tqfListField::scrollToLine(int32_t line, uchar toTop, uchar notify) {
  if (line < 1 || line > lineCnt() || !haswindow()) return;
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  const int32_t full = last - 1;
  // A line that already shows in full causes no scrolling, so moving within the window keeps the
  // top line where it is.
  if (line >= first && line <= full) return;
  const int32_t top = std::max(toTop ? line : line - (full - first), 1);
  // What waits to be painted is painted before the pixels move.
  GDIsetFlush(false);
  WNDupdateWindow(hwnd());
  GDIsetFlush(true);
  scroll(hwnd(), kWMvScroll, kSBthumbPosition, top, notify);
}

void tqfListField::invalLines(int32_t first, int32_t last) {
  if (!haswindow() || first <= 0) return;
  int32_t vfirst = 0, vlast = 0;
  getVisRange(vfirst, vlast);
  // Only the part of the range inside the window is invalidated. A first line of 0 or less has
  // been turned away above, so no line at all means no repaint.
  first = std::max(first, vfirst);
  last = std::min(last, vlast);
  if (first > last) return;
  qrect r = getLineRect(first);
  r.bottom = getLineRect(last).bottom + ((mOptions & kRowLines) ? 1 : 0);
  inval(&r);
}

bool tqfListField::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  // The lines erase their own backgrounds.
  if (!(state(2) & kState2Design) && lineCnt() > 0) return true;
  return tqfld::eraseBackGround(hwnd, dc);
}

void tqfListField::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  // paint also asks for rows past the end of the list; they have no text but keep their background
  // and rule.
  const std::string text = line <= lineCnt() ? getLine(line) : std::string();
  if (hilite) theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  if (!text.empty()) {
    const GDItextSpecStruct& spec = textspec();
    const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
    const int32_t fh = info.ascent + info.descent + info.leading;
    // The text is centred in the row: a row of 16 pixels and a font height of 14 leave 2, so the
    // text starts 1 pixel below the top.
    drawLineText(dc, r.left + mTextIndent, r.top + (r.bottom - r.top + 1 - fh) / 2, text,
                 hilite ? hiliteTextColor() : spec.colour);
  }
  bool focus = line == mCurLine && hasfocus();
  if ((mOptions & kFocusOnFirstLine) && !multiple() && mCurLine == 0 && line == 1) focus = hasfocus();
  if (focus && multiple()) {
    qrect f = r;
    drawFocusRect(hwnd(), dc, &f, 1);
  }
}

std::string tqfListField::getLineForSearch(int32_t line) {
  const std::string text = getLine(line);
  return (mOptions & kStyledText) ? stripEscapes(text) : text;
}

void tqfListField::drawLineText(HDCstruct* dc, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  // The drawing calls take a 16-bit length, so a longer text is cut rather than having its length
  // wrap to a negative number.
  const auto n = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  if (!(mOptions & kStyledText) || text.find('\x1b') == std::string::npos) {
    GDIsetTextColor(dc, GDIresolveColor(colour));
    GDIdrawText(dc, x, y, bytes, n, kJstLeft);
    return;
  }
  // An escape of no kind the drawer knows (codes 1 to 13) would stop it:
  // such a line shows its text without its escapes.
  constexpr uchar kFirstEscape = 1, kLastEscape = 13;
  // All escapes are checked before anything is drawn, since one unknown code sends the whole line
  // down the plain path. An escape byte at the very end has no code after it, counts as 0 and so
  // is unknown too.
  for (size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b', at + 1)) {
    const auto code = at + 1 < text.size() ? static_cast<uchar>(text[at + 1]) : uchar{0};
    if (code < kFirstEscape || code > kLastEscape) {
      const std::string plain = stripEscapes(text);
      GDIsetTextColor(dc, GDIresolveColor(colour));
      GDIdrawText(dc, x, y, reinterpret_cast<const uchar*>(plain.data()),
                  static_cast<int16_t>(std::min<size_t>(plain.size(), INT16_MAX)), kJstLeft);
      return;
    }
  }
  // The colour is set on a copy, because a highlighted line must not change the field's own text
  // settings.
  GDItextSpecStruct styled = textspec();
  styled.colour = colour;
  // The escapes are in text form: kind, hexadecimal operand, "#".
  GDIdrawTextStruct request(dc, x, y, bytes, n, &styled, nullptr, 0, kTextFormEscapes, getApp(nullptr), nullptr);
  GDIdrawTextJst(&request);
}

void tqfListField::drawDropMark(HDCstruct* dc, const qrect& r) {
  theme::fill(dc, qrect{r.top, r.left, r.top + kDropMarkHeight - 1, r.right}, GDIresolveColor(kHiliteColour));
}

bool tqfListField::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  if (state(2) & kState2Design) {
    paintDesign(hwnd, ps->dc, nullptr);
    return true;
  }
  if (lineCnt() == 0 && !(mOptions & kPaintWhenEmpty)) return true;
  // The list's current line may have been changed without setcline, so the copy is refreshed
  // before the lines are compared with it.
  mCurLine = curLine();
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  long hpos = 1;
  WNDgetScrollPos(hwnd, kBarHorizontal, &hpos);
  // The horizontal position counts from 1, so 1 means no shift; position 4 with a unit of 8 pixels
  // moves the text 24 to the left.
  const int32_t shift = (static_cast<int32_t>(hpos) - 1) * scrollunit(0);
  for (int32_t line = first; line <= last; line++) {
    qrect r = getLineRect(line);
    // Rows wholly outside the area to be painted are skipped, which makes redrawing a single line
    // cheap.
    if (r.bottom < ps->paint.top || r.top > ps->paint.bottom) continue;
    // A drop over the line shows it as selected while the drag is over it.
    const bool hilite =
        ((mMode & kShowSelection) && line <= lineCnt() && isLineSelected(line)) || (line == mDropOverLine && line != 0);
    qrect back = r;
    // The line's rectangle stops a pixel short of the rule, so the background is widened by one to
    // clear the rule's old pixel as well.
    if (mOptions & kRowLines) back.bottom++;
    eraseBackGroundRect(hwnd, ps->dc, back);
    qrect text = r;
    // Only the text moves sideways. The background, the rule and the drop mark keep to the
    // window's width.
    text.left -= shift;
    drawSingleLine(ps->dc, text, line, hilite);
    if (mOptions & kRowLines) theme::fill(ps->dc, qrect{back.bottom, r.left, back.bottom, r.right}, GDIresolveColor(0x80000010));
    // A drop between lines marks the top of the line it goes before.
    if (line == mDropLine && line != 0) drawDropMark(ps->dc, r);
    mPainted++;
  }
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfListField::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  // Across only with a horizontal bar.
  if (msg == kWMhScroll && !(WNDgetWindowLong(hwnd, kLongStyle) & kWShScroll)) return true;
  return tqfld::scroll(hwnd, msg, code, position, notify);
}

void tqfListField::setFocus() {
  tqfld::setFocus();
  redrawline(mCurLine);
  if (mOptions & kFocusOnFirstLine) inval(nullptr);
  clearsearchtext();
}

void tqfListField::killFocus() {
  tqfld::killFocus();
  // If another field has typed since, the shared text belongs to that one and must not be emptied
  // here.
  if (sLastSearched == uniqueid()) clearSearchBuffer();
  tellsearchlink();
  redrawline(mCurLine);
  if (mOptions & kFocusOnFirstLine) inval(nullptr);
}

uint32_t tqfListField::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  switch (msg) {
    case kWMpaint:
      // Before painting begins: bringing the range in line may scroll.
      followLineCount();
      break;
    case kMsgRedrawAll:
      inval(nullptr);
      return 1;
    case kMsgTextSpecChanged:
      // The base handles the message before the line height is measured from textspec(), and the
      // range comes last as it needs the new height.
      tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
      setlineheight();
      setUpScrollRange(1);
      inval(nullptr);
      return 1;
    case kWMposChanged:
      redrawline(mCurLine);
      // A new size changes how many lines make a page, so the range is set again even though the
      // line count is the same.
      setUpScrollRange(0);
      break;
    case kMsgResetScroll:
      for (short bar : {kBarHorizontal, kBarVertical}) {
        WNDsetScrollRange(hwnd, bar, 1, 2, 1, 0);
        WNDsetScrollPos(hwnd, bar, 1, 0);
      }
      inval(nullptr);
      return 1;
    case kMsgRefresh:
      // The data comes first: the range and the current line below are both read from the list
      // this may change.
      udSetData(0);
      stalecheck();
      setUpScrollRange(0);
      mCurLine = curLine();
      inval(nullptr);
      return 1;
    case kMsgSaveScroll:
      // A second save without a restore between replaces the first state instead of adding to it.
      // The horizontal bar is stored as entry 0 and the vertical one as entry 1, the order in
      // which the restore reads them.
      mSaved.clear();
      for (short bar : {kBarHorizontal, kBarVertical}) {
        scrollstate st;
        WNDgetScrollPos(hwnd, bar, &st.pos);
        WNDgetScrollRange(hwnd, bar, &st.min, &st.max, &st.page);
        mSaved.push_back(st);
        WNDsetScrollRange(hwnd, bar, 1, 2, 1, 0);
        WNDsetScrollPos(hwnd, bar, 1, 0);
      }
      return 1;
    case kMsgRestoreScroll:
      udSetData(0);
      stalecheck();
      mCurLine = curLine();
      // Without a state saved first there is nothing to give back.
      for (size_t i = 0; i < mSaved.size(); i++) {
        const short bar = i == 0 ? kBarHorizontal : kBarVertical;
        // The range goes back before the position, because the bars stand at a range of 1 to 2 and
        // the saved position may lie far outside that.
        WNDsetScrollRange(hwnd, bar, mSaved[i].min, mSaved[i].max, mSaved[i].page, 0);
        WNDsetScrollPos(hwnd, bar, mSaved[i].pos, 0);
      }
      // Emptying the saved state also lets followLineCount adjust the bars again.
      mSaved.clear();
      inval(nullptr);
      return 1;
    case kMsgLineAtPoint:
      if (wParam != kAskLineAtPoint || lParam == 0 || extra == 0) break;
      {
        const auto* xy = reinterpret_cast<const int32_t*>(lParam);
        // The caller passes two 32-bit numbers, horizontal first, while qpoint takes the vertical
        // one first, hence the swapped indexes. The line goes back through the value that extra
        // points to.
        const qpoint p{static_cast<int16_t>(xy[1]), static_cast<int16_t>(xy[0])};
        reinterpret_cast<fldval*>(extra)->setlong(lineNumberFromPoint(p));
      }
      return 1;
    default:
      break;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

// ---------------------------------------------------------------- mouse and keys

int32_t tqfListField::contextMenuRequest(FLDcontextMenuRequest& request) {
  constexpr uchar kNoLineHit = 0x01;
  // The flag is set on the assumption that no line is hit and taken away again once one is found.
  request.flags |= kNoLineHit;
  int32_t line = 0;
  if (request.point.h == -1 && request.point.v == -1) {
    // From the keyboard: the current line, brought into view at the top.
    line = mCurLine;
    scrollToLine(line, 1, 0);
    // The menu opens at the lower edge of the current line: for the top line that is one line
    // height below the start of the lines.
    request.point.v = static_cast<int16_t>((line - topline() + 1) * lineheight() + linestop());
  } else {
    line = lineNumberFromPoint(request.point);
  }
  const bool editable = isActive() && !isReadOnly();
  if (line == 0) {
    if (multiple() && editable && !(mOptions & kKeepSelectionOnMenuClick)) {
      setAllSelected(0);
      notify(kEvClick, nullptr, 1);
    }
  } else {
    request.flags &= static_cast<uchar>(~kNoLineHit);
    // A click on a line already selected leaves the selection alone, so the menu can apply to all
    // selected lines. Any other line becomes the only selected one first, with a click event as
    // for the left button.
    if (!isLineSelected(line) && editable) {
      if (multiple()) setAllSelected(0);
      setcline(line, 1, 1, 0);
      if (multiple()) selectLine(line, 1);
      notify(kEvClick, nullptr, 1);
    }
  }
  return tqfld::contextMenuRequest(request);
}

void tqfListField::notify(int32_t code, const qkey* key, uchar mayRunMethods) {
  // Nothing is sent when methods may not run; the field's own state has been changed by then all
  // the same.
  if (!mayRunMethods) return;
  if (code == kEvClick) raiseFieldEvent(code, this, key, nullptr, 0, mayRunMethods);
  else doFieldEdwc(code, this, key);
}

void tqfListField::mousedown(qkey* key, const qpoint& p) {
  clearsearchtext();
  // The press only prepares what mousemove and mouseup finish: mToggleLine holds a line pressed
  // with control, mPendingClick a press on a selected line, and mDragOrigin with mDragLast the
  // sweep.
  const int32_t line = lineNumberFromPoint(p);
  if (line == 0) {
    setAllSelected(0);
    return;
  }
  const bool extend = key && (key->isshift() || key->iscontrol());
  if (multiple() && extend) {
    if (key->iscontrol()) {
      // With control nothing changes yet. Mouse-up toggles the line, and moving first selects it
      // and starts a sweep instead.
      mToggleLine = line;
      mShiftAnchor = line;
    } else {
      if (mShiftAnchor == 0) mShiftAnchor = curLine();
      setAllSelected(0);
      setcline(line, 1, 1, 0);
      if (mShiftAnchor == 0) {
        selectLine(line, 1);
        mShiftAnchor = line;
      } else {
        for (int32_t i = std::min(mShiftAnchor, line); i <= std::max(mShiftAnchor, line); i++) selectLine(i, 1);
      }
    }
    mDragLast = mDragOrigin = line;
    return;
  }
  if (isLineSelected(line) && multiple()) {
    // The others go only at mouse-up, so that a drag can start.
    mPendingClick = line;
    setcline(line, 1, 1, 0);
    mShiftAnchor = 0;
    return;
  }
  if (multiple()) setAllSelected(0);
  mDragLast = mDragOrigin = line;
  setcline(line, 1, 1, 0);
  if (multiple()) selectLine(line, 1);
  mShiftAnchor = 0;
}

void tqfListField::mousemove(const qpoint& point) {
  qpoint p = point;
  if (mToggleLine) {
    // The line is selected rather than toggled once the mouse moves, and clearing mToggleLine
    // keeps mouse-up from toggling it again.
    if (multiple()) selectLine(mToggleLine, 1);
    setcline(mToggleLine, 1, 1, 0);
    mToggleLine = 0;
  }
  if (mDragOrigin == 0) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  client.top += linestop();
  const int32_t h = lineheight();
  int32_t delta = 0;
  if (p.v < client.top) {
    // The further outside the mouse is, the faster the list scrolls: 40 pixels above with a height
    // of 16 gives 2 lines a move, and any distance under a line gives 1.
    delta = -std::max((client.top - p.v) / h, 1);
    p.v = static_cast<int16_t>(client.top - 1);
  } else if (p.v > client.bottom) {
    delta = std::max((p.v - client.bottom) / h, 1);
    p.v = static_cast<int16_t>(client.bottom + 1);
  }
  if (delta != 0) {
    const int32_t top = std::clamp(topline() + delta, 1, std::max(lineCnt(), 1));
    if (top != topline()) scroll(hwnd(), kWMvScroll, kSBthumbPosition, top, 1);
  }
  // Worked out after the scrolling, so that topline() is the new one and the line found is at the
  // edge just scrolled in.
  const int32_t line = std::clamp((p.v - client.top) / h + topline(), 1, std::max(lineCnt(), 1));
  if (!multiple()) {
    if (line != curLine()) setcline(line, 1, 1, 0);
    return;
  }
  if (line == mDragLast) return;
  const int32_t olo = std::min(mDragOrigin, mDragLast), ohi = std::max(mDragOrigin, mDragLast);
  const int32_t nlo = std::min(mDragOrigin, line), nhi = std::max(mDragOrigin, line);
  mDragLast = line;
  for (int32_t i = olo; i <= ohi; i++)
    if (i < nlo || i > nhi) selectLine(i, 0);
  for (int32_t i = nlo; i <= nhi; i++) selectLine(i, 1);
}

void tqfListField::mouseup(qkey* key, uchar mayRunMethods) {
  if (WNDhasCapture(hwnd(), kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  mDragOrigin = mDragLast = 0;
  // Still set only if no mouse move was handled since the press with control.
  if (mToggleLine) {
    const int32_t line = mToggleLine;
    if (!isLineSelected(line)) setcline(line, 1, 1, 0);
    if (multiple()) selectLine(line, isLineSelected(line) ? 0 : 1);
    mToggleLine = 0;
  }
  if (mPendingClick) {
    if (multiple()) {
      // The selection that was kept for a possible drag now shrinks to the clicked line.
      setAllSelected(0);
      selectLine(mPendingClick, 1);
    }
    setcline(mPendingClick, 1, 1, 0);
    mPendingClick = 0;
  }
  // The event comes last, when selection and current line are final, so that a method it runs sees
  // the finished state.
  notify(kEvClick, key, mayRunMethods);
}

bool tqfListField::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (hwnd != this->hwnd() || point == nullptr || (state(2) & kState2Design))
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  switch (msg) {
    case kWMlButtonDown:
      // The press is swallowed before the capture is taken, so the move and release branches,
      // which ask for the capture, do nothing in a read-only list.
      if (state(2) & kState2ReadOnly) return true;
      if (WNDmouseLeftButtonDown()) WNDsetCapture(hwnd, kCaptureMouse);
      mousedown(key, *point);
      return true;
    case kWMmouseMove:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      mousemove(*point);
      return true;
    case kWMlButtonUp:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      mouseup(key, mayRunMethods);
      return true;
    case kWMlButtonDblClk: {
      // The pending press is forgotten, so a later mouse-up does not apply it a second time.
      mPendingClick = 0;
      const int32_t line = lineNumberFromPoint(*point);
      if (line == 0) return true;
      if (multiple()) {
        setAllSelected(0);
        selectLine(line, 1);
      }
      notify(kEvDoubleClick, key, mayRunMethods);
      return true;
    }
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfListField::dokey(qkey* key, uchar mayRunMethods) {
  // A read-only list can be scrolled with the keys, but its current line and selection stay.
  if (state(2) & kState2ReadOnly) return scrollByKey(static_cast<uchar>(key->getvchar()), 1);
  const vchar vk = key->getvchar();
  if (const uchar c = key->getpchar(); c >= 32 && !key->iscontrol()) {
    // A space chooses the current line only while no search text exists; after that it is a
    // character of the text, so lines with blanks in them can be found.
    if (c == ' ' && sSearch.empty()) {
      const int32_t line = mCurLine ? mCurLine : 1;
      if (multiple()) {
        setAllSelected(0);
        selectLine(line, 1);
      } else if (line == curLine()) return true;
      setcline(line, 1, 1, 0);
      notify(kEvClick, key, mayRunMethods);
      return true;
    }
    if (listSearch(c)) notify(kEvClick, key, mayRunMethods);
    // Characters are used up here even when no line is found.
    return true;
  }
  // Return chooses the line, then takes from the type-ahead text as
  // Backspace does: all of it, or its last character.
  if (vk == vkReturn) notify(kEvDoubleClick, key, mayRunMethods);
  if (vk == vkReturn || vk == vkBackspace) {
    clearSearchBuffer((mOptions & kBackspaceClearsAll) ? 1 : 0, mSearchLink);
    return true;
  }
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // A page is the number of whole lines in the window, at least 1 so that the page keys still move
  // in a very low one.
  const int32_t page = std::max((client.bottom - client.top + 1 - linestop()) / lineheight(), 1);
  int32_t target = 0;
  bool up = false;
  switch (vk) {
    case vkUp: target = mCurLine - 1, up = true; break;
    case vkDown: target = mCurLine + 1; break;
    case vkPageUp: target = mCurLine - page, up = true; break;
    case vkPageDown: target = mCurLine + page; break;
    case vkHome: target = 1, up = true; break;
    case vkEnd: target = lineCnt(); break;
    default: return scrollByKey(static_cast<uchar>(vk), 1);
  }
  if (lineCnt() == 0) return true;
  target = std::clamp(target, 1, lineCnt());
  // At either end of the list the key is used up without an event, as nothing has changed.
  if (target == mCurLine) return true;
  if (multiple() && key->isshift()) {
    // setcline sets the anchor to the target, so the old one is kept aside and put back after the
    // lines are selected.
    const int32_t anchor = mAnchorLine, from = mCurLine;
    setcline(target, 1, 1, up);
    for (int32_t i = std::min(from, target); i <= std::max(from, target); i++) selectLine(std::max(i, 1), 1);
    mAnchorLine = anchor;
  } else if (multiple()) {
    setAllSelected(0);
    selectLine(target, 1);
    setcline(target, 1, 1, up);
  } else {
    setcline(target, 1, 1, up);
  }
  // Moving with the keys ends the search, so the next typed character starts a new text.
  clearsearchtext(mayRunMethods ? 0 : 1);
  notify(kEvClick, key, mayRunMethods);
  return true;
}

bool tqfListField::key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) {
  if (msg != kWMkeyDown || key == nullptr || !hasfocus()) return tqfld::key(hwnd, msg, key, mayRunMethods);
  const bool plain = !key->isshift() && !key->isoption() && !key->iscontrol();
  // Return reaches dokey only unmodified and with the option on; otherwise the base handles it.
  if (key->getvchar() == vkReturn && !(plain && (mOptions & kReturnAsDoubleClick)))
    return tqfld::key(hwnd, msg, key, mayRunMethods);
  // Command-] enlarges the font (and the line height) a step, command-[
  // shrinks it.
  if (key->iscontrol() && (key->getpchar() == ']' || key->getpchar() == '[')) {
    GDItextSpecStruct spec = textspec();
    // The text settings are applied only if the size really changed, so a font at its limit causes
    // no new measuring or repaint.
    if (key->getpchar() == ']' ? GDIfontIncSize(&spec.font) : GDIfontDecSize(&spec.font)) setTextSpec(spec);
    return true;
  }
  // Control with a printable character is left to the base, while control with the arrow, page,
  // Home and End keys goes on to dokey.
  if (key->isoption() || (key->iscontrol() && key->getpchar() >= 32)) return tqfld::key(hwnd, msg, key, mayRunMethods);
  return dokey(key, mayRunMethods) || tqfld::key(hwnd, msg, key, mayRunMethods);
}

// ---------------------------------------------------------------- the drag image

bool tqfListField::makeDragImage(FLDdragDrop& drag) {
  int32_t count = 1;
  const int32_t line = FLDdragDrop::draggedLine(
      lineNumberFromPoint(drag.source), lineCnt(), multiple(),
      [](void* f, int32_t l) { return static_cast<tqfListField*>(f)->isLineSelected(l); }, this, count);
  if (line == 0) return false;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t h = lineheight();
  // The line is drawn as it shows, without the current line's highlight.
  struct drawn {
    tqfListField* field;
    int32_t line;
    static void row(void* owner, HDCstruct* dc, const qrect& r) {
      auto* d = static_cast<drawn*>(owner);
      // drawSingleLine decides on the focus by mCurLine, so it is set to 0 for the one call and
      // put back straight after.
      const int32_t current = std::exchange(d->field->mCurLine, 0);
      d->field->drawSingleLine(dc, r, d->line, false);
      d->field->mCurLine = current;
    }
  } what{this, line};
  const qpoint offset{static_cast<int16_t>((line - topline()) * h - drag.source.v), static_cast<int16_t>(-drag.source.h)};
  return drag.makeLinesImage(client.right - client.left + 1, h, h, count, textspec(), false, &drawn::row, &what, offset);
}

// ---------------------------------------------------------------- queued selection

void tqfListField::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // The queued selection is worked out only if no replacement command has been set already. If
  // none results, the event goes on to the base like any other.
  if (code == kEvQueuedLineSelect && replacement == nullptr) {
    struct lines : FLDlineSelection {
      explicit lines(tqfListField& f) : field(f) {}
      bool multiple() override { return field.multiple(); }
      int32_t current() override { return field.curLine(); }
      bool selected(int32_t line) override { return field.isLineSelected(line); }
      void select(int32_t line, bool on) override { field.selectLine(line, on ? 1 : 0); }
      // In multiple selection the current line is also selected, alone when exclusive. In single
      // selection making it current is enough, and exclusive has no effect.
      void makecurrent(int32_t line, bool exclusive) override {
        if (field.multiple()) {
          if (exclusive) field.setAllSelected(0);
          field.selectLine(line, 1);
        }
        field.setcline(line, 1, 1, 0);
      }
      tqfListField& field;
    } shown(*this);
    FLDqueuedLineSelect(this, shown, key, eventvalue(), replacement);
    if (replacement != nullptr) return;
  }
  tqfld::sendc(code, key, replacement);
}

// ---------------------------------------------------------------- drag and drop

namespace {
// Drag modes: dragging the data; the two that move or duplicate fields.
constexpr uchar kDragModeData = 1, kDragModeDesignA = 3, kDragModeDesignB = 4;
}  // namespace

bool tqfListField::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            uchar mayRunMethods) {
  const uchar mode = udDragMode();
  if (msg != kMsgDragDrop || mode == kDragModeDesignA || mode == kDragModeDesignB)
    return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  // lParam is a drag only for some of the requests: it is a point for kDragMayStartMoved and a
  // rectangle for kDragInnerRect. The pointer may therefore be used only inside a case that knows
  // it has a drag.
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const bool dropOn = (mOptions & kDropOnLines) != 0, dropBetween = (mOptions & kDropBetweenLines) != 0;
  const bool design = (state(2) & kState2Design) != 0;
  switch (wParam) {
    case kDragMayStart:
      return false;
    case kDragMayStartMoved: {
      // Only from a line (a selected one with multiple selection).
      if (!isActive() || design || dragmode() == 0 || lParam == 0) return false;
      const int32_t line = lineNumberFromPoint(*reinterpret_cast<const qpoint*>(lParam));
      // In multiple selection a drag starts only on a selected line; from any other line the
      // movement is a sweep that selects.
      return line != 0 && (!multiple() || isLineSelected(line));
    }
    case kDragTargetInstead:
      return dropOn;
    case kDragInnerRect: {
      if (lParam == 0) return false;
      auto* r = reinterpret_cast<qrect*>(lParam);
      const uint32_t style = static_cast<uint32_t>(WNDgetWindowLong(hwnd, kLongStyle));
      r->top += kDragInset;
      r->left += kDragInset;
      // A side with a scroll bar gets the larger inset: the horizontal bar takes from the bottom,
      // the vertical one from the right.
      r->bottom -= (style & kWShScroll) ? kDragInsetBar : kDragInset;
      r->right -= (style & kWSvScroll) ? kDragInsetBar : kDragInset;
      return true;
    }
    case kDragMakeImage:
      if (design || dragmode() != kDragModeData || !FLDdragDrop::isValid(drag) || !haswindow()) break;
      return makeDragImage(*drag);
    case kDragSetType:
      if (design || dragmode() != kDragModeData || !FLDdragDrop::isValid(drag)) break;
      // The check is called here because mList is read directly and not through lineCnt() or
      // curLine(), which call it themselves.
      stalecheck();
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setlist(mList.getlist(), 0, 0);
      drag->getDragValue(0).makemine1();
      return true;
    case kDragCanDrop:
      // The line the drop goes on (or before).
      if ((dropOn || dropBetween) && FLDdragDrop::isValid(drag))
        drag->foundpart = dropBetween ? betweenLineFromPoint(drag->droppoint) : lineNumberFromPoint(drag->droppoint);
      // The line found is only recorded; the base still decides whether the drop is taken.
      break;
    case kDragShowFrame:
    case kDragHideFrame: {
      if (!(dropOn || dropBetween) || !FLDdragDrop::isValid(drag)) break;
      // With both options on, dropping between lines wins, as it does when the drop line is worked
      // out.
      const int32_t was = dropBetween ? mDropLine : mDropOverLine;
      const int32_t now = wParam == kDragShowFrame ? drag->foundpart : 0;
      (dropBetween ? mDropLine : mDropOverLine) = now;
      // The member is changed before the redraws, so the old line is painted without its mark and
      // the new one with it. Hiding sets it to 0, which leaves only the old line to redraw.
      if (was) redrawline(was);
      if (now) redrawline(now);
      if (haswindow()) WNDupdateWindow(this->hwnd());
      return true;
    }
    default:
      break;
  }
  return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}
