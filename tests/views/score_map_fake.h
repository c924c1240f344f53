// A stand-in for the values window's map: records what the window asks of it,
// for tests of the values window (hide with -1000, default centre with -2000,
// positions and markers).
#pragma once

#include <QString>

#include <vector>

#include "views/score_map_frm.h"

namespace tavrilon::test {

class FakeScoreMap : public IScoreMap {
 public:
  struct Call {
    double lat = 0;
    double lon = 0;
    bool setZoom = false;
    QString markerIcon;
  };
  void UpdateMap(double alat, double along, bool setZoom, const QString& markerIcon) override {
    calls.push_back({alat, along, setZoom, markerIcon});
  }
  void ClearMarkers() override { ++clears; }

  bool LastHides() const { return !calls.empty() && calls.back().lat == kHide && calls.back().lon == kHide; }
  bool LastAtDefaultCentre() const {
    return !calls.empty() && calls.back().lat == kDefaultCentre && calls.back().lon == kDefaultCentre;
  }

  std::vector<Call> calls;
  int clears = 0;
};

}  // namespace tavrilon::test
