// Which group attributes a notation path may leave out (getanumcanomit), and
// the switch that lets it leave out the class groups as well.

#include "library/fmtref.h"

// Only touched by the stack that holds the execution turn (see threadCritical).
uchar omitfmtgroup = 0;

bool getanumcanomit(short attnum) {
  switch (attnum) {
    case 60: case 64: case 68: case 69: case 71: case 72: case 79: case 87: case 108: case 146: case 149:
    case 156: case 319: case 491:
      return true;
    case 109: case 110: case 111: case 112: case 115: case 116: case 118: case 119: case 120: case 125:
    case 126: case 153: case 954: case 955:
      return omitfmtgroup != 0;
    default:
      return false;
  }
}
