// The attributes every field answers through the notation: its name, its
// number, its place and size, its colours, its visible, enabled and active states, the
// events it receives, its drag settings and its other flags.

#include "core/iface/tqitemref.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/fontmetrics.h"

namespace {

constexpr short kAttName = 1;
constexpr short kAttNumber = 25;
constexpr short kAttTop = 401;
constexpr short kAttLeft = 402;
constexpr short kAttHeight = 403;
constexpr short kAttWidth = 404;
constexpr short kAttBottom = 439;
constexpr short kAttBackColour = 416;
constexpr short kAttForeColour = 464;
constexpr short kAttUserNumber = 440;
constexpr short kAttCurrent = 505;
constexpr short kAttSelected = 507;
constexpr short kAttDragMode = 508;
constexpr short kAttDropFlags = 509;
constexpr short kAttActive = 514;
constexpr short kAttDragScope = 548;
constexpr short kAttDragIcon = 549;
constexpr short kAttProperty723 = 723;
constexpr short kAttEnabledInDesign = 1015;
constexpr short kAttNeverCurrent = 1107;

// A value below this moves a field to 0; sizes are at least 4.
constexpr int32_t kLeastCoordinate = -30000;
constexpr int32_t kLeastSize = 4;
// The colour value that stands for the field's default colour.
constexpr uint32_t kColourDefault = 0x80000031;
// The constants of the drag modes and drag scopes.
constexpr short kFirstDragMode = 331;
constexpr short kLastDragMode = 336;
constexpr short kFirstDragScope = 390;
constexpr short kLastDragScope = 393;
// A report shown in a window takes no event switches.
constexpr int32_t kReportFieldKind = 1079;

constexpr uchar kState2Active = 0x10;
constexpr uchar kState2EnabledInDesign = 0x20;
constexpr uchar kState2Selected = 0x80;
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
    {537, 1, 0x04, false, false},                        // text from the enclosing subwindow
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

void setbit(uchar& byte, uchar bit, bool on) {
  if (on) byte |= bit;
  else byte &= static_cast<uchar>(~bit);
}

// The field no longer takes the keys: it stops being the focus field and
// the current field.
void letgo(tqfld* field) {
  if (tqfld::smFocusField == field) tqfld::setFocusField(nullptr);
  if (tqfld::smCurField == field) tqfld::setCurField(nullptr);
}

// The new height of a field from an assigned value: a negative value is a
// number of lines of text (the field's frame adds nothing headless).
int32_t newheight(int32_t v) {
  if (v < 0) v = -v * GDIfontHeight(nullptr);
  return v < kLeastSize ? kLeastSize : v;
}

}  // namespace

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

void tqfld::modified(uchar on) { setbit(state(3), kState3Modified, on != 0); }

bool tqfld::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                     fldval& result) {
  if (subItem != 0) return false;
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

  if (const flagattr* f = flagof(attribute)) {
    switch (operation) {
      case kOpGet:
        return answer(((state(f->byte) & f->bit) != 0) != f->inverse);
      case kOpCanAssign:
        return answer(!(eventswitch(attribute) && kind() == kReportFieldKind));
      default:
        if (!given) return answer(false);
        if (attribute == 537) setbit(state(f->byte), f->bit, v.getlong() == 1);
        else setbit(state(f->byte), f->bit, (v.getlong() != 0) != f->inverse);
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
      if (operation == kOpCanAssign) return answer(top != nullptr && top != this);
      if (!given || top == nullptr || top == this) return answer(false);
      str255 name;
      v.getchar(name, 0);
      stripblank(name, 1, 1);
      return answer(top->setUdName(this, name));
    }
    case kAttNumber:
    case kAttCurrent:
      if (operation == kOpGet) {
        if (attribute == kAttNumber) result.setlong(mNumber);
        else result.setlong(smCurField == this ? 1 : 0);
        return true;
      }
      // Neither can be assigned.
      if (attribute == kAttCurrent) return false;
      return answer(false);
    case kAttUserNumber:
      // Renumbering belongs to the design of a window class: a live field
      // keeps its number.
      if (operation == kOpGet) {
        result.setlong(mNumber);
        return true;
      }
      return answer(operation == kOpCanAssign && design);
    case kAttTop:
    case kAttLeft:
    case kAttHeight:
    case kAttWidth:
    case kAttBottom: {
      if (operation == kOpGet) {
        const int32_t at[] = {mTop, mLeft, mHeight, mWidth};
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
        case kAttHeight:
          mHeight = newheight(n);
          break;
        default:
          mWidth = n < kLeastSize ? kLeastSize : n;
          break;
      }
      return answer(true);
    }
    case kAttBackColour:
    case kAttForeColour: {
      uint32_t& colour = attribute == kAttBackColour ? mBackColour : mForeColour;
      if (operation == kOpGet) {
        result.setlong(static_cast<int32_t>(colour));
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const auto c = static_cast<uint32_t>(v.getlong());
      colour = c == kColourDefault ? (attribute == kAttBackColour ? kDefaultBackColour : kDefaultForeColour) : c;
      return answer(true);
    }
    case kAttActive:
    case kAttEnabledInDesign: {
      const uchar bit = attribute == kAttActive ? kState2Active : kState2EnabledInDesign;
      if (operation == kOpGet) return answer((state(2) & bit) != 0);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const bool on = v.getlong() != 0;
      setbit(state(2), bit, on);
      if (!on) letgo(this);
      return answer(true);
    }
    case kAttNeverCurrent: {
      if (operation == kOpGet) return answer((state(1) & kState1NeverCurrent) != 0);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const bool on = v.getlong() != 0;
      setbit(state(1), kState1NeverCurrent, on);
      if (on) letgo(this);
      return answer(true);
    }
    case kAttSelected:
      // Only a window class's design selects fields.
      if (operation == kOpGet) return answer((state(2) & kState2Selected) != 0);
      return false;
    case kAttProperty723:
      if (operation == kOpGet)
        return answer((state(3) & kState3Property723) || (state(5) & kState5Property723));
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      setbit(state(3), kState3Property723, v.getlong() == 1);
      return answer(true);
    case kAttDragMode:
    case kAttDragScope: {
      const bool mode = attribute == kAttDragMode;
      const short first = mode ? kFirstDragMode : kFirstDragScope;
      const short last = mode ? kLastDragMode : kLastDragScope;
      uchar& stored = mode ? mDragMode : mDragScope;
      if (operation == kOpGet) {
        result.setconstant(first, last, stored);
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
        result.setlong(attribute == kAttDropFlags ? static_cast<int32_t>(mDropFlags) : mDragIcon);
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      if (attribute == kAttDropFlags) mDropFlags = static_cast<uint32_t>(v.getlong());
      else mDragIcon = v.getlong();
      return answer(true);
    }
    default:
      return false;
  }
}
