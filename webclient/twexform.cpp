// Client forms and objects made from the server's class data: the class
// row read from its stored bytes, a client object per line of its field
// and background lists (their records give kind, place, size, text and the
// variable shown), containers checked, the instance variables from their
// description list, and the properties and variables the server sets.

#include "webclient/twexform.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "engine/notation/attcodes.h"
#include "fields/bobjmake.h"
#include "fields/stdfields.h"
#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/wrhead.h"
#include "platform/cursor.h"
#include "platform/fonts.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "windows/wrcomp.h"
#include "webclient/twexchr.h"
#include "webclient/twexexec.h"
#include "webclient/twexextobj.h"
#include "webclient/twexinst.h"
#include "webclient/twexseqn.h"
#include "webclient/twextip.h"

namespace {

constexpr int32_t kFormMargin = 16;
// The length a character variable has in the definition of the variables.
constexpr int32_t kStoredCharLength = 10000000;
// The least size of a form's area.
constexpr int32_t kLeastWidth = 200, kLeastHeight = 120;
// The object row's floating setting or docking position.
constexpr short kObjFloat = 21;
// The object row's flags: column 12 hidden and disabled, column 13
// inactive.
constexpr uint32_t kObjHidden = 0x1, kObjDisabled = 0x2, kObjInactive = 0x200;
// Column 13's bit 3, kept as attribute 1177.
constexpr uint32_t kObjRowFlag = 0x8;
constexpr int32_t kAttRowFlag = 1177;
// The class header's OK-key and cancel-key objects, and the most digits
// an ident is written with.
constexpr short kHeadOkKey = 41, kHeadCancelKey = 42, kHeadKeptEnabled = 48, kHeadFirstField = 20, kHeadEventFlags = 43;
// The header's style row (its column 2 the scroll bits), its design
// rectangle, background colour and skin (icon id and mode).
constexpr short kHeadStyle = 5, kStyleScrollBits = 2;
constexpr short kHeadLeft = 8, kHeadRight = 9, kHeadTop = 10, kHeadBottom = 11, kHeadColour = 12;
constexpr short kHeadSkinIcon = 50, kHeadSkinMode = 51;
// Colours with this bit are the system's.
constexpr uint32_t kSystemColourBit = 0x80000000u;
constexpr int32_t kAttOkKey = 980, kAttCancelKey = 985, kAttKeptEnabled = 1045;
// A form's number (its ident's attribute; its skin's are attcodes').
constexpr int32_t kAttFormNumber = kAttIdent;
constexpr size_t kMostIdentDigits = 10;
// Component properties are numbered within 16 bits.
constexpr int32_t kMostComponentId = 32767;
// The greatest width or height of an object.
constexpr int32_t kMostSize = 32767;
constexpr short kObjFlagsB = 13;
// A field line's class level: the high 16 bits of its inherited column.
constexpr int kLevelShift = 16;
// The ivar description list: 1 name, 2 level, 3 type, 4 subtype, 5 length,
// 6 number in level.
constexpr short kVarName = 1, kVarLevel = 2, kVarType = 3, kVarSubtype = 4, kVarLength = 5, kVarNumberInLevel = 6;
// Attributes the client keeps in its own members.
// The attribute number of a page pane's current page (its scroll bars and
// positions are attcodes.h's).
constexpr int32_t kAttCurrentPage = 865;
// The field type of page panes, and the columns of their row (object row
// column 3): the pages (a list, a line a page) and the idents of the
// objects shown in every page (4 bytes each, most significant first).
constexpr int32_t kTypePagePane = 27;
// The field type of subforms, and the column of their row that holds the
// class shown: a length byte, then the name in the server's characters.
constexpr int32_t kTypeSubform = 13;
constexpr short kObjSubformClass = 28;
// A subform's attributes: whether it keeps the classes it showed (its
// row's column 13 bit) and its theme (the class shown and its parameters
// are attcodes.h's kAttClassName and kAttFieldText).
constexpr int32_t kAttMultipleClasses = 1042, kAttThemeBackground = 536;
constexpr uint32_t kSubformMultiple = 0x04000000, kSubformTheme = 0x800;
// A background object kept as a field record (its kind in column 3), and
// the marker a picture's data may begin with.
constexpr int32_t kBackObjectRecord = 19;
constexpr uchar kPictureMarker = 16;
// A docked object's setting and a picture object's tiling are attcodes.h's
// kAttDockedFlag and kAttTiled.
constexpr short kPaneRowFlags = 1, kPaneRowPages = 8, kPaneRowAllPages = 10;
// A page pane's methods: an object shown in every page, the page of an
// object.
constexpr int32_t kMethodAllPages = 936, kMethodPage = 937;
// The object row's drag icon.
constexpr short kObjDragIcon = 48;
// The object row's no-drop and drop cursors.
constexpr short kObjNoDropCursor = 54, kObjDropCursor = 55;
constexpr int32_t kVarGroupInstance = 126;
constexpr int32_t kMaxObjects = 8192;

bool equalNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string textOf(const fldval& v) { return twexValueText(v); }
}  // namespace

std::string twexValueText(const fldval& v) {
  if (v.isnull()) return std::string();
  fldval copy = v;
  str255 s;
  copy.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

namespace {

// A text column, or the text of a text calculation (turned back into its
// text, never evaluated: the client runs no calculation the server sent
// outside its methods).
std::string textColumn(crbtype* row, short column) {
  fldval v;
  row->getfval(column, 127, 255, v);
  if (v.gettype() == fftCalculation) {
    fldval text;
    return FLDtextcalctext(v, locptype{}, text) ? textOf(text) : std::string();
  }
  return v.gettype() == kCharacter ? textOf(v) : std::string();
}

// The class row of the class data. The server sends the client-executed
// methods in column 5 as a list, or an empty binary value when there are
// none, which a class row does not hold: that column becomes an empty list
// before the row is read with every column checked.
}  // namespace

bool twexClassRow(const uchar* data, int32_t length, crbtype*& out, fldval* methods) {
  constexpr short kClientMethods = 5;
  short err = 0;
  crbtype raw(appfmt::getfmtffmt(), 0, 0, err);
  if (err || !raw.setrec(data, length, 0)) return false;
  raw.recset(1);
  if (methods) {
    raw.getfval(kClientMethods, 127, 255, *methods);
    methods->makemine1();
  }
  fldval none;
  none.setlist(wire::newlist(0), 1, 0);
  raw.putfval(kClientMethods, none);
  handle h;
  if (!appfmt::getfmthan(&raw, h)) return false;
  const bool made = appfmt::fmtcrb(h.data(), h.used(), out) == 0 && out;
  h = qnil;  // the class row's bytes were read into out
  return made;
}

std::string tTWEXobj::shown() const {
  if (!dataName.empty() && form) {
    if (tTWEXform::ivar* v = form->findIvar(dataName)) return textOf(v->value);
  }
  return text;
}

void tTWEXobj::setProperty(const fldval& which, const fldval& value, bool toComponent) {
  fldval w = which;
  if (w.gettype() == kCharacter) {
    const std::string written = textOf(w);
    std::string name = written;
    if (!name.empty() && name[0] == '$') name.erase(0, 1);
    if (equalNoCase(name, "text")) text = textOf(value);
    else if (!(toComponent && ext && ext->setProperty(written, value))) properties[name] = textOf(value);
    return;
  }
  fldval v = value;
  switch (w.getlong()) {
    case kAttText: text = textOf(v); break;
    case kAttEnabled: setEnabled(v.getlong() != 0); break;
    case kAttVisible: setVisible(v.getlong() != 0); break;
    case kAttActive: setActive(v.getlong() != 0); break;
    case kAttTooltip: tooltip = textOf(v); break;
    case kAttClassName:
      if (tTWEXsubform* sub = asSubform()) sub->setSubformClass(textOf(v));
      else properties["#" + std::to_string(kAttClassName)] = textOf(v);
      break;
    case kAttMultipleClasses:
    case kAttThemeBackground:
      if (tTWEXsubform* sub = asSubform())
        (w.getlong() == kAttThemeBackground ? sub->themeBackground : sub->multipleClasses) = v.getlong() != 0;
      else properties["#" + std::to_string(w.getlong())] = textOf(v);
      break;
    case kAttFieldText:
      if (tTWEXsubform* sub = asSubform()) {
        sub->subformParameters = value;
        sub->subformParameters.makemine1();
      } else {
        properties["#" + std::to_string(kAttFieldText)] = textOf(v);
      }
      break;
    case kAttCurrentPage:
      if (tTWEXpagePaneObj* pane = pagePane()) {
        pane->setCurrentPage(v.getlong());
        break;
      }
      properties["#" + std::to_string(kAttCurrentPage)] = textOf(v);
      break;
    case kAttHScroll:
    case kAttVScroll: {
      tTWEXpagePaneObj* pane = pagePane();
      if (!pane) {
        properties["#" + std::to_string(w.getlong())] = textOf(v);
        break;
      }
      const uint32_t bit = w.getlong() == kAttHScroll ? tTWEXpagePaneObj::kPaneHScroll : tTWEXpagePaneObj::kPaneVScroll;
      pane->paneFlags = v.getlong() != 0 ? pane->paneFlags | bit : pane->paneFlags & ~bit;
      pane->setScrollRanges();
      break;
    }
    case kAttHScrollPos:
    case kAttVScrollPos:
      if (!pagePane()) {
        properties["#" + std::to_string(w.getlong())] = textOf(v);
        break;
      }
      pagePane()->scrollPages(w.getlong() == kAttVScrollPos, v.getlong());
      break;
    case kAttDragMode: dragMode = v.getlong() & 0xFF; break;
    case kAttDropFlags: dropSettings = static_cast<uint32_t>(v.getlong()); break;
    case kAttDragScope: dragRange = v.getlong() & 0xFF; break;
    case kAttDragIcon: dragIcon = v.getlong(); break;
    case kAttForeColour:
    case kAttBackColour:
      *colourOf(w.getlong()) = static_cast<uint32_t>(v.getlong());
      if (ext) ext->appearanceChanged();
      break;
    case kAttTextColour:
      look.textColour = static_cast<uint32_t>(v.getlong());
      fontMessage();
      break;
    case kAttBackPattern:
      look.pattern = v.getlong() & 0xFFFF;
      if (ext) ext->appearanceChanged();
      break;
    case kAttBorderKind: look.borderStyle = v.getlong() & 0xFFFF; break;
    case kAttBackTheme:
      properties[kThemeProperty] = std::to_string(v.getlong());
      if (ext) ext->appearanceChanged();
      break;
    case kAttFontNumber:
      fontNumber = v.getlong();
      fontMessage();
      break;
    case kAttFontSize:
      fontSize = v.getlong() & 0xFFFF;
      fontMessage();
      break;
    case kAttTextStyle:
      fontStyle = v.getlong() & 0xFF;
      fontMessage();
      break;
    case kAttAlign:
      justification = v.getlong();
      fontMessage();
      break;
    case kAttTop: moveTo(left, v.getlong()); break;
    case kAttLeft: moveTo(v.getlong(), top); break;
    case kAttHeight: resizeTo(width, v.getlong()); break;
    case kAttWidth: resizeTo(v.getlong(), height); break;
    case kAttDataName: setDataName(textOf(v)); break;
    case kAttUserInfo:
      // An empty or null value removes it.
      userInfo = v.isnull() || v.isempty() ? fldval() : v;
      userInfo.makemine1();
      break;
    case kAttRowFlag: rowFlag = v.getlong() != 0; break;
    case kAttTiled:
      if (isBackgroundPicture()) static_cast<tTWEXpictureObj*>(this)->pictureTiled = v.getlong() != 0;
      else properties["#" + std::to_string(kAttTiled)] = textOf(v);
      break;
    case kAttDockedFlag:
      // Kept only while the object is docked.
      if (dockPosition && dockPosition != kCompOrdinary) dockedSetting = v.getlong() != 0;
      break;
    case kAttFloat:
      setFloating(static_cast<uint32_t>(v.getlong()));
      if (dockPosition && form) form->layoutDocked(containerField());
      break;
    case kAttFieldStyle: {
      // A style by its name (one the form's styles do not have changes
      // nothing) or its number; the look starts again from the object's
      // own and takes the new style's.
      int32_t number = v.getlong();
      if (v.gettype() == kCharacter && (!form || !form->inst() || !form->inst()->gGetStyleId(textOf(v), number))) break;
      fieldStyle = number;
      look = styledlook{};
      fontMessage();
      break;
    }
    default:
      if (toComponent && ext && w.getlong() > 0 && w.getlong() <= kMostComponentId &&
          ext->setProperty(static_cast<int16_t>(-w.getlong()), v))
        break;
      properties["#" + std::to_string(w.getlong())] = textOf(v);
      break;
  }
}

bool tTWEXobj::getProperty(int32_t attribute, fldval& out) const {
  const auto textValue = [&](const std::string& t) {
    out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
    out.ctoCharacterWithCset(kCsetNative, 0);
  };
  switch (attribute) {
    case kAttText: textValue(text); return true;
    case kAttTooltip: textValue(tooltip); return true;
    case kAttClassName:
      if (!asSubform()) break;
      textValue(asSubform()->subformClass);
      return true;
    case kAttMultipleClasses:
    case kAttThemeBackground:
      if (const tTWEXsubform* sub = asSubform())
        out.setbool((attribute == kAttThemeBackground ? sub->themeBackground : sub->multipleClasses) ? kBoolTrue : kBoolFalse, 0);
      else
        break;
      return true;
    case kAttFieldText:
      if (!asSubform()) break;
      out = asSubform()->subformParameters;
      out.makemine1();
      return true;
    // Enabled and active as the containers leave them too (never a
    // background object).
    case kAttEnabled: out.setbool(enabledChain() && !background() ? kBoolTrue : kBoolFalse, 0); return true;
    case kAttVisible: out.setbool(visible ? kBoolTrue : kBoolFalse, 0); return true;
    case kAttActive: out.setbool(activeChain() && !background() ? kBoolTrue : kBoolFalse, 0); return true;
    case kAttCurrentPage:
      if (!pagePane()) break;
      out.setlong(pagePane()->currentPage);
      return true;
    case kAttHScroll:
    case kAttVScroll:
      if (const tTWEXpagePaneObj* pane = pagePane()) {
        const uint32_t bit = attribute == kAttHScroll ? tTWEXpagePaneObj::kPaneHScroll : tTWEXpagePaneObj::kPaneVScroll;
        out.setbool(pane->paneFlags & bit ? kBoolTrue : kBoolFalse, 0);
        return true;
      }
      break;
    case kAttHScrollPos:
    case kAttVScrollPos:
      // The positions of page 1.
      if (const tTWEXpagePaneObj* pane = pagePane()) {
        const std::vector<int32_t>& pos = attribute == kAttVScrollPos ? pane->pageVPos : pane->pageHPos;
        out.setlong(pos.empty() ? 0 : pos[0]);
        return true;
      }
      break;
    case kAttDragMode: out.setlong(dragMode); return true;
    case kAttDropFlags: out.setlong(static_cast<int32_t>(dropSettings)); return true;
    case kAttDragScope: out.setlong(dragRange); return true;
    case kAttDragIcon: out.setlong(dragIcon); return true;
    case kAttFloat: out.setlong(static_cast<int32_t>(floating())); return true;
    case kAttForeColour:
    case kAttBackColour:
    case kAttTextColour: {
      const int64_t c = *colourOf(attribute);
      if (c < 0) break;
      out.setlong(static_cast<int32_t>(c));
      return true;
    }
    case kAttBackPattern:
      if (look.pattern < 0) break;
      out.setlong(look.pattern);
      return true;
    case kAttBorderKind: out.setlong(std::max(look.borderStyle, 0)); return true;
    case kAttBackTheme: {
      const auto it = properties.find(kThemeProperty);
      out.setlong(it == properties.end() ? 0 : static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10)));
      return true;
    }
    case kAttFontNumber: out.setlong(fontNumber); return true;
    case kAttFontSize: out.setlong(fontSize); return true;
    case kAttTextStyle: out.setlong(fontStyle); return true;
    case kAttAlign: out.setlong(justification); return true;
    case kAttName: textValue(name); return true;
    case kAttIdent: out.setlong(ident); return true;
    case kAttTop: out.setlong(top); return true;
    case kAttLeft: out.setlong(left); return true;
    case kAttHeight: out.setlong(height); return true;
    case kAttWidth: out.setlong(width); return true;
    case kAttDataName: textValue(dataName); return true;
    case kAttFieldStyle: {
      // The style's name; false when the form's styles have no such number.
      std::string style;
      const bool found = fieldStyle && form && form->inst() && form->inst()->gGetStyleName(fieldStyle, style);
      textValue(found ? style : std::string());
      return found;
    }
    case kAttUserInfo:
      // Without one, an empty text.
      out = userInfo;
      out.makemine1();
      if (out.gettype() == fftNone || out.isnull() || out.isempty()) textValue(std::string());
      return true;
    case kAttRowFlag: out.setlong(rowFlag ? 1 : 0); return true;
    case kAttTiled:
      if (!isBackgroundPicture()) break;
      out.setlong(static_cast<const tTWEXpictureObj*>(this)->pictureTiled ? 1 : 0);
      return true;
    case kAttDockedFlag: out.setlong(dockPosition && dockPosition != kCompOrdinary && dockedSetting ? 1 : 0); return true;
    default: break;
  }
  const auto it = properties.find("#" + std::to_string(attribute));
  if (it == properties.end()) return false;
  textValue(it->second);
  return true;
}

tTWEXobj::tTWEXobj() = default;


void tTWEXobj::setFloating(uint32_t setting) {
  if (setting & kDockBits) {
    // A background object has no window to dock.
    if (background()) return;
    dockPosition = setting & kDockBits;
    floatEdges = 0;
    return;
  }
  dockPosition = 0;
  floatEdges = tqfld::convQfltToFloat(setting);
}

uint32_t tTWEXobj::floating() const { return dockPosition ? dockPosition : tqfld::convFloatToQflt(floatEdges); }

void tTWEXobj::floatBy(int32_t dx, int32_t dy) {
  if ((dx == 0 && dy == 0) || dockPosition) return;
  const int32_t right = left + width, bottom = top + height;
  const int32_t newLeft = left + (floatEdges & kFloatLeft ? dx : 0), newRight = right + (floatEdges & kFloatRight ? dx : 0);
  const int32_t newTop = top + (floatEdges & kFloatTop ? dy : 0), newBottom = bottom + (floatEdges & kFloatBottom ? dy : 0);
  const int32_t movedX = newLeft - left, movedY = newTop - top;
  const int32_t grewX = (newRight - newLeft) - width, grewY = (newBottom - newTop) - height;
  left = newLeft;
  top = newTop;
  width = std::max(newRight - newLeft, 0);
  height = std::max(newBottom - newTop, 0);
  if (kind != eTWEXobjPagePane || !form) return;
  // A pane's objects lie in its pages: they go where it goes, then follow
  // its growth.
  for (const auto& o : form->objects()) {
    if (o->containerField() != this) continue;
    o->shiftBy(movedX, movedY);
    o->floatBy(grewX, grewY);
  }
  setScrollRanges();
}

void tTWEXobj::shiftBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  left += dx;
  top += dy;
  if (kind != eTWEXobjPagePane || !form) return;
  for (const auto& o : form->objects())
    if (o->containerField() == this) o->shiftBy(dx, dy);
}

bool tTWEXobj::canSendEvent(int32_t event) const {
  return std::find(events.begin(), events.end(), event) != events.end();
}

bool tTWEXform::canSendEvent(int32_t event) const { return event == kEvBecameTop && (eventFlags & kFlagTopEvent); }

bool tTWEXobj::canFocus() const { return componentAllows(kCompCanFocus); }
bool tTWEXobj::canClick() const { return componentAllows(kCompCanClick); }

bool tTWEXobj::componentAllows(uint32_t question) const {
  if (kind != eTWEXobjField || !visible || background() || windowDisabled || !activeChain() || !onShownPage())
    return false;
  const bool enabledNow = enabledChain();
  if (ext && ext->loaded()) return ext->call(question, enabledNow ? 1 : 0, 0, nullptr, true) != 0;
  return enabledNow;
}

bool tTWEXobj::effectivelyActive() const {
  if (background() || windowDisabled) return false;
  for (const tTWEXobj* o = this; o; o = o->containerField())
    if (!o->enabled || !o->active) return false;
  return true;
}

bool tTWEXobj::evAfter(uint32_t message) {
  afterOwed = false;
  if (!ext) return false;
  const bool answer = ext->currentNotice(message);
  if (message == kBecameCurrent && answer) afterOwed = true;
  return answer;
}

bool tTWEXobj::askProperty(int32_t attribute, fldval& out) const {
  if (getProperty(attribute, out)) return true;
  return ext && attribute > 0 && attribute <= kMostComponentId && ext->getProperty(static_cast<int16_t>(-attribute), out);
}

std::string tTWEXobj::fontFamily() const {
  if (!look.fontName.empty()) return look.fontName;
  return fontNumber > 0 && form && form->inst() ? form->inst()->fontName(fontNumber) : std::string();
}

void tTWEXobj::ownTextSpec(GDItextSpecStruct& spec) const {
  // Text without a colour of its own is drawn in the window text colour.
  constexpr int kWindowText = 8;
  spec = GDItextSpecStruct{};
  const std::string name = fontNumber > 0 && form && form->inst() ? form->inst()->fontName(fontNumber) : std::string();
  if (!name.empty()) spec.font.font = xFONTgetFontNumber(name);
  spec.font.size = static_cast<int16_t>(fontSize);
  spec.style = static_cast<uint8_t>(fontStyle);
  spec.justification = justification;
  spec.colour = look.textColour >= 0 ? static_cast<uint32_t>(look.textColour) : GDIsysColorValue(kWindowText);
}

void tTWEXobj::fontMessage() {
  tTWEXinst* inst = form ? form->inst() : nullptr;
  std::string style;
  if (fieldStyle && inst && inst->gGetStyleName(fieldStyle, style) && inst->applyFldStyle(*this, style, tTWEXinst::kStyleAll))
    return;
  if (!ext) return;
  GDItextSpecStruct spec;
  ownTextSpec(spec);
  ext->textSpecChanged(spec);
}

int64_t* tTWEXobj::colourOf(int32_t attribute) {
  return const_cast<int64_t*>(std::as_const(*this).colourOf(attribute));
}

const int64_t* tTWEXobj::colourOf(int32_t attribute) const {
  switch (attribute) {
    case kAttForeColour: return &look.foreColour;
    case kAttBackColour: return &look.backColour;
    case kAttTextColour: return &look.textColour;
    default: return nullptr;
  }
}

bool tTWEXobj::setDataName(const std::string& wanted) {
  if (!form) return false;
  const tTWEXform::ivar* v = form->findIvarAtLevel(classLevel, wanted);
  if (!v) return false;
  dataName = v->name;
  if (ext) ext->setData(v->value);
  return true;
}

void tTWEXobj::moveTo(int32_t newLeft, int32_t newTop) {
  shiftBy(newLeft - left, newTop - top);
  if (tTWEXobj* field = containerField()) field->setScrollRanges();
}

void tTWEXobj::resizeTo(int32_t newWidth, int32_t newHeight) {
  width = std::clamp(newWidth, 0, kMostSize);
  height = std::clamp(newHeight, 0, kMostSize);
  setScrollRanges();
  if (tTWEXobj* field = containerField()) field->setScrollRanges();
}

bool tTWEXobj::activeChain() const {
  for (const tTWEXobj* o = this; o; o = o->containerField())
    if (!o->active) return false;
  return true;
}

bool tTWEXobj::enabledChain() const {
  for (const tTWEXobj* o = this; o; o = o->containerField())
    if (!o->enabled) return false;
  return true;
}

void tTWEXobj::tellBelow(bool activeOnly) {
  if (!form) return;
  tTWEXinst* inst = form->inst();
  for (tTWEXobj* o = form->nextChildAll(this, nullptr, true); o; o = form->nextChildAll(this, o, true)) {
    if (o->background()) continue;
    if (o->ext) o->ext->enabledState(activeOnly ? o->activeChain() : o->effectivelyActive());
    if (inst) inst->dropCurField(o);
  }
}

void tTWEXobj::setActive(bool on) {
  if (background() || active == on) return;
  active = on;
  if (ext) ext->enabledState(on);
  if (form && form->inst()) form->inst()->dropCurField(this);
  tellBelow(true);
}

void tTWEXobj::setEnabled(bool on) {
  if (background() || enabled == on) return;
  const bool was = effectivelyActive();
  enabled = on;
  if (was == effectivelyActive()) return;
  if (ext) ext->enabledState(!was);
  if (form && form->inst()) form->inst()->dropCurField(this);
  tellBelow(false);
}

void tTWEXobj::setVisible(bool on) {
  visible = on;
  if (!on && form && form->inst()) form->inst()->dropCurField(this);
}

tTWEXpagePaneObj* tTWEXobj::pagePane() { return dynamic_cast<tTWEXpagePaneObj*>(this); }
const tTWEXpagePaneObj* tTWEXobj::pagePane() const { return dynamic_cast<const tTWEXpagePaneObj*>(this); }

bool tTWEXobj::onShownPage() const {
  for (const tTWEXobj* o = this; o->containerField(); o = o->containerField()) {
    const tTWEXpagePaneObj* pane = o->containerField()->pagePane();
    if (!pane || o->page == pane->currentPage) continue;
    if (std::find(pane->allPageIdents.begin(), pane->allPageIdents.end(), o->ident) == pane->allPageIdents.end())
      return false;
  }
  return true;
}

bool tTWEXpagePaneObj::setCurrentPage(int32_t n, bool quiet) {
  if (n < 1 || n > pageCount) return false;
  currentPage = static_cast<int16_t>(n);
  if (!quiet && form && form->inst()) form->inst()->sendHost(eTWEXhostFormMade, nullptr, 0);
  return true;
}

int32_t tTWEXpagePaneObj::paneNumber(const tTWEXobj& o) const {
  if (o.containerField() != this) return 0;
  return objectInAllPanes(o) ? currentPage : o.page;
}

bool tTWEXpagePaneObj::paneNumber(tTWEXobj& o, int32_t n, bool store) {
  if (o.containerField() != this) return false;
  if (store && objectInAllPanes(o)) return false;
  if (n < 1 || n > pageCount) return false;
  // An object shown in every page lies in the current one while its own
  // page stays recorded.
  if (store) o.page = n;
  return true;
}

bool tTWEXpagePaneObj::objectInAllPanes(const tTWEXobj& o) const {
  return std::find(allPageIdents.begin(), allPageIdents.end(), o.ident) != allPageIdents.end();
}

bool tTWEXpagePaneObj::objectInAllPanes(tTWEXobj& o, bool all) {
  if (objectInAllPanes(o) == all) return true;
  if (all) {
    allPageIdents.push_back(o.ident);
    return paneNumber(o, currentPage, false);
  }
  allPageIdents.erase(std::remove(allPageIdents.begin(), allPageIdents.end(), o.ident), allPageIdents.end());
  return paneNumber(o, o.page, true);
}

bool tTWEXpagePaneObj::callPaneMethod(int32_t method, tTWEXobj* o, const fldval* second, fldval& result) {
  if ((method != kMethodAllPages && method != kMethodPage)) return false;
  result.setlong(0);
  if (!o || o->containerField() != this) return true;
  const auto truth = [](bool b) { return static_cast<int32_t>(b ? 1 : 0); };
  if (method == kMethodAllPages)
    result.setlong(second ? truth(objectInAllPanes(*o, fldval(*second).getlong() != 0)) : truth(objectInAllPanes(*o)));
  else
    result.setlong(second ? truth(paneNumber(*o, fldval(*second).getlong(), true)) : paneNumber(*o));
  return true;
}
tTWEXobj::~tTWEXobj() { deleteChildren(); }

int32_t tTWEXobj::formNumber() const { return form ? form->formNumber() : 0; }

tTWEXform* tTWEXobj::getForm(tTWEXobj* o) {
  if (auto* f = dynamic_cast<tTWEXform*>(o)) return f;
  return o ? o->form : nullptr;
}

const tTWEXform* tTWEXobj::getForm(const tTWEXobj* o) { return getForm(const_cast<tTWEXobj*>(o)); }

tTWEXform::tTWEXform(tTWEXinst* inst, int32_t number) : mInst(inst), mNumber(number) {
  kind = eTWEXobjForm;
  form = this;
}

void tTWEXform::setHolder(tTWEXsubform* o) {
  holder = o;
  kind = o ? eTWEXobjSubform : eTWEXobjForm;
}
tTWEXform::~tTWEXform() {
  TIPtoolTip::forget(this);
  // Objects made but never linked (the class data failed on a later
  // line) belong to no list.
  for (tTWEXobj* o : mObjects)
    if (!o->linked()) delete o;
  // The rest go with their lists while the form is whole.
  deleteChildren();
  mObjects.clear();
}

void tTWEXform::loadIvarDefinitions(lsttype* definitions) {
  // The values stay with the variables of their numbers.
  std::vector<ivar> vars;
  for (int32_t line = 1; definitions && line <= definitions->linecnt(); ++line) {
    ivar v;
    v.name = wire::text(definitions, line, kVarName);
    v.level = wire::getlong(definitions, line, kVarLevel);
    v.type = wire::getlong(definitions, line, kVarType);
    v.subtype = wire::getlong(definitions, line, kVarSubtype);
    v.length = wire::getlong(definitions, line, kVarLength);
    v.numberInLevel = wire::getlong(definitions, line, kVarNumberInLevel);
    if (static_cast<size_t>(line) <= mIvars.size()) {
      // A copy borrows: the new variable makes it its own.
      v.value = mIvars[static_cast<size_t>(line) - 1].value;
      v.value.makemine1();
    }
    vars.push_back(std::move(v));
  }
  mIvars = std::move(vars);
  mIvarsCrb.reset();
  mIvarsRdef.reset();
}

void tTWEXform::setInstVarsData(const uchar* values, int32_t length, lsttype* definitions) {
  if (definitions) {
    loadIvarDefinitions(definitions);
    // Only references used again after new definitions are tracked.
    for (tTWEXdataRef& ref : mDataRefs) ref.state = eIVStateNone;
  }
  setIvarsData(values, length);
}

std::unique_ptr<tTWEXform> tTWEXform::make(tTWEXinst* inst, int32_t number, const std::vector<uchar>& classData,
                                           const std::vector<uchar>& values, lsttype* definitions, int32_t& result) {
  auto f = std::make_unique<tTWEXform>(inst, number);
  result = f->construct(classData.data(), static_cast<int32_t>(classData.size()), definitions);
  if (result) return nullptr;
  f->setIvarsData(values.data(), static_cast<int32_t>(values.size()));
  return f;
}

int32_t tTWEXform::construct(const uchar* classData, int32_t length, lsttype* varDefinitions) {
  loadIvarDefinitions(varDefinitions);
  if (!classData || length <= 0) return kTWEXunknownReply;
  crbtype* row = nullptr;
  fldval methods;
  if (!twexClassRow(classData, length, row, &methods)) return kTWEXunknownReply;
  // The methods are kept only when an executor can run them.
  if (mInst && mInst->executor() && tTWEXexec::loaded())
    if (const int32_t r = setMethods(methods)) {
      delete row;
      return r;
    }
  short err = 0;
  appfmt cls(row, 1, nullptr, &err);
  if (err) return kTWEXunknownReply;
  if (crbtype* head = wrhead::head(cls)) {
    okKeyObject = textColumn(head, kHeadOkKey);
    cancelKeyObject = textColumn(head, kHeadCancelKey);
    keptEnabledObject = textColumn(head, kHeadKeptEnabled);
    initialField = head->getlong(kHeadFirstField);
    eventFlags = static_cast<uint32_t>(head->getlong(kHeadEventFlags));
    readHeaderLook(head);
  }
  for (const auto& [column, kind] : {std::pair{kFmtColFields, eTWEXobjField}, std::pair{kFmtColBackground, eTWEXobjBackground}}) {
    fldval* held = cls.getfvalp(column, 0);
    lsttype* list = held && (held->gettype() == kList || held->gettype() == kRow) ? held->getlist(0, 1, 0) : nullptr;
    if (!list) continue;
    if (const int32_t r = makeChildren(list, kind)) return r;
  }
  for (tTWEXobj* o : mObjects) linkChild(o);
  for (auto& o : mObjects) {
    // A page pane shows only what its area holds: its objects do not
    // make the form larger.
    bool inPane = false;
    for (const tTWEXobj* p = o->containerField(); p && !inPane; p = p->containerField()) inPane = p->kind == eTWEXobjPagePane;
    if (inPane) continue;
    width = std::max(width, o->left + o->width + kFormMargin);
    height = std::max(height, o->top + o->height + kFormMargin);
  }
  mExtentWidth = width;
  mExtentHeight = height;
  // With scroll bars the form is its design's size and the bars' room:
  // what lies beyond is scrolled to.
  if (scrollFlags && mDesignWidth > 0 && mDesignHeight > 0) {
    width = mDesignWidth + ((scrollFlags & kFormVScroll) ? kFormBarWidth : 0);
    height = mDesignHeight + ((scrollFlags & kFormHScroll) ? kFormBarWidth : 0);
  }
  width = std::max(width, kLeastWidth);
  height = std::max(height, kLeastHeight);
  layoutAllDocked();
  for (auto& o : mObjects) o->setScrollRanges();
  setFormScrollRange();
  constructComponents();
  return 0;
}

void tTWEXform::readHeaderLook(crbtype* head) {
  // The style row's scroll bits, the design rectangle, the colour and the
  // skin.
  static rdeftype* styleDef = convrec::columnsdef(kStyleScrollBits, "W", [](short) -> ffttype { return kInteger; });
  fldval* style = nullptr;
  head->getfvalp(kHeadStyle, style, 0);
  if (crbtype* row = style ? convrec::rowin(style, styleDef, kStyleScrollBits) : nullptr)
    scrollFlags = static_cast<uint32_t>(row->getlong(kStyleScrollBits)) & (kFormVScroll | kFormHScroll);
  const int64_t left = head->getlong(kHeadLeft), right = head->getlong(kHeadRight);
  const int64_t top = head->getlong(kHeadTop), bottom = head->getlong(kHeadBottom);
  if (right > left && bottom > top && right - left <= kMostSize && bottom - top <= kMostSize) {
    mDesignWidth = static_cast<int32_t>(right - left);
    mDesignHeight = static_cast<int32_t>(bottom - top);
  }
  // Remote form classes are made with every header column 0: a colour of
  // 0 is one never set, which shows the system's.
  const auto colour = static_cast<uint32_t>(head->getlong(kHeadColour));
  backColour = colour == 0 || (colour & kSystemColourBit) ? -1 : static_cast<int64_t>(colour & 0xFFFFFF);
  skinIcon = head->getlong(kHeadSkinIcon);
  skinMode = head->getlong(kHeadSkinMode);
}

void tTWEXform::resize(int32_t newWidth, int32_t newHeight) {
  newWidth = std::max(newWidth, kLeastWidth);
  newHeight = std::max(newHeight, kLeastHeight);
  const int32_t dx = newWidth - width, dy = newHeight - height;
  if (dx == 0 && dy == 0) return;
  width = newWidth;
  height = newHeight;
  floatChildren(tFloatInfo{dx, dy});
  layoutAllDocked();
  // A larger page may leave less to scroll to.
  setFormScrollRange();
}

void tTWEXform::floatChildren(const tFloatInfo& grown) {
  if (grown.growWidth == 0 && grown.growHeight == 0) return;
  for (tTWEXobj* o = nextChild(nullptr); o; o = nextChild(o)) o->floatBy(grown.growWidth, grown.growHeight);
}

void tTWEXform::fitInto(int32_t newWidth, int32_t newHeight) {
  const int32_t referenceWidth = mDesignWidth > 0 ? mDesignWidth : mExtentWidth;
  const int32_t referenceHeight = mDesignHeight > 0 ? mDesignHeight : mExtentHeight;
  width = std::max(newWidth, 0);
  height = std::max(newHeight, 0);
  floatChildren(tFloatInfo{width - referenceWidth, height - referenceHeight});
  layoutAllDocked();
  setFormScrollRange();
}

tTWEXobj* tTWEXobj::container() const {
  if (parent) return parent;
  return form && form != this ? form : nullptr;
}

tTWEXobj* tTWEXobj::containerField() const { return parent && parent != form ? parent : nullptr; }

void tTWEXobj::insertChild(tTWEXobj* child, tTWEXobj* before) {
  assert(child && child != this && !child->prevSibling && !child->nextSibling && firstChild != child);
  assert(!before || before->container() == this);
  if (!before) {
    tTWEXobj* last = prevChild(nullptr);
    (last ? last->nextSibling : firstChild) = child;
    child->prevSibling = last;
    return;
  }
  child->nextSibling = before;
  child->prevSibling = before->prevSibling;
  (before->prevSibling ? before->prevSibling->nextSibling : firstChild) = child;
  before->prevSibling = child;
}

void tTWEXobj::removeChild(tTWEXobj* child) {
  assert(child);
  (child->prevSibling ? child->prevSibling->nextSibling : firstChild) = child->nextSibling;
  if (child->nextSibling) child->nextSibling->prevSibling = child->prevSibling;
  child->prevSibling = child->nextSibling = nullptr;
}

void tTWEXobj::deleteChildren() {
  while (tTWEXobj* child = firstChild) {
    removeChild(child);
    delete child;
  }
}

bool tTWEXobj::linked() const {
  const tTWEXobj* holder = container();
  return holder && (prevSibling || holder->firstChild == this);
}

tTWEXobj* tTWEXobj::nextChild(const tTWEXobj* after) const { return after ? after->nextSibling : firstChild; }

tTWEXobj* tTWEXobj::prevChild(const tTWEXobj* before) const {
  if (before) return before->prevSibling;
  tTWEXobj* last = firstChild;
  while (last && last->nextSibling) last = last->nextSibling;
  return last;
}

namespace {

// The depth-first step of both walks below root (forward: towards the
// end of the lists).
tTWEXobj* walkBelow(const tTWEXobj* root, const tTWEXobj* from, bool all, bool forward) {
  if (!from) return forward ? root->nextChild(nullptr) : root->prevChild(nullptr);
  bool below = false;
  for (const tTWEXobj* o = from->container(); o && !below; o = o->container()) below = o == root;
  if (!below) return nullptr;
  if (from->kind != eTWEXobjSubform || all)
    if (tTWEXobj* first = forward ? from->nextChild(nullptr) : from->prevChild(nullptr)) return first;
  // The next (previous) sibling of the object or of the first container
  // up to the root that has one.
  for (const tTWEXobj* o = from; o && o != root; o = o->container())
    if (tTWEXobj* kin = forward ? o->nextSibling : o->prevSibling) return kin;
  return nullptr;
}

}  // namespace

tTWEXobj* tTWEXobj::nextChildAll(const tTWEXobj* after, bool all) const { return walkBelow(this, after, all, true); }

tTWEXobj* tTWEXobj::prevChildAll(const tTWEXobj* before, bool all) const {
  return walkBelow(this, before, all, false);
}

std::vector<tTWEXobj*> tTWEXform::children(const tTWEXobj* container) const {
  std::vector<tTWEXobj*> out;
  const tTWEXobj* holder = container ? container : this;
  for (tTWEXobj* o = holder->nextChild(nullptr); o; o = holder->nextChild(o)) out.push_back(o);
  return out;
}

void tTWEXform::linkChild(tTWEXobj* o) {
  tTWEXobj* holder = o->container();
  tTWEXobj* before = nullptr;
  if (o->background())
    for (before = holder->nextChild(nullptr); before && before->background(); before = holder->nextChild(before)) {
    }
  holder->insertChild(o, before);
}

tTWEXobj* tTWEXform::nextChildAll(const tTWEXobj* root, const tTWEXobj* after, bool all) const {
  return (root ? root : this)->nextChildAll(after, all);
}

tTWEXobj* tTWEXform::prevChildAll(const tTWEXobj* root, const tTWEXobj* before, bool all) const {
  return (root ? root : this)->prevChildAll(before, all);
}

namespace {

// The strips of a container's area docked objects take, in the order the
// window layer lays its components out.
enum class dockside { top, bottom, left, right, corner, body };
constexpr std::pair<uint32_t, dockside> kDockOrder[] = {
    {kCompMenuBar, dockside::top},          {kCompTopToolbar, dockside::top},     {kCompStatusBar, dockside::bottom},
    {kCompBottomToolbar, dockside::bottom}, {kCompLeftToolbar, dockside::left},   {kCompRightToolbar, dockside::right},
    {kCompTopStatusBar, dockside::top},     {kCompColumnHeading, dockside::top},  {kCompRowHeading, dockside::left},
    {kCompHeadingCorner, dockside::corner}, {kCompBody, dockside::body}};
// The corner's width without a row heading beside it.
constexpr int32_t kCornerWidth = 49;

}  // namespace

void tTWEXform::layoutDocked(const tTWEXobj* container) {
  int32_t x = 0, y = 0, w = width, h = height;
  if (container) container->paneClient(x, y, w, h);
  int32_t top = y, left = x, bottom = y + h, right = x + w;
  tTWEXobj* columnHeading = nullptr;
  tTWEXobj* rowHeading = nullptr;
  const std::vector<tTWEXobj*> kids = children(container);
  for (const auto& [bit, side] : kDockOrder)
    for (tTWEXobj* o : kids) {
      // The lowest position a setting names rules it.
      if (!o->visible || (o->dockPosition & (0u - o->dockPosition)) != bit) continue;
      switch (side) {
        case dockside::top:
          o->left = left, o->top = top, o->width = right - left;
          top += o->height;
          break;
        case dockside::bottom:
          o->left = left, o->top = bottom - o->height, o->width = right - left;
          bottom = o->top;
          break;
        case dockside::left:
          o->left = left, o->top = top, o->height = bottom - top;
          left += o->width;
          break;
        case dockside::right:
          o->left = right - o->width, o->top = top, o->height = bottom - top;
          right = o->left;
          break;
        case dockside::corner: {
          // Beside the column heading, as wide as the row heading.
          if (!columnHeading) break;
          o->left = columnHeading->left, o->top = columnHeading->top, o->height = columnHeading->height;
          o->width = rowHeading ? rowHeading->left + rowHeading->width - o->left : kCornerWidth;
          columnHeading->left += o->width;
          columnHeading->width -= o->width;
          break;
        }
        case dockside::body:
          o->left = left, o->top = top, o->width = right - left, o->height = bottom - top;
          if (columnHeading && columnHeading->left < left) {
            columnHeading->width -= left - columnHeading->left;
            columnHeading->left = left;
          }
          break;
      }
      o->width = std::max(o->width, 0);
      o->height = std::max(o->height, 0);
      if (bit == kCompColumnHeading) columnHeading = o;
      if (bit == kCompRowHeading) rowHeading = o;
    }
}

void tTWEXform::layoutAllDocked() {
  layoutDocked(nullptr);
  for (auto& o : mObjects)
    if (o->kind == eTWEXobjPagePane) layoutDocked(o);
}

void tTWEXform::constructComponents() {
  for (auto& o : mObjects)
    if (o->ext) o->ext->construct();
  refreshComponents();
}

void tTWEXform::refreshComponents(const std::string& ivarName) {
  for (auto& o : mObjects) {
    if (!o->ext || o->dataName.empty() || (!ivarName.empty() && !equalNoCase(o->dataName, ivarName))) continue;
    if (ivar* v = findIvar(o->dataName)) o->ext->setData(v->value);
  }
}

int32_t tTWEXform::makeChildren(lsttype* fields, int32_t kind) {
  std::vector<std::pair<tTWEXobj*, int32_t>> links;
  // A container number counts from the first line of its class level's
  // run of fields: each run starts the count again.
  int32_t runOffset = 0, runLevel = -1;
  for (int32_t line = 1; line <= fields->linecnt(); ++line) {
    const int32_t level = static_cast<int32_t>(static_cast<uint32_t>(wire::getlong(fields, line, kFldColInherited)) >>
                                               kLevelShift);
    if (kind == eTWEXobjField && level != runLevel) {
      runLevel = level;
      runOffset = line - 1;
    }
    if (mObjects.size() >= kMaxObjects) return kTWEXunknownReply;
    fldval def = wire::get(fields, line, kFldColDefinition);
    if (def.isnull() || def.gettype() == fftNone) continue;
    crbtype* rec = convrec::definitionrow(fields, line, convrec::objectdef(), convrec::kObjColumns);
    if (!rec) return kTWEXunknownReply;
    // A background object stored as a field record names its kind apart.
    int32_t type = rec->getlong(convrec::kObjType);
    if (kind == eTWEXobjBackground && type == kBackObjectRecord) type = rec->getlong(bobjrec::kColBobjKind);
    std::unique_ptr<tTWEXobj> obj;
    if (kind == eTWEXobjBackground && type == tTWEXobj::kTypePicture) obj = std::make_unique<tTWEXpictureObj>();
    else if (kind == eTWEXobjField && type == kTypePagePane) obj = std::make_unique<tTWEXpagePaneObj>();
    else if (kind == eTWEXobjField && type == kTypeSubform) obj = std::make_unique<tTWEXsubform>();
    else obj = std::make_unique<tTWEXobj>();
    obj->form = this;
    obj->parent = this;  // its container field, when it names one, below
    if (!obj->pagePane() && !obj->asSubform()) obj->kind = kind;
    obj->number = kind == eTWEXobjBackground ? tTWEXobj::kFirstBackgroundNumber + line : line;
    obj->type = type;
    obj->left = rec->getlong(convrec::kObjLeft);
    obj->top = rec->getlong(convrec::kObjTop);
    obj->width = rec->getlong(convrec::kObjWidth);
    obj->height = rec->getlong(convrec::kObjHeight);
    obj->text = textColumn(rec, convrec::kObjText36);
    obj->tooltip = textColumn(rec, convrec::kObjTooltip);
    const int32_t link = rec->getlong(convrec::kObjLink);
    obj->fieldStyle = rec->getlong(convrec::kObjFieldStyle);
    obj->setFloating(static_cast<uint32_t>(rec->getlong(kObjFloat)));
    // Hidden and disabled as designed; inactive (objects with windows only).
    const auto flags = static_cast<uint32_t>(rec->getlong(convrec::kObjFlags));
    obj->visible = !(flags & kObjHidden);
    obj->enabled = !(flags & kObjDisabled);
    obj->active = kind != eTWEXobjBackground && !(static_cast<uint32_t>(rec->getlong(kObjFlagsB)) & kObjInactive);
    obj->rowFlag = (static_cast<uint32_t>(rec->getlong(kObjFlagsB)) & kObjRowFlag) != 0;
    // A web component's library and control.
    constexpr short kObjLibrary = 45, kObjControl = 46;
    const std::string library = textColumn(rec, kObjLibrary), control = textColumn(rec, kObjControl);
    fldfnxn data;
    rec->getfnxn(convrec::kObjDataName, locptype{}, data);
    const int32_t group = data.fn, var = data.xn;
    if (tTWEXpagePaneObj* pane = obj->pagePane()) readPagePane(*pane, rec);
    if (tTWEXsubform* sub = obj->asSubform()) sub->construct(rec);
    if (obj->isBackgroundPicture()) readPicture(static_cast<tTWEXpictureObj&>(*obj), rec);
    obj->dragIcon = rec->getlong(kObjDragIcon);
    obj->noDropCursor = static_cast<uint32_t>(rec->getlong(kObjNoDropCursor));
    obj->dropCursor = static_cast<uint32_t>(rec->getlong(kObjDropCursor));
    readEvents(*obj, rec);
    if (!library.empty() || !control.empty()) readStoredProperties(*obj, rec);
    rec = nullptr;  // the record stands for nothing once another line is read
    // A place or size no form can have (the sums that lay a form out
    // would overflow) makes the reply one the client does not know.
    if (obj->width < 0 || obj->height < 0 || obj->width > kMostSize || obj->height > kMostSize ||
        obj->left < -kMostSize || obj->left > kMostSize || obj->top < -kMostSize || obj->top > kMostSize)
      return kTWEXunknownReply;
    obj->ident = wire::getlong(fields, line, kFldColIdent);
    obj->classLevel = level;
    obj->levelOffset = kind == eTWEXobjField ? runOffset : 0;
    obj->name = wire::text(fields, line, kFldColName);
    if (fldval info = wire::get(fields, line, kFldColUserInfo); !info.isnull() && info.gettype() != fftNone) {
      obj->userInfo = info;
      obj->userInfo.makemine1();
    }
    // The form's own variables come first in the server's numbering; an
    // inherited object names a variable of its own class level.
    if (group == kVarGroupInstance) {
      ivar* v = level == 0 ? findIvar(var) : findIvar(level, var);
      if (v && v->level == level) obj->dataName = v->name;
    }
    if (!library.empty() || !control.empty()) obj->ext = std::make_unique<tTWEXextObj>(obj.get(), library, control);
    links.emplace_back(obj.get(), link);
    mObjects.push_back(obj.release());
  }
  for (auto& [obj, link] : links) {
    if (link == 0) continue;
    // The container's number in the object's own class level, and in a
    // page pane the page.
    tTWEXobj* container = findContainer(obj->classLevel, link & 0xFFFF);
    if (!container || container == obj) return kTWEXformNotOpen;
    obj->parent = container;
    obj->page = container->kind == eTWEXobjPagePane ? (link >> 16) & 0xFFFF : 0;
  }
  return 0;
}

void tTWEXform::readEvents(tTWEXobj& obj, crbtype* rec) {
  obj.events = wrcomp::storedevents(*rec);
  if (obj.events.size() > static_cast<size_t>(kMaxEvents)) obj.events.resize(kMaxEvents);
}

void tTWEXform::readStoredProperties(tTWEXobj& obj, crbtype* rec) {
  for (const int32_t id : wrcomp::storedids(*rec)) {
    if (id == 0 || obj.storedProperties.size() >= kMaxEvents) continue;
    fldval value;
    if (!wrcomp::getstored(*rec, id, value)) continue;
    // (A copy borrows the value's data: the object's takes its own.)
    obj.storedProperties.emplace_back(id, value);
    obj.storedProperties.back().second.makemine1();
  }
}

void tTWEXsubform::construct(crbtype* rec) {
  multipleClasses = (static_cast<uint32_t>(rec->getlong(kObjFlagsB)) & kSubformMultiple) != 0;
  themeBackground = (static_cast<uint32_t>(rec->getlong(kObjFlagsB)) & kSubformTheme) != 0;
  // The parameters the design gives the class's construction (column 11,
  // a calculation the server evaluates where the holding form stands).
  if (const std::string parameters = textColumn(rec, convrec::kObjData); !parameters.empty()) {
    subformParameters.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(parameters.data()),
                              static_cast<int32_t>(parameters.size()), 0);
    subformParameters.ctoCharacterWithCset(kCsetNative, 0);
  }
  // With the theme's background the subform has no border and shows what
  // lies behind it.
  if (themeBackground) {
    look.borderStyle = 0;
    properties[kThemeProperty] = std::to_string(kThemeInherit);
  }
  fldval* calc = nullptr;
  rec->getfvalp(kObjSubformClass, calc, 0);
  if (!calc || calc->gettype() != fftCalculation) return;
  short ckind = 0;
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock lock;
  calc->getcalc(ckind, bytes, n, lock);
  // No bytes: the subform shows no class.
  if (!bytes || n <= 1) return;
  twexgui::CHRconvFromEncodedCharacters chars(true, bytes + 1, std::min<int32_t>(n - 1, bytes[0]));
  const std::u32string text(chars.result(), static_cast<size_t>(chars.count()));
  subformClass = twexUtf8(text.c_str());
  // The first class shows in the rectangle the design gave the field.
  subformKeepSize = true;
}

void tTWEXform::readPicture(tTWEXpictureObj& obj, crbtype* rec) {
  obj.enabled = obj.active = false;
  obj.pictureTiled = (static_cast<uint32_t>(rec->getlong(kObjFlagsB)) & bobjrec::kPictureTiledBit) != 0;
  fldval* value = nullptr;
  rec->getfvalp(convrec::kObjData, value, 0);
  if (!value || value->isnull()) return;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  short dataKind = 0;
  if (value->gettype() == fftCalculation) value->getcalc(dataKind, p, n, lock);
  else if (value->gettype() == kPicture || value->gettype() == kBinary) value->getbinary(p, n, lock);
  if (!p || n <= 0) return;
  // A colour picture is stored compressed; a first byte 16 is a marker.
  std::string bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  BOBJuncompressPicture(bytes);
  const size_t from = !bytes.empty() && static_cast<uchar>(bytes[0]) == kPictureMarker ? 1 : 0;
  twexPictureWords(reinterpret_cast<const uint8_t*>(bytes.data()) + from, static_cast<int32_t>(bytes.size() - from),
                   obj.picturePixels, obj.pictureWidth, obj.pictureHeight);
}

tTWEXform* tTWEXobj::shownClass() const {
  const tTWEXsubform* sub = asSubform();
  return sub ? sub->subform.get() : nullptr;
}

void tTWEXform::swapClass(classLists& c) {
  std::swap(mNumber, c.number);
  std::swap(className, c.className);
  std::swap(mIvars, c.ivars);
  std::swap(mIvarsRdef, c.ivarsRdef);
  std::swap(mIvarsCrb, c.ivarsCrb);
  std::swap(mMethods, c.methods);
  std::swap(mDataRefs, c.dataRefs);
  std::swap(firstChild, c.firstChild);
  std::swap(mObjects, c.objects);
  std::swap(okKeyObject, c.okKeyObject);
  std::swap(cancelKeyObject, c.cancelKeyObject);
  std::swap(keptEnabledObject, c.keptEnabledObject);
  std::swap(initialField, c.initialField);
  std::swap(eventFlags, c.eventFlags);
  std::swap(iconPages, c.iconPages);
  std::swap(scrollFlags, c.scrollFlags);
  std::swap(hPos, c.hPos);
  std::swap(vPos, c.vPos);
  std::swap(hMax, c.hMax);
  std::swap(vMax, c.vMax);
  std::swap(mDesignWidth, c.designWidth);
  std::swap(mDesignHeight, c.designHeight);
  std::swap(mExtentWidth, c.extentWidth);
  std::swap(mExtentHeight, c.extentHeight);
  std::swap(width, c.width);
  std::swap(height, c.height);
  std::swap(backColour, c.backColour);
  std::swap(skinIcon, c.skinIcon);
  std::swap(skinMode, c.skinMode);
  std::swap(mTitle, c.title);
  std::swap(ready, c.ready);
  // What comes from another form (a class built apart) is this one's now.
  for (tTWEXobj* o : mObjects) {
    if (o->parent == o->form) o->parent = this;
    o->form = this;
  }
  for (tTWEXdataRef& ref : mDataRefs) ref.form = this;
}

void tTWEXform::classLists::deleteObjects() {
  while (tTWEXobj* o = firstChild) {
    firstChild = o->nextSibling;
    o->prevSibling = o->nextSibling = nullptr;
    delete o;
  }
  objects.clear();
}

tTWEXmultiForm::~tTWEXmultiForm() {
  lists.deleteObjects();
  // A long chain goes one record at a time.
  while (next) next = std::move(next->next);
}

namespace {

// Gives up the class a form shows: the instance forgets it, its objects
// go and the form is left empty.
void giveUpClass(tTWEXform& f) {
  if (f.inst()) f.inst()->forgetForm(&f);
  tTWEXform::classLists gone;
  f.swapClass(gone);
  gone.deleteObjects();
}

}  // namespace

tTWEXsubform::~tTWEXsubform() = default;

void tTWEXsubform::setSubformClass(const std::string& name) {
  if (multipleClasses && name.empty()) return;
  tTWEXinst* inst = form ? form->inst() : nullptr;
  const int32_t shown = subform ? subform->formNumber() : 0;
  // A class the server sends for a switch gives the field its size.
  subformKeepSize = false;
  if (multipleClasses) {
    saveMultiForm(true);
  } else {
    clearMultiForm(false);
    deleteMultiForms();
  }
  subformClass = name;
  if (multipleClasses && setMultiForm(nullptr, true)) return;
  if (inst && form && !name.empty()) {
    inst->openForm(name, tTWEXsubformPlace{form->formNumber(), number, shown});
    // A client method that switched the class goes on once it is here.
    inst->awaitClass();
  }
}

void tTWEXsubform::saveMultiForm(bool hide) {
  if (!subform || subform->formNumber() == 0) return;
  tTWEXmultiForm* record = records.get();
  while (record && record->formNumber != subform->formNumber()) record = record->next.get();
  if (!record) {
    auto made = std::make_unique<tTWEXmultiForm>();
    made->formNumber = subform->formNumber();
    made->className = subform->className;
    made->next = std::move(records);
    records = std::move(made);
    record = records.get();
  }
  if (!hide) return;
  showHideChildren(false);
  // The record takes the class's lists; the subform is left empty.
  subform->swapClass(record->lists);
  record->kept = true;
  clearMultiForm(true);
}

bool tTWEXsubform::setMultiForm(tTWEXmultiForm* record, bool show) {
  for (tTWEXmultiForm* r = records.get(); !record && r; r = r->next.get())
    if (r->className == subformClass && r->kept) record = r;
  if (!record || !record->kept || !subform) return false;
  clearMultiForm(false);
  subformClass = record->className;
  subform->swapClass(record->lists);
  record->kept = false;
  if (show) showHideChildren(true);
  return true;
}

void tTWEXsubform::clearMultiForm(bool emptyName) {
  // A class no record keeps is given up.
  if (subform && subform->formNumber() != 0) giveUpClass(*subform);
  if (emptyName) subformClass.clear();
}

void tTWEXsubform::deleteMultiForms() {
  while (records) {
    // The class shown stays with the subform; the others go.
    if (records->kept && subform) withRecord(*records, [](tTWEXform& f) { giveUpClass(f); });
    records = std::move(records->next);
  }
}

tTWEXsubform::recordShown::recordShown(tTWEXsubform& sub, tTWEXmultiForm& record) : mSub(sub), mRecord(record) {
  assert(record.kept && sub.subform);
  sub.subform->swapClass(mShown);
  sub.subform->swapClass(record.lists);
}

tTWEXsubform::recordShown::~recordShown() {
  mSub.subform->swapClass(mRecord.lists);
  mSub.subform->swapClass(mShown);
}

void tTWEXsubform::withRecord(tTWEXmultiForm& record, const std::function<void(tTWEXform&)>& run) {
  const recordShown shown(*this, record);
  run(*subform);
}

tTWEXmultiForm* tTWEXsubform::keptRecord(int32_t formNumber) const {
  for (tTWEXmultiForm* r = records.get(); r; r = r->next.get())
    if (r->kept && r->formNumber == formNumber) return r;
  return nullptr;
}

tTWEXform* tTWEXsubform::setClass(std::unique_ptr<tTWEXform> shown) {
  if (!subform) {
    subform = std::make_unique<tTWEXform>(form ? form->inst() : nullptr, 0);
    subform->setHolder(this);
  }
  if (subform->formNumber() != 0) giveUpClass(*subform);
  // The subform's form takes the class built apart.
  tTWEXform::classLists built;
  shown->swapClass(built);
  subform->swapClass(built);
  subform->className = subformClass;
  const int32_t border = 2 * borderWidth();
  if (!subformKeepSize) {
    width = subform->width + border;
    height = subform->height + border;
  } else {
    subform->fitInto(width - border, height - border);
  }
  subformKeepSize = false;
  return subform.get();
}

bool tTWEXsubform::findMultiForm(int32_t formNumber) const {
  for (const tTWEXmultiForm* r = records.get(); r; r = r->next.get())
    if (r->formNumber == formNumber) return true;
  return false;
}

void tTWEXsubform::showHideChildren(bool show) {
  if (!subform) return;
  for (tTWEXobj* o = subform->nextChild(nullptr); o; o = subform->nextChild(o)) {
    if (o->background()) continue;
    if (!show) {
      // A docked object leaves the docked layout while hidden.
      o->dockBeforeHide = o->dockPosition;
      o->dockPosition = 0;
      o->visibleBeforeHide = o->visible;
      if (o->visible) o->setVisible(false);
      continue;
    }
    if (o->dockBeforeHide) o->dockPosition = o->dockBeforeHide;
    o->dockBeforeHide = 0;
    if (o->visibleBeforeHide) o->setVisible(true);
  }
  if (show) subform->layoutAllDocked();
}

tTWEXform* tTWEXform::findSubform(int32_t number) const {
  for (const auto& o : mObjects) {
    tTWEXsubform* sub = o->asSubform() ? const_cast<tTWEXobj*>(o)->asSubform() : nullptr;
    if (!sub || !sub->subform) continue;
    // A number of a class it keeps is the subform's too.
    if (sub->subform->formNumber() == number || sub->keptRecord(number)) return sub->subform.get();
    if (tTWEXform* below = sub->subform->findSubform(number)) return below;
  }
  return nullptr;
}

bool tTWEXform::holds(const tTWEXform* f) const {
  if (f == this) return true;
  for (const auto& o : mObjects)
    if (const tTWEXform* shown = o->shownClass(); shown && shown->holds(f)) return true;
  return false;
}

bool tTWEXform::hidden() const {
  for (const tTWEXform* f = this; f->holder; f = f->holder->form)
    if (!f->holder->form) return true;
  return false;
}

void tTWEXform::tabOrder(std::vector<tTWEXobj*>& out) const {
  for (tTWEXobj* o = nextChildAll(nullptr, nullptr, false); o; o = nextChildAll(nullptr, o, false)) {
    out.push_back(o);
    if (tTWEXform* shown = o->shownClass()) shown->tabOrder(out);
  }
}

const tTWEXform* tTWEXform::outermost() const {
  const tTWEXform* f = this;
  while (f->holder && f->holder->form) f = f->holder->form;
  return f;
}

std::vector<tTWEXobj*> tTWEXform::subformsToOpen() const {
  std::vector<tTWEXobj*> out;
  for (const auto& o : mObjects)
    if (const tTWEXsubform* sub = o->asSubform(); sub && !sub->subformClass.empty() && !sub->subform) out.push_back(o);
  return out;
}

void tTWEXform::readPagePane(tTWEXpagePaneObj& obj, crbtype* rec) {
  fldval flags, pages, idents;
  FLDgetrowvalue(rec, convrec::kObjStyle, kPaneRowFlags, flags);
  obj.paneFlags = flags.isnull() ? 0 : static_cast<uint32_t>(flags.getlong());
  FLDgetrowvalue(rec, convrec::kObjStyle, kPaneRowPages, pages);
  lsttype* list = pages.gettype() == kList ? pages.getlist(0, 1, 0) : nullptr;
  obj.pageCount = static_cast<int16_t>(list ? std::min<int32_t>(list->linecnt(), 32767) : 0);
  obj.currentPage = obj.pageCount ? 1 : 0;
  FLDgetrowvalue(rec, convrec::kObjStyle, kPaneRowAllPages, idents);
  if (idents.gettype() != kBinary) return;
  std::vector<uchar> bytes(static_cast<size_t>(std::max(idents.getbinlen(), 0)));
  int32_t n = 0;
  if (!bytes.empty()) idents.getbinary(static_cast<int32_t>(bytes.size()), bytes.data(), n);
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    obj.allPageIdents.push_back(static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                                     bytes[at + 2] << 8 | bytes[at + 3]));
}

tTWEXobj* tTWEXform::findContainer(int32_t level, int32_t number) const {
  for (auto& o : mObjects)
    if (!o->background() && o->classLevel == level && o->number - o->levelOffset == number) return o;
  return nullptr;
}

tTWEXobj* tTWEXform::findObject(int32_t number) const {
  for (auto& o : mObjects)
    if (o->number == number) return o;
  return nullptr;
}

tTWEXobj* tTWEXform::adoptObject(std::unique_ptr<tTWEXobj> obj) {
  if (!obj || mObjects.size() >= kMaxObjects) return nullptr;
  obj->form = this;
  if (!obj->parent) obj->parent = this;
  mObjects.push_back(obj.release());
  linkChild(mObjects.back());
  return mObjects.back();
}

tTWEXobj* tTWEXform::findObjectByName(const std::string& name) const {
  for (auto& o : mObjects)
    if (equalNoCase(o->name, name)) return o;
  return nullptr;
}

namespace {

// The form's key objects by attribute.
constexpr std::pair<int32_t, std::string tTWEXform::*> kKeyObjects[] = {
    {kAttOkKey, &tTWEXform::okKeyObject},
    {kAttCancelKey, &tTWEXform::cancelKeyObject},
    {kAttKeptEnabled, &tTWEXform::keptEnabledObject}};

std::string tTWEXform::* keyObject(int32_t attribute) {
  for (const auto& [a, member] : kKeyObjects)
    if (a == attribute) return member;
  return nullptr;
}

}  // namespace

namespace {

// The place and size: refused for a top-level form, a subform's class
// answers with its subform's.
bool isPlace(int32_t attribute) {
  return attribute == kAttTop || attribute == kAttLeft || attribute == kAttHeight || attribute == kAttWidth;
}

}  // namespace

bool tTWEXform::setFormProperty(int32_t attribute, const fldval& value) {
  fldval v = value;
  if (isPlace(attribute)) {
    if (!holder) return false;
    fldval which;
    which.setlong(attribute);
    holder->setProperty(which, value);
    return true;
  }
  switch (attribute) {
    case kAttHScroll:
    case kAttVScroll: setScrollBar(attribute == kAttVScroll, v.getlong() != 0); return true;
    case kAttSkin: skinIcon = v.getlong(); return true;
    case kAttSkinMode: skinMode = v.isnull() ? 0 : v.getlong(); return true;
    case kAttBackColour:
      backColour = (static_cast<uint32_t>(v.getlong()) & kSystemColourBit) ? -1 : v.getlong() & 0xFFFFFF;
      windowMessage(kMsgAppearance, 0);
      return true;
    default: break;
  }
  std::string tTWEXform::*member = keyObject(attribute);
  if (!member) return false;
  this->*member = textOf(value);
  return true;
}

bool tTWEXform::getFormProperty(int32_t attribute, fldval& out) const {
  if (isPlace(attribute)) return holder && holder->getProperty(attribute, out);
  const auto truth = [&](bool b) { out.setbool(b ? kBoolTrue : kBoolFalse, 0); };
  switch (attribute) {
    case kAttHScroll: truth((scrollFlags & kFormHScroll) != 0); return true;
    case kAttVScroll: truth((scrollFlags & kFormVScroll) != 0); return true;
    case kAttSkin: out.setlong(skinIcon); return true;
    case kAttSkinMode: out.setlong(skinMode); return true;
    case kAttBackColour: out.setlong(backColour < 0 ? 0 : static_cast<int32_t>(backColour)); return true;
    case kAttCalcErrors: truth(mInst && (mInst->optionBits() & tTWEXinst::kOptionFormErrors)); return true;
    case kAttFormNumber: out.setlong(mNumber); return true;
    default: break;
  }
  std::string tTWEXform::*member = keyObject(attribute);
  if (!member) return false;
  const std::string& text = this->*member;
  out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  out.ctoCharacterWithCset(kCsetNative, 0);
  return true;
}

void tTWEXform::setProperty(const fldval& which, const fldval& value, bool) {
  if (which.gettype() != kCharacter && setFormProperty(fldval(which).getlong(), value)) return;
  // The object's own handling, on an object that stands for nothing else.
  tTWEXobj title;
  title.setProperty(which, value);
  if (!title.text.empty()) setTitle(title.text);
  for (const auto& [key, text] : title.properties) properties[key] = text;
}

tTWEXobj* tTWEXform::findChildByIdent(int32_t ident, const tTWEXobj* start) const {
  const tTWEXobj* root = start ? start : this;
  for (tTWEXobj* o = root->nextChildAll(nullptr, false); o; o = root->nextChildAll(o, false))
    if (o->ident == ident) return o;
  return nullptr;
}

tTWEXobj* tTWEXform::getObjectByNameOrIdent(const std::string& text) const {
  if (text.empty()) return nullptr;
  if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < kMostIdentDigits) {
    if (const int32_t ident = static_cast<int32_t>(std::stol(text))) return findChildByIdent(ident, nullptr);
  }
  for (tTWEXobj* o = nextChildAll(nullptr, nullptr, true); o; o = nextChildAll(nullptr, o, true))
    if (o->name == text) return o;
  return nullptr;
}

tTWEXobj* tTWEXform::objectAt(int32_t x, int32_t y) const {
  // Nothing is hit under the form's bars; an object in a scrolled pane is
  // hit where it shows, inside the pane.
  if (x >= clientWidth() || y >= clientHeight()) return nullptr;
  // A component's window that reaches out of its object (a dropped list)
  // lies over every object.
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    const tTWEXobj& o = **it;
    if (o.ext && o.visible && o.onShownPage() && o.ext->overflowAt(x - o.shownLeft(), y - o.shownTop()))
      return *it;
  }
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    const tTWEXobj& o = **it;
    if ((o.kind != eTWEXobjField && o.kind != eTWEXobjPagePane && o.kind != eTWEXobjSubform) || !o.visible ||
        !o.onShownPage())
      continue;
    int32_t dx = 0, dy = 0;
    o.scrollShift(dx, dy);
    if (o.contains(x + dx, y + dy) && o.insidePanes(x, y)) return *it;
  }
  return nullptr;
}

tTWEXform::ivar* tTWEXform::findIvar(int32_t number) {
  return number >= 1 && static_cast<size_t>(number) <= mIvars.size() ? &mIvars[static_cast<size_t>(number) - 1]
                                                                      : nullptr;
}

tTWEXform::ivar* tTWEXform::findIvar(const std::string& name, int32_t* number) {
  for (size_t i = 0; i < mIvars.size(); ++i) {
    if (!equalNoCase(mIvars[i].name, name)) continue;
    if (number) *number = static_cast<int32_t>(i + 1);
    return &mIvars[i];
  }
  return nullptr;
}

tTWEXform::ivar* tTWEXform::findIvarAtLevel(int32_t level, const std::string& name) {
  ivar* v = findIvar(name);
  return v && (v->level == level || v->level == 0) ? v : nullptr;
}

bool tTWEXform::assignIvar(const fldval& which, const fldval& value) {
  fldval w = which;
  ivar* v = w.gettype() == kCharacter ? findIvar(textOf(w)) : findIvar(w.getlong() & 0xFFFF);
  if (!v) return false;
  tTWEXdataRef* ref =
      getDataRef(w.gettype() == kCharacter ? static_cast<int64_t>(ivarNumber(v)) : static_cast<int64_t>(w.getlong()));
  if (!ref->putfval(value)) return false;
  ref->clearIVState();
  refreshComponents(v->name);
  return true;
}

void tTWEXform::userChanged(tTWEXobj* obj, const std::string& text) {
  if (!obj) return;
  if (ivar* v = obj->dataName.empty() ? nullptr : findIvar(obj->dataName)) {
    v->value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    markAltered(v);
    return;
  }
  obj->text = text;
}

void tTWEXform::addAlteredIvars(lsttype* message) {
  // Those of every form shown with it: the top-level form's and its
  // subforms'.
  tTWEXform* top = this;
  while (top->holder && top->holder->form) top = top->holder->form;
  top->addAlteredTree(message);
}

void tTWEXform::addAlteredTree(lsttype* message) {
  // The subforms' classes: the one shown, then each one kept.
  for (tTWEXobj* o : std::vector<tTWEXobj*>(mObjects)) {
    tTWEXsubform* sub = o->asSubform();
    if (!sub || !sub->subform) continue;
    sub->subform->addAlteredTree(message);
    for (tTWEXmultiForm* r = sub->records.get(); r; r = r->next.get())
      if (r->kept) sub->withRecord(*r, [message](tTWEXform& f) { f.addAlteredTree(message); });
  }
  // Each reference changed, newest first: a list whose current line (and
  // selection) changed sends only its line, any other change the value.
  for (tTWEXdataRef& ref : mDataRefs) {
    if (ref.state < eIVStateAltered) continue;
    const eIVState state = ref.state;
    ref.state = eIVStateUnchanged;
    const fldval* value = refValue(ref);
    if (!value) continue;
    lsttype* list = value->gettype() == kList || value->gettype() == kRow ? const_cast<fldval*>(value)->getlist(0, 1, 0)
                                                                          : nullptr;
    const bool lineOnly = list && state > eIVStateAltered;
    const int32_t kind = !lineOnly                          ? eTWEXparamInstVar
                         : state == eIVStateLine          ? eTWEXparamInstVarLine
                         : state == eIVStateLineSelection ? eTWEXparamInstVarSelection
                                                          : eTWEXparamInstVarLineSelect;
    const int32_t r = wire::addrow(message, kind);
    wire::setlong(message, r, 2, mNumber);
    wire::setlong(message, r, 3, ref.getServerNotation());
    if (!lineOnly) {
      fldval v = *value;
      v.makemine1();
      // An item reference goes as the notation the executor makes of it
      // (the server finds the item by that text), a whole variable else
      // as its declared type.
      std::string notation;
      tTWEXexec* exec = mInst ? mInst->executor() : nullptr;
      if (v.gettype() == kItemref && exec && exec->getItemRefText(v, &notation, this, nullptr)) {
        v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(notation.data()), static_cast<int32_t>(notation.size()), 0);
        wire::set(message, r, 4, v);
        continue;
      }
      const ivar& declared = mIvars[static_cast<size_t>(ref.pathNumbers()[0]) - 1];
      if (ref.path.empty() && declared.type != fftNone && declared.type != v.gettype() && !list)
        v.conv(static_cast<ffttype>(declared.type), static_cast<short>(declared.subtype));
      wire::set(message, r, 4, v);
      continue;
    }
    wire::setlong(message, r, 4, list->isrow() ? 1 : list->curline());
    if (kind == eTWEXparamInstVarSelection) {
      fldval selection;
      list->getselectionstate(selection);
      wire::set(message, r, 5, selection);
    }
  }
}

void tTWEXform::setIvarsData(const uchar* data, int32_t length) {
  if (!data || length <= 0) return;
  short err = 0;
  rdeftype def(err);
  if (err) return;
  // The form's own variables: those of level 0, which come first.
  const auto own = static_cast<short>(std::find_if(mIvars.begin(), mIvars.end(), [](const ivar& v) { return v.level != 0; }) -
                                      mIvars.begin());
  if (!defineIvars(def, mIvars, static_cast<size_t>(own), kStoredCharLength)) return;
  const short count = own;
  crbtype row(&def, 0, 1, err);
  if (err || !row.setrec(data, length, 0)) return;
  row.recset(1);
  for (short n = 1; n <= count; ++n) {
    fldval value;
    row.getfval(n, 127, 255, value);
    // A copy borrows: the variable makes its copy its own.
    fldval& kept = mIvars[static_cast<size_t>(n - 1)].value;
    kept = value;
    kept.makemine1();
  }
  refreshComponents();
}

bool tTWEXform::defineIvars(rdeftype& def, const std::vector<ivar>& vars, size_t count, int32_t charLength) {
  count = std::min(count, std::min(vars.size(), static_cast<size_t>(rdeftype::kMaxFields)));
  for (size_t i = 0; i < count; ++i) {
    const auto n = static_cast<short>(i + 1);
    finfotype info;
    info.type = vars[i].type;
    info.length = vars[i].type == kCharacter ? charLength : 0;
    def.setfinfo(n, info);
    def.setname(n, str255(vars[i].name.c_str(), kCsetPlatform));
  }
  return count > 0;
}

rdeftype* tTWEXform::InstVarsRdef() {
  mIvarsCrb.reset();
  mIvarsRdef.reset();
  short err = 0;
  auto def = std::make_shared<rdeftype>(err);
  if (err || !defineIvars(*def, mIvars, mIvars.size(), kStoredCharLength)) return nullptr;
  mIvarsRdef = def;
  return mIvarsRdef.get();
}

crbtype* tTWEXform::InstVarsCrb() {
  rdeftype* def = InstVarsRdef();
  if (!def) return nullptr;
  short err = 0;
  auto row = std::make_shared<crbtype>(def, 0, 0, err);
  if (err) return nullptr;
  for (short n = 1; n <= def->fldcnt(); ++n) {
    fldval value = mIvars[static_cast<size_t>(n - 1)].value;
    row->putfval(n, value);
  }
  mIvarsCrb = row;
  return mIvarsCrb.get();
}

tTWEXform::ivar* tTWEXform::findIvar(int32_t level, int32_t numberInLevel) {
  for (ivar& v : mIvars)
    if (v.level == level && v.numberInLevel == numberInLevel) return &v;
  return nullptr;
}

// ---------------------------------------------------------------- client methods

namespace {

// Columns of a class level's methods: name, lines, local variables, the
// identifier and operation, the two numbers the server knows it by.
constexpr short kMethName = 1, kMethLines = 3, kMethLocals = 4, kMethId = 7, kMethOp = 8, kMethIdA = 9, kMethIdB = 10;
constexpr int32_t kMaxLevels = 64;
constexpr int32_t kMaxMethodBytes = 4 << 20;

// Whether a method's lines are whole: each line's header and operand data
// lie inside the block.
bool wholeLines(const std::vector<uchar>& b) {
  const int32_t size = static_cast<int32_t>(b.size());
  for (int32_t at = 1; at < size;) {
    uint16_t cmd = 0;
    int32_t hdr = 0, n = 0;
    if (!twexec::lineHeader(b.data() + at, size - at, cmd, hdr, n)) return false;
    at += hdr + n;
  }
  return true;
}

}  // namespace

int32_t tTWEXform::setMethods(const fldval& value) {
  mMethods.clear();
  fldval v = value;
  if (v.isnull() || (v.gettype() != kList && v.gettype() != kRow)) return 0;
  lsttype* list = v.getlist(0, 1, 0);
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    const int32_t first = wire::getlong(list, line, 1), last = wire::getlong(list, line, 2);
    if (first < 0 || last < first || last >= kMaxLevels) return kTWEXunknownReply;
    for (int32_t level = first; level <= last; ++level) {
      fldval cell = wire::get(list, line, static_cast<short>(level + 3));
      if (cell.isnull() || cell.gettype() == fftNone) continue;
      if (cell.gettype() != kList && cell.gettype() != kRow) return kTWEXunknownReply;
      lsttype* methods = cell.getlist(0, 1, 0);
      for (int32_t m = 1; methods && m <= methods->linecnt(); ++m) {
        clientMethod cm;
        cm.field = line - 1;
        cm.level = static_cast<int16_t>(level);
        cm.name = wire::text(methods, m, kMethName);
        cm.id = wire::getlong(methods, m, kMethId);
        cm.op = wire::getlong(methods, m, kMethOp);
        cm.idA = wire::getlong(methods, m, kMethIdA);
        cm.idB = wire::getlong(methods, m, kMethIdB);
        cm.lines = wire::bytes(methods, m, kMethLines);
        if (cm.lines.size() > static_cast<size_t>(kMaxMethodBytes) || !wholeLines(cm.lines)) return kTWEXunknownReply;
        fldval locals = wire::get(methods, m, kMethLocals);
        if (!locals.isnull() && locals.gettype() == fftRecordDefinition)
          if (rdeftype* def = locals.getrdef(1, 1)) cm.locals.reset(def);
        mMethods.push_back(std::move(cm));
      }
    }
  }
  return 0;
}

bool tTWEXform::findMethod(tTWEXobj* obj, int32_t lowLevel, int32_t highLevel, int32_t id, const std::string* name,
                           int32_t op, method_info& info) {
  constexpr int32_t kAnyLevel = 999;
  const int32_t field = obj ? obj->number : 0;
  const clientMethod* best = nullptr;
  for (const clientMethod& m : mMethods) {
    if (m.field != field || m.level < lowLevel || m.level > highLevel || m.op != op) continue;
    const bool match = id != 0 ? m.id == id : name && equalNoCase(m.name, *name);
    if (match && (!best || m.level < best->level)) best = &m;
  }
  if (best) {
    info.form = this;
    info.object = obj;
    info.method = best;
    info.level = best->level;
    info.idA = best->idA;
    info.idB = best->idB;
    return true;
  }
  if (tTWEXform* shown = obj && obj->form == this ? obj->shownClass() : nullptr)
    return shown->findMethod(nullptr, 0, kAnyLevel, id, name, op, info);
  return false;
}

void tTWEXform::applyStyles() {
  if (!mInst) return;
  for (auto& o : mObjects) {
    std::string name;
    if (o->fieldStyle != 0 && mInst->gGetStyleName(o->fieldStyle, name)) mInst->applyFldStyle(*o, name, tTWEXinst::kStyleAll);
  }
}

namespace {

// A form and the classes its subforms show, nested ones too.
template <typename Visit>
void eachShownForm(const tTWEXform& f, Visit visit) {
  visit(f);
  for (const auto& o : f.objects())
    if (tTWEXform* shown = o->shownClass()) eachShownForm(*shown, visit);
}

}  // namespace

intptr_t tTWEXform::windowMessage(uint32_t message, uintptr_t wParam) {
  switch (message) {
    case kMsgAppearance:
      if (mInst && mInst->onChanged) mInst->onChanged(mInst, mInst->changedData);
      return 1;
    case kMsgEnableWindows: enableWindows(wParam != 0); return 0;
    default: return 0;
  }
}

void tTWEXform::enableWindows(bool enable) {
  // The kept-enabled objects: the form's own and those the classes its
  // subforms show name.
  std::vector<const tTWEXobj*> kept;
  eachShownForm(*this, [&](const tTWEXform& f) {
    if (const tTWEXobj* k = f.getObjectByNameOrIdent(f.keptEnabledObject)) kept.push_back(k);
  });
  if (kept.empty()) {
    disabled = !enable;
    doSetCursor(kCursorArrow);
    return;
  }
  if (!mHoldsDisabled) {
    // The fields enabled now, but the kept ones, by form and ident: a class
    // switched meanwhile leaves no dangling entry.
    mDisabledFields.clear();
    eachShownForm(*this, [&](const tTWEXform& f) {
      for (const auto& o : f.objects())
        if (o->kind == eTWEXobjField && o->active && !o->windowDisabled &&
            std::find(kept.begin(), kept.end(), o) == kept.end())
          mDisabledFields.emplace_back(f.formNumber(), o->ident);
    });
    mHoldsDisabled = true;
  }
  for (const auto& [number, ident] : mDisabledFields) {
    tTWEXform* f = number == mNumber ? this : findSubform(number);
    if (!f) continue;
    for (const auto& o : f->objects()) {
      if (o->ident != ident || o->windowDisabled == !enable) continue;
      o->windowDisabled = !enable;
      if (o->ext) o->ext->enabledState(o->effectivelyActive());
      if (!enable && mInst) mInst->dropCurField(o);
    }
  }
  if (enable) {
    mDisabledFields.clear();
    mHoldsDisabled = false;
  }
}
