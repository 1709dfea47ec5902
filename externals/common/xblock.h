#pragma once
// The old-style externals' counted blocks (a 32-bit length, then the
// bytes, in a memory handle) with the parameter reads and results that fill
// and hand them on, and the encodings and digests the externals share.

#include <cstdint>
#include <string>

#include "sdk/oldlib.h"

namespace xext {

// A counted block the external owns; freed when it goes, whatever the
// call's outcome.
class cblock {
 public:
  cblock() = default;
  ~cblock() { DisposeXPHandle(mH); }
  cblock(const cblock&) = delete;
  cblock& operator=(const cblock&) = delete;
  // Room for n bytes of data (and the length word and one byte more); the
  // length becomes n. False when memory is short (the block keeps its bytes).
  bool resize(int32_t n);
  bool assign(const uint8_t* bytes, int32_t n);
  bool assign(const std::string& s) { return assign(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size())); }
  int32_t length() const;
  void setlength(int32_t n);
  uint8_t* data() const { return mH && *mH ? *mH + 4 : nullptr; }
  std::string str() const { return std::string(reinterpret_cast<const char*>(data()), static_cast<size_t>(length())); }
  // The handle the value call-backs exchange (types 8 and 10).
  XPHandle handle();

 private:
  XPHandle mH = nullptr;
};

// Parameter n (from 1) of the call read into a block: as a character
// value (type 8) or a binary value (type 10). False when the program gave
// no value or memory was short.
bool readchar(int n, cblock& into, extcode_table t);
bool readbinary(int n, cblock& into, extcode_table t);
// Parameter n as a text of at most max characters.
std::string readtext(int n, int max, extcode_table t);
int16_t readint(int n, extcode_table t);
// An external of commands reads its parameters as values (GetFldVal); one
// of calculation functions as their arguments (GetFuncParm, the default).
void readascommands(bool commands);
int16_t paramcount(extcode_table t);

// The function's result.
void resultchar(cblock& b, extcode_table t);
void resultbinary(cblock& b, extcode_table t);
void resulttext(const std::string& s, extcode_table t);
void resultnumber(long double x, extcode_table t);
// A text of any length, as a character value.
void resultlongtext(const std::string& s, extcode_table t);
inline void resultempty(extcode_table t) { resulttext(std::string(), t); }

// ---------------------------------------------------------------- encodings
enum class hexcase { lower, upper };
int32_t Base64Encode(const uint8_t* bytes, int32_t n, char* out);
int32_t Base64Decode(const char* text, uint8_t* out, int32_t room);
int32_t removeBreaks(char* text, int32_t n);
// CR and LF removed from the text in place, then decoded.
int32_t base64_decode(uint8_t* out, char* text, int32_t n);
inline int32_t base64_enc_size(int32_t n) { return 4 * ((n + 2) / 3) + 1; }
inline int32_t base64_dec_size(int32_t n) { return 3 * n / 4 + 3; }
std::string base64(const uint8_t* bytes, int32_t n);
std::string unbase64(std::string text);
void CharToHex(char* two, hexcase c);
uint8_t HexToChar(const char* two);
bool IsHex(char c);
// URL decoding in place: the block's new length is set.
void ConvertHex2(cblock& b, bool keepLineFeeds);
// The percent text form ("%" and two upper-case digits a byte) and back
// (padded with zero bytes to a multiple of eight).
std::string encodeAsText(const uint8_t* bytes, int32_t n);
bool decodeAsText(cblock& b);

// ---------------------------------------------------------------- digests
inline constexpr int kDigestBytes = 16;
// False only when the cryptographic library lacks the digest.
bool md5(const uint8_t* bytes, size_t n, uint8_t out[kDigestBytes]);
bool md4(const uint8_t* bytes, size_t n, uint8_t out[kDigestBytes]);
bool hmac_md5(const uint8_t* text, size_t n, const uint8_t* key, size_t keyn, uint8_t out[kDigestBytes]);
std::string hexdigits(const uint8_t* bytes, size_t n, hexcase c);
// The client response of CRAM-MD5 to a Base64 challenge: Base64 of the
// user, a blank and the lower-case digits of the HMAC-MD5 under the password.
std::string crammd5(const std::string& challenge, const std::string& user, const std::string& password);

}  // namespace xext
