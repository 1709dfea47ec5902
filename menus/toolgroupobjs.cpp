// The notation of toolbar instances: the instance's own attributes (its
// group of tools, its toolbar's dock constant, hiding while its task is
// not active) and those of its tools, which change the instance's own copy
// of its class while the library's class stays as it was, and which the
// tools its group shows follow at once.

#include <iterator>
#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/groupitem.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/instlib.h"
#include "library/tqiappfmtobj.h"
#include "menus/calctext.h"
#include "menus/classlines.h"
#include "menus/groupmember.h"
#include "menus/menufmt.h"
#include "menus/toolbarhead.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "menus/tqitoolgroupinst.h"
#include "menus/wndbars.h"
#include "library/inherit.h"
#include "windows/wndopen.h"

namespace {


constexpr short kAttCopy = 9;
constexpr short kAttCopyNoted = 10;
constexpr short kAttTools = kAttObjs;
constexpr short kAttDock = 233;
constexpr short kAttDockToo = 264;
constexpr short kAttHideInactive = 450;
constexpr short kDescHideInactive = 1982;
constexpr short kAttTextPlatforms = 1105;
constexpr short kAttBlank = 1157;
// Attributes above this one may be methods of the tool.
constexpr short kLastPlainAttribute = 59;

// The constants of the docking areas (value: toolbar + 1) and of the tool
// types (value: type + 1).
constexpr short kDockConstFirst = 450, kDockConstLast = 454;
constexpr short kTypeConstFirst = 457, kTypeConstLast = 469;

// The integer columns of a tool: the attribute's column, 0 for none.
short intcolumn(short a) {
  switch (a) {
    case kAttIcon: return convrec::kToolIcon;
    case kAttWidth: return convrec::kToolWidth;
    case kAttEnabled: return convrec::kToolEnabled;
    case kAttChecked: return convrec::kToolChecked;
    case kAttFieldType: return convrec::kToolType;
    default: return 0;
  }
}

// The text columns (calculations of text) of a tool, 0 for none.
short textcolumn(short a) {
  return a == kAttText ? short{convrec::kToolText} : a == kAttTooltip ? short{convrec::kToolTooltip} : short{0};
}

// The properties of tool n in fmt, the record of class cls: read, assigned
// and asked whether they can be. False for what is not a tool's property;
// a tool that is not there answers 0 to an assignment.
}  // namespace

bool toolproperty(appfmt& fmt, const fmtref& cls, short n, short a, short b, tqitemref& item, valpasstype& vp,
                  fldval& result) {
  const short column = intcolumn(a);
  const short text = textcolumn(a);
  if (a != kAttName && a != kAttIdent && a != kAttAccess && a != kAttDataName && a != kAttTextPlatforms &&
      a != kAttBlank && column == 0 && text == 0)
    return false;
  // Only a separator can be blank.
  const auto separator = [&] {
    crbtype* row = toolgroupinst::toolrow(fmt, n, 0);
    return row != nullptr && row->getlong(convrec::kToolType) == kToolSeparator;
  };
  if (b == kOpCanAssign) {
    result.setlong(a == kAttIdent || (a == kAttBlank && !separator()) ? 0 : 1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return false;
  if (a == kAttBlank && b == kOpAssign && !separator()) {
    result.setlong(0);
    return true;
  }
  crbtype* rec = toolgroupinst::toolrow(fmt, n, b == kOpAssign);
  if (b == kOpGet) {
    if (a == kAttBlank) {
      result.setlong(toolgroupinst::blankof(rec) ? 1 : 0);
    } else if (a == kAttName) {
      str255 name;
      if (rec != nullptr) fmt.getfldname(n, name);
      result.setchar(name, 0);
    } else if (a == kAttIdent) {
      result.setlong(rec != nullptr ? fmt.getfldident(n) : 0);
    } else if (a == kAttAccess) {
      accessdigits(rec != nullptr ? rec->getlong(convrec::kToolAccess) : 0, result);
    } else if (a == kAttTextPlatforms) {
      result.setlong(toolgroupinst::textplatformsof(rec));
    } else if (a == kAttDataName) {
      result.setchar(str255(), 0);
      if (rec != nullptr) rec->getfval(convrec::kToolField, kCharacter, 0, result);
    } else if (text != 0) {
      if (rec != nullptr)
        getcalctext(rec, text, cls, result);
      else
        result.setchar(str255(), 0);
    } else if (a == kAttFieldType) {
      result.setconstant(kTypeConstFirst, kTypeConstLast, rec != nullptr ? rec->getlong(column) + 1 : 1);
    } else {
      const int32_t v = rec != nullptr ? rec->getlong(column) : 0;
      if (a == kAttEnabled)
        result.setlong(toolgroupinst::enabledvalue(v) ? 1 : 0);
      else if (a == kAttChecked)
        result.setlong(v != 0 ? 1 : 0);
      else
        result.setlong(v);
    }
    return true;
  }
  fldval v;
  bool done = rec != nullptr && a != kAttIdent && item.getparmval(1, vp, v);
  // Reading the value may read other tools of the class, which keeps one
  // buffer for the tool read last: the record is taken again.
  if (done) rec = toolgroupinst::toolrow(fmt, n, 1);
  if (done && a == kAttName) {
    str255 name;
    v.getchar(name, 0);
    fmt.setfldname(n, name);
  } else if (done && a == kAttDataName) {
    // The variable's name, as a field reference names it or as text.
    str255 name;
    if (fldfnxn* ref = v.getfnxnptr()) {
      dmcGetname(*ref, 0, name);
    } else if (!v.isnull()) {
      v.getchar(name, 0);
    }
    fldval kept;
    kept.setchar(name, 0);
    rec->putfval(convrec::kToolField, kept);
  } else if (done && a == kAttTextPlatforms) {
    toolgroupinst::settextplatforms(rec, static_cast<int32_t>(v.getlong()));
  } else if (done && a == kAttBlank) {
    rec->setlong(convrec::kToolBlank, v.getlong() != 0 ? 1 : 0);
  } else if (done && a == kAttAccess) {
    str255 digits;
    if (!v.isnull()) v.getchar(digits, 0);
    rec->setlong(convrec::kToolAccess, accessmask(digits));
  } else if (done && text != 0) {
    done = putcalctext(rec, text, cls, v);
  } else if (done) {
    int32_t value = static_cast<int32_t>(v.getlong());
    if (a == kAttFieldType) value -= 1;
    if (a == kAttEnabled || a == kAttChecked) value = value != 0 ? 1 : 0;
    rec->setlong(column, value);
  }
  if (done) fmt.setalt(kFmtColFields);
  result.setlong(done ? 1 : 0);
  return true;
}

namespace {

// The tool item names in inst, 0 for none.
short toolof(tqitemref* item, toolgroupinst* inst) {
  auto* at = dynamic_cast<tqiToolgroupinstobj*>(item);
  return at != nullptr && at->getinst() == inst ? at->objnumber() : static_cast<short>(0);
}

// The tool the item of parameter 1 of a call names in inst, 0 for none.
short toolofparm(tqitemref& owner, toolgroupinst* inst, valpasstype& vp) {
  fldval v;
  return owner.getparmval(1, vp, v) ? toolof(v.getliveitem(), inst) : static_cast<short>(0);
}

}  // namespace

tqfToolGroup* toolgroupinst::shown() const {
  tqfWndopen* w = getwindow();
  auto* bar = w != nullptr ? dynamic_cast<tqfToolbar*>(w->gettoolbarfield()) : nullptr;
  if (bar == nullptr) return nullptr;
  for (tqfToolGroup* g : bar->toolgroups())
    if (g->instance() == this) return g;
  return nullptr;
}

tqfToolObj* toolgroupinst::showntool(short n) const {
  tqfToolGroup* g = shown();
  return g != nullptr ? g->getToolControlFromId(n, 0) : nullptr;
}

bool toolgroupinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  if (appinst::attrib(item, attnum, op, sub, block, result)) return true;
  if (item == nullptr || sub != 0) return false;
  if (attnum == kAttTools) return objs(*item, attnum, op, sub, block, result);
  if (attnum == kAttDock || attnum == kAttDockToo) {
    if (op == kOpCanAssign) {
      result.setlong(0);
      return true;
    }
    if (op != kOpGet) return false;
    const int16_t bar = dockarea();
    if (bar < 0)
      result.setempty(kCharacter, 0);
    else
      result.setconstant(kDockConstFirst, kDockConstLast, bar + 1);
    return true;
  }
  // The head of the instance's own copy of its class: the library's class
  // keeps its own.
  if (headattrib(*item, attnum, op, block, result)) return true;
  if (attnum != kAttHideInactive) return false;
  switch (op) {
    case kOpGet:
      result.setlong(mHideInactive);
      return true;
    case attnums::kDesc: {
      str255 text;
      attnums::getdescstr(kDescHideInactive, text);
      result.setchar(text, 0);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      // Only a method of the instance's own task decides, and only for an
      // instance a toolbar shows.
      fldval v;
      if ((dockarea() < 0 && shown() == nullptr) || gettaskinst() != currenttask() ||
          !item->getparmval(1, block, v)) {
        result.setlong(0);
        return true;
      }
      sethideinactive(v.getlong() != 0 ? 1 : 0);
      result.setlong(1);
      return true;
    }
    default:
      return false;
  }
}

void toolgroupinst::sethideinactive(uchar on) {
  if (on == mHideInactive) return;
  mHideInactive = on;
  // Only the program's toolbars hide and show their instances as tasks
  // become active: a window's instance keeps the flag alone.
  const int16_t bar = dockarea();
  if (bar < 0) return;
  sethidden(on && gettaskinst() != activetask ? 1 : 0);
  if (gTLBmanager != nullptr) gTLBmanager->toolbar(bar)->inval();
}

bool toolgroupinst::headattrib(tqitemref& item, short a, short b, valpasstype& vp, fldval& result) {
  std::unique_ptr<appfmt> fmt = ownclass();
  return fmt != nullptr && toolbarhead(*fmt, getfref(), item, a, b, vp, result);
}

bool toolgroupinst::objattrib(tqitemref* item, short n, short a, short b, short c, valpasstype& vp,
                              fldval& result) {
  if (item == nullptr) return false;
  // A method of the tool may stand for an attribute.
  if (a > kLastPlainAttribute && n > 0 && !vp.builtinonly() && customattrib(item, n, nullptr, a, b, c, vp, result))
    return true;
  if (c != 0) return false;
  std::unique_ptr<appfmt> own = ownclass();
  if (own == nullptr) return false;
  appfmt& fmt = *own;
  if (a == kAttCopyNoted && b == kOpGet) {
    result.setlong(1);
    return true;
  }
  if (a == kAttCopy && b == kOpGet) return copytool(*item, fmt, n, vp, result);
  if (a == kAttChecked && b == kOpAssign && tooltype(n) == kToolRadio) return checkradio(*item, n, vp, result);
  if (!toolproperty(fmt, getfref(), n, a, b, *item, vp, result)) return false;
  if (b != kOpAssign || result.getlong() == 0) return true;
  // The tool on the screen follows.
  if (tqfToolObj* tool = showntool(n)) {
    crbtype* rec = toolgroupinst::toolrow(fmt, n, 0);
    if (a == kAttEnabled) tool->setEnabled(enabledvalue(rec->getlong(convrec::kToolEnabled)) ? 1 : 0);
    if (a == kAttChecked) {
      const uchar on = rec->getlong(convrec::kToolChecked) != 0 ? 1 : 0;
      if (tqfToolRadioGroup* radios = tool->radioGroup()) {
        if (on) radios->setSelected(tool);
      } else {
        tool->setSelected(on);
      }
    }
    if (a == kAttText || a == kAttTooltip) reloadshown();
  }
  return true;
}

bool toolgroupinst::checkradio(tqitemref& item, short n, valpasstype& vp, fldval& result) {
  fldval v;
  const bool on = item.getparmval(1, vp, v) && v.getlong() != 0;
  result.setlong(1);
  // Only checking another radio button unchecks the one checked: checked
  // already, or unchecked, it stays as it is.
  if (!on || toolchecked(n)) return true;
  setchecked(n, true);
  if (tqfToolObj* tool = showntool(n))
    if (tqfToolRadioGroup* radios = tool->radioGroup()) radios->setSelected(tool);
  if (gTLBmanager != nullptr)
    if (const int16_t bar = gTLBmanager->findInstance(this); bar >= 0) gTLBmanager->toolbar(bar)->inval();
  return true;
}

short toolgroupinst::callerlevel(const valpasstype& vp) {
  // A method of the instance's finds the tools of its own class's level;
  // any other caller those of the instance's class.
  superinst* at = vp.location != nullptr ? vp.location->inst : nullptr;
  return at != nullptr && superinst::isvalid(at) && at->gettop() == this ? at->getlevel() : static_cast<short>(0);
}

bool toolgroupinst::objs(tqitemref& owner, short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  const bool member = b == kOpFindName || b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  const bool adding = b == kOpAdd || b == kOpAddBefore || b == kOpAddAfter;
  if (c != 0 || (b != kOpGroup && !member && !adding && b != kOpRemove)) {
    // The add methods take the type and up to five values, after a tool
    // for those that insert.
    constexpr short kAddParmCounts = 0x0701;
    owner.group1(tqitemref::kToolgroupinstobjItem, kAddParmCounts, member || adding ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  auto group = [&]() { return callgroupitem(owner, a, vp); };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  std::unique_ptr<appfmt> own = ownclass();
  if (own == nullptr) return false;
  appfmt& fmt = *own;
  const short count = fmt.getfldcnt(0);
  short found = 0;
  uchar byident = 0;
  if (b == kOpRemove) {
    const short n = toolofparm(owner, this, vp);
    const bool done = n >= 1 && n <= count && fmt.deletefld(n);
    if (done) {
      fmt.setalt(kFmtColFields);
      reloadshown();
    }
    result.setlong(done ? 1 : 0);
    return true;
  }
  if (adding) {
    short before = 0;
    short first = 1;
    if (b != kOpAdd) {
      const short at = toolofparm(owner, this, vp);
      if (at != 0) {
        first = 2;
        before = b == kOpAddBefore ? at : static_cast<short>(at + 1);
        if (before > count) before = 0;
      }
    }
    found = addclassline(fmt, getfref(), true, &owner, before, first, vp);
    if (found != 0) reloadshown();
  } else {
    const short level = callerlevel(vp);
    found = groupmember::find(
        owner, b, count, vp, [&](const str255& name) { return fmt.findfldwithlevel(name, level, 1); },
        [&](int32_t ident) { return fmt.findfldwithlevel(ident, level); },
        [this](tqitemref* item) { return toolof(item, this); }, byident);
  }
  if (found == 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  tqitemref* const parent = group();
  tqiToolgroupinstobj* made = parent ? tqiToolgroupinstobj::make(loc, this, found, parent, 0) : nullptr;
  if (made != nullptr) made->setbynumber(byident);
  result.setitemref(made, made ? 1 : 0);
  return true;
}

void toolgroupinst::reloadshown() {
  tqfToolGroup* g = shown();
  auto* bar = g != nullptr ? dynamic_cast<tqfWndToolbar*>(g->parent()) : nullptr;
  if (bar != nullptr) bar->loadtools(g, this);
}

namespace {

// The plain columns a copied tool takes as they are; its text and tooltip
// are carried as text, so that names resolve where the copy lives.
constexpr short kPlainToolColumns[] = {convrec::kToolType, convrec::kToolIcon, convrec::kToolWidth,
                                       convrec::kToolEnabled, convrec::kToolChecked, convrec::kToolAccess,
                                       convrec::kToolBlank};
constexpr short kTextToolColumns[] = {convrec::kToolText, convrec::kToolTooltip};

// Copies tool from of src (the record of class srccls) into tool to of
// dst (of class dstcls); false when either is not there.
bool copyrecord(appfmt& src, const fmtref& srccls, short from, appfmt& dst, const fmtref& dstcls, short to) {
  crbtype* in = toolgroupinst::toolrow(src, from, 0);
  if (in == nullptr || toolgroupinst::toolrow(dst, to, 0) == nullptr) return false;
  str255 name;
  src.getfldname(from, name);
  std::vector<int32_t> plain;
  for (short column : kPlainToolColumns) plain.push_back(in->getlong(column));
  std::vector<fldval> texts(std::size(kTextToolColumns));
  for (size_t k = 0; k < texts.size(); ++k) getcalctext(toolgroupinst::toolrow(src, from, 0), kTextToolColumns[k], srccls, texts[k]);
  dst.setfldname(to, name);
  crbtype* out = toolgroupinst::toolrow(dst, to, 1);
  for (size_t k = 0; k < plain.size(); ++k) out->setlong(kPlainToolColumns[k], plain[k]);
  for (size_t k = 0; k < texts.size(); ++k) putcalctext(out, kTextToolColumns[k], dstcls, texts[k]);
  dst.setalt(kFmtColFields);
  return true;
}

}  // namespace

bool toolgroupinst::copytool(tqitemref& item, appfmt& fmt, short n, valpasstype& vp, fldval& result) {
  fldval v;
  tqitemref* from = item.getparmval(1, vp, v) ? v.getliveitem() : nullptr;
  if (auto* design = dynamic_cast<tqiAppfmtobj*>(from); design != nullptr && design->fmttype() == kFmtToolbar) {
    const fmtref cls = design->fref();
    classholder c(cls);
    const short at = design->getfldno();
    if (c.get() == nullptr || at == 0) return false;
    if (!copyrecord(*c.get(), cls, at, fmt, getfref(), n)) return false;
    // The tool's methods follow, into a place of the instance's own.
    takefieldmethods(n, cls, at);
  } else if (auto* other = dynamic_cast<tqiToolgroupinstobj*>(from)) {
    toolgroupinst* inst = other->getinst();
    std::unique_ptr<appfmt> src = inst != nullptr ? inst->ownclass() : nullptr;
    if (src == nullptr) return false;
    if (!copyrecord(*src, inst->getfref(), other->objnumber(), fmt, getfref(), n)) return false;
    // The methods come from the level that holds them for that instance.
    superinst* level = nullptr;
    short group = 0;
    inst->getsfldno(other->objnumber(), level, group, 0);
    if (level != nullptr) takefieldmethods(n, level->getfref(), group);
  }
  // A parameter that is neither copies nothing, yet the group reloads and
  // the answer is 0 all the same.
  reloadshown();
  result.setlong(0);
  return true;
}
