// Writing a file the user named so that it stays what it was.  The new
// content is written in full under a name of its own first, readable by the
// user alone, and only then becomes the file.  A symbolic link is written
// through to the file it points to (through further links, there yet or not).
//
// The file is replaced by the new content (renamed over) when that keeps all
// it is: the content is given the file's owner, group and permissions.  Where
// replacing would lose something of it (its folder may not be written, it is
// no regular file, it has other names, an access list or other extended
// attributes, or its owner or group cannot be given away by this user), the
// content is written into the file itself, once its disk holds room for all
// of it.  A new file gets the permissions any new file of the user's gets.
#pragma once

#include <stdexcept>
#include <string>

#include "foundation/bytes.h"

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

class TUserFileWrite {
 public:
  // Makes the place the new content is written to: beside the file, or, when
  // the file's folder refuses new files, in a private folder of its own.
  // Raises EUserFile when the links go round, the folder is not there, or the
  // folder refuses and the file is not there either.
  explicit TUserFileWrite(const std::string& name);
  // Removes the new content unless it became the file.
  ~TUserFileWrite();
  TUserFileWrite(const TUserFileWrite&) = delete;
  TUserFileWrite& operator=(const TUserFileWrite&) = delete;

  // The file the name stands for (links followed).
  const std::string& File() const { return file_; }
  // Where the new content is to be written, by name; it is there and empty.
  const std::string& Staged() const { return staged_; }

  // The written content becomes the file's.  Raises EUserFile when it cannot;
  // a file replaced, or one whose disk lacks room, then is as it was.
  void Commit();

 private:
  std::string file_, staged_;
  // A private folder holding the new content, when the file's folder refused it.
  std::string privateFolder_;
  int folderRefused_ = 0;  // the error the file's folder gave, 0 when none
  unsigned newMode_ = 0;   // the permissions a new file gets here
};

// Writes `data` as the whole content of the user's file `name`, as
// TUserFileWrite does.  A failure raises EFileError naming the file.
void SaveUserFile(const std::string& name, ByteSpan data);

}  // namespace tavrilon
