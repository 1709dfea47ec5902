#pragma once
// The multi-line entry field of user windows: the multi-line field with a
// status line in its window's status bar, find and replace and their keys,
// lines whose structure may be fixed, a second multi-line field that
// mirrors its selection, all driven through one command attribute.

#include <cstdint>
#include <string>

#include "fields/tqfeditmul.h"

class tqfEditMulTrans : public tqfEditMul {
 public:
  // The command attribute and the status bar field its status goes to.
  static constexpr short kAttCommand = 44;
  static constexpr int32_t kStatusBarNumber = 31995;
  // The status texts: the counts, and overwriting or inserting.
  static constexpr int32_t kResStatus = 17101, kResOverwrite = 17102, kResInsert = 17103;
  // The longest find text.
  static constexpr size_t kMostFind = 254;
  // The commands of attribute 44.
  enum : int32_t {
    kCmdFixedLines = 1, kCmdShortcuts = 2, kCmdShowStatus = 3, kCmdLink = 4, kCmdFind = 11, kCmdReplace = 12,
    kCmdReplaceAll = 13, kCmdLineCount = 21, kCmdMostLines = 22, kCmdAnchorLine = 23, kCmdLineStart = 24,
    kCmdLineEnd = 25, kCmdSelectLines = 26, kCmdGoToLine = 27, kCmdMakeCurrent = 28, kCmdOverwrite = 30,
    kCmdModified = 31, kCmdSetModified = 32, kCmdTextDrop = 33
  };

  explicit tqfEditMulTrans(FLDcreateStruct* create);
  ~tqfEditMulTrans() override;

  bool fixedlines() const { return mFixedLines; }
  void setfixedlines(bool on) { mFixedLines = on; }
  void setshortcuts(bool on) { mShortcuts = on; }
  void setshowstatus(bool on);
  bool modified() const { return mModified; }
  // The linked view: a multi-line field that mirrors the selection.
  void setlinkedfield(tqfEditMul* field);

  // The find state shared by all fields (main thread only, as their find
  // commands).
  static std::string sFindText;
  static bool sFindIgnoreCase, sFindWrap;
  // Finds the find text from the selection (fromEnds: from the text's start,
  // or its end backwards), selecting it; false when it is not there.
  bool findText(bool fromEnds, bool backwards);
  // Every occurrence replaced, each found once (a replacement that holds
  // the text is not searched again): the number replaced.
  int32_t replaceAll(const std::string& replacement);
  // The status line: its two panes' texts.
  std::string statustext() const;
  std::string modetext() const;
  void updateStatus();

  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void dataChanged(uchar redraw) override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 protected:
  // The status and the linked view follow the selection.
  void selectionchanged() override;
  // With fixed lines a change across a line end is refused with a beep.
  void replaceSelection(const std::string& text) override;

 private:
  // The command of attribute 44 with its parameters; false when it gives
  // no result.
  bool command(tqitemref* item, valpasstype& params, fldval& result);
  // Selects the inside of the next (previous) quoted string.
  bool findquoted(bool backwards);
  // Whether the find text stands at an offset; the find text upper-cased
  // for a search that ignores case.
  bool matchat(int32_t at) const;
  static void preparefind();

  tqfEditMul* mLinked = nullptr;
  int32_t mLinkedUnique = 0;
  bool mFixedLines = false;
  bool mShortcuts = false;
  bool mShowStatus = false;
  bool mModified = false;
};
