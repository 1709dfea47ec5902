#pragma once
// The print job interface: the functions every client drives the engine
// through (start a job, start and end pages, sections, objects, eject, end
// or kill), the print error codes and their texts, and the job record the
// job store keeps a job's pages, sections, objects and fonts in.
//
// Every job function checks its handle first (1 for a bad one, the
// recorded error of a job that has one, 21 when the printing layer is
// closed) and passes its result through the sticky-error rule: codes 21 to
// 25 and the own, system and device forms are recorded in the job, and
// every later call on it returns them. Nothing here throws.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "print/pagesetup.h"
#include "print/pridest.h"
#include "print/prirecords.h"

class PRIoutput;

// Engine error codes (the text of code n is resource string 1650 with the
// detail text 21650 + n in place of its "$").
inline constexpr uint32_t kPriErrBadJob = 1;
inline constexpr uint32_t kPriErrNoProc = 5;
inline constexpr uint32_t kPriErrNotSavedJob = 6;
inline constexpr uint32_t kPriErrNoValue = 7;
inline constexpr uint32_t kPriErrNoPage = 10;
inline constexpr uint32_t kPriErrNoSection = 11;
inline constexpr uint32_t kPriErrDupSection = 12;
inline constexpr uint32_t kPriErrSectionGone = 13;
inline constexpr uint32_t kPriErrSetupFixed = 15;
inline constexpr uint32_t kPriErrDeviceBusy = 16;
inline constexpr uint32_t kPriErrDevicesFull = 17;
inline constexpr uint32_t kPriErrPageEnded = 18;
inline constexpr uint32_t kPriErrNotOpen = 21;
inline constexpr uint32_t kPriErrMemory = 22;
inline constexpr uint32_t kPriErrCancel = 23;
inline constexpr uint32_t kPriErrBufferRead = 24;
inline constexpr uint32_t kPriErrBufferMissing = 25;

// Forms of a print error word.
inline constexpr uint32_t kPriOwnForm = 0x40000000;
inline constexpr uint32_t kPriSysForm = 0x80000000;
inline constexpr uint32_t kPriDeviceForm1 = 0x10000000;
inline constexpr uint32_t kPriDeviceForm2 = 0x20000000;

// One object of a page: its record (the value pointer unused) and its own
// copy of the value. A copied row owns a copy of the value too (a value
// copy on its own only borrows the source's data).
struct PRIobjectRow {
  PRIobjectRow() = default;
  PRIobjectRow(const PRIobjectRow& o) { *this = o; }
  PRIobjectRow& operator=(const PRIobjectRow& o) {
    if (this != &o) {
      rec = o.rec;
      hasvalue = o.hasvalue;
      value = o.value;
      value.makemine1();
    }
    return *this;
  }
  PRIobjectStruct rec;
  fldval value;
  bool hasvalue = false;
};

// One vertical page.
struct PRIpageRow {
  // flags bits.
  static constexpr uchar kStarting = 2;
  static constexpr uchar kEnded = 4;
  static constexpr uchar kOut = 8;
  static constexpr uchar kStartAnswered = 16;
  static constexpr uchar kReady = 32;
  static constexpr uchar kEndSent = 64;
  static constexpr uchar kWaiting = 128;  // ended, waits for a section that touches it

  uchar flags = 0;
  int32_t hcount = 0;  // horizontal pages - 1 (0 to 7)
  int32_t top = 0;     // top of the content area in job space
  qprirect paper, printable, content, header, footer;
  int32_t setupline = 0;  // 1-based line in the job's page setups
  bool inmemory = false;  // the object list exists
  // Where the page buffer holds the list (length 0: nowhere), the list's
  // stored size while it is unchanged (-1: not measured), and when it came
  // back from the buffer (0: never; later ones go out last).
  int32_t bufoffset = 0, buflength = 0;
  int32_t storedsize = -1;
  int32_t reloaded = 0;
  std::vector<PRIobjectRow> objects;
};

struct PRIsectionRow {
  int32_t ident = 0;
  uchar flags = 0;  // PRIsectionStruct flags
  qpripos pos;
  int32_t growright = 0;
  int32_t growdown = 0;
};

// One platform's form of a font of the job's font table.
struct PRIfontPlatform {
  std::string name;
  int16_t number = 0;
  int16_t size = 0;
  uchar style = 0;
  uchar just = 0;
  uint32_t colour = 0;
  bool operator==(const PRIfontPlatform&) const = default;
};

// A font of the job's font table: what identifies it in the library (the
// key) and its form on each of the five platforms a saved job can carry;
// the flags say what this platform's form holds.
struct PRIfontRow {
  static constexpr int32_t kHasName = 2, kHasNumber = 4, kByName = 512, kHasSize = 8, kHasStyle = 16,
                           kHasJust = 32, kHasColour = 64;
  static constexpr int kPlatforms = 5;
  static constexpr int kOwnPlatform = 4;  // this platform's row (1-based)
  int32_t flags = 0;
  int32_t key = 0;  // kind x 65536 + number
  std::array<PRIfontPlatform, kPlatforms> platforms;
  PRIfontPlatform& own() { return platforms[kOwnPlatform - 1]; }
  const PRIfontPlatform& own() const { return platforms[kOwnPlatform - 1]; }
};

// The line of sliding text objects being placed.
struct PRIslideEntry {
  int32_t row = -1;  // the object's row on its page; -1 until inserted, 0 once processed
  qprirect given, actual;
  uchar just = 0;
};
struct PRIslideTable {
  int32_t top = 0;
  int32_t leftshift = 0;
  int32_t rightshift = 0;
  int32_t ref = 0;
  int32_t page = 0;
  int32_t count = 0;
  PRIslideEntry entries[20];
};

struct PRIjobStruct {
  // state bits.
  static constexpr uchar kCharCells = 0x01;
  static constexpr uchar kEnded = 0x02;
  static constexpr uchar kKeptAlive = 0x04;
  static constexpr uchar kLoaded = 0x08;
  static constexpr uchar kHasRange = 0x10;
  static constexpr uchar kHasPageCount = 0x20;
  static constexpr uchar kDeferred = 0x40;

  uint32_t tag = 0;
  int32_t number = 0;
  uint32_t error = 0;
  PRIjobStruct* prev = nullptr;
  PRIjobStruct* next = nullptr;
  std::vector<PRIpageRow> pages;
  std::vector<PRIpageSetup> setups;
  std::vector<PRIsectionRow> sections;
  std::vector<PRIfontRow> fonts;
  PRIoutput* device = nullptr;  // the most recently opened device
  std::unique_ptr<PRIslideTable> slide;
  // The page buffer: a temporary file, deleted when the job goes, that
  // holds the object lists of pages gone out while too many are kept; for
  // a job loaded from a saved file, that file, opened to read only.
  std::unique_ptr<qfile> buffer;
  int32_t bufferend = 0;
  int32_t reloads = 0;
  int32_t firstdeferred = 0;
  int32_t objcount = 0;
  // From the parameter block.
  uint32_t version = 0;
  PRIcallbackProc proc = nullptr;
  tqappfile* library = nullptr;
  std::unique_ptr<PRIdestParmStruct> dest;  // the job's own copy
  std::unique_ptr<str255> title;
  PRIprocClass* owner = nullptr;
  int32_t clientvalue = 0;
  uchar options = 0;
  uchar state = 0;
};

inline constexpr uint32_t kPriJobTag = 0x5052494A;  // "PRIJ"

// The printing layer.
void PRI_init();
void PRI_term();

// Jobs.
uint32_t PRIstartJob(PRIparmStruct* parms);
uint32_t PRIendJob(PRIjobStruct* job);
uint32_t PRIkillJob(PRIjobStruct* job);
// Sends an ended job's pages to a further destination, those its
// page-range text selects (all of them for a device that keeps pages). A
// job without pages or not yet ended: 0, nothing sent.
uint32_t PRIredirectJob(PRIjobStruct* job, PRIdestParmStruct* dest);
PRIprocClass* PRIselectProc(PRIjobStruct* job, PRIprocClass* proc);
PRIprocClass* PRIgetProc(PRIjobStruct* job);

// Pages.
uint32_t PRIstartPage(PRIjobStruct* job);
uint32_t PRIendPage(PRIjobStruct* job);
uint32_t PRIejectPage(PRIjobStruct* job, int32_t page);
uint32_t PRIgetPageInfo(PRIjobStruct* job, PRIpageStruct* info);
uint32_t PRIsetPageInfo(PRIjobStruct* job, PRIpageStruct* info);

// Sections.
uint32_t PRIcreateSection(PRIjobStruct* job, PRIsectionStruct* section);
uint32_t PRIgetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section);
uint32_t PRIsetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section);
uint32_t PRIgrowSection(PRIjobStruct* job, int32_t section, int32_t dx, int32_t dy);
uint32_t PRIfitSectionOnPage(PRIjobStruct* job, int32_t section);
uint32_t PRIdeleteSection(PRIjobStruct* job, int32_t section);

// The page setup of the pages from the page being started (page, during
// its start message) on: the page's geometry follows it unless the job
// prints on a grid of character cells. 15 at any other time.
uint32_t PRIchangeJobPageSetup(PRIjobStruct* job, const PRIpageSetup* setup, PRIpageStruct* page);

// Objects. The object gets its number and, once placed, its final
// position in the kind of space it was given in (a text sized from its
// content, an object moved to the next page).
uint32_t PRIaddObject(PRIjobStruct* job, PRIobjectStruct* object);
uint32_t PRIendSlide(PRIjobStruct* job);

// Positions.
uint32_t PRInormPos(PRIjobStruct* job, qpripos* pos);
uint32_t PRIconvPos(PRIjobStruct* job, qpripos* pos, ePRIpos target);

// Errors.
uint32_t PRIgetError(PRIjobStruct* job);
void PRIsetError(PRIjobStruct* job, uint32_t code);
// The text of a code; the number of the prefix text used (0 for code 0).
int32_t PRIgetErrorText(uint32_t code, strxxx& text);
void PRIshowError(uint32_t code);
// Zero-fills length bytes from block (nothing for a length of 0).
void PRIclearMem(void* block, size_t length);
uint32_t PRIgetSysError(uint32_t code);
uint32_t PRIgetZemraError(uint32_t code);
uint32_t iPRIsetZemraError(int32_t value);
uint32_t iPRIsetSysError(int32_t value);
uint32_t iPRIsetJobError(PRIjobStruct* job, uint32_t code);
// 1 for a bad handle, the recorded error, 21 when the layer is closed, else 0.
uint32_t iPRIhaveError(PRIjobStruct* job);
bool PRIisSticky(uint32_t code);

// Text measuring for a job: character cells on a character destination,
// else the screen width (+ 1) converted to print units.
int32_t PRItextWidth(PRIjobStruct* job, const std::string& text, const PRItextSpec& spec);
int32_t PRItextHeight(PRIjobStruct* job, const qfnt& font);
// A text object's text as printing shows it (numbers as text when the
// object asks for it), in the native character set.
std::string PRIobjectText(PRIobjectStruct* object);

// The job store, for the devices.
uint32_t iPRIgetPageInfo(PRIjobStruct* job, PRIpageStruct* info);
int32_t iPRIgetPageCount(PRIjobStruct* job);
// The page's objects; null when the page has none in memory.
std::vector<PRIobjectRow>* iPRIgetObjectsList(PRIjobStruct* job, int32_t page);
uint32_t iPRIsend(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam);
uint32_t iPRIendJob(PRIjobStruct* job, bool kill);
