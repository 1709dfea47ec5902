#pragma once
// The find and replace tool's search state and its runs over classes:
// matching and replacing in one text value, recording hits, and the walk
// over the variables and methods of classes (variable names, classes,
// initial values and descriptions; method names, descriptions, local
// variables and lines, a line replaced through its text and kept only when
// it reads back the same).
//
// The walk covers the properties of every class, of the fields and of the
// background objects of window, remote form, report, menu and toolbar
// classes (those that can be assigned and hold text), the variables and
// methods of the classes that keep methods, the fields of file classes,
// the columns of schema and query classes, the lines of search classes and
// the sort fields of report classes. A regular expression is
// compiled once per pattern and kept in the state. Each run writes its
// header, a line for each hit (with the found item that names its place,
// the run's cursor), a failure line for each refused replacement and its
// summary to the find and replace log (ide/farlog.h).

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "ide/farfound.h"
#include "ide/regexp.h"
#include "library/fmtref.h"

class fldval;
class handle;
class rdeftype;
class instfmt;
class seqnrec1;
class sqctype1;
class tqfMethodEditor;
class tqitemref;
class valpasstype;
struct locptype;

// The modes of a run.
enum eFARseqsmode : uchar { kFARfind = 0, kFARfindAll = 1, kFARreplace = 2, kFARreplaceAll = 3 };

class FARseqsvarstype {
 public:
  // Option bits.
  static constexpr uchar kOptAllClasses = 0x01;
  static constexpr uchar kOptRestart = 0x02;
  static constexpr uchar kOptWholeWord = 0x04;
  static constexpr uchar kOptIgnoreCase = 0x08;
  static constexpr uchar kOptRegex = 0x10;
  static constexpr uchar kOptStopFirst = 0x20;
  static constexpr uchar kOptResume = 0x40;
  // Run state bits.
  static constexpr uchar kRunStopped = 0x01;
  static constexpr uchar kRunMayInterrupt = 0x02;
  static constexpr uchar kRunTargeted = 0x04;
  static constexpr uchar kRunQuiet = 0x08;
  static constexpr uchar kRunFailed = 0x10;

  // Step results of the walks.
  static constexpr int16_t kStepHit = 0;
  static constexpr int16_t kStepNone = 1;
  static constexpr int16_t kStepStopped = 3;
  // Failure codes of refused replacements.
  static constexpr int16_t kFailRefused = 3172;
  static constexpr int16_t kFailReadOnly = 3174;

  FARseqsvarstype();

  // The 1-based position of the first match at or after the 0-based offset
  // start of the value's text, or 0; length receives the match's length (0
  // when none). The value is not changed.
  int32_t searchInFval(fldval& value, int32_t start, int32_t& length);
  // Replaces every match in the value by the replace text (a replace text
  // holding the find text is not replaced again); sets class changed when
  // it replaced anything.
  void replaceInFval(fldval& value);
  // True when the value matches; when replacing it is also replaced.
  bool searchReplaceInFval(fldval& value);
  // The byte before a match (unless it begins the text) and the byte after
  // it (unless it ends the text) are word breaks.
  static bool isWholeWord(const uchar* text, int32_t textLength, int32_t offset, int32_t matchLength);
  // Drops trailing spaces from a character value.
  static void removeTrailingSpaces(fldval& value);
  // Records a hit (result 0) or a refused replacement (a failure code) at
  // the cursor, with its found text, in the log (a refusal with a failure
  // line holding the detail); nothing for result 1. True when the run must
  // stop now.
  bool setRet(int16_t& result, const strxxx& text, const strxxx* detail = nullptr);

  // Compiles the pattern of the run (the upper-case find text when letter
  // case is ignored) unless the compiled expression was made from it; false
  // when it does not compile: failed is set and, unless quiet, message
  // 15904 shown.
  bool compileExpression();

  // Runs over the classes in a mode. The modes find all and replace all go
  // through every class; find and replace stop at the first hit with the
  // cursor standing on it, and go on from the cursor's class (with the
  // restart option, or an empty cursor, from the first class): find after
  // the hit, replace at it (failed, with message 15903 unless quiet, when
  // the cursor's class is not among the classes). With the regular
  // expression option a pattern that does not compile fails the run before
  // anything is searched. The run writes its
  // header (naming locationText, what is searched) and its summary, or the
  // line of an interruption, to the log.
  // targeted: a run on the cursor's place alone (a logged hit replaced):
  // no header, and a place that no longer matches stops the run.
  void find(const std::vector<fmtref>& classes, eFARseqsmode mode, const strxxx& locationText,
            bool targeted = false);
  // The summary line of a run's hits.
  void writeSummary();
  // Searches one class by its type, part by part: a file class its fields,
  // a search class its lines, a schema class its columns, the classes that
  // keep methods their variables and then their methods; a step result. A
  // changed class that is open in no editor is saved.
  int16_t fmtgsearch(const fmtref& cls);
  // True when the class is open in no editor.
  static bool shouldSave(const fmtref& cls);

  // The class item's find-and-replace method: parameters find, replace,
  // ignore case, whole word, regular expression; a list of one row (ran,
  // hits, failures).
  static bool findAndReplace(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result);

  str255 findtext;
  str255 replacetext;
  // The expression compiled from compiledpattern, or null.
  struct regexpfree {
    void operator()(regexp* r) const { std::free(r); }
  };
  std::unique_ptr<regexp, regexpfree> compiled;
  str255 compiledpattern;
  int16_t callcounter = 0;
  eFARseqsmode mode = kFARfind;
  uchar options = kOptAllClasses | kOptRestart | kOptIgnoreCase;
  uchar classchanged = 0;
  uchar runstate = 0;
  int32_t hitcount = 0;
  int32_t failcount = 0;
  uchar replacing = 0;
  str255 upperfind;
  // The cursor of the run: the place the walk stands at, logged with a hit.
  FARfoundItem item;
  // Set for a run over methods only, as the rename of a class asks: the
  // properties of classes and their objects are left as they are.
  bool methodsonly = false;
  // Set while the walk has yet to reach the cursor's place, on which a run
  // that goes on from an earlier one starts.
  bool atcursor = false;
  // The method editor whose current method alone a run searches, in the
  // class it shows (null: the classes given), and whether only the lines
  // selected in it are searched.
  tqfMethodEditor* methodeditor = nullptr;
  bool selectedonly = false;

 private:
  // Stores a replaced part: kStepHit, or the failure code of a refusal.
  using partstore = std::function<int16_t(const str255&)>;
  // Searches one text part of an element; a hit is stored (a read-only
  // class refuses it) and recorded. kStepNone to go on, else the result that
  // ends the walk.
  int16_t searchPart(const strxxx& text, bool readonly, const partstore& store);
  // The same for user information, searched only when it is character.
  int16_t searchUserInfo(fldval& info, bool readonly, const std::function<void(fldval&)>& store);
  // A new name of item i of a definition is refused when empty, when it
  // begins with '#' or when another item has it (letter case ignored as the
  // library ignores it in field names).
  static bool nameRefused(rdeftype& def, short i, const strxxx& renamed, tqappfile* lib);
  // The element walks: name, class (object fields), description and user
  // information of each file field; name, class, description and user
  // information of each schema column; field name and calculation of each
  // search line.
  // Where an element walk starts: element 1 part 1, or at the cursor the
  // part after its own (the same part with the resume option).
  void elementStart(int32_t& element, int32_t& part, int32_t parts);
  // The element walk is finished.
  void elementsDone();
  // The element the cursor stood on is gone: message 15901 (unless quiet),
  // which is also the step result.
  int16_t elementGone();
  int16_t searchFileClass(const fmtref& cls, bool readonly);
  // The property walks (ide/farprops.cpp): the class's own properties, and
  // those of its fields or of its background objects; one attribute of an
  // object; the searched attributes of one object from the cursor (resume)
  // or from the first.
  int16_t searchClassProperties(const fmtref& cls, short type, bool readonly);
  int16_t searchObjects(const fmtref& cls, short type, bool readonly, bool background);
  int16_t searchAnum(tqitemref* obj, short a, const locptype& loc, bool readonly);
  int16_t searchObjectProperties(tqitemref* obj, const locptype& loc, bool readonly, bool resume);
  int16_t searchSchemaClass(const fmtref& cls, bool readonly);
  // Query columns: 1 schema name, 2 column name, 3 alias, 4 description,
  // 5 user information; the two names through the column's own setting.
  int16_t searchQueryClass(const fmtref& cls, bool readonly);
  // The nine sort fields of a report class (element the slot, part 1).
  int16_t searchSortFields(const fmtref& cls, bool readonly);
  int16_t searchSearchClass(const fmtref& cls, bool readonly);
  // The plain-text rule: the find text (upper case when letter case is
  // ignored) at or after start, a whole word when the option asks for one;
  // -1 at once for an empty find text or one longer than the value.
  int32_t matchText(fldval& value, int32_t start, int32_t& length, bool ignorecase);
  // The rule for a regular expression: the first match at or after start
  // that is a whole word when the option asks for one (a match inside a
  // word does not hide a later whole word); 1-based, or 0.
  int32_t matchExpression(const std::string& text, int32_t start, int32_t& length);
  int16_t searchMethodsClass(const fmtref& cls, short type, bool readonly);
  // The class's variable groups (task and class variables of a task, else
  // class and instance variables).
  int16_t searchVariables(const fmtref& cls, short type, bool readonly);
  // Every variable of a group (g, n name the method of local variables);
  // a changed definition is stored.
  int16_t searchDefinition(const locptype& loc, int32_t group, short g, short n, bool readonly, short first,
                           bool keepflags);
  // At the cursor's part: true (the option cleared) when the resume option
  // asks for the part to be searched again; false when the walk steps past
  // it, as it holds the previous hit.
  bool takeResume();
  // Steps past the part of a variable at the cursor: the next part, or the
  // next variable with its flags cleared.
  void stepVariable(short& variable, bool& keepflags);
  // One variable: its name, its class, its initial value, its description.
  int16_t searchRdefItem(rdeftype& def, short i, const locptype& loc, bool readonly, bool& changed);
  // A calculation's text; replaced, the new text must tokenise (its error is
  // the step result); made receives the new tokens.
  int16_t searchCalc(const locptype& loc, short kind, const uchar* tokens, int32_t length, bool readonly,
                     bool& changed, handle& made, str255& found);
  int16_t searchMethodLine(sqctype1& line, seqnrec1& rec, instfmt& view, short group, short method,
                           const locptype& loc, bool readonly, str255& detail, str255& found);
  // The lines of method (g, n) from line first on, those passover names
  // passed over (null: none); a changed method record is stored.
  int16_t searchLines(const fmtref& cls, instfmt& view, short g, short n, short first, bool readonly,
                      const std::function<bool(short)>& passover);
  // The method editor's current method (its selected lines only, when
  // asked), after the editor stored what was typed.
  int16_t searchSelectedMethodLines(const fmtref& cls);
};

// Every class of a library, in its order.
std::vector<fmtref> FARlibraryClasses(tqappfile* lib);

// Replaces a text by another in the methods of every class of a library,
// quietly and whole words only, letter case ignored (the rename of a
// class); 0, or 1109 when the search cannot be made.
int16_t FARreplaceInLibrary(tqappfile* lib, const strxxx& findText, const strxxx& replaceText);
