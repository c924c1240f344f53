/*
 * Moves files between a stream and a device, one block per request and reply, and sends firmware
 * images with a checksum appended. The commands share two loops, ReceiveStream and SendStream,
 * which open the stream, run the exchange and end in FinishWithStream, or release the stream and
 * rethrow on failure. The free mode decides whether the stream is dropped at the end or kept as
 * the result that GetResult hands out. Firmware is first copied into a memory stream that takes
 * the opened file's place, so the ordinary send loop can carry it.
 */
#include "comm/session/stream_commands.h"

#include <fstream>
#include <sstream>

#include "datamodel/block_chain.h"
#include "foundation/bytes.h"

namespace tavrilon {

namespace {

Bytes AsciiBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Least significant byte first: 00 10 00 00 gives 4096. The casts come before the shifts because a
// top byte of 0x80 or more would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// The file is not opened here but by OpenStream, when the command runs.
TStreamCommand::TStreamCommand(const std::string& tqFile, const std::string& pcFile, const std::string& caption)
    : TBaseCommand(caption), tqFile_(tqFile), pcFile_(pcFile), freeMode_(TFreeStreamMode::fsWhenDone) {}

// The stream stays the caller's (fsNever). With a null stream, OpenStream creates a memory stream
// instead, as the path is empty here.
TStreamCommand::TStreamCommand(const std::string& tqFile, TStreamPtr stream, const std::string& caption)
    : TBaseCommand(caption), tqFile_(tqFile), stream_(std::move(stream)), freeMode_(TFreeStreamMode::fsNever) {}

void TStreamCommand::SetShownName(const std::string& name) { shownName_ = name; }

// For progress texts only; the file is still opened by its path.
std::string TStreamCommand::ShownName() const { return shownName_.empty() ? pcFile_ : shownName_; }

bool TStreamCommand::FreeStreamWhenDone() const { return freeMode_ == TFreeStreamMode::fsWhenDone; }

// Passing false leaves a caller's stream at fsNever, so it does not become the command's to close;
// passing true overrides even that.
void TStreamCommand::SetFreeStreamWhenDone(bool value) {
  if (value)
    freeMode_ = TFreeStreamMode::fsWhenDone;
  else if (freeMode_ != TFreeStreamMode::fsNever)
    freeMode_ = TFreeStreamMode::fsOnDestroy;
}

std::shared_ptr<TStreamCommand> TStreamCommand::WithFreeStreamWhenDone(bool value) {
  SetFreeStreamWhenDone(value);
  return std::static_pointer_cast<TStreamCommand>(SelfCore());
}

// Hands the stream over once: a second call returns null. The command drops its own reference too,
// leaving the caller in charge of the stream's lifetime. The result is also null when the stream
// was freed on completion.
TStreamPtr TStreamCommand::GetResult() {
  WaitForResult();
  std::lock_guard<std::mutex> l(resultMutex_);
  TStreamPtr s = std::move(resultStream_);
  resultStream_.reset();
  if (s && s == stream_) stream_.reset();
  return s;
}

// Does nothing when a stream is already set, which lets TDownloadFirmware substitute its image
// before SendStream calls this again. Create empties an existing file at once.
void TStreamCommand::OpenStream(TOpenMode mode) {
  if (!stream_) {
    if (!pcFile_.empty()) {
      auto flags = std::ios::binary | (mode == TOpenMode::Create ? std::ios::out | std::ios::trunc : std::ios::in);
      auto file = std::make_shared<std::fstream>(pcFile_, flags);
      if (!file->is_open()) throw EFileError(Fmt("Cannot open file \"%s\"", pcFile_));
      stream_ = file;
    } else {
      stream_ = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    }
    // The stream was made here, so it now belongs to the command even if the caller passed none of
    // its own.
    if (freeMode_ == TFreeStreamMode::fsNever) freeMode_ = TFreeStreamMode::fsOnDestroy;
  }
}

void TStreamCommand::ReleaseStream() {
  // A caller's own stream is only let go of, never closed.
  if (freeMode_ != TFreeStreamMode::fsNever)
    if (auto file = std::dynamic_pointer_cast<std::fstream>(stream_)) file->close();
  stream_.reset();
}

// Releasing comes first, so a freed stream never reaches resultStream_.
void TStreamCommand::FinishWithStream() {
  if (FreeStreamWhenDone()) ReleaseStream();
  if (stream_) stream_->flush();
  {
    std::lock_guard<std::mutex> l(resultMutex_);
    resultStream_ = stream_;
  }
  // Completing comes last: a thread waiting in GetResult may take resultStream_ as soon as the
  // command is complete.
  SetResult(nullptr);
}

void TStreamCommand::ReceiveStream() {
  try {
    OpenStream(TOpenMode::Create);
    UpdateProgress(">M", {1, "Receiving file...;" + ShownName()});
    TPDU request(RequestCode(TPDUCode::pcGetFile));
    request.SetData(AsciiBytes(tqFile_));
    TPDU reply = SendAndWait(request, replyTimeoutMs_);
    CheckResponseCode(reply, TPDUCode::pcAck);
    // Reset first so that a size left from an earlier run cannot be applied to this reply. Without
    // a four-byte size the length checks below are skipped and CheckReceived has to judge the
    // data.
    std::optional<uint64_t>& size = announcedSize_;
    size.reset();
    if (reply.Data().size() == 4) {
      size = Le32(reply.Data().data());
      UpdateProgress("P>", {0, static_cast<int64_t>(*size)});
    }
    request.SetCode(TPDUCode::pcAck);
    request.SetData(Bytes());
    uint64_t received = 0;
    for (;;) {
      // The acknowledge carries the sequence number of the reply it answers, or none if that reply
      // had none.
      if (reply.SeqSet())
        request.SetSeq(reply.Seq());
      else
        request.ClearSeq();
      // Each reply is new: a frame the device sent twice is not stored twice.
      TPDU previous = std::move(reply);
      reply = SendAndWait(request, replyTimeoutMs_, kDefaultRetries, &previous);
      CheckResponseCode(reply, {TPDUCode::pcData, TPDUCode::pcEof});
      // The announced size is the file's: data past it, or an end before it,
      // means a block was lost, repeated or damaged on the way.
      if (reply.Code() == TPDUCode::pcEof) {
        if (size && received != *size)
          throw ECommandException(Fmt("The device sent %d of the %d bytes it announced for %s",
                                      static_cast<int64_t>(received), static_cast<int64_t>(*size), tqFile_));
        break;
      }
      const Bytes& data = reply.Data();
      received += data.size();
      // Checked before writing, so bytes beyond the announced size are not stored. With 1000
      // announced and 900 received, a block of 200 fails here.
      if (size && received > *size)
        throw ECommandException(
            Fmt("The device sent more than the %d bytes it announced for %s", static_cast<int64_t>(*size), tqFile_));
      stream_->write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
      if (!*stream_) throw EFileError(Fmt("Cannot write file \"%s\"", pcFile_));
      if (size) UpdateProgress("P", {static_cast<int64_t>(received)});
    }
    if (reply.SeqSet())
      request.SetSeq(reply.Seq());
    else
      request.ClearSeq();
    // The end-of-file reply is acknowledged as well; the answer's code is not examined.
    SendAndWait(request, replyTimeoutMs_, kDefaultRetries, &reply);
    // Runs before FinishWithStream, so damaged data raises an error instead of becoming the
    // result.
    CheckReceived();
  } catch (...) {
    ReleaseStream();
    throw;
  }
  FinishWithStream();
}

// A file is read back through a second stream because its own was opened for writing only; the
// flush makes the written bytes visible to it. Other streams are read from the start and their
// read position is put back.
Bytes TStreamCommand::ReceivedBytes() {
  stream_->flush();
  if (!pcFile_.empty() && std::dynamic_pointer_cast<std::fstream>(stream_)) {
    std::ifstream in(pcFile_, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const auto at = stream_->tellg();
  stream_->seekg(0, std::ios::beg);
  Bytes out((std::istreambuf_iterator<char>(*stream_)), std::istreambuf_iterator<char>());
  stream_->clear();
  stream_->seekg(at < 0 ? std::streampos(0) : at);
  return out;
}

// An announced size has already been checked by the receive loop, so the block structure is
// examined only when there was none.
void TGetRecording::CheckReceived() {
  if (AnnouncedSize()) return;
  const std::string fault = BlockChainFault(ReceivedBytes());
  if (!fault.empty()) throw ECommandException(Fmt("The data read from %s is damaged: %s", tqFile_, fault));
}

void TStreamCommand::SendStream() {
  try {
    OpenStream(TOpenMode::Read);
    stream_->seekg(0, std::ios::end);
    const auto end = stream_->tellg();
    // A caller's stream is sent from its beginning, wherever it was positioned.
    stream_->seekg(0, std::ios::beg);
    const int64_t size = end < 0 ? 0 : static_cast<int64_t>(end);
    const int64_t blocks = size / static_cast<int64_t>(kBlockSize) + 1;
    UpdateProgress(">M", {blocks, "Sending file...;" + ShownName()});
    TPDU request(RequestCode(TPDUCode::pcSendFile));
    request.SetData(AsciiBytes(tqFile_));
    TPDU reply = SendAndWait(request, replyTimeoutMs_);
    request.SetCode(TPDUCode::pcData);
    int counter = 0;
    Bytes block(kBlockSize);
    size_t got = 0;
    // Each pass first checks the reply to the previous request, so no block goes out unless the
    // one before was acknowledged. A file of two full blocks and 10 bytes takes four passes: two
    // full blocks, 10 bytes, then an empty read that sends pcEof. An empty file sends pcEof at
    // once.
    do {
      request.ClearSeq();
      CheckResponseCode(reply, TPDUCode::pcAck);
      stream_->read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(kBlockSize));
      got = static_cast<size_t>(stream_->gcount());
      // A short read sets the fail bit along with the end bit; clearing them keeps the stream
      // usable afterwards.
      if (stream_->eof()) stream_->clear();
      request.SetData(Bytes(block.begin(), block.begin() + static_cast<long>(got)));
      if (got == 0) request.SetCode(TPDUCode::pcEof);
      // An acknowledge the device sent twice does not answer the next block.
      TPDU previous = std::move(reply);
      reply = SendAndWait(request, replyTimeoutMs_, kDefaultRetries, &previous);
      ++counter;
      UpdateProgress("P", {counter});
    } while (got > 0);
    // The loop ends before checking the reply to pcEof, so that is done here.
    CheckResponseCode(reply, TPDUCode::pcAck);
  } catch (...) {
    ReleaseStream();
    throw;
  }
  FinishWithStream();
}

void TGetFile::Execute() { ReceiveStream(); }

void TSendFile::Execute() { SendStream(); }

void TDownloadFirmware::Execute() {
  OpenStream(TOpenMode::Read);
  // From here stream_ is the memory image, so the opened file is reachable only through the local
  // pointer and both exits below must close it themselves.
  TStreamPtr file = std::move(stream_);
  auto image = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
  stream_ = image;
  SetStatus("Calculate image checksum...");
  auto invalid = [](const std::string& why) {
    return ECommandAbortException(Fmt("Invalid firmware image file.\r\n%s", why));
  };
  try {
    file->seekg(0, std::ios::end);
    const int64_t fileSize = static_cast<int64_t>(file->tellg());
    file->seekg(0, std::ios::beg);
    uint8_t header[kHeaderSize];
    file->read(reinterpret_cast<char*>(header), kHeaderSize);
    if (file->gcount() != static_cast<std::streamsize>(kHeaderSize)) throw EFileError("Stream read error");
    // The image length is stored little-endian at offset 8 of the header and counts the header
    // itself.
    const uint32_t length = Le32(header + 8);
    // The length must cover the header and lie inside the file.
    if (length < kHeaderSize)
      throw invalid(Fmt("The image length %d is shorter than the %d-byte header", length, kHeaderSize));
    if (static_cast<int64_t>(length) > fileSize) throw invalid("Stream read error");
    file->seekg(0, std::ios::beg);
    uint32_t sum = 0;
    Bytes block(kBlockSize);
    uint32_t left = length;
    // Copies exactly the stated length, so bytes after it in the file are neither summed nor sent.
    // The sum wraps modulo 2^32.
    while (left > 0) {
      const size_t n = std::min<size_t>(left, kBlockSize);
      file->read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(n));
      if (file->gcount() != static_cast<std::streamsize>(n)) throw invalid("Stream read error");
      for (size_t i = 0; i < n; ++i) sum += block[i];
      image->write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
      left -= static_cast<uint32_t>(n);
    }
    // The sum follows the image least significant byte first: 0x00012345 is appended as 45 23 01
    // 00, making the transfer four bytes longer than the stated length.
    const uint8_t tail[4] = {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                             static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24)};
    image->write(reinterpret_cast<const char*>(tail), 4);
    image->seekg(0, std::ios::beg);
  } catch (...) {
    if (auto f = std::dynamic_pointer_cast<std::fstream>(file)) f->close();
    ReleaseStream();
    throw;
  }
  if (auto f = std::dynamic_pointer_cast<std::fstream>(file)) f->close();
  file.reset();
  SendStream();
}

}  // namespace tavrilon
