// The open libraries and their class directories as the engine sees them
// (engine/liblistsvc.h): each answer is the library layer's own operation.
// Installed when the program is loaded.

#include "engine/liblistsvc.h"

#include "library/appfile.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instlib.h"

namespace {

class librarylist final : public liblistservice {
 public:
  tqappfile* first() override { return gFirstApp(); }
  bool next(tqappfile*& cursor) override { return gNextApp(cursor); }
  std::vector<tqappfile*> open() override { return openlibraries(); }
  std::string name(tqappfile* lib) override { return libraryname(lib); }
  tqappfile* find(const strxxx& name) override { return findlibrary(name); }
  bool infile(tqappfile* lib) override { return tqappfileStd::openstore(lib) != nullptr; }
  bool samefile(tqappfile* lib, const str255& path) override { return lib->issame(path, filevref_struct{}); }
  bool multiuser(tqappfile* lib) override {
    tqappfileStd* store = tqappfileStd::openstore(lib);
    return store != nullptr && store->ismultiuser() != 0;
  }
  bool findclass(tqappfile* lib, const strxxx& name, int32_t& cls, fmtty& type) override {
    return classdir(tqappfileStd::openstore(lib)).find(name, cls, type, 1, 1);
  }
  bool nextclass(tqappfile* lib, int32_t& cls, fmtty type, strxxx* name) override {
    return classdir(tqappfileStd::openstore(lib)).next(cls, type, name, 1, 1);
  }
  bool findclassas(tqappfile* lib, const strxxx& name, int32_t& cls, fmtty& type, uchar internalok,
                   uchar internalprotok) override {
    return lib->find(name, cls, type, internalok, internalprotok);
  }
  void classname(tqappfile* lib, int32_t cls, strxxx& name) override { lib->getname(cls, name); }
  void classdesc(tqappfile* lib, int32_t cls, strxxx& desc) override { lib->getdesc(cls, desc); }
  fmtty classtype(tqappfile* lib, int32_t cls) override {
    fmtty type = 0;
    lib->getty(cls, type);
    return type;
  }
  int32_t classflags(tqappfile* lib, int32_t cls) override { return lib->getflag(cls); }
  void classinfo(tqappfile* lib, int32_t cls, short item, fldval& value) override { lib->getinfo(cls, item, value); }
  bool superclass(tqappfile* lib, int32_t cls, classref& super, strxxx* name) override {
    fmtref found;
    const bool has = lib->getsuperclass(cls, found, name);
    super = found;
    return has;
  }
};

const bool kInstalled = (setliblistservice(new librarylist), true);

}  // namespace
