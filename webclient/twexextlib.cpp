// Loading web component libraries and describing their controls: the
// bundle beside the framework, its start-up export, its entry procedure
// named by its string 31000, the web component test, and the lists of
// events, properties and methods each control answers; the process-wide
// manager that shares one load among the objects of a library.

#include "webclient/twexextlib.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <list>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/value/fldval.h"
#include "platform/bundle.h"
#include "platform/keyboard.h"
#include "webclient/twexexec.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexproto.h"

namespace {

constexpr const char kSuffix[] = ".webclient";
constexpr const char kVersionKey[] = "COMP_RES_31020";
constexpr int32_t kResNotLoaded = 2004, kResNotWebComponent = 2012;
// Columns of the description lists: id and name; an event's parameters.
constexpr short kColId = 1, kColName = 2, kColEventParams = 6;

std::string& folderSetting() {
  static std::string folder;
  return folder;
}

std::list<std::unique_ptr<tTWEXextLib>>& libraries() {
  static std::list<std::unique_ptr<tTWEXextLib>> all;
  return all;
}

// The modifier keys' state, which a component reads through its bundle
// reference (a shift-click, the keys held at an event).
uint8_t keydown(int32_t key) { return getkeystate(static_cast<keybits>(key)) ? 1 : 0; }

// The name part of a description's name ("name:help text").
std::string namePart(const std::string& text) { return text.substr(0, text.find(':')); }

// The first parameter record's list value, or null.
lsttype* firstList(EXTCompInfo& info) {
  tag_EXTParamInfo* p = info.parms;
  if (!p || !p->value) return nullptr;
  return p->value->gettype() == kList || p->value->gettype() == kRow ? p->value->getlist(0, 1, 0) : nullptr;
}

void idsAndNames(lsttype* list, std::vector<std::pair<int32_t, std::string>>& out) {
  for (int32_t line = 1; list && line <= list->linecnt(); ++line)
    out.emplace_back(wire::getlong(list, line, kColId), namePart(wire::text(list, line, kColName)));
}

// A text with its first "$" replaced.
void insertText(std::string& text, const std::string& value) {
  if (const size_t at = text.find('$'); at != std::string::npos) text.replace(at, 1, value);
}

}  // namespace

std::string tTWEXextLib::eventName(const std::string& name) {
  std::string n = namePart(name);
  if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  return "ev" + n;
}

std::string tTWEXextLib::getPath(const std::string& name, const std::string& suffix) {
  // A library name becomes a file name: a plain name, nothing that leaves
  // the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos || name.find(':') != std::string::npos)
    return std::string();
  return tTWEXextLibManager::folder() + "/" + name + suffix;
}

void tTWEXextLib::stripToBasicVersion(std::string& v) {
  if (v.empty()) {
    v = "0.0";
    return;
  }
  if (v.compare(0, 3, "VER") == 0) v.erase(0, 3);
  if (const size_t at = v.find("%%TWEX_VER%%"); at != std::string::npos) v.erase(at);
  const size_t first = v.find_first_not_of(' '), last = v.find_last_not_of(' ');
  v = first == std::string::npos ? std::string() : v.substr(first, last - first + 1);
  if (const size_t space = v.find(' '); space != std::string::npos) v[space] = '.';
}

int32_t tTWEXextLib::readVersion(const std::string& path, std::string& version) {
  version.clear();
  std::string p = path;
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) p += kSuffix;
  if (!std::filesystem::exists(p, ec)) return -43;
  qbundle b;
  if (!b.create(p)) return -43;
  std::string text;
  if (!b.localizedstring(kVersionKey, text)) return 0;
  stripToBasicVersion(text);
  version = text;
  return 0;
}

tTWEXextLib::tTWEXextLib(tTWEXinst* inst, const std::string& name, bool loadOnly)
    : mInst(inst), mName(name), mLoadOnly(loadOnly) {
  if (name.empty()) return;
  const std::string path = getPath(name, kSuffix);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_directory(path, ec)) return;
  if (!load(path)) {
    if (!loadOnly && mInst) {
      std::string text = twexText(mRejected ? kResNotWebComponent : kResNotLoaded);
      insertText(text, name);
      if (!mRejected) insertText(text, std::to_string(mStatus));
      mInst->componentError(text);
    }
    return;
  }
  if (loadOnly) return;
  describe();
  // Without core data yet, the constants follow them.
  if (mInst && mInst->executor() && !mInst->executor()->needsCoreData()) loadConstants(mInst);
}

tTWEXextLib::~tTWEXextLib() { unload(); }

bool tTWEXextLib::load(const std::string& path) {
  if (mEntry) return true;
  mStatus = -1;
  mRejected = false;
  auto bundle = std::make_unique<qbundle>();
  if (!bundle->create(path)) return false;
  const bool wasLoaded = bundle->executableloaded();
  if (!bundle->loadexecutable()) return false;
  auto init = reinterpret_cast<EXTinitproc>(bundle->symbol(kExportInitialize));
  if (!init) {
    bundle->release();
    return false;
  }
  // The bundle's folder stands for its URL; the library keeps the
  // reference for as long as the bundle is loaded.
  mFolder = bundle->path();
  mRef = std::make_unique<EXTbundleRef>(EXTbundleRef{sizeof(EXTbundleRef), mFolder.c_str(), mName.c_str(), nullptr,
                                                     nullptr, &keydown});
  if (!wasLoaded) init(mRef.get());
  mStatus = 0;
  std::string entryName;
  if (!bundle->localizedstring(kEntryNameKey, entryName)) {
    mStatus = -1;
    bundle->release();
    return false;
  }
  mEntry = reinterpret_cast<EXTentryproc>(bundle->symbol(entryName.c_str()));
  if (!mEntry) {
    bundle->release();
    return false;
  }
  mBundle = std::move(bundle);
  {
    EXTCompInfo info(nullptr, nullptr, nullptr, -1);
    tTWEXextObj::fillCallBlock(info, mInst, nullptr, -1);
    call(nullptr, kCompLoadFlags, 0, 0, &info);
  }
  EXTCompInfo info(nullptr, nullptr, nullptr, -1);
  tTWEXextObj::fillCallBlock(info, mInst, nullptr, -1);
  if ((call(nullptr, kCompCanRun, 0, 0, &info) & 0xFF) == 0) {
    mRejected = true;
    unload();
    return false;
  }
  return true;
}

void tTWEXextLib::unload() {
  if (!mBundle) return;
  if (mEntry) {
    EXTCompInfo info(nullptr, nullptr, nullptr, -1);
    tTWEXextObj::fillCallBlock(info, nullptr, nullptr, -1);
    call(nullptr, kCompUnload, 0, 0, &info);
  }
  mEntry = nullptr;
  mBundle->release();
  mBundle.reset();
}

intptr_t tTWEXextLib::call(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  if (!mEntry || !eci) return 0;
  eci->libhandle = mLibWord;
  const intptr_t r = mEntry(window, message, wParam, lParam, eci);
  mLibWord = eci->libhandle;
  return r;
}

void tTWEXextLib::freeRecords(EXTCompInfo& info) {
  for (const tag_EXTParamInfo* p = info.parms; p; p = p->next)
    if (p->flags & kParmLibraryMade) {
      call(nullptr, kCompFreeRecords, 0, 0, &info);
      return;
    }
}

namespace {
// Ends a description call: the library frees what it made before the
// call's record goes.
struct recordsBack {
  tTWEXextLib* lib;
  EXTCompInfo* info;
  ~recordsBack() { lib->freeRecords(*info); }
};
}  // namespace

void tTWEXextLib::loadConstants(tTWEXinst* inst) {
  tTWEXexec* exec = inst ? inst->executor() : nullptr;
  if (!exec || !loaded()) return;
  std::string prefix;
  {
    EXTCompInfo info(nullptr, nullptr, nullptr, 0);
    recordsBack back{this, &info};
    tTWEXextObj::fillCallBlock(info, inst, nullptr, 0);
    if (call(nullptr, kCompConstPrefix, 0, 0, &info) && info.parms && info.parms->value)
      prefix = twexValueText(*info.parms->value);
  }
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  recordsBack back{this, &info};
  tTWEXextObj::fillCallBlock(info, inst, nullptr, 0);
  if (!call(nullptr, kCompConstants, 0, 0, &info) || !info.parms || !info.parms->value) return;
  fldval constants = *info.parms->value;
  constants.makemine1();
  exec->addExtConstants(prefix, constants);
}

void tTWEXextLib::describe() {
  intptr_t count = 0;
  {
    EXTCompInfo info(nullptr, nullptr, nullptr, -1);
    recordsBack back{this, &info};
    tTWEXextObj::fillCallBlock(info, mInst, nullptr, -1);
    count = call(nullptr, kCompLibraryInfo, 0, 0, &info);
  }
  constexpr intptr_t kMaxControls = 256;
  for (intptr_t i = 1; i <= std::min(count, kMaxControls); ++i) {
    ctrlInfo c;
    {
      EXTCompInfo info(nullptr, nullptr, nullptr, -1);
      recordsBack back{this, &info};
      tTWEXextObj::fillCallBlock(info, mInst, nullptr, -1);
      call(nullptr, kCompComponentInfo, static_cast<uintptr_t>(i), 0, &info);
      c.id = info.compid;
      if (info.parms && info.parms->value) c.name = namePart(twexValueText(*info.parms->value));
    }
    for (const uint32_t message : {kCompEvents, kCompProperties, kCompMethods}) {
      EXTCompInfo info(nullptr, nullptr, nullptr, c.id);
      recordsBack back{this, &info};
      tTWEXextObj::fillCallBlock(info, mInst, nullptr, c.id);
      if (!call(nullptr, message, 0, 0, &info)) continue;
      lsttype* list = firstList(info);
      if (!list) continue;
      if (message == kCompProperties) idsAndNames(list, c.properties);
      else if (message == kCompMethods) idsAndNames(list, c.methods);
      else
        for (int32_t line = 1; line <= list->linecnt(); ++line) {
          ctrlInfo::event e;
          e.id = wire::getlong(list, line, kColId);
          e.name = eventName(wire::text(list, line, kColName));
          fldval params = wire::get(list, line, kColEventParams);
          lsttype* pl = params.gettype() == kList ? params.getlist(0, 1, 0) : nullptr;
          for (int32_t p = 1; pl && p <= pl->linecnt(); ++p) e.params.push_back(namePart(wire::text(pl, p, 1)));
          c.events.push_back(std::move(e));
        }
    }
    mControls.push_back(std::move(c));
  }
}

const tTWEXextLib::ctrlInfo* tTWEXextLib::control(int32_t id) const {
  for (const auto& c : mControls)
    if (c.id == id) return &c;
  return nullptr;
}

int32_t tTWEXextLib::getCtrlNum(const std::string& name) const {
  for (const auto& c : mControls)
    if (c.name == name) return c.id;
  return 0;
}

int32_t tTWEXextLib::findPropertyOrMethod(int32_t ctrlId, const std::string& name, bool method) const {
  const ctrlInfo* c = control(ctrlId);
  if (!c) return 0;
  for (const auto& [id, n] : method ? c->methods : c->properties)
    if (n == name) return id;
  return 0;
}

bool tTWEXextLib::getEventName(int32_t ctrlId, int32_t eventId, std::string& out) const {
  const ctrlInfo* c = control(ctrlId);
  for (size_t i = 0; c && i < c->events.size(); ++i)
    if (c->events[i].id == eventId) {
      out = c->events[i].name;
      return true;
    }
  return false;
}

bool tTWEXextLib::getParameterName(int32_t ctrlId, int32_t eventId, int32_t index, std::string& out) const {
  const ctrlInfo* c = control(ctrlId);
  for (size_t i = 0; c && i < c->events.size(); ++i)
    if (c->events[i].id == eventId) {
      if (index < 1 || static_cast<size_t>(index) > c->events[i].params.size()) return false;
      out = c->events[i].params[static_cast<size_t>(index) - 1];
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- the manager

tTWEXextLib* tTWEXextLibManager::findLib(const std::string& name) {
  for (auto& l : libraries())
    if (l->name() == name) return l.get();
  return nullptr;
}

tTWEXextLib* tTWEXextLibManager::getLib(tTWEXinst* inst, const std::string& name) {
  criticalRegionClass region;
  tTWEXextLib* lib = findLib(name);
  if (!lib) {
    libraries().push_front(std::make_unique<tTWEXextLib>(inst, name, false));
    lib = libraries().front().get();
  }
  ++lib->useCount;
  return lib;
}

void tTWEXextLibManager::freeLib(tTWEXextLib* lib) {
  criticalRegionClass region;
  if (!lib || --lib->useCount > 0) return;
  unloadLib(lib);
}

void tTWEXextLibManager::unloadLib(tTWEXextLib* lib) {
  criticalRegionClass region;
  libraries().remove_if([lib](const std::unique_ptr<tTWEXextLib>& l) { return l.get() == lib; });
}

void gTWEXloadExtConstants(tTWEXinst* inst) {
  criticalRegionClass region;
  for (const std::unique_ptr<tTWEXextLib>& lib : libraries())
    if (lib->loaded()) lib->loadConstants(inst);
}

void tTWEXextLibManager::clear() {
  criticalRegionClass region;
  libraries().clear();
}

size_t tTWEXextLibManager::count() { return libraries().size(); }

void tTWEXextLibManager::setFolder(const std::string& folder) { folderSetting() = folder; }

std::string tTWEXextLibManager::folder() {
  if (!folderSetting().empty()) return folderSetting();
  // Beside the running program.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("webcomponents") : (self.parent_path() / "webcomponents").string();
}
