// Fuzz target: reading a persistent object stream into an existing object and
// into a new registered object.  Damaged input must raise a stream error and
// leave the object as it was; accepted input must save back to a stream that
// reads to the same object.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include "foundation/config/collection.h"
#include "foundation/config/persistent.h"
#include "fuzz_font.h"

namespace tavrilon::fuzz {

// Element type of FuzzThing's Items collection. It has a font of its own, so a stream can nest
// objects two levels below the root.
class FuzzItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Width MEMBER width)
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(tavrilon::fuzz::FuzzFont* Font READ Font CONSTANT)

 public:
  // Font has no WRITE accessor, so the property system cannot swap the pointer. The font stays a
  // member of its owner and can only be changed in place.
  FuzzFont* Font() { return &font; }
  int width = 0;
  QString caption;
  FuzzFont font;
};

class FuzzThing : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(short Small MEMBER small)
  Q_PROPERTY(qint64 Big MEMBER big)
  Q_PROPERTY(QString Name MEMBER name)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(float Single MEMBER single)
  Q_PROPERTY(bool Enabled MEMBER enabled)
  Q_PROPERTY(TKind Kind MEMBER kind)
  Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(tavrilon::fuzz::FuzzFont* Font READ Font CONSTANT)
  Q_PROPERTY(tavrilon::TVECollection* Items READ Items CONSTANT)

 public:
  enum TKind { tkNone, tkShock, tkClimate };
  Q_ENUM(TKind)
  enum TOption { opA = 1, opB = 2, opC = 4 };
  Q_DECLARE_FLAGS(TOptions, TOption)
  Q_FLAG(TOptions)

  FuzzFont* Font() { return &font; }
  TVECollection* Items() { return &items; }
  TOptions Options() const { return options; }
  void SetOptions(TOptions o) { options = o; }

  int count = 0;
  short small = 0;
  qint64 big = 0;
  QString name;
  double ratio = 0;
  float single = 0;
  bool enabled = false;
  TKind kind = tkNone;
  TOptions options;
  QStringList lines;
  FuzzFont font;
  TVEOwnedCollection<FuzzItem> items;
};

}  // namespace tavrilon::fuzz

using tavrilon::Bytes;
using tavrilon::ByteSpan;
using tavrilon::fuzz::FuzzThing;

namespace {

// Aborts instead of throwing, so a failed check cannot be swallowed by the EStreamError handlers
// below and ends the fuzz run.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Compares saved bytes rather than fields: loaded is saved, read into a fresh object, and that
// object must save to the same bytes.
void ExpectStable(const FuzzThing& loaded) {
  Bytes saved = tavrilon::SavePersistentToStream(loaded);
  FuzzThing again;
  tavrilon::LoadPersistentFromStream(saved, again);
  Check(tavrilon::SavePersistentToStream(again) == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer calls this function many times in one process, and the static initializer registers
  // the class on the first call only.
  static const bool registered = [] {
    tavrilon::RegisterPersistentClass<FuzzThing>();
    return true;
  }();
  (void)registered;
  ByteSpan input(data, size);

  FuzzThing target;
  // The object starts away from its defaults, so a failed load that merely reset it would also
  // differ from the bytes in before.
  target.count = 3;
  target.name = "before";
  target.items.Add();
  Bytes before = tavrilon::SavePersistentToStream(target);
  try {
    tavrilon::LoadPersistentFromStream(input, target);
    ExpectStable(target);
  } catch (const tavrilon::EStreamError&) {
    Check(tavrilon::SavePersistentToStream(target) == before);
  }

  try {
    // This overload makes the object itself. made owns it, and thing is only a borrowed view that
    // must not outlive made.
    std::unique_ptr<QObject> made = tavrilon::LoadPersistentFromStream(input);
    auto* thing = qobject_cast<FuzzThing*>(made.get());
    Check(thing != nullptr);
    ExpectStable(*thing);
  } catch (const tavrilon::EStreamError&) {
  }
  return 0;
}

#include "read_persistent.moc"
