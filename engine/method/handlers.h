#pragma once
// The command group handlers: one function per group of commands, called
// by the dispatch table (dispatch.h) with the method line, the location of
// the running method and its method stack. A handler tells the commands of
// its group apart by the line's command number and answers a result code
// (see engine/tqcseqn.h): 0 go on, 100 and up an error number.
//
// Groups whose subsystem is not built yet answer kErrCmdUnavailable, so a
// method that uses one of their commands stops with an error rather than
// going on as if the command had done its work.

#include <cstdint>

class sqctype;
class tqcSstack;
struct locptype;

// A handler of the dispatch table.
using sqchandler = int16_t (*)(sqctype& line, const locptype& loc, tqcSstack* stack);

// A command number that names no command.
inline constexpr int16_t kErrBadCommand = 8260;
// A command whose group is not part of this build yet.
inline constexpr int16_t kErrCmdUnavailable = 8261;
// A command that only the main method stack may run.
inline constexpr int16_t kErrNotMainStack = 25171;

// True when the stack is the main method stack.
bool onmainstack(const tqcSstack* stack);
// For a data command while the data file it needs is not open: on the main
// stack the run gives way to the prompt for one, its line running again
// once a data file is open or failing with 25175 when none opens; the
// answer is 0 then. Off the main stack the answer is elsewhere (sqcdata.cpp).
int16_t promptfordata(const locptype& loc, tqcSstack* stack, int16_t elsewhere);

// Declares (or, followed by a body, defines) a handler with the parameter
// names line, loc and stack.
#define SQC_HANDLER(name) int16_t name(sqctype& line, const locptype& loc, tqcSstack* stack)

// --- the dispatch table's own (dispatch.cpp) ---
SQC_HANDLER(sqcNull);  // every command number without a command: does nothing
SQC_HANDLER(sqcBAD);   // a command number that names no command: kErrBadCommand

// --- flow control (sqcflow.cpp) ---
SQC_HANDLER(sqcBeginrev);   // 10
SQC_HANDLER(sqcEndrev);     // 11
SQC_HANDLER(sqcUntil);      // 14, 29-31
SQC_HANDLER(sqcIf);         // 20-22, 38
SQC_HANDLER(sqcElse);       // 23-26
SQC_HANDLER(sqcRepeat);     // 28
SQC_HANDLER(sqcWhile);      // 32-34
SQC_HANDLER(sqcEndwhile);   // 35
SQC_HANDLER(sqcLeave);      // 36, 178
SQC_HANDLER(sqcCycle);      // 37
SQC_HANDLER(sqcFor);        // 169, 171
SQC_HANDLER(sqcEndfor);     // 172
SQC_HANDLER(sqcSwitch);     // 174
SQC_HANDLER(sqcCase);       // 175, 176
SQC_HANDLER(sqcEndSwitch);  // 177

// --- calls, do-method and quit (sqccall.cpp) ---
SQC_HANDLER(sqcQuit);         // 41, 44, 45, 47, 48, 77
SQC_HANDLER(sqcCall);         // 76, 497, 1834, 1846
SQC_HANDLER(sqcDomethod);     // 496
SQC_HANDLER(sqcCancelAsync);  // 1847

// --- value commands (sqcvalue.cpp) ---
SQC_HANDLER(sqcCalc);  // 1, 1827

// --- error handlers (errhandler.cpp) ---
SQC_HANDLER(sqcErrors);  // 468, 469, 480-483

// --- fast form (fastseqn.cpp) ---
SQC_HANDLER(sqcOptimize);  // 226

// --- groups of other subsystems; until they are built their bodies in
// dispatch.cpp answer kErrCmdUnavailable ---
SQC_HANDLER(sqcDestination);     // print destinations
SQC_HANDLER(sqcDevice);          // print devices
SQC_HANDLER(sqcListbuild2);      // list building
SQC_HANDLER(sqcWindow);          // windows
SQC_HANDLER(sqcEnterdata);       // enter data 83 (dataentry.cpp)
SQC_HANDLER(sqcSearch);          // searches: 13, 18, 194, 196, 241 (sqcdata.cpp)
SQC_HANDLER(sqcListmisc);        // lists
SQC_HANDLER(sqcRtime);           // runtime settings: the runtime installs its own (app/sqcrtime.cpp)
SQC_HANDLER(sqcAppn);            // libraries
SQC_HANDLER(sqcXcommand);        // system commands
SQC_HANDLER(sqcExtcode);         // external commands
SQC_HANDLER(sqcFind);            // data file finds: 60-64, 68 (sqcdata.cpp)
SQC_HANDLER(sqcNext);            // data file next/previous: 65, 66 (sqcdata.cpp)
SQC_HANDLER(sqcMenu);            // menus
SQC_HANDLER(sqcTask);            // tasks
SQC_HANDLER(sqcPfu);             // prepare for update: 80-82, 102 (sqcdata.cpp)
SQC_HANDLER(sqcImportdata);      // import and export
SQC_HANDLER(sqcUpdate);          // update files: 85, 87 (sqcdata.cpp)
SQC_HANDLER(sqcSQLText);         // SQL text
SQC_HANDLER(sqcDelete);          // delete records: 100, 101 (sqcdata.cpp)
SQC_HANDLER(sqcRepparms);        // report parameters
SQC_HANDLER(sqcListsel);         // list selections
SQC_HANDLER(sqcDatamisc);        // data manager commands: 118, 204, 205, 240, 242, 243, 254, 450, 451, 473 (sqcdata.cpp)
SQC_HANDLER(sqcClear);           // clear data: 120-124 (sqcdata.cpp)
SQC_HANDLER(sqcEdition);         // editions
SQC_HANDLER(sqcAevent);          // application events
SQC_HANDLER(sqcMessage);         // messages, working message, prompts: 140-144, 146, 225, 487 (sqcmessage.cpp)
SQC_HANDLER(sqcReport);          // reports
SQC_HANDLER(sqcAevent2);         // application events
SQC_HANDLER(sqcMainfile);        // main file: 160 (sqcdata.cpp)
SQC_HANDLER(sqcDmd);             // data modes of files: 161-164 (sqcdata.cpp)
SQC_HANDLER(sqcOpendata);        // data files: 165, 166, 422-424, 430, 431 (sqcdata.cpp)
SQC_HANDLER(sqcLookup);          // lookups: the runtime installs its own (app/lookups.cpp)
SQC_HANDLER(sqcTextBlock);       // text blocks: the runtime installs its own (app/sqcrtime.cpp)
SQC_HANDLER(sqcSQLFirstClass);   // SQL classes
SQC_HANDLER(sqcEventman);        // events: 257-259, 1833 (sqcevent.cpp)
SQC_HANDLER(sqcList);            // lists
SQC_HANDLER(sqcListbuild1);      // list building
SQC_HANDLER(sqcDde);             // inter-application messages
SQC_HANDLER(sqcSna);             // window fields
SQC_HANDLER(sqcClip);            // clipboard
SQC_HANDLER(sqcSendatt);         // notation messages
SQC_HANDLER(sqcClearfmtvars);    // clear class variables: 365 (sqcvalue.cpp)
SQC_HANDLER(sqcDofcmd);          // class commands (the library layer installs its handler)
SQC_HANDLER(sqcDebug);           // debugger
SQC_HANDLER(sqcPostEventWin);    // queued window events
SQC_HANDLER(sqcPostEventGen);    // queued events: 399-407, 457, 460-462 (sqcpostevent.cpp)
SQC_HANDLER(sqcSetref);          // set reference: 421 (sqcvalue.cpp)
SQC_HANDLER(sqcDataexam);        // data examination
SQC_HANDLER(sqcToolbars);        // toolbars
SQC_HANDLER(sqcThreads);         // threads
SQC_HANDLER(sqcNvDAM);           // database sessions

