#pragma once
// The print engine's page setup: the record of paper, orientation, scale,
// copies and output, the one current setup every thread shares, and the
// calls that read and change it item by item or as a row. A file of its own
// because it is all the print engine holds so far; printing grows beside it.

#include <cstdint>
#include <functional>

#include "core/text/strxxx.h"

class crbtype;
class fldval;

// Item codes of the page setup.
enum : int32_t {
  kPageOrientation = 1,  // 1 portrait, 2 landscape, 3 and 4 the same turned over
  kPagePaper = 2,        // a paper of the table, or kPaperOther
  kPageWidth = 4,        // paper width in thousandths of an inch
  kPageHeight = 8,       // paper height in thousandths of an inch
  kPageScale = 16,       // horizontal scale in percent
  kPageVScale = 32,      // vertical scale in percent (either scale sets both)
  kPageCopies = 64,      // number of copies
  kPageOutput = 128,     // 1 the printer, 2 a PDF file, 3 a PostScript file
  kPageOutputFile = 160, // text: the file an output other than the printer writes
  kPagePrinter = 256,    // text: the printer's name (empty: the default printer)
};

// A paper that no entry of the paper table names.
inline constexpr int32_t kPaperOther = 16384;

// The driver information a page setup carries: its signature (this
// platform's "CARB" for every setup made here; another value means it holds
// nothing) and the resolution chosen for printing (dots per inch, 0 until
// chosen). Its stored form is print/pridriver.h's.
struct PRIdrvInfo {
  uint32_t signature = 0x43415242;
  int32_t hres = 0, vres = 0;
};

struct PRIpageSetup {
  // Which items are set: the sum of their codes (the file name's code
  // covers the scale and output bits too). Every item of a new setup is.
  static constexpr uint16_t kAllItems = 511;
  uint16_t items = kAllItems;
  int32_t orientation = 1;
  int32_t paper = 1;     // letter
  int32_t width = 8500;
  int32_t height = 11000;
  int32_t scale = 100;   // horizontal
  int32_t vscale = 100;  // vertical
  int32_t copies = 1;
  int32_t output = 1;
  str255 outputfile;
  str255 printer;
  PRIdrvInfo drv;
};

// The paper of the table whose sides both differ by less than 2 mm from
// width by height (thousandths of an inch), the closest one; kPaperOther
// when none does.
int32_t PRIpaperOfSize(int32_t width, int32_t height);

// Opens and closes the print interface around a use (they nest): the
// platform's printing layer (a count of its users: CUPS itself needs no
// session), and on the first opening the current page setup filled from
// the current printer's driver.
void PRIopen();
void PRIclose();
int16_t ixPRIopen();
void ixPRIclose();
// Whether the print interface is open (PRIopen more often than PRIclose).
bool ixPRIisOpen();
// Runs an event loop (a modal wait) with the print interface counted as
// closed, and its open count as it was afterwards.
void ixPRIeventLoop(const std::function<void()>& loop);
// The paper and printable rectangles of a setup (null: the current one) in
// print units (micrometres: left, top, right, bottom, inclusive), the
// paper's top left at 0: the paper at the setup's scale and orientation;
// the printable area inside the margins of the setup's printer's medium of
// that paper, when the setup names a printer that has one, else 1 cm
// inside it.
int16_t xPRIgetPaperDimensions(const PRIpageSetup* setup, int32_t (&paper)[4], int32_t (&printable)[4]);
// A copy of the current page setup (the first argument is unused); 0 when made.
int16_t PRIgetPageSetup(void* unused, PRIpageSetup*& setup);
// Makes a setup the current one (copied); 0 when accepted, else the error
// of the first item it holds out of range.
int16_t PRIsetPageSetup(PRIpageSetup* setup);
void PRIdestroyPageSetup(PRIpageSetup* setup);
// A new setup with every item of source (null: the current one); 0, or 21
// (copy null) while the print interface is closed.
int16_t PRIcopyPageSetup(const PRIpageSetup* source, PRIpageSetup*& copy);

// One number item of a setup (null: the current one); 0 for a code that
// names no number item and for an item the setup does not set.
int32_t PRIgetPageSetupItem(PRIpageSetup* setup, int32_t code);
// Sets one number item; true when the code is known and the value
// taken. Orientation 1 to 4, copies 1 to 999 and a width or height of more
// than a millimetre are taken, others refused; either scale sets both,
// held to 25 to 400 per cent; an output kind outside 1 to 3 becomes the
// printer (1). Setting the paper to a paper of the table sets its width
// and height; setting a width or height makes the paper kPaperOther. A
// value taken marks its item set (with the items it changed too).
bool PRIsetPageSetupItem(PRIpageSetup* setup, int32_t code, int32_t value);
// The text items (160, 256) are copied out and in rather than handed over
// by address, so that no caller keeps a pointer into the shared setup.
// Reading answers false when the setup holds no text there (empty, or the
// item not set); writing marks the item set.
bool PRIgetPageSetupText(PRIpageSetup* setup, int32_t code, strxxx& text);
bool PRIsetPageSetupText(PRIpageSetup* setup, int32_t code, const strxxx& text);

// Lengths between thousandths of an inch and centimetres or inches, as the
// measurement preference says.
void PRIconvToCMorINCH(int32_t length, double& out);
void PRIconvFromCMorINCH(const double& in, int32_t& length);

// A setup as a row value of one column per item, and back. From a row:
// every column is read by its name and checked; 0 and a new setup, or an
// error code and null.
int16_t PRIpageSetupToCRB(fldval& row, PRIpageSetup* setup);
int16_t PRIpageSetupFromCRB(fldval& row, PRIpageSetup*& setup);

// A setup kept in a record row, as plug-ins and stored classes hold one:
// the item flags in field 2, then orientation, paper, length, width, the
// two scales and copies in fields 3 to 9, the output kind, its file and
// the printer in fields 19 to 21, and the driver list in field 1 (a line
// per driver: its signature and its information's stored form). Writing
// sets every item's flag and this platform's driver line; reading takes the items whose flags are set into
// a new setup that starts as the current one. 0, or 8400 for an invalid
// row or no setup (setup null).
int16_t PRIpageSetupToCRB(crbtype* row, const PRIpageSetup* setup);
int16_t PRIpageSetupFromCRB(crbtype* row, PRIpageSetup*& setup);
// One number item of a setup kept in a row: 0 when its flag is not set.
// Setting takes a value in the item's range and sets its flag, or clears
// the flag; true when taken.
int32_t PRIgetRowPageSetupItem(crbtype* row, int32_t code);
bool PRIsetRowPageSetupItem(crbtype* row, int32_t code, int32_t value);
