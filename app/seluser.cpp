// The select-user window: the password asked for through the prompt
// window, checked against the library's users, and the outcome given to
// the application object.

#include "app/seluser.h"

#include "app/promptwnd.h"
#include "app/qappn.h"
#include "core/util/resources.h"
#include "engine/method/promptargs.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "platform/oswindow.h"
#include "platform/xthread.h"

namespace {

constexpr int32_t kResTitle = 25109;  // "$": the library's name
constexpr int32_t kResPassword = 303;
constexpr int32_t kPasswordLength = 15;

seluseranswer sAnswer = nullptr;

}  // namespace

void setseluseranswer(seluseranswer answer) { sAnswer = answer; }

int16_t seluserlevel(tqappfile* library, const strxxx& password) {
  auto* stored = dynamic_cast<tqappfileStd*>(library);
  if (stored == nullptr) return -1;
  str255 upper(password);
  upper.convcase(1);
  return qappn::logon(*stored, upper);
}

int16_t doSeluser(qappn& app, tqappfile* library) {
  if (!app.isvalid(library)) return 1;
  app.closeuser(library);
  int16_t level = -1;
  tqfPromptForInput* window = nullptr;
  // A password no user has: the alert, and the window stays with the
  // password selected, so that the next one typed replaces it.
  auto check = [&](const str255& password) {
    level = seluserlevel(library, password);
    if (level >= 0) return true;
    bellp();
    if (window) window->selectentry();
    return false;
  };
  if (sAnswer != nullptr) {
    str255 password;
    bool chosen = false;
    while (!chosen && sAnswer(password)) chosen = check(password);
    if (!chosen) level = -1;
  } else if (OSdisplay() && onMainThread()) {
    promptshown shown;
    rstr(kResTitle, shown.title);
    shown.title.insertstr(library->getinternalname());
    rstr(kResPassword, shown.prompt);
    shown.maxlength = kPasswordLength;
    shown.flags = GENpromptForInputArgs::kPassword | GENpromptForInputArgs::kUpper | GENpromptForInputArgs::kCancel;
    tqfPromptForInput prompt(shown, finfotype{}, check, true);
    window = &prompt;
    if (!prompt.run()) level = -1;
  }
  app.openuser(library, level);
  return 0;
}
