// The command dispatch table: which group handler serves which command
// numbers, building the table, dispatching a line (sqctype::exec), and the
// handlers of groups not built yet, which stop the method with an error.

#include "engine/method/dispatch.h"

#include <initializer_list>
#include <iterator>
#include <new>

#include "core/iface/appsvc.h"
#include "engine/method/sqcflow.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "platform/errors.h"

// Turns the command number of a method line into a call of the function that runs it. A static
// table lists the groups, each a handler with its number ranges; build spreads them over a flat
// array of slots, which exec indexes with the line's number. The array is made at the first
// lookup, or remade by an explicit call that names the mode. Replacement handlers are kept apart
// from it, by group, so they can be installed before it exists and outlast its release.
sqchandler* sqcExecarr = nullptr;

namespace {

// A run of command numbers.
struct oprange {
  // Both ends belong to the range, so a single command is written with the same number twice, as
  // in {83, 83}.
  uint16_t first;
  uint16_t last;
};

// The list only refers to its elements. The braces in kGroups give it arrays that live as long as
// the table; an entry filled from a list local to a function would be left pointing at dead
// storage.
struct groupentry {
  sqchandler handler;
  std::initializer_list<oprange> ops;
};

// Which handler serves which command numbers. Numbers not listed do nothing.
const groupentry kGroups[] = {
    {sqcCalc, {{1, 1}, {1827, 1827}}},
    {sqcDestination, {{2, 2}, {5, 5}, {19, 19}, {70, 70}, {116, 116}, {137, 137}, {179, 179}, {189, 191}, {463, 463}}},
    {sqcDevice, {{3, 4}, {6, 8}, {192, 193}, {197, 199}}},
    {sqcListbuild2, {{9, 9}, {117, 117}, {119, 119}, {270, 276}, {330, 330}}},
    {sqcBeginrev, {{10, 10}}},
    {sqcEndrev, {{11, 11}}},
    {sqcWindow, {{12, 12}, {15, 15}, {86, 86}, {88, 88}, {184, 186}, {220, 223}, {246, 247}, {249, 249},
                 {286, 287}, {296, 298}, {397, 397}, {458, 459}, {464, 466}, {1824, 1826}, {1828, 1828}}},
    {sqcEnterdata, {{83, 83}}},
    {sqcSearch, {{13, 13}, {18, 18}, {194, 194}, {196, 196}, {241, 241}}},
    {sqcUntil, {{14, 14}, {29, 31}}},
    {sqcListmisc, {{16, 17}, {74, 75}, {277, 277}, {279, 279}}},
    {sqcIf, {{20, 22}, {38, 38}}},
    {sqcElse, {{23, 26}}},
    {sqcRepeat, {{28, 28}}},
    {sqcWhile, {{32, 34}}},
    {sqcEndwhile, {{35, 35}}},
    {sqcLeave, {{36, 36}, {178, 178}}},
    {sqcCycle, {{37, 37}}},
    {sqcRtime, {{39, 39}, {57, 58}, {92, 93}, {98, 99}, {253, 253}, {288, 290}, {294, 295}, {328, 328}}},
    {sqcQuit, {{41, 41}, {44, 45}, {47, 48}, {77, 77}}},
    {sqcAppn, {{46, 46}, {56, 56}, {425, 426}}},
    {sqcXcommand, {{50, 50}, {59, 59}, {71, 71}, {250, 252}, {291, 291}, {293, 293}, {299, 299}, {320, 325}}},
    {sqcExtcode, {{51, 55}, {78, 78}, {1811, 1811}}},
    {sqcFind, {{60, 64}, {68, 68}}},
    {sqcNext, {{65, 66}}},
    {sqcMenu, {{67, 67}, {69, 69}, {180, 183}, {224, 224}, {244, 245}, {248, 248}, {280, 285}, {292, 292}, {490, 491}}},
    {sqcTask, {{72, 73}, {255, 256}}},
    {sqcCall, {{76, 76}, {497, 497}, {1834, 1834}, {1846, 1846}}},
    {sqcPfu, {{80, 82}, {102, 102}}},
    {sqcImportdata, {{84, 84}, {89, 91}, {94, 96}, {453, 456}, {498, 499}}},
    {sqcUpdate, {{85, 85}, {87, 87}}},
    {sqcSQLText, {{97, 97}, {478, 478}, {495, 495}}},
    {sqcDelete, {{100, 101}}},
    {sqcRepparms, {{103, 103}, {208, 219}, {1830, 1830}}},
    {sqcListsel, {{104, 115}}},
    {sqcDatamisc, {{118, 118}, {204, 205}, {240, 240}, {242, 243}, {254, 254}, {450, 451}, {473, 473}}},
    {sqcClear, {{120, 124}}},
    {sqcEdition, {{125, 136}}},
    {sqcAevent, {{138, 139}, {148, 150}}},
    {sqcMessage, {{140, 144}, {146, 146}, {225, 225}, {487, 487}}},
    {sqcReport, {{151, 151}, {156, 156}, {187, 187}, {200, 203}, {206, 207}, {227, 228}, {1831, 1832}}},
    {sqcAevent2, {{152, 155}, {157, 159}, {170, 170}}},
    {sqcMainfile, {{160, 160}}},
    {sqcDmd, {{161, 164}}},
    {sqcOpendata, {{165, 166}, {422, 424}, {430, 431}}},
    {sqcLookup, {{167, 168}}},
    {sqcFor, {{169, 169}, {171, 171}}},
    {sqcEndfor, {{172, 172}}},
    {sqcSwitch, {{174, 174}}},
    {sqcCase, {{175, 176}}},
    {sqcEndSwitch, {{177, 177}}},
    {sqcOptimize, {{226, 226}}},
    {sqcTextBlock, {{229, 230}, {488, 489}}},
    {sqcSQLFirstClass, {{231, 239}, {370, 379}, {410, 419}, {470, 471}, {474, 477}, {479, 479}, {492, 494},
                        {1801, 1804}, {1812, 1814}}},
    {sqcEventman, {{257, 259}, {1833, 1833}}},
    {sqcList, {{260, 268}, {278, 278}, {359, 359}}},
    {sqcListbuild1, {{269, 269}}},
    {sqcDde, {{300, 318}, {326, 327}}},
    {sqcSna, {{340, 348}}},
    {sqcClip, {{351, 355}}},
    {sqcSendatt, {{357, 358}, {472, 472}}},
    {sqcClearfmtvars, {{365, 365}}},
    {sqcDofcmd, {{380, 387}, {394, 394}, {420, 420}, {427, 428}, {444, 444}}},
    {sqcDebug, {{391, 391}, {486, 486}, {1844, 1845}}},
    {sqcPostEventWin, {{398, 398}, {408, 408}}},
    {sqcPostEventGen, {{399, 407}, {457, 457}, {460, 462}}},
    {sqcSetref, {{421, 421}}},
    {sqcDataexam, {{432, 437}, {439, 443}, {445, 449}, {1829, 1829}}},
    {sqcErrors, {{468, 469}, {480, 483}}},
    {sqcDomethod, {{496, 496}}},
    {sqcToolbars, {{1805, 1809}}},
    {sqcThreads, {{1835, 1839}}},
    {sqcNvDAM, {{1840, 1843}}},
    {sqcCancelAsync, {{1847, 1847}}},
};

// The handlers higher layers installed for the groups above, by group
// index (null: the group's own). Installed when the program is loaded.
sqchandler* installed() {
  // Made at the first call, so an installer that runs during static initialization of another
  // source file still finds it. The trailing () sets every entry to null, which handlerofgroup
  // reads as no replacement.
  static sqchandler* h = new sqchandler[std::size(kGroups)]();
  return h;
}

sqchandler handlerofgroup(size_t g) {
  const sqchandler over = installed()[g];
  return over ? over : kGroups[g].handler;
}

// The debugger's commands that do nothing without the development environment.
constexpr uint16_t kDebugOnlyInDevelopment[] = {kSqcBreakWithMessage, kSqcStartTracing, kSqcStopTracing,
                                               kSqcVariableBreakpoints, kSqcCalculationBreakpoint};

// The slot of a command number that has one of its own, else -1.
int ownslot(uint32_t opcode) {
  // Numbers below 500 are their own slots. 1801 to 2000 follow directly after them: 1801 gives
  // 500, 1827 gives 526 and 2000 gives 699. The gap between has no slots.
  if (opcode < 500) return static_cast<int>(opcode);
  if (opcode >= 1801 && opcode <= 2000) return static_cast<int>(opcode) - 1301;
  return -1;
}

// Fills the table in layers, a later write replacing an earlier one: first sqcNull everywhere,
// then the groups, then the fixed slots. The order matters, since the last two steps must win over
// the groups.
void build(sqchandler* table, bool runtime) {
  for (int i = 0; i < kSqcSlots; ++i) table[i] = sqcNull;
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    for (const oprange& r : kGroups[g].ops) {
      // The counter is wider than the range's 16-bit ends, so the loop would end even for a range
      // up to 65535.
      for (uint32_t op = r.first; op <= r.last; ++op) {
        const int slot = ownslot(op);
        if (slot >= 0) table[slot] = handlerofgroup(g);
      }
    }
  }
  // Left at sqcNull, this slot would let a bad command pass as a success.
  table[kSqcBadSlot] = sqcBAD;
  // These numbers index the table directly, without ownslot, so one added here must be below 500.
  for (uint16_t op : kDebugOnlyInDevelopment) table[op] = runtime ? sqcNull : sqcDebug;
}

}  // namespace

// An existing array is refilled in place, so this also switches the mode of a table already in use
// and keeps its address.
void initsqcExecarr(bool runtime) {
  if (!sqcExecarr) {
    sqcExecarr = new (std::nothrow) sqchandler[kSqcSlots];
    if (!sqcExecarr) merror();
  }
  build(sqcExecarr, runtime);
}

// The mode is asked for only when there is no table; a table built for the other mode stays as it
// is.
void initsqcExecarr() {
  if (sqcExecarr) return;
  initsqcExecarr(!isdevelopment());
}

// The null pointer makes the next lookup build a new table. Installed handlers are not touched and
// go into it again.
void termsqcExecarr() {
  delete[] sqcExecarr;
  sqcExecarr = nullptr;
}

sqchandler sqchandlerof(uint16_t opcode) {
  initsqcExecarr();
  return sqcExecarr[sqcslot(opcode)];
}

// True for unlisted numbers, and in runtime mode for the debugger commands too, so the answer
// depends on how the table was built.
bool sqcisnull(uint16_t opcode) { return sqchandlerof(opcode) == sqcNull; }

// The group is named by its own handler from kGroups, even when a replacement is already in force.
// A null handler puts the group's own back. Null comes back both when nothing was installed before
// and when no group has that handler.
sqchandler installsqcgroup(sqchandler group, sqchandler handler) {
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    if (kGroups[g].handler != group) continue;
    const sqchandler before = installed()[g];
    installed()[g] = handler;
    if (sqcExecarr) {
      // Only slots that still hold the group's previous handler change. In runtime mode the
      // debugger commands hold sqcNull, so installing a handler for sqcDebug leaves them doing
      // nothing. Without a table there is nothing to update, as build asks handlerofgroup itself.
      for (const oprange& r : kGroups[g].ops)
        for (uint32_t op = r.first; op <= r.last; ++op)
          if (const int slot = ownslot(op); slot >= 0 && sqcExecarr[slot] == (before ? before : group))
            sqcExecarr[slot] = handlerofgroup(g);
    }
    return before;
  }
  return nullptr;
}

int16_t sqctype::exec(const locptype& loc, tqcSstack* stack) {
  initsqcExecarr();
  return sqcExecarr[sqcslot(sqc)](*this, loc, stack);
}

// --- the table's own handlers ---

int16_t sqcNull(sqctype&, const locptype&, tqcSstack*) { return 0; }

int16_t sqcBAD(sqctype&, const locptype&, tqcSstack*) { return kErrBadCommand; }

// --- groups of subsystems not built yet: their commands stop the method
// with an error instead of doing nothing ---

#define SQC_UNAVAILABLE(name) \
  int16_t name(sqctype&, const locptype&, tqcSstack*) { return kErrCmdUnavailable; }

// Each name is also the key installsqcgroup searches for, so every group needs a function of its
// own: with one shared by two groups, only the first in kGroups could be replaced.
SQC_UNAVAILABLE(sqcAppn)
SQC_UNAVAILABLE(sqcDofcmd)
SQC_UNAVAILABLE(sqcDestination)
SQC_UNAVAILABLE(sqcDevice)
SQC_UNAVAILABLE(sqcWindow)
SQC_UNAVAILABLE(sqcRtime)
SQC_UNAVAILABLE(sqcXcommand)
SQC_UNAVAILABLE(sqcExtcode)
SQC_UNAVAILABLE(sqcMenu)
SQC_UNAVAILABLE(sqcTask)
SQC_UNAVAILABLE(sqcSQLText)
SQC_UNAVAILABLE(sqcRepparms)
SQC_UNAVAILABLE(sqcEdition)
SQC_UNAVAILABLE(sqcAevent)
SQC_UNAVAILABLE(sqcReport)
SQC_UNAVAILABLE(sqcAevent2)
SQC_UNAVAILABLE(sqcLookup)
SQC_UNAVAILABLE(sqcTextBlock)
SQC_UNAVAILABLE(sqcSQLFirstClass)
SQC_UNAVAILABLE(sqcSna)
SQC_UNAVAILABLE(sqcPostEventWin)
SQC_UNAVAILABLE(sqcDataexam)
SQC_UNAVAILABLE(sqcToolbars)
SQC_UNAVAILABLE(sqcThreads)
SQC_UNAVAILABLE(sqcNvDAM)

#undef SQC_UNAVAILABLE

