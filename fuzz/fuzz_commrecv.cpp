// Fuzz target: a web server connection receiving what a peer sends, through
// its own reception (COMMconnection::receive) over a socket pair, in the
// pieces it arrives in: web-client frames and HTTP requests, each read
// against small bounds, answered at once when malformed, or queued for the
// remote tasks. The method stacks run the queued request as the program's
// loop does, and it is answered either by the remote tasks themselves (no
// library is open: they answer with errors) or as they answer when a
// method ran (its reply kind, or the error kind, and a reply body from the
// input), so that its reply is built and sent too. Whatever arrives, the
// peer gets one whole answer or none, and nothing is read past the bytes.
//
// The input: a byte for the size of the pieces (1 to 64), a byte of flags
// (1: the peer shuts its sending side after the request, 2: the reply is
// an error, 4: the remote tasks answer), a byte for the length of the
// reply body, which the input's last bytes are, and the request's bytes
// between them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "engine/calc/fnhost.h"
#include "engine/calc/names.h"
#include "engine/stacks.h"
#include "fuzz/connpair.h"
#include "server/commhttp.h"

namespace fuzzcommrecv {

constexpr size_t kHead = 3;
constexpr uint8_t kPeerDone = 1;
constexpr uint8_t kErrorReply = 2;
constexpr uint8_t kRemoteTasks = 4;
constexpr int32_t kErrorKind = 99;
// Passes of the stacks a queued request may take to be answered.
constexpr int kMostPasses = 64;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The record of a queued request must lie within what arrived.
void checkrecord(const COMMmsgInfo& info) {
  const COMMconnection* c = info.connection;
  check(c != nullptr && info.bodylength >= 0);
  if (info.bodylength == 0) return;
  check(info.body != nullptr);
  const uchar* begin = c->rbuf.data();
  const uchar* q = c->query.data();
  const bool inbuf = info.body >= begin && info.body + info.bodylength <= begin + c->rbuf.size();
  const bool inquery = info.body >= q && info.body + info.bodylength <= q + c->query.size();
  check(inbuf || inquery);
}

// What answers the queued requests: the remote tasks, or the input's reply.
class answerer final : public rtaskservice {
 public:
  int16_t execRemoteMessage(COMMmsgInfo* info) override {
    checkrecord(*info);
    if (flags & kRemoteTasks) return tasks->execRemoteMessage(info);
    const int32_t kind = (flags & kErrorReply) ? kErrorKind : (info->kind & 0xFFFF) + 1;
    check(COMMsendResponse(info, kind, length ? reply : nullptr, static_cast<int32_t>(length)) == 0);
    return 0;
  }
  rtaskservice* tasks = nullptr;
  uint8_t flags = 0;
  const uchar* reply = nullptr;
  size_t length = 0;
};

answerer& theanswerer() {
  static answerer* made = [] {
    auto* a = new answerer;
    a->tasks = setrtaskservice(a);
    return a;
  }();
  return *made;
}

// Runs the method stacks while they have work, as the program's loop does.
void runstacks() {
  for (int n = 0; n < kMostPasses && eventpass(); ++n) {
  }
}

}  // namespace fuzzcommrecv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzcommrecv;
  static const bool ready = [] {
    if (csetclass::initialise() != 0) return false;
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    theanswerer();
    setWebSettings(fuzzconn::smallbounds());
    return true;
  }();
  check(ready);
  if (size < kHead) return 0;
  const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
  const uint8_t flags = data[1];
  const size_t replylength = std::min<size_t>(data[2], size - kHead);
  const uchar* request = data + kHead;
  const size_t requestlength = size - kHead - replylength;
  const uchar* reply = request + requestlength;
  answerer& a = theanswerer();
  a.flags = flags;
  a.reply = reply;
  a.length = replylength;

  {
    fuzzconn::pair p;
    check(p.ok());
    for (size_t at = 0; at < requestlength && p.open(); at += piece) {
      p.arrive(request + at, std::min(piece, requestlength - at));
      runstacks();
    }
    if ((flags & kPeerDone) && p.open()) {
      p.peerdone();
      runstacks();
    }
    // A request is answered once it is whole.
    check(!p.awaitsreply());
    const std::string said = p.heard();
    // A reply that starts with a content type brings its own header lines.
    const std::string lead(reinterpret_cast<const char*>(reply), std::min<size_t>(replylength, 13));
    const bool owned = (flags & kRemoteTasks) || !caseInsMatch(lead, "CONTENT-TYPE:");
    check(said.empty() || fuzzconn::wholeanswer(said, owned));
  }
  // Nothing of the request is left for the stacks once its slot is free.
  runstacks();
  return 0;
}
