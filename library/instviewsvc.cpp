// The class instances as lists, rows and the runtime variables see them
// (core/iface/instview.h): each answer is the instance's own operation.
// Installed when the program is loaded.

#include "core/iface/instview.h"

#include "library/instance.h"

namespace {

class libraryinstances final : public instanceservice {
 public:
  bool islive(const appinst* inst) override { return superinst::isvalid(inst); }
  bool islive(const appinst* inst, int32_t ident) override { return superinst::isvalid(inst, ident); }
  superinst* level(appinst* inst) override { return inst; }
  superinst* next(const superinst* level) override { return level->getnext(); }
  void location(appinst* inst, locptype& loc) override { loc = inst->getloc(); }
  void levellocation(const superinst* level, locptype& loc) override { loc = level->getloc(); }
  classref classof(const superinst* level) override {
    return superinst::isvalid(level) ? classref(level->getfref()) : classref{};
  }
  bool islevel(const superinst* level) override { return superinst::isvalid(level); }
  bool islevel(const superinst* level, int32_t ident) override { return superinst::isvalid(level, ident); }
  int32_t ident(const superinst* level) override { return level->ident(); }
  int32_t instident(const appinst* inst) override { return inst->ident(); }
  superinst* task(superinst* level) override { return level->gettask(); }
  superinst* top(superinst* level) override { return level->gettop(); }
  appinst* whole(superinst* level) override { return level->gettop(); }
  void name(appinst* inst, strxxx& name) override { inst->getname(name); }
  void setnotation(appinst* inst, fldfnxn& place) override { inst->setnotation(place, 1); }
  bool hasvarstates(superinst* level) override { return level->hasvarstates(); }
  void markvarstate(superinst* level, short var, uchar selection) override { level->markvarstate(var, selection); }
  bool close(appinst* inst, uchar destruct, uchar ask, uchar spare) override { return inst->close(destruct, ask, spare); }
  appinst* copyfor(lsttype* list, appinst* from) override { return appinst::makefrominst(list, from); }
  appinst* fromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar report) override {
    return appinst::makefromdisk(list, bytes, length, report);
  }
  crbtype* todisk(appinst* inst, uchar withClass) override { return inst->todisk(withClass); }
  superinst* builtintask() override { return appinst::builtintask; }
};

const bool kInstalled = (setinstanceservice(new libraryinstances), true);

}  // namespace
