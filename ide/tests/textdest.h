#pragma once
// Printing to a text file in tests: the printing layer opened with the
// current destination set to a paged text file of 60 lines of 120
// characters, the destination given back and the file removed at the end;
// what was printed read back.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace methtest {

class textdest {
 public:
  explicit textdest(const std::string& file) : mFile(file), mSaved(gPriCurDest()) {
    PRIopen();
    PRIdestParmStruct& d = gPriCurDest();
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(mFile.c_str(), kCsetNative);
    d.mLinesPerPage = 60;
    d.mCharsPerLine = 120;
    d.mCharWidth = 1000;
    d.mLineHeight = 5000;
    d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;
  }
  ~textdest() {
    gPriCurDest() = mSaved;
    close();
    std::remove(mFile.c_str());
    PRIclose();
  }
  textdest(const textdest&) = delete;
  textdest& operator=(const textdest&) = delete;

  // What the file holds now; the file is then emptied for the next job.
  std::string take() {
    close();
    std::ifstream in(mFile);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(mFile.c_str());
    return text.str();
  }
  const std::string& file() const { return mFile; }

 private:
  static void close() {
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
  }
  std::string mFile;
  PRIdestParmStruct mSaved;
};

}  // namespace methtest
