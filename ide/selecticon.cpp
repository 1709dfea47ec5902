// The select-icon dialog: its sources, pages and icons, the size kinds,
// and the icon chosen assigned through the inspector.

#include "ide/selecticon.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "fields/tqfcheck.h"
#include "fields/fldhelps.h"
#include "fields/tqficonarray.h"
#include "fields/choosers.h"
#include "icons/iconstore.h"
#include "ide/fvalwindow.h"
#include "ide/idedialog.h"
#include "ide/propinsp.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/fontmetrics.h"
#include "platform/tqwnd.h"
#include "windows/iconpages.h"
#include "windows/ownwindow.h"

namespace {

// Shows a dialog in which an icon or cursor is picked by source, page and size, and hands the
// result on in one of three ways: assigned to a property through the inspector, sent as a message
// to a field that asked, or returned by a modal prompt. Control runs downwards: showsource fills
// the page list, showpage picks the icon array or the whole-page view, and populateList fills the
// array. A change of size or of the numbers setting runs showpage again. The result travels in the
// static gIconID, because the dialog deletes itself when its window goes.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 460, kHeight = 330;
// Where the modal prompt opens when no place is kept.
constexpr qpoint kPromptPlace{60, 60};
// The whole-page view's field number: after the icons'.
constexpr int32_t kWholeOffset = 100;
// The whole-page view's colours: the window's, the number box's frame.
constexpr uint32_t kPageBack = 0x80000005, kNumberFrame = 0x80000008;
constexpr qrect kFilesPlace{8, 8, 67, 147}, kPagesPlace{74, 8, 233, 147}, kIconsPlace{8, 155, 289, 451};
constexpr qrect kOKPlace{298, 372, 320, 451}, kCancelPlace{298, 285, 320, 364};
constexpr int32_t kSizeTop = 240, kSizeHeight = 16;
constexpr uint32_t kIconsBack = 0xFFFFFF;
constexpr qrect kNumbersPlace{298, 8, 313, 147};
constexpr int32_t kResTitle = 21246, kResCursorTitle = 17, kResSizes = 21247, kResOK = 21244, kResCancel = 21245,
                  kResNumbers = 18250;
// The configuration kept: the icon numbers shown, the size kind, the
// source shown (by its name).
constexpr int32_t kItemNumbers = 10, kItemSizeKind = 11, kItemSource = 14;
// The sources: shown name and the icon page view's source.
struct sourceline {
  const char* name;
  int32_t source;
};
// The order here is the order of the file list: line n stands for entry n - 1, both in the list
// and in mSources.
constexpr sourceline kSourceLines[] = {{"Zemrapic", 1}, {"Userpic", 2}, {"#ICONS", 0}};
// The icon list's columns.
constexpr short kNameColumn = 1, kIdColumn = 2;
// The attributes by the pages their icons come from.
constexpr short kIconAttributes[] = {122, 250, 549, 748, 749, 848, 1054};
constexpr short kMenuIconAttributes[] = {248, 805};
constexpr short kCursorAttributes[] = {671, 880, 881, 882};
// The page flags of the sizes, by size kind; the id's size bits (bit 31
// with bit 28, 29 or 30 for 16, 32 or 48 pixels).
constexpr int32_t kPageSizes[] = {kPage16, kPage32, kPage48};
// Kind k sets bit 0x10000000 << (k - 1), so icon 1234 at 32 pixels (kind 2) is 0x80000000 +
// 0x20000000 + 0x4D2 = 0xA00004D2. The low 28 bits give back 1234.
constexpr uint32_t kSizedBit = 0x80000000u, kFirstSizeBit = 0x10000000u, kIdBits = 0x0FFFFFFFu;

// A size's choice or the numbers' box: a click tells the dialog.
template <class box>
class choicebox : public box {
 public:
  choicebox(FLDcreateStruct* create, std::function<void()> chosen) : box(create), mChosen(std::move(chosen)) {}
  void buttNotify(const qkey& key, uchar mayRunMethods) override {
    // The box handles the click first, because the dialog's callbacks read isChecked().
    box::buttNotify(key, mayRunMethods);
    if (mChosen) mChosen();
  }

 private:
  std::function<void()> mChosen;
};

// The dialog's icon array: Return or a double click on an icon is OK;
// its entries are neither deleted nor edited.
class tqfSelIconArray : public tqfIconArray {
 public:
  tqfSelIconArray(FLDcreateStruct* create, std::function<void()> chosen, std::function<bool(const qpoint&)> menu)
      : tqfIconArray(create, 0), mChosen(std::move(chosen)), mMenu(std::move(menu)) {}
  // A context click shows the dialog's menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override {
    // When the menu could not be shown the request goes on to the icon array's own handling.
    if (mMenu && mMenu(request.point)) return kCtxNone;
    return tqfIconArray::contextMenuRequest(request);
  }
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    // Only the array's own notifications are changed here; other messages pass through untouched.
    // The 0 for delete and edit is returned without asking the base class, which keeps the shown
    // list equal to the page.
    if (message != kMsgArray) return tqfIconArray::WndProc(message, wParam, lParam);
    switch (wParam) {
      case kSubReturn:
      case kSubDoubleClick:
        if (mChosen) mChosen();
        return 1;
      case kSubDelete:
      case kSubMayEdit:
        return 0;
      default:
        return tqfIconArray::WndProc(message, wParam, lParam);
    }
  }
  using tqfIconArray::WndProc;

 private:
  std::function<void()> mChosen;
  std::function<bool(const qpoint&)> mMenu;
};

template <size_t N>
bool among(short a, const short (&set)[N]) {
  return std::find(std::begin(set), std::end(set), a) != std::end(set);
}

}  // namespace

// The attribute number decides which kind of page is offered: 250 gives icon pages, 805 menu icon
// pages, 881 cursor pages. Any number outside the three tables gives -1, which the constructor
// turns into a filter of 0.
int32_t tqfSelectIconDlg::filterfor(short attribute) {
  if (among(attribute, kIconAttributes)) return kIconPages;
  if (among(attribute, kMenuIconAttributes)) return kMenuIconPages;
  if (among(attribute, kCursorAttributes)) return kCursorPages;
  return -1;
}

// Holds the last choice, 0 for none. It is static so that it can still be read after the dialog
// has been deleted; whoever opens a dialog for an answer clears it first.
uint32_t tqfSelectIconDlg::gIconID = 0;

tqfSelectIconDlg::tqfSelectIconDlg(short attribute, tqappfile* library, const qpoint& at)
    : tqwfld(kKind), mAttribute(attribute), mFilter(std::max(0, filterfor(attribute))), mLibrary(library) {
  build(at);
}

// The prompt form has no property behind it: the current icon comes in as mPreset, and mNoAssign
// makes ok() leave the inspector alone.
tqfSelectIconDlg::tqfSelectIconDlg(tqappfile* library, uint32_t current)
    : tqwfld(kKind), mAttribute(0), mFilter(kIconPages), mLibrary(library), mNoAssign(true), mPreset(current) {
  build(kPromptPlace);
}

void tqfSelectIconDlg::build(const qpoint& at) {
  // Where the last dialog stood, else below the property's line.
  qrect place{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1};
  CFGgetConfigRect(cfgSelectIcon, place);
  // From the kept rectangle only the top left corner is used; the size is worked out anew, so an
  // old entry cannot change the dialog's layout.
  setWind(new tqwnd(this, qrect{place.top, place.left, place.top + kHeight - 1, place.left + kWidth - 1}, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w))
    w->settitle(idedialog::text(mFilter == kCursorPages ? kResCursorTitle : kResTitle));
  for (const sourceline& s : kSourceLines) {
    mSourceNames.emplace_back(s.name);
    mSources.push_back(s.source);
  }
  finfotype number, text;
  number.type = kInteger;
  text.type = kCharacter;
  mIconList.clear(listVariable);
  mIconList.addcol(kNameColumn, text, nullptr);
  mIconList.addcol(kIdColumn, number, nullptr);
  // The panes are made only when the window could be set up. The methods below therefore test the
  // pane pointers for null before they use them.
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    const auto list = [this](int32_t number, const qrect& r) {
      FLDcreateStruct c = idedialog::child(this, number, tqfListField::kKind, r, 2);
      c.style |= kWSvScroll;
      return static_cast<tqfMethList*>(idedialog::place(new tqfMethList(tqfListField::kKind, &c, this), c));
    };
    mFileList = list(kFiles, kFilesPlace);
    mPageList = list(kPages, kPagesPlace);
    FLDcreateStruct a = idedialog::child(this, kIcons, tqfIconArray::kKind, kIconsPlace, 2);
    a.style |= kWSvScroll;
    mIcons = static_cast<tqfIconArray*>(idedialog::place(new tqfSelIconArray(&a, [this] { ok(); }, [this](const qpoint& at) { return contextmenu(at); }), a));
    // The icons stand on white, as the lists' lines do.
    if (mIcons != nullptr) mIcons->setBackgroundFill(0, kIconsBack, kIconsBack);
    // A page kept whole shows in the same place, scrolled both ways.
    FLDcreateStruct w = idedialog::child(this, kIcons + kWholeOffset, tqfFullPage::kKind, kIconsPlace, 3);
    w.style |= kWSvScroll | kWShScroll;
    mFullPage = static_cast<tqfFullPage*>(idedialog::place(new tqfFullPage(&w, mLibrary, [this] { ok(); }), w));
    // The view shares its place with the icon array, so it starts hidden; showpage then shows one
    // of the two.
    if (mFullPage != nullptr) {
      mFullPage->setScrollAmount(1, 1);
      mFullPage->setVisible(false);
    }
    // The sizes: one choice each (a cursor comes in one size).
    str255 sizes;
    for (int32_t k = 0; k < 3; ++k) {
      // Rows are 18 apart and 16 high: the second choice runs from 258 to 273, the third from 276
      // to 291.
      const qrect r{kSizeTop + k * (kSizeHeight + 2), 8, kSizeTop + k * (kSizeHeight + 2) + kSizeHeight - 1, 147};
      FLDcreateStruct c = idedialog::child(this, kFirstSize + k, tqfRadio::kKind, r);
      // The callback acts only when its own radio is the checked one, so a notification from a
      // radio that is not checked changes no size.
      auto* radio = new choicebox<tqfRadio>(&c, [this, k] {
        if (mSizes[k] != nullptr && mSizes[k]->isChecked()) setsizekind(k + 1);
      });
      radio->setgroupstart(k == 0 ? 1 : 0);
      radio->setlabel(idedialog::text(kResSizes + k));
      mSizes[k] = static_cast<tqfRadio*>(idedialog::place(radio, c));
    }
    FLDcreateStruct n = idedialog::child(this, kNumbers, tqfCheck::kKind, kNumbersPlace);
    auto* numbers = new choicebox<tqfCheck>(&n, [this] { setshownumbers(mNumbers != nullptr && mNumbers->isChecked()); });
    numbers->setlabel(idedialog::text(kResNumbers));
    mNumbers = static_cast<tqfCheck*>(idedialog::place(numbers, n));
    for (const auto& [number, place, res] : {std::tuple{int32_t{kCancel}, kCancelPlace, kResCancel},
                                             std::tuple{int32_t{kOK}, kOKPlace, kResOK}}) {
      FLDcreateStruct b = idedialog::child(this, number, tqfPush::kKind, place);
      auto* button = new tqfPaneButton(&b, [this](int32_t clickedon) { clicked(clickedon); });
      button->setlabel(idedialog::text(res));
      idedialog::place(button, b);
    }
  }
  // The order counts: showsource, reached through preselect, marks a line in the filled file list,
  // and the pages it shows need mShowNumbers from loadConfig.
  buildIcnFileList();
  loadConfig();
  if (mNumbers != nullptr) mNumbers->checkNoDraw(mShowNumbers ? 1 : 0);
  preselect();
  getwnd()->tofront(1, 1);
}

void tqfSelectIconDlg::buildIcnFileList() {
  if (mFileList != nullptr)
    for (const std::string& name : mSourceNames) mFileList->insertLine(0, name, 0);
}

// Reads the numbers setting alone, on by default. The kept size kind and source are read in
// preselect, where the current icon can override them.
void tqfSelectIconDlg::loadConfig() {
  int32_t numbers = 1;
  CFGgetConfigLong(cfgSelectIcon, kItemNumbers, numbers, 1);
  mShowNumbers = numbers != 0;
}

void tqfSelectIconDlg::saveConfig() {
  CFGsetConfigLong(cfgSelectIcon, kItemNumbers, mShowNumbers ? 1 : 0);
  CFGsetConfigLong(cfgSelectIcon, kItemSizeKind, mSizeKind);
  // The source is kept by name, not by line, so the entry still fits if the order of kSourceLines
  // changes.
  if (mSource >= 1 && mSource <= static_cast<int32_t>(mSourceNames.size()))
    CFGsetConfigString(cfgSelectIcon, kItemSource,
                       str255(mSourceNames[static_cast<size_t>(mSource - 1)].c_str(), kCsetNative));
  // The place can be read only while the window is valid, so windowDeleted calls this before it
  // lets go of the window.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
    qrect r;
    w->getcrect(r);
    CFGsetConfigRect(cfgSelectIcon, r);
  }
}

void tqfSelectIconDlg::setshownumbers(bool on) {
  mShowNumbers = on;
  if (mNumbers != nullptr && mNumbers->isChecked() != on) mNumbers->check(on ? 1 : 0);
  // Showing the page again rebuilds the icon list, and populateList then selects its first icon,
  // so the earlier selection is not kept.
  showpage(mPageList != nullptr ? mPageList->curLine() : 0);
}

void tqfSelectIconDlg::preselect() {
  // The property's icon now: its size, its source and page, the icon.
  fldval value;
  // A preset wins in the prompt form; otherwise the inspector's value is taken, and 0 when there
  // is no inspector or it has no value.
  const auto current = mNoAssign ? mPreset
                       : gPropInspector != nullptr && gPropInspector->getvalue(0, mAttribute, value)
                           ? static_cast<uint32_t>(value.getlong())
                           : 0u;
  // The kept kind is the fallback, with anything outside 1 to 3 read as 1. Size bits in the
  // current icon override it in the loop below.
  int32_t kind = 1;
  CFGgetConfigLong(cfgSelectIcon, kItemSizeKind, kind, 1);
  if (kind < 1 || kind > 3) kind = 1;
  for (int32_t k = 1; k <= 3; ++k)
    if ((current & kSizedBit) && (current & (kFirstSizeBit << (k - 1)))) kind = k;
  setsizekind(kind);
  const uint32_t icon = current & kIdBits;
  int32_t group = 0;
  std::string pagename;
  int32_t source = 1;
  str255 kept;
  // A kept name that matches no source leaves the first source chosen.
  CFGgetConfigString(cfgSelectIcon, kItemSource, kept, str255());
  for (size_t n = 0; n < mSourceNames.size(); ++n)
    if (mSourceNames[n] == kept.view()) source = static_cast<int32_t>(n + 1);
  if (icon != 0 &&
      wrprops::geticonpageview().iconpage(icon, mLibrary, group, pagename) == wrprops::iconpageview::kIconOnPage) {
    // Group 1 and 2 the program's icon files, any other the library's.
    for (size_t n = 0; n < mSources.size(); ++n)
      if (mSources[n] == (group == 1 || group == 2 ? group : 0)) source = static_cast<int32_t>(n + 1);
  }
  // showsource has to come first: it fills the page list that pagenames() reads and opens the
  // first page, which stays when the icon's page is not found.
  showsource(source);
  const std::vector<std::string> pages = pagenames();
  if (const auto at = std::find(pages.begin(), pages.end(), pagename); !pagename.empty() && at != pages.end())
    showpage(static_cast<int32_t>(at - pages.begin() + 1));
  // Ids are compared without their size bits. When nothing matches, the first icon remains
  // selected; for a whole page the list is empty and the loop does not run.
  for (int32_t line = 1; icon != 0 && line <= mIconList.linecnt(); ++line) {
    fldval id;
    mIconList.getcval(line, kIdColumn, kInteger, 0, id);
    if ((static_cast<uint32_t>(id.getlong()) & kIdBits) == icon && mIcons != nullptr) mIcons->selectLine(line, true);
  }
}

tqfSelectIconDlg::~tqfSelectIconDlg() {
  mIconList = qnil;
  deleteownwindow(this);
}

namespace {

// The dialog opened as the fields' icon chooser (a pop-up text editor's
// icon tool, a default tree line's icon), and the field told of its choice
// (0 for none) as it closes.
tqfSelectIconDlg* gChooser = nullptr;
tqfld* gChooserAsked = nullptr;
// Kept beside the pointer so that a field deleted meanwhile can be told from a new one at the same
// address.
int32_t gChooserAskedUnique = 0;

tqfld* openiconchooser(tqfld* notify, tqappfile* library) {
  // One at a time: asked again by its field it comes to the front; one
  // open for another field closes first, telling it of no choice.
  if (gChooser != nullptr && tqwnd::isValid(gChooser->getwnd())) {
    if (notify == gChooserAsked) {
      gChooser->getwnd()->tofront(1, 1);
      return gChooser;
    }
    // Cleared before the close, because windowDeleted sends gIconID to the field that had asked.
    tqfSelectIconDlg::gIconID = 0;
    gChooser->getwnd()->wclose(1, 0);
  }
  tqfSelectIconDlg::gIconID = 0;
  gChooserAsked = notify;
  // Taken now, while the field is known to exist; without a field it is 0.
  gChooserAskedUnique = notify != nullptr ? notify->uniqueid() : 0;
  gChooser = new tqfSelectIconDlg(library, 0);
  return gChooser;
}

// The initialiser registers openiconchooser when the program's statics are set up; the comma
// expression merely gives the constant a value.
const bool kChooses = (iconchooser::set(&openiconchooser), true);

}  // namespace

void tqfSelectIconDlg::windowDeleted() {
  if (this == gChooser) {
    // Reset before the field is told, so that a field which asks for a chooser again from its
    // handler gets a new dialog and not this closing one.
    gChooser = nullptr;
    if (tqfld::isValid(gChooserAsked, gChooserAskedUnique))
      gChooserAsked->WndProc(iconchooser::kMsgChosen, iconchooser::kCodeChosen, static_cast<intptr_t>(gIconID));
  }
  saveConfig();
  // The panes belong to the window that is going, so the pointers are dropped here. The last step
  // is delete this, after which no member may be touched.
  mFileList = mPageList = nullptr;
  mNumbers = nullptr;
  mFullPage = nullptr;
  for (tqfRadio*& r : mSizes) r = nullptr;
  mIcons = nullptr;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

// Gives null when no valid source is shown, which the callers have to test for.
pagedZemraPic* tqfSelectIconDlg::store() const {
  if (mSource < 1 || mSource > static_cast<int32_t>(mSources.size())) return nullptr;
  return wrprops::geticonpageview().pages(mSources[static_cast<size_t>(mSource - 1)], mLibrary, std::string());
}

void tqfSelectIconDlg::showsource(int32_t line) {
  mSource = line;
  if (mFileList != nullptr) mFileList->setcline(line, 1, 1, 0);
  if (mPageList != nullptr) {
    mPageList->clear();
    // The page's id is stored as the value of its list line, where showpage reads it back. For
    // cursors, fetchPage must run before flags is read, since the flags tested are those of the
    // page just fetched.
    if (pagedZemraPic* s = store()) {
      qlist pages;
      pages.clear(listText);
      s->buildPageList(pages, 0, mFilter & ~kCursorPages, (mFilter & kCursorPages) != 0 ? 1 : 0);
      for (int32_t n = 1; n <= pages.linecnt(); ++n) {
        str255 name;
        int32_t id = 0;
        pages.getline(n, &name);
        pages.getline(n, id);
        // A cursor picker offers cursor pages only.
        if ((mFilter & kCursorPages) != 0 && (s->fetchPage(id), (s->flags & kPageCursors) == 0)) continue;
        mPageList->insertLine(0, std::string(name.view()), id);
      }
      pages = qnil;
    }
    mPageList->setUpScrollRange(1);
  }
  showpage(mPageList != nullptr && mPageList->lineCnt() > 0 ? 1 : 0);
}

std::vector<std::string> tqfSelectIconDlg::pagenames() {
  std::vector<std::string> names;
  if (mPageList != nullptr)
    for (int32_t n = 1; n <= mPageList->lineCnt(); ++n) names.push_back(mPageList->getLine(n));
  return names;
}

void tqfSelectIconDlg::showpage(int32_t line) {
  mPage = mPageList != nullptr && line >= 1 && line <= mPageList->lineCnt() ? mPageList->getLineValue(line) : 0;
  if (mPageList != nullptr && line >= 1) mPageList->setcline(line, 1, 1, 0);
  while (mIconList.linecnt() > 0) mIconList.delline(mIconList.linecnt());
  // A page kept whole: its first icon in the whole-page view.
  BMPpagerow row;
  pagedZemraPic* s = store();
  // fetchPage fills row, so it has to stand before the test of row.flags; the && also keeps flags
  // from being read when the page was not found.
  mWhole = s != nullptr && mPage != 0 && s->fetchPage(mPage, row) == kIconFound && (row.flags & kPageSingle) != 0;
  if (mFullPage != nullptr) mFullPage->setVisible(mWhole);
  if (mIcons != nullptr) mIcons->setVisible(!mWhole);
  if (mWhole) {
    BMPlookup cells[kIconCells];
    s->fetchIconIdArray(mPage, cells);
    if (mFullPage != nullptr) {
      mFullPage->setshownumbers(mShowNumbers);
      mFullPage->setIcon(cells[0].id);
    }
    // populateList is skipped for a whole page; chosen() then takes the icon from mFullPage, not
    // from the list.
    return;
  }
  populateList();
}

void tqfSelectIconDlg::populateList() {
  const bool cursors = (mFilter & kCursorPages) != 0;
  pagedZemraPic* s = store();
  // The index relies on mSizeKind being 1 to 3, which setsizekind enforces. Cursors do not use the
  // size kind here.
  if (s != nullptr && mPage != 0)
    s->prepareForIconArray(mIconList, cursors ? kPageCursors : kPageSizes[mSizeKind - 1], mPage, kIdColumn,
                           kNameColumn, mShowNumbers ? 1 : 0);
  if (mIcons == nullptr) return;
  mIcons->setList(mIconList, 0, kIdColumn, kNameColumn);
  setIconArrayState();
  // A first selection means that OK has an icon to take even when the user has clicked none.
  if (mIconList.linecnt() > 0) mIcons->selectLine(1, true);
}

void tqfSelectIconDlg::setIconArrayState() {
  if (mIcons == nullptr || mWhole) return;
  // Kind 1 has the small view; 32 and 48 pixels share the large one.
  if (mSizeKind == 1) mIcons->setSmallIconView(mShowNumbers ? 1 : 0);
  else mIcons->setLargeIconView(mShowNumbers ? 1 : 0);
  mIcons->newIconView(1, 1);
}

void tqfSelectIconDlg::setsizekind(int32_t kind) {
  // A cursor has one size: the largest is not offered.
  if (kind < 1 || kind > 3 || (kind == 3 && (mFilter & kCursorPages) != 0)) return;
  mSizeKind = kind;
  if (mSizes[kind - 1] != nullptr && !mSizes[kind - 1]->isChecked()) mSizes[kind - 1]->check(1);
  // Before a source is shown there is no page to rebuild. Afterwards the page is rebuilt at the
  // new size, with its first icon selected again.
  if (mSource != 0) showpage(mPageList != nullptr ? mPageList->curLine() : 0);
}

uint32_t tqfSelectIconDlg::chosen() {
  // A whole page's icon has no size of its own.
  if (mWhole) return mFullPage != nullptr ? static_cast<uint32_t>(mFullPage->icon()) & kIdBits : 0;
  if (mIcons == nullptr || mIconList.linecnt() == 0) return 0;
  const int32_t line = mIconList.curline();
  if (line < 1) return 0;
  fldval id;
  mIconList.getcval(line, kIdColumn, kInteger, 0, id);
  const auto icon = static_cast<uint32_t>(id.getlong()) & kIdBits;
  // A cursor, like an icon of a whole page, is returned as its bare id; other icons get the bits
  // of the size kind, so 1234 at 16 pixels becomes 0x900004D2.
  if (icon == 0 || (mFilter & kCursorPages) != 0) return icon;
  return icon | kSizedBit | (kFirstSizeBit << (mSizeKind - 1));
}

void tqfSelectIconDlg::ok() {
  const uint32_t id = chosen();
  // Set before wclose, because closing leads to windowDeleted, which passes the value on.
  gIconID = id;
  if (id != 0 && !mNoAssign && gPropInspector != nullptr) {
    fldval v;
    v.setlong(static_cast<int32_t>(id));
    // A refused assignment leaves the dialog open for another choice. With no icon chosen nothing
    // is assigned and the dialog simply closes.
    if (!gPropInspector->assign(mAttribute, v)) return;
  }
  getwnd()->wclose(0, 0);
}

void tqfSelectIconDlg::clicked(int32_t number) {
  if (number == kOK) ok();
  else if (number == kCancel) getwnd()->wclose(0, 0);
}

void tqfSelectIconDlg::paneLine(tqfld* pane, int32_t line, bool twice) {
  (void)twice;
  // A click on the source already shown is ignored, so its page stays; a click on a page rebuilds
  // it even when it is the current one.
  if (pane == mFileList && line != mSource) showsource(line);
  else if (pane == mPageList) showpage(line);
}

bool tqfSelectIconDlg::paneMenu(tqfld* pane, const qpoint& at) {
  return mIcons != nullptr && pane == mIcons && contextmenu(at);
}

bool tqfSelectIconDlg::contextmenu(const qpoint& at) {
  if (mIcons == nullptr || !mIcons->haswindow()) return false;
  qmenu menu;
  if (!menu.open(kMenu, kMenu)) return false;
  // The marks are set from the dialog's state each time the menu opens, as the menu object lives
  // for this call alone.
  menu.check(kCmdNumbers, mShowNumbers ? 1 : 0);
  for (int32_t k = 1; k <= 3; ++k) menu.check(kCmdSize16 + k - 1, mSizeKind == k ? 1 : 0);
  // A cursor comes in one size.
  menu.enable(kCmdSize48, (mFilter & kCursorPages) != 0 ? 0 : 1);
  const int32_t picked = menu.popup(mIcons->hwnd(), at);
  menu.close(0, 0);
  if (picked != 0) command(picked);
  // True means the menu was shown, even if nothing was picked from it.
  return true;
}

void tqfSelectIconDlg::command(int32_t id) {
  switch (id) {
    case kCmdSize16:
    case kCmdSize32:
    case kCmdSize48:
      // This needs the three size commands to be numbered in a row, so that kCmdSize48 becomes
      // kind 3.
      setsizekind(id - kCmdSize16 + 1);
      break;
    case kCmdNumbers:
      setshownumbers(!mShowNumbers);
      break;
    default:
      break;
  }
}

uint32_t gSelectIconID(tqappfile* library, uchar dialogLayout, int32_t currentIcon) {
  (void)dialogLayout;
  tqfSelectIconDlg::gIconID = 0;
  auto* dialog = new tqfSelectIconDlg(library, static_cast<uint32_t>(currentIcon));
  // The dialog deletes itself during this wait, so the pointer must not be used afterwards; the
  // answer is read from the static.
  gWaitModal(dialog->getwnd());
  return tqfSelectIconDlg::gIconID;
}

// ---------------------------------------------------------------- the whole-page view

tqfFullPage::tqfFullPage(FLDcreateStruct* create, tqappfile* library, std::function<void()> chosen)
    : tqfld(kKind, create), mLibrary(library), mChosen(std::move(chosen)) {}

void tqfFullPage::setIcon(int32_t id) {
  mIcon = id;
  qrect r{0, 0, 0, 0};
  mWidth = mHeight = 0;
  // This call has no device context: it serves to get the picture's rectangle in r. The edges are
  // inclusive, so 0 to 99 makes a width of 100. On failure the sizes stay 0 and the view has
  // nothing to scroll.
  if (id != 0 && GDIdrawManagedPicture(nullptr, id, r, kJstLeft, kJstLeft, true, false, mLibrary, nullptr)) {
    mWidth = r.right - r.left + 1;
    mHeight = r.bottom - r.top + 1;
  }
  if (haswindow()) {
    // The range counts scroll units, not pixels; std::max keeps a unit of 0 from dividing. Bar 1
    // is the vertical one, 0 the horizontal.
    WNDsetScrollRange(hwnd(), 1, 0, mHeight / std::max(1, scrollunit(1)), pageUnits(1), 1);
    WNDsetScrollRange(hwnd(), 0, 0, mWidth / std::max(1, scrollunit(0)), pageUnits(0), 1);
  }
  inval(nullptr);
}

bool tqfFullPage::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect client = idedialog::client(hwnd);
  theme::fill(ps->dc, client, GDIresolveColor(kPageBack));
  long v = 0, h = 0;
  WNDgetScrollPos(hwnd, 1, &v);
  WNDgetScrollPos(hwnd, 0, &h);
  // The scroll position, in units, moves the picture's origin up and left of the client area; the
  // number box below is placed from the same origin and scrolls along.
  const int32_t top = client.top - static_cast<int32_t>(v) * scrollunit(1);
  const int32_t left = client.left - static_cast<int32_t>(h) * scrollunit(0);
  if (mIcon != 0) {
    qrect at{top, left, top + std::max(0, mHeight - 1), left + std::max(0, mWidth - 1)};
    GDIdrawManagedPicture(ps->dc, mIcon, at, kJstLeft, kJstLeft, true, true, mLibrary, nullptr);
  }
  if (mShowNumbers && mIcon != 0) {
    // The number in a box at the left, halfway down the picture.
    const std::string number = std::to_string(mIcon);
    GDItextSpecStruct spec = textspec();
    const int32_t width = GDItextWidth(number, spec.font, spec.style) + 6;
    // The taller of picture and client area is halved: a 100-pixel picture in a client area 280
    // high puts the number 140 below the top, a 600-pixel one 300.
    const int32_t middle = top + std::max(mHeight, client.bottom - client.top + 1) / 2;
    const qrect box{middle - 9, left + 4, middle + 8, left + 4 + width};
    theme::fill(ps->dc, box, GDIresolveColor(kPageBack));
    theme::frame(ps->dc, box, GDIresolveColor(kNumberFrame));
    GDIdrawText(ps->dc, box.left + 3, box.top + 2, reinterpret_cast<const uchar*>(number.data()),
                static_cast<int16_t>(number.size()), kJstLeft);
  }
  return true;
}

bool tqfFullPage::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDblClk && mChosen) {
    // The callback is the dialog's ok(), which may close the window holding this view, so nothing
    // of the view is used after it.
    mChosen();
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}
