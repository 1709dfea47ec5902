// Notation of external component objects: the property and method
// messages of a request, and the superclass that makes a class external.

#include "plugins/compattrib.h"

#include <string>

#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"

namespace {

// Several request and sub-request pairs fold into one operation: kReqAssign with sub kReqCanRun
// and kReqCanAssign with sub 0 both become canassign.
enum class op { none, value, description, canassign, canrun, req30, assign };

// Superclasses followed at most (a loop of superclasses ends there).
constexpr int kMaxSuperclassDepth = 64;

// The name value wins over the attribute number; either way the text is converted to the
// platform's character set before it is looked up.
std::string nametext(const EXTattribCall& call) {
  str255 s;
  if (call.name) {
    call.name->getchar(s, 0);
  } else {
    tqitemref::getanumtext(call.attnum, s);
  }
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

}  // namespace

// A changed parameter goes back one of two ways: into the host's own value when vp holds one for
// it, otherwise through the reference that the item's parameter resolves to.
void EXTwriteBack(EXTCompInfo& info, tqitemref* item, valpasstype& vp, short count, const locptype& loc) {
  // The call record lets its values go with it unless the component asked
  // to keep its chain: a changed value is then handed over, not copied.
  const bool released = !(info.parms && (info.parms->flags & kParmKeepChain));
  for (short n = 1; n <= count; ++n) {
    tag_EXTParamInfo* rec = info.findParam(static_cast<uint8_t>(n));
    if (!rec || !rec->value || !(rec->flags & kParmChanged)) continue;
    // Values the host passed itself take the change in place.
    int32_t given = 0;
    // Parameter numbers start at 1, so parameter 2 is values[1]; a number beyond given, or a null
    // entry, goes on to the reference below.
    if (fldval* const* values = vp.parmarray(given); values && n <= given && values[n - 1]) {
      fldval& target = *values[n - 1];
      // With kParmKeepTable the list is copied into the target's existing instance first; the
      // whole value is replaced only when that copy is refused.
      if (!(rec->flags & kParmKeepTable) || !target.copyListKeepingInstance(*rec->value)) {
        if (released) {
          target.makefrom(*rec->value);
          *rec->value = qnil;
        } else {
          target = *rec->value;
          target.makemine1();
        }
      }
      continue;
    }
    fldfnxn ref;
    // A parameter that resolves to no reference has nowhere to be written, so its change is
    // dropped and the loop goes on.
    if (!item->getparmfnxn(n, vp, ref) || ref.isempty1()) continue;
    tqtrans* trans = transof(&loc);
    if (!trans) continue;
    if (rec->flags & kParmKeepTable) {
      fldfnxn target;
      // The reference stays replaced by what dmcGetchain finds, so the plain write below uses it
      // too when the list copy does not succeed.
      if (dmcGetchain(ref, target, 1)) ref.set1(target);
      fldval* held = nullptr;
      if (trans->getfvalp(ref, held, 1, 0, 0) && held && held->copyListKeepingInstance(*rec->value)) continue;
    }
    trans->putfval(ref, *rec->value, 1);
  }
}

// An unknown request, a missing index or an undeclared name returns false before a call record is
// built, with result untouched.
bool gEXTattrib(const EXTattribCall& call, valpasstype& vp, fldval& result) {
  if (!call.item) return false;
  // 3. The operation.
  op o = op::none;
  switch (call.request) {
    case kReqAssign: o = call.sub == kReqCanRun ? op::canassign : call.sub == 0 ? op::assign : op::none; break;
    case kReqCanAssign: o = call.sub == 0 || call.sub == kReqDescription ? op::canassign : op::none; break;
    case kReqCanRun: o = call.sub == 0 || call.sub == kReqDescription ? op::canrun : op::none; break;
    case kReq30: o = call.sub == 0 ? op::req30 : op::none; break;
    case kReqValue: o = op::value; break;
    case kReqDescription: o = op::description; break;
    default: o = op::none; break;
  }
  if (o == op::none) return false;
  // 4. The name.
  std::string name = nametext(call);
  // The first character is dropped whatever it is, together with a "::" right after it: "$::size"
  // and "$size" both look up "size".
  if (name.size() >= 3 && name[1] == ':' && name[2] == ':')
    name.erase(0, 3);
  else if (!name.empty())
    name.erase(0, 1);
  if (!call.index) return false;
  // 5. Methods before properties.
  int32_t line = 0;
  // A name declared as both is taken as a method; line comes from whichever lookup succeeded.
  bool method = call.index->methods() && call.index->methods()->findindex(name, line, true);
  if (!method && !(call.index->properties() && call.index->properties()->findindex(name, line, true)))
    return false;
  lsttype* table = call.index->table();
  const int32_t id = call.item->getIdFromListLn(line, table);
  // 6.
  if (o == op::description) {
    std::string text;
    call.item->getElementName(line, text, 0, 0, table);
    // The description is what follows the first colon, so "size:Width: in pixels" gives "Width: in
    // pixels"; without a colon it is empty.
    const size_t colon = text.find(':');
    text = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    return true;
  }
  // 1, 2. The call record and its first parameter record.
  locptype calling;
  if (vp.location) calling = *vp.location;
  locptype called;
  if (call.instance)
    called = call.instance->getloc();
  else if (call.item2)
    call.item2->getLocp(called, 1);
  EXTCompInfo info(call.item, &calling, &called, call.id);
  tag_EXTParamInfo* first = nullptr;
  const bool hostmade = call.chain == nullptr;
  if (call.chain) {
    info.parms = call.chain;
    first = call.chain;
  } else {
    first = new tag_EXTParamInfo();
    first->number = 1;
    info.parms = first;
  }
  // The first record carries the member's id to the component, in a caller's chain as well, where
  // it overwrites the id there.
  first->id = id;
  // Declared after info, so it is destroyed first on every return and detaches a caller's chain
  // before info's destructor runs.
  struct keepchain {
    EXTCompInfo& info;
    bool given;
    // A chain of the caller's is the caller's to free.
    ~keepchain() {
      if (given) info.parms = nullptr;
    }
  } keep{info, !hostmade};
  // 7. Queries.
  if (o == op::canassign || o == op::canrun) {
    // canrun answers 1 for any declared name without asking the component; canassign asks it only
    // for a property, as a method is never assignable.
    int32_t answer = 1;
    if (o == op::canassign) {
      answer = method ? 0 : (call.item->call(call.window, kCompCanAssign, call.wparam, call.lparam, &info) != 0 ? 1 : 0);
    }
    result.setlong(answer);
    return true;
  }
  // 8.
  if (o == op::req30) {
    if (method) return false;
    // result is popped whatever the component answers; the answer only decides whether the request
    // counts as handled.
    const intptr_t answer = call.item->call(call.window, kCompAttRequest30, call.wparam, call.lparam, &info);
    info.popFldVal(calling, kParmResult, result);
    return answer != 0;
  }
  // 9. The caller's parameters.
  tqitemref* parmitem = vp.item ? vp.item : call.item2;
  short count = 0;
  // Assigning to a method gathers no parameters, since it is answered below without a call.
  if (hostmade && !(o == op::assign && method) && parmitem) {
    // Number 0 keeps the id's record from passing as parameter 1 when there are none. With two
    // parameters, this record becomes number 1 and a second one is pushed.
    first->number = 0;
    count = parmitem->getparmcount(vp);
    for (short n = 1; n <= count; ++n) {
      auto* value = new fldval();
      parmitem->getparmval(n, vp, *value);
      if (n == 1) {
        delete first->value;
        first->value = value;
        first->type = value->gettype();
        first->number = 1;
        first->flags |= kParmHasItem;
        first->item = parmitem;
        first->parms = &vp;
      } else {
        info.pushFldVal(calling, static_cast<uint8_t>(n), value, parmitem, &vp);
      }
    }
  }
  // 11. Assignment.
  if (o == op::assign) {
    // Assigning to a method counts as handled, with 0 as its result.
    if (method) {
      result.setlong(0);
      return true;
    }
    const intptr_t answer = call.item->call(call.window, kCompSetProperty, call.wparam, call.lparam, &info);
    result.setlong(answer != 0 ? 1 : 0);
    return true;
  }
  // 12, 13.
  if (method) {
    call.item->call(call.window, kCompCallMethod, call.wparam, call.lparam, &info);
    // Must come before the first record is renumbered below, because the write-back finds records
    // by number.
    if (hostmade && parmitem) EXTwriteBack(info, parmitem, vp, count, calling);
  } else {
    call.item->call(call.window, kCompGetProperty, call.wparam, call.lparam, &info);
  }
  // 14.
  if (hostmade) first->number = kParmNone;
  // A component that leaves no result still counts as having handled the request; the caller gets
  // a null character value.
  if (!info.popFldVal(calling, kParmResult, result)) result.setnull(kCharacter, 0);
  return true;
}

void gEXTgetExtClass(const fmtref& cls, strxxx& name) {
  name.clear();
  fmtref at = cls;
  for (int depth = 0; depth < kMaxSuperclassDepth && at.app; ++depth) {
    fmtref super;
    str255 named;
    const bool found = instsuperclass(at, super, named);
    // The name is tested before found and super, so a name starting with the separator ends the
    // search even when no class came back for it.
    if (!named.empty() && named[1] == sepch) {
      name = named;
      return;
    }
    if (!found || !super.app) return;
    at = super;
  }
}
