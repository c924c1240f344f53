/*
 * Fills the shared dialog states and action images, and publishes the first module made through a
 * global pointer while it lives.
 */
#include "app/shell/actions_module.h"

#include <QCoreApplication>

#include "app/shell/pictures.h"
#include "comm/links/builtin_components.h"

namespace tavrilon {

namespace {
TActionsModule* g_actions = nullptr;
}

TActionsModule* ActionsModule() { return g_actions; }

TActionsModule::TActionsModule() : registration_(std::make_unique<TRegisterBuiltinTavrilonComponents>()) {
  OpenDlg.save = false;
  SaveDlg.save = true;
  // Each icon's position must equal its TActionImage value, because TavriImages is indexed by it.
  for (auto image : {TActionImage::aiOpen, TActionImage::aiReadData, TActionImage::aiLoadParameters,
                     TActionImage::aiPort, TActionImage::aiFlag})
    images_.push_back(ActionIcon(image));
  RetranslateUi();
  if (!g_actions) g_actions = this;
}

TActionsModule::~TActionsModule() {
  // A later module was not published, so its end leaves the pointer alone.
  if (g_actions == this) g_actions = nullptr;
}

void TActionsModule::RetranslateUi() {
  OpenDlg.title = QCoreApplication::translate("TActionsModule", "Open file").toStdString();
  SaveDlg.title = QCoreApplication::translate("TActionsModule", "Save file").toStdString();
}

}  // namespace tavrilon
