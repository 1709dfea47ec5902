#pragma once
// Printing into a text file, for the tests that read back what was printed:
// while it lives the print layer is open with a text file as its
// destination; afterwards the destination is what it was.

#include <fstream>
#include <sstream>
#include <string>

#include "core/text/strxxx.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace printtest {

class textprint {
 public:
  explicit textprint(std::string file) : mOut(std::move(file)) {
    PRIopen();
    mSaved = gPriCurDest();
    PRIdestParmStruct& d = gPriCurDest();
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(mOut.c_str(), kCsetNative);
  }
  ~textprint() {
    gPriCurDest() = mSaved;
    closedevice();
    PRIclose();
  }
  textprint(const textprint&) = delete;
  textprint& operator=(const textprint&) = delete;
  // What was printed so far (the file is closed first).
  std::string printed() const {
    closedevice();
    std::ifstream in(mOut, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  static void closedevice() {
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
  }
  std::string mOut;
  PRIdestParmStruct mSaved;
};

}  // namespace printtest
