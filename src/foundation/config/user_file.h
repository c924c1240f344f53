// Writing a file the user named so that it stays what it was.  The new
// content is written in full first, readable by the user alone from its first
// instant (a file without a name in the file's folder, or one made there for
// the user alone), and only then becomes the file.  A symbolic link is
// written through to the file it points to (through further links, there yet
// or not); a name that becomes a link while the content is written is refused,
// up to the last look at the name just before the content is renamed over it
// (a link put there in the instant after that look is replaced itself: the
// file it leads to is never written).
//
// The file is replaced by the new content (renamed over) when that keeps all
// it is: the content is given the file's owner, group and permissions.  Where
// replacing would lose something of it (its folder may not be written, it is
// no regular file, it has other names, an access list or other extended
// attributes, or its owner, group or permissions cannot be given to the new
// content, as on a disk that keeps no Unix permissions), the content is
// written into the file itself, once its disk holds room for all of it.  A new
// file gets the permissions any new file of the user's gets.  No open of the
// file waits: a FIFO put at the name between the look and the open is refused
// rather than waited on, as is anything else found there then.
//
// One save of a file at a time, in this program and in any other running:
// a save holds a lock on the file from its reading (TUserFileLock) to its
// commit.  A save waits a few seconds at most for another program's save of
// the file (kUserFileLockWait); past that it is refused as "in use" and
// changes nothing, so that it can be tried again.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

// A user's file that could not be written: the file, or its folder where the
// folder is what refused, with the system's error number.
class EUserFile : public std::runtime_error {
 public:
  EUserFile(std::string path, int error, bool folder = false);
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }
  bool Folder() const { return folder_; }

 private:
  std::string path_;
  int error_;
  bool folder_;
};

// The longest a save waits for another program's (or thread's) save of the
// same file.
inline constexpr std::chrono::milliseconds kUserFileLockWait{5000};

// Holds the saves of one file (any process's) back while it lives: a save
// that reads the file first and writes it again takes it before it reads.
// Waits for a save of the file going on, kUserFileLockWait at most, calling
// the waiting hook (SetUserFileLockWaiting) meanwhile; past it, or when the
// hook answers false, raises EUserFile (EWOULDBLOCK: in use; ECANCELED) and
// holds nothing.  A lock of a file this thread holds already is taken at
// once and holds nothing of its own: no thread waits for itself.  A file the
// system cannot lock (a FIFO, a device, a disk without locks) is saved
// without.
class TUserFileLock {
 public:
  // The file `name` stands for, links followed (none when they go round).
  explicit TUserFileLock(const std::string& name);
  ~TUserFileLock();
  TUserFileLock(const TUserFileLock&) = delete;
  TUserFileLock& operator=(const TUserFileLock&) = delete;
  const std::string& File() const { return file_; }

 private:
  friend class TUserFileWrite;
  struct Resolved {};
  TUserFileLock(const std::string& file, Resolved);
  void Take();
  enum class Taken { kLocked, kMine, kNone };
  // Locks `fd` (the file or its folder): kMine when this thread holds it
  // already, kNone when the system locks nothing there.  Raises as the
  // constructor tells, all released.
  Taken Wait(int fd);
  void Release();

  std::string file_;
  int fileFd_ = -1, folderFd_ = -1;
  // The files (device, inode) this lock holds for its thread.
  std::vector<std::pair<unsigned long long, unsigned long long>> held_;
};

// Called again and again on the thread that waits for a file's lock (the
// file's name given), ten times a second at least, until the lock is taken or
// kUserFileLockWait is over; answering false gives the wait up (ECANCELED).
// Called once more with an empty name when such a wait is over.
// One hook for the process (the program's shows a window with Cancel when
// the window thread waits); none: the wait only ends by its time.
void SetUserFileLockWaiting(std::function<bool(const std::string& file)> waiting);

class TUserFileWrite {
 public:
  // Makes the place the new content is written to: beside the file, or, when
  // the file's folder refuses new files, in a place of its own (the folder of
  // temporary files, else the memory).  Raises EUserFile when the links go
  // round, the folder is not there, or the folder refuses and the file is not
  // there either.
  explicit TUserFileWrite(const std::string& name);
  // Removes the new content unless it became the file.
  ~TUserFileWrite();
  TUserFileWrite(const TUserFileWrite&) = delete;
  TUserFileWrite& operator=(const TUserFileWrite&) = delete;

  // The file the name stands for (links followed).
  const std::string& File() const { return file_; }
  // The new content's descriptor, open for reading and writing; it is empty.
  int Descriptor() const { return fd_; }
  // A name that opens the new content itself, whatever is put at any name
  // meanwhile (for a library that writes a file by name).
  const std::string& Staged() const { return staged_; }

  // The written content becomes the file's, under `held` (a lock on the file
  // taken before it was read) or a lock taken now.  Where the file is a FIFO
  // or a device that takes its content as a stream and `waiting` is given,
  // the content goes to it on a thread of its own while `waiting` is called
  // again and again on this one: when it answers false, the writing stops and
  // Commit answers false.  Raises EUserFile when it cannot; a file replaced,
  // or one whose disk lacks room, then is as it was.  Once it answered true
  // the new content is the file's and a further Commit does nothing.
  // Without `waiting`, a commit on the program's window thread waits as
  // UserFileStreamWaiting() says.
  bool Commit(TUserFileLock* held = nullptr, const std::function<bool()>& waiting = {});

 private:
  // The steps of a commit.
  // What is at the file's name now (nothing: st_mode 0); a link is refused.
  struct stat LookAtFile() const;
  // Gives the new content the file's owner, group and permissions (a new
  // file's where there is none); answers whether renaming it over the file
  // keeps all the file is.
  bool ReplacingKeepsTheFile(const struct stat& there, const struct stat& content);
  // Writes the content into the file itself; false when `waiting` stopped it.
  bool WriteIntoFile(const struct stat& there, const struct stat& content, const std::function<bool()>& waiting);
  // Renames the content over the file, refusing a name that became a link.
  void ReplaceFile(const struct stat& there, const struct stat& content);

  // The new content was just made (told to the tests' seam).
  void Made();
  // Closes the new content, and removes its name when it has one of its own.
  void Discard();
  std::string file_, staged_;
  int fd_ = -1;
  std::string name_;       // the new content's name beside the file, when it has one
  int folderRefused_ = 0;  // the error the file's folder gave, 0 when none
};

// The EFileError telling the user why `name` was not written: its folder
// refused, it is in use by another program, or the system's reason.
EFileError UserFileError(const EUserFile& e, const std::string& name);

// A user's file written piece by piece, as TUserFileWrite writes it: each
// piece goes to the new content as it comes, so that an export of any size is
// never held in memory.  Failures raise EFileError naming the file, or its
// folder where the folder refused, with the system's reason.
class TUserFileStream {
 public:
  explicit TUserFileStream(const std::string& name);
  ~TUserFileStream();
  TUserFileStream(const TUserFileStream&) = delete;
  TUserFileStream& operator=(const TUserFileStream&) = delete;

  void Write(std::string_view bytes);
  // Appends the whole content of the file open at `fd`, from its start.
  void WriteFileContent(int fd);
  // The content becomes the file's (TUserFileWrite::Commit): false when
  // `waiting` stopped its hand-over to a FIFO or a device.
  bool Commit(TUserFileLock* held = nullptr, const std::function<bool()>& waiting = {});

 private:
  [[noreturn]] void Failed(const EUserFile& e) const;
  std::string name_;
  std::unique_ptr<TUserFileWrite> file_;
};

// Writes `data` as the whole content of the user's file `name`, as
// TUserFileWrite does, under `held` when given.  A failure raises EFileError
// naming the file, or its folder where the folder refused; a hand-over to a
// FIFO or a device stopped by the user raises one that says so.
void SaveUserFile(const std::string& name, ByteSpan data, TUserFileLock* held = nullptr);

// Private room for content a library writes by name before it goes to a
// user's file: a file without a name in the folder of temporary files, else
// in the memory, readable by the user alone.  -1 with errno when there is none.
int PrivateTemporary();

// Who waits while a save on the program's window thread hands its content to
// a FIFO or a device at its reader's pace, when the save brings no waiting of
// its own: made for the file (links followed) once the hand-over takes a
// while, then called again and again on the window thread until the content
// is in; it answers false to stop it.  The program makes it a progress window
// with Cancel; unset, such a save waits for its reader.
using TUserFileWaitingMaker = std::function<std::function<bool()>(const std::string& file)>;
TUserFileWaitingMaker& UserFileStreamWaiting();

// Seams for tests: each call that gives the new content a mode or an owner
// ("fchmod", "fchown"), and the making of a file without a name ("O_TMPFILE"),
// asks `fail` first, which answers an error number to take as the call's
// answer (0: make the call); `step` is told each step of a save as it is
// reached ("staged": the new content just made, before any other call, `name`
// a name that opens it (Staged());
// "linked": it has its name beside the file, just before it becomes the file;
// "commit": a commit begins, `name` the file;
// "opening": the file is about to be opened to be written into, `name` the file).
struct TUserFileSeams {
  std::function<int(const char* call)> fail;
  // The lock wait in place of kUserFileLockWait, when above zero.
  std::chrono::milliseconds lockWait{0};
  std::function<void(const char* step, const std::string& name)> step;
};
TUserFileSeams& UserFileSeams();

}  // namespace tavrilon
