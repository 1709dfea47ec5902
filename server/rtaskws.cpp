// Web services: a SOAP post for a service of a library turned into a call
// of a remote task method (stateless, opening a connection, or in one),
// its result into the SOAP response or a fault, and the per-stack values
// of the method's parameters.

#include <array>
#include <memory>

#include "core/data/lsttype.h"
#include "engine/notation/valpass.h"
#include "engine/notation/tqitemref.h"
#include "core/util/fldfnxn.h"
#include "core/iface/gmvars.h"
#include "data/dmcparms.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/wsindex.h"
#include "server/comm.h"
#include "server/rtask.h"
#include "server/soapcomp.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

enum : int32_t {
  kFaultNoLibrary = 8932,
  kFaultNoService = 8933,
  kFaultNoConnection = 8934,
  kFaultNotRemoteTask = 8935,
  kFaultMethodFailed = 8936,
  kFaultSuffix = 8937,
  kFaultOtherClass = 8939,
  kFaultNoComponent = 17258,
};
constexpr int32_t kParameters = 32;

// The parameter values of the method stack the calling thread runs.
thread_local std::array<fldval, kParameters + 1> tParms;

std::string errortextof(int32_t message) { return webtext::platform(webtext::res(message)); }

void respondWithSoapFault(COMMmsgInfo* info, const std::string& platformText, bool serverSide, bool suffix) {
  std::string t = platformText;
  if (suffix) t += errortextof(kFaultSuffix);
  rtaskinst::setRemoteErrorText(t);
  rtaskinst::sendRemoteError(info, serverSide ? 1 : 0);
}

// A component error text: "c:" in front means the client's fault.
void componentfault(COMMmsgInfo* info, const std::string& utf8, bool suffix) {
  const bool client = utf8.rfind("c:", 0) == 0;
  respondWithSoapFault(info, webtext::platform(client ? utf8.substr(2) : utf8), !client, suffix);
}

// The service of a message while its library is open and its index still
// holds it (inside the critical region).
WSindex::service* liveservice(COMMmsgInfo* info, int32_t& error) {
  tqappfile* lib = info->library;
  if (!lib || !gIsOpenApp(lib)) {
    error = kFaultNoLibrary;
    return nullptr;
  }
  WSindex* index = lib->getWebServiceIndex();
  auto* s = static_cast<WSindex::service*>(info->service);
  if (!index || !s || !index->isService(s, s->unq)) {
    error = kFaultNoService;
    return nullptr;
  }
  return s;
}

}  // namespace

fldval* rtaskinst::webServiceParameters() { return tParms.data(); }

void rtaskinst::clearWebServiceParameters(int32_t count) {
  for (int32_t i = 1; i <= count && i <= kParameters; ++i) tParms[static_cast<size_t>(i)].setempty(kCharacter, 0);
}

void rtaskinst::copyRowToWebServiceParameters(lsttype* row) {
  for (short c = 1; row && c <= row->colcnt() && c <= kParameters; ++c) {
    fldval v = wire::get(row, 1, c);
    v.makemine1();
    if (v.gettype() == kBoolean && (v.isnull() || v.isempty())) v.setbool(kBoolTrue, 0);
    tParms[static_cast<size_t>(c)] = std::move(v);
  }
}

void rtaskinst::finishWebServiceMethod(bool ok, rtaskinst* task, WSmethodType type, const fmtref& taskClass) {
  if (!task || !appinst::isvalid(task, 0, 1, 0)) return;
  if (type != kWSstateless && ok && !task->endAfterCall) {
    if (type == kWSopensConnection) task->wsClassIdent = taskClass.cls;
    task->busy = 0;
    return;
  }
  task->close(1, 0, 0);
}

rtaskinst* rtaskinst::execWebServiceMethod(bool& ok, bool& faultSent, COMMmsgInfo* info, WSmethodType type,
                                           std::string& connection, const strxxx& methodName, int32_t count,
                                           fldval& result, const fmtref& taskClass, std::string* errorText) {
  ok = false;
  faultSent = false;
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  str255 methodError;
  strxxx* savedTarget = stack ? stack->errorTextTarget : nullptr;
  auto failwith = [&](int32_t message, bool serverSide) {
    const std::string text = haveRemoteError() ? remoteError() : errortextof(message);
    if (errorText) {
      *errorText = text;
    } else {
      respondWithSoapFault(info, text, serverSide, false);
      faultSent = true;
    }
    clearWebServiceParameters(count);
  };
  rtaskinst* task = nullptr;
  if (type == kWSusesConnection) {
    TSKdisableTimeoutHandler handler;
    int32_t c = 0, t = 0;
    if (parseConnectionId(connection, c, t) != 0) {
      failwith(kErrConnectionText, false);
      return nullptr;
    }
    task = findByConnectionId(connection, handler);
    if (!task) {
      failwith(kFaultNoConnection, true);
      return nullptr;
    }
    if (task->getfref().app != taskClass.app || task->wsClassIdent != taskClass.cls) {
      failwith(kFaultOtherClass, false);
      return nullptr;
    }
    handler.task = nullptr;  // the busy mark stays until the call is finished
  } else {
    fmtty kind = 0;
    if (taskClass.app) taskClass.app->getty(taskClass.cls, kind);
    if (kind != kInstRemoteTask) {
      failwith(kFaultNotRemoteTask, true);
      return nullptr;
    }
    fldval constructResult;
    if (open(info, taskClass, nullptr, &task, &constructResult, 0, 0, 1) != 0 || !task) {
      failwith(kFaultMethodFailed, true);
      return nullptr;
    }
    if (type == kWSopensConnection) connection = task->getConnectionId();
  }
  const int32_t id = task->ident();
  if (stack) stack->errorTextTarget = &methodError;
  fldval name;
  name.setchar(methodName, 0);
  std::vector<fldval*> array;
  for (int32_t i = 1; i <= count; ++i) array.push_back(&tParms[static_cast<size_t>(i)]);
  const bool ran = task->customattrib(nullptr, 0, &name, 0, nullptr,
                                      count > 0 ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                                      count > 0 ? -count : 0, &result);
  if (stack) stack->errorTextTarget = savedTarget;
  clearWebServiceParameters(count);
  ok = ran && methodError.empty() && appinst::isvalid(task, id, 1, 0);
  if (!ok) {
    if (!methodError.empty()) setRemoteError(methodError);
    if (errorText) *errorText = haveRemoteError() ? remoteError() : errortextof(kFaultMethodFailed);
  }
  return appinst::isvalid(task, id, 1, 0) ? task : nullptr;
}

void rtaskinst::execWebServiceMethod(COMMmsgInfo* info) {
  wsComponent* component = wsComponent::find(wsComponent::name());
  if (!component) {
    respondWithSoapFault(info, errortextof(kFaultNoComponent), true, false);
    return;
  }
  int32_t error = 0;
  int32_t methodRow = -1, count = 0;
  std::string connection, parseError;
  fmtref taskClass;
  WSmethodType type = kWSnone;
  str255 methodName;
  {
    threadCritical crit;
    WSindex::service* s = liveservice(info, error);
    if (!s) {
      crit.clear();
      respondWithSoapFault(info, errortextof(error), true, false);
      return;
    }
    str255 libtext;
    if (info->library) libtext = info->library->getinternalname();
    count = component->parseSoapRequest(info->body, info->bodylength, *s, webtext::utf8(libtext), tParms.data(),
                                        kParameters, info->clienttype, methodRow, connection, parseError);
    if (count < 0) {
      crit.clear();
      clearWebServiceParameters(kParameters);
      componentfault(info, parseError, false);
      return;
    }
    const WSindex::method& m = s->methods[static_cast<size_t>(methodRow)];
    taskClass = fmtref{info->library, m.rtask};
    type = static_cast<WSmethodType>(m.wstype);
    methodName = m.name;
  }
  bool ok = false, faultSent = false;
  fldval result;
  rtaskinst* task = execWebServiceMethod(ok, faultSent, info, type, connection, methodName, count, result, taskClass,
                                         nullptr);
  std::string response, buildError;
  bool built = false;
  if (ok) {
    threadCritical crit;
    WSindex::service* s = liveservice(info, error);
    if (!s) {
      crit.clear();
      finishWebServiceMethod(false, task, type, taskClass);
      respondWithSoapFault(info, errortextof(error), true, true);
      return;
    }
    built = component->buildSoapResponse(result, *s, s->methods[static_cast<size_t>(methodRow)],
                                         type == kWSstateless ? std::string() : connection, info->clienttype,
                                         response, buildError);
  }
  finishWebServiceMethod(ok && built, task, type, taskClass);
  if (ok && !built) {
    componentfault(info, buildError, true);
    return;
  }
  if (ok) {
    sendResponse(info, eTWEXmessRWebServicePost, reinterpret_cast<const uchar*>(response.data()),
                 static_cast<int32_t>(response.size()));
    return;
  }
  if (!faultSent) {
    const std::string text = haveRemoteError() ? remoteError() : errortextof(kFaultMethodFailed);
    respondWithSoapFault(info, errortextof(kFaultMethodFailed) + (haveRemoteError() ? ": " + text : std::string()), true, false);
  }
}

bool rtaskinst::testServiceExecuteMethod(tqitemref* item, valpasstype& vp, fldval& result, tqappfile* library) {
  constexpr short eTWEXparamClass = 5, eTWEXparamConnection = 6, kParmMethod = 7, kParmType = 8, kParmRow = 9, kParmError = 10;
  if (!item || !library) return false;
  fldval cls, connectionValue, method, type, row;
  if (!item->getparmval(eTWEXparamClass, vp, cls) || !item->getparmval(kParmMethod, vp, method) ||
      !item->getparmval(kParmType, vp, type))
    return false;
  item->getparmval(eTWEXparamConnection, vp, connectionValue);
  item->getparmval(kParmRow, vp, row);
  threadGMvars& gm = threadGMvars::current();
  superinst* remembered = gm.curtask;
  lsttype* parameters = row.gettype() == kRow || row.gettype() == kList ? row.getlist(0, 1, 0) : nullptr;
  copyRowToWebServiceParameters(parameters);
  clearRemoteError();
  const fmtref taskClass{library, static_cast<int32_t>(cls.getlong())};
  const auto methodType = static_cast<WSmethodType>(type.getlong());
  str255 given;
  if (connectionValue.gettype() == kCharacter) connectionValue.getchar(given, 0);
  std::string connection(given.view()), error;
  str255 name;
  method.getchar(name, 0);
  bool ok = false, faultSent = false;
  rtaskinst* task = execWebServiceMethod(ok, faultSent, nullptr, methodType, connection, name,
                                         parameters ? parameters->colcnt() : 0, result, taskClass, &error);
  finishWebServiceMethod(ok, task, methodType, taskClass);
  // The error and the connection texts go to the variables given for them.
  auto store = [&](short parm, const std::string& platformText) {
    fldfnxn target;
    if (!item->getparmfnxn(parm, vp, target) || target.isempty1()) return;
    fldval text;
    text.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(platformText.data()),
                 static_cast<int32_t>(platformText.size()), 0);
    dmcPutfval(target, text);
  };
  store(kParmError, error);
  store(eTWEXparamConnection, connection);
  gm.curtask = remembered;
  return true;
}
