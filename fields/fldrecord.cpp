// What a field takes from its object record beyond its place and data: its
// text settings, border, pattern, float, background value, helps and
// cursors; and the small conversions the record and the notation share
// (line styles, float codes, field types, the font table).

#include <cassert>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "fields/fldfonts.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/attval.h"
#include "library/convrecords.h"
#include "fields/fldscale.h"
#include "fields/linepen.h"
#include "fields/tqfbobj.h"
#include "platform/fontmetrics.h"
#include "platform/gdihelpers.h"

namespace {

// Object record columns read here (the others are named in convrecords.h).
constexpr short kColTextStyle = 17;
constexpr short kColJustification = 18;
constexpr short kColLine = 19;
constexpr short kColFloat = 21;
constexpr short kColBorderColour = convrec::kObjColour31;
constexpr short kColTextColour = convrec::kObjColour32;
constexpr short kColHelpId = 51;
constexpr short kColGroup = 33;
constexpr short kColContextMenu = 52;
constexpr short kColFirstCursor = 53;
constexpr short kColBackValue = 59;
constexpr short kColStyle56 = 56;
constexpr short kColStyle57 = 57;

// A text style of 255 keeps the default; the justification 3 is the old
// form of 0.
constexpr int32_t kStyleDefault = 255;
constexpr int32_t kOldJustification = 3;
// The float bits of a field window: the edges that follow the parent.
constexpr uint32_t kFloatLeft = 0x1, kFloatRight = 0x2, kFloatTop = 0x4, kFloatBottom = 0x8;
// Float codes with one of these bits name a window component instead.
constexpr uint32_t kComponentBits = 0xFFF0;
// Standard cursors are numbers below 28, kept in the high byte.
constexpr uchar kState4Bit903 = 0x80;
constexpr uchar kState4Bit905 = 0x40;
// The most line styles.
constexpr int32_t kLineStyles = 16;
// The font sizes a field takes, in points.
constexpr int32_t kLeastFontSize = 2;
constexpr int32_t kGreatestFontSize = 255;

// The style number, the user flag of a component's extended style bit,
// and the font entry's bits of a font word.
constexpr short kColFieldStyle = 47;
constexpr uint32_t kUserComponentEx = 0x20000000;
constexpr uint32_t kFontEntryMask = 0xFFFF;

// The field flags (column 13) and the user flags (column 12) a field
// takes its states from.
constexpr short kColFieldFlags = 13;
constexpr uint32_t kFlagInactive = 0x200;
constexpr uint32_t kFlagDisabledInDesign = 0x800000;
constexpr uint32_t kFlagProperty723 = 0x40;
constexpr uint32_t kFlagKeyEvents = 0x10000;  // then mouse, right-mouse, status events
constexpr uint32_t kFlagNeverCurrent = 0x20000000;
constexpr uint32_t kFlagState6 = 0x40000000;
constexpr uint32_t kFlagNot1130 = 0x2;
constexpr uint32_t kFlag1177 = 0x8;
constexpr uint32_t kUserInvisible = 0x1;
constexpr uint32_t kUserReadOnly = 0x2;
constexpr uint32_t kUser450 = 0x8;
constexpr uint32_t kUserHScroll = 0x2000;
constexpr uint32_t kUserVScroll = 0x4000;
// The window style bits of the scroll bars.
constexpr uint32_t kStyleHScroll = 0x100000;
constexpr uint32_t kStyleVScroll = 0x200000;
// The drag-and-drop settings (an attribute value of kind 14) and the drag
// icon.
constexpr short kColDragDrop = 34;
constexpr short kColDragIcon = 48;
// Set: the field takes its text settings from an enclosing subwindow.
constexpr short kColSubwindowText = 44;
constexpr uchar kState1SubwindowText = 0x04;

// The record type whose columns 6 and 7 are its right and bottom; the bit
// of a height counted in lines of the font.
constexpr int32_t kTypeLine = 70;
constexpr int32_t kHeightInLines = 0x8000;
// The border's widths and colour of a field made from its record.
constexpr int32_t kRecordBorderWidth = 2;
constexpr uint32_t kRecordBorderColour = 0x80000034;

void setbit(uchar& byte, uchar bit, bool on) {
  if (on) byte |= bit;
  else byte &= static_cast<uchar>(~bit);
}

// A colour of the record, or for the default the one shown in its place
// (the defaults remember which it was).
uint32_t colour(crbtype* record, short column, uint32_t current, defaultcolours& defaults, defaultcolours::slot slot) {
  const auto c = static_cast<uint32_t>(record->getlong(column));
  const uint32_t shown = c == tqfld::kColourDefault ? current : c;
  defaults.take(slot, c, shown);
  return shown;
}

// The tooltip as the field's record keeps it. The client of a remote form
// shows its fields' tooltips as plain text, so one tokenised as a
// calculation (the field was made in, or copied from, a window class) goes
// back to its text and is tokenised as text. A calculation of another kind
// stays as it is: its tokens run as they were made. An empty tooltip has
// no kind to go by and stays empty; one whose text does not go back and
// forth is kept as it stands rather than lost.
fldval savedtooltip(const tqfld& field) {
  fldval tip;
  if (field.tooltip().gettype() != fftCalculation) {
    tip.setbinary(fftCalculation, nullptr, 0, 0);
    return tip;
  }
  tip = field.tooltip();
  if (field.tooltipKind() != tqfld::kTooltipText) return tip;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock tokenlock;
  tip.getcalc(kind, tokens, n, tokenlock);
  if (n <= 0 || kind == tqfld::kTooltipText) return tip;
  locptype loc;
  if (!field.getLocp(loc, 0)) return tip;
  fldval text;
  if (calcsvc::untokcalc(loc, kind, tokens, n, text) != 0) return tip;
  uchar* chars = nullptr;
  int32_t len = 0;
  uchar cset = kCsetNative;
  hptrlock textlock;
  text.getchar(chars, len, textlock, cset, 0);
  if (len <= 0) return tip;
  fldval plain;
  if (plain.toksetcalc(loc, tqfld::kTooltipText, cset, chars, len) != 0) return tip;
  return plain;
}

}  // namespace

void tqfld::setDefaults() {
  setBackgroundFill(0, kDefaultForeColour, kDefaultBackColour);
  takedefaulttext(kStandardFieldFont, 0, kDefaultTextColour);
}

void tqfld::applyrecord(crbtype* record, tqappfile* lib, const locptype& loc, fldval* userinfo,
                        const subwindowstyle* inherited) {
  // The class's own look until the record gives more.
  setDefaults();
  mDefaultColours = {};
  mLibrary = tqappfile::isvalid(lib) ? lib : nullptr;
  // Copies: the record and the caller keep their values.
  if (userinfo) {
    mUserInfo = *userinfo;
    mUserInfo.makemine1();
  }
  if (record == nullptr) {
    recordApplied();
    return;
  }
  applyflags(static_cast<uint32_t>(record->getlong(convrec::kObjFlags)),
             static_cast<uint32_t>(record->getlong(kColFieldFlags)));
  attval drag;
  drag.cfromx(attkind::kDragDrop, static_cast<uint32_t>(record->getlong(kColDragDrop)));
  int32_t mode = 0, scope = 0;
  drag.getdragdrop(mode, scope, dropFlags);
  mDragMode = static_cast<uchar>(mode > 0 ? mode : 0);
  mDragScope = static_cast<uchar>(scope > 0 ? scope : 0);
  mDragIcon = record->getlong(kColDragIcon);
  setbit(state(1), kState1SubwindowText, record->getlong(kColSubwindowText) != 0);
  mBackColour = colour(record, convrec::kObjBackground, mBackColour, mDefaultColours, defaultcolours::kBack);
  mForeColour = colour(record, convrec::kObjForeground, mForeColour, mDefaultColours, defaultcolours::kFore);
  mBackPattern = static_cast<uchar>(record->getlong(convrec::kObjBorder) & 0x0F);
  mBackValue = backValueOf(record->getlong(kColBackValue));

  const bool fromSubwindow = (state(1) & kState1SubwindowText) && inherited != nullptr;
  if (fromSubwindow) {
    // The text settings of the subwindow the field shows in.
    mText.font = inherited->font;
    mText.style = inherited->style;
    mText.colour = inherited->colour;
  } else {
    // The font: an entry of the library's window fonts with its size.
    attval font;
    font.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
    if (font.font() < tqappfile::kFontEntries && font.size() > 0) {
      mStoredFont = static_cast<uchar>(font.font() + 1);
      mText.font = font.fnt(mLibrary, false);
    }
  }
  // A library that scales its windows to the screen scales their fonts
  // too when it says so (not while the field is designed); the library's
  // design resolution scales them always.
  double h = 1, v = 1;
  if (!(state(2) & kState2Design) && FLDscalesFonts(mLibrary) && FLDscaleFactors(mLibrary, h, v))
    mText.font.size = scalefntsize(mText.font.size, v, false);
  GDIscaleFont(&mText.font, FLDresolutionWord(mLibrary));
  const int32_t style = record->getlong(kColTextStyle);
  if (style != kStyleDefault && !fromSubwindow) mText.style = static_cast<uint8_t>(style & 0x1F);
  const int32_t just = record->getlong(kColJustification);
  mText.justification = just == kOldJustification ? 0 : just;
  const uint32_t textcolour = colour(record, kColTextColour, mText.colour, mDefaultColours, defaultcolours::kText);
  if (!fromSubwindow) mText.colour = textcolour;

  // A push button's column is its style, which draws its frame: it has
  // no border of its own.
  if (kind() != kPushButtonKind) mBorderKind = static_cast<int16_t>(record->getlong(convrec::kObj3DKind));
  const int32_t line = record->getlong(kColLine);
  mBorderLine = static_cast<uchar>(line >= 0 && line < kLineStyles ? line : 0);
  mBorderColour = colour(record, kColBorderColour, mBorderColour, mDefaultColours, defaultcolours::kBorder);
  setbit(state(4), kState4Bit903, record->getlong(kColStyle56) != 0);
  setbit(state(4), kState4Bit905, record->getlong(kColStyle57) != 0);

  const auto flt = static_cast<uint32_t>(record->getlong(kColFloat));
  if (flt & kComponentBits) mComponent = static_cast<int16_t>(flt);
  else mFloat = floatOfRecord(record);

  // The tooltip is a calculation; a record of an older class may still
  // hold its text, which is tokenised here as the class tokenises its
  // tooltips (plain text in a remote form).
  fldval* tip = nullptr;
  record->getfvalp(convrec::kObjTooltip, tip, 0);
  if (tip && !tip->isnull() && !tip->isempty()) {
    if (tip->gettype() == fftCalculation) {
      mTooltip = *tip;
      mTooltip.makemine1();
    } else {
      str255 text;
      tip->getchar(text, 0);
      fldval calc;
      if (calc.toksetcalc(loc, tooltipKind(loc), text.cset(), text.chars(), text.len()) == 0) mTooltip.makefrom(calc);
    }
  }
  mHelpId = record->getlong(kColHelpId);
  mGroup = static_cast<int32_t>(record->getlong(kColGroup));
  fldval* menu = nullptr;
  record->getfvalp(kColContextMenu, menu, 0);
  if (menu) menu->getchar(mContextMenu, 0);
  // A cursor the record's library cannot give now keeps its id, so that a
  // save writes back what the record holds.
  for (int i = 0; i < 3; ++i)
    setcursor(i, static_cast<uint32_t>(record->getlong(static_cast<short>(kColFirstCursor + i))), lib, true);
  recordApplied();
}

void tqfld::takeShowsNumbers() {
  setbit(state(3), kState3ShowsNumbers, parent() != nullptr && (parent()->state(3) & kState3ShowsNumbers));
}

void tqfld::applyflags(uint32_t user, uint32_t flags) {
  setbit(state(6), 0x02, (flags & kFlagState6) != 0);
  setbit(state(2), 0x10, !(flags & kFlagInactive));
  setbit(state(2), 0x20, !(flags & kFlagDisabledInDesign));
  setbit(state(3), 0x02, (flags & kFlagProperty723) != 0);
  takeShowsNumbers();
  for (int i = 0; i < 4; ++i)
    setbit(state(5), static_cast<uchar>(kState5KeyEvents << i), (flags & (kFlagKeyEvents << i)) != 0);
  setbit(state(1), kState1NeverCurrent, (flags & kFlagNeverCurrent) != 0);
  setbit(state(5), 0x20, !(flags & kFlagNot1130));
  setbit(state(5), 0x40, (flags & kFlag1177) != 0);
  if (user & kUserHScroll) mWndStyle |= kStyleHScroll;
  if (user & kUserVScroll) mWndStyle |= kStyleVScroll;
  // The user's states; a field class hears of them.
  setbit(state(4), 0x08, (user & kUser450) != 0);
  const bool invisible = (user & kUserInvisible) != 0;
  const bool readonly = (user & kUserReadOnly) != 0;
  setbit(state(4), kState4UserInvisible, invisible);
  setbit(state(4), kState4UserReadOnly, readonly);
  if (readonly) setReadOnly(true);
  // A window made before the record was applied hides as the record says
  // (a design shows every field).
  if (invisible && haswindow() && !(state(2) & kState2Design)) setVisible(0);
  if (invisible || readonly) udVisChanged();
  // A field that has its window already takes what the flags mean for
  // tabbing, being current and its window's enabling now.
  setFlags();
}

uchar tqfld::lineStyleOfPen(int32_t width, int16_t pattern, bool hairline, bool oneBased) {
  uchar style = 0;
  if (hairline) style = 7;
  else if (pattern == 15) style = 15;
  else if (pattern != 0) style = static_cast<uchar>(pattern - 12);
  else style = static_cast<uchar>(width > 0 ? width - 1 : 0);
  return oneBased ? static_cast<uchar>(style + 1) : style;
}

void FMTcreateStruct::offsetrect(qrect& r, uint32_t floats) const {
  if (fmtflags & kAddOffset) {
    r.top += offset.top;
    r.left += offset.left;
    r.bottom += offset.bottom;
    r.right += offset.right;
  }
  if (inherited == nullptr) return;
  if (floats & kFloatLeft) r.left += inherited->hoffset;
  if (floats & kFloatRight) r.right += inherited->hoffset;
  if (floats & kFloatTop) r.top += inherited->voffset;
  if (floats & kFloatBottom) r.bottom += inherited->voffset;
}

uchar tqfld::floatOfRecord(crbtype* record) {
  const auto flt = static_cast<uint32_t>(record->getlong(kColFloat));
  return (flt & kComponentBits) ? 0 : convQfltToFloat(flt);
}

uchar tqfld::convQfltToFloat(uint32_t stored) {
  uchar bits = 0;
  if (stored & 0x1) bits = 2;
  else if (stored & 0x2) bits = 3;
  if (stored & 0x4) bits |= 8;
  else if (stored & 0x8) bits |= 0xC;
  return bits;
}

uint32_t tqfld::convFloatToQflt(uchar bits) {
  uint32_t stored = 0;
  if ((bits & 0x3) == 0x3) stored = 2;
  else if (bits & 0x2) stored = 1;
  if ((bits & 0xC) == 0xC) stored += 8;
  else if (bits & 0x8) stored += 4;
  return stored;
}

namespace {

// The field kinds and their field types; a kind marked one way gives its
// type, but the type gives another kind.
constexpr struct {
  int32_t kind;
  short type;
  bool oneway;
} kFieldTypes[] = {{1028, 0, false},  {1073, 0, true},   {1029, 15, false}, {1030, 16, false}, {1032, 3, false},
                   {1033, 1, false},  {1034, 2, false},  {1035, 4, false},  {1036, 21, true},  {1063, 21, false},
                   {1037, 24, false}, {1038, 5, false},  {1039, 20, false}, {1040, 6, false},  {1074, 6, true},
                   {1041, 8, false},  {1042, 11, false}, {1043, 9, false},  {1044, 7, false},  {1046, 12, false},
                   {1047, 18, false}, {1051, 13, false}, {1052, 14, false}, {1075, 14, true},  {1053, 23, false},
                   {1056, 25, false}, {1060, 17, false}, {1062, 26, false}, {1065, 19, false}, {1066, 22, false},
                   {1079, 28, false}, {1080, 29, false}, {1081, 27, false}, {1082, 30, false}, {1084, 82, false},
                   {1085, 83, false}, {1086, 32, false}};

}  // namespace

bool tqfld::convQftToType(int32_t kind, short& type) {
  for (const auto& t : kFieldTypes)
    if (t.kind == kind) {
      type = t.type;
      return true;
    }
  return false;
}

bool tqfld::convTypeToQft(short type, int32_t& kind) {
  for (const auto& t : kFieldTypes)
    if (t.type == type && !t.oneway) {
      kind = t.kind;
      return true;
    }
  return false;
}

short tqfld::gFindFont(tqappfile* lib, const strxxx& name, bool report) {
  if (!tqappfile::isvalid(lib) || name.empty()) return 0;
  for (short entry = 1; entry <= fldfonts::kLibraryFonts; ++entry) {
    const std::string font = fldfonts::fontname(lib, entry, report);
    if (!font.empty() && str255(font.c_str(), kCsetNative).compare(name, 1) == 0) return entry;
  }
  return 0;
}

bool tqfld::gIsFontSizeValid(int32_t size, const qfnt& font) {
  // A theme font may keep the theme's own size (0): the text is laid out
  // by the layout engine, which knows it.
  if (size == 0) return (font.flags & kQfntTheme) != 0;
  return size >= kLeastFontSize && size <= kGreatestFontSize;
}

int tqfld::getFormatRect(tqfld* field, crbtype* record, qrect* rect) {
  assert(rect != nullptr);
  *rect = qrect{0, 0, -1, -1};
  if (record == nullptr) return 0;
  auto column = [&](short c) { return static_cast<int32_t>(static_cast<int16_t>(record->getlong(c))); };
  rect->left = column(convrec::kObjLeft);
  rect->top = column(convrec::kObjTop);
  if (record->getlong(convrec::kObjType) == kTypeLine) {
    rect->right = column(convrec::kObjWidth);
    rect->bottom = column(convrec::kObjHeight);
    return 0;
  }
  rect->right = rect->left + column(convrec::kObjWidth) - 1;
  const auto height = static_cast<int32_t>(record->getlong(convrec::kObjHeight));
  if ((height & kHeightInLines) == 0) {
    rect->bottom = rect->top + column(convrec::kObjHeight) - 1;
    return 0;
  }
  // A negative 16-bit height: that many lines.
  const int32_t lines = -static_cast<int32_t>(static_cast<int16_t>(height));
  const qfnt font = field ? field->textspec().font : qfnt{};
  rect->bottom = rect->top + lines * GDIfontHeight(&font) - 1;
  return 1;
}

WNDborderStruct tqfld::recordBorder() const {
  WNDborderStruct border(mBorderKind);
  border.widthA = border.widthB = border.widthC = kRecordBorderWidth;
  border.colour = kRecordBorderColour;
  uchar hairline = 0;
  uint16_t pattern = 0;
  int32_t width = 1;
  penOfLineStyle(mBorderLine, width, pattern, hairline, 0);
  border.pen.width = width;
  border.pen.pattern = static_cast<int16_t>(pattern);
  border.pen.spare = hairline;
  border.pen.colour = mBorderColour;
  return border;
}

int32_t tqfld::borderHeight(WNDborderStruct border) {
  qrect inner{0, 0, 0, 0};
  qrect framed = inner;
  doInsetBorderRect(nullptr, &framed, &border, 1);
  return (framed.bottom - framed.top) - (inner.bottom - inner.top);
}

bool tqfld::drawsRecordBorder() const {
  const int32_t k = kind();
  return k != kPushButtonKind && k != kSubwindowKind && k != tqfBobj::kKind && k != tqfBobj::kDesignKind;
}

void tqfld::takeRecordBorder() {
  if (!haswindow()) return;
  WNDborderStruct border = recordBorder();
  WNDsetBorderSpec(frameHwnd(), &border, 1);
}

bool tqfld::setupFromRecord(crbtype* record, FMTcreateStruct& create) {
  return setupFromRecord(record, create, create.fmtflags & FMTcreateStruct::kRectGiven, &create);
}

bool tqfld::setupFromRecord(crbtype* record, FLDcreateStruct& create, uchar rectGiven) {
  return setupFromRecord(record, create, rectGiven, nullptr);
}

bool tqfld::setupFromRecord(crbtype* record, FLDcreateStruct& create, uchar rectGiven, const FMTcreateStruct* fmt) {
  const bool design = (create.flags & 0x01) != 0;
  if (fmt) mUdNumber = fmt->udnumber;
  const bool enabled = design ? (state(2) & kState2EnabledInDesign) != 0 : isActive();
  uint32_t style = (create.style & ~(kWSvisible | kWSdisabled | kWSscrollBars)) | (mWndStyle & kWSscrollBars);
  // A field in an invisible one is hidden with it: its own window shows
  // as its own state says.
  if (!(state(4) & kState4UserInvisible) || design) style |= kWSvisible;
  if (!enabled) style |= kWSdisabled;
  create.style = style;
  if (mComponent != 0) {
    create.componentid = mComponent;
    // The record's bit, or the one a method gave the field before it had
    // its window.
    if ((record && (static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) & kUserComponentEx)) ||
        (mWndStyle & kWSEowner))
      create.exstyle |= kWSEowner;
  } else {
    create.exstyle = (create.exstyle & ~kWSEfloatMask) | (mFloat & kWSEfloatMask);
  }
  create.backvalue = mBackValue;
  if (create.parent == nullptr) create.parent = mParent;
  if (create.parentwnd == nullptr && create.parent && create.parent->haswindow()) create.parentwnd = create.parent->hwnd();
  create.border = recordBorder();
  if (!rectGiven && record) {
    qrect r;
    if (getFormatRect(this, record, &r)) {
      // A height in lines is the text's: the frame's room goes below it,
      // the field keeping its place and width.
      r.bottom += borderHeight(create.border);
    }
    FLDscaleToScreen(mLibrary, r, design);
    if (fmt) fmt->offsetrect(r, create.exstyle & kWSEfloatMask);
    if (create.parent) create.parent->adjChildHwndFormatRect(&r, 1);
    create.rect = r;
  }
  return setup(&create);
}

int32_t tqfld::fontword(tqappfile* lib, const qfnt& font, uchar storedfont) {
  attval value(lib, false, font);
  uint32_t word = 0;
  value.ctox(attkind::kFontSizeExtra, word);
  if (storedfont) word = (word & ~kFontEntryMask) | static_cast<uint32_t>(storedfont - 1);
  return static_cast<int32_t>(word);
}

void tqfld::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  auto put = [](uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; };
  if (short type = 0; convQftToType(mKind, type)) record->setlong(convrec::kObjType, type);
  auto flags = static_cast<uint32_t>(record->getlong(kColFieldFlags));
  put(flags, kFlagState6, true);
  put(flags, kFlagInactive, !isActive());
  put(flags, kFlagDisabledInDesign, !(state(2) & kState2EnabledInDesign));
  put(flags, kFlagProperty723, (state(3) & 0x02) != 0);
  for (int i = 0; i < 4; ++i)
    put(flags, kFlagKeyEvents << i, (state(5) & static_cast<uchar>(kState5KeyEvents << i)) != 0);
  put(flags, kFlagNeverCurrent, (state(1) & kState1NeverCurrent) != 0);
  put(flags, kFlagNot1130, !(state(5) & 0x20));
  put(flags, kFlag1177, (state(5) & 0x40) != 0);
  record->setlong(kColFieldFlags, static_cast<int32_t>(flags));
  auto user = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  put(user, kUserReadOnly, (state(4) & kState4UserReadOnly) != 0);
  put(user, kUserInvisible, (state(4) & kState4UserInvisible) != 0);
  put(user, kUser450, (state(4) & 0x08) != 0);
  const uint32_t bars = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(mHwnd, -16)) : mWndStyle;
  put(user, kUserHScroll, (bars & kStyleHScroll) != 0);
  put(user, kUserVScroll, (bars & kStyleVScroll) != 0);

  attval drag(attkind::kDragDrop, 0);
  drag.setdragdrop(mDragMode, mDragScope, dropFlags);
  uint32_t word = 0;
  drag.ctox(attkind::kDragDrop, word);
  record->setlong(kColDragDrop, static_cast<int32_t>(word));
  record->setlong(kColDragIcon, mDragIcon);
  record->setlong(kColFieldStyle, mStyle.number);
  fldval tip = savedtooltip(*this);
  record->putfval(convrec::kObjTooltip, tip);
  record->setlong(kColHelpId, mHelpId);
  record->setlong(kColGroup, mGroup);
  fldval menu;
  menu.setchar(mContextMenu, 0);
  record->putfval(kColContextMenu, menu);
  record->setlong(kColStyle56, (state(4) & kState4Bit903) ? 1 : 0);
  record->setlong(kColStyle57, (state(4) & kState4Bit905) ? 1 : 0);
  for (int i = 0; i < 3; ++i)
    record->setlong(static_cast<short>(kColFirstCursor + i), static_cast<int32_t>(mCursors[i]));
  // The pattern shares its column with the bits above it.
  const int32_t patterned = record->getlong(convrec::kObjBorder);
  record->setlong(convrec::kObjBorder, (patterned & ~0x0F) | (mBackPattern & 0x0F));
  // A colour still the one its record's default stood for is stored as
  // the default again.
  record->setlong(convrec::kObjForeground, mDefaultColours.stored(defaultcolours::kFore, mForeColour));
  record->setlong(convrec::kObjBackground, mDefaultColours.stored(defaultcolours::kBack, mBackColour));
  record->setlong(kColBackValue, mBackValue);
  record->setlong(kColSubwindowText, (state(1) & kState1SubwindowText) ? 1 : 0);

  // The font: its entry of the window fonts, the one it was chosen as
  // when it was.
  // Saved as designed: the scaling to the screen taken back.
  qfnt designed = mText.font;
  designed.size = FLDdesignedFontSize(mLibrary, mText.font, !(state(2) & kState2Design));
  record->setlong(convrec::kObjFont, fontword(mLibrary, designed, mStoredFont));
  record->setlong(kColTextStyle, mText.style);
  record->setlong(kColTextColour, mDefaultColours.stored(defaultcolours::kText, mText.colour));
  record->setlong(kColJustification, mText.justification);
  if (kind() != kPushButtonKind) record->setlong(convrec::kObj3DKind, mBorderKind);
  record->setlong(kColLine, mBorderLine);
  record->setlong(kColBorderColour, mDefaultColours.stored(defaultcolours::kBorder, mBorderColour));

  // The place: the window's rectangle once there is one.
  qrect r{mTop, mLeft, mTop + mHeight - 1, mLeft + mWidth - 1};
  if (haswindow()) {
    // A field in a container keeps the place it has in the window: the
    // scrolls of the fields it is in, up to the window's own, are taken
    // back with its parent's.
    getPlaceInWindow(&r);
    if (mParent != nullptr) mParent->takeBackScrollsAbove(&r);
    designrect(r, true);
  }
  record->setlong(convrec::kObjLeft, r.left);
  record->setlong(convrec::kObjTop, r.top);
  record->setlong(convrec::kObjWidth, r.right - r.left + 1);
  record->setlong(convrec::kObjHeight, r.bottom - r.top + 1);
  const uint32_t ex = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(frameHwnd(), -20)) : mFloat;
  const auto component = haswindow() ? static_cast<int32_t>(WNDgetWindowLong(frameHwnd(), kLongComponent)) : mComponent;
  if (component == 0 || component == static_cast<int32_t>(kCompOrdinary)) {
    record->setlong(kColFloat, static_cast<int32_t>(convFloatToQflt(static_cast<uchar>(ex & kWSEfloatMask))));
    put(user, kUserComponentEx, false);
  } else {
    record->setlong(kColFloat, component);
    put(user, kUserComponentEx, (ex & kWSEowner) != 0);
  }
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(user));
  modified(0);
}
