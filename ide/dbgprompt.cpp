// The value windows' prompts for a typed answer, through the shell's
// prompt for input.

#include "ide/dbgprompt.h"

#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/promptargs.h"
#include "engine/notation/tqifldval.h"

bool dbgPromptForValue(int32_t prompt, fldval& remembered, std::string& answer) {
  answer.clear();
  // The prompt writes the answer into the remembered value through an
  // item that refers to it.
  fldval* at = &remembered;
  tqiFldval* item = tqiFldval::make(&at, 0);
  if (item == nullptr) return false;
  GENpromptForInputArgs args;
  args.target.set(locptype{}, item, 1, 0);
  rstr(prompt, args.spec);
  // A '/' of the text would start the prompt's title.
  for (short i = 1; i <= args.spec.len(); ++i)
    if (args.spec[i] == '/') args.spec[i] = ' ';
  // The prompt reports OK or Cancel in the flag; the flag of the method
  // the debugger holds is kept.
  args.flags = GENpromptForInputArgs::kCancel | GENpromptForInputArgs::kFromMethod;
  uchar& flag = threadGMvars::current().flag;
  const uchar kept = flag;
  flag = 0;
  const bool asked = gnumsvc().promptforinput(args) == 0;
  const bool accepted = asked && flag != 0;
  flag = kept;
  if (!accepted) return false;
  str255 text;
  remembered.getchar(text, 0);
  answer = std::string(text.view());
  return true;
}
