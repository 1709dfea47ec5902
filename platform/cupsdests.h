#pragma once
// The printers of the CUPS server (the one CUPS_SERVER names, else the
// machine's): their list, the default one, their media with margins, and
// printing a PDF file on one.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CUPSprinter {
  std::string name;
  std::string info;      // the description users see
  std::string location;
  std::string uri;       // the device it prints to
  bool isdefault = false;
};

// A medium's size and margins in hundredths of a millimetre.
struct CUPSmedia {
  std::string name;
  int32_t width = 0, length = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<CUPSprinter> CUPSlistPrinters();
// The default printer's name; empty when there is none.
std::string CUPSdefaultPrinter();
// The media a printer (empty: the default one) offers, and its default
// medium; false when the printer is unknown or gives none.
bool CUPSlistMedia(const std::string& printer, std::vector<CUPSmedia>& media);
bool CUPSdefaultMedia(const std::string& printer, CUPSmedia& media);
// The resolutions (horizontal, vertical dots per inch) a printer (empty:
// the default one) offers; false when it is unknown or tells none.
struct CUPSresolution {
  int32_t h = 0, v = 0;
};
bool CUPSlistResolutions(const std::string& printer, std::vector<CUPSresolution>& resolutions);

// Job options as CUPS writes them on a command line ("name=value ...")
// and back; values are kept as they are (no spaces in them).
using CUPSoptions = std::vector<std::pair<std::string, std::string>>;
std::string CUPSjoinOptions(const CUPSoptions& options);
CUPSoptions CUPSparseOptions(const std::string& text);
// A medium's standard (PWG) name by its size in hundredths of a
// millimetre, and the size of a named medium; empty and false when CUPS
// knows none.
std::string CUPSmediaName(int32_t width, int32_t length);
bool CUPSmediaSize(const std::string& name, int32_t& width, int32_t& length);

// Prints a PDF file on a printer (empty: the default one) as a job of a
// title with options (copies, resolution and others): the job's number,
// or 0 with the server's error text.
int32_t CUPSprintFile(const std::string& printer, const std::string& path, const std::string& title,
                      const CUPSoptions& options, std::string& error);
