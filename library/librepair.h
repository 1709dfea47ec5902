#pragma once
// The repair of a library file that does not open for damage: the data
// file engine's check with repair, run on the file the library is, after
// a copy of the file as it was is kept beside it.

#include <cstdint>
#include <string>

#include "platform/qfile.h"

class strxxx;
class tqclient;

// Checks the library file at path as the data file it is. When the check
// finds damage, a copy of the file as it was is kept beside it (copy: its
// path) and the check repairs the file's structure and the records and
// indexes of each of its slots (the class records among them), writing
// every finding to the repair log. 0 when the file was mended; 1 when the
// check found nothing to mend, or another library of this process holds
// the file open (no copy is made, nothing changes); else the error that
// stopped it: the file is as it was then, or as far as the repair got,
// with the copy beside it.
int16_t repairlibraryfile(tqclient* client, const strxxx& path, filevref_struct volume, std::string& copy);
