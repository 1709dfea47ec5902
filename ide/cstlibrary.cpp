// The component store library: opening the store library, its class lists
// and custom categories, and the entries of the open user libraries.

#include "ide/cstlibrary.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/rootsvc.h"
#include "ide/compstore.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tqiappfmtinfo.h"
#include "platform/qfile.h"

CSTlibrary* gCSTlibrary = nullptr;

const int32_t ICNclassIconIds[ICNclassIconIdsCount] = {
    0, 1702, 1704, 1707, 1708, 1703, 1706, 1709, 1705, 1700, 1701, 1712, 1716, 1710, 0, 0, 0, 0,
    0, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    1718, 1719, 0,
};

fmtref compDetails::getCompFmt() const {
  return fmtref{gCSTlibrary != nullptr ? gCSTlibrary->library() : nullptr, classid};
}

namespace {

constexpr int32_t kResStoreFile = 15546;
constexpr int32_t kResStoreInternal = 15681;

// Class flags the store reads.
constexpr int32_t kFlagSubwindow = 0x08;   // a window class listed as a subwindow
constexpr int32_t kFlagListed = 0x10;      // listed under its kind
constexpr int32_t kFlagStoreFirst = 0x80;  // store type: listed, first in its category
constexpr int32_t kFlagTemplate = 0x100;
constexpr int32_t kFlagWizard = 0x200;

constexpr fmtty kKindWindow = 2;
constexpr short kInfoIcon = 14;
constexpr int32_t kSubwindowType = 13;
constexpr int32_t kSubwindowIcon = 1821;
constexpr size_t kMaxCustom = 10;

// The kinds with a list, in the order of mKinds.
constexpr fmtty kListKinds[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 32, 33};

// The default icon of a class entry by kind.
int32_t classicon(fmtty kind) { return kind >= 0 && kind < ICNclassIconIdsCount ? ICNclassIconIds[kind] : 0; }

// The edition's name for a new class of a kind, which the store leaves
// out: false, and empty, for a kind without one.
struct editionname {
  fmtty kind;
  int32_t text;
};
constexpr editionname kEditionNames[] = {{3, 22544}, {2, 22545}, {33, 22546}, {5, 22558}, {8, 22559}};
bool sReadQuorvelNewClassName(fmtty kind, str255& name) {
  name.clear();
  for (const editionname& e : kEditionNames)
    if (e.kind == kind) rstr(e.text, name, kCsetNative);
  return !name.empty();
}

// The part of s after its first tilde (all of s without one).
void aftertilde(const strxxx& s, str255& out) {
  const short at = s.pos("~", 1, s.cset());
  if (at > 0)
    out.copy(s, static_cast<short>(at + 1), static_cast<short>(s.len() - at));
  else
    out.assign(s);
}

class storeservice final : public compstoreservice {
 public:
  tqappfile* storelibrary() override {
    return gCSTlibrary && tqappfile::isvalid(gCSTlibrary->library()) ? gCSTlibrary->library() : nullptr;
  }
  bool exists() override { return gCSTlibrary != nullptr; }
  void resetLibraryClass(const fmtref& cls, uchar always) override {
    if (gCSTlibrary) gCSTlibrary->resetLibraryClass(cls, always);
  }
  void resetLibrary(tqappfile* lib) override {
    if (gCSTlibrary) gCSTlibrary->resetLibrary(lib);
  }
};

const bool kInstalled = (setcompstoreservice(new storeservice), true);

}  // namespace

void CSTcategories::clear() {
  for (int i = 0; i < kLists; ++i) {
    mLists[i].clear();
    mCursors[i] = 1;
  }
}

int CSTcategories::slot(CSTlistType kind) {
  // The internal categories answer to 32 and 64 as well.
  if (kind == 32 || kind == 64) kind = kCSTlistInternal;
  return kind >= 1 && kind <= kLists ? kind - 1 : -1;
}

std::vector<catObj>* CSTcategories::list(CSTlistType kind) {
  const int at = slot(kind);
  return at < 0 ? nullptr : &mLists[at];
}

catObj& CSTcategories::categoryfor(CSTlistType kind, CSTgroup group, const std::string& name,
                                   const compStoreEntry* pointer) {
  std::vector<catObj>* cats = list(kind);
  assert(cats != nullptr);
  for (catObj& c : *cats)
    if (c.group == group && c.name == name && !c.defaults) return c;
  catObj& c = cats->emplace_back();
  c.name = name;
  c.group = group;
  if (pointer != nullptr) CSTlibrary::insertPointAndClick(c, pointer);
  return c;
}

void CSTlibrary::insertPointAndClick(catObj& category, const compStoreEntry* pointer) {
  assert(pointer != nullptr);
  if (category.entries.empty() || category.entries.front() != pointer)
    category.entries.insert(category.entries.begin(), pointer);
}

bool CSTcategories::nextIntCat(catObj& out, uchar restart) {
  if (restart) mLibraryPending = true;
  if (nextCat(kCSTlistInternal, out, restart)) return true;
  return nextCat(kCSTlistLibrary, out, std::exchange(mLibraryPending, false));
}

bool CSTcategories::nextCat(CSTlistType kind, catObj& out, uchar restart) {
  const int at = slot(kind);
  if (at < 0) return false;
  int32_t& cursor = mCursors[at];
  if (restart) cursor = 1;
  if (!getCat(&mLists[at], cursor, out)) return false;
  ++cursor;
  return true;
}

bool CSTcategories::getCat(const std::vector<catObj>* list, int32_t line, catObj& out) {
  if (list == nullptr || line < 1 || line > static_cast<int32_t>(list->size())) return false;
  out = (*list)[static_cast<size_t>(line - 1)];
  return true;
}

CSTlibrary::CSTlibrary() {
  str255 file;
  rstr(kResStoreFile, file);
  std::string path;
  if (file.empty() || !qfile::insertZemraFolder(file.view(), path)) return;
  tqappfile* lib = nullptr;
  const str255 none;
  if (rootshell().openapp(lib, str255(path.c_str(), kCsetPlatform), 0, none, none, 0, 0) != 0 || !lib) return;
  mLibrary = lib;
  str255 internal;
  rstr(kResStoreInternal, internal, kCsetNative);
  if (!internal.empty()) mLibrary->setinternalname(internal);
  mLibrary->setprivate(appinst::builtintask);
}

CSTlibrary::~CSTlibrary() { deleteData(); }

void CSTlibrary::deleteData() {
  mCategories.clear();
  for (std::vector<compObj>& list : mKinds) list.clear();
  mSubwindows.clear();
  mCustom.clear();
}

void CSTlibrary::loadFromLibrary(uchar startup) {
  if (startup) tqfComponentStore::readStartupFlags();
  else deleteData();
  createClassLists();
  // The flagged classes of the libraries already open; at start-up they
  // come as each library opens.
  if (!startup)
    for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp()) openLibrary(lib, 0);
}

std::vector<compObj>* CSTlibrary::kindlist(fmtty kind) {
  for (int i = 0; i < 14; ++i)
    if (kListKinds[i] == kind) return &mKinds[i];
  return nullptr;
}

std::vector<compObj>* CSTlibrary::getClassCompList(fmtty kind, const fmtref* storeClass) {
  if (!storeClass) return kindlist(kind);
  str255 desc;
  classdir(tqappfileStd::openstore(storeClass->app)).getdesc(storeClass->cls, desc);
  const short tilde = desc.pos("~", 1, desc.cset());
  // No tilde: the kind's list; a tilde with nothing before it: no list.
  if (tilde == 0) return kindlist(kind);
  if (tilde == 1) return nullptr;
  str255 name;
  name.copy(desc, 1, static_cast<short>(tilde - 1));
  int32_t icon = 0;
  const short slash = name.pos("/", 1, name.cset());
  if (slash > 0) {
    str255 number;
    number.copy(name, static_cast<short>(slash + 1), static_cast<short>(name.len() - slash));
    icon = std::atoi(std::string(number.view()).c_str());
    name.setlen(static_cast<short>(slash - 1));
  }
  for (cstCustom& c : mCustom)
    if (c.name.compare(name, 1) == 0) {
      if (slash > 0) c.iconid = icon;
      return &c.entries;
    }
  if (mCustom.size() >= kMaxCustom) return nullptr;
  mCustom.push_back(cstCustom{name, icon, {}});
  return &mCustom.back().entries;
}

void CSTlibrary::insertClassInList(tqappfile* lib, int32_t cls, fmtty kind, int32_t icon) {
  const bool instore = lib == mLibrary;
  const fmtref ref{lib, cls};
  std::vector<compObj>* list = instore ? getClassCompList(kind, &ref) : kindlist(kind);
  if (!list) return;
  tqappfileStd* store = tqappfileStd::openstore(lib);
  classdir dir(store);
  compObj entry;
  dir.getname(cls, entry.name);
  entry.type = kind;
  entry.group = kCSTgroupClasses;
  entry.library = instore ? nullptr : lib;
  entry.classid = cls;
  entry.iconid = icon ? icon : clsitem::infonumber(store, cls, kInfoIcon);
  if (!entry.iconid) entry.iconid = classicon(kind);
  str255 desc;
  dir.getdesc(cls, desc);
  aftertilde(desc, entry.desc);
  if (entry.desc.empty()) entry.desc.assign(entry.name);
  const int32_t flags = dir.getflag(cls);
  const bool first = (flags & kFlagStoreFirst) && !(flags & (kFlagListed | kFlagSubwindow));
  list->insert(first ? list->begin() : list->end(), entry);
}

void CSTlibrary::createClassLists() {
  tqappfileStd* store = tqappfileStd::openstore(mLibrary);
  if (!store) return;
  classdir dir(store);
  int32_t cls = 0;
  fmtty kind = 0;
  while (dir.nextid(cls, kind)) {
    if (kind < 1 || kind > 34) continue;
    if (!(dir.getflag(cls) & (kFlagWizard | kFlagTemplate | kFlagStoreFirst))) continue;
    if (!isquorvel()) {
      if (str255 edition, name; sReadQuorvelNewClassName(kind, edition)) {
        dir.getname(cls, name);
        if (name.compare(edition, 0) == 0) continue;
      }
    }
    insertClassInList(mLibrary, cls, kind, 0);
  }
}

void CSTlibrary::redrawLibraryLists(const std::vector<compObj>* list, uchar rebuildMenu) {
  // The store window shows the lists merged: any list is one it shows.
  (void)list;
  (void)rebuildMenu;
  if (tqfComponentStore* store = gGetStore()) store->inval(nullptr);
}

void CSTlibrary::openLibrary(tqappfile* lib, uchar redraw) {
  if (!tqappfile::isvalid(lib) || lib == mLibrary || lib->getprivate()) return;
  tqappfileStd* store = tqappfileStd::openstore(lib);
  if (!store) return;
  classdir dir(store);
  int32_t cls = 0;
  fmtty kind = 0;
  bool changed = false;
  while (dir.nextid(cls, kind)) {
    const int32_t flags = dir.getflag(cls);
    if ((flags & kFlagListed) && fmtref::hasinstances(kind)) {
      insertClassInList(lib, cls, kind, 0);
      changed = true;
    }
    if (kind == kKindWindow && (flags & kFlagSubwindow)) {
      changed = true;
      compObj entry;
      dir.getname(cls, entry.name);
      dir.getdesc(cls, entry.desc);
      entry.type = kSubwindowType;
      entry.group = kCSTgroupSubwindows;
      entry.builtin = 1;
      entry.library = lib;
      entry.classid = cls;
      entry.iconid = clsitem::infonumber(store, cls, kInfoIcon);
      if (!entry.iconid) entry.iconid = kSubwindowIcon;
      mSubwindows.push_back(entry);
    }
  }
  if (changed) redrawLibraryLists(nullptr, redraw);
}

void CSTlibrary::closeLibrary(tqappfile* lib, uchar redraw) {
  // The store library closed (the quit closes it): the store has none.
  if (lib && lib == mLibrary) {
    mLibrary = nullptr;
    deleteData();
    return;
  }
  // Every kind list that openLibrary adds to: the kinds with instances,
  // the remote task and remote form kinds among them, whose entries would
  // otherwise outlive their library and come twice after a reset.
  const auto of = [lib](const compObj& e) { return e.library == lib; };
  bool changed = false;
  const auto takeout = [&](std::vector<compObj>& list) {
    const auto gone = std::remove_if(list.begin(), list.end(), of);
    if (gone == list.end()) return;
    list.erase(gone, list.end());
    changed = true;
  };
  for (int i = 0; i < 14; ++i)
    if (fmtref::hasinstances(kListKinds[i])) takeout(mKinds[i]);
  takeout(mSubwindows);
  if (changed) redrawLibraryLists(nullptr, redraw);
}

void CSTlibrary::resetLibrary(tqappfile* lib) {
  // As for one class: the store's own library stays.
  if (!tqappfile::isvalid(lib) || lib == mLibrary) return;
  closeLibrary(lib, 0);
  openLibrary(lib, 1);
}

void CSTlibrary::resetLibraryClass(const fmtref& cls, uchar always) {
  // The renewal closes and opens a user library in the store; closing the
  // store's own library that way would leave the store without it.
  if (!fmtref::isvalid(cls) || cls.app == mLibrary) return;
  if (!always) {
    const int32_t flags = classdir(tqappfileStd::openstore(cls.app)).getflag(cls.cls);
    if (!(flags & (kFlagListed | kFlagSubwindow))) return;
  }
  closeLibrary(cls.app, 0);
  openLibrary(cls.app, 1);
}
