#include "comm/session/composite_command.h"

#include "comm/session/device_commands.h"

namespace tavrilon {

TCompositeCommand::TCompositeCommand(const std::string& caption) : TBaseCommand(caption) {}

TCompositeCommand::TCompositeCommand(const std::vector<ISessionCommandPtr>& commands, int primary,
                                     const std::string& caption)
    : TBaseCommand(caption) {
  // Add needs this object's shared pointer for the change forwarding, which
  // does not exist yet inside the constructor: forwarding is bound lazily.
  for (size_t i = 0; i < commands.size(); ++i) {
    std::lock_guard<std::mutex> l(listMutex_);
    if (static_cast<int>(i) == primary || !primary_) primary_ = commands[i];
    commands_.push_back(commands[i]);
  }
}

void TCompositeCommand::Add(const ISessionCommandPtr& command, bool primary) {
  {
    std::lock_guard<std::mutex> l(listMutex_);
    if (primary || !primary_) primary_ = command;
    commands_.push_back(command);
  }
  std::weak_ptr<TCommandCore> weak = SelfCore();
  command->SetOnChange([weak](const IProgressPtr& node) {
    if (auto self = weak.lock()) self->SubCommandChanged(node);
  });
}

std::vector<ISessionCommandPtr> TCompositeCommand::Commands() const {
  std::lock_guard<std::mutex> l(listMutex_);
  return commands_;
}

ISessionCommandPtr TCompositeCommand::Primary() const {
  std::lock_guard<std::mutex> l(listMutex_);
  return primary_;
}

void TCompositeCommand::QueueCommand(const ISessionPtr& session) {
  // The steps are queued with their command.  Nobody is told: a step's
  // change reaches this command's watcher, which gives the step a watcher
  // of its own when it first hears of it, and that belongs to the step's run
  // on the command thread (told now, from here, it could give it two).
  if (session)
    for (const auto& c : Commands())
      if (auto core = std::dynamic_pointer_cast<TCommandCore>(c)) core->SetStatusQuietly("Queued");
  TCommandCore::QueueCommand(session);
}

void TCompositeCommand::GetCommandResult(std::any& value) {
  bool ok = GetResult();
  if (!ok) {
    value = false;
    return;
  }
  ISessionCommandPtr primary = Primary();
  if (auto command = std::dynamic_pointer_cast<ICommand>(primary))
    command->GetCommandResult(value);
  else
    value = true;
}

bool TCompositeCommand::SubResult(int index, std::any& value) {
  bool ok = GetResult();
  if (!ok) return false;
  if (index < 0) {
    GetCommandResult(value);
    return ok;
  }
  std::vector<ISessionCommandPtr> commands = Commands();
  if (static_cast<size_t>(index) >= commands.size())
    throw Exception(Fmt("List index out of bounds (%d)", index));
  if (auto command = std::dynamic_pointer_cast<ICommand>(commands[static_cast<size_t>(index)]))
    command->GetCommandResult(value);
  return ok;
}

void TCompositeCommand::Execute() {
  std::vector<ISessionCommandPtr> commands = Commands();
  UpdateProgress("P>", {1, static_cast<int>(commands.size())});
  ISessionContextPtr context = RequireContext();
  const bool wasDisconnected = context->ContextState() == TSessionContextState::csDisconnected;
  std::exception_ptr failure;
  try {
    int position = 1;
    for (const auto& command : commands) {
      // Commands added through the constructor get their change forwarding here.
      if (!command->GetOnChange()) {
        std::weak_ptr<TCommandCore> weak = SelfCore();
        command->SetOnChange([weak](const IProgressPtr& node) {
          if (auto self = weak.lock()) self->SubCommandChanged(node);
        });
      }
      ExecuteSubCommand(command, true);
      ++position;
      UpdateProgress("PM", {position, command->ToString() + ": Done"});
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (wasDisconnected) {
    // However many nested connects the sub-commands left, the link is closed.
    for (int guard = 0; guard < 256 && context->ContextState() == TSessionContextState::csConnected; ++guard) {
      try {
        context->Execute(std::make_shared<TDisconnect>(), false);
      } catch (...) {
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  SetResult(true);
}

}  // namespace tavrilon
