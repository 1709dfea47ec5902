#pragma once
// Fields of a remote form class shown by a web component: the object row
// names the library and the control (for the web grid bundle's data grid
// also the list variable it shows). The web client's tests against the
// server share them.

#include <gtest/gtest.h>

#include <functional>

#include "core/data/crbtype.h"
#include "core/util/fldfnxn.h"
#include "library/convrecords.h"
#include "windows/wrcomp.h"
#include "windows/tests/windowsfx.h"

namespace webclienttest {

struct gridfieldmaker : windowstest::fieldsfx {
  using fieldsfx::addfieldin;
};

// Field n of the class at a place showing a control of a web component
// library; more, when given, adds to the object row.
inline void addComponentField(tqappfileStd& lib, int32_t cls, short n, const char* name, const char* library,
                              const char* control, int32_t left, int32_t top, int32_t width, int32_t height,
                              const std::function<void(crbtype*)>& more = nullptr) {
  constexpr short kColLibrary = 45, kColControl = 46;
  constexpr int32_t kComponentType = 14;
  gridfieldmaker::addfieldin(lib, n, name, nullptr, 0, cls, kComponentType, 0, 0, [&](crbtype* r) {
    r->setlong(convrec::kObjLeft, left);
    r->setlong(convrec::kObjTop, top);
    r->setlong(convrec::kObjWidth, width);
    r->setlong(convrec::kObjHeight, height);
    fldval libraryName, controlName;
    libraryName.setchar(str255(library, kCsetNative), 0);
    controlName.setchar(str255(control, kCsetNative), 0);
    r->putfval(kColLibrary, libraryName);
    r->putfval(kColControl, controlName);
    if (more) more(r);
  });
}

// The column count a designer gives a data grid (its columns are the
// user's, as a new grid's are), kept by the class as the grid's property.
inline void storeGridColumns(crbtype* r, int32_t columns) {
  constexpr int32_t kColumnCount = -758;
  fldval count;
  count.setlong(columns);
  wrcomp::setstored(*r, kColumnCount, count);
}

// A grid field n of the class at a place, its data the instance variable
// var, designed with as many columns as the list has. more, when given,
// adds to the object row.
inline void addGridField(tqappfileStd& lib, int32_t cls, const locptype& at, short n, int32_t left, int32_t top,
                         int32_t width, int32_t height, const char* var, int32_t columns,
                         const std::function<void(crbtype*)>& more = nullptr) {
  addComponentField(lib, cls, n, "stockgrid", "webgrid", "DataGrid", left, top, width, height, [&](crbtype* r) {
    fldfnxn ref;
    ASSERT_TRUE(ref.setfromname(at, 126, str255(var, kCsetNative)));
    r->setfnxn(convrec::kObjDataName, at, ref);
    storeGridColumns(r, columns);
    if (more) more(r);
  });
}

}  // namespace webclienttest
