#pragma once
// The report class editor a report design field hosts:
// a field over the design field's client area that shows the report
// class's sections and objects on its paper, selects them by clicks, and
// lets the selected ones answer attributes as the class's objects do.
// Installed as the design fields' editor when the program starts.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqfld.h"
#include "fields/tqfrepfields.h"
#include "ide/repcollapse.h"
#include "ide/repmarker.h"
#include "ide/repmodpaper.h"
#include "ide/reppaper.h"
#include "library/fmtref.h"
#include "windows/wrprops.h"

class appfmt;
class FLDdragDrop;
struct FLDeditFlags;
class crbtype;
class tqfPopupEditRich;
class tqfRepFld;
class tqfRepSection;

class tqfRepModClient : public tqfld {
 public:
  // An object of the class: its record number, place and size on the
  // paper in pixels, name, and whether it is a section marker (its rect
  // then is its marker line).
  struct object {
    short number = 0;
    // The object's rectangle in the paper's own pixels (a section's bar
    // reaches left of the paper into the strip), and where the paper's
    // top left corner stood in the design area when the objects were
    // laid out: shown is the rectangle there.
    qrect inpaper{};
    qpoint paperat{};
    qrect shown() const {
      return qrect{inpaper.top + paperat.v, inpaper.left + paperat.h, inpaper.bottom + paperat.v,
                   inpaper.right + paperat.h};
    }
    std::string name;
    bool section = false;
    bool locked = false;
    // The record's object type.
    int32_t type = 0;
    // A line object, whose rect runs between its end points, and the
    // width of its pen.
    bool line = false;
    int32_t pen = 0;
    // The record's identity, and the identity of the object whose group
    // it belongs to (0: none).
    int32_t ident = 0;
    int32_t group = 0;
    // A section's marker bar; an object under a collapsed section is
    // hidden.
    repmarker marker;
    bool hidden = false;
    // The record's line.
    int32_t recline = 0;
    // The inheritance level of the record (0: the edited class's own); an
    // inherited object is shown but never changed here.
    int32_t level = 0;
    bool inherited() const { return level > 0; }
    // The object's design field (null for a section or a type that makes
    // none); valid until the objects are read again.
    tqfRepFld* field = nullptr;
    // A section's marker field.
    tqfRepSection* markerfield = nullptr;
    int32_t fieldunique = 0;
  };

  explicit tqfRepModClient(FLDcreateStruct* create);
  // The pop-up editor open on a text object's text (null: none), which a
  // double click on the object opens; what it hands back goes to the
  // object's record.
  tqfPopupEditRich* textpopup() const { return mTextPopup.get(); }
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // A temporary class shown goes with the designer.
  ~tqfRepModClient() override;

  // Shows report class name of loc's library; an empty name, or none such,
  // shows a temporary empty report class of loc's library, which goes
  // when another class is shown (no class at all when that library is not
  // open). A class with a superclass is shown combined with the sections
  // it inherits, on lines of their own; changes go to the class itself.
  void showclass(const locptype& loc, const strxxx& name);
  // The class shown and changed; the class drawn, which is a temporary
  // combined class of it and the sections it inherits while it has a
  // superclass, else the class itself.
  const fmtref& shownclass() const { return mEdited; }
  const fmtref& displayedclass() const { return mClass; }
  bool combined() const { return mCombined; }
  // Whether report line n (of the class drawn) is inherited.
  bool inheritedline(int32_t n) const;
  // Where the methods of object o are kept: the class shown and the
  // object's number there (for a superclass's object the number under
  // which the class keeps the methods it gives it). False, with the
  // message shown, for a superclass's object without a name or of a name
  // the combined class holds twice.
  bool methodsof(const object& o, fmtref& cls, short& number) const;
  bool temporary() const { return mTemp || mClass.cls == 0; }
  // Reads the class's objects again, first putting its records in order
  // (a class that can change); the selection keeps its objects, which may
  // have taken other numbers.
  void reload();
  // Puts the records of the class in order: true when anything changed.
  bool sortrecords();
  const std::vector<object>& objects() const { return mObjects; }
  // The section a top on the paper falls in: from below the bar above it
  // (the paper's top without one) to above the next bar (the last line
  // without one). A top within a bar falls in the section above it.
  void sectionat(int32_t y, int32_t& top, int32_t& bottom) const;
  // The nearest shown section above section index that is not a position
  // section (-1: none).
  int32_t enclosingsection(int32_t index) const;
  // Among the shown sections (position sections only withPosition), the
  // one whose top on the paper is the least below y, and the one whose
  // top is the greatest above y (-1: none); the one after or (before)
  // before section index.
  int32_t findAboveSection(int32_t y, bool withPosition) const;
  int32_t findBelowSection(int32_t y, bool withPosition) const;
  int32_t prevNextSection(int32_t index, bool before, bool withPosition) const;
  // The body of the section of that ident: from just below its bar to
  // just above the next bar (or the lines' end), across the margins; in
  // the paper's pixels, or from the margin rectangle's top left corner.
  // False when no section has that ident.
  bool calcSectionRect(int32_t ident, qrect& rect, bool inPaper) const;
  // Object o's design field, or a section's marker field, while it lives
  // (null when it went, or it has none).
  static tqfRepFld* fieldof(const object& o);
  static tqfRepSection* markerof(const object& o);
  // Whether the class shown is read-only.
  bool readonly() const { return mEdited.cls == 0 || mEdited.isReadOnlyClass(); }
  // The attribute each object shows in place of its name (0: the names);
  // an inherited object shows nothing then.
  void setshowproperty(short attribute);
  short showproperty() const { return mShowProperty; }
  // What object o shows on the paper: its name (its data name when it has
  // none), or the text of the property shown.
  std::string shownText(const object& o) const;
  // The paper: with the paper shown, the page of the class's page setup
  // 5 pixels in from the left strip and the top, as tall as the report's
  // lines and its margins, with the margins' rectangle the lines start
  // in; without it, the lines start at the strip's right edge and the top.
  // The left strip shows while either kind of connections shows.
  const qrect& page() const { return mPage; }
  const qrect& marginrect() const { return mPaper->marginRect(); }
  const tqfRepModPaper& paper() const { return *mPaper; }
  // The paper as the parent of the objects' fields.
  tqfRepModPaper* paperfield() const { return mPaper.get(); }
  const reppaper::margins& margins() const { return mMargins; }
  // The page of the page setup (top left 0, 0), read when a class is
  // shown, and again when the page setup changed (pageSetupChanged: the
  // paper is worked out anew).
  const qrect& pagesize() const { return mPageSize; }
  void pageSetupChanged();
  int32_t stripwidth() const { return mStrip - mRulerInset; }
  // The room the rulers of the editor's window take along the top and the
  // left of the designer (0 without them); the strip and the paper stand
  // beside and below them.
  void setrulerinset(int32_t inset);
  int32_t rulerinset() const { return mRulerInset; }
  qpoint paperorigin() const { return qpoint{static_cast<int16_t>(marginrect().top), static_cast<int16_t>(marginrect().left)}; }
  // The section whose connections the strip marks (-1: none): the
  // selected section, else the first shown section before the report's
  // end that is not collapsed.
  int32_t currentsection() const;
  // Whether the strip marks section object o's connections as those of
  // the current section.
  bool highlighted(int32_t o) const;
  // The report's lines on the paper: the pixel top of line n (0 up to the
  // last used line), lines past the last counting an empty line's height;
  // and the line a pixel top falls on with the top's offset within it.
  int32_t linetop(int32_t line) const;
  // The height of all the report's lines together.
  int32_t calcFormatHeight() const { return mLineTops.empty() ? 0 : mLineTops.back(); }
  void getLineAndOffsetFromPt(int32_t y, int32_t& line, int32_t& offset) const;
  void setsettings(const FLDrepSettings& settings);
  const FLDrepSettings& settings() const { return mSettings; }

  // The selection, by object index: a section is selected alone.
  const std::vector<int32_t>& selected() const { return mSelected; }
  bool sectionselected() const;
  bool isselected(int32_t index) const;
  // The selection as the field list sets it: object index added to it (on)
  // or taken out (a section, or an object while a section is selected,
  // replaces the selection); none selected.
  void selectobject(int32_t index, bool on);
  void selectnone();
  // Object n of the selection answers an attribute as the class's object
  // does; false when it has no such attribute.
  bool selectedattrib(int32_t n, tqitemref* item, short attribute, short operation, valpasstype& params,
                      fldval& result);
  // Whether object n of the selection is locked, or belongs to a group
  // (as a member, or as the object the members name).
  bool selectedlocked(int32_t n) const;
  bool selectedgrouped(int32_t n) const;
  // The lock command: every selected object is locked, or unlocked when
  // all are locked already. The group command: the selected objects
  // become a group of the first of them, or are ungrouped when they form
  // one group already. A selected section takes neither.
  void lockselection();
  void groupselection();
  // An object of a type dropped at a point: made at its own size there
  // and selected, unless the point is on a bar, left of the margins or the
  // class cannot change. Its record number, 0 when none was made.
  short drop(int32_t type, const qpoint& at);
  // A drag out of the component store over the paper: with show, a
  // section (a position section's drop) shows an inverted band 3 pixels
  // high at the top of the line under at, another kind the frame of the
  // section body there (nothing where drop makes nothing); without show
  // the feedback goes. The band shown (empty: none).
  void storefeedback(int32_t type, const qpoint& at, bool show);
  const qrect& dropband() const { return mDropBand; }
  bool droponline() const { return mDropOnLine; }
  static constexpr int32_t kLineBandHeight = 3;
  // A dragged data name (a notation drag, its value the name) over the
  // paper may drop where drop makes an object and not on a line the
  // superclass lends; the drop makes an entry object there that shows
  // that data name.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // Objects dragged from another report class editor (its selection, a
  // section's marker aside) may drop into a section's body where a data
  // name may; the drop copies them into this class at the drop point,
  // each keeping its offset from where the drag was grabbed, the section
  // growing by empty lines when they reach past its end; they are
  // selected afterwards. While a drag that may drop is over the paper,
  // the body of the section under it shows an inverted frame.
  // Selects the object of record number made alone, once the objects are
  // read again.
  void selectmade(short made);
  // The clipboard: copy puts the selected objects (sections aside) there
  // with their places; cut copies them and deletes them; paste puts the
  // objects copied (from this class or another report class) into the
  // current section's body, from its top, keeping their places to one
  // another and their left edges, the body growing by empty lines when it
  // is too short for them; they are selected afterwards. False when there
  // is nothing to do or the class cannot change (copy aside).
  bool doCopy();
  bool doCut();
  bool doPaste();
  // Where a point of the paper lies in the body of its section, as the
  // inspector's status line shows it while the pointer moves over the
  // paper: "Left $, top $" with the distances from the body's top left
  // corner in the user's unit. False (no text) off the sections' bodies.
  bool positiontext(const qpoint& p, std::string& text) const;
  // The Edit menu: what its commands may do now (copy with objects
  // selected, cut and clear with any that may go, clear also a selected
  // position section, paste with report objects on the clipboard and a
  // current section, select all with any object on the paper; none but
  // copy and select all on a class that cannot change), and one of them
  // (2 cut, 3 paste, 4 copy, 5 clear, 6 select all) done: false for any
  // other, or when it did nothing. Select all selects every object shown
  // (no section).
  void editstate(FLDeditFlags& flags) const;
  bool editcommand(intptr_t command);
  void selectall();
  bool hasobjects() const;
  // The delete command: every selected object that is not locked goes
  // from the class; a selected section goes with its marker line (a
  // report has always its record section and its end). True when any
  // went.
  bool doClear();
  // The order commands of background objects (text objects aside): each
  // selected one moves in the records, and so in the order objects are
  // drawn, among the background objects next to it: to the first of them
  // (601), to the last (602), one back (603) or one forward (604). True
  // when any moved.
  bool reorder(int32_t command);
  // The lines selected (first 0: none), a press with Control held on the
  // paper off the objects selects the line under it and a drag more, a
  // section's marker line at either end is left out. Insert puts an empty
  // line in at the first of them, which moves down with the lines; delete
  // deletes them but their marker lines, and the selection goes. False
  // without lines selected or on a class that cannot change.
  int32_t firstline() const { return mLineFirst; }
  int32_t lastline() const { return mLineLast; }
  void selectlines(int32_t first, int32_t last);
  // The selected lines' band across the margins (empty without a line
  // selection), and the selection cleared, its band redrawn.
  qrect getSelectedLinesRect() const;
  void clearSelectedLines();
  bool insertline();
  bool deletelines();
  // The page setup dialog on the page setup the class keeps (the current
  // one when it keeps none); confirmed, the class keeps what was chosen.
  // True when the class took it.
  bool doPageSetup();

  // The paper (white while shown), the sections' bodies, the grid and the
  // strip; the objects and the sections' bars paint themselves in their
  // fields' windows over it.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The design area is painted again with its fields, which first move to
  // where their objects are shown now.
  void inval(const qrect* r) override;
  // A click selects the object under it (with shift, adds or takes it
  // out of the selection); a section is selected alone, also by a context
  // click; a click on no object clears the selection. A press on a
  // section's collapse button opens or closes the section when it is let
  // go on the button, and leaves nothing selected. In the report class
  // editor a double click on an object, or on a bar off its button,
  // opens the method editor on that object's methods. A drag from inside a selected object
  // moves the selection, one from its bottom right knob sizes it (no
  // smaller than 4 points across and down but for lines; a
  // click without a drag on a selected object selects it alone); the
  // records take the new places unless the class is read-only (locked
  // objects stay). While the design field has a creation
  // tool, a drag on the paper makes an object of the tool's type over the
  // dragged rectangle instead, selects it, and the tool is used up.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The design area scrolls: up and down the paper and the bars move
  // together, across only the paper (the bars and the strip stay). The
  // range reaches 200 pixels past the paper.
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  qpoint scrolled() const { return qpoint{static_cast<int16_t>(mScrollV), static_cast<int16_t>(mScrollH)}; }
  // Keys: Delete and Backspace delete the selection; the arrows move the
  // selected objects that may change (with Control they size them): across
  // by a pixel, or a grid step while the class snaps moves or Shift is
  // held; up and down by a pixel a floating object, or else by a whole
  // line, never onto or past a section's marker line.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Anywhere on a read-only class the cursor is the arrow.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The Edit menu's state (1038 with 2) and commands (1039 with 2), from
  // the menu or through the design field.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

 private:
  // A copied object's place on this paper: its record number in the class
  // it comes from, its top and left (pixels; kKeepLeft keeps the
  // record's left).
  struct placement {
    short number = 0;
    int32_t top = 0, left = 0;
  };
  static constexpr int32_t kKeepLeft = INT32_MIN;
  // Puts objects of from into the body of section index (of mObjects) at
  // their places, none above the body's top; the body grows by empty
  // lines above the next section when the lowest reaches past it. The
  // objects put are selected; false when none was.
  bool putobjects(appfmt& from, const std::vector<placement>& pieces, int32_t section);
  // The section (its index) whose body holds a top on the paper, position
  // sections aside; -1 above the first.
  int32_t sectionindexat(int32_t y) const;
  // The other report class editor a drag brings selected objects from
  // (null: none).
  tqfRepModClient* draggedobjects(FLDdragDrop* drag) const;
  bool dropobjects(tqfRepModClient& source, FLDdragDrop* drag, const qpoint& at);
  // The drop frame round a section's body, shown or taken away (it is
  // drawn inverted); the band it frames.
  void dropframe(FLDdragDrop* drag, bool show);
  std::vector<qrect> dropframestrips() const;
  // The feedback shown from now on (an empty band: none), the old one
  // taken away; online: the band is a line's top, drawn whole.
  void setdropband(const qrect& band, bool online);
  qrect mDropBand{0, 0, -1, -1};
  bool mDropOnLine = false;
  // While the selection is dragged over another report class editor's
  // paper: the drag it is offered as there, framing the body under the
  // mouse, dropped there when the button goes up. True while over one.
  bool handover(HWNDstruct* hwnd, unsigned msg, const qpoint& point);
  void endhandover();
  std::unique_ptr<FLDdragDrop> mHandover;
  // Unloads the temporary class shown, while its library is open.
  void releasetemp();
  // The class drawn made anew from the class shown: with a superclass, a
  // temporary copy of it that loads the inherited sections and values.
  void buildcombined();
  // The changes made to the combined class since it was made go to the
  // class shown: its own records by ident, their lines counted without the
  // inherited ones, new records added, those gone deleted, in the order
  // of the combined class.
  void writeback();
  // The inheritance level of each report line of a class (a line without
  // records takes the level of the last line above with records) and the
  // line of the inheriting class each stands for, inherited lines adding
  // none.
  struct linelevels {
    std::vector<int32_t> level, real;
  };
  static linelevels levelsof(appfmt& fmt);
  // The bytes of the combined class as made, to tell its changes by.
  std::string mCombinedBytes;
  static std::string bytesof(const fmtref& cls);
  // The class's own records as the combined class was made with them:
  // only those changed since are written back.
  struct shownrecord {
    int32_t ident = 0;
    std::string name;
    std::unique_ptr<crbtype> row;
    bool same(crbtype& record, const strxxx& now) const;
  };
  std::vector<shownrecord> mShownRecords;
  // The idents new objects took in the class at the last write-back (the
  // combined class's, the class's), and the ident an object has now.
  std::vector<std::pair<int32_t, int32_t>> mRenumbered;
  int32_t followident(int32_t ident) const;
  fmtref mEdited;
  bool mCombined = false;
  short mShowProperty = 0;
  // What the report field list shows of the objects: each one's ident,
  // section and line; a change of it rebuilds the list.
  std::vector<int32_t> mListed;
  void tellfieldlist();
  std::vector<int32_t> mLineLevels;
  // Whether the class shown is read-only; whether object o is left as it
  // is by moves, sizes and deletes (locked or inherited).
  static bool fixed(const object& o) { return o.locked || o.inherited(); }
  // The work of reload.
  void reloadnow();
  // The objects' design fields made anew, and taken away; their windows
  // placed where the objects are shown now (where a drag has them), a
  // section's bar across the area right of the strip.
  void makefields();
  void dropfields();
  void placefields();
  qrect barrect(int32_t o) const;
  bool mTemp = false;
  // The object under a point (-1: none), the topmost first.
  int32_t objectat(const qpoint& p) const;
  // The data name a drag carries (empty: none) and whether it may drop at
  // a point of the paper's window.
  static std::string draggedname(FLDdragDrop* drag);
  bool maydrop(const qpoint& at) const;
  const object& selectedobject(int32_t n) const { return mObjects[static_cast<size_t>(mSelected[static_cast<size_t>(n)])]; }
  // Makes an object of a type over a rectangle of the paper; its record
  // number, 0 when the class refuses it. A rectangle of no size (a click)
  // gives the object its type's own size.
  short create(int32_t type, const qrect& r);
  // Adds a record through the class's objects: a type, a section's kind
  // (0 for other objects), a line, and left, height and width in the
  // user's unit. Its number, 0 when refused.
  short addrecord(int32_t type, short kind, int32_t line, double left, double height, double width);
  // Every report has a record section and an end section: a class that
  // lacks the end gets one on the line after its last, and one that
  // lacks the record section gets it with four empty lines below it, at
  // the first section after the record section's place (line 0 without
  // one). A read-only class stays as it is.
  void fixsections();
  // Whether a point (h across the window, v down the paper; v -1: any
  // height) is on the collapse button of object o, a section's bar that
  // has one on a class that may change.
  bool onbutton(HWNDstruct* hwnd, int32_t o, int32_t h, int32_t v) const;

 public:
  // Whether a drag moves the bar of section object o: one of the class's
  // own, not right below the superclass's lines, not the report's end, on
  // a class that may change.
  bool barmoves(int32_t o) const;

 private:
  // The bar whose collapse button is held down, -1 while none is.
  int32_t mButtonPressed = -1;
  // A drag of the selection: the object it began on, -1 while none is
  // made; where it began and is now; whether it sizes rather than moves.
  int32_t mDragging = -1;
  qpoint mDragFrom{}, mDragTo{};
  bool mSizing = false;
  // The rectangle object o takes while the drag is where it is now, in
  // the paper's pixels.
  qrect dragged(int32_t o) const;
  // A point of the design area in the paper's pixels, and a rectangle of
  // the paper's pixels in the design area.
  qpoint onpaper(const qpoint& p) const { return qpoint{p.v - mPage.top, p.h - mPage.left}; }
  qrect inarea(const qrect& r) const {
    return qrect{r.top + mPage.top, r.left + mPage.left, r.bottom + mPage.top, r.right + mPage.left};
  }
  // Writes the places of the dragged objects into their records.
  void finishdrag();
  // A section bar dragged: the highest its top may go (just below the
  // last line above it that holds objects), and the bar moved to line
  // (the one its top is let go on): lines below it are inserted or empty
  // ones above it deleted, so that the section above grows or shrinks.
  int32_t highestbartop(int32_t bar) const;
  void doMoveSection(int32_t bar, int32_t line);
  // The line of record n of the class (0 when it has none).
  int32_t recordline(short n) const;
  // Opens the pop-up editor on text object o.
  void edittext(int32_t o);
  std::unique_ptr<tqfPopupEditRich> mTextPopup;
  short mTextNumber = 0;
  // Where a drag of the creation tool began; none while no drag is made.
  bool mCreating = false;
  qpoint mCreateFrom{};
  // Reads the heights of the class's lines from its records, and the
  // objects' places from their lines.
  void buildLineArray(appfmt& fmt);
  // The page of the class's page setup (read when a class is shown and
  // after page setup).
  void readpage();
  // The paper worked out anew (the strip, the page, the margins, the
  // labels, the page edges and the page fill), as each step does it: the
  // page's place beside the strip (top left only: its height follows the
  // lines); the class's margins (reset when they leave no paper) and the
  // rectangle inside them; the labels across; the page fill and the
  // background picture the class keeps.
  void doCheckPaper();
  void calcPaper();
  void calcMargins();
  void calcLabels();
  void setPaperFill();
  qrect mPageSize{}, mPrintable{};
  qrect mPage{};
  reppaper::margins mMargins;
  // Where the area right of the strip starts.
  int32_t mStrip = 0;
  int32_t mRulerInset = 0;
  // How far the design area is scrolled, in pixels; the range of its bars
  // set from the paper.
  int32_t mScrollV = 0, mScrollH = 0;
  void setscrollrange();
  // Set while the objects are read again: a notice of the class's change
  // on the way is not followed.
  bool mReloading = false;
  // The sections shown, not position sections, in line order, with their
  // object indexes.
  std::vector<reppaper::section> stripsections(std::vector<int32_t>& indexes) const;
  // Paints the left strip: the sections' names and their connections'
  // brackets.
  void paintstrip(HDCstruct* dc, const qrect& client) const;
  // The class's page fill under the sections' (read with the margins):
  // where it lies, its border and pattern; the class's background picture.
  static constexpr uchar kNoPageFill = 255, kFillPaper = 1, kFillContent = 2;
  uchar mPageFillMode = kNoPageFill;
  repfill mPageFill;
  // The grid of the class while a drag is made (its flags: shown, snap
  // moves, snap sizes; its step across in thousandths of an inch): the
  // nearest grid position across from the left margin, and the top of the
  // nearest line down.
  static constexpr int kSnapMoves = 1, kSnapSizes = 2;
  wrprops::grid mDragGrid{{false, false, false}, 0, 0};
  int32_t snapacross(int32_t x) const;
  int32_t snapdown(int32_t y) const;
  wrprops::tWHBackPicture mBackPicture;
  // The paper the lines lie on, which draws itself from what the design
  // area keeps for it.
  friend class tqfRepModPaper;
  std::unique_ptr<tqfRepModPaper> mPaper;
  // The paper's window placed where the paper is now (made when missing,
  // once the area has a window), and a part of the area drawn again, on
  // the paper too.
  void placepaper();
  void invalarea(const qrect& r);
  // The class's last line.
  int32_t mLastLine = 0;
  int32_t mLineFirst = 0, mLineLast = 0;
  bool mSelectingLines = false;
  // Whether line n holds a section's marker.
  bool markerline(int32_t n) const;
  // One arrow key's move or size of the selection; true when a record
  // changed.
  bool arrow(vchar vk, bool shift, bool control);
  fmtref mClass;
  std::vector<object> mObjects;
  // The pixel top of each line, with the bottom of the last one after them.
  std::vector<int32_t> mLineTops;
  std::vector<int32_t> mSelected;
  FLDrepSettings mSettings;
  // The sections collapsed, as the class keeps them in its header.
  tCollapseInfo mCollapsed;
  void loadCollapseData();
  void saveCollapseData();
};

class tqfRepMod;
// The report class editor a field lies in, its design area and the
// area's paper: the nearest of the field and its parents of that kind
// (null outside one).
tqfRepMod* sGetRepModField(tqfld* field);
tqfRepModClient* sGetRepModClient(tqfld* field);
tqfRepModPaper* sGetRepModPaper(tqfld* field);
