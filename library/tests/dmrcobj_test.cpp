// The current objects that notation names through the data manager's hook:
// the recipient of the message a running method was called with or of the
// event an enter-data wait runs, found from the current command outwards,
// and the names whose layers do not exist yet answering none.

#include <gtest/gtest.h>

#include <memory>

#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"
#include "library/instance.h"

namespace {

// A method stack that runs nothing by itself.
class plainstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 0; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 1; }
};

TEST(CurrentObjects, TheMessageRecipientOfTheNearestMethodThatHasItsParameters) {
  tqitemref outer{tqitemref::kPlainItem, nullptr, 9};
  tqitemref inner{tqitemref::kPlainItem, nullptr, 9};
  fldval value;
  valpasstype outerparms(nullptr, locptype{}, nullptr, 0);
  outerparms.setmessage(&outer, &value, 1, 2);
  valpasstype innerparms(nullptr, locptype{}, nullptr, 0);
  innerparms.setmessage(&inner, &value, 1, 2);
  locptype loc;
  uchar owned = 1;
  {
    plainstack stack;
    EXPECT_EQ(dmrGetcobj(&stack, 84, loc, owned), nullptr);  // no command at all
    auto* called = new tqcSeqn();
    called->setmessage(0, &outerparms);
    stack.push(called);
    // A method without a message lies between it and the current command.
    stack.push(new tqcSeqn());
    EXPECT_EQ(dmrGetcobj(&stack, 84, loc, owned), &outer);
    EXPECT_EQ(owned, 0);
    // A method still receiving its parameters is passed over.
    auto* receiving = new tqcSeqn();
    receiving->setmessage(0, &innerparms);
    receiving->assigningparms = 1;
    stack.push(receiving);
    EXPECT_EQ(dmrGetcobj(&stack, 84, loc, owned), &outer);
    receiving->assigningparms = 0;
    EXPECT_EQ(dmrGetcobj(&stack, 84, loc, owned), &inner);
    // The event recipient comes from enter-data waits only, the current
    // field from the window layer, the method's field from fields of
    // instances: none of them is there.
    for (short code : {short(62), short(86), short(89), short(1)}) {
      owned = 1;
      EXPECT_EQ(dmrGetcobj(&stack, code, loc, owned), nullptr) << code;
      EXPECT_EQ(owned, 0);
    }
  }
}

TEST(CurrentObjects, AnEnterDataWaitGivesItsEventsRecipient) {
  // The wait's recipient is the notation its service gives for the
  // instance; the wait keeps it.
  struct recipients : edwcservice {
    tqitemref* instnotation(appinst*, short, const locptype&) override {
      return new tqitemref{tqitemref::kPlainItem, nullptr, 5};
    }
  } service;
  edwcservice* before = setedwcservice(&service);
  appinst inst;
  locptype loc;
  {
    plainstack stack;
    stack.push(new tqcEdwc(1, &inst, 0, nullptr, 0));
    stack.push(new tqcSeqn());  // a method running above the wait
    for (short code : {short(62), short(84)}) {
      uchar owned = 1;
      tqitemref* found = dmrGetcobj(&stack, code, loc, owned);
      ASSERT_NE(found, nullptr) << code;
      EXPECT_EQ(found->anum(), 5) << code;
      EXPECT_EQ(owned, 0) << code;
    }
  }
  setedwcservice(before);
}

// The method's field is that of the first method from the current command
// outwards that has its parameters, named by its instance's layer and
// made for the caller; a method of no field names none.
TEST(CurrentObjects, TheMethodsFieldIsThatOfTheNearestMethodThatHasItsParameters) {
  constexpr short kField = 3;
  struct objects : edwcservice {
    appinst* asked = nullptr;
    short object = 0;
    tqitemref* instnotation(appinst* inst, short objno, const locptype&) override {
      asked = inst;
      object = objno;
      return new tqitemref{tqitemref::kPlainItem, nullptr, objno};
    }
  } service;
  edwcservice* before = setedwcservice(&service);
  appinst inst;
  locptype loc;
  {
    plainstack stack;
    stack.push(new tqcSeqn(&inst, fmtref{}, kField, kField, 1));
    auto* receiving = new tqcSeqn();
    receiving->assigningparms = 1;
    stack.push(receiving);
    uchar owned = 0;
    std::unique_ptr<tqitemref> found(dmrGetcobj(&stack, 89, loc, owned));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->anum(), kField);
    EXPECT_EQ(service.asked, &inst);
    EXPECT_EQ(service.object, kField);
    EXPECT_EQ(owned, 1);
    // Once it has its parameters the method above is the nearest: it runs
    // for no field.
    receiving->assigningparms = 0;
    service.asked = nullptr;
    owned = 1;
    EXPECT_EQ(dmrGetcobj(&stack, 89, loc, owned), nullptr);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(service.asked, nullptr);
  }
  setedwcservice(before);
}

}  // namespace
