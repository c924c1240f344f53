/*
 * Turns an image index into a 20 x 20 icon. A few indexes are answered with shared pictures from
 * ActionIcon; for the others a table gives a short text and a tile colour, and the icon is painted
 * from these. Nothing is cached here, so a painted icon is drawn anew on each call.
 */
#include "app/data/data_action_icons.h"

#include <QPainter>
#include <QPixmap>

#include "app/shell/pictures.h"

namespace tavrilon {

namespace {

struct TGlyph {
  const char* text;
  QRgb color;
};

// Index -> short text on a coloured tile.
TGlyph Glyph(int image) {
  // 0, 2 and 3 have no case because DataActionIcon answers them before it asks here.
  switch (image) {
    case 1: return {"S", 0x404040};
    case 4: return {"X", 0xC00000};
    case 5: return {"Y", 0x008000};
    case 6: return {"Z", 0x0000C0};
    case 7: return {"Rh", 0x008080};
    case 9: return {"Ti", 0x806000};
    case 10: return {"GPS", 0x606060};
    case 11: return {"An", 0x800080};
    case 12: return {"60s", 0x305070};
    case 13: return {"10m", 0x305070};
    case 14: return {"1h", 0x305070};
    case 15: return {"12h", 0x305070};
    case 16: return {"24h", 0x305070};
    case 17: return {"5d", 0x305070};
    case 18: return {"10d", 0x305070};
    case 19: return {"20d", 0x305070};
    case 20: return {"40d", 0x305070};
    case 21: return {"DB", 0x305070};
    case 22: return {"+", 0x205020};
    case 23: return {"All", 0x205020};
    case 24: return {"Txt", 0xA06000};
    case 25: return {"Fr", 0x305070};
    case 26: return {"Sw", 0x606000};
    case 27: return {"mb", 0x004080};
    case 28: return {"psi", 0x004080};
    case 29: return {"°C", 0xC04000};
    case 30: return {"°F", 0xC04000};
    case 31: return {"kPa", 0x004080};
    case 32: return {"Map", 0x207020};
    case 33: return {"Flt", 0x505050};
    case 34: return {"Web", 0x205080};
    case 35: return {"A", 0xB00000};
    case 36: return {"B", 0x0070B0};
    case 37: return {"C", 0x008000};
    case 38: return {"D", 0x9000A0};
    default: return {"?", 0x808080};
  }
}

}  // namespace

QIcon DataActionIcon(int image) {
  switch (image) {
    case 0: return ActionIcon(TActionImage::aiOpen);
    case 2: return ActionIcon(TActionImage::aiReadData);
    case 3: return ActionIcon(TActionImage::aiLoadParameters);
    default: break;
  }
  // Without this test a negative index would reach the table's default and show the question mark
  // instead of a null icon.
  if (image < 0) return {};
  const TGlyph g = Glyph(image);
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The table's colours have no alpha byte; QColor ignores the alpha of a QRgb, so the tile is
  // opaque.
  p.setBrush(QColor(g.color));
  p.drawRoundedRect(QRectF(1, 1, 18, 18), 3, 3);
  QFont f("Liberation Sans Narrow");
  // Counted in characters, not UTF-8 bytes: "°C" is 2 long and gets 10 pixels, where its 3 bytes
  // would give 8.
  const int len = static_cast<int>(QString::fromUtf8(g.text).size());
  f.setPixelSize(len <= 1 ? 13 : len == 2 ? 10 : 8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString::fromUtf8(g.text));
  return QIcon(pm);
}

}  // namespace tavrilon
