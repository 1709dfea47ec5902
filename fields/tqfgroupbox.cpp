// Scroll boxes and group boxes: the scrollable area their children span,
// the group box's titled frame, their records and their notation.

#include "fields/tqfgroupbox.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldhelps.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfpush.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"

namespace {

// A group box's standard font slot, text colour and colours.
constexpr int kGroupFont = 3;
constexpr uint32_t kGroupText = 0x80000008, kGroupColour = 0x80000033;

// The type column is only written in this file, by both saveboxcolumns methods; the title and
// frame columns are also read back by the group box's makefld, so reading and writing must keep to
// the same numbers.
constexpr short kColType = 2;
constexpr short kColTitle = 11;
constexpr short kColFlags = tqfScrollBox::kColFlags;
constexpr short kColFrame = tqfGroupBox::kColFrame;
// The window style bits of the scroll bars.
constexpr uint32_t kStyleVScroll = 0x200000;
constexpr uint32_t kStyleHScroll = 0x100000;
// The title's place: 5 pixels in, 3 pixels of margin inside its band.
constexpr int32_t kTitleIndent = 5;
// Counted on both sides of the text: a title 40 pixels wide gets a cleared place of 46 pixels and
// starts 3 pixels into it.
constexpr int32_t kTitleMargin = 3;
// The border kind a field draws itself.
constexpr int16_t kBorderOwn = 255;
// A scroll box's solid erase: the window background (system colour 5),
// with the window text colour (8) as its pattern colour.
constexpr uint32_t kBoxBack = 0x80000005, kBoxText = 0x80000008;
// The border kinds that draw no line of their own round a scroll box.
constexpr int16_t kBorderFlat = 11, kBorderShadow = 35;
// The window layer's request to erase round the frame; the field's text
// font or style changed.
constexpr unsigned kMsgEraseBorder = 28686;
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged;
// A frame line wider than this puts the title just past it.
constexpr int32_t kWideLine = 4;
// What erasing round the frame leaves: from 2 pixels below the top to 3
// above the bottom.
constexpr int32_t kKeptTop = 2, kKeptBottom = 3;
constexpr int32_t kMsgPositionChanged = 71;
constexpr int32_t kMsgSetRanges = 1040;
// A message answered only with 1.
constexpr unsigned kMsgAcknowledge = 1057;
// The container notices (tqfld::kMsgContainer) a box answers 0: the place
// (it has none) and codes 4 and 5, which are no container notice (a plain
// field answers them -1) and which a box takes no part in.
bool boxanswersnothing(unsigned long code) { return code == tqfld::kContainerPlace || code == 4 || code == 5; }

// Puts a yes or no in result as 1 or 0. The returned true says that the attribute was handled, not
// that the answer is yes, so callers can return it directly even for a refusal.
bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- scroll boxes

tqfScrollBox::tqfScrollBox(FLDcreateStruct* create) : tqfld(kKind, create) { setScrollAmount(8, 8); }
tqfScrollBox::tqfScrollBox(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) { setScrollAmount(8, 8); }

// The scroll bar bits must be in create.style before the constructor runs, because create is what
// the field is built from. A null row gives no flags and leaves the style as it came. The caller
// receives a field made with new.
tqfScrollBox* tqfScrollBox::makefld(crbtype* row, FLDcreateStruct& create) {
  const auto flags = row ? static_cast<uint32_t>(row->getlong(kColFlags)) : 0u;
  if (flags & kFlagVScroll) create.style |= kStyleVScroll;
  if (flags & kFlagHScroll) create.style |= kStyleHScroll;
  return new tqfScrollBox(&create);
}

void tqfScrollBox::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveboxcolumns(row);
}

// The scroll bar flags are taken from the live window's style rather than from a member, so what
// is saved is what the window has now. The other bits of the flags column are kept. Without a
// window the style counts as 0 and both scroll bar flags are cleared. The row must not be null
// here; udSaveField tests it first.
void tqfScrollBox::saveboxcolumns(crbtype* row) {
  row->setlong(kColType, kType);
  const uint32_t style = haswindow() ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : 0u;
  uint32_t flags = static_cast<uint32_t>(row->getlong(kColFlags)) & ~(kFlagVScroll | kFlagHScroll);
  if (style & kStyleVScroll) flags |= kFlagVScroll;
  if (style & kStyleHScroll) flags |= kFlagHScroll;
  row->setlong(kColFlags, static_cast<int32_t>(flags));
}

void tqfScrollBox::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(0, kBoxText, kBoxBack);
}

// Returns the span to scroll over, in content pixels with inclusive edges. It starts from the
// client rectangle and only grows, so it is never smaller than the visible part. Without a window
// it returns an empty rectangle, whose right and bottom are -1.
qrect tqfScrollBox::scrollarea() {
  qrect area{0, 0, -1, -1};
  if (!haswindow()) return area;
  WNDgetClientRect(hwnd(), &area);
  const qrect client = area;
  const bool design = (state(2) & kState2Design) != 0;
  // Positions are counted in scroll units, not pixels, and are multiplied by scrollunit below.
  // With a position of 2 and a unit of 8, a child whose right edge shows at 149 ends at 165 in the
  // content.
  long hpos = 0, vpos = 0;
  WNDgetScrollPos(hwnd(), 0, &hpos);
  WNDgetScrollPos(hwnd(), 1, &vpos);
  bool any = false;
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) {
    qrect r;
    c->getHwndRect(&r);
    // In content coordinates: the client position plus the scroll offset.
    const int32_t dh = static_cast<int32_t>(hpos) * scrollunit(0), dv = static_cast<int32_t>(vpos) * scrollunit(1);
    area.left = std::min(area.left, r.left + dh);
    area.top = std::min(area.top, r.top + dv);
    area.right = std::max(area.right, r.right + dh);
    area.bottom = std::max(area.bottom, r.bottom + dv);
    any = true;
  }
  // The edges are inclusive, hence the + 1: a client rectangle from 0 to 99 is 100 wide.
  const int32_t width = client.right - client.left + 1, height = client.bottom - client.top + 1;
  // With children, a running box gets one scroll unit of room past the furthest edge, while a box
  // in design gets a whole client size, which leaves space to place more fields.
  if (any) {
    area.right += design ? width : scrollunit(0);
    area.bottom += design ? height : scrollunit(1);
  } else if (design) {
    // An empty box in design spans twice its client size: a width of 100 gives 0 to 199. An empty
    // box at run time keeps just the client rectangle.
    area.right = area.left + 2 * width - 1;
    area.bottom = area.top + 2 * height - 1;
  }
  return area;
}

// Turns the pixel span into whole units and sets both ranges from 0 to the last unit. A span of
// 174 pixels with a unit of 8 gives 21 units, so the range is 0 to 20. The division needs a
// nonzero scrollunit. Call this again whenever the children or the box change size, as nothing
// here is cached.
void tqfScrollBox::setScrollranges() {
  if (!haswindow()) return;
  const qrect area = scrollarea();
  const int32_t hunits = (area.right - area.left + 1) / scrollunit(0);
  const int32_t vunits = (area.bottom - area.top + 1) / scrollunit(1);
  WNDsetScrollRange(hwnd(), 0, 0, std::max(0, hunits - 1), pageUnits(0), 1);
  WNDsetScrollRange(hwnd(), 1, 0, std::max(0, vunits - 1), pageUnits(1), 1);
}

bool tqfScrollBox::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  // The design grid goes down before the base class paints, so that whatever tqfld::paint draws
  // lies over it.
  if (ps != nullptr && (state(2) & kState2Design)) flddesignsvc().paintgrid(this, h, ps);
  tqfld::paint(h, ps);
  // The rest draws a grey outline that makes an otherwise edgeless box visible in design. It is
  // left out when the box has a scroll bar style or a border kind other than none, flat or shadow.
  // The window is tested again because the base paint has run in between.
  if (ps == nullptr || ps->dc == nullptr || !(state(2) & kState2Design) || !WNDisValid(h)) return true;
  if (WNDgetWindowLong(h, kLongStyle) & (kStyleVScroll | kStyleHScroll)) return true;
  WNDborderStruct border;
  WNDgetBorderSpec(h, &border);
  if (border.style != 0 && border.style != kBorderFlat && border.style != kBorderShadow) return true;
  qrect client;
  WNDgetClientRect(h, &client);
  paintGrayFrame(ps->dc, &client, state(3) & kState3Inherited);
  return true;
}

// Outside design an active box is kept out of the tab order and can't become the current field.
// The bits are added after the base class has worked out its own flags.
void tqfScrollBox::setFlags() {
  tqfld::setFlags();
  if (isActive() && !(state(2) & kState2Design)) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

// Passes a change of visibility or read-only state down the tree: each child gets the same call,
// so nested boxes carry it on to their own children. In design nothing is changed, children
// included.
void tqfScrollBox::udVisChanged() {
  if (state(2) & kState2Design) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) c->udVisChanged();
}

uint32_t tqfScrollBox::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg == static_cast<unsigned>(kMsgSetRanges)) {
    setScrollranges();
    return 1;
  }
  if (msg == kMsgAcknowledge) return 1;
  // Fields dropped on the box go into it.
  if (msg == kMsgDesign && wParam == kDesignTakesFields) return 1;
  // Container notices are answered completely here and never reach tqfld::WndProc. Group boxes
  // arrive here too through their default path, but kKind is the scroll box's kind, so a group box
  // doesn't recompute its ranges for a new object.
  if (msg == kMsgContainer) {
    // An object made inside a scroll box widens what it scrolls over; a
    // child may always be made, and its removal needs nothing.
    if (wParam == kContainerObjectMade && kind() == kKind) setScrollranges();
    return boxanswersnothing(wParam) ? 0 : 1;
  }
  // The base class handles the message first, so the ranges are computed after it has dealt with
  // the new position. Its answer is returned unchanged.
  const uint32_t out = tqfld::WndProc(h, msg, wParam, lParam, extra);
  if (msg == static_cast<unsigned>(kMsgPositionChanged) && haswindow()) setScrollranges();
  return out;
}

// ---------------------------------------------------------------- group boxes

tqfGroupBox::tqfGroupBox(FLDcreateStruct* create) : tqfScrollBox(kKind, create) {
  state(1) |= kState1ParentBackground | kState1NeverCurrent;
  setDefaults();
}

// From here on the real border kind lives in frameKind and the window carries only kBorderOwn. A
// creation with kind 8, for example, sets frameKind to 8 and passes 255 on to the window; one with
// kind 0 leaves frameKind alone.
bool tqfGroupBox::setup(FLDcreateStruct* create) {
  // A creation without a border kind keeps the frame the box has.
  if (create && create->border.style != kBorderOwn && create->border.style != 0) frameKind = create->border.style;
  if (create) create->border.style = kBorderOwn;
  if (!tqfScrollBox::setup(create)) return false;
  // The client rectangle follows the frame once the window answers for it.
  borderStyle(frameKind);
  return true;
}

// Only the colours of the fill are replaced; the pattern is read back and set again as it was. The
// constructor calls this as well.
void tqfGroupBox::setDefaults() {
  takedefaulttext(kGroupFont, 0, kGroupText);
  setBackgroundFill(backpattern(), kGroupColour, kGroupColour);
}

tqfGroupBox* tqfGroupBox::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfGroupBox(&create);
  if (row == nullptr) return f;
  // classFrameKind is the kind that gets saved, frameKind the one in use. They start equal and can
  // part later, when a border change by message sets frameKind alone.
  f->classFrameKind = static_cast<int16_t>(row->getlong(kColFrame));
  f->frameKind = f->classFrameKind;
  fldval* calc = nullptr;
  row->getfvalp(kColTitle, calc, 0);
  if (calc) f->settitlecalc(*calc, loc);
  // Evaluates the title now so that it can be shown at once. It has to follow settitlecalc, which
  // supplies both the calculation and the place it is evaluated in.
  f->udSetData(0);
  return f;
}

void tqfGroupBox::saveboxcolumns(crbtype* row) {
  tqfScrollBox::saveboxcolumns(row);
  // Replaces the scroll box type that the base method has just written, so this line must stay
  // after that call.
  row->setlong(kColType, kType);
  row->setlong(kColFrame, classFrameKind);
  // The title column always receives a calculation: when no title was ever set, an empty one is
  // written instead of a value of another type.
  fldval calc(titleCalc);
  if (calc.gettype() != fftCalculation) calc.setbinary(fftCalculation, nullptr, 0, 0);
  row->putfval(kColTitle, calc);
}

// The location is stored with the calculation because later evaluation, conversion to text and
// parsing of a new title all use it. makefrom is given a local copy, so the caller's value stays
// untouched.
void tqfGroupBox::settitlecalc(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  titleCalc.makefrom(given);
  mTitleLoc = loc;
}

void tqfGroupBox::udSetData(uchar redraw) {
  fldval text;
  const bool design = (state(2) & kState2Design) != 0;
  // In design a failed evaluation keeps the title shown before. At run time the result is taken
  // whether or not the evaluation succeeded.
  if (FLDevaltextcalc(titleCalc, mTitleLoc, design, text) || !design) shown().makefrom(text);
  dataChanged(redraw);
  childrenSetData(redraw);
}

void tqfGroupBox::dataChanged(uchar redraw) {
  // The title is drawn with the frame: the whole window is redrawn.
  if (redraw) invalHwnds(1, 1, 0);
}

// The characters are copied into the returned string while the lock and the local value still
// exist, so the result doesn't depend on them. A null pointer or a length of 0 gives an empty
// title.
std::string tqfGroupBox::title() const {
  fldval v(getshown());
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Changes only the shown text. titleCalc keeps its calculation, so the next udSetData evaluates
// that and can replace this title.
void tqfGroupBox::settitle(const std::string& text) {
  shown().setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  dataChanged(1);
}

// Setting the border again, even with an unchanged kind, is how the other methods get the frame
// measured anew, for instance after a font change. Before the window exists only the kind is
// remembered, and setup calls this once it does.
void tqfGroupBox::borderStyle(int16_t kind) {
  frameKind = kind;
  if (!haswindow()) return;
  WNDborderStruct spec;
  WNDgetBorderSpec(hwnd(), &spec);
  spec.style = kBorderOwn;
  WNDsetBorderSpec(hwnd(), &spec, 1);
}

// The reverse of borderStyle: takes the window's border settings and puts the real kind in place
// of kBorderOwn, so that measuring and painting work with the frame to be drawn.
void tqfGroupBox::createBorderSpec(HWNDstruct* h, WNDborderStruct* spec) {
  WNDgetBorderSpec(h, spec);
  spec->style = frameKind;
}

// The height of the current title font. Measuring and painting both use it, and they have to agree
// or the children would overlap the title.
int32_t tqfGroupBox::titleband() const {
  const GDItextSpecStruct spec = textspec();
  return GDIfontPart(&spec.font, spec.style, kFontPartHeight);
}

void tqfGroupBox::calcBorderAdjustments(HWNDstruct* h, qrect* rect, bool outward) {
  WNDborderStruct spec;
  createBorderSpec(h, &spec);
  // The inset moves all four sides, but the top is then replaced: it moves by the title band
  // instead of the line width. With a band of 16, a top of 10 becomes 26 going inward and -6 going
  // outward.
  const int32_t top = rect->top;
  doInsetBorderRect(h, rect, &spec, outward ? 1 : 0);
  rect->top = outward ? top - titleband() : top + titleband();
}

void tqfGroupBox::eraseband(HWNDstruct* h, HDCstruct* dc, qrect r) {
  if (r.bottom >= r.top && r.right >= r.left) eraseBackGroundRect(h, dc, r);
}

void tqfGroupBox::paintBorder(HWNDstruct* h, HDCstruct* dc, qrect* rect, bool eraseOnly) {
  const int32_t band = titleband();
  WNDborderStruct spec;
  createBorderSpec(h, &spec);
  if (eraseOnly) {
    eraseband(h, dc, *rect);
    return;
  }
  eraseband(h, dc, qrect{rect->top, rect->left, rect->top + band - 1, rect->right});
  // The frame's top line runs through the middle of the title band.
  qrect inner = *rect;
  doInsetBorderRect(h, &inner, &spec, 0);
  qrect frame = *rect;
  // inner.top - rect->top is the thickness of the frame at the top. With a band of 16 and a
  // thickness of 2 the frame starts 7 pixels down, so its line has 7 pixels of the band on either
  // side.
  frame.top += (band + rect->top - inner.top) / 2;
  WNDpaintBorder(h, dc, &frame, &spec);
  const std::string text = title();
  if (text.empty()) return;
  // The width sits in the low 16 bits of the pen's field. A line of 6 pixels starts the title's
  // place 7 pixels in; a line of 4 or less uses the fixed indent of 5.
  const int32_t line = static_cast<int16_t>(spec.pen.width & 0xFFFF);
  const int32_t left = rect->left + (line > kWideLine ? line + 1 : kTitleIndent);
  GDItextSpecStruct look = textspec();
  GDIstartText(dc, &look);
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  const auto* chars = reinterpret_cast<const uchar*>(text.data());
  const int32_t width = GDItextWidth(dc, chars, length);
  const qrect place{rect->top, left, rect->top + band - 1, std::min(rect->right, left + width + 2 * kTitleMargin - 1)};
  // Clears the piece of the frame's top line behind the title, so it must come after the frame is
  // painted and before the text is drawn. The place is cut off at the right edge of the box.
  eraseband(h, dc, place);
  GDIsetTextColor(dc, GDIresolveColor(look.colour));
  GDIdrawText(dc, place.left + kTitleMargin, place.top, chars, length, kJstLeft);
  GDIendText(dc, &look);
}

void tqfGroupBox::eraseBorderBackground(HWNDstruct* h, HDCstruct* dc, qrect* rect) {
  // The inner band, from 2 pixels below the top to 3 above the bottom,
  // stays as it is.
  const qrect keep{rect->top + kKeptTop, rect->left, rect->bottom - kKeptBottom, rect->right};
  // The clip is saved and put back because the drawing context belongs to the caller. For a box
  // from 0 to 99, excluding the kept part leaves rows 0 to 1 and 97 to 99 to erase.
  qrect clip;
  GDIgetClipRect(dc, &clip);
  GDIexcludeClipRect(dc, &keep);
  paintBorder(h, dc, rect, true);
  GDIsetClipRect(dc, &clip);
}

uint32_t tqfGroupBox::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  switch (msg) {
    case kWMborderSize:
      if (lParam) calcBorderAdjustments(h, reinterpret_cast<qrect*>(lParam), wParam != 0);
      return 1;
    case kWMborderPaint:
      if (wParam && lParam && haswindow())
        paintBorder(h, reinterpret_cast<HDCstruct*>(wParam), reinterpret_cast<qrect*>(lParam), false);
      return 1;
    case kWMborderChanging:
      // A border kind set from elsewhere is caught here, kept in frameKind and swapped for
      // kBorderOwn. The test for kBorderOwn matters: without it, the spec that borderStyle sets
      // could overwrite frameKind with 255.
      if (auto* spec = reinterpret_cast<WNDborderStruct*>(lParam); spec && spec->style != kBorderOwn) {
        frameKind = spec->style;
        spec->style = kBorderOwn;
      }
      return 1;
    case kMsgEraseBorder:
      if (wParam && lParam && haswindow())
        eraseBorderBackground(h, reinterpret_cast<HDCstruct*>(wParam), reinterpret_cast<qrect*>(lParam));
      return 1;
    case kMsgTextSpecChanged:
      // The title band's height depends on the font, so the border is set again to bring the
      // client rectangle in line. The message then still goes on to the base class.
      borderStyle(frameKind);
      break;
    default:
      break;
  }
  return tqfScrollBox::WndProc(h, msg, wParam, lParam, extra);
}

bool tqfGroupBox::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  if (subItem != 0) return tqfScrollBox::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  // Any assignment marks the field as modified before its value is examined, so a refused one does
  // so too.
  if (operation == kOpAssign) modified(1);
  switch (attribute) {
    case kAttHScroll:
    case kAttVScroll:
      // A group box answers no to every operation on the scroll bar attributes, which keeps the
      // scroll box's handling from being reached.
      return answer(result, false);
    case kAttLineStyle:
    case kAttBorderColour:
      if (operation == kOpCanAssign) return answer(result, frameKind == 1 || frameKind == 8);
      break;
    case kAttText:
      if (operation == kOpGet) {
        if (!FLDtextcalctext(titleCalc, mTitleLoc, result)) result.setchar(str255(), 0);
        return true;
      }
      if (operation == kOpCanAssign) return answer(result, true);
      if (operation == kOpAssign && given) {
        str255 text;
        v.getchar(text, 0);
        fldval calc;
        // The text is parsed as a calculation, and 0 means success. Only then is the old title
        // replaced; when parsing fails the old one stays and the base class handles the
        // assignment.
        if (calc.toksetcalc(mTitleLoc, 0, text.cset(), text.chars(), text.len()) == 0) {
          titleCalc.makefrom(calc);
          udSetData(1);
          return answer(result, true);
        }
      }
      break;
    case kAttBorderKind:
      if (operation == kOpGet) {
        result.setconstant(tqfld::kFirstEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, frameKind);
        return true;
      }
      if (operation == kOpCanAssign) return answer(result, true);
      if (operation == kOpAssign) {
        uchar ok = 0;
        int32_t n = given ? v.getlong(tqfld::kFirstEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, &ok) : 0;
        // Values outside the current range of constants get a second try against the older range.
        // If neither accepts the value, or none was given, ok stays 0 and the frame is left alone.
        if (given && !ok) n = v.getlong(tqfld::kFirstOldEdgeStyleConstant, tqfld::kLastOldEdgeStyleConstant, &ok);
        if (!ok) return answer(result, false);
        // Both kinds are set, so the new frame shows at once and is also what saveboxcolumns
        // writes.
        classFrameKind = static_cast<int16_t>(n);
        borderStyle(static_cast<int16_t>(n));
        return answer(result, true);
      }
      break;
    default:
      if ((attribute >= kAttFontNumber && attribute <= kAttTextStyle) && operation == kOpAssign) {
        // The new font has to be in place before borderStyle runs, since the band is measured from
        // it.
        const bool done = udAttribSupport(item, attribute, operation, subItem, params, result);
        borderStyle(frameKind);
        return done;
      }
      break;
  }
  return tqfScrollBox::udAttrib(item, attribute, operation, subItem, params, result);
}
