#pragma once
// What the instance files of the library layer share: the questions they ask
// of classes and libraries (type, superclass, names, fields), the report of
// instance errors, and the helpers that reach into instance levels. Apart
// from core/iface/instance.h because only the library layer needs them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/instance.h"

class crbtype;
class instfmt;
class strxxx;
class tqappfile;
class tqappfileStd;

// --- classes and libraries ---

// The class type of a class (0: none).
fmtty instclasstype(const fmtref& cls);
// The superclass of a class (the empty reference: none) and the name its
// class record gives; false only when a superclass is named and cannot be
// found.
bool instsuperclass(const fmtref& cls, fmtref& super, strxxx& name);
// The class's name within its library (empty: none).
void instclassname(const fmtref& cls, strxxx& name);
// The full name of a class: the library's name, the notation separator and
// the class name; the class name alone for a library without a name.
void instfullname(const fmtref& cls, strxxx& name);
// The name of an open library: the name it was opened under, else its
// file's name without folder and extension; empty for a library held only
// in memory without a name.
std::string libraryname(tqappfileStd* lib);
std::string libraryname(tqappfile* lib);
// The open libraries (library/appfile.cpp keeps them).
std::vector<tqappfile*> openlibraries();
// The open library of a name (case ignored), null when none: the name it
// is open under, else (for names written by its file's name) the name of
// its file.
tqappfile* findlibrary(const strxxx& name);
// A class from its full name; a name without a library part is looked up
// in deflib (null: none). False when not found.
bool findfromfullname(const strxxx& name, tqappfile* deflib, fmtref& cls);
// A field's name in a class (empty: none) and the number of a field of a
// name (0: none).
void instfieldname(const fmtref& cls, short field, strxxx& name);
// With second, the superclass fields that keep methods of their own (the
// number 8192 + line) are searched instead. Case is ignored.
short instfindfield(const fmtref& cls, const strxxx& name, uchar second = 0);

// Walks the levels of inst that have methods for field (from the level and
// group getsfldno gives, then on with nextinherited) and calls visit with
// each level's method of message attnum in its group, until visit answers
// true; true when one did.
using instmethodvisit = std::function<bool(superinst* level, instfmt& view, short group, short method)>;
bool instvisitmethods(appinst* inst, short field, short attnum, const instmethodvisit& visit);
// The same walk from the level and group of a methodplace (levels down
// from inst), on with nextinherited for field; false for group 0.
bool instvisitmethodsat(appinst* inst, int32_t place, short field, short attnum, const instmethodvisit& visit);

// The top level of the thread's current task (null: none).
appinst* currenttask();

// Told of every task instance (local or remote) as it goes, so that what a
// higher layer keeps for a task goes with it (the Java bridge's session);
// none until one is installed. Answers the previous one.
using taskgonehook = void (*)(const appinst* task);
taskgonehook settaskgonehook(taskgonehook hook);
void notifytaskgone(const appinst* task);

// Reports an instance error with its text as the runtime's error.
void reportinsterror(int32_t code, const strxxx& text);
// Whether the library of a location numbers its errors the long way (its
// errors then are reported with 100000 added).
bool longerrors(const locptype* loc);

// --- reaching into levels ---
struct instaccess {
  // Builds the levels below level from the stored row of the level after
  // it (inststore.cpp).
  static void makelevels(superinst* level, crbtype* row);
  // The top level of an instance read back: the levels below it from
  // column 4 of its stored row, when that holds one.
  static void restorelevels(appinst* top, crbtype* diskRow);
  // Releases the temporary field numbers a level owns (instfields.cpp).
  static void releasetempnumbers(superinst* level);
  // Enters the instance's name in the index of names, or removes it
  // (instnames.cpp).
  static void indexname(appinst* inst, bool add);
  static superinst* append(superinst* level, const fmtref& cls) { return level->appendlevel(cls); }
  static bool chainhas(superinst* level, const fmtref& cls) { return level->chainhas(cls); }
  static uchar& flagsof(appinst* inst) { return inst->mFlags; }
  // The instance's own class row (null: none).
  static crbtype*& fmtcrbof(appinst* inst) { return inst->mFmtCrb; }
  static str255& nameof(appinst* inst) { return inst->mName; }
  static appinst* first() { return appinst::fstinst; }
  static appinst* last() { return appinst::lstinst; }
  static appinst* after(appinst* inst, uchar backwards) { return backwards ? inst->mPrevInst : inst->mNextInst; }
  static handle& termhan(appinst* inst) { return inst->mTermHan; }
  static short& methodgroup(superinst* level) { return level->mMethodGroup; }
  static int32_t& firsttemp(superinst* level) { return level->mFirstTemp; }
  static int32_t& lasttemp(superinst* level) { return level->mLastTemp; }
};
