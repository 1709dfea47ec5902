#pragma once
// The segment window of a data file (window number 1420): its segments
// with their sizes, enlarging them, adding a segment in a folder and
// deleting the empty last one. The window is modal: doSdataexam2 returns
// when it has closed. Without a window layer the user acts through a hook;
// without one nobody can answer and the window closes as cancelled.
// The window is its state: the segments shown, the size each is to have,
// the current one and its lines; it draws them (ide/segpaint.cpp).
//
// The volume window (window number 1430) is where the folder of a new
// segment is chosen: the mounted volumes, one to a line. It is modal too,
// opened by the add button over the segment window; its OK adds the
// segment at the chosen volume's top folder.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "platform/qfile.h"
#include "platform/types.h"

class lsttype;
class tqchan;

class tqfSdataexam : public tqwfld {
 public:
  static constexpr int32_t kKind = 1420;
  static constexpr short kMaxShown = 20;
  static constexpr int32_t kMaxBlocks = 0x80000;

  // The window over the channel's data file, segment 1 current.
  explicit tqfSdataexam(tqchan* chan);
  ~tqfSdataexam() override;
  static tqfSdataexam* find();

  tqchan* channel() const { return mChannel; }
  short count() const { return mCount; }
  short current() const { return mCurrent; }
  int32_t wanted(short n) const { return n >= 1 && n <= mCount ? mWanted[n] : 0; }
  // The engine's present size of a segment (blocks), and whether it may be
  // deleted.
  int32_t present(short n, uchar* deletable = nullptr) const;
  // The lines of the list: resource 14008 with the segment's number and its
  // wanted size.
  lsttype* lines() const { return mLines; }
  // Whether the add and delete buttons are available.
  bool canadd() const;
  bool candelete() const;

  // Line n (above 0) becomes current.
  void setcf(short n);
  // The size entry left with text: a whole number from the present size of
  // the current segment up to 524,288 becomes its wanted size (true); any
  // other is refused with message 14009 (false).
  bool entersize(const strxxx& text);
  // The buttons: add (after its checks; the folder is chosen in the volume
  // window) and delete the last segment.
  void clickadd();
  void clickdelete();
  // Adds a segment of 20 blocks in the folder: 0 or the engine's code
  // (14011 when no other segment may be added).
  int16_t addseg(filevref_struct folder);
  // OK: every segment whose wanted size is above its present size is set to
  // it, then the window closes (the object is gone). Cancel closes it.
  void ok();
  void cancel();
  // The drawing (ide/segpaint.cpp): the segments' lines with the current
  // one marked, the current one's present and wanted sizes, and the
  // buttons Add, Delete, OK and Cancel; clicks on lines and buttons.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The size entry: the text typed for the current segment (its wanted
  // size when it becomes current). Digits go in, Backspace takes the last
  // out, Return enters it; the arrows enter it and move to the segment
  // above or below; Escape cancels the window. A click elsewhere enters it
  // first, and stays where it was when the size is refused.
  const std::string& sizetext() const { return mSizeText; }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The entry's text entered when it was changed: false when refused.
  bool leaveentry();

 private:
  void readsegments(uchar keepwanted);
  void fill();
  tqchan* mChannel;
  short mCount = 0;
  short mCurrent = 0;
  int32_t mWanted[kMaxShown + 1] = {};
  lsttype* mLines = nullptr;
  std::string mSizeText;
};

// Test seam: the user of the window, acting on it and closing it. Null:
// nobody answers.
using segwindowanswer = void (*)(tqfSdataexam& window);
void setsegwindowanswer(segwindowanswer answer);

// Shows the segment window of the channel's data file and returns when it
// has closed (the user answers through the event loop, or the test seam;
// when nothing can bring events it closes as cancelled). 0.
int16_t doSdataexam2(tqchan* chan);

class tqfAdataexam : public tqwfld {
 public:
  static constexpr int32_t kKind = 1430;

  // The window over a segment window, its list holding the full name of
  // every mounted volume, line 1 current.
  explicit tqfAdataexam(tqfSdataexam* segments);
  ~tqfAdataexam() override;
  static tqfAdataexam* find();

  lsttype* volumes() const { return mVolumes; }
  int32_t current() const { return mCurrent; }
  // Line n becomes current (0: none).
  void setcurrent(int32_t n);
  // OK: with a current line, in single-user mode on the segment window's
  // data file, a segment is added at that volume's top folder and the
  // window closes (the object is gone); without one it beeps and stays.
  // Cancel closes it.
  void ok();
  void cancel();
  // The text of a line of a list as the path of a folder: when it names an
  // item, result becomes what the segment window's addseg answers for the
  // item's folder; when it names nothing, nothing happens.
  void xaddseg(int16_t& result, lsttype* list, int32_t line);
  // The drawing (ide/segpaint.cpp): the volumes, the current one marked,
  // and the buttons OK and Cancel; a click chooses a line, a double click
  // or Return is OK, Escape Cancel, the arrows move the current line.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  tqfSdataexam* mSegments;
  lsttype* mVolumes = nullptr;
  int32_t mCurrent = 0;
};

// Shows the volume window over a segment window (one open already closes
// first) and returns when it has closed. 0.
int16_t doAdataexam(tqfSdataexam* segments);

// Test seam: the user of the volume window. Null: nobody answers and it
// closes as cancelled.
using volwindowanswer = void (*)(tqfAdataexam& window);
void setvolwindowanswer(volwindowanswer answer);
