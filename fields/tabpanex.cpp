// The tab pane's class record (field types 23 and 27: the settings row,
// the pane list, the all-panes list, and the pane of every object on it)
// and its notation.

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/encodings.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/bobjarray.h"
#include "fields/complexvals.h"
#include "fields/fieldedwc.h"
#include "fields/fldhelps.h"
#include "fields/fldlinktab.h"
#include "fields/fldsave.h"
#include "fields/tqbobj.h"
#include "fields/tqibobj.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqftabpane.h"
#include "library/convrecords.h"

namespace {

using namespace cplx;

// Column of the class record that holds the settings row; makefld, applyLinkTab and udSaveField
// must agree on it.
constexpr short kColSettings = 3;
// Scroll bars are kept as these bits of the object flags column, not among the flags of the
// settings row.
constexpr uint32_t kRecHScroll = 0x2000, kRecVScroll = 0x4000;
// These are column numbers of the stored settings row, counted from 1. A new one belongs at the
// end: inserted in the middle, it would shift the columns behind it and saved classes would be
// misread. kSetColumns equals the last one and must move with it.
enum : short {
  kSetFlags = 1, kSetIconsOnly, kSetLeftEdge, kSetCurColour, kSetTabColour, kSetExtra1, kSetExtra2, kSetPanes,
  kSetClassPane, kSetAllPanes, kSetColumns = kSetAllPanes
};
constexpr uint32_t kDefaultColour = 0x80000031u;
constexpr int32_t kMostCaption = 255;
// The tab position constants: tabs along the top (value 0), the bottom (1).
constexpr short kFirstTabPosConstant = 679, kLastTabPosConstant = 680;
// The tab style constants, numbered by the style 0 to 4.
constexpr short kFirstTabStyleConstant = 674, kLastTabStyleConstant = 678;
constexpr size_t kMostPageName = 80;
constexpr char kCR = 13;


// A stored caption or tool tip as the text it shows: a calculation (as
// older classes keep them) is turned back into its text, never worked out,
// so that a caption set from data cannot run anything.
std::string captiontext(fldval& v, const locptype& loc) {
  if (v.gettype() == fftCalculation) {
    fldval text;
    return FLDtextcalctext(v, loc, text) ? textof(text) : std::string();
  }
  return textof(v);
}

}  // namespace

// Makes the field, then fills it from the row in an order that matters: the flags come first,
// because icons only, the left edge and the colours are read in their light. Without a row the
// field is returned as constructed, with its location set.
tqfTabPane* tqfTabPane::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc, bool pagePane) {
  auto* f = new tqfTabPane(&create, pagePane);
  f->mLoc = loc;
  if (row == nullptr) return f;
  // A tab pane's own window has no border of the record's; a page pane's
  // keeps it.
  if (!pagePane) create.border = WNDborderStruct(0);
  const auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags));
  // The scroll bits are masked out of the settings flags and taken from the object flags instead,
  // so the two places cannot disagree. udSaveField strips them the same way.
  f->mTabFlags = static_cast<uint32_t>(FLDgetrowlong(row, kColSettings, kSetFlags)) & ~(kPaneVScroll | kPaneHScroll);
  if (flags & kRecVScroll) f->mTabFlags |= kPaneVScroll;
  if (flags & kRecHScroll) f->mTabFlags |= kPaneHScroll;
  // Icons only needs the one-row layout; a stored bit without kOneRow is ignored. Attribute 847
  // keeps the same rule.
  if ((FLDgetrowlong(row, kColSettings, kSetIconsOnly) & 1) && (f->mTabFlags & kOneRow)) f->mPaneState |= kIconsOnly;
  // The edge follows from the style flag: 10 for the kIdeStyle tabs and 0 for the others, as
  // attribute 843 sets it.
  f->mDefLeftEdge = f->mLeftEdge = (f->mTabFlags & kIdeStyle) ? 10 : 0;
  // A stored colour counts just when its keep flag is set, otherwise the default is used.
  // udSaveField sets both keep flags, so the colours it writes are read back.
  f->mCurTabColor = (f->mTabFlags & kKeepCurColour)
                        ? static_cast<uint32_t>(FLDgetrowlong(row, kColSettings, kSetCurColour))
                        : kDefaultColour;
  f->mTabColor = (f->mTabFlags & kKeepTabColour)
                     ? static_cast<uint32_t>(FLDgetrowlong(row, kColSettings, kSetTabColour))
                     : kDefaultColour;
  f->mExtraColor1 = static_cast<uint32_t>(FLDgetrowlong(row, kColSettings, kSetExtra1));
  f->mExtraColor2 = static_cast<uint32_t>(FLDgetrowlong(row, kColSettings, kSetExtra2));
  // The panes: one per line of the pane list (a row is one line; an empty
  // list one default pane); no list, no panes. A damaged list of more than
  // the most panes gives the most.
  fldval panes;
  FLDgetrowvalue(row, kColSettings, kSetPanes, panes);
  if (!panes.isnull() && (panes.gettype() == kList || panes.gettype() == kRow)) {
    lsttype* l = panes.getlist(0, 1, 0);
    qlist q(l);
    const int32_t lines = l == nullptr ? 0 : (l->isrow() ? 1 : l->linecnt());
    // The lower bound of 1 makes an empty list run once, and the branch on lines being 0 then
    // gives that pane its default caption and reads no cell.
    const int32_t n = std::clamp<int32_t>(lines, 1, kMostPanes);
    for (int32_t i = 1; i <= n; i++) {
      // The pane number returned counts from 1, so its record is mPanes[pane - 1].
      const int16_t pane = f->insertTabPane(0);
      if (lines == 0) {
        f->setCaption(pane, defaultCaption(pane));
        continue;
      }
      fldval caption = cell(q, i, 1), tip = cell(q, i, 2), icon = cell(q, i, 3), page = cell(q, i, 4);
      f->setCaption(pane, captiontext(caption, loc));
      f->mPanes[static_cast<size_t>(pane - 1)].tooltip = captiontext(tip, loc).substr(0, kMostCaption);
      f->setIcon(pane, icon.getlong(), false);
      // A null cell leaves the page name empty; paneList writes this fourth column just when it is
      // asked for pages.
      if (!page.isnull()) f->mPanes[static_cast<size_t>(pane - 1)].pageName = textof(page).substr(0, kMostPageName);
    }
    q = static_cast<lsttype*>(nullptr);  // the value keeps its list
  }
  // The all-panes list: 4-byte identifiers, most significant byte first;
  // a length that is no multiple of 4 is damaged and not read.
  fldval all;
  FLDgetrowvalue(row, kColSettings, kSetAllPanes, all);
  if (!all.isnull() && all.gettype() == kBinary) {
    const int32_t n = all.getbinlen();
    if (n % 4 == 0) {
      std::vector<uchar> bytes(static_cast<size_t>(n));
      int32_t got = 0;
      all.getbinary(n, bytes.data(), got);
      // The loop is bounded by the bytes delivered in got, not by the length asked for. Eight
      // bytes give two identifiers, taken from offsets 0 and 4.
      for (int32_t at = 0; at + 4 <= got; at += 4) {
        int32_t id = 0;
        cfmxlongC(bytes.data() + at, id);
        // Just the numbers are collected here; no object is looked up.
        f->mAllPaneIdents.push_back(id);
      }
    }
  }
  f->mPaneState |= kRecalc;
  return f;
}

// Renumbers the calculations in the captions and tool tips of a stored class and puts the pane
// list back into the settings row. True means the row was changed; on false it has not been
// written to.
bool tqfTabPane::applyLinkTab(const locptype& loc, linktabtype& table, crbtype* row) {
  if (row == nullptr) return false;
  fldval panes;
  FLDgetrowvalue(row, kColSettings, kSetPanes, panes);
  if (panes.isnull() || (panes.gettype() != kList && panes.gettype() != kRow)) return false;
  lsttype* l = panes.getlist(0, 1, 0);
  if (l == nullptr) return false;
  // A caption or tool tip kept as a calculation names what the table may
  // renumber; one kept as text names nothing by number.
  constexpr short kPaneCaption = 1, kPaneTip = 2;
  const int32_t lines = l->isrow() ? 1 : l->linecnt();
  bool changed = false;
  qlist q(l);
  for (int32_t line = 1; line <= lines; line++)
    for (const short col : {kPaneCaption, kPaneTip}) {
      fldval v = cell(q, line, col);
      // False means the cell holds nothing the table changes, and it is left as it is.
      if (!FLDlinkcalc(loc, v, table)) continue;
      l->putcval(line, col, v);
      changed = true;
    }
  q = static_cast<lsttype*>(nullptr);  // the value keeps its list
  if (!changed) return false;
  fldval* settings = nullptr;
  // The settings row is fetched just when there is something to write. The cells above were
  // changed in the list that panes holds, so putting panes into its column stores them together.
  row->getfvalp(kColSettings, settings, 1);
  lsttype* props = settings != nullptr ? settings->getlist(0, 1, 0) : nullptr;
  if (props == nullptr) return false;
  props->putcval(1, kSetPanes, panes);
  return true;
}

// Gives the panes in the column order makefld reads: caption, tool tip, icon, page name. It runs
// to mPaneCount and not to the size of mPanes, so records kept from a higher count are neither
// listed nor saved.
qlist tqfTabPane::paneList(bool pages) const {
  qlist list;
  list.clear(listVariable);
  addcolumn(list, 1, kCharacter);
  addcolumn(list, 2, kCharacter);
  addcolumn(list, 3, kInteger);
  if (pages) addcolumn(list, 4, kCharacter);
  for (int16_t i = 0; i < mPaneCount; i++) {
    const TPCpaneInfo& p = mPanes[static_cast<size_t>(i)];
    const int32_t line = list.insline(0, nullptr, 0);
    fldval v;
    settext(v, p.caption);
    list.putcval(line, 1, v);
    settext(v, p.tooltip);
    list.putcval(line, 2, v);
    v.setlong(p.iconId);
    list.putcval(line, 3, v);
    if (pages && !p.pageName.empty()) {
      settext(v, p.pageName);
      list.putcval(line, 4, v);
    }
  }
  return list;
}

void tqfTabPane::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The base class writes first, so the type and flags set below are what stands in the row in the
  // end.
  tqfld::udSaveField(row);
  row->setlong(convrec::kObjType, isPage() ? kPageFieldType : kFieldType);
  auto flags = static_cast<uint32_t>(row->getlong(convrec::kObjFlags)) & ~(kRecHScroll | kRecVScroll);
  // The record's scroll bits were cleared above and are set again just when there are panes, so a
  // field without panes is saved with neither.
  if (mPaneCount > 0) {
    if (mTabFlags & kPaneHScroll) flags |= kRecHScroll;
    if (mTabFlags & kPaneVScroll) flags |= kRecVScroll;
  }
  row->setlong(convrec::kObjFlags, static_cast<int32_t>(flags));
  // One value for each column of the settings row; column k is values[k - 1].
  std::vector<fldval> values(kSetColumns);
  // Both keep flags are forced on because makefld ignores a stored colour without them. The scroll
  // bits are left out, as the object flags carry them, and kErasingStrip is not written to the
  // class.
  values[kSetFlags - 1].setlong(static_cast<int32_t>((mTabFlags | kKeepTabColour | kKeepCurColour) &
                                                     ~(kPaneVScroll | kPaneHScroll | kErasingStrip)));
  values[kSetIconsOnly - 1].setlong((mPaneState & kIconsOnly) ? 1 : 0);
  values[kSetLeftEdge - 1].setlong(mDefLeftEdge);
  values[kSetCurColour - 1].setlong(static_cast<int32_t>(mCurTabColor));
  values[kSetTabColour - 1].setlong(static_cast<int32_t>(mTabColor));
  values[kSetExtra1 - 1].setlong(static_cast<int32_t>(mExtraColor1));
  values[kSetExtra2 - 1].setlong(static_cast<int32_t>(mExtraColor2));
  // The pane list: caption, tool tip, icon; a page pane's page names in a
  // fourth column when any pane has one.
  const bool pages = isPage() && std::any_of(mPanes.begin(), mPanes.begin() + mPaneCount,
                                             [](const TPCpaneInfo& p) { return !p.pageName.empty(); });
  qlist list = paneList(pages);
  values[kSetPanes - 1].setlist(list.getlist(), 1, 0);
  // This column is carried over from the row as it stands, since FLDputrow at the end replaces the
  // whole settings row and would lose it. It must be read before that call. A missing value, or
  // one of another type, becomes a number of at least 1.
  FLDgetrowvalue(row, kColSettings, kSetClassPane, values[kSetClassPane - 1]);
  if (values[kSetClassPane - 1].isnull() || values[kSetClassPane - 1].gettype() != kInteger)
    values[kSetClassPane - 1].setlong(std::max<int32_t>(1, values[kSetClassPane - 1].getlong()));
  // Done before the loop below, which reads through the object pointer of each entry.
  dropGoneObjects();
  std::vector<uchar> ids;
  // Appends four bytes for an identifier, in the byte order makefld reads back. The total is
  // therefore a multiple of 4, which makefld requires before it reads the list.
  const auto listed = [&ids](int32_t ident) {
    uchar b[4];
    ctoxlongC(ident, b);
    ids.insert(ids.end(), b, b + 4);
  };
  // Two sources make one list: the entries of mAllPanes first, then the background objects in this
  // pane that isAllPanes accepts. The array of background objects may be null.
  for (const allpanes& a : mAllPanes) listed(a.object->fieldnumber());
  if (const BOBJarray* objects = bobjarray::contained(this, false))
    for (const auto& o : *objects)
      if (isAllPanes(o.get())) listed(o->ident);
  values[kSetAllPanes - 1].setbinary(kBinary, ids.data(), static_cast<int32_t>(ids.size()), 0);
  FLDputrow(row, kColSettings, values);
}

void tqfTabPane::udSaveChildren(int32_t container, FLDrecordStore& store) {
  dropGoneObjects();
  for (tqfld* c = firstchild(); c; c = c->nextsibling()) {
    // Children that are not user defined, or whose class level is not 0, are not written here.
    if (!(c->state(3) & kState3UserDefined) || c->classlevel() != 0) continue;
    // An object on no pane from 1 to the count keeps its place on the
    // last pane rather than being dropped from the class.
    int16_t pane = paneNumber(c);
    if (pane < 1 || pane > mPaneCount) pane = mPaneCount;
    // The parent reference packs two numbers: the pane in the upper 16 bits and the container in
    // the lower 16. Pane 2 in container 5 gives 0x00020005. The mask keeps a larger or negative
    // container from spilling into the pane's half.
    udSaveChild(c, (static_cast<int32_t>(pane) << 16) | (container & 0xFFFF), store);
  }
}

// ---------------------------------------------------------------- notation

bool tqfTabPane::selectPaneNumber(int16_t n) {
  if (!canSelTab(n)) return false;
  const int16_t s = getSimTab(n);
  if (s == mCurTab || n == mSelectingTab) return true;
  // Set before the event is sent. If the event's method selects the same pane again, the test
  // above returns at once and the event is not raised a second time.
  mSelectingTab = n;
  // The event goes out just for a user defined field that is not in design state; otherwise the
  // tab is switched without asking.
  const bool events = (state(3) & kState3UserDefined) && !(state(2) & kState2Design);
  if (!events || doFieldEdwc(kEvTabSelected, this, nullptr)) {
    setTabPane(s, false);
    mSelectingTab = 0;
  }
  return true;
}

// Answers get, can-assign and assign for the attributes of the panes. True means result is set;
// false lets udAttrib pass the request to the base class. An assign that is refused still returns
// true, with 0 in result.
bool tqfTabPane::attribPanes(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result) {
  // mAttribTab addresses one pane for a single assign. It is cleared on every call, a get
  // included, so it must be set immediately before the assign it is meant for. Otherwise the
  // current tab is used.
  const int16_t addressed = operation == kOpAssign && mAttribTab ? mAttribTab : mCurTab;
  mAttribTab = 0;
  TPCpaneInfo* rec = getTabPane(addressed, true);
  // The tab number is turned into the pane's own number; 0 stands for no tab.
  const int16_t recNumber = addressed ? getRealPaneNum(addressed) : 0;
  const bool get = operation == kOpGet, can = operation == kOpCanAssign, set = operation == kOpAssign;
  if (!get && !can && !set) return false;
  auto answer = [&result](int32_t v) {
    result.setlong(v);
    return true;
  };
  auto recalc = [this]() {
    mPaneState |= kRecalc;
    if (haswindow()) inval(nullptr);
  };
  int32_t v = 0;
  switch (attribute) {
    case 250:
    case 848:
      // On a page pane 250 is not the icon of a pane and goes to the base class; 848 is answered
      // for both sorts.
      if (isPage() && attribute == 250) return false;
      if (get) return answer(rec ? rec->iconId : 0);
      if (can) return answer(rec ? 1 : 0);
      if (!rec) return answer(0);
      paramlong(item, params, 1, v);
      if (v != rec->iconId) setIcon(recNumber, v, true);
      return answer(1);
    case 797:
    case 840:
    case 866: {
      if (get) return answer(mPaneCount);
      if (can) return answer(1);
      paramlong(item, params, 1, v);
      // The count stays within 1 and kMostPanes; a value outside is refused with 0 and changes
      // nothing.
      if (v < 1 || v > kMostPanes) return answer(0);
      // Lowering the count keeps the records behind it. Going from 5 panes to 3 and back to 5
      // brings panes 4 and 5 back with their captions and icons; new records are made just when
      // those run out.
      while (mPaneCount < v) {
        // A record kept by an earlier lowering is a pane again.
        if (static_cast<int16_t>(mPanes.size()) > mPaneCount) {
          mPaneCount++;
          continue;
        }
        const int16_t n = insertTabPane(0);
        setCaption(n, defaultCaption(n));
      }
      while (mPaneCount > v) {
        // The current tab is moved off the last pane before that pane goes. As v is at least 1,
        // there is a pane in front of it to move to.
        if (currentPane() == mPaneCount) setTabPane(getTabFromRealNum(static_cast<int16_t>(mPaneCount - 1)), false);
        mPaneCount--;
      }
      // In the one-row layout the first tab shown must not lie beyond the last pane.
      if ((mTabFlags & kOneRow) && mFirstTab >= v) mFirstTab = static_cast<int16_t>(v);
      // With no current tab, the first one becomes current.
      if (mCurTab == 0 && mPaneCount > 0) setTabPane(1, false);
      showPaneObjects();
      recalc();
      return answer(1);
    }
    case 832:
    case 833: {
      if (get) return answer(static_cast<int32_t>(attribute == 832 ? mCurTabColor : mTabColor));
      // Page panes have fixed colours here: both can-assign and assign answer 0, because this line
      // also catches the assign.
      if (can || isPage()) return answer(isPage() ? 0 : 1);
      paramlong(item, params, 1, v);
      (attribute == 832 ? mCurTabColor : mTabColor) = static_cast<uint32_t>(v);
      if (haswindow()) inval(nullptr);
      return answer(1);
    }
    case 841:
    case 849:
      if (get) {
        settext(result, rec ? (attribute == 841 ? rec->caption : rec->tooltip) : std::string());
        return true;
      }
      if (can) return answer(rec ? 1 : 0);
      if (!rec) return answer(0);
      // The caption is the text as given: it is shown, never evaluated.
      (attribute == 841 ? rec->caption : rec->tooltip) = paramtext(item, params, 1).substr(0, kMostCaption);
      // Just a caption asks for a recalculation; a changed tool tip does not.
      if (attribute == 841) recalc();
      return answer(1);
    case 842: {
      // Kept as a bit, given and taken as a constant of the tab position
      // group (its value 0 top, 1 bottom).
      if (get) {
        result.setconstant(kFirstTabPosConstant, kLastTabPosConstant, (mTabFlags & kPosBottom) ? 1 : 0);
        return true;
      }
      if (can) return answer(1);
      fldval given;
      // ok stays 0 when the parameter is missing or is no constant of the group, and the position
      // is then left alone.
      uchar ok = 0;
      if (item != nullptr && item->getparmval(1, params, given))
        v = given.getlong(kFirstTabPosConstant, kLastTabPosConstant, &ok);
      if (!ok) return answer(0);
      mTabFlags = v ? mTabFlags | kPosBottom : mTabFlags & ~kPosBottom;
      recalc();
      return answer(1);
    }
    case 843: {
      // Given and taken as a constant of the tab style group, numbered by
      // the style.
      if (get) {
        const uint32_t shape = mTabFlags & kShapeMask;
        // kIdeStyle is tested first and gives style 0 whatever the shape bits say. The numbers
        // must match the places in kStyles below, or a style read and assigned again would change.
        const int32_t style = (mTabFlags & kIdeStyle) ? 0 : shape == kShapeRound ? 2 : shape == kShapeTriangle ? 3
                                                         : shape == kShapeTheme  ? 4 : 1;
        result.setconstant(kFirstTabStyleConstant, kLastTabStyleConstant, style);
        return true;
      }
      if (can) return answer(1);
      fldval given;
      uchar ok = 0;
      if (item != nullptr && item->getparmval(1, params, given))
        v = given.getlong(kFirstTabStyleConstant, kLastTabStyleConstant, &ok);
      if (!ok || v < 0 || v > 4) return answer(0);
      // Clears the top four bits and bits 4 to 7 before the bits of the new style are added, so
      // that they do not mix with what stood there. The other flags are kept.
      mTabFlags &= 0x0FFFFF0Fu;
      mDefLeftEdge = 0;
      // Styles 3 and 4 bring kOneRow with them, which is why attribute 846 cannot be assigned
      // while one of those shapes is set.
      static constexpr uint32_t kStyles[] = {kIdeStyle, 0, kShapeRound, kShapeTriangle | kOneRow, kShapeTheme | kOneRow};
      mTabFlags |= kStyles[v];
      if (v == 0) mDefLeftEdge = 10;
      mLeftEdge = mDefLeftEdge;
      recalc();
      return answer(1);
    }
    case 844:
    case 845:
    case 846: {
      const uint32_t bit = attribute == 844 ? kIcons : attribute == 845 ? kTakesFocus : kOneRow;
      // 846 is the opposite of its bit: it is on when kOneRow is clear.
      const bool on = attribute == 846 ? !(mTabFlags & kOneRow) : (mTabFlags & bit) != 0;
      if (get) return answer(on ? 1 : 0);
      if (can) return answer(attribute == 846 && (mTabFlags & (kShapeTriangle | kShapeTheme)) ? 0 : 1);
      paramlong(item, params, 1, v);
      // Just a low byte of exactly 1 counts as true: 1 and 257 turn the setting on, 0 and 2 turn
      // it off.
      const bool want = (v & 0xFF) == 1;
      if (want != on) {
        // Flipping the bit is right for all three attributes, 846 with its reversed sense
        // included, because this runs just when the wanted state differs from the present one.
        mTabFlags ^= bit;
        if (attribute == 846 && want) {
          mFirstTab = 1;
          // More than one row rules out icons only, so it is dropped together with kOneRow.
          mPaneState &= static_cast<uchar>(~kIconsOnly);
        }
        recalc();
      }
      return answer(1);
    }
    case 847:
      if (get) return answer((mPaneState & kIconsOnly) ? 1 : 0);
      if (can) return answer((mTabFlags & kOneRow) ? 1 : 0);
      paramlong(item, params, 1, v);
      // Without kOneRow the request is ignored, though the answer is still 1.
      if (((v & 0xFF) == 1) != ((mPaneState & kIconsOnly) != 0) && (mTabFlags & kOneRow)) {
        mPaneState ^= kIconsOnly;
        recalc();
      }
      return answer(1);
    case 409:
    case 410: {
      // Scroll bars for the panes: the bit, kept in the record.
      const uint32_t bit = attribute == 409 ? kPaneHScroll : kPaneVScroll;
      if (get) return answer((mTabFlags & bit) ? 1 : 0);
      if (can) return answer(1);
      paramlong(item, params, 1, v);
      mTabFlags = v ? mTabFlags | bit : mTabFlags & ~bit;
      // Must follow the change of the flags, so that the area is set up with the new scroll bar
      // state.
      initContainRect();
      if (haswindow()) inval(nullptr);
      return answer(1);
    }
    case 864:
    case 865:
      // A get reads the number of the current pane, 0 when there is none; an assign goes through
      // selectPaneNumber and can raise the tab event.
      if (get) return answer(recNumber);
      if (can) return answer(1);
      paramlong(item, params, 1, v);
      return answer(selectPaneNumber(static_cast<int16_t>(v)) ? 1 : 0);
    case 1079:
      if (get) {
        settext(result, rec ? rec->pageName : std::string());
        return true;
      }
      if (can) return answer(1);
      if (!rec) return answer(0);
      rec->pageName = paramtext(item, params, 1).substr(0, kMostPageName);
      return answer(1);
    case 928:
    case 929: {
      if (isPage()) return false;
      if (get) {
        std::string all;
        // Each pane's text ends with a carriage return, the last one too: panes A and B give A,
        // CR, B, CR.
        for (int16_t i = 0; i < mPaneCount; i++) {
          all += attribute == 928 ? mPanes[static_cast<size_t>(i)].caption : mPanes[static_cast<size_t>(i)].tooltip;
          all += kCR;
        }
        settext(result, all);
        return true;
      }
      if (can) return answer(1);
      std::string rest = paramtext(item, params, 1);
      // Takes one piece for each pane up to the next carriage return. With three panes and the
      // text A, CR, B, the third pane becomes empty; pieces beyond the last pane are dropped.
      for (int16_t i = 0; i < mPaneCount; i++) {
        const size_t cr = rest.find(kCR);
        const std::string piece = rest.substr(0, cr);
        rest = cr == std::string::npos ? std::string() : rest.substr(cr + 1);
        (attribute == 928 ? mPanes[static_cast<size_t>(i)].caption : mPanes[static_cast<size_t>(i)].tooltip) =
            piece.substr(0, kMostCaption);
      }
      recalc();
      return answer(1);
    }
    default: return false;
  }
}

// Attribute 936 asks whether an object stands on all panes, 937 on which pane it stands. A second
// parameter makes it a change instead of a question. An object that cannot be resolved gives 0.
int32_t tqfTabPane::objectOnPanes(short attribute, tqitemref* item, valpasstype& params) {
  fldval named;
  if (item == nullptr || !item->getparmval(1, params, named)) return 0;
  int32_t v = 0;
  const bool change = paramlong(item, params, 2, v);
  // A background object inside the pane stands on a pane or on every pane.
  if (auto* b = dynamic_cast<tqiBobj*>(named.getliveitem()); b && b->getobj()) {
    if (attribute == 936) {
      if (!change) return isAllPanes(b->getobj()) ? 1 : 0;
      return setAllPanes(b->getobj(), (v & 0xFF) != 0) ? 1 : 0;
    }
    if (!change) return paneNumber(b->getobj());
    // The range is tested first, so movetopane is not called with a pane that does not exist.
    return v >= 1 && v <= mPaneCount && movetopane(b->getobj(), static_cast<int16_t>(v)) ? 1 : 0;
  }
  tqfld* const object = FLDfieldOfItem(named.getliveitem());
  // Only a field standing in this pane is on its panes.
  if (object == nullptr || object->parent() != this) return 0;
  if (attribute == 936) {
    if (change) setAllPanes(object, (v & 0xFF) != 0, paneNumber(object));
    return change ? 1 : (isAllPanes(object) ? 1 : 0);
  }
  if (!change) return paneNumber(object);
  if (v < 1 || v > mPaneCount) return 0;
  movetopane(object, static_cast<int16_t>(v));
  return 1;
}

bool tqfTabPane::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  if (subItem == 0) {
    // The methods of panes: 186 show or hide, 187 shown, 188 enable or
    // disable, 189 enabled (the pane numbers count every pane).
    if (operation == kOpGet && attribute >= 186 && attribute <= 189) {
      // Without a pane number as the first parameter the request is not taken here; it falls
      // through attribPanes, which does not know these numbers, to the base class.
      int32_t n = 0;
      if (paramlong(item, params, 1, n)) {
        const bool exists = n >= 1 && n <= mPaneCount;
        int32_t v = 0;
        const bool given = paramlong(item, params, 2, v);
        const TPCpaneInfo* p = exists ? &mPanes[static_cast<size_t>(n - 1)] : nullptr;
        switch (attribute) {
          // A missing second parameter hides the pane, as 0 does; any other value shows it. The
          // comma expression makes the answer 1 for an existing pane.
          case 186: result.setlong(exists ? (setPaneHidden(static_cast<int16_t>(n), !given || v == 0), 1) : 0); break;
          case 187: result.setlong(p && !p->hidden() ? 1 : 0); break;
          case 188:
            // v starts as 0, so a missing second parameter disables the pane. exists is tested
            // first because p is null otherwise, and the call is made just when the state really
            // changes.
            if (exists && (v == 0) != p->disabled()) setPaneDisabled(static_cast<int16_t>(n), v == 0);
            result.setlong(exists ? 1 : 0);
            break;
          default: result.setlong(p && !p->disabled() ? 1 : 0); break;
        }
        return true;
      }
    }
    // 1112 the panes as a list (caption, tool tip, icon); 1113 sets them
    // from one, line by line, records beyond the count included.
    if (!isPage() && operation == kOpGet && attribute == 1112) {
      result.setlist(paneList(false).getlist(), 1, 0);
      return true;
    }
    if (!isPage() && operation == kOpGet && attribute == 1113) {
      fldval v;
      // A parameter that is no list is treated as handled: true is returned and result is left as
      // it came.
      if (item == nullptr || !item->getparmval(1, params, v) || v.gettype() != kList) return true;
      lsttype* given = v.getlist(0, 1, 0);
      qlist l(given);
      int32_t set = 0;
      const int32_t lines = given == nullptr ? 0 : (given->isrow() ? 1 : given->linecnt());
      // Runs to the shorter of the list and the kept records. Ten lines for four records set four;
      // two lines leave the later records as they were. The number of panes does not change.
      for (int32_t i = 1; i <= lines && i <= static_cast<int32_t>(mPanes.size()); i++, set++) {
        fldval caption = cell(l, i, 1), tip = cell(l, i, 2), icon = cell(l, i, 3);
        mPanes[static_cast<size_t>(i - 1)].caption = textof(caption).substr(0, kMostCaption);
        mPanes[static_cast<size_t>(i - 1)].tooltip = textof(tip).substr(0, kMostCaption);
        mPanes[static_cast<size_t>(i - 1)].iconId = icon.getlong();
      }
      l = static_cast<lsttype*>(nullptr);  // the value keeps its list
      result.setlong(set > 0 ? 1 : 0);
      mPaneState |= kRecalc;
      if (haswindow()) inval(nullptr);
      return true;
    }
    if (operation == kOpGet && (attribute == 936 || attribute == 937)) {
      result.setlong(objectOnPanes(attribute, item, params));
      return true;
    }
    // Just requests for the field itself get this far; one with a sub-item goes straight to the
    // base class.
    if (attribPanes(attribute, operation, params, item, result)) return true;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}
