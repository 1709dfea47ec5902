// The entry field: its text, selection, the Edit menu's and context menu's
// commands, typing through its input mask and limits, undo, drag and drop,
// and its drawing.

#include "fields/tqfedit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
#include <utility>

#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/iface/gmvars.h"
#include "core/iface/dmsearch.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/edmode.h"
#include "engine/method/findtable.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/evcodes.h"
#include "fields/fldwndmsgs.h"
#include "fields/flddrag.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "fields/stdfields.h"
#include "fields/fldhelps.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "platform/cursor.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {
// The password characters all entry fields share, made on first use and
// filled with the character of the field that measures or draws (main
// thread only, as every field is).
std::unique_ptr<uchar[]> smPasswordChars;
// From a double click until the next button press, in whichever entry
// field: dragging extends the selection by whole words (main thread only).
uchar sSelectWords = 0;

// Whether a field's data item is in the thread's main file.
bool ofmainfile(const threadGMvars& gm, const fldfnxn& ref) {
  return gm.hasmainfile() && fldfnxn::fnequal(ref.loc, ref.fn, gm.mainfile.loc, gm.mainfile.fn);
}

// The notation attributes of the entry options.
// The bits of a class record's flag word that hold an entry field's
// options, and those of its second flag word: a null value shows as the
// null text, the text runs right to left, no context menu of its own.
constexpr uint32_t kFlagCalculated = 0x04;
constexpr uint32_t kFlagUniqueCheck = 0x10;
constexpr uint32_t kFlagFindOnEntry = 0x20;
constexpr uint32_t kFlagUpperCase = 0x40;
constexpr uint32_t kFlagNegativeAllowed = 0x80;
constexpr uint32_t kFlagZeroEmpty = 0x100;
constexpr short kObjFlags2 = 13;
constexpr uint32_t kFlag2NullAsText = 0x04;
constexpr uint32_t kFlag2RightToLeft = 0x1000000;
constexpr uint32_t kFlag2NoContextMenu = 0x80000000u;
// The extra-properties row of a class record and its flags column.
constexpr short kColExtraProperties = 3, kExtraPropertiesFlags = 2;
constexpr short kObjAutoTabColumn = 30;
// Standard message 44: a text inserted, then checked and stored.
constexpr tqfld::eStdMessCode kStdTextInserted = static_cast<tqfld::eStdMessCode>(44);
constexpr short kAttFindOnEntry = 452;
constexpr short kAttUpperCase = 453;
constexpr short kAttNegativeAllowed = 454;
constexpr short kAttNullAsText = 471;
// The attributes of what the field shows, and the type questions of the
// notation about a value.
constexpr short kAttPasswordChar = 727;
// The field's calculation is its text (kAttText); the calculation kinds
// of a calculated field and of a plain one; the notation's question
// whether an attribute's text is a calculation.
constexpr short kCalcKindValidation = 1;
constexpr short kCalcKindPlain = 0;
// A text with calculations in square brackets.
constexpr short kCalcKindText = 16;
constexpr short kOpIsCalc = 30;
constexpr short kOpType = 4;
constexpr short kOpSubtype = 5;
constexpr short kOpLength = 6;
// The text a null value shows as.
constexpr int32_t kNullTextResource = 25015;
// A value read as the type its item holds.
constexpr ffttype kAnyType = 127;
constexpr short kAnySubtype = 255;
// The answer of a leave that the validation refused (the focus stays).
constexpr int16_t kErrRefusedByValidation = 1;
// What a find on entry and a unique check refuse a value with (besides
// kMsgFindFailed and kMsgDuplicateValue), and the first answer that is a
// message's number rather than a beep.
constexpr int16_t kFoundExact = 21;
constexpr int16_t kErrPendingTrans = 27;
constexpr int16_t kFirstMessage = 100;
// The message of a copy the clipboard did not take.
constexpr int32_t kMsgCannotCopy = 4065;
constexpr intptr_t kEditMenu = 2;

enum : intptr_t { kUndo = 1, kCut = 2, kPaste = 3, kCopy = 4, kClear = 5, kSelectAll = 6 };

// The text's inset in the field, and the highlight colours.
constexpr int32_t kTextInsetH = 2;
constexpr int32_t kTextInsetV = 1;
// Border kinds that show no line of their own (none, a frame in the face
// colour, a shadow): text in them starts at the top.
constexpr int16_t kBorderNone = 0, kBorderFaceFrame = 11, kBorderShadow = 35;
constexpr uint32_t kHiliteColour = 0x8000000D;
constexpr uint32_t kHiliteTextColour = 0x8000000E;
// The longest display a mask gives.
constexpr int32_t kMostDisplay = EditMask::kPatternSize;

constexpr int16_t kErrNoConversion = 1;

// The window messages the entry field answers itself (besides the base
// field's kMsgEnabled, kMsgDisabled and kMsgTextSpecChanged).
constexpr int32_t kMsgCharUnderPoint = 1041;
constexpr intptr_t kAskOfEditMenu = 2;
// A multi-line field's kind: its context menu has the seventh line.
constexpr int32_t kKindMultiLine = 1030;
// A masked field's kind: it never limits its input to the visible width.
constexpr int32_t kKindMasked = 1029;
// The combo boxes whose entry part an entry field can be.
constexpr int32_t kKindCombo = 1042, kKindFontCombo = 1084, kKindFontSizeCombo = 1085;
// The attribute of right-to-left text.
constexpr short kAttRightToLeft = 1016;
// The horizontal bar.
constexpr short kBarHorizontal = 0;
constexpr long kScrollToEnd = 0x7FFFFFFF;
// The drag mode that drags the field's data.
constexpr uchar kDragData = 1;

std::string textof(const fldval& value) {
  fldval copy(value);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
}  // namespace

uint32_t tqfEdit::sUndoTime = TickCount();
bool tqfEdit::smCanSaveUndo = true;

tqfEdit::tqfEdit(FLDcreateStruct* create) : tqfEdit(kKind, create) {}
tqfEdit::tqfEdit(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  setDefaults();
  if (kind == kKindMasked) fitWidth = 0;
}

tqfEdit::~tqfEdit() { smPasswordChars.reset(); }

bool tqfEdit::edHasFocus() const {
  if (hasfocus()) return true;
  const tqfld* up = parent();
  if (up == nullptr || !up->hasfocus()) return false;
  const int32_t k = up->kind();
  return k == kKindCombo || k == kKindFontCombo || k == kKindFontSizeCombo;
}

// The standard field font, left-justified, in the window text colour,
// over the window colour.
void tqfEdit::setDefaults() {
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstLeft;
  setTextSpec(spec);
  takedefaulttext(kStandardFieldFont, 0, kFillFore);
  setBackgroundFill(kFillPattern, kFillFore, kFillBack);
}

bool tqfEdit::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                       fldval& result) {
  if (subItem == 0 && (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign) &&
      optionattrib(item, attribute, operation, params, result))
    return true;
  if (subItem == 0 && contentattrib(item, attribute, operation, params, result)) return true;
  if (subItem == 0 && calcattrib(item, attribute, operation, params, result)) return true;
  // Scrolling the record asked for as a scroll bar answers as the base's.
  const bool recordscroll = attribute == kAttHScroll && operation == kOpGet && !hScroll;
  if (subItem == 0 && !recordscroll && (attribute == kAttHScroll || attribute == kAttRightToLeft) &&
      (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign)) {
    const bool hscroll = attribute == kAttHScroll;
    if (operation == kOpAssign) {
      modified(1);
      fldval v;
      if (item == nullptr || !item->getparmval(1, params, v)) return false;
      const uchar on = v.getlong() != 0 ? 1 : 0;
      if (hscroll) sethscroll(on);
      else setrighttoleft(on);
    }
    result.setlong(operation == kOpGet ? (hscroll ? hScroll : rightToLeft) : 1);
    return true;
  }
  return udAttribSupport(item, attribute, operation, subItem, params, result) ||
         tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

bool tqfEdit::optionattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result) {
  int32_t now = 0;
  switch (attribute) {
    case kAttUniqueCheck: now = (dataFlags & uniqueCheck) != 0; break;
    case kAttFindOnEntry: now = (dataFlags & findOnEntry) != 0; break;
    case kAttUpperCase: now = mUpperCase; break;
    case kAttNegativeAllowed: now = negativeAllowed; break;
    case kAttZeroEmpty: now = mZeroEmpty; break;
    case kAttNullAsText: now = nullAsText; break;
    case kAttNoContextMenu: now = mNoContextMenu; break;
    case kAttAutoTab: now = autoTabLength; break;
    case kAttSelStart: now = mFirst; break;
    case kAttSelEnd: now = mLast; break;
    case kAttFirstVisible:
      // A single line, all of it in view; the base assigns.
      if (operation != kOpGet) return false;
      now = 1;
      break;
    case kAttLastVisible:
      if (operation != kOpGet) return false;
      now = static_cast<int32_t>(mText.size());
      break;
    default: return false;
  }
  if (operation == kOpGet) {
    result.setlong(now);
    return true;
  }
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  modified(1);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  const int32_t n = v.getlong();
  const uchar on = n != 0 ? 1 : 0;
  const auto entrybit = [this, on](uchar bit) { dataFlags = on ? dataFlags | bit : dataFlags & ~bit; };
  switch (attribute) {
    case kAttUniqueCheck: entrybit(uniqueCheck); break;
    case kAttFindOnEntry: entrybit(findOnEntry); break;
    case kAttUpperCase: mUpperCase = on; break;
    case kAttNegativeAllowed:
      negativeAllowed = on;
      // A numeric field takes a minus sign only while negatives are allowed.
      if (entryFlags & numbersOnly) entryFlags = on ? entryFlags | allowMinus : entryFlags & ~allowMinus;
      break;
    case kAttZeroEmpty:
      mZeroEmpty = on;
      if (!mEdited) udSetData(1);
      break;
    case kAttNullAsText: nullAsText = on; break;
    case kAttNoContextMenu: mNoContextMenu = on; break;
    case kAttAutoTab: setautotablength(n); break;
    case kAttSelStart: setSelection(n, std::max(mLast, n)); break;
    case kAttSelEnd: setSelection(std::min(mFirst, n), n); break;
    default: break;
  }
  if (attribute == kAttSelStart || attribute == kAttSelEnd) {
    mAnchor = mFirst;
    inval(nullptr);
  }
  result.setlong(1);
  return true;
}

bool tqfEdit::contentattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                            fldval& result) {
  if (attribute != kAttDataName && attribute != kAttContents && attribute != kAttPasswordChar) return false;
  const auto answer = [&result](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  if (attribute == kAttContents && (operation == kOpType || operation == kOpSubtype || operation == kOpLength)) {
    result.setlong(operation == kOpType ? kCharacter : operation == kOpSubtype ? 0 : maxChars);
    return true;
  }
  if (operation == kOpCanAssign) return answer(true);
  if (operation == kOpGet) {
    if (attribute == kAttDataName) return FLDdatanametext(this, 1, result);
    if (attribute == kAttContents) {
      getData(result);
    } else {
      const uchar c = passwordChar;
      result.setchar(kCsetPlatform, &c, c != 0 ? 1 : 0, 0);
    }
    return true;
  }
  if (operation != kOpAssign) return false;
  modified(1);
  if (attribute == kAttDataName) {
    // A name that is found becomes the data name, and the field shows it.
    locptype loc;
    getLocp(loc, 1);
    fldfnxn ref;
    if (!FLDparmdataname(item, params, loc, ref)) return answer(false);
    setdataname(ref);
    udSetData(1);
    return answer(true);
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return answer(false);
  std::string text = textof(v);
  if (attribute == kAttPasswordChar) {
    setpasswordchar(text.empty() ? 0 : static_cast<uchar>(text[0]));
    // Copy and cut follow the password character: the Edit menu says so
    // at once, and the text shows from where it starts.
    if (!(state(2) & kState2Design)) {
      setEditMenu(1);
      if (haswindow()) WNDsetScrollPos(hwnd(), kBarHorizontal, scrollOrigin, 0);
    }
    return answer(true);
  }
  // The contents as typed: no longer than the field takes; a mask takes
  // them whole or not at all, and its refusal is the assignment's.
  if (!mMask && static_cast<int32_t>(text.size()) > maxChars) text.resize(static_cast<size_t>(maxChars));
  const int32_t refusedbefore = mRefused;
  setdatatext(text, 1);
  return answer(mRefused == refusedbefore);
}

bool tqfEdit::editable() const { return (state(2) & kState2Active) && !(state(2) & kState2ReadOnly); }

void tqfEdit::setMaxChars(int32_t n) { maxChars = std::clamp(n, 1, kMostChars); }

void tqfEdit::setpasswordchar(uchar c) {
  passwordChar = c;
  if (c != 0) checkPasswordChars(0);
  inval(nullptr);
}

const uchar* tqfEdit::passwordchars() const {
  if (!smPasswordChars) smPasswordChars.reset(new uchar[kMostPasswordChars]);
  std::memset(smPasswordChars.get(), passwordChar, kMostPasswordChars);
  return smPasswordChars.get();
}

void tqfEdit::checkPasswordChars(uchar keepText) {
  passwordchars();
  if (keepText) return;
  if (static_cast<int32_t>(mText.size()) > kMostPasswordChars) {
    mText.resize(kMostPasswordChars);
    mFirst = std::min(mFirst, kMostPasswordChars);
    mLast = std::min(mLast, kMostPasswordChars);
    mAnchor = std::min(mAnchor, kMostPasswordChars);
  }
  maxChars = std::min(maxChars, kMostPasswordChars);
}

bool tqfEdit::setup(FLDcreateStruct* create) {
  if (create && rightToLeft) create->exstyle |= kWSEscrollLeft;
  // The record's horizontal scroll bar bit is the entry field's scrolling.
  if (create && (create->style & kWShScroll)) {
    hScroll = 1;
    fitWidth = 0;
  }
  if (!tqfld::setup(create)) return false;
  setScrollRange();
  setWindowCursor();
  return true;
}

void tqfEdit::setWindowCursor() {
  if (!haswindow() || (state(2) & kState2Design)) return;
  // The text cursor (or the field's own) over text that can be edited,
  // the arrow over text that cannot.
  const intptr_t own = cursorhandle(0);
  const intptr_t shape = editable() ? (own ? own : stdcursor::kIBeam) : kCursorArrow;
  WNDsetWindowCursor(hwnd(), reinterpret_cast<GDIcursor*>(shape));
}

void tqfEdit::setTextInfo() {
  // The unit is the font's widest character, so that one step never skips
  // a whole character.
  const GDItextSpecStruct spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  setScrollAmount(std::max<int32_t>(info.widMax, 1), info.ascent + info.descent + info.leading);
  checkSelection();
}

void tqfEdit::checkSelection() {
  if (!haswindow()) return;
  scrollTo(mFirst, mLast, mAnchor > caretpos());
  checkcaret();
}

void tqfEdit::setScrollRange() {
  setTextInfo();
  if (!haswindow()) return;
  const GDItextSpecStruct spec = textspec();
  const int32_t unit = scrollunit(0);
  const bool scrolls = hScroll && !(state(2) & kState2Design);
  if (scrolls) WNDsetScrollRange(hwnd(), kBarHorizontal, 0, kScrollSpan / unit, pageUnits(0), 0);
  else WNDsetScrollRange(hwnd(), kBarHorizontal, 0, 0, 1, 0);
  // A right-aligned text starts at the end of the range and grows left.
  WNDsetScrollPos(hwnd(), kBarHorizontal, scrolls && spec.justification == kJstRight ? kScrollToEnd : 0, 0);
  scrollOrigin = hscrollpos();
}

void tqfEdit::sethscroll(uchar on) {
  if (haswindow()) WNDsetScrollPos(hwnd(), kBarHorizontal, 0, 0);
  hScroll = on ? 1 : 0;
  fitWidth = !hScroll && kind() != kKindMasked ? 1 : 0;
  setScrollRange();
  inval(nullptr);
}

void tqfEdit::setrighttoleft(uchar on) {
  rightToLeft = on ? 1 : 0;
  if (haswindow()) {
    const unsigned long ex = WNDgetWindowLong(hwnd(), kLongExStyle);
    WNDsetWindowLong(hwnd(), kLongExStyle, rightToLeft ? ex | kWSEscrollLeft : ex & ~static_cast<unsigned long>(kWSEscrollLeft));
  }
  inval(nullptr);
}

int32_t tqfEdit::hscrollpos() const {
  long pos = 0;
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarHorizontal, &pos);
  return static_cast<int32_t>(pos);
}

qrect tqfEdit::textarea() const {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  return qrect{client.top + kTextInsetV, client.left + kTextInsetH, client.bottom - kTextInsetV,
               client.right - kTextInsetH};
}

void tqfEdit::keepwidthsfor(const std::string& shown, const GDItextSpecStruct& spec) const {
  if (!(spec.font == mMeasuredFont) || spec.style != mMeasuredStyle) {
    mMeasured.clear();
    mPrefixWidths.clear();
    mMeasuredFont = spec.font;
    mMeasuredStyle = spec.style;
    mPlaces.clear();
  } else if (shown == mMeasured) {
    // (Asked for each width: the same text most often.)
    return;
  }
  // A prefix's width depends on its own characters only: those up to the
  // first that differs keep theirs.
  const auto same = std::mismatch(mMeasured.begin(), mMeasured.end(), shown.begin(), shown.end());
  const auto kept = static_cast<size_t>(same.first - mMeasured.begin());
  mPrefixWidths.resize(std::min(mPrefixWidths.size(), kept + 1));
  // A kept place depends on the characters up to its own (the kerning
  // between it and the one before).
  mPlaces.erase(firstplace(static_cast<int32_t>(kept)), mPlaces.end());
  mPrefixWidths.resize(shown.size() + 1, kUnmeasured);
  mMeasured = shown;
}

int32_t tqfEdit::shownwidth(const std::string& shown, int32_t n) const {
  n = std::clamp(n, 0, static_cast<int32_t>(std::min<size_t>(shown.size(), INT16_MAX)));
  if (n == 0) return 0;
  const GDItextSpecStruct spec = textspec();
  // A theme font is measured through the port, which can change under it.
  if (spec.font.flags & kQfntTheme)
    return GDItextWidth(reinterpret_cast<const uchar*>(shown.data()), static_cast<int16_t>(n), &spec);
  keepwidthsfor(shown, spec);
  int32_t& width = mPrefixWidths[static_cast<size_t>(n)];
  if (width != kUnmeasured) return width;
  // Past a kept place, the text before it lies as the whole text lays it
  // out: only what follows is measured. Places are kept along the way when
  // the last lies far back.
  auto [at, x] = placebefore(n);
  while (n - at > 2 * kPlaceStep) {
    const int32_t next = placeat(shown, at + kPlaceStep);
    if (next <= at) break;
    std::tie(at, x) = placebefore(n);
  }
  if (at == 0 && n == static_cast<int32_t>(shown.size())) mWholeMeasures++;
  const int32_t after = measure(shown, at, n);
  return mPrefixWidths[static_cast<size_t>(n)] = x + after;
}

std::vector<std::pair<int32_t, int32_t>>::iterator tqfEdit::firstplace(int32_t k) const {
  return std::lower_bound(mPlaces.begin(), mPlaces.end(), k,
                          [](const std::pair<int32_t, int32_t>& p, int32_t at) { return p.first < at; });
}

std::pair<int32_t, int32_t> tqfEdit::placebefore(int32_t n) const {
  auto it = firstplace(n);
  if (it == mPlaces.begin()) return {0, 0};
  --it;
  return *it;
}

int32_t tqfEdit::measure(const std::string& shown, int32_t from, int32_t n) const {
  if (n <= from) return 0;
  mMeasuredChars += n - from;
  const GDItextSpecStruct spec = textspec();
  return GDItextWidth(reinterpret_cast<const uchar*>(shown.data()) + from, static_cast<int16_t>(n - from), &spec);
}

int32_t tqfEdit::placeof(const std::string& shown, int32_t k) const {
  const auto size = static_cast<int32_t>(shown.size());
  if (k <= 0) return 0;
  if (k >= size) return shownwidth(shown, size);
  // The prefix through k holds k's kerning with the character before it;
  // k's own width is then the last thing in it.
  return shownwidth(shown, k + 1) - measure(shown, k, k + 1);
}

namespace {

// Character k follows an "f", which a ligature can join to it.
bool afterf(const std::string& shown, int32_t k) { return k > 0 && shown[static_cast<size_t>(k - 1)] == 'f'; }

}  // namespace

int32_t tqfEdit::placeat(const std::string& shown, int32_t k) const {
  const GDItextSpecStruct spec = textspec();
  if (spec.font.flags & kQfntTheme) return 0;
  keepwidthsfor(shown, spec);
  k = std::clamp(k, 0, static_cast<int32_t>(std::min<size_t>(shown.size(), INT16_MAX)));
  while (afterf(shown, k)) k--;
  if (k == 0) return k;
  auto it = firstplace(k);
  if (it != mPlaces.end() && it->first == k) return k;
  const int32_t x = placeof(shown, k);
  // (Measuring may keep places of its own.)
  it = firstplace(k);
  if (it == mPlaces.end() || it->first != k) mPlaces.insert(it, {k, x});
  return k;
}

std::pair<int32_t, int32_t> tqfEdit::shownrun(const std::string& shown, int32_t x, const qrect& client) const {
  const auto length = static_cast<int32_t>(std::min<size_t>(shown.size(), INT16_MAX));
  // Right-to-left text, and a theme font's, which keeps no place, are
  // drawn whole.
  if (rightToLeft || (textspec().font.flags & kQfntTheme)) return {0, length};
  // A unit's margin on either side, for a character whose ink reaches
  // past its neighbours.
  const int32_t unit = std::max(scrollunit(0), 1);
  const int32_t first = placeat(shown, lastwithin(shown, client.left - unit - x));
  // Through the first character that starts past the right side.
  const int32_t end = std::min(lastwithin(shown, client.right + unit - x) + 2, length);
  return {first, std::max(first, end)};
}

std::pair<int32_t, int32_t> tqfEdit::shownselection(const std::string& shown, int32_t from, int32_t to, int32_t first,
                                                    int32_t end) const {
  // Right-to-left text is drawn whole.
  if (rightToLeft) return {from, to};
  // What lies past the text drawn is left out.
  const int32_t stop = std::max(from, std::min(to, end));
  // A selection is laid out from its start; from a kept place on it lies
  // as the whole text lays it, unless its start follows an "f" (a ligature
  // the selection breaks).
  if (first <= from || afterf(shown, from)) return {from, stop};
  return {std::min(first, stop), stop};
}

int32_t tqfEdit::lastwithin(const std::string& shown, int32_t w) const {
  const auto size = static_cast<int32_t>(std::min<size_t>(shown.size(), INT16_MAX));
  // (The kept place first follows the text.)
  const GDItextSpecStruct spec = textspec();
  if (!(spec.font.flags & kQfntTheme)) keepwidthsfor(shown, spec);
  // Prefix widths grow with the prefix; the search starts at the last kept
  // place that lies within w, so that it measures only what follows it.
  int32_t lo = 0, hi = size;
  const auto within = std::partition_point(mPlaces.begin(), mPlaces.end(), [&](const std::pair<int32_t, int32_t>& p) {
    return p.second <= w && p.first <= size;
  });
  if (within != mPlaces.begin()) lo = std::prev(within)->first;
  while (lo < hi) {
    const int32_t mid = (lo + hi + 1) / 2;
    if (shownwidth(shown, mid) <= w) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

int32_t tqfEdit::getLeftEdge() const {
  const qrect area = textarea();
  int32_t x = area.left;
  // Only right-aligned and centred text needs its width.
  const int32_t justification = textspec().justification;
  if (justification == kJstRight || justification == kJstCentre) {
    const int32_t width = getTextWidth(nullptr);
    if (justification == kJstRight) x = area.right + 1 - width;
    else x = (area.left + area.right + 1) / 2 - width / 2;
  }
  // Scrolling shifts the text by whole units.
  return x + scrollunit(0) * (scrollOrigin - hscrollpos());
}

int32_t tqfEdit::getTextWidth(HDCstruct*) const {
  const std::string shown = displaytext();
  return shownwidth(shown, static_cast<int32_t>(shown.size()));
}

int32_t tqfEdit::charx(int32_t pos) const {
  const std::string shown = displaytext();
  const int32_t before = shownwidth(shown, pos);
  return getLeftEdge() + (rightToLeft ? shownwidth(shown, static_cast<int32_t>(shown.size())) - before : before);
}

int32_t tqfEdit::caretpos() const { return mAnchor == mLast ? mFirst : mLast; }

void tqfEdit::scrollTo(int32_t from, int32_t to, uchar useFirst) {
  if (!hScroll || !haswindow() || (state(2) & kState2Design)) return;
  const int32_t pos = useFirst ? from : to;
  const int32_t at = mMask ? mMask->dataToDisplayIndex(pos) : pos;
  const int32_t x = charx(at);
  const qrect area = textarea();
  const int32_t unit = std::max(scrollunit(0), 1);
  const int32_t now = hscrollpos();
  int32_t target = now;
  if (x < area.left) target = now - (area.left - x) / unit - 1;
  else if (x > area.right) target = now + (x - area.right) / unit + 1;
  if (target == now) return;
  // What waits to be painted is painted where it stands before its pixels
  // move; the scroll then paints only the strip it uncovers, and shows
  // both at once.
  GDIsetFlush(false);
  WNDupdateWindow(hwnd());
  GDIsetFlush(true);
  scroll(hwnd(), kWMhScroll, kSBthumbPosition, target, 1);
  checkcaret();
}

std::string tqfEdit::measuredtext() const {
  if (passwordChar == 0) return mText;
  const size_t n = std::min<size_t>(mText.size(), kMostPasswordChars);
  return std::string(reinterpret_cast<const char*>(passwordchars()), n);
}

bool tqfEdit::canReplaceSelection(uchar c) {
  if (!(entryFlags & numbersOnly) || c <= ' ') return true;
  const bool ok = (c >= '0' && c <= '9') || (c == '-' && (entryFlags & allowMinus)) ||
                  (c == dpch && (entryFlags & allowDecimalPoint)) ||
                  ((c == 'e' || c == 'E') && (entryFlags & allowExponent));
  if (!ok) refuse();
  return ok;
}

void tqfEdit::setSelection(int32_t first, int32_t last) {
  const int32_t size = static_cast<int32_t>(mText.size());
  mFirst = std::clamp(first, 0, size);
  mLast = std::clamp(last, 0, size);
  if (mFirst > mLast) std::swap(mFirst, mLast);
  checkcaret();
}

void tqfEdit::checkcaret() {
  if (!haswindow()) return;
  // The caret shows only in an editable field with the focus and nothing
  // selected; a selection is shown by its highlight instead.
  if (!editable() || !edHasFocus() || mFirst != mLast || (state(2) & kState2Design)) {
    WNDdestroyCaret(hwnd());
    return;
  }
  const qrect r = calcCaretRect();
  WNDcreateCaret(hwnd(), r.right - r.left + 1, r.bottom - r.top + 1);
  qpoint at{r.top, r.left};
  WNDsetCaretPos(&at);
  WNDshowCaret();
}

qrect tqfEdit::calcCaretRect() const {
  qrect r = textarea();
  const std::string shown = displaytext();
  const int32_t at = std::min(mMask ? mMask->dataToDisplayIndex(mFirst) : mFirst, static_cast<int32_t>(shown.size()));
  // The insertion caret stands a pixel before the character; overwriting,
  // it is a block over the character (a pixel wide past the end).
  const int32_t x = charx(at) - (overwritecaret() ? 0 : 1);
  r.left = r.right = x;
  if (overwritecaret()) {
    const int32_t w = at < static_cast<int32_t>(shown.size()) ? shownwidth(shown, at + 1) - shownwidth(shown, at) : 1;
    if (rightToLeft) r.left = x - w;
    else r.right = x + w - 1;
  }
  return r;
}

void tqfEdit::trimspaces() {
  if (!trimSpaces || mText.size() > kMostTrimmed) return;
  const size_t lead = mText.find_first_not_of(' ');
  if (lead == std::string::npos) {
    if (mText.empty()) return;
    mText.clear();
    setSelection(0, 0);
    return;
  }
  const size_t tail = mText.find_last_not_of(' ');
  if (lead == 0 && tail + 1 == mText.size()) return;
  mText = mText.substr(lead, tail + 1 - lead);
  // The selection moves left with the spaces taken off the front.
  const auto moved = static_cast<int32_t>(lead);
  setSelection(mFirst - moved, mLast - moved);
  inval(nullptr);
}

int16_t tqfEdit::checkValue(uchar fromOk) {
  trimspaces();
  fldfnxn ref;
  // Only what the user changed is stored: a value a method put into the
  // item while the field was current is not overwritten by the text the
  // field showed before.
  tqwfld* const window = getWrfmtField();
  const int32_t self = uniqueid();
  if (!mEdited || window == nullptr || !editable() || !udGetFnXn(ref)) return 0;
  // A field that shows a list's line stores into that line, except in a
  // prompted find.
  const bool prompted = window->getedmode() == kEdmodeFind;
  const FLDlistline line(this, !prompted);
  fldval v;
  // The null text entered stores null.
  if (nullAsText && mText == nulltext())
    v.setnull(kCharacter, 0);
  else
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(mText.data()), static_cast<int32_t>(mText.size()), 0);
  const bool empty = !v.isnull() && mText.empty();
  if (!convFval(v, ref)) return kErrNoConversion;
  threadGMvars& gm = threadGMvars::current();
  const bool inmainfile = ofmainfile(gm, ref);
  if (prompted) {
    // A prompted find: the value is what to find, and the indexed field
    // of the main file it went into is the one the find uses.
    if (dmcPutfval(ref, v) != 0) return kErrNoConversion;
    if ((fromOk || !empty) && inmainfile && dmcIsindexed(ref)) gm.pfindfield = ref;
    return 0;
  }
  const bool validates = mCalculated && calcTokens.gettype() == fftCalculation;
  const bool finds = (dataFlags & findOnEntry) && !line.bound() && !inmainfile && dmcTransok();
  const bool unique = !finds && (dataFlags & uniqueCheck) && !line.bound() && dmcTransok();
  fldval old;
  // The old value is kept apart from the item's storage, which the new
  // value replaces.
  if (dmcGetfval(ref, kAnyType, kAnySubtype, old) != 0) old.setempty(kCharacter, 0);
  old.makemine1();
  if (dmcPutfval(ref, v) != 0) return kErrNoConversion;
  fldval now;
  const bool changed = dmcGetfval(ref, kAnyType, kAnySubtype, now) != 0 || old.isnull() || old.compare(now) != 0;
  if (changed) gm.datachanged = 1;
  // A validation that gives 0 refuses the value: the old one is stored
  // back, the field beeps and keeps the focus.
  if (validates) {
    fldval verdict;
    double x = 0;
    short dp = 0;
    if (FLDevalcalc(calcTokens, calcLocation, kNumber, verdict)) verdict.getnum(x, dp);
    if (!dmcTransok()) return dmcDataerr(kErrPendingTrans);
    if (x == 0) {
      dmcPutfval(ref, old);
      return kErrRefusedByValidation;
    }
  }
  if (finds && dmcIsindexed(ref)) {
    // Entering a value of another file's indexed field finds its record;
    // an empty value leaves that file with no current record.
    const int16_t found = dmcSinglefind(ref, 0, nullptr, 0);
    if (empty) {
      dmcClearcrb(ref);
    } else if (found != kFoundExact) {
      dmcPutfval(ref, old);
      const int16_t err = dmcDataerr(found);
      return err != 0 ? err : kMsgFindFailed;
    }
  }
  // A unique value must not be held by another record of its index.
  if (unique && changed && dmcIsindexed(ref) && dmcTestfind(ref, 0)) {
    dmcPutfval(ref, old);
    return kMsgDuplicateValue;
  }
  // The stored value is shown in its normal form, and a list's line that
  // took it is announced.
  udSetData(1);
  if (isValid(this, self)) line.stored(ref);
  return 0;
}

void tqfEdit::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kFevGoCurrent) {
    // Made current, or its data replaced: the whole text is selected with
    // the caret at its start.
    setSelection(0, static_cast<int32_t>(mText.size()));
    mAnchor = mLast;
    inval(nullptr);
  } else if (replacement == nullptr && code == kFevSelectAll) {
    // Select all: the whole text, with the caret at its end.
    setSelection(0, static_cast<int32_t>(mText.size()));
    mAnchor = mFirst;
    inval(nullptr);
  } else if (replacement == nullptr && code == kFevClickPoint && smCurField == this) {
    // A queued click at a position of the text (the event's value): with
    // shift the selection runs from its anchor to there, else the caret
    // goes there.
    const int32_t anchor = mAnchor;
    const int32_t at = eventvalue();
    if (key.isshift()) setSelection(anchor, at);
    else setSelection(at, at);
    mAnchor = key.isshift() ? std::clamp(anchor, 0, static_cast<int32_t>(mText.size())) : mFirst;
    inval(nullptr);
  } else if (replacement == nullptr && code == kFevDoubleClick && smCurField == this) {
    // A queued double click selects from the start of the word at one end
    // of the selection to the end of the word at the other.
    // An end on no word keeps its place.
    int32_t from = mFirst, to = mLast;
    for (const int32_t at : {mFirst, mLast}) {
      int32_t start = 0, end = 0;
      if (!FLDEDgetWord(mText, at, start, end)) continue;
      from = std::min(from, start);
      to = std::max(to, end + 1);
    }
    setSelection(from, to);
    mAnchor = mFirst;
    inval(nullptr);
  }
  const int32_t cause = code == kEvAfter ? leavingwraps() : 0;
  int16_t refused = 0;
  if (replacement == nullptr && code == kEvAfter && (refused = checkValue(cause == kEvOK ? 1 : 0)) != 0) {
    // Left by Cancel or as the window closes: what was typed goes, and the
    // field shows its item again.
    if (cause == kEvCancel || cause == kEvCanClose) {
      udSetData(1);
      tqfld::sendc(code, key, replacement);
      return;
    }
    // Otherwise the field keeps the focus: the leave is refused, with a
    // beep or the message the answer numbers.
    if (refused < kFirstMessage) bellp();
    else showmessage(refused);
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
  }
  tqfld::sendc(code, key, replacement);
}

std::string tqfEdit::shownform(const fldval& shown) {
  // A null value shows as the null text when the field is asked to; a
  // zero shows as nothing with zeroEmpty.
  const bool zero = mZeroEmpty && (shown.gettype() == kNumber || shown.gettype() == kInteger) && !shown.isnull() &&
                    fldval(shown).getlong() == 0;
  return nullAsText && shown.isnull() ? nulltext() : zero ? std::string() : textof(shown);
}

void tqfEdit::udVisChanged() {
  if (state(2) & kState2Design) return;
  bool readOnly = udReadOnly();
  tqwfld* const window = getWrfmtField();
  if (!readOnly && window != nullptr && window->kind() == tqwnd::kWindowInstance) {
    const int32_t mode = window->getedmode();
    if (mode == kEdmodeFind) {
      fldfnxn ref;
      const threadGMvars& gm = threadGMvars::current();
      readOnly = !(udGetFnXn(ref) && ofmainfile(gm, ref) && dmcIsindexed(ref));
    } else {
      readOnly = mode != kEdmodeEnter;
    }
  }
  setReadOnly(readOnly);
  if (haswindow()) setVisible(!udInvisible());
}

void tqfEdit::udSetData(uchar full) {
  const int32_t self = uniqueid();
  {
    const FLDlistline line(this);
    loadtext(full);
  }
  if (!isValid(this, self)) return;
  // What was loaded is a new value, not an edit: Undo must not bring back
  // the text it replaced (another record's, say). A focused field takes
  // the loaded text as its undo point, as on getting the focus.
  dropundo();
  if (edHasFocus()) saveUndo();
}

void tqfEdit::loadtext(uchar full) {
  const bool shownbycalc = calcTokens.gettype() == fftCalculation && udReadOnly() && !(state(2) & kState2Design);
  fldfnxn ref;
  const bool named = udGetFnXn(ref);
  if (shownbycalc && !mCalculated) {
    // A lookup: the item's value looked up in the calculation's list.
    tqfld::udSetData(full);
    fldval list;
    const std::string key = shownform(getshown());
    setdatatext(FLDevalcalc(calcTokens, calcLocation, kCharacter, list) ? evalLookup(textof(list), key) : key, full);
    return;
  }
  if (shownbycalc) {
    // A text (with calculations in square brackets) is worked out as text;
    // any other calculation gives a value of its own type.
    fldval value;
    if (FLDevalcalc(calcTokens, calcLocation, calckind(calcTokens) == kCalcKindText ? kCharacter : kAnyType,
                    value)) {
      if (!named) {
        setdatatext(shownform(value), full);
        return;
      }
      dmcPutfval(ref, value);
    }
  }
  tqfld::udSetData(full);
  setdatatext(shownform(getshown()), full);
}

void tqfEdit::setdatatext(const std::string& text, uchar check) {
  setData(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), check);
}

short tqfEdit::calckind(const fldval& calc) {
  fldval copy(calc);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getcalc(kind, tokens, n, lock);
  return kind;
}

std::string tqfEdit::evalLookup(std::string list, std::string key) {
  if (key.size() > kMostLookupKey) key.resize(kMostLookupKey);
  const std::string entry = "/" + key + "=";
  const size_t at = list.find(entry);
  const bool found = at != std::string::npos;
  if (found) list.erase(0, at + entry.size());
  if (const size_t slash = list.find('/'); slash != std::string::npos) list.resize(slash);
  return found || !list.empty() ? list : key;
}

tqfEdit* tqfEdit::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, tqfEdit* field) {
  tqfEdit* edit = field != nullptr ? field : new tqfEdit(&create);
  if (record == nullptr) return edit;
  const auto flags = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  uchar options = 0;
  if (flags & kFlagUniqueCheck) options |= uniqueCheck;
  if (flags & kFlagFindOnEntry) options |= findOnEntry;
  edit->setdataflags(options);
  edit->setuppercase((flags & kFlagUpperCase) ? 1 : 0);
  const auto flags2 = static_cast<uint32_t>(record->getlong(kObjFlags2));
  edit->setnullastext((flags2 & kFlag2NullAsText) ? 1 : 0);
  edit->setnegativeallowed((flags & kFlagNegativeAllowed) ? 1 : 0);
  edit->setzeroempty((flags & kFlagZeroEmpty) ? 1 : 0);
  edit->setrighttoleft((flags2 & kFlag2RightToLeft) ? 1 : 0);
  edit->setnocontextmenu((flags2 & kFlag2NoContextMenu) ? 1 : 0);
  // A calculated field that can be entered checks a changed value by its
  // calculation; a read-only one shows by it.
  fldval* calc = nullptr;
  record->getfvalp(convrec::kObjData, calc, 0);
  if (calc != nullptr && calc->gettype() == fftCalculation)
    edit->setCalc(*calc, loc, (flags & kFlagCalculated) ? 1 : 0);
  edit->setautotablength(static_cast<int32_t>(record->getlong(kObjAutoTabColumn)));
  // The password character: the first of the extra-properties row's text.
  fldval password;
  FLDgetrowvalue(record, kColExtraProperties, 1, password);
  const std::string chars = password.gettype() == kCharacter ? textof(password) : std::string();
  if (!chars.empty()) edit->setpasswordchar(static_cast<uchar>(chars[0]));
  // A user window's field hears of drops through its methods: a dropped
  // text is not inserted where it falls.
  edit->settextdrop(0);
  return edit;
}

bool tqfEdit::fmtGetFlag(crbtype* record, int32_t bit) {
  return (FLDgetrowlong(record, kColExtraProperties, kExtraPropertiesFlags) & bit) != 0;
}

void tqfEdit::fmtSetFlag(crbtype* record, int32_t bit, uchar on) {
  std::vector<fldval> extra(2);
  FLDgetrowvalue(record, kColExtraProperties, 1, extra[0]);
  if (extra[0].gettype() != kCharacter) extra[0].setempty(kCharacter, 0);
  const int32_t flags = FLDgetrowlong(record, kColExtraProperties, kExtraPropertiesFlags);
  extra[1].setlong(on ? flags | bit : flags & ~bit);
  FLDputrow(record, kColExtraProperties, extra);
}

void tqfEdit::makeerrorfld(tqfEdit* field, const locptype& loc, int16_t code) {
  field->state(4) |= kState4UserReadOnly;
  field->state(4) &= static_cast<uchar>(~kState4UserInvisible);
  str255 text;
  rstr(code, text);
  // The message's text as a text calculation, so that the field shows it
  // whenever it is loaded.
  fldval calc;
  if (calc.toksetcalc(loc, kCalcKindText, text.cset(), text.chars(), text.len()) == 0)
    field->setCalc(calc, loc, 1);
  field->setdataname(fldfnxn());
  field->setReadOnly(true);
  field->udSetData(1);
}

bool tqfEdit::paintData(HWNDstruct* hwnd, qlist* list, uchar) {
  if (!WNDisValid(hwnd)) return false;
  // A row comes from a list: without one there is nothing to paint (the
  // list's column for the data name, else the data name's own value).
  if (list == nullptr) return true;
  fldval value;
  rowvalue(list, value);
  // The row's text stands in for the field's own while it paints.
  std::string text = shownform(value);
  std::swap(text, mText);
  const int32_t first = mFirst, last = mLast, origin = scrollOrigin;
  const uchar focus = state(2) & kState2HasFocus;
  mFirst = mLast = 0;
  scrollOrigin = 0;
  state(2) &= static_cast<uchar>(~kState2HasFocus);
  FLDpaintnow(this, hwnd);
  std::swap(text, mText);
  mFirst = first, mLast = last, scrollOrigin = origin;
  state(2) |= focus;
  return true;
}

void tqfEdit::setvalidation(const fldval& calc, const locptype& loc) { setCalc(calc, loc, 1); }

void tqfEdit::setCalc(const fldval& calc, const locptype& loc, uchar calculated) {
  fldval given(calc);
  calcTokens.makefrom(given);
  calcLocation = loc;
  mCalculated = calculated ? 1 : 0;
}

bool tqfEdit::calcattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result) {
  if (attribute != kAttText && attribute != kAttCalculated) return false;
  const bool calc = attribute == kAttText;
  switch (operation) {
    case kOpGet:
      if (!calc) {
        result.setlong(mCalculated);
        return true;
      }
      if (calcTokens.gettype() != fftCalculation || !FLDtextcalctext(calcTokens, calcLocation, result))
        result.setempty(kCharacter, 0);
      return true;
    case kOpCanAssign: result.setlong(1); return true;
    case kOpIsCalc:
      if (!calc) return false;
      result.setlong(mCalculated);
      return true;
    case kOpAssign: break;
    default: return false;
  }
  modified(1);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  if (!calc) {
    mCalculated = v.getlong() != 0 ? 1 : 0;
    if (!mCalculated) calcTokens.setempty(kCharacter, 0);
    result.setlong(1);
    return true;
  }
  // The text becomes the calculation, of the kind a calculated field
  // evaluates; text that is none goes to the common attributes.
  locptype loc = calcLocation;
  if (calcTokens.gettype() != fftCalculation) getLocp(loc, 1);
  str255 text;
  v.getchar(text, 0);
  fldval tokens;
  if (tokens.toksetcalc(loc, mCalculated ? kCalcKindValidation : kCalcKindPlain, text.cset(), text.chars(),
                        text.len()) != 0)
    return false;
  calcTokens.makefrom(tokens);
  calcLocation = loc;
  result.setlong(1);
  return true;
}

std::string tqfEdit::nulltext() {
  str255 text;
  rstr(kNullTextResource, text);
  fldval v;
  v.setchar(text, 0);
  return textof(v);
}

void tqfEdit::settext(const std::string& text) {
  // Set from within, the text keeps what fits the mask (a plain entry
  // field's; a masked field fits its data itself).
  storedata(mMask && kind() != kKindMasked ? text.substr(0, static_cast<size_t>(maskfit(text))) : text);
  mFirst = mLast = 0;
  showfromorigin();
  textreplaced();
  dropundo();
}

void tqfEdit::dropundo() {
  undoText.clear();
  mHasUndo = false;
}

int32_t tqfEdit::maskfit(const std::string& text) const {
  const int32_t fits =
      mMask->MatchData(0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
  return std::min<int32_t>(fits, mMask->placeholders());
}

bool tqfEdit::takes(const std::string& text) const {
  return !mMask || maskfit(text) == static_cast<int32_t>(text.size());
}

bool tqfEdit::takedata(const std::string& text) {
  mKeptOld = !takes(text);
  if (mKeptOld) {
    refuse();
    return false;
  }
  storedata(text);
  return true;
}

void tqfEdit::storedata(const std::string& text) {
  mText = text;
  mEdited = false;
  const int32_t size = static_cast<int32_t>(mText.size());
  mFirst = std::min(mFirst, size);
  mLast = std::min(mLast, size);
  mAnchor = std::min(mAnchor, size);
}

void tqfEdit::dataChanged(uchar redraw) {
  if (redraw && editable()) {
    tqcmd* replacement = nullptr;
    const int32_t self = uniqueid();
    sendEvent(kFevGoCurrent, 0, makekey(), replacement);
    delete replacement;
    if (!isValid(this, self)) return;
  } else if (!editable()) {
    mFirst = mLast = mAnchor = 0;
  }
  showfromorigin();
  if (redraw) setSelection(mFirst, mLast);
}

void tqfEdit::showfromorigin() {
  if (haswindow()) WNDsetScrollPos(hwnd(), kBarHorizontal, scrollOrigin, 0);
  inval(nullptr);
  checkcaret();
}

void tqfEdit::saveUndo() {
  undoText = mText;
  undoAnchor = mFirst;
  undoCaret = mLast;
  undoScroll = hscrollpos();
  mHasUndo = true;
}

void tqfEdit::undo() {
  if (!mHasUndo) return;
  std::swap(mText, undoText);
  std::swap(mFirst, undoAnchor);
  std::swap(mLast, undoCaret);
  // The text comes back scrolled as it was.
  const int32_t scrolled = hscrollpos();
  if (haswindow() && undoScroll != scrolled) scroll(hwnd(), kWMhScroll, kSBthumbPosition, undoScroll, 1);
  undoScroll = scrolled;
  setSelection(mFirst, mLast);
  mEdited = true;
  inval(nullptr);
  scrollTo(mFirst, mLast, mAnchor > caretpos());
}

qrect tqfEdit::changedarea() const {
  constexpr qrect kAll{0, 0, -1, -1};
  // Right-aligned, centred, right-to-left or masked text can move as a
  // whole when the selection is replaced.
  if (!haswindow() || mMask || rightToLeft || textspec().justification != kJstLeft) return kAll;
  qrect client{0, 0, -1, -1};
  WNDgetClientRect(hwnd(), &client);
  // From a unit before the selection, for a character that reaches back
  // over its neighbour or joins it, to the right side.
  const int32_t from = std::max(charx(mFirst) - std::max(scrollunit(0), 1), client.left);
  return from <= client.right ? qrect{client.top, from, client.bottom, client.right} : kAll;
}

int32_t tqfEdit::insertText(std::string text) {
  const int32_t len = static_cast<int32_t>(mText.size()) - (mLast - mFirst);
  const int32_t most = passwordChar ? std::min(maxChars, kMostPasswordChars) : maxChars;
  bool beep = false, tab = false;
  if (len + static_cast<int32_t>(text.size()) > most) {
    text.resize(static_cast<size_t>(std::max(most - len, 0)));
    beep = true;
  }
  if (fitWidth && haswindow() && !text.empty()) {
    // Only what fits in the visible width goes in: the longest prefix.
    const qrect area = textarea();
    const int32_t room = area.right - area.left + 1;
    std::string kept = mText;
    kept.erase(static_cast<size_t>(mFirst), static_cast<size_t>(mLast - mFirst));
    const auto shown = [this](const std::string& t) {
      return passwordChar ? std::string(std::min<size_t>(t.size(), kMostPasswordChars), static_cast<char>(passwordChar)) : t;
    };
    const int32_t used = shownwidth(shown(kept), static_cast<int32_t>(kept.size()));
    const auto fits = [&](size_t n) {
      const std::string part = shown(text.substr(0, n));
      return used + shownwidth(part, static_cast<int32_t>(part.size())) <= room;
    };
    if (!fits(text.size())) {
      size_t lo = 0, hi = text.size() - 1;
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
      }
      text.resize(lo);
      beep = true;
    }
  }
  if (autoTabLength > 0 && len + static_cast<int32_t>(text.size()) >= autoTabLength) {
    text.resize(static_cast<size_t>(std::clamp(autoTabLength - len, 0, static_cast<int32_t>(text.size()))));
    tab = true;
  }
  if (mUpperCase && !text.empty())
    uppc(reinterpret_cast<uchar*>(text.data()), static_cast<int32_t>(text.size()), kCsetPlatform);
  const qrect changed = changedarea();
  // Nothing changes when nothing can go in and nothing was selected.
  if (!text.empty() || mFirst != mLast) replaceSelection(text);
  inval(changed.right >= changed.left ? &changed : nullptr);
  scrollTo(mFirst, mLast, 1);
  if (beep) {
    refuse();
  }
  if (tab) doTab();
  return static_cast<int32_t>(text.size());
}

void tqfEdit::doTab() {
  if (!haswindow()) return;
  // On to the next field, as a tab does.
  qkey k = makekey(vkTab, 0, 0, 0);
  tqfld::key(hwnd(), kWMkeyDown, &k, 1);
}

void tqfEdit::settypedtext(const std::string& text) {
  saveUndo();
  setSelection(0, static_cast<int32_t>(mText.size()));
  replaceSelection(text);
}

intptr_t tqfEdit::stdMess(eStdMessCode code, intptr_t text, intptr_t length) {
  if (code == kStdReapplyCursor) {
    setWindowCursor();
  } else if ((code == kStdTextPasted || code == kStdTextInserted) && editable() && text != 0 && length > 0) {
    replaceSelection(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
    if (code == kStdTextInserted) checkValue(0);
  }
  return tqfld::WndProc(kStdMessage + code, text, length);
}

void tqfEdit::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  // The type is the base's, from the kind (0 for a plain entry field).
  tqfld::udSaveField(record);
  // The data name written as a name of the field's own location.
  if (fldfnxn ref; udGetFnXn(ref)) {
    locptype loc;
    getLocp(loc, 1);
    record->setfnxn(convrec::kObjDataName, loc, ref);
  }
  record->setlong(kObjAutoTabColumn, autoTabLength);
  const auto put = [](uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; };
  auto flags = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  put(flags, kFlagCalculated, mCalculated != 0);
  put(flags, kFlagUniqueCheck, (dataFlags & uniqueCheck) != 0);
  put(flags, kFlagFindOnEntry, (dataFlags & findOnEntry) != 0);
  put(flags, kFlagUpperCase, mUpperCase != 0);
  put(flags, kFlagNegativeAllowed, negativeAllowed != 0);
  put(flags, kFlagZeroEmpty, mZeroEmpty != 0);
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  auto flags2 = static_cast<uint32_t>(record->getlong(kObjFlags2));
  put(flags2, kFlag2NullAsText, nullAsText != 0);
  put(flags2, kFlag2RightToLeft, rightToLeft != 0);
  put(flags2, kFlag2NoContextMenu, mNoContextMenu != 0);
  record->setlong(kObjFlags2, static_cast<int32_t>(flags2));
  fldval calc(calcTokens);
  if (calc.gettype() != fftCalculation) calc.setbinary(fftCalculation, nullptr, 0, 0);
  record->putfval(convrec::kObjData, calc);
  // The extra-properties row: the password character, its flags kept. A
  // field with no password character whose column holds no row keeps the
  // column as it stands (the library interface writes no row there).
  fldval* held = nullptr;
  record->getfvalp(kColExtraProperties, held, 0);
  if (passwordChar == 0 && (held == nullptr || (held->gettype() != kList && held->gettype() != kRow))) return;
  std::vector<fldval> extra(2);
  const uchar c = passwordChar;
  extra[0].setchar(kCsetPlatform, &c, c != 0 ? 1 : 0, 0);
  extra[1].setlong(FLDgetrowlong(record, kColExtraProperties, kExtraPropertiesFlags));
  FLDputrow(record, kColExtraProperties, extra);
}

void tqfEdit::replaceSelection(const std::string& text) {
  mEdited = true;
  mText.replace(static_cast<size_t>(mFirst), static_cast<size_t>(mLast - mFirst), text);
  mFirst = mLast = mFirst + static_cast<int32_t>(text.size());
  checkcaret();
}

handle tqfEdit::copyToHandle() const {
  handle out;
  int32_t lower = 0, upper = 0;
  normSelection(lower, upper);
  if (lower == upper || passwordChar) return out;
  const int32_t n = upper - lower;
  if (!out.alloc(static_cast<int64_t>(n) + handle::kSpare)) return handle();
  std::memcpy(out.data(), mText.data() + lower, static_cast<size_t>(n));
  out.setused(n);
  return out;
}

bool tqfEdit::copy() {
  if (!isTextSelected() || passwordChar) return true;
  handle text = copyToHandle();
  if (text && setClipboard(kClipFmtText, nullptr, text, 1, 0) == 0) return true;
  showmessage(kMsgCannotCopy);
  return false;
}

void tqfEdit::cut() {
  // The text goes only once the clipboard holds it.
  if (editable() && isTextSelected() && !passwordChar && copy()) {
    saveUndo();
    replaceSelection(std::string());
  }
}

void tqfEdit::paste() {
  if (!editable()) return;
  handle data;
  if (getClipboard(kClipFmtText, nullptr, data, 0, nullptr, 1) != 0) return;
  pasteFromHandle(data);
}

void tqfEdit::pasteFromHandle(handle& data) {
  fldval value;
  value.setchar(kCsetPlatform, data, 1, 0);
  data = handle();
  std::string text = textof(value);
  // Control characters other than tab and return become spaces; a
  // character the numeric filter refuses stops the paste whole.
  for (char& c : text)
    if (static_cast<uchar>(c) < ' ' && c != '\t' && c != '\r') c = ' ';
  for (char c : text)
    if (!canReplaceSelection(static_cast<uchar>(c))) return;
  // A mask takes a paste whole or not at all: a masked field places it in
  // its positions itself.
  if (mMask && kind() == kKindMasked) {
    saveUndo();
    replaceSelection(text);
    return;
  }
  if (mMask && !takes(std::string(mText).replace(static_cast<size_t>(mFirst), static_cast<size_t>(mLast - mFirst),
                                                 text))) {
    refuse();
    return;
  }
  saveUndo();
  insertText(std::move(text));
}

void tqfEdit::clear() {
  if (editable() && isTextSelected()) {
    saveUndo();
    replaceSelection(std::string());
  }
}

void tqfEdit::editcommand(intptr_t command) {
  switch (command) {
    case kUndo:
      // Undo takes back the last change; a second undo redoes it.
      if (editable()) undo();
      break;
    case kCut:
      cut();
      break;
    case kCopy:
      copy();
      break;
    case kPaste:
      paste();
      break;
    case kClear:
      clear();
      break;
    case kSelectAll:
      setSelection(0, static_cast<int32_t>(mText.size()));
      break;
    default:
      break;
  }
  inval(nullptr);
}

void tqfEdit::editstate(FLDeditFlags& flags) {
  const bool canedit = editable();
  const bool selected = mFirst != mLast;
  flags.on[FLDeditFlags::kUndo] = canedit && mHasUndo;
  flags.on[FLDeditFlags::kCut] = !passwordChar && canedit && selected;
  flags.on[FLDeditFlags::kPaste] = canedit && testifcanpaste(kCharacter);
  fldfnxn ref;
  flags.on[FLDeditFlags::kCopy] = !passwordChar && (selected || (udGetFnXn(ref) && cancopylink(ref)));
  flags.on[FLDeditFlags::kClear] = flags.on[FLDeditFlags::kCut];
  flags.on[FLDeditFlags::kSelectAll] = canedit && !mText.empty();
  flags.on[FLDeditFlags::kEditable] = canedit;
}

intptr_t tqfEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kStdMessage + kStdReapplyCursor:
    case kStdMessage + kStdTextPasted:
    case kStdMessage + kStdTextInserted:
      return stdMess(static_cast<eStdMessCode>(message - kStdMessage), wParam, lParam);
    case fldwndmsgs::kMsgEnabled:
    case fldwndmsgs::kMsgDisabled:
      if (message == fldwndmsgs::kMsgDisabled && haswindow() && WNDhasCapture(hwnd(), kCaptureMouse))
        WNDreleaseCapture(kCaptureMouse);
      setWindowCursor();
      setSelection(mFirst, mLast);
      setFlags();
      if (haswindow()) notifyStatusEvent(hwnd(), static_cast<unsigned>(message), 0, 1);
      inval(nullptr);
      return 1;
    case kMsgContextLine: {
      // The context menu's lines: Undo, Cut, Copy, Paste, Clear, Select All.
      static constexpr intptr_t kCommandOfLine[] = {0, kUndo, kCut, kCopy, kPaste, kClear, kSelectAll};
      const int32_t line = contextlineof(wParam, lParam);
      if (line < kCtxLineUndo || line > kCtxLineSelectAll) return tqfld::WndProc(message, wParam, lParam);
      editcommand(kCommandOfLine[line]);
      return 1;
    }
    case kMsgEditState:
      if (wParam != kAskOfEditMenu || lParam == 0) return tqfld::WndProc(message, wParam, lParam);
      editstate(*reinterpret_cast<FLDeditFlags*>(lParam));
      return 1;
    case kMsgCharUnderPoint:
      if (wParam != kAskOfEditMenu || lParam == 0) return tqfld::WndProc(message, wParam, lParam);
      return ptToChar(*reinterpret_cast<const qpoint*>(lParam));
    case kMsgEditCommand:
      if (wParam != kEditMenu) return tqfld::WndProc(message, wParam, lParam);
      // 7, and the commands the field does not know, are not handled here.
      if (lParam < 0 || lParam > kSelectAll) return 0;
      editcommand(lParam);
      return 1;
    // The field's data is its text.
    case kMsgSetData: {
      const auto* given = reinterpret_cast<const FLDdataBytes*>(lParam);
      if (wParam != kDataBytes || given == nullptr) return tqfld::WndProc(message, wParam, lParam);
      // Refused, the old data stays (takedata beeps).
      (void)takedata(given->length > 0 ? std::string(reinterpret_cast<const char*>(given->bytes),
                                                    static_cast<size_t>(given->length))
                                      : std::string());
      return 1;
    }
    case kMsgGetData:
      if (wParam != kDataValue || lParam == 0) return tqfld::WndProc(message, wParam, lParam);
      reinterpret_cast<fldval*>(lParam)->setchar(kCsetPlatform, reinterpret_cast<const uchar*>(mText.data()),
                                                 static_cast<int32_t>(mText.size()), 0);
      return 1;
    case kMsgDataLen:
      if (lParam == 0) return tqfld::WndProc(message, wParam, lParam);
      *reinterpret_cast<int32_t*>(lParam) = static_cast<int32_t>(mText.size());
      return 1;
    default:
      return tqfld::WndProc(message, wParam, lParam);
  }
}

uint32_t tqfEdit::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                          unsigned long extra) {
  if (msg == fldwndmsgs::kMsgEnabled || msg == fldwndmsgs::kMsgDisabled) {
    // The cursor, caret and highlight follow; the base tells the status.
    if (msg == fldwndmsgs::kMsgDisabled && haswindow() && WNDhasCapture(this->hwnd(), kCaptureMouse))
      WNDreleaseCapture(kCaptureMouse);
    setWindowCursor();
    checkcaret();
    inval(nullptr);
  }
  if (msg == kWMposChanged && haswindow()) {
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
    const unsigned long still = kSWPnoSize | kSWPnoMove;
    if (pos == nullptr || (pos->flags & still) != still || (pos->flags & kSWPframeChanged)) checkSelection();
  } else if (msg == fldwndmsgs::kMsgTextSpecChanged) {
    setTextInfo();
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

int32_t tqfEdit::contextMenuRequest(FLDcontextMenuRequest& request) {
  const int32_t own = tqfld::contextMenuRequest(request);
  if (own != kCtxAskParent) return own;
  if ((state(2) & kState2Design) || mNoContextMenu || !editable()) return kCtxAskParent;
  qpoint global = request.point;
  if (haswindow()) WNDmapWindowPoint(hwnd(), kHWNDscreen, &global);
  return openDefaultEditContextMenu(global, kind() == kKindMultiLine ? 1 : 0) ? kCtxFilled : kCtxAskParent;
}

bool tqfEdit::openDefaultEditContextMenu(const qpoint& global, uchar withExtraLine) {
  FLDeditFlags flags;
  editstate(flags);
  // The menu's command, made for the field as it is before the menu
  // shows: a line picked reaches it only while it is still this field.
  auto command = std::make_unique<tqcLocmenu>(this, 0, 0, 0);
  bool shown = false;
  const int32_t line = fldeditmenus().popup(this, global, flags, withExtraLine, shown);
  if (!shown) return false;
  if (line > 0) {
    command->setparms(line, 0, 0);
    command.release()->exec();
  }
  return true;
}

int32_t tqfEdit::ptToChar(const qpoint& point) const {
  const std::string shown = mMask ? displaytext() : measuredtext();
  if (shown.empty()) return 0;
  return pointToChar(shown, static_cast<int32_t>(std::min<size_t>(shown.size(), INT16_MAX)), point.h) + 1;
}

int32_t tqfEdit::pointToChar(const std::string& text, int32_t n, int32_t h) const {
  if (n <= 0) return 0;
  // The distance into the text along its direction: from its left edge,
  // or for right-to-left text from its right edge.
  const int32_t left = getLeftEdge();
  const int32_t x = rightToLeft ? left + shownwidth(text, n) - h : h - left;
  // The first character whose centre lies after x (a binary search over
  // the widths of prefixes): the position before it.
  int32_t lo = 0, hi = n;
  while (lo < hi) {
    const int32_t m = (lo + hi) / 2;
    const int32_t before = shownwidth(text, m), after = shownwidth(text, m + 1);
    if (x < (before + after) / 2) hi = m;
    else lo = m + 1;
  }
  return lo;
}

// ---------------------------------------------------------------- drag and drop

bool tqfEdit::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) {
  if (msg != kMsgDragDrop) return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const bool record = FLDdragDrop::isValid(drag);
  const bool design = (state(2) & kState2Design) != 0;
  const bool textdrag = record && drag->getDragType() == kDragData;
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved: {
      // A password field's text never leaves it, by drag as by copy.
      if (!design && dragmode() == kDragData && passwordChar) return false;
      if (design || !editable() || dragmode() != kDragData) break;
      // Only a press on a character inside the selection drags it (the
      // point comes by its address).
      if (WNDhasCapture(hwnd, kCaptureMouse) || !edHasFocus() || mFirst == mLast || lParam == 0) return false;
      const int32_t at = ptToChar(*reinterpret_cast<const qpoint*>(lParam)) - 1;
      if (at < mFirst || at >= mLast) return false;
      break;
    }
    case kDragSetType:
      if (design || dragmode() != kDragData || !record) break;
      drag->setDragType(kDragData);
      {
        const std::string text = passwordChar ? std::string()
                                 : editable()  ? mText.substr(static_cast<size_t>(mFirst),
                                                              static_cast<size_t>(mLast - mFirst))
                                               : mText;
        drag->getDragValue(1).setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                                      static_cast<int32_t>(text.size()), 0);
      }
      return true;
    case kDragMakeImage:
      if (record && dragmode() == kDragData) {
        fldval value(drag->getDragValue(0));
        const std::string text = textof(value);
        const str255 shown(text.c_str(), kCsetPlatform);
        if (setDragIcon(hwnd, drag, &shown)) return true;
      }
      break;
    case kDragCanDrop: {
      if (design || !editable() || !mTextDrop || !(mAnyDrop || textdrag)) break;
      if (!tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun)) return false;
      qpoint p = drag->current;
      WNDmapWindowPoint(kHWNDscreen, hwnd, &p);
      mDropPos = std::max(ptToChar(p) - 1, 0);
      return true;
    }
    case kDragShowFrame:
    case kDragHideFrame:
      if (!mTextDrop || !(mAnyDrop || textdrag)) break;
      mDropShown = wParam == kDragShowFrame;
      tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun);
      inval(nullptr);
      return true;
    case kDragMoveFields: {
      // A text dropped here goes in at the drop position.
      if (!mTextDrop || !textdrag || !editable() || mDropPos < 0) break;
      fldval value(drag->getDragValue(0));
      std::string text = textof(value);
      for (char c : text)
        if (!canReplaceSelection(static_cast<uchar>(c))) return true;
      saveUndo();
      const int32_t at = std::min(mDropPos, static_cast<int32_t>(mText.size()));
      // A drop inside the field's own selection moves nothing.
      if (drag->sourcefield == this && at >= mFirst && at <= mLast) return true;
      setSelection(at, at);
      insertText(std::move(text));
      mDropPos = -1;
      mDropShown = 0;
      return true;
    }
    case kDragMayScroll:
      if (mTextDrop) return textdrag;
      break;
    default:
      break;
  }
  return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun);
}

// ---------------------------------------------------------------- the mask and typing

bool tqfEdit::setInputMask(const strxxx& mask, uchar numeric, strxxx& message) {
  if (mask.len() == 0) {
    mMask.reset();
    return true;
  }
  auto parsed = std::make_unique<EditMask>(mask, numeric);
  if (!parsed->MaskValid(message)) return false;
  mMask = std::move(parsed);
  // Only what fits the placeholders stays data.
  settext(std::string(mText));
  return true;
}

std::string tqfEdit::displaytext() const {
  if (!mMask) return measuredtext();
  uchar display[kMostDisplay];
  int32_t n = 0;
  mMask->dataToDisplay(reinterpret_cast<const uchar*>(mText.data()), static_cast<int32_t>(mText.size()), display, n,
                       kMostDisplay);
  return std::string(reinterpret_cast<const char*>(display), static_cast<size_t>(n));
}

bool tqfEdit::typeChar(uchar c) {
  if (mMask) {
    // A mask takes one character per placeholder: the selection's first
    // data position must take it, and the text must not grow past the
    // placeholders.
    const int32_t after = static_cast<int32_t>(mText.size()) - (mLast - mFirst) + 1;
    if (after > mMask->placeholders() || !mMask->validChar(c, mFirst)) {
      mRefused++;
      return false;
    }
  }
  if (!canReplaceSelection(c)) return false;
  // Overwriting, the character after the selection goes too (a mask
  // places its characters itself).
  if (!mMask && mOverwrite && mFirst < static_cast<int32_t>(mText.size()))
    mLast = std::min(mLast + 1, static_cast<int32_t>(mText.size()));
  // A pause in typing starts a new undo step.
  if (smCanSaveUndo && TickCount() - sUndoTime > kUndoPause) {
    saveUndo();
    smCanSaveUndo = false;
  }
  return insertText(std::string(1, static_cast<char>(c))) > 0;
}

bool tqfEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyUp) {
    smCanSaveUndo = true;
    sUndoTime = TickCount();
  }
  if (msg != kWMkeyDown || k == nullptr) return tqfld::key(hwnd, msg, k, mayRunMethods);
  const int32_t size = static_cast<int32_t>(mText.size());
  if (const uchar c = k->getpchar(); c >= 32 && !k->iscontrol()) {
    if (!editable()) return false;
    typeChar(c);
    return true;
  }
  switch (k->getvchar()) {
    case vkBackspace:
    case vkDelete:
      if (!editable()) return false;
      if (mFirst == mLast) {
        if (k->getvchar() == vkBackspace && mFirst > 0) mFirst--;
        else if (k->getvchar() == vkDelete && mLast < size) mLast++;
      }
      if (mFirst != mLast) {
        saveUndo();
        replaceSelection(std::string());
      }
      inval(nullptr);
      scrollTo(mFirst, mLast, 1);
      return true;
    case vkHelp:
      // The key at the insert key's place switches overwriting.
      if (!editable()) return tqfld::key(hwnd, msg, k, mayRunMethods);
      setoverwrite(!mOverwrite);
      return true;
    default: {
      vchar vk = k->getvchar();
      // In right-to-left text the left key moves towards the end.
      if (rightToLeft && (vk == vkLeft || vk == vkRight)) vk = vk == vkLeft ? vkRight : vkLeft;
      const int32_t action = mapCursorKey(vk, k->isoption(), k->iscontrol());
      if (action == kActScrollLeft || action == kActScrollRight) {
        // A step of horizontal scrolling; the selection stays.
        if (hScroll && haswindow())
          scroll(hwnd, kWMhScroll, action == kActScrollLeft ? kSBlineUp : kSBlineDown, 0, 1);
        return true;
      }
      if (action != 0) {
        cursoraction(action, k->isshift());
        inval(nullptr);
        scrollTo(mFirst, mLast, mAnchor > caretpos());
        return true;
      }
    }
      return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
}

int32_t tqfEdit::mapCursorKey(vchar vk, bool option, bool control) {
  // The action of each cursor key: plain, with option, with control (the
  // Command key), with both.
  struct row {
    vchar key;
    int32_t actions[4];
  };
  static constexpr row kActions[] = {
      {vkUp, {kActUp, kActStart, kActUpControl, kActNothing}},
      {vkDown, {kActDown, kActEnd, kActDownControl, kActNothing}},
      {vkLeft, {kActLeft, kActWordLeft, kActStart, kActScrollLeft}},
      {vkRight, {kActRight, kActWordRight, kActEnd, kActScrollRight}},
      {vkPageUp, {kActNothing, kActNothing, kActNothing, kActNothing}},
      {vkPageDown, {kActNothing, kActNothing, kActNothing, kActNothing}},
      {vkHome, {kActStart, kActStart, kActStart, kActStart}},
      {vkEnd, {kActEnd, kActEnd, kActEnd, kActEnd}},
  };
  for (const row& r : kActions)
    if (r.key == vk) return r.actions[(option ? 1 : 0) + (control ? 2 : 0)];
  return 0;
}

void tqfEdit::cursoraction(int32_t action, bool shift) {
  const auto size = static_cast<int32_t>(mText.size());
  // The caret is the end of the selection away from its anchor.
  int32_t a = mAnchor == mLast ? mLast : mFirst;
  int32_t c = a == mFirst ? mLast : mFirst;
  const bool empty = mFirst == mLast;
  int32_t start = 0, end = 0;
  switch (action) {
    case kActUp:
    case kActUpControl:
    case kActDown:
    case kActDownControl:
      // Up and down only collapse a selection.
      if (empty) return;
      [[fallthrough]];
    case kActLeft:
    case kActRight: {
      const bool left = action == kActLeft || action == kActUp || action == kActUpControl;
      if (shift) c = std::clamp(c + (left ? -1 : 1), 0, size);
      else if (!empty) a = c = left ? mFirst : mLast;
      else a = c = std::clamp(mFirst + (left ? -1 : 1), 0, size);
      break;
    }
    case kActWordLeft:
      if (!FLDEDgetLeftWord(mText, c, start, end)) return;
      c = start;
      if (!shift) a = c;
      break;
    case kActWordRight:
      if (!FLDEDgetRightWord(mText, c, start, end)) return;
      c = end + 1;
      if (!shift) a = c;
      break;
    case kActStart:
      c = 0;
      if (!shift) a = 0;
      break;
    case kActEnd:
      c = size;
      if (!shift) a = size;
      break;
    default:
      // Scrolling by keys and the page keys move nothing.
      return;
  }
  setSelection(a, c);
  mAnchor = std::clamp(a, 0, size);
}

// ---------------------------------------------------------------- the mouse

bool tqfEdit::isbreak(uchar c) {
  // The system's break characters (with «, », ≤ and ≥ of the program's
  // set), and the tab.
  static constexpr char sEDbrkch[] = " .,;:!?)]}([{+-*/|&><=\r\t\xC7\xC8\xB2\xB3";
  return c != 0 && std::strchr(sEDbrkch, static_cast<char>(c)) != nullptr;
}

bool FLDEDgetWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end) {
  const auto size = static_cast<int32_t>(text.size());
  const auto at = [&](int32_t p) { return static_cast<uchar>(text[static_cast<size_t>(p)]); };
  if (pos < 0 || pos >= size || tqfEdit::isbreak(at(pos))) return false;
  start = end = pos;
  while (start > 0 && !tqfEdit::isbreak(at(start - 1))) start--;
  while (end + 1 < size && !tqfEdit::isbreak(at(end + 1))) end++;
  return true;
}

bool FLDEDgetLeftWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end) {
  for (int32_t p = std::min(pos, static_cast<int32_t>(text.size())) - 1; p >= 0; p--)
    if (!tqfEdit::isbreak(static_cast<uchar>(text[static_cast<size_t>(p)]))) return FLDEDgetWord(text, p, start, end);
  return false;
}

bool FLDEDgetRightWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end) {
  for (int32_t p = pos + 1; p < static_cast<int32_t>(text.size()); p++)
    if (!tqfEdit::isbreak(static_cast<uchar>(text[static_cast<size_t>(p)]))) return FLDEDgetWord(text, p, start, end);
  return false;
}

void tqfEdit::notifydoubleclick(const qkey* k, uchar mayRunMethods) {
  // The double-click event runs its handlers at once.
  if (mayRunMethods) doFieldEdwc(kEvDoubleClick, this, k);
}

bool tqfEdit::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  const bool design = (state(2) & kState2Design) != 0;
  if (!editable() && !design && point != nullptr && (msg == kWMlButtonDown || msg == kWMlButtonDblClk)) {
    // A field that cannot be edited is clicked as a whole.
    const int32_t self = uniqueid();
    if (msg == kWMlButtonDown) raiseFieldEvent(kEvClick, this, k, point, static_cast<int16_t>(msg), mayRunMethods);
    else notifydoubleclick(k, mayRunMethods);
    if (!isValid(this) || uniqueid() != self) return true;
  }
  if (!editable() || design || point == nullptr || mMask) return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
  int32_t p = std::max(ptToChar(*point) - 1, 0);
  switch (msg) {
    case kWMlButtonDown:
      if (k && k->isshift()) setSelection(mAnchor, p);
      else {
        mAnchor = p;
        setSelection(p, p);
      }
      sSelectWords = 0;
      // A click whose button went up before it came here (a down handled
      // after its up, as the event method runs first) takes no mouse: it
      // would keep every later click.
      if (WNDmouseLeftButtonDown()) WNDsetCapture(hwnd, kCaptureMouse);
      inval(nullptr);
      return true;
    case kWMlButtonDblClk: {
      int32_t start = 0, end = 0;
      if (!(k && k->isshift()) && FLDEDgetWord(mText, p, start, end)) {
        mAnchor = start;
        setSelection(start, end + 1);
        sSelectWords = 1;
        if (WNDmouseLeftButtonDown()) WNDsetCapture(hwnd, kCaptureMouse);
        inval(nullptr);
      }
      if (mNotifyDoubleClick) notifydoubleclick(k, mayRunMethods);
      return true;
    }
    case kWMmouseMove: {
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      int32_t start = 0, end = 0;
      if (sSelectWords && FLDEDgetWord(mText, std::min(p, static_cast<int32_t>(mText.size()) - 1), start, end))
        p = mAnchor < p ? end + 1 : start;
      setSelection(mAnchor, p);
      inval(nullptr);
      // Dragging past either end scrolls the text along.
      scrollTo(mFirst, mLast, mAnchor > p);
      return true;
    }
    case kWMlButtonUp:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      WNDreleaseCapture(kCaptureMouse);
      return true;
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
}

void tqfEdit::setFocus() {
  tqfld::setFocus();
  if (!mHasUndo) saveUndo();
  inval(nullptr);
  checkcaret();
}

void tqfEdit::refuse() {
  mRefused++;
  bellp();
}

void tqfEdit::killFocus() {
  tqfld::killFocus();
  dropundo();
  inval(nullptr);
  if (haswindow()) WNDdestroyCaret(hwnd());
}

bool tqfEdit::hasborderline() const {
  if (!haswindow()) return false;
  WNDborderStruct border;
  WNDgetBorderSpec(frameHwnd(), &border);
  return border.style != kBorderNone && border.style != kBorderFaceFrame && border.style != kBorderShadow;
}

int32_t tqfEdit::texttop(const qrect& client) const {
  const int32_t top = client.top + kTextInsetV;
  if (!mCentreText || !hasborderline()) return top;
  const GDItextSpecStruct spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  const int32_t line = info.ascent + info.descent + info.leading;
  return top + (client.bottom - client.top + 1 - line) / 2;
}

bool tqfEdit::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  if (state(2) & kState2Design) {
    // Designed: the design look in place of the text, and a grey frame
    // where the field has no border line to show where it lies.
    paintDesign(hwnd, ps->dc, nullptr);
    if (!hasborderline()) paintGrayFrame(ps->dc, &client, state(3) & kState3Inherited);
    return true;
  }
  const std::string shown = displaytext();
  const auto length = static_cast<int16_t>(std::min<size_t>(shown.size(), INT16_MAX));
  // Right-to-left text is laid from the right: its characters are drawn
  // in the opposite order, each where hit testing finds it.
  const std::string drawn = rightToLeft ? std::string(shown.rbegin(), shown.rend()) : shown;
  const auto* text = reinterpret_cast<const uchar*>(drawn.data());
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  int32_t from = 0, to = 0;
  getDisplaySelection(from, to);
  paintText(ps->dc, &client, text, length, from, to, &spec);
  GDIendText(ps->dc, &spec);
  return true;
}

void tqfEdit::getDisplaySelection(int32_t& lower, int32_t& upper) const {
  normSelection(lower, upper);
  if (mMask) lower = mMask->dataToDisplayIndex(lower), upper = mMask->dataToDisplayIndex(upper);
}

void tqfEdit::paintText(HDCstruct* dc, const qrect* rect, const uchar* text, int32_t n, int32_t from, int32_t to,
                        const GDItextSpecStruct*) {
  const qrect& client = *rect;
  const std::string shown = displaytext();
  const auto length = static_cast<int16_t>(std::clamp<int32_t>(n, 0, INT16_MAX));
  const int32_t x = getLeftEdge(), top = texttop(client);
  from = std::clamp(from, 0, static_cast<int32_t>(length));
  to = std::clamp(to, from, static_cast<int32_t>(length));
  // The selection shows only while it can be edited.
  const bool hilited = edHasFocus() && from < to && editable();
  int32_t hilite = x, wfrom = 0, wto = 0;
  if (hilited) {
    wfrom = shownwidth(shown, from);
    wto = shownwidth(shown, to);
    hilite = rightToLeft ? x + shownwidth(shown, length) - wto : x + wfrom;
    theme::fill(dc, qrect{client.top, hilite, client.bottom, hilite + wto - wfrom - 1}, GDIresolveColor(kHiliteColour));
  }
  GDIsetTextColor(dc, GDIresolveColor(displaycolour()));
  const auto [first, end] = shownrun(shown, x, client);
  GDIdrawText(dc, x + placeof(shown, first), top, text + first, static_cast<int16_t>(end - first), kJstLeft);
  if (hilited) {
    GDIsetTextColor(dc, GDIresolveColor(kHiliteTextColour));
    const auto [start, stop] = shownselection(shown, from, to, first, end);
    const int32_t at = start == from ? hilite : x + placeof(shown, start);
    const int32_t index = rightToLeft ? length - stop : start;
    GDIdrawText(dc, at, top, text + index, static_cast<int16_t>(stop - start), kJstLeft);
  }
}
