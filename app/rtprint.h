#pragma once
// The print destination parameters of the main method stack that outlive
// the program: kept in configuration group 32 between runs, restored when
// start-up finishes and saved at quit. A file of its own because the keys
// and their bit packing are a stored format.

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "platform/screen.h"

class fldval;
struct PRIdestParmStruct;

struct rtprintparms {
  int32_t charwidth = 2540;   // character width of text output, print units
  int32_t lineheight = 4233;  // line height of text output
  int32_t pagelength = 66;    // page length in lines
  int32_t pagewidth = 80;     // page width in characters
  uchar usepagelength = 0;    // text layout: use the page length
  uchar formfeed = 0;         // text layout: form feed after each page
  uchar usepagewidth = 0;     // text layout: use the page width
  int32_t portindex = 0;      // serial port index (0: the first port)
  str255 portprofile;         // serial port profile name
  str255 portname;            // serial port name
  int32_t further = 0;        // the further 16-bit setting
  int32_t speed = 9600;       // serial port speed
  int32_t portbits = 0;       // handshake, parity, data bits, stop bits

  // Kept only while the program runs.
  str255 texts[4];                  // the destination texts; text 2 names the file
  std::shared_ptr<fldval> variable;  // holds a variable item, or null
  uchar switch298 = 0, switch299 = 0;  // further text-layout switches
  uchar option97 = 0, option98 = 0;                   // further destination switches
  qrect screenrect;                  // the screen report window's place; empty: not given
  uchar screenstacked = 0, screencentred = 0;  // its position keyword

  // Reads every key; a missing key keeps the value held now.
  void load();
  void save() const;
  // Reads every key, then gives the destination (the main stack's, at
  // start-up) the text layout read.
  void restore(PRIdestParmStruct& dest);
  // Gives the destination the text layout: the character width and line
  // height, the page length and width with the switches that use them,
  // and the form feed after each page.
  void applylayout(PRIdestParmStruct& dest) const;
};
