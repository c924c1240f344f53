// The language action and applying the stored language at creation.
#include <QAction>
#include <QCoreApplication>
#include <QIcon>

#include "app/language/lang_select_frm.h"
#include "app/language/language_module.h"
#include "app/shell/main_frm.h"
#include "app/shell/pictures.h"
#include "app/shell/settings_ini.h"
#include "foundation/config/ini_file.h"
#include "foundation/format.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

void TMainFrm::ApplyLanguage(const TLanguageEnv& given) {
  // A damaged module is refused as a missing one is, but the user is told:
  // the program then goes on in the texts it has.
  TLanguageEnv env = given;
  env.refused = [told = given.refused](const std::string& file) {
    if (told) told(file);
    UserInteraction()->MessageDlg(
        Fmt(QCoreApplication::translate("TMainFrm", "The language module %s is damaged and was not loaded.")
                .toStdString(),
            file),
        TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  };
  if (LoadLanguageModule(fLangId_, env).empty()) return;
  shownLanguage_ = LanguageOf(fLangId_).id;
  Action("ActionLanguage")->setIcon(QIcon(LanguageFlag(shownLanguage_)));
  Action("ActionLanguage")->setText(QCoreApplication::translate("TMainFrm", LanguageOf(shownLanguage_).name));
}

int TMainFrm::StoredLanguageId() const {
  TVEIniFile ini(configFolder_ + "/" + kSettingsIniName);
  return ReadLanguageId(ini);
}

void TMainFrm::ActionLanguageExecute() {
  // The stored choice, not the running language: after choosing German with
  // No the dialog shows German, and English can be chosen back.
  const int stored = StoredLanguageId();
  int result = 0;
  int chosen = stored;
  {
    // Above the legend when it is up, and centred on the main window.
    TfrmLangSelect dlg(ModalOwner(this));
    StackAboveStayOnTopWindows(dlg);
    dlg.SetLanguage(stored);
    dlg.adjustSize();
    dlg.move(frameGeometry().center() - dlg.rect().center());
    result = ExecDialog(dlg);
    chosen = dlg.Language();
  }
  if (chosen != LanguageOf(stored).id) {
    TVEIniFile ini(configFolder_ + "/" + kSettingsIniName);
    ini.WriteInteger("LANGUAGE", "ID", chosen);
    ini.UpdateFile();
  }
  // The program ends through the window's own close, so that data windows
  // may ask about their remarks and the close steps run.
  if (result == mrYes) close();
}

}  // namespace tavrilon
