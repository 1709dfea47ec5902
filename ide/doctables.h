#pragma once
// The documentation's tables: the table-row list in which a page family
// collects the rows of a table (names with descriptions, or links), and
// the writers that lay the rows out: description rows one to a table row,
// link rows four to a row, members of the standard kind gathered into one
// row of links, nested lists of constants; and the grid of child links
// appended to a finished index or group page.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DGfile;

// The kind of a row: it selects the row's type text.
enum DGlistRowType : int { kDGrowControl = 0, kDGrowStandard = 1, kDGrowUnknown = 2 };

struct DGtableRow;
using DGtableRows = std::vector<DGtableRow>;

// One row: the seven cells of a table-row list.
struct DGtableRow {
  std::string name;                // 1: the name, or a link row's text
  std::string text;                // 2: the description, or a link row's target
  bool isLink = false;             // 3
  std::shared_ptr<DGtableRows> nested;  // 4: constants (rows of one cell) or a nested table
  std::string type;                // 5: "0" unknown, "1" control, "2" standard
  std::string extra;               // 6: appended after the description
  std::string standardLink;        // 7: the link of a standard row
};

// The page's extra information (key, text), as Part of the info layer reads it.
using DGinfoList = std::vector<std::pair<std::string, std::string>>;

// Position and length of a page's jump-to-children link.
struct DGjumpLinkInfo {
  int64_t pos = 0;
  int64_t length = 0;
};

// The resources of the tables' headings and anchors.
enum : int32_t {
  kDGresChildren = 16710,     // the anchor and heading of a page's children
  kDGresChildrenJump = 16725, // the text of the jump link to them
  kDGresNestedHeading = 16723,
  kDGresUnicodeSome = 16848,
  kDGresUnicodeNote = 16886,
};

void sAddTableRowToList(DGlistRowType kind, DGtableRows& rows, std::string_view name, std::string_view text,
                        bool isLink, std::shared_ptr<DGtableRows> nested = nullptr, const std::string* extra = nullptr,
                        const std::string* standardLink = nullptr);

void sCommonStartTable(DGfile& f, int32_t heading, int32_t anchor, std::string_view level, bool paragraphFirst);
void sStartTable(DGfile& f, int32_t heading, int32_t anchor, std::string_view level, bool paragraphFirst,
                 int32_t note);
void sEndTable(DGfile& f, bool paragraphAfter);
void sWriteStartTableCell(DGfile& f, bool lastRow);
void sWriteEndTableCell(DGfile& f);
void sOutputTableCell(bool lastRow, DGfile& f, std::string_view text, bool bold);
void sOutputRowOfHeadings(bool lastRow, DGfile& f, int32_t h1, int32_t h2, int32_t h3 = 0, int32_t h4 = 0,
                          int32_t h5 = 0, int32_t h6 = 0);
void sOutputBooleanTableCell(bool lastRow, DGfile& f, bool value, int32_t page, int32_t anchor);
void sOutputUnicodeTableCell(bool lastRow, DGfile& f, int indicator, bool note);
void sOutputTableRow(bool lastRow, DGfile& f, std::string_view name, std::string_view text, const DGinfoList* info,
                     const DGtableRows* nested, long depth, bool bold, const std::string* extra);
void sOutputTableRows(DGfile& f, DGtableRows& rows, const DGinfoList* info, long depth, bool sortAndGroup);
// Appends the grid of child links to the page at the path (sorted by name
// unless asked to keep their order); with finish the page is ended (its
// jump link blanked when it has no children) and tidied.
void sOutputChildLinks(const std::string& path, DGtableRows& rows, const DGjumpLinkInfo& jump, int32_t heading,
                       bool finish, bool sorted = true);
void sOutputCommandTable(DGfile& f, int32_t heading, DGtableRows& rows, const DGinfoList* info);
