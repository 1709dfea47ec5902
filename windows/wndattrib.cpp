// The attributes an open window instance answers of its own through its
// notation item: its title calculation, its place and size on the screen,
// its kind and style, whether it shows, whether its status bar shows, and
// the show, minimise and maximise methods; and saving the window back into
// its class.

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/method/wnddims.h"
#include "engine/notation/attnums.h"
#include "fields/bobjarray.h"
#include "fields/tqfbobj.h"
#include "fields/fieldedwc.h"
#include "fields/fldscale.h"
#include "library/tqiappfmtmember.h"
#include "platform/hwnd.h"
#include "engine/notation/valpass.h"
#include "fields/fldsave.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqftabpane.h"
#include "fields/tqftoolbar.h"
#include "fields/wfldlistview.h"
#include "platform/errors.h"
#include "platform/gdihelpers.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/attval.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "windows/tqihwnd.h"
#include "windows/wndbarsvc.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

// The kind of calculation the title is kept as.
constexpr short kTitleCalc = 1;

// The attributes.
constexpr short kAttClassData = 154;
constexpr short kAttMinimised = 427;
constexpr short kAttStartField = 430;
constexpr short kAttShow = 821;
constexpr short kAttMinimise = 822;
constexpr short kAttMaximise = 823;
constexpr short kAttMaximised = 1151;
constexpr short kAttEventMethod = 104, kAttInheritedOrder = 434;
constexpr short kAttPlatformWindow = 906;
constexpr short kAttMenuBarEdge = 654, kAttToolbarEdge = 655, kAttStatusBarEdge = 656;
constexpr short kAttMinimiseIcon = 805, kAttToolbarPos = 812, kAttToolbarClass = 813;
constexpr short kAttMenuBarStyle = 899, kAttUseSheets = 1092;
constexpr short kAttDrawer = 1121, kAttSheet = 1122;
constexpr short kAttFlagA = 411, kAttFlagB = 412, kAttFlagD = 413, kAttNotFlagC = 414, kAttClassOption = 415;
constexpr short kAttToolbarFirstOption = 212, kAttToolbarOptions = 1095;
// The constant groups: floating edges, edge styles, status bar positions,
// toolbar positions.
constexpr short kFirstFloatConstant = tqfld::kFirstFloatConstant, kLastFloatConstant = tqfld::kLastWindowFloatConstant;
constexpr short kFirstEdge = tqfld::kFirstEdgeStyleConstant, kLastEdge = tqfld::kLastEdgeStyleConstant;
constexpr short kFirstStatusPos = wrprops::kFirstStatusPosConstant, kLastStatusPos = wrprops::kLastStatusPosConstant;
constexpr short kFirstToolbarPos = wrprops::kFirstToolbarPosConstant,
                kLastToolbarPos = wrprops::kLastToolbarPosConstant;
constexpr int32_t kNoToolbarAssign = 5;
// The window's event method item: a method item, kind 19.
constexpr short kMethodItemKind = 19;
// The toolbar's option bits: the first option, and the three.
constexpr int32_t kToolbarFirstOption = 0x80, kToolbarSecondOption = 0x40, kToolbarThirdOption = 0x20,
                  kToolbarThreeOptions = 0xE0, kToolbarDefaultsBit = 0x100;
// The window's shown and hidden events (of a drawer shown by notation).
constexpr int32_t kEvWindowShown = 53, kEvWindowHidden = 52;
constexpr short kAttKind = 405, kAttEnterDataFixed = 425, kAttModeless = 431;
// Two attributes a window takes without giving a value: the value asked
// with stays as it came.
constexpr short kAttNoValueFirst = 428, kAttNoValueSecond = 429;
// The remote form a window shows: no window here hosts one (a remote form
// opens for web clients only), so it is never answered.
constexpr short kAttRemoteForm = 1137;
// The look and helps a window answers as any field does: its colours,
// pattern and background theme, its skin, its help id and context menu,
// and its border, by attcodes.h's names (kAttBackColour, kAttBackPattern,
// kAttForeColour, kAttBorderKind).
// The style bits the window's own attributes read, and the kind
// constants.
struct stylebit {
  short attnum;
  int32_t bit;
};
constexpr stylebit kStyleBits[] = {{406, tqwnd::kStyleCloseBox}, {407, tqwnd::kStyleResizable},
                                   {408, tqwnd::kStyleZoomBox},  {424, tqwnd::kStyleMovable},
                                   {426, tqwnd::kStyleCollapse}};
constexpr int32_t kStyleModeless = 0x8000;
constexpr short kFirstKindConstant = wrprops::kFirstKindConstant, kLastKindConstant = wrprops::kLastKindConstant;
// The style word a class stores: its low 16 bits, where 0x2000 says the
// window decides its enter-data state and 0x1000 is the class's option.
constexpr int32_t kClassStyleMask = 0xFFFF, kStyleEdFixed = 0x2000, kStyleClassOption = 0x1000;

// The operations.
constexpr short kOpTypeFirst = 4;
constexpr short kOpTypeLast = 6;
constexpr short kOpCalcFlags = 30;
constexpr short kOpDescription = 2;
// What the inspector says of a window's visibility.
constexpr short kVisibleDescription = 2008;
constexpr short kOpItem = 13;

// The commands the show, minimise and maximise methods run, and the open
// positions they give.

// The screen the window's place is measured on: less the menu bar and the
// docked strips at the top and the left.
constexpr uint32_t kPlaceScreen = kScreenLessTop | kScreenLessLeft;

// The title's type: character of up to 255.
constexpr short kTitleLength = 255;

bool answer(fldval& result, bool yes) {
  result.setlong(yes ? 1 : 0);
  return true;
}

// Parameter 1 of the call as a number; false when there is none.
bool numberparm(tqitemref* item, valpasstype& vp, int32_t& n) {
  fldval v;
  if (!item->getparmval(1, vp, v)) return false;
  n = static_cast<int32_t>(v.getlong());
  return true;
}

}  // namespace

int16_t tqfWndopen::setwtitle(const strxxx& text, uchar evaluate) {
  const locptype none;
  const locptype& loc = mInst ? mInst->getloc() : none;
  std::vector<uchar> tokens;
  if (text.len() > 0) {
    handle h;
    int32_t errstart = 0, errlen = 0;
    const int16_t err = dmcTokcalc(loc, kTitleCalc, text.cset(), text.chars(), text.len(), h, errstart, errlen);
    if (err == 0) tokens.assign(h.data(), h.data() + h.used());
    // A handle is freed by its holder, also after a refused calculation.
    h.alloc(0);
    if (err != 0) return err;
  }
  mTitle.swap(tokens);
  if (!evaluate || !tqwnd::isValid(mWnd)) return 0;
  str255 shown;
  if (!mTitle.empty()) {
    fldval v;
    calcsvc::evalcalc(transof(&loc), loc, kTitleCalc, mTitle.data(), static_cast<int32_t>(mTitle.size()), fftAnyChar,
                      0, v);
    v.getchar(shown, 0);
  }
  shown.convcset(kCsetPlatform);
  mWnd->settitle(std::string(shown.view()));
  return 0;
}

void tqfWndopen::getwtitle(strxxx& text) {
  text.clear();
  if (mTitle.empty()) return;
  const locptype none;
  const locptype& loc = mInst ? mInst->getloc() : none;
  fldval v;
  if (calcsvc::untokcalc(loc, kTitleCalc, mTitle.data(), static_cast<int32_t>(mTitle.size()), v) == 0)
    v.getchar(text, 0);
}

namespace {

// Whether a line of a window class's menu list names a menu class of lib,
// one the menu bar opens.
bool namesmenuclass(tqappfile* lib, const str255& line) {
  int32_t number = 0;
  short type = 0;
  return wrprops::listedclass(lib, line, number, type) && type == kFmtMenu;
}

void savemenus(tqfWndopen& window, appfmt& view) {
  // The menus the window's menu bar shows, left to right, by their class
  // names, in the places of the class's menus; the entries the bar could
  // not open (built-in menus, menus of other libraries, names of no menu)
  // keep their places, and menus the bar took on since follow its last one.
  // A window that never made its bar keeps the class's list.
  tqfld* bar = window.getmenubarfield();
  tqappfileStd* lib = tqappfileStd::openstore(window.getfref().app);
  if (bar == nullptr || lib == nullptr) return;
  // A design keeps the list its bar was given.
  if (window.state(2) & tqfld::kState2Design) {
    wrprops::setwmenus(view, std::string(window.menunames().view()));
    return;
  }
  std::vector<std::string> shown;
  for (appinst* menu : wndbarsvc().barmenus(bar)) {
    if (!superinst::isvalid(menu) || menu->getfref().app != window.getfref().app) continue;
    str255 name;
    classdir(lib).getname(menu->getfref().cls, name);
    if (!name.empty()) shown.push_back("*" + std::string(name.view()));
  }
  std::vector<str255> lines;
  if (lsttype* list = wrhead::getwmenus(view))
    for (int32_t n = 1; n <= list->linecnt(); ++n) {
      str255 line;
      wrhead::menuline(list, n, line);
      if (!line.empty()) lines.push_back(line);
    }
  const auto opened = static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const str255& line) { return namesmenuclass(window.getfref().app, line); }));
  std::string names;
  auto add = [&names](const std::string& name) {
    if (!names.empty()) names += ',';
    names += name;
  };
  size_t next = 0;
  for (const str255& line : lines) {
    if (!namesmenuclass(window.getfref().app, line)) {
      add(std::string(line.view()));
      continue;
    }
    // The last of the class's menus the bar opened is followed by every
    // menu the bar shows beyond them.
    const size_t upto = ++next == opened ? shown.size() : std::min(next, shown.size());
    for (size_t k = next - 1; k < upto; ++k) add(shown[k]);
  }
  if (opened == 0)
    for (const std::string& name : shown) add(name);
  wrprops::setwmenus(view, names);
}

}  // namespace

int16_t tqfWndopen::frameborderkind() {
  if (!haswindow()) return borderkind();
  WNDborderStruct border;
  WNDgetBorderSpec(frameHwnd(), &border);
  return border.style;
}

void tqfWndopen::savestatusbar(appfmt& view, tqfStatusbar& bar) {
  // The bar's own font, not the one its style gives it.
  constexpr uint32_t kStyleOff = 6, kStyleBack = 7;
  bar.fieldStyles(kStyleOff, 0, nullptr);
  const qfnt font = bar.textspec().font;
  bar.fieldStyles(kStyleBack, 0, nullptr);
  wrprops::setstatusStyleID(view, bar.stylebinding().number);
  wrprops::setstatusbar(view, bar.panecount(), bar.helppane(), &font);
}

void tqfWndopen::udSaveWindow(appfmt& view) {
  crbtype* h = wrhead::head(view);
  if (h == nullptr) return;
  if (tqwnd::isValid(mWnd)) {
    int32_t stored = 0;
    uint32_t flags = 0;
    wrprops::getwsty(view, stored, flags);
    int32_t word = mWnd->style & kClassStyleMask & ~(kStyleEdFixed | kStyleClassOption);
    word |= ((mOptionBits & kOptionClass) ? kStyleClassOption : 0) | (mEdFixed ? kStyleEdFixed : 0);
    // The class flags the window took, with the scroll bars it has now.
    if (haswindow()) {
      flags = mClassFlags;
      flags = hasscrollbar(false) ? flags | wrprops::kFlagHScroll : flags & ~wrprops::kFlagHScroll;
      flags = hasscrollbar(true) ? flags | wrprops::kFlagVScroll : flags & ~wrprops::kFlagVScroll;
    }
    wrprops::setwsty(view, word, flags);
  }
  fldval calc;
  if (!mTitle.empty()) calc.setcalc(kTitleCalc, mTitle.data(), static_cast<int32_t>(mTitle.size()));
  else calc.setempty(fftCalculation, 0);
  h->putfval(wrprops::kColTitle, calc);
  h->setalt(wrprops::kColTitle);
  h->setaltered(1);
  view.setalt(kFmtColHeader);
  if (tqwnd::isValid(mWnd)) {
    // The bounds the window opens with again as it stands now (a
    // minimised window's rectangle is the one it is restored to). A
    // window moved beyond the bounds a class can hold leaves them as
    // they were.
    qrect outer;
    mWnd->getwrect(outer);
    wrprops::setwbnd(view, wrprops::windowbounds(outer, hasscrollbar(false), hasscrollbar(true), getfref().app));
  }
  uint32_t back = 0, fore = 0;
  uint16_t pattern = 0;
  getEraseDetails(back, fore, pattern);
  // A window still filled as its class's default colours stand for keeps
  // them the default.
  const wrprops::windowfill asclass = wrprops::getWindowBackgroundColours(view);
  const bool classdefault = wrprops::getwbcol(view, false) == wrprops::kDefaultColour &&
                            wrprops::getwbcol(view, true) == wrprops::kDefaultColour;
  if (!classdefault || back != asclass.first || fore != asclass.second || pattern != asclass.pattern) {
    wrprops::setwbcol(view, back, false);
    wrprops::setwbcol(view, fore, true);
    wrprops::setwbpat(view, pattern);
  }
  wrprops::setheadlong(view, wrprops::kColBorderKind, frameborderkind());
  wrprops::setheadlong(view, wrprops::kColBackValue, backvalue());
  if (haswindow()) {
    // The skin the window shows, and how.
    wrprops::setSkinIconId(view, static_cast<int32_t>(WNDgetWindowLong(hwnd(), kLongSkinId)));
    wrprops::setSkinAlign(view, static_cast<int16_t>(WNDgetWindowLong(hwnd(), kLongSkinMode)));
  }
  wrprops::SetStartField(view, mStartField);
  wrprops::setstatusbarflag(view, statusbarshown(), &mStatusPos);
  if (tqfStatusbar* bar = getstatusbar()) savestatusbar(view, *bar);
  wrprops::setmenubarflag(view, menubarshown());
  savemenus(*this, view);
  view.setInheritedOrder(mInheritedOrder);
  wrprops::settoolbarName(view, mToolbarClass);
  wrprops::setUseSheetsFlag(view, usesheets());
  // The toolbar: its position (0: none) with the options.
  wrprops::settoolbar(view, toolbarposition() | mToolbarOptions);
  wrprops::setheadlong(view, wrprops::kColDragDrop, static_cast<int32_t>(mDragDrop));
  wrprops::setheadlong(view, wrprops::kColMenuBarEdge, mEdges[0]);
  wrprops::setheadlong(view, wrprops::kColToolbarEdge, mEdges[1]);
  wrprops::setheadlong(view, wrprops::kColStatusBarEdge, mEdges[2]);
  if (tqwnd::isValid(mWnd)) {
    // The instances' own icon stands for a class that names none.
    const bool own = mWnd->minIcon == tqwnd::kInstanceIcon && wrprops::getMinimiseIconId(view) == 0;
    if (!own) wrprops::setMinimiseIconId(view, mWnd->minIcon);
    wrprops::setheadlong(view, wrprops::kColFloat,
                         static_cast<int32_t>(tqfld::convFloatToQflt(static_cast<uchar>(mWnd->floatmode))));
  }
}

namespace {

// The object records of a copy of a window's class as its fields save
// themselves into it: the n-th field saved takes line n, starting from the
// record that field was made from (columns it does not write keep what its
// class gave them), and lines no field took are cleared at the end.
class savedrecords : public FLDrecordStore {
 public:
  savedrecords(appfmt& copy, appfmt& original, std::vector<tqfld*> order, const locptype& loc)
      : mCopy(copy), mOriginal(original), mOrder(std::move(order)), mLoc(loc) {}
  int32_t fieldcount() override { return mWritten; }
  crbtype* record(int32_t n) override {
    if (n < 1 || n > tqfWrfmt::kMostUdNumber) return nullptr;
    // A record written already in this save is the one asked for again
    // (a container setting its member's place after the member wrote it).
    if (mMade.count(n) != 0) return wrrec::recordof(mCopy, static_cast<short>(n), 1);
    lsttype* list = mCopy.getfldcrb(static_cast<short>(n), 1);
    if (list == nullptr) return nullptr;
    tqfld* field = static_cast<size_t>(n) <= mOrder.size() ? mOrder[static_cast<size_t>(n - 1)] : nullptr;
    const short from = field != nullptr ? tqfWrfmt::classrecord(mOriginal, field) : short{0};
    crbtype* model = from >= 1 ? wrrec::recordof(mOriginal, from, 0) : nullptr;
    short err = 0;
    auto* row = model ? new crbtype(model, err) : new crbtype(convrec::objectdef(), 0, 1, err);
    if (err != 0) {
      delete row;
      return nullptr;
    }
    // What the field shows: a field added while the window was open has
    // no record of the class to carry its data name.
    if (fldfnxn ref; tqfld::isValid(field) && field->udGetFnXn(ref)) row->setfnxn(convrec::kObjDataName, mLoc, ref);
    fldval nested;
    nested.setcrbptr(row, 1);
    list->putcval(n, kFldColDefinition, nested);
    mWritten = std::max(mWritten, n);
    mMade.insert(n);
    return wrrec::recordof(mCopy, static_cast<short>(n), 1);
  }
  void setfieldname(int32_t n, const strxxx& name) override { mCopy.setfldname(static_cast<short>(n), name); }
  void setfieldident(int32_t n, int32_t ident) override { mCopy.setfldident(static_cast<short>(n), ident); }
  void setuserinfo(int32_t n, const fldval& info) override {
    fldval v(info);
    mCopy.setuserinfo(static_cast<short>(n), v);
  }
  // The field's methods stay where its class keeps them: the line names
  // their owner.
  void setmethods(int32_t n, tqfld* field) override {
    if (tqfld::isValid(field) && field->getmethodnumber() != 0) mCopy.udMethod(static_cast<short>(n), field->getmethodnumber());
  }
  // The lines after the last one saved are no fields of the window now.
  void trim() {
    for (short n = mCopy.getownfldcnt(); n > mWritten; --n) mCopy.clearfld(n);
  }

 private:
  appfmt& mCopy;
  appfmt& mOriginal;
  std::vector<tqfld*> mOrder;
  locptype mLoc;
  int32_t mWritten = 0;
  std::set<int32_t> mMade;
};

// The fields in the order they save themselves: each user field of the
// class's own level, the fields inside it after it (a subwindow's are its
// class's own).
void saveorder(tqfld* parent, std::vector<tqfld*>& out) {
  for (tqfld* c = parent->firstchild(); c; c = c->nextsibling()) {
    if (!(c->state(3) & tqfld::kState3UserDefined) || c->classlevel() != 0) continue;
    out.push_back(c);
    if (dynamic_cast<tqfWrfmt*>(c) == nullptr) saveorder(c, out);
  }
}

}  // namespace

void tqfWndopen::savebackground(appfmt& copy, const std::vector<tqfld*>& order) {
  // The objects as the window has them now, in place of the class's: the
  // window's own, then those of each container, linked to the line its
  // field took (an object puts itself in the window's coordinates).
  for (short n = copy.getbfldcnt(); n >= 1; --n) copy.clearfld(static_cast<short>(kFirstBackground + n));
  bobjarray::saveBobjs(copy, ownbobjs(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const BOBJarray* inside = bobjarray::contained(order[k], false);
    if (inside == nullptr) continue;
    const auto link = static_cast<int32_t>(k + 1);
    // Inside a complex grid the link names the object's cell, its place
    // relative to it.
    if (auto* grid = dynamic_cast<tqfComplexGrid*>(order[k])) {
      for (const auto& o : *inside) {
        const tqfComplexGrid::savedplace place(*grid, *o);
        bobjarray::saveBobj(copy, *o, link | grid->cellbobjlink(o.get()));
      }
      continue;
    }
    auto* panes = dynamic_cast<tqfTabPane*>(order[k]);
    if (panes == nullptr) {
      bobjarray::saveBobjs(copy, *inside, link);
      continue;
    }
    // Inside a tab pane the link names the object's pane too (one on no
    // pane is kept on the last).
    constexpr int32_t kPaneShift = 16;
    for (const auto& o : *inside) {
      const int16_t pane = panes->paneNumber(o.get());
      bobjarray::saveBobj(copy, *o, link | ((pane ? pane : panes->panecount()) << kPaneShift));
    }
  }
  // In design each object is a field of its own, linked to the line its
  // container took.
  if (!(state(2) & kState2Design)) return;
  for (tqfld* at = nullptr; belowChild(at, 1, 0);) {
    auto* field = dynamic_cast<tqfBobj*>(at);
    if (field == nullptr || field->object() == nullptr || field->classlevel() != 0) continue;
    const auto in = std::find(order.begin(), order.end(), field->parent());
    const int32_t link = in == order.end() ? 0 : static_cast<int32_t>(in - order.begin() + 1);
    bobjarray::saveBobj(copy, *field->object(), link);
  }
}

int16_t tqfWndopen::getbinary(handle& h) {
  h.alloc(0);
  if (fmtref::isvalid(superof(getfref()))) return kErrHasSuperclass;
  classholder cls(getfref());
  if (cls.get() == nullptr || !cls->getfmthan(h)) return kErrClassNoMemory;
  {
    short err = 0;
    appfmt copy(h, getfref().app, kFmtWindow, &err);
    if (err != 0) {
      h.alloc(0);
      return err;
    }
    udSaveWindow(copy);
    // The fields as they are now, those added while the window is open too.
    std::vector<tqfld*> order;
    saveorder(this, order);
    // In design each field goes to the record of its own number, which a
    // container's fields need not follow in the tree: the line of number
    // n (its model record, the link to it) is that field's.
    if (state(2) & kState2Design)
      std::stable_sort(order.begin(), order.end(), [](tqfld* a, tqfld* b) { return a->udnumber() < b->udnumber(); });
    // A design window runs no instance: its data names are the class's.
    locptype names;
    if (mInst != nullptr)
      names = mInst->getloc();
    else
      names.set(getfref());
    savedrecords store(copy, *cls.get(), order, names);
    udSaveChildren(0, store);
    store.trim();
    savebackground(copy, order);
    // The class goes on counting idents from the last the window handed out.
    wrprops::setheadlong(copy, tqfWrfmt::kHeadLastIdent, lastident());
    // The class's information items and flags in their column, as the
    // class's own binary form has them; its superclass part says none,
    // since a class with a superclass gave no data above.
    getfref().saveSuperclass(copy.row());
    copy.setalt(kFmtColFields);
    // The copy holds bytes of its own: the class's go back before the
    // copy's come out in their place.
    h.alloc(0);
    if (!copy.getfmthan(h)) {
      h.alloc(0);
      return kErrClassNoMemory;
    }
  }
  // While styles are embedded the copy goes in the clipboard's form, the
  // styles its fields use carried along.
  if (gEmbedStyles) {
    if (const int16_t converted = convtoClipboard(kFmtWindow, getfref().app, h); converted != 0) {
      h.alloc(0);
      return converted;
    }
  }
  return 0;
}

// What udAttrib's handlers are given: the call's item, attribute and
// operation (sub-item 0: udAttrib answers no other), its parameters, the
// result, and whether the window is in design.
struct wndattrcall {
  tqitemref* item;
  short a;
  short op;
  short sub;
  valpasstype& vp;
  fldval& result;
  bool design;
};

namespace {

// An attribute of the window and the handler that answers it.
struct wndattrentry {
  short attnum;
  bool (tqfWndopen::*handler)(const wndattrcall&);
};

template <size_t N>
constexpr bool innumberorder(const wndattrentry (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (table[i - 1].attnum >= table[i].attnum) return false;
  return true;
}

}  // namespace

bool tqfWndopen::attrclassdata(const wndattrcall& c) {
  // The window as its class's data: a binary value the value owns.
  if (c.design) return false;
  if (c.op >= kOpTypeFirst && c.op <= kOpTypeLast) {
    tqitemref::finfotofval(c.op, kBinary, 0, 0, c.result);
    return true;
  }
  if (c.op != kOpGet) return false;
  if (c.vp.frominspector) {
    c.result.setchar(str255("!", kCsetNative), 0);
    return true;
  }
  handle data;
  const int16_t err = getbinary(data);
  if (err == kErrClassNoMemory) merror();
  if (err != 0) {
    setrterror(err);
    c.result.setbinary(kBinary, nullptr, 0, 0);
    return true;
  }
  c.result.setbinary(kBinary, data.data(), data.used(), 0);
  data.alloc(0);
  return true;
}

bool tqfWndopen::attrtitle(const wndattrcall& c) {
  switch (c.op) {
    case kOpGet: {
      str255 text;
      getwtitle(text);
      c.result.setchar(text, 0);
      return true;
    }
    case kOpAssign: {
      fldval v;
      str255 text;
      if (c.item->getparmval(1, c.vp, v)) v.getchar(text, 0);
      // A text that is no calculation leaves the title as it was, and
      // says why: dropped without a word, the method could not tell
      // that its title was never set.
      if (const int16_t err = setwtitle(text, 1)) {
        setrterror(err);
        return false;
      }
      return answer(c.result, true);
    }
    case kOpCanAssign:
      return answer(c.result, true);
    case kOpCalcFlags:
      return answer(c.result, false);
    default:
      if (c.op < kOpTypeFirst || c.op > kOpTypeLast) return false;
      tqitemref::finfotofval(c.op, kCharacter, 0, kTitleLength, c.result);
      return true;
  }
}

bool tqfWndopen::attrplace(const wndattrcall& c) {
  return placeattrib(c.item, c.a, c.op, c.vp, c.result);
}

bool tqfWndopen::attrsize(const wndattrcall& c) {
  return sizeattrib(c.item, c.a, c.op, c.vp, c.result);
}

bool tqfWndopen::attrvisible(const wndattrcall& c) {
  // Only a drawer is shown or hidden by assignment; other windows show
  // as the commands that open and close them leave them.
  const bool drawer = mWnd->kind() == tqwnd::kKindDrawer && !c.design;
  if (c.op == kOpGet) return answer(c.result, mWnd->isvisible());
  if (c.op == kOpDescription && !c.design) {
    str255 desc;
    attnums::getdescstr(kVisibleDescription, desc);
    c.result.setchar(desc, 0);
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, drawer);
  if (c.op != kOpAssign || !drawer) return false;
  int32_t n = 0;
  if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
  if ((n != 0) != mWnd->isvisible()) {
    mWnd->setvisible(n != 0 ? 1 : 0);
    if (n != 0) mWnd->placeAttached();
    doFieldEdwc(n != 0 ? kEvWindowShown : kEvWindowHidden, this, nullptr);
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrzoomed(const wndattrcall& c) {
  if (c.design || (c.op != kOpGet && c.op != kOpCanAssign)) return false;
  if (c.op == kOpCanAssign) return answer(c.result, false);
  if (c.a == kAttMinimised) return answer(c.result, (mWnd->stateFlags & tqwnd::kStateMinimised) != 0);
  return answer(c.result, mWnd->iszoomed() && mWnd->attachedTo == nullptr);
}

bool tqfWndopen::attrattached(const wndattrcall& c) {
  if (c.design || (c.op != kOpGet && c.op != kOpCanAssign)) return false;
  if (c.op == kOpCanAssign) return answer(c.result, false);
  return answer(c.result, mWnd->kind() == (c.a == kAttDrawer ? tqwnd::kKindDrawer : tqwnd::kKindSheet));
}

bool tqfWndopen::attrusesheets(const wndattrcall& c) {
  if (c.op == kOpGet) return answer(c.result, usesheets());
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    int32_t n = 0;
    if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
    setusesheets(n != 0);
  }
  return answer(c.result, true);
}

bool tqfWndopen::attreventmethod(const wndattrcall& c) {
  return eventmethodattrib(c.item, c.op, c.vp, c.result);
}

bool tqfWndopen::attrdragsettings(const wndattrcall& c) {
  return dragdropattrib(c.item, c.op, c.vp, c.result);
}

bool tqfWndopen::attrinheritedorder(const wndattrcall& c) {
  const bool assignable = fmtref::isvalid(superof(getfref()));
  if (c.op == kOpGet) {
    c.result.setlong(std::max<int32_t>(mInheritedOrder, 0));
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, assignable);
  if (c.op != kOpAssign || !assignable) return false;
  int32_t n = 0;
  if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
  mInheritedOrder = static_cast<int16_t>(std::clamp<int32_t>(n, 0, INT16_MAX));
  return answer(c.result, true);
}

bool tqfWndopen::attrfloat(const wndattrcall& c) {
  if (c.op == kOpList) {
    attnums::doPropList(c.result, kFirstFloatConstant, kLastFloatConstant);
    return true;
  }
  if (c.op == kOpGet) {
    c.result.setconstant(kFirstFloatConstant, kLastFloatConstant,
                       static_cast<int32_t>(tqfld::convFloatToQflt(static_cast<uchar>(mWnd->floatmode))));
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  fldval v;
  uchar ok = 0;
  const int32_t n = c.item->getparmval(1, c.vp, v) ? v.getlong(kFirstFloatConstant, kLastFloatConstant, &ok) : 0;
  if (!ok) return answer(c.result, false);
  mWnd->floatmode = tqfld::convQfltToFloat(static_cast<uint32_t>(n));
  return answer(c.result, true);
}

bool tqfWndopen::attrhandle(const wndattrcall& c) {
  // Handles as 32-bit numbers that name the window while it lives,
  // never its address; as an item, the window's own item.
  if (c.op == kOpCanAssign) return answer(c.result, false);
  if (c.op == kOpItem) {
    HWNDstruct* h = c.a == kAttPlatformWindow || !haswindow() ? nullptr : c.a == kAttFrameWindow ? frameHwnd() : hwnd();
    if (c.a != kAttPlatformWindow && h == nullptr) return false;
    c.result.setitemref(tqiHwnd::make(h, c.a == kAttPlatformWindow ? mWnd : nullptr, c.a), 1);
    return true;
  }
  if (c.op != kOpGet) return false;
  uint32_t id = 0;
  if (c.a == kAttPlatformWindow) id = static_cast<uint32_t>(mWnd->waunq);
  else if (haswindow()) id = WNDserialOf(c.a == kAttFrameWindow ? frameHwnd() : hwnd());
  c.result.setlong(static_cast<int32_t>(id));
  return true;
}

bool tqfWndopen::attrminimiseicon(const wndattrcall& c) {
  if (c.op == kOpGet) {
    c.result.setlong(mWnd->minIcon & wrprops::kMinimiseIconMask);
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    int32_t n = 0;
    if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
    mWnd->setMinIcon(n & wrprops::kMinimiseIconMask);
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrbaredge(const wndattrcall& c) {
  const int which = c.a - kAttMenuBarEdge;
  if (c.op == kOpList) {
    edgeconstants(c.result);
    return true;
  }
  if (c.op == kOpGet) {
    c.result.setconstant(kFirstEdge, kLastEdge, edgestyle(which));
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  fldval v;
  uchar ok = 0;
  const int32_t n = c.item->getparmval(1, c.vp, v) ? v.getlong(kFirstEdge, kLastEdge, &ok) : 0;
  if (!ok) return answer(c.result, false);
  setedgestyle(which, n);
  return answer(c.result, true);
}

bool tqfWndopen::attrstatusbarpos(const wndattrcall& c) {
  // The constants of the positions share their numbers with colour
  // constants in the catalogue: the position is read and given as its
  // number, 0 to 2, unless a constant of the group names it.
  if (c.op == kOpGet) {
    c.result.setlong(mStatusPos);
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  fldval v;
  if (!c.item->getparmval(1, c.vp, v)) return answer(c.result, false);
  uchar ok = 0;
  int32_t n = v.getlong(kFirstStatusPos, kLastStatusPos, &ok);
  if (!ok) {
    n = static_cast<int32_t>(v.getlong());
    ok = n >= 0 && n <= kLastStatusPos - kFirstStatusPos;
  }
  if (ok) setWndStatusBar(statusbarshown() ? 1 : 0, n);
  return answer(c.result, ok != 0);
}

bool tqfWndopen::attrmenubar(const wndattrcall& c) {
  if (c.op == kOpGet) return answer(c.result, menubarshown());
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    int32_t n = 0;
    if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
    if ((n != 0) != menubarshown()) {
      setWndMenuBar(n != 0 ? 1 : 0);
      windowfieldlist().setMVdata(this, nullptr);
    }
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrmenubarstyle(const wndattrcall& c) {
  // The bar answers the window's menus itself.
  tqfld* bar = getmenubarfield();
  return bar != nullptr && (bar->udAttrib(c.item, c.a, c.op, 0, c.vp, c.result) ||
                            bar->udAttribStyle(c.item, c.a, c.op, 0, c.vp, c.result));
}

bool tqfWndopen::attrtoolbarpos(const wndattrcall& c) {
  return toolbarposattrib(c.item, c.op, c.vp, c.result);
}

bool tqfWndopen::attrtoolbarclass(const wndattrcall& c) {
  if (c.op == kOpList) {
    attnums::doPropList(c.result, getfref().app, kFmtToolbar);
    return true;
  }
  if (c.op == kOpGet) {
    c.result.setchar(mToolbarClass, 0);
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    fldval v;
    str255 names;
    if (c.item->getparmval(1, c.vp, v)) v.getchar(names, 0);
    if (names.compare(mToolbarClass) != 0) {
      settoolbarclass(names);
      windowfieldlist().setMVdata(this, nullptr);
    }
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrtoolbaroptions(const wndattrcall& c) {
  if (c.op != kOpGet && c.op != kOpAssign && c.op != kOpCanAssign)
    return udAttrib(c.item, kAttToolbarClass, c.op, c.sub, c.vp, c.result);
  return toolbaroptionsattrib(c.item, c.a, c.op, c.vp, c.result);
}

bool tqfWndopen::attrstartfield(const wndattrcall& c) {
  if (c.op == kOpGet) {
    c.result.setlong(mStartField);
    return true;
  }
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    int32_t n = 0;
    if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
    mStartField = n;
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrredraw(const wndattrcall& c) {
  // Parameters: the fields (true when not given), refresh and the
  // background objects (false when not given).
  if (c.design || c.op != kOpGet) return false;
  auto flag = [&](short n, bool otherwise) {
    fldval v;
    return c.item->getparmcount(c.vp) >= n && c.item->getparmval(n, c.vp, v) ? v.getlong() != 0 : otherwise;
  };
  if (flag(1, true)) setdata(1);
  if (flag(3, false)) redrawobjects(this);
  if (flag(2, false)) inval(nullptr);
  return answer(c.result, true);
}

bool tqfWndopen::attrscroll(const wndattrcall& c) {
  if (mWnd->kind() == tqwnd::kKindFloating && (c.op == kOpGet || c.op == kOpAssign || c.op == kOpCanAssign))
    return answer(c.result, false);
  return udAttribSupport(c.item, c.a, c.op, c.sub, c.vp, c.result);
}

bool tqfWndopen::attrnovalue(const wndattrcall& c) {
  return c.op == kOpGet;
}

bool tqfWndopen::attrremoteform(const wndattrcall&) {
  return false;
}

bool tqfWndopen::attrborderstyle(const wndattrcall& c) {
  return udAttribSupport(c.item, c.a, c.op, c.sub, c.vp, c.result);
}

bool tqfWndopen::attrfieldlook(const wndattrcall& c) {
  return tqfld::udAttrib(c.item, c.a, c.op, c.sub, c.vp, c.result);
}

bool tqfWndopen::attrkind(const wndattrcall& c) {
  if (c.op != kOpGet) return false;
  c.result.setconstant(kFirstKindConstant, kLastKindConstant, mWnd->kind());
  return true;
}

bool tqfWndopen::attrmodeless(const wndattrcall& c) {
  if (c.op != kOpGet) return false;
  return answer(c.result, (mWnd->style & kStyleModeless) && !(mWnd->style & (tqwnd::kStyleZoomBox | tqwnd::kStyleCollapse)));
}

bool tqfWndopen::attrenterdatafixed(const wndattrcall& c) {
  if (c.op != kOpGet) return false;
  return answer(c.result, mEdFixed != 0);
}

bool tqfWndopen::attrclassflags(const wndattrcall& c) {
  if (c.op != kOpGet) return false;
  const bool on = c.a == kAttFlagA      ? (mClassFlags & wrprops::kFlagA) != 0
                  : c.a == kAttFlagB    ? (mClassFlags & wrprops::kFlagB) != 0
                  : c.a == kAttFlagD    ? (mClassFlags & wrprops::kFlagD) != 0
                  : c.a == kAttNotFlagC ? (mClassFlags & wrprops::kFlagC) == 0
                                      : (mOptionBits & kOptionClass) != 0;
  return answer(c.result, on);
}

bool tqfWndopen::attrstatusbar(const wndattrcall& c) {
  if (c.op == kOpGet) return answer(c.result, statusbarshown());
  if (c.op == kOpCanAssign) return answer(c.result, true);
  if (c.op != kOpAssign) return false;
  {
    int32_t n = 0;
    if (!numberparm(c.item, c.vp, n)) return answer(c.result, false);
    if ((n != 0) != statusbarshown()) setWndStatusBar(n != 0 ? 1 : 0, mStatusPos);
  }
  return answer(c.result, true);
}

bool tqfWndopen::attrshowcommand(const wndattrcall& c) {
  if (c.design || c.op != kOpGet || mInst == nullptr) return false;
  const short opcode = c.a == kAttShow ? kShowWindowCommand : c.a == kAttMinimise ? kMinimiseWindowCommand : kMaximiseWindowCommand;
  wnd_dims_struct dims;
  dims.clear();
  dims.position = c.a == kAttShow ? kPosDefault : c.a == kAttMinimise ? kPosMinimised : kPosMaximised;
  str255 name;
  mInst->getname(name);
  fmtref cls = getfref();
  const locptype none;
  const locptype& loc = c.vp.location ? *c.vp.location : none;
  const int16_t code =
      doOpenCommand(loc, loc.getStack(), opcode, cls, name, dims, nullptr, 0, loc.seqn, nullptr, 0);
  return answer(c.result, code == 0);
}

bool tqfWndopen::udAttrib(tqitemref* item, short a, short op, short sub, valpasstype& vp, fldval& result) {
  if (sub != 0 || item == nullptr || !tqwnd::isValid(mWnd)) return false;
  // The window's attributes by number, in number order.
  static constexpr wndattrentry kWindowAttribs[] = {
      {kAttEventMethod, &tqfWndopen::attreventmethod},
      {kAttClassData, &tqfWndopen::attrclassdata},
      {kAttToolbarFirstOption, &tqfWndopen::attrtoolbaroptions},
      {kAttRedraw, &tqfWndopen::attrredraw},
      {kAttTitle, &tqfWndopen::attrtitle},
      {kAttTop, &tqfWndopen::attrplace},
      {kAttLeft, &tqfWndopen::attrplace},
      {kAttHeight, &tqfWndopen::attrsize},
      {kAttWidth, &tqfWndopen::attrsize},
      {kAttKind, &tqfWndopen::attrkind},
      {kAttHScroll, &tqfWndopen::attrscroll},
      {kAttVScroll, &tqfWndopen::attrscroll},
      {kAttFlagA, &tqfWndopen::attrclassflags},
      {kAttFlagB, &tqfWndopen::attrclassflags},
      {kAttFlagD, &tqfWndopen::attrclassflags},
      {kAttNotFlagC, &tqfWndopen::attrclassflags},
      {kAttClassOption, &tqfWndopen::attrclassflags},
      {kAttBackColour, &tqfWndopen::attrfieldlook},
      {kAttBackPattern, &tqfWndopen::attrfieldlook},
      {kAttEnterDataFixed, &tqfWndopen::attrenterdatafixed},
      {kAttMinimised, &tqfWndopen::attrzoomed},
      {kAttNoValueFirst, &tqfWndopen::attrnovalue},
      {kAttNoValueSecond, &tqfWndopen::attrnovalue},
      {kAttStartField, &tqfWndopen::attrstartfield},
      {kAttModeless, &tqfWndopen::attrmodeless},
      {kAttInheritedOrder, &tqfWndopen::attrinheritedorder},
      {kAttVisible, &tqfWndopen::attrvisible},
      {kAttForeColour, &tqfWndopen::attrfieldlook},
      {kAttFloat, &tqfWndopen::attrfloat},
      {kAttBorderKind, &tqfWndopen::attrborderstyle},
      {kAttHScrollPos, &tqfWndopen::attrscroll},
      {kAttVScrollPos, &tqfWndopen::attrscroll},
      {kAttDropFlags, &tqfWndopen::attrdragsettings},
      {kAttFrameWindow, &tqfWndopen::attrhandle},
      {kAttFieldWindow, &tqfWndopen::attrhandle},
      {kAttMenuBarEdge, &tqfWndopen::attrbaredge},
      {kAttToolbarEdge, &tqfWndopen::attrbaredge},
      {kAttStatusBarEdge, &tqfWndopen::attrbaredge},
      {kAttHelpId, &tqfWndopen::attrfieldlook},
      {kAttContextMenu, &tqfWndopen::attrfieldlook},
      {kAttShowStatusBar, &tqfWndopen::attrstatusbar},
      {kAttMinimiseIcon, &tqfWndopen::attrminimiseicon},
      {kAttMenuBar, &tqfWndopen::attrmenubar},
      {kAttToolbarPos, &tqfWndopen::attrtoolbarpos},
      {kAttToolbarClass, &tqfWndopen::attrtoolbarclass},
      {kAttShow, &tqfWndopen::attrshowcommand},
      {kAttMinimise, &tqfWndopen::attrshowcommand},
      {kAttMaximise, &tqfWndopen::attrshowcommand},
      {kAttMenuBarStyle, &tqfWndopen::attrmenubarstyle},
      {kAttPlatformWindow, &tqfWndopen::attrhandle},
      {kAttBackTheme, &tqfWndopen::attrfieldlook},
      {kAttSkin, &tqfWndopen::attrfieldlook},
      {kAttSkinMode, &tqfWndopen::attrfieldlook},
      {kAttUseSheets, &tqfWndopen::attrusesheets},
      {kAttToolbarOptions, &tqfWndopen::attrtoolbaroptions},
      {kAttStatusBarPos, &tqfWndopen::attrstatusbarpos},
      {kAttDrawer, &tqfWndopen::attrattached},
      {kAttSheet, &tqfWndopen::attrattached},
      {kAttRemoteForm, &tqfWndopen::attrremoteform},
      {kAttMaximised, &tqfWndopen::attrzoomed},
  };
  static_assert(innumberorder(kWindowAttribs), "the window attributes are listed once each, in number order");
  const wndattrentry* end = std::end(kWindowAttribs);
  const wndattrentry* at = std::lower_bound(std::begin(kWindowAttribs), end, a,
                                            [](const wndattrentry& e, short n) { return e.attnum < n; });
  if (at != end && at->attnum == a) {
    const wndattrcall call{item, a, op, sub, vp, result, (state(2) & kState2Design) != 0};
    return (this->*(at->handler))(call);
  }
  for (const stylebit& b : kStyleBits)
    if (b.attnum == a) return op == kOpGet && answer(result, (mWnd->style & b.bit) != 0);
  return false;
}

bool tqfWndopen::eventmethodattrib(tqitemref* item, short op, valpasstype& vp, fldval& result) {
  if (state(2) & kState2Design) return false;
  if (op == kOpCanAssign) return answer(result, true);
  if (op == kOpGet) {
    if (mEventMethod.app == nullptr) {
      result.setitemref(nullptr, 0);
      return true;
    }
    const locptype none;
    const locptype& loc = mInst ? mInst->getloc() : none;
    result.setitemref(tqiAppfmtproc::make(loc, fmtref{mEventMethod.app, mEventMethod.cls}, mEventMethod.group,
                                          mEventMethod.method, nullptr, nullptr, 0),
                      1);
    return true;
  }
  if (op != kOpAssign) return false;
  fldval v;
  tqitemref* given = item->getparmval(1, vp, v) && v.gettype() == kItemref ? v.getliveitem() : nullptr;
  tqiAppfmtproc* proc = given && given->kind() == kMethodItemKind ? tqiAppfmtproc::of(given) : nullptr;
  if (proc == nullptr) return answer(result, false);
  seqpt where;
  if (proc->fref().app != nullptr) {
    where.app = proc->fref().app;
    where.cls = proc->fref().cls;
    where.group = proc->group();
    where.method = proc->method();
    where.level = mInst;
  }
  mEventMethod = where;
  return answer(result, true);
}

void tqfWndopen::edgeconstants(fldval& list) {
  // A line of the name and the number of each constant that has a name.
  std::vector<std::pair<std::string, int32_t>> entries;
  for (short n : wrprops::kOfferedEdgeConstants) {
    str255 name;
    fldval::getpreconst(n, name);
    entries.emplace_back(std::string(name.view()), n);
  }
  wrprops::namednumbers(list, entries);
}

bool tqfWndopen::toolbarposattrib(tqitemref* item, short op, valpasstype& vp, fldval& result) {
  if (op == kOpGet) {
    result.setconstant(kFirstToolbarPos, kLastToolbarPos, toolbarposition());
    return true;
  }
  if (op == kOpCanAssign) return answer(result, true);
  if (op != kOpAssign) return false;
  fldval v;
  uchar ok = 0;
  const int32_t n = item->getparmval(1, vp, v) ? v.getlong(kFirstToolbarPos, kLastToolbarPos + 1, &ok) : 0;
  if (!ok || n == kNoToolbarAssign) return answer(result, false);
  if (const int32_t now = toolbarposition()) setWndToolbar(now - 1, 0);
  if (n != 0) setWndToolbar((n - 1) | mToolbarOptions, 1);
  windowfieldlist().setMVdata(this, nullptr);
  return answer(result, true);
}

namespace {

// The content a scroll bar takes from the window's size.
constexpr int32_t kScrollBarAllowance = 14;
// A place or size a method gives is refused beyond this: no window's
// rectangle reaches so far, and it scales without overflow.
constexpr int32_t kMostPlace = 1 << 22;

}  // namespace

bool tqfWndopen::placeattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result) {
  // The outer rectangle from the screen's working area, in the units the
  // library's windows were designed in.
  const bool top = a == kAttTop;
  const int16_t word = FLDresolutionWord(getfref().app);
  qrect r;
  mWnd->getwrect(r);
  qrect S;
  GDIgetScreenRect(kPlaceScreen, &S);
  if (op == kOpGet) {
    result.setlong(GDIscale(top ? r.top - S.top : r.left - S.left, static_cast<int16_t>(-word)));
    return true;
  }
  if (op == kOpCanAssign) return answer(result, true);
  if (op != kOpAssign) return false;
  int32_t n = 0;
  if (!numberparm(item, vp, n) || n < -kMostPlace || n > kMostPlace) return answer(result, false);
  // Moved, its size kept; a minimised window keeps its place.
  const int64_t first = top ? r.top : r.left;
  const int64_t to = (top ? S.top : S.left) + static_cast<int64_t>(GDIscale(n, word));
  const int64_t last = (top ? r.bottom : r.right) + (to - first);
  // An edge the window's rectangle cannot hold is refused, and the window
  // stays where it was.
  if (!tqwnd::fitscoord(to) || !tqwnd::fitscoord(last)) return answer(result, false);
  (top ? r.top : r.left) = static_cast<int32_t>(to);
  (top ? r.bottom : r.right) = static_cast<int32_t>(last);
  mWnd->setwrect(r, 1);
  return answer(result, true);
}

bool tqfWndopen::sizeattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result) {
  // The content's size, less what its scroll bar takes (a horizontal bar
  // from the height, a vertical one from the width); a minimised window
  // answers its outer size and is not sized.
  const bool height = a == kAttHeight;
  const bool minimised = (mWnd->stateFlags & tqwnd::kStateMinimised) != 0;
  const int32_t bar = hasscrollbar(!height) ? kScrollBarAllowance : 0;
  qrect c;
  mWnd->getcrect(c);
  if (op == kOpGet) {
    qrect r = c;
    if (minimised) mWnd->getwrect(r);
    const int32_t n = height ? r.bottom - r.top : r.right - r.left;
    result.setlong(minimised ? n : n - bar);
    return true;
  }
  if (op == kOpCanAssign) return answer(result, !minimised);
  if (op != kOpAssign) return false;
  if (minimised) return answer(result, true);
  // The height of a window with a drawer attached is not set.
  if (height && mWnd->attached != nullptr && mWnd->attached->kind() == tqwnd::kKindDrawer)
    return answer(result, false);
  int32_t n = 0;
  if (!numberparm(item, vp, n) || n < -kMostPlace || n > kMostPlace) return answer(result, false);
  const int64_t first = height ? c.top : c.left;
  const int64_t last = first + bar + GDIscale(n, FLDresolutionWord(getfref().app));
  // A size that leaves nothing of the content is refused, as is an edge
  // the window's rectangle cannot hold.
  if (last <= first || !tqwnd::fitscoord(last)) return answer(result, false);
  (height ? c.bottom : c.right) = static_cast<int32_t>(last);
  mWnd->setcrect(c);
  return answer(result, true);
}

bool tqfWndopen::toolbaroptionsattrib(tqitemref* item, short a, short op, valpasstype& vp, fldval& result) {
  const bool has = gettoolbarfield() != nullptr;
  if (op == kOpCanAssign) return answer(result, has);
  if (op == kOpGet) {
    result.setlong(!has ? 0 : a == kAttToolbarFirstOption ? (mToolbarOptions & kToolbarFirstOption) != 0 : mToolbarOptions);
    return true;
  }
  int32_t n = 0;
  if (!has || !numberparm(item, vp, n)) return answer(result, false);
  // The bar shows the options at once: the first alone keeps the other
  // two it shows; all of them, else the bar's defaults.
  auto* bar = dynamic_cast<tqfToolbar*>(gettoolbarfield());
  uchar first = 0, second = 0, third = 0;
  if (a == kAttToolbarFirstOption) {
    mToolbarOptions = static_cast<uint16_t>(n != 0 ? mToolbarOptions | kToolbarFirstOption
                                                     : mToolbarOptions & ~kToolbarFirstOption);
    first = n != 0 ? 1 : 0;
    if (bar) {
      second = bar->option(1);
      third = bar->option(2);
    }
  } else {
    mToolbarOptions = static_cast<uint16_t>(n);
    if (n & kToolbarDefaultsBit) {
      mToolbarOptions &= static_cast<uint16_t>(~kToolbarThreeOptions);
      if (bar) bar->getDefaultOptions(first, second, third);
    } else {
      first = (n & kToolbarFirstOption) != 0 ? 1 : 0;
      second = (n & kToolbarSecondOption) != 0 ? 1 : 0;
      third = (n & kToolbarThirdOption) != 0 ? 1 : 0;
    }
  }
  if (bar) bar->setOptions(first, second, third, 1);
  return answer(result, true);
}

void tqfWndopen::applydragdrop() {
  if (state(2) & kState2Design) return;
  attval value;
  value.cfromx(attkind::kDragDrop, mDragDrop);
  int32_t drag = 0, drop = 0;
  uint32_t flags = 0;
  value.getdragdrop(drag, drop, flags);
  setdropflags(flags);
}

bool tqfWndopen::dragdropattrib(tqitemref* item, short op, valpasstype& vp, fldval& result) {
  attval value;
  value.cfromx(attkind::kDragDrop, mDragDrop);
  int32_t drag = 0, drop = 0;
  uint32_t flags = 0;
  value.getdragdrop(drag, drop, flags);
  if (op == kOpGet) {
    result.setlong(static_cast<int32_t>(flags));
    return true;
  }
  if (op == kOpCanAssign) return answer(result, true);
  if (op != kOpAssign) return false;
  int32_t n = 0;
  if (!numberparm(item, vp, n)) return answer(result, false);
  // The other two parts stay.
  value.setdragdrop(drag, drop, static_cast<uint32_t>(n));
  uint32_t word = mDragDrop;
  value.ctox(attkind::kDragDrop, word);
  mDragDrop = word;
  applydragdrop();
  return answer(result, true);
}
