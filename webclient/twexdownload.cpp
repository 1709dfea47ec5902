// Libraries downloaded from the server: the request for one, and one
// received: inflated, checked against the digests the client trusts, its
// contents written as a component archive in the cache folder's component
// folder, unpacked (only inside that folder) and loaded; or, for the
// client's own libraries, written to the side folder and handed to the
// host's updater in the update record.

#include <glib.h>
#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/bundle.h"
#include "plugins/components.h"
#include "core/data/crbtype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "webclient/twexcache.h"
#include "webclient/twexexec.h"
#include "webclient/twexextlib.h"
#include "webclient/twexform.h"
#include "webclient/twexreply.h"
#include "webclient/twexinst.h"

namespace {

constexpr uint32_t kMaxLibrary = 256u << 20;
constexpr size_t kBlockHeader = 12;
constexpr int32_t kThisPlatform = 7;
constexpr char kComponentExtension[] = ".webclient";

bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Object types whose column 45 names no component library.
bool namesNoLibrary(int32_t type) { return type == 72 || type == 999 || type == 27; }
constexpr short kObjLibrary = 45;
constexpr int32_t kPlatformLine = 7;
constexpr int32_t kOldServerMajor = 3;
constexpr int32_t kResQuestion = 2905, kResQuestionEnd = 2906, kResTitle = 2907, kResUpdate = 2909,
                  kResOldServer = 2910;
constexpr char kVersionKey[] = "COMP_RES_31020";
// The side folder of the client's own libraries ("zavuduro" in capitals),
// the updater's library, the folder name whose absence means the updater,
// and the comms bundle's version file.
constexpr char kUpdateFolder[] = "ZAVUDURO";
constexpr char kUpdaterName[] = "rerozoru";
constexpr char kUpdateName[] = "update";
constexpr char kSocketBundle[] = "netsock.bundle";
constexpr char kSocketVersionFile[] = "contents/version.info";
constexpr size_t kSocketVersionBytes = 4;
constexpr size_t kHostVersionChars = 256;

struct wantedLib {
  std::string name;
  int32_t kind = tTWEXinst::eTWEXlibComponent;
};

// The client's own libraries, in the order they are checked: the host
// plug-in (by the name the host gave, without folder or extension), the
// window layer, this framework, the executor when wanted, the comms
// bundle and the updater.
void addBasicClientLibrariesToList(std::vector<wantedLib>& list, const std::string& plugin, bool withExecutor) {
  std::string host = plugin.substr(plugin.find_last_of('/') + 1);
  if (const size_t dot = host.rfind('.'); dot != std::string::npos) host.erase(dot);
  list.push_back({host, tTWEXinst::eTWEXlibHost});
  list.push_back({"twexgui", tTWEXinst::eTWEXlibGui});
  list.push_back({"twexmain", tTWEXinst::eTWEXlibMain});
  if (withExecutor) list.push_back({"twexexec", tTWEXinst::eTWEXlibExec});
  list.push_back({"netsock", tTWEXinst::eTWEXlibNetsock});
  list.push_back({kUpdateName, tTWEXinst::eTWEXlibUpdate});
}

// Whether the class data name client-executed methods (column 5 holds
// some).
bool hasClientMethods(appfmt& cls) {
  fldval* held = cls.getfvalp(kFmtColMethods, 0);
  if (!held || held->isnull()) return false;
  if (held->gettype() != kList && held->gettype() != kRow) return true;
  lsttype* list = held->getlist(0, 1, 0);
  return list && list->linecnt() > 0;
}

// The component libraries the form's objects name, each once (names
// ignoring case), appended: its background objects first, then its fields.
void addToControlLibrariesList(appfmt& cls, short err, std::vector<wantedLib>& out) {
  for (short column : {kFmtColBackground, kFmtColFields}) {
    fldval* held = err ? nullptr : cls.getfvalp(column, 0);
    lsttype* list = held && (held->gettype() == kList || held->gettype() == kRow) ? held->getlist(0, 1, 0) : nullptr;
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      crbtype* rec = convrec::definitionrow(list, line, convrec::objectdef(), convrec::kObjColumns);
      if (!rec || namesNoLibrary(rec->getlong(convrec::kObjType))) continue;
      fldval v;
      rec->getfval(kObjLibrary, kCharacter, 0, v);
      str255 name;
      v.getchar(name, 0);
      name.convcset(kCsetPlatform);
      const std::string n(name.view());
      if (!n.empty() && std::none_of(out.begin(), out.end(), [&](const wantedLib& w) {
            return w.kind == tTWEXinst::eTWEXlibComponent && lower(w.name) == lower(n);
          }))
        out.push_back({n, tTWEXinst::eTWEXlibComponent});
    }
  }
}

// The libraries a form's class data want: the client's own, then the
// component libraries its objects name.
std::vector<wantedLib> wantedLibraries(const std::vector<uchar>& classData, const std::string& plugin,
                                       bool executorLoaded) {
  std::vector<wantedLib> out;
  crbtype* row = nullptr;
  if (!twexClassRow(classData.data(), static_cast<int32_t>(classData.size()), row)) return out;
  short err = 0;
  appfmt cls(row, 1, nullptr, &err);
  addBasicClientLibrariesToList(out, plugin, executorLoaded || (!err && hasClientMethods(cls)));
  addToControlLibrariesList(cls, err, out);
  return out;
}

}  // namespace

void tTWEXinst::versionToMajorMinor(const std::string& text, int32_t& major, int32_t& minor) {
  major = minor = 0;
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return;
  major = std::atoi(text.substr(0, dot).c_str());
  minor = std::atoi(text.substr(dot + 1).c_str());
}

std::string tTWEXinst::installedVersion(const std::string& name) const {
  if (!plainName(name) || componentFolder().empty()) return std::string();
  qbundle b;
  std::string version;
  if (!b.create(componentFolder() + "/" + name + kComponentExtension) || !b.localizedstring(kVersionKey, version))
    return std::string();
  return version;
}

std::string tTWEXinst::updateFolder() const {
  return mCacheFolder.empty() ? std::string() : mCacheFolder + "/" + kUpdateFolder;
}

std::string tTWEXinst::libraryPath(const std::string& name, int32_t kind) const {
  const std::string folder = componentFolder();
  if (folder.empty() || !plainName(name)) return std::string();
  if (kind == eTWEXlibNetsock) return folder + "/" + kSocketBundle;
  const std::string path = folder + "/" + name + kComponentExtension;
  // Without an updater folder, the updater itself.
  if (kind == eTWEXlibUpdate && !std::filesystem::exists(path))
    return folder + "/" + kUpdaterName + kComponentExtension;
  return path;
}

namespace {

// The version text a bundle at a path holds (empty when none).
std::string bundleVersion(const std::string& path) {
  qbundle b;
  std::string version;
  if (path.empty() || !b.create(path) || !b.localizedstring(kVersionKey, version)) return std::string();
  return version;
}

// The comms bundle's version: the first bytes of its version file; "0.0"
// without that file, nothing when it cannot be read.
std::string socketVersion(const std::string& bundle) {
  const std::string file = bundle + "/" + kSocketVersionFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return ec ? std::string() : "0.0";
  std::ifstream in(file, std::ios::binary);
  char bytes[kSocketVersionBytes] = {};
  in.read(bytes, sizeof bytes);
  if (in.bad() || in.gcount() <= 0) return std::string();
  return std::string(bytes, static_cast<size_t>(in.gcount()));
}

}  // namespace

std::string tTWEXinst::readVersion(int32_t kind, const std::string& path) {
  std::string version;
  switch (kind) {
    case eTWEXlibComponent:
    case eTWEXlibUpdate:
      version = bundleVersion(path);
      if (kind == eTWEXlibComponent) return version;
      break;
    case eTWEXlibHost: {
      std::u32string text(kHostVersionChars, U'\0');
      sendHost(eTWEXhostVersion, text.data(), static_cast<int32_t>(text.size() * sizeof(char32_t)));
      text.back() = 0;
      version = twexUtf8(text.c_str());
      break;
    }
    // The window layer is built with this framework: one version.
    case eTWEXlibGui:
    case eTWEXlibMain: version = twexText(kTWEXresVersion); break;
    case eTWEXlibExec: version = mExec ? mExec->readVersion() : std::string(); break;
    case eTWEXlibNetsock: version = socketVersion(path); break;
    default: return std::string();
  }
  tTWEXextLib::stripToBasicVersion(version);
  return version;
}

int32_t tTWEXinst::checkForAndStartDownload(int32_t message, std::unique_ptr<lsttype>& reply) {
  lsttype* list = reply.get();
  std::vector<uchar> info, classData;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    const int32_t kind = wire::kind(list, line);
    if (kind == eTWEXparamDownloadInfo) info = wire::bytes(list, line, 2);
    if (kind == eTWEXparamPackedForm && !tTWEXreply::uncompressForm(list, line)) return kTWEXunknownReply;
    if (kind == eTWEXparamForm || kind == eTWEXparamPackedForm) classData = wire::bytes(list, line, 3);
  }
  mUpdateRequired = false;
  if (info.empty() || classData.empty()) return 0;
  int16_t err = 0;
  std::unique_ptr<lsttype> available(wire::fromstored(info.data(), static_cast<int32_t>(info.size()), err));
  if (!available || err) return kTWEXunknownReply;
  mDownloads.clear();
  mDownloadPaths.clear();
  bool oldServer = false;
  std::string names;
  for (const wantedLib& wanted : wantedLibraries(classData, mPlugin, tTWEXexec::loaded())) {
    // Once the client itself is to be updated, its components wait.
    if (wanted.kind == eTWEXlibComponent && mUpdateRequired) break;
    for (int32_t line = 1; line <= available->linecnt(); ++line) {
      if (lower(wire::text(available.get(), line, 1)) != lower(wanted.name)) continue;
      fldval p = wire::get(available.get(), line, 2);
      lsttype* platforms = !p.isnull() && (p.gettype() == kList || p.gettype() == kRow) ? p.getlist(0, 1, 0) : nullptr;
      if (!platforms || platforms->linecnt() < kPlatformLine) break;
      const std::string offered = wire::text(platforms, kPlatformLine, 3);
      if (offered.empty()) break;
      const std::string path = libraryPath(wanted.name, wanted.kind);
      if (path.empty()) break;
      // The host, the window layer, this framework and the executor are
      // the running program: present, of the version they tell.
      const bool running = wanted.kind >= eTWEXlibHost && wanted.kind <= eTWEXlibExec;
      if (running || std::filesystem::exists(path)) {
        const std::string installed = readVersion(wanted.kind, path);
        if (installed.empty()) {
          mResult = kTWEXdownloadVersion;
          showError(lower(wanted.name + kComponentExtension));
          break;
        }
        int32_t smaj = 0, smin = 0, imaj = 0, imin = 0;
        versionToMajorMinor(offered, smaj, smin);
        versionToMajorMinor(installed, imaj, imin);
        if (imaj > smaj || (imaj == smaj && imin >= smin)) break;
      }
      int32_t smaj = 0, smin = 0;
      versionToMajorMinor(offered, smaj, smin);
      oldServer = oldServer || smaj <= kOldServerMajor;
      download d{wanted.name, wire::getlong(platforms, kPlatformLine, 4),
                 static_cast<uint32_t>(wire::getlong(platforms, kPlatformLine, 1)), std::string(), wanted.kind,
                 static_cast<uint32_t>(wire::getlong(platforms, kPlatformLine, 2))};
      if (wanted.kind == eTWEXlibComponent) {
        d.destination = componentFolder() + "/" + wanted.name + kComponentExtension;
      } else {
        std::error_code ec;
        std::filesystem::create_directories(updateFolder(), ec);
        d.destination = updateFolder() + "/" + std::filesystem::path(path).filename().string();
        if (!oldServer) mUpdateRequired = true;
      }
      mDownloadPaths.push_back(d.destination);
      mDownloads.push_back(std::move(d));
      names += (names.empty() ? "" : ",") + wanted.name;
      break;
    }
  }
  if (mDownloads.empty()) return 0;
  constexpr uint32_t kSizeEach = 100;
  mDownloadTotal = 0;
  for (const download& d : mDownloads) mDownloadTotal += d.downloadSize + kSizeEach;
  std::string text =
      oldServer ? twexText(kResOldServer) : twexText(kResQuestion) + " " + names + " " + twexText(kResQuestionEnd);
  if (mUpdateRequired) text += " " + twexText(kResUpdate);
  const std::u32string t = twexHostString(twexText(kResTitle)), x = twexHostString(text);
  const int32_t yes = mCommError ? mCommError(t.c_str(), x.c_str(), mUser, oldServer ? 0 : 1) : 0;
  if (oldServer || !yes) {
    endDownload();
    disconnect(0);
    mFlags |= kFlagDisconnected;
    return kTWEXdownloadDeclined;
  }
  mHeld = std::move(reply);
  mHeldMessage = message;
  if (!requestNext()) {
    endDownload();
    return kTWEXdownloadDeclined;
  }
  return -1;
}

bool tTWEXinst::requestNext() {
  if (mDownloads.empty()) return false;
  mFetching = mDownloads.front();
  mDownloads.erase(mDownloads.begin());
  return sendDownloadRequest(mFetching.index, mFetching.name, mFetching.size);
}

void tTWEXinst::endDownload() {
  mDownloads.clear();
  mDownloadPaths.clear();
  mFetching = download{};
  mUpdateRequired = false;
  mHeld.reset();
}

void tTWEXinst::doClientUpdate() {
  // The host takes the record and its strings over; one it refuses is let
  // go here.
  auto* record = static_cast<tTWEXupdateRecord*>(std::calloc(1, sizeof(tTWEXupdateRecord)));
  if (!record) return;
  assert(mDownloadPaths.size() <= static_cast<size_t>(kTWEXupdateFiles));
  const size_t n = std::min(mDownloadPaths.size(), static_cast<size_t>(kTWEXupdateFiles));
  for (size_t i = 0; i < n; ++i) record->files[i] = twexNewHostString(mDownloadPaths[i]);
  record->count = static_cast<uint16_t>(n);
  record->updater = twexNewHostString(libraryPath(kUpdaterName, eTWEXlibComponent));
  record->end = 0;
  if (!sendHost(eTWEXhostClientUpdate, record, static_cast<int32_t>(sizeof *record))) twexFreeUpdateRecord(record);
}

int32_t tTWEXinst::dispatchHeld() {
  std::unique_ptr<lsttype> held = std::move(mHeld);
  tTWEXcacheFile cache(*this, mPendingCacheId);
  const int32_t r = tTWEXreply::execParms(*this, mHeldMessage, held.get(), &cache);
  if (r != 0) cache.deleteCache();
  else cache.cacheList(held.get());
  mPendingCacheId.clear();
  return r;
}

std::string tTWEXinst::componentFolder() const {
  return mCacheFolder.empty() ? std::string() : mCacheFolder + "/components";
}

void tTWEXinst::getDownloadInfo(char32_t* buffer, int32_t size, int32_t& last, int32_t& total) const {
  last = total = 0;
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (mDownloadName.empty()) return;
  const std::u32string name = twexHostString(mDownloadName);
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::copy_n(name.begin(), n, buffer);
  buffer[n] = 0;
  last = mDownloads.empty() ? 1 : 0;
  total = static_cast<int32_t>(mDownloadTotal);
}

void tTWEXinst::trustDigest(const std::string& sha256hex) { mTrusted.insert(lower(sha256hex)); }

bool tTWEXinst::sendDownloadRequest(int32_t serverIndex, const std::string& name, uint32_t unpacked) {
  if (mFetching.name != name) mFetching = download{name, serverIndex, unpacked, std::string(), eTWEXlibComponent, 0};
  mDownloadName = name;
  mDownloadSize = unpacked;
  std::unique_ptr<lsttype> list = createParamsList(false, false);
  const int32_t r = wire::addrow(list.get(), eTWEXparamDownloadRequest);
  wire::setlong(list.get(), r, 2, serverIndex);
  wire::setlong(list.get(), r, 3, kThisPlatform);
  wire::settext(list.get(), r, 4, name);
  if (send(eTWEXmessDownloadControl, list.get()) == 0) return true;
  mResult = kTWEXdownloadSend;
  showError();
  return false;
}

int32_t tTWEXinst::writeDownloadedFile(const std::string& name, const uchar* packed, int32_t length, uint32_t unpacked,
                                       std::string& bundle) {
  bundle.clear();
  const auto fail = [&] {
    mResult = kTWEXdownloadWrite;
    showError(lower(name + kComponentExtension));
    return kTWEXdownloadWrite;
  };
  const std::string folder = componentFolder();
  if (!plainName(name) || folder.empty() || !packed || length <= 0 || unpacked <= kBlockHeader ||
      unpacked > kMaxLibrary)
    return fail();
  std::vector<uchar> block(unpacked);
  uLongf got = unpacked;
  if (uncompress(block.data(), &got, packed, static_cast<uLong>(length)) != Z_OK || got != unpacked) return fail();
  const uint32_t n = static_cast<uint32_t>(block[8]) << 24 | static_cast<uint32_t>(block[9]) << 16 |
                     static_cast<uint32_t>(block[10]) << 8 | block[11];
  if (n < 1 || n > block.size() - kBlockHeader) return fail();
  const uchar* contents = block.data() + kBlockHeader;
  // Nothing is written that the client does not trust.
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, contents, n);
  const bool trusted = digest && mTrusted.count(digest) != 0;
  g_free(digest);
  if (!trusted) return fail();
  // The client's own libraries go to the side folder for the host's
  // updater, complete once written: nothing of theirs is loaded here.
  const bool own = mFetching.kind != eTWEXlibComponent && mFetching.name == name;
  std::error_code ec;
  std::filesystem::create_directories(own ? updateFolder() : folder, ec);
  const std::string archive = (own ? mFetching.destination : folder + "/" + name + kComponentExtension) + ".cmpz";
  std::filesystem::remove(archive, ec);
  if (ec) return fail();
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents), static_cast<std::streamsize>(n));
    if (!out) return fail();
  }
  if (own) {
    bundle = archive;
    return 0;
  }
  std::string unpackedBundle;
  if (extractComponent(archive, unpackedBundle) != 1) {
    std::filesystem::remove(archive, ec);
    return fail();
  }
  // The library loads, and answers the framework's start-up export.
  auto lib = std::make_unique<qbundle>();
  if (!lib->create(unpackedBundle) || !lib->loadexecutable() || !lib->symbol("__ExtInitialize")) return fail();
  mLibraries.push_back(std::move(lib));
  bundle = unpackedBundle;
  return 0;
}
