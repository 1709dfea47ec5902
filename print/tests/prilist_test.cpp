// List printing: the column layout from its short text, and whole lists
// printed to the text file device under their page headers; window
// printing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prilist.h"
#include "print/prioutput.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t printablewidth() {
  int32_t paper[4], printable[4];
  xPRIgetPaperDimensions(nullptr, paper, printable);
  return printable[2] - printable[0] + 1;
}

class ListPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    PRIopen();
    dir = maketempdir("prilist");
    ASSERT_FALSE(dir.empty());
    path = dir + "/out.txt";
    saved = gPriCurDest();
    PRIdestParmStruct& d = gPriCurDest();
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(path.c_str(), kCsetNative);
    d.mLinesPerPage = 12;
    d.mCharsPerLine = 40;
    d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;
  }
  void TearDown() override {
    gPriCurDest() = saved;
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    std::remove(path.c_str());
    rmdir(dir.c_str());
    PRIclose();
  }

  // A list of a text and a number column, n lines.
  static lsttype* makelist(int32_t n) {
    DMRcolumnDefn cols[] = {{kCharacter, 0, 255, 0}, {kInteger, 0, 0, 0}, {fftNone, 0, 0, 0}};
    lsttype* list = lsttype::create(cols);
    for (int32_t i = 1; i <= n; ++i) {
      int32_t at = 0;
      list->insline(at);
      fldval name, count;
      name.setchar(str255(("item" + std::to_string(i)).c_str(), kCsetNative), 0);
      count.setlong(i * 10);
      list->putcval(at, 1, name);
      list->putcval(at, 2, count);
    }
    return list;
  }

  bool print(lsttype* list, uchar printEmpty) {
    str255 title("Things", kCsetNative), headings("Name,Count", kCsetNative), layout("2:20,R13", kCsetNative);
    return gPrintList(qlist(list), title, headings, layout, printEmpty, 0, nullptr);
  }

  std::string dir, path;
  PRIdestParmStruct saved;
};

TEST_F(ListPrint, ColumnTextGivesWidthsAndKinds) {
  const int32_t W = printablewidth();
  struct row {
    const char* layout;
    uchar across;
    std::vector<int32_t> widths;
    std::vector<int32_t> kinds;
  };
  const std::vector<row> rows = {
      // The stretch factor W / (6000 + 65000) is above 2: capped at 2.
      {"3:20,M30,R15", 0, {20000, 60000, 15000}, {printClass::kPlain, printClass::kStretch, printClass::kRight}},
      // P takes the rest of the page from its left edge, whatever its number.
      {"3:20,P5,E10", 0, {20000, W - 22000 - 2000, 10000}, {printClass::kPlain, printClass::kRest, printClass::kExtend}},
      // Items beyond the count are ignored; missing ones stay 0.
      {"2:5,6,7", 0, {5000, 6000}, {0, 0}},
      {"3:5", 0, {5000, 0, 0}, {0, 0, 0}},
      // Columns that would straddle a page's right edge start on the next
      // horizontal page; the column before takes the gap.
      {"3:100,100,100", 1, {100000 + (W - 102000), 100000 + (2 * W - (204000 + W - 102000)), 100000}, {0, 0, 0}},
      {"3:100,100,100", 0, {100000, 100000, 100000}, {0, 0, 0}},
  };
  for (const row& r : rows) {
    uint32_t err = 1;
    auto* p = new printClass(nullptr, err, r.across, 1);
    ASSERT_EQ(err, 0u);
    str255 layout(r.layout, kCsetNative);
    EXPECT_TRUE(p->setColumns(nullptr, &layout, 0)) << r.layout;
    ASSERT_EQ(p->columnCount(), static_cast<int32_t>(r.widths.size())) << r.layout;
    for (size_t i = 0; i < r.widths.size(); ++i) {
      EXPECT_EQ(p->columnWidth(static_cast<int32_t>(i)), r.widths[i]) << r.layout << " column " << i;
      EXPECT_EQ(p->columnKind(static_cast<int32_t>(i)), r.kinds[i]) << r.layout << " column " << i;
    }
    p->end(0);  // never started: the client goes
  }
  for (const char* bad : {"20,30", "0:20", "", "x:5"}) {
    uint32_t err = 1;
    auto* p = new printClass(nullptr, err, 0, 1);
    str255 layout(bad, kCsetNative);
    EXPECT_FALSE(p->setColumns(nullptr, &layout, 0)) << bad;
    EXPECT_EQ(p->columnCount(), 0) << bad;
    p->end(0);
  }
}

TEST_F(ListPrint, ListPrintsUnderItsHeaderAndHeadings) {
  std::unique_ptr<lsttype> list(makelist(3));
  ASSERT_TRUE(print(list.get(), 0));
  // The header area: title and page number, a blank line, the headings
  // (the number column right-aligned), a blank line; then the lines.
  EXPECT_EQ(slurp(path),
            "Things                            Page 1\n"
            "\n"
            "Name      Count\n"
            "\n"
            "item1        10\n"
            "item2        20\n"
            "item3        30\n");
}

TEST_F(ListPrint, EmptyListPrintsOnlyWhenAsked) {
  std::unique_ptr<lsttype> list(makelist(0));
  EXPECT_TRUE(print(list.get(), 0));
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing printed, no file";
  EXPECT_TRUE(print(list.get(), 1));
  EXPECT_EQ(slurp(path), "Things                            Page 1\n\nName      Count\n");
}

TEST_F(ListPrint, LongListRepeatsTheHeaderOnEveryPage) {
  std::unique_ptr<lsttype> list(makelist(20));
  ASSERT_TRUE(print(list.get(), 0));
  const std::string out = slurp(path);
  // Twelve lines a page: the header takes four, seven list lines follow
  // and the last line of the page stays free.
  const std::string header2 = "\nThings                            Page 2\n\nName      Count\n\nitem8        80\n";
  EXPECT_NE(out.find("item7        70\n" + header2), std::string::npos) << out;
  EXPECT_NE(out.find("item14      140\n\nThings                            Page 3\n\nName      Count\n\nitem15"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Page 4"), std::string::npos);
}

}  // namespace

namespace {

// A printer driven line by line: the sub-header heads every page's
// headings, marked as continued after the first.
TEST_F(ListPrint, SubHeaderIsRepeatedAsContinued) {
  str255 title("Methods", kCsetNative), sub("Part A", kCsetNative), headings("No,Line", kCsetNative),
      layout("2:R5,30", kCsetNative);
  uint32_t err = 1;
  auto* p = new printClass(&title, err, 0, 1);
  ASSERT_EQ(err, 0u);
  ASSERT_EQ(p->start(nullptr), 0);
  p->setSubHeader(&sub);
  EXPECT_TRUE(p->setColumns(&headings, &layout, 1));
  for (int32_t i = 1; i <= 9; ++i) {
    p->testPage(1);
    str255 n(std::to_string(i).c_str(), kCsetNative), line(("line " + std::to_string(i)).c_str(), kCsetNative);
    EXPECT_EQ(p->printOneColumn(&n, 0, 0), 0u);
    EXPECT_EQ(p->printOneColumn(&line, 1, 0), 0u);
    p->newLine();
  }
  EXPECT_EQ(p->end(1), 0);
  EXPECT_EQ(slurp(path),
            "Methods                           Page 1\n\nPart A\nNo Line\n"
            " 1 line 1\n 2 line 2\n 3 line 3\n 4 line 4\n 5 line 5\n 6 line 6\n 7 line 7\n\n"
            "Methods                           Page 2\n\nPart A (continued)\nNo Line\n"
            " 8 line 8\n 9 line 9\n");
}

// One character a millimetre: a value's cells are those of its heading,
// right-aligned values end under their headings' last character and a
// value is cut at its column's width.
TEST_F(ListPrint, ValuesLineUpWithTheirHeadingsAndAreCutAtTheColumnWidth) {
  gPriCurDest().mCharWidth = 1000;
  str255 title("Things", kCsetNative), headings("Name,Count,Note", kCsetNative), layout("3:5,R6,9", kCsetNative);
  uint32_t err = 1;
  auto* p = new printClass(&title, err, 0, 1);
  ASSERT_EQ(err, 0u);
  ASSERT_EQ(p->start(nullptr), 0);
  EXPECT_TRUE(p->setColumns(&headings, &layout, 1));
  p->testPage(1);
  str255 name("abcdefgh", kCsetNative), count("42", kCsetNative), note("x", kCsetNative);
  EXPECT_EQ(p->printOneColumn(&name, 0, 0), 0u);
  EXPECT_EQ(p->printOneColumn(&count, 1, 0), 0u);
  EXPECT_EQ(p->printOneColumn(&note, 2, 0), 0u);
  p->newLine();
  EXPECT_EQ(p->end(1), 0);
  EXPECT_EQ(slurp(path),
            "Things                            Page 1\n"
            "\n"
            "  Name    Count  Note\n"
            "\n"
            "  abcde      42  x\n");
}

// On a destination that is not paged only the first page has a header;
// a later list of the same job still starts under its own title and
// headings.
TEST_F(ListPrint, ALaterTitleIsPrintedOnAnUnpagedDestination) {
  gPriCurDest().mFlags = PRIdestParmStruct::kLimitLine;
  str255 first("First", kCsetNative), second("Second", kCsetNative), headings("Name,Count", kCsetNative),
      later("Key,Total", kCsetNative), layout("2:20,R13", kCsetNative);
  uint32_t err = 1;
  auto* p = new printClass(&first, err, 0, 1);
  ASSERT_EQ(err, 0u);
  ASSERT_EQ(p->start(nullptr), 0);
  const auto line = [&](const char* a, const char* b) {
    p->testPage(1);
    str255 x(a, kCsetNative), y(b, kCsetNative);
    EXPECT_EQ(p->printOneColumn(&x, 0, 0), 0u);
    EXPECT_EQ(p->printOneColumn(&y, 1, 0), 0u);
    p->newLine();
  };
  EXPECT_TRUE(p->setColumns(&headings, &layout, 1));
  line("one", "1");
  line("two", "2");
  EXPECT_EQ(p->setTitle(0, &second), 0);
  EXPECT_TRUE(p->setColumns(&later, &layout, 1));
  line("three", "3");
  EXPECT_EQ(p->end(1), 0);
  EXPECT_EQ(slurp(path),
            "First                             Page 1\n"
            "\n"
            "Name      Count\n"
            "\n"
            "one           1\n"
            "two           2\n" +
                // The rest of the first page: 66 lines where pages are not counted.
                std::string(60, '\n') +
                "Second                            Page 1\n"
            "\n"
            "Key       Total\n"
            "\n"
            "three         3\n");
}

// Without a line limit a text page is a thousand characters wide; the
// page number still ends at the printable width the columns are laid out
// in, on the first page and under a later title on an unpaged page alike.
TEST_F(ListPrint, ThePageNumberEndsAtThePrintableWidthWithoutALineLimit) {
  gPriCurDest().mCharWidth = 1000;
  const size_t columns = static_cast<size_t>(printablewidth() / 1000);
  for (const uchar flags : {uchar{PRIdestParmStruct::kPaged}, uchar{0}}) {
    SCOPED_TRACE(static_cast<int>(flags));
    gPriCurDest().mFlags = flags;
    str255 first("First", kCsetNative), second("Second", kCsetNative), headings("Name,Count", kCsetNative),
        layout("2:20,R13", kCsetNative);
    uint32_t err = 1;
    auto* p = new printClass(&first, err, 0, 1);
    ASSERT_EQ(err, 0u);
    ASSERT_EQ(p->start(nullptr), 0);
    EXPECT_TRUE(p->setColumns(&headings, &layout, 1));
    p->testPage(1);
    EXPECT_EQ(p->setTitle(0, &second), 0);
    EXPECT_TRUE(p->setColumns(&headings, &layout, 1));
    EXPECT_EQ(p->end(1), 0);
    const std::string out = slurp(path);
    size_t titles = 0;
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      const std::string row = out.substr(at, end - at);
      at = end == std::string::npos ? out.size() : end + 1;
      if (row.find("Page 1") == std::string::npos) continue;
      ++titles;
      EXPECT_EQ(row.size(), columns) << row;
      EXPECT_EQ(row.rfind("Page 1"), columns - 6) << row;
    }
    EXPECT_EQ(titles, 2u) << out;
    std::remove(path.c_str());
  }
}

// The saved job's first page: its object list.
std::unique_ptr<lsttype> firstpage(fldval& saved) {
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  saved.getbinary(bytes, length, lock);
  if (length < 8) return nullptr;
  const int32_t offset = bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7];
  short err = 0;
  lsttype pages(nullptr, bytes + offset, length - offset, err, 0, nullptr);
  if (err != 0 || pages.linecnt() < 2) return nullptr;
  fldval at, len;
  pages.getcval(1, 4, kInteger, 0, at);
  pages.getcval(1, 5, kInteger, 0, len);
  auto objects = std::make_unique<lsttype>(nullptr, bytes + at.getlong(), len.getlong(), err, 0, nullptr);
  return err == 0 ? std::move(objects) : nullptr;
}

int32_t cell(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

TEST_F(ListPrint, WindowPrintsAsOneBitmapOfItsSize) {
  tqwnd window(nullptr, qrect{10, 20, 109, 219}, 0, 0);
  window.setvisible(1);
  window.tofront(0, 1);
  fldval target;
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevMemory;
  d.mTarget = &target;
  ASSERT_EQ(gPrintWindow(&window), 0);
  std::unique_ptr<lsttype> objects = firstpage(target);
  ASSERT_NE(objects, nullptr);
  ASSERT_EQ(objects->linecnt(), 1);
  EXPECT_EQ(cell(*objects, 1, 2), kPriBitmap);
  qprirect size;
  PRIconvRectFromScreen(qrect{0, 0, 99, 199}, size);
  EXPECT_EQ(cell(*objects, 1, 10) - cell(*objects, 1, 8), size.right - size.left);
  EXPECT_EQ(cell(*objects, 1, 11) - cell(*objects, 1, 9), size.bottom - size.top);
  d.mTarget = nullptr;
}

TEST_F(ListPrint, WindowToADeviceThatIsNotThereShowsTheError) {
  tqwnd window(nullptr, qrect{0, 0, 49, 49}, 0, 0);
  gPriCurDest().mDevice = kDevPrinter;
  EXPECT_EQ(gPrintWindow(&window), 1);
  EXPECT_EQ(gPrintWindow(nullptr), 1);
}

}  // namespace
