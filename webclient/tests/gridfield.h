#pragma once
// A field of a remote form class shown by the web grid bundle's data grid:
// the object row names the library and the control and the list variable
// it shows. The web client's tests against the server share it.

#include <gtest/gtest.h>

#include <functional>

#include "core/data/crbtype.h"
#include "core/util/fldfnxn.h"
#include "library/convrecords.h"
#include "windows/tests/windowsfx.h"

namespace webclienttest {

struct gridfieldmaker : windowstest::fieldsfx {
  using fieldsfx::addfieldin;
};

// Field n of the class at a place, its data the instance variable var.
// more, when given, adds to the object row.
inline void addGridField(tqappfileStd& lib, int32_t cls, const locptype& at, short n, int32_t left, int32_t top,
                         int32_t width, int32_t height, const char* var,
                         const std::function<void(crbtype*)>& more = nullptr) {
  constexpr short kColLibrary = 45, kColControl = 46;
  constexpr int32_t kComponentType = 14;
  gridfieldmaker::addfieldin(lib, n, "stockgrid", nullptr, 0, cls, kComponentType, 0, 0, [&](crbtype* r) {
    r->setlong(convrec::kObjLeft, left);
    r->setlong(convrec::kObjTop, top);
    r->setlong(convrec::kObjWidth, width);
    r->setlong(convrec::kObjHeight, height);
    fldval library, control;
    library.setchar(str255("webgrid", kCsetNative), 0);
    control.setchar(str255("DataGrid", kCsetNative), 0);
    r->putfval(kColLibrary, library);
    r->putfval(kColControl, control);
    fldfnxn ref;
    ASSERT_TRUE(ref.setfromname(at, 126, str255(var, kCsetNative)));
    r->setfnxn(convrec::kObjDataName, at, ref);
    if (more) more(r);
  });
}

}  // namespace webclienttest
