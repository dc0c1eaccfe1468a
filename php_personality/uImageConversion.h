#pragma once
// Pictures the mobile export needs: a chosen icon or splash picture read in
// the format its bytes show (never guessed from its extension) and written
// as the PNG, JPEG, GIF or bitmap file the platform template wants. A PNG
// target is stretched to the size asked for.

#include <QByteArray>
#include <QString>

#include <stdexcept>

enum TImageFormat { uBmp, uJpg, uPng, uGif };

// What the first bytes of a picture file show.
enum class TDetectedImage { Png, Bitmap, Jpeg, Gif, Other };

class EImageConversionError : public std::runtime_error
{
public:
    explicit EImageConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

class TImageConversion
{
public:
    QString SourceFilename;
    QString DestFilename;
    TImageFormat DestImageType = uBmp;
    // The target's width and height (a PNG target only).
    int ImageSize = 0;
    int ImageHeight = 0;

    // Searches the first 512 bytes for the signatures of PNG, bitmap, JPEG
    // and GIF, in that order.
    static TDetectedImage DetectImageType(const QByteArray &head);

    // Converts the source into the target. Nothing happens when the source
    // does not exist or the target name is empty. Raises
    // EImageConversionError for an empty or unreadable picture and for a
    // target that cannot be written.
    void Execute() const;
};
