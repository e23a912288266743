#pragma once
// The 16×16 check-box pictures of the item grids and the one routine that draws them into a
// grid cell. Olive is the pictures' transparent colour: it takes the cell's brush colour.

#include <QColor>
#include <QImage>
#include <QPixmap>

class QBrush;
class QPainter;
class QRect;

namespace fcm52000::screen {

enum class CheckPicture { Uncheck, Check, CheckGrayed };

// Olive (128, 128, 0), the colour that drawing replaces by the brush.
QColor CheckPictureTransparent();

// The picture, pixel for pixel: frame, shadow, inside and (checked pictures) the check mark.
QImage MakeCheckPicture(CheckPicture kind);

// The checked picture with olive made transparent: the title of the check-box columns.
QPixmap CheckTitlePicture();

// Fills the cell with `brush` (hiding the flag's letter) and copies `picture` unscaled to
// 2 pixels right of the cell's left edge at its top, as high as the cell allows, olive pixels
// replaced by the brush colour.
void DrawCheckPicture(QPainter *painter, const QRect &cellRect, const QBrush &brush,
                      const QImage &picture);

} // namespace fcm52000::screen
