#pragma once
// The export and import engine: the field list of an exchange, the object
// of one exchange format (delimited text, a field per line, the transfer
// format) with its seven format operations, and the four record loops that
// move the lines of a list or the records of a data file through it. Export
// writes through the print layer's output devices (expdevice.h); import
// reads the import devices (impdev.h).

#include <cstdint>
#include <string>

#include "core/util/fldfnxn.h"
#include "engine/impexp/impdev.h"
#include "platform/types.h"

class fldval;
class lsttype;
class qfile;
class tqappfile;
struct finfotype;
struct locptype;

using efmttype = int32_t;
// 0 export, 1 import inserting new records, 2 import updating records.
using impexpmode = int32_t;
inline constexpr impexpmode kModeExport = 0;
inline constexpr impexpmode kModeInsert = 1;
inline constexpr impexpmode kModeUpdate = 2;

// The formats.
enum : efmttype {
  kFmtDelimited = 1,      // the separator of the separators preference
  kFmtTab = 2,            // tab-delimited
  kFmtOnePerLine = 3,     // a field per line
  kFmtTransfer = 4,       // the transfer format
  kFmtUserDelimited = 5,  // the library's delimiter, ";" by default
};

// Results of the loops and formats that are no errors.
inline constexpr int16_t kImpNoRecord = 1;  // no record, no more data, end of a record's fields
inline constexpr int16_t kImpBreak = 3;     // a user break, or no to a question
inline constexpr int16_t kImpTimeout = 4;   // the port timed out
inline constexpr int16_t kImpEnd = 22;      // the end of the data

// The library header value holding the delimiter of format 5, and the
// delimiter an empty one stands for.
inline constexpr short kMiscDelimiter = 39;
inline constexpr uchar gEXPuserDelimiterDefault = ';';

inline constexpr int16_t kErrExportDevice = 10100;
inline constexpr int16_t kErrImpReadError = 10104;
inline constexpr int16_t kErrZdtDamaged = 10107;
inline constexpr int16_t kErrUnknownFormat = 10108;
inline constexpr int16_t kErrZdtVersion3 = 10110;
inline constexpr int16_t kErrPortTimeout = 8243;
inline constexpr int16_t kErrExpNoMemory = 1109;
// exportlist::check.
inline constexpr int16_t kErrExpNoMainFile = 8203;
inline constexpr int16_t kErrExpDataMode = 8208;
inline constexpr int16_t kErrExpNoDataFile = 8209;
inline constexpr int16_t kErrExpOrderNotIndexed = 17003;
inline constexpr int16_t kErrExpNoFields = 17004;
inline constexpr int16_t kErrImpNoFields = 18004;
inline constexpr int16_t kErrImpKeyNotIndexed = 18006;

class tqexport;

// The fields of an exchange, 1 to count (there is no field 0). While a
// list is attached, names and types come from its columns.
class exportlist {
 public:
  static constexpr short kMaxFields = 400;
  efmttype format = kFmtDelimited;
  fldfnxn mainfile;
  uchar usesearch = 0;
  uchar update = 0;
  short count = 0;
  short orderfield = 0;
  lsttype* list = nullptr;
  fldfnxn fields[kMaxFields + 1];

  void set(const tqexport* from);
  void zeroflds();
  // 0 when the list can run in the mode, else the message number.
  int16_t check(impexpmode mode);
  // The name of field n: the column's when a list is attached, else the
  // field's (full: with its file class).
  void getfldname(short n, bool full, strxxx& name);
  void getfldfinfo(short n, finfotype& info);
};

class tqexport {
 public:
  // A new object of a format for a library (null: the defaults): 0, 10108
  // for an unknown format, 1109 without memory.
  static int16_t makeqexport(tqexport*& out, efmttype format, tqappfile* lib);
  virtual ~tqexport();
  tqexport(const tqexport&) = delete;
  tqexport& operator=(const tqexport&) = delete;

  // The field list (null: keep the object's own), the mode and the job of
  // a report that exports (null: none).
  virtual int16_t set(impexpmode mode, exportlist* list, void* job);
  // The import device the object reads; owned: ending the object closes it.
  virtual int16_t setImportDevice(impDevType device, bool owned);
  // The output device (7 the port, 8 the text file, or a report's job
  // device) the object writes; owned: ending the object closes it.
  virtual int16_t setExportDevice(int32_t device, bool owned, void* job);
  // The Mac file type and creator of the format's files.
  void gettycr(int32_t& type, int32_t& creator);
  // The file types an open-file dialog offers for the format.
  void gettylist(short& count, uint32_t* types);
  void getfmtname(strxxx& name) const;
  // The device file's name (full: its path).
  void getfilename(std::string& name, bool full);

  // The format operations: each 0, a loop result above (1, 3, 4, 22) or an
  // error (100 and above also a message number).
  virtual int16_t expheader() = 0;
  virtual int16_t expfield(short column, fldval& value) = 0;
  virtual int16_t expendrec() = 0;
  virtual int16_t exptrailer() = 0;
  virtual int16_t impheader(const locptype* loc) = 0;
  virtual int16_t impfield(short column, fldval& value) = 0;
  virtual int16_t impendrec() = 0;

  // The record loops.
  int16_t exportdata(lsttype* list);
  int16_t importdata(lsttype* list);
  int16_t exportall(fldfnxn* order, bool trace);
  int16_t importall(short& status, bool trace);

  efmttype format() const { return mList.format; }
  exportlist& fields() { return mList; }
  impexpmode mode() const { return mMode; }
  int32_t records() const { return mRecords; }
  int32_t exportdevice() const { return mDevice; }
  impDevType importdevice() const { return mImpDevice; }
  bool ended() const { return mEnded; }
  // The file the object writes or reads (null when none).
  qfile* devicefile() const;
  // Control characters become spaces (tabs kept with keepTabs) unless the
  // library keeps them.
  void convertCtrlsToSpaces(uchar* text, int32_t length, bool keepTabs) const;
  // Whether text read from the device passes the OEM conversion.
  bool canoem() const;

  // Null values export as their empty text rather than the null text (a
  // preference of the root; read and set by the stack that holds the
  // execution turn, see threadCritical).
  static bool mExportNullsAsEmpty;

 protected:
  explicit tqexport(efmttype format, tqappfile* lib);
  // The export text of a value (character set 2): the null text for a null
  // value unless nulls export as empty.
  static void textof(fldval& value, std::string& out);
  // A value from imported text: empty of its type for no text, null for
  // the null text unless quoted, else the text with the import decimal
  // point made the program's.
  static void valuefrom(fldval& value, const uchar* text, int32_t length, bool quoted);
  // For a value of the number type: the import decimal point in the text
  // made the program's.
  static void checknumerics(fldval& value, uchar* text, int32_t length);
  // Text to the output device, ending the line when endOfRecord is set.
  int16_t sendtext(const uchar* text, int32_t length, bool endOfRecord);
  int16_t sendraw(const uchar* data, int32_t length);
  int16_t flushdevice();
  // One line (count 0) or count bytes from the import device.
  int16_t receive(int32_t count, bool peek, impview& out);
  // Sets the port time-out error (8243) as the current error.
  static void settimeouterror();
  // Where the data stood when an import stopped (a line, or a record of
  // the transfer format), for the error's text.
  virtual int32_t stopposition() const { return 0; }
  // Makes an error of 100 and above that stopped an import the thread's
  // error, its text saying where it stopped and how many records came in.
  void reportstop(int16_t code, int32_t imported);

  exportlist mList;
  int32_t mDevice = 8;
  void* mJob = nullptr;
  impexpmode mMode = kModeExport;
  impDevType mImpDevice = kImpFile;
  int32_t mRecords = 0;
  bool mEnded = false;
  bool mOwnsDevice = false;
  bool mHasDevice = false;
  bool mKeepCtrls = false;
};

// The sequential export and import of the method commands: one of each for
// the whole program (null when none), touched only by the stack that holds
// the execution turn (see threadCritical), as the commands run there.
extern tqexport* seqnexp;
extern tqexport* seqnimp;
// Ends the sequential export (import) when there is one and file is null
// or the file it uses.
void seqnexpend(const qfile* file);
void seqnimpend(const qfile* file);
// At shutdown: ends both.
void closeImpexp();
// The import/export decimal point: numbers are written and read with it.
uchar importdecimalpoint();
// The text a null value exports as (string 25015).
void nulltext(std::string& out);
