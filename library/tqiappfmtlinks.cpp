// The class item's own value1 answers: the links from a class to its content
// groups and variable groups, the properties kept in its class row and flags
// (inherited order, component store flags, icon id, binary form, user info),
// and the class methods (open, new object, instance list, Unicode). Apart
// from value2 because these read the class row and route to the groups.

#include <climits>
#include <cmath>
#include <memory>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classobjs.h"
#include "library/findreplace.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtinfo.h"
#include "platform/errors.h"

using namespace clsitem;

namespace {

constexpr short kColIcon = 14;
constexpr int32_t kFlagStoreWindow = 1 << 3;  // attribute 121
constexpr int32_t kFlagStoreClass = 1 << 4;   // attribute 124

// Descriptions of the open methods by class type (922, then the others).
struct opendesc {
  fmtty type;
  short findopen;
  short open;
};
constexpr opendesc kOpenDescs[] = {{kFmtReport, 1897, 1978},
                                   {kFmtMenu, 1896, 1977},
                                   {kFmtTask, 1898, 1979},
                                   {kFmtToolbar, 1899, 1980}};

// An icon id as parameter 1 gives it. The id is a 32-bit pattern (its low
// bits name the icon, the bits above its size), so every 32-bit value is
// kept whole, -2147483648 too, which the general integer reading of a
// number would make -2147483647; a number is rounded (halves away from
// zero) and one beyond the 32 bits takes the nearer end.
int32_t iconidof(fldval& v) {
  if (v.gettype() != kNumber) return v.getlong();
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  if (std::isnan(x)) return 0;
  const double r = x >= 0 ? std::round(x + smallreal) : std::round(x - smallreal);
  if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace

clsitem::loadedrow::loadedrow(tqappfileStd* lib, int32_t cls) : mLib(lib), mCls(cls) {
  if (lib->load(cls, mRow, 0) != 0) mRow.reset();
  if (mRow) mFmt = std::make_unique<appfmt>(mRow.get(), 0, lib, &mErr);
}

clsitem::loadedrow::~loadedrow() {
  mFmt.reset();
  if (mRow) mLib->unload(mCls);
}

short clsitem::loadedrow::save() {
  mRow->setaltered(1);
  return mLib->save(mCls, nullptr);
}

bool tqiAppfmt::links(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Rows that work without a valid reference.
  if (a == kClassInstanceRefs && b == 0 && c == 0 && (mType != kFmtObject || !fmtref::isvalid(mRef))) {
    result.setempty(kList, 0);
    return true;
  }
  if (a == 1144 && b == 0 && c == 0) {
    if (!hasparms(vp)) return false;
    answer(result, fmtref::isvalid(mRef) && mRef.convertToUnicode() == 0);
    return true;
  }
  if (a == kClassData && b >= 4 && b <= 6 && c == 0) {
    finfotofval(b, kBinary, 0, 0, result);
    return true;
  }
  // The type of the connections' members is known without the class.
  if (a == kClassConnections && mType == kFmtFile && b >= 40 && b <= 48 && c >= 4 && c <= 6) return conns(a, b, c, vp, result);
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) return false;
  classitemhooks& hooks = classitem();
  const locptype classloc(nullptr, mRef);
  fmtref caller;
  switch (a) {
    case tqiAppfile::kMenuClasses:
      return mType == kFmtWindow && wmenus(a, b, c, vp, result);
    case kClassObjects:
      if (mType == kFmtFile) return filetabnumberok(mRef.cls) && vars(mRef.cls, classloc, a, b, c, vp, result);
      // The records of a window or report class, when its class format
      // answers about them as objects.
      if ((mType == kFmtWindow || mType == kFmtReport || mType == kFmtRemoteForm) && getclassobjects(mType) != nullptr)
        return objs(a, b, c, vp, result);
      if (mType == kFmtWindow || mType == kFmtReport || mType == kFmtRemoteForm)
        return hooks.formatgroup(*this, a, b, c, vp, result);
      return objs(a, b, c, vp, result);
    case kClassBackObjects:
      if ((mType == kFmtWindow || mType == kFmtRemoteForm) && getclassobjects(mType) != nullptr)
        return objs(a, b, c, vp, result);
      return (mType == kFmtWindow || mType == kFmtRemoteForm) && hooks.formatgroup(*this, a, b, c, vp, result);
    case kClassMethodGroup: {
      fmtref ref = mRef;
      return procs(this, ref, 0, a, b, c, vp, result, nullptr, 0);
    }
    case kClassInsts:
      return insts(a, b, c, vp, result);
    case kClassSorts:
      return mType == kFmtReport && sorts(a, b, c, vp, result);
    case kClassIndexes:
      return mType == kFmtFile && indexes(a, b, c, vp, result);
    case kClassConnections:
      return mType == kFmtFile && conns(a, b, c, vp, result);
    case kClassTvars:
      return (mType == kFmtTask || mType == kFmtRemoteTask) && vars(kFnTaskVar, classloc, a, b, c, vp, result);
    case kClassIvars:
      return vars(kFnInstVar, classloc, a, b, c, vp, result);
    case kClassCvars:
      return vars(kFnClassVar, classloc, a, b, c, vp, result);
    case tqiVar::kGroupClass:
      // The class variables as a running method of this very class sees them.
      if (vp.location == nullptr) return false;
      vp.location->getfref(caller);
      if (caller.app != mRef.app || caller.cls != mRef.cls) return false;
      return vars(kFnClassVar, *vp.location, a, b, c, vp, result);
    case tqiVar::kGroupFile: {
      // The file's fields where the call runs, unless it runs in another
      // library.
      if (mType != kFmtFile || !filetabnumberok(mRef.cls)) return false;
      const bool here = vp.location != nullptr && vp.location->app == mRef.app;
      return vars(mRef.cls, here ? *vp.location : classloc, a, b, c, vp, result);
    }
    default:
      break;
  }
  if (c != 0) return false;
  switch (a) {
    case kClassInheritedOrder: {
      fmtref super;
      const bool hassuper = classdir(lib).getsuperclass(mRef.cls, super, nullptr) && super.cls != 0;
      if (b == 10) {
        answer(result, hassuper);
        return true;
      }
      if (b != 0 && b != 9) return false;
      loadedrow row(lib, mRef.cls);
      if (row.fmt() == nullptr) return false;
      if (b == 0) {
        result.setlong(row.fmt()->getinheritedorder());
        return true;
      }
      if (!hassuper) {
        answer(result, false);
        return true;
      }
      fldval v;
      getparmval(1, vp, v);
      const int32_t order = v.getlong();
      row.fmt()->setinheritedorder(static_cast<short>(order < 0 ? 0 : order > 32767 ? 32767 : order));
      const bool ok = row.save() == 0;
      if (ok) mRef.redrawmods(1);
      answer(result, ok);
      return true;
    }
    case kClassWndStore:
    case kClassInStore: {
      if (a == kClassWndStore && mType != kFmtWindow) return false;
      const int32_t bit = a == kClassWndStore ? kFlagStoreWindow : kFlagStoreClass;
      if (b == 0) {
        answer(result, (classdir(lib).getflag(mRef.cls) & bit) != 0);
      } else if (b == 10) {
        answer(result, true);
      } else if (b == 9) {
        // A locked class's flags are not written: false, and the store has
        // nothing to renew.
        fldval v;
        getparmval(1, vp, v);
        const bool written = setflagbits(lib, mRef.cls, bit, v.getlong() != 0 ? bit : 0);
        if (written) compstore().resetLibraryClass(mRef, 1);
        answer(result, written);
      } else {
        return false;
      }
      return true;
    }
    case kClassIconId:
      if (b == 0) {
        result.setlong(infonumber(lib, mRef.cls, kColIcon));
      } else if (b == 10) {
        answer(result, true);
      } else if (b == 9) {
        fldval v;
        getparmval(1, vp, v);
        const int32_t icon = iconidof(v);
        if (icon == infonumber(lib, mRef.cls, kColIcon)) {
          answer(result, true);
        } else {
          const bool written = setinfonumber(lib, mRef.cls, kColIcon, icon) == 0;
          if (written) compstore().resetLibraryClass(mRef, 0);
          answer(result, written);
        }
      } else {
        return false;
      }
      return true;
    case kClassData:
      if (b == 0) {
        ownedhandle bytes;
        const int16_t err = mRef.getbinary(bytes.h);
        if (err == kErrClassNoMemory) merror();
        if (err != 0)
          result.setempty(kBinary, 0);
        else
          result.setbinary(kBinary, bytes.release(), 1, 0);
        return true;
      }
      if (b == 10) {
        answer(result, true);
        return true;
      }
      if (b == 9) {
        if (!appfmt::isclass(mType)) {
          answer(result, false);
          return true;
        }
        fldval v;
        getparmval(1, vp, v);
        ownedhandle bytes;
        if (!v.isnull() && v.gettype() == kBinary) v.getbinary(bytes.h, 1);
        const bool ok = bytes.h.used() >= 1 && mRef.setbinary(bytes.h) == 0;
        if (ok) mRef.redrawmods(1);
        answer(result, ok);
        return true;
      }
      return false;
    case kClassUserInfo: {
      if (b != 0 && b != 9 && b != 10) return false;
      if (b == 10) {
        // Every value can be kept as user info.
        answer(result, true);
        return true;
      }
      loadedrow row(lib, mRef.cls);
      if (row.fmt() == nullptr) return false;
      fldval* held = row.fmt()->getfvalp(kFmtColUserInfo, b == 9);
      if (b == 0) {
        result = *held;
        result.makemine1();
        return true;
      }
      fldval v;
      getparmval(1, vp, v);
      *held = v;
      held->makemine1();
      answer(result, row.save() == 0);
      return true;
    }
    case kClassOpen:
    case kClassFindOrOpen:
    case kClassOpenModal:
    case kClassOpenModalOther:
      if (b == 0) return hooks.openclass(*this, a, vp, result);
      if (b == 2) {
        if (mType == kFmtWindow) {
          str255 text;
          attnums::getanumdesc(a == kClassFindOrOpen ? 922 : a, text);
          result.setchar(text, 0);
          return true;
        }
        for (const opendesc& d : kOpenDescs) {
          if (d.type != mType) continue;
          str255 text;
          attnums::getanumdesc(a == kClassFindOrOpen ? d.findopen : d.open, text);
          result.setchar(text, 0);
          return true;
        }
      }
      return false;
    case kClassNewObject:
    case kClassNewObjectRef:
    case kClassNewPool:
    case kClassInstanceRefs:
      return b == 0 && mType == kFmtObject && hooks.objectmethod(*this, a, vp, result);
    case kClassFindAndReplace:
      // Find and replace runs in the development tools; without them the
      // default chain answers.
      return b == 0 && findreplace().findAndReplace(mRef, this, vp, result);
    default:
      return false;
  }
}
