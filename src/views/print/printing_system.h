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

// What a question to the printing system and the thread it went out on
// share: whether it has come back.
class TPrintingSystemQuestionBase {
 public:
  // Whether the question has come back, answered or failed.
  bool Done() const {
    const std::lock_guard<std::mutex> hold(flag_->lock);
    return flag_->done;
  }
  // Whether it has come back by `deadline`, waited for until then at most.
  bool CameBackBy(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock<std::mutex> hold(flag_->lock);
    return flag_->changed.wait_until(hold, deadline, [&] { return flag_->done; });
  }

 protected:
  struct Flag {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
  };
  explicit TPrintingSystemQuestionBase(std::shared_ptr<Flag> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<Flag> flag_;
};

// A question put to the printing system at `server` on a thread of its own,
// which may outlive every wait for it (what it shares is owned by both).
template <class T>
class TPrintingSystemQuestion : public TPrintingSystemQuestionBase {
 public:
  // A question that was not put: it came back without an answer.
  TPrintingSystemQuestion() : TPrintingSystemQuestion(std::make_shared<State>()) { state_->done = true; }
  TPrintingSystemQuestion(std::function<T(const std::string& server)> ask, const std::string& server)
      : TPrintingSystemQuestion(std::make_shared<State>()) {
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
    return AnswerBy(std::chrono::steady_clock::now() + wait);
  }
  // The same by `deadline`.
  std::optional<T> AnswerBy(std::chrono::steady_clock::time_point deadline) const {
    if (!CameBackBy(deadline)) return std::nullopt;
    const std::lock_guard<std::mutex> hold(state_->lock);
    return state_->answer;
  }

 private:
  struct State : Flag {
    std::optional<T> answer;
  };
  explicit TPrintingSystemQuestion(std::shared_ptr<State> state)
      : TPrintingSystemQuestionBase(state), state_(std::move(state)) {}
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

// The answer of `ask`, put to the printing system of this thread on a thread
// of its own, when it comes within `bound`.  One question at a time goes to
// a printing system, so that a caller waits at most its one bound and no
// threads pile up on one that keeps silent:
// - while a question that was given up at its bound is still out there, the
//   printing system counts as silent: none, at once, without asking;
// - a question out that nobody has waited for yet (the printers asked at
//   start-up) is waited for first, within the same bound, and given up at it.
// Defined for the questions this program asks: std::string, TSystemPrinters.
template <class T>
std::optional<T> AskPrintingSystem(std::function<T(const std::string& server)> ask,
                                   std::chrono::milliseconds bound = kSystemPrintAnswerBound);

// Called when a caller of AskPrintingSystem begins to wait for the question
// another put that is still out (the printers asked at start-up) instead of
// putting its own, on the caller's thread, just before the wait; for tests
// that let a silent printing system go on only then.  It runs while questions
// are held back: it must not ask the printing system.  None by default.
void SetQuestionOutWaitObserver(std::function<void()> observer);

// Asks the printing system of this thread for its printers on a thread of its
// own; the answer comes later through Answer().  While a question is still
// out there, none is put: the one out is answered through it when it asked
// for the printers too, else this one comes back without an answer.
std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> AskSystemPrinters();

// The printers offered, when the printing system answers within `bound`
// (asked through AskPrintingSystem; the answer of the printers asked at
// start-up, when those were still out and come back within the bound).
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
