// Component libraries downloaded from the server: the request for one, and
// one received: inflated, its contents written as a component archive in
// the cache folder's component folder, checked against the digests the
// client trusts, unpacked (only inside that folder) and loaded.

#include <glib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/bundle.h"
#include "plugins/components.h"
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

}  // namespace

std::string tTWEXinst::componentFolder() const {
  return mCacheFolder.empty() ? std::string() : mCacheFolder + "/components";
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
