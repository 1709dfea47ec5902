// Fuzz target: SOAP requests posted to a published web service of an open
// library, through a web server connection (fuzz/connpair.h) and the
// remote tasks: the request is read, the service's method found, a remote
// task opened (stateless, opening a connection or using one), its method
// run with the parameters the request carries, and the SOAP response or
// fault built and sent. Whatever the request holds, it gets one whole
// answer: a response or a fault.
//
// The library is the web server tests' shop (server/tests/shopservice.h),
// made once in the run's own folder with the program's own settings there.
// The input: a byte for how the request comes (0-2: an HTTP post whose
// SOAPAction marks no client type, type 1 or type 2; 3: a web-client
// frame of kind 27; 4 on top: an HTTP body sent in chunks), then the body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qmain.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "engine/calc/names.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "fuzz/connpair.h"
#include "fuzz/workfolder.h"
#include "library/applist.h"
#include "library/instance.h"
#include "platform/qfile.h"
#include "server/tests/shopservice.h"

namespace fuzzwebtask {

constexpr size_t kMaxBody = 4096;
constexpr uint8_t kHowMask = 3;
constexpr uint8_t kFrame = 3;
constexpr uint8_t kChunked = 4;
constexpr int kMostPasses = 256;
const char* const kActions[] = {"\"x\"", "\"ZEMRA=S\"", "\"ZEMRA=U\""};

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The program as far as a web service needs it: the settings, the engine,
// the method stacks, the application object and the shop library open in
// it with its service published. Made once; it stays for the whole run.
tqappfile* shop() {
  static tqappfile* lib = [] {
    const std::string dir = fuzzwork::folder("webtask").string();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    qfile::setProgramFolder(dir);
    CFGinitialise();
    check(csetclass::initialise() == 0);
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    static qmain* app = new qmain;
    threadGMvars::current().curtask = appinst::builtintask;
    tqappfile* opened = nullptr;
    const std::string path = dir + "/shop.lbs";
    check(app->openapp(opened, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0,
                       0, 0) == 0);
    int32_t cls = 0;
    std::string why;
    check(webtest::publishshop(opened, cls, why));
    setWebSettings(fuzzconn::smallbounds());
    return opened;
  }();
  return lib;
}

// The request as it comes on the connection.
std::string request(uint8_t how, const std::string& body) {
  const std::string path = "/shop/shop";
  if ((how & kHowMask) == kFrame) {
    // A web-service frame: its length, the marker, version 1, kind 27, no
    // client, the client type, then the path and the body.
    const uint32_t total = static_cast<uint32_t>(24 + path.size() + body.size());
    std::string f;
    for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(total >> shift));
    f += "ZEMRA_TWEX";
    f += std::string("\0\1\0\33\0\0\0\0", 8);
    f.push_back(static_cast<char>(how >> 3 & 3));
    f.push_back(static_cast<char>(path.size()));
    return f + path + body;
  }
  std::string h = "POST " + path + " HTTP/1.1\r\nContent-Type: text/xml\r\nSOAPAction: " + kActions[how & kHowMask] +
                  "\r\n";
  if (!(how & kChunked)) return h + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // Two chunks and the last.
  const size_t half = body.size() / 2;
  const auto chunk = [](const std::string& part) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    return std::string(size) + part + "\r\n";
  };
  h += "Transfer-Encoding: chunked\r\n\r\n";
  if (half > 0) h += chunk(body.substr(0, half));
  if (body.size() > half) h += chunk(body.substr(half));
  return h + "0\r\n\r\n";
}

}  // namespace fuzzwebtask

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzwebtask;
  if (size < 1 || size > kMaxBody + 1) return 0;
  tqappfile* lib = shop();
  const uint8_t how = data[0];
  const std::string bytes = request(how, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  {
    fuzzconn::pair p;
    check(p.ok());
    p.arrive(reinterpret_cast<const uchar*>(bytes.data()), bytes.size());
    for (int n = 0; n < kMostPasses && p.open() && p.awaitsreply(); ++n) {
      eventpass();
      tqcTstack::selectCurstack(0);
    }
    check(!p.awaitsreply());
    const std::string said = p.heard();
    check(fuzzconn::wholeanswer(said));
    if ((how & kHowMask) == kFrame) {
      const int kind = static_cast<unsigned char>(said[16]) << 8 | static_cast<unsigned char>(said[17]);
      check(kind == 28 || kind == 29);
    } else {
      check(said.rfind("HTTP/1.1 200 ", 0) == 0 || said.rfind("HTTP/1.1 500 ", 0) == 0);
    }
  }
  // The connections the calls opened end with the input.
  appinst::closeall(lib, 1, 0);
  while (eventpass()) {
  }
  return 0;
}
