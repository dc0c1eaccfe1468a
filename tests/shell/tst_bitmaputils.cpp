// Grey-scale conversion and disabled glyphs: the three grey modes and the
// error of any other, the fast conversion's picture format, and a disabled
// glyph drawn on two bar colours without a square around it.

#include "tests/common/TestSupport.h"

#include "platform/ImageList.h"
#include "shell/look/uBitmapUtils.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class tst_bitmaputils : public QObject
{
    Q_OBJECT

private slots:
    void color2Grayscale_data();
    void color2Grayscale();
    void unknownModeIsAnError();
    void colorToGray();
    void bitmapToGrayscale();
    void fastConversionNeeds24Bits();
    void disabledGlyphHasNoSquare_data();
    void disabledGlyphHasNoSquare();
};

void tst_bitmaputils::color2Grayscale_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("grey");
    QTest::newRow("magenta mean") << 255 << 0 << 255 << 0 << 170;
    QTest::newRow("magenta lightness") << 255 << 0 << 255 << 1 << 127;
    QTest::newRow("magenta luminance") << 255 << 0 << 255 << 2 << 105;
    QTest::newRow("lightness rounds down") << 1 << 2 << 2 << 1 << 1;
    QTest::newRow("white") << 255 << 255 << 255 << 2 << 255;
    QTest::newRow("black") << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("mean rounds down") << 1 << 1 << 2 << 0 << 1;
    // 0.2989 * 5 + 0.587 * 0 + 0.1141 * 0 = 1.4945 -> 1
    QTest::newRow("luminance rounds") << 5 << 0 << 0 << 2 << 1;
    QTest::newRow("green luminance") << 0 << 255 << 0 << 2 << 150;
}

void tst_bitmaputils::color2Grayscale()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, mode);
    QFETCH(int, grey);
    QCOMPARE(Color2Grayscale(quint8(r), quint8(g), quint8(b), mode), grey);
}

void tst_bitmaputils::unknownModeIsAnError()
{
    for (int mode : {-1, 3, 100}) {
        try {
            Color2Grayscale(1, 2, 3, mode);
            QFAIL("no error");
        } catch (const EBitmapUtilsError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unknown Color2Grayscale value"));
        }
    }
}

void tst_bitmaputils::colorToGray()
{
    // Magenta in mode 2 is grey 105 in all three channels.
    QCOMPARE(ColorToGray(clFuchsia, 2), TColor(0x00696969));
    QCOMPARE(ColorToGray(clWhite, 0), TColor(clWhite));
}

void tst_bitmaputils::bitmapToGrayscale()
{
    QImage image(2, 1, QImage::Format_RGB888);
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 255, 0));
    QImage perPixel = image.convertToFormat(QImage::Format_ARGB32);
    BitmapToGrayscale(&image, 2, false);
    QCOMPARE(image.pixelColor(0, 0), QColor(105, 105, 105));
    QCOMPARE(image.pixelColor(1, 0), QColor(150, 150, 150));
    BitmapToGrayscale(&perPixel, 0, true);
    QCOMPARE(perPixel.pixelColor(0, 0), QColor(170, 170, 170));
    QCOMPARE(perPixel.pixelColor(1, 0), QColor(85, 85, 85));
    // Pixel by pixel, nothing happens to a missing picture.
    BitmapToGrayscale(nullptr, 0, true);
}

void tst_bitmaputils::fastConversionNeeds24Bits()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    QVERIFY_THROWS_EXCEPTION(EBitmapUtilsError, BitmapToGrayscale(&image, 2, false));
    QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 255));
    try {
        BitmapToGrayscale(&image, 2, false);
    } catch (const EBitmapUtilsError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Not implemented. PixelFormat has to be \"pf24bit\""));
    }
    // An unknown mode leaves a 24-bit picture unchanged.
    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.setPixelColor(0, 0, QColor(10, 20, 30));
    QVERIFY_THROWS_EXCEPTION(EBitmapUtilsError, BitmapToGrayscale(&rgb, 7, false));
    QCOMPARE(rgb.pixelColor(0, 0), QColor(10, 20, 30));
}

void tst_bitmaputils::disabledGlyphHasNoSquare_data()
{
    QTest::addColumn<QColor>("bar");
    // A light tool bar colour and the one colour at which the old half blend
    // of the magenta background happened to vanish.
    QTest::newRow("light bar") << QColor(233, 219, 214);
    QTest::newRow("dark bar") << QColor(41, 57, 85);
    QTest::newRow("blend colour") << QColor(187, 199, 215);
}

void tst_bitmaputils::disabledGlyphHasNoSquare()
{
    QFETCH(QColor, bar);
    // A 16 x 16 glyph: a red 8 x 8 square in the middle, the rest
    // transparent.
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            glyph.setPixelColor(x, y, QColor(255, 0, 0));
    TImageList list(nullptr, 16, 16);
    list.Add(QPixmap::fromImage(glyph));

    QImage canvas(32, 32, QImage::Format_RGB32);
    canvas.fill(bar);
    QPainter painter(&canvas);
    DrawDisabledGlyph(painter, list, 0, QPoint(8, 8));
    painter.end();

    // Around the glyph's own pixels the bar shows unchanged: no square.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inGlyph = x >= 12 && x < 20 && y >= 12 && y < 20;
            if (!inGlyph)
                QVERIFY2(canvas.pixelColor(x, y) == bar,
                         qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(canvas.pixelColor(x, y).name())));
        }
    // The glyph is grey (red's luminance, 76) half over the bar.
    const QColor mid = canvas.pixelColor(15, 15);
    for (auto [channel, barChannel] : {std::pair{mid.red(), bar.red()}, std::pair{mid.green(), bar.green()},
                                       std::pair{mid.blue(), bar.blue()}})
        QVERIFY2(qAbs(channel - (76 + barChannel) / 2) <= 2, qPrintable(mid.name()));
}

TESSALY_TEST(tst_bitmaputils)
#include "tst_bitmaputils.moc"
