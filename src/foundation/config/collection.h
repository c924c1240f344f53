// A list of owned item objects that the property persistence stores as a
// collection (item count and each item's properties).
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace tavrilon {

class TVECollection : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual int Count() const = 0;
  virtual QObject* Item(int index) const = 0;
  // Appends a new item and returns it.
  virtual QObject* Add() = 0;
  virtual void Delete(int index) = 0;
  // A new item that belongs to no collection (used to check stored data first).
  virtual std::unique_ptr<QObject> CreateItem() const = 0;
  void Clear() {
    while (Count() > 0) Delete(Count() - 1);
  }
};

// A collection of items of class T (default-constructible QObject).
template <typename T>
class TVEOwnedCollection : public TVECollection {
 public:
  using TVECollection::TVECollection;

  int Count() const override { return static_cast<int>(items_.size()); }
  T* Item(int index) const override { return items_.at(static_cast<size_t>(index)).get(); }
  T* Add() override {
    items_.push_back(std::make_unique<T>());
    return items_.back().get();
  }
  void Delete(int index) override { items_.erase(items_.begin() + index); }
  std::unique_ptr<QObject> CreateItem() const override { return std::make_unique<T>(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace tavrilon
