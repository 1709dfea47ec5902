// The slot of the window field list's listener, and the silent one that
// answers until the list is open.
#include "fields/wfldlistview.h"

#include "core/util/service.h"

namespace {
serviceslot<windowfieldlistview> gView;
}  // namespace

void windowfieldlistview::setUdName(tqwfld*, tqfld*) {}
void windowfieldlistview::insUdName(tqwfld*, tqfld*) {}
void windowfieldlistview::delUdName(tqwfld*, tqfld*) {}
void windowfieldlistview::setMVdata(tqwfld*, tqfld*) {}

windowfieldlistview* setwindowfieldlistview(windowfieldlistview* view) { return gView.set(view); }
windowfieldlistview& windowfieldlist() { return gView.get(); }
