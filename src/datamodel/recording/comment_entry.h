// A user remark on the graph: a remarked point (time and value), the label's
// offset from it as fractions of a reference drawing size, and its text.
// Remarks are chained with each other and owned by the recording store.
#pragma once

#include <string>

#include "datamodel/recording/entry_types.h"
#include "foundation/geometry.h"

namespace tavrilon {

class TCommentEntry {
 public:
  TCommentEntry() = default;

  double rX() const { return x_off_; }
  double rY() const { return y_off_; }
  void SetrX(double v) { x_off_ = v; }
  void SetrY(double v) { y_off_ = v; }
  TDateTime X() const { return x_; }
  void SetX(TDateTime v) { x_ = v; }
  double Y() const { return y_; }
  void SetY(double v) { y_ = v; }
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetWidth(int32_t v) { width_ = v; }
  void SetHeight(int32_t v) { height_ = v; }
  TPoint Pos() const { return pos_; }
  void SetPos(TPoint p) { pos_ = p; }
  TPoint DPos() const { return dpos_; }
  void SetDPos(TPoint p) { dpos_ = p; }
  bool InView() const { return in_view_; }
  void SetInView(bool v) { in_view_ = v; }
  TPoint Area() const { return area_; }
  // Stores the reference size and applies it as print area.
  void SetArea(TPoint p);
  // Label offsets in pixels of the reference size.
  void SetdX(int32_t v);
  void SetdY(int32_t v);
  // DPos = Pos + offsets scaled to `p` (rounded, halves to even).
  void SetPrintArea(TPoint p);

  TCommentEntry* GetNext() const { return next_; }
  TCommentEntry* GetPrev() const { return prev_; }

  // "COMMENT: " and the text, in every format.
  std::string ToString(TEntryStringFormat fmt = TEntryStringFormat::sfPlain) const;
  // Appends a 75-byte record to a REM block of version 2 (makes `bv` one when
  // empty); false, with `bv` unchanged, when `bv` holds another kind of block.
  bool ToBlockValue(Tblock_value& bv) const;

 private:
  friend class TTRDataDB;
  TCommentEntry* next_ = nullptr;
  TCommentEntry* prev_ = nullptr;
  double x_off_ = 0.1;
  double y_off_ = -0.1;
  TDateTime x_ = 0;
  double y_ = 0;
  std::string text_;
  int32_t width_ = 0, height_ = 0;
  TPoint pos_, dpos_;
  bool in_view_ = false;
  TPoint area_{800, 600};
};

// Size of a remark record of a REM block of version 2.
inline constexpr int kRemRecordSize = 75;
// Most characters of a remark's text in a record.
inline constexpr int kRemTextMax = 42;

}  // namespace tavrilon
