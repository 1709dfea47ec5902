#pragma once
// The text devices: pages laid out as lines of characters on the grid of
// character cells the destination gives, the text file device (8) that
// writes them to a file and the clipboard device (6) that collects them
// and puts them on the clipboard when it closes. The text file is one open file for the whole
// program: opened on its own (PRIopenDevice) it takes the text of every
// job and every direct send until it is closed; a job that finds it closed
// opens it for itself and closes it at its end.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qfile.h"
#include "platform/serialport.h"
#include "platform/screen.h"
#include "print/prioutput.h"

// A printed text's runs between its position escapes (text form: the
// escape byte, code 3, 4 or 5, eight hexadecimal digits, "#"): what
// follows such an escape is placed from (3), centred on (4) or ending at
// (5) that many points right of the text's left. The first run (before
// any such escape) starts at the left. False, runs empty, when the text
// has no position escape.
struct PRIplacedRun {
  uchar code = 3;
  int32_t points = 0;
  std::string text;
};
bool PRIpositionRuns(const std::string& text, std::vector<PRIplacedRun>& runs);

class PRIoutputText : public PRIoutput {
 public:
  // mTextState bits.
  static constexpr uchar kClosing = 0x01;
  static constexpr uchar kOpenedHere = 0x01;  // in the second byte

  PRIoutputText();
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  uint32_t addPage(const qpripage* page) override;
  uint32_t drawObject(PRIobjectStruct* object, qprirect* clip) override;
  uint32_t adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) override;
  uint32_t drawText(PRIobjectStruct* object) override;
  // Sends the current page; the plain device has nowhere to send it.
  virtual uint32_t sendPage() { return 0; }

  // A print rectangle as character cells (rounded up to whole cells).
  void convRect(const qprirect* rect, qrect* cells) const;
  // Puts text at a 0-based row and column of the page being built; later
  // text overwrites earlier, a gap is filled with blanks.
  uint32_t insertText(int32_t row, int32_t column, const uchar* text, int32_t length);
  // Appends the current page's text: as many rows as the printable area
  // is high, each ended by the device's end of line; the last page of a
  // job ends after its last row that holds text.
  uint32_t pageToHan(std::string& out);

 protected:
  // A text of the page waiting for its row to be laid out: columns in
  // cells of the page's text, edges in print units.
  struct pending {
    int32_t row = 0;
    int32_t left = 0, right = 0;                // the object's edges, print units
    int32_t start = 0;                          // first column of the text
    int32_t boxleft = 0, boxright = 0;          // the object's columns
    int32_t clipleft = 0, clipright = 0;        // the clip's columns
    int32_t minimum = 0;                        // nothing left of this column
    bool cut = false;                           // cut to the object's columns
    std::string text;
  };
  // Lays out the waiting texts row by row and writes them into the lines.
  uint32_t placePending();

  std::unique_ptr<std::vector<std::string>> mLines;
  std::vector<pending> mPending;
  qprirect mClip;
  uchar mTextState = 0;
  uchar mTextState2 = 0;
  bool mJobSpace = false;  // the position placed last was in job space
};

// A destination's file name, in the program's characters, as the path the
// system opens (UTF-8): the text file and the saved job files are named so.
// Empty when the name does not convert.
std::string PRIospath(std::string_view name);

// The open file of device 8 (the text file) or 7 (the port) that exports
// write into; null when the device is not open or has no file (the port
// is a terminal, written only where it stands).
qfile* qqqPRIgetDeviceFile(int32_t device);

// A text device that writes where it stands (the text file, the port): a
// job opens it with the paging its destination asks for, and the device
// with it unless it is open already; closing the job closes the device so.
class PRIoutputTextDevice : public PRIoutputText {
 public:
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
};

class PRIoutputTextFile : public PRIoutputTextDevice {
 public:
  PRIoutputTextFile();
  ~PRIoutputTextFile() override;
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  uint32_t closeDevice() override;
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  uint32_t sendDevice(const uchar* data, int32_t length) override;
  uint32_t flushDevice() override;
  bool isDeviceOpen() override { return mFile != nullptr; }
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t sendPage() override;
  // A text file of this system ends its lines with a line feed.
  void getEOL(strxxx& eol) override;

 private:
  friend qfile* qqqPRIgetDeviceFile(int32_t device);
  uint32_t append(const std::string& bytes);
  // The open text file, shared by every object of the class. Jobs print
  // only on the stack that holds the engine's turn.
  static inline qfile* mFile = nullptr;
};

// Device 7: the serial port, opened with the destination's port settings
// (its profile, or its speed and switches) and written with carriage
// return and line feed after each line.
class PRIoutputPort : public PRIoutputTextDevice {
 public:
  PRIoutputPort();
  ~PRIoutputPort() override;
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  uint32_t closeDevice() override;
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  uint32_t sendDevice(const uchar* data, int32_t length) override;
  uint32_t flushDevice() override;
  bool isDeviceOpen() override { return mPort != nullptr; }
  uint32_t sendPage() override;
  void getEOL(strxxx& eol) override;
  // The open port (null: closed), for the commands that set it up.
  static qport* openport() { return mPort; }

 private:
  uint32_t write(const std::string& bytes, bool timed);
  // The open port, shared by every object of the class. Jobs print only
  // on the stack that holds the engine's turn.
  static inline qport* mPort = nullptr;
};

// Sets up an open port from a destination's port record: its profile when
// it names one, else its speed, handshake, parity, data and stop bits.
// 0 or the error in the print layer's form.
uint32_t ixPRIsetPort(qport& port, const PRIportParmStruct& settings);

class PRIoutputClipboard : public PRIoutputText {
 public:
  PRIoutputClipboard();
  ~PRIoutputClipboard() override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  uint32_t closeDevice() override;
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  uint32_t sendDevice(const uchar*, int32_t) override { return kPriErrNoDevice; }
  bool isDeviceOpen() override { return mCollecting; }
  uint32_t sendPage() override;

 private:
  // The text being collected (platform character set), shared by every
  // object of the class. Jobs print only on the stack that holds the
  // engine's turn.
  static inline std::string mData;
  // Whether a job collects; kept with the text, in the same turn.
  static inline bool mCollecting = false;
};
