// The event codes of a method place (engine/seqpt.h).

#include "engine/seqpt.h"

#include "core/iface/classref.h"
#include "core/util/sets.h"
#include "engine/method/instfmt.h"

void seqpt::getfccodeset(set255& codes, uchar clear) const {
  if (clear) codes.zero(8);  // every word of a set255
  if (cls == 0) return;
  instfmt view(classref{app, cls});
  if (!view.hasclass()) return;
  view.getfccodeset(group, method, codes, false);
}
