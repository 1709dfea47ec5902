#pragma once
// The dialogs that let the user choose a data file to open or create, a
// library to open, or a file to paste from, through the file dialog
// (platform/navigate.h: its window on a display, or its scripted answer);
// when nobody can answer, what would be asked goes to the standard error
// stream and the answer is that of Cancel.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "platform/types.h"

class qappn;
class tqappfile;
class tqchan;

// What the user is shown: whether a new file is to be made, the title, the
// name proposed, the endings of the files offered (empty: any file) and
// the message of the last choice that failed (empty the first time).
struct fileshown {
  uchar create = 0;
  str255 title;
  str255 proposed;
  str255 endings;
  str255 failed;
};

// Test seam: the user, as the file dialog's scripted answer (it replaces
// any other): what the dialog asks, as shown. True with the path of the
// chosen file; false for Cancel. Null: nobody answers.
using fileanswer = bool (*)(const fileshown& shown, std::string& path);
void setfileanswer(fileanswer answer);

// Asks for a data file and opens it through the shell (create: makes it),
// under the internal name (null: the file's own), closing the open data
// files first when closeothers is set and one is open. A file that does not
// open shows its message (codes from 100 on, but for a refused conversion)
// and the user is asked again. The thread's flag is set when a file was
// opened and cleared on Cancel. 0 with the channel, or 1 on Cancel.
// firsterr and firstpath: a file that failed to open before the user was
// asked (the library's default data file); its message is shown with the
// question, so that the user learns why one is asked for.
int16_t doChangedata(qappn& app, tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                     uchar create, int16_t firsterr = 0, const strxxx* firstpath = nullptr);

// Asks for a library and opens it through the shell (atstartup, internal,
// user, frombrowser and addrecent go to the open as they are), closing
// every library first when closefirst is set (a refusal shows 1580 and the
// open goes on). nostartup is set when the Option or Control key was down
// as the choice was made. A library that does not open shows its message
// (codes from 100 on, but for a refused conversion) and the user is asked
// again. The thread's flag is set when a library opened and cleared on
// Cancel. 0 with the library, or 1 (library null) on Cancel.
int16_t doSelappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar atstartup,
                  const strxxx* internal, const strxxx* user, uchar frombrowser, uchar addrecent);
// Asks for the file of a new library and makes and opens it through the
// shell, closing every library first when closefirst is set (as doSelappn);
// nostartup is set when the Option or Control key was down as the name was
// given. A library that cannot be made shows its message and the user is
// asked again. 0 with the library, or 1 (library null) on Cancel.
int16_t doNewappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar addrecent);

// Paste from file: asks for a file (a picture file only when picturesonly
// is set or the current field shows pictures) and puts it onto the
// clipboard: a file ending in ".pct" or ".pict" as a picture (format 19,
// its 512-byte picture file header skipped), one ending in ".png" as a
// colour picture (26) made of its PNG, any other as text (16). 0 when it
// went onto the clipboard; 1 on Cancel, for a file that is no picture
// where only pictures are taken, or for a ".png" file that holds no PNG
// picture (message 8920); else the error of opening or reading it, which
// was shown.
int16_t PasteFFileDlog(uchar picturesonly);
// PasteFFileDlog, then, when the file went onto the clipboard, the paste
// command (4) is pushed onto the global stack for the current field; 0.
int16_t doPasteFFileDlog();

// The generic open and save dialogs: the chosen file's full path (an open
// of kind 465 offers every file, of title 430 the applications, any other
// the data files; a save proposes text 3025 for title 10677, else 440).
// 0 with the path, or 1 on Cancel (the thread's flag cleared then).
int16_t doGetFile(std::string& name, int32_t titleres, int32_t kind);
int16_t doPutFile(std::string& name, int32_t titleres);
// Save library as: with the library in single-user use (1277 when others
// use it), asks for the new file (text 416 and the library's name
// proposed, cut to 28 characters and an ellipsis past 30), saves the
// changed classes, replaces a file of that name and copies the library
// into it. 0, 1 on Cancel, or the error (its message shown).
int16_t doSaveas(tqappfile* lib);
// The name a save-as proposes for a library's name.
void saveasname(const strxxx& library, str255& proposed);
