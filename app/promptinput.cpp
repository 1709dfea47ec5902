// The prompt for input: the prompt text split into what the user sees, the
// entry's first value, the answer through the prompt window (or the test's
// hook), the calling instance's validation and the outcome.

#include "app/promptinput.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/prefs.h"
#include "app/promptwnd.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/promptargs.h"
#include "library/instance.h"
#include "platform/oswindow.h"
#include "platform/xthread.h"

namespace {

constexpr int32_t kNoLimit = 100000000;
// The message an instance's class may answer to validate an entered value.
constexpr short kMsgValidate = 329;

promptanswer sAnswer = nullptr;
// Only one prompt is open at a time.
bool sOpen = false;

// The whole number a part gives (0 when it starts with none).
int32_t numberof(const str255& part) {
  const std::string text(part.view());
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void upper(str255& s) {
  for (short i = 1; i <= s.len(); ++i) s[i] = static_cast<uchar>(std::toupper(s[i]));
}

// Whether the calling instance takes the value: its method 329, given the
// value, answers non-zero; an instance without one (or no instance) takes it.
bool validated(const locptype& loc, const str255& value) {
  appinst* caller = loc.getcallinginst();
  if (caller == nullptr) return true;
  fldval parm;
  parm.setchar(value, 0);
  fldval* parms[1] = {&parm};
  fldval answer;
  locptype at = loc;
  const bool answered = caller->customattrib(nullptr, 0, nullptr, kMsgValidate, &at,
                                             reinterpret_cast<uchar*>(parms), -1, &answer);
  return !answered || answer.getlong() != 0;
}

}  // namespace

void setpromptanswer(promptanswer answer) { sAnswer = answer; }

void extractNextValue(str255& source, str255& part, bool first) {
  auto take = [&source](str255& out) {
    const short slash = source.pos('/', source.cset());
    if (slash <= 0) {
      out = source;
      source.clear();
      return;
    }
    out.copy(source, 1, static_cast<short>(slash - 1));
    str255 rest;
    rest.copy(source, static_cast<short>(slash + 1), static_cast<short>(source.len() - slash));
    source = rest;
  };
  take(part);
  if (!first) return;
  while (source.len() > 0 && source[1] == '/') {
    str255 rest;
    rest.copy(source, 2, static_cast<short>(source.len() - 1));
    source = rest;
    part.concat('\r', part.cset());
    str255 more;
    take(more);
    part.concat(more);
  }
}

int16_t doPromptforinput(GENpromptForInputArgs& args) {
  if (sOpen) return 1;
  promptshown shown;
  shown.flags = args.flags;
  str255 rest = args.spec;
  str255 part;
  extractNextValue(rest, shown.prompt, true);
  extractNextValue(rest, shown.title, false);
  extractNextValue(rest, part, false);
  shown.icon = numberof(part);
  extractNextValue(rest, part, false);
  shown.maxlength = numberof(part);
  if (shown.maxlength < 1) shown.maxlength = kNoLimit;
  // The entry starts with the target's value as text.
  fldval now;
  dmcGetfval(args.target, kCharacter, 0, now);
  now.getchar(shown.initial, 0);
  if (shown.initial.len() > shown.maxlength) shown.initial.setlen(static_cast<short>(shown.maxlength));
  if (args.flags & GENpromptForInputArgs::kUpper) upper(shown.initial);

  sOpen = true;
  bool accepted = false;
  // An entered value, held to the entry's length and case, that the
  // calling instance accepts goes into the target.
  auto take = [&args, &shown](str255 value) {
    if (value.len() > shown.maxlength) value.setlen(static_cast<short>(shown.maxlength));
    if (args.flags & GENpromptForInputArgs::kUpper) upper(value);
    if (!validated(args.loc, value)) return false;
    fldval v;
    v.setchar(value, 0);
    dmcPutfval(args.target, v);
    return true;
  };
  if (sAnswer != nullptr) {
    str255 value;
    while (!accepted && sAnswer(shown, value)) accepted = take(value);
  } else if (OSdisplay() && onMainThread()) {
    finfotype type;
    dmcGetftyp(args.target, type, nullptr);
    tqfPromptForInput window(shown, type, take, true);
    accepted = window.run();
  } else {
    // Nobody can answer: the question is shown where it can be, answered no.
    askmessage(1, shown.title, shown.prompt);
  }
  sOpen = false;
  if (args.flags & GENpromptForInputArgs::kFromMethod) threadGMvars::current().flag = accepted ? 1 : 0;
  return 0;
}
