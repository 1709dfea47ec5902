#pragma once
// A fixture for tests of menu classes and their instances: a library with
// menu classes made from a title and lines, a shell that puts built-in
// menus back, the lines and title of an instance's record as texts, and
// the bar after a redraw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/method/gnum.h"
#include "library/convrecords.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/inherit.h"
#include "library/tests/instfieldfixture.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"

namespace menutest {

// A fixture with an object class whose methods the tests build from text
// and an instance of it that runs them.
template <class Base>
class withprobe : public Base {
 protected:
  void makeprobe() {
    probe = this->addclass("probe", kFmtObject);
    inst = new appinst(probe, nullptr, nullptr, 0, nullptr);
  }
  // What a method of probe built from text returns, as text (it may use
  // the locals ref and ok).
  std::string value(const std::string& text) {
    const short m = instfmt(probe).getscnt(0);
    Base::storetext(this->lib.get(), probe.cls, 0, m, "$case", text, {{"ref", kItemref}, {"ok", kNumber}}, 0);
    auto* s = new tqcSeqn(inst, probe, 0, 0, m);
    mainStack->push(s);
    fldval result;
    int32_t code = 0;
    str255 error;
    mainStack->exec1(s, &result, code, error);
    EXPECT_EQ(code, 0) << text << ": " << error.view();
    return libtest::textval(result);
  }
  fmtref probe;
  appinst* inst = nullptr;
};

// Names the lines of a class (a line made where there is none), idents
// first up.
inline void namelines(tqappfileStd* lib, const fmtref& cls, const std::vector<std::string>& names,
                      int32_t first = 1001) {
  classholder c(cls);
  ASSERT_NE(c.get(), nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    const auto n = static_cast<short>(i + 1);
    c->getfldcrb(n, 1);
    c->setfldname(n, str255(names[i].c_str(), kCsetNative));
    c->setfldident(n, static_cast<int32_t>(first + i));
  }
  c->setalt(kFmtColFields);
  ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
}

class flagsvc : public gnumservice {
 public:
  void appflags(gnumflags& f) override { f.desktopMode = 2; }
};

// Puts a built-in menu back as the runtime does, and remembers which.
class shellsvc : public menushellservice {
 public:
  void installstdmenu(int32_t number) override {
    reinstalled.push_back(number);
    qmenu m;
    m.open(number, static_cast<int32_t>(0));
    m.install(number);
  }
  bool findagainok() override { return searchrepeats; }
  std::vector<int32_t> reinstalled;
  bool searchrepeats = false;
};

struct line {
  std::string text;
  bool enabled = true;
  bool checked = false;
};

class MenuInstances : public libtest::InstFieldFixture {
 protected:
  void SetUp() override {
    InstFieldFixture::SetUp();
    mhanreset();
    previousflags = setgnumservice(&flags);
    previousshell = setmenushellservice(&shell);
  }
  void TearDown() override {
    InstFieldFixture::TearDown();
    setmenushellservice(previousshell);
    setgnumservice(previousflags);
    mhanreset();
  }

  // A menu class: its title and its lines (texts are text calculations).
  fmtref menuclass(const std::string& name, const std::string& title, const std::vector<line>& lines) {
    const fmtref cls = addclass(name, kFmtMenu);
    const locptype loc = classloc(cls);
    auto settext = [&](crbtype* rec, const std::string& text) {
      if (text.empty()) return;  // no calculation
      fldval calc;
      ASSERT_EQ(calc.toksetcalc(loc, 16, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                static_cast<int32_t>(text.size())),
                0);
      rec->putfval(convrec::kLineText, calc);
    };
    {
      classholder c(cls);
      crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 1), convrec::menulinedef(), convrec::kLineColumns);
      EXPECT_NE(head, nullptr);
      if (head) settext(head, title);
      for (size_t i = 0; i < lines.size(); ++i) {
        const auto n = static_cast<short>(i + 1);
        c->getfldcrb(n, 1);
        c->setfldident(n, 1000 + n);
        crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 1), n, convrec::menulinedef(), convrec::kLineColumns);
        EXPECT_NE(rec, nullptr);
        if (!rec) continue;
        settext(rec, lines[i].text);
        rec->setlong(convrec::kLineEnabled, lines[i].enabled ? 1 : 0);
        rec->setlong(convrec::kLineChecked, lines[i].checked ? 1 : 0);
      }
      c->setalt(kFmtColHeader);
      c->setalt(kFmtColFields);
      EXPECT_EQ(lib->save(cls.cls, nullptr), 0);
    }
    return cls;
  }

  // The lines of an instance's record as "id:text" ("-" a separator, "!"
  // after a disabled line, "*" after a checked one).
  static std::vector<std::string> lines(const menuinst* m) {
    std::vector<std::string> out;
    const mhantype* r = qmenu::record(m->platformmenu().index());
    for (int16_t n = 1; r && n <= r->linecount(); ++n) {
      const mhanline& l = r->lines[n];
      std::string s = l.id == 0 && l.text.empty() ? "-" : std::to_string(l.id) + ":" + std::string(l.text.view());
      if (l.id != 0 && l.disabled) s += "!";
      if (l.checked) s += "*";
      out.push_back(s);
    }
    return out;
  }
  static std::string title(const menuinst* m) {
    str255 t;
    m->platformmenu().gettext(0, t);
    return std::string(t.view());
  }
  // The bar after a redraw: an instance's record shows as its position,
  // a built-in menu as its number.
  static std::vector<int32_t> bar() {
    qmenu::mbardraw(1);
    std::vector<int32_t> out;
    for (int16_t i : qmenu::menubar()) {
      const mhantype* r = qmenu::record(i);
      out.push_back(r->inst ? r->inst->getposn() : r->number);
    }
    return out;
  }
  // The user menus Orders and Reports installed in the bar: lines New,
  // Print (checked), a separator and Archive (disabled); choosing New or
  // Print sets the class variable order to order*10 + 1 or 2.
  std::vector<fmtref> ordermenus() {
    std::vector<fmtref> out;
    for (const char* name : {"Orders", "Reports"}) {
      fmtref cls = menuclass(name, name, {{"New"}, {"Print", true, true}, {""}, {"Archive", false}});
      addvar(cls, 121, "order");
      fieldmethod(cls, 1, "$event", "on event 5\nSet order to order*10+1");
      fieldmethod(cls, 2, "$event", "on event 5\nSet order to order*10+2");
      if (cls.dofcmd(50, nullptr) != 0) return {};
      out.push_back(cls);
    }
    return out;
  }
  static menuinst* openat(const fmtref& cls, int32_t posn) {
    menuinst* m = nullptr;
    EXPECT_EQ(menuinst::open(cls, nullptr, posn, 0, nullptr, nullptr, 0, &m), 0);
    return m;
  }

  flagsvc flags;
  shellsvc shell;
  gnumservice* previousflags = nullptr;
  menushellservice* previousshell = nullptr;
};

}  // namespace menutest
