// The nodes behind the progress window's tree: one per session (level 0),
// context (level 1) and command (level 2, sub-commands deeper).  A node is
// owned by the object it watches (which keeps it with ReferenceMe), so it
// lives exactly as long as that object; it talks to the window only through
// main-thread calls that name its tree item by the node's id, so a call that
// arrives after the node or its item is gone does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/progress/notify_hook.h"
#include "comm/session/session_interfaces.h"
#include "foundation/exceptions.h"

namespace tavrilon {

// A silent failure: the operation was refused.
TAVRILON_EXCEPTION(EAbort, Exception);

class TProgressHandlerForm;
class TNode;
class TCommandNode;
using TNodePtr = std::shared_ptr<TNode>;
using TNodeNotifyEvent = std::function<void(const TNodePtr& sender)>;
// The node that is going away: its id and whether it watched a command.
using TNodeDestroyEvent = std::function<void(uint64_t id, bool command)>;
// The window as the nodes reach it; empty once the window is gone.
using TFormToken = std::weak_ptr<TProgressHandlerForm*>;

class TNode : public std::enable_shared_from_this<TNode> {
 public:
  enum class Kind { Session, Context, Command };

  TNode(TFormToken form, const void* item, Kind kind);
  virtual ~TNode();
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  Kind NodeKind() const { return kind_; }
  virtual void ShowStatus(TProgressHandlerForm& form) = 0;

  uint64_t Id() const { return id_; }
  const void* Item() const { return item_; }

  // A command node below this one (waits for the main thread).
  std::shared_ptr<TCommandNode> AddChild(const ISessionCommandPtr& command);

  std::string GetProp(const std::string& name) const;
  // Any thread; "Caption" and "Status" rebuild "Text", which names the tree item.
  void SetProp(const std::string& name, const std::string& value);
  // Fires OnChange when a property changed since it last fired.
  void DoChange();

  TNodeNotifyEvent GetOnChange() const;
  // Fires at once when properties changed already.
  void SetOnChange(TNodeNotifyEvent handler);
  TNodeDestroyEvent GetOnDestroy() const;
  void SetOnDestroy(TNodeDestroyEvent handler);

 protected:
  // Binds the node to a new tree item (main thread).
  void AttachItem(uint64_t parentId, const std::string& text);

  TFormToken form_;

 private:
  void SetPropLocked(const std::string& name, const std::string& value, std::unique_lock<std::mutex>& lock);

  static std::atomic<uint64_t> nextId_;
  const uint64_t id_;
  const Kind kind_;
  const void* item_;
  mutable std::mutex mutex_;
  bool changed_ = false;
  std::map<std::string, std::string> strings_;
  TNodeNotifyEvent onChange_;
  TNodeDestroyEvent onDestroy_;
  friend class TProgressHandlerForm;
};

class TCommandNode : public TNode {
 public:
  // Becomes the command's change handler.
  static std::shared_ptr<TCommandNode> Create(TFormToken form, const ISessionCommandPtr& command, uint64_t parentId);

  void ShowStatus(TProgressHandlerForm& form) override;

  ISessionCommandPtr GetCommand() const { return command_.lock(); }
  TProgress Progress() const;
  TNodeNotifyEvent GetOnProgress() const;
  void SetOnProgress(TNodeNotifyEvent handler);
  // The command's change event.
  void CommandChange(const IProgressPtr& node);

 private:
  TCommandNode(TFormToken form, const ISessionCommandPtr& command);

  std::weak_ptr<ISessionCommand> command_;
  std::mutex readMutex_;
  mutable std::mutex progressMutex_;
  TProgress progress_;
  TNodeNotifyEvent onProgress_;
};

class TContextNode : public TNode {
 public:
  static std::shared_ptr<TContextNode> Create(TFormToken form, const ISessionContextPtr& context, uint64_t parentId);

  void ShowStatus(TProgressHandlerForm& form) override;
  void ContextChange(ISessionContext& context);

 private:
  TContextNode(TFormToken form, const ISessionContextPtr& context)
      : TNode(std::move(form), context.get(), Kind::Context) {}

  std::shared_ptr<TVENotifyHook<ISessionContext&>> contextChangeHook_;
};

class TSessionNode : public TNode {
 public:
  // `item` is the session's tree item, made by the window.
  static std::shared_ptr<TSessionNode> Create(TFormToken form, const ISessionPtr& session);

  void ShowStatus(TProgressHandlerForm& form) override;

  ISessionPtr GetSession() const { return session_.lock(); }
  // A context node below the session node (waits for the main thread).
  std::shared_ptr<TContextNode> AddChild(const ISessionContextPtr& context);
  using TNode::AddChild;

  void SetSessionChangeHook(std::shared_ptr<TVENotifyHook<const ISessionPtr&>> hook);
  std::shared_ptr<TVENotifyHook<const ISessionPtr&>> SessionChangeHook() const { return sessionChangeHook_; }
  void SessionQueueCommand(const ISessionPtr& session, const ISessionCommandPtr& command);

  TNodeNotifyEvent OnCommandChange;
  TNodeNotifyEvent OnCommandProgress;

 private:
  void AddCommand(const ISessionPtr& session, const ISessionCommandPtr& command);
  TSessionNode(TFormToken form, const ISessionPtr& session)
      : TNode(std::move(form), session.get(), Kind::Session), session_(session) {}

  std::weak_ptr<ISession> session_;
  std::shared_ptr<TVENotifyHook<const ISessionPtr&>> sessionChangeHook_;
  std::mutex contextsMutex_;
  std::vector<std::weak_ptr<TContextNode>> contexts_;
};

}  // namespace tavrilon
