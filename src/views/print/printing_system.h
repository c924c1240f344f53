// Questions to the printing system (CUPS) that the window thread may ask.
// The library waits a minute for each answer of a printing system that took
// the connection and keeps silent (a hung scheduler, a print server that does
// not answer), and Qt asks it whenever it makes a printer or a print dialog.
// Here a question goes out on a thread of its own and the caller waits at
// most a bound; what Qt would ask of a printing system that did not answer
// in time is made without it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QPrinter;

namespace tavrilon {

// How long the printing system may keep silent before it counts as not
// answering: a question before a print dialog waits no longer, and a job
// whose upload or answer stalls that long is given up.
inline constexpr std::chrono::milliseconds kSystemPrintAnswerBound{4000};

// A question put to the printing system at `server` on a thread of its own,
// which may outlive every wait for it (what it shares is owned by both).
template <class T>
class TPrintingSystemQuestion {
 public:
  TPrintingSystemQuestion(std::function<T(const std::string& server)> ask, const std::string& server)
      : state_(std::make_shared<State>()) {
    std::thread([state = state_, ask = std::move(ask), server] {
      std::optional<T> answer;
      try {
        answer = ask(server);
      } catch (...) {
      }
      const std::lock_guard<std::mutex> hold(state->lock);
      state->answer = std::move(answer);
      state->done = true;
      state->changed.notify_all();
    }).detach();
  }

  // The answer once it came within `wait` from now; none when the question
  // is still out then, or it failed.
  std::optional<T> Answer(std::chrono::milliseconds wait) const {
    std::unique_lock<std::mutex> hold(state_->lock);
    state_->changed.wait_for(hold, wait, [&] { return state_->done; });
    return state_->done ? state_->answer : std::nullopt;
  }
  // Whether the question has come back, answered or failed.
  bool Done() const {
    const std::lock_guard<std::mutex> hold(state_->lock);
    return state_->done;
  }

 private:
  struct State {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::optional<T> answer;
  };
  std::shared_ptr<State> state_;
};

// The printers the printing system offers, by the names Qt gives them
// ("queue" or "queue/instance"), and its default one ("" when none is).
struct TSystemPrinters {
  std::vector<std::string> names;
  std::string byDefault;
  // The one a new printer is made for: the default, else the first offered.
  std::string Preferred() const;
};

// Asks the printing system of this thread for its printers on a thread of its
// own; the answer comes later through Answer().
std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> AskSystemPrinters();

// The printers offered, when the printing system answers within `bound`.
// While a question that was given up at its bound is still out to the same
// printing system, it keeps silent: none, at once, without asking again.
std::optional<TSystemPrinters> SystemPrinters(std::chrono::milliseconds bound = kSystemPrintAnswerBound);

// While it lives (and `away` is set), every question this thread's code, or
// Qt on its behalf, puts to the printing system fails at once as if there
// were none: Qt's printers and print dialogs then offer only a file.
class TPrintingSystemOutOfReach {
 public:
  explicit TPrintingSystemOutOfReach(bool away = true);
  ~TPrintingSystemOutOfReach();
  TPrintingSystemOutOfReach(const TPrintingSystemOutOfReach&) = delete;
  TPrintingSystemOutOfReach& operator=(const TPrintingSystemOutOfReach&) = delete;

 private:
  std::optional<std::string> server_;
};

// A printer as Qt makes it (for the system's default printer, or the first
// one offered) when the printing system answers within `bound`; else one
// that writes a PDF file, made without asking it.
std::unique_ptr<QPrinter> NewSystemPrinter(std::chrono::milliseconds bound = kSystemPrintAnswerBound);

}  // namespace tavrilon
