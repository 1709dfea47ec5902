// The report class editor: its window and the report design field that
// shows the class in it.

#include "ide/repmod.h"

#include "core/iface/locptype.h"
#include "core/util/config.h"
#include "fields/tqfrepfields.h"
#include "ide/compstore.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "engine/notation/tqitemref.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappfmt.h"
#include "core/util/resources.h"
#include "core/iface/appsvc.h"
#include "ide/ebrowser.h"
#include "ide/designmenu.h"
#include "ide/designctx.h"
#include "ide/repdesign.h"
#include "ide/repfieldlist.h"
#include "ide/repsortdialog.h"
#include "ide/tqcfmtref.h"
#include "ide/tqfmmenumod.h"
#include "menus/qmenu.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "platform/tqwnd.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kTitle = 5000;
// The rulers along the window's top and left edges lie over the design
// field this far in.
constexpr int32_t kRulerRoom = 20;
// Wide enough for the strip and a page of A4 or letter.
constexpr qrect kPlace{60, 60, 659, 859};
// Record types from the first background object on have no methods.
constexpr int32_t kFirstBackgroundType = 64;
// Text objects, which keep their place by position as fields do.
constexpr int32_t kTextObject = 64, kTextBlockObject = 74;
// The class command that prints a report class, and the destinations the
// screen and preview commands print to: the screen a page at a time, and
// all the pages in one column.
constexpr int32_t kPrintReportCommand = 900, kDestPageAtATime = 2, kDestOneColumn = 3;

// A margin may take a value while it leaves more than a little paper on
// the page of the open editor's class; with no editor open, any.
bool editormargin(const fmtref& cls, short attribute, int32_t value) {
  tqfRepMod* editor = tqfRepMod::find(cls);
  tqfRepModClient* shown = editor != nullptr ? editor->designer() : nullptr;
  return shown == nullptr || reppaper::isNewMarginOk(shown->pagesize(), reppaper::readmargins(cls), attribute, value);
}

const bool kGuardsMargins = (wrrec::setmarginguard(editormargin), true);

// The store's drags, let go over a report class editor, make its objects;
// those over other windows go to the handler installed before.
compStoreDropHandler sOtherStoreDrops = nullptr;
bool dropfromstore(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag) {
  auto* editor = dynamic_cast<tqfRepMod*>(tqfFmtref::ofwindow(target));
  if (editor == nullptr) return sOtherStoreDrops != nullptr && sOtherStoreDrops(target, desktop, drag);
  if (compStoreEntryOfDrag(drag) == nullptr) return false;
  return editor->dropStoreTile(drag.fieldtype, desktop) != 0;
}

const bool kTakesStoreDrops = (sOtherStoreDrops = setCompStoreDropHandler(dropfromstore), true);

// While the store's drag moves, the report class editor under it shows
// where it would drop; the one it showed on before loses its feedback.
compStoreDragOverHandler sOtherStoreOvers = nullptr;
tqfRepMod* sFedBack = nullptr;
int32_t sFedBackUnique = 0;
void overfromstore(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag) {
  auto* editor = target != nullptr ? dynamic_cast<tqfRepMod*>(tqfFmtref::ofwindow(target)) : nullptr;
  if (sFedBack != nullptr && sFedBack != editor && tqfld::isValid(sFedBack, sFedBackUnique))
    sFedBack->showStoreDrag(drag.fieldtype, desktop, false);
  sFedBack = editor;
  sFedBackUnique = editor != nullptr ? editor->uniqueid() : 0;
  if (editor != nullptr) editor->showStoreDrag(drag.fieldtype, desktop, true);
  else if (sOtherStoreOvers != nullptr) sOtherStoreOvers(target, desktop, drag);
}

const bool kShowsStoreDrags = (sOtherStoreOvers = setCompStoreDragOverHandler(overfromstore), true);

// The object types of report classes: entry fields, pictures, background
// objects and sections.
bool reporttype(int32_t type) {
  constexpr int32_t kEntry = 0, kPicture = 6, kFirstBackground = 64, kLastBackground = 74, kSection = 80;
  return type == kEntry || type == kPicture || (type >= kFirstBackground && type <= kLastBackground) || type == kSection;
}

// The events pop-up refuses an object other than an entry field.
constexpr int32_t kMsgNotAnEntry = 22572;
constexpr int32_t kEntryType = 0;
using designmenu::refuse;

}  // namespace

tqfRepMod::tqfRepMod(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, kTitle, cls) {
  // Where the layout kept as the default put the window, else the place
  // of a new editor.
  qrect place = kPlace;
  CFGgetConfigRect(cfgReportClassEditor, place);
  setupownwindow(place, gettitle());
  FLDcreateStruct d;
  d.parent = this;
  d.fieldnumber = 1;
  d.rect = qrect{0, 0, place.bottom - place.top, place.right - place.left};
  locptype at;
  at.set(cls);
  mField = tqfURepMod::makefld(nullptr, d, at);
  if (mField == nullptr || !mField->setup(&d)) return;
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  if (tqfRepModClient* shown = designer()) shown->showclass(at, name);
  loadSetup();
  // An open report field list follows the new editor.
  tqfReportFieldList::open(this, false);
}

void tqfRepMod::loadSetup() {
  if (mField == nullptr) return;
  int32_t layout = kDefaultLayout, width = kDefaultStrip;
  CFGgetConfigLong(cfgReportClassEditor, kItemLayout, layout, kDefaultLayout);
  CFGgetConfigLong(cfgReportClassEditor, kItemStripWidth, width, kDefaultStrip);
  setVertWidth(width);
  FLDrepSettings settings = mField->settings();
  const bool strip = (layout & kLayoutStrip) != 0;
  settings.paper = (layout & kLayoutPaper) ? 1 : 0;
  settings.narrow = (layout & kLayoutNarrow) ? 1 : 0;
  settings.secondConnections = strip && (layout & kLayoutAll) ? 1 : 0;
  settings.firstConnections = strip && (layout & kLayoutCurrent) ? 1 : 0;
  mField->setsettings(settings);
  showRulersConns((layout & kLayoutRulers) != 0, strip);
}

void tqfRepMod::showRulersConns(bool rulers, bool strip) {
  if (mField == nullptr) return;
  showRulers(rulers);
  if (const FLDrepSettings& s = mField->settings(); !strip && (s.firstConnections || s.secondConnections))
    doShowConnections(false, false);
  calcRulers();
}

void tqfRepMod::doShowConnections(bool current, bool all) {
  if (mField == nullptr) return;
  FLDrepSettings settings = mField->settings();
  settings.firstConnections = current ? 1 : 0;
  settings.secondConnections = all ? 1 : 0;
  mField->setsettings(settings);
}

void tqfRepMod::setVertWidth(int32_t width) {
  if (mField == nullptr) return;
  FLDrepSettings settings = mField->settings();
  settings.connectionsWidth = width;
  mField->setsettings(settings);
}

void tqfRepMod::doShowNarrowSections(bool on) {
  if (mField == nullptr || (mField->settings().narrow != 0) == on) return;
  FLDrepSettings settings = mField->settings();
  settings.narrow = on ? 1 : 0;
  mField->setsettings(settings);
}

void tqfRepMod::doShowPaper(bool on) {
  if (mField == nullptr || (mField->settings().paper != 0) == on) return;
  FLDrepSettings settings = mField->settings();
  settings.paper = on ? 1 : 0;
  mField->setsettings(settings);
}

int16_t tqfRepMod::dropStoreTile(int32_t type, const qpoint& desktop) {
  tqfRepModClient* shown = designer();
  if (shown == nullptr || !shown->haswindow() || mReadOnly || !reporttype(type)) return 0;
  qpoint at = desktop;
  WNDmapWindowPoint(kHWNDdesktop, shown->hwnd(), &at);
  return shown->drop(type, at);
}

void tqfRepMod::showStoreDrag(int32_t type, const qpoint& desktop, bool show) {
  tqfRepModClient* shown = designer();
  if (shown == nullptr || !shown->haswindow()) return;
  qpoint at = desktop;
  WNDmapWindowPoint(kHWNDdesktop, shown->hwnd(), &at);
  shown->storefeedback(type, at, show && !mReadOnly && reporttype(type));
}

intptr_t tqfRepMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdObjectChanged)
    if (tqfRepModClient* shown = designer()) {
      shown->pageSetupChanged();
      tqfReportFieldList::rebuild(this);
    }
  return tqfFmtref::WndProc(message, wParam, lParam);
}

void tqfRepMod::calcRulers() {
  if (tqfRepModClient* shown = designer()) shown->setrulerinset(vertRuler() != nullptr ? kRulerRoom : 0);
}

void tqfRepMod::saveSetup() {
  if (mField == nullptr) return;
  const FLDrepSettings& s = mField->settings();
  int32_t layout = 0;
  if (vertRuler() != nullptr) layout |= kLayoutRulers;
  if (s.firstConnections || s.secondConnections) layout |= kLayoutStrip;
  if (s.narrow) layout |= kLayoutNarrow;
  if (s.secondConnections) layout |= kLayoutAll;
  if (s.firstConnections) layout |= kLayoutCurrent;
  if (s.paper) layout |= kLayoutPaper;
  CFGsetConfigLong(cfgReportClassEditor, kItemLayout, layout);
  CFGsetConfigLong(cfgReportClassEditor, kItemStripWidth, s.connectionsWidth);
  if (mWnd != nullptr) {
    qrect r{};
    mWnd->getwrect(r);
    CFGsetConfigRect(cfgReportClassEditor, r);
  }
}

tqfRepMod::~tqfRepMod() {
  // The sort fields dialog closes (saving) before the class is written.
  if (mSortDialog != nullptr) mSortDialog->close();
  tqfReportFieldList::close(this);
  if (mRegError == 0) dosave(1);
  tqfComponentStore::ownerclosed(this);
}

int16_t doRepmod(const fmtref& cls) {
  const int16_t err = openclasseditor<tqfRepMod>(cls);
  // An open report field list follows the editor brought forward.
  if (tqfRepMod* editor = err == 0 ? tqfRepMod::find(cls) : nullptr) tqfReportFieldList::open(editor, false);
  return err;
}

tqfRepMod* tqfRepMod::find(const fmtref& cls) { return findclasseditor<tqfRepMod>(cls); }

bool tqfRepMod::openmethods(int32_t index) {
  tqfRepModClient* shown = designer();
  if (shown == nullptr || index < 0 || index >= static_cast<int32_t>(shown->objects().size())) return false;
  const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(index)];
  if (!o.section && o.type >= kFirstBackgroundType) return false;
  fmtref owner;
  short number = 0;
  if (!shown->methodsof(o, owner, number)) return false;
  dosave(1);
  return doMenumod(owner, number, -1) != nullptr;
}

void tqfRepMod::contextchanged() {
  if (tqfRepModClient* shown = designer(); shown != nullptr && mEditorContext)
    shown->setshowproperty(designctx::property(kFmtReport));
}

tqfRepModClient* tqfRepMod::designer() const {
  return mField != nullptr ? dynamic_cast<tqfRepModClient*>(static_cast<tqfld*>(mField->editor())) : nullptr;
}

int16_t tqfRepMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

void tqfRepMod::contextmenu(qmenu& menu) const {
  menu.open(kContextMenu, kContextMenu);
  // The events pop-up is a designer class's.
  if (!mRef.isQUorvelClass()) menu.delline(kCmdEvents);
  tqfRepModClient* shown = designer();
  if (mField == nullptr || shown == nullptr) return;
  const FLDrepSettings& s = mField->settings();
  menu.check(kCmdRulers, vertRuler() != nullptr ? 1 : 0);
  menu.check(kCmdPaper, s.paper);
  menu.check(kCmdNarrow, s.narrow);
  menu.check(kCmdConnections, s.firstConnections || s.secondConnections ? 1 : 0);
  menu.check(kCmdEditorContext, mEditorContext ? 1 : 0);
  {
    // The line names the property shown.
    str255 text, attribute;
    menu.gettext(kCmdEditorContext, text);
    tqitemref::getanumtext(designctx::property(kFmtReport), attribute);
    if (!text.empty() && !attribute.empty()) {
      text.concat(" ", kCsetNative);
      text.concat(attribute);
      menu.settext(kCmdEditorContext, text);
    }
  }
  // What the selection holds: how many, how many locked, and whether one
  // of them is a field or a text object, which keep their place by
  // position rather than in the drawing order.
  const auto count = static_cast<int32_t>(shown->selected().size());
  designmenu::selection selected;
  selected.all = selected.exact = count;
  selected.oneGroup = count > 0;
  bool placed = false;
  int32_t group = -1;
  for (int32_t n = 0; n < count; n++) {
    const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(shown->selected()[static_cast<size_t>(n)])];
    if (shown->selectedlocked(n)) selected.locked++;
    if (!o.section && (o.type < kFirstBackgroundType || o.type == kTextObject || o.type == kTextBlockObject)) placed = true;
    if (o.section) placed = true;
    selected.oneGroup = selected.oneGroup && o.group != 0 && (group < 0 || group == o.group);
    group = o.group;
  }
  designmenu::setDesignLocMenu(menu, selected);
  // Nothing of a read-only class changes; a section is neither grouped
  // nor locked.
  const bool readonly = mReadOnly || shown->shownclass().isReadOnlyClass();
  if (readonly || shown->sectionselected()) {
    menu.enable(kCmdGroup, 0);
    menu.enable(kCmdLock, 0);
  }
  if (readonly) menu.enable(kCmdDelete, 0);
  if (readonly || placed) menu.enable(kCmdOrder, 0);
  // The methods of one object that has them, or of the selected section.
  bool methods = count == 1;
  if (methods) {
    const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(shown->selected().front())];
    methods = o.section || o.type < kFirstBackgroundType;
  }
  menu.enable(kCmdObjectMethods, methods ? 1 : 0);
  menu.enable(kCmdPageSetup, readonly ? 0 : 1);
  menu.enable(kCmdSortFields, readonly ? 0 : 1);
  const uchar lines = !readonly && shown->firstline() > 0 ? 1 : 0;
  menu.enable(kCmdDeleteLines, lines);
  menu.enable(kCmdInsertLine, lines);
}

bool tqfRepMod::showevents() {
  tqfRepModClient* shown = designer();
  if (shown == nullptr) return false;
  const std::vector<int32_t>& selected = shown->selected();
  if (selected.size() > 1) {
    refuse(designmenu::kMsgSeveralSelected);
    return false;
  }
  locptype loc;
  loc.setfref(mRef.app, 0);
  std::unique_ptr<tqitemref> item;
  if (selected.empty()) {
    item.reset(tqiAppfmt::make(loc, mRef, kFmtReport, nullptr, 0));
  } else {
    const tqfRepModClient::object& o = shown->objects()[static_cast<size_t>(selected.front())];
    if (o.inherited()) {
      refuse(designmenu::kMsgInheritedObject);
      return false;
    }
    if (o.section || o.type != kEntryType) {
      refuse(kMsgNotAnEntry);
      return false;
    }
    fmtref owner;
    short number = 0;
    if (!shown->methodsof(o, owner, number)) return false;
    item.reset(tqiAppfmtobj::make(loc, mRef, kFmtReport, number, 0, nullptr, 0));
  }
  if (item == nullptr || !haswindow()) return false;
  // Below the editor's window.
  designmenu::popupevents(item.get(), hwnd());
  return true;
}

void tqfRepMod::openContextMenu(HWNDstruct* hwnd, const qpoint& at) {
  qmenu menu;
  contextmenu(menu);
  designmenu::popup(menu, hwnd, at, [this](int32_t command) { return doLocMenu(command); });
}

bool tqfRepMod::doLocMenu(int32_t command) {
  tqfRepModClient* shown = designer();
  if (mField == nullptr || shown == nullptr) return false;
  const FLDrepSettings& settings = mField->settings();
  if (command >= kCmdOrderFirst && command <= kCmdOrderLast) return shown->reorder(command);
  switch (command) {
    case kCmdGroup:
      if (mReadOnly) return false;
      shown->groupselection();
      return true;
    case kCmdLock:
      if (mReadOnly) return false;
      shown->lockselection();
      return true;
    case kCmdDelete: return !mReadOnly && shown->doClear();
    case kCmdDeleteLines: return !mReadOnly && shown->deletelines();
    case kCmdInsertLine: return !mReadOnly && shown->insertline();
    case kCmdPrint: case kCmdPrintScreen: case kCmdPrintPreview: {
      // Saved first; the screen and preview are the run's destination for
      // the one run.
      dosave(1);
      const int32_t dest =
          command == kCmdPrintScreen ? kDestPageAtATime : command == kCmdPrintPreview ? kDestOneColumn : 0;
      return tqcFmtref(kPrintReportCommand, mRef, dest).run() == 0;
    }
    case kCmdRulers:
      showRulersConns(vertRuler() == nullptr, settings.firstConnections || settings.secondConnections);
      return true;
    case kCmdPaper: doShowPaper(settings.paper == 0); return true;
    case kCmdNarrow: doShowNarrowSections(settings.narrow == 0); return true;
    case kCmdConnections:
      doShowConnections(false, !(settings.firstConnections || settings.secondConnections));
      return true;
    case kCmdNoConnections: doShowConnections(false, false); return true;
    case kCmdCurrentConnections: doShowConnections(true, false); return true;
    case kCmdAllConnections: doShowConnections(false, true); return true;
    case kCmdSaveSetup: saveSetup(); return true;
    case kCmdObjectMethods:
      if (shown->selected().size() != 1) return false;
      return openmethods(shown->selected().front());
    case kCmdClassMethods: dosave(1); return doMenumod(mRef, 0, -1) != nullptr;
    case kCmdEvents: return showevents();
    case kCmdFieldList: return tqfReportFieldList::open(this, true) != nullptr;
    case kCmdEditorContext:
      mEditorContext = !mEditorContext;
      shown->setshowproperty(mEditorContext ? designctx::property(kFmtReport) : 0);
      return true;
    case kCmdPageSetup: return shown->doPageSetup();
    case kCmdSortFields:
      if (mReadOnly) return false;
      tqfSortField::doSortFields(this);
      return true;
    default: return false;
  }
}
