// A command made of other commands, run in order as one command on one
// context.  A composite that found its context disconnected leaves it
// disconnected, also after a failure or an abort.  Its result is the result of
// its primary sub-command (the first one added unless another was added as
// primary).
#pragma once

#include <any>
#include <vector>

#include "comm/session/base_command.h"

namespace tavrilon {

// A finished batch as its caller sees it.
class APIBatchResult : public virtual ICommand {
 public:
  // Waits for the batch; when it succeeded, `value` receives the result of
  // the sub-command `index` (0-based; negative: the primary's).  Returns the
  // batch's own result.
  virtual bool SubResult(int index, std::any& value) = 0;
};
using APIBatchResultPtr = std::shared_ptr<APIBatchResult>;

class TCompositeCommand : public TBaseCommand<bool> {
 public:
  explicit TCompositeCommand(const std::string& caption = std::string());
  TCompositeCommand(const std::vector<ISessionCommandPtr>& commands, int primary,
                    const std::string& caption = std::string());

  // Appends `command`; it becomes the primary when asked or when there is
  // none yet.  Its progress reaches this command's watchers with itself as node.
  void Add(const ISessionCommandPtr& command, bool primary);
  void QueueCommand(const ISessionPtr& session) override;
  void GetCommandResult(std::any& value) override;
  bool SubResult(int index, std::any& value);
  void Execute() override;
  std::string ClassName() const override { return "Composite Command"; }

  std::vector<ISessionCommandPtr> Commands() const;
  ISessionCommandPtr Primary() const;

 private:
  mutable std::mutex listMutex_;
  std::vector<ISessionCommandPtr> commands_;
  ISessionCommandPtr primary_;
};

}  // namespace tavrilon
