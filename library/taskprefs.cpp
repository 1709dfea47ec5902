// Telling the application shell of the tasks that offer preferences.

#include "library/taskprefs.h"

#include "core/util/service.h"
#include "library/instance.h"
#include "library/tqiappinst.h"

void taskprefsservice::added(appinst*) {}
void taskprefsservice::removed(appinst*) {}

namespace {
serviceslot<taskprefsservice> gSlot;
}  // namespace

taskprefsservice* settaskprefsservice(taskprefsservice* service) { return gSlot.set(service); }

void taskmade(appinst* task) {
  seqpt where;
  if (task != nullptr && task->getEventMethod(0, kMsgPrefs, where, nullptr)) gSlot.get().added(task);
}

void taskgone(appinst* task) {
  if (task != nullptr) gSlot.get().removed(task);
}
