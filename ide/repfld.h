#pragma once
// The design fields of a report class's objects in the report class
// editor: one field per object record that is no section marker, made by
// the editor's designer from the record under itself, carrying the
// object's record number, inheritance, design lock and group, each with a
// window of its own on the designer's paper that paints the object (and
// its knobs while it is selected) where the designer shows it. The design
// messages a field hears write its record: a move or size finished (1037
// with 6) stores the object's new place in the report's own units, a lock
// (12) and a group (23) their columns. Components placed in a report are
// fields of their own and go through the same hook.

#include <cstdint>

#include "fields/tqfld.h"
#include "ide/repmarker.h"
#include "platform/screen.h"

class crbtype;
class tqfRepModClient;

class tqfRepFld : public tqfld {
 public:
  static constexpr int32_t kEditKind = 1073, kPictureKind = 1074, kBobjKind = 1076;
  // Design message 1037's sub-messages the fields hear beside a move: a
  // lock (lParam non-zero locks) and a group (lParam the group id).
  static constexpr unsigned long kDesignLock = 12, kDesignGroup = 23;

  // The kind of field an object record's type makes: entry fields (0),
  // pictures (6), background objects (64 and 68 to 74); 0 for the rest,
  // whose field is a plain design field (a component's, drawn as an
  // entry field is).
  static int32_t kindof(int32_t type);
  // Makes the field of the designer's object record number of type type:
  // its place on the designer's paper, inheritance level, lock and group,
  // and its window there while the designer has one.
  static tqfRepFld* makefld(tqfRepModClient* designer, int32_t type, short number, const qrect& paper,
                            int32_t level, bool locked, int32_t group);

  // A component object's field (types 14 and 75): the component itself,
  // loaded with the values its record keeps, on the paper under the
  // design field that selects and moves it (null: not a component, or
  // no record).
  tqfld* component() const;

  tqfRepModClient* designer() const;
  const qrect& paperrect() const { return mPaper; }
  int32_t type() const { return mType; }
  bool inherited() const { return (state(3) & kState3Inherited) != 0; }
  bool locked() const { return (designlook() & kLookLocked) != 0; }

  // The field's window follows the designer: shown is where the object is
  // shown now (the designer's client coordinates; a drag moves it), grown
  // by grow pixels on each side for what is drawn past its edges (a
  // line's pen), cut off left of leftmost (the strip beside the paper).
  // Hidden objects hide their window.
  void place(const qrect& shown, int32_t grow, int32_t leftmost, bool hidden);
  // Where the object is drawn in the field's window.
  qrect drawnrect() const;

  // Design message 1037 through the hook; the mouse and the cursor are
  // the designer's (the field's window stands on its paper); the rest as
  // every field.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The object as it prints, for background objects; a picture field as
  // its border and the picture fields show in design; any other object as
  // the grey design frame. Then its name (or the property the design
  // shows) and, while the object is selected, its knobs, hollow when it
  // is locked.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The objects' windows lie over the paper and erase nothing.
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // The hook: true when field (a report field, or a component in a
  // report) handled the message, result its answer. A move or size
  // (lParam a DSGNmoveSizeInfoStruct) of a field that is neither locked,
  // inherited nor of a read-only class stores the field's new rectangle
  // into its record (the line and offset from the designer's lines; the
  // caller reads the objects again afterwards); lock and group
  // write the record and are not handled, so that the field hears them
  // too.
  static bool sWndProc(tqfld* field, short caller, HWNDstruct* window, unsigned msg, unsigned long wParam,
                       unsigned long lParam, unsigned long extra, uint32_t& result);

  // The object's notation attributes through the hook.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The attribute hook (index 0 only): the top relative to the object's
  // section (401, 1029: read, and assigned up to the section's bottom in
  // the user's unit), the field style by name (887: read, listed,
  // assigned; an empty name or one of no style leaves none), the text
  // properties a field style rules (465-468, 721: not assignable, the font
  // taken without a change), else the record's attributes as the class's
  // objects answer them (the name and data name as any class's object's).
  // True when answered. The caller brings its objects up to date after an
  // assignment.
  static bool sUdAttrib(tqfld* field, short caller, tqitemref* item, short attribute, short operation, short index,
                        valpasstype& params, fldval& result);

 private:
  tqfRepFld(int32_t kind, FLDcreateStruct* create);
  // The record's column of a lock or group message written through the
  // report object's attribute.
  bool assign(short attribute, int32_t value);
  bool topinsection(tqitemref* item, short operation, valpasstype& params, fldval& result);
  bool styleruled(short attribute) const;
  bool fieldstyle(tqitemref* item, short operation, valpasstype& params, fldval& result);
  // The designer's index of the field's object (-1: none).
  int32_t index() const;
  // Draws a background object (false: the record or the object cannot be
  // read), a picture field's border and picture.
  bool paintbobj(HDCstruct* dc, const qrect& r) const;
  void paintpicture(HDCstruct* dc, qrect& r) const;
  qrect mPaper{};
  // Where the designer shows the object, and where the window stands (the
  // designer's client coordinates).
  // Makes the component field under this one.
  void makecomponent(tqfRepModClient* designer, const qrect& paper, int32_t level);

  qrect mShown{}, mWindowRect{};
  int32_t mType = 0;
  tqfld* mComponent = nullptr;
  int32_t mComponentUnique = 0;
};

// The design field of a section's marker (kind 1072): the section
// record's number and its marker as the designer read it.
class tqfRepSection : public tqfld {
 public:
  static constexpr int32_t kKind = 1072;
  // Design message 1037's click (16) and context click (20), lParam the
  // point (vertical in the low 16 bits, horizontal in the high ones); and
  // the select and deselect notices (1, 2), which a marker does not take.
  static constexpr unsigned long kDesignSelect = 1, kDesignDeselect = 2, kDesignClick = 16, kDesignContextClick = 20;

  // The marker of the designer's section record number, with its window
  // over bar (the designer's client coordinates) while the designer has
  // one; a bar a drag moves shows the up and down cursor.
  static tqfRepSection* makefld(tqfRepModClient* designer, short number, const repmarker& marker, int32_t level,
                                const qrect& bar, bool moves);
  tqfRepModClient* designer() const;
  // The marker's window spans its bar where the designer shows it now (a
  // drag of the bar moves it, over the other fields).
  void place(const qrect& bar, bool front);
  const repmarker& marker() const { return mMarker; }
  bool inherited() const { return (state(3) & kState3Inherited) != 0; }

  // The click just right of the collapse button that the report field
  // list gives a section's line: the section becomes the designer's
  // selected section.
  void clickOnSection();
  // A click or context click selects the section in the designer; select
  // and deselect notices are taken and do nothing; the mouse is the
  // designer's. The cursor: on a read-only class the arrow; at the bar's
  // left end the collapse button's over the button and the arrow beside
  // it; elsewhere the bar's own. The rest as every field.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The bar: its collapse button, its name box (in the selection's colour
  // while the section is selected) and its summary; a narrow bar one line
  // across its top, over the paper, with knobs while it is selected. The
  // paint covers the bar: nothing is erased.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // The section's attributes as its kind allows: the report's end has no
  // fill or border; a position section reads those of the section it
  // lies in and takes none of its own; the type is read only; the page
  // mode, start mode, their distances and the record spacing can be
  // assigned only where the kind and modes use them; the first-page
  // option describes itself. The rest are the record's (the name as any
  // class's object's). The caller brings its objects up to date after an
  // assignment.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  explicit tqfRepSection(FLDcreateStruct* create);
  // The designer's index of the marker's section (-1: none).
  int32_t index() const;
  // What the kind rules before the record answers; false when the record
  // answers, else answered is the answer.
  bool rule(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result, bool& answered);
  // The cursor the bar shows itself; false where the bar's own shows.
  bool setcursor(HWNDstruct* hwnd);
  repmarker mMarker;
  qrect mBar{};
};
