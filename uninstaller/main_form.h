// The uninstaller's one window: a one-page wizard listing the communicator
// driver installations of this product; "&Finish" removes the ticked ones and
// lists again, "Cancel" ends the program.
#pragma once

#include <QWizard>

#include <functional>
#include <string>
#include <vector>

#include "uninstaller/driver_listing.h"

class QLabel;
class QTreeWidget;
class QWizardPage;

namespace tavrilon::uninstaller {

class TMainForm : public QWizard {
  Q_OBJECT
 public:
  struct TOptions {
    bool quiet = false;       // no message when nothing is installed
    std::string hivePath;     // file of the machine branch of the settings store
    std::string toolFolder;   // the program's own folder, where the tools lie
    // Tells the application to end once its event loop runs (by default a
    // queued QCoreApplication::quit).
    std::function<void()> endApplication;
  };

  explicit TMainForm(TOptions options, QWidget* parent = nullptr);

  // Fills the list from the store; with nothing installed, says so (unless
  // quiet) and tells the application to end.
  void ListDrivers();
  // "&Finish": removes the ticked entries and lists again; with nothing ticked
  // the wizard closes.
  void Finish();

  // "&Finish" pressed (or Enter).
  void accept() override;

  // True while a tool runs.
  bool Busy() const { return busy_; }
  // True once the application was told to end.
  bool EndRequested() const { return endRequested_; }

  QWizardPage* WizPage = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblSubtitle = nullptr;
  QLabel* lblSelect = nullptr;
  QTreeWidget* lvDrivers = nullptr;

  // Role of the first column's data that keeps an entry's key path (bytes).
  static constexpr int kKeyPathRole = Qt::UserRole + 1;

 private:
  std::vector<TDriverEntry> TickedEntries() const;
  // Runs an event handler; an exception it lets out goes to the application's
  // exception handler instead of ending the program.
  static void Guarded(const std::function<void()>& handler);
  void EndApplication();

  TOptions options_;
  bool busy_ = false;
  bool endRequested_ = false;
};

}  // namespace tavrilon::uninstaller
