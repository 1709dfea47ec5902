#pragma once
// The built-in fields a component may build on besides the list and the
// drop list (its kind byte's field in the low six bits): the picture (2),
// the push button (4), the check box (5), the radio button (6) and the
// icon array (8), each the window's field of that type with all its own
// behaviour and its component asked first; the icon array asks the
// component to draw each entry's text and icon.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfcheck.h"
#include "fields/tqfextcompon.h"
#include "fields/tqficonarray.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpush.h"

class EXTCompItem;
class crbtype;

// Each kind's maker takes the component field's record (its columns as
// the built-in field's), and the component id of item with its kind byte
// and names.

class tqfPictureExtComp : public tqfExtCompOn<tqfUpicture> {
 public:
  static constexpr uint8_t kBuildsOn = 2;
  static tqfPictureExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                    int32_t compid, uint8_t kind, const std::string& library,
                                    const std::string& component);
  using tqfExtCompOn<tqfUpicture>::tqfExtCompOn;

  // Cut, copy, paste and undo are offered to the component first (the Edit
  // menu's command message, 2 cut, 4 copy, 3 paste, 1 undo); what it does
  // not take, and every other command, the picture carries out.
  int16_t doClipMenuItem(int32_t command) override;
  // The control codes the picture kind answers itself (1025): 30015 makes
  // the scroll ranges again, 30021 sets whether a new picture leaves the
  // field undrawn, 30004 erases the field's background into the context
  // in lParam; the others are the component fields'.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfExtCompOn<tqfUpicture>::WndProc;
  // The scroll ranges follow the size the component gives its picture,
  // else the built-in picture's.
  void setPicturesScrollRange() override;

  // Where the field lives (tqfBaseExtcomp's report modes), set as it is
  // made.
  uint8_t reportmode() const { return mReportMode; }
  void setreportmode(uint8_t mode) { mReportMode = mode; }
  // In the report class editor the field is a placeholder: the border its
  // report object's record gives (column 42) in the design border colour,
  // else a 1-pixel frame; the component's control icon centred (the
  // picture field's icon without one); the field's number or name; its
  // knobs while it is selected.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // While a report prints, the component draws the object into dc at r
  // as the plain kind's does (message 0x230000, the value as parameter
  // 1); where it draws nothing (or is not there), the value is drawn as
  // the picture it holds. False when nothing was drawn.
  bool printobject(HDCstruct* dc, const qrect& r, const fldval& value, uintptr_t flags);
  static constexpr int32_t kPlaceholderIcon = 1818;
  static constexpr int32_t kPlaceholderBorderWidth = 2;
  static constexpr uint32_t kPlaceholderBorderColour = 0x80000034;
  // In a report the data name and library are the report object's (as
  // the plain component field's).
  bool udGetFnXn(fldfnxn& out) override;
  tqappfile* getApp(tqappfile* def = nullptr) const override;

 private:
  void paintplaceholder(HDCstruct* dc);
  bool mOffering = false;
  uint8_t mReportMode = 0;
};

class tqfPushExtComp : public tqfExtCompOn<tqfUpush> {
 public:
  static constexpr uint8_t kBuildsOn = 4;
  static tqfPushExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                 int32_t compid, uint8_t kind, const std::string& library,
                                 const std::string& component);
  using tqfExtCompOn<tqfUpush>::tqfExtCompOn;
};

class tqfCheckExtComp : public tqfExtCompOn<tqfUcheck> {
 public:
  static constexpr uint8_t kBuildsOn = 5;
  static tqfCheckExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                  int32_t compid, uint8_t kind, const std::string& library,
                                  const std::string& component);
  using tqfExtCompOn<tqfUcheck>::tqfExtCompOn;
};

class tqfRadioExtComp : public tqfExtCompOn<tqfUradio> {
 public:
  static constexpr uint8_t kBuildsOn = 6;
  static tqfRadioExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                  int32_t compid, uint8_t kind, const std::string& library,
                                  const std::string& component);
  using tqfExtCompOn<tqfUradio>::tqfExtCompOn;
};

class tqfIconArrayExtComp : public tqfExtCompOn<tqfIconArray> {
 public:
  static constexpr uint8_t kBuildsOn = 8;
  using tqfExtCompOn<tqfIconArray>::tqfExtCompOn;
  static tqfIconArrayExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                      int32_t compid, uint8_t kind, const std::string& library,
                                      const std::string& component);

 protected:
  // The component draws the part when it answers not 0 to 0x2f0000 (the
  // icon) or 0x300000 (the text); else the icon array draws it.
  void drawEntryIcon(HDCstruct* dc, int32_t line, const qrect& icon, bool selected) override;
  void drawEntryText(HDCstruct* dc, int32_t line, const qrect& text, bool selected) override;

 private:
  // Asks the component to draw part (the icon, else the text) of entry
  // line; true when it drew it.
  bool componentdraws(uint32_t message, HDCstruct* dc, int32_t line, const qrect& part, bool icon, bool selected);
};
