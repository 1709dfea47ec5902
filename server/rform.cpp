// Finding and walking the remote form instances.

#include "server/rform.h"

appinst* rforminst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return appinst::find(kInstRemoteForm, loc, name, byNotation);
}

bool rforminst::next(appinst*& cursor) {
  return appinst::next(cursor, kInstRemoteForm, 0);
}
