#pragma once
// The file dialogs of import: choosing the import file (command number 92)
// and choosing the file of an import the import window runs. Both ask
// through the file dialog's model (platform/navigate.h), so without a
// display the scripted answer (or nobody: Cancel) chooses.

#include <cstdint>

class tqexport;

// Asks for a file and opens it as the import file, asking again after one
// that does not open (its message shown). The thread's flag is set when a
// file opened, cleared on Cancel. 0, or 1 on Cancel.
int16_t doSelifile();
// Asks for the file of an import (the importer's file types, or any file
// with anyfile), opens it as the import file owned by the importer and
// reads its header: 0 with the importer ready to run; 1 on Cancel (the
// importer is deleted then). A file whose header is refused shows its
// message and is asked for again.
int16_t doGimpdata(tqexport* importer, bool anyfile);
