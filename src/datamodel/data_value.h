// Value objects: the structured values some data items carry (a block header, a
// measurement with its time stamp, a remark, a schedule condition, ...).  An
// item holds its value object through a shared reference.
#pragma once

#include <memory>
#include <string>

#include "datamodel/data_block_header.h"
#include "datamodel/data_item_type.h"
#include "datamodel/value.h"

namespace tavrilon {

class TDataValue {
 public:
  virtual ~TDataValue() = default;
  virtual TValue GetData() const { return data_; }
  virtual void SetData(const TValue& v) { data_ = v; }
  virtual TDataItemType DefaultItemType() const { return DIT_UnknownItemType; }
  virtual std::string ToString() const { return GetData().ToString(); }

 protected:
  TValue data_;
};

// Value of a DIT_BlockHeader item.
class TBlockHeaderDataValue : public TDataValue {
 public:
  TDataItemType DefaultItemType() const override { return DIT_BlockHeader; }
  std::string ToString() const override { return header_.ToString(); }

  std::string GetBlockType() const { return header_.BlockType(); }
  uint8_t GetBlockVersion() const { return header_.BlockVersion(); }
  int32_t GetBlockLength() const { return header_.BlockLength(); }
  void SetBlockType(std::string_view t) { header_.SetBlockType(t); }
  void SetBlockVersion(uint8_t v) { header_.SetBlockVersion(v); }
  void SetBlockLength(int32_t l) { header_.SetBlockLength(l); }
  const TDataBlockHeader& Header() const { return header_; }

 private:
  TDataBlockHeader header_;
};

}  // namespace tavrilon
