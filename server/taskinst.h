#pragma once
// Task instances: the built-in task that lasts from the shell's start-up
// to its end, the walk over the tasks, the calls that reach every task at
// once (the way the system events of the application, command number 28,
// reach them), the switching of the thread's current task and of the
// program's active task with their events, closing a task with the
// instances that belong to it, and a task's own notation attributes. Tasks
// are instances of task classes (type 6) in the global list.

#include <cstdint>

#include "library/instance.h"
#include "platform/types.h"

class fldval;
class tqappfile;
struct locptype;
class tqcWSSnotif;
struct seqpt;

// An open task has the name a new one was to take.
inline constexpr int16_t kErrTaskNameOpen = 1579;

class taskinst : public appinst {
 public:
  // A task instance of a class (the empty reference: none, as the built-in
  // task has none), named name: its own task.
  taskinst(const fmtref& cls, strxxx* name);

  // Opens a task instance of cls named name (null or empty: the instance
  // names itself), constructed at loc with the tokenised construction
  // parameters, or with none in its own location when loc is null; the
  // construct's result goes to result when given. 0 and the task; 1 when
  // the construct did not leave it open; kErrTaskNameOpen when a task or
  // remote task of that name is open. With library, the new task is the
  // library's start-up task before it constructs, and a library the
  // built-in task started becomes private to it.
  static int16_t open(const fmtref& cls, strxxx* name, const locptype* loc, uchar* parms, int32_t len,
                      appinst*& task, fldval* result, tqappfile* library = nullptr);

  // Makes the built-in task (no class; named by the text of attribute 83
  // without its first character), which may never become the active task
  // by asking and is the active task to begin with. Answers 0.
  static int16_t initialize();
  // Deletes the built-in task; no task is built-in or active after.
  static void terminate();

  ~taskinst() override;

  // The built-in task never closes; another closes when it and every
  // instance that belongs to it agree, and closes as instances do.
  bool canclose(uchar ask, appinst* task, uchar force) override;
  bool close(uchar destruct, uchar ask, uchar spare) override;
  // Closes the task and every instance of it without asking (nothing when
  // it is closing already).
  void forceclose(uchar destruct) override;

  // A task's attributes besides an instance's: its first open window (76)
  // and, with "_WSS" and web services on, becoming the web-service server
  // task (1161); then those of every task (appinst::taskattrib).
  using appinst::attrib;
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  // The task that serves web services (null: none); cleared when it goes.
  // Set by the task's attribute 1161 and read by the notices' commands, both
  // on the stack that holds the execution turn.
  static appinst* smWebServiceServerTask;
  // Tells the web-services side that a library opened (code 29) or is
  // closing (code 28), and rechecks the schemas the other libraries' web
  // services take from it. Nothing while web services are off, for a null
  // library, nor (with checkValid) for a library that is not open.
  static void sWebServiceLibOpenClose(short code, tqappfile* library, uchar checkValid);
  // Web services on: notices reach the server task's methods from now on
  // (run once by start-up).
  static void startWebServices();
  // Calls the server task's method for a notice, with the server task
  // current; the method's result goes into the notice's value. Without a
  // server task the value is made null; a notice whose class or library
  // went is dropped.
  static void runWebServiceNotice(tqcWSSnotif& notice);
  // The task's first open window instance (null: none).
  static appinst* firstwindow(appinst* task);

  // 5 for a task of the development environment outside runtime mode, else
  // 6: the desktop its windows, menus and toolbars belong to.
  static short getDesktopMode(const appinst* task);
  // Makes task current without events or counting; the previous one.
  static superinst* quietchangetocurtask(appinst* task);
  // Whether both tasks are there and belong to the development environment.
  static bool checkStillInIde(const appinst* a, const appinst* b);
  // The debugger's one-shot stop (the built-in task's can-be-active byte):
  // cleared with message 1064 when set.
  static void checkdebugstop();
  static void setdebugstop();
  // Queues system event code with value for every task on the main stack
  // (command 28); false when there is no main stack.
  static bool pushZemraEvent(short code, int32_t value);

  // From null, the oldest task instance, else the next one; false (and
  // null) at the end. Only tasks of task classes: never the built-in task,
  // nor remote tasks.
  static bool next(appinst*& cursor);

  // Runs the method of attribute number `method` of every task, oldest
  // first (remote tasks are not called): with parameters (count values, as
  // valpasstype reads a list of them) and a result, or with none. A task
  // whose method closes the next one in the walk does not stop it.
  static void sendall(short method, uchar* parameters, int32_t count, fldval* result);
  // Sends system event code to every task with one parameter, the value as
  // an integer (event 1131 gets an empty value).
  static void sendZemraEvent(short code, int32_t value);

  // Task methods by attribute number: the task has become, or stops being,
  // the thread's current task; it is being activated, or was deactivated.
  static constexpr short kNowCurrent = 304;
  static constexpr short kNotCurrent = 305;
  static constexpr short kActivating = 306;
  static constexpr short kDeactivated = 307;

  // Makes the task of instance (a task: itself; null, or an instance whose
  // task has gone: the built-in task) the thread's current task. The task
  // that stops being current runs its method 305 (and so does each task
  // such a method makes current), then the new one runs 304 unless
  // noresume is set; each step raises the thread's task-change count. Two
  // shared tasks switch without events. A task that goes while the old
  // task's methods run leaves the built-in task current. Answers 0 when
  // the task was current already, else 1.
  static int16_t checkcurtask(appinst* instance, uchar noresume);
  // Makes the library's start-up task (no library, or none: the built-in
  // task) current: the old task stops being current as above, the new one
  // runs no method. A current task that is no live task is reported as an
  // internal error and replaced all the same.
  static void setdefaulttask(tqappfile* library);

  // Whether the task may become the active task when only an allowed one
  // may: its attribute 326, on for every task but the built-in task to
  // begin with.
  static bool canbeactive(const appinst* task);
  // Makes task the active task: the active task is deactivated (and so is
  // each task its methods make active), then task is activated, or the
  // built-in task when task went meanwhile. With onlyifallowed, a task
  // that may not become active is left as it is. Answers 0 when nothing
  // changed, else 1.
  static int16_t checkactivetask(appinst* task, uchar onlyifallowed);
  // The task's own part of activating (on) or deactivating: its method 306
  // first, then its menus go into the bar at their task places; or its
  // menus leave the bar, each keeping where it stood (the end of the bar
  // for one that was out of it), then its method 307.
  static void activate(appinst* task, uchar on);

  // Gives task the control method where (a class method; one naming no
  // class: none), as the task commands set and clear it, with the event
  // codes it handles; it stands in place of the method the task's class
  // marks as its control method for as long as the task lives.
  static void setctseqn(appinst* task, const seqpt& where);
  // Whether the task commands gave task its control method; when they did,
  // where is that method and takes whether it handles event code. The
  // choice follows the method through the changes of its class (renamed,
  // its lines replaced, moved by others inserted or deleted) and ends when
  // the method is gone: then false, and the task's class marks the method.
  static bool getControlMethod(appinst* task, int32_t code, seqpt& where, bool& takes);
};
