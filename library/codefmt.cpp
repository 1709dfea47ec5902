// The code class record: the header row's stamp on first open, saving
// through the library store, and link tables applied to its methods.

#include "library/codefmt.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "library/appstore.h"
#include "platform/errors.h"

namespace {

// The header row of a code class: its one column, the stamp (built once,
// never freed).
rdeftype* headdef() {
  static rdeftype* def = [] {
    short err = 0;
    auto* d = new (std::nothrow) rdeftype(err);
    if (!d || err) merror();
    finfotype f;
    f.type = kInteger;
    f.subtype = 0;
    d->setfinfo(1, f);
    d->setname(1, str255("H1", kCsetNative));
    d->buildnameind();
    return d;
  }();
  return def;
}


}  // namespace

codefmt::codefmt(appfmt& source, uchar flag, short* error) : appfmt(source, flag, error) {
  start(error, error ? *error : (row() ? 0 : 1));
}

codefmt::codefmt(handle& record, tqappfile* library, short* error) : appfmt(record, library, kFmtCode, error) {
  start(error, error ? *error : 0);
}

codefmt::codefmt(const fmtref& cls, short* error) {
  short built = 1;
  if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) {
    built = lib->load(cls.cls, mHeld, 1);
    if (built == 0 && mHeld) {
      mRow = mHeld.get();
      mApp = cls.app;
      mRef = cls;
    } else if (built == 0) {
      built = 1;
    }
  }
  if (error) *error = built;
  start(error, built);
}

codefmt::~codefmt() {
  if (mHeld) {
    if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->unload(mRef.cls);
  }
}

void codefmt::start(short* error, short built) {
  if (built) {
    if (!error) gerror(built);
    return;
  }
  const short err = initfmt();
  if (error)
    *error = err;
  else if (err)
    gerror(err);
}

short codefmt::initfmt() {
  if (!row()) return 0;
  // The header row is stored without its definition: the class kind gives
  // it one (reading it changes nothing of the class).
  const uchar altered = row()->isaltered();
  fldval* v = getfvalp(kFmtColHeader, 1);
  short err = 0;
  crbtype* head = headrowof(v, headdef(), 1, err);
  if (err) return err;
  row()->setaltered(altered);
  if (head && head->getlong(1) == 0) {
    head->setlong(1, 1);
    setalt(kFmtColHeader);
    save(1);
  }
  return 0;
}

short codefmt::save(uchar doSave) {
  tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
  if (!doSave || !lib || mRef.cls <= 0) return 0;
  return lib->save(mRef.cls, nullptr);
}

short codefmt::applylinktab(linktabtype& table, uchar) {
  if (mRef.cls <= 0 || !tqappfile::isvalid(mRef.app)) return 0;
  return instfmt(mRef).applylinktab(table, 1);
}
