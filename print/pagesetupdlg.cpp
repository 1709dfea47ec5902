// The page setup dialog over the current or a given page setup.

#include "print/pagesetupdlg.h"

#include "platform/oswindow.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/printsession.h"
#include "print/printwindow.h"

namespace {

pagesetupanswer sAnswer = nullptr;

// The drawn dialog where windows can be shown: true when the user
// confirmed, shown then holding the choices.
bool drawnPageSetup(PRIpageSetup& shown) {
  if (!OSvideo()) return false;
  PRIprintSession session;
  PRIfillSession(session, shown, true);
  PRIprintChoices choices = PRIchoicesOf(session, shown, true);
  PRIprintWindow window(choices, session);
  if (!window.run()) return false;
  PRIapplyChoices(choices, session, shown);
  PRIreadSession(session, shown, true, true);
  return true;
}

}  // namespace

pagesetupanswer setpagesetupanswer(pagesetupanswer answer) {
  const pagesetupanswer before = sAnswer;
  sAnswer = answer;
  return before;
}

uint32_t xPRIopenPageSetupDialog(PRIpageSetup* setup, uchar* accepted) {
  if (accepted) *accepted = 0;
  if (!ixPRIisOpen()) return kPriErrNotOpen;
  PRIpageSetup* current = nullptr;
  if (setup == nullptr) PRIgetPageSetup(nullptr, current);
  // The user works on a copy: Cancel leaves the setup as it was.
  PRIpageSetup shown = setup ? *setup : *current;
  const bool ok = sAnswer != nullptr ? sAnswer(shown) : drawnPageSetup(shown);
  uint32_t err = 0;
  if (ok && setup) *setup = shown;
  if (ok && !setup) err = static_cast<uint32_t>(PRIsetPageSetup(&shown));
  PRIdestroyPageSetup(current);
  if (accepted) *accepted = ok && err == 0 ? 1 : 0;
  return err;
}

bool gPriDoPageSetup(PRIpageSetup* setup) {
  PRIopen();
  uchar accepted = 0;
  const uint32_t err = xPRIopenPageSetupDialog(setup, &accepted);
  PRIclose();
  if (err != 0) gPriDoError(err);
  return accepted != 0;
}
