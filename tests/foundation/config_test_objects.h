// Small Qt objects whose properties the persistence tests save and load.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "foundation/config/collection.h"
#include "foundation/config/persistent.h"

namespace tavrilon::test {

// A nested object, saved under dotted names such as Font.Size. Its starting values differ from
// those the tests save, so a property that was not loaded shows.
class TestFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER name)
  Q_PROPERTY(int Size MEMBER size)

 public:
  QString name = "Arial";
  int size = 8;
};

// One element of the collection, saved under its index, as in Items.0.Width.
class TestItem : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Width MEMBER width)
  Q_PROPERTY(QString Caption MEMBER caption)

 public:
  int width = 0;
  QString caption;
};

using TestItems = TVEOwnedCollection<TestItem>;

// Holds an inherited property, which a save of declared properties leaves out.
class TestBase : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER tag)

 public:
  int tag = 0;
};

// Has properties of many kinds, so one round trip covers them together. Font and Items have no
// setter: loading must fill the objects already there. The two Log names share a beginning for the
// include and exclude patterns.
class TestSettings : public TestBase {
  Q_OBJECT
  Q_PROPERTY(int Count2 MEMBER count2)
  Q_PROPERTY(bool Enabled MEMBER enabled)
  Q_PROPERTY(TMode Mode MEMBER mode)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(bool LogRxPDU MEMBER logRx)
  Q_PROPERTY(bool LogTxPDU MEMBER logTx)
  Q_PROPERTY(int Hidden MEMBER hidden STORED false)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(tavrilon::test::TestFont* Font READ Font CONSTANT)
  Q_PROPERTY(tavrilon::TVECollection* Items READ Items CONSTANT)

 public:
  // Q_ENUM below makes the names known to the meta-object, so a mode can be stored as text such as
  // mdManual.
  enum TMode { mdOff, mdAuto, mdManual };
  Q_ENUM(TMode)

  TestFont* Font() { return &font; }
  TVECollection* Items() { return &items; }

  int count2 = 0;
  bool enabled = false;
  TMode mode = mdOff;
  double ratio = 0;
  QString caption;
  bool logRx = false, logTx = false;
  int hidden = 0;
  QStringList lines;
  TestFont font;
  TestItems items;
};

// The small object of the fixed stream bytes.
class TSmallThing : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(QString Name MEMBER name)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(bool Enabled MEMBER enabled)
  Q_PROPERTY(TKind Kind MEMBER kind)

 public:
  enum TKind { tkNone, tkShock, tkClimate };
  Q_ENUM(TKind)

  int count = 0;
  QString name;
  double ratio = 0;
  bool enabled = false;
  TKind kind = tkNone;
};

// An object with a float that is always stored and a defined property "Extra"
// whose content is a nested TSmallThing.
class TDefinedThing : public QObject, public IVEDefinedProperties {
  Q_OBJECT
  Q_CLASSINFO("NoDefault", "Level")
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(double Level MEMBER level)

 public:
  void WriteDefinedProperties(TVEWriter& w) const override;
  bool IsDefinedProperty(const std::string& name) const override;
  // Reads the value from the stream at once and returns a function that attaches it later. The
  // object given to that function must be a TDefinedThing, as it is cast unchecked.
  std::function<void(QObject&)> ReadDefinedProperty(const std::string& name,
                                                    TVEReader& r) const override;

  int count = 0;
  double level = 0;
  std::shared_ptr<TSmallThing> extra;  // stored when present
};

}  // namespace tavrilon::test
