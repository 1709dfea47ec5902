// Component libraries downloaded from the server: the request for one, and
// one received: inflated, its contents written as a component archive in
// the cache folder's component folder, checked against the digests the
// client trusts, unpacked (only inside that folder) and loaded.

#include <glib.h>
#include <zlib.h>

#include <algorithm>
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
constexpr int32_t kResQuestion = 2905, kResQuestionEnd = 2906, kResTitle = 2907, kResOldServer = 2910;
constexpr char kVersionKey[] = "COMP_RES_31020";

// The component libraries a form's class data names, each once, from its
// background objects first, then its fields.
std::vector<std::string> wantedLibraries(const std::vector<uchar>& classData) {
  std::vector<std::string> out;
  crbtype* row = nullptr;
  if (!twexClassRow(classData.data(), static_cast<int32_t>(classData.size()), row)) return out;
  short err = 0;
  appfmt cls(row, 1, nullptr, &err);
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
      if (!n.empty() && std::none_of(out.begin(), out.end(), [&](const std::string& w) { return lower(w) == lower(n); }))
        out.push_back(n);
    }
  }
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

int32_t tTWEXinst::checkForAndStartDownload(int32_t message, std::unique_ptr<lsttype>& reply) {
  lsttype* list = reply.get();
  std::vector<uchar> info, classData;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    const int32_t kind = wire::kind(list, line);
    if (kind == eTWEXparamDownloadInfo) info = wire::bytes(list, line, 2);
    if (kind == eTWEXparamPackedForm && !tTWEXreply::uncompressForm(list, line)) return kTWEXunknownReply;
    if (kind == eTWEXparamForm || kind == eTWEXparamPackedForm) classData = wire::bytes(list, line, 3);
  }
  if (info.empty() || classData.empty()) return 0;
  int16_t err = 0;
  std::unique_ptr<lsttype> available(wire::fromstored(info.data(), static_cast<int32_t>(info.size()), err));
  if (!available || err) return kTWEXunknownReply;
  mDownloads.clear();
  bool oldServer = false;
  std::string names;
  for (const std::string& wanted : wantedLibraries(classData)) {
    for (int32_t line = 1; line <= available->linecnt(); ++line) {
      if (lower(wire::text(available.get(), line, 1)) != lower(wanted)) continue;
      fldval p = wire::get(available.get(), line, 2);
      lsttype* platforms = !p.isnull() && (p.gettype() == kList || p.gettype() == kRow) ? p.getlist(0, 1, 0) : nullptr;
      if (!platforms || platforms->linecnt() < kPlatformLine) break;
      const std::string offered = wire::text(platforms, kPlatformLine, 3);
      if (offered.empty()) break;
      int32_t smaj = 0, smin = 0, imaj = 0, imin = 0;
      versionToMajorMinor(offered, smaj, smin);
      const std::string installed = installedVersion(wanted);
      versionToMajorMinor(installed, imaj, imin);
      if (!installed.empty() && (imaj > smaj || (imaj == smaj && imin >= smin))) break;
      oldServer = oldServer || smaj <= kOldServerMajor;
      mDownloads.push_back({wanted, wire::getlong(platforms, kPlatformLine, 4),
                            static_cast<uint32_t>(wire::getlong(platforms, kPlatformLine, 1))});
      names += (names.empty() ? "" : ",") + wanted;
      break;
    }
  }
  if (mDownloads.empty()) return 0;
  constexpr uint32_t kSizeEach = 100;
  mDownloadTotal = 0;
  for (const download& d : mDownloads) mDownloadTotal += d.size + kSizeEach;
  const std::string text = oldServer ? twexText(kResOldServer) : twexText(kResQuestion) + " " + names + " " + twexText(kResQuestionEnd);
  const std::u32string t = twexHostString(twexText(kResTitle)), x = twexHostString(text);
  const int32_t yes = mCommError ? mCommError(t.c_str(), x.c_str(), mUser, oldServer ? 0 : 1) : 0;
  if (oldServer || !yes) {
    mDownloads.clear();
    disconnect(0);
    mFlags |= kFlagDisconnected;
    return kTWEXdownloadDeclined;
  }
  mHeld = std::move(reply);
  mHeldMessage = message;
  const download first = mDownloads.front();
  mDownloads.erase(mDownloads.begin());
  if (!sendDownloadRequest(first.index, first.name, first.size)) return kTWEXdownloadDeclined;
  return -1;
}

int32_t tTWEXinst::dispatchHeld() {
  std::unique_ptr<lsttype> held = std::move(mHeld);
  tTWEXcache cache(*this, mPendingCacheId);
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
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string archive = folder + "/" + name + kComponentExtension + ".cmpz";
  std::filesystem::remove(archive, ec);
  if (ec) return fail();
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents), static_cast<std::streamsize>(n));
    if (!out) return fail();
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
