#pragma once
// What a printer's driver tells: the margins of the medium of a named CUPS
// printer that matches a paper size and the resolutions it offers, kept
// per printer once asked; and a page setup's driver information, chosen
// from them, with its stored form.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class fldval;
struct PRIpageSetup;
struct CUPSresolution;

// Papers match a medium when both sides differ by less than 2 mm.
inline constexpr int32_t kPriPaperMatch = 2000;

// The unprintable margins (left, top, right, bottom, print units) of the
// medium of printer whose size matches width by length (print units,
// portrait); false when the printer is unknown to the server or offers no
// such medium.
bool PRIprinterMargins(const std::string& printer, int32_t width, int32_t length, int32_t (&margins)[4]);
// Forgets what the printers told, so that they are asked again.
void PRIforgetPrinterMedia();

// Signatures of driver information: this platform's, and two of older
// builds (refused when read: their records cannot be converted here).
inline constexpr uint32_t kDrvCarb = 0x43415242, kDrvMac = 0x4D414320, kDrvMace = 0x4D414345;
// Driver information (or its stored form) without a valid signature.
inline constexpr uint32_t kPriErrBadDriver = 8;
// The resolution of a document when no printer tells one.
inline constexpr int32_t kPriDefaultDpi = 600;
inline constexpr int32_t kPriMostDpi = 600;

bool sPrSigOK(uint32_t signature);
// The finest square resolution up to kPriMostDpi among those offered, else
// current (dots per inch).
int32_t PRIbestResolution(const std::vector<CUPSresolution>& offered, int32_t current);
// Makes the setup's driver information anew for its printer (the default
// one when it names none): the signature and the resolution; 19, and the
// information holding nothing, when the setup names a printer whose
// defaults cannot be had.
uint32_t ixPRInewDriverInfo(PRIpageSetup& setup);
// The default print settings of a printer named in a setup cannot be made
// (CUPS does not know the printer).
inline constexpr uint32_t kPriErrNoDefaults = 19;
// Chooses the printing resolution from what the setup's printer offers.
uint32_t ixPRIsetDriverRes(PRIpageSetup& setup);
// Valid information is kept; other information is made new.
uint32_t ixPRIvalidateDriverInfo(PRIpageSetup& setup);
// The items a new page of the setup's printer (the default one when it
// names none) starts with: its default medium (a paper of the table when
// one matches, else its own size), portrait, full size, one copy; false,
// and the setup unchanged, when the printer tells no default medium.
bool PRIprinterDefaults(PRIpageSetup& setup);
// Makes the current page setup's driver information anew and takes its
// printer's defaults; a printer that tells none leaves the setup as it was.
// The first form opens printing around it, the second expects it open.
int16_t xPRIsetPageSetupDefaults();
void ixPRIreadPageSetupDefaults();

// The CUPS options a job of the setup is printed with: the print settings
// (copies, resolution) and the page format (paper by its standard name,
// orientation, scaling).
using PRIoptions = std::vector<std::pair<std::string, std::string>>;
PRIoptions PRIprintSettings(const PRIpageSetup& setup);
PRIoptions PRIpageFormat(const PRIpageSetup& setup);

// The stored form, a binary value: "CARB", the big-endian lengths S and F,
// S bytes of print settings and F of page format (each CUPS options as
// text). All answer 21 while printing is closed; a null setup is the
// current one.
int16_t xPRIflattenDriverInfo(PRIpageSetup* setup, fldval* value);
// Reads a stored form into the setup (its items and driver information):
// 8 for one too short, of lengths that overrun it, or of another
// signature; the setup is unchanged on any error.
int16_t xPRIunflattenDriverInfo(PRIpageSetup* setup, fldval* value);
int16_t xPRIgetFlattDriverInfoSize(PRIpageSetup* setup, int32_t* size);
int16_t xPRIgetDriverSigniture(PRIpageSetup* setup, int32_t* signature);

// The driver list a stored setup keeps (column 1 the signature, column 2
// the stored form): the 1-based line to read, the last of this platform's,
// else the first of an older build's "MACE", then "MAC "; 0 for none.
class lsttype;
int32_t ixPRIfindBestDriver(lsttype* drivers);
// Puts the setup's driver information into the list's line of its
// signature (a new line when it has none), making the list's two columns
// when it has none: 0, or the flattening's error.
int16_t PRIputDriverLine(lsttype* drivers, PRIpageSetup& setup);
// Reads the best line of the list into the setup's driver information
// (its signature and resolution; the items are the row's own): true when
// a line was read (a damaged one leaves the setup as it was, false).
bool PRIgetDriverLine(lsttype* drivers, PRIpageSetup& setup);
