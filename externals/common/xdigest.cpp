// The digests the old-style externals share, from OpenSSL: MD5, MD4 (its
// legacy provider, in a library context of the external's own so that the
// program's context is left as it is) and HMAC-MD5, and CRAM-MD5 on them.

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include "externals/common/xblock.h"
#include "externals/common/xcrypto.h"

namespace xext {

// The context and its two providers, given back with the external's
// module: an external is loaded and unloaded many times in a run, and each
// load makes a context of its own. The providers are unloaded first (the
// legacy one holds a context of its own that only its unloading frees).
class cryptoproviders {
 public:
  cryptoproviders() : mContext(OSSL_LIB_CTX_new()) {
    if (mContext) mDefault = OSSL_PROVIDER_load(mContext, "default");
    if (mDefault) mLegacy = OSSL_PROVIDER_load(mContext, "legacy");
  }
  ~cryptoproviders() {
    if (mLegacy) OSSL_PROVIDER_unload(mLegacy);
    if (mDefault) OSSL_PROVIDER_unload(mDefault);
    OSSL_LIB_CTX_free(mContext);
  }
  cryptoproviders(const cryptoproviders&) = delete;
  cryptoproviders& operator=(const cryptoproviders&) = delete;
  // Null unless both providers loaded.
  OSSL_LIB_CTX* context() const { return mLegacy ? mContext : nullptr; }

 private:
  OSSL_LIB_CTX* mContext;
  OSSL_PROVIDER* mDefault = nullptr;
  OSSL_PROVIDER* mLegacy = nullptr;
};

OSSL_LIB_CTX* cryptocontext() {
  static const cryptoproviders providers;
  return providers.context();
}

namespace {

bool digest(const char* name, const uint8_t* bytes, size_t n, uint8_t out[kDigestBytes]) {
  EVP_MD* md = cryptocontext() ? EVP_MD_fetch(cryptocontext(), name, nullptr) : nullptr;
  if (!md) return false;
  unsigned int length = 0;
  const bool ok = EVP_Digest(bytes, n, out, &length, md, nullptr) == 1 && length == kDigestBytes;
  EVP_MD_free(md);
  return ok;
}

}  // namespace

bool md5(const uint8_t* bytes, size_t n, uint8_t out[kDigestBytes]) { return digest("MD5", bytes, n, out); }
bool md4(const uint8_t* bytes, size_t n, uint8_t out[kDigestBytes]) { return digest("MD4", bytes, n, out); }

// A key longer than the block is first replaced by its digest, as HMAC does.
bool hmac_md5(const uint8_t* text, size_t n, const uint8_t* key, size_t keyn, uint8_t out[kDigestBytes]) {
  EVP_MAC* mac = cryptocontext() ? EVP_MAC_fetch(cryptocontext(), "HMAC", nullptr) : nullptr;
  if (!mac) return false;
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  char md[] = "MD5";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", md, 0), OSSL_PARAM_construct_end()};
  static const uint8_t kNoKey = 0;
  size_t length = 0;
  const bool ok = ctx && EVP_MAC_init(ctx, keyn ? key : &kNoKey, keyn, params) == 1 &&
                  EVP_MAC_update(ctx, text, n) == 1 && EVP_MAC_final(ctx, out, &length, kDigestBytes) == 1 &&
                  length == kDigestBytes;
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  return ok;
}

std::string hexdigits(const uint8_t* bytes, size_t n, hexcase c) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char two[2] = {static_cast<char>(bytes[i]), 0};
    CharToHex(two, c);
    out.append(two, 2);
  }
  return out;
}

std::string crammd5(const std::string& challenge, const std::string& user, const std::string& password) {
  const std::string decoded = unbase64(challenge);
  uint8_t d[kDigestBytes];
  if (!hmac_md5(reinterpret_cast<const uint8_t*>(decoded.data()), decoded.size(),
                reinterpret_cast<const uint8_t*>(password.data()), password.size(), d))
    return std::string();
  const std::string response = user + " " + hexdigits(d, kDigestBytes, hexcase::lower);
  return base64(reinterpret_cast<const uint8_t*>(response.data()), static_cast<int32_t>(response.size()));
}

}  // namespace xext
