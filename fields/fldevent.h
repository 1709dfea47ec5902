#pragma once
// Raising the field events of the window layer: a click, a key, typed text,
// a status change of a field becomes a field event (the engine's tqcFld)
// that is executed at once or pushed on the current method stack, and the
// execution of those events: the after event of the field that loses the
// current status, the field's event method with the event's parameters,
// and the default action (the field's own mouse or key handling).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/evcodes.h"
#include "engine/tqcfld.h"
#include "platform/screen.h"
#include "platform/types.h"

struct qkey;
class FLDdragDrop;
class tqfEdit;
class tqfld;
class tqwfld;
class tqwnd;
class WNDmultiKey;

// The to-top event of a window's top field (a field becoming current is
// told kEvBefore, engine/evcodes.h).
inline constexpr int32_t kEvToTop = 1;
// The after event: the field losing the current status is told (its
// parameter the event that made it leave).
inline constexpr int32_t kEvAfter = 4;
// The event codes the window layer raises.
inline constexpr int32_t kEvMouseEnter = 8;
inline constexpr int32_t kEvMouseLeave = 9;
inline constexpr int32_t kEvLeftClick = 10;
inline constexpr int32_t kEvButtonUp = 11;
inline constexpr int32_t kEvMouseDouble = 12;
inline constexpr int32_t kEvDragStart = 13;
inline constexpr int32_t kEvRightClick = 14;
inline constexpr int32_t kEvRightButtonUp = 15;
inline constexpr int32_t kEvRightDoubleClick = 16;
inline constexpr int32_t kEvDrop = 18;
inline constexpr int32_t kEvHScroll = 19;
inline constexpr int32_t kEvVScroll = 20;
inline constexpr int32_t kEvKeyDown = 21;
inline constexpr int32_t kEvKeyUp = 22;
inline constexpr int32_t kEvDisabled = 38;
inline constexpr int32_t kEvEnabled = 39;
inline constexpr int32_t kEvHidden = 40;
inline constexpr int32_t kEvShown = 41;
// A window field's frame events: zoomed, minimised, restored, moved,
// resized.
inline constexpr int32_t kEvWindowZoomed = 32, kEvWindowMinimised = 33, kEvWindowRestored = 34,
                         kEvWindowMoved = 35, kEvWindowResized = 36;
inline constexpr int32_t kEvWillDrop = 50;
// A field under a drag is asked whether it takes the drop; the source of
// a drag hears that it is over, dropped or not.
inline constexpr int32_t kEvCanDrop = 51;
inline constexpr int32_t kEvDragFinished = 83;
// The help key's event. It shares its number with the Edit menu's Clear
// (the event constants of methods fix both): the help key's event is told
// by its key, and it has no default action.
inline constexpr int32_t kEvHelp = 103;
bool ishelpkey(const tqcFld& event);
// A window coming to the front, and a click on a window's field (which
// becomes 7 for the window).
inline constexpr int32_t kEvWindowToFront = 7;
inline constexpr int32_t kEvWindowFieldClick = 109;
inline constexpr int32_t kEvMultiKey = 130;

// Whether a window's moves and size changes are told (events 32, 33, 35
// and 36; a restore, 34, always is): callers that move windows themselves
// clear it meanwhile. The main thread's, which alone moves windows.
inline uchar domoveevent = 1;

// The event parameters the window layer's events carry: the key's
// character and virtual key, the mouse position (horizontal, vertical)
// and its window.
inline constexpr short kParmKeyChar = 3;
// The field an event concerns, as its notation item.
inline constexpr short kParmEventField = 5;
inline constexpr short kParmKeyVirtual = 4;
inline constexpr short kParmDragType = 9;
inline constexpr short kParmDragValue = 10;
inline constexpr short kParmDragSource = 11;
inline constexpr short kParmDragUnder = 12;
inline constexpr short kParmMouseH = 33;
inline constexpr short kParmMouseV = 34;
inline constexpr short kParmMouseWindow = 35;

// The shell's switch between design mode and running (mode 0), clearing
// the main stack with clearstack; the shell sets it at start-up (none: the
// mode stays). An event method that runs in the top window leaves design
// mode through it, as a window coming forward does.
using buildmodehook = void (*)(uchar mode, uchar clearstack, uchar nofreeze);
void setbuildmodehook(buildmodehook hook);
buildmodehook getbuildmodehook();

// The shell's re-check of the edit mode each window instance takes from the
// main stack; the shell sets it at start-up (none: nothing is re-checked).
// A window instance that closes asks for it, as the stack's mode may have
// been the closed instance's.
using editmodehook = void (*)();
void seteditmodehook(editmodehook hook);
editmodehook geteditmodehook();

// An event of code for field (null: the current field) with the key (null:
// the modifiers down now), the point in the field window's coordinates
// (null: none), the window message that raised it and whether its event
// method may run. Executed at once when tqfld::smSendEventsAtOnce is set
// (1 unless the event method discarded it, 0 then), else pushed on the
// current method stack (1). With afterDone the field that is current
// hears no after event of it.
uchar raiseFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                      uchar mayRunMethods, uchar afterDone = 0);
// The same event executed now, whatever smSendEventsAtOnce says, with the
// window instance of extraField (when given) kept open while it runs: for
// a raiser that must know at once whether it was discarded (0 then, else
// 1).
uchar sendFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                     uchar mayRunMethods, tqfld* extraField = nullptr);
// Brings window forward as a click on it would, through its window
// field's window-to-front event (7), run or pushed as raiseFieldEvent
// does; with sendTopBack the window on top before goes to the back (a key
// that steps through the windows). 0 when the window has no field.
uchar raiseWindowToFront(tqwnd* window, uchar sendTopBack);
// An event of code for field queued on the main method stack: it runs
// after the work already waiting there, whatever smSendEventsAtOnce says
// (the status events of a field that was enabled, disabled, shown or
// hidden).
void queueFieldEvent(int32_t code, tqfld* field, uchar mayRunMethods);
// An event of code for field that only runs its event method: its
// handlers do not hear it, and its default action runs only once it has
// become another code (a double click, 12 or 16, does so). Executed at
// once, with the field's window instance kept open; 1 unless the method
// discarded it.
uchar sendFieldEdwc(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message);
// The same for typed text (event 130): one key-down event per character,
// then one key-up event.
uchar raiseMultiKeyEvent(tqfld* field, const WNDmultiKey& keys, uchar mayRunMethods);

// Runs a field event through the framework's loop: the after event of the
// field that loses the current status, the field's handlers, its event
// method and the default action of its code (which may turn it into
// another code and run the loop again). 1 when it ran, 0 when a handler or
// the method discarded it. A command the event hands back (a handler's in
// its place, the menu command it carries, the event that follows a tab)
// is left in out for the caller to run. error (when given) receives the
// error of a default action nothing could perform (0: none).
int16_t executeFieldEvent(tqcFld& event, tqcmd*& out, int16_t* error = nullptr);
// Runs an event as executeFieldEvent does, with the window instance of a
// carried event's extra field kept open, then the command it handed back.
// The result of executeFieldEvent.
int16_t sendFieldCmd(tqcFld& event, int16_t* error = nullptr);

// A field event with what the framework's own events carry besides the
// engine's command: the code an event wraps (codes 1, 3, 4, 121 and 122:
// it is processed next), a command it carries (the menu command of codes
// 30 and 37, run as its default action; owned), whether the after event
// is done, and the extra field whose window instance must not close while
// the event runs.
class tqcFldCarry : public tqcFld {
 public:
  tqcFldCarry(int32_t code, tqfld* field, const qkey* key, int32_t value);
  ~tqcFldCarry() override;
  // Runs the event with the extra field's window instance kept open.
  void exec() override;
  // Code, field, key, point, message, may-run, wrapped code, value (it
  // holds the event's number too: the first to-top's 1, a scroll's count),
  // the two sending flags, pass through, the drag, the context menu held
  // and a duplicate of the carried command; not the extra field or after
  // done.
  tqcmd* dup() const override;

  tqcmd* getCmd() const { return mCarried; }
  // The carried command becomes cmd (owned); the one before is deleted.
  void setCmd(tqcmd* cmd);
  // Hands the carried command over (null: none); the event keeps none.
  tqcmd* takeCmd();
  // The stay-behind byte of the carried command when it is a window
  // click, else 0.
  uchar stayBehind() const;
  // The extra field while it is the same live field (null otherwise).
  tqfld* getExtraField() const;
  void setExtraField(tqfld* field);

  int32_t wrapped = 0;
  uchar afterDone = 0;
  // The event is offered to the field's handlers and its default action
  // runs; without it, with sendWhenChanged, the default action runs only
  // once the event has become another code (a double click a window
  // raises for its method alone, whose after event still leads on to it).
  uchar sendToField = 1;
  uchar sendWhenChanged = 0;
  // Set on an event a field's handler answers with: the event that raised
  // it goes on, and this one runs after it.
  uchar passThrough = 0;
  // A window click that brings its window to the front sends the window
  // that was on top to the back (a key that brought another window
  // forward sets it).
  uchar sendTopBack = 0;
  // The drag under way of a drag event (13, 18, 50, 51 and 83), whose
  // type and value the event's method gets (not owned): the record while
  // it is the live record the event was given (a copy of the event queued
  // past the drag's end finds none, even where a new drag took its place).
  FLDdragDrop* getDrag() const;
  void setDrag(FLDdragDrop* drag);
  // The context menu the carried command was chosen from (the menus
  // layer's handle): it stays open while the event or a copy of it lives,
  // so that the line's method runs with its menu; the last to go closes it.
  void holdMenu(void* menu);
  bool holdsMenu() const { return mMenu != nullptr; }

 private:
  FLDdragDrop* mDrag = nullptr;
  uint64_t mDragSerial = 0;
  std::shared_ptr<void> mMenu;
  tqcmd* mCarried = nullptr;
  tqfld* mExtra = nullptr;
  int32_t mExtraUnique = 0;
};

// Event 129: a text dropped on an entry field, inserted at a position
// (characters; negative: at the start) as its default action.
class tqcFldDropText : public tqcFldCarry {
 public:
  tqcFldDropText(tqfEdit* entry, const std::string& text, int32_t position);
  tqcmd* dup() const override;
  // Inserts the text into the entry field while it is the same live field:
  // the field becomes current, the text goes in as the user's change and
  // is selected. False when the field is gone.
  bool insert();

  std::string text;
  int32_t position;

 private:
  tqfEdit* mEntry;
  int32_t mEntryUnique;
};
inline constexpr int32_t kEvDropText = 129;

// Builds an event for field (may run its method) without raising it; the
// value is kept for a click (5) and a double click (6) only. Field kinds
// hand it back from their key and mouse handling for the caller to run.
tqcFld* makenotify(tqfld* field, int32_t code, const qkey* key, int32_t value);
// The field an event names while it lives and is still the field the
// event was made for (a new field made where a gone one was is not it);
// null otherwise.
tqfld* livefieldof(const tqcFld& event);

// The field event a command becomes: a field event is itself; a menu line
// (kind 8) becomes event 30 carrying it; a command number becomes the Edit
// menu's event for numbers 1 to 6 (105, 100, 101, 102, 103, 104), else
// event 31 with the number (65 with its after event done), with the
// command's key, and consumed is set: the caller deletes the command; any
// other command becomes event 30 carrying it. Null only when there is no
// memory (the command is then the caller's still).
tqcFld* makefrom(tqcmd* cmd, uchar& consumed);

// Keeps the window instance of a field from closing while an event of the
// field runs: a close asked for meanwhile waits until the guard goes. With
// related the window's attached window (or else the window it is attached
// to) is kept open too. The state before is put back only while the
// window and its top field are the same ones.
class FLDnoClose {
 public:
  FLDnoClose(tqfld* field, uchar related);
  ~FLDnoClose();
  FLDnoClose(const FLDnoClose&) = delete;
  FLDnoClose& operator=(const FLDnoClose&) = delete;
  bool guarding() const { return mWnd != nullptr; }

 private:
  tqwnd* mWnd = nullptr;
  int32_t mUnique = 0;
  uchar mWas = 0;
  std::unique_ptr<FLDnoClose> mNested;
};

// A line selection a method queued (event 112: a key, and the line as the
// event's value) for a field of lines, told through the field's own
// operations. For the current field: with multiple selection, shift
// without command selects every line from the current one to the line
// (the current line stays); otherwise a key of character 255 takes a
// selected line's selection away, and any other selects the line and
// makes it current (alone unless shift or command is down). A single
// selection makes the line current for a key of character 1. An event for
// a field that is not current takes the null command as its command.
class FLDlineSelection {
 public:
  virtual ~FLDlineSelection() = default;
  virtual bool multiple() = 0;
  virtual int32_t current() = 0;
  virtual bool selected(int32_t line) = 0;
  virtual void select(int32_t line, bool on) = 0;
  // The line made current; exclusive: no other line stays selected.
  virtual void makecurrent(int32_t line, bool exclusive) = 0;
};
inline constexpr int32_t kEvQueuedLineSelect = 112;
void FLDqueuedLineSelect(tqfld* field, FLDlineSelection& lines, const qkey& key, int32_t line, tqcmd*& replacement);
