#pragma once
// The fills and borders of report sections and of a report's pages: read
// from the class's stored records once, and put in the job as a bordered
// object of a section of their own, which grows with what it lies under.

#include <cstdint>

#include "platform/types.h"
#include "print/prirecords.h"

class crbtype;
struct PRIjobStruct;

// The fill pattern that fills nothing.
inline constexpr uint16_t kFillNone = 15;

// A fill and its border. Border style 0 is no border.
struct repfill {
  PRIborder border;
  uint16_t pattern = kFillNone;
  uint32_t fore = 0, back = 0;
  qprirect insets{0, 0, 0, 0};  // moved in from the section's sides
};

// The fill and border of the section marker record: true when it has
// either. With plain (a class made before sections had fills) the fill is
// always there, empty, and a border takes the plain text colour.
bool getSectionFillInfo(crbtype* record, uchar plain, repfill& fill);

// The page fill of a report class's header row: 255 when it has neither
// fill nor border, else where the fill goes (0 inside the margins, 1 the
// paper, 2 the page's content).
uchar getPageFillInfo(crbtype* head, repfill& fill);

// The fill, colours and pen of a shape object's record (rectangles, ovals,
// lines, borders): colours left to the default take the shapes' own
// system colours.
void getShapeFill(crbtype* record, repfill& fill);

// Creates section (at its position, with its flags) in the job and adds
// the fill's border object over it: 0 or a print error.
uint32_t createFillObj(PRIjobStruct* job, PRIsectionStruct* section, const repfill& fill);
