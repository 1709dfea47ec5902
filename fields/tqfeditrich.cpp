// The rich-text entry field: its escapes read and written, lines laid out
// and drawn in their colours and styles, the caret over escapes, deletions
// that keep the following style, and styles applied to selections.

#include "fields/tqfeditrich.h"

#include <algorithm>
#include <cassert>

#include "core/text/machine.h"
#include "core/util/keys.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
constexpr uchar kCR = 13, kLF = 10;
constexpr int32_t kLen = kRichEscapeLength;
constexpr char kHash = '#';

// Both letter cases are accepted. The -1 is what lets escapeat turn down a sequence with a byte
// that is no digit.
int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
bool isspace_(uchar c) { return c == ' ' || c == '\t'; }
}  // namespace

tqfEditRich::tqfEditRich(FLDcreateStruct* create) : tqfEditMul(kKind, create) {}

tqfEditRich::tqfEditRich(int16_t wrapWidth, tqappfile* library, uchar separatorBreaks)
    : tqfEditMul(kKind, wrapWidth), mEngineLibrary(library), mSeparatorBreaks(separatorBreaks) {}

// A library given at construction takes precedence over both the default passed in and the base's
// answer.
tqappfile* tqfEditRich::getApp(tqappfile* def) const { return mEngineLibrary ? mEngineLibrary : tqfEditMul::getApp(def); }

void tqfEditRich::paintTmpData(HDCstruct* dc, const std::string& text, const GDItextSpecStruct& spec, const qrect& box) {
  setTextSpec(spec);
  setTmpData(text);
  const int32_t h = lineheight(), width = box.right - box.left + 1;
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  // The lines are drawn as the field draws them, moved to the box.
  mPaintDx = box.left;
  for (int32_t line = 0; line < linecount() && line * h <= box.bottom - box.top; line++) {
    const qrect r{box.top + line * h, box.left, box.top + line * h + h - 1, box.left + width - 1};
    const qrect clip = linecount() < 2 ? box : qrect{r.top, box.left, std::min(r.bottom, box.bottom), box.right};
    // The saved clip is restored before each intersection because intersecting only narrows.
    // Otherwise the second line would be cut to the first line's row and vanish.
    GDIsetClipRect(dc, &saved);
    GDIintersectClipRect(dc, &clip);
    paintline(nullptr, dc, line, r, false);
  }
  mPaintDx = 0;
  GDIsetClipRect(dc, &saved);
}

bool tqfEditRich::getLineInfo(int32_t line, const uchar*& text, int32_t& length, uint32_t& colour, uchar& style) const {
  text = nullptr;
  length = 0;
  // For a line out of range the text is null and the length 0, but colour and style are left
  // untouched. An empty line that exists also gives a null text, yet returns true with both filled
  // in.
  if (line < 0 || line >= linecount()) return false;
  const int32_t start = linestartof(line), end = lineendof(line);
  // The escapes a line starts with are in effect at its first character.
  int32_t first = start;
  while (first < end && escapeat(gettext(), first)) first += kRichEscapeLength;
  stateat(first, colour, style);
  if (end > start) {
    // This points into the field's own text and holds only until that text changes.
    text = reinterpret_cast<const uchar*>(gettext().data()) + start;
    length = end - start;
  }
  return true;
}

bool tqfEditRich::setup(FLDcreateStruct* create) {
  // The bit goes before the base's setup gets the struct, so that the field is set up without it.
  if (create) create->style &= ~kWShScroll;
  return tqfEditMul::setup(create);
}

// ---------------------------------------------------------------- escapes

bool tqfEditRich::escapeat(const std::string& text, int32_t at, uchar* kind, uint32_t* value) {
  // Any offset may be asked about, even a negative one or one at the text's end. The loops that
  // step over escapes rely on this to stop at the ends.
  if (at < 0 || at + kLen > static_cast<int32_t>(text.size())) return false;
  const char* p = text.data() + at;
  // An escape is the lead byte, a kind byte, hex digits and a closing hash. The kind is handed
  // back unchecked, so callers must allow for kinds they do not know.
  if (static_cast<uchar>(p[0]) != kRichEscape || p[kLen - 1] != kHash) return false;
  uint32_t v = 0;
  for (int i = 2; i < kLen - 1; i++) {
    const int d = hexdigit(p[i]);
    if (d < 0) return false;
    // The highest digit comes first: digits ending in 00FF give 0, 0, 15 and then 15 * 16 + 15 =
    // 255.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  if (kind) *kind = static_cast<uchar>(p[1]);
  if (value) *value = v;
  return true;
}

std::string tqfEditRich::escape(uchar kind, uint32_t value) {
  std::string out;
  appendrichescape(out, kind, value);
  return out;
}

void tqfEditRich::stateat(int32_t offset, uint32_t& colour, uchar& style) const {
  const std::string& t = gettext();
  bool havecolour = false, havestyle = false;
  // The field's own text spec holds wherever no escape of that kind comes before the offset.
  colour = textspec().colour;
  style = textspec().style;
  // The nearest escapes of each kind ending at or before the offset.
  for (int32_t p = std::min(offset, static_cast<int32_t>(t.size())) - kLen; p >= 0 && !(havecolour && havestyle); p--) {
    uchar kind = 0;
    uint32_t value = 0;
    if (!escapeat(t, p, &kind, &value)) continue;
    if (kind == kRichColour && !havecolour) {
      colour = value;
      havecolour = true;
    } else if (kind == kRichStyle && !havestyle) {
      style = static_cast<uchar>(value & 0xFF);
      havestyle = true;
    }
  }
}

void tqfEditRich::getOverallStyleAndColor(uchar& style, uint32_t& colour) const {
  stateat(selfirst(), colour, style);
  const std::string& t = gettext();
  // An escape that ends exactly at the selection's end is left out, since it affects only what
  // follows. Once a value has become mixed, later escapes cannot change it back.
  for (int32_t p = selfirst(); p + kLen < sellast(); p++) {
    uchar kind = 0;
    uint32_t value = 0;
    if (!escapeat(t, p, &kind, &value)) continue;
    if (kind == kRichColour && value != colour) colour = kMixedColour;
    if (kind == kRichStyle && static_cast<uchar>(value) != style) style = kMixedStyle;
    p += kLen - 1;
  }
}

std::string tqfEditRich::convRichText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (static_cast<uchar>(text[i]) == kRichEscape && i + kLen <= text.size() && text[i + kLen - 1] == kHash) {
      // The loop's own step adds the last byte. Icons are dropped along with colours and styles,
      // so nothing marks where they stood.
      i += kLen - 1;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string tqfEditRich::cleanUp(const std::string& text) {
  // The escapes at the start: the last colour and the last style stay.
  int32_t at = 0;
  std::string lead[2];
  uchar kind = 0;
  // An icon ends this run because it is visible content. Colours and styles overwrite the one kept
  // before, and other kinds are dropped.
  while (escapeat(text, at, &kind) && kind != kRichIcon) {
    if (kind == kRichColour) lead[0] = text.substr(static_cast<size_t>(at), kLen);
    else if (kind == kRichStyle) lead[1] = text.substr(static_cast<size_t>(at), kLen);
    at += kLen;
  }
  std::string body = text.substr(static_cast<size_t>(at));
  // No escapes but icons at the end.
  for (bool cut = true; cut;) {
    cut = false;
    const auto n = static_cast<int32_t>(body.size());
    if (n >= kLen && escapeat(body, n - kLen, &kind) && kind != kRichIcon) {
      body.resize(static_cast<size_t>(n - kLen));
      cut = true;
    }
  }
  // Without a visible byte or icon nothing is left to style, so the leading escapes are dropped as
  // well.
  if (body.empty()) return std::string();
  // No escape repeating the one before of its kind.
  std::string out = lead[0] + lead[1];
  // Seeding with the leading escapes lets the first repeat be noticed. Blue, a, blue, b, red comes
  // out as blue, a, b: the second blue repeats the first, and the red stood at the end.
  std::string last[2] = {lead[0], lead[1]};
  for (int32_t i = 0; i < static_cast<int32_t>(body.size());) {
    if (escapeat(body, i, &kind) && (kind == kRichColour || kind == kRichStyle)) {
      const std::string e = body.substr(static_cast<size_t>(i), kLen);
      std::string& previous = last[kind == kRichColour ? 0 : 1];
      if (e != previous) out += e;
      previous = e;
      i += kLen;
      continue;
    }
    out += body[static_cast<size_t>(i++)];
  }
  return out;
}

// ---------------------------------------------------------------- measuring

int32_t tqfEditRich::advance(const std::string& text, int32_t at, uchar& style, int32_t& bytes) const {
  // One step of measuring: it returns the width at this place and sets bytes to how far to move
  // on. The style is updated on the way, so a caller must pass the same variable along from step
  // to step.
  uchar kind = 0;
  uint32_t value = 0;
  if (escapeat(text, at, &kind, &value)) {
    bytes = kLen;
    if (kind == kRichStyle) style = static_cast<uchar>(value & 0xFF);
    return kind == kRichIcon ? kIconWidth : 0;
  }
  bytes = 1;
  return charwidths(style)[static_cast<uchar>(text[static_cast<size_t>(at)])];
}

int32_t tqfEditRich::spanwidth(const uchar* text, int32_t length) const {
  const std::string& t = gettext();
  // The offset is worked out from the pointer, so the span has to lie in the field's own text; a
  // copy of the bytes would not do. The style in effect before it is needed for the widths.
  const auto from = static_cast<int32_t>(text - reinterpret_cast<const uchar*>(t.data()));
  assert(from >= 0 && from + length <= static_cast<int32_t>(t.size()));
  uint32_t colour = 0;
  uchar style = 0;
  stateat(from, colour, style);
  int32_t sum = 0;
  for (int32_t at = from, bytes = 1; at < from + length; at += bytes) sum += advance(t, at, style, bytes);
  return sum;
}

int32_t tqfEditRich::calcLineLength(const uchar* text, int32_t length) const {
  if (length <= 0) return 0;
  if (fixedlinechars() > 0) return tqfEditMul::calcLineLength(text, length);
  const std::string& t = gettext();
  const auto from = static_cast<int32_t>(text - reinterpret_cast<const uchar*>(t.data()));
  uint32_t colour = 0;
  uchar style = 0;
  stateat(from, colour, style);
  // Result is the number of bytes the next line takes. With characters 10 wide and a wrap width of
  // 50, "ab cdef" passes the edge at e and breaks after the blank, giving 3; "abcdefg" has no
  // break and is cut before f, giving 5.
  const int32_t wrap = wrapwidth();
  int32_t sum = 0, lastbreak = 0;
  for (int32_t i = 0, bytes = 1; i < length; i += bytes) {
    const uchar c = text[i];
    if (c == kCR) {
      if (sum > wrap && lastbreak > 0) return lastbreak;
      // The line end belongs to the line, so the count includes it, with CR LF taken as a pair.
      return i + 1 < length && text[i + 1] == kLF ? i + 2 : i + 1;
    }
    const int32_t w = advance(t, from + i, style, bytes);
    // Unlike a blank, a separator has to fit within the edge. One that does not fit is treated as
    // an ordinary character below.
    if (mSeparatorBreaks && c == fsch && sum + w <= wrap) {
      // A calculation's parameter separator is a place to break too.
      sum += w;
      lastbreak = i + 1;
      continue;
    }
    if (isspace_(c)) {
      // Spaces hang past the edge; the line may break after them.
      sum += w;
      lastbreak = i + 1;
      continue;
    }
    sum += w;
    if (sum > wrap) {
      if (lastbreak > 0) return lastbreak;
      // A word too wide: cut before the character that passes the edge.
      return i > 0 ? i : bytes;
    }
  }
  return length;
}

int32_t tqfEditRich::offsetatx(int32_t line, int32_t x) const {
  const std::string& t = gettext();
  int32_t at = linestartof(line);
  const int32_t end = lineendof(line);
  uint32_t colour = 0;
  uchar style = 0;
  stateat(at, colour, style);
  int32_t left = lineleft(line);
  while (at < end) {
    int32_t bytes = 1;
    const int32_t w = advance(t, at, style, bytes);
    // The nearer edge wins: for a character 10 wide at 0, x = 4 gives the place before it and x =
    // 5 the place after. Escapes have no width and are stepped over, so the result lies behind
    // them.
    if (w > 0 && x < left + w / 2) break;
    left += w;
    at += bytes;
  }
  return at;
}

// ---------------------------------------------------------------- the caret

int32_t tqfEditRich::stepBack(int32_t offset) const {
  const std::string& t = gettext();
  uchar kind = 0;
  // Colours and styles are passed without counting as a step, while an icon counts as one
  // character. Without this the caret would seem to stand still, or land inside an escape.
  while (offset >= kLen && escapeat(t, offset - kLen, &kind)) {
    offset -= kLen;
    if (kind == kRichIcon) return offset;
  }
  if (offset > 0) offset--;
  // Never between a return and its line feed.
  if (offset > 0 && t[static_cast<size_t>(offset)] == '\n' && t[static_cast<size_t>(offset - 1)] == '\r') offset--;
  return offset;
}

int32_t tqfEditRich::stepForward(int32_t offset) const {
  const std::string& t = gettext();
  const auto size = static_cast<int32_t>(t.size());
  uchar kind = 0;
  while (escapeat(t, offset, &kind)) {
    offset += kLen;
    if (kind == kRichIcon) return offset;
  }
  if (offset < size) offset++;
  // The mirror of stepBack: in "ab\r\nc" a step from 2 goes through 3 to 4. At the text's end the
  // offset stays.
  if (offset < size && t[static_cast<size_t>(offset)] == '\n' && t[static_cast<size_t>(offset - 1)] == '\r') offset++;
  return offset;
}

bool tqfEditRich::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || !hasfocus() || !editable() || k->getpchar() >= 32)
    return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  // Swallowed here, so the base never handles this key while the field can be edited.
  if (vk == vkHelp) return true;
  if ((vk == vkLeft || vk == vkRight) && !k->isoption() && !k->iscontrol()) {
    const bool left = vk == vkLeft;
    int32_t to = caret();
    // With Shift the caret moves and the anchor stays. Without it, a selection first collapses to
    // the edge on the arrow's side, and only a bare caret takes a step.
    if (k->isshift() || selfirst() == sellast()) to = left ? stepBack(to) : stepForward(to);
    else to = left ? selfirst() : sellast();
    select(k->isshift() ? anchor() : to, to);
    return true;
  }
  return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
}

// ---------------------------------------------------------------- editing

void tqfEditRich::deletekey(bool forward) {
  // A bare caret is first widened to one character or one whole icon, and the base then deletes
  // that selection. A selection that exists already goes straight to the base.
  if (selfirst() == sellast()) {
    const std::string& t = gettext();
    const auto size = static_cast<int32_t>(t.size());
    uchar kind = 0;
    int32_t q = caret(), from = 0, to = 0;
    if (!forward) {
      // The character (or icon) before the invisible escapes, which stay.
      while (q >= kLen && escapeat(t, q - kLen, &kind) && kind != kRichIcon) q -= kLen;
      if (q == 0) return;
      // The loop above has passed the other escapes, so one found here must be an icon, which goes
      // as a whole. With a, an escape and then the caret, the range is 0 to 1 and the escape
      // stays.
      from = q >= kLen && escapeat(t, q - kLen, &kind) ? q - kLen : q - 1;
      to = q;
    } else {
      while (escapeat(t, q, &kind) && kind != kRichIcon) q += kLen;
      if (q >= size) return;
      from = q;
      to = escapeat(t, q) ? q + kLen : q + 1;
    }
    setSelection(from, to);
  }
  tqfEditMul::deletekey(forward);
}

void tqfEditRich::replaceSelection(const std::string& text) {
  const int32_t from = selfirst(), to = sellast();
  const auto size = static_cast<int32_t>(gettext().size());
  uint32_t ca = 0, cb = 0;
  uchar sa = 0, sb = 0;
  // The state is read before the edit, because the escapes that produce it may be deleted along
  // with the selection.
  stateat(from, ca, sa);
  // The text, and after it the escapes that give back what followed.
  std::string out = text, after;
  // A colour chosen with nothing selected waits for the next text that is not empty; a plain
  // deletion does not use it up.
  if (!text.empty() && mPendingColourSet) {
    if (ca != mPendingColour) {
      out = escape(kRichColour, mPendingColour) + text;
      after = escape(kRichColour, ca);
    }
    mPendingColourSet = false;
  } else if (!text.empty() && mPendingStyleSet) {
    if (sa != mPendingStyle) out = escape(kRichStyle, mPendingStyle) + text;
    mPendingStyleSet = false;
  }
  // What follows a deletion keeps the colour and style it had.
  if (to > from && to < size) {
    stateat(to, cb, sb);
    if (cb != ca && after.empty()) after += escape(kRichColour, cb);
    if (sb != sa) after += escape(kRichStyle, sb);
  }
  tqfEditMul::replaceSelection(out + after);
  // The caret stays with the text typed, before the escapes after it.
  if (!after.empty()) {
    const int32_t at = from + static_cast<int32_t>(out.size());
    select(at, at);
  }
}

void tqfEditRich::applySelectionStyle(uchar kind, uchar bits, uint32_t colour, bool on) {
  const int32_t s = selfirst(), e = sellast();
  // With nothing selected the text is not touched. The choice is only remembered, and
  // replaceSelection applies it to the next text entered.
  if (s == e) {
    if (kind == kRichStyle) {
      mPendingStyle = bits;
      mPendingStyleSet = true;
    } else {
      mPendingColour = colour;
      mPendingColourSet = true;
    }
    return;
  }
  const std::string& t = gettext();
  uint32_t cs = 0, ce = 0;
  uchar ss = 0, se = 0;
  stateat(s, cs, ss);
  // The state at the end is read before the change and written back behind the styled text, so
  // that what follows looks as before.
  stateat(e, ce, se);
  std::string inside;
  for (int32_t i = s; i < e;) {
    uchar k = 0;
    uint32_t v = 0;
    if (escapeat(t, i, &k, &v) && (k == kind)) {
      // Colours inside go; styles inside get the bits.
      if (kind == kRichStyle) inside += escape(kRichStyle, on ? (v | bits) : (v & ~static_cast<uint32_t>(bits)));
      i += kLen;
      continue;
    }
    inside += t[static_cast<size_t>(i++)];
  }
  std::string styled;
  if (kind == kRichColour) styled = escape(kRichColour, colour) + inside + escape(kRichColour, ce);
  else
    styled = escape(kRichStyle, on ? (ss | bits) : (ss & ~bits)) + inside + escape(kRichStyle, se);
  saveUndoLines();
  // The base version is called on purpose: the closing escape is already in place, and the
  // override would add its own and use up a pending colour or style.
  tqfEditMul::replaceSelection(styled);
  select(s, s + static_cast<int32_t>(styled.size()));
  inval(nullptr);
}

void tqfEditRich::setIconAtSelection(int32_t icon) {
  saveUndoLines();
  tqfEditMul::replaceSelection(escape(kRichIcon, static_cast<uint32_t>(icon)));
}

// ---------------------------------------------------------------- painting

void tqfEditRich::paintline(HWNDstruct*, HDCstruct* dc, int32_t line, const qrect& r, bool selection) {
  const std::string& t = gettext();
  const int32_t start = linestartof(line), end = lineendof(line);
  uint32_t colour = 0;
  uchar style = 0;
  stateat(start, colour, style);
  int32_t x = lineleft(line) + mPaintDx;
  // Without a selection both ends are -1, which no offset equals, so no run is split or drawn as
  // selected.
  const int32_t sfrom = selection ? selfirst() : -1, sto = selection ? sellast() : -1;
  if (selection && sfrom < sto && sfrom <= end && sto >= start) {
    const int32_t a = std::clamp(sfrom, start, end), b = std::clamp(sto, start, end);
    const auto* base = reinterpret_cast<const uchar*>(t.data());
    const int32_t left = x + spanwidth(base + start, a - start);
    // When the selection goes on past this line the highlight reaches the right edge, showing that
    // the line's end is selected too. The -1 is there because rectangles include their right edge.
    const int32_t right = sto > end && line < linecount() - 1 ? r.right : x + spanwidth(base + start, b - start) - 1;
    theme::fill(dc, qrect{r.top, left, r.bottom, right}, GDIresolveColor(kHiliteColour));
  }
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstLeft;
  // Runs of plain bytes in one colour, style and selection state.
  int32_t run = start;
  const auto flush = [&](int32_t upto) {
    // Draws the bytes from run up to here and moves x behind them. It must be called before
    // colour, style or selection state changes, as it uses the current values for the whole run.
    if (upto <= run) return;
    spec.style = style;
    GDIstartText(dc, &spec);
    const bool selected = run >= sfrom && run < sto;
    GDIsetTextColor(dc, GDIresolveColor(selected ? kHiliteTextColour : colour));
    const auto* p = reinterpret_cast<const uchar*>(t.data()) + run;
    GDIdrawText(dc, x, r.top, p, static_cast<int16_t>(std::min(upto - run, 32767)), kJstLeft);
    x += spanwidth(p, upto - run);
    GDIendText(dc, &spec);
  };
  for (int32_t at = start; at < end;) {
    uchar kind = 0;
    uint32_t value = 0;
    if (escapeat(t, at, &kind, &value)) {
      flush(at);
      if (kind == kRichColour) colour = value;
      else if (kind == kRichStyle) style = static_cast<uchar>(value & 0xFF);
      else if (kind == kRichIcon) {
        GDIdrawManagedIcon(dc, static_cast<int32_t>(value), qrect{r.top, x, r.bottom, x + kIconWidth - 1}, 0, false,
                           kJstCentre, kJstCentre, nullptr);
        x += kIconWidth;
      }
      // The run starts again behind the escape, so the escape's own bytes are never drawn.
      at += kLen;
      run = at;
      continue;
    }
    // A run is also cut at both ends of the selection, so looking at its first byte is enough to
    // tell whether all of it is selected.
    if (at == sfrom || at == sto) {
      flush(at);
      run = at;
    }
    at++;
  }
  flush(end);
}
