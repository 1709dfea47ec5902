#pragma once
// A library's table of field styles, kept in its system table #STYLES: the
// style list (one line per style, its platform lines nested in column 5),
// the list of platforms the developer added, and the counters of the next
// style number and platform id; reading and writing the table's stored
// form. One table per open library, made when the library first loads it
// and dropped with the library.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/propinfo.h"
#include "platform/fonts.h"

class crbtype;
class tqappfile;
class tqbobj;
class tqfld;
class tqitemref;
class fldval;
class valpasstype;

// What a field keeps of the style it is bound to: the style number (0:
// none), the cache index it was last found at (a hint), its line of the
// table's save cache (0: none) and the style's properties it takes.
struct STYstyleCache {
  int32_t number = 0;
  int32_t index = 0;
  int32_t saveline = 0;
  uint32_t supported = 0;
};

// One style's values for the table's current platform, in the form
// fields and text drawing use them: an entry of the table's style cache.
struct STYstyleProps {
  int16_t platform = 0;  // of the line the entry was filled from; 0: none
  int32_t number = 0;    // style number
  int32_t index = 0;     // the entry's place in the cache (the style's line)
  uint32_t mask = 0;     // the properties the style sets
  qfnt font;
  uchar fontstyle = 0;
  int32_t justification = 0;
  uint32_t textcolour = 0;
  uint32_t forecolour = 0;
  uint32_t backcolour = 0;
  uint16_t pattern = 0;
  int32_t backvalue = 0;
  uint32_t bordercolour = 0;
  int32_t borderstyle = 0;
  // Custom properties: (attribute number, kind) each, and their values on
  // the platform (a copy of the platform line's row).
  std::vector<std::pair<int16_t, int16_t>> custom;
  std::unique_ptr<lsttype> customvalues;
};

class STYfieldstyles {
 public:
  // Columns of the style list.
  static constexpr short kColNumber = 1, kColName = 2, kColDesc = 3, kColMask = 4, kColPlatforms = 5,
                         kColFieldType = 6, kColLibrary = 7, kColControl = 8, kColCustom = 9, kColIds = 10;
  static constexpr short kFirstColumns = 5, kAllColumns = 10;
  // Platform ids: the built-in ones are 1 to 4; added ones start here.
  static constexpr int32_t kFirstAddedPlatform = 100;
  static constexpr int16_t kMacPlatform = 4;
  // Bytes of the stored form before the style list: the next style number,
  // the next platform id and the style list's length.
  static constexpr int32_t kPayloadHead = 16;
  // Columns of a style's platform lines; values of the property bits go in
  // the columns kPropColumns gives, bit by bit from 0x1.
  static constexpr short kPlatId = 1, kPlatFont = 2, kPlatSize = 3, kPlatStyle = 4, kPlatJust = 5,
                         kPlatName = 6, kPlatTextColour = 7, kPlatForeColour = 8, kPlatBackColour = 9,
                         kPlatPattern = 10, kPlatBackValue = 11, kPlatBorderColour = 12, kPlatBorderStyle = 13,
                         kPlatCustom = 14, kPlatColumns = 14;
  static constexpr short kPropColumns[11] = {kPlatFont,       kPlatSize,        kPlatStyle,        kPlatJust,
                                             kPlatTextColour, kPlatForeColour,  kPlatBackColour,   kPlatPattern,
                                             kPlatBackValue,  kPlatBorderColour, kPlatBorderStyle};
  // Property bits of a style's mask (column 4).
  static constexpr uint32_t kPropFont = 0x1, kPropSize = 0x2, kPropStyle = 0x4, kPropJust = 0x8,
                            kPropTextColour = 0x10, kPropForeColour = 0x20, kPropBackColour = 0x40,
                            kPropPattern = 0x80, kPropBackValue = 0x100, kPropBorderColour = 0x200,
                            kPropBorderStyle = 0x400, kPropCustom = 0x8000000;
  static constexpr uint32_t kPropText = kPropFont | kPropSize | kPropStyle | kPropJust | kPropTextColour;
  // Every property but the custom ones, and every one.
  static constexpr uint32_t kPropBuiltIn = 0x7FFFFFF, kPropAll = 0xFFFFFFF;
  // The kind of a custom property that names a font (its value: the name).
  static constexpr int16_t kFontKind = 11;
  // The field type a style is bound to when it is tied to none.
  static constexpr int32_t kNoFieldType = 255;
  static constexpr int32_t kComponentField = 14;

  explicit STYfieldstyles(tqappfile* lib) : mLib(lib) {}
  ~STYfieldstyles();
  STYfieldstyles(const STYfieldstyles&) = delete;
  STYfieldstyles& operator=(const STYfieldstyles&) = delete;

  STYfieldstyles* init() {
    mPlatform = kMacPlatform;
    return this;
  }
  // A new, empty table: next style number 1, next platform id 100, the
  // style list with its ten columns and the two-column platform list.
  void initlstcols();
  // Adds columns 6 to 10 to a style list of the first five only (an older
  // table's).
  void checkColumns();

  // Reads the table (the stored form of #STYLES, else the library's older
  // form, else a new table); a table not read from #STYLES is written at
  // once when writedefaults is set. True when read from #STYLES, or made
  // and written without error.
  bool load(bool writedefaults);
  // Writes the table into #STYLES (made when missing). 0, 1212 when the
  // name is a class of another type, 1109 without memory for the payload,
  // or the class's error.
  int16_t save();
  // Writes the table when it differs from what was last read or written
  // (changes that operations leave for the next save); 0 when there was
  // nothing to write (or the table was never read), else as save.
  int16_t saveifchanged();

  // The first line of the style of a number, or of a name (compared
  // exactly); 0 when none.
  int32_t findstyleln(int32_t number);
  int32_t findstyleln(const strxxx& name);
  // The number of the style of a name, 0 when none.
  int32_t getStyleID(const strxxx& name);
  // The name of the style of a number: 1, or 0 and an empty name.
  uchar getStyleName(int32_t number, strxxx& name);
  // The integer of a column of a style line; 0 for a line out of range.
  int32_t getstylehead(int32_t line, short column);
  // The text of a column of a style line: 1, or 0 and an empty text.
  uchar getstylehead(int32_t line, short column, strxxx& text);
  // With get: the name of a style line (ofStyle) or of a line of the
  // platform list into text, 1. Else renames it: a style's name is stripped
  // of blanks at both ends; an empty name gives 0; a platform's new name
  // goes into every style's platform lines of its id too; the table is
  // written and the change told; 1.
  uchar name(int32_t line, uchar get, uchar ofStyle, strxxx& text);

  // Appends a style of a name under the next free style number (the name
  // is not checked: the callers do); line: the new line. Writes the table
  // when save is set. 1, or 0 when no line could be added.
  uchar addstyle(const strxxx& name, int32_t& line, uchar save);
  // Deletes the style of a number or a name, writes the table and tells the
  // change: 1, or 0 when there is no such style.
  uchar delstyle(int32_t number);
  uchar delstyle(const strxxx& name);
  // Sets a column of a style's platform line (made when missing); a value
  // that differs from the old one writes the table and tells the change.
  // 1, or 0 when the line cannot be had.
  uchar setstyleattr(int32_t line, int16_t platform, short column, int32_t value);
  uchar setstyleattr(int32_t line, int16_t platform, short column, const strxxx& text);
  // A column of a style's platform line: 1, or 0 and a null value when the
  // style has no line for the platform.
  uchar getstyleattr(int32_t line, int16_t platform, short column, fldval& value);
  // Sets or clears property bits of a style's mask; a change writes the
  // table and tells it. 1, or 0 for a line out of range.
  uchar setstylemask(int32_t line, uint32_t bits, bool on);

  // Platforms the developer added: the next free id from 100 up, a line of
  // the platform list (line: its number); the table is written. 1, or 0
  // when no line could be added.
  uchar addplatform(const strxxx& name, int32_t& line);
  // Deletes an added platform from the list (the styles' lines for it
  // stay) and writes the table: 1, or 0 when the list has none such.
  uchar delplatform(int32_t id);
  uchar delplatform(const strxxx& name);
  // The line of the platform list of an id or a name; 0 when none.
  int16_t findplatfrmlstln(int32_t id);
  int16_t findplatfrmlstln(const strxxx& name);
  // The id of a line of the platform list; 0 for a line out of range.
  int32_t platformid(int32_t line);
  // The line of an id (0: the current platform) in a style's platform
  // lines; 0 when none.
  int16_t findplatformln(lsttype* lines, int16_t id);
  // The line of a platform in a style's platform lines, appended when
  // missing (with the platform's name for an added one); lines: the
  // style's platform lines, ready to change. 0 when the style line is
  // above the line count or the id is not positive.
  int16_t getplatformln(int32_t line, int16_t id, lsttype*& lines, uchar editing);
  // The cache entry of a style line filled for the current platform (a
  // style without a line for it gives an entry of platform 0); the empty
  // entry for a line out of range.
  void getplatinfo(int32_t line, STYstyleProps*& entry);
  // The entry of the style of a name (when given) or a number; null when
  // there is no such style.
  STYstyleProps* getStyleProps(const strxxx* name, int32_t number);
  // Applies a style's text properties (font, size, style byte, the
  // justification when asked for, the text colour) to a text
  // format record: 1, or 0 when there is no such style or it has no values
  // for the current platform.
  uchar getStyle(int32_t number, int32_t line, GDItextSpecStruct* spec, uchar withJustification);

  // The field type a style is bound to (255: none) and its component's
  // names: 1 when it is bound.
  uchar getStyleFldType(int32_t line, int32_t& type, strxxx* library, strxxx* control);
  // Whether a style is bound to a field type (for a component field, of
  // that library and control).
  uchar isStyleOfFldType(int32_t line, int32_t type, const strxxx& library, const strxxx& control);
  // Appends a first line (no style), then the name of every style that has
  // values for the current platform and no custom properties or the given
  // field type.
  void buildStyleList(qlist& list, int16_t type, const strxxx& library, const strxxx& control);
  // The same list as a value of one character column (a component
  // field's for its library and control); an empty list without a table.
  static void stylelist(STYfieldstyles* table, int16_t type, fldval& result, const strxxx& library = str255(),
                        const strxxx& control = str255());

  // Copies a style as a whole (both platforms 0: then written and told),
  // or one platform line's values into the destination's line of another
  // platform when both exist (neither written nor told). 1, or 0 when a
  // style is missing.
  static uchar copyStyle(STYfieldstyles* from, int32_t fromNumber, STYfieldstyles* to, int32_t toNumber,
                         int16_t fromPlatform, int16_t toPlatform);
  // Copies a style line's description, mask, platform lines and field type
  // columns from a row into a style line; added platforms are matched by
  // name (added here when missing). Writes the table when save is set.
  void copyStyleInfo(lsttype* row, int32_t line, uchar save);
  // A style line as a one-line list of its own (the form a style takes
  // when it travels with a field or a class), for the caller to own; null
  // for a line out of range or without memory.
  lsttype* styleline(int32_t line);
  // The number in a target library of a style number of a source library,
  // matched by name; 0 when the target has no style of that name.
  static int32_t mapStyle(int32_t number, tqappfile* target, tqappfile* source);

  // Puts the table back to lists and counters kept earlier (the table
  // takes the lists); the cache is emptied.
  void putback(int32_t nextstyle, int32_t nextplatform, lsttype* styles, lsttype* platforms);
  // The platform the table gives values for; a change clears the cache
  // and is told.
  void setplatform(int16_t platform);
  // Tells of a change of a style (a number with isNumber, else a line; 0:
  // every style): its cache entry, or the whole cache, is cleared unless
  // the style was deleted, and the live fields bound to it take it again
  // (or their own values back, when it was deleted).
  void styleChanged(int32_t style, uchar isNumber, uchar deleted, uchar clearCache);
  // The style on the field's binding changed (deleted: it is gone): the
  // live fields bound to it of this table's library follow it.
  void reloadStyle(int32_t number, uchar deleted);
  // Clears one entry of the cache (a line), or all (0).
  void clearTheCache(int32_t line);
  // Removes a deleted style line's entry: the later ones move one down.
  void deleteFromCache(int32_t line);
  // The cache entry at an index (grown in steps of 16 as needed) or, with
  // a number, the entry that holds that style (index: where it was found).
  STYstyleProps* getPropsPtrFromCache(int32_t& index, int32_t number);
  int32_t cachelength() const { return static_cast<int32_t>(mCache.size()); }

  // --- custom properties ---
  // A style's custom property list (column 9: 4 bytes each, a big-endian
  // attribute number and kind) in host order; empty for a line out of
  // range or a style without one.
  std::vector<std::pair<int16_t, int16_t>> getcustomlist(int32_t line);
  // The same as objects use it: a component's properties by their lines
  // in the component's list (-line). An older table that keeps lines is
  // written back with ids (column 10 becomes 1) the first time.
  std::vector<std::pair<int16_t, int16_t>> getcustomlistlines(int32_t line);
  // The position (from 1) of an attribute among the custom properties of
  // the style on a line, searched from the last; 0 when absent.
  int16_t findCustomProp(int32_t line, int16_t attribute, STYstyleProps*& entry);
  // The value of a custom property on a platform (0: the current one): 1,
  // or 0 when the style has no such property. A platform without a line
  // gives a null value.
  uchar getCustomProp(int32_t line, int16_t platform, int16_t attribute, fldval* value);
  // Sets the value of a custom property on a platform (its line made when
  // missing); fields bound to the style take it when it is the current
  // platform's. 1, or 0 when the style has no such property. Not written.
  uchar setCustomProp(int32_t line, int16_t platform, int16_t attribute, fldval* value);
  // Makes an attribute of a kind a custom property of a style with a
  // value, or, when it is one already, gives it the value on the current
  // platform. A new one takes the value on every known platform (lines
  // made for those the style lacks). A font-kind value is a position in
  // the library's font table and is kept as the font's name. 1, or 0 for a
  // line out of range or an attribute that cannot be one. A negative
  // attribute -n is property n of the style's component's list, kept by
  // the property's id. report: a font is a position in the report fonts.
  // Not written.
  uchar addCustomProp(int32_t line, int16_t attribute, int16_t kind, fldval* value, uchar report = 0);
  // The same with the kind of the attribute's row in the property tables
  // (a component's property: its component's table): 0 when no table
  // describes it.
  uchar addCustomProp(int32_t line, int16_t attribute, fldval* value);
  // Removes a custom property and its value on every platform; the later
  // ones keep theirs. 1, or 0 when the style has no such property.
  uchar delCustomProp(int32_t line, int16_t attribute);
  // Removes several at once; the style's objects and the inspector hear of
  // the change once. The number removed.
  int32_t delCustomProps(int32_t line, const std::vector<int16_t>& attributes);
  // Whether an attribute of a field of a field type may become a custom
  // property of a style: not the font, not one of the style's own
  // properties, and a field of the style's type when it has one.
  uchar canAddCustomProp(int32_t line, int16_t attribute, int32_t fieldtype);
  // Ties a style to a field type (its custom properties belong to it): 1
  // when done or already so, 0 for another type or a line out of range.
  uchar setStyleFldType(int32_t line, int32_t type, const strxxx& library, const strxxx& control);
  // Unties it, dropping its custom properties: 1, or 0 when it had no type.
  uchar removeStyleFldType(int32_t line);
  // --- custom properties through notation items ---
  // The field type of a notation item for a field (its attribute 441)
  // and, for a component field (14), its component's library and control
  // (attributes 861 and 862) when asked for: 1, or 0 when the item gives
  // no type.
  static uchar getItemFldType(tqitemref* object, int32_t& type, strxxx* library, strxxx* control);
  // Whether the style is bound to the object's field type.
  uchar isStyleOfFldType(int32_t line, tqitemref* object);
  // Makes the attribute an item names of an object (a field of a class or
  // of an open window, an object of an open remote form) a custom property
  // of the style: the style takes the object's field type, and the
  // attribute's value now is the property's value. 1, or 0 when the item
  // has no object, or the attribute cannot be one.
  uchar addCustomProp(int32_t line, tqitemref* attributeItem);
  // Whether it may: the object is one of those kinds, the attribute can be
  // assigned, the object is of the style's field type when it has one, and
  // the attribute is neither the font nor one of the style's own.
  uchar canAddCustomProp(int32_t line, tqitemref* attributeItem);
  // The values the property inspector offers for a custom property: the
  // background kinds (433), edge floats (470), button styles (538), the
  // attributes of 986, or for a font property the library's fonts (values
  // 1 to 16). 1, or 0 for a property of no such list.
  uchar getCustomPropList(int32_t line, int16_t platform, int16_t attribute, fldval* list);
  // The component of a style tied to an external component's field (type
  // 14, its library and control in columns 7 and 8): the library's item
  // and the control's element. False when the style has none, or the
  // library or control cannot be found.
  bool getExtFldInfo(int32_t line, class EXTCompItem*& item, class EXTCompElement*& element);
  // The attribute number of the style's component's property of a name:
  // -(its line in the component's list); 0 when there is none.
  int16_t getExtPropertyNumber(int32_t line, const strxxx& name);
  // What a style tied to a component tells of it: its control's icon
  // (kExtIcon: the block of the icon strip holding it, with the icon's
  // cell, row in the high 16 bits and column in the low 16 bits, stored at
  // inOut, a uint32_t*), or the attribute number of the property named by
  // inOut (kExtPropertyNumber: a const strxxx*). 0 without the style's
  // component, or for another kind.
  enum eExtInfo : int32_t { kExtIcon = 0, kExtPropertyNumber = 1 };
  uintptr_t getExtInfo(eExtInfo kind, int32_t line, void* inOut);
  // The name of a component's custom property as the style keeps it
  // (-(the property's id), or -(its line) in a table made before ids were
  // kept): 1, or 0 and an empty name when it cannot be found.
  uchar componentPropertyName(int32_t line, int16_t stored, strxxx& name);
  // The number a component's property of a line (-line) is kept by:
  // -(its id); 0 without the style's component or such a property.
  int16_t componentPropertyId(int32_t line, int16_t attribute);
  // The kind of a custom property of an attribute: the value kind of its
  // row in the property inspector's tables, or for a component's property
  // (-line) in its component's table, with whether the component is a
  // report's (report: its fonts are the report fonts). False when no table
  // describes the attribute.
  bool propertykind(int32_t line, int16_t attribute, int16_t& kind, uchar& report);

  // The font name a style font reference -(line + 512 * k) stands for: the
  // value of custom property k of the style on that line. 1, or 0 when it
  // is no such reference.
  uchar getFontName(int16_t font, strxxx& name);
  static constexpr int32_t kFontRefLines = 512;
  // The attributes the property inspector shows, ending with 0: of the
  // library's style group (ofGroup), of a style, and of a style tied to
  // a field type its custom properties after them (kept until the next
  // call).
  const int16_t* getPropTable(int32_t line, uchar ofGroup);
  // The inspector's description of a style's font: a style names its font,
  // so it is edited as text where a field's font is a font-table position.
  // entry is the description the inspector has for the attribute; the
  // table's own (its tab, a character value, the item's own list of
  // fonts, only the class-level display flag kept) is filled from it and
  // answered, held by the table.
  Properties* getFontPropInfo(const Properties* entry);

  // --- styles on fields ---
  // The field's style library becomes lib; the number of a style of the
  // class's library as lib numbers it (0: none there).
  static int32_t objInitStyleCache(tqfld* field, int32_t number, tqappfile* lib, tqappfile* classLib);
  // Binds the style of a name (when given) or a number, or unbinds (none
  // found): the field first gets back its own values. 1.
  uchar objSetStyle(tqfld* field, const strxxx* name, int32_t number);
  // The style's properties the field takes: justification only when the
  // field takes one, custom ones only for a field of the style's type.
  uint32_t objSupportedStyleFlags(tqfld* field, STYstyleProps* entry);
  // Saves the field's own values of the mask's properties it takes, then
  // gives it the style's: font, size, style byte, justification, text
  // colour, the fill's colours and pattern, background value, border
  // colour and border style, then the custom properties through its own
  // notation. 1, or 0 when unbound or the style has no values.
  uchar objApplyProps(tqfld* field, uint32_t mask);
  // Keeps the field's own values of the mask's properties not kept yet.
  uchar objSaveProps(tqfld* field, uint32_t mask);
  // Gives the field back its own kept values: 1, or 0 when none are kept.
  uchar objRestoreProps(tqfld* field);
  // Writes the field's own kept values of the properties its style gives
  // into its object record (the style's values stay on the field): 1, or
  // 0 when nothing is kept.
  uchar objSavePropsCrb(tqfld* field, crbtype* record);
  // Frees the field's save line and unbinds it (its style library stays).
  uchar objDeleteStyle(tqfld* field);
  // What the field does when its style changed (restores, takes the
  // style's values again) or was deleted (restores, unbinds).
  void objStyleRequest(tqfld* field, bool deleted);
  // The same for a background object: its built-in properties only (it
  // has no window background and no notation of its own for custom ones).
  uchar objSetStyle(tqbobj* object, const strxxx* name, int32_t number);
  uchar objApplyProps(tqbobj* object, uint32_t mask);
  uchar objRestoreProps(tqbobj* object);
  void objStyleRequest(tqbobj* object, bool deleted);
  // The notation guard: an assignment to a property the bound style gives
  // the field is ignored (result 0, handled), and a can-assign query
  // answers 0. False for anything else, so the field answers itself. The
  // binding's hint follows its style's entry.
  bool udAttrib(short attribute, short operation, short index, fldval& value, STYstyleCache& binding);
  // Save-cache lines: taken from the free list or added; put back.
  int32_t allocSaveCache();
  int32_t freeSaveCache(int32_t line);

  tqappfile* library() const { return mLib; }
  lsttype* styles() const { return mStyles.getlist(); }
  lsttype* platforms() const { return mPlatforms.getlist(); }
  int32_t nextstyle() const { return mNextStyle; }
  int32_t nextplatform() const { return mNextPlatform; }
  int16_t platform() const { return mPlatform; }

 private:
  // Removes one custom property, telling no one.
  bool dropCustomProp(int32_t line, int16_t attribute);
  // From the stored form of #STYLES: true when both lists were built.
  bool readstored();
  // From the library's miscellaneous values (24 to 27): true when the
  // library had the table there, false when a new one was made.
  bool readold();
  // Frees both lists and empties the cache.
  void droplists();
  // Makes the style list, the platform list or both new and empty, with
  // their columns.
  void newlists(bool styles, bool platforms);
  // The platform lines of a style line (for editing: held by the line,
  // made with their columns when the style has none); null when none.
  lsttype* platformlines(int32_t line, bool editing);
  // Sets a platform line's column from a value; true when it changed.
  bool setcolumn(int32_t line, int16_t platform, short column, fldval& value, uchar& ok);

  // A field's own values kept while a style overrides them: the mask of
  // those kept (on the free list: the next free line), the values, and the
  // custom properties' attribute numbers and values.
  struct savedvalues {
    uint32_t saved = 0;
    str255 font;
    qfnt fontrecord;
    int16_t size = 0;
    uchar fontstyle = 0;
    int32_t justification = 0;
    uint32_t textcolour = 0, forecolour = 0, backcolour = 0;
    uint16_t pattern = 0;
    int32_t backvalue = 0;
    uint32_t bordercolour = 0;
    int32_t borderstyle = 0;
    std::vector<std::pair<int16_t, fldval>> custom;
    // A custom property's own value could not be read when they were kept.
    bool customunread = false;
  };
  // The object a style is on: a field or a background object, with its
  // binding and the parts of its look a style sets.
  struct target {
    tqfld* field = nullptr;
    tqbobj* bobj = nullptr;
    STYstyleCache* binding = nullptr;
    GDItextSpecStruct* text = nullptr;
    uint32_t* fore = nullptr;
    uint32_t* back = nullptr;
    uint32_t* bordercolour = nullptr;
    uint16_t pattern() const;
    void setpattern(uint16_t p);
    int32_t backvalue() const;
    void setbackvalue(int32_t v);
    int32_t borderstyle() const;
    void setborderstyle(int32_t v);
    // The font size a style's size shows at on the object: scaled as the
    // object's own font is from its record.
    int16_t shownsize(int16_t size) const;
  };
  static target targetof(tqfld* field);
  static target targetof(tqbobj* object);
  // The object-side operations, for either kind of object.
  uint32_t supported(target& t, STYstyleProps* entry);
  uchar setstyle(target& t, const strxxx* name, int32_t number);
  uchar saveprops(target& t, uint32_t mask);
  uchar applyprops(target& t, uint32_t mask);
  uchar restoreprops(target& t);
  uchar deletestyle(target& t);
  void stylerequest(target& t, bool deleted);
  // The object repaints what changed.
  static void tellobject(target& t, uint32_t changed);
  // The live fields bound to this table's styles let go of it (their save
  // lines go with the table), so that none frees a line of another's.
  void forgetfields();
  // Assigns a value to one of the attributes of the field or background
  // object through its own notation (the guard off); or reads one (assign
  // false). False for no attribute (0 or below) or one not handled.
  bool objectattrib(target& t, int16_t attribute, bool assign, fldval& value);
  // The custom value row of a platform line for editing, with at least n
  // columns; null without one.
  lsttype* customrow(lsttype* lines, int16_t at, short n, ffttype type);

  // The stored form of #STYLES for the table as it stands: the header, the
  // payload and the two one-byte areas. False without memory.
  bool storedform(std::vector<uchar>& b);

  tqappfile* mLib;
  // The payload as last read or written, which saveifchanged compares.
  std::vector<uchar> mStored;
  std::vector<savedvalues> mSaved;  // line i at i - 1
  int32_t mFreeSaved = 0;
  bool mOwnAccess = false;          // the table itself reads or writes a field's custom properties
  int32_t mNextStyle = 0;
  int32_t mNextPlatform = 0;
  qlist mStyles;
  qlist mPlatforms;
  int16_t mPlatform = kMacPlatform;
  std::vector<STYstyleProps> mCache;
  std::vector<int16_t> mPropTable;
  Properties mFontProp;
};

// The platform id of a platform letter: W and N 1, M 2, U 3, X 4; 0 else.
int16_t gGetPlatformId(uchar letter);
// The style table as a web client of a lettered platform takes it: a copy
// of the style list whose column 5 is a row of the platform line's
// columns (but the name) when the style has one. An unknown letter leaves
// the result alone.
void gGetStyleTable(tqappfile* lib, uchar letter, fldval* result);

// The library's table (made empty on first use; null without a library).
STYfieldstyles* gSTYgetStyleTable(tqappfile* lib);
// A new two-column list of texts and their integer values, for the
// property editors' lists of values; false when none can be made.
bool gNewValueList(qlist& list);
// Adds a line of a text and its value; false when no line can be added.
bool gAddValue(qlist& list, const strxxx& text, int32_t value);
// A new list of values of the fonts offered: the named entries 1 to 16 of
// lib's font table, each with its number (none without a library); false
// when the list cannot be made.
bool gFontValueList(tqappfile* lib, qlist& list, bool report);
// The kinds a background object that is a field can take (attribute 433):
// a two-column list of their texts (cut after "~" and at ":") and values
// 116 to 121 and 127; false when the list cannot be made.
bool gBackKindList(fldval& out);
// The name of a built-in platform (1 to 4): the notation constant whose
// value is the id less 1, else the id as text.
std::string STYbuiltinPlatformName(int16_t id);
// The table the library has; null when it has none yet.
STYfieldstyles* gSTYfindStyleTable(const tqappfile* lib);
// Reads the library's table (see STYfieldstyles::load): 1 or 0.
uchar gSTYloadStyleTable(tqappfile* lib, bool writedefaults = true);
// Writes the library's table into #STYLES. 0 or an error.
int16_t gSTYsaveStyleTable(tqappfile* lib);
