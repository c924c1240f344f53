// One period of the GSM/GPS schedule of a parameter set, in its five stream
// versions.  Every version holds every field; a version publishes the fields
// up to its own, so its stream carries only those.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/collection.h"
#include "foundation/date_time.h"
#include "foundation/device_records.h"
#include "params/param_enums.h"

namespace tavrilon {

struct ggv_V1;
class TGGV_DataValue;

class TGGVItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(double Duration READ Duration WRITE SetDuration)
  Q_PROPERTY(bool GPSRequired READ GPSRequired WRITE SetGPSRequired)
  Q_PROPERTY(tavrilon::params::TFeatureSet Alarms READ AlarmsSet WRITE SetAlarmsSet)
  Q_PROPERTY(tavrilon::params::TGGV_GSMMode GSMMode READ GSMMode WRITE SetGSMMode)
  Q_PROPERTY(int GSMOn READ GSMOn WRITE SetGSMOn)
  Q_PROPERTY(int GSMIntervall READ GSMIntervall WRITE SetGSMIntervall)

 public:
  using Mode = params::TINI_RecordPeriodMode;

  Q_INVOKABLE explicit TGGVItem(QObject* parent = nullptr) : QObject(parent) {}

  // Times (days).  The effective stop: the stop time when the stop mode is a
  // time stamp; otherwise start + duration for a relative start, or the
  // duration alone after a time-stamped start.
  TDateTime Start() const { return fStart; }
  TDateTime GetStop() const;
  TDateTime Duration() const { return fDuration; }
  void SetStart(TDateTime x);
  void SetStop(TDateTime x);
  void SetDuration(TDateTime x);
  Mode StartMode() const { return fStartMode; }
  Mode StopMode() const { return fStopMode; }
  void SetStartMode(Mode m) { fStartMode = m; }
  void SetStopMode(Mode m) { fStopMode = m; }
  // A stop date before a start date, or a negative duration.  A relative
  // start with a stop date has no date to compare.
  bool StopsBeforeStart() const;

  bool GPSRequired() const { return fGPSRequired; }
  void SetGPSRequired(bool v) { fGPSRequired = v; }
  TFeatures Alarms() const { return fAlarms; }
  void SetAlarms(TFeatures v) { fAlarms = v; }
  params::TFeatureSet AlarmsSet() const { return params::ToFeatureSet(fAlarms); }
  void SetAlarmsSet(params::TFeatureSet v) { fAlarms = params::FromFeatureSet(v); }
  params::TGGV_GSMMode GSMMode() const { return fGSMMode; }
  void SetGSMMode(params::TGGV_GSMMode v) { fGSMMode = v; }
  int GSMOn() const { return fGSMOn; }
  void SetGSMOn(int v) { fGSMOn = v; }
  int GSMIntervall() const { return fGSMIntervall; }
  void SetGSMIntervall(int v) { fGSMIntervall = v; }
  bool GPSOn() const { return fGPSOn; }
  void SetGPSOn(bool v) { fGPSOn = v; }
  virtual bool GetExtInterval() const { return false; }
  void SetExtInterval(bool v) { fExtInterval = v; }
  bool GSMNewData() const { return fGSMNewData; }
  void SetGSMNewData(bool v) { fGSMNewData = v; }
  bool FlightMode() const { return fFlightMode; }
  void SetFlightMode(bool v) { fFlightMode = v; }

  // Texts: "T+<duration>" for a relative time, else "yyyy-MM-dd HH:mm:ss".
  std::string StartString() const;
  std::string StopString() const;
  // "" off, "Yes" on, "<on>/<period>" in intervals, "Undefined" otherwise.
  std::string GSMModeString() const { return GSMModeString(GetExtInterval()); }
  std::string GSMModeString(bool extended) const;
  bool NoAlarms() const { return fAlarms.Empty(); }

  // Copies another item; the fields of later versions only when both items
  // have them.
  void Assign(const TGGVItem& src);

  // The raw schedule record and the data item value.
  ggv_V1 Cast() const;
  void AssignGGV(const ggv_V1& r);
  void AssignGGV(const TGGV_DataValue& v);
  void AssignTo(TGGV_DataValue& v) const;

 protected:
  TDateTime fStart = 0;
  TDateTime fStop = 0;
  TDateTime fDuration = 0;
  bool fGPSRequired = false;
  TFeatures fAlarms;
  params::TGGV_GSMMode fGSMMode = params::gmOff;
  int fGSMOn = 0;
  int fGSMIntervall = 0;
  Mode fStartMode = params::smTimestamp;
  Mode fStopMode = params::smTimestamp;
  bool fGPSOn = false;
  bool fExtInterval = false;
  bool fGSMNewData = false;
  bool fFlightMode = false;
};

class TGGVItem_v2 : public TGGVItem {
  Q_OBJECT
  Q_PROPERTY(bool GPSOn READ GPSOn WRITE SetGPSOn)

 public:
  Q_INVOKABLE explicit TGGVItem_v2(QObject* parent = nullptr) : TGGVItem(parent) {}
};

class TGGVItem_v2b : public TGGVItem_v2 {
  Q_OBJECT
  Q_PROPERTY(bool ExtInterval READ GetExtInterval WRITE SetExtInterval)

 public:
  Q_INVOKABLE explicit TGGVItem_v2b(QObject* parent = nullptr) : TGGVItem_v2(parent) {}
  bool GetExtInterval() const override { return fExtInterval; }
};

class TGGVItem_v3 : public TGGVItem_v2b {
  Q_OBJECT
  Q_PROPERTY(bool GSMNewData READ GSMNewData WRITE SetGSMNewData)

 public:
  Q_INVOKABLE explicit TGGVItem_v3(QObject* parent = nullptr) : TGGVItem_v2b(parent) {}
};

class TGGVItem_v4 : public TGGVItem_v3 {
  Q_OBJECT
  Q_PROPERTY(bool FlightMode READ FlightMode WRITE SetFlightMode)

 public:
  Q_INVOKABLE explicit TGGVItem_v4(QObject* parent = nullptr) : TGGVItem_v3(parent) {}
};

// The schedule: items of one item class, made by that class's factory.
class TGGVCollection : public TVECollection {
  Q_OBJECT

 public:
  using Factory = std::function<std::unique_ptr<TGGVItem>()>;
  template <typename T>
  static std::unique_ptr<TGGVCollection> Of() {
    return std::make_unique<TGGVCollection>([] { return std::make_unique<T>(); });
  }
  explicit TGGVCollection(Factory factory) : factory_(std::move(factory)) {}

  int Count() const override { return static_cast<int>(items_.size()); }
  TGGVItem* Item(int index) const override { return items_.at(static_cast<size_t>(index)).get(); }
  TGGVItem* Add() override {
    items_.push_back(factory_());
    return items_.back().get();
  }
  void Delete(int index) override { items_.erase(items_.begin() + index); }
  std::unique_ptr<QObject> CreateItem() const override { return factory_(); }

 private:
  Factory factory_;
  std::vector<std::unique_ptr<TGGVItem>> items_;
};

}  // namespace tavrilon
