#pragma once
// The stored records of window, report and menu classes as the conversion
// of old libraries reads and writes them: column numbers and the record
// definitions their stored bytes are read with. A file of its own because
// the class records of those kinds are not built yet; when they are, these
// definitions move to them.

#include <cstdint>

#include "platform/types.h"

class crbtype;
class fldval;
class lsttype;
class rdeftype;

namespace convrec {

using ffttype = int32_t;

// A definition of columns 1 to count named prefix + number, each of the
// type typeof(column) gives (character columns 255 long); made for a caller
// that keeps it for good.
rdeftype* columnsdef(short count, const char* prefix, ffttype (*typeof)(short));

// Columns of the object record of a window or report class (the definition
// row in column 5 of a line of the fields or background list).
enum : short {
  kObjType = 2,         // field type code
  kObjStyle = 3,        // type-specific style code
  kObjLeft = 4,
  kObjTop = 5,
  kObjWidth = 6,
  kObjHeight = 7,
  kObjDataName = 9,     // the field or variable the object shows
  kObjData = 11,        // object data: a calculation with its kind
  kObjFlags = 12,
  kObjForeground = 14,  // colours
  kObjBackground = 15,
  kObjFont = 16,
  kObjBorder = 20,
  kObjSection = 22,     // report sections: section type
  kObjLink = 29,
  kObjColour31 = 31,
  kObjColour32 = 32,
  kObjGroup = 33,
  kObjText36 = 36,
  kObjText37 = 37,
  kObjTotal = 39,       // report total kind
  kObjStyleRow = 40,    // embedded style row
  kObj3DKind = 42,
  kObj3DValue = 43,
  kObjFieldStyle = 47,  // the field style's number in the class's library
  kObjComponentData = 49,  // an external component's design-time values (a row)
  kObjTooltip = 50,
  kObjTypeSpecific = 58,  // a further column of particular field types
  kObjColumns = 63,
};

// Columns of the header row of a window or report class.
enum : short {
  kHeadReportParms = 6,  // a row (report parameters)
  kHeadSortFields = 7,   // a list (report sort fields)
  kHeadColour = 12,
  kHeadPattern = 13,
  kHeadAnySize = 17,
  kHeadColour2 = 18,
  kHeadOptions = 19,
  kHeadMaxGroup = 31,
  kHeadMenuBar = 35,
  kHeadToolBar = 36,
  kHeadStatusBar = 37,
  kHeadToolbarName = 30, // the name of the toolbar class shown in the window
  kHeadCollapse = 52,    // a report editor's collapsed sections (binary)
  kHeadColumns = 57,
};

// The header row of a search class: column 6 a list.
enum : short {
  kSearchHeadList = 6,
  kSearchHeadColumns = 6,
};

// Columns of the report parameters row (header column 6). Lengths are in
// thousandths of an inch. Versions before 4 kept a page mode in column 10,
// which now holds the export format.
enum : short {
  kParmLeft = 1,
  kParmTop = 2,
  kParmBottom = 3,
  kParmSpacing = 4,
  kParmCopies = 5,
  kParmInColumns = 6,
  kParmColumnCount = 7,
  kParmColWidth = 8,
  kParmPaged = 9,
  kParmPageMode = 10,
  kParmExport = 10,
  kParmNoTotals = 11,
  kParmFromList = 12,
  kParmMainFile = 13,  // a field reference
  kParmMainList = 14,  // a field reference
  kParmWide = 16,      // bit 0
  kParmRight = 17,
  kParmColumns = 17,
};

// Columns of a line of a report class's sort fields (header column 7).
enum : short {
  kSortField = 1,        // a field reference
  kSortFlags = 2,        // bits 0 to 3: descending, ignore case, new page, subtotals
  kSortPageInterval = 3,
  kSortSubInterval = 4,
  kSortPageStart = 5,
  kSortSubStart = 6,
  kSortColumns = 6,
  kSortLines = 9,
};

// Columns of a menu line record (the definition row of a line of a menu
// class's fields list). The header row of a menu class holds the menu's own
// title and enabled state in the same columns.
enum : short {
  kLineText = 1,      // the line's text: a calculation with its kind
  kLineEnabled = 2,
  kLineChecked = 3,
  kLineAccess = 4,    // access levels 1 to 8 as bits 1 to 8
  kLineShortcut = 5,  // shortcut text
  kLineCascade = 6,   // the submenu: a calculation with its kind
  kLineHelp = 7,      // help text: a calculation with its kind
  kLineIcon = 8,      // icon id, its low 28 bits
  kLineStyle = 9,     // style byte: 0 the shortcut text's, 255 none
  kLineKey0 = 10,     // the key values of shortcut slots 0 to 2
  kLineKey1 = 11,
  kLineKey2 = 12,
  kLineKey2Set = 13,  // 1 once slot 2 was set (until then it reads slot 1)
  kLineHelpId = 14,   // help id
  kLineDesigner = 15, // the designer property, held by lines of designer classes only
  kLineColumns = 15,
};

// The header row of a toolbar class.
enum : short {
  kBarTitle = 1,  // a calculation with its kind
  kBarOwner = 2,  // initial owner
  kBarDraggable = 3,
  kBarResizable = 4,
  kBarAccess = 5,
  kBarColumns = 5,
};

// Columns of a tool record (the definition row of a line of a toolbar
// class's fields list).
enum : short {
  kToolType = 1,
  kToolIcon = 2,
  kToolText = 3,     // a calculation with its kind
  kToolWidth = 4,
  kToolEnabled = 5,
  kToolChecked = 6,
  kToolTooltip = 7,  // a calculation with its kind
  kToolAccess = 8,
  kToolLines = 9,    // the default lines of a list tool, joined by ","
  kToolField = 10,   // the name of the variable a list tool shows and sets
  kToolTextPlatforms = 11,  // the platforms it shows its text on, each of bits 0-3 inverted
  kToolBlank = 12,   // 1: a separator shows as blank space, without its line
  kToolColumns = 12,
};

// The toolbar information of version 3.5 (column 14 of a window or menu
// class): one column of values, lines 1 to 5; the tools list's columns.
enum : short {
  kOldBarOwner = 1,
  kOldBarTitle = 2,
  kOldBarDraggable = 3,
  kOldBarCount = 4,
  kOldBarTools = 5,
  kOldToolType = 1,
  kOldToolIcon = 2,
  kOldToolName = 3,
  kOldToolText = 4,
  kOldToolField = 5,
  kOldToolFlags = 6,
  kOldToolWidth = 7,
  kOldToolMethod = 8,
  kOldToolTooltip = 9,
};

rdeftype* objectdef();
rdeftype* toolbardef();
rdeftype* tooldef();
rdeftype* headdef();
rdeftype* reportparmsdef();
rdeftype* sortlinesdef();
rdeftype* searchheaddef();
rdeftype* menulinedef();

// The row held in a value, read through def (made when the value holds
// none); null when it cannot be made.
crbtype* rowin(fldval* v, rdeftype* def, short columns);
// The definition row of line n of a fields list, read through def. The
// row lives in the list's one buffer for the line read last: reading
// another line of the list (a value evaluated meanwhile may read the
// class's other records) leaves the pointer standing for nothing, so take
// it again after anything that may read the class.
crbtype* definitionrow(lsttype* list, int32_t line, rdeftype* def, short columns);

}  // namespace convrec
