#pragma once
// The printers of the CUPS server (the one CUPS_SERVER names, else the
// machine's): their list, the default one, their media with margins, and
// printing a PDF file on one.

#include <cstdint>
#include <string>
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
// Prints a PDF file on a printer (empty: the default one) as a job of a
// title, copies times: the job's number, or 0 with the server's error text.
int32_t CUPSprintFile(const std::string& printer, const std::string& path, const std::string& title, int32_t copies,
                      std::string& error);
