// The program's own pictures, drawn at run time.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tavrilon {

enum class TActionImage { aiOpen, aiReadData, aiLoadParameters, aiPort, aiFlag };

// The splash background: 0 "transport", 1 "post", 2 "wing".
QPixmap SplashPicture(int index, QSize size);
// The start window's "Loading" artwork.
QPixmap LoadingPicture(QSize size);
// The picture of a start-page tile (TStartTile order).
QPixmap StartTilePicture(int tile, QSize size);
// The program's icon (its windows' title bars and the task bar), in the
// usual icon sizes.
QIcon ProgramIcon();
// A 20 x 20 action image.
QIcon ActionIcon(TActionImage image);
// The flag of a language id (1033 English, 1031 German, 1053 Swedish, 1034
// Spanish, 1040 Italian; English for any other id).
QPixmap LanguageFlag(int languageId, QSize size = QSize(20, 14));

}  // namespace tavrilon
