#pragma once
// The view of a window or report class's record that the class record
// factory builds for those kinds (and, through rformfmt, remote forms):
// its header attributes and the attributes of its object records as the
// class notation asks them, the link-table work that reaches every
// reference the class holds, and the default names of its records. Also
// what it computes from its records: the
// class an object's class calculation names; its pictures brought into
// the shared format; and for converting the class
// records of older libraries: the pixel rectangle that an object record of
// the previous format version occupied (heights in text lines measured in
// the record's font, icon buttons sized by their icon and text), the
// frames that field types had in that version, and a report class's stored
// report settings as the print engine's report parameters.

#include <cstdint>
#include <string>

#include "library/appfmt.h"
#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/types.h"

class linktabtype;
class tqfld;
struct FMTcreateStruct;
struct wrenclosure;
class crbtype;
class fldval;
class grttype;
struct fmtref;
struct locptype;
struct rparmtype;
class tqappfile;
class strxxx;
class tqfStatusbar;

class wrfmt : public appfmt {
 public:
  wrfmt(handle& h, tqappfile* app, fmtty type, short* error) : appfmt(h, app, type, error) {}
  wrfmt(appfmt& other, uchar flag, short* error) : appfmt(other, flag, error) {}
  wrfmt(crbtype* row, uchar owns, tqappfile* app, short* error) : appfmt(row, owns, app, error) {}

  // Passes through the table the title calculation (a report: its main
  // file, the list its records come from and its sort fields), and of every object
  // record its data name, object data, tooltip, a list field's row
  // reference (type 11) and a subwindow's class calculation (type 13);
  // each is stored back only when the table may change the class and it
  // changed. Then the class's methods. The methods' result.
  short applylinktab(linktabtype& table, uchar flag) override;
  // The whole-class check of the class's methods and variables (their
  // name indexes rebuilt, a field's lone unnamed method named), the class
  // saved afterwards with doSave when anything was rebuilt.
  void check(uchar doSave) override;
  // A header attribute of the class by number (the title, bounds, kind and
  // style, colours, grid, report settings, menus, toolbars and the rest):
  // read (0), assigned (9), can be assigned (10) and the notation's other
  // operations on it; true when answered. An assignment changes the class
  // in memory; the class item writes it back to the library.
  bool headattrib(tqitemref* item, short attnum, short op, short sub, valpasstype& params,
                  fldval& result) override;
  // What headattrib does not answer itself: the start field, the status
  // bar, menus and toolbar, sheets and floating edges, the designer's
  // properties, a report's parameters, page setup and sort fields.
  bool headattrib1(tqitemref* item, short attnum, short op, short sub, valpasstype& params, fldval& result);
  // Attribute attnum of object record n of the class (a window's field, a
  // report's object or section; background objects from 16385), answered
  // as the class's object items answer it.
  bool objattrib(tqitemref* item, short n, short attnum, short op, short sub, valpasstype& params,
                 fldval& result) override;
  // The three workers objattrib asks in turn once neither the class's
  // editor nor a component answered, each true when it answered: the
  // record's identity, order, data, place and flags; its attribute values
  // and settings; the settings of a window record's field type (grids and
  // their columns, lists, names, events, the field class, the object data
  // as a calculation).
  bool objattrib1(tqitemref* item, short n, short attnum, short op, short sub, valpasstype& params,
                  fldval& result);
  bool objattrib2(tqitemref* item, short n, short attnum, short op, short sub, valpasstype& params,
                  fldval& result);
  bool objattrib3(tqitemref* item, short n, short attnum, short op, short sub, valpasstype& params,
                  fldval& result);
  // The object data of record number (background objects from 16385) of a
  // window class as text (432 a list field's, 436, 444, 579, 445 but a
  // picture object's, 1065): read untokenised, assigned tokenised with the
  // record's kind of data (an empty text clears it; one that does not
  // tokenise is refused). False when not answered.
  static bool calcAttrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c,
                         valpasstype& vp, fldval& result);
  // The link of a record added inside field record container of fmt, from
  // the place the call gives in it at parameter first (first moves past
  // it): a scroll box or group box takes no place, a tab pane or page pane
  // a page from 1, a complex grid a part (none, header, heading or row)
  // and a column from 0 to one past its last grid line. No container (0 or
  // less) gives the link 0. False for a place that is not valid, or a
  // container of another kind.
  static bool insertparms(appfmt& fmt, short container, short& first, tqitemref* item, valpasstype& vp,
                          int32_t& link);
  // The base of a record's default name: the class's, "_" and the name of
  // the record's field type (an external component: its component's name
  // up to " component"), made a name; the class's alone without a record.
  void getdefaultnamebase(short n, strxxx& out) override;
  // Parameter 1 of a notation request: through its item, else from the
  // request's array of values.
  using appfmt::parm1;
  // The object record of record number (background objects from 16385),
  // read through the class's record definition. For reading, null for a
  // number the class does not hold; for writing, the line is positioned
  // for update so that changes stay in the list, and with extend the list
  // is first lengthened to hold it (without, null for a number the class
  // does not hold). listcrb does the same for any view of the class.
  crbtype* getlistcrb(short number, uchar write, uchar extend) { return listcrb(*this, number, write, extend); }
  static crbtype* listcrb(appfmt& fmt, short number, uchar write, uchar extend);

  // The field of an object record of class cls, of the field class its
  // field type names (a subwindow's its own), made with the creation
  // record at loc; the nesting a complex grid cannot hold (a complex grid or
  // subwindow below more than 999 fields, a complex grid in one, a string
  // or data grid in one) and a subwindow that cannot show its class give a
  // read-only entry field in its place and the error number (0: none),
  // whose message the caller gives it once it took its record. within: the
  // class's containers that hold the record, counted before the fields
  // above the creation record's parent.
  static int16_t makefld(tqfld*& field, FMTcreateStruct& create, const locptype& loc, crbtype* record,
                         const fmtref& cls, const wrenclosure& within);

  // Installs the makers through which the class record factory builds this
  // view for window and report classes.
  static void install();

  // The class that an object's class calculation (column 28 of its record)
  // names at a location: the calculation is evaluated there and its text
  // looked up as the name of a class of type. An empty text gives an empty
  // reference and true. A name that gives no class clears out and answers
  // false; a lookup error other than not found (1) goes to error.
  static bool getformatfromdata(const fldval& calc, const locptype& loc, short type, fmtref& out, short* error);
  // Brings the pictures of a class's picture objects (a report's every
  // record, a window's background objects) into the shared format its
  // library's picture-sharing setting asks for (1 colour shared, 2 PNG;
  // 0 none), after the user agrees (asked at the first picture to
  // convert). A picture that does not convert is left as it is. The
  // number converted, or kSharingRefused when the user said no.
  static constexpr int32_t kSharingRefused = -1;
  static int32_t converttoshared(appfmt& fmt, bool report);
  // The same for a class of a library kept in a file, which keeps the
  // pictures converted: the number converted, or kSharingRefused.
  static int32_t sharepictures(const fmtref& cls);
  // The old-version rectangle of an object record of a window (report
  // clear) or report class at a location of its class, unscaled; anysize
  // is the class's any-size flag.
  static qrect getv3rect(crbtype* record, bool report, bool anysize, const locptype& loc);
  // Widens (oneWay false: narrows) a rectangle by the frame a field of the
  // type had in the old version.
  static void adjv3rect(qrect& r, crbtype* record, short type, bool report, bool anysize, bool oneWay,
                        bool bordered, const locptype& loc);
  // The font of an object record (attribute 11); for reports two points
  // larger.
  static qfnt recordfont(crbtype* record, bool report, tqappfile* lib);
  // Fixed adjustments of buttons: a push button, a default push button.
  static void adjrectPush(qrect& r);
  static void adjrectDefPush(qrect& r);
  static void ftPushfix(qrect& r);
  // Fills report parameters from the header row of report class cls: its
  // lengths in print units, columns, copies, export format, record source,
  // flags and the sort lines that name a field, packed from level 1. The
  // title is left as it is. Defined in print/repgrt.cpp, beside the
  // parameters.
  static void setgrt(const fmtref& cls, crbtype* head, grttype& out);
  // The field an object record is linked into (0: none, the class's own
  // objects) and its place there (a page, or a complex grid's part and
  // column), from the record's link column. Defined in wrfmtlink.cpp.
  static void getobjlnk(short& field, short& linked, crbtype* record);
  // The link column whole, and its field number alone; each 0 when the
  // record names itself (own, its own number) as the field that holds it.
  static int32_t getobjlnk(crbtype* record, short own);
  static short getobjlnknum(crbtype* record, short own);
  // Stores place x 65536 + field as the record's link.
  static void setobjlnk(short field, short place, crbtype* record);
  // Every field record and background object linked into field a is
  // linked into b instead, and those linked into b into a; the place in
  // the field stays. The class is marked changed when a link changed.
  static void swapobjlnks(appfmt& fmt, short a, short b);
  // Whether the record's link names a complex grid of fmt, with the grid's
  // number and the two bytes of the place (the grid's part and column).
  static bool isInTable(appfmt& fmt, crbtype* record, short& container, uchar& part, uchar& column);

  // Typed accessors of the columns of an object record (the header row
  // for the help id and context menu with forWindow). The setters change
  // the row; the caller marks the class changed.
  // Locked against changes of its look: bit 6 of the second flag word.
  static bool isLocked(crbtype* record);
  static void setLock(bool on, crbtype* record);
  // The group: the id of the group the record belongs to (0: none).
  static int32_t isOfGroup(crbtype* record);
  static void setGroup(int32_t value, crbtype* record);
  // The help context id: any value.
  static void gethelpid(crbtype* row, fldval& out, bool forWindow);
  static void sethelpid(crbtype* row, fldval& id, bool forWindow);
  // The name of the context menu class (up to 255 characters).
  static void getcontextmenu(crbtype* row, strxxx& out, bool forWindow);
  static void setcontextmenu(crbtype* row, const strxxx& name, bool forWindow);
  // A report object's total kind (0 none, 1 to 5).
  static int32_t gettotalattribs(crbtype* record);
  static void settotalattribs(crbtype* record, int32_t kind);
  // The automatic tab setting of an entry field.
  static int32_t getautotabattribs(crbtype* record);
  static void setautotabattribs(crbtype* record, int32_t value);
  // The border kind and its value.
  static void get3Dattribs(crbtype* record, uchar& kind, int32_t& value);
  static void set3Dattribs(crbtype* record, uchar kind, int32_t value);
  // Whether a subwindow style is kept (its column is not 0).
  static bool hassubwindowstyle(crbtype* record);
  // An entry field's format mode, formatting string and input mask, kept
  // as the masked entry field keeps them; setformattingstr stores the
  // string for the record's own format mode.
  static int32_t getformatmode(crbtype* record);
  static void setformatmode(crbtype* record, int32_t mode);
  static void getformattingstr(crbtype* record, const locptype& loc, std::string& text);
  static void setformattingstr(crbtype* record, const locptype& loc, const std::string& text);
  static void getmaskstr(crbtype* record, const locptype& loc, std::string& text);
  static void setmaskstr(crbtype* record, const locptype& loc, const std::string& text);
  // An external component's name parts: its library (first) and its
  // component.
  static void getComponentName(crbtype* record, strxxx& out, bool first);
  static void setComponentName(crbtype* record, const strxxx& name, bool first);

  // The location of the class a view works on, where its calculations
  // are tokenised and evaluated.
  static locptype getwrfmtlocp(appfmt& fmt);

  // The tooltip of a record of class cls (column 50, a calculation; null
  // when the record keeps none). One an older class kept as plain text is
  // tokenised at cls, or emptied when it does not tokenise, in the row
  // read; the class is not marked changed. settooltip stores a
  // calculation; the caller marks the class changed.
  static void gettooltip(crbtype* record, const fmtref& cls, fldval*& tooltip);
  static void settooltip(crbtype* record, fldval& calc);

  // The counts of a class: its field records (getlastefldnum; a report's
  // every object), its background objects (getbfcnt: none for reports),
  // both (getfcnt) and the number of the record that comes last
  // (lastnum: the last background object, else the last field record).
  static short getlastefldnum(appfmt& fmt);
  static short getbfcnt(appfmt& fmt);
  static short getfcnt(appfmt& fmt);
  static short lastnum(appfmt& fmt);

  // A report class's report parameters and sort fields (windows/wrrparm.h):
  // getrparm clears out and, for a report class, fills it (false for a
  // window class); setrparm, for a report
  // class only, stores every member, the sort list made 9 lines long with
  // entries 1 to 9 in them, and marks the class changed.
  static bool getrparm(appfmt& fmt, rparmtype& out);
  static bool setrparm(appfmt& fmt, rparmtype& in);

  // Whether the window uses the palette (header column 16); report
  // classes read false and keep it unchanged.
  static bool GetUsePaletteFlag(appfmt& fmt);
  static void SetUsePaletteFlag(appfmt& fmt, bool on);

  // The kind of a record by its type (column 2): a line (70), a report's
  // ad-hoc line (81), and a text object of several lines (type 64 whose
  // height is not -1). None for no record.
  static bool isline(crbtype* record);
  static bool isadhocline(crbtype* record);
  static bool ismultiline(crbtype* record);
  // Whether record n (a field record, or a background object from
  // kFirstBackground + 1) is selected in its list.
  static bool issel(appfmt& fmt, short n);

  // Gives a window instance's new status bar its class's panes (at least
  // one), help pane, font and field style; without a class (it cannot be
  // read) the bar gets one standard pane.
  static void openstatusbar(appfmt* cls, tqfStatusbar* bar);
};

// The size of an icon for the old-version rectangle of an icon button,
// from the picture manager, which the application installs. The built-in
// answer has no icon (false).
class wrfmticons {
 public:
  virtual ~wrfmticons() = default;
  // The rectangle an icon of a library reports (an unknown icon: the
  // manager's empty one).
  virtual bool iconrect(uint32_t id, tqappfile* lib, qrect& r) {
    (void)id;
    (void)lib;
    (void)r;
    return false;
  }
};
wrfmticons* setwrfmticons(wrfmticons* icons);
