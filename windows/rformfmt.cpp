// The view of a remote form class's record and the makers that the class
// record factory uses for remote form classes.

#include "windows/rformfmt.h"

#include "core/data/crbtype.h"
#include "windows/wrlink.h"

rformfmt::rformfmt(handle& h, tqappfile* app, short* error) : wrfmt(h, app, kFmtRemoteForm, error) {
  if (error == nullptr || *error == 0) setType();
}

rformfmt::rformfmt(appfmt& other, uchar, short* error) : wrfmt(other, 0, error) {
  if (error == nullptr || *error == 0) setType();
}

rformfmt::rformfmt(crbtype* row, uchar, tqappfile* app, uchar, short* error) : wrfmt(row, 0, app, error) {
  if (error == nullptr || *error == 0) setType();
}

void rformfmt::setType() {
  crbtype* r = row();
  if (r == nullptr || r->getlong(kFmtColType) == kFmtRemoteForm) return;
  r->setlong(kFmtColType, kFmtRemoteForm);
  setalt(kFmtColType);
}


void rformfmt::install() {
  appfmt::setmaker(kFmtRemoteForm,
                   {[](handle& h, tqappfile* app, short* error) { return buildview<rformfmt>(error, h, app); },
                    [](appfmt& other, short* error) { return buildview<rformfmt>(error, other, static_cast<uchar>(0)); }});
}
