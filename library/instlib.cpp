// The questions instances ask of classes and libraries: class types,
// superclasses, class and library names, full names, fields; and the
// report of instance errors.

#include "library/instlib.h"

#include <atomic>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/classdir.h"

fmtty instclasstype(const fmtref& cls) { return cls.app != nullptr ? instfmt(cls).gettype() : 0; }

bool instsuperclass(const fmtref& cls, fmtref& super, strxxx& name) {
  super = fmtref{};
  name.clear();
  if (!tqappfile::isvalid(cls.app)) return true;
  if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) return classdir(lib).getsuperclass(cls.cls, super, &name);
  const int32_t n = cls.app->getsuperclass(cls.cls);
  if (n != 0) {
    super = fmtref{cls.app, n};
    instfmt::getclassname(super, name);
  }
  return true;
}

void instclassname(const fmtref& cls, strxxx& name) {
  name.clear();
  if (cls.app != nullptr) instfmt::getclassname(cls, name);
}

namespace {

// A library file's name without folder and extension.
std::string filename(tqappfileStd* lib) {
  str255 file;
  lib->getappname(file, 0);
  std::string s(file.view());
  if (const size_t slash = s.find_last_of('/'); slash != std::string::npos) s.erase(0, slash + 1);
  if (const size_t dot = s.find_last_of('.'); dot != std::string::npos && dot > 0) s.erase(dot);
  return s;
}

bool samename(const std::string& n, const str255& asked) {
  return !n.empty() && str255(n.c_str(), kCsetNative).compare(asked, 1) == 0;
}

}  // namespace

std::string libraryname(tqappfileStd* lib) {
  // The name the library was opened under is the one names are looked up
  // by; it differs from the file's when one was given or the file's was
  // taken or no valid name.
  if (!lib->getinternalname().empty()) return std::string(lib->getinternalname().view());
  return filename(lib);
}

std::string libraryname(tqappfile* lib) {
  tqappfileStd* store = tqappfileStd::openstore(lib);
  if (store == nullptr && lib != nullptr && !lib->getinternalname().empty())
    return std::string(lib->getinternalname().view());
  return store ? libraryname(store) : std::string();
}

void instfullname(const fmtref& cls, strxxx& name) {
  str255 plain;
  instclassname(cls, plain);
  std::string full = libraryname(cls.app);
  if (!full.empty()) full += static_cast<char>(sepch);
  full += std::string(plain.view());
  name.assign(str255(full.c_str(), kCsetNative));
}

tqappfile* findlibrary(const strxxx& name) {
  str255 asked;
  asked.assign(name);
  const std::vector<tqappfile*> open = openlibraries();
  for (tqappfile* lib : open)
    if (samename(libraryname(lib), asked)) return lib;
  // Names written before a library was known by the name it is open under
  // gave its file's name: that still finds it when no library is open
  // under the name.
  for (tqappfile* lib : open)
    if (tqappfileStd* store = tqappfileStd::openstore(lib); store && samename(filename(store), asked)) return lib;
  return nullptr;
}

bool findfromfullname(const strxxx& name, tqappfile* deflib, fmtref& cls) {
  return cls.findfromfullname(name, deflib, nullptr, 1);
}

void instfieldname(const fmtref& cls, short field, strxxx& name) {
  name.clear();
  if (tqappfile::isvalid(cls.app)) classlib().fieldname(cls.app, cls.cls, field, name);
}

short instfindfield(const fmtref& cls, const strxxx& name, uchar second) {
  if (!tqappfile::isvalid(cls.app) || name.len() == 0) return 0;
  const short base = second ? 8192 : 0;
  const short n = classlib().fieldcount(cls.app, cls.cls, second);
  for (short f = base + 1; f <= base + n; ++f) {
    str255 have;
    classlib().fieldname(cls.app, cls.cls, f, have);
    if (have.compare(name, 1) == 0) return f;
  }
  return 0;
}

void reportinsterror(int32_t code, const strxxx& text) {
  setrterror(code, text);
  threadGMvars::current().seterror(code, text);
}

namespace {
std::atomic<taskgonehook> gTaskGone{nullptr};
}  // namespace

taskgonehook settaskgonehook(taskgonehook hook) { return gTaskGone.exchange(hook); }

void notifytaskgone(const appinst* task) {
  if (taskgonehook h = gTaskGone.load()) h(task);
}

appinst* currenttask() {
  threadGMvars* gm = threadGMvars::installed();
  superinst* task = gm ? gm->curtask : nullptr;
  return superinst::isvalid(task) ? task->gettop() : nullptr;
}
