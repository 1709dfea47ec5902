#pragma once
// The start-up window: the window that shows the program's start-up
// picture while the program starts in development mode, with a progress
// bar that advances as components and libraries load; and the about box.
// A file of its own because they are the program's two windows about
// itself (kinds 28998 and 29100).
//
// The start-up window keeps its place on the screen, the picture's
// rectangle (the start-up picture's size) and the progress total and
// position, and draws the picture with the progress bar over it.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "platform/screen.h"
#include "platform/types.h"

class HDCstruct;

class tqfCopyright : public tqwfld {
 public:
  static constexpr int32_t kKind = 28998;
  // The start-up pictures (the edition mode's, the plain one) and their
  // size when the picture is missing.
  static constexpr int32_t kPictureQuorvel = 25;
  static constexpr int32_t kPicturePlain = 21;
  static constexpr int32_t kMissingPictureSize = 100;
  // The progress bar's colours (the edition mode's, the plain one).
  static constexpr uint32_t kProgressQuorvel = 0xCB9315;
  static constexpr uint32_t kProgressPlain = 0x663300;
  // The rest of the bar: system colour 45.
  static constexpr uint32_t kProgressRest = 0x8000002D;

  explicit tqfCopyright(uchar startup);
  ~tqfCopyright() override;

  // The open start-up window, or null.
  static tqfCopyright* find();
  // Picture resource pictureId of the program (PICT<n>.png in the folder
  // of its window resources, else in resources/ beside the program): width and height become the size of the
  // rectangle it takes (rect itself with useRect, else the picture's own
  // size), placed at rect's top-left, where it is drawn into dc (null: the
  // size only). Without such a picture both are 100 and nothing is drawn.
  static void drawResourcePicture(HDCstruct* dc, const qrect& rect, int16_t pictureId, int16_t& width,
                                  int16_t& height, uchar useRect);
  // The number of entries of the program's component folders (the folders
  // resource strings 333 and 334 name, relative to the program's folder),
  // at most 10000 a folder.
  static int32_t calcStartup();
  // The free memory figure the window shows: system value 107.
  static int32_t freeMemory();

  // One step further (done: to the end); nothing without a progress bar or
  // at the end already. The bar is drawn again at once.
  void updateProgress(uchar done);
  // The bar's inset rectangle (inside its frame) and where its filled part
  // ends: (inset width + 1) / total of it for each step, all of it at the
  // total.
  qrect progressinside() const;
  int32_t progressend() const;

  // The picture, and the progress bar over it; the background is not
  // erased first.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct*, HDCstruct*) override { return true; }
  // A click or a key during start-up only clears the start-up flag; after
  // that one closes the window.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

  uchar startup() const { return mStartup; }
  const qrect& picture() const { return mPicture; }
  const qrect& progressrect() const { return mBar; }
  int32_t total() const { return mTotal; }
  int32_t position() const { return mPosition; }
  void setprogress(int32_t total, int32_t position) {
    mTotal = total;
    mPosition = position;
  }

 private:
  // The progress colour of the edition mode or the plain one.
  static uint32_t progresscolour();
  // A click or key: the flag cleared, or the window closed (true: closed).
  bool userevent();
  void paintprogress(HWNDstruct* hwnd, HDCstruct* dc) const;

  uchar mStartup;
  qrect mPicture;     // top 0, left 0, inclusive
  qrect mBar;         // 100 by 8 pixels near the picture's bottom left
  int32_t mTotal = -1;  // -1: no progress bar
  int32_t mPosition = 0;
};

// The about box: the program's name, its version and build, two more
// lines and the about picture, with a separator above the OK button, in a
// window of its own kind (29100) that exists at most once and closes on OK.
class tqfAboutDialog : public tqwfld {
 public:
  static constexpr int32_t kKind = 29100;
  // The about pictures (the edition mode's, the plain one).
  static constexpr int32_t kPictureQuorvel = 26;
  static constexpr int32_t kPicturePlain = 23;
  // The separator's two rows: system colours 52 and 54.
  static constexpr uint32_t kSeparatorShadow = 0x80000034;
  static constexpr uint32_t kSeparatorLight = 0x80000036;

  tqfAboutDialog();
  ~tqfAboutDialog() override;

  // The open about box, or null.
  static tqfAboutDialog* find();

  // The title line, the version line (its text up to the first digit, then
  // the version number the about box shows) and the build text.
  const str255& titleline() const { return mTitle; }
  const str255& versionline() const { return mVersion; }
  const str255& buildline() const { return mBuild; }
  // Where the picture, the separator (one row) and the OK button are.
  const qrect& picture() const { return mPicture; }
  const qrect& separator() const { return mSeparator; }
  const qrect& okbutton() const { return mOK; }
  // The edition's line that tells its browser tool (kind 8) the about box
  // was asked for more (method $eb_aboutbox) when clicked; empty outside
  // the edition mode.
  const qrect& moreline() const { return mMore; }

  // OK: the about box closes (deletes itself); true.
  bool wClose(uchar restart, uchar ask) override;
  // The lines of text, the picture and the separator; the OK button.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A click on the OK button closes the box; one on the edition's line
  // calls its browser tool.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  str255 mTitle, mVersion, mBuild, mLine10, mLine11, mMoreText;
  qrect mPicture, mSeparator, mOK, mMore{0, 0, -1, -1};
};

// The about command (10): the about method a library installed runs, pushed
// onto the main stack; without one the about box comes to the front or
// opens. 0.
int16_t doAbout();

// Brings the start-up window to the front, or opens it (startUp: for the
// program's start-up); 0.
int16_t doCopyright(uchar startUp);
// Gives the open start-up window its progress bar: the total is the
// entries of the component folders, the position 0.
void doStartupProgress();
// One step of the progress (the texts are not shown).
void doUpdateStartupProgress(strxxx* a, strxxx* b, strxxx* c);
// Fills the progress bar and closes the start-up window.
void doEndStartupProgress();
