// A print into a file the user chose: the document is written under a
// unique name of its own beside the file, and becomes the file only when the
// print went through.  No other file is touched: not the file until then,
// nor anything else in its folder.  A symbolic link is written through to
// the file it points to, and a file printed over keeps its permissions, its
// owner and its group.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

class QPrinter;

namespace tavrilon {

// A file a print could not write, named, with the reason.
class EPrintFile : public std::runtime_error {
 public:
  EPrintFile(const QString& file, const QString& reason);
};

class TPrintFileTarget {
 public:
  // Points a printer that prints into a file at a new unique file beside it;
  // a printer for anything else is left alone.  Raises EPrintFile when no
  // file can be made in that folder.
  explicit TPrintFileTarget(QPrinter& printer);
  // Puts the file's name back on the printer and removes the unique file
  // unless it was committed.
  ~TPrintFileTarget();
  TPrintFileTarget(const TPrintFileTarget&) = delete;
  TPrintFileTarget& operator=(const TPrintFileTarget&) = delete;

  // The written document becomes the chosen file (replacing it, with the
  // file's permissions, owner and group).  A file whose owner or group this
  // user cannot give away is not replaced but written into, once room for
  // the whole document is held on its disk.  Raises EPrintFile when it
  // cannot, or when the document was cut short (a full disk), which then
  // leaves the file as it was.
  void Commit();
  const QString& Written() const { return temp_; }

 private:
  QPrinter& printer_;
  // The name chosen, and the file it stands for (a link followed).
  QString target_, file_, temp_;
};

}  // namespace tavrilon
