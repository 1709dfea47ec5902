// The notation item of one field of an open window.

#include "windows/tqiwndopenobj.h"

#include <climits>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/valpass.h"
#include "fields/fldhelps.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "fields/tqibobj.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "windows/tqfsubwin.h"
#include "windows/tqfwrfmt.h"
#include "windows/tqihwnd.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"
#include "windows/wrorder.h"

namespace {

// The group of background objects.
constexpr short kBackGroup = 152;

// The group of fields of a window or container.
constexpr short kFieldsGroup = 151;
// The attribute an item names the current instance by.
constexpr short kAttCurrentInstance = kAttThisInst;

// The numbers a field item answers after the common ones.
const std::vector<short> kFieldAnums = {
    153, 500, 501, 502, 503, 504, 505, 440, 441, 442, 401, 402, 403, 404, 443, 539, 444, 579, 445, 446, 506, 448,
    409, 410, 449, 536, 450, 451, 452, 453, 454, 455, 471, 472, 291, 473, 474, 475, 476, 477, 478, 151, 152, 485,
    487, 488, 489, 281, 282, 515, 516, 517, 280, 283, 284, 285, 286, 287, 288, 289, 512, 513, 456, 457, 458, 459,
    460, 461, 462, 463, 464, 1019, 416, 465, 466, 467, 468, 417, 469, 470, 438, 507, 508, 548, 549, 509, 510, 511,
    519, 720, 721, 537, 722, 723, 518, 514, 439, 250, 494, 724, 725, 726, 572, 327, 300, 301, 857, 858, 859, 861,
    862, 479, 480, 481, 482, 483, 484, 759, 831, 837, 836, 838, 839, 832, 833, 834, 835, 741, 742, 743, 740, 739,
    752, 750, 751, 749, 748, 744, 745, 746, 747, 864, 840, 841, 848, 842, 843, 849, 847, 846, 844, 845, 754, 760,
    272, 273, 274, 275, 276, 277, 212, 761, 762, 763, 764, 765, 766, 767, 824, 825, 826, 827, 768, 278, 437, 828,
    829, 279, 717, 718, 815, 814, 865, 797, 365, 366, 269, 266, 267, 268, 201, 569, 202, 203, 204, 205, 206, 207,
    208, 209, 265, 627, 583, 619, 433, 538, 769, 657, 727, 753, 436, 432, 598, 599, 880, 881, 882, 623, 818, 317,
    318, 914, 887, 927, 692, 693, 694, 695, 930, 931, 932, 933, 952, 936, 937, 965, 986, 987, 993, 997, 1014, 1015, 1034,
    1053, 1084, 1089, 1094, 1101, 1102, 1103, 1104, 1107, 1108, 928, 929, 1114, 1116, 1117, 1091, 1127, 1130, 903,
    905, 1146, 1085, 186, 187, 188, 189, 1169, 1177, 262, 1042, 1087, 1096, 1097, 1118};

bool live(const tqfld* f, int32_t unique) { return tqfld::isValid(f) && f->uniqueid() == unique; }

// The values of an add: the field type, top, left, height and width,
// then whether it is hidden and whether it is disabled.
constexpr short kAddValues = 7, kHiddenValue = 5, kDisabledValue = 6;
// The bits of the new field's first flag word they set.
constexpr uint32_t kHiddenFlag = 0x1, kDisabledFlag = 0x2;
// The names of an external component's library and control.
constexpr short kComponentNames = 2;

// The member of the group after at (null: the first), in the order the
// fields were made: a field of the class directly inside the container.
tqfld* nextmember(tqfWrfmt* window, tqfld* container, tqfld* at) {
  tqfld* const owner = container ? container : window;
  for (tqfld* f = at ? at->nextsibling() : owner->firstchild(); f != nullptr; f = f->nextsibling())
    if (f->state(3) & tqfld::kState3UserDefined) return f;
  return nullptr;
}

}  // namespace

short* tqiWndopenobj::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* table = attnums::newtable(kFieldAnums.data(), static_cast<int>(kFieldAnums.size()));
  return table;
}

tqiWndopenobj::tqiWndopenobj(tqfWrfmt* window, tqfld* container, tqfld* field, tqitemref* parent, short attnum,
                             int32_t* ident)
    : tqitemref(kWndopenobjItem, parent, attnum, attnum0(), ident),
      mWindow(tqfld::isValid(window) ? window : nullptr),
      mWindowUnique(mWindow ? mWindow->uniqueid() : 0),
      mContainer(tqfld::isValid(container) ? container : nullptr),
      mField(tqfld::isValid(field) ? field : nullptr),
      mFieldUnique(mField ? mField->uniqueid() : 0) {}

tqiWndopenobj::~tqiWndopenobj() = default;

tqiWndopenobj* tqiWndopenobj::make(const locptype& loc, tqfWrfmt* window, tqfld* container, tqfld* field,
                                   tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(loc, window, container);
  return new tqiWndopenobj(window, container, field, parent, attnum, nullptr);
}

tqitemref* tqiWndopenobj::makegroup(const locptype& loc, tqfWrfmt* window, tqfld* container) {
  if (!tqfld::isValid(window)) return nullptr;
  tqitemref* owner = nullptr;
  if (container != nullptr && container != window) {
    tqfld* const outer = container->parent() != window ? container->parent() : nullptr;
    owner = make(loc, window, outer, container, nullptr, 0);
  } else if (auto* open = dynamic_cast<tqfWndopen*>(window)) {
    owner = tqiWndopen::make(open, nullptr, 0);
  } else if (tqfld* const above = window->parent()) {
    // The fields of a subwindow: the group of the subwindow's item in the
    // window-format field it sits in.
    if (auto* outer = dynamic_cast<tqfWrfmt*>(above->getWrfmtField())) owner = outer->makeNotation(loc, window);
  }
  if (owner == nullptr) return nullptr;
  tqitemref* group = owner->makeattitem(loc, kFieldsGroup, 0);
  if (group == nullptr) delete owner;
  return group;
}

bool tqiWndopenobj::fieldsgroup(tqitemref& owner, tqfWrfmt* window, tqfld* container, short a, short b, short c,
                                valpasstype& vp, fldval& result) {
  using namespace groupops;
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  const bool valid = tqfld::isValid(window) && (!container || tqfld::isValid(container));
  // A field added while the window is open: the field type, top, left,
  // height and width; the new field's item, or none when it cannot be made.
  // Adding in front of or after a field first names that field (an item of
  // a field directly in the group's container).
  if (c == 0 && valid && (b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter)) {
    const short first = b == kOpAdd ? 1 : 2;
    tqfld* next = nullptr;
    bool named = true;
    if (b != kOpAdd) {
      fldval v;
      auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiWndopenobj*>(v.getliveitem()) : nullptr;
      next = at && at->getsvar() == window ? at->getfld() : nullptr;
      named = next != nullptr && next->parent() == (container ? container : window);
    }
    int32_t values[kAddValues] = {};
    const short given = owner.getparmcount(vp);
    // An item names the field the new one copies (a field of an open
    // window, or a window class's record); else the values are its type,
    // top, left, height and width.
    fldval copied;
    tqitemref* const source = given >= first && owner.getparmval(first, vp, copied) && copied.gettype() == kItemref
                                  ? copied.getliveitem()
                                  : nullptr;
    // An external component's type is followed by the names of its
    // library and control, then the other values.
    fldval library, control;
    bool component = false;
    for (short k = 0, at = first; source == nullptr && k < kAddValues && at <= given; ++k, ++at) {
      fldval v;
      if (owner.getparmval(at, vp, v)) values[k] = v.getlong();
      if (k == 0 && values[0] == tqfBaseExtcomp::kFieldType) {
        component = owner.getparmval(static_cast<short>(at + 1), vp, library) &&
                    owner.getparmval(static_cast<short>(at + 2), vp, control);
        at = static_cast<short>(at + kComponentNames);
      }
    }
    tqfld* added = nullptr;
    if (named && source != nullptr) added = window->addcopy(container, source, next, b == kOpAddAfter);
    else if (named && given >= first)
      added = window->addfield(container, values[0], values[1], values[2], values[3], values[4], loc, next,
                               b == kOpAddAfter,
                               (values[kHiddenValue] != 0 ? kHiddenFlag : 0u) |
                                   (values[kDisabledValue] != 0 ? kDisabledFlag : 0u),
                               component ? &library : nullptr, component ? &control : nullptr);
    tqitemref* const parent = added ? makegroup(loc, window, container) : nullptr;
    if (parent != nullptr) {
      result.setitemref(make(loc, window, container, added, parent, 0), 1);
      return true;
    }
    // Nothing made: the common handling answers, as it does when asked.
  }
  // Removing names a field directly in the group's container by its item.
  if (c == 0 && valid && b == kOpRemove) {
    fldval v;
    auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiWndopenobj*>(v.getliveitem()) : nullptr;
    tqfld* const f = at && at->getsvar() == window ? at->getfld() : nullptr;
    const bool inside = f != nullptr && f->parent() == (container ? container : window);
    result.setlong(inside && window->deletefld(f) ? 1 : 0);
    return true;
  }
  if (c != 0 || !valid || (b != kOpGroup && !member)) {
    // The add methods take 1 to 9 parameters, so that a line calling one
    // builds and gets its refusal when it runs.
    constexpr short kAddParmCounts = 2305;
    constexpr short kDescRemove = 2027;
    // An add's description names its method (its number is the method's
    // character) and what the field goes into: the window, or the
    // container's type.
    constexpr short kWindowItself = 255;
    short into = kWindowItself;
    if (container != nullptr && !tqfld::convQftToType(container->kind(), into)) into = 0;
    const bool add = b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter;
    const short desc = b == kOpRemove ? kDescRemove
                       : add          ? wrorder::insertdescrno(into, static_cast<char>(b), true, false)
                                      : 0;
    owner.group1(kWndopenobjItem, kAddParmCounts, member || add || b == kOpRemove ? 1 : 0, desc, a, b, c, vp, result);
    return true;
  }
  // The group item of the request's chain, else a new one.
  tqitemref* const asked = vp.item ? vp.item->findparent(a, a) : nullptr;
  auto group = [&]() -> tqitemref* { return asked ? asked->dup(nullptr) : makegroup(loc, window, container); };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  tqfld* found = nullptr;
  if (b == kOpFindName) {
    fldval v;
    str255 name;
    if (owner.getparmval(1, vp, v) && !v.isnull()) v.getchar(name, 0);
    // Fields of several class levels may share a name: the level of the
    // instance asking is preferred.
    const short wanted = window->wantedlevel(loc.inst);
    for (tqfld* f = nextmember(window, container, nullptr); f && !name.empty(); f = nextmember(window, container, f)) {
      if (!window->namedas(f, name)) continue;
      if (f->classlevel() == wanted) {
        found = f;
        break;
      }
      if (found == nullptr || tqfWrfmt::preferlevel(f->classlevel(), found->classlevel(), wanted)) found = f;
    }
  } else if (b == kOpFindNumber) {
    // An ident names the field of that ident at the class level asking; a
    // smaller number the field of that user field number. Either must lie
    // directly in the group's container.
    fldval v;
    int64_t n = 0;
    if (owner.getparmval(1, vp, v) && !v.isnull()) n = v.getlong();
    tqfld* const f = n >= 1 && n <= INT32_MAX ? window->getfld(static_cast<int32_t>(n), loc.inst) : nullptr;
    if (f && f->parent() == (container ? container : window) && (f->state(3) & tqfld::kState3UserDefined)) found = f;
  } else if (b == kOpFirst) {
    found = nextmember(window, container, nullptr);
  } else {
    fldval v;
    auto* at = owner.getparmval(1, vp, v) ? dynamic_cast<tqiWndopenobj*>(v.getliveitem()) : nullptr;
    tqfld* const from = at && at->getsvar() == window ? at->getfld() : nullptr;
    found = from && from->parent() == (container ? container : window) ? nextmember(window, container, from)
                                                                       : nullptr;
  }
  if (found == nullptr) {
    result.setitemref(nullptr, 0);
    return true;
  }
  tqitemref* const parent = group();
  result.setitemref(parent ? make(loc, window, container, found, parent, 0) : nullptr, parent ? 1 : 0);
  return true;
}

tqfWrfmt* tqiWndopenobj::getsvar() const { return live(mWindow, mWindowUnique) ? mWindow : nullptr; }

tqfld* tqiWndopenobj::getfld() const { return live(mField, mFieldUnique) ? mField : nullptr; }

namespace {
// The fields layer asks which field an item names through this view.
const bool gFieldItemViewInstalled = [] {
  setfielditemview([](tqitemref* item) -> tqfld* {
    auto* named = dynamic_cast<tqiWndopenobj*>(item);
    return named ? named->getfld() : nullptr;
  });
  return true;
}();
}  // namespace

tqitemref* tqiWndopenobj::dup1(int32_t* ident) const {
  auto* copy = new tqiWndopenobj(nullptr, nullptr, nullptr, nullptr, anum(), ident);
  // The window and field are kept as they were made, gone or not: the copy
  // stands for the same field.
  copy->mWindow = mWindow;
  copy->mWindowUnique = mWindowUnique;
  copy->mContainer = mContainer;
  copy->mField = mField;
  copy->mFieldUnique = mFieldUnique;
  copy->mCurrent = mCurrent;
  copy->mInstance = mInstance;
  copyflags(copy);
  return copy;
}

bool tqiWndopenobj::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* obj = dynamic_cast<tqiWndopenobj*>(other);
  return obj != nullptr && obj->mWindow == mWindow && obj->mWindowUnique == mWindowUnique &&
         obj->mField == mField && obj->mFieldUnique == mFieldUnique;
}

bool tqiWndopenobj::currentassign(bool current, short a, short b, short c, valpasstype& vp, tqitemref& item,
                                  fldval& result) {
  if (!current || a != attnums::kAssign || c != 0) return false;
  if (b == attnums::kCanDo) {
    result.setlong(1);
    return true;
  }
  if (b != 0) return false;
  fldval given;
  tqitemref* named = nullptr;
  if (item.getparmval(1, vp, given) && given.gettype() == kItemref) named = given.getitemref(0, 1);
  result.setlong(named != nullptr && tqfWrfmt::makecurrent(named) ? 1 : 0);
  return true;
}

appinst* tqiWndopenobj::namedinstance() {
  if (mInstance == 0 || getsvar() == nullptr) return nullptr;
  auto* const sub = dynamic_cast<tqfSubwindow*>(getfld());
  appinst* const shown = sub ? sub->getwinst() : nullptr;
  return appinst::isvalid(shown) ? shown : nullptr;
}

bool tqiWndopenobj::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (currentassign(iscurrent(), a, b, c, vp, *this, result)) return true;
  if (b == 0 && c == 0) {
    switch (a) {
      case 0: {
        tqitemref* const self = dup(nullptr);
        // Read, the item that names an instance as the current one is that
        // instance's item, as an instance item is.
        if (mInstance != 0 && self->anum() == kAttCurrentInstance) self->setanum(0);
        result.setitemref(self, 1);
        return true;
      }
      case 4:
      case 5:
      case 6:
        finfotofval(a, kItemref, kWndopenobjItem, 0, result);
        return true;
      case kAttName:
        // The field's own answer while it lives; none once it is gone.
        if (getsvar() && getfld()) break;
        result.setchar(str255(), 0);
        return true;
      default:
        break;
    }
  }
  // The background objects inside a container field.
  if (a == kBackGroup && getsvar())
    if (tqfld* const field = getfld()) return tqiBobj::bobjsgroup(*this, field, a, b, c, vp, result);
  // The fields inside a container field; a subwindow's are those of the
  // class it shows.
  if (a == kFieldsGroup)
    if (tqfWrfmt* const window = getsvar())
      if (tqfld* const field = getfld()) {
        if (auto* const shown = dynamic_cast<tqfWrfmt*>(field))
          return fieldsgroup(*this, shown, nullptr, a, b, c, vp, result);
        return fieldsgroup(*this, window, field, a, b, c, vp, result);
      }
  // A field's frame window or own window as an item of its own.
  if ((a == kAttFrameWindow || a == kAttFieldWindow) && b == attnums::kRef && c == 0)
    if (tqfld* const field = getfld(); field && field->haswindow()) {
      result.setitemref(tqiHwnd::make(a == kAttFrameWindow ? field->frameHwnd() : field->hwnd(), nullptr, a), 1);
      return true;
    }
  // The item a subwindow's instance names itself by answers as that
  // instance first (a method of its class may stand for an attribute).
  if (appinst* const shown = namedinstance(); shown && shown->attrib(this, a, b, c, vp, result)) return true;
  // The field's own attributes.
  if (tqfWrfmt* const window = getsvar())
    if (tqfld* const field = getfld(); field && window->fldattrib(this, field, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

void tqiWndopenobj::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  tqfld* const field = getsvar() ? getfld() : nullptr;
  // A subwindow field answers its name as a window of its own does.
  if (anum() != 0 || field == nullptr || namesinstance() || dynamic_cast<tqfWrfmt*>(field) != nullptr) {
    tqitemref::name1(loc, name, separate, check, opt);
    return;
  }
  separate = 1;
  check = 1;
  valpasstype vp(this, loc, nullptr, 0);
  field->tqfld::udAttrib(this, kAttName, tqfld::kOpGet, 0, vp, name);
}

bool tqiWndopenobj::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  // Asked only whether names that are no attribute's may follow: a field
  // takes them all, as its methods, its component's or its list's.
  if (inst == nullptr) return true;
  *inst = nullptr;
  tqfWrfmt* const window = getsvar();
  tqfld* const field = window ? getfld() : nullptr;
  if (field == nullptr) return false;
  appinst* level = nullptr;
  short group = 0;
  if (mInstance != 0) {
    // The instance's own methods, once.
    if (flag != 0) return false;
    level = namedinstance();
  } else if (flag != 0) {
    // The second kind: the instance the field runs, a subwindow's shown
    // class, whose class methods answer.
    auto* const sub = dynamic_cast<tqfSubwindow*>(field);
    level = sub ? sub->getwinst() : nullptr;
  } else {
    // The field's own methods: those of its number in the window's class.
    level = window->getwinst();
    group = field->udnumber();
  }
  if (!appinst::isvalid(level)) return false;
  *inst = level;
  if (where) {
    *where = seqpt{};
    where->app = level->getfref().app;
    where->cls = level->getfref().cls;
    where->group = group;
  }
  return true;
}

bool tqiWndopenobj::componentatt1(const fldval& name, short a, short b, valpasstype& vp, fldval& result) {
  tqfld* const field = getsvar() ? getfld() : nullptr;
  return field != nullptr && field->udComponentAttrib(this, name, a, b, vp, result);
}

bool tqiWndopenobj::locp1(locptype& loc, uchar) {
  tqfld* const field = getsvar() ? getfld() : nullptr;
  return field != nullptr && field->getLocp(loc, 0);
}
