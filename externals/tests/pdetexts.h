#pragma once
// The texts and ticket a print dialog's session holds for the print pane in
// the tests: the program's titles and a print settings ticket.

#include "externals/zemrapde/pdepane.h"

namespace pdetest {

inline pde::session texts() {
  pde::session s;
  s.settext(pde::kRS1, "All");
  s.settext(pde::kRS2, "Selection ");
  s.settext(pde::kRS3, "Print");
  s.settext(pde::kOK, "OK");
  s.settext(pde::kPSB, "Page Setup...");
  s.settext(pde::kDTT, "Print Setup");
  s.setnumber(pde::kTicket, 7);
  return s;
}

}  // namespace pdetest
