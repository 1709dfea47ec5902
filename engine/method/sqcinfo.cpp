// The command information table. One row per group of commands that share a
// description; every place and flag a row does not give stays 0.

#include "engine/method/sqcinfo.h"

#include <algorithm>

#include "core/iface/locptype.h"
#include "engine/calc/funcnames.h"

#include "engine/method/sqcnums.h"

namespace {

// Fills a record row by row: each call sets one part of the description.
struct row {
  // The record is held by reference, so each call in a chain writes straight into the caller's
  // sqcinfo and nothing has to be copied back at the end. Parts that no call sets keep the zeros
  // set() gave them before the row was built.
  sqcinfo& i;

  // Main parameter: its label and calculation kind.
  row& m(int32_t label, int16_t kind = 0) {
    // Label and kind are written together, so m(2604) also puts parmkind back to 0. A kind that
    // matters has to stand in the same call, as in m(2601, 1).
    i.places[sqcinfo::kPlaceMain] = label;
    i.parmkind = kind;
    return *this;
  }
  // These setters only switch a flag on. None can clear one, so a row relies on the record having
  // been zeroed first.
  row& space() { i.parmspace = 1; return *this; }
  row& first() { i.parmfirst = 1; return *this; }
  row& braces() { i.parmbraces = 1; return *this; }
  row& frame() { i.parmframe = 1; return *this; }
  // First field operand (and its operand kind).
  row& op(int32_t label, int16_t kind = 0) {
    // opkind is overwritten here even when no kind is passed, so a chain that used opkind(1) and
    // then op(2611) would end with kind 0. A separate opkind() call has to come after op().
    i.places[sqcinfo::kPlaceOp1] = label;
    i.opkind = kind;
    return *this;
  }
  // The second operand adds only a label. The record has one opkind and one pair of limits, so in
  // op(2615, 3).op2(2616).range(0, 32000) the kind and range are stored once for the row, not per
  // operand.
  row& op2(int32_t label) { i.places[sqcinfo::kPlaceOp2] = label; return *this; }
  row& opkind(int16_t kind) { i.opkind = kind; return *this; }
  row& range(int16_t lo, int16_t hi) {
    // Rows that never call range() leave both limits at 0, so a reader of the record cannot tell
    // an absent range from an explicit 0 to 0.
    i.opmin = lo;
    i.opmax = hi;
    return *this;
  }
  row& prefix() { i.opprefix = 1; return *this; }
  row& altprefix() { i.altprefix = 1; return *this; }
  row& frameA() { i.opframeA = 1; return *this; }
  row& frameB() { i.opframeB = 1; return *this; }
  // Label of option flag n (1 to 8).
  row& f(short n, int32_t label) {
    // The flag labels lie in two separate runs of places, 1 to 4 from kPlaceFlag1 and 5 to 8 from
    // kPlaceFlag5. For example f(3, x) writes kPlaceFlag1 + 2 and f(5, x) writes kPlaceFlag5 + 0.
    // n is not checked here, so a number outside 1 to 8 would write into some other place;
    // flaglabel() uses the same split and must change together with this.
    i.places[n <= 4 ? sqcinfo::kPlaceFlag1 + n - 1 : sqcinfo::kPlaceFlag5 + n - 5] = label;
    return *this;
  }
  // Alternative label of option flag n (places 29 to 31).
  row& a(short n, int32_t label) { i.places[sqcinfo::kPlaceAltFlag1 + n - 1] = label; return *this; }
  // Label of choice n (places 23 to 26).
  row& c(short n, int32_t label) { i.places[sqcinfo::kPlaceChoice1 + n - 1] = label; return *this; }
  // Any other place: a further label or a list kind.
  row& p(short place, int32_t value) { i.places[place] = value; return *this; }
  // picksep is a field of its own, not a place, so the words exchanged with an external do not
  // carry it.
  row& pick(uchar v) { i.picksep = v; return *this; }
  // Replaces the default name number, kNameBase plus the command number, that set() stores before
  // the row runs. Rows without this call keep the default.
  row& name(int32_t n) { i.namenum = n; return *this; }
};

// Class kinds: the class types of a library's classes.
bool isclasskind(int32_t kind) { return (kind >= 1 && kind <= 14) || (kind >= 32 && kind <= 34); }

// Numbers that are command numbers: 0 to 499, the external command 510 and
// 1800 to 1999. Other numbers never stand in a stored line; they get no name
// (their name number would land on unrelated texts).
bool iscommand(int32_t cmd) { return (cmd >= 0 && cmd < 500) || cmd == sqcinfo::kExternal || (cmd >= 1800 && cmd < 2000); }

// The external of an external command describes it: the valid byte and
// places 0 to 19 go to it as 21 32-bit words (its information message 4),
// and the words it gives back replace them. With no loaded external that
// has the command the table's description stands.
constexpr short kExternalDescribes = 4;
// The block is one word longer than this count because word 0 carries the valid byte, so place k
// travels in word k + 1: place 0 in word 1 and place 19 in word 20. Changing the count changes the
// layout the externals are given.
constexpr int kDescribedPlaces = 20;
// Works on a record the table has already filled. Only valid and places 0 to 19 can change;
// parmkind, the parm and operand flags, picksep, namenum and the places from 20 up keep what the
// table gave them.
void askexternal(sqcinfo& info, int32_t extid) {
  int32_t block[kDescribedPlaces + 1] = {};
  block[0] = info.valid;
  // The table's labels are loaded before the call, so words the external leaves alone come back as
  // they went and the copy below keeps them.
  std::copy_n(info.places, kDescribedPlaces, block + 1);
  // The return on failure comes before anything is written back, so a half-filled block never
  // reaches the record.
  if (!DMRexternalInfo(locptype{}, extid, kExternalDescribes, block)) return;
  // Only the low 8 bits of the word survive the cast: a returned 1 stays 1, but 256 would become
  // 0.
  info.valid = static_cast<uchar>(block[0]);
  std::copy_n(block + 1, kDescribedPlaces, info.places);
}

}  // namespace

// Reads back what row::f wrote, with the same split into two runs. Numbers outside 1 to 8 give 0,
// the same answer as a flag without a label, so callers may probe freely.
int32_t sqcinfo::flaglabel(short n) const {
  if (n >= 1 && n <= 4) return places[kPlaceFlag1 + n - 1];
  if (n >= 5 && n <= 8) return places[kPlaceFlag5 + n - 5];
  return 0;
}

int32_t sqcinfo::altflaglabel(short n) const {
  return (n >= 1 && n <= 4) ? places[kPlaceAltFlag1 + n - 1] : 0;
}

// The flag's own label wins, and the alternative is looked up only when the own label is exactly
// 0. The Set Printer row gives just a(1, 3384), so flaglabel(1) is 0 there while this returns
// 3384. Flags 5 to 8 have no alternative.
int32_t sqcinfo::flaglabelor(short n) const {
  int32_t label = flaglabel(n);
  if (label == 0 && n <= 4) label = altflaglabel(n);
  return label;
}

// Choices are kept apart from the flags: SQL Logon has two choice labels and no flag label, so
// choicelabel(1) is 2796 while flaglabel(1) is 0.
int32_t sqcinfo::choicelabel(short n) const {
  return (n >= 1 && n <= 4) ? places[kPlaceChoice1 + n - 1] : 0;
}

// True as soon as one label is found, trying flags, then alternatives, then choices. Labels count
// only when above 0. Labels stored through row::p in other places are not looked at, so a row
// whose only extras are such places has no options by this test.
bool sqcinfo::hasoptions() const {
  for (short n = 1; n <= 8; ++n)
    if (flaglabel(n) > 0) return true;
  // Needed for rows that have an alternative label and no flag label, such as Set Printer with
  // a(1, 3384); without this test they would seem to have no options.
  if (altflaglabel(1) > 0 || altflaglabel(2) > 0) return true;
  for (short n = 1; n <= 4; ++n)
    if (choicelabel(n) > 0) return true;
  return false;
}

// The kinds that pass are 1 to 12, 14, 26, 27, 30, 32 to 35, 38 and 39.
bool sqcinfo::isformattype(int32_t kind) {
  // Kind 13 lies inside the 1 to 14 range of isclasskind, so it has to be turned away before that
  // test; placed after it, this line would have no effect.
  if (kind == 13) return false;
  if (isclasskind(kind)) return true;
  switch (kind) {
    case 26: case 27: case 30: case 34: case 35: case 38: case 39:
      return true;
    default:
      return false;
  }
}

// Builds the description from scratch in layers: a zeroed record, the default name, the table row
// (here or in moreset), and last the answer of an external. Each layer may overwrite the one
// before, so the order matters. Nothing of an earlier command survives, and one record can be
// reused for many commands.
void sqcinfo::set(short cmd, int32_t extid) {
  *this = sqcinfo{};
  // Set before the number is checked, so a number that is no command, such as 500, still leaves
  // with valid 1 but with namenum 0 and no labels. valid alone therefore does not show that a
  // command was described.
  valid = 1;
  if (!iscommand(cmd)) return;
  // The default name, stored before the switch so that a row's name() can replace it. Command 499
  // gets kNameBase + 499, and commands without a row end with just this.
  namenum = kNameBase + cmd;
  row r{*this};
  switch (cmd) {
    // Traced through: m stores 2601 in the main place and 1 in parmkind, op stores 2611 in the
    // first operand place and 0 in opkind, and name puts 2642 over the default name number.
    case kCmdCalculate: r.m(2601, 1).op(2611).name(2642); break;
    case kSqcOpenPort: r.m(2639).p(12, 29); break;
    case kSqcSetPortOptions: r.m(2638).p(36, 40); break;
    case kSqcListTexts: case kSqcListMenuClasses: case kSqcListWindowClasses: case kSqcListReportClasses:
    case kSqcListSearchClasses: case kSqcListFileClasses: case kSqcListInstalledMenus: case kSqcListOpenWindows:
    case kSqcListExternals:
      r.f(1, 2628); break;
    case kSqcMergeList: r.op(2620, 1).f(1, 25193).f(2, 2627); break;
    case kSqcSwapLists: case kSqcImportData: case kSqcSetMainList: case kSqcUseList: case kSqcExportData:
      r.op(2620, 1); break;
    case kSqcSearchByCalculation: case kSqcSetReturnValue: case kSqcTestCalculation: case kSqcChannel300:
      r.m(2601, 1); break;
    // The four rows for If, Else If, Until and While carry the same parameter label and kind as
    // the group above. They stand apart only because each needs its own name number.
    case kSqcIf: r.m(2601, 1).name(2643); break;
    case kSqcElseIf: r.m(2601, 1).name(2646); break;
    case kSqcUntil: r.m(2601, 1).name(2644); break;
    case kSqcWhile: r.m(2601, 1).name(2645); break;
    case kSqcQuotedExport: r.f(1, 2739); break;
    case kSqcSeeMethod: r.m(2702, 4).p(14, 6); break;
    case kSqcQuitMethod: r.m(2726, 1).space(); break;
    case kSqcOpenLibrary: r.m(25108, 4).f(1, 25106).f(2, 2798).f(3, 25113).f(4, 2820); break;
    case kSqcQuitProgram: r.f(1, 2785); break;
    case kSqcSetPrinter: r.m(2664).a(1, 3384).p(36, 33); break;
    case kSqcExternal51: case kSqcLoadEventExternal: case kSqcUnloadEventExternal: case kSqcLoadExternal:
    case kSqcUnloadExternal: r.m(2688, 4).space(); break;
    case kSqcChooseLibrary: r.m(25114, 4).f(1, 25106).f(2, 2798).f(3, 25113).f(4, 2820); break;
    case kSqcLaunch: r.m(2690).first().op(2726).f(1, 2693).name(2795); break;
    case kSqcFindFirst: case kSqcFindLast: r.op(2611).prefix().f(2, 2627).f(4, 2727); break;
    case kSqcFindValue: r.m(2601, 1).braces().op(2611).prefix().f(1, 2621).f(2, 2627); break;
    case kSqcPromptedFind: r.f(1, 2621); break;
    case kSqcSingleFind: r.m(2601, 1).braces().op(2611).prefix().f(1, 2621); break;
    case kSqcNextRecord: case kSqcPreviousRecord: r.op(2611).prefix().f(1, 2621).f(2, 2627); break;
    case kSqcReplaceFileMenu: r.m(2704, 4).p(12, 26).pick(3); break;
    case kSqcLoadParents: case kSqcUseMainFile: case kSqcSetReportMainFile: case kSqcTestCurrentRecord:
    case kSqcDeleteData: case kSqcDropIndexes: case kSqcBuildIndexes: r.m(2647).p(12, 1); break;
    case kSqcReplaceEditMenu: r.m(2704, 4).p(12, 27).pick(3); break;
    case kSqcOutputToScreen: case kSqcOutputToPreview: r.m(2711, 63).space().f(3, 2713).f(4, 2714); break;
    case kSqcSystem71: r.m(2698); break;
    case kSqcSetTaskMethod: case kSqcSetWindowEventMethod: r.m(2767); break;
    case kSqcChangeListColumns: case kSqcSelectPublishers: case kSqcEdition128: case kSqcSelectSubscribers:
    case kSqcEdition134: case kSqcSetListColumns: r.m(2619, 3); break;
    case kSqcCopyListDefinition: r.op(2620, 1).f(1, 25195); break;
    case kSqcCall: r.m(2702, 4).first().op(2726).name(2705); break;
    case kSqcExternalCall: r.m(2688, 4).first().op(2726).name(2706); break;
    case kSqcCascade: r.m(2704, 4).space().p(12, 5); break;
    case kSqcWaitForEntry: r.m(25167, 1).space(); break;
    case kSqcStartImportFromFile: case kSqcStartImportFromPort: case kSqcStartImportFromDevice:
    case kSqcSetExportFormat: case kSqcStartExportToFile: case kSqcStartExportToPort: r.m(2659).p(12, 28); break;
    case kSqcSaveRecords: case kSqcSaveRecordsIfFlag: r.f(1, 2700); break;
    case kSqcImportFieldFromFile: r.op(2611).altprefix().f(1, 2660).f(2, 2661).f(4, 2663); break;
    case kSqcImportFieldFromPort: r.op(2611).altprefix().f(1, 2660).f(2, 2661).f(3, 2662).f(4, 2663); break;
    // op sets the operand kind to 3 and range then fills the limits 0 and 30000; neither call
    // touches what the other wrote.
    case kSqcUseTimerMethod: r.m(2767).op(2658, 3).range(0, 30000).p(15, 2).name(2670); break;
    case kSqcSqlPerform: r.m(3338, 32).name(2692); break;
    case kSqcDeleteWithPrompt: case kSqcBreakWithMessage: r.m(2604); break;
    case kSqcSelectLines: case kSqcDeselectLines: case kSqcInvertSelection: case kSqcSaveSelection:
    case kSqcRestoreSelection: case kSqcSwapSelection: case kSqcAndSelection: case kSqcOrSelection:
    case kSqcXorSelection:
      r.m(2614, 1).f(1, 2719); break;
    case kSqcTestLineSelected: case kSqcDeleteLine: case kSqcClearLine: case kSqcSetLineCount: r.m(2614, 1); break;
    case kSqcFindSelectedLine: r.f(1, 2635).f(2, 2720); break;
    case kSqcOutputToWindowField: case kSqcThenGoToField: case kSqcQueueSetField: r.m(2694); break;
    case kSqcListColumns: r.op(2620, 1).f(1, 2628); break;
    case kSqcListFileFields: r.m(2647).f(2, 2628).f(4, 2666).p(12, 1); break;
    case kSqcClearFiles: case kSqcSetDataMode0: case kSqcSetDataMode1: case kSqcSetDataMode2: case kSqcSetDataMode3:
    case kSqcBindFilesFixed: case kSqcBindFiles: r.m(2605).p(13, 1); break;
    // Main label 0 with kind 2: the kind is recorded although the main parameter has no label, and
    // the two operand labels carry the text. The field range rows and Redraw Lists use the same
    // pattern.
    case kSqcClearFields: r.m(0, 2).op(2612).op2(2613); break;
    case kSqcEdition125: case kSqcEdition131: r.m(2730).op(2611); break;
    case kSqcEdition126: r.m(2619, 3).f(1, 2731); break;
    case kSqcEdition132: r.m(2619, 3).f(1, 2732); break;
    case kSqcOutputToEdition: r.m(2730); break;
    case kSqcAppEvent138: r.m(2735); break;
    case kSqcSendAppEvent: r.m(2736, 4).space().p(18, 1); break;
    case kSqcShowMessage: case kSqcAskYesNo: case kSqcAskNoYes:
      r.m(2604).braces().op(2617, 4).f(1, 2786).f(2, 2624).f(3, 2625); break;
    case kSqcShowProgress: r.m(2604).op(2617, 4).f(3, 2625).f(4, 2626).p(38, 2799); break;
    case kSqcComment: r.m(2604, 16).name(2648); break;
    case kSqcAskAppEvent: r.m(2736, 4).first().op(2726).p(19, 1).name(25135); break;
    case kSqcAllowScriptEvents: r.f(1, 2775); break;
    case kSqcReport151: r.m(2608).f(1, 2696); break;
    case kSqcChooseRecipient: case kSqcSetRecipient: case kSqcRemoveRecipient: r.m(2740); break;
    // The three event rows here share label and kind and differ only in which place they set to 1:
    // 21, 20 or 22. These places lie above 19, so they are outside the words an external may
    // replace.
    case kSqcSendDatabaseEvent: r.m(2736, 4).p(21, 1); break;
    case kSqcSendFinderEvent: r.m(2736, 4).p(20, 1); break;
    case kSqcSendWordServiceEvent: r.m(2736, 4).p(22, 1); break;
    case kSqcOpenDataFile: r.m(25103).f(1, 25102).f(2, 25165).f(3, 25184).f(4, 2820); break;
    case kSqcChooseDataFile: r.m(25190).f(1, 25102).f(2, 25165).f(3, 25184).f(4, 2820); break;
    case kSqcOpenLookup: r.m(2733); break;
    case kSqcCloseLookup: r.m(2734); break;
    case kSqcFor: r.m(2755, 62).space().op(2611, 0).name(2761); break;
    case kSqcAppEvent170: r.m(2741); break;
    // Sets the operand kind without op(), so the first operand place stays 0 while opkind is 1.
    // Flag numbers may have gaps too: flags 1 and 3 are labelled and flaglabel(2) stays 0.
    case kSqcForEachLine: r.m(2757, 62).space().opkind(1).f(1, 2758).f(3, 25191).name(2764); break;
    case kSqcSwitch: r.m(2760, 1).name(2763); break;
    case kSqcCase: r.m(2756, 62).name(2762); break;
    case kSqcAddMenu: r.m(2704, 4).space().p(12, 5).pick(3); break;
    case kSqcRemoveMenu: r.m(2606).space().p(12, 5); break;
    case kSqcOpenWindow: r.m(2703, 63).space().p(12, 2).pick(3); break;
    case kSqcCloseWindow: case kSqcWindow398: case kSqcWindow408: case kSqcShowWindow: case kSqcMinimiseWindow:
    case kSqcMaximiseWindow: r.m(2607).space().p(12, 2); break;
    case kSqcUseReportClass: r.m(2608).space().p(12, 3); break;
    case kSqcOpenTextFile: case kSqcOpenImportFile: case kSqcTestFileExists: case kSqcPrintJobFile: r.m(2603); break;
    case kSqcSetSearchClass: r.m(2609).space().p(12, 4); break;
    case kSqcStartReport: r.m(2784, 4).f(1, 2696).f(3, 2783); break;
    case kSqcPrintRecord: case kSqcEndReport: r.m(2781, 0); break;
    case kSqcPrintReport: r.m(2784, 4).f(1, 2696).f(2, 2627).f(3, 2783); break;
    case kSqcAddSortField: r.op(2611).f(1, 2631).f(2, 2632).f(3, 2633).f(4, 2634); break;
    case kSqcSendTextToFile: case kSqcSendTextToPort: r.m(2636).f(1, 2637); break;
    case kSqcSetLeftMargin: case kSqcSetTopMargin: case kSqcSetBottomMargin: case kSqcSetRecordSpacing:
    case kSqcSetColumnWidth: case kSqcSetRightMargin: r.m(2656).f(1, 2654); break;
    case kSqcSetCopies: case kSqcSetColumns: case kSqcSetPageWidth: r.m(2657); break;
    case kSqcSetPageLength: r.m(2657).f(1, 2655); break;
    case kSqcRedrawWindows: r.f(1, 2629); break;
    case kSqcShowFieldData: case kSqcHideFieldRange: case kSqcShowFieldRange: case kSqcDisableFieldRange:
    case kSqcEnableFieldRange: r.m(0, 2).op(2615, 3).op2(2616).range(0, 32000); break;
    case kSqcRedrawLists: r.m(0, 2).op(2612).op2(2613).f(1, 2629); break;
    case kSqcRedrawListFields: r.f(1, 2629).f(2, 2630).f(3, 2701); break;
    case kSqcClearTextBlock: r.f(1, 3380); break;
    case kSqcSqlStart: r.m(3328); break;
    case kSqcSqlHost: r.m(3332); break;
    case kSqcSqlUser: r.m(3329); break;
    case kSqcSqlPassword: r.m(3331); break;
    case kSqcSqlImportFile: case kSqcSqlDeleteImportFile: case kSqcSqlMakeFileClass: r.m(3334); break;
    case kSqcSqlLogon: r.c(1, 2796).c(2, 2797); break;
    case kSqcTestIndexValue: r.op(2611).prefix(); break;
    case kSqcSingleUserMode: r.f(1, 25115); break;
    case kSqcTestMenuLineEnabled: case kSqcTestMenuLineChecked: case kSqcDisableMenuLine: case kSqcEnableMenuLine:
    case kSqcCheckMenuLine: case kSqcUncheckMenuLine: r.m(25144).p(14, 13); break;
    case kSqcTestFieldEnabled: case kSqcTestFieldVisible: case kSqcQueuePathSetField: r.m(2611).p(12, 37); break;
    case kSqcTestMenuInstalled: r.m(2606).p(12, 5); break;
    case kSqcTestWindowOpen: r.m(2607).p(12, 2); break;
    case kSqcSystem251: case kSqcSystem322: case kSqcSystem323: case kSqcSystem324: r.m(2686); break;
    case kSqcProbeMenuLine: r.m(2602).p(14, 12); break;
    case kSqcOpenTask: r.m(2780, 4).space().p(12, 6).pick(3); break;
    case kSqcCloseTask: r.m(2781).space().p(12, 6); break;
    case kSqcOnEvent: r.m(2789, 43).space().p(13, 36); break;
    case kSqcEndEventHandling: r.f(1, 2787).f(2, 2788); break;
    case kSqcClearList: r.f(1, 25192); break;
    case kSqcUnpackLine: r.m(2721, 6); break;
    case kSqcReplaceLine: case kSqcInsertLine: r.m(2722, 5); break;
    case kSqcAddLine: r.m(2723, 5); break;
    case kSqcListFromMainFile: r.op(2611).prefix().f(1, 2621).f(2, 2627).f(4, 2727); break;
    // One of the two rows that label a fifth flag, the other being Prompt. f(5, 2769) lands in the
    // second run of flag places, not next to flag 4.
    case kSqcSearchList: r.f(1, 2635).f(2, 2716).f(3, 2717).f(4, 2718).f(5, 2769); break;
    case kSqcUseAboutMethod: r.m(2767).p(14, 2); break;
    case kSqcSystem291: case kSqcSetWindowTitle: r.m(2617); break;
    case kSqcSystem299: r.f(1, 2684); break;
    // Commands without a case here go on to the second switch. The compiler rejects a repeated
    // case only within one switch, so a command given a row in both would silently use the one
    // above and the row in moreset would not be reached from here.
    default: moreset(cmd, extid); break;
  }
  // Has to come after the switch, because the external is sent the table's places and its answer
  // replaces them; asked earlier, its labels would be overwritten by the row. An extid of 0 means
  // no external is asked and the table's row stands.
  if (cmd == kExternal && extid != 0) askexternal(*this, extid);
}

// Adds to the record set() has already zeroed and named; it clears nothing itself, so calling it
// on a used record would mix two descriptions.
void sqcinfo::moreset(short cmd, int32_t /*extid*/) {
  row r{*this};
  switch (cmd) {
    case kSqcChannel301: r.m(2671); break;
    case kSqcChannel302: r.f(1, 2672); break;
    case kSqcChannel303: case kSqcChannel304: case kSqcChannel306: r.m(2673).braces().op(2611); break;
    case kSqcChannel305: r.op(2611).f(1, 2672); break;
    case kSqcChannel307: r.m(2636); break;
    case kSqcChannel308: r.f(1, 2674).f(2, 2675).f(3, 2676).f(4, 2677); break;
    case kSqcChannel309: r.f(1, 2678).f(2, 2679).f(4, 2681); break;
    case kSqcChannel311: case kSqcChannel312: case kSqcChannel313: case kSqcChannel314: case kSqcChannel315:
    case kSqcChannel316: case kSqcChannel317: r.f(1, 2682); break;
    case kSqcChannel318: r.m(2658, 1); break;
    case kSqcChannel327: r.m(2673); break;
    case kSqcOpenHelp: r.m(2859, 5); break;
    case kSqcThenMenuLine: r.m(2602).p(14, 4); break;
    case kSqcCutField: case kSqcPasteField: case kSqcClearField: r.f(1, 2667).f(2, 2629); break;
    case kSqcCopyField: case kSqcTestPaste: case kSqcGetTextBlock: case kSqcPrintJobData: case kSqcGetStatement:
      r.op(2611); break;
    case kSqcMessage356: r.m(2770); break;
    case kSqcPassMessage: case kSqcPassToSuperclass: r.op(2726); break;
    case kSqcSendTo: r.m(25133, 1).space().first().op(2726).name(25132); break;
    case kSqcSetListColumnsFromClass: r.m(2782, 4).space().p(12, 39).pick(2); break;
    case kSqcSqlResetOptions: case kSqcClearStatement: r.f(1, 3386).f(2, 3387); break;
    case kSqcSqlQuit: r.c(1, 3505).c(2, 3506).c(3, 3507); break;
    case kSqcSqlReset: r.c(1, 3354).c(2, 3355).c(3, 3356); break;
    // Labels are not tied to one role: 2759 is the main label here and the operand label of the
    // Pop Up Menu With row. The place a number is stored in decides its use.
    case kSqcSqlRetrieveToList: r.m(2759, 3).first().op(3336, 4).frameB().f(1, 3353).f(2, 25194).name(3370); break;
    case kSqcSqlSetResultFields: r.m(2619, 3).f(1, 3377); break;
    // The four fetch mode rows further down repeat this one except for the name number: 3365 here,
    // then 3368, 3367, 3366 and 3369 for modes 2, 3, 4 and 5. A change to the parameter or operand
    // has to be made in all five to keep them alike.
    case kSqcSqlFetch: r.m(2619, 3).frame().op(3336, 4).frameA().name(3365); break;
    case kSqcNewClass: r.m(2710).p(12, 31).pick(1); break;
    case kSqcRenameClass: r.m(2708).f(2, 2725).p(12, 30).pick(1); break;
    case kSqcSetClassDescription: r.m(2709).p(12, 30).pick(1); break;
    case kSqcCopyClass: r.m(2708).p(12, 30).pick(1); break;
    case kSqcDeleteClass: case kSqcClass385: case kSqcClass386: case kSqcSaveClass: case kSqcRevertClass:
    case kSqcPrintClass: r.m(2707).p(12, 30); break;
    case kSqcStartTracing: case kSqcShowTrace: r.f(1, 2724); break;
    case kSqcWriteTrace: r.m(2636).f(1, 2928); break;
    case kSqcVariableBreakpoints: r.m(2619, 3).p(17, 1).name(2737); break;
    case kSqcCalculationBreakpoint: r.m(2601, 1).op(2611).prefix(); break;
    case kSqcEditClassMethods: r.m(2707).p(12, 38); break;
    case kSqcPaletteOptions: r.f(1, 2668).f(2, 2669); break;
    // These commands get the same result as the default case, a name and no labels, so
    // hasoptions() is false for them.
    case kSqcQueueEscapeKey: case kSqcQueueEnterKey: case kSqcResumeAfterError: case kSqcReportError:
    case kSqcRetryFailedLine: break;
    case kSqcQueueClick: case kSqcQueueDoubleClick: r.m(2742, 4).f(1, 2743).f(3, 2744); break;
    // Places 27 and 28 lie between the choices (23 to 26) and the alternative flag labels (from
    // 29), so none of the label functions returns them and hasoptions() does not count them. A
    // reader has to take them from places directly.
    case kSqcQueueKeys: r.m(2753, 21).p(27, 2745).p(28, 2746); break;
    case kSqcQueueScroll: r.m(2754, 4).f(4, 2752).c(1, 2748).c(2, 2749).c(3, 2750).c(4, 2751); break;
    case kSqcQueueTabKey: r.f(1, 2743); break;
    case kSqcSqlSetChannel: r.m(3363); break;
    case kSqcSqlAutoCommit: r.c(1, 3321).c(2, 3322); break;
    case kSqcSqlDescribeDatabase: r.c(1, 3323).c(2, 3324); break;
    case kSqcSqlDescribeTable: r.m(3327).c(1, 3325).c(2, 3326); break;
    case kSqcSqlCommitMode: r.c(1, 3374).c(2, 3375).c(3, 3376); break;
    case kSqcSqlMakeSchemaClass: r.m(3339); break;
    case kCmdSetReference: r.m(25100, 1).space().op(2611).name(25101); break;
    case kSqcCreateDataFile: r.m(25196).f(1, 25102); break;
    case kSqcCloseDataFile: case kSqcCloseLibrary: r.m(25105); break;
    case kSqcSetCurrentDataFile: r.m(25104); break;
    case kSqcCreateLibrary: r.m(25107).f(1, 25106); break;
    case kSqcCopyWindowDesign: r.m(25116); break;
    case kSqcRenameData: r.m(25118).p(12, 1).pick(1); break;
    case kSqcUpdateDataDictionary: r.m(25123).f(1, 25124); break;
    case kSqcReorganiseData: r.m(25123).f(1, 25124).f(2, 25119).f(3, 25120).f(4, 25121); break;
    case kSqcQuickCheckData: case kSqcRepairData: r.f(1, 25122); break;
    case kSqcCheckData: r.m(25123).f(1, 25122).f(2, 25126).f(3, 25127).f(4, 25128); break;
    case kSqcOpenRepairLog: r.f(1, 2713); break;
    case kSqcJoinFiles: r.m(2605).f(2, 25129).p(13, 1); break;
    // The same flag and choices as the Queue Scroll row, with only the main label different, so
    // the two rows have to be kept in step.
    case kSqcQueuePathScroll: r.m(25137, 4).f(4, 2752).c(1, 2748).c(2, 2749).c(3, 2750).c(4, 2751); break;
    case kSqcRedrawFields: r.m(25139, 64).f(2, 25140).p(13, 37); break;
    case kSqcEnableFields: case kSqcHideFields: case kSqcShowFields: case kSqcDisableFields:
      r.m(25138, 64).p(13, 37); break;
    case kSqcQueuePathClick: case kSqcQueuePathDoubleClick: r.m(25136, 4).f(1, 2743).f(3, 2744); break;
    case kSqcOutputToFieldView: r.m(2611); break;
    // The only option label is an alternative one, so flaglabel(1) gives 0 while flaglabelor(1)
    // gives 25111.
    case kSqcAddErrorHandler: r.m(2766, 4).a(1, 25111).p(15, 2); break;
    case kSqcRemoveErrorHandler: r.m(2767, 4).p(15, 2); break;
    case kSqcSqlDatabaseVersion: r.m(3333); break;
    case kSqcSqlBatchSize: r.m(3337); break;
    case kSqcSendServerRequest: r.m(3350); break;
    case kSqcSqlSelectChannel: case kSqcSqlCloseCursor: case kSqcSqlOpenCursor: r.m(3336); break;
    case kSqcSqlTextByName: case kSqcSqlText: r.m(3330); break;
    case kSqcSql478: r.m(3338, 32); break;
    case kSqcSqlCharacterMap: r.m(3335); break;
    case kSqcRaiseError: r.m(2765, 62); break;
    case kSqcToolbar484: case kSqcToolbar485: r.m(2771).space().p(12, 3); break;
    case kSqcPrompt:
      r.m(2923).first().op(2726).f(1, 2624).f(2, 2625).f(3, 2925).f(4, 2926).f(5, 2927).name(2924); break;
    case kSqcAddText: r.m(3378).f(1, 3381).f(2, 3382).f(3, 3383).name(3379); break;
    case kSqcPopUpMenu: r.m(2773, 4).space().p(12, 5).pick(2); break;
    case kSqcPopUpMenuWith: r.m(2774, 62).op(2759).name(3385); break;
    case kSqcSqlSeparators: r.m(3357); break;
    case kSqcSqlBlobOptions: r.m(3358).c(1, 3359).c(2, 3360).c(3, 3361).c(4, 3362); break;
    case kSqcSql495: r.m(3338, 32).op(3336, 4).name(3364); break;
    case kSqcDo: r.m(25152, 65).first().op(2726).p(37, 1).pick(2).name(25151); break;
    case kSqcCallref: r.m(25154, 4).first().op(2726).p(15, 2).name(25155); break;
    // Flags and choices can stand in one row because they use separate places: f(1, 3503) and c(1,
    // 3501) do not overwrite each other.
    case kSqcImportIntoFiles: r.m(25138, 3).f(1, 3503).f(3, 3504).c(1, 3501).c(2, 3502); break;
    case kSqcExportFromFiles: r.m(25138, 3).op(3500).f(1, 3503).f(2, 2627).f(3, 3504); break;
    // The description that stands when extid is 0 or the external gives no answer. When it does
    // answer, its words may replace the labels 25000 and 2726, but parmkind 8 and the space and
    // first flags set here remain.
    case sqcinfo::kExternal: r.m(25000, 8).space().first().op(2726); break;
    case kSqcSqlFetchMode5: r.m(2619, 3).frame().op(3336, 4).frameA().name(3369); break;
    case kSqcSqlFetchMode4: r.m(2619, 3).frame().op(3336, 4).frameA().name(3366); break;
    case kSqcShowToolbar: r.m(2776, 1).f(1, 24020).f(2, 24021).f(3, 24022); break;
    case kSqcHideToolbar: r.m(2776, 1); break;
    case kSqcAddToolbar: r.m(2777, 4).p(12, 35).pick(3); break;
    case kSqcRemoveToolbar: r.m(2778, 4).p(12, 35); break;
    case kSqcRedrawToolbar: r.m(2778, 4).f(4, 2779).p(12, 35); break;
    case kSqcSqlFetchMode3: r.m(2619, 3).frame().op(3336, 4).frameA().name(3367); break;
    case kSqcSqlFetchMode2: r.m(2619, 3).frame().op(3336, 4).frameA().name(3368); break;
    case kSqcTask1822: case kSqcTask1823: r.m(2780, 4).space().p(12, 2); break;
    case kSqcCompute: r.m(2601, 1).first().op(2726).name(2849); break;
    case kSqcProcessEventNow: r.f(1, 2787); break;
    case kSqcRunMethod: r.m(25169).p(14, 4); break;
    case kSqcStartServer: r.m(25173, 4).p(15, 2); break;
    case kSqcAddStatement: r.m(3338, 32).name(25185); break;
    case kSqcAsyncCall: r.m(25270, 4).first().op(2726).p(15, 16).name(25271); break;
    case kSqcCancelAsync: r.m(25276, 1); break;
    default: break;  // only the name
  }
}
