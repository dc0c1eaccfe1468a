/*
 * Reads a picture by its byte signature and writes it in the format asked for. Execute takes the
 * guess of DetectImageType, corrects it from the leading bytes, decodes, scales if needed and
 * writes. Failures are raised as EImageConversionError.
 */
#include "php_personality/uImageConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Other gives a null format, with which QImage finds the format from the data itself.
const char *readerFormat(TDetectedImage type)
{
    switch (type) {
    case TDetectedImage::Png:
        return "png";
    case TDetectedImage::Bitmap:
        return "bmp";
    case TDetectedImage::Jpeg:
        return "jpeg";
    case TDetectedImage::Gif:
        return "gif";
    case TDetectedImage::Other:
        break;
    }
    return nullptr;
}

const char *writerFormat(TImageFormat format)
{
    switch (format) {
    case uBmp:
        return "bmp";
    case uJpg:
        return "jpeg";
    case uPng:
        return "png";
    case uGif:
        return "gif";
    }
    return "png";
}

}  // namespace

// The first match wins, wherever it lies in the head. A GIF with the bytes "BM" at offset 40 is
// reported as Bitmap here; Execute sets it right because the file starts with "GIF8".
TDetectedImage TImageConversion::DetectImageType(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(512);
    if (head.contains(QByteArray("\x89PNG", 4)))
        return TDetectedImage::Png;
    if (head.contains("BM"))
        return TDetectedImage::Bitmap;
    if (head.contains(QByteArray("\xFF\xD8\xFF", 3)))
        return TDetectedImage::Jpeg;
    if (head.contains("GIF"))
        return TDetectedImage::Gif;
    return TDetectedImage::Other;
}

void TImageConversion::Execute() const
{
    if (DestFilename.isEmpty() || !QFileInfo(SourceFilename).isFile())
        return;
    QFile source(SourceFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EImageConversionError(QStringLiteral("Cannot read %1").arg(SourceFilename));
    const QByteArray bytes = source.readAll();
    if (bytes.isEmpty())
        throw EImageConversionError(QStringLiteral("Empty stream"));
    // The signature decides the reader: a GIF named ".jpg" is still a GIF.
    // A PNG is recognised anywhere in the head, so check the first bytes
    // before trusting a later match of another signature.
    TDetectedImage type = DetectImageType(bytes);
    if (bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)))
        type = TDetectedImage::Jpeg;
    else if (bytes.startsWith("GIF8"))
        type = TDetectedImage::Gif;
    QImage image = QImage::fromData(bytes, readerFormat(type));
    // If the named reader fails, Qt gets a second try at finding the format.
    if (image.isNull())
        image = QImage::fromData(bytes);
    if (image.isNull())
        throw EImageConversionError(QStringLiteral("%1 is not a picture that can be read").arg(SourceFilename));
    // Both sizes must be above 0, otherwise the picture keeps its own. A 100 by 50 source with a
    // 48 by 48 target is stretched to 48 by 48; ARGB32 keeps its transparency.
    if (DestImageType == uPng && ImageSize > 0 && ImageHeight > 0)
        image = image.convertToFormat(QImage::Format_ARGB32)
                    .scaled(ImageSize, ImageHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QDir().mkpath(QFileInfo(DestFilename).absolutePath());
    QImageWriter writer(DestFilename, writerFormat(DestImageType));
    // JPEG and bitmap targets are written without an alpha channel, hence the conversion to RGB32.
    if (!writer.write(DestImageType == uJpg || DestImageType == uBmp ? image.convertToFormat(QImage::Format_RGB32)
                                                                       : image))
        throw EImageConversionError(
            QStringLiteral("Cannot write %1: %2").arg(DestFilename, writer.errorString()));
}
