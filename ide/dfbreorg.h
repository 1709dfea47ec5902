#pragma once
// The file class that belongs to a data file slot, the test of what the
// slot needs to follow that class, its reorganisation, the reorganisation
// state a slot line shows, and the IDE library's slot list built from them.

#include <cstdint>

#include "data/slotreorg.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class lsttype;
class strxxx;
class tqappfile;
class tqchan;

// The overlay icons of the reorganisation states 1 to 3, and the base icons
// of a system and an ordinary slot.
inline constexpr int32_t kIconReorgNeeded = 1656;
inline constexpr int32_t kIconReorgAndDictionary = 1657;
inline constexpr int32_t kIconDictionaryOnly = 1658;
inline constexpr int32_t kIconSystemSlot = 1660;
inline constexpr int32_t kIconUserSlot = 1661;

// Finds the file class named slotName: first in library alone, then in the
// other open libraries that close-all closes, then in those it passes over.
// A class of data mode 0 or 1 is taken at once; otherwise the first file
// class found of any mode. False (null and 0) when there is none.
bool findslotname(const strxxx& slotName, tqappfile* library, tqappfile*& foundLibrary, int32_t& foundClass);

// Tests slot of the channel's data file against its file class (cls 0: the
// one findslotname finds from library). 0 when tested (info filled), 1 when
// no file class or record definition was found, else the engine's code.
// Unless quiet the browser tool is told that the states may have changed.
int16_t testreorg(uchar quiet, tqchan* chan, int32_t slot, reorginfo& info, tqappfile* library, int32_t cls);

// Reorganises slot of the channel's data file to follow its file class
// (cls 0: the one findslotname finds from library) with the work mode asks
// for and option for pictures (0 to 2). 0 done (or skipped on the user's
// word), 1 stop (no file class, and not asked or the user said no), 101 an
// error whose text is in errstring (message 12504 around the engine's),
// 1593 a read-only data file, or another code below 100 from the engine.
// A failure leaves the slot as it was. The browser tool is told that the
// states may have changed.
int16_t reorg(tqchan* chan, int32_t slot, reorgmode mode, tqappfile* library, int32_t cls, uchar option, uchar ask);

// The reorganise-data command for the current data file, in single-user
// mode: with a class (of library; null library: the top one) only the slot
// of that class, after the user agrees when it needs reorganising; without
// one every slot whose file class is found, after two questions, with a
// working message. Without a data file open the command runs again once
// the default data file is open (nothing for a class). 0 when done, 1 when
// cancelled or nothing was asked, 1278 when single-user mode was refused.
int16_t doDatareorg(tqappfile* library = nullptr, int32_t cls = 0);

// The reorganisation of a file class's data deferred to the command stack
// (pushed by the code that saved the class, which finishes its own event
// first): library may be null (the top one) and may have closed by the
// time the command runs, which then only says so (message 4081).
class tqcReorg final : public tqcmd {
 public:
  tqcReorg(tqappfile* library, int32_t fileNumber) : tqcmd(kCmdReorg), mLibrary(library), mFile(fileNumber) {}
  tqcmd* dup() const override;
  // Runs doDatareorg and deletes the command.
  void exec() override;
  tqappfile* library() const { return mLibrary; }
  int32_t filenumber() const { return mFile; }

 private:
  tqappfile* mLibrary;
  int32_t mFile;
};

// The state a test gives a slot line: 0 nothing, 1 reorganisation needed, 2
// needed and the dictionary differs, 3 only the dictionary differs; and
// its overlay icon (0 for state 0).
short reorgstate(const reorginfo& info);
int32_t reorgstateicon(short state);

// Clears bits 16 to 18 of icon and, when library and class are both known,
// puts there the state of a quiet test of the slot.
void addReorgAndDataDictIcon(tqchan* chan, int32_t slot, int32_t& icon, tqappfile* library, int32_t cls);

// The access mask as ranges of the numbers 1 to 32 its bits 0 to 31 stand
// for, separated by one blank ("1-3 5"); empty for 0. addRangeToString
// appends one run.
void accessMaskToString(int32_t mask, strxxx& text);
void addRangeToString(int32_t first, int32_t last, strxxx& text);

// Adds to list one line per slot of the data file (its system slots when
// system, else its ordinary ones) in the engine's order, with the fifteen
// columns of the IDE library's slot list; a list without columns gets them
// first. Nothing for a null list or channel.
void sDFB_buildSlotList(tqchan* chan, lsttype* list, uchar system);

// Column 14 of that list names the file class's library by a number (0:
// none) that slotlistlibrary turns back into the library while it is open
// under the same name; null once it is not.
int32_t slotlistlibraryid(tqappfile* lib);
tqappfile* slotlistlibrary(int32_t id);
