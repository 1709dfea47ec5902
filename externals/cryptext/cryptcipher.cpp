// Blowfish encryption of values with the key the loaded external holds:
// OpenSSL's Blowfish, every block on its own, each half of a block read
// least significant byte first.

#include <openssl/evp.h>

#include <cstring>
#include <new>

#include "externals/common/xcrypto.h"
#include "externals/cryptext/cryptext.h"

namespace cryptext {

// Holds one Blowfish key as two ready contexts, one for each direction, and runs values through
// them in place. Setting a key replaces both contexts together, and the four functions that use
// them first check that a key has been set. Binary results carry a plain four-byte trailer with
// the count of padding bytes, which decryption uses to restore the exact length. Text results
// carry no count, so their decryption ends at the first zero byte instead.
struct cipher {
  EVP_CIPHER_CTX* encrypt = nullptr;
  EVP_CIPHER_CTX* decrypt = nullptr;
  int16_t keyset = 0;
};

namespace {

constexpr int kBlock = 8;
// The key schedule reads at most this many key bytes.
constexpr size_t kMaxKeyBytes = 72;
constexpr int kMaxKeyText = 255;
constexpr int32_t kTrailer = 4;
constexpr int32_t kMaxPad = 7;
constexpr long double kFailed = 1, kNoMemory = 2;

// Returns null on failure. The cipher is bound first and the key handed over in a second call,
// because the key length has to be set in between. The context keeps its own reference to the
// cipher, so bf can be freed either way.
EVP_CIPHER_CTX* keyed(const std::string& key, int encrypt) {
  EVP_CIPHER* bf = xext::cryptocontext() ? EVP_CIPHER_fetch(xext::cryptocontext(), "BF-ECB", nullptr) : nullptr;
  EVP_CIPHER_CTX* c = bf ? EVP_CIPHER_CTX_new() : nullptr;
  // Key bytes past the 72nd have no effect.
  const size_t n = key.size() < kMaxKeyBytes ? key.size() : kMaxKeyBytes;
  const bool ok = c && EVP_CipherInit_ex2(c, bf, nullptr, nullptr, encrypt, nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_key_length(c, static_cast<int>(n)) == 1 &&
                  EVP_CipherInit_ex2(c, nullptr, reinterpret_cast<const uint8_t*>(key.data()), nullptr, encrypt,
                                     nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_padding(c, 0) == 1;
  EVP_CIPHER_free(bf);
  if (!ok) {
    EVP_CIPHER_CTX_free(c);
    return nullptr;
  }
  return c;
}

// Reverses each group of four bytes (01 02 03 04 becomes 04 03 02 01), so a second pass restores
// the order.
void swaphalves(uint8_t* p, int32_t n) {
  for (int32_t i = 0; i + 4 <= n; i += 4) {
    std::swap(p[i], p[i + 3]);
    std::swap(p[i + 1], p[i + 2]);
  }
}

// The whole blocks of n bytes at p, in place.
bool run(EVP_CIPHER_CTX* c, uint8_t* p, int32_t n) {
  // A last partial block is left as it is: of 13 bytes only the first 8 are run. With the
  // context's own padding off, one update returns all of them and no final call is needed.
  n = n / kBlock * kBlock;
  if (n == 0) return true;
  swaphalves(p, n);
  int out = 0;
  const bool ok = EVP_CipherUpdate(c, p, &out, p, n) == 1 && out == n;
  swaphalves(p, n);
  return ok;
}

// 13 bytes need 3 more, while 16 need none.
int32_t padding(int32_t n) { return n % kBlock ? kBlock - n % kBlock : 0; }

// The dispatch table asks for no parameters for the Blowfish functions, so a missing one is caught
// here and answered with kFailed rather than an empty text.
bool keyready(extcode_table t) {
  if (current()->keyset && xext::paramcount(t) >= 1) return true;
  xext::resultnumber(kFailed, t);
  return false;
}

// The binary parameter read into a block: false (the result set) when it
// cannot be.
bool readplain(xext::cblock& b, extcode_table t) {
  if (!keyready(t)) return false;
  // Room for zero bytes still gives the block its handle, so a lack of memory is told apart from a
  // missing value.
  if (!b.resize(0)) {
    xext::resultnumber(kNoMemory, t);
    return false;
  }
  if (!xext::readbinary(1, b, t)) {
    xext::resultempty(t);
    return false;
  }
  return true;
}

// The value padded with zero bytes to whole blocks, encrypted; with room
// for the trailer when asked.
bool encryptpadded(xext::cblock& b, bool trailer, extcode_table t) {
  const int32_t n = b.length(), p = padding(n);
  if (!b.resize(n + p + (trailer ? kTrailer : 0))) {
    xext::resultnumber(kFailed, t);
    return false;
  }
  std::memset(b.data() + n, 0, static_cast<size_t>(p));
  // The trailer lies outside the encrypted range. A 13-byte value becomes 16 encrypted bytes and a
  // plain 3, 20 bytes in all.
  if (trailer) std::memcpy(b.data() + n + p, &p, kTrailer);
  if (!run(current()->encrypt, b.data(), n + p)) {
    xext::resultnumber(kFailed, t);
    return false;
  }
  return true;
}

}  // namespace

cipher* newcipher() { return new (std::nothrow) cipher; }

void freecipher(cipher* c) {
  if (!c) return;
  EVP_CIPHER_CTX_free(c->encrypt);
  EVP_CIPHER_CTX_free(c->decrypt);
  delete c;
}

void setcipherkey(extcode_table t) {
  const std::string key = xext::readtext(1, kMaxKeyText, t);
  if (key.empty()) return xext::resultnumber(kFailed, t);
  // Both contexts are made before the old ones are freed, so a failure leaves the previous key in
  // use.
  EVP_CIPHER_CTX* e = keyed(key, 1);
  EVP_CIPHER_CTX* d = keyed(key, 0);
  if (!e || !d) {
    EVP_CIPHER_CTX_free(e);
    EVP_CIPHER_CTX_free(d);
    return xext::resultnumber(kFailed, t);
  }
  cipher* c = current();
  EVP_CIPHER_CTX_free(c->encrypt);
  EVP_CIPHER_CTX_free(c->decrypt);
  c->encrypt = e;
  c->decrypt = d;
  c->keyset = 1;
  xext::resultnumber(0, t);
}

void encryptbinary(extcode_table t) {
  xext::cblock b;
  if (!readplain(b, t) || !encryptpadded(b, true, t)) return;
  xext::resultbinary(b, t);
}

void decryptbinary(extcode_table t) {
  xext::cblock b;
  if (!readplain(b, t)) return;
  const int32_t L = b.length();
  // Stays -1 for a value too short to hold a trailer, which is then decrypted as unframed.
  int32_t trailer = -1;
  if (L >= kTrailer) std::memcpy(&trailer, b.data() + L - kTrailer, kTrailer);
  const bool framed = L >= kTrailer && trailer >= 0 && trailer <= kMaxPad;
  const int32_t cipherpart = framed ? L - kTrailer : L;
  // 20 bytes with trailer 3 give 16 to decrypt and 13 to return. Four bytes with trailer 3 would
  // give -3, hence the floor at zero.
  int32_t plain = framed ? cipherpart - trailer : L;
  if (plain < 0) plain = 0;
  if (!run(current()->decrypt, b.data(), cipherpart)) return xext::resultnumber(kFailed, t);
  b.setlength(plain);
  xext::resultchar(b, t);
}

void encrypttotext(extcode_table t) {
  xext::cblock b;
  if (!readplain(b, t) || !encryptpadded(b, false, t)) return;
  xext::resulttext(xext::encodeAsText(b.data(), b.length()), t);
}

void decryptfromtext(extcode_table t) {
  xext::cblock b;
  if (!readplain(b, t)) return;
  if (!xext::decodeAsText(b)) return xext::resultnumber(kNoMemory, t);
  if (!run(current()->decrypt, b.data(), b.length())) return xext::resultnumber(kFailed, t);
  const auto* p = reinterpret_cast<const char*>(b.data());
  // The padding was zero bytes and its count was not recorded, so the plain text ends at the first
  // zero.
  xext::resulttext(std::string(p, strnlen(p, static_cast<size_t>(b.length()))), t);
}

}  // namespace cryptext
