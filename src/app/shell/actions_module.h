// The shared dialogs and images of the program, made first of all: the
// registration of the built-in links and protocols, the open and save dialogs
// (as state shown through the dialog service) and the action images.
#pragma once

#include <QIcon>
#include <memory>
#include <vector>

#include "app/shell/file_dialog_state.h"

namespace tavrilon {

class TRegisterBuiltinTavrilonComponents;

class TActionsModule {
 public:
  TActionsModule();
  ~TActionsModule();
  TActionsModule(const TActionsModule&) = delete;
  TActionsModule& operator=(const TActionsModule&) = delete;

  TFileDialogState OpenDlg;
  TFileDialogState SaveDlg;
  // The action images (20 x 20), indexed by TActionImage.
  const std::vector<QIcon>& TavriImages() const { return images_; }
  void RetranslateUi();

 private:
  std::unique_ptr<TRegisterBuiltinTavrilonComponents> registration_;
  std::vector<QIcon> images_;
};

// The program's module while it exists, else null.
TActionsModule* ActionsModule();

}  // namespace tavrilon
