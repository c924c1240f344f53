// A scripted stand-in for the dialog service: records every dialog it is asked
// to show (kind, texts, buttons, whether it ran on the main thread) and answers
// from a queue of chosen answers.  Install it with ScopedDialogs, which wraps it
// in the thread-safe service so that dialogs still run on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <optional>

#include "foundation/user_interaction.h"

namespace tavrilon::test {

struct RecordedDialog {
  std::string kind;  // "MessageDlg", "TaskMessageDlg", "ShowMessage", "InputBox", "InputQuery", "PromptForFileName"
  std::string title;
  std::string text;
  TMsgDlgType type = TMsgDlgType::mtCustom;
  TMsgDlgButtons buttons;
  bool onMainThread = false;
  // File prompts only: what the prompt was shown with.
  std::string filter;
  int filterIndex = 0;
  std::string defaultExt;
  std::string initialDir;
  bool saveDialog = false;
  // Message dialogs only: the button Enter presses, when one was named.
  std::optional<TMsgDlgBtn> defaultButton;
};

class ScriptedUserInteraction : public TVECustomUserInteraction {
 public:
  // Answers, taken in order.  A dialog without a scripted answer gets the
  // default (mrOk / cancelled / not chosen) and is counted as unexpected.
  void AnswerModal(int modalResult);
  void AnswerText(std::string text, bool confirmed = true);
  void AnswerFile(std::string fileName, bool chosen = true);
  // A file chosen under another filter (index from 1).
  void AnswerFile(std::string fileName, int filterIndex);

  // Runs as each dialog is shown, with what it shows (on the thread that
  // shows it, outside the recorder's lock): a test looks at the windows behind
  // a message while it is up.
  void SetOnShown(std::function<void(const RecordedDialog&)> hook);

  std::vector<RecordedDialog> Dialogs() const;
  std::vector<std::string> Texts() const;
  int Unanswered() const;

  int DoMessageDlg(const TMessageDlgArgs& args) override;
  void DoShowMessage(const std::string& msg, int x, int y) override;
  std::string DoInputBox(const std::string& caption, const std::string& prompt, const std::string& def) override;
  bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool DoPromptForFileName(std::string& fileName, const std::string& filter, const std::string& defaultExt,
                           const std::string& title, const std::string& initialDir, bool saveDialog,
                           int& filterIndex) override;

 private:
  struct Answer {
    int modal = mrOk;
    std::string text;
    bool ok = true;
    int filterIndex = 0;  // 0: the prompt's filter stays
  };
  bool Take(Answer& a);
  void Record(RecordedDialog d);

  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<RecordedDialog> dialogs_;
  int unanswered_ = 0;
  std::function<void(const RecordedDialog&)> onShown_;
};

// Installs a scripted service for the life of the object.
class ScopedDialogs {
 public:
  ScopedDialogs();
  ~ScopedDialogs();
  ScriptedUserInteraction& operator*() { return *script_; }
  ScriptedUserInteraction* operator->() { return script_.get(); }

 private:
  std::shared_ptr<ScriptedUserInteraction> script_;
};

}  // namespace tavrilon::test
