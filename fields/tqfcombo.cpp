// Combo boxes: the entry part and the drop button, the matching of the
// entry text to a line, the keys shared between the entry part and the
// list, and the user combo box's data item, record and notation.

#include "fields/tqfcombo.h"

#include <algorithm>
#include <cctype>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "data/dmcparms.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/evcodes.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/gdibuttons.h"

namespace {

// Starts a style sequence inside a line's text; sStripStyles drops everything from this character
// through the next "#".
constexpr char kEscape = 27;
// The drag mode that drags the field's data.
constexpr uchar kDragModeData = 1;
// These bits are or-ed together in paint and handed to GDIdrawComboButton, so a button can look
// pressed and inactive at once.
constexpr uint32_t kComboPressed = 0x0001;
constexpr uint32_t kComboInactive = 0x0010;
// The entry part lies this far left of the button.
constexpr int32_t kEditGap = tqfDroplist::buttonWidth + tqfDroplist::buttonGap + 2;
// ownattrib answers this attribute with 0 and the next one with 1, whatever the operation is.
constexpr short kAttNone = attnums::kOwnValue;
constexpr short kAttAlwaysOne = kAttCanAssign;
constexpr short kAttDefaultLines = 743;
constexpr short kOpIsCalc = 30;
// The upper limit for the number of dropped lines. makefld and ownattrib both check against it, so
// a record and an assignment accept the same range, 1 to 50.
constexpr int32_t kMostDropLines = 50;
constexpr short kColDropLines = 35;
// The row of column 3: the list variable's and the default lines' columns.
constexpr short kRowListVar = 1;
// Positions in the row of column 3 count from 1, while the vector that saveowncolumns writes
// counts from 0. Both must keep the same order: list variable, then default lines.
constexpr short kRowDefaultLines = 2;
// The entry part's inset above and below its text.
constexpr int32_t kTextInset = 1;

// Changes case byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values other than EOF.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Copies the bytes out while the lock object is still in scope. A null pointer or a length of 0
// gives an empty string, so callers can't tell an empty value from one without text.
std::string textofvalue(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

}  // namespace

// ---------------------------------------------------------------- the entry part

tqfComboEdit::tqfComboEdit(FLDcreateStruct* create, tqfComboBox* owner) : tqfEdit(create), mOwner(owner) {}

// The owner sees each key first and hands back what it does not use through editkey. It must not
// call this method for that, or the two would call each other without end.
bool tqfComboEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  return mOwner->key(hwnd, msg, k, mayRunMethods);
}

bool tqfComboEdit::editkey(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

// In a toolbar, a plain mouse move goes to the tool group. While the mouse is captured the move
// stays here, so that a selection being dragged out carries on.
bool tqfComboEdit::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMmouseMove && !WNDhasCapture(hwnd, kCaptureMouse) && mOwner->intoolbar())
    return tqfToolGroup::passmove(this, hwnd, k, point, mayRunMethods);
  return tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
}

// The active bit and the read-only state are copied from the owner before the base call, so the
// base works from the current values. The owner's state must therefore be set before this runs; in
// design mode the entry part is inactive.
void tqfComboEdit::setFlags() {
  // Active with the combo box; read-only while it is not enabled.
  const bool active = mOwner->isActive() && !(mOwner->state(2) & kState2Design);
  if (active) state(2) |= kState2Active;
  else state(2) &= static_cast<uchar>(~kState2Active);
  setReadOnly(mOwner->isReadOnly());
  tqfEdit::setFlags();
}

// ---------------------------------------------------------------- the combo box

tqfComboBox::tqfComboBox(FLDcreateStruct* create) : tqfDroplist(kKind, create) {}
tqfComboBox::tqfComboBox(int32_t kind, FLDcreateStruct* create) : tqfDroplist(kind, create) {}

// The base setup comes first because setupEdit measures this field's window and uses it as the
// parent. An entry part that already exists is kept.
bool tqfComboBox::setup(FLDcreateStruct* create) {
  if (!tqfDroplist::setup(create)) return false;
  return editPart != nullptr || setupEdit();
}

// Places the entry part 1 inside the client area at the top, left and bottom, and kEditGap short
// of the right edge. For a client area 20 high and 100 wide it runs from 1 to 19 vertically and
// from 1 to 100 - kEditGap horizontally. In design mode it is set up but hidden.
bool tqfComboBox::setupEdit() {
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  FLDcreateStruct c;
  c.parent = this;
  c.parentwnd = hwnd();
  c.rect = qrect{client.top + 1, client.left + 1, client.bottom - 1, client.right - kEditGap};
  editPart = new tqfComboEdit(&c, this);
  editPart->setTextSpec(textspec());
  editPart->setBackgroundFill(backpattern(), forecolour(), backcolour());
  if (!editPart->setup(&c)) return false;
  if (state(2) & kState2Design) editPart->setVisible(0);
  return true;
}

std::string tqfComboBox::entrytext() const { return editPart ? editPart->gettext() : std::string(); }

void tqfComboBox::setentrytext(const std::string& text) {
  if (editPart) editPart->settext(text);
}

// An escape character, the "c5#" after it and "Red" give "Red". An escape with no "#" after it is
// not treated as a style: it and the rest of the text are kept as they are.
std::string tqfComboBox::sStripStyles(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEscape) {
      const size_t end = text.find('#', i + 1);
      if (end == std::string::npos) {
        out += text.substr(i);
        break;
      }
      i = end + 1;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// With no current line this does nothing, so typed text that matches no line survives. The undo
// state has to be saved before the text is replaced.
void tqfComboBox::updateFromCurrentLine() {
  const int32_t line = curline();
  if (line == 0 || editPart == nullptr) return;
  // The line's text becomes the entry part's data, which undo can take
  // back, all of it selected.
  const std::string text = sStripStyles(getLine(line));
  editPart->saveUndo();
  editPart->setSelection(0, 0);
  editPart->setdatatext(text, 0);
  editPart->setSelection(0, static_cast<int32_t>(editPart->gettext().size()));
  tqfDroplist::updateFromCurrentLine();
}

void tqfComboBox::setLineFromEdit(uchar now) {
  if (list() == nullptr) return;
  const std::string entry = upper(entrytext());
  // A current line that already matches is kept, so with duplicate lines the choice does not jump
  // to the first of them. The entry text is not rewritten either: a typed "red" stays "red" on the
  // line "Red".
  if (upper(sStripStyles(getLine(curline()))) == entry && curline() != 0) return;
  int32_t found = 0;
  for (int32_t line = 1; line <= linecount() && found == 0; line++)
    if (upper(sStripStyles(getLine(line))) == entry) found = line;
  // An empty entry skips this pass, since every line begins with an empty text. It can still match
  // an empty line in the pass above.
  for (int32_t line = 1; line <= linecount() && found == 0 && !entry.empty(); line++)
    if (upper(sStripStyles(getLine(line))).compare(0, entry.size(), entry) == 0) found = line;
  list()->setcurline(found);
  checkList1();
  if (now) updateFromCurrentLine();
}

// Matches the entry text to a line before the list opens, which also completes the text: with
// "Redwood" in the list, a typed "re" becomes "Redwood". A leftover restore request is cleared so
// that this opening can end in a choice.
void tqfComboBox::drop(uchar open) {
  if (open && !isdropped()) {
    setLineFromEdit(1);
    restoreOnClose = 0;
  }
  tqfDroplist::drop(open);
}

// Unlike setLineFromEdit this compares with case, so "red" does not count as the line "Red" and
// gives 0.
int32_t tqfComboBox::popupline() {
  const int32_t line = curline();
  if (line < 1 || line > linecount()) return 0;
  return entrytext() == sStripStyles(getLine(line)) ? line : 0;
}

// Ends a drop in one of two ways: it takes the given line, or it goes back to the line that was
// current at opening. killFocus, key and udVisChanged set the flags that decide this before they
// close the list, and they are reset here for the next opening.
void tqfComboBox::closed(int32_t line) {
  closepopup();
  // A field whose window is gone is restored too, and returns below before anything is drawn or
  // notified.
  if (restoreOnClose || !haswindow()) {
    // If no line was current at opening but one is now, both the entry text and the line are
    // cleared. If none is current now either, the typed text is left alone.
    if (lineatopen() != 0) {
      list()->setcurline(lineatopen());
    } else if (curline() != 0) {
      setentrytext(std::string());
      list()->setcurline(0);
    }
  } else if (line > 0 && list()) {
    list()->setcurline(line);
  }
  clearcancelclose();
  // Copied before the reset because the notification comes last. Restoring alone does not suppress
  // it; only silentClose does.
  const bool silent = silentClose != 0;
  restoreOnClose = 0;
  silentClose = 0;
  if (!haswindow()) return;
  updateFromCurrentLine();
  inval(nullptr);
  if (!silent) notifyline(mMayRun);
}

// Draws the background and the drop button only; the text belongs to the entry part's own window.
// The button ends 1 inside the right edge, so in a client area 100 wide it spans 99 - buttonWidth
// to 99. The inactive look is left out in design mode.
bool tqfComboBox::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  eraseBackGroundRect(hwnd, ps->dc, client);
  qrect button{client.top + 1, client.right - 1 - buttonWidth, client.bottom - 1, client.right - 1};
  uint32_t flags = buttonpressed() ? kComboPressed : 0;
  if ((!isActive() || isReadOnly()) && !(state(2) & kState2Design)) flags |= kComboInactive;
  GDIdrawComboButton(ps->dc, &button, flags);
  return true;
}

bool tqfComboBox::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (k == nullptr || editPart == nullptr) return tqfld::key(hwnd, msg, k, mayRunMethods);
  // Kept for closed, which has no such parameter of its own and needs it when it notifies.
  mMayRun = mayRunMethods;
  const bool focused = hasfocus() || editPart->hasfocus();
  const int32_t v = k->getvchar();
  if (msg == kWMkeyDown && v == vkTab) {
    // Tab on an open list takes the popup's line, as a choice does, and then still goes to the
    // base.
    if (isdropped() && focused) {
      if (tqfPopupDropList* p = openPopup()) closed(p->curline());
    }
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
  if (msg == kWMkeyDown && focused && isActive()) {
    if (!isdropped()) {
      // Arrows alone or with control step through the lines. With option and no control they fall
      // to the tests below, where down opens the list and up is swallowed.
      if ((v == vkUp || v == vkDown) && (!k->isoption() || k->iscontrol())) {
        const int32_t count = linecount();
        const int32_t line = curline();
        const int32_t next = v == vkDown ? std::min(line + 1, count) : std::max(line - 1, count > 0 ? 1 : 0);
        if (!isReadOnly() && next != line && next > 0) {
          list()->setcurline(next);
          updateFromCurrentLine();
          notifyline(mayRunMethods);
        }
        // Taken even when nothing moved or the field is read-only, so the entry part never gets
        // these keys.
        return true;
      }
      if (v == vkDown && k->isoption()) {
        if (!isReadOnly()) drop(1);
        return true;
      }
      if (v == vkUp && k->isoption()) return true;
    } else {
      // The restore request must be set before the list is closed, as closed reads it.
      if (v == vkEscape) {
        restoreOnClose = 1;
        drop(0);
        return true;
      }
      if (v == vkUp || v == vkDown || v == vkReturn || v == vkEnter) {
        tqfPopupDropList* p = openPopup();
        return p ? p->key(*k) : true;
      }
    }
  }
  // Everything else types into the entry part; a changed text leaves no
  // line current.
  const std::string before = editPart->gettext();
  const bool taken = editPart->editkey(editPart->hwnd(), msg, k, mayRunMethods);
  // Comparing the text keeps the line current for keys that only move the caret or the selection.
  // After a real change the open popup is cleared as well, so that it does not go on marking a
  // line the text has left.
  if (taken && msg == kWMkeyDown && editPart->gettext() != before && list()) {
    list()->setcurline(0);
    if (tqfPopupDropList* p = openPopup(); p && isdropped()) p->setcurline(0);
  }
  return taken;
}

void tqfComboBox::setFocus() {
  tqfld::setFocus();
  if (editPart) editPart->setFocus();
}

// Losing the focus with the list open counts as a cancel: the line from the opening comes back and
// no event is sent. Both flags are set before drop, and the list closes before the focus is given
// up.
void tqfComboBox::killFocus() {
  if (isdropped()) {
    restoreOnClose = 1;
    silentClose = 1;
    drop(0);
  }
  tqfld::killFocus();
  if (editPart && editPart->hasfocus()) editPart->killFocus();
}

// The entry part does the dragging for the combo box, so it is given the current drag mode and
// drop flags on each drag message. Starting a drag, making its image and setting its type go to
// it; the other steps stay with the field base.
bool tqfComboBox::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           uchar mayRunMethods) {
  if (editPart == nullptr || msg != kMsgDragDrop) return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  editPart->setdragmode(dragmode());
  editPart->setdropflags(dropflags());
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved: {
      if (isdropped() || lParam == 0) return false;
      // lParam points to the caller's point. It is copied because mapping it to the entry part's
      // window changes it.
      qpoint p = *reinterpret_cast<const qpoint*>(lParam);
      qrect client;
      WNDgetClientRect(hwnd, &client);
      const bool onButton = p.h >= client.right - buttonWidth && p.h <= client.right;
      // Outside design mode, a press on the drop button of an active field never starts a data
      // drag, which leaves the press free to open the list.
      if (!(state(2) & kState2Design) && isActive() && dragmode() == kDragModeData && onButton) return false;
      WNDmapWindowPoint(hwnd, editPart->hwnd(), &p);
      return editPart->dragDrop(editPart->hwnd(), msg, wParam, reinterpret_cast<unsigned long>(&p), mayRunMethods);
    }
    case kDragMakeImage:
    case kDragSetType:
      return editPart->dragDrop(editPart->hwnd(), msg, wParam, lParam, mayRunMethods);
    default:
      return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  }
}

// The bit is set after the base call, so it holds whatever the base works out. The entry part goes
// last because its flags are taken from this field's state.
void tqfComboBox::setFlags() {
  tqfld::setFlags();
  state(1) |= kState1NotTabStop;
  if (editPart) editPart->setFlags();
}

void tqfComboBox::udSetData(uchar redraw) {
  checkList1();
  if (redraw && editPart) editPart->inval(nullptr);
}

// ---------------------------------------------------------------- the user combo box

tqfUComboBox::tqfUComboBox(FLDcreateStruct* create) : tqfComboBox(create) {}

// Builds the field from a class record row. Without a row it has only its location and what
// readlinecalc sets up. Default lines are kept in any case, but fill the list only outside design
// mode and when there is no list variable.
tqfUComboBox* tqfUComboBox::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUComboBox(&create);
  f->mLoc = loc;
  f->readlinecalc(row, loc);
  if (row == nullptr) return f;
  fldfnxn ref;
  row->getfnxn(kColData, loc, ref);
  f->setdataname(ref);
  // The row of column 3: the list variable, then the default lines.
  fldval listvar, lines;
  FLDgetrowvalue(row, kColLines, kRowListVar, listvar);
  FLDgetrowvalue(row, kColLines, kRowDefaultLines, lines);
  if (listvar.gettype() == fftCalculation && !listvar.isempty()) listvar.getfnxn(loc, f->mListVar);
  f->mDefaultLines = textofvalue(lines);
  const bool design = (f->state(2) & kState2Design) != 0;
  if (!design && f->mListVar.isempty1() && !f->mDefaultLines.empty()) f->setLines(f->mDefaultLines);
  const int32_t drop = row->getlong(kColDropLines);
  // Numbers outside 1 to 50 are passed on as 0, the same number saveowncolumns writes for the
  // default count.
  f->setdroplines(static_cast<uint16_t>(drop > 0 && drop <= kMostDropLines ? drop : 0));
  return f;
}

// The field's own columns are written after the base's, so they stand where both write the same
// one.
void tqfUComboBox::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

// Writes the columns makefld reads. A field without a data name leaves that column as it was.
void tqfUComboBox::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  fldfnxn ref;
  if (udGetFnXn(ref)) row->setfnxn(kColData, mLoc, ref);
  std::vector<fldval> inner(2);
  inner[0].setfnxn(mLoc, mListVar);
  inner[1].setchar(kCsetPlatform, reinterpret_cast<const uchar*>(mDefaultLines.data()),
                   static_cast<int32_t>(mDefaultLines.size()), 0);
  FLDputrow(row, kColLines, inner);
  row->setlong(kColDropLines, droplines() == kDefaultDropLines ? 0 : droplines());
  savelinecalc(row);
}

void tqfUComboBox::setlistvariable(const fldfnxn& ref) {
  mListVar.set1(ref);
  checkList1();
}

// Runs before the entry part loads data and when lines are matched, so a changed data name or list
// variable is picked up there. Without a list variable the list is left as it is, which keeps the
// default lines.
void tqfUComboBox::checkList1() {
  // The entry part loads and stores the entry text through the data name.
  fldfnxn ref;
  if (editpart() != nullptr && udGetFnXn(ref)) editpart()->setdataname(ref);
  if (!mListVar.isempty1()) bindlist(mListVar);
}

// The text is remembered even while a list variable is in use, but it reaches the list only
// without one.
void tqfUComboBox::setDefaultLines(const std::string& lines) {
  mDefaultLines = lines;
  if (mListVar.isempty1()) setLines(lines);
}

void tqfUComboBox::udSetData(uchar redraw) {
  if ((state(2) & kState2Design) || !redraw) return;
  // Must come first: it gives the entry part the data name from which it then loads.
  checkList1();
  // The entry part shows the data as any entry field does (null as text,
  // zero shown empty, a list's line).
  if (editpart() != nullptr) editpart()->udSetData(1);
}

// Writes the entry text to the data item only when it differs from the item's value read as text.
// If that read returns anything but 0, the text is stored.
void tqfUComboBox::storetext() {
  fldfnxn ref;
  if (isReadOnly() || !udGetFnXn(ref)) return;
  fldval old;
  if (dmcGetfval(ref, kCharacter, 0, old) == 0 && textofvalue(old) == entrytext()) return;
  const std::string text = entrytext();
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  dmcPutfval(ref, v);
}

// The text is stored, or the data loaded, before the event is passed on. An event that already has
// a replacement does neither.
void tqfUComboBox::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && (code == kEvAfter || code == kEvClick)) storetext();
  if (replacement == nullptr && code == kEvBefore) udSetData(1);
  tqfComboBox::sendc(code, key, replacement);
}

// The field accepts input only when it is not read-only itself and its container is in edit mode
// 1; without a container it is read-only. The combo box's own state is set first because the entry
// part's setFlags copies it.
void tqfUComboBox::udVisChanged() {
  if (state(2) & kState2Design) return;
  bool readOnly = udReadOnly();
  if (!readOnly) {
    tqwfld* const container = getWrfmtField();
    readOnly = !(container && container->getedmode() == 1);
  }
  setReadOnly(readOnly);
  if (editpart()) {
    editpart()->setReadOnly(readOnly);
    editpart()->setFlags();
  }
  if (haswindow()) setVisible(!udInvisible());
  // A list left open on a field that has become read-only is closed as cancelled. The mark is set
  // before drop and taken off again in closed.
  if (readOnly && isdropped()) {
    setcancelclose();
    drop(0);
  }
}

// Asks in a fixed order: the combo box's own attributes, the two names, the entry part's options,
// the contents, then the base. The first to answer ends the search, so an attribute handled twice
// gets the earlier answer.
bool tqfUComboBox::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  if (subItem == 0 && ownattrib(attribute, operation, params, item, result)) return true;
  if (subItem == 0 && nameattrib(attribute, operation, params, item, result)) return true;
  // The entry part's own options answer through it.
  if (subItem == 0 && editpart() != nullptr &&
      (attribute == kAttHScroll || (attribute >= kAttUniqueCheck && attribute <= kAttZeroEmpty) ||
       attribute == kAttSelStart || attribute == kAttSelEnd || attribute == kAttAutoTab ||
       attribute == kAttNoContextMenu))
    return editpart()->udAttrib(item, attribute, operation, subItem, params, result);
  if (subItem != 0 || attribute != kAttContents || (operation != kOpGet && operation != kOpAssign))
    return tqfComboBox::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpGet) {
    const std::string text = entrytext();
    result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  fldval v;
  // A missing parameter is still an answered request: the result is 0 and the text stays
  // unchanged.
  if (item == nullptr || !item->getparmval(1, params, v)) {
    result.setlong(0);
    return true;
  }
  // The entry text only: the list's current line stays.
  setentrytext(textofvalue(v));
  result.setlong(1);
  return true;
}

// Handles the list name and the data name together. Asking whether they can be assigned, or
// whether they are calculations, falls through to the common answer of 1 at the end.
bool tqfUComboBox::nameattrib(short attribute, short operation, valpasstype& params, tqitemref* item,
                              fldval& result) {
  if ((attribute != kAttListName && attribute != kAttDataName) ||
      (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign && operation != kOpIsCalc))
    return false;
  const bool list = attribute == kAttListName;
  if (operation == kOpGet) {
    fldfnxn ref;
    if (list) ref = mListVar;
    else udGetFnXn(ref);
    // The list variable's name alone, the data name with its file's.
    FLDdatanametext(ref, list ? 0 : 1, result);
    return true;
  }
  if (operation == kOpAssign) {
    modified(1);
    fldfnxn ref;
    const bool named = FLDparmdataname(item, params, mLoc, ref);
    if (list) {
      // A name that is found becomes the list variable, any other clears
      // it; either way the default lines go (the list is read later).
      setlistvariable(ref);
      mDefaultLines.clear();
      inval(nullptr);
    } else {
      setdataname(ref);
      // The data is loaded again only when the parameter named something; otherwise the shown text
      // stays.
      if (named) udSetData(1);
      if (state(2) & kState2Design) inval(nullptr);
    }
  }
  result.setlong(1);
  return true;
}

// Returning false lets udAttrib go on to the next handler. Reading the text, the height or the
// mask does so, since only the drop state, the line count and the default lines are answered here.
bool tqfUComboBox::ownattrib(short attribute, short operation, valpasstype& params, tqitemref* item,
                             fldval& result) {
  if (attribute == kAttNone || attribute == kAttMultiSelect || attribute == kAttAlwaysOne) {
    result.setlong(attribute == kAttAlwaysOne ? 1 : 0);
    return true;
  }
  if (attribute == kAttLineCalc) return linecalcattrib(item, attribute, operation, params, result);
  const bool known = attribute == kAttText || attribute == kAttDropped || attribute == kAttDropLines ||
                     attribute == kAttMask || attribute == kAttDefaultLines || attribute == kAttHeight;
  if (!known) return false;
  const bool design = (state(2) & kState2Design) != 0;
  if (operation == kOpCanAssign) {
    // The drop state can't be assigned, and default lines only while there is no list variable.
    result.setlong(attribute == kAttDropped ? 0 : attribute == kAttDefaultLines ? (mListVar.isempty1() ? 1 : 0) : 1);
    return true;
  }
  fldval v;
  // False when the parameter is missing. Each case below then falls back to its own empty or
  // default value instead of stopping.
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  if (operation == kOpAssign && design) modified(1);
  if (operation == kOpGet) {
    switch (attribute) {
      case kAttDropped: result.setlong(isdropped() ? 1 : 0); return true;
      case kAttDropLines: result.setlong(droplines()); return true;
      case kAttDefaultLines: {
        const std::string lines = mListVar.isempty1() ? mDefaultLines : std::string();
        result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(lines.data()),
                       static_cast<int32_t>(lines.size()), 0);
        return true;
      }
      default: return false;
    }
  }
  if (operation != kOpAssign || attribute == kAttDropped) return false;
  switch (attribute) {
    case kAttDropLines: {
      const int32_t n = given ? v.getlong() : 0;
      // An assigned 30 stays 30, while 0, 60 or a missing number gives the default.
      setdroplines(static_cast<uint16_t>(n >= 1 && n <= kMostDropLines ? n : kDefaultDropLines));
      break;
    }
    case kAttHeight:
      // Returns its own result, since the common ending would report 1 even when the sizing
      // failed. The inset counts twice, for top and bottom.
      result.setlong(given && sizetolines(v.getlong(), editpart() && editpart()->haswindow() ? editpart()->frameHwnd()
                                                                                           : nullptr,
                                          2 * kTextInset)
                         ? 1
                         : 0);
      return true;
    case kAttDefaultLines:
      // A field showing a list variable ignores default lines.
      if (given && mListVar.isempty1()) {
        mDefaultLines = textofvalue(v);
        if (!design) setLines(mDefaultLines);
      }
      break;
    case kAttText: {
      const std::string text = given ? textofvalue(v) : std::string();
      std::string calc = text;
      // Only the first "/" splits the text: "Names/Code" gives the name "Names" and the
      // calculation "Code", and later slashes stay in the calculation. "Names/" leaves an empty
      // calculation, which clears the one in use.
      if (const size_t slash = text.find('/'); slash != std::string::npos) {
        // The name before the first "/" names the list variable when it is
        // found; the rest is the calculation.
        fldfnxn ref;
        const str255 name(text.substr(0, slash).c_str(), kCsetPlatform);
        if (tqclientsvc::findname(mLoc, name, ref, 1)) mListVar.set1(ref);
        calc = text.substr(slash + 1);
      }
      if (calc.empty())
        setlinecalc(fldval(), mLoc);
      else
        compilelinecalc(str255(calc.c_str(), kCsetPlatform));
      udSetData(1);
      break;
    }
    default:  // a mask: taken and of no use here
      break;
  }
  result.setlong(1);
  return true;
}

