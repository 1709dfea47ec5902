// The documentation generator: the page writer's escaping, markup and
// automatic links, the file names and addresses, the tidying of a page,
// the tables, the parameter markup of command pages, the information
// commands, and whole runs: the numbered output folders, the index page
// from its template, a page for every command, function, notation item and
// constant group, and the texts of an information data file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/stacks.h"
#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "engine/notation/attnums.h"
#include "ide/doccommands.h"
#include "ide/docfolders.h"
#include "ide/docgen.h"
#include "ide/docinfo.h"
#include "ide/doclists.h"
#include "ide/docmembers.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "ide/tests/docpagefx.h"
#include "ide/tqfvlist.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A shell that keeps the numbers of the messages shown.
class messages : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

std::string readfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string cell(lsttype* l, int32_t line, short col) {
  fldval v;
  l->getcval(line, col, kCharacter, 0, v);
  str255 t;
  v.getchar(t, 0);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

class DocGen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
    previous = setappservice(&shell);
    folder = maketempdir("docgen-");
    savedProgram = qfile::programFolder();
    qfile::setProgramFolder(folder.string());
    DGstate& st = dgstate();
    st.forBook = 0;
    st.root = "root";
    st.constants = "constants";
    st.constantGroups.clear();
    st.constantOrder.clear();
    st.basePath = (folder / "docs").string();
  }
  void TearDown() override {
    qfile::setProgramFolder(savedProgram);
    setappservice(previous);
    dgstate().forBook = 0;
    fs::remove_all(folder);
  }
  // What the writer f writes, read back.
  std::string written(const std::function<void(DGfile&)>& write) {
    const fs::path p = folder / ("w" + std::to_string(n++) + ".htm");
    DGfile f;
    EXPECT_EQ(f.create(p.string()), 0);
    write(f);
    f.close();
    return readfile(p);
  }
  messages shell;
  appservice* previous = nullptr;
  fs::path folder;
  std::string savedProgram;
  int n = 0;
};

TEST_F(DocGen, EscapingAndMarkup) {
  EXPECT_EQ(written([](DGfile& f) { sEscapeAndWriteToHtml(f, "a<b>&\"c\"", -1, false); }),
            "a&lt;b&gt;&amp;&quot;c&quot;");
  // Code 1 ends the bold run after code 2, else an italic run.
  const std::string codes = {2, 'x', 1, 3, 'y', 1, 4, 'z', 6};
  EXPECT_EQ(written([&](DGfile& f) { sEscapeAndWriteToHtml(f, codes, -1, true); }),
            "<b>x</b><i>y</i><font color=\"#ff0000\">z</font>");
  // Without markup the codes stay as they are; escaping is always done.
  EXPECT_EQ(written([&](DGfile& f) { sEscapeAndWriteToHtml(f, codes, -1, false); }), codes);
  // A leading byte 5: escaped up to the next 5, raw after it.
  const std::string split = std::string(1, 5) + "<a>" + std::string(1, 5) + "<b>";
  EXPECT_EQ(written([&](DGfile& f) { sWriteString(f, split, -1, false); }), "&lt;a&gt;<b>");
  EXPECT_EQ(written([](DGfile& f) { sWriteToHtmlCheckTilde(f, "$root~$libs"); }), "$root.$libs");
}

TEST_F(DocGen, FileNamesAndAddresses) {
  struct {
    std::string in, out;
  } cases[] = {{"a b\"#$*/:<>?\\|~c", "a_b____________c"}, {"con.htm", "con_function.htm"}, {"Con.htm", "Con.htm"}};
  for (auto& c : cases) {
    std::string s = c.in;
    gEscapeFileName(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  EXPECT_EQ(gBuildCommandOrFunctionGroupHelpLink("Data Files", true), "commands/groups/data_files.htm");
  // A class type picks its instance group's page; a type without
  // instances (a code class) leaves the link as it was.
  dgstate().root = "root";
  struct {
    int32_t type;
    std::string link;
  } instances[] = {{2, "../root/windows/Orders.htm"}, {6, "../root/tasks/Orders.htm"}, {7, "kept"}};
  for (auto& c : instances) {
    std::string link = "kept";
    EXPECT_EQ(sGetInstanceLinkForClass(link, "../", c.type, "Orders"), c.link != "kept") << c.type;
    EXPECT_EQ(link, c.link) << c.type;
  }
  // A platform window's edges have their own descriptions; another item's
  // are the attributes' own (described rows, as a standard page writes
  // them rather than linking to it).
  dgstate().buildingStandardPage = 1;
  const std::string hwnd = written([](DGfile& f) { sOutputProperties(f, 84, {401, 404}, nullptr, 0, 0); });
  EXPECT_NE(hwnd.find("the top of the platform window"), std::string::npos) << hwnd;
  EXPECT_NE(hwnd.find("the width of the platform window"), std::string::npos) << hwnd;
  const std::string other = written([](DGfile& f) { sOutputProperties(f, 26, {401}, nullptr, 0, 0); });
  EXPECT_NE(other.find("the top of the object"), std::string::npos) << other;
  EXPECT_EQ(other.find("platform window"), std::string::npos) << other;
  dgstate().buildingStandardPage = 0;
  std::string rootlink = "root.htm";
  EXPECT_EQ(written([&](DGfile& f) { sOutputRootLink(f, 16710, "../", rootlink); }),
            "<a href=\"../root.htm\">contents</a><br>");
  EXPECT_EQ(rootlink, "../root.htm");
  EXPECT_EQ(sBuildFunctionOrCommandUri("string", "$root.$x", 2, false), "../../../functions/groups/string/_x.htm");
  dgstate().constantGroups = {{"kRed", "colours"}, {"kGone_OBSOLETE", "colours"}, {"kBare", ""}};
  std::string uri;
  EXPECT_TRUE(sBuildConstantUri("kRed", uri, 1));
  EXPECT_EQ(uri, "../../notation/root/constants/colours.htm");
  EXPECT_FALSE(sBuildConstantUri("kGone_OBSOLETE", uri, 1));
  EXPECT_FALSE(sBuildConstantUri("kBare", uri, 1));
  EXPECT_FALSE(sBuildConstantUri("kNone", uri, 1));
  EXPECT_EQ(sGetAndConvertLastComponents("$root.$libs.my lib", 2), "/libs/my_lib");
}

TEST_F(DocGen, AutomaticLinks) {
  DGstate& st = dgstate();
  st.constantGroups = {{"kRed", "colours"}, {"kRedish", "colours"}, {"kOld_OBSOLETE", "colours"}};
  st.constantOrder = {"kRed", "kRedish", "kOld_OBSOLETE"};
  const std::string red = "<a href=\"../notation/root/constants/colours.htm\">";
  EXPECT_EQ(written([](DGfile& f) { sWriteLinked(f, "use kRed.", 0); }), "use " + red + "kRed</a>.");
  EXPECT_EQ(written([](DGfile& f) { sWriteLinked(f, "any kRe...", 0); }), "any " + red + "kRe...</a>");
  EXPECT_EQ(written([](DGfile& f) { sWriteLinked(f, "not kOld_OBSOLETE", 0); }), "not kOld_OBSOLETE");
  // A function of the catalogue before "(" links to its page; the "(" is
  // written once.
  const std::string text = written([](DGfile& f) { sWriteLinked(f, "x = len(y)", 0); });
  EXPECT_NE(text.find("<a href=\"../functions/groups/"), std::string::npos) << text;
  EXPECT_NE(text.find("/len.htm\">len</a>(y)"), std::string::npos) << text;
  // No links at a negative depth, even before "(".
  EXPECT_EQ(written([](DGfile& f) { sWriteLinked(f, "len(kRed)", -1); }), "len(kRed)");
}

TEST_F(DocGen, TidyingAPage) {
  std::string page = "<p>\r\n </p>x<p>\t</p><p>kept</p>";
  EXPECT_TRUE(dgtidy(page, false));
  EXPECT_EQ(page, "x<p>kept</p>");
  std::string many;
  for (int i = 0; i < 105; i++) many += "<p></p>";
  many += "end";
  dgtidy(many, false);
  EXPECT_EQ(many, "<p></p><p></p><p></p><p></p><p></p>end");
  std::string links = "a <a href=\"x.htm\">one</a> b <a\r\nhref=\"y\">two</a>";
  dgtidy(links, true);
  EXPECT_EQ(links, "a one b two");
  std::string untouched = "<p>text</p>";
  EXPECT_FALSE(dgtidy(untouched, false));
}

TEST_F(DocGen, PageSkeletonAndTables) {
  const fs::path p = folder / "Page.htm";
  DGfile f;
  ASSERT_TRUE(sCreateHTMLfile(f, p.string(), "t~x", "h", true));
  // Nine link rows make three grid rows, the last with one cell.
  DGtableRows rows;
  for (int i = 0; i < 9; i++) sAddTableRowToList(kDGrowStandard, rows, "n" + std::to_string(i), "t.htm", true);
  sOutputTableRows(f, rows, nullptr, -1, false);
  sFinishPage(f);
  const std::string text = readfile(folder / "page.htm");
  EXPECT_EQ(text.rfind("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                       "<title>t.x</title>\r\n</head>\r\n\r\n<body><h1>h</h1><p>\r\n<a href=\"../index.htm\">",
                       0),
            0u)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 0, true);
  size_t rowsOpened = 0;
  for (size_t at = text.find("<tr>"); at != std::string::npos; at = text.find("<tr>", at + 1)) rowsOpened++;
  EXPECT_EQ(rowsOpened, 3u);
  EXPECT_NE(text.find("n8</a></td></tr>\r\n</body>\r\n</html>"), std::string::npos) << text;
  // Standard rows with their own links are gathered into one row.
  DGtableRows standard;
  const std::string l1 = "s1.htm", l2 = "s2.htm";
  sAddTableRowToList(kDGrowStandard, standard, "$a", "", false, nullptr, nullptr, &l1);
  sAddTableRowToList(kDGrowStandard, standard, "$b", "", false, nullptr, nullptr, &l2);
  const std::string gathered = written([&](DGfile& g) { sOutputTableRows(g, standard, nullptr, -1, true); });
  EXPECT_NE(gathered.find("<a href=\"s1.htm\">$a</a> <a href=\"s2.htm\">$b</a>"), std::string::npos) << gathered;
  EXPECT_EQ(gathered.find("<tr>", gathered.find("<tr>") + 1), std::string::npos) << gathered;
  // The gathered row is labelled by its first name: members get the
  // standard label, constants (names beginning "k") an empty one.
  const std::string kept = dgstate().standardText;
  dgstate().standardText = "Standard";
  const std::string label = "<b>" + dgstate().standardText + "</b>";
  const std::string labelled = written([&](DGfile& g) { sOutputTableRows(g, standard, nullptr, -1, true); });
  EXPECT_NE(labelled.find(label), std::string::npos) << labelled;
  DGtableRows constants;
  sAddTableRowToList(kDGrowStandard, constants, "kAlpha", "", false, nullptr, nullptr, &l1);
  sAddTableRowToList(kDGrowStandard, constants, "kBeta", "", false, nullptr, nullptr, &l2);
  const std::string unlabelled = written([&](DGfile& g) { sOutputTableRows(g, constants, nullptr, -1, true); });
  EXPECT_EQ(unlabelled.find(label), std::string::npos) << unlabelled;
  EXPECT_NE(unlabelled.find("<a href=\"s1.htm\">kAlpha</a> <a href=\"s2.htm\">kBeta</a>"), std::string::npos)
      << unlabelled;
  dgstate().standardText = kept;
}

TEST_F(DocGen, ChildLinksBlankAnEmptyJumpLink) {
  const fs::path p = folder / "g.htm";
  const DGjumpLinkInfo jump = dgpagewithjumplink(p.string(), "g");
  DGtableRows none;
  sOutputChildLinks(p.string(), none, jump, kDGresChildren, true);
  const std::string text = readfile(p);
  EXPECT_EQ(text.find("<a href"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(static_cast<size_t>(jump.length), ' ')), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 16), "</body>\r\n</html>");
}

TEST_F(DocGen, CommandParameterMarkup) {
  dgstate().spaceOrSpace = " or ";
  const std::string it(1, 3), end(1, 1), red(1, 4), endred(1, 6);
  // A two-word prompt ending in a colon.
  EXPECT_EQ(sProcessCommandParameter(1, "File Name:", false), it + "file-name" + end);
  // The alternatives separator, twice, each closing the word before it.
  EXPECT_EQ(sProcessCommandParameter(1, "a or b or c", false),
            it + "a" + end + red + " or " + endred + it + "b" + end + red + " or " + endred + it + "c" + end);
  // A braced part stays whole and red, its colon kept.
  EXPECT_EQ(sProcessCommandParameter(2721, "list {x:y}", false), it + "list" + end + " " + red + "{x:y}" + endred);
  bool unicode = false;
  EXPECT_EQ(sBuildPlatformsString("wu", unicode), dgres(16811) + "," + dgres(16813));
  EXPECT_TRUE(unicode);
  EXPECT_EQ(sBuildPlatformsString("u", unicode), dgres(16813));
  EXPECT_FALSE(unicode);
  std::string amp = "&Repair && go";
  sRemoveAmpersands(amp);
  EXPECT_EQ(amp, "Repair  go");
}

TEST_F(DocGen, InformationEntriesAndCommands) {
  DGstate& st = dgstate();
  st.infoOpen = true;
  st.info.clear();
  st.info["notation/all.htm"] = {{"$name", "for every page"}, {"$extra", "only all"}};
  st.info["commands/groups/x/y.htm"] = {{"$name", "this page"}};
  auto list = sReadInfoList(st.basePath + "/reference1/commands/groups/x/y.htm", true);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].second, "for every page\r\rthis page");
  EXPECT_EQ((*list)[1].first, "$extra");

  const DGinfoList entries = {{"a", "{{nobreak}}first\rsecond"}, {"v", "v{{version}}"}, {"l", "{{LINK x/y.htm}}go</a>"},
                              {"r", "{{<hr>}}"}, {"bad", "{{nothing here}}"}};
  EXPECT_EQ(written([&](DGfile& f) { sOutputInfoForAnum(f, &entries, "A", 0, true); }), "first&nbsp;<br>second");
  EXPECT_EQ(written([&](DGfile& f) { sOutputInfoForAnum(f, &entries, "v", 0, false); }), "v" + dgversion());
  EXPECT_EQ(written([&](DGfile& f) { sOutputInfoForAnum(f, &entries, "l", 1, false); }),
            "<a href=\"../../x/y.htm\">go&lt;/a&gt;");
  EXPECT_EQ(written([&](DGfile& f) { sOutputInfoForAnum(f, &entries, "r", 0, false); }), "<hr>");
  shell.shown.clear();
  EXPECT_EQ(written([&](DGfile& f) { sOutputInfoForAnum(f, &entries, "bad", 0, false); }), "");
  EXPECT_EQ(shell.shown, std::vector<int32_t>{kDGresBadInfoCommand});
  EXPECT_FALSE(sOutputInfoForAnum(*std::make_unique<DGfile>(), &entries, "missing", 0, false));
  // An insert file without "<body>" is inserted whole.
  fs::create_directories(fs::path(st.basePath) / dgres(kDGresInsertFolder));
  std::ofstream(fs::path(st.basePath) / dgres(kDGresInsertFolder) / "part.htm") << "<b>inserted</b>";
  EXPECT_EQ(written([](DGfile& f) { sProcessInfoCommand(f, " insert part.htm ", 0, true); }),
            "</p>\r\n<b>inserted</b><p>\r\n");
  st.infoOpen = false;
  st.info.clear();
}

// A whole run on the program itself.
class DocRun : public DocGen {
 protected:
  void SetUp() override {
    DocGen::SetUp();
    fs::create_directories(folder / "docs");
    std::ofstream(folder / "docs" / "index.htm") << "<html>{{version}} and {{version}}</html>";
  }
};

TEST_F(DocRun, WritesEveryCommandFunctionAndItem) {
  const std::string out = gDocumentationGenerator("", 0);
  ASSERT_EQ(out, (folder / "docs" / "reference1").string());
  EXPECT_EQ(gGeneratingDocumentation, 0);
  EXPECT_EQ(readfile(fs::path(out) / "index.htm"), "<html>" + dgversion() + " and " + dgversion() + "</html>");
  // Every command of sys(199) and every function of sys(204) has a page.
  fldval commands, functions;
  gBuildSys199CommandList(commands);
  gBuildSys204FunctionList(functions);
  lsttype* c = commands.getlist(0, 1, 0);
  lsttype* fn = functions.getlist(0, 1, 0);
  ASSERT_TRUE(c && fn);
  ASSERT_GT(c->linecnt(), 100);
  int missing = 0;
  for (int32_t line = 1; line <= c->linecnt(); line++) {
    std::string group = dglower(cell(c, line, 1)), name = dglower(cell(c, line, 2)) + ".htm";
    gEscapeFileName(group);
    gEscapeFileName(name);
    if (!fs::exists(fs::path(out) / "commands" / "groups" / group / name)) missing++;
  }
  // The group the method editor keeps for itself has no pages.
  EXPECT_LE(missing, c->linecnt() / 10);
  for (int32_t line = 1; line <= fn->linecnt(); line++) {
    std::string group = dglower(cell(fn, line, 1)), name = cell(fn, line, 2);
    if (!name.empty() && name[0] == '$') name.erase(0, name.find('.') + 1);
    name = dglower(name) + ".htm";
    gEscapeFileName(group);
    gEscapeFileName(name);
    EXPECT_TRUE(fs::exists(fs::path(out) / "functions" / "groups" / group / name)) << group << "/" << name;
  }
  // The notation from the root, with properties and methods.
  const std::string root = readfile(fs::path(out) / "notation" / "root.htm");
  EXPECT_NE(root.find("<a name=\"properties\"><h2>"), std::string::npos);
  EXPECT_NE(root.find("$runscript"), std::string::npos);
  const std::string prefs = readfile(fs::path(out) / "notation" / "root" / "prefs.htm");
  EXPECT_NE(prefs.find("<a href=\"../root.htm\">$root</a>"), std::string::npos) << prefs;
  EXPECT_TRUE(fs::exists(fs::path(out) / "notation" / "root" / "hashvars.htm"));
  // A page per group of hash variables, linked from the hash variables'
  // page; every named hash variable has its row on one of them.
  {
    const std::string hashpage = readfile(fs::path(out) / "notation" / "root" / "hashvars.htm");
    size_t rows = 0;
    std::set<std::string> listed;
    for (const std::string& group : tqfVlist::hashgroupnames()) {
      std::string file = group;
      gEscapeFileName(file);
      file = dglower(file) + ".htm";
      const fs::path page = fs::path(out) / "notation" / "root" / "hashvars" / file;
      ASSERT_TRUE(fs::exists(page)) << group;
      EXPECT_NE(hashpage.find("hashvars/" + file), std::string::npos) << group;
      const std::string text = readfile(page);
      for (size_t at = text.find("<tr><td>"); at != std::string::npos; at = text.find("<tr><td>", at + 1)) {
        const size_t from = at + 8, to = text.find("</td>", from);
        listed.insert(text.substr(from, to - from));
        ++rows;
      }
    }
    EXPECT_EQ(rows, listed.size()) << "each hash variable once";
    // Those no group names too: as many as the hash variables' definition
    // names.
    locptype loc;
    rdeftype* def = nullptr;
    uchar owned = 0;
    tqclientnames::gettokenffmt(loc, 100, def, owned, nullptr);
    ASSERT_NE(def, nullptr);
    std::set<std::string> named;
    for (short n = 1; n <= def->fldcnt(); n++) {
      str255 name;
      def->getname(n, name);
      name.convcset(kCsetPlatform);
      if (!name.empty()) named.insert(std::string(name.view()));
    }
    if (owned) delete def;
    EXPECT_EQ(listed, named);
  }
  EXPECT_FALSE(fs::is_empty(fs::path(out) / "notation" / "root" / "constants"));
  // Without the documentation library the root still links its six other
  // pages: the general page and the external objects' index, written, and
  // the sample pages, not written, at their folder.
  for (const char* link : {"href=\"externals/external_objects.htm\">", "href=\"generic/general.htm\">",
                           "href=\"generic/\">sample list<", "href=\"generic/\">sample row<",
                           "href=\"generic/\">sample table row<", "href=\"generic/\">sample item reference<"})
    EXPECT_NE(root.find(link), std::string::npos) << link;
  // The events every field may get, described once by their constants.
  const std::string events = readfile(fs::path(out) / "notation" / "standard" / "standard_events.htm");
  EXPECT_NE(events.find("<td>kEvClick</td><td>the field was clicked or chosen</td>"), std::string::npos) << events;
  EXPECT_EQ(events.find("kEvWindowClick"), std::string::npos);
  // The only messages: the folder written.
  EXPECT_EQ(shell.shown, std::vector<int32_t>{16705});
  // Every page ends closed; none keeps an empty paragraph.
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file() || e.path().filename() == "index.htm") continue;
    const std::string page = readfile(e.path());
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\r\n</html>") << e.path();
    std::string tidy = page;
    EXPECT_FALSE(dgtidy(tidy, false)) << e.path();
  }
  // Every link between the pages leads to a page of the run.
  int links = 0;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    const std::string page = readfile(e.path());
    for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
      const size_t start = at + 6, end = page.find_first_of("\"#", start);
      const std::string target = page.substr(start, end - start);
      if (target.empty()) continue;
      links++;
      EXPECT_TRUE(fs::exists(e.path().parent_path() / target)) << e.path() << " links " << target;
    }
  }
  EXPECT_GT(links, 1000);
  // A second run writes the next folder.
  EXPECT_EQ(gDocumentationGenerator("", 0), (folder / "docs" / "reference2").string());
}

TEST_F(DocRun, OutputFolders) {
  for (int i = 1; i <= 998; i++) fs::create_directory(folder / "docs" / ("reference" + std::to_string(i)));
  EXPECT_EQ(gDocumentationGenerator("", 0), (folder / "docs" / "reference999").string());
  shell.shown.clear();
  EXPECT_EQ(gDocumentationGenerator("", 0), "");
  EXPECT_EQ(shell.shown, std::vector<int32_t>{16702});
  EXPECT_EQ(gGeneratingDocumentation, 0);
}

TEST_F(DocRun, MissingTemplateAndInformationFile) {
  fs::remove(folder / "docs" / "index.htm");
  const std::string out = gDocumentationGenerator((folder / "none.df").string(), 0);
  ASSERT_FALSE(out.empty());
  EXPECT_NE(std::find(shell.shown.begin(), shell.shown.end(), 16784), shell.shown.end());
  EXPECT_NE(std::find(shell.shown.begin(), shell.shown.end(), kDGresInfoNotOpened), shell.shown.end());
  // The pages are written all the same.
  EXPECT_TRUE(fs::exists(fs::path(out) / "commands" / "index.htm"));
}

TEST_F(DocRun, TheInformationDataFileGivesPagesTheirTexts) {
  // Data files are opened on the method stacks' transactions.
  const bool made = mainStack == nullptr;
  stacksStart();
  // A data file with the slot of the information: a record for the
  // commands' index page, keyed by its title.
  const std::string info = (folder / "info.df").string();
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(info, "INFO", 1, 0, chan), 0);
  {
    short err = 0;
    rdeftype def(err);
    finfotype text, list;
    text.type = kCharacter;
    text.length = 255;
    list.type = kList;
    def.setname(1, str255("path", kCsetNative));
    def.setfinfo(1, text);
    def.setname(2, str255("info", kCsetNative));
    def.setfinfo(2, list);
    ttrans own;
    str255 name("fExtraInformation", kCsetNative);
    tqslot* slot = chan->dbase()->newslot(own.trans(), name, &def, 0, 0);
    ASSERT_NE(slot, nullptr);
    crbtype row(own.trans(), slot, err, nullptr);
    ASSERT_EQ(err, 0);
    DMRcolumnDefn columns[] = {{kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {fftNone, 0, 0, 0}};
    lsttype* entries = lsttype::create(columns);
    ASSERT_NE(entries, nullptr);
    int32_t line = 0;
    ASSERT_EQ(entries->insline(line), 0);
    fldval v;
    v.setchar(str255(dgres(16802).c_str(), kCsetPlatform), 0);
    entries->putcval(line, 1, v);
    v.setchar(str255("Every command of version {{version}}.", kCsetPlatform), 0);
    entries->putcval(line, 2, v);
    own.trans()->start(1);
    row.recset(0);
    v.setchar(str255("commands/index.htm", kCsetNative), 0);
    row.putfval(1, v);
    fldval lv;
    lv.setlist(entries, 1, 0);
    row.putfval(2, lv);
    ASSERT_EQ(slot->insert(own.trans(), &row, 1, 0), 0);
    ASSERT_EQ(own.trans()->finish(1, 0, 0), 0);
  }
  dfClose(chan);
  const std::string out = gDocumentationGenerator(info, 0);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(std::find(shell.shown.begin(), shell.shown.end(), kDGresInfoNotOpened), shell.shown.end());
  const std::string index = readfile(fs::path(out) / "commands" / "index.htm");
  EXPECT_NE(index.find("Every command of version " + dgversion() + "."), std::string::npos) << index;
  // The file is closed after the run.
  EXPECT_EQ(dfFindfile(info), nullptr);
  if (made) stacksEnd();
}

TEST_F(DocRun, BookModeHasNoLinks) {
  const std::string out = gDocumentationGenerator("", 1);
  const std::string prefs = readfile(fs::path(out) / "notation" / "root" / "prefs.htm");
  EXPECT_EQ(prefs.find("<a href="), std::string::npos);
  EXPECT_NE(prefs.find("<p class=tablerow>"), std::string::npos);
}

}  // namespace
