#pragma once
// Saved print jobs: the save devices, which keep a job's pages as a file
// (device 4) or as a binary value (device 5), and loading such a job back
// to send its pages to another destination.
//
// The saved form (numbers outside the lists big-endian): "PRI2", the
// offset of the page list, the stored list of each page's objects in the
// order the pages went out, and at the end the stored page list, whose
// last line (the job line) holds the page setup, the font table, the page
// setup list and the page frame flag. "PRI1" is read as well.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qfile.h"
#include "print/prijob.h"
#include "print/prioutput.h"

inline constexpr uint32_t kPriSavedTag = 0x50524932;     // "PRI2"
inline constexpr uint32_t kPriSavedTagOld = 0x50524931;  // "PRI1"

// A page's objects as the stored list a saved job and the page buffer
// keep, and back (24 for bytes that are no such list). 0 or an error.
uint32_t PRIflattenObjects(const std::vector<PRIobjectRow>& objects, std::vector<uchar>& bytes);
uint32_t PRIunflattenObjects(const uchar* bytes, int32_t length, std::vector<PRIobjectRow>& objects);

// What the save devices share: each page (horizontal page 1 only, a page
// is saved whole once) flattened, and the saved page list.
class PRIoutputSave : public PRIoutput {
 public:
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  uint32_t addPage(const qpripage* page) override;
  // Line page of the saved page list gets the place of the page's objects.
  void setPagePosAndLen(int32_t page, int32_t offset, int32_t length);

 protected:
  // Where the bytes go; 0 or an error in the own form.
  virtual uint32_t writeAt(int32_t pos, const uchar* data, int32_t length) = 0;
  virtual int32_t savedLength() const = 0;
  // The page's objects as a stored list into mBuf.
  uint32_t savePage(int32_t page);
  // The page list with the job line, then the header.
  uint32_t writeEnd();

  struct savedpage {
    PRIpageRow row;  // its objects are not kept
    int32_t offset = 0;
    int32_t length = 0;
  };
  std::vector<savedpage> mPages;
  std::vector<uchar> mBuf;
};

class PRIoutputSaveFile : public PRIoutputSave {
 public:
  PRIoutputSaveFile();
  ~PRIoutputSaveFile() override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  // Takes the file to write (owns: the device closes and frees it) and
  // writes the eight bytes the header takes at close.
  uint32_t setFile(qfile* file, bool owns);

 protected:
  uint32_t writeAt(int32_t pos, const uchar* data, int32_t length) override;
  int32_t savedLength() const override;

 private:
  // The file a saved job at path replaces (through links, the file they
  // name), when a plain file there may be replaced and the folder takes a
  // new one: 0 or the error in the own form.
  static uint32_t placeOf(const std::string& path, std::string& place);
  // Lets go of the file; one the device made is, with keep, renamed over
  // its place, else deleted. 0 or the rename's error in the own form.
  uint32_t dropFile(bool keep);
  qfile* mSaveFile = nullptr;
  bool mOwnsFile = false;
  std::string mPlace;  // the file the job replaces
  std::string mTemp;   // the new file written beside it until the close
};

// The same bytes, collected in memory and handed to the destination's
// target value at close.
class PRIoutputSaveMemory : public PRIoutputSave {
 public:
  PRIoutputSaveMemory();
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  // 6 without a target value.
  uint32_t validateParms(PRIdestParmStruct* dest) override;

 protected:
  uint32_t writeAt(int32_t pos, const uchar* data, int32_t length) override;
  int32_t savedLength() const override { return static_cast<int32_t>(mData.size()); }

 private:
  std::vector<uchar> mData;
};

// Loads a saved job from its bytes and sends it to the parameter block's
// destination (which must be given): 0, 6 for bytes that are not a saved
// job, 24 for a page whose objects lie outside the bytes, 22 without
// memory, or the error of the output. The job, once sent, lives on only
// when a device keeps its pages (parms->job; null otherwise).
uint32_t iPRIloadJob(PRIparmStruct* parms, const uchar* data, int32_t length);
// From an open file, which becomes the job's page buffer: the pages are
// read from it as devices ask for them (a file opened to read only is
// never written; pages that would need writing stay in memory).
uint32_t iPRIloadJob(PRIparmStruct* parms, std::unique_ptr<qfile> file);
// From a file (its path as the system opens it, UTF-8; its errors in the
// own form) or a binary value (copied to a temporary file first).
uint32_t PRIloadJob(PRIparmStruct* parms, const std::string& path);
uint32_t PRIloadJob(PRIparmStruct* parms, fldval& saved);

// Asks for a saved job file (the file dialog starts from the destination's
// disk file, else the default saved job file), then for the destination,
// and prints the file there; true on success, false as well when the user
// cancelled either. Errors go through gPriDoError.
bool gPriDoPrintDiskReport();
