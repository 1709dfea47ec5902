// A library's settings and header as the engine sees them
// (engine/libsetsvc.h): each answer is the library's own. Installed when
// the program is loaded.

#include "engine/libsetsvc.h"

#include "library/appfile.h"

namespace {

class headeranswers final : public libsettingsservice {
 public:
  bool calcerrors(const tqappfile* lib) override { return lib->getcalcerrors(); }
  bool showfilenames(const tqappfile* lib) override { return lib->showfilenames(); }
  bool stdfieldnames(const tqappfile* lib) override { return lib->StdFldNames(); }
  bool quotedexport(const tqappfile* lib) override { return lib->quotedExport(); }
  bool alwaysprivate(const tqappfile* lib) override { return lib->getAlwaysprivate() != 0; }
  bool nodebug(const tqappfile* lib) override { return lib->getnodebug(); }
  short misc(tqappfile* lib, short item, fldval& value) override { return lib->getmisc(item, value); }
  short setmisc(tqappfile* lib, short item, fldval& value, uchar save) override {
    return lib->setmisc(item, value, save);
  }
  void appname(tqappfile* lib, str255& name, uchar full) override { lib->getappname(name, full); }
  str255 internalname(const tqappfile* lib) override { return lib->getinternalname(); }
};

const bool kInstalled = (setlibsettingsservice(new headeranswers), true);

}  // namespace
