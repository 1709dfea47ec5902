#pragma once
// The fixed description of one command of the command language: which
// operands a line of the command has and under which labels, which option
// flags and choices it offers, which lists the editor offers for its
// operands, how its main parameter is tokenised and how the line text is
// laid out. Labels and names are numbers of texts in the resource catalogue.
//
// The line renderer, the parameter parser and the script builder read it;
// a record is filled on demand by set() and kept by its user.

#include <cstdint>

#include "platform/types.h"

struct sqcinfo {
  // Roles of the places (each holds a label text number or a list kind).
  enum : short {
    kPlaceExtFirst = 0,    // 0 to 4: filled only for external commands
    kPlaceMain = 5,        // label of the main parameter
    kPlaceOp1 = 6,         // label of the first field operand
    kPlaceOp2 = 7,         // label of the second field operand
    kPlaceFlag1 = 8,       // 8 to 11: labels of option flags 1 to 4
    kPlaceList1 = 12,      // 12 to 15: list kinds of the main parameter
    kPlaceClassRef = 14,   // names a class (bit 0 passed to menu line texts)
    kPlaceMethodRef = 15,  // names a class and method
    kPlaceConstList = 17,  // 17 to 22: further lists; 17 > 0: first operand is a constant
    kPlaceChoice1 = 23,    // 23 to 26: labels of the choices
    kPlaceExtra27 = 27,
    kPlaceExtra28 = 28,
    kPlaceAltFlag1 = 29,   // 29 to 32: alternative labels of option flags 1 to 4
    kPlaceFlag5 = 32,      // 32 to 35: labels of option flags 5 to 8
    kPlaceList36 = 36,
    kPlaceList37 = 37,
    kPlaceExtra38 = 38,
    kPlaces = 39
  };
  // Operand kinds.
  enum : short {
    kOpName = 0,      // a field or variable name
    kOpNameFlag = 1,  // a name, looked up with the lookup's flag
    kOpNumber = 3,    // an integer in the range, or a calculation in [ ]
    kOpCalc = 4       // a calculation
  };
  // The number of the first name text; a command's name is this + its
  // number unless the table names another.
  static constexpr int32_t kNameBase = 2000;
  // The command of external commands.
  static constexpr short kExternal = 510;

  uchar valid = 0;
  int32_t places[kPlaces] = {};
  int16_t parmkind = 0;  // calculation kind of the main parameter
  int16_t opkind = 0;    // kOp... above
  int16_t opmin = 0;     // range of operand kind 3
  int16_t opmax = 0;
  int32_t namenum = 0;   // text number of the command's name
  uchar parmfirst = 0;   // the line shows the main parameter before options and operands
  uchar parmspace = 0;   // the main parameter follows the name after a space (else in braces)
  uchar parmbraces = 0;  // the parser accepts the main parameter only in braces
  uchar altprefix = 0;   // the first operand is introduced by text 2649
  uchar opprefix = 0;    // the first operand is introduced by text 2641 (2649 with altprefix)
  uchar opframeA = 0;    // the first operand is shown inside text 3371
  uchar parmframe = 0;   // the main parameter is shown inside text 3373
  uchar opframeB = 0;    // the first operand is shown inside text 3372
  uchar picksep = 0;     // bit 0: a picked main parameter ends at "/", bit 1: at "("

  // Fills the record for a command number; extid (the external command's
  // identifier) matters only for command 510. Every field is cleared first.
  void set(short cmd, int32_t extid);
  // The second half of the table; set() hands the numbers it does not list
  // to it. Not meant to be called on its own: it does not clear the record.
  void moreset(short cmd, int32_t extid);
  // True when a list kind lists classes.
  static bool isformattype(int32_t kind);

  // --- readers of the places by role ---
  int32_t mainlabel() const { return places[kPlaceMain]; }
  int32_t op1label() const { return places[kPlaceOp1]; }
  int32_t op2label() const { return places[kPlaceOp2]; }
  bool hasmain() const { return places[kPlaceMain] > 0; }
  bool hasop1() const { return places[kPlaceOp1] > 0; }
  bool hasop2() const { return places[kPlaceOp2] > 0; }
  // Label of option flag n (1 to 8); 0 when none. For flags 1 to 4 this is
  // the flag's own place only (see flaglabelor()).
  int32_t flaglabel(short n) const;
  // Alternative label of option flag n (1 to 4), 0 when none.
  int32_t altflaglabel(short n) const;
  // The label shown for option flag n (1 to 8): its own place, or for flags
  // 1 to 4 the alternative place when its own place is 0.
  int32_t flaglabelor(short n) const;
  // Label of choice n (1 to 4, places 23 to 26), 0 when none.
  int32_t choicelabel(short n) const;
  // The main parameter names a class, or a class and method.
  bool namesclass() const { return places[kPlaceClassRef] > 0 || places[kPlaceMethodRef] > 0; }
  // The first operand is a constant chosen from the numbered choice texts.
  bool opconstant() const { return places[kPlaceConstList] > 0; }
  // Any option flag label (1 to 8, or alternative of 1 to 4) or choice label.
  bool hasoptions() const;
};

// Texts the command information and the line text refer to by number.
namespace sqctexts {
inline constexpr int32_t kTwoOperands = 2640;      // two insertion places "$"
inline constexpr int32_t kOperandPrefix = 2641;    // "$" marks the operand
inline constexpr int32_t kOperandPrefixAlt = 2649;
inline constexpr int32_t kNoName = 2695;           // a line of a command without a name
inline constexpr int32_t kForFrame = 2768;         // three "$": start, end, step
inline constexpr int32_t kForRangeName = 2761;     // name of the loop over a range
inline constexpr int32_t kForLinesName = 2764;     // name of the loop over the lines of a list
inline constexpr int32_t kOperandFrameA = 3371;
inline constexpr int32_t kOperandFrameB = 3372;
inline constexpr int32_t kParmFrame = 3373;
inline constexpr int32_t kConstFirst = 20461;      // numbered choice texts 20461 to 20480
inline constexpr int32_t kConstLast = 20480;
inline constexpr int32_t kResultInto = 24017;      // words before a result field
inline constexpr int32_t kResultField = 25002;     // prefix of an external command's result field
inline constexpr int32_t kOpenFrame = 25168;       // frame of command 83's parameter
inline constexpr int32_t kExternalParm = 25000;    // label of an external command's parameters
inline constexpr int32_t kTemplConst = 16819;      // placeholder of a constant operand
inline constexpr int32_t kTemplStart = 16822;      // placeholders of a loop's start, end, step
inline constexpr int32_t kTemplEnd = 16823;
inline constexpr int32_t kTemplStep = 16824;
}  // namespace sqctexts
