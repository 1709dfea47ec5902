// The built-in answers of the shell's tasks, and their slot: there are no
// tasks to switch, and nothing ends the program.

#include "engine/method/taskshell.h"

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/method/handlers.h"

void taskshellservice::setcurtask(appinst*) {}
void taskshellservice::setdefaulttask(tqappfile*) {}
int16_t taskshellservice::checkcurtask(superinst*, uchar) { return 0; }
void taskshellservice::testedwc(uchar) {}
int16_t taskshellservice::sendsystemevent(short, int32_t) { return kErrCmdUnavailable; }
void taskshellservice::doQuit() {
  // Nothing can end the program before the application shell installs its
  // service; the user is told instead of the request vanishing.
  str255 text;
  rstr(kErrCmdUnavailable, text);
  okText(kErrCmdUnavailable, text);
}

namespace {
serviceslot<taskshellservice> gSlot;
}  // namespace

taskshellservice* settaskshellservice(taskshellservice* s) { return gSlot.set(s); }
taskshellservice& taskshell() { return gSlot.get(); }
