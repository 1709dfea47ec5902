// Joins the class notation item and class inheritance. Each declares what it
// needs of the other as hooks of its own; this file answers both sides, so
// that neither includes the other and either can be read alone. The item's
// hooks are one object (classlinks.h), which instwire.cpp adds to.

#include <memory>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/classlinks.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"

namespace {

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
  static classlinkanswers toItem;
  static classitemanswers toInheritance;
  setclassitemhooks(&toItem);
  setinheritservice(&toInheritance);
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------
// The class item asks inheritance about a class's inherited attributes.

bool classlinkanswers::inloadinherited() { return inLoadInherited != 0; }

bool classlinkanswers::isinherited(const fmtref& cls, short anum) {
  classholder held(cls);
  return held.get() != nullptr && held->isInherited(anum);
}

int16_t classlinkanswers::loadinherited(const fmtref& cls) {
  classholder held(cls);
  if (held.get() == nullptr) return kErrClassRowNotLoaded;
  held->inheritAbsentSections();
  held->loadInherited(0, 0);
  return 0;
}

int16_t classlinkanswers::clearinherited(const fmtref& cls) {
  classholder held(cls);
  if (held.get() == nullptr) return kErrClassRowNotLoaded;
  held->clearInherited();
  return 0;
}

bool classlinkanswers::inheritedheadattrib(appfmt& fmt, short a, short b, short c, valpasstype& vp,
                                           fldval& result) {
  return fmt.inheritedHeadAttrib(nullptr, a, b, c, vp, result);
}

bool classlinkanswers::headattrib(appfmt& fmt, tqiAppfmt&, short a, short b, short c, valpasstype& vp,
                                  fldval& result) {
  headattribanswer answer = getheadattribanswer(fmt.getfmtty());
  return answer != nullptr && answer(fmt.getfref(), a, b, c, vp, result);
}
