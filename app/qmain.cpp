// The application object of the running program.

#include "app/qmain.h"

#include "app/aevents.h"
#include "app/editions.h"
#include "app/helpbar.h"
#include "app/prefs.h"
#include "app/qbase.h"
#include "app/timerseq.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "platform/errors.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "server/comm.h"

qmain& gmain() {
  static qmain app;
  return app;
}

evloop::callbacks qmain::loopwork() {
  evloop::callbacks work;
  work.runone = [this] {
    if (closedpending()) sweepclosed();
    // Windows closed meanwhile go first; method code no longer runs.
    if (tqwnd::checkwclosed()) return true;
    setbusy(0);
    // The window layer's events first: messages posted meanwhile (a
    // component posts them from any thread), timers and, with a display,
    // what the user did; then the update passes they made due.
    if (wndevents::dispatchEvents(0) > 0) return true;
    // The web server's socket notifications and time-outs, then the stacks.
    const bool served = COMMpump();
    // Events other programs sent, and editions that changed.
    const bool events = aevents::pump() || editionspass();
    return eventpass() || served || events;
  };
  // A timer method that is set brings work later: the loop waits for it,
  // and the idle pass starts it once its interval has passed.
  work.busy = [] { return stacksbusy() || !gTimers().timseq().empty(); };
  work.idle = [] {
    (new tqcEv(kEvIdle, nullptr))->exec();
    helpbar::feed();
  };
  // No input can come: a wait for it on the main stack is given up, so that
  // its method and the libraries queued behind it still run.
  work.ending = [] { return giveupinputwait(); };
  return work;
}

bool runoutermost(const evloop::callbacks& work) {
  for (;;) {
    try {
      return evloop::run(work);
    } catch (const zmfatal& e) {
      if (e.code() != kErrNoWindow) throw;
      // Closed first: the message must not find the windows of the work
      // that failed.
      qbase::forceclose();
      const std::string text = fatalmessage(e);
      str255 shown;
      shown.set(text.data(), static_cast<short>(text.size() > 255 ? 255 : text.size()), kCsetPlatform);
      mess(shown, static_cast<short>(e.code()), 1);
    }
  }
}
