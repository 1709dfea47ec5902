#pragma once
// The design tables by field kind: for each kind of field a window class
// holds, the properties the inspector edits on it (the running field
// item's attributes that a field of the kind answers, joined to what the
// design record keeps for an object of the kind), and the view that gives
// them to the field layer.

#include <cstdint>

class desobjmaintable {
 public:
  // The field kinds the rows stand for.
  static constexpr int32_t kFirstKind = 1008, kLastKind = 1086;
  // A kind's attribute numbers, ending in 0; null for a kind out of range
  // or with no table (a component field's come from its component). The
  // rows are made on the first ask, on the main thread: each from a field
  // made of a scratch record of a field type that gives the kind.
  const short* operator()(int32_t kind) const;
  // The kind a field of a record's field type is (0: none made).
  static int32_t kindoftype(int32_t type);
  // Whether an object of a kind has a property: its row holds it, or the
  // design record keeps it for the kind. True for every property of a
  // kind without a row (its properties are not known, none is hidden).
  bool has(int32_t kind, short anum) const;
};

extern const desobjmaintable gDESOBJMaintable;
