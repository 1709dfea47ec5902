// What a peer cannot make the web server do, over real sockets in
// process: requests past their bounds get 413 (or the frame's error) and
// are closed; malformed frames are dropped; slow, idle and vanishing
// clients lose their connection on time and never stall the others;
// requests of kinds without a handler free their slot; a client that
// half-closes after its request still gets its reply.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/webfixture.h"
#include "server/webtext.h"
#include "server/websettings.h"

namespace {

using webtest::dial;
using webtest::frame;
using webtest::readall;
using webtest::sendall;
using webtest::unframe;

class WebLimits : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    websettings s;
    s.requestSeconds = 1;
    s.idleSeconds = 1;
    s.headerBytes = 2048;
    s.bodyBytes = 4096;
    s.frameBytes = 8192;
    setWebSettings(s);
  }
  void TearDown() override {
    setWebSettings(websettings());
    webfx::TearDown();
  }
  int16_t active() { return COMMfindListener(&owner)->active; }
  // Serves until every connection has ended (or the time is up).
  void drain(int seconds = 5) {
    serve([&] { return active() == 0; }, seconds);
  }
};

TEST_F(WebLimits, RequestsPastTheirBoundsAre413AndClosed) {
  const std::string cases[] = {
      // A stated length past the body's bound is refused before the body.
      "POST /shop/shop HTTP/1.1\r\nSOAPAction: x\r\nContent-Length: 999999999\r\n\r\n",
      // A chunked body that grows past it.
      "POST /shop/shop HTTP/1.1\r\nSOAPAction: x\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
          std::string(4096, 'a') + "\r\n1000\r\n" + std::string(4096, 'b') + "\r\n",
      // A header block that does not end within its bound.
      "GET /ultra?a=1 HTTP/1.1\r\n" + std::string(3000, 'h'),
  };
  for (const std::string& c : cases) {
    const std::string a = exchange(c);
    EXPECT_EQ(a.rfind("HTTP/1.1 413 ", 0), 0u) << a.substr(0, 80);
    EXPECT_NE(body(a).find(webtext::html(webtext::res(17235))), std::string::npos);
  }
  drain();
  EXPECT_EQ(active(), 0);
}

TEST_F(WebLimits, FramesWhoseLengthsDoNotHoldAreRefusedOrDropped) {
  // Past the frame bound (a length that would read as negative too): the
  // frame's error reply, then the close.
  for (uint32_t total : {9000u, 0xFFFFFFF0u}) {
    std::string f = frame(5, "");
    f[0] = static_cast<char>(total >> 24);
    f[1] = static_cast<char>(total >> 16);
    f[2] = static_cast<char>(total >> 8);
    f[3] = static_cast<char>(total);
    const webtest::reply r = unframe(exchange(f));
    EXPECT_EQ(r.kind, 99) << total;
    EXPECT_EQ(r.data, webtext::platform(webtext::res(17235)));
  }
  // Shorter than its own header, or an extension past its end: dropped.
  std::string tooshort = frame(5, "");
  tooshort[3] = 5;
  EXPECT_EQ(exchange(tooshort), "");
  std::string ext = frame(5, "");
  ext[22] = 100;  // an extension of 100 bytes in a frame of 23
  EXPECT_EQ(exchange(ext), "");
  // Another version: dropped.
  std::string v2 = frame(5, "");
  v2[15] = 2;
  EXPECT_EQ(exchange(v2), "");
  drain();
  EXPECT_EQ(active(), 0);
}

TEST_F(WebLimits, ASlowClientIsDroppedWithoutStallingTheOthers) {
  std::atomic<bool> slowdone{false};
  std::string slowgot;
  auto started = std::chrono::steady_clock::now();
  std::chrono::milliseconds slowtook{0};
  std::thread slow([&] {
    const int s = dial(port);
    const std::string req = "GET /ultra?ZemraLibrary=shop HTTP/1.1\r\n\r\n";
    // One byte a tenth of a second: the request would take four seconds.
    for (char c : req) {
      if (::send(s, &c, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    slowgot = readall(s);
    slowtook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ::close(s);
    slowdone = true;
  });
  // Meanwhile other clients are answered at once.
  std::atomic<int> answered{0};
  std::thread others([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 5; ++i) {
      const int s = dial(port);
      sendall(s, "PUT / HTTP/1.0\r\n\r\n");
      if (readall(s).rfind("HTTP/1.1 405", 0) == 0) ++answered;
      ::close(s);
    }
  });
  serve([&] { return slowdone.load(); }, 15);
  slow.join();
  others.join();
  EXPECT_EQ(answered.load(), 5);
  EXPECT_EQ(slowgot, "") << "dropped, not answered";
  EXPECT_LT(slowtook.count(), 3000) << "dropped once its time was up";
  drain();
}

TEST_F(WebLimits, AnIdleConnectionIsClosedAfterItsTime) {
  std::atomic<bool> done{false};
  std::chrono::milliseconds took{0};
  std::thread idle([&] {
    const auto t0 = std::chrono::steady_clock::now();
    const int s = dial(port);
    char b;
    const ssize_t n = ::recv(s, &b, 1, 0);  // waits for the server's close
    took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_LE(n, 0);
    ::close(s);
    done = true;
  });
  serve([&] { return done.load(); }, 10);
  idle.join();
  EXPECT_GE(took.count(), 900);
  EXPECT_LT(took.count(), 3000);
  drain();
  EXPECT_EQ(active(), 0);
}

TEST_F(WebLimits, AClientThatVanishesMidRequestFreesItsSlot) {
  std::atomic<bool> done{false};
  std::thread gone([&] {
    for (int i = 0; i < 20; ++i) {
      const int s = dial(port);
      sendall(s, "POST /shop/shop HTTP/1.1\r\nSOAPAction: x\r\nContent-Length: 100\r\n\r\nhalf");
      ::close(s);
    }
    done = true;
  });
  serve([&] { return done.load(); });
  gone.join();
  drain();
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(status(exchange("PUT / HTTP/1.0\r\n\r\n")).substr(0, 12), "HTTP/1.1 405");
}

TEST_F(WebLimits, ManyRequestsOfKindsWithoutAHandlerLeaveTheServerServing) {
  constexpr int kRequests = 10000;
  std::atomic<int> replies{0};
  std::atomic<bool> done{false};
  std::thread client([&] {
    for (int i = 0; i < kRequests; ++i) {
      const int s = dial(port);
      if (s < 0) continue;
      sendall(s, frame(i % 2 ? 23 : 40 + i % 50, ""));
      if (unframe(readall(s)).kind == 99) ++replies;
      ::close(s);
    }
    done = true;
  });
  serve([&] { return done.load(); }, 120);
  client.join();
  EXPECT_EQ(replies.load(), kRequests);
  drain();
  EXPECT_EQ(active(), 0) << "every slot was freed";
  EXPECT_EQ(status(exchange("PUT / HTTP/1.0\r\n\r\n")).substr(0, 12), "HTTP/1.1 405");
}

TEST_F(WebLimits, AClientThatHalfClosesAfterItsRequestGetsItsReply) {
  const std::string a = exchange("PUT / HTTP/1.0\r\n\r\n", true);
  EXPECT_EQ(a.rfind("HTTP/1.1 405", 0), 0u) << a;
  const webtest::reply r = unframe(exchange(frame(23, ""), true));
  EXPECT_EQ(r.kind, 99);
  drain();
  EXPECT_EQ(active(), 0);
}

// The status line carries only the server's own words: the content type
// or method a request sent shows in the page, never in the status line.
TEST_F(WebLimits, TheStatusLineCarriesOnlyTheServersOwnWords) {
  const std::string typed = exchange(
      "POST /ultra HTTP/1.1\r\nContent-Type: text/<b>x</b>\r\nContent-Length: 3\r\n\r\na=1");
  EXPECT_EQ(status(typed), "HTTP/1.1 501 the content type is not form data") << typed;
  EXPECT_NE(typed.find("text/&lt;b&gt;x&lt;/b&gt;"), std::string::npos) << "the page names it, escaped";
  const std::string method = exchange("PUT<x> / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(status(method).find('<'), std::string::npos) << status(method);
  drain();
}

}  // namespace
