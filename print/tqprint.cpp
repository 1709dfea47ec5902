// The print client base and the chain of active clients.

#include "print/tqprint.h"

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "print/pagesetup.h"
#include "print/prijob.h"
#include "print/prioutput.h"

// Carries a print client from its place in the chain, through its job, to its deletion. start
// opens the printing layer and starts a job that has the client as its owner; end finishes that
// job, and the job's destroy message makes PriProc delete the client, possibly before the call
// that ended the job returns. Code that may set this off therefore asks isvalid before it touches
// the client again. mLayerOpen and workCommand record what the destructor still has to undo.
repprintvars repprintv;

namespace {

constexpr int32_t kWorkingText = 9102;
constexpr int32_t kWorkingStyle = 2;

}  // namespace

tqprint::tqprint() {
  PRIinitDestinationParms(&destParms);
  destParms.mDevice = 0;
  jobParms.dest = &destParms;
  jobParms.owner = this;
  jobParms.options |= PRIparmStruct::kEjectAtEnd;
  // Joining at the head makes the newest client the first one next gives, so countedrun falls back
  // on the newest report.
  nextClient = repprintv.firstClient;
  if (repprintv.firstClient != nullptr) repprintv.firstClient->prevClient = this;
  repprintv.firstClient = this;
}

tqprint::~tqprint() {
  if (prevClient != nullptr) prevClient->nextClient = nextClient;
  if (nextClient != nullptr) nextClient->prevClient = prevClient;
  if (repprintv.firstClient == this) repprintv.firstClient = nextClient;
  if (workCommand != nullptr) {
    if (wwcmd == workCommand) wwcmd = nullptr;
    delete workCommand;
    workclose();
  }
  if (mLayerOpen) PRIclose();
}

bool tqprint::isvalid(const tqprint* client) {
  if (client == nullptr) return false;
  // Compares addresses without reading the client, so it can be asked about one already deleted.
  for (const tqprint* c = repprintv.firstClient; c != nullptr; c = c->nextClient)
    if (c == client) return true;
  return false;
}

bool tqprint::next(tqprint*& client) {
  client = client == nullptr ? repprintv.firstClient : client->nextClient;
  return client != nullptr;
}

int32_t tqprint::PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) {
  if (message == kPriMsgDestroy) {
    // The job forgets its callback once this returns.
    jobParms.job = nullptr;
    delete this;
    return 0;
  }
  if (message >= kPriCmdPrint && message <= kPriCmdShow)
    return static_cast<int32_t>(PRIdefOutputProc(job, nullptr, message, reinterpret_cast<uintptr_t>(lparam), 0, 0));
  return 0;
}

int32_t tqprint::start(str255* name, uchar withDialog) {
  if (clientFlags & kStarted) return 0;
  PRIopen();
  str255 title;
  if (name != nullptr) title.set(*name);
  if (title.empty() && owner.app != nullptr) owner.getfullname(title);
  if (const uint32_t err = PRIvalidateDest(&destParms)) {
    PRIclose();
    return static_cast<int32_t>(err);
  }
  // Set before the job starts: an end reached from within PRIstartJob would otherwise take the
  // client for one never started and delete it.
  clientFlags |= kStarted;
  jobParms.title = &title;
  if (owner.app != nullptr) jobParms.library = owner.app;
  const uint32_t err = PRIstartJob(&jobParms);
  // The title is a local of this call, so its address must not stay in the parameter block.
  jobParms.title = nullptr;
  if (err != 0) {
    clientFlags &= static_cast<uchar>(~kStarted);
    PRIclose();
    return static_cast<int32_t>(err);
  }
  mLayerOpen = true;
  if (withDialog && destParms.mDevice == kDevPrinter) {
    // The job setup dialog belongs to the printer device, which is not
    // built: there is no printer to set the job up for.
    PRIsetError(jobParms.job, kErrNoDevice);
    return kErrNoDevice;
  }
  if (!(clientFlags & kStarted)) return 0;
  if (!isworkwind() && wwcmd == nullptr) {
    clientFlags |= kWorkMessage;
    str255 text;
    rstr(kWorkingText, text);
    PRIdeviceInfoStruct info;
    if (PRIgetDeviceInfo(destParms.mDevice, &info) == 0) text.insertstr(info.mName);
    workwind(nullptr, 1, 0, 0, &text, kWorkingStyle, 1, nullptr);
    workCommand = new tqcGnum(0);
    wwcmd = workCommand;
  }
  return 0;
}

int32_t tqprint::end(uchar) {
  const uchar was = clientFlags;
  // Marked before the tests below, so iscancelled answers true even when end stops early. That is
  // how a busy report ends later: printrecord sees it after the method returns and calls end
  // again.
  clientFlags |= kEnded;
  if (!(was & kStarted) || (was & kEnding) || busyCount != 0) {
    if (isvalid(this) && !(was & kStarted)) delete this;
    return 0;
  }
  clientFlags |= kEnding | kEnded;
  const bool shown = (clientFlags & kWorkMessage) != 0;
  if (shown) {
    if (wwcmd == workCommand) wwcmd = nullptr;
    delete workCommand;
    workCommand = nullptr;
    clientFlags &= static_cast<uchar>(~kWorkMessage);
  }
  const bool layer = mLayerOpen;
  // Cleared before the job ends, so that a destructor run from within PRIendJob does not close the
  // layer as well as the call below.
  mLayerOpen = false;
  PRIjobStruct* running = jobParms.job;
  // Ending the job may destroy this client (message 65): nothing of it is
  // read afterwards but through the chain.
  uint32_t result = PRIendJob(running);
  if (result == kPriErrCancel) result = 0;
  if (shown) workclose();
  if (isvalid(this) && (clientFlags & kKillJobAtEnd)) {
    if (jobParms.job != nullptr)
      PRIkillJob(jobParms.job);
    else
      delete this;
  }
  if (layer) PRIclose();
  return static_cast<int32_t>(result);
}

int32_t tqprint::repfinish(uchar killJob, uchar endArg, uchar) {
  if (killJob) clientFlags |= kKillJobAtEnd;
  // The kill flag has to be set by now, as end reads it. end is virtual, so a report run destructs
  // its instance here when endArg asks for it. The client may be gone afterwards, so nothing of it
  // is read.
  end(endArg);
  return 1;
}

void tqprint::takeOverJob(tqprint& from) {
  jobParms.job = from.jobParms.job;
  from.jobParms.job = nullptr;
  // The page setup a client's destination names is its own to free.
  PRIpageSetup* mine = destParms.mPageSetup;
  destParms = from.destParms;
  destParms.mPageSetup = mine;
  jobParms.options = from.jobParms.options;
  clientFlags = from.clientFlags;
  // With no flags left, a later end of the other client deletes it as one never started; clearing
  // its command and layer keeps its destructor from closing what has moved here.
  from.clientFlags = 0;
  workCommand = from.workCommand;
  from.workCommand = nullptr;
  mLayerOpen = from.mLayerOpen;
  from.mLayerOpen = false;
  if (jobParms.job != nullptr) PRIselectProc(jobParms.job, this);
}

int32_t tqprint::fontHeight(const qfnt* font) const { return PRItextHeight(jobParms.job, *font); }

bool tqprint::iscancelled() const {
  if (PRIgetError(jobParms.job) == kPriErrCancel || (clientFlags & kEnded)) return true;
  tqcSstack* stack = threadGMvars::current().stack;
  return stack != nullptr && stack->cancelAsync.load() != 0 && !stack->inCriticalBlock();
}

bool gRepOpen() {
  for (tqprint* c = nullptr; tqprint::next(c);)
    if ((c->clientFlags & tqprint::kIsReport) && !(c->clientFlags & (tqprint::kEnding | tqprint::kEnded))) return true;
  return false;
}

bool gRepCanclose(tqappfile* lib) {
  for (tqprint* c = nullptr; tqprint::next(c);)
    if ((lib == nullptr || c->owner.app == lib) && c->busyCount != 0) return false;
  return true;
}

void gRepClose(tqappfile* lib) {
  tqprint* c = nullptr;
  tqprint::next(c);
  while (c != nullptr) {
    // Read now, because c may be deleted before the step.
    tqprint* following = c->nextClient;
    if (lib == nullptr || c->owner.app == lib) {
      // Asks for the job to be killed, and neither runs the instance's destruct nor lets the
      // instance refuse.
      if (c->clientFlags & tqprint::kIsReport) c->repfinish(1, 0, 0);
      if (tqprint::isvalid(c)) {
        if (c->job() != nullptr)
          PRIkillJob(c->job());
        else
          delete c;
      }
    }
    c = following;
  }
}
