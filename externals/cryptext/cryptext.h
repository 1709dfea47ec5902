#pragma once
// The encryption external's functions: each reads its parameters, works in
// counted blocks and sets one result (an empty text when it fails).

#include "externals/common/xblock.h"

namespace cryptext {

using fn = void (*)(extcode_table t);

// The Blowfish state of the loaded external.
struct cipher;
cipher* newcipher();
void freecipher(cipher* c);
cipher* current();

// Encodings.
void urlencode(extcode_table t);
void urldecode(extcode_table t);
void encodebase64(extcode_table t);
void decodebase64(extcode_table t);
void binarytohex(extcode_table t);
void hextobinary(extcode_table t);
// Digests and NTLM.
void md5hex(extcode_table t);
void md4hex(extcode_table t);
void cramresponse(extcode_table t);
void ntlmnegotiate(extcode_table t);
void ntlmauthenticate(extcode_table t);
// Blowfish.
void setcipherkey(extcode_table t);
void encryptbinary(extcode_table t);
void decryptbinary(extcode_table t);
void encrypttotext(extcode_table t);
void decryptfromtext(extcode_table t);
// Items, lines and the small functions.
void takevariableitem(extcode_table t);
void gettextitem(extcode_table t);
void findtextitem(extcode_table t);
void wraplines(extcode_table t);
void convertlineends(extcode_table t);
void stripnulls(extcode_table t);
void countoccurrences(extcode_table t);
void xorbytes(extcode_table t);
void joinbinary(extcode_table t);
void leadinginteger(extcode_table t);
void trailinginteger(extcode_table t);
void leadingnumber(extcode_table t);
void trailingnumber(extcode_table t);
void pathfilename(extcode_table t);
void pathfolder(extcode_table t);
void filtercharacters(extcode_table t);
void readlong(extcode_table t);
void readshort(extcode_table t);
void checksumtext(extcode_table t);
uint16_t DoChecksum(const uint8_t* text, int32_t n, uint16_t initial);

}  // namespace cryptext
