// UninstallTavrilonUSBCommunicator: removes the communicator driver
// installations made for this product.  Switch: "-quiet" or "/quiet" (any case)
// says nothing when no installation is found.
#include <QApplication>

#include "uninstaller/driver_listing.h"
#include "uninstaller/main_form.h"

int main(int argc, char** argv) {
  using namespace tavrilon::uninstaller;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Uninstall Tavrilon USB Communicator drivers"));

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
