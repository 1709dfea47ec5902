#pragma once
// What a printer's driver tells about paper: the margins of the medium of
// a named CUPS printer that matches a paper size, kept per printer once
// asked.

#include <cstdint>
#include <string>

// Papers match a medium when both sides differ by less than 2 mm.
inline constexpr int32_t kPriPaperMatch = 2000;

// The unprintable margins (left, top, right, bottom, print units) of the
// medium of printer whose size matches width by length (print units,
// portrait); false when the printer is unknown to the server or offers no
// such medium.
bool PRIprinterMargins(const std::string& printer, int32_t width, int32_t length, int32_t (&margins)[4]);
// Forgets what the printers told, so that they are asked again.
void PRIforgetPrinterMedia();
