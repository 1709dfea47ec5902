// The development environment's tests draw with the program's picture
// manager over its own icon file, as the program starts it, so that the
// icons its windows name show in their pictures. Each test has one of its
// own: what a manager keeps of a library must not outlive the test's
// libraries (a later library may take the same address).

#include <gtest/gtest.h>

#include "app/bmpmanager.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "library/appfile.h"

namespace {

void startpictures() {
  delete gBMPmanager;
  gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
  gBMPinstallPluginTable();
  gBMPmanager->setIconAppFinder([](tqappfile* lib) { return lib ? lib->getIconApp() : nullptr; });
}

class picturemanager : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { startpictures(); }
  // A test that ends the runtime has ended the manager with it.
  void OnTestEnd(const ::testing::TestInfo&) override {
    delete gBMPmanager;
    gBMPmanager = nullptr;
  }
};

[[maybe_unused]] const bool kListening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new picturemanager), true);

}  // namespace
