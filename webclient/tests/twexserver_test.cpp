// The web client against the program's own web server on the loopback
// address, in process: the host carries the messages over real
// connections while the test's thread runs the server. A remote form of a
// library opens with its fields drawn (a golden picture), a field is typed
// into, a button clicked and the server's method result shown; a method
// call returns its value; the form cache keeps the reply across runs.

#include <cairo.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/parmitems.h"
#include "core/data/rdeftype.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqctype.h"
#include "engine/tstack.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "fields/stdfields.h"
#include "library/convrecords.h"
#include "platform/cursor.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/keyboard.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/qfile.h"
#include "plugins/compmanager.h"
#include "server/rtaskdebugview.h"
#include "server/formcache.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/websettings.h"
#include "server/tests/webfixture.h"
#include "webclient/host/webhost.h"
#include "webclient/twexapi.h"
#include "webclient/twexdrag.h"
#include "webclient/twexcache.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/tests/gridfield.h"
#include "webclient/tests/iconpage.h"
#include "webclient/twexexec.h"
#include "webclient/twexrecord.h"
#include "webclient/twexreply.h"
#include "webclient/twexseqn.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexitems.h"
#include "webclient/twexlocale.h"
#include "webclient/twextip.h"
#include "windows/tests/windowsfx.h"
#include "windows/iconpages.h"
#include "windows/wrcomp.h"
#include "windows/wrprops.h"

namespace {

// The page pane an object is, null for none.
tTWEXpagePaneObj* pagePaneOf(tTWEXobj* o) { return o ? o->pagePane() : nullptr; }

constexpr short kNameField = 1, kGreetButton = 2, kAnswerField = 3;

// The window tests' maker of field records, reached from here.
struct fieldmaker : windowstest::fieldsfx {
  using fieldsfx::addfieldin;
};

class TwexServer : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    // The server's class cache of runtime mode holds what an earlier test
    // sent of a class of the same name and place.
    cacheArrClass::clearAllCachedData();
    cache = maketempdir("twexserver");
    const int32_t task = shopclass("rtOrders", kFmtRemoteTask);
    storetext(shop, task, 0, 0, "$construct", "set n to 1", {{"prow", kList}, {"n", kInteger}});
    {
      short err = 0;
      rtaskfmt fmt(fmtref{shop, task}, &err);
      ASSERT_EQ(err, 0);
      fmt.setHeadAttribLong(kTaskHeadAutoSend, 1);
      ASSERT_EQ(fmt.save(1), 0);
    }
    form = shopclass("rfOrder", kFmtRemoteForm);
    fldval name;
    name.setchar(str255("rtOrders", kCsetNative), 0);
    ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 13, name), 0);
    addvar(shop, form, 126, "customer", kCharacter);
    addvar(shop, form, 126, "answer", kCharacter);
    storetext(shop, form, 0, 0, "$construct", "set answer to 'waiting'", {{"prow", kList}});
    storetext(shop, form, 0, 1, "$total", "Return n*2", {{"n", kInteger}});
    field(kNameField, "customer", "customer", 20, 20, 0);
    field(kGreetButton, "greet", nullptr, 20, 60, 3);
    field(kAnswerField, "answer", "answer", 20, 100, 0);
    storetext(shop, form, kGreetButton, 0, "$event", "set answer to concat('hello ',customer)");
  }
  void TearDown() override {
    client.reset();
    if (counterFolderSet) tTWEXextLibManager::setFolder(counterFolderWas);
    webfx::TearDown();
    std::filesystem::remove_all(cache);
  }
  // The tests' counter component as field n at (20, 240) or another
  // place, inside a container when given (its number, the page in the
  // high 16 bits), its folder the tests' own until the test ends.
  void addCounter(short n, int32_t left = 20, int32_t top = 240, int32_t container = 0) {
    if (!counterFolderSet) counterFolderWas = tTWEXextLibManager::folder();
    counterFolderSet = true;
    tTWEXextLibManager::setFolder(ZEMRA_TEST_WEB_COMPONENTS);
    webclienttest::addComponentField(*tqappfileStd::openstore(shop), form, n, "counter", "webcounter", "Counter", left, top,
                                     60, 20, [&](crbtype* r) {
                                       if (container) r->setlong(convrec::kObjLink, container);
                                     });
  }
  std::string counterFolderWas;
  bool counterFolderSet = false;

  // A field of the form at a place, showing an instance variable.
  // container, when given, is the number of the field that holds it.
  void field(short n, const char* fname, const char* var, int32_t left, int32_t top, int32_t type,
             const char* tooltip = nullptr, int32_t container = 0) {
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), n, fname, nullptr, 0, form, type, 0, 0,
                                      [&](crbtype* r) {
                                        if (container) r->setlong(convrec::kObjLink, container);
                                        r->setlong(convrec::kObjLeft, left);
                                        r->setlong(convrec::kObjTop, top);
                                        r->setlong(convrec::kObjWidth, 160);
                                        r->setlong(convrec::kObjHeight, 24);
                                        if (tooltip) {
                                          fldval t;
                                          ASSERT_EQ(t.toksetcalc(classloc(shop, form), kCalcText, kCsetNative,
                                                                 reinterpret_cast<const uchar*>(tooltip),
                                                                 static_cast<int32_t>(std::strlen(tooltip))),
                                                    0);
                                          r->putfval(convrec::kObjTooltip, t);
                                        }
                                        if (!var) return;
                                        const locptype at = classloc(shop, form);
                                        fldfnxn ref;
                                        ASSERT_TRUE(ref.setfromname(at, 126, str255(var, kCsetNative)));
                                        r->setfnxn(convrec::kObjDataName, at, ref);
                                      });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/shop/rfOrder"; }
  // Values of a number and of a text.
  static fldval numberValue(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  static fldval textValue(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  // An attribute of an object set as a reply or a client method sets it.
  static void setAttribute(tTWEXobj* o, int32_t attribute, const fldval& value) {
    fldval which;
    which.setlong(attribute);
    o->setProperty(which, value);
  }
  static void setAttribute(tTWEXobj* o, int32_t attribute, int32_t n) { setAttribute(o, attribute, numberValue(n)); }
  // Runs the server until the client has its reply.
  bool settle() {
    bool answered = false;
    serve([&] {
      client->poll();
      answered = !TWEX_CommsStillWaiting(client->inst());
      return answered;
    });
    return answered;
  }
  // Records a session ("session.msg" and ".rsp") of two clicks on the
  // greeting button, each adding to the answer.
  void recordTwoClicks() {
    storetext(shop, form, kGreetButton, 0, "$event", "set answer to concat(answer,'!')");
    std::ofstream(cache + "/zemrarecord.txt", std::ios::binary) << "Session\n";
    ASSERT_TRUE(open()) << client->lastMessage();
    for (int click = 0; click < 2; ++click) {
      ASSERT_TRUE(client->inst()->click(30, 70));
      ASSERT_TRUE(settle());
    }
    close();
    std::filesystem::remove(cache + "/zemrarecord.txt");
  }
  bool open() {
    client = std::make_unique<webhost>(cache);
    return client->start(url()) && settle() && client->inst()->currentForm();
  }
  void close() {
    client->stop([&] { serve([&] { return client->poll(); }, 1); });
    client.reset();
  }
  // The header row of a class changed and the class saved.
  template <typename Change>
  void editHeader(int32_t cls, Change change) {
    classholder held(fmtref{shop, cls});
    ASSERT_NE(held.get(), nullptr);
    crbtype* h = wrhead::head(*held.get());
    ASSERT_NE(h, nullptr);
    change(h);
    ASSERT_EQ(held->save(1), 0);
  }
  // Icon pages the current form takes, as if its reply had brought them.
  void givePages(lsttype* list) {
    tTWEXinst* inst = client->inst();
    inst->iconPages().addPages(list);
    inst->currentForm()->iconPages = inst->iconPages().newForm();
  }
  // The cursor free to change while a test runs (the program serving the
  // form holds it while it starts), held again after.
  struct freecursor {
    cursorhook kept = WNDcanSetCursor;
    freecursor() { WNDcanSetCursor = nullptr; }
    ~freecursor() { WNDcanSetCursor = kept; }
    freecursor(const freecursor&) = delete;
    freecursor& operator=(const freecursor&) = delete;
  };
  static cairo_surface_t* picture(tTWEXform* f) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, f->width, f->height);
    cairo_t* cr = cairo_create(s);
    f->paint(cr);
    cairo_destroy(cr);
    return s;
  }

  // The colour (0xRRGGBB) of a point of the form as it draws it.
  static uint32_t pixelAt(tTWEXform* f, int x, int y) {
    cairo_surface_t* s = picture(f);
    cairo_surface_flush(s);
    uint32_t word = 0;
    std::memcpy(&word, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, sizeof word);
    cairo_surface_destroy(s);
    return word & 0xFFFFFF;
  }

  // The pixels of an object's box as its form draws them.
  static std::vector<uchar> pixelsOf(tTWEXform* f, const tTWEXobj& o) {
    cairo_surface_t* s = picture(f);
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uchar* data = cairo_image_surface_get_data(s);
    std::vector<uchar> pixels;
    for (int32_t row = o.top; row < o.top + o.height; ++row)
      pixels.insert(pixels.end(), data + row * stride + o.left * 4, data + row * stride + (o.left + o.width) * 4);
    cairo_surface_destroy(s);
    return pixels;
  }

  // The host program run on the form with its own cache folder until it
  // wrote what it shows and ended: the picture (null when it failed).
  cairo_surface_t* runProgram(const std::string& programCache) {
    const std::string shot = cache + "/shot.png";
    const std::string program = ZEMRA_WEBCLIENT, address = url();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--cache"),
                               const_cast<char*>(programCache.c_str()), const_cast<char*>("--shot"),
                               const_cast<char*>(shot.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return nullptr;
    int status = -1;
    serve([&] { return waitpid(child, &status, WNOHANG) == child; }, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    cairo_surface_t* s = cairo_image_surface_create_from_png(shot.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
  }

  int32_t form = 0;
  std::string cache;
  std::unique_ptr<webhost> client;
};

TEST_F(TwexServer, AFormOpensIsTypedIntoAndItsButtonBringsTheServersAnswer) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  ASSERT_EQ(f->objects().size(), 3u);
  tTWEXobj* customer = f->findObject(kNameField);
  tTWEXobj* answer = f->findObject(kAnswerField);
  ASSERT_NE(customer, nullptr);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(customer->dataName, "customer");
  EXPECT_EQ(answer->shown(), "waiting") << "the construct's value came with the form";
  EXPECT_EQ(client->formWidth(), f->width) << "the host was told the form's size";

  ASSERT_TRUE(client->inst()->click(30, 30));
  EXPECT_EQ(client->inst()->curField(), customer);
  EXPECT_TRUE(client->inst()->typeText("Ann"));
  EXPECT_EQ(customer->shown(), "Ann");
  ASSERT_TRUE(client->inst()->click(30, 70)) << client->lastMessage();
  ASSERT_TRUE(settle());
  EXPECT_EQ(client->inst()->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(answer->shown(), "hello Ann");
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_order", {8, 40}));
  cairo_surface_destroy(s);

  std::unique_ptr<lsttype> params(wire::newlist(1));
  wire::setlong(params.get(), wire::addrow(params.get(), 21), 1, 21);
  ASSERT_EQ(TWEX_SendMethod(f, nullptr, "$total", params.get()), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(client->inst()->lastMethodResult(), "42");
  close();
}

TEST_F(TwexServer, TheServerMovesTheFocusOrKeepsItWhenTheFieldRefusesToLeave) {
  for (const bool refuse : {false, true}) {
    storetext(shop, form, kNameField, 0, "$event",
              refuse ? "on event 4\nend event handling (discard event)" : "on event 4\nset answer to 'left'");
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXform* f = client->inst()->currentForm();
    ASSERT_EQ(client->inst()->curField(), f->findObject(kNameField)) << "the form's first entry field";
    ASSERT_TRUE(client->inst()->click(30, 110)) << "a click into the answer asks the server";
    ASSERT_TRUE(settle());
    EXPECT_EQ(client->inst()->resultCode(), 0) << client->lastMessage();
    EXPECT_EQ(client->inst()->curField(), f->findObject(refuse ? kNameField : kAnswerField)) << refuse;
    EXPECT_EQ(f->findObject(kAnswerField)->shown(), refuse ? "waiting" : "left") << "the field's after event ran";
    close();
  }
}

// Return and Escape that the field does not take click the form's OK-key
// and cancel-key objects, named in the class by name or ident; one that
// is disabled, or none, takes nothing.
TEST_F(TwexServer, ReturnAndEscapeClickTheFormsKeyObjects) {
  {
    classholder cls(fmtref{shop, form});
    ASSERT_NE(cls.get(), nullptr);
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    fldval ok = textValue("greet"), cancel = textValue(std::to_string(cls->getfldident(kGreetButton)).c_str());
    h->putfval(41, ok);
    h->putfval(42, cancel);
    fldval kept = textValue("answer");
    h->putfval(48, kept);
    ASSERT_EQ(cls->save(1), 0);
  }
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(f->okKeyObject, "greet");
  // The third key object is read and set as the other two.
  fldval third;
  ASSERT_EQ(TWEX_GetProperty(f, nullptr, 1045, &third), 1);
  EXPECT_EQ(twexec::textOf(third), "answer");
  fldval other = textValue("customer");
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 1045, &other), 1);
  EXPECT_EQ(f->keptEnabledObject, "customer");
  ASSERT_EQ(f->getObjectByNameOrIdent(f->cancelKeyObject), f->findObject(kGreetButton)) << "named by its ident";
  ASSERT_TRUE(inst->click(30, 30));
  inst->typeText("Ann");
  for (const auto& [key, typed] : {std::pair{tTWEXinst::kKeyReturn, "Ann"}, std::pair{tTWEXinst::kKeyEscape, "AnnB"}}) {
    if (key == tTWEXinst::kKeyEscape) inst->typeText("B");
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->key(key)) << key;
    EXPECT_EQ(inst->sentMessages() - before, 1) << "the button's click";
    ASSERT_TRUE(settle());
    EXPECT_EQ(f->findObject(kAnswerField)->shown(), std::string("hello ") + typed) << key;
  }
  setAttribute(f->findObject(kGreetButton), 506, 0);
  const int64_t before = inst->sentMessages();
  EXPECT_FALSE(inst->key(tTWEXinst::kKeyReturn)) << "a disabled OK-key object";
  fldval none;
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 985, &none), 1);
  EXPECT_FALSE(inst->key(tTWEXinst::kKeyEscape)) << "no cancel-key object";
  EXPECT_EQ(inst->sentMessages(), before);
  close();
}

// A component made the current field is asked whether it wants to know
// when it leaves it; the counter does, and is told when the focus moves
// on.
TEST_F(TwexServer, AComponentThatAskedIsToldItLeavesTheCurrentField) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* counter = f->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  const auto count = [&] {
    fldval result;
    const std::string name = "$increase";
    EXPECT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
    return result.getlong();
  };
  inst->setCurField(counter);
  ASSERT_EQ(inst->curField(), counter);
  EXPECT_TRUE(counter->afterOwed);
  EXPECT_EQ(count(), 1) << "not told yet";
  inst->setCurField(f->findObject(kNameField));
  EXPECT_FALSE(counter->afterOwed);
  EXPECT_EQ(count(), 102) << "told once, as it left";
  close();
}

TEST_F(TwexServer, AToolTipOpensAfterTheMouseRestsAndAClickKeepsItOff) {
  field(kGreetButton, "greet", nullptr, 20, 60, 3, "Sends the customer's name to the shop and shows its greeting");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  EXPECT_FALSE(inst->mouseMoved(30, 30, 1000)) << "no tip over the name field";
  ASSERT_FALSE(f->findObject(kGreetButton)->tooltip.empty());
  EXPECT_FALSE(inst->mouseMoved(60, 70, 1100));
  EXPECT_FALSE(inst->tipTick(1599));
  EXPECT_TRUE(inst->tipTick(1600));
  ASSERT_TRUE(TIPtoolTip::open());
  EXPECT_EQ(TIPtoolTip::smInfo.width, f->width / 3 + 4) << "wider than half the form: a third of it";
  EXPECT_LE(TIPtoolTip::smInfo.left + TIPtoolTip::smInfo.width, f->width - 5) << "kept inside the form";
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_tooltip", {8, 40}));
  cairo_surface_destroy(s);
  // A click closes it; over the same object it stays off.
  inst->click(25, 62);
  EXPECT_FALSE(TIPtoolTip::open());
  ASSERT_TRUE(settle());
  inst->mouseMoved(61, 71, 2000);
  EXPECT_FALSE(inst->tipTick(3000));
  // Away and back: it comes again after the delay.
  inst->mouseMoved(30, 30, 3100);
  inst->mouseMoved(60, 70, 3200);
  EXPECT_FALSE(inst->tipTick(3600));
  EXPECT_TRUE(inst->tipTick(3700));
  // One tip in the process: it goes with the form it was shown on.
  close();
  EXPECT_FALSE(TIPtoolTip::open());
  EXPECT_EQ(TIPtoolTip::smInfo.field, nullptr);
}

// Moving from one tip straight onto another object with a tip opens the
// second at once; once the last tip has been closed a while, the next one
// waits for the delay again.
TEST_F(TwexServer, AToolTipOpensAtOnceRightAfterAnotherClosed) {
  field(kGreetButton, "greet", nullptr, 20, 60, 3, "Greets");
  field(kAnswerField, "answer", "answer", 20, 100, 0, "The shop's answer");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  EXPECT_FALSE(inst->mouseMoved(60, 70, 1000));
  ASSERT_TRUE(inst->tipTick(1500));
  EXPECT_TRUE(inst->mouseMoved(60, 110, 1600)) << "the answer's tip at once";
  ASSERT_TRUE(TIPtoolTip::open());
  EXPECT_EQ(TIPtoolTip::smInfo.field, f->findObject(kAnswerField));
  // Off every object, then back after more than the quick-reopen time.
  EXPECT_TRUE(inst->mouseMoved(400, 300, 1700)) << "the tip closes";
  EXPECT_FALSE(TIPtoolTip::open());
  EXPECT_FALSE(inst->mouseMoved(60, 70, 1700 + TIPtoolTip::kTipQuickReopenMs + 1));
  EXPECT_FALSE(TIPtoolTip::open());
  EXPECT_FALSE(inst->tipTick(1700 + TIPtoolTip::kTipQuickReopenMs + TIPtoolTip::kTipDelayMs));
  EXPECT_TRUE(inst->tipTick(1700 + TIPtoolTip::kTipQuickReopenMs + TIPtoolTip::kTipDelayMs + 1));
  EXPECT_EQ(TIPtoolTip::smInfo.field, f->findObject(kGreetButton));
  close();
}

// A component is asked for its tip: the counter gives its count as the
// text and as the placement, the tip set beside the mouse point by it.
TEST_F(TwexServer, AComponentsTipIsPlacedAsTheComponentAsks) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  ASSERT_TRUE(counter->tooltip.empty()) << "the tip is the component's own";
  constexpr int32_t x = 75, y = 250;
  const struct {
    int count;
    bool left, above;  // the tip left of the point, above it
  } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}, {4, false, false}};
  int64_t now = 1000;
  for (const auto& c : cases) {
    for (int n = 0; n < c.count - (&c == cases ? 0 : (&c)[-1].count); ++n) {
      fldval result;
      const std::string name = "$increase";
      ASSERT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
    }
    inst->mouseMoved(400, 300, now);
    now += TIPtoolTip::kTipQuickReopenMs + 1;
    inst->mouseMoved(x, y, now);
    now += TIPtoolTip::kTipDelayMs;
    ASSERT_TRUE(inst->tipTick(now)) << c.count;
    const TIPtoolTip::tipInfo& t = TIPtoolTip::smInfo;
    EXPECT_EQ(t.text, "count " + std::to_string(c.count));
    EXPECT_EQ(t.left, c.left ? x - t.width : x) << c.count;
    EXPECT_EQ(t.top, c.above ? y - t.height : y) << c.count;
    // It stays open while the mouse is on the component, not off it.
    EXPECT_FALSE(inst->mouseMoved(x - 5, y + 2, now + 1));
    EXPECT_TRUE(TIPtoolTip::open());
    now += 2;
  }
  inst->mouseMoved(400, 300, now);
  EXPECT_FALSE(TIPtoolTip::open());
  close();
}

// The framework's entry calls a method of an object's component with the
// caller's parameter records; an object without one answers nothing.
TEST_F(TwexServer, TheEntryCallsAMethodOfAnObjectsComponent) {
  constexpr short kCounter = 5;
  constexpr int32_t kIncrease = 101;
  addCounter(kCounter);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* counter = f->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  fldval result;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  auto* amount = new fldval;
  amount->setlong(5);
  info.pushFldVal(locptype{}, 1, amount);
  EXPECT_EQ(TWEX_CallMethod(f, counter, kIncrease, nullptr, info.parms, &result), 1);
  EXPECT_EQ(result.getlong(), 5) << "the amount given";
  EXPECT_EQ(TWEX_CallMethod(f, counter, kIncrease, nullptr, nullptr, &result), 1);
  EXPECT_EQ(result.getlong(), 6) << "1 without one";
  EXPECT_EQ(TWEX_CallMethod(f, counter, 4242, nullptr, nullptr, &result), 0) << "a method the component lacks";
  EXPECT_EQ(TWEX_CallMethod(f, f->findObject(kAnswerField), kIncrease, nullptr, nullptr, &result), 0)
      << "an object without a component";
  EXPECT_EQ(TWEX_CallMethod(f, nullptr, kIncrease, nullptr, nullptr, &result), 0) << "no object";
  close();
}

// A component decides whether its object may be clicked: one that says
// no becomes the current field but does not hear the click.
TEST_F(TwexServer, AComponentThatRefusesClicksDoesNotHearThem) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  EXPECT_TRUE(counter->canClick()) << "an even count";
  EXPECT_TRUE(inst->click(40, 250)) << "the component hears the click";
  EXPECT_TRUE(inst->mouseUp(40, 250));
  fldval result;
  const std::string name = "$increase";
  ASSERT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
  EXPECT_FALSE(counter->canClick()) << "an odd count";
  EXPECT_TRUE(counter->canFocus()) << "the focus is another question";
  EXPECT_FALSE(inst->click(40, 250)) << "the component does not hear it";
  EXPECT_EQ(inst->curField(), counter);
  EXPECT_FALSE(inst->mouseUp(40, 250)) << "nor its release";
  close();
}

// A container's component is asked for its child's tip first and may
// decide it; while a window holds the mouse capture tips show only over a
// component that allows them.
TEST_F(TwexServer, AContainerGivesItsChildsTipAndTheCaptureKeepsTipsOff) {
  constexpr short kCounter = 5, kChild = 6;
  constexpr int32_t kPushButton = 3;
  addCounter(kCounter);
  field(kChild, "inner", nullptr, 24, 244, kPushButton, "own tip", kCounter);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  tTWEXobj* child = inst->currentForm()->findObject(kChild);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded() && child);
  ASSERT_EQ(child->parent, counter);
  int64_t now = 1000;
  const auto tipAt = [&](int32_t x, int32_t y) {
    inst->mouseMoved(400, 300, now);
    now += TIPtoolTip::kTipQuickReopenMs + 1;
    inst->mouseMoved(x, y, now);
    now += TIPtoolTip::kTipDelayMs;
    inst->tipTick(now);
    now += 2;
    return TIPtoolTip::open() ? TIPtoolTip::smInfo.text : std::string("(none)");
  };
  const auto increase = [&] {
    fldval result;
    const std::string name = "$increase";
    EXPECT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
  };
  constexpr int32_t kOnChild[] = {40, 252}, kOnCounter[] = {21, 241};
  ASSERT_EQ(inst->currentForm()->objectAt(kOnChild[0], kOnChild[1]), child);
  ASSERT_EQ(inst->currentForm()->objectAt(kOnCounter[0], kOnCounter[1]), counter);
  EXPECT_EQ(tipAt(kOnChild[0], kOnChild[1]), "child of 0") << "the container decides (an even count)";
  increase();
  EXPECT_EQ(tipAt(kOnChild[0], kOnChild[1]), "own tip") << "the container leaves it to the child (odd)";
  WNDsetCapture(counter->ext->window(), kCaptureMouse);
  EXPECT_EQ(tipAt(kOnChild[0], kOnChild[1]), "(none)") << "the framework's own objects show none while captured";
  EXPECT_EQ(tipAt(kOnCounter[0], kOnCounter[1]), "count 1") << "the component allows it (odd)";
  increase();
  EXPECT_EQ(tipAt(kOnCounter[0], kOnCounter[1]), "(none)") << "and then does not (even)";
  WNDreleaseCapture(kCaptureMouse);
  EXPECT_EQ(tipAt(kOnCounter[0], kOnCounter[1]), "count 2");
  close();
}

TEST_F(TwexServer, TheFormCacheKeepsTheReplyAcrossRuns) {
  ASSERT_TRUE(open()) << client->lastMessage();
  close();
  const std::string folder = cache + "/formcache";
  EXPECT_TRUE(std::filesystem::exists(folder + "/index.fci"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/1.fca"));
  // A second run finds its entry and opens the same form.
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(client->inst()->currentForm()->objects().size(), 3u);
  close();
  EXPECT_TRUE(std::filesystem::exists(folder + "/2.fca")) << "the core data's own entry";
  EXPECT_FALSE(std::filesystem::exists(folder + "/3.fca")) << "the same id keeps one entry";
}

TEST_F(TwexServer, TheProgramOpensTheFormAndWritesWhatItShows) {
  const std::string programCache = cache + "/program";
  cairo_surface_t* s = runProgram(programCache);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_order_opened", {8, 40}));
  cairo_surface_destroy(s);
  EXPECT_TRUE(std::filesystem::exists(programCache + "/formcache/index.fci"));
  EXPECT_EQ(rtaskinst::connectionCount(), 0) << "the program disconnected";
}

// A page pane of two pages below the answer field, a field on each page.
class TwexPagePane : public TwexServer {
 protected:
  void SetUp() override {
    TwexServer::SetUp();
    if (HasFatalFailure()) return;
    addPagePane(form, kPane, "pages", 2);
    for (const auto& [n, page, name] : {std::tuple{kOnFirst, 1, "first"}, std::tuple{kOnSecond, 2, "second"}})
      fieldmaker::addfieldin(*tqappfileStd::openstore(shop), n, name, nullptr, 0, form, 0, 0, 0, [&](crbtype* r) {
        r->setlong(convrec::kObjLeft, 40);
        r->setlong(convrec::kObjTop, 160);
        r->setlong(convrec::kObjWidth, 140);
        r->setlong(convrec::kObjHeight, 24);
        r->setlong(convrec::kObjLink, kPane + (page << 16));
      });
  }
  static constexpr short kPane = 4, kOnFirst = 5, kOnSecond = 6;
  // A page pane of a class at (20, 140), 200 by 70, with its pages: the
  // pane's row holds the pages in column 8, a line each.
  void addPagePane(int32_t cls, short number, const char* name, int pageCount) {
    constexpr int32_t kPagePaneType = 27;
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), number, name, nullptr, 0, cls, kPagePaneType, 0, 0,
                           [&](crbtype* r) {
                             r->setlong(convrec::kObjLeft, 20);
                             r->setlong(convrec::kObjTop, 140);
                             r->setlong(convrec::kObjWidth, 200);
                             r->setlong(convrec::kObjHeight, 70);
                             lsttype* pages = wire::newlist(1);
                             for (int i = 0; i < pageCount; ++i) wire::addrow(pages, 0);
                             lsttype* row = wire::newlist(8);
                             wire::addrow(row, 0);
                             wire::setlist(row, 1, 8, pages);
                             row->setrow(1);
                             fldval v;
                             v.setlist(row, 1, 1);
                             r->putfval(convrec::kObjStyle, v);
                           });
  }
};

// A drop over a see-through component inside a page pane goes on to the
// pane, unless the component stops the search going on to its container.
TEST_F(TwexPagePane, AComponentMayStopTheSearchForATargetGoingOnToItsContainer) {
  constexpr short kCounter = 8;
  addCounter(kCounter, 150, 186, kPane + (1 << 16));
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* counter = f->findObject(kCounter);
  ASSERT_TRUE(pane && counter && counter->ext && counter->ext->loaded());
  setAttribute(f->findObject(kGreetButton), 508, 1);
  setAttribute(pane, 509, 0x4000);
  setAttribute(counter, 509, 0x4000);
  setAttribute(counter, 508, 3);  // drops pass through it
  ASSERT_EQ(f->objectAt(160, 195), counter);
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(160, 195));
  ASSERT_NE(twexdrag::current(), nullptr);
  EXPECT_EQ(twexdrag::target(), pane) << "the counter refuses (an even count) and lets the search go on";
  const std::string name = "$increase";
  fldval result, two;
  two.setlong(2);
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  info.pushFldVal(locptype{}, 1, new fldval(two));
  ASSERT_TRUE(counter->ext->callMethod(0, &name, info.parms, result));
  ASSERT_EQ(result.getlong(), 2);
  EXPECT_TRUE(inst->mouseDrag(162, 196));
  EXPECT_EQ(twexdrag::target(), nullptr) << "at 2 the counter stops the search at itself";
  EXPECT_TRUE(inst->mouseDrag(200, 150));
  EXPECT_EQ(twexdrag::target(), pane) << "the pane itself, beside its fields";
  inst->mouseUp(200, 150);
  EXPECT_EQ(twexdrag::current(), nullptr);
  close();
}

TEST_F(TwexPagePane, APagePaneShowsTheObjectsOfItsCurrentPage) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->kind, eTWEXobjPagePane);
  EXPECT_EQ(pane->pageCount, 2);
  EXPECT_EQ(f->findObject(kOnSecond)->parent, pane);
  EXPECT_EQ(f->objectAt(50, 170), f->findObject(kOnFirst)) << "page 1 shows its field";
  fldval which, page;
  which.setlong(865);
  page.setlong(2);
  pane->setProperty(which, page);
  EXPECT_EQ(f->objectAt(50, 170), f->findObject(kOnSecond));
  EXPECT_FALSE(f->findObject(kOnFirst)->canFocus()) << "a field of a page not shown";
  page.setlong(3);
  pane->setProperty(which, page);
  fldval now;
  ASSERT_TRUE(pane->getProperty(865, now));
  EXPECT_EQ(now.getlong(), 2) << "no third page";

  // The pane's methods: an object shown in every page (936) and the page
  // of an object (937).
  tTWEXobj* first = f->findObject(kOnFirst);
  tTWEXobj* second = f->findObject(kOnSecond);
  fldval result, yes, no, two;
  yes.setlong(1);
  no.setlong(0);
  two.setlong(2);
  const auto call = [&](int32_t method, tTWEXobj* o, const fldval* arg) {
    result.setlong(-1);
    EXPECT_TRUE(pane->callPaneMethod(method, o, arg, result)) << method;
    return result.getlong();
  };
  EXPECT_EQ(call(937, second, nullptr), 2);
  EXPECT_EQ(call(936, second, nullptr), 0);
  EXPECT_EQ(call(936, pane, nullptr), 0) << "the pane is no object of its own";
  EXPECT_EQ(call(936, first, &yes), 1);
  EXPECT_EQ(call(936, first, nullptr), 1);
  EXPECT_TRUE(first->canFocus()) << "shown in every page, it is in page 2 as well";
  EXPECT_EQ(call(937, first, nullptr), 2) << "it lies in the current page";
  EXPECT_EQ(call(937, first, &two), 0) << "an object of every page is not moved";
  EXPECT_EQ(call(936, first, &no), 1);
  EXPECT_EQ(call(937, first, nullptr), 1) << "back on its own page";
  EXPECT_FALSE(first->canFocus());
  EXPECT_EQ(call(937, first, &two), 1);
  EXPECT_TRUE(first->canFocus()) << "moved to the page shown";
  EXPECT_FALSE(pane->callPaneMethod(444, first, nullptr, result)) << "another method is not the pane's";
  // The same through the framework's entry, the object named by an item
  // in the first parameter.
  const auto viaEntry = [&](int32_t method, tTWEXobj* o, fldval* arg) {
    EXTCompInfo info(nullptr, nullptr, nullptr, 0);
    auto* item = new fldval;
    item->setitemref(tqiForminst::make(f, o, 0, nullptr, 0), 1);
    info.pushFldVal(locptype{}, 1, item);
    result.setlong(-1);
    EXPECT_EQ(TWEX_CallMethod(f, pane, method, arg, info.parms, &result), 1) << method;
    return result.getlong();
  };
  EXPECT_EQ(viaEntry(937, second, nullptr), 2);
  EXPECT_EQ(viaEntry(936, first, &yes), 1);
  EXPECT_EQ(viaEntry(936, first, nullptr), 1);
  EXPECT_EQ(viaEntry(936, first, &no), 1);
  EXPECT_EQ(TWEX_CallMethod(f, pane, 444, nullptr, nullptr, &result), 0) << "nothing answers another method";
  // And as a client method asks the pane's item ($onallpanes and
  // $objectpane), the object named by an item of the form.
  fldval paneRef;
  paneRef.setitemref(tqiForminst::make(f, pane, 0, nullptr, 0), 1);
  tqitemref* paneItem = paneRef.getliveitem();
  const auto viaItem = [&](short method, tTWEXobj* o, const fldval* arg) {
    fldval about;
    about.setitemref(tqiForminst::make(f, o, 0, nullptr, 0), 1);
    fldval second = arg ? *arg : fldval();
    fldval* parms[2] = {&about, &second};
    valpasstype vp(paneItem, locptype{}, reinterpret_cast<uchar*>(parms), arg ? -2 : -1);
    result.setlong(-1);
    EXPECT_TRUE(paneItem->value1(method, 0, 0, vp, result)) << method;
    return result.getlong();
  };
  EXPECT_EQ(viaItem(937, second, nullptr), 2);
  EXPECT_EQ(viaItem(936, first, &yes), 1);
  EXPECT_EQ(viaItem(936, first, nullptr), 1);
  EXPECT_EQ(viaItem(936, first, &no), 1);
  EXPECT_EQ(viaItem(936, first, nullptr), 0);
  EXPECT_EQ(viaItem(937, first, &two), 1) << "moved to page 2";
  EXPECT_EQ(viaItem(937, first, nullptr), 2);
  EXPECT_EQ(viaItem(936, pane, nullptr), 0) << "the pane is no object of its own";
  close();
}

// Objects whose edges follow the form's area as the host makes it larger:
// the object row's setting read, a page pane's objects going with it.
TEST_F(TwexPagePane, FloatingObjectsFollowTheFormAsItGrows) {
  constexpr short kMover = 7;
  constexpr int32_t kMovesAcross = 2, kGrowsDown = 4;  // the form's own floating settings
  fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kMover, "mover", nullptr, 0, form, 0, 0, 0, [&](crbtype* r) {
    r->setlong(convrec::kObjLeft, 200);
    r->setlong(convrec::kObjTop, 20);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjHeight, 24);
    r->setlong(21, kMovesAcross);
  });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* mover = f->findObject(kMover);
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* onPage = f->findObject(kOnFirst);
  ASSERT_TRUE(mover && pane && onPage);
  fldval setting;
  ASSERT_TRUE(mover->getProperty(470, setting));
  EXPECT_EQ(setting.getlong(), kMovesAcross) << "the row's setting answered back";
  const auto set = [](tTWEXobj* o, int32_t value) { setAttribute(o, 470, value); };
  set(pane, 1 | kGrowsDown);  // right and bottom edges follow
  set(onPage, kMovesAcross);
  const int32_t w = f->width, h = f->height;
  f->resize(w + 30, h + 20);
  EXPECT_EQ(f->width, w + 30);
  EXPECT_EQ(f->height, h + 20);
  const struct {
    const char* what;
    const tTWEXobj* o;
    int32_t left, top, width, height;
  } cases[] = {{"moved across", mover, 230, 20, 40, 24},
               {"the pane grown", pane, 20, 140, 230, 90},
               {"its object following the pane's growth", onPage, 70, 160, 140, 24},
               {"a field that does not float", f->findObject(kNameField), 20, 20, 160, 24}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.o->left, c.left) << c.what;
    EXPECT_EQ(c.o->top, c.top) << c.what;
    EXPECT_EQ(c.o->width, c.width) << c.what;
    EXPECT_EQ(c.o->height, c.height) << c.what;
  }
  f->resize(w + 30, h + 20);
  EXPECT_EQ(mover->left, 230) << "the same size again moves nothing";
  f->resize(1, 1);
  EXPECT_EQ(f->width, 200) << "never below the least size";
  EXPECT_EQ(mover->left, 230 + 200 - (w + 30));
  close();
}

// Objects hidden, disabled or inactive as the class made them: the object
// row's flags read; an inactive object, or one in an inactive pane, takes
// no click and never becomes the current field.
TEST_F(TwexPagePane, ObjectsKeepTheStatesTheirClassGaveThem) {
  constexpr short kHidden = 7, kDisabled = 8, kInactive = 9;
  const struct {
    short number;
    const char* name;
    int32_t flagsA, flagsB, top;
  } made[] = {{kHidden, "hidden", 0x1, 0, 20}, {kDisabled, "disabled", 0x2, 0, 60}, {kInactive, "inactive", 0, 0x200, 100}};
  for (const auto& m : made)
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), m.number, m.name, nullptr, 0, form, 0, 0, 0,
                           [&](crbtype* r) {
                             r->setlong(convrec::kObjLeft, 240);
                             r->setlong(convrec::kObjTop, m.top);
                             r->setlong(convrec::kObjWidth, 100);
                             r->setlong(convrec::kObjHeight, 24);
                             r->setlong(convrec::kObjFlags, r->getlong(convrec::kObjFlags) | m.flagsA);
                             r->setlong(13, r->getlong(13) | m.flagsB);
                           });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  const struct {
    short number;
    bool visible, enabled, active, focus;
  } cases[] = {{kNameField, true, true, true, true},
               {kHidden, false, true, true, false},
               {kDisabled, true, false, true, false},
               {kInactive, true, true, false, false}};
  for (const auto& c : cases) {
    tTWEXobj* o = f->findObject(c.number);
    ASSERT_NE(o, nullptr) << c.number;
    EXPECT_EQ(o->visible, c.visible) << o->name;
    EXPECT_EQ(o->enabled, c.enabled) << o->name;
    EXPECT_EQ(o->active, c.active) << o->name;
    EXPECT_EQ(o->canFocus(), c.focus) << o->name;
    fldval active;
    ASSERT_TRUE(o->getProperty(514, active));
    EXPECT_EQ(active.getlong() != 0, c.active) << o->name;
  }
  EXPECT_FALSE(inst->click(250, 110)) << "an inactive field takes no click";
  tTWEXobj* onPage = f->findObject(kOnFirst);
  EXPECT_TRUE(onPage->canFocus());
  fldval which, no;
  which.setlong(514);
  no.setlong(0);
  f->findObject(kPane)->setProperty(which, no);
  EXPECT_FALSE(onPage->canFocus()) << "its pane is inactive";
  // Its own state stays; its attributes answer for it with its pane's.
  const auto state = [&](int32_t attribute) {
    fldval v;
    EXPECT_TRUE(onPage->getProperty(attribute, v)) << attribute;
    return v.getbool() == kBoolTrue;
  };
  EXPECT_TRUE(onPage->active);
  EXPECT_FALSE(state(514));
  EXPECT_TRUE(state(506));
  setAttribute(f->findObject(kPane), 514, 1);
  setAttribute(f->findObject(kPane), 506, 0);
  EXPECT_TRUE(state(514));
  EXPECT_FALSE(state(506)) << "its pane is disabled";
  EXPECT_FALSE(inst->click(50, 170));
  EXPECT_NE(inst->curField(), onPage);
  close();
}

// The icon pages a form's class and its superclass name travel with the
// form (the list form and the older block form): the page of
// the library's icon table with its icons, counted by the form.
class libraryiconpages : public wrprops::iconpageview {
 public:
  explicit libraryiconpages(pagedZemraPic* store) : mStore(store) {}
  pagedZemraPic* pages(int32_t source, tqappfile*, const std::string&) override {
    return source == 0 ? mStore : nullptr;
  }

 private:
  pagedZemraPic* mStore;
};

TEST_F(TwexServer, TheIconPagesTheClassAndItsSuperclassNameReachTheClient) {
  tqappfileStd* lib = tqappfileStd::openstore(shop);
  pagedZemraPic store(gGetIconTable(lib));
  int32_t shapes = 0, spare = 0;
  const uchar bytes[6] = {0, 5, 1, 1, 1, 1};
  fldval pic;
  pic.setbinary(kPicture, bytes, 6, 0);
  const str255 shapesName("Shapes", kCsetNative), spareName("Spare", kCsetNative);
  ASSERT_EQ(store.insertPage(&shapesName, shapes, &pic, 1, 0), 0);
  ASSERT_EQ(store.insertPage(&spareName, spare, &pic, 1, 0), 0);
  constexpr int32_t kSquare = 1601, kCircle = 1602;
  // Positions count from 1 in a library's table.
  store.insertLookup(1, 0, kSquare, shapes, 1, nullptr, 1, 0, 0);
  store.insertLookup(2, 0, kCircle, shapes, 4, nullptr, 1, 0, 0);
  libraryiconpages view(&store);
  struct installed {
    wrprops::iconpageview* before;
    ~installed() { wrprops::seticonpageview(before); }
  } keep{wrprops::seticonpageview(&view)};
  {
    classholder cls(fmtref{shop, form});
    ASSERT_NE(cls.get(), nullptr);
    qlist pages;
    ASSERT_EQ(pages.clear(listVariable), 0);
    finfotype kind, name;
    kind.type = kInteger;
    name.type = kCharacter;
    name.length = 255;
    ASSERT_EQ(pages.addcol(1, kind, nullptr), 1);
    ASSERT_EQ(pages.addcol(2, name, nullptr), 2);
    // The library's "Shapes" and a page no store holds.
    for (const auto& [source, page] : {std::pair{0, "Shapes"}, std::pair{1, "Nowhere"}}) {
      const int32_t line = pages.insline(0, nullptr, 0);
      fldval v;
      v.setlong(source);
      pages.putcval(line, 1, v);
      v.setchar(str255(page, kCsetNative), 0);
      pages.putcval(line, 2, v);
    }
    fldval list;
    list.setlist(pages.getlist(), 1, 0);
    ASSERT_TRUE(wrprops::seticonpageslist(*cls.get(), list));
    ASSERT_EQ(cls->save(1), 0);
  }
  // The superclass names the spare page in the older block form: a source
  // bit (1 the library) and the page's id, most significant byte first.
  const int32_t base = shopclass("rfIconBase", kFmtRemoteForm);
  {
    classholder cls(fmtref{shop, base});
    ASSERT_NE(cls.get(), nullptr);
    const auto id = static_cast<uint32_t>(spare);
    const uchar block[5] = {1, static_cast<uchar>(id >> 24), static_cast<uchar>(id >> 16), static_cast<uchar>(id >> 8),
                            static_cast<uchar>(id)};
    fldval bin;
    bin.setbinary(kBinary, block, sizeof block, 0);
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    h->putfval(wrprops::kColIconPages, bin);
    ASSERT_EQ(cls->save(1), 0);
  }
  fldval super;
  super.setchar(str255("rfIconBase", kCsetNative), 0);
  ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 9, super), 0);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXiconPages& icons = client->inst()->iconPages();
  ASSERT_EQ(icons.pageCount(), 2u) << "the class's page and its superclass's; the page no store holds left out";
  tTWEXform* f = client->inst()->currentForm();
  ASSERT_EQ(f->iconPages.size(), 2u);
  std::vector<int32_t> ids;
  for (const tTWEXiconPages::page* p : f->iconPages) ids.push_back(p->id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), spare), ids.end()) << "the superclass's page";
  const tTWEXiconPages::page* page = *std::find_if(f->iconPages.begin(), f->iconPages.end(),
                                                   [&](const tTWEXiconPages::page* p) { return p->id == shapes; });
  EXPECT_EQ(page->id, shapes);
  EXPECT_EQ(page->kind, 1) << "the library's own icons";
  EXPECT_EQ(page->forms, 1);
  EXPECT_EQ(page->entries[0].id, kSquare);
  EXPECT_EQ(page->entries[3].id, kCircle);
  EXPECT_EQ(page->entries[3].defaultSize, 2);
  EXPECT_EQ(page->entries[1].id, 0);
  tTWEXiconPages::reference square = icons.find(kSquare);
  EXPECT_EQ(square.at, page);
  EXPECT_EQ(square.position, 0);
  icons.release(square);
  EXPECT_EQ(icons.find(9999).at, nullptr);
  close();
}

// A form with a page pane whose superclass holds another with a field on
// it: each field's container number counts in its own class level's lines
// (the superclass's come first in the list), so both land on their panes.
TEST_F(TwexPagePane, FieldsFindTheirContainersInTheirOwnClassLevel) {
  constexpr short kBasePane = 1, kBaseField = 2;
  const int32_t base = shopclass("rfBase", kFmtRemoteForm);
  addvar(shop, base, 126, "basevar", kCharacter);
  addPagePane(base, kBasePane, "basepane", 1);
  fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kBaseField, "basefield", nullptr, 0, base, 0, 0, 0,
                         [&](crbtype* r) {
                           r->setlong(convrec::kObjLeft, 40);
                           r->setlong(convrec::kObjTop, 160);
                           r->setlong(convrec::kObjWidth, 140);
                           r->setlong(convrec::kObjHeight, 24);
                           r->setlong(convrec::kObjLink, kBasePane + (1 << 16));
                           const locptype at = classloc(shop, base);
                           fldfnxn ref;
                           ASSERT_TRUE(ref.setfromname(at, 126, str255("basevar", kCsetNative)));
                           r->setfnxn(convrec::kObjDataName, at, ref);
                         });
  fldval super;
  super.setchar(str255("rfBase", kCsetNative), 0);
  ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 9, super), 0);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObjectByName("basepane"));
  tTWEXobj* onPane = f->findObjectByName("basefield");
  ASSERT_TRUE(pane && onPane);
  EXPECT_EQ(pane->classLevel, 1);
  EXPECT_EQ(onPane->classLevel, 1);
  EXPECT_EQ(onPane->parent, pane);
  EXPECT_EQ(onPane->page, 1);
  EXPECT_EQ(onPane->dataName, "basevar") << "its variable is its own class's";
  tTWEXobj* ownPane = f->findObjectByName("pages");
  ASSERT_NE(ownPane, nullptr);
  EXPECT_EQ(ownPane->classLevel, 0);
  EXPECT_EQ(ownPane->number, kPane + 2) << "after the superclass's two lines";
  for (const char* name : {"first", "second"}) EXPECT_EQ(f->findObjectByName(name)->parent, ownPane) << name;
  EXPECT_EQ(f->findObjectByName("customer")->parent, f) << "an object of the form's own";
  EXPECT_EQ(f->findObjectByName("customer")->containerField(), nullptr);
  close();
}

// The floating settings (column 21, attribute 470) as edges and back,
// docking positions for objects with windows only, and what the edges do.
TEST(TwexFloating, SettingsBecomeEdgesAndDockedObjectsStayPut) {
  using o = tTWEXobj;
  const struct {
    uint32_t setting;
    bool background;
    uint8_t edges;
    uint32_t dock, answer;
  } cases[] = {{0, false, 0, 0, 0},
               {1, false, o::kFloatRight, 0, 1},
               {2, false, o::kFloatLeft | o::kFloatRight, 0, 2},
               {3, false, o::kFloatRight, 0, 1},  // stretching wins over moving
               {4, false, o::kFloatBottom, 0, 4},
               {8, false, o::kFloatTop | o::kFloatBottom, 0, 8},
               {2 | 4, true, o::kFloatLeft | o::kFloatRight | o::kFloatBottom, 0, 6},
               {0x20, false, 0, 0x20, 0x20},
               {0x8000, false, 0, 0x8000, 0x8000},
               {0x20, true, o::kFloatRight, 0, 1}};  // a background object keeps its edges
  for (const auto& c : cases) {
    tTWEXobj obj;
    obj.number = c.background ? tTWEXobj::kFirstBackgroundNumber + 1 : 1;
    obj.setFloating(1);
    obj.setFloating(c.setting);
    EXPECT_EQ(obj.floatEdges, c.edges) << c.setting;
    EXPECT_EQ(obj.dockPosition, c.dock) << c.setting;
    EXPECT_EQ(obj.floating(), c.answer) << c.setting;
  }
  const struct {
    uint32_t setting;
    int32_t dx, dy, left, top, width, height;
  } moves[] = {{2, 30, 0, 40, 10, 50, 20},  {1, 30, 0, 10, 10, 80, 20}, {8, 0, 15, 10, 25, 50, 20},
               {4, 0, -25, 10, 10, 50, 0}, {0x20, 30, 30, 10, 10, 50, 20}, {0, 30, 30, 10, 10, 50, 20}};
  for (const auto& m : moves) {
    tTWEXobj obj;
    obj.left = 10, obj.top = 10, obj.width = 50, obj.height = 20;
    obj.setFloating(m.setting);
    obj.floatBy(m.dx, m.dy);
    EXPECT_EQ(std::vector<int32_t>({obj.left, obj.top, obj.width, obj.height}),
              std::vector<int32_t>({m.left, m.top, m.width, m.height}))
        << m.setting << " by " << m.dx << "," << m.dy;
  }
}

// A container's child list: children go in before a sibling or at the
// end, come out leaving the others linked, and are stepped both ways; the
// walk below a form enters a subform's objects only when asked.
TEST(TwexChildList, ChildrenAreInsertedRemovedAndSteppedBothWays) {
  tTWEXform f(nullptr, 1);
  tTWEXobj a, b, c, sub, inSub;
  for (tTWEXobj* o : {&a, &b, &c, &sub, &inSub}) o->form = &f;
  sub.kind = eTWEXobjSubform;
  inSub.parent = &sub;
  const auto order = [&](bool forward) {
    std::vector<tTWEXobj*> out;
    for (tTWEXobj* o = forward ? f.nextChild(nullptr) : f.prevChild(nullptr); o;
         o = forward ? f.nextChild(o) : f.prevChild(o))
      out.push_back(o);
    return out;
  };
  using objs = std::vector<tTWEXobj*>;
  EXPECT_EQ(order(true), objs{});
  f.insertChild(&b, nullptr);
  f.insertChild(&a, &b);
  f.insertChild(&c, nullptr);
  EXPECT_EQ(order(true), (objs{&a, &b, &c}));
  EXPECT_EQ(order(false), (objs{&c, &b, &a}));
  f.removeChild(&b);
  EXPECT_EQ(order(true), (objs{&a, &c}));
  EXPECT_EQ(std::tuple(b.prevSibling, b.nextSibling), std::tuple(nullptr, nullptr));
  f.removeChild(&a);
  EXPECT_EQ(f.firstChild, &c);
  f.insertChild(&a, &c);
  f.insertChild(&sub, nullptr);
  sub.insertChild(&inSub, nullptr);
  EXPECT_EQ(inSub.container(), &sub);
  EXPECT_EQ(a.container(), &f);
  EXPECT_EQ(f.container(), nullptr);
  const auto walked = [&](bool all, bool forward) {
    std::vector<tTWEXobj*> out;
    for (tTWEXobj* o = forward ? f.nextChildAll(nullptr, all) : f.prevChildAll(nullptr, all); o;
         o = forward ? f.nextChildAll(o, all) : f.prevChildAll(o, all))
      out.push_back(o);
    return out;
  };
  EXPECT_EQ(walked(false, true), (objs{&a, &c, &sub}));
  EXPECT_EQ(walked(true, true), (objs{&a, &c, &sub, &inSub}));
  EXPECT_EQ(walked(true, false), (objs{&sub, &inSub, &c, &a}));
  EXPECT_EQ(sub.nextChildAll(&a, true), nullptr) << "an object outside the root";
  // (The lists own what they hold: these objects of the stack leave them.)
  sub.removeChild(&inSub);
  for (tTWEXobj* o : {&a, &c, &sub}) f.removeChild(o);
}

// The child lists own the objects: deleting a container deletes what it
// holds, nested ones too, and deleteChildren empties a list.
TEST(TwexChildList, AContainerDeletedDeletesWhatItHolds) {
  struct counted : tTWEXobj {
    explicit counted(int& n) : gone(n) {}
    ~counted() override { ++gone; }
    int& gone;
  };
  int gone = 0;
  auto* f = new tTWEXform(nullptr, 1);
  auto* pane = new counted(gone);
  auto* inPane = new counted(gone);
  auto* alone = new counted(gone);
  for (tTWEXobj* o : {static_cast<tTWEXobj*>(pane), static_cast<tTWEXobj*>(inPane), static_cast<tTWEXobj*>(alone)})
    o->form = f;
  inPane->parent = pane;
  f->insertChild(pane, nullptr);
  f->insertChild(alone, nullptr);
  pane->insertChild(inPane, nullptr);
  pane->deleteChildren();
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(pane->firstChild, nullptr);
  EXPECT_TRUE(alone->linked());
  delete f;
  EXPECT_EQ(gone, 3) << "the form's own objects with it";
}

// The form's objects as a tree: a pane's objects follow the pane, also one
// listed after a later field of the form; backwards a container comes
// before what it holds; Tab and Shift-Tab take the same order round.
TEST_F(TwexPagePane, TheObjectsAreWalkedAsATreeAndTabFollowsIt) {
  constexpr short kLate = 7, kLastOnPane = 8;
  field(kLate, "late", nullptr, 20, 230, 0);
  fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kLastOnPane, "lastonpane", nullptr, 0, form, 0, 0, 0,
                         [&](crbtype* r) {
                           r->setlong(convrec::kObjLeft, 40);
                           r->setlong(convrec::kObjTop, 186);
                           r->setlong(convrec::kObjWidth, 140);
                           r->setlong(convrec::kObjHeight, 20);
                           r->setlong(convrec::kObjLink, kPane + (1 << 16));
                         });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  const auto walked = [&](const tTWEXobj* root, bool forward) {
    std::vector<std::string> names;
    for (tTWEXobj* o = forward ? f->nextChildAll(root, nullptr, false) : f->prevChildAll(root, nullptr, false); o;
         o = forward ? f->nextChildAll(root, o, false) : f->prevChildAll(root, o, false))
      names.push_back(o->name);
    return names;
  };
  using names = std::vector<std::string>;
  EXPECT_EQ(walked(nullptr, true), (names{"customer", "greet", "answer", "pages", "first", "second", "lastonpane", "late"}));
  EXPECT_EQ(walked(nullptr, false), (names{"late", "pages", "lastonpane", "second", "first", "answer", "greet", "customer"}));
  EXPECT_EQ(walked(pane, true), (names{"first", "second", "lastonpane"}));
  EXPECT_EQ(f->nextChildAll(pane, f->findObject(kLate), true), nullptr) << "an object outside the root";
  EXPECT_EQ(f->nextChildAll(pane, f->findObject(kLastOnPane), true), nullptr) << "the walk never leaves its root";
  EXPECT_EQ(TWEX_NextObject(f, 0, f->findObject(kOnFirst)), f->findObject(kOnSecond));

  inst->setCurField(f->findObject(kOnFirst));
  ASSERT_TRUE(settle());
  ASSERT_EQ(inst->curField(), f->findObject(kOnFirst));
  EXPECT_EQ(inst->findLastObj(), f->findObject(kLate));
  EXPECT_EQ(inst->findObjByNumber(kLastOnPane), f->findObject(kLastOnPane));
  EXPECT_EQ(inst->findObjByNumber(99), nullptr);
  EXPECT_EQ(inst->doTab(false), f->findObject(kLastOnPane)) << "the hidden page's object and the button passed";
  // The second page is not shown and the button takes no typing; Tab
  // stops at either end but in silent mode, where it goes round.
  const struct {
    int32_t key;
    bool silent, moves;
    short then;
  } steps[] = {{tTWEXinst::kKeyTab, false, true, kLastOnPane},     {tTWEXinst::kKeyTab, false, true, kLate},
               {tTWEXinst::kKeyTab, false, false, kLate},          {tTWEXinst::kKeyTab, true, true, kNameField},
               {tTWEXinst::kKeyShiftTab, false, false, kNameField}, {tTWEXinst::kKeyShiftTab, true, true, kLate},
               {tTWEXinst::kKeyShiftTab, false, true, kLastOnPane}};
  for (const auto& s : steps) {
    tTWEXinst::setSilentMode(s.silent);
    EXPECT_EQ(inst->key(s.key), s.moves) << "to " << s.then;
    tTWEXinst::setSilentMode(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->curField(), f->findObject(s.then)) << "to " << s.then;
  }
  close();
}

// The current field gives up the focus when it, or the pane that holds
// it, can no longer take it: made inactive, disabled or hidden; made
// active again it does not take it back by itself.
TEST_F(TwexPagePane, TheCurrentFieldGivesUpTheFocusItCanNoLongerHave) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* first = f->findObject(kOnFirst);
  const auto set = [](tTWEXobj* o, int32_t attribute, bool on) { setAttribute(o, attribute, on ? 1 : 0); };
  // 514 active, 506 enabled, 446 visible.
  for (const auto& [on, a] : {std::pair<tTWEXobj*, int>{pane, 514}, std::pair<tTWEXobj*, int>{pane, 506},
                              std::pair{first, 514}, std::pair{first, 506}, std::pair{first, 446}}) {
    inst->setCurField(first);
    ASSERT_TRUE(settle());
    ASSERT_EQ(inst->curField(), first) << a;
    set(on, a, false);
    EXPECT_EQ(inst->curField(), nullptr) << a << " off";
    set(on, a, true);
    EXPECT_EQ(inst->curField(), nullptr) << a << " on again";
    EXPECT_TRUE(first->canFocus()) << a;
  }
  close();
}

// The attributes every object keeps itself: name and ident, its place and
// size (a pane's objects move with it), the variable it shows, its user
// info; a field style it does not have is not found.
TEST_F(TwexPagePane, AnObjectAnswersAndTakesItsOwnAttributes) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* first = f->findObject(kOnFirst);
  tTWEXobj* answer = f->findObject(kAnswerField);
  const auto get = [](tTWEXobj* o, int32_t attribute) {
    fldval v;
    EXPECT_TRUE(o->getProperty(attribute, v)) << attribute;
    return twexValueText(v);
  };
  const auto set = [](tTWEXobj* o, int32_t attribute, const fldval& v) { setAttribute(o, attribute, v); };
  const auto number = numberValue;
  const auto text = textValue;
  EXPECT_EQ(get(first, 1), "first");
  EXPECT_EQ(get(first, 25), std::to_string(first->ident));
  EXPECT_EQ((std::vector<std::string>{get(pane, 401), get(pane, 402), get(pane, 403), get(pane, 404)}),
            (std::vector<std::string>{"140", "20", "70", "200"}));
  set(pane, 402, number(50));
  set(pane, 401, number(150));
  EXPECT_EQ(get(pane, 402), "50");
  EXPECT_EQ(first->left, 70) << "the pane's object moved with it";
  EXPECT_EQ(first->top, 170);
  set(first, 404, number(90));
  set(first, 403, number(30));
  EXPECT_EQ(get(first, 404), "90");
  EXPECT_EQ(get(first, 403), "30");

  // Its own font (its text "waiting"): drawn larger and to the right once set.
  const std::vector<uchar> plain = pixelsOf(f, *answer);
  set(answer, 466, number(22));
  set(answer, 468, number(1));
  EXPECT_EQ((std::vector<std::string>{get(answer, 466), get(answer, 468)}), (std::vector<std::string>{"22", "1"}));
  EXPECT_NE(pixelsOf(f, *answer), plain);
  set(answer, 466, number(0));
  set(answer, 468, number(0));
  EXPECT_EQ(pixelsOf(f, *answer), plain) << "the default font again";

  EXPECT_EQ(get(answer, 443), "answer");
  ASSERT_EQ(answer->shown(), "waiting");
  set(answer, 443, text("CUSTOMER"));
  EXPECT_EQ(get(answer, 443), "customer");
  EXPECT_NE(answer->shown(), "waiting");
  EXPECT_EQ(answer->shown(), f->findObject(kNameField)->shown()) << "it shows the customer now";
  set(answer, 443, text("nosuch"));
  EXPECT_EQ(get(answer, 443), "customer") << "no such variable: unchanged";

  // Its border: none drawn with style 0; its theme kept.
  const std::vector<uchar> framed = pixelsOf(f, *answer);
  set(answer, 494, number(0));
  EXPECT_EQ(get(answer, 494), "0");
  EXPECT_NE(pixelsOf(f, *answer), framed) << "no frame";
  set(answer, 1019, number(3));
  EXPECT_EQ(get(answer, 1019), "3");

  set(first, 1091, text("kept"));
  EXPECT_EQ(get(first, 1091), "kept");
  set(first, 1091, text(""));
  fldval info;
  ASSERT_TRUE(first->getProperty(1091, info));
  EXPECT_EQ(info.gettype(), kCharacter) << "removed: an empty text";
  EXPECT_TRUE(info.isempty());
  fldval style;
  EXPECT_FALSE(first->getProperty(887, style)) << "no field style";
  close();
}

// Docked objects take the strips of their container's area in the order
// of their positions (top toolbar, status bar, left toolbar), the body
// the rest; they follow a resize; an ordinary position keeps its place.
TEST_F(TwexPagePane, DockedObjectsTakeTheEdgesOfTheirContainer) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  const auto dock = [](tTWEXobj* o, uint32_t position) { setAttribute(o, 470, static_cast<int32_t>(position)); };
  const auto place = [](const tTWEXobj* o) { return std::vector<int32_t>{o->left, o->top, o->width, o->height}; };
  tTWEXobj* customer = f->findObject(kNameField);
  tTWEXobj* greet = f->findObject(kGreetButton);
  tTWEXobj* answer = f->findObject(kAnswerField);
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* first = f->findObject(kOnFirst);
  dock(greet, kCompLeftToolbar);
  dock(answer, kCompStatusBar);
  dock(customer, kCompTopToolbar);
  dock(first, kCompBody);
  for (const int32_t grow : {0, 100}) {
    if (grow) f->resize(f->width + grow, f->height + grow);
    const int32_t w = f->width, h = f->height;
    EXPECT_EQ(place(customer), (std::vector<int32_t>{0, 0, w, 24})) << grow;
    EXPECT_EQ(place(answer), (std::vector<int32_t>{0, h - 24, w, 24})) << grow;
    EXPECT_EQ(place(greet), (std::vector<int32_t>{0, 24, 160, h - 48})) << grow;
    int32_t x = 0, y = 0, pw = 0, ph = 0;
    pane->paneClient(x, y, pw, ph);
    EXPECT_EQ(place(first), (std::vector<int32_t>{x, y, pw, ph})) << "the pane's body, grown " << grow;
  }
  // A docked object keeps its setting 438; one not docked answers 0 and
  // takes none.
  const auto setting = [](tTWEXobj* o) {
    fldval v;
    EXPECT_TRUE(o->getProperty(438, v));
    return v.getlong();
  };
  setAttribute(greet, 438, 1);
  EXPECT_EQ(setting(greet), 1);
  tTWEXobj* second = f->findObject(kOnSecond);
  setAttribute(second, 438, 1);
  EXPECT_EQ(setting(second), 0) << "not docked";
  const std::vector<int32_t> was = place(second);
  dock(second, kCompOrdinary);
  setAttribute(second, 438, 1);
  EXPECT_EQ(setting(second), 0) << "an ordinary component is not docked either";
  f->resize(f->width + 30, f->height + 30);
  EXPECT_EQ(place(second), was) << "an ordinary component is not docked";
  close();
}

TEST_F(TwexPagePane, ADropPassesThroughAnObjectToTheContainerBehindIt) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* first = f->findObject(kOnFirst);
  const auto set = [](tTWEXobj* o, int32_t attribute, int32_t value) { setAttribute(o, attribute, value); };
  set(f->findObject(kGreetButton), 508, 1);
  set(pane, 509, 0x4000);
  // The drag modes of the field on the pane's page: 3 and 4 let the drop
  // through, others stop the search.
  for (const auto& [mode, through] : {std::pair{3, true}, std::pair{4, true}, std::pair{0, false}, std::pair{1, false}}) {
    set(first, 508, mode);
    ASSERT_TRUE(inst->click(30, 70));
    ASSERT_TRUE(inst->mouseDrag(60, 170));
    EXPECT_EQ(twexdrag::target(), through ? pane : nullptr) << "drag mode " << mode;
    inst->rightButton(60, 170);
    EXPECT_EQ(twexdrag::current(), nullptr);
  }
  close();
}

// A page pane whose first page holds a field below the pane's bottom: the
// pages scroll in steps of 8 pixels.
class TwexPaneScroll : public TwexPagePane {
 protected:
  void SetUp() override {
    TwexPagePane::SetUp();
    if (HasFatalFailure()) return;
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kLow, "low", nullptr, 0, form, 0, 0, 0, [&](crbtype* r) {
      r->setlong(convrec::kObjLeft, 40);
      r->setlong(convrec::kObjTop, 300);
      r->setlong(convrec::kObjWidth, 140);
      r->setlong(convrec::kObjHeight, 24);
      r->setlong(convrec::kObjLink, kPane + (1 << 16));
    });
  }
  static int32_t get(tTWEXobj* o, int32_t attribute) {
    fldval v;
    EXPECT_TRUE(o->getProperty(attribute, v)) << attribute;
    return v.getlong();
  }
  static void set(tTWEXobj* o, int32_t attribute, int32_t n) { setAttribute(o, attribute, n); }
  static constexpr short kLow = 7;
  static constexpr int32_t kHBar = 409, kVBar = 410, kHPos = 498, kVPos = 499;
};

TEST_F(TwexPaneScroll, APaneScrollsItsPagesInStepsOfEightPixels) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  tTWEXobj* first = f->findObject(kOnFirst);
  tTWEXobj* low = f->findObject(kLow);
  ASSERT_TRUE(pane && first && low);
  // 70 pixels high: 8 units a page; the low field's bottom (324) and a
  // step more make the range 0 to (332 - 140) / 8 - 1 = 23.
  EXPECT_EQ(pane->pageUnits(true), 8);
  EXPECT_EQ(pane->vMax, 23);
  EXPECT_EQ(get(pane, kVBar), 0);
  EXPECT_EQ(f->objectAt(50, 305), nullptr) << "the low field lies outside the pane";

  set(pane, kVPos, 5);
  EXPECT_EQ(get(pane, kVPos), 5);
  EXPECT_EQ(first->shownTop(), 160 - 40);
  EXPECT_EQ(f->objectAt(50, 170), pane) << "the first field moved up out of this point";
  EXPECT_NE(f->objectAt(50, 130), first) << "and what lies above the pane's top is not hit";
  set(pane, kVPos, 100);
  EXPECT_EQ(get(pane, kVPos), 16) << "the last page: 23 - 8 + 1";
  EXPECT_EQ(f->objectAt(50, 300 - 128 + 4), low);
  set(pane, kHPos, 3);
  EXPECT_EQ(get(pane, kHPos), 1) << "only the step more lies beyond the pane's width";
  set(pane, kHPos, 0);

  // The focus brings an object into view only where the pane has bars.
  set(pane, kVPos, 0);
  client->inst()->setCurField(low);
  EXPECT_EQ(get(pane, kVPos), 0) << "no bars, no scrolling";
  client->inst()->setCurField(first);
  set(pane, kVBar, 1);
  EXPECT_EQ(get(pane, kVBar), 1);
  client->inst()->setCurField(low);
  EXPECT_EQ(get(pane, kVPos), 15) << "units 20 to 22 shown at the page's end";
  EXPECT_EQ(f->objectAt(50, 300 - 120 + 4), low);
  client->inst()->setCurField(first);
  EXPECT_EQ(get(pane, kVPos), 2) << "an object above is scrolled to its top";

  // A click on the bar below the thumb goes a page on; above it a page back.
  const int32_t barX = 20 + 200 - 6;
  ASSERT_TRUE(client->inst()->click(barX, 140 + 68));
  EXPECT_EQ(get(pane, kVPos), 10);
  ASSERT_TRUE(client->inst()->click(barX, 141));
  EXPECT_EQ(get(pane, kVPos), 2);
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_pane_scrolled", {8, 40}));
  cairo_surface_destroy(s);
  close();
}

// Each page scrolls on its own: its bar moves it alone, and the form's
// position attributes answer for page 1 and move every page.
TEST_F(TwexPaneScroll, EachPageScrollsOnItsOwn) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  set(pane, kVBar, 1);
  const int32_t barX = 20 + 200 - 6;
  set(pane, 865, 2);
  ASSERT_TRUE(client->inst()->click(barX, 140 + 68));
  EXPECT_EQ(pane->scrollPosition(true), 8) << "page 2 a page on";
  EXPECT_EQ(get(pane, kVPos), 0) << "the attribute answers for page 1";
  EXPECT_EQ(f->findObject(kOnSecond)->shownTop(), 160 - 64);
  set(pane, 865, 1);
  EXPECT_EQ(pane->scrollPosition(true), 0) << "page 1 did not move";
  EXPECT_EQ(f->findObject(kOnFirst)->shownTop(), 160);
  set(pane, kVPos, 3);
  for (const int32_t page : {1, 2}) {
    set(pane, 865, page);
    EXPECT_EQ(pane->scrollPosition(true), 3) << "every page, page " << page;
  }
  close();
}

TEST_F(TwexPaneScroll, ADragRestingNearAPanesEdgeScrollsItStepByStep) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXpagePaneObj* pane = pagePaneOf(f->findObject(kPane));
  set(f->findObject(kOnFirst), 508, 1);  // the first field can be dragged
  set(pane, kVBar, 1);
  ASSERT_TRUE(inst->click(50, 170));
  ASSERT_TRUE(inst->mouseDrag(100, 180));
  ASSERT_NE(twexdrag::current(), nullptr) << "the drag started";
  EXPECT_FALSE(twexdrag::tick(0)) << "away from the edges nothing scrolls";
  EXPECT_FALSE(twexdrag::tick(1000));
  // Resting within 8 pixels of the pane's bottom (its area ends at 209).
  ASSERT_TRUE(inst->mouseDrag(100, 205));
  EXPECT_FALSE(twexdrag::tick(2000)) << "the scrolling starts, its first step waits";
  EXPECT_FALSE(twexdrag::tick(2050));
  EXPECT_TRUE(twexdrag::tick(2120));
  EXPECT_EQ(get(pane, kVPos), 1);
  EXPECT_FALSE(twexdrag::tick(2150)) << "7 ticks between steps";
  for (int64_t t = 2300; t < 6000; t += 120) twexdrag::tick(t);
  EXPECT_EQ(get(pane, kVPos), 16) << "until the range ends";
  EXPECT_FALSE(twexdrag::tick(7000));
  // Near the top it scrolls back; a move stops it.
  ASSERT_TRUE(inst->mouseDrag(100, 142));
  twexdrag::tick(8000);
  EXPECT_TRUE(twexdrag::tick(8200));
  EXPECT_EQ(get(pane, kVPos), 15);
  ASSERT_TRUE(inst->mouseDrag(100, 180));
  EXPECT_FALSE(twexdrag::tick(9000));
  inst->mouseUp(100, 180);
  EXPECT_EQ(twexdrag::current(), nullptr);
  EXPECT_EQ(get(pane, kVPos), 15);
  close();
}

// ---------------------------------------------------------------- the web grid

// A data grid of the web grid bundle on the form shows a list of the
// form's; a cell typed into goes back with the next event into the
// server's list, whose $event method shows it in the answer field.
class TwexGrid : public TwexServer {
 protected:
  void SetUp() override {
    TwexServer::SetUp();
    if (HasFatalFailure()) return;
    tTWEXextLibManager::setFolder(ZEMRA_WEB_COMPONENTS);
    addvar(shop, form, 126, "stock", kList);
    construct();
    webclienttest::addGridField(*tqappfileStd::openstore(shop), form, classloc(shop, form), kGrid, 20, 140, 240, 90,
                                "stock", 2);
    storetext(shop, form, kGrid, 0, "$event", "set answer to concat(stock.1.fruit,' ',stock.1.qty,' ',stock.$linecount)");
  }
  void TearDown() override {
    TwexServer::TearDown();
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  static constexpr short kGrid = 4;
  // The form's $construct: the stock list of three fruits and their
  // quantities, then the lines given.
  void construct(const std::string& more = std::string()) {
    storetext(shop, form, 0, 0, "$construct",
              "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\n"
              "do stock.$cols.$add('qty',kInteger,0)\n"
              "do stock.$add('apples',3)\ndo stock.$add('pears',5)\ndo stock.$add('plums',8)\n" +
                  more + "set answer to 'waiting'",
              {{"prow", kList}});
  }
  // Opens the form and gives its grid, loaded, with a call block filled
  // for it as for a call the framework makes.
  void openGrid(tTWEXextObj*& grid, EXTCompInfo& info) {
    ASSERT_TRUE(open()) << client->lastMessage();
    grid = client->inst()->currentForm()->findObject(kGrid)->ext.get();
    ASSERT_TRUE(grid && grid->loaded());
    tTWEXextObj::fillCallBlock(info, client->inst(), grid, grid->controlId());
  }
  // A second grid on the stock list below the first, wide enough for its
  // three columns (a click never scrolls it), without a fixed column and
  // asking for click events, with check boxes or without.
  void clickGrid(short n, bool checkBoxes, std::initializer_list<int32_t> sent = {-5}, bool rowSelect = false) {
    webclienttest::addGridField(*tqappfileStd::openstore(shop), form, classloc(shop, form), n, 20, 240, 280, 90, "stock", 3,
                                [&](crbtype* r) {
                                  lsttype* events = wire::newlist(1);
                                  for (int32_t e : sent) wire::addrow(events, e);
                                  std::vector<fldval> row(2);
                                  row[0].setlong(0);
                                  row[1].setlist(events, 1, 0);
                                  FLDputrow(r, convrec::kObjComponentData, row);
                                  fldval v;
                                  v.setlong(0);
                                  wrcomp::setstored(*r, -739, v);  // no fixed column
                                  v.setlong(rowSelect ? 1 : 0);
                                  wrcomp::setstored(*r, 5, v);
                                  if (!checkBoxes) return;
                                  v.setlong(1);
                                  wrcomp::setstored(*r, 7, v);
                                });
  }
  // A grid n whose list has a column of check boxes (the fruit's ripeness,
  // apples ripe, pears not), its $event method's text given.
  void boxGrid(short n, const char* event) {
    storetext(shop, form, 0, 0, "$construct",
              "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\n"
              "do stock.$cols.$add('qty',kInteger,0)\ndo stock.$cols.$add('ripe',kBoolean)\n"
              "do stock.$add('apples',3,kTrue)\ndo stock.$add('pears',5,kFalse)\nset answer to 'waiting'",
              {{"prow", kList}});
    clickGrid(n, true);
    storetext(shop, form, n, 0, "$event", event);
  }
  // The middle of a cell of the grid (rows and columns from 1, the
  // heading row and the fixed column included) in the form.
  static int32_t cellX(int32_t col) { return 20 + (col - 1) * kColWidth + kColWidth / 2; }
  static int32_t cellY(int32_t row) { return 140 + (row - 1) * kRowHeight + kRowHeight / 2; }
  static constexpr int32_t kColWidth = 90, kRowHeight = 17;
};

// The events list kept as a list of texts with a value per line (list kind
// 2): the values are read in the order their bytes are stored, the order
// the server wrote them in (0x0D 0x00 0x00 0x00 is 13), not reversed.
TEST_F(TwexGrid, AnEventsListOfLineValuesGivesItsValues) {
  constexpr short kKeptGrid = 5;
  webclienttest::addGridField(*tqappfileStd::openstore(shop), form, classloc(shop, form), kKeptGrid, 20, 240, 240, 60,
                              "stock", 2, [](crbtype* r) {
                                short err = 0;
                                auto* events = new lsttype(listText, nullptr, err);
                                ASSERT_EQ(err, 0);
                                for (const int32_t e : {13, -5}) {
                                  int32_t line = 0;
                                  ASSERT_EQ(events->insline(events->linecnt() + 1, nullptr, e, line), 0);
                                }
                                int32_t stored = 0;
                                events->getline(1, nullptr, stored);
                                uchar bytes[4];
                                std::memcpy(bytes, &stored, sizeof bytes);
                                ASSERT_EQ(std::vector<uchar>(bytes, bytes + 4), (std::vector<uchar>{0x0D, 0, 0, 0}));
                                std::vector<fldval> row(2);
                                row[0].setlong(0);
                                row[1].setlist(events, 1, 0);
                                FLDputrow(r, convrec::kObjComponentData, row);
                              });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXobj* kept = client->inst()->currentForm()->findObject(kKeptGrid);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->events, (std::vector<int32_t>{13, -5}));
  close();
}

TEST_F(TwexGrid, TheGridTakesThePropertyValuesAndEventsItsClassKeeps) {
  constexpr short kKeptGrid = 5;
  constexpr int32_t kFixedCols = -739;
  webclienttest::addGridField(*tqappfileStd::openstore(shop), form, classloc(shop, form), kKeptGrid, 20, 240, 240, 60,
                              "stock", 2, [](crbtype* r) {
                                // The events its methods get: a click and event 18.
                                lsttype* events = wire::newlist(1);
                                wire::addrow(events, -5);
                                wire::addrow(events, 18);
                                std::vector<fldval> row(2);
                                row[0].setlong(0);
                                row[1].setlist(events, 1, 0);
                                FLDputrow(r, convrec::kObjComponentData, row);
                                fldval none;
                                none.setlong(0);
                                wrcomp::setstored(*r, kFixedCols, none);
                              });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* kept = f->findObject(kKeptGrid);
  ASSERT_TRUE(kept && kept->ext && kept->ext->loaded());
  EXPECT_EQ(kept->events, (std::vector<int32_t>{-5, 18}));
  EXPECT_TRUE(kept->canSendEvent(18));
  EXPECT_FALSE(f->findObject(kGrid)->canSendEvent(18)) << "the other grid asks for none";
  ASSERT_EQ(kept->storedProperties.size(), 1u);
  EXPECT_EQ(kept->storedProperties[0].first, kFixedCols);
  fldval fixed;
  ASSERT_TRUE(kept->ext->getProperty(kFixedCols, fixed));
  EXPECT_EQ(fixed.getlong(), 0) << "no fixed column, as the class keeps it";
  ASSERT_TRUE(f->findObject(kGrid)->ext->getProperty(kFixedCols, fixed));
  EXPECT_EQ(fixed.getlong(), 1) << "the other grid keeps its default";
  close();
}

TEST_F(TwexGrid, AComponentFindsTheFormsVariablesByName) {
  tTWEXextObj* grid = nullptr;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  ASSERT_NO_FATAL_FAILURE(openGrid(grid, info));
  tTWEXform* f = client->inst()->currentForm();
  auto named = reinterpret_cast<extslot::FvalGetField>(info.fval[kFvalGetField]);
  ASSERT_NE(named, nullptr);
  tTWEXform::ivar* answer = f->findIvar("answer");
  ASSERT_NE(answer, nullptr);
  f->getDataRef(f->ivarNumber(answer))->clearIVState();
  ASSERT_FALSE(f->altered(answer));
  const struct {
    const char* name;
    uint8_t forWrite;
    bool found;
  } cases[] = {{"answer", 0, true}, {"$cinst.ANSWER", 0, true}, {"$ctask.answer", 0, false}, {"nosuch", 0, false}};
  for (const auto& c : cases) {
    str255 name(c.name, kCsetNative);
    EXPECT_EQ(named(grid->window(), name, c.forWrite), c.found ? &answer->value : nullptr) << c.name;
  }
  EXPECT_FALSE(f->altered(answer)) << "only read";
  str255 name("answer", kCsetNative);
  fldval* v = named(grid->window(), name, 1);
  ASSERT_EQ(v, &answer->value);
  EXPECT_TRUE(f->altered(answer)) << "a variable a component may write goes with the next event";
  EXPECT_EQ(named(nullptr, name, 0), nullptr) << "no component called";
  close();
}

// The form's variables as one row: a definition naming each variable with
// its type, in the form's order, and a row holding their values; both made
// anew when asked again, none for no form.
TEST_F(TwexGrid, TheFormsVariablesComeAsARowOfTheirDefinition) {
  tTWEXextObj* grid = nullptr;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  ASSERT_NO_FATAL_FAILURE(openGrid(grid, info));
  tTWEXform* f = client->inst()->currentForm();
  ASSERT_GT(f->ivarCount(), 0u);
  rdeftype* def = TWEX_GetIvarsRdef(f, nullptr);
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(static_cast<size_t>(def->fldcnt()), f->ivarCount());
  for (short n = 1; n <= def->fldcnt(); ++n) {
    str255 name;
    def->getname(n, name);
    finfotype type;
    def->getfinfo(n, type);
    const tTWEXform::ivar* v = f->findIvar(static_cast<int32_t>(n));
    EXPECT_EQ(std::string(name.view()), v->name) << n;
    EXPECT_EQ(static_cast<int32_t>(type.type), v->type) << v->name;
  }
  tTWEXform::ivar* answer = f->findIvar("answer");
  ASSERT_NE(answer, nullptr);
  answer->value.setlong(42);
  int32_t number = 0;
  ASSERT_NE(f->findIvar("answer", &number), nullptr);
  crbtype* row = TWEX_GetIvarsCrb(f, f->findObject(kGrid));
  ASSERT_NE(row, nullptr) << "an object finds its form";
  fldval held;
  row->getfval(static_cast<short>(number), kInteger, 0, held);
  EXPECT_EQ(held.getlong(), 42);
  answer->value.setlong(43);
  row = TWEX_GetIvarsCrb(f, nullptr);
  row->getfval(static_cast<short>(number), kInteger, 0, held);
  EXPECT_EQ(held.getlong(), 43) << "the row made again from the variables";
  EXPECT_EQ(TWEX_GetIvarsRdef(nullptr, nullptr), nullptr);
  EXPECT_EQ(TWEX_GetIvarsCrb(nullptr, nullptr), nullptr);
  close();
}

// A component asks the field information of a variable its form has: the
// type, subtype and length the class declares it with; a name the form
// does not have answers 0 with the record cleared.
TEST_F(TwexGrid, AComponentAsksTheFieldInformationOfAFormsVariable) {
  tTWEXextObj* grid = nullptr;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  ASSERT_NO_FATAL_FAILURE(openGrid(grid, info));
  auto fieldInfo = reinterpret_cast<extslot::EcoGetCrbFieldInfo>(info.eco[kEcoGetCrbFieldInfo]);
  ASSERT_NE(fieldInfo, nullptr);
  const struct {
    const char* name;
    uint8_t found;
    int32_t type, length;
  } cases[] = {{"answer", 1, kCharacter, 100}, {"$cinst.ANSWER", 1, kCharacter, 100}, {"stock", 1, kList, 0},
               {"nosuch", 0, 0, 0}};
  for (const auto& c : cases) {
    str255 name(c.name, kCsetNative);
    crbFieldInfo got;
    got.type = got.length = got.cleared32 = 77;
    got.flags = 7;
    // The web client passes the client object as the location.
    EXPECT_EQ(fieldInfo(name, reinterpret_cast<const locptype*>(grid->object()), got), c.found) << c.name;
    EXPECT_EQ(got.type, c.type) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
    EXPECT_EQ(got.flags, 0) << c.name;
    EXPECT_EQ(got.cleared32, 0) << c.name;
  }
  str255 name("answer", kCsetNative);
  crbFieldInfo got;
  EXPECT_EQ(fieldInfo(name, nullptr, got), 0) << "no component called";
  int32_t notAnObject = 0;
  EXPECT_EQ(fieldInfo(name, reinterpret_cast<const locptype*>(&notAnObject), got), 0) << "not a client object";
  close();
}

// A component makes a child object inside its own showing another web
// component, and ends it again; an object of the class is not ended so.
TEST_F(TwexGrid, AComponentMakesAChildObjectAndEndsIt) {
  tTWEXextObj* grid = nullptr;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  ASSERT_NO_FATAL_FAILURE(openGrid(grid, info));
  tTWEXform* f = client->inst()->currentForm();
  auto make = reinterpret_cast<extslot::EcoConstructObject>(info.eco[kEcoConstructObject]);
  auto end = reinterpret_cast<extslot::EcoDestructObject>(info.eco[kEcoDestructObject]);
  ASSERT_TRUE(make && end);
  ECOobjProp props;
  props.library = "webgrid";
  props.control = "DataGrid";
  props.backColour = 0x00FF00;
  props.enabled = 0;
  const qrect rect{10, 20, 39, 99};  // top, left, bottom, right
  const size_t before = f->objects().size();
  HWNDstruct* child = make(grid->window(), nullptr, &rect, &props);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(f->objects().size(), before + 1);
  tTWEXobj* made = f->objects().back();
  EXPECT_EQ(made->parent, grid->object());
  EXPECT_EQ(made->ext->window(), child);
  EXPECT_TRUE(made->ext->loaded());
  EXPECT_EQ(made->left, grid->object()->left + 20);
  EXPECT_EQ(made->top, grid->object()->top + 10);
  EXPECT_EQ(made->width, 80);
  EXPECT_EQ(made->height, 30);
  EXPECT_EQ(*made->colourOf(416), 0x00FF00);
  EXPECT_FALSE(made->enabled);
  EXPECT_EQ(WNDsendMessage(child, kMsgCompControl, kCtlIsSetup, 0), 1u) << "constructed";
  // Failing forms: no parent window, no owner object, an unknown control.
  EXPECT_EQ(make(nullptr, grid->window(), &rect, &props), nullptr);
  int notAWindow = 0;
  EXPECT_EQ(make(reinterpret_cast<HWNDstruct*>(&notAWindow), nullptr, &rect, &props), nullptr);
  props.control = "NoSuchControl";
  EXPECT_EQ(make(grid->window(), nullptr, &rect, &props), nullptr);
  EXPECT_FALSE(f->objects().back()->visible) << "nothing shown for it";
  end(child);
  EXPECT_EQ(made->ext, nullptr) << "its component ended";
  EXPECT_FALSE(made->visible);
  end(grid->window());
  EXPECT_NE(f->findObject(kGrid)->ext, nullptr) << "the class's grid stays";
  close();
}

// The picture services a component gets: icon references on its form's
// icon pages (measured, drawn into a context, placed by justification)
// and cursor references (built-in numbers and cursors made from a cursor
// page); an id no page holds measures empty and draws nothing.
TEST_F(TwexGrid, AComponentDrawsIconsAndMakesCursorsFromTheFormsPages) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  constexpr int32_t kIcon = 77, kCursor = 0x4321;
  {
    std::unique_ptr<lsttype> list(wire::newlist(6));
    const struct {
      int32_t page, id;
      uint32_t flags;
      std::vector<uchar> picture;
      int32_t position;
    } pages[] = {{50, kIcon, tTWEXiconPages::kFlagSmall, webclienttest::smallIconPage(), 1},
                 {51, kCursor, tTWEXiconPages::kFlagCursors, webclienttest::cursorPage(), 0}};
    for (const auto& p : pages) webclienttest::addIconPageRow(list.get(), p.page, p.flags, p.picture, p.position, p.id);
    givePages(list.get());
  }
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, inst, grid, grid->controlId());
  const auto slot = [&](int n) { return info.bmp[n]; };
  auto getBMP = reinterpret_cast<extslot::BmpGetBMP>(slot(kBmpGetBMP));
  auto destruct = reinterpret_cast<extslot::BmpDestruct>(slot(kBmpDestruct));
  auto picId = reinterpret_cast<extslot::BmpGetPicId>(slot(kBmpGetPicId));
  auto getRect = reinterpret_cast<extslot::BmpGetRect>(slot(kBmpGetRect));
  auto hasSize = reinterpret_cast<extslot::BmpHasSize>(slot(kBmpHasSize));
  auto draw = reinterpret_cast<extslot::BmpDraw>(slot(kBmpDraw));
  ASSERT_TRUE(getBMP && destruct && picId && getRect && hasSize && draw);

  BMPref* icon = getBMP(kIcon, 0, grid->window());
  EXPECT_EQ(picId(icon), kIcon);
  qrect r{};
  getRect(icon, &r, tTWEXiconPages::kSizeSmall);
  EXPECT_EQ(r.right - r.left + 1, 16);
  EXPECT_EQ(r.bottom - r.top + 1, 16);
  EXPECT_EQ(hasSize(icon, tTWEXiconPages::kSizeSmall), 1);
  EXPECT_EQ(hasSize(icon, tTWEXiconPages::kSizeExtraLarge), 0) << "the page holds small icons only";
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, s);
  qrect into{0, 0, 39, 39};
  draw(icon, dc, &into, tTWEXiconPages::kSizeSmall, 0, 0, 2, 2, tTWEXiconPages::kNoTint, 0);  // centred, untinted
  GDIdeleteSurfaceDC(dc);
  cairo_surface_flush(s);
  const auto at = [&](int x, int y) {
    uint32_t word = 0;
    std::memcpy(&word, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, sizeof word);
    return word & 0xFFFFFF;
  };
  // The 16-pixel icon centred in 40: from 12; its square 4 to 11 in.
  EXPECT_EQ(at(12 + 6, 12 + 6), 0xFF0000u);
  EXPECT_EQ(at(12 + 1, 12 + 1), 0u) << "the page's white left out";
  cairo_surface_destroy(s);
  // Its mask drawn: black where the icon is, white around it.
  auto drawMask = reinterpret_cast<extslot::BmpDrawMask>(slot(kBmpDrawMask));
  auto copyImage = reinterpret_cast<extslot::BmpCopy>(slot(kBmpCopyImage));
  auto copyImage2 = reinterpret_cast<extslot::BmpCopyImage2>(slot(kBmpCopyImage2));
  auto copyMask = reinterpret_cast<extslot::BmpCopy>(slot(kBmpCopyMask));
  ASSERT_TRUE(drawMask && copyImage && copyImage2 && copyMask);
  s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  {
    cairo_t* blue = cairo_create(s);
    cairo_set_source_rgb(blue, 0, 0, 1);
    cairo_paint(blue);
    cairo_destroy(blue);
  }
  dc = GDIcreateSurfaceDC(kHDCport, s);
  drawMask(icon, dc, &into, tTWEXiconPages::kSizeSmall, 0, 0, 0, 0);  // at the top left
  GDIdeleteSurfaceDC(dc);
  cairo_surface_flush(s);
  EXPECT_EQ(at(6, 6), 0u) << "the icon's square in the mask";
  EXPECT_EQ(at(1, 1), 0xFFFFFFu) << "around it";
  EXPECT_EQ(at(20, 20), 0x0000FFu) << "nothing drawn past the icon";
  cairo_surface_destroy(s);
  // Copies of the icon's size: over a colour (the page's transparent
  // colour when none), and the mask.
  for (const auto& [made, back] : {std::pair{static_cast<HPIXMAP>(copyImage2(icon, 1, 0x00FF00)), 0x00FF00u},
                                   std::pair{static_cast<HPIXMAP>(copyImage(icon, 1)), 0xFFFFFFu}}) {
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 16);
    EXPECT_EQ(GDIpixelColour(*made, 6, 6) & 0xFFFFFF, 0x0000FFu) << "the red square (0x00BBGGRR)";
    EXPECT_EQ(GDIpixelColour(*made, 1, 1) & 0xFFFFFF, back);
    GDIdeleteBitmap(made);
  }
  HPIXMAP mask = static_cast<HPIXMAP>(copyMask(icon, 1));
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->depth, 1);
  EXPECT_EQ(GDIpixelColour(*mask, 6, 6) & 0xFFFFFF, 0u) << "set where the icon is";
  EXPECT_EQ(GDIpixelColour(*mask, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
  GDIdeleteBitmap(mask);
  destruct(icon);
  BMPref* missing = getBMP(9999, 0, grid->window());
  EXPECT_EQ(copyMask(missing, 1), nullptr) << "no page, no copy";
  getRect(missing, &r, tTWEXiconPages::kSizeSmall);
  EXPECT_LT(r.right, r.left) << "no page holds it: empty";
  EXPECT_EQ(hasSize(missing, tTWEXiconPages::kSizeSmall), 0);
  destruct(missing);
  EXPECT_EQ(picId(missing), 0) << "a freed reference is known no more";

  auto cursConstruct = reinterpret_cast<extslot::BmpCursConstruct>(slot(kBmpCursConstruct));
  auto cursDestruct = reinterpret_cast<extslot::BmpCursDestruct>(slot(kBmpCursDestruct));
  auto getCursor = reinterpret_cast<extslot::BmpCursGetCursor>(slot(kBmpCursGetCursor));
  auto cursorId = reinterpret_cast<extslot::BmpCursGetCursorId>(slot(kBmpCursGetCursorId));
  ASSERT_TRUE(cursConstruct && cursDestruct && getCursor && cursorId);
  CURref* own = cursConstruct(kCursor, 0, grid->window());
  EXPECT_EQ(cursorId(own), kCursor);
  void* first = getCursor(own);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GDIpixelColour(*static_cast<GDIcursor*>(first)->pixmap, 6, 6) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(getCursor(own), nullptr) << "made anew";
  cursDestruct(own);
  CURref* builtIn = cursConstruct(static_cast<int32_t>(stdcursor::kCross << 24), 0, grid->window());
  EXPECT_EQ(reinterpret_cast<intptr_t>(getCursor(builtIn)), stdcursor::kCross);
  cursDestruct(builtIn);
  close();
}

// A column of icon cells shows the icon whose number each cell holds, by
// the form's icon pages; a number no page holds shows as the cell's value.
TEST_F(TwexGrid, AnIconColumnShowsTheIconsItsCellsNumber) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  constexpr int32_t kPearsQty = 5;  // the pears' quantity: an icon of the page
  {
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 60, tTWEXiconPages::kFlagSmall, webclienttest::smallIconPage(), 1,
                                  kPearsQty);
    givePages(list.get());
  }
  tTWEXform* f = inst->currentForm();
  tTWEXextObj* grid = f->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  const auto set = [&](int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(grid->setProperty(id, v)) << id;
  };
  set(-739, 0);   // no fixed column: the quantity is column 2
  set(-1005, 2);  // the column properties are the quantity's
  set(-999, 3);   // icon cells
  // Reddish where the icon's red square lies.
  const auto red = [&](int x, int y) {
    cairo_surface_t* s = picture(f);
    cairo_surface_flush(s);
    uint32_t word = 0;
    std::memcpy(&word, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, sizeof word);
    cairo_surface_destroy(s);
    return ((word >> 16) & 0xFF) > 200 && ((word >> 8) & 0xFF) < 80;
  };
  // Column 2 starts at 110; the pears' row (3) at 174, the apples' at 157.
  bool pears = false, apples = false;
  for (int dy = 2; dy < 14 && !pears; ++dy) pears = red(110 + 1 + 6, 174 + dy);
  for (int dy = 2; dy < 14 && !apples; ++dy) apples = red(110 + 1 + 6, 157 + dy);
  EXPECT_TRUE(pears) << "the pears' icon";
  EXPECT_FALSE(apples) << "the apples' 3 names no icon of the page";
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_grid_icons", {8, 40}));
  cairo_surface_destroy(s);
  close();
}

// Boolean cells shown as check boxes take the check box icon of the
// form's pages: its checked variant (mode 1) for a true cell.
TEST_F(TwexGrid, CheckBoxCellsShowTheCheckBoxIconOfTheFormsPages) {
  storetext(shop, form, 0, 0, "$construct",
            "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\n"
            "do stock.$cols.$add('qty',kInteger,0)\ndo stock.$cols.$add('ripe',kBoolean)\n"
            "do stock.$add('apples',3,kTrue)\ndo stock.$add('pears',5,kFalse)\nset answer to 'waiting'",
            {{"prow", kList}});
  ASSERT_TRUE(open()) << client->lastMessage();
  {
    // Mode variants: the unchecked box at position 1 (white), the checked
    // one after it holding the red square.
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 61, tTWEXiconPages::kFlagSmall | tTWEXiconPages::kFlagModes,
                                  webclienttest::pagePicture(320, 16, 32 + 4, 4, 0), 1, 206);
    givePages(list.get());
  }
  tTWEXform* f = client->inst()->currentForm();
  tTWEXextObj* grid = f->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  // No fixed column; check boxes; the three columns of this stock.
  for (const auto& [id, n] : {std::pair{-739, 0}, std::pair{7, 1}, std::pair{-758, 3}}) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(grid->setProperty(id, v)) << id;
  }
  cairo_surface_t* s = picture(f);
  cairo_surface_flush(s);
  const auto red = [&](int x, int y) {
    uint32_t word = 0;
    std::memcpy(&word, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, sizeof word);
    return ((word >> 16) & 0xFF) > 200 && ((word >> 8) & 0xFF) < 80;
  };
  // Column 3 from 200 (its middle at 245): the apples' row from 157, the
  // pears' from 174.
  EXPECT_TRUE(red(245, 157 + 8)) << "the apples are ripe: the checked box";
  EXPECT_FALSE(red(245, 174 + 8)) << "the pears' box is unchecked";
  EXPECT_TRUE(golden::matches(s, "webclient_grid_checkboxes", {8, 40}));
  cairo_surface_destroy(s);
  close();
}

// A click on the current picture cell reaches the server with the button
// going up over the cell; the click that made the cell current sends none.
TEST_F(TwexGrid, TheCurrentPictureCellsClickGoesWithTheButtonUp) {
  constexpr short kPictureGrid = 5;
  storetext(shop, form, 0, 0, "$construct",
            "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\ndo stock.$cols.$add('photo',kPicture)\n"
            "do stock.$add('apples')\nset answer to 'waiting'",
            {{"prow", kList}});
  clickGrid(kPictureGrid, false);
  storetext(shop, form, kPictureGrid, 0, "$event", "on event kEvClick\nset answer to concat('clicked ',stock.1.fruit,' row ',evrow)");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  // The apples' photo: row 2, column 2 of the grid.
  const int32_t x = 20 + kColWidth + kColWidth / 2, y = 240 + kRowHeight + kRowHeight / 2;
  ASSERT_TRUE(inst->click(x, y));
  inst->mouseUp(x, y);
  ASSERT_TRUE(settle());
  ASSERT_EQ(f->findObject(kAnswerField)->shown(), "waiting") << "entering the cell is no click of it";
  const int64_t before = inst->sentMessages();
  ASSERT_TRUE(inst->click(x, y));
  EXPECT_EQ(inst->sentMessages(), before) << "nothing goes with the button down";
  inst->mouseUp(x, y);
  EXPECT_EQ(inst->sentMessages() - before, 1) << "the click event goes with the button up";
  ASSERT_TRUE(settle());
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "clicked apples row 1") << "the click carries its list row";
  // Released elsewhere, the press is no click.
  const int64_t again = inst->sentMessages();
  ASSERT_TRUE(inst->click(x, y));
  inst->mouseUp(x - kColWidth, y);
  EXPECT_EQ(inst->sentMessages(), again);
  close();
}

// The grid's events reach the server with their parameters, by the names
// of the program's event parameters: a double click on a text cell of a
// grid selecting rows with the cell's value (the list's integer, not the
// cell's text) and its list row (one selecting cells sends none); a
// heading click, the grid's own event, by its name with the heading's
// column and row.
TEST_F(TwexGrid, TheGridsEventsCarryTheirParameters) {
  constexpr short kTextGrid = 5;
  struct row {
    std::initializer_list<int32_t> events;
    const char* method;
    bool doubleClick, rowSelect;
    int32_t col, row;  // in the grid, the heading row and the fixed column included
    const char* shown;
  };
  const char* doubled = "on event kEvDoubleClick\nset answer to concat('double ',evrow,' ',evcell,' ',evcell+1)";
  const row rows[] = {
      {{-5, -6}, doubled, true, true, 2, 3, "double 2 5 6"},
      {{-5, -6}, doubled, true, false, 2, 3, "waiting"},
      {{2}, "set answer to concat(evcode,' ',evcolumn,' ',evrow)", false, false, 2, 1, "evHeadingclick 2 1"},
      // The cell left (the first cell, current since the grid took the
      // focus), not the cell entered.
      {{3}, "set answer to concat(evcode,' ',evcolumn,' ',evrow)", false, false, 3, 3, "evCellchanging 1 2"},
  };
  storetext(shop, form, 0, 0, "$construct",
            "do stock.$cols.$add('fruit',kCharacter,kSimplechar,20)\ndo stock.$cols.$add('qty',kInteger,0)\n"
            "do stock.$add('apples',3)\ndo stock.$add('pears',5)\nset answer to 'waiting'",
            {{"prow", kList}});
  for (const row& r : rows) {
    clickGrid(kTextGrid, false, r.events, r.rowSelect);
    storetext(shop, form, kTextGrid, 0, "$event", r.method);
    cacheArrClass::clearAllCachedData();
    std::filesystem::remove_all(cache + "/formcache");
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    const int32_t x = 20 + (r.col - 1) * kColWidth + kColWidth / 2, y = 240 + (r.row - 1) * kRowHeight + kRowHeight / 2;
    if (r.doubleClick) {
      ASSERT_TRUE(inst->doubleClick(x, y));
    } else {
      ASSERT_TRUE(inst->click(x, y));
      inst->mouseUp(x, y);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), r.shown) << r.method;
    close();
  }
}

// Check boxes toggled in the grid reach the server's list with their
// click events: the click that enters a cell, and the current box's own;
// a still press on the grid made draggable toggles once.
TEST_F(TwexGrid, ToggledCheckBoxesReachTheServersList) {
  constexpr short kBoxGrid = 5;
  boxGrid(kBoxGrid, "set answer to concat(stock.1.ripe,'/',stock.2.ripe,' ',evrow,':',evcell)");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  // The pears' ripe cell: row 3, column 3 of the grid.
  const int32_t x = 20 + 2 * kColWidth + kColWidth / 2, y = 240 + 2 * kRowHeight + kRowHeight / 2;
  for (const char* shown : {"yes/yes 2:yes", "yes/no 2:no", "yes/yes 2:yes"}) {
    const int64_t before = inst->sentMessages();
    ASSERT_TRUE(inst->click(x, y));
    EXPECT_EQ(inst->sentMessages() - before, 1) << "the click event, with the list";
    ASSERT_TRUE(settle());
    EXPECT_EQ(f->findObject(kAnswerField)->shown(), shown);
  }
  inst->mouseUp(x, y);
  // The grid made draggable, pressed and let go without moving while the
  // server answers the click: the drag ends at once and the box the press
  // toggled stays toggled (the grid hears the press once, then the button
  // coming up).
  setAttribute(f->findObject(kBoxGrid), 508, 1);
  ASSERT_TRUE(inst->click(x, y));
  EXPECT_NE(twexdrag::current(), nullptr) << "the drag started at the press";
  ASSERT_TRUE(settle());
  const int64_t before = inst->sentMessages();
  inst->mouseUp(x, y);
  EXPECT_EQ(twexdrag::current(), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->sentMessages(), before) << "no second click";
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "yes/no 2:no");
  close();
}

// A grid disabled or made inactive is told so: it draws its check boxes
// greyed (and the form gives it no clicks) until it is enabled and active
// again.
TEST_F(TwexGrid, AGridDisabledOrMadeInactiveIsToldSo) {
  constexpr short kBoxGrid = 5;
  boxGrid(kBoxGrid, "set answer to concat(stock.2.ripe)");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* grid = f->findObject(kBoxGrid);
  const auto set = [&](int32_t attribute, bool on) { setAttribute(grid, attribute, on ? 1 : 0); };
  const auto shown = [&] { return pixelsOf(f, *grid); };
  const int32_t x = 20 + 2 * kColWidth + kColWidth / 2, y = 240 + 2 * kRowHeight + kRowHeight / 2;
  const std::vector<uchar> normal = shown();
  for (const int32_t attribute : {506, 514}) {
    set(attribute, false);
    EXPECT_NE(shown(), normal) << attribute << " off: drawn greyed";
    EXPECT_FALSE(inst->click(x, y)) << attribute;
    set(attribute, true);
    EXPECT_EQ(shown(), normal) << attribute << " on again";
  }
  ASSERT_TRUE(inst->click(x, y));
  ASSERT_TRUE(settle());
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "yes") << "the box toggles again";
  close();
}

// A current row set on the grid makes it the form's current field only
// where no field is current: a field being typed in keeps the focus.
TEST_F(TwexGrid, ACurrentRowSetOnTheGridFocusesItOnlyWhereNoFieldIsCurrent) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* grid = f->findObject(kGrid);
  tTWEXobj* customer = f->findObject(kNameField);
  ASSERT_TRUE(grid && grid->ext && grid->ext->loaded() && customer);
  const auto currentRow = [&] {
    fldval v;
    EXPECT_TRUE(grid->ext->getProperty(-718, v));
    return v.getlong();
  };
  ASSERT_TRUE(inst->click(30, 30));
  ASSERT_EQ(inst->curField(), customer);
  EXPECT_TRUE(inst->typeText("Al"));
  // (The grid tells the server of the cell changing.)
  setAttribute(grid, 718, 3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(currentRow(), 3);
  EXPECT_EQ(inst->curField(), customer) << "the field typed in keeps the focus";
  EXPECT_TRUE(inst->typeText("x"));
  EXPECT_EQ(customer->shown(), "Alx");
  // With no field current the grid moved to another row takes the focus.
  customer->setVisible(false);
  inst->dropCurField(customer);
  ASSERT_EQ(inst->curField(), nullptr);
  setAttribute(grid, 718, 4);
  ASSERT_TRUE(settle());
  EXPECT_EQ(currentRow(), 4);
  EXPECT_EQ(inst->curField(), grid) << "the grid, whose editor shows the row";
  close();
}

// A property of the grid's own that a server method sets by name reaches
// the grid.
TEST_F(TwexGrid, AComponentPropertyTheServerSetsReachesTheComponent) {
  constexpr int16_t kRowSelect = 5;
  storetext(shop, form, kGreetButton, 0, "$event", "set $cinst.$objs.stockgrid.$rowselect to kTrue\nset answer to 'set'");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* grid = f->findObject(kGrid);
  ASSERT_TRUE(grid && grid->ext && grid->ext->loaded());
  fldval before;
  ASSERT_TRUE(grid->ext->getProperty(kRowSelect, before));
  EXPECT_EQ(before.getlong(), 0);
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  ASSERT_EQ(f->findObject(kAnswerField)->shown(), "set") << client->lastMessage();
  fldval after;
  ASSERT_TRUE(grid->ext->getProperty(kRowSelect, after));
  EXPECT_EQ(after.getlong(), 1) << "the grid selects rows now";
  close();
}

// A colour assigned to a grid's object reaches the grid, which draws its
// cells in it; the object answers the colour it was given.
TEST_F(TwexGrid, AColourAssignedToTheObjectReachesTheGrid) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* grid = f->findObject(kGrid);
  ASSERT_TRUE(grid && grid->ext && grid->ext->loaded());
  // A point near the right of the plums' quantity cell, away from its text.
  const int32_t x = 20 + 2 * kColWidth - 6, y = 140 + 3 * kRowHeight + 4;
  const auto pixel = [&] {
    cairo_surface_t* s = picture(f);
    cairo_surface_flush(s);
    const uint32_t p = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                           y * cairo_image_surface_get_stride(s) + x * 4);
    cairo_surface_destroy(s);
    return p & 0xFFFFFF;
  };
  const uint32_t before = pixel();
  constexpr int32_t kGreen = 0x00C000;
  setAttribute(grid, 416, kGreen);
  fldval now;
  ASSERT_TRUE(grid->getProperty(416, now));
  EXPECT_EQ(now.getlong(), kGreen);
  const uint32_t after = pixel();
  EXPECT_NE(after, before) << "the cell is drawn in the new colour";
  EXPECT_EQ(after & 0x00FF00, 0x00C000u & 0x00FF00) << std::hex << after;
  close();
}

// A component's cursor property shows while the mouse rests over it, and
// the arrow again once the mouse leaves it.
TEST_F(TwexGrid, TheMouseOverAComponentShowsItsCursor) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  const freecursor free;
  doSetCursor(kCursorArrow);
  int64_t ms = 0;
  inst->mouseMoved(cellX(2), cellY(2), ms += 10);
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "a grid without a cursor of its own";
  fldval cursor;
  cursor.setlong(stdcursor::kIBeam);
  ASSERT_TRUE(grid->setProperty(-880, cursor));
  inst->mouseMoved(cellX(2), cellY(3), ms += 10);
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam) << "the grid's cursor over it";
  inst->mouseMoved(5, 5, ms += 10);
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "off the grid";
  close();
}

// Resting on a column border the grid lets the user drag, the mouse shows
// the border's cursor.
TEST_F(TwexGrid, TheMouseOnADraggableColumnBorderShowsTheBordersCursor) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  const freecursor free;
  doSetCursor(kCursorArrow);
  int64_t ms = 0;
  const int32_t heading = cellY(1), border = 20 + 2 * kColWidth - 1;
  const struct {
    int32_t x, y;
    intptr_t shown;
    const char* where;
  } cases[] = {
      {border, heading, stdcursor::kResizeH, "a data column's border"},
      {cellX(2), heading, kCursorArrow, "inside a heading"},
      {border + 1, heading, stdcursor::kResizeH, "within two pixels"},
      {20 + kColWidth - 1, heading, kCursorArrow, "the fixed column's border"},
      {border, cellY(2), kCursorArrow, "the same x among the cells"},
  };
  for (const auto& c : cases) {
    inst->mouseMoved(c.x, c.y, ms += 10);
    EXPECT_EQ(doGetCursor(), c.shown) << c.where;
  }
  // With the headings not taking the mouse, no border drags.
  fldval off;
  off.setlong(0);
  ASSERT_TRUE(grid->setProperty(-267, off));
  inst->mouseMoved(border, heading, ms += 10);
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  close();
}

TEST_F(TwexGrid, ADropListColumnTakesItsChoicesFromTheListItsPickerNames) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  const auto set = [&](int16_t id, const fldval& v) { EXPECT_TRUE(grid->setProperty(id, v)) << id; };
  fldval n, name;
  n.setlong(0);
  set(-739, n);  // no fixed column: the fruit column is the first
  n.setlong(1);
  set(-1005, n);  // the column properties are the fruit column's
  n.setlong(2);
  set(-999, n);  // a drop list
  const struct {
    const char* picker;
    int downs;
    const char* stored;  // the plums' fruit after the choice
  } cases[] = {{"nosuch", 2, "plums"}, {"stock", 2, "2"}};  // no such list: nothing drops
  for (const auto& c : cases) {
    name.setchar(str255(c.picker, kCsetNative), 0);
    set(-1000, name);
    // The apples' fruit clicked, then the plums' made current (the
    // server hears of each) and clicked again: its list drops.
    for (const int32_t row : {2, 4, 4}) {
      inst->click(cellX(1), cellY(row));
      inst->mouseUp(cellX(1), cellY(row));
      ASSERT_TRUE(settle());
    }
    for (int i = 0; i < c.downs; ++i) inst->key(tTWEXinst::kKeyDown);
    inst->key(tTWEXinst::kKeyReturn);
    ASSERT_TRUE(settle());
    fldval data;
    grid->call(kCompGetPrimary, 0, 0, nullptr, false, &data);
    lsttype* list = data.gettype() == kList ? data.getlist(0, 1, 0) : nullptr;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(wire::text(list, 3, 1), c.stored) << c.picker << ": a drop list column stores the line's number";
  }
  close();
}


// The plums' fruit, a drop list of the stock's fruits, dropped in the
// grid's last row: the list reaches below the grid over the form, drawn
// there on top and picked there by the mouse; keys pick from it too.
TEST_F(TwexGrid, ADroppedListReachesBelowTheGridAndIsPickedThere) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* obj = f->findObject(kGrid);
  tTWEXextObj* grid = obj->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  const auto set = [&](int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(grid->setProperty(id, v)) << id;
  };
  set(-739, 0);   // no fixed column: the fruit column is the first
  set(-1005, 1);  // the column properties are the fruit column's
  set(-999, 2);   // a drop list
  fldval picker;
  picker.setchar(str255("stock", kCsetNative), 0);
  ASSERT_TRUE(grid->setProperty(-1000, picker));
  const auto press = [&](int32_t x, int32_t y) {
    inst->click(x, y);
    inst->mouseUp(x, y);
    return settle();
  };
  const auto stored = [&] {
    fldval data;
    grid->call(kCompGetPrimary, 0, 0, nullptr, false, &data);
    lsttype* list = data.gettype() == kList ? data.getlist(0, 1, 0) : nullptr;
    return list ? wire::text(list, 3, 1) : std::string("(no list)");
  };
  const int32_t gridBottom = 140 + 90 - 1, x = cellX(1), below = gridBottom + 6;
  ASSERT_EQ(f->objectAt(x, below), nullptr) << "nothing below the grid";
  // The plums' cell made current, then pressed again: its list drops
  // below it, past the grid's bottom edge as far as the form goes.
  ASSERT_TRUE(press(x, cellY(4)));
  ASSERT_TRUE(press(x, cellY(4)));
  EXPECT_EQ(f->objectAt(x, below), obj) << "the list below the grid";
  EXPECT_EQ(f->objectAt(x + 200, below), nullptr) << "beside the list the form has nothing";
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_grid_droplist_below", {8, 40}));
  cairo_surface_destroy(s);
  // The second line (the pears), below the grid, picked with the mouse:
  // the list closes.
  ASSERT_TRUE(press(x, below));
  EXPECT_EQ(stored(), "2") << "the drop list column stores the picked line's number";
  EXPECT_EQ(f->objectAt(x, below), nullptr) << "the list closed";
  // Dropped again (on the pears), the line above picked with the keys.
  ASSERT_TRUE(press(x, cellY(4)));
  EXPECT_EQ(f->objectAt(x, below), obj) << "dropped again";
  inst->key(tTWEXinst::kKeyUp);
  inst->key(tTWEXinst::kKeyReturn);
  ASSERT_TRUE(settle());
  EXPECT_EQ(stored(), "1");
  EXPECT_EQ(f->objectAt(x, below), nullptr);
  close();
}
TEST_F(TwexGrid, AComponentsFontsComeFromTheFormsFontTable) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, inst, grid, grid->controlId());
  auto byWindow = reinterpret_cast<extslot::EcoGetFont>(info.eco[kEcoGetFont]);
  auto byApp = reinterpret_cast<extslot::EcoGetFont2>(info.eco[kEcoGetFont2]);
  ASSERT_TRUE(byWindow && byApp);
  const std::string first = inst->fontName(1);
  ASSERT_FALSE(first.empty()) << "the server sent the library's font table";
  qfnt font;
  byWindow(grid->window(), &font, 1, 14);
  EXPECT_EQ(xFONTgetFontName(font.font), xFONTgetFontName(xFONTgetFontNumber(first)));
  EXPECT_EQ(font.size, 14);
  // A line the table lacks: by the window nothing changes, by the
  // instance only the size.
  qfnt kept = font;
  byWindow(grid->window(), &kept, 40, 9);
  EXPECT_EQ(kept, font);
  byApp(reinterpret_cast<tqappfile*>(inst), 0, &kept, 40, 9);
  EXPECT_EQ(kept.font, font.font);
  EXPECT_EQ(kept.size, 9);
  qfnt none;
  byApp(nullptr, 0, &none, 1, 9);
  EXPECT_EQ(none, qfnt{}) << "no instance, no change";
  close();
}

TEST_F(TwexGrid, AGridShowsTheListAndAnEditedCellReachesTheServer) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* grid = f->findObject(kGrid);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->ext, nullptr);
  ASSERT_TRUE(grid->ext->loaded()) << "the web grid bundle shows the field";
  EXPECT_EQ(grid->ext->controlId(), 1062);
  fldval rows;
  ASSERT_TRUE(grid->ext->getProperty(-757, rows));
  EXPECT_EQ(rows.getlong(), 4) << "the heading row and the list's three";
  cairo_surface_t* s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_grid", {8, 40}));
  cairo_surface_destroy(s);

  // A click in the quantity of the apples (current since the grid's
  // first focus: the click puts the caret after its editor's 3; the grid
  // tells the server the cell changes); typing goes into the editor, Down
  // stores it and moves down, which sends the list with the event.
  const int64_t sentBefore = inst->sentMessages();
  ASSERT_TRUE(inst->click(cellX(2), cellY(2)));
  EXPECT_EQ(inst->curField(), grid);
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "apples 3 3") << "the grid's event ran on the server";
  EXPECT_TRUE(inst->typeText("42"));
  s = picture(f);
  EXPECT_TRUE(golden::matches(s, "webclient_grid_editing", {8, 40}));
  cairo_surface_destroy(s);
  EXPECT_TRUE(inst->key(tTWEXinst::kKeyDown));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "apples 342 3") << "the server's list has the new quantity";
  EXPECT_EQ(inst->sentMessages() - sentBefore, 2) << "one event per cell change";
  fldval qty;
  ASSERT_TRUE(grid->ext->getProperty(-718, qty));
  EXPECT_EQ(qty.getlong(), 3) << "Down moved down a row";

  // A typed text that is no number leaves the quantity empty, as the list
  // converts it; Escape drops an edit.
  EXPECT_TRUE(inst->typeText("9"));
  EXPECT_TRUE(inst->key(tTWEXinst::kKeyEscape));
  ASSERT_TRUE(inst->click(cellX(1), cellY(4)));
  ASSERT_TRUE(settle());
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "apples 342 3") << "nothing stored after Escape";
  close();
}

// The button dragged over the grid: the grid frames its own cell area
// (inverting it) in place of the frame the framework draws round a
// target, and takes the frame away when the drag leaves it.
TEST_F(TwexGrid, TheGridFramesItsCellsWhileItIsTheDropsTarget) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* grid = f->findObject(kGrid);
  setAttribute(f->findObject(kGreetButton), 508, 1);
  setAttribute(grid, 509, 0x4000);
  const auto pixels = [&](std::initializer_list<std::pair<int32_t, int32_t>> at) {
    cairo_surface_t* s = picture(f);
    std::vector<uint32_t> out;
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    const int stride = cairo_image_surface_get_stride(s) / 4;
    for (const auto& [x, y] : at) out.push_back(px[y * stride + x] & 0xFFFFFF);
    cairo_surface_destroy(s);
    return out;
  };
  // The grid's top left corner (where the framework's frame would lie) and
  // the cell area's left edge, beside the fixed column of 90 pixels and
  // below the heading row of 17.
  const int32_t cellsLeft = 20 + 90, middle = 140 + 17 + 30;
  const std::initializer_list<std::pair<int32_t, int32_t>> spots = {{21, 141}, {cellsLeft, middle}, {cellsLeft + 5, middle}};
  const std::vector<uint32_t> before = pixels(spots);
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(150, 190));
  ASSERT_EQ(twexdrag::target(), grid);
  EXPECT_TRUE(twexdrag::targetHighlightsItself());
  const std::vector<uint32_t> over = pixels(spots);
  EXPECT_EQ(over[0], before[0]) << "no frame of the framework's round the grid";
  EXPECT_NE(over[1], before[1]) << "the cell area's edge inverted";
  EXPECT_EQ(over[2], before[2]) << "inside the frame the cells are as they were";
  cairo_surface_t* shot = picture(f);
  EXPECT_TRUE(golden::matches(shot, "webclient_grid_drop_target", {8, 40}));
  cairo_surface_destroy(shot);
  ASSERT_TRUE(inst->mouseDrag(150, 40));
  EXPECT_EQ(twexdrag::target(), nullptr);
  EXPECT_EQ(pixels(spots), before) << "the frame gone with the drag";
  inst->rightButton(150, 40);
  EXPECT_EQ(twexdrag::current(), nullptr);
  close();
}

// A row of the stock grid dragged onto the basket grid below it: pressed,
// the row's cell becomes current first, so the grid's drag method names
// that row; the drop's method has the server move the row from one list
// to the other, and both grids show what the server's lists hold.
TEST_F(TwexGrid, ARowDraggedOntoTheOtherGridMovesItsLineThere) {
  constexpr short kBasket = 5;
  addvar(shop, form, 126, "basket", kList);
  construct("do basket.$cols.$add('fruit',kCharacter,kSimplechar,20)\ndo basket.$cols.$add('qty',kInteger,0)\n");
  storetext(shop, form, 0, 3, "$take",
            "do basket.$add(stock.[p].fruit,stock.[p].qty)\ndo stock.$remove(p)\n"
            "set answer to concat('took ',p,': ',basket.1.fruit,' ',stock.$linecount,'/',basket.$linecount)",
            {{"p", kInteger}}, 1);
  webclienttest::addComponentField(*tqappfileStd::openstore(shop), form, kBasket, "basketgrid", "webgrid", "DataGrid",
                                   20, 240, 240, 90, [&](crbtype* r) {
                                     fldfnxn ref;
                                     ASSERT_TRUE(ref.setfromname(classloc(shop, form), 126, str255("basket", kCsetNative)));
                                     r->setfnxn(convrec::kObjDataName, classloc(shop, form), ref);
                                     webclienttest::storeGridColumns(r, 2);
                                   });
  // The heading row is row 1: the row of a line is its number + 1.
  storetext(shop, form, kGrid, 0, "$event",
            "set customer to concat(customer,' ',evcode)\n"
            "on event kEvDrag\nset evdragvalue to $cinst.$objs.stockgrid.$currentrow-1");
  storetext(shop, form, kBasket, 0, "$event",
            "set customer to concat(customer,' ',evcode,':',evdragvalue)\n"
            "on event kEvDrop\ndo $cinst.$take(evdragvalue)");
  instfmt(fmtref{shop, form}).setClientExec(kGrid, 0, true);
  instfmt(fmtref{shop, form}).setClientExec(kBasket, 0, true);
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj *stock = f->findObject(kGrid), *basket = f->findObject(kBasket);
  ASSERT_TRUE(stock && stock->ext && stock->ext->loaded() && basket && basket->ext && basket->ext->loaded());
  setAttribute(stock, 508, 1);
  setAttribute(basket, 509, 0x4000);
  const auto rows = [](tTWEXobj* grid) {
    fldval n;
    return grid->ext->getProperty(-757, n) ? n.getlong() : -1;
  };
  ASSERT_EQ(rows(stock), 4);
  ASSERT_EQ(rows(basket), 1) << "the heading row alone";

  // The pears' quantity pressed: the cell is current before the drag
  // starts (at once, at the button going down); the grid's client method
  // has the cell change, then the drag's start.
  tTWEXform::ivar* trail = f->findIvar("customer");
  ASSERT_NE(trail, nullptr);
  const int64_t sentBefore = inst->sentMessages();
  ASSERT_TRUE(inst->click(cellX(2), cellY(3)));
  fldval row;
  ASSERT_TRUE(stock->ext->getProperty(-718, row));
  EXPECT_EQ(row.getlong(), 3) << "the pressed row is current";
  ASSERT_EQ(twexdrag::source(), stock);
  // (Two: the grid's first focus makes its first cell current, then the
  // press the pears' quantity.)
  EXPECT_EQ(twexValueText(trail->value), " evCellchanging evCellchanging 13") << "the cell changes before the drag";
  EXPECT_EQ(inst->sentMessages() - sentBefore, 0) << "all on the client so far";
  trail->value.setchar(kCsetNative, reinterpret_cast<const uchar*>(""), 0, 0);
  EXPECT_TRUE(inst->mouseDrag(cellX(2), 260));
  EXPECT_EQ(twexdrag::target(), basket);
  EXPECT_TRUE(inst->mouseUp(cellX(2), 260));
  EXPECT_EQ(twexdrag::current(), nullptr);
  // Can drop is asked at the move and again at the drop.
  EXPECT_EQ(twexValueText(trail->value), " 51:2 51:2 50 18:2") << "the drag's events ran on the client";
  ASSERT_TRUE(settle());
  EXPECT_EQ(twexValueText(trail->value), " 51:2 51:2 50 18:2 83") << "the end once the drop's call was answered";
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(inst->sentMessages() - sentBefore, 1) << "the drop's call";
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "took 2: pears 2/1") << "the server moved the line";
  EXPECT_EQ(rows(stock), 3) << "the stock grid lost the row";
  EXPECT_EQ(rows(basket), 2) << "the basket grid has it";
  close();
}

TEST_F(TwexGrid, TheProgramFindsTheGridBesideItself) {
  cairo_surface_t* s = runProgram(cache + "/program");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(golden::matches(s, "webclient_grid", {8, 40})) << "the grid drawn, no placeholder";
  cairo_surface_destroy(s);
}

// The grid's constants join the executor's once the core data are there:
// a client method's name lookup finds each by its name and reads its own
// number, the value the grid's date format property takes; a name no
// library gave is no constant.
TEST_F(TwexGrid, TheGridsConstantsReachClientMethodsByTheirOwnNumbers) {
  storetext(shop, form, kGreetButton, 0, "$event", "set answer to 'x'");
  instfmt(fmtref{shop, form}).setClientExec(kGreetButton, 0, true);
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  ASSERT_FALSE(inst->executor()->needsCoreData());
  tTWEXextObj* grid = inst->currentForm()->findObject(kGrid)->ext.get();
  ASSERT_TRUE(grid && grid->loaded());
  constexpr int16_t kDateFormat = 4016;
  const twexec::location loc{inst->currentForm()};
  const struct {
    const char* name;
    int32_t number;
  } cases[] = {{"dateown", 20000}, {"dateshort", 20002}, {"DateLongTime", 20005}};
  for (const auto& c : cases) {
    twexec::varref ref;
    ASSERT_TRUE(twexec::findName(loc, c.name, ref)) << c.name;
    EXPECT_EQ(ref.group, twexec::kGroupConstants) << c.name;
    fldval v;
    twexec::getValue(loc, ref, v);
    EXPECT_EQ(v.getlong(0), c.number) << c.name;
    EXPECT_TRUE(grid->setProperty(kDateFormat, v)) << c.name << ": the grid takes it";
    fldval back;
    ASSERT_TRUE(grid->getProperty(kDateFormat, back));
    EXPECT_EQ(back.getlong(0), c.number) << c.name;
  }
  twexec::varref none;
  EXPECT_FALSE(twexec::findName(loc, "datenever", none));
  close();
}

// The program's component manager reads the constants of the web client's
// component folder (a program folder that holds the client's folder): a
// client method that names one is compiled by the server, which refused
// the name before, and reads the grid's number when the client runs it.
// A name no library declares is still refused.
TEST_F(TwexGrid, AClientMethodTheServerCompiledReadsTheGridsConstant) {
  const std::string program = maketempdir("twexwebconsts");
  const std::filesystem::path web(ZEMRA_WEB_COMPONENTS);
  std::filesystem::create_symlink(web.parent_path(), std::filesystem::path(program) / web.parent_path().filename());
  const std::string savedFolder = qfile::programFolder();
  EXTCompManager* savedManager = gEXTCompManager;
  qfile::setProgramFolder(program);
  auto manager = std::make_unique<EXTCompManager>();
  gEXTCompManager = manager.get();
  manager->loadAll();
  qfile::setProgramFolder(savedFolder);
  std::string message;
  EXPECT_NE(methodtext::store(shop, form, kGreetButton, 0, "$event", "set answer to datenever", {}, 1, {}, message),
            methodtext::kStored);
  storetext(shop, form, kGreetButton, 0, "$event", "set answer to concat(dateshort,'/',DateLongTime)");
  instfmt(fmtref{shop, form}).setClientExec(kGreetButton, 0, true);
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  const bool opened = open();
  if (opened) {
    tTWEXinst* inst = client->inst();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    EXPECT_TRUE(settle());
    EXPECT_EQ(inst->sentMessages(), before) << "the method ran on the client";
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "20002/20005");
    close();
  }
  gEXTCompManager = savedManager;
  manager.reset();
  std::filesystem::remove_all(program);
  ASSERT_TRUE(opened) << client->lastMessage();
}

// The test bundles' fields have windows of their own: the program's
// component manager finds each in the web client's component folder with
// the window component flag, so the store offers them on remote forms.
TEST_F(TwexGrid, TheTestBundlesFieldsAreWindowComponents) {
  constexpr uint8_t kWindowComponentFlag = kExtKindWindow;
  const std::string program = maketempdir("twexwebkinds");
  const std::filesystem::path web(ZEMRA_WEB_COMPONENTS);
  const std::filesystem::path client = std::filesystem::path(program) / web.parent_path().filename();
  std::filesystem::create_directories(client);
  std::filesystem::create_directory_symlink(ZEMRA_TEST_WEB_COMPONENTS, client / web.filename());
  const std::string savedFolder = qfile::programFolder();
  EXTCompManager* savedManager = gEXTCompManager;
  qfile::setProgramFolder(program);
  auto manager = std::make_unique<EXTCompManager>();
  gEXTCompManager = manager.get();
  manager->loadAll();
  std::map<std::string, int> kinds;
  for (EXTCompItem* item = manager->nextWebLibrary(nullptr); item != nullptr; item = manager->nextWebLibrary(item))
    for (EXTCompElement* e = item->firstElement(); e != nullptr; e = e->next()) kinds[item->libname()] = e->kind();
  qfile::setProgramFolder(savedFolder);
  gEXTCompManager = savedManager;
  manager.reset();
  std::filesystem::remove_all(program);
  for (const char* lib : {"webcounter", "webpanes", "webscroller"}) {
    ASSERT_EQ(kinds.count(lib), 1u) << lib;
    EXPECT_EQ(kinds[lib], kExtKindField | kWindowComponentFlag) << lib;
  }
}

TEST_F(TwexGrid, AGridWhoseLibraryIsMissingShowsItsPlaceholder) {
  tTWEXextLibManager::setFolder(cache + "/nowebcomponents");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXobj* grid = client->inst()->currentForm()->findObject(kGrid);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->ext, nullptr);
  EXPECT_FALSE(grid->ext->loaded());
  EXPECT_EQ(client->inst()->resultCode(), 0) << "a missing bundle is no error";
  cairo_surface_t* s = picture(client->inst()->currentForm());
  EXPECT_TRUE(golden::matches(s, "webclient_grid_missing", {8, 40}));
  cairo_surface_destroy(s);
  close();
}

// ---------------------------------------------------------------- client methods

// A form class with scroll bars: the window style's flags (bit 0 the
// horizontal bar, 1 the vertical) and a design of 240 by 160, a field far
// below what shows.
class TwexFormScroll : public TwexServer {
 protected:
  void SetUp() override {
    TwexServer::SetUp();
    if (HasFatalFailure()) return;
    field(kLow, "low", nullptr, 20, 300, 0);
  }
  void giveBars(bool horizontal, bool vertical) {
    classholder cls(fmtref{shop, form});
    ASSERT_NE(cls.get(), nullptr);
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), style, (horizontal ? 1u : 0u) | (vertical ? 2u : 0u)));
    ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{0, 0, 160, 240}));
    ASSERT_EQ(cls->save(1), 0);
  }
  static constexpr short kLow = 4;
  static constexpr int32_t kHBar = 409, kVBar = 410;
};

TEST_F(TwexFormScroll, AFormWithBothBarsIsItsDesignAndTheBarsRoomAndScrollsInStepsOfEight) {
  giveBars(true, true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  EXPECT_EQ(f->scrollFlags, 24u);
  EXPECT_EQ(f->width, 240 + 15);
  EXPECT_EQ(f->height, 160 + 15);
  // The low field's bottom (324): units 0 to 40, pages of 20, the last
  // position 21; across, the fields end at 180 inside the page.
  EXPECT_EQ(f->vMax, 40);
  EXPECT_EQ(f->pageUnits(true), 20);
  EXPECT_EQ(f->lastPosition(true), 21);
  EXPECT_EQ(f->lastPosition(false), 0);
  const struct {
    uint32_t code, position;
    int32_t after;
    bool handled;
  } steps[] = {
      {1, 0, 1, true},   {0, 0, 0, true},    {0, 0, 0, true},       {3, 0, 20, true}, {3, 0, 21, true},
      {2, 0, 1, true},   {4, 100, 21, true}, {5, 7, 7, true},       {4, 0xFFFF, 0, true},
      {7, 0, 21, true},  {8, 3, 21, false},  {6, 0, 0, true},       {5, 9, 9, true},  {12, 0, 0, true},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(f->scroll(true, s.code, s.position), s.handled) << s.code;
    EXPECT_EQ(f->vPos, s.after) << "code " << s.code << " position " << s.position;
  }
  EXPECT_TRUE(f->scroll(false, 1, 0));
  EXPECT_EQ(f->hPos, 0) << "nothing lies beyond the page across";

  // Objects show and are hit where the bars moved them; nothing is hit
  // under the bars.
  tTWEXobj* name = f->findObject(kNameField);
  tTWEXobj* low = f->findObject(kLow);
  ASSERT_TRUE(name && low);
  f->scroll(true, 7, 0);
  EXPECT_EQ(low->shownTop(), 300 - 168);
  EXPECT_EQ(f->objectAt(30, 140), low);
  EXPECT_EQ(f->objectAt(30, 30), nullptr) << "the name field moved out of this point";
  EXPECT_EQ(f->objectAt(247, 140), nullptr) << "on the vertical bar";
  // A click on the bar above the thumb goes a page back, below it a page on.
  ASSERT_TRUE(client->inst()->click(247, 3));
  EXPECT_EQ(f->vPos, 1);
  ASSERT_TRUE(client->inst()->click(247, 150));
  EXPECT_EQ(f->vPos, 21);

  // The focus scrolls the field it moves to into view.
  f->scroll(true, 6, 0);
  client->inst()->setCurField(low);
  EXPECT_EQ(f->vPos, 21) << "units 37 to 40 at the page's end";
  client->inst()->setCurField(name);
  EXPECT_EQ(f->vPos, 2) << "an object above is scrolled to its top";
  cairo_surface_t* shot = picture(f);
  EXPECT_TRUE(golden::matches(shot, "webclient_form_scrolled", {8, 40}));
  cairo_surface_destroy(shot);
  // The host's window made taller than what the form holds: nothing is
  // left to scroll to.
  f->resize(f->width, 400);
  EXPECT_EQ(f->lastPosition(true), 0);
  EXPECT_EQ(f->vPos, 0);
  close();
}

// Attributes 409 and 410 answer and switch the form's bars; the window
// keeps its size, and a bar switched off leaves its position at 0.
TEST_F(TwexFormScroll, TheBarsAttributesSwitchTheFormsBars) {
  giveBars(false, true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  EXPECT_EQ(f->width, 240 + 15);
  EXPECT_EQ(f->height, 160) << "no horizontal bar";
  const auto bar = [&](int32_t attribute) {
    fldval v;
    EXPECT_EQ(TWEX_GetProperty(f, nullptr, attribute, &v), 1) << attribute;
    return v.getbool() == kBoolTrue;
  };
  EXPECT_FALSE(bar(kHBar));
  EXPECT_TRUE(bar(kVBar));
  f->scroll(true, 7, 0);
  ASSERT_GT(f->vPos, 0);
  fldval off = numberValue(0), on = numberValue(1);
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, kVBar, &off), 1);
  EXPECT_FALSE(bar(kVBar));
  EXPECT_EQ(f->scrollPosition(true), 0);
  EXPECT_EQ(f->findObject(kLow)->shownTop(), 300);
  EXPECT_EQ(f->width, 255) << "the window keeps its size";
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, kHBar, &on), 1);
  EXPECT_TRUE(bar(kHBar));
  EXPECT_EQ(f->clientHeight(), 160 - 15);
  close();
}

// A drag in a scrolled form frames its target where the target shows.
TEST_F(TwexFormScroll, ADragsTargetIsFramedWhereTheScrolledFormShowsIt) {
  giveBars(false, true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* greet = f->findObject(kGreetButton);
  tTWEXobj* answer = f->findObject(kAnswerField);
  setAttribute(greet, 508, 1);
  setAttribute(answer, 509, 0x4000);
  ASSERT_TRUE(f->scroll(true, 5, 5));
  // 40 pixels up: the button at 20, the answer field at 60.
  ASSERT_TRUE(inst->click(30, 30));
  ASSERT_TRUE(inst->mouseDrag(40, 50));
  ASSERT_TRUE(inst->mouseDrag(50, 70));
  ASSERT_EQ(twexdrag::target(), answer);
  const auto dark = [&](int x, int y) { return (pixelAt(f, x, y) & 0xFF) < 0x40; };
  EXPECT_TRUE(dark(answer->left + 1, 60 + 1)) << "the frame where the field shows";
  EXPECT_FALSE(dark(answer->left + 1, 100 + 1)) << "not where the design put it";
  inst->mouseUp(50, 70);
  close();
}

// While the server's debugger holds the client the form's fields are
// disabled, all but the kept-enabled object; disabling twice and enabling
// once gives back exactly the fields that were enabled before.
TEST_F(TwexServer, DisablingTheFormsWindowsKeepsItsKeptObjectAndGivesBackWhatWasEnabled) {
  editHeader(form, [](crbtype* h) {
    fldval kept = textValue("greet");
    h->putfval(48, kept);
  });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  tTWEXobj* name = f->findObject(kNameField);
  tTWEXobj* greet = f->findObject(kGreetButton);
  tTWEXobj* answer = f->findObject(kAnswerField);
  setAttribute(answer, 514, 0);
  inst->setCurField(name);
  f->enableWindows(false);
  f->enableWindows(false);
  EXPECT_FALSE(name->effectivelyActive());
  EXPECT_EQ(inst->curField(), nullptr) << "a disabled field is no longer current";
  EXPECT_TRUE(greet->effectivelyActive()) << "the kept-enabled object";
  EXPECT_FALSE(f->disabled) << "the form's own window stays enabled";
  f->enableWindows(true);
  EXPECT_TRUE(name->effectivelyActive());
  EXPECT_FALSE(answer->effectivelyActive()) << "inactive before, inactive still";
  setAttribute(answer, 514, 1);
  EXPECT_TRUE(answer->effectivelyActive()) << "the window was not left disabled";

  // With no kept-enabled object the form's own window is disabled: it
  // takes no click, its fields keep their states.
  f->keptEnabledObject.clear();
  inst->enableAllForms(false);
  EXPECT_TRUE(f->disabled);
  EXPECT_TRUE(name->effectivelyActive());
  EXPECT_FALSE(inst->click(30, 30));
  inst->enableAllForms(true);
  EXPECT_FALSE(f->disabled);
  EXPECT_TRUE(inst->click(30, 30));
  close();
}

// The form's background colour (attribute 416) set by a method: kept,
// answered, drawn, and the host told to redraw the whole form.
TEST_F(TwexServer, TheFormsBackgroundColourIsKeptDrawnAndTheFormRedrawn) {
  constexpr int32_t kRed = 0x0000FF;  // 0x00BBGGRR
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  int redraws = 0;
  inst->changedData = &redraws;
  inst->onChanged = [](tTWEXinst*, void* data) { ++*static_cast<int*>(data); };
  const auto red = [&] {
    const uint32_t c = pixelAt(f, f->width - 4, f->height - 4);
    return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40;
  };
  EXPECT_FALSE(red());
  fldval colour = numberValue(kRed);
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 416, &colour), 1);
  EXPECT_EQ(redraws, 1) << "the whole form redrawn";
  fldval v;
  ASSERT_EQ(TWEX_GetProperty(f, nullptr, 416, &v), 1);
  EXPECT_EQ(v.getlong(), kRed);
  EXPECT_TRUE(red());
  fldval system = numberValue(static_cast<int32_t>(0x80000005u));
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 416, &system), 1);
  EXPECT_FALSE(red()) << "a system colour is the system's background";
  EXPECT_EQ(redraws, 2);
  inst->onChanged = nullptr;
  close();
}

// A form's skin (its header's icon id and mode, attributes 1054 and 1055)
// drawn from its icon pages over its background: tiled, placed or
// stretched.
TEST_F(TwexServer, TheFormsSkinIsDrawnByItsMode) {
  constexpr int32_t kIcon = 7001;
  editHeader(form, [](crbtype* h) {
    h->setlong(50, kIcon);
    h->setlong(51, 128);
  });
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  fldval v;
  ASSERT_EQ(TWEX_GetProperty(f, nullptr, 1054, &v), 1);
  EXPECT_EQ(v.getlong(), kIcon);
  ASSERT_EQ(TWEX_GetProperty(f, nullptr, 1055, &v), 1);
  EXPECT_EQ(v.getlong(), 128);
  {
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 40, tTWEXiconPages::kFlagSmall, webclienttest::smallIconPage(), 1, kIcon);
    givePages(list.get());
  }
  const auto red = [&](int x, int y) {
    const uint32_t c = pixelAt(f, x, y);
    return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40;
  };
  // The icon's red square lies 4 to 11 pixels into its 16-pixel cell.
  EXPECT_TRUE(red(6, 6));
  EXPECT_TRUE(red(16 + 6, 6)) << "tiled";
  EXPECT_FALSE(red(14, 6)) << "the icon's white is left out";
  cairo_surface_t* shot = picture(f);
  EXPECT_TRUE(golden::matches(shot, "webclient_form_skin", {8, 40}));
  cairo_surface_destroy(shot);
  const struct {
    int32_t mode;
    int x, y;
    bool shown;
  } cases[] = {
      {2, f->width - 16 + 6, 6, true},  // at the right, the top
      {2, 6, 6, false},
      {64, 60, 50, true},  // stretched: the square spans a quarter to three quarters
      {64, 10, 50, false},
  };
  for (const auto& c : cases) {
    fldval mode = numberValue(c.mode);
    ASSERT_EQ(TWEX_SetProperty(f, nullptr, 1055, &mode), 1);
    EXPECT_EQ(red(c.x, c.y), c.shown) << c.mode << " at " << c.x << "," << c.y;
  }
  fldval none;
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 1055, &none), 1);
  ASSERT_EQ(TWEX_GetProperty(f, nullptr, 1055, &v), 1);
  EXPECT_EQ(v.getlong(), 0) << "a null mode counts as 0";
  fldval noSkin = numberValue(0);
  ASSERT_EQ(TWEX_SetProperty(f, nullptr, 1054, &noSkin), 1);
  EXPECT_FALSE(red(6, 6));
  close();
}

// A background picture object (type 72, its picture the data of column
// 11): drawn scaled to its rectangle, or tiled at its own size when its
// row (or attribute 1014) says so.
TEST_F(TwexServer, ABackgroundPictureIsDrawnScaledOrTiled) {
  constexpr short kPicture = 1;
  {
    classholder c(fmtref{shop, form});
    ASSERT_NE(c.get(), nullptr);
    const auto number = static_cast<short>(kFirstBackground + kPicture);
    lsttype* list = c->getfldcrb(number, 1);
    ASSERT_NE(list, nullptr);
    c->setfldident(number, 2000 + kPicture);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record->setlong(convrec::kObjType, tTWEXobj::kTypePicture);
    record->setlong(convrec::kObjLeft, 20);
    record->setlong(convrec::kObjTop, 130);
    record->setlong(convrec::kObjWidth, 40);
    record->setlong(convrec::kObjHeight, 20);
    constexpr uint32_t kTiledBit = 0x400000;
    record->setlong(13, static_cast<int32_t>(kTiledBit));
    // White, 16 by 16, a red square of 8 pixels at (4, 4).
    const std::vector<uchar> png = webclienttest::pagePicture(16, 16, 4, 4, 0);
    fldval data;
    data.setcalc(0, png.data(), static_cast<int32_t>(png.size()));
    record->putfval(convrec::kObjData, data);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(kPicture, kFldColDefinition, nested);
    c->setalt(kFmtColBackground);
    ASSERT_EQ(tqappfileStd::openstore(shop)->save(form, nullptr), 0);
  }
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* pic = f->findObject(tTWEXobj::kFirstBackgroundNumber + kPicture);
  ASSERT_TRUE(pic && pic->isBackgroundPicture());
  const auto* pictureObj = static_cast<const tTWEXpictureObj*>(pic);
  EXPECT_EQ(std::tuple(pictureObj->pictureWidth, pictureObj->pictureHeight), std::tuple(16, 16));
  fldval tiled;
  ASSERT_TRUE(pic->getProperty(1014, tiled));
  EXPECT_EQ(tiled.getlong(), 1);
  const auto red = [&](int x, int y) {
    const uint32_t c = pixelAt(f, 20 + x, 130 + y);
    return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40;
  };
  // Tiled: the square in each 16-pixel tile, three across (the third cut
  // at 40), the second row cut at 20.
  for (const auto& [x, y, shown] : {std::tuple{6, 6, true}, std::tuple{22, 6, true}, std::tuple{38, 6, true},
                                    std::tuple{14, 6, false}, std::tuple{6, 18, false}})
    EXPECT_EQ(red(x, y), shown) << x << "," << y;
  EXPECT_FALSE(red(42, 6)) << "nothing beyond the object";
  cairo_surface_t* shot = picture(f);
  EXPECT_TRUE(golden::matches(shot, "webclient_picture_tiled", {8, 40}));
  cairo_surface_destroy(shot);
  // Scaled to 40 by 20: the square spans 10 to 30 across, 5 to 15 down.
  setAttribute(pic, 1014, 0);
  for (const auto& [x, y, shown] : {std::tuple{20, 10, true}, std::tuple{6, 10, false}, std::tuple{34, 10, false},
                                    std::tuple{20, 2, false}})
    EXPECT_EQ(red(x, y), shown) << "scaled " << x << "," << y;
  close();
}

// The host shows and hides the current form's progress object, its first
// object named "_progressbar_"; a form without one answers 0.
TEST_F(TwexServer, TheProgressObjectIsShownAndHiddenForTheHost) {
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(TWEX_handleProgressField(client->inst(), 1), 0) << "no progress object";
  EXPECT_EQ(TWEX_handleProgressField(nullptr, 1), 0);
  close();
  field(4, "_progressbar_", nullptr, 20, 140, 0);
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXobj* progress = client->inst()->currentForm()->findObject(4);
  ASSERT_NE(progress, nullptr);
  for (const bool show : {false, true, false}) {
    EXPECT_EQ(TWEX_handleProgressField(client->inst(), show ? 1 : 0), 1);
    EXPECT_EQ(progress->visible, show);
  }
  close();
}

// The host's window activated with no current field asks the server for
// the first field in tab order; activating it again, or while a field is
// current, asks nothing.
TEST_F(TwexServer, AnActivatedWindowWithNoCurrentFieldTakesTheFirstInTabOrder) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  ASSERT_EQ(inst->curField(), f->findObject(kNameField));
  const int64_t before = inst->sentMessages();
  inst->activate(false);
  inst->activate(true);
  EXPECT_EQ(inst->sentMessages(), before) << "a field is current";
  setAttribute(f->findObject(kNameField), 446, 0);
  ASSERT_EQ(inst->curField(), nullptr) << "a hidden field is not current";
  inst->activate(false);
  EXPECT_FALSE(inst->active());
  inst->activate(true);
  EXPECT_EQ(inst->sentMessages(), before + 1) << "the field asked for";
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->curField(), f->findObject(kAnswerField)) << "past the button, which takes no focus";
  inst->activate(true);
  EXPECT_EQ(inst->sentMessages(), before + 1);
  close();
}

// The colours an object is given are the drawing layer's (0x00BBGGRR):
// a red background is drawn red, a blue text blue.
TEST_F(TwexServer, AnObjectsColoursAreDrawnAsTheLibraryKeepsThem) {
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXobj* answer = f->findObject(kAnswerField);
  constexpr int32_t kRed = 0x0000FF;
  setAttribute(answer, 416, kRed);
  EXPECT_EQ(pixelAt(f, answer->left + answer->width - 4, answer->top + 4), 0xFF0000u) << "red";
  close();
}

class TwexClientMethods : public TwexServer {
 protected:
  void SetUp() override {
    TwexServer::SetUp();
    if (HasFatalFailure()) return;
    const int32_t task = findclass("rtOrders");
    addvar(shop, task, 125, "served", kInteger);
    addvar(shop, form, 126, "count", kInteger);
    storetext(shop, form, 0, 2, "$served", "return served");
  }
  int32_t findclass(const char* name) {
    int32_t cls = 0;
    fmtty type{};
    EXPECT_TRUE(classdir(tqappfileStd::openstore(shop)).find(str255(name, kCsetNative), cls, type, 1, 1));
    return cls;
  }
  // The greet button's event method, run on the client or the server.
  void greet(const std::string& text, bool onClient, const std::vector<std::pair<const char*, ffttype>>& locals = {}) {
    storetext(shop, form, kGreetButton, 0, "$event", text, locals, 0);
    instfmt(fmtref{shop, form}).setClientExec(kGreetButton, 0, onClient);
    cacheArrClass::clearAllCachedData();
    std::filesystem::remove_all(cache + "/formcache");
  }
  // With the form open: the customer's name typed, then the greet button
  // clicked; the messages the click sent.
  int64_t greetAnn(bool typed = true) {
    tTWEXinst* inst = client->inst();
    if (typed) {
      EXPECT_TRUE(inst->click(30, 30));
      inst->typeText("Ann");
    }
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    return inst->sentMessages() - before;
  }
  // The answer the greet button's client method shows with the tests'
  // counter component as field 5, nothing sent to the server and no error.
  std::string answerWithCounter(const std::string& text, const std::vector<std::pair<const char*, ffttype>>& locals) {
    constexpr short kCounter = 5;
    addCounter(kCounter);
    greet(text, true, locals);
    if (!open()) return "(no form: " + client->lastMessage() + ")";
    tTWEXinst* inst = client->inst();
    const tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
    EXPECT_TRUE(counter && counter->ext && counter->ext->loaded());
    EXPECT_EQ(greetAnn(), 0) << "nothing goes to the server";
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    const std::string shown = inst->currentForm()->findObject(kAnswerField)->shown();
    close();
    return shown;
  }
  // The answer a client method of the greet button shows, the name typed
  // and nothing sent to the server.
  std::string shownAfterGreet(const char* text, const std::vector<std::pair<const char*, ffttype>>& locals = {}) {
    greet(text, true, locals);
    if (!open()) return "(no form: " + client->lastMessage() + ")";
    EXPECT_EQ(greetAnn(), 0) << text;
    const std::string shown = client->inst()->currentForm()->findObject(kAnswerField)->shown();
    close();
    return shown;
  }
  // The greet method made of a text between two lines that set the answer
  // (its stored lines then changed by edit, when given): run on the
  // client, it stops before the last line and the server's trace holds
  // the code's text.
  void expectStopsWith(const std::string& text, int32_t code, const std::function<void()>& edit = {}) {
    greet("set answer to 'before'\n" + text + "\nset answer to 'after'", true);
    if (edit) edit();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(open()) << client->lastMessage();
    traceClear();
    EXPECT_EQ(greetAnn(false), 1) << text << ": reported";
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "before") << text;
    ASSERT_TRUE(settle());
    EXPECT_TRUE(traced(code)) << text << ": " << code;
    close();
  }
  // Whether the trace the server keeps holds the text of error code.
  static bool traced(int32_t code) {
    str255 expected;
    rstr(code, expected);
    const std::vector<std::string> lines = traceLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(std::string(expected.view())) != std::string::npos;
    });
  }
  // Answers of the developer at the server's debugger installed in place
  // of the environment's window (which would wait for a real one),
  // debugging of web clients allowed meanwhile.
  struct installedView : rdebugview {
    rdebugview* was;
    installedView() : was(setrdebugview(this)) {
      websettings allowed;
      allowed.debugAllowed = true;
      setWebSettings(allowed);
    }
    ~installedView() override {
      setWebSettings(websettings());
      setrdebugview(was);
    }
  };
  // The developer pressing Step at every stop.
  struct stepping final : installedView {
    static constexpr int32_t kStepNext = 2;  // the debug operation: stop before the next line
    // The operation the developer chooses at every stop, and what the
    // developer changes in the client's stack list meanwhile.
    int32_t operation = kStepNext;
    std::function<void(lsttype* request, int32_t line, lsttype* stack, lsttype* reply)> atStop;
    int32_t breakpoint(rtaskinst*, lsttype* request, int32_t line, lsttype* stack, lsttype* reply) override {
      if (atStop && stack) atStop(request, line, stack, reply);
      return operation;
    }
  };
  // The server's step mode, as a row of one of its replies.
  static void stepMode(tTWEXinst* inst, int32_t mode) {
    std::unique_ptr<lsttype> rows(wire::newlist());
    wire::setlong(rows.get(), wire::addrow(rows.get(), 107), 2, mode);
    inst->execDebugParms(rows.get(), 1);
  }
  // The form opened, the client in debug mode and the server stepping;
  // null when the form does not open.
  tTWEXinst* openStepping() {
    if (!open()) return nullptr;
    tTWEXinst* inst = client->inst();
    inst->setDebugMode(true);
    stepMode(inst, 2);
    return inst;
  }
  // Serves the server's answer to each stop until the methods have ended
  // (at most turns stops).
  void answerEveryStop(tTWEXinst* inst, int turns = 10) {
    for (int turn = 0; turn < turns && (TWEX_CommsStillWaiting(inst) || inst->formsDisabled()); ++turn) {
      const int64_t sent = inst->sentMessages();
      serve([&] {
        client->poll();
        return inst->sentMessages() > sent || !TWEX_CommsStillWaiting(inst);
      });
    }
  }
  // The events the server's methods saw (a task variable: the client has
  // none, so only the server counts).
  std::string served() {
    tTWEXform* f = client->inst()->currentForm();
    std::unique_ptr<lsttype> params(wire::newlist(1));
    if (TWEX_SendMethod(f, nullptr, "$served", params.get()) != 1 || !settle()) return "?";
    // A number 0 travels as an empty cell.
    const std::string r = client->inst()->lastMethodResult();
    return r.empty() ? "0" : r;
  }
};

TEST_F(TwexClientMethods, TheServersDebuggerStepsAClientMethodLineByLine) {
  const stepping developer;
  greet("set answer to 'one'\nset answer to 'two'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
  inst->setDebugMode(true);
  const auto mode = [&](int32_t m) { stepMode(inst, m); };
  mode(2);
  // The click starts the method: the server is asked for the form's
  // breakpoints, and nothing runs until it answers.
  EXPECT_EQ(greetAnn(false), 1);
  EXPECT_TRUE(inst->formsDisabled());
  EXPECT_TRUE(inst->currentForm()->disabled) << "its window, as it names no kept-enabled object";
  EXPECT_FALSE(inst->click(30, 70)) << "the forms take no input meanwhile";
  // One answer at a time: the server runs until the client sends again.
  const auto nextAnswer = [&] {
    const int64_t sent = inst->sentMessages();
    serve([&] {
      client->poll();
      return inst->sentMessages() > sent || !TWEX_CommsStillWaiting(inst);
    });
  };
  // Then a stop before each line, each sent with the stack and answered.
  nextAnswer();
  EXPECT_EQ(answer->shown(), "waiting") << "stopped before the first line";
  EXPECT_EQ(inst->lastSent(), eTWEXmessDebug);
  nextAnswer();
  EXPECT_EQ(answer->shown(), "one") << "the line ran once, then the next stopped";
  EXPECT_TRUE(inst->formsDisabled());
  nextAnswer();
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(answer->shown(), "two");
  EXPECT_FALSE(inst->formsDisabled());
  EXPECT_FALSE(inst->currentForm()->disabled);
  // Back to running: only the request for breakpoints goes.
  mode(0);
  const int64_t before = inst->sentMessages();
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->sentMessages() - before, 1);
  EXPECT_FALSE(inst->formsDisabled());
  // A debugger switched off steps nothing, whatever the mode.
  mode(2);
  inst->executor()->setDebuggerState(false);
  const int64_t off = inst->sentMessages();
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->sentMessages() - off, 1) << "only the request for breakpoints";
  close();
}

// The developer discards the methods at a stop: the method ends where it
// stopped, nothing of it is left to run, and the next event runs whole.
TEST_F(TwexClientMethods, DiscardingAtAStopEndsTheStoppedMethodAndTheNextEventRuns) {
  constexpr int32_t kDiscard = 5;
  stepping developer;
  developer.operation = kDiscard;
  greet("set answer to 'one'\nset answer to concat(answer,'+two')", true);
  tTWEXinst* inst = openStepping();
  ASSERT_TRUE(inst) << client->lastMessage();
  tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
  const int64_t before = inst->sentMessages();
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->sentMessages() - before, 2) << "the request for breakpoints and the stop";
  EXPECT_EQ(answer->shown(), "waiting") << "discarded before its first line";
  EXPECT_FALSE(inst->executor()->hasMethods());
  EXPECT_FALSE(inst->formsDisabled());
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(answer->shown(), "one+two") << "the client runs again";
  close();
}

// The developer changes a local variable of the stopped method in its
// stack list; the client's method goes on with the new value.
TEST_F(TwexClientMethods, ALocalTheDeveloperChangesAtAStopHasItsNewValue) {
  constexpr int32_t kGo = 1;
  stepping developer;
  developer.operation = kGo;
  developer.atStop = [](lsttype*, int32_t, lsttype* stack, lsttype*) {
    fldval row = wire::get(stack, 1, 1);
    ASSERT_TRUE(row.gettype() == kList || row.gettype() == kRow);
    fldval five = numberValue(5);
    wire::set(row.getlist(0, 1, 0), 1, 1, five);
    wire::set(stack, 1, 1, row);
  };
  greet("set answer to concat('n=',n)", true, {{"n", kInteger}});
  tTWEXinst* inst = openStepping();
  ASSERT_TRUE(inst) << client->lastMessage();
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "n=5");
  close();
}

// A stop names the line about to run as the server numbers method lines
// (the first is line 1). The developer moves the point the method goes on
// from to the next line: the line skipped does not run.
TEST_F(TwexClientMethods, TheDevelopersGoPointIsWhereTheStoppedMethodGoesOn) {
  constexpr int32_t kGo = 1, kRowGoPoint = 101;
  stepping developer;
  developer.operation = kGo;
  std::vector<int32_t> stops;
  developer.atStop = [&](lsttype* request, int32_t line, lsttype*, lsttype* reply) {
    stops.push_back(wire::getlong(request, line, 6));
    const int32_t r = wire::addrow(reply, kRowGoPoint);
    for (short c = 2; c <= 7; ++c) wire::setlong(reply, r, c, wire::getlong(request, line, c));
    wire::setlong(reply, r, 6, stops.back() + 1);
  };
  greet("set answer to 'one'\nset answer to concat(answer,'+two')", true);
  tTWEXinst* inst = openStepping();
  ASSERT_TRUE(inst) << client->lastMessage();
  EXPECT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(settle());
  EXPECT_EQ(stops, std::vector<int32_t>{1}) << "stopped before the first line, then run";
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "waiting+two") << "the first line skipped";
  close();
}

// The developer's breakpoints come with the server's answer to the request
// each event's methods make, and again with the answer to a stop: one
// stops the method before its line and the method then runs on; a stop
// drops every other breakpoint the client holds; a breakpoint for one
// execution stops only that one.
TEST_F(TwexClientMethods, TheServersBreakpointsStopTheClientMethodAtTheirLines) {
  constexpr int32_t kBreak = 102, kBreakOnce = 103, kBreakOnceHere = 104;
  // The developer's answer to each stop: go on.
  constexpr int32_t kGo = 1;
  struct breakrow {
    int32_t kind, line;
  };
  struct breaking final : installedView {
    std::vector<int32_t> first, last;  // columns 2 to 7 of the first and the last stop
    std::vector<int32_t> stops;        // the line of each stop
    std::vector<breakrow> onEvent, afterStop;
    int32_t breakpoint(rtaskinst*, lsttype* request, int32_t line, lsttype*, lsttype*) override {
      last.clear();
      for (short c = 2; c <= 7; ++c) last.push_back(wire::getlong(request, line, c));
      if (first.empty()) first = last;
      stops.push_back(wire::getlong(request, line, 6));
      return kGo;
    }
    // The event's request (no form) gets the rows at the first stop's
    // point, a stop's answer those at the point just stopped at.
    int16_t breakpoints(rtaskinst*, lsttype* reply, rforminst* form) override {
      const std::vector<int32_t>& at = form ? last : first;
      if (at.empty()) return 0;
      for (const breakrow& b : form ? afterStop : onEvent) {
        const int32_t r = wire::addrow(reply, b.kind);
        for (short c = 2; c <= 7; ++c) wire::setlong(reply, r, c, at[c - 2]);
        wire::setlong(reply, r, 6, b.line);
      }
      return 0;
    }
  };
  breaking developer;
  greet("set answer to 'one'\nset answer to concat(answer,'+two')\nset answer to concat(answer,'+three')", true);
  // A first stop in step mode shows the developer where the method is.
  tTWEXinst* inst = openStepping();
  ASSERT_TRUE(inst) << client->lastMessage();
  tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
  EXPECT_EQ(greetAnn(false), 1) << "the request for breakpoints";
  ASSERT_TRUE(settle());
  ASSERT_EQ(developer.stops.size(), 1u);
  EXPECT_EQ(answer->shown(), "one+two+three") << "run on after the stop";
  // The lines are numbered as the server's method lines are.
  const int32_t one = developer.stops[0], two = one + 1, three = one + 2;
  const struct {
    std::vector<breakrow> onEvent, afterStop;
    std::vector<int32_t> stops;
  } cases[] = {
      {{{kBreak, three}}, {}, {three}},
      {{{kBreak, two}, {kBreak, three}}, {}, {two}},
      {{{kBreak, two}}, {{kBreak, three}}, {two, three}},
      {{{kBreakOnce, two}}, {}, {two}},
      // The first stop's execution has ended: its point stops no other.
      {{{kBreakOnceHere, two}}, {}, {}},
      {{{kBreak, two}}, {{kBreakOnceHere, three}}, {two, three}},
  };
  for (const auto& c : cases) {
    developer.onEvent = c.onEvent;
    developer.afterStop = c.afterStop;
    developer.stops.clear();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    ASSERT_TRUE(settle());
    EXPECT_EQ(developer.stops, c.stops) << c.onEvent.size() << "/" << c.afterStop.size();
    EXPECT_EQ(inst->sentMessages() - before, static_cast<int64_t>(1 + c.stops.size())) << "the request and each stop";
    EXPECT_EQ(answer->shown(), "one+two+three");
    EXPECT_FALSE(inst->formsDisabled());
  }
  close();
}

// A client method writes to the server's trace log while the instance has
// a debugger, also when that debugger is switched off (the other debugger
// commands then do nothing) or debug mode has ended; before the client
// has a debugger nothing goes.
TEST_F(TwexClientMethods, WriteTraceReachesTheServersLogWhileTheClientHasADebugger) {
  // Tracing stops again: the server's trace-always setting outlives the test.
  greet("start tracing\nwrite trace from [upper('ann')]\nstop tracing\nset answer to 'done'", true);
  const auto traced = [] {
    const std::vector<std::string> lines = traceLines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "from ANN"; });
  };
  // A server that debugs no client: the client has no debugger.
  ASSERT_TRUE(open()) << client->lastMessage();
  traceClear();
  EXPECT_EQ(greetAnn(false), 0);
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "done");
  EXPECT_FALSE(traced());
  close();
  const stepping developer;
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  const struct {
    bool debugging, debuggerOn;
    int64_t sent;
  } cases[] = {
      // The request for breakpoints, trace on, a trace point before each
      // of the next two lines, the text, trace off.
      {true, true, 6},
      // The request and the text.
      {true, false, 2},
      {false, false, 1},
  };
  for (const auto& c : cases) {
    inst->setDebugMode(c.debugging);
    if (c.debugging) stepMode(inst, 0);
    inst->executor()->setDebuggerState(c.debuggerOn);
    traceClear();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->sentMessages() - before, c.sent) << c.debugging << c.debuggerOn;
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "done");
    EXPECT_TRUE(traced()) << c.debugging << c.debuggerOn;
  }
  close();
}

// Show trace goes to the server's debugger, which clears its trace log and
// shows the log: a text written before it is gone after.
TEST_F(TwexClientMethods, ShowTraceClearsTheServersTraceLogWhileTheClientHasADebugger) {
  const auto traced = [] {
    const std::vector<std::string> lines = traceLines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "from ANN"; });
  };
  const stepping developer;
  for (const bool show : {false, true}) {
    greet(std::string("write trace from [upper('ann')]\n") + (show ? "show trace\n" : "") + "set answer to 'done'",
          true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    inst->setDebugMode(true);
    stepMode(inst, 0);
    inst->executor()->setDebuggerState(true);
    traceClear();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    ASSERT_TRUE(settle());
    // The request for breakpoints, the text and (shown) the show request.
    EXPECT_EQ(inst->sentMessages() - before, show ? 3 : 2) << show;
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "done");
    EXPECT_EQ(traced(), !show) << show;
    close();
  }
}

// A client method calls its web component's method by name: the amount
// goes as the first parameter, none gives the component's default, a
// variable the component marks changed takes its new value, and a name the
// component lacks gives an empty value.
TEST_F(TwexClientMethods, AClientMethodCallsAWebComponentsMethod) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  greet("make c refer to $cinst.$objs.counter\nset k to c.$increase(2)\nset n to 5\n"
        "set answer to concat(c.$increase(n,b),' ',c.$increase(),' [',c.$nosuch(1),'] ',n,' ',b)",
        true, {{"c", kItemref}, {"k", kInteger}, {"n", kInteger}, {"b", kInteger}});
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  EXPECT_EQ(greetAnn(), 0) << "nothing goes to the server";
  // The count before went into b, marked changed; n, whose record the
  // component overwrote unmarked, kept its value.
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "7 8 [] 5 2");
  close();
}

// A component's method may share its name with a built-in attribute
// ($add): the call reaches the component, through a reference or a path
// (a path without parameters).
TEST_F(TwexClientMethods, AComponentMethodNamedLikeABuiltInIsTheComponents) {
  EXPECT_EQ(answerWithCounter("make c refer to $cinst.$objs.counter\nset k to c.$add(2)\n"
                              "set answer to concat(k,' ',c.$add(3,b),' ',b,' ',$cinst.$objs.counter.$add)",
                              {{"c", kItemref}, {"k", kInteger}, {"b", kInteger}}),
            "2 5 2 6");
}

// Names no attribute has, read and assigned through a reference or a
// path: a client method of the form or object of that name runs (the
// value assigned its parameter), else the component's property or
// parameterless method of that name; else a read gives a null text and
// an assignment changes nothing.
TEST_F(TwexClientMethods, ANameNoAttributeHasIsAClientMethodOrAComponentsOwn) {
  storetext(shop, form, 0, 3, "$mine", "return concat('m',p)", {{"p", kCharacter}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  EXPECT_EQ(answerWithCounter("make c refer to $cinst.$objs.counter\nmake f refer to $cinst\n"
                              "set c.$nosuch to 3\nset $cinst.$objs.counter.$nosuch to 4\n"
                              "set answer to concat(f.$mine,' ',c.$increase,' ',$cinst.$objs.counter.$increase,' [',"
                              "c.$nosuch,$cinst.$objs.counter.$nosuch,'] ',isnull(c.$nosuch))",
                              {{"c", kItemref}, {"f", kItemref}}),
            "m 1 2 [] yes");
}

// The form's variables as items: one found by name, the group of them;
// a variable's name, identifier and assignment through the item, which
// the server gets as an altered variable with the next event.
TEST_F(TwexClientMethods, TheFormsVariablesAreItemsOnTheClient) {
  greet("set v to $cinst.$findname('customer')\nset g to $cinst.$instvars\nset w to g.$findname('ANSWER')\n"
        "set done to v.$assign('Bob')\nset n to $cinst.$findname('nosuch')\n"
        "set answer to concat(v.$name,' ',v.$ident,' ',g.$count,' ',w.$name,' ',w.$ident,' ',done,' ',n)",
        true, {{"v", kItemref}, {"g", kItemref}, {"w", kItemref}, {"n", kItemref}, {"done", kInteger}});
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(greetAnn(), 0) << "nothing goes to the server";
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "customer 1 " + std::to_string(f->ivarCount()) + " answer 2 1 ")
      << "no variable of the name: nothing";
  EXPECT_EQ(f->findObject(kNameField)->shown(), "Bob") << "assigned through the item";
  int32_t number = 0;
  ASSERT_NE(f->findIvar("customer", &number), nullptr);
  EXPECT_TRUE(f->altered(f->findIvar(number))) << "sent with the next event";
  // The form's item answers 40 and 146 with its variables; an object's
  // item leaves them to the common handling.
  for (tTWEXobj* obj : {static_cast<tTWEXobj*>(nullptr), f->findObject(kNameField)}) {
    fldval holder, name;
    tqiForminst* item = tqiForminst::make(f, obj, 0, nullptr, obj ? 0 : tqiForminst::kAttForm);
    holder.setitemref(item, 1);
    name.setchar(str255("answer", kCsetNative), 0);
    fldval* parms[1] = {&name};
    for (const short a : {short{40}, tqiClientVar::kAttInstVars}) {
      fldval got;
      valpasstype vp(item, locptype{}, reinterpret_cast<uchar*>(parms), -1);
      item->value1(a, 0, 0, vp, got);
      tqiClientVar* var = tqiClientVar::of(got);
      EXPECT_EQ(var != nullptr, obj == nullptr) << a;
      if (var) {
        EXPECT_EQ(var->number(), a == 40 ? 2 : 0) << a;
      }
    }
  }
  close();
}

// A variable of the form that holds an item reference goes to the server
// as the notation of the item it refers to, as text.
TEST_F(TwexClientMethods, AnItemReferenceVariableIsSentAsItsNotation) {
  addvar(shop, form, 126, "target", kItemref);
  greet("make target refer to $cinst.$objs.answer\nset answer to 'made'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  EXPECT_EQ(greetAnn(), 0) << client->lastMessage();
  ASSERT_EQ(f->findObject(kAnswerField)->shown(), "made");
  int32_t number = 0;
  ASSERT_NE(f->findIvar("target", &number), nullptr);
  ASSERT_TRUE(f->altered(f->findIvar(number)));
  lsttype* message = wire::newlist(0);
  f->addAlteredIvars(message);
  std::string sent;
  for (int32_t r = 1; r <= message->linecnt(); ++r)
    if (wire::getlong(message, r, 3) == number) {
      EXPECT_EQ(wire::getlong(message, r, 1), eTWEXparamInstVar);
      EXPECT_EQ(wire::get(message, r, 4).gettype(), kCharacter);
      sent = twexValueText(wire::get(message, r, 4));
    }
  delete message;
  EXPECT_EQ(sent.rfind("$clientnotation.", 0), 0u) << sent;
  EXPECT_EQ(sent.size() > 13 ? sent.substr(sent.size() - 13) : sent, ".$objs.answer") << sent;
  close();
}

// Stepping into a method that a Compute line's calculation calls: the
// calculation goes on without the method's value, and the method's
// return, once stepped to, goes into the line's field. A Calculate line
// has no such field and keeps what the calculation gave.
// Stepping over a Do line stops at none of the called method's lines: the
// next stop is the caller's next line. Stepping stops inside it.
TEST_F(TwexClientMethods, SteppingOverADoLineStopsNextAtTheCallersNextLine) {
  constexpr int32_t kStepOver = 3;
  storetext(shop, form, 0, 3, "$twice", "set q to p*2\nreturn q", {{"p", kInteger}, {"q", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  greet("do $twice (3) into count\nset answer to count", true);
  for (const int32_t operation : {int32_t{stepping::kStepNext}, kStepOver}) {
    stepping developer;
    developer.operation = operation;
    // The method (identifier A) and line of each stop.
    std::vector<std::pair<int32_t, int32_t>> stops;
    developer.atStop = [&](lsttype* request, int32_t line, lsttype*, lsttype*) {
      stops.emplace_back(wire::getlong(request, line, 4), wire::getlong(request, line, 6));
    };
    tTWEXinst* inst = openStepping();
    ASSERT_TRUE(inst) << client->lastMessage();
    EXPECT_TRUE(inst->click(30, 70));
    answerEveryStop(inst);
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "6");
    ASSERT_FALSE(stops.empty());
    const int32_t caller = stops[0].first;
    const auto inCaller = std::count_if(stops.begin(), stops.end(), [&](const auto& p) { return p.first == caller; });
    if (operation == kStepOver) {
      EXPECT_EQ(stops, (std::vector<std::pair<int32_t, int32_t>>{{caller, 1}, {caller, 2}}));
    } else {
      EXPECT_EQ(inCaller, 2) << "the caller's two lines";
      EXPECT_GE(stops.size(), 4u) << "and the called method's two";
    }
    close();
  }
}

// A Do line whose target the client does not have goes to the server; the
// text after the parameters is no result field, so "$twice (3) returns
// count" names a method the server has not either. Its Error reply is
// shown and ends the method that waited for it, with or without the
// debugger stepping it: the instance's later client methods run again.
TEST_F(TwexClientMethods, AnErrorReplyToACallEndsTheMethodThatWaitedForIt) {
  constexpr short kAgainButton = 4;
  storetext(shop, form, 0, 3, "$twice", "set q to p*2\nreturn q", {{"p", kInteger}, {"q", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  field(kAgainButton, "again", nullptr, 20, 140, 3);
  storetext(shop, form, kAgainButton, 0, "$event", "set answer to 'again'", {}, 0);
  instfmt(fmtref{shop, form}).setClientExec(kAgainButton, 0, true);
  greet("do $twice (3) returns count\nset answer to count", true);
  for (const bool debugging : {false, true}) {
    const stepping developer;
    tTWEXinst* inst = debugging ? openStepping() : (open() ? client->inst() : nullptr);
    ASSERT_TRUE(inst) << client->lastMessage();
    tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
    EXPECT_TRUE(inst->click(30, 70));
    answerEveryStop(inst);
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->resultCode(), kTWEXserverError) << debugging;
    EXPECT_FALSE(inst->serverError().empty()) << debugging;
    EXPECT_EQ(client->lastMessage(), inst->serverError()) << "the error is shown";
    EXPECT_EQ(answer->shown(), "waiting") << "the line after the failed call did not run";
    EXPECT_FALSE(inst->executor()->hasMethods()) << debugging;
    EXPECT_TRUE(inst->click(30, 150));
    answerEveryStop(inst);
    ASSERT_TRUE(settle());
    EXPECT_EQ(answer->shown(), "again") << debugging;
    EXPECT_FALSE(inst->formsDisabled());
    close();
  }
}

TEST_F(TwexClientMethods, AMethodSteppedIntoFromComputeReturnsIntoItsField) {
  const stepping developer;
  storetext(shop, form, 0, 3, "$twice", "return p*2", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  struct row {
    const char* line;
    const char* shown;
  };
  for (const row& r : {row{"compute $cinst.$twice(3) into answer", "6"},
                       row{"set answer to concat('x',$cinst.$twice(3))", "x"}}) {
    greet(r.line, true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
    inst->setDebugMode(true);
    stepMode(inst, 2);
    EXPECT_EQ(greetAnn(false), 1) << "the request for breakpoints";
    // Each stop is answered with Step until the methods have ended.
    answerEveryStop(inst);
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    EXPECT_FALSE(inst->formsDisabled());
    EXPECT_EQ(answer->shown(), r.shown) << r.line;
    close();
  }
}

TEST_F(TwexClientMethods, ACallDroppedInsideACalculationIsTracedOnceTheMethodsEnd) {
  websettings allowed;
  allowed.debugAllowed = true;
  setWebSettings(allowed);
  // $twice, run inside the calculation, calls $total, which only the
  // server has: the call cannot wait for it, so it is dropped.
  storetext(shop, form, 0, 3, "$twice", "do $total (21) into p\nreturn p*2", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  greet("set answer to concat('x',$cinst.$twice(3))", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  str255 expected;
  rstr(kTWEXresBase + 2013, expected);
  for (const bool debugging : {false, true}) {
    inst->setDebugMode(debugging);
    // The server debugging the client: the debugger made, set to run.
    if (debugging) inst->executor()->debugSetExecMode(0);
    traceClear();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "x6") << "the calculation ran to its end";
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    const std::vector<std::string> lines = traceLines();
    const bool traced = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(std::string(expected.view())) != std::string::npos;
    });
    // Debugging, the request for breakpoints and the trace go; else
    // nothing (no debugger is made outside debug mode).
    EXPECT_EQ(inst->sentMessages() - before, debugging ? 2 : 0) << debugging;
    EXPECT_EQ(traced, debugging);
    EXPECT_FALSE(inst->formsDisabled());
  }
  close();
  setWebSettings(websettings());
}

TEST_F(TwexClientMethods, OutsideDebugModeOnlyTheMethodsOwnReportsGo) {
  greet("set answer to 'done'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  method_pt point;
  point.form = inst->currentForm();
  const int64_t before = inst->sentMessages();
  EXPECT_FALSE(inst->debug(point, 112, nullptr)) << "a trace point needs debug mode";
  EXPECT_EQ(inst->sentMessages(), before);
  // A write to the trace log goes; the server, not debugging this client,
  // refuses it, and the client goes on.
  fldval text;
  text.setchar(str255("visible", kCsetNative), 0);
  EXPECT_TRUE(inst->debug(point, 111, &text));
  EXPECT_TRUE(inst->formsDisabled());
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->resultCode(), kTWEXserverError);
  EXPECT_FALSE(inst->formsDisabled());
  EXPECT_TRUE(inst->click(30, 70));
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "done");
  close();
}

TEST_F(TwexClientMethods, AClientMethodChangesAFieldWithoutARoundTrip) {
  for (const bool onClient : {true, false}) {
    greet("set answer to concat('hello ',customer)\nset served to served+1", onClient);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    ASSERT_TRUE(tTWEXexec::loaded());
    EXPECT_EQ(inst->currentForm()->methodCount(), onClient ? 1u : 0u);
    const int64_t sent = greetAnn();
    tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
    if (onClient) {
      EXPECT_EQ(sent, 0) << "nothing went to the server";
      EXPECT_FALSE(TWEX_CommsStillWaiting(inst));
      EXPECT_EQ(answer->shown(), "hello Ann") << "at once, without a reply";
      EXPECT_EQ(inst->clientEvents(), 1);
    } else {
      EXPECT_EQ(sent, 1);
      ASSERT_TRUE(settle());
      EXPECT_EQ(answer->shown(), "hello Ann");
    }
    EXPECT_EQ(served(), onClient ? "0" : "1") << "the server's count of the events its methods ran";
    close();
  }
}

TEST_F(TwexClientMethods, LoopsAndConditionsRunOnTheClient) {
  // A table of methods and what the answer shows after the click.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"set count to 0\nrepeat\nset count to count+1\nuntil count>=5\nset answer to count", "5"},
      {"set count to 10\nwhile count>3\nset count to count-2\nend while\nset answer to count", "2"},
      {"set answer to ''\nfor count from 1 to 4 step 1\nset answer to concat(answer,count)\nend for", "1234"},
      {"set answer to ''\nfor count from 5 to 1 step -2\nset answer to concat(answer,count)\nend for", "531"},
      {"if len(customer)=3\nset answer to 'three'\nelse if len(customer)=2\nset answer to 'two'\nelse\nset answer to "
       "'other'\nend if",
       "three"},
      {"set count to 2\nswitch count\ncase 1\nset answer to 'one'\ndefault\nset answer to 'many'\ncase 2\nset answer "
       "to 'two'\nend switch",
       "two"},
      {"set answer to upper(mid(customer,2,2))", "NN"},
      {"set answer to pick(1,'a','b','c')", "b"},
      {"set answer to unichr(72,'u+69')", "Hi"},
      {"set answer to unicode('A',1,kTrue)", "U+41"},
      // Passing the message: no built-in handling, no superclass level.
      {"set #F to 1\nset answer to #F", "yes"},
      {"set answer to concat(pick(isnull(#NULL),'n','y'),pick(isnull(#PI),'n','y'),pick(isnull(#TICKS),'n','y'))", "ynn"},
      {"set answer to concat(encode('Ann','k'),'/',decode(encode('Ann')))", "acd9d9/Ann"},
      // The number layer's mathematics, angles in degrees.
      {"set answer to concat(sqrt(16),'/',pow(2,10),'/',mod(-7,3),'/',int(sin(30)*100+0.5),'/',factorial(5))",
       "4/1024/-1/50/120"},
      {"set #F to 1\npass message\nset answer to #F", "no"},
      {"set #F to 1\npass to superclass\nset answer to #F", "no"},
      {"set answer to concat(code('Ann',2),'/',rgb(1,2,3),'/',factorial(5),'/',roundtext(2.345,2))", "110/197121/120/2.35"},
      {"set answer to concat(bitand(12,10),'/',bitor(12,10),'/',bitxor(12,10),'/',bintohex(binfromhex('0aFF')))",
       "8/14/6/0AFF"},
      {"set answer to concat(bintohex(bytecon(binfromhex('01'),binfromint(258))),'/',bincompare(binfromhex('0a'),"
       "binfromhex('0A')),'/',binchecksum(binfromhex('0102ff')),'/',bintoint(binfromhex('0102')),'/',"
       "binpos(binfromhex('02'),binfromhex('010203'),0),'/',binlength(7))",
       "0100000102/1/258/16908288/1/4"},
      {"set count to 0\nrepeat\nset count to count+1\nif count=2\ncycle loop\nend if\nif count>=4\nleave "
       "loop\nend if\nuntil kFalse\nset answer to count",
       "4"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownAfterGreet(c.text), c.shown) << c.text;
  // The current date's parts.
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  greet("set answer to concat(day(#D),'.',month(#D),'.',year(#D))", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  greetAnn();
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(),
            std::to_string(now.tm_mday) + "." + std::to_string(now.tm_mon + 1) + "." + std::to_string(now.tm_year + 1900));
  close();
}

TEST_F(TwexClientMethods, TheModifierVariablesTellOfTheKeysHeldWhenTheEventStarted) {
  const char* method =
      "set answer to concat(pick(#SHIFT,'0','1'),pick(#CONTROL,'0','1'),pick(#CONTROL2,'0','1'),"
      "pick(#OPTION,'0','1'),pick(#OPTION2,'0','1'))";
  // The modifiers held while the button is clicked, and what the method shows.
  const struct {
    bool shift, command, option;
    const char* shown;
  } cases[] = {
      {false, false, false, "00000"},
      {true, false, false, "10000"},
      {false, true, false, "01100"},
      {false, false, true, "00011"},
      {true, true, true, "11111"},
  };
  for (const auto& c : cases) {
    greet(method, true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    ASSERT_TRUE(inst->click(30, 30));
    inst->typeText("Ann");
    setkeystate(kKeyShift, c.shift);
    setkeystate(kKeyControl, c.command);
    setkeystate(kKeyOption, c.option);
    EXPECT_TRUE(inst->click(30, 70));
    for (const keybits k : {kKeyShift, kKeyControl, kKeyOption}) setkeystate(k, false);
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), c.shown) << c.shift << c.command << c.option;
    close();
  }
}

TEST_F(TwexClientMethods, TheFormatVariablesHoldTheClientsFormatTexts) {
  // Each click shows the three texts, then sets them for the next.
  greet("set answer to concat(#DATEFMT1,'|',#DATEFMT2,'|',#DATEFMT3)\nset #DATEFMT1 to 'Y-M-D'\n"
        "set #DATEFMT2 to 'H:N'\nset #DATEFMT3 to 'D.M.Y H:N'",
        true);
  ASSERT_TRUE(open()) << client->lastMessage();
  // The locale's texts, made when the client connected.
  const twexec::LOCformats before = twexec::locFormats();
  ASSERT_FALSE(before.dforms.empty());
  EXPECT_EQ(greetAnn(), 0);
  tTWEXobj* answer = client->inst()->currentForm()->findObject(kAnswerField);
  EXPECT_EQ(answer->shown(), before.dforms + "|" + before.tforms + "|" + before.dtforms);
  EXPECT_EQ(greetAnn(false), 0);
  EXPECT_EQ(answer->shown(), "Y-M-D|H:N|D.M.Y H:N") << "what the first click assigned";
  EXPECT_EQ(twexec::locFormats().tforms, "H:N") << "the client's own format data changed";
  close();
}

TEST_F(TwexClientMethods, AnEventWhileACallIsOutstandingRunsOnceTheResultIsBack) {
  greet("do $total (21) into count\nset answer to concat(answer,count)", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  EXPECT_EQ(greetAnn(false), 1);
  EXPECT_EQ(greetAnn(false), 0) << "the second event's method waits for the first call";
  EXPECT_TRUE(inst->executor()->hasMethods());
  ASSERT_TRUE(settle());
  ASSERT_TRUE(settle()) << "then its own call goes and comes back";
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "waiting4242");
  EXPECT_FALSE(inst->executor()->hasMethods());
  close();
}

TEST_F(TwexClientMethods, RowsAndListsMadeOnTheClientReachTheServer) {
  storetext(shop, form, 0, 3, "$second", "return concat(r.C2,'/',l.$linecount)", {{"r", kList}, {"l", kList}}, 2);
  greet("do $second (row(7,'b',9),list(row(4),row(5),row(6))) into answer", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(false), 1) << "the method is the server's";
  ASSERT_TRUE(settle());
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "b/3");
  close();
}

TEST_F(TwexClientMethods, AMethodTheClientLacksIsCalledOnTheServer) {
  greet("do $total (21) into count\nset answer to count", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  const int64_t sent = greetAnn(false);
  EXPECT_EQ(sent, 1) << "the call went to the server";
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "42") << "its result came back to the method";
  close();
}

// Zero is "0" in a calculation's text on the client as on the server.
TEST_F(TwexClientMethods, AZeroInACalculationsTextIsZeroOnBothSides) {
  for (const bool onClient : {true, false}) {
    greet("set count to 0\nset answer to concat('n',0,'/',count,'/',1-1,'/',len(0))", onClient);
    ASSERT_TRUE(open()) << client->lastMessage();
    EXPECT_EQ(greetAnn(false), onClient ? 0 : 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "n0/0/0/1") << onClient;
    close();
  }
}

TEST_F(TwexClientMethods, WhatTheClientDoesNotCarryOutStopsTheMethodAndIsReportedOnce) {
  const struct {
    const char* text;
    const char* shown;
    bool reported;
  } cases[] = {
      // A data command: the method stops before the next line.
      {"set answer to 'before'\nclear main file\nset answer to 'after'", "before", true},
      // A function outside the client's subset leaves its place empty.
      {"set answer to concat('a',mouseup(),'b')", "ab", false},
      // A code point that does not exist.
      {"set answer to 'before'\nset answer to unichr('u+1G')\nset answer to 'after'", "before", true},
      {"set answer to unicode('',1)", "waiting", true},
      // A method that calls itself for ever stops at the call depth.
      {"set count to count+1\ndo $event\nset answer to 'returned'", "waiting", true},
  };
  for (const auto& c : cases) {
    greet(c.text, true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    const int64_t sent = greetAnn(false);
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), c.shown) << c.text;
    EXPECT_EQ(sent, c.reported ? 1 : 0) << c.text;
    if (c.reported) {
      ASSERT_TRUE(settle());
      EXPECT_EQ(inst->resultCode(), 0) << "the server took the report: " << client->lastMessage();
    }
    close();
  }
}

// The library's calculation-error option reaches the client with the
// connection and is the forms' attribute 1139: off, an error in a client
// calculation leaves the method running. The form's number is its
// attribute 25, which is not set.
TEST_F(TwexClientMethods, TheLibrarysErrorOptionDecidesWhetherAClientCalculationErrorStopsTheMethod) {
  greet("set answer to 'before'\nset answer to unichr('u+1G')\nset answer to 'after'", true);
  for (const bool errors : {true, false}) {
    shop->setcalcerrors(errors);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    tTWEXform* f = inst->currentForm();
    fldval v;
    ASSERT_EQ(TWEX_GetProperty(f, nullptr, 1139, &v), 1);
    EXPECT_EQ(v.getbool() == kBoolTrue, errors);
    ASSERT_EQ(TWEX_GetProperty(f, nullptr, 25, &v), 1);
    EXPECT_EQ(v.getlong(), f->formNumber());
    fldval other = numberValue(f->formNumber() + 1);
    EXPECT_EQ(TWEX_SetProperty(f, nullptr, 25, &other), 0);
    const int64_t sent = greetAnn(false);
    EXPECT_EQ(f->findObject(kAnswerField)->shown(), errors ? "before" : "after") << errors;
    EXPECT_EQ(sent, errors ? 1 : 0) << "the error reported";
    if (errors) {
      ASSERT_TRUE(settle());
    }
    close();
  }
  shop->setcalcerrors(true);
}

TEST_F(TwexClientMethods, AShortIntegerCountsAFromLoopOnlyFrom0To255) {
  // An instance variable of one byte.
  str255 small("small", kCsetNative);
  finfotype info;
  info.type = kInteger;
  info.subtype = kShortint;
  short fieldno = 0;
  uchar renamed = 0;
  ASSERT_EQ(tqclientnames::addlocvar(classloc(shop, form), 126, 0, 0, small, info, fieldno, renamed), 0);
  const struct {
    const char* text;
    const char* shown;
    bool reported;
  } cases[] = {
      {"set answer to ''\nfor small from 250 to 255 step 1\nset answer to concat(answer,small,' ')\nend for",
       "250 251 252 253 254 255 ", false},
      {"set answer to 'before'\nfor small from 250 to 256 step 1\nset answer to small\nend for", "before", true},
      {"set answer to 'before'\nfor small from -1 to 3 step 1\nset answer to small\nend for", "before", true},
  };
  for (const auto& c : cases) {
    greet(c.text, true);
    ASSERT_TRUE(open()) << client->lastMessage();
    const int64_t sent = greetAnn(false);
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), c.shown) << c.text;
    EXPECT_EQ(sent, c.reported ? 1 : 0) << c.text << ": the error goes to the server";
    if (c.reported) {
      ASSERT_TRUE(settle());
    }
    close();
  }
}

// A block that does not match its opening or closing line stops the
// method where it is found, and the server traces the error's text.
TEST_F(TwexClientMethods, AFlowCommandOutsideItsBlockStopsTheMethodWithItsError) {
  std::string deep;
  for (int i = 0; i < 11; ++i) deep += "repeat\n";
  const struct {
    std::string text;
    int32_t code;
  } cases[] = {
      {"until kTrue", 8101},
      {"while kTrue\nuntil kTrue\nend while", 8102},
      {"while kFalse\nset answer to 'inside'", 8102},
      {"end while", 8103},
      {"repeat\nend while\nuntil kTrue", 8104},
      {"if kFalse\nset answer to 'inside'", 8105},
      {"leave loop", 8106},
      {"cycle loop", 8107},
      {deep, 8108},
      {"for count from 3 to 1 step 1\nset answer to 'inside'", 8194},
      {"switch 1\nset answer to 'inside'", 8196},
      {"end for", 8197},
      {"repeat\nleave switch\nuntil kTrue", 8227},
  };
  for (const auto& c : cases) expectStopsWith(c.text, c.code);
}

// Lines the builder never makes but a stored form may carry: a For line
// whose parameter list lost items (8193), a case with values inside a
// level that is no Switch, which has no value to compare them with
// (8198). The greet method's line is changed in the stored class.
TEST_F(TwexClientMethods, AStoredLineTheBuilderNeverMakesStopsTheMethodWithItsError) {
  // Keeps only the first `keep` items of line n's main parameter list.
  const auto cutItems = [&](short n, short keep) {
    instfmt view(fmtref{shop, form});
    view.setsqnum(kGreetButton, 0);
    seqnrec1 rec;
    ASSERT_TRUE(view.getseqnrec1(kGreetButton, 0, rec));
    sqctype1 line;
    rec.getsqc(n, line);
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, len, lock, 0);
    std::vector<uchar> list(tokens, tokens + len);
    if (keep < 0) {
      // No parameter at all.
      kind = kCalcText;
      list.clear();
    } else {
      ASSERT_GT(getparmlistcount(tokens, len), keep) << "line " << n;
    }
    while (keep >= 0 && getparmlistcount(list.data(), static_cast<int32_t>(list.size())) > keep) {
      int32_t shorter = 0;
      delparmlistitem(getparmlistcount(list.data(), static_cast<int32_t>(list.size())), list.data(),
                      static_cast<int32_t>(list.size()), 0, shorter);
      list.resize(static_cast<size_t>(shorter));
    }
    line.setsqs(0, kind, list.data(), static_cast<int32_t>(list.size()));
    uchar changed = 0;
    ASSERT_EQ(rec.setsqc(n, line, changed), 0);
    ASSERT_EQ(view.setseqnrec(rec, 1), 0);
  };
  const struct {
    std::string text;
    short line, keep;  // the line whose list is cut, the items kept (-1: the parameter taken away)
    int32_t code;
  } cases[] = {
      {"for count from 1 to 3 step 1\nset answer to 'inside'\nend for", 2, 1, 8193},
      {"repeat\ncase 1\nset answer to 'inside'\nuntil kTrue", 0, 0, 8198},
  };
  for (const auto& c : cases) {
    expectStopsWith(c.text, c.code, [&] {
      if (c.line) cutItems(c.line, c.keep);
    });
    if (HasFatalFailure()) return;
  }
}

TEST_F(TwexClientMethods, AnEventPassesToTheFormsFieldEventsMethodUnlessItsHandlerKeepsIt) {
  storetext(shop, form, 0, 3, "$fieldevents", "set answer to concat(answer,'+fields')");
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"set answer to 'button'", "button+fields"},
      {"on event kEvClick\nset answer to 'button'", "button"},
      {"on event kEvClick\nset answer to 'button'\nend event handling (pass on)", "button+fields"},
      {"on event kEvBefore\nset answer to 'before'\non event kEvClick\nset answer to 'clicked'", "clicked"},
      {"on event kEvBefore\nset answer to 'before'", "waiting+fields"},
  };
  for (const auto& c : cases) {
    greet(c.text, true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    const int64_t sent = greetAnn(false);
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), c.shown) << c.text;
    EXPECT_EQ(sent, 0) << c.text;
    close();
  }
}

TEST_F(TwexClientMethods, LoopsOnLocalVariablesGiveWhatTheirLinesGiveOneByOne) {
  // Bodies of numbers only, and bodies with a line that is not (worked
  // line by line from there).
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"set n to 0\nfor i from 1 to 100 step 1\nset n to n+i\nend for\nset answer to n", "5050"},
      {"set n to 0\nfor i from 1 to 3 step 1\nset n to n+i\nset n to n*2\nend for\nset answer to n", "22"},
      {"set n to 0\nfor i from 1 to 3 step 1\nset n to n+i\nset c to c+1\nend for\nset answer to concat(n,'/',c)",
       "6/3"},
      {"set n to 1\nfor i from 1 to 10 step 3\nset n to -n*i\nend for\nset answer to concat(n,' ',i)", "280 13"},
      {"set n to 0\nfor i from 1 to 3 step 1\nset n to n+i/2\nend for\nset answer to n", "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shownAfterGreet(c.text, {{"i", kNumber}, {"n", kNumber}, {"c", kCharacter}}), c.shown) << c.text;
}

// ---------------------------------------------------------------- recorder

// A recording's records with their bodies.
struct recording {
  int32_t seq = 0, message = 0;
  std::vector<uchar> body;
};
std::vector<recording> readRecording(const std::string& path) {
  std::vector<recording> out;
  std::ifstream in(path, std::ios::binary);
  const auto get = [&](int32_t& v) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                             static_cast<uint32_t>(b[2]) << 8 | b[3]);
    return true;
  };
  for (recording r; get(r.seq) && get(r.message);) {
    int32_t len = 0;
    if (!get(len)) break;
    r.body.resize(static_cast<size_t>(len));
    if (len > 0) in.read(reinterpret_cast<char*>(r.body.data()), len);
    out.push_back(r);
  }
  return out;
}

// The records of a recording file: (sequence, message).
std::vector<std::pair<int32_t, int32_t>> records(const std::string& path) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const recording& r : readRecording(path)) out.emplace_back(r.seq, r.message);
  return out;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(TwexServer, ARecordingOfAnEventPlaysBackTwiceWithItsRepliesChecked) {
  // Each click changes the answer, so that each reply has the same rows.
  storetext(shop, form, kGreetButton, 0, "$event", "set answer to concat(answer,'!')");
  write(cache + "/zemrarecord.txt", "Session\n");
  ASSERT_TRUE(open()) << client->lastMessage();
  ASSERT_EQ(client->inst()->recorder()->isTestMode(), 1);
  EXPECT_EQ(TWEX_isTestMode(client->inst()), 1) << "the host asks the same";
  EXPECT_EQ(client->inst()->recorder()->baseName(), "session");
  {
    // A second instance while one records does not record.
    tTWEXinst other("second");
    other.startRecorder(cache);
    EXPECT_EQ(other.recorder()->isTestMode(), 0);
  }
  ASSERT_TRUE(client->inst()->click(30, 70));
  ASSERT_TRUE(settle());
  close();
  EXPECT_FALSE(std::filesystem::exists(cache + "/zemrarecord.dat")) << "the count went with the recorder";
  // Connect and Disconnect are not recorded; the event and the replies are.
  using rec = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(records(cache + "/session.msg"), (rec{{0, eTWEXmessEvent}}));
  EXPECT_EQ(records(cache + "/session.rsp"), (rec{{0, eTWEXmessREvent}, {1, eTWEXmessRDisconnect}}));

  std::filesystem::remove(cache + "/zemrarecord.txt");
  write(cache + "/zemraplayback.txt", "#other\rsession\r#Instance1\r$repeat=2\rsession ; the greeting\r");
  for (const bool damaged : {false, true}) {
    if (damaged) {
      // The recorded reply made another message's: the check finds it.
      std::fstream f(cache + "/session.rsp", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(7);
      f.put(static_cast<char>(eTWEXmessRMethod));
    }
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXrecorder* r = client->inst()->recorder();
    ASSERT_EQ(r->isTestMode(), 2);
    EXPECT_EQ(r->getPlaybackInstance(), 1);
    const int64_t before = client->inst()->sentMessages();
    serve([&] {
      client->poll();
      return r->isPlaybackComplete() || r->isPlaybackError();
    });
    EXPECT_EQ(r->isPlaybackError(), damaged);
    EXPECT_EQ(r->isPlaybackComplete(), !damaged);
    // What the host asks of the framework.
    const auto [mode, complete, error, instance, reconnect] =
        std::tuple(TWEX_isTestMode(client->inst()), TWEX_isPlaybackComplete(client->inst()),
                   TWEX_isPlaybackError(client->inst()), TWEX_getPlaybackInstance(client->inst()),
                   TWEX_isReconnect(client->inst()));
    EXPECT_EQ(std::tuple(mode, complete, error, instance, reconnect), std::tuple(2, damaged ? 0 : 1, damaged ? 1 : 0, 1, 0));
    EXPECT_EQ(client->inst()->sentMessages() - before, damaged ? 1 : 2) << "the event played twice";
    close();
    // The log: the byte order mark, a heading per run, an error line for
    // the damaged reply.
    std::ifstream in(cache + "/zemraerrors1.csv", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(0, 2), "\xFE\xFF");
    std::string plain;
    for (char ch : log) if (ch != 0) plain += ch;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), damaged ? 3 : 1) << "heading lines, then the error: " << plain;
  }
  EXPECT_FALSE(std::filesystem::exists(cache + "/zemraplayback.dat"));
}

// A recording made while a client method calls the server (neither the
// call nor its result, nor the error that refuses it, is recorded) and an
// event follows plays back clean: no record is left without its pair.
TEST_F(TwexClientMethods, ARecordingWithACallBeforeAnEventPlaysBackClean) {
  constexpr short kAgainButton = 4;
  field(kAgainButton, "again", nullptr, 20, 140, 3);
  storetext(shop, form, kAgainButton, 0, "$event", "set answer to concat(answer,'!')", {}, 0);
  const struct {
    const char* method;
    const char* shown;
  } cases[] = {{"$total", "42!"}, {"$nosuch", "waiting!"}};
  for (const auto& c : cases) {
    greet(std::string("do ") + c.method + " (21) into count\nset answer to count", true);
    std::filesystem::remove(cache + "/zemraplayback.txt");
    write(cache + "/zemrarecord.txt", "Session\n");
    ASSERT_TRUE(open()) << client->lastMessage();
    EXPECT_EQ(greetAnn(false), 1) << "the call";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(client->inst()->click(30, 150));
    ASSERT_TRUE(settle());
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), c.shown);
    close();
    std::filesystem::remove(cache + "/zemrarecord.txt");
    using rec = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(records(cache + "/session.msg"), (rec{{0, eTWEXmessEvent}})) << c.method;
    EXPECT_EQ(records(cache + "/session.rsp"), (rec{{0, eTWEXmessREvent}, {1, eTWEXmessRDisconnect}})) << c.method;
    write(cache + "/zemraplayback.txt", "#Instance1\rsession\r");
    std::filesystem::remove(cache + "/zemraerrors1.csv");
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXrecorder* r = client->inst()->recorder();
    ASSERT_EQ(r->isTestMode(), 2);
    const int64_t before = client->inst()->sentMessages();
    serve([&] {
      client->poll();
      return r->isPlaybackComplete() || r->isPlaybackError();
    });
    EXPECT_EQ(client->inst()->sentMessages() - before, 1) << "the event played";
    EXPECT_TRUE(r->isPlaybackComplete()) << c.method;
    EXPECT_FALSE(r->isPlaybackError()) << c.method;
    close();
    std::ifstream in(cache + "/zemraerrors1.csv", std::ios::binary);
    std::string plain;
    for (char ch : std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()))
      if (ch != 0) plain += ch;
    EXPECT_EQ(plain.find("," + twexText(808) + ","), std::string::npos) << plain;
    std::filesystem::remove(cache + "/session.msg");
    std::filesystem::remove(cache + "/session.rsp");
  }
}

// A recording file made of records.
void writeRecording(const std::string& path, const std::vector<recording>& records) {
  std::ofstream out(path, std::ios::binary);
  const auto put = [&](int32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.write(b, 4);
  };
  for (const recording& r : records) {
    put(r.seq);
    put(r.message);
    put(static_cast<int32_t>(r.body.size()));
    out.write(reinterpret_cast<const char*>(r.body.data()), static_cast<std::streamsize>(r.body.size()));
  }
}

// Each way a played reply can differ from the recorded one writes its own
// text to the error log and fails the playback.
TEST_F(TwexServer, PlaybackLogsEachWayAReplyDiffersFromTheRecording) {
  constexpr int32_t kCountsDiffer = 808, kLinesDiffer = 810, kNoReply = 813;
  recordTwoClicks();
  const std::vector<recording> sent = readRecording(cache + "/session.msg");
  const std::vector<recording> replies = readRecording(cache + "/session.rsp");
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_GE(replies.size(), 2u);
  ASSERT_EQ(replies[0].message, eTWEXmessREvent);
  write(cache + "/zemraplayback.txt", "#Instance1\rsession\r");

  // A body that is no stored list.
  const std::vector<uchar> unreadable(8, 0xFF);
  int16_t err = 0;
  std::unique_ptr<lsttype> probe(wire::fromstored(unreadable.data(), static_cast<int32_t>(unreadable.size()), err));
  ASSERT_TRUE(!probe || err != 0) << "the damaged body must not read as a list";
  // The first reply with the code of its last row changed.
  std::vector<uchar> otherCodes;
  {
    std::unique_ptr<lsttype> list(
        wire::fromstored(replies[0].body.data(), static_cast<int32_t>(replies[0].body.size()), err));
    ASSERT_TRUE(list && err == 0 && list->linecnt() > 0);
    wire::setlong(list.get(), list->linecnt(), 1, wire::kind(list.get(), list->linecnt()) + 1000);
    otherCodes = wire::stored(list.get());
  }
  struct row {
    int32_t text;
    std::function<void(std::vector<recording>&, std::vector<recording>&)> damage;
  };
  const row rows[] = {
      {kNoReply, [&](auto&, auto& r) { r[0].body = unreadable; }},
      {kLinesDiffer, [&](auto&, auto& r) { r[0].body = otherCodes; }},
      {kLinesDiffer, [&](auto&, auto& r) { r[0].body.clear(); }},
      // A message whose reply is never checked (a ReConnect, answered by
      // message 10) played first: the counters part.
      {kCountsDiffer,
       [&](auto& m, auto& r) {
         m.insert(m.begin(), recording{0, eTWEXmessReConnect, {}});
         r.insert(r.begin(), recording{0, eTWEXmessRReConnect, {}});
       }},
  };
  for (const row& c : rows) {
    std::vector<recording> m = sent, r = replies;
    c.damage(m, r);
    writeRecording(cache + "/session.msg", m);
    writeRecording(cache + "/session.rsp", r);
    std::filesystem::remove(cache + "/zemraerrors1.csv");
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXrecorder* played = client->inst()->recorder();
    ASSERT_EQ(played->isTestMode(), 2);
    serve([&] {
      client->poll();
      return played->isPlaybackComplete() || played->isPlaybackError();
    });
    EXPECT_TRUE(played->isPlaybackError()) << c.text;
    EXPECT_EQ(TWEX_isPlaybackError(client->inst()), 1) << c.text;
    close();
    std::ifstream in(cache + "/zemraerrors1.csv", std::ios::binary);
    std::string plain;
    for (char ch : std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()))
      if (ch != 0) plain += ch;
    const std::string expected = twexText(c.text);
    ASSERT_FALSE(expected.empty()) << c.text;
    EXPECT_NE(plain.find("," + expected + ","), std::string::npos) << c.text << ": " << plain;
    for (const int32_t other : {kCountsDiffer, 809, kLinesDiffer, kNoReply})
      if (other != c.text) {
        EXPECT_EQ(plain.find("," + twexText(other) + ","), std::string::npos) << c.text << " not " << other;
      }
  }
}

// The playback's clock, set by the test.
int64_t gPlaybackTicks = 0;
int64_t playbackTicks() { return gPlaybackTicks; }

// A pause holds each next message until more ticks than it asks have
// passed since the last one went; a reconnect gives the host the form's
// class name before each file.
TEST_F(TwexServer, PlaybackPausesAfterEachMessageAndReconnectsBeforeEachFile) {
  constexpr int64_t kPause = 30;
  recordTwoClicks();
  write(cache + "/zemraplayback.txt",
        "#Instance1\r$pause=" + std::to_string(kPause) + "\r$RECONNECT\rsession\rsession ; again\r");
  gPlaybackTicks = 1000;
  tTWEXrecorder::setTickSource(&playbackTicks);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXrecorder* r = inst->recorder();
  ASSERT_EQ(r->isTestMode(), 2);
  EXPECT_TRUE(r->isReconnect());
  EXPECT_EQ(TWEX_isReconnect(inst), 1);
  const int64_t before = inst->sentMessages();
  const auto played = [&] { return inst->sentMessages() - before; };
  // Polls the host until n messages were played and answered (or, with
  // rounds, that many polls went by).
  const auto playUntil = [&](int64_t n, int rounds = 0) {
    int polls = 0;
    serve([&] {
      client->poll();
      ++polls;
      return rounds ? polls >= rounds : played() >= n && !inst->waiting();
    });
  };
  int64_t sentAt = gPlaybackTicks;
  playUntil(1);
  for (int64_t n = 2; n <= 4; ++n) {
    // Before and when the pause's ticks have passed, the next waits.
    for (const int64_t wait : {int64_t{0}, kPause}) {
      gPlaybackTicks = sentAt + wait;
      playUntil(0, 200);
      EXPECT_EQ(played(), n - 1) << wait << " ticks after message " << n - 1;
      EXPECT_TRUE(r->pausing());
    }
    sentAt += kPause + 1;
    gPlaybackTicks = sentAt;
    playUntil(n);
    EXPECT_EQ(played(), n) << "one tick later message " << n << " goes";
  }
  serve([&] {
    client->poll();
    gPlaybackTicks += kPause + 1;
    return r->isPlaybackComplete() || r->isPlaybackError();
  });
  EXPECT_TRUE(r->isPlaybackComplete());
  EXPECT_FALSE(r->isPlaybackError());
  EXPECT_EQ(played(), 4) << "two files of two events";
  tTWEXrecorder::setTickSource(nullptr);
  // The host got the class name before each file, before its messages.
  const std::string cls = inst->connectValue("ZemraClass");
  EXPECT_FALSE(cls.empty());
  std::vector<std::pair<std::string, int64_t>> texts;
  for (const webhost::hostText& t : client->hostTexts()) texts.emplace_back(t.text, t.sentBefore - before);
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, int64_t>>{{cls, 0}, {cls, 2}}));
  close();
}

TEST_F(TwexClientMethods, AClientMethodSetsPropertiesOfTheFormsObjects) {
  greet("set $cinst.$objs.answer.$text to 'unused'\nset $cinst.$objs.greet.$text to concat('hi ',customer)\n"
        "set $cinst.$objs.answer.$enabled to kFalse\nset customer to concat($cinst.$objs.greet.$text,'!')",
        true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  const int64_t sent = greetAnn();
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(f->findObject(kGreetButton)->shown(), "hi Ann");
  EXPECT_FALSE(f->findObject(kAnswerField)->enabled);
  EXPECT_EQ(f->findObject(kNameField)->shown(), "hi Ann!") << "a property read back";
  EXPECT_EQ(sent, 0);
  close();
}

TEST_F(TwexClientMethods, AReferenceVariableReachesThePropertiesOfWhatItRefersTo) {
  greet("make r refer to $cinst.$objs.greet\nmake a refer to $cinst.$objs.answer\n"
        "set r.$text to concat('hi ',customer)\nset a.$enabled to kFalse\nset customer to concat(r.$text,'!')",
        true, {{"r", kItemref}, {"a", kItemref}});
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  EXPECT_EQ(greetAnn(), 0);
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(f->findObject(kGreetButton)->shown(), "hi Ann");
  EXPECT_FALSE(f->findObject(kAnswerField)->enabled);
  EXPECT_EQ(f->findObject(kNameField)->shown(), "hi Ann!") << "a property read back through the reference";
  close();
  // A path through a variable of another type is not carried out; one
  // through a reference that refers to nothing stops the method with 1282
  // once the line has assigned what it got (nothing), read or assigned.
  const struct {
    const char* line;
    int32_t code;
    const char* shown;
  } cases[] = {
      {"set answer to customer.$text", 0, "before"},
      {"set answer to r.$text", 1282, ""},
      {"set r.$text to 'x'", 1282, "before"},
  };
  for (const auto& c : cases) {
    greet(std::string("set answer to 'before'\n") + c.line + "\nset answer to 'after'", true, {{"r", kItemref}});
    ASSERT_TRUE(open()) << client->lastMessage();
    traceClear();
    EXPECT_EQ(greetAnn(false), 1) << c.line << ": reported";
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), c.shown) << c.line;
    ASSERT_TRUE(settle());
    if (c.code) {
      EXPECT_TRUE(traced(c.code)) << c.line;
    }
    close();
  }
}

TEST_F(TwexClientMethods, AnObjectsClientMethodStandsForTheAttributeOfItsName) {
  // Read, the method's value; assigned, the method gets the value.
  storetext(shop, form, kAnswerField, 1, "$tooltip", "set customer to concat('got ',p)\nReturn 'from the method'",
            {{"p", kCharacter}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 1, true);
  // Attributes numbered below 60 are never a method's.
  storetext(shop, form, kAnswerField, 2, "$name", "Return 'from the method'", {}, 0);
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 2, true);
  greet("make a refer to $cinst.$objs.answer\nset a.$tooltip to 'x'\nset answer to concat(customer,'/',a.$tooltip)\n"
        "set customer to a.$name",
        true, {{"a", kItemref}});
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  EXPECT_EQ(greetAnn(false), 0);
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "got x/from the method");
  EXPECT_TRUE(f->findObject(kAnswerField)->tooltip.empty()) << "the property itself untouched";
  EXPECT_NE(f->findObject(kNameField)->shown(), "from the method");
  close();
}

TEST_F(TwexClientMethods, AReferenceVariableCallsTheMethodsOfWhatItRefersTo) {
  // The answer field's own method, and the form's, called through
  // references to them; the form's own methods as well.
  storetext(shop, form, kAnswerField, 1, "$triple", "Return p*3", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 1, true);
  storetext(shop, form, 0, 3, "$twice", "Return p*2", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  greet("make a refer to $cinst.$objs.answer\nmake f refer to $cinst\n"
        "set count to a.$triple(5)+f.$twice(4)\nset answer to concat(count,'/',f.$setcurfield('answer'))",
        true, {{"a", kItemref}, {"f", kItemref}});
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  EXPECT_EQ(greetAnn(), 0);
  tTWEXform* f = inst->currentForm();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "23/yes");
  EXPECT_EQ(inst->curField(), f->findObject(kAnswerField));
  close();
  // An object without the method gives nothing; a reference to nothing
  // stops the method with 1282.
  EXPECT_EQ(shownAfterGreet("make a refer to $cinst.$objs.greet\nset answer to concat('<',a.$triple(5),'>')",
                            {{"a", kItemref}}),
            "<>");
  greet("set answer to 'before'\nset answer to a.$triple(5)\nset answer to 'after'", true, {{"a", kItemref}});
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(false), 1) << "reported";
  EXPECT_NE(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "after");
  ASSERT_TRUE(settle());
  close();
}

TEST_F(TwexClientMethods, TheCoreDataComeFromTheCacheWhenTheServerSaysTheyAreCurrent) {
  greet("set answer to concat('hello ',customer)", true);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    EXPECT_FALSE(inst->executor()->needsCoreData()) << "run " << run;
    greetAnn();
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "hello Ann") << "run " << run;
    close();
    // The core data's entry beside the form's, the same two on both runs.
    EXPECT_TRUE(std::filesystem::exists(cache + "/formcache/2.fca"));
    EXPECT_FALSE(std::filesystem::exists(cache + "/formcache/3.fca"));
  }
}

TEST_F(TwexClientMethods, MessageBoxesShowTheirTextAndQuestionsSetTheFlag) {
  for (const bool yes : {true, false}) {
    greet("ask yes no Shop [customer] () {Greet [customer]?//Twice}\nif flag true\nset answer to 'yes'\nelse\nset "
          "answer to 'no'\nend if",
          true);
    ASSERT_TRUE(open()) << client->lastMessage();
    client->answerQuestions(yes);
    tTWEXinst* inst = client->inst();
    greetAnn();
    EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), yes ? "yes" : "no");
    EXPECT_EQ(client->lastTitle(), "Shop Ann");
    EXPECT_EQ(client->lastMessage(), "Greet Ann?\rTwice") << "// breaks the line";
    close();
  }
}

// An OK message leaves the flag as it was (0 here), a question sets it
// from the answer whichever answer is the default.
TEST_F(TwexClientMethods, EachMessageBoxShowsItsTitleAndTextAndOnlyQuestionsSetTheFlag) {
  const struct {
    const char* line;
    bool yes;
    const char* title;
    const char* text;
    const char* flag;
  } cases[] = {
      {"show message Shop () {Hello//there}", false, "Shop", "Hello\rthere", "0"},
      {"ask no yes Shop () {Sure?}", true, "Shop", "Sure?", "1"},
      {"ask no yes Shop () {Sure?}", false, "Shop", "Sure?", "0"},
      // No title: a blank main text.
      {"ask yes no () {Sure?}", false, " ", "Sure?", "0"},
      // No message: the framework's own explanation.
      {"show message Shop () {}", true, "Shop", "(no message)", "0"},
  };
  for (const auto& c : cases) {
    greet(std::string("set #F to 0\n") + c.line + "\nset answer to pick(#F,'0','1')", true);
    ASSERT_TRUE(open()) << client->lastMessage();
    client->answerQuestions(c.yes);
    EXPECT_EQ(greetAnn(false), 0) << c.line;
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), c.flag) << c.line << " " << c.yes;
    EXPECT_EQ(client->lastTitle(), c.title) << c.line;
    EXPECT_EQ(client->lastMessage(), c.text) << c.line;
    close();
  }
}

TEST_F(TwexClientMethods, ACalculationCallsAMethodOfTheFormOnTheClient) {
  storetext(shop, form, 0, 3, "$twice", "return p*2", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  greet("set answer to concat($cinst.$twice(21),'/',$cinst.$twice(len(customer)))", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(), 0);
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "42/6");
  close();
  // A called method that fails discards its caller too, with one report.
  storetext(shop, form, 0, 3, "$twice", "clear main file\nreturn p*2", {{"p", kInteger}}, 1);
  greet("set answer to concat('x',$cinst.$twice(21))\nset answer to 'after'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(), 1);
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "waiting");
  EXPECT_FALSE(client->inst()->executor()->hasMethods());
  ASSERT_TRUE(settle());
  close();
}

TEST_F(TwexClientMethods, AFieldReferenceParameterChangesTheCallersVariable) {
  storetext(shop, form, 0, 3, "$incr", "set p to p+1\nset q to q+1", {{"p", kFieldreference}, {"q", kInteger}}, 2);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  greet("set count to 5\nset n to 7\ndo $incr (count,n)\nset answer to concat(count,'/',n)", true, {{"n", kInteger}});
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(), 0);
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "6/7")
      << "the reference parameter wrote through, the value parameter did not";
  close();
}

TEST_F(TwexClientMethods, ADoMethodTargetCalculatedOnTheClientNamesAMethodOfTheClass) {
  storetext(shop, form, 0, 3, "$twice", "return p*2", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  // The name the calculation yields is looked up among the class's
  // methods, run on the client with its parameters.
  EXPECT_EQ(shownAfterGreet("set s to '$tw'\ndo [s]ice (21) into count\nset answer to count", {{"s", kCharacter}}), "42");
  // "$cinst" names the instance: its method runs on the client too.
  EXPECT_EQ(shownAfterGreet("do $cinst.$twice(4) into count\nset answer to count"), "8");
  // A name the class lacks is called on the server, which lacks it too.
  greet("set s to '$nosuch'\ndo [s] (21) into count\nset answer to concat('after ',count)", true, {{"s", kCharacter}});
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(false), 1) << "the call went to the server";
  close();
}

// A Do line whose target is a calculation is carried out on the client:
// a variable's own method ($assign) and the form's.
TEST_F(TwexClientMethods, ADoLineOnACalculationIsCarriedOutOnTheClient) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"do count.$assign(5)\nset answer to count", "5"},
      {"set s to 'x'\ndo s.$assign(concat(s,'y'))\nset answer to s", "xy"},
      {"do $cinst.$objs.greet.$text.$assign('z')\nset answer to $cinst.$objs.greet.$text", "z"},
      {"make r refer to $cinst.$objs.greet\ndo r.$text.$assign('q')\nset answer to $cinst.$objs.greet.$text", "q"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownAfterGreet(c.text, {{"s", kCharacter}, {"r", kItemref}}), c.shown) << c.text;
}

// A subform field of the form that shows the class rfNote: its variable
// note shown in its field, a client method $setnote that sets it.
class TwexSubform : public TwexClientMethods {
 protected:
  static constexpr short kSubformField = 4, kNoteField = 1;
  void SetUp() override {
    TwexClientMethods::SetUp();
    if (HasFatalFailure()) return;
    note = classShowing("rfNote", "note", "empty");
    storetext(shop, note, 0, 2, "$setnote", "set note to p", {{"p", kCharacter}}, 1);
    instfmt(fmtref{shop, note}).setClientExec(0, 2, true);
  }
  // A remote form class of the task whose variable, constructed with a
  // text, its field 1 shows at (4, 4).
  int32_t classShowing(const char* name, const char* var, const char* initial) {
    const int32_t cls = shopclass(name, kFmtRemoteForm);
    fldval task;
    task.setchar(str255("rtOrders", kCsetNative), 0);
    EXPECT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(cls, 13, task), 0);
    addvar(shop, cls, 126, var, kCharacter);
    storetext(shop, cls, 0, 0, "$construct", std::string("set ") + var + " to '" + initial + "'", {{"prow", kList}});
    const locptype at = classloc(shop, cls);
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kNoteField, "notefield", nullptr, 0, cls, 0, 0, 0,
                           [&](crbtype* r) {
                             r->setlong(convrec::kObjLeft, 4);
                             r->setlong(convrec::kObjTop, 4);
                             r->setlong(convrec::kObjWidth, 120);
                             r->setlong(convrec::kObjHeight, 24);
                             fldfnxn ref;
                             ASSERT_TRUE(ref.setfromname(at, 126, str255(var, kCsetNative)));
                             r->setfnxn(convrec::kObjDataName, at, ref);
                           });
    return cls;
  }
  // The subform field at (200, 20), its class calculation the text given,
  // keeping the classes it showed when asked.
  void addSubform(const char* cls, bool multiple = false, bool theme = false, const char* parameters = nullptr) {
    fieldmaker::addfieldin(*tqappfileStd::openstore(shop), kSubformField, "notes", nullptr, 0, form, kSubformType, 0,
                           0, [&](crbtype* r) {
                             r->setlong(convrec::kObjLeft, 200);
                             r->setlong(convrec::kObjTop, 20);
                             r->setlong(convrec::kObjWidth, 140);
                             r->setlong(convrec::kObjHeight, 40);
                             r->setlong(kSubformFlagsColumn,
                                        (multiple ? kSubformMultiple : 0) | (theme ? kSubformTheme : 0));
                             fldval calc;
                             ASSERT_EQ(calc.toksetcalc(classloc(shop, form), kCalcText, kCsetNative,
                                                       reinterpret_cast<const uchar*>(cls),
                                                       static_cast<int32_t>(std::strlen(cls))),
                                       0);
                             r->putfval(kSubformClassColumn, calc);
                             if (!parameters) return;
                             fldval given;
                             ASSERT_EQ(given.toksetcalc(classloc(shop, form), kCalcText, kCsetNative,
                                                        reinterpret_cast<const uchar*>(parameters),
                                                        static_cast<int32_t>(std::strlen(parameters))),
                                       0);
                             r->putfval(convrec::kObjData, given);
                           });
  }
  tTWEXsubform* subformObject() {
    tTWEXobj* o = client->inst()->currentForm()->findObject(kSubformField);
    return o ? o->asSubform() : nullptr;
  }
  // The records of the classes a subform keeps hidden.
  static size_t keptCount(const tTWEXsubform* sub) {
    size_t n = 0;
    for (const tTWEXmultiForm* r = sub->records.get(); r; r = r->next.get()) n += r->kept ? 1 : 0;
    return n;
  }
  // An object of a kept class's lists by its number (null: none).
  static const tTWEXobj* keptObject(const tTWEXmultiForm* r, int32_t number) {
    for (const tTWEXobj* o : r ? r->lists.objects : std::vector<tTWEXobj*>{})
      if (o->number == number) return o;
    return nullptr;
  }
  static constexpr int32_t kSubformType = 13;
  static constexpr short kSubformClassColumn = 28, kSubformFlagsColumn = 13, kHeadFirstField = 20;
  static constexpr int32_t kSubformMultiple = 0x04000000, kSubformTheme = 0x800;
  // A second class for the subform: rfOther, its field showing "other".
  void addOther() { classShowing("rfOther", "other", "the other"); }
  // The subform showing rfNote, the greet button's client method
  // switching it between rfNote and rfOther.
  void addSwitchingSubform(bool multiple) {
    addSubform("rfNote", multiple);
    greet("if $cinst.$objs.notes.$classname='rfNote'\nset $cinst.$objs.notes.$classname to 'rfOther'\n"
          "else\nset $cinst.$objs.notes.$classname to 'rfNote'\nend if",
          true);
  }
  // A click on the greet button, whose client method switches the subform
  // between its two classes: the messages it sent.
  int64_t toggle() {
    tTWEXinst* inst = client->inst();
    const int64_t before = inst->sentMessages();
    EXPECT_TRUE(inst->click(30, 70));
    EXPECT_TRUE(settle());
    return inst->sentMessages() - before;
  }
  // The remote form instances of a class open on the server.
  static int openOnServer(const std::string& className) {
    int n = 0;
    for (appinst* cursor = nullptr; rforminst::next(cursor);)
      if (static_cast<rforminst*>(cursor)->classname.view() == className) ++n;
    return n;
  }
  int32_t note = 0;
};

TEST_F(TwexSubform, ASubformShowsItsClassSentByTheServer) {
  addSubform("rfNote");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->kind, eTWEXobjSubform);
  EXPECT_EQ(sub->subformClass, "rfNote");
  ASSERT_TRUE(sub->subform) << "the server sent the subform's class";
  tTWEXform* shown = sub->subform.get();
  EXPECT_EQ(shown->holder, sub);
  EXPECT_NE(inst->currentForm(), shown);
  EXPECT_EQ(inst->forms().size(), 1u) << "the subform's form is no top-level form";
  EXPECT_EQ(inst->sentMessages(), 2) << "the connect and the subform's class";
  EXPECT_EQ(inst->findForm(shown->formNumber()), shown);
  ASSERT_TRUE(shown->findObject(kNoteField));
  EXPECT_EQ(shown->findObject(kNoteField)->shown(), "empty") << "its construct ran on the server";
  // Forms are objects: a top-level form of its own kind, the class shown
  // in a subform a subform; an object answers its form and its number.
  tTWEXform* top = inst->currentForm();
  EXPECT_EQ(std::tuple(top->kind, shown->kind), std::tuple(eTWEXobjForm, eTWEXobjSubform));
  EXPECT_EQ(tTWEXobj::getForm(top), top);
  EXPECT_EQ(tTWEXobj::getForm(shown->findObject(kNoteField)), shown);
  EXPECT_EQ(tTWEXobj::getForm(sub), top);
  EXPECT_EQ(tTWEXobj::getForm(static_cast<tTWEXobj*>(nullptr)), nullptr);
  EXPECT_EQ(shown->findObject(kNoteField)->formNumber(), shown->formNumber());
  EXPECT_EQ(sub->formNumber(), top->formNumber());
  EXPECT_EQ(shown->methodCount(), 1u);
  // The form draws the subform's class inside the subform's border, the
  // class taking the size the design gave the field.
  const int32_t border = sub->borderWidth();
  EXPECT_EQ(std::tuple(shown->width, shown->height), std::tuple(sub->width - 2 * border, sub->height - 2 * border));
  tTWEXobj inside, box;
  inside.left = sub->left + border;
  inside.top = sub->top + border;
  box.width = inside.width = shown->width;
  box.height = inside.height = shown->height;
  EXPECT_EQ(pixelsOf(inst->currentForm(), inside), pixelsOf(shown, box));
  close();
}

// Column 20 of a class's header names the first current field: of the
// form itself in its low 16 bits, or negated, of a subform's class once
// it comes.
TEST_F(TwexSubform, TheClassNamesTheFieldThatIsCurrentFirst) {
  addSubform("rfNote");
  const auto firstField = [&](int32_t cls, int32_t value) {
    classholder c(fmtref{shop, cls});
    ASSERT_NE(c.get(), nullptr);
    crbtype* h = wrhead::head(*c.get());
    ASSERT_NE(h, nullptr);
    h->setlong(kHeadFirstField, value);
    ASSERT_EQ(c->save(1), 0);
  };
  for (const auto& [formValue, noteValue, expectNote] :
       {std::tuple{0, 0, false}, std::tuple{0x10000 | kAnswerField, 0, false}, std::tuple{0, -kNoteField, true}}) {
    firstField(form, formValue);
    firstField(note, noteValue);
    greet("set answer to 'clicked'", true);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    ASSERT_TRUE(subformObject() && subformObject()->subform);
    tTWEXobj* expected = expectNote ? subformObject()->subform->findObject(kNoteField)
                                    : inst->currentForm()->findObject(formValue ? kAnswerField : kNameField);
    EXPECT_EQ(inst->curField(), expected) << formValue << " " << noteValue;
    close();
  }
}

TEST_F(TwexSubform, ASubformWithoutAClassShowsNone) {
  addSubform("");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  ASSERT_TRUE(subformObject());
  EXPECT_EQ(subformObject()->kind, eTWEXobjSubform);
  EXPECT_TRUE(subformObject()->subformClass.empty());
  EXPECT_FALSE(subformObject()->subform);
  EXPECT_EQ(client->inst()->sentMessages(), 1) << "the connect alone";
  close();
}

TEST_F(TwexSubform, TypingIntoASubformsFieldReachesItsInstanceOnTheServer) {
  addSubform("rfNote");
  // The server's method reads the subform's variable as the client sent it.
  storetext(shop, note, kNoteField, 0, "$event", "on event 4\nset note to concat(note,'!')");
  greet("set answer to 'clicked'", false);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  ASSERT_TRUE(subformObject() && subformObject()->subform);
  tTWEXobj* noteField = subformObject()->subform->findObject(kNoteField);
  // The click at the subform's field makes it the current field.
  ASSERT_TRUE(inst->click(200 + 10, 20 + 10));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->curField(), noteField);
  inst->typeText("Bob");
  EXPECT_EQ(noteField->shown(), "emptyBob") << "typed at the end of its text";
  // Leaving it sends its variable with the field's event.
  ASSERT_TRUE(inst->click(30, 30));
  ASSERT_TRUE(settle());
  EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
  EXPECT_EQ(noteField->shown(), "emptyBob!");
  EXPECT_EQ(inst->curField(), inst->currentForm()->findObject(kNameField));
  close();
}

TEST_F(TwexSubform, ASwitchedSubformAsksForItsClassOrTakesBackTheOneItKept) {
  addOther();
  for (const bool multiple : {false, true}) {
    addSwitchingSubform(multiple);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXinst* inst = client->inst();
    tTWEXsubform* sub = subformObject();
    ASSERT_TRUE(sub && sub->subform);
    EXPECT_EQ(sub->multipleClasses, multiple);
    const tTWEXform* first = sub->subform.get();
    const int32_t firstNumber = first->formNumber();
    EXPECT_EQ(std::tuple(sub->width, sub->height), std::tuple(140, 40));
    // Typed into A's field, left with its change unsent.
    ASSERT_TRUE(inst->click(200 + 10, 20 + 10));
    ASSERT_TRUE(settle());
    inst->typeText("X");
    ASSERT_TRUE(sub->subform->altered(sub->subform->findIvar("note")));
    // A -> B asks the server for B.
    EXPECT_EQ(toggle(), 1) << multiple;
    ASSERT_TRUE(sub->subform);
    EXPECT_EQ(sub->subform->className, "rfOther");
    EXPECT_EQ(sub->subform->findObject(1)->shown(), "the other");
    EXPECT_EQ(keptCount(sub), multiple ? 1u : 0u);
    // A kept class keeps its record by its number, its objects hidden
    // while another class shows (each remembering it was shown).
    EXPECT_EQ(sub->findMultiForm(firstNumber), multiple);
    EXPECT_EQ(sub->findMultiForm(sub->subform->formNumber()), false) << "recorded only once switched from";
    if (multiple) {
      const tTWEXobj* kept = keptObject(sub->keptRecord(firstNumber), 1);
      ASSERT_NE(kept, nullptr);
      EXPECT_FALSE(kept->visible);
      EXPECT_TRUE(kept->visibleBeforeHide);
    }
    // The first class showed in the design's rectangle; the class switched
    // to gives the field its size and border, the field staying put.
    EXPECT_EQ(std::tuple(sub->left, sub->top), std::tuple(200, 20));
    EXPECT_EQ(std::tuple(sub->width, sub->height),
              std::tuple(sub->subform->width + 2 * sub->borderWidth(), sub->subform->height + 2 * sub->borderWidth()));
    EXPECT_NE(sub->width, 140);
    // The class shown, and a kept one, keep nothing altered: a switch
    // takes what was typed along.
    const auto noneAltered = [](tTWEXform& f) {
      for (size_t v = 1; v <= f.ivarCount(); ++v) EXPECT_FALSE(f.altered(f.findIvar(static_cast<int32_t>(v))));
    };
    noneAltered(*sub->subform);
    if (multiple) sub->withRecord(*sub->keptRecord(firstNumber), noneAltered);
    // B -> A: kept, A comes back as it was without a message; else the
    // server is asked again.
    EXPECT_EQ(toggle(), multiple ? 0 : 1) << multiple;
    ASSERT_TRUE(sub->subform);
    EXPECT_EQ(sub->subform->className, "rfNote");
    // (A form dropped may leave its memory to the next: its number tells.)
    EXPECT_EQ(sub->subform->formNumber() == firstNumber, multiple) << "a new instance of the class without the option";
    if (multiple) {
      EXPECT_EQ(sub->subform.get(), first);
      EXPECT_TRUE(sub->subform->findObject(1)->visible) << "shown again";
      EXPECT_TRUE(sub->findMultiForm(firstNumber));
      EXPECT_EQ(keptCount(sub), 1u) << "B kept in turn";
    }
    EXPECT_EQ(inst->findForm(sub->subform->formNumber()), sub->subform.get());
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    close();
  }
}

// One form shows every class a subform shows: a class switched from goes
// into its record as its own lists (variables, references, methods,
// objects), and with the multiple-classes option comes back with the very
// objects it was built with; without it nothing is kept.
TEST_F(TwexSubform, ARecordKeepsItsClassesListsAndOneFormShowsEveryClass) {
  addOther();
  for (const bool multiple : {false, true}) {
    addSwitchingSubform(multiple);
    ASSERT_TRUE(open()) << client->lastMessage();
    tTWEXsubform* sub = subformObject();
    ASSERT_TRUE(sub && sub->subform);
    tTWEXform* const shows = sub->subform.get();
    const int32_t firstNumber = shows->formNumber();
    const std::vector<tTWEXobj*> firstObjects = shows->objects();
    ASSERT_FALSE(firstObjects.empty());
    ASSERT_NE(shows->findIvar("note"), nullptr);
    shows->getDataRef(0, "note")->setIVState(eIVStateUnchanged, true);
    EXPECT_EQ(toggle(), 1) << multiple;
    EXPECT_EQ(sub->subform.get(), shows) << "the same form shows the class switched to";
    EXPECT_EQ(shows->className, "rfOther");
    EXPECT_EQ(shows->findIvar("note"), nullptr) << "the other class's variables alone";
    ASSERT_NE(shows->findIvar("other"), nullptr);
    for (const tTWEXobj* o : firstObjects)
      EXPECT_EQ(std::count(shows->objects().begin(), shows->objects().end(), o), 0) << "the first class's objects left";
    tTWEXmultiForm* record = sub->keptRecord(firstNumber);
    ASSERT_EQ(record != nullptr, multiple);
    if (multiple) {
      EXPECT_EQ(record->lists.objects, firstObjects) << "the record holds the class's objects";
      EXPECT_EQ(record->lists.number, firstNumber);
      ASSERT_EQ(record->lists.ivars.size(), 1u);
      EXPECT_EQ(record->lists.ivars[0].name, "note");
      ASSERT_EQ(record->lists.dataRefs.size(), 1u) << "and its references";
      EXPECT_EQ(record->lists.dataRefs.front().state, eIVStateUnchanged);
      EXPECT_NE(record->lists.firstChild, nullptr);
    }
    EXPECT_EQ(toggle(), multiple ? 0 : 1) << multiple;
    EXPECT_EQ(sub->subform.get(), shows);
    EXPECT_EQ(shows->className, "rfNote");
    ASSERT_NE(shows->findIvar("note"), nullptr);
    EXPECT_EQ(shows->objects() == firstObjects, multiple) << "built once with the option, again without";
    if (multiple) {
      EXPECT_EQ(shows->formNumber(), firstNumber);
      EXPECT_FALSE(record->kept) << "its lists the form's again";
      EXPECT_EQ(shows->getDataRef(0, "note")->state, eIVStateUnchanged) << "the reference came back";
      EXPECT_EQ(keptCount(sub), 1u);
      EXPECT_EQ(sub->keptRecord(firstNumber), nullptr) << "the other class kept in turn";
    }
    close();
  }
}

// The server closes the instance a subform switched from unless the
// subform keeps its classes; a kept one stays open for the way back.
TEST_F(TwexSubform, ASwitchedSubformsOldInstanceClosesOnTheServerUnlessKept) {
  addOther();
  for (const bool multiple : {false, true}) {
    addSwitchingSubform(multiple);
    ASSERT_TRUE(open()) << client->lastMessage();
    ASSERT_TRUE(subformObject() && subformObject()->subform);
    EXPECT_EQ(openOnServer("rfNote"), 1);
    EXPECT_EQ(openOnServer("rfOther"), 0);
    EXPECT_EQ(toggle(), 1) << multiple;
    EXPECT_EQ(openOnServer("rfNote"), multiple ? 1 : 0) << multiple;
    EXPECT_EQ(openOnServer("rfOther"), 1) << multiple;
    // Back and forth again, ending on B: never more than one instance of
    // a class.
    for (int turn = 0; turn < 2; ++turn) toggle();
    EXPECT_EQ(openOnServer("rfNote"), multiple ? 1 : 0) << multiple;
    EXPECT_EQ(openOnServer("rfOther"), 1) << multiple;
    // The form holding the subform is still open, and still answers.
    tTWEXinst* inst = client->inst();
    EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
    EXPECT_TRUE(inst->currentForm()->findObject(kAnswerField));
    // A request that names the top form as the one the field showed
    // closes only what sits in the field, never the top form.
    if (!multiple) {
      const tTWEXform* top = inst->currentForm();
      ASSERT_EQ(openOnServer("rfOrder"), 1);
      ASSERT_TRUE(inst->openForm("rfNote", tTWEXsubformPlace{top->formNumber(), kSubformField, top->formNumber()}));
      ASSERT_TRUE(settle());
      EXPECT_EQ(inst->resultCode(), 0) << client->lastMessage();
      EXPECT_EQ(openOnServer("rfOrder"), 1);
      EXPECT_EQ(openOnServer("rfOther"), 0);
      EXPECT_EQ(openOnServer("rfNote"), 1);
    }
    close();
    EXPECT_EQ(openOnServer("rfNote") + openOnServer("rfOther"), 0) << "all close with the connection";
  }
}

// The parameters a subform was given go with the class it switches to: a
// calculation the server works out for the new instance's $construct.
// The parameters the design gives a subform (its row's column 11) reach
// the construction of the first class it shows.
TEST_F(TwexSubform, TheDesignsParametersReachTheFirstClassShown) {
  const int32_t parm = classShowing("rfParm", "parm", "none");
  storetext(shop, parm, 0, 0, "$construct", "set parm to concat(p,'/',q)", {{"p", kCharacter}, {"q", kCharacter}}, 2);
  addSubform("rfParm", false, false, "concat('fi','rst'),'second'");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  EXPECT_EQ(sub->subform->findObject(kNoteField)->shown(), "first/second");
  close();
}

TEST_F(TwexSubform, ASwitchedSubformsParametersReachItsNewInstance) {
  const int32_t parm = classShowing("rfParm", "parm", "none");
  storetext(shop, parm, 0, 0, "$construct", "set parm to concat(p,'/',q)", {{"p", kCharacter}, {"q", kCharacter}}, 2);
  addSubform("rfNote");
  greet("set $cinst.$objs.notes.$subwindowparameters to \"concat('he','llo'),'x'\"\n"
        "set $cinst.$objs.notes.$classname to 'rfParm'",
        true);
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(false), 1);
  ASSERT_TRUE(settle());
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  EXPECT_EQ(sub->subform->className, "rfParm");
  EXPECT_EQ(sub->subform->findObject(kNoteField)->shown(), "hello/x");
  EXPECT_EQ(client->inst()->resultCode(), 0) << client->lastMessage();
  // Parameters that are no calculation open nothing: the server says so.
  sub->subformParameters.setchar(str255("concat('he'", kCsetNative), 0);
  sub->setSubformClass("rfNote");
  ASSERT_TRUE(settle());
  EXPECT_NE(client->inst()->resultCode(), 0);
  EXPECT_EQ(openOnServer("rfNote"), 0);
  EXPECT_EQ(openOnServer("rfOrder"), 1) << "the holding form stays";
  close();
}

// Tab goes into the class a subform shows, in the subform's place, and
// out of it again; Shift+Tab walks the same way back (in silent mode, so
// that it goes round from the last field to the first).
TEST_F(TwexSubform, TabGoesIntoAndOutOfASubformsClass) {
  struct silent {
    silent() { tTWEXinst::setSilentMode(true); }
    ~silent() { tTWEXinst::setSilentMode(false); }
  } on;
  addSubform("rfNote");
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* top = inst->currentForm();
  ASSERT_TRUE(subformObject() && subformObject()->subform);
  tTWEXobj* note = subformObject()->subform->findObject(kNoteField);
  inst->setCurField(top->findObject(kNameField));
  ASSERT_TRUE(settle());
  std::vector<tTWEXobj*> forward{inst->curField()};
  for (int n = 0; n < 10; ++n) {
    EXPECT_TRUE(inst->key(tTWEXinst::kKeyTab));
    ASSERT_TRUE(settle());
    if (inst->curField() == forward.front()) break;
    forward.push_back(inst->curField());
  }
  ASSERT_EQ(inst->curField(), forward.front()) << "Tab comes round again";
  EXPECT_EQ(std::count(forward.begin(), forward.end(), note), 1) << "the subform's field is on the way";
  for (const tTWEXobj* o : forward) EXPECT_TRUE(o->form == top || o->form == note->form);
  // Back the same way: from the first field to the last, and so on.
  for (size_t n = forward.size(); n-- > 0;) {
    EXPECT_TRUE(inst->key(tTWEXinst::kKeyShiftTab));
    ASSERT_TRUE(settle());
    EXPECT_EQ(inst->curField(), forward[n]) << n;
  }
  close();
}

// A reply may name the form of a class a subform keeps hidden: its rows
// reach that class's lists, which show them once the class is shown
// again, but none of its fields takes the focus while it is hidden.
TEST_F(TwexSubform, ARowNamingAKeptHiddenClassReachesItsForm) {
  addOther();
  addSwitchingSubform(true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  tTWEXform* kept = sub->subform.get();
  const int32_t keptNumber = kept->formNumber();
  EXPECT_EQ(toggle(), 1);
  ASSERT_EQ(keptCount(sub), 1u);
  ASSERT_NE(sub->keptRecord(keptNumber), nullptr);
  EXPECT_EQ(inst->findForm(keptNumber), kept) << "the subform's form, which shows the other class";
  EXPECT_NE(kept->formNumber(), keptNumber);
  tTWEXobj* const before = inst->curField();
  std::unique_ptr<lsttype> reply(wire::newlist());
  const int32_t assign = wire::addrow(reply.get(), eTWEXparamInstVar);
  wire::setlong(reply.get(), assign, 2, keptNumber);
  wire::settext(reply.get(), assign, 3, "note");
  wire::settext(reply.get(), assign, 4, "while hidden");
  const int32_t focus = wire::addrow(reply.get(), eTWEXparamSetCurField);
  wire::setlong(reply.get(), focus, 2, keptNumber);
  wire::setlong(reply.get(), focus, 3, kNoteField);
  ASSERT_EQ(tTWEXreply::checkList(reply.get()), 0);
  EXPECT_EQ(tTWEXreply::execParms(*inst, eTWEXmessREvent, reply.get(), nullptr), 0);
  EXPECT_EQ(inst->curField(), before) << "a hidden class's field takes no focus";
  // Back to the kept class, without a message: it shows what it was sent.
  EXPECT_EQ(toggle(), 0);
  ASSERT_EQ(sub->subform.get(), kept);
  EXPECT_EQ(kept->formNumber(), keptNumber);
  EXPECT_EQ(kept->findObject(kNoteField)->shown(), "while hidden");
  close();
}

// A subform's own attributes on the client: the class shown, whether it
// keeps classes and shows the theme's background, its parameters.
TEST_F(TwexSubform, ASubformAnswersAndTakesItsOwnAttributes) {
  addSubform("rfNote");
  greet("set answer to concat($cinst.$objs.notes.$classname,' ',$cinst.$objs.notes.$keepinstances,' ',"
        "$cinst.$objs.notes.$transparent)\n"
        "set $cinst.$objs.notes.$keepinstances to kTrue\nset $cinst.$objs.notes.$transparent to kTrue\n"
        "set $cinst.$objs.notes.$subwindowparameters to 'p1'\n"
        "set answer to concat(answer,' / ',$cinst.$objs.notes.$keepinstances,' ',$cinst.$objs.notes.$transparent,' ',"
        "$cinst.$objs.notes.$subwindowparameters)",
        true);
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(), 0);
  EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "rfNote no no / yes yes p1");
  EXPECT_TRUE(subformObject()->multipleClasses);
  EXPECT_TRUE(subformObject()->themeBackground);
  close();
}

// A subform with the theme's background has no border and shows the
// background of the form holding it where its class's objects leave room;
// without the theme its class's own colour shows there.
TEST_F(TwexSubform, AThemedSubformShowsItsHoldersBackgroundBehindItsClass) {
  // The colours as the library keeps them (0x00BBGGRR), and as drawn.
  constexpr uint32_t kFormColour = 0xCC6633, kNoteColour = 0x66CC33;
  constexpr uint32_t kFormDrawn = 0x3366CC, kNoteDrawn = 0x33CC66;
  for (const auto& [cls, c] : {std::pair{form, kFormColour}, std::pair{note, kNoteColour}})
    editHeader(cls, [colour = c](crbtype* h) { h->setlong(12, static_cast<int32_t>(colour)); });
  addSubform("rfNote", false, true);
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* f = client->inst()->currentForm();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  EXPECT_EQ(sub->borderWidth(), 0);
  fldval theme;
  ASSERT_TRUE(sub->getProperty(1019, theme));
  EXPECT_EQ(theme.getlong(), 254) << "the theme of what lies behind";
  // Right of the class's field (4 to 124 across, 4 to 28 down).
  const int x = sub->left + 132, y = sub->top + 34;
  EXPECT_EQ(pixelAt(f, 10, 10), kFormDrawn);
  EXPECT_EQ(pixelAt(f, x, y), kFormDrawn);
  setAttribute(sub, 536, 0);
  EXPECT_EQ(pixelAt(f, x, y), kNoteDrawn) << "the class's own background";
  close();
}

// The fields of the classes a form's subforms show are disabled with the
// form's, all but the object such a class names to keep enabled.
TEST_F(TwexSubform, ASubformsClassKeepsItsOwnObjectEnabled) {
  editHeader(note, [](crbtype* h) {
    fldval kept = textValue("notefield");
    h->putfval(48, kept);
  });
  addSubform("rfNote");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  ASSERT_TRUE(subformObject() && subformObject()->subform);
  tTWEXobj* noteField = subformObject()->subform->findObject(kNoteField);
  inst->enableAllForms(false);
  EXPECT_FALSE(f->disabled) << "a kept object keeps the form's window enabled";
  EXPECT_FALSE(f->findObject(kNameField)->effectivelyActive());
  EXPECT_TRUE(noteField->effectivelyActive());
  inst->enableAllForms(true);
  EXPECT_TRUE(f->findObject(kNameField)->effectivelyActive());
  close();
}

// A client method that switches a subform to a class the server has to
// send halts until the class is there; its next line runs after the reply.
TEST_F(TwexSubform, AMethodSwitchingASubformsClassGoesOnOnceTheClassCame) {
  addOther();
  addSubform("rfNote");
  greet("set $cinst.$objs.notes.$classname to 'rfOther'\nset answer to 'after'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
  EXPECT_TRUE(inst->click(30, 70));
  EXPECT_EQ(answer->shown(), "waiting") << "halted until the class comes";
  ASSERT_TRUE(settle());
  ASSERT_TRUE(subformObject()->subform);
  EXPECT_EQ(subformObject()->subform->className, "rfOther");
  EXPECT_EQ(answer->shown(), "after");
  close();
}

// The first class a subform shows takes the rectangle the design gave the
// field: its floating objects follow the difference from the class's
// design (what its objects take, without one).
TEST_F(TwexSubform, TheFirstClassTakesTheFieldsSizeAndItsFloatingObjectsFollow) {
  constexpr int32_t kMovesAcross = 2;
  const int32_t wide = shopclass("rfWide", kFmtRemoteForm);
  fldval task = textValue("rtOrders");
  ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(wide, 13, task), 0);
  fieldmaker::addfieldin(*tqappfileStd::openstore(shop), 1, "mover", nullptr, 0, wide, 0, 0, 0, [&](crbtype* r) {
    r->setlong(convrec::kObjLeft, 4);
    r->setlong(convrec::kObjTop, 4);
    r->setlong(convrec::kObjWidth, 60);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(21, kMovesAcross);
  });
  addSubform("rfWide");
  greet("set answer to 'clicked'", true);
  // The field's inside is 138 by 38: 38 more than a design 100 wide, 58
  // more than the 80 the object and the margin take.
  for (const auto& [designed, left] : {std::pair{true, 42}, std::pair{false, 62}}) {
    {
      classholder held(fmtref{shop, wide});
      ASSERT_NE(held.get(), nullptr);
      ASSERT_TRUE(wrprops::setwbnd(*held.get(), designed ? qrect{0, 0, 30, 100} : qrect{}));
      ASSERT_EQ(held->save(1), 0);
    }
    cacheArrClass::clearAllCachedData();
    std::filesystem::remove_all(cache + "/formcache");
    ASSERT_TRUE(open()) << client->lastMessage();
    ASSERT_TRUE(subformObject() && subformObject()->subform);
    tTWEXform* shown = subformObject()->subform.get();
    EXPECT_EQ(std::tuple(shown->width, shown->height), std::tuple(138, 38));
    EXPECT_EQ(std::tuple(shown->findObject(1)->left, shown->findObject(1)->top), std::tuple(left, 4)) << designed;
    close();
  }
}

// A method asked of a subform that the form holding it has none for is
// looked for among the form methods of the class the subform shows.
TEST_F(TwexSubform, ASubformsMethodsAreThoseOfTheClassItShows) {
  addSubform("rfNote");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* holder = client->inst()->currentForm();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"$setnote", true}, {"$SETNOTE", true}, {"$nosuch", false}};
  for (const auto& c : cases) {
    const std::string name = c.name;
    method_info info;
    EXPECT_EQ(TWEX_FindMethod(holder, sub, 0, 999, 0, &name, 0, info), c.found ? 1 : 0) << c.name;
    EXPECT_EQ(info.form, c.found ? sub->subform.get() : nullptr) << c.name;
    EXPECT_EQ(info.object, nullptr) << "the class's own method: no object";
    if (!c.found) continue;
    ASSERT_NE(info.method, nullptr);
    EXPECT_EQ(info.level, info.method->level);
    EXPECT_EQ(std::pair(info.idA, info.idB), std::pair(info.method->idA, info.method->idB));
  }
  const std::string setnote = "$setnote";
  method_info info;
  EXPECT_EQ(TWEX_FindMethod(holder, nullptr, 0, 999, 0, &setnote, 0, info), 0) << "not a method of the holder itself";
  close();
}

// A form's place and size (401 to 404) are refused for a top-level form;
// the class a subform shows answers and takes its subform's.
TEST_F(TwexSubform, ASubformsClassHasItsSubformsPlace) {
  addSubform("rfNote");
  greet("set answer to 'clicked'", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXform* top = client->inst()->currentForm();
  tTWEXsubform* sub = subformObject();
  ASSERT_TRUE(sub && sub->subform);
  tTWEXform* shown = sub->subform.get();
  fldval v = numberValue(30);
  EXPECT_EQ(TWEX_SetProperty(top, nullptr, 401, &v), 0) << "a top-level form";
  for (const auto& [attribute, expected] : {std::pair{401, 20}, std::pair{402, 200}, std::pair{403, 40},
                                            std::pair{404, 140}}) {
    fldval got;
    ASSERT_EQ(TWEX_GetProperty(shown, nullptr, attribute, &got), 1) << attribute;
    EXPECT_EQ(got.getlong(), expected) << attribute;
  }
  ASSERT_EQ(TWEX_SetProperty(shown, nullptr, 401, &v), 1);
  EXPECT_EQ(sub->top, 30) << "the subform moved";
  close();
}

TEST_F(TwexSubform, ADoMethodTargetRunsTheSubformsMethodOnTheClient) {
  addSubform("rfNote");
  for (const char* line : {"do $cinst.$objs.notes.$setnote('hi')", "set s to '$objs.notes.$setnote'\ndo [s] ('hi')"}) {
    greet(std::string(line) + "\nset answer to 'after'", true, {{"s", kCharacter}});
    ASSERT_TRUE(open()) << client->lastMessage();
    ASSERT_TRUE(subformObject() && subformObject()->subform);
    EXPECT_EQ(greetAnn(), 0) << line << ": nothing goes to the server";
    EXPECT_EQ(subformObject()->subform->findObject(kNoteField)->shown(), "hi") << line;
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "after") << line;
    close();
  }
}

TEST_F(TwexClientMethods, ADoMethodTargetOfASubformsMethodIsCheckedOnTheClient) {
  const struct {
    const char* target;
    int32_t code;
  } cases[] = {
      {"$objs.greet", 25156},         // no second separator
      {"$objs.greet.", 25156},        // an empty method name
      {"$objs..$event", 25156},       // an empty subform name
      {"$objs.greet.event", 25158},   // a public method's name lacks its "$"
      {"$objs.nosuch.$event", 25156}, // the client holds no subform of that name
      {"$OBJS.greet.$event", 25156},  // the greet button is no subform
  };
  for (const auto& c : cases) {
    greet(std::string("set answer to 'before'\nset s to '") + c.target + "'\ndo [s]\nset answer to 'after'", true,
          {{"s", kCharacter}});
    ASSERT_TRUE(open()) << client->lastMessage();
    traceClear();
    EXPECT_EQ(greetAnn(false), 1) << c.target << ": the error was reported";
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "before") << c.target;
    ASSERT_TRUE(settle());
    str255 text;
    rstr(c.code, text);
    const std::vector<std::string> lines = traceLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(std::string(text.view())) != std::string::npos; }))
        << c.target << " reports " << c.code;
    close();
  }
}

TEST_F(TwexClientMethods, AReferenceVariableIsMadeToReferToAnObjectOnTheClient) {
  // Referred to, the object becomes the current field through the
  // reference; a second reference made from the first names it too.
  greet("make r refer to $cinst.$objs.answer\nmake q refer to r\nset answer to $cinst.$setcurfield(q)", true,
        {{"r", kItemref}, {"q", kItemref}});
  ASSERT_TRUE(open()) << client->lastMessage();
  EXPECT_EQ(greetAnn(false), 0);
  tTWEXform* f = client->inst()->currentForm();
  EXPECT_EQ(f->findObject(kAnswerField)->shown(), "yes");
  EXPECT_EQ(client->inst()->curField(), f->findObject(kAnswerField));
  close();
  // What designates no item, or a variable that cannot hold a reference,
  // stops the method with 25201.
  for (const auto& [text, local] : {std::pair{"make r refer to customer", kItemref},
                                    std::pair{"make r refer to $cinst.$objs.answer", kInteger}}) {
    greet(std::string("set answer to 'before'\n") + text + "\nset answer to 'after'", true, {{"r", local}});
    ASSERT_TRUE(open()) << client->lastMessage();
    traceClear();
    EXPECT_EQ(greetAnn(false), 1) << text << ": the error was reported";
    EXPECT_EQ(client->inst()->currentForm()->findObject(kAnswerField)->shown(), "before") << text;
    ASSERT_TRUE(settle());
    str255 expected;
    rstr(25201, expected);
    const std::vector<std::string> lines = traceLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(std::string(expected.view())) != std::string::npos; }))
        << text;
    close();
  }
}

TEST_F(TwexClientMethods, AMessageIsSentOnToAnObjectsMethodOnTheClient) {
  // The event goes on to the answer field's own event method, with the
  // event's parameters.
  storetext(shop, form, kAnswerField, 0, "$event", "set answer to concat('forwarded ',evcode)");
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 0, true);
  EXPECT_EQ(shownAfterGreet("send to $cinst.$objs.answer\nset customer to 'sent'"), "forwarded 5");
  // A named message goes to the object's method of that name, its value
  // back to the line's field and to the method that got the message.
  const char* flagged = "\nif flag true\nset answer to concat(n,' set')\nelse\nset answer to 'clear'\nend if";
  storetext(shop, form, 0, 3, "$relay", std::string("send to $cinst.$objs.answer into n") + flagged,
            {{"p", kInteger}, {"n", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(0, 3, true);
  storetext(shop, form, kAnswerField, 1, "$relay", "Return p*3", {{"p", kInteger}}, 1);
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 1, true);
  EXPECT_EQ(shownAfterGreet("set count to $cinst.$relay(5)\nset answer to concat(answer,'/',count)"), "15 set/15");
  // An object without the method, and what designates no item, take
  // nothing: the flag stays clear and the method goes on.
  for (const char* target : {"$cinst.$objs.customer", "customer"}) {
    storetext(shop, form, 0, 3, "$relay", std::string("send to ") + target + " into n" + flagged,
              {{"p", kInteger}, {"n", kInteger}}, 1);
    EXPECT_EQ(shownAfterGreet("do $cinst.$relay(5)"), "clear") << target;
  }
}

TEST_F(TwexClientMethods, TheFormItemsOwnMethodsRunOnTheClient) {
  greet("set count to $cinst.$showmessage(concat('Hello ',customer),'Shop')\n"
        "set count to count+$cinst.$setcurfield('answer')\n"
        "set count to count+$cinst.$openurl(concat('http://shop.test/',chr(34),'a',chr(34),chr(9)))\n"
        "set answer to count",
        true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  EXPECT_EQ(greetAnn(), 0);
  EXPECT_EQ(client->lastMessage(), "Hello Ann");
  EXPECT_EQ(client->lastTitle(), "Shop");
  EXPECT_EQ(inst->curField(), inst->currentForm()->findObject(kAnswerField));
  EXPECT_EQ(client->redirect(), "http://shop.test/%22a%22%09") << "control characters and quotes escaped";
  EXPECT_EQ(inst->currentForm()->findObject(kAnswerField)->shown(), "3");
  close();
}

TEST_F(TwexClientMethods, AnItemReferenceToAnObjectNamesItUntilItsFormCloses) {
  greet("set answer to customer", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXexec* exec = inst->executor();
  ASSERT_NE(exec, nullptr);
  tTWEXform* f = inst->currentForm();
  tTWEXobj* answer = f->findObject(kAnswerField);
  fldval ref;
  EXPECT_FALSE(exec->getObjectRef(ref, nullptr, answer)) << "no form, no reference";
  ASSERT_TRUE(exec->getObjectRef(ref, f, answer));
  ASSERT_EQ(ref.gettype(), kItemref);
  tTWEXform* gotForm = nullptr;
  tTWEXobj* gotObject = nullptr;
  ASSERT_TRUE(exec->getObject(ref, gotForm, gotObject));
  EXPECT_EQ(gotForm, f);
  EXPECT_EQ(gotObject, answer);
  std::string text;
  ASSERT_TRUE(exec->getItemRefText(ref, &text, f, answer));
  EXPECT_EQ(text.rfind("$clientnotation.", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 13), ".$objs.answer") << text;

  // The token form and back: the same path.
  uchar tokens[256];
  int32_t length = 0;
  ASSERT_TRUE(exec->tokenize(ref, false, tokens, sizeof tokens, length));
  ASSERT_GT(length, 0);
  fldval back;
  int32_t end = 0;
  exec->setFromItemToken(back, tokens, length, 0, end);
  EXPECT_EQ(end, length) << "read to the token's end";
  ASSERT_EQ(back.gettype(), kItemref);
  std::string backText;
  EXPECT_TRUE(exec->getItemRefText(back, &backText, f, nullptr));
  EXPECT_EQ(backText, text);
  fldval cut;
  exec->setFromItemToken(cut, tokens, length - 1, 0, end);
  EXPECT_EQ(end, 0) << "a token cut short is not read past its bytes";
  EXPECT_TRUE(cut.isnull());
  EXPECT_EQ(cut.getliveitem(), nullptr);

  // A value holding no form item, and a plain value item, answer 0 and
  // leave what they were given.
  fldval number;
  number.setlong(5);
  gotForm = nullptr;
  EXPECT_FALSE(exec->getObject(number, gotForm, gotObject));
  EXPECT_EQ(gotForm, nullptr);
  fldval plain;
  plain.setitemref(tqitemref::makefldval(number), 1);
  EXPECT_FALSE(exec->getItemRefText(plain, &text, f, nullptr));
  fldval formRef;
  ASSERT_TRUE(exec->getObjectRef(formRef, f, nullptr));
  ASSERT_TRUE(exec->getObject(formRef, gotForm, gotObject));
  EXPECT_EQ(gotObject, nullptr) << "the form's own item";

  // The item's own attributes: 0 a reference to a new item naming the
  // same object, 132 (on the client) 1.
  tqitemref* item = ref.getliveitem();
  ASSERT_NE(item, nullptr);
  fldval self, onClient;
  ASSERT_TRUE(item->value(0, 0, 0, locptype{}, 0, 0, nullptr, 0, self, 0));
  ASSERT_TRUE(exec->getObject(self, gotForm, gotObject));
  EXPECT_EQ(gotObject, answer);
  EXPECT_NE(self.getliveitem(), item) << "a new item";
  ASSERT_TRUE(item->value(132, 0, 0, locptype{}, 0, 0, nullptr, 0, onClient, 0));
  EXPECT_EQ(onClient.getlong(), 1);

  // Once the client (and its forms) are gone the item names nothing.
  close();
  tqiForminst* kept = tqiForminst::of(ref);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->form(), nullptr) << "the closed form's object is named no more";
  EXPECT_EQ(kept->object(), nullptr);
}

// The form item's requests: the communication time-out (never below 60
// seconds, the host keeping it), the objects group's members by name, by
// ident, first and next, and the form's own methods asked as attributes.
TEST_F(TwexClientMethods, TheFormItemAnswersItsRequests) {
  greet("set answer to customer", true);
  ASSERT_TRUE(open()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXform* f = inst->currentForm();
  fldval formRef;
  ASSERT_TRUE(inst->executor()->getObjectRef(formRef, f, nullptr));
  tqitemref* item = formRef.getliveitem();
  ASSERT_NE(item, nullptr);
  const locptype here{};
  // A request with its parameters as values.
  const auto ask = [&](short attribute, short op, std::vector<fldval> params, fldval& result) {
    std::vector<fldval*> array;
    for (auto& p : params) array.push_back(&p);
    valpasstype vp(item, here, reinterpret_cast<uchar*>(array.data()), -static_cast<int32_t>(array.size()));
    if (array.empty()) vp = valpasstype(item, here, nullptr, 0);
    return item->value1(attribute, op, 0, vp, result);
  };
  const auto number = numberValue;
  const auto text = textValue;
  fldval r;
  for (const auto& [set, kept] : {std::pair{30, 60}, std::pair{90, 90}, std::pair{60, 60}}) {
    ASSERT_TRUE(ask(946, 9, {number(set)}, r)) << set;
    EXPECT_EQ(client->timeout(), kept) << set;
    ASSERT_TRUE(ask(946, 0, {}, r));
    EXPECT_EQ(r.getlong(), kept);
  }
  ASSERT_TRUE(ask(946, 10, {}, r));
  EXPECT_EQ(r.getlong(), 1) << "the time-out may be assigned";

  tTWEXobj* answer = f->findObject(kAnswerField);
  tTWEXobj* first = f->findObject(kNameField);
  const auto named = [&](fldval& v) {
    tqiForminst* found = tqiForminst::of(v);
    return found ? found->object() : nullptr;
  };
  ASSERT_TRUE(ask(151, 40, {text("ANSWER")}, r));
  EXPECT_EQ(named(r), answer) << "by name, ignoring case";
  ASSERT_TRUE(ask(151, 41, {number(answer->ident)}, r));
  EXPECT_EQ(named(r), answer);
  EXPECT_TRUE(r.getliveitem()->bynumber()) << "found by ident, named by ident";
  ASSERT_TRUE(ask(151, 42, {}, r));
  EXPECT_EQ(named(r), first);
  fldval firstRef = r;
  ASSERT_TRUE(ask(151, 47, {firstRef}, r));
  EXPECT_EQ(named(r), f->findObject(kGreetButton));
  ask(151, 40, {text("nosuch")}, r);
  EXPECT_EQ(named(r), nullptr) << "no such object";
  ask(152, 40, {text("answer")}, r);
  EXPECT_EQ(named(r), nullptr) << "the group with background objects is not searched by name";

  // Every request of the field information tells of an item reference.
  for (const short op : {short{0}, short{9}}) {
    ASSERT_TRUE(ask(4, op, {}, r));
    EXPECT_EQ(r.getlong(), kItemref) << op;
  }
  ASSERT_TRUE(ask(5, 0, {}, r));
  EXPECT_EQ(r.getlong(), 0);
  // An object is a member of the form's objects group, which finds it by
  // name; the form is a member of no group of the client's.
  fldval answerRef;
  ASSERT_TRUE(ask(151, 40, {text("answer")}, answerRef));
  tqitemref* answerItem = answerRef.getliveitem();
  ASSERT_NE(answerItem, nullptr);
  const auto askOf = [&](tqitemref* of, short attribute, short op, std::vector<fldval> params, fldval& result) {
    std::vector<fldval*> array;
    for (auto& p : params) array.push_back(&p);
    valpasstype vp(of, here, array.empty() ? nullptr : reinterpret_cast<uchar*>(array.data()),
                   -static_cast<int32_t>(array.size()));
    return of->value1(attribute, op, 0, vp, result);
  };
  fldval group;
  ASSERT_TRUE(askOf(answerItem, 24, 0, {}, group));
  tqitemref* groupItem = group.getliveitem();
  ASSERT_NE(groupItem, nullptr);
  EXPECT_EQ(groupItem->anum(), 151);
  ASSERT_TRUE(askOf(groupItem, 151, 40, {text("greet")}, r));
  EXPECT_EQ(named(r), f->findObject(kGreetButton)) << "the group is the form's";
  // The object's properties: asked, assigned (the result whether it took
  // the value) and assignable.
  ASSERT_TRUE(askOf(answerItem, 506, 9, {number(0)}, r));
  EXPECT_TRUE(twexec::truth(r));
  EXPECT_FALSE(answer->enabled);
  ASSERT_TRUE(askOf(answerItem, 506, 0, {}, r));
  EXPECT_FALSE(twexec::truth(r));
  ASSERT_TRUE(askOf(answerItem, 506, 10, {}, r));
  EXPECT_EQ(r.getlong(), 1);
  ASSERT_TRUE(askOf(answerItem, 506, 9, {number(1)}, r));
  EXPECT_TRUE(answer->enabled);
  // The form takes no property from an item.
  ASSERT_TRUE(ask(506, 9, {number(0)}, r));
  EXPECT_FALSE(twexec::truth(r));

  ASSERT_TRUE(ask(960, 0, {text("Parcel sent"), text("Shop")}, r));
  EXPECT_EQ(client->lastMessage(), "Parcel sent");
  EXPECT_EQ(client->lastTitle(), "Shop");
  ASSERT_TRUE(ask(959, 0, {text("answer")}, r));
  EXPECT_EQ(inst->curField(), answer);
  close();
}

// ---------------------------------------------------------------- drag and drop

// The greet button dragged onto the answer field: both objects' event
// methods run on the client and note each event's code in their variable.
class TwexDragDrop : public TwexClientMethods {
 protected:
  void SetUp() override {
    TwexClientMethods::SetUp();
    if (HasFatalFailure()) return;
    greet("set customer to concat(customer,' ',evcode)", true);
    storetext(shop, form, kAnswerField, 0, "$event", "set answer to concat(answer,' ',evcode,':',evdragfrom)");
    instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 0, true);
    cacheArrClass::clearAllCachedData();
  }
  // The form open, the button draggable and the answer field taking
  // dropped objects; both variables cleared.
  bool ready() {
    if (!open()) return false;
    tTWEXform* f = client->inst()->currentForm();
    set(kGreetButton, 508, 1);
    set(kAnswerField, 509, 0x4000);
    for (const char* name : {"customer", "answer"}) {
      tTWEXform::ivar* v = f->findIvar(name);
      if (!v) return false;
      v->value.setchar(kCsetNative, reinterpret_cast<const uchar*>(""), 0, 0);
    }
    return true;
  }
  void set(short object, int32_t attribute, int32_t value) {
    fldval which, v;
    which.setlong(attribute);
    v.setlong(value);
    client->inst()->currentForm()->findObject(object)->setProperty(which, v);
  }
  std::string shown(short object) { return client->inst()->currentForm()->findObject(object)->shown(); }
};

TEST_F(TwexDragDrop, AButtonDroppedOnAFieldRunsTheirEventsOnTheClient) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  const int64_t sent = inst->sentMessages();
  ASSERT_TRUE(inst->click(30, 70));
  EXPECT_EQ(twexdrag::source(), inst->currentForm()->findObject(kGreetButton));
  EXPECT_TRUE(inst->mouseDrag(120, 40));
  EXPECT_EQ(twexdrag::target(), nullptr) << "the name field takes no drop";
  EXPECT_EQ(doGetCursor(), FLDdragDrop::kStandardNoDrop);
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_EQ(twexdrag::target(), inst->currentForm()->findObject(kAnswerField));
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "the drop cursor";
  EXPECT_TRUE(twexdrag::state() & twexdrag::kHighlighted);
  // The button's outline at the mouse, over the framed field.
  cairo_surface_t* s = picture(inst->currentForm());
  EXPECT_TRUE(golden::matches(s, "webclient_drag", {8, 40}));
  cairo_surface_destroy(s);
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(twexdrag::current(), nullptr) << "the drag is over";
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  // Start, will drop and end at the source; can drop (on the moves and
  // again at the drop) and the drop at the target, which learns the source.
  EXPECT_EQ(shown(kNameField), " 13 50 83");
  EXPECT_EQ(shown(kAnswerField), " 51:greet 51:greet 18:greet");
  EXPECT_EQ(inst->sentMessages(), sent) << "drag and drop never reach the server";
  close();
}

// A source with a drag icon its form's icon pages hold shows the icon at
// the mouse: alone, left of it and centred on it; with a dragged text,
// before the text. Without the icon on a page the outline shows instead.
TEST_F(TwexDragDrop, TheSourcesDragIconShowsAtTheMouse) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  constexpr int32_t kIcon = 7001;
  {
    std::unique_ptr<lsttype> list(wire::newlist(6));
    webclienttest::addIconPageRow(list.get(), 40, tTWEXiconPages::kFlagSmall, webclienttest::smallIconPage(), 1, kIcon);
    givePages(list.get());
  }
  tTWEXobj* button = inst->currentForm()->findObject(kGreetButton);
  // Reddish where the half-strength red square lies, the form's grey else.
  const auto red = [&](int x, int y) {
    cairo_surface_t* s = picture(inst->currentForm());
    cairo_surface_flush(s);
    uint32_t word = 0;
    std::memcpy(&word, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, sizeof word);
    cairo_surface_destroy(s);
    const int r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF;
    return r - g > 60;
  };
  const struct {
    int32_t icon;
    bool shown;
  } cases[] = {{kIcon, true}, {kIcon + 1, false}};
  for (const auto& c : cases) {
    button->dragIcon = c.icon;
    ASSERT_TRUE(inst->click(30, 70));
    ASSERT_TRUE(inst->mouseDrag(120, 40));
    // The 16-pixel icon's cell from (120 - 16 - 3, 40 - 8); its square 4
    // pixels in.
    EXPECT_EQ(red(101 + 6, 32 + 6), c.shown) << c.icon;
    EXPECT_FALSE(red(101 + 1, 32 + 1)) << "the page's white is left out";
    if (c.shown) {
      cairo_surface_t* s = picture(inst->currentForm());
      EXPECT_TRUE(golden::matches(s, "webclient_drag_icon", {8, 40}));
      cairo_surface_destroy(s);
    }
    EXPECT_TRUE(inst->mouseUp(120, 40));
  }
  close();
}

TEST_F(TwexDragDrop, HoldingControlPutsTheDragsImageAwayUntilItComesUp) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  ASSERT_TRUE(inst->click(30, 70));
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_TRUE(twexdrag::state() & twexdrag::kImageShown);
  setkeystate(kKeyPhysicalControl, true);
  EXPECT_TRUE(inst->mouseDrag(72, 114));
  EXPECT_FALSE(twexdrag::state() & twexdrag::kImageShown) << "the image is away while Control is held";
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  setkeystate(kKeyPhysicalControl, false);
  EXPECT_TRUE(inst->mouseDrag(72, 114));
  EXPECT_TRUE(twexdrag::state() & twexdrag::kImageShown) << "and back once it is up, where the mouse stayed";
  EXPECT_EQ(twexdrag::target(), inst->currentForm()->findObject(kAnswerField));
  EXPECT_TRUE(inst->mouseUp(72, 114));
  EXPECT_EQ(shown(kAnswerField).substr(shown(kAnswerField).size() - 8), "18:greet") << "the drop still happens";
  close();
}

TEST_F(TwexDragDrop, ASourcesOwnStandardCursorsShowOffAndOverATarget) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  tTWEXobj* button = inst->currentForm()->findObject(kGreetButton);
  constexpr uint32_t kStandard = 24;  // a standard cursor's number sits in the high byte
  const struct {
    uint32_t noDrop, drop;
    intptr_t off, over;
  } cases[] = {
      {0, 0, FLDdragDrop::kStandardNoDrop, kCursorArrow},
      {uint32_t{stdcursor::kWatch} << kStandard, uint32_t{stdcursor::kCross} << kStandard, stdcursor::kWatch,
       stdcursor::kCross},
      {0x00001234, 0x00005678, FLDdragDrop::kStandardNoDrop, kCursorArrow},  // library cursors no page holds
  };
  for (const auto& c : cases) {
    button->noDropCursor = c.noDrop;
    button->dropCursor = c.drop;
    ASSERT_TRUE(inst->click(30, 70));
    EXPECT_TRUE(inst->mouseDrag(120, 40));
    EXPECT_EQ(doGetCursor(), c.off) << c.noDrop;
    EXPECT_TRUE(inst->mouseDrag(70, 112));
    EXPECT_EQ(doGetCursor(), c.over) << c.drop;
    EXPECT_TRUE(inst->mouseUp(70, 112));
  }
  close();
}

// A library cursor of the source: made from its instance's cursor page
// (the colour variant's cell, its hot spot) while the drag is off a
// target; one no page holds leaves the drag's own cursor.
TEST_F(TwexDragDrop, ASourcesLibraryCursorComesFromItsCursorPage) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  constexpr int32_t kOwnCursor = 0x1234, kMissingCursor = 0x5678;
  {
    std::unique_ptr<lsttype> list(wire::newlist(6));
    // Hot spots of variants 0 to 3, the vertical place in the high half.
    const std::vector<uchar> spots = {0, 1, 0, 1, 0, 3, 0, 5, 0, 6, 0, 6, 0, 7, 0, 7};
    webclienttest::addIconPageRow(list.get(), 41, tTWEXiconPages::kFlagCursors, webclienttest::cursorPage(), 0,
                                  kOwnCursor, 0, spots);
    givePages(list.get());
  }
  tTWEXobj* button = inst->currentForm()->findObject(kGreetButton);
  button->noDropCursor = kOwnCursor;
  button->dropCursor = kMissingCursor;
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(120, 40));
  const intptr_t made = doGetCursor();
  ASSERT_GT(made, stdcursor::kLast) << "a made cursor";
  const auto* c = reinterpret_cast<const GDIcursor*>(made);
  EXPECT_EQ(c->hot.v, 3);
  EXPECT_EQ(c->hot.h, 5) << "the colour variant's hot spot";
  ASSERT_NE(c->pixmap, nullptr);
  EXPECT_EQ(GDIpixelColour(*c->pixmap, 6, 6) & 0xFFFFFF, 0xFF0000u) << "the red square of its cell";
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "the drop cursor no page holds: the drag's own";
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  close();
}

TEST_F(TwexDragDrop, WhatTheSourceDragsReachesTheTargetAndShowsAtTheMouse) {
  // 97 characters: "drag me " twelve times and "!".
  greet("on event kEvDrag\nset evdragvalue to concat('drag me drag me drag me drag me drag me drag me ','drag me drag me drag me drag me drag me drag me ','!')", true);
  storetext(shop, form, kAnswerField, 0, "$event",
            "on event kEvDrop\nset answer to concat(len(evdragvalue),' ',evdragtype,' ',right(evdragvalue,3))");
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  ASSERT_TRUE(ready()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(40, 104));
  const std::string image = twexdrag::imageText();
  ASSERT_EQ(image.size(), 83u) << "80 characters and an ellipsis: " << image;
  EXPECT_EQ(image.substr(image.size() - 3), "...");
  cairo_surface_t* s = picture(inst->currentForm());
  EXPECT_TRUE(golden::matches(s, "webclient_drag_text", {8, 40}));
  cairo_surface_destroy(s);
  EXPECT_TRUE(inst->mouseUp(40, 104));
  EXPECT_EQ(shown(kAnswerField), "97 1 e !") << "the whole value and the drag mode";
  close();
}

TEST_F(TwexDragDrop, TheRightButtonDropsNothingAndAStillDragIsAClick) {
  ASSERT_TRUE(ready()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(30, 110));
  EXPECT_TRUE(inst->rightButton(30, 110));
  EXPECT_EQ(shown(kNameField), " 13 83") << "no will drop, still the end";
  EXPECT_EQ(shown(kAnswerField), " 51:greet") << "no drop";
  EXPECT_FALSE(inst->rightButton(30, 110)) << "no drag left to end";

  // Let go where it went down: the drag ends and the button has its click.
  set(kAnswerField, 509, 0);
  ASSERT_TRUE(inst->click(30, 70));
  inst->mouseUp(30, 70);
  EXPECT_EQ(shown(kNameField), " 13 83 13 83 5");

  // An object without a drag mode is clicked at once.
  set(kGreetButton, 508, 0);
  ASSERT_TRUE(inst->click(30, 70));
  EXPECT_EQ(twexdrag::current(), nullptr);
  EXPECT_EQ(shown(kNameField), " 13 83 13 83 5 5");
  close();
}

// A web component answers first whether its object takes a drop, over
// the object's own drop settings; a code it leaves is the object's.
TEST_F(TwexDragDrop, AComponentDecidesWhetherItsObjectTakesTheDrop) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  set(kCounter, 509, 0x4000);
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_NE(twexdrag::current(), nullptr);
  EXPECT_TRUE(inst->mouseDrag(40, 250));
  EXPECT_EQ(twexdrag::target(), nullptr) << "its component refuses the drop (an even count)";
  fldval result;
  const std::string name = "$increase";
  ASSERT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
  EXPECT_TRUE(inst->mouseDrag(42, 251));
  EXPECT_EQ(twexdrag::target(), counter) << "and then takes it (odd)";
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_EQ(twexdrag::target(), inst->currentForm()->findObject(kAnswerField)) << "an object without a component";
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(twexdrag::current(), nullptr);
  close();
}

// The component of the object a drop went on is told it succeeded; a drop
// elsewhere tells it nothing.
TEST_F(TwexDragDrop, TheTargetsComponentIsToldTheDropSucceeded) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  set(kCounter, 509, 0x4000);
  const std::string name = "$increase";
  fldval result;
  const auto count = [&] {
    EXPECT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
    return static_cast<int32_t>(result.getlong());
  };
  ASSERT_EQ(count(), 1) << "an odd count: the counter takes drops";
  ASSERT_TRUE(inst->click(30, 70));
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(count(), 2) << "a drop on another object leaves it untold";
  EXPECT_EQ(count(), 3);
  ASSERT_TRUE(inst->click(30, 70));
  EXPECT_TRUE(inst->mouseDrag(40, 250));
  ASSERT_EQ(twexdrag::target(), counter);
  EXPECT_TRUE(inst->mouseUp(40, 250));
  EXPECT_EQ(twexdrag::current(), nullptr);
  EXPECT_EQ(count(), 1004) << "told of the drop on it, the counter added its bonus";
  close();
}

// A source's component may carry out the drop itself: the form's will-drop,
// drop and end events then do not run; left to the object, they do.
TEST_F(TwexDragDrop, ASourcesComponentMayCarryOutTheDropItself) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  set(kCounter, 508, 1);
  const std::string name = "$increase";
  fldval result;
  const auto count = [&] {
    EXPECT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
    return static_cast<int32_t>(result.getlong());
  };
  ASSERT_EQ(count(), 1) << "odd: the counter drops by itself";
  ASSERT_TRUE(inst->click(40, 250));
  ASSERT_EQ(twexdrag::source(), counter);
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_EQ(twexdrag::target(), inst->currentForm()->findObject(kAnswerField));
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(twexdrag::current(), nullptr);
  EXPECT_EQ(count(), 10002) << "the component carried the drop out";
  EXPECT_EQ(shown(kAnswerField), " 51:counter") << "no drop event at the target";
  ASSERT_TRUE(inst->click(40, 250));
  EXPECT_TRUE(inst->mouseDrag(70, 112));
  EXPECT_TRUE(inst->mouseUp(70, 112));
  EXPECT_EQ(count(), 10003) << "even: left to the object";
  EXPECT_EQ(shown(kAnswerField), " 51:counter 51:counter 51:counter 18:counter");
  close();
}

// A component may scroll its object by itself while a drag rests near it,
// a step each 7 ticks; its answer of no step ends the scrolling.
TEST_F(TwexDragDrop, AComponentScrollsItsObjectWhileADragRestsOverIt) {
  constexpr short kCounter = 5;
  addCounter(kCounter);
  ASSERT_TRUE(ready()) << client->lastMessage();
  const freecursor cursor;
  tTWEXinst* inst = client->inst();
  tTWEXobj* counter = inst->currentForm()->findObject(kCounter);
  ASSERT_TRUE(counter && counter->ext && counter->ext->loaded());
  const std::string name = "$increase";
  fldval result;
  const auto count = [&] {
    EXPECT_TRUE(counter->ext->callMethod(0, &name, nullptr, result));
    return static_cast<int32_t>(result.getlong());
  };
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(40, 250));
  EXPECT_FALSE(twexdrag::tick(0)) << "an even count: the counter does not scroll";
  ASSERT_EQ(count(), 1);
  EXPECT_FALSE(twexdrag::tick(100)) << "asked, it may scroll: the first step waits";
  EXPECT_FALSE(twexdrag::tick(150));
  EXPECT_TRUE(twexdrag::tick(230)) << "a step after 7 ticks";
  EXPECT_EQ(count(), 22) << "asked twice to scroll, 10 each time";
  EXPECT_FALSE(twexdrag::tick(400)) << "an even count ends the scrolling";
  EXPECT_FALSE(twexdrag::tick(600));
  EXPECT_EQ(count(), 23);
  inst->mouseUp(40, 250);
  EXPECT_EQ(twexdrag::current(), nullptr);
  close();
}

TEST_F(TwexDragDrop, ADropTheServerAskedForWithoutAClientMethodIsRefusedWithAWarning) {
  instfmt(fmtref{shop, form}).setClientExec(kAnswerField, 0, false);
  cacheArrClass::clearAllCachedData();
  std::filesystem::remove_all(cache + "/formcache");
  ASSERT_TRUE(ready()) << client->lastMessage();
  tTWEXinst* inst = client->inst();
  tTWEXobj* answer = inst->currentForm()->findObject(kAnswerField);
  std::vector<std::string> told;
  client->asker = [&](const std::string&, const std::string& text, bool) {
    told.push_back(text);
    return 0;
  };
  // The drop event is asked for: the source hears that a drop will come,
  // the drop is refused, and the user is warned.
  answer->events = {-18};
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(30, 110));
  EXPECT_EQ(twexdrag::target(), answer) << "the can-drop event was not asked for";
  EXPECT_TRUE(inst->mouseUp(30, 110));
  EXPECT_EQ(shown(kNameField), " 13 50 83");
  EXPECT_EQ(shown(kAnswerField), "");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("no client method"), std::string::npos) << told[0];
  // The can-drop event as well: no target on either move, one warning.
  answer->events = {-51, -18};
  ASSERT_TRUE(inst->click(30, 70));
  ASSERT_TRUE(inst->mouseDrag(30, 110));
  ASSERT_TRUE(inst->mouseDrag(34, 112));
  EXPECT_EQ(twexdrag::target(), nullptr);
  EXPECT_TRUE(inst->mouseUp(34, 112));
  EXPECT_EQ(shown(kNameField), " 13 50 83 13 83");
  EXPECT_EQ(told.size(), 2u) << "once a drag";
  client->asker = nullptr;
  close();
}

}  // namespace
