// Calling every task: each task's method of the event gets the value, in
// the order the tasks were made, and a task whose method closes the next
// one does not stop the walk.

#include <gtest/gtest.h>

#include <vector>

#include "core/iface/instance.h"
#include "core/value/fldval.h"
#include "server/taskinst.h"

namespace {

// A task that notes the messages it gets; its method may close another
// task.
class notedtask : public appinst {
 public:
  notedtask(std::vector<int>& log, int tag)
      : appinst(fmtref{}, nullptr, nullptr, kInstTask, nullptr), mLog(log), mTag(tag) {}
  bool customattrib(tqitemref*, short, fldval*, short attnum, const locptype*, uchar* params, int32_t paramLen,
                    fldval*) override {
    fldval** values = reinterpret_cast<fldval**>(params);
    mLog.push_back(mTag * 10000 + attnum);
    // The one value, -1 when it is empty.
    if (paramLen == -1) mLog.push_back(values[0]->isempty() ? -1 : values[0]->getlong());
    if (mCloses != nullptr) mCloses->forceclose(0);
    mCloses = nullptr;
    return true;
  }
  appinst* mCloses = nullptr;

 private:
  std::vector<int>& mLog;
  int mTag;
};

TEST(TaskSend, EveryTaskGetsTheEventAndTheWalkGoesOnPastAClosedOne) {
  std::vector<int> log;
  auto* first = new notedtask(log, 1);
  auto* second = new notedtask(log, 2);
  auto* third = new notedtask(log, 3);
  appinst* object = new appinst(fmtref{}, nullptr, nullptr, kInstObject, nullptr);  // no task: not called
  taskinst::sendZemraEvent(1125, 7);
  EXPECT_EQ(log, (std::vector<int>{11125, 7, 21125, 7, 31125, 7}));

  log.clear();
  first->mCloses = second;
  taskinst::sendZemraEvent(1126, 4);
  EXPECT_EQ(log, (std::vector<int>{11126, 4, 31126, 4}));

  // Event 1131 carries an empty value.
  log.clear();
  taskinst::sendZemraEvent(1131, 9);
  EXPECT_EQ(log, (std::vector<int>{11131, -1, 31131, -1}));
  for (appinst* inst : {static_cast<appinst*>(first), static_cast<appinst*>(third), object}) inst->forceclose(0);
}

}  // namespace
