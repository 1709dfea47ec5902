#pragma once
// What the window fields that own their window share: the window deleted
// with its field, and a field found by the kind of window it fills. A file
// of its own because every tool and dialog window of the development
// environment and the shell, and the open window instance, is such a
// field.

#include "fields/tqwfld.h"
#include "platform/tqwnd.h"

// Deletes the window field fills, once, and leaves the field without one:
// what the destructor of a field that owns its window does.
inline void deleteownwindow(tqwfld* field) {
  tqwnd* w = field->getwnd();
  field->setWind(nullptr);
  delete w;
}

// The field that fills w when w is a live window of F's kind (F::kKind);
// null otherwise.
template <class F>
F* windowfieldof(tqwnd* w) {
  if (!tqwnd::isValid(w) || w->gnum != F::kKind || w->wfld == nullptr) return nullptr;
  return dynamic_cast<F*>(w->wfld);
}

// The field of the frontmost window (visible or not) of F's kind; null
// when none is open.
template <class F>
F* findwindowfield() {
  return windowfieldof<F>(tqwnd::findWindowOfgnum(F::kKind));
}
