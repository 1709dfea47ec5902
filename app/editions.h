#pragma once
// Editions: the publish-and-subscribe link between fields of a library and
// edition files. Every open library owns one edition object with its
// records (one per published or subscribed field) and the library's event
// target. An edition is a file of the editions folder
// ($XDG_DATA_HOME/zemra/editions, else ~/.local/share/zemra/editions) named
// by the edition's name: a publisher writes its field's value into it (at
// once, and again whenever the value is written while auto-publish is on);
// a subscriber in any copy of the program sees the file change and takes
// the value into its field while subscriber updates are on.
//
// The edition commands (125 to 136), the menu items' test and the editions
// window's list are here too.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/util/fldfnxn.h"
#include "platform/screen.h"
#include "platform/types.h"

class sqctype;
class tqappfile;
class tqcSstack;
class tqwnd;
class tqfld;
class tqfHList;
struct HWNDstruct;
struct locptype;

enum edrectype : uchar { kEdNone = 0, kEdField = 1, kEdReport = 2 };

struct tqeditionrec {
  edrectype type = kEdNone;
  uchar subscriber = 0;
  uchar inactive = 0;
  uchar selected = 0;
  uchar needsupdate = 0;
  fldfnxn field;
  std::string edition;  // the edition's name (the file's name in the folder)
  // What the subscriber saw of the file last: its change time and size.
  timespec seen{0, 0};
  off_t seensize = -1;
};

class tqedition {
 public:
  explicit tqedition(tqappfile* lib) : mLib(lib) {}
  tqappfile* library() const { return mLib; }

  // Makes a record (a field publisher sets the publishers flag).
  tqeditionrec* addsection(edrectype type, uchar subscriber, uchar inactive, const fldfnxn& field,
                           const std::string& edition);
  bool validrec(const tqeditionrec* rec) const;
  const std::vector<std::unique_ptr<tqeditionrec>>& records() const { return mRecords; }
  void setneedsupdate(tqeditionrec* rec);
  uchar publishers() const { return mPublishers; }
  uchar needscheck() const { return mNeedsCheck; }

  // A field's value was written: every field publisher of that field
  // writes its edition.
  void autopublish(const fldfnxn& field);
  // Looks at the subscribed edition files; a changed one marks its record.
  void pollsubscribers();
  // While subscriber updates are on: the first marked record of type 1 is
  // updated (its value read into its field, the fields showing it redrawn);
  // true when one was.
  bool checksubscribes();
  // The first active field record of a field.
  tqeditionrec* recordof(const fldfnxn& field) const;

  // The edition table of the library: its lines become records when the
  // library opens (a subscriber whose edition exists is read again); the
  // records are written back when it closes after records were added.
  // saveeditions: 0; 1 when it deleted a table for no records; 1212 when
  // a class of another type has the table's name; else the library's
  // error. A read-only library is never written.
  void loadeditions();
  int16_t saveeditions();
  bool changed() const { return mChanged; }

  // The library's event target (a bus name; empty: the program itself).
  const std::string& target() const { return mTarget; }
  void settarget(const std::string& t) { mTarget = t; }

 private:
  tqappfile* mLib;
  std::vector<std::unique_ptr<tqeditionrec>> mRecords;
  uchar mPublishers = 0;
  uchar mNeedsCheck = 0;
  bool mChanged = false;
  bool mLoading = false;
  std::string mTarget;
};

// The edition object of a library (null when it has none).
tqedition* editionof(tqappfile* lib);
// Editions are available for a library (the top one when null): it has an
// edition object. Events are available for it: that, and the program's
// door on the bus is open. The system functions 113 and 114.
bool iseditionsavail(tqappfile* lib);
// The name an edition gets when none is given: the library file's name, a
// hyphen and the field's name; for a report, string 24012 with the file's
// name; empty for type 0.
std::string defaultname(tqappfile* lib, edrectype type, const fldfnxn& field);
bool isaeventsavail(tqappfile* lib);
void editionopened(tqappfile* lib);
void editionclosing(tqappfile* lib);

// The editions folder, made (mode 0700) when missing; empty when there is
// no home for it.
std::string editionsfolder();
// The file of an edition's name: only a plain name (no "/", not "." or
// ".."); empty otherwise.
std::string editionpath(const std::string& name);
// Writes a field's value (or the value given) as an edition file, whole or
// not at all; 0 or an error (1215-style file errors of the platform).
int16_t writeedition(const std::string& name, fldfnxn& field);
// Reads an edition file into a field; 0 or an error.
int16_t readedition(const std::string& name, fldfnxn& field);

// Every open library's subscriber pass (the main loop's).
bool editionspass();
// The field event of a value that arrived (set data, a subscribed edition):
// the fields showing it redrawn when the main loop runs it.
void pushsentevent(const fldfnxn& field);

// The edition border of a field (the first active field record naming it
// decides publisher or subscriber); false when it has none.
bool setBorder(tqfld* fld);
// The edition lines (130 to 132) of menus 105 and 104, where they have
// them, enabled for the current field; line 132 then reads string 24002
// for a publisher, 24003 for a subscriber.
void editionsetmenu();
// The main loop's look at the focus: a field that newly has it gets its
// border, and the menus' edition lines follow it.
void editionfocus();

// The edition command group (125 to 136).
int16_t sqcEditionCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// The field that has the focus: its reference and its library's edition
// object; false when there is no such field or its library has none.
bool geteditionfnxn(fldfnxn& field, tqedition*& ed);
// The menu items 130 to 133: disabled, and the subscriber flag of the
// current field's record (item 132).
void editiontestgnum(int32_t gnum, uchar& disabled, uchar& subscriber);
// The edition menu commands 130 to 133 on the current field: 0, or 1 when
// the command does not apply (the caller sounds the bell); 133 on a
// subscriber marks it to read its edition.
int16_t doEdition(int32_t gnum);
// The text of menu item 132 for the current field: string 24002 for a
// publisher, 24003 for a subscriber; empty when the item is disabled.
std::string editionitemtext();
// The editions window's lines (the top library's records): "Publisher" or
// "Subscriber", a tab and the field's name.
std::vector<std::string> editionslines();
// The editions window (window number 1912): opened over the top library or
// brought to the front; 0. rebuildlist() refreshes it when it is open.
int16_t doOpeneditions();
void rebuildlist();
// The open editions window (null when closed), its window field's own
// window, its list (field 1) and buttons (11, 12), the lines the list
// shows and its current line (0-based; -1 none).
tqwnd* editionswindowof();
HWNDstruct* editionswindowroot();
tqfHList* editionslist();
tqfld* editionsbutton(int32_t number);
std::vector<std::string> editionsshown();
int32_t editionscurrent();
// Its buttons: Refresh (11: every edition file looked at again, under the
// watch cursor) and Update now (12: the current line's subscriber reads
// its edition, a publisher writes it). 0, or 1 when there is no record
// to act on. A click on a line of the list is a press of Update now,
// unless option is down on a subscriber's line.
inline constexpr int32_t kEditionsList = 1, kEditionsRefresh = 11, kEditionsUpdate = 12;
// The width of the list's first column (the field's name starts past it):
// as many widths of the digit zero as the wider of fifteen zeros and the
// widest name, with two zeros more, take (and never less than the widest
// kind of record with them). The open window's width, for the names it
// shows, is editionsshownstop().
int32_t editionsnamestop(const std::vector<std::string>& names);
int32_t editionsshownstop();
// Where the list (1) and the buttons stand in the window when it opens.
qrect editionsfieldrect(int32_t field);
int16_t editionspress(int32_t field);

inline constexpr int16_t kErrEditionName = 1201;
