// UninstallTavrilonUSBCommunicator: removes the communicator driver
// installations made for this product.  Switch: "-quiet" or "/quiet" (any case)
// says nothing when no installation is found.
#include <QApplication>

#include "foundation/exceptions.h"
#include "foundation/main_thread.h"
#include "foundation/user_interaction.h"
#include "uninstaller/driver_listing.h"
#include "uninstaller/main_form.h"

int main(int argc, char** argv) {
  using namespace tavrilon::uninstaller;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Uninstall Tavrilon USB Communicator drivers"));
  // What an event handler lets out is shown in the standard error box.
  tavrilon::SetApplicationExceptionHandler([](const std::exception_ptr& e) {
    tavrilon::UserInteraction()->MessageDlg(tavrilon::ExceptionMessage(e), tavrilon::TMsgDlgType::mtError,
                                            {tavrilon::TMsgDlgBtn::mbOK}, 0);
  });

  TMainForm::TOptions options;
  options.quiet = HasQuietSwitch(QApplication::arguments());
  options.hivePath = MachineHivePath();
  options.toolFolder = QCoreApplication::applicationDirPath().toStdString();
  TMainForm form(std::move(options));
  // "Cancel" and a finish with nothing ticked close the form and end the program.
  QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  form.show();
  return app.exec();
}
