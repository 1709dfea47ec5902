#pragma once
// The standard file dialog's model: one request (what to choose, where to
// start, the title and message, the extension and type filters, the folder
// the choice must stay in) and its answer, the listing of a folder as the
// dialog shows it, and the checks a choice passes. A scripted answer
// (setnavanswer) stands for the user; without one, on a display, the
// dialog's own window asks (platform/navdialog.h, drawn by the window
// layer over this model); without either nobody answers: Cancel.
//
// Paths are the operating system's (UTF-8); a folder path of the answer
// ends with "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qfile.h"
#include "platform/types.h"

enum eXNavigate : int32_t {
  kNavOpen = 1,
  kNavSave = 2,
  kNavNewFolder = 3,
  kNavChooseFile = 4,
  kNavChooseFolder = 5,
  kNavChooseObject = 6,
  kNavAvailable = 255,
};

// The choice lies where the program refuses to go.
inline constexpr int16_t kErrNavRefused = -5555;

struct tXNavInfo {
  filevref_struct vref;      // out: the folder of the choice
  std::string path;          // in: the folder to start in; out: the choice's folder
  std::string name;          // in: a save dialog's name; out: the chosen or typed name
  std::string title;
  std::string message;
  std::string filter;        // extensions shown, ".lbs|.lbx" (lower-cased)
  uint32_t creator = 0;
  std::vector<uint32_t> types;  // Finder types shown (none: no type test)
  // When not empty: the folder every choice must lie in; the start folder
  // and the answer are refused (-5555) when they would lead out of it.
  std::string confine;
  std::vector<std::string> list;  // out, with kNavSeveral: every chosen file's path
  uchar flags = 0;
  static constexpr uchar kNavConfirmed = 0x01;
  static constexpr uchar kNavSeveral = 0x02;
  // Sets name and vref from a file name or a path.
  void setFromName(std::string_view fullname);
};

// One entry of a folder as the dialog lists it.
struct navitem {
  std::string name;
  bool folder = false;
};

// What the dialog shows: the request, its kind, the folder it shows and
// that folder's entries after the filters, folders first, in name order.
struct navshown {
  eXNavigate kind = kNavOpen;
  const tXNavInfo* info = nullptr;
  std::string folder;
  std::vector<navitem> items;
};

// The user's answer: true with the chosen paths (one, or several with
// kNavSeveral; a save's typed name as the folder and the name); false for
// Cancel. A scripted answer may walk into folders by answering a folder
// with kind open: the dialog then shows that folder and asks again.
using navanswer = bool (*)(const navshown& shown, std::vector<std::string>& chosen);
void setnavanswer(navanswer answer);
// Whether somebody can answer a dialog: a scripted answer, or a display
// for the dialog's window.
bool navanswered();

// Runs the dialog: 0 when it ran (then flags says whether the user
// confirmed, and path, name, vref and list hold the choice); -5555 when the
// choice lies outside the confining folder or in a refused place (nothing
// is set then). kNavAvailable: 1 (dialogs are available).
int16_t XNavigate(eXNavigate kind, tXNavInfo& info, uchar noReplaceQuestion);

// The entries of a folder the dialog shows for a request.
std::vector<navitem> navlisting(const std::string& folder, const tXNavInfo& info);
// Whether the standard filter shows a file of that path.
bool navshows(const std::string& path, const tXNavInfo& info);
// A path made of a folder and what a method gave (a name, a relative or an
// absolute path), normalised, symbolic links followed as far as they
// exist; false when it would lie outside the folder.
bool navconfined(const std::string& folder, std::string_view given, std::string& out);
