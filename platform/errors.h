#pragma once
// Fatal errors. A fatal error never returns to the operation that raised it:
// it unwinds as a zmfatal exception to the outermost loop (or to main, which
// reports it and ends the program).

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

class zmfatal : public std::exception {
 public:
  zmfatal(int32_t code, std::string extra) : mCode(code), mExtra(std::move(extra)) {}
  int32_t code() const noexcept { return mCode; }
  // The extra text given with the error, in the platform character set.
  const std::string& extra() const noexcept { return mExtra; }
  const char* what() const noexcept override { return "zemra fatal error"; }

 private:
  int32_t mCode;
  std::string mExtra;
};

// The fatal error of a code, with an optional text that explains it (platform
// character set). core/text/strxxx.h adds the form that takes a string.
[[noreturn]] void gerror(int32_t code, std::string_view extra = {});
// The fatal out-of-memory error (1109).
[[noreturn]] void merror();
// The fatal error of a window the window layer could not make (1443).
[[noreturn]] void noHwndError();

inline constexpr int32_t kErrNoMemory = 1109;
inline constexpr int32_t kErrNoWindow = 1443;
