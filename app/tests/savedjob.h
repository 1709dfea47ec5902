#pragma once
// A saved report file for the tests: a job of one page holding one line of
// text, written by the disk device to a file.

#include <gtest/gtest.h>

#include <string>

#include "core/value/fldval.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace savedjob {

// Writes the job of one text line to file; false when a step failed.
inline bool write(const std::string& file, const char* text) {
  PRIopen();
  PRIdestParmStruct disk;
  PRIinitDestinationParms(&disk);
  disk.mDevice = kDevDisk;
  disk.mDiskFile.set(file.c_str(), kCsetNative);
  class none final : public PRIprocClass {
   public:
    int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
  } owner;
  PRIparmStruct parms;
  parms.owner = &owner;
  parms.dest = &disk;
  bool ok = PRIstartJob(&parms) == 0 && PRIstartPage(parms.job) == 0;
  if (ok) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(0, 0, 2540 * 12 - 1, 4232));
    ok = PRIaddObject(parms.job, &o) == 0 && PRIendJob(parms.job) == 0;
  }
  PRIclose();
  return ok;
}

}  // namespace savedjob
