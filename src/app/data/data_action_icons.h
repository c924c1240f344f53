// The pictures of the data window's actions (20 x 20), by image index.
#pragma once

#include <QIcon>

namespace tavrilon {

QIcon DataActionIcon(int image);

}  // namespace tavrilon
