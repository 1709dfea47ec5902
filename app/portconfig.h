#pragma once
// The port configuration file: in one edition mode start-up reads a text
// line file in the program's folder for the line that sets the port of the
// program's web server (configuration group 0, item 1017). A file of its
// own because the value it takes starts a listener: it is checked here.
//
// The first line holding the key (resource 19701, exact letter case) ends
// the reading; the text after the key, blanks removed at both ends, must be
// a port number (1 to 65535, digits only). A line with nothing after the key
// changes nothing; one with anything but a port number is refused with a
// line on the standard error stream and changes nothing either.

#include <cstdint>

#include "app/textfile.h"

class BVconfigFile : public FILtextFile {
 public:
  // Sets the key and the path (the program's folder and the name of
  // resource 19700); no file is touched.
  BVconfigFile();

 protected:
  uchar processLine(int32_t lineNumber, fldval& line) override;

 private:
  str255 mKey;
};

// The start-up step: with velmora (the edition flag of the open-library
// layer) set, reads the port configuration file; without it nothing. A
// missing or unreadable file changes nothing. The store is not saved.
void gSetPortForBrenvaltix(bool velmora);

// True when text (blanks already removed) is a port number: 1 to 5 digits,
// value 1 to 65535.
bool isPortNumber(const strxxx& text);
