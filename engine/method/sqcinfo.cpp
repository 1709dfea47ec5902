// The command information table. One row per group of commands that share a
// description; every place and flag a row does not give stays 0.

#include "engine/method/sqcinfo.h"

namespace {

// Fills a record row by row: each call sets one part of the description.
struct row {
  sqcinfo& i;

  // Main parameter: its label and calculation kind.
  row& m(int32_t label, int16_t kind = 0) {
    i.places[sqcinfo::kPlaceMain] = label;
    i.parmkind = kind;
    return *this;
  }
  row& space() { i.parmspace = 1; return *this; }
  row& first() { i.parmfirst = 1; return *this; }
  row& braces() { i.parmbraces = 1; return *this; }
  row& frame() { i.parmframe = 1; return *this; }
  // First field operand (and its operand kind).
  row& op(int32_t label, int16_t kind = 0) {
    i.places[sqcinfo::kPlaceOp1] = label;
    i.opkind = kind;
    return *this;
  }
  row& op2(int32_t label) { i.places[sqcinfo::kPlaceOp2] = label; return *this; }
  row& opkind(int16_t kind) { i.opkind = kind; return *this; }
  row& range(int16_t lo, int16_t hi) {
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
    i.places[n <= 4 ? sqcinfo::kPlaceFlag1 + n - 1 : sqcinfo::kPlaceFlag5 + n - 5] = label;
    return *this;
  }
  // Alternative label of option flag n (places 29 to 31).
  row& a(short n, int32_t label) { i.places[sqcinfo::kPlaceAltFlag1 + n - 1] = label; return *this; }
  // Label of choice n (places 23 to 26).
  row& c(short n, int32_t label) { i.places[sqcinfo::kPlaceChoice1 + n - 1] = label; return *this; }
  // Any other place: a further label or a list kind.
  row& p(short place, int32_t value) { i.places[place] = value; return *this; }
  row& pick(uchar v) { i.picksep = v; return *this; }
  row& name(int32_t n) { i.namenum = n; return *this; }
};

// Class kinds: the class types of a library's classes.
bool isclasskind(int32_t kind) { return (kind >= 1 && kind <= 14) || (kind >= 32 && kind <= 34); }

// Numbers that are command numbers: 0 to 499, the external command 510 and
// 1800 to 1999. Other numbers never stand in a stored line; they get no name
// (their name number would land on unrelated texts).
bool iscommand(int32_t cmd) { return (cmd >= 0 && cmd < 500) || cmd == sqcinfo::kExternal || (cmd >= 1800 && cmd < 2000); }

// The externals host fills the description of an external command (places 0
// to 19 and the valid byte) when it knows the identifier. No external
// command can be loaded in this build, so there is nothing to ask and the
// table's description stands.
void askexternal(sqcinfo& /*info*/, int32_t /*extid*/) {}

}  // namespace

int32_t sqcinfo::flaglabel(short n) const {
  if (n >= 1 && n <= 4) return places[kPlaceFlag1 + n - 1];
  if (n >= 5 && n <= 8) return places[kPlaceFlag5 + n - 5];
  return 0;
}

int32_t sqcinfo::altflaglabel(short n) const {
  return (n >= 1 && n <= 4) ? places[kPlaceAltFlag1 + n - 1] : 0;
}

int32_t sqcinfo::flaglabelor(short n) const {
  int32_t label = flaglabel(n);
  if (label == 0 && n <= 4) label = altflaglabel(n);
  return label;
}

int32_t sqcinfo::choicelabel(short n) const {
  return (n >= 1 && n <= 4) ? places[kPlaceChoice1 + n - 1] : 0;
}

bool sqcinfo::hasoptions() const {
  for (short n = 1; n <= 8; ++n)
    if (flaglabel(n) > 0) return true;
  if (altflaglabel(1) > 0 || altflaglabel(2) > 0) return true;
  for (short n = 1; n <= 4; ++n)
    if (choicelabel(n) > 0) return true;
  return false;
}

bool sqcinfo::isformattype(int32_t kind) {
  if (kind == 13) return false;
  if (isclasskind(kind)) return true;
  switch (kind) {
    case 26: case 27: case 30: case 34: case 35: case 38: case 39:
      return true;
    default:
      return false;
  }
}

void sqcinfo::set(short cmd, int32_t extid) {
  *this = sqcinfo{};
  valid = 1;
  if (!iscommand(cmd)) return;
  namenum = kNameBase + cmd;
  row r{*this};
  switch (cmd) {
    case 1: r.m(2601, 1).op(2611).name(2642); break;
    case 3: r.m(2639).p(12, 29); break;
    case 8: r.m(2638).p(36, 40); break;
    case 9: case 270: case 271: case 272: case 273: case 274: case 275: case 276: case 330:
      r.f(1, 2628); break;
    case 16: r.op(2620, 1).f(1, 25193).f(2, 2627); break;
    case 17: case 94: case 103: case 260: case 455: r.op(2620, 1); break;
    case 18: case 77: case 254: case 300: r.m(2601, 1); break;
    case 22: r.m(2601, 1).name(2643); break;
    case 25: r.m(2601, 1).name(2646); break;
    case 31: r.m(2601, 1).name(2644); break;
    case 34: r.m(2601, 1).name(2645); break;
    case 39: r.f(1, 2739); break;
    case 40: r.m(2702, 4).p(14, 6); break;
    case 41: r.m(2726, 1).space(); break;
    case 46: r.m(25108, 4).f(1, 25106).f(2, 2798).f(3, 25113).f(4, 2820); break;
    case 47: r.f(1, 2785); break;
    case 50: r.m(2664).a(1, 3384).p(36, 33); break;
    case 51: case 52: case 53: case 54: case 55: r.m(2688, 4).space(); break;
    case 56: r.m(25114, 4).f(1, 25106).f(2, 2798).f(3, 25113).f(4, 2820); break;
    case 59: r.m(2690).first().op(2726).f(1, 2693).name(2795); break;
    case 60: case 61: r.op(2611).prefix().f(2, 2627).f(4, 2727); break;
    case 62: r.m(2601, 1).braces().op(2611).prefix().f(1, 2621).f(2, 2627); break;
    case 63: r.f(1, 2621); break;
    case 64: r.m(2601, 1).braces().op(2611).prefix().f(1, 2621); break;
    case 65: case 66: r.op(2611).prefix().f(1, 2621).f(2, 2627); break;
    case 67: r.m(2704, 4).p(12, 26).pick(3); break;
    case 68: case 160: case 216: case 240: case 432: case 436: case 437: r.m(2647).p(12, 1); break;
    case 69: r.m(2704, 4).p(12, 27).pick(3); break;
    case 70: case 190: r.m(2711, 63).space().f(3, 2713).f(4, 2714); break;
    case 71: r.m(2698); break;
    case 72: case 86: r.m(2767); break;
    case 74: case 127: case 128: case 133: case 134: case 261: r.m(2619, 3); break;
    case 75: r.op(2620, 1).f(1, 25195); break;
    case 76: r.m(2702, 4).first().op(2726).name(2705); break;
    case 78: r.m(2688, 4).first().op(2726).name(2706); break;
    case 79: r.m(2704, 4).space().p(12, 5); break;
    case 83: r.m(25167, 1).space(); break;
    case 84: case 89: case 95: case 208: case 453: case 454: r.m(2659).p(12, 28); break;
    case 85: case 87: r.f(1, 2700); break;
    case 90: r.op(2611).altprefix().f(1, 2660).f(2, 2661).f(4, 2663); break;
    case 91: r.op(2611).altprefix().f(1, 2660).f(2, 2661).f(3, 2662).f(4, 2663); break;
    case 92: r.m(2767).op(2658, 3).range(0, 30000).p(15, 2).name(2670); break;
    case 97: r.m(3338, 32).name(2692); break;
    case 100: case 388: r.m(2604); break;
    case 104: case 105: case 106: case 107: case 108: case 109: case 110: case 111: case 112:
      r.m(2614, 1).f(1, 2719); break;
    case 113: case 267: case 268: case 278: r.m(2614, 1); break;
    case 114: r.f(1, 2635).f(2, 2720); break;
    case 116: case 345: case 400: r.m(2694); break;
    case 117: r.op(2620, 1).f(1, 2628); break;
    case 119: r.m(2647).f(2, 2628).f(4, 2666).p(12, 1); break;
    case 123: case 161: case 162: case 163: case 164: case 430: case 431: r.m(2605).p(13, 1); break;
    case 124: r.m(0, 2).op(2612).op2(2613); break;
    case 125: case 131: r.m(2730).op(2611); break;
    case 126: r.m(2619, 3).f(1, 2731); break;
    case 132: r.m(2619, 3).f(1, 2732); break;
    case 137: r.m(2730); break;
    case 138: r.m(2735); break;
    case 139: r.m(2736, 4).space().p(18, 1); break;
    case 140: case 141: case 142: r.m(2604).braces().op(2617, 4).f(1, 2786).f(2, 2624).f(3, 2625); break;
    case 143: r.m(2604).op(2617, 4).f(3, 2625).f(4, 2626).p(38, 2799); break;
    case 145: r.m(2604, 16).name(2648); break;
    case 148: r.m(2736, 4).first().op(2726).p(19, 1).name(25135); break;
    case 149: r.f(1, 2775); break;
    case 151: r.m(2608).f(1, 2696); break;
    case 152: case 153: case 154: r.m(2740); break;
    case 157: r.m(2736, 4).p(21, 1); break;
    case 158: r.m(2736, 4).p(20, 1); break;
    case 159: r.m(2736, 4).p(22, 1); break;
    case 165: r.m(25103).f(1, 25102).f(2, 25165).f(3, 25184).f(4, 2820); break;
    case 166: r.m(25190).f(1, 25102).f(2, 25165).f(3, 25184).f(4, 2820); break;
    case 167: r.m(2733); break;
    case 168: r.m(2734); break;
    case 169: r.m(2755, 62).space().op(2611, 0).name(2761); break;
    case 170: r.m(2741); break;
    case 171: r.m(2757, 62).space().opkind(1).f(1, 2758).f(3, 25191).name(2764); break;
    case 174: r.m(2760, 1).name(2763); break;
    case 175: r.m(2756, 62).name(2762); break;
    case 180: r.m(2704, 4).space().p(12, 5).pick(3); break;
    case 181: r.m(2606).space().p(12, 5); break;
    case 184: r.m(2703, 63).space().p(12, 2).pick(3); break;
    case 185: case 398: case 408: case 1824: case 1825: case 1826: r.m(2607).space().p(12, 2); break;
    case 187: r.m(2608).space().p(12, 3); break;
    case 192: case 197: case 250: case 1831: r.m(2603); break;
    case 194: r.m(2609).space().p(12, 4); break;
    case 200: r.m(2784, 4).f(1, 2696).f(3, 2783); break;
    case 201: case 202: r.m(2781, 0); break;
    case 203: r.m(2784, 4).f(1, 2696).f(2, 2627).f(3, 2783); break;
    case 204: r.op(2611).f(1, 2631).f(2, 2632).f(3, 2633).f(4, 2634); break;
    case 206: case 207: r.m(2636).f(1, 2637); break;
    case 209: case 210: case 211: case 213: case 215: case 1830: r.m(2656).f(1, 2654); break;
    case 212: case 214: case 218: r.m(2657); break;
    case 217: r.m(2657).f(1, 2655); break;
    case 220: r.f(1, 2629); break;
    case 221: case 286: case 287: case 297: case 298: r.m(0, 2).op(2615, 3).op2(2616).range(0, 32000); break;
    case 222: r.m(0, 2).op(2612).op2(2613).f(1, 2629); break;
    case 223: r.f(1, 2629).f(2, 2630).f(3, 2701); break;
    case 229: r.f(1, 3380); break;
    case 231: r.m(3328); break;
    case 232: r.m(3332); break;
    case 233: r.m(3329); break;
    case 234: r.m(3331); break;
    case 235: case 236: case 417: r.m(3334); break;
    case 239: r.c(1, 2796).c(2, 2797); break;
    case 242: r.op(2611).prefix(); break;
    case 243: r.f(1, 25115); break;
    case 244: case 245: case 280: case 281: case 282: case 283: r.m(25144).p(14, 13); break;
    case 246: case 247: case 460: r.m(2611).p(12, 37); break;
    case 248: r.m(2606).p(12, 5); break;
    case 249: r.m(2607).p(12, 2); break;
    case 251: case 322: case 323: case 324: r.m(2686); break;
    case 253: r.m(2602).p(14, 12); break;
    case 255: r.m(2780, 4).space().p(12, 6).pick(3); break;
    case 256: r.m(2781).space().p(12, 6); break;
    case 257: r.m(2789, 43).space().p(13, 36); break;
    case 259: r.f(1, 2787).f(2, 2788); break;
    case 262: r.f(1, 25192); break;
    case 263: r.m(2721, 6); break;
    case 264: case 266: r.m(2722, 5); break;
    case 265: r.m(2723, 5); break;
    case 269: r.op(2611).prefix().f(1, 2621).f(2, 2627).f(4, 2727); break;
    case 279: r.f(1, 2635).f(2, 2716).f(3, 2717).f(4, 2718).f(5, 2769); break;
    case 290: r.m(2767).p(14, 2); break;
    case 291: case 296: r.m(2617); break;
    case 299: r.f(1, 2684); break;
    default: moreset(cmd, extid); break;
  }
  if (cmd == kExternal && extid != 0) askexternal(*this, extid);
}

void sqcinfo::moreset(short cmd, int32_t /*extid*/) {
  row r{*this};
  switch (cmd) {
    case 301: r.m(2671); break;
    case 302: r.f(1, 2672); break;
    case 303: case 304: case 306: r.m(2673).braces().op(2611); break;
    case 305: r.op(2611).f(1, 2672); break;
    case 307: r.m(2636); break;
    case 308: r.f(1, 2674).f(2, 2675).f(3, 2676).f(4, 2677); break;
    case 309: r.f(1, 2678).f(2, 2679).f(4, 2681); break;
    case 311: case 312: case 313: case 314: case 315: case 316: case 317: r.f(1, 2682); break;
    case 318: r.m(2658, 1); break;
    case 327: r.m(2673); break;
    case 328: r.m(2859, 5); break;
    case 347: r.m(2602).p(14, 4); break;
    case 351: case 353: case 354: r.f(1, 2667).f(2, 2629); break;
    case 352: case 355: case 489: case 1832: case 1843: r.op(2611); break;
    case 356: r.m(2770); break;
    case 357: case 472: r.op(2726); break;
    case 358: r.m(25133, 1).space().first().op(2726).name(25132); break;
    case 359: r.m(2782, 4).space().p(12, 39).pick(2); break;
    case 371: case 1840: r.f(1, 3386).f(2, 3387); break;
    case 374: r.c(1, 3505).c(2, 3506).c(3, 3507); break;
    case 376: r.c(1, 3354).c(2, 3355).c(3, 3356); break;
    case 377: r.m(2759, 3).first().op(3336, 4).frameB().f(1, 3353).f(2, 25194).name(3370); break;
    case 378: r.m(2619, 3).f(1, 3377); break;
    case 379: r.m(2619, 3).frame().op(3336, 4).frameA().name(3365); break;
    case 380: r.m(2710).p(12, 31).pick(1); break;
    case 381: r.m(2708).f(2, 2725).p(12, 30).pick(1); break;
    case 382: r.m(2709).p(12, 30).pick(1); break;
    case 383: r.m(2708).p(12, 30).pick(1); break;
    case 384: case 385: case 386: case 420: case 427: case 444: r.m(2707).p(12, 30); break;
    case 389: case 486: r.f(1, 2724); break;
    case 391: r.m(2636).f(1, 2928); break;
    case 392: r.m(2619, 3).p(17, 1).name(2737); break;
    case 393: r.m(2601, 1).op(2611).prefix(); break;
    case 394: r.m(2707).p(12, 38); break;
    case 397: r.f(1, 2668).f(2, 2669); break;
    case 399: case 404: case 481: case 482: case 483: break;
    case 401: case 402: r.m(2742, 4).f(1, 2743).f(3, 2744); break;
    case 403: r.m(2753, 21).p(27, 2745).p(28, 2746); break;
    case 405: r.m(2754, 4).f(4, 2752).c(1, 2748).c(2, 2749).c(3, 2750).c(4, 2751); break;
    case 406: r.f(1, 2743); break;
    case 410: r.m(3363); break;
    case 413: r.c(1, 3321).c(2, 3322); break;
    case 415: r.c(1, 3323).c(2, 3324); break;
    case 416: r.m(3327).c(1, 3325).c(2, 3326); break;
    case 418: r.c(1, 3374).c(2, 3375).c(3, 3376); break;
    case 419: r.m(3339); break;
    case 421: r.m(25100, 1).space().op(2611).name(25101); break;
    case 422: r.m(25196).f(1, 25102); break;
    case 423: case 426: r.m(25105); break;
    case 424: r.m(25104); break;
    case 425: r.m(25107).f(1, 25106); break;
    case 428: r.m(25116); break;
    case 433: r.m(25118).p(12, 1).pick(1); break;
    case 434: r.m(25123).f(1, 25124); break;
    case 435: r.m(25123).f(1, 25124).f(2, 25119).f(3, 25120).f(4, 25121); break;
    case 439: case 449: r.f(1, 25122); break;
    case 440: r.m(25123).f(1, 25122).f(2, 25126).f(3, 25127).f(4, 25128); break;
    case 445: r.f(1, 2713); break;
    case 450: r.m(2605).f(2, 25129).p(13, 1); break;
    case 457: r.m(25137, 4).f(4, 2752).c(1, 2748).c(2, 2749).c(3, 2750).c(4, 2751); break;
    case 458: r.m(25139, 64).f(2, 25140).p(13, 37); break;
    case 459: case 464: case 465: case 466: r.m(25138, 64).p(13, 37); break;
    case 461: case 462: r.m(25136, 4).f(1, 2743).f(3, 2744); break;
    case 463: r.m(2611); break;
    case 468: r.m(2766, 4).a(1, 25111).p(15, 2); break;
    case 469: r.m(2767, 4).p(15, 2); break;
    case 470: r.m(3333); break;
    case 471: r.m(3337); break;
    case 473: r.m(3350); break;
    case 474: case 1803: case 1813: r.m(3336); break;
    case 475: case 476: r.m(3330); break;
    case 478: r.m(3338, 32); break;
    case 479: r.m(3335); break;
    case 480: r.m(2765, 62); break;
    case 484: case 485: r.m(2771).space().p(12, 3); break;
    case 487: r.m(2923).first().op(2726).f(1, 2624).f(2, 2625).f(3, 2925).f(4, 2926).f(5, 2927).name(2924); break;
    case 488: r.m(3378).f(1, 3381).f(2, 3382).f(3, 3383).name(3379); break;
    case 490: r.m(2773, 4).space().p(12, 5).pick(2); break;
    case 491: r.m(2774, 62).op(2759).name(3385); break;
    case 493: r.m(3357); break;
    case 494: r.m(3358).c(1, 3359).c(2, 3360).c(3, 3361).c(4, 3362); break;
    case 495: r.m(3338, 32).op(3336, 4).name(3364); break;
    case 496: r.m(25152, 65).first().op(2726).p(37, 1).pick(2).name(25151); break;
    case 497: r.m(25154, 4).first().op(2726).p(15, 2).name(25155); break;
    case 498: r.m(25138, 3).f(1, 3503).f(3, 3504).c(1, 3501).c(2, 3502); break;
    case 499: r.m(25138, 3).op(3500).f(1, 3503).f(2, 2627).f(3, 3504); break;
    case 510: r.m(25000, 8).space().first().op(2726); break;
    case 1801: r.m(2619, 3).frame().op(3336, 4).frameA().name(3369); break;
    case 1804: r.m(2619, 3).frame().op(3336, 4).frameA().name(3366); break;
    case 1805: r.m(2776, 1).f(1, 24020).f(2, 24021).f(3, 24022); break;
    case 1806: r.m(2776, 1); break;
    case 1807: r.m(2777, 4).p(12, 35).pick(3); break;
    case 1808: r.m(2778, 4).p(12, 35); break;
    case 1809: r.m(2778, 4).f(4, 2779).p(12, 35); break;
    case 1812: r.m(2619, 3).frame().op(3336, 4).frameA().name(3367); break;
    case 1814: r.m(2619, 3).frame().op(3336, 4).frameA().name(3368); break;
    case 1822: case 1823: r.m(2780, 4).space().p(12, 2); break;
    case 1827: r.m(2601, 1).first().op(2726).name(2849); break;
    case 1833: r.f(1, 2787); break;
    case 1834: r.m(25169).p(14, 4); break;
    case 1838: r.m(25173, 4).p(15, 2); break;
    case 1841: r.m(3338, 32).name(25185); break;
    case 1846: r.m(25270, 4).first().op(2726).p(15, 16).name(25271); break;
    case 1847: r.m(25276, 1); break;
    default: break;  // only the name
  }
}
