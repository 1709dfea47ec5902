// The documentation's pages that no item leads to: the general page, the
// pages of the documentation library's sample variables and of the
// external objects its sample class holds, the root page's links to them,
// and the common pages, which need an open window of that library.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "ide/docgen.h"
#include "ide/docwriter.h"
#include "ide/tests/docpagefx.h"
#include "ide/tests/docsamplefx.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/objectinst.h"
#include "ide/tests/methfixture.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "plugins/tests/damfixture.h"

namespace {

namespace fs = std::filesystem;

std::string readfile(const fs::path& p) { return dgreadpage(p); }

class DocRootPages : public damtest::bundlefx {
 protected:
  void SetUp() override {
    loadbundle("ZMSQLDAM", "docrootpages");
    fs::create_directories(prog->dir / "docs");
    std::ofstream(prog->dir / "docs" / "index.htm") << "<html></html>";
    lib = make("LIB.lbs");
    ASSERT_TRUE(lib && lib->isopen());
  }
  void TearDown() override {
    setappservice(previous);
    if (lib) lib->close();
    lib.reset();
    bundlefx::TearDown();
  }
  int32_t addclass(const char* name) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(lib.get()).insert(str255(name, kCsetNative), kFmtObject, cls), 0);
    return cls;
  }
  fs::path run() {
    previous = setappservice(&shell);
    const std::string out = gDocumentationGenerator("", 0);
    setappservice(previous);
    EXPECT_FALSE(out.empty());
    return fs::path(out) / "notation";
  }
  std::unique_ptr<tqappfileStd> lib;
  dgshownmessages shell;
  appservice* previous = nullptr;
};

// The sample class's list and row variables get their pages in the
// generic folder, its object variables pages of their own listed in the
// order of the variables; the root page links each, and a sample page
// that was not written (no such variable) only at its folder.
TEST_F(DocRootPages, TheRootLinksTheGeneralSampleAndExternalObjectPages) {
  const int32_t samples = addclass("docSamples");
  addvar(lib.get(), samples, 121, dgres(16747).c_str(), kList);
  addvar(lib.get(), samples, 121, "session", kObject);
  addvar(lib.get(), samples, 121, dgres(16748).c_str(), kRow);
  addvar(lib.get(), samples, 121, "JAVAOBJECT", kObject);
  addvar(lib.get(), samples, 121, "count", kNumber);
  dgholdsession(lib.get(), samples, 2);
  dgholdsession(lib.get(), samples, 4);
  const fs::path notation = run();
  const fs::path generic = notation / "generic";
  EXPECT_TRUE(fs::exists(generic / "general.htm"));
  EXPECT_TRUE(fs::exists(generic / "sample_list.htm"));
  EXPECT_TRUE(fs::exists(generic / "sample_row.htm"));
  EXPECT_FALSE(fs::exists(generic / "sample_table_row.htm"));
  const std::string root = readfile(notation / "root.htm");
  for (const char* link :
       {"<a href=\"externals/external_objects.htm\">external objects</a>", "<a href=\"generic/general.htm\">general</a>",
        "<a href=\"generic/sample_list.htm\">sample list</a>", "<a href=\"generic/sample_row.htm\">sample row</a>",
        "<a href=\"generic/\">sample table row</a>", "<a href=\"generic/\">sample item reference</a>"})
    EXPECT_NE(root.find(link), std::string::npos) << link;
  // The general page lists the attributes every item answers, and links
  // back to the root.
  const std::string general = readfile(generic / "general.htm");
  EXPECT_NE(general.find("<td>$fullname</td>"), std::string::npos);
  EXPECT_NE(general.find("<a href=\"../root.htm\">$root</a>"), std::string::npos) << general;
  // A list variable's methods are its list's too.
  EXPECT_NE(readfile(generic / "sample_list.htm").find(dgres(16755)), std::string::npos);
  // The sample row's page names the classes a row is defined from.
  EXPECT_NE(readfile(generic / "sample_row.htm").find(dgres(16785)), std::string::npos);
  // The external objects: listed in the variables' order, each page with
  // what its module declares, and a Java object's only with its note.
  const std::string index = readfile(notation / "externals" / "external_objects.htm");
  const size_t session = index.find("objects/session.htm"), java = index.find("objects/javaobject.htm");
  ASSERT_NE(session, std::string::npos) << index;
  ASSERT_NE(java, std::string::npos) << index;
  EXPECT_LT(session, java);
  EXPECT_EQ(index.find("count"), std::string::npos);
  const std::string object = readfile(notation / "externals" / "objects" / "session.htm");
  EXPECT_NE(object.find("<td>$autobegintran</td>"), std::string::npos);
  EXPECT_NE(object.find("<td>$begin</td>"), std::string::npos);
  EXPECT_NE(object.find("<a href=\"../external_objects.htm\">external objects</a>"), std::string::npos);
  const std::string javapage = readfile(notation / "externals" / "objects" / "javaobject.htm");
  EXPECT_NE(javapage.find(dgres(16778)), std::string::npos);
  EXPECT_EQ(javapage.find("$autobegintran"), std::string::npos);
  EXPECT_EQ(shell.shown, std::vector<int32_t>{16705});
}

// With the common class but no open window of the library, the class's
// common pages are written and the run stops after the root page, saying
// why.
TEST_F(DocRootPages, TheCommonPagesNeedAnOpenWindow) {
  addclass("docCommon");
  const fs::path notation = run();
  for (const char* page : {"common_methods.htm", "common_classvars.htm", "common_cvars.htm", "common_ivars.htm"})
    EXPECT_TRUE(fs::exists(notation / "standard" / page)) << page;
  EXPECT_EQ(shell.shown, (std::vector<int32_t>{16705, 16757}));
  EXPECT_FALSE(fs::exists(notation.parent_path() / "functions" / "index.htm"));
}

// A documentation library with an open window: the common pages of the
// window's objects join the class's, the window's platform windows get
// pages of their own that their attributes' rows link to, and the run goes
// on to the other pages. Every link of the run leads to a page.
class DocWithAWindow : public methtest::methfx {
 protected:
  void SetUp() override {
    methfx::SetUp();
    folder = maketempdir("docwindow-");
    savedProgram = qfile::programFolder();
    qfile::setProgramFolder(folder.string());
    fs::create_directories(folder / "docs");
    std::ofstream(folder / "docs" / "index.htm") << "<html></html>";
    lib = make("LIB.lbs");
    ASSERT_TRUE(lib && lib->isopen());
  }
  void TearDown() override {
    run("Do $root.$windows.w1.$close()");
    run("Do $root.$windows.w0.$close()");
    if (lib) lib->close();
    lib.reset();
    qfile::setProgramFolder(savedProgram);
    fs::remove_all(folder);
    methfx::TearDown();
  }
  int32_t addto(const char* name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(str255(name, kCsetNative), type, n), 0) << name;
    return n;
  }
  fs::path folder;
  std::string savedProgram;
  std::unique_ptr<tqappfileStd> lib;
};

TEST_F(DocWithAWindow, TheCommonAndPlatformWindowPagesAreWrittenAndLinked) {
  addto("docCommon", kFmtObject);
  addto("docSamples", kFmtObject);
  // An open window of a class not marked for the documentation, then one
  // of a marked class: only the second is documented.
  add("Plain", kFmtWindow);
  run("Do $clib.$classes.Plain.$open('w0')");
  add("Win", kFmtWindow);
  run("Do $clib.$classes.Win.$userinfo.$assign('DODOCGEN')");
  run("Do $clib.$classes.Win.$objs.$add(kEntry,10,10,150,20)");
  run("Do $clib.$classes.Win.$open('w1')");
  const std::string out = gDocumentationGenerator("", 0);
  ASSERT_FALSE(out.empty());
  const fs::path notation = fs::path(out) / "notation";
  for (const char* page :
       {"common_methods.htm", "common_classvars.htm", "common_cvars.htm", "common_ivars.htm", "common_instvars.htm"})
    EXPECT_TRUE(fs::exists(notation / "standard" / page)) << page;
  for (const char* page : {"client_window.htm", "frame_window.htm", "platform_window.htm"})
    EXPECT_TRUE(fs::exists(notation / "generic" / page)) << page;
  EXPECT_NE(readfile(notation / "generic" / "platform_window.htm").find(">$top</a>"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(out) / "functions" / "index.htm"));
  int windowlinks = 0, commonlinks = 0, instancetitles = 0;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const std::string page = readfile(e.path());
    // The open window's objects are titled with their class's kind.
    if (page.find(" (window instance)</title>") != std::string::npos) instancetitles++;
    if (page.find("generic/platform_window.htm\">properties</a>") != std::string::npos) windowlinks++;
    if (page.find("standard/common_methods.htm#contents") != std::string::npos) commonlinks++;
    for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
      const size_t start = at + 6, end = page.find_first_of("\"#", start);
      const std::string target = page.substr(start, end - start);
      if (target.empty()) continue;
      EXPECT_TRUE(fs::exists(e.path().parent_path() / target)) << e.path() << " links " << target;
    }
  }
  EXPECT_GT(windowlinks, 0);
  EXPECT_GT(commonlinks, 0);
  EXPECT_GT(instancetitles, 0);
  EXPECT_FALSE(fs::exists(notation / "root" / "windows" / "w0.htm"));
  // The open window's page lost its link to a class the run did not
  // document (another library's), and kept no empty paragraph for it.
  std::string w1 = readfile(notation / "root" / "windows" / "w1.htm");
  EXPECT_EQ(w1.find("windowclasses/win.htm"), std::string::npos);
  EXPECT_EQ(w1.find(dgres(16783)), std::string::npos);
  EXPECT_FALSE(dgtidy(w1, false));
}

}  // namespace
