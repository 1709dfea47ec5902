// The repair log's window as the log's watcher: told of every line written
// and of the lines of a closing data file gone.

#include "ide/repairlog.h"

namespace {

void tellwindow(int32_t line, uchar all) {
  if (tqfRepairlog* window = tqfRepairlog::find()) window->stdMess11(line, all);
}

const bool kWatching = (replog::setwatcher(tellwindow), true);

}  // namespace
