// When a library may close and when it deletes itself (its instances are
// asked), its temporary table class and its icon library. A file of its
// own because these walk the instances of the library, which the rest of
// the library object does not need.

#include <atomic>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "library/instlib.h"

namespace {

constexpr short kHeaderIconLibrary = 47;  // header item: the library whose icons are used

std::atomic<bool> gTaskChecking{true};

// The instances of a kind, taken while the list is held still; each is asked
// afterwards only while it is still alive (asking runs methods, which may
// close instances).
using snapshot = std::vector<std::pair<appinst*, int32_t>>;

snapshot instancesof(tqappfile* lib, fmtty type) {
  snapshot out;
  threadCritical crit;
  for (appinst* inst = nullptr; appinst::next(inst, type, 0);)
    if (inst->getfref().app == lib) out.emplace_back(inst, inst->ident());
  return out;
}

// The other instances of classes of the library whose task is no task of
// the library.
snapshot othersof(tqappfile* lib) {
  snapshot out;
  threadCritical crit;
  for (appinst* inst = nullptr; appinst::next(inst, lib, 0, 0);) {
    if (inst->gettype() == kInstTask || inst->gettype() == kInstRemoteTask) continue;
    appinst* task = inst->gettaskinst();
    if (task != nullptr && task->getfref().app == lib) continue;
    out.emplace_back(inst, inst->ident());
  }
  return out;
}

bool allagree(const snapshot& insts, appinst* task, uchar quiet) {
  for (const auto& [inst, ident] : insts)
    if (appinst::isvalid(inst, ident, 1, 0) && !inst->canclose(1, task, quiet)) return false;
  return true;
}

}  // namespace

bool tqappfile::gettaskchecking() { return gTaskChecking.load(std::memory_order_relaxed); }
void tqappfile::settaskchecking(bool on) { gTaskChecking.store(on, std::memory_order_relaxed); }

bool tqappfile::trytoclose(uchar mark) {
  if (mark) mClosePending = 1;
  if (!mClosePending) return false;
  {
    threadCritical crit;
    appinst* inst = nullptr;
    if (appinst::next(inst, this, 0, 1)) return false;
  }
  delete this;
  return true;
}

bool tqappfile::canclose(appinst* task, uchar force) {
  uchar quiet = 1;
  if (!force) {
    if (getcannotclose()) return false;
    if (gettaskchecking()) {
      quiet = 0;
      if (task != nullptr && mPrivateTask != nullptr && mPrivateTask != task) return false;
    }
  }
  if (!allagree(instancesof(this, kInstTask), task, quiet)) return false;
  if (!allagree(instancesof(this, kInstRemoteTask), task, quiet)) return false;
  // Reports would be asked last, when not quiet; they have no instances in
  // this build.
  return allagree(othersof(this), task, quiet);
}

void tqappfile::getTempTableClass(fmtref& out) {
  if (fmtref::isvalid(mTempTable)) {
    out = mTempTable;
    return;
  }
  out = fmtref{};
  crbtype* made = nullptr;
  if (appfmt::newfmtcrb(kFmtTable, made) != 0) return;
  std::shared_ptr<crbtype> row(made);
  fmtref temp{this, 0};
  if (createtempfmt(row, temp.cls, nullptr, nullptr) != 0 || temp.cls == 0) return;
  mTempTable = temp;
  out = temp;
  std::shared_ptr<crbtype> loaded;
  if (load(temp.cls, loaded, 0) == 0) setaltered(temp.cls, 1);
}

void tqappfile::iconAppChanged() {
  fldval name;
  getmisc(kHeaderIconLibrary, name);
  str255 text;
  name.getchar(text, 0);
  mHasIconApp = text.empty() ? 0 : 1;
  mIconAppKnown = 0;
  mIconApp = nullptr;
}

tqappfile* tqappfile::getIconApp() {
  if (!mHasIconApp) return nullptr;
  // A cached library that closed meanwhile is looked up again.
  if (mIconAppKnown && isvalid(mIconApp)) return mIconApp;
  fldval name;
  getmisc(kHeaderIconLibrary, name);
  str255 text;
  name.getchar(text, 0);
  tqappfile* found = findlibrary(text);
  // A library opened privately for another task is not seen.
  if (found != nullptr && found->getprivate() != nullptr && found->getprivate() != mPrivateTask) found = nullptr;
  mIconApp = found;
  mIconAppKnown = found != nullptr ? 1 : 0;
  return found;
}
