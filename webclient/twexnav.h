#pragma once
// The file dialogs web components show: the dialog driver behind the file
// service that a component's open, save and folder dialogs call, over the
// platform's standard file dialog, and the table of file services the
// framework gives its components with that driver in place.
//
// A component's dialog record travels by address; its layout is the
// component kit's (twexNavRecord mirrors it field for field). Paths in the
// record are the program's colon paths; a folder ends with ":".

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/text/strxxx.h"
#include "sdk/extcomp.h"

// The settings and result of one dialog, as a component fills them.
struct twexNavRecord {
  int32_t directory = 0;  // out: the chosen folder's reference
  int16_t volume = 0;
  str255 folder;          // in: the start folder; out: the chosen folder
  str255 fileName;        // in: the proposed name; out: the chosen name
  str255 title;
  str255 message;
  str255 extensions;      // shown extensions (compared in lower case)
  str255 spare;
  uint8_t* filterList = nullptr;  // the type menu's 512-byte item records
  int32_t filterCount = 0;
  uint32_t creator = 0;           // a save's creator; 0: the framework's
  uint32_t* fileTypes = nullptr;  // shown file types
  int32_t typeCount = 0;
  void* multipleResult = nullptr;
  str255* filterNames = nullptr;
  void* dialogState = nullptr;
  int32_t reserved = 0;
  void* eventProc = nullptr;
  // bool (const strxxx& path, bool folder, uint32_t type, uint32_t creator):
  // whether a file may be chosen (the load dialog's pattern test).
  void* filterProc = nullptr;
  uint8_t flags = 0;
};

// The record's flag of a reply taken.
inline constexpr uint8_t kTWEXnavAccepted = 0x01;
// Dialog kinds: open, save, new folder, choose a file, a folder, an
// object; and the question whether dialogs can be shown.
inline constexpr int32_t kTWEXnavFirstKind = 1, kTWEXnavSave = 2, kTWEXnavChooseFolder = 5, kTWEXnavLastKind = 6;
inline constexpr int32_t kTWEXnavAvailable = 255;
// The answer for a kind that makes no dialog.
inline constexpr int16_t kTWEXnavBadKind = -50;

// Runs dialog kind for the record: 0 when it ran (the reply flag says
// whether the user chose), -5555 when the choice lay where no file may be
// chosen (the user is told), kind 255: 1.
int16_t twexNavigate(int32_t kind, void* record);

// The file services of web components: the program's, with the dialog
// driver above.
EXTcallbacks twexFileTable();

// A component's file reference, as the component kit lays it out: the
// zero-terminated platform path of a file or folder.
inline constexpr size_t kTWEXfileRefLength = 1024;
struct twexFileRef {
  char path[kTWEXfileRefLength];
};

// Files web components open by file reference: the reference's path
// opened with the C library in the mode (null when the reference holds no
// path or the file cannot be opened). Opening by an old-style file
// record or by a folder's reference and a file name is not supported:
// both answer null.
FILE* FSRef_fopen(const twexFileRef* ref, const char* mode);
FILE* FSp_fopen(const void* spec, const char* mode);
FILE* FSRefParentAndFilename_fopen(const twexFileRef* folder, const char32_t* name, const char* mode);
