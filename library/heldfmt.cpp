// Class records over loaded class rows: loading and unloading, saving.

#include "library/heldfmt.h"

#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "library/appstore.h"
#include "platform/errors.h"

heldfmt::heldfmt(const fmtref& cls, fmtty type, short* error) {
  short built = 1;
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  if (lib && lib->load(cls.cls, mHeld, 1) == 0 && mHeld) {
    mRow = mHeld.get();
    mApp = cls.app;
    mRef = cls;
    built = getfmtty() == type ? 0 : 1;
  }
  if (built && mHeld) {
    lib->unload(cls.cls);
    mHeld.reset();
    mRow = nullptr;
  }
  if (error) *error = built;
}

heldfmt::~heldfmt() {
  if (!mHeld) return;
  if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->unload(mRef.cls);
}

short heldfmt::save(uchar doSave) {
  if (!doSave || !mHeld) return 0;
  tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
  return lib ? lib->save(mRef.cls, nullptr) : 0;
}

short heldfmt::initialisehead(crbtype* head, std::initializer_list<std::pair<short, int32_t>> cells) {
  constexpr short kHeadInit = 1;
  if (!head) return kErrClassRowNotLoaded;
  if (head->getlong(kHeadInit) != 0) return 0;
  if (mHeld) {
    tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
    if (!lib || lib->isreadonly() || mRef.isReadOnlyClass()) return 0;
  }
  head->setlong(kHeadInit, 1);
  for (const auto& [cell, value] : cells) head->setlong(cell, value);
  setalt(kFmtColHeader);
  return save(1);
}

rdeftype* heldfmt::makerowdef(std::initializer_list<ffttype> types) {
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  short n = 0;
  for (ffttype t : types) {
    ++n;
    finfotype f;
    f.type = t;
    d->setfinfo(n, f);
    const std::string name = "C" + std::to_string(n);
    d->setname(n, str255(name.c_str(), kCsetNative));
  }
  d->buildnameind();
  return d;
}

crbtype* heldfmt::headwith(rdeftype* def, short columns) {
  if (!row()) return nullptr;
  fldval* v = nullptr;
  row()->getfvalp(kFmtColHeader, v, 0);
  short err = 0;
  crbtype* h = v ? headrowof(v, def, columns, err) : nullptr;
  return err ? nullptr : h;
}

void heldfmt::celltext(crbtype* row, short cell, strxxx& out) {
  out.setlen(0);
  if (!row) return;
  fldval v;
  row->getfval(cell, kCharacter, 0, v);
  if (!v.isnull()) v.getchar(out, 0);
}

void heldfmt::setcelltext(crbtype* row, short cell, const strxxx& in) {
  if (!row) return;
  fldval v;
  v.setchar(in, 0);
  row->putfval(cell, v);
}
