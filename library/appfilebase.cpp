// The operations of a library held only in memory: what the bare library
// answers for each operation that the library file store (library/
// appstore.h) gives in full. Apart from appfile.cpp, which keeps the
// registry and the settings every library has.
//
// Such a library's classes live in the method engine's class store alone,
// so their existence, names and types come from there; every operation that
// needs a stored class, header or file is refused with kErrNoStore (or
// answers false or nothing), never reported done.

#include "core/iface/dmrhooks.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/method/fastseqn.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "platform/qfile.h"

short tqappfile::close() {
  // What the library's file classes hold in the data manager, and its
  // compiled methods, go with it.
  dmclient.closeapp(this);
  tqFastseqn::releaseall(this);
  mFileClassLib = nullptr;
  return 0;
}

void tqappfile::getnam(fldfnxn& field, strxxx& name) { dmrGetnam(field, name); }

uchar tqappfile::getAlwaysprivate() const { return 0; }
short tqappfile::setAlwaysprivate() { return kErrNoStore; }
bool tqappfile::setsem(uchar) { return true; }
void tqappfile::clrsem() {}
uchar tqappfile::muflagchanged(uchar) { return 0; }

short tqappfile::getmisc(short, fldval& value) {
  value.setchar(str255(), 0);
  return kErrNoStore;
}

short tqappfile::setmisc(short, fldval&, uchar) { return kErrNoStore; }

short tqappfile::getuname(short, str15& password, uchar* isset) {
  password.set("", kCsetNative);
  if (isset) *isset = 0;
  return kErrNoStore;
}

short tqappfile::getuinfo(short, short& info) {
  info = 0;
  return kErrNoStore;
}

short tqappfile::setuname(short, const strxxx&) { return kErrNoStore; }
short tqappfile::setuinfo(short, short) { return kErrNoStore; }

short tqappfile::checkfreeblocks(int32_t& count) {
  count = 0;
  return kErrNoStore;
}

short tqappfile::getblockcounts(int32_t& total, int32_t& free, int32_t& used) {
  total = free = used = 0;
  return kErrNoStore;
}

short tqappfile::setblockcount(int32_t) { return kErrNoStore; }
short tqappfile::isTableWriteable(const strxxx&) { return 0; }

bool tqappfile::find(const strxxx& name, int32_t& number, fmtty& type, uchar, uchar) {
  type = 0;
  if (!instfmt::findclass(this, name, number)) return false;
  getty(number, type);
  return true;
}

bool tqappfile::next(int32_t& number, strxxx* name, fmtty& type, uchar, uchar) {
  type = 0;
  if (!instfmt::nextclass(this, number)) {
    number = 0;
    if (name) name->clear();
    return false;
  }
  if (name) getname(number, *name);
  getty(number, type);
  return true;
}

bool tqappfile::next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok) {
  fmtty have = 0;
  while (next(number, name, have, internalok, internalprotok))
    if (have == type) return true;
  return false;
}

short tqappfile::insert(const strxxx&, fmtty, int32_t& number) {
  number = 0;
  return kErrNoStore;
}

short tqappfile::deleet(int32_t) { return kErrNoStore; }
void tqappfile::getappname(str255& name, uchar) { name.clear(); }
bool tqappfile::issame(const str255&, filevref_struct) { return false; }
bool tqappfile::isvalid(int32_t number) { return instfmt::classexists(fmtref{this, number}); }
void tqappfile::getname(int32_t number, strxxx& name) { instfmt::getclassname(fmtref{this, number}, name); }
short tqappfile::setname(int32_t, const strxxx&) { return kErrNoStore; }
void tqappfile::getdesc(int32_t, strxxx& desc) { desc.clear(); }
short tqappfile::setdesc(int32_t, const strxxx&) { return kErrNoStore; }

void tqappfile::getty(int32_t number, fmtty& type) {
  type = isvalid(number) ? instfmt(fmtref{this, number}).gettype() : 0;
}

void tqappfile::getfn(int32_t number, int32_t& filenumber) {
  fmtty type = 0;
  getty(number, type);
  filenumber = type == 1 ? number : 0;
}

int32_t tqappfile::getflag(int32_t) { return 0; }
short tqappfile::setflag(int32_t, int32_t) { return kErrNoStore; }
void tqappfile::getinfo(int32_t, short, fldval&) {}
short tqappfile::setinfo(int32_t, short, fldval&) { return kErrNoStore; }

bool tqappfile::getsuperclass(int32_t number, fmtref& superclass, strxxx* name) {
  const int32_t super = getsuperclass(number);
  superclass = super ? fmtref{this, super} : fmtref{};
  if (name) {
    name->clear();
    if (super) getname(super, *name);
  }
  return true;
}

void tqappfile::gettvarsfref(int32_t, fmtref& taskclass) { taskclass = fmtref{}; }

short tqappfile::load(int32_t, std::shared_ptr<crbtype>& row, uchar) {
  row.reset();
  return kErrNoStore;
}

int16_t tqappfile::unload(int32_t) { return 0; }
void tqappfile::release(int32_t number) { instfmt::release(fmtref{this, number}); }
short tqappfile::save(int32_t, fldval*) { return kErrNoStore; }
void tqappfile::swaphan(int32_t, handle&) {}
short tqappfile::setwh(int32_t, uchar, classwindow*) { return kErrNoStore; }
void tqappfile::clrwh(int32_t, uchar, classwindow*, threadCritical*) {}
void tqappfile::clrwh(classwindow*) {}
classwindow* tqappfile::getwh(int32_t, uchar) { return nullptr; }
void tqappfile::setaltered(int32_t, uchar) {}
bool tqappfile::isaltered(int32_t) { return false; }
short tqappfile::saveall() { return 0; }
bool tqappfile::isalt() { return false; }
void tqappfile::releaseall() { instfmt::closeapp(this); }

short tqappfile::createtempfmt(std::shared_ptr<crbtype>, int32_t& number, const fmtref*, const fmtref*) {
  number = 0;
  return kErrNoStore;
}

bool tqappfile::istempfmt(int32_t number) { return istempnumber(number); }
short tqappfile::setoneuser() { return 0; }
void tqappfile::clearoneuser(uchar) {}
bool tqappfile::needConvertToUnicode() { return false; }
void tqappfile::checkConvertOrNew(uchar) {}
short tqappfile::setUnicode() { return kErrNoStore; }
short tqappfile::convertHAToUnicode(int32_t) { return kErrNoStore; }
short tqappfile::dupfile(qfile&) { return kErrNoStore; }
