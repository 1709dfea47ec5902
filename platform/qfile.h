#pragma once
// The file object. Every byte the program reads from or writes to a file
// goes through it. Results are the program's 16-bit error codes (0 success).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/util/types.h"

inline constexpr int16_t kErrReadFailed = 1001;
inline constexpr int16_t kErrWriteFailed = 1002;
inline constexpr int16_t kErrFileNotFound = 1201;
inline constexpr int16_t kErrFileNotOpen = 1202;
inline constexpr int16_t kErrPermission = 1203;
inline constexpr int16_t kErrFileLocked = 1205;
inline constexpr int16_t kErrDiskFull = 1206;
inline constexpr int16_t kErrEndOfFile = 1207;
inline constexpr int16_t kErrEndOfFileWrite = 1208;
inline constexpr int16_t kErrDuplicateName = 1215;
inline constexpr int16_t kErrCannotDelete = 1216;

class qfile {
 public:
  qfile() = default;
  qfile(const qfile&) = delete;
  qfile& operator=(const qfile&) = delete;
  virtual ~qfile() = default;  // closing is always explicit

  // Opens a file by its path in the operating system's form (UTF-8).
  int16_t openpath(const std::string& path, unsigned char readonly);
  // Creates a new file at a path and opens it for reading and writing; a
  // file of that name that exists already gives 1215 and is not touched.
  // Files here carry no Finder type and creator: type and creator are not
  // kept. Every process may open the file (exclusive is not enforced).
  int16_t createpath(const std::string& path, uchar exclusive, int32_t type, int32_t creator);
  // Creates a new file with a unique name in the folder of path (for
  // writing a replacement of path beside it) and opens it for reading and
  // writing; its path in temppath. The new file takes the permissions of
  // the file at path when that exists.
  int16_t createbeside(const std::string& path, std::string& temppath);
  int16_t close();
  bool isopen() const { return mFd >= 0; }

  // Reads exactly len bytes at pos (a negative pos reads at the current position).
  int16_t read(void* buf, int32_t pos, int32_t len);
  // Writes len bytes at pos (a negative pos writes at the current position).
  // Nothing is written, and 0 answered, for len 0 or less or a file opened
  // read-only.
  int16_t write(const void* data, int32_t pos, int32_t len);
  // Makes the written bytes durable on the disk (with alsoVolume, the whole
  // file system as well).
  int16_t flush(uchar alsoVolume);
  int32_t getlength() const;

  // Gives a file a new path, replacing a file of that path in one step, and
  // makes the change of name durable.
  static int16_t renamepath(const std::string& from, const std::string& to);
  // Deletes a file: 1201 when there is none, 1216 when it cannot be deleted.
  static int16_t deleetpath(const std::string& path);

  // The program's folder (the folder of the executable unless set).
  static const std::string& programFolder();
  static void setProgramFolder(const std::string& folder);

  // Builds the path of a file below the program's folder from folder names
  // and a file name, all in the platform character set. False when a part is
  // not a plain name (empty, ".", "..", or holding a separator or a zero
  // byte), so that no name can lead out of its folder.
  static bool makeProgramPath(std::initializer_list<std::string_view> folders, std::string_view name,
                              std::string& out);

  // Builds the path of one of the program's own files from a path relative
  // to the program's folder in which "~" separates folder names (as the
  // resource texts name them). False when a part is not a plain name.
  static bool insertZemraFolder(std::string_view relative, std::string& out);

  // The program's code for the error number of a failed system call, for
  // the reading and the writing operations.
  static int16_t mapreaderror(int err);
  static int16_t mapwriteerror(int err);

 private:
  int mFd = -1;
  bool mReadonly = false;
};
