#pragma once
// A report run: one report class printed once through a print job. The run
// owns its report instance, is its job's callback (pages start and end,
// and it prints the report heading, page header and page footer into
// them), and turns every record it is handed into sections: break tests
// on the sort fields, subtotals and the headings of new groups, the record
// section, and the running totals that the totals section shows at the end.
//
// The section layout is in repsections.cpp, pages in reppages.cpp, breaks
// and totals in reptotals.cpp, objects and their values in repfields.cpp.

#include <cstdint>
#include <vector>

#include "core/text/dates.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/fmtref.h"
#include "platform/types.h"
#include "print/repobjs.h"
#include "print/repparms.h"
#include "print/tqprint.h"

class HDCstruct;
class repinst;
class tqexport;
class ttrans;
struct PRIpageSetup;
class lsttype;
class strxxx;
struct locptype;

// The running total of one field at one level.
// What a component object's component is given with the messages that
// ask whether it adds, and have it add, print objects of its own: the
// run's job and the object's print object.
struct EXTprintObjects {
  PRIjobStruct* job = nullptr;
  PRIobjectStruct* object = nullptr;
};

struct totentry {
  double sum = 0, max = 0, min = 0;
  int32_t count = 0;
  int16_t decimals = 0;
};

class tqprintRep : public tqprint {
 public:
  // The predefined constants of the section kinds.
  static constexpr short kSectionFirst = 200, kSectionLast = 229;
  // Makes a run of cls printing to dest with the parameters parms and its
  // instance named name (null: the instance layer names it); with
  // construct, runs the instance's construction with the tokenised
  // parameters (null: none) at loc (null: the instance's own location);
  // with startJob, starts the job now (otherwise at the first record).
  // The run, or null with err set: 1 when the construction failed (the
  // run then stays until something ends it), the converted print error
  // when the job could not start.
  static tqprintRep* repstart(int16_t& err, const fmtref& cls, PRIdestParmStruct* dest, grttype& parms,
                              strxxx* name, uchar construct, const locptype* loc, uchar* parmData, int32_t parmLen,
                              uchar ownSort, uchar startJob);
  ~tqprintRep() override;

  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) override;
  // Ends the run: with destructInstance the instance's destruction runs
  // first; the job ends. Answers the run's error (or the job's) converted
  // for methods. The run may be gone afterwards.
  int32_t end(uchar destructInstance) override;
  // With askInstance, the instance must agree to close; then the run is
  // ended. 1 when it was ended; 0 when the instance refused or the run is
  // being ended already.
  int32_t repfinish(uchar kill, uchar destructInstance, uchar askInstance) override;

  // Scans the class: sections, totalled and saved fields, sort levels,
  // line heights. 0 or an error.
  using tqprint::start;
  int16_t start();
  // Prints one record: breaks, subtotals and headings, the record
  // section (copies times), the totals. True while the run goes on; when
  // the run ends here (an error, a cancelled job, an export that failed),
  // false with the converted error of its end in *ended (when given).
  bool printrecord(uchar runMethods, int32_t* ended = nullptr);
  // Starts the job when it has not started yet (the first record, or a
  // section or page a method prints first); an error is the run's.
  void startjob();
  // Prints the section of kind (or the marker ident with kind 0); true
  // when it was printed.
  bool printsection(short kind, int32_t ident, uchar runMethods, uchar testCondition);
  // The end of the report: the totals, the last page; the run ends. 0, or
  // the converted error of its end (gPriDoError: 3 when it was cancelled),
  // which its job's output may give only now (a destination that cannot
  // be opened, a write that fails).
  int32_t endprint(uchar runMethods);
  // Runs a pending recalculation; true while the run has no error.
  bool checkRecalc();
  // The run's own objects changed once it has started, between sections
  // (while one prints, an object's print method runs, or a page header or
  // footer prints inside a section, they stay as they are): an object removed, or one placed in line order (beside near,
  // after it or before, when it is on near's line), given a new identifier;
  // its index, 0 when refused. A layout change measures the lines again.
  bool canchangeobjects() const;
  // Whether printing keeps an object's value aside since the start (a
  // totalled field, or a data object of a totals section).
  bool keepsvalue(int32_t index) const;
  bool removeobject(int32_t index);
  int32_t placeobject(wrinfotype o, int32_t near, bool after);
  void objectschanged(bool layout);
  int16_t recalc();

  // Whether run names a live report run.
  static bool isvalid(const tqprintRep* run);
  // Steps to the next report run of the chain (from null: the first).
  static bool next(tqprintRep*& run);
  // Whether its own start has run (it then prints its own objects).
  bool started() const { return mStarted; }
  const repobjects& objects() const { return mObjs; }
  int32_t getpcount() const { return mPage; }
  int32_t getreccount() const { return mRecCount; }
  void setskipsection() { mSkipSection = true; }
  repinst* instance() const { return mInstance; }
  const fmtref& getclass() const { return owner; }
  grttype& parms() { return mParms; }
  // The sort levels the run breaks on: its own once it has started or when
  // they are its own, else the stack's as they stand now, which the start
  // takes (a method may set them after the run was made).
  const stfldtype& sortlevels() const;
  // The pages and records of the last report that ended its pages.
  static int32_t lastPageCount();
  static int32_t lastRecordCount();

  // Breaks, subtotals and totals.
  short checkbreak(uchar runMethods);
  bool printtotals(short kind, uchar runMethods);
  void accumulate(short kind, uchar runMethods);
  bool gettotalvalue(const fldfnxn* field, short function, short kind, fldval& result);
  // The same found by field, or without one by the totalled field that is
  // column of list.
  bool gettotalvalue(const fldfnxn* field, lsttype* list, short column, short function, short kind, fldval& result);

  // Export (repexport.cpp): the exporter made and its header written; a
  // record's section exported (marker: the record section's marker, 0
  // none); the fields of a section; one value as the next field, for an
  // object's own method; the trailer and the end. Each 0 or an error.
  int32_t expstart(int32_t marker);
  int32_t expdet(int32_t marker);
  // Flushes the export's destination after a record failed; gives err.
  int32_t expfailed(int32_t err);
  void expSection(int32_t marker);
  int16_t expField(int32_t unused, fldval& value);
  void expend();
  bool exporting() const { return (mParms.flags & grttype::kExport) != 0; }
  // Text that an exporter sends to a destination that takes no text (a
  // saved job, the printer): a text object of as many lines as the text
  // needs at the current line, which then moves below it unless the
  // format puts a field to a line (it moves once more at the end of a
  // line); newpage starts a page instead. 0 or a print error.
  uint32_t addtext(const uchar* text, int32_t length, uchar endofline, uchar newpage);
  // Shows the message of a result number (100 and above).
  static void showmessage(int32_t number);

  // The transaction scope of the run's methods; a scope the caller lends
  // (null: none) is not the run's to free, and is taken back with null.
  ttrans* transaction() const { return mTrans; }
  void lendtransaction(ttrans* scope);

  // The run's page setup (reppages.cpp), which its job starts with.
  // With fromClass, the one the class stores replaces it (when it stores
  // one); answers whether the page setup comes from the class.
  bool loadPageSetup(bool fromClass);
  // The page setup a report class stores (null when it stores none; the
  // caller frees it); false when the class cannot be read.
  static bool classpagesetup(const fmtref& cls, PRIpageSetup*& setup);
  // Stores setup as the page setup a report class keeps (as a row; whether
  // the class prints with it is its own option); false when the class
  // cannot be written.
  static bool setclasspagesetup(const fmtref& cls, PRIpageSetup* setup);
  const PRIpageSetup* pagesetup() const { return mPageSetup; }
  // Sets an item of the run's page setup (a number item, or the text of
  // 160 and 256): false when it is refused. While the job runs, the change
  // takes effect at the next page.
  bool setPageSetupItem(int32_t item, int32_t value);
  bool setPageSetupText(int32_t item, const strxxx& text);

  // Interval breaks (repintervals.cpp). The comparisons answer true when
  // they could decide, with equal set; false when they could not.
  // Whether the level breaks between the two values (subtotal or page).
  bool testBothIntervalBreaks(short level, fldval& previous, fldval& current);
  // Whether the two values are in the same group of one test.
  bool testIntervalBreak(uchar enabled, double interval, double start, short type, short subtype, uchar descending,
                         uchar upperCase, fldval& previous, fldval& current);
  bool compNumberInterval(fldval& a, fldval& b, double interval, double start, uchar descending, uchar& equal);
  bool compDateTimeInterval(short subtype, fldval& a, fldval& b, int32_t code, uchar& equal);
  bool compTimeInterval(int32_t seconds1, int32_t seconds2, int32_t code, uchar& equal);
  bool compDayInterval(int32_t day1, int32_t day2, int32_t code, uchar& equal);
  bool compWeekInterval(int32_t day1, int32_t day2, int32_t code, uchar& equal);
  bool compMonthInterval(int32_t months1, int32_t months2, int32_t code, uchar& equal);
  bool compFiscalInterval(const datestamptype& date1, const datestamptype& date2, int32_t code, uchar& equal);
  static bool convNumberInterval(double value, double interval, double start, uchar roundUp, double& group);
  static void convFiscalInterval(const datestamptype& date, double months, const datestamptype& fiscalEnd,
                                 double& group);

 private:
  friend class repinst;
  friend void gRepSetRecCount(const locptype& loc, int32_t count);
  friend class REPsaveSectionInfo;
  tqprintRep(int16_t& err, const fmtref& cls, PRIdestParmStruct* dest, grttype& parms, strxxx* name, uchar ownSort);

  // Sections (repsections.cpp).
  void startSection(int32_t marker, uchar create);
  void endSection(short nextKind);
  void createSection(uchar fitOnPage, uchar growDown);
  bool print1section(int32_t marker, uchar newSection, uchar runMethods);
  void calcyht(short start);
  // Finds the first marker of each section kind (and the sections that
  // subtotal kinds without one print).
  void mapsections();
  int32_t secHeight(short kind, int32_t marker, int32_t page);
  bool evalSectionCalc(int32_t marker);
  bool inCurSection(int32_t object);
  bool paged() const { return mPaged; }

  // Pages (reppages.cpp).
  int32_t startpagemsg(PRIpageStruct* page, bool isPaged);
  // A device outputs a component object (the run's object of ident
  // object->ref): a field of its component, made for printing with the
  // values the object's record keeps, draws it into dc where it prints.
  int32_t drawcomponent(HDCstruct* dc, const PRIobjectStruct* object);
  // A component object o about to be added as p: p becomes the kind its
  // component draws; the component says whether it is drawn off screen,
  // and whether the run adds it (true) or the component adds print
  // objects of its own, which it is then asked to, and the run adds
  // nothing (false, as when no library or control of its names is
  // there).
  bool prepExtObj(const wrinfotype& o, PRIobjectStruct& p);
  int32_t pagereadymsg(PRIpageStruct* page);
  bool startpage(int32_t page, uchar runMethods);
  bool endpage(int32_t page, uchar runMethods);
  bool ejectpage(int32_t page, uchar runMethods);
  void start1page(int32_t page);
  void end1page(int32_t page);
  // The class's background picture on the page, over area (the page inside
  // its margins, paper coordinates).
  void addPagePicture(PRIpageStruct* page, const qprirect& area);

  // Objects and values (repfields.cpp).
  short addfield(const qpripos& line, int32_t object, qpripos& objectPos);
  // The print object of an object with its value; colour, when not 0,
  // the colour its display format names for its text.
  void addfield(int32_t object, fldval& value, qpripos& pos, int32_t colour = 0);
  // The value of an object: 0, or its suppression code (1 the line, 2 or
  // 3 the section). With format, shown as printed: its display format,
  // options 20, 21, 16 and 12; colour, when given, receives the colour the
  // display format names (0 none).
  short getf(int32_t object, uchar format, fldval& value, int32_t* colour = nullptr);

  // Breaks and totals (reptotals.cpp).
  int16_t addsavelist(const fldfnxn& field, short calcKind, const uchar* calc, int32_t calcLen, uchar totalled);
  void f101calc();
  // The saved values of the fields: line 1 or line 2 taken from the fields
  // (toline) or given back to them.
  void savevalues(short toline);
  void swapvalues(bool in);

  // Calls the instance's method of attribute attnum with no parameters:
  // true when it ran and answered true. The run is busy meanwhile.
  bool customattrib(short attnum);
  // The same with parameters (null: none) for the object of index object
  // (0: the instance itself); result, when given, receives the answer.
  bool customattrib(int32_t object, short attnum, fldval** parms, short count, fldval* result);
  // The instance's page method attnum with the page number: true when it
  // ran and answered true (it did the page's work).
  bool custompage(short attnum, int32_t page);
  // The instance's method attnum with a section kind as a section
  // constant: true when it ran and answered true.
  bool customkind(short attnum, short kind);
  // An object's own method that prints (or exports) it, a section
  // marker's that prints its section: true when it did.
  static constexpr short kMsgPrintObject = 789;
  // Whether the object of index object has its own print method (asked of
  // the instance once per object: every record asks again).
  bool hasprintmethod(int32_t object);
  // A position of this run's job as methods see it: a row of the run's
  // instance (an item), the position's mode, section, second and first
  // page numbers, top, left, height and width.
  void positionrow(const qpripos& pos, fldval& out);

  const locptype& instloc() const;
  // Ends the run from printrecord: false, with the converted error of the
  // end (the job's own when the run has none) in *ended when given.
  bool stoprecords(int32_t* ended);
  // Sets the run's error (the first one kept).
  void seterror(int32_t err) {
    if (mError == 0) mError = err;
  }

  // The saved values of one field: line 1 at the last record section,
  // line 2 the exchange space while a subtotal prints.
  struct savedvalue {
    fldfnxn ref;
    fldval line1, line2;
  };
  // The totals of one field (or, first, of the record count), one entry
  // per slot (slot 0 unused).
  struct accumulation {
    fldfnxn ref;
    bool count = false;
    std::vector<totentry> slots;
  };

  repinst* mInstance = nullptr;  // owned; cleared when the instance goes first
  PRIpageSetup* mPageSetup = nullptr;  // owned; the job's setup (destParms.mPageSetup)
  bool mPageSetupFromClass = false;
  bool mSetupPending = false;  // changed while the job runs, for the next page
  // The transaction scope the instance's methods run in: made by the first
  // method call (the run owns it then), or lent by the report command for
  // its records (not owned).
  ttrans* mTrans = nullptr;
  bool mOwnsTrans = false;
  repobjects mObjs;
  std::vector<signed char> mPrintMethods;  // per object: -1 not asked yet, 0 no, 1 yes
  grttype mParms;
  int32_t mSections[27] = {};  // per kind the object index of its first marker
  int32_t mRecCount = 0;
  int32_t mLastRecordCount = 0;  // the count at the last record section
  int32_t mKeptCount = 0;        // the count kept while subtotals print
  std::vector<int32_t> mLineHeights;
  int32_t mError = 0;
  short mBreakSlot[25] = {};  // kinds 14 to 22 and 24: the slot, 0 none
  short mSlots = 0;
  short mSubDepth = 0;
  int32_t mPage = 0;
  // Positions.
  qpripos mHeadingArea, mHeaderArea, mFooterArea, mPageTop, mLastSection, mCurSection, mCurLine;
  int32_t mLineShift = 0;
  int16_t mColumn = 0;          // columns mode: the column, from 0
  int32_t mColumnRowTop = 0;    // columns mode: the top of the row of columns
  int32_t mFixedHeight = 0;
  short mStartedKind = 0, mCurKind = 0, mPrevKind = 0, mPrintKind = 0;
  int32_t mCurMarker = 0;  // the object index of the current section; 0 none
  int32_t mMethodObject = 0;  // the object index whose print method runs; 0 none
  // Sections put aside while a page header or footer prints inside them.
  int32_t mSectionsHeld = 0;
  // Objects a method removed before the run started: left out of its own.
  std::vector<int32_t> mRemovedObjects;
  short mCurPageMode = 0;
  bool mCreated = false;
  // The current section's fill: open from its start to its end (through
  // the positioned sections that follow it), made in the job with the
  // section as a section of its own, numbered mFillSection.
  repfill mSectionFill;
  bool mFillOpen = false, mFillCreated = false;
  int16_t mFillSection = 2;  // raised while a header or footer prints inside a section
  // The page fill mode of the page being started (255 none): the page's
  // fill lies in job section 1 until the page is set up.
  uchar mPageFillMode = 255;
  // Flags.
  bool mRecordSpacing = false, mFooterOnPage1 = false, mSkipSection = false, mForceGroupStart = true;
  bool mEjectPages = true, mStarted = false, mRecalc = true, mPaged = false, mHeaderPrinted = false;
  bool mFooterPrinted = false, mOwnSort = false, mFirstRecord = true, mPageBreakStarted = false;
  bool mHeadingPrinted = false, mDestructing = false;
  // Export.
  tqexport* mExporter = nullptr;  // owned
  int16_t mExpFieldNo = 0;        // fields exported of the current record
  int16_t mExpError = 0;
  bool mExpOpenedDevice = false, mCallPrintOnExport = false, mExpFieldWritten = false;
  // Intervals of 7 and 14 days count from the day of the first value
  // tested after the run was made.
  int32_t mBaseDay = 0;
  bool mBaseDayPending = true;
  std::vector<fldval> mPrev;  // per sort level 1 to 9
  uchar mBreakFlags[10] = {};
  std::vector<savedvalue> mSaved;
  std::vector<accumulation> mAcc;
};

// The page and record counts of the report a location prints: its own
// report instance's run, else the first run of the chain; with no run the
// last finished report's counts, and setting the record count does nothing.
int32_t gRepGetPageCount(const locptype& loc);
int32_t gRepGetRecCount(const locptype& loc);
void gRepSetRecCount(const locptype& loc, int32_t count);
