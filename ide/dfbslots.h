#pragma once
// The slot operations the data file browser shares with the IDE library's
// own browser of data files: each works on the selected lines of a slot
// list of one of the two (the flag fromBrowser says whose), on the data
// file of a channel.
//
// The reorganisation, check and repair commands, the deletion of slots,
// the unique-lock switch and the renaming of a slot (the IDE library's slot
// list is built in ide/dfbreorg.h).

#include <cstdint>

#include "platform/types.h"

class lsttype;
class strxxx;
class tqchan;
class tqfld;

// Where the slot number of a line is: the browser's list and the IDE
// library's list.
inline constexpr short kBrowserSlotColumn = 3;
inline constexpr short kIdeSlotColumn = 15;
// The slot's name, in both lists; the IDE library's unique-lock column.
inline constexpr short kSlotNameColumn = 2;
inline constexpr short kIdeUniqueColumn = 9;
// The browser's list and the IDE library's list: the file class number and
// its library (by the number slotlistlibraryid gives it).
inline constexpr short kBrowserLibraryColumn = 4;
inline constexpr short kBrowserClassColumn = 5;
inline constexpr short kIdeClassColumn = 13;
inline constexpr short kIdeLibraryColumn = 14;

// The commands.
inline constexpr int32_t kDfbReorganise = 1130;
inline constexpr int32_t kDfbCheck = 1171;
inline constexpr int32_t kDfbRepair = 1172;
inline constexpr int32_t kDfbReorganiseData = 1180;
inline constexpr int32_t kDfbReorganiseMoving = 1181;

// Runs a reorganisation (1130 the data dictionary, 1180 every record
// rewritten, 1181 every record moved; option the picture option), check
// (1171) or repair (1172) of the slots of the selected lines, in
// single-user mode and, but for 1130, after the user's confirmation; the
// findings of a check go to the repair log, whose window opens. A
// reorganisation needs a file class library on every selected line. field:
// the window of the working message (null: none). False for a command it
// does not run.
bool dataFileBrowserCommand(tqfld* field, int32_t command, tqchan* chan, lsttype* list, uchar option,
                            uchar fromBrowser);

// Gives the slot of a line the new name: true when the name is accepted
// (also when it is the name the line shows already); an empty name, one
// another slot has, or the engine's refusal are shown and answer false.
bool sDFB_newEditText(int32_t line, const strxxx& newName, tqchan* chan, lsttype* list, uchar fromBrowser);

// Turns over the unique lock of the slots of the selected lines in
// single-user mode; the IDE library's list (browser null) shows the new
// setting in its column 9. True when a slot was changed.
bool sDFB_toggleUniqueBlocks(tqfld* browser, tqchan* chan, lsttype* list);

// Deletes the slots of the selected lines after the user's confirmation, in
// single-user mode; a slot another one has a connection to is named in the
// refusal. field: the window of the working message. True when the slots
// were deleted (nothing is done for a read-only file).
bool sDFB_deleteSelectedSlots(tqfld* field, tqchan* chan, lsttype* list, uchar fromBrowser);

// Prints the selected lines of the IDE library's slot list: name,
// library, the five numbers of the slot information, the unique lock and
// the access mask. False when printing failed (the error was shown).
bool gPrintDFList(lsttype* list);
