// The old-style support library against a jump table of its own: the
// wrappers' conversions and argument orders, the error message format,
// and the string, number, memory and counted-string routines.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sdk/oldlib.h"

namespace {

// What the fake program saw last.
struct seen {
  std::string counted;
  int16_t a = 0, b = 0;
  int32_t line = 0;
  std::string message;
} gSeen;

void* gTable[kOldSlots];

int16_t getfldref(uint8_t* name, void* const*) {
  gSeen.counted.assign(reinterpret_cast<char*>(name + 1), name[0]);
  return 300;
}
int32_t getfldnval(uint8_t* out, int16_t ref, void* const*) {
  const long double x = ref == 1 ? 3.9L : -3.9L;
  std::memcpy(out, &x, 10);
  return 0;
}
uint8_t islstfldnull(int16_t list, int16_t column, int32_t line, void* const*) {
  gSeen.a = list;
  gSeen.b = column;
  gSeen.line = line;
  return 1;
}
uint8_t showmessage(int16_t, uint8_t, uint8_t, uint8_t, uint8_t* text, void* const*) {
  gSeen.message.assign(reinterpret_cast<char*>(text + 1), text[0]);
  return 1;
}
// A named value of the program: the name and reference it was asked by,
// and the number kept.
long double gNamed = 0;
void getnamednval(uint8_t* out, int16_t ref, uint8_t* name, void* const*) {
  gSeen.counted.assign(reinterpret_cast<char*>(name + 1), name[0]);
  gSeen.a = ref;
  std::memcpy(out, &gNamed, 10);
}
void setnamednval(int16_t ref, uint8_t* name, uint8_t* ten, void* const*) {
  gSeen.counted.assign(reinterpret_cast<char*>(name + 1), name[0]);
  gSeen.a = ref;
  std::memcpy(&gNamed, ten, 10);
}
uint8_t design[266];
void* designptr(void* const*) { return design; }

extcode_table table() {
  gTable[0] = reinterpret_cast<void*>(static_cast<intptr_t>(kOldSlots));
  gTable[kOldGetFldRef] = reinterpret_cast<void*>(&getfldref);
  gTable[kOldGetFldNval] = reinterpret_cast<void*>(&getfldnval);
  gTable[kOldIsLstFldNull] = reinterpret_cast<void*>(&islstfldnull);
  gTable[kOldShowMessage] = reinterpret_cast<void*>(&showmessage);
  gTable[kOldGetDesignPtr] = reinterpret_cast<void*>(&designptr);
  gTable[kOldGetNamedNVal] = reinterpret_cast<void*>(&getnamednval);
  gTable[kOldSetNamedNVal] = reinterpret_cast<void*>(&setnamednval);
  return gTable;
}

}  // namespace

TEST(OldLibrary, WrappersConvertAsTheProgramExpects) {
  extcode_table t = table();
  EXPECT_EQ(GetFldRef(std::string(300, 'x').c_str(), t), 300);
  EXPECT_EQ(gSeen.counted, std::string(254, 'x'));
  EXPECT_EQ(GetFldInt(1, t), 3);
  EXPECT_EQ(GetFldInt(2, t), -3);
  EXPECT_EQ(IsLstFldNull(7, 5, 9, t), 1);
  EXPECT_EQ(gSeen.line, 5) << "line 5, not column 5";
  EXPECT_EQ(gSeen.b, 9);
  // The design record: kind 7 is left alone, kind 5 takes the parameter text.
  std::memset(design, 0, sizeof design);
  design[kDesignKind] = 7;
  design[kDesignUseDefault] = 1;
  designMode(kOldDesign3, t, false, 0, "result", "params");
  EXPECT_EQ(design[kDesignUseDefault], 1);
  EXPECT_EQ(design[kDesignText], 0);
  design[kDesignKind] = kDesignParameters;
  designMode(kOldDesign3, t, false, 0, "result", "params");
  EXPECT_EQ(design[kDesignUseDefault], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(design + kDesignText + 1), design[kDesignText]), "params");
  designMode(kOldDesign4, t, true, 0, "", "");
  EXPECT_EQ(design[kDesignFlag], 1);
}

// Named numbers travel as ten-byte numbers, their names as counted texts
// cut at 254 characters; the general named-value wrappers take number
// values the same way.
TEST(OldLibrary, NamedNumbers) {
  extcode_table t = table();
  SetNamedNVal(12, "$width", -2.5L, t);
  EXPECT_EQ(gSeen.counted, "$width");
  EXPECT_EQ(gSeen.a, 12);
  EXPECT_EQ(gNamed, -2.5L);
  gNamed = 1e300L;
  EXPECT_EQ(GetNamedNVal(13, std::string(260, 'n').c_str(), t), 1e300L);
  EXPECT_EQ(gSeen.counted, std::string(254, 'n'));
  EXPECT_EQ(gSeen.a, 13);
  long double x = 7.25L;
  SetNamedVal(14, "$left", kXNumber, &x, t);
  EXPECT_EQ(gNamed, 7.25L);
  x = 0;
  GetNamedVal(15, "$left", kXNumber, 10, &x, t);
  EXPECT_EQ(x, 7.25L);
  EXPECT_EQ(gSeen.a, 15);
}

TEST(OldLibrary, ErrorMessages) {
  extcode_table t = table();
  const char* const texts[] = {"Date functions: ", "DateAdd: "};
  const oldnames names{texts, 2};
  ZemraError(names, "Invalid function ID, ID:", 14, 0, t);
  EXPECT_EQ(gSeen.message, "Date functions: Invalid function ID, ID:: 14($000E)");
  ZemraError(names, "Bad", -2, 5, t);
  EXPECT_EQ(gSeen.message, "DateAdd: Bad: -2($FFFE)");
  gSeen.message.clear();
  EXPECT_EQ(ZemraAlert(names, "", 3, t), 3);
  EXPECT_EQ(gSeen.message, "");
  char buffer[16] = {};
  EXPECT_EQ(LongToString(0, buffer), 1);
  EXPECT_EQ(LongToString(-120, buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "-120");
}

TEST(OldLibrary, StringsAndNumbers) {
  unsigned char counted[260];
  sthandle(std::string(300, 'y').c_str(), counted);
  EXPECT_EQ(counted[0], 254);
  char c[260];
  char src[] = "\x05" "ab\0cd";
  DRK_p2cstr(src, c);
  EXPECT_STREQ(c, "ab");
  char strip[] = "a-b-c";
  DRK_Strip(strip, '-');
  EXPECT_STREQ(strip, "abc");
  EXPECT_EQ(strToShort("  -12x"), -12);
  EXPECT_EQ(strToULong("-5"), 0u);
  EXPECT_EQ(hexStrToULong(" 1aF"), 431u);
  EXPECT_STREQ(ulongToHexStr(255, 4, c), "00FF");
  EXPECT_STREQ(ulongToHexStr(255, 0, c), "000000FF");
  EXPECT_STREQ(longToStr(-2147483647 - 1, c), "-2147483648");
  EXPECT_STREQ(shortToStr(0, c), "0");
  EXPECT_EQ(poschar("abc", 'a'), 0);
  EXPECT_EQ(poschar("abc", 'x'), 0);
  EXPECT_EQ(poschar("abc", 'c'), 2);
  EXPECT_EQ(poschar(nullptr, 'c'), -1);
}

TEST(OldLibrary, MemoryAndCountedStrings) {
  XPHandle small = NewXPHandle(kXPClearLimit);
  ASSERT_NE(small, nullptr);
  const uint8_t* p = LockXPHandle(small);
  bool zero = true;
  for (int i = 0; i < kXPClearLimit; ++i) zero = zero && p[i] == 0;
  EXPECT_TRUE(zero);
  EXPECT_EQ(ResizeXPHandle(&small, 20000), 0);
  DisposeXPHandle(small);
  EXPECT_EQ(pascmp("\x02" "ab", "\x03" "abc"), -1);
  EXPECT_EQ(pascmp("\x03" "abd", "\x03" "abc"), 1);
  EXPECT_EQ(pascmp("", ""), 0);
  char a[256];
  a[0] = static_cast<char>(250);
  std::memset(a + 1, 'a', 250);
  char b[] = "\x0a" "bbbbbbbbbb";
  pascat(a, b);
  EXPECT_EQ(static_cast<unsigned char>(a[0]), 255);
  ExtDateTime d{2024, 2, 29, 13, 5, 7, 0}, back;
  uint32_t s = 0;
  GetXPDateTimeFromRec(&d, &s);
  GetXPDateTimeRec(&s, &back);
  EXPECT_EQ(std::memcmp(&d, &back, sizeof d), 0);
  const ExtDateTime epoch{1904, 1, 1, 0, 0, 0, 0};
  GetXPDateTimeFromRec(&epoch, &s);
  EXPECT_EQ(s, 0u);
}

namespace {

// The commands and working-message entries of the fake program: what each
// was given, as text.
std::string gCalls;
uint8_t fileop(int16_t op, int16_t ref, uint8_t a, uint8_t b, void* const*) {
  gCalls += "file " + std::to_string(op) + " " + std::to_string(ref) + " " + std::to_string(a) + std::to_string(b) + ";";
  return 1;
}
uint8_t prepare(int16_t mode, void* const*) {
  gCalls += "prepare " + std::to_string(mode) + ";";
  return 1;
}
void cleared(uint8_t* text, void* const*) {
  gCalls += text ? "clear " + std::string(reinterpret_cast<char*>(text + 1), text[0]) + ";" : "clear all;";
}
void working(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t* text, void* const*) {
  gCalls += "working " + std::string(reinterpret_cast<char*>(text + 1), text[0]) + ";";
}
void incworking(int16_t steps, void* const*) { gCalls += "inc " + std::to_string(steps) + ";"; }
// A picture value of the program: 12 bytes long, of no platform format.
int32_t getfldval(int16_t, int16_t type, int32_t, uint8_t* data, void* const*) {
  if (type == kXBinaryLength) {
    const int32_t n = 12;
    std::memcpy(data, &n, 4);
  } else if (type == kXPicture) {
    auto** cell = reinterpret_cast<uint8_t**>(data);
    std::free(*cell);
    *cell = nullptr;
  }
  return 0;
}

}  // namespace

// The data-file commands and the working message reach their entries with
// their arguments; an entry the program leaves empty does nothing.
TEST(OldLibrary, CommandsAndTheWorkingMessage) {
  extcode_table t = table();
  gTable[kOldDoFileOp] = reinterpret_cast<void*>(&fileop);
  gTable[kOldDoPrepare] = reinterpret_cast<void*>(&prepare);
  gTable[kOldDoClear] = reinterpret_cast<void*>(&cleared);
  gTable[kOldShowWorking] = reinterpret_cast<void*>(&working);
  gTable[kOldIncWorking] = reinterpret_cast<void*>(&incworking);
  gTable[kOldDoUpdate] = nullptr;
  gTable[kOldCloseWorking] = nullptr;
  gCalls.clear();
  EXPECT_EQ(DoFileOp(3, 211, true, false, t), 1);
  EXPECT_EQ(DoPrepare(2, t), 1);
  DoClear("Customers", t);
  DoClear(nullptr, t);
  ShowWorking(true, false, false, false, "Counting", t);
  IncWorking(5, t);
  CloseWorking(t);
  EXPECT_EQ(DoUpdate(t), 0);
  EXPECT_EQ(gCalls, "file 3 211 10;prepare 2;clear Customers;clear all;working Counting;inc 5;");
  // A picture of no platform format gives no handle.
  gTable[kOldGetFldVal] = reinterpret_cast<void*>(&getfldval);
  EXPECT_EQ(GetFldPict(200, t), nullptr);
  char out[16] = "xxxxxxxxxxxxxxx";
  EXPECT_TRUE(CHRcopyAsciiStringToQchar("abc", out, true));
  EXPECT_STREQ(out, "abc");
  std::memcpy(out, "zzzzzz", 7);
  CHRcopyQcharStringToAscii("ab", out);
  EXPECT_STREQ(out, "abzzzz") << "no NUL written";
}

// The external's string lists: the "string <list> <index> = text" lines
// of the table beside its module (the program's lines left alone), as a C
// string or kept counted, cut to the buffer's size less one; an entry the
// table lacks, or a table missing, gives an empty string.
TEST(OldLibrary, StringListEntriesFromTheExternalsTable) {
  char folder[] = "/tmp/oldlibresXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string table = std::string(folder) + "/Externals.strings";
  FILE* f = std::fopen(table.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("command 6400 = NoOp\nstring 10130 1 = Listen(session, port):status\r\n"
             "string 10130 2 =   padded  \nstring 12080 1 = another list\nstring 10130 x = not a line\n",
             f);
  std::fclose(f);
  SetResourceFolder(folder);
  struct entrycase {
    int16_t list, index, size, keepCounted;
    const char* text;
  };
  const entrycase cases[] = {
      {10130, 1, 100, 0, "Listen(session, port):status"},
      {10130, 2, 100, 0, "padded"},
      {12080, 1, 100, 0, "another list"},
      {10130, 1, 7, 0, "Listen"},  // six characters and the NUL
      {10130, 3, 100, 0, ""},
      {6400, 0, 100, 0, ""},  // the program's command lines are no strings
  };
  for (const entrycase& c : cases) {
    char buf[256];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(GetResourceZstr(buf, c.size, c.list, c.index, c.keepCounted), buf);
    EXPECT_EQ(std::string(buf), c.text) << c.list << "/" << c.index << " in " << c.size;
  }
  char counted[256] = {};
  GetResourceZstr(counted, 5, 10130, 1, 1);
  EXPECT_EQ(counted[0], 4);
  EXPECT_EQ(std::string(counted + 1, 4), "List") << "kept counted";
  char untouched[4] = {'a', 'b', 'c', 0};
  GetResourceZstr(untouched, 0, 10130, 1, 0);
  EXPECT_STREQ(untouched, "abc") << "a buffer of no size is left alone";
  std::remove(table.c_str());
  SetResourceFolder(folder);
  char gone[16] = "x";
  EXPECT_STREQ(GetResourceZstr(gone, sizeof gone, 10130, 1, 0), "") << "no table";
  SetResourceFolder(nullptr);
  rmdir(folder);
}

// Without an X display no key is down and no window found; a key code no
// key has is never down.
TEST(OldLibrary, KeysAndWindowsWithoutADisplay) {
  unsetenv("DISPLAY");
  for (const int16_t code : {0, 53, 56, 127, -1, 128, 52}) EXPECT_FALSE(KEYDOWN(code)) << code;
  EXPECT_EQ(windowbyname("any"), nullptr);
}
