// The file-class instances as rows see them (core/iface/clfview.h): each
// answer is the instance's own. Installed when the program is loaded.

#include "core/iface/clfview.h"

#include "data/tqclf.h"

namespace {

class dataclfs final : public clfservice {
 public:
  void addrow(tqclf* clf, crbtype* row) override { clf->addcrb(row); }
  void unlinkrow(tqclf* clf, crbtype* row) override { clf->unlinkcrb(row); }
  int32_t fileof(const tqclf* clf) override { return clf->group() ? clf->requested() : clf->fileno(); }
};

const bool kInstalled = (setclfservice(new dataclfs), true);

}  // namespace
