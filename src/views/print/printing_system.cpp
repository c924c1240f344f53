#include "views/print/printing_system.h"

#include <QPrinter>
#include <cerrno>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "views/print/cups_connection.h"

namespace tavrilon {

namespace {

// The printers of the printing system at `server` as Qt names them; none
// when there is no printing system there.  Raises when it keeps silent.
TSystemPrinters AskPrinters(const std::string& server) {
  TSystemPrinters found;
  std::string reason;
  Http http = ConnectPrintingSystem(server, reason);
  if (!http) return found;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http.get(), &dests);
  const bool silent = httpError(http.get()) == ETIMEDOUT;
  for (int i = 0; i < count; ++i) {
    std::string name = dests[i].name;
    if (dests[i].instance) name += std::string("/") + dests[i].instance;
    if (dests[i].is_default && found.byDefault.empty()) found.byDefault = name;
    found.names.push_back(std::move(name));
  }
  cupsFreeDests(count, dests);
  if (silent) throw std::runtime_error("the printing system does not answer");
  return found;
}

}  // namespace

std::string TSystemPrinters::Preferred() const {
  if (!byDefault.empty()) return byDefault;
  return names.empty() ? std::string() : names.front();
}

namespace {

// The question last put to a printing system, while it may still be out.
struct TQuestionOut {
  TPrintingSystemQuestionBase question;
  // The same question when it asked for the printers.
  std::optional<TPrintingSystemQuestion<TSystemPrinters>> printers;
  // A caller waited its whole bound for it.
  bool givenUp = false;
};

// The questions out, by the printing system they went to; held while a
// question is put and waited for.
std::mutex gateLock;
std::map<std::string, TQuestionOut> questionsOut;

// Told when a caller begins to wait for a question out; held under gateLock.
std::function<void()> questionOutWaitObserver;

// The question still out to `server`; null when none is.
TQuestionOut* QuestionOut(const std::string& server) {
  const auto out = questionsOut.find(server);
  return out == questionsOut.end() || out->second.question.Done() ? nullptr : &out->second;
}

}  // namespace

template <class T>
std::optional<T> AskPrintingSystem(std::function<T(const std::string& server)> ask, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const std::string server = cupsServer();
  const std::lock_guard<std::mutex> hold(gateLock);
  if (TQuestionOut* out = QuestionOut(server)) {
    // Silent since a caller gave up on it; else (the printers asked at
    // start-up) it is waited for within this caller's bound.
    if (!out->givenUp && questionOutWaitObserver) questionOutWaitObserver();
    if (out->givenUp || !out->question.CameBackBy(deadline)) {
      out->givenUp = true;
      return std::nullopt;
    }
    // Come back in time: when it asked for the printers, its answer is this one's.
    if constexpr (std::is_same_v<T, TSystemPrinters>) {
      if (out->printers)
        if (std::optional<TSystemPrinters> answer = out->printers->AnswerBy(deadline)) return answer;
    }
  }
  TPrintingSystemQuestion<T> question(std::move(ask), server);
  std::optional<T> answer = question.AnswerBy(deadline);
  std::optional<TPrintingSystemQuestion<TSystemPrinters>> printers;
  if constexpr (std::is_same_v<T, TSystemPrinters>) printers = question;
  questionsOut.insert_or_assign(server, TQuestionOut{question, std::move(printers), !question.Done()});
  return answer;
}

template std::optional<std::string> AskPrintingSystem(std::function<std::string(const std::string&)>,
                                                      std::chrono::milliseconds);
template std::optional<TSystemPrinters> AskPrintingSystem(std::function<TSystemPrinters(const std::string&)>,
                                                          std::chrono::milliseconds);

void SetQuestionOutWaitObserver(std::function<void()> observer) {
  const std::lock_guard<std::mutex> hold(gateLock);
  questionOutWaitObserver = std::move(observer);
}

std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> AskSystemPrinters() {
  const std::string server = cupsServer();
  const std::lock_guard<std::mutex> hold(gateLock);
  if (const TQuestionOut* out = QuestionOut(server)) {
    if (out->printers) return std::make_unique<TPrintingSystemQuestion<TSystemPrinters>>(*out->printers);
    return std::make_unique<TPrintingSystemQuestion<TSystemPrinters>>();
  }
  auto question = std::make_unique<TPrintingSystemQuestion<TSystemPrinters>>(AskPrinters, server);
  questionsOut.insert_or_assign(server, TQuestionOut{*question, *question, false});
  return question;
}

std::optional<TSystemPrinters> SystemPrinters(std::chrono::milliseconds bound) {
  return AskPrintingSystem<TSystemPrinters>(AskPrinters, bound);
}

TPrintingSystemOutOfReach::TPrintingSystemOutOfReach(bool away) {
  if (!away) return;
  // The library keeps the printing system's address for each thread: this
  // one is pointed, for the while, at one that cannot be there.
  server_ = cupsServer();
  cupsSetServer("/nonexistent/no-printing-system");
}

TPrintingSystemOutOfReach::~TPrintingSystemOutOfReach() {
  if (server_) cupsSetServer(server_->c_str());
}

std::unique_ptr<QPrinter> NewSystemPrinter(std::chrono::milliseconds bound) {
  const TPrintingSystemOutOfReach away(!SystemPrinters(bound));
  return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

}  // namespace tavrilon
