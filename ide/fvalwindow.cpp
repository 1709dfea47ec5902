// The debugger's value windows: the value pane, the list value grid and
// the value window (window 1940).

#include "ide/fvalwindow.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/data/fieldtext.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dmcparms.h"
#include "engine/debugger.h"
#include "core/iface/itemkinds.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/tqwfld.h"
#include "fields/tqfpicture.h"
#include "fields/fldhelps.h"
#include "fields/tqfstatusbar.h"
#include "ide/dbgmenus.h"
#include "ide/dbgprompt.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "ide/optclick.h"
#include "ide/toolpaint.h"
#include "ide/tqfvlist.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "fields/editcmds.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "print/prilist.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr intptr_t kCursorWatch = 3;
constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kResTitle = 20052, kResNoVariable = 20053, kResNull = 25015;
// An object cell cannot be opened; the cell menu's line that opens a cell.
constexpr int32_t kResNoObject = 20648, kResOpenCell = 20651;
// The list line menu's texts (3401-3408 in order) and the line that
// deselects a selected line.
constexpr int32_t kResLineLines = 20398, kResDeselect = 20409;
// The prompt of the list line menu's go-to line.
constexpr int32_t kAskGotoLine = 22075;
constexpr int32_t kFnConstants = 123;
// The value window's settings (configuration group 10): reuse.
constexpr CFGgroup kValueSettings = static_cast<CFGgroup>(10);
constexpr int32_t kItemReuse = 1000, kItemWrap = 1001, kItemDropSubLists = 1002, kItemQualifiedNames = 1003;
// The hash variables that cannot change.
constexpr int32_t kReadOnlyHash[] = {61, 62, 63, 81, 86, 87, 88, 89, 90, 91, 92, 93, 100,
                                     104, 111, 112, 113, 117, 118, 123, 126, 240};

str255 rtext(int32_t number) {
  str255 t;
  rstr(number, t);
  return t;
}

std::string text255(const strxxx& s) { return std::string(s.view()); }

}  // namespace

std::string gValueText(const fldval& v) {
  fldval c(v);
  c.ctoCharacter(255, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  c.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

bool gIsReadOnlyHashVarOrConstant(const fldfnxn& ref) {
  if (ref.fn == kFnConstants) return true;
  if (!fldfnxn::ishash(ref.fn)) return false;
  return std::find(std::begin(kReadOnlyHash), std::end(kReadOnlyHash), ref.xn) != std::end(kReadOnlyHash);
}

bool sIsFieldItemRef(const tqitemref* item) {
  if (item == nullptr) return false;
  const itemtype k = item->kind();
  return k == itemkinds::kValueItem || k == itemkinds::kVarItem || k == itemkinds::kListcolItem ||
         k == itemkinds::kListelemItem;
}

void gGetFinfoForFnxn(fldfnxn& ref, finfotype& info) {
  info = finfotype{};
  tqclientsvc::getfinfo(ref, info, nullptr, 0);
  tqitemref* taken = nullptr;
  fldfnxn plain(ref);
  if (ref.getitemref() == nullptr || plain.issimplefnxn1(0, 1, 0, 0)) {
    if (info.type == kFieldreference) {
      finfotype target;
      if (dmcGetftyp(ref, target, nullptr)) info = target;
      return;
    }
    fldval* held = nullptr;
    if (info.type == kItemref && dmcGetfvalp(ref, held) && held != nullptr && held->gettype() == kItemref)
      taken = held->getliveitem();
  } else {
    taken = ref.getitemref();
  }
  if (!sIsFieldItemRef(taken)) return;
  fldfnxn field;
  finfotype target;
  if (field.set(ref.loc, taken, 0, 1) == 0) return;
  // The data manager asks a field's type by its number.
  field.issimplefnxn1(0, 1, 1, 0);
  if (dmcGetftyp(field, target, nullptr)) info = target;
}

lsttype* qlistFromFnxn(fldfnxn& ref, bool* null) {
  if (null) *null = false;
  fldval* held = nullptr;
  if (!dmcGetfvalp(ref, held) || held == nullptr) return nullptr;
  if (held->isnull()) {
    if (null) *null = true;
    return nullptr;
  }
  if (held->gettype() != kList && held->gettype() != kRow) return nullptr;
  return held->getlist(0, 1, 0);
}

// ---------------------------------------------------------------- the list value grid

tqfFldDataGrid::tqfFldDataGrid(FLDcreateStruct* create, tqfFval* pane) : tqfDataGrid(create), mPane(pane) {
  showNullText = 1;
  showBinaryLen = 1;
}

void tqfFldDataGrid::showlist(lsttype* list) {
  mList = list;
  mShowing = list != nullptr;
  setList(list);
}

bool tqfFldDataGrid::followlist() {
  if (!mShowing || mList.isvalid()) return false;
  // The grid lets go of the freed list before anything reads it.
  mShowing = false;
  setList(nullptr);
  if (mPane == nullptr || !mPane->updateGrid(false)) showlist(nullptr);
  if (haswindow()) inval(nullptr);
  return true;
}

bool tqfFldDataGrid::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  followlist();
  return tqfDataGrid::paint(hwnd, ps);
}

std::string tqfFldDataGrid::lineheading(int32_t n) const {
  std::string t = std::to_string(n) + " ";
  lsttype* shown = mList.getlist();
  if (shown == nullptr) return t;
  if (shown->islinesel(n, 0)) t += "S";
  if (shown->curline() == n) t += "C";
  return t;
}

std::string tqfFldDataGrid::getListColumnName(int32_t n) {
  lsttype* shown = list().getlist();
  if (shown == nullptr) return {};
  str255 name;
  if (shown->getrole() == kReportPositionRole) {
    if (n < 1 || n > kReportPositionColumns) return {};
    rstr(kResReportPositionColumns + n, name);
  } else {
    if (n < 1 || n > shown->colcnt()) return {};
    shown->getcol(static_cast<short>(n), mPane && mPane->qualifiednames() ? 1 : 0, name);
    name.convcset(kCsetPlatform);
  }
  return std::string(name.view());
}

void tqfFldDataGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  if (!vertical && col == 1 && row > 1 && mList.isvalid()) {
    out.setchar(str255(lineheading(row - 1).c_str(), kCsetNative), 255);
    return;
  }
  // The rows the report engine keeps positions in name their nine columns
  // themselves; qualified names carry their class name.
  const bool heading = vertical ? col == 1 : fixedRows && row == 1;
  if (lsttype* shown = list().getlist();
      heading && shown && (shown->getrole() == kReportPositionRole || (mPane && mPane->qualifiednames()))) {
    out.setchar(str255(getListColumnName(vertical ? row : col - listColumnOffset).c_str(), kCsetPlatform), 255);
    return;
  }
  tqfDataGrid::getCellData(row, col, out);
}

void tqfFval::setgridoptions(bool wrap, bool dropsublists) {
  mWrap = wrap;
  mDropSubLists = dropsublists;
}

bool tqfFval::updateGrid(bool keep) {
  if (mList == nullptr || !checkref()) return false;
  const int32_t row = mList->currow(), col = mList->curcol();
  // Wrapped cells grow to their lines, and their editor wraps as well;
  // unwrapped, the editor scrolls sideways.
  mList->autoRowHeight = mWrap ? 1 : 0;
  if (tqfDataGridEdit* edit = mList->textEditor()) {
    edit->multiLine = mWrap ? 1 : 0;
    edit->setnowrap(!mWrap);
  }
  mList->pickListLines = mDropSubLists ? 1 : 0;
  fldfnxn r(mRef);
  lsttype* list = qlistFromFnxn(r);
  if (list == nullptr) return false;
  mList->showlist(list);
  if (keep && row > 0 && col > 0) mList->setCurrentCell(std::min(row, mList->rowCount), col);
  return true;
}

void tqfFval::setqualifiednames(bool on) {
  mQualified = on;
  if (mList && mList->haswindow()) mList->inval(nullptr);
}

bool tqfFldDataGrid::opencell(int32_t row, int32_t col) {
  if (!mList.isvalid() || mPane == nullptr || mNested) return false;
  const int32_t line = vertical ? 1 : row - fixedRows;
  const int32_t column = vertical ? row - fixedRows : col - fixedCols;
  if (row == currow() && col == curcol()) mPane->saveField(0);
  finfotype info;
  getCellTypeInfo(column, info);
  fldval* cell = getListFvalp(line, column, 0);
  if (cell == nullptr) return false;
  if (info.type == kObject || cell->gettype() == kObject) {
    str255 text;
    rstr(kResNoObject, text);
    messText(kResNoObject, text, 1);
    return false;
  }
  // An object reference: the instance variables of its instance.
  if (info.type == fftObjectReference || cell->gettype() == fftObjectReference) {
    objectinst* inst = cell->getobjectinst();
    if (inst == nullptr) return false;
    fldfnxn ivars;
    ivars.loc = locptype(inst, inst->getfref());
    ivars.fn = kFnInstVar;
    mNested = true;
    doVlist(ivars, 1, 0);
    mNested = false;
    return true;
  }
  // The value in an item of its own, named variable.line.column.
  fldfnxn var(mPane->getref());
  str255 name;
  dmcGetname(var, 1, name);
  const char sep = static_cast<char>(sepch ? sepch : '.');
  std::string full(name.view());
  if (!vertical) full += sep + std::to_string(line);
  full += sep + getColumnName(column);
  // The window works on a copy of the cell, which every copy of its item
  // refers to (the window copies references as it goes); the copy lives
  // as long as the window's write-back.
  struct heldcell {
    fldval value;
    fldval* at = &value;
  };
  auto held = std::make_shared<heldcell>();
  held->value = *cell;
  tqiFldval* item = tqiFldval::make(&held->at, 1);
  if (item == nullptr) return false;
  item->setNameAndType(str255(full.c_str(), kCsetNative), info);
  fldfnxn at;
  at.set(var.loc, item, 1, 0);
  // What the window leaves goes back into the cell, while the grid and
  // the cell are still there.
  const int32_t unique = uniqueid();
  auto writeback = [this, unique, line, column, var, held](fldval&) mutable {
    if (!tqfld::isValid(this, unique) || getListFvalp(line, column, 1) == nullptr) return;
    putListFvalp(line, column, held->value);
    stdMessAllOptClickWindows(nullptr, kDbgMsgValue, reinterpret_cast<intptr_t>(&var), 0);
  };
  mNested = true;
  gFvalModal(at, 0, 0, 0, 0, writeback);
  mNested = false;
  if (tqfld::isValid(this, unique)) setCurrentCell(row, col);
  return true;
}

int32_t tqfFldDataGrid::contextMenuRequest(FLDcontextMenuRequest& request) {
  int32_t col = 0, row = 0;
  const bool oncell = findCell(&request.point, &col, &row);
  // In a value window a click on a line's number gives the line menu.
  auto* host = mPane ? dynamic_cast<tqfFvalDlg*>(mPane->parent()) : nullptr;
  if (host && oncell && col <= fixedCols && row > fixedRows) {
    qmenu lines;
    if (!lines.open(tqfFvalDlg::kLineMenu, str255("", kCsetNative))) return kCtxNone;
    lines.clear();
    const int32_t line = row - fixedRows;
    const bool any = host->getContextMenu(lines, line);
    const int32_t picked = any && haswindow() ? lines.popup(hwnd(), request.point) : 0;
    lines.close(0, 0);
    if (picked != 0) host->command(picked, line);
    return any ? kCtxFilled : kCtxNone;
  }
  if (!oncell || row <= fixedRows || col <= fixedCols) return tqfDataGrid::contextMenuRequest(request);
  qmenu menu;
  if (!menu.open(kCellMenu, str255("", kCsetNative))) return kCtxNone;
  menu.clear();
  str255 t;
  rstr(kResOpenCell, t);
  menu.addline(kOpenCell, t, qkey{}, 1, 0, 0, 0);
  const int32_t picked = haswindow() ? menu.popup(hwnd(), request.point) : 0;
  menu.close(0, 0);
  if (picked == kOpenCell) opencell(row, col);
  return kCtxFilled;
}

// ---------------------------------------------------------------- the value pane

void fvalrefwatch::note(const fldfnxn& ref) {
  gone = false;
  inst = superinst::isvalid(ref.loc.inst) ? ref.loc.inst->ident() : 0;
  run = tqcSeqn::isvalid(ref.loc.seqn) ? ref.loc.seqn->seqnum() : 0;
}

bool fvalrefwatch::check(fldfnxn& ref) {
  const bool instgone = ref.loc.inst != nullptr && !superinst::isvalid(ref.loc.inst, inst);
  const bool rungone = ref.loc.seqn != nullptr && (run == 0 || !tqcSeqn::isvalid(ref.loc.seqn, run));
  if (!instgone && !rungone) return true;
  if ((instgone && ref.fn == kFnInstVar) || (rungone && (ref.fn == kFnLocalVar || ref.fn == kFnEventParm))) {
    ref = fldfnxn();
    inst = run = 0;
    gone = true;
    return false;
  }
  if (instgone) ref.loc.inst = nullptr;
  if (rungone) {
    ref.loc.seqn = nullptr;
    ref.loc.stack = nullptr;
  }
  const bool was = gone;
  note(ref);
  gone = was;
  return true;
}

namespace {
// What a pane of the value pane does with its events before its own
// handling: entered, it shows the stored value afresh; left, it stores
// what the user changed.
void paneevent(tqfFval* owner, int32_t code, tqcmd* pending) {
  if (owner == nullptr || pending != nullptr) return;
  if (code == kEvBefore) owner->showField();
  else if (code == kEvAfter) owner->saveField(0);
}
}  // namespace

tqfFldvalEdit::tqfFldvalEdit(FLDcreateStruct* create, tqfFval* owner) : tqfEditMul(create), mOwner(owner) {}

void tqfFldvalEdit::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  paneevent(mOwner, code, replacement);
  tqfEditMul::sendc(code, key, replacement);
}

void tqfFldvalEdit::showtext(const std::string& text) {
  settext(text);
  // Setting the text alone leaves the line table of the text before.
  dataChanged(0);
  inval(nullptr);
}

tqfFldvalPicture::tqfFldvalPicture(FLDcreateStruct* create, tqfFval* owner) : tqfPicture(create), mOwner(owner) {}

void tqfFldvalPicture::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  paneevent(mOwner, code, replacement);
  tqfPicture::sendc(code, key, replacement);
}

tqfFval::tqfFval(FLDcreateStruct* create, const fldfnxn& ref) : tqfld(create), mRef(ref) { mWatch.note(mRef); }

void sGetDebuggerWindowFont(qfnt& font) {
  const tqfMethodEditor::fontsetting& setting = tqfMethodEditor::kFonts[tqfMethodEditor::kValueFont];
  str255 name;
  short size = 0;
  tqfMethodEditor::getFont(setting.name, setting.size, name, size, 0);
  font = tqfMethodEditor::fontfor(name, size, xFONTstandardFont(tqfld::kStandardFieldFont));
}

void gSetDebuggerWindowFont(tqfld* field) {
  if (field == nullptr) return;
  GDItextSpecStruct spec = field->textspec();
  sGetDebuggerWindowFont(spec.font);
  field->setTextSpec(spec);
}

bool sPromptYesNo(int32_t item, int32_t message) {
  int32_t never = 0;
  CFGgetConfigLong(kValueSettings, item, never, 0);
  if (never != 0) return true;
  // The message box breaks the text's lines at each "//" itself.
  str255 text;
  rstr(message, text);
  bool ticked = false;
  const bool yes = noyesBox(message, text, 1, kResDoNotAskAgain, ticked);
  if (ticked) CFGsetConfigLong(kValueSettings, item, 1);
  return yes;
}

bool gRefuseToFront(bool modal, tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  const bool tofront = code == kEvWindowToFront || (code == kEvAfter && wrapped == kEvWindowToFront);
  if (!modal || replacement != nullptr || !tofront) return false;
  bellp();
  qkey held = key;
  replacement = new (std::nothrow) tqcFld(0, from, &held, 0);
  return true;
}

void tqfFval::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  const auto* host = dynamic_cast<const tqfFvalDlg*>(parent());
  if (gRefuseToFront(host != nullptr && host->isModal(), from, code, wrapped, key, replacement)) return;
  tqfld::sendp(from, code, wrapped, key, replacement);
}

bool tqfFval::checkref() { return mWatch.check(mRef); }

void tqfFval::createFields() {
  const qrect none{0, 0, 40, 40};
  const auto made = [](tqfld* f, FLDcreateStruct& c) {
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    const bool ok = f->setup(&c);
    (void)ok;
    f->setVisible(false);
  };
  {
    FLDcreateStruct c = panerecord(this, kTextPane, none, kWSvScroll);
    c.kind = tqfEditMul::kKind;
    mText = new tqfFldvalEdit(&c, this);
    gSetDebuggerWindowFont(mText);
    made(mText, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kListPane, none, kWSvScroll);
    mList = new tqfFldDataGrid(&c, this);
    gSetDebuggerWindowFont(mList);
    made(mList, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kBinaryPane, none, kWSvScroll);
    mBinary = new tqfFldvalBinary(&c, this);
    qfnt font = xFONTstandardFont(tqfFldvalBinary::kFontSlot);
    font.size = tqfFldvalBinary::kFontSize;
    GDItextSpecStruct spec = mBinary->textspec();
    spec.font = font;
    mBinary->setTextSpec(spec);
    made(mBinary, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kPicturePane, none, 0);
    mPicture = new tqfFldvalPicture(&c, this);
    made(mPicture, c);
  }
  layout();
  showField();
}

void tqfFval::layout() {
  if (!haswindow()) return;
  qrect r;
  WNDgetClientRect(hwnd(), &r);
  for (tqfld* f : {static_cast<tqfld*>(mText), static_cast<tqfld*>(mList), static_cast<tqfld*>(mBinary),
                   static_cast<tqfld*>(mPicture)})
    if (f && f->haswindow()) WNDmoveWindow(f->frameHwnd(), 0, 0, r.right - r.left + 1, r.bottom - r.top + 1, 1);
}

bool tqfFval::readonly() const { return gIsReadOnlyHashVarOrConstant(mRef); }

void tqfFval::workouttype() {
  mInfo = finfotype{};
  mInfo.type = fftNone;
  if (mRef.fn == 0 && !mRef.item) return;
  fldfnxn r(mRef);
  gGetFinfoForFnxn(r, mInfo);
  if (mInfo.type == fftNone || mInfo.type == kFieldreference || mInfo.type == kItemref) {
    fldval v;
    dmcGetfval(r, fftAnyChar, 255, v);
    if (v.gettype() != fftNone) {
      mInfo.type = v.gettype();
      mInfo.subtype = v.getsubtype();
      mInfo.length = 100000000;
    }
  }
  if (mInfo.type == kSequence) mInfo.type = kInteger;
  if (mInfo.type == 38) mInfo.type = kObject;
}

void tqfFval::showField() {
  checkref();
  workouttype();
  int32_t want = kTextPane;
  if (mInfo.type == kBinary) want = kBinaryPane;
  if (mInfo.type == kPicture) want = kPicturePane;
  if (mInfo.type == kList || mInfo.type == kRow) want = kListPane;
  fldfnxn r(mRef);
  fldval v;
  if (mRef.fn != 0 || mRef.item) dmcGetfval(r, fftAnyChar, 255, v);
  mNull = v.isnull();
  if (mNull) want = kTextPane;
  tqfld* panes[] = {mText, mList, mBinary, mPicture};
  for (tqfld* p : panes)
    if (p) p->setVisible(false);
  mCurrent = want;
  if (want == kListPane && mList) {
    mList->showlist(qlistFromFnxn(r));
    mList->setVisible(true);
  } else if (want == kPicturePane && mPicture) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getbinary(p, n, lock);
    mPictureShown = p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    mPicture->setpicture(mPictureShown);
    mPicture->setVisible(true);
  } else if (want == kBinaryPane && mBinary) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getbinary(p, n, lock);
    mBinary->setHandle(p, n);
    mBinary->setVisible(true);
  } else if (mNull) {
    setToNull();
  } else if (mText) {
    mText->showtext(gValueText(v));
    mText->setReadOnly(readonly() || mInfo.type == kObject);
    mText->setVisible(true);
  }
  // The Null tool is down exactly while the value shown is null; the page
  // tools show with the binary pane, the print tool (a value window's)
  // with the list pane.
  sSetNullButtonState(this, mNull);
  if (tqfFvalTools* bar = sGetToolGroup(this)) {
    sShowBinaryTools(bar, mCurrent == kBinaryPane);
    bar->setToolShown(tqfFvalDlg::kPrintListLine, mCurrent == kListPane);
  }
  // The text pane's caret goes after the text; in the front window the
  // pane shown (not the binary pane) becomes the current field.
  if (mCurrent == kTextPane && mText) {
    const auto end = static_cast<int32_t>(mText->gettext().size());
    mText->select(end, end);
  }
  tqfld* const shown = mCurrent == kTextPane     ? static_cast<tqfld*>(mText)
                      : mCurrent == kListPane    ? static_cast<tqfld*>(mList)
                      : mCurrent == kPicturePane ? static_cast<tqfld*>(mPicture)
                                                 : nullptr;
  if (shown != nullptr && tqwfld::windowOf(this) == tqwnd::topWindow() && tqfld::smCurField != shown)
    queueFieldEvent(kEvMakeCurrent, shown, 1);
}

void tqfFval::setToNull() {
  if (mText == nullptr) return;
  str255 null;
  rstr(kResNull, null);
  mText->showtext(text255(null));
  mText->setReadOnly(1);
  mText->setVisible(true);
}

bool tqfFval::getEditFval(fldval& v) const {
  const std::string typed = mText ? mText->gettext() : std::string();
  if (mInfo.type == kCharacter) {
    v.setchar(str255(typed.c_str(), kCsetNative), 0);
    return true;
  }
  // Blanks at both ends go, control characters become blanks, then the
  // text converts to the field's type.
  std::string t = typed.substr(0, 255);
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  for (char& ch : t)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  v.setchar(str255(t.c_str(), kCsetNative), 0);
  return v.conv(mInfo.type, mInfo.subtype);
}

bool tqfFval::saveField(uchar force) {
  if (!checkref()) return false;
  if ((mRef.fn == 0 && !mRef.item) || !mRef.isvalid() || readonly()) return false;
  if (mInfo.type == kObject || mInfo.type == 38) return false;
  fldfnxn r(mRef);
  bool stored = false;
  if (mCurrent == kTextPane && mText && !mNull) {
    fldval old;
    dmcGetfval(r, fftAnyChar, 255, old);
    const std::string typed = mText->gettext();
    if (force || typed != gValueText(old)) {
      fldval v;
      if (!getEditFval(v)) return false;
      stored = dmcPutfval(r, v) == 0;
    }
  } else if (mCurrent == kBinaryPane && mBinary && mBinary->model().changed()) {
    const std::vector<uchar>& bytes = mBinary->model().bytes();
    fldval v;
    v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    stored = dmcPutfval(r, v) == 0;
    mBinary->model().setchanged(false);
  } else if (mCurrent == kPicturePane && mPicture && (force || mPicture->picture() != mPictureShown)) {
    const std::string& bytes = mPicture->picture();
    fldval v;
    v.setbinary(kPicture, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    stored = dmcPutfval(r, v) == 0;
    if (stored) mPictureShown = bytes;
  } else if (mCurrent == kListPane && mList) {
    // The grid changes the variable's own list in place.
    stored = mList->validateAndStoreCellData(1) != 0;
  }
  if (stored) announce();
  return stored;
}

void tqfFval::setnull(bool on) {
  if ((mRef.fn == 0 && !mRef.item) || readonly()) return;
  fldfnxn r(mRef);
  fldval v;
  if (on) v.setnull(kCharacter, 255);
  else v.setempty(mInfo.type == fftNone ? kCharacter : mInfo.type, mInfo.subtype);
  dmcPutfval(r, v);
  showField();
  announce();
}

void tqfFval::announce() {
  // A modal window without its notify flag keeps its changes to itself.
  const auto* host = dynamic_cast<const tqfFvalDlg*>(parent());
  if (host != nullptr && !host->announces()) return;
  // The window showing the pane knows; a variable list's other rows may
  // show the variable too.
  const bool inlist = dynamic_cast<const tqfVlist*>(parent()) != nullptr;
  stdMessAllOptClickWindows(inlist ? nullptr : this, kDbgMsgValue, reinterpret_cast<intptr_t>(&mRef), 0);
}

bool tqfFval::toggleBetweenNullAndEmpty() {
  if (!checkref()) return false;
  if ((mRef.fn == 0 && !mRef.item) || readonly() || mToggling) return false;
  mToggling = true;
  const bool tonull = !mNull;
  bool empty = true;
  fldfnxn r(mRef);
  if (mCurrent == kTextPane && mText) empty = mText->gettext().empty();
  else if (mCurrent == kBinaryPane && mBinary) empty = mBinary->model().bytes().empty();
  else if (mCurrent == kPicturePane && mPicture) empty = mPicture->picture().empty();
  else if (mCurrent == kListPane) empty = qlistFromFnxn(r) == nullptr || qlistFromFnxn(r)->linecnt() == 0;
  const bool go = !tonull || empty || sPromptYesNo(kItemNeverAskNull, kAskMakeNull);
  if (go) setnull(tonull);
  // Refused: the tool the click pressed comes up again.
  sSetNullButtonState(this, mNull);
  mToggling = false;
  return go;
}

void tqfFval::setFnXn(const fldfnxn& ref, uchar force) {
  if (ref.equal(mRef, 0) && !force) return;
  if (!ref.equal(mRef, 0)) {
    saveField(0);
    mRef = ref;
    mWatch.note(mRef);
  }
  showField();
}

// ---------------------------------------------------------------- the window

tqfFvalDlg::tqfFvalDlg(const fldfnxn& ref, int32_t origin, uchar modal, uchar notify)
    : tqwfld(kKind), mOrigin(origin), mModal(modal ? 1 : 0), mNotify(notify ? 1 : 0) {
  int32_t reuse = 0;
  CFGgetConfigLong(kValueSettings, kItemReuse, reuse, 0);
  mReuse = reuse != 0 ? 1 : 0;
  int32_t wrap = 1, drop = 1;
  CFGgetConfigLong(kValueSettings, kItemWrap, wrap, 1);
  CFGgetConfigLong(kValueSettings, kItemDropSubLists, drop, 1);
  qrect r;
  CFGgetConfigRect(kValueSettings, r);
  const bool stored = r.right > r.left && r.bottom > r.top;
  if (!stored) r = windowplace(0, kWidth, kHeight, kWidth, kHeight);
  // A modal window opens over the window in front.
  if (tqwnd* front = mModal ? tqwnd::topWindow() : nullptr) {
    qrect frame, client, screen;
    front->getwrect(frame);
    front->getcrect(client);
    GDIgetScreenRect(0, &screen);
    r = modalplace(r, frame, client, screen);
  }
  setWind(new tqwnd(this, r, kDocumentStyle, 0));
  if (mModal) mWnd->stateFlags |= tqwnd::kStateModal;
  setupInWindow();
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  qrect bar = client, above = client, below = client;
  bar.bottom = static_cast<int16_t>(client.top + tqfFvalTools::kHeight - 1);
  above.top = static_cast<int16_t>(bar.bottom + 1);
  above.bottom = static_cast<int16_t>(client.bottom - kStatusHeight);
  below.top = static_cast<int16_t>(above.bottom + 1);
  FLDcreateStruct t = panerecord(this, kToolsField, bar, 0, 0);
  mTools = new tqfFvalTools(&t, this,
                            {{tqfFvalTools::kMenuTool, kResMenu},
                             {kNullTool, kResMenu + 7, true},
                             {kPrintListLine, kResMenu + 8},
                             {binaryedit::kNextPage, kResNextPageTool},
                             {binaryedit::kPrevPage, kResPrevPageTool},
                             {kBinaryEditorTool, kResBinaryEditorTool}});
  if (!mTools->setup(&t)) mTools = nullptr;
  sShowBinaryTools(mTools, false);
  FLDcreateStruct c = panerecord(this, kPaneField, above, 0, 0);
  mPane = new tqfFval(&c, ref);
  const bool ok = mPane->setup(&c);
  (void)ok;
  int32_t qualified = 1;
  CFGgetConfigLong(kValueSettings, kItemQualifiedNames, qualified, 1);
  mPane->setqualifiednames(qualified != 0);
  mPane->createFields();
  mPane->setgridoptions(wrap != 0, drop != 0);
  mPane->updateGrid(false);
  FLDcreateStruct s = panerecord(this, kStatusField, below, 0, 0);
  s.border = WNDborderStruct(0);
  mStatus = new tqfStatusbar(&s);
  if (mStatus->setup(&s)) mStatus->setPaneCount(2, kWidth / 2, tqfStatusbar::kNewPaneFlags | tqfStatusbar::kStretch);
  if (!stored) widenforbinary();
  settitle();
  updateStatusBar();
  mWnd->tofront(1, 1);
}

qrect tqfFvalDlg::modalplace(const qrect& wanted, const qrect& frontwindow, const qrect& frontclient,
                             const qrect& screen) {
  const int32_t height = wanted.bottom - wanted.top, width = wanted.right - wanted.left;
  const int32_t title = std::max<int32_t>(0, frontclient.top - frontwindow.top);
  qrect r{frontwindow.top + title, frontwindow.left + title, frontwindow.top + title + height,
          frontwindow.left + title + width};
  if (r.bottom > screen.bottom || r.right > screen.right) {
    const int32_t top = screen.top + (screen.bottom - screen.top - height) / 2;
    const int32_t left = screen.left + (screen.right - screen.left - width) / 2;
    r = qrect{top, left, top + height, left + width};
  }
  return r;
}

void tqfFvalDlg::widenforbinary() {
  if (mPane == nullptr || mPane->currentpane() != tqfFval::kBinaryPane || mPane->binarypane() == nullptr) return;
  qrect content;
  mWnd->getcrect(content);
  const int32_t need = mPane->binarypane()->fullwidth();
  if (content.right - content.left + 1 >= need) return;
  qrect screen;
  GDIgetScreenRect(0, &screen);
  content.right = static_cast<int16_t>(std::min<int32_t>(content.left + need - 1, screen.right));
  mWnd->setcrect(content);
  layout();
}

void tqfFvalDlg::layout() {
  if (!haswindow() || mPane == nullptr || !mPane->haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t width = client.right - client.left + 1;
  const int32_t bar = client.bottom - kStatusHeight;
  const int32_t top = mTools && mTools->haswindow() ? tqfFvalTools::kHeight : 0;
  if (top > 0) WNDmoveWindow(mTools->frameHwnd(), 0, 0, width, top, 1);
  WNDmoveWindow(mPane->frameHwnd(), 0, top, width, bar + 1 - top, 1);
  mPane->layout();
  if (mStatus && mStatus->haswindow()) WNDmoveWindow(mStatus->frameHwnd(), 0, bar + 1, width, kStatusHeight, 1);
}

void statusof(fldfnxn& ref, str255& name, str255& type) {
  name.clear();
  type.clear();
  str255 classname;
  finfotype info;
  if ((ref.fn != 0 || ref.item) && dmcGetname(ref, 1, name) && dmcGetftyp(ref, info, &classname) &&
      info.type != fftNone)
    // A binary field's length says nothing of its value.
    ffttext(info, ref.loc.app, type, 1, 1, info.type == kBinary ? 0 : 1, classname.empty() ? nullptr : &classname);
}

void tqfFvalDlg::savesettings() {
  if (mWnd) {
    qrect place{};
    mWnd->getwrect(place);
    CFGsetConfigRect(kValueSettings, place);
  }
  CFGsetConfigLong(kValueSettings, kItemReuse, mReuse);
  CFGsetConfigLong(kValueSettings, kItemWrap, wrapcells() ? 1 : 0);
  CFGsetConfigLong(kValueSettings, kItemDropSubLists, dropsublists() ? 1 : 0);
  if (mPane) CFGsetConfigLong(kValueSettings, kItemQualifiedNames, mPane->qualifiednames() ? 1 : 0);
  CFGsave();
}

void tqfFvalDlg::updateStatusBar() {
  // The tools that act only on a list follow what is shown.
  if (mTools && mTools->haswindow()) mTools->inval(nullptr);
  if (mStatus == nullptr || mPane == nullptr) return;
  fldfnxn r(mPane->getref());
  str255 name, type;
  statusof(r, name, type);
  mPane->binarystatus(type);
  mStatus->setText(1, std::string(name.view()), 0);
  mStatus->setText(2, std::string(type.view()), 0);
}

void tqfFval::hoststatus() {
  for (tqfld* f = parent(); f; f = f->parent()) {
    if (auto* d = dynamic_cast<tqfFvalDlg*>(f)) return d->updateStatusBar();
    if (auto* l = dynamic_cast<tqfVlist*>(f)) return l->updateStatusBar();
  }
}

void tqfFval::binarystatus(str255& type) const {
  if (mBinary && mCurrent == kBinaryPane) mBinary->concatOffsetToStatus(type);
}

std::string tqfFvalDlg::statustext(int16_t pane) const { return mStatus ? mStatus->getText(pane) : std::string(); }

tqfFvalDlg::~tqfFvalDlg() { deleteownwindow(this); }

void tqfFvalDlg::windowWillClose() {
  if (!mClosing && mPane) {
    mPane->saveField(0);
    if (mWriteBack) {
      fldfnxn r(mPane->getref());
      fldval left;
      dmcGetfval(r, fftAnyChar, 255, left);
      mWriteBack(left);
    }
  }
  mClosing = 1;
  tqwfld::windowWillClose();
}

void tqfFvalDlg::settitle() {
  str255 name;
  fldfnxn r(mPane ? mPane->getref() : fldfnxn());
  if ((r.fn != 0 || r.item) && dmcGetname(r, 1, name)) {
  } else {
    rstr(kResNoVariable, name);
  }
  if (mPane && mPane->listpane() && mPane->currentpane() == tqfFval::kListPane)
    name.set(mPane->listpane()->titlepath(std::string(name.view())).c_str(), kCsetNative);
  rstr(kResTitle, mTitle);
  mTitle.insertstr(name);
  if (mWnd) mWnd->settitle(text255(mTitle));
}

void tqfFvalDlg::setFnXn(const fldfnxn& ref) {
  if (mPane) mPane->setFnXn(ref, 1);
  settitle();
  updateStatusBar();
  mWnd->tofront(1, 1);
}

void tqfFvalDlg::selectCell(int32_t line, int16_t column) {
  if (mPane && mPane->listpane() && mPane->currentpane() == tqfFval::kListPane)
    mPane->listpane()->setCurrentCell(line + 1, column + 1);
}

int32_t tqfFvalDlg::command(int32_t number, int32_t line, const std::string& answer) {
  if (!mPane) return 0;
  const fldfnxn ref = mPane->getref();
  if (number >= 1 && number <= 7) {
    qdebugger::selfldmenu(dbgbreaklines(ref)[static_cast<size_t>(number - 1)].command, nullptr, ref);
    return 0;
  }
  switch (number) {
    case kReuseLine: mReuse = !mReuse; return 0;
    case kSaveLine: savesettings(); return 0;
    case kShowAgainLine: mPane->setFnXn(ref, 1); return 0;
    case kWrapLine:
    case kDropSubListsLine:
      mPane->setgridoptions(wrapcells() != (number == kWrapLine), dropsublists() != (number == kDropSubListsLine));
      mPane->updateGrid(true);
      updateStatusBar();
      return 0;
    case kQualifiedNamesLine: mPane->setqualifiednames(!mPane->qualifiednames()); return 0;
    case kPrintListLine: printlist(); return 0;
    case kNullTool: mPane->toggleBetweenNullAndEmpty(); return 0;
    default: break;
  }
  if (number >= binaryedit::kNextPage && number <= binaryedit::kSaveFile && mPane->binarypane() &&
      mPane->currentpane() == tqfFval::kBinaryPane)
    return mPane->binarypane()->binaryCommand(number, answer);
  if (number < kMakeCurrent || number > kGotoLine) return 0;
  fldfnxn r(ref);
  lsttype* list = qlistFromFnxn(r);
  if (list == nullptr) return 0;
  const int32_t count = list->linecnt();
  const bool valid = line >= 1 && line <= count;
  switch (number) {
    case kMakeCurrent:
      if (valid) list->setcurline(line);
      break;
    case kToggleSelect:
      if (valid) list->selline(line, list->islinesel(line, 0) ? 0 : 1, 0);
      break;
    case kInsertBefore:
      if (valid) {
        int32_t n = line;
        list->insline(n);
      }
      break;
    case kAddAfter: {
      int32_t n = line <= 0 || line >= count ? count + 1 : line + 1;
      list->insline(n);
      break;
    }
    case kDeleteLine:
      if (valid) list->delline(line);
      break;
    case kClearLine:
      if (valid) {
        list->delline(line);
        int32_t n = line;
        list->insline(n);
      }
      break;
    case kEmptyList:
      while (list->linecnt() > 0) list->delline(list->linecnt());
      break;
    case kGotoLine: {
      // The number typed, unless the caller gives it: a cancelled or
      // empty prompt does nothing, a text that is no number beeps.
      std::string typed = answer;
      fldval none;
      if (typed.empty() && !dbgPromptForValue(kAskGotoLine, none, typed)) return 0;
      if (typed.empty()) return 0;
      int32_t n = -1;
      try {
        n = std::stoi(typed);
      } catch (...) {
        n = -1;
      }
      if (n < 0 || n > count) return 1;  // the bell
      selectCell(n, static_cast<int16_t>(std::max<int32_t>(mPane->listpane()->curcol() - 1, 0)));
      return 0;
    }
    default: break;
  }
  mPane->showField();
  stdMessAllOptClickWindows(this, kDbgMsgValue, reinterpret_cast<intptr_t>(&ref), 0);
  return 0;
}

void tqfFvalDlg::setupmenu(qmenu& menu) {
  const auto line = [&](int32_t id, int32_t text, bool enabled, bool checked) {
    menu.addline(id, rtext(text), qkey{}, enabled ? 1 : 0, checked ? 1 : 0, 0, 0);
    menu.enable(id, enabled ? 1 : 0);
  };
  const auto separator = [&] { menu.addline(0, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0); };
  const fldfnxn ref = mPane ? mPane->getref() : fldfnxn();
  if (qdebugger::isdebugger && mPane) {
    // Lines 1 to 7 are the debugger's lines of the variable's field menu.
    int32_t n = 1;
    for (const dbgbreakline& l : dbgbreaklines(ref)) line(n++, l.text, l.enabled, l.checked);
    separator();
  }
  line(kReuseLine, kResMenu + 1, true, mReuse != 0);
  line(kSaveLine, kResMenu + 2, true, false);
  line(kShowAgainLine, kResMenu + 3, true, false);
  separator();
  line(kWrapLine, kResMenu + 4, true, wrapcells());
  line(kDropSubListsLine, kResMenu + 5, true, dropsublists());
  line(kQualifiedNamesLine, kResMenu + 6, true, mPane && mPane->qualifiednames());
  if (mPane && mPane->binarypane() && mPane->currentpane() == tqfFval::kBinaryPane)
    mPane->binarypane()->setupBinaryMenu(menu);
}

// ---------------------------------------------------------------- the tool bar

tqfFvalTools::tqfFvalTools(FLDcreateStruct* create, fvaltoolowner* owner, std::vector<tool> tools)
    : tqfld(create), mOwner(owner), mTools(std::move(tools)) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfFvalTools::setFlags() {
  tqfld::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

qrect tqfFvalTools::toolrect(size_t n) const {
  int32_t x = kToolGap;
  for (size_t k = 0; k < mTools.size(); ++k) {
    if (!mTools[k].shown) {
      if (k == n) return qrect{};
      continue;
    }
    // Wide enough for the label however the button centres it.
    const std::string label = text255(rtext(mTools[k].text));
    const int32_t width = std::max<int32_t>(
        kToolWidth, std::max<int32_t>(dlgdraw::textwidth(label), static_cast<int32_t>(label.size()) * kLabelCharWidth) +
                        2 * kToolPadding);
    if (k == n)
      return qrect{2, static_cast<int16_t>(x), static_cast<int16_t>(kHeight - 3), static_cast<int16_t>(x + width - 1)};
    x += width + kToolGap;
  }
  return qrect{};
}

int32_t tqfFvalTools::hit(const qpoint& p) const {
  for (size_t n = 0; n < mTools.size(); ++n) {
    if (!mTools[n].shown) continue;
    const qrect r = toolrect(n);
    if (p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom) return static_cast<int32_t>(n);
  }
  return -1;
}

int32_t tqfFvalTools::dropmenu(HWNDstruct* hwnd, const qpoint& at) {
  if (mOwner == nullptr || mTools.empty()) return 0;
  qmenu menu;
  if (!menu.open(mOwner->menunumber(), rtext(mTools.front().text))) return 0;
  menu.clear();
  mOwner->setupmenu(menu);
  const int32_t picked = menu.popup(hwnd, at);
  menu.close(0, 0);
  if (picked > 0) mOwner->runtool(picked);
  return picked;
}

tqfFvalTools::tool* tqfFvalTools::getToolControlFromCmdId(int32_t command) {
  for (tool& t : mTools)
    if (t.command == command) return &t;
  return nullptr;
}

void tqfFvalTools::setState(tool& t, bool pressed) {
  if (t.pressed == pressed) return;
  t.pressed = pressed;
  if (haswindow()) inval(nullptr);
}

void sShowBinaryTools(tqfFvalTools* bar, bool binary) {
  if (bar == nullptr) return;
  for (const int32_t command : {int32_t{binaryedit::kNextPage}, int32_t{binaryedit::kPrevPage}, kBinaryEditorTool})
    bar->setToolShown(command, binary);
}

bool gPageToolEnabled(tqfFval* pane, int32_t command) {
  if (command == kBinaryEditorTool) return false;
  tqfFldvalBinary* binary = pane ? pane->binarypane() : nullptr;
  if (binary == nullptr || pane->currentpane() != tqfFval::kBinaryPane) return command != binaryedit::kNextPage &&
                                                                              command != binaryedit::kPrevPage;
  if (command == binaryedit::kNextPage) return binary->model().cannextpage();
  if (command == binaryedit::kPrevPage) return binary->model().canprevpage();
  return true;
}

void tqfFvalTools::setToolShown(int32_t command, bool shown) {
  tool* t = getToolControlFromCmdId(command);
  if (t == nullptr || t->shown == shown) return;
  t->shown = shown;
  if (haswindow()) inval(nullptr);
}

tqfFvalTools* sGetToolGroup(tqfld* field) {
  tqwnd* w = field ? tqwfld::windowOf(field) : nullptr;
  tqfld* top = w ? static_cast<tqfld*>(w->wfld) : nullptr;
  return top ? dynamic_cast<tqfFvalTools*>(top->findChild(kFvalToolsField, 0, tqfld::kAnyLevel)) : nullptr;
}

tqfFvalTools::tool* sGetButton(tqfld* field, int32_t command) {
  tqfFvalTools* bar = sGetToolGroup(field);
  return bar ? bar->getToolControlFromCmdId(command) : nullptr;
}

bool sGetNullButtonState(tqfld* field) {
  const tqfFvalTools::tool* t = sGetButton(field, kFvalNullTool);
  return t != nullptr && t->pressed;
}

void sSetNullButtonState(tqfld* field, bool pressed) {
  tqfFvalTools* bar = sGetToolGroup(field);
  if (tqfFvalTools::tool* t = bar ? bar->getToolControlFromCmdId(kFvalNullTool) : nullptr) bar->setState(*t, pressed);
}

bool tqfFvalTools::enabled(const tool& t) const {
  return t.command == kMenuTool || (mOwner != nullptr && mOwner->toolenabled(t.command));
}

bool tqfFvalDlg::toolenabled(int32_t command) const {
  if (mPane == nullptr) return false;
  if (command == kPrintListLine) return mPane->listpane() && mPane->currentpane() == tqfFval::kListPane;
  // The Null tool cannot change a read-only variable.
  if (command == kNullTool) return !mPane->readonly();
  return gPageToolEnabled(mPane, command);
}

bool tqfFvalTools::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  toolpaint::background(hwnd, ps->dc);
  for (size_t n = 0; n < mTools.size(); ++n)
    if (mTools[n].shown)
      toolpaint::button(ps->dc, toolrect(n), text255(rtext(mTools[n].text)), enabled(mTools[n]), false,
                        mTools[n].pressed);
  return true;
}

bool tqfFvalTools::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonUp || point == nullptr || mOwner == nullptr)
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const int32_t n = hit(*point);
  if (n < 0) return true;
  const tool& t = mTools[static_cast<size_t>(n)];
  if (!enabled(t)) {
    bellp();
  } else if (t.command == kMenuTool) {
    const qrect r = toolrect(static_cast<size_t>(n));
    dropmenu(hwnd, qpoint{r.bottom + 1, r.left});
  } else {
    const int32_t command = t.command;
    if (t.toggle) setState(mTools[static_cast<size_t>(n)], !t.pressed);
    mOwner->runtool(command);
    inval(nullptr);
  }
  return true;
}

bool tqfFvalDlg::getContextMenu(qmenu& menu, int32_t line) {
  if (mPane == nullptr || mPane->info().type != kList) return false;
  fldfnxn r(mPane->getref());
  lsttype* list = qlistFromFnxn(r);
  if (list == nullptr) return false;
  const int32_t count = list->linecnt();
  const bool valid = line >= 1 && line <= count;
  if (!valid) {
    if (count > 0 || list->colcnt() == 0) return false;
    line = 0;
  }
  struct entry {
    int32_t id;
    bool enabled;
  };
  const entry entries[] = {
      {kMakeCurrent, valid && list->curline() != line},
      {kToggleSelect, valid},
      {kInsertBefore, valid},
      {kAddAfter, true},
      {kDeleteLine, valid},
      {kClearLine, valid},
      {kEmptyList, count > 0},
      {kGotoLine, count > 0},
  };
  for (const entry& e : entries) {
    str255 text;
    rstr(kResLineLines + e.id - kMakeCurrent, text);
    // A selected line's line deselects it.
    if (e.id == kToggleSelect && valid && list->islinesel(line, 0)) {
      rstr(kResDeselect, text);
      const std::string t(text.view());
      const size_t tilde = t.find('~');
      if (tilde != std::string::npos) text.assign(str255(t.substr(tilde + 1).c_str(), kCsetNative));
    }
    menu.addline(e.id, text, qkey{}, e.enabled ? 1 : 0, 0, 0, 0);
    menu.enable(e.id, e.enabled ? 1 : 0);
  }
  return true;
}

bool tqfFvalDlg::printlist() {
  if (!mPane) return false;
  fldfnxn ref(mPane->getref());
  lsttype* list = qlistFromFnxn(ref);
  if (list == nullptr || list->colcnt() <= 0) return false;
  str255 title;
  dmcGetname(ref, 1, title);
  // The headings are the column names; each column gets an equal share of
  // the line, never narrower than a few characters.
  const short columns = list->colcnt();
  const int32_t width = std::max<int32_t>(kPrintLineWidth / columns, kPrintNarrowest);
  std::string headings, layout = std::to_string(columns) + ":";
  for (short col = 1; col <= columns; ++col) {
    str255 name;
    list->getcol(col, 0, name);
    if (col > 1) headings += ",", layout += ",";
    headings += std::string(name.view());
    layout += "M" + std::to_string(width);
  }
  str255 heads(headings.c_str(), kCsetNative), cols(layout.c_str(), kCsetNative);
  locptype at = ref.loc;
  return gPrintList(qlist(list), title, heads, cols, 1, 0, &at);
}

intptr_t tqfFvalDlg::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // A modal value window keeps the View menu disabled while in front.
  if (message == kMsgDisableViewMenu) return isModal() ? 1 : 0;
  // The File menu's print line: enabled while a list shows, named for it.
  constexpr intptr_t kFileMenuKind = 1, kFilePrintLine = 2;
  if (message == kMsgEditState && wParam == kFileMenuKind && lParam != 0) {
    auto* state = reinterpret_cast<FLDfileState*>(lParam);
    fldfnxn ref = mPane ? mPane->getref() : fldfnxn();
    if (mPane && mPane->listpane() && mPane->currentpane() == tqfFval::kListPane && tqclientsvc::isvalid(ref)) {
      state->flags |= FLDfileState::kPrint;
      str255 name;
      dmcGetname(ref, 1, name);
      rstr(kResPrintList, state->print);
      state->print.insertstr(name);
    }
    return 1;
  }
  if (message == kMsgEditCommand && wParam == kFileMenuKind && lParam == kFilePrintLine) return printlist() ? 1 : 0;
  if (!mClosing && mPane) {
    // The variable went with its instance or its method's run: the
    // window shows nothing more and closes.
    if (!mPane->checkref() || mPane->forgotten()) {
      const intptr_t answer = tqwfld::WndProc(message, wParam, lParam);
      mPane->showField();
      wClose(0, 0);
      return answer;
    }
    if (message == kStdMessage + kDbgMsgValue || message == kStdMessage + kDbgMsgVbreak) {
      const auto* changed = reinterpret_cast<const fldfnxn*>(wParam);
      if (changed != &mPane->getref()) mPane->showField();
    } else if (message == kStdMessage + kDbgMsgDesign || message == kStdMessage + kStdLibraryClosed) {
      // The variable gone (design mode, or its library closed): the
      // window closes, and never paints a list that went with it.
      fldfnxn r(mPane->getref());
      if (!r.isvalid() || !tqclientsvc::isvalid(r)) {
        const intptr_t answer = tqwfld::WndProc(message, wParam, lParam);
        wClose(0, 0);
        return answer;
      }
    }
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

uint32_t tqfFvalDlg::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A window sized anew: the pane and the bar follow.
  if (msg == kWMposChanged && hwnd == this->hwnd()) layout();
  return answer;
}

std::string tqfFldDataGrid::titlepath(const std::string& variable) const {
  std::string path = variable;
  for (int32_t n = 0; n < historyDepth(); ++n) {
    path += '.';
    if (historyLine(n) != -1) path += std::to_string(historyLine(n));
    path += '.';
    path += historyColumn(n + 1);
  }
  return path;
}

void tqfFldDataGrid::setOptClickTitle() {
  tqfld* top = this;
  while (top->parent()) top = top->parent();
  if (auto* window = dynamic_cast<tqfFvalDlg*>(top)) window->settitle();
}

tqfFvalDlg* tqfFvalDlg::ofwindow(tqwnd* w) { return windowfieldof<tqfFvalDlg>(w); }

void gFvalModal(const fldfnxn& ref, int32_t origin, int32_t line, int16_t column, uchar notify,
                std::function<void(fldval&)> writeback) {
  auto* w = new tqfFvalDlg(ref, origin, 1, notify);
  w->setwriteback(std::move(writeback));
  if (line > 0) w->selectCell(line, column);
  gWaitModal(w->getwnd());
}

void gWaitModal(tqwnd* window) {
  if (window == nullptr) return;
  window->stateFlags |= tqwnd::kStateModal;
  if (mainStack == nullptr) return;
  FLDsaveDragDrop dragaside;
  auto* wait = new tqcModal(window->waunq);
  mainStack->pushModal(wait);
  if (eventloop(wait)) return;
  // Nothing can bring events to end the wait: the window stays open and
  // the caller goes on.
  {
    threadCritical crit;
    mainStack->unlink(wait);
  }
  wait->exec();
}

int16_t doFval(const fldfnxn& ref, int32_t origin, int32_t line, int16_t column, uchar modal, uchar notify) {
  doSetCursor(kCursorWatch);
  if (modal) {
    gFvalModal(ref, origin, line, column, notify, nullptr);
    return 0;
  }
  tqfFvalDlg* found = nullptr;
  for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
    if (tqfFvalDlg* d = tqfFvalDlg::ofwindow(w); d && d->pane() && d->pane()->getref().equal(ref, 0)) found = d;
  if (found) {
    // Coming forward it shows the value as it is now.
    found->pane()->showField();
    found->getwnd()->tofront(1, 1);
  } else {
    for (tqwnd* w = nullptr; !found && tqwnd::nextWindow(w);)
      if (tqfFvalDlg* d = tqfFvalDlg::ofwindow(w); d && d->getreuse()) found = d;
    if (found) {
      found->setFnXn(ref);
      found->setorigin(origin);
    } else {
      found = new tqfFvalDlg(ref, origin);
    }
  }
  if (line > 0) found->selectCell(line, column);
  // A method waiting for the windows opened after it goes on with this
  // one in front.
  if (mainStack != nullptr) mainStack->clearblockwaunq(found->getwnd());
  return 0;
}
