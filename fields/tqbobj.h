#pragma once
// Background objects: the static decorations of a window class (texts,
// labels, lines, rectangles, rounded rectangles, ovals, borders), each a
// small object with no window of its own that its owner field (the
// window's field) makes from the class's object records and paints onto
// its own window beneath its fields. Pictures are drawn scaled or tiled;
// component objects are held and sized but not drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "fields/defaultcolours.h"
#include "fields/fieldstyles.h"
#include "platform/types.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/pixmap.h"

class crbtype;
struct locptype;
class tqappfile;
class tqfld;
class tqitemref;
class valpasstype;

struct BOBJcreateStruct;  // fields/bobjmake.h

class tqbobj {
 public:
  static constexpr uint32_t kTag = 0x424F424A;  // BOBJ
  // Kinds.
  static constexpr int16_t kText = 64, kRoundRect = 68, kOval = 69, kLine = 70, kRect = 71, kPicture = 72;
  static constexpr int16_t kBorder = 73, kLabel = 74, kComponent = 75;
  static constexpr int16_t kFirstKind = 64, kLastKind = 79;
  // The fill pattern that fills nothing, and the one that fills with the
  // background colour.
  static constexpr uint16_t kNoFill = 15, kSolidBack = 1;
  // Flags.
  static constexpr uchar kFlagDesign = 0x01, kFlagOwnWindow = 0x02, kFlagIsField = 0x08, kFlagReport = 0x10;
  static constexpr uchar kFlagFlippedH = 0x20, kFlagFlippedV = 0x40, kFlagPictureCache = 0x80;
  // kMoreOffPane: the object stands on a pane of a tab pane that is not
  // shown (the pane sets it; the object's own visibility is kMoreHidden).
  static constexpr uchar kMoreTiled = 0x01, kMoreHidden = 0x02, kMoreOffPane = 0x04;
  // The border styles of a raised and a sunken line.
  static constexpr int16_t kLineRaised = 6, kLineSunken = 7;
  // The extended style bit of a window that shows what is behind it.
  static constexpr uint32_t kExTransparent = 0x20000;

  tqbobj();
  virtual ~tqbobj();
  tqbobj(const tqbobj&) = delete;
  tqbobj& operator=(const tqbobj&) = delete;
  // Takes over another object, as moving an object from one owner's
  // objects to another's does (fields/bobjcopy.cpp): its unique number
  // (so that notation references to it stay valid), kind, record number,
  // ident, place, float edges, colours, pattern, border, text, owner,
  // window, style and library; its design, own-window, flip and
  // picture-cache flags and its tiling; a copy of its text, calculation
  // and picture; and its component and its style's save line (the values
  // the style replaced), which the source loses. The copy's own save line
  // is freed and it has no cached picture; its inheritance word, report,
  // is-a-field and hidden flags and its user information stay as they
  // were.
  tqbobj& operator=(tqbobj& from);
  // Clears the object: its text, calculation, picture, cached picture,
  // component and style go, and its ident and unique number become 0, so
  // that no notation reference matches it any more.
  tqbobj& operator=(qniltype);
  // Forgets, without freeing or telling it, the object's component and
  // its style binding, once another object took them over; its text,
  // calculation and picture are emptied and its cached picture and any
  // style save line still its own freed (nothing else ever holds them).
  void setnull();

  // True while the object lives (a freed one is never read).
  static bool isValid(const tqbobj* object);

  // Makes the object of a background-object record (its kind, place, size,
  // colours, pattern, line style, border, font, text, float edges);
  // false, with the object left as it was, for a record whose kind is not
  // a background object's or whose columns hold no usable value.
  bool makeBasics(crbtype* record, tqappfile* lib);
  void setDefaults();
  // Makes object (constructed when null, and then invalidated in its
  // window) for a window instance or the class editor from its record: the
  // creation record gives its ident, number, owner and window, design
  // state, inheritance mark and user info; its rectangle is the record's,
  // scaled for the library (outside design), moved by the creation
  // record's offset and by an enclosing subwindow's change of size, and
  // put into the owner's child coordinates in design, unless the creation
  // record gives it (which it then holds). False, with a new object
  // deleted and object null again, for a record that is no usable
  // background object's.
  static bool makeobj(tqbobj*& object, BOBJcreateStruct* create, tqappfile* lib, const locptype& loc,
                      crbtype* record);
  // The same for the report editor: the rectangle given, nothing scaled.
  static bool makeobj(tqbobj*& object, const qrect& rect, tqappfile* lib, const locptype& loc, crbtype* record);
  // Writes the object into its record, the reverse of makeobj: the sizes
  // and fonts go back to the library's design sizes; keepPosition leaves
  // the place and size columns as they are. A kind 5 picture is stored
  // compressed.
  void saveobj(crbtype* record, uchar keepPosition);
  // The library whose fonts and scaling the object's record refers to.
  tqappfile* library = nullptr;
  // A text, label or component object's font from its record (column 16,
  // an entry of the library's fonts and a size), scaled for the library.
  void readfont(crbtype* record, tqappfile* lib);

  // Paints the object into the context (the owner's window's client
  // coordinates). Hidden objects paint nothing outside design.
  void paint(HDCstruct* dc);

  // The painters, also used where objects are printed. Colours are the
  // fill's background and foreground, its pattern, and the colour behind
  // a frame (the background of a patterned pen). A rectangle framed by a
  // pen is filled inside the frame; rounded rectangles and ovals under a
  // pen wider than 1 are filled 2 pixels in.
  static void paintRect(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                        uint16_t pattern, uint32_t frameBack);
  static void paintRndRect(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                           uint16_t pattern, uint32_t frameBack);
  static void paintOval(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                        uint16_t pattern, uint32_t frameBack);
  // A line from (left, top) to (right, bottom); border styles 6 and 7
  // draw it raised or sunken: the line in the pen colour and beside it,
  // one pixel down and right (6) or up and left (7), a lighter line.
  static void paintLine(HDCstruct* dc, const qrect& r, const WNDborderStruct& border);
  // The lighter colour of a raised or sunken line drawn in colour.
  static uint32_t lighterLineColour(uint32_t colour);

  // The colour behind the object: that of the field it lies on (climbing
  // to the fields whose background is their parent's), else its own; the
  // background colour when that fill is plain, else the foreground.
  uint32_t getBorderBackColor() const;
  // An object that is a field and fills its area hides what is behind
  // it; every other shows it.
  uchar isTransparent() const;
  // A text or a label filled with the default background fills nothing:
  // the window it stands on shows behind its words.
  bool plaintext() const;
  // The transparent bit of the object's own window follows isTransparent.
  void checkTransparency();

  // The user information: a copy (an empty character value when none);
  // an empty value removes it.
  void getUserinfo(fldval& out) const;
  void setUserinfo(const fldval& value);

  // A picture object's picture (the bytes of its stored value), and the
  // pixmap it is drawn from while the picture cache or tiling is on.
  std::string picture;
  void setpicture(const std::string& bytes);
  void clearCachedPicture();
  bool hascachedpicture() const { return mCached != nullptr; }
  bool shown() const { return !(moreflags & (kMoreHidden | kMoreOffPane)) || (flags & kFlagDesign); }
  // The area the object covers (a line's grown by its pen).
  qrect area() const;
  // The object's area in its window needs painting (a raised or sunken
  // border a pixel further); an object in a window of its own has its
  // parent redraw that window's place.
  void inval();
  // r moved by the scroll position of the field whose window is w (its
  // place from the scroll range's start, times the field's scroll unit);
  // unchanged for a window of no field.
  static void offsetForScroll(HWNDstruct* w, qrect& r);
  // The edges named by the float edges follow a change of size.
  void floatObj(int32_t dx, int32_t dy);
  void setFlipped();
  // Swaps the sides of r that the flip flags name (a normal rectangle
  // into the stored orientation and back).
  void flippRect(qrect& r) const;
  // A line's window rectangle from its rectangle (grow) or back; other
  // kinds unchanged.
  void adjForLine(qrect& r, bool grow) const;

  int16_t kind = 0;
  int32_t ident = 0;
  int16_t recordnumber = 0;
  // 0, or for an object of a superclass its record there and, from bit
  // 16, its class level.
  int32_t inheritance = 0;
  qrect rect{0, 0, 0, 0};
  uint32_t floatedges = 0;
  uint32_t backcolour = 0x8000002E;
  uint32_t forecolour = 0x8000002F;
  uint16_t pattern = kSolidBack;
  WNDborderStruct border;
  GDItextSpecStruct text{qfnt{}, 0, 0, 0x80000008};
  defaultcolours storeddefaults;  // the colours the record stores as the default
  tqfld* owner = nullptr;
  HWNDstruct* window = nullptr;
  std::string data;  // the text of a text object or a label (platform set)
  // A text object's text as stored: literal text whose square-bracket
  // parts are calculations, tokenised (empty for a label, or a text kept
  // as typed). Outside design these parts show their values, worked out
  // where the owner field's calculations run; data shows them as written.
  fldval calc;
  // The text a text or label object shows now.
  std::string showntext() const;
  // Where the object's calculations run: the owner's location at the
  // object's class level (bits 16 on of its inheritance word), so that an
  // object of a superclass works there. False without a valid owner or
  // when the owner's calculations run nowhere.
  bool levellocp(locptype& loc) const;
  uchar flags = 0;
  uchar moreflags = 0;
  uint32_t tag = kTag;
  int32_t unique = 0;
  // The field style the object is bound to, and the library whose style
  // table the binding refers to (null: none).
  STYstyleCache style;
  tqappfile* stylelib = nullptr;
  // Binds the style of a number of the class's library (column 47 of its
  // record) as lib numbers it, and gives the object the style's values.
  void bindstyle(int32_t number, tqappfile* lib, tqappfile* classLib);
  // The field style requests (1 bind by name, 2 by number, 3 apply a mask,
  // 4 the style changed, 5 it was deleted, 8 the style number); 0 without
  // a style library or for another request.
  virtual intptr_t fieldStyles(uint32_t request, intptr_t argument);
  // Requests 6 (before the object is saved: its own values back, drawing
  // of its window off) and 7 (after: the style's values again, drawing
  // on; or, for a style that gives no custom properties with a record as
  // argument, the object's own values into that record). 1; 0 without a
  // style table.
  intptr_t saveStyles(uint32_t request, intptr_t argument);
  // The field the object lies on: its owner, or the owner's parent when
  // the owner is the field that shows the object in the class editor.
  tqfld* parent() const;
  // A component object's library and control (columns 45 and 46), kept
  // as named even when no such component is loaded.
  std::string complibrary, compcontrol;
  // Attaches the component a component object names (its library and
  // control), made and loaded from record: without such a component the
  // object draws nothing. Calls of the component carry wParam 0x8000 (a
  // background object) and the object's instance number as window.
  void makeExtBObj(crbtype* record);
  bool hascomponent() const { return mComp != nullptr; }
  // The object's instance number in its component (0: none).
  int32_t compinstance = 0;
  // A message to the object's component; 0 without one. While it runs the
  // object is the one its component is called for (callingcomponent).
  intptr_t callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The background object whose component is being called (the innermost
  // call), null outside such a call.
  static tqbobj* callingcomponent();
  // The component draws the object in r: the clip set to r, the paint
  // record (the context, no erase, r) sent with message 0x230000.
  void paintExtBObj(HDCstruct* dc, const qrect& r);
  // Whether the component says the object hides what is behind it.
  bool componentOpaque();
  // A property or method of the object's component by name ("$value"),
  // with request a and sub-item b; false when there is no component or it
  // has no such name.
  bool udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params, fldval& result);
  // The live objects, in no order.
  static std::vector<tqbobj*> livelist();

  // Notation of the object (get 0, assign 9, can assign 10): its ident
  // (1), a redraw (327), place and size (401 to 404), colours (416, 464,
  // 721), line colour (720), text (444), text style and justification
  // (467, 468), fill pattern (417), kind (441),
  // visibility (446), font size (466) and float edges (470; lists, 29,
  // of the kinds and float edges). True
  // when handled; result holds the answer (1 or 0 for an assignment).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result);
  // The per-row overrides of an object's attributes: operation 1 turns a
  // stored value into its notation form, 2 checks a notation value and
  // turns it into its stored form (false: refused), 3 gives the object
  // the stored value and hands back the one it had (so applying twice
  // undoes). Colours, pattern, text, picture, visibility, font, size,
  // text style, justification, line and border style; false for others.
  bool udException(short operation, short attribute, fldval& value);

 private:
  // The handlers of udAttrib's attributes (fields/bobjattr.cpp).
  friend struct tqbobjattrs;
  // The font (as designed), text style, text colour and justification of
  // spec into the record.
  void writetext(crbtype* record, const GDItextSpecStruct& spec) const;
  bool istextual() const { return kind == kText || kind == kLabel; }
  void paintpicture(HDCstruct* dc, const qrect& r);
  // The grey frame an object shows in design around r.
  void designframe(HDCstruct* dc, const qrect& r) const;
  // The picture's pixmap: the cached one, else one made now into made
  // (which the caller frees); null when none can be made of the data (a
  // PNG, or a stored picture of a kind the drawing layer decodes).
  HPIXMAP picturepixmap(HPIXMAP& made);
  HPIXMAP mCached = nullptr;
  // The component of a component object: sent the destroy message once
  // and freed.
  struct compinfo;
  compinfo* mComp = nullptr;
  void dropcomponent();
  // Gives the style table back the line of values the object's style
  // replaced, if it holds one.
  void dropsaveline();
  std::unique_ptr<fldval> mUserinfo;
  // The attributes of pictures, fonts, line and border styles, the
  // container, the component's names, the style and the user info.
  bool udAttribMore(tqitemref* item, short attribute, short operation, fldval& v, bool given, tqappfile* lib,
                    valpasstype& params, fldval& result);
  // A height or width assigned: what the object takes of n.
  int32_t assignedsize(int32_t n, bool vertical) const;
  // The pen of line style n (1 to 16) at the pen's colour; a line with a
  // window of its own moves that window to enclose the new pen.
  void setlinestyle(int32_t n);
};

// A text in character set cset tokenised at loc as a calculation of data
// kind kind (a text object's, a label's): the tokens' bytes; false, and
// tokens as they were, when the text does not tokenise.
bool texttokens(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t length,
                std::vector<uchar>& tokens);
