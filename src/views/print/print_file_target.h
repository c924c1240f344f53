// A print into a file the user chose: the document is written under a
// unique name of its own, readable by the user alone, and becomes the file
// only when the print went through.  No other file is touched: not the file
// until then, nor anything else in its folder.  The file is written as any
// file of the user's is (TUserFileWrite): through a symbolic link, keeping
// its permissions, owner and group, and written into where replacing it
// would lose what it is.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QPrinter;

namespace tavrilon {

// A file a print could not write, named, with the reason.
class EPrintFile : public std::runtime_error {
 public:
  EPrintFile(const QString& file, const QString& reason);
  // The file's folder is what refused it.
  static EPrintFile Folder(const QString& folder, const QString& reason);
  // The user stopped the print while the document went into the file (a FIFO
  // or a device), which got only part of it.
  static EPrintFile Aborted(const QString& file);

 private:
  explicit EPrintFile(const std::string& message) : std::runtime_error(message) {}
};

class TUserFileWrite;

class TPrintFileTarget {
 public:
  // Points a printer that prints into a file at a new unique file of its
  // own; a printer for anything else is left alone.  Raises EPrintFile when
  // the file cannot be written (its folder is not there, or refuses a new
  // file).
  explicit TPrintFileTarget(QPrinter& printer);
  // Puts the file's name back on the printer and removes the unique file
  // unless it was committed.
  ~TPrintFileTarget();
  TPrintFileTarget(const TPrintFileTarget&) = delete;
  TPrintFileTarget& operator=(const TPrintFileTarget&) = delete;

  // The written document becomes the chosen file.  Raises EPrintFile when
  // it cannot, or when the document was cut short (a full disk), which then
  // leaves the file as it was.  A FIFO or a device gets the document on a
  // thread of its own while `waiting` is called on this one; when it answers
  // false the document stops there and Commit answers false.
  bool Commit(const std::function<bool()>& waiting = {});
  const QString& Written() const { return temp_; }

 private:
  QPrinter& printer_;
  // The name chosen, and where the document is written.
  QString target_, temp_;
  std::unique_ptr<TUserFileWrite> file_;
};

}  // namespace tavrilon
