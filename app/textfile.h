#pragma once
// Text line files: the small configuration files kept next to the program
// (environment settings, build information, port configuration, the data
// bridge server address), read whole into a one-column list of lines with a
// per-line hook, and written back from such a list. A file of its own because
// four settings files share this reader and writer.
//
// Format: bytes in the platform character set, no header, no byte-order
// mark. On reading a line ends at CR LF, CR or LF; a CR LF anywhere later in
// the text wins over an earlier lone CR or LF (a, LF, b, CR, LF is one line
// of three bytes). Written lines end with a CR alone.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "platform/qfile.h"

class fldval;
class lsttype;

class FILtextFile : public qfile {
 public:
  FILtextFile();
  ~FILtextFile() override;
  FILtextFile(const FILtextFile&) = delete;
  FILtextFile& operator=(const FILtextFile&) = delete;

  // Open, read into the line list, close: 0 or the file layer's code.
  int16_t readFile();
  // Open (with create, making the file when it does not exist), write the
  // line list, close: 0 or the file layer's code.
  int16_t writeFile(uchar create);
  // The same on a file already open; 1202 when it is not.
  int16_t readIntoLineList();
  int16_t writeFromLineList();

  // The line list (one column of character values), made empty when there
  // is none. setLineList takes the list and deletes the one it replaces.
  lsttype* getLineList();
  void setLineList(lsttype* list);
  // A new empty one-column list.
  static lsttype* createLineList();
  // Appends a line (platform set) to the line list.
  void addLine(const strxxx& text);
  // The number of lines, and the bytes of line n (from 1) in the platform
  // set (empty outside the list).
  int32_t lineCount();
  std::string lineBytes(int32_t n);

  // Writes length bytes at offset; the count written (0 on failure).
  int32_t writeCharsToFile(int32_t offset, const uchar* bytes, int32_t length);

  const std::string& path() const { return mPath; }
  bool emptyFile() const { return mEmptyFile != 0; }

 protected:
  // Called for each line read, in order, with its line number (from 1): 1 to
  // go on reading, 0 to stop (the line is then not stored). Every line by
  // default.
  virtual uchar processLine(int32_t lineNumber, fldval& line);
  // Set by a subclass's constructor: the file's operating system path.
  void setPath(const std::string& path) { mPath = path; }

 private:
  int16_t openFile(uchar forWriting, uchar create);

  std::string mPath;
  std::unique_ptr<lsttype> mLines;
  uchar mEmptyFile = 0;  // the last read found a file of length 0
};

// The data bridge server file: the first line that begins, blanks stripped,
// with "server=" in any letter case gives the address (the rest of that
// line). Written by the program it holds that one line.
class ZDBtextFile : public FILtextFile {
 public:
  // The path is resource 20950 in the program's folder.
  ZDBtextFile();
  const strxxx& serverAddress() const { return mAddress; }

 protected:
  uchar processLine(int32_t lineNumber, fldval& line) override;

 private:
  str255 mAddress;
};

// The data bridge server address at start-up: read from the file into
// address (empty when no line has the key); address is left as it was, and
// false answered, when the file cannot be read. A missing file is not
// reported.
bool readZDBServer(strxxx& address);
// A new address: nothing (true) when it equals current; otherwise current
// becomes it (even when the file cannot be written) and the file is written
// with the one line, created when needed; true when writing succeeded. An
// address holding a carriage return or line feed is refused (false), with
// current and the file left as they were.
bool setZDBServer(strxxx& current, const strxxx& address);
