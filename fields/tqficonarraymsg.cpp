// The icon array of user windows: made from its class record and written
// back into it, its notation attributes, the list bound from its data
// name, and its messages: deleting, opening and clicking entries through
// the sub-codes of message 1025 (with their field events), and editing an
// entry's text in place.

#include <algorithm>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/fldwndmsgs.h"
#include "fields/stdfields.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqficonarray.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {
constexpr short kColOwnRow = 3, kColFlags2 = 13;
// The value 0x4000 serves twice without a clash: kRecVScroll is tested in the record's kObjFlags
// column, kRecDropFeedback in column kColFlags2.
constexpr uint32_t kRecHScroll = 0x2000, kRecVScroll = 0x4000, kRecMultiple = 0x40000, kRecDropFeedback = 0x4000;
constexpr uint32_t kStyleHScroll = 0x100000, kStyleVScroll = 0x200000;
// The settings row's flags.
constexpr uint32_t kSetDeletable = 0x1, kSetSmall = 0x2, kSetLook97 = 0x4, kSetRelayout = 0x8, kSetShowText = 0x10;
// The least width holds both on loading and on assignment, in different ways: fromrecord raises a
// smaller width to 20, the notation refuses it. The character limit caps the assigned maximum and
// cuts the text that kSubApply stores.
constexpr int16_t kLeastTextWidth = 20, kMostEditChars = 255;
constexpr short kAttShowText = 212, kAttLook97 = 272, kAttDeletable = 273, kAttSmall = 274, kAttRelayout = 275,
                kAttEditChars = 276, kAttTextWidth = 277, kAttDropFeedback = 278, kAttEditCurrent = 279,
                kAttMultiple = 463, kAttList = 500, kAttFirstSelected = 501, kAttLastSelected = 502,
                kAttIconColumn = 1075, kAttTextColumn = 1076, kAttOverlayColumn = 1080;
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged, kMsgLineAtPoint = 1041;
constexpr unsigned kMsgRowChanging = tqfComplexGrid::kMsgRowLeaving, kMsgRowChanged = tqfComplexGrid::kMsgRowLoaded,
                   kMsgRowsPainting = tqfComplexGrid::kMsgRowsPaintBegin, kMsgRowsPainted = tqfComplexGrid::kMsgRowsPaintEnd;
constexpr int32_t kCmdSelectAll = 6;
// An end position far past an entry's text, so that editText can select the whole of it without
// measuring.
constexpr int32_t kSelectAll = 100000000;
// Drag modes: the data; the two that move or duplicate fields.
constexpr uchar kDragModeData = 1, kDragModeDesignA = 3, kDragModeDesignB = 4;
// The inner rectangle of drag scrolling: inset this much, beside a scroll
// bar this much.
constexpr int32_t kDragInset = 8, kDragInsetBar = 15;
// The editor grows at most this many lines.
constexpr int16_t kEditLines = 5;

// Writes both states of the bit, so saving also clears a bit that an earlier save left set in the
// record.
void putbit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }
}  // namespace

// ---------------------------------------------------------------- the class record

tqfIconArray* tqfIconArray::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfIconArray(&create, 0);
  // The scroll bar styles are added to create here, after the constructor has run, so they are
  // found in create from this point on and not in the constructor.
  f->fromrecord(row, create, loc);
  return f;
}

void tqfIconArray::fromrecord(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  // Kept even when there is no row: udSaveField and the data name attribute later resolve names
  // against this location.
  mLoc = loc;
  if (row == nullptr) return;
  const auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  const auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  if (flags & kRecVScroll) create.style |= kStyleVScroll;
  if (flags & kRecHScroll) create.style |= kStyleHScroll;
  // Bits are only added to the flags the constructor left; a bit missing in the record does not
  // clear one that is already set.
  uchar array = arrayflags();
  if (flags & kRecMultiple) array |= kMultiSelect;
  if (flags2 & kRecDropFeedback) array |= kDropFeedback;
  // Reads the field's own row of settings: 1 text width, 2 most characters, 3 settings bits, 4
  // icon column, 5 text column, 6 overlay column. udSaveField writes its six values in the same
  // order, so the two must change together.
  const auto get = [row](short col) { return FLDgetrowlong(row, kColOwnRow, col); };
  // A stored 0 means that no column was chosen: icons then come from column 1 and texts from
  // column 2.
  mIconColumn = static_cast<int16_t>(get(4) == 0 ? 1 : get(4));
  mTextColumn = static_cast<int16_t>(get(5) == 0 ? 2 : get(5));
  overlayColumn = static_cast<int16_t>(get(6));
  maxEditChars = static_cast<int16_t>(get(2));
  // A stored maximum of 0 characters is how a record says that texts can't be edited; there is no
  // separate bit for it.
  noTextEdit = maxEditChars == 0;
  // The limit is applied before the cut to 16 bits: a stored 0 or 12 gives 20, a stored 90 stays
  // 90.
  mTextWidth = static_cast<int16_t>(std::max<int32_t>(get(1), kLeastTextWidth));
  const auto set = static_cast<uint32_t>(get(3));
  // The record holds the permission and the field its opposite, so a row whose settings are 0
  // gives entries that can't be deleted.
  noDelete = (set & kSetDeletable) == 0;
  if (set & kSetLook97) array |= kLook97;
  relayoutOnResize = (set & kSetRelayout) != 0;
  setarrayflags(array);
  // Replaces just the two bits that the record knows; kSingleRow and kOwnsList describe the
  // running field and must survive.
  mViewFlags = static_cast<uchar>((mViewFlags & ~(kSmallIcons | kShowText)) | ((set & kSetSmall) ? kSmallIcons : 0) |
                                  ((set & kSetShowText) ? kShowText : 0));
  // With this set, selections changed by Select All or by a right click are reported through
  // kSubClick, as event 5.
  clickEvents = 1;
}

void tqfIconArray::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base writes first, then the type and flags of this class go on top. The flags are read
  // back from the row so that the bits the base or others keep there are preserved.
  tqfld::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  putbit(flags, kRecVScroll, hasscrollbar(true));
  putbit(flags, kRecHScroll, hasscrollbar(false));
  putbit(flags, kRecMultiple, (arrayflags() & kMultiSelect) != 0);
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  putbit(flags2, kRecDropFeedback, (arrayflags() & kDropFeedback) != 0);
  row->setlong(kColFlags2, static_cast<int32_t>(flags2));
  // The data name column is written only when the field has a reference to store; otherwise it
  // stays as the row holds it.
  if (fldfnxn ref; udGetFnXn(ref)) row->setfnxn(convrec::kObjDataName, mLoc, ref);
  uint32_t set = 0;
  putbit(set, kSetDeletable, !noDelete);
  putbit(set, kSetSmall, (mViewFlags & kSmallIcons) != 0);
  putbit(set, kSetLook97, (arrayflags() & kLook97) != 0);
  putbit(set, kSetRelayout, relayoutOnResize != 0);
  putbit(set, kSetShowText, (mViewFlags & kShowText) != 0);
  // These land in columns 1 to 6 of the own row, one higher than their index here: values[2] is
  // what fromrecord reads as column 3.
  std::vector<fldval> values(6);
  values[0].setlong(mTextWidth);
  values[1].setlong(maxEditChars);
  values[2].setlong(static_cast<int32_t>(set));
  values[3].setlong(mIconColumn);
  values[4].setlong(mTextColumn);
  values[5].setlong(overlayColumn);
  FLDputrow(row, kColOwnRow, values);
}

void tqfIconArray::checkList() {
  fldfnxn ref;
  // Outside a running user window, or without a data name, the list given by setList stays in
  // place.
  if (!userfield() || !udGetFnXn(ref)) return;
  // The variable's own list, never a copy.
  if (mViewFlags & kOwnsList) mList = qnil;
  // The list now belongs to the variable. If the ownership flag stayed set, the next change of
  // list would destroy it under the variable.
  mViewFlags = static_cast<uchar>(mViewFlags & ~kOwnsList);
  mList = ref;
}

void tqfIconArray::udSetData(uchar redraw) {
  // A design window has no data to show, so neither the list nor the layout is touched; callers
  // that need a redraw there must ask for it themselves.
  if (state(2) & kState2Design) return;
  checkList();
  if (redraw) newIconView(haswindow() ? 1 : 0, 1);
}

// ---------------------------------------------------------------- notation

bool tqfIconArray::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  // The attributes answered here. Others, and requests with a sub-item or with an operation
  // besides get, assign and can-assign, go to the base.
  static constexpr short kMine[] = {kAttShowText,   kAttLook97,       kAttDeletable,  kAttSmall,
                                    kAttRelayout,   kAttEditChars,    kAttTextWidth,  kAttDropFeedback,
                                    kAttEditCurrent, kAttDataName,    kAttMultiple,   kAttList,
                                    kAttFirstSelected, kAttLastSelected, kAttIconColumn, kAttTextColumn,
                                    kAttOverlayColumn};
  if (subItem != 0 || std::find(std::begin(kMine), std::end(kMine), attribute) == std::end(kMine) ||
      (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  const bool multi = (arrayflags() & kMultiSelect) != 0;
  if (operation == kOpCanAssign) {
    // The edit attribute and the list can be read but not assigned; an assignment to them is
    // passed on to the base below.
    result.setlong(attribute == kAttEditCurrent || attribute == kAttList ? 0 : 1);
    return true;
  }
  if (operation == kOpGet) {
    switch (attribute) {
      case kAttShowText: result.setlong((mViewFlags & kShowText) ? 1 : 0); break;
      case kAttLook97: result.setlong((arrayflags() & kLook97) ? 1 : 0); break;
      case kAttDeletable: result.setlong(noDelete ? 0 : 1); break;
      case kAttSmall: result.setlong((mViewFlags & kSmallIcons) ? 1 : 0); break;
      case kAttRelayout: result.setlong(relayoutOnResize); break;
      case kAttEditChars: result.setlong(maxEditChars); break;
      case kAttTextWidth: result.setlong(mTextWidth); break;
      case kAttDropFeedback: result.setlong((arrayflags() & kDropFeedback) ? 1 : 0); break;
      // Reading this attribute acts: it tries to open the editor on the current line and gives 1
      // when it opened. A nonzero first parameter makes this the current field beforehand, since
      // the test below requires that.
      case kAttEditCurrent: {
        fldval first;
        if (item && item->getparmval(1, params, first) && first.getlong() != 0) tqfld::setCurField(this);
        checkList();
        const int32_t line = mList.curline();
        tqfEditListColumn::commit record{line, 0, std::string()};
        // The order matters: kSubMayEdit may run a method of the user's, so it is asked last, when
        // all the cheaper conditions hold.
        const bool may = !noTextEdit && (mViewFlags & kShowText) && smCurField == this && line > 0 &&
                         isselected(line) && WndProc(kMsgArray, kSubMayEdit, reinterpret_cast<intptr_t>(&record)) != 0;
        result.setlong(may && editText(line) ? 1 : 0);
        break;
      }
      case kAttDataName: FLDdatanametext(this, 0, result); break;
      case kAttMultiple: result.setlong(multi ? 1 : 0); break;
      // Gives out a duplicate, so that work on the result leaves the list shown in the field
      // alone. Without a list or a data name the result is an empty list.
      case kAttList: {
        checkList();
        lsttype* l = mList.getlist();
        fldfnxn ref;
        if (l && udGetFnXn(ref)) {
          qlist copy;
          copy.dup(mList);
          result.setlist(copy.getlist(), 1, 0);
        } else {
          result.setempty(kList, 0);
        }
        break;
      }
      case kAttFirstSelected:
      case kAttLastSelected: {
        checkList();
        int32_t found = 0;
        if (!multi) found = mList.curline();
        else
          for (int32_t i = 1; i <= lineCount(); i++)
            if (isselected(i) && (found == 0 || attribute == kAttLastSelected)) found = i;
        result.setlong(found);
        break;
      }
      case kAttIconColumn: result.setlong(mIconColumn); break;
      case kAttTextColumn: result.setlong(mTextColumn); break;
      case kAttOverlayColumn: result.setlong(overlayColumn); break;
      default: break;
    }
    return true;
  }
  if (attribute == kAttEditCurrent || attribute == kAttList)
    return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  // Without a value nothing is changed, and the field isn't marked as modified.
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  modified(1);
  const int32_t n = v.getlong();
  // Success is assumed; a case that refuses its value sets the result back to 0.
  result.setlong(1);
  // These attributes change the size of the cells, so the grid and the scroll ranges are worked
  // out again before the field is redrawn.
  auto relayout = [this] {
    newIconView(haswindow() ? 1 : 0, 1);
    inval(nullptr);
  };
  auto viewbit = [this](uchar bit, bool on) { mViewFlags = static_cast<uchar>(on ? mViewFlags | bit : mViewFlags & ~bit); };
  auto arraybit = [this](uchar bit, bool on) {
    setarrayflags(static_cast<uchar>(on ? arrayflags() | bit : arrayflags() & ~bit));
  };
  switch (attribute) {
    // The lowest bit alone counts here and in the next three cases: 3 switches on, 2 switches off.
    // The deletable, drop feedback and multiple selection cases take any nonzero value as on.
    case kAttShowText: viewbit(kShowText, n & 1), relayout(); break;
    case kAttSmall: viewbit(kSmallIcons, n & 1), relayout(); break;
    case kAttLook97: arraybit(kLook97, n & 1), relayout(); break;
    case kAttRelayout: relayoutOnResize = n & 1, relayout(); break;
    case kAttDeletable: noDelete = n == 0; break;
    case kAttEditChars:
      // Assigning 300 gives 255. Zero or a negative number turns text editing off, and a later
      // positive one turns it on again.
      maxEditChars = static_cast<int16_t>(std::min(n, static_cast<int32_t>(kMostEditChars)));
      noTextEdit = maxEditChars <= 0;
      break;
    case kAttTextWidth:
      // Too small a width is refused with a result of 0, and the old width stays.
      if (n < kLeastTextWidth) {
        result.setlong(0);
        break;
      }
      mTextWidth = static_cast<int16_t>(n);
      relayout();
      break;
    case kAttDropFeedback: arraybit(kDropFeedback, n != 0); break;
    case kAttDataName: {
      fldfnxn ref;
      if (!FLDparmdataname(item, params, mLoc, ref)) break;
      fldfnxn was;
      udGetFnXn(was);
      setdataname(ref);
      // Binds the new variable's list and lays the grid out again. In design mode the call returns
      // at once, hence the separate redraw after it.
      udSetData(1);
      if (state(2) & kState2Design) inval(nullptr);
      break;
    }
    case kAttMultiple:
      // Assigning the present state does nothing; a real change binds the list and lays it out
      // afresh.
      if ((n != 0) != multi) {
        arraybit(kMultiSelect, n != 0);
        udSetData(1);
      }
      break;
    case kAttFirstSelected:
    case kAttLastSelected: {
      checkList();
      if (!multi) {
        selectLine(n, true);
        break;
      }
      bool earlier = false;
      // For the first selected line the loop ends at n, so later lines keep their state: with 2, 5
      // and 7 selected, setting it to 4 leaves 4, 5 and 7. The last needs the whole list, to clear
      // what lies after n.
      const int32_t to = attribute == kAttFirstSelected ? std::min(n, lineCount()) : lineCount();
      for (int32_t i = 1; i <= to; i++) {
        bool on = i == n;
        if (attribute == kAttLastSelected && i < n) on = isselected(i) || earlier;
        earlier = earlier || (attribute == kAttLastSelected && isselected(i) && i < n);
        // Line n goes through selectLine and so becomes the current line too; the others just have
        // their flag changed, and are redrawn only when it differs.
        if (i == n) selectLine(i, true);
        else if (isselected(i) != on) mList.selline(i, on ? 1 : 0, 0), drawSingleEntry(i);
      }
      break;
    }
    case kAttIconColumn:
      // Tested on the low 16 bits because that is all the member keeps: 65536 would be cut to
      // column 0, and so gives column 1.
      mIconColumn = static_cast<int16_t>((n & 0xFFFF) == 0 ? 1 : n);
      inval(nullptr);
      break;
    case kAttTextColumn:
      mTextColumn = static_cast<int16_t>(n == 0 ? 2 : n);
      inval(nullptr);
      break;
    case kAttOverlayColumn:
      overlayColumn = static_cast<int16_t>(n);
      inval(nullptr);
      break;
    default: break;
  }
  return true;
}

// ---------------------------------------------------------------- messages

void tqfIconArray::deleteSelected() {
  if (noDelete) return;
  const bool user = userfield();
  if (user) {
    checkList();
    // The method may refuse: then nothing is deleted and event 64 is not sent either.
    if (!doFieldEdwc(kEvWillDelete, this, nullptr)) return;
  }
  int32_t lowest = 0;
  const bool multi = (arrayflags() & kMultiSelect) != 0;
  // Runs from the end, because deleting a line renumbers the ones after it and leaves those still
  // to be visited alone. With single selection it makes one pass, for the current line.
  for (int32_t i = multi ? lineCount() : mList.curline(); i >= 1 && (multi || i == mList.curline()); i--) {
    if (!isselected(i)) continue;
    mList.delline(i);
    lowest = i;
    if (!multi) break;
  }
  if (lowest) {
    // The ranges must fit the shorter list before anything is scrolled into view.
    setUpScrollRange(1);
    if (lineCount() > 0) {
      const int32_t line = std::min(lowest, lineCount());
      selectLine(line, true);
      inval(nullptr);
      doScrollToView((line - 1) / mColumnCount, (line - 1) % mColumnCount, true, 0);
    } else {
      inval(nullptr);
    }
  }
  // Sent last, when the list, the selection and the scroll ranges are already in their new state.
  // It also comes when no line was selected.
  if (user) doFieldEdwc(kEvDeleted, this, nullptr);
}

intptr_t tqfIconArray::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The Edit menu: Select All with multiple selection.
  if (message == kMsgEditState && wParam == 2 && lParam) {
    reinterpret_cast<FLDeditFlags*>(lParam)->on[FLDeditFlags::kSelectAll] = (arrayflags() & kMultiSelect) != 0;
    return 1;
  }
  if (message == kMsgEditCommand && wParam == 2) {
    // With single selection the command is still taken as handled, but changes nothing.
    if (static_cast<int32_t>(lParam) == kCmdSelectAll && (arrayflags() & kMultiSelect)) {
      selectAllLines(true);
      if (clickEvents) WndProc(kMsgArray, kSubClick, 0);
    }
    return 1;
  }
  if (message != kMsgArray || wParam < kSubDelete || wParam > kSubClick) return tqfld::WndProc(message, wParam, lParam);
  // Only kSubMayEdit and kSubApply read this, and both test it for null first; the other sub-codes
  // may come with 0.
  auto* record = reinterpret_cast<tqfEditListColumn::commit*>(lParam);
  const bool user = userfield();
  switch (wParam) {
    case kSubDelete:
      deleteSelected();
      return 0;
    case kSubReturn:
    case kSubDoubleClick:
      doFieldEdwc(kEvDouble, this, nullptr);
      return 0;
    case kSubMayEdit: {
      // A field outside a running user window allows the edit without asking. In a user window the
      // texts must show, and the answer of event 65 decides.
      if (noTextEdit) return 0;
      if (!user) return 1;
      if (!(mViewFlags & kShowText) || record == nullptr) return 0;
      fldval line;
      line.setlong(record->line);
      return doFieldEdwc(kEvMayEdit, this, nullptr, kParmLine, &line);
    }
    case kSubApply: {
      if (record == nullptr) return 0;
      if (user) {
        // The method sees the text as typed, before it is cut to 255, and can refuse it; the list
        // is then left alone.
        fldval line, text;
        line.setlong(record->line);
        text.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(record->text.data()),
                     static_cast<int32_t>(record->text.size()), 0);
        if (!doFieldEdwc(kEvApplyText, this, nullptr, kParmLine, &line, kParmText, &text)) return 0;
      }
      // An empty text is refused, so an entry can't lose its text this way; the event above has
      // been sent by then.
      if (record->text.empty()) return 0;
      // The line may have gone while the editor was open. The text is accepted without being
      // stored.
      if (record->line < 1 || record->line > lineCount()) return 1;
      fldval v;
      const std::string t = record->text.substr(0, kMostEditChars);
      v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
      mList.putcval(record->line, mTextColumn, v);
      drawSingleEntry(record->line);
      return 1;
    }
    case kSubEditEnd: {
      if (user) {
        fldval line;
        line.setlong(mEditLine);
        doFieldEdwc(kEvEditEnded, this, nullptr, kParmLine, &line);
      }
      // The event and the redraw both need the line number, so it is cleared after them.
      if (mEditLine) drawSingleEntry(mEditLine);
      mEditLine = 0;
      return 1;
    }
    case kSubClick:
      doFieldEdwc(kEvClick, this, nullptr);
      return 0;
    default:
      return 0;
  }
}

uint32_t tqfIconArray::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  switch (msg) {
    case kWMtimer:
      // The edit delay has run out. Timers with other numbers go on to the base.
      if (wParam == kEditTimer) {
        editDelayOver();
        return 0;
      }
      break;
    case kWMposChanged:
      // The cells are laid out for the new size only when the field asks for it; the base gets the
      // message in either case.
      if (haswindow() && relayoutOnResize) {
        newIconView(1, 1);
        inval(nullptr);
      }
      break;
    case kMsgTextSpecChanged: {
      tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
      const FontInfo info = xFONTgetFontInfo(textspec().font, textspec().style);
      // The height of a text line, for example 11 + 3 + 1 = 15. It is stored ahead of the new
      // layout, and the drag image uses it too.
      mTextHeight = static_cast<int16_t>(info.ascent + info.descent + info.leading);
      newIconView(haswindow() ? 1 : 0, 1);
      return 1;
    }
    case kMsgToolTip: {
      // The tip of an entry: its whole text where the text is cut, or
      // without texts shown its text below the icon when window tips are on.
      if (wParam != kTipFill || lParam == 0 || mEditLine != 0) break;
      auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
      // A qpoint takes the vertical coordinate first, as does qrect with top, left, bottom, right.
      const qpoint p{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)};
      int32_t row = 0, col = 0;
      // Row and column count from the first visible cell, so the rectangles taken from them below
      // are in client coordinates like the point.
      const int32_t line = getListEntryFromPoint(p, row, col, false);
      if (line == 0) break;
      qrect entry, icon, text;
      getEntryRectangles(row, col, entry, icon, text);
      if (p.h < entry.left || p.h > entry.right || p.v < entry.top || p.v > entry.bottom) break;
      fldval v;
      mList.getcval(line, mTextColumn, kCharacter, 0, v);
      str255 t;
      v.getchar(t, 0);
      if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
      if (t.len() == 0) break;
      if (mViewFlags & kShowText) {
        // The edges are inclusive, hence the + 1: a text area from 10 to 89 is 80 pixels wide, so
        // a text of 80 gets no tip and one of 81 does.
        const int32_t w = GDItextWidth(t.chars(), static_cast<int16_t>(t.len()), &textspec());
        if (w <= text.right - text.left + 1) break;
        tip->h = text.left - 2;
        tip->v = text.top - 2;
      } else {
        if (!smToolTipsOn) break;
        tip->h = icon.left + 2;
        tip->v = icon.bottom + 2;
      }
      tip->text = t;
      tip->rect = entry;
      tip->filled = 1;
      return 0;
    }
    // A complex grid paints its rows through the field: the scroll state
    // is parked while it does and the row's data shown.
    case kMsgRowChanging: {
      tCPLXsaved cleared(this);
      cleared.clearBasics(1, 1, 0);
      inval(nullptr);
      return 1;
    }
    case kMsgRowChanged:
      // Binds the list without a new layout; the scroll ranges are set on their own, since the new
      // row's list may have another number of lines.
      udSetData(0);
      checkList();
      setUpScrollRange(0);
      inval(nullptr);
      return 1;
    case kMsgRowsPainting:
      mSavedState = std::make_unique<tCPLXsaved>(this);
      mSavedState->doSaveBasics();
      return 1;
    case kMsgRowsPainted:
      udSetData(0);
      checkList();
      // Without a state parked first there is nothing to give back.
      if (mSavedState) mSavedState->doRestoreBasics();
      // Dropped at once, so that a later end of painting can't bring back an outdated scroll
      // state.
      mSavedState.reset();
      return 1;
    case kMsgLineAtPoint:
      // lParam points to two 32-bit integers, vertical first, and extra to the value that receives
      // the line, 0 when there is none.
      if (wParam == 3 && lParam && extra) {
        const auto* vh = reinterpret_cast<const int32_t*>(lParam);
        int32_t row = 0, col = 0;
        const qpoint p{static_cast<int16_t>(vh[0]), static_cast<int16_t>(vh[1])};
        reinterpret_cast<fldval*>(extra)->setlong(getListEntryFromPoint(p, row, col, false));
        return 1;
      }
      break;
    default:
      break;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

bool tqfIconArray::editText(int32_t line) {
  // One editor can be open at a time, in whichever field; while it is, a second request fails.
  if (!(mViewFlags & kShowText) || !haswindow() || tqfEditListColumn::open() != nullptr || line < 1 ||
      line > lineCount())
    return false;
  // The cell must be in view before its place is asked for, as a line out of view has no visible
  // row and column.
  doScrollToView((line - 1) / mColumnCount, (line - 1) % mColumnCount, false, 0);
  int32_t row = 0, col = 0;
  if (!zeroBasedRowColFromLineNumber(line, row, col)) return false;
  qrect entry, icon, text;
  getEntryRectangles(row, col, entry, icon, text);
  const int32_t width = text.right - text.left + 1;
  // Leaves room for the border around the text: a text at top 40, left 10, bottom 52, right 89
  // gives 38, 8, 54, 90.
  qrect r{text.top - 2, text.left - 2, text.bottom + 2, text.right + 1};
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.fieldnumber = 1;
  c.rect = r;
  c.style = kWSvisible;
  c.border = WNDborderStruct(1);
  // The editor reports back to this field with the two sub-codes: kSubApply to store the text,
  // kSubEditEnd when it closes.
  auto* editor = new tqfEditListColumn(&c, this, kSubApply, kSubEditEnd, line, 0);
  GDItextSpecStruct spec = textspec();
  // The large view has its text below the icon, so the editor centres what is typed.
  if (!(mViewFlags & kSmallIcons)) spec.justification = kJstCentre;
  editor->setTextSpec(spec);
  editor->setBackgroundFill(0, 0, 0xFFFFFF);
  // A failure here leaves the array unchanged, because mEditLine isn't set yet; the editor is
  // still ours to delete.
  if (!editor->setup(&c)) {
    delete editor;
    return false;
  }
  editor->setMaxChars(maxEditChars);
  fldval v;
  mList.getcval(line, mTextColumn, kCharacter, 0, v);
  // From here until kSubEditEnd clears it, a nonzero line keeps the tips off and makes a right
  // click finish the edit first.
  mEditLine = line;
  drawSingleEntry(line);
  str255 t;
  v.getchar(t, 0);
  if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
  // The last argument leaves two wide letters more than the text area: 80 pixels with a W of 12
  // give 80 + 2 * 12 = 104.
  editor->start(std::string(t.view()), kEditLines, width, width + 2 * GDIcharWidth('W', &spec));
  editor->setSelection(0, kSelectAll);
  return true;
}

// ---------------------------------------------------------------- the right button

bool tqfIconArray::handleFldRbuttonDown(FLDcontextMenuRequest& request, int32_t& line) {
  line = 0;
  // A point of -1, -1 stands for the menu key, which has no mouse position.
  if (request.point.h == -1 && request.point.v == -1) {
    line = mList.curline();
    if (line < 1) return false;
    doScrollToView((line - 1) / mColumnCount, (line - 1) % mColumnCount, true, 0);
    int32_t row = 0, col = 0;
    if (zeroBasedRowColFromLineNumber(line, row, col)) {
      qrect entry, icon, text;
      getEntryRectangles(row, col, entry, icon, text);
      // The lower left corner of the entry, in place of the -1, -1, so that the menu appears at
      // the entry.
      request.point = qpoint{static_cast<int16_t>(entry.bottom), static_cast<int16_t>(entry.left)};
    }
    return true;
  }
  int32_t row = 0, col = 0;
  line = getListEntryFromPoint(request.point, row, col, false);
  if (line == 0) return false;
  if (mViewFlags & kShowText) {
    qrect entry, icon, text;
    getEntryRectangles(row, col, entry, icon, text);
    // The line stays set although the result is false, so callers must go by the result. Without
    // texts this test is skipped and the whole cell counts.
    if (checkIfInWhiteSpace(line, text, icon, request.point)) return false;
  }
  return true;
}

int32_t tqfIconArray::contextMenuRequest(FLDcontextMenuRequest& request) {
  if (!userfield()) return tqfld::contextMenuRequest(request);
  // An open editor of this array is applied first. When it won't close, for instance because event
  // 66 refused the text, no menu is shown.
  if (tqfEditListColumn* open = tqfEditListColumn::open(); open && mEditLine && !open->returnToParentField(true))
    return kCtxNone;
  constexpr uchar kNoEntryHit = 0x01;
  request.flags |= kNoEntryHit;
  int32_t line = 0;
  // An inactive or read-only field still gets its menu, but its selection is left alone.
  const bool editable = isActive() && !isReadOnly();
  const bool multi = (arrayflags() & kMultiSelect) != 0;
  if (handleFldRbuttonDown(request, line)) {
    request.flags &= static_cast<uchar>(~kNoEntryHit);
    // A right click on a selected entry keeps the whole selection, so a menu command can act on
    // several entries.
    if (!isselected(line) && editable) {
      selectAllLines(false);
      selectLine(line, true);
      if (clickEvents) WndProc(kMsgArray, kSubClick, 0);
    }
  } else if (multi && editable) {
    selectAllLines(false);
    if (clickEvents) WndProc(kMsgArray, kSubClick, 0);
  }
  return tqfld::contextMenuRequest(request);
}

// ---------------------------------------------------------------- drag and drop

bool tqfIconArray::makeDragImage(FLDdragDrop& drag) {
  // The press has become a drag, so it must not end in the editor as a plain click would.
  mPendingEditLine = 0;
  // The entry pressed (with several selectable and texts shown a selected
  // one, else the first selected) and how many go.
  int32_t row = 0, col = 0;
  const int32_t pressed = getListEntryFromPoint(drag.source, row, col, false);
  const bool several = (arrayFlags & kMultiSelect) && (mViewFlags & kShowText);
  int32_t count = 1;
  const int32_t line = FLDdragDrop::draggedLine(
      pressed, lineCount(), several, [](void* f, int32_t l) { return static_cast<tqfIconArray*>(f)->isselected(l); },
      this, count);
  if (line == 0) return false;
  // The distance from the pointer to the cell's top left corner, which keeps the picture under the
  // pointer where it was pressed: with cells 60 high, a press at 75 in row 1 gives 60 - 75 = -15.
  const qpoint offset{static_cast<int16_t>(mCellHeight * row - drag.source.v),
                      static_cast<int16_t>(mCellWidth * col - drag.source.h)};
  // Carries the field and the line through the untyped owner pointer of the drawing callback.
  struct drawn {
    tqfIconArray* field;
    int32_t line;
    static void row(void* owner, HDCstruct* dc, const qrect&) {
      auto* d = static_cast<drawn*>(owner);
      qrect entry, icon, text;
      // The picture has its own origin, so the entry is drawn as the cell at row 0, column 0,
      // wherever it stands in the grid.
      d->field->getEntryRectangles(0, 0, entry, icon, text);
      // Lets derived drawing code tell a drag picture from the field; it must be reset right
      // after, or normal painting would be taken for one.
      d->field->mDrawingDragImage = true;
      d->field->drawEntryIcon(dc, d->line, icon, false);
      if (d->field->mViewFlags & kShowText) d->field->drawEntryText(dc, d->line, text, false);
      d->field->mDrawingDragImage = false;
    }
  } what{this, line};
  const bool large = !(mViewFlags & kSmallIcons);
  return drag.makeLinesImage(mCellWidth, mCellHeight, mTextHeight, count, textspec(), large, &drawn::row, &what, offset);
}

bool tqfIconArray::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            uchar mayRunMethods) {
  const uchar mode = udDragMode();
  // In the two modes that move or duplicate fields, the drag concerns the field itself and not its
  // entries, so the base handles it.
  if (msg != kMsgDragDrop || (userfield() && (mode == kDragModeDesignA || mode == kDragModeDesignB)))
    return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const bool feedback = (arrayflags() & kDropFeedback) != 0;
  const bool design = (state(2) & kState2Design) != 0;
  switch (wParam) {
    case kDragMayStart:
      // A press alone starts no drag; the decision is left to kDragMayStartMoved, once the mouse
      // has moved.
      return false;
    case kDragMayStartMoved: {
      if (!isActive() || design || (userfield() && dragmode() == 0) || lParam == 0) return false;
      const qpoint& p = *reinterpret_cast<const qpoint*>(lParam);
      int32_t row = 0, col = 0;
      const int32_t line = getListEntryFromPoint(p, row, col, false);
      // Dragging from an unselected entry is refused.
      if (line == 0 || !isselected(line)) return false;
      if (mViewFlags & kShowText) {
        qrect entry, icon, text;
        getEntryRectangles(row, col, entry, icon, text);
        if (checkIfInWhiteSpace(line, text, icon, p)) return false;
      }
      return true;
    }
    case kDragMakeImage:
      if (design || dragmode() != kDragModeData || !FLDdragDrop::isValid(drag) || !haswindow()) break;
      return makeDragImage(*drag);
    case kDragTargetInstead:
      return feedback;
    case kDragInnerRect: {
      if (lParam == 0) return false;
      auto* r = reinterpret_cast<qrect*>(lParam);
      r->top += kDragInset;
      r->left += kDragInset;
      // The horizontal bar takes space at the bottom and the vertical one at the right: a bottom
      // of 100 becomes 85 with a horizontal bar and 92 without.
      r->bottom -= hasscrollbar(false) ? kDragInsetBar : kDragInset;
      r->right -= hasscrollbar(true) ? kDragInsetBar : kDragInset;
      return true;
    }
    case kDragSetType:
      if (design || dragmode() != kDragModeData || !FLDdragDrop::isValid(drag) || !mList.isvalid()) break;
      drag->setDragType(kDragModeData);
      drag->getDragValue(1).setlist(mList.getlist(), 0, 0);
      drag->getDragValue(0).makemine1();
      return true;
    case kDragCanDrop:
      if (feedback && userfield() && FLDdragDrop::isValid(drag)) {
        int32_t row = 0, col = 0;
        // Remembers the entry under the pointer, 0 for none, for kDragShowFrame to mark; whether
        // the drop is allowed is still left to the base.
        drag->foundpart = getListEntryFromPoint(drag->droppoint, row, col, false);
      }
      break;
    case kDragShowFrame:
    case kDragHideFrame: {
      if (!feedback || !FLDdragDrop::isValid(drag)) break;
      const int32_t was = mOverMouseLine;
      // Changed before the redraws below, so that the entry left behind is drawn without the mark
      // and the new one with it.
      mOverMouseLine = wParam == kDragShowFrame ? drag->foundpart : 0;
      if (was && was != mOverMouseLine) drawSingleEntry(was);
      if (mOverMouseLine) drawSingleEntry(mOverMouseLine);
      // Paints at once, so the mark keeps up with the pointer during the drag.
      if (haswindow()) WNDupdateWindow(this->hwnd());
      return true;
    }
    default:
      break;
  }
  return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}
