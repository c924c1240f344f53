/*
 * Mirrors sessions, their contexts and their queued commands as a tree of nodes that feed the
 * progress window. A command queued on a session makes the session's node find or create the node
 * of its context and hang a command node below it; a sub-command gets a node below its parent
 * command. Changes travel the other way: a callback copies the watched object's state into the
 * node's string properties, Text is built from them and queued for the tree item, and DoChange
 * tells the handler. State is kept under mutexes, and the node handlers are called outside them.
 */
#include "comm/progress/progress_nodes.h"

#include <QLabel>
#include <QTreeWidgetItem>

#include "comm/progress/progress_handler_form.h"
#include "comm/session/context_states.h"
#include "foundation/debug_output.h"
#include "foundation/interfaced_object.h"
#include "foundation/invoke.h"
#include "foundation/readable.h"

namespace tavrilon {

namespace {

// Runs `work` on the main thread and waits for it.
void Run(std::function<void()> work) { EndInvoke(BeginInvoke(std::move(work))); }

// Passes the result of a dynamic cast through, or throws EAbort when the cast gave null, so that a
// Create stops before it has made a node or a tree item.
std::shared_ptr<TVEInterfacedObject> ObjectInterface(std::shared_ptr<TVEInterfacedObject> obj, const char* what) {
  if (!obj) throw EAbort(Fmt("%s does not have object interface", what));
  return obj;
}

}  // namespace

// Counting from 1 leaves 0 free as the parent id that a session node passes for the top of the
// tree.
std::atomic<uint64_t> TNode::nextId_{1};

TNode::TNode(TFormToken form, const void* item, Kind kind)
    : form_(std::move(form)), id_(nextId_++), kind_(kind), item_(item) {}

// Hands out the id and not the node, because shared_from_this no longer works once the last owner
// has gone. An exception leaving a destructor would end the program, so whatever the handler
// throws is swallowed.
TNode::~TNode() {
  TNodeDestroyEvent handler;
  {
    std::lock_guard<std::mutex> l(mutex_);
    handler = onDestroy_;
  }
  if (handler) {
    try {
      handler(id_, NodeKind() == Kind::Command);
    } catch (...) {
    }
  }
}

// Needs a node already owned by a shared_ptr, since shared_from_this fails inside the constructor;
// hence each Create builds the node first and attaches it afterwards. If the form has gone, the
// caption is still stored.
void TNode::AttachItem(uint64_t parentId, const std::string& text) {
  auto f = form_.lock();
  if (f && *f) (*f)->RegisterNode(shared_from_this(), parentId, text);
  SetProp("Caption", text);
}

std::shared_ptr<TCommandNode> TNode::AddChild(const ISessionCommandPtr& command) {
  std::shared_ptr<TCommandNode> child;
  const uint64_t parent = id_;
  // The lambda captures locals by reference, which holds only because Run waits for it to end. A
  // caller must not hold a lock that the main thread may need meanwhile.
  Run([&] { child = TCommandNode::Create(form_, command, parent); });
  return child;
}

std::string TNode::GetProp(const std::string& name) const {
  std::lock_guard<std::mutex> l(mutex_);
  auto it = strings_.find(name);
  return it == strings_.end() ? std::string() : it->second;
}

void TNode::SetProp(const std::string& name, const std::string& value) {
  std::unique_lock<std::mutex> lock(mutex_);
  SetPropLocked(name, value, lock);
}

// Expects mutex_ to be held through lock. Setting Caption or Status calls it again for Text under
// that same lock, as the mutex is not recursive. An equal value returns at once and leaves
// changed_ alone, so it causes no notification.
void TNode::SetPropLocked(const std::string& name, const std::string& value, std::unique_lock<std::mutex>& lock) {
  auto it = strings_.find(name);
  if (it != strings_.end() && it->second == value) return;
  strings_[name] = value;
  changed_ = true;
  if (name == "Text") {
    // The tree item gets the first line only; without a '\r', find gives npos and substr takes the
    // whole text.
    std::string first = value.substr(0, value.find('\r'));
    const uint64_t id = id_;
    if (auto f = form_.lock(); f && *f) (*f)->QueueItemText(id, first);
  } else if (name == "Caption" || name == "Status") {
    // Example: Caption "Read" and Status "busy;retry" give "Read: busy;retry", stored as Text
    // "Read: busy\r\nretry", while the tree item shows "Read: busy". With either part empty the ":
    // " is left out.
    std::string caption = strings_["Caption"], status = strings_["Status"];
    std::string text = caption;
    if (!status.empty()) {
      if (!caption.empty()) text += ": ";
      text += status;
    }
    std::string out;
    for (char c : text) {
      if (c == ';') out += "\r\n";
      else out += c;
    }
    SetPropLocked("Text", out, lock);
  }
}

void TNode::DoChange() {
  TNodeNotifyEvent handler;
  {
    std::lock_guard<std::mutex> l(mutex_);
    if (!changed_) return;
    // Cleared before the handler runs, so a property changed during the call sets it again and is
    // reported by the next DoChange. Several changes made before one call are reported once.
    changed_ = false;
    handler = onChange_;
  }
  if (handler) handler(shared_from_this());
}

TNodeNotifyEvent TNode::GetOnChange() const {
  std::lock_guard<std::mutex> l(mutex_);
  return onChange_;
}

void TNode::SetOnChange(TNodeNotifyEvent handler) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    onChange_ = std::move(handler);
  }
  // Reports what is still pending, such as the caption set by AttachItem, as soon as the handler
  // is in place. Callers therefore set the other handlers first.
  DoChange();
}

TNodeDestroyEvent TNode::GetOnDestroy() const {
  std::lock_guard<std::mutex> l(mutex_);
  return onDestroy_;
}

void TNode::SetOnDestroy(TNodeDestroyEvent handler) {
  std::lock_guard<std::mutex> l(mutex_);
  onDestroy_ = std::move(handler);
}

// ----------------------------------------------------------------- commands

TCommandNode::TCommandNode(TFormToken form, const ISessionCommandPtr& command)
    : TNode(std::move(form), static_cast<const IProgress*>(command.get()), Kind::Command), command_(command) {}

std::shared_ptr<TCommandNode> TCommandNode::Create(TFormToken form, const ISessionCommandPtr& command,
                                                   uint64_t parentId) {
  auto obj = ObjectInterface(std::dynamic_pointer_cast<TVEInterfacedObject>(command), "Command");
  std::shared_ptr<TCommandNode> node(new TCommandNode(std::move(form), command));
  node->AttachItem(parentId, command->ToString());
  obj->ReferenceMe(node);
  // The command's callback holds the node weakly: it does not keep the node alive, and a change
  // told after the node has gone does nothing.
  std::weak_ptr<TCommandNode> weak = node;
  command->SetOnChange([weak](const IProgressPtr& changed) {
    if (auto self = weak.lock()) self->CommandChange(changed);
  });
  return node;
}

TProgress TCommandNode::Progress() const {
  std::lock_guard<std::mutex> l(progressMutex_);
  return progress_;
}

TNodeNotifyEvent TCommandNode::GetOnProgress() const {
  std::lock_guard<std::mutex> l(progressMutex_);
  return onProgress_;
}

void TCommandNode::SetOnProgress(TNodeNotifyEvent handler) {
  std::lock_guard<std::mutex> l(progressMutex_);
  onProgress_ = std::move(handler);
}

// Takes a change of the node's own command or of a sub-command. The pointers are compared as
// IProgress, the type in which the change is told, because a cast to another base can give a
// different address.
void TCommandNode::CommandChange(const IProgressPtr& changed) {
  ISessionCommandPtr command = command_.lock();
  const IProgress* mine = command ? static_cast<const IProgress*>(command.get()) : nullptr;
  if (changed && changed.get() != mine) {
    // A sub-command whose first change reached its parent: it gets a node of
    // its own, which hears its later changes directly.
    if (auto sub = std::dynamic_pointer_cast<ISessionCommand>(changed)) {
      // The display must never disturb the command it shows.
      try {
        auto child = AddChild(sub);
        child->SetOnProgress(GetOnProgress());
        child->SetOnDestroy(GetOnDestroy());
        child->SetOnChange(GetOnChange());
        // The child now sees its own command as the changed one, so this call goes past the branch
        // and copies the present state instead of adding a further node.
        child->CommandChange(changed);
      } catch (const std::exception& e) {
        TVEDebug::OutputDebugStringFmt("Progress: no node for %s: %s", sub->ToString(), std::string(e.what()));
      }
      return;
    }
  }
  if (!command) return;
  // Filled only if the progress really changed, and called after both locks are released, because
  // a handler that asks for Progress() takes progressMutex_ again.
  TNodeNotifyEvent handler;
  {
    // Changes are told from the command thread and from others (an abort,
    // the queueing): reading the command and laying it onto the node is one
    // step, so that what one of them read earlier never covers what another
    // laid down after it.
    std::lock_guard<std::mutex> reading(readMutex_);
    SetProp("Caption", command->ToString());
    SetProp("Status", command->GetStatus());
    TProgress p = command->GetProgress();
    std::lock_guard<std::mutex> l(progressMutex_);
    if (p != progress_) {
      progress_ = p;
      handler = onProgress_;
    }
  }
  DoChange();
  if (handler) handler(shared_from_this());
}

void TCommandNode::ShowStatus(TProgressHandlerForm& form) {
  QTreeWidgetItem* item = form.ItemOf(Id());
  if (!item) return;
  const int level = TProgressHandlerForm::Level(item);
  // The context and session lines first.
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
    // Only the context at level 1 is asked, as its ShowStatus calls the session's. For a
    // sub-command, the parent commands in between are skipped.
    if (TProgressHandlerForm::Level(up) == 1) {
      if (auto n = form.NodeOf(up)) n->ShowStatus(form);
    }
  }
  form.SetItemStatus(QString::fromStdString(GetProp("Text")));
  form.ApplyProgress(level, Progress());
}

// ----------------------------------------------------------------- contexts

std::shared_ptr<TContextNode> TContextNode::Create(TFormToken form, const ISessionContextPtr& context,
                                                   uint64_t parentId) {
  auto obj = ObjectInterface(std::dynamic_pointer_cast<TVEInterfacedObject>(context), "Context");
  std::shared_ptr<TContextNode> node(new TContextNode(std::move(form), context));
  node->AttachItem(parentId, "Context");
  obj->ReferenceMe(node);
  auto hook = std::make_shared<TVENotifyHook<ISessionContext&>>();
  // The handler already on the context must be read before the hook's own replaces it below; read
  // later, the hook would be given itself.
  hook->SetOrgHandler(context->GetOnChange(), context.get());
  std::weak_ptr<TContextNode> weak = node;
  hook->SetClientHandler([weak](ISessionContext& c) {
    if (auto self = weak.lock()) self->ContextChange(c);
  });
  hook->SetHookTarget(context.get());
  node->contextChangeHook_ = hook;
  context->SetOnChange(hook->Handler());
  // Passes the context through the hook once as it stands, without waiting for its next change.
  hook->HookEvent(*context);
  return node;
}

void TContextNode::ContextChange(ISessionContext& context) {
  if (context.Configured()) {
    ILinkPtr link = context.GetLink();
    IProtocolPtr protocol = context.GetProtocol();
    SetProp("Caption", link ? link->ToString() : std::string());
    SetProp("Status", TVEEnum<TSessionContextState>::Readable(context.ContextState(), 2));
    // Desc is not built into Text, so it stays out of the tree item and appears only where
    // ShowStatus appends it.
    SetProp("Desc", std::string("\r\nProtocol: ") + (protocol ? protocol->ToString() : std::string()));
  } else {
    SetProp("Text", "Context not configured");
    SetProp("Desc", "");
  }
  DoChange();
}

void TContextNode::ShowStatus(TProgressHandlerForm& form) {
  QTreeWidgetItem* item = form.ItemOf(Id());
  if (!item) return;
  // The session goes first because it overwrites the label, to which this node then appends its
  // own text. Without that the label would grow with each call.
  if (QTreeWidgetItem* top = item->parent()) {
    if (auto n = form.NodeOf(top)) n->ShowStatus(form);
  }
  form.SetSessionContextStatus(form.LblSessionContextStatus().text() + ": " +
                               QString::fromStdString(GetProp("Text") + GetProp("Desc")));
  QTreeWidgetItem* selected = form.SelectedItem();
  // With a session or context selected there is no command to describe, so its line and bars are
  // cleared. With a command selected they are left for the command node to fill.
  if (!selected || TProgressHandlerForm::Level(selected) <= 1) {
    form.SetItemStatus(QString());
    form.HideBars();
  }
}

// ----------------------------------------------------------------- sessions

std::shared_ptr<TSessionNode> TSessionNode::Create(TFormToken form, const ISessionPtr& session) {
  auto obj = ObjectInterface(std::dynamic_pointer_cast<TVEInterfacedObject>(session), "Session");
  std::shared_ptr<TSessionNode> node(new TSessionNode(std::move(form), session));
  node->AttachItem(0, session->GetName());
  obj->ReferenceMe(node);
  return node;
}

std::shared_ptr<TContextNode> TSessionNode::AddChild(const ISessionContextPtr& context) {
  std::shared_ptr<TContextNode> child;
  const uint64_t parent = Id();
  Run([&] { child = TContextNode::Create(form_, context, parent); });
  // Locked only after Run has returned, so the mutex is not held while waiting for the main
  // thread. The list is searched by AddCommand, which drops entries whose node has gone.
  std::lock_guard<std::mutex> l(contextsMutex_);
  contexts_.push_back(child);
  return child;
}

void TSessionNode::SetSessionChangeHook(std::shared_ptr<TVENotifyHook<const ISessionPtr&>> hook) {
  sessionChangeHook_ = std::move(hook);
  ISessionPtr session = session_.lock();
  // Without a live session or a hook nothing is wired up, and queued commands get no nodes through
  // this call.
  if (!session || !sessionChangeHook_) return;
  std::weak_ptr<TSessionNode> weak = std::static_pointer_cast<TSessionNode>(shared_from_this());
  session->SetOnSessionQueueCommand([weak](const ISessionPtr& s, const ISessionCommandPtr& c) {
    if (auto self = weak.lock()) self->SessionQueueCommand(s, c);
  });
  sessionChangeHook_->SetClientHandler([weak](const ISessionPtr&) {
    if (auto self = weak.lock()) self->DoChange();
  });
  session->SetOnSessionChange(sessionChangeHook_->Handler());
}

void TSessionNode::SessionQueueCommand(const ISessionPtr& session, const ISessionCommandPtr& command) {
  // Queuing goes on whatever the display makes of it.
  try {
    AddCommand(session, command);
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt("Progress: no node for %s: %s", command->ToString(), std::string(e.what()));
  }
}

// Uses the command's own context, else the session's current one; with neither, the command gets
// no node.
void TSessionNode::AddCommand(const ISessionPtr& session, const ISessionCommandPtr& command) {
  ISessionContextPtr context = command->GetContext();
  if (!context && session) context = session->GetContext();
  if (!context) return;
  std::shared_ptr<TContextNode> contextNode;
  {
    std::lock_guard<std::mutex> l(contextsMutex_);
    for (auto it = contexts_.begin(); it != contexts_.end();) {
      auto n = it->lock();
      if (!n) {
        // erase returns the entry after the removed one, so the loop must go on without advancing
        // again.
        it = contexts_.erase(it);
        continue;
      }
      if (n->Item() == context.get()) contextNode = n;
      ++it;
    }
  }
  // Outside the lock on purpose: AddChild takes contextsMutex_ itself and would block on it if it
  // were still held here.
  if (!contextNode) {
    contextNode = AddChild(context);
    contextNode->SetOnDestroy(GetOnDestroy());
    contextNode->SetOnChange(OnCommandChange);
  }
  auto commandNode = contextNode->AddChild(command);
  // The change handler comes last because setting it can report at once, and by then the progress
  // and destroy handlers should be in place.
  commandNode->SetOnProgress(OnCommandProgress);
  commandNode->SetOnDestroy(GetOnDestroy());
  commandNode->SetOnChange(OnCommandChange);
  // The command is not running yet: the node shows it as it stands (queued).
  commandNode->CommandChange(command);
}

void TSessionNode::ShowStatus(TProgressHandlerForm& form) {
  QTreeWidgetItem* selected = form.SelectedItem();
  // Below session level only the caption is shown, as the start of the line that the context node
  // extends. With the session itself or nothing selected, the full text stands alone and the
  // command's line and bars are cleared.
  if (selected && TProgressHandlerForm::Level(selected) > 0) {
    form.SetSessionContextStatus(QString::fromStdString(GetProp("Caption")));
  } else {
    form.SetSessionContextStatus(QString::fromStdString(GetProp("Text")));
    form.SetItemStatus(QString());
    form.HideBars();
  }
}

}  // namespace tavrilon
