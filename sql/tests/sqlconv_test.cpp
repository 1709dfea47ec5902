// Values and their C forms: the group's type table and the blob options
// that rewrite it, the description of bind variables with their element
// sizes and memory blocks, values to and from C forms, the SQL commands'
// common prologue and epilogue, the define list's limit, and the SQL name
// lists of calculations in value mode.

#include <cstring>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/dmvars.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

// Each test starts with a started session and a local character variable ten of length 10. The
// helpers read the type table of the current channel's group and the values the external recorded
// as bound, so a test can change the table through a command and see both sides of the effect.
class Conv : public externalfx {
 protected:
  void SetUp() override {
    externalfx::SetUp();
    ok(start());
    finfotype info;
    info.type = kCharacter;
    info.length = 10;
    short fieldno = 0;
    uchar renamed = 0;
    str255 n("ten", kCsetNative);
    ASSERT_EQ(tqclientnames::addlocvar(here(), 121, 0, 0, n, info, fieldno, renamed), 0);
  }
  SQLTypeTable& table() { return *curChan->group->types; }
  // Built from the recorded length, not up to an end mark, so a zero byte inside a value would
  // show and an empty value reads as an empty text.
  std::string bound(int i) const {
    return std::string(reinterpret_cast<const char*>(ext->bound[i]), static_cast<size_t>(ext->boundlength[i]));
  }
  // Threshold and chunk size of a type's row.
  std::pair<int32_t, int32_t> limits(ffttype type, int16_t sub = 0) {
    // A type without a row gives -99 for both numbers, which no test expects, so a missing row
    // cannot pass for one holding 0 or -1.
    const sqltyperow* r = table().Find(type, sub);
    // Copies: the row is packed.
    return r ? std::make_pair(int32_t(r->threshold), int32_t(r->chunk)) : std::make_pair(-99, -99);
  }
  // A name that is not found fails the test but does not stop it; the reference is then returned
  // as findname left it.
  fldfnxn ref(const char* name) {
    fldfnxn r;
    EXPECT_TRUE(tqclientnames::findname(here(), str255(name, kCsetNative), r, 0)) << name;
    return r;
  }
};

// The stages share one type table, so their order counts: each one starts from the limits the
// stage before it left.
TEST_F(Conv, TheTypeTableStartsWithItsDefaultsAndBlobOptionsRewriteIt) {
  using lim = std::pair<int32_t, int32_t>;
  EXPECT_EQ(limits(kCharacter), lim(32767, 32767));
  for (ffttype t : {kPicture, kBinary, kList, kRow}) EXPECT_EQ(limits(t), lim(-1, -1)) << t;
  EXPECT_EQ(limits(kInteger), lim(0, 0));
  // The chunk comes first in the command and the threshold second, the reverse of what limits
  // returns: 512/1024 reads back as (1024, 512).
  ok("sql blob options (full) {512/1024}");
  EXPECT_EQ(ext->lastalignmode, 5);
  EXPECT_EQ(ext->alignedrows, SQLTypeTable::kRows);
  for (ffttype t : {kCharacter, kPicture, kBinary, kList, kRow}) EXPECT_EQ(limits(t), lim(1024, 512)) << t;
  for (ffttype t : {kBoolean, kSequence, kNumber, kInteger}) EXPECT_EQ(limits(t), lim(0, 0)) << t;
  struct {
    const char* line;
    // In the last two rows the threshold is below the chunk of 512, yet 300 gives 8906 and 100
    // gives 8905, so the threshold's own size decides which error is reported.
    int32_t error;
  } const refused[] = {{"sql blob options (write) {100/1024}", 8904}, {"sql blob options (full) {512/300}", 8906},
                       {"sql blob options (full) {512/100}", 8905}};
  for (const auto& r : refused) {
    bool flag = true;
    EXPECT_EQ(run(r.line, &flag), r.error) << r.line;
    EXPECT_EQ(limits(kCharacter), lim(1024, 512)) << "unchanged: " << r.line;
  }
  // Starts from 1024 and 512 in both rows, so binary reading -1 again shows that the option
  // rewrites that row too.
  ok("sql blob options (read)");
  EXPECT_EQ(limits(kCharacter), lim(0, 0));
  EXPECT_EQ(limits(kBinary), lim(-1, -1));
  // Dates are looked up by their reduced subtype.
  EXPECT_EQ(table().GetCType(kDate, 12), kCDateTime);
  EXPECT_EQ(table().GetCType(kDate, 2), kCDate);
  EXPECT_EQ(table().GetCType(kDate, kTime), kCTime);
  EXPECT_EQ(table().GetCType(kItemref, 0), kCText) << "no row: text";
}

TEST_F(Conv, BindVariablesAreDescribedByTheirRows) {
  bindchain names;
  S_SQLVar var;
  int32_t length = 0, large = 0;
  uint16_t indicator = 0;
  var.lengths = &length;
  var.large = &large;
  var.indicators = &indicator;
  fldfnxn ten = ref("ten");
  ASSERT_EQ(SetBasics(var, nullptr, ten, names, table(), 1), 0);
  EXPECT_EQ(var.elemsize, 11) << "ten characters and the end mark";
  EXPECT_EQ(std::string(var.name), "ten");
  EXPECT_EQ(var.ctype, kCText);
  // The character row goes to 0/0 here, and the same field then needs 14 bytes instead of 11: the
  // element size depends on the type table as well as on the field's length.
  ok("sql blob options (read)");
  ASSERT_EQ(SetBasics(var, nullptr, ten, names, table(), 1), 0);
  EXPECT_EQ(var.elemsize, 14);
  fldfnxn bin = ref("b");
  EXPECT_EQ(SetBasics(var, nullptr, bin, names, table(), 2), 0);
  EXPECT_EQ(var.elemsize, 0) << "binary always travels in pieces";
  // A whole binary is refused: it cannot travel in a buffer.
  table().SetThreshold(table().ItemID(kBinary, 0), 0);
  EXPECT_EQ(SetBasics(var, nullptr, bin, names, table(), 2), kErrSqlBindType);
  // A value that fills its field fits its buffer.
  setchars("ten", "0123456789");
  // The options rewrite the binary row, whose threshold of 0 was just refused, before both
  // variables are bound.
  ok("sql blob options (none)\nsql 478 {SELECT @[ten], @[b]}");
  EXPECT_EQ(bound(0), "0123456789");
  EXPECT_GE(ext->boundlarge[1], 1) << "a binary travels in pieces, even an empty one";
  EXPECT_EQ(ext->boundlength[1], 0);
  // A null differs from the empty binary above: it is told by its indicator, not by a length of 0.
  fldval null;
  null.setnull(kCharacter, 0);
  setvar("ten", null);
  ok("sql 478 {SELECT @[ten]}");
  EXPECT_EQ(ext->boundindicator[0], kIndNull);
}

TEST_F(Conv, LargeBlocksComeFromMemoryHandles) {
  // The limit itself still counts as plain memory; one byte more goes to a handle.
  EXPECT_FALSE(BindMem(kBindMemPlain).inhandle());
  EXPECT_TRUE(BindMem(kBindMemPlain + 1).inhandle());
  bindchain chain;
  int32_t a = 100, b = 5000;
  uint8_t* p = chain.add(a);
  uint8_t* q = chain.add(b);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(chain.count(), 2);
  // A block is dropped by its data address, and the other one stays in the chain at its old
  // address.
  chain.drop(p);
  EXPECT_EQ(chain.count(), 1);
  EXPECT_EQ(chain.head()->TheMem(), q);
}

TEST_F(Conv, CFormsReadBackAsTheirTypes) {
  struct {
    uint8_t ctype;
    uint8_t byte;
    // The same byte read with and without a sign: 200 - 256 = -56, or 200.
    int32_t expected;
  } const bytes[] = {{kCByte, 200, -56}, {kCUByte, 200, 200}};
  for (const auto& c : bytes) {
    S_SQLVar var;
    int32_t length = 1, large = 0;
    uint16_t indicator = 0;
    uint8_t data[4] = {c.byte};
    var.ctype = c.ctype;
    var.elemsize = 4;
    var.data = data;
    var.lengths = &length;
    var.large = &large;
    var.indicators = &indicator;
    fldval out;
    ASSERT_EQ(DataToFval(nullptr, var, 0, 0, 0, 0, out), 0);
    EXPECT_EQ(out.getlong(), c.expected) << int(c.ctype);
  }
  uint8_t buffer[8] = {};
  // Capacity holds the room on entry and the length on return. Large starts at 7 so that the 0
  // expected later shows it was written.
  int32_t capacity = 5, large = 7;
  fldval text;
  sqlsetchars(text, "longer than five");
  EXPECT_EQ(SQLTypeTable::ConvData(text, buffer, capacity, large, kCText, 0, nullptr, nullptr), kErrSqlBindRoom);
  // Four characters and the end mark just fill the room of 5. Capacity is not set again, so this
  // relies on the refused call having left enough of it.
  sqlsetchars(text, "four");
  EXPECT_EQ(SQLTypeTable::ConvData(text, buffer, capacity, large, kCText, 0, nullptr, nullptr), 0);
  EXPECT_EQ(capacity, 4);
  EXPECT_EQ(large, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "four");
}

TEST_F(Conv, CommandsSetTheFlagAndReportStoredErrors) {
  ok("sql 372");
  ext->answers[kMpxBatchSize] = 3;
  bool flag = true;
  EXPECT_EQ(run("sql logon\nsql batch size {100}", &flag), 8746) << "refused by the external";
  EXPECT_FALSE(flag);
  // The external would still answer 3, but these two errors differ from 8746: the text and the
  // negative number are told apart from a refusal by the external.
  EXPECT_EQ(run("sql batch size {many}", &flag), 8743);
  EXPECT_EQ(run("sql batch size {-3}", &flag), 8745);
  // An option outside the allowed ones changes nothing and sends nothing.
  const int32_t sent = ext->counts[kMpxAutoCommit];
  EXPECT_EQ(run("sql commit mode (all)\nsql auto commit (by rows)", &flag), 0);
  EXPECT_GT(ext->counts[kMpxAutoCommit], sent);
  // Closing a cursor of no channel makes it and quits it at once.
  ok("sql close cursor {NEWONE}");
  bool found = false;
  for (SQLChannel* c = fstChan; c; c = c->next) found = found || std::string(c->name.view()) == "NEWONE";
  EXPECT_FALSE(found);
}

TEST_F(Conv, TheDefineListTakesAtMost400Fields) {
  std::vector<fldfnxn> fields;
  // Only two names, 250 times each: repeated fields take places of their own, or the list would
  // never fill.
  for (int i = 0; i < 500; ++i) fields.push_back(ref(i % 2 ? "n" : "s"));
  curChan->GeneralNameList(fields, 1);
  EXPECT_EQ(curChan->defines->count, kMaxDefines);
  curChan->GeneralNameList(fields, 0);
  EXPECT_EQ(curChan->defines->count, kMaxDefines) << "added to a full list: no more";
}

TEST_F(Conv, NameListsGiveTheirTextAsAValue) {
  // The field z? is missing from both expected lists of F while c, declared after it, is there:
  // such a name is skipped without ending the list.
  declarefile(1, "F", {{"a", kInteger}, {"b", kCharacter}, {"z?", kCharacter}, {"c", kCharacter}});
  std::strcpy(ext->notnulltext, "NOT NULL");
  struct {
    const char* calc;
    const char* expected;
  } const cases[] = {
      {"selectnames(a,b)", " a, b"},
      {"selectnames(F)", " a, b, c"},
      {"insertnames(a,b)", " (a, b) VALUES (@[a], @[b])"},
      {"updatenames(a,b)", " SET a=@[a], b=@[b]"},
      {"wherenames(a,b)", " a = @[a] AND b = @[b]"},
      {"createnames(b/NN)", " b TEXTTYPE NOT NULL"},
      {"selectnames(F/Q)", " F.a, F.b, F.c"},
      {"selectnames(a,b,-a)", " b"},
  };
  ok("sql logon");
  // In the last case -a takes out the a named earlier in the same list, and no separator is left
  // before b.
  for (const auto& c : cases) {
    calc(std::string("Set t to ") + c.calc);
    EXPECT_EQ(chars("t"), c.expected) << c.calc;
  }
}

}  // namespace
}  // namespace chantest
