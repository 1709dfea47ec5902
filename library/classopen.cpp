// The open methods of a class item (open, find-or-open): a task, report,
// menu or toolbar class opens through the root's group of its kind of open
// instance, with this class; a window class needs the window layer's open
// command. Apart from the item because these make instances. The built-in
// answers of the window layer's service are here too.

#include <memory>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/method/wnddims.h"
#include "engine/notation/restparms.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/classlinks.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "library/menucmds.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"
#include "library/windowopen.h"

namespace {
// The add method of the root's groups that open instances of a class type.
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

// The positions that need a third parameter: on another window's
// rectangle (5), and the sheet and drawer positions (6 to 11).
constexpr int32_t kOnWindow = 5;
constexpr int32_t kFirstAttached = 6;
constexpr int32_t kLastAttached = 11;
constexpr int32_t kCentred = 1;

// Opening a window instance: the name, an open position constant (anything
// else opens nothing and leaves the error as it was), for some positions an
// open window, and the construction parameters after them, handed to the
// window layer's open command. Its error becomes the current error.
bool openwindow(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) {
  result.setitemref(nullptr, 0);
  const short count = item.getparmcount(vp);
  str255 name;
  fldval v;
  if (count >= 1 && item.getparmval(1, vp, v) && !v.isnull()) v.getchar(name, 0);
  wnd_dims_struct dims;
  dims.clear();
  short used = count >= 1 ? 1 : 0;
  if (count >= 2) {
    used = 2;
    fldval position;
    item.getparmval(2, vp, position);
    uchar ok = 0;
    const int32_t value = position.getlong(kFirstPosition, kLastPosition, &ok);
    if (!ok) return true;
    dims.position = value;
    if (value == kOnWindow || (value >= kFirstAttached && value <= kLastAttached)) {
      fldval third;
      qrect rect;
      if (count >= 3 && item.getparmval(3, vp, third) && third.gettype() == kItemref &&
          (value == kOnWindow ? windowopener().windowrect(third.getliveitem(), rect)
                              : windowopener().attachto(third.getliveitem(), dims))) {
        if (value == kOnWindow) dims.setRect(rect);
        used = 3;
      } else if (value == kOnWindow) {
        dims.position = kCentred;
      }
    }
  }
  // The construction parameters: those after the ones read.
  restparms after(vp, used);
  int32_t restlen = 0;
  uchar* rest = after.tokenised(restlen);
  const locptype none;
  const short modal = a == kClassOpenModal || a == kClassOpenModalOther ? a : static_cast<short>(0);
  tqitemref* window = nullptr;
  const int16_t code = windowopener().open(vp.location ? *vp.location : none, item.fref(), name, dims,
                                           rest, restlen, modal, window);
  if (code == 0 && window != nullptr) {
    result.setitemref(window, 1);
    return true;
  }
  delete window;
  if (code > 1) setrterror(longerrors(vp.location) ? code + 100000 : code);
  return true;
}

}  // namespace

bool classlinkanswers::openclass(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) {
  const fmtref& ref = item.fref();
  if (!fmtref::isvalid(ref)) return false;
  const fmtty type = item.fmttype();
  // Find-or-open answers an open task, report instance, menu, toolbar or
  // window of the class first.
  if (a == kClassFindOrOpen && (type == kFmtMenu || type == kFmtToolbar)) {
    // Both keep an item of their own kind, which the copy is made of.
    if (appinst* open = menucmds().findopen(ref, type)) {
      result.setitemref(tqiAppinst::make(open), 1);
      return true;
    }
  }
  if (a == kClassFindOrOpen && type == kFmtTask) {
    if (appinst* task = firstinstance(ref, kInstTask)) {
      result.setitemref(maketaskitem(task, nullptr, 0), 1);
      return true;
    }
  }
  if (a == kClassFindOrOpen && type == kFmtReport) {
    // A report instance carries its own item, which the copy is made of.
    if (appinst* report = firstinstance(ref, kInstReport)) {
      result.setitemref(tqiAppinst::make(report), 1);
      return true;
    }
  }
  if (a == kClassFindOrOpen && (type == kFmtWindow || type == kFmtRemoteForm)) {
    if (tqitemref* window = windowopener().findopen(ref, vp)) {
      result.setitemref(window, 1);
      return true;
    }
  }
  if (!item.hasparms(vp)) return false;
  std::unique_ptr<tqitemref> root(tqitemref::makeroot());
  auto* groups = dynamic_cast<tqiRoot*>(root.get());
  if (groups == nullptr) return false;
  switch (type) {
    case kFmtTask: return groups->tasks(tqiRoot::kOpenTasks, kOpAdd, 0, vp, result, &item);
    case kFmtReport: return groups->reports(tqiRoot::kOpenReports, kOpAdd, 0, vp, result, &item);
    case kFmtMenu: return groups->imenus(tqiRoot::kInstalledMenus, kOpAdd, 0, vp, result, &item);
    case kFmtToolbar: return groups->toolgroups(tqiRoot::kInstalledToolbars, kOpAdd, 0, vp, result, &item);
    case kFmtWindow: return openwindow(item, a, vp, result);
    case kFmtRemoteTask: case kFmtRemoteForm: return false;
    default: {
      // A file, search, code, object or other class has no instance that
      // opening makes: the call says so rather than answering a value.
      str255 name;
      instclassname(ref, name);
      result.setitemref(nullptr, 0);
      setinsterror(kErrInstNotMade, name);
      return true;
    }
  }
}

// ---------------------------------------------------------------- the window layer's service

int16_t windowopenservice::open(const locptype&, const fmtref&, strxxx&, wnd_dims_struct&, uchar*, int32_t, short,
                                tqitemref*& item) {
  item = nullptr;
  return kErrCmdUnavailable;
}
tqitemref* windowopenservice::findopen(const fmtref&, valpasstype&) { return nullptr; }
bool windowopenservice::attachto(tqitemref*, wnd_dims_struct&) { return false; }
void windowopenservice::initnewclass(const fmtref&) {}
bool windowopenservice::windowrect(tqitemref*, qrect& rect) {
  rect = qrect{};
  return false;
}

namespace {
serviceslot<windowopenservice>& windowslot() {
  static serviceslot<windowopenservice> s;
  return s;
}
}  // namespace

windowopenservice* setwindowopenservice(windowopenservice* service) { return windowslot().set(service); }
windowopenservice& windowopener() { return windowslot().get(); }
