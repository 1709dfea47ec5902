// Debugging requests of web clients: refused unless the remote debugging
// setting allows them and the client's address is one it names (loopback
// only when it names none). The debugging messages themselves are not
// built in this server: an allowed request is answered so.

#include <arpa/inet.h>
#include <netinet/in.h>

#include "server/comm.h"
#include "server/rtask.h"
#include "server/webtext.h"
#include "server/websettings.h"

namespace {
constexpr int32_t kResNotBuilt = 17263;
}

void rtaskinst::execRemoteDebug(COMMmsgInfo* info, lsttype* request) {
  (void)request;
  // The peer's own address, never the one a frame says it has; a message
  // run inside the program comes from this machine.
  const uint32_t address = info->connection ? info->connection->peeraddress : htonl(INADDR_LOOPBACK);
  if (!webSettings().maydebug(address))
    setRemoteErrorText(webtext::platform(webtext::res(kErrDebugRefused)));
  else
    setRemoteErrorText(webtext::platform(webtext::res(kResNotBuilt)));
  sendRemoteError(info, 1);
}
