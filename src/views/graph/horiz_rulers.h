// Horizontal ruler lines that the user lays over the graph to read values.
// Each ruler keeps a value on the scale that the two mapping callbacks serve
// (the graph wires them to its acceleration axis, in G), so a ruler stays at
// its value when the graph rescales.
//
// The lines are drawn in an overlay over the graph's cached picture: moving or
// showing a ruler only stores the new state, marks whether the line is on the
// overlay (`Drawn`) and asks the owner to repaint the overlay through
// `OnChange`; the owner's overlay paint calls DrawLines/DrawLine.
#pragma once

#include <functional>
#include <vector>

class QPainter;

namespace tavrilon {

class THorizRulers {
 public:
  // Pixel (y) to scale value, and scale value to pixel.
  using TPosToScale = std::function<double(int y)>;
  using TScaleToPos = std::function<int(double s)>;

  struct TRuler {
    double value = 0;      // on the scale of the callbacks
    bool visible = false;
    bool drawn = false;    // the line is on the overlay
  };

  THorizRulers() = default;

  // Appends a ruler with value 0, hidden and not drawn; returns its index.
  int AddRuler();
  // False for a negative index; otherwise removes ruler i (later rulers move
  // down by one) and answers true.  An index at or beyond the count raises
  // EListError, as every other operation on a wrong index does.
  bool Delete(int i);

  int RulerCount() const { return static_cast<int>(rulers_.size()); }
  // ScaleToPos of the stored value.
  int GetPosition(int i) const;
  // Nothing when `y` is the current position; otherwise the value becomes
  // PosToScale(y) and the overlay is asked to repaint.
  void SetPosition(int i, int y);
  bool GetVisible(int i) const;
  void SetVisible(int i, bool visible);
  bool GetDrawn(int i) const;
  double GetValue(int i) const;

  // Draws ruler i from (Left, y) up to, not including, (Width, y) in a solid 1-pixel pen (black
  // with `forceBlack`, else the overlay colour) when it is visible and
  // Top <= y <= Height, and records whether it was drawn.
  void DrawLine(QPainter& painter, int i, bool forceBlack);
  // DrawLine(painter, i, true) for every ruler.
  void DrawLines(QPainter& painter);

  // The area a line is drawn in: Left and Width are the x where a line starts
  // and ends (Width is a right coordinate), Top and Height the highest and
  // lowest y at which a line is drawn (Height is a bottom coordinate).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { left_ = v; }
  void SetTop(int v) { top_ = v; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }

  const TPosToScale& PosToScale() const { return posToScale_; }
  const TScaleToPos& ScaleToPos() const { return scaleToPos_; }
  void SetPosToScale(TPosToScale f) { posToScale_ = std::move(f); }
  void SetScaleToPos(TScaleToPos f) { scaleToPos_ = std::move(f); }

  // Colour of lines drawn without forceBlack (0xRRGGBB); black unless set.
  unsigned OverlayColor() const { return overlayColor_; }
  void SetOverlayColor(unsigned rgb) { overlayColor_ = rgb; }

  // Called after a setter changed what the overlay shows.
  std::function<void()> OnChange;

 private:
  TRuler& At(int i);
  const TRuler& At(int i) const;
  // Whether ruler i lies where a line is drawn.
  bool InArea(const TRuler& r) const;
  void Changed(TRuler& r);

  std::vector<TRuler> rulers_;
  TPosToScale posToScale_;
  TScaleToPos scaleToPos_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  unsigned overlayColor_ = 0x000000;
};

}  // namespace tavrilon
