#pragma once
// The in-place editor lists open over one cell to edit its text: a
// multi-line field that grows downwards as its text wraps (up to a number
// of lines), narrows to its text while it holds one line, and hands the
// text back to the field that opened it when confirmed. One is open at a
// time.

#include <cstdint>
#include <string>

#include "fields/fldwndmsgs.h"
#include "fields/tqfeditmul.h"

class tqfEditListColumn : public tqfEditMul {
 public:
  // The record of a commit: the cell and its new text.
  struct commit {
    int32_t line = 0;
    int32_t column = 0;
    std::string text;
    // The cell the editor opens over (client coordinates of the list),
    // which the list's own about-to-edit step may change.
    qrect cell{0, 0, 0, 0};
  };
  // The message the opening field hears with the commit code (and a
  // commit record) or the end code (and none).
  static constexpr int32_t kMsgEditor = fldwndmsgs::kMsgClassOwn;
  // The longest text handed back.
  static constexpr size_t kMostText = 255;

  // An editor over the cell (line, column) of owner, which hears commitCode
  // with the text and endCode when editing ends.
  tqfEditListColumn(FLDcreateStruct* create, tqfld* owner, uint32_t commitCode, uint32_t endCode, int32_t line,
                    int32_t column);
  ~tqfEditListColumn() override;
  // The one open editor (null: none).
  static tqfEditListColumn* open() { return sOpen; }

  // Opens with its text selected, the last lines in view, the current
  // field with the focus.
  void start(const std::string& text, int16_t maxLines, int32_t minWidth, int32_t maxWidth);
  int16_t shownlines() const { return mShownLines; }
  // The window sized to the text: as many lines as it holds, at most
  // maxLines; one line narrowed to the text (at least minWidth).
  void checkFieldSize();
  // Ends the edit: with commit the text goes to the owner first, which may
  // refuse it (false: the editor stays). The editor then goes.
  bool returnToParentField(bool commit);

  // Return and Enter commit, the cancel key ends without; typing resizes.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Leaving the field commits.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // No context menu; taking the focus scrolls nothing.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfEditMul::WndProc;

 private:
  void scrollToEnd();
  // The end of the edit, the editor deleted (destroy) or hidden.
  bool finish(bool commit, bool destroy);
  // The open editor: set and cleared by its own life, on the main thread.
  static tqfEditListColumn* sOpen;
  tqfld* mOwner;
  int32_t mOwnerUnique;
  uint32_t mCommitCode, mEndCode;
  int32_t mLine, mColumn;
  int16_t mMaxShownLines = 1, mShownLines = 1;
  int32_t mMinWidth = 0, mMaxWidth = 0;
  qrect mHomeRect{};
  bool mEnding = false;
};
