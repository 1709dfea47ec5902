// The object instances and references as values and rows see them
// (core/iface/objectview.h): each answer is the instance's or reference's
// own operation. Installed when the program is loaded.

#include "core/iface/objectview.h"

#include <new>

#include "core/value/fldval.h"
#include "engine/tablesvc.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "library/objectinst.h"
#include "library/objectref.h"
#include "platform/errors.h"

namespace {

class sqlobjects final : public objectservice {
 public:
  bool islive(const objectinst* inst) override { return appinst::isvalid(inst); }
  superinst* level(objectinst* inst) override { return inst; }
  bool bound(const objectinst* inst) override { return inst->bound(); }
  objectinst* make(const strxxx& cls, tqappfile* lib, short& err) override { return objectinst::make(cls, lib, err); }
  objectinst* fromdisk(const locptype& loc, const uchar* bytes, int32_t length, short& err) override {
    return objectinst::makefromdisk(loc, bytes, length, err);
  }
  objectinst* duplicate(objectinst* inst, short& err) override { return objectinst::makeduplicate(inst, err); }
  int32_t disklen(objectinst* inst) override { return inst->getdisklen(); }
  void todisk(objectinst* inst, handle& form) override { inst->todisk(form); }
  void release(objectinst* inst) override { inst->deleteOrReuse(); }
  void name(objectinst* inst, strxxx& name) override { inst->getname(name); }
  bool constructed(objectinst* inst) override { return (inst->getflags() & appinst::kConstructed) != 0; }
  void construct(objectinst* inst, const locptype& loc, fldval* parm) override {
    fldval* parms[] = {parm};
    fldval ignored;
    inst->construct(loc, parm ? reinterpret_cast<uchar*>(parms) : nullptr, parm ? -1 : 0, ignored, 0);
  }
  void setconstructparm(objectinst* inst, fldval& parm) override { inst->setconstructparm(parm); }
  void setobjecttask(objectinst* inst, fldfnxn& holder) override { inst->setobjecttask(holder); }
  void setholder(objectinst* inst, fldfnxn& ref, tqitemref* item, uchar adopt) override {
    inst->setfnxn(ref, item, adopt);
  }
  bool initlist(lsttype* list, const strxxx& cls, tqappfile* lib, fldval* parm, uchar construct) override {
    fmtref ref;
    short type = 0;
    if (!ref.findfromfullname(cls, lib, &type, 0)) return false;
    if (type != kFmtSchema && type != kFmtQuery && type != kFmtTable) return false;
    return tables().initforvariable(list, ref, parm, construct) == 0;
  }
  void initheldlist(lsttype* list, fldval* parm, uchar construct) override {
    tables().initheld(list, parm, construct);
  }
  objectref* makeref(objectinst* inst, uchar check) override {
    auto* ref = new (std::nothrow) objectref(inst, check);
    if (!ref) merror();
    return ref;
  }
  objectinst* refinst(const objectref* ref) override { return ref->getInst(); }
  void freeref(objectref* ref) override { delete ref; }
  void flatten(const objectref* ref, uchar* bytes) override { objectref::flatten(ref, bytes); }
  objectref* unflatten(const uchar* bytes) override { return objectref::unflatten(bytes); }
};

const bool kInstalled = (setobjectservice(new sqlobjects), true);

}  // namespace
