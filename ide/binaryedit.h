#pragma once
// The debugger's binary value editor: a value's bytes shown a page of 4096
// at a time in a grid of rows of 16 (the offset, the bytes in hexadecimal,
// the same bytes as characters), with a selection that can be deleted,
// moved or replaced with characters in an encoding, going to an offset
// (extending the value past its end) and typing hexadecimal digits into
// the byte cells.
//
// binaryedit is the editor's model, the bytes and the commands on them;
// tqfFldvalBinary is the grid that shows a model, and tqfBinaryEdit the
// one-line editor over its current byte cell that takes the typing. The
// grid asks before it changes the bytes (No the default) and prompts for
// the offset or the characters a command needs (unless its owner gives
// them), and the value pane that owns the grid writes the bytes back.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "fields/tqfstrgrid.h"
#include "platform/types.h"

class qmenu;
class tqfFval;

class binaryedit {
 public:
  static constexpr int32_t kPage = 4096, kRowBytes = 16, kColumns = 18;
  static constexpr int32_t kMostExtent = 10485760;  // 10 MB: beyond, the user is asked again
  // The editing commands (the owner's menu lines and buttons).
  enum : int32_t {
    kNextPage = 1001, kPrevPage = 1002, kFirstPage = 1003, kLastPage = 1004, kGotoOffset = 1005,
    kMarkStart = 1006, kMarkEnd = 1007, kClearSelection = 1008, kDeleteSelection = 1009, kMoveSelection = 1010,
    kReplaceNative = 1011, kReplaceUtf8 = 1012, kReplaceUtf16LE = 1013, kReplaceUtf16BE = 1014,
    kReplaceUtf32LE = 1015, kReplaceUtf32BE = 1016, kToggleBom = 1017, kLoadFile = 1019, kSaveFile = 1020,
  };
  // Messages.
  enum : int32_t { kErrBadOffset = 10653, kErrNoMemory = 10655, kErrBeyondEnd = 10658, kErrIntoItself = 10659 };

  // Takes a copy of the bytes: no selection, unchanged, page 0.
  void set(const uchar* bytes, int32_t n);
  const std::vector<uchar>& bytes() const { return mData; }
  int32_t length() const { return static_cast<int32_t>(mData.size()); }
  bool changed() const { return mChanged; }
  void setchanged(bool on) { mChanged = on; }

  // --- the grid ---
  // Rows of the page shown: the smaller of the page size and the data
  // length (from the page on) over 16, rounded up, at least 1; a short
  // last page keeps 256.
  int32_t rows() const;
  int32_t pageoffset() const { return mPage; }
  // The byte offset of a cell (row from 1; column 2-17 a byte, others the
  // row's first byte), and the cell of an offset on the page shown.
  int32_t cellToByteOffset(int32_t row, int32_t col) const;
  bool byteOffsetToCell(int32_t offset, int32_t& row, int32_t& col) const;
  // A cell's text: column 1 the offset (8 upper-case hexadecimal digits),
  // 2-17 a byte (2 digits), 18 the row's bytes as characters (32-126 as
  // themselves, others "."); past the end, empty.
  std::string celltext(int32_t row, int32_t col) const;
  bool inselection(int32_t offset) const { return mStart >= 0 && offset >= mStart && offset <= mEnd; }
  bool cannextpage() const { return length() >= mPage + kPage; }
  bool canprevpage() const { return mPage > 0; }
  // Shows the page holding offset.
  void setCurrentPageOffset(int32_t offset);

  // --- the commands ---
  int32_t selstart() const { return mStart; }
  int32_t selend() const { return mEnd; }
  bool hasselection() const { return mStart >= 0; }
  // Marks offset as the start (1006) or the end (1007): the other end takes
  // it when unset, and the two are put in order.
  void mark(int32_t offset, bool end);
  // An unset end takes the other's offset; ends in the wrong order swap.
  void normalizeSelection();
  void clearselection() { mStart = mEnd = -1; }
  // Deletes the selection; the offset to go to afterwards.
  int32_t deleteselection(int32_t current);
  // Moves the selection to target: 0, or 10658 (beyond the end) or 10659
  // (inside the selection), nothing changed.
  int32_t checkmove(int32_t target) const;
  void moveselection(int32_t target);
  // Replaces the selection with bytes, which become the selection.
  void replaceselection(const std::vector<uchar>& with);
  // The bytes of typed text (native characters) for a replace command
  // (1011-1016), with a byte order mark when bom is set (not for 1011).
  static std::vector<uchar> encode(int32_t command, const std::string& text, bool bom);
  // Extends the data with zero bytes to offset + 1 (false when memory runs
  // out).
  bool extendto(int32_t offset);
  // A byte typed into the cell of offset (extending the data to it).
  void putbyte(int32_t offset, uchar value);
  bool bom() const { return mBom; }
  void setbom(bool on) { mBom = on; }

 private:
  std::vector<uchar> mData;
  int32_t mPage = 0;
  int32_t mStart = -1, mEnd = -1;
  bool mChanged = false;
  bool mBom = false;
};

// An offset typed: upper-cased, one to seven characters padded on the
// left with "0", eight hexadecimal digits of a number below 2^31.
bool sValidateOffset(const std::string& typed, int32_t& offset);

class tqfFldvalBinary;
class BINEDITcheckValue;

// The editor over the current byte cell: it takes hexadecimal digits (two
// move to the next byte by themselves) and beeps at other characters;
// the keys that move go to its grid.
class tqfBinaryEdit : public tqfStringGridEdit {
 public:
  tqfBinaryEdit(FLDcreateStruct* create, tqfFldvalBinary* grid);
  // The byte of a text: empty 0, one digit its value, else the first two
  // digits as the high and low half.
  static uchar getByte(const std::string& text);
  uchar getByte() const { return getByte(gettext()); }
  // Whether the byte typed differs from the cell's (set by the guard
  // around each key and edit command, cleared when the cell is stored).
  bool modified() const { return mModified; }
  void setmodified(bool on) { mModified = on; }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Left for another field: the cell is stored, then the whole value.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The Edit menu: as a cell editor's, but nothing is pasted into a byte;
  // its commands run inside the guard.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGridEdit::WndProc;
  tqfFldvalBinary* binary() const;

 private:
  friend class BINEDITcheckValue;
  bool bytekey(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods, BINEDITcheckValue& guard);
  tqfFldvalBinary* mBinary;
  int32_t mBinaryUnique;
  bool mModified = false;
};

// The guard around each key and edit command of the cell editor: when the
// editor is still on the cell it was on and its byte or its text's length
// changed, the editor is marked modified.
class BINEDITcheckValue {
 public:
  explicit BINEDITcheckValue(tqfBinaryEdit* edit);
  ~BINEDITcheckValue() { check(); }
  BINEDITcheckValue(const BINEDITcheckValue&) = delete;
  BINEDITcheckValue& operator=(const BINEDITcheckValue&) = delete;
  // Marks the editor now (before a key moves it on) and watches afresh.
  void check();

 private:
  void note();
  tqfBinaryEdit* mEdit;
  int32_t mUnique;
  int32_t mOffset = -1;
  uchar mByte = 0;
  size_t mLength = 0;
};

// The grid of the binary pane (field 103 of the value pane).
class tqfFldvalBinary : public tqfStringGrid {
 public:
  static constexpr int32_t kKind = 1063;
  tqfFldvalBinary(FLDcreateStruct* create, tqfFval* owner);
  // The columns as wide as their text: the offset 9 "W"s of the grid's
  // font, a byte 3, the characters 17.
  bool setup(FLDcreateStruct* create) override;
  // The grid's font: the standard monospaced slot at 12 points.
  static constexpr int kFontSlot = 5;
  static constexpr int16_t kFontSize = 12;
  // The width of all the columns side by side, the vertical scroll bar
  // and the frame: what a window needs to show every column.
  int32_t fullwidth() const;
  // Takes a copy of the value's bytes and shows page 0.
  void setHandle(const uchar* bytes, int32_t n);
  binaryedit& model() { return mModel; }
  tqfFval* owner() const { return mOwner; }
  // Runs a command: the answers the owner got from the user (go to: the
  // offset typed; replace: the characters typed); 0 or a message number.
  // A message is shown for a command refused.
  int32_t binaryCommand(int32_t command, const std::string& answer = std::string());
  // The bytes replaced by a file's (1019) or saved to one (1020): the
  // file given, else the one the user chooses in the file dialog; 0 or
  // the file's error (the bytes kept).
  int32_t loadfile(const std::string& given);
  int32_t savefile(const std::string& given);
  // The bytes changed: the rows again.
  void changedHanLen();
  // The cells again from the model.
  void refill();
  // A hexadecimal digit typed into the current byte cell, handed to its
  // editor as the user's key: two digits move to the next byte by
  // themselves. False when the editor took no digit.
  bool typedigit(char digit);
  tqfBinaryEdit* celledit() const;
  // The cell editor's byte into the data (when it was modified in a byte
  // cell): a cell past the end extends the data with zero bytes.
  void saveFieldData();
  // The cell editor's keys that the grid carries out: a page up or down,
  // the page's first or last byte, and tab on the grid's last row.
  bool pagekey(vchar vk);
  bool tabkey(bool shift);
  int32_t currentoffset() const;
  void gotoOffset(int32_t offset);
  // The current cell's offset appended to a status text (message 10649,
  // the offset as 8 hexadecimal digits in place of its "$").
  static constexpr int32_t kResOffsetStatus = 10649;
  void concatOffsetToStatus(str255& text) const;
  uint32_t getCellForeColor(int32_t row, int32_t col) override;
  // The requests of the string grid about its cell editor, answered with
  // the byte editor (below).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGrid::WndProc;
  // A click remembers its point, for a click on the character column.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The editing lines added to the owner's menu (texts from
  // kResBinaryLines on), enabled and checked as the bytes and the cell
  // where the editor stands allow.
  static constexpr int32_t kResBinaryLines = 20380;
  // The go-to line, and the replace line whose submenu holds a line for
  // each encoding (its title kReplaceMenu, its lines' texts from
  // kResReplaceLines on).
  static constexpr int32_t kResGotoLine = 20406, kReplaceMenu = 10680, kResReplaceLines = 10681;
  void setupBinaryMenu(qmenu& menu);
  // The last offset and the last characters the user typed, offered again
  // for the rest of the run.
  static fldval smLastOffsetFval;
  static fldval smLastCharactersFval;

 private:
  tqfFval* mOwner;
  int32_t runBinaryCommand(int32_t command, const std::string& answer);
  // The cell editor made (request 1000), loaded with the current cell
  // (1002), placed over it (1005) and shown (1006).
  void makeCellEditor();
  void loadCellEditor();
  void placeCellEditor(const qrect& inside);
  // A move of the current cell about to happen (request 2): moves into the
  // character column go to a byte; false refuses the move.
  bool cellmove(int32_t row, int32_t col);
  // The byte of the character clicked in a row's character column.
  int32_t clickedbyte(int32_t row) const;
  // The offset or characters a command works with: the answer given, else
  // typed by the user (false: cancelled). An offset is asked for again,
  // after message 10653, until it is a valid one.
  bool typedoffset(const std::string& given, int32_t& offset);
  bool typedcharacters(const std::string& given, std::string& text);
  binaryedit mModel;
  tqfBinaryEdit* mEdit = nullptr;
  int32_t mEditUnique = 0;
  bool mSetting = false;         // a new value is taken: no cell is stored
  bool mMouseDown = false;       // a click is being handled
  bool mShowEditorPending = false;  // the editor goes current when next shown
  qpoint mClickPoint{};
};
