// Makes the seed corpora of the fuzz targets with the program's own writers:
// stored lists, rows, record definitions, records, RAM index blocks, smart
// lists, configuration files, text in the Unicode encodings, calculation and
// notation tokens and text, method lines and method text, and data files
// (headers, index and record blocks, directories, logon and lock blocks);
// and samples of the text the outside readers take (bundle tables, HTTP
// requests and web-client frames, SOAP requests, SQL statements, import
// files of each format).
//
//   makeseeds <fuzz folder>     writes <fuzz folder>/corpus/<target>/<seed>
//
// Every seed is a valid stored form of its reader, framed the way its target
// takes its input, so that the fuzzer starts from inputs that go deep.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/parmitems.h"
#include "core/data/qlist.h"
#include "core/data/ramindex.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/unicode.h"
#include "core/util/config.h"
#include "data/dfengine.h"
#include "data/vartables.h"
#include "server/rtask.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/tqitemref.h"
#include "icons/iconstore.h"
#include "icons/tests/datafilemaker.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "platform/storedpict.h"
#include "platform/wndresource.h"
#include "server/rvalue.h"
#include "core/data/wirelist.h"

// The targets whose own helpers make their seeds (their forged files, key
// shapes and field types), under names of their own.
#define LLVMFuzzerTestOneInput seeds_record
#include "fuzz/fuzz_record.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput seeds_calctokens
#include "fuzz/fuzz_calctokens.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput seeds_config
#include "fuzz/fuzz_config.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput seeds_index
#include "fuzz/fuzz_index.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput seeds_slotdir
#include "fuzz/fuzz_slotdir.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput seeds_logon
#include "fuzz/fuzz_logon.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using bytes = std::vector<uchar>;

std::filesystem::path gCorpus;
int gWritten = 0;

void seed(const char* target, const std::string& name, const bytes& b) {
  const auto dir = gCorpus / target;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  ++gWritten;
}

bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

bytes of(const uchar* p, int32_t n) { return p && n > 0 ? bytes(p, p + n) : bytes(); }

// ------------------------------------------------------------------ web client replies

// A reply to a client's Connect: the header row, the form row of form
// 257 with its class data, then what fill adds.
bytes formreply(const bytes& cls, const std::function<void(lsttype*)>& fill) {
  std::unique_ptr<lsttype> l(wire::newlist());
  int32_t r = wire::addrow(l.get(), 1);
  wire::setlong(l.get(), r, 2, 7);
  wire::setlong(l.get(), r, 3, 99);
  r = wire::addrow(l.get(), 4);
  wire::setlong(l.get(), r, 2, 257);
  wire::setbinary(l.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
  if (fill) fill(l.get());
  const std::vector<uchar> b = wire::stored(l.get());
  return bytes(b.begin(), b.end());
}

// A reply whose form has a client-executed event method on its push
// button, with the core data that let it run: clicking the button runs it.
void twexmethodseed() {
  const std::string t = "if #F\nset #F to 0\nelse\nset #F to len(concat('ab',upper('c')))\nend if\nreturn #F";
  tqappfile lib;
  fmtref built;
  str255 message;
  if (instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()),
                           built, message, nullptr, nullptr, nullptr, 0, 0) != 0) {
    std::fprintf(stderr, "makeseeds: the client method does not build: %s\n", std::string(message.view()).c_str());
    return;
  }
  seqnrec1 rec;
  instfmt(built).getseqnrec1(0, 0, rec);
  const bytes lines = of(rec.bytes(), rec.getsize());
  instfmt::release(built);
  vtReset();
  crbtype* row = nullptr;
  if (lines.empty() || appfmt::newfmtcrb(kFmtRemoteForm, row) != 0) return;
  short err = 0;
  appfmt fmt(row, 1, nullptr, &err);
  if (err != 0) return;
  for (short n = 1; n <= 2; ++n) {
    lsttype* list = fmt.getfldcrb(n, 1);
    if (list == nullptr) return;
    fmt.setfldname(n, str255(n == 1 ? "entry" : "button", kCsetNative));
    fmt.setfldident(n, 1000 + n);
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    record->setlong(convrec::kObjType, n == 1 ? 0 : 3);
    record->setlong(convrec::kObjTop, 10 + 30 * n);
    record->setlong(convrec::kObjLeft, 10);
    record->setlong(convrec::kObjHeight, 24);
    record->setlong(convrec::kObjWidth, 120);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
  }
  fmt.setalt(kFmtColFields);
  // The methods list: line 3 (the button's) holds its level-0 methods.
  lsttype* methods = wire::newlist(10);
  const int32_t m = wire::addrow(methods, 0);
  wire::settext(methods, m, 1, "$event");
  wire::setbinary(methods, m, 3, lines.data(), static_cast<int32_t>(lines.size()));
  wire::setlong(methods, m, 7, 300);
  wire::setlong(methods, m, 9, 1);
  wire::setlong(methods, m, 10, 2);
  lsttype* all = wire::newlist(3);
  for (int32_t line = 1; line <= 3; ++line) wire::addrow(all, 0);
  wire::setlist(all, 3, 3, methods);
  fldval v;
  v.setlist(all, 1, 0);
  row->putfval(5, v);
  handle h;
  if (!fmt.getfmthan(h)) return;
  const bytes cls = of(h.data(), h.used());
  h.alloc(0);
  seed("fuzz_twexreply", "method", formreply(cls, [](lsttype* l) {
         const int32_t r = wire::addrow(l, 28);
         wire::settext(l, r, 2, "1.0");
         fldval core = rtaskinst::getCoreData();
         fldval copy = core;
         copy.makemine1();
         wire::set(l, r, 5, copy);
       }));
}

// Replies to a web client's Connect: a form row with a class row of no
// fields, and the rows that set, show and close things.
void twexreplyseeds() {
  crbtype* row = nullptr;
  if (appfmt::newfmtcrb(kFmtRemoteForm, row) != 0) return;
  short err = 0;
  appfmt fmt(row, 1, nullptr, &err);
  if (err != 0) return;
  // An entry field, a push button and a second entry field inside the first.
  const int32_t types[] = {0, 3, 0};
  for (short n = 1; n <= 3; ++n) {
    lsttype* list = fmt.getfldcrb(n, 1);
    if (list == nullptr) return;
    fmt.setfldname(n, str255(("field" + std::to_string(n)).c_str(), kCsetNative));
    fmt.setfldident(n, 1000 + n);
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    record->setlong(convrec::kObjType, types[n - 1]);
    record->setlong(convrec::kObjTop, 10 + 30 * n);
    record->setlong(convrec::kObjLeft, 10);
    record->setlong(convrec::kObjHeight, 24);
    record->setlong(convrec::kObjWidth, 120);
    if (n == 3) record->setlong(convrec::kObjLink, 1);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
  }
  fmt.setalt(kFmtColFields);
  handle h;
  if (!fmt.getfmthan(h)) return;
  const bytes cls = of(h.data(), h.used());
  // A handle gives its block back only when asked.
  h.alloc(0);
  const auto reply = [&](const std::function<void(lsttype*)>& fill) { return formreply(cls, fill); };
  seed("fuzz_twexreply", "form", reply(nullptr));
  seed("fuzz_twexreply", "rows", reply([](lsttype* l) {
         int32_t r = wire::addrow(l, 10);
         wire::setlong(l, r, 2, 257);
         wire::setlong(l, r, 3, 0);
         wire::setlong(l, r, 4, 444);
         wire::settext(l, r, 5, "title");
         r = wire::addrow(l, 18);
         wire::setlong(l, r, 2, 257);
         wire::setlong(l, r, 3, 1);
         wire::settext(l, r, 4, "value");
         r = wire::addrow(l, 20);
         wire::settext(l, r, 2, "a message");
         r = wire::addrow(l, 34);
         wire::setlong(l, r, 2, 257);
         r = wire::addrow(l, 36);
         wire::setlong(l, r, 2, 257);
       }));
  seed("fuzz_twexreply", "subform", reply([](lsttype* l) {
         const int32_t r = wire::addrow(l, 5);
         wire::setlong(l, r, 2, 257);
         wire::setlong(l, r, 3, 1);
       }));
  bytes whole = reply(nullptr);
  whole.resize(whole.size() / 2);
  seed("fuzz_twexreply", "cut", whole);
  twexmethodseed();
}

// ------------------------------------------------------------------ text

void utf8seeds() {
  // Native text with characters beyond ASCII (native codes 0x80 to 0x9F
  // and some above), in every encoding the readers take.
  const bytes native = text("Caf\x8E na\x95ve \xA5 \xD0 100\xA1");
  const struct {
    const char* name;
    int16_t code;
    uchar signature;
  } encodings[] = {{"utf8", kEncUtf8, 0},        {"utf8-bom", kEncUtf8, 1},       {"utf16be-bom", kEncUtf16BE, 1},
                   {"utf16le-bom", kEncUtf16LE, 1}, {"utf16le", kEncUtf16LE, 0},  {"utf32be-bom", kEncUtf32BE, 1}};
  for (const auto& e : encodings) {
    CHRconvToUnicodeEncoding enc(e.code, native.data(), static_cast<int32_t>(native.size()), e.signature);
    seed("fuzz_utf8", e.name, of(enc.data(), enc.length()));
  }
  seed("fuzz_utf8", "ascii", text("plain text 123"));
}

// ------------------------------------------------------------------ text inputs
//
// The readers of text from outside: plug-in bundle tables, what arrives on
// a web server connection, SOAP requests, SQL statements to run, and import
// files of each format, each framed as its target takes it.

void bundleseeds() {
  seed("fuzz_bundle", "tables",
       text("# texts\nCFBundleName = Sample\n  greeting=hello = world  \nempty =\n\n%%\n"
            "NeedsLicense = yes\nHidden = 0\nAlways=true\n%%\n"));
  seed("fuzz_bundle", "module-cut-short", text("a = b\n%%\nc = d\n%%\n\x7f" "ELF\x02\x01\x01"));
  seed("fuzz_bundle", "no-info", text("only = texts\r\nwith = carriage returns\r\n"));
}

// A web-client frame of a kind, with an extension and a body.
bytes frameof(int kind, const std::string& ext, const std::string& body, uint32_t client) {
  const uint32_t total = static_cast<uint32_t>(23 + ext.size() + body.size());
  bytes f;
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<uchar>(total >> shift));
  const bytes marker = text("ZEMRA_TWEX");
  f.insert(f.end(), marker.begin(), marker.end());
  f.push_back(0);
  f.push_back(1);
  f.push_back(static_cast<uchar>(kind >> 8));
  f.push_back(static_cast<uchar>(kind));
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<uchar>(client >> shift));
  f.push_back(static_cast<uchar>(ext.size()));
  return cat({f, text(ext), text(body)});
}

void httpseeds() {
  // The first byte is the size of the pieces the bytes arrive in.
  const bytes one{0}, seven{6}, whole{63};
  seed("fuzz_httprecv", "get", cat({seven, text("GET /ultra?a=1&b=%41+c HTTP/1.1\r\nHost: x\r\n\r\n")}));
  seed("fuzz_httprecv", "post-length",
       cat({whole, text("POST /ws/shop HTTP/1.0\r\nContent-Type: text/xml\r\nSOAPAction: \"ZEMRA=S\"\r\n"
                        "Content-Length: 5\r\n\r\nhello")}));
  seed("fuzz_httprecv", "post-chunked",
       cat({one, text("POST /ws HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1a;x=y\r\n"
                      "abcdefghijklmnopqrstuvwxyz\r\n0\r\nTrailer: t\r\n\r\n")}));
  seed("fuzz_httprecv", "frame", cat({whole, frameof(3, "ex", "body of the frame", 77)}));
  seed("fuzz_httprecv", "service-frame", cat({seven, frameof(27, "", std::string(1, '\4') + "shop<soap/>", 0)}));
}

// What a connection receives, as fuzz_commrecv takes it: the size of the
// pieces, the flags (1: the peer shuts its side, 2: an error reply), the
// length of the reply body, the request, then the reply body.
bytes received(uchar piece, uchar flags, const bytes& request, const std::string& reply) {
  return cat({bytes{piece, flags, static_cast<uchar>(reply.size())}, request, text(reply)});
}

void commrecvseeds() {
  const char* target = "fuzz_commrecv";
  seed(target, "frame", received(63, 0, frameof(5, "ex", "an event's body", 77), "the event's reply"));
  seed(target, "frame-in-bytes", received(0, 1, frameof(1, "", "connect", 3), "connected"));
  seed(target, "frame-error", received(9, 2, frameof(11, "", "a method", 0), "it failed"));
  seed(target, "frame-too-large", received(63, 0, cat({bytes{0, 1, 0, 0}, text("ZEMRA_TWEX"), bytes(9, 1)}), ""));
  seed(target, "service-frame", received(7, 0, frameof(27, "", std::string(1, '\12') + "/shop/shop<soap/>", 0), ""));
  seed(target, "ultra-get", received(6, 0, text("GET /ultra?a=1&b=%41+c HTTP/1.1\r\nHost: x\r\n\r\n"),
                                    "http://example.org/next"));
  seed(target, "ultra-post",
       received(63, 1, text("POST /ultra HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: 7\r\n\r\nx=1&y=2"),
                "Content-Type: text/plain\r\nContent-Length: 2\r\n\r\nok"));
  seed(target, "ultra-status", received(20, 0, text("GET /ultra?go HTTP/1.0\r\n\r\n"), "200 fine"));
  seed(target, "ultra-chunked",
       received(1, 0, text("POST /ultra HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Transfer-Encoding: chunked\r\n\r\n3\r\na=1\r\n4;x=y\r\n&b=2\r\n0\r\nTrailer: t\r\n\r\n"),
                "404 none"));
  seed(target, "soap-post",
       received(63, 0, text("POST /shop/shop HTTP/1.1\r\nContent-Type: text/xml\r\nSOAPAction: \"ZEMRA=S\"\r\n"
                            "Content-Length: 5\r\n\r\nhello"),
                ""));
  seed(target, "wsdl", received(63, 0, text("GET /shop/shop.wsdl HTTP/1.1\r\nSOAPAction: x\r\n\r\n"), ""));
  seed(target, "bad-method", received(63, 0, text("PUT /x HTTP/1.1\r\n\r\n"), ""));
  seed(target, "too-long", received(63, 1, text("POST /ultra HTTP/1.1\r\nContent-Length: 99999\r\n\r\n"), ""));
}

void soapseeds() {
  const std::string head =
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
  seed("fuzz_soap", "add", text(head + "<soap:Header><ConnectionID> 12 </ConnectionID></soap:Header>"
                                "<soap:Body><add><a>3</a><b>-1.25</b></add></soap:Body></soap:Envelope>"));
  seed("fuzz_soap", "echo", text(head + "<soap:Body><echo><s>caf&#233; &amp; co</s><d>2026-12-18</d><f>true</f>"
                                 "<bin>AAECAw==</bin></echo></soap:Body></soap:Envelope>"));
  seed("fuzz_soap", "rows", text(head + "<soap:Body><rows><l><item><c>1</c><c>x</c></item><item><c>2</c></item>"
                                 "</l><r><item><c>9</c></item></r></rows></soap:Body></soap:Envelope>"));
  seed("fuzz_soap", "soap12", text("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>"
                                   "<x:add xmlns:x=\"urn:shop\"><a>1</a></x:add></e:Body></e:Envelope>"));
}

// SOAP bodies posted to the shop service of fuzz_webtask, after the byte
// that says how the request comes (0-2 HTTP with no client type, type 1,
// type 2; 3 a frame; 4 on top: chunked).
void webtaskseeds() {
  const char* target = "fuzz_webtask";
  const std::string head =
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
  const auto body = [&](const std::string& header, const std::string& call) {
    return head + (header.empty() ? std::string() : "<soap:Header>" + header + "</soap:Header>") + "<soap:Body>" +
           call + "</soap:Body></soap:Envelope>";
  };
  const auto post = [&](uchar how, const std::string& text) { return cat({bytes{how}, bytes(text.begin(), text.end())}); };
  seed(target, "add", post(0, body("", "<add><a>2</a><b>40</b></add>")));
  seed(target, "add-chunked", post(4, body("", "<add><a>-7</a><b>2147483647</b></add>")));
  seed(target, "open", post(1, body("", "<open><who>ann &amp; co</who></open>")));
  seed(target, "whoami", post(2, body("<ConnectionID>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</ConnectionID>", "<whoami/>")));
  seed(target, "fail", post(3, body("", "<fail/>")));
  seed(target, "echo", post(0, body("", "<echo><s>caf&#233;</s><d>2026-12-18</d><x>1.5e3</x><f>true</f>"
                                        "<bin>AAECAw==</bin></echo>")));
  seed(target, "rows", post(8, body("", "<rows><l><item><c>1</c><c>x</c></item><item><c>2</c></item></l>"
                                        "<w><item><c>9</c></item></w></rows>")));
  seed(target, "soap12", post(0, "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>"
                                 "<x:add xmlns:x=\"urn:shop\"><a>1</a></x:add></e:Body></e:Envelope>"));
  seed(target, "no-method", post(0, body("", "<nosuch/>")));
  seed(target, "not-xml", post(0, "<soap:Envelope"));
}

void sqlrunseeds() {
  seed("fuzz_sqlrun", "select", text("SELECT * FROM fruit WHERE price > 1 ORDER BY name\n"
                                     "SELECT COUNT(*), SUM(price) FROM fruit"));
  seed("fuzz_sqlrun", "join", text("SELECT f.name, s.count FROM fruit f, stock s WHERE f.id = s.fruit\n"
                                   "SELECT name FROM fruit WHERE id IN (SELECT fruit FROM stock)"));
  seed("fuzz_sqlrun", "change", text("INSERT INTO fruit VALUES (4, 'plum', 3)\nUPDATE fruit SET price = price * 2 "
                                     "WHERE name LIKE 'p%'\nDELETE FROM stock WHERE count < 10\n"
                                     "SELECT * FROM stock"));
  seed("fuzz_sqlrun", "tables", text("CREATE TABLE t (a INTEGER, b CHAR(5))\nCREATE INDEX ta ON t (a)\n"
                                     "INSERT INTO t SELECT id, name FROM fruit\nSELECT b, a FROM t GROUP BY b, a\n"
                                     "DROP TABLE t"));
}

void importseeds() {
  // The first byte chooses the format (its remainder by 5: delimited, tab,
  // one field a line, transfer, the library's delimiter) and the read size.
  const struct {
    const char* name;
    uchar first;
    const char* file;
  } files[] = {
      {"delimited", 0, "1,apple,1.5,2026-12-18\r2,\"pe,ar\",2.25,\r3,,,\r"},
      {"tab", 1 + 5 * 3, "1\tapple\t1.5\t18 Dec 2026\n2\tpear\t2.25\t\n"},
      {"one-per-line", 2, "1\rapple\r1.5\r2026-12-18\r2\rpear\r2.25\r\r"},
      {"transfer", 3 + 5 * 7, "\x01" "1\x02" "apple\x02" "1.5\x02\r\x01" "2\x02" "pear\x02\r"},
      {"user-delimited", 4, "1;apple;1.5;2026-12-18\r\n2;pear;2.25;\r\n\x1a" "after the end"},
  };
  for (const auto& f : files) seed("fuzz_import", f.name, cat({bytes{f.first}, text(f.file)}));
}

// ------------------------------------------------------------------ lists

// A definition of an integer, a text of at most 20 and a number.
rdeftype* threecolumns() {
  short err = 0;
  auto* def = new rdeftype(err);
  finfotype n;
  n.type = kInteger;
  def->setfinfo(1, n);
  def->setname(1, str255("id", kCsetNative));
  finfotype t;
  t.type = kCharacter;
  t.length = 20;
  def->setfinfo(2, t);
  def->setname(2, str255("name", kCsetNative));
  finfotype x;
  x.type = kNumber;
  x.subtype = 2;
  def->setfinfo(3, x);
  def->setname(3, str255("price", kCsetNative));
  return def;
}

void fill(lsttype& l, int lines) {
  for (int i = 1; i <= lines; ++i) {
    int32_t n = 0;
    l.insline(n);
    l.setcrbline(n, 1);
    fldval a;
    a.setlong(i * 10);
    l.lstcrb()->putfval(1, a);
    if (l.colcnt() >= 2) {
      fldval b;
      b.setchar(str255(("line " + std::to_string(i)).c_str(), kCsetNative), 0);
      l.lstcrb()->putfval(2, b);
    }
    if (l.colcnt() >= 3) {
      fldval c;
      c.setnum(i * 1.25, 2);
      l.lstcrb()->putfval(3, c);
    }
  }
}

bytes stored(lsttype& l, uchar omit = 0) {
  bytes b(static_cast<size_t>(l.getdisklen(omit)));
  if (!b.empty()) l.todisk(b.data(), omit);
  return b;
}

void listseeds() {
  short err = 0;
  {
    lsttype l(listVariable, threecolumns(), 1, 0, err);
    fill(l, 3);
    l.selline(2, 1, 0);
    l.setcurline(2);
    seed("fuzz_liststore", "variable-3-lines", stored(l));
    seed("fuzz_liststore", "variable-no-definition", stored(l, 1));
  }
  {
    short e = 0;
    auto* def = new rdeftype(e);
    finfotype n;
    n.type = kInteger;
    def->setfinfo(1, n);
    lsttype l(listFixed, def, 1, 0, err);
    fill(l, 2);
    seed("fuzz_liststore", "fixed", stored(l));
  }
  {
    lsttype l(listFixedLayout, threecolumns(), 1, 0, err);
    fill(l, 2);
    seed("fuzz_liststore", "fixed-layout", stored(l));
  }
  {
    lsttype l(listText, nullptr, err);
    const str255 abc("abc", kCsetPlatform), de("de", kCsetPlatform);
    int32_t n = 0;
    l.insline(0, &abc, 7, n);
    l.insline(0, &de, 9, n);
    seed("fuzz_liststore", "text", stored(l));
  }
  {
    lsttype l(listVariable, threecolumns(), 1, 0, err);
    l.setrow(1);
    l.setcrbline(1, 1);
    fldval v;
    v.setlong(5);
    l.lstcrb()->putfval(1, v);
    seed("fuzz_liststore", "row", stored(l));
  }

  // The smart list target: 0 and the record behind a header, or 1 and a
  // whole stored form.
  for (listtype kind : {listVariable, listFixed}) {
    lsttype l(kind, threecolumns(), 1, 0, err);
    fill(l, 4);
    l.setsmart(1);
    fldval v;
    v.setlong(99);
    l.putcval(2, 1, v);
    l.delline(3);
    int32_t n = 0;
    l.insline(n);
    const std::string tag = kind == listVariable ? "variable" : "fixed";
    seed("fuzz_smart", tag + "-whole", cat({{1}, stored(l)}));
    const bytes bare = stored(l, 1);
    if (bare.size() > 32) seed("fuzz_smart", tag + "-record", cat({{0}, bytes(bare.begin() + 32, bare.end())}));
  }
}

// The list handle target: an even first byte and length-prefixed texts, or
// an odd one and a tokenised parameter list of variables.
void qlistseeds(const locptype& loc) {
  seed("fuzz_qlist", "texts", cat({{0}, {3}, text("one"), {3}, text("two"), {5}, text("three"), {0}}));
  seed("fuzz_qlist", "texts-plus", cat({{2}, text("\x03one+\x03two+")}));
  for (const char* list : {"#L, #1, #2, #3", "#L, #S1, #F"}) {
    handle out;
    int32_t es = 0, ee = 0;
    const std::string t(list);
    if (tokcalc(loc, 11, kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), out,
                es, ee) == 0) {
      seed("fuzz_qlist", std::string("parameters-") + (t.find('F') != std::string::npos ? "2" : "1"),
           cat({{1}, of(out.data(), out.used())}));
    }
    out.alloc(0);
  }
}

// ------------------------------------------------------------------ definitions, records, RAM indexes

void rdefseeds() {
  rdeftype* def = threecolumns();
  def->setind(1, 1, 0, 0, 1, 0, 0);
  def->setind(2, 2, 10, 0, 0, 1, 0);
  def->setindlev(2, 2, 1, 0, 0, 0, 0);
  def->setindname(2, str255("byname", kCsetNative));
  bytes b(static_cast<size_t>(def->getdisklen()));
  def->todisk(b.data());
  seed("fuzz_rdef", "three-fields-two-indexes", b);
  delete def;
  short err = 0;
  rdeftype one(err);
  finfotype f;
  f.type = kCharacter;
  f.length = 30;
  one.setfinfo(1, f);
  one.setname(1, str255("name", kCsetNative));
  bytes c(static_cast<size_t>(one.getdisklen()));
  one.todisk(c.data());
  seed("fuzz_rdef", "one-field", c);
}

// A record as the walked layout stores it, its fields typed the way the
// record target types them from its second byte, once for each choice of
// the rows that read it.
void recordseeds() {
  for (uint8_t first : {uint8_t{2}, uint8_t{9}, uint8_t{0x37}}) {
    const short fields = static_cast<short>(first % 40 + 1);
    short err = 0;
    crbtype row(err);
    row.extendfcnt(fields);
    fuzzrecord::typefields(row, first);
    for (short i = 1; i <= fields; ++i) {
      crbfld f;
      row.getCrbFld(i, f);
      fldval v;
      switch (f.type) {
        case kInteger:
          v.setlong(i * 1000 + 7);
          break;
        case kNumber:
          v.setnum(i / 3.0, 4);
          break;
        case kCharacter:
          v.setchar(str255(("field " + std::to_string(i)).c_str(), kCsetNative), 0);
          break;
        case kBoolean:
          v.setbool(static_cast<short>(i & 1), 0);
          break;
        default:
          continue;  // binaries, dates, lists and items stay empty
      }
      row.putfval(i, v, 1, 1, 0);
    }
    row.recunset(0, 0);  // packed into the stored layout
    const std::pair<uint8_t, const char*> readers[] = {{fuzzrecord::kWalked, "walked"},
                                                       {fuzzrecord::kFixed, "fixed"},
                                                       {fuzzrecord::kOwned, "owned"},
                                                       {fuzzrecord::kAllRows, "all"}};
    for (const auto& [rows, name] : readers)
      seed("fuzz_record", "fields-" + std::to_string(fields) + "-" + name,
           cat({{rows, first}, of(row.recbytes(), row.getreclen())}));
  }
}

// Byte 0 the key length, then the key buffer (K + 4 bytes), then the block.
void ramindexseeds() {
  for (short keylen : {short{2}, short{6}}) {
    uchar key[36] = {};
    ramindexbin idx(keylen, key, 1);
    for (int32_t i = 1; i <= 6; ++i) {
      for (short k = 0; k < keylen; ++k) key[k] = static_cast<uchar>('a' + (i * 7 + k) % 26);
      idx.setitemno(i);
      idx.addindex();
    }
    const handle& h = idx.block();
    key[0] = 'q';
    seed("fuzz_ramindex", "keys-" + std::to_string(keylen),
         cat({{static_cast<uchar>(keylen)}, bytes(key, key + keylen + 4), of(h.data(), h.used())}));
  }
}

// ------------------------------------------------------------------ the configuration store

void configseeds() {
  const std::string path = fuzzconfig::folder() + "/zemra.cfg";
  std::filesystem::remove(path);
  if (CFGinitialise() != 0) return;
  seed("fuzz_config", "empty-store", bytes());
  CFGterminate();
  std::ifstream fresh(path, std::ios::binary);
  seed("fuzz_config", "new-store", bytes(std::istreambuf_iterator<char>(fresh), {}));
  if (CFGinitialise() != 0) return;
  CFGsetConfigLong(cfgPrefs, 1007, 42);
  CFGsetConfigString(cfgWebBrowser, 1, str255("firefox", kCsetNative));
  const short values[4] = {1, 2, 3, 4};
  CFGsetConfigArray(cfgClassBrowser, 1000, values, 4);
  qrect r{10, 20, 300, 400};  // top, left, bottom, right
  CFGsetConfigRect(cfgClassBrowser, r);
  CFGterminate();
  std::ifstream set(path, std::ios::binary);
  seed("fuzz_config", "values", bytes(std::istreambuf_iterator<char>(set), {}));
}

// ------------------------------------------------------------------ remote task values

// One value of every kind, and a list holding them, as flat forms and as
// the base 64 text a web client sends.
void rvalueseeds() {
  RVdatavar chars, bin, pict, yes, num, whole, date;
  chars.setChar("Caf\x8E 1,234");
  bin.setBin(reinterpret_cast<const uchar*>("\0\1\2\3"), 4, rvBinary);
  pict.setBin(reinterpret_cast<const uchar*>("PNG"), 3, rvPicture);
  yes.setBool(1);
  num.setReal(-1.5);
  whole.setLong(-12);
  datestamptype d{};
  d.year = 2026;
  d.month = 12;
  d.day = 18;
  d.hasdate = 1;
  date.setDate(&d);
  RVdatavar* kinds[] = {&chars, &bin, &pict, &yes, &num, &whole, &date};
  auto* l = new RVlist(2, 7);
  for (int c = 1; c <= 7; ++c) {
    l->getElement(1, c)->copy(kinds[c - 1]);
    l->getElement(2, c)->copy(kinds[7 - c]);
  }
  RVdatavar list, row;
  list.setList(l, 0);
  auto* r = new RVlist(1, 2);
  r->getElement(1, 1)->copy(&list);
  r->getElement(1, 2)->setChar("x");
  row.setList(r, 1);
  const struct {
    const char* name;
    RVdatavar* value;
  } values[] = {{"text", &chars}, {"binary", &bin}, {"picture", &pict}, {"boolean", &yes}, {"number", &num},
                {"integer", &whole}, {"date", &date}, {"list", &list}, {"row", &row}};
  for (const auto& v : values) {
    bytes b(static_cast<size_t>(v.value->getFlatLen()));
    v.value->flatten(b.data());
    seed("fuzz_rvalue", std::string("flat-") + v.name, b);
    seed("fuzz_rvalue", std::string("base64-") + v.name, text(v.value->toBase64()));
  }
}

// ------------------------------------------------------------------ calculations and notation

bytes tok(const locptype& loc, short kind, const std::string& t) {
  handle out;
  int32_t es = 0, ee = 0;
  bytes b;
  if (tokcalc(loc, kind, kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), out,
              es, ee) == 0)
    b = of(out.data(), out.used());
  else
    std::fprintf(stderr, "makeseeds: kind %d does not tokenise: %s\n", kind, t.c_str());
  out.alloc(0);
  return b;
}

// The index of a kind in a target's table of kinds.
template <size_t N>
uchar indexof(const short (&kinds)[N], short kind) {
  for (size_t i = 0; i < N; ++i)
    if (kinds[i] == kind) return static_cast<uchar>(i);
  return 0;
}

void calcseeds(const locptype& loc) {
  const struct {
    short kind;
    const char* name;
    const char* text;
  } forms[] = {
      {kTokCalc, "arith", "1+2*3-(4/2)"},
      {kTokCalc, "functions", "replace(upper('abc'),\"B\",trim('  x '))"},
      {kTokCalc, "functions2", "len('xyz')>2"},
      {kTokCalc, "variables", "#1+#S1*pick(#1,10,20,30)"},
      {kTokCalc, "compare", "(#1>=2)|(#2<>'x')&not(#F)"},
      {kTokSquare, "square", "total [1+2] of [#1] items"},
      {kTokSquare, "square2", "total [upper('a')] items [[not]"},
      {kTokWindowSquare, "window-square", "Line [#L] of [#1]"},
      {kTokWindowSquare, "window-square2", "Line [lower('X')&#1]"},
      {kTokKeyList, "keylist", "#1"},
      {11, "parameters", "1, #1, 'x', #S1"},
      {kTokEventList, "events", "kEvClick,kEvKey"},
  };
  for (const auto& f : forms) {
    const bytes tokens = tok(loc, f.kind, f.text);
    if (tokens.empty()) continue;
    const uchar at = indexof(fuzzcalctokens::kKinds, f.kind);
    seed("fuzz_calctokens", f.name, cat({{at}, tokens}));
    seed("fuzz_calctokens", std::string(f.name) + "-text", cat({{static_cast<uchar>(at | 0x80)}, text(f.text)}));
    if (f.kind == 11) {
      // The items of the list read one by one (kinds 128 + n).
      seed("fuzz_calctokens", "parameter-item-2", cat({{indexof(fuzzcalctokens::kKinds, 129)}, tokens}));
    }
  }

  // The evaluator: the kinds of its table, with the tokens of each.
  const short evalkinds[] = {kTokCalc, kTokCompiled, kTokSquare, kTokWindowSquare, kTokKeyList, 5, 130};
  for (const auto& f : forms) {
    if (f.kind != kTokCalc && f.kind != kTokSquare && f.kind != kTokWindowSquare && f.kind != kTokKeyList &&
        f.kind != 11)
      continue;
    const bytes tokens = tok(loc, f.kind, f.text);
    if (tokens.empty()) continue;
    const short as = f.kind == 11 ? 130 : f.kind;  // item 3 of a parameter list
    seed("fuzz_calceval", f.name, cat({{indexof(evalkinds, as)}, tokens}));
    if (f.kind == kTokCalc) {
      short kind = 0;
      handle compiled;
      if (makefastcalc(loc, kTokCalc, tokens.data(), static_cast<int32_t>(tokens.size()), kind, compiled, 0) &&
          kind == kTokCompiled)
        seed("fuzz_calceval", std::string(f.name) + "-compiled",
             cat({{indexof(evalkinds, kTokCompiled)}, of(compiled.data(), compiled.used())}));
      compiled.alloc(0);
    }
  }
}

void notationseeds(const locptype& loc) {
  const char* paths[] = {"$root.$libs", "$root.$libs.$count", "$root.a(1).b", "$root.//p//[1]", "$root.x[1]y",
                         "$root.$name"};
  int n = 0;
  for (const char* p : paths) {
    ++n;
    const std::string t(p);
    seed("fuzz_notation", "text-" + std::to_string(n), cat({{1}, text(t)}));
    tqitemref* item = nullptr;
    int32_t end = static_cast<int32_t>(t.size()), es = 0, ee = 0;
    if (tqitemref::setfromfullname(nullptr, item, loc, kCsetNative, reinterpret_cast<const uchar*>(t.data()), 0, end,
                                   nullptr, es, ee, 0) != 0 ||
        !item)
      continue;
    int32_t need = 0;
    if (item->fulltoken(loc, 70000, nullptr, need, 0)) {
      bytes chain(static_cast<size_t>(need));
      int32_t len = 0;
      if (item->fulltoken(loc, need, chain.data(), len, 0)) {
        chain.resize(static_cast<size_t>(len));
        seed("fuzz_notation", "stored-" + std::to_string(n), cat({{0}, chain}));
      }
    }
    delete item;
  }
  seed("fuzz_notation", "text-terminated", cat({{3}, text("$root.a.b+c")}));
}

// ------------------------------------------------------------------ methods

void methodseeds() {
  const struct {
    const char* name;
    const char* text;
  } methods[] = {
      {"set", "set %a to 1\rset %b to (%a+2)*3"},
      {"if-else", "if %a>3\nset %b to 1\nelse if %a>1\nset %b to 2\nelse\nset %b to 3\nend if"},
      {"loops", "for %i from 1 to 10 step 2\nset %n to %n+%i\nend for\nwhile %n>0\nset %n to %n-1\nend while"},
      {"repeat", "repeat\nset %i to %i+1\nif %i=2\ncycle loop\nend if\nuntil %i>=5"},
      {"calls", "call mymethod into %a\nset %t to con('x',%a)"},
  };
  for (const auto& m : methods) {
    const std::string t(m.text);
    seed("fuzz_script", m.name, text(t));
    tqappfile lib;
    fmtref cls;
    str255 message;
    const int16_t r = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                           static_cast<int32_t>(t.size()), cls, message, nullptr, nullptr, nullptr, 0,
                                           0);
    if (r == 0 || r == 1) {
      instfmt view(cls);
      seqnrec1 rec;
      view.getseqnrec1(0, 0, rec);
      if (rec.bytes() && rec.getsize() > 0) seed("fuzz_mlines", m.name, of(rec.bytes(), rec.getsize()));
    } else {
      std::fprintf(stderr, "makeseeds: method %s does not build\n", m.name);
    }
    instfmt::release(cls);
    vtReset();
  }
}

// ------------------------------------------------------------------ data files

bytes readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

void writefile(const std::string& path, const bytes& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

str255 platformname(const std::string& s) {
  str255 n;
  n.set(s.data(), static_cast<short>(s.size()), kCsetPlatform);
  return n;
}

// The icon file target: icon files the icon store wrote, from an empty one
// to pages of every kind with their icons and hot spots.
void iconfileseeds() {
  struct pagekind {
    int32_t flags;
    int16_t width, height;
  };
  const struct {
    const char* name;
    std::vector<pagekind> pages;
  } files[] = {
      {"empty", {}},
      {"small", {{kPage16, kFullPageWidth, kFullPageHeight}}},
      {"alpha", {{kPage16 | kPage32 | kPage48 | kPageTrueColour | kPageAlpha | kPageGrayDisabled, kFullPageWidth,
                  kFullPageHeight}}},
      {"kinds", {{kPage32 | kPageStates | kPageGreenKey, kFullPageWidth, kFullPageHeight},
                 {kPageSingle, 40, 30},
                 {kPageCursors, kCursorPageWidth, kCursorPageHeight}}},
  };
  const iconpoint hot[4] = {{3, 5}, {1, 2}, {0, 0}, {15, 15}};
  for (const auto& f : files) {
    const std::string path = fuzzfile::scratchfolder() + "/" + f.name + ".df1";
    std::filesystem::remove(path);
    pagedZemraPic store;
    if (store.create(platformname(path)) != 0) continue;
    int32_t id = 100;
    for (const pagekind& k : f.pages) {
      store.newPage(k.width, k.height, static_cast<uint32_t>(k.flags));
      // A few pixels of colour, so that the pictures hold more than white.
      for (int32_t x = 0; x < k.width; x += 7) GDIsetPixelColour(*store.normalbitmap(), x, x % k.height, 0x0000FF);
      store.flags = k.flags;
      int32_t page = 0;
      uchar fresh = 1;
      store.savePage(page, str255("Page", kCsetNative), 15, fresh);
      for (int16_t pos = 1; pos <= 3; pos++) {
        int32_t at = page;
        store.updateLookupSlot(1, id++, at, pos, k.flags & kPageCursors ? hot : nullptr, -1, -1);
      }
    }
    store.close();
    seed("fuzz_iconfile", f.name, readfile(path));
  }
}

// The conversion target: older picture files, of single pictures, of
// records with several, and of a picture too large for a cell.
void iconconvertseeds() {
  const struct {
    const char* name;
    std::vector<datafilemaker::record> records;
  } files[] = {
      {"single", {{101, 1, {datafilemaker::square(16, 16, 0x0000FF)}}, {102, 2, {datafilemaker::square(20, 10, 0x00FF00)}}}},
      {"states", {{7, 1, {datafilemaker::square(16, 16, 0x0000FF), datafilemaker::square(32, 32, 0xFF0000)}}}},
      {"large", {{3, 1, {datafilemaker::square(48, 48, 0x00FFFF)}}, {4, 2, {datafilemaker::square(64, 50, 0xFF00FF)}}}},
  };
  for (const auto& f : files) {
    const std::string path = fuzzfile::scratchfolder() + "/older-" + f.name + ".df1";
    std::filesystem::remove(path);
    if (!datafilemaker::older(platformname(path), f.records)) {
      std::fprintf(stderr, "makeseeds: older file %s not written\n", f.name);
      continue;
    }
    seed("fuzz_iconconvert", f.name, readfile(path));
  }
}

// The header target: a file of at most 16 blocks, then pointers to give back.
void headerseeds(tqclient* client) {
  const std::string path = fuzzfile::scratchfolder() + "/header.df1";
  std::filesystem::remove(path);
  if (dmCreateDbase(client, platformname(path), filevref_struct{}, 0, 0, nullptr) != 0) return;
  bytes fresh = readfile(path);
  if (fresh.size() > 16 * 512) fresh.resize(16 * 512);
  seed("fuzz_header", "new-file", fresh);
  // The slot directory target's file: two slots with indexes.
  bytes slots = bytes(fuzzslotdir::gImage.begin(), fuzzslotdir::gImage.end());
  if (slots.size() > 16 * 512) slots.resize(16 * 512);
  seed("fuzz_header", "two-slots", slots);
  // Padded to 16 blocks, so that pointers follow: blocks 1 and 2 of segment
  // 1, the header itself and a block past the end.
  bytes padded = fresh;
  padded.resize(16 * 512, 0);
  for (filptr p : {filptr{1, 0, 1}, filptr{1, 0, 2}, filptr{1, 0, 0}, filptr{1, 0, 40}}) {
    uchar x[4];
    uchar* at = x;
    cfmfptrC(1, p, at);
    padded.insert(padded.end(), x, x + 4);
  }
  seed("fuzz_header", "new-file-and-pointers", padded);
}

// A bare file of ten blocks with the header alone in use (blocks 1 to 9
// free), as the index and record tests make it.
std::string freshbare(const char* tag) {
  const std::string path = fuzzfile::scratchfolder() + "/" + tag + "-seed.df1";
  bytes image(10 * 512, 0);
  image[0] = 44;
  image[1] = 1;
  ctoxlongC(9, image.data() + 32);
  ctoxlongC(10, image.data() + 80);
  ctoxlongC(1, image.data() + 84);
  ctoxwordC(512, image.data() + 92);
  image[510] = image[511] = 0xFF;
  writefile(path, image);
  return path;
}

// The index target: 12 control bytes, then blocks 1 to 7 holding an index
// the index code built.
void indexseeds(tqclient* client) {
  const struct {
    int shape;
    int keys;
  } cases[] = {{0, 20}, {1, 60}, {2, 15}};
  for (const auto& c : cases) {
    const std::string path = freshbare("index");
    qfile file;
    if (file.openpath(path, 0) != 0) continue;
    tqdbase* db = dbrawopen(gman, file, 0, 0, 0);
    if (!db) continue;
    filptr root;
    int keylen = 0;
    {
      tqtrans tr(gman, client, nullptr, nullptr);
      if (db->readhead(&tr, 1, 0)) {
        str255 name;
        uchar ok = 0;
        tqslot slot(&tr, db, 513, name, filptr{}, ok);
        tr.start(1);
        {
          tqindex ix(&tr, &slot, fuzzindex::kIndexNo, filptr{}, ok);
          fuzzindex::shape(ix.key(), c.shape);
          ix.setupnew(ix.key().item(1).field, 0, filptr{});
          keylen = ix.keylen();
          for (int32_t k = 1; k <= c.keys; ++k) {
            bytes key(static_cast<size_t>(keylen), 0);
            if (keylen > 4) {
              key[0] = 1;
              for (int i = 1; i < keylen - 4; ++i) key[static_cast<size_t>(i)] = static_cast<uchar>('A' + (k + i) % 26);
            }
            ctoxlongC(k, key.data() + keylen - 4);
            ix.insertind(&tr, key.data(), filptr{1, static_cast<short>(k % 200 + 1), 100 + k});
          }
          root = ix.root();
        }
        tr.finish(1, 0, 0);
      }
    }
    gman->deldbase(db, 0);
    const bytes all = readfile(path);
    if (!root.segment || root.block < 1 || root.block > 7 || all.size() < 8 * 512) {
      std::fprintf(stderr, "makeseeds: index shape %d not rooted in blocks 1 to 7\n", c.shape);
      continue;
    }
    // Shape, root block, key bytes, record pointer and operation choices.
    bytes ctl = {static_cast<uchar>(c.shape), static_cast<uchar>(root.block - 1), 1, 'K', 'E', 'Y', 0, 0, 0, 9,
                 static_cast<uchar>(c.keys % 200), 3};
    seed("fuzz_index", "shape-" + std::to_string(c.shape) + "-keys-" + std::to_string(c.keys),
         cat({ctl, bytes(all.begin() + 512, all.begin() + 8 * 512)}));
  }
}

// The record block target: 8 control bytes, then blocks 1 to 7 holding
// records and value chains the record layer wrote.
void recblockseeds(tqclient* client) {
  const struct {
    const char* name;
    size_t length;
    fragtype kind;
    uchar op;
  } cases[] = {{"record-small", 40, kFragRecord, 0},
               {"record-two-blocks", 700, kFragRecord, 2},
               {"value-chain", 1100, kFragValue, 1},
               {"value-small", 90, kFragValue, 3}};
  for (const auto& c : cases) {
    const std::string path = freshbare("recblock");
    qfile file;
    if (file.openpath(path, 0) != 0) continue;
    tqdbase* db = dbrawopen(gman, file, 0, 0, 0);
    if (!db) continue;
    filptr at;
    {
      tqtrans tr(gman, client, nullptr, nullptr);
      if (db->readhead(&tr, 1, 0)) {
        str255 name;
        uchar ok = 0;
        tqslot slot(&tr, db, 513, name, filptr{}, ok);
        handle h;
        h.alloc(static_cast<int64_t>(c.length) + 1);
        for (size_t i = 0; i < c.length; ++i) h.data()[i] = static_cast<uchar>(i * 7 + 3);
        h.setused(static_cast<int32_t>(c.length));
        tr.start(1);
        const int16_t r = c.kind == kFragValue ? slot.nrdwrBlob(kFpNew, &tr, nullptr, at, &h, 0, 0, 0, 0)
                                               : slot.nrdwr(kFpNew, &tr, nullptr, at, kFragRecord, 0, 1, &h);
        tr.finish(r == 0 ? 1 : 0, 0, 0);
        h.alloc(0);
      }
    }
    gman->deldbase(db, 0);
    const bytes all = readfile(path);
    if (!at.segment || at.block < 1 || at.block > 7 || at.offset > 7 || all.size() < 8 * 512) {
      std::fprintf(stderr, "makeseeds: %s not written in blocks 1 to 7\n", c.name);
      continue;
    }
    // Slot 513, the chain's block and slot, its kind, then lengths and the
    // write to try.
    bytes ctl = {0, static_cast<uchar>(at.block - 1), static_cast<uchar>(at.offset),
                 static_cast<uchar>(c.kind == kFragValue ? 1 : 0), 4, 8, 20, c.op};
    seed("fuzz_recblock", c.name, cat({ctl, bytes(all.begin() + 512, all.begin() + 8 * 512)}));
  }
}

// The directory target: a byte that names the work (the questions, the
// change, and whether the forged file is opened afresh or the kept file is
// rewritten), then patches (target, offset, length, bytes) over its file.
// No patch reads the sound file, once for each kind of question, each
// change and a fresh open; a patch that writes a block's own bytes back
// (with a question each), or another block's (with each change in turn, and
// opened afresh), shows the fuzzer where the records are.
void slotdirseeds() {
  if (!fuzzslotdir::setup()) return;
  using fuzzslotdir::work;
  const std::string& image = fuzzslotdir::gImage;
  const std::vector<int32_t>& blocks = fuzzslotdir::gBlocks;
  const char* const questions[] = {"walk", "info", "byname", "find", "definition", "indexnames", "candelete", "none"};
  seed("fuzz_slotdir", "no-patch", bytes());
  for (uint8_t q = 0; q < 8; ++q)
    seed("fuzz_slotdir", std::string("no-patch-") + questions[q], bytes{work(q, fuzzslotdir::kNone, false)});
  seed("fuzz_slotdir", "no-patch-fresh", bytes{work(fuzzslotdir::kWalk, fuzzslotdir::kNone, true)});
  seed("fuzz_slotdir", "no-patch-late",
       bytes{static_cast<uchar>(fuzzslotdir::kLate | work(fuzzslotdir::kWalk, fuzzslotdir::kNone, false))});
  seed("fuzz_slotdir", "no-patch-rename", bytes{work(fuzzslotdir::kWalk, fuzzslotdir::kRename, false)});
  seed("fuzz_slotdir", "no-patch-delete", bytes{work(fuzzslotdir::kWalk, fuzzslotdir::kDelete, false)});
  seed("fuzz_slotdir", "no-patch-add", bytes{work(fuzzslotdir::kWalk, fuzzslotdir::kAdd, false)});
  seed("fuzz_slotdir", "no-patch-started",
       bytes{static_cast<uchar>(fuzzslotdir::kStarted | work(fuzzslotdir::kInfo, fuzzslotdir::kNone, false))});
  seed("fuzz_slotdir", "no-patch-started-rename",
       bytes{static_cast<uchar>(fuzzslotdir::kStartedToo | work(fuzzslotdir::kFind, fuzzslotdir::kRename, false))});
  auto patch = [&](uchar first, size_t target, size_t offset, const uchar* p, size_t len) {
    bytes b = {first, static_cast<uchar>(target), static_cast<uchar>(offset >> 8), static_cast<uchar>(offset & 0xFF),
               static_cast<uchar>(len)};
    b.insert(b.end(), p, p + len);
    return b;
  };
  const auto* file = reinterpret_cast<const uchar*>(image.data());
  // The header's directory pointers, written back as they are: the open
  // reads them, the kept file reads them again with the header.
  seed("fuzz_slotdir", "header-pointers",
       patch(work(fuzzslotdir::kWalk, fuzzslotdir::kDelete, true), 0, 0, file + 16, 12));
  seed("fuzz_slotdir", "header-pointers-kept",
       patch(work(fuzzslotdir::kWalk, fuzzslotdir::kNone, false), 0, 0, file + 16, 12));
  for (size_t t = 1; t <= blocks.size() && t <= 6; ++t) {
    const size_t at = static_cast<size_t>(blocks[t - 1]) * 512;
    const std::string name = "block-" + std::to_string(blocks[t - 1]);
    seed("fuzz_slotdir", name + "-as-is",
         patch(work(static_cast<uint8_t>(t % 8), fuzzslotdir::kNone, false), t, 0, file + at, 200));
    // The next block's first bytes over this one.
    const size_t other = static_cast<size_t>(blocks[t % blocks.size()]) * 512;
    seed("fuzz_slotdir", name + "-swapped",
         patch(work(fuzzslotdir::kWalk, static_cast<uint8_t>(1 + t % 3), false), t, 0, file + other, 64));
    seed("fuzz_slotdir", name + "-swapped-fresh",
         patch(work(fuzzslotdir::kWalk, fuzzslotdir::kNone, true), t, 0, file + other, 64));
    seed("fuzz_slotdir", name + "-swapped-started",
         patch(static_cast<uchar>(fuzzslotdir::kStarted | work(static_cast<uint8_t>(t % 7), fuzzslotdir::kAdd, false)),
               t, 0, file + other, 64));
  }
}

// The logon target: the logon block, the unique-lock block, then record
// positions. Taken from the target's own file while it is open with records
// locked, and as a clean close leaves it.
void logonseeds() {
  fuzzlogon::world& w = fuzzlogon::setup();
  if (w.image.empty() || !w.logon.segment || !w.unq.segment) return;
  const std::vector<filptr> records = {filptr{1, 1, 3}, filptr{1, 2, 3}, filptr{1, 1, 7}, filptr{1, 4, 120}};
  bytes positions;
  for (const filptr& p : records) {
    uchar x[4];
    uchar* at = x;
    cfmfptrC(1, p, at);
    positions.insert(positions.end(), x, x + 4);
  }
  auto blockof = [](const bytes& file, const filptr& p) {
    const size_t at = static_cast<size_t>(p.block) * 512;
    return at + 512 <= file.size() ? bytes(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 512)
                                   : bytes(512, 0);
  };
  seed("fuzz_logon", "closed", cat({blockof(w.image, w.logon), blockof(w.image, w.unq), positions}));

  writefile(w.path, w.image);
  tqdbase* db = nullptr;
  if (w.man->adddbase(w.client, db, fuzzlogon::nameof(w.path), filevref_struct{}, 1, 0, 0, nullptr) != 0) return;
  {
    tqtrans tr(w.man, w.client, nullptr, nullptr);
    tr.start(0);
    if (tqunqlocks* t = db->unqlocks()) {
      for (const filptr& p : records) t->recsetsem(&tr, p, 1);
      t->savelocks(&tr);
    }
    tr.seterr(0, 1);
    const bytes open = readfile(w.path);
    seed("fuzz_logon", "open-with-locks", cat({blockof(open, w.logon), blockof(open, w.unq), positions}));
    seed("fuzz_logon", "open-logon-only", blockof(open, w.logon));
    tr.finish(1, 0, 0);
  }
  w.man->deldbase(db, 0);
}

}  // namespace

// --------------------------------------------------------------- pictures

void pictureseeds() {
  // A monochrome bitmap 20 x 10: row bytes 4, rows from the top.
  bytes mono(74, 0);
  mono[21] = 4;
  mono[27] = 10;
  mono[29] = 20;
  for (int i = 30; i < 74; i += 3) mono[static_cast<size_t>(i)] = 0xA5;
  seed("fuzz_pictures", "mono", mono);
  // A classic vector picture: size, frame (0, 0, 30, 40), the version 2 opcode.
  const uchar pict[14] = {0, 14, 0, 0, 0, 0, 0, 30, 0, 40, 0x00, 0x11, 0x02, 0xFF};
  std::vector<uint8_t> wrapped;
  GDIconvToZemraPict(pict, 14, wrapped);
  seed("fuzz_pictures", "pict", bytes(wrapped.begin(), wrapped.end()));
  // Colour shared pictures (compressed and not) and PNG pictures with and
  // without alpha, of one image.
  HPIXMAP pm = GDIcreateHPIXMAP(12, 9, 32);
  for (int32_t y = 0; y < 9; y++)
    for (int32_t x = 0; x < 12; x++) GDIsetPixelColour(*pm, x, y, x < 6 ? 0x0000FF : (y < 4 ? 0x00FF00 : 0xFFFFFF));
  std::vector<uint8_t> out;
  if (GDIpixmapToColorShared(pm, out, false, GDIgetMacColorTable(8))) seed("fuzz_pictures", "colour-compressed", bytes(out.begin(), out.end()));
  HPIXMAP noisy = GDIcreateHPIXMAP(5, 3, 32);
  for (int32_t y = 0; y < 3; y++)
    for (int32_t x = 0; x < 5; x++) GDIsetPixelColour(*noisy, x, y, static_cast<uint32_t>(x * 0x330000 + y * 0x33));
  if (GDIpixmapToColorShared(noisy, out, false, GDIgetMacColorTable(8))) seed("fuzz_pictures", "colour-raw", bytes(out.begin(), out.end()));
  if (GDIpixmapToColorShared(pm, out, true, GDIgetMacColorTable(8))) seed("fuzz_pictures", "png", bytes(out.begin(), out.end()));
  pm->format = kPixRGBA;
  for (int32_t x = 0; x < 12; x++) GDIsetPixelColour(*pm, x, 0, 0x0000FF, static_cast<uint8_t>(x * 20));
  if (GDIpixmapToColorShared(pm, out, true, GDIgetMacColorTable(8))) {
    seed("fuzz_pictures", "png-alpha", bytes(out.begin(), out.end()));
    for (size_t i = 16; i < 56; i++) out[i] = i < 20 ? out[i] : 0;  // no bounds in the record
    seed("fuzz_pictures", "png-nobounds", bytes(out.begin(), out.end()));
  }
  GDIdeleteHPIXMAP(pm);
  GDIdeleteHPIXMAP(noisy);
}

// --------------------------------------------------------------- window resources

namespace {

WNDresourceControl wndcontrol(int16_t type, int32_t id, qrect bounds, uint32_t style, const char* title) {
  WNDresourceControl c;
  c.type = type;
  c.id = id;
  c.bounds = bounds;
  c.style = style;
  c.title = title;
  return c;
}

void windowresourceseeds() {
  auto write = [](const char* name, const WNDresourceControl& d) {
    const std::vector<uint8_t> b = WNDwriteResource(d, 22, 4);
    seed("fuzz_wndresource", name, bytes(b.begin(), b.end()));
  };
  WNDresourceControl plain = wndcontrol(0, 0, qrect{0, 0, 199, 299}, 0xC90000, "Plain");
  write("empty", plain);
  // Every kind of the loader's table, some in a group box, with the flags
  // that choose their classes and options.
  WNDresourceControl all = wndcontrol(0, 0, qrect{0, 0, 399, 499}, 0x480001, "Caf\xc3\xa9 \xf0\x9f\x98\x80");
  WNDresourceControl group = wndcontrol(2018, 1, qrect{10, 10, 199, 249}, 2, "12~Group");
  for (int16_t k = 2000; k <= 2028; k++)
    group.children.push_back(wndcontrol(k, k, qrect{k % 7, k % 11, k % 7 + 20, k % 11 + 40},
                                        0xFF000000u | (k % 2 ? 0x9000u : 0x0300u) | uint32_t(k % 12), "t"));
  all.children.push_back(group);
  WNDresourceControl sides = wndcontrol(2020, 90, qrect{0, 0, 1, 1}, 0x8000, "");
  sides.hasSides = true;
  sides.sides = qrect{300, 10, 320, 90};
  all.children.push_back(sides);
  all.children.push_back(wndcontrol(2017, 254, qrect{360, 400, 379, 479}, 0x01000001, ""));
  all.children.push_back(wndcontrol(2017, 255, qrect{360, 300, 379, 379}, 0x00400004, ""));
  write("kinds", all);
  // Containers nested to the reader's limit.
  WNDresourceControl deep = wndcontrol(0, 0, qrect{0, 0, 99, 99}, 0, "");
  WNDresourceControl* at = &deep;
  for (int i = 0; i < WNDresource::kMaxNesting; i++) {
    at->children.push_back(wndcontrol(i % 2 ? 2018 : 2013, i, qrect{1, 1, 90 - i, 90 - i}, 0, ""));
    at = &at->children.back();
  }
  write("deep", deep);
}

// Window classes of a few fields each: an entry field, a push button, a
// check box, a drop list and a group box, with a data name, a text and a
// place; one with a field of every type from 0 to 40.
void objrecordseeds() {
  const auto write = [](const char* name, const std::vector<int32_t>& types) {
    crbtype* row = nullptr;
    if (appfmt::newfmtcrb(kFmtWindow, row) != 0) return;
    short err = 0;
    appfmt fmt(row, 1, nullptr, &err);
    if (err != 0) return;
    for (size_t i = 0; i < types.size(); ++i) {
      const auto n = static_cast<short>(i + 1);
      lsttype* list = fmt.getfldcrb(n, 1);
      if (list == nullptr) return;
      fmt.setfldname(n, str255(("field" + std::to_string(n)).c_str(), kCsetNative));
      fmt.setfldident(n, 1000 + n);
      auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
      record->setlong(convrec::kObjType, types[i]);
      record->setlong(convrec::kObjTop, 10 + 25 * n);
      record->setlong(convrec::kObjLeft, 10);
      record->setlong(convrec::kObjHeight, n % 3 ? 20 : -2);  // a height in lines too
      record->setlong(convrec::kObjWidth, 120);
      fldval text;
      text.setchar(str255("Caf\xc3\xa9", kCsetNative), 0);
      record->putfval(convrec::kObjData, text);
      fldval nested;
      nested.setcrbptr(record, 1);
      list->putcval(n, kFldColDefinition, nested);
    }
    fmt.setalt(kFmtColFields);
    handle out;
    if (!fmt.getfmthan(out)) return;
    seed("fuzz_objrecord", name, bytes(out.data(), out.data() + out.used()));
    out.alloc(0);
  };
  write("empty", {});
  write("few", {0, 3, 4, 8, 2});
  std::vector<int32_t> every;
  for (int32_t t = 0; t <= 40; ++t) every.push_back(t);
  write("every", every);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeseeds <fuzz folder>\n");
    return 2;
  }
  gCorpus = std::filesystem::path(argv[1]) / "corpus";
  if (csetclass::initialise() != 0) return 1;
  setclientservice(namesclientservice());
  setdmcservice(namesdmcservice());
  const locptype loc;

  utf8seeds();
  bundleseeds();
  httpseeds();
  commrecvseeds();
  soapseeds();
  webtaskseeds();
  sqlrunseeds();
  importseeds();
  listseeds();
  qlistseeds(loc);
  rdefseeds();
  recordseeds();
  ramindexseeds();
  configseeds();
  rvalueseeds();
  twexreplyseeds();
  calcseeds(loc);
  notationseeds(loc);
  methodseeds();

  tqclient* client = fuzzfile::sharedclient();
  if (!client) return 1;
  slotdirseeds();
  headerseeds(client);
  indexseeds(client);
  recblockseeds(client);
  logonseeds();
  pictureseeds();
  iconfileseeds();
  iconconvertseeds();
  windowresourceseeds();
  objrecordseeds();
  std::printf("makeseeds: %d seeds in %s\n", gWritten, gCorpus.c_str());
  return 0;
}
