// The runtime's answers to the data manager and the calculation engine
// (computed hash variables, sys values, the shell's own enter-data
// variables), installed when the program loads, and the switch that has
// the server log what it sends web clients.

#include "app/hashvals.h"
#include "app/promptinput.h"
#include "app/qrtime.h"
#include "app/sysvals.h"
#include "core/iface/rtsvc.h"
#include "engine/method/gnum.h"
#include "engine/method/taskshell.h"
#include "server/rform.h"

namespace {

class runtimeservice final : public rtservice {
 public:
  bool gethashval(const locptype& loc, short n, fldval& value) override { return rtgethashval(loc, n, value); }
  bool puthashval(const locptype& loc, short n, fldval& value) override { return rtputhashval(loc, n, value); }
  bool evalsys(const locptype& loc, int32_t n, fldval& value) override { return rtevalsys(loc, n, value); }
  edvarstype* ownedvars() override { return &grtime().edvars; }
};

// General command 8000 acts on the enter-data result, 680 prompts for
// input. The open-library layer's answers (open, close, quit) join this
// object when it has them.
class runtimegnums : public gnumservice, public taskshellservice {
 public:
  void testedwc(uchar flag) override { grtime().testedwc(flag); }
  int16_t promptforinput(GENpromptForInputArgs& args) override { return doPromptforinput(args); }
};

// Before main runs: calculations may read hash variables from their first
// evaluation on. The two objects last the whole run and are never freed
// (calls may come from static destructors at exit); they are held here as
// well as by the slots, so that one who installs a service of its own in
// their place (a test, a shell) loses nothing by not handing them back.
bool logautosend() { return grtime().logautosend != 0; }

runtimeservice* const gRuntimeService = new runtimeservice;
runtimegnums* const gRuntimeGnums = new runtimegnums;
const bool kInstalled = (setrtservice(gRuntimeService), setgnumservice(gRuntimeGnums),
                         settaskshellservice(gRuntimeGnums), gLogAutoSendData = &logautosend, true);

}  // namespace
