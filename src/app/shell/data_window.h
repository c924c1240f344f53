// What the main window needs of a data window (an MDI child showing one
// recording): loading a file, and the menus and toolbar items it hands over
// while it is active.  The data window registers a factory; without one, data
// files cannot be opened.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <string>

class QAction;

namespace tavrilon {

class TTRDataDB;

class TDataWindow : public QWidget {
 public:
  using QWidget::QWidget;

  // Shows times in local time (else UTC).
  virtual void SetShowLocalTime(bool on) = 0;
  // False on failure, with LastError() saying why.
  virtual bool LoadFile(const std::string& fileName) = 0;
  virtual std::string LastError() const = 0;
  // Loads without holding the window thread: `done` runs on the window thread
  // with LoadFile's result once the load has ended (at once for a window that
  // loads in place).  A window closed while it loads cancels the load and
  // never calls `done`.
  virtual void LoadFileAsync(const std::string& fileName, std::function<void(bool ok)> done) {
    done(LoadFile(fileName));
  }
  // The items of its "Graph" and "Reports" menus and of its toolbar.
  virtual QList<QAction*> GraphMenu() = 0;
  virtual QList<QAction*> ReportsMenu() = 0;
  virtual QList<QAction*> ToolbarActions() = 0;
  // Its export command ("Export as"), if any.
  virtual QAction* ExportAction() { return nullptr; }
  // Takes over the display options after the options dialog closed with OK;
  // a failure is reported and the other windows go on.
  virtual void ApplyProperties() {}
  // Hides the values window and the cursor line.
  virtual void HideScoreWindow() {}
  // The loaded recording (none while nothing is loaded) and its file.
  virtual TTRDataDB* Recording() const { return nullptr; }
  virtual std::string DataFile() const { return {}; }
};

using TDataWindowFactory = std::function<TDataWindow*(QWidget* parent)>;

// The factory of data windows; empty until the data window registers one.
void SetDataWindowFactory(TDataWindowFactory factory);
const TDataWindowFactory& DataWindowFactory();

}  // namespace tavrilon
