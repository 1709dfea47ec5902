// The window-format field's fields copied, replaced and found (by name,
// unique number and field number), and the notation and attributes of
// the fields it holds.

#include "engine/notation/attcodes.h"
#include "windows/tqfwrfmt.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/sets.h"
#include "engine/edmode.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/method/clipfield.h"
#include "engine/notation/tasksvc.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "engine/tqcsent.h"
#include "engine/stacks.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldscale.h"
#include "fields/oldedwc.h"
#include "fields/rowpaint.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqibobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmultrans.h"
#include "fields/tqfhlist.h"
#include "fields/tqfulist.h"
#include "fields/tqffontcombo.h"
#include "fields/tqfextcomp.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "library/instevents.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappinst.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"
#include "windows/tqfsubwin.h"
#include "windows/tqiwndopen.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"
#include "windows/wrcomp.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"
#include "windows/tqfwrfmtrec.h"

using namespace wrfmtrec;

namespace {

// The token of a data name as a binary value; false when none is made.
bool tokenvalue(fldfnxn& name, fldval& value) {
  int32_t length = 0;
  name.gettoken(0, nullptr, length);
  std::vector<uchar> token(static_cast<size_t>(std::max(length, 1)));
  if (length <= 0 || !name.gettoken(length, token.data(), length)) return false;
  value.setbinary(kBinary, token.data(), length, 0);
  return true;
}

// The data name a binary value holds the token of, read at loc; false
// when it holds no whole token.
bool tokenname(const locptype& loc, fldval& value, fldfnxn& name) {
  if (value.gettype() != kBinary) return false;
  const int32_t room = value.getbinlen();
  if (room <= 0) return false;
  std::vector<uchar> token(static_cast<size_t>(room));
  int32_t length = 0;
  value.getbinary(room, token.data(), length);
  int32_t end = length;
  return length > 0 && name.setfromtoken(loc, token.data(), 0, end) && end == length;
}

}  // namespace

bool tqfWrfmt::fnxnException(fldfnxn& name, short mode, fldval& value) {
  locptype loc;
  getLocp(loc, 1);
  fldfnxn given;
  switch (mode) {
    case kExcToNotation: {
      if (!tokenname(loc, value, given)) return false;
      str255 text;
      dmcGetname(given, 1, text);
      value.setchar(text, 0);
      return true;
    }
    case kExcToStored: {
      str255 text;
      value.getchar(text, 0);
      if (!text.empty()) {
        int32_t errpos = 0, errlen = 0;
        if (given.setfromname(loc, text.cset(), text.chars(), text.len(), errpos, errlen, 0) != 0 ||
            given.isempty1())
          return false;
      }
      return tokenvalue(given, value);
    }
    case kExcApply: {
      fldval old;
      if (!tokenname(loc, value, given) || !tokenvalue(name, old)) return false;
      name = given;
      value = std::move(old);
      return true;
    }
    default:
      return false;
  }
}

std::unique_ptr<crbtype> tqfWrfmt::modelrecord(appfmt& fmt, tqfld* model) {
  // The model's record of the class, when it has one, with what the model
  // is now written over it.
  const short from = model->getWrfmtField() == this ? classrecord(fmt, model) : short{0};
  crbtype* own = from >= 1 ? ownrecord(fmt, from) : nullptr;
  short err = 0;
  std::unique_ptr<crbtype> record(own ? new crbtype(own, err) : new crbtype(convrec::objectdef(), 0, 1, err));
  if (err != 0) return nullptr;
  model->saveStyledField(record.get());
  // Most fields do not save the variable they show: a model of another
  // window or class level gives the one of the record it was made from,
  // which the copy's class takes over with the other variables the record
  // names.
  if (own == nullptr) takedataname(model, record.get());
  return record;
}

void tqfWrfmt::takedataname(tqfld* model, crbtype* record) {
  fldval* saved = nullptr;
  record->getfvalp(kColDataName, saved, 0);
  if (saved != nullptr && !saved->isempty()) return;
  auto* home = dynamic_cast<tqfWrfmt*>(model->getWrfmtField());
  superinst* inst = nullptr;
  fmtref cls;
  if (home == nullptr || !home->getFieldClass(0, model, inst, cls)) return;
  classholder defining(cls);
  if (defining.get() == nullptr) return;
  // A field of the window's own class is known by its ident there (the
  // numbers move when a field goes), an inherited one by its record.
  const short n = model->classlevel() == 0 ? classrecord(*defining.get(), model) : home->definednumber(model);
  crbtype* const source = n >= 1 && n <= defining->getownfldcnt() ? ownrecord(*defining.get(), n) : nullptr;
  fldval* name = nullptr;
  if (source != nullptr) source->getfvalp(kColDataName, name, 0);
  if (name != nullptr && !name->isempty()) record->putfval(kColDataName, *name);
}

bool tqfWrfmt::sourceof(tqitemref* item, fieldsource& source) {
  if (auto* other = dynamic_cast<tqiWndopenobj*>(item)) {
    tqfld* const model = other->getfld();
    classholder c(mRef);
    if (model == nullptr || c.get() == nullptr || (source.record = modelrecord(*c.get(), model)) == nullptr) return false;
    modelmethods(model, source.methods, source.from);
    return true;
  }
  auto* object = dynamic_cast<tqiAppfmtobj*>(item);
  if (object == nullptr || object->isback()) return false;
  classholder other(object->fref());
  const short n = other.get() != nullptr ? object->getfldno() : static_cast<short>(0);
  crbtype* stored = n >= 1 ? ownrecord(*other.get(), n) : nullptr;
  if (stored == nullptr) return false;
  short err = 0;
  source.record = std::make_unique<crbtype>(stored, err);
  if (err != 0) return false;
  // The field runs the methods of the record's field in its class (a
  // group of another class level, or none recorded: the record's own).
  const int32_t owner = other->udMethod(n);
  source.methods = object->fref();
  source.from = owner != 0 && (owner >> kLevelShift) == 0 ? static_cast<short>(owner) : n;
  return true;
}

tqfld* tqfWrfmt::addcopy(tqfld* container, tqitemref* item, tqfld* next, bool after) {
  tqfld* place = nullptr;
  tqfld* const owner = addplace(container, next, after, place);
  fieldsource source;
  if (owner == nullptr || !sourceof(item, source)) return nullptr;
  classholder c(mRef);
  if (c.get() == nullptr) return nullptr;
  // The record's names are the window's, as its class's records are.
  locptype loc;
  getLocp(loc, 1);
  return create1fld(*c.get(), source.record.get(), owner, place, loc, source.methods, source.from);
}

bool tqfWrfmt::replacefield(tqfld* old, crbtype* record, const fmtref& methods, short from) {
  if (!tqfld::isValid(old) || old == this || !ownfield(old) || old->getWrfmtField() != this || record == nullptr ||
      !appinst::isvalid(getwinst()))
    return false;
  classholder c(mRef);
  if (c.get() == nullptr) return false;
  std::unique_ptr<crbtype> moved;
  record = inlibrary(record, methods, moved);
  if (record == nullptr) return false;
  // The new field takes the old one's number, name and place among its
  // siblings; it is made before the old one goes, so that a field that
  // cannot be made leaves the old one as it was. The class takes the
  // record's variables last of all before it is made: nothing refuses the
  // field after that (a field is made for every record).
  str255 name;
  getUdName(old, name);
  record->setlong(convrec::kObjLink, 0);
  locptype loc;
  getLocp(loc, 1);
  if (!takevariables(record, methods)) return false;
  tqfld* made = make1fld(*c.get(), old->udnumber(), old->fieldnumber(), record, old->parent(), old->prevsibling(),
                         name, loc);
  if (made == nullptr) return false;
  // The old field goes as a deleted one does, then leaves its number and
  // name to the new one: its going renumbers no field.
  const int32_t unique = made->uniqueid();
  if (retirefield(old)) {
    old->state(3) &= static_cast<uchar>(~kState3UserDefined);
    delete old;
  }
  if (!tqfld::isValid(made) || made->uniqueid() != unique) return false;
  startfield(made, methods, from);
  return true;
}

crbtype* tqfWrfmt::inlibrary(crbtype* record, const fmtref& methods, std::unique_ptr<crbtype>& moved) {
  if (!fmtref::isvalid(methods) || methods.app == mRef.app) return record;
  moved = refiled(record, methods.app);
  return moved.get();
}

bool tqfWrfmt::takevariables(crbtype* record, const fmtref& methods) {
  if (!fmtref::isvalid(methods) || (methods.app == mRef.app && methods.cls == mRef.cls)) return true;
  return wrcarryvariables(mRef, methods, record) == 0;
}

std::unique_ptr<crbtype> tqfWrfmt::refiled(crbtype* record, tqappfile* source) {
  constexpr short kOnly = 1;
  short err = 0;
  // The new class's bytes, which only its row is wanted of.
  ownedhandle fresh;
  std::unique_ptr<appfmt> there(appfmt::makenew(kFmtWindow, fresh.h, source, &err));
  lsttype* list = err == 0 && there != nullptr ? there->getfldcrb(kOnly, 1) : nullptr;
  if (list == nullptr) return nullptr;
  auto* copy = new crbtype(record, err);
  if (err != 0) {
    delete copy;
    return nullptr;
  }
  fldval nested;
  nested.setcrbptr(copy, 1);
  list->putcval(kOnly, kFldColDefinition, nested);
  there->setalt(kFmtColFields);
  ownedhandle block;
  handle& bytes = block.h;
  if (there->addfiletab(fileclasses(source)) != 0 || !there->getfmthan(bytes)) return nullptr;
  std::unique_ptr<appfmt> here(appfmt::makenew(kFmtWindow, bytes, mRef.app, &err));
  if (err != 0 || here == nullptr) return nullptr;
  tqappfile* const lib = mRef.app;
  if (here->remfiletab(1, [lib](const std::string& name) { return fileclassnamed(lib, name); }) != 0) return nullptr;
  crbtype* const done = wrrec::recordof(*here, kOnly, 0);
  if (done == nullptr) return nullptr;
  auto out = std::make_unique<crbtype>(done, err);
  return err == 0 ? std::move(out) : nullptr;
}

bool tqfWrfmt::nextall(tqfld*& f) {
  if (f == nullptr) {
    f = firstchild();
    return f != nullptr;
  }
  // A subwindow's fields follow it; those of other containers are theirs.
  if (f->kind() == tqfSubwindow::kKind && f->firstchild()) {
    f = f->firstchild();
    return true;
  }
  for (tqfld* at = f; at && at != this; at = at->parent())
    if (at->nextsibling()) {
      f = at->nextsibling();
      return true;
    }
  f = nullptr;
  return false;
}

bool tqfWrfmt::namedas(const tqfld* field, const strxxx& name) const {
  str255 own;
  getUdName(field, own);
  if (own.empty()) own = str255(std::to_string(field->fieldnumber()).c_str(), name.cset());
  return own.len() == name.len() && own.compare(name, 1) == 0;
}

short tqfWrfmt::wantedlevel(const superinst* inst) const {
  appinst* const own = getwinst();
  if (inst == nullptr || own == nullptr || !superinst::isvalid(inst) || inst->gettop() != own) return 0;
  return inst->getlevel();
}

bool tqfWrfmt::preferlevel(short candidate, short best, short wanted) {
  if (candidate == best) return false;
  if (candidate > wanted) return candidate < best || best < wanted;
  return candidate < best && best < wanted;
}

tqfld* tqfWrfmt::findfld(const strxxx& name, superinst* inst) {
  if (name.empty()) return nullptr;
  const short wanted = wantedlevel(inst);
  tqfld* found = nullptr;
  for (tqfld* f = nullptr; belowChild(f, 1, 0);) {
    if (!(f->state(3) & kState3UserDefined) || !namedas(f, name)) continue;
    const short level = f->classlevel();
    if (level == wanted) return f;
    if (found == nullptr || preferlevel(level, found->classlevel(), wanted)) found = f;
  }
  return found;
}

tqfld* tqfWrfmt::findunique(int32_t unique) {
  if (uniqueid() == unique) return this;
  // The window's tree holds its subwindows but not their fields.
  for (tqfld* f = nullptr; belowChild(f, 1, 0);) {
    if (auto* inner = dynamic_cast<tqfWrfmt*>(f)) {
      if (tqfld* found = inner->findunique(unique)) return found;
    } else if (f->uniqueid() == unique) {
      return f;
    }
  }
  return nullptr;
}

tqfld* tqfWrfmt::fldfromnum(short n) { return n >= 1 ? udFindChild(n) : nullptr; }

tqfld* tqfWrfmt::getfld(int32_t number, superinst* inst) {
  if (number >= kFirstIdent) return findChild(number, 0, wantedlevel(inst));
  return number >= 1 ? fldfromnum(static_cast<short>(number)) : nullptr;
}

bool tqfWrfmt::getwseqn(tqfWrfmt* window, short field, int32_t& place) {
  tqfld* const f = tqfld::isValid(window) && field >= 1 ? window->fldfromnum(field) : nullptr;
  if (f == nullptr) return false;
  place = f->getmethodnumber();
  return true;
}

tqitemref* tqfWrfmt::fieldnotation(tqfWrfmt* window, appinst* inst, short number) {
  if (!tqfld::isValid(window) || number < 1 || !appinst::isvalid(inst)) return nullptr;
  tqfld* const field = window->getfld(number, inst);
  return field != nullptr ? window->makeNotation(inst->getloc(), field) : nullptr;
}

void tqfWrfmt::setwseqn(tqfWrfmt* window, short field, int32_t place) {
  if (tqfld* const f = tqfld::isValid(window) && field >= 1 ? window->fldfromnum(field) : nullptr)
    f->setmethodnumber(place);
}

void tqfWrfmt::setdata(uchar redraw) {
  childrenSetData(redraw);
}

bool tqfWrfmt::ownfield(tqfld* field) {
  if (field == this) return true;
  // A window-format field inside (a subwindow) is a field of this one.
  tqfld* const at = dynamic_cast<tqfWrfmt*>(field) != nullptr ? field->parent() : field;
  return at != nullptr && at->getWrfmtField() == this;
}

namespace {

// The window's groups of menus and of toolbars, and its status bar.
constexpr short kAttWindowMenus = 111, kAttWindowToolbars = 118;

// The item naming one of the window's own bars or what is on them: its
// menu bar is its group of menus, its toolbar its group of toolbars, its
// status bar its status bar item, a tool group of its toolbar (and a tool
// of the group) the group's instance in its group of toolbars (and the
// tool in the instance's group of tools). bar says whether field is one of
// these; null with bar set when the item cannot be made.
tqitemref* barnotation(const locptype& loc, tqfWndopen* window, tqfld* field, const qpoint* screen, bool& bar) {
  bar = true;
  tqfld* const toolbar = window->gettoolbarfield();
  if (field == window->getmenubarfield()) return tqiWndopen::attitem(window, loc, kAttWindowMenus);
  if (field == toolbar) return tqiWndopen::attitem(window, loc, kAttWindowToolbars);
  if (field == window->getstatusbar()) return tqiWndopen::attitem(window, loc, kAttStatusBar);
  tqwfld* const top = field->getWrfmtField();
  auto* group = top != nullptr && top->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(top) : nullptr;
  bar = group != nullptr && toolbar != nullptr && group->parent() == toolbar;
  if (!bar || group->instance() == nullptr) return nullptr;
  // The group names the tool meant, or its instance; the instance goes
  // into the window's group of toolbars.
  tqitemref* const named = group->makeNotation(loc, field, screen);
  tqitemref* const inst = named != nullptr ? named->findparent(tqitemref::kToolgroupinstItem) : nullptr;
  tqitemref* const toolbars = inst != nullptr ? tqiWndopen::attitem(window, loc, kAttWindowToolbars) : nullptr;
  if (toolbars == nullptr) {
    delete named;
    return nullptr;
  }
  inst->setparent(toolbars, 1);
  return named;
}

}  // namespace

tqitemref* tqfWrfmt::makeNotation(const locptype& loc, tqfld* field, const qpoint* screen) {
  if (!tqfld::isValid(field)) return nullptr;
  if (auto* open = dynamic_cast<tqfWndopen*>(this); open != nullptr && field != this) {
    bool bar = false;
    tqitemref* const named = barnotation(loc, open, field, screen, bar);
    if (bar) return named;
  }
  if (!ownfield(field)) return nullptr;
  if (field == this) {
    if (auto* open = dynamic_cast<tqfWndopen*>(this)) return tqiWndopen::make(open, nullptr, 0);
    // A subwindow is a field of the window-format field it sits in.
    tqfld* const above = parent();
    auto* outer = above ? dynamic_cast<tqfWrfmt*>(above->getWrfmtField()) : nullptr;
    return outer ? outer->makeNotation(loc, this) : nullptr;
  }
  // A part of a field that the class does not define itself (a combo
  // box's entry part, say) is named as the field it is part of.
  if (tqfld* const user = field->getUdField(); user != nullptr && user != this && ownfield(user)) field = user;
  tqfld* const container = field->parent() != this ? field->parent() : nullptr;
  return tqiWndopenobj::make(loc, this, container, field, nullptr, 0);
}

namespace {

// The fields of a tool group that a point names when none is given: their
// tool lies under their top left corner.
bool namedbycorner(const tqfld* field) {
  switch (field->kind()) {
    case tqfUDroplist::kKind:
    case tqfUComboBox::kKind:
    case tqfFontComboBox::kKind:
    case tqfFontSizeComboBox::kKind:
      return true;
    default:
      return false;
  }
}

// The item naming a field as no window holds it (there is none, or its
// instance belongs to another task): a program toolbar is its docking
// area, a tool group (or a tool of one) the group's instance (or the tool
// in it); a window's toolbar and any other field give nothing.
tqitemref* windowlessnotation(const locptype& loc, tqfld* field, tqfToolGroup* group, const qpoint* screen) {
  if (field->kind() == tqfToolbar::kProgramKind) {
    const auto* bar = dynamic_cast<const tqfToolbar*>(field);
    return bar != nullptr ? tqiToolbar::make(loc, static_cast<short>(bar->position() + 1), nullptr, 0) : nullptr;
  }
  if (group == nullptr && field->kind() == tqfToolGroup::kKind) group = dynamic_cast<tqfToolGroup*>(field);
  return group != nullptr ? group->makeNotation(loc, field, screen) : nullptr;
}

}  // namespace

tqitemref* tqfWrfmt::makeNotation(const locptype& loc, tqfld* field, bool checkPrivate, bool current,
                                  const qpoint* screen) {
  if (!tqfld::isValid(field)) return nullptr;
  tqwfld* const holder = field->parent() != nullptr ? field->parent()->getWrfmtField() : nullptr;
  auto* group = holder != nullptr && holder->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(holder)
                                                                           : nullptr;
  qpoint corner{0, 0};
  if (group != nullptr && field != group) {
    if (screen == nullptr && namedbycorner(field) && field->haswindow()) {
      WNDmapWindowPoint(field->frameHwnd(), kHWNDdesktop, &corner);
      screen = &corner;
    }
    if (!current || group->currentTool() != 0) field = group;
  }
  auto* open = dynamic_cast<tqfWndopen*>(getWndopenField(0));
  appinst* const inst = open != nullptr ? open->getwinst() : nullptr;
  if (open == nullptr || (checkPrivate && inst != nullptr && inst->checkprivate(0)))
    return windowlessnotation(loc, field, group, screen);
  tqitemref* const named = makeNotation(loc, field, screen);
  // The window's item and a field's item made for the current object can
  // be assigned to make another field current; a bar's item cannot.
  if (current) {
    if (auto* window = dynamic_cast<tqiWndopen*>(named)) window->setcurrent();
    else if (auto* obj = dynamic_cast<tqiWndopenobj*>(named)) obj->setcurrent();
  }
  return named;
}

bool tqfWrfmt::fldattrib(tqitemref* item, tqfld* field, short attribute, short op, short extra,
                         valpasstype& vp, fldval& value) {
  if (!tqfld::isValid(field) || !ownfield(field)) return false;
  // A method of the field's class registered under the number answers
  // first, unless only the built-in attributes are asked for.
  if (attribute > attnums::kLastCommon && !vp.builtinonly())
    if (appinst* const inst = getwinst(); appinst::isvalid(inst))
      if (inst->customattrib(item, field->udnumber(), nullptr, attribute, op, extra, vp,
                             value))
        return true;
  // Then a subwindow's shown class, by its own methods, for any number.
  if (auto* const sub = dynamic_cast<tqfSubwindow*>(field); sub != nullptr && !vp.builtinonly())
    if (appinst* const shown = sub->getwinst(); appinst::isvalid(shown))
      if (shown->customattrib(item, 0, nullptr, attribute, op, extra, vp, value)) return true;
  if (attribute == kAttCanAssign && op == tqfld::kOpGet && extra == 0) {
    value.setlong(1);
    return true;
  }
  // Redrawing the field with parameters (data, frame, background objects;
  // true, false, false when not given): its data is shown again (and the
  // data of the fields after it that show its current line), the
  // background objects in it are marked for painting, and what waits to
  // be painted in its window is painted now.
  if (attribute == kAttRedraw && op == tqfld::kOpGet && extra == 0 && item != nullptr && item->hasparms(vp)) {
    const auto flag = [&](short n, bool otherwise) {
      fldval v;
      return item->getparmcount(vp) < n || !item->getparmval(n, vp, v) ? otherwise : v.getlong() != 0;
    };
    if (flag(1, true)) {
      field->udSetData(1);
      setlocflds(field);
    }
    if (flag(3, false)) redrawobjects(field);
    if (flag(2, false)) paintnow(field);
    value.setlong(1);
    return true;
  }
  // The field assigned as a whole: a field item names the field it becomes
  // a copy of (itself: nothing changes), a class object item the record it
  // is made from again.
  if (attribute == kAttAssign && op == tqfld::kOpGet && extra == 0 && item != nullptr && item->hasparms(vp)) {
    fldval given;
    tqitemref* from = item->getparmval(1, vp, given) && given.gettype() == kItemref ? given.getliveitem() : nullptr;
    if (auto* other = dynamic_cast<tqiWndopenobj*>(from); other != nullptr && other->getfld() == field) {
      value.setlong(1);
      return true;
    }
    fieldsource source;
    value.setlong(sourceof(from, source) && replacefield(field, source.record.get(), source.methods, source.from) ? 1
                                                                                                             : 0);
    return true;
  }
  if (attribute == kAttContainerItem && op == tqfld::kOpGet && extra == 0) {
    const locptype none;
    tqitemref* const owner = containeritem(vp.location ? *vp.location : none, field);
    value.setitemref(owner, owner ? 1 : 0);
    return true;
  }
  if (field->udAttribStyle(item, attribute, op, extra, vp, value)) return true;
  // Asked from inside the instance a subwindow shows, the subwindow's
  // field answers that instance's own attributes (its methods answered in
  // step with the custom attributes above).
  if (auto* sub = dynamic_cast<tqfSubwindow*>(field)) {
    appinst* const shown = sub->getwinst();
    if (!appinst::isvalid(shown) || vp.location == nullptr || vp.location->getinst() != shown) return false;
    const uchar was = vp.setnocustom(1);
    const bool answered = shown->attrib(item, attribute, op, extra, vp, value);
    vp.setnocustom(was);
    return answered;
  }
  // A field that shows a list answers that list's attributes.
  lsttype* const lines = shownlist(field);
  return lines != nullptr && listnotation::listattrib(item, lines, attribute, op, extra, vp, value);
}

tqitemref* tqfWrfmt::containeritem(const locptype& loc, tqfld* field) {
  // A field that lies directly in a subwindow lies in the subwindow; one
  // directly in an open window in nothing.
  tqfld* const container = field->parent() != this ? field->parent() : nullptr;
  tqfld* const holder = container != nullptr ? container : dynamic_cast<tqfSubwindow*>(this) ? this : nullptr;
  if (!tqfld::isValid(holder)) return nullptr;
  if (!(state(2) & kState2Design)) return makeNotation(loc, holder);
  // In design the holder is an object of the class the window edits,
  // which the window-format field it lies in names.
  tqfld* const above = holder == this ? parent() : this;
  tqwfld* const top = above != nullptr ? above->getWrfmtField() : nullptr;
  tqitemref* made = nullptr;
  if (top != nullptr)
    top->WndProc(top->hwnd(), kMsgFieldItem, 0, reinterpret_cast<unsigned long>(holder),
                 reinterpret_cast<unsigned long>(&made));
  return made;
}

void tqfWrfmt::redrawobjects(tqfld* field) {
  // A window (this one, or a subwindow inside) holds its objects itself,
  // any other field through the container table.
  if (const auto* window = dynamic_cast<const tqwfld*>(field)) {
    for (size_t i = 0; i < window->bobjCount(); ++i) window->bobj(i)->inval();
  } else if (BOBJarray* inside = bobjarray::contained(field, false)) {
    for (const auto& object : *inside) object->inval();
  }
  for (tqfld* child = field->firstchild(); child != nullptr; child = child->nextsibling()) redrawobjects(child);
}

void tqfWrfmt::paintnow(tqfld* field) {
  constexpr unsigned long kExDrawnIntoParent = 0x20000;
  if (field == this) {
    if (haswindow()) WNDupdateWindow(hwnd());
    return;
  }
  if (!field->haswindow()) return;
  HWNDstruct* const own = field->frameHwnd();
  HWNDstruct* const above = WNDgetParent(own);
  // A window drawn into its parent is painted with the parent, over the
  // field's place there.
  if (above != nullptr && (WNDgetWindowLong(own, kLongExStyle) & kExDrawnIntoParent)) {
    qrect r;
    WNDgetClientRect(field->hwnd(), &r);
    WNDmapWindowRect(field->hwnd(), above, &r);
    WNDredrawWindow(above, &r, nullptr, kRDWpending | kRDWerase | kRDWchildren | kRDWframe);
    return;
  }
  WNDredrawWindow(own, nullptr, nullptr, kRDWpending | kRDWerase | kRDWchildren);
}

lsttype* tqfWrfmt::shownlist(tqfld* field) {
  fldfnxn data;
  if (!tqfld::isValid(field) || dynamic_cast<tqfSubwindow*>(field) != nullptr || !field->udGetFnXn(data))
    return nullptr;
  return listof(data);
}

lsttype* tqfWrfmt::listof(fldfnxn& data) {
  qlist list;
  list = data;
  return list.getlist();
}
