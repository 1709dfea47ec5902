// The attributes every field answers through the notation: its name, its
// number, its place and size, its colours and pattern, its visible,
// enabled and active states, the events it receives, its drag settings,
// border, float, tooltip, cursors, user info and other flags; and the
// attributes many field classes share (fonts, text style, alignment,
// border kind, scroll bars, text colour, help id, context menu).

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/userinfo.h"
#include "engine/notation/valpass.h"
#include "fields/attconst.h"
#include "fields/fldfonts.h"
#include "fields/fldhelps.h"
#include "fields/fldpictures.h"
#include "fields/fldscale.h"
#include "fields/linepen.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "platform/fontmetrics.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/pixmap.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"

namespace {

// A name a field cannot take: longer than it keeps.
constexpr int16_t kErrBadName = 1546;
// The redraw of a renamed design field.
constexpr unsigned long kRedrawNamed = 28;
constexpr short kAttBottom = 439;
constexpr short kAttCurrent = 505;
constexpr short kAttEnabledInDesign = 1015;
constexpr short kAttNeverCurrent = 1107;
constexpr short kAttCursor = 880;
constexpr short kAttDropCursor = 882;
constexpr short kAttProperty903 = 903;
constexpr short kAttProperty905 = 905;
constexpr short kAttIsField = 1090;
// The field takes the text settings of the subwindow it shows in.
constexpr short kAttSubwindowText = 537;

// The calculation kind of a data name.
constexpr short kCalcDataName = 1;

// The class type of menu classes (the context menu's choices).
constexpr short kMenuClassType = 5;

// A value below this moves a field to 0; sizes are at least 4.
constexpr int32_t kLeastCoordinate = -30000;
constexpr int32_t kLeastSize = 4;
// The constants of the drag modes and drag scopes.
constexpr short kFirstDragMode = 331;
constexpr short kLastDragMode = 336;
constexpr short kFirstDragScope = 390;
constexpr short kLastDragScope = 393;
// The drag modes a user chooses from (the others belong to design).
constexpr short kLastChosenDragMode = 334;
// A remote form's fields drag only their data or nothing.
constexpr short kLastRemoteDragMode = 332;
// The constants of the field types, text styles, alignments, float modes,
// border kinds (two groups) and background values.
constexpr short kFirstFieldType = tqfld::kFirstTypeConstant;
constexpr short kLastFieldType = tqfld::kLastTypeConstant;
constexpr short kFirstTextStyle = 160;
constexpr short kLastTextStyle = 163;
constexpr short kFirstAlign = 170;
constexpr short kLastAlign = 179;
constexpr short kOldAlign = 173;
constexpr short kFirstFloat = tqfld::kFirstFloatConstant;
constexpr short kLastFloat = tqfld::kLastFloatConstant;
constexpr short kNoBorder = tqfld::kNoEdgeStyleConstant;
constexpr short kLastBorder = tqfld::kLastEdgeStyleConstant;
constexpr short kFirstOldBorder = tqfld::kFirstOldEdgeStyleConstant;
constexpr short kLastOldBorder = tqfld::kLastOldEdgeStyleConstant;
constexpr short kFirstBackValue = 1370;
constexpr short kLastBackValue = 1378;
constexpr short kFirstSkinMode = 1088;
constexpr short kLastSkinMode = 1098;
// A text style is a sum of the style bits below 32.
constexpr int32_t kStyleLimit = 32;
// Border kinds drawn with the field's pen, the only ones with a line
// style and border colour.
constexpr int16_t kBorderPen = 1;
constexpr int16_t kBorderPenShadow = 8;
// The bevelled kinds, raised and sunk; a new kind of these or the shadowed
// pen takes widths of its own (the shadow also its colour).
constexpr int16_t kBorderBevelRaised = 4;
constexpr int16_t kBorderBevelSunk = 5;
constexpr int32_t kBorderKindWidth = 2;
constexpr uint32_t kBorderShadowColour = 0x80000034;
// Float codes with one of these bits name a window component; 16 is the
// component id that stands for none.
constexpr int32_t kComponentBits = 0xFFF0;
constexpr int16_t kNoComponent = 16;
// The component id bits that rule out a scroll bar.
constexpr int16_t kComponentNoHScroll = 0x1000;
constexpr int16_t kComponentNoVScroll = 0x2000;
// Standard cursors are numbers below 28, kept in the high byte.
// The most library fonts, line styles and patterns.
using fldfonts::kLibraryFonts;
constexpr int32_t kLineStyles = 16;
constexpr int32_t kPatterns = 16;
// A report shown in a window takes no event switches.
constexpr int32_t kReportFieldKind = 1079;

constexpr uchar kState2Active = 0x10;
constexpr uchar kState2EnabledInDesign = 0x20;
constexpr uchar kState3Property723 = 0x02;
constexpr uchar kState5Property723 = 0x80;

// The attributes that are one state bit: on when the bit is set (off with
// inverse). visibility: outside design mode the field hears of the change.
struct flagattr {
  short attribute;
  uchar byte;
  uchar bit;
  bool inverse;
  bool visibility;
};
constexpr flagattr kFlagAttrs[] = {
    {446, 4, tqfld::kState4UserInvisible, true, true},   // visible
    {506, 4, tqfld::kState4UserReadOnly, true, true},    // enabled
    {450, 4, 0x08, false, false},
    {kAttSubwindowText, 1, tqfld::kState1SubwindowText, false, false},
    {692, 5, tqfld::kState5KeyEvents, false, false},
    {693, 5, tqfld::kState5MouseEvents, false, false},
    {694, 5, tqfld::kState5RMouseEvents, false, false},
    {695, 5, tqfld::kState5StatusEvents, false, false},
    {1130, 5, 0x20, true, false},
    {1177, 5, 0x40, false, false},
};

const flagattr* flagof(short attribute) {
  for (const flagattr& f : kFlagAttrs)
    if (f.attribute == attribute) return &f;
  return nullptr;
}

bool eventswitch(short attribute) { return attribute >= 692 && attribute <= 695; }

// Whether loc is in a remote form class, whose fields the client shows,
// and whether the field belongs to one.
bool remoteformat(const locptype& loc) {
  if (!tqappfile::isvalid(loc.app) || loc.cls == 0) return false;
  fmtty type = 0;
  loc.app->getty(loc.cls - locptype::kClassBase, type);
  return type == kFmtRemoteForm;
}

bool inremoteform(const tqfld* field) {
  locptype loc;
  return field->getLocp(loc, 0) && remoteformat(loc);
}

void setbit(uchar& byte, uchar bit, bool on) {
  if (on) byte |= bit;
  else byte &= static_cast<uchar>(~bit);
}

// The new height (or width) of a field from an assigned value, at least 4;
// a negative height is a number of lines of the field's font and the
// height its frame adds, a negative width the least. False for a size
// beyond the greatest side a rectangle holds: such a field could not be
// shown, and the lines are counted in 64 bits so that no count overflows.
bool newsize(int32_t v, const qfnt* lines, int32_t& size, int32_t frame = 0) {
  int64_t n = v;
  if (n < 0 && lines) n = -n * GDIfontHeight(lines) + frame;
  if (n > tqwnd::kGreatestCoord) return false;
  size = n < kLeastSize ? kLeastSize : static_cast<int32_t>(n);
  return true;
}

// Changes the border the frame window draws, redrawing it.
void changeborder(HWNDstruct* frame, auto change) {
  WNDborderStruct border;
  WNDgetBorderSpec(frame, &border);
  change(border);
  WNDsetBorderSpec(frame, &border, 1);
}

// Changes the pen of the border the frame window draws, redrawing it.
void changeborderpen(HWNDstruct* frame, auto change) {
  changeborder(frame, [&](WNDborderStruct& border) { change(border.pen); });
}

// The frame window draws a border of the new kind; the pen is kept.
void setborderkind(HWNDstruct* frame, int16_t kind) {
  changeborder(frame, [kind](WNDborderStruct& border) {
    border.style = kind;
    if (kind == kBorderPenShadow) {
      border.widthA = border.widthB = kBorderKindWidth;
      border.colour = kBorderShadowColour;
    } else if (kind == kBorderBevelRaised || kind == kBorderBevelSunk) {
      border.widthA = border.widthB = border.widthC = kBorderKindWidth;
    }
  });
}

// Shows or hides a frame window where it stands, drawing nothing yet.
void showframe(tqfld* f, bool show) {
  constexpr unsigned long kInPlace = kSWPnoSize | kSWPnoMove | kSWPnoZOrder | kSWPnoRedraw;
  if (f->haswindow()) WNDsetWindowPos(f->frameHwnd(), nullptr, 0, 0, 0, 0, kInPlace | (show ? kSWPshow : kSWPhide));
}

// The class editor's visibility of a field: its frame window and those of
// the fields in it that are not invisible themselves.
void showwithchildren(tqfld* f, bool show) {
  showframe(f, show);
  for (tqfld* c = f->firstchild(); c; c = c->nextsibling())
    if (!(c->state(4) & tqfld::kState4UserInvisible)) showframe(c, show);
}

}  // namespace

short tqfld::tooltipKind(const locptype& loc) { return remoteformat(loc) ? kTooltipText : kTooltipCalc; }

short tqfld::tooltipKind() const { return inremoteform(this) ? kTooltipText : kTooltipCalc; }

// The field's window follows an assigned place or size: its rectangle in
// the parent, as designed (the library's scaling and resolution taken
// back), takes the new top or left (keeping its size) or the new height or
// width, and the window moves there and repaints.
void tqfld::placewindow(short attribute) {
  if (!haswindow()) return;
  qrect r;
  getHwndRect(&r);
  designrect(r, true);
  const int32_t given[] = {mTop, mLeft, mHeight, mWidth};
  FLDsetRectPart(r, attribute - kAttTop, given[attribute - kAttTop]);
  designrect(r, false);
  WNDmoveWindow(frameHwnd(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
  if (state(2) & kState2Design) flddesignsvc().resetknobs(getWField(), false);
}

void tqfld::showborderline() {
  if (!haswindow()) return;
  changeborderpen(frameHwnd(), [this](WNDborderPen& pen) {
    uint16_t pattern = 0;
    uchar hairline = 0;
    // (The pen is packed: its width is set as a value.)
    int32_t width = pen.width;
    penOfLineStyle(mBorderLine, width, pattern, hairline, 0);
    pen.width = width;
    pen.pattern = static_cast<int16_t>(pattern);
    pen.spare = hairline;
  });
}

void tqfld::takesubwindowtext() {
  const tqfld* sub = getWrfmtField(0, 0);
  if (sub == nullptr || sub->kind() != kSubwindowKind) return;
  GDItextSpecStruct spec = mText;
  spec.font = sub->mText.font;
  spec.style = sub->mText.style;
  spec.colour = sub->mText.colour;
  setTextSpec(spec);
}

bool tqfld::windowcantake() {
  const int64_t bottom = static_cast<int64_t>(mTop) + mHeight - 1, right = static_cast<int64_t>(mLeft) + mWidth - 1;
  if (!tqwnd::fitscoord(mTop) || !tqwnd::fitscoord(mLeft) || !tqwnd::fitscoord(bottom) || !tqwnd::fitscoord(right))
    return false;
  qrect r{mTop, mLeft, static_cast<int32_t>(bottom), static_cast<int32_t>(right)};
  designrect(r, false);
  // The window layer holds a window's sides where they stand in the port
  // of the window on the screen, whatever field it lies in.
  if (haswindow()) WNDmapWindowRect(WNDgetParent(frameHwnd()), kHWNDport, &r);
  return tqwnd::fitscoord(r.top) && tqwnd::fitscoord(r.left) && tqwnd::fitscoord(r.bottom) &&
         tqwnd::fitscoord(r.right);
}

void tqfld::designrect(qrect& r, bool toDesign) {
  const bool design = (state(2) & kState2Design) != 0;
  if (!toDesign) {
    FLDscaleToScreen(mLibrary, r, design);
    if (mParent) mParent->adjChildHwndFormatRect(&r, 1);
    return;
  }
  if (mParent) mParent->adjChildHwndFormatRect(&r, 0);
  FLDscaleToDesign(mLibrary, r, design);
}

void tqfld::setbounds(int32_t top, int32_t left, int32_t height, int32_t width) {
  mTop = top;
  mLeft = left;
  mHeight = height;
  mWidth = width;
}

void tqfld::setcolours(uint32_t back, uint32_t fore) {
  mBackColour = back;
  mForeColour = fore;
}

void tqfld::modified(uchar on) {
  setbit(state(3), kState3Modified, on != 0);
  if (!on || !(state(2) & kState2Design)) return;
  // A change to a field being designed is a change of its window class:
  // the library keeps the class marked changed until it is saved, and the
  // File menu offers the save.
  const tqfld* const host = getWrfmtField(0, 1);
  locptype loc;
  if (host == nullptr || !host->getLocp(loc, 0) || !tqappfile::isvalid(loc.app) || loc.cls == 0) return;
  loc.app->setaltered(loc.cls - locptype::kClassBase, 1);
  rootshell().setfilemenu();
}

bool tqfld::udInvisible() const {
  for (const tqfld* f = this; f; f = f->mParent)
    if (f->state(4) & kState4UserInvisible) return true;
  return false;
}

namespace {

// The fields of field's window that are in its design group, in tree
// order (not inside subwindows).
std::vector<tqfld*> groupof(tqfld* field) {
  std::vector<tqfld*> members;
  tqfld* top = field->getWField();
  for (tqfld* at = nullptr; top->belowChild(at, 1, 0);)
    if (at->groupnumber() == field->groupnumber()) members.push_back(at);
  return members;
}

// The member's own answer to a request, its group set aside meanwhile so
// that it answers for itself and not for the group.
bool memberattrib(tqfld* member, tqitemref* item, short attribute, short operation, valpasstype& params,
                  fldval& result) {
  const int32_t group = member->groupnumber();
  member->setgroupnumber(0);
  const bool handled = member->udAttrib(item, attribute, operation, 0, params, result);
  member->setgroupnumber(group);
  return handled;
}

}  // namespace

bool tqfld::udAttribGroup(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  const bool placed = attribute == kAttTop || attribute == kAttLeft;
  const bool sized = attribute == kAttHeight || attribute == kAttWidth || attribute == kAttBottom;
  if (mGroup == 0 || !(state(2) & kState2Design) || subItem != 0 || !(placed || sized)) return false;
  if (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) return false;
  // The size of a group is no one field's.
  if (sized) {
    if (operation == kOpGet) result.setempty(kCharacter, 0);
    else result.setlong(0);
    return true;
  }
  std::vector<tqfld*> members = groupof(this);
  // Each member's own place, as its own attribute reads it; a member that
  // does not answer has no place and is left out of the group's.
  std::vector<int32_t> own;
  std::erase_if(members, [&](tqfld* m) {
    fldval at;
    if (!memberattrib(m, item, attribute, kOpGet, params, at)) return true;
    own.push_back(at.getlong());
    return false;
  });
  if (members.empty()) return false;
  const int32_t least = *std::min_element(own.begin(), own.end());
  if (operation == kOpGet) {
    result.setlong(least);
    return true;
  }
  // The group moves only when each member can move.
  const bool each = std::all_of(members.begin(), members.end(), [&](tqfld* m) {
    fldval can;
    return memberattrib(m, item, attribute, kOpCanAssign, params, can) && can.getlong() != 0;
  });
  result.setlong(each ? 1 : 0);
  if (operation == kOpCanAssign || !each) return true;
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) {
    result.setlong(0);
    return true;
  }
  // Only the group's first field moves it; each member is assigned its
  // own place moved by as much as the group, so that it moves as its own
  // assignment moves it (a background object with its object and window).
  if (members.front() != this) return true;
  const int64_t by = static_cast<int64_t>(v.getlong()) - least;
  // A field put before the least place stands at 0 instead, which would
  // split the group: such a move is refused and no member moves.
  if (least + by < kLeastCoordinate) {
    result.setlong(0);
    return true;
  }
  locptype loc;
  uchar* given = nullptr;
  int32_t givenlen = 0;
  params.getparameters(loc, given, givenlen);
  for (size_t i = 0; i < members.size(); i++) {
    fldval to;
    to.setlong(static_cast<int32_t>(std::min<int64_t>(own[i] + by, INT32_MAX)));
    fldval* parms[1] = {&to};
    valpasstype moved(item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval done;
    if (!memberattrib(members[i], item, attribute, kOpAssign, moved, done) || done.getlong() == 0) result.setlong(0);
  }
  return true;
}

bool tqfld::userinfoAttrib(short operation, const fldval& info, valpasstype& params, fldval& result) {
  assert(operation == kOpGet || operation == kOpCanAssign);
  if (operation == kOpGet) {
    result = info;
    result.makemine1();
    checkuserinfovalue(params, result);
    return true;
  }
  fldval copy(info);
  result.setlong(canassignuserinfovalue(params, copy) ? 1 : 0);
  return true;
}

bool tqfld::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                     fldval& result) {
  if (subItem != 0) return false;
  if (mParent && mParent->udChildAttrib(this, item, attribute, operation, params, result)) return true;
  if (operation == kOpList || operation == kOpText) return udAttribList(item, attribute, operation, params, result);
  if (operation == kOpCalcFlags) {
    if (attribute != kAttDataName && attribute != kAttTooltip) return false;
    result.setlong(attribute == kAttDataName ? kCalcDataName : tooltipKind());
    return true;
  }
  if (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) return false;
  if (operation == kOpAssign) modified(1);
  const bool design = (state(2) & kState2Design) != 0;
  // The new value of an assignment; none when the call gave none.
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };

  if (udAttribGroup(item, attribute, operation, subItem, params, result)) return true;

  if (const flagattr* f = flagof(attribute)) {
    switch (operation) {
      case kOpGet:
        return answer(((state(f->byte) & f->bit) != 0) != f->inverse);
      case kOpCanAssign:
        return answer(!(eventswitch(attribute) && kind() == kReportFieldKind));
      default:
        if (!given) return answer(false);
        if (attribute == kAttSubwindowText) {
          const bool was = (state(f->byte) & f->bit) != 0;
          setbit(state(f->byte), f->bit, v.getlong() == 1);
          if (!was && v.getlong() == 1) takesubwindowtext();
        } else {
          setbit(state(f->byte), f->bit, (v.getlong() != 0) != f->inverse);
        }
        if (f->visibility && !design) udVisChanged();
        return answer(true);
    }
  }

  switch (attribute) {
    case kAttName: {
      // The name the window keeps for the field, else its number.
      tqwfld* const top = getWrfmtField();
      if (operation == kOpGet) {
        str255 name;
        if (top) top->getUdName(this, name);
        if (name.empty()) stri(mNumber, name);
        result.setchar(name, 0);
        return true;
      }
      // A field a superclass defines keeps the name it has there.
      const bool renamable = top != nullptr && top != this && classlevel() == 0;
      if (operation == kOpCanAssign) return answer(renamable);
      if (!given || !renamable) return answer(false);
      // A name too long to keep is refused, and the field keeps its name.
      str255 name;
      if (!tqitemref::nametext(v, name)) {
        setrterror(kErrBadName);
        return answer(false);
      }
      stripblank(name, 1, 1);
      if (!top->setUdName(this, name)) return answer(false);
      if (top->kind() == tqfld::kWindowEditorKind || top->kind() == tqfld::kRemoteFormEditorKind)
        flddesignsvc().renamed(top, this);
      // A field being designed shows its name.
      if (design && haswindow()) WNDredrawWindow(frameHwnd(), nullptr, nullptr, kRedrawNamed);
      return answer(true);
    }
    case kAttIdent:
    case kAttCurrent:
      if (operation == kOpGet) {
        if (attribute == kAttIdent) result.setlong(mNumber);
        else result.setlong(smCurField == this ? 1 : 0);
        return true;
      }
      // Neither can be assigned.
      if (attribute == kAttCurrent) return false;
      return answer(false);
    case kAttFrameWindow:
    case kAttFieldWindow:
      if (operation != kOpGet) return answer(false);
      // The window's number, which names it while it lives (never its
      // address); 0 without one.
      result.setlong(static_cast<int32_t>(
          !haswindow() ? 0 : WNDserialOf(attribute == kAttFrameWindow ? frameHwnd() : hwnd())));
      return true;
    case kAttOrder: {
      // Renumbering belongs to the design of a window class: a live field
      // keeps its number.
      if (operation == kOpGet) {
        result.setlong(mUdNumber);
        return true;
      }
      if (operation == kOpCanAssign || !design || !given) return answer(operation == kOpCanAssign && design);
      // Background objects are numbered above every field: the design
      // side keeps the number within the object's own side.
      tqwfld* const top = getWrfmtField();
      return answer(top != nullptr && top != this &&
                    flddesignsvc().setudnumber(
                        top, this, static_cast<short>(std::clamp<long>(v.getlong(), 0, INT16_MAX))));
    }
    case kAttTop:
    case kAttLeft:
    case kAttHeight:
    case kAttWidth:
    case kAttBottom: {
      if (operation == kOpGet) {
        // A field with a window stands where its window is (a design drag
        // moves the window before the class hears of it), unless it was
        // given a place no window can take.
        int32_t at[] = {mTop, mLeft, mHeight, mWidth};
        if (haswindow() && attribute != kAttBottom && windowcantake()) {
          qrect r;
          getHwndRect(&r);
          designrect(r, true);
          at[0] = r.top;
          at[1] = r.left;
          at[2] = r.bottom - r.top + 1;
          at[3] = r.right - r.left + 1;
        }
        result.setlong(attribute == kAttBottom ? mHeight : at[attribute - kAttTop]);
        return true;
      }
      if (attribute == kAttBottom) return answer(false);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      int32_t n = v.getlong();
      switch (attribute) {
        case kAttTop:
        case kAttLeft:
          if (n < kLeastCoordinate) n = 0;
          (attribute == kAttTop ? mTop : mLeft) = n;
          break;
        case kAttHeight: {
          // The frame window's border adds its height to lines of text.
          WNDborderStruct border;
          if (haswindow()) WNDgetBorderSpec(frameHwnd(), &border);
          if (!newsize(n, &mText.font, mHeight, haswindow() ? borderHeight(border) : 0)) return answer(false);
          break;
        }
        default:
          if (!newsize(n, nullptr, mWidth)) return answer(false);
          break;
      }
      placewindow(attribute);
      return answer(true);
    }
    case kAttBackColour:
    case kAttForeColour: {
      if (operation == kOpGet) {
        result.setlong(static_cast<int32_t>(attribute == kAttBackColour ? mBackColour : mForeColour));
        return true;
      }
      // A window with a background value draws its own colours.
      if (operation == kOpCanAssign) return answer(mBackValue == 0);
      if (!given) return answer(false);
      setColor(attribute, v, attribute == kAttBackColour ? kDefaultBackColour : kDefaultForeColour);
      return answer(true);
    }
    case kAttActive:
    case kAttEnabledInDesign: {
      const uchar bit = attribute == kAttActive ? kState2Active : kState2EnabledInDesign;
      if (operation == kOpGet) return answer((state(2) & bit) != 0);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const bool on = v.getlong() != 0;
      // Making a field active or inactive tells its window it is now
      // enabled or disabled; inactive, it lets go of the focus and of being
      // the current field.
      if (attribute == kAttActive) setActive(on ? 1 : 0);
      else setbit(state(2), bit, on);
      setFlags();
      if (!on) letgo();
      return answer(true);
    }
    case kAttNeverCurrent: {
      if (operation == kOpGet) return answer((state(1) & kState1NeverCurrent) != 0);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const bool on = v.getlong() != 0;
      setbit(state(1), kState1NeverCurrent, on);
      setFlags();
      if (on) letgo();
      return answer(true);
    }
    case kAttSelected: {
      // The design of the window selects the field, keeping what else it
      // has selected.
      if (operation == kOpGet) return answer(isdesignselected());
      tqwfld* const top = getWrfmtField();
      // Any field of a window can be asked to be selected, designed or
      // not; a field of no window has no selection to join.
      if (operation == kOpCanAssign) return answer(top != nullptr && top != this);
      if (!given || top == nullptr || top == this) return answer(false);
      return answer(flddesignsvc().selectfield(top, this, v.getlong() != 0));
    }
    case kAttLocked:
      if (operation == kOpGet)
        return answer((state(3) & kState3Property723) || (state(5) & kState5Property723));
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      setbit(state(3), kState3Property723, v.getlong() == 1);
      if ((state(2) & kState2Design) && (state(2) & kState2Selected)) flddesignsvc().resetknobs(getWField(), false);
      return answer(true);
    case kAttDragMode:
    case kAttDragScope: {
      const bool mode = attribute == kAttDragMode;
      const short first = mode ? kFirstDragMode : kFirstDragScope;
      const short last = mode ? kLastDragMode : kLastDragScope;
      uchar& stored = mode ? mDragMode : mDragScope;
      if (operation == kOpGet) {
        result.setconstant(first, last, mode ? udDragMode() : stored);
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      // A value that is no constant of the range leaves the setting.
      uchar ok = 0;
      const int32_t n = v.getlong(first, last, &ok);
      if (!ok) return answer(false);
      stored = static_cast<uchar>(n);
      return answer(true);
    }
    case kAttDropFlags:
    case kAttDragIcon: {
      if (operation == kOpGet) {
        result.setlong(attribute == kAttDropFlags ? static_cast<int32_t>(dropFlags) : mDragIcon);
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      if (attribute == kAttDropFlags) dropFlags = static_cast<uint32_t>(v.getlong());
      else mDragIcon = v.getlong();
      return answer(true);
    }
    default:
      return udAttribLook(item, attribute, operation, params, result, v, given);
  }
}

bool tqfld::setskin(int32_t id, tqappfile* images) {
  if (!haswindow()) return false;
  const long mode = WNDgetWindowLong(mHwnd, kLongSkinMode);
  if (id == 0) return WNDsetSkin(mHwnd, nullptr, nullptr, 0, mode) != 0;
  // A skin other windows show already, else the library's picture.
  if (HPIXMAP shared = WNDfindSkin(id)) return WNDsetSkin(mHwnd, shared, nullptr, id, mode) != 0;
  HPIXMAP drawn = FLDdrawnPicture(id, images != nullptr ? images : getApp());
  if (drawn == nullptr) return false;
  if (WNDsetSkin(mHwnd, drawn, nullptr, id, mode) != 0) return true;
  GDIdeleteHPIXMAP(drawn);
  return false;
}

namespace {

// The call's location; an empty one when the call has none.
const locptype& locof(const valpasstype& params) {
  static const locptype none;
  return params.location ? *params.location : none;
}

// The attributes udAttribSupport answers.
bool sharedattribute(short attribute) {
  switch (attribute) {
    case kAttHScroll: case kAttVScroll: case kAttFontNumber: case kAttFontSize: case kAttTextStyle: case kAttAlign:
    case kAttBorderKind: case kAttTextColour: case kAttHelpId: case kAttContextMenu: case kAttProperty903:
    case kAttProperty905: case kAttHScrollPos: case kAttVScrollPos:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace fldfonts {

// The library of a field's font numbers: its own, else the call's.
tqappfile* libraryof(tqappfile* own, const valpasstype& params) {
  if (tqappfile::isvalid(own)) return own;
  tqappfile* const lib = params.location ? params.location->app : nullptr;
  return tqappfile::isvalid(lib) ? lib : nullptr;
}

int16_t fontnumber(tqappfile* lib, int32_t entry, bool report) {
  if (lib == nullptr || entry < 1 || entry > kLibraryFonts) return 0;
  return lib->getfonttab(report).numbers[entry - 1];
}

std::string fontname(tqappfile* lib, int32_t entry, bool report) {
  if (lib == nullptr || entry < 1 || entry > kLibraryFonts) return {};
  return xFONTgetFontName(fontnumber(lib, entry, report));
}

int32_t fontentry(tqappfile* lib, int16_t font, bool report) {
  if (lib == nullptr) return 0;
  const tqappfile::fonttable& t = lib->getfonttab(report);
  for (int i = 0; i < kLibraryFonts; ++i)
    if (t.numbers[i] == font) return i + 1;
  return 0;
}

void fontlist(tqappfile* lib, fldval& result, bool report) {
  qlist names;
  if (!attnums::newnamelist(names, result)) return;
  for (int32_t entry = 1; entry <= kLibraryFonts; ++entry) {
    const std::string name = fontname(lib, entry, report);
    if (!name.empty() && !attnums::addname(names, str255(name.c_str(), kCsetNative))) break;
  }
  result.setlist(names.getlist(), 1, 0);
}

}  // namespace fldfonts

using fldfonts::fontentry;
using fldfonts::fontlist;
using fldfonts::fontname;
using fldfonts::libraryof;

void tqfld::setColor(short attribute, fldval& v, uint32_t def) {
  const auto given = static_cast<uint32_t>(v.getlong());
  const uint32_t c = given == kColourDefault ? def : given;
  const defaultcolours::slot slot = attribute == kAttBackColour   ? defaultcolours::kBack
                                    : attribute == kAttForeColour   ? defaultcolours::kFore
                                    : attribute == kAttBorderColour ? defaultcolours::kBorder
                                                                    : defaultcolours::kText;
  mDefaultColours.take(slot, given, c);
  switch (attribute) {
    case kAttBackColour:
    case kAttForeColour:
      // The fill repaints the field; what shows its background repaints
      // with it.
      setBackgroundFill(mBackPattern, attribute == kAttForeColour ? c : mForeColour,
                        attribute == kAttBackColour ? c : mBackColour);
      invalParentEraseChildren();
      break;
    case kAttBorderColour: {
      mBorderColour = c;
      if (haswindow()) changeborderpen(frameHwnd(), [c](WNDborderPen& pen) { pen.colour = c; });
      break;
    }
    default: {
      GDItextSpecStruct spec = mText;
      spec.colour = c;
      setTextSpec(spec);
      break;
    }
  }
}

bool tqfld::udAttribList(tqitemref* item, short attribute, short operation, valpasstype& params,
                         fldval& result) {
  if (operation == kOpList) {
    switch (attribute) {
      case kAttFieldType:
        attnums::doPropList(result, kFirstFieldType, kLastFieldType);
        return true;
      case kAttFloat:
        attnums::doPropList(result, kFirstFloat, kLastFloat);
        return true;
      case kAttDragMode:
        attnums::doPropList(result, kFirstDragMode, inremoteform(this) ? kLastRemoteDragMode : kLastChosenDragMode);
        return true;
      default:
        break;
    }
  }
  if (attribute == kAttTextColour || attribute == kAttHelpId || attribute == kAttContextMenu)
    return udAttribSupport(item, attribute, operation, 0, params, result);
  return false;
}

bool tqfld::udAttribLook(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result,
                         fldval& v, bool given) {
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  const bool get = operation == kOpGet;
  const bool can = operation == kOpCanAssign;
  const bool penborder = mBorderKind == kBorderPen || mBorderKind == kBorderPenShadow;
  const bool component = mComponent != 0 && mComponent != kNoComponent;
  switch (attribute) {
    case kAttTooltip: {
      if (get) {
        // The calculation's text; empty when there is none.
        result.setchar(str255(), 0);
        short kind = 0;
        uchar* tokens = nullptr;
        int32_t n = 0;
        hptrlock lock;
        fldval tip(mTooltip);
        if (tip.gettype() != fftCalculation) return true;
        tip.getcalc(kind, tokens, n, lock);
        fldval text;
        if (n > 0 && calcsvc::untokcalc(locof(params), kind, tokens, n, text) == 0) result.makefrom(text);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      str255 text;
      v.getchar(text, 0);
      if (text.empty()) {
        mTooltip = fldval();
        return answer(true);
      }
      // Text that does not tokenise leaves the tooltip as it was.
      fldval calc;
      if (calc.toksetcalc(locof(params), tooltipKind(), text.cset(), text.chars(), text.len()) != 0)
        return answer(false);
      mTooltip.makefrom(calc);
      return answer(true);
    }
    case kAttBackPattern: {
      if (get) {
        result.setlong(mBackPattern);
        return true;
      }
      if (can) return answer(mBackValue == 0);
      if (!given) return answer(false);
      const int32_t n = v.getlong();
      if (n < 0 || n >= kPatterns) return answer(false);
      setBackgroundFill(static_cast<uint16_t>(n), mForeColour, mBackColour);
      invalParentEraseChildren();
      return answer(true);
    }
    case kAttDockedFlag: {
      // The bit is the frame window's; a field without a window keeps it
      // until it has one.
      const bool framed = haswindow();
      const auto ex = framed ? static_cast<uint32_t>(WNDgetWindowLong(frameHwnd(), kLongExStyle)) : mWndStyle;
      if (get) return answer(component && (ex & kWSEowner));
      if (can || !given || !component) return answer(can && component);
      const uint32_t bit = v.getlong() != 0 ? kWSEowner : 0;
      mWndStyle = (mWndStyle & ~kWSEowner) | bit;
      if (framed) WNDsetWindowLong(frameHwnd(), kLongExStyle, (ex & ~kWSEowner) | bit);
      return answer(true);
    }
    case kAttFieldType: {
      if (!get) return false;
      short type = 0;
      if (convQftToType(kind(), type)) result.setconstant(kFirstFieldType, kLastFieldType, type);
      else result.setlong(0);
      return true;
    }
    case kAttLineStyle: {
      if (get) {
        // The line the frame window draws, once there is one.
        int32_t style = mBorderLine + 1;
        if (haswindow()) {
          WNDborderStruct border;
          WNDgetBorderSpec(frameHwnd(), &border);
          style = lineStyleOfPen(border.pen.width, border.pen.pattern, border.pen.spare != 0, true);
        }
        result.setlong(style);
        return true;
      }
      if (can) return answer(penborder);
      if (!given) return answer(false);
      // As the class record's line style: 1 to 16, others refused.
      const int32_t n = v.getlong();
      if (n < 1 || n > kLineStyles) return answer(false);
      mBorderLine = static_cast<uchar>(n - 1);
      showborderline();
      return answer(true);
    }
    case kAttBorderColour:
      if (get) {
        result.setlong(static_cast<int32_t>(mBorderColour));
        return true;
      }
      if (can) return answer(penborder);
      if (!given) return answer(false);
      setColor(attribute, v, kDefaultBorderColour);
      return answer(true);
    case kAttFloat: {
      if (get) {
        result.setconstant(kFirstFloat, kLastFloat,
                           component ? mComponent : static_cast<int32_t>(convFloatToQflt(mFloat)));
        return true;
      }
      if (can) return answer(true);
      int32_t n = 0;
      if (!given || !constantof(v, kFirstFloat, kLastFloat, n)) return answer(false);
      if (n & kComponentBits) {
        if (haswindow() && WNDchangeComponentId(frameHwnd(), static_cast<unsigned long>(n)) == 0)
          return answer(false);
        mComponent = static_cast<int16_t>(n);
      } else {
        if (component && haswindow()) WNDchangeComponentId(frameHwnd(), kNoComponent);
        mComponent = kNoComponent;
        mFloat = convQfltToFloat(static_cast<uint32_t>(n));
        if (haswindow()) WNDsetFloat(frameHwnd(), mFloat);
      }
      if ((state(2) & kState2Design) && (state(2) & kState2Selected)) flddesignsvc().resetknobs(getWField(), false);
      for (short shown : {kAttDockedFlag, kAttHScroll}) flddesignsvc().inspectorline(shown);
      return answer(true);
    }
    case kAttCursor:
    case kAttCursor + 1:
    case kAttDropCursor: {
      const int which = attribute - kAttCursor;
      if (get) {
        // A stored id the library could not give is kept for the save
        // only: the field has no cursor.
        result.setlong(cursorhandle(which) != 0 ? static_cast<int32_t>(mCursors[which]) : 0);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      const int32_t n = v.getlong();
      if (n < 0) return answer(false);
      // A standard cursor goes into the high byte; any other id is the
      // library's.
      const auto id = static_cast<uint32_t>(n) << (static_cast<uint32_t>(n) < kStandardCursorLimit ? kCursorShift : 0);
      if (!setcursor(which, id)) return answer(false);
      if (which == 0 && !(state(2) & kState2Design)) putcursor();
      return answer(true);
    }
    case kAttBackTheme: {
      if (get) {
        result.setconstant(kFirstBackValue, kLastBackValue, mBackValue);
        return true;
      }
      // A field drawn on its parent's background has none of its own.
      const bool own = !(state(1) & kState1ParentBackground);
      if (can) return answer(own);
      if (!given || !own) return answer(false);
      int32_t n = 0;
      if (!v.isempty() && !constantof(v, kFirstBackValue, kLastBackValue, n)) return answer(false);
      setBackValue(static_cast<uchar>(n));
      for (short shown : {kAttForeColour, kAttBackColour, kAttBackPattern}) flddesignsvc().inspectorline(shown);
      return answer(true);
    }
    case kAttSkin:
    case kAttSkinMode: {
      if (!haswindow()) return false;
      const long index = attribute == kAttSkin ? kLongSkinId : kLongSkinMode;
      const auto now = static_cast<int32_t>(WNDgetWindowLong(mHwnd, index));
      if (get) {
        if (attribute == kAttSkin)
          result.setlong(now);
        else
          result.setconstant(kFirstSkinMode, kLastSkinMode, now);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      int32_t n = 0;
      if (attribute == kAttSkinMode) {
        if (!v.isempty() && !constantof(v, kFirstSkinMode, kLastSkinMode, n)) return answer(false);
        WNDsetWindowLong(mHwnd, kLongSkinMode, static_cast<unsigned long>(n));
        inval(nullptr);
        return answer(true);
      }
      if (!setskin(v.getlong())) return answer(false);
      if (tqfld* const above = parent()) above->inval(nullptr);
      inval(nullptr);
      return answer(true);
    }
    case kAttIsField:
      // Always 1; it cannot be assigned.
      if (operation == kOpAssign) return false;
      return answer(get);
    case kAttUserInfo:
      if (get || can) return userinfoAttrib(operation, mUserInfo, params, result);
      if (!given) return answer(false);
      setUserinfo(v);
      return answer(true);
    case kAttTextColour:
    case kAttHelpId:
    case kAttContextMenu:
      return udAttribSupport(item, attribute, operation, 0, params, result);
    default:
      return false;
  }
}

bool tqfld::udAttribSupport(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  if (subItem != 0 || !sharedattribute(attribute)) return false;
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  tqappfile* const lib = libraryof(mLibrary, params);
  if (operation == kOpList || operation == kOpText) {
    switch (attribute) {
      case kAttFontNumber:
        if (operation == kOpList) fontlist(lib, result);
        else result.setchar(str255(fontname(lib, mStoredFont ? mStoredFont : fontentry(lib, mText.font.font)).c_str(), kCsetNative), 0);
        return true;
      case kAttAlign:
        // The old alignment is no choice.
        if (operation != kOpList) return false;
        attnums::doPropList(result, kFirstAlign, kOldAlign - 1);
        return true;
      case kAttContextMenu:
        if (operation != kOpList) return false;
        attnums::doPropList(result, lib, kMenuClassType);
        return true;
      default:
        return false;
    }
  }
  if (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) return false;
  const bool get = operation == kOpGet;
  const bool can = operation == kOpCanAssign;
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  if (operation == kOpAssign) modified(1);
  switch (attribute) {
    case kAttHScrollPos:
    case kAttVScrollPos: {
      // The position of the field window's scroll bar; an assignment
      // scrolls the field there as a drag of the box would end.
      const short bar = attribute == kAttVScrollPos ? 1 : 0;
      if (can) return answer(true);
      if (get) {
        long pos = 0;
        if (haswindow()) WNDgetScrollPos(hwnd(), bar, &pos);
        result.setlong(static_cast<int32_t>(pos));
        return true;
      }
      if (!given || !haswindow()) return answer(false);
      return answer(scroll(hwnd(), bar == 1 ? kWMvScroll : kWMhScroll, kSBthumbPosition, v.getlong(), 0));
    }
    case kAttHScroll:
    case kAttVScroll: {
      // The bars are the field window's; a field without a window keeps
      // them for the window it gets.
      const uint32_t bit = attribute == kAttHScroll ? kWShScroll : kWSvScroll;
      const bool shown = haswindow();
      const auto style = shown ? static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) : mWndStyle;
      if (get) return answer((style & bit) != 0);
      const int16_t ruledout = attribute == kAttHScroll ? kComponentNoHScroll : kComponentNoVScroll;
      if (can) return answer((mComponent & ruledout) == 0);
      if (!given) return answer(false);
      const uint32_t on = v.getlong() != 0 ? bit : 0;
      mWndStyle = (mWndStyle & ~bit) | on;
      if (shown) WNDsetWindowLong(hwnd(), kLongStyle, (style & ~bit) | on);
      return answer(true);
    }
    case kAttFontNumber: {
      if (get) {
        result.setlong(mStoredFont ? mStoredFont : fontentry(lib, mText.font.font));
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      // A name is looked up in the font table; a number is an entry + 1.
      int32_t entry = 0;
      if (v.gettype() == kCharacter) {
        str255 name;
        v.getchar(name, 0);
        entry = gFindFont(lib, name);
      } else {
        entry = v.getlong();
      }
      // A name not in the table clears the stored number, as does 0: the
      // field's font then answers for itself.
      if (entry == 0) mStoredFont = 0;
      if (entry < 1 || entry > kLibraryFonts || lib == nullptr) return answer(false);
      mStoredFont = static_cast<uchar>(entry);
      // The new font keeps the size and style, and the window shows it.
      GDItextSpecStruct spec = mText;
      spec.font.font = lib->getfonttab(false).numbers[entry - 1];
      setTextSpec(spec);
      return answer(true);
    }
    case kAttFontSize: {
      if (get) {
        result.setlong(mText.font.size);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      const int32_t n = v.getlong();
      if (!gIsFontSizeValid(n, mText.font)) return answer(false);
      GDItextSpecStruct spec = mText;
      spec.font.size = static_cast<int16_t>(n);
      setTextSpec(spec);
      return answer(true);
    }
    case kAttTextStyle: {
      if (get) {
        result.setconstant(kFirstTextStyle, kLastTextStyle, mText.style);
        return true;
      }
      if (can) return answer(true);
      uint8_t style = 0;
      if (!given || !textStyleOf(v, style)) return answer(false);
      GDItextSpecStruct spec = mText;
      spec.style = style;
      setTextSpec(spec);
      return answer(true);
    }
    case kAttAlign: {
      if (get) {
        result.setconstant(kFirstAlign, kLastAlign, mText.justification);
        return true;
      }
      if (can) return answer(true);
      int32_t n = 0;
      if (!given || !justificationOf(v, n)) return answer(false);
      GDItextSpecStruct spec = mText;
      spec.justification = n == kOldJustification ? 0 : n;
      setTextSpec(spec);
      return answer(true);
    }
    case kAttBorderKind: {
      // No border (kNoBorder) is a border kind too: without it a border once
      // given could never be taken away again.
      if (get) {
        result.setconstant(kNoBorder, kLastBorder, mBorderKind);
        return true;
      }
      if (can) return answer(true);
      int32_t n = 0;
      if (!given || !(constantof(v, kNoBorder, kLastBorder, n) || constantof(v, kFirstOldBorder, kLastOldBorder, n)))
        return answer(false);
      if (n == mBorderKind) return answer(true);
      mBorderKind = static_cast<int16_t>(n);
      if (haswindow()) setborderkind(frameHwnd(), mBorderKind);
      for (short shown : {kAttLineStyle, kAttBorderColour}) flddesignsvc().inspectorline(shown);
      return answer(true);
    }
    case kAttTextColour:
      if (get) {
        result.setlong(static_cast<int32_t>(mText.colour));
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      setColor(attribute, v, kDefaultTextColour);
      return answer(true);
    case kAttHelpId:
      if (get) {
        getHelpContextId(result);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      setHelpContextId(v);
      return answer(true);
    case kAttContextMenu:
      if (get) {
        result.setchar(mContextMenu, 0);
        return true;
      }
      if (can) return answer(true);
      if (!given) return answer(false);
      {
        str255 name;
        v.getchar(name, 0);
        contextMenu(name);
      }
      return answer(true);
    case kAttProperty903:
    case kAttProperty905: {
      const uchar bit = attribute == kAttProperty903 ? 0x80 : 0x40;
      if (get) return answer((state(4) & bit) != 0);
      if (can) return answer(true);
      if (!given) return answer(false);
      setbit(state(4), bit, v.getlong() != 0);
      return answer(true);
    }
    default:
      return false;
  }
}

bool tqfld::udException(short operation, short attribute, fldval& value) {
  // The data name converts in the location of the window format.
  if (attribute == kAttDataName) {
    tqwfld* const top = getWrfmtField();
    fldfnxn name;
    udGetFnXn(name);
    if (top == nullptr || !top->fnxnException(name, operation, value)) return false;
    if (operation == kExcApply) {
      setdataname(name);
      udSetData(1);
    }
    return true;
  }
  const int32_t n = value.getlong();
  // The value the field had, handed back by kExcApply.
  fldval old;
  switch (attribute) {
    case kAttBackColour:
    case kAttForeColour:
    case kAttBorderColour:
    case kAttTextColour: {
      if (operation != kExcApply) return true;
      const uint32_t colour = static_cast<uint32_t>(n);
      // The live field shows the colour at once.
      if (attribute == kAttBackColour || attribute == kAttForeColour) {
        old.setlong(static_cast<int32_t>(attribute == kAttBackColour ? mBackColour : mForeColour));
        setBackgroundFill(mBackPattern, attribute == kAttForeColour ? colour : mForeColour,
                          attribute == kAttBackColour ? colour : mBackColour);
      } else if (attribute == kAttBorderColour) {
        old.setlong(static_cast<int32_t>(mBorderColour));
        mBorderColour = colour;
        if (haswindow()) changeborderpen(frameHwnd(), [colour](WNDborderPen& pen) { pen.colour = colour; });
      } else {
        old.setlong(static_cast<int32_t>(mText.colour));
        GDItextSpecStruct spec = mText;
        spec.colour = colour;
        setTextSpec(spec);
      }
      break;
    }
    case kAttDragIcon:
      if (operation != kExcApply) return true;
      old.setlong(mDragIcon);
      mDragIcon = n;
      break;
    case kAttBackPattern:
      if (operation == kExcToStored) return n >= 0 && n < kPatterns;
      if (operation != kExcApply) return true;
      old.setlong(mBackPattern);
      setBackgroundFill(static_cast<uint16_t>(n & 0x0F), mForeColour, mBackColour);
      break;
    case kAttVisible:
    case kAttEnabled:
    case kAttActive: {
      if (operation == kExcToStored) value.setlong(n != 0 ? 1 : 0);
      if (operation != kExcApply) return true;
      if (attribute == kAttVisible) {
        old.setlong((state(4) & kState4UserInvisible) ? 0 : 1);
        showwithchildren(this, n != 0);
        setbit(state(4), kState4UserInvisible, n == 0);
        break;
      }
      // Enabling and activating change what the field takes (tabs, being
      // current) and its window's enabling; drawn once, at the end.
      HWNDstruct* const frame = haswindow() ? frameHwnd() : nullptr;
      if (frame) WNDsetRedraw(frame, 0);
      if (attribute == kAttEnabled) {
        old.setlong((state(4) & kState4UserReadOnly) ? 0 : 1);
        setbit(state(4), kState4UserReadOnly, n == 0);
        setReadOnly(n == 0);
      } else {
        old.setlong((state(2) & kState2Active) ? 1 : 0);
        setbit(state(2), kState2Active, n != 0);
      }
      setFlags();
      if (frame) WNDsetRedraw(frame, 1);
      break;
    }
    case kAttFontNumber:
      // Stored: the font table entry (0 to 15).
      if (operation == kExcToNotation) {
        value.setlong(n + 1);
        return true;
      }
      if (operation == kExcToStored) {
        if (n < 1 || n > kLibraryFonts) return false;
        value.setlong(n - 1);
        return true;
      }
      old.setlong(mStoredFont ? mStoredFont - 1 : 0);
      if (n >= 0 && n < kLibraryFonts && mLibrary) {
        mStoredFont = static_cast<uchar>(n + 1);
        GDItextSpecStruct spec = mText;
        spec.font.font = mLibrary->getfonttab(false).numbers[n];
        setTextSpec(spec);
      }
      break;
    case kAttFontSize:
      if (operation == kExcToStored) return gIsFontSizeValid(n, mText.font);
      if (operation != kExcApply) return true;
      old.setlong(mText.font.size);
      {
        GDItextSpecStruct spec = mText;
        spec.font.size = static_cast<int16_t>(n);
        setTextSpec(spec);
      }
      break;
    case kAttTextStyle:
    case kAttAlign:
    case kAttBorderKind:
    case kAttDragMode: {
      // Each is stored as a number and shown as a constant of its range.
      const short first = attribute == kAttTextStyle ? kFirstTextStyle
                          : attribute == kAttAlign   ? kFirstAlign
                          : attribute == kAttBorderKind ? kNoBorder
                                                        : kFirstDragMode;
      const short last = attribute == kAttTextStyle ? kLastTextStyle
                         : attribute == kAttAlign   ? kLastAlign
                         : attribute == kAttBorderKind ? kLastBorder
                                                       : kLastDragMode;
      if (operation == kExcToNotation) {
        value.setconstant(first, last, n);
        return true;
      }
      if (operation == kExcToStored) {
        int32_t stored = 0;
        if (constantof(value, first, last, stored) ||
            (attribute == kAttBorderKind && constantof(value, kFirstOldBorder, kLastOldBorder, stored))) {
          value.setlong(stored);
          return true;
        }
        // A text style may be given as a sum of its bits.
        if (attribute != kAttTextStyle || value.gettype() == kCharacter || value.gettype() == fftConstant || n < 0 ||
            n >= kStyleLimit)
          return false;
        value.setlong(n);
        return true;
      }
      if (attribute == kAttTextStyle || attribute == kAttAlign) {
        GDItextSpecStruct spec = mText;
        if (attribute == kAttTextStyle) {
          old.setlong(mText.style);
          spec.style = static_cast<uint8_t>(n);
        } else {
          old.setlong(mText.justification);
          spec.justification = n == kOldJustification ? 0 : n;
        }
        setTextSpec(spec);
      } else if (attribute == kAttBorderKind) {
        old.setlong(mBorderKind);
        mBorderKind = static_cast<int16_t>(n);
        if (haswindow()) setborderkind(frameHwnd(), mBorderKind);
      } else {
        old.setlong(mDragMode);
        mDragMode = static_cast<uchar>(n);
      }
      break;
    }
    case kAttLineStyle:
      // Stored zero-based, as the record keeps it.
      if (operation != kExcApply) return true;
      old.setlong(mBorderLine);
      mBorderLine = static_cast<uchar>(n >= 0 && n < kLineStyles ? n : 0);
      showborderline();
      break;
    default:
      return false;
  }
  value.makefrom(old);
  return true;
}

bool tqfld::udComponentAttrib(tqitemref*, const fldval&, short, short, valpasstype&, fldval&) { return false; }

bool tqfld::textStyleOf(fldval& v, uint8_t& style) {
  // One of the constants, or a sum of the style bits.
  int32_t n = 0;
  if (!constantof(v, kFirstTextStyle, kLastTextStyle, n)) {
    if (v.gettype() == kCharacter || v.gettype() == fftConstant) return false;
    n = v.getlong();
    if (n < 0 || n >= kStyleLimit) return false;
  }
  style = static_cast<uint8_t>(n);
  return true;
}

bool tqfld::justificationOf(fldval& v, int32_t& justification) {
  return constantof(v, kFirstAlign, kLastAlign, justification);
}
