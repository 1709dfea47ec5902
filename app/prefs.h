#pragma once
// The preferences object and the standard message for an error code.

#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "platform/types.h"

// The program's preferences, kept in group 0 of the configuration store.
// load reads every item of the catalogue (CFGprefItems): an absent item takes
// its default, one without a default keeps its value; the flag items read
// as 1 for any value but 0, and item 1025 goes to
// fmtref::smAllowEditIfNotCheckedOut. save writes the items the program
// owns here, and any other item changed through this object since it was
// made, then saves the store and shows a failure with savesettings. It
// never writes the load-only items (1015, 1024, 1025, 1026) nor an item it
// did not change that another part of the program keeps (the web server's
// and the method threads', 1017 to 1019, 1023, 1037, 1038), so a value
// stored there meanwhile survives a save.
//
// Item 1007 holds six option flags (CFGprefFlag) and item 1009 the two
// tooltip flags; their other bits are neither read nor written.
enum CFGprefFlag : int32_t {
  prefCentimetres = 0x01,  // measurement in centimetres
  prefSecondFlag = 0x02,   // the base layer's second preference flag
  prefComponents = 0x08,   // read by the component and external hosts
  prefHelpBar = 0x10,      // read by help when it activates
  prefSixthFlag = 0x40,    // loaded and saved, read nowhere yet
  prefOemCharset = 0x80,   // text devices, export and import use the OEM set
};
inline constexpr int32_t kPrefOptionBits = 0xDB;
enum CFGprefTips : int32_t {
  prefToolbarTips = 0x01,
  prefWindowTips = 0x02,
};

class CFGzemraPrefs {
 public:
  CFGzemraPrefs();
  void load();
  // The result of CFGsave (shown as savesettings shows it).
  int16_t save();
  // Writes the items as save does, leaving the store's file to the caller's
  // own CFGsave.
  void store();

  // The value of a catalogue item (0 or empty for another item number).
  int32_t getLong(int32_t item) const;
  void getString(int32_t item, strxxx& out) const;
  // Changes a catalogue item (nothing for another item number); a string is
  // cut to the item's capacity.
  void setLong(int32_t item, int32_t value);
  void setString(int32_t item, const strxxx& value);
  // One of the flags of item 1007.
  bool getFlag(CFGprefFlag flag) const { return (getLong(cfgPrefOptionFlags) & flag) != 0; }
  void setFlag(CFGprefFlag flag, bool on);
  // One of the tooltip flags of item 1009.
  bool getTips(CFGprefTips tips) const { return (getLong(cfgPrefTips) & tips) != 0; }

 private:
  int index(int32_t item) const;
  int32_t mLongs[CFGprefItemCount];
  str255 mTexts[CFGprefItemCount];
  bool mChanged[CFGprefItemCount] = {};  // changed through this object
};

// The text a message shows: text when it is not empty (null: none), else
// that of message number (above 100000: less 100000): none for 0, the last
// error's own text for 101, the resource string of a number from 100 to
// 65535, and for any other number string 1499 with the number in place of
// its '$'.
void getmidsp(int32_t number, const strxxx* text, strxxx& out);

// Shows the standard message for an error code: with a display in a drawn
// message box the user acknowledges; without one the message (the code's
// text and the code) goes to the standard error stream, and beep is not
// used there.
void mess(short code, uchar beep);
// The same with a text already made from message code (its places filled).
void mess(const strxxx& text, short code, uchar beep);
// The same for an error of one file (a library that did not open): the
// file's path comes first, so that of several files the one is known. The
// path is in the platform's character set, or in the second form already
// in the system's own (UTF-8). With a display it is a drawn box too.
void messfile(short code, const strxxx& path);
void messfile(short code, std::string_view path);
// Writes the configuration store (CFGsave) and shows a failure with the
// store's file. A store that has no file was reported when it opened and is
// not shown again. Answers CFGsave's code.
int16_t savesettings();

// The shell's side of noyesWithIcon (core/iface/appsvc.h): asks a yes/no
// question (the text of a message number) and answers true for yes. With a
// display a drawn message box asks it; without one nobody can answer, so the
// question goes to the standard error stream and the answer is no.
bool asknoyes(int32_t message, uchar icon);
// The same for a question whose text the caller made (message: the number
// it was made from, which the test seam is asked with): that text is the
// question shown; an empty one shows the message's own.
bool asknoyestext(int32_t message, const strxxx& text, uchar icon);
// The same with the check box that stops the question (its caption the
// text of message boxtext) under it; ticked: the user ticked it. Without a
// display, or through the test seam, nothing is ticked.
bool asknoyesbox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked);
// With a display the user reads and answers a drawn message box (kind 0
// OK, 1 yes/no, 2 no/yes; of a long text the first 255 characters); answers
// whether one was shown, and in answer whether the user said yes (false for
// kind 0). Without a display nothing is shown: the caller writes to the
// terminal, where the program run unattended (its tests) reads it.
bool boxshown(short kind, const strxxx& title, const strxxx& text, uchar icon, uchar bell, bool& answer);
bool boxshown(short kind, const strxxx& title, const std::string& text, uchar icon, uchar bell, bool& answer);
// A message box of kind 0 (OK), 1 (yes/no) or 2 (no/yes) where nobody can
// answer it: the title and text go to the terminal
// and a question is answered no: to the standard error stream for the
// program's own messages, to out (the standard output) for what a method
// shows as its output (the shell's side of usrMessageWindow).
bool askmessage(short kind, const strxxx& title, const strxxx& text, std::FILE* out = stderr);
// The same for a text of any length in native characters.
bool askmessage(short kind, const strxxx& title, const std::string& text, std::FILE* out = stderr);
// Test seam: a function that answers the questions instead (null: none).
using noyesanswer = bool (*)(int32_t message);
void setnoyesanswer(noyesanswer answer);
