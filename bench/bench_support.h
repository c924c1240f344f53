// Shared by the benchmark programs: a dialog service that answers at once, an
// offscreen application for the ones that draw, the shape of the generated
// recordings, and writing a file.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/bytes.h"
#include "foundation/user_interaction.h"
#include "recording_builder/recording_builder.h"

namespace tavrilon::bench {

// Dialogs of a load (invalid sensor ids, questions) are answered at once.
class QuietDialogs : public TVECustomUserInteraction {
 public:
  int DoMessageDlg(const TMessageDlgArgs&) override { return mrOk; }
  void DoShowMessage(const std::string&, int, int) override {}
};

// One offscreen application for the whole program, with the quiet dialogs.
inline void EnsureApp() {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tavrilon_bench";
    static char* argv[] = {name, nullptr};
    SetUserInteraction(std::make_shared<QuietDialogs>());
    return new QApplication(argc, argv);
  }();
  (void)app;
}

// The measurements of the generated recordings: TAVRILON_BENCH_SHAPE=journey
// for a shipment's trip, white noise (the worst case for drawing) otherwise.
inline recording::Shape RecordingShape() {
  const char* shape = std::getenv("TAVRILON_BENCH_SHAPE");
  return shape && std::string(shape) == "journey" ? recording::Shape::kJourney : recording::Shape::kNoise;
}

// A 10 ms window-thread timer from Start to Stop: the largest interval between
// two of its ticks is how long the window thread was kept from its events.
class TimerGap {
 public:
  TimerGap() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      gap_ = std::max(gap_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    last_ = gap_ = 0;
    clock_.start();
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double MaxMs() const { return gap_ / 1e6; }
  // Nanoseconds since Start.
  qint64 Elapsed() const { return clock_.nsecsElapsed(); }

 private:
  QElapsedTimer clock_;
  QTimer timer_;
  qint64 last_ = 0, gap_ = 0;
};

inline void WriteFile(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace tavrilon::bench
