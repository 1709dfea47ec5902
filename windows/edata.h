#pragma once
// The enter-data wait (command kind 11) that the Enter data command and the
// prompted find push: the method waits under it while the user enters data
// into a window instance, until OK, Cancel, its window's close or its
// condition ends it. On a display the program's loop waits for the user
// meanwhile.

#include <cstdint>

#include "core/data/cdeftype.h"
#include "engine/edmode.h"
#include "engine/edvars.h"
#include "platform/types.h"

class tqfWndopen;

class tqcEdata : public tqcEdmode {
 public:
  // The wait of mode (1 enter data, 2 prompted find, with its find option)
  // for window (null: none).
  tqcEdata(edmodetype mode, uchar findOption, tqfWndopen* window);
  // Off its stack first; then the window it belongs to, when that is still
  // the top window instance and its library is not closing, takes the
  // stack's mode again.
  ~tqcEdata() override;

  // The condition that ends the wait once it is true (a copy is kept);
  // OK and Cancel no longer end it.
  void setcalc(const calcstruct& condition);
  bool hascondition() const { return mCondition != nullptr; }
  // Evaluates the condition (not while it is being evaluated, nor once the
  // command is cancelled): done becomes whether it is true.
  void testcalc() override;
  // The end by OK (ok set) or Cancel. OK on an entry while a prepare for
  // update is in progress first checks the window's entry fields that
  // check their values' uniqueness: a duplicate shows 8207 and the wait
  // goes on. OK on a prompted find builds the find
  // from what was entered: with no main file (8206) or when it finds
  // nothing (8202) the message shows, the main file's connections are
  // cleared, the top window instance shows its data again and the wait goes
  // on. Without a condition the method's flag becomes ok and the wait is
  // over. With press the window's default (OK) or cancel button shows the
  // press.
  void testedwc(uchar ok, uchar press) override;

  // Done or cancelled: it can run (which ends the wait). A condition or an
  // open window instance keeps it waiting; with no window instance left it
  // ends as by Cancel.
  uchar canexec() override;
  // Deletes the command.
  void exec() override;
  // The same mode, option and window, a copy of the variables, of done and
  // of the condition.
  tqcmd* dup() const override;
  edvarstype* getEdvars() override { return &mEdvars; }

  // The window the wait belongs to while it is open (null otherwise).
  tqfWndopen* getwindow() const;
  uchar isdone() const { return mDone; }
  uchar findoption() const { return mFindOption; }

 private:
  tqfWndopen* mWindow;
  int32_t mWindowUnique;  // its unique id: a field made later at that address is not it
  uchar mFindOption;
  edvarstype mEdvars;
  uchar mDone = 0;
  calcstruct* mCondition = nullptr;  // owned
  uchar mEvaluating = 0;
  uchar mHoldsLoop = 0;  // it holds the program's loop (a display is there)
};
