#pragma once
// The background-object field: a field that wraps one background object
// in a window of its own (a field record of type 19: a background object
// with a name and click events, never a tab stop).

#include <memory>

#include "fields/tqbobj.h"
#include "fields/tqfld.h"

class tqfBobj : public tqfld {
 public:
  static constexpr int32_t kKind = 1065;
  static constexpr int32_t kDesignKind = 1064;

  explicit tqfBobj(FLDcreateStruct* create, int32_t kind = kKind);
  ~tqfBobj() override;

  // Makes the field of a background-object record under parent, with its
  // window at the object's place; null (nothing made) for a record that is
  // not a usable background object's.
  static tqfBobj* makefld(tqfld* parent, crbtype* record, tqappfile* lib);
  // The field of a field record of type 19 on the creation record, not
  // set up yet (its window is made where the record places it); null for
  // a record that is not a usable background object's.
  static tqfBobj* fromrecord(crbtype* record, FLDcreateStruct& create, tqappfile* lib);

  // The field that shows background object record number (of a class
  // inheritance levels above, with its record there: inheritance) in the
  // class editor, under parent (a window's field in design): a
  // user-defined field of that number and class level, grouped, inherited
  // and enabled as its record says, whose window floats by the object's
  // float edges. In a subwindow (style not null) those edges move by the
  // subwindow's size difference. Null (nothing made) for a record that is
  // no usable object's.
  static tqfBobj* makedesignfld(tqfld* parent, crbtype* record, tqappfile* lib, int16_t number, int32_t inheritance,
                                const subwindowstyle* style = nullptr);

  tqbobj* object() const { return mObject.get(); }

  // The window is transparent unless the object fills it, and it repaints
  // whole.
  bool setup(FLDcreateStruct* create) override;
  // Never a tab stop nor the current field while active.
  void setFlags() override;
  // The object, drawn in the field's window.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // Outside design the field takes the user's read-only state (its own
  // or a field's above it) and shows itself unless the user made it
  // invisible.
  void udVisChanged() override;
  // A click is event 5, a double click event 6, at once; other messages
  // and design mode are the base's.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The wrapped object answers notation first, except the name, type and
  // visibility, which are the field's, and the object's kind (433); a new
  // place or size moves the field's window with the object, new float
  // edges are the field's too, and any assignment the object took marks
  // the field modified and repaints it.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Window messages: creation gives the object its window; a change of
  // the window's place or size is the object's; the size limits (a line
  // may shrink to nothing); the design messages; the colour behind a
  // shape or border for the border painter; a new border for the object.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The design messages (1037): 3 the knobs of a line on its end points,
  // 6 the end of a move or resize and 7 its outline while it is dragged
  // (both snapped by the window field, a constrained line made straight;
  // context the drawing context of 7), 27 a window rectangle to the
  // object's, 28 whether it is a line; others the base's. The message's
  // result.
  uint32_t doDesignMessage(HWNDstruct* hwnd, unsigned long code, unsigned long record, unsigned long context = 0);
  // The object's rectangle after a (snapped) design move.
  qrect designRect(const DSGNmoveSizeInfoStruct& move) const;
  // Adds the object's outline at r to the move's outline union and draws
  // it into dc (null: not drawn): a line as a rubber band, others as a
  // focus rectangle.
  void designOutline(DSGNmoveSizeInfoStruct& move, qrect r, HDCstruct* dc);
  // Saving into the field's record: a field object (kind 1065) writes the
  // field's columns, then the object (hidden as the field is invisible)
  // as type 19 of the object's kind; the class editor's wrapper (1064)
  // writes the object with its design group and design states.
  void udSaveField(crbtype* record) override;
  // A field object's style is the field's; the wrapper's is its object's.
  intptr_t fieldStyles(uint32_t request, intptr_t argument, crbtype* record) override;
  // The user information is the wrapped object's.
  void getUserinfo(fldval& out) const override;
  void setUserinfo(const fldval& value) override;

  // The window moves to enclose the object where it now stands (in the
  // parent window's coordinates, which a scrolled parent moves), its
  // knobs following in design.
  void followobject();

 private:
  // The object's kind (433): a field object may become another shape, a
  // line or a label.
  bool udAttribKind(tqitemref* item, short operation, valpasstype& params, fldval& result);

  std::unique_ptr<tqbobj> mObject;
};
