// Classes and their libraries' superclass records as the engine sees them
// (engine/classrefsvc.h): each answer is the class reference's or the
// library's own operation. Installed when the program is loaded.

#include "engine/classrefsvc.h"

#include <memory>

#include "core/data/crbtype.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/filefmt.h"
#include "library/fmtref.h"
#include "library/printclass.h"
#include "library/tqiappfmtmember.h"

namespace {

// Turns each engine request into a call on a temporary fmtref built from the plain classref. Where
// the operation may change which class is meant, the result is copied back into the caller's
// reference; the other answers leave it alone. The redraw and edit switches are static members of
// fmtref, so a change through one reference holds for all.
class libraryclassrefs final : public classrefservice {
 public:
  void fullname(const classref& cls, strxxx& name) override { fmtref(cls).getfullname(name); }
  bool findfullname(classref& cls, const strxxx& name, tqappfile* lib, short* type, uchar anytask) override {
    fmtref found(cls);
    // findfromfullname empties found before it searches, so after a failed search cls comes back
    // empty, not as it was passed in.
    const bool ok = found.findfromfullname(name, lib, type, anytask);
    cls = found;
    return ok;
  }
  bool hasinstances(short type) override { return fmtref::hasinstances(type); }
  bool isreadonly(const classref& cls) override { return fmtref(cls).isReadOnlyClass(); }
  bool canprint(const classref& cls) override { return fmtref(cls).canprint(); }
  // A class without a superclass answers false, since the walk up takes 0 steps; so does a chain
  // that reaches 64 steps, taken as a cycle.
  bool isquorvel(const classref& cls) override { return fmtref(cls).isQUorvelClass(); }
  int16_t command(classref& cls, short cmd, strxxx* text) override {
    fmtref ref(cls);
    const int16_t err = ref.dofcmd(cmd, text);
    cls = ref;  // a new class command names the class it made
    return err;
  }
  int16_t protect(classref& cls) override { return fmtref(cls).setprot(); }
  bool print(const fmtref* classes, int32_t count) override { return printclasses(classes, count); }
  void redraw(classref& cls) override { fmtref(cls).redrawmods(0); }
  bool redrawsoff() override { return fmtref::smDisableRedrawmods != 0; }
  void setredrawsoff(bool off) override { fmtref::smDisableRedrawmods = off ? 1 : 0; }
  int16_t binary(const classref& cls, handle& out) override { return fmtref(cls).getbinary(out); }
  bool definitionbinary(tqappfile* lib, rdeftype* def, handle& out) override {
    crbtype* row = nullptr;
    if (appfmt::newfmtcrb(kFmtFile, row) != 0 || row == nullptr) return false;
    fmtref temp{lib, 0};
    bool made = false;
    // The shared pointer takes over row here, so no path below frees it.
    if (lib->createtempfmt(std::shared_ptr<crbtype>(row), temp.cls, nullptr, nullptr) == 0 && temp.cls != 0) {
      short err = 0;
      {
        filefmt file(temp, &err);
        if (err == 0) file.setrdef(def, 0);
      }
      made = err == 0 && temp.getbinary(out) == 0;
      // Reached on failure too: createtempfmt skips numbers still held, so an unreleased class
      // would keep its number occupied.
      instfmt::release(temp);
    }
    return made;
  }
  bool editnotcheckedout() override { return fmtref::smAllowEditIfNotCheckedOut != 0; }
  // While on, isReadOnlyClass answers false for every class, whatever its checked-out flag.
  void seteditnotcheckedout(bool on) override { fmtref::smAllowEditIfNotCheckedOut = on ? 1 : 0; }
  // The number counts within lib: loadclass and createtempfmt record a superclass here only when
  // it lies in the same library.
  int32_t superclass(const tqappfile* lib, int32_t cls) override { return lib->getsuperclass(cls); }
  void setsuperclass(tqappfile* lib, int32_t cls, int32_t super) override { lib->setsuperclass(cls, super); }
  void fileclass(tqappfile* lib, int32_t n, classref& out) override {
    fmtref found(out);
    lib->setfromfn(n, found);
    out = found;
  }
  void iconlibrarychanged(tqappfile* lib) override { lib->iconAppChanged(); }
  tqitemref* makemethoditem(const locptype& loc, const classref& cls, short g, short n) override {
    return tqiAppfmtproc::make(loc, cls, g, n, nullptr, nullptr, 0);
  }
  tqitemref* makeindexitem(const locptype& loc, const classref& cls, short n) override {
    return tqiFilefmtindex::make(loc, cls, n, nullptr);
  }
};

// Initialising this constant performs the installation; the comma expression then yields true.
const bool kInstalled = (setclassrefservice(new libraryclassrefs), true);

}  // namespace
