// A library's settings and header as the engine sees them
// (engine/libsetsvc.h): each answer is the library's own. Installed when
// the program is loaded.

#include "engine/libsetsvc.h"

#include "engine/notation/attcodes.h"
#include "library/appfile.h"
#include "library/tqiappprefs.h"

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
  short setalwaysprivate(tqappfile* lib) override { return lib->setAlwaysprivate(); }
  appinst* privateowner(const tqappfile* lib) override { return lib->getprivate(); }
  void setprivateowner(tqappfile* lib, appinst* task) override { lib->setprivate(task); }
  void setnodebug(tqappfile* lib, bool on) override { lib->setnodebug(on); }
  bool cannotclose(const tqappfile* lib) override { return lib->getcannotclose(); }
  void setcannotclose(tqappfile* lib, bool on) override { lib->setcannotclose(on); }
  int16_t curuser(const tqappfile* lib) override { return lib->getcuruser(); }
  uchar setmultiuser(tqappfile* lib, uchar on) override { return lib->muflagchanged(on); }
  short blockcounts(tqappfile* lib, int32_t& total, int32_t& free, int32_t& used) override {
    return lib->getblockcounts(total, free, used);
  }
  short setblockcount(tqappfile* lib, int32_t n) override { return lib->setblockcount(n); }
  short setunicode(tqappfile* lib) override { return lib->setUnicode(); }
  tqitemref* prefsitem(const locptype& loc, tqappfile* lib, tqitemref* parent) override {
    return tqiAppprefs::make(loc, lib, parent, kAttPrefs);
  }
};

const bool kInstalled = (setlibsettingsservice(new headeranswers), true);

}  // namespace
