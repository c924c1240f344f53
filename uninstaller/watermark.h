// The picture on the left of the wizard page: a USB plug symbol on a blue
// gradient with a removal mark, drawn here rather than loaded from a file.
#pragma once

#include <QPixmap>
#include <QSize>

namespace tavrilon::uninstaller {

QPixmap DrawWatermark(const QSize& size);

}  // namespace tavrilon::uninstaller
