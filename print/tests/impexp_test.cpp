// Export and import of lists run from method text through the print
// layer's text file and the import file: every format's round trip to the
// same values and the same bytes, the delimited reader's quoting rules,
// line ends, damaged transfer files, the commands' own errors, and the
// serial port both ways over a pseudo-terminal.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/impexp/impdev.h"
#include "engine/impexp/impdialogs.h"
#include "engine/impexp/tqexport.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "platform/navigate.h"
#include "platform/qfile.h"
#include "platform/serialport.h"
#include "platform/serialports.h"
#include "platform/tests/tempdir.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"

namespace {

using namespace flowtest;
using namespace methodtext;

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class ImpExp : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    folder = maketempdir("impexp");
    ASSERT_FALSE(folder.empty());
    addclassvar("lst2", kList, 0);
    addclassvar("t", kCharacter, 0);
    addclassvar("u", kCharacter, 0);
    addlongtext("big");
    saved = gPriCurDest();
    savedsep = imsep;
    imsep = ',';
  }
  void TearDown() override {
    closeImpexp();
    gImportCloseDev(kImpFile);
    setimportreadsize(0);
    gPriCurDest() = saved;
    imsep = savedsep;
    FlowFixture::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  int32_t runtext(const std::string& text) {
    EXPECT_EQ(storetext(1, text), "") << text;
    return run(1, false);
  }
  static std::string cmd(unsigned short op, const std::string& rest = "") {
    return cmdname(op) + (rest.empty() ? "" : " " + rest);
  }
  // Exports the list variable to a file in a format.
  int32_t exportlist(const std::string& var, const std::string& path, const std::string& format) {
    return runtext(cmd(192, path) + "\n" + cmd(453, format) + "\n" + cmd(455, var) + "\n" + cmd(456) + "\n" + cmd(6));
  }
  // Imports a file in a format into a list variable (whose columns are
  // defined first); the flag after the import.
  int32_t importlist(const std::string& var, const std::string& columns, const std::string& path,
                     const std::string& format) {
    return runtext(cmd(260, var) + "\n" + cmd(261, columns) + "\n" + cmd(197, path) + "\n" + cmd(84, format) +
                   "\n" + cmd(94, var) + "\nset n to #F\n" + cmd(96) + "\n" + cmd(199));
  }
  lsttype* listof(const char* var) {
    fldfnxn r = varref(cloc, var);
    fldval* held = nullptr;
    EXPECT_TRUE(vtGetfvalp(r, held, 1));
    return held ? held->getlist(0, 1, 0) : nullptr;
  }
  // Defines the columns of a list variable and fills its lines with texts.
  lsttype* filled(const char* var, const std::string& columns, const std::vector<std::vector<std::string>>& rows) {
    EXPECT_EQ(runtext(cmd(260, var) + "\n" + cmd(261, columns)), 0);
    lsttype* list = listof(var);
    if (list == nullptr) return nullptr;
    for (const auto& row : rows) {
      int32_t line = 0;
      EXPECT_EQ(list->insline(line), 0);
      for (size_t c = 0; c < row.size(); ++c) {
        fldval v;
        if (row[c] == "<null>")
          v.setnull(kCharacter, 0);
        else
          v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(row[c].data()), static_cast<int32_t>(row[c].size()), 0);
        list->putcval(line, static_cast<short>(c + 1), v);
      }
    }
    return list;
  }
  static std::string cell(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, 127, 255, v);
    if (v.isnull()) return "<null>";
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getchar(kCsetPlatform, p, n, lock, 0);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  }
  static std::vector<std::vector<std::string>> cells(lsttype* list) {
    std::vector<std::vector<std::string>> out;
    for (int32_t l = 1; l <= list->linecnt(); ++l) {
      std::vector<std::string> row;
      for (short c = 1; c <= list->colcnt(); ++c) row.push_back(cell(list, l, c));
      out.push_back(row);
    }
    return out;
  }
  std::string path(const std::string& name) const { return folder + "/" + name; }

  // A class variable of text up to 100,000 characters.
  void addlongtext(const char* name) {
    finfotype info;
    info.type = kCharacter;
    info.length = 100000;
    short fieldno = 0;
    uchar renamed = 0;
    str255 n(name, kCsetNative);
    ASSERT_EQ(tqclientnames::addlocvar(cloc, 121, 0, 0, n, info, fieldno, renamed), 0);
  }

  std::string folder;
  PRIdestParmStruct saved;
  uchar savedsep = 0;
};

// Every format carries the rows back to the same values, and exporting
// what was imported writes the same bytes again.
TEST_F(ImpExp, EveryFormatRoundTripsToTheSameValuesAndBytes) {
  const std::string longtext(300, 'w');
  const std::vector<std::vector<std::string>> rows = {
      {"plain", "1", "3"},
      {"a,b;c", "-2", "0"},
      {"say \"hi\" there", "25", "-7"},
      {"", "0", "12"},
      {"x,\"y", "10", "1"},
      {"caf\x8E au lait", "3", "2"},
      {longtext, "4", "5"},
  };
  struct fmt {
    const char* name;
  } formats[] = {{"Delimited"}, {"tab delimited"}, {"ONE FIELD PER LINE"}, {"transfer"}, {"user delimited"}};
  // Values that hold the separator travel between quotes.
  lib.setquotedExport(1);
  for (const fmt& f : formats) {
    SCOPED_TRACE(f.name);
    lsttype* source = filled("lst", "big,a,small", rows);
    ASSERT_NE(source, nullptr);
    const std::string first = path("first.out"), second = path("second.out");
    ASSERT_EQ(exportlist("lst", first, f.name), 0) << std::string(lasttext.view());
    ASSERT_EQ(importlist("lst2", "big,a,small", first, f.name), 0) << std::string(lasttext.view());
    EXPECT_EQ(num("n"), 1) << "the import read records";
    lsttype* back = listof("lst2");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(cells(back), cells(listof("lst")));
    ASSERT_EQ(exportlist("lst2", second, f.name), 0);
    EXPECT_EQ(readfile(second), readfile(first));
  }
}

// A method may name the text file and the import file with colon paths.
TEST_F(ImpExp, FilesNamedByColonPathsAreTheSystemsPaths) {
  std::string out, in;
  ASSERT_EQ(qfile::convertPosixToHFS(path("colon.out"), out, "/"), 0);
  ASSERT_TRUE(qfile::iscolonpath(out)) << out;
  ASSERT_NE(filled("lst", "t,u", {{"a", "1"}}), nullptr);
  ASSERT_EQ(exportlist("lst", out, "delimited"), 0) << std::string(lasttext.view());
  EXPECT_EQ(readfile(path("colon.out")), "a,1\n");
  ASSERT_EQ(importlist("lst2", "t,u", out, "delimited"), 0) << std::string(lasttext.view());
  EXPECT_EQ(cells(listof("lst2")), (std::vector<std::vector<std::string>>{{"a", "1"}}));
}

// Nulls leave the text formats as the null text and come back null; in
// quotes the same text comes back as text.
TEST_F(ImpExp, NullTextComesBackNullUnlessQuoted) {
  std::string null;
  nulltext(null);
  writefile(path("nulls.txt"), null + ",\"" + null + "\",x\r");
  ASSERT_EQ(importlist("lst2", "t,s,u", path("nulls.txt"), "delimited"), 0);
  lsttype* back = listof("lst2");
  ASSERT_EQ(back->linecnt(), 1);
  EXPECT_EQ(cell(back, 1, 1), "<null>");
  EXPECT_EQ(cell(back, 1, 2), null);
  filled("lst", "s,t", {{"<null>", "y"}});
  ASSERT_EQ(exportlist("lst", path("out.txt"), "delimited"), 0);
  EXPECT_EQ(readfile(path("out.txt")), null + ",y\n") << "the text file ends its lines with LF";
  // With quoted export: text between quotes, numbers and nulls bare.
  lib.setquotedExport(1);
  filled("lst", "s,a,t", {{"<null>", "5", "y"}});
  ASSERT_EQ(exportlist("lst", path("out.txt"), "delimited"), 0);
  EXPECT_EQ(readfile(path("out.txt")), null + ",5,\"y\"\n");
}

// Control characters become spaces; tabs stay where the tab separates.
TEST_F(ImpExp, ControlCharactersBecomeSpaces) {
  const struct {
    const char* format;
    std::string written;
  } cases[] = {
      {"delimited", "a b c,d\n"},
      {"tab delimited", "a\tb c\td\n"},
      {"one field per line", "a b c\nd\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    filled("lst", "s,t", {{"a\tb\x01" "c", "d"}});
    ASSERT_EQ(exportlist("lst", path("out.txt"), c.format), 0);
    EXPECT_EQ(readfile(path("out.txt")), c.written);
  }
}

// The delimited reader's rules, line by line into three text columns.
TEST_F(ImpExp, DelimitedLinesSplitIntoTheirFields) {
  const struct {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"\"a,b\",c", {"a,b", "c", ""}},
      {"\"say \"hi\" now\",x", {"say \"hi\" now", "x", ""}},
      {"\"open,x,y", {"\"open", "x", "y"}},
      {"a", {"a", "", ""}},
      {"a,b,c,d,e", {"a", "b", "c"}},
      {"a,,c", {"a", "", "c"}},
      {"\"x,\"y\",z", {"x,\"y", "z", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    writefile(path("in.txt"), c.line + "\n");
    ASSERT_EQ(importlist("lst2", "s,t,u", path("in.txt"), "delimited"), 0);
    lsttype* back = listof("lst2");
    ASSERT_EQ(back->linecnt(), 1);
    for (short k = 0; k < 3; ++k) EXPECT_EQ(cell(back, 1, static_cast<short>(k + 1)), c.fields[static_cast<size_t>(k)]);
  }
}

// Lines end at CR, LF or CR LF, also when a read splits the pair; an empty
// line between two LF-ended lines is a line; byte 26 cuts its line short, and
// at a line's start ends the data; the last line needs no line end.
TEST_F(ImpExp, LineEndsAndTheEndMark) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      // Lines end with LF here: an empty line between two is a line.
      {"a\nb\n\nc\n", {"a", "b", "", "c"}},
      {"a\rb\x1A" "c\rd", {"a", "b", "d"}},
      {"a\r\x1A" "b\rc\r", {"a"}},
      {"\x1A" "a\r", {}},
  };
  for (int32_t readsize : {0, 1, 2, 3}) {
    setimportreadsize(readsize);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << readsize << " " << ::testing::PrintToString(c.bytes));
      writefile(path("in.txt"), c.bytes);
      ASSERT_EQ(importlist("lst2", "s", path("in.txt"), "delimited"), 0);
      lsttype* back = listof("lst2");
      std::vector<std::string> got;
      for (int32_t l = 1; l <= back->linecnt(); ++l) got.push_back(cell(back, l, 1));
      EXPECT_EQ(got, c.lines);
      EXPECT_EQ(num("n"), c.lines.empty() ? 0 : 1);
    }
  }
}

// One field per line: a value between two equal quotes loses them.
TEST_F(ImpExp, OneFieldPerLineStripsMatchingQuotes) {
  writefile(path("in.txt"), "'x'\n\"y\"\n'z\"\n\"\nw\n");
  ASSERT_EQ(importlist("lst2", "s", path("in.txt"), "one field per line"), 0);
  lsttype* back = listof("lst2");
  std::vector<std::string> got;
  for (int32_t l = 1; l <= back->linecnt(); ++l) got.push_back(cell(back, l, 1));
  EXPECT_EQ(got, (std::vector<std::string>{"x", "y", "'z\"", "\"", "w"}));
}

// A damaged transfer file: prepared, it is refused at once when its header
// is wrong; damaged further on, the records before the damage stay, the
// one it broke into does not, and the error says where it stopped.
TEST_F(ImpExp, DamagedTransferFilesSayWhereTheyStopped) {
  filled("lst", "s,a", {{"one", "1"}, {"two", "2"}, {"three", "3"}});
  ASSERT_EQ(exportlist("lst", path("good.zdt"), "transfer"), 0);
  const std::string good = readfile(path("good.zdt"));
  ASSERT_EQ(good.substr(0, 4), "ZDT ");
  // The record count was written into the main header at the end.
  EXPECT_EQ(static_cast<uchar>(good[13]), 3);

  writefile(path("bad.zdt"), "ZDX " + good.substr(4));
  EXPECT_EQ(importlist("lst2", "t,b", path("bad.zdt"), "transfer"), kErrZdtDamaged);
  EXPECT_EQ(seqnimp, nullptr) << "no import is left prepared";

  // Cut inside the third record's second value.
  writefile(path("cut.zdt"), good.substr(0, good.size() - 5));
  EXPECT_EQ(importlist("lst2", "t,b", path("cut.zdt"), "transfer"), kErrZdtDamaged);
  EXPECT_NE(std::string(lasttext.view()).find("record 3"), std::string::npos) << std::string(lasttext.view());
  EXPECT_NE(std::string(lasttext.view()).find("2 records"), std::string::npos) << std::string(lasttext.view());
  lsttype* back = listof("lst2");
  ASSERT_EQ(back->linecnt(), 2);
  EXPECT_EQ(cell(back, 2, 1), "two");

  // Without the end block the import ends with the same error: the last
  // record is not known to be whole, and is not kept.
  writefile(path("noend.zdt"), good.substr(0, good.size() - 2));
  EXPECT_EQ(importlist("lst2", "t,b", path("noend.zdt"), "transfer"), kErrZdtDamaged);
  EXPECT_EQ(listof("lst2")->linecnt(), 2);
  EXPECT_NE(std::string(lasttext.view()).find("2 records"), std::string::npos) << std::string(lasttext.view());
}

// Values whose stored form needs the longer length forms come back whole.
TEST_F(ImpExp, TransferBlocksOfEveryLengthForm) {
  const std::string mid(300, 'm'), big(70000, 'b');
  filled("lst", "big", {{mid}, {big}, {""}});
  ASSERT_EQ(exportlist("lst", path("long.zdt"), "transfer"), 0);
  const std::string bytes = readfile(path("long.zdt"));
  EXPECT_NE(bytes.find(std::string("\x01\xFE\x01\x2C", 4)), std::string::npos) << "300 bytes: 254 and 16 bits";
  EXPECT_NE(bytes.find(std::string("\x01\xFF\x00\x01\x11\x70", 6)), std::string::npos) << "70000: 255 and 32 bits";
  ASSERT_EQ(importlist("lst2", "big", path("long.zdt"), "transfer"), 0);
  EXPECT_EQ(cells(listof("lst2")), cells(listof("lst")));
}

// An import read into a row takes one record; later calls read on; at the
// end the flag goes false and after that the import gives the end at once.
TEST_F(ImpExp, ImportDataReadsOnUntilTheEnd) {
  writefile(path("in.txt"), "a,1\nb,2\n");
  ASSERT_EQ(runtext(cmd(260, "lst2") + "\n" + cmd(261, "t,b") + "\nset lst2.$linemax to 1\n" + cmd(197, path("in.txt")) +
                    "\n" + cmd(84, "delimited") + "\n" + cmd(94, "lst2") + "\nset s to lst2.1.t\n" + cmd(94, "lst2") +
                    "\nset s to concat(s,lst2.1.t)\nset a to #F\n" + cmd(94, "lst2") + "\nset c to #F\n" + cmd(94, "lst2") +
                    "\nset d to #F"),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(text("s"), "ab");
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("c"), 0);
  EXPECT_EQ(num("d"), 0);
}

// The commands' own errors.
TEST_F(ImpExp, CommandErrors) {
  writefile(path("in.txt"), "a\n");
  const struct {
    std::string text;
    int32_t code;
  } cases[] = {
      {cmd(197, path("in.txt")) + "\n" + cmd(84, "no such format"), 8167},
      {cmd(94, "lst2"), 8169},
      {cmd(455, "lst"), 25142},
      {cmd(456), 0},
      {cmd(199) + "\n" + cmd(84, "delimited"), kErrImpFileNotOpen},
      {cmd(95, "delimited"), kErrImpDeviceNone},
      {cmd(6) + "\n" + cmd(453, "delimited"), 8159},
      {cmd(192, path("o.txt")) + "\n" + cmd(453, "delimited") + "\n" + cmd(455, "s"), 2865},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    closeImpexp();
    EXPECT_EQ(runtext(c.text), c.code) << std::string(lasttext.view());
  }
}

// Reading one field: one character (its code into a number), a peek that
// leaves the data for the next read, a line, and the end.
TEST_F(ImpExp, ImportFieldReadsLinesAndCharacters) {
  writefile(path("in.txt"), "AB\rline two\r");
  ASSERT_EQ(runtext(cmd(197, path("in.txt")) + "\n" + cmdname(90) + " a (" + optlabel(2660) + ")\n" + cmdname(90) +
                    " t (" + optlabel(2661) + ")\n" + cmd(90, "s") + "\nset s to concat(t,\"|\",s)\n" + cmd(90, "t") +
                    "\nset c to #F\nset d to len(t)\n" + cmd(90, "t") + "\nset b to #F"),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 'A');
  EXPECT_EQ(text("s"), "B|B");
  EXPECT_EQ(num("c"), 1);
  EXPECT_EQ(num("d"), 8) << "line two";
  EXPECT_EQ(text("t"), "");
  EXPECT_EQ(num("b"), 0);
}

// The import file chosen in the file dialog (the scripted user), from a
// method through the choose command; Cancel leaves none open.
TEST_F(ImpExp, TheImportFileIsChosenInTheFileDialog) {
  writefile(path("chosen.txt"), "x,1\r");
  static std::string answer;
  answer = path("chosen.txt");
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    chosen = {answer};
    return true;
  });
  ASSERT_EQ(runtext(cmd(198) + "\nset a to #F\n" + cmd(260, "lst2") + "\n" + cmd(261, "t,u") + "\n" + cmd(84, "delimited") +
                    "\n" + cmd(94, "lst2")),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(cells(listof("lst2")), (std::vector<std::vector<std::string>>{{"x", "1"}}));
  EXPECT_EQ(gImportIsDevOpen(kImpFile), kErrImpFileNotOpen) << "closed again as the method ended";

  // A file that does not open, chosen again: the user gives up.
  answer = path("missing.txt");
  EXPECT_EQ(doSelifile(), 1);
  EXPECT_EQ(gImportIsDevOpen(kImpFile), kErrImpFileNotOpen);
  EXPECT_EQ(threadGMvars::current().flag, 0);
  setnavanswer(nullptr);
  EXPECT_EQ(doSelifile(), 1) << "nobody answers";
}

// Import from the port: lines as they come, the end when the port stays
// quiet past its time-out; a prepare that times out leaves the flag at 4,
// and the next reading command reports the time-out and reads nothing.
TEST_F(ImpExp, ImportFromThePortUntilItTimesOut) {
  int controller = -1, device = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&controller, &device, name, nullptr, nullptr), 0);
  auto* port = new qport;
  ASSERT_EQ(port->openpath(name, 3), 0);
  portprintsettings print;
  ASSERT_EQ(port->setportparms(false, "9600,N,8,1,,,,1", nullptr, print), 0);
  ASSERT_EQ(gImportOpenPort(port), 0);
  const std::string data = "a,1\rb,2\r";
  ASSERT_EQ(::write(controller, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ASSERT_EQ(runtext(cmd(260, "lst2") + "\n" + cmd(261, "t,u") + "\n" + cmd(89, "delimited") + "\n" + cmd(94, "lst2") +
                    "\nset n to #F"),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(cells(listof("lst2")), (std::vector<std::vector<std::string>>{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(num("n"), 1);

  setrterror(0);
  ASSERT_EQ(runtext(cmd(89, "transfer") + "\nset a to #F\n" + cmd(91, "s") + "\nset b to #F"), 0);
  EXPECT_EQ(seqnimp, nullptr);
  EXPECT_EQ(getrterror(), kErrPortTimeout);
  EXPECT_EQ(num("b"), 0);
  gImportCloseDev(kImpPort);
  ::close(device);
  ::close(controller);
}

}  // namespace

namespace {

// The pseudo-terminal a test lists as the machine's one port.
std::string sPtyPath;
std::vector<xSerialPort> ptyport() { return {{"ptytest", sPtyPath}}; }

// What the controller side of a pseudo-terminal has received by now.
std::string drain(int controller) {
  std::string got;
  char buf[256];
  while (true) {
    pollfd p{controller, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) break;
    const ssize_t n = ::read(controller, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

}  // namespace

// Export to the port: the port the method names opens with the
// destination's speed and switches, lines go out ending in carriage
// return and line feed, and once the port is closed an export to it is
// refused.
TEST_F(ImpExp, ExportToThePortWritesItsLinesThere) {
  int controller = -1, device = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&controller, &device, name, nullptr, nullptr), 0);
  sPtyPath = name;
  setserialportlister(ptyport);
  PRIportParmStruct& port = gPriCurDest().mPort;
  port.mSpeed = 19200;
  port.mSettings = PRIportParmStruct::kEightBits | PRIportParmStruct::kTwoStopBits;
  port.mProfile.clear();
  ASSERT_NE(filled("lst", "t,u", {{"a", "1"}, {"b c", "2"}}), nullptr);
  ASSERT_EQ(runtext(cmd(3, "3 (ptytest)") + "\nset a to #F\n" + cmd(454, "delimited") + "\n" + cmd(455, "lst") + "\n" +
                    cmd(456)),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1);
  // A pseudo-terminal keeps the speed and the stop bits it is given (not
  // the parity or the character size).
  termios t{};
  ASSERT_EQ(tcgetattr(device, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B19200);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_EQ(drain(controller), "a,1\r\nb c,2\r\n");
  EXPECT_FALSE(PRIisDeviceOpen(kDevPort)) << "the method's port closes with it";

  // Port options from a parameter text while the port is open.
  ASSERT_EQ(runtext(cmd(3, "3 (ptytest)") + "\n" + cmd(8, "9600,N,8,1") + "\nset a to #F"), 0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1);
  ASSERT_EQ(tcgetattr(device, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_FALSE(t.c_cflag & CSTOPB);

  EXPECT_EQ(runtext(cmd(7) + "\n" + cmd(454, "delimited") + "\n" + cmd(455, "lst")), 8162) << "the port is closed";
  EXPECT_FALSE(PRIisDeviceOpen(kDevPort));
  EXPECT_EQ(drain(controller), "");
  setserialportlister(nullptr);
  ::close(device);
  ::close(controller);
}
