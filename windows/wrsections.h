#pragma once
// The section kinds of a report class, the value column 22 of a section
// marker (object type 80) holds: the one table the class records, the
// report run, the report class editor and the class notation share.

// Section kinds.
enum : short {
  kSecNone = 0,  // no section (above the first marker)
  kSecHeading = 1,
  kSecHeader = 2,
  kSecGroupStart = 3,
  kSecSubHeading1 = 4,  // level = kind - 3
  kSecSubHeading9 = 12,
  kSecRecord = 13,
  kSecSubtotal9 = 14,  // level = 23 - kind
  kSecSubtotal1 = 22,
  kSecFooter = 23,
  kSecTotals = 24,
  kSecEnd = 25,
  kSecPositioned = 26,
};

inline bool issubtotalkind(short kind) { return kind >= kSecSubtotal9 && kind <= kSecSubtotal1; }
