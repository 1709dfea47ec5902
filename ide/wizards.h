#pragma once
// The class wizard dialog (window number 1531): the model classes of one
// category of the component store (the wizards, the templates and the
// user libraries' classes offered in the store), one list per kind shown
// by the buttons along the top; a model is picked, the new class's name
// typed, and OK (or a double click on a model) makes the class in the
// browser's library from it. One dialog belongs to one browser.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "ide/cstlibrary.h"

class tqappfile;
class tqfClassBrowser;

class tqfWizardTemplate : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 1531;
  enum : int32_t { kTabs = 1, kModels = 2, kDescription = 3, kName = 4, kOK = 5, kCancel = 6 };
  // The three lists (wizards, templates, user classes).
  enum : int32_t { kWizards = 0, kTemplates = 1, kUserClasses = 2 };
  struct model {
    compDetails entry;
    int32_t line = 0;  // the entry's line in the category's list
  };

  tqfWizardTemplate(tqfClassBrowser* browser, int32_t command);
  ~tqfWizardTemplate() override;
  static tqfWizardTemplate* find();

  const std::vector<model>& models(int32_t list) const { return mLists[static_cast<size_t>(list)]; }
  int32_t shown() const { return mShown; }
  // Shows one of the lists that has models.
  void showlist(int32_t list);
  // Picks a model (line from 1 of the list shown): its description shows.
  void pick(int32_t line);
  // The picked model's description (the text after its "~") in the
  // description field.
  void updateDescription();
  // Makes the class from the picked model under the name typed: 15109
  // for an empty name, 15108 for one in use (the dialog stays); true when
  // the dialog may close.
  bool doCreateClass(const std::string& name);
  tqappfile* library() const { return mLibrary; }

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { showlist(item); }
  void windowDeleted() override;

 private:
  void makefields();
  void close();
  tqfClassBrowser* mBrowser;
  int32_t mCommand;
  tqappfile* mLibrary = nullptr;
  std::vector<model> mLists[3];
  int32_t mShown = -1;
  int32_t mPicked = 0;
};

// Opens the wizard dialog of a category's command for a browser's current
// library (nothing without the store's catalogue or a library). 0.
int16_t openWizardTemplateDialog(tqfClassBrowser* browser, int32_t command);
