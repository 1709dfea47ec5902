// The export, import, import format and class list windows as forms of
// numbered fields: their layout, what each field's events do to the
// windows' state, the toolbar's menu, and the service through which the
// export and import commands open them.

#include "ide/expforms.h"

#include <algorithm>
#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expdialogs.h"
#include "engine/impexp/expwindow.h"
#include "engine/tqcmd.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr int16_t kFontSize = 10;
// Result codes below this number are outcomes without a message box; show() returns at once for
// them, 0 included.
constexpr int16_t kFirstMessage = 100;
// Makes placed() skip the saved rectangle and keep the computed one.
constexpr int32_t kNoGroup = -1;
// The first message of a window field (menu line chosen, menu asked for).
constexpr int32_t kMsgRunMenuItem = tqcLocmenu::kLocmenuMessage;
// The library item's place among the toolbar's items (from 0).
constexpr size_t kLibraryLine = 5;
// The windows' own labels (17320 on), and the toolbar's items' texts
// (17330 and the item's number within its menu).
constexpr int32_t kResExportButton = 17320, kResImportButton = 17321, kResCloseButton = 17322;
constexpr int32_t kResOkButton = 17323, kResCancelButton = 17324, kResUseSearch = 17325, kResUpdate = 17326;
constexpr int32_t kResShowAll = 17327, kResInsert = 17328, kResOrderField = 17329;
constexpr int32_t kResItemTexts = 17330;
constexpr int32_t kResMainFile = 17340, kResFieldName = 17341, kResImportFile = 17342, kResImportFormat = 17343;
constexpr int32_t kResFormatTitle = 18011;
constexpr int32_t kItemsPerMenu = 100;
// The toolbar's items are numbered from these bases. The rest of (item - base) by kItemsPerMenu is
// the item's place in its menu, so 3704 in the export window gives 4 and takes its text from
// resource 17334.
constexpr int32_t kExportItems = 3700, kImportItems = 3800;
// Places within the menu, without the base, of the items after which runmenu() has to show the
// field list again.
enum : int32_t { kInsertLine = 4, kDeleteLine = 5, kClearAll = 6 };

std::string text(int32_t res) {
  str255 t;
  rstr(res, t, kCsetPlatform);
  return std::string(t.view());
}

// A window placed as saved in its configuration group (none: centred on
// the main screen), never smaller than it is made.
qrect placed(int32_t width, int32_t height, int32_t group) {
  // The default has its top at a third of the free height and its left at half the free width. For
  // 300 by 230 on a screen of 0 to 1919 by 0 to 1079, left is 1619 / 2 = 809 and top is 849 / 3 =
  // 283, which gives bottom 512 and right 1108, as the edges are inclusive. A screen smaller than
  // the window gives 0 instead of a negative corner.
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t left = std::max(0, (screen.left + screen.right - width) / 2);
  const int32_t top = std::max(0, (screen.top + screen.bottom - height) / 3);
  qrect place{top, left, top + height - 1, left + width - 1};
  if (group != kNoGroup) {
    // The default goes in as the value to be replaced, so it stands when the group has no
    // rectangle.
    CFGgetConfigRect(static_cast<CFGgroup>(group), place);
    // A saved place that is too small grows down and to the right; its top left corner stays where
    // it was saved.
    place.bottom = std::max(place.bottom, place.top + height - 1);
    place.right = std::max(place.right, place.left + width - 1);
  }
  return place;
}

// The export and import windows' place: their toolbar makes them taller
// once made, so the window is made that much shorter than the place.
qrect placedwithtoolbar(int32_t width, int32_t height, int32_t group) {
  // The toolbar's height is added first so that the saved place and the smallest size are compared
  // as whole windows. It is taken off again because the form lays out its fields without the
  // toolbar, and toolbar() adds the height back once the bar is made.
  qrect r = placed(width, height + tqfExptoolbar::kHeight, group);
  r.bottom -= tqfExptoolbar::kHeight;
  return r;
}

// One entry for each line from 1 to kMaxFields, empty lines included, so that a line of the list
// and a line of the state have the same number.
std::vector<std::string> fieldlines(const expwindow* window) {
  std::vector<std::string> lines;
  for (short n = 1; n <= exportlist::kMaxFields; ++n) lines.push_back(window->linetext(n));
  return lines;
}

}  // namespace

void sMoveFieldsForToolbar(tqfld* window, tqfld* toolbar, long distance) {
  if (distance == 0 || window == nullptr || !window->haswindow()) return;
  HWNDstruct* root = window->hwnd();
  for (tqfld* f = window->firstchild(); f != nullptr; f = f->nextsibling()) {
    // A field inside another field's window moves along with that window; moving it here as well
    // would shift it twice. Fields without a window have nothing to move.
    if (f == toolbar || !f->haswindow() || WNDgetParent(f->frameHwnd()) != root) continue;
    qrect r;
    f->getHwndRect(&r);
    // The two zeros are the size, which kSWPnoSize makes the call ignore, as kSWPnoZOrder does the
    // insert-after window.
    WNDsetWindowPos(f->frameHwnd(), nullptr, r.left, r.top + static_cast<int32_t>(distance), 0, 0,
                    kSWPnoSize | kSWPnoZOrder);
  }
  // A window that is not a window field, or has lost its window, has its fields moved but no
  // content to make taller.
  auto* top = dynamic_cast<tqwfld*>(window);
  if (top == nullptr || !tqwnd::isValid(top->getwnd())) return;
  qrect content;
  top->getwnd()->getcrect(content);
  content.bottom += static_cast<int32_t>(distance);
  top->getwnd()->setcrect(content);
}

// --- what the four forms share ---

tqfExpform::tqfExpform(int32_t kind, const qrect& place, const std::string& title, int32_t style) : tqwfld(kind) {
  // Both edges of a rectangle are inclusive, hence the 1. These sizes serve twice: buttons() lays
  // out from them, and WndProc answers them as the smallest size.
  mOpenWidth = place.right - place.left + 1;
  mOpenHeight = place.bottom - place.top + 1;
  auto* w = new tqwnd(this, place, style, 0);
  setWind(w);
  w->settitle(title);
  // The window owns its group: the class list window joins it.
  w->setgrpfld(this, 0);
  setupInWindow();
  setBackgroundFill(0, 0, dlgdraw::kBackground);
}

qrect tqfExpform::bounds() const {
  // With inclusive edges this is the empty rectangle, width -1 - 0 + 1 = 0, and is the answer once
  // the window is gone.
  qrect r{0, 0, -1, -1};
  if (tqwnd::isValid(getwnd())) getwnd()->getwrect(r);
  return r;
}

void tqfExpform::setbounds(const qrect& r) {
  if (tqwnd::isValid(getwnd())) getwnd()->setwrect(r, 1);
}

void tqfExpform::tofront() {
  if (tqwnd::isValid(getwnd())) getwnd()->tofront(1, 1);
}

// Called when the state goes away. The flag is cleared before the window is touched, so that a
// closeInstance() or windowDeleted() reached from wclose() does not ask the owner to close a
// second time. When the window layer is already closing the window (mClosing), clearing the flag
// is all that is left to do.
void tqfExpform::detach() {
  mAttached = false;
  if (mClosing || !tqwnd::isValid(getwnd())) return;
  getwnd()->setvisible(0);
  getwnd()->wclose(0, 0);
}

// Repaints the whole toolbar; a form made without one has nothing to do. tqfMexpdata renews its
// stored item state before it comes here.
void tqfExpform::libraries() {
  if (auto* bar = field<tqfExptoolbar>(kToolbar)) bar->inval(nullptr);
}

// The owner is told to give up the state, and mClosing is set meanwhile so that a detach() it
// makes in answer does not close the window from within its own closing. The flag is taken back
// afterwards because the form lives on until windowDeleted().
bool tqfExpform::closeInstance(uchar) {
  if (mAttached) {
    mClosing = true;
    closestate();
    mClosing = false;
  }
  return true;
}

void tqfExpform::windowDeleted() {
  if (mAttached) {
    // Not reset, unlike in closeInstance(), as the form does not outlive this call.
    mClosing = true;
    closestate();
  }
  // The window the layer deletes next forgets the form first.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  // Must stay the last statement: no member may be touched after it.
  delete this;
}

uint32_t tqfExpform::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  // The record to fill is passed by address in lParam; without one the message goes to the base
  // class. The sizes are read at each message, so the smallest height includes the toolbar as soon
  // as toolbar() has added it.
  if (msg == kWMminMax && lParam != 0) {
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = mOpenWidth;
    info->mintrackv = mOpenHeight;
    return 0;
  }
  return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

intptr_t tqfExpform::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgRunMenuItem) {
    // wParam carries the item's number; the 1 returned here and below says the message was
    // handled.
    runmenu(static_cast<int32_t>(wParam));
    return 1;
  }
  if (message == kStdMessage + kStdLibraryOpened || message == kStdMessage + kStdLibraryClosed) {
    // A virtual call, so the export and import windows renew their library item before the
    // repaint.
    libraries();
    return 1;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

FLDcreateStruct tqfExpform::at(int32_t number, const qrect& r) {
  FLDcreateStruct c;
  c.parent = this;
  // Each new field goes behind the last one, so the fields' order on the form is the order in
  // which they are made.
  c.insertafter = lastchild();
  c.parentwnd = hwnd();
  c.fieldnumber = number;
  c.rect = r;
  return c;
}

// Takes over f. After a setup that fails f is deleted, so callers must go on with the returned
// pointer and not with the one they passed.
tqfld* tqfExpform::madefield(tqfld* f, FLDcreateStruct& c) {
  // (A button keeps its centred text.)
  f->setTextSpec(GDItextSpecStruct{qfnt{kFontSize, xFONTgetFontNumber(kFamily), 0, 0, 0}, 0,
                                   f->textspec().justification, dlgdraw::kText});
  if (!f->setup(&c)) {
    delete f;
    return nullptr;
  }
  return f;
}

namespace {
// The cast is sound because madefield() returns either the very pointer it was given or null.
template <class F>
F* made(F* f, FLDcreateStruct& c) {
  return static_cast<F*>(tqfExpform::madefield(f, c));
}
}  // namespace

namespace {
// An entry field of the forms: framed, on the list's background.
template <class E>
E* framedentry(FLDcreateStruct c) {
  // Kind and border are filled in before the field is constructed, since both its constructor and
  // its setup are handed this record. The record is a copy, so the caller's stays as it was.
  c.kind = tqfEdit::kKind;
  c.border = WNDborderStruct(1);
  auto* f = made(new E(&c), c);
  if (f != nullptr) f->setBackgroundFill(0, 0, dlgdraw::kListBack);
  return f;
}
}  // namespace

tqfExpentry* tqfExpform::entry(int32_t number, const qrect& r, bool readonly) {
  auto* f = framedentry<tqfExpentry>(at(number, r));
  if (f != nullptr && readonly) f->setReadOnly(true);
  return f;
}

tqfExpfldname* tqfExpform::fieldname(int32_t number, const qrect& r) {
  return framedentry<tqfExpfldname>(at(number, r));
}

tqfExpcheck* tqfExpform::check(int32_t number, const qrect& r, const std::string& label) {
  FLDcreateStruct c = at(number, r);
  c.kind = tqfCheck::kKind;
  auto* f = new tqfExpcheck(&c);
  // The label is set before made(), because a setup that fails deletes the field and it could not
  // be touched afterwards.
  f->setlabel(label);
  return made(f, c);
}

tqfExpradio* tqfExpform::radio(int32_t number, const qrect& r, const std::string& label, bool first) {
  FLDcreateStruct c = at(number, r);
  c.kind = tqfRadio::kKind;
  auto* f = new tqfExpradio(&c);
  f->setlabel(label);
  // The first button starts a group and the next ones join it: kInsert is made with first true and
  // kUpdate, right after it, with false.
  f->setgroupstart(first ? 1 : 0);
  return made(f, c);
}

tqfExpbutton* tqfExpform::button(int32_t number, const qrect& r, const std::string& label) {
  FLDcreateStruct c = at(number, r);
  c.kind = tqfPush::kKind;
  auto* f = new tqfExpbutton(&c);
  f->setlabel(label);
  // A null result means that f has been deleted, so it must not reach setButton() below.
  if (made(f, c) == nullptr) return nullptr;
  // Return presses the button that runs, Escape the one that closes.
  if (number == kRun) setButton(f, 1);
  if (number == kCancel) setButton(f, 2);
  return f;
}

// Both are measured from the bottom right corner of the size the form opened at. With 260 by 300,
// top is 300 - 22 - 16 = 262 and right is 251: the run button spans 164 to 251 and the close
// button 70 to 157, each 88 wide with 6 between them. It has to be called before toolbar(), which
// changes mOpenHeight and moves the fields that exist by then.
void tqfExpform::buttons(int32_t closetext, int32_t runtext) {
  constexpr int32_t kButtonWidth = 88, kButtonHeight = 22, kMargin = 9, kBelow = 16, kGap = 6;
  const int32_t top = mOpenHeight - kButtonHeight - kBelow, right = mOpenWidth - kMargin;
  button(kCancel, qrect{top, right - 2 * kButtonWidth - kGap + 1, top + kButtonHeight - 1, right - kButtonWidth - kGap},
         text(closetext));
  button(kRun, qrect{top, right - kButtonWidth + 1, top + kButtonHeight - 1, right}, text(runtext));
}

tqfExplabel* tqfExpform::label(const qrect& r, const std::string& caption) {
  // Labels share the number 0, as nothing looks them up by number.
  FLDcreateStruct c = at(0, r);
  auto* f = made(new tqfExplabel(&c, caption), c);
  if (f != nullptr) f->setBackgroundFill(0, 0, dlgdraw::kBackground);
  return f;
}

// Has to come last in a form's layout. The bar is made at the top, over the fields already there,
// which are then moved down below it; a field made later would keep its place and be off by the
// bar's height. When the bar cannot be made, nothing moves and the size stays.
tqfExptoolbar* tqfExpform::toolbar() {
  const int32_t width = mOpenWidth;
  FLDcreateStruct c = at(kToolbar, qrect{0, 0, tqfExptoolbar::kHeight - 1, width - 1});
  c.border = WNDborderStruct(tqfExptoolbar::kEdgeStyle);
  auto* bar = made(new tqfExptoolbar(&c), c);
  if (bar == nullptr) return nullptr;
  bar->setBackgroundFill(0, 0, theme::kHeader);
  // The toolbar stands above the rest: they move down by its height.
  sMoveFieldsForToolbar(this, bar, tqfExptoolbar::kHeight);
  mOpenHeight += tqfExptoolbar::kHeight;
  return bar;
}

// The list's line and the format's number are the same value: a click on a line stores that line
// as the format, and here the format is set as the current line.
void tqfExpform::showformats() {
  if (auto* f = field<tqfExplist>(kFormats)) {
    f->setlines(expwindow::formatnames());
    f->setcurrent(static_cast<int32_t>(explist().format));
  }
}

void tqfExpform::show(int16_t code) {
  if (code < kFirstMessage) return;
  str255 t;
  // The result code is also the number of the resource that holds its text.
  rstr(code, t);
  okText(code, t);
}

// --- the export and import windows ---

tqfMexpdata::tqfMexpdata(expwindow* window)
    : tqfExpform(window->isimport() ? kImportKind : kKind,
                 placedwithtoolbar(kWidth, kHeight, window->isimport() ? cfgImportData : cfgExportData), window->title()),
      mWindow(window) {
  // Taken before the fields are made, so that toolbarmenu() has a value as soon as there is a bar
  // to ask for it. The menu must have at least kLibraryLine + 1 items.
  mLibraryItem = mWindow->itemenabled(mWindow->menuitems()[kLibraryLine]);
  makefields();
  // Line 1 becomes current; the lines keep what they hold.
  exportlist& l = explist();
  const short was = mWindow->current();
  // The line that was current is written back with its own field and its own order state, so the
  // call changes nothing but the current line.
  mWindow->edit(1, l.fields[was], l.orderfield == was);
  reload();
  getwnd()->tofront(1, 1);
}

void tqfMexpdata::makefields() {
  const bool importing = mWindow->isimport();
  // The left column: the format list (export) or the import file and its
  // format, the switches and the main file.
  if (importing) {
    label(qrect{8, 8, 24, 170}, text(kResImportFile));
    entry(kImportFile, qrect{26, 8, 46, 170}, true);
    label(qrect{54, 8, 70, 170}, text(kResImportFormat));
    entry(kImportFormat, qrect{72, 8, 92, 170}, true);
    // kInsert has the same number, 21, as kUseSearch. The two never meet, since one is made in the
    // import window and the other in the export window; this is why fieldevent() tests importing
    // along with the number.
    radio(kInsert, qrect{102, 8, 120, 170}, text(kResInsert), true);
    radio(kUpdate, qrect{124, 8, 142, 170}, text(kResUpdate), false);
  } else {
    const int32_t rows = static_cast<int32_t>(expwindow::formatnames().size());
    // The two extra pixels of height, 8 to 8 + rows * kRowHeight + 1 inclusive, are what is left
    // beside the rows themselves.
    list(kFormats, qrect{8, 8, 8 + rows * dlgdraw::kRowHeight + 1, 170});
    check(kUseSearch, qrect{120, 8, 138, 170}, text(kResUseSearch));
  }
  label(qrect{152, 8, 168, 170}, text(kResMainFile));
  entry(kMainFile, qrect{170, 8, 190, 170});
  // The right column: the field-name entry with the order box, the field
  // list and the buttons.
  label(qrect{8, 182, 24, 236}, text(kResFieldName));
  // The export window's entry ends at 400 to leave room for the order box from 408 on; the import
  // window has no such box, and its entry runs to the right margin at 511.
  fieldname(kFieldName, qrect{8, 238, 28, importing ? kWidth - 9 : 400});
  if (!importing) check(kOrderField, qrect{9, 408, 27, kWidth - 9}, text(kResOrderField));
  list(kFieldList, qrect{36, 182, 280, kWidth - 9});
  buttons(kResCloseButton, importing ? kResImportButton : kResExportButton);
  toolbar();
}

// Brings the fields in line with the state and writes nothing back. It returns at once after a
// detach, as mWindow may no longer be used then.
void tqfMexpdata::reload() {
  if (!attached()) return;
  exportlist& l = explist();
  getwnd()->settitle(mWindow->title());
  if (auto* f = field<tqfExpentry>(kMainFile)) f->show(mWindow->mainfilename());
  if (mWindow->isimport()) {
    str255 format;
    mWindow->importer()->getfmtname(format);
    std::string file;
    mWindow->importer()->getfilename(file, false);
    if (auto* f = field<tqfExpentry>(kImportFormat)) f->show(std::string(format.view()));
    if (auto* f = field<tqfExpentry>(kImportFile)) f->show(file);
    if (auto* f = field<tqfExpradio>(l.update ? kUpdate : kInsert)) f->check(1);
  } else {
    showformats();
    if (auto* f = field<tqfExpcheck>(kUseSearch)) f->check(l.usesearch ? 1 : 0);
  }
  // The lines are replaced first, and the current line is then set among the new ones.
  showlist();
  showline();
  if (auto* bar = field<tqfExptoolbar>(kToolbar)) bar->inval(nullptr);
}

void tqfMexpdata::showlist() {
  if (auto* f = field<tqfExplist>(kFieldList)) f->setlines(fieldlines(mWindow));
}

void tqfMexpdata::showline() {
  const short line = mWindow->current();
  if (auto* f = field<tqfExplist>(kFieldList)) f->setcurrent(line);
  if (auto* f = field<tqfFldname>(kFieldName)) {
    // A current line outside 1 to kMaxFields shows an empty name instead of reading past the
    // fields.
    fldfnxn ref = line >= 1 && line <= exportlist::kMaxFields ? explist().fields[line] : fldfnxn();
    f->setfldname(mWindow->location(), ref, 0);
  }
  if (auto* f = field<tqfExpcheck>(kOrderField)) f->check(explist().orderfield == line ? 1 : 0);
}

void tqfMexpdata::setcf(int32_t line) {
  exportlist& l = explist();
  const short was = mWindow->current();
  fldfnxn ref = l.fields[was];
  if (auto* f = field<tqfFldname>(kFieldName)) {
    if (!f->getfldname(ref) || !expwindow::listable(ref)) {
      // A name of no field leaves the line as it was.
      bellp();
      // The entry may have written into ref before it was refused, so the stored field is fetched
      // again. The change of line still takes place.
      ref = l.fields[was];
    }
  }
  const auto* box = field<tqfExpcheck>(kOrderField);
  // The import window has no order box; the line then keeps the order state it has.
  const bool order = box != nullptr ? box->isChecked() : l.orderfield == was;
  mWindow->edit(static_cast<short>(line), ref, order);
  showlist();
  showline();
}

void tqfMexpdata::run() {
  bool ran = false;
  const int16_t r = mWindow->run(&ran);
  // Read before the message and the closing below, after which the state may be gone.
  const bool importing = mWindow->isimport();
  show(r);
  // An import that ran closes its window; the importer went with it.
  if (importing && ran) {
    closestate();
    return;
  }
  reload();
}

// The result tells whether the focus may leave the field; a refused main file name is the one case
// that answers false. Events that arrive after a detach are swallowed, because there is no state
// left for them to act on.
bool tqfMexpdata::fieldevent(tqfld* f, int32_t what, int32_t line) {
  if (!attached()) return true;
  exportlist& l = explist();
  const bool importing = mWindow->isimport();
  const int32_t n = f->fieldnumber();
  switch (what) {
    case kClick:
      if (n == kFormats && !importing) l.format = line;
      else if (n == kFieldList) setcf(line);
      else if (n == kUseSearch && !importing) l.usesearch = field<tqfExpcheck>(kUseSearch)->isChecked() ? 1 : 0;
      else if (n == kOrderField) setcf(mWindow->current());
      else if ((n == kInsert || n == kUpdate) && importing) l.update = n == kUpdate ? 1 : 0;
      else if (n == kRun) run();
      else if (n == kCancel) closestate();
      return true;
    case kDoubleClick:
      if (n == kFormats && !importing) {
        run();
      } else if (n == kFieldList && !importing) {
        // setcf() takes the order state from the box, so the box has to be checked first. The
        // import window, which has no box, is kept out by the test above.
        field<tqfExpcheck>(kOrderField)->check(1);
        setcf(line);
      }
      return true;
    case kData:
      if (n == kMainFile) {
        auto* entry = field<tqfExpentry>(kMainFile);
        const int16_t r = mWindow->setmainfile(str255(entry->gettext().c_str(), kCsetPlatform));
        if (r != 0) {
          // The name is refused: the focus stays there.
          show(r);
          return false;
        }
      } else if (n == kFieldName) {
        // Stores the entry's new name in the line being edited without moving to another line.
        setcf(mWindow->current());
      }
      return true;
    case kAccept:
      run();
      return true;
    case kClose:
      closestate();
      return true;
    default:
      return true;
  }
}

std::vector<expformfields::menuline> tqfMexpdata::toolbarmenu() {
  std::vector<menuline> lines;
  if (!attached()) return lines;
  const int32_t base = mWindow->isimport() ? kImportItems : kExportItems;
  // lines.size() is still the place of the item being added when it is compared, so the item at
  // kLibraryLine gets the stored state and the others are asked for afresh each time.
  for (int32_t item : mWindow->menuitems())
    lines.push_back(menuline{item, text(kResItemTexts + (item - base) % kItemsPerMenu),
                             lines.size() == kLibraryLine ? mLibraryItem : mWindow->itemenabled(item)});
  return lines;
}

void tqfMexpdata::libraries() {
  // The stored state has to be renewed before the base class repaints the bar, which would
  // otherwise show the old one.
  if (attached()) mLibraryItem = mWindow->itemenabled(mWindow->menuitems()[kLibraryLine]);
  tqfExpform::libraries();
}

void tqfMexpdata::runmenu(int32_t item) {
  if (!attached()) return;
  const int32_t base = mWindow->isimport() ? kImportItems : kExportItems;
  const int16_t r = mWindow->menu(item);
  show(r);
  // The item may have closed the window, so the form's hold on the state is tested again before it
  // is used.
  if (r != 0 || !attached()) return;
  // Takes numbers with or without the base: 3704 and 4 both give 4.
  const int32_t which = (item > base ? item - base : item) % kItemsPerMenu;
  if (which == kInsertLine || which == kDeleteLine || which == kClearAll) {
    showlist();
    showline();
    // The focus goes to the field-name entry.
    if (which != kClearAll) tqfld::setCurField(field<tqfFldname>(kFieldName));
  }
}

// The form does not close its own window: it asks the owner of the state to, and the owner's
// detach() closes it.
void tqfMexpdata::closestate() {
  if (mWindow->isimport()) closeimportwindow();
  else closeexportwindow();
}

// --- the import format window ---

tqfSimpdata::tqfSimpdata(impformatwindow* window)
    : tqfExpform(kKind, placed(kWidth, kHeight, kNoGroup), text(kResFormatTitle)), mWindow(window) {
  const int32_t rows = static_cast<int32_t>(expwindow::formatnames().size());
  list(kFormats, qrect{8, 8, 8 + rows * dlgdraw::kRowHeight + 1, kWidth - 9});
  // The box follows the list, whose height depends on the number of formats, and leaves 10 pixels
  // free below it.
  check(kShowAll, qrect{20 + rows * dlgdraw::kRowHeight, 8, 38 + rows * dlgdraw::kRowHeight, kWidth - 9},
        text(kResShowAll));
  buttons(kResCancelButton, kResOkButton);
  reload();
  getwnd()->tofront(1, 1);
}

void tqfSimpdata::reload() {
  if (!attached()) return;
  showformats();
  if (auto* f = field<tqfExpcheck>(kShowAll)) f->check(mWindow->showall ? 1 : 0);
}

bool tqfSimpdata::fieldevent(tqfld* f, int32_t what, int32_t line) {
  if (!attached()) return true;
  const int32_t n = f->fieldnumber();
  // Three ways to accept: the accept event, a double click on a format, and the OK button. They
  // are tested before the plain clicks further down, which just change the state.
  const bool accepted = what == kAccept || (what == kDoubleClick && n == kFormats) || (what == kClick && n == kRun);
  if (accepted) {
    // The import window opens and this one closes; a cancelled file
    // dialog leaves it open.
    (void)mWindow->accept();
    return true;
  }
  if (what == kClose || (what == kClick && n == kCancel)) {
    closestate();
    return true;
  }
  if (what != kClick) return true;
  if (n == kFormats) mWindow->choose(line);
  else if (n == kShowAll) mWindow->showall = field<tqfExpcheck>(kShowAll)->isChecked();
  return true;
}

void tqfSimpdata::closestate() { closeformatwindow(); }

// --- the class list window ---

namespace {
// The same top left corner as the parent, with this window's own size: a parent at top 100, left
// 200 gives 260 by 300 the rectangle 100, 200, 399, 459. Without a parent the place is the
// computed default.
qrect atparent(const tqfExpform* parent, int32_t width, int32_t height) {
  if (parent == nullptr) return placed(width, height, kNoGroup);
  const qrect p = parent->bounds();
  return qrect{p.top, p.left, p.top + height - 1, p.left + width - 1};
}
}  // namespace

tqfLexpdata::tqfLexpdata(classlistwindow* window, tqfExpform* parent)
    : tqfExpform(kKind, atparent(parent, kWidth, kHeight), window->title()), mWindow(window) {
  // It belongs to the parent's group, and closes when the group goes.
  if (parent != nullptr) getwnd()->setgrpfld(parent, 1);
  list(kClassList, qrect{8, 8, kHeight - 48, kWidth - 9});
  buttons(kResCancelButton, kResOkButton);
  reload();
  getwnd()->tofront(1, 1);
}

void tqfLexpdata::reload() {
  if (!attached()) return;
  if (auto* f = field<tqfExplist>(kClassList)) {
    f->setlines(mWindow->names());
    f->setcurrent(mWindow->current);
  }
}

void tqfLexpdata::accept() {
  const std::vector<std::string>& names = mWindow->names();
  // The current line counts from 1. With no line chosen, 0 - 1 wraps to the largest size_t, so the
  // one comparison below catches that case, a line past the end and an empty list.
  const size_t at = static_cast<size_t>(mWindow->current) - 1;
  if (at >= names.size()) {
    bellp();
    return;
  }
  const intptr_t was = doSetCursor(stdcursor::kWatch);
  // Taken: the class list closes (this form is detached); refused: the
  // bell sounded and the list stays.
  (void)chooseclass(str255(names[at].c_str(), kCsetNative));
  // Works from a local alone, as the form may have been detached by the call above.
  doSetCursor(was);
}

bool tqfLexpdata::fieldevent(tqfld* f, int32_t what, int32_t line) {
  if (!attached()) return true;
  const int32_t n = f->fieldnumber();
  if (what == kClick && n == kClassList) {
    mWindow->current = static_cast<short>(line);
    return true;
  }
  if (what == kAccept || (what == kDoubleClick && n == kClassList) || (what == kClick && n == kRun)) {
    // A double click brings its own line, which is made current so that accept() takes the line
    // that was hit; the button and the accept event use the line chosen earlier.
    if (n == kClassList) mWindow->current = static_cast<short>(line);
    accept();
    return true;
  }
  if (what == kClose || (what == kClick && n == kCancel)) closestate();
  return true;
}

void tqfLexpdata::closestate() { closeclasslist(); }

// --- the service the export and import commands open the forms through ---

namespace {

// The forms are made with new and not kept here: each deletes itself in windowDeleted().
class formservice final : public expformservice {
 public:
  expform* open(expwindow* window) override { return new tqfMexpdata(window); }
  expform* open(impformatwindow* window) override { return new tqfSimpdata(window); }
  expform* open(classlistwindow* window, expform* parent) override {
    // A parent that is null or no form of this kind becomes null here, and the list then opens at
    // the default place in a group of its own.
    return new tqfLexpdata(window, dynamic_cast<tqfExpform*>(parent));
  }
};

// The variable exists for its initialiser, which installs the service during the program's static
// initialisation. The service is a static object, so the pointer handed over stays valid.
const bool gInstalled = [] {
  static formservice service;
  setexpformservice(&service);
  return true;
}();

}  // namespace
