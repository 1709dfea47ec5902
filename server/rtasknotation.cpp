// The notation attributes of a remote task instance: its connection (its
// ident, user slot, client address, times and connection text), its time
// limits, its statistics, the message for the client, the client flag, the
// forms to open, change to or close with the next reply, the end of a
// web-service connection and the class's web-service name.

#include <cmath>

#include "core/iface/appsvc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"

namespace {


enum : short {
  kAttClose = 323,
  kAttPosition = 440,
  kAttAddress = 942,
  kAttConnectTime = 943,
  kAttLastActive = 944,
  kAttTotalLimit = 945,
  kAttIdleLimit = 946,
  kAttStatsFirst = 966,
  kAttStatsLast = 973,
  kAttOpenForm = 977,
  kAttClientFlag = 991,
  kAttChangeForm = 994,
  kAttCloseForm = 995,
  kAttConnectionId = 1011,
  kAttWebService = 1161,
};

constexpr int32_t kMostMinutes = 32000;
constexpr int32_t kTicksPerMinute = 3600;
// Dates with their time.
constexpr short kDateSubtype = 7;

bool parm(tqitemref* item, short i, valpasstype& vp, fldval& out) {
  return item != nullptr && item->getparmval(i, vp, out);
}

str255 textparm(tqitemref* item, short i, valpasstype& vp) {
  fldval v;
  str255 t;
  if (parm(item, i, vp, v) && !v.isnull()) v.getchar(t, 0);
  return t;
}

void setdate(fldval& result, const datestamptype& d) {
  if (d.hasdate)
    result.setdate(d, kDateSubtype);
  else
    result.setnull(kDate, kDateSubtype);
}

}  // namespace

bool rtaskinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  const bool get = op == kOpGet;
  switch (attnum) {
    case kAttIdent:
      if (!get) break;
      result.setlong(ident());
      return true;
    case kAttClose:
      // A web-service call may end its connection after the call; any
      // other close is the instance's.
      if (get && webService && !isprivate() && item && item->hasparms(block)) {
        endAfterCall = 1;
        result.setlong(1);
        return true;
      }
      break;
    case kAttPosition:
      if (!get) break;
      result.setlong(connection == -1 ? 0 : (usernumber & 0xFFFF) + 1);
      return true;
    case kAttAddress:
      if (!get) break;
      result.setchar(str255(clientaddress.c_str(), kCsetPlatform), 0);
      return true;
    case kAttConnectTime:
    case kAttLastActive:
      if (!get) break;
      setdate(result, attnum == kAttConnectTime ? connectDate : lastDate);
      return true;
    case kAttTotalLimit:
    case kAttIdleLimit: {
      int32_t& limit = attnum == kAttTotalLimit ? totalLimit : idleLimit;
      if (op == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (get) {
        result.setlong(limit / kTicksPerMinute);
        return true;
      }
      if (op != kOpAssign) break;
      fldval v;
      double minutes = -1;
      short dp = 0;
      if (parm(item, 1, block, v) && !v.isnull()) v.getnum(minutes, dp);
      const bool ok = minutes >= 0 && minutes <= kMostMinutes && minutes == std::floor(minutes);
      if (ok) limit = static_cast<int32_t>(minutes) * kTicksPerMinute;
      result.setlong(ok ? 1 : 0);
      return true;
    }
    case kAttShowMessage: {
      if (!get) break;
      message = textparm(item, 1, block);
      fldval second;
      if (parm(item, 2, block, second)) secondMessage = textparm(item, 2, block);
      result.setlong(1);
      return true;
    }
    case kAttOpenForm:
    case kAttChangeForm:
    case kAttCloseForm: {
      if (!get) break;
      if (!canDoOpenCloseChangeForm(block)) {
        str255 text;
        rstr(kErrNoFormChange, text);
        setrterror(kErrNotationNoFormChange, text);
        result.setlong(0);
        return true;
      }
      const str255 name = textparm(item, 1, block);
      if (attnum == kAttCloseForm) {
        rforminst* f = findFormByName(name);
        if (f) {
          f->closeRequested = 1;
          formsToClose = 1;
        }
        result.setlong(f ? 1 : 0);
        return true;
      }
      // The form whose message runs writes the reply.
      rforminst* f = eventForm && appinst::isvalid(eventForm, 0, 1, 0) ? eventForm : currentForm;
      if (!f || !appinst::isvalid(f, 0, 1, 0)) {
        rforminst::setNotationError();
        result.setlong(0);
        return true;
      }
      result.setlong(f->setNewForm(name, attnum == kAttChangeForm ? 1 : 0) ? 1 : 0);
      return true;
    }
    case kAttClientFlag:
      if (op == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (get) {
        result.setlong(clientFlag);
        return true;
      }
      if (op == kOpAssign) {
        fldval v;
        if (parm(item, 1, block, v)) clientFlag = v.getlong() != 0 ? 1 : 0;
        result.setlong(1);
        return true;
      }
      break;
    case kAttConnectionId:
      if (!get) break;
      result.setchar(str255(getConnectionId().c_str(), kCsetPlatform), 0);
      return true;
    case kAttWebService: {
      if (!get || sub != 0) break;
      str255 name;
      short err = 0;
      rtaskfmt fmt(getfref(), &err);
      if (!err) fmt.getWebService(name);
      result.setchar(name, 0);
      return true;
    }
    default:
      if (attnum >= kAttStatsFirst && attnum <= kAttStatsLast && get) {
        result.setlong(static_cast<int32_t>(stats[static_cast<size_t>(attnum - kAttStatsFirst)]));
        return true;
      }
      break;
  }
  return taskinst::attrib(item, attnum, op, sub, block, result);
}
