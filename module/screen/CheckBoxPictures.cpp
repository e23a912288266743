/*
 * Builds the 16×16 check-box pictures pixel by pixel and paints them into grid cells.
 * MakeCheckPicture starts from an olive image and draws over it, so whatever stays olive is
 * see-through. The title picture turns that olive into real transparency, while DrawCheckPicture
 * recolours it on a copy, so one stored picture serves cells of different colours.
 */
#include "screen/CheckBoxPictures.h"

#include <QBrush>
#include <QPainter>
#include <QRect>

namespace fcm52000::screen {

namespace {

constexpr int kSize = 16;

const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

void hLine(QImage &image, int row, int fromColumn, int toColumn, const QColor &colour)
{
    for (int column = fromColumn; column <= toColumn; ++column)
        image.setPixelColor(column, row, colour);
}

void vLine(QImage &image, int column, int fromRow, int toRow, const QColor &colour)
{
    for (int row = fromRow; row <= toRow; ++row)
        image.setPixelColor(column, row, colour);
}

// Draws the tick as horizontal runs, both end columns included. Row 6, for example, needs two
// runs, column 4 and columns 8 to 10, because the arms only join at row 8.
void drawCheckMark(QImage &image, const QColor &colour)
{
    hLine(image, 4, 10, 10, colour);
    hLine(image, 5, 9, 10, colour);
    hLine(image, 6, 4, 4, colour);
    hLine(image, 6, 8, 10, colour);
    hLine(image, 7, 4, 5, colour);
    hLine(image, 7, 7, 9, colour);
    hLine(image, 8, 4, 8, colour);
    hLine(image, 9, 5, 7, colour);
    hLine(image, 10, 6, 6, colour);
}

} // namespace

QColor CheckPictureTransparent()
{
    return QColor(128, 128, 0);
}

QImage MakeCheckPicture(CheckPicture kind)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(CheckPictureTransparent());
    hLine(image, 2, 2, 11, kBlack);
    vLine(image, 2, 3, 11, kBlack);
    vLine(image, 13, 1, 13, kSilver);
    hLine(image, 13, 1, 12, kSilver);
    const QColor inside = kind == CheckPicture::CheckGrayed ? kSilver : kWhite;
    for (int row = 3; row <= 11; ++row)
        hLine(image, row, 3, 11, inside);
    // The mark goes on last, since filling the inside would cover it.
    if (kind == CheckPicture::Check)
        drawCheckMark(image, kBlack);
    else if (kind == CheckPicture::CheckGrayed)
        drawCheckMark(image, kGrey);
    return image;
}

QPixmap CheckTitlePicture()
{
    // The alpha channel is needed before pixels can be cleared. Opaque pixels carry alpha 255, as
    // rgb() does, so a plain comparison finds the olive ones.
    QImage picture = MakeCheckPicture(CheckPicture::Check).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = CheckPictureTransparent().rgb();
    for (int row = 0; row < picture.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(row));
        for (int column = 0; column < picture.width(); ++column) {
            if (line[column] == transparent)
                line[column] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(picture);
}

void DrawCheckPicture(QPainter *painter, const QRect &cellRect, const QBrush &brush,
                      const QImage &picture)
{
    painter->fillRect(cellRect, brush);
    const QColor background = brush.color();
    const QRgb transparent = CheckPictureTransparent().rgb();
    // Writing through scanLine() detaches the copy from the shared pixels, so the caller's picture
    // keeps its olive.
    QImage copy = picture.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < copy.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(row));
        for (int column = 0; column < copy.width(); ++column) {
            if (line[column] == transparent)
                line[column] = background.rgb();
        }
    }
    // A cell 12 pixels high gets the top 12 rows; source and target have equal sizes, so nothing
    // is stretched.
    const int height = qMin(copy.height(), cellRect.height());
    const QRect source(0, 0, copy.width(), height);
    const QRect target(cellRect.left() + 2, cellRect.top(), copy.width(), height);
    painter->drawImage(target, copy, source);
}

} // namespace fcm52000::screen
