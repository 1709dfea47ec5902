// A library entered in the registry of open libraries (core/iface/openlibs.h)
// while it lives, its class settings, and fmtref::isvalid.

#include "library/appfile.h"

#include <algorithm>
#include <vector>

#include "data/vartables.h"
#include "engine/appinstsvc.h"
#include "engine/method/instfmt.h"
#include "library/appstore.h"
#include "library/instlib.h"
#include "library/wsindex.h"

namespace {
std::vector<tqappfile::closenotice>& closenotices() {
  static std::vector<tqappfile::closenotice> notices;
  return notices;
}
}  // namespace

void tqappfile::addclosenotice(closenotice notice) {
  auto& notices = closenotices();
  if (std::find(notices.begin(), notices.end(), notice) == notices.end()) notices.push_back(notice);
}

tqappfile::tqappfile() {
  defcoltab();
  openlibs::opened(this);
}

void tqappfile::defcoltab() {
  for (uint32_t& c : mColTab) c = kDefaultColour;
}

tqappfile::~tqappfile() {
  delete mWSindex;
  mDforms.alloc(0);
  // Its variable tables go with it (they would otherwise wait for the next
  // sweep of dead owners).
  vtCloseapp(this);
  // And its classes: a library opened later at the same address must not
  // find them.
  instfmt::closeapp(this);
  for (closenotice notice : closenotices()) notice(this);
  openlibs::closed(this);
  // A library opened later at the same address has a start-up task of its
  // own, so the answers kept for this one go.
  appinstservice::starttaskchanged();
}

void tqappfile::setstartuptask(appinst* task) {
  mStartupTask = task;
  appinstservice::starttaskchanged();
}

const str80& tqappfile::getformat(short table, short n) const {
  static const str80 none;
  if (table < 0 || table > kInputMasks || n < 0 || n >= kFormatEntries) return none;
  return mFormats[table][n];
}

void tqappfile::setformat(short table, short n, const strxxx& text) {
  if (table < 0 || table > kInputMasks || n < 0 || n >= kFormatEntries) return;
  mFormats[table][n].assign(text);
}

int32_t tqappfile::getCenturyRange() const { return mCenturyRange > 0 ? mCenturyRange : kDefaultCenturyStart; }

bool fmtref::isvalid(const fmtref& ref) { return instfmt::isvalidclass(ref); }


int32_t tqappfile::getsuperclass(int32_t cls) const {
  auto it = mSuperclasses.find(cls);
  return it == mSuperclasses.end() ? 0 : it->second;
}

void tqappfile::setsuperclass(int32_t cls, int32_t super) {
  if (super == 0 || super == cls)
    mSuperclasses.erase(cls);
  else
    mSuperclasses[cls] = super;
}

// A library object whose file was closed lives on in the registry until it
// is deleted; it is no open library.
std::vector<tqappfile*> openlibraries() {
  std::vector<tqappfile*> open = openlibs::all();
  std::erase_if(open, [](tqappfile* lib) {
    auto* store = dynamic_cast<tqappfileStd*>(lib);
    return store != nullptr && !store->isopen();
  });
  return open;
}
