// The open methods of a class item (open, find-or-open): a task, report,
// menu or toolbar class opens through the root's group of its kind of open
// instance, with this class; a window class needs the window layer's open
// command. Apart from the item because these make instances.

#include <memory>

#include "core/iface/appsvc.h"
#include "core/iface/instance.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/classlinks.h"
#include "library/instlib.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"

namespace {

constexpr short kFindOrOpen = 922;
// The groups of the root that open instances of a class type.
constexpr short kOpenTasks = 78;
constexpr short kOpenReports = 81;
constexpr short kInstalledMenus = 82;
constexpr short kInstalledToolbars = 85;
constexpr short kOpAdd = 44;
// The window position constants.
constexpr short kFirstPosition = 704;
constexpr short kLastPosition = 715;

// The first instance of a class type and of the class that the caller may
// see, oldest first, or null.
appinst* firstinstance(const fmtref& cls, fmtty type) {
  threadCritical crit;
  appinst* at = nullptr;
  while (appinst::next(at, type, 0))
    if (at->getfref().app == cls.app && at->getfref().cls == cls.cls && !at->checkprivate(0)) return at;
  return nullptr;
}

// Opening a window instance is the window layer's open command, which this
// build does not have: a call that names a window position opens nothing
// and reports that the command is not available; a parameter 2 that is no
// position opens nothing and leaves the error as it was.
bool openwindow(tqiAppfmt& item, valpasstype& vp, fldval& result) {
  result.setitemref(nullptr, 0);
  if (item.getparmcount(vp) >= 2) {
    fldval position;
    item.getparmval(2, vp, position);
    uchar ok = 0;
    (void)position.getlong(kFirstPosition, kLastPosition, &ok);
    if (!ok) return true;
  }
  setrterror(longerrors(vp.location) ? kErrNotBuilt + 100000 : kErrNotBuilt);
  return true;
}

}  // namespace

bool classlinkanswers::openclass(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) {
  const fmtref& ref = item.fref();
  if (!fmtref::isvalid(ref)) return false;
  const fmtty type = item.fmttype();
  // Find-or-open answers an open task or report instance of the class
  // first. (Menus and toolbars have no instances of their own in this
  // build, and windows none that are open.)
  if (a == kFindOrOpen && type == kFmtTask) {
    if (appinst* task = firstinstance(ref, kInstTask)) {
      result.setitemref(maketaskitem(task, nullptr, 0), 1);
      return true;
    }
  }
  if (a == kFindOrOpen && type == kFmtReport) {
    // A report instance carries its own item, which the copy is made of.
    if (appinst* report = firstinstance(ref, kInstReport)) {
      result.setitemref(tqiAppinst::make(report), 1);
      return true;
    }
  }
  if (!item.hasparms(vp)) return false;
  std::unique_ptr<tqitemref> root(tqitemref::makeroot());
  auto* groups = dynamic_cast<tqiRoot*>(root.get());
  if (groups == nullptr) return false;
  switch (type) {
    case kFmtTask: return groups->tasks(kOpenTasks, kOpAdd, 0, vp, result, &item);
    case kFmtReport: return groups->reports(kOpenReports, kOpAdd, 0, vp, result, &item);
    case kFmtMenu: return groups->imenus(kInstalledMenus, kOpAdd, 0, vp, result, &item);
    case kFmtToolbar: return groups->toolgroups(kInstalledToolbars, kOpAdd, 0, vp, result, &item);
    case kFmtWindow: return openwindow(item, vp, result);
    default: return false;
  }
}
