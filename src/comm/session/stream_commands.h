// Commands that move a file between the PC and the logger's file system in
// blocks of 1024 bytes: download (TGetFile), upload (TSendFile) and the
// firmware image (TDownloadFirmware).  The data travel through a stream: the
// caller's own, or one the command opens on a PC file (or in memory).
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "comm/session/base_command.h"

namespace tavrilon {

using TStreamPtr = std::shared_ptr<std::iostream>;

class TStreamCommand : public TBaseCommand<TStreamPtr> {
 public:
  static constexpr size_t kBlockSize = 1024;

  enum class TFreeStreamMode { fsNever, fsOnDestroy, fsWhenDone };
  enum class TOpenMode { Create, Read };

  TStreamCommand(const std::string& tqFile, const std::string& pcFile, const std::string& caption = std::string());
  TStreamCommand(const std::string& tqFile, TStreamPtr stream, const std::string& caption = std::string());

  bool FreeStreamWhenDone() const;
  void SetFreeStreamWhenDone(bool value);
  // SetFreeStreamWhenDone for chaining.
  std::shared_ptr<TStreamCommand> WithFreeStreamWhenDone(bool value);

  // Waits, then hands the stream to the caller, once: a second call gives nothing.
  TStreamPtr GetResult() override;

  const std::string& TQFile() const { return tqFile_; }
  const std::string& PCFile() const { return pcFile_; }
  // The PC file's name as the progress window shows it (the PC file itself
  // when empty): a transfer into a working file beside its target shows the target.
  void SetShownName(const std::string& name);
  std::string ShownName() const;
  // How long each exchange of the transfer waits for its reply (15000 ms
  // unless set); a line known to be fast may use less.
  void SetReplyTimeout(uint32_t ms) { replyTimeoutMs_ = ms; }
  uint32_t ReplyTimeout() const { return replyTimeoutMs_; }

 protected:
  virtual TPDUCode RequestCode(TPDUCode code) const { return code; }
  void OpenStream(TOpenMode mode);
  void ReceiveStream();
  void SendStream();
  // Stores the stream as the result (nothing when it was let go of).
  void FinishWithStream();
  void ReleaseStream();
  // Called when a download has ended as the protocol wants it; raises when the
  // received data cannot be the file (the transfer then fails).
  virtual void CheckReceived() {}
  // The file size the device announced for the last download, if it did.
  std::optional<uint64_t> AnnouncedSize() const { return announcedSize_; }
  // The received data, read back from the stream.
  Bytes ReceivedBytes();

  std::string tqFile_;
  std::string pcFile_;
  TStreamPtr stream_;
  TFreeStreamMode freeMode_;

 private:
  std::string shownName_;
  uint32_t replyTimeoutMs_ = kDefaultTimeoutMs;
  std::optional<uint64_t> announcedSize_;
  std::mutex resultMutex_;
  TStreamPtr resultStream_;
};

class TGetFile : public TStreamCommand {
 public:
  using TStreamCommand::TStreamCommand;
  void Execute() override;
  std::string ClassName() const override { return "Get File"; }
};

// The download of a recording.  When the device announces no size, a lost or
// repeated block shows only in the file's chain of blocks: a file that is not
// a whole chain was damaged on its way and fails the command instead of being
// kept.  (With a size, the size decides, and a file the logger itself cut
// short stays readable as before.)
class TGetRecording : public TGetFile {
 public:
  using TGetFile::TGetFile;

 protected:
  void CheckReceived() override;
};

class TSendFile : public TStreamCommand {
 public:
  using TStreamCommand::TStreamCommand;
  void Execute() override;
  std::string ClassName() const override { return "Send File"; }
};

// Sends a firmware image: the file's first L bytes (L at header offset 8,
// counting the 80-byte header) followed by their 32-bit byte sum.
class TDownloadFirmware : public TStreamCommand {
 public:
  static constexpr size_t kHeaderSize = 80;
  TDownloadFirmware(const std::string& tqFile, const std::string& pcFile, const std::string& caption = std::string())
      : TStreamCommand(tqFile, pcFile, caption) {}
  void Execute() override;
  std::string ClassName() const override { return "Download Firmware"; }

 protected:
  TPDUCode RequestCode(TPDUCode) const override { return TPDUCode::pcDownloadFirmware; }
};

}  // namespace tavrilon
