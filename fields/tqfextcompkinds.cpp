// The picture, push button, check box, radio button and icon array fields
// a component builds on: each made from its record as the built-in field
// is, the icon array's entries drawn by the component where it will.

#include "fields/tqfextcompkinds.h"

#include <utility>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "plugins/compmanager.h"
#include "sdk/extcomp.h"

namespace {

// A field of Kind for component id of item, made with the built-in
// field's own arguments (own), then given its record's columns as the
// built-in field takes them.
template <class Kind, class... Own>
Kind* makekind(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item, int32_t compid,
               uint8_t kind, const std::string& library, const std::string& component, Own... own) {
  // The constructor takes the address of create, while fromrecord below takes create itself. The
  // kind's extra arguments come last, in the order the maker gave them.
  auto* f = new Kind(&create, loc, item, compid, kind, library, component, own...);
  // The choice is made while compiling: a Kind whose fromrecord accepts create gets it, the others
  // get the record and loc alone. A Kind with neither form does not compile. The record is passed
  // on unchecked, so a null one reaches fromrecord.
  if constexpr (requires { f->fromrecord(record, create, loc); })
    f->fromrecord(record, create, loc);
  else
    f->fromrecord(record, loc);
  // The caller receives a plain pointer; nothing here keeps or deletes the field.
  return f;
}

}  // namespace

tqfPictureExtComp* tqfPictureExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                              EXTCompItem* item, int32_t compid, uint8_t kind,
                                              const std::string& library, const std::string& component) {
  return makekind<tqfPictureExtComp>(record, create, loc, item, compid, kind, library, component);
}

tqfPushExtComp* tqfPushExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                        EXTCompItem* item, int32_t compid, uint8_t kind, const std::string& library,
                                        const std::string& component) {
  // The push button's constructor needs its mode and flags, so both are read before makekind
  // creates the field and applies the rest of the record. Without a record both are 0.
  const auto mode = record ? static_cast<int32_t>(record->getlong(kColButtonMode)) : 0;
  const auto rules = record ? static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) : 0u;
  return makekind<tqfPushExtComp>(record, create, loc, item, compid, kind, library, component, mode, rules);
}

tqfCheckExtComp* tqfCheckExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                          EXTCompItem* item, int32_t compid, uint8_t kind,
                                          const std::string& library, const std::string& component) {
  return makekind<tqfCheckExtComp>(record, create, loc, item, compid, kind, library, component);
}

tqfRadioExtComp* tqfRadioExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                          EXTCompItem* item, int32_t compid, uint8_t kind,
                                          const std::string& library, const std::string& component) {
  return makekind<tqfRadioExtComp>(record, create, loc, item, compid, kind, library, component);
}

tqfIconArrayExtComp* tqfIconArrayExtComp::makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc,
                                                  EXTCompItem* item, int32_t compid, uint8_t kind,
                                                  const std::string& library, const std::string& component) {
  // The extra argument is written as uchar{0} because Own is deduced from it; a bare 0 would reach
  // the constructor as an int.
  return makekind<tqfIconArrayExtComp>(record, create, loc, item, compid, kind, library, component, uchar{0});
}

int16_t tqfPictureExtComp::doClipMenuItem(int32_t command) {
  static constexpr std::pair<int32_t, intptr_t> kOffered[] = {
      {kCmdCut, 2}, {kCmdCopy, 4}, {kCmdPaste, 3}, {kCmdUndo, 1}};
  // What the component passes on comes back here: the picture does it.
  if (mOffering || !asks()) return tqfUpicture::doClipMenuItem(command);
  // At most one entry matches. A command outside the table leaves the loop without the component
  // being asked.
  for (const auto& [offered, code] : kOffered) {
    if (offered != command) continue;
    // Set for the length of the call, so that the same command coming back through this method
    // goes straight to the picture instead of asking the component again without end.
    mOffering = true;
    // The component may delete this field while it handles the message, so the id is taken
    // beforehand, while the field can still be read.
    const int32_t unique = uniqueid();
    const intptr_t taken = callcomponent(kMsgEditCommand, 2, code);
    // Once the field is gone no member may be touched, so this test has to stay ahead of the reset
    // of mOffering.
    if (!tqfld::isValid(this, unique)) return 0;
    mOffering = false;
    if (taken != 0) return 0;
  }
  return tqfUpicture::doClipMenuItem(command);
}

uint32_t tqfPictureExtComp::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                    unsigned long extra) {
  // For this message wParam holds the control code and lParam its argument. Codes not listed leave
  // the switch and go on to the base WndProc.
  if (msg == kMsgCompControl) {
    switch (wParam) {
      case kCtlPictureScrollRange: setPicturesScrollRange(); return 0;
      case kCtlPictureNoRedraw: setnodataredraw(lParam != 0 ? 1 : 0); return 0;
      case kCtlEraseBackground:
        // The parameter hwnd hides the method of the same name, hence this->hwnd(). With no
        // context or no window nothing is erased, yet the code still counts as handled.
        if (lParam != 0 && this->hwnd() != nullptr)
          tqfld::eraseBackGround(this->hwnd(), reinterpret_cast<HDCstruct*>(lParam));
        return 0;
      default: break;
    }
  }
  return tqfExtCompOn<tqfUpicture>::WndProc(hwnd, msg, wParam, lParam, extra);
}

bool tqfPictureExtComp::udGetFnXn(fldfnxn& out) {
  if (mReportMode != tqfBaseExtcomp::kReportNone) return tqfBaseExtcomp::reportFnXn(this, out);
  return tqfUpicture::udGetFnXn(out);
}

tqappfile* tqfPictureExtComp::getApp(tqappfile* def) const {
  if (mReportMode == tqfBaseExtcomp::kReportNone) return tqfUpicture::getApp(def);
  // In a report def is not used. The cast is there because reportlibrary takes a pointer to a
  // non-const field.
  return tqfBaseExtcomp::reportlibrary(const_cast<tqfPictureExtComp*>(this));
}

bool tqfPictureExtComp::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (mReportMode == tqfBaseExtcomp::kReportNone) return tqfExtCompOn<tqfUpicture>::paint(hwnd, ps);
  if (ps != nullptr && ps->dc != nullptr) paintplaceholder(ps->dc);
  return true;
}

void tqfPictureExtComp::paintplaceholder(HDCstruct* dc) {
  // Rectangles here include their last row and column: a height of 20 gives a bottom of 19. The
  // field's own size serves only when there is no window to ask.
  qrect r{0, 0, static_cast<int16_t>(height() - 1), static_cast<int16_t>(width() - 1)};
  if (haswindow()) WNDgetClientRect(this->hwnd(), &r);
  // Keeps the whole area, for the frame and the knobs; r goes on to be inset by the border and
  // places the icon and the number.
  const qrect client = r;
  int16_t style = 0;
  repmodfmt(this, false, [&](crbtype& record) { style = static_cast<int16_t>(record.getlong(convrec::kObj3DKind)); });
  if (style != 0) {
    WNDborderStruct border(style, WNDborderPen{}, kPlaceholderBorderWidth, kPlaceholderBorderWidth,
                           kPlaceholderBorderColour);
    border.widthC = kPlaceholderBorderWidth;
    WNDpaintBorder(nullptr, dc, &r, &border);
    doInsetBorderRect(nullptr, &r, &border, 0);
  }
  constexpr int32_t kCentred = 2;
  // The control icon's 16-pixel cell of its library's strip (row in the
  // high half of the position, column in the low), centred.
  constexpr int32_t kCell = 16;
  // The 1 makes up for the inclusive edges. With top 0 and bottom 99 this gives (0 + 99 + 1 - 16)
  // / 2 = 42, so the icon covers rows 42 to 57. An area smaller than the cell gives a negative
  // start, and the icon overhangs evenly.
  const int32_t v = (r.top + r.bottom + 1 - kCell) / 2, h = (r.left + r.right + 1 - kCell) / 2;
  qrect centred{static_cast<int16_t>(v), static_cast<int16_t>(h), static_cast<int16_t>(v + kCell - 1),
                static_cast<int16_t>(h + kCell - 1)};
  int32_t position = 0;
  EXTCompItem* item = component();
  HPIXMAPstruct* strip = item != nullptr ? item->getControlIconOf(componentname(), position) : nullptr;
  if (strip != nullptr) {
    // A position of 0x00020003 is row 2, column 3: the cell then runs from top 32, left 48 to
    // bottom 47, right 63.
    const int32_t row = position >> 16, column = position & 0xFFFF;
    const qrect cell{static_cast<int16_t>(row * kCell), static_cast<int16_t>(column * kCell),
                     static_cast<int16_t>(row * kCell + kCell - 1), static_cast<int16_t>(column * kCell + kCell - 1)};
    GDIdrawHPIXMAP(dc, strip, &cell, &centred, true);
  } else {
    qrect within = r;
    if (!GDIdrawManagedPicture(dc, kPlaceholderIcon, within, kCentred, kCentred, true, true, getApp(), nullptr))
      GDIdrawIcon(dc, kPlaceholderIcon, &centred, false, true);
  }
  // Drawn after the icon, and only where no border style was found, so a field never gets both.
  if (style == 0) GDIframeRect(dc, &client);
  qrect named = r;
  paintNumber(dc, &named, nullptr, 0);
  // The knobs come last so that nothing drawn above covers them.
  if (isdesignselected()) drawKnobSquares(dc, client, lookslocked());
}

void tqfPictureExtComp::setPicturesScrollRange() {
  if (!asks() || !haswindow() || (state(2) & kState2Design)) return tqfUpicture::setPicturesScrollRange();
  const auto style = static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle));
  const bool across = (style & kWShScroll) != 0, down = (style & kWSvScroll) != 0;
  // With neither scroll bar there is no range to set, so the component is not asked.
  if (!across && !down) return;
  qrect size{};
  // The component fills size through the pointer during the call; an answer of 0 means it gave
  // none.
  if (callcomponent(kCompPictureSize, 0, reinterpret_cast<intptr_t>(&size)) == 0)
    return tqfUpicture::setPicturesScrollRange();
  // Ranges count scroll units, not pixels, and a part unit is dropped: left 0, right 644 and a
  // unit of 8 give 645 / 8 = 80. The unit must not be 0.
  if (across) WNDsetScrollRange(hwnd(), 0, 0, (size.right - size.left + 1) / scrollunit(0), pageUnits(0), 1);
  if (down) WNDsetScrollRange(hwnd(), 1, 0, (size.bottom - size.top + 1) / scrollunit(1), pageUnits(1), 1);
}

void tqfIconArrayExtComp::drawEntryIcon(HDCstruct* dc, int32_t line, const qrect& icon, bool selected) {
  if (!componentdraws(kCompDrawEntryIcon, dc, line, icon, true, selected))
    tqfIconArray::drawEntryIcon(dc, line, icon, selected);
}

void tqfIconArrayExtComp::drawEntryText(HDCstruct* dc, int32_t line, const qrect& text, bool selected) {
  if (!componentdraws(kCompDrawEntryText, dc, line, text, false, selected))
    tqfIconArray::drawEntryText(dc, line, text, selected);
}

bool tqfIconArrayExtComp::componentdraws(uint32_t message, HDCstruct* dc, int32_t line, const qrect& part, bool icon,
                                         bool selected) {
  // Lines count from 1. One outside the list is never offered, and the false answer makes the icon
  // array draw it.
  if (!asks() || line < 1 || line > lineCount()) return false;
  // The entry lies where its part does: the cell's rectangles moved by
  // what moves the part from its place in the cell.
  qrect entry, iconpart, textpart;
  // Asking for the cell at 0, 0 gives the layout without an offset. If the icon's home top is 4
  // and it is now drawn at 104, down is 100, and an entry of 0 to 59 becomes 100 to 159.
  getEntryRectangles(0, 0, entry, iconpart, textpart);
  const qrect& home = icon ? iconpart : textpart;
  const int32_t down = part.top - home.top, across = part.left - home.left;
  EXTIconArrayInfo info;
  info.dc = dc;
  info.line = line;
  info.top = entry.top + down;
  info.left = entry.left + across;
  info.bottom = entry.bottom + down;
  info.right = entry.right + across;
  info.partTop = part.top;
  info.partLeft = part.left;
  info.partBottom = part.bottom;
  info.partRight = part.right;
  info.dragImage = drawingdragimage() ? 1 : 0;
  // A drag image never shows a current line, even when it holds the list's current one; otherwise
  // the field must also have the focus.
  info.current = !drawingdragimage() && line == list().curline() && hasfocus() ? 1 : 0;
  info.selected = selected ? 1 : 0;
  info.smallIcons = (viewflags() & kSmallIcons) ? 1 : 0;
  // This must outlive the call below, since info carries a pointer taken from it. The info itself
  // is on the stack, so its address is good only until callcomponent returns.
  listreference shown(&list());
  info.list = static_cast<void*>(shown.outer);
  return callcomponent(message, 0, reinterpret_cast<intptr_t>(&info)) != 0;
}

bool tqfPictureExtComp::printobject(HDCstruct* dc, const qrect& r, const fldval& value, uintptr_t flags) {
  if (dc == nullptr) return false;
  // The component is asked first, with a copy of value; any answer but 0 ends the work here. When
  // asks() is false the value's own picture is tried at once.
  if (asks() && EXTpaintWithin(dc, r, [&](intptr_t record) {
        return callcomponent(kCompPaintObject, flags, record, new fldval(value));
      }) != 0)
    return true;
  uchar* data = nullptr;
  int32_t length = 0;
  hptrlock lock;
  // The lock is declared outside this call so that it lasts until the picture has been drawn from
  // data. An empty value ends in false just below.
  const_cast<fldval&>(value).getbinary(data, length, lock);
  if (data == nullptr || length <= 0) return false;
  qrect at = r;
  GDIdrawPicture(dc, data, length, 0, &at, false, false);
  return true;
}
