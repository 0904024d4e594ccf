#include "diary/DayPicture.h"

#include "common/Jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// numerator / denominator for non-negative values, halves rounded upward.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

QByteArray readFile(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

} // namespace

namespace DayPicture {

QRect FitRect(const QSize& picture, const QSize& box)
{
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 boxWidth = box.width(), boxHeight = box.height();
    if (pw <= 0 || ph <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return QRect();
    // W/H > pw/ph without division, so the comparison is exact.
    if (boxWidth * ph > pw * boxHeight) {
        const qint64 width = roundedQuotient(boxHeight * pw, ph);
        return QRect(int((boxWidth - width) / 2), 0, int(width), int(boxHeight));
    }
    const qint64 height = roundedQuotient(boxWidth * ph, pw);
    return QRect(0, int((boxHeight - height) / 2), int(boxWidth), int(height));
}

QImage FitPicture(const QImage& picture, int width, int height, QSize fullSize)
{
    QImage box(width, height, QImage::Format_RGB888);
    box.fill(Qt::white);
    const QRect target = FitRect(fullSize.isValid() ? fullSize : picture.size(), box.size());
    if (picture.isNull() || target.isEmpty())
        return box;
    // Qt's smooth scaling averages when shrinking; a painter's transform would only sample.
    const QImage stretched = picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&box);
    painter.drawImage(target.topLeft(), stretched);
    return box;
}

QImage ShownPicture(const QByteArray& jpeg, const QSize& box)
{
    QSize fullSize;
    const QImage decoded = Jpeg::decodeToFit(jpeg, box, &fullSize);
    if (decoded.isNull())
        return QImage();
    return FitPicture(decoded, box.width(), box.height(), fullSize);
}

QByteArray StoredJpegOf(const QString& file)
{
    if (QFileInfo(file).suffix().toUpper() == QStringLiteral("BMP")) {
        QImage bitmap;
        if (!bitmap.load(file, "BMP"))
            return QByteArray();
        return Jpeg::encode(bitmap);
    }
    return Jpeg::reencode(readFile(file));
}

} // namespace DayPicture
