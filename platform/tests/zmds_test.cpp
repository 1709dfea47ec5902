// The remote data-file client against a stub server on loopback: the
// message bytes, remote names, segment operations through the file layer,
// locks arbitrated by the server, and the broken, silent and hostile
// servers that must end in messages 1258 and 1259, never in a read beyond a
// buffer or a reply taken for the next request's.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/zmdsstub.h"
#include "platform/zmdscomm.h"
#include "platform/zmdsfile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string bytes(const tZMDSComm& c, int32_t body) {
  return std::string(reinterpret_cast<const char*>(c.header()), 44) +
         std::string(reinterpret_cast<const char*>(c.data()), static_cast<std::size_t>(body));
}

std::string hex(const std::string& s) {
  static const char d[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

TEST(ZmdsMessage, ConnectRequestsAreTheGoldenBytes) {
  struct row {
    const char* name;
    bool readonly, exclusive;
    const char* want;  // header then body, in hex
  };
  const row rows[] = {
      {"NAME", false, false,
       "5a4d445300060000000000000000000000000001000000000000000000000000000000000000000900000000"
       "4e414d455e305e3000"},
      // Eight characters and the NUL.
      {"TEST", true, false,
       "5a4d445300060000000000000000000000000001000000000000000000000000000000000000000900000000"
       "544553545e315e3000"},
      {"TEST", true, true,
       "5a4d445300060000000000000000000000000001000000000000000000000000000000000000000900000000"
       "544553545e315e3100"},
  };
  for (const row& r : rows) {
    tZMDSComm c;
    c.setConnect(r.name, r.readonly, r.exclusive);
    EXPECT_EQ(hex(bytes(c, static_cast<int32_t>(c.dataLen()))), r.want) << r.name;
  }
}

TEST(ZmdsMessage, RequestFieldsLieBigEndianAndKeepWhatTheBuilderLeaves) {
  tZMDSComm c;
  c.setRead(3, 0x01020304, 0x0A0B0C0D);
  EXPECT_EQ(hex(bytes(c, 0)),
            "5a4d4453000600000000000000000000000000050000000000000003010203040a0b0c0d0000000000000000");
  // Get end of file sets only the segment: position and count stay.
  c.setGetEof(7);
  EXPECT_EQ(c.action(), 8u);
  EXPECT_EQ(c.fNum(), 7u);
  EXPECT_EQ(c.pos(), 0x01020304u);
  EXPECT_EQ(c.cnt(), 0x0A0B0C0Du);
  c.setShutDown(true);
  EXPECT_EQ(c.action(), 768u);
  c.setShutDown(false);
  EXPECT_EQ(c.action(), 512u);
}

TEST(ZmdsMessage, WritesUpTo4096BytesGoInlineAndLongerOnesAreLent) {
  std::vector<unsigned char> block(4097, 0xAB);
  tZMDSComm c;
  c.setWrite(2, 512, block.data(), 4096);
  EXPECT_FALSE(c.separate());
  EXPECT_EQ(c.data(), c.header() + 44);
  EXPECT_EQ(c.dataLen(), 4096u);
  EXPECT_EQ(c.cnt(), 4096u);
  c.setWrite(2, 512, block.data(), 4097);
  EXPECT_TRUE(c.separate());
  EXPECT_FALSE(c.owned());
  EXPECT_EQ(c.data(), block.data());
  EXPECT_EQ(c.dataLen(), 4097u);
  // A reply larger than the inline area gets a block of its own, and a
  // smaller one goes back inline.
  c.release();
  unsigned char* big = c.getDataBuffer(5000);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(c.separate());
  EXPECT_TRUE(c.owned());
  EXPECT_GE(c.capacity(), 5000);
  c.setDataBuffer(10);
  EXPECT_FALSE(c.separate());
  EXPECT_EQ(c.capacity(), 4096);
}

// --- names ---

TEST(ZmdsNames, PrefixAndSplitting) {
  EXPECT_TRUE(qZMDSFile::isZDS("ZDB://h:1:n"));
  EXPECT_TRUE(qZMDSFile::isZDS("zdb://"));
  EXPECT_FALSE(qZMDSFile::isZDS("file zdb://h:1:n"));
  EXPECT_FALSE(qZMDSFile::isZDS("zdb:/"));
  struct row {
    const char* name;
    bool ok;
    uint16_t port;
    const char* rest;
  };
  const row rows[] = {
      {"zdb://127.0.0.1:5900:DATA", true, 5900, "DATA"},
      {"zdb://127.0.0.1:5900:DATA:2", true, 5900, "DATA:2"},
      {"zdb://localhost:80:x", true, 80, "x"},
      {"zdb://10.1.2.3:6000", true, 6000, ""},  // no colon after the port
      {"zdb://127.0.0.1:59a0:DATA", false, 0, ""},
      {"zdb://127.0.0.1::DATA", false, 0, ""},
      {"zdb://127.0.0.1:70000:DATA", false, 0, ""},
      {"zdb://host.invalid:5900:DATA", false, 0, ""},
      {"zdb://:5900:DATA", false, 0, ""},
  };
  for (const row& r : rows) {
    uint32_t address = 0;
    uint16_t port = 0;
    std::string rest;
    EXPECT_EQ(qZMDSFile::splitZDS(r.name, address, port, rest), r.ok) << r.name;
    if (!r.ok) continue;
    EXPECT_EQ(ntohs(port), r.port) << r.name;
    EXPECT_EQ(rest, r.rest) << r.name;
  }
}

// --- against the stub server ---

class Remote : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zmds");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/DATA") << std::string(1000, 'd');
    stub = std::make_unique<zmdsstub::server>(dir);
    previous = qZMDSFile::setmessageproc(&record);
    failures().clear();
  }
  void TearDown() override {
    qZMDSFile::setmessageproc(previous);
    qZMDSFile::setreplytimeout(60000);
    stub.reset();
    fs::remove_all(dir);
  }
  static std::vector<qZMDSFile::failure>& failures() {
    static std::vector<qZMDSFile::failure> f;
    return f;
  }
  static void record(const qZMDSFile::failure& what) { failures().push_back(what); }
  std::string slurp(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir;
  std::unique_ptr<zmdsstub::server> stub;
  qZMDSFile::messageproc previous = nullptr;
};

TEST_F(Remote, AFileOpenedByNameReadsWritesAndSizesOnTheServer) {
  qfile f;
  ASSERT_EQ(f.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  EXPECT_TRUE(f.isopen());
  EXPECT_TRUE(f.isremote());
  EXPECT_EQ(f.getlength(), 1000);
  const std::string text = "remote bytes";
  ASSERT_EQ(f.write(text.data(), 990, static_cast<int32_t>(text.size())), 0);
  EXPECT_EQ(f.getlength(), 1002);
  char back[12] = {};
  ASSERT_EQ(f.read(back, 990, 12), 0);
  EXPECT_EQ(std::string(back, 12), text);
  // Reading past the end gives what there is and says so.
  char tail[20];
  EXPECT_EQ(f.read(tail, 995, 20), kErrEndOfFile);
  // A write of more than the inline area travels whole.
  std::string big(9000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(f.write(big.data(), 2000, 9000), 0);
  std::string got(9000, '\0');
  ASSERT_EQ(f.read(got.data(), 2000, 9000), 0);
  EXPECT_EQ(got, big);
  ASSERT_EQ(f.setlength(100), 0);
  EXPECT_EQ(f.getlength(), 100);
  std::string name;
  f.getname(name, 1);
  EXPECT_EQ(name, stub->name("DATA"));
  EXPECT_EQ(f.close(), 0);
  EXPECT_FALSE(f.isopen());
  EXPECT_EQ(slurp("DATA"), std::string(100, 'd'));
  // The close logged off.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto reqs = stub->requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs.back().action, 2u);
}

TEST_F(Remote, AReadRequestIsTheGoldenBytesAndItsReplyLandsInTheCallersBuffer) {
  qfile f;
  ASSERT_EQ(f.open(stub->name("DATA"), filevref_struct{}, 1, 0), 0);
  stub->clearrequests();
  char buf[16];
  ASSERT_EQ(f.read(buf, 0x100, 16), 0);
  const auto reqs = stub->requests();
  ASSERT_EQ(reqs.size(), 1u);
  // The version is the server's last reply's; the reserved words are 0.
  EXPECT_EQ(hex(reqs[0].raw),
            "5a4d4453" "00060000" "00000000" "00000000" "00000005" "00000000" "00000001" "00000100" "00000010"
            "00000000" "00000000");
  EXPECT_EQ(std::string(buf, 16), std::string(16, 'd'));
  // A read-only file writes nothing.
  EXPECT_EQ(f.write("zz", 0, 2), 0);
  EXPECT_EQ(slurp("DATA").substr(0, 2), "dd");
}

TEST_F(Remote, PositionsOfMinusOneFollowTheLastReadOrWrite) {
  qZMDSFile* client = new qZMDSFile();
  uint32_t address = 0;
  uint16_t port = 0;
  std::string rest;
  ASSERT_TRUE(qZMDSFile::splitZDS(stub->name("DATA"), address, port, rest));
  ASSERT_EQ(client->open(address, port, &rest, false, false), 0);
  qZMDSFileSegment seg;
  ASSERT_EQ(client->openSegment(seg), 0);
  ASSERT_EQ(client->setposn(seg, 1000), 0);  // exactly the length
  EXPECT_EQ(client->setposn(seg, 1001), kErrEndOfFile);
  EXPECT_EQ(seg.position, 1000);
  ASSERT_EQ(client->write(seg, "abc", -1, 3), 0);
  EXPECT_EQ(seg.position, 1003);
  ASSERT_EQ(client->setposn(seg, 998), 0);
  char four[4];
  int32_t got = 0;
  ASSERT_EQ(client->read(seg, four, -1, 4, got), 0);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(four, 4), "ddab");
  EXPECT_EQ(seg.position, 1002);
  client->decUsage();
}

TEST_F(Remote, TheCanonicalNameShowsTheDottedAddressWhateverNamedTheHost) {
  const std::string port = std::to_string(stub->port());
  auto* c = new qZMDSFile();
  uint32_t address = 0;
  uint16_t p = 0;
  std::string rest;
  ASSERT_TRUE(qZMDSFile::splitZDS("zdb://localhost:" + port + ":DATA", address, p, rest));
  ASSERT_EQ(c->open(address, p, &rest, true, false), 0);
  std::string name;
  c->getname(1, name);
  EXPECT_EQ(name, "zdb://127.0.0.1:" + port + ":DATA");
  c->getname(2, name);
  EXPECT_EQ(name, "zdb://127.0.0.1:" + port + ":DATA:2");
  EXPECT_TRUE(c->issame(1, "ZDB://127.0.0.1:" + port + ":data"));
  EXPECT_FALSE(c->issame(1, "zdb://localhost:" + port + ":DATA"));
  EXPECT_FALSE(c->issame(2, "zdb://127.0.0.1:" + port + ":DATA"));
  c->decUsage();
}

// A connection waiting for its reply holds only itself: another data
// file's requests go on meanwhile.
TEST_F(Remote, AConnectionWaitingForItsReplyHoldsUpNoOther) {
  qfile slow, quick;
  ASSERT_EQ(slow.open(stub->name("DATA"), filevref_struct{}, 1, 0), 0);
  ASSERT_EQ(quick.open(stub->name("DATA"), filevref_struct{}, 1, 0), 0);
  qZMDSFile::setreplytimeout(5000);
  std::promise<void> others;
  std::shared_future<void> done = others.get_future().share();
  // The slow connection's read is answered only once the quick one has
  // had its answer.
  stub->settakeover([&](const zmdsstub::request& r, int fd) {
    if (r.action != 5 || r.connection != 1) return false;
    if (done.wait_for(std::chrono::seconds(4)) != std::future_status::ready) return false;
    zmdsstub::header h;
    h.action = 5;
    h.pos = r.pos + 4;
    h.dataLen = 4;
    zmdsstub::sendall(fd, h.bytes() + "slow");
    return true;
  });
  std::atomic<int16_t> slowresult{-1};
  char buf[4] = {};
  std::thread reader([&] { slowresult = slow.read(buf, 0, 4); });
  // The slow read is on its way before the quick request goes.
  for (int i = 0; i < 400 && stub->requests().size() < 5; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto sent = stub->requests();
  EXPECT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent.back().action, 5u);
  EXPECT_EQ(quick.getlength(), 1000);
  others.set_value();
  reader.join();
  EXPECT_EQ(slowresult.load(), 0);
  EXPECT_EQ(std::string(buf, 4), "slow");
}

TEST_F(Remote, SharingIsFixedAtTheLogonAndNoLockIsTakenForFree) {
  qfile shared;
  ASSERT_EQ(shared.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  EXPECT_EQ(shared.setshare(0), 0);
  EXPECT_EQ(shared.setshare(1), kErrOpenForWriting);
  qfile ex;
  ASSERT_EQ(ex.open(stub->name("DATA"), filevref_struct{}, 0, 1), 0);
  EXPECT_EQ(ex.setshare(1), 0);
  EXPECT_EQ(ex.setshare(0), kErrOpenForWriting);
  // The server cannot be asked about a lock without taking it: a remote
  // range counts as held, and the question costs no request.
  stub->clearrequests();
  EXPECT_TRUE(ex.testsem(0, 1));
  EXPECT_TRUE(stub->requests().empty());
  // The logon told the server which sharing was asked.
  stub->clearrequests();
  qfile ro;
  ASSERT_EQ(ro.open(stub->name("DATA"), filevref_struct{}, 1, 0), 0);
  const auto reqs = stub->requests();
  ASSERT_GE(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].body, "DATA^1^0"s + '\0');
}

TEST_F(Remote, LocksAreTheServersAndExcludeAnotherConnection) {
  qfile a, b;
  ASSERT_EQ(a.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  ASSERT_EQ(b.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  EXPECT_TRUE(a.setsem(10, 5));
  EXPECT_TRUE(a.setsem(12));  // its own lock again
  EXPECT_FALSE(b.setsem(14));
  EXPECT_TRUE(b.setsem(15));
  a.clrsem(10, 5);
  EXPECT_TRUE(b.setsem(14));
  // A failed lock is a plain no: no message is waiting for it.
  failures().clear();
  EXPECT_FALSE(a.setsem(15));
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].code, 1259);
  // Closing b's connection lets its locks go.
  b.close();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(a.setsem(14, 2));
}

TEST_F(Remote, SegmentsShareOneConnectionAndItStaysWhileAnyHoldsAUse) {
  qfile seg1;
  ASSERT_EQ(seg1.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  qfile seg2;
  ASSERT_EQ(seg2.doCreateZDSSegment(seg1, 2), 0);
  EXPECT_TRUE(fs::exists(dir + "/DATA.2"));
  std::string name;
  seg2.getname(name, 1);
  EXPECT_EQ(name, stub->name("DATA") + ":2");
  qfile bad;
  EXPECT_EQ(bad.doCreateZDSSegment(seg1, 16), kErrFileNotFound);
  EXPECT_EQ(bad.doOpenZDSSegment(seg1, 0), kErrFileNotFound);
  // The server refuses a segment that exists.
  EXPECT_EQ(bad.doCreateZDSSegment(seg1, 2), qZMDSFile::kErrMessage);
  EXPECT_FALSE(bad.isopen());
  ASSERT_EQ(seg2.write("two", 0, 3), 0);
  EXPECT_EQ(slurp("DATA.2"), "two");
  EXPECT_EQ(stub->connections(), 1);
  // A shared object holds a use of its own; equal segments are the same
  // file.
  qfile copy;
  ASSERT_EQ(copy.share(seg1), 0);
  EXPECT_TRUE(copy == seg1);
  EXPECT_FALSE(copy == seg2);
  seg1.close();
  copy.close();
  char back[3];
  ASSERT_EQ(seg2.read(back, 0, 3), 0);
  EXPECT_EQ(std::string(back, 3), "two");
  // Segment 2 opened again by its name is a second connection's.
  qfile byname;
  ASSERT_EQ(byname.open(stub->name("DATA") + ":2", filevref_struct{}, 1, 0), 0);
  EXPECT_EQ(byname.getlength(), 3);
  byname.close();
  stub->clearrequests();
  ASSERT_EQ(seg2.doDeleteZDSSegment(), 0);
  EXPECT_FALSE(fs::exists(dir + "/DATA.2"));
  EXPECT_FALSE(seg2.isopen());
  // With the last use given back the connection logged off.
  const auto reqs = stub->requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].action, 10u);
  EXPECT_EQ(reqs[1].action, 2u);
}

TEST_F(Remote, LogonFailuresAreMessagesOfTheirStepOrOfTheServer) {
  qfile f;
  const std::string refused = "zdb://127.0.0.1:" + std::to_string(zmdsstub::deadport()) + ":DATA";
  EXPECT_EQ(f.open(refused, filevref_struct{}, 0, 0), qZMDSFile::kErrMessage);
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].code, 1258);
  EXPECT_EQ(failures()[0].detail, 2);
  EXPECT_EQ(failures()[0].syserr, ECONNREFUSED);
  EXPECT_FALSE(failures()[0].hastext);
  EXPECT_FALSE(f.isopen());
  failures().clear();
  EXPECT_EQ(f.open(stub->name("NONE"), filevref_struct{}, 0, 0), qZMDSFile::kErrMessage);
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].code, 1259);
  EXPECT_EQ(failures()[0].detail, 2);
  EXPECT_EQ(failures()[0].text, "no database NONE");
  EXPECT_EQ(failures()[0].name, stub->name("NONE"));
  // Names the client cannot take are not found.
  for (const char* name : {"zdb://127.0.0.1:x:DATA", "zdb://127.0.0.1:1:", "zdb://127.0.0.1:1:DATA:0",
                           "zdb://127.0.0.1:1:DATA:16", "zdb://127.0.0.1:1:DATA:x"})
    EXPECT_EQ(f.open(name, filevref_struct{}, 0, 0), kErrFileNotFound) << name;
}

// A server that answers a read as a test tells it to.
struct broken {
  const char* what;
  std::function<void(int fd, const zmdsstub::request&)> reply;
  bool close;  // the server closes the connection after the reply
  int16_t code;
  int32_t detail;
};

TEST_F(Remote, BrokenRepliesFailTheirRequestAndNeverTheNext) {
  using zmdsstub::header;
  auto headerof = [](const zmdsstub::request& r) {
    header h;
    h.action = r.action;
    h.fNum = r.fNum;
    h.pos = r.pos;
    return h;
  };
  const broken rows[] = {
      {"closed mid-header",
       [&](int fd, const zmdsstub::request& r) { zmdsstub::sendall(fd, headerof(r).bytes().substr(0, 20)); },
       true, 1258, 3},
      {"not ZMDS",
       [&](int fd, const zmdsstub::request& r) {
         header h = headerof(r);
         h.valid = 0x5A4D4454;
         zmdsstub::sendall(fd, h.bytes());
       },
       false, 1258, 16},
      {"lengths that overflow 32 bits",
       [&](int fd, const zmdsstub::request& r) {
         header h = headerof(r);
         h.dataLen = 0xFFFFFFFFu;
         h.moreDataLen = 17;
         zmdsstub::sendall(fd, h.bytes() + std::string(64, 'x'));
       },
       false, 1258, 16},
      {"more bytes than asked",
       [&](int fd, const zmdsstub::request& r) {
         header h = headerof(r);
         h.dataLen = 10;
         h.moreDataLen = 7;
         zmdsstub::sendall(fd, h.bytes() + std::string(17, 'x'));
       },
       false, 1258, 16},
      {"body cut short",
       [&](int fd, const zmdsstub::request& r) {
         header h = headerof(r);
         h.dataLen = 16;
         zmdsstub::sendall(fd, h.bytes() + std::string(5, 'x'));
       },
       true, 1258, 32},
      {"silent",
       [&](int, const zmdsstub::request&) {},
       false, 1258, 3},
      {"not ZMDS, naming another segment",
       [&](int fd, const zmdsstub::request& r) {
         header h = headerof(r);
         h.valid = 0x41414141;
         h.fNum = 0x41414141;
         zmdsstub::sendall(fd, h.bytes());
       },
       false, 1258, 16},
  };
  // Every failure names the file the request was for, whatever the reply
  // held in place of the segment number.
  std::string named;
  qZMDSFile::setreplytimeout(150);
  for (const broken& row : rows) {
    qfile f;
    ASSERT_EQ(f.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0) << row.what;
    // The row is copied: a request that arrives after the read gave up is
    // answered on the server's thread once this loop has moved on.
    stub->settakeover([row](const zmdsstub::request& r, int fd) {
      if (r.action != 5) return false;
      row.reply(fd, r);
      if (row.close) ::shutdown(fd, SHUT_WR);
      return true;
    });
    failures().clear();
    unsigned char buf[16 + 4];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(f.read(buf, 0, 16), qZMDSFile::kErrMessage) << row.what;
    // Nothing lands beyond the bytes asked for.
    for (int i = 16; i < 20; ++i) EXPECT_EQ(buf[i], 0xEE) << row.what;
    ASSERT_EQ(failures().size(), 1u) << row.what;
    EXPECT_EQ(failures()[0].code, row.code) << row.what;
    EXPECT_EQ(failures()[0].detail, row.detail) << row.what;
    if (named.empty()) named = failures()[0].name;
    EXPECT_EQ(failures()[0].name, named) << row.what;
    stub->settakeover(nullptr);
    // The stream is no longer in step: the next request fails at sending
    // instead of reading what is left of the broken reply as its own.
    failures().clear();
    EXPECT_EQ(f.read(buf, 0, 16), qZMDSFile::kErrMessage) << row.what;
    ASSERT_EQ(failures().size(), 1u) << row.what;
    EXPECT_EQ(failures()[0].detail, 4) << row.what;
    EXPECT_EQ(f.getlength(), 0) << row.what;
  }
}

TEST_F(Remote, ServerErrorTextsAreCutTo512BytesAndAnEmptyBodyStillCounts) {
  using zmdsstub::header;
  qfile f;
  ASSERT_EQ(f.open(stub->name("DATA"), filevref_struct{}, 0, 0), 0);
  struct row {
    std::string body;
    std::string text;
  };
  const std::string longtext(700, 'e');
  const row rows[] = {
      {longtext + '\0', longtext.substr(0, 512)},
      {"short\0ignored"s, "short"},
      {"", ""},
  };
  for (const row& r : rows) {
    stub->settakeover([&](const zmdsstub::request& req, int fd) {
      if (req.action != 8) return false;
      header h;
      h.action = 8;
      h.commErr = 77;
      h.dataLen = static_cast<uint32_t>(r.body.size());
      zmdsstub::sendall(fd, h.bytes() + r.body);
      return true;
    });
    failures().clear();
    EXPECT_EQ(f.getlength(), 0);
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0].code, 1259);
    EXPECT_EQ(failures()[0].detail, 77);
    EXPECT_TRUE(failures()[0].hastext);
    EXPECT_EQ(failures()[0].text, r.text);
  }
  // An error reply is whole: the connection goes on.
  stub->settakeover(nullptr);
  EXPECT_EQ(f.getlength(), 1000);
}

TEST_F(Remote, ThePingIntervalIsHalfTheKeepAliveAndIdleConnectionsArePinged) {
  struct row {
    uint32_t keepalive, ticks;
  };
  for (const row r : {row{0, 0}, row{1, 0}, row{3, 60}, row{600, 18000}}) {
    stub->setkeepalive(r.keepalive);
    auto* c = new qZMDSFile();
    uint32_t address = 0;
    uint16_t port = 0;
    std::string rest;
    ASSERT_TRUE(qZMDSFile::splitZDS(stub->name("DATA"), address, port, rest));
    ASSERT_EQ(c->open(address, port, &rest, false, false), 0);
    EXPECT_EQ(c->pinginterval(), r.ticks) << r.keepalive;
    if (r.ticks == 60) {
      stub->clearrequests();
      qZMDSFile::doPing();  // not idle long enough
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      qZMDSFile::doPing();
      const auto reqs = stub->requests();
      ASSERT_EQ(reqs.size(), 1u);
      EXPECT_TRUE(reqs[0].ping);
      EXPECT_EQ(reqs[0].raw, "ZMDSWRET");
      // The ping's reply was read whole: the connection is in step.
      qZMDSFileSegment seg;
      EXPECT_EQ(c->getlength(seg), 1000);
    }
    c->decUsage();
  }
}

TEST_F(Remote, TheDatabaseListIsReadUpToItsEmptyName) {
  auto* c = new qZMDSFile();
  uint32_t address = 0;
  uint16_t port = 0;
  std::string rest;
  ASSERT_TRUE(qZMDSFile::splitZDS(stub->name(""), address, port, rest));
  ASSERT_EQ(c->open(address, port, nullptr, false, false), 0);
  EXPECT_FALSE(c->loggedon());
  struct row {
    std::string body;
    std::vector<std::pair<std::string, std::string>> want;
  };
  const row rows[] = {
      {"\0"s, {}},
      {"A\0first\0B\0\0\0C\0x\0"s, {{"A", "first"}, {"B", ""}}},
      {"A\0one\0B\0tw"s, {{"A", "one"}}},  // the pair cut short is dropped
  };
  for (const row& r : rows) {
    stub->setdblist(r.body);
    std::vector<std::pair<std::string, std::string>> list;
    ASSERT_EQ(c->getdblist(list), 0);
    EXPECT_EQ(list, r.want);
  }
  c->decUsage();
}

}  // namespace
