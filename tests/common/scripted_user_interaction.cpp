/*
 * Stands in for real dialogs: each request is recorded first and then answered from a queue filled
 * beforehand, with nothing drawn. Test calls append answers at the back, and the Do methods go
 * through Record and then Take, which removes the front one. One queue serves every kind of
 * dialog, so answers must be queued in the order the dialogs will ask. A single mutex guards the
 * queue, the records, the counter and the hook.
 */
#include "scripted_user_interaction.h"

#include "foundation/main_thread.h"

namespace tavrilon::test {

void ScriptedUserInteraction::AnswerModal(int modalResult) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({modalResult, {}, true});
}

void ScriptedUserInteraction::AnswerText(std::string text, bool confirmed) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({mrOk, std::move(text), confirmed});
}

void ScriptedUserInteraction::AnswerFile(std::string fileName, bool chosen) {
  AnswerText(std::move(fileName), chosen);
}

void ScriptedUserInteraction::AnswerFile(std::string fileName, int filterIndex) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back({mrOk, std::move(fileName), true, filterIndex});
}

std::vector<RecordedDialog> ScriptedUserInteraction::Dialogs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dialogs_;
}

std::vector<std::string> ScriptedUserInteraction::Texts() const {
  std::vector<std::string> t;
  // Dialogs takes the lock and returns a copy; locking here as well would deadlock, since the
  // mutex is not recursive.
  for (const auto& d : Dialogs()) t.push_back(d.text);
  return t;
}

int ScriptedUserInteraction::Unanswered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unanswered_;
}

// On an empty queue `a` is left untouched and the miss is counted, so callers must check the
// result before using it.
bool ScriptedUserInteraction::Take(Answer& a) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (answers_.empty()) {
    ++unanswered_;
    return false;
  }
  a = answers_.front();
  answers_.pop_front();
  return true;
}

void ScriptedUserInteraction::SetOnShown(std::function<void(const RecordedDialog&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  onShown_ = std::move(hook);
}

void ScriptedUserInteraction::Record(RecordedDialog d) {
  d.onMainThread = IsMainThread();
  std::function<void(const RecordedDialog&)> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dialogs_.push_back(d);
    // Copied out so that it runs unlocked: a hook may then call Dialogs, replace itself, or queue
    // the answer to the very dialog being shown.
    hook = onShown_;
  }
  if (hook) hook(d);
}

int ScriptedUserInteraction::DoMessageDlg(const TMessageDlgArgs& args) {
  RecordedDialog d{args.task ? "TaskMessageDlg" : "MessageDlg", args.title, args.msg, args.type, args.buttons, false};
  d.defaultButton = args.defaultButton;
  Record(std::move(d));
  Answer a;
  return Take(a) ? a.modal : mrOk;
}

// Takes no answer, so a message neither uses up the queue nor counts as unanswered.
void ScriptedUserInteraction::DoShowMessage(const std::string& msg, int, int) {
  Record({"ShowMessage", "", msg, TMsgDlgType::mtCustom, {}, false});
}

std::string ScriptedUserInteraction::DoInputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& def) {
  Record({"InputBox", caption, prompt, TMsgDlgType::mtCustom, {}, false});
  Answer a;
  return (Take(a) && a.ok) ? a.text : def;
}

bool ScriptedUserInteraction::DoInputQuery(const std::string& caption, const std::string& prompt,
                                           std::string& value) {
  // The prompt and the starting value share one text: "Name" with "Bob" is recorded as "Name|Bob".
  Record({"InputQuery", caption, prompt + "|" + value, TMsgDlgType::mtCustom, {}, false});
  Answer a;
  if (!Take(a) || !a.ok) return false;
  value = a.text;
  return true;
}

bool ScriptedUserInteraction::DoPromptForFileName(std::string& fileName, const std::string& filter,
                                                  const std::string& defaultExt, const std::string& title,
                                                  const std::string& initialDir, bool saveDialog,
                                                  int& filterIndex) {
  // Keeps the proposed file name as the text, before an answer overwrites it.
  RecordedDialog d{"PromptForFileName", title, fileName, TMsgDlgType::mtCustom, {}, false};
  d.filter = filter;
  d.filterIndex = filterIndex;
  d.defaultExt = defaultExt;
  d.initialDir = initialDir;
  d.saveDialog = saveDialog;
  Record(std::move(d));
  Answer a;
  if (!Take(a) || !a.ok) return false;
  fileName = a.text;
  // Filters count from 1, so 0 leaves the caller's index alone: 2 stays 2 after an answer without
  // a filter.
  if (a.filterIndex > 0) filterIndex = a.filterIndex;
  return true;
}

ScopedDialogs::ScopedDialogs() : script_(std::make_shared<ScriptedUserInteraction>()) {
  SetUserInteraction(std::make_shared<TVEThreadSafeUserInteraction>(script_));
}

// Sets null, not the service installed before, so keep only one of these alive at a time.
ScopedDialogs::~ScopedDialogs() { SetUserInteraction(nullptr); }

}  // namespace tavrilon::test
