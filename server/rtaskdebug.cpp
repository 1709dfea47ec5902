// Debugging requests of web clients: refused unless the remote debugging
// setting allows them and the client's address is one it names (loopback
// only when it names none). The debugging messages themselves are not
// built in this server: an allowed request is answered so.

#include "server/rtask.h"
#include "server/webtext.h"
#include "server/websettings.h"

namespace {
constexpr int32_t kResNotBuilt = 17263;
}

void rtaskinst::execRemoteDebug(COMMmsgInfo* info, lsttype* request) {
  (void)request;
  if (!webSettings().maydebug(static_cast<uint32_t>(info->identifier)))
    setRemoteErrorText(webtext::platform(webtext::res(kErrDebugRefused)));
  else
    setRemoteErrorText(webtext::platform(webtext::res(kResNotBuilt)));
  sendRemoteError(info, 1);
}
