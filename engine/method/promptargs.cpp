// The method command's arguments of the prompt for input, read from its line.

#include "engine/method/promptargs.h"

#include "engine/method/sqctype.h"

GENpromptForInputArgs::GENpromptForInputArgs(sqctype& line, const locptype& location) : loc(location) {
  line.sqfd(loc, target);
  line.evalsqs(loc, spec);
  const uchar bits[] = {2, 1, 3, 4, 5};  // the options of flag bits 0 to 4
  for (int bit = 0; bit < 5; ++bit)
    if (line.sqfl(bits[bit])) flags |= static_cast<uchar>(1 << bit);
  flags |= kFromMethod;
}
