// The client instance against a host of the test's own: the messages it
// builds (header row, connect rows, the Unicode server row), ReConnect,
// refusal while a reply is awaited, instance variable rows sent again after
// a refused message, replies that answer another message, error replies
// and pages, and every damaged reply refused with its code.

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/iface/objectview.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/wrhead.h"
#include "core/util/handle.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/wndfx.h"
#include "webclient/twexapi.h"
#include "webclient/twexchr.h"
#include "webclient/twexcritlist.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexreply.h"

namespace {

// One call of the communication callback as it was seen. The bytes are copied, so a test can
// rebuild the list with bodyof after the sender's buffer is gone.
struct sentmsg {
  int32_t message;
  std::vector<uchar> body;
};

// What both callbacks get as their user pointer. Tests set accept and clickAnswer before they act,
// and read sent and shown afterwards. The object has to outlive the instance, since deleting an
// instance can still call the host.
struct fakehost {
  std::vector<sentmsg> sent;
  std::vector<std::string> shown;
  int32_t accept = 1;
  int32_t clickAnswer = 1;  // what the host leaves in a click question
};

// The host's side of the connection. Questions are answered by writing into the body itself, and
// this happens before the call is recorded, so the recorded copy holds the answer and not the
// question.
int32_t fakecomm(tTWEXinst*, int32_t message, const uchar* body, int32_t length, void* user, uchar, const char32_t*,
                 uchar) {
  auto* h = static_cast<fakehost*>(user);
  // The text is five characters and a terminator of four bytes each, 24 in all, so a shorter
  // buffer is left alone.
  if (message == eTWEXhostLocale && body && length >= 24) {
    const char32_t text[] = U"de_CH";
    std::memcpy(const_cast<uchar*>(body), text, sizeof text);
  }
  if (message == eTWEXhostClickAllowed && body) *reinterpret_cast<int32_t*>(const_cast<uchar*>(body)) = h->clickAnswer;
  // A negative length is recorded as an empty body, as the end of the range would otherwise lie
  // before its start.
  h->sent.push_back({message, std::vector<uchar>(body, body + std::max(length, 0))});
  // Only messages to the server can be refused through accept. Notices and questions to the host
  // itself get 1 even while accept is 0, so a test can refuse a message without disturbing the
  // rest.
  return message <= kTWEXlastServerMessage ? h->accept : 1;
}

// Collects the texts the user would see. When both texts are null, user carries a plain number and
// not the host, so that case has to return before the cast below is used.
int32_t fakeerror(const char32_t* title, const char32_t* text, void* user, uchar) {
  if (!title && !text) return static_cast<int32_t>(reinterpret_cast<intptr_t>(user));  // a dialog up or gone
  static_cast<fakehost*>(user)->shown.push_back(twexUtf8(text));
  return 0;
}

// Rebuilds the list a message carried; the caller owns it. The error code is dropped, so a test
// that isn't sure of the body checks the pointer, as an empty body need not give a list.
std::unique_ptr<lsttype> bodyof(const sentmsg& m) {
  int16_t err = 0;
  return std::unique_ptr<lsttype>(wire::fromstored(m.body.data(), static_cast<int32_t>(m.body.size()), err));
}

// The rows for TWEX_Connect: the name in column 1 and the value in column 2. The 0 given to addrow
// only fills column 1 until the name replaces it.
std::unique_ptr<lsttype> connectlist(std::vector<std::pair<std::string, std::string>> rows) {
  std::unique_ptr<lsttype> l(wire::newlist(2));
  for (auto& [n, v] : rows) {
    const int32_t r = wire::addrow(l.get(), 0);
    wire::settext(l.get(), r, 1, n);
    wire::settext(l.get(), r, 2, v);
  }
  return l;
}

// Class data of a form whose fields have these names, numbered from 1.
std::vector<uchar> classwith(const std::vector<std::string>& names, const std::vector<int32_t>& styles = {},
                             int32_t eventFlags = 0) {
  // The class is built as the server would store it: a new format row, one field for each name
  // with its definition record, then the whole row flattened to bytes. These bytes go into column
  // 3 of a form row.
  crbtype* row = nullptr;
  EXPECT_EQ(appfmt::newfmtcrb(kFmtRemoteForm, row), 0);
  short err = 0;
  appfmt fmt(row, 1, nullptr, &err);
  // Column 43 of the class's head row holds the flags for events the form itself asks for. Zero
  // leaves the column as the new row has it.
  if (eventFlags) wrhead::head(fmt)->setlong(43, eventFlags);
  for (size_t i = 0; i < names.size(); ++i) {
    // Everything about a field follows from its number: the second name gives field 2 with ident
    // 1002 and top 60. Tests that look objects up by ident or position rely on this.
    const auto n = static_cast<short>(i + 1);
    lsttype* list = fmt.getfldcrb(n, 1);
    fmt.setfldname(n, str255(names[i].c_str(), kCsetNative));
    fmt.setfldident(n, 1000 + n);
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    record->setlong(convrec::kObjTop, 30 * n);
    record->setlong(convrec::kObjWidth, 100);
    record->setlong(convrec::kObjHeight, 20);
    // The styles may be fewer than the names; the fields past their end keep the style of a new
    // record.
    if (i < styles.size()) record->setlong(convrec::kObjFieldStyle, styles[i]);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
  }
  fmt.setalt(kFmtColFields);
  handle h;
  EXPECT_TRUE(fmt.getfmthan(h));
  // The bytes are copied out before the handle is let go in the next line, so the result doesn't
  // depend on the handle's memory.
  std::vector<uchar> bytes(h.data(), h.data() + h.used());
  h = qnil;
  return bytes;
}

// Class data of a form without fields, enough wherever a test only needs a form to open. No appfmt
// is made over the row here, so the row is deleted by hand once it has been stored.
std::vector<uchar> emptyclass() {
  crbtype* row = nullptr;
  EXPECT_EQ(appfmt::newfmtcrb(kFmtRemoteForm, row), 0);
  handle h;
  EXPECT_TRUE(appfmt::getfmthan(row, h));
  delete row;
  std::vector<uchar> bytes(h.data(), h.data() + h.used());
  h = qnil;
  return bytes;
}

// Gives each test a new instance with a cache folder of its own and a host that records. A message
// is followed by its reply through answer(), and the instance takes a reply only while it awaits
// that very one, so the tests keep to this order.
class TwexInst : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files the instance writes, such as the error page, land in this folder, so that removing it
    // at the end takes them along.
    folder = maketempdir("twexinst");
    inst = TWEX_Create(nullptr, nullptr, U"test");
    TWEX_setCacheFolder(inst, folder.c_str());
  }
  void TearDown() override {
    // Deleting the instance may still send a Disconnect, which the host then refuses. The instance
    // goes before the folder it writes to, and while the host member it calls is still alive.
    host.accept = 0;
    TWEX_Delete(inst);
    std::filesystem::remove_all(folder);
  }
  // Starts a connection and leaves the instance awaiting the reply. The plain rows a, c and e
  // stand around the two named ones, so that a test can see that the order is kept. The list is
  // freed on return.
  int32_t connect() {
    auto l = connectlist({{"a", "1"}, {"ZemraLibrary", "shop"}, {"c", "3"}, {"ZemraClass", "rf"}, {"e", "5"}});
    return TWEX_Connect(inst, fakecomm, fakeerror, l.get(), &host);
  }
  // A reply list with a header and optionally a form row.
  std::unique_ptr<lsttype> reply(int32_t formnumber = 0) {
    // Column 2 of the header is the connection id, 7, which the instance must send back when it
    // connects again. A form number of 0 means that no form row is added, which gives a valid but
    // empty reply.
    std::unique_ptr<lsttype> l(wire::newlist());
    int32_t r = wire::addrow(l.get(), eTWEXparamHeader);
    wire::setlong(l.get(), r, 2, 7);
    wire::setlong(l.get(), r, 3, 1234);
    if (formnumber) {
      r = wire::addrow(l.get(), eTWEXparamForm);
      wire::setlong(l.get(), r, 2, formnumber);
      const std::vector<uchar> data = emptyclass();
      wire::setbinary(l.get(), r, 3, data.data(), static_cast<int32_t>(data.size()));
    }
    return l;
  }
  // Delivers a list as the host would, as stored bytes. The list stays the caller's and is not
  // changed, so the same one can be delivered several times.
  int32_t answer(int32_t message, lsttype* l) {
    const std::vector<uchar> b = wire::stored(l);
    return TWEX_CommsResult(inst, message, b.data(), static_cast<int32_t>(b.size()), U"http://x");
  }
  // Connects and answers with one form. After 0 the form is the current one and no reply is
  // awaited, so the test can send at once; -1 means that the connection was not even started.
  int32_t openform(int32_t number = 257) {
    if (connect() != 0) return -1;
    auto l = reply(number);
    return answer(eTWEXmessRConnect, l.get());
  }

  std::string folder;
  tTWEXinst* inst = nullptr;
  fakehost host;
};

TEST_F(TwexInst, ConnectSendsTheHeaderTheConnectRowsAndReConnectTheSecondTime) {
  ASSERT_EQ(connect(), 0);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].message, eTWEXmessConnect);
  auto l = bodyof(host.sent[0]);
  ASSERT_TRUE(l);
  // The header row column by column: the row kind 1, then a connection id of 0, as no reply has
  // given one yet. Column 5 is the client's version.
  const int32_t header[] = {1, 0, 0, 0, kTWEXclientVersion, 1, 0};
  for (short c = 1; c <= 7; ++c) EXPECT_EQ(wire::getlong(l.get(), 1, c), header[c - 1]) << c;
  std::vector<std::string> names;
  for (int32_t i = 1; i <= l->linecnt(); ++i)
    if (wire::kind(l.get(), i) == eTWEXparamConnect) names.push_back(wire::text(l.get(), i, 2));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "ZemraLibrary", "c", "ZemraClass", "e"}));
  EXPECT_EQ(inst->awaited(), eTWEXmessConnect);
  // While the reply is awaited nothing more reaches the host.
  auto again = inst->createParamsList(false, false);
  // The refused send must not end the wait: the reply to the Connect is still accepted further
  // down.
  EXPECT_EQ(inst->send(eTWEXmessEvent, again.get()), kTWEXbusy);
  EXPECT_EQ(host.sent.size(), 1u);
  auto r = reply(257);
  EXPECT_EQ(answer(eTWEXmessRConnect, r.get()), 0);
  EXPECT_EQ(inst->connection(), 7);
  ASSERT_NE(inst->currentForm(), nullptr);
  EXPECT_EQ(inst->currentForm()->formNumber(), 257);
  // The same call with the same rows now gives ReConnect, because the first reply left a
  // connection id in the instance.
  ASSERT_EQ(connect(), 0);
  EXPECT_EQ(host.sent.back().message, eTWEXmessReConnect);
  auto header2 = bodyof(host.sent.back());
  EXPECT_EQ(wire::getlong(header2.get(), 1, 2), 7) << "the connection id goes back";
}

TEST_F(TwexInst, TheUnicodeServerRowIsTakenOnlyWithANonZeroValue) {
  // With "1" the row is used up as a setting, so of two rows one is sent. With "0" it's passed on
  // like any other row and both are sent. The name is written in another case than in the tests
  // below, as the match ignores case.
  for (const auto& [value, flag] : {std::pair{"1", true}, std::pair{"0", false}}) {
    // A new instance for each value, so that the flag set in the first pass can't reach the
    // second.
    TWEX_Delete(inst);
    inst = TWEX_Create(nullptr, nullptr, U"test");
    TWEX_setCacheFolder(inst, folder.c_str());
    host.sent.clear();
    auto l = connectlist({{"zemraUnicodeServer", value}, {"ZemraClass", "rf"}});
    ASSERT_EQ(TWEX_Connect(inst, fakecomm, fakeerror, l.get(), &host), 0);
    EXPECT_EQ(inst->unicodeServer(), flag) << value;
    EXPECT_EQ(twexgui::CHRunicode::encodingModeUtf8(), flag) << "character values travel as the server takes them";
    auto body = bodyof(host.sent[0]);
    int rows = 0;
    for (int32_t i = 1; i <= body->linecnt(); ++i) rows += wire::kind(body.get(), i) == eTWEXparamConnect;
    EXPECT_EQ(rows, flag ? 1 : 2) << value;
  }
}

// The encoding of character values follows the instance the framework
// works for.
TEST_F(TwexInst, TheEncodingModeFollowsTheInstanceWorkedFor) {
  auto l = connectlist({{"ZEMRAUNICODESERVER", "1"}, {"ZemraClass", "rf"}});
  ASSERT_EQ(TWEX_Connect(inst, fakecomm, fakeerror, l.get(), &host), 0);
  tTWEXinst* plain = TWEX_Create(nullptr, nullptr, U"plain");
  // Each step changes the instance, so each one has to switch the mode. The region is left again
  // before the checks, which shows that the choice lasts after leaving it. The order ends with
  // plain, because the check after its deletion needs it to be the one worked for last.
  for (tTWEXinst* worked : {plain, inst, plain}) {
    { const criticalRegionClass region(worked); }
    EXPECT_EQ(twexgui::CHRunicode::encodingModeUtf8(), worked == inst);
    EXPECT_EQ(tTWEXinst::bitmapCallbackInst(), worked);
  }
  TWEX_Delete(plain);
  EXPECT_EQ(tTWEXinst::bitmapCallbackInst(), nullptr) << "the instance worked for is gone";
  { const criticalRegionClass region(inst); }
  { const criticalRegionClass region(plain); }
  // The region was entered just before with the address of the deleted instance. Entering must
  // notice that it no longer lives, and leave inst and its encoding in place.
  EXPECT_EQ(tTWEXinst::bitmapCallbackInst(), inst) << "a deleted instance changes nothing";
  EXPECT_TRUE(twexgui::CHRunicode::encodingModeUtf8());
  // The mode belongs to the whole process and not to an instance, so it would carry over into
  // later tests.
  twexgui::CHRunicode::setEncodingMode(false);  // as the other tests find it
}

// A message list being built keeps every other thread out of the
// framework, and is built for its instance.
TEST_F(TwexInst, AMessageListHoldsTheRegionForItsInstanceWhileItLives) {
  // Asks from a second thread, as an attempt on this thread would not show what another one gets.
  // A lock that was obtained is given back at once, and the join comes before the result is read.
  const auto othersMayEnter = [] {
    bool entered = false;
    std::thread other([&] {
      entered = twexRegion().try_lock();
      if (entered) twexRegion().unlock();
    });
    other.join();
    return entered;
  };
  auto l = connectlist({{"ZEMRAUNICODESERVER", "1"}, {"ZemraClass", "rf"}});
  ASSERT_EQ(TWEX_Connect(inst, fakecomm, fakeerror, l.get(), &host), 0);
  // Connecting has already switched the mode on. It is turned off by hand here, so that finding it
  // on below can only come from making the list.
  twexgui::CHRunicode::setEncodingMode(false);
  EXPECT_TRUE(othersMayEnter());
  {
    std::unique_ptr<lsttype> list = inst->createParamsList(false, false);
    EXPECT_NE(dynamic_cast<CriticalLsttype*>(list.get()), nullptr);
    EXPECT_FALSE(othersMayEnter()) << "no other thread enters while the list lives";
    EXPECT_TRUE(twexgui::CHRunicode::encodingModeUtf8()) << "entered for the list's instance";
    EXPECT_EQ(list->colcnt(), 7) << "the columns of a message";
    EXPECT_EQ(wire::kind(list.get(), 1), eTWEXparamHeader);
    EXPECT_EQ(wire::getlong(list.get(), 1, 6), 1);
  }
  EXPECT_TRUE(othersMayEnter()) << "the list gone, the region is free again";
  twexgui::CHRunicode::setEncodingMode(false);  // as the other tests find it
}

TEST_F(TwexInst, RowsOfChangedVariablesGoAgainAfterTheHostRefusedTheMessage) {
  ASSERT_EQ(openform(), 0);
  // The header of the refused message is lost, but its variable row must be kept, as the server
  // hasn't heard of the typed value yet.
  host.accept = 0;
  auto l = inst->createParamsList(true, false);
  int32_t r = wire::addrow(l.get(), eTWEXparamInstVar);
  wire::setlong(l.get(), r, 2, 257);
  wire::setlong(l.get(), r, 3, 2);
  wire::settext(l.get(), r, 4, "typed");
  EXPECT_EQ(inst->send(eTWEXmessEvent, l.get()), kTWEXrefused);
  host.accept = 1;
  auto next = inst->createParamsList(true, false);
  r = wire::addrow(next.get(), eTWEXparamEvent);
  ASSERT_EQ(inst->send(eTWEXmessEvent, next.get()), 0);
  auto body = bodyof(host.sent.back());
  ASSERT_GE(body->linecnt(), 3);
  EXPECT_EQ(wire::kind(body.get(), 2), eTWEXparamInstVar) << "before the first row above 2";
  EXPECT_EQ(wire::text(body.get(), 2, 4), "typed");
  EXPECT_EQ(wire::kind(body.get(), 3), eTWEXparamEvent);
}

TEST_F(TwexInst, ARepliesToAnotherMessageOrARequestNumberChangeNothing) {
  ASSERT_EQ(openform(), 0);
  // A wrong reply still ends the wait. That is why a new method call is needed, and succeeds,
  // before each of the answers in this test.
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  auto r = reply(300);
  EXPECT_EQ(answer(eTWEXmessREvent, r.get()), kTWEXwrongReply);
  EXPECT_EQ(inst->findForm(300), nullptr);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  // This is the number of a request, not of its reply, so it's refused even though the list itself
  // is well formed.
  EXPECT_EQ(answer(eTWEXmessEvent, r.get()), kTWEXwrongReply);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  EXPECT_EQ(TWEX_CommsResult(inst, eTWEXmessRMethod, nullptr, 0, nullptr), 0) << "no body: an empty list";
  ASSERT_FALSE(host.shown.empty());
  // The text shown for an error is found by adding its code to a common base number.
  EXPECT_EQ(host.shown.front(), twexText(kTWEXresErrorBase + kTWEXwrongReply));
}

TEST_F(TwexInst, AnErrorPageIsWrittenAndItsPathShown) {
  ASSERT_EQ(connect(), 0);
  const std::string page(500, 'p');
  // The sign of the length decides the form: a negative one means a page, written to a file with
  // its 500 bytes while only the path is shown. The second half sends a positive 13, the length of
  // the text without terminator, and the text itself is shown.
  EXPECT_EQ(TWEX_CommsResult(inst, eTWEXmessError, reinterpret_cast<const uchar*>(page.data()), -500, nullptr),
            kTWEXserverError);
  const std::string path = folder + "/zemra_error.htm";
  EXPECT_EQ(std::filesystem::file_size(path), 500u);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back(), twexText(kTWEXresErrorPage) + " " + path);
  ASSERT_EQ(connect(), 0);
  EXPECT_EQ(TWEX_CommsResult(inst, eTWEXmessError, reinterpret_cast<const uchar*>("no such class"), 13, nullptr),
            kTWEXserverError);
  EXPECT_EQ(host.shown.back(), "no such class");
}

TEST_F(TwexInst, DamagedRepliesAreRefusedWithTheirCode) {
  const std::vector<uchar> cls = emptyclass();
  std::vector<uchar> packedShort = {0, 0, 0x10, 0, 1, 2, 3};  // names 4096 bytes, inflates to none
  // The first four bytes are the unpacked length, high byte first: 0x7FFFFFFF is 2147483647. Only
  // two bytes of packed data follow, so the reply must be refused and not lead to a buffer of that
  // size being counted on.
  std::vector<uchar> packedHuge = {0x7F, 0xFF, 0xFF, 0xFF, 0x78, 0x9C};
  // One case: fill adds a single bad row to a reply with a valid header, so the code that comes
  // back is due to that row alone.
  struct row {
    const char* what;
    std::function<void(lsttype*)> fill;
    int32_t code;
  };
  const row rows[] = {
      {"a kind that is text", [](lsttype* l) { wire::settext(l, wire::addrow(l, 0), 1, "4"); }, kTWEXunknownReply},
      {"a form row without class data",
       [](lsttype* l) { wire::setlong(l, wire::addrow(l, eTWEXparamForm), 2, 257); }, kTWEXunknownReply},
      {"a form number as text",
       [&](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamForm);
         wire::settext(l, r, 2, "257");
         // The class data are valid here, so the type of the form number is the only reason for
         // the refusal.
         wire::setbinary(l, r, 3, cls.data(), static_cast<int32_t>(cls.size()));
       },
       kTWEXunknownReply},
      {"class data that is no class row",
       [](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamForm);
         wire::setlong(l, r, 2, 257);
         const uchar junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
         wire::setbinary(l, r, 3, junk, sizeof junk);
       },
       kTWEXunknownReply},
      {"a packed row that does not inflate to its length",
       [&](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamPackedForm);
         wire::setlong(l, r, 2, 257);
         wire::setbinary(l, r, 3, packedShort.data(), static_cast<int32_t>(packedShort.size()));
       },
       kTWEXunknownReply},
      {"a packed row naming two gigabytes",
       [&](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamPackedForm);
         wire::setlong(l, r, 2, 257);
         wire::setbinary(l, r, 3, packedHuge.data(), static_cast<int32_t>(packedHuge.size()));
       },
       kTWEXunknownReply},
      {"a property whose object number is text",
       [](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamProperty);
         wire::setlong(l, r, 2, 257);
         wire::settext(l, r, 3, "x");
         wire::setlong(l, r, 4, 444);
       },
       kTWEXunknownReply},
      {"a focus record of 35 bytes",
       [](lsttype* l) {
         const int32_t r = wire::addrow(l, eTWEXparamSetCurField);
         const std::vector<uchar> record(35, 1);
         wire::setbinary(l, r, 4, record.data(), static_cast<int32_t>(record.size()));
       },
       kTWEXunknownReply},
      {"a message that is no text",
       [](lsttype* l) { wire::setlong(l, wire::addrow(l, eTWEXparamMessage), 2, 5); }, kTWEXunknownReply},
      {"a subform target in a form that is not open",
       [](lsttype* l) {
         // Both numbers have the right type, so the row itself can be read. It fails later, when
         // form 999 is looked up, and therefore has a code of its own.
         const int32_t r = wire::addrow(l, eTWEXparamSubform);
         wire::setlong(l, r, 2, 999);
         wire::setlong(l, r, 3, 1);
       },
       kTWEXformNotOpen},
  };
  for (const row& c : rows) {
    // Each case starts from an instance that has never had a form, so the check for no current
    // form really shows that the damaged reply opened none.
    TWEX_Delete(inst);
    inst = TWEX_Create(nullptr, nullptr, U"test");
    TWEX_setCacheFolder(inst, folder.c_str());
    ASSERT_EQ(connect(), 0);
    auto l = reply();
    c.fill(l.get());
    EXPECT_EQ(answer(eTWEXmessRConnect, l.get()), c.code) << c.what;
    EXPECT_EQ(inst->currentForm(), nullptr) << c.what;
  }
  // Bytes that are no stored list.
  ASSERT_EQ(connect(), 0);
  // The loop leaves its last instance behind, and connecting it again works because the refused
  // reply ended the wait. The 18 bytes include the terminator.
  const uchar junk[] = "not a list at all";
  EXPECT_EQ(TWEX_CommsResult(inst, eTWEXmessRConnect, junk, sizeof junk, nullptr), kTWEXunknownReply);
}

// An object service whose reader fails every stored object with an error of
// 100 or more, the kind of error on which a value's reader raises a fatal
// error; it writes one fixed object for the reply built here.
class failingobjects final : public objectservice {
 public:
  // The address of a member stands in for an object. It is only ever compared in this class and
  // never read through, so no real object is needed.
  objectinst* token() { return reinterpret_cast<objectinst*>(&mToken); }
  int reads = 0;
  bool islive(const objectinst* inst) override { return inst == token(); }
  // The same token is handed out for each copy, so there is nothing to count or free.
  objectinst* duplicate(objectinst* inst, short& err) override {
    err = 0;
    return inst;
  }
  // Has to agree with the four bytes that todisk writes.
  int32_t disklen(objectinst*) override { return 4; }
  void todisk(objectinst*, handle& form) override {
    const uchar bytes[] = {'o', 'b', 'j', '1'};
    if (!form.alloc(sizeof bytes)) return;
    std::memcpy(form.data(), bytes, sizeof bytes);
    form.setused(sizeof bytes);
  }
  // Counts the attempt before failing, so that the test can tell a refused object from one that
  // was never reached.
  objectinst* fromdisk(const locptype&, const uchar*, int32_t, short& err) override {
    ++reads;
    err = kErrListStorage;
    return nullptr;
  }

 private:
  int mToken = 0;
};

TEST_F(TwexInst, AReplyWhoseValueCannotBeReadIsRefusedAndTheClientGoesOn) {
  ASSERT_EQ(openform(257), 0);
  failingobjects failing;
  // The service is shared by the whole process and this one lives on the test's stack, so the
  // earlier one is kept and put back before the function ends.
  objectservice* kept = setobjectservice(&failing);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  // The reply also carries form 258. If the reply were applied up to the bad value, that form
  // would become current; the check for 257 below shows that nothing of it was taken.
  auto l = reply(258);
  fldval object;
  object.setobject(failing.token(), 0);
  wire::set(l.get(), wire::addrow(l.get(), eTWEXparamMessage), 2, object);
  // Starts with a value that no expected result has, so that an exception can't leave a code that
  // looks right.
  int32_t code = -1;
  EXPECT_NO_THROW(code = answer(eTWEXmessRMethod, l.get()));
  EXPECT_GT(failing.reads, 0) << "the reply's object was read";
  setobjectservice(kept);
  EXPECT_EQ(code, kTWEXunknownReply);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back(), twexText(kTWEXresErrorBase + kTWEXunknownReply));
  EXPECT_EQ(inst->currentForm()->formNumber(), 257);
  // The next reply is taken as ever.
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  l = reply(258);
  EXPECT_EQ(answer(eTWEXmessRMethod, l.get()), 0);
  EXPECT_EQ(inst->currentForm()->formNumber(), 258);
}

TEST_F(TwexInst, APackedFormRowOpensTheForm) {
  const std::vector<uchar> cls = emptyclass();
  // The room is the worst case at first. compress puts the real size into it, and the buffer is
  // then cut to that size plus the four length bytes, so no unused bytes follow the packed data.
  uLongf room = compressBound(static_cast<uLong>(cls.size()));
  std::vector<uchar> packed(4 + room);
  const uint32_t n = static_cast<uint32_t>(cls.size());
  // The length of the unpacked class goes in front, high byte first; a length of 300 would be 0,
  // 0, 1, 44.
  packed[0] = static_cast<uchar>(n >> 24);
  packed[1] = static_cast<uchar>(n >> 16);
  packed[2] = static_cast<uchar>(n >> 8);
  packed[3] = static_cast<uchar>(n);
  ASSERT_EQ(compress(packed.data() + 4, &room, cls.data(), static_cast<uLong>(cls.size())), Z_OK);
  packed.resize(4 + room);
  ASSERT_EQ(connect(), 0);
  auto l = reply();
  const int32_t r = wire::addrow(l.get(), eTWEXparamPackedForm);
  wire::setlong(l.get(), r, 2, 300);
  wire::setbinary(l.get(), r, 3, packed.data(), static_cast<int32_t>(packed.size()));
  EXPECT_EQ(answer(eTWEXmessRConnect, l.get()), 0);
  ASSERT_NE(inst->currentForm(), nullptr);
  EXPECT_EQ(inst->currentForm()->formNumber(), 300);
}

// Form 258 opens over 257, then 257 is brought back to the front and closed. This leaves 258 as
// the current form and the only one, so closing falls back to a form that is still open.
TEST_F(TwexInst, FormsCloseAndSwitchAsTheRepliesSay) {
  ASSERT_EQ(openform(257), 0);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  auto l = reply(258);
  EXPECT_EQ(answer(eTWEXmessRMethod, l.get()), 0);
  EXPECT_EQ(inst->currentForm()->formNumber(), 258);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  l = reply();
  int32_t r = wire::addrow(l.get(), eTWEXparamCurrentForm);
  wire::setlong(l.get(), r, 2, 257);
  EXPECT_EQ(answer(eTWEXmessRMethod, l.get()), 0);
  EXPECT_EQ(inst->currentForm()->formNumber(), 257);
  ASSERT_TRUE(inst->sendMethod(inst->currentForm(), nullptr, "$m", nullptr));
  l = reply();
  r = wire::addrow(l.get(), eTWEXparamCloseForm);
  wire::setlong(l.get(), r, 2, 257);
  EXPECT_EQ(answer(eTWEXmessRMethod, l.get()), 0);
  ASSERT_NE(inst->currentForm(), nullptr);
  EXPECT_EQ(inst->currentForm()->formNumber(), 258);
  EXPECT_EQ(inst->forms().size(), 1u);
}

TEST_F(TwexInst, TheEntriesAnswerTheirNeutralResults) {
  EXPECT_EQ(TWEX_GetFormNumber(nullptr), -1);
  EXPECT_EQ(TWEX_GetProperty(nullptr, nullptr, 444, nullptr), 0);
  EXPECT_EQ(TWEX_SetProperty(nullptr, nullptr, 444, nullptr), 0);
  EXPECT_EQ(TWEX_CommsStillWaiting(nullptr), 0);
  // These queries share one signature, so they are run through a table of function pointers; each
  // answers 0 without an instance.
  for (int32_t (*query)(tTWEXinst*) : {&TWEX_isTestMode, &TWEX_isPlaybackComplete, &TWEX_isPlaybackError,
                                       &TWEX_isReconnect, &TWEX_getPlaybackInstance})
    EXPECT_EQ(query(nullptr), 0);
  method_info none;
  EXPECT_EQ(TWEX_FindMethod(nullptr, nullptr, 0, 999, 300, nullptr, 0, none), 0);
  EXPECT_EQ(TWEX_FindIvarName(nullptr, nullptr, "a", nullptr, nullptr), 0);
  EXPECT_EQ(TWEX_SetIvarAltered(nullptr, nullptr, 1, nullptr), 0);
  EXPECT_EQ(TWEX_GetCrbXn(nullptr, nullptr, 3, 2), 2) << "the level, for no form";
  EXPECT_EQ(TWEX_SetDialogUpdate(1), 1) << "no instance connected: the flag";
  ASSERT_EQ(openform(), 0);
  // The fake host records the question but writes nothing into it, so the value is the one the
  // framework put there before asking.
  EXPECT_EQ(TWEX_GetCommsTimeout(inst->currentForm()), 60) << "the host left the value";
  const size_t before = host.sent.size();
  // With empty texts the redirect doesn't reach the host at all, which is why the count of
  // messages is compared and not the last message.
  TWEX_RedirectClient(inst->currentForm(), U"", U"", U"");
  EXPECT_EQ(host.sent.size(), before);
}

// The host's container grows (or shrinks) by the amounts asked, keeping its
// place and its place among its siblings. (The windows are made as the
// framework makes a component's, without starting the window layer again.)
TEST(TwexContainer, AdjustingGrowsTheWindowWhereItIs) {
  // The recorders take the windows' messages, so they are declared first and outlive the windows,
  // which are destroyed at the end of the test.
  wndfx::recorder rootProc, belowProc, aboveProc;
  qrect all{0, 0, 149, 199};
  OSwindow os(all, 0);
  HWNDstruct* root = doCreateWindow(nullptr, &os, kWSvisible | kWSclipChildren, 0, &rootProc, &all, nullptr);
  ASSERT_NE(root, nullptr);
  // Both edges belong to a rectangle, given as top, left, bottom, right: 79 - 10 + 1 is a width of
  // 70, and 59 - 10 + 1 a height of 50.
  qrect r = wndfx::rect(10, 10, 59, 79);
  HWNDstruct* below = WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &belowProc, &r, nullptr);
  r = wndfx::rect(20, 20, 29, 29);
  HWNDstruct* above = WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &aboveProc, &r, nullptr);
  // The changes add up, as the same window is used throughout: 70 by 50 becomes 100 by 30, stays
  // so with 0 and 0, and ends at 40 by 45.
  const struct {
    int32_t dw, dh, width, height;
  } cases[] = {{30, -20, 100, 30}, {0, 0, 100, 30}, {-60, 15, 40, 45}};
  qrect first;
  WNDgetWindowRect(below, &first);
  for (const auto& c : cases) {
    TWEX_AdjustContainer(below, c.dw, c.dh);
    qrect now;
    WNDgetWindowRect(below, &now);
    EXPECT_EQ(now.left, first.left) << c.dw << "," << c.dh;
    EXPECT_EQ(now.top, first.top);
    EXPECT_EQ(now.right - now.left + 1, c.width);
    EXPECT_EQ(now.bottom - now.top + 1, c.height);
  }
  EXPECT_EQ(WNDgetWindow(root, 1), above) << "the adjusted window stays below its sibling (1: the topmost child)";
  TWEX_AdjustContainer(nullptr, 10, 10);
  WNDdestroyWindow(root);
}

TEST_F(TwexInst, APagePaneTellsTheHostWhenItsPageChanges) {
  ASSERT_EQ(openform(), 0);
  // The pane is set up by hand and only points at the form, through which it reaches the host.
  // Pages count from 1, so with three pages 0 and 4 are the nearest numbers outside; they change
  // nothing and tell nothing.
  tTWEXpagePaneObj pane;
  pane.form = inst->currentForm();
  pane.pageCount = 3;
  pane.currentPage = 1;
  const auto told = [&] {
    return std::count_if(host.sent.begin(), host.sent.end(),
                         [](const sentmsg& m) { return m.message == eTWEXhostFormMade; });
  };
  const auto before = told();
  EXPECT_TRUE(pane.setCurrentPage(2, true));
  EXPECT_EQ(told(), before) << "a quiet change";
  for (int32_t outside : {0, 4}) EXPECT_FALSE(pane.setCurrentPage(outside)) << outside;
  EXPECT_EQ(pane.currentPage, 2);
  EXPECT_EQ(told(), before);
  EXPECT_TRUE(pane.setCurrentPage(3));
  EXPECT_EQ(told(), before + 1);
}

// A button pressed on the form tells the host (message 104), the left
// one and the right one alike; a form whose window is disabled hears no
// click and tells nothing.
TEST_F(TwexInst, AButtonPressedOnTheFormTellsTheHost) {
  ASSERT_EQ(openform(), 0);
  const auto told = [&] {
    return std::count_if(host.sent.begin(), host.sent.end(),
                         [](const sentmsg& m) { return m.message == eTWEXhostFormMade; });
  };
  const auto before = told();
  inst->click(5, 5);
  EXPECT_EQ(told(), before + 1);
  inst->rightButton(5, 5);
  EXPECT_EQ(told(), before + 2);
  inst->currentForm()->enableWindows(false);
  EXPECT_FALSE(inst->click(5, 5));
  inst->rightButton(5, 5);
  EXPECT_EQ(told(), before + 2);
}

// In silent mode the host is asked before each click and may block it;
// redirects, Disconnect and the host's stopped wait are left out. Outside
// it the host is never asked.
TEST_F(TwexInst, SilentModeAsksBeforeClicksAndSendsNoRedirectNorDisconnect) {
  ASSERT_EQ(openform(), 0);
  const auto count = [&](int32_t message) {
    return std::count_if(host.sent.begin(), host.sent.end(), [&](const sentmsg& m) { return m.message == message; });
  };
  // Silent mode is a static setting, so it is switched off by the destructor, even when a failed
  // assertion leaves the block early.
  struct silent {
    explicit silent(bool on) { tTWEXinst::setSilentMode(on); }
    ~silent() { tTWEXinst::setSilentMode(false); }
  };
  // The host would block clicks from the start. The first click still goes through, which shows
  // that the answer isn't consulted outside silent mode.
  host.clickAnswer = 0;
  const auto told = count(eTWEXhostFormMade);
  inst->click(5, 5);
  EXPECT_EQ(count(eTWEXhostClickAllowed), 0) << "not asked outside silent mode";
  EXPECT_EQ(count(eTWEXhostFormMade), told + 1);
  {
    silent on(true);
    EXPECT_FALSE(inst->click(5, 5)) << "the host blocked it";
    EXPECT_EQ(count(eTWEXhostClickAllowed), 1);
    EXPECT_EQ(count(eTWEXhostFormMade), told + 1) << "a blocked click tells nothing";
    host.clickAnswer = 1;
    inst->click(5, 5);
    EXPECT_EQ(count(eTWEXhostClickAllowed), 2);
    EXPECT_EQ(count(eTWEXhostFormMade), told + 2);
    TWEX_RedirectClient(inst->currentForm(), U"http://elsewhere/", U"", U"");
    EXPECT_EQ(count(eTWEXhostRedirect), 0);
    EXPECT_EQ(TWEX_Disconnect(inst), 0);
    EXPECT_EQ(count(eTWEXmessDisconnect), 0);
    // The deletion has to happen while silent mode is still on, as it's the one being tested here.
    // A new instance follows at once, since the rest of the test and the fixture's end need one.
    TWEX_Delete(inst);
    EXPECT_EQ(count(eTWEXhostStopWaiting), 0) << "no stopped wait";
    EXPECT_EQ(count(eTWEXmessDisconnect), 0) << "nor a Disconnect as it goes";
    inst = TWEX_Create(nullptr, nullptr, U"test");
  }
  ASSERT_EQ(openform(), 0);
  TWEX_RedirectClient(inst->currentForm(), U"http://elsewhere/", U"", U"");
  EXPECT_EQ(count(eTWEXhostRedirect), 1) << "outside silent mode";
  EXPECT_EQ(TWEX_Disconnect(inst), 0);
  EXPECT_EQ(count(eTWEXmessDisconnect), 1);
}

// A form that stops being the top form keeps its current field and gets
// it back when it is top again: brought to the front by the server, or
// uncovered when the form over it closes.
TEST_F(TwexInst, AFormGetsBackItsFieldWhenItIsTopAgain) {
  ASSERT_EQ(connect(), 0);
  // Both forms get two fields, so field 2 exists in each. The checks compare the objects
  // themselves, as equal numbers wouldn't show whose field came back.
  const auto withForm = [&](int32_t number, const std::vector<std::string>& names) {
    auto l = reply();
    const int32_t r = wire::addrow(l.get(), eTWEXparamForm);
    wire::setlong(l.get(), r, 2, number);
    const std::vector<uchar> cls = classwith(names);
    wire::setbinary(l.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
    return l;
  };
  auto first = withForm(300, {"a", "b"});
  ASSERT_EQ(answer(eTWEXmessRConnect, first.get()), 0);
  tTWEXform* lower = inst->currentForm();
  inst->setCurField(lower->findObject(2));
  ASSERT_TRUE(inst->openForm("other"));
  auto second = withForm(301, {"c", "d"});
  ASSERT_EQ(answer(eTWEXmessROpenAnotherForm, second.get()), 0);
  tTWEXform* upper = inst->currentForm();
  ASSERT_NE(upper, lower);
  inst->setCurField(upper->findObject(2));
  // The server brings a form to the front (code 34) in an event's reply.
  const auto toFront = [&](int32_t number) {
    // A reply is only accepted while it is awaited, so an event is sent first to have something to
    // answer.
    ASSERT_TRUE(inst->queueEvent(inst->currentForm(), 0, 5));
    auto l = reply();
    wire::setlong(l.get(), wire::addrow(l.get(), eTWEXparamCurrentForm), 2, number);
    ASSERT_EQ(answer(eTWEXmessREvent, l.get()), 0);
  };
  toFront(300);
  ASSERT_EQ(inst->currentForm(), lower);
  EXPECT_EQ(inst->curField(), lower->findObject(2)) << "the field it had, not the other form's";
  toFront(301);
  EXPECT_EQ(inst->curField(), upper->findObject(2));
  // This time no row names the form to show. Form 300 becomes the top one just because the form
  // above it closes, and must get its field back by that way too.
  ASSERT_TRUE(inst->queueEvent(upper, 0, 5));
  auto closing = reply();
  wire::setlong(closing.get(), wire::addrow(closing.get(), eTWEXparamCloseForm), 2, 301);
  ASSERT_EQ(answer(eTWEXmessREvent, closing.get()), 0);
  ASSERT_EQ(inst->currentForm(), lower);
  EXPECT_EQ(inst->curField(), lower->findObject(2)) << "uncovered, with its field";
}

TEST_F(TwexInst, AFormWhoseClassAsksIsSentEvent77EachTimeItBecomesTop) {
  ASSERT_EQ(connect(), 0);
  const auto withForm = [&](int32_t number, int32_t flags) {
    auto l = reply();
    const int32_t r = wire::addrow(l.get(), eTWEXparamForm);
    wire::setlong(l.get(), r, 2, number);
    const std::vector<uchar> cls = classwith({"a"}, {}, flags);
    wire::setbinary(l.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
    return l;
  };
  // The events of code 77 sent since the last look, by form number.
  size_t seen = 0;
  // Reads on from where the last look ended, so each call gives only the events sent since then.
  // Events of other codes, such as the 5 used to get a reply going, are passed over.
  const auto topEvents = [&] {
    std::vector<int32_t> forms;
    for (; seen < host.sent.size(); ++seen) {
      if (host.sent[seen].message != eTWEXmessEvent) continue;
      auto body = bodyof(host.sent[seen]);
      for (int32_t line = 1; body && line <= body->linecnt(); ++line)
        if (wire::kind(body.get(), line) == eTWEXparamEvent && wire::getlong(body.get(), line, 4) == 77)
          forms.push_back(wire::getlong(body.get(), line, 2));
    }
    return forms;
  };
  auto first = withForm(300, tTWEXform::kFlagTopEvent);
  ASSERT_EQ(answer(eTWEXmessRConnect, first.get()), 0);
  tTWEXform* asking = inst->currentForm();
  // The form's own events are asked for with negative codes.
  EXPECT_TRUE(asking->canSendEvent(-77));
  EXPECT_FALSE(asking->canSendEvent(-5)) << "a form sends no other event itself";
  EXPECT_EQ(topEvents(), std::vector<int32_t>{300}) << "made top";
  // Event 77 is a message like any other and awaits a reply. It's answered with an empty one
  // before the test sends anything else; the same list serves again further down.
  auto none = reply();
  ASSERT_EQ(answer(eTWEXmessREvent, none.get()), 0);
  // Another form without the flag covers it: nothing is sent for that one.
  ASSERT_TRUE(inst->openForm("other"));
  // Flags of 2 leave bit 0 clear, so this form is never sent the event, neither when it opens nor
  // when it is brought to the front.
  auto second = withForm(301, 2);
  ASSERT_EQ(answer(eTWEXmessROpenAnotherForm, second.get()), 0);
  EXPECT_FALSE(inst->currentForm()->canSendEvent(-77)) << "bit 0 alone asks";
  EXPECT_TRUE(topEvents().empty());
  // Brought to the front again, and uncovered when the other closes.
  const auto event = [&](int32_t row, int32_t number) {
    ASSERT_TRUE(inst->queueEvent(inst->currentForm(), 0, 5));
    auto l = reply();
    wire::setlong(l.get(), wire::addrow(l.get(), row), 2, number);
    ASSERT_EQ(answer(eTWEXmessREvent, l.get()), 0);
  };
  event(eTWEXparamCurrentForm, 300);
  EXPECT_EQ(topEvents(), std::vector<int32_t>{300});
  ASSERT_EQ(answer(eTWEXmessREvent, none.get()), 0);
  // No event 77 goes out here, so there is nothing to answer before the next step.
  event(eTWEXparamCurrentForm, 300);
  EXPECT_TRUE(topEvents().empty()) << "it was top already";
  event(eTWEXparamCurrentForm, 301);
  EXPECT_TRUE(topEvents().empty());
  event(eTWEXparamCloseForm, 301);
  EXPECT_EQ(topEvents(), std::vector<int32_t>{300});
}

TEST_F(TwexInst, ObjectsAreFoundByNameAndTheNearestNumber) {
  ASSERT_EQ(connect(), 0);
  auto l = reply();
  const int32_t r = wire::addrow(l.get(), eTWEXparamForm);
  wire::setlong(l.get(), r, 2, 300);
  // The name "a" fits fields 1, 4 and 6, as case is ignored. The search goes upwards from the
  // number asked for and starts again at the lowest: 5 gives 6, 2 gives 4 although 1 is closer,
  // and 7 and 0 give 1.
  const std::vector<uchar> cls = classwith({"a", "b", "x", "A", "y", "a"});
  wire::setbinary(l.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
  ASSERT_EQ(answer(eTWEXmessRConnect, l.get()), 0);
  tTWEXform* f = inst->currentForm();
  ASSERT_EQ(f->objects().size(), 6u);
  const struct {
    int32_t number;
    int32_t found;
  } cases[] = {{4, 4}, {5, 6}, {2, 4}, {7, 1}, {0, 1}};
  for (const auto& c : cases) {
    tTWEXobj* o = TWEX_FindObject(f, c.number, 0, "a");
    ASSERT_NE(o, nullptr) << c.number;
    EXPECT_EQ(o->number, c.found) << "asked for " << c.number;
  }
  EXPECT_EQ(TWEX_FindObject(f, 2, 1002, nullptr), f->findObject(2)) << "without a name: number and ident";
  // Ident 1003 belongs to field 3. Number and ident must both fit, so there is no falling back to
  // either one.
  EXPECT_EQ(TWEX_FindObject(f, 2, 1003, nullptr), nullptr);
  EXPECT_EQ(TWEX_FindObject(f, 1, 0, "none"), nullptr);
  EXPECT_EQ(TWEX_NextObject(f, 0, nullptr), f->findObject(1));
  EXPECT_EQ(TWEX_NextObject(f, 0, f->findObject(5)), f->findObject(6));
  EXPECT_EQ(TWEX_NextObject(f, 0, f->findObject(6)), nullptr);
  EXPECT_EQ(TWEX_NextObject(f, 1, nullptr), nullptr) << "no background objects";
  EXPECT_EQ(TWEX_GetCForm(f->findObject(3)), f);
  EXPECT_EQ(TWEX_GetParentObject(f->findObject(3)), f) << "an object of the form's own has the form as parent";
  EXPECT_EQ(TWEX_GetParentObject(f), nullptr);
  EXPECT_EQ(TWEX_IsSubform(f->findObject(3)), 0);
  std::string text;
  TWEX_getLocale(f, &text);
  EXPECT_EQ(text, "de_CH");
  // Without a form the text is emptied, so the value from the call before doesn't remain.
  TWEX_getLocale(nullptr, &text);
  EXPECT_EQ(text, "");
  TWEX_getCachePath(f, &text);
  EXPECT_EQ(text, folder + "/formcache");
  // Only message 1 sets the state, and its second argument is the new value. No instance is
  // passed, so the state is shared and is set back to 0 below.
  TWEX_FatClientMsg(2, 1);
  EXPECT_EQ(TWEX_isFatClient(), 0);
  TWEX_FatClientMsg(1, 1);
  EXPECT_EQ(TWEX_isFatClient(), 1);
  TWEX_FatClientMsg(1, 0);
  int marker = 0;
  TWEX_setBundleRef(2, &marker);
  TWEX_setBundleRef(2, nullptr);
  EXPECT_EQ(TWEX_getBundleRef(2), &marker) << "a null reference is ignored";
  EXPECT_EQ(TWEX_getBundleRef(4), nullptr);
  // A component asks for them through its services.
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  // Components don't call the framework by name but through a table of services, so the entry is
  // taken from the table and cast to its type before it is called.
  tTWEXextObj::fillCallBlock(info, inst, nullptr, 0);
  auto bundle = reinterpret_cast<extslot::EcoGetBundleRef>(info.eco[kEcoGetBundleRef]);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle(2), &marker);
  EXPECT_EQ(bundle(4), nullptr);
}

TEST_F(TwexInst, FieldStylesGiveTheirObjectsTheLookOfTheFirstLineThatApplies) {
  // The table: two lines named "warm" (the first's data do not apply), and
  // a line whose parts are none.
  std::unique_ptr<lsttype> table(wire::newlist(9));
  // Adds a line to the style table: number, name, the bits of the parts it sets, and a nested list
  // with the values. Column 1 of the nested row says whether the data apply. Its last column holds
  // a custom row, whose values the descriptors in column 9 hand to numbered properties.
  const auto styleline = [&](int32_t number, const char* name, int32_t parts, int32_t applies) {
    const int32_t line = wire::addrow(table.get(), number);
    wire::settext(table.get(), line, 2, name);
    wire::setlong(table.get(), line, 4, parts);
    lsttype* data = wire::newlist(14);
    const int32_t d = wire::addrow(data, applies);
    wire::setlong(data, d, 3, 20);
    wire::setlong(data, d, 7, 0x112233);
    wire::setlong(data, d, 9, 0xFFEEDD);
    wire::setlong(data, d, 13, 0);
    lsttype* custom = wire::newlist(1);
    const int32_t c = wire::addrow(custom, 42);
    wire::setlong(custom, c, 2, 0);
    wire::settext(custom, c, 3, std::string("Mono ") + name);
    wire::setlist(data, d, 14, custom);
    wire::setlist(table.get(), line, 5, data);
    const uchar descriptors[] = {0x04, 0xB0, 0, 0, 0x04, 0xB1, 0, 11};  // 1200 by value, 1201 by position
    wire::setbinary(table.get(), line, 9, descriptors, sizeof descriptors);
  };
  // Both "warm" lines set the same parts and differ only in whether their data apply, so the
  // choice between them can rest on nothing else.
  styleline(5, "warm", 0x40 | 0x02 | 0x10 | 0x400 | 0x08000000, 0);
  styleline(6, "warm", 0x40 | 0x02 | 0x10 | 0x400 | 0x08000000, 1);
  styleline(7, "plain", 0, 1);
  ASSERT_EQ(connect(), 0);
  auto l = reply();
  int32_t r = wire::addrow(l.get(), eTWEXparamForm);
  wire::setlong(l.get(), r, 2, 300);
  const std::vector<uchar> cls = classwith({"a", "b", "c"}, {5, 7, 0});
  wire::setbinary(l.get(), r, 3, cls.data(), static_cast<int32_t>(cls.size()));
  r = wire::addrow(l.get(), eTWEXparamStyleTable);
  wire::setlist(l.get(), r, 2, table.release());
  ASSERT_EQ(answer(eTWEXmessRConnect, l.get()), 0);
  tTWEXform* f = inst->currentForm();
  ASSERT_NE(f, nullptr);
  const tTWEXobj& warm = *f->findObject(1);
  EXPECT_EQ(warm.look.fontSize, 20);
  EXPECT_EQ(warm.look.textColour, 0x112233);
  EXPECT_EQ(warm.look.backColour, 0xFFEEDD);
  EXPECT_EQ(warm.look.borderStyle, 0);
  EXPECT_EQ(warm.look.foreColour, -1) << "a part the style does not set";
  EXPECT_EQ(warm.properties.at("#1200"), "42");
  EXPECT_EQ(warm.properties.at("#1201"), std::to_string(-(2 + 1024))) << "made from its line and position";
  EXPECT_EQ(f->findObject(2)->look.fontSize, -1) << "a style with no parts";
  // Font numbers -(line + 512 n) name column n of a style line's custom
  // row, when its data apply.
  for (const auto& [number, font] : {std::pair{-(2 + 512 * 3), "Mono warm"}, std::pair{-(3 + 512 * 3), "Mono plain"},
                                     std::pair{-(1 + 512 * 3), ""}, std::pair{-(9 + 512 * 3), ""},
                                     std::pair{-(2 + 512 * 7), ""}})
    EXPECT_EQ(inst->fontName(number), font) << number;
  EXPECT_EQ(f->findObject(3)->look.backColour, -1);
  std::string name;
  int32_t number = 0;
  EXPECT_TRUE(inst->gGetStyleName(7, name));
  EXPECT_EQ(name, "plain");
  EXPECT_TRUE(inst->gGetStyleId("warm", number));
  // The first line of the name gives the number, even though its data don't apply: the look is
  // found by name afterwards, not by this number alone.
  EXPECT_EQ(number, 5);
  EXPECT_FALSE(inst->gGetStyleId("cold", number));
  // A component's text style (ECOgetStyle) takes the text parts of the same
  // line: the size and the text colour, not the colours of the field.
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, inst, nullptr, 0);
  auto getStyle = reinterpret_cast<extslot::EcoGetStyle>(info.eco[kEcoGetStyle]);
  ASSERT_NE(getStyle, nullptr);
  // The service takes the instance in the place of a library file and the name as bytes with a
  // length. The text is passed by value, so the service gets a buffer of its own.
  const auto styled = [&](tTWEXinst* of, std::string text, GDItextSpecStruct& spec) {
    return getStyle(reinterpret_cast<tqappfile*>(of), reinterpret_cast<uint8_t*>(text.data()),
                    static_cast<int16_t>(text.size()), &spec);
  };
  GDItextSpecStruct spec;
  // Values that differ from the style's, so it shows which ones are replaced: size 9 becomes 20
  // and colour 1 becomes 0x112233, while the justification stays 2.
  spec.font.size = 9;
  spec.colour = 1;
  spec.justification = 2;
  EXPECT_EQ(styled(inst, "warm", spec), 1);
  EXPECT_EQ(spec.font.size, 20);
  EXPECT_EQ(spec.colour, 0x112233u);
  EXPECT_EQ(spec.justification, 2) << "a part the style does not set";
  for (const char* none : {"plain", "cold"}) EXPECT_EQ(styled(inst, none, spec), 0) << none;
  // An address that belongs to no live instance is answered with 0, like an unknown name.
  int notAnInstance = 0;
  EXPECT_EQ(styled(reinterpret_cast<tTWEXinst*>(&notAnInstance), "warm", spec), 0);
  // A new style by its attribute starts the look again.
  fldval which, value;
  which.setlong(887);
  value.setlong(7);
  f->findObject(1)->setProperty(which, value);
  // Style 7 sets no parts. The size is back at -1 and not still 20, so the old look was cleared
  // before the new style was applied.
  EXPECT_EQ(f->findObject(1)->look.fontSize, -1);
  // By its name, as notation gives it; a name the table lacks changes
  // nothing.
  for (const auto& [style, size] : {std::pair{"warm", 20}, std::pair{"cold", 20}, std::pair{"plain", -1}}) {
    // The order matters: "cold" comes right after "warm" and must leave its size of 20 standing,
    // and "plain" then clears it.
    value.setchar(str255(style, kCsetNative), 0);
    f->findObject(1)->setProperty(which, value);
    EXPECT_EQ(f->findObject(1)->look.fontSize, size) << style;
  }
  // The name was turned into its number, so the field holds 7 however the style was given.
  EXPECT_EQ(f->findObject(1)->fieldStyle, 7);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, f->width, f->height);
  cairo_t* cr = cairo_create(s);
  // The loop left the field with the plain style, so style 5 is set again to have a background to
  // paint.
  f->findObject(1)->setProperty(which, [] { fldval v; v.setlong(5); return v; }());
  f->paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  // The styled entry field is filled with the style's background (kept
  // as 0x00BBGGRR, so its pixels read 0xRRGGBB 0xDDEEFF).
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  // The stride is counted in bytes and the pixels are read as 32-bit words, so it is divided by 4.
  const int stride = cairo_image_surface_get_stride(s) / 4;
  const tTWEXobj& o = *f->findObject(1);
  EXPECT_EQ(px[(o.top + o.height / 2) * stride + o.left + o.width - 3] & 0xFFFFFF, 0xDDEEFFu);
  cairo_surface_destroy(s);
}

TEST_F(TwexInst, IconPagesComeWithTheFormAndGoWithIt) {
  ASSERT_EQ(connect(), 0);
  auto l = reply(257);
  std::unique_ptr<lsttype> pagelist(wire::newlist(6));
  // A page of id 40 and kind 1 with a single icon, 1234. It has no picture, as only its lifetime
  // matters here.
  const int32_t p = wire::addrow(pagelist.get(), 40);
  lsttype* lookup = wire::newlist(5);
  wire::addrow(lookup, 1234);
  wire::setlist(pagelist.get(), p, 4, lookup);
  wire::setlong(pagelist.get(), p, 5, 1);
  const int32_t r = wire::addrow(l.get(), eTWEXparamIconPages);
  // The reply takes the list over, so the pointer is released and not freed twice.
  wire::setlist(l.get(), r, 2, pagelist.release());
  ASSERT_EQ(answer(eTWEXmessRConnect, l.get()), 0);
  tTWEXform* f = inst->currentForm();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->iconPages.size(), 1u) << "the form holds the page sent with it";
  // The icon is asked for with size bits set, which the search must leave out to find 1234. The
  // reference counts as a holder of its own until it is released.
  tTWEXiconPages::reference ref = inst->iconPages().find(0x10000000 | 1234);
  EXPECT_NE(ref.at, nullptr);
  // With the reference gone, the form is the only holder left. That makes the last check
  // meaningful: the count falls to 0 only if closing the form lets go of the page.
  inst->iconPages().release(ref);
  EXPECT_EQ(inst->iconPages().pageCount(), 1u) << "the form still holds it";
  // The form closes: its page goes with it.
  ASSERT_TRUE(inst->queueEvent(f, 0, 5));
  auto closing = reply();
  wire::setlong(closing.get(), wire::addrow(closing.get(), eTWEXparamCloseForm), 2, 257);
  ASSERT_EQ(answer(eTWEXmessREvent, closing.get()), 0);
  EXPECT_EQ(inst->currentForm(), nullptr);
  EXPECT_EQ(inst->iconPages().pageCount(), 0u);
}

}  // namespace
