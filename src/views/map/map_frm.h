// TfrmMap: the data window's map window, "Map": the recording's track on the
// program's tile map with the markers of TMapRoute, buttons to step through
// the markers, to remember and return to a centre, to show the whole track and
// to save the map as a JPEG picture.  It stays on top of the program's windows.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "views/map/map_route.h"

class QToolButton;

namespace tavrilon {

class TAccFilterList;
class TTRDataDB;

class TfrmMap : public QWidget {
  Q_OBJECT

 public:
  TfrmMap(TAccFilterList& filters, QWidget* parent = nullptr);
  ~TfrmMap() override;

  // Redraws from `db` (markers always; the line and the view with `drawRoute`).
  void RefreshMap(TTRDataDB* db, bool drawRoute) { route_.RefreshMap(db, drawRoute); }
  // The store shown; the data window clears it before the store goes.
  TTRDataDB* DB() const { return route_.DB(); }
  void ClearDB() { route_.RefreshMap(nullptr, false); }

  TMapView* Map() const { return map_; }
  TMapRoute& Route() { return route_; }
  QToolButton* Button(const QString& name) const;

  // Shows the window in front; the saved centre is forgotten.
  void ShowMap();
  // "Save center position" / "Return to saved position".
  void SaveCenter();
  void GotoSavedCenter();
  TGeoPoint SavedCenter() const { return saved_; }
  // Writes the map as a JPEG file; false after the error was shown.
  bool SaveMap(const std::string& fileName);

  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SaveMapExecute();

  TMapView* map_ = nullptr;
  std::unique_ptr<TMapViewAdapter> adapter_;
  TMapRoute route_;
  TGeoPoint saved_{0, 0};
};

}  // namespace tavrilon
