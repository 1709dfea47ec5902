#pragma once
// The token form of a notation path: the bytes a chain of items is stored
// as inside a tokenised calculation, in an item-reference value and in a
// field reference. The whole format is here (writer, reader, examiner and
// the re-encoding of stored names to UTF-8); the item base forwards its
// token members to these.
//
// A chain is the marker 126, a reserved byte (0), a count byte and that many
// item tokens from the top of the chain down to the leaf. An item token is a
// header byte (bits 0-2 kind, 2 meaning that a kind byte follows; bits 3-5
// length code: 0-4 the length itself, 5 one length byte, 6 two length bytes
// big-endian, 7 invalid; bit 6 hidden; bit 7 by-ident), the kind byte, the
// length bytes and the data. Numbers in the data are big-endian, as wide as
// their value needs (1, 2 or 4 bytes).

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "platform/types.h"

class bsfldval;
struct hptr;

// Kinds of item token.
enum : ntytype {
  ntyAttnum = 0,      // an attribute number
  ntyName = 1,        // a member name
  ntyExtended = 2,    // not a kind: the kind byte follows
  ntyIdent = 3,       // a member's ident number
  ntyUnresName = 4,   // an unresolved name, never looked up when read
  ntyUnresText = 5,   // square-bracket text
  ntyUnresPlist = 6,  // a tokenised parameter list
  ntyUnresIdent = 7,  // an unresolved ident number
  ntyCustomAtt = 8,   // a custom attribute name
  ntyTreeNode = 9,    // a tree list node: instance, field and node numbers
};

class nottokens {
 public:
  // The first byte of a chain.
  static constexpr uchar kChainMarker = 126;
  // The bytes before the first item token.
  static constexpr int32_t kChainHeader = 3;
  // Data longer than this cannot be written.
  static constexpr int32_t kMaxData = 65534;
  // The data length of a tree node token.
  static constexpr int32_t kTreeNodeLength = 12;

  // Error codes of the re-encoding.
  static constexpr int16_t kErrUnreadable = 25264;  // a token that cannot be read
  static constexpr int16_t kErrNoCharacters = 25265;  // a kind without character data
  static constexpr int16_t kErrTooLong = 25266;     // converted data over 65534 bytes

  // Writes the chain ending at item. With whole set, a chain that stands
  // for a simple field reference is written as the field reference token.
  // A null buffer only computes the length. False when the capacity is
  // below 3, a token does not fit or an item fails.
  // Reads a tree list node's token (its 12 bytes) into a new item, null
  // when it names no live node; set at start-up by the layer that holds
  // tree lists, null until then.
  // Installed while the program loads, before any thread runs; only read
  // after.
  using treenodereader = tqitemref* (*)(const uchar* data, int32_t datalen);
  static treenodereader readtreenode;

  static bool fulltoken(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buf, int32_t& len,
                        uchar whole);
  // The base item's own token: kind 0 with its attribute number, else kind 1
  // with its name (UTF-8 when the item's UTF-8 flag is set).
  static bool token1default(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buf, int32_t& len);
  // Appends one item token at len. False, writing nothing, when it does not
  // fit in capacity or the data is over 65534 bytes. A null buf only
  // advances len; null data leaves the data bytes unwritten.
  static bool addtoken(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len, ntytype kind,
                       const uchar* data, int32_t datalen, uchar hidden, uchar byident);
  // The same with a number as data, 1, 2 or 4 bytes wide by its value.
  static bool addtoken(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len, ntytype kind,
                       int32_t number, uchar hidden, uchar byident);
  // Encodes a number big-endian in 1, 2 or 4 bytes; answers the width.
  static int32_t putnumber(int32_t number, uchar out[4]);
  // Reads a number of 1 (unsigned), 2 (unsigned, or signed with sign2) or
  // 4 (signed) bytes; false for any other width.
  static bool getnumber(const uchar* data, int32_t datalen, uchar sign2, int32_t& number);
  // Reads the item token at pos; false when it does not fit before end or
  // its length code is 7. On success pos is past the token.
  static bool nexttoken(const locptype& loc, const uchar* buf, int32_t& pos, int32_t end, ntytype& kind,
                        uchar& hidden, uchar& byident, int32_t& datapos, int32_t& datalen);
  // Builds a chain from the stored form at pos (a chain, or a field
  // reference token); end is the end of the bytes on entry and the position
  // after the chain on return. False with item null when it cannot be read.
  static bool setfromtoken(tqitemref*& item, const locptype& loc, const uchar* buf, int32_t pos, int32_t& end);
  // Appends the examination pieces of the chain at pos and sets end after
  // it. Nothing when the byte at pos is not 126.
  static void examtoken(const locptype& loc, const uchar* buf, int32_t pos, int32_t& end, hptr& exam);
  // Re-encodes one item token's data to UTF-8 and writes the new token into
  // out (emptied first); 0 or an error code.
  static int16_t reencodeToken(const locptype& loc, ntytype kind, const uchar* data, int32_t datalen, uchar hidden,
                               uchar byident, const uchar* exam, bsfldval& out);
  // Appends one item token to out; 0 or 25266 when the data is too long.
  static int16_t outputToken(ntytype kind, uchar hidden, uchar byident, const uchar* data, int32_t datalen,
                             bsfldval& out);
};
