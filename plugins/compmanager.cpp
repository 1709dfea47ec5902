// The external components manager and its items: scanning the component
// folders at start-up, loading, calling and unloading a bundle, describing a
// library by its messages (or from the cache), bundles of several
// libraries, and making a library usable.

#include "plugins/compmanager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "platform/bundle.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "plugins/cbtables.h"
#include "plugins/compcontext.h"
#include "plugins/compicons.h"
#include "plugins/compindex.h"
#include "plugins/selectobj.h"

EXTCompManager* gEXTCompManager = nullptr;

namespace {

constexpr int32_t kResCompFolder = 333;  // 334 for the second pass
constexpr int32_t kResWebCompFolder = 17600;
constexpr char kWebCompSuffix[] = ".webclient";
constexpr char kCompResKey[] = "COMP_RES_";
constexpr int32_t kResDefaultEntry = 339;
constexpr int32_t kResNoCode = 9500;
constexpr int32_t kResNoEntry = 9503;
constexpr int32_t kResRefuses = 24978;
constexpr int32_t kResNoName = 24990;
constexpr int32_t kResInUse = 24993;
constexpr int32_t kResDuplicate = 24994;
constexpr int32_t kResImpossibleCount = 24996;
constexpr int32_t kResOutside = 18430;
// The most components a library can declare (its count is a 16-bit number).
constexpr intptr_t kMaxComponents = 32767;
constexpr const char* kInfoIsDAM = "componentIsDAM";
constexpr size_t kMaxName = 80;
constexpr size_t kMaxPrefix = 15;
// Columns of a list of changes of a bundle of several libraries.
constexpr short kChangeHandle = 1;
constexpr short kChangeAction = 2;
constexpr short kChangeValue = 3;
constexpr int32_t kActionRemove = 0;
constexpr int32_t kActionAdd = 1;

uchar sDiagnostics = 0;

// A file system name (UTF-8) as a text of the platform set, for messages.
str255 fsname(const std::string& name) {
  std::string roman;
  if (!ostext::utf8ToMacRoman(name, roman, 0xC0)) roman = name;
  return str255(roman.c_str(), kCsetPlatform);
}

str255 resource(int32_t n) {
  str255 s;
  rstr(n, s, kCsetNative);
  return s;
}

std::string cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

void trace(const str255& line) { EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr); }

// The text of a value in the platform set.
std::string textof(fldval* v) {
  if (!v) return {};
  fldval text;
  text = *v;
  uchar* chars = nullptr;
  int32_t n = 0;
  hptrlock lock;
  text.getchar(kCsetPlatform, chars, n, lock, 0);
  return chars && n > 0 ? std::string(reinterpret_cast<const char*>(chars), static_cast<size_t>(n)) : std::string();
}

// The program's own localised texts, as a bundle asks for them by key.
int32_t mainstring(const char* key, uint8_t* buffer, int32_t capacity) {
  static constexpr char kPrefix[] = "CORE_RES_";
  if (!key || std::strncmp(key, kPrefix, sizeof kPrefix - 1) != 0) return -1;
  const char* digits = key + sizeof kPrefix - 1;
  if (!*digits) return -1;
  int64_t n = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9' || n > 100000000) return -1;
    n = n * 10 + (*p - '0');
  }
  str255 s;
  if (!rstr(static_cast<int32_t>(n), s, kCsetPlatform) || s.empty()) return -1;
  const int32_t len = std::min<int32_t>(s.len(), capacity);
  if (buffer && len > 0) std::memcpy(buffer, s.chars(), static_cast<size_t>(len));
  return len;
}

uint8_t keydown(int32_t key) { return getkeystate(static_cast<keybits>(key)) ? 1 : 0; }

uint8_t postmessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return WNDpostMessage(window, message, wParam, lParam) ? 1 : 0;
}

}  // namespace

// The bundle reference handed to a bundle: its folder and identifier with
// the platform services it calls directly.
class EXTcompHost {
 public:
  explicit EXTcompHost(const std::string& folder) : mFolder(folder) {
    mIdentifier = std::filesystem::path(folder).filename().string();
    mRef.size = sizeof(EXTbundleRef);
    mRef.folder = mFolder.c_str();
    mRef.identifier = mIdentifier.c_str();
    mRef.mainstring = &mainstring;
    mRef.postmessage = &postmessage;
    mRef.keydown = &keydown;
  }
  EXTbundleRef* ref() { return &mRef; }

 private:
  std::string mFolder;
  std::string mIdentifier;
  EXTbundleRef mRef{};
};

void EXTsetDiagnostics(uchar on) { sDiagnostics = on ? 1 : 0; }
uchar EXTdiagnostics() { return sDiagnostics; }

bool EXTCompManager::componentFolder(int16_t pass, std::string& path) {
  str255 name;
  rstr(kResCompFolder + (pass ? 1 : 0), name);
  return !name.empty() && qfile::insertZemraFolder(name.view(), path);
}

bool EXTCompManager::inComponentFolder(const std::string& bundle) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path at = fs::weakly_canonical(fs::path(bundle), ec);
  if (ec || at.empty()) return false;
  for (int16_t pass = 0; pass < 2; ++pass) {
    std::string folder;
    if (!componentFolder(pass, folder)) continue;
    const fs::path f = fs::weakly_canonical(fs::path(folder), ec);
    if (!ec && !f.empty() && at.parent_path() == f) return true;
  }
  // A web client's bundle lies in the web client's component folder.
  if (std::string web; at.extension() == kWebCompSuffix && webComponentFolder(web)) {
    const fs::path w = fs::weakly_canonical(fs::path(web), ec);
    if (!ec && !w.empty() && at.parent_path() == w) return true;
  }
  return false;
}

bool EXTCompManager::webComponentFolder(std::string& path) {
  str255 name;
  rstr(kResWebCompFolder, name);
  return !name.empty() && qfile::insertZemraFolder(name.view(), path);
}

namespace {

bool isConstantName(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A component text that declares a constant, "name:number:..." (what a
// library's constants message answers with): its name and what follows it.
bool constantText(const std::string& text, std::string& name, std::string& desc) {
  const size_t tilde = text.find('~');
  const std::string t = tilde == std::string::npos ? text : text.substr(tilde + 1);
  const size_t c1 = t.find(':');
  if (c1 == std::string::npos) return false;
  name = t.substr(0, c1);
  desc = t.substr(c1 + 1);
  const std::string number = desc.substr(0, desc.find(':'));
  const size_t digits = number.size() > 1 && number[0] == '-' ? 1 : 0;
  if (!isConstantName(name) || number.size() <= digits) return false;
  return std::all_of(number.begin() + static_cast<std::ptrdiff_t>(digits), number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The constants of one web component bundle, in the order of their text
// numbers.
void readWebConstants(const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  qbundle bundle;
  if (!bundle.create(path)) return;
  std::map<long, std::pair<std::string, std::string>> found;
  const std::string_view key = kCompResKey;
  for (const auto& [k, text] : bundle.localizedstrings()) {
    if (k.substr(0, key.size()) != key) continue;
    const std::string digits(k.substr(key.size()));
    char* end = nullptr;
    const long number = std::strtol(digits.c_str(), &end, 10);
    std::string name, desc;
    if (end && *end == 0 && constantText(std::string(text), name, desc)) found[number] = {name, desc};
  }
  for (auto& [number, constant] : found) out.push_back(std::move(constant));
}

}  // namespace

void EXTCompManager::loadWebConstants() {
  mWebConstants.clear();
  mWebFolder.clear();
  mWebConstantsRead = !webComponentFolder(mWebFolder);
}

const std::vector<std::pair<std::string, std::string>>& EXTCompManager::webConstants() {
  if (mWebConstantsRead) return mWebConstants;
  mWebConstantsRead = true;
  std::vector<std::string> bundles;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(mWebFolder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == kWebCompSuffix) bundles.push_back(it->path().string());
  std::sort(bundles.begin(), bundles.end());
  for (const std::string& path : bundles) readWebConstants(path, mWebConstants);
  return mWebConstants;
}

EXTCompItem* EXTCompManager::nextWebLibrary(const EXTCompItem* after) {
  if (!mWebLibrariesRead) {
    mWebLibrariesRead = true;
    std::string folder;
    std::vector<std::string> bundles;
    std::error_code ec;
    if (webComponentFolder(folder))
      for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kWebCompSuffix) bundles.push_back(it->path().string());
    std::sort(bundles.begin(), bundles.end());
    for (const std::string& path : bundles) {
      int16_t err = 0;
      auto item = std::make_unique<EXTCompItem>(path, err);
      if (err == 0) mWebLibraries.push_back(std::move(item));
    }
  }
  auto it = mWebLibraries.begin();
  if (after != nullptr) {
    it = std::find_if(mWebLibraries.begin(), mWebLibraries.end(), [after](const auto& l) { return l.get() == after; });
    if (it != mWebLibraries.end()) ++it;
  }
  return it == mWebLibraries.end() ? nullptr : it->get();
}

EXTCompItem* EXTCompManager::findWebLibrary(const std::string& name) {
  for (EXTCompItem* item = nextWebLibrary(nullptr); item != nullptr; item = nextWebLibrary(item))
    if (item->libname() == name) return item;
  return nullptr;
}

// ---------------------------------------------------------------- the manager

// The entries of a component folder (pass 0 or 1: its kind), read when it
// is made, handed out one by one (none for a folder that is not there).
class xcompfile {
 public:
  explicit xcompfile(int16_t kind) : mKind(kind) {
    std::string folder;
    if (!EXTCompManager::componentFolder(kind, folder)) return;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      mNames.push_back(it->path().filename().string());
  }
  int16_t kind() const { return mKind; }
  bool getNextXcomp(std::string& name) {
    if (mAt >= mNames.size()) return false;
    name = mNames[mAt++];
    return true;
  }

 private:
  int16_t mKind = 0;
  std::vector<std::string> mNames;
  size_t mAt = 0;
};

EXTCompManager::EXTCompManager() { initCallbacks(); }

EXTCompManager::~EXTCompManager() {
  // The web-client libraries go while the callback tables and the icon
  // cache they give back to are still there.
  mWebLibraries.clear();
  freeAll();
  delete mCache;
  deleteCallbacks();
  freeAllIcons();
}

void EXTCompManager::addTraceStr(const char* first, const char* second) {
  std::string line = first ? first : "";
  if (second && *second) {
    if (!line.empty()) line += ' ';
    line += second;
  }
  traceAdd(line);
}

bool EXTCompManager::nextCompLib(std::string& name, int16_t pass) {
  if (!mScan || mScan->kind() != pass) mScan = std::make_unique<xcompfile>(pass);
  std::string next;
  if (!mScan->getNextXcomp(next)) {
    // The end: the enumeration closes, and the next call starts again.
    mScan.reset();
    return false;
  }
  name = cut(next, kMaxName);
  return true;
}

void EXTCompManager::loadAll() {
  // 1.
  readCache();
  for (int16_t pass = 0; pass < 2; ++pass) {
    // 2, 3.
    std::vector<std::string> names;
    std::string name;
    while (nextCompLib(name, pass)) names.push_back(name);
    std::sort(names.begin(), names.end());
    // 4.
    for (const std::string& file : names) {
      int16_t err = 0;
      auto* item = new EXTCompItem(file, nullptr, err, static_cast<uchar>(pass));
      if (err != 0) {
        delete item;
        continue;
      }
      if (!(item->flags() & kCompBundleOfLibs)) continue;
      // The libraries of a bundle, until it holds no further one. A library
      // refused goes by, unless its refusal leaves the bundle's handle where
      // it was: asking again would give the same library without end.
      for (;;) {
        int16_t e = 0;
        const intptr_t handle = item->libhandle();
        auto* lib = new EXTCompItem(file, nullptr, e, static_cast<uchar>(pass), item);
        if (e != 0) {
          delete lib;
          if (e == -1 || item->libhandle() == handle) break;
          continue;
        }
      }
    }
  }
  loadWebConstants();
  // 5.
  writeCache();
  vtWhenTokenDefsMade(&EXTCompManager::initDMTokens);
}

EXTCompItem* EXTCompManager::find(const std::string& name, uchar bylibname, uchar objectsonly, uchar anycase) const {
  const auto same = [&](const std::string& a) {
    if (a == name) return true;
    if (!anycase || a.size() != name.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (ostext::upperMacRoman(static_cast<unsigned char>(a[i])) !=
          ostext::upperMacRoman(static_cast<unsigned char>(name[i])))
        return false;
    return true;
  };
  for (EXTCompItem* it = mFirst; it; it = it->mNext) {
    if (objectsonly && !(it->mFlags & kCompObjectLists)) continue;
    if (bylibname) {
      if (same(it->mLibName)) return it;
      continue;
    }
    for (EXTCompElement* e = it->mElements; e; e = e->next())
      if (same(e->name())) return it;
  }
  return nullptr;
}

// Never destroyed: the manager may free its items while the program's
// static objects go at exit, after a set of this file's would be gone.
static std::set<const EXTCompItem*>& liveitems() {
  static auto* items = new std::set<const EXTCompItem*>;
  return *items;
}

bool EXTCompManager::isItem(const EXTCompItem* item) const {
  for (const EXTCompItem* it = mFirst; it; it = it->mNext)
    if (it == item) return true;
  return false;
}

void EXTCompManager::freeAll() {
  // Libraries of bundles first (they call through their bundles), then the
  // rest.
  for (int round = 0; round < 2; ++round) {
    EXTCompItem** link = &mFirst;
    while (EXTCompItem* it = *link) {
      const bool now = round == 1 || it->mParent != nullptr;
      if (!now) {
        link = &it->mNext;
        continue;
      }
      *link = it->mNext;
      delete it;
    }
  }
}

int16_t EXTCompManager::delComponent(intptr_t libhandle, uchar force) {
  for (EXTCompItem** link = &mFirst; *link; link = &(*link)->mNext) {
    EXTCompItem* it = *link;
    if (it->mLibHandle != libhandle) continue;
    if (!force && it->mLoadCount != 0) return 0;
    it->unload(1);
    *link = it->mNext;
    delete it;
    return 1;
  }
  return 0;
}

bool EXTCompManager::removeItem(EXTCompItem* item) {
  for (EXTCompItem** link = &mFirst; *link; link = &(*link)->mNext) {
    if (*link != item) continue;
    item->unload(1);
    *link = item->mNext;
    delete item;
    return true;
  }
  return false;
}

int16_t EXTCompManager::loadHandlerLib(EXTCompItem* bundle, lsttype* changes) {
  if (!bundle || !changes) return 0;
  qlist list(changes);
  int16_t acted = 0;
  for (int32_t row = 1; row <= list.linecnt(); ++row) {
    fldval h, action, value;
    list.getcval(row, kChangeHandle, kInteger, 0, h);
    const intptr_t handle = h.getlong(nullptr);
    if (handle == 0) continue;
    int32_t act = -1;
    if (list.colcnt() >= kChangeAction) {
      list.getcval(row, kChangeAction, 127, 255, action);
      if (!action.isempty()) act = action.getlong(nullptr);
    }
    if (act == kActionRemove) {
      for (EXTCompItem* it = mFirst; it; it = it->mNext) {
        if (!it->mParent || it->mLibHandle != handle) continue;
        if (it->mLoadCount != 0) {
          str255 text = resource(kResInUse);
          text.insertstr(str255(it->mLibName.c_str(), kCsetPlatform));
          usrMessageWindow(0, str255(), text, 1, 1, 0);
        } else {
          delComponent(handle, 1);
        }
        ++acted;
        break;
      }
    } else if (act == kActionAdd) {
      list.getcval(row, kChangeValue, kInteger, 0, value);
      bundle->mLibHandle = value.getlong(nullptr);
      int16_t err = 0;
      auto* lib = new EXTCompItem(bundle->mFileName, bundle->mFolderPath.empty() ? nullptr : &bundle->mFolderPath,
                                  err, bundle->mSecondFolder, bundle);
      if (err != 0) delete lib;
      ++acted;
    }
  }
  return acted ? 1 : 0;
}

void EXTCompManager::addComponent(EXTCompItem* item) {
  EXTCompItem** link = &mFirst;
  while (*link) link = &(*link)->mNext;
  *link = item;
  item->mNext = nullptr;
}

tqappfile* EXTCompManager::getReportAppFile() const { return gIsOpenApp(mReportLib) ? mReportLib : nullptr; }

void EXTCompManager::setReportAppFile(tqappfile* lib) { mReportLib = gIsOpenApp(lib) ? lib : nullptr; }

// ---------------------------------------------------------------- one library

EXTCompItem::EXTCompItem(const std::string& filename, const std::string* folder, int16_t& err, uchar secondfolder,
                         EXTCompItem* parent)
    : mFileName(cut(filename, kMaxName)), mParent(parent), mSecondFolder(secondfolder) {
  liveitems().insert(this);
  if (folder && !folder->empty()) mFolderPath = *folder;
  err = getCompInfo();
  if (err == 0 && gEXTCompManager) gEXTCompManager->addComponent(this);
}

EXTCompItem::EXTCompItem(const std::string& path, int16_t& err) : mWebClient(true) {
  liveitems().insert(this);
  dividePathFile(path);
  err = getCompInfo();
}

EXTCompItem::~EXTCompItem() {
  compcontext().librarygoing(this);
  EXTdropHolds(this);
  delete mFunctionIndex;
  mFunctionIndex = nullptr;
  for (auto& at : mObjectIndexes) delete at.second;
  mObjectIndexes.clear();
  unload(1);
  // Icons never fetched are not fetched now.
  mIconsPending = false;
  releaseIcons(this);
  while (EXTCompElement* e = mElements) {
    mElements = e->mNext;
    delete e;
  }
  delete mList;
  mList = nullptr;
  EXTtellDeleted(this);
  liveitems().erase(this);
}

bool EXTCompItem::alive(const EXTCompItem* item) { return item && liveitems().count(item) != 0; }

void EXTCompItem::getPathFile(std::string& out, uchar nameonly, uchar folderonly) const {
  if (nameonly) {
    out = mFileName;
    return;
  }
  if (!mFolderPath.empty()) {
    out = mFolderPath;
  } else if (!EXTCompManager::componentFolder(mSecondFolder, out)) {
    out.clear();
  }
  if (!folderonly) out = (std::filesystem::path(out) / mFileName).string();
}

void EXTCompItem::dividePathFile(const std::string& path) {
  const size_t colon = path.rfind(':');
  const size_t slash = path.rfind('/');
  const size_t at = colon == std::string::npos ? slash : slash == std::string::npos ? colon : std::max(colon, slash);
  if (at == std::string::npos) {
    mFileName = cut(path, kMaxName);
    return;
  }
  mFolderPath = path.substr(0, at);
  mFileName = cut(path.substr(at + 1), kMaxName);
}

uint32_t EXTCompItem::getVersion(int16_t* major, int16_t* minor) const {
  if (major) *major = static_cast<int16_t>(mVersion >> 16);
  if (minor) *minor = static_cast<int16_t>(mVersion & 0xffff);
  return mVersion;
}

void EXTCompItem::getAddrName(std::string& out) const { out = mParent ? mParent->mEntryName : mEntryName; }

int16_t EXTCompItem::getCompInfo() {
  // 1.
  newElementTable();
  // 2. A valid cache entry describes the library without loading it.
  if (gEXTCompManager && !mParent)
    if (const int32_t line = gEXTCompManager->findInCache(this); line > 0 && loadFromCache(line)) return 0;
  // 3.
  if (!load()) return 1;
  const int16_t err = buildInfoList(0);
  if (err == 0 && gEXTCompManager) gEXTCompManager->addCache(this);
  unload(0);
  return err;
}

intptr_t EXTCompItem::describe(uint32_t message, std::string* firsttext, int32_t compid, uintptr_t wparam,
                              fldval* firstvalue) {
  EXTCompInfo info(this, nullptr, nullptr, compid);
  const intptr_t answer = call(nullptr, message, wparam, 0, &info);
  if (message == kCompLibraryInfo) mLibHandle = info.libhandle;
  if (firsttext) {
    firsttext->clear();
    if (tag_EXTParamInfo* p = info.firstParam(); p && p->value) *firsttext = textof(p->value);
  }
  if (firstvalue) {
    if (tag_EXTParamInfo* p = info.firstParam(); p && p->value) {
      *firstvalue = *p->value;
      firstvalue->makemine1();
    }
  }
  return answer;
}

int16_t EXTCompItem::buildInfoList(int32_t cacheline) {
  if (cacheline > 0) {
    // Completing a description taken from the cache. A library made usable
    // at every start takes its kept description without its code: the
    // bundle loads at the first call that needs it, and its icons are
    // fetched when first asked for.
    if (!(mFlags & kCompStartup) && !inZemraPrefs()) return 0;
    if (!(mFlags & kCompSQLSession) && loadDescription()) {
      mIconsPending = true;
      return 0;
    }
    if (!load()) return 0;
    mFlags |= kCompUsable;
    getIconsLst(0, 0);
    describeUsable();
    unload(0);
    return 0;
  }
  // 1.
  if (mParent) mLibHandle = mParent->mLibHandle;
  const intptr_t version = describe(kCompVersion, nullptr);
  mVersion = version != 0 ? static_cast<uint32_t>(version) : 0x10000;
  // 2. A library with no components counts only when its flags say so.
  std::string name;
  const intptr_t count = describe(kCompLibraryInfo, &name);
  if (count == 0 && !(mFlags & (kCompCountsEmpty | kCompObjectLists))) return -1;
  // The count is a 16-bit number of components: anything else would have
  // the host ask the library for components it does not have.
  if (count < 0 || count > kMaxComponents) {
    str255 line = resource(kResImpossibleCount);
    line.insertstr(fsname(mFileName));
    trace(line);
    return 1;
  }
  // 3.
  if (mParent) {
    mParent->mLibHandle = mLibHandle;
    const size_t zero = name.find('\0');
    if (zero != std::string::npos) {
      dividePathFile(name.substr(0, zero));
      name = name.substr(zero + 1);
    }
  } else if (const size_t zero = name.find('\0'); zero != std::string::npos) {
    // A name ends at its first zero byte.
    name.resize(zero);
  }
  mLibName = cut(name, kMaxName);
  // 4.
  if (mLibName.empty() || (gEXTCompManager && gEXTCompManager->find(mLibName, 1, 0, 0))) {
    str255 line = resource(mLibName.empty() ? kResNoName : kResDuplicate);
    line.insertstrAtChar(fsname(mFileName), '+');
    line.insertstr(str255(mLibName.c_str(), kCsetPlatform));
    trace(line);
    return 1;
  }
  // 5.
  std::string format;
  describe(kCompPictFormat, &format);
  if (!format.empty()) {
    mPictFormat = cut(format, kMaxPrefix);
    mFlags |= kCompStartup;
  }
  // 6.
  if (mParent) {
    mPrefix = mParent->mPrefix;
  } else {
    std::string prefix;
    describe(kCompConstPrefix, &prefix);
    mPrefix = cut(prefix, kMaxPrefix);
  }
  if (mFlags & kCompBundleOfLibs) mHandlerIcon = reinterpret_cast<void*>(describe(kCompHandlerIcon, nullptr));
  // The component store group.
  std::string group;
  if (describe(kCompStoreGroup, &group, 0) != 0 && !group.empty()) mGroupName = cut(group, kCompMaxGroupName);
  // 7, 8.
  if ((mFlags & kCompStartup) || inZemraPrefs()) mFlags |= kCompUsable;
  getIconsLst(1, static_cast<int32_t>(count));
  if (mFlags & kCompUsable) describeUsable();
  return 0;
}

void EXTCompItem::describeUsable() {
  // A library of session objects lists what its running peer has (the
  // Java classes found at this start), not what its files hold: it is
  // asked every time.
  const bool keep = !(mFlags & kCompSQLSession);
  if (keep && loadDescription()) return;
  buildLoadInfo(0);
  if (keep) storeDescription();
}

bool EXTCompItem::getXCompInfo() {
  if (mEntry) return true;
  std::string name;
  // A table without the key gives the key itself; an empty text the default.
  if (!mBundle->localizedstring(kEntryNameKey, name)) name = kEntryNameKey;
  if (name.empty()) name = std::string(resource(kResDefaultEntry).view());
  name = cut(name, kMaxName);
  mEntry = reinterpret_cast<EXTentryproc>(mBundle->symbol(name.c_str()));
  if (!mEntry) {
    str255 line = resource(kResNoEntry);
    line.insertstr(fsname(mFileName));
    line.insertstr(str255(name.c_str(), kCsetPlatform));
    trace(line);
    return false;
  }
  mEntryName = name;
  return true;
}

bool EXTCompItem::load() {
  // A library of a bundle has no bundle of its own: it counts its own load
  // and its parent's.
  if (mParent) {
    if (!mParent->load()) return false;
    ++mLoadCount;
    mFlags |= kCompLoaded;
    return true;
  }
  if (mFlags & kCompLoaded) {
    ++mLoadCount;
    return true;
  }
  std::string path;
  getPathFile(path, 0, 0);
  mEntryName.clear();
  mEntry = nullptr;
  // Code runs only from a bundle directly in one of the component folders
  // (a link there that leads elsewhere does not count).
  if (!EXTCompManager::inComponentFolder(path)) {
    str255 line = resource(kResOutside);
    line.insertstr(fsname(mFileName));
    trace(line);
    return false;
  }
  auto bundle = std::make_unique<qbundle>();
  if (!bundle->create(path)) return false;
  auto host = std::make_unique<EXTcompHost>(path);
  // A module another item loaded already is not initialised again.
  bool ok = true;
  if (!bundle->executableloaded()) {
    ok = bundle->loadexecutable();
    if (ok) {
      const char* init = bundle->infoboolean(kInfoIsDAM) ? kExportDAMInitialize : kExportInitialize;
      auto proc = reinterpret_cast<EXTinitproc>(bundle->symbol(init));
      if (proc)
        proc(host->ref());
      else
        ok = false;
    }
  } else {
    ok = bundle->loadexecutable();
  }
  if (!ok) {
    str255 line = resource(kResNoCode);
    line.insertstr(fsname(mFileName));
    line.insertstr(str255());
    trace(line);
    return false;
  }
  mBundle = std::move(bundle);
  mHost = std::move(host);
  if (!getXCompInfo()) {
    mBundle.reset();
    mHost.reset();
    return false;
  }
  mFlags |= kCompLoaded;
  mLoadCount = 1;
  intptr_t answer = 0;
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    answer = call(nullptr, kCompCanRun, 0, 0, &info);
  }
  // A web-client library answers as it answers the web client (not 0:
  // it runs there); the program only asks it for its description.
  if (mWebClient) answer = (answer & 0xff) != 0 ? 0 : 1;
  if ((answer & 0xff) != 0) {
    unload(1);
    // The texts after the general one are other messages, so every answer
    // is traced with the general text and the answer itself.
    str255 line = resource(kResRefuses);
    line.insertstr(fsname(mFileName));
    line.insertstr(str255(std::to_string(answer & 0xff).c_str(), kCsetPlatform));
    trace(line);
    return false;
  }
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    mFlags |= static_cast<uint16_t>((call(nullptr, kCompLoadFlags, 0, 0, &info) & 0xffff) | kCompLoaded);
    mLoadCount = 1;
  }
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    call(nullptr, kCompDiagnostics, sDiagnostics, 0, &info);
  }
  return true;
}

intptr_t EXTCompItem::call(HWNDstruct* window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                          EXTCompInfo* info) {
  EXTCompItem* owner = mParent ? mParent : this;
  if (!(owner->mFlags & kCompLoaded)) {
    if (!owner->load()) return 0;
    // A load made for one call alone is given back when its call record
    // goes, once the library has freed the records it left in it.
    if (info) EXTholdForRecord(info, owner);
    const intptr_t answer = call(window, message, wparam, lparam, info);
    if (!info) owner->unload(0);
    return answer;
  }
  if (!owner->mEntry || !info) return 0;
  info->instance = owner->mInstance;
  const intptr_t answer = owner->mEntry(window, message, wparam, lparam, info);
  owner->mInstance = info->instance;
  return answer;
}

void EXTCompItem::unload(uchar force) {
  if (mParent) {
    if (mLoadCount > 0) --mLoadCount;
    if (mLoadCount == 0 || force) mFlags &= static_cast<uint16_t>(~kCompLoaded);
    if (force) mLoadCount = 0;
    mParent->unload(0);
    return;
  }
  if ((mFlags & (kCompKeepLoaded | kCompBundleOfLibs)) && !force) {
    if (mLoadCount > 0) --mLoadCount;
    return;
  }
  if (mLoadCount > 0) --mLoadCount;
  if (mLoadCount > 0 && !force) return;
  if (mFlags & kCompLoaded) {
    // Records the library leaves on this call are freed while it is loaded.
    EXTCompInfo info(this, nullptr, nullptr, -1);
    if (mEntry) mEntry(nullptr, kCompUnload, 0, 0, &info);
  }
  mBundle.reset();
  mHost.reset();
  mEntry = nullptr;
  mFlags &= static_cast<uint16_t>(~kCompLoaded);
  mLoadCount = 0;
}

void EXTCompItem::makeUsable() {
  if (mFlags & kCompUsable) return;
  if (!load()) return;
  getIconsLst(0, 0);
  buildLoadInfo(1);
  unload(0);
  EXTCompManager::initDMConsts(this);
  EXTCompManager::initDMEventParams(this);
}

HPIXMAPstruct* EXTCompItem::getControlIconOf(const std::string& control, int32_t& position) {
  position = 0;
  makeUsable();
  // A control's line in the list is its place among the elements.
  int32_t line = 0;
  for (EXTCompElement* e = mElements; e != nullptr; e = e->next()) {
    ++line;
    if (e->name() == control) return getControlIcon(line, position);
  }
  return nullptr;
}

bool EXTCompItem::loadAndUpdate() {
  if (!load()) return false;
  makeUsable();
  return true;
}

bool EXTCompItem::isSQLsession() {
  makeUsable();
  return (mFlags & kCompSQLSession) != 0;
}
