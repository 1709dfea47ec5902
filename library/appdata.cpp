// A library's file numbers and data modes: which class a file number names,
// its record definition, its data mode on a method stack, and the
// declaration of the library's file classes to the data manager. A file of
// its own because it is the library's side of the data manager client.

#include <memory>

#include "core/data/rdeftype.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/filefmt.h"

namespace {

constexpr int32_t kMethodVariables = 0x40000000;  // above it: a class's variables
constexpr int32_t kClassVariables = 121;

// The transaction of a method stack (null: the calling thread's), and its
// client.
tqtrans* transof(tqcSstack* stack) {
  if (stack == nullptr) return threadDMvars::current().currtrans;
  return stack->dmvars != nullptr ? stack->dmvars->currtrans : nullptr;
}

tqclient* clientof(tqtrans* trans) { return trans && trans->client() ? trans->client() : &dmclient; }

locptype libloc(tqappfile* lib) {
  locptype loc;
  loc.setfref(lib, 0);
  return loc;
}

}  // namespace

void tqappfile::setfromfn(int32_t n, fmtref& out) {
  out = fmtref{this, n};
  if (mFileClassLib == nullptr || !isvalid(mFileClassLib)) return;
  auto it = mFileClasses.find(n);
  if (it != mFileClasses.end()) out = fmtref{mFileClassLib, it->second};
}

bool tqappfile::getffmt(int32_t n, rdeftype*& out) {
  out = nullptr;
  if (n > kMethodVariables) {
    const fmtref cls{this, n - kMethodVariables};
    if (!fmtref::isvalid(cls)) return false;
    rdeftype* def = instfmt(cls).getvardef(kClassVariables);
    if (def == nullptr) return false;
    short err = 0;
    out = new rdeftype(def, err);
    if (err) {
      delete out;
      out = nullptr;
    }
    return out != nullptr;
  }
  if (!isfilenumber(n)) return false;
  fmtref cls;
  setfromfn(n, cls);
  return dmrGetffmt(cls.app, cls.cls, out) && out != nullptr;
}

void tqappfile::getdmd(tqcSstack* stack, int32_t n, dmdtype& mode) {
  mode = kDmdClosed;
  if (!isfilenumber(n)) return;
  tqtrans* trans = transof(stack);
  tqclf* c = clientof(trans)->findclf(trans, libloc(this), n);
  if (c == nullptr) return;
  c->getdmd(trans, mode, 1);
  if (mode != kDmdDefault) return;
  // The file class's own mode.
  mode = kDmdClosed;
  fmtref cls;
  setfromfn(n, cls);
  if (!fmtref::isvalid(cls)) return;
  short err = 0;
  filefmt fmt(cls, &err);
  if (!err) fmt.getfilemode(mode);
  else mode = kDmdClosed;
}

short tqappfile::setdmd(tqcSstack* stack, int32_t n, dmdtype mode) {
  if (!isfilenumber(n)) return 1;
  tqtrans* trans = transof(stack);
  tqclient* client = clientof(trans);
  const locptype loc = libloc(this);
  if (tqclf* c = client->findclf(trans, loc, n)) {
    // Outside the data file modes the table of the file's last find no
    // longer has records to fetch.
    if (mode > kDmdReadOnly && c->findstate().table != 0) dmcDisposetable(c->findstate().table);
    if (mode == kDmdRemove) return client->delclf(c);
    return c->setdmd(trans, mode, 0);
  }
  // Not declared yet: removing it changes nothing; another mode declares
  // it with its class's name.
  if (mode == kDmdRemove) return 0;
  fmtref cls;
  setfromfn(n, cls);
  str255 name;
  if (tqappfile::isvalid(cls.app)) cls.app->getname(cls.cls, name);
  return client->setfileno(trans, loc, n, name, mode, nullptr, 0);
}

void tqappfile::buildlfarr() {
  if (needConvertToUnicode()) return;
  str255 name;
  for (int32_t n = 0; next(n, kFmtFile, &name, 1, 1);) addlfarr(n);
}

void tqappfile::addlfarr(int32_t number) {
  int32_t n = 0;
  getfn(number, n);
  if (n == 0) return;
  short err = 0;
  filefmt fmt(fmtref{this, number}, &err);
  if (err) return;
  std::unique_ptr<rdeftype> def(fmt.getrdef(1));
  if (!def) return;
  str255 name;
  getname(number, name);
  const locptype loc = libloc(this);
  // Methods reach the file's fields through the variable table.
  if (!vtSetfileno(loc, n, name, def.get())) return;
  dmdtype mode = kDmdMemory;
  fmt.getfilemode(mode);
  addlfarr1(loc, n, name, mode);
  // The instance reads its rows by the class's definition until a data
  // file binds it to a slot.
  if (tqclf* c = dmcFindclf(loc, n)) {
    auto* copy = new rdeftype(def.get(), err);
    if (err)
      delete copy;
    else
      c->setffmt(copy);
  }
}

void tqappfile::droplfarr() {
  const locptype loc = libloc(this);
  for (int32_t number = 0; next(number, kFmtFile, nullptr, 1, 1);) {
    int32_t n = 0;
    getfn(number, n);
    if (n == 0) continue;
    dmcDelfileno(loc, n);
    vtDelfileno(loc, n);
  }
}

void tqappfile::addlfarr1(const locptype& loc, int32_t n, const strxxx& name, dmdtype mode) {
  dmcSetfileno(loc, n, name, mode, nullptr, 0);
  // A file class of the same name in the file-class library stands in for
  // the number.
  mFileClasses.erase(n);
  int32_t found = 0;
  fmtty type = 0;
  if (mFileClassLib != nullptr && isvalid(mFileClassLib) && mFileClassLib->find(name, found, type, 1, 0) &&
      type == kFmtFile)
    mFileClasses[n] = found;
}
