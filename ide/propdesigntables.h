#pragma once
// The design tables by field kind: for each kind of field a window class
// holds, the properties the inspector edits on it (the running field
// item's attributes that a field of the kind answers), and the view that
// gives them to the field layer.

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
};

extern const desobjmaintable gDESOBJMaintable;
