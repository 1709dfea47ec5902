// The paper table: the size of every paper code (the codes of the common
// printing interface's paper numbering: 1 US letter, 5 US legal, 8 A3, 9 A4
// and so on), and finding the code of a measured size.

#include "print/paptable.h"

#include <array>
#include <cstdlib>

#include "print/pridriver.h"

namespace {

// Expands a sparse list of paper sizes at compile time into an array indexed directly by paper
// code, then answers lookups from it in both directions. Code to size goes through PRIpaperEntry,
// on which ixPRIgetWinPaperSize builds; size to code is a linear scan in PRIpaperOfUnits. The data
// is constant, so no call depends on an earlier one.
struct listed {
  int16_t code;
  int32_t width, length;
};
// The codes that name a paper, in print units; every other code is no paper.
constexpr listed kListed[] = {
    {0, 215900, 279400}, {1, 215900, 279400}, {2, 215900, 279400}, {3, 279400, 431800}, {4, 431800, 279400},
    {5, 215900, 355600}, {6, 139700, 215900}, {7, 184150, 266700}, {8, 297000, 420000}, {9, 209760, 296540},
    {10, 210000, 297000}, {11, 148000, 210000}, {12, 250000, 354000}, {13, 182000, 257000}, {14, 215900, 330200},
    {15, 215000, 275000}, {16, 254000, 355600}, {17, 279400, 431800}, {18, 215900, 279400}, {19, 98425, 225425},
    {20, 104775, 241300}, {21, 114300, 263525}, {22, 120650, 279400}, {23, 127000, 292100}, {24, 431800, 558800},
    {25, 558800, 863600}, {26, 863600, 1117600}, {27, 110000, 220000}, {28, 162000, 229000}, {29, 324000, 458000},
    {30, 229000, 324000}, {31, 114000, 162000}, {32, 114000, 229000}, {33, 250000, 353000}, {34, 176000, 250000},
    {35, 176000, 125000}, {36, 110000, 230000}, {37, 98425, 190500}, {38, 92075, 165100}, {39, 377825, 279400},
    {40, 215900, 204800}, {41, 215900, 330200}, {42, 250000, 353000}, {43, 100000, 148000}, {44, 228600, 279400},
    {45, 254000, 279400}, {46, 381000, 279400}, {47, 220000, 220000}, {48, 215900, 279400}, {49, 215900, 279400},
    {50, 235585, 304800}, {51, 235585, 381000}, {52, 296926, 457200}, {53, 235458, 322326}, {54, 210185, 279400},
    {55, 210000, 297000}, {56, 235585, 304800}, {57, 227000, 356000}, {58, 305000, 487000}, {59, 215900, 322326},
    {60, 210000, 330000}, {61, 148000, 210000}, {62, 182000, 257000}, {63, 322000, 445000}, {64, 174000, 235000},
    {65, 201000, 276000}, {66, 420000, 594000}, {67, 297000, 420000}, {68, 322000, 445000}, {252, 72000, 199700},
    {253, 72000, 999800}, {254, 355811, 279400}, {255, 209761, 305011},
};

// Codes missing from the list keep the zero sizes of the value-initialised array, which is how the
// lookups below recognise them.
constexpr std::array<PRIpaperSize, kPriPaperCodes> table() {
  std::array<PRIpaperSize, kPriPaperCodes> t{};
  for (const listed& p : kListed) t[static_cast<size_t>(p.code)] = PRIpaperSize{p.width, p.length};
  return t;
}
constexpr std::array<PRIpaperSize, kPriPaperCodes> PRIpapArr = table();

}  // namespace

PRIpaperSize PRIpaperEntry(int32_t code) {
  return PRIpapArr[code >= 1 && code < kPriPaperCodes ? static_cast<size_t>(code) : 0];
}

bool ixPRIgetWinPaperSize(int32_t code, int32_t* width, int32_t* length) {
  const PRIpaperSize entry = PRIpaperEntry(code);
  // Both sizes are written even when the answer is false: code 300 gives the letter size, code 100
  // gives 0 by 0.
  if (width != nullptr) *width = entry.width;
  if (length != nullptr) *length = entry.length;
  return code >= 1 && code < kPriPaperCodes && entry.width != 0 && entry.length != 0;
}

int32_t PRIpaperOfUnits(int32_t width, int32_t length) {
  int32_t found = kPaperOther, bestw = kPriPaperMatch, bestl = kPriPaperMatch;
  // Starts at 1 because entry 0 repeats letter.
  for (int32_t code = 1; code < kPriPaperCodes; ++code) {
    const PRIpaperSize& p = PRIpapArr[static_cast<size_t>(code)];
    if (p.width == 0 || p.length == 0) continue;
    // Sides are compared in order, so a turned sheet of 297000 by 210000 does not match code 10.
    const int32_t dw = std::abs(p.width - width), dl = std::abs(p.length - length);
    // Strict comparison keeps the lowest code among equal sizes: 215900 by 279400 gives 1, not 2
    // or 18. For 209900 by 296900, code 9 is off by 140 and 360, then code 10 replaces it with 100
    // and 100.
    if (dw < bestw && dl < bestl) found = code, bestw = dw, bestl = dl;
  }
  return found;
}
