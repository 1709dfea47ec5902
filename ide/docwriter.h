#pragma once
// The documentation's page writer: the page file with its fixed skeleton,
// text written escaped or raw, the generator's markup codes turned into
// tags, words that name a constant or a built-in function linked to their
// pages, paragraphs, headings and links, the tidying of a finished page,
// and the path builders the links need. Every page family writes through
// it; texts are in the platform character set (UTF-8), as the pages are.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/qfile.h"

// The fixed texts of the generator.
namespace dgtext {
inline constexpr std::string_view kUpOneLevel = "../", kSameLevel = "./", kHtm = ".htm", kJpg = ".jpg";
inline constexpr std::string_view kDDEPublisher = "DDE/Publisher", kAutomationLibrary = "Automation Library",
                                  kBeanhallLibrary = "Beanhall Library", kDocGen = "LIB", kDoDocGen = "DODOCGEN";
inline constexpr std::string_view kColonColon = "::", kObsoleteConstant = "_OBSOLETE";
inline constexpr std::string_view kCommandVersion = "version", kCommandInsert = "insert", kCommandLink = "link",
                                  kNoBreak = "{{nobreak}}";
inline constexpr std::string_view kStartBody = "<body>", kEndBody = "</body>", kIndexFile = "index.htm";
inline constexpr std::string_view kTypeUnknown = "0", kTypeControl = "1", kTypeStandard = "2";
inline constexpr std::string_view kBookTitleKey = "$$booktitle";
inline constexpr std::string_view kHyperStart1 = "<a href=", kHyperStart2 = "<a\r\nhref=", kHyperEnd = "</a>";
inline constexpr std::string_view kStartPara = "<p>", kEndPara = "</p>", kCon = "con.htm";
inline constexpr std::string_view kPageEnd = "</body>\r\n</html>";
// The notation separator.
inline constexpr char kSepch = '.';
}  // namespace dgtext

// The resources of the generator's folders and messages that more than one
// page family reads.
enum : int32_t {
  kDGresFolderMade = 16704,     // a folder could not be created: $
  kDGresPageFailed = 16706,     // the page $ could not be created: $
  kDGresNotationFolder = 16752, // the folder of the notation pages
  kDGresFunctionsFolder = 16791,
  kDGresCommandsFolder = 16792,
  kDGresGroupsFolder = 16793,
  kDGresIndexLink = 16817,
};

// The markup codes of composed text.
enum : unsigned char {
  kDGendRun = 1,   // ends the open bold run, else an italic run
  kDGbold = 2,
  kDGitalic = 3,
  kDGred = 4,
  kDGrawSplit = 5, // a leading 5: escaped text up to the next 5, raw after it
  kDGendRed = 6,
  kDGalternative = 7,
};

// One page file, written by appending.
class DGfile {
 public:
  // Creates the file (its path lower-cased in its last component, as the
  // generator names every file) and opens it; the file layer's code.
  int16_t create(const std::string& path);
  // Opens an existing file to append to it; false when it cannot be.
  bool openappend(const std::string& path);
  void write(std::string_view text);
  // Writes over bytes already written.
  void overwrite(int64_t at, std::string_view text);
  int64_t pos() const { return mPos; }
  const std::string& path() const { return mPath; }
  void close();
  bool isopen() const { return mOpen; }

 private:
  qfile mFile;
  std::string mPath;
  int64_t mPos = 0;
  bool mOpen = false;
};

// A resource text in the platform set; the first "$" of it replaced by a
// and the next by b, when given.
std::string dgres(int32_t n);
std::string dgres(int32_t n, std::string_view a);
std::string dgres(int32_t n, std::string_view a, std::string_view b);
// Shows a message in the IDE message window.
void dgmessage(int32_t n, std::string_view a = {}, std::string_view b = {});
std::string dglower(std::string_view s);
std::string dgtrim(std::string_view s);
// The climb from a page at the depth to the output folder: "../" depth+1 times.
std::string dgclimb(long depth);

// --- writers ---
void sWriteToHtml(DGfile& f, std::string_view raw);
// Raw, with automatic links unless the depth is negative.
void sWriteLinked(DGfile& f, std::string_view text, long depth);
// Escaped, with automatic links between the escaped characters, the markup
// codes converted when markup is set.
void sEscapeAndWriteToHtml(DGfile& f, std::string_view text, long depth, bool markup);
// A composed string: the byte-5 split, else escaped.
void sWriteString(DGfile& f, std::string_view text, long depth, bool markup);
// Escaped, every "~" shown as the notation separator.
void sWriteToHtmlCheckTilde(DGfile& f, std::string_view text);
// One word, a link when it names a constant with a page.
void sProcessWord(DGfile& f, std::string_view word, long depth);

void sStartPara(DGfile& f);
void sEndPara(DGfile& f);
void sStartHeading(DGfile& f, std::string_view level);
void sEndHeading(DGfile& f, std::string_view level);
void sOutputHeadingAndNote(DGfile& f, int32_t heading, int32_t note);
// A link to the target (lower-cased), or the text alone for no target.
void sOutputLink(DGfile& f, std::string_view target, std::string_view text);
void sOutputJumpLink(DGfile& f, int32_t resource);

// Creates a page and writes its head: false after reporting a failure.
bool sCreateHTMLfile(DGfile& f, const std::string& path, std::string_view title, std::string_view heading,
                     bool indexLink, std::string_view iconSource = {});
// Ends the page, closes and tidies it.
void sFinishPage(DGfile& f);

// --- path builders ---
void gEscapeFileName(std::string& name);
std::string sBuildFunctionOrCommandUri(std::string_view group, std::string_view name, long depth, bool isCommand);
// The address of the constant's group page; false (empty) when it has none.
bool sBuildConstantUri(std::string_view name, std::string& uri, long depth);

// Rewrites a closed page without empty paragraphs (in book mode, without
// hyperlinks); the file is left alone when it cannot be read.
void sCheckForEmptyParasAndBookModeStripHyper(const std::string& path);
// The same on a text; true when it changed.
bool dgtidy(std::string& text, bool book);
