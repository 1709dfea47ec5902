#pragma once
// Number text and arithmetic: numbers are doubles with a count of decimal
// places, integers are signed 32-bit values.
//
// Decimal-places code: 0 to 23 is that many fixed decimals; 24 and above is
// a floating number, written with significant digits and, when needed, an
// exponent. Number text uses the decimal point `dpch` and the thousands
// separator `coch` of the machine layer.
//
// One rounding rule holds everywhere: halves go away from zero, and a value
// within 1e-12 below a half counts as the half.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class fldval;

// Tolerance of comparisons with zero and of rounding.
inline constexpr double smallreal = 1e-12;
inline constexpr double hashpi = 3.141592653589793;

// The decimal-places code of a floating number (and of text with an exponent).
inline constexpr short kDpFloating = 24;
// Room a buffer given to frealtoch must have.
inline constexpr int kRealTextSize = 400;

// Number to text (character-set code 2). dp 0 to 23: rounded half away from
// zero to dp decimals and written with exactly dp decimals; a fixed text that
// would not fit the target, or be longer than 80 characters, is written in
// 15 significant digits instead.
// dp 24 and above: sig >= 0 writes at most sig significant digits (0 counts
// as 1), plain where that is short and with an exponent ("1.5e20") where not;
// sig < 0 writes -sig significant digits in exponent form ("1.23e+05").
void strx(double x, short dp, strxxx& s, short sig);
// Text to number; true when the text is a number. dp receives the count of
// decimals, or 24 for text with an exponent. Failure gives x = 0 and dp = 0.
bool valx(const strxxx& s, double& x, short& dp);
// As valx; an empty text is the number 0.
bool checknum(strxxx& s, double& x, short& dp);

// Integer to decimal text, character-set code 3.
void stri(int32_t n, strxxx& s);
// Text to integer; true when the text is an integer. Failure gives n = 0.
bool vali(const strxxx& s, int32_t& n);

// The nearest integer, halves away from zero, clamped to +-2147483647 (NaN gives 0).
int32_t roundi(double x);
// The sign of x (-1, 0, 1); with dp 9 or fewer, values within 1e-12 of zero
// count as zero. NaN gives 0.
short zerocmp(double x, short dp);
// The integral value toward zero, downward, upward.
double truncx(double x);
double floorx(double x);
double ceilx(double x);

// Formats x with a print format that takes the count and then the value
// ("%.*f"), always with "." as the decimal point. buf must hold
// kRealTextSize bytes; longer text is cut. Gives the length written.
int frealtoch(char* buf, const char* format, double x, short count);

// The mathematical functions of the calculation language by function number;
// unknown numbers give x.
double evalmath(short fn, double x, double y);
// x to the power y.
double xpwry(double x, double y);
// The natural logarithm.
double logn(double x);

// The machine-dependent system values of the calculation language, by
// selector; false (value untouched) for a selector of another source.
bool evalxsys(int32_t sel, fldval& v);
