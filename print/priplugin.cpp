// The print engine's slots of the plug-in callback table: a plug-in (an
// output device among them) reaches jobs, pages, sections, errors, devices
// and page setups through them. Jobs and the engine's records stay opaque
// to plug-ins; each entry turns its pointers back into the engine's own.

#include "plugins/cbtables.h"
#include "print/pagesetup.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "sdk/extcomp.h"

namespace {

using namespace extslot;

PRIjobStruct* job(void* p) { return static_cast<PRIjobStruct*>(p); }

uint32_t normpos(void* j, void* pos) { return PRInormPos(job(j), static_cast<qpripos*>(pos)); }
uint32_t convpos(void* j, void* pos, int32_t to) {
  return PRIconvPos(job(j), static_cast<qpripos*>(pos), static_cast<ePRIpos>(to));
}
uint32_t startjob(void* parms) { return PRIstartJob(static_cast<PRIparmStruct*>(parms)); }
uint32_t endjob(void* j) { return PRIendJob(job(j)); }
uint32_t killjob(void* j) { return PRIkillJob(job(j)); }
uint32_t redirectjob(void* j, void* dest) { return PRIredirectJob(job(j), static_cast<PRIdestParmStruct*>(dest)); }
uint32_t startpage(void* j) { return PRIstartPage(job(j)); }
uint32_t endpage(void* j) { return PRIendPage(job(j)); }
uint32_t ejectpage(void* j, int32_t page) { return PRIejectPage(job(j), page); }
uint32_t getpageinfo(void* j, void* info) { return PRIgetPageInfo(job(j), static_cast<PRIpageStruct*>(info)); }
uint32_t setpageinfo(void* j, void* info) { return PRIsetPageInfo(job(j), static_cast<PRIpageStruct*>(info)); }
uint32_t addobject(void* j, void* object) { return PRIaddObject(job(j), static_cast<PRIobjectStruct*>(object)); }
uint32_t createsection(void* j, void* s) { return PRIcreateSection(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t deletesection(void* j, int32_t s) { return PRIdeleteSection(job(j), s); }
uint32_t getsectioninfo(void* j, void* s) { return PRIgetSectionInfo(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t setsectioninfo(void* j, void* s) { return PRIsetSectionInfo(job(j), static_cast<PRIsectionStruct*>(s)); }
uint32_t growsection(void* j, int32_t s, int32_t dx, int32_t dy) { return PRIgrowSection(job(j), s, dx, dy); }
uint32_t geterror(void* j) { return PRIgetError(job(j)); }
void geterrortext(uint32_t code, strxxx* text) {
  if (text) PRIgetErrorText(code, *text);
}
void seterror(void* j, uint32_t code) { PRIsetError(job(j), code); }
void initdest(void* dest) { PRIinitDestinationParms(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t validatedest(void* dest) { return PRIvalidateDest(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t opendevice(void* dest) { return PRIopenDevice(static_cast<PRIdestParmStruct*>(dest)); }
uint32_t sendtext(int32_t n, uint8_t* text, int32_t length, uint8_t eol, uint8_t ff) {
  return PRIsendTextToDevice(n, text, length, eol, ff);
}
uint32_t senddata(int32_t n, uint8_t* data, int32_t length) { return PRIsendDataToDevice(n, data, length); }
uint8_t isdeviceopen(int32_t n) { return PRIisDeviceOpen(n) ? 1 : 0; }
int16_t devicename(int32_t n, strxxx* name) { return name ? PRIgetDeviceName(n, *name) : 0; }
int16_t deviceinfo(int32_t n, void* info) { return PRIgetDeviceInfo(n, static_cast<PRIdeviceInfoStruct*>(info)); }
int16_t deviceeol(int32_t n, strxxx* eol) { return eol ? PRIgetDeviceEOLchars(n, *eol) : 0; }
int16_t getpagesetup(void* unused, void*& setup) {
  PRIpageSetup* s = nullptr;
  const int16_t r = PRIgetPageSetup(unused, s);
  setup = s;
  return r;
}
int16_t setpagesetup(void* setup) { return PRIsetPageSetup(static_cast<PRIpageSetup*>(setup)); }
void destroypagesetup(void* setup) { PRIdestroyPageSetup(static_cast<PRIpageSetup*>(setup)); }
uint8_t setpagesetupitem(void* setup, int32_t code, int32_t value) {
  return PRIsetPageSetupItem(static_cast<PRIpageSetup*>(setup), code, value) ? 1 : 0;
}
int32_t getpagesetupitem(void* setup, int32_t code) {
  return PRIgetPageSetupItem(static_cast<PRIpageSetup*>(setup), code);
}

bool install() {
  constexpr cbgroup g = cbgroup::pri;
  setslot<PriConvFromCMorINCH>(g, kPriConvFromCMorINCH, &PRIconvFromCMorINCH);
  setslot<PriConvToCMorINCH>(g, kPriConvToCMorINCH, &PRIconvToCMorINCH);
  setslot<PriPos>(g, kPriNormPos, &normpos);
  setslot<PriConvPos>(g, kPriConvPos, &convpos);
  setslot<PriOpenClose>(g, kPriOpen, &PRIopen);
  setslot<PriOpenClose>(g, kPriClose, &PRIclose);
  setslot<PriJob>(g, kPriStartJob, &startjob);
  setslot<PriJob>(g, kPriEndJob, &endjob);
  setslot<PriJob>(g, kPriKillJob, &killjob);
  setslot<PriJobRecord>(g, kPriRedirectJob, &redirectjob);
  setslot<PriJob>(g, kPriStartPage, &startpage);
  setslot<PriJob>(g, kPriEndPage, &endpage);
  setslot<PriJobNumber>(g, kPriEjectPage, &ejectpage);
  setslot<PriJobRecord>(g, kPriGetPageInfo, &getpageinfo);
  setslot<PriJobRecord>(g, kPriSetPageInfo, &setpageinfo);
  setslot<PriJobRecord>(g, kPriAddObject, &addobject);
  setslot<PriJobRecord>(g, kPriCreateSection, &createsection);
  setslot<PriJobNumber>(g, kPriDeleteSection, &deletesection);
  setslot<PriJobRecord>(g, kPriGetSectionInfo, &getsectioninfo);
  setslot<PriJobRecord>(g, kPriSetSectionInfo, &setsectioninfo);
  setslot<PriGrowSection>(g, kPriGrowSection, &growsection);
  setslot<PriJob>(g, kPriGetError, &geterror);
  setslot<PriCode>(g, kPriGetSysError, &PRIgetSysError);
  setslot<PriShowError>(g, kPriShowError, &PRIshowError);
  setslot<PriGetErrorText>(g, kPriGetErrorText, &geterrortext);
  setslot<PriSetError>(g, kPriSetError, &seterror);
  setslot<PriInitDestination>(g, kPriInitDestinationParms, &initdest);
  setslot<PriJob>(g, kPriValidateDest, &validatedest);
  setslot<PriJob>(g, kPriOpenDevice, &opendevice);
  setslot<PriDevice>(g, kPriCloseDevice, &PRIcloseDevice);
  setslot<PriSendText>(g, kPriSendTextToDevice, &sendtext);
  setslot<PriSendData>(g, kPriSendDataToDevice, &senddata);
  setslot<PriDevice>(g, kPriFlushDevice, &PRIflushDevice);
  setslot<PriIsDeviceOpen>(g, kPriIsDeviceOpen, &isdeviceopen);
  setslot<PriDeviceName>(g, kPriGetDeviceName, &devicename);
  setslot<PriDeviceInfo>(g, kPriGetDeviceInfo, &deviceinfo);
  setslot<PriDeviceName>(g, kPriGetDeviceEOLchars, &deviceeol);
  setslot<PriGetPageSetup>(g, kPriGetPageSetup, &getpagesetup);
  setslot<PriSetPageSetup>(g, kPriSetPageSetup, &setpagesetup);
  setslot<PriDestroyPageSetup>(g, kPriDestroyPageSetup, &destroypagesetup);
  setslot<PriSetPageSetupItem>(g, kPriSetPageSetupItem1, &setpagesetupitem);
  setslot<PriGetPageSetupItem>(g, kPriGetPageSetupItem1, &getpagesetupitem);
  return true;
}

const bool kInstalled = install();

}  // namespace
