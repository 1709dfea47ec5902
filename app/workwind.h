#pragma once
// The working message as the application shell keeps it: a small window
// that tells the user a long operation is running, with a progress bar and,
// when breaking is allowed, a cancel button. The layers below open, advance
// and close it through core/iface/appsvc.h.
//
// The message is kept as state (shown or not, its text, its progress) that
// any stack may read; opened on the main thread while SDL's video is up, it
// is also a window field (tqfWorkmess, kind 800) made from one of the
// program's window resources 6, 8, 9 and 10, with its message, and, when
// asked, a Cancel button that the user-break test watches and a count.
// Without video there is nothing to show and no window is made.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/workreorg.h"
#include "fields/tqwfld.h"
#include "platform/screen.h"
#include "platform/types.h"
#include "platform/wndresource.h"

class strxxx;
class tqfPush;
class tqfEditMul;

// The shell's side of workwind, workinc, workmess and workclose
// (core/iface/appsvc.h). text and title may be null (none).
// The title may carry the animation's text after its last '/'.
void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text = nullptr,
              const strxxx* title = nullptr, uchar count = 0);
void worktext(const strxxx& text, const strxxx* title);
void workshut();
bool workshown();

// The state of the working message, for the event layer and for tests.
int32_t workmessagenumber();  // 0 when none is shown
std::string worktextshown();   // the text and the title given, empty when none
std::string worktitleshown();
int64_t workprogress();       // progress since the message was opened
bool workbreakallowed();
class tqwnd;
// The working message's window (null: none shown) and, in its content, the
// Cancel button's rectangle (false: it has none).
tqwnd* workwindow();
bool workcancelrect(qrect& r);
// Whether the Cancel button is highlighted (a break it marked was
// reported).
bool workcancelhilited();

// The animation a working message shows, read from the text after the
// title's last '/': "title/first,last;interval;progress maximum;delay".
// A rejected animation text keeps its error (2915-2918) and shows the
// default animation.
struct workanimation {
  std::string title;
  int32_t first = 0, last = 0;  // icon ids of the first and last frame
  int32_t interval = 50;        // ticks between frames
  int32_t progressMax = 0;      // 0: no progress bar
  int32_t delay = 0;            // ticks before the window may show
  int32_t error = 0;
  int32_t frames() const;
  // The icon id of frame n (from 0), counting from first towards last; 0
  // without frames.
  int32_t frameicon(int32_t n) const;
};
workanimation workparsespec(const std::string& spec);
// The animation text of a kind of working message (its entry in the kind
// table; kind 1 when it has none), with the given title in front, or none
// when noTitle is set.
std::string workspecforkind(int32_t kind, const strxxx* title, bool noTitle);
// The count as the count field shows it: nine characters, digits at the
// right, blank for 0.
std::string workcounttext(int64_t count);

// Count and progress: adds n to the count (or sets it), steps the progress
// by one when step is set, and shows the count at most every 10 ticks.
// Answers the animation text's error (0: none, or no working message).
int32_t workcount(int32_t n, uchar add, uchar step);
// Advances the animation when its interval has passed.
void workinv();
void worksetprogressrange(int32_t maximum);
// Forgets when the count was last shown, so the next count shows at once.
void workforceredraw();
// Whether the Cancel button is there (it is watched by the user-break test).
bool workcancfld();

// What the working message shows now, for the window and for tests.
struct workdisplay {
  int64_t count = 0;
  std::string countShown;  // what the count field shows
  int32_t frame = 0;       // the frame shown, an index from 0
  int32_t icon = 0;        // its icon id, as the window draws it (0: none)
  int32_t progress = 0;    // position of the progress bar
  int32_t progressMax = 0;
  int32_t error = 0;
  bool hasCount = false;
  bool visible = false;  // false while the delay has not passed
};
workdisplay workdisplayed();
// The lines a message (in the platform set, its line breaks 13) takes in
// a field that wide: each line break starts a line, and words go on to
// the next line where they no longer fit.
std::vector<std::string> workmessagelines(const std::string& text, int32_t width);

// The working message's window field. Its window comes from resource 10
// (a title, over a window that takes sheets), 8 (a title), 9 (a sheet) or
// 6 (neither), with the message field 900 and the progress area 903; the
// Cancel button 901 and the count 902 are made when asked for.
class tqfWorkmess final : public tqwfld {
 public:
  static constexpr int32_t kKind = 800;
  static constexpr int32_t kFieldMessage = 900, kFieldCancel = 901, kFieldCount = 902, kFieldProgress = 903;
  static constexpr int32_t kResPlain = 6, kResTitle = 8, kResSheet = 9, kResTitleSheet = 10;
  // The message and progress areas' colour: system colour 51.
  static constexpr uint32_t kAreaColour = 0x80000033;

  // What a working message is opened with.
  struct options {
    bool cancel = false, count = false, outOfSight = false;
    std::string message;  // in the internal character set
    std::string title;    // UTF-8; empty: no title bar
    int32_t progressMax = 0;
    int32_t icon = 0;     // the first frame (0: none)
    // The top window took sheets when the message was opened: the window
    // is a sheet of the one that takes them when it shows, if any.
    bool sheet = false;
  };
  // The window resource n (6, 8, 9 or 10) as the program makes it.
  static WNDresourceControl windowresource(int32_t n);
  explicit tqfWorkmess(const options& o);
  ~tqfWorkmess() override;
  // The open working message's window field, or null.
  static tqfWorkmess* open();
  // The top window when it takes sheets, else null.
  static tqwnd* sheettaker();

  void setmessage(const std::string& text);
  void setcount(const std::string& shown);
  void setprogress(int32_t position, int32_t maximum);
  void setframe(int32_t icon);
  void hilitecancel();
  bool cancelhilited() const { return mHilited; }
  // The Cancel button's rectangle in the window's content (false: none).
  bool cancelrect(qrect& r) const;
  int32_t resourcenumber() const { return mResource; }
  int32_t icon() const { return mIcon; }
  const qrect& picturerect() const { return mPicture; }
  int32_t progress() const { return mPosition; }
  int32_t progressmax() const { return mProgressMax; }

  // The current frame at the top left, then the fields.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Clicks on Cancel are the user-break test's, not the window's.
  void sendp(tqfld*, int32_t, int32_t, const qkey&, tqcmd*&) override {}
  void windowWillClose() override;
  void windowDeleted() override;

 private:
  tqfld* child(int32_t number) { return findChild(number, 0, kAnyLevel); }
  void place(const options& o, bool sheet);
  // A field of the column right of the message: its number, top, bottom
  // and width.
  FLDcreateStruct columnfield(int32_t number, const qrect& message, int32_t top, int32_t bottom, int32_t width);
  void makecancel(const qrect& message, bool count);
  void makecount(const qrect& message, bool cancel);
  void makeprogress(const qrect& area);
  void makemessage(const qrect& message, const std::string& text);

  int32_t mResource = kResPlain;
  int32_t mIcon = 0;
  bool mLarge = false, mHilited = false;
  qrect mPicture;
  int32_t mPosition = 0, mProgressMax = 0;
};
