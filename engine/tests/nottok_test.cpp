// The stored form of notation paths: golden bytes for every token kind, the
// bounds of the reader and the round trip chain -> bytes -> chain -> bytes.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqiunres.h"

namespace {

using bytes = std::vector<uchar>;

locptype loc;

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

bytes cat(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One token written with addtoken into a fresh buffer.
bytes onetoken(ntytype kind, const bytes& data, uchar hidden = 0, uchar byident = 0) {
  // Eight bytes beyond the data leave room for the header, which is 3 bytes at most in these
  // tests. An empty result means that addtoken refused, as even an empty name has its one header
  // byte.
  bytes buf(data.size() + 8);
  int32_t len = 0;
  if (!nottokens::addtoken(loc, static_cast<int32_t>(buf.size()), buf.data(), len, kind, data.data(),
                           static_cast<int32_t>(data.size()), hidden, byident))
    return {};
  buf.resize(static_cast<size_t>(len));
  return buf;
}

// Numbers take the overload of addtoken that picks the data width itself, by the rule NumberWidths
// checks; 16 bytes are ample for a header and at most 4 data bytes.
bytes numbertoken(ntytype kind, int32_t n, uchar hidden = 0, uchar byident = 0) {
  bytes buf(16);
  int32_t len = 0;
  if (!nottokens::addtoken(loc, 16, buf.data(), len, kind, n, hidden, byident)) return {};
  buf.resize(static_cast<size_t>(len));
  return buf;
}

// The token of a whole chain.
bytes chaintoken(tqitemref* leaf, uchar whole = 1) {
  int32_t need = 0;
  // Measures first with a null buffer, then writes into exactly that many bytes, so a difference
  // between the two passes shows up as a failed write or in the length check.
  if (!leaf->fulltoken(loc, 30000, nullptr, need, whole)) return {};
  bytes buf(static_cast<size_t>(need));
  int32_t len = 0;
  if (!leaf->fulltoken(loc, need, buf.data(), len, whole)) return {};
  EXPECT_EQ(len, need);
  return buf;
}

bsfldval binary(const bytes& b) {
  bsfldval v;
  v.setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
  return v;
}

bsfldval chars(const char* s) {
  bsfldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(std::strlen(s)), 0);
  return v;
}

// Reads a chain; the leaf (owned by the caller) or null.
tqitemref* read(const bytes& b, int32_t& end) {
  tqitemref* item = nullptr;
  // end goes in as the limit and comes back as the position after the chain. A failed read must
  // also leave item null, so that no half-read chain is left for someone to free.
  end = static_cast<int32_t>(b.size());
  if (!tqitemref::setfromtoken(item, loc, b.data(), 0, end)) {
    EXPECT_EQ(item, nullptr);
    return nullptr;
  }
  return item;
}

tqitemref* read(const bytes& b) {
  int32_t end = 0;
  return read(b, end);
}

// A hidden root with square-bracket text, a parameter list, an ident and a
// name under it (leaf last).
tqitemref* unresolvedchain() {
  // Built from the top down, each new item taking the one before as its parent, so the returned
  // leaf holds the whole chain and deleting it frees all five.
  tqitemref* root = tqiRoot::make();
  root->setimplied(1);
  auto* name = new tqiUnresName(chars("abcd"), nullptr);
  name->setparent(root, 0);
  auto* ident = new tqiUnresIdent(300, nullptr);
  ident->setparent(name, 0);
  auto* textitem = new tqiUnresText(binary({'x', 1, 0x31, 0x5D, 'y'}), nullptr);
  textitem->setparent(ident, 0);
  auto* plist = new tqiUnresPlist(binary({0}), nullptr);
  plist->setparent(textitem, 0);
  return plist;
}

// ---------------------------------------------------------------- the item token

TEST(NotationTokens, GoldenItemTokens) {
  const bytes twelve = {0, 0, 0, 7, 0, 0, 0, 3, 0, 1, 0, 2};
  struct row {
    const char* what;
    bytes got;
    bytes want;
  };
  // The first byte packs four things: the low three bits are the kind, the next three a length
  // code, 0x40 means hidden and 0x80 by ident. Length codes 0 to 4 are the length itself, 5
  // announces one length byte and 6 two. A hidden attribute 64 is thus 0x40 + 0x08 + 0 = 0x48,
  // then the number 0x40. Kind 2 means that the real kind follows in a byte of its own, before any
  // length byte: a tree node is 0x2A, 9, 12, then its 12 bytes.
  const row rows[] = {
      {"attribute 60", numbertoken(ntyAttnum, 60), {0x08, 0x3C}},
      {"hidden attribute 64", numbertoken(ntyAttnum, 64, 1), {0x48, 0x40}},
      {"attribute 300", numbertoken(ntyAttnum, 300), {0x10, 0x01, 0x2C}},
      {"name of 4 bytes: code 4, no length byte", onetoken(ntyName, text("abcd")), cat({0x21}, text("abcd"))},
      {"name of 5 bytes: code 5, one length byte", onetoken(ntyName, text("abcde")), cat({0x29, 5}, text("abcde"))},
      {"empty name", onetoken(ntyName, {}), {0x01}},
      {"ident by number", numbertoken(ntyIdent, 7, 0, 1), {0x8B, 7}},
      {"unresolved name", onetoken(ntyUnresName, text("ab")), cat({0x14}, text("ab"))},
      {"unresolved text", onetoken(ntyUnresText, {'x', 1, 0x31, 0x5D}), {0x25, 'x', 1, 0x31, 0x5D}},
      {"parameter list", onetoken(ntyUnresPlist, {0}), {0x0E, 0}},
      {"unresolved ident", numbertoken(ntyUnresIdent, 300, 0, 1), {0x97, 0x01, 0x2C}},
      {"custom attribute: kind bits 2, kind byte 8", onetoken(ntyCustomAtt, text("$x")), cat({0x12, 8}, text("$x"))},
      {"tree node: 12 bytes", onetoken(ntyTreeNode, twelve), cat({0x2A, 9, 12}, twelve)},
  };
  for (const row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;

  // 256 is the first length that no longer fits one byte, so code 6 is used with the length as
  // 0x01 0x00, high byte first: 3 + 256 = 259 bytes.
  const bytes long256(256, 'n');
  const bytes got = onetoken(ntyName, long256);
  ASSERT_EQ(got.size(), 259u);
  EXPECT_EQ(bytes(got.begin(), got.begin() + 3), (bytes{0x31, 0x01, 0x00}));
}

TEST(NotationTokens, NumberWidths) {
  struct row {
    int32_t n;
    bytes data;
  };
  // Numbers take 1, 2 or 4 bytes, high byte first, and never 3: 65535 still fits 2, 65536 needs 4.
  // Negative numbers take all 4, since a shorter form would read back as a positive ident.
  const row rows[] = {{0, {0}},
                      {255, {0xFF}},
                      {256, {0x01, 0x00}},
                      {65535, {0xFF, 0xFF}},
                      {65536, {0x00, 0x01, 0x00, 0x00}},
                      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
                      {INT32_MIN, {0x80, 0, 0, 0}}};
  for (const row& r : rows) {
    uchar out[4];
    const int32_t w = nottokens::putnumber(r.n, out);
    EXPECT_EQ(bytes(out, out + w), r.data) << r.n;
    int32_t back = 0;
    ASSERT_TRUE(nottokens::getnumber(out, w, 0, back));
    EXPECT_EQ(back, r.n);
  }
  // Attribute numbers read two bytes signed, idents unsigned.
  const uchar two[2] = {0xFF, 0xFE};
  int32_t n = 0;
  // The third argument asks for a signed reading: 0xFFFE is -2 with it and 65534 without.
  ASSERT_TRUE(nottokens::getnumber(two, 2, 1, n));
  EXPECT_EQ(n, -2);
  ASSERT_TRUE(nottokens::getnumber(two, 2, 0, n));
  EXPECT_EQ(n, 65534);
  EXPECT_FALSE(nottokens::getnumber(two, 3, 0, n));
  EXPECT_FALSE(nottokens::getnumber(two, 0, 0, n));
}

TEST(NotationTokens, WritingIsBoundedAndAllOrNothing) {
  const bytes data = text("abcde");  // 2 header bytes + 5
  bytes buf(16, 0xEE);
  // The token needs 7 bytes and starts at offset 3, so a limit of 9 is one too small and 10 just
  // enough. The limit counts from the start of the buffer, not from len. The 0xEE fill shows that
  // a refused write touches no byte, not even for the header.
  int32_t len = 3;
  EXPECT_FALSE(nottokens::addtoken(loc, 9, buf.data(), len, ntyName, data.data(), 5, 0, 0));
  EXPECT_EQ(len, 3);
  EXPECT_EQ(buf, bytes(16, 0xEE));
  EXPECT_TRUE(nottokens::addtoken(loc, 10, buf.data(), len, ntyName, data.data(), 5, 0, 0));
  EXPECT_EQ(len, 10);

  // A null buffer only measures; null data leaves the data bytes alone.
  len = 0;
  EXPECT_TRUE(nottokens::addtoken(loc, 100, nullptr, len, ntyName, data.data(), 5, 0, 0));
  EXPECT_EQ(len, 7);
  bytes room(7, 0xEE);
  len = 0;
  // With null data the header is written and the room for the data reserved, so a caller can fill
  // in the 5 bytes itself.
  EXPECT_TRUE(nottokens::addtoken(loc, 7, room.data(), len, ntyName, nullptr, 5, 0, 0));
  EXPECT_EQ(room, (bytes{0x29, 5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

  // 65534 bytes can be written, 65535 cannot; kind 2 is never written; a
  // capacity near the top of the range does not overflow.
  const bytes big(65535, 'z');
  len = 0;
  EXPECT_TRUE(nottokens::addtoken(loc, 70000, nullptr, len, ntyName, big.data(), 65534, 0, 0));
  EXPECT_EQ(len, 65534 + 3);
  len = 0;
  EXPECT_FALSE(nottokens::addtoken(loc, 70000, nullptr, len, ntyName, big.data(), 65535, 0, 0));
  EXPECT_EQ(len, 0);
  EXPECT_FALSE(nottokens::addtoken(loc, 100, nullptr, len, ntyExtended, data.data(), 1, 0, 0));
  // Starting 2 below INT32_MAX, adding the 7 bytes to len would overflow a signed number, so the
  // bounds check cannot rest on that sum.
  len = INT32_MAX - 2;
  EXPECT_FALSE(nottokens::addtoken(loc, INT32_MAX, nullptr, len, ntyName, data.data(), 5, 0, 0));
  EXPECT_EQ(len, INT32_MAX - 2);
}

// ---------------------------------------------------------------- reading one token

TEST(NotationTokens, NextTokenReadsEveryGoldenForm) {
  const bytes twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct row {
    bytes token;
    ntytype kind;
    uchar hidden, byident;
    int32_t datapos, datalen;
  };
  // datapos shows the header's length: 1 when the data length sits in the first byte, 2 with a
  // length byte or a kind byte, 3 with both or with two length bytes.
  const row rows[] = {
      {{0x48, 0x3C}, ntyAttnum, 1, 0, 1, 1},
      {cat({0x21}, text("abcd")), ntyName, 0, 0, 1, 4},
      {cat({0x29, 5}, text("abcde")), ntyName, 0, 0, 2, 5},
      {cat({0x31, 1, 0}, bytes(256, 'q')), ntyName, 0, 0, 3, 256},
      {{0x97, 0x01, 0x2C}, ntyUnresIdent, 0, 1, 1, 2},
      {cat({0x12, 8}, text("$x")), ntyCustomAtt, 0, 0, 2, 2},
      {cat({0x2A, 9, 12}, twelve), ntyTreeNode, 0, 0, 3, 12},
      {{0x01}, ntyName, 0, 0, 1, 0},
  };
  for (const row& r : rows) {
    int32_t pos = 0;
    // Starting values that no row expects, so that an output the reader forgot to set does not
    // pass by chance.
    ntytype kind = -1;
    uchar hidden = 9, byident = 9;
    int32_t datapos = -1, datalen = -1;
    // The token may end exactly at the end of the bytes.
    ASSERT_TRUE(tqitemref::nexttoken(loc, r.token.data(), pos, static_cast<int32_t>(r.token.size()), kind, hidden,
                                     byident, datapos, datalen));
    EXPECT_EQ(pos, static_cast<int32_t>(r.token.size()));
    EXPECT_EQ(kind, r.kind);
    EXPECT_EQ(hidden, r.hidden);
    EXPECT_EQ(byident, r.byident);
    EXPECT_EQ(datapos, r.datapos);
    EXPECT_EQ(datalen, r.datalen);
    // One byte fewer never reads.
    pos = 0;
    EXPECT_FALSE(tqitemref::nexttoken(loc, r.token.data(), pos, static_cast<int32_t>(r.token.size()) - 1, kind,
                                      hidden, byident, datapos, datalen));
    EXPECT_EQ(pos, 0);
  }
  // Length code 7 is invalid, whatever follows.
  const bytes seven = {0x39, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t pos = 0;
  ntytype kind;
  uchar hidden, byident;
  int32_t datapos, datalen;
  EXPECT_FALSE(tqitemref::nexttoken(loc, seven.data(), pos, 9, kind, hidden, byident, datapos, datalen));
  // Reading starts at pos and stays within end.
  const bytes two = {0x08, 0x3C, 0x08, 0x40};
  pos = 2;
  EXPECT_TRUE(tqitemref::nexttoken(loc, two.data(), pos, 4, kind, hidden, byident, datapos, datalen));
  EXPECT_EQ(datapos, 3);
  EXPECT_EQ(pos, 4);
  EXPECT_FALSE(tqitemref::nexttoken(loc, two.data(), pos, 4, kind, hidden, byident, datapos, datalen));
}

// ---------------------------------------------------------------- whole chains

TEST(NotationTokens, ChainGoldenBytesAndRoundTrip) {
  // The root alone.
  tqitemref* root = tqiRoot::make();
  // A chain starts with 0x7E, a reserved byte and the number of items, then one token for each
  // item from the root down. The root itself is attribute 60, 0x08 0x3C.
  EXPECT_EQ(chaintoken(root), (bytes{0x7E, 0, 1, 0x08, 0x3C}));
  delete root;

  // A hidden root with an attribute under it.
  root = tqiRoot::make();
  root->setimplied(1);
  tqitemref* att = root->makeattitem(loc, 64, 0);
  ASSERT_NE(att, nullptr);
  const bytes golden = {0x7E, 0, 2, 0x48, 0x3C, 0x08, 0x40};
  EXPECT_EQ(chaintoken(att), golden);
  delete att;

  tqitemref* back = read(golden);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->anum(), 64);
  ASSERT_NE(back->validparent(), nullptr);
  EXPECT_EQ(back->validparent()->kind(), tqiRoot::kRootKind);
  EXPECT_EQ(back->validparent()->implied(), 1);
  EXPECT_EQ(chaintoken(back), golden);
  delete back;
}

TEST(NotationTokens, UnresolvedItemsGoldenBytesAndRoundTrip) {
  tqitemref* chain = unresolvedchain();
  const bytes golden = {0x7E, 0,    5,    0x48, 0x3C,                 // hidden root
                        0x24, 'a',  'b',  'c',  'd',                  // name
                        0x97, 0x01, 0x2C,                             // ident 300, by ident
                        0x2D, 5,    'x',  1,    0x31, 0x5D, 'y',      // square-bracket text
                        0x0E, 0};                                     // empty parameter list
  EXPECT_EQ(chaintoken(chain), golden);

  int32_t end = 0;
  bytes stored = golden;
  stored.push_back(0x99);  // bytes after the chain are not read
  tqitemref* back = read(stored, end);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(end, static_cast<int32_t>(golden.size()));
  EXPECT_TRUE(back->isequal(loc, chain));
  const itemtype kinds[] = {7, 6, 5, 4, 1};
  int i = 0;
  for (tqitemref* p = back; p != nullptr; p = p->validparent()) EXPECT_EQ(p->kind(), kinds[i++]);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(chaintoken(back), golden);
  delete back;
  delete chain;
}

TEST(NotationTokens, FullTokenCapacity) {
  tqitemref* root = tqiRoot::make();
  bytes buf(8, 0);
  int32_t len = 99;
  // 2 bytes are fewer than the 3 of the chain header, and 4 leave no room for the whole root
  // token; 5 is the exact need.
  EXPECT_FALSE(root->fulltoken(loc, 2, buf.data(), len, 0));
  len = 99;
  EXPECT_TRUE(root->fulltoken(loc, 30000, nullptr, len, 0));
  EXPECT_EQ(len, 5);
  EXPECT_FALSE(root->fulltoken(loc, 4, buf.data(), len, 0));
  EXPECT_TRUE(root->fulltoken(loc, 5, buf.data(), len, 0));
  EXPECT_EQ(len, 5);
  delete root;
}

TEST(NotationTokens, ChainOfMoreThan255ItemsIsNotWritten) {
  tqitemref* leaf = tqiRoot::make();
  // 255 attributes and the root make 256 items, one more than the count byte can hold. The chain
  // can be built in memory; only its stored form is refused.
  for (int i = 0; i < 255; ++i) leaf = leaf->makeattitem(loc, 64, 0);
  int32_t len = 0;
  // 256 items cannot be counted in the count byte.
  EXPECT_FALSE(leaf->fulltoken(loc, 30000, nullptr, len, 0));
  delete leaf;
}

TEST(NotationTokens, ReaderChainShapes) {
  struct row {
    const char* what;
    bytes token;
    itemtype leafkind;
    short leafanum;
    int depth;         // items in the chain read
    uchar tophidden;   // the top item's hidden flag
  };
  // Stored chains may leave out the root. A first token such as attribute 68 gets a hidden root
  // put above it, so one token gives depth 2; attributes 13 and 57 start a chain on their own, and
  // a first unresolved ident gets a visible root. A count larger than the tokens present is no
  // error: count 9 with two tokens gives a chain of two.
  const row rows[] = {
      {"first token attribute 60: a visible root", {0x7E, 0, 1, 0x08, 60}, 1, 60, 1, 0},
      {"another attribute gets a hidden root", {0x7E, 0, 1, 0x08, 68}, 0, 68, 2, 1},
      {"attribute 13 stands alone", {0x7E, 0, 1, 0x08, 13}, 0, 13, 1, 0},
      {"attribute 57 stands alone", {0x7E, 0, 1, 0x08, 57}, 0, 57, 1, 0},
      {"a name that is not the root's gets a hidden root", cat({0x7E, 0, 1, 0x24}, text("abcd")), 4, 0, 2, 1},
      {"the root's name is the root, case ignored", cat({0x7E, 0, 1, 0x29, 5}, text("$ROOT")), 1, 60, 1, 0},
      {"an unresolved ident under a visible root", {0x7E, 0, 1, 0x97, 0x01, 0x2C}, 5, 0, 2, 0},
      {"reserved byte ignored", {0x7E, 0x55, 1, 0x08, 60}, 1, 60, 1, 0},
      {"count above the tokens present keeps what was read", {0x7E, 0, 9, 0x48, 60, 0x08, 68}, 0, 68, 2, 1},
      {"a name no longer found reads back unresolved", cat({0x7E, 0, 2, 0x08, 64, 0x11}, text("zz")), 4, 0, 3, 1},
  };
  for (const row& r : rows) {
    tqitemref* item = read(r.token);
    ASSERT_NE(item, nullptr) << r.what;
    EXPECT_EQ(item->kind(), r.leafkind) << r.what;
    EXPECT_EQ(item->anum(), r.leafanum) << r.what;
    int depth = 0;
    tqitemref* top = item;
    for (tqitemref* p = item; p != nullptr; p = p->validparent()) {
      ++depth;
      top = p;
    }
    EXPECT_EQ(depth, r.depth) << r.what;
    EXPECT_EQ(top->implied(), r.tophidden) << r.what;
    delete item;
  }
}

TEST(NotationTokens, ReaderRejectsBadChains) {
  const bytes twelve(12, 0);
  struct row {
    const char* what;
    bytes token;
  };
  // The width must suit the kind: an ident cannot have 3 bytes, nor an attribute 4, and a tree
  // node has exactly 12. A first byte of 0x0A means that a kind byte follows, and neither 10 nor 2
  // is accepted there. 0x10 0xFF 0xFE is attribute -2. In the last row the first token is a good
  // root, yet the reader must give null and not the part it could read.
  const row rows[] = {
      {"count 0", {0x7E, 0, 0}},
      {"header cut short", {0x7E, 0}},
      {"a token running past the end", {0x7E, 0, 1, 0x29, 9, 'a'}},
      {"length code 7", {0x7E, 0, 1, 0x39}},
      {"unknown kind", {0x7E, 0, 1, 0x0A, 10, 'x'}},
      {"kind 2 given as the kind byte", {0x7E, 0, 1, 0x0A, 2, 'x'}},
      {"an ident of 3 bytes", {0x7E, 0, 1, 0x1F, 0, 0, 1}},
      {"an attribute of 4 bytes", {0x7E, 0, 1, 0x20, 0, 0, 0, 60}},
      {"attribute 0", {0x7E, 0, 1, 0x48, 0}},
      {"a negative attribute", {0x7E, 0, 2, 0x08, 60, 0x10, 0xFF, 0xFE}},
      {"a tree node of 11 bytes", cat({0x7E, 0, 1, 0x2A, 9, 11}, bytes(11, 0))},
      {"a tree node naming no instance", cat({0x7E, 0, 1, 0x2A, 9, 12}, twelve)},
      {"a bad second token discards the first", {0x7E, 0, 2, 0x08, 60, 0x39}},
  };
  for (const row& r : rows) EXPECT_EQ(read(r.token), nullptr) << r.what;

  // A stored path that is no chain is a field reference; its reader decides.
  tqitemref* item = nullptr;
  int32_t end = 0;
  EXPECT_FALSE(tqitemref::setfromtoken(item, loc, nullptr, 0, end));
  const uchar one = 0x7E;
  end = 1;
  EXPECT_FALSE(tqitemref::setfromtoken(item, loc, &one, 0, end));
  EXPECT_EQ(item, nullptr);
}

// ---------------------------------------------------------------- examining and re-encoding

TEST(NotationTokens, ExamineMapsHeaderItemsAndSquareBrackets) {
  // A number calculation to embed: tokenised by the calculation tokeniser.
  handle calc;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(tokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>("1"), 1, calc, es, ee), 0);
  bytes sq = {'x', 1};
  sq.insert(sq.end(), calc.data(), calc.data() + calc.used());
  calc.alloc(0);
  if (sq.back() == 0) sq.pop_back();  // the embedded calculation ends with its closing byte
  sq.push_back(0x5D);
  sq.push_back('y');
  // Count 3: the name ab, the square-bracket text, the name cd. The header is 3 bytes and the
  // first name 3, which puts the square-bracket token at offset 6.
  bytes chain = {0x7E, 0, 3, 0x14, 'a', 'b'};
  const bytes sqtoken = onetoken(ntyUnresText, sq);
  chain = cat(chain, sqtoken);
  chain = cat(chain, {0x14, 'c', 'd'});
  chain.push_back(0x00);  // what follows the chain

  handle map;
  // The map has to start as zeros, because a zero means that the kind does not change at that
  // byte; kindat below steps back over them.
  ASSERT_TRUE(map.calloc(static_cast<int64_t>(chain.size()) + 4));
  map.setused(0);
  hptr at{map.phan(), 0};
  addexam(0, kExamStart, at);
  int32_t end = static_cast<int32_t>(chain.size());
  tqitemref::examtoken(loc, chain.data(), 0, end, at);
  // end comes back at the byte after the chain, the trailing zero, so a caller can go on from
  // there.
  EXPECT_EQ(end, static_cast<int32_t>(chain.size()) - 1);
  // The map holds a kind where it changes: the kind of a byte is the last
  // one written at or before it.
  const uchar* m = map.data();
  auto kindat = [m](int32_t pos) {
    while (pos > 0 && m[pos] == 0) --pos;
    return m[pos];
  };
  EXPECT_EQ(kindat(0), kExamNotation);  // header
  EXPECT_EQ(kindat(5), kExamNotation);  // the first name
  EXPECT_EQ(m[6], kExamPunct);          // the square-bracket token's header
  // The header's length is the token's length less that of its data, so the offset holds whether
  // or not the calculation is short enough to go without a length byte.
  const int32_t data = 6 + static_cast<int32_t>(sqtoken.size() - sq.size());
  EXPECT_EQ(m[data], kExamLiteral);      // x
  EXPECT_EQ(m[data + 1], kExamPunct);    // byte 1
  EXPECT_EQ(kindat(data + static_cast<int32_t>(sq.size()) - 1), kExamLiteral);  // ] and y
  EXPECT_EQ(m[6 + static_cast<int32_t>(sqtoken.size())], kExamPunct);           // items after it
  map.alloc(0);

  // Not a chain: nothing.
  const uchar other[2] = {0x80, 0};
  end = 2;
  // This map is never allocated, so a write for bytes that are no chain would have nowhere to go.
  handle none;
  hptr nowhere{none.phan(), 0};
  tqitemref::examtoken(loc, other, 0, end, nowhere);
  EXPECT_EQ(end, 2);
}

TEST(NotationTokens, ReencodeNamesAndOutput) {
  bsfldval out;
  const bytes name = text("ab");
  // Hidden is 1 here, so the first byte is 0x40 for hidden, 0x10 for length 2 and 1 for the kind:
  // 0x51.
  ASSERT_EQ(tqitemref::reencodeToken(loc, ntyName, name.data(), 2, 1, 0, nullptr, &out), 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  out.getbinary(p, n, lock);
  EXPECT_EQ(bytes(p, p + n), (bytes{0x51, 'a', 'b'}));

  // Kinds without characters are refused; a custom attribute keeps its kind byte.
  EXPECT_EQ(tqitemref::reencodeToken(loc, ntyAttnum, name.data(), 1, 0, 0, nullptr, &out), 25265);
  EXPECT_EQ(tqitemref::reencodeToken(loc, ntyIdent, name.data(), 1, 0, 0, nullptr, &out), 25265);
  // The result replaces what out held, unlike outputToken below, which adds to it. The by-ident
  // flag is kept too: 0x80 + 0x10 + 2 = 0x92.
  ASSERT_EQ(tqitemref::reencodeToken(loc, ntyCustomAtt, name.data(), 2, 0, 1, nullptr, &out), 0);
  out.getbinary(p, n, lock);
  EXPECT_EQ(bytes(p, p + n), (bytes{0x92, 8, 'a', 'b'}));

  // outputToken appends; data over 65534 bytes is 25266 and writes nothing.
  bsfldval two;
  ASSERT_EQ(tqitemref::outputToken(ntyAttnum, 0, 0, name.data(), 1, two), 0);
  ASSERT_EQ(tqitemref::outputToken(ntyAttnum, 0, 0, name.data(), 1, two), 0);
  two.getbinary(p, n, lock);
  EXPECT_EQ(bytes(p, p + n), (bytes{0x08, 'a', 0x08, 'a'}));
  const bytes big(65535, 'b');
  // 65535 is one above the limit; the length of 4 afterwards, two tokens of 2 bytes, shows that
  // nothing was added.
  EXPECT_EQ(tqitemref::outputToken(ntyName, 0, 0, big.data(), 65535, two), 25266);
  EXPECT_EQ(two.getbinlen(), 4);
}

}  // namespace
