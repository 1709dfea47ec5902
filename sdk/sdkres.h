#pragma once
// A plug-in's texts and resources: string resources by number, looked up in
// the bundle's localised strings (key "COMP_RES_" and the number) and, for
// database access modules, in the program's own ("CORE_RES_"); the
// bundle's resource file with its nested opens; pictures and interface
// files; library records of other files; the per-library table of texts;
// and the file dialogs a plug-in can show through the program.
//
// A bundle's localised strings are its folder's "Localizable.strings"
// ("key = text" lines in UTF-8); its resource file is the folder "xcomp.rsrc"
// inside it, whose pictures are PNG files named by their number.

#include <cstdint>

#include "sdk/xcomp.h"

// ---------------------------------------------------------------- strings

int32_t RESloadString(HINSTANCEstruct* lib, int32_t id, uint8_t* buffer, int32_t maxLength);
int32_t RESloadString(HINSTANCEstruct* lib, int32_t id, strxxx& text);
// One key: prefix and id in the bundle's table (null bundle: the program's
// own table); -1 when the key does not exist.
int32_t RESloadMachOString(HINSTANCEstruct* lib, const strxxx& prefix, EXTbundleRef* bundle, int32_t id,
                           uint8_t* buffer, int32_t maxLength);
// The library whose strings are the SDK's shared strings: the plug-in's own.
HINSTANCEstruct* RESgetZemraDAT(EXTCompInfo* eci);
// Forgets the bundle's strings read so far (they are read again on use).
void RESforgetStrings();

// ---------------------------------------------------------------- resources

int32_t RESopenResourceFork(HINSTANCEstruct* lib);
void REScloseResourceFork(HINSTANCEstruct* lib);
// The picture of that number as a bitmap of the program; null without one.
void* RESloadBitMap(HINSTANCEstruct* lib, int32_t pictureId);
// The interface file "DIALOG" and the number in the bundle: a reference,
// 0 when it cannot be opened.
intptr_t RESloadDialog(HINSTANCEstruct* lib, int32_t id);
void RESreleaseDialog(intptr_t dialog);
bool RESgetDialogIDForMachO(HINSTANCEstruct* lib, int32_t id, strxxx& name);
HINSTANCEstruct* RESopenLibrary(const strxxx& path);
HINSTANCEstruct* RESopenLibraryEx(strxxx& path);
void REScloseLibrary(HINSTANCEstruct* lib);

// ---------------------------------------------------------------- a table of texts

struct REZTableList {
  int32_t id = 0;
  str255 text;
  REZTableList* next = nullptr;
};

class REZTable {
 public:
  REZTable();
  ~REZTable();
  REZTable(const REZTable&) = delete;
  REZTable& operator=(const REZTable&) = delete;
  REZTableList* addResource(int32_t id, strxxx& text);
  void getResource(int32_t id, strxxx& text) const;
  void clearList(REZTableList* entry);
  int32_t count() const { return mCount; }

 private:
  REZTableList* mFirst = nullptr;
  REZTableList* mNext = nullptr;  // the empty entry at the end
  int32_t mCount = 0;
};

// ---------------------------------------------------------------- file dialogs

// Operations of the program's file dialog call.
inline constexpr int32_t kNavAvailable = 255;
inline constexpr int32_t kNavOpen = 1;
inline constexpr int32_t kNavSave = 2;
inline constexpr int32_t kNavNewFolder = 3;
inline constexpr int32_t kNavChooseFile = 4;
inline constexpr int32_t kNavChooseFolder = 5;
inline constexpr int32_t kNavChooseObject = 6;

inline constexpr uint8_t kNavAccepted = 0x01;
inline constexpr uint8_t kNavMultiple = 0x02;
inline constexpr uint8_t kNavShowPackages = 0x04;
inline constexpr uint8_t kNavOpenPackages = 0x08;
inline constexpr int kMaxFileFilters = 20;
inline constexpr int kMenuItemRecord = 512;

// The request record of a file dialog; the program fills the results.
struct tXNavInfo {
  int32_t directory = 0;
  int16_t volume = 0;
  str255 folder;
  str255 fileName;
  str255 title;
  str255 message;
  str255 extensions;
  str255 spare;
  uint8_t* filterList = nullptr;  // count * 512-byte menu item records
  int32_t filterCount = 0;
  uint32_t creator = 0;
  uint32_t* fileTypes = nullptr;
  int32_t typeCount = 0;
  fldval* multipleResult = nullptr;
  str255* filterNames = nullptr;  // up to 20
  void* dialogState = nullptr;
  int32_t reserved = 0;
  void* eventProc = nullptr;
  void* filterProc = nullptr;
  uint8_t flags = 0;
};

bool ECOloadFileDialog(HINSTANCEstruct* lib, HWNDstruct* window, strxxx& title, strxxx& filters, strxxx& path,
                       strxxx* startFolder, int32_t flags);
bool ECOloadFileDialog(HINSTANCEstruct* lib, HWNDstruct* window, int32_t titleRes, int32_t filtersRes,
                       strxxx& path, strxxx* startFolder, int32_t flags);
bool ECOsaveFileDialog(HINSTANCEstruct* lib, HWNDstruct* window, strxxx& title, strxxx& filters, strxxx& path,
                       strxxx* startFolder, int32_t flags);
bool ECOsaveFileDialog(HINSTANCEstruct* lib, HWNDstruct* window, int32_t titleRes, int32_t filtersRes,
                       strxxx& path, strxxx* startFolder, int32_t flags);
bool ECOgetDirectoryDialog(HINSTANCEstruct* lib, HWNDstruct* window, strxxx& title, strxxx& folder,
                           strxxx* startFolder, int32_t flags);
bool ECOgetDirectoryDialog(HINSTANCEstruct* lib, HWNDstruct* window, int32_t titleRes, strxxx& folder,
                           strxxx* startFolder, int32_t flags);

// The filter state of the bundle's dialogs.
void createFilters(tXNavInfo& info);
void freeFilters(tXNavInfo& info);
// The user chose entry k (from 0) of the type menu.
void handlePopup(int32_t k);
// Whether a file is shown under the current pattern: its name (the last
// part of a colon path), whether it is a folder, and its type and creator.
bool myNavFilterProc(const strxxx& path, bool isFolder, uint32_t type, uint32_t creator);
// The events of a dialog: a choice of the type menu (message 8) goes to
// handlePopup; every other one to the procedure the program stored.
inline constexpr int32_t kNavEventPopup = 8;
void myNavEventProc(int32_t message, int32_t choice, tXNavInfo* info);
// The current filter text and pattern (for tests).
const strxxx& currentFileFilters();
const strxxx& currentFileFilter();
