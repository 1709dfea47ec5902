// Debugging requests of web clients: refused unless the remote debugging
// setting allows them and the client's address is one it names (loopback
// only when it names none). An allowed report of the client's debugger
// (a stop, a trace, a request for breakpoints) is answered with an RDebug
// that changes nothing, so that the client goes on: the server keeps no
// breakpoints of client methods.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <memory>

#include "core/data/lsttype.h"
#include "server/comm.h"
#include "server/rtask.h"
#include "server/wirelist.h"
#include "server/webtext.h"
#include "server/websettings.h"

void rtaskinst::execRemoteDebug(COMMmsgInfo* info, lsttype* request) {
  // The peer's own address, never the one a frame says it has; a message
  // run inside the program comes from this machine.
  const uint32_t address = info->connection ? info->connection->peeraddress : htonl(INADDR_LOOPBACK);
  if (!webSettings().maydebug(address)) {
    setRemoteErrorText(webtext::platform(webtext::res(kErrDebugRefused)));
    sendRemoteError(info, 1);
    return;
  }
  TSKdisableTimeoutHandler handler;
  rtaskinst* task = nullptr;
  for (int32_t line = 1; request && line <= request->linecnt() && !task; ++line)
    if (wire::kind(request, line) == kParmConnection)
      task = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler);
  if (!task) {
    setRemoteError(kErrRemoteNoConnection);
    sendRemoteError(info, 1);
    return;
  }
  std::unique_ptr<lsttype> reply(wire::newlist());
  task->sendResult(kMsgRDebug, info, reply.get());
}
