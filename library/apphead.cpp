// The library header block: seed derivations, the stored form's scramble,
// the random source and the password hashes (PBKDF2 of OpenSSL).

#include "library/apphead.h"

#include <glib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "core/text/strxxx.h"
#include "platform/syslib.h"

namespace guh {

namespace {

constexpr uchar kFormTag[4] = {'P', 'W', 'H', '1'};
// The permutation of the stored form moves position i (1 to 511) to
// 1 + ((i - 1) * kStep) mod 511; kStep shares no factor with 511 = 7 x 73.
constexpr int32_t kStep = 293;
constexpr int32_t kPositions = kSize - 1;

uint32_t rd32(const uchar* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
void wr32(uint32_t v, uchar* p) {
  p[0] = uchar(v >> 24);
  p[1] = uchar(v >> 16);
  p[2] = uchar(v >> 8);
  p[3] = uchar(v);
}

int32_t moved(int32_t i) { return 1 + ((i - 1) * kStep) % kPositions; }
uchar mask(int32_t i, uint32_t sum) { return uchar(i * 167 + sum * 31 + 0x5B); }

bool randombytes(uchar* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  return true;
}

// The password's bytes in character set 1 (at most 15 of them, as the old
// entries held).
void passwordbytes(const strxxx& password, uchar* out, int32_t& n) {
  str255 t;
  t.assign(password);
  t.convcset(kCsetNative);
  n = t.len() > kEntrySize - 1 ? kEntrySize - 1 : t.len();
  std::memcpy(out, t.chars(), static_cast<size_t>(n));
}

}  // namespace

uint16_t block::version() const { return uint16_t((b[kVersionAt] << 8) | b[kVersionAt + 1]); }
int32_t block::seed() const { return static_cast<int32_t>(rd32(b + kSeedAt)); }
void block::setversion(uint16_t v) {
  b[kVersionAt] = uchar(v >> 8);
  b[kVersionAt + 1] = uchar(v);
}
void block::setseed(int32_t s) {
  wr32(static_cast<uint32_t>(s), b + kSeedAt);
  wr32(derivecurrent(s), b + kCopyAt);
}
void block::setoldcopy() { wr32(deriveold(seed()), b + kCopyAt); }

seedform block::checkseed() const {
  const uint32_t copy = rd32(b + kCopyAt);
  if (copy == derivecurrent(seed())) return seedform::current;
  if (copy == deriveold(seed())) return seedform::old;
  return seedform::none;
}

int16_t block::uinfo(short n) const {
  if (n < 1 || n > kEntries - 1) return 0;
  const uchar* p = b + kUinfoAt + 2 * (n - 1);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}
void block::setuinfo(short n, int16_t v) {
  if (n < 1 || n > kEntries - 1) return;
  uchar* p = b + kUinfoAt + 2 * (n - 1);
  p[0] = uchar(uint16_t(v) >> 8);
  p[1] = uchar(v);
}

bool block::init() {
  wipe();
  int32_t s = 0;
  if (!randomseed(s) || !randombytes(b + kSaltAt, kSaltSize)) {
    wipe();
    return false;
  }
  setseed(s);
  setversion(kVersion);
  std::memcpy(b + kFormAt, kFormTag, 4);
  wr32(kRounds, b + kRoundsAt);
  return true;
}

bool block::hashedform() const { return std::memcmp(b + kFormAt, kFormTag, 4) == 0; }

bool block::isset(short n) const {
  if (n < 0 || n >= kEntries) return false;
  const uchar* e = b + kEntryAt + kEntrySize * n;
  if (!hashedform()) return e[0] != 0;
  for (int32_t i = 0; i < kEntrySize; ++i)
    if (e[i]) return true;
  return false;
}

namespace {

// OpenSSL's crypto library, opened by the first password a run sets or
// checks: loading it and its providers was a large part of a start-up that
// opens a library without one. Null calls when it cannot be opened (no
// password then matches or is set).
struct cryptocalls {
  decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
  decltype(&::EVP_sha256) sha256 = nullptr;
  decltype(&::CRYPTO_memcmp) memcmp = nullptr;

  bool ok() const { return pbkdf2 && sha256 && memcmp; }
};

const cryptocalls& crypto() {
  static const cryptocalls calls = [] {
    static qsyslib lib("libcrypto.so.3");
    cryptocalls c;
    c.pbkdf2 = reinterpret_cast<decltype(c.pbkdf2)>(lib.symbol("PKCS5_PBKDF2_HMAC"));
    c.sha256 = reinterpret_cast<decltype(c.sha256)>(lib.symbol("EVP_sha256"));
    c.memcmp = reinterpret_cast<decltype(c.memcmp)>(lib.symbol("CRYPTO_memcmp"));
    return c;
  }();
  return calls;
}

// Whether the n bytes at a and b are the same, in a time that does not
// depend on where they differ; false when the crypto library is missing.
bool samebytes(const uchar* a, const uchar* b, size_t n) {
  const cryptocalls& c = crypto();
  return c.ok() && c.memcmp(a, b, n) == 0;
}

// The 16 bytes of entry n for a password of a hashed block; false when the
// derivation fails or the block asks for more than kMaxRounds iterations.
bool hashentry(const block& blk, short n, const uchar* text, int32_t len, uchar* out) {
  uchar salt[kSaltSize + 4 + 1];
  std::memcpy(salt, blk.b + kSaltAt, kSaltSize);
  std::memcpy(salt + kSaltSize, blk.b + kSeedAt, 4);
  salt[kSaltSize + 4] = uchar(n);
  uint32_t rounds = rd32(blk.b + kRoundsAt);
  if (rounds == 0) rounds = 1;
  if (rounds > kMaxRounds) return false;
  const cryptocalls& c = crypto();
  if (!c.ok() || c.pbkdf2(reinterpret_cast<const char*>(text), len, salt, sizeof salt, static_cast<int>(rounds),
                          c.sha256(), kEntrySize, out) != 1)
    return false;
  // Sixteen zero bytes stand for no password.
  bool zero = true;
  for (int32_t i = 0; i < kEntrySize; ++i) zero = zero && out[i] == 0;
  if (zero) out[0] = 1;
  return true;
}

}  // namespace

bool block::setpassword(short n, const strxxx& password) {
  if (n < 0 || n >= kEntries) return false;
  if (!upgradeform()) return false;
  uchar text[kEntrySize];
  int32_t len = 0;
  passwordbytes(password, text, len);
  uchar* e = b + kEntryAt + kEntrySize * n;
  bool ok = true;
  if (len == 0)
    std::memset(e, 0, kEntrySize);
  else
    ok = hashentry(*this, n, text, len, e);
  explicit_bzero(text, sizeof text);
  return ok;
}

bool block::matches(short n, const strxxx& password) const {
  if (n < 0 || n >= kEntries) return false;
  uchar text[kEntrySize];
  int32_t len = 0;
  passwordbytes(password, text, len);
  const uchar* e = b + kEntryAt + kEntrySize * n;
  bool same = false;
  if (len == 0) {
    same = !isset(n);
  } else if (!hashedform()) {
    const int32_t have = e[0] > kEntrySize - 1 ? kEntrySize - 1 : e[0];
    same = have == len && samebytes(e + 1, text, static_cast<size_t>(len));
  } else {
    uchar h[kEntrySize];
    same = hashentry(*this, n, text, len, h) && samebytes(h, e, kEntrySize);
    explicit_bzero(h, sizeof h);
  }
  explicit_bzero(text, sizeof text);
  return same;
}

bool block::upgradeform() {
  if (hashedform()) return true;
  block next = *this;
  if (!randombytes(next.b + kSaltAt, kSaltSize)) return false;
  std::memcpy(next.b + kFormAt, kFormTag, 4);
  wr32(kRounds, next.b + kRoundsAt);
  bool ok = true;
  for (short n = 0; n < kEntries && ok; ++n) {
    uchar* e = next.b + kEntryAt + kEntrySize * n;
    const int32_t len = e[0] > kEntrySize - 1 ? kEntrySize - 1 : e[0];
    uchar text[kEntrySize];
    std::memcpy(text, e + 1, static_cast<size_t>(len));
    if (len == 0)
      std::memset(e, 0, kEntrySize);
    else
      ok = hashentry(next, n, text, len, e);
    explicit_bzero(text, sizeof text);
  }
  if (ok) std::memcpy(b, next.b, kSize);
  next.wipe();
  return ok;
}

namespace {
constexpr int32_t kCheckSize = 4;

// The first four bytes of SHA-256 over bytes 1 to 195, never zero (zero
// stands for no check).
uint32_t checkof(const block& blk) {
  // GLib's digest: GLib is loaded already, and the crypto library need
  // not be for a library without passwords.
  constexpr gsize kDigestSize = 32;
  guint8 digest[kDigestSize];
  gsize n = kDigestSize;
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, blk.b + 1, kCheckAt - 1);
  g_checksum_get_digest(sum, digest, &n);
  g_checksum_free(sum);
  if (n < kCheckSize) return 1;
  const uint32_t v = rd32(digest);
  return v ? v : 1;
}

bool zerofrom(const block& blk, int32_t from) {
  for (int32_t i = from; i < kSize; ++i)
    if (blk.b[i]) return false;
  return true;
}
}  // namespace

void block::seal() {
  if (hashedform()) wr32(checkof(*this), b + kCheckAt);
}

soundness block::checkform() const {
  if (b[kAlwaysPrivate] > 1) return soundness::damaged;
  if (!hashedform()) {
    if (!zerofrom(*this, kFormAt)) return soundness::damaged;
    for (short n = 0; n < kEntries; ++n)
      if (b[kEntryAt + kEntrySize * n] > kEntrySize - 1) return soundness::damaged;
    return soundness::unchecked;
  }
  if (!zerofrom(*this, kCheckAt + kCheckSize) || rd32(b + kRoundsAt) > kMaxRounds) return soundness::damaged;
  const uint32_t check = rd32(b + kCheckAt);
  if (check == 0) return soundness::unchecked;
  return check == checkof(*this) ? soundness::sound : soundness::damaged;
}

void block::wipe() { explicit_bzero(b, kSize); }

std::vector<uchar> store(const block& plain) {
  std::vector<uchar> out(kSize, 0);
  out[0] = 1;
  uint32_t sum = 0;
  for (int32_t i = 1; i < kSize; ++i) {
    out[static_cast<size_t>(moved(i))] = plain.b[i] ^ mask(i, sum);
    sum += plain.b[i];
  }
  return out;
}

block load(const uchar* data, int32_t length) {
  uchar stored[kSize] = {};
  if (data && length > 0) std::memcpy(stored, data, static_cast<size_t>(length < kSize ? length : kSize));
  block plain;
  uint32_t sum = 0;
  for (int32_t i = 1; i < kSize; ++i) {
    plain.b[i] = stored[moved(i)] ^ mask(i, sum);
    sum += plain.b[i];
  }
  plain.b[0] = 0;
  explicit_bzero(stored, sizeof stored);
  return plain;
}

uint32_t derivecurrent(int32_t seed) {
  uint32_t x = static_cast<uint32_t>(seed) ^ 0x2545F491u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// The old derivation differs from the current one in every bit pattern it
// flips, so no seed has the same copy in both forms.
uint32_t deriveold(int32_t seed) { return derivecurrent(seed) ^ 0x0F1E2D3Cu; }

bool randomseed(int32_t& seed) {
  uchar r[4];
  do {
    if (!randombytes(r, 4)) return false;
    seed = static_cast<int32_t>(rd32(r) & 0x7FFFFFFFu);
  } while (seed == 0);
  return true;
}

}  // namespace guh
