// The port and text file choice of the report destination.

#include "app/printdest.h"

#include "core/iface/gmvars.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"

int16_t doSelPortPrintFile(int32_t kind) {
  PRIdestParmStruct& dest = gPriCurDest();
  const int32_t before = dest.mDevice;
  dest.mDevice = kind;
  threadGMvars& gm = threadGMvars::current();
  if (!xPRIbrowseOutput(&dest, nullptr, nullptr)) {
    dest.mDevice = before;
    gm.flag = 0;
    return 1;
  }
  gPriCloseDest(kind);
  gm.flag = gPriOpenDest(kind) == 0 ? 1 : 0;
  return 0;
}

int16_t doSelport() { return doSelPortPrintFile(kDevPort); }
int16_t doSelpfile() { return doSelPortPrintFile(kDevTextFile); }
