#pragma once
// A DAM's environment settings file: "name=value" lines in the program's
// folder "xcomp/ini/<DAM name>.ini", read when a session is made (and by a
// DAM before it connects) into the process environment, where the client
// libraries and driver managers find them.

#include <cstddef>
#include <string>
#include <vector>

struct DAMenvSetting {
  std::string name;
  std::string value;
};

// The settings of a file's bytes: blanks, tabs and line ends between lines
// are skipped, a line starting with "#" is a comment, the last "=" outside
// quotes splits a line (a line without one is ignored), and every double
// and then every single quote is removed from both sides. Trailing blanks
// of the name are dropped.
std::vector<DAMenvSetting> DAMparseEnvText(const char* data, size_t length);

// Whether a setting may reach the process environment: a plain variable
// name, and none of those that change what the dynamic loader or the C
// library load into a process started from this one.
bool DAMenvNameAllowed(const std::string& name);

// Reads the file at path (a missing or unreadable file is no error) and sets
// its allowed settings, saying on stderr which it set and which it refused
// (never the values: they may be passwords). Answers the number set.
int DAMapplyEnvFile(const char* path, const char* damName);
