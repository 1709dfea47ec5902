#pragma once
// List and text printing: printClass, the print client that prints
// columns of text under a page header with the page number and a title,
// an optional sub-header and a line of column headings; gPrintList, which
// prints a whole list through it; and gPrintWindow, which prints a picture
// of an open window.
//
// Columns come from a short text: the column count, a colon, then one
// width in millimetres per column, each optionally after a letter: M
// stretches to the page, E grows to its content, P takes the rest of the
// page, R aligns to the right ("3:20,M30,R15").

#include <cstdint>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "print/tqprint.h"

struct locptype;
class tqwnd;

class printClass : public tqprint {
 public:
  enum : int32_t { kPlain = 0, kStretch = 1, kExtend = 2, kRest = 3, kRight = 4 };
  enum eTextSpec : int32_t { kTitleSpec = 0, kHeadingSpec = 1, kBodySpec = 2 };

  // acrossPages: a page may extend over several horizontal pages;
  // ejectPages: every page goes out as soon as it ends. error: the
  // printing layer's.
  printClass(str255* title, uint32_t& error, uchar acrossPages, uchar ejectPages);
  ~printClass() override;

  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) override;
  using tqprint::start;
  // Starts the job (frame the pages on the preview); on an error the
  // client is ended at once.
  virtual int32_t start(str255* name);

  // The title: text, else resource string res; the date in place of its
  // first "$". The next page test starts a new page.
  int32_t setTitle(int32_t res, str255* text);
  void setSubHeader(int32_t res);
  void setSubHeader(str255* text);
  // True when a column layout was set; printNow prints the sub-header and
  // headings when five more lines fit.
  bool setColumns(fldval& headings, fldval& layout, uchar printNow);
  bool setColumns(str255* headings, str255* layout, uchar printNow);
  // indent: how far right of the column's left edge the value starts.
  uint32_t printOneColumn(fldval* value, int16_t column, uchar bold, int32_t indent = 0);
  uint32_t printOneColumn(str255* text, int16_t column, uchar bold, int32_t indent = 0);
  int32_t newLine();
  // The height of a body line, and a new one from the next line on.
  int32_t lineHeight() const { return mLineHeight; }
  // The top of the line being printed, in job coordinates.
  int32_t lineTop() const { return mY; }
  void setLineHeight(int32_t height) { mLineHeight = mCurLineHeight = height; }
  // True when lines more body lines fit on the open page; otherwise a new
  // page is started (false).
  bool testPage(int32_t lines);
  PRItextSpec* setInheritedStyles(uchar inherited, int32_t which);

  // Takes over another printer's job and its place on the page (page
  // number and count, vertical position), so that its output goes on
  // where the other's ended.
  void takeOverPage(printClass& from);

  uint32_t printHeader(PRIpageStruct* page);
  // The header at pos: in the page's header area, or in the body (job
  // coordinates) where a page has no header area.
  uint32_t printHeaderAt(qpripos pos);
  uint32_t printSubHeader(qpripos* pos);
  uint32_t printColHeaders(qpripos* pos);

  int32_t columnCount() const { return mColumnCount; }
  int32_t columnWidth(int32_t column) const { return mWidths[static_cast<size_t>(column)]; }
  void setColumnWidth(int32_t column, int32_t width) { mWidths[static_cast<size_t>(column)] = width; }
  void setColumnKind(int32_t column, int32_t kind) { mKinds[static_cast<size_t>(column)] = kind; }
  int32_t columnKind(int32_t column) const { return mKinds[static_cast<size_t>(column)]; }
  int32_t pageCounter() const { return mPageCounter; }

 private:
  // The height of the header: title, page number and headings.
  int32_t headerHeight() const;
  // The width the columns are laid out in: the printable width of the
  // job's page setup.
  int32_t layoutWidth() const;
  uint32_t addText(const strxxx& text, const qpripos& pos, const PRItextSpec& spec, uchar flags1, uchar flags2,
                   qpripos* placed);

  int32_t mPageNumber = 0;
  int32_t mPageCounter = 0;
  int32_t mY = 0;
  int32_t mTitleHeight = 0;
  int32_t mLineHeight = 0;
  int32_t mCurLineHeight = 0;
  str255 mTitle;
  str255 mSubHeader;
  fldval mHeadings;
  int16_t mColumnCount = 0;
  std::vector<int32_t> mWidths;
  std::vector<int32_t> mKinds;
  PRItextSpec mTitleSpec, mHeadingSpec, mBodySpec;
  bool mSubHeaderDone = false;
  bool mLayerOpen = false;
};

// Prints every line of a list in columns; true on success (errors are
// shown). With a location, pages go out line by line and values that are
// not text print as their display text.
bool gPrintList(qlist list, str255& title, fldval& headings, fldval& layout, uchar printEmpty, uchar acrossPages,
                locptype* loc);
bool gPrintList(qlist list, str255& title, str255& headings, str255& layout, uchar printEmpty, uchar acrossPages,
                locptype* loc);
// Title, headings and column text from resource strings res to res + 2.
bool gPrintList(qlist list, int32_t res, uchar printEmpty, uchar acrossPages, locptype* loc);

// Prints a picture of a window's pixels to the current destination (the
// printer after the user confirms the job setup): 0, 1 when an error was
// shown or the job setup was cancelled, 1109 without memory for the
// picture.
int16_t gPrintWindow(tqwnd* window);
