// Joins the class notation item and class inheritance. Each declares what it
// needs of the other as hooks of its own; this file answers both sides, so
// that neither includes the other and either can be read alone.

#include <memory>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"

namespace {

// The class item asks inheritance about a class's inherited attributes.
class inheritanceanswers : public classitemhooks {
 public:
  bool inloadinherited() override { return inLoadInherited != 0; }

  bool isinherited(const fmtref& cls, short anum) override {
    classholder held(cls);
    return held.get() != nullptr && held->isInherited(anum);
  }

  // The changed class row stays in the library's memory; the item saves it.
  int16_t loadinherited(const fmtref& cls) override {
    classholder held(cls);
    if (held.get() == nullptr) return kErrClassRowNotLoaded;
    held->loadInherited(0, 0);
    return 0;
  }

  int16_t clearinherited(const fmtref& cls) override {
    classholder held(cls);
    if (held.get() == nullptr) return kErrClassRowNotLoaded;
    held->clearInherited();
    return 0;
  }

  bool inheritedheadattrib(appfmt& fmt, short a, short b, short c, valpasstype& vp, fldval& result) override {
    return fmt.inheritedHeadAttrib(nullptr, a, b, c, vp, result);
  }
};

// Inheritance reads and assigns header attributes through class items.
class classitemanswers : public inheritservice {
 public:
  bool itemget(appfmt& superclass, fmtty type, short attribute, fldval& value) override {
    std::unique_ptr<tqiAppfmt> item(new tqiAppfmt(superclass.getfref(), type, nullptr, 0, nullptr));
    return ask(*item, superclass.getfref(), attribute, 0, nullptr, value);
  }

  bool itemassign(appfmt& cls, short attribute, fldval& value) override {
    std::unique_ptr<tqiAppfmt> item(new tqiAppfmt(cls.getfref(), cls.getfmtty(), nullptr, 0, nullptr));
    fldval result;
    return ask(*item, cls.getfref(), attribute, 9, &value, result) && result.getlong() != 0;
  }

 private:
  static bool ask(tqiAppfmt& item, const fmtref& ref, short attribute, short operation, fldval* parameter,
                  fldval& result) {
    locptype loc;
    loc.set(ref);
    fldval* parms[1] = {parameter};
    return item.value(attribute, operation, 0, loc, valpasstype::kAnyType, valpasstype::kAnySubtype,
                      parameter ? reinterpret_cast<uchar*>(parms) : nullptr, parameter ? -1 : 0, result, 0);
  }
};

const bool gInstalled = [] {
  static inheritanceanswers toItem;
  static classitemanswers toInheritance;
  setclassitemhooks(&toItem);
  setinheritservice(&toInheritance);
  return true;
}();

}  // namespace
