// The print dialog extension loaded as the print dialog loads it: the
// factory found by name in the bundle, the instance's reference counting, the
// extension interface and a whole dialog's run of its operations.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "externals/tests/pdetexts.h"
#include "externals/zemrapde/pdeplugin.h"

namespace {

class PDEPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    mBundle = dlopen(ZEMRA_PDE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mBundle, nullptr) << dlerror();
    mFactory = reinterpret_cast<pde::factoryfunction>(dlsym(mBundle, pde::kFactoryName));
    ASSERT_NE(mFactory, nullptr) << "the factory is exported by name";
  }
  void TearDown() override {
    if (mBundle) dlclose(mBundle);
  }

  pde::instance* make() { return static_cast<pde::instance*>(mFactory(nullptr, pde::kPrintDialogExtensionType)); }
  pde::extension* extension(pde::instance* i) {
    void* result = nullptr;
    EXPECT_EQ(i->table->QueryInterface(i, pde::kExtensionInterface, &result), pde::kNoError);
    return static_cast<pde::extension*>(result);
  }

  // An instance and its extension interface, as the print dialog opens them.
  void open() {
    mInstance = make();
    ASSERT_NE(mInstance, nullptr);
    mExtension = extension(mInstance);
    ASSERT_NE(mExtension, nullptr);
  }
  void close() {
    mExtension->table->Release(&mExtension);
    EXPECT_EQ(mExtension, nullptr);
    EXPECT_EQ(mInstance->table->Release(mInstance), 0u);
  }

  void* mBundle = nullptr;
  pde::factoryfunction mFactory = nullptr;
  pde::instance* mInstance = nullptr;
  pde::extension* mExtension = nullptr;
};

TEST_F(PDEPlugin, TheFactoryMakesAnInstanceOnlyForThePrintDialogType) {
  EXPECT_EQ(mFactory(nullptr, pde::kFactoryID), nullptr);
  EXPECT_EQ(mFactory(nullptr, pde::kExtensionInterface), nullptr);
  pde::instance* i = make();
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->table, &i->functions) << "the table is the instance's next four words";
  EXPECT_EQ(i->functions.reserved, nullptr);
  EXPECT_EQ(i->factory, pde::kFactoryID);
  EXPECT_EQ(i->count, 1u);
  // The identifiers as their texts give them.
  EXPECT_EQ(pde::kFactoryID.bytes[0], 0xBE);
  EXPECT_EQ(pde::kFactoryID.bytes[15], 0x77);
  EXPECT_EQ(pde::kUnknownInterface.bytes[8], 0xC0);
  EXPECT_EQ(i->table->Release(i), 0u);
}

TEST_F(PDEPlugin, ReferencesAreCountedAndTheLastReleaseFreesTheInstance) {
  pde::instance* i = make();
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->table->AddRef(i), 2u);
  EXPECT_EQ(i->table->AddRef(i), 3u);
  EXPECT_EQ(i->table->AddRef(i), 4u);
  // Asking for the reference-counting interface gives the instance with a
  // reference of its own.
  void* same = nullptr;
  EXPECT_EQ(i->table->QueryInterface(i, pde::kUnknownInterface, &same), pde::kNoError);
  EXPECT_EQ(same, i);
  EXPECT_EQ(i->count, 5u);
  // An unknown interface gives none.
  void* none = &same;
  EXPECT_EQ(i->table->QueryInterface(i, pde::kFactoryID, &none), pde::kNoInterface);
  EXPECT_EQ(none, nullptr);
  const auto release = i->table->Release;
  const auto addref = i->table->AddRef;
  for (uint32_t left = 4; left > 0; --left) EXPECT_EQ(release(i), left);
  EXPECT_EQ(release(i), 0u) << "the last release frees the instance";
  EXPECT_EQ(release(nullptr), 0u);
  EXPECT_EQ(addref(nullptr), 0u);
}

TEST_F(PDEPlugin, TheExtensionInterfaceIsCountedAndGivesItsVersion) {
  pde::instance* i = make();
  ASSERT_NE(i, nullptr);
  pde::extension* e = extension(i);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->count, 1u);
  pde::apiversion version;
  EXPECT_EQ(e->table->GetAPIVersion(e, &version), pde::kNoError);
  EXPECT_EQ(version.buildMajor, 1u);
  EXPECT_EQ(version.buildMinor, 0u);
  EXPECT_EQ(version.baseMajor, 1u);
  EXPECT_EQ(version.baseMinor, 0u);
  EXPECT_EQ(e->table->Retain(e), pde::kNoError);
  EXPECT_EQ(e->count, 2u);
  pde::extension* first = e;
  pde::extension* second = e;
  const auto release = e->table->Release;
  EXPECT_EQ(release(&first), pde::kNoError);
  EXPECT_EQ(first, nullptr) << "the caller's pointer is cleared";
  EXPECT_EQ(e->count, 1u);
  EXPECT_EQ(release(&second), pde::kNoError);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(release(&second), pde::kNoError) << "a cleared pointer releases nothing";
  // Each query makes an interface object of its own.
  pde::extension* a = extension(i);
  pde::extension* b = extension(i);
  EXPECT_NE(a, b);
  a->table->Release(&a);
  b->table->Release(&b);
  EXPECT_EQ(i->table->Release(i), 0u);
}

TEST_F(PDEPlugin, EveryOperationWithoutAContextAnswersNoContext) {
  ASSERT_NO_FATAL_FAILURE(open());
  const pde::extensiontable& t = *mExtension->table;
  pde::session s;
  pde::dialog parent;
  parent.pane = {0, 0, 300, 500};
  uint32_t flags = 9;
  std::vector<std::string>* titles = nullptr;
  std::vector<std::string>* summaries = nullptr;
  EXPECT_EQ(t.Prologue(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), pde::kNoContext);
  EXPECT_EQ(t.Initialize(nullptr, &flags, 0, &parent, &s), pde::kNoContext);
  EXPECT_EQ(t.Sync(nullptr, &s, false), pde::kNoContext);
  EXPECT_EQ(t.GetSummaryText(nullptr, &titles, &summaries), pde::kNoContext);
  EXPECT_EQ(t.Open(nullptr), pde::kNoContext);
  EXPECT_EQ(t.Close(nullptr), pde::kNoContext);
  EXPECT_EQ(t.Terminate(nullptr, 0), pde::kNoContext);
  EXPECT_EQ(flags, 9u) << "nothing changed";
  // A context without a session, and a session without a ticket.
  pde::pane* context = nullptr;
  ASSERT_EQ(t.Prologue(&context, nullptr, nullptr, nullptr, nullptr, nullptr), pde::kNoError);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(t.Initialize(context, &flags, 0, &parent, nullptr), pde::kNoContext);
  EXPECT_EQ(t.Initialize(context, &flags, 0, nullptr, &s), pde::kNoContext);
  EXPECT_EQ(t.Sync(context, nullptr, false), pde::kNoContext);
  EXPECT_EQ(t.Initialize(context, &flags, 0, &parent, &s), pde::kNoTicket);
  EXPECT_EQ(t.Sync(context, &s, false), pde::kNoTicket);
  s.setnumber(pde::kTicket, 0);
  EXPECT_EQ(t.Sync(context, &s, true), pde::kNoTicket) << "a ticket reference of 0 is none";
  EXPECT_EQ(t.Terminate(context, 0), pde::kNoError);
  close();
}

// A print dialog's whole run: the program's texts and choices in, the user's
// choices out.
TEST_F(PDEPlugin, ADialogsRunWritesTheChoicesBack) {
  ASSERT_NO_FATAL_FAILURE(open());
  const pde::extensiontable& t = *mExtension->table;

  pde::pane* context = nullptr;
  uint32_t creator = 0, width = 0, height = 0;
  std::string kind, title;
  ASSERT_EQ(t.Prologue(&context, &creator, &kind, &title, &width, &height), pde::kNoError);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(creator, pde::kCreator);
  EXPECT_EQ(kind, pde::kOptionKind);
  EXPECT_EQ(title, "Zemra");
  EXPECT_EQ(width, 100u);
  EXPECT_EQ(height, 288u);

  pde::session s = pdetest::texts();
  s.settext(pde::kEdit, "2-4");
  s.settext(pde::kDest, "postscript");
  pde::dialog parent;
  parent.pane = {10, 0, 310, 480};
  uint32_t flags = 7;
  ASSERT_EQ(t.Initialize(context, &flags, 0, &parent, &s), pde::kNoError);
  EXPECT_EQ(flags, 0u);
  EXPECT_TRUE(s.ticket()[pde::kTicketSelection]) << "the selection choice is in the ticket";
  EXPECT_EQ(context->dest(), pde::kPostScript);
  EXPECT_EQ(t.Open(context), pde::kNoError);

  std::vector<std::string>* titles = nullptr;
  std::vector<std::string>* summaries = nullptr;
  ASSERT_EQ(t.GetSummaryText(context, &titles, &summaries), pde::kNoError);
  std::unique_ptr<std::vector<std::string>> ownedTitles(titles), ownedSummaries(summaries);
  ASSERT_NE(titles, nullptr);
  ASSERT_NE(summaries, nullptr);
  EXPECT_EQ(*titles, std::vector<std::string>{"Print"});
  EXPECT_EQ(*summaries, std::vector<std::string>{"Selection 2-4"});

  // The user goes back to all pages; the ticket follows at the next sync,
  // and a sync that reads the ticket sets the choice from it.
  context->clickselection(1);
  EXPECT_EQ(t.Sync(context, &s, false), pde::kNoError);
  EXPECT_FALSE(s.ticket()[pde::kTicketSelection]);
  s.ticket()[pde::kTicketSelection] = true;
  EXPECT_EQ(t.Sync(context, &s, true), pde::kNoError);
  EXPECT_EQ(context->selectionRadio.value, 2);
  context->clickselection(1);
  context->clickdestination(pde::kPDF);
  EXPECT_EQ(t.Close(context), pde::kNoError);
  EXPECT_EQ(t.Terminate(context, 0), pde::kNoError);
  EXPECT_EQ(s.text(pde::kRadio), "No");
  EXPECT_EQ(s.text(pde::kDest), "PDF");
  EXPECT_EQ(s.text(pde::kEdit), "2-4") << "an emptied field leaves the program's text";

  close();
}

}  // namespace
