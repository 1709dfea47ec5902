#pragma once
// The paper of the report class editor: the page of the class's page
// setup in screen pixels, the class's margins on it (reset when they
// leave no paper), the band of lines inside them, and which section a
// section's connections bracket in the left strip joins.

#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "platform/types.h"

struct fmtref;
struct repfill;

namespace reppaper {

// Without any page setup the page is 595 by 842 pixels, printable 14
// pixels in from each edge.
inline constexpr int32_t kFallbackWidth = 595, kFallbackHeight = 842, kFallbackBorder = 14;
// Margins that leave this much paper or less across (or down) are both
// set to the reset value (thousandths of an inch).
inline constexpr int32_t kLeastPaper = 9, kResetMargin = 28;

// The page and its printable area in screen pixels (top left 0, 0), from
// the page setup the class keeps, else the current one.
void pagerects(const fmtref& cls, qrect& paper, qrect& printable);

// A report class's margins in thousandths of an inch.
struct margins {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The class's margins as it keeps them.
margins readmargins(const fmtref& cls);
// The class's margins on a page of paper's size: left and right that
// together reach the page's width less kLeastPaper pixels are both reset,
// as are top and bottom against its height; a reset is written back when
// the class can change.
margins classmargins(const fmtref& cls, const qrect& paper);
// Whether a margin (520 top, 521 left, 522 bottom, 568 right) may take a
// value (thousandths of an inch): it and the opposite margin, in pixels,
// stay below the page's height or width less kLeastPaper.
bool isNewMarginOk(const qrect& paper, const margins& now, short attribute, int32_t value);

// The labels a report class prints across: how many (0 while it prints
// no labels) and their width in thousandths of an inch.
struct labels {
  int32_t count = 0, width = 0;
};
labels classlabels(const fmtref& cls);

// The page fill of a report class (its header's fill and border): 255
// when it has neither, else where it lies (0 inside the margins, 1 the
// paper, 2 between the page's heading and footer sections).
uchar classpagefill(const fmtref& cls, repfill& fill);

// A length in thousandths of an inch as screen pixels.
int32_t topixels(int32_t thousandths);

// The sections of a class in line order: kind and line.
struct section {
  short kind = 0;
  int32_t line = 0;
};
// The section kind a kind's bracket joins (0: none): a heading its
// footer or totals, a subtotal heading its level's subtotals, the record
// section itself.
short partnerkind(short kind);
// The last line a section's bracket reaches (-1: no bracket), with its
// partner's index in sections (-1: the partner is missing, the bracket
// then ends above the first later kind). lastline is the class's last
// line.
int32_t connectionend(const std::vector<section>& sections, size_t index, int32_t lastline, int32_t& partner);

}  // namespace reppaper
