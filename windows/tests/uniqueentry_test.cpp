// OK of an entry for a prepared insert against a real data file: an entry
// field that checks its value's uniqueness keeps the wait going, with its
// message, while a record in the index holds the value already; wherever
// the field stands in the window.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/clipbd.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/tqcfld.h"
#include "engine/tqcseqn.h"
#include "engine/method/datafiles.h"
#include "engine/tests/methodtext.h"
#include "fields/fieldedwc.h"
#include "fields/tqfedit.h"
#include "platform/tests/tempdir.h"
#include "windows/edata.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

constexpr int32_t kOK = 24;
constexpr int32_t kCancel = 25;
constexpr int32_t kPeople = 1;
constexpr short kName = 1;

// Records the messages shown, and answers the rest as the program would.
class shownmessages : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

class UniqueEntry : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    if (HasFatalFailure()) return;
    folder = maketempdir("uniqentry");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(dmConnect(connection), 0);
    savedtrans = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
    ASSERT_EQ(dfOpen(folder + "/people.df", "people", 1, 1, chan), 0);
    threadGMvars::current().curdata = chan;
    libloc.app = host.get();
    short err = 0;
    def = new rdeftype(err);
    methodtext::addfield(*def, kName, "name", methodtext::ftype(kCharacter, 20));
    def->setind(1, kName, 0, 0, 0, 0, 0);
    def->buildnameind();
    const str255 n("people", kCsetNative);
    ASSERT_TRUE(vtSetfileno(libloc, kPeople, n, def));
    ASSERT_EQ(dmcSetfileno(libloc, kPeople, n, kDmdReadWrite, chan, 0), 0);
    tqclf* c = dmcFindclf(libloc, kPeople);
    ASSERT_NE(c, nullptr);
    c->setffmt(new rdeftype(def, err));
    declared = true;
    {
      // The slot of the records, with the index.
      ttrans own;
      str255 slotname(n);
      ASSERT_NE(chan->dbase()->newslot(own.trans(), slotname, def, 0, 0), nullptr);
    }
    // One record, "anna", stored.
    fldfnxn file = ref(0);
    fldfnxn name = ref(kName);
    ASSERT_EQ(dmcPreptrans(file, 0), 0);
    dmcClearcrb(file);
    put("anna");
    ASSERT_EQ(dmcUpdateall(1, file, 0), 0);
    ASSERT_EQ(dmcFinishtrans(1, 0), 0);
    previousapp = setappservice(&messages);
  }
  void TearDown() override {
    setappservice(previousapp);
    if (dmcTransprepared()) dmcFinishtrans(0, 0);
    if (declared) dmcDelfileno(libloc, kPeople);
    dfClose(nullptr);
    threadGMvars::current().curdata = nullptr;
    threadDMvars::current().currtrans = savedtrans;
    delete def;
    if (connection) dmDisconnect(connection);
    fieldsfx::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }
  fldfnxn ref(short xn) {
    fldfnxn f;
    f.set(libloc, kPeople, xn);
    return f;
  }
  void put(const std::string& text) {
    fldfnxn name = ref(kName);
    fldval v;
    v.setchar(str255(text.c_str(), kCsetNative), 0);
    ASSERT_EQ(dmcPutfval(name, v), 0);
  }

  std::string folder;
  tqclient* connection = nullptr;
  tqtrans* savedtrans = nullptr;
  tqchan* chan = nullptr;
  locptype libloc;
  rdeftype* def = nullptr;
  bool declared = false;
  shownmessages messages;
  appservice* previousapp = nullptr;
};

// OK with a prepared insert: a field that checks uniqueness (its class
// record's option, or set on the field) and holds a value already in the
// index shows 8207 and the wait goes on; a new value, a field that finds
// on entry instead, and an entry without a prepared insert end the wait.
// The field counts after a push button and inside a container too.
TEST_F(UniqueEntry, ADuplicateValueKeepsTheEntryGoing) {
  constexpr short kOKButton = 5;
  constexpr short kUnique = 6;
  addfield(kOKButton, "okb", nullptr, 0, 0, kPushButtonType, 0, 1);
  addfield(kUnique, "uniq", nullptr, 0, 0, 0, 0x10);
  const short m = instfmt(fmtref{host.get(), worker}).getscnt(0);
  method(worker, 0, "$edit", "wait for entry");
  struct row {
    short field;
    uchar options;  // set on the field (0: as its record says)
    const char* value;
    bool prepared;
    bool duplicate;
  } rows[] = {
      {kUnique, 0, "anna", true, true},
      {kUnique, 0, "bob", true, false},
      {kUnique, 0, "anna", false, false},
      {kInner, tqfEdit::uniqueCheck, "anna", true, true},
      {kFa, tqfEdit::uniqueCheck | tqfEdit::findOnEntry, "anna", true, false},
      {kFa, 0, "anna", true, false},
  };
  for (const row& r : rows) {
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(r.field));
    ASSERT_NE(edit, nullptr);
    if (r.field == kUnique) {
      EXPECT_EQ(edit->dataflags(), tqfEdit::uniqueCheck) << "from the record";
    }
    if (r.options) edit->setdataflags(r.options);
    edit->setdataname(ref(kName));
    fldfnxn file = ref(0);
    if (r.prepared) {
      ASSERT_EQ(dmcPreptrans(file, 0), 0);
      dmcClearcrb(file);
    }
    put(r.value);
    mainStack->push(new tqcSeqn(task, fmtref{host.get(), worker}, 0, 0, m));
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    ASSERT_NE(tqcEdmode::topmost(mainStack), nullptr);
    messages.shown.clear();
    tqcFld ok(kOK, nullptr, nullptr, 0);
    EXPECT_EQ(fieldevents().send(ok), 0);
    const bool stillwaiting = tqcEdmode::topmost(mainStack) != nullptr &&
                              !static_cast<tqcEdata*>(tqcEdmode::topmost(mainStack))->isdone();
    EXPECT_EQ(stillwaiting, r.duplicate) << r.field << " " << r.value << " " << r.prepared;
    EXPECT_EQ(messages.shown, r.duplicate ? std::vector<int32_t>{kMsgDuplicateValue} : std::vector<int32_t>{})
        << r.field << " " << r.value;
    if (stillwaiting) {
      tqcFld cancel(kCancel, nullptr, nullptr, 0);
      EXPECT_EQ(fieldevents().send(cancel), 0);
    }
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_TRUE(mainStack->empty());
    if (dmcTransprepared()) dmcFinishtrans(0, 0);
    run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  }
}

// Leaving a field checks what was typed against the variable's index: a
// unique field refuses a value another record holds (8207), a field that
// finds on entry refuses one no record holds (8202); either puts the old
// value back and keeps the focus with the message shown, unless Cancel
// caused the leave. A value found loads its record; an empty one leaves
// the file with no current record.
TEST_F(UniqueEntry, LeavingAFieldChecksItsValueAgainstTheIndex) {
  constexpr short kEntry = 6;
  constexpr int32_t kLeave = 4;
  constexpr int32_t kNoRecord = 8202;
  addfield(kEntry, "entry", nullptr, 0, 0, 0, 0);
  struct row {
    uchar options;
    const char* typed;
    int32_t refused;  // the message shown, 0 when accepted
    const char* stored;
    bool hasrecord;
    int32_t cause;  // the event the leave wraps (0: none)
  } rows[] = {
      {tqfEdit::uniqueCheck, "anna", kMsgDuplicateValue, "carl", false, 0},
      {tqfEdit::uniqueCheck, "bob", 0, "bob", false, 0},
      {tqfEdit::findOnEntry, "anna", 0, "anna", true, 0},
      {tqfEdit::findOnEntry, "zed", kNoRecord, "carl", false, 0},
      {tqfEdit::findOnEntry, "", 0, "", false, 0},
      {0, "anna", 0, "anna", false, 0},
      // Left by Cancel, a refused value is dropped without a word.
      {tqfEdit::uniqueCheck, "anna", 0, "carl", false, kCancel},
      {tqfEdit::uniqueCheck, "anna", kMsgDuplicateValue, "carl", false, kOK},
  };
  for (const row& r : rows) {
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    w->setedenabled(1);
    auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kEntry));
    ASSERT_NE(edit, nullptr);
    edit->setdataflags(r.options);
    edit->setdataname(ref(kName));
    fldfnxn file = ref(0);
    dmcClearcrb(file);
    put("carl");
    edit->udSetData(1);
    ASSERT_TRUE(edit->editable());
    // What the user typed replaces the text.
    tqfld::setCurField(edit);
    edit->setSelection(0, static_cast<int32_t>(edit->gettext().size()));
    constexpr intptr_t kEditCommand = 2, kPaste = 3, kClear = 5;
    edit->WndProc(tqfld::kMsgEditCommand, kEditCommand, kClear);
    if (*r.typed) {
      clipboardclear();
      clipboardput(kClipText, r.typed);
      clipboardfinish();
      edit->WndProc(tqfld::kMsgEditCommand, kEditCommand, kPaste);
    }
    ASSERT_EQ(edit->gettext(), r.typed);
    messages.shown.clear();
    // Left as the field events leave it, told what caused the leave.
    fldval wraps;
    wraps.setlong(kEventConstantBase + r.cause);
    const qkey key = makekey();
    const bool left = doFieldEdwc(kLeave, edit, &key, kParmWrapped, r.cause ? &wraps : nullptr) != 0;
    EXPECT_EQ(left, r.refused == 0) << r.typed;
    EXPECT_EQ(messages.shown, r.refused ? std::vector<int32_t>{r.refused} : std::vector<int32_t>{}) << r.typed;
    fldfnxn name = ref(kName);
    fldval v;
    ASSERT_EQ(dmcGetfval(name, kCharacter, 0, v), 0);
    str255 stored;
    v.getchar(stored, 0);
    EXPECT_EQ(stored.view(), r.stored) << r.typed;
    if (r.cause == kCancel) {
      EXPECT_EQ(edit->gettext(), r.stored) << "the field shows its item again";
    }
    uchar hasrecord = 0, altered = 0;
    int32_t count = 0;
    dmcGetcrbstatus(file, hasrecord, altered, count);
    EXPECT_EQ(hasrecord != 0, r.hasrecord) << r.typed;
    tqfld::setCurField(nullptr);
    run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  }
}

}  // namespace

namespace {

// An entry field of a window instance takes typing only while the window
// enters data; in a prompted find only one that shows an indexed field of
// the main file does. The field's own read-only flag holds in every mode.
TEST_F(UniqueEntry, AnEntryFieldIsEnterableByItsWindowsMode) {
  constexpr short kEntry = 6;
  addfield(kEntry, "entry", nullptr, 0, 0, 0, 0);
  const struct {
    edmodetype mode;
    bool mainfile;
    bool indexed;  // shows the file's indexed field, else a variable
    bool flagged;  // the field's own read-only flag
    bool editable;
  } rows[] = {
      {kEdmodeOff, true, true, false, false},   {kEdmodeEnter, true, true, false, true},
      {kEdmodeEnter, false, false, false, true}, {kEdmodeEnter, true, true, true, false},
      {kEdmodeFind, true, true, false, true},   {kEdmodeFind, false, true, false, false},
      {kEdmodeFind, true, false, false, false},
  };
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kEntry));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->editable()) << "opened outside enter data";
  fldfnxn variable;
  ASSERT_TRUE(w->fldfromnum(kFa)->udGetFnXn(variable));
  threadGMvars& gm = threadGMvars::current();
  const fldfnxn before = gm.mainfile;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mode << " " << r.mainfile << " " << r.indexed << " " << r.flagged);
    if (r.indexed) edit->setdataname(ref(kName));
    else edit->setdataname(variable);
    gm.setcprm(r.mainfile ? ref(0) : fldfnxn());
    if (r.flagged) edit->state(4) |= tqfld::kState4UserReadOnly;
    else edit->state(4) &= static_cast<uchar>(~tqfld::kState4UserReadOnly);
    w->setedmode(r.mode, 0, 1);
    EXPECT_EQ(edit->editable(), r.editable);
  }
  gm.setcprm(before);
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
}

}  // namespace
