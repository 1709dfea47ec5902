// The subwindow field and the instance of the class it shows: the class
// and parameters calculations, changing the class with the instances kept
// or dropped, constructing and destructing what it shows, its size from
// the class, its notation and saving.

#include "windows/tqfsubwin.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/edmode.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldscale.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqfpush.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/instevents.h"
#include "library/tqiappinst.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"

namespace {

// The record's columns: the data name, the parameters calculation, the
// flag words, the 3D border kind and the class calculation.
constexpr short kObjDataName = 9;
constexpr short kObjParms = 11;
constexpr short kObjFlags = 12;
constexpr short kObjFlags2 = 13;
constexpr short kObj3DKind = 42;
constexpr short kObjClassCalc = 28;
// The first flag word's scroll bars; the second's options.
constexpr uint32_t kFlagHScroll = 1u << 13;
constexpr uint32_t kFlagVScroll = 1u << 14;
constexpr uint32_t kTransparent = 1u << 11;
constexpr uint32_t kKeepInstances = 1u << 26;
constexpr uint32_t kKeepSize = 1u << 28;
// The kinds of the two calculations: a class name, a parameter list.
constexpr short kClassCalcKind = 0;
constexpr short kParmsCalcKind = 9;
// The window class type the class calculation names.
constexpr short kWindowClassType = 2;
// The creation flag of a field made in design mode.
constexpr uchar kCreateDesign = 0x01;
// Lookup answers of the class calculation.
constexpr int16_t kFound = 0, kNoClass = 1;
// The border a subwindow's field takes (none when transparent at run
// time), and the room a border takes across the field.
constexpr int32_t kBorderNone = 0, kBorderPlain = 1;
constexpr int32_t kBorderInset = 2;
// The window's messages that its text settings changed and that it was
// moved into another field.
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged, kMsgMovedToParent = 1077;
// Border kinds that draw no line round the field: in design a grey frame
// shows its edge.
constexpr int32_t kBorderEdgeless11 = 11, kBorderEdgeless35 = 35;

// Notation attributes.
constexpr short kAttFieldsGroup = kAttObjs, kAttBackGroup = 152;
// A subwindow's parameters are its $text (kAttText) and its field text
// (kAttFieldText), both the calculation it gives the class it shows.
constexpr short kAttTransparent = 536;
constexpr short kAttKeepInstances = 1042, kAttKeepSize = 1087, kAttInstance = 1094;
// The text settings its fields that follow its text take from it too:
// the font (kAttFontNumber) and the text colour (kAttTextColour).
// What a transparent subwindow cannot take: scroll bars, border, colours
// and pattern.
constexpr short kOpaqueOnly[] = {kAttHScroll,    kAttVScroll, kAttHScrollPos, kAttVScrollPos, kAttBorderKind,
                                 kAttBackColour, kAttBackPattern, kAttForeColour, kAttLineStyle,  kAttBorderColour};
// What the property inspector shows afresh as the subwindow becomes
// transparent or opaque: the attributes that change with it.
constexpr short kOpaqueOnlyShown[] = {kAttHScroll,    kAttVScroll,    kAttBorderKind, kAttLineStyle, kAttBorderColour,
                                      kAttForeColour, kAttBackColour, kAttBackPattern, kAttBackTheme};
constexpr short kOpKind = 30;
// A name the field cannot keep.
constexpr int16_t kErrBadName = 1546;

bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

bool design(const tqfld* f) { return (const_cast<tqfld*>(f)->state(2) & tqfld::kState2Design) != 0; }

// The calculation's text (empty when there is none).
void calctext(const fldval& calc, const locptype& loc, str255& text) {
  text.clear();
  fldval out;
  if (FLDtextcalctext(calc, loc, out)) out.getchar(text, 0);
}

// A flag attribute: get, can-assign (always) and an assignment, which set
// carries out with the new value; false when not answered.
template <typename Set>
bool flagattrib(short op, bool now, bool given, fldval& v, fldval& result, Set set) {
  if (op == tqfld::kOpGet) return answer(result, now);
  if (op == tqfld::kOpCanAssign) return answer(result, true);
  if (op != tqfld::kOpAssign || !given) return false;
  set(v.getlong() != 0);
  return answer(result, true);
}

// What a calculation attribute answers besides an assignment: its text
// (get), whether it can be assigned, its kind of value. False for any
// other operation.
bool readcalc(short op, const fldval& calc, const locptype& loc, short kind, bool assignable, fldval& result) {
  if (op == tqfld::kOpGet) {
    str255 text;
    calctext(calc, loc, text);
    result.setchar(text, 0);
    return true;
  }
  if (op == tqfld::kOpCanAssign) return answer(result, assignable);
  if (op == kOpKind) {
    result.setlong(kind);
    return true;
  }
  return false;
}

// The task of the instance of the window-format field above a subwindow
// (null: none).
appinst* abovetask(const tqfSubwindow* field) {
  tqfld* const above = field ? field->parent() : nullptr;
  const auto* outer = dynamic_cast<const tqfWrfmt*>(above ? above->getWrfmtField() : nullptr);
  const appinst* inst = outer ? outer->getwinst() : nullptr;
  return inst ? inst->gettaskinst() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the instance

subwininst::subwininst(tqfSubwindow* field, const fmtref& cls, strxxx* name)
    : appinst(cls, name, nullptr, kInstSubwindow, abovetask(field)),
      mField(field),
      mFieldUnique(field ? field->uniqueid() : 0) {
  makeNotation();
}

void subwininst::makeNotation() {
  tqfld* const above = mField != nullptr && tqfld::isValid(mField) ? mField->parent() : nullptr;
  auto* const outer = dynamic_cast<tqfWrfmt*>(above ? above->getWrfmtField() : nullptr);
  tqitemref* const made = outer ? outer->makeNotation(getloc(), mField) : nullptr;
  auto* const item = dynamic_cast<tqiWndopenobj*>(made);
  if (item == nullptr) {
    delete made;
    return;
  }
  item->setinstattnum();
  setnotation(item, 1);
}

subwininst::~subwininst() {
  if (mField != nullptr && tqfld::isValid(mField) && mField->uniqueid() == mFieldUnique) mField->instancegone(this);
}

appinst* subwininst::getCwind() {
  tqfWndopen* w = mField ? mField->openwindow() : nullptr;
  return w ? w->getinst() : nullptr;
}

void subwininst::getFieldName(short field, strxxx& name) {
  name.clear();
  tqfld* f = mField ? mField->fldfromnum(field) : nullptr;
  if (f == nullptr) return;
  str255 own;
  mField->getUdName(f, own);
  name = own;
}

short subwininst::findField(const strxxx& name) {
  tqfld* f = mField ? mField->findfieldbyname(name) : nullptr;
  return f ? f->udnumber() : short{0};
}

bool subwininst::fieldmethods(short field, int32_t& place) {
  return tqfWrfmt::getwseqn(mField, field, place);
}

void subwininst::setfieldmethods(short field, int32_t place) { tqfWrfmt::setwseqn(mField, field, place); }

tqitemref* subwininst::getFieldNotation(short field) { return tqfWrfmt::fieldnotation(mField, this, field); }

void subwininst::forceclose(uchar destruct) {
  tqfWndopen* w = mField ? mField->openwindow() : nullptr;
  if (w == nullptr || w->isclosing() || (getflags() & kClosing)) {
    appinst::forceclose(destruct);
    return;
  }
  // The window goes, and the subwindow with it, which lets this go.
  w->closeOrDefer(destruct, 0, 1, 0);
}

// ---------------------------------------------------------------- making

int16_t tqfSubwindow::makefld(const fmtref& owner, crbtype* record, FLDcreateStruct& create, const locptype& loc,
                              tqfld*& out) {
  out = nullptr;
  auto* sub = new tqfSubwindow(nullptr, fmtref{}, static_cast<uint32_t>(record->getlong(kObjFlags2)));
  fldval* calc = nullptr;
  record->getfvalp(kObjClassCalc, calc, 0);
  if (calc != nullptr) sub->setclasscalc(*calc, loc);
  calc = nullptr;
  record->getfvalp(kObjParms, calc, 0);
  if (calc != nullptr) sub->setparms(*calc, loc);
  fmtref cls;
  const int16_t found = sub->getClass(cls);
  // In the class editor a subwindow whose class is not there is made
  // empty, to be given one.
  const bool designing = (create.flags & kCreateDesign) != 0 ||
                         (create.parent != nullptr && (create.parent->state(2) & kState2Design) != 0);
  int16_t err = found == kFound || designing ? 0 : kErrNoClass;
  if (err == 0 && cls.app == owner.app && cls.cls == owner.cls) err = kErrOwnClass;
  if (err != 0) {
    delete sub;
    return err;
  }
  sub->setfref(cls);
  sub->setfieldnumber(create.fieldnumber);
  sub->insert(create.parent, create.insertafter);
  sub->embed();
  out = sub;
  return 0;
}

tqfSubwindow::tqfSubwindow(FLDcreateStruct* create, const fmtref& cls, uint32_t flags)
    : tqfWrfmt(kKind, cls),
      mTransparent((flags & kTransparent) != 0),
      mKeepInstances((flags & kKeepInstances) != 0),
      mKeepSize((flags & kKeepSize) != 0) {
  if (create != nullptr) {
    setfieldnumber(create->fieldnumber);
    insert(create->parent, create->insertafter);
    embed();
  }
  mParmsCalc.setcalc(kParmsCalcKind, nullptr, 0);
  setFlags();
  // A transparent subwindow shows what lies behind it.
  if (mTransparent) state(1) |= kState1ParentBackground;
}

tqfSubwindow::~tqfSubwindow() {
  // Kept contents go with the field (their destruct methods ran when the
  // window closed, or run now).
  tqfWndopen* window = openwindow();
  while (!mKept.empty()) {
    std::unique_ptr<kept> k = std::move(mKept.front());
    mKept.erase(mKept.begin());
    dropkept(*k, window);
  }
  if (mInst == nullptr) return;
  subwininst* inst = mInst;
  mInst = nullptr;
  inst->release();
  inst->forceclose(1);
}

void tqfSubwindow::embed() {
  // Its window is the one of the field it sits in (which keeps owning it).
  wfflags() |= kWfEmbedded;
  tqfld* const above = parent();
  tqwfld* const outer = above ? above->getWrfmtField() : nullptr;
  mWnd = outer ? outer->getwnd() : nullptr;
}

void tqfSubwindow::setFlags() {
  // Never a tab stop, never the current field: its fields are.
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

appinst* tqfSubwindow::getwinst() const { return mInst; }

bool tqfSubwindow::setup(FLDcreateStruct* create) {
  FLDcreateStruct defaults;
  FLDcreateStruct& c = create ? *create : defaults;
  if ((c.flags & kCreateDesign) != 0 || design(this)) c.exstyle |= kWSEredrawWhole;
  return tqfWrfmt::setup(&c);
}

void tqfSubwindow::recordApplied() {
  // Whatever border and scroll bars its record keeps, a transparent
  // subwindow shows no scroll bar, no border outside design mode and a
  // plain one in design.
  if (!mTransparent) return;
  setscrollstyle(0);
  setstyleborder(design(this) ? kBorderPlain : kBorderNone);
}

void tqfSubwindow::udSetData(uchar redraw) { setdata(redraw); }

void tqfSubwindow::udVisChanged() {
  if (design(this)) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
  for (tqfld* c = firstchild(); c != nullptr; c = c->nextsibling()) c->udVisChanged();
}

void tqfSubwindow::instancegone(const subwininst* inst) {
  if (mInst == inst) mInst = nullptr;
  for (auto& k : mKept)
    if (k->inst == inst) k->inst = nullptr;
}

tqfWndopen* tqfSubwindow::openwindow() const {
  for (tqfld* f = parent(); f != nullptr; f = f->parent())
    if (auto* w = dynamic_cast<tqfWndopen*>(f)) return w;
  return nullptr;
}

bool tqfSubwindow::wClose(uchar restart, uchar ask) {
  tqfWndopen* const window = openwindow();
  return window != nullptr && window->wClose(restart, ask);
}

void tqfSubwindow::init(const strxxx& name) {
  if (mInst != nullptr || !fmtref::isvalid(getfref())) return;
  str255 own(name);
  mInst = new subwininst(this, getfref(), own.empty() ? nullptr : &own);
  // Shown at another size than its class's, the content is made where
  // that change of size would have floated it.
  int32_t width = 0, height = 0;
  if (classextent(true, width, height)) {
    mWidthChange = this->width() - width;
    mHeightChange = this->height() - height;
  }
  makeFields(mInst->getloc());
  mWidthChange = mHeightChange = 0;
}

// ---------------------------------------------------------------- the class

int16_t tqfSubwindow::getClass(fmtref& cls) {
  short error = kNoClass;
  const bool found = wrfmt::getformatfromdata(classCalc, mClassLoc, kWindowClassType, cls, &error);
  if (!found) return error;
  return fmtref::isvalid(cls) ? kFound : kNoClass;
}

void tqfSubwindow::getclasstext(str255& text) { calctext(classCalc, mClassLoc, text); }

void tqfSubwindow::setclasscalc(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  classCalc.makefrom(given);
  mClassLoc = loc;
}

void tqfSubwindow::setparms(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  mParmsCalc.makefrom(given);
  if (mParmsCalc.gettype() != fftCalculation) mParmsCalc.setcalc(kParmsCalcKind, nullptr, 0);
  mParmsLoc = loc;
}

void tqfSubwindow::setClass(const strxxx& text, bool noRebuild) {
  fldval calc;
  str255 t(text);
  if (t.empty() || calc.toksetcalc(mClassLoc, kClassCalcKind, t.cset(), t.chars(), t.len()) != 0)
    calc.setcalc(kClassCalcKind, nullptr, 0);
  classCalc.makefrom(calc);
  if (!noRebuild) rebuildFromClass();
}

void tqfSubwindow::clearcontent() {
  // A field of the content that holds the window's default or cancel
  // button role gives it up first.
  tqfWndopen* window = openwindow();
  for (tqfld* f = nullptr; belowChild(f, 1, 0);) {
    if (window == nullptr) break;
    if (const int32_t role = window->hasButton(f); role == 1 || role == 2)
      window->setButton(nullptr, static_cast<uint32_t>(role));
  }
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling()) setUdName(f, str255());
  while (firstchild() != nullptr) delete firstchild();
  if (mInst != nullptr) {
    subwininst* inst = mInst;
    mInst = nullptr;
    inst->release();
    inst->forceclose(0);
  }
}

void tqfSubwindow::rebuildFromClass() {
  fmtref cls;
  if (getClass(cls) > kNoClass) return;
  const fmtref now = getfref();
  if (cls.app == now.app && cls.cls == now.cls) return;
  tqfWndopen* window = openwindow();
  const bool runtime = !design(this);
  const bool keeping = runtime && mKeepInstances;
  const int32_t unique = uniqueid();
  if (runtime && window != nullptr) {
    if (keeping && fmtref::isvalid(now)) {
      if (mInst != nullptr) mInst->customattrib(kMsgSuspend);
      if (!tqfld::isValid(this) || uniqueid() != unique) return;
      saveInstance(true);
    } else if (!keeping) {
      constructcontent(1);
      if (!tqfld::isValid(this) || uniqueid() != unique || window->closedeferred()) return;
    }
  }
  // What was not put aside goes.
  clearcontent();
  setfref(cls);
  if (fmtref::isvalid(cls)) {
    bool restored = false;
    if (keeping && restoreInstance(true)) {
      restored = true;
      if (window != nullptr) window->setedmode(kEdmodeStack, 0, 1);
      if (mInst != nullptr) mInst->customattrib(kMsgResume);
      if (!tqfld::isValid(this) || uniqueid() != unique) return;
    }
    if (!mKeepSize) setSizeFromClass(1);
    if (!restored) {
      init(str255());
      if (window != nullptr) {
        window->setedmode(kEdmodeStack, 0, 1);
        if (runtime) constructcontent(0);
      }
    }
  }
  if (tqfld::isValid(this) && uniqueid() == unique) {
    udSetData(1);
    inval(nullptr);
  }
}

bool tqfSubwindow::classextent(bool resolution, int32_t& width, int32_t& height) const {
  classholder c(getfref());
  if (c.get() == nullptr) return false;
  qrect b = wrprops::getwbnd(*c.get());
  tqappfile* const lib = getfref().app;
  double h = 1, v = 1;
  if (!(state(2) & kState2Design) && FLDscaleFactors(lib, h, v)) scalerect(b, h, v, false);
  if (resolution) GDIscaleRect(&b, FLDresolutionWord(lib));
  const int32_t inset = styleborder() == kBorderNone ? 0 : kBorderInset;
  width = b.right - b.left + (hasscrollbar(false) ? kScrollBarSize : 0) + inset + 1;
  height = b.bottom - b.top + (hasscrollbar(true) ? kScrollBarSize : 0) + inset + 1;
  return true;
}

void tqfSubwindow::setSizeFromClass(uchar redraw) {
  int32_t width = 0, height = 0;
  if (!classextent(false, width, height)) return;
  if (!haswindow()) {
    setbounds(top(), left(), height, width);
    if (redraw) inval(nullptr);
    return;
  }
  // A subwindow placed as a window component keeps the size it has there.
  const auto component = static_cast<uint32_t>(WNDgetWindowLong(frameHwnd(), kLongComponent));
  if (component != 0 && component != kCompOrdinary) return;
  // The window takes the size at its top left corner; the field keeps
  // that size as the records of its window's class hold it.
  qrect r;
  getHwndRect(&r);
  WNDmoveWindow(frameHwnd(), r.left, r.top, width, height, redraw);
  qrect size{0, 0, height - 1, width - 1};
  const auto* outer = dynamic_cast<const tqfWrfmt*>(parent() ? parent()->getWrfmtField() : nullptr);
  FLDscaleToDesign(outer ? outer->getfref().app : nullptr, size, design(this));
  setbounds(top(), left(), size.bottom - size.top + 1, size.right - size.left + 1);
  if (isdesignselected()) flddesignsvc().resetknobs(getWField(), false);
}

subwindowstyle tqfSubwindow::enclosingstyle() const {
  subwindowstyle style;
  style.font = textspec().font;
  style.style = textspec().style;
  style.colour = textspec().colour;
  style.hoffset = mWidthChange;
  style.voffset = mHeightChange;
  return style;
}

// ---------------------------------------------------------------- constructing and keeping

void tqfSubwindow::constructcontent(uchar destruct) {
  tqfWndopen* window = openwindow();
  if (window == nullptr) {
    // Outside an open window this is the error of a field without one.
    getWndopenField(1);
    return;
  }
  if (window->isclosing() && !mDestroyingKept) destructSavedInstances();
  subwininst* inst = mInst;
  if (inst == nullptr) return;
  instDestroyNotify watch(inst);
  if (destruct) inst->destruct(0);
  if (watch.alive()) constructfields(inst, destruct);
  if (destruct || !watch.alive() || window->closedeferred()) return;
  // The parameters calculation gives the construct method its values.
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  fldval parms(mParmsCalc);
  if (parms.gettype() == fftCalculation) parms.getcalc(kind, tokens, n, lock);
  fldval done;
  inst->construct(mParmsLoc, n > 0 ? tokens : nullptr, n > 0 ? n : 0, done, 0);
}

void tqfSubwindow::showhide(kept& k, bool show) {
  for (size_t i = 0; i < k.fields.size(); ++i) {
    tqfld* f = k.fields[i];
    // A component of the window stands back as an ordinary child while
    // hidden, and takes its place again when shown.
    if (f->haswindow()) {
      HWNDstruct* const frame = f->frameHwnd();
      if (!show) k.components[i] = static_cast<uint32_t>(WNDgetWindowLong(frame, kLongComponent));
      if (k.components[i] != kCompOrdinary) WNDchangeComponentId(frame, show ? k.components[i] : kCompOrdinary);
    }
    if (show) {
      if (!k.hidden[i]) continue;
      f->state(4) &= static_cast<uchar>(~kState4UserInvisible);
    } else {
      k.hidden[i] = (f->state(4) & kState4UserInvisible) == 0;
      if (!k.hidden[i]) continue;
      f->state(4) |= kState4UserInvisible;
    }
    f->udVisChanged();
  }
}

void tqfSubwindow::saveInstance(bool hide) {
  if (!mKeepInstances || design(this) || !fmtref::isvalid(getfref())) return;
  auto k = std::make_unique<kept>();
  k->cls = getfref();
  k->inst = mInst;
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling()) {
    k->fields.push_back(f);
    str255 name;
    getUdName(f, name);
    k->names.push_back(name);
    k->hidden.push_back(false);
    k->components.push_back(kCompOrdinary);
  }
  if (hide) showhide(*k, false);
  // The fields stay alive, out of the tree and nameless until they come
  // back.
  for (tqfld* f : k->fields) {
    setUdName(f, str255());
    f->remove();
  }
  mInst = nullptr;
  mKept.insert(mKept.begin(), std::move(k));
}

bool tqfSubwindow::restoreInstance(bool show) {
  if (!mKeepInstances || design(this)) return false;
  const fmtref cls = getfref();
  for (auto at = mKept.begin(); at != mKept.end(); ++at) {
    kept& k = **at;
    if (k.cls.app != cls.app || k.cls.cls != cls.cls) continue;
    mInst = k.inst;
    for (size_t i = 0; i < k.fields.size(); ++i) {
      k.fields[i]->insert(this, lastchild());
      setUdName(k.fields[i], k.names[i]);
    }
    if (show) showhide(k, true);
    mKept.erase(at);
    return true;
  }
  return false;
}

void tqfSubwindow::dropkept(kept& k, tqfWndopen* window) {
  // Its fields come back under this field for their destruct messages,
  // which go through its own instance.
  subwininst* shown = mInst;
  mInst = k.inst;
  // The kept fields take their numbers' names with them as they go: the
  // shown fields' names are put back after.
  std::vector<tqfld*> own;
  std::vector<str255> names;
  for (tqfld* f = firstchild(); f != nullptr; f = f->nextsibling()) {
    own.push_back(f);
    names.emplace_back();
    getUdName(f, names.back());
  }
  for (tqfld* f : own) f->remove();
  for (tqfld* f : k.fields) f->insert(this, lastchild());
  if (window != nullptr && mInst != nullptr) {
    instDestroyNotify watch(mInst);
    mInst->destruct(0);
    if (watch.alive()) constructfields(mInst, 1);
  }
  while (firstchild() != nullptr) delete firstchild();
  if (mInst != nullptr) {
    subwininst* inst = mInst;
    mInst = nullptr;
    inst->release();
    inst->forceclose(0);
  }
  mInst = shown;
  for (size_t i = 0; i < own.size(); ++i) {
    own[i]->insert(this, lastchild());
    setUdName(own[i], names[i]);
  }
}

void tqfSubwindow::destructSavedInstances() {
  if (mDestroyingKept) return;
  mDestroyingKept = true;
  tqfWndopen* window = openwindow();
  while (!mKept.empty()) {
    std::unique_ptr<kept> k = std::move(mKept.front());
    mKept.erase(mKept.begin());
    dropkept(*k, window);
  }
  mDestroyingKept = false;
}

// ---------------------------------------------------------------- display

uint32_t tqfSubwindow::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg == kMsgTextSpecChanged)
    for (tqfld* c = firstchild(); c != nullptr; c = c->nextsibling())
      if (c->state(1) & kState1SubwindowText) c->takesubwindowtext();
  if (msg == kMsgMovedToParent && appinst::isvalid(mInst)) mInst->makeNotation();
  return tqfWrfmt::WndProc(hwnd, msg, wParam, lParam, extra);
}

bool tqfSubwindow::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  const bool painted = tqfWrfmt::paint(hwnd, ps);
  if (!design(this) || ps == nullptr || ps->dc == nullptr) return painted;
  paintDesign(hwnd, ps->dc, nullptr);
  const int32_t border = styleborder();
  const bool edgeless = border == kBorderNone || border == kBorderEdgeless11 || border == kBorderEdgeless35;
  if (!hasscrollbar(false) && !hasscrollbar(true) && edgeless) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    paintGrayFrame(ps->dc, &client, state(3) & kState3Inherited);
  }
  return painted;
}

// ---------------------------------------------------------------- input

bool tqfSubwindow::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  tqfld* const above = parent();
  if (!mTransparent || design(this) || above == nullptr || point == nullptr)
    return tqfWrfmt::mouse(hwnd, msg, key, point, mayRunMethods);
  qpoint at = *point;
  if (haswindow() && above->haswindow()) {
    WNDmapWindowPoint(hwnd ? hwnd : this->hwnd(), above->hwnd(), &at);
  } else {
    // Without windows both places are the record's, in the parent.
    at.h += left() - (above == openwindow() ? 0 : above->left());
    at.v += top() - (above == openwindow() ? 0 : above->top());
  }
  return above->mouse(above->hwnd(), msg, key, &at, mayRunMethods);
}

bool tqfSubwindow::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            uchar mayRunMethods) {
  if (msg == kMsgDragDrop && mTransparent && !design(this)) {
    if (wParam == kDragCanDrop) return false;
    if (wParam == kDragSearchParent) return true;
  }
  return tqfWrfmt::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}

// ---------------------------------------------------------------- notation and saving

void tqfSubwindow::settransparent(bool on) {
  if (on == mTransparent) return;
  mTransparent = on;
  if (on) {
    setscrollstyle(0);
    setstyleborder(design(this) ? kBorderPlain : kBorderNone);
    state(1) |= kState1ParentBackground;
  } else {
    setstyleborder(kBorderPlain);
    state(1) &= static_cast<uchar>(~kState1ParentBackground);
  }
  inval(nullptr);
  for (short shown : kOpaqueOnlyShown) flddesignsvc().inspectorline(shown);
}

bool tqfSubwindow::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                            fldval& result) {
  if (operation == kOpAssign) modified(1);
  const bool runtime = !design(this);
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  if (subItem == 0 && mTransparent && (operation == kOpAssign || operation == kOpCanAssign))
    for (short a : kOpaqueOnly)
      if (a == attribute) return answer(result, false);
  if (subItem != 0 && attribute != kAttFieldsGroup && attribute != kAttBackGroup && attribute != kAttRedraw &&
      attribute != kAttInstance)
    return tqfWrfmt::udAttrib(item, attribute, operation, subItem, params, result);
  switch (attribute) {
    case kAttName: {
      // Its name is the one the window-format field it sits in keeps.
      tqfld* const above = parent();
      tqwfld* const outer = above ? above->getWrfmtField() : nullptr;
      if (outer == nullptr) break;
      if (operation == kOpGet) {
        str255 name;
        outer->getUdName(this, name);
        if (name.empty()) stri(fieldnumber(), name);
        result.setchar(name, 0);
        return true;
      }
      if (operation == kOpCanAssign) return answer(result, true);
      if (operation != kOpAssign || !given) break;
      str255 name;
      if (!tqitemref::nametext(v, name)) {
        setrterror(kErrBadName);
        return answer(result, false);
      }
      stripblank(name, 1, 1);
      return answer(result, outer->setUdName(this, name));
    }
    case kAttDataName: {
      if (operation == kOpCanAssign) return answer(result, true);
      if (operation == kOpGet) {
        fldfnxn ref;
        str255 name;
        if (udGetFnXn(ref)) dmcGetname(ref, 0, name);
        result.setchar(name, 0);
        return true;
      }
      if (operation != kOpAssign || !given) break;
      fldfnxn ref;
      if (!getparmval(item, 1, params, ref)) return answer(result, false);
      fldfnxn now;
      udGetFnXn(now);
      if (!now.equal(ref, 1)) {
        setdataname(ref);
        udSetData(1);
        if (!runtime) inval(nullptr);
      }
      return answer(result, true);
    }
    case kAttText:
    case kAttFieldText: {
      if (readcalc(operation, mParmsCalc, mParmsLoc, kParmsCalcKind, !runtime, result)) return true;
      if (operation != kOpAssign || !given) break;
      str255 text;
      v.getchar(text, 0);
      fldval calc;
      if (text.empty())
        calc.setcalc(kParmsCalcKind, nullptr, 0);
      else if (calc.toksetcalc(mParmsLoc, kParmsCalcKind, text.cset(), text.chars(), text.len()) != 0)
        return answer(result, false);
      setparms(calc, mParmsLoc);
      return answer(result, true);
    }
    case kAttTransparent:
      if (flagattrib(operation, mTransparent, given, v, result, [&](bool on) { settransparent(on); })) return true;
      break;
    case kAttClassName: {
      if (readcalc(operation, classCalc, mClassLoc, kClassCalcKind, true, result)) return true;
      if (operation == kOpList) {
        // The choices: the window classes of the calculation's library.
        attnums::doPropList(result, mClassLoc.app, kWindowClassType);
        return true;
      }
      if (operation != kOpAssign || !given) break;
      str255 text;
      v.getchar(text, 0);
      setClass(text, true);
      rebuildFromClass();
      return answer(result, true);
    }
    case kAttKeepInstances:
      if (flagattrib(operation, mKeepInstances, given, v, result, [&](bool on) {
            // Switched off, the contents kept go at once.
            if (!on && runtime && !mKept.empty()) destructSavedInstances();
            mKeepInstances = on;
          }))
        return true;
      break;
    case kAttHScroll:
    case kAttVScroll:
    case kAttHScrollPos:
    case kAttVScrollPos:
    case kAttBorderKind: {
      // Opaque, it takes them as any field; a scroll bar given or taken
      // away in design shows at once.
      if (!udAttribSupport(item, attribute, operation, subItem, params, result)) break;
      if (operation == kOpAssign && !runtime && (attribute == kAttHScroll || attribute == kAttVScroll)) inval(nullptr);
      return true;
    }
    case kAttFontNumber:
    case kAttFontSize:
    case kAttTextStyle:
    case kAttTextColour: {
      // Its text settings are the ones any field shares; assigned, the
      // fields that follow its text are given them as well.
      if (operation != kOpAssign) {
        if (udAttribSupport(item, attribute, operation, subItem, params, result)) return true;
        break;
      }
      if (!udAttribSupport(item, attribute, operation, subItem, params, result)) break;
      if (result.getlong() == 0) return true;
      for (tqfld* c = firstchild(); c != nullptr; c = c->nextsibling()) {
        if ((c->state(1) & kState1SubwindowText) == 0) continue;
        fldval done;
        c->udAttrib(item, attribute, operation, subItem, params, done);
      }
      return true;
    }
    case kAttKeepSize:
      if (flagattrib(operation, mKeepSize, given, v, result, [&](bool on) { mKeepSize = on; })) return true;
      break;
    case kAttInstance:
      if (operation == kOpGet && runtime && mInst != nullptr) {
        // A plain instance item: the instance's own item is this field's.
        result.setitemref(new tqiAppinst(mInst, nullptr, 0, nullptr), 1);
        return true;
      }
      break;
    default:
      break;
  }
  return tqfWrfmt::udAttrib(item, attribute, operation, subItem, params, result);
}

void tqfSubwindow::udSaveField(crbtype* record) {
  tqfWrfmt::udSaveField(record);
  record->setlong(convrec::kObjType, kFieldType);
  auto flags2 = static_cast<uint32_t>(record->getlong(kObjFlags2));
  flags2 = mTransparent ? flags2 | kTransparent : flags2 & ~kTransparent;
  flags2 = mKeepInstances ? flags2 | kKeepInstances : flags2 & ~kKeepInstances;
  flags2 = mKeepSize ? flags2 | kKeepSize : flags2 & ~kKeepSize;
  record->setlong(kObjFlags2, static_cast<int32_t>(flags2));
  auto flags = static_cast<uint32_t>(record->getlong(kObjFlags));
  flags = hasscrollbar(true) ? flags | kFlagVScroll : flags & ~kFlagVScroll;
  flags = hasscrollbar(false) ? flags | kFlagHScroll : flags & ~kFlagHScroll;
  record->setlong(kObjFlags, static_cast<int32_t>(flags));
  if (mTransparent) record->setlong(kObj3DKind, 1);
  fldfnxn ref;
  if (udGetFnXn(ref)) record->setfnxn(kObjDataName, mClassLoc, ref);
  // The record takes over the bytes of the value it is given: it is given
  // copies, so that the field keeps its own calculations.
  fldval classcalc(classCalc), parms(mParmsCalc);
  record->putfval(kObjClassCalc, classcalc);
  record->putfval(kObjParms, parms);
}
