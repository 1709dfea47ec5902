#pragma once
// The data file browser (window number 1400): the open data files, the two
// kinds of slots of one of them and the slots of one kind, each level a
// list that the window shows. Headless, the window is its state: its mode
// (the IDE's or the runtime's), its level, its lists with their current
// lines, its title and its status text.
//
// Built so far: opening in either mode, the three levels with opening a
// line and going up, the slot lists with each slot's file class and
// reorganisation state, and following data files that open and close and
// slots that are made, renamed or deleted (the engine's announcements,
// data/slotdir.h, reach the browser through a receiver installed when the
// program is loaded), and libraries that close. Not yet: file classes that
// change, the views and their drawing, the menus and toolbar, and the
// settings.

#include <cstdint>
#include <map>
#include <memory>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "platform/types.h"

class lsttype;
class tqchan;
class tqdbase;

// One open data file as the browser sees it: its channel and its two slot
// lists (five columns: icon with the reorganisation state in bits 16 to
// 18, name, slot number, library number, file class number), filled on
// first use.
class DBRdataFile {
 public:
  explicit DBRdataFile(tqchan* chan);
  ~DBRdataFile();
  DBRdataFile(const DBRdataFile&) = delete;
  DBRdataFile& operator=(const DBRdataFile&) = delete;

  tqchan* channel() const { return mChannel; }
  // The slot list of a kind, filled first when it is not yet.
  lsttype* slots(uchar system);
  // The line of a slot number (0 when absent or not yet filled), and the
  // slot number of a line (0 out of range).
  int32_t findSlot(int32_t slot, uchar system) const;
  int32_t getSlotNumber(int32_t line, uchar system) const;
  bool built() const { return mBuilt; }
  // Adds the line of a slot to the list of its kind; its kind.
  uchar addSlotLine(int32_t slot);
  // Finds the file class of line's slot again (from the top library); when
  // its library changed, the line takes it and a new state. The name is
  // read again first when asked.
  void refreshline(int32_t line, uchar system, uchar rename);

 private:
  void buildSlotLists();
  tqchan* mChannel;
  lsttype* mSystemSlots = nullptr;
  lsttype* mUserSlots = nullptr;
  bool mBuilt = false;
};

class tqfDataFileBrowser : public tqwfld {
 public:
  static constexpr int32_t kKind = 1400;
  // The columns of the data file list.
  static constexpr short kIconColumn = 1;
  static constexpr short kNameColumn = 2;
  static constexpr short kPathColumn = 3;
  static constexpr short kEntryColumn = 4;

  // The window, in front, at level 0.
  explicit tqfDataFileBrowser(uchar runtimeMode);
  ~tqfDataFileBrowser() override;
  // The open browser, or null.
  static tqfDataFileBrowser* find();

  uchar runtimemode() const { return mRuntime; }
  int32_t level() const { return mLevel; }
  bool systemslotsshown() const { return mSystemShown; }
  lsttype* datafiles() const { return mDataFiles; }
  lsttype* slotkinds() const { return mSlotKinds; }
  // The list the views show at this level.
  lsttype* shown();
  const str255& title() const { return mTitle; }
  const str255& statustext() const { return mStatus; }
  // The data file of the current line of the data file list (null: none).
  DBRdataFile* currentfile();

  // Opens the current line of what is shown: a data file shows its two
  // slot kinds, a slot kind its slots. False at level 2 or without a line.
  bool openline();
  // Goes up one level; false at level 0.
  bool up();
  // A data file opened (here: it becomes the current line) or closed.
  void dataOpened(tqchan* chan, uchar here);
  void dataClosed();
  // The engine's announcements for the data file db: a slot was made, was
  // renamed, the slots of list (list[0] the count) were deleted.
  void newSlot(tqdbase* db, int32_t slot);
  void setSlotName(tqdbase* db, int32_t slot);
  void deleteSlots(tqdbase* db, const int32_t* list);
  // A library closed or a file class changed: every slot line finds its
  // file class again, from the top library.
  void fileClassChange();

 private:
  void rebuildDataFileList(tqchan* current);
  void initialiseLevel();
  DBRdataFile* fileofline(int32_t line);
  DBRdataFile* fileof(tqdbase* db);
  // Whether level 2 of that file shows the slots of that kind.
  bool showing(DBRdataFile* file, uchar system);

  uchar mRuntime;
  int32_t mLevel = 0;
  bool mSystemShown = false;
  lsttype* mDataFiles = nullptr;
  lsttype* mSlotKinds = nullptr;
  // The files of the data file list by the number its column 4 holds.
  std::map<int32_t, std::unique_ptr<DBRdataFile>> mFiles;
  int32_t mLastEntry = 0;
  tqchan* mBrowsed = nullptr;  // the file whose slot kinds or slots are shown
  str255 mTitle;
  str255 mStatus;
};

// Opens the browser in a mode or brings it forward; one open in the other
// mode is closed first. 0.
int16_t doDataexam(uchar runtimeMode);
