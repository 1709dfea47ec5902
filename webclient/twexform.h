#pragma once
// The forms of a web client and their objects: a form made from the class
// data the server sends (the class row's header and field list), the
// client objects of its fields and background objects with their
// properties, the form's instance variables by name and number, and what
// an object shows. Painting and input over these are twexpaint.cpp.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/value/fldval.h"
#include "fields/fldwndmsgs.h"
#include "webclient/twexicons.h"

class crbtype;
class rdeftype;
namespace twexec {
struct program;
}
class lsttype;
struct finfotype;
class tTWEXinst;
class tTWEXform;
class tTWEXextObj;
struct _cairo;
struct GDItextSpecStruct;

// A value's text in platform bytes (empty for a null value).
std::string twexValueText(const fldval& v);

// The class row of a form's class data (owned by the caller); false when
// the bytes are no class row. methods, when given, receives the list of
// client-executed methods the server put in the row.
bool twexClassRow(const uchar* data, int32_t length, crbtype*& out, fldval* methods = nullptr);

// Kinds of client objects.
enum eTWEXobj : int32_t {
  eTWEXobjBackground = 1,
  eTWEXobjField = 2,
  eTWEXobjPagePane = 3,
  eTWEXobjSubform = 4,
  eTWEXobjForm = 5
};
// Field types the client draws as their own (others as a framed box).
enum : int32_t { kTWEXtypeEntry = 0, kTWEXtypeButton = 3 };

class tTWEXpagePaneObj;
class tTWEXsubform;
struct method_info;

class tTWEXobj {
 public:
  tTWEXobj();
  virtual ~tTWEXobj();
  tTWEXobj(const tTWEXobj&) = delete;
  tTWEXobj& operator=(const tTWEXobj&) = delete;
  tTWEXform* form = nullptr;
  // The object that holds it: its container field, else its form (null
  // for a form itself).
  tTWEXobj* parent = nullptr;
  // The same (its form also for an object made before it was linked), and
  // its container field alone (null for an object of the form's own).
  tTWEXobj* container() const;
  tTWEXobj* containerField() const;
  // The objects it holds itself as a list (a form: those with no container
  // field), background objects first, each kind in the order of its list.
  // The list owns them: an object deleted deletes what it holds.
  tTWEXobj* firstChild = nullptr;
  tTWEXobj* prevSibling = nullptr;
  tTWEXobj* nextSibling = nullptr;
  // Puts a child before a sibling (at the end for null) or takes it out.
  void insertChild(tTWEXobj* child, tTWEXobj* before);
  void removeChild(tTWEXobj* child);
  // Takes every child out of the list and deletes it (with what it holds).
  void deleteChildren();
  // Whether it is in its container's list.
  bool linked() const;
  // The direct child after (before) one, from null the first (last).
  tTWEXobj* nextChild(const tTWEXobj* after) const;
  tTWEXobj* prevChild(const tTWEXobj* before) const;
  // The objects below it depth first: the one after (before) the given
  // one, from null the first (last) child; null at the end and for an
  // object not below it. The objects a subform holds are entered only with
  // all. Backwards a container comes before the objects it holds.
  tTWEXobj* nextChildAll(const tTWEXobj* after, bool all) const;
  tTWEXobj* prevChildAll(const tTWEXobj* before, bool all) const;
  int32_t number = 0;          // the field's number in the class (16384 up: background)
  int32_t ident = 0;
  // The level of the class that owns the object in the form's chain of
  // superclasses (0: the form's own), and for a field the number of lines
  // before its level's run in the field list (its number less this is the
  // number containers are named by).
  int32_t classLevel = 0, levelOffset = 0;
  int32_t kind = eTWEXobjField;
  int32_t type = kTWEXtypeEntry;
  // Made by a component (ECOconstructObject), not by the class.
  bool madeByComponent = false;
  int32_t left = 0, top = 0, width = 0, height = 0;  // in the form
  std::string name;      // UTF-8
  std::string dataName;  // the instance variable the object shows, empty: none
  std::string text;      // what a field without data, a button or a label shows
  std::string tooltip;   // the tip shown while the mouse rests on it
  // Enabled, and active (taking the mouse and keys: never for a background
  // object), as the object row or the server set them.
  bool enabled = true, visible = true, active = true;
  // While its class is kept hidden by a subform: whether it was visible,
  // and the docking position it had.
  bool visibleBeforeHide = false;
  uint32_t dockBeforeHide = 0;
  // The page of the page pane that holds the object (0: not in one).
  int32_t page = 0;
  // Whether the pages of the page panes above it show the object.
  bool onShownPage() const;
  // A page pane is an object of its own class; null for any other object.
  tTWEXpagePaneObj* pagePane();
  const tTWEXpagePaneObj* pagePane() const;
  // Scrolling is in units of 8 pixels; scroll bars are 12 pixels wide.
  static constexpr int32_t kScrollUnit = 8;
  static constexpr int32_t kScrollBarWidth = 12;
  // The rectangle that holds what the object contains (form pixels,
  // unscrolled): a page pane's less the scroll bars it shows.
  virtual void paneClient(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
  // The scroll position of what the object contains (0 but in a page
  // pane), and its ranges made again from its area and its objects.
  virtual int32_t scrollPosition(bool) const { return 0; }
  virtual void setScrollRanges() {}
  // A click on the object's scroll bars (form pixels where it shows);
  // false off them.
  virtual bool scrollBarClick(int32_t, int32_t) { return false; }
  // The shift the page panes above give the object (pixels to subtract
  // from its place), and whether a point of the form lies inside the
  // client areas of all of them.
  void scrollShift(int32_t& dx, int32_t& dy) const;
  bool insidePanes(int32_t x, int32_t y) const;
  int32_t shownLeft() const;
  int32_t shownTop() const;
  // Scrolls the panes above with scroll bars until the object shows (the
  // focus moved to it).
  void scrollToView();
  // Floating and docking (the object row's column 21): the edges that
  // follow the growth of the object's container (kFloat* bits), or the
  // docking position of a docked object (bits 4 to 15; 0: not docked),
  // which does not float.
  static constexpr uint8_t kFloatLeft = 0x1, kFloatRight = 0x2, kFloatTop = 0x4, kFloatBottom = 0x8;
  static constexpr uint32_t kDockBits = 0xFFF0;
  uint8_t floatEdges = 0;
  uint32_t dockPosition = 0;
  // A docked object's own setting (attribute 438; the extended style bit
  // its docked window keeps); false for an object not docked.
  bool dockedSetting = false;
  // Takes the setting of column 21 or of attribute 470 (a docking position
  // or the form's floating setting), and answers it back.
  void setFloating(uint32_t setting);
  uint32_t floating() const;
  // The container grew by dx, dy: the edges that follow it move (the
  // objects a page pane holds follow the pane in turn).
  void floatBy(int32_t dx, int32_t dy);
  // Moves the object (and what a page pane holds) by dx, dy.
  void shiftBy(int32_t dx, int32_t dy);
  // Drag and drop: what dragging the object does (0: it is not dragged;
  // 3 and 4: drops pass through it to its container), the settings of
  // what it takes (kDropAnyField: objects dropped on it), the drag range
  // and the icon of its drag image.
  int32_t dragMode = 0, dragRange = 0, dragIcon = 0;
  uint32_t dropSettings = 0;
  // The cursors a drag from the object shows off and over a target, as
  // the object row keeps them: a standard cursor's number in the high
  // byte, a library cursor's id, or 0.
  uint32_t noDropCursor = 0, dropCursor = 0;
  // The events the server asked to receive for the object (standard
  // events negative), from its component's property row.
  std::vector<int32_t> events;
  virtual bool canSendEvent(int32_t event) const;
  // The server's number of the form instance the object belongs to (0:
  // none); a form answers its own.
  virtual int32_t formNumber() const;
  // The nearest form at or above an object (the object itself when it is a
  // form); null for none.
  static tTWEXform* getForm(tTWEXobj* o);
  static const tTWEXform* getForm(const tTWEXobj* o);
  // The values of its component's properties the class keeps (id, value).
  std::vector<std::pair<int32_t, fldval>> storedProperties;
  // Its own enabled and active states and those of every container
  // (never for a background object), and its window not disabled by the
  // form's enableWindows.
  bool effectivelyActive() const;
  bool windowDisabled = false;
  // Makes the object active or enabled (not a background object): its
  // component and those of the objects below it are told whether they
  // are now enabled, and a current field among them that can no longer
  // take the focus stops being current.
  void setActive(bool on);
  void setEnabled(bool on);
  // Shows or hides it; hidden, it is no longer the current field.
  void setVisible(bool on);
  // The current field's notices to its component: it became the current
  // field (kBecameCurrent; a component answering true is owed the second),
  // it leaves it (kLeavingCurrent). The component's answer.
  static constexpr uint32_t kBecameCurrent = 0x4D0000, kLeavingCurrent = 0x4E0000;
  bool evAfter(uint32_t message);
  bool afterOwed = false;
  // The field style the object row names (0: none), and the look its
  // style gave: -1 (or empty) where the object keeps its own.
  int32_t fieldStyle = 0;
  struct styledlook {
    std::string fontName;
    int32_t fontSize = -1, fontStyle = -1, justification = -1;
    int64_t textColour = -1, foreColour = -1, backColour = -1, borderColour = -1;
    int32_t pattern = -1, borderStyle = -1;
  } look;
  // The object's user info (its line's column 9, attribute 1091), and the
  // flag of its row's column 13 bit 3 (attribute 1177).
  fldval userInfo;
  bool rowFlag = false;
  // Shows the variable of a name (attribute 443) at its class level;
  // false, nothing changed, when the form has none of that name.
  bool setDataName(const std::string& name);
  // Moves the object so that its left and top are the values (what a page
  // pane holds with it), or gives it a width and height.
  void moveTo(int32_t newLeft, int32_t newTop);
  void resizeTo(int32_t newWidth, int32_t newHeight);
  // Its own font as methods or the server set it (attributes 465 font
  // number in the instance's font table, 466 size, 467 style, 468
  // justification): drawn where no field style sets the look's.
  int32_t fontNumber = 0, fontSize = 0, fontStyle = 0, justification = 0;
  // The font family and size its text is drawn in (empty, 0: the default).
  std::string fontFamily() const;
  int32_t textSize() const { return look.fontSize > 0 ? look.fontSize : fontSize; }
  int32_t textJustification() const { return look.justification >= 0 ? look.justification : justification; }
  // Its own text description: the font named by its font number in the
  // instance's font table, its size, style, justification and text colour.
  void ownTextSpec(GDItextSpecStruct& spec) const;
  // Its font settings changed (attributes 465 to 468, 721): a field style
  // it has decides the look and is applied again; else its component gets
  // its own text description (message 1029).
  void fontMessage();
  // Where the look keeps a colour attribute (464 foreground, 416
  // background, 721 text); null for other attributes.
  int64_t* colourOf(int32_t attribute);
  const int64_t* colourOf(int32_t attribute) const;
  // The background theme, kept among the properties by this key.
  static constexpr const char* kThemeProperty = "#theme";
  // Properties the server set that the client has no own place for, by
  // number ("#n") or component property name.
  std::map<std::string, std::string> properties;
  // The control of a web component library that shows the object (the
  // object row names library and control), null for the client's own.
  std::unique_ptr<tTWEXextObj> ext;
  // A subform field is an object of its own class; null for any other.
  virtual tTWEXsubform* asSubform() { return nullptr; }
  virtual const tTWEXsubform* asSubform() const { return nullptr; }
  // The class a subform field shows (null: none, or not a subform).
  tTWEXform* shownClass() const;
  // The frame drawn round the object: none for border style 0.
  int32_t borderWidth() const { return look.borderStyle == 0 ? 0 : 1; }
  bool background() const { return number >= kFirstBackgroundNumber; }
  // A background picture (its row's type 72) is a picture object.
  static constexpr int32_t kTypePicture = 72;
  virtual bool isBackgroundPicture() const { return false; }
  // A background object without a component drawn into its container:
  // its text.
  virtual void paintBackgroundObject(_cairo* cr) const;
 private:
  // The component's answer to a focus or click question, as above.
  bool componentAllows(uint32_t question) const;
  // Its own active (enabled) state and that of every container.
  bool activeChain() const;
  bool enabledChain() const;
  // Tells the objects below the object whether they are enabled now (by
  // their active states alone, or by both).
  void tellBelow(bool activeOnly);
 public:
  bool contains(int32_t x, int32_t y) const { return x >= left && y >= top && x < left + width && y < top + height; }
  // A field shown, on its page and active may take the focus (be
  // clicked) when its component says so (told whether it is enabled); the
  // framework's own field when it is enabled too.
  bool canFocus() const;
  bool canClick() const;
  // What the object shows now (its variable's value, else its text).
  std::string shown() const;
  // Sets a property the server sent (number, or name when text). One the
  // object keeps no place for goes to its component (by name, or as the
  // component's property of the negated number), unless the component
  // itself sets it; what the component does not take is kept by name or
  // number.
  virtual void setProperty(const fldval& which, const fldval& value, bool toComponent = true);
  // A property by attribute number; false when the object has none.
  bool getProperty(int32_t attribute, fldval& out) const;
  // The same, else its component's property of the negated number (as
  // client methods read them; a component reading its own object's
  // attributes uses getProperty).
  bool askProperty(int32_t attribute, fldval& out) const;

  static constexpr int32_t kFirstBackgroundNumber = 16384;
};

// A page pane: its pages, the current one and the objects (by ident)
// shown in every page; each page's scroll positions.
class tTWEXpagePaneObj : public tTWEXobj {
 public:
  tTWEXpagePaneObj() { kind = eTWEXobjPagePane; }
  int16_t pageCount = 0, currentPage = 0;
  std::vector<int32_t> allPageIdents;
  // Shows one of its pages (1 to the count; false otherwise), telling the
  // host (message 104) unless quiet.
  bool setCurrentPage(int32_t n, bool quiet = false);
  // The page that holds an object of its own (0: none).
  int32_t paneNumber(const tTWEXobj& o) const;
  // Moves an object of the pane to a page; with store the page is its
  // own from then on (refused for an object shown in every page).
  bool paneNumber(tTWEXobj& o, int32_t page, bool store);
  bool objectInAllPanes(const tTWEXobj& o) const;
  // Puts the object into every page or takes it out (it goes back to
  // its own page).
  bool objectInAllPanes(tTWEXobj& o, bool all);
  // The pane's methods (936: every page, 937: the page) for an object of
  // its own; false for any other method. second is the second parameter,
  // null without one; result is 0 when the object is not the pane's.
  bool callPaneMethod(int32_t method, tTWEXobj* o, const fldval* second, fldval& result);
  // The flags of its row (kPaneVScroll, kPaneHScroll: its pages have
  // scroll bars), each page's positions, and the ranges and page sizes its
  // objects give it.
  static constexpr uint32_t kPaneVScroll = 1u << 25, kPaneHScroll = 1u << 26;
  uint32_t paneFlags = 0;
  std::vector<int32_t> pageHPos, pageVPos;
  int32_t hMax = 0, vMax = 0;  // the last unit of each range
  // The pixels of the pane's client area per page step (at least 1 unit).
  int32_t pageUnits(bool vertical) const;
  // The ranges from the pane's area and its objects; positions kept inside.
  void setScrollRanges() override;
  // Scrolls every page, or (not all) the current page alone, to a
  // position (clamped to the range): each page scrolls on its own, as a
  // scroll bar or a drag scrolls the page shown.
  void scrollPages(bool vertical, int32_t position, bool all = true);
  // The current page's position (0 without pages).
  int32_t scrollPosition(bool vertical) const override;
  // Its rectangle less the scroll bars it shows.
  void paneClient(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const override;
  // The thumb of a bar: its start and length along the bar.
  void thumb(bool vertical, int32_t& start, int32_t& length) const;
  // A page back or on by the side of the thumb.
  bool scrollBarClick(int32_t x, int32_t y) override;
};

// A background picture: the picture decoded once (premultiplied ARGB rows
// from the top; none when it cannot be read), drawn scaled to the object,
// or tiled at its own size (attribute 1014).
class tTWEXpictureObj : public tTWEXobj {
 public:
  bool isBackgroundPicture() const override { return true; }
  void paintBackgroundObject(_cairo* cr) const override;
  std::vector<uint32_t> picturePixels;
  int32_t pictureWidth = 0, pictureHeight = 0;
  bool pictureTiled = false;
};

// How much a container grew over the size its objects were laid out for:
// its width and height less those of its design.
struct tFloatInfo {
  int32_t growWidth = 0, growHeight = 0;
};

// The change states of a reference to an instance variable: not tracked,
// unchanged, altered (the whole value is sent), and for a list the
// current line changed, with the selection, or with the selection moved
// to it (only the line, and the selection, are sent).
enum eIVState : int32_t {
  eIVStateNone = 0,
  eIVStateUnchanged = 1,
  eIVStateAltered = 2,
  eIVStateLine = 3,
  eIVStateLineSelection = 4,
  eIVStateLineSelect = 5
};

// A reference to an instance variable of a form, or to a column of the
// current line of a list or row variable, and its change state. path is
// empty for a whole variable, else the variable's number and the column
// numbers joined by full stops ("3.2": column 2 of variable 3).
struct tTWEXdataRef {
  static constexpr int32_t kNothing = 0, kTaskVar = 1, kInstVar = 2;
  tTWEXform* form = nullptr;
  int32_t kind = kNothing;
  int32_t number = 0;  // 0 for a reference with a path
  eIVState state = eIVStateNone;
  std::string path;
  // The numbers of the path (the variable's alone without one).
  std::vector<int32_t> pathNumbers() const;
  // How the server names the variable: its number, with a column of a
  // list or row variable in the high 16 bits.
  int32_t getServerNotation() const;
  // Records a change: a deeper column's on the reference of its variable
  // and first column, states 3 to 5 there taken as 2; a column of a
  // variable altered whole stays as it is; a state not tracked changes
  // only when forced, an altered one stays altered and a line state gives
  // way only to altered. A whole variable altered sends no column of its
  // own apart.
  void setIVState(eIVState newState, bool force);
  // A tracked reference goes back to unchanged.
  void clearIVState();
  // Where the reference leads in its form's variables: the list whose
  // line holds the value and that line, the current line of each list its
  // path passes (null and 0 for a variable itself), and its column there
  // (the variable's number). For writing, a row without its line is given
  // it and a list without a current line gives its first. False where it
  // does not lead (and for a task variable).
  bool resolveCrb(lsttype*& row, int32_t& line, int32_t& column, bool forWrite) const;
  // The type there: the variable's declared one, or the list column's
  // (located as for writing when asked).
  bool getfinfo(finfotype& info, bool forWrite = false) const;
  // The value there; null where it does not lead.
  fldval* getfvalp(bool forWrite) const;
  // Assigns a value there, converted to the variable's declared type or
  // the list column's type (the field keeps a copy of its own); false
  // where the path does not lead.
  bool putfval(const fldval& value);
};

// A form is an object of its own: its kind is eTWEXobjForm for a top-level
// form and eTWEXobjSubform for the class a subform shows; its rectangle is
// the form's size at its own origin.
class tTWEXform : public tTWEXobj {
 public:
  tTWEXform(tTWEXinst* inst, int32_t number);
  ~tTWEXform() override;
  tTWEXform(const tTWEXform&) = delete;
  tTWEXform& operator=(const tTWEXform&) = delete;

  // Builds the objects from the class data (the class row's stored bytes)
  // and the list describing the instance variables; 0, or the result code
  // of data the client cannot read (kTWEXunknownReply), also for a field
  // that names a container the form lacks.
  int32_t construct(const uchar* classData, int32_t length, lsttype* varDefinitions);
  // A form the server sent made: its number, its class data, its
  // variables' values and definitions; null, with result the code of
  // data the client cannot read, when it cannot be built.
  static std::unique_ptr<tTWEXform> make(tTWEXinst* inst, int32_t number, const std::vector<uchar>& classData,
                                         const std::vector<uchar>& values, lsttype* definitions, int32_t& result);

  tTWEXinst* inst() const { return mInst; }
  // The server's number of the form instance.
  int32_t formNumber() const override { return mNumber; }
  // Every object of the form in the order of its lists (fields, then
  // background objects, then those components made): an index of the
  // objects its child lists hold.
  const std::vector<tTWEXobj*>& objects() const { return mObjects; }
  tTWEXobj* findObject(int32_t number) const;
  // Takes an object a component made inside its own (it goes with the
  // form); null when the form holds as many objects as it may.
  tTWEXobj* adoptObject(std::unique_ptr<tTWEXobj> obj);
  // --- the objects as a tree ---
  // The objects a container holds itself (null: the form), background
  // objects first, each kind in the order of its list.
  std::vector<tTWEXobj*> children(const tTWEXobj* container) const;
  // The objects below root (null: the form) depth first: the one after
  // (or before) the given one, from null the first (or the last) child;
  // null at the end and for an object not below root. The objects of a
  // subform are entered only with all. Backwards a container comes before
  // the objects it holds.
  tTWEXobj* nextChildAll(const tTWEXobj* root, const tTWEXobj* after, bool all) const;
  tTWEXobj* prevChildAll(const tTWEXobj* root, const tTWEXobj* before, bool all) const;
  using tTWEXobj::nextChildAll;
  using tTWEXobj::prevChildAll;
  // The docked objects of a container (null: the form) take the strips of
  // its area their docking positions name, in the order of the positions,
  // the last of them (the body) what is left.
  void layoutDocked(const tTWEXobj* container);
  // The same for the form and every page pane.
  void layoutAllDocked();
  tTWEXobj* findObjectByName(const std::string& name) const;
  // The field of a class level that an object row's container number names.
  tTWEXobj* findContainer(int32_t level, int32_t number) const;
  // The front-most visible field at a point of the form.
  tTWEXobj* objectAt(int32_t x, int32_t y) const;
  // The host's area for the form changed size: the form takes it (never
  // below the least size) and its floating objects follow.
  void resize(int32_t width, int32_t height);
  // A subform's class shown in the rectangle its field was given: the form
  // takes that size, and its floating objects follow the difference from
  // its design's size (what its objects take without a design).
  void fitInto(int32_t width, int32_t height);
  // The objects of the form's own follow its growth over the size they
  // were laid out for (those a page pane holds follow the pane).
  void floatChildren(const tFloatInfo& grown);
  const std::string& title() const { return mTitle; }
  // The objects Return or Enter (OK key) and Escape (cancel key) act on,
  // by name or ident as the class's header names them (attributes 980 and
  // 985); empty: none.
  std::string okKeyObject, cancelKeyObject;
  // The object that stays enabled while the form's fields are disabled
  // (attribute 1045), by name or ident as the header names it.
  std::string keptEnabledObject;
  // The class's first current field (its header's column 20): for a
  // top-level form the field number in the low 16 bits (0: the first entry
  // field), for a subform's class the negated number of the field the
  // focus moves to when the class comes.
  int32_t initialField = 0;
  // The class's event flags (its header's column 43): with kFlagTopEvent
  // the form is sent event -77 each time it becomes the top form, and that
  // is the one event a form itself can send.
  static constexpr int32_t kEvBecameTop = -77;
  static constexpr uint32_t kFlagTopEvent = 1;
  uint32_t eventFlags = 0;
  bool canSendEvent(int32_t event) const override;
  // The attribute that tells whether the library asks for calculation
  // errors.
  static constexpr int32_t kAttCalcErrors = 1139;
  // The form's own attributes the client keeps (980, 985, 1045, the bars
  // 409 and 410, the skin 1054 and 1055; read only: 1139 whether the
  // server asks for calculation errors, 25 the form's number) set or read;
  // false for other attributes.
  bool setFormProperty(int32_t attribute, const fldval& value);
  bool getFormProperty(int32_t attribute, fldval& out) const;
  // A property the server sets on the form: one of its own, else its text
  // is its title and what it keeps no place for is kept by name or number.
  void setProperty(const fldval& which, const fldval& value, bool toComponent = true) override;
  // An object named by its name or, when the text is a number, its ident;
  // null for an empty text or no such object.
  tTWEXobj* getObjectByNameOrIdent(const std::string& text) const;
  // The object of an ident below start (null: the form), not entering
  // subforms; null when none.
  tTWEXobj* findChildByIdent(int32_t ident, const tTWEXobj* start) const;
  void setTitle(const std::string& t) { mTitle = t; }

  // --- instance variables ---
  struct ivar {
    std::string name;
    int32_t level = 0;
    int32_t type = 0, subtype = 0, length = 0;
    int32_t numberInLevel = 0;  // its column in its level's definition
    fldval value;
  };
  // The variable of a column of a class level's definition.
  ivar* findIvar(int32_t level, int32_t numberInLevel);
  // The variable of a server number (1 up over all levels), of a name
  // (ignoring case), null when none.
  ivar* findIvar(int32_t number);
  ivar* findIvar(const std::string& name, int32_t* number = nullptr);
  // The variable of a name an object of a class level may show: one of
  // that level or of the form's own; null when none.
  ivar* findIvarAtLevel(int32_t level, const std::string& name);
  // --- references to the variables and their change states ---
  // The reference of a kind, number and path (null: none), made in state 0
  // when the form has none; of a server's identification (a variable
  // number, or its low half the variable and its high half a column); of
  // the name a class level's object or method gives; null for a name that
  // does not resolve.
  tTWEXdataRef* getDataRef(int32_t kind, int32_t number, const std::string* path);
  tTWEXdataRef* getDataRef(int64_t serverId);
  tTWEXdataRef* getDataRef(int32_t level, const std::string& name);
  // The reference of the variable a class level declares as its column
  // classNumber; null when it declares none.
  tTWEXdataRef* getDataRef(int32_t level, int32_t classNumber);
  // Resolves a variable's name ("$cinst." first is skipped, "$ctask" never
  // resolves), a number or the first variable of that name at the level or
  // above, then the columns of the lists it holds by name, number or "C"
  // and a number: its kind, its number and the path of the columns (empty
  // for the variable alone).
  bool resolveVarNotation(int32_t level, const std::string& name, int32_t& kind, int32_t& number,
                          std::string& path);
  // The variable a reference names, or its value where the path leads (the
  // column of the current line of each list passed); null where it does
  // not lead.
  const fldval* refValue(const tTWEXdataRef& ref) { return ref.form == this ? ref.getfvalp(false) : nullptr; }
  // A variable changed on the client: its reference takes the state (the
  // components' own states are forced), and whether it, or a column of it,
  // is to be sent.
  void markAltered(const ivar* v, eIVState state = eIVStateAltered);
  bool altered(const ivar* v) const;
  int32_t ivarNumber(const ivar* v) const { return static_cast<int32_t>(v - mIvars.data()) + 1; }
  // Sets a variable the server sent (by name when text, else by number,
  // whose bits 16 up name a column of a row variable); its altered state is
  // cleared. False when the form has no such variable.
  bool assignIvar(const fldval& which, const fldval& value);
  // The user changed what the object shows: its variable takes the text
  // and is marked altered.
  void userChanged(tTWEXobj* obj, const std::string& text);
  // Adds a row 18 per altered variable to an outgoing message, clearing
  // the altered states: those of all forms shown together (the top-level
  // form and its subforms).
  void addAlteredIvars(lsttype* message);
  // The values of the form's own variables from their stored data (the
  // rows of the levels one after the other; the form's own first).
  void setIvarsData(const uchar* data, int32_t length);
  // The same, and first, when given, the variables' new definitions (the
  // list the form was made with): a variable keeps the value of its
  // number, and every reference stops being tracked.
  void setInstVarsData(const uchar* values, int32_t length, lsttype* definitions);
  size_t ivarCount() const { return mIvars.size(); }
  // The variables as a record definition (their names and types, the
  // form's own first, then each class level's) and their values as a row
  // of it: made from the variables at each call, valid until the next
  // (a new definition also ends the row); null without variables.
  rdeftype* InstVarsRdef();
  crbtype* InstVarsCrb();
  // The objects take the looks of the field styles they name.
  void applyStyles();
  // The component objects made (once the form's variables are known) and
  // given the values of the variables they show: all of them, or those
  // showing the variable of that name.
  void constructComponents();
  void refreshComponents(const std::string& ivarName = std::string());
  // The icon pages the form holds (its instance's manager counts them),
  // each attached as it comes.
  std::vector<tTWEXiconPages::page*> iconPages;
  void addBmpPage(tTWEXiconPages::page* page) { iconPages.push_back(page); }

  // --- client-executed methods ---
  // A method the server marked to run on the client: whose it is (0 the
  // form, else the field's number), its class level, its identifier (the
  // attribute number of its name) and operation, the numbers the server
  // knows it by, its checked lines and its local variables.
  struct clientMethod {
    int32_t field = 0;
    int16_t level = 0;
    std::string name;
    int32_t id = 0, op = 0, idA = 0, idB = 0;
    std::vector<uchar> lines;
    std::shared_ptr<rdeftype> locals;
    // The lines as the executor read them, made on first use.
    mutable std::shared_ptr<twexec::program> program;
  };
  // Takes the methods list of the class data (0, or kTWEXunknownReply for a
  // list the client cannot read: lines that run past their method's end).
  int32_t setMethods(const fldval& list);
  // The method of an object (null: the form itself) within class levels,
  // by identifier (0: by name) and operation; lower levels first, the
  // first of a level. A subform of the form the form has no method for
  // passes the search on to the class it shows (as that form's own, at any
  // level). False when none is found (info left alone).
  bool findMethod(tTWEXobj* obj, int32_t lowLevel, int32_t highLevel, int32_t id, const std::string* name, int32_t op,
                  method_info& info);
  size_t methodCount() const { return mMethods.size(); }

  // What the form holds of the class it shows: its number and name, its
  // variables, methods, references and objects (the first of its child
  // list and the index), the names its keys act on, the header's look and
  // the scroll state. A subform's record keeps them while another class
  // shows.
  struct classLists {
    int32_t number = 0;
    std::string className;
    std::vector<ivar> ivars;
    std::shared_ptr<rdeftype> ivarsRdef;
    std::shared_ptr<crbtype> ivarsCrb;
    std::vector<clientMethod> methods;
    std::list<tTWEXdataRef> dataRefs;
    tTWEXobj* firstChild = nullptr;
    std::vector<tTWEXobj*> objects;
    std::string okKeyObject, cancelKeyObject, keptEnabledObject;
    int32_t initialField = 0;
    uint32_t eventFlags = 0;
    std::vector<tTWEXiconPages::page*> iconPages;
    uint32_t scrollFlags = 0;
    int32_t hPos = 0, vPos = 0, hMax = 0, vMax = 0;
    int32_t designWidth = 0, designHeight = 0, extentWidth = 0, extentHeight = 0, width = 0, height = 0;
    int64_t backColour = -1;
    int32_t skinIcon = 0, skinMode = 0;
    std::string title;
    bool ready = false;
    // Deletes the objects it holds (those of a class kept apart).
    void deleteObjects();
  };
  // Exchanges the class it shows with the lists given; the objects and
  // references that come are the form's from then on.
  void swapClass(classLists& other);

  // --- subforms ---
  // The subform object that shows the form (null: a top-level form), and
  // the class it shows there. A form held so is of kind eTWEXobjSubform.
  tTWEXsubform* holder = nullptr;
  void setHolder(tTWEXsubform* o);
  std::string className;
  // The form of a number shown, or kept hidden, in a subform of this form
  // or of its subforms, and whether a form is this one or one held so.
  tTWEXform* findSubform(int32_t number) const;
  bool holds(const tTWEXform* form) const;
  // Whether the form is a class a subform keeps hidden (or sits in one).
  bool hidden() const;
  // The subform objects of the form that name a class.
  std::vector<tTWEXobj*> subformsToOpen() const;
  // The objects of the form in the order Tab takes them, the objects of
  // the class a subform shows in the subform's place.
  void tabOrder(std::vector<tTWEXobj*>& out) const;
  // The form shown in no subform that shows this one (itself when none).
  const tTWEXform* outermost() const;

  // --- the chain of open forms ---
  tTWEXform* next = nullptr;
  // The current field when the form last stopped being the top form, by
  // the number of its form (this one or a subform's class) and its ident;
  // 0: none.
  int32_t savedFieldForm = 0, savedFieldIdent = 0;
  bool ready = false;          // queued events for the form may run
  bool closeRequested = false;
  // The form drawn into a Cairo context at its origin (twexpaint.cpp):
  // its background (left out for a subform's class that shows the theme's,
  // which is its holder's), its objects, its scroll bars.
  void paint(_cairo* cr, bool ownBackground = true) const;
  // Its background alone over its area: its colour, then its skin.
  void paintBackground(_cairo* cr) const;
  void paintSkin(_cairo* cr) const;

  // --- the form's own scroll bars (its header's style row: kFormVScroll,
  // kFormHScroll; attributes 409 and 410) ---
  static constexpr uint32_t kFormVScroll = 16, kFormHScroll = 8;
  static constexpr int32_t kFormBarWidth = 15;
  uint32_t scrollFlags = 0;
  // The positions and the ranges' last units, in units of 8 pixels.
  int32_t hPos = 0, vPos = 0, hMax = 0, vMax = 0;
  // The area the objects show in: the form less its bars.
  int32_t clientWidth() const;
  int32_t clientHeight() const;
  // The units of a page along a bar (at least 1), and the last position
  // before the page runs past the range's end.
  int32_t pageUnits(bool vertical) const;
  int32_t lastPosition(bool vertical) const;
  // The ranges from the largest right and bottom edges of the form's own
  // objects; positions kept inside.
  void setFormScrollRange();
  void setScrollRanges() override { setFormScrollRange(); }
  // Scrolls along a bar by a scroll code: 0 and 1 a unit back or on, 2 and
  // 3 a page, 4 and 5 to the signed low 16 bits of position, 6 the start,
  // 7 the end; 8 is not handled (false), any other code goes to 0.
  bool scroll(bool vertical, uint32_t code, uint32_t position);
  int32_t scrollPosition(bool vertical) const override {
    return (scrollFlags & (vertical ? kFormVScroll : kFormHScroll)) ? (vertical ? vPos : hPos) : 0;
  }
  // Switches a bar on or off (the window keeps its size).
  void setScrollBar(bool vertical, bool on);
  // A click on one of the bars: a page back or on by the side of the
  // thumb; false off the bars.
  bool scrollBarClick(int32_t x, int32_t y) override;
  // The thumb of a bar: its start and length along the bar.
  void thumb(bool vertical, int32_t& start, int32_t& length) const;
  // Scrolls until an object of the form's own shows.
  void scrollToView(const tTWEXobj& o);

  // --- enabling (while the server's debugger holds the client) ---
  // Disables (enable false) or enables again the windows of the fields of
  // the form and of the classes its subforms show, all but those of the
  // kept-enabled objects; a form naming none disables its own window
  // (disabled). Disabling twice and enabling once gives back exactly the
  // windows that were enabled before.
  void enableWindows(bool enable);
  bool disabled = false;
  // The messages the form's window takes: 1028 (its look changed: the
  // host redraws the whole form) and 1067 (its windows enabled, wParam
  // nonzero, or disabled). Any other is left alone (0).
  static constexpr uint32_t kMsgAppearance = fldwndmsgs::kMsgFillChanged, kMsgEnableWindows = 1067;
  intptr_t windowMessage(uint32_t message, uintptr_t wParam);

  // --- its look: the header's background colour (-1: the system's), and
  // the skin drawn over it (attributes 1054 and 1055: an icon id, 0 none,
  // and the mode: 128 tiled, 64 stretched, else placed by its bits) ---
  int64_t backColour = -1;
  int32_t skinIcon = 0, skinMode = 0;
  // The instance's open tool tip, when it is over this form (twextip.cpp).
  // A drag from this form: its target's frame and its image at the mouse.
  void paintDrag(_cairo* cr) const;

 private:
  // The objects of a list of the class data (fields or background
  // objects), each linked to its container once both lists are read.
  int32_t makeChildren(lsttype* fields, int32_t kind);
  // The variables of a definitions list (none for null).
  void loadIvarDefinitions(lsttype* definitions);
  // Puts an object into its container's child list: a background object
  // after the others before it, a field at the end.
  void linkChild(tTWEXobj* o);
  // A page pane's pages and the objects it shows in every page, from its
  // object record.
  static void readPagePane(tTWEXpagePaneObj& obj, crbtype* rec);
  // A picture object's picture and tiling, from its object record.
  static void readPicture(tTWEXpictureObj& obj, crbtype* rec);
  // The scroll bars, design rectangle, colour and skin of the header.
  void readHeaderLook(crbtype* head);
  // The altered variables of the form and of the subforms below it (the
  // classes they show and keep).
  void addAlteredTree(lsttype* message);
  // The events the server asked for, from the component property row.
  static void readEvents(tTWEXobj& obj, crbtype* rec);
  // The component property values the class keeps, from the same row.
  static void readStoredProperties(tTWEXobj& obj, crbtype* rec);
  static constexpr int32_t kMaxEvents = 1024;
  tTWEXinst* mInst;
  int32_t mNumber;
  std::vector<tTWEXobj*> mObjects;
  std::vector<ivar> mIvars;
  // The references made, the newest first.
  std::list<tTWEXdataRef> mDataRefs;
  friend struct tTWEXdataRef;
  // A definition of the variables: the first count of them (all: -1), a
  // character variable of the length given.
  static bool defineIvars(rdeftype& def, const std::vector<ivar>& vars, size_t count, int32_t charLength);
  std::shared_ptr<rdeftype> mIvarsRdef;
  std::shared_ptr<crbtype> mIvarsCrb;
  std::vector<clientMethod> mMethods;
  // The fields enableWindows disabled (form number, ident), kept until it
  // enables them again; whether such a list is held.
  std::vector<std::pair<int32_t, int32_t>> mDisabledFields;
  bool mHoldsDisabled = false;
  // The header's design rectangle (0 wide: none).
  int32_t mDesignWidth = 0, mDesignHeight = 0;
  // What its objects take with the margin round them (before the least
  // size a form is given).
  int32_t mExtentWidth = 0, mExtentHeight = 0;
  std::string mTitle;
};

// What a subform keeps of a class it showed, with the multiple-classes
// option, to show it again without asking the server: its form number and
// class name, and while another class shows (kept), the class's lists:
// its variables, methods, references and objects (hidden), which it then
// owns. While its class shows they are the subform's.
struct tTWEXmultiForm {
  tTWEXmultiForm() = default;
  ~tTWEXmultiForm();
  tTWEXmultiForm(const tTWEXmultiForm&) = delete;
  tTWEXmultiForm& operator=(const tTWEXmultiForm&) = delete;
  std::unique_ptr<tTWEXmultiForm> next;
  int32_t formNumber = 0;
  std::string className;
  bool kept = false;
  tTWEXform::classLists lists;
};

// A subform field: the form class it shows (empty: none), and once the
// server sent one, the form that shows its classes in the field's
// rectangle (one form for every class it shows).
class tTWEXsubform : public tTWEXobj {
 public:
  tTWEXsubform() { kind = eTWEXobjSubform; }
  ~tTWEXsubform() override;
  // Takes its options, the parameters and the class the design names from
  // its object row (the class is asked for once the form is made).
  void construct(crbtype* objectRow);
  tTWEXsubform* asSubform() override { return this; }
  const tTWEXsubform* asSubform() const override { return this; }
  std::string subformClass;
  std::unique_ptr<tTWEXform> subform;
  // With the multiple-classes option (attribute 1042, its row's column 13
  // bit 0x04000000) a record of each class shown, the newest first.
  bool multipleClasses = false;
  std::unique_ptr<tTWEXmultiForm> records;
  // The record that keeps the class of a form number hidden (null: none).
  tTWEXmultiForm* keptRecord(int32_t formNumber) const;
  // While it lives, a kept class's lists are the form's (not shown); the
  // class shown has them back after.
  class recordShown {
   public:
    recordShown(tTWEXsubform& sub, tTWEXmultiForm& record);
    ~recordShown();
    recordShown(const recordShown&) = delete;
    recordShown& operator=(const recordShown&) = delete;
   private:
    tTWEXsubform& mSub;
    tTWEXmultiForm& mRecord;
    tTWEXform::classLists mShown;
  };
  // Runs with a kept class's lists as the form's so.
  void withRecord(tTWEXmultiForm& record, const std::function<void(tTWEXform&)>& run);
  // Whether it shows the theme's background (attribute 536, its row's
  // column 13 bit 0x800), and the parameters value last set (579).
  bool themeBackground = false;
  fldval subformParameters;
  // Set while the class the design names is awaited: it shows in the
  // field's own rectangle; a class switched to resizes the field (its
  // position kept) to the class's rectangle and border.
  bool subformKeepSize = false;
  // Shows another class (attribute 539): with multiple classes the class
  // shown goes into its record and a recorded class of the name comes
  // back, else every record is dropped with the class shown; a class not
  // recorded is asked of the server. With multiple classes an empty name
  // changes nothing.
  void setSubformClass(const std::string& name);
  // The steps of a switch: the class shown into its record (made at the
  // head when none has its number), its objects hidden when asked, and the
  // subform cleared; the record given (null: the one of the class name)
  // shown again (false: none), its objects shown when asked; the class
  // shown given up (kept where a record holds it; the name emptied when
  // asked); every record dropped, the forms they keep with them.
  void saveMultiForm(bool hide);
  bool setMultiForm(tTWEXmultiForm* record, bool show);
  void clearMultiForm(bool emptyName);
  void deleteMultiForms();
  // Whether a record has that form number.
  bool findMultiForm(int32_t formNumber) const;
  // The class the server sent for it shown (built as a form of its own,
  // whose lists the subform's form takes; the one shown before given up):
  // unless the design's size is kept, the field takes the class's size
  // and border, its position kept; else the class fits the field.
  tTWEXform* setClass(std::unique_ptr<tTWEXform> shown);
  // Hides the objects of the class shown (each remembers whether it was
  // visible, and a docked one its docking position, leaving the docked
  // layout) or shows again those that were.
  void showHideChildren(bool show);
};


// What a method lookup found: the form and the object whose method it is
// (null: the form's own), the method, the class level it was found at and
// the two numbers the server knows it by.
struct method_info {
  tTWEXform* form = nullptr;
  tTWEXobj* object = nullptr;
  const tTWEXform::clientMethod* method = nullptr;
  int32_t level = 0;
  int32_t idA = 0, idB = 0;
};
