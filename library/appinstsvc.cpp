// Class instances as the engine sees them (engine/appinstsvc.h): each
// answer is the instance's or the global list's own operation. Installed
// when the program is loaded.

#include "engine/appinstsvc.h"

#include <typeinfo>

#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "library/memberlist.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"

namespace {

class libraryappinsts final : public appinstservice {
 public:
  bool isinst(const appinst* inst, int32_t unq, uchar inlist, uchar backwards) override {
    return appinst::isvalid(inst, unq, inlist, backwards);
  }
  appinst* asinst(superinst* level) override { return dynamic_cast<appinst*>(level); }
  bool next(appinst*& cursor, fmtty type, uchar backwards) override { return appinst::next(cursor, type, backwards); }
  appinst* find(fmtty type, const locptype& loc, const strxxx& name, uchar bynotation) override {
    return appinst::find(type, loc, name, bynotation);
  }
  appinst* activetask() override { return appinst::activetask; }
  bool isprivate(appinst* inst, uchar sharedtaskssee) override { return inst->checkprivate(sharedtaskssee); }
  bool fieldhasmethod(superinst* level, short group, const strxxx& name) override {
    memberlevels levels;
    if (!members().instancelevels(level, group, levels)) return false;
    for (const memberlevel& at : levels)
      if (at.group != 0 && instfmt(at.cls).fastfindname(at.group, name) >= 0) return true;
    return false;
  }
  superinst* objectlevel(tqitemref* item) override {
    if (item == nullptr || typeid(*item) != typeid(tqiAppinst)) return nullptr;
    superinst* level = nullptr;
    if (!item->hascustomatt(&level, nullptr, 0) || level == nullptr || level->gettype() != kFmtObject) return nullptr;
    const appinst* top = level->gettop();
    if (top == nullptr || (typeid(*top) != typeid(appinst) && typeid(*top) != typeid(objectinst))) return nullptr;
    return level;
  }
  void settermination(appinst* inst, handle& records) override { inst->settermhan(records); }
  bool levelattrib(superinst* level, tqitemref* holder, short a, short b, short c, valpasstype& vp,
                   fldval& result) override {
    return level->attrib(holder, a, b, c, vp, result);
  }
  bool isobjectlevel(const superinst* level) override { return level->gettype() == kInstObject; }
  fmtty leveltype(const superinst* level) override { return level->gettype(); }
  bool levelmessage(superinst* level, tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                    valpasstype& vp, fldval& result) override {
    return level->customattrib(item, field, name, attnum, op, sub, vp, result);
  }
  bool levelsend(superinst* level, short field, fldval* name, short attnum, const locptype* loc, uchar* params,
                 int32_t paramlen, fldval* result) override {
    return level->customattrib(nullptr, field, name, attnum, loc, params, paramlen, result);
  }
  appinst* shownwindow(appinst* inst) override { return inst->getCwind(); }
  bool intask(const superinst* level, const superinst* task) override { return level->intask(task); }
  superinst* libtask(const tqappfile* lib) override {
    appinst* const task = lib != nullptr ? lib->getstartuptask() : nullptr;
    return task != nullptr ? task : gBuiltinTask;
  }
  bool totalattrib(superinst* level, short op, fldfnxn* field, lsttype* list, short column,
                   fldval& result) override {
    appinst* top = level->gettop();
    return top != nullptr && top->totalattrib(op, field, list, column, result);
  }
};

const bool kInstalled = (setappinstservice(new libraryappinsts), true);

}  // namespace
