#pragma once
// Class printing: the printers that put the definition of a class on paper
// (title, properties, variables, methods with their numbered, indented
// lines and the structure errors found in them, and the fields, lines,
// columns or indexes of the kinds that have them), one printer class per
// kind of class over the list printer printClass. The entry points of
// core/iface/fmtprint.h (print, multiPrint, ...) are defined with them.
//
// A printer lives for one job, or, when several classes share a job, from
// its class's call until the next class's printer takes the job over.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/fmtref.h"
#include "print/prilist.h"

class tqitemref;
class instMVlist;
class lsttype;
class rdeftype;
class seqnrec1;
class tqfld;
class tqwfld;

using fmtty = short;

class fmtPrintClass : public printClass {
 public:
  // The print error of a class type without a title text.
  static constexpr int32_t kErrNoTitle = 7;

  // error: the printing layer's, 0 when the printer can be used.
  fmtPrintClass(tqwfld* from, const fmtref& cls, uint32_t& error);
  ~fmtPrintClass() override;

  // The printer of the class's kind, or null when the kind has none (or
  // the class is not there); error as the constructor's.
  static fmtPrintClass* make(tqwfld* from, const fmtref& cls, uint32_t& error);

  using printClass::start;
  // Starts the job; with no title it is named by the class's full name.
  int32_t start(str255* title) override;
  // The whole class: 0 or a print-engine error.
  virtual int32_t print(uchar withMethods);
  // The selected design objects of the editor window printing was asked
  // from; only windows, reports and remote forms have any.
  virtual int32_t printSelectedObjects(uchar withMethods);
  // The title, then the methods of a method list (all or the selected).
  int32_t printSelectedMethods(short fieldNumber, instMVlist* methods, uchar all);

  // The page title: the text, else the kind and full name of the class
  // (kErrNoTitle for a kind without a text).
  int32_t setFmtTitle(str255* title);
  // The properties of the class (field 0) or of one of its fields, from a
  // zero-terminated list of attribute numbers (null: those the inspector
  // lists for it, a component's own among them), sorted by name in two
  // halves side by side.
  // of: the class that defines the field when it is not the printed
  // class (a superclass's background object).
  int32_t printProperties(const short* attributes, short fieldNumber, uchar objectProps,
                          const fmtref* of = nullptr);
  // One group of the class's variables (121 class, 125 task, 126
  // instance) under the heading that titleResource names.
  int32_t printVariables(int32_t kind, int32_t titleResource);
  // The methods of a list (every line with all, else the selected ones);
  // inherited: print them all as inherited; prefix: the field's name.
  int32_t printMethods(instMVlist* methods, uchar all, uchar inherited, const str255* prefix);
  // The methods of the class (field 0) or of one field, all of them.
  int32_t printMethods(short fieldNumber, uchar inherited, const str255* prefix);
  // The properties every class lists (zero-terminated).
  static const short* classProperties();
  // "Yes" or "No".
  static void testyorn(uchar flag, str255& text);
  // A value as text (empty for null).
  static void valuetext(const fldval& value, str255& out);
  // A property's value as it prints, by the kind of value its row edits:
  // the access mask (246) as its letters, a boolean as the name of its
  // constant, a colour, pattern or line style by its name, any other
  // value as its text.
  static void propertytext(short anum, const fldval& value, str255& out);
  // Whether a property is left out of the listings (hidden by its row's
  // display flags).
  static bool unlisted(short anum);
  // The properties a listing of an item shows, sorted by name: each with
  // its number, its value and the value's text (attributes: a
  // zero-terminated list; null: those the inspector lists for the item,
  // less what it cannot show as text).
  struct listedproperty {
    std::string name;
    short anum = 0;
    fldval value;
    std::string shown;
  };
  static std::vector<listedproperty> listproperties(tqitemref* item, const locptype& where, const short* attributes);
  // A colour, pattern or line style in a column: its swatch, painted when
  // the job draws its pages, with its text after it (a job of text cells,
  // which cannot paint, prints the text alone).
  uint32_t printOneProperty(const fldval& value, int16_t kind, int16_t column, const std::string& shown);
  // Paints the swatches when the job asks; the rest is the list printer's.
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) override;

  const fmtref& cls() const { return mClass; }
  fmtty type() const { return mType; }

 protected:
  // The title, the class's properties, its class and instance variables
  // and, with withMethods, its methods: what menus, toolbars, windows and
  // reports print first.
  int32_t printHead(uchar withMethods);
  // Each field, line or tool of the class under its heading (the resource
  // with the name put in): its properties (a zero-terminated list of
  // attribute numbers, null: those the inspector lists), then with
  // withMethods its methods; an inherited
  // one's heading is styled in styleSpec's style.
  int32_t printFields(int32_t headingResource, int32_t styleSpec, uchar withMethods, const short* properties);
  // One variable as a row of the variables table.
  struct varline {
    int32_t number = 0;
    str255 name;
    finfotype info;
    str255 classname;  // the class of a schema, table or object variable
    str255 init;       // its initial value as calculation text
    str255 desc;
    bool inherited = false;
  };
  int32_t printVariableLines(const std::vector<varline>& lines, int32_t titleResource);
  int32_t printOneMethod(const fmtref& from, short group, short method, bool inherited, const str255* prefix,
                         int32_t& errors);
  // n entries in two halves side by side: entry k of the first half and
  // entry half + k on row k; cell prints an entry in the columns from
  // column (its name) and column + 1 (its value), 0 or an error.
  int32_t printHalves(size_t n, const std::function<uint32_t(size_t at, int16_t column)>& cell);
  // Property names in listing order: by name, case ignored.
  static bool namebefore(const std::string& x, const std::string& y);
  // Sets columns from a heading and a column definition resource.
  void columns(int32_t headings, int32_t layout);
  uint32_t text(const str255& value, int16_t column);
  uint32_t text(const std::string& value, int16_t column);
  uint32_t number(int32_t value, int16_t column);
  // The text of a data type with its details: the class of a schema,
  // table or object value (types 29, 36, 37), else the subtype.
  static void typedetails(const finfotype& info, tqappfile* lib, const str255& classname, str255& type,
                          str255& details);

  tqwfld* mFrom = nullptr;
  fmtref mClass;
  fmtty mType = 0;
  locptype mLoc;
};

// Code classes, tasks, tables, objects and remote tasks: properties,
// variables and methods.
class fmtPrintCodeBasedClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
};

// Menus and toolbars: the class, then each line or control with its
// properties and methods.
class fmtPrintMenuClass : public fmtPrintClass {
 public:
  fmtPrintMenuClass(tqwfld* from, const fmtref& cls, uint32_t& error, uchar toolbar)
      : fmtPrintClass(from, cls, error), mToolbar(toolbar) {}
  int32_t print(uchar withMethods) override;

 private:
  uchar mToolbar = 0;  // 0 a menu class, 1 a toolbar class
};

// Windows, reports and remote forms: the class, then each field with its
// properties and (asked for) its methods.
class fmtPrintWinRepClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
  // The fields selected in the design window printing was asked from,
  // each under a title of its own (the class's full name and its name),
  // with its properties and, with methods, its methods.
  int32_t printSelectedObjects(uchar withMethods) override;

 private:
  // The background objects selected below parent (depth first, in child
  // order), each under a title of its own (the class's full name and its
  // number) with its properties.
  int32_t printSelectedBackgroundObjects(tqfld* parent);
};

// File classes: the fields, the indexes, the connections and the size
// estimate.
class fmtPrintFileClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
};

// Search classes: one row per line, with its field, its comparison and
// its value.
class fmtPrintSearchClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
};

// The library's table of field styles (the system table "#STYLES"): each
// style's properties, then those of each of its platforms.
class fmtStylesRepClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
  // The name of the one system table that prints.
  static constexpr const char* kTableName = "#STYLES";

 private:
  struct property {
    std::string name;
    std::string value;
  };
  // One style (its line of the style list) or one of its platforms (a line
  // of its platform lines): the properties sorted by name in two halves.
  int32_t printStyle(lsttype* styles, int32_t line, lsttype* platforms, int32_t platformLine);
};

// Schema classes: one row per column.
class fmtPrintSchemaClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
};

// Query classes: one row per column, the schema class and column it draws.
class fmtPrintQueryClass : public fmtPrintClass {
 public:
  using fmtPrintClass::fmtPrintClass;
  int32_t print(uchar withMethods) override;
};
