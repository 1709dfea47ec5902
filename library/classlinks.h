#pragma once
// The one object that answers the class notation item's hooks from the
// library layer: class inheritance (classlinks.cpp), opening (classopen.cpp)
// and what instances allow (instwire.cpp). Declared here so that each of
// those files adds to the same object.

#include "library/tqiappfmthooks.h"

class classlinkanswers : public classitemhooks {
 public:
  // --- class inheritance (classlinks.cpp) ---
  bool inloadinherited() override;
  bool isinherited(const fmtref& cls, short anum) override;
  // The changed class row stays in the library's memory; the item saves it.
  int16_t loadinherited(const fmtref& cls) override;
  int16_t clearinherited(const fmtref& cls) override;
  bool inheritedheadattrib(appfmt& fmt, short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The header attributes of the class types whose records installed an
  // answer (setheadattribanswer).
  bool headattrib(appfmt& fmt, tqiAppfmt& item, short a, short b, short c, valpasstype& vp,
                  fldval& result) override;

  // --- opening (classopen.cpp) ---
  // Open (820, 1037, 1167) and find-or-open (922).
  bool openclass(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) override;

  // --- instances (instwire.cpp) ---
  // New object (920), new object reference (1077), the list of instance
  // references (1081), and a session pool (982) through the pool maker.
  bool objectmethod(tqiAppfmt& item, short a, valpasstype& vp, fldval& result) override;
};
