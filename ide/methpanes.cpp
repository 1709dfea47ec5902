// The method editor's panes: the method list, the command list with its
// indentation and colours, the entry line, the command palette, the scope
// tabs and the variable grid with its cell editor.

#include "ide/methpanes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "fields/complexvals.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "plugins/compicons.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// Turns mouse and key events in the editor's panes into calls on a shared methpaneowner, while the
// panes keep little beyond what they need to draw and to follow a drag. A command row is built by
// makerow, which puts the indentation in front of the text as a binary prefix; parseLine adds
// colour runs for its strings, setrow stores it, and drawSingleLine takes the prefix off and hands
// text and runs to drawruns. Run positions count from the text after the prefix, so both sides
// must strip it the same way. List lines, grid rows and tabs are numbered from 1, and 0 stands for
// none.
constexpr uchar kEscape = 27;
constexpr uchar kIndentCode = 3;
constexpr size_t kPrefixLength = 6;  // escape, code, 32-bit pixels
// The colour index of the runs after which the comment column starts.
constexpr uchar kCommentRun = 2;
// The colour index of strings (slot 5).
constexpr uchar kStringRun = 6;
// A run's attribute byte holds the class in its low three bits and the length in the five above,
// so 31 is the longest length that fits: 31 * 8 + 6 = 254. Longer strings get length 0, which
// means "up to the next run".
constexpr int32_t kLongestShortString = 31;
constexpr uint32_t kGreyText = 0x80000011;

// The line's text drawn from x, a run at a time, each in its slot's colour
// (hilited rows keep one colour) and style; x moves past what was drawn.
// The list's text is started in its plain style: only a run of another
// style switches the font, and back after it.
// An in-line comment (a comment run after the line's start) starts at
// commentx when that is at least 3 pixels on (0: no comment column).
void drawruns(HDCstruct* dc, const GDItextSpecStruct& base, int32_t& x, int32_t top, const std::string& text,
              const std::string& runs, uint32_t plain, bool colours, int32_t commentx, const tqfCommslist& list) {
  constexpr int32_t kLeastColumnStep = 3;
  const auto parts = sqstrs::chromaruns(reinterpret_cast<const uchar*>(runs.data()), static_cast<int32_t>(runs.size()),
                                        static_cast<int32_t>(text.size()));
  // How much of the text has been drawn, as an offset from 0. Runs start from 1, so a run at 4
  // with length 3 in a text of 10 draws 0 to 3 plain, 3 to 6 in its slot and, after the loop, 6 to
  // 10 plain.
  size_t at = 0;
  // Differs from plain, so a first run in the plain colour still sets it. The same value is put
  // back after each font switch, which makes the next run set its colour again instead of relying
  // on what the context kept.
  uint32_t shown = plain + 1;  // the colour set last (none yet)
  auto draw = [&](size_t from, size_t to, uchar cls) {
    if (to <= from) return;
    uint32_t colour = plain;
    uchar styled = 0;
    if (cls >= 1 && cls <= tqfCommslist::kSlots) {
      // Style bits the list's own font already has are taken out, so a bold slot in a bold list
      // needs no font switch.
      styled = static_cast<uchar>(list.slotstyle(cls - 1) & ~base.style);
      const int32_t own = list.slotcolour(cls - 1);
      if (colours && own != tqfCommslist::kListColour) colour = static_cast<uint32_t>(own);
    }
    GDItextSpecStruct spec = base;
    const bool bold = styled != 0;  // another style: its font for the run
    if (bold) {
      spec.style |= styled;
      GDIstartText(dc, &spec);
      shown = plain + 1;
    }
    if (colour != shown) {
      GDIsetTextColor(dc, GDIresolveColor(colour));
      shown = colour;
    }
    const auto* p = reinterpret_cast<const uchar*>(text.data() + from);
    const auto n = static_cast<int16_t>(to - from);
    GDIdrawText(dc, x, top, p, n, kJstLeft);
    x += GDItextWidth(dc, p, n);
    if (bold) {
      // The plain font selected again (its block goes at once: the font
      // stays the context's).
      GDIendText(dc, &spec);
      GDItextSpecStruct back = base;
      GDIstartText(dc, &back);
      GDIendText(dc, &back);
      shown = plain + 1;
    }
  };
  for (const sqstrs::chromarun& r : parts) {
    const auto from = static_cast<size_t>(std::max(0, r.start - 1));
    if (from > at) draw(at, std::min(from, text.size()), 0);
    if (r.cls == kCommentRun && from > 0 && commentx > 0 && commentx >= x + kLeastColumnStep) x = commentx;
    const size_t to = std::min(text.size(), from + static_cast<size_t>(r.length));
    // Starting at the later of the two offsets keeps characters covered by overlapping runs from
    // being drawn twice, which would also push x too far.
    draw(std::max(from, at), to, r.cls);
    at = std::max(at, to);
  }
  draw(at, text.size(), 0);
}

}  // namespace

// The new field goes after the parent's last child, so panes made one after another keep their
// order of creation. The parent is read at once and has to exist, with its window, before this is
// called.
FLDcreateStruct panerecord(tqfld* parent, int32_t number, const qrect& r, uint32_t style, int16_t border) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = parent->lastchild();
  c.parentwnd = parent->hwnd();
  c.fieldnumber = number;
  c.rect = r;
  c.style = kWSvisible | style;
  c.border = WNDborderStruct(border);
  return c;
}

// Without a kept place the window is centred across and has a third of the spare height above it.
// On a screen from 0 to 1023 by 0 to 767, a window of 400 by 300 gets left 311 and top 155; right
// is 710, since edges are inclusive. Group 0 means that no place is looked up.
qrect windowplace(int32_t group, int32_t width, int32_t height, int32_t minwidth, int32_t minheight) {
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t left = std::max<int32_t>(0, (screen.left + screen.right - width) / 2);
  const int32_t top = std::max<int32_t>(0, (screen.top + screen.bottom - height) / 3);
  qrect place{top, left, top + height - 1, left + width - 1};
  if (group == 0) return place;
  // Starts as an empty rectangle, so when the configuration supplies nothing the test below falls
  // back to the computed place.
  qrect kept{0, 0, -1, -1};
  CFGgetConfigRect(static_cast<CFGgroup>(group), kept);
  if (kept.right <= kept.left || kept.bottom <= kept.top) return place;
  // A kept window smaller than the minimum grows to the right and downwards, its top left corner
  // staying put. With left 50 and a minimum width of 300, right becomes at least 349.
  kept.right = std::max(kept.right, kept.left + minwidth - 1);
  kept.bottom = std::max(kept.bottom, kept.top + minheight - 1);
  return kept;
}

// A heading's resource text may end in three digits that give the column width: "Name120" yields
// "Name" and 120. "Name000" also loses its digits but takes the fallback width. A text of three
// characters or fewer is left whole, so that a heading is not emptied.
std::string gridheading(int32_t res, int16_t& width, int16_t fallback) {
  str255 t;
  rstr(res, t);
  std::string s(t.view());
  width = fallback;
  if (s.size() > 3 && std::all_of(s.end() - 3, s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int16_t w = static_cast<int16_t>(std::stoi(s.substr(s.size() - 3)));
    if (w > 0) width = w;
    s.resize(s.size() - 3);
  }
  return s;
}

// Stores running edges instead of widths, one entry more than there are columns: widths 40 and 60
// become 0, 40, 100. takecolumnedges reads this form back and has to change with it.
void keepcolumnedges(const tqfStringGrid& grid, int32_t item) {
  std::vector<short> edges{0};
  for (int32_t col = 0; col < grid.colcount(); ++col)
    edges.push_back(static_cast<short>(edges.back() + grid.getCellWidth(col)));
  CFGsetConfigArray(cfgMethodEditor, item, edges.data(), static_cast<short>(edges.size()));
}

bool takecolumnedges(tqfStringGrid& grid, int32_t item) {
  std::vector<short> edges(static_cast<size_t>(grid.colcount()) + 1, 0);
  if (!CFGgetConfigArray(cfgMethodEditor, item, edges.data(), static_cast<short>(edges.size()))) return false;
  // The edges are checked in full before the first width is set, so a bad array leaves the grid as
  // it was. Edges must rise strictly: 0, 40, 40 is refused because its second column would have no
  // width, and so is an array still holding its initial zeros.
  for (size_t col = 0; col + 1 < edges.size(); ++col)
    if (edges[col + 1] <= edges[col]) return false;
  for (int32_t col = 0; col < grid.colcount(); ++col)
    grid.setCellWidth(col, edges[static_cast<size_t>(col) + 1] - edges[static_cast<size_t>(col)], 0);
  return true;
}

// ---------------------------------------------------------------- list panes

tqfMethList::tqfMethList(int32_t kind, FLDcreateStruct* create, methpaneowner* owner)
    : tqfListField(kind, create), mOwner(owner) {}

// The base list handles the event first, so that curLine() below is the line after the click. A
// press on the line that is already current is reported too, and the last argument tells the owner
// a double click from a single one.
bool tqfMethList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const int32_t before = curLine();
  const bool done = tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
  if (mOwner == nullptr || (msg != kWMlButtonDown && msg != kWMlButtonDblClk)) return done;
  const int32_t now = curLine();
  if (msg == kWMlButtonDblClk && now > 0) mOwner->paneLine(this, now, true);
  else if (now > 0 && (now != before || msg == kWMlButtonDown)) mOwner->paneLine(this, now, false);
  return done;
}

// The owner is asked before the list, so it can take over keys the list would use for moving.
// After the list has handled the key, Return reports the current line as opened; other keys report
// a line just when the current line changed.
bool tqfMethList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && mOwner != nullptr && mOwner->paneKey(this, *k)) return true;
  const int32_t before = curLine();
  const bool done = tqfListField::key(hwnd, msg, k, mayRunMethods);
  if (mOwner == nullptr || msg != kWMkeyDown || k == nullptr) return done;
  const int32_t now = curLine();
  if (k->getvchar() == vkReturn && now > 0) mOwner->paneLine(this, now, true);
  else if (now != before && now > 0) mOwner->paneLine(this, now, false);
  return done;
}

int32_t tqfMethList::contextMenuRequest(FLDcontextMenuRequest& request) {
  if (mOwner == nullptr) return tqfListField::contextMenuRequest(request);
  qpoint at = request.point;
  int32_t line = curLine();
  if (at.h == -1 && at.v == -1) {
    // From the keyboard: at the current line.
    at.h = 2;
    at.v = static_cast<int16_t>((line - topline() + 1) * lineheight());
  } else {
    line = lineNumberFromPoint(at);
  }
  if (line > 0 && line != curLine()) {
    // A click on a line outside the selection makes that line the selection; one inside it leaves
    // the selection alone, so the menu can act on the whole block.
    if (multiple() && !isLineSelected(line)) {
      setAllSelected(0);
      selectLine(line, 1);
    }
    setcline(line, 1, 1, 0);
    // The owner learns of the new line before it is asked for the menu, so the menu is made up for
    // the line that was clicked.
    mOwner->paneLine(this, line, false);
  }
  return mOwner->paneMenu(this, at) ? kCtxFilled : kCtxNone;
}

// ---------------------------------------------------------------- the method list

tqfProcslist::tqfProcslist(FLDcreateStruct* create, methpaneowner* owner) : tqfMethList(kKind, create, owner) {}

// The current line is kept by its number, not by its name, so after an insertion above it another
// method may be current. If the new list is shorter than that number, no line is restored. The
// colours are cut or padded with 0 to one for each name.
void tqfProcslist::setlines(const std::vector<std::string>& names, const std::vector<uint32_t>& colours) {
  const int32_t keep = curLine();
  clear();
  for (const std::string& n : names) insertLine(0, n, 0);
  mColours = colours;
  mColours.resize(names.size(), 0);
  setUpScrollRange(0);
  if (keep > 0 && keep <= lineCnt()) setcline(keep, 0, 1, 0);
  inval(nullptr);
}

// 0 stands for "no colour of its own" and is also the answer for a line out of range;
// drawSingleLine then leaves the text to the base list.
uint32_t tqfProcslist::linecolour(int32_t line) const {
  return line >= 1 && line <= static_cast<int32_t>(mColours.size()) ? mColours[static_cast<size_t>(line - 1)] : 0;
}

void tqfProcslist::seticons(std::vector<methicons::picture> icons) {
  // Read before the icons are replaced, so the line height changes just when icons appear or
  // disappear, not when one set follows another.
  const bool were = iconsshown();
  mIcons = std::move(icons);
  // With icons a line is at least an icon and a pixel above and below it
  // high; without, the line height follows the font again.
  if (iconsshown() != were) fixlineheight(iconsshown() ? std::max(lineheight(), kIconSide + 2) : 0);
  inval(nullptr);
}

// The icon is drawn here for all lines, but the text only for a line with its own colour that is
// not hilited. Other lines go to the base list with the rectangle already narrowed, so text starts
// at the same side of the icon either way.
void tqfProcslist::drawSingleLine(HDCstruct* dc, const qrect& whole, int32_t line, bool hilite) {
  qrect r = whole;
  if (iconsshown()) {
    // The line's text moves right of its icon, which stands centred on the
    // line's height.
    const methicons::picture p = linepicture(line);
    const int32_t top = whole.top + (whole.bottom - whole.top + 1 - kIconSide) / 2;
    qrect icon{static_cast<int16_t>(top), static_cast<int16_t>(whole.left + 1),
               static_cast<int16_t>(top + kIconSide - 1), static_cast<int16_t>(whole.left + kIconSide)};
    if (p.strip != nullptr) {
      // A component's control icon: its cell of the icon cache's strip.
      constexpr int32_t kCell = tqfBitmapCache::kCell;
      // The cell number packs the row in its high 16 bits and the column in the low 16: 0x00020003
      // is row 2, column 3.
      const int32_t row = p.cell >> 16, column = p.cell & 0xFFFF;
      const qrect part{static_cast<int16_t>(row * kCell), static_cast<int16_t>(column * kCell),
                       static_cast<int16_t>(row * kCell + kCell - 1), static_cast<int16_t>(column * kCell + kCell - 1)};
      // Placed cell for cell (unstretched, the copy would take the whole
      // strip's size).
      GDIdrawHPIXMAP(dc, p.strip, &part, &icon, true);
    } else if (p.id != 0) {
      // The picture manager's icon, the library's own first.
      GDIdrawManagedPicture(dc, p.id, icon, kJstCentre, kJstCentre, true, true, getApp(nullptr), nullptr);
    }
    r.left = static_cast<int16_t>(whole.left + kIconRoom);
  }
  const uint32_t colour = linecolour(line);
  if (colour == 0 || hilite) {
    tqfListField::drawSingleLine(dc, r, line, hilite);
    return;
  }
  const std::string text = getLine(line);
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  GDIsetTextColor(dc, GDIresolveColor(colour));
  GDIdrawText(dc, r.left + 2, r.top + (r.bottom - r.top + 1 - fh) / 2, reinterpret_cast<const uchar*>(text.data()),
              static_cast<int16_t>(text.size()), kJstLeft);
}

// ---------------------------------------------------------------- the command list

tqfCommslist::tqfCommslist(FLDcreateStruct* create, methpaneowner* owner) : tqfMethList(kKind, create, owner) {}

// parseLine does not consult this list, so whether a command's strings are to be coloured has to
// be decided before it is called.
bool tqfCommslist::stringsuncoloured(uint16_t command) {
  static constexpr uint16_t kLeftAlone[] = {58, 70, 140, 141, 142, 143, 190, 206, 207, 290, 291, 296, 388, 391, 487, 488};
  return std::find(std::begin(kLeftAlone), std::end(kLeftAlone), command) != std::end(kLeftAlone);
}

// The text is cut first, then given its indentation: escape, code and the pixel count copied as
// raw bytes, which indentof copies back the same way. Level 0 gets no prefix. The count usually
// contains zero bytes, so a row has to be handled by its length and not as a C string. The runs
// are stored unchanged because their positions do not count the prefix.
tqfCommslist::row tqfCommslist::makerow(const std::string& text, const std::string& runs, int32_t level) {
  row r;
  r.text = text.substr(0, kCutText);
  r.runs = runs;
  if (level > 0) {
    const int32_t pixels = level * kIndentStep;
    std::string prefix(kPrefixLength, '\0');
    prefix[0] = static_cast<char>(kEscape);
    prefix[1] = static_cast<char>(kIndentCode);
    std::memcpy(&prefix[2], &pixels, sizeof pixels);
    r.text = prefix + r.text;
  }
  // The limit includes the six prefix bytes. A longer row keeps its first kCutRow - 3 bytes and
  // ends in three dots.
  if (r.text.size() > kCutRow - 1) r.text = r.text.substr(0, kCutRow - 3) + "...";
  return r;
}

// Gives 0 for a row without the prefix, and callers use that to decide whether to skip six bytes.
// A prefix of 0 pixels would therefore be taken for text, which is why makerow writes none at
// level 0.
int32_t tqfCommslist::indentof(const std::string& text) {
  if (text.size() < kPrefixLength || static_cast<uchar>(text[0]) != kEscape || text[1] != kIndentCode) return 0;
  int32_t pixels = 0;
  std::memcpy(&pixels, &text[2], sizeof pixels);
  return pixels;
}

// Merges runs for quoted strings into the row's existing runs and returns the quote character of a
// string left open, or 0. A run is two bytes, the start counted from 1 and length * 8 + class. In
// the text Calculate x as "ab" the quote is at offset 15, giving start 16, length 4 with both
// quotes, and attribute 4 * 8 + 6 = 38. Rows that are empty or begin with ; or # return with their
// runs untouched.
uchar tqfCommslist::parseLine(const std::string& row, std::string& runs) {
  const size_t skip = indentof(row) > 0 ? kPrefixLength : 0;
  const std::string text = row.substr(skip);
  if (text.empty() || text[0] == ';' || text[0] == '#') return 0;
  struct pair {
    uchar start, attr;
  };
  std::vector<pair> list;
  for (size_t i = 0; i + 1 < runs.size(); i += 2)
    list.push_back({static_cast<uchar>(runs[i]), static_cast<uchar>(runs[i + 1])});
  // Scanning stops where the first comment run begins, so quotes and apostrophes in a comment
  // neither start a string nor close one.
  size_t end = text.size();
  for (const pair& p : list)
    if ((p.attr & 7) == kCommentRun) {
      end = std::min(end, static_cast<size_t>(p.start > 0 ? p.start - 1 : 0));
      break;
    }
  uchar open = 0;
  for (size_t i = 0; i < end; ++i) {
    const char q = text[i];
    if (q != '"' && q != '\'') continue;
    const size_t close = text.find(q, i + 1);
    // A closing quote inside the comment does not count. Strings found before the open one keep
    // their runs, since the list is still written back below.
    if (close == std::string::npos || close >= end) {
      open = static_cast<uchar>(q);
      break;
    }
    const auto start = static_cast<int32_t>(i + 1);
    const auto length = static_cast<int32_t>(close - i + 1);
    // Starts are stored in one byte, so a string beginning after position 255 cannot be described
    // and the scan ends there.
    if (start > 255) break;
    std::vector<pair> added;
    bool openended = false;  // a string run without a length
    if (length <= kLongestShortString) {
      added.push_back({static_cast<uchar>(start), static_cast<uchar>(length * 8 + kStringRun)});
    } else {
      added.push_back({static_cast<uchar>(start), kStringRun});
      // An ending run is needed only if text follows the string before the comment or the row's
      // end, and it can be written only if its start fits a byte. A string of 40 from position 10
      // becomes the pair 10, 6 and then the pair 50, 0.
      openended = close + 1 < end && start + length <= 255;
    }
    // Before the first run at or after the string; a run before it that
    // covers the string is cut and carried on after it.
    size_t at = 0;
    while (at < list.size() && list[at].start < start) ++at;
    if (at > 0) {
      pair& before = list[at - 1];
      const int32_t blen = before.attr >> 3;
      const uchar bcls = before.attr & 7;
      // The first position after the earlier run. Without a length it reaches to the next run, or
      // to 256, past the last position a byte can hold.
      const int32_t bend = blen > 0 ? before.start + blen : (at < list.size() ? list[at].start : 256);
      if (bend > start && bcls != 0) {
        const int32_t after = start + length;
        if (blen > 0) {
          // A run of class 1 from 1 with length 30 around a string at 10 of length 5 is cut to
          // length 9, and its rest goes on from 15 with length 31 - 15 = 16. The attributes become
          // 73, 46 for the string, and 129.
          before.attr = static_cast<uchar>((start - before.start) * 8 + bcls);
          if (bend > after && after <= 255)
            added.push_back({static_cast<uchar>(after), static_cast<uchar>((bend - after) * 8 + bcls)});
        } else if (after <= 255) {
          // A run without a length needs no cutting, as the string's own run ends it; it is just
          // started again, still without a length, after the string.
          added.push_back({static_cast<uchar>(after), bcls});
        }
      }
    }
    // A long string ends where the text after it goes back to the
    // surrounding run, or to the default colour when none surrounds it.
    if (openended && added.size() == 1) added.push_back({static_cast<uchar>(start + length), 0});
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    // Goes on after the closing quote, so an apostrophe within double quotes is not taken for the
    // start of another string.
    i = close;
  }
  runs.clear();
  for (const pair& p : list) {
    runs.push_back(static_cast<char>(p.start));
    runs.push_back(static_cast<char>(p.attr));
  }
  return open;
}

// Keeps mRows and the base list at the same number of lines. Drawing looks up a row by its list
// line number, so changing one without the other would pair lines with the wrong text and runs.
void tqfCommslist::setrowcount(int32_t n) {
  mRows.resize(static_cast<size_t>(std::max(0, n)));
  while (lineCnt() > n) deleteLine(lineCnt());
  while (lineCnt() < n) insertLine(0, std::string(), 0);
}

// A row past the end makes the list grow to it, with empty rows between; a number below 1 is
// ignored. The text goes to the base list as well, while drawing uses the copy in mRows.
void tqfCommslist::setrow(int32_t n, const row& r) {
  if (n < 1) return;
  if (static_cast<int32_t>(mRows.size()) < n) setrowcount(n);
  mRows[static_cast<size_t>(n - 1)] = r;
  putLine(n, &r.text, 0);
}

// Out of range gives a shared empty row, so callers need no check of their own. A reference to a
// real row points into mRows and must not be held across setrowcount, which may move the rows.
const tqfCommslist::row& tqfCommslist::rowof(int32_t n) const {
  static const row kNone;
  return n >= 1 && n <= static_cast<int32_t>(mRows.size()) ? mRows[static_cast<size_t>(n - 1)] : kNone;
}

bool tqfCommslist::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // A printable key picks a command: the owner hands it to the palette.
  if (msg == kWMkeyDown && k != nullptr && mOwner != nullptr && !mReadOnlyList) {
    const uchar c = k->getpchar();
    // Space and combinations with the control or option key go on to the list and the owner's
    // paneKey. A key taken here does not reach paneKey at all, and in a read-only list typing
    // picks nothing.
    if (c > ' ' && !k->iscontrol() && !k->isoption()) {
      mOwner->paneTyped(this, c);
      return true;
    }
  }
  return tqfMethList::key(hwnd, msg, k, mayRunMethods);
}

// Drawn from back to front: hilite, text, mark, focus rectangle, column marker and drag line. The
// text starts right of the mark's margin plus the row's indentation, with the prefix removed so
// that its bytes are not drawn and the run positions fit.
void tqfCommslist::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (hilite) theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  const row& shown = rowof(line);
  if (!shown.text.empty()) {
    const int32_t indent = indentof(shown.text);
    const std::string text = indent > 0 ? shown.text.substr(kPrefixLength) : shown.text;
    const GDItextSpecStruct& spec = textspec();
    const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
    const int32_t fh = info.ascent + info.descent + info.leading;
    int32_t x = r.left + kIconMargin + 2 + indent;
    const int32_t top = r.top + (r.bottom - r.top + 1 - fh) / 2;
    uint32_t plain = spec.colour;
    if (shown.greyed || mReadOnlyList) plain = kGreyText;
    // Set last so that it wins over grey: a greyed row stays readable on the hilite. The slots'
    // colours are switched off for hilited, greyed and read-only rows alike, but their styles
    // still apply.
    if (hilite) plain = hiliteTextColor();
    const int32_t commentx = mShowColumns && mColumn > kNoColumn ? r.left + mColumn : 0;
    drawruns(dc, spec, x, top, text, shown.runs, plain, !hilite && !shown.greyed && !mReadOnlyList, commentx, *this);
  }
  drawmark(dc, r, markof(line));
  if (line == curLine() && hasfocus()) {
    qrect f = r;
    drawFocusRect(hwnd(), dc, &f, 1);
  }
  // The column's marker over the first row shown, while the rows are not
  // scrolled sideways (with no column it would cover the first row's text:
  // the top rows at the text's start still take the drag); the line being
  // dragged across every row.
  int32_t first = 0, last = 0;
  getVisRange(first, last);
  if (mShowColumns && mColumn > kNoColumn && line == first && r.left <= 0) drawColumnTrack(dc, r);
  if (mDragging) theme::line(dc, mDragX, r.top, mDragX, r.bottom, theme::kMark);
}

void tqfCommslist::drawColumnTrack(HDCstruct* dc, const qrect& r) {
  // A tab 9 pixels wide hanging from the top: its face, a light left edge
  // and a dark right one.
  const int32_t x = r.left + mColumn, top = r.top;
  constexpr uint32_t kLight = 0xFFFFFF;
  theme::fill(dc, qrect{top, x, top + kTrackBody - 1, x + kTrackWidth - 1}, theme::kFace);
  // The point under the tab loses a pixel on either side with each line: at a width of 9 it runs
  // from x + 1 to x + 7, then from x + 2 to x + 6.
  for (int32_t i = 0; i < kTrackPoint; ++i)
    theme::line(dc, x + i + 1, top + kTrackBody + i, x + kTrackWidth - 2 - i, top + kTrackBody + i, theme::kFace);
  theme::line(dc, x, top, x, top + kTrackBody - 1, kLight);
  theme::line(dc, x + kTrackWidth - 1, top, x + kTrackWidth - 1, top + kTrackBody - 1, theme::kEdge);
  theme::line(dc, x, top + kTrackBody - 1, x + kTrackWidth / 2, top + kTrackBody + kTrackPoint - 1, kLight);
  theme::line(dc, x + kTrackWidth - 1, top + kTrackBody - 1, x + kTrackWidth / 2, top + kTrackBody + kTrackPoint - 1,
              theme::kEdge);
}

bool tqfCommslist::ongrab(const qpoint& p) const {
  return mShowColumns && p.v >= 0 && p.v < kGrabHeight && p.h >= mColumn && p.h <= mColumn + kGrabWidth;
}

// Handles a drag of the comment column and passes everything else to the list. Press, move and
// release are taken here, so the list does not change its current line while the column moves.
bool tqfCommslist::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (point != nullptr && hwnd == this->hwnd()) {
    if (msg == kWMlButtonDown && ongrab(*point)) {
      // The column is dragged: a line follows the mouse until it lets go.
      mDragging = true;
      mDragX = mColumn + kDragOffset;
      // With the mouse captured, the moves and the release still arrive when the pointer leaves
      // the list; without that the drag could stay on after the button is up.
      WNDsetCapture(hwnd, kCaptureMouse);
      inval(nullptr);
      return true;
    }
    if (mDragging && msg == kWMmouseMove) {
      mDragX = point->h;
      inval(nullptr);
      return true;
    }
    if (mDragging && msg == kWMlButtonUp) {
      mDragging = false;
      WNDreleaseCapture(kCaptureMouse);
      // Let go where the line first stood, the column stays as it was. Elsewhere it goes
      // kDragOffset left of the mouse, undoing the offset added at the press, and a place left of
      // kLeastColumn removes the column.
      if (point->h != mColumn + kDragOffset) {
        const int32_t at = point->h - kDragOffset;
        mColumn = at < kLeastColumn ? kNoColumn : at;
      }
      inval(nullptr);
      return true;
    }
  }
  return tqfMethList::mouse(hwnd, msg, k, point, mayRunMethods);
}

// The mark is a set of bits, so one line can show both a breakpoint and an arrow; the arrow is
// drawn second and lies over the disc. Where several bits compete, disabled wins over one-time,
// and the current line wins over the go point and that over the rest of the stack.
void tqfCommslist::drawmark(HDCstruct* dc, const qrect& r, uint16_t mark) {
  if (mark == 0) return;
  const int32_t cy = (r.top + r.bottom) / 2;
  const int32_t cx = r.left + kIconMargin / 2;
  // A breakpoint: a disc (red, orange for one-time, grey when disabled).
  if (mark & (kMarkBreak | kMarkOneTime)) {
    const uint32_t c = (mark & kMarkDisabled) ? 0x909090 : (mark & kMarkOneTime) ? 0x0080FF : 0x0000C0;
    theme::fillEllipse(dc, qrect{static_cast<int16_t>(cy - 5), static_cast<int16_t>(cx - 5), static_cast<int16_t>(cy + 5),
                                 static_cast<int16_t>(cx + 5)},
                       c);
  }
  // The line where the shown method stands (green), another method of the
  // stack (grey), or the go point (blue): an arrow.
  uint32_t arrow = 0;
  if (mark & kMarkCurrent) arrow = 0x008000;
  else if (mark & kMarkGoPoint) arrow = 0xC06000;
  else if (mark & kMarkStackMask) arrow = 0x808080;
  if (arrow == 0) return;
  // Six columns one pixel wide form a head pointing right: the first is 11 pixels high at cx - 4,
  // the last a single pixel at cx + 1. The bar drawn after them is its shaft.
  for (int32_t i = 0; i < 6; ++i) {
    theme::fill(dc, qrect{static_cast<int16_t>(cy - 5 + i), static_cast<int16_t>(cx - 4 + i),
                          static_cast<int16_t>(cy + 5 - i), static_cast<int16_t>(cx - 4 + i)},
                arrow);
  }
  theme::fill(dc, qrect{static_cast<int16_t>(cy - 1), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(cy + 1),
                        static_cast<int16_t>(cx - 4)},
              arrow);
}

// ---------------------------------------------------------------- the slots' notation

namespace {

// The attributes' slots: 870 to 874 the colours and 875 to 879 the styles
// of these slots, in this order.
constexpr short kAttFirstSlotColour = 870, kAttFirstSlotStyle = 875, kAttLastSlotStyle = 879;
// Indexed by the distance from the first colour or style attribute, so 872 and 877 both lead to
// slot 0. A slot is one less than its run class: slot 1 is for comments. Slot 3 is not in the
// table and cannot be reached through these attributes.
constexpr int32_t kAttSlots[] = {1, 4, 0, 5, 2};
// The text styles' constants; a colour this near the window's background
// on each of red, green and blue would not show.
constexpr short kFirstStyleConstant = 160, kLastStyleConstant = 163;
constexpr int32_t kLeastContrast = 15;
constexpr uint32_t kWindowBackground = 0x80000005;

// All three parts have to be within 15 of the background. With a white background 0xF0F0F0 counts
// as near, being 15 away on each, while 0xEFFFFF does not, because one part differs by 16.
bool nearbackground(int32_t colour) {
  const uint32_t back = GDIresolveColor(kWindowBackground);
  const auto c = static_cast<uint32_t>(colour);
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int32_t>((c >> shift) & 0xFF) - static_cast<int32_t>((back >> shift) & 0xFF)) >
        kLeastContrast)
      return false;
  return true;
}

}  // namespace

// Takes the colour as given, without the contrast test that udAttrib makes on an assignment. A
// slot out of range is ignored.
void tqfCommslist::setslot(int32_t slot, int32_t colour, uchar style) {
  if (slot < 0 || slot >= kSlots) return;
  mColours[static_cast<size_t>(slot)] = colour;
  mStyles[static_cast<size_t>(slot)] = style;
  inval(nullptr);
}

// Answers reading, the question whether a slot can be assigned, and assigning; other attributes,
// sub-items and operations go to the base list. For an assignment the result is 1 when the value
// is accepted, also when it was already set, and 0 when a colour is refused.
bool tqfCommslist::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  if (subItem != 0 || attribute < kAttFirstSlotColour || attribute > kAttLastSlotStyle)
    return tqfMethList::udAttrib(item, attribute, operation, subItem, params, result);
  const bool style = attribute >= kAttFirstSlotStyle;
  const auto slot = static_cast<size_t>(kAttSlots[attribute - (style ? kAttFirstSlotStyle : kAttFirstSlotColour)]);
  if (operation == kOpGet) {
    if (style) result.setconstant(kFirstStyleConstant, kLastStyleConstant, mStyles[slot]);
    else result.setlong(mColours[slot]);
    return true;
  }
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (operation != kOpAssign) return tqfMethList::udAttrib(item, attribute, operation, subItem, params, result);
  int32_t value = 0;
  cplx::paramlong(item, params, 1, value);
  result.setlong(1);
  if (style) {
    if (mStyles[slot] == static_cast<uchar>(value)) return true;
    mStyles[slot] = static_cast<uchar>(value);
  } else {
    if (mColours[slot] == value) return true;
    // A colour that would not show on the background is refused.
    if (value >= 0 && nearbackground(value)) {
      result.setlong(0);
      return true;
    }
    mColours[slot] = value;
  }
  inval(nullptr);
  return true;
}

// ---------------------------------------------------------------- the bottom strip

tqfPaletteButton::tqfPaletteButton(FLDcreateStruct* create, std::function<void()> action)
    : tqfld(kKind, create), mAction(std::move(action)) {}

void tqfPaletteButton::setpressed(bool on) {
  if (on == mPressed) return;
  mPressed = on;
  inval(nullptr);
}

void tqfPaletteButton::drawglyph(HDCstruct* dc, const qrect& r) const {
  // Drawn in a 12 pixel square in the middle of the button: the hidden
  // palette an empty pane, the command palette a pane of lines, the
  // debugger a breakpoint's disc, the pin a ring that is filled while
  // pinned.
  constexpr int32_t kSide = 12;
  constexpr uint32_t kInk = 0x303030, kBreak = 0x0000C0;  // 0x00BBGGRR
  // Edges are inclusive, hence the + 1: in a content area from 0 to 23 the glyph starts at (24 -
  // 12) / 2 = 6.
  const int32_t left = (r.left + r.right + 1 - kSide) / 2, top = (r.top + r.bottom + 1 - kSide) / 2;
  const qrect g{top, left, top + kSide - 1, left + kSide - 1};
  switch (fieldnumber()) {
    case kHidden:
      theme::frame(dc, qrect{g.top + 2, g.left, g.bottom - 1, g.right}, kInk);
      break;
    case kEntry:
      theme::frame(dc, qrect{g.top + 2, g.left, g.bottom - 1, g.right}, kInk);
      for (int32_t y = g.top + 4; y <= g.bottom - 3; y += 2) theme::line(dc, g.left + 2, y, g.right - 2, y, kInk);
      break;
    case kDebugger:
      theme::fillEllipse(dc, qrect{g.top + 1, g.left + 1, g.bottom - 1, g.right - 1}, kBreak);
      break;
    default:
      if (mPressed) theme::fillEllipse(dc, qrect{g.top + 2, g.left + 2, g.bottom - 2, g.right - 2}, kInk);
      else theme::frameEllipse(dc, qrect{g.top + 2, g.left + 2, g.bottom - 2, g.right - 2}, kInk);
      break;
  }
}

bool tqfPaletteButton::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect box{};
  WNDgetClientRect(hwnd, &box);
  theme::button b;
  b.kind = theme::kBevel;
  b.state = mPressed ? theme::kPressed : theme::kActive;
  b.value = mPressed ? 1 : 0;
  theme::drawButton(ps->dc, box, b);
  drawglyph(ps->dc, theme::buttonContent(box, b));
  return true;
}

// The action runs on the release, while a press or double click is just swallowed. The pressed
// look does not follow the mouse; it changes through setpressed alone, so the action or its owner
// has to call that. An inactive button passes the release to the base field.
bool tqfPaletteButton::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonUp && hwnd == this->hwnd() && isActive()) {
    if (mAction) mAction();
    return true;
  }
  if (msg == kWMlButtonDown || msg == kWMlButtonDblClk) return true;
  return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
}

// ---------------------------------------------------------------- the entry line

tqfMethEntry::tqfMethEntry(FLDcreateStruct* create, methpaneowner* owner) : tqfEdit(create), mOwner(owner) {}

// Takes a plain field, so entry fields of other classes can share it. The owner's paneKey comes
// first and may use up Return or Escape before they count as entering or leaving. False means that
// the field should treat the key as normal editing.
bool methentrykey(tqfld* entry, methpaneowner* owner, unsigned msg, const qkey* k, const std::string& text) {
  if (msg != kWMkeyDown || k == nullptr || owner == nullptr) return false;
  if (owner->paneKey(entry, *k)) return true;
  const vchar vk = k->getvchar();
  if (vk == vkReturn || vk == vkEnter) {
    owner->paneEntered(entry, text);
    return true;
  }
  if (vk == vkEscape) {
    owner->paneEscaped(entry);
    return true;
  }
  return false;
}

// While recording, Return and Escape are recorded like other keys and do not reach the owner.
// Messages other than the key press are swallowed too, so a recorded key does not also type its
// character.
bool tqfMethEntry::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (mRecording && k != nullptr) {
    if (msg == kWMkeyDown) recordkey(*k);
    return true;
  }
  if (methentrykey(this, mOwner, msg, k, gettext())) return true;
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

bool tqfMethEntry::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // (The press may have gone to bring the window forward: the release
  // makes the entry current then.)
  if ((msg == kWMlButtonDown || msg == kWMlButtonUp) && !isReadOnly() && smCurField != this) {
    setCurField(this);
    setFocusField(this);
  }
  return tqfEdit::mouse(hwnd, msg, key, point, mayRunMethods);
}

void tqfMethEntry::killFocus() {
  mRecording = false;
  tqfEdit::killFocus();
}

// The flag is set after the focus calls, because killFocus clears it: a loss of focus during the
// change would otherwise end the recording before it began.
void tqfMethEntry::setrecording(bool on) {
  if (on) {
    setCurField(this);
    setFocusField(this);
    setSelection(0, static_cast<int32_t>(gettext().size()));
  }
  mRecording = on;
}

// Appends the key's name to the entry, with a space between names. A name that would take the text
// past kMostRecorded is refused whole with a beep, so the entry does not end in half a name; a key
// without a name changes nothing.
void tqfMethEntry::recordkey(const qkey& key) {
  qRecordKey record;
  str255 name;
  record.convToText(key, name);
  if (name.empty()) return;
  std::string text = gettext();
  const std::string added(name.view());
  const size_t gap = text.empty() ? 0 : 1;
  if (text.size() + gap + added.size() > kMostRecorded) {
    bellp();
    return;
  }
  if (gap) text += ' ';
  text += added;
  settext(text);
  setSelection(static_cast<int32_t>(text.size()), static_cast<int32_t>(text.size()));
  inval(nullptr);
}

// ---------------------------------------------------------------- the command palette

tqfMethPalette::tqfMethPalette(FLDcreateStruct* create, methpaneowner* owner) : tqfMethList(kKind, create, owner) {
  showcommands();
}

void tqfMethPalette::showcommands() {
  clear();
  for (const auto& [name, command] : commands()) insertLine(0, name, command);
  mNames = false;
  setUpScrollRange(0);
  inval(nullptr);
}

void tqfMethPalette::shownames(const std::vector<std::string>& names) {
  constexpr int32_t kResBackToCommands = 22376;
  clear();
  str255 back;
  rstr(kResBackToCommands, back);
  insertLine(0, std::string(back.view()), 0);
  for (const std::string& name : names) insertLine(0, name, 0);
  mNames = true;
  setUpScrollRange(0);
  inval(nullptr);
}

// Built on the first call and shared by all palettes after that; call_once lets several threads
// ask for it at the same time. The returned reference stays valid for the rest of the program.
const std::vector<std::pair<std::string, uint16_t>>& tqfMethPalette::commands() {
  static std::vector<std::pair<std::string, uint16_t>> named;
  static std::once_flag made;
  std::call_once(made, [] {
    constexpr uint16_t kLastBuiltIn = 499;
    for (uint16_t cmd = 1; cmd <= kLastBuiltIn; ++cmd) {
      sqcinfo info;
      info.set(static_cast<short>(cmd), 0);
      if (info.namenum <= 0) continue;
      str255 s;
      sqctype::readBuiltInCommandName(static_cast<unsigned short>(info.namenum), s, 1);
      std::string name(s.view());
      if (const size_t tilde = name.find('~'); tilde != std::string::npos) name.resize(tilde);
      // Names the builder knows: letters first (no group headings).
      if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || name.find("...") != std::string::npos)
        continue;
      named.emplace_back(name, cmd);
    }
    // Upper and lower case sort together. The sort is stable and the commands were added by rising
    // number, so when neighbours have the same spelling, the removal below keeps the one with the
    // lowest number.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
      return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                          [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    named.erase(std::unique(named.begin(), named.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                named.end());
  });
  return named;
}

// "Do method $x" gives "Do method". A name without $ is returned whole apart from trailing spaces,
// and one made up of spaces becomes empty.
std::string tqfMethPalette::leadingwords(const std::string& name) {
  std::string words = name.substr(0, name.find('$'));
  words.erase(words.find_last_not_of(' ') + 1);
  return words;
}

// ---------------------------------------------------------------- the scope tabs

tqfMmodTabStrip::tqfMmodTabStrip(FLDcreateStruct* create, methpaneowner* owner)
    : tqfTabStrip(create), mOwner(owner) {}

// During a drag the tab under the mouse is shown as current, and with no tab there (0) the strip
// goes back to own. Nothing is repainted while the tab stays the same, and the owner gets no
// paneTab, as that call is made only from mouse.
void tqfMmodTabStrip::showdragtab(int32_t tab, int32_t own) {
  const int32_t shown = tab > 0 ? tab : own;
  if (shown == getCurrentTab()) return;
  setcurrentquiet(shown);
  inval(nullptr);
}

int32_t tqfMmodTabStrip::tabat(const qpoint& at) {
  for (int32_t tab = 1; tab <= tabcount(); ++tab) {
    qrect r;
    getTabRect(tab, &r);
    if (at.h >= r.left && at.h <= r.right && at.v >= r.top && at.v <= r.bottom) return tab;
  }
  return 0;
}

// Compares the tab before and after the base strip's handling, so a click on the tab already
// current is not reported.
bool tqfMmodTabStrip::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const int32_t before = getCurrentTab();
  const bool done = tqfTabStrip::mouse(hwnd, msg, key, point, mayRunMethods);
  if (mOwner != nullptr && getCurrentTab() != before) mOwner->paneTab(this, getCurrentTab());
  return done;
}

namespace {
// The space before a cell's text.
constexpr int32_t kTextMargin = 3;
}  // namespace

// The field number is passed on, so one function can serve several buttons.
void tqfPaneButton::buttNotify(const qkey& key, uchar mayRunMethods) {
  tqfPush::buttNotify(key, mayRunMethods);
  if (mClicked) mClicked(fieldnumber());
}

// ---------------------------------------------------------------- the variable grid

tqfVarsGrid::tqfVarsGrid(FLDcreateStruct* create, methpaneowner* owner)
    : tqfStringGrid(create, kColumns), mOwner(owner) {
  fixedRows = kHeadingRows;
  fixedCols = kNumberCols;
}

// mDragRow holds the row pressed and mDragging tells whether the mouse has since moved far enough
// for a drag. Moves in between are swallowed. A release after a drag becomes a drop; a release
// without one goes on to the base grid as an ordinary click.
bool tqfVarsGrid::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point != nullptr && mDragRow != 0 && msg == kWMmouseMove) {
    // The distance is the sum across and down, so 3 pixels across and 2 down count as 5. Small
    // movements during a click therefore do not start a drag.
    if (!mDragging && std::abs(point->h - mPressAt.h) + std::abs(point->v - mPressAt.v) > kDragDistance) {
      mDragging = true;
      WNDsetCapture(hwnd, kCaptureMouse);
    }
    if (mDragging && mOwner != nullptr) {
      qpoint screen = *point;
      // The owner gets screen coordinates, because the mouse may be over a different pane, where
      // this grid's own coordinates mean nothing.
      WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
      mOwner->paneDragOver(this, mDragRow, screen);
    }
    return true;
  }
  if (point != nullptr && msg == kWMlButtonUp && mDragRow != 0) {
    const int32_t row = mDragRow;
    const bool dropped = mDragging;
    // Cleared before the owner is called, so a mouse message handled during the drop does not find
    // the old drag still on.
    mDragRow = 0;
    mDragging = false;
    if (dropped) {
      WNDreleaseCapture(kCaptureMouse);
      qpoint screen = *point;
      WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
      if (mOwner != nullptr) mOwner->paneDrop(this, row, screen);
      return true;
    }
  }
  if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr)
    return tqfStringGrid::mouse(hwnd, msg, key, point, mayRunMethods);
  int32_t row = 0, column = 0;
  mDragRow = 0;
  if (!findCell(point, &column, &row)) return true;
  // A variable's row (not the headings, not the blank row last) may be
  // dragged.
  if (msg == kWMlButtonDown && row > kHeadingRows && row < rowCount) {
    mDragRow = row;
    mPressAt = *point;
    // The keys held at the press decide what dragtext gives; changing them during the drag has no
    // effect.
    mDragQuoted = key != nullptr && key->iscontrol();
    mDragSeparated = key != nullptr && key->isshift();
  }
  setCurrentCell(row, column);
  inval(nullptr);
  if (msg == kWMlButtonDblClk && mOwner != nullptr) mOwner->paneCell(this, row, static_cast<short>(column));
  return true;
}

// For a variable x, control gives 'x' in quotes, and shift adds the separator fsch at the end,
// after the quote when both are held.
std::string tqfVarsGrid::dragtext(const std::string& name) const {
  std::string text = mDragQuoted ? "'" + name + "'" : name;
  if (mDragSeparated) text += static_cast<char>(fsch);
  return text;
}

int32_t tqfVarsGrid::contextMenuRequest(FLDcontextMenuRequest& request) {
  if (mOwner == nullptr) return tqfStringGrid::contextMenuRequest(request);
  int32_t row = 0, column = 0;
  // A negative position comes from the keyboard: the current cell then stays, and the menu is for
  // that. With the mouse the cell under it is made current before the owner is asked.
  if (request.point.h >= 0 && findCell(&request.point, &column, &row)) {
    setCurrentCell(row, column);
    inval(nullptr);
  }
  return mOwner->paneMenu(this, request.point) ? kCtxFilled : kCtxNone;
}

bool tqfVarsGrid::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getvchar() == vkReturn && mOwner != nullptr && currow() > kHeadingRows) {
    mOwner->paneCell(this, currow(), curcol());
    return true;
  }
  const bool done = tqfStringGrid::key(hwnd, msg, k, mayRunMethods);
  // The whole grid is redrawn, since a key may move the current cell and both the old and the new
  // one have to change their background.
  inval(nullptr);
  return done;
}

uint32_t tqfCommslist::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0 || mOwner == nullptr)
    return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  // A tip that has already been filled in is left alone.
  if (!tip->filled) mOwner->paneTip(this, qpoint{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)}, *tip);
  return 0;
}

// Shows a description's full text when its cell is too narrow for it. A cell 100 pixels wide has
// room for 100 - 2 * 3 = 94, so a text of 94 gets no tip and one of 95 does. The tip is placed two
// pixels below the cell, at its left edge.
uint32_t tqfVarsGrid::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0)
    return tqfStringGrid::WndProc(h, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  const qpoint at{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)};
  int32_t row = 0, column = 0;
  if (!findCell(&at, &column, &row) || column != kColDesc || row <= kHeadingRows) return 0;
  const std::string text = cell(row, kColDesc);
  const qrect r = cellRect(row, kColDesc);
  const int32_t room = r.right - r.left + 1 - 2 * kTextMargin;
  if (text.empty() || GDItextWidth(reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(text.size()),
                                   &textspec()) <= room)
    return 0;
  tip->text = str255(text.c_str(), kCsetPlatform);
  tip->rect = r;
  tip->v = r.bottom + 2;
  tip->h = r.left;
  tip->filled = 1;
  return 0;
}

void tqfVarsGrid::setdroprow(int32_t row) {
  if (row == mDropRow) return;
  mDropRow = row;
  inval(nullptr);
}

// Moves by at most one row for each call, so a drag held at an edge scrolls on only while the
// caller keeps calling. The result tells whether the position really changed; at either end it is
// false, and after true the row under the mouse is a different one.
bool tqfVarsGrid::dragscroll(const qpoint& at) {
  if (!haswindow()) return false;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // Below the heading row the rows scroll; a drag within the zone above
  // their first row or at the bottom edge moves them a row.
  const int32_t rowsTop = client.top + kHeadingRows * rowHeight;
  const long before = getScrollPos(1);
  if (at.v >= rowsTop && at.v < rowsTop + kDragScrollZone && before > 0)
    scroll(hwnd(), kWMvScroll, kSBlineUp, 0, 0);
  else if (at.v > client.bottom - kDragScrollZone && at.v <= client.bottom)
    scroll(hwnd(), kWMvScroll, kSBlineDown, 0, 0);
  return getScrollPos(1) != before;
}

void tqfVarsGrid::paintCell(HDCstruct* dc, qrect* cellrect, int32_t row, int32_t column, uchar isCurrent) {
  // The grid's cell rectangles reach the next cell's edge; the lines take
  // the last pixels.
  const qrect r = *cellrect;
  // Leaves out the right and bottom pixels that paintCellLines uses. The text is centred on this
  // height, so it sits in the middle of the visible cell.
  const qrect inside{r.top, r.left, r.bottom - 2, r.right - 2};
  theme::fill(dc, inside, GDIresolveColor(isCurrent ? 0xF0D8C0 : kCellColour));
  paintCellLines(dc, r, getCellGridLineColor(row, column));
  // The first entry belongs to row 1. Rows past the end of the list count as not inherited, so it
  // may be shorter than the grid.
  const bool inherited = row >= 1 && row <= static_cast<int32_t>(mInherited.size()) && mInherited[row - 1];
  const std::string text = cell(row, column);
  if (text.empty()) return;
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t fh = info.ascent + info.descent + info.leading;
  // A copy, so that bold stays with this one cell; the same copy goes to GDIstartText and
  // GDIendText, which have to be paired.
  GDItextSpecStruct s = spec;
  // The number of the row a dragged parameter would go to, in bold.
  if (row == mDropRow && column == kColNumber) s.style |= kStyleBold;
  GDIstartText(dc, &s);
  GDIsetTextColor(dc, GDIresolveColor(inherited ? tqfProcslist::kInheritedColour : spec.colour));
  GDIdrawText(dc, r.left + kTextMargin, r.top + (inside.bottom - r.top + 1 - fh) / 2,
              reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(text.size()), kJstLeft);
  GDIendText(dc, &s);
}
