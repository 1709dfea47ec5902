// The start-up task a converted library gets: older libraries kept their
// library-wide variables in a system table and could install a standard
// menu at start; current ones open through a task class whose variables
// those are. Apart from convert.cpp because classes are made here, not
// converted.

#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convert.h"
#include "library/convtext.h"

namespace {

constexpr int32_t kTextTaskName = 19246;
constexpr int32_t kTextStandardMenu = 711;
constexpr const char* kLibVars = "#LIBVARS";
constexpr short kInfoDesignTask = 13;
constexpr short kMiscStartupTask = 36;

str255 nativetext(const std::string& s) { return str255(s.c_str(), kCsetNative); }

}  // namespace

void setdesigntask(const fmtref& cls) {
  auto* lib = tqappfileStd::openstore(cls.app);
  if (!lib) return;
  classdir dir(lib);
  fmtty type = 0;
  dir.getty(cls.cls, type);
  if (type == 0 || type == kFmtTask) return;
  const std::string name = convtext::text(kTextTaskName);
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
  dir.setinfo(cls.cls, kInfoDesignTask, v);
}

void createStartupTask(tqappfileStd* lib) {
  classdir dir(lib);
  // 1. The library variables of the old system table, which then goes.
  std::unique_ptr<rdeftype> vars;
  int32_t libvars = 0;
  fmtty type = 0;
  if (dir.find(nativetext(kLibVars), libvars, type, 1, 1) && type == kFmtSystemTable) {
    std::shared_ptr<crbtype> row;
    if (lib->getfmt(libvars, row, 0) == 0 && row) {
      short err = 0;
      appfmt fmt(row.get(), 0, lib, &err);
      fldval* v = fmt.getfvalp(kFmtColFileFields, 0);
      rdeftype* def = v == nullptr || v->isnull() || v->isempty() ? nullptr : v->getrdef(0, 1);
      if (def && def->fldcnt() > 0) vars.reset(copyrdef(def));
    }
    aparr().delfmthan(lib, libvars, 1);
    dir.deleet(libvars);
  }
  // 2. The old standard menu.
  const std::string menuname = convtext::text(kTextStandardMenu);
  int32_t menu = 0;
  fmtty menutype = 0;
  const bool hasmenu =
      !menuname.empty() && dir.find(nativetext(menuname), menu, menutype, 1, 1) && menutype == kFmtMenu;
  // 3 and 4. The library names its start-up task, which is made.
  const std::string taskname = convtext::text(kTextTaskName);
  fldval item;
  item.setchar(nativetext(taskname), 0);
  lib->setmisc(kMiscStartupTask, item, 1);
  int32_t task = 0;
  if (dir.insert(nativetext(taskname), kFmtTask, task) != 0 || lib->loadclass(task) != 0) return;
  // 5. Its task variables and the line that installs the old menu.
  instfmt view(lib, task);
  if (vars) view.taskvarput(vars.release(), 1, 1);
  if (hasmenu) constructcall(view, kSqcAddMenu, menuname);
  // 6. Written and released.
  lib->save(task, nullptr);
  lib->release(task);
  aparr().delfmthan(lib, task, 0);
}
