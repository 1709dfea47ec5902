#pragma once
// The settings files read before anything else: the environment settings
// file, which sets variables of the program's own process as start-up's very
// first step (so that plug-ins and database clients loaded later see them),
// and the build information file, which may replace the build text shown to
// the user. A file of its own: both are text line files with rules of their
// own, and neither may stop the program.
//
// Environment settings file: lines "name = value" (blanks around both
// removed); empty lines and lines whose first non-blank character is ";"
// are skipped. The first "+" of a value stands for the variable's current
// value ("+:/opt/bin" appends, "/opt/bin:+" puts in front); when the current
// value already holds the value without its "+" the line is skipped with a
// warning in the trace log, so that the same folder is never added twice.
//
// The file must lie in the program's folder under a plain name, and is
// ignored, with a line on the standard error stream, when anyone but its
// owner (the user running the program, or the system administrator) may
// write to it: a file that sets the search paths of the program's libraries
// must be as well guarded as the program itself.

#include <cstdint>

#include "app/textfile.h"

class envFileReader : public FILtextFile {
 public:
  // The path is the program's folder and the name of resource 19699.
  envFileReader();
  // Applies the lines read (none when the file was missing or refused).
  void process();
  // 1 when the first character that is not a blank is ";".
  static uchar lineIsComment(const uchar* text, short length);
  // True when the file may be trusted (see above); false, with the reason
  // on the standard error stream, otherwise. A missing file is not trusted
  // and not reported.
  bool isTrusted() const;
};

// Start-up's first step: reads the environment settings file next to the
// program and applies it. A missing file changes nothing and says nothing.
void applyEnvironmentFile();

// The program's own wrappers of the process environment: SetEnv does
// nothing when either text is null; GetEnv copies the current value into
// buffer (cut to its capacity) and answers true when the variable exists,
// leaving buffer unchanged otherwise.
void SetEnv(const char* name, const char* value, int overwrite);
bool GetEnv(const char* name, strxxx& buffer);

// The build information file: line 1 a version line that must begin with a
// digit, line 2 the build text (the only line used). Reading stops after
// line 2, or after line 1 when that does not begin with a digit.
class BASbuildInfoFile : public FILtextFile {
 public:
  // The path is resource 58 made absolute in the program's folder.
  BASbuildInfoFile();
  const strxxx& versionLine() const { return mVersion; }
  const strxxx& buildText() const { return mBuild; }

 protected:
  uchar processLine(int32_t lineNumber, fldval& line) override;

 private:
  str255 mVersion;
  str255 mBuild;
};

// The version number and build text the program shows, read on the first
// request (the build information file, then the resources) and kept until
// the program ends. edition: the program runs in one of its edition modes,
// whose texts come from resources 22552 and 22553; it is taken from the
// first request.
class BASbuildInfo {
 public:
  static void readBuildInfoFile(uchar edition);
  static void getBuildInfoFromResources(uchar edition);
  static void getVersionNumber(strxxx& out, uchar edition);
  static void getBuildText(strxxx& out, uchar edition);
  static void getAboutVersionNumber(strxxx& out, uchar edition);
  // Removes everything before the first digit of source (all of it when it
  // has none) and the trailing blanks; result is cut to its capacity.
  static void extractVersionFromString(const strxxx& source, strxxx& result);
  // Forgets what was read (tests).
  static void reset();
};
