// The select-object dialog's content: a tree of the object classes of the
// open libraries and of the external objects of the loaded component
// libraries, the names it gives and finds, and the library-prefix rule.
#pragma once

class EXTCompItem;

// A component library goes away: its node leaves the reused dialog's tree.
void EXTtellDeleted(EXTCompItem* item);
