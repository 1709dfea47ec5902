#pragma once
// What the server's debugging requests ask of the development environment:
// the web-client debugger window of a task. The environment installs its
// answers when it starts; without them nothing is shown, a break point
// lets the client go on, and the client gets no breakpoints.

#include <cstdint>

class lsttype;
class rforminst;
class rtaskinst;

class rdebugview {
 public:
  virtual ~rdebugview() = default;
  // A trace point at request row line (a method point row): into the trace
  // log, and shown in the task's debugger window when it has one. The
  // point goes back to the client as a reply row.
  virtual void tracepoint(rtaskinst* task, lsttype* request, int32_t line, lsttype* reply);
  // A break point at request row line: the task's debugger window, made on
  // the first one, shows the client's stack (not owned) and waits for the
  // developer. Answers the debug operation chosen (1-6); unless it ends the
  // connection (6) the point the client goes on from is added to reply.
  virtual int32_t breakpoint(rtaskinst* task, lsttype* request, int32_t line, lsttype* stack, lsttype* reply);
  // The breakpoint rows the client is given for the task's forms (form
  // only: that form's classes): 0 or an error code.
  virtual int16_t breakpoints(rtaskinst* task, lsttype* reply, rforminst* form);
};

// Installs the answers (null restores the built-in ones); answers the
// ones it replaces.
rdebugview* setrdebugview(rdebugview* view);
rdebugview& rdebug();
