#pragma once
// The serial ports a report can be sent to, as the destination lists them:
// the two standard ports other platforms have, kept while the machine has
// them, then the machine's ports by number; a port's number from its name;
// and the names of the saved port profiles. A file of its own: the
// destination's port choice, apart from the devices that print.

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/qlist.h"

class strxxx;
class str255;
struct tagDCB;

// Fills a list of line texts with the ports: an empty list first gets the
// standard port names (texts 10304 on, up to the first empty one), which
// are taken out again when the machine has no such port (always, here);
// then a line for each port of the machine ("3 (ttyUSB0)" and so on).
void gBuildPortList(qlist& list, uchar);
// The port number of a port name (the number before its "(" less one: 0
// stays 0, a name without "(" gives 0): 0, or 1201 when no port has that
// name. Without any port the standard names count: the first is 0.
int16_t gPortNameToNumber(const str255& name, int32_t* number);

// Port profiles: files of saved port settings in the profile folder (the
// program's folder and text 10352), a profile named N the file N and the
// extension of text 10351. This platform keeps no file types, so the files
// with that extension are the profiles; one that does not read as a
// profile is passed over.
//
// The full path of a profile file (checkfile set) or of the folder; 1 when
// the folder exists and, with checkfile, the file too; 0 when the file is
// not there or the folder was made now; 2 (name empty) when the folder
// cannot be made.
int16_t checkProfileFile(strxxx& name, uchar checkfile);
// Reads the settings of the profile a text names (the text before its
// first comma): 0, -1 for a name of no or of 32 or more characters, -12
// when there is no profile folder and none can be made, -14 when there is
// no such profile, -10 when it cannot be opened, -15 for a profile of
// another platform, -13 when it cannot be read.
int16_t readPortProfile(const strxxx& name, tagDCB& settings);
// The steps of enumerating profiles. The catalogue holds the profile
// folder's entries, in name order, and the file of the entry last asked
// for.
struct profilecatalogue {
  std::vector<std::string> entries;
  std::string current;
};
// Reads the profile folder into the catalogue: its entry count (0 when
// there is no folder or it is empty).
int32_t findFirstProfile(profilecatalogue& pb);
// The entry at index (from 1; index moves on by one): 2 past count, 0 for a
// file that is no profile, 1 for a profile (its file in pb.current).
int16_t findNextProfile(int32_t& index, int32_t count, profilecatalogue& pb);
// A profile's name from its file's name: up to the first ".", then the
// profile extension when withExtension is set.
void extractProfileName(strxxx& name, const std::string& fileName, bool withExtension);
// The profiles one per call: 0 with the next name (empty for a file that is
// no profile, to be passed over), 1 at the end, -14 when there is no
// profile folder or it is empty.
int16_t findValidProfileName(strxxx& name, uchar first);
// Appends the name of every profile to a list of line texts.
void gBuildProfileList(qlist& list);
