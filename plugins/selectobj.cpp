#include "plugins/selectobj.h"

void EXTtellDeleted(EXTCompItem*) {}
