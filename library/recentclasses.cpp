// The recent classes: the table of at most nine entries, each with the id of
// its menu line, kept newest first.

#include "library/recentclasses.h"

#include <algorithm>
#include <atomic>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/rootsvc.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/tqiappfmt.h"

namespace {

constexpr int32_t kProtectedFlag = 0x1;
constexpr int32_t kResMethodLabel = 1510;
// The class commands a line runs.
constexpr short kCmdOpen = 66;
constexpr short kCmdDesign = 60;
constexpr short kCmdMethods = 62;

std::vector<recentclass> sRecent;
std::atomic<recmenuchangedproc> sChanged{nullptr};

bool samelibclass(const recentclass& e, const fmtref& cls) { return e.cls.app == cls.app && e.cls.cls == cls.cls; }

// Classes whose editor is the method editor: their entries are design
// entries either way.
bool methodsonly(int16_t type) {
  return type == kFmtTask || type == kFmtRemoteTask || type == kFmtCode || type == kFmtObject;
}

void add(const fmtref& cls, uchar method) {
  if (!cls.app->isvalid(cls.cls)) return;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  if (methodsonly(type)) method = 0;
  const auto found = std::find_if(sRecent.begin(), sRecent.end(), [&](const recentclass& e) {
    return samelibclass(e, cls) && e.method == method;
  });
  // 1. The newest already.
  if (found == sRecent.begin() && found != sRecent.end()) return;
  int16_t id = 0;
  if (found != sRecent.end()) {
    // 2. Further down: it moves up and keeps its id.
    id = found->id;
    sRecent.erase(found);
  } else if (static_cast<int16_t>(sRecent.size()) >= kRecentClassesMost) {
    // 3. Full: the oldest goes and its id is reused.
    id = sRecent.back().id;
    sRecent.pop_back();
  } else {
    for (id = 1; id <= kRecentClassesMost; id++)
      if (std::none_of(sRecent.begin(), sRecent.end(), [&](const recentclass& e) { return e.id == id; })) break;
  }
  // 4. The new entry is entry 1.
  recentclass e;
  e.id = id;
  e.type = type;
  e.cls = cls;
  e.method = method;
  sRecent.insert(sRecent.begin(), e);
}

void keeprecent(recmenumd mode, const fmtref& cls);

}  // namespace

recmenuchangedproc setrecmenuchanged(recmenuchangedproc proc) { return sChanged.exchange(proc); }

void setRecmenu(recmenumd mode, const fmtref& cls) {
  if (rootshell().runtimeonly()) return;
  keeprecent(mode, cls);
  if (recmenuchangedproc changed = sChanged.load()) changed();
}

namespace {

void keeprecent(recmenumd mode, const fmtref& cls) {
  if (cls.app && !tqappfile::isvalid(cls.app)) return;
  switch (mode) {
    case kRecReset:
      sRecent.clear();
      return;
    case kRecDesign:
    case kRecMethods: {
      if (!cls.app || cls.cls == 0) return;
      // A library opened for one task alone keeps its classes out.
      if (cls.app->getprivate()) return;
      if (tqappfile::istempnumber(cls.cls) || (cls.app->getflag(cls.cls) & kProtectedFlag)) return;
      add(cls, mode == kRecMethods ? 1 : 0);
      return;
    }
    case kRecDelete:
      std::erase_if(sRecent, [&](const recentclass& e) { return samelibclass(e, cls); });
      return;
    case kRecRename:
      // The lines are made from the class's name when they are shown.
      return;
    case kRecLibraryClosed:
      std::erase_if(sRecent, [&](const recentclass& e) { return e.cls.app == cls.app; });
      return;
  }
}

}  // namespace

const std::vector<recentclass>& recentclasses() { return sRecent; }

bool recentclasstext(int16_t lineid, str255& text) {
  text.clear();
  for (const recentclass& e : sRecent) {
    if (kRecentClassLineBase + e.id != lineid || !tqappfile::isvalid(e.cls.app)) continue;
    if (e.method) {
      rstr(kResMethodLabel, text, kCsetNative);
      if (!text.empty() && text[1] >= 'a' && text[1] <= 'z') text[1] = static_cast<uchar>(text[1] - 32);
    } else {
      appfmt::gettyname(e.type, 0, 1, text);
    }
    str255 name;
    e.cls.app->getname(e.cls.cls, name);
    text.concat(' ', kCsetNative);
    text.concat(e.cls.app->getinternalname());
    text.concat(sepch, kCsetNative);
    text.concat(name);
    return true;
  }
  return false;
}

int16_t doRecmenu(int16_t lineid, uchar open) {
  for (const recentclass& e : sRecent) {
    if (kRecentClassLineBase + e.id != lineid || !tqappfile::isvalid(e.cls.app)) continue;
    fmtref cls = e.cls;
    return cls.dofcmd(open ? kCmdOpen : e.method ? kCmdMethods : kCmdDesign, nullptr);
  }
  return 1;
}

void gBuildRecentClassesList(lsttype* list, int32_t first) {
  if (!list) return;
  int32_t n = first;
  for (const recentclass& e : sRecent) {
    if (e.method || !tqappfile::isvalid(e.cls.app)) continue;
    int32_t line = 0;
    if (list->insline(line) != 0) return;
    fldval v;
    v.setlong(0);
    list->putcval(line, 1, v);
    v.setlong(n++);
    list->putcval(line, 2, v);
    str255 name, shown;
    e.cls.app->getname(e.cls.cls, name);
    shown = name;
    shown.concat(" (", kCsetNative);
    shown.concat(e.cls.app->getinternalname());
    shown.concat(')', kCsetNative);
    v.setchar(shown, 0);
    list->putcval(line, 3, v);
    locptype loc;
    loc.setfref(e.cls.app, 0);
    fldval full;
    if (tqiAppfmt* item = tqiAppfmt::make(loc, e.cls, static_cast<fmtty>(e.type), nullptr, 0)) {
      item->fullname(loc, full, 0, 0, 1);
      delete item;
    }
    list->putcval(line, 4, full);
    v.setchar(e.cls.app->getinternalname(), 0);
    list->putcval(line, 5, v);
  }
}
