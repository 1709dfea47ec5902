// The encryption external called from method text: each function against
// a table of cases, the published test vectors for MD4, MD5, HMAC-MD5,
// CRAM-MD5, Blowfish and NTLMv2, and no secret in any error text.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "plugins/tests/xfolder.h"

namespace {

struct textcase {
  const char* expression;
  const char* expected;
};

class Cryptext : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<exttest::xfolder>("cryptext", std::initializer_list<const char*>{"cryptext"});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  // The text a calculation gives, in a method that loads the external first.
  std::string calc(const std::string& expression, const std::string& before = "") {
    return run("load external cryptext\n" + before + "set s to " + expression).s;
  }
  // The same for a text of any length (the runner's own variables hold 100
  // characters): the calculation goes into a variable of its own.
  std::string calcbig(const std::string& expression) {
    const int32_t cls = runner();
    str255 name("big", kCsetNative);
    finfotype info;
    info.type = kCharacter;
    info.length = 100000;
    short fieldno = 0;
    uchar renamed = 0;
    EXPECT_EQ(tqclientnames::addlocvar(classloc(host.get(), cls), 121, 0, 0, name, info, fieldno, renamed), 0);
    runin(cls, "load external cryptext\nset big to " + expression);
    crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
    if (!row) return std::string();
    fldval v;
    row->getfval(fieldno, 127, 255, v);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getchar(kCsetPlatform, p, n, lock, 0);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(p ? n : 0));
  }
  // Each case's calculation against the text it must give.
  void runcases(const std::vector<textcase>& cases);
  std::unique_ptr<exttest::xfolder> folder;
};

void Cryptext::runcases(const std::vector<textcase>& cases) {
  for (const textcase& c : cases) EXPECT_EQ(calc(c.expression), c.expected) << c.expression;
}

}  // namespace

TEST_F(Cryptext, Encodings) {
  const std::vector<textcase> cases = {
      {"EncodeBase64('a')", "YQ=="},
      {"EncodeBase64('ab')", "YWI="},
      {"EncodeBase64('abc')", "YWJj"},
      {"EncodeBase64('')", ""},
      {"EncodeBase64()", ""},
      {"DecodeBase64(concat('QUJD',chr(13),chr(10),'REVG'))", "ABCDEF"},
      {"DecodeBase64('QUJD=REVG')", "ABC"},
      {"DecodeBase64('QUJD REVG')", "ABC"},
      {"DecodeBase64('QQ')", "A"},
      {"BinaryToHex(HexToBinary('00AB'))", "00ab"},
      {"BinaryToHex(HexToBinary('00ab'))", "00ab"},
      {"BinaryToHex(HexToBinary('ABC'))", "ab"},
      {"BinaryToHex(DecodeBase64(EncodeBase64(HexToBinary('00ff10'))))", "00ff10"},
      {"UrlEncode('a b&c')", "a%20b%26c"},
      {"UrlEncode('50%')", "50%25"},
      {"UrlEncode('%41')", "%41"},
      {"UrlEncode('a')", "%61"},
      {"UrlEncode('a+b=c?/')", "a+b=c?/"},
      {"UrlEncode(concat('x',chr(13),'y'),1)=concat('x',chr(13),chr(10),'y')", "1"},
      {"UrlEncode(concat('x',chr(13),chr(10),'y'),1)=concat('x',chr(13),chr(10),'y')", "1"},
      {"UrlEncode(concat('x',chr(13),'y'))=concat('x',chr(13),'y')", "1"},
      {"UrlDecode('a+b%2Fc')", "a b/c"},
      {"UrlDecode('%zz')", "%zz"},
      {"UrlDecode(concat('a',chr(10),'b',chr(13)))=concat('ab',chr(13))", "1"},
      {"UrlDecode(concat('a',chr(10),'b'),1)=concat('a',chr(10),'b')", "1"},
  };
  runcases(cases);
}

// RFC 1320 and RFC 1321's test suites, and zero bytes inside a value.
TEST_F(Cryptext, DigestsMatchThePublishedSuites) {
  const std::vector<textcase> cases = {
      {"Md5Hex('')", "d41d8cd98f00b204e9800998ecf8427e"},
      {"Md5Hex('a')", "0cc175b9c0f1b6a831c399e269772661"},
      {"Md5Hex('abc')", "900150983cd24fb0d6963f7d28e17f72"},
      {"Md5Hex('message digest')", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"Md5Hex('abcdefghijklmnopqrstuvwxyz')", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"Md4Hex('')", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {"Md4Hex('a')", "bde52cb31de33e46245e05fbdbd6fb24"},
      {"Md4Hex('abc')", "a448017aaf21d8525fc10ae87aa6729d"},
      {"Md4Hex('message digest')", "d9130a8164549fe818874806e1c7014b"},
      {"Md4Hex('12345678901234567890123456789012345678901234567890123456789012345678901234567890')",
       "e33b4ddc9c38f2199c3e7b164fcc0536"},
      {"Md5Hex()", ""},
  };
  runcases(cases);
  // A value holding zero bytes is digested whole (MD5 of 'a', 0, 'b').
  EXPECT_EQ(calc("Md5Hex(DecryptBinary(EncryptBinary(HexToBinary('610062'))))", "set n to SetCipherKey('k')\n"),
            "70350f6027bce3713f6b76473084309b");
}

namespace {

std::string hmachex(const std::string& key, const std::string& text) {
  unsigned char d[16];
  unsigned int n = 0;
  HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), d, &n);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) (out += hex[d[i] >> 4]) += hex[d[i] & 15];
  return out;
}

std::string frombase64(const std::string& text) {
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n) - (text.size() - text.find_last_not_of('=') - 1));
  return out;
}

std::string tobase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

uint32_t le(const std::string& m, size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(m[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

// RFC 2195's example, and RFC 2202's HMAC-MD5 cases through the response.
TEST_F(Cryptext, CramMd5Responses) {
  EXPECT_EQ(calc("CramMd5Response('PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+','tim','tanstaaftanstaaf')"),
            "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
  EXPECT_EQ(calc("DecodeBase64(CramMd5Response(EncodeBase64('what do ya want for nothing?'),'u','Jefe'))"),
            "u 750c783e6ab0b503eaa86e310a5db738");
  // A key longer than the block is digested first; one of exactly 64 bytes is not.
  for (size_t n : {64u, 65u, 80u}) {
    const std::string key(n, 'k');
    EXPECT_EQ(calc("DecodeBase64(CramMd5Response(EncodeBase64('text'),'u','" + key + "'))"),
              "u " + hmachex(key, "text"))
        << n;
  }
  EXPECT_EQ(calc("CramMd5Response('PDE4OT4=','tim','')"), "");
  EXPECT_EQ(calc("CramMd5Response('','tim','pw')"), "");
  EXPECT_EQ(calc("CramMd5Response('PDE4OT4=','tim')"), "");
}

// Each half of a block is read least significant byte first: the standard
// vector (key a-z, plain text BLOWFISH, cipher 324ED0FEF413A203) with its
// halves reversed.
TEST_F(Cryptext, BlowfishMatchesTheStandardVector) {
  const std::string key = "set n to SetCipherKey('abcdefghijklmnopqrstuvwxyz')\n";
  EXPECT_EQ(calc("BinaryToHex(EncryptBinary('WOLBHSIF'))", key), "fed04e3203a213f400000000");
  EXPECT_EQ(calc("EncryptToText('WOLBHSIF')", key), "%FE%D0%4E%32%03%A2%13%F4");
  // Another published vector: key 'Who is John Galt?', FEDCBA9876543210 -> CC91732B8022F684.
  EXPECT_EQ(calc("BinaryToHex(EncryptBinary(HexToBinary('98badcfe10325476')))", "set n to SetCipherKey('Who is John Galt?')\n"),
            "2b7391cc84f62280" "00000000");
}

TEST_F(Cryptext, BlowfishFramesAndRoundTrips) {
  const std::string key = "set n to SetCipherKey('secret key')\n";
  const std::vector<textcase> cases = {
      {"len(BinaryToHex(EncryptBinary('12345678')))", "24"},
      {"right(BinaryToHex(EncryptBinary('12345678')),8)", "00000000"},
      {"right(BinaryToHex(EncryptBinary('hello')),8)", "03000000"},
      {"len(BinaryToHex(EncryptBinary('hello')))", "24"},
      {"BinaryToHex(EncryptBinary(''))", "00000000"},
      {"DecryptBinary(EncryptBinary('hello world, twice over'))", "hello world, twice over"},
      {"BinaryToHex(DecryptBinary(EncryptBinary(HexToBinary('00010000ff'))))", "00010000ff"},
      {"len(EncryptToText('hello'))", "24"},
      {"DecryptFromText(EncryptToText('hello'))", "hello"},
  };
  for (const textcase& c : cases) EXPECT_EQ(calc(c.expression, key), c.expected) << c.expression;
  // Without a key (and after a reload) the functions answer 1; an empty key sets none.
  EXPECT_EQ(calc("EncryptBinary('x')"), "1");
  EXPECT_EQ(calc("EncryptBinary('x')", "set n to SetCipherKey('')\n"), "1");
  EXPECT_EQ(run("load external cryptext\nset n to SetCipherKey('')").n, 1);
  EXPECT_EQ(run("load external cryptext\nset n to SetCipherKey('k')").n, 0);
  // A key's bytes past the 72nd change nothing.
  const std::string k72(72, 'q');
  EXPECT_EQ(calc("EncryptToText('abcdefgh')", "set n to SetCipherKey('" + k72 + "')\n"),
            calc("EncryptToText('abcdefgh')", "set n to SetCipherKey('" + k72 + "zzzzzzzz')\n"));
  // A value whose last word is 8 or more has no trailer; a last incomplete block stays as it is.
  EXPECT_EQ(calc("Md5Hex(DecryptBinary(HexToBinary('0000000009')))", key), "3c67ebd0d76337e01b6d0dec974af958");
  // Zero bytes inside a decrypted value stay; StripNulls takes them out.
  EXPECT_EQ(calc("StripNulls(DecryptBinary(EncryptBinary(HexToBinary('610062'))))", key), "ab");
  EXPECT_EQ(calc("len(StripNulls(DecryptBinary(EncryptBinary(HexToBinary('000000')))))", key), "0");
  EXPECT_EQ(calc("len(DecryptBinary(EncryptBinary(HexToBinary('000000'))))", key), "3");
  EXPECT_EQ(calc("len(DecryptBinary(HexToBinary('000000000000000009000000')))", key), "12");
}

// The negotiate message, and the authenticate message to the challenge of
// the published NTLMv2 example (user "user", password "SecREt01", domain
// "DOMAIN": NTLMv2 hash 04b8e0ba74289cc540826bab1dee63ae).
TEST_F(Cryptext, NtlmMessages) {
  const std::string negotiate = frombase64(calc("NtlmNegotiate()"));
  EXPECT_EQ(calc("len(NtlmNegotiate())"), "44");
  ASSERT_EQ(negotiate.size(), 32u);
  EXPECT_EQ(negotiate.substr(0, 8), std::string("NTLMSSP\0", 8));
  EXPECT_EQ(le(negotiate, 8, 4), 1u);
  EXPECT_EQ(le(negotiate, 12, 4), 0x00088205u);
  EXPECT_EQ(negotiate.substr(16), std::string(16, '\0'));

  const std::string target = std::string("D\0O\0M\0A\0I\0N\0", 12);
  const std::string info = unhex(
      "02000c0044004f004d00410049004e0001000c005300450052005600450052000400140064006f006d00610069006e002e0063006f006d00"
      "030022007300650072007600650072002e0064006f006d00610069006e002e0063006f006d0000000000");
  std::string challenge(48, '\0');
  challenge.replace(0, 8, std::string("NTLMSSP\0", 8));
  challenge[8] = 2;
  challenge[12] = challenge[14] = static_cast<char>(target.size());
  challenge[16] = 48;
  challenge.replace(24, 8, unhex("0123456789abcdef"));
  challenge[40] = challenge[42] = static_cast<char>(info.size());
  challenge[44] = static_cast<char>(48 + target.size());
  challenge += target + info;
  const std::string v2hash = unhex("04b8e0ba74289cc540826bab1dee63ae");
  const std::string call = "NtlmAuthenticate('" + tobase64(challenge) + "','user','SecREt01','WORKSTATION')";
  const std::string m = frombase64(calcbig(call));
  ASSERT_GT(m.size(), 64u);
  EXPECT_EQ(m.substr(0, 8), std::string("NTLMSSP\0", 8));
  EXPECT_EQ(le(m, 8, 4), 3u);
  EXPECT_EQ(le(m, 60, 4), 0x201u);
  auto field = [&](size_t at) { return m.substr(le(m, at + 4, 4), le(m, at, 2)); };
  EXPECT_EQ(field(28), target);
  EXPECT_EQ(field(36), std::string("u\0s\0e\0r\0", 8));
  EXPECT_EQ(field(44), std::string("W\0O\0R\0K\0S\0T\0A\0T\0I\0O\0N\0", 22));
  const std::string lm = field(12), nt = field(20);
  ASSERT_EQ(lm.size(), 24u);
  ASSERT_EQ(nt.size(), 16u + 28u + info.size() + 4u);
  const std::string server = unhex("0123456789abcdef"), client = lm.substr(16);
  EXPECT_EQ(nt.substr(32, 8), client);
  EXPECT_EQ(nt.substr(16, 4), std::string("\1\1\0\0", 4));
  EXPECT_EQ(nt.substr(44, info.size()), info);
  auto hex = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
  };
  EXPECT_EQ(hex(lm.substr(0, 16)), hmachex(v2hash, server + client));
  EXPECT_EQ(hex(nt.substr(0, 16)), hmachex(v2hash, server + nt.substr(16)));
  // The user's case changes nothing of the hash; the message keeps it.
  const std::string upper = frombase64(calcbig("NtlmAuthenticate('" + tobase64(challenge) + "','USER','SecREt01','W')"));
  const std::string lm2 = upper.substr(le(upper, 16, 4), 24);
  EXPECT_EQ(hex(lm2.substr(0, 16)), hmachex(v2hash, server + lm2.substr(16)));
  // Two calls differ (time and client challenge); a wrong type or an empty name gives nothing.
  EXPECT_NE(calcbig(call), calcbig(call));
  std::string type1 = challenge;
  type1[8] = 1;
  EXPECT_EQ(calc("NtlmAuthenticate('" + tobase64(type1) + "','user','SecREt01','W')"), "");
  EXPECT_EQ(calc("NtlmAuthenticate('" + tobase64(challenge) + "','','SecREt01','W')"), "");
  EXPECT_EQ(calc("NtlmAuthenticate('" + tobase64(challenge.substr(0, 40)) + "','user','SecREt01','W')"), "");
}

TEST_F(Cryptext, DelimitedItems) {
  const std::vector<textcase> cases = {
      {"GetTextItem(2,'a,b,c',',')", "b"},
      {"GetTextItem(3,'a,b,c',',')", "c"},
      {"GetTextItem(4,'a,b,c',',')", ""},
      {"GetTextItem(0,'a,b,c',',')", ""},
      {"GetTextItem(2,'a,,c',',')", ""},
      {"GetTextItem(3,'a,,c',',')", "c"},
      {"GetTextItem(3,'a,b,',',')", ""},
      {"GetTextItem(2,'a,b,',',')", "b"},
      {"GetTextItem(2,'x--y--z','--')", "y"},
      {"GetTextItem(2,'a,\"b,c\",d',',',1)", "b,c"},
      {"GetTextItem(3,'a,\"b,c\",d',',',1)", "d"},
      {"GetTextItem(2,'a,\"b,c\",d',',')", "\"b"},
      {"GetTextItem(3,'a,\"b,c\",d',',')", "c\""},
      {"GetTextItem(2,concat('a,',chr(39),'x',chr(39)),',',1)", "x"},
      {"GetTextItem(2,'a,\"b,c',',',1)", "\"b,c"},
      {"FindTextItem('b','a,b',',')", "2"},
      {"FindTextItem('c','a,b',',')", "0"},
      {"FindTextItem('b,c','a,\"b,c\"',',',1)", "2"},
      {"FindTextItem('','a,b',',')", "0"},
  };
  runcases(cases);
  // Items taken off a variable one by one; an item number reads without taking.
  roottest::vars v = run(
      "load external cryptext\nset msg to 'one;two;three'\n"
      "set s to concat(TakeVariableItem('msg',';'),'/',msg,'/',TakeVariableItem('msg',';',2),'/',msg)");
  EXPECT_EQ(v.s, "one/two;three/three/two;three");
  v = run(
      "load external cryptext\nset msg to 'one;two;three'\n"
      "set s to concat(TakeVariableItem('msg',';'),TakeVariableItem('msg',';'),TakeVariableItem('msg',';'),'/',msg,'/',"
      "TakeVariableItem('msg',';'),'/',TakeVariableItem('msg',';',0))");
  EXPECT_EQ(v.s, "onetwothree///");
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(calc("TakeVariableItem('nosuchvariable',';')"), "");
}

TEST_F(Cryptext, LineWrappingAndEndings) {
  const std::vector<textcase> cases = {
      {"WrapLines('the quick brown fox','',chr(10),10)=concat('the quick',chr(10),'brown fox',chr(10))", "1"},
      {"WrapLines('the quick brown fox','> ',chr(10),10)=concat('> the',chr(10),'> quick',chr(10),'> brown',chr(10),'> fox',chr(10))", "1"},
      {"WrapLines('abcdefghijklmnopqrstuvwxyz','',chr(10),10)=concat('abcdefghijk',chr(10),'lmnopqrstuv',chr(10),'wxyz',chr(10))", "1"},
      {"WrapLines(concat('para one',chr(10),chr(10),'two'),'>',chr(13),10)=concat('>para one',chr(13),'>',chr(13),'>two',chr(13))", "1"},
      {"WrapLines('the quick','',chr(10),9)", ""},
      {"WrapLines('the quick','',chr(10))", ""},
      {"ConvertLineEnds(concat('a',chr(13),chr(10),'b'),chr(10))=concat('a',chr(10),'b',chr(10))", "1"},
      {"ConvertLineEnds(concat('a',chr(13),'b'),chr(13))=concat('a',chr(13),'b')", "1"},
      {"ConvertLineEnds('abc',chr(13))=concat('abc',chr(13))", "1"},
      {"ConvertLineEnds('abc','')", ""},
  };
  runcases(cases);
}

TEST_F(Cryptext, SmallFunctions) {
  const std::vector<textcase> cases = {
      {"StripNulls('abc')", "abc"},
      {"CountOccurrences('aa','aaaa')", "2"},
      {"CountOccurrences('ab','aab')", "0"},
      {"CountOccurrences('ab','abab')", "2"},
      {"CountOccurrences('','abab')", "0"},
      {"XorBytes('AB')=chr(3)", "1"},
      {"XorBytes('AA')", ""},
      {"BinaryToHex(JoinBinary('a',HexToBinary('00ff'),'b'))", "6100ff62"},
      {"BinaryToHex(JoinBinary('','',''))", ""},
      {"LeadingInteger('x12')", ""},
      {"LeadingInteger('-12ab')", "-12"},
      {"LeadingInteger('-12ab',1)", ""},
      {"LeadingInteger('-x')", "-"},
      {"TrailingInteger('ab-12')", "-12"},
      {"TrailingInteger('12-')", "-"},
      {"TrailingInteger('2024')", "2024"},
      {"LeadingNumber('-3.25.7')", "-3.25"},
      {"LeadingNumber('.5x')", ".5"},
      {"TrailingNumber('r1.2.30')", "2.30"},
      {"TrailingNumber('x-.5')", "-.5"},
      {"PathFileName('Disk:Folder:File')", "File"},
      {"PathFolder('Disk:Folder:File')", "Disk:Folder:"},
      {"PathFileName('Disk:Folder:')", ""},
      {"PathFileName('File')", "File"},
      {"FilterCharacters('  a-b c  ')", "ab c"},
      {"FilterCharacters('  a-b c  ','-')", "a-b c"},
      {"FilterCharacters('  a-b c  ','',1,1,1)", "  ab c  "},
      {"FilterCharacters('a b','',0,0)", "ab"},
      {"ReadShort('ab',0)", ""},
      {"ReadShort('abc',0)", "25185"},
      {"ReadLong(HexToBinary('01020304'),0)", "67305985"},
      {"ReadLong(HexToBinary('01020304'),0,1)", "16909060"},
      {"ReadLong(HexToBinary('01020304'),1)", ""},
      {"ReadShort(HexToBinary('ffff00'),0)", "-1"},
      {"ChecksumText('123456789')", "43285"},
      {"ChecksumText('abc')", "6143"},
      {"ChecksumText(concat(chr(22),'abc'))", "6143"},
      {"ChecksumText('a')", "-1"},
  };
  runcases(cases);
}

// Function numbers of the table only; a method that does not load the
// external still reaches it (the program loads it for the call).
TEST_F(Cryptext, TheEntryAndItsTable) {
  EXPECT_GT(oldext::commandid("Md5Hex", true), 0);
  EXPECT_GT(oldext::commandid("NtlmAuthenticate", true), 0);
  EXPECT_EQ(run("set s to Md5Hex('abc')").s, "900150983cd24fb0d6963f7d28e17f72");
  // A key does not outlive the load: the next method's call has none.
  EXPECT_EQ(run("load external cryptext\nset n to SetCipherKey('k')\nset s to len(BinaryToHex(EncryptBinary('x')))").s, "24");
  EXPECT_EQ(run("set s to EncryptBinary('x')").s, "1");
}

// Passwords and keys never reach an error text: the calls that fail set
// no error, and the program's error text stays free of them.
TEST_F(Cryptext, SecretsReachNoErrorText) {
  const roottest::vars v = run(
      "load external cryptext\n"
      "set n to SetCipherKey('TopSecretKey1')\n"
      "set s to concat(CramMd5Response('','tim','TopSecretPw2'),NtlmAuthenticate('bad','u','TopSecretPw3','w'),"
      "CramMd5Response('PDE4OT4=','tim'))\n"
      "set msg to concat(#ERRTEXT,'|',#ERRCODE)");
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.msg.find("TopSecret"), std::string::npos) << v.msg;
}
