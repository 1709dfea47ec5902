// The notation of open remote forms: the item of a form, of its fields and
// background objects, the form's own attributes (explicit sending, redraw,
// the current field, a message, an address to open, the test window), the
// fields' attributes, the two groups, and the property and redraw rows
// that assignments and redraws become.

#include "server/tqiremoteformopen.h"

#include <vector>
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/wirelist.h"
#include "windows/tqiwndopen.h"
#include "windows/tqiwndopenobj.h"

namespace {

using namespace groupops;

constexpr short kOpDesc = 2;
constexpr short kOpCanGroup = 11;

constexpr short kAttItem = attnums::kOwnValue;
constexpr short kAttClose = 323;
constexpr short kAttCanClose = 324;
constexpr short kAttCurField = 959;
constexpr short kAttOpenURL = 964;
constexpr short kAttTestWindow = 1136;
constexpr short kDescSendData = 2001;
// Numbers above this one are offered to the field's own methods before objattrib gives up with a
// notation error; those up to it are not.
constexpr short kLastBuiltinMethod = 59;
constexpr short kRemoteFormsGroup = 951;
// The one field type the client knows by another number.
constexpr int32_t kFieldTypeOld = 75;
constexpr int32_t kFieldTypeNew = 14;
constexpr short kPropFieldType = 2;
constexpr short kPropComponentLib = 45;
constexpr short kPropComponentCtrl = 46;
// A field or background number modulo this is its position within its own list: 8195 gives 3,
// 16386 gives 2.
constexpr short kSecondListOffset = 8192;

// The numbers a form item answers besides an instance's.
constexpr short kFormAnums[] = {kAttSendData, kAttRedraw, kAttCurField, kAttShowMessage, kAttOpenURL,
                                kAttTestWindow, tqiRemoteFormopen::kFieldsGroup,
                                tqiRemoteFormopen::kBackgroundGroup};

// Built on the first call and then shared by the items made for a form itself, so the table must
// not be changed through the pointer.
short* formtable() {
  static short* const table = tqiAppinst::tablewith(kFormAnums, static_cast<int>(std::size(kFormAnums)));
  return table;
}

// A field item answers what a window's field item answers by name, and
// its own few.
short* fieldtable() {
  // Built once and never freed, since items keep using the returned pointer. The vector must not
  // grow after this, or data() could move under them. Slot 0 holds the count, the numbers follow
  // from slot 1, and a zero ends them.
  static std::vector<short>* table = [] {
    auto* t = new std::vector<short>;
    short* base = tqiWndopenobj::attnum0();
    // base[0] is read as a count just below, so the window table has to be counted first.
    attnums::ensureCounted(base);
    t->push_back(0);
    for (short i = 1; i <= base[0]; ++i) t->push_back(base[i]);
    // A number the window table already has is not added twice. The search starts after slot 0 so
    // that the count's place is not taken for a number.
    for (short a : {kAttName, kAttIdent, kAttRedraw, kAttFieldType, kAttComponentLibrary, kAttComponentName})
      if (std::find(t->begin() + 1, t->end(), a) == t->end()) t->push_back(a);
    t->push_back(0);
    attnums::countAndSortAnums(t->data());
    return t;
  }();
  return table->data();
}

// The class record of a form (its own row while it has one).
appfmt formclass(rforminst* form) { return appfmt(form->getfref(), form->getfmtcrb()); }

// The cell of a field's property row (a null character value without
// one).
void propertycell(rforminst* form, short field, short column, fldval& result) {
  // Set before the checks, so that each early return leaves a defined null value and not what the
  // caller had in result.
  result.setnull(kCharacter, 0);
  // Only the two field lists have property rows here; the form itself (0) and background objects
  // (from 16384) stay null.
  if (field <= 0 || field >= tqiRemoteFormopen::kFirstBackground) return;
  appfmt cls = formclass(form);
  lsttype* props = cls.row() ? cls.getfldcrb(field, 0) : nullptr;
  if (!props || props->curline() < 1 || column > props->colcnt()) return;
  props->getcval(props->curline(), column, 127, 255, result);
  result.makemine1();
}

// False when there is no item, in which case out keeps what it held; callers rely on this to set
// defaults beforehand or afterwards.
bool parm(tqitemref* item, short i, valpasstype& vp, fldval& out) {
  return item != nullptr && item->getparmval(i, vp, out);
}

}  // namespace

// ===================================================================== the item

tqiRemoteFormopen::tqiRemoteFormopen(appinst* form, tqitemref* parent, short attnum, int32_t* ident, short field)
    : tqiAppinst(form, kRemoteFormopenItem, parent, attnum, field ? fieldtable() : formtable(), ident),
      mField(field) {}

// Without a parent this calls makegroup, which for a field calls back here with field 0 to make
// the form's item. That second round asks for the group of forms, which hangs off the root, so the
// recursion ends there.
tqiRemoteFormopen* tqiRemoteFormopen::make(appinst* form, tqitemref* parent, short attnum, short field) {
  if (parent == nullptr) parent = makegroup(form, field);
  auto* item = new tqiRemoteFormopen(form, parent, attnum, nullptr, field);
  // A background object's path names it by its ident.
  if (field >= kFirstBackground) item->setbynumber(1);
  return item;
}

// For field 3 the path built is root, group 951, the form, group 151; for 16385 the last group is
// 152. For field 0 it stops at group 951, and is null if no root can be made.
tqitemref* tqiRemoteFormopen::makegroup(appinst* form, short field) {
  const locptype none;
  if (field != 0) {
    tqiRemoteFormopen* owner = make(form, nullptr, 0, 0);
    return owner->makeattitem(none, field >= kFirstBackground ? kBackgroundGroup : kFieldsGroup, 0);
  }
  tqitemref* root = tqitemref::makeroot();
  return root ? root->makeattitem(none, kRemoteFormsGroup, 0) : nullptr;
}

// The cast also gives null when the level is an instance of another kind. Methods here ask again
// on each call and do not keep the pointer, because the form can go while the item lives on.
rforminst* tqiRemoteFormopen::form() {
  superinst* at = level();
  return at ? dynamic_cast<rforminst*>(at) : nullptr;
}

// The copy starts without form or parent and takes them over through keeplevel. The field number
// goes through the constructor because it also decides which attribute table the copy gets.
tqitemref* tqiRemoteFormopen::dup1(int32_t* ident) const {
  auto* copy = new tqiRemoteFormopen(nullptr, nullptr, anum(), ident, mField);
  keeplevel(copy);
  copyflags(copy);
  return copy;
}

// The base class knows nothing of mField, so the numbers are compared here; otherwise two fields
// of one form could not be told apart.
bool tqiRemoteFormopen::isequal(const locptype& loc, tqitemref* other) {
  auto* o = dynamic_cast<tqiRemoteFormopen*>(other);
  return o && o->mField == mField && tqiAppinst::isequal(loc, other);
}

// True even when the form has gone: inst is then set to null and where is left untouched, so a
// caller has to check inst.
bool tqiRemoteFormopen::hascustomatt(superinst** inst, seqpt* where, uchar second) {
  if (second) return false;
  rforminst* f = form();
  if (inst) *inst = f;
  if (where && f) {
    *where = seqpt{};
    where->app = f->getfref().app;
    where->cls = f->getfref().cls;
    where->group = mField;
  }
  return true;
}

bool tqiRemoteFormopen::componentatt1(const fldval& name, short op, short method, valpasstype& vp, fldval& result) {
  rforminst* f = form();
  if (!f || method != 0) return false;
  switch (op) {
    case kOpAssign: {
      fldval v;
      parm(this, 1, vp, v);
      str255 text;
      fldval(name).getchar(text, 0);
      // The row is added with no property number, and the name is then written into it. A failed
      // add answers 0 but still counts as handled.
      if (f->addResultParam(kParmProperty, mField, nullptr, nullptr, &v, 0)) {
        // The property's name in place of a number.
        fldval n;
        n.setchar(text, 0);
        // Column 4 of the last line is the row just added, so nothing may add another row between
        // the two calls.
        wire::set(f->result(), f->result()->linecnt(), 4, n);
        result.setlong(1);
      } else {
        result.setlong(0);
      }
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpGet:
      rforminst::setNotationError();
      result.setlong(1);
      return true;
    default:
      return false;
  }
}

// The form gets the first chance, which includes its fields' attributes. Only what it refuses
// reaches the group handling, the item of a form that has gone, and last the base class.
bool tqiRemoteFormopen::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  rforminst* f = form();
  if (f && f->attrib(this, a, b, c, vp, result)) return true;
  if (a == kAttGroup && c == 0) {
    if (b == kOpCanGroup) {
      result.setlong(1);
      return true;
    }
    if (b == kOpGet) {
      // The group this item was reached through is preferred; a new one is made only when the path
      // has none.
      tqitemref* up = findparent(kRemoteFormsGroup, kRemoteFormsGroup);
      result.setitemref(up ? up->dup(nullptr) : makegroup(nullptr, 0), 1);
      return true;
    }
  }
  // With the form gone an item can still be had. It has no instance but keeps the field number.
  if (a == kAttItem && b == kOpGet && !f) {
    result.setitemref(new tqiRemoteFormopen(nullptr, nullptr, 0, nullptr, mField), 1);
    return true;
  }
  return tqiAppinst::value1(a, b, c, vp, result);
}

bool tqiRemoteFormopen::addResultAnum(short attnum, valpasstype& vp) {
  rforminst* f = form();
  if (!f) return false;
  fldval p1, p2;
  const bool one = parm(this, 1, vp, p1);
  const bool two = parm(this, 2, vp, p2);
  // A redraw without parameters becomes a row with 1 and an empty text. Other attributes send
  // their number and the first parameter; a second one is ignored.
  if (attnum == kAttRedraw) {
    if (!one) p1.setlong(1);
    if (!two) p2.setchar(str255(), 0);
    return f->addResultParam(kParmRedraw, mField, nullptr, &p1, &p2, 0);
  }
  fldval number;
  number.setlong(attnum);
  return f->addResultParam(kParmProperty, mField, nullptr, &number, &p1, 0);
}

bool tqiRemoteFormopen::objattrib(short a, short b, short c, valpasstype& vp, fldval& result) {
  rforminst* f = form();
  if (!f || c != 0) return false;
  // Comes before the switch, so assigning even a name or an ident, which are read from the class
  // below, is sent as a property row and does not change the class.
  if (b == kOpAssign) {
    result.setlong(addResultAnum(a, vp) ? 1 : 0);
    return true;
  }
  if (b == kOpCanAssign) {
    // Without a reply to add rows to, nothing can be assigned.
    result.setlong(f->result() && a != kAttOrder ? 1 : 0);
    return true;
  }
  if (b != kOpGet) return false;
  switch (a) {
    case kAttItem:
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName: {
      str255 name;
      appfmt cls = formclass(f);
      if (cls.row() && mField < kFirstBackground) cls.getfldname(mField, name);
      result.setchar(name, 0);
      return true;
    }
    // Refused so that value1 can go on to its own group handling and the base class; the default
    // path would end in a notation error.
    case 4:
    case 5:
    case 6:
      return false;
    case kAttIdent: {
      appfmt cls = formclass(f);
      // Background objects answer 0 here, and an empty text for the name above.
      result.setlong(cls.row() && mField < kFirstBackground ? cls.getfldident(mField) : 0);
      return true;
    }
    case kAttRedraw:
      // Getting the attribute is what asks for the redraw. The answer is 1 whether or not a row
      // could be added.
      addResultAnum(a, vp);
      result.setlong(1);
      return true;
    case kAttFieldType: {
      propertycell(f, mField, kPropFieldType, result);
      // A null cell stays null; getlong and setlong would turn it into a number.
      if (!result.isnull()) {
        int32_t type = result.getlong();
        if (type == kFieldTypeOld) type = kFieldTypeNew;
        result.setlong(type);
      }
      return true;
    }
    case kAttComponentLibrary:
    case kAttComponentName:
      propertycell(f, mField, a == kAttComponentLibrary ? kPropComponentLib : kPropComponentCtrl, result);
      return true;
    default:
      break;
  }
  if (a > kLastBuiltinMethod && !vp.builtinonly()) {
    const short field = mField;
    if (f->customattrib(this, field, nullptr, a, b, c, vp, result)) return true;
  }
  rforminst::setNotationError();
  result.setlong(1);
  return true;
}

bool tqiRemoteFormopen::objs(short group, short b, short c, valpasstype& vp, fldval& result) {
  rforminst* f = form();
  if (!f) return false;
  const bool background = group == kBackgroundGroup;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  // The group the caller went through is copied when there is one, so that found items keep the
  // path they were asked by.
  tqitemref* asked = vp.item ? vp.item->findparent(group, group) : nullptr;
  const locptype none;
  auto groupitem = [&]() -> tqitemref* {
    if (asked) return asked->dup(nullptr);
    tqitemref* copy = dup(nullptr);
    return copy->makeattitem(none, group, 0);
  };
  if (b == kOpGet && c == 0) {
    result.setitemref(groupitem(), 1);
    return true;
  }
  // With a sub-operation the member calls answer 1 without looking anything up.
  if (c != 0) {
    if (!member) return false;
    result.setlong(1);
    return true;
  }
  if (!member) return false;
  appfmt cls = formclass(f);
  if (!cls.row()) return false;
  // -1 means there is no calling instance, and the lookups below then go without an inheritance
  // level.
  const short level = vp.location && vp.location->inst ? vp.location->inst->getlevel() : -1;
  short found = 0;
  bool byident = false;
  fldval p;
  // Background objects are not found by name: found stays 0 and the call is refused.
  if (b == kOpFindName && !background) {
    str255 name;
    if (parm(this, 1, vp, p) && !p.isnull()) p.getchar(name, 0);
    if (!name.empty()) found = level >= 0 ? cls.findfldwithlevel(name, level, 1) : cls.findfld(name, 1, 0);
  } else if (b == kOpFindNumber) {
    const int32_t n = parm(this, 1, vp, p) ? p.getlong() : 0;
    byident = true;
    if (background) {
      const short line = level >= 0 ? cls.findfldwithlevel(-n, level) : cls.findbfld(n);
      found = line > 0 ? static_cast<short>(line + kFirstBackground) : 0;
    } else {
      found = level >= 0 ? cls.findfldwithlevel(n, level) : cls.findfld(n);
    }
  } else if (b == kOpFirst) {
    if (background)
      found = cls.getbfldcnt() > 0 ? static_cast<short>(kFirstBackground + 1) : 0;
    else
      found = cls.getfldcnt(0) > 0 ? 1 : 0;
  } else if (b == kOpNext) {
    auto* from = parm(this, 1, vp, p) ? dynamic_cast<tqiRemoteFormopen*>(p.getliveitem()) : nullptr;
    const short m = from ? from->field() : 0;
    // The item given must belong to the group being walked, so a field cannot continue the
    // background objects or the other way round.
    if (from && (background ? m > kFirstBackground : (m > 0 && m < kFirstBackground))) {
      const short index = static_cast<short>(m % kSecondListOffset);
      if (background) {
        if (index < cls.getbfldcnt()) found = static_cast<short>(m + 1);
      } else if (m >= kFirstSecondField) {
        // The second list goes on into the first.
        if (index < cls.getfldcnt(1))
          found = static_cast<short>(m + 1);
        else if (cls.getfldcnt(0) > 0)
          found = 1;
      } else if (m < cls.getfldcnt(0)) {
        // The walk ends with the last field of the first list. As kOpFirst starts at 1, fields of
        // the second list are met only when the walk is started from one of them.
        found = static_cast<short>(m + 1);
      }
    }
  }
  if (found <= 0) return false;
  tqiRemoteFormopen* item = make(f, groupitem(), 0, found);
  if (byident) item->setbynumber(1);
  result.setitemref(item, 1);
  return true;
}

// ===================================================================== the form's attributes

bool rforminst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  auto* own = dynamic_cast<tqiRemoteFormopen*>(item);
  // Items of fields and background objects leave here, so below this point own stands for the form
  // itself, except when a field is asked for its fields group.
  if (own && own->field() != 0 && attnum != tqiRemoteFormopen::kFieldsGroup)
    return own->objattrib(attnum, op, sub, block, result);
  // Close and can-close are kept from the general instance handling. Can-close is refused in the
  // switch, and close falls through to the property handling at the end.
  if (attnum != kAttClose && attnum != kAttCanClose && appinst::attrib(item, attnum, op, sub, block, result))
    return true;
  if (!own) return false;
  switch (attnum) {
    case kAttItem:
      result.setitemref(own->dup(nullptr), 1);
      return true;
    case kAttSendData:
      if (op == kOpDesc) {
        str255 text;
        attnums::getdescstr(kDescSendData, text);
        result.setchar(text, 0);
        return true;
      }
      if (op != kOpGet) return false;
      // The task may have gone before the form, so its validity is checked before it is read.
      if (!superinst::isvalid(task, taskident) || !task->explicitSending) return false;
      // The parameter hides the method of the same name; this-> is what reaches the reply.
      if (!this->result()) {
        setNotationError();
        result.setlong(1);
        return true;
      }
      recordSendData(block);
      result.setlong(1);
      return true;
    case tqiRemoteFormopen::kFieldsGroup:
    case tqiRemoteFormopen::kBackgroundGroup:
      return own->objs(attnum, op, sub, block, result);
    case kAttCanClose:
      return false;
    case kAttRedraw:
      if (op != kOpGet) return false;
      own->addResultAnum(kAttRedraw, block);
      result.setlong(1);
      return true;
    case kAttCurField: {
      if (op != kOpGet) return false;
      if (!this->result()) {
        setNotationError();
        result.setlong(1);
        return true;
      }
      fldval p;
      if (!parm(item, 1, block, p)) return false;
      short field = 0;
      appfmt cls = formclass(this);
      // A name or an ident is looked up as the field group looks it up:
      // at the inheritance level of the calling method's instance.
      const short level = block.location && block.location->inst ? block.location->inst->getlevel() : -1;
      if (p.gettype() == kItemref) {
        auto* fi = dynamic_cast<tqiRemoteFormopen*>(p.getliveitem());
        // An item of another form counts as no field, since its number would mean a different
        // field in this one.
        field = fi && fi->form() == this ? fi->field() : 0;
      } else if (p.gettype() == kCharacter) {
        str255 name;
        p.getchar(name, 0);
        field = !cls.row() ? 0 : level >= 0 ? cls.findfldwithlevel(name, level, 1) : cls.findfld(name, 1, 0);
      } else {
        const int32_t n = p.getlong();
        field = !cls.row() ? 0 : level >= 0 ? cls.findfldwithlevel(n, level) : cls.findfld(n);
      }
      // Refuses a failed lookup (0) and background objects, which cannot be the current field.
      if (field <= 0 || field >= tqiRemoteFormopen::kFirstBackground) return false;
      mBuffer->curFieldForm = formident;
      mBuffer->curField = field;
      mBuffer->curFieldFlag = curEventCode == 4 ? 1 : 0;
      result.setlong(1);
      return true;
    }
    case kAttShowMessage:
    case kAttOpenURL: {
      if (op != kOpGet) return false;
      if (!this->result()) {
        setNotationError();
        result.setlong(1);
        return true;
      }
      fldval p1, p2, p3;
      const bool one = parm(item, 1, block, p1);
      const bool two = parm(item, 2, block, p2);
      const bool three = parm(item, 3, block, p3);
      if (attnum == kAttShowMessage) {
        // A parameter left out keeps the text already in the buffer, while the address branch
        // hands over null for each one missing.
        if (one) p1.getchar(mBuffer->message, 0);
        if (two) p2.getchar(mBuffer->secondMessage, 0);
      } else {
        mBuffer->setURL(one ? &p1 : nullptr);
        mBuffer->setFrame(two ? &p2 : nullptr);
        mBuffer->setProps(three ? &p3 : nullptr);
      }
      result.setlong(1);
      return true;
    }
    case kAttTestWindow: {
      if (op != kOpGet || !superinst::isvalid(task, taskident)) return false;
      appinst* window = task->testWindow();
      if (!window) return false;
      result.setitemref(tqiAppinst::make(window), 1);
      return true;
    }
    default:
      break;
  }
  // What is left is treated as a property of the form: the rows made here carry field number 0.
  if (sub != 0) return false;
  switch (op) {
    case kOpAssign:
      result.setlong(own->addResultAnum(attnum, block) ? 1 : 0);
      return true;
    case kOpCanAssign:
      result.setlong(this->result() ? 1 : 0);
      return true;
    case kOpGet:
      setNotationError();
      result.setlong(1);
      return true;
    default:
      return false;
  }
}
