// How the program reaches the icon editor and the icon tools: the command
// number 669 (or, while the IDE's browser tool is there, the tool told
// instead), a library's #ICONS table opened as a class, and the icon
// tools' methods through the modes item's IDE operation 62.

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "engine/method/gnum.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/stacks.h"
#include "icons/iconfiles.h"
#include "ide/iconedit.h"
#include "ide/tqffmtref.h"
#include "core/util/resources.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "platform/tqwnd.h"

namespace {

// The browser tool as the shell sees it: installed, and the notifications
// it is sent kept by name.
class browsertool : public shellclassservice {
 public:
  appinst* tooltask(short kind) override { return kind == kBrowser ? appinst::builtintask : nullptr; }
  void callbrowser(const strxxx& method, fldval&, fldval*, fldval*, fldval*, fldval*, short kind) override {
    if (kind == kBrowser) told.emplace_back(method.view());
  }
  static constexpr short kBrowser = 9;
  std::vector<std::string> told;
};

// The development environment: a library's classes can be opened. The
// questions asked are kept and answered yes.
class developing : public appservice {
 public:
  bool isdevelopment() override { return true; }
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return true;
  }
  std::vector<int32_t> asked;
};

class IconReach : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    host->setcuruser(0);
    before = setappservice(&svc);
  }
  void TearDown() override {
    delete tqfZemraPicEditor::find();
    setappservice(before);
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  static int16_t gnum(tqcGnum&& cmd, bool shift = false) {
    if (shift) cmd.key.flags = qkey::kShift;
    return cmd.run();
  }
  developing svc;
  appservice* before = nullptr;
};

TEST_F(IconReach, TheCommandOpensOneEditorOrTellsTheBrowserTool) {
  ASSERT_EQ(tqfZemraPicEditor::find(), nullptr);
  EXPECT_EQ(gnum(tqcGnum(kGnumIconEditor)), 0);
  tqfZemraPicEditor* editor = tqfZemraPicEditor::find();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isopen());
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfZemraPicEditor::kKind), editor->getwnd());
  // Again: the same window comes to the front.
  EXPECT_EQ(gnum(tqcGnum(kGnumIconEditor)), 0);
  EXPECT_EQ(tqfZemraPicEditor::find(), editor);
  delete editor;

  // With the browser tool there it keeps the icons, unless shift is held.
  browsertool tool;
  shellclassservice* before = setshellclassservice(&tool);
  EXPECT_EQ(gnum(tqcGnum(kGnumIconEditor)), 0);
  EXPECT_EQ(tqfZemraPicEditor::find(), nullptr);
  EXPECT_EQ(tool.told, std::vector<std::string>{"$v4_openicons"});
  EXPECT_EQ(gnum(tqcGnum(kGnumIconEditor), true), 0);
  EXPECT_NE(tqfZemraPicEditor::find(), nullptr);
  EXPECT_EQ(tool.told.size(), 1u);
  setshellclassservice(before);
}

TEST_F(IconReach, ALibrarysIconTableOpenedAsAClassOpensTheEditorOnIt) {
  const int32_t icons = newclass("#ICONS", kFmtSystemTable);
  // The editor is open on a file already: it changes over to the table.
  ASSERT_EQ(gnum(tqcGnum(kGnumIconEditor)), 0);
  tqfZemraPicEditor* editor = tqfZemraPicEditor::find();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->newIconFile(path("OWN.DF1")), 0);
  fmtref table{host.get(), icons};
  EXPECT_EQ(table.dofcmd(60, nullptr), 0) << errstring.view();
  EXPECT_EQ(tqfZemraPicEditor::find(), editor);
  EXPECT_TRUE(editor->isopen());
  EXPECT_TRUE(editor->needsApp(host.get()));
  // Under version control a class not checked out is read-only; checked
  // out, the table can be written again.
  fldval setting;
  setting.setlong(1);
  ASSERT_EQ(host->setmisc(40, setting, 1), 0);
  gSetReadOnlyClassFlagInDesignWindows(table);
  EXPECT_TRUE(editor->readonly());
  ASSERT_EQ(classdir(host.get()).setflag(icons, classdir(host.get()).getflag(icons) | 0x20), 0);
  gSetReadOnlyClassFlagInDesignWindows(table);
  EXPECT_FALSE(editor->readonly());
  // The class deleted, the editor lets the table go with it, asking
  // nothing: there is nowhere left to store a page.
  editor->setmodified(true);
  EXPECT_EQ(classdir(host.get()).deleet(icons), 0);
  EXPECT_FALSE(editor->isopen());
  EXPECT_FALSE(editor->needsApp(host.get()));
  EXPECT_TRUE(svc.asked.empty());
  // A command for the library that is no table's opening opens no table.
  EXPECT_EQ(gnum(tqcGnum(kGnumIconEditor, host.get())), 0);
  EXPECT_FALSE(editor->isopen());
}

TEST_F(IconReach, TheIconToolsMethodsAreReachedThroughTheModesItem) {
  const std::string file = path("TOOLS.DF1");
  const roottest::vars v = run(
      "set n to $root.$modes.$idecall(kIdeBrowser,62,'$newiconfile','" + file + "')\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,62,'$newpage',n,1,'Tools',1)\n"
      "do $root.$modes.$idecall(kIdeBrowser,62,'$getpagelist',n,lst)\n"
      "set s to lst.$linecount\n"
      "do $root.$modes.$idecall(kIdeBrowser,62,'$closeiconfile',n)");
  EXPECT_GE(v.n, 2);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The new file's first page, the one listed.
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(iconFiles::findIconFile(static_cast<int32_t>(v.n)), nullptr);
  // Outside the development environment's libraries nothing is answered.
  host->setidelibrary(0);
  const roottest::vars refused =
      run("set n to $root.$modes.$idecall(kIdeBrowser,62,'$newiconfile','" + path("NOT.DF1") + "')");
  EXPECT_EQ(refused.n, 0);
  EXPECT_FALSE(std::filesystem::exists(path("NOT.DF1")));
}

}  // namespace
