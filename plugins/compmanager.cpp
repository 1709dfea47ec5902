// The external components manager and its items: scanning the component
// folders at start-up, loading, calling and unloading a bundle, and the
// start-up description of a library by messages.

#include "plugins/compmanager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "platform/bundle.h"
#include "platform/ostext.h"
#include "platform/qfile.h"

EXTCompManager* gEXTCompManager = nullptr;

namespace {

constexpr int32_t kResCompFolder = 333;  // 334 for the second pass
constexpr int32_t kResDefaultEntry = 339;
constexpr int32_t kResNoCode = 9500;
constexpr int32_t kResNoEntry = 9503;
constexpr int32_t kResRefuses = 24978;
constexpr int32_t kResNoName = 24990;
constexpr int32_t kResDuplicate = 24994;
constexpr const char* kInfoIsDAM = "componentIsDAM";
constexpr size_t kMaxName = 80;
constexpr size_t kMaxPrefix = 15;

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

}  // namespace

bool EXTCompManager::componentFolder(int16_t pass, std::string& path) {
  str255 name;
  rstr(kResCompFolder + (pass ? 1 : 0), name);
  return !name.empty() && qfile::insertZemraFolder(name.view(), path);
}

// ---------------------------------------------------------------- the manager

struct EXTCompManager::folderscan {
  int16_t pass = 0;
  std::vector<std::string> names;
  size_t at = 0;
};

EXTCompManager::EXTCompManager() = default;

EXTCompManager::~EXTCompManager() { freeAll(); }

void EXTCompManager::addTraceStr(const char* first, const char* second) {
  std::string line = first ? first : "";
  if (second && *second) {
    if (!line.empty()) line += ' ';
    line += second;
  }
  traceAdd(line);
}

bool EXTCompManager::nextCompLib(std::string& name, int16_t pass) {
  if (!mScan || mScan->pass != pass) {
    mScan = std::make_unique<folderscan>();
    mScan->pass = pass;
    std::string folder;
    std::error_code ec;
    if (componentFolder(pass, folder))
      for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        mScan->names.push_back(it->path().filename().string());
  }
  if (mScan->at >= mScan->names.size()) {
    // The end: the enumeration closes, and the next call starts again.
    mScan.reset();
    return false;
  }
  name = cut(mScan->names[mScan->at++], kMaxName);
  return true;
}

void EXTCompManager::loadAll() {
  for (int16_t pass = 0; pass < 2; ++pass) {
    std::vector<std::string> names;
    std::string name;
    while (nextCompLib(name, pass)) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
      int16_t err = 0;
      auto* item = new EXTCompItem(file, err, static_cast<uchar>(pass));
      if (err != 0)
        delete item;
      else if (!gEXTCompManager)
        addComponent(item);  // an item chains itself to the program's manager when there is one
    }
  }
}

EXTCompItem* EXTCompManager::find(const std::string& name, uchar bylibname, uchar objectsonly, uchar anycase) const {
  if (!bylibname) return nullptr;
  const auto same = [&](const std::string& a) {
    if (a == name) return true;
    if (!anycase || a.size() != name.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(name[i])))
        return false;
    return true;
  };
  constexpr uint16_t kObjectLists = 0x0200;
  for (EXTCompItem* it = mFirst; it; it = it->mNext) {
    if (objectsonly && !(it->mFlags & kObjectLists)) continue;
    if (same(it->mLibName)) return it;
  }
  return nullptr;
}

void EXTCompManager::freeAll() {
  while (EXTCompItem* it = mFirst) {
    mFirst = it->mNext;
    delete it;
  }
}

void EXTCompManager::addComponent(EXTCompItem* item) {
  EXTCompItem** link = &mFirst;
  while (*link) link = &(*link)->mNext;
  *link = item;
  item->mNext = nullptr;
}

// ---------------------------------------------------------------- one library

EXTCompItem::EXTCompItem(const std::string& filename, int16_t& err, uchar secondfolder)
    : mFileName(cut(filename, kMaxName)), mSecondFolder(secondfolder) {
  err = getCompInfo();
  if (err == 0 && gEXTCompManager) gEXTCompManager->addComponent(this);
}

EXTCompItem::~EXTCompItem() { unload(1); }

void EXTCompItem::getPathFile(std::string& out, uchar nameonly, uchar folderonly) const {
  if (nameonly) {
    out = mFileName;
    return;
  }
  if (!EXTCompManager::componentFolder(mSecondFolder, out)) out.clear();
  if (!folderonly) out = (std::filesystem::path(out) / mFileName).string();
}

uint32_t EXTCompItem::getVersion(int16_t* major, int16_t* minor) const {
  if (major) *major = static_cast<int16_t>(mVersion >> 16);
  if (minor) *minor = static_cast<int16_t>(mVersion & 0xffff);
  return mVersion;
}

int16_t EXTCompItem::getCompInfo() {
  // The description cache is not kept yet: every library is loaded and
  // described by its messages.
  if (!load()) return 1;
  const int16_t err = buildInfoList();
  unload(0);
  return err;
}

long EXTCompItem::describe(uint32_t message, std::string* firsttext) {
  EXTCompInfo info(this, nullptr, nullptr, -1);
  const long answer = call(nullptr, message, 0, 0, &info);
  if (message == kCompLibraryInfo) mLibHandle = info.libhandle;
  if (firsttext) {
    firsttext->clear();
    if (tag_EXTParamInfo* p = info.firstParam(); p && p->value) {
      fldval text;
      text = *p->value;
      uchar* chars = nullptr;
      int32_t n = 0;
      hptrlock lock;
      text.getchar(kCsetPlatform, chars, n, lock, 0);
      if (chars && n > 0) firsttext->assign(reinterpret_cast<const char*>(chars), static_cast<size_t>(n));
    }
  }
  return answer;
}

int16_t EXTCompItem::buildInfoList() {
  // 1.
  const long version = describe(kCompVersion, nullptr);
  mVersion = version != 0 ? static_cast<uint32_t>(version) : 0x10000;
  // 2. A library with no components counts only when its flags say so.
  std::string name;
  const long count = describe(kCompLibraryInfo, &name);
  constexpr uint16_t kCountsEmpty = 0x0100 | 0x0200;
  if (count == 0 && !(mFlags & kCountsEmpty)) return -1;
  // 3, 4.
  mLibName = cut(name, kMaxName);
  if (mLibName.empty() || (gEXTCompManager && gEXTCompManager->find(mLibName, 1, 0, 0))) {
    str255 line = resource(mLibName.empty() ? kResNoName : kResDuplicate);
    line.insertstrAtChar(fsname(mFileName), '+');
    line.insertstr(str255(mLibName.c_str(), kCsetPlatform));
    EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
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
  std::string prefix;
  describe(kCompConstPrefix, &prefix);
  mPrefix = cut(prefix, kMaxPrefix);
  // 7, 8. The full description (element tables) is not built yet, so the
  // library is not marked usable.
  return 0;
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
    EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
    return false;
  }
  mEntryName = name;
  return true;
}

bool EXTCompItem::load() {
  // 2.
  if (mFlags & kCompLoaded) {
    ++mLoadCount;
    return true;
  }
  // 3, 4. An entry that is no bundle folder fails without a message.
  std::string path;
  getPathFile(path, 0, 0);
  mEntryName.clear();
  mEntry = nullptr;
  auto bundle = std::make_unique<qbundle>();
  if (!bundle->create(path)) return false;
  // 5. A module another item loaded already is not initialised again.
  bool ok = true;
  if (!bundle->executableloaded()) {
    ok = bundle->loadexecutable();
    if (ok) {
      const char* init = bundle->infoboolean(kInfoIsDAM) ? kExportDAMInitialize : kExportInitialize;
      auto proc = reinterpret_cast<EXTinitproc>(bundle->symbol(init));
      if (proc)
        proc(bundle.get());
      else
        ok = false;
    }
  } else {
    ok = bundle->loadexecutable();
  }
  // 7.
  if (!ok) {
    str255 line = resource(kResNoCode);
    line.insertstr(fsname(mFileName));
    line.insertstr(str255());
    EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
    return false;
  }
  // 8.
  mBundle = std::move(bundle);
  if (!getXCompInfo()) {
    mBundle.reset();
    return false;
  }
  // 9, 10.
  mFlags |= kCompLoaded;
  mLoadCount = 1;
  long answer = 0;
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    answer = call(nullptr, kCompCanRun, 0, 0, &info);
  }
  if ((answer & 0xff) != 0) {
    unload(0);
    str255 line = resource(kResRefuses + static_cast<int32_t>(answer & 0xff));
    if (line.empty()) line = resource(kResRefuses);
    line.insertstr(fsname(mFileName));
    EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
    return false;
  }
  // 11.
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    mFlags |= static_cast<uint16_t>((call(nullptr, kCompLoadFlags, 0, 0, &info) & 0xffff) | kCompLoaded);
    mLoadCount = 1;
  }
  // 12. Component diagnostics are off until the debugger can turn them on.
  {
    EXTCompInfo info(this, nullptr, nullptr, -1);
    call(nullptr, kCompDiagnostics, 0, 0, &info);
  }
  return true;
}

long EXTCompItem::call(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam, EXTCompInfo* info) {
  if (!(mFlags & kCompLoaded) && !load()) return 0;
  if (!mEntry || !info) return 0;
  info->instance = mInstance;
  const long answer = mEntry(window, message, wparam, lparam, info);
  mInstance = info->instance;
  return answer;
}

void EXTCompItem::unload(uchar force) {
  if ((mFlags & kCompKeepLoaded) && !force) {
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
  mEntry = nullptr;
  mFlags &= static_cast<uint16_t>(~kCompLoaded);
  mLoadCount = 0;
}
