// The change-fonts dialog: the font grid over a library's four platform
// tables of one set, the installed fonts beside it, switching sets,
// editing cells and the save or the discard at the end.

#include "ide/fontchange.h"
#include "ide/idedialog.h"

#include <algorithm>

#include "core/data/qlist.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "ide/propedit.h"
#include "library/appfile.h"
#include "library/fmtref.h"
#include "library/fonttab.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

constexpr CFGgroup kFontSettings = static_cast<CFGgroup>(40);
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// The tables of each set, in column order.
constexpr const char* kWindowTables[tqfFontChange::kTables] = {"#MXWFONTS", "#MAWFONTS", "#WIWFONTS", "#UXWFONTS"};
constexpr const char* kReportTables[tqfFontChange::kTables] = {"#MXRFONTS", "#MARFONTS", "#WIRFONTS", "#UXRFONTS"};
// The texts: the title (the library's name at "$"), the columns' headings,
// the two sets' buttons, OK and Cancel.
constexpr int32_t kResTitle = 15311, kResHeadings = 24601, kResWindowSet = 18980, kResReportSet = 18981,
                  kResOK = 18946, kResCancel = 18947;
// The window's context menu and its line that keeps the window's place.
constexpr int32_t kContextMenu = 21110, kCmdSaveSettings = 1012, kResSaveSettings = 18939;
constexpr int32_t kMargin = 8, kListWidth = 200, kButtonHeight = 24, kButtonWidth = 80, kRadioHeight = 20;
constexpr uint32_t kGridLine = 0xC8C8C8, kHeaderFill = 0xE4E4E4, kGreyText = 0x8C8C8C, kCurrentFill = 0xD6E4F5;
// The standard messages the windows hear of changed font tables.
constexpr int32_t kStdWindowFonts = 2, kStdReportFonts = 3;





}  // namespace

// --- the grid ---

tqfFontGrid::tqfFontGrid(FLDcreateStruct* create, tqfFontChange* dialog) : tqfld(create), mDialog(dialog) {}

qrect tqfFontGrid::cellrect(int32_t row, int32_t column) const {
  const int32_t left = column == 1 ? 0 : kLabelWidth + (column - 2) * kColumnWidth;
  const int32_t width = column == 1 ? kLabelWidth : kColumnWidth;
  const int32_t top = (row - 1) * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + width - 1};
}

bool tqfFontGrid::cellat(const qpoint& p, int32_t& row, int32_t& column) const {
  for (row = 1; row <= kRows; ++row)
    for (column = 1; column <= kColumns; ++column)
      if (dlgdraw::inside(cellrect(row, column), p.h, p.v)) return true;
  return false;
}

bool tqfFontGrid::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kListBack);
  for (int32_t row = 1; row <= kRows; ++row)
    for (int32_t column = 1; column <= kColumns; ++column) {
      const qrect r = cellrect(row, column);
      const bool current = row == mDialog->currow() && column == mDialog->curcolumn();
      if (row == 1 || column == 1) theme::fill(ps->dc, r, kHeaderFill);
      else if (current) theme::fill(ps->dc, r, kCurrentFill);
      theme::frame(ps->dc, qrect{r.top, r.left, r.bottom + 1, r.right + 1}, kGridLine);
      const bool grey = row > 1 && column > 1 && !mDialog->editable(column);
      dlgdraw::text(ps->dc, r.left + 4, r.top + 2, mDialog->cell(row, column), dlgdraw::kFontSize,
                    grey ? kGreyText : dlgdraw::kText);
    }
  return true;
}

bool tqfFontGrid::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point != nullptr) {
    int32_t row = 0, column = 0;
    if (cellat(*point, row, column)) {
      mDialog->setcurrent(row, column);
      if (msg == kWMlButtonDblClk) mDialog->editcell();
    }
    return true;
  }
  return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
}

// --- the dialog ---

tqfFontChange::tqfFontChange(tqappfile* library, bool report) : tqwfld(kKind), mLibrary(library), mReport(report) {
  qrect r;
  CFGgetConfigRect(kFontSettings, r);
  const int32_t width = 3 * kMargin + kListWidth + tqfFontGrid::kLabelWidth + 4 * tqfFontGrid::kColumnWidth + 2;
  const int32_t height = 3 * kMargin + tqfFontGrid::kRows * tqfFontGrid::kRowHeight + kButtonHeight + 2 * kRadioHeight;
  const bool stored = r.right > r.left && r.bottom > r.top;
  if (!stored) r = qrect{80, 60, 80 + height - 1, 60 + width - 1};
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  if (!stored) getwnd()->centreWindow();
  std::string title = idedialog::text(kResTitle);
  if (const size_t dollar = title.find('$'); dollar != std::string::npos)
    title.replace(dollar, 1, idedialog::platform(library->getinternalname()));
  getwnd()->settitle(title);
  makefields();
  switchTable(report, true);
  getwnd()->tofront(1, 1);
}

tqfFontChange::~tqfFontChange() { deleteownwindow(this); }

tqfFontChange* tqfFontChange::find(tqappfile* library) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == kKind)
      if (auto* d = dynamic_cast<tqfFontChange*>(w->wfld); d && d->mLibrary == library && !d->mFinished) return d;
  return nullptr;
}

void tqfFontChange::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  const int32_t gridright = client.left + kMargin + tqfFontGrid::kLabelWidth + 4 * tqfFontGrid::kColumnWidth + 1;
  const int32_t gridbottom = client.top + kMargin + tqfFontGrid::kRows * tqfFontGrid::kRowHeight + 1;
  FLDcreateStruct g = idedialog::child(this, kGrid, tqfFontGrid::kKind, qrect{client.top + kMargin, client.left + kMargin, gridbottom, gridright});
  idedialog::place(new tqfFontGrid(&g, this), g);
  FLDcreateStruct l = idedialog::child(this, kFontList, tqfExplist::kKind,
                             qrect{client.top + kMargin, gridright + kMargin, client.bottom - kMargin, client.right - kMargin});
  l.border = WNDborderStruct(1);
  auto* list = new tqfExplist(&l);
  idedialog::place(list, l);
  list->setlines(mFonts);
  for (int32_t n : {kWindowSet, kReportSet}) {
    const int32_t top = gridbottom + kMargin / 2 + (n - kWindowSet) * kRadioHeight;
    FLDcreateStruct c = idedialog::child(this, n, tqfRadio::kKind, qrect{top, client.left + kMargin, top + kRadioHeight - 2, client.left + 260});
    auto* radio = new tqfExpradio(&c);
    radio->setlabel(idedialog::text(n == kWindowSet ? kResWindowSet : kResReportSet));
    idedialog::place(radio, c);
  }
  const int32_t top = client.bottom - kMargin - kButtonHeight;
  for (int32_t n : {kCancel, kOK}) {
    const int32_t right = gridright - (n == kCancel ? kButtonWidth + kMargin : 0);
    FLDcreateStruct c = idedialog::child(this, n, tqfPush::kKind, qrect{top, right - kButtonWidth, top + kButtonHeight, right});
    auto* button = new tqfExpbutton(&c);
    button->setlabel(idedialog::text(n == kOK ? kResOK : kResCancel));
    idedialog::place(button, c);
  }
}

void tqfFontChange::loadset(set& s, bool report) {
  if (s.made) return;
  const char* const* names = report ? kReportTables : kWindowTables;
  for (int32_t t = 0; t < kTables; ++t) {
    s.tables[static_cast<size_t>(t)] = std::make_unique<GENfontTable>(mLibrary, str255(names[t], kCsetNative));
    for (int32_t e = 0; e < kEntries; ++e) {
      str255 name;
      s.tables[static_cast<size_t>(t)]->getEntry(e, name);
      s.names[static_cast<size_t>(t)][static_cast<size_t>(e)] = idedialog::platform(name);
    }
  }
  s.made = true;
}

void tqfFontChange::showchecks() {
  for (int32_t n : {kWindowSet, kReportSet})
    if (auto* radio = dynamic_cast<tqfExpradio*>(findChild(n, 0, kAnyLevel)))
      radio->check((n == kReportSet) == mReport ? 1 : 0);
}

void tqfFontChange::setSystemFontList() {
  mFonts.clear();
  qlist fonts;
  // The printer's fonts for the report set, the screen's for the windows.
  if (listfonts(fonts, mReport, false, false, false) == 0)
    for (int32_t line = 1; line <= fonts.linecnt(); ++line) {
      fldval v;
      fonts.getcval(line, 1, kCharacter, 0, v);
      str255 name;
      v.getchar(name, 0);
      mFonts.push_back(idedialog::platform(name));
    }
  fonts = qnil;  // the handle alone does not own the list
  if (auto* list = dynamic_cast<tqfExplist*>(findChild(kFontList, 0, kAnyLevel))) list->setlines(mFonts);
}

bool tqfFontChange::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMrButtonDown || point == nullptr) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // The window's menu: its place kept for the next time.
  std::vector<fldmenuservice::menuline> lines{{kCmdSaveSettings, idedialog::text(kResSaveSettings), true, false}};
  bool opened = false;
  if (fldmenusvc().popuplines(kContextMenu, hwnd, *point, lines, opened) == kCmdSaveSettings) savesettings();
  return opened || tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

void tqfFontChange::savesettings() {
  qrect r;
  getwnd()->getwrect(r);
  CFGsetConfigRect(kFontSettings, r);
  CFGsave();
}

void tqfFontChange::switchTable(bool report, bool force) {
  if (!force && report == mReport) return;
  if (mEditing) endedit(true);
  mReport = report;
  showchecks();
  prepareWindow();
}

void tqfFontChange::prepareWindow() {
  loadset(shown(), mReport);
  setSystemFontList();
  // The current cell: the first editable column's first entry, else the
  // header.
  mRow = 1;
  mColumn = 2;
  for (int32_t c = 2; c <= tqfFontGrid::kColumns; ++c)
    if (editable(c)) {
      mRow = 2;
      mColumn = c;
      break;
    }
  if (tqfld* grid = findChild(kGrid, 0, kAnyLevel)) grid->inval(nullptr);
}

void tqfFontChange::classReadOnlyChanged(const fmtref& cls) {
  if (cls.app != mLibrary) return;
  for (const char* name : mReport ? kReportTables : kWindowTables) {
    int32_t number = 0;
    fmtty type = 0;
    if (mLibrary->find(str255(name, kCsetNative), number, type, 1, 1) && number == cls.cls) {
      switchTable(mReport, true);
      return;
    }
  }
}

std::string tqfFontChange::cell(int32_t row, int32_t column) const {
  if (row == 1) return column == 1 ? std::string() : idedialog::text(kResHeadings + column - 2);
  if (column == 1) return std::to_string(row - 1);
  if (row < 2 || row > kEntries + 1 || column < 2 || column > tqfFontGrid::kColumns) return {};
  return shown().names[static_cast<size_t>(column - 2)][static_cast<size_t>(row - 2)];
}

bool tqfFontChange::editable(int32_t column) const {
  if (column < 2 || column > tqfFontGrid::kColumns) return false;
  const char* name = (mReport ? kReportTables : kWindowTables)[column - 2];
  int32_t number = 0;
  fmtty type = 0;
  if (!mLibrary->find(str255(name, kCsetNative), number, type, 1, 1)) return true;
  return !fmtref{mLibrary, number}.isReadOnlyClass();
}

void tqfFontChange::setcurrent(int32_t row, int32_t column) {
  if (mEditing) endedit(true);
  mRow = std::clamp(row, 1, tqfFontGrid::kRows);
  mColumn = std::clamp(column, 1, tqfFontGrid::kColumns);
  if (tqfld* grid = findChild(kGrid, 0, kAnyLevel)) grid->inval(nullptr);
}

void tqfFontChange::takefont(const std::string& name) {
  if (mRow < 2 || mColumn < 2 || !editable(mColumn)) return;
  shown().names[static_cast<size_t>(mColumn - 2)][static_cast<size_t>(mRow - 2)] = name;
  if (tqfld* grid = findChild(kGrid, 0, kAnyLevel)) grid->inval(nullptr);
}

void tqfFontChange::editcell() {
  auto* grid = dynamic_cast<tqfFontGrid*>(findChild(kGrid, 0, kAnyLevel));
  if (grid == nullptr || !grid->haswindow() || mRow < 2 || mColumn < 2 || !editable(mColumn)) return;
  delete mDoneEntry;
  mDoneEntry = nullptr;
  qrect at = grid->cellrect(mRow, mColumn);
  WNDmapWindowRect(grid->hwnd(), hwnd(), &at);
  if (openPropEdit(this, kEntry, at, cell(mRow, mColumn), [this](bool accept) { endedit(accept); })) mEditing = true;
}

void tqfFontChange::endedit(bool accept) {
  auto* entry = dynamic_cast<tqfPropEdit*>(findChild(kEntry, 0, kAnyLevel));
  if (!mEditing || entry == nullptr) return;
  mEditing = false;
  if (accept) takefont(entry->gettext());
  entry->setVisible(0);
  entry->setfieldnumber(0);
  mDoneEntry = entry;
  tqfld* grid = findChild(kGrid, 0, kAnyLevel);
  tqfld::setCurField(grid);
  tqfld::setFocusField(grid);
}

void tqfFontChange::finish(bool save) {
  if (mFinished) return;
  mFinished = true;
  if (mEditing) endedit(true);
  if (save) {
    for (bool report : {false, true}) {
      set& s = report ? mReportSet : mWindowSet;
      if (!s.made) continue;
      gridToTables(s);
      for (const std::unique_ptr<GENfontTable>& table : s.tables) table->save();
    }
    tqfld::stdMessAll(kStdReportFonts, reinterpret_cast<intptr_t>(mLibrary), 0);
    tqfld::stdMessAll(kStdWindowFonts, reinterpret_cast<intptr_t>(mLibrary), 0);
  }
  // The running tables are the stored ones again.
  loadfonttab(mLibrary, true);
  loadfonttab(mLibrary, false);
}

void tqfFontChange::gridToTables(set& s) {
  for (int32_t t = 0; t < kTables; ++t) {
    GENfontTable& table = *s.tables[static_cast<size_t>(t)];
    for (int32_t e = 0; e < kEntries; ++e)
      table.setEntry(e, str255(s.names[static_cast<size_t>(t)][static_cast<size_t>(e)].c_str(), kCsetPlatform));
  }
}

bool tqfFontChange::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == nullptr) return true;
  const int32_t n = field->fieldnumber();
  if (n == kFontList && what == kClick && line >= 1 && line <= static_cast<int32_t>(mFonts.size())) {
    takefont(mFonts[static_cast<size_t>(line - 1)]);
  } else if ((n == kWindowSet || n == kReportSet) && what == kClick) {
    switchTable(n == kReportSet, false);
  } else if ((n == kOK || n == kCancel) && what == kClick) {
    finish(n == kOK);
    idedialog::closesoon(this);
  }
  return true;
}

void tqfFontChange::windowDeleted() {
  // A window closed by its close box discards the edits.
  finish(false);
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

int16_t doChangeFonts(tqappfile* library, bool report) {
  if (library == nullptr) return 1;
  if (tqfFontChange* open = tqfFontChange::find(library)) {
    open->switchTable(report, false);
    open->getwnd()->tofront(1, 1);
    return 0;
  }
  new tqfFontChange(library, report);
  return 0;
}
