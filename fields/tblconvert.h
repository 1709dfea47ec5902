#pragma once
// The complex grid's format record (the row in column 3 of the grid's field
// record: area sizes, line and border styles, fill colours, flags and the
// list of grid lines), and the conversion of the grid data older libraries
// kept: the grid's geometry packed in a block inside its calculation column,
// and member fields placed relative to the whole grid instead of to a cell.

#include <cstdint>

class appfmt;
class crbtype;
class rdeftype;
class tqappfile;

// Columns of the format record.
enum : short {
  kTblGridLines = 1,      // the list of grid lines
  kTblHeaderHeight = 2,
  kTblHeadingHeight = 3,
  kTblRowHeadWidth = 4,
  kTblRowHeight = 5,
  kTblHeaderLine = 7,     // line styles 0 to 15
  kTblHeadingLine = 8,
  kTblRowHeadLine = 9,
  kTblRowHeadColour = 10,
  kTblRowsLine = 11,
  kTblHeaderBorder = 12,  // border styles
  kTblHeadingBorder = 13,
  kTblRowHeadBorder = 14,
  kTblRowsBorder = 15,
  kTblHeaderFill = 17,    // fill colours
  kTblHeadingFill = 18,
  kTblRowHeadFill = 19,
  kTblFlags = 21,
  kTblColumns = 21,
};

// Columns of a line of the grid-lines list.
enum : short {
  kGridLineKind = 1,  // 2: also divides the heading area; 4: drawn in the rows area
  kGridLinePosition = 2,
  kGridLineStyle = 3,
  kGridLineColour = 4,
  kGridLineColumns = 4,
};

// Flag bits of the format record (column 21).
enum : int32_t {
  kTblShowHeader = 1 << 0,
  kTblShowHeadings = 1 << 1,
  kTblRowPitch = 1 << 2,
  kTblShowRowHead = 1 << 3,
  kTblTabOn = 1 << 5,
  kTblEnterRows = 1 << 6,
  kTblRowHeadFixed = 1 << 7,  // with the grid lines
  kTblResizeLow = 1 << 8,     // bit 0 of the resize mode, kept inverted
  kTblHeaderFixed = 1 << 9,
  kTblResizeHigh = 1 << 10,   // bit 1 of the resize mode
  kTblRowHeadSelects = 1 << 11,
};

// The places of a member in a grid (bits 16-23 of its column 29).
enum : int32_t {
  kTblPartHeader = 1,
  kTblPartHeading = 2,
  kTblPartRows = 4,
  kTblPartNone = 16,  // below the first row: the grid makes no such member
};

// The definitions of the format record and of a line of its grid lines.
rdeftype* tblformatdef();
rdeftype* tblgridlinedef();

// The field or background object record number of a window class (fields
// from 1, background objects from 16385); null when the class has none.
crbtype* sGetFldInfo(appfmt* cls, short number);
// Converts the old complex grid of field record number: its format record
// and grid lines from the old block, its flags and colours, and every member
// field and background object. False when the class has no such record.
bool convertTableData(short number, appfmt* cls, tqappfile* lib);
// Places one member record of grid number in a part and column of the
// grid that format describes, relative to that cell.
void convertLinkedField(crbtype* format, crbtype* member, short number);
