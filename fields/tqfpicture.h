#pragma once
// The picture field: one picture value (PNG data) shown fitted into the
// field, with its proportions kept, or at its own size placed by its
// alignment and scrolled by the field's bars. The Edit menu cuts, copies,
// pastes and clears it through the clipboard's picture flavour, with one
// level of undo that a second undo takes back. The user class keeps the
// picture in its data item and its settings in its class record.

#include <cstdint>
#include <string>

#include "fields/tqfld.h"

struct FLDeditFlags;
class EXTCompItem;

class crbtype;

class tqfPicture : public tqfld {
 public:
  static constexpr int32_t kKind = 1040;
  // The field event commands of the Edit menu.
  static constexpr int32_t kCmdCut = 100, kCmdCopy = 101, kCmdPaste = 102, kCmdClear = 103, kCmdUndo = 105;
  // The messages of refused edits.
  static constexpr int16_t kErrReadOnly = 1260;
  static constexpr int16_t kErrClipboard = 4065;

  // The format name that recognises the format from the data.
  static constexpr const char* kAnyFormat = "*ALL";
  // The built-in formats converted before drawing: PNG bytes and the old
  // platform's pictures (converted into the 24-bit shared picture).
  static constexpr int16_t kPosPNG = 3, kPosPICT = 6;
  // The longest picture format name.
  static constexpr size_t kFormatMax = 15;

  // Where a format is drawn from: the component that handles it, or its
  // position in the built-in list (0 when neither knows it).
  struct formatlookup {
    EXTCompItem* library = nullptr;
    int16_t position = 0;
  };

  explicit tqfPicture(FLDcreateStruct* create);
  ~tqfPicture() override;
  tqfPicture(const tqfPicture&) = delete;
  tqfPicture& operator=(const tqfPicture&) = delete;

  // The picture's bytes (empty: none).
  const std::string& picture() const { return mPicture; }
  void setpicture(const std::string& bytes);
  bool hasundo() const { return mHasUndo; }
  // The picture's size as (0, 0, height - 1, width - 1); (0, 0, -1, -1)
  // with no picture or data that is no picture.
  qrect getPictureRect() const;
  // Where the picture is drawn in a frame: fitted (keeping proportions
  // with keepAspect), or at its size placed by the alignment (bits 0-3
  // horizontal, 4-7 vertical: 0 start, 1 centre, 2 end).
  qrect placepicture(const qrect& frame) const;
  void setnoscale(uchar on) { noScale = on; }
  void setkeepaspect(uchar on) { mKeepAspect = on; }
  void setalignment(int16_t a) { mAlignment = a; }
  bool noscale() const { return noScale != 0; }
  bool keepaspect() const { return mKeepAspect != 0; }
  int16_t alignment() const { return mAlignment; }
  // The scroll ranges follow the picture's size (unscaled fields only).
  virtual void setPicturesScrollRange();
  // A new picture (the field's data changed) leaves the field as it is
  // drawn while on (its owner redraws it).
  void setnodataredraw(uchar on) { quietDataChange = on; }
  bool nodataredraw() const { return quietDataChange != 0; }
  // The format the data is stored in (empty or "*ALL": recognised from
  // the data), at most 15 characters.
  void setpictformat(const std::string& name);
  const std::string& pictformat() const { return pictFormat; }
  // The format the picture is in: empty without a format, the format
  // recognised in the data for "*ALL", else the format itself.
  std::string formatname() const;
  static formatlookup lookupformat(const std::string& name);
  // A picture of a named format (or "*ALL": recognised from its data)
  // drawn by the component that handles the format: a new pixmap, or null
  // when no component handles it or it gave none.
  static HPIXMAP componentPicture(const std::string& bytes, const std::string& format, HWNDstruct* hwnd);
  // Whether the picture last examined is a PNG picture with alpha.
  bool alphaimage() const { return alphaImage != 0; }
  // Keeping the drawable picture from one paint to the next while the
  // data and the field's size stay as they are.
  void setcachepixmap(uchar on);
  bool cachepixmap() const { return cachePixmap != 0; }
  HPIXMAP cachedpixmap() const { return cachedPixmap; }
  void clearCachedPicture();

  // The Edit menu's commands; 0 or the code of the message shown. A field
  // of a format of its own (not "*ALL") copies its picture in the first
  // built-in format and converts a pasted one into its own (one that does
  // not convert is refused); any other field copies its bytes and pastes
  // by its library's picture sharing.
  virtual int16_t doClipMenuItem(int32_t command);
  void undo();
  // The last message a refused command showed (0 none).
  int16_t lastmessage() const { return mLastMessage; }

  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A click sends event 5, a double click event 6.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // What the Edit menu may offer (1038 with 2): undo after a change; cut
  // and clear a picture of a field that is not read-only, paste a picture
  // the clipboard holds into one; copy a picture; select all is left as it
  // is.
  void editstate(FLDeditFlags& flags);
  // The Edit menu's commands (kMsgEditCommand): 1 undo, 2 cut, 3 paste,
  // 4 copy, 5 clear.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfld::WndProc;
  void udSetData(uchar redraw) override;
  // Set up, the field brings the focus state it was last drawn with into
  // line with whether it has the focus.
  bool setup(FLDcreateStruct* create) override;
  // The focus, given or taken, is drawn again.
  void setFocus() override;
  void killFocus() override;
  // The focus state the field was last drawn with; doSelect sets it and
  // repaints, checkSel brings it into line with the focus, repainting
  // only when it differed.
  bool focusshown() const { return focusShown != 0; }
  void doSelect(uchar on);
  void checkSel();
  // An alpha picture drawn without the cache shows the background through
  // it: it scrolls by being drawn again. While a scroll gesture of a
  // focused picture field runs, no picture field draws its focus frame.
  static bool gPICstartScroll() { return sStartScroll != 0; }
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;

 protected:
  // The field's picture changed by the user: the user class stores it.
  virtual void picturechanged() {}
  bool unscaled() const;
  // Drawn at its own size with scroll bars.
  bool unscaledbars() const;

 private:
  std::string mPicture;
  std::string undoData;
  bool mHasUndo = false;
  uchar noScale = 0;
  uchar mKeepAspect = 0;
  int16_t mAlignment = 0;
  int16_t mLastMessage = 0;
  std::string pictFormat;
  uchar alphaImage = 0;
  uchar focusShown = 0;
  uchar cachePixmap = 0;
  uchar quietDataChange = 0;
  HPIXMAP cachedPixmap = nullptr;
  // The client size the cached pixmap was drawn for.
  int32_t mCachedWidth = 0, mCachedHeight = 0;

  // Set while a focused picture's scroll gesture runs; main thread only.
  static uchar sStartScroll;
  // The frame back after a gesture: the flag cleared and the field drawn.
  void endscrollgesture();
  // A format other than "*ALL" given.
  bool specificformat() const;
  // The picture as the clipboard takes it; false when it cannot be
  // converted.
  bool clipboardform(std::string& out) const;
  // A pasted picture in the form the field stores; false when it cannot
  // be converted into its format.
  bool pastedform(std::string& bytes) const;
  // Something to draw for the picture, by its format: a new pixmap (alpha
  // says whether the picture it came from has alpha), or null when the
  // format gives nothing drawable.
  HPIXMAP drawable(HWNDstruct* hwnd, bool& alpha) const;
  qrect placeover(const qrect& frame, const qrect& bounds) const;
  void eraseoutside(HWNDstruct* hwnd, HDCstruct* dc, const qrect& client, const qrect& picture);
};

class tqfUpicture : public tqfPicture {
 public:
  static constexpr int32_t kType = 6;
  static constexpr short kColType = 2;
  static constexpr short kColAlign = 3;
  static constexpr short kColData = 9;
  static constexpr short kColFlags = 12;
  static constexpr short kColOptions = 13;
  static constexpr short kColCalc = 11;
  static constexpr short kColFormat = 58;
  static constexpr uint32_t kFlagNoScale = 0x1000;
  static constexpr uint32_t kFlagCalculated = 0x4;
  static constexpr uint32_t kOptionNoCache = 0x100000;
  static constexpr uint32_t kOptionKeepAspect = 0x200000;
  // The longest picture format name.

  explicit tqfUpicture(FLDcreateStruct* create);
  static tqfUpicture* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // Takes the columns of a class record row (data item at loc).
  void fromrecord(crbtype* row, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  // Designed, the field shows in the standard field font.
  void recordApplied() override {
    if (state(2) & kState2Design) takestandardfont(kStandardFieldFont);
  }
  // Loads only pictures and binary values; a calculated field shows its
  // calculation's result.
  void udSetData(uchar redraw) override;
  // Read-only outside enter data, and always when calculated.
  void udVisChanged() override;
  bool calculated() const { return mCalculated != 0; }
  const std::string& format() const { return pictformat(); }
  // 436 (the calculation), 448 (calculated), 462 (no scaling), 500 (the
  // picture), 930 (cache the drawn picture), 931 (the picture format's
  // name), 986 (the alignment as a constant), 987 (keep proportions).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 protected:
  void picturechanged() override;

 private:
  bool assign(short attribute, fldval& v);
  locptype mLoc;
  fldval mCalc;
  uchar mCalculated = 0;
  bool mHadFormat = false;
};
