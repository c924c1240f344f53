// The extreme-value rows of the printed Min / Max table and event summary:
// one channel's maximum and minimum as the texts the page prints.
#pragma once

#include <string>
#include <vector>

#include "foundation/date_time.h"

namespace tavrilon {

struct TExValue {
  TExValue() = default;
  TExValue(std::string channel, std::string maxTimeStamp, std::string maxV1, std::string maxV2,
           std::string minTimeStamp, std::string minV1, std::string minV2);

  std::string Channel, MaxTimeStamp, MaxDate, MaxV1, MaxV2, MinTimeStamp, MinDate, MinV1, MinV2;
  bool Visible = false;
};

// Rows in the order added.  Values are printed in the user's locale; date-times
// as the user's date and time.
class TExValueList {
 public:
  int Add(TExValue v);
  // "-" texts: the maximum's only, or with `addMin` also the minimum's.
  int AddNoVal(const std::string& channel, bool addMin);
  // `acc` in g, `duration` in ms.
  int AddAcc(const std::string& channel, TDateTime timeStamp, double acc, int duration);
  // Tenths stored, given here in °C (converted for a °F display).
  int AddTemp(TDateTime maxTime, double max, TDateTime minTime, double min);
  int AddRh(TDateTime maxTime, double max, TDateTime minTime, double min);
  // `axis` is "X" or "Y"; degrees.
  int AddAngle(const std::string& axis, TDateTime maxTime, int max, TDateTime minTime, int min);
  // mbar.
  int AddPressure(TDateTime maxTime, int max, TDateTime minTime, int min);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const TExValue* GetItem(int idx) const;

 private:
  std::vector<TExValue> items_;
};

// Value texts shared with the event summary, in the display units of the
// shared settings and the user's locale.
std::string TemperatureText(double celsius);  // "%3.1f °C"
std::string HumidityText(double percent);     // "%3.1f %"
std::string AngleText(int degrees);           // "%4.0d °"
std::string PressureText(int mbar);           // "%4d mbar", "%4.2f psi", "%4.1f kPa"
// The user's short date and long time of a date-time.
std::string ReportDateText(TDateTime t);
std::string ReportTimeText(TDateTime t);

}  // namespace tavrilon
