#pragma once
// The file object. Every byte the program reads from or writes to a file
// goes through it. Results are the program's 16-bit error codes (0 success).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

inline constexpr int16_t kErrReadFailed = 1001;
inline constexpr int16_t kErrWriteFailed = 1002;
inline constexpr int16_t kErrFileNotFound = 1201;
inline constexpr int16_t kErrFileNotOpen = 1202;
inline constexpr int16_t kErrPermission = 1203;
inline constexpr int16_t kErrFileLocked = 1205;
inline constexpr int16_t kErrDiskFull = 1206;
inline constexpr int16_t kErrEndOfFile = 1207;

class qfile {
 public:
  qfile() = default;
  qfile(const qfile&) = delete;
  qfile& operator=(const qfile&) = delete;
  virtual ~qfile() = default;  // closing is always explicit

  // Opens a file by its path in the operating system's form (UTF-8).
  int16_t openpath(const std::string& path, unsigned char readonly);
  int16_t close();
  bool isopen() const { return mFd >= 0; }

  // Reads exactly len bytes at pos (a negative pos reads at the current position).
  int16_t read(void* buf, int32_t pos, int32_t len);
  int32_t getlength() const;

  // The program's folder (the folder of the executable unless set).
  static const std::string& programFolder();
  static void setProgramFolder(const std::string& folder);

  // Builds the path of a file below the program's folder from folder names
  // and a file name, all in the platform character set. False when a part is
  // not a plain name (empty, ".", "..", or holding a separator or a zero
  // byte), so that no name can lead out of its folder.
  static bool makeProgramPath(std::initializer_list<std::string_view> folders, std::string_view name,
                              std::string& out);

  // The program's code for the error number of a failed system call.
  static int16_t mapreaderror(int err);

 private:
  int mFd = -1;
  bool mReadonly = false;
};
