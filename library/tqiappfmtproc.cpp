// A method item's properties beyond its text and lines: its name and
// description read and changed, a copy of another method stored over it,
// its class, its place in its set, its variable definitions and whether it
// runs in the web client or is a web-service method. A private class keeps
// its methods: their changes are refused.

#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "library/fmtref.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtinfo.h"
#include "library/tqiappfmtmember.h"

namespace {

constexpr short kAttDefinitions = 492;
constexpr short kAttDescription = 908;
constexpr short kAttClientExec = 1021;
constexpr short kAttWebService = 1162;
constexpr short kAttOpenEditor = 916;
constexpr short kItemrefSubtype = 9;
constexpr int32_t kClassFlagPrivate = 0x1;
constexpr fmtty kRemoteFormType = 33;
constexpr short kLocalVars = 127;

bool isinfo(short b) { return b >= 4 && b <= 6; }

// A missing or null parameter gives an empty text, so assigning without a value stores an empty
// name or description.
str255 parmtext(tqitemref& item, valpasstype& vp) {
  str255 text;
  fldval v;
  if (item.getparmval(1, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}

}  // namespace

bool tqiAppfmtproc::properties(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  // Requests 4 to 6 describe the attribute's type and need no stored method, so they are answered
  // before the class reference and method number are checked.
  if (a == 0 && isinfo(b)) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if ((a == kAttName || a == kAttDesc || a == kAttDescription) && isinfo(b)) {
    finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  // Method number 0 is accepted. From here on mRef.app and mRef.cls may be used, as the reference
  // has been found valid.
  const bool accessible = fmtref::isvalid(mRef) && mMethod >= 0 && mMethod <= kMaxMethodNumber;
  if (!accessible) return false;
  tqappfileStd* lib = clsitem::storeof(mRef);
  // open is the single gate for changes: the class must have a store and must not carry the
  // private flag. Reading goes on without it.
  const bool open = lib != nullptr && (classdir(lib).getflag(mRef.cls) & kClassFlagPrivate) == 0;
  instfmt fmt(mRef);
  // The name and description calls below take no group or method, so they act on the one selected
  // here. Without this step they would not know which method is meant.
  fmt.setsqnum(mGroup, mMethod);
  const auto changed = [&] {
    fmtref(mRef).redrawmods(1);
  };
  switch (a) {
    case kAttName:
      // Also for the item of a context attribute ($cmethod): it names the
      // running method.
      if (b == 0) {
        str255 name;
        fmt.getseqnname(mGroup, mMethod, name);
        // A method without a name is shown by its number: method 12 reads as "12".
        if (name.empty()) name.set(std::to_string(mMethod).c_str(), kCsetNative);
        result.setchar(name, 0);
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kOpAssign && open) {
        // The format's setters return 0 for success, while the notation answers 1 for success,
        // hence the comparison here and in the cases below.
        result.setlong(fmt.setseqnname(parmtext(*this, vp)) == 0 ? 1 : 0);
        changed();
        return true;
      }
      return false;
    case kAttDesc:
    case kAttDescription:
      if (b == 0) {
        str255 text;
        fmt.getseqndesc(text);
        result.setchar(text, 0);
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kOpAssign && open) {
        result.setlong(fmt.setseqndesc(parmtext(*this, vp)) == 0 ? 1 : 0);
        changed();
        return true;
      }
      return false;
    // Refusals take two forms: false leaves the request unanswered when this class cannot be
    // changed, while a parameter that cannot be used is answered with 0.
    case kAttAssign: {
      // Another method stored over this one.
      if (b != 0 || !open) return false;
      fldval holder;
      getparmval(1, vp, holder);
      // of gives null when the parameter is not a method item, so assigning a number or a text
      // ends in the 0 below.
      tqiAppfmtproc* from = of(holder.getliveitem());
      if (from == nullptr || !fmtref::isvalid(from->mRef)) {
        result.setlong(0);
        return true;
      }
      // Assigning a method to itself counts as done, with nothing written and no redraw.
      if (from->mRef.app == mRef.app && from->mRef.cls == mRef.cls && from->mGroup == mGroup &&
          from->mMethod == mMethod) {
        result.setlong(1);
        return true;
      }
      tqappfileStd* source = clsitem::storeof(from->mRef);
      // The private flag protects the source as well: methods of a private class cannot be copied
      // out through an assignment.
      if (source == nullptr || (classdir(source).getflag(from->mRef.cls) & kClassFlagPrivate) != 0) {
        result.setlong(0);
        return true;
      }
      ownedhandle bytes;
      instfmt src(from->mRef);
      // The store runs only if the read returned 0, so a failed read leaves this method as it was.
      bool copied = src.getseqnbinary(bytes.h, from->mGroup, from->mMethod) == 0 &&
                    fmt.setseqnbinary(bytes.h, mGroup, mMethod) == 0;
      if (copied) changed();
      result.setlong(copied ? 1 : 0);
      return true;
    }
    case kAttCanAssign:
      if (b != 0) return false;
      result.setlong(open ? 1 : 0);
      return true;
    case kAttCclass: {
      if (b != 0) return false;
      fmtty type = 0;
      // The item keeps only the class reference, so the type is looked up each time. An empty
      // location stands in when the request carries none.
      mRef.app->getty(mRef.cls, type);
      const locptype none;
      result.setitemref(tqiAppfmt::make(vp.location ? *vp.location : none, mRef, type, nullptr, 0), 1);
      return true;
    }
    case kAttOrder:
      if (b == 0) {
        result.setlong(fmt.getseqnorder(mGroup, mMethod));
        return true;
      }
      // The place in the set can be read but not assigned.
      if (b == kOpCanAssign) {
        result.setlong(0);
        return true;
      }
      return false;
    case kAttClientExec: {
      fmtty type = 0;
      mRef.app->getty(mRef.cls, type);
      // Only a remote form class that is open to changes can have the flag set; reading it works
      // for other classes too.
      const bool can = open && type == kRemoteFormType;
      if (b == 0) {
        result.setbool(fmt.isClientExec(mGroup, mMethod) ? kBoolTrue : kBoolFalse, 0);
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(can ? 1 : 0);
        return true;
      }
      if (b != kOpAssign || !can) return false;
      fldval p;
      // A missing or null parameter counts as off.
      const bool on = getparmval(1, vp, p) && !p.isnull() && p.getlong() != 0;
      // No change needed is a success, and it skips the line check and the redraw.
      if (on == fmt.isClientExec(mGroup, mMethod)) {
        result.setlong(1);
        return true;
      }
      // Turning the flag off needs no check. Turning it on reads the whole method and answers 0 if
      // isCEvalid refuses it; the text in why is not passed on to the caller.
      if (on) {
        // Only lines the web client can run.
        seqnrec1 rec;
        fmt.getseqnrec1(mGroup, mMethod, rec);
        locptype at;
        at.set(mRef);
        str255 why;
        if (!rec.isCEvalid(at, why)) {
          result.setlong(0);
          return true;
        }
      }
      fmt.setClientExec(mGroup, mMethod, on);
      changed();
      result.setlong(1);
      return true;
    }
    case kAttWebService:
      if (b == 0) {
        result.setlong(fmt.getWebServiceMethodType(mGroup, mMethod, false));
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(open && fmt.canBeWebServiceMethod(mGroup, mMethod) ? 1 : 0);
        return true;
      }
      if (b != kOpAssign || !open || !fmt.canBeWebServiceMethod(mGroup, mMethod)) return false;
      {
        fldval p;
        getparmval(1, vp, p);
        // Null becomes -1, which fails the range test below and gives 0.
        const int32_t type = p.isnull() ? -1 : p.getlong();
        // The range is tested on the 32-bit value before the cast to short. Tested after it, 65537
        // would have wrapped to 1 and been stored as a valid type.
        const bool stored = type >= 0 && type <= 3 && fmt.setWebServiceMethodType(mGroup, mMethod, static_cast<short>(type), false);
        if (stored) changed();
        result.setlong(stored ? 1 : 0);
      }
      return true;
    case kAttOpenEditor:
      // Opens the method in the method editor (the class's own methods: a
      // field's set is shown by its field's editor), unless the program
      // runs without the development environment.
      if (b != 0 || !open || mGroup != 0 || rootshell().runtimeonly()) return false;
      result.setlong(classeditors().editmethod(mRef, 0, mMethod) == 0 ? 1 : 0);
      return true;
    case tqiVar::kGroupLocal: {
      // The local variables as the running method sees them, when it is
      // this very method (a method that is not running has none).
      if (vp.location == nullptr) return false;
      tqappfile* lib = nullptr;
      int32_t cls = 0;
      short list = 0;
      short index = 0;
      vp.location->getlocal(lib, cls, list, index);
      // Library, class, group and method must all match the running method; otherwise its local
      // variables would be shown under another method's item.
      if (lib != mRef.app || cls != mRef.cls || list != mGroup || index != mMethod) return false;
      // The running location supplies the variables here, so group and method are passed as -1.
      return vars(*vp.location, kLocalVars, -1, -1, 0, a, b, c, vp, result);
    }
    case kAttDefinitions: {
      if (mMethod < 0) return false;
      // The definitions come from the stored class, so the location is built from mRef and the
      // method is named by group and number. It need not be running, and vp.location is not
      // needed.
      locptype at;
      at.set(mRef);
      return vars(at, kLocalVars, mGroup, mMethod, 1, a, b, c, vp, result);
    }
    default:
      return false;
  }
}
