// What notation asks of a class reference besides its commands, its binary
// form and its conversion: redrawing its editors and locking it. A file
// of its own because these act through the class directory of a library
// kept in a file, which fmtref.cpp does not need.

#include "engine/method/aparr.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/inherit.h"

namespace {

constexpr int16_t kErrNotHandled = 1;
constexpr int32_t kFlagLocked = 1;

}  // namespace

uchar fmtref::smDisableRedrawmods = 0;

void fmtref::redrawmods(uchar flag) {
  if (smDisableRedrawmods || inLoadInherited || !isvalid(*this)) return;
  for (uchar which : {uchar{1}, uchar{0}}) {
    if (which == 0 && !flag) break;
    if (classwindow* w = app->getwh(cls, which)) w->redraw(app, cls);
  }
}

int16_t fmtref::setprot() {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  classdir dir(lib);
  return dir.setflag(cls, dir.getflag(cls) | kFlagLocked);
}

