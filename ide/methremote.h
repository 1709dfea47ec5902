#pragma once
// The web-client debugger window: a method editor (window 200) that shows
// a method a web client stopped in, with the client's method stack, and
// runs a modal loop until the developer chooses how the client goes on
// (the debug operation of the reply). Method positions travel between the
// server and the client as list rows (clientMethodPt); the window also
// gives the client the server's breakpoints of remote form classes.

#include <cstdint>
#include <memory>

#include "ide/methedit.h"
#include "library/tqiappinst.h"

class lsttype;
class qmenu;
class rforminst;
class rtaskinst;
class superinst;
class tqcmd;

// A method position in the web client's terms.
struct clientMethodPt {
  int32_t form = 0;         // the form's ident in its task
  int32_t clientGroup = 0;  // the group as the client numbers groups over the class chain
  int32_t group = 0;        // the method group in the class
  int32_t method = 0;       // the method number in its group plus 1
  int32_t line = 0;         // from 1 (0: the method itself)
  int32_t frame = 0;        // the client's stack frame (0 in points the server makes)
  int32_t level = 0;        // the inheritance level of the class holding the method
  bool valid = false;

  // The seven numbers compare; the valid flag does not.
  bool operator==(const clientMethodPt& other) const;
  // A request or reply row: columns 2 to 7 (column 7 the level times
  // 65536 plus the method group).
  void setFromList(lsttype* list, int32_t line);
  // Appends a row of kind with the seven columns: the list's error code.
  int16_t addToList(lsttype* list, int32_t kind) const;
  // A row of the client's stack list: columns 3 to 9.
  void setFromStackList(lsttype* list, int32_t line);
};

class tqfRemoteDbg : public tqfMethodEditor {
 public:
  // The debug operations, the client's answer.
  enum : int32_t { kOpGo = 1, kOpStep = 2, kOpStepOver = 3, kOpTrace = 4, kOpClearStack = 5, kOpEnd = 6 };
  // The reply rows of the breakpoints: a breakpoint, a one-time one, the
  // window's one-shot point, the two options.
  enum : int32_t { kRowBreak = 102, kRowOneTime = 103, kRowInternal = 104, kRowOptions = 105 };
  static constexpr int32_t kStackMenuLines = 40, kFirstStackLine = 3345;
  static constexpr int32_t kResTitle = 2876;

  tqfRemoteDbg(const fmtref& cls, short group, short method);
  ~tqfRemoteDbg() override;

  // The instance of a point in the task (the form of its ident, at its
  // level) and its place as the server's debugger names it: library,
  // class, group, method - 1 and the line's text offset. Null when the
  // point finds no instance.
  static superinst* conv(rtaskinst* task, const clientMethodPt& point, seqpt& out);
  // The breakpoint rows for the client (the window's one-shot point
  // first, then a row per breakpoint of a remote form class, then the
  // options row): 0 or the list's or the class's error code.
  static int16_t addBreakPts(tqfRemoteDbg* window, rtaskinst* task, lsttype* reply, rforminst* form);
  // A trace point of the client: into the trace log, shown in the window.
  static void setTracePt(tqfRemoteDbg* window, rtaskinst* task, const clientMethodPt& point);

  // The debugger window tied to a task (null: none yet).
  static tqfRemoteDbg* oftask(const rtaskinst* task);
  rtaskinst* task() const { return mTask; }

  // The client stopped: the window shows the top of its stack as the go
  // point and waits for the developer; the operation chosen, point the
  // go point to go on from.
  int32_t stop(rtaskinst* task, lsttype* stack, int32_t previousOp, clientMethodPt& point);

  // The client's stack (not owned): its first row shown as the go point;
  // null forgets it.
  void setStackList(lsttype* stack);
  // Shows stack row line (0: none); with setGoPoint it is the go point
  // too; with select its method and line are shown.
  void setStackLine(int32_t line, bool setGoPoint, bool select);
  int32_t stackline() const { return mStackLine; }
  int32_t stackrows() const;
  // The converted point of stack row n (null: no instance).
  superinst* rowpoint(int32_t n, clientMethodPt& point, seqpt& at);
  // Whether the client is stopped: a stack and a row of it shown.
  bool stopped() const { return mStack != nullptr && mStackLine > 0; }
  // The lines of the debugger's menus (1901 and 1903) for the client.
  void fillmenu(qmenu& menu, int32_t number);
  // The stack row of a method (class, group, method number from 0), 0 for
  // none.
  int32_t findStackLine(const fmtref& cls, short group, short method);
  // The editor's current method and line as a point of the stack; false
  // when the stack has no row of that method.
  bool getSelPt(clientMethodPt& point);
  // The selected point becomes the go point.
  void setClientGoPoint();
  const clientMethodPt& goPoint() const { return mGoPoint; }
  const clientMethodPt& internalBreakPoint() const { return mIntBreakPt; }
  void setIntBreakPt(bool callerLine);

  // The modal loop: the operation chosen (kOpEnd when the window went),
  // point the go point.
  int32_t evLoop(clientMethodPt& point);
  bool inloop() const { return mLoop != nullptr; }
  // A line of the window's menus (the debugger's commands from 3001); true
  // when it was one of the window's own.
  bool remotecommand(int32_t line, bool shift);
  // Quit while a client waits ends the wait first (the client is told to
  // end); false then, so quit runs after it.
  static bool cando(tqcmd* command);

  // A line's marks: the go point's line, and in a row of the stack below
  // the top the line the method stands at.
  uint16_t getDbgFlags(short n, uint16_t own) override;
  // A method chosen in the method list shows its row of the client's
  // stack (without selecting it again); the rest as in any method editor.
  void paneLine(tqfld* pane, int32_t line, bool twice) override;
  void setDebugStatus(int32_t res);
  void settitle() override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfMethodEditor::WndProc;
  // The operation the last loop ended with.
  static int32_t debugOp() { return sDebugOp; }

 private:
  // Ends the loop with an operation.
  void endloop(int32_t op);
  // The line of a method at a text offset (0: none).
  static short lineatoffsetof(const seqpt& at);

  clientMethodPt mGoPoint, mStackPoint, mIntBreakPt;
  int32_t mStackLine = 0;
  lsttype* mStack = nullptr;
  rtaskinst* mTask = nullptr;
  int32_t mTaskId = 0;  // the task's ident: it may close while the loop waits
  tqcmd* mLoop = nullptr;
  std::unique_ptr<tqcmd> mSaved;
  // Touched only by whoever holds the engine's turn: the server's debug
  // requests run on the main stack, or on a thread stack of the
  // multi-threaded server, which takes turns with the main thread; the
  // developer's choice ends the loop from the window's commands.
  static inline int32_t sDebugOp = 0;
};
