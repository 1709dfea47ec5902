#pragma once
// A search class (class type 4) as the data commands use it: its lines in
// editable form (field lines with a comparison, calculation lines, text
// lines, AND and OR connectors with a nesting level), the connector levels
// put in order, and the data manager's search built from the lines, which
// the finds test records with while the class is the current search.

#include <cstdint>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "library/fmtref.h"
#include "library/heldfmt.h"
#include "platform/types.h"

class crbtype;

// Logical line types.
enum : short {
  kSrchLineEmpty = 0,
  kSrchLineField = 1,
  kSrchLineCalc = 2,
  kSrchLineText = 3,
  kSrchLineAnd = 4,
  kSrchLineOr = 5,
  kSrchLineFirstComparison = 10,
  // The first of the two comparisons that take no value text (16 and 17).
  kSrchLineNoText = 16,
  kSrchLineLastComparison = 23,
};

// One line in editable form.
struct qinfotype {
  short type = kSrchLineEmpty;
  fldfnxn field;
  // The value: tokenised calculation bytes, or the text of a constant.
  std::vector<uchar> value;
  // 0 a constant, 1 a calculation, 7 a comparison list, 16 a text.
  short kind = 0;
  uchar calc = 0;

  // The text of the line's comparison (or of its kind, for calculation
  // and connector lines): an entry of the comparison texts; empty for
  // other lines, "???" when the texts have no such entry.
  void qtptext(strxxx& text) const;
  // Whether the line asks for a field name (every comparison), and for a
  // value text (a calculation line, and every comparison but the two that
  // test a field alone, 16 and 17).
  bool needsname() const { return type >= kSrchLineFirstComparison && type <= kSrchLineLastComparison; }
  bool needstext() const {
    return type == kSrchLineCalc || (needsname() && type != kSrchLineNoText && type != kSrchLineNoText + 1);
  }
};

// The data manager's comparison code of a logical comparison type (10 to
// 23), and back (0 for a code no type has).
short srchcomparisoncode(short type);
short srchlogicaltype(short code);

class srchfmt : public heldfmt {
 public:
  static constexpr short kMaxLines = 2000;

  // The class of a library kept in a file, loaded while the object lives;
  // error 1 when there is no such class or it is not a search class. The
  // first opening marks the class and gives its build options their first
  // values (a library that cannot be written is left as it is); an error
  // saving that is the error.
  srchfmt(const fmtref& cls, short* error);
  // The class's record held apart from the library, from its stored bytes
  // (the bytes are not taken): putting its levels in order leaves the
  // class as it is. Its lines are still the class's.
  srchfmt(handle& record, const fmtref& cls, short* error);
  srchfmt(const srchfmt&) = delete;

  // The class's library and class: where its lines' fields and values are
  // resolved.
  locptype location() const;
  // Whether the class shows its lines' values as the calculations stored.
  bool isquery();

  // Makes line n current (outside 1 to 2000: none), adding empty lines up
  // to it.
  void setnum(short n);
  // The next line becomes current; false (none current) after the last.
  bool next();
  short curline() const { return mLine; }
  // The number of lines; with lastused, the number of the last line that
  // is not of type 0.
  short getfcnt(uchar lastused);
  // An empty line of a type before the current one (at the end with none),
  // made current; a class of more than limit lines is first cut to
  // limit - 1.
  void insert(short type, short limit);
  // Deletes every line.
  void clearformat();
  // Deletes line n (1 to the line count); no line is current afterwards.
  bool deleteline(short n);
  // Reads and writes the current line.
  void getqinfo(qinfotype& line);
  void setqinfo(const qinfotype& line);
  // Whether the current line says nothing: an empty line, or a field line
  // without a field.
  bool isempty() { return isempty(mLine); }
  // Makes current the first line whose field has the name; false, and no
  // line current, when none has.
  bool findDataName(const strxxx& name);
  // The current line's value as text: a calculation untokenised at the
  // class (in a query class, the value as stored); false without a line.
  bool getvaluetext(fldval& text);
  // The text becomes the current line's value: tokenised as a calculation
  // (asCalc), or else in the kind the line keeps. False, and the line as it
  // was, when the text is no such value.
  bool setvaluetext(const fldval& text, bool asCalc);
  // The current line's field name, and the field of a name at the class
  // (an empty name: no field). False, and the line as it was, when the
  // class has no such field.
  void getfieldname(strxxx& name);
  bool setfieldname(const fldval& name);
  // Line n of another search class (or of this one) becomes the current
  // line: its field found again by name here (none when not found), its
  // value untokenised there and tokenised again here (empty when that
  // fails). False when there is no such line or no current one.
  bool copyline(srchfmt& from, short n);
  // The current line's connector level (-999 for other lines), and setting
  // it.
  short get1level();
  void set1level(short level);
  // The current line's level: a connector's own, or for any other line 1
  // more than the deeper of the nearest connectors after and before it
  // (0 for one that is missing).
  short getlevel();
  // The current line's title, format and comment (characters; nothing
  // without a current line).
  void gettext(short cell, strxxx& text);
  void settext(short cell, const strxxx& text);
  static constexpr short kTitle = 4;
  static constexpr short kFormat = 5;
  static constexpr short kComment = 8;
  // The current line's option bits: invisible, totalled, sorted and
  // calculated.
  bool getoption(int32_t bit);
  void setoption(int32_t bit, bool on);
  static constexpr int32_t kInvisible = 1;
  static constexpr int32_t kTotalled = 2;
  static constexpr int32_t kSorted = 4;
  static constexpr int32_t kCalculated = 8;
  // The same cells and bits by name.
  void gettitle(strxxx& text) { gettext(kTitle, text); }
  void set1title(const strxxx& text) { settext(kTitle, text); }
  void getformat(strxxx& text) { gettext(kFormat, text); }
  void set1format(const strxxx& text) { settext(kFormat, text); }
  void getcomment(strxxx& text) { gettext(kComment, text); }
  void setcomment(const strxxx& text) { settext(kComment, text); }
  bool isinvisible() { return getoption(kInvisible); }
  bool istotalled() { return getoption(kTotalled); }
  bool issorted() { return getoption(kSorted); }
  bool iscalculated() { return getoption(kCalculated); }
  void set1invisible(bool on) { setoption(kInvisible, on); }
  void set1totalled(bool on) { setoption(kTotalled, on); }
  void set1issorted(bool on) { setoption(kSorted, on); }
  void set1iscalculated(bool on) { setoption(kCalculated, on); }
  // The stored type of the current line (0 without one).
  short gettyp() { return storedtype(mLine); }
  // The number kept in column 6 of the current line (only read).
  int32_t getnumber();
  // Drops the empty lines from the end and saves the class record.
  short save(uchar doSave) override;
  // Applies a link table to the lines (each field reference and each
  // calculation, also those of a comparison list) and then to the class's
  // methods; a line that changed is stored back. 0, or the methods' error.
  short applylinktab(linktabtype& table, uchar flag) override;

  // Puts the connector levels in order: each connector one level deeper
  // than the one that splits the range around it, the root at 0.
  void normalise();
  // The search of the lines, at a location (where field references are
  // resolved); the handle's old search is freed first. 0, the first error
  // of a search item (the handle then holds a partial search), or 1109.
  // A flag of 0 or 1: the handle is the thread's compiled search, and once
  // its start is sent the flag is recorded as the one it is built with
  // (-1: a handle of the caller's own, nothing recorded).
  int16_t buildsrchhan(const locptype& location, handle& search, int16_t currentflag = -1);

 private:
  crbtype* linerow(short n, uchar forChange);
  crbtype* head();
  bool isempty(short n);
  // A line's value as text in the class's location; the tokens of a text
  // at a location in a kind (a constant and a text are their characters).
  bool valuetext(const qinfotype& line, fldval& text);
  static bool tokens(const locptype& at, short kind, const fldval& text, std::vector<uchar>& out);
  // The field of a name at the class; false when it names none.
  bool fieldnamed(const uchar* text, int32_t n, fldfnxn& field);
  short storedtype(short n);
  short levelof(short n);
  void setlevelof(short n, short level);
  void normalise(short first, short last, short parent);
  int16_t buildsrchgrp(const locptype& location, handle& search, short first, short last);

  short mLine = 0;
};

// Installs the builder of the current search class's search (for the data
// commands' finds) when the program is loaded.
void installsearchclasses();
