// The window field's link to its window.

#include "fields/tqwfld.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "core/util/helpcontext.h"
#include "library/convrecords.h"
#include "fields/bobjarray.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqftabpane.h"
#include "fields/wfldlistview.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

// The top field takes no tab and never becomes current itself (its own
// flags say so, so that an embedded one can still take the base's).
tqwfld::tqwfld(int32_t kind) : tqfld(kind, nullptr) { tqwfld::setFlags(); }

tqwfld::~tqwfld() {
  // The background objects go first: a component object's end asks for the
  // window's location, which the members after them hold.
  mBobjs.clear();
  mUndo = qnil;
  if (tqwnd::isValid(mWnd) && mWnd->wfld == this) mWnd->wfld = nullptr;
}

void tqwfld::setWind(tqwnd* w) {
  // An embedded top field takes its window from the field around it.
  if (mWfFlags & kWfEmbedded) return;
  const bool other = w != mWnd;
  mWnd = w;
  if (w == nullptr) return;
  // A field with its window moves into the new window's platform window.
  if (HWNDstruct* root = haswindow() ? frameHwnd() : nullptr;
      root && w->window() && root->win && root->win->window != w->window() && WNDgetParent(root) == nullptr)
    WNDsetTopLevelParent(root, w->window());
  w->wfld = this;
  w->gnum = fldkind();
  if (!other) return;
  // A new window is a group of this field's, remembers no current field
  // yet, and a field with its window fills it.
  w->setgrpfld(this, 0);
  setcurfield(nullptr);
  setRect(w);
}

bool tqwfld::wClose(uchar restart, uchar ask) {
  // A window field embedded in another field has no window of its own.
  return tqwnd::isValid(mWnd) && mWnd->wfld == this && mWnd->wclose(restart, ask);
}

bool tqwfld::setupInWindow() {
  if (haswindow()) return true;
  if (!tqwnd::isValid(mWnd) || mWnd->window() == nullptr) return false;
  FLDcreateStruct c;
  c.port = mWnd->window();
  c.style = kWSvisible | kWSclipChildren;
  const qrect b = mWnd->window()->bounds();
  c.rect = qrect{0, 0, b.bottom - b.top, b.right - b.left};
  return setup(&c);
}

void tqwfld::setRect(tqwnd* w) {
  if (!haswindow() || !tqwnd::isValid(w) || w->window() == nullptr) return;
  const OSwindow* os = w->window();
  WNDsetWindowPos(frameHwnd(), nullptr, 0, 0, os->width(), os->height(), kSWPnoZOrder);
}

intptr_t tqwfld::helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) {
  if (question == kHelpMenuEnded) {
    // A window's top field clears the help text the menu may have left.
    if (!(mWfFlags & kWfEmbedded) && parent() == nullptr && hwnd != nullptr) {
      hlpContextInfo none;
      WNDsendMessage(hwnd, kMsgHelpRequest, kHelpShowText, reinterpret_cast<unsigned long>(&none));
    }
    return 1;
  }
  if (question != kHelpContext || info == nullptr) return 0;
  if (helpidistext() || helpid() != 0) return tqfld::helpRequest(hwnd, question, info);
  if ((state(3) & kState3UserDefined) && !(state(2) & kState2Design)) info->library = getApp();
  if (tqwnd::isValid(mWnd)) info->text[0].set(mWnd->gettitle().c_str(), kCsetPlatform);
  return 1;
}

bool tqwfld::closeInstance(uchar) { return true; }
tqfld* tqwfld::duplicateField(tqfld*, tqfld*, const qrect&) { return nullptr; }

tqfld* tqwfld::makecomponentobject(const fmtref&, short, int32_t, const strxxx&, crbtype*, tqfld*, const locptype&) {
  return nullptr;
}
void tqwfld::windowWillClose() {}
void tqwfld::windowDeleted() { mWnd = nullptr; }

namespace {

// The view of window fields the window layer closes its windows through.
const bool gFieldViewInstalled = [] {
  tqwnd::fieldview v;
  v.closeInstance = [](tqwfld* f, uchar ask) { return !tqfld::isValid(f) || f->closeInstance(ask); };
  v.willClose = [](tqwfld* f) {
    if (!tqfld::isValid(f)) return;
    // A closing window gives up the global default button, so that a window
    // opened before it is deleted takes its own.
    if (tqfld::isValid(tqfld::smDefaultButton) && tqfld::smDefaultButton->getWrfmtField() == f)
      f->setButton(nullptr, 3);
    f->windowWillClose();
  };
  v.groupWillClose = [](const void* group) {
    // A window's group field is a field of the field layer.
    for (tqfld* f : tqfld::livelist()) {
      if (f != group) continue;
      if (tqfld::smGroupField == f) tqfld::setGroupField(nullptr);
      f->groupWillClose();
      return;
    }
  };
  v.destroy = [](tqwfld* f) {
    if (tqfld::isValid(f)) f->windowDeleted();
  };
  tqwnd::setFieldView(v);
  return true;
}();

}  // namespace

tqfld* tqwfld::getcurfield() const {
  return tqfld::isValid(mCurField, mCurUnique) ? mCurField : nullptr;
}

void tqwfld::setcurfield(tqfld* field) {
  mCurField = field;
  mCurUnique = field ? field->uniqueid() : 0;
}

tqfld* tqwfld::findfieldbyname(const strxxx&) { return nullptr; }

void tqwfld::getUdName(const tqfld* field, str255& name) const {
  name.clear();
  if (field != nullptr && field->classlevel() != 0 && inheritedname(field, name)) return;
  const int32_t n = field ? field->udnumber() : 0;
  if (n >= 1 && n <= static_cast<int32_t>(mUdNames.size())) name = mUdNames[static_cast<size_t>(n - 1)];
}

bool tqwfld::setUdName(const tqfld* field, const strxxx& name) {
  const int32_t n = field ? field->udnumber() : 0;
  if (n < 1 || n > kMostUdNumber) return false;
  // The list grows to the highest number named.
  if (n > static_cast<int32_t>(mUdNames.size())) mUdNames.resize(static_cast<size_t>(n));
  mUdNames[static_cast<size_t>(n - 1)] = str255(name);
  windowfieldlist().setUdName(this, const_cast<tqfld*>(field));
  return true;
}

short tqwfld::checkUdData(int32_t count) {
  const int32_t lines = std::min(count, kMostUdNumber);
  if (lines > static_cast<int32_t>(mUdNames.size())) mUdNames.resize(static_cast<size_t>(lines));
  return 0;
}

short tqwfld::findUdName(const strxxx& name) const {
  if (name.empty()) return 0;
  for (size_t i = 0; i < mUdNames.size(); ++i)
    if (mUdNames[i].compare(name, 1) == 0) return static_cast<short>(i + 1);
  return 0;
}

tqwnd* tqwfld::windowOf(tqfld* f) {
  tqwfld* top = f ? f->getWrfmtField() : nullptr;
  tqwnd* w = top ? top->getwnd() : nullptr;
  return tqwnd::isValid(w) ? w : nullptr;
}

bool tqwfld::insUdName(const tqfld* field, const strxxx& name) {
  const int32_t n = field ? field->udnumber() : 0;
  if (n < 1 || n > kMostUdNumber) return false;
  if (n > static_cast<int32_t>(mUdNames.size())) return setUdName(field, name);
  // The last name cannot move past the highest number.
  if (mUdNames.size() >= static_cast<size_t>(kMostUdNumber)) return false;
  mUdNames.insert(mUdNames.begin() + (n - 1), str255(name));
  windowfieldlist().insUdName(this, const_cast<tqfld*>(field));
  return true;
}

bool tqwfld::delUdName(const tqfld* field) {
  const int32_t n = field ? field->udnumber() : 0;
  if (n < 1 || n > static_cast<int32_t>(mUdNames.size())) return false;
  mUdNames.erase(mUdNames.begin() + (n - 1));
  windowfieldlist().delUdName(this, const_cast<tqfld*>(field));
  if (state(2) & kState2Design) return true;
  // The fields keep the user field numbers their names have now: a walk
  // of the whole tree, each field before its children.
  for (tqfld* f = firstchild(); f != nullptr;) {
    if (f->udnumber() > n) f->setudnumber(static_cast<int16_t>(f->udnumber() - 1));
    if (f->firstchild()) {
      f = f->firstchild();
      continue;
    }
    while (f != nullptr && f != this && f->nextsibling() == nullptr) f = f->parent();
    f = (f == nullptr || f == this) ? nullptr : f->nextsibling();
  }
  return true;
}

bool tqwfld::moveUdName(short from, short to) {
  const auto count = static_cast<short>(mUdNames.size());
  if (from < 1 || from > count || to < 1 || to > count) return false;
  const str255 name(mUdNames[static_cast<size_t>(from - 1)]);
  mUdNames.erase(mUdNames.begin() + (from - 1));
  mUdNames.insert(mUdNames.begin() + (to - 1), name);
  return true;
}

namespace {
tqfld* live(tqfld* f, int32_t unique) { return tqfld::isValid(f, unique) ? f : nullptr; }
}  // namespace

tqfld* tqwfld::getButton(uint32_t type) {
  tqfld* button = nullptr;
  if (type == 1) button = live(mDefaultButton, mDefaultUnique);
  else if (type == 2) button = live(mCancelButton, mCancelUnique);
  else if (type == 3) button = isValid(smDefaultButton) ? smDefaultButton : nullptr;
  if (button) return button;
  return parent() ? parent()->getButton(type) : nullptr;
}

void tqwfld::setButton(tqfld* field, uint32_t type) {
  for (;;) {
    // 1. A field that holds no role stands for the window's default button
    // made the global one.
    while (field && (field->kind() != kPushButtonKind || field->isPicker())) {
      field = live(mDefaultButton, mDefaultUnique);
      type = 3;
    }
    switch (type) {
      case 2:
        mCancelButton = field;
        mCancelUnique = field ? field->uniqueid() : 0;
        return;
      case 3: {
        if (smDefaultButton == field) return;
        if (isValid(smDefaultButton)) smDefaultButton->setDefaultButton(0, 0);
        if (!smDefaultButtonLock) smDefaultButton = field;
        if (isValid(smDefaultButton)) smDefaultButton->setDefaultButton(1, 0);
        return;
      }
      case 1: {
        tqfld* const old = live(mDefaultButton, mDefaultUnique);
        if (field == old && smDefaultButton) return;
        if (old && old == smDefaultButton) setButton(nullptr, 3);
        mDefaultButton = field;
        mDefaultUnique = field ? field->uniqueid() : 0;
        if (field == nullptr || smDefaultButton) return;
        type = 3;
        break;
      }
      default:
        return;
    }
  }
}

int32_t tqwfld::hasButton(tqfld* field) {
  if (field == nullptr) return 0;
  if (field == live(mDefaultButton, mDefaultUnique)) return 1;
  if (field == live(mCancelButton, mCancelUnique)) return 2;
  if (field == smDefaultButton) return 3;
  return 0;
}

void tqwfld::updateRulerPositions(qrect&, uchar, HDCstruct*) {}

uchar tqwfld::needsCurfld(int32_t code) {
  // A top field embedded in another field answers as any field.
  if (parent()) return tqfld::needsCurfld(code);
  return !((state(1) & kState1NotTabStop) && (state(1) & kState1CannotBeCurrent));
}

void tqwfld::setFlags() {
  tqfld::setFlags();
  // A top field inside another field (a subwindow's, a tool group) is
  // embedded: it keeps the base's flags.
  if (!(mWfFlags & kWfEmbedded) && parent() == nullptr) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

int16_t tqwfld::doCloseWindowCommand(int32_t code) {
  if (code != kCloseOthers && code != kCloseAll) return 0;
  tqwnd* const reference = tqwnd::topWindow();
  std::vector<tqwnd*> order;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) order.push_back(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    tqwnd* w = *it;
    // A close may take other windows with it.
    if (!tqwnd::isValid(w) || w->gnum == tqwnd::kToolTip) continue;
    if (code == kCloseOthers && w == reference) continue;
    if (w->wfld != nullptr) w->wfld->wClose(0, 1);
  }
  return 0;
}

void tqfld::stdMessAll(int32_t code, intptr_t wParam, intptr_t lParam) {
  std::vector<tqwnd*> order;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) order.push_back(w);
  // Every field of every window hears it, each window's top field first;
  // a field that hears of it may close windows or remove fields.
  std::vector<tqfld*> fields;
  for (tqwnd* w : order) {
    if (!tqwnd::isValid(w) || w->wfld == nullptr) continue;
    fields.push_back(w->wfld);
    for (tqfld* at = nullptr; w->wfld->belowChild(at, 1, 1);) fields.push_back(at);
  }
  for (tqfld* field : fields)
    if (isValid(field)) field->WndProc(kStdMessage + code, wParam, lParam);
}

tqbobj* tqwfld::makebobj(crbtype* record, tqappfile* lib, const subwindowstyle* style) {
  BOBJcreateStruct c;
  c.parent = this;
  c.inherited = style;
  if (state(2) & kState2Design) c.flags |= 0x01;
  tqbobj* made = nullptr;
  if (!tqbobj::makeobj(made, &c, lib, locptype{}, record)) return nullptr;
  return addbobj(std::unique_ptr<tqbobj>(made));
}

tqbobj* tqwfld::addbobj(std::unique_ptr<tqbobj> object) {
  if (!object) return nullptr;
  object->owner = this;
  object->window = hwnd();
  if (state(2) & kState2Design) object->flags |= tqbobj::kFlagDesign;
  mBobjs.push_back(std::move(object));
  mBobjs.back()->inval();
  return mBobjs.back().get();
}

bool tqwfld::getLocp(locptype& loc, uchar levels) const {
  if (mLoc == nullptr) return tqfld::getLocp(loc, levels);
  loc = *mLoc;
  return true;
}

tqitemref* tqwfld::makeNotation(const locptype&, tqfld*, const qpoint*) { return nullptr; }

namespace {

// A window's objects come from its class and up to this many superclasses.
constexpr short kBobjSuperLevels = 10;

// The field of record link of the class levels above the window's class:
// the window's instance row names, for each field of a superclass, its
// level and its record there. Null when none.
tqfld* levelcontainer(tqwfld& window, int32_t link, int32_t level) {
  // The window's fields are numbered by the lines of that row (by their
  // records in a class without superclasses).
  const auto line = [&window, level](int32_t n) -> tqfld* {
    tqfld* f = n >= 1 && n <= tqwfld::kMostUdNumber ? window.udFindChild(static_cast<int16_t>(n)) : nullptr;
    return f != nullptr && f->classlevel() == level ? f : nullptr;
  };
  if (level == 0) return line(link);
  constexpr int32_t kLevelShift = 16;
  locptype at;
  appinst* inst = window.getLocp(at, 0) ? at.getinst() : nullptr;
  crbtype* row = inst != nullptr ? inst->getfmtcrb() : nullptr;
  if (row == nullptr) return nullptr;
  appfmt merged(inst->getfref(), row);
  const int32_t word = link + (level << kLevelShift);
  const short count = merged.getownfldcnt();
  for (short n = 1; n <= count; ++n)
    if (merged.udInherited(n) == word) return line(n);
  return nullptr;
}

// The design fields of a window's objects (wrappers and component
// fields, numbered as background records), its containers' included.
void dropdesignbobjs(tqwfld& window) {
  std::vector<tqfld*> wrappers;
  for (tqfld* at = nullptr; window.belowChild(at, 1, 0);)
    if (at->kind() == tqfBobj::kDesignKind || at->udnumber() > tqwfld::kMostUdNumber) wrappers.push_back(at);
  for (tqfld* wrapper : wrappers) delete wrapper;
}

// The class editor's component field of background record number of
// class fmt (cls), under container (null: the window), numbered
// recordnumber, level levels above the window's class.
void designcomponent(tqwfld& window, const fmtref& cls, appfmt& fmt, short number, int16_t recordnumber,
                     int32_t level, crbtype* record, tqfld* container, bool readonly) {
  locptype at;
  window.getLocp(at, 0);
  str255 name;
  fmt.getfldname(number, name);
  tqfld* field = window.makecomponentobject(cls, recordnumber, fmt.getfldident(number), name, record,
                                            container ? container : &window, at);
  if (field == nullptr) return;
  field->setclasslevel(static_cast<int16_t>(level));
  if (level != 0) field->state(3) |= tqfld::kState3Inherited;
  field->state(5) = static_cast<uchar>(readonly ? field->state(5) | tqfld::kState5ReadOnlyClass
                                                 : field->state(5) & ~tqfld::kState5ReadOnlyClass);
  fldval info;
  fmt.getuserinfo(number, info);
  field->setUserinfo(info);
  windowfieldlist().setUdName(field->getWrfmtField(), field);
}

// The background objects in the window itself of class cls, level levels
// above the window's class: an object of a superclass keeps its record
// and level as its inheritance word. In a subwindow style is its style.
void makelevelbobjs(tqwfld& window, const fmtref& cls, int32_t level, const subwindowstyle* style) {
  classholder c(cls);
  if (c.get() == nullptr) return;
  constexpr int32_t kLinkRecordMask = 0xFFFF;
  constexpr int16_t kSuperRecord = 0x4000;
  constexpr int32_t kLevelShift = 16;
  const short count = c->getbfldcnt();
  // The class editor's fields of a class that may not be changed say so.
  const bool readonly = (window.state(2) & tqfld::kState2Design) && cls.isReadOnlyClass();
  for (short n = 1; n <= count; ++n) {
    const auto number = static_cast<short>(kFirstBackground + n);
    crbtype* record = convrec::definitionrow(c->getfldcrb(number, 0), n, convrec::objectdef(), convrec::kObjColumns);
    if (record == nullptr) continue;
    // Objects inside a container field are the container's.
    const int32_t link = record->getlong(convrec::kObjLink) & kLinkRecordMask;
    tqfld* container = link != 0 ? levelcontainer(window, link, level) : nullptr;
    if (link != 0 && container == nullptr) continue;
    const auto recordnumber = static_cast<int16_t>(level == 0 ? number : kSuperRecord);
    const int32_t inheritance = level == 0 ? 0 : n + (level << kLevelShift);
    tqbobj* object = nullptr;
    if ((window.state(2) & tqfld::kState2Design) && record->getlong(convrec::kObjType) == tqbobj::kComponent) {
      // A component object is a component field of its own.
      designcomponent(window, cls, *c.get(), number, recordnumber, level, record, container, readonly);
      continue;
    }
    if (window.state(2) & tqfld::kState2Design) {
      // In design every other object is a field of its own.
      tqfBobj* field = tqfBobj::makedesignfld(container ? container : &window, record, cls.app, recordnumber, inheritance, style);
      object = field ? field->object() : nullptr;
      if (field && readonly) field->state(5) |= tqfld::kState5ReadOnlyClass;
    } else {
      object = container ? bobjarray::makeContained(container, record, cls.app, style)
                       : window.makebobj(record, cls.app, style);
    }
    if (object == nullptr) continue;
    object->ident = c->getfldident(number);
    // Inside a tab pane or page pane it stands on the pane its record names
    // (or on every pane its list names).
    if (auto* panes = dynamic_cast<tqfTabPane*>(container); panes && !(window.state(2) & tqfld::kState2Design))
      panes->bobjFromRecord(object, record);
    // Inside a complex grid it stands in the cell its record names.
    if (auto* grid = dynamic_cast<tqfComplexGrid*>(container); grid && !(window.state(2) & tqfld::kState2Design))
      grid->bobjFromRecord(object, record);
    object->recordnumber = recordnumber;
    object->inheritance = inheritance;
    fldval info;
    c->getuserinfo(number, info);
    object->setUserinfo(info);
  }
}

}  // namespace

int32_t tqwfld::makeBobjs(const fmtref& cls, const locptype& loc, const subwindowstyle* style) {
  for (const auto& object : mBobjs) object->inval();
  mBobjs.clear();
  bobjarray::forgetContained(this);
  dropdesignbobjs(*this);
  mLoc = std::make_unique<locptype>(loc);
  // The objects of the superclasses come first, the most distant first,
  // then the class's own.
  const std::vector<fmtref> chain = classchain(cls, kBobjSuperLevels);
  for (size_t level = chain.size(); level-- > 0;) makelevelbobjs(*this, chain[level], static_cast<int32_t>(level), style);
  return static_cast<int32_t>(mBobjs.size());
}

bool tqwfld::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps && ps->dc)
    for (const auto& object : mBobjs) object->paint(ps->dc);
  return tqfld::paint(hwnd, ps);
}

// --- the class's header ---

namespace {

constexpr short kColGrid = 4, kColHelpId = 33, kColContextMenu = 34;
constexpr short kGridH = 1, kGridV = 2, kGridFirst = 3, kGridSecond = 4, kGridThird = 5;
constexpr uchar kGridBits[] = {tqwfld::kWfGridFirst, tqwfld::kWfGridSecond, tqwfld::kWfGridThird};
// A report's spacings are stored in thousandths of an inch.
constexpr int32_t kPointsPerInch = 72, kThousandths = 1000;

// The grid row of a header: five integers, the two spacings and the
// three flags (null: none, unless made for writing).
constexpr short kGridColumns = 5;
crbtype* gridrow(crbtype* header, bool forwrite) {
  static rdeftype* def = convrec::columnsdef(kGridColumns, "G", [](short) -> ffttype { return kInteger; });
  fldval* v = nullptr;
  header->getfvalp(kColGrid, v, forwrite ? 1 : 0);
  if (v == nullptr || (!forwrite && v->isnull())) return nullptr;
  return convrec::rowin(v, def, kGridColumns);
}

}  // namespace

void tqwfld::applyheader(crbtype* header) {
  if (header == nullptr) return;
  // The help id is kept as the bytes of its text.
  fldval* help = nullptr;
  header->getfvalp(kColHelpId, help, 0);
  std::string text;
  if (help && !help->isnull() && help->getbinlen() > 0) {
    text.resize(static_cast<size_t>(help->getbinlen()));
    int32_t n = 0;
    help->getbinary(static_cast<int32_t>(text.size()), reinterpret_cast<uchar*>(text.data()), n);
    text.resize(static_cast<size_t>(n));
  }
  if (text.empty()) {
    clearHelpContextId();
  } else {
    fldval id;
    id.setchar(str255(text.c_str(), kCsetPlatform), 0);
    setHelpContextId(id);
  }
  fldval* menu = nullptr;
  header->getfvalp(kColContextMenu, menu, 0);
  str255 name;
  if (menu && !menu->isnull()) menu->getchar(name, 0);
  setcontextmenu(name);
  crbtype* row = gridrow(header, false);
  if (row == nullptr) return;
  const auto spacing = [&](short col) {
    const int32_t v = row->getlong(col);
    return static_cast<int16_t>(v == 0 ? kDefaultSpacing : v);
  };
  mSpacingH = spacing(kGridH);
  mSpacingV = spacing(kGridV);
  for (short k = 0; k < 3; k++) {
    if (row->getlong(static_cast<short>(kGridFirst + k))) mWfFlags |= kGridBits[k];
    else mWfFlags &= static_cast<uchar>(~kGridBits[k]);
  }
}

void tqwfld::udSaveField(crbtype* record) {
  // A window field inside another window's tree (a subwindow) is a field
  // of that window: its record is an object record.
  if (parent() != nullptr) {
    tqfld::udSaveField(record);
    return;
  }
  if (record == nullptr) return;
  const bool report = fldkind() == kReportKind;
  const auto stored = [&](int16_t v) {
    return report ? (static_cast<int32_t>(v) * kThousandths + kPointsPerInch / 2) / kPointsPerInch : v;
  };
  // The row is fetched for writing: the column counts as changed.
  if (crbtype* row = gridrow(record, true)) {
    row->setlong(kGridH, stored(mSpacingH));
    row->setlong(kGridV, stored(mSpacingV));
    for (short k = 0; k < 3; k++) row->setlong(static_cast<short>(kGridFirst + k), (mWfFlags & kGridBits[k]) ? 1 : 0);
    record->setalt(kColGrid);
  }
  if (!report) {
    fldval id;
    getHelpContextId(id);
    str255 text;
    if (helpidistext() || id.getlong() != 0) id.getchar(text, 0);
    text.convcset(kCsetPlatform);
    const std::string_view bytes = text.view();
    fldval help;
    help.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    record->putfval(kColHelpId, help);
  }
  fldval menu;
  menu.setchar(contextmenu(), 0);
  record->putfval(kColContextMenu, menu);
}
