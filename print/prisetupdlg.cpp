// The job setup dialog, the list of destinations and the saved report file
// dialog of the print layer.

#include "print/prisetupdlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/devicesvc.h"
#include "platform/cupsdests.h"
#include "platform/navigate.h"
#include "platform/osstring.h"
#include "platform/oswindow.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutex.h"
#include "print/prioutput.h"
#include "print/printsession.h"
#include "print/printwindow.h"
#include "print/pristore.h"
#include "print/pritextdev.h"

namespace {

constexpr int32_t kKeepRangeMessage = 1116;
constexpr int16_t kGetFilePrompt = 428;
constexpr int16_t kSavedReportType = 74;
constexpr const char* kSavedReportExtension = ".rep";

jobsetupanswer sAnswer = nullptr;
// Set while a plug-in's printer runs the job setup on its own behalf: a
// call it makes then is the program's dialog, not a hand-off again.
bool sOnBehalf = false;

// The job's page range state, as it is set when a job starts.
void setrangestate(PRIjobStruct* job) {
  if (!job->dest->mPageRange.empty())
    job->state |= PRIjobStruct::kHasRange | PRIjobStruct::kDeferred;
  else
    job->state &= static_cast<uchar>(~PRIjobStruct::kHasRange);
}

// A range the user chose goes into the destination, unless it has one and
// the user keeps it.
void takerange(PRIjobStruct* job, const PRIjobSetupShown& shown) {
  str255& range = job->dest->mPageRange;
  if (!range.empty() && noyesWithIcon(kKeepRangeMessage, 0)) return;
  const std::string text = std::to_string(shown.first) + "-" + std::to_string(shown.last);
  range.set(text.c_str(), kCsetNative);
}

// The job's page setup: its destination's, else its first page's.
PRIpageSetup* jobsetup(PRIjobStruct* job) {
  if (job->dest->mPageSetup != nullptr) return job->dest->mPageSetup;
  return job->setups.empty() ? nullptr : &job->setups.front();
}

// The drawn dialog where windows can be shown: the pages ("first-last"
// typed) come back in shown; the destination kind, its file, the printer
// and the copies go into the job's page setup. False when cancelled or
// when no window can be shown.
bool drawnJobSetup(PRIjobStruct* job, PRIjobSetupShown& shown) {
  if (!OSvideo()) return false;
  PRIpageSetup* target = jobsetup(job);
  PRIpageSetup setup;
  if (target != nullptr) setup = *target;
  PRIprintSession session;
  PRIfillSession(session, setup, false);
  PRIprintChoices choices = PRIchoicesOf(session, setup, false);
  PRIprintWindow window(choices, session);
  if (!window.run()) return false;
  PRIapplyChoices(choices, session, setup);
  if (!choices.allPages) {
    // "n" or "first-last".
    const std::string& pages = choices.pages;
    char* end = nullptr;
    const long first = std::strtol(pages.c_str(), &end, 10);
    const long last = end != nullptr && *end == '-' ? std::strtol(end + 1, nullptr, 10) : first;
    if (first >= 1) shown.first = static_cast<int32_t>(first), shown.last = static_cast<int32_t>(std::max(first, last));
  }
  // The pages go to the job's destination by the job's own rule.
  session.remove(prikey::kEdit);
  PRIreadSession(session, setup, true, false);
  for (PRIpageSetup* s : {job->dest->mPageSetup, job->setups.empty() ? nullptr : &job->setups.front()}) {
    if (s == nullptr) continue;
    s->output = setup.output;
    s->outputfile = setup.outputfile;
    s->printer = setup.printer;
    s->copies = setup.copies;
  }
  return true;
}

}  // namespace

jobsetupanswer setjobsetupanswer(jobsetupanswer answer) {
  const jobsetupanswer before = sAnswer;
  sAnswer = answer;
  return before;
}

uint32_t xPRIopenJobSetupDialog(void* handle, uchar* accepted) {
  if (accepted) *accepted = 0;
  auto* job = static_cast<PRIjobStruct*>(handle);
  if (!PRIisLiveJob(job) || !job->dest) return kPriErrBadJob;
  // A plug-in's printer runs a job setup of its own.
  if (PRIisCustomDevice(kDevPrinter) && !sOnBehalf) {
    sOnBehalf = true;
    const uint32_t result = sPRIsendCustom(kDevPrinter, kPriDevJobSetup, reinterpret_cast<uintptr_t>(job),
                                           reinterpret_cast<uintptr_t>(job->dest->mPageSetup),
                                           reinterpret_cast<uintptr_t>(accepted));
    sOnBehalf = false;
    return result;
  }
  // The dialog offers every page to begin with.
  PRIjobSetupShown shown;
  if (sAnswer == nullptr ? !drawnJobSetup(job, shown) : !sAnswer(shown)) return 0;
  if (accepted) *accepted = 1;
  if (shown.first < 1) shown.first = 1;
  if (shown.last < shown.first) shown.last = shown.first;
  if (shown.first != 1 || shown.last < kPriAllPages) takerange(job, shown);
  if (!(job->state & PRIjobStruct::kEnded)) setrangestate(job);
  return 0;
}

int32_t xPRIbuildPrinterList(fldval* value, uchar) {
  if (!value) return 0;
  return PRIappendPrinters(value->getlist(0, 0, 0));
}

int32_t PRIappendPrinters(lsttype* list) {
  if (!list) return 0;
  if (list->colcnt() == 0) {
    finfotype type;
    type.type = kCharacter;
    type.length = 255;
    list->addcol(0, type, nullptr);
  }
  // The current printer: the current page setup's, else the default one.
  str255 chosen;
  PRIgetPageSetupText(nullptr, kPagePrinter, chosen);
  int32_t currentline = 0;
  for (const CUPSprinter& printer : CUPSlistPrinters()) {
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    fldval name;
    name.setchar(kCsetNative, reinterpret_cast<const uchar*>(printer.name.data()),
                 static_cast<int32_t>(printer.name.size()), 0);
    list->putcval(line, 1, name);
    if (chosen.view().empty() ? printer.isdefault : printer.name == chosen.view()) currentline = line;
  }
  return currentline;
}

bool xPRIopenGetFileDialog(str255* name) {
  if (!name) return false;
  tXNavInfo info;
  const std::string start = PRIospath(name->view());
  if (!start.empty()) info.setFromName(start);
  str255 prompt;
  rstr(kGetFilePrompt, prompt, kCsetPlatform);
  info.message.assign(prompt.view());
  info.filter = kSavedReportExtension;
  info.types.push_back(getFinderType(kSavedReportType));
  if (XNavigate(kNavOpen, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  osstring chosen;
  if (!osstring::fromUtf8(info.path + info.name, chosen)) return false;
  name->set(chosen);
  return true;
}
