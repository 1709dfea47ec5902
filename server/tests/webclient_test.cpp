// The web-client protocol over a real socket, in process: a client connects
// to a remote form, calls a method of it, disconnects; connections named by
// a wrong token, kinds without a handler and damaged bodies get their error
// replies; the load statistics answer 16 bytes.

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "plugins/cbtables.h"
#include "sdk/extcomp.h"
#include "server/formcache.h"
#include "server/rtask.h"
#include "server/tqlistener.h"
#include "server/tests/webfixture.h"
#include "server/websettings.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

using webtest::frame;
using webtest::listof;
using webtest::stored;
using webtest::unframe;

class WebClient : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    const int32_t task = shopclass("rtClient", kFmtRemoteTask);
    storetext(shop, task, 0, 0, "$construct", "set n to 1", {{"prow", kList}, {"n", kInteger}});
    form = shopclass("rfShop", kFmtRemoteForm);
    fldval name;
    name.setchar(str255("rtClient", kCsetNative), 0);
    ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 13, name), 0);
    storetext(shop, form, 0, 0, "$construct", "set n to 1", {{"prow", kList}, {"n", kInteger}});
    storetext(shop, form, 0, 1, "$greet", "Return concat('hello ',who)", {{"who", kCharacter}});
  }

  // Connects to the form class named; the reply list.
  std::unique_ptr<lsttype> connect(const char* formclass, const std::string& testwindow = "", bool debug = false) {
    std::unique_ptr<lsttype> req(wire::newlist());
    int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 5, 65540);
    if (debug) wire::setlong(req.get(), r, 6, 1);
    std::vector<std::pair<std::string, std::string>> params = {
        {"ZemraLibrary", "shop"}, {"ZemraClass", formclass}, {"ZemraPlatform", "WU"}};
    if (!testwindow.empty()) params.emplace_back("wndinst", testwindow);
    for (const auto& [n, v] : params) {
      r = wire::addrow(req.get(), eTWEXparamConnectParam);
      wire::settext(req.get(), r, 2, n);
      wire::settext(req.get(), r, 3, v);
    }
    const webtest::reply rep = unframe(exchange(frame(eTWEXmessConnect, stored(req.get()))));
    lastkind = rep.kind;
    lastdata = rep.data;
    return rep.kind == eTWEXmessRConnect ? listof(rep.data) : nullptr;
  }
  // A method call of the form: $greet(who).
  webtest::reply greet(int32_t conn, int32_t token, int32_t formid, const char* who, const char* method = "$greet") {
    std::unique_ptr<lsttype> req(wire::newlist());
    int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 2, conn);
    wire::setlong(req.get(), r, 3, token);
    wire::setlong(req.get(), r, 4, formid);
    lsttype* call = wire::newlist(4);
    int32_t c = wire::addrow(call, 77);
    wire::settext(call, c, 2, method);
    c = wire::addrow(call, 0);
    wire::settext(call, c, 1, who);
    r = wire::addrow(req.get(), eTWEXparamMethodCall);
    wire::setlong(req.get(), r, 2, formid);
    wire::setlong(req.get(), r, 4, 41);
    wire::setlist(req.get(), r, 5, call);
    return unframe(exchange(frame(eTWEXmessMethod, stored(req.get()))));
  }
  static std::string text(const std::string& platformBytes) { return platformBytes; }

  int32_t form = 0;
  int lastkind = 0;
  std::string lastdata;
};

TEST_F(WebClient, AClientConnectsCallsAMethodOfItsFormAndDisconnects) {
  std::unique_ptr<lsttype> rep = connect("rfShop");
  ASSERT_TRUE(rep) << lastkind << " " << lastdata;
  ASSERT_GE(rep->linecnt(), 7);
  EXPECT_EQ(wire::kind(rep.get(), 1), eTWEXparamConnection);
  const int32_t conn = wire::getlong(rep.get(), 1, 2);
  const int32_t token = wire::getlong(rep.get(), 1, 3);
  EXPECT_NE(token, 0);
  EXPECT_EQ(wire::kind(rep.get(), 6), eTWEXparamClass) << "client 65540 takes the class data plain";
  const int32_t formid = wire::getlong(rep.get(), 6, 2);
  EXPECT_FALSE(wire::bytes(rep.get(), 6, 3).empty()) << "the class data";
  EXPECT_EQ(wire::kind(rep.get(), 7), eTWEXparamControlList);
  EXPECT_EQ(rtaskinst::connectionCount(), 1);

  webtest::reply m = greet(conn, token, formid, "world");
  ASSERT_EQ(m.kind, eTWEXmessRMethod) << m.data;
  std::unique_ptr<lsttype> ml = listof(m.data);
  ASSERT_TRUE(ml);
  int32_t line = 0;
  for (int32_t i = 1; i <= ml->linecnt(); ++i)
    if (wire::kind(ml.get(), i) == eTWEXparamMethodResult) line = i;
  ASSERT_GT(line, 0);
  EXPECT_EQ(wire::getlong(ml.get(), line, 4), 41) << "the call number comes back";
  fldval returned = wire::get(ml.get(), line, 5);
  lsttype* values = returned.getlist(0, 1, 0);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(wire::text(values, 1, 1), "hello world");

  // A wrong token names no connection, and leaves the real one alone.
  m = greet(conn, token ^ 0x5A5A, formid, "x");
  EXPECT_EQ(m.kind, eTWEXmessError);
  EXPECT_EQ(m.data, webtext::platform(webtext::res(kErrRemoteNoConnection)));
  EXPECT_EQ(greet(conn, token, formid, "again").kind, eTWEXmessRMethod);
  // A method the form does not have is answered as not found, not as a
  // missing library or class; the connection stays usable.
  m = greet(conn, token, formid, "x", "$nosuchmethod");
  EXPECT_EQ(m.kind, eTWEXmessError);
  EXPECT_EQ(m.data, webtext::platform(webtext::res(kErrRemoteNoMethod)));
  EXPECT_NE(m.data, webtext::platform(webtext::res(kErrRemoteNoClass)));
  EXPECT_EQ(greet(conn, token, formid, "still").kind, eTWEXmessRMethod);

  std::unique_ptr<lsttype> req(wire::newlist());
  const int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
  wire::setlong(req.get(), r, 2, conn);
  wire::setlong(req.get(), r, 3, token);
  webtest::reply d = unframe(exchange(frame(eTWEXmessDisconnect, stored(req.get()))));
  EXPECT_EQ(d.kind, eTWEXmessRDisconnect);
  EXPECT_EQ(d.data, "");
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
  EXPECT_EQ(greet(conn, token, formid, "gone").kind, eTWEXmessError);
}

// Bit 0 of the connection line's option bits puts the client into its debug
// mode: it is set only when the client asked to be debugged and this server
// lets its address debug, never because the form-class cache is off.
// While a plug-in's long call asks for the sockets to be polled, nothing
// else serves the sockets or runs the stacks: a client's connection is
// served at once all the same, and the flag is clear after.
TEST_F(WebClient, APluginsSocketPollServesAClientAtOnce) {
  initCallbacks();
  const auto send = reinterpret_cast<extslot::SendMessage>(cbtable(cbgroup::hwnd)[kHwndSendMessage]);
  pump = [send] { send(nullptr, kReqWorking, 1, 0); };
  std::unique_ptr<lsttype> rep = connect("rfShop");
  pump = nullptr;
  ASSERT_TRUE(rep) << lastkind << " " << lastdata;
  EXPECT_EQ(wire::kind(rep.get(), 1), eTWEXparamConnection);
  EXPECT_EQ(gCOMMexecuteNow, 0);
}

TEST_F(WebClient, OptionBitZeroSaysTheServerDebugsTheClientsMethods) {
  // The development environment's mode, in which the cache is off.
  const uchar saved = app->rtonly;
  app->rtonly = 0;
  ASSERT_FALSE(cacheArrClass::enabled());
  const struct {
    bool allowed, asks;
    int32_t bit;
  } cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 1}};
  for (const auto& c : cases) {
    websettings s;
    s.debugAllowed = c.allowed;
    setWebSettings(s);
    std::unique_ptr<lsttype> rep = connect("rfShop", "", c.asks);
    ASSERT_TRUE(rep) << lastkind << " " << lastdata;
    EXPECT_EQ(wire::getlong(rep.get(), 1, 6) & 1, c.bit) << "allowed " << c.allowed << ", asks " << c.asks;
    std::unique_ptr<lsttype> req(wire::newlist());
    const int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 2, wire::getlong(rep.get(), 1, 2));
    wire::setlong(req.get(), r, 3, wire::getlong(rep.get(), 1, 3));
    EXPECT_EQ(unframe(exchange(frame(eTWEXmessDisconnect, stored(req.get())))).kind, eTWEXmessRDisconnect);
  }
  setWebSettings(websettings());
  app->rtonly = saved;
}

TEST_F(WebClient, ATestWindowIsNamedOnlyByTheUniqueNumberOfALiveWindow) {
  // No instance has the number, the text is no number, or the instance
  // named is no window: refused before any task is made.
  const int32_t code = shopclass("coShop", kFmtCode);
  appinst* other = new appinst(fmtref{shop, code}, nullptr, nullptr, 0, nullptr);
  const struct {
    std::string value;
    const char* what;
  } cases[] = {{"999999", "no such instance"}, {"0x10", "not a number"}, {std::to_string(other->ident()), "no window"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(connect("rfShop", c.value)) << c.what;
    EXPECT_EQ(lastkind, eTWEXmessError) << c.what;
    EXPECT_EQ(lastdata, webtext::platform(webtext::res(17238))) << c.what;
    EXPECT_EQ(rtaskinst::connectionCount(), 0) << c.what;
  }
  other->forceclose(0);
}

TEST_F(WebClient, AnEventOfTheClientReachesItsFormAndAStaleFormIsRefused) {
  addvar(shop, form, 121, "evs", kInteger);
  storetext(shop, form, 0, 2, "$event", "set evs to evs+1");
  std::unique_ptr<lsttype> rep = connect("rfShop");
  ASSERT_TRUE(rep) << lastdata;
  const int32_t conn = wire::getlong(rep.get(), 1, 2);
  const int32_t token = wire::getlong(rep.get(), 1, 3);
  const int32_t formid = wire::getlong(rep.get(), 6, 2);
  auto event = [&](int32_t id) {
    std::unique_ptr<lsttype> req(wire::newlist());
    int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 2, conn);
    wire::setlong(req.get(), r, 3, token);
    wire::setlong(req.get(), r, 4, id);
    r = wire::addrow(req.get(), eTWEXparamFieldEnter);
    wire::setlong(req.get(), r, 2, id);
    return unframe(exchange(frame(eTWEXmessEvent, stored(req.get()))));
  };
  auto evs = [&] {
    fldval v;
    if (crbtype* row = vtGetcrb(classloc(shop, form), 121)) row->getfval(1, 127, 255, v);
    return v.getlong();
  };
  const webtest::reply ok = event(formid);
  EXPECT_EQ(ok.kind, eTWEXmessREvent) << ok.data;
  EXPECT_EQ(evs(), 1);
  // A form number whose slot holds no form, or a form of another ident in
  // the slot: refused, and the form hears nothing.
  for (int32_t other : {formid + 1, formid + 0x100}) {
    const webtest::reply bad = event(other);
    EXPECT_EQ(bad.kind, eTWEXmessError) << other;
  }
  EXPECT_EQ(evs(), 1);
}

TEST_F(WebClient, AClassThatIsNoRemoteFormClassOpensNoForm) {
  // The remote task class itself: the task is made, then 1722 and it goes.
  EXPECT_FALSE(connect("rtClient"));
  EXPECT_EQ(lastkind, eTWEXmessError);
  EXPECT_EQ(lastdata, webtext::platform(webtext::res(kErrNotRemoteForm)));
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
  EXPECT_FALSE(connect("nosuchclass"));
  EXPECT_EQ(lastdata, webtext::platform(webtext::res(kErrRemoteNoClass)));
}

TEST_F(WebClient, EveryRequestGetsAReplyOrAnError) {
  struct row {
    std::string bytes;
    int replykind;  // -1: dropped without a reply
  };
  const row rows[] = {
      {frame(23, ""), eTWEXmessError},                // close subform: no handler
      {frame(6, ""), eTWEXmessError},                 // a reply kind sent as a request
      {frame(500, ""), eTWEXmessError},               // unknown
      {frame(eTWEXmessEvent, "garbage!"), eTWEXmessError}, // not a stored list
      {frame(eTWEXmessEvent, ""), eTWEXmessError},         // no connection row
      // Web-service kinds carry a path: one without its path byte is no
      // frame; one that asks for no description gets a client fault, as
      // the reply of a description request (31).
      {frame(30, ""), -1},
      {webtest::wsframe(30, 0, "/shop/none", ""), 31},
  };
  for (const row& r : rows) {
    const std::string answer = exchange(r.bytes);
    const webtest::reply rep = unframe(answer);
    EXPECT_EQ(rep.kind, r.replykind) << r.bytes.size();
    if (r.replykind == -1) {
      EXPECT_EQ(answer, "");
      continue;
    }
    EXPECT_FALSE(rep.data.empty());
    if (r.replykind == eTWEXmessError) {
      EXPECT_LE(rep.data.size(), 255u);
    }
  }
  const webtest::reply damaged = unframe(exchange(frame(eTWEXmessEvent, "garbage!")));
  EXPECT_EQ(damaged.data.rfind(webtext::platform(webtext::res(kErrRemoteList)).substr(0, 10), 0), 0u) << damaged.data;
}

TEST_F(WebClient, TheLoadStatisticsCountRepliesButNotThemselves) {
  exchange(frame(eTWEXmessRequestLoadStats, ""));  // resets the counters
  for (int i = 0; i < 3; ++i) exchange(frame(500, ""));
  webtest::reply s = unframe(exchange(frame(eTWEXmessRequestLoadStats, "")));
  ASSERT_EQ(s.kind, eTWEXmessRRequestLoadStats);
  ASSERT_EQ(s.data.size(), 16u);
  const auto word = [&](int i) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uchar>(s.data[i * 4])) << 24 |
                                static_cast<uint32_t>(static_cast<uchar>(s.data[i * 4 + 1])) << 16 |
                                static_cast<uint32_t>(static_cast<uchar>(s.data[i * 4 + 2])) << 8 |
                                static_cast<uchar>(s.data[i * 4 + 3]));
  };
  EXPECT_EQ(word(0), 3);
  s = unframe(exchange(frame(eTWEXmessRequestLoadStats, "")));
  EXPECT_EQ(word(0), 0) << "the statistics reply itself is not counted";
}

}  // namespace
