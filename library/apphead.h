#pragma once
// The library header block: 512 bytes kept in the header class of every
// library, with its stored (scrambled) form and its password entries. A file
// of its own because it is pure byte work, shared by the library store and
// the tests that pin its stored bytes.
//
// The block in memory (numbers big-endian):
//   0    1  0 in memory; the stored form starts with 1
//   1    1  always-private flag (0 or 1)
//   2    2  header version, unsigned; 2096 is current
//   4    4  check seed, signed, from the system's random source
//   8   16  user information of password entries 1 to 8, 2 bytes each
//   24   4  derived copy of the seed (the current or the old derivation)
//   28 144  password entries 0 to 8, 16 bytes each
//   172  4  "PWH1" when the entries hold salted hashes (absent: old form)
//   176  4  the hash's iteration count
//   180 16  the library's random salt of the hashes
//   196  4  the check of bytes 1 to 195 (zero in blocks written before it)
//   200..511 zero
//
// Passwords are never kept in the clear: an entry holds the first 16 bytes of
// PBKDF2-HMAC-SHA256 over the password (character set 1), salted with the
// library's salt, its seed and the entry number; an entry of 16 zero bytes
// has no password. A block of the old form (no marker) holds each password
// as a length byte and up to 15 characters; it is read as it is and turned
// into the hashed form (upgradeform) before it is saved again.
//
// A changed byte of the stored form garbles every plain byte from its place
// on until the running sum happens to agree again, which may be within the
// password entries: the check is what tells such a block from a sound one.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class strxxx;

namespace guh {

inline constexpr int32_t kSize = 512;
inline constexpr uint16_t kVersion = 2096;
inline constexpr short kEntries = 9;  // entry 0 the master password, 1 to 8 the users
inline constexpr int32_t kAlwaysPrivate = 1;
inline constexpr int32_t kVersionAt = 2;
inline constexpr int32_t kSeedAt = 4;
inline constexpr int32_t kUinfoAt = 8;
inline constexpr int32_t kCopyAt = 24;
inline constexpr int32_t kEntryAt = 28;
inline constexpr int32_t kEntrySize = 16;
inline constexpr int32_t kFormAt = 172;
inline constexpr int32_t kRoundsAt = 176;
inline constexpr int32_t kSaltAt = 180;
inline constexpr int32_t kSaltSize = 16;
inline constexpr int32_t kCheckAt = 196;
// Iterations of the key derivation written into new blocks (kept in each
// block, so a later count leaves older blocks readable).
inline constexpr uint32_t kRounds = 20000;
// The most iterations a block may ask for. The count comes from the file:
// a larger one is taken for damage (about 2 billion, read from a forged
// file, kept a logon busy for hours).
inline constexpr uint32_t kMaxRounds = 1000000;

// What the derived copy at 24 says of a block's seed.
enum class seedform { current, old, none };

// What a block's own bytes say of it: sound, sound as far as can be told
// (a block of the old form, or one written before blocks had their check),
// or damaged.
enum class soundness { sound, unchecked, damaged };

// The block as held in memory.
struct block {
  uchar b[kSize] = {};

  uchar alwaysprivate() const { return b[kAlwaysPrivate]; }
  uint16_t version() const;
  int32_t seed() const;
  void setversion(uint16_t v);
  // Sets the seed and its derived copy in the current form.
  void setseed(int32_t seed);
  // Writes the derived copy of the block's seed in the old form (the form of
  // headers written before version 2096).
  void setoldcopy();
  seedform checkseed() const;
  // User information of entry n (1 to 8; 0 otherwise).
  int16_t uinfo(short n) const;
  void setuinfo(short n, int16_t v);

  // Zeroes the block, draws a new seed and salt from the system's random
  // source and stamps version 2096 in the hashed form; false when the
  // random source fails (the block is then all zero).
  bool init();

  // The entries hold hashes (else scrambled clear text of the old form).
  bool hashedform() const;
  // Entry n (0 to 8) holds a password.
  bool isset(short n) const;
  // Sets entry n (0 to 8) from a password in any character set: its hash,
  // or no password for the empty text; an entry keeps at most 15
  // characters, so a longer text is cut (as matches cuts the text given).
  // A block of the old form is upgraded first. False for n outside 0 to 8
  // or a failed derivation.
  bool setpassword(short n, const strxxx& password);
  // The password given is entry n's (compared by hash, or, in a block of
  // the old form, with its text). The empty text matches an unset entry.
  bool matches(short n, const strxxx& password) const;
  // Turns a block of the old form into the hashed form (a new salt, every
  // set entry hashed from its text); true when it is (or already was) in
  // the hashed form.
  bool upgradeform();

  // Writes the check of a block of the hashed form (nothing for the old
  // form, whose blocks are hashed before they are written).
  void seal();
  // Damaged: an always-private byte other than 0 or 1, bytes that must be
  // zero and are not, an iteration count above kMaxRounds, an old-form
  // entry longer than 15 characters, or a check that does not match.
  soundness checkform() const;

  // Overwrites the block with zeros (the working copy goes this way).
  void wipe();
};

// The stored form: byte 1, then the 511 bytes after the first, each mixed
// with its position and a running sum of the plain bytes before it and
// moved by a fixed permutation of the positions 1 to 511.
std::vector<uchar> store(const block& plain);
// Reads a stored form: a shorter value reads as if the missing bytes were
// zero, a longer one is cut to 512 bytes; byte 0 becomes 0.
block load(const uchar* data, int32_t length);

// The two derivations of the seed copy (they differ for every seed).
uint32_t derivecurrent(int32_t seed);
uint32_t deriveold(int32_t seed);

// A random positive 32-bit seed from the system's random source; false
// when the source fails.
bool randomseed(int32_t& seed);

}  // namespace guh
