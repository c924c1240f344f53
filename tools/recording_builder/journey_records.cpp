// The journey shape of the recording builder: a logger travels with a shipment
// from a warehouse in Gothenburg by truck to Arlanda, by plane to Frankfurt and
// by truck to a warehouse in Munich, waits there and comes back the same way;
// the trip repeats until the file is full.
//
// Every minute the internal sensor gives a temperature and a humidity that
// follow the place (warehouse, truck, airport, cargo hold) and the hour of the
// day with a slow random walk; the external probe (sensor index 0) reads every
// five minutes.  Pressure every ten minutes: the weather, and the cabin during
// a flight.  Shocks are rare on the road and come in bursts when the goods are
// handled; the door switch opens and closes at the warehouses; the GPS gives a
// fix every ten minutes on the road and at the airports, and loses a few.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "recording_builder.h"

namespace recording {
namespace {

enum class Place { kWarehouse, kTruck, kAirport, kFlight };

struct Waypoint {
  double lat, lon;  // degrees, north and east positive
};

struct Leg {
  Place place;
  int minutes;
  Waypoint from, to;
};

constexpr Waypoint kGothenburg{57.7089, 11.9746}, kArlanda{59.6498, 17.9238}, kFrankfurt{50.0379, 8.5622},
    kMunich{48.1351, 11.5820};

std::vector<Leg> Trip() {
  std::vector<Leg> out = {{Place::kWarehouse, 26 * 60, kGothenburg, kGothenburg},
                          {Place::kTruck, 6 * 60, kGothenburg, kArlanda},
                          {Place::kAirport, 3 * 60, kArlanda, kArlanda},
                          {Place::kFlight, 2 * 60 + 20, kArlanda, kFrankfurt},
                          {Place::kAirport, 2 * 60, kFrankfurt, kFrankfurt},
                          {Place::kTruck, 5 * 60, kFrankfurt, kMunich},
                          {Place::kWarehouse, 50 * 60, kMunich, kMunich}};
  // And back the same way.
  for (int i = static_cast<int>(out.size()) - 2; i >= 1; --i) {
    Leg back = out[static_cast<size_t>(i)];
    std::swap(back.from, back.to);
    out.push_back(back);
  }
  return out;
}

struct Climate {
  double temp, dayAmplitude;  // °C
};
Climate ClimateOf(Place p) {
  switch (p) {
    case Place::kWarehouse:
      return {18.5, 1.2};
    case Place::kTruck:
      return {9.0, 5.0};
    case Place::kAirport:
      return {12.0, 4.0};
    case Place::kFlight:
      return {6.0, 0.0};
  }
  return {15.0, 0.0};
}

int Clamp(double v, int lo, int hi) { return std::clamp(static_cast<int>(std::lround(v)), lo, hi); }

}  // namespace

size_t JourneyRecords(DatRecordBuilder& dat, MinuteClock& clock, size_t bytes, size_t size, uint32_t seed,
                      int maxG) {
  const int countsPerG = CountsPerG(maxG);
  std::mt19937 rng(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  const std::vector<Leg> trip = Trip();
  size_t leg = 0;
  int minute = 0;  // within the leg
  double temp = 18.0, humidDrift = 0.0, weather = 1013.0, probeOffset = -1.5;
  double humid = 45.0;
  int burst = 0;      // minutes of handling shocks left
  int doorOpen = -1;  // minutes until the door closes again
  bool first = true;
  int64_t total = 0;  // minutes since the start
  while (bytes < size) {
    const uint32_t stamp = clock.Step();
    const Leg& l = trip[leg];
    const double f = l.minutes > 0 ? static_cast<double>(minute) / l.minutes : 0.0;
    const double hour = clock.SecondOfDay() / 3600.0;
    std::vector<Bytes> el;
    // The definitions before the first record leave sensor index 1 selected:
    // its temperature probe reads once, so that the internal sensor's values
    // that follow are the internal sensor's.
    if (first) {
      el.push_back(dat::SensorId(1));
      el.push_back(dat::Temp(185));
    }

    // Temperature: a lag toward the place's climate and the hour of the day.
    const Climate c = ClimateOf(l.place);
    const double target = c.temp + c.dayAmplitude * std::sin((hour - 9.0) / 24.0 * 2 * M_PI);
    temp += (target - temp) * 0.03 + 0.04 * gauss(rng);
    humidDrift = std::clamp(humidDrift + 0.15 * gauss(rng), -12.0, 12.0);
    const double humidTarget = 48.0 - (temp - 15.0) * 1.6 + humidDrift;
    humid += (humidTarget - humid) * 0.05 + 0.1 * gauss(rng);
    el.push_back(dat::Temp(Clamp(temp * 10, -400, 850)));
    el.push_back(dat::Humid(Clamp(humid * 10, 50, 980)));
    if (total % 5 == 0) {
      probeOffset = std::clamp(probeOffset + 0.1 * gauss(rng), -3.0, 0.0);
      el.push_back(dat::SensorId(0));
      el.push_back(dat::Temp(Clamp((temp + probeOffset) * 10, -400, 850)));
      el.push_back(dat::SensorId(0));
      el.push_back(dat::Humid(Clamp((humid + 4.0) * 10, 50, 990)));
    }

    // Pressure: the weather on the ground, the cabin in the air.
    if (total % 10 == 0) {
      weather = std::clamp(weather + 0.4 * gauss(rng), 985.0, 1035.0);
      double p = weather;
      if (l.place == Place::kFlight) {
        const double climb = std::min({1.0, minute / 25.0, (l.minutes - minute) / 25.0});
        p = weather - climb * (weather - 780.0);
      }
      el.push_back(dat::Pressure(static_cast<uint16_t>(Clamp(p, 500, 1100))));
    }

    // The door opens when a warehouse stay begins and before it ends.
    if (first) {
      el.push_back(dat::Status(0x5));  // valid, closed
    } else if (l.place == Place::kWarehouse && (minute == 5 || minute == l.minutes - 40)) {
      el.push_back(dat::Status(0x6));  // valid, changed, open
      doorOpen = 15 + Clamp(uni(rng) * 20, 0, 20);
    } else if (doorOpen > 0 && --doorOpen == 0) {
      el.push_back(dat::Status(0x7));  // valid, changed, closed
    }
    if (total == 20 * 24 * 60) el.push_back(dat::Status(0x8 | 0x5));  // a reset once, after twenty days

    // Shocks: bursts when goods are handled (the first and last half hour at an
    // airport, loading at a warehouse), now and then on the road.
    const bool handling = (l.place == Place::kAirport && (minute < 30 || l.minutes - minute <= 30)) ||
                          (l.place == Place::kWarehouse && (minute < 20 || l.minutes - minute <= 45));
    if (handling && burst == 0 && uni(rng) < 0.08) burst = 4 + Clamp(uni(rng) * 8, 0, 8);
    double g = 0;
    if (burst > 0) {
      --burst;
      if (uni(rng) < 0.7) g = 2.0 + 10.0 * std::pow(uni(rng), 2.0);
    } else if (l.place == Place::kTruck && uni(rng) < 0.02) {
      g = 1.2 + 2.5 * uni(rng);
    } else if (l.place == Place::kFlight && (minute == 2 || minute == l.minutes - 3)) {
      g = 1.8 + uni(rng);
    } else if (l.place == Place::kWarehouse && uni(rng) < 0.001) {
      g = 1.0 + 2.0 * uni(rng);
    }
    if (g > 0) {
      // The largest part on one axis (Z on the road), some on the others.
      const int main = l.place == Place::kTruck ? 2 : Clamp(uni(rng) * 2.99 - 0.49, 0, 2);
      int16_t axes[3];
      uint16_t len[3];
      for (int a = 0; a < 3; ++a) {
        const double share = a == main ? 1.0 : 0.15 + 0.3 * uni(rng);
        // Within the logger's range: a shock beyond it reads as the range's end.
        axes[a] = static_cast<int16_t>(Clamp(g * share * countsPerG * (uni(rng) < 0.5 ? -1 : 1), -maxG * countsPerG,
                                             maxG * countsPerG));
        len[a] = static_cast<uint16_t>(Clamp(4 + 30 * uni(rng) * (a == main ? 1.0 : 0.5), 1, 60));
      }
      el.push_back(dat::Acc(axes[0], axes[1], axes[2], len[0], len[1], len[2]));
      if (handling && uni(rng) < 0.3) {
        const bool tipped = uni(rng) < 0.1;
        el.push_back(dat::Angle2(static_cast<int8_t>(tipped ? 80 + Clamp(8 * uni(rng), 0, 8) : Clamp(6 * gauss(rng), -20, 20)),
                                 static_cast<int8_t>(Clamp(5 * gauss(rng), -20, 20))));
      }
    } else if (total % 240 == 0) {
      el.push_back(dat::Angle2(static_cast<int8_t>(Clamp(2 * gauss(rng), -5, 5)), static_cast<int8_t>(Clamp(2 * gauss(rng), -5, 5))));
    }

    // GPS: every ten minutes on the road and at the airports, every six hours at
    // a warehouse; none in the air; about one fix in twelve is lost.
    const bool fixDue = (l.place == Place::kTruck || l.place == Place::kAirport) ? total % 10 == 0
                        : l.place == Place::kWarehouse                          ? total % 360 == 0
                                                                                : false;
    if (fixDue) {
      if (uni(rng) < 0.08) {
        el.push_back(dat::Extra("EGPSlock$"));
      } else {
        const double lat = l.from.lat + (l.to.lat - l.from.lat) * f + 0.0005 * gauss(rng);
        const double lon = l.from.lon + (l.to.lon - l.from.lon) * f + 0.0005 * gauss(rng);
        const double speed = l.place == Place::kTruck ? 72.0 + 10.0 * gauss(rng) : l.place == Place::kAirport ? 8.0 * uni(rng) : 0.0;
        el.push_back(dat::Extra(GpsText(clock.Year(), clock.Month(), clock.Day(), clock.SecondOfDay(), lat, lon,
                                        std::max(0.0, speed))));
      }
    }

    size_t n = 4;
    for (const auto& e : el) n += e.size();
    dat.Record(stamp, el);
    bytes += n;
    first = false;
    ++total;
    if (++minute >= l.minutes) {
      minute = 0;
      leg = (leg + 1) % trip.size();
    }
  }
  return bytes;
}

}  // namespace recording
