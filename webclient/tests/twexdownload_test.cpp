// Component libraries downloaded through the protocol: the request row, a
// library received as the server sends it (zlib data of a block whose
// bytes 8 to 11 give the archive's length), checked against the trusted
// digests, unpacked into the component folder and loaded; archives whose
// entries or bundle name reach outside that folder, links, untrusted and
// short blocks write nothing and fail with code 6.

#include <archive.h>
#include <archive_entry.h>
#include <glib.h>
#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/data/crbtype.h"
#include "core/util/handle.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "platform/tests/tempdir.h"
#include "webclient/twexform.h"
#include "webclient/twexapi.h"
#include "webclient/host/webhost.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uchar>;

struct entry {
  entry(std::string p, bytes d, bool isdir = false, std::string to = std::string())
      : path(std::move(p)), data(std::move(d)), dir(isdir), link(std::move(to)) {}
  std::string path;
  bytes data;
  bool dir = false;
  std::string link;  // a symbolic link to this
};

bytes fileof(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

// A component archive: the 500-byte header, then the tar of the entries.
bytes archive(const std::string& fileName, const std::vector<entry>& entries) {
  std::vector<char> tar(64u << 20);
  size_t used = 0;
  struct archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_open_memory(a, tar.data(), tar.size(), &used);
  for (const entry& e : entries) {
    struct archive_entry* ae = archive_entry_new();
    archive_entry_set_pathname(ae, e.path.c_str());
    if (!e.link.empty()) {
      archive_entry_set_filetype(ae, AE_IFLNK);
      archive_entry_set_symlink(ae, e.link.c_str());
    } else {
      archive_entry_set_filetype(ae, e.dir ? AE_IFDIR : AE_IFREG);
      archive_entry_set_size(ae, static_cast<la_int64_t>(e.data.size()));
    }
    archive_entry_set_perm(ae, e.dir ? 0755 : 0644);
    archive_write_header(a, ae);
    if (!e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(ae);
  }
  archive_write_close(a);
  archive_write_free(a);
  bytes out(500, 0);
  std::memcpy(out.data(), "1.0", 4);
  std::memcpy(out.data() + 5, "alpha", 5);
  std::memcpy(out.data() + 205, fileName.data(), std::min<size_t>(fileName.size(), 199));
  std::memcpy(out.data() + 405, "webclient", 9);
  out.insert(out.end(), tar.begin(), tar.begin() + static_cast<std::ptrdiff_t>(used));
  return out;
}

// The block the server sends: 8 bytes, the length, the archive; packed.
bytes packed(const bytes& contents, uint32_t& unpacked) {
  bytes block(12, 0);
  const uint32_t n = static_cast<uint32_t>(contents.size());
  for (int i = 0; i < 4; ++i) block[8 + i] = static_cast<uchar>(n >> (24 - 8 * i));
  block.insert(block.end(), contents.begin(), contents.end());
  unpacked = static_cast<uint32_t>(block.size());
  uLongf room = compressBound(static_cast<uLong>(block.size()));
  bytes out(room);
  EXPECT_EQ(compress(out.data(), &room, block.data(), static_cast<uLong>(block.size())), Z_OK);
  out.resize(room);
  return out;
}

std::string sha256(const bytes& b) {
  gchar* d = g_compute_checksum_for_data(G_CHECKSUM_SHA256, b.data(), b.size());
  std::string s(d);
  g_free(d);
  return s;
}

std::vector<int32_t> gSent;
int32_t gAnswer = 1;
std::vector<std::pair<std::string, uchar>> gAsked;
int32_t accept(tTWEXinst*, int32_t message, const uchar* body, int32_t length, void*, uchar, const char32_t*, uchar) {
  gSent.push_back(message);
  int16_t err = 0;
  std::unique_ptr<lsttype> l(wire::fromstored(body, length, err));
  if (message == eTWEXmessDownloadControl && l && l->linecnt() >= 2) {
    EXPECT_EQ(wire::kind(l.get(), 2), eTWEXparamDownloadRequest);
    EXPECT_EQ(wire::getlong(l.get(), 2, 2), 3);
    EXPECT_EQ(wire::getlong(l.get(), 2, 3), 7) << "this client's platform line";
    EXPECT_EQ(wire::text(l.get(), 2, 4), "alpha");
  }
  return 1;
}
int32_t quiet(const char32_t*, const char32_t* text, void*, uchar ask) {
  gAsked.emplace_back(twexUtf8(text), ask);
  return ask ? gAnswer : 0;
}

// The class data of a form with one field of the component library name.
bytes formOf(const char* library) {
  crbtype* row = nullptr;
  EXPECT_EQ(appfmt::newfmtcrb(kFmtRemoteForm, row), 0);
  short err = 0;
  appfmt fmt(row, 1, nullptr, &err);
  lsttype* list = fmt.getfldcrb(1, 1);
  fmt.setfldident(1, 1001);
  auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
  record->setlong(convrec::kObjWidth, 100);
  record->setlong(convrec::kObjHeight, 20);
  record->setlong(convrec::kObjType, 40);
  fldval name;
  name.setchar(str255(library, kCsetNative), 0);
  record->putfval(45, name);
  fldval nested;
  nested.setcrbptr(record, 1);
  list->putcval(1, kFldColDefinition, nested);
  fmt.setalt(kFmtColFields);
  handle h;
  EXPECT_TRUE(fmt.getfmthan(h));
  bytes out(h.data(), h.data() + h.used());
  h = qnil;
  return out;
}

// The server's list of downloadable libraries, each on platform line 7
// with its server index.
struct offer {
  const char* library;
  const char* version;
  uint32_t size;
  int32_t index = 3;
};
bytes offered(const std::vector<offer>& offers) {
  std::unique_ptr<lsttype> master(wire::newlist(2));
  for (const offer& o : offers) {
    lsttype* platforms = wire::newlist(4);
    for (int i = 1; i <= 7; ++i) wire::addrow(platforms, 0);
    wire::setlong(platforms, 7, 1, static_cast<int32_t>(o.size));
    wire::setlong(platforms, 7, 2, 100);
    wire::settext(platforms, 7, 3, o.version);
    wire::setlong(platforms, 7, 4, o.index);
    const int32_t r = wire::addrow(master.get(), 0);
    wire::settext(master.get(), r, 1, o.library);
    wire::setlist(master.get(), r, 2, platforms);
  }
  return wire::stored(master.get());
}
bytes offered(const char* library, const char* version, uint32_t size) { return offered({{library, version, size}}); }

// The connect reply that carries a form naming a component library and
// the server's download information.
bytes formReply(const char* library, const bytes& info) {
  std::unique_ptr<lsttype> reply(wire::newlist());
  wire::setlong(reply.get(), wire::addrow(reply.get(), eTWEXparamHeader), 2, 5);
  int32_t r = wire::addrow(reply.get(), eTWEXparamForm);
  wire::setlong(reply.get(), r, 2, 257);
  const bytes cls = formOf(library);
  wire::setbinary(reply.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
  r = wire::addrow(reply.get(), eTWEXparamDownloadInfo);
  wire::setbinary(reply.get(), r, 2, info.data(), static_cast<int32_t>(info.size()));
  return wire::stored(reply.get());
}

class TwexDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    root = maketempdir("twexdownload");
    inst = TWEX_Create(nullptr, nullptr, U"test");
    TWEX_setCacheFolder(inst, (root + "/cache").c_str());
    std::unique_ptr<lsttype> params(wire::newlist(2));
    wire::settext(params.get(), wire::addrow(params.get(), 0), 1, "ZemraClass");
    ASSERT_EQ(TWEX_Connect(inst, accept, quiet, params.get(), nullptr), 0);
    std::unique_ptr<lsttype> reply(wire::newlist());
    wire::setlong(reply.get(), wire::addrow(reply.get(), eTWEXparamHeader), 2, 5);
    const bytes b = wire::stored(reply.get());
    ASSERT_EQ(TWEX_CommsResult(inst, eTWEXmessRConnect, b.data(), static_cast<int32_t>(b.size()), nullptr), 0);
    library = fileof(ZEMRA_TEST_COMPONENT);
    ASSERT_FALSE(library.empty());
  }
  void TearDown() override {
    TWEX_Delete(inst);
    fs::remove_all(root);
  }
  // Downloads an archive through the protocol; the result code.
  int32_t download(const bytes& cmpz, bool trust = true) {
    if (trust) inst->trustDigest(sha256(cmpz));
    uint32_t unpacked = 0;
    const bytes data = packed(cmpz, unpacked);
    if (!inst->sendDownloadRequest(3, "alpha", unpacked)) return -1;
    std::unique_ptr<lsttype> reply(wire::newlist(2));
    const int32_t r = wire::addrow(reply.get(), eTWEXparamDownloadData);
    wire::setbinary(reply.get(), r, 2, data.data(), static_cast<int32_t>(data.size()));
    const bytes b = wire::stored(reply.get());
    return TWEX_CommsResult(inst, eTWEXmessRDownloadControl, b.data(), static_cast<int32_t>(b.size()), nullptr);
  }
  // Every file below the test's folder but the form cache's.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const std::string rel = fs::relative(e.path(), root).string();
      if (!e.is_directory() && rel.rfind("cache/formcache/", 0) != 0) out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string root;
  tTWEXinst* inst = nullptr;
  bytes library;
};

TEST_F(TwexDownload, ALibraryIsUnpackedIntoTheComponentFolderAndLoaded) {
  const bytes cmpz = archive("alpha.webclient", {{"alpha.webclient", {}, true}, {"alpha.webclient/alpha.so", library}});
  ASSERT_EQ(download(cmpz), 0);
  EXPECT_EQ(inst->downloadedBundle(), inst->componentFolder() + "/alpha.webclient");
  EXPECT_EQ(files(), std::vector<std::string>{"cache/components/alpha.webclient/alpha.so"}) << "the archive is gone";
  EXPECT_EQ(gSent.back(), eTWEXmessDownloadControl);
}

TEST_F(TwexDownload, ArchivesThatReachOutsideOrAreNotTrustedWriteNothing) {
  const struct {
    const char* what;
    std::string fileName;
    std::vector<entry> entries;
    bool trust;
  } cases[] = {
      {"an entry climbing out", "alpha.webclient",
       {{"alpha.webclient", {}, true}, {"alpha.webclient/../../evil.so", library}}, true},
      {"an absolute entry", "alpha.webclient", {{"/tmp/evil.so", library}}, true},
      {"an entry beside the bundle", "alpha.webclient", {{"other/evil.so", library}}, true},
      {"a bundle name with a folder", "../alpha.webclient", {{"../alpha.webclient/alpha.so", library}}, true},
      {"a symbolic link", "alpha.webclient",
       {{"alpha.webclient", {}, true}, {"alpha.webclient/alpha.so", {}, false, "/etc/passwd"}}, true},
      {"an archive not trusted", "alpha.webclient",
       {{"alpha.webclient", {}, true}, {"alpha.webclient/alpha.so", library}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download(archive(c.fileName, c.entries), c.trust), kTWEXdownloadWrite) << c.what;
    EXPECT_TRUE(files().empty()) << c.what << ": " << (files().empty() ? "" : files()[0]);
  }
  EXPECT_FALSE(fs::exists(fs::path(root).parent_path() / "evil.so"));
}

TEST_F(TwexDownload, AShortBlockFails) {
  const bytes tiny = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  uLongf room = compressBound(tiny.size());
  bytes data(room);
  ASSERT_EQ(compress(data.data(), &room, tiny.data(), tiny.size()), Z_OK);
  data.resize(room);
  std::string bundle;
  EXPECT_EQ(inst->writeDownloadedFile("alpha", data.data(), static_cast<int32_t>(data.size()), 12, bundle),
            kTWEXdownloadWrite);
  EXPECT_TRUE(bundle.empty());
}

TEST_F(TwexDownload, AFormWaitsForTheLibrariesItNamesThatTheServerHasNewer) {
  const bytes cmpz = archive("alpha.webclient", {{"alpha.webclient", {}, true}, {"alpha.webclient/alpha.so", library}});
  inst->trustDigest(sha256(cmpz));
  uint32_t unpacked = 0;
  const bytes data = packed(cmpz, unpacked);
  const std::string strings = inst->componentFolder() + "/alpha.webclient/Localizable.strings";
  const struct {
    const char* installed;  // null: none
    const char* version;
    int32_t answer;
    int32_t code;
    bool asked;
  } cases[] = {
      {nullptr, "3.9", 1, kTWEXdownloadDeclined, false},  // an old server: a notice, no question
      {"4.2", "4.10", 0, kTWEXdownloadDeclined, true},   // 2 < 10: asked, and declined
      {"4.2", "4.1", 1, 0, false},                       // current
      {"4.2", "4.10", 1, 0, true},                       // fetched
  };
  for (const auto& c : cases) {
    fs::remove_all(inst->componentFolder());
    if (c.installed) {
      fs::create_directories(inst->componentFolder() + "/alpha.webclient");
      std::ofstream(strings) << "COMP_RES_31020 = " << c.installed << "\n";
      EXPECT_EQ(inst->installedVersion("alpha"), c.installed);
    }
    TWEX_Delete(inst);
    inst = TWEX_Create(nullptr, nullptr, U"test");
    TWEX_setCacheFolder(inst, (root + "/cache").c_str());
    inst->trustDigest(sha256(cmpz));
    gAnswer = c.answer;
    gAsked.clear();
    gSent.clear();
    std::unique_ptr<lsttype> params(wire::newlist(2));
    wire::settext(params.get(), wire::addrow(params.get(), 0), 1, "ZemraClass");
    ASSERT_EQ(TWEX_Connect(inst, accept, quiet, params.get(), nullptr), 0);
    bytes b = formReply("alpha", offered("alpha", c.version, unpacked));
    const int32_t first = TWEX_CommsResult(inst, eTWEXmessRConnect, b.data(), static_cast<int32_t>(b.size()), nullptr);
    EXPECT_EQ(gAsked.empty() ? 0 : gAsked[0].second, c.asked ? 1 : 0) << c.version << " " << c.answer;
    if (c.code != 0) {
      EXPECT_EQ(first, c.code) << c.version;
      EXPECT_EQ(inst->currentForm(), nullptr);
      EXPECT_TRUE(inst->disconnected());
      continue;
    }
    EXPECT_EQ(first, 0);
    if (!c.asked) {
      EXPECT_NE(inst->currentForm(), nullptr) << "an installed library as new as the server's: no download";
      continue;
    }
    EXPECT_EQ(inst->currentForm(), nullptr) << "the reply is held";
    ASSERT_EQ(gSent.back(), eTWEXmessDownloadControl);
    // The host shows the progress: the library fetched, the last one, the
    // download sizes (100 offered) and 100 each.
    char32_t name[4] = {U'x'};
    int32_t last = -1, total = -1;
    TWEX_GetDownloadInfo(inst, name, 4, &last, &total);
    EXPECT_EQ(std::u32string(name), U"alp") << "at most size - 1 characters";
    EXPECT_EQ(std::tuple(last, total), std::tuple(1, 100 + 100));
    std::unique_ptr<lsttype> lib(wire::newlist(2));
    wire::setbinary(lib.get(), wire::addrow(lib.get(), eTWEXparamDownloadData), 2, data.data(),
                    static_cast<int32_t>(data.size()));
    b = wire::stored(lib.get());
    EXPECT_EQ(TWEX_CommsResult(inst, eTWEXmessRDownloadControl, b.data(), static_cast<int32_t>(b.size()), nullptr), 0);
    ASSERT_NE(inst->currentForm(), nullptr) << "the held reply made the form";
    EXPECT_EQ(inst->currentForm()->formNumber(), 257);
    EXPECT_TRUE(fs::exists(inst->componentFolder() + "/alpha.webclient/alpha.so"));
    TWEX_GetDownloadInfo(inst, name, 4, &last, &total);
    EXPECT_EQ(std::tuple(name[0], last, total), std::tuple(U'\0', 0, 0)) << "no download now";
  }
}

// ---------------------------------------------------------------- the client's own libraries

// What the host saw of a client update: the record's bytes read at their
// places (the count, ten file pointers, the updater's, a closing 0), then
// the record handed to a host, which takes it over.
struct seenUpdate {
  int calls = 0;
  size_t length = 0;
  uint16_t count = 0;
  std::vector<std::string> files;
  std::string updater;
  int32_t end = -1;
};
seenUpdate gUpdate;
webhost* gHost = nullptr;
std::vector<std::string> gRequested;
constexpr char kHostVersion[] = "VER 4 2";

std::string pointed(const uchar* at) {
  char32_t* p = nullptr;
  std::memcpy(&p, at, sizeof p);
  return p ? twexUtf8(p) : std::string("(null)");
}

int32_t updater(tTWEXinst*, int32_t message, const uchar* body, int32_t length, void*, uchar, const char32_t*, uchar) {
  gSent.push_back(message);
  if (message == eTWEXmessDownloadControl) {
    int16_t err = 0;
    std::unique_ptr<lsttype> l(wire::fromstored(body, length, err));
    if (l && l->linecnt() >= 2) gRequested.push_back(wire::text(l.get(), 2, 4));
  }
  if (message == eTWEXhostVersion) {
    auto* out = reinterpret_cast<char32_t*>(const_cast<uchar*>(body));
    for (size_t i = 0; i < sizeof kHostVersion; ++i) out[i] = static_cast<char32_t>(kHostVersion[i]);
  }
  if (message == eTWEXhostClientUpdate) {
    constexpr size_t kPointer = sizeof(char32_t*), kFiles = 2, kUpdater = kFiles + kTWEXupdateFiles * kPointer;
    ++gUpdate.calls;
    gUpdate.length = static_cast<size_t>(length);
    std::memcpy(&gUpdate.count, body, sizeof gUpdate.count);
    for (uint16_t i = 0; i < gUpdate.count; ++i) gUpdate.files.push_back(pointed(body + kFiles + i * kPointer));
    for (size_t i = gUpdate.count; i < kTWEXupdateFiles; ++i)
      EXPECT_EQ(pointed(body + kFiles + i * kPointer), "(null)") << "place " << i;
    gUpdate.updater = pointed(body + kUpdater);
    std::memcpy(&gUpdate.end, body + kUpdater + kPointer, sizeof gUpdate.end);
    gHost->takeUpdate(reinterpret_cast<tTWEXupdateRecord*>(const_cast<uchar*>(body)));
  }
  return 1;
}

class TwexClientUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    root = maketempdir("twexupdate");
    host = std::make_unique<webhost>(std::string());
    gHost = host.get();
    gUpdate = seenUpdate{};
    gSent.clear();
    gAsked.clear();
    gRequested.clear();
    gAnswer = 1;
    inst = TWEX_Create(nullptr, nullptr, U"/opt/host/test.plugin");
    TWEX_setCacheFolder(inst, (root + "/cache").c_str());
    std::unique_ptr<lsttype> params(wire::newlist(2));
    ASSERT_EQ(TWEX_Connect(inst, updater, quiet, params.get(), nullptr), 0);
  }
  void TearDown() override {
    TWEX_Delete(inst);
    gHost = nullptr;
    host.reset();
    fs::remove_all(root);
  }
  // The server's answer to the library last asked for.
  int32_t deliver(const bytes& contents, bool trust) {
    if (trust) inst->trustDigest(sha256(contents));
    uint32_t unpacked = 0;
    const bytes data = packed(contents, unpacked);
    std::unique_ptr<lsttype> lib(wire::newlist(2));
    wire::setbinary(lib.get(), wire::addrow(lib.get(), eTWEXparamDownloadData), 2, data.data(),
                    static_cast<int32_t>(data.size()));
    const bytes b = wire::stored(lib.get());
    return TWEX_CommsResult(inst, eTWEXmessRDownloadControl, b.data(), static_cast<int32_t>(b.size()), nullptr);
  }
  // A form naming the component alpha, with the server offering a newer
  // framework, the updater, and alpha (the host as new as it is).
  int32_t openOffered(const bytes& first, const bytes& second) {
    uint32_t a = 0, b = 0;
    packed(first, a);
    packed(second, b);
    const bytes info = offered({{"test", "4.2", 10, 1}, {"twexmain", "99.1", a, 2}, {"alpha", "9.9", 10, 3},
                                {"update", "5.0", b, 4}});
    const bytes reply = formReply("alpha", info);
    return TWEX_CommsResult(inst, eTWEXmessRConnect, reply.data(), static_cast<int32_t>(reply.size()), nullptr);
  }
  std::string root;
  std::unique_ptr<webhost> host;
  tTWEXinst* inst = nullptr;
};

// A newer framework and updater are fetched into the side folder beside
// the component folder (the missing updater folder standing for the
// updater itself), the user told the client itself is to be updated; the
// components wait, nothing is unpacked or loaded, and the host gets the
// record of the files in the order they came, which it takes over,
// running nothing.
TEST_F(TwexClientUpdate, TheClientsOwnLibrariesGoToTheSideFolderAndTheHostGetsTheRecord) {
  const bytes mainLib = {'m', 'a', 'i', 'n', 1, 2, 3}, updaterLib = {'u', 'p', 'd', 4, 5};
  ASSERT_EQ(openOffered(mainLib, updaterLib), 0);
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_NE(gAsked[0].first.find(twexText(2909)), std::string::npos) << gAsked[0].first;
  EXPECT_NE(gAsked[0].first.find("twexmain,update"), std::string::npos) << "alpha waits: " << gAsked[0].first;
  EXPECT_TRUE(inst->updateRequired());
  ASSERT_EQ(gRequested, std::vector<std::string>{"twexmain"});
  EXPECT_EQ(deliver(mainLib, true), 0);
  ASSERT_EQ(gRequested, (std::vector<std::string>{"twexmain", "update"}));
  EXPECT_EQ(gUpdate.calls, 0) << "not before the last";
  EXPECT_EQ(deliver(updaterLib, true), 0);

  const std::string side = root + "/cache/ZAVUDURO/";
  ASSERT_EQ(gUpdate.calls, 1);
  EXPECT_EQ(gUpdate.length, sizeof(tTWEXupdateRecord));
  EXPECT_EQ(gUpdate.count, 2);
  EXPECT_EQ(gUpdate.files, (std::vector<std::string>{side + "twexmain.webclient", side + "rerozoru.webclient"}));
  EXPECT_EQ(gUpdate.updater, root + "/cache/components/rerozoru.webclient");
  EXPECT_EQ(gUpdate.end, 0);
  EXPECT_EQ(fileof(side + "twexmain.webclient.cmpz"), mainLib);
  EXPECT_EQ(fileof(side + "rerozoru.webclient.cmpz"), updaterLib);
  EXPECT_FALSE(fs::exists(inst->componentFolder())) << "nothing unpacked";
  EXPECT_EQ(inst->currentForm(), nullptr) << "the form waits for the update";
  EXPECT_FALSE(inst->updateRequired());
  // The host kept the paths and tells the user where they are.
  EXPECT_EQ(host->pendingUpdate().files, gUpdate.files);
  EXPECT_EQ(host->pendingUpdate().updater, gUpdate.updater);
  EXPECT_NE(host->lastMessage().find(side + "rerozoru.webclient"), std::string::npos) << host->lastMessage();
}

// A library of the update that fails its check is deleted and ends the
// download: the host gets no record of an update that is not whole.
TEST_F(TwexClientUpdate, AnUpdateWithAFileNotTrustedReachesNoHost) {
  const bytes mainLib = {'m', 'a', 'i', 'n'}, updaterLib = {'u', 'p', 'd'};
  ASSERT_EQ(openOffered(mainLib, updaterLib), 0);
  EXPECT_EQ(deliver(mainLib, false), kTWEXdownloadWrite);
  EXPECT_EQ(gRequested.size(), 1u) << "the download ends";
  EXPECT_EQ(gUpdate.calls, 0);
  EXPECT_FALSE(fs::exists(root + "/cache/ZAVUDURO/twexmain.webclient.cmpz"));
  EXPECT_TRUE(host->pendingUpdate().files.empty());
  EXPECT_FALSE(inst->updateRequired());
}

// Where the libraries lie and which versions they tell: the updater's
// folder, else the updater; the comms bundle's version file (none: 0.0);
// the host's own version through its message; the framework's text.
TEST_F(TwexClientUpdate, EachKindOfLibraryHasItsPathAndVersion) {
  const std::string components = inst->componentFolder();
  EXPECT_EQ(inst->libraryPath("update", tTWEXinst::eTWEXlibUpdate), components + "/rerozoru.webclient");
  fs::create_directories(components + "/update.webclient");
  EXPECT_EQ(inst->libraryPath("update", tTWEXinst::eTWEXlibUpdate), components + "/update.webclient");
  const std::string socket = inst->libraryPath("netsock", tTWEXinst::eTWEXlibNetsock);
  EXPECT_EQ(socket, components + "/netsock.bundle");
  EXPECT_EQ(inst->readVersion(tTWEXinst::eTWEXlibNetsock, socket), "0.0");
  fs::create_directories(socket + "/contents");
  std::ofstream(socket + "/contents/version.info") << "4.17 and more";
  EXPECT_EQ(inst->readVersion(tTWEXinst::eTWEXlibNetsock, socket), "4.17");
  EXPECT_EQ(inst->readVersion(tTWEXinst::eTWEXlibHost, std::string()), "4.2");
  EXPECT_EQ(inst->readVersion(tTWEXinst::eTWEXlibMain, std::string()), twexText(kTWEXresVersion));
  EXPECT_EQ(inst->libraryPath("../evil", tTWEXinst::eTWEXlibComponent), "") << "no plain name";
}

// A framework record the host refuses, or one it gets with no files,
// is let go whole: nothing of it stays with the host.
TEST_F(TwexClientUpdate, TheHostTakesOverARecordWithoutFiles) {
  inst->doClientUpdate();
  ASSERT_EQ(gUpdate.calls, 1);
  EXPECT_EQ(gUpdate.count, 0);
  EXPECT_TRUE(host->pendingUpdate().files.empty());
  EXPECT_EQ(host->pendingUpdate().updater, inst->componentFolder() + "/rerozoru.webclient");
}

}  // namespace
