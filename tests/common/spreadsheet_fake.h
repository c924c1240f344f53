// An in-memory spreadsheet application for the link's tests: documents with
// two sheets of typed cells, an active document, sheet and cell, visibility,
// and a "process" that the test starts and ends as the user would.  Every
// call of a connection fails while the application is not running, and a
// connection made to one run of the application fails for good once that run
// has ended (a later run needs a new attach), as a lost bridge does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "spreadsheet_user.h"

namespace tavrilon::test {

class TFakeSpreadsheet : public std::enable_shared_from_this<TFakeSpreadsheet>, public ISpreadsheetUser {
 public:
  struct TDoc {
    std::string name;
    std::vector<std::string> sheets{"Sheet1", "Sheet2"};
    int activeSheet = 0;
    std::map<std::pair<int, int>, TSheetCell> cells;  // of sheet 0
    int activeRow = 1;
    bool open = true;
  };

  static TDoc NewDoc(std::string name) {
    TDoc d;
    d.name = std::move(name);
    return d;
  }

  static std::shared_ptr<TFakeSpreadsheet> Make() { return std::make_shared<TFakeSpreadsheet>(); }

  TSpreadsheetAppFactory Factory() override {
    std::weak_ptr<TFakeSpreadsheet> self = shared_from_this();
    return [self]() -> std::unique_ptr<ISpreadsheetApp> {
      auto s = self.lock();
      if (!s) return nullptr;
      return std::make_unique<TConnection>(s);
    };
  }

  void Launch() override {
    std::lock_guard<std::mutex> l(m_);
    if (!running_) ++run_;
    running_ = true;
  }
  bool Running() override {
    std::lock_guard<std::mutex> l(m_);
    return running_;
  }
  void CloseApplication() override {
    std::lock_guard<std::mutex> l(m_);
    running_ = false;
    visible_ = false;
    for (TDoc& d : docs_) d.open = false;
    active_ = -1;
  }
  bool Visible() override {
    std::lock_guard<std::mutex> l(m_);
    return visible_;
  }
  int OpenDocuments() override {
    std::lock_guard<std::mutex> l(m_);
    int n = 0;
    for (const TDoc& d : docs_) n += d.open ? 1 : 0;
    return n;
  }
  TSheetCell Cell(int row, int column) override {
    std::lock_guard<std::mutex> l(m_);
    if (linkDoc_ < 0) return {};
    auto it = docs_[linkDoc_].cells.find({row, column});
    return it == docs_[linkDoc_].cells.end() ? TSheetCell{} : it->second;
  }
  int ActiveRow() override {
    std::lock_guard<std::mutex> l(m_);
    return linkDoc_ < 0 ? 0 : docs_[linkDoc_].activeRow;
  }
  void ClickRow(int row) override {
    std::lock_guard<std::mutex> l(m_);
    if (linkDoc_ >= 0) docs_[linkDoc_].activeRow = row;
  }
  void ShowOtherSheet() override {
    std::lock_guard<std::mutex> l(m_);
    if (linkDoc_ >= 0) docs_[linkDoc_].activeSheet = 1;
  }
  void ShowOtherDocument() override {
    std::lock_guard<std::mutex> l(m_);
    docs_.push_back(NewDoc("Other" + std::to_string(docs_.size() + 1)));
    active_ = static_cast<int>(docs_.size()) - 1;
  }
  void ShowLinkSheet() override {
    std::lock_guard<std::mutex> l(m_);
    if (linkDoc_ < 0) return;
    active_ = linkDoc_;
    docs_[linkDoc_].activeSheet = 0;
  }
  bool TypeText(int row, int column, const std::string& text) override {
    std::lock_guard<std::mutex> l(m_);
    if (linkDoc_ < 0) return false;
    if (text.empty())
      docs_[linkDoc_].cells.erase({row, column});
    else
      docs_[linkDoc_].cells[{row, column}] = TSheetCell{TSheetCell::TKind::kText, 0, text};
    return true;
  }

  // Test knobs and records.
  void SetStartable(bool on) {
    std::lock_guard<std::mutex> l(m_);
    startable_ = on;
  }
  int Starts() {
    std::lock_guard<std::mutex> l(m_);
    return starts_;
  }
  int Quits() {
    std::lock_guard<std::mutex> l(m_);
    return quits_;
  }
  // While held, every call of a connection waits (up to 10 s) for the release:
  // an application busy with a dialog of its own.
  void Hold(bool on) {
    {
      std::lock_guard<std::mutex> l(m_);
      held_ = on;
    }
    released_.notify_all();
  }
  // Connections alive now (each made by the factory).
  int Connections() {
    std::lock_guard<std::mutex> l(m_);
    return connections_;
  }
  // After `writes` more cell writes the application holds (see Hold).
  void HoldAfterWrites(int writes) {
    std::lock_guard<std::mutex> l(m_);
    holdAfter_ = writes;
  }
  // Calls of the connections that read cells (one cell or many at once).
  int CellReads() {
    std::lock_guard<std::mutex> l(m_);
    return cellReads_;
  }
  // What the connections did to documents and the application, in order:
  // "add", "close" (the link's document, unsaved) and "quit".
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> l(m_);
    return events_;
  }

 private:
  class TConnection : public ISpreadsheetApp {
   public:
    explicit TConnection(std::shared_ptr<TFakeSpreadsheet> s) : s_(std::move(s)) {
      std::lock_guard<std::mutex> l(s_->m_);
      ++s_->connections_;
    }
    ~TConnection() override {
      std::lock_guard<std::mutex> l(s_->m_);
      --s_->connections_;
    }
    TAttach Attach(bool mayStart) override {
      std::lock_guard<std::mutex> l(s_->m_);
      if (s_->running_) {
        run_ = s_->run_;
        return TAttach::aRunning;
      }
      if (!mayStart) return TAttach::aNone;
      if (!s_->startable_) throw std::runtime_error("the application is not installed");
      s_->running_ = true;
      run_ = ++s_->run_;
      ++s_->starts_;
      return TAttach::aStarted;
    }
    void AddDocument() override {
      auto l = Lock();
      s_->events_.push_back("add");
      s_->docs_.push_back(NewDoc("Untitled" + std::to_string(s_->docs_.size() + 1)));
      s_->linkDoc_ = s_->active_ = static_cast<int>(s_->docs_.size()) - 1;
    }
    std::string ActiveDocumentName() override {
      auto l = Lock();
      return s_->active_ < 0 ? std::string() : s_->docs_[s_->active_].name;
    }
    std::string ActiveSheetName() override {
      auto l = Lock();
      if (s_->active_ < 0) return {};
      const TDoc& d = s_->docs_[s_->active_];
      return d.sheets[d.activeSheet];
    }
    int ActiveCellRow() override {
      auto l = Lock();
      return s_->active_ < 0 ? 1 : s_->docs_[s_->active_].activeRow;
    }
    void SetNumber(int row, int column, double value) override {
      auto l = Lock();
      Doc().cells[{row, column}] = TSheetCell{TSheetCell::TKind::kNumber, value, {}};
      Wrote();
    }
    void SetInteger(int row, int column, int64_t value) override {
      SetNumber(row, column, static_cast<double>(value));
    }
    void SetText(int row, int column, const std::string& value) override {
      auto l = Lock();
      Doc().cells[{row, column}] = TSheetCell{TSheetCell::TKind::kText, 0, value};
      Wrote();
    }
    std::string CellText(int row, int column) override {
      auto l = Lock();
      ++s_->cellReads_;
      return TextOf(row, column);
    }
    std::vector<std::string> ColumnTexts(int column, int firstRow, int lastRow) override {
      auto l = Lock();
      ++s_->cellReads_;
      std::vector<std::string> texts;
      for (int row = firstRow; row <= lastRow; ++row) texts.push_back(TextOf(row, column));
      return texts;
    }
    void SelectRow(int row) override {
      auto l = Lock();
      Doc().activeRow = row;
    }
    void SetVisible(bool visible) override {
      auto l = Lock();
      s_->visible_ = visible;
    }
    void CloseDocument() override {
      auto l = Lock();
      Doc().open = false;
      if (s_->active_ == s_->linkDoc_) s_->active_ = -1;
      s_->events_.push_back("close");
    }
    void Quit() override {
      auto l = Lock();
      s_->events_.push_back("quit");
      ++s_->quits_;
      s_->running_ = false;
      s_->visible_ = false;
      for (TDoc& d : s_->docs_) d.open = false;
      s_->active_ = -1;
    }

   private:
    std::unique_lock<std::mutex> Lock() {
      std::unique_lock<std::mutex> l(s_->m_);
      s_->released_.wait_for(l, std::chrono::seconds(10), [this] { return !s_->held_; });
      if (!s_->running_) throw std::runtime_error("the application is not running");
      if (run_ != s_->run_) throw std::runtime_error("the connection to the application was lost");
      return l;
    }
    std::string TextOf(int row, int column) {
      auto& cells = Doc().cells;
      auto it = cells.find({row, column});
      if (it == cells.end()) return {};
      return it->second.kind == TSheetCell::TKind::kText ? it->second.text : std::to_string(it->second.number);
    }
    void Wrote() {
      if (s_->holdAfter_ > 0 && --s_->holdAfter_ == 0) s_->held_ = true;
    }
    TDoc& Doc() {
      if (s_->linkDoc_ < 0 || !s_->docs_[s_->linkDoc_].open) throw std::runtime_error("the document is closed");
      return s_->docs_[s_->linkDoc_];
    }
    std::shared_ptr<TFakeSpreadsheet> s_;
    int run_ = -1;  // the run of the application attached to
  };

  std::mutex m_;
  std::condition_variable released_;
  bool held_ = false;
  bool running_ = false;
  bool startable_ = true;
  bool visible_ = false;
  int starts_ = 0, quits_ = 0, connections_ = 0;
  int run_ = 0;  // counts the application's runs
  int holdAfter_ = 0;
  int cellReads_ = 0;
  std::vector<std::string> events_;
  std::vector<TDoc> docs_;
  int active_ = -1;
  int linkDoc_ = -1;
};

}  // namespace tavrilon::test
