// The window and remote form class editors: opening and finding the
// editor of a class, its design written into the class and read again,
// new fields from the component store, the selection's moves, sizes,
// arrangement, numbers, clipboard and deletion, the grid, and the mouse
// and keys of the design.

#include "ide/wndmod.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfld.h"
#include "ide/catalog.h"
#include "ide/compstore.h"
#include "platform/locale.h"
#include "core/util/clipbd.h"
#include "ide/designknobs.h"
#include "ide/designmenu.h"
#include "ide/designsel.h"
#include "ide/rformtest.h"
#include "ide/tqfmmenumod.h"
#include "ide/wfieldlist.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tqiappfmtinfo.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/menumsg.h"
#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/gdidrag.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/tqfsubwin.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolgroup.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "menus/wndbars.h"
#include "windows/wrcomp.h"
#include "windows/wrfmt.h"
#include "windows/wrfmtobjs.h"
#include "windows/wrprops.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"

namespace {

constexpr int16_t kErrClassPrivate = 1551;
// The editors are document windows with a close box.
constexpr int32_t kDocumentStyle = 0x100;
// The boxes of a class's window its design window takes too: the design
// writes its window's style back into the class, and sizing the design
// window sizes the class.
constexpr int32_t kDesignedBoxes = tqwnd::kStyleResizable | tqwnd::kStyleZoomBox | tqwnd::kStyleCollapse;
constexpr int32_t kTitleWindow = 4000, kTitleRemoteForm = 4110;
// Field types from this one on are background objects.
constexpr int32_t kFirstBackgroundType = 64;
constexpr int32_t kLineType = 70;
// The design codes of a snap (the top field snaps a field's move) and of
// the class's read-only state.
constexpr unsigned long kDesignSnap = 19, kDesignReadOnly = 41, kDesignSwapState = 60;
// The design codes of a clear (the delete keys), of opening methods (F8)
// and of a field deleting its record line.
constexpr unsigned long kDesignClear = 18, kDesignOpenMethods = 34, kDesignDeleteLine = 61;
// Copying the selection into a class and pasting one, a new field, and
// making field windows from their records.
constexpr unsigned long kDesignCopyClass = 62, kDesignPasteClass = 63, kDesignNewField = 64, kDesignMakeFields = 65,
                        kDesignRemakeField = 66;
// The context menu's commands (message 1031): the editor's own, the
// arrangement lines and the order lines of the design.
constexpr unsigned kMsgLocalCommand = tqcLocmenu::kLocmenuMessage;
constexpr int32_t kCmdRulers = 21, kCmdNumbers = 22, kCmdFieldList = 23, kCmdFieldMethods = 24, kCmdClassMethods = 25,
                  kCmdRun = 27, kCmdDelete = 3;
constexpr int32_t kCmdAlignLeft = 501, kCmdAlignTop = 502, kCmdAlignRight = 503, kCmdAlignBottom = 504,
                  kCmdSameWidth = 505, kCmdSameHeight = 506, kCmdCentreAcross = 508, kCmdCentreDown = 509,
                  kCmdSpaceAcross = 510, kCmdSpaceDown = 511, kCmdOrderFirst = 601, kCmdOrderLast = 602;
constexpr int16_t kOrderLastNumber = 32000;
// The class commands: open as a window instance, open the methods.
constexpr int16_t kClassOpenWindow = 20, kClassMethods = 62;
// The field list's own clipboard flavour: the records of copied fields.
constexpr clipflavour kClipFields = clipcode('Z', 'W', 'F', 'L');
// The grid's dots, and the least distance they are drawn apart.
constexpr uint32_t kGridColour = 0x00909090;
// The component store's groups for a window class: window fields,
// background objects, subwindows and window components.
constexpr int32_t kStoreWindowGroups = 23;
constexpr int32_t kLeastDotDistance = 8;
constexpr int16_t kLeastGrid = 2, kMostGrid = 200;
// The header's grid row: the two spacings, show, snap sizes, snap moves.
constexpr short kHeadGrid = 4;
constexpr short kGridColumns = 5;
// A new field dropped without a size: this wide, as tall as its type
// makes it (a negative height counts lines of text), its top this far
// above the drop point and centred across it.
constexpr int32_t kDefaultRight = 120, kLineHeight = 20, kDropAbove = 5;

bool locked(tqfld* f) { return f->lookslocked() || f->classlevel() != 0; }

// The class's window style word (none: 0; -1 when there is no class).
int32_t classstyle(const fmtref& cls) {
  classholder c(cls);
  if (c.get() == nullptr) return -1;
  int32_t style = 0;
  uint32_t flags = 0;
  wrprops::getwsty(*c.get(), style, flags);
  return style;
}

// The style the design window of a class opens with: a document window
// (the user closes the design) with the class's own boxes.
int32_t designstyle(const fmtref& cls) {
  const int32_t style = classstyle(cls);
  if (style < 0) return kDocumentStyle;
  // The design window is sized whatever the class says of sizing: the
  // editor keeps that style apart while it is open.
  return kDocumentStyle | (style & kDesignedBoxes) | tqwnd::kStyleResizable;
}

// Whether the class's window may be sized, as the class has it now.
bool classsizes(const fmtref& cls) {
  const int32_t style = classstyle(cls);
  return style < 0 || (style & tqwnd::kStyleResizable) != 0;
}

// The fields of the design under parent, a container's before those it
// holds.
void walk(tqfld* parent, std::vector<tqfld*>& out) {
  for (tqfld* f = parent->firstchild(); f != nullptr; f = f->nextsibling()) {
    if (!(f->state(3) & tqfld::kState3UserDefined)) continue;
    out.push_back(f);
    walk(f, out);
  }
}

}  // namespace

// ---------------------------------------------------------------- opening

tqfWndMod::tqfWndMod(const fmtref& cls, int32_t kind) : tqfWndopen(kind, cls), mCls(cls) {
  mLoc.set(cls);
  if (cls.app != nullptr) mRegError = cls.app->setwh(cls.cls, 0, this);
  mStyle407 = classsizes(cls);
  {
    classholder c(cls);
    if (c.get() != nullptr) applyheader(tqfWrfmt::classhead(*c.get()));
  }
  opendesign(mLoc, designstyle(cls));
  settitle();
  {
    classholder c(cls);
    if (c.get() != nullptr && wrprops::getrulersflag(*c.get())) showRulers(true);
  }
  showInFieldList();
}

void tqfWndMod::showInFieldList() {
  if (tqfWindowFieldList* list = tqfWindowFieldList::smWindowFieldList) list->load(this);
}

tqfWndMod::~tqfWndMod() {
  showRulers(false);
  tqfWindowFieldList::close(this);
  if (tqfDesignKnob::topField() == this) tqfDesignKnob::hideKnobs();
  designrulers::forget(this);
  tqfComponentStore::ownerclosed(this);
  if (mRegError == 0 && tqappfile::isvalid(mCls.app)) mCls.app->clrwh(mCls.cls, 0, this, nullptr);
}

int16_t doWndmod(const fmtref& cls) { return tqfWndMod::open(kEditWindow, cls); }

int16_t doRemoteFormMod(const fmtref& cls) { return tqfWndMod::open(kEditRemoteForm, cls); }

int16_t tqfWndMod::open(int32_t kind, const fmtref& cls) {
  if (cls.isprivate()) return cls.fcmderr(kErrClassPrivate);
  if (tqfWndMod* shown = find(cls)) {
    shown->getwnd()->tofront(1, 1);
    shown->showInFieldList();
    return 0;
  }
  auto* editor = new tqfWndMod(cls, kind);
  if (const int16_t err = editor->regerror()) {
    delete editor;
    return err;
  }
  editor->getwnd()->tofront(1, 1);
  // The component store serves the editor with the fields it makes.
  tqfComponentStore::open(editor, editor->isRemoteForm() ? kCSTgroupRemoteForm : kStoreWindowGroups);
  return 0;
}

tqfWndMod* tqfWndMod::ofwindow(tqwnd* w) {
  if (!tqwnd::isValid(w) || (w->gnum != kEditWindow && w->gnum != kEditRemoteForm) || w->wfld == nullptr)
    return nullptr;
  return dynamic_cast<tqfWndMod*>(w->wfld);
}

tqfWndMod* tqfWndMod::find(const fmtref& cls) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (tqfWndMod* editor = ofwindow(w); editor && editor->mCls.app == cls.app && editor->mCls.cls == cls.cls)
      return editor->haswindow() ? editor : nullptr;
  return nullptr;
}

void tqfWndMod::settitle() {
  if (mCls.app == nullptr || !tqwnd::isValid(mWnd)) return;
  str255 title;
  rstr(isRemoteForm() ? kTitleRemoteForm : kTitleWindow, title);
  str255 name;
  name.assign(mCls.app->getinternalname());
  name.concat(sepch, kCsetNative);
  str255 cls;
  mCls.app->getname(mCls.cls, cls);
  name.concat(cls);
  title.insertstr(name);
  tqfFmtref::adjustTitleForReadOnly(mCls.isReadOnlyClass(), title);
  title.convcset(kCsetPlatform);
  mWnd->settitle(std::string(title.view()));
}

void tqfWndMod::setreadonly() {
  settitle();
  // The fields show as locked while the class may not change.
  WndProc(hwnd(), kMsgDesign, kDesignReadOnly, isreadonly() ? 1 : 0, 0);
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* f : all) {
    if (isreadonly())
      f->state(5) |= kState5ReadOnlyClass;
    else
      f->state(5) &= static_cast<uchar>(~kState5ReadOnlyClass);
    if (f->haswindow()) WNDinvalidateRect(f->hwnd(), nullptr);
  }
}

// ---------------------------------------------------------------- the class

int16_t tqfWndMod::dosave(uchar store) {
  if (mModFlags & kClosingNoSave) return 0;
  if (!tqappfile::isvalid(mCls.app)) return 0;
  // The class's window style as it stands: the design window is a
  // document window of its own, which gives the class only its boxes.
  int32_t classword = 0;
  uint32_t classflags = 0;
  {
    classholder c(mCls);
    if (c.get() != nullptr) wrprops::getwsty(*c.get(), classword, classflags);
  }
  handle h;
  const int16_t err = getbinary(h);
  if (err == 0) {
    mCls.app->swaphan(mCls.cls, h);
    h.alloc(0);
    // The grid and the top field's own settings go into the header.
    classholder c(mCls);
    if (c.get() != nullptr) {
      int32_t word = 0;
      uint32_t flags = 0;
      wrprops::getwsty(*c.get(), word, flags);
      // The class's own flags (411 to 414) are the class's: the design
      // window holds them as they were when it opened.
      constexpr uint32_t kClassFlags = wrprops::kFlagA | wrprops::kFlagB | wrprops::kFlagD | wrprops::kFlagC;
      // Sizing is the editor's own style407, not the design window's box.
      const int32_t boxes = ((word & kDesignedBoxes) & ~tqwnd::kStyleResizable) |
                            (mStyle407 ? tqwnd::kStyleResizable : 0);
      if (classword != 0 || classflags != 0 || mStyle407)
        wrprops::setwsty(*c.get(), (classword & ~kDesignedBoxes) | boxes,
                         (flags & ~kClassFlags) | (classflags & kClassFlags));
      if (crbtype* head = tqfWrfmt::classhead(*c.get())) udSaveField(head);
      wrprops::setrulersflag(*c.get(), rulersShown());
      c->setalt(kFmtColHeader);
    }
  } else {
    h.alloc(0);
    if (err != kErrHasSuperclass) return err;
  }
  if (!store) return 0;
  return mCls.app->save(mCls.cls, nullptr);
}

void tqfWndMod::flushclass(tqappfile*, int32_t) { dosave(0); }

void tqfWndMod::redraw(tqappfile*, int32_t) { rebuild(); }

void tqfWndMod::remake(const std::vector<int16_t>& select) {
  if (tqfDesignKnob::topField() == this) tqfDesignKnob::hideKnobs();
  selectAll(false);
  rebuilddesign(mLoc);
  if (numbersShown()) showNumbers(true);
  for (int16_t n : select)
    if (tqfld* f = fieldof(n)) designsel::selectField(this, f, true);
  designsel::resetDesignKnobs(this, true);
  tqfMmenumod::objectChanged(mCls, 0, -1);
  showInFieldList();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

void tqfWndMod::rebuild() { remake({}); }

void tqfWndMod::keepDesignState() {
  handle h;
  if (getbinary(h) != 0) {
    h.alloc(0);
    return;
  }
  fldval state;
  state.setbinary(kBinary, h.data(), h.used(), 0);
  h.alloc(0);
  WndProc(hwnd(), kMsgDesign, kDesignClearUndo, 0, 0);
  FLDundoRecord r;
  r.field = this;
  r.action = kActDesignState;
  r.old = &state;
  saveUndo(&r);
}

bool tqfWndMod::swapDesignState(fldval& kept) {
  handle present;
  if (getbinary(present) != 0 || kept.getbinlen() <= 0) {
    present.alloc(0);
    return false;
  }
  handle h;
  if (!h.alloc(kept.getbinlen())) {
    present.alloc(0);
    return false;
  }
  int32_t n = 0;
  kept.getbinary(kept.getbinlen(), h.data(), n);
  h.setused(n);
  mCls.app->swaphan(mCls.cls, h);
  h.alloc(0);
  // The present state is kept in its place: undone again, it comes back.
  kept.setbinary(kBinary, present.data(), present.used(), 0);
  present.alloc(0);
  remake({});
  return true;
}

void tqfWndMod::revert() {
  if (tqappfile::isvalid(mCls.app)) mCls.app->release(mCls.cls);
  mStyle407 = classsizes(mCls);
  remake({});
}

// ---------------------------------------------------------------- selection

std::vector<tqfld*> tqfWndMod::selection() {
  std::vector<tqfld*> all, out;
  walk(this, all);
  for (tqfld* f : all)
    if (f->isdesignselected()) out.push_back(f);
  return out;
}

void tqfWndMod::selectAll(bool on) {
  std::vector<tqfld*> all;
  walk(this, all);
  bool changed = false;
  for (tqfld* f : all) changed = designsel::selectField(this, f, on) || changed;
  // Nothing changed: the knobs and the inspector are shown afresh all the
  // same (the inspector may show another window's objects).
  if (!changed) designsel::resetDesignKnobs(this, true);
}

tqfld* tqfWndMod::fieldof(int16_t n) {
  if (n <= 0) return nullptr;
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* f : all)
    if (f->udnumber() == n) return f;
  return nullptr;
}

qrect tqfWndMod::clientRect(tqfld* field) {
  qrect r{};
  field->getHwndRect(&r);
  WNDmapWindowRect(WNDgetParent(field->frameHwnd()), hwnd(), &r);
  return r;
}

qrect tqfWndMod::selectionRect() {
  qrect u{0, 0, -1, -1};
  bool first = true;
  for (tqfld* f : selection()) {
    if (!f->haswindow()) continue;
    const qrect r = clientRect(f);
    if (first) {
      u = r;
      first = false;
    } else {
      u.top = std::min(u.top, r.top);
      u.left = std::min(u.left, r.left);
      u.bottom = std::max(u.bottom, r.bottom);
      u.right = std::max(u.right, r.right);
    }
  }
  return u;
}

// ---------------------------------------------------------------- new fields

int16_t tqfWndMod::newField(int32_t type, const qrect& r, bool sized, const compStoreEntry* component) {
  if (type < 0 || type == kFirstBackgroundType - 1) return 0;
  dosave(0);
  keepDesignState();
  int16_t made = 0;
  {
    classholder c(mCls);
    if (c.get() == nullptr) return 0;
    appfmt& fmt = *c.get();
    // The store library's template of the type, or of the external
    // component, gives the field its properties.
    const bool external = component != nullptr && !component->complibrary.empty();
    fmtref source;
    short number = 0;
    const bool templated =
        external ? compStoreComponentTemplate(component->complibrary, component->control, isRemoteForm(), source, number)
                 : compStoreTemplate(type, source, number);
    made = templated ? templateField(fmt, source, number, r, sized) : 0;
    if (made == 0) made = defaultField(fmt, type, r, sized, component);
  }
  if (made == 0) return 0;
  remake({made});
  return made;
}

int16_t tqfWndMod::templateField(appfmt& fmt, const fmtref& source, short number, const qrect& r, bool sized) {
  const fmtref temp = getCompStoreFmtField(source, number);
  if (temp.cls == 0) return 0;
  const short n = pasteCompStoreField(temp, fmt);
  releaseCompStoreFmtField(temp);
  crbtype* record = n != 0 ? wrrec::recordof(fmt, n, 1) : nullptr;
  if (record == nullptr) return 0;
  // Where it was drawn, in the window; its size the template's unless
  // one was drawn. A line keeps its end point, moved with its start or
  // at the corner drawn.
  const bool line = record->getlong(convrec::kObjType) == kLineType;
  if (line && !sized) {
    record->setlong(convrec::kObjWidth, record->getlong(convrec::kObjWidth) + r.left - record->getlong(convrec::kObjLeft));
    record->setlong(convrec::kObjHeight, record->getlong(convrec::kObjHeight) + r.top - record->getlong(convrec::kObjTop));
  }
  record->setlong(convrec::kObjLeft, r.left);
  record->setlong(convrec::kObjTop, r.top);
  if (sized) {
    record->setlong(convrec::kObjWidth, line ? r.right : r.right - r.left + 1);
    record->setlong(convrec::kObjHeight, line ? r.bottom : r.bottom - r.top + 1);
  }
  record->setlong(convrec::kObjLink, 0);
  const bool object = n >= kFirstBackground;
  if (!object) fmt.setdefaultfldname(n);
  fmt.setalt(object ? kFmtColBackground : kFmtColFields);
  return n;
}

int16_t tqfWndMod::defaultField(appfmt& fmt, int32_t type, const qrect& r, bool sized,
                                const compStoreEntry* component) {
  const bool back = type >= kFirstBackgroundType;
  short n = 0;
  if (back) {
    n = static_cast<short>(kFirstBackground + fmt.getbfldcnt() + 1);
    if (fmt.getfldcrb(n, 1) == nullptr) return 0;
  } else {
    n = fmt.insertfld(0);
    if (n == 0) return 0;
  }
  fmt.setfldident(n, wrrec::newident(fmt));
  crbtype* record = wrrec::recordof(fmt, n, 1);
  if (record == nullptr) return 0;
  wrrec::setDefaultFieldValues(*record, type, 0, r, mLoc, !sized);
  if (!back) fmt.setdefaultfldname(n);
  fmt.setalt(back ? kFmtColBackground : kFmtColFields);
  if (component != nullptr && !component->complibrary.empty())
    wrcomp::namecomponent(fmt, n, component->complibrary, component->control, mLoc);
  return n;
}

// ---------------------------------------------------------------- moving and sizing

void tqfWndMod::sendMove(tqfld* field, DSGNmoveSizeInfoStruct move) {
  if (!field->haswindow() || locked(field)) return;
  move.top = this;
  move.parent = WNDgetParent(field->frameHwnd());
  WNDsendMessage(field->frameHwnd(), kMsgDesign, kDesignMoveSize, reinterpret_cast<unsigned long>(&move));
}

void tqfWndMod::moveSelected(int32_t dv, int32_t dh, bool sizing, bool undoStep) {
  const std::vector<tqfld*> fields = selection();
  if (fields.empty() || (dv == 0 && dh == 0)) return;
  if (undoStep) WndProc(hwnd(), kMsgDesign, kDesignClearUndo, 0, 0);
  for (tqfld* f : fields) {
    if (locked(f) || !f->haswindow()) continue;
    if (undoStep) saveUndoPlace(f, sizing ? kActResized : kActMoved);
    DSGNmoveSizeInfoStruct m;
    if (sizing) {
      m.flags = DSGNmoveSizeInfoStruct::kApplySize;
      m.knob = tqfDesignKnob::kBottomRight;
      m.dbottom = dv;
      m.dright = dh;
    } else {
      m.dtop = m.dbottom = dv;
      m.dleft = m.dright = dh;
    }
    sendMove(f, m);
  }
  designsel::resetDesignKnobs(this, false);
}

void tqfWndMod::alignSelected(bool left, bool top, bool right, bool bottom) {
  const qrect ref = selectionRect();
  if (ref.right < ref.left) return;
  WndProc(hwnd(), kMsgDesign, kDesignClearUndo, 0, 0);
  for (tqfld* f : selection()) {
    if (locked(f) || !f->haswindow()) continue;
    const qrect r = clientRect(f);
    DSGNmoveSizeInfoStruct m;
    m.flags = DSGNmoveSizeInfoStruct::kApplySize;
    if (left) m.dleft = m.dright = ref.left - r.left;
    if (top) m.dtop = m.dbottom = ref.top - r.top;
    if (right) {
      m.dright = ref.right - r.right;
      if (!left) m.dleft = m.dright;
    }
    if (bottom) {
      m.dbottom = ref.bottom - r.bottom;
      if (!top) m.dtop = m.dbottom;
    }
    saveUndoPlace(f, kActMovedResized);
    sendMove(f, m);
  }
  designsel::resetDesignKnobs(this, false);
}

void tqfWndMod::centerSelected(bool vertical) {
  const qrect ref = selectionRect();
  if (ref.right < ref.left) return;
  WndProc(hwnd(), kMsgDesign, kDesignClearUndo, 0, 0);
  for (tqfld* f : selection()) {
    if (locked(f) || !f->haswindow()) continue;
    const qrect r = clientRect(f);
    DSGNmoveSizeInfoStruct m;
    if (vertical)
      m.dtop = m.dbottom = (ref.top + (ref.bottom - ref.top + 1) / 2) - (r.top + (r.bottom - r.top + 1) / 2);
    else
      m.dleft = m.dright = (ref.left + (ref.right - ref.left + 1) / 2) - (r.left + (r.right - r.left + 1) / 2);
    saveUndoPlace(f, kActMoved);
    sendMove(f, m);
  }
  designsel::resetDesignKnobs(this, false);
}

void tqfWndMod::sameSizeSelected(bool height) {
  const std::vector<tqfld*> fields = selection();
  if (fields.empty()) return;
  int32_t largest = 0;
  for (tqfld* f : fields) {
    if (!f->haswindow()) continue;
    const qrect r = clientRect(f);
    largest = std::max(largest, height ? r.bottom - r.top + 1 : r.right - r.left + 1);
  }
  for (tqfld* f : fields) {
    if (locked(f) || !f->haswindow()) continue;
    const qrect r = clientRect(f);
    DSGNmoveSizeInfoStruct m;
    m.flags = DSGNmoveSizeInfoStruct::kApplySize;
    if (height)
      m.dbottom = largest - (r.bottom - r.top + 1);
    else
      m.dright = largest - (r.right - r.left + 1);
    saveUndoPlace(f, kActResized);
    sendMove(f, m);
  }
  designsel::resetDesignKnobs(this, false);
}

void tqfWndMod::evenSpaceSelected(bool vertical) {
  std::vector<tqfld*> fields = selection();
  if (fields.size() < 2) return;
  for (tqfld* f : fields)
    if (locked(f) || !f->haswindow()) return;
  struct placed {
    tqfld* field;
    int32_t start, extent;
  };
  std::vector<placed> all;
  int32_t total = 0, first = 0, last = 0;
  for (tqfld* f : fields) {
    const qrect r = clientRect(f);
    const int32_t start = vertical ? r.top : r.left;
    const int32_t extent = vertical ? r.bottom - r.top + 1 : r.right - r.left + 1;
    if (all.empty()) {
      first = start;
      last = start + extent - 1;
    }
    first = std::min(first, start);
    last = std::max(last, start + extent - 1);
    total += extent;
    all.push_back({f, start, extent});
  }
  const int32_t gap = std::max(0, (last - first + 1 - total) / static_cast<int32_t>(all.size() - 1));
  std::stable_sort(all.begin(), all.end(), [](const placed& a, const placed& b) { return a.start < b.start; });
  WndProc(hwnd(), kMsgDesign, kDesignClearUndo, 0, 0);
  int32_t at = first;
  for (const placed& p : all) {
    DSGNmoveSizeInfoStruct m;
    if (vertical)
      m.dtop = m.dbottom = at - p.start;
    else
      m.dleft = m.dright = at - p.start;
    saveUndoPlace(p.field, kActMoved);
    sendMove(p.field, m);
    at += p.extent + gap;
  }
  designsel::resetDesignKnobs(this, false);
}

// ---------------------------------------------------------------- the grid

int32_t tqfWndMod::nearestGrid(int32_t p, int32_t s, int32_t offset) {
  if (s <= 0) return p;
  int32_t a = p % s + offset;
  while (a > s / 2) a -= s;
  while (a <= -s / 2 - (s % 2)) a += s;
  return p - a;
}

void tqfWndMod::putgrid(int16_t h, int16_t v, bool show, bool snapSizes, bool snapMoves) {
  classholder c(mCls);
  crbtype* head = c.get() != nullptr ? tqfWrfmt::classhead(*c.get()) : nullptr;
  if (head == nullptr) return;
  // The class's header keeps the grid (the design writes its row there
  // first); the design takes it from there.
  udSaveField(head);
  static rdeftype* def = convrec::columnsdef(kGridColumns, "G", [](short) -> ffttype { return kInteger; });
  fldval* cell = nullptr;
  head->getfvalp(kHeadGrid, cell, 1);
  crbtype* row = convrec::rowin(cell, def, kGridColumns);
  if (row == nullptr) return;
  row->setlong(1, std::clamp(h, kLeastGrid, kMostGrid));
  row->setlong(2, std::clamp(v, kLeastGrid, kMostGrid));
  row->setlong(3, show ? 1 : 0);
  row->setlong(4, snapSizes ? 1 : 0);
  row->setlong(5, snapMoves ? 1 : 0);
  c->setalt(kFmtColHeader);
  const bool changed = show != showsGrid() || h != gridH() || v != gridV();
  applyheader(head);
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  if (changed) invalContainers();
}

void tqfWndMod::setGrid(int16_t h, int16_t v) { putgrid(h, v, showsGrid(), snapsSizes(), snapsMoves()); }

bool tqfWndMod::horzGrid(int32_t step) {
  if (step < kLeastGrid || step > kMostGrid) return false;
  if (step != gridH()) setGrid(static_cast<int16_t>(step), gridV());
  return true;
}

bool tqfWndMod::vertGrid(int32_t step) {
  if (step < kLeastGrid || step > kMostGrid) return false;
  if (step != gridV()) setGrid(gridH(), static_cast<int16_t>(step));
  return true;
}

void tqfWndMod::setGridFlags(bool show, bool snapSizes, bool snapMoves) {
  putgrid(gridH(), gridV(), show, snapSizes, snapMoves);
}

void tqfWndMod::snapAdjRect(tqfld* field, DSGNmoveSizeInfoStruct& m) {
  const bool sizing = (m.flags & DSGNmoveSizeInfoStruct::kApplySize) != 0;
  if (sizing ? !snapsSizes() : !snapsMoves()) return;
  if (field == nullptr || !field->haswindow()) return;
  const int32_t hs = gridH(), vs = gridV();
  qrect r{};
  field->getHwndRect(&r);
  if (!sizing) {
    const int32_t left = r.left + m.dleft, top = r.top + m.dtop;
    const int32_t dl = nearestGrid(left, hs) - left, dt = nearestGrid(top, vs) - top;
    m.dleft += dl;
    m.dright += dl;
    m.dtop += dt;
    m.dbottom += dt;
    return;
  }
  const bool line = field->WndProc(field->hwnd(), kMsgDesign, kDesignIsLine, 0, 0) != 0;
  const int32_t before = line ? 0 : 1;
  const auto sides = DSGNmoveSizeInfoStruct::sidesOf(m.knob);
  if (sides.left) m.dleft = nearestGrid(r.left + m.dleft, hs) - r.left;
  if (sides.top) m.dtop = nearestGrid(r.top + m.dtop, vs) - r.top;
  if (sides.right) m.dright = nearestGrid(r.right + m.dright + before, hs) - before - r.right;
  if (sides.bottom) m.dbottom = nearestGrid(r.bottom + m.dbottom + before, vs) - before - r.bottom;
}

bool tqfWndMod::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  const bool painted = tqfWndopen::paint(h, ps);
  if (h != hwnd()) return painted;
  paintGrid(h, ps);
  return true;
}

int32_t tqfWndMod::gridDrawingStep(int32_t step) {
  // Dots too close together are drawn at every second (fourth...) line.
  int32_t drawn = std::max<int32_t>(step, 1);
  while (drawn < kLeastDotDistance) drawn *= 2;
  return drawn;
}

void tqfWndMod::getGridScrollAdjust(HWNDstruct* window, int32_t& horizontal, int32_t& vertical) {
  horizontal = vertical = 0;
  if (!WNDisValid(window)) return;
  const auto offset = [&](short bar, int32_t unit, int32_t step) {
    long least = 0, most = 0, page = 0, at = 0;
    WNDgetScrollRange(window, bar, &least, &most, &page);
    WNDgetScrollPos(window, bar, &at);
    return static_cast<int32_t>((at - least) * unit) % std::max<int32_t>(step, 1);
  };
  horizontal = offset(0, scrollunit(0), gridH());
  vertical = offset(1, scrollunit(1), gridV());
}

void tqfWndMod::paintGrid(HWNDstruct* window, WNDpaintStruct* ps) {
  if (!showsGrid() || ps == nullptr || ps->dc == nullptr) return;
  const int32_t hs = gridDrawingStep(gridH()), vs = gridDrawingStep(gridV());
  int32_t dh = 0, dv = 0;
  getGridScrollAdjust(window, dh, dv);
  const qrect& a = ps->paint;
  for (int32_t y = (a.top / vs) * vs - dv; y <= a.bottom; y += vs)
    for (int32_t x = (a.left / hs) * hs - dh; x < a.right; x += hs)
      if (x >= a.left && y >= a.top) GDIsetPixel(ps->dc, x, y, kGridColour);
}

void tqfWndMod::invalContainers() {
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* f : all)
    if (f->haswindow() && WNDsendMessage(f->hwnd(), kMsgDesign, kDesignTakesFields, 0) != 0)
      WNDredrawWindow(f->hwnd(), nullptr, nullptr, kRDWinvalidate | kRDWerase | kRDWchildren);
}

// ---------------------------------------------------------------- deleting and the clipboard

namespace {

// Every record linked into one of the numbers (fields inside a deleted
// container go with it).
void addcontained(appfmt& fmt, std::vector<short>& numbers) {
  for (bool grew = true; grew;) {
    grew = false;
    for (short n = 1, count = fmt.getownfldcnt(); n <= count; ++n) {
      if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) continue;
      crbtype* r = wrrec::recordof(fmt, n, 0);
      if (r == nullptr) continue;
      const auto link = static_cast<short>(r->getlong(convrec::kObjLink) & 0xFFFF);
      if (link != 0 && std::find(numbers.begin(), numbers.end(), link) != numbers.end()) {
        numbers.push_back(n);
        grew = true;
      }
    }
  }
}

}  // namespace

bool tqfWndMod::deleteSelected() {
  std::vector<short> numbers;
  for (tqfld* f : selection())
    if (!locked(f) && f->udnumber() > 0) numbers.push_back(f->udnumber());
  if (numbers.empty()) return false;
  dosave(0);
  keepDesignState();
  {
    classholder c(mCls);
    if (c.get() == nullptr) return false;
    addcontained(*c.get(), numbers);
    std::sort(numbers.rbegin(), numbers.rend());
    for (short n : numbers) wrdelete::deleet(*c.get(), n);
    c->setalt(kFmtColFields);
  }
  remake({});
  return true;
}

bool tqfWndMod::doClear() {
  const std::vector<tqfld*> chosen = selection();
  if (chosen.empty() || std::any_of(chosen.begin(), chosen.end(), locked))
    return false;
  // The field to select afterwards, by its record's ident (the fields
  // are made again after the delete).
  int32_t next = 0;
  {
    tqfld* from = chosen.front();
    std::vector<tqfld*> siblings;
    for (tqfld* f = from->parent() != nullptr ? from->parent()->firstchild() : nullptr; f != nullptr;
         f = f->nextsibling())
      if (f->udnumber() > 0 && f->classlevel() == 0) siblings.push_back(f);
    std::sort(siblings.begin(), siblings.end(), [](tqfld* a, tqfld* b) { return a->udnumber() < b->udnumber(); });
    const auto at = std::find(siblings.begin(), siblings.end(), from);
    tqfld* pick = nullptr;
    for (auto it = at; it != siblings.end() && pick == nullptr; ++it)
      if (!(*it)->isdesignselected()) pick = *it;
    for (auto it = at; it != siblings.begin() && pick == nullptr;)
      if (!(*--it)->isdesignselected()) pick = *it;
    classholder c(mCls);
    if (pick != nullptr && c.get() != nullptr && pick->udnumber() < kFirstBackground)
      next = c->getfldident(static_cast<short>(pick->udnumber()));
  }
  if (!deleteSelected()) return false;
  short number = 0;
  if (next != 0) {
    classholder c(mCls);
    if (c.get() != nullptr) number = c->findfld(next);
  }
  if (tqfld* f = number != 0 ? fieldof(number) : nullptr) {
    designsel::selectField(this, f, true);
    designsel::resetDesignKnobs(this, true);
  }
  return true;
}

bool tqfWndMod::copySelected() {
  std::vector<short> numbers;
  for (tqfld* f : selection())
    if (f->udnumber() > 0 && f->classlevel() == 0) numbers.push_back(f->udnumber());
  if (numbers.empty()) return false;
  // The design as a class's bytes, with the lines copied before them.
  handle h;
  if (getbinary(h) != 0) {
    h.alloc(0);
    return false;
  }
  std::string bytes;
  const auto put16 = [&bytes](uint32_t v) {
    bytes.push_back(static_cast<char>(v >> 8));
    bytes.push_back(static_cast<char>(v));
  };
  put16(static_cast<uint32_t>(numbers.size()));
  for (short n : numbers) put16(static_cast<uint16_t>(n));
  bytes.append(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  h.alloc(0);
  return clipboardclear() && clipboardput(kClipFields, bytes) && clipboardfinish();
}

bool tqfWndMod::cutSelected() { return copySelected() && deleteSelected(); }

bool tqfWndMod::fieldOnClipboard() { return clipboardhas(kClipFields); }

bool tqfWndMod::deleteField(int32_t ident) {
  bool deleted = false;
  {
    classholder c(mCls);
    if (c.get() == nullptr) return false;
    appfmt& fmt = *c.get();
    if (const short n = fmt.findfld(ident)) {
      deleted = fmt.deletefld(n);
    } else if (const short b = fmt.findbfld(ident)) {
      lsttype* objects = fmt.getfldcrb(static_cast<short>(kFirstBackground + b), 1);
      deleted = objects != nullptr && objects->delline(b) == 0;
      if (deleted) fmt.setalt(kFmtColBackground);
    }
  }
  if (deleted) tqfMmenumod::objectChanged(mCls, 0, -1);
  return deleted;
}

bool tqfWndMod::paste(int32_t dv, int32_t dh) {
  std::string bytes;
  if (!clipboardget(kClipFields, bytes) || bytes.size() < 2) return false;
  const auto get16 = [&bytes](size_t at) {
    return static_cast<uint16_t>((static_cast<uchar>(bytes[at]) << 8) | static_cast<uchar>(bytes[at + 1]));
  };
  const size_t count = get16(0);
  const size_t head = 2 + 2 * count;
  if (count == 0 || bytes.size() <= head) return false;
  std::vector<short> lines;
  for (size_t k = 0; k < count; ++k) lines.push_back(static_cast<short>(get16(2 + 2 * k)));
  // The design as it was copied.
  handle h;
  if (!h.alloc(static_cast<int64_t>(bytes.size() - head))) return false;
  std::memcpy(h.data(), bytes.data() + head, bytes.size() - head);
  h.setused(static_cast<int32_t>(bytes.size() - head));
  dosave(0);
  keepDesignState();
  std::vector<int16_t> pasted;
  {
    short err = 0;
    appfmt from(h, mCls.app, kFmtWindow, &err);
    classholder c(mCls);
    if (err == 0 && c.get() != nullptr) pasteCopy(from, lines, *c.get(), dv, dh, pasted);
  }
  h.alloc(0);
  if (pasted.empty()) return false;
  remake(pasted);
  return true;
}

fmtref tqfWndMod::copySelectedFields(const DSGNmoveSizeInfoStruct* info, bool clipboardForm) {
  // A field goes when it or a container above it is selected, unless the
  // one selected is inherited.
  std::vector<tqfld*> all;
  walk(this, all);
  std::vector<short> numbers;
  for (tqfld* f : all) {
    if (f->udnumber() <= 0) continue;
    tqfld* chosen = nullptr;
    for (tqfld* at = f; at != nullptr && at != this; at = at->parent())
      if (at->isdesignselected()) chosen = at;
    if (chosen != nullptr && chosen->classlevel() == 0 && f->classlevel() == 0) numbers.push_back(f->udnumber());
  }
  if (numbers.empty() || dosave(0) != 0) return {};
  fmtref copy = copyClassLines(mCls, numbers, wrrec::stylemode::kept);
  if (copy.cls == 0) return {};
  {
    classholder c(copy);
    if (c.get() != nullptr && info != nullptr) {
      adjRects(*c.get(), 1, qrect{info->dtop, info->dleft, info->dtop, info->dleft});
      adjRects(*c.get(), static_cast<short>(kFirstBackground + 1), qrect{info->dtop, info->dleft, info->dtop, info->dleft});
    }
  }
  if (clipboardForm) {
    handle h;
    if (copy.getbinary(h) != 0 || convtoClipboard(kFmtWindow, mCls.app, h) != 0) {
      h.alloc(0);
      releaseCompStoreFmtField(copy);
      return {};
    }
    mCls.app->swaphan(copy.cls, h);
    h.alloc(0);
  }
  return copy;
}

bool tqfWndMod::pasteFields(const fmtref& from, const DSGNmoveSizeInfoStruct* info, bool clipboardForm) {
  if (!fmtref::isvalid(from) || from.cls == 0 || isreadonly()) return false;
  if (clipboardForm) {
    handle h;
    if (from.getbinary(h) != 0 || convfromClipboard(kFmtWindow, from.app, h, 1) != 0) {
      h.alloc(0);
      return false;
    }
    from.app->swaphan(from.cls, h);
    h.alloc(0);
  }
  dosave(0);
  keepDesignState();
  std::vector<int16_t> pasted;
  {
    classholder source(from), c(mCls);
    if (source.get() == nullptr || c.get() == nullptr) return false;
    std::vector<short> lines;
    for (short n = 1; n <= source->getownfldcnt(); ++n) lines.push_back(n);
    for (short n = 1; n <= source->getbfldcnt(); ++n) lines.push_back(static_cast<short>(kFirstBackground + n));
    const int32_t dv = info != nullptr ? info->dtop : 0, dh = info != nullptr ? info->dleft : 0;
    pasteCopy(*source.get(), lines, *c.get(), dv, dh, pasted);
  }
  if (pasted.empty()) return false;
  carryVariables(from, pasted);
  std::vector<int16_t> fields;
  std::copy_if(pasted.begin(), pasted.end(), std::back_inserter(fields), [](int16_t n) { return n < kFirstBackground; });
  remake(fields);
  return true;
}

int32_t tqfWndMod::createField(int32_t number) {
  if (number <= 0) return 0;
  if (fieldof(static_cast<int16_t>(number)) == nullptr) {
    std::vector<int16_t> kept;
    for (tqfld* f : selection()) kept.push_back(f->udnumber());
    remake(kept);
  }
  return fieldof(static_cast<int16_t>(number)) != nullptr ? number : 0;
}

int32_t tqfWndMod::createNewFields() {
  std::vector<int16_t> before, kept;
  walkNumbers(before);
  for (tqfld* f : selection()) kept.push_back(f->udnumber());
  remake(kept);
  // The fields that had no window before are selected.
  std::vector<int16_t> now;
  walkNumbers(now);
  std::vector<tqfld*> made;
  for (int16_t n : now)
    if (std::find(before.begin(), before.end(), n) == before.end()) made.push_back(fieldof(n));
  if (made.empty()) return 1;
  selectAll(false);
  for (tqfld* f : made) designsel::selectField(this, f, true);
  designsel::resetDesignKnobs(this, true);
  return 1;
}

void tqfWndMod::walkNumbers(std::vector<int16_t>& numbers) {
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* f : all)
    if (f->udnumber() > 0) numbers.push_back(f->udnumber());
}

bool tqfWndMod::remakeField(tqfld* field) {
  if (!tqfld::isValid(field) || field->getWrfmtField() != this) return false;
  std::vector<int16_t> kept;
  for (tqfld* f : selection()) kept.push_back(f->udnumber());
  remake(kept);
  return true;
}

void tqfWndMod::carryVariables(const fmtref& from, const std::vector<int16_t>& pasted) {
  // The pasted records name the source's variables: the class takes over
  // those it lacks and the records name its own.
  classholder c(mCls);
  if (c.get() == nullptr || (from.app == mCls.app && from.cls == mCls.cls)) return;
  for (int16_t n : pasted)
    if (crbtype* r = wrrec::recordof(*c.get(), n, 1)) wrcarryvariables(mCls, from, r);
  c->setalt(kFmtColFields);
}

void tqfWndMod::pasteCopy(appfmt& from, const std::vector<short>& lines, appfmt& fmt, int32_t dv, int32_t dh,
                          std::vector<int16_t>& pasted) {
  // The lines copied, in their order in the class, each with an ident of
  // its own and the name it had unless a field of the class has it.
  std::vector<short> ordered(lines);
  std::sort(ordered.begin(), ordered.end());
  // A group pasted is a group of its own, not one with the fields it was
  // copied from.
  wrrec::correctGroupIDs(from, fmt, false);
  wrrec::correctGroupIDs(from, fmt, true);
  const short base = fmt.getownfldcnt();
  for (short line : ordered) {
    const short n = wrrec::copyOneLine(fmt, from, line);
    if (n == 0) break;
    pasted.push_back(n);
  }
  if (pasted.empty()) return;
  // Numbered from 1 among themselves, a field links to a container copied
  // along; any other link goes (the field lies in the window).
  for (size_t k = 0; k < pasted.size(); ++k) {
    crbtype* r = wrrec::recordof(fmt, pasted[k], 1);
    if (r == nullptr) continue;
    const int32_t link = r->getlong(convrec::kObjLink);
    const auto at = std::find(ordered.begin(), ordered.end(), static_cast<short>(link & 0xFFFF));
    const auto place = static_cast<int32_t>(at - ordered.begin()) + 1;
    r->setlong(convrec::kObjLink, (link & 0xFFFF) != 0 && at != ordered.end() && place <= static_cast<int32_t>(pasted.size())
                                      ? (link & ~0xFFFF) | place
                                      : 0);
  }
  // The pasted containers hold their fields still; the rest lie in the
  // window, placed by the offset.
  resetObjLnks(fmt, base, 0, static_cast<short>(kFirstBackground + fmt.getbfldcnt() + 1), pasted.front());
  adjRects(fmt, pasted.front(), qrect{dv, dh, dv, dh});
  fmt.setalt(kFmtColFields);
}

void tqfWndMod::showNumbers(bool on) {
  mModFlags = static_cast<uchar>(on ? (mModFlags | kNumbersShown) : (mModFlags & ~kNumbersShown));
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* f : all) {
    f->setdesignlook(tqfld::kLookShowNumber, on);
    if (f->haswindow()) WNDinvalidateRect(f->hwnd(), nullptr);
  }
}

// ---------------------------------------------------------------- mouse and keys

void tqfWndMod::rubberBand(const qpoint& from, const qpoint& to, bool draw) {
  qrect limit{};
  WNDgetWindowRect(hwnd(), &limit);
  const qrect band{std::min(from.v, to.v), std::min(from.h, to.h), std::max(from.v, to.v), std::max(from.h, to.h)};
  GDIdrawDragSelectRect(&limit, &band, draw ? 0 : 1);
  mPress.bandShown = draw;
}

bool tqfWndMod::designMouse(tqfld* field, unsigned msg, const qpoint& at, uint16_t modifiers) {
  switch (msg) {
    case kWMlButtonDown: {
      // A tile clicked in the store: the press makes its field here.
      qpoint desktop = at;
      WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &desktop);
      if (tqfComponentStore::placechosen(this, desktop)) return true;
      mPress = press{};
      mPress.start = mPress.last = at;
      mPress.ticks = TickCount();
      // The window that was pressed has the mouse until the release, which
      // may come over another.
      if (field != nullptr && field->haswindow()) WNDsetCapture(field->hwnd(), kCaptureMouse);
      // The keys then address the design.
      if (haswindow()) WNDsetCapture(hwnd(), kCaptureKey);
      if (field == this || field == nullptr) {
        // The window's own area: the selection goes, a rubber band starts.
        if (!(modifiers & qkey::kShift)) selectAll(false);
        mPress.band = true;
        return true;
      }
      if (modifiers & qkey::kShift) {
        designsel::selectField(this, field, !field->isdesignselected());
        return true;
      }
      if (!field->isdesignselected()) {
        selectAll(false);
        designsel::selectField(this, field, true);
      }
      mPress.field = field;
      mPress.unique = field->uniqueid();
      mPress.duplicate = (modifiers & qkey::kOption) != 0;
      return true;
    }
    case kWMrButtonDown: return designmenu::rightclick(*this, field, at, modifiers);
    case kWMmouseMove: {
      designrulers::mouseAt(this, at);
      const int32_t dv = at.v - mPress.start.v, dh = at.h - mPress.start.h;
      // A small move soon after the press is part of a click; held half a
      // second, the press drags however little it moves.
      const bool held = TickCount() - mPress.ticks >= kDesignClickTicks;
      if (!mPress.dragging && !held && std::max(std::abs(dv), std::abs(dh)) <= kDesignDragThreshold) return true;
      if (!mPress.dragging && dv == 0 && dh == 0) return true;
      if (mPress.band) {
        mPress.dragging = true;
        rubberBand(mPress.start, at, true);
      } else if (mPress.field != nullptr && tqfld::isValid(mPress.field, mPress.unique)) {
        mPress.dragging = true;
      }
      mPress.last = at;
      return true;
    }
    case kWMlButtonUp: {
      const press done = mPress;
      mPress = press{};
      WNDreleaseCapture(kCaptureMouse);
      if (done.band) {
        if (done.bandShown) rubberBand(done.start, at, false);
        if (!done.dragging) return true;
        qrect band{std::min(done.start.v, at.v), std::min(done.start.h, at.h), std::max(done.start.v, at.v),
                   std::max(done.start.h, at.h)};
        WNDmapWindowRect(kHWNDscreen, hwnd(), &band);
        std::vector<tqfld*> all;
        for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling())
          if ((f->state(3) & tqfld::kState3UserDefined) && f->haswindow()) all.push_back(f);
        for (tqfld* f : all) {
          const qrect r = clientRect(f);
          if (r.left <= band.right && r.right >= band.left && r.top <= band.bottom && r.bottom >= band.top)
            designsel::selectField(this, f, true);
        }
        return true;
      }
      if (!done.dragging || done.field == nullptr || !tqfld::isValid(done.field, done.unique)) return true;
      // A container under the drop that refuses the selection keeps it
      // where it was.
      if (refusesdrop(at, -1)) return true;
      if (done.duplicate) {
        // The copy lands on the grid where the selection was dropped.
        DSGNmoveSizeInfoStruct m;
        m.dtop = m.dbottom = at.v - done.start.v;
        m.dleft = m.dright = at.h - done.start.h;
        snapAdjRect(done.field, m);
        if (copySelected()) paste(m.dtop, m.dleft);
      } else {
        moveSelected(at.v - done.start.v, at.h - done.start.h, false);
      }
      // The selection (the copies, after a paste) lands in the container
      // under the pointer.
      homeDropped(selection(), at);
      return true;
    }
    default:
      return true;
  }
}

bool tqfWndMod::doDesignKey(const qkey& k) {
  const bool sizing = k.iscontrol();
  // Shift snaps to the grid for this key; while the grid snaps, a key
  // moves by its step, else by a pixel.
  const uchar saved = wfflags();
  if (k.isshift()) wfflags() |= static_cast<uchar>(kWfGridSecond | kWfGridThird);
  const bool snap = sizing ? snapsSizes() : snapsMoves();
  const int32_t v = snap ? gridV() : 1, hstep = snap ? gridH() : 1;
  bool used = true;
  switch (k.getvchar()) {
    case vkUp: moveSelected(-v, 0, sizing); break;
    case vkDown: moveSelected(v, 0, sizing); break;
    case vkLeft: moveSelected(0, -hstep, sizing); break;
    case vkRight: moveSelected(0, hstep, sizing); break;
    case vkDelete: case vkBackspace: deleteSelected(); break;
    default: used = false; break;
  }
  wfflags() = saved;
  if (used || !k.iscontrol()) return used;
  switch (k.character) {
    case 'A': case 'a': selectAll(true); return true;
    case 'C': case 'c': copySelected(); return true;
    case 'X': case 'x': cutSelected(); return true;
    case 'V': case 'v': paste(gridH()); return true;
    default: return false;
  }
}

int32_t tqfWndMod::storeFieldType(void* drag) {
  auto* d = static_cast<FLDdragDrop*>(drag);
  if (!FLDdragDrop::isValid(d) || !tqfld::isValid(d->sourcefield)) return -1;
  tqfld* source = d->sourcefield->getWField();
  if (source == nullptr || source->kind() != tqfComponentStore::kKind) return -1;
  fldval& value = d->getDragValue(0);
  if (value.isnull()) return -1;
  const int32_t type = static_cast<int32_t>(value.getlong());
  return type >= 0 ? type : -1;
}

bool tqfWndMod::storeDrop(unsigned long sub, void* drag, uint32_t& result) {
  const int32_t type = storeFieldType(drag);
  if (type < 0) return catalogDrop(sub, drag, result);
  auto* d = static_cast<FLDdragDrop*>(drag);
  if (sub == kDragCanDrop) {
    result = refusesdrop(d->droppoint, type) ? 0 : 1;
    return true;
  }
  if (sub != kDragDrop) return false;
  if (refusesdrop(d->current, type)) {
    result = 0;
    return true;
  }
  qpoint at = d->current;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  const int16_t made = newField(type, dropRect(type, at), false);
  if (tqfld* f = made ? fieldof(made) : nullptr) homeDropped({f}, d->current);
  result = made != 0 ? 1 : 0;
  return true;
}

bool tqfWndMod::draggedref(FLDdragDrop* drag, fldfnxn& ref) const {
  if (!(drag->state & FLDdragDrop::kNotation)) return false;
  fldval& value = drag->getDragValue(0);
  if (value.isnull()) return false;
  str255 text;
  value.getchar(text, 0);
  const str255 name(tqfCatalog::datanamefor(std::string(text.view()), mCls.app).c_str(), kCsetNative);
  locptype loc;
  loc.set(mCls);
  int32_t errpos = 0, errlen = 0;
  return !name.empty() && ref.setfromname(loc, kCsetNative, name.chars(), name.len(), errpos, errlen, 0) == 0;
}

bool tqfWndMod::catalogDrop(unsigned long sub, void* drag, uint32_t& result) {
  auto* d = static_cast<FLDdragDrop*>(drag);
  if ((sub != kDragCanDrop && sub != kDragDrop) || !tqfCatalog::isdragfrom(d)) return false;
  const compStoreEntry* entry = nullptr;
  const bool found =
      !isreadonly() && d->designkind != tqfCatalog::kNotDraggable &&
      (isRemoteForm() ? tqfCSTdisplayArea::getRemoteFormFieldDetails(d->designkind, entry)
                      : tqfCSTdisplayArea::getFieldDetails(kCSTgroupWindowFields, d->designkind, entry));
  const qpoint screen = sub == kDragCanDrop ? d->droppoint : d->current;
  result = 0;
  if (!found || refusesdrop(screen, entry->fieldtype)) return true;
  if (sub == kDragCanDrop) {
    result = 1;
    return true;
  }
  qpoint at = screen;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  const int16_t made = newField(entry->fieldtype, dropRect(entry->fieldtype, at), false, entry);
  if (made == 0) return true;
  // The field shows the item dragged: its data name as this class's
  // library names it.
  if (fldfnxn ref; draggedref(d, ref)) {
    {
      classholder c(mCls);
      crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), made, 1) : nullptr;
      if (record != nullptr) {
        record->setfnxn(convrec::kObjDataName, ref.loc, ref);
        c->setalt(kFmtColFields);
      }
    }
    remake({made});
  }
  if (tqfld* f = fieldof(made)) homeDropped({f}, screen);
  result = 1;
  return true;
}

void tqfWndMod::homeDropped(const std::vector<tqfld*>& fields, const qpoint& screen) {
  tqfld* const into = containerat(screen) ? containerat(screen) : this;
  if (!into->haswindow()) return;
  // A complex grid takes a field into the cell under it (one dropped
  // where no cell is goes back to the window).
  auto* const grid = dynamic_cast<tqfComplexGrid*>(into);
  const auto among = [&fields](const tqfld* f) { return std::find(fields.begin(), fields.end(), f) != fields.end(); };
  // The field into a field, keeping its place on the screen.
  const auto home = [](tqfld* f, tqfld* to) {
    qrect r;
    tqfld::getScreenRect(f->frameHwnd(), &r);
    to->adoptChild(f);
    qpoint tl{r.top, r.left};
    WNDmapWindowPoint(kHWNDscreen, to->hwnd(), &tl);
    WNDsetWindowPos(f->frameHwnd(), nullptr, tl.h, tl.v, 0, 0, kSWPnoSize | kSWPnoZOrder);
  };
  bool moved = false;
  for (tqfld* f : fields) {
    if (!tqfld::isValid(f) || !f->haswindow() || (f->parent() == into && grid == nullptr)) continue;
    bool inner = false;
    for (tqfld* up = f->parent(); up != nullptr && !inner; up = up->parent()) inner = among(up);
    if (inner) continue;
    if (f->parent() != into) home(f, into);
    if (grid != nullptr && !grid->placeDropped(f)) home(f, this);
    moved = true;
  }
  if (!moved) return;
  dosave(0);
  designsel::resetDesignKnobs(this, true);
  WNDinvalidateRect(hwnd(), nullptr);
}

tqfld* tqfWndMod::containerat(const qpoint& screen) {
  if (!haswindow()) return nullptr;
  qpoint p = screen;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &p);
  tqfld* found = nullptr;
  int depth = -1;
  for (tqfld* at = nullptr; belowChild(at, 1, 0);) {
    if (!(at->state(3) & kState3UserDefined) || !at->haswindow()) continue;
    int level = 0;
    bool selected = false;
    for (tqfld* up = at; up != nullptr && up != this; up = up->parent(), ++level) selected |= up->isdesignselected();
    const qrect r = clientRect(at);
    if (selected || level <= depth || p.v < r.top || p.v > r.bottom || p.h < r.left || p.h > r.right) continue;
    if (WNDsendMessage(at->hwnd(), kMsgDesign, kDesignTakesFields, 0) == 0) continue;
    found = at;
    depth = level;
  }
  return found;
}

bool tqfWndMod::refusesdrop(const qpoint& screen, int32_t fieldtype) {
  tqfld* const container = containerat(screen);
  if (container == nullptr) return false;
  DSGNdropQuery query;
  query.fieldtype = fieldtype;
  query.from = this;
  return WNDsendMessage(container->hwnd(), kMsgDesign, kDesignRefusesDrop, reinterpret_cast<unsigned long>(&query)) != 0;
}

int16_t tqfWndMod::dropStoreTile(int32_t type, const qpoint& desktop, const compStoreEntry* component) {
  if (!haswindow() || isreadonly()) return 0;
  {
    qpoint screen = desktop;
    WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &screen);
    if (refusesdrop(screen, type)) return 0;
  }
  qpoint at = desktop;
  WNDmapWindowPoint(kHWNDdesktop, hwnd(), &at);
  const int16_t made = newField(type, dropRect(type, at), false, component);
  if (tqfld* f = made ? fieldof(made) : nullptr) {
    qpoint screen = desktop;
    WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &screen);
    homeDropped({f}, screen);
  }
  return made;
}

int16_t tqfWndMod::dropWindowClass(const fmtref& cls, const qpoint& desktop) {
  constexpr int32_t kSubwindowType = 13;
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  const fmtty wanted = isRemoteForm() ? kFmtRemoteForm : kFmtWindow;
  if (lib == nullptr || clsitem::classtype(lib, cls.cls) != wanted) return 0;
  if (cls.app == mCls.app && cls.cls == mCls.cls) return 0;
  str255 name;
  if (cls.app == mCls.app)
    classdir(lib).getname(cls.cls, name);
  else
    cls.getfullname(name);
  if (name.empty()) return 0;
  const int16_t made = dropStoreTile(kSubwindowType, desktop);
  auto* subwindow = made != 0 ? dynamic_cast<tqfSubwindow*>(fieldof(made)) : nullptr;
  if (subwindow == nullptr) return made;
  subwindow->setClass(name, false);
  // The class keeps it: the design is written into it and shown again.
  dosave(0);
  rebuild();
  return made;
}

tqfWndMod* tqfWndMod::editorat(const qpoint& screen) {
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint at = screen;
  if (!WNDgetWindowFromPt(&under, &hit, &at) || under == nullptr) return nullptr;
  tqfld* field = tqfld::fromHwnd(under);
  return field != nullptr ? ofwindow(tqwfld::windowOf(field)) : nullptr;
}

namespace {

// The store's drags, let go over a window class editor, make its fields;
// those over other windows go to the handler installed before.
compStoreDropHandler sOtherStoreDrops = nullptr;
bool dropfromstore(tqwnd* target, const qpoint& desktop, const compStoreDrag& drag) {
  tqfWndMod* editor = tqfWndMod::ofwindow(target);
  if (editor == nullptr) return sOtherStoreDrops != nullptr && sOtherStoreDrops(target, desktop, drag);
  const compStoreEntry* entry = compStoreEntryOfDrag(drag);
  if (entry == nullptr || drag.fieldkind == kCSTtoolKind) return false;
  // A subwindow entry's drop makes a subwindow of its window class.
  if (drag.library != nullptr && drag.classnumber != 0)
    return tqappfile::isvalid(drag.library) &&
           editor->dropWindowClass(fmtref{drag.library, drag.classnumber}, desktop) != 0;
  return editor->dropStoreTile(drag.fieldtype, desktop, entry) != 0;
}

const bool kTakesStoreDrops = (sOtherStoreDrops = setCompStoreDropHandler(dropfromstore), true);

}  // namespace

qrect tqfWndMod::getDefaultRect(int32_t type) {
  int32_t bottom = -1, right = kDefaultRight;
  switch (type) {
    case 5: case 16: case 25: case 30: bottom = -5; break;
    case 6: case 13: case 17: case 19: case 23: case 27: case 68: case 69: case 71: case 72: case 73:
      bottom = kDefaultRight;
      break;
    case 12: right = 220; bottom = 150; break;
    case 14: bottom = 2; break;
    case kLineType: bottom = 1; break;
    default: break;
  }
  // Lines of text: so many lines tall.
  if (bottom < 0) bottom = 1 + (-bottom) * kLineHeight - 1;
  return qrect{1, 1, bottom, right};
}

qrect tqfWndMod::dropRect(int32_t type, const qpoint& at) {
  qrect r = getDefaultRect(type);
  const int32_t width = r.right - r.left;
  const int32_t dv = at.v - kDropAbove - r.top, dh = at.h - (width + 1) / 2 - r.left;
  r.top += dv;
  r.bottom += dv;
  r.left += dh;
  r.right += dh;
  return r;
}

bool tqfWndMod::localCommand(int32_t command) {
  switch (command) {
    // The arrangement lines.
    case kCmdAlignLeft: alignSelected(true, false, false, false); return true;
    case kCmdAlignTop: alignSelected(false, true, false, false); return true;
    case kCmdAlignRight: alignSelected(false, false, true, false); return true;
    case kCmdAlignBottom: alignSelected(false, false, false, true); return true;
    case kCmdSameWidth: sameSizeSelected(false); return true;
    case kCmdSameHeight: sameSizeSelected(true); return true;
    case kCmdCentreAcross: centerSelected(false); return true;
    case kCmdCentreDown: centerSelected(true); return true;
    case kCmdSpaceAcross: evenSpaceSelected(false); return true;
    case kCmdSpaceDown: evenSpaceSelected(true); return true;
    // The order lines: the selected fields first or last.
    case kCmdOrderFirst: case kCmdOrderLast: {
      std::vector<tqfld*> fields = selection();
      if (command == kCmdOrderFirst) std::reverse(fields.begin(), fields.end());
      for (tqfld* f : fields) designsel::setUdNumber(this, f, command == kCmdOrderFirst ? 0 : kOrderLastNumber);
      dosave(0);
      return true;
    }
    case kCmdDelete: return deleteSelected();
    case kCmdRulers: showRulers(!rulersShown()); return true;
    case kCmdNumbers: showNumbers(!numbersShown()); return true;
    case kCmdFieldList: return tqfWindowFieldList::open(this, true) != nullptr;
    case kCmdClassMethods: dosave(0); return mCls.dofcmd(kClassMethods, nullptr) == 0;
    case kCmdRun:
      // The class as it is designed now opens as a running window; a
      // remote form is tested.
      dosave(0);
      if (isRemoteForm()) return gTestRemoteForm(mCls, nullptr, 1, kTestAsk) == 0;
      return mCls.dofcmd(kClassOpenWindow, nullptr) == 0;
    default: return designmenu::windowcommand(*this, command);
  }
}

bool tqfWndMod::doFieldMethods(tqfld* field) {
  if (!tqfld::isValid(field)) return false;
  dosave(0);
  const short number = methodHolder(field);
  return number != 0 && doMenumod(mCls, number, -1) != nullptr;
}

short tqfWndMod::methodHolder(tqfld* field) {
  if (field->classlevel() == 0) return static_cast<short>(field->udnumber());
  // An inherited field's methods here are held under its name: by the
  // field of that name that holds them, else by a holder made for it,
  // which a name shared with another of the design's fields forbids.
  constexpr int32_t kErrNotUnique = 25160, kErrNoName = 25161;
  str255 name;
  getUdName(field, name);
  if (name.empty()) {
    designmenu::refuse(kErrNoName);
    return 0;
  }
  classholder c(mCls);
  if (c.get() == nullptr) return 0;
  if (const short held = c->findfld(name, 1, 1)) return held;
  std::vector<tqfld*> all;
  walk(this, all);
  for (tqfld* other : all) {
    str255 theirs;
    if (other != field) getUdName(other, theirs);
    if (other != field && theirs.compare(name, 1) == 0) {
      designmenu::refuse(kErrNotUnique);
      return 0;
    }
  }
  const short made = c->newInheritedSfldno(name);
  c->setalt(kFmtColSuperFields);
  return made;
}

bool tqfWndMod::contextCommand(int32_t command) {
  const bool done = localCommand(command);
  tqfld::updateEditMenu(nullptr);
  return done;
}

bool tqfWndMod::canAssignWindowAttribute(short a, bool& can) {
  // The window's kind and style bits as the class keeps them.
  int32_t kind = 0;
  uint32_t bits = 0;
  {
    classholder c(mCls);
    if (c.get() == nullptr) return false;
    wrprops::getwstybits(*c.get(), kind, bits);
  }
  constexpr int32_t kWindowKind4 = 4, kKindBits = 0x0F;
  switch (a) {
    case 405: case 411: case 425: can = true; return true;
    case 406: case 407: case 408: case 424: case 426: case 431: can = wrprops::gCanWndHaveStyle(bits, kind, a); return true;
    case 412: case 413: case 414: case 415: case 1092: {
      // Not for a window of kind 4 (which has them as its kind makes them).
      int32_t word = 0;
      uint32_t flags = 0;
      {
        classholder c(mCls);
        if (c.get() != nullptr) wrprops::getwsty(*c.get(), word, flags);
      }
      can = (word & kKindBits) != kWindowKind4;
      return true;
    }
    default: return false;
  }
}

bool tqfWndMod::isWindowStyle(short a) {
  switch (a) {
    case 405: case 406: case 407: case 408: case 424: case 426: case 431: return true;
    default: return isClassFlag(a);
  }
}

bool tqfWndMod::isClassFlag(short a) { return a >= 411 && a <= 414; }

bool tqfWndMod::assignWindowStyle(tqitemref* item, short a, valpasstype& vp, fldval& result) {
  // The design into the class first; the class's kind and styles then
  // change as its notation changes them (a style its kind may not have is
  // refused).
  dosave(0);
  bool answered = false;
  {
    classholder c(mCls);
    if (c.get() == nullptr) return false;
    short err = 0;
    wrfmt view(*c.get(), 0, &err);
    answered = err == 0 && view.headattrib(item, a, kOpAssign, 0, vp, result);
    // Kind 3 has no style 407.
    constexpr short kAttKind = 405;
    constexpr int32_t kKind3 = 3, kKindBits = 0x0F, kStyle407 = 0x200;
    int32_t word = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*c.get(), word, flags);
    if (answered && a == kAttKind && (word & kKindBits) == kKind3) {
      mStyle407 = false;
      if (word & kStyle407) wrprops::setwsty(*c.get(), word & ~kStyle407, flags);
    }
    c->setalt(kFmtColHeader);
  }
  // The design window takes the class's boxes again; it stays a document
  // window whatever the class's kind.
  if (tqwnd* w = getwnd()) {
    w->style = (w->style & ~kDesignedBoxes) | (designstyle(mCls) & kDesignedBoxes);
    if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
  }
  return answered;
}

bool tqfWndMod::sizesAttribute(tqitemref* item, short op, valpasstype& vp, fldval& result) {
  if (op == kOpGet) {
    result.setlong(mStyle407 ? 1 : 0);
    return true;
  }
  fldval value;
  if (item == nullptr || !item->getparmval(1, vp, value)) return false;
  const bool on = value.getlong() == 1;
  bool can = true;
  canAssignWindowAttribute(kAttSizes, can);
  if (on && !can) {
    result.setlong(0);
    return true;
  }
  if (state(2) & kState2Design) modified(1);
  mStyle407 = on;
  result.setlong(1);
  return true;
}

bool tqfWndMod::udAttrib(tqitemref* item, short a, short op, short sub, valpasstype& vp, fldval& result) {
  constexpr short kAttGridShown = 418, kAttSnapMoves = 419, kAttSnapSizes = 420;
  constexpr int16_t kClassRename = 70;
  if (bool can = false; sub == 0 && op == kOpCanAssign && canAssignWindowAttribute(a, can)) {
    result.setlong(can ? 1 : 0);
    return true;
  }
  if (sub == 0 && a == kAttSizes && (op == kOpGet || op == kOpAssign)) return sizesAttribute(item, op, vp, result);
  if (sub == 0 && op == kOpAssign && isWindowStyle(a)) return assignWindowStyle(item, a, vp, result);
  if (sub == 0 && op == kOpGet && isClassFlag(a)) {
    // The class's flags as the class has them (a window of kind 4 has 412
    // to 414 on).
    classholder c(mCls);
    if (c.get() == nullptr) return false;
    short err = 0;
    wrfmt view(*c.get(), 0, &err);
    return err == 0 && view.headattrib(item, a, kOpGet, 0, vp, result);
  }
  const bool ours = a == kAttName || (a >= kAttGridShown && a <= kAttGridV);
  if (sub != 0 || !ours || (op != kOpGet && op != kOpAssign && op != kOpCanAssign))
    return tqfWndopen::udAttrib(item, a, op, sub, vp, result);
  if (op == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  fldval v;
  if (op == kOpAssign && !item->getparmval(1, vp, v)) return false;
  switch (a) {
    case kAttName: {
      if (op == kOpGet) {
        str255 name;
        mCls.app->getname(mCls.cls, name);
        result.setchar(name, 0);
        return true;
      }
      str255 name;
      v.getchar(name, 0);
      if (name.empty()) {
        result.setlong(0);
        return true;
      }
      const bool renamed = mCls.dofcmd(kClassRename, &name) == 0;
      if (renamed) settitle();
      result.setlong(renamed ? 1 : 0);
      return true;
    }
    case kAttGridH: case kAttGridV: {
      const bool across = a == kAttGridH;
      if (op == kOpGet) {
        result.setlong(across ? gridH() : gridV());
        return true;
      }
      const int32_t step = static_cast<int32_t>(v.getlong());
      result.setlong((across ? horzGrid(step) : vertGrid(step)) ? 1 : 0);
      return true;
    }
    default: {
      const bool shown = showsGrid(), sizes = snapsSizes(), moves = snapsMoves();
      const bool now = op == kOpGet ? false : v.getlong() == 1;
      if (op == kOpGet) {
        result.setlong((a == kAttGridShown ? shown : a == kAttSnapMoves ? moves : sizes) ? 1 : 0);
        return true;
      }
      setGridFlags(a == kAttGridShown ? now : shown, a == kAttSnapSizes ? now : sizes, a == kAttSnapMoves ? now : moves);
      result.setlong(1);
      return true;
    }
  }
}

uint32_t tqfWndMod::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                            unsigned long extra) {
  if (msg == kMsgLocalCommand && lParam != 0)
    return contextCommand(*reinterpret_cast<const int32_t*>(lParam)) ? 1 : 0;
  if (msg == kWMposChanged && (h == hwnd() || h == frameHwnd()) && (state(2) & kState2Design)) {
    // A new size (or frame) moves the fields' screen places under the
    // knobs: they follow, drawn with the next paint.
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
    if (pos == nullptr || !(pos->flags & kSWPnoSize) || (pos->flags & kSWPframeChanged)) designsel::resetDesignKnobs(this, false);
  }
  if (msg == kMsgDesign && wParam == kDesignSwapState && lParam != 0)
    return swapDesignState(*reinterpret_cast<fldval*>(lParam)) ? 1 : 0;
  if (msg == kMsgDesign && wParam == kDesignSnap && lParam != 0) {
    snapAdjRect(reinterpret_cast<tqfld*>(extra), *reinterpret_cast<DSGNmoveSizeInfoStruct*>(lParam));
    return 1;
  }
  if (msg == kMsgDesign && wParam == kDesignClear) {
    doClear();
    SetFileMenu();
    return 1;
  }
  if (msg == kMsgDesign && wParam == kDesignDeleteLine) return deleteField(static_cast<int32_t>(lParam)) ? 1 : 0;
  if (msg == tqfld::kMsgFieldItem && wParam == 0 && extra != 0) {
    *reinterpret_cast<tqitemref**>(extra) = notationItem(reinterpret_cast<tqfld*>(lParam));
    return 1;
  }
  if (msg == kMsgDesign && wParam >= kDesignCopyClass && wParam <= kDesignRemakeField)
    return classMessage(wParam, lParam, reinterpret_cast<DSGNmoveSizeInfoStruct*>(extra));
  if (msg == kMsgDesign && wParam == kDesignOpenMethods) {
    // With an argument the one selected field's methods (a field, not a
    // background object), else the class's.
    if (lParam == 0) {
      localCommand(kCmdClassMethods);
      return 1;
    }
    const std::vector<tqfld*> chosen = selection();
    if (chosen.size() != 1 || chosen.front()->udnumber() < 1 || chosen.front()->udnumber() >= kFirstBackground) {
      bellp();
      return 1;
    }
    designmenu::windowcommand(*this, kCmdFieldMethods);
    return 1;
  }
  return tqfWndopen::WndProc(h, msg, wParam, lParam, extra);
}

tqitemref* tqfWndMod::notationItem(tqfld* object) {
  const fmtty type = isRemoteForm() ? kFmtRemoteForm : kFmtWindow;
  locptype at;
  at.setfref(mCls.app, mCls.cls);
  const auto classitem = [&]() -> tqitemref* { return tqiAppfmt::make(at, mCls, type, nullptr, 0); };
  if (!tqfld::isValid(object) || object == this || object->getWrfmtField() != this) return classitem();
  if (isRemoteForm()) {
    // A remote form's objects: no containers or bars to stand for.
    const int16_t n = object->udnumber();
    const bool back = n >= kFirstBackground;
    if (n < 1 || object->classlevel() != 0) return classitem();
    tqitemref* item = tqiAppfmtobj::make(at, mCls, type, static_cast<short>(back ? n - kFirstBackground : n), back ? 1 : 0,
                                         nullptr, 0);
    return item != nullptr ? item : classitem();
  }
  // The outermost subwindow it lies in stands for it.
  tqfld* shown = object;
  for (tqfld* f = object; f != nullptr && f != this; f = f->parent())
    if (f->kind() == tqfSubwindow::kKind) shown = f;
  constexpr short kAttMenubar = 111, kAttStatusbar = 800;
  switch (shown->kind()) {
    case tqfWndMenubar::kKind:
    case tqfStatusbar::kKind: {
      tqitemref* cls = classitem();
      if (cls == nullptr) return nullptr;
      tqitemref* item = cls->makeattitem(at, shown->kind() == tqfWndMenubar::kKind ? kAttMenubar : kAttStatusbar, 0);
      if (item == nullptr) return cls;
      delete cls;
      return item;
    }
    case tqfToolGroup::kKind:
    case tqfToolGroup::kToolbarKind:
      return classitem();
    default: {
      tqitemref* item = designitem(shown);
      return item != nullptr ? item : classitem();
    }
  }
}

uint32_t tqfWndMod::classMessage(unsigned long sub, unsigned long argument, DSGNmoveSizeInfoStruct* info) {
  switch (sub) {
    case kDesignCopyClass:
      // The temporary class's number in the editor's library.
      return static_cast<uint32_t>(copySelectedFields(info, true).cls);
    case kDesignPasteClass:
      return argument != 0 && pasteFields(*reinterpret_cast<const fmtref*>(argument), info, true) ? 1 : 0;
    case kDesignNewField: {
      const qrect r = info != nullptr ? qrect{info->dtop, info->dleft, info->dbottom, info->dright} : qrect{};
      const bool sized = info != nullptr && (info->flags & DSGNmoveSizeInfoStruct::kApplySize) != 0;
      return static_cast<uint32_t>(std::max<int16_t>(newField(static_cast<int32_t>(argument), r, sized), 0));
    }
    case kDesignMakeFields:
      return static_cast<uint32_t>(argument != 0 ? createField(static_cast<int32_t>(argument)) : createNewFields());
    case kDesignRemakeField:
      return remakeField(reinterpret_cast<tqfld*>(argument)) ? 1 : 0;
    default:
      return 0;
  }
}

intptr_t tqfWndMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The File and Edit menus.
  if (message == kMsgEditState && lParam != 0 && wParam == designmenu::kFileMenuKind) {
    designmenu::setDesignFileMenu(*reinterpret_cast<FLDfileState*>(lParam), *this);
    return 1;
  }
  if (message == kMsgEditState && lParam != 0 && wParam == designmenu::kEditMenuKind) {
    designmenu::setDesignEditMenu(*reinterpret_cast<FLDeditFlags*>(lParam), *this);
    return 1;
  }
  if (message == kMsgEditCommand && wParam == designmenu::kFileMenuKind)
    return designmenu::designFileCommand(*this, static_cast<int32_t>(lParam)) ? 1 : 0;
  if (message == kMsgEditCommand && wParam == designmenu::kEditMenuKind)
    return designmenu::designEditCommand(*this, static_cast<int32_t>(lParam)) ? 1 : 0;
  // The standard messages every field hears reach the rulers too.
  if (message >= kStdMessage && message < 2 * kStdMessage) mRulers.hear(message, wParam, lParam);
  return tqfWndopen::WndProc(message, wParam, lParam);
}

bool tqfWndMod::wClose(uchar, uchar) {
  dosave(1);
  delete this;
  return true;
}

void tqfWndMod::windowDeleted() {
  // The window went with its library: nothing is left to save into.
  tqwfld::windowDeleted();
  delete this;
}

void gInitialNewForm(appfmt& fmt) {
  constexpr qrect kFirstPlace{30, 55, 190, 500};
  wrprops::initnewwindow(fmt);
  wrprops::setwbnd(fmt, kFirstPlace);
}
