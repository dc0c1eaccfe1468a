// The docking look: tool window title bars (focused and unfocused, with and
// without a theme) checked pixel by pixel, their geometry and close button,
// the splitters and tab strips of tabbed tool windows, and the inspector
// list's row painting.

#include "tests/common/TestSupport.h"

#include "shell/look/uDockingLook.h"
#include "shell/look/uInspectorListLook.h"
#include "widgets/uThemingSupport.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>

namespace {

const QColor kUnpainted(1, 2, 3);

bool Near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

#define QVERIFY_NEAR(actual, expected, tolerance) \
    QVERIFY2(Near((actual), (expected), (tolerance)), qPrintable((actual).name() + " vs " + (expected).name()))

QColor C(TColor color)
{
    return QColor(ThemeQColor(color).rgb());
}

void saveForReview(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

struct TTestTheme
{
    TThemeSupport theme;
    TTestTheme()
    {
        theme.SetAppWorkSpace(0x00553929);
        theme.SetDockWindowsActiveTitleBackgroundBottomColor(0x0000A0FF);
        theme.SetDockWindowsActiveTitleBackgroundTopColor(0x00FFFFFF);
        theme.SetDockWindowsActiveTitleBackgroundMiddleColor(0x0080E0FF);
        theme.SetDockWindowsInactiveTitleBackground(0x00804020);
        theme.SetDockWindowsInactiveTitleBackgroundTopColor(0x00A06040);
        theme.SetDockWindowsInactiveTitleBackgroundBottomColor(0x00602000);
        theme.SetDockWindowsTitleActiveFontColor(0x00000080);
        theme.SetDockWindowsTitleInactiveFontColor(0x0000FFFF);
        theme.SetDockWindowsButtonsActiveColor(0x00FF0000);
        theme.SetDockWindowsButtonsActiveColorDither(0x00FF8080);
        theme.SetDockWindowsButtonsInactiveColor(0x0000FF00);
        theme.SetDockWindowsButtonsInactiveColorDither(0x0080FF80);
        theme.SetTabHostTabActiveBackgroundColor(0x00F0FFFF);
        theme.SetTabHostTabActiveFontColor(0x00000000);
        theme.SetTabHostTabInactiveFontColor(0x00FFFFFF);
        ThemeSupport = &theme;
    }
    ~TTestTheme() { ThemeSupport = nullptr; }
};

// A main window with two tool windows on the left, one above the other;
// each holds an edit box that can take the focus.
struct TDockedPair
{
    QMainWindow window;
    TToolWindow *first;
    TToolWindow *second;
    QLineEdit *firstEdit;
    QLineEdit *secondEdit;

    TDockedPair()
    {
        QPalette pal = window.palette();
        if (ThemeSupport)
            pal.setColor(QPalette::Window, C(ThemeSupport->AppWorkSpace()));
        window.setPalette(pal);
        window.setCentralWidget(new QWidget);
        first = make("First", firstEdit);
        second = make("Second", secondEdit);
        window.addDockWidget(Qt::LeftDockWidgetArea, first);
        window.splitDockWidget(first, second, Qt::Vertical);
        InstallDockingLook(&window);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    TToolWindow *make(const char *name, QLineEdit *&edit)
    {
        auto *dock = new TToolWindow(&window);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWindowTitle(QString::fromLatin1(name));
        edit = new QLineEdit;
        dock->setWidget(edit);
        return dock;
    }
    static TDockTitleBar *bar(TToolWindow *dock) { return qobject_cast<TDockTitleBar *>(dock->titleBarWidget()); }
    static QImage grab(TToolWindow *dock) { return bar(dock)->grab().toImage(); }
    void focus(QLineEdit *edit)
    {
        window.activateWindow();
        edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 5000);
    }
};

int CountColor(const QImage &image, const QRect &rect, const QColor &color)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == color)
                ++n;
    return n;
}

}  // namespace

class tst_dockinglook : public QObject
{
    Q_OBJECT

private slots:
    void toolWindowsHaveTheTitleBar();
    void themedTitleBars();
    void unthemedTitleBars();
    void focusMovesRepaintBoth();
    void geometry();
    void closeButton();
    void separatorsUnderTheme();
    void tabStrips();
    void inspectorRows();
    void inspectorGlyphs();
};

void tst_dockinglook::toolWindowsHaveTheTitleBar()
{
    TToolWindow dock;
    auto *bar = qobject_cast<TDockTitleBar *>(dock.titleBarWidget());
    QVERIFY(bar);
    QCOMPARE(bar->Dock(), &dock);
    QCOMPARE(bar->sizeHint().height(), 20);
    TTestTheme t;
    QCOMPARE(bar->sizeHint().height(), 21);
}

void tst_dockinglook::themedTitleBars()
{
    TTestTheme t;
    TDockedPair pair;
    pair.focus(pair.firstEdit);
    QVERIFY(TDockedPair::bar(pair.first)->Focused());
    QVERIFY(!TDockedPair::bar(pair.second)->Focused());
    const QImage focused = TDockedPair::grab(pair.first);
    const QImage other = TDockedPair::grab(pair.second);
    saveForReview(focused, "title-focused-themed");
    saveForReview(other, "title-unfocused-themed");
    QCOMPARE(focused.height(), 21);
    const int w = focused.width();
    const int h = focused.height();
    const QColor workspace = C(t.theme.AppWorkSpace());

    // Focused: the lower half in the bottom colour, the upper half a
    // gradient from the top to the middle colour; only the upper corners
    // are rounded.
    const QColor bottom = C(t.theme.DockWindowsActiveTitleBackgroundBottomColor());
    QCOMPARE(focused.pixelColor(w / 2 - 30, h - 2), bottom);
    QCOMPARE(focused.pixelColor(0, h - 1), bottom);
    QCOMPARE(focused.pixelColor(w - 1, h - 1), bottom);
    QCOMPARE(focused.pixelColor(0, 0), workspace);
    QVERIFY_NEAR(focused.pixelColor(w / 2 - 30, 1), C(t.theme.DockWindowsActiveTitleBackgroundTopColor()), 3);
    QVERIFY_NEAR(focused.pixelColor(w / 2 - 30, 11), C(t.theme.DockWindowsActiveTitleBackgroundMiddleColor()), 3);
    QCOMPARE(focused.pixelColor(w / 2 - 30, 12), bottom);
    // Its caption in the active font colour, its close glyph in the active
    // button colours.
    QVERIFY(CountColor(focused, TDockedPair::bar(pair.first)->CaptionRect(),
                       C(t.theme.DockWindowsTitleActiveFontColor())) > 0);
    const QRect close = TDockedPair::bar(pair.first)->CloseButtonRect();
    QCOMPARE(focused.pixelColor(close.left() + 6, close.top() + 3), C(t.theme.DockWindowsButtonsActiveColor()));
    QCOMPARE(focused.pixelColor(close.left() + 5, close.top() + 3), C(t.theme.DockWindowsButtonsActiveColorDither()));
    QCOMPARE(focused.pixelColor(close.left() + 7, close.top() + 3), C(t.theme.DockWindowsButtonsActiveColorDither()));

    // Unfocused: a gradient from the inactive top to bottom colour, the
    // outline in the inactive background.
    QVERIFY_NEAR(other.pixelColor(w / 2 - 30, 1), C(t.theme.DockWindowsInactiveTitleBackgroundTopColor()), 3);
    QVERIFY_NEAR(other.pixelColor(w / 2 - 30, h - 1), C(t.theme.DockWindowsInactiveTitleBackgroundBottomColor()), 25);
    QCOMPARE(other.pixelColor(0, h - 1), C(t.theme.DockWindowsInactiveTitleBackground()));
    QVERIFY(CountColor(other, TDockedPair::bar(pair.second)->CaptionRect(),
                       C(t.theme.DockWindowsTitleInactiveFontColor())) > 0);
    QCOMPARE(other.pixelColor(close.left() + 6, close.top() + 3), C(t.theme.DockWindowsButtonsInactiveColor()));
    QCOMPARE(other.pixelColor(close.left() + 5, close.top() + 3), C(t.theme.DockWindowsButtonsInactiveColorDither()));
}

void tst_dockinglook::unthemedTitleBars()
{
    TDockedPair pair;
    pair.focus(pair.secondEdit);
    const QImage focused = TDockedPair::grab(pair.second);
    const QImage other = TDockedPair::grab(pair.first);
    saveForReview(focused, "title-focused-stock");
    saveForReview(other, "title-unfocused-stock");
    const int w = focused.width();
    const int h = focused.height();
    // Focused: the rounded rectangle filled with RGB(153,180,209), pen
    // RGB(158,158,158); unfocused only outlined in RGB(224,224,224).
    QCOMPARE(focused.pixelColor(w / 2 - 30, h / 2), QColor(153, 180, 209));
    QCOMPARE(focused.pixelColor(w / 2 - 30, 0), QColor(158, 158, 158));
    QVERIFY(other.pixelColor(w / 2 - 30, h / 2) != QColor(153, 180, 209));
    QCOMPARE(other.pixelColor(w / 2 - 30, 0), QColor(224, 224, 224));
    // The light close button with its grey X.
    const QRect close = TDockedPair::bar(pair.first)->CloseButtonRect();
    QVERIFY(CountColor(other, close, QColor(113, 113, 113)) > 0);
    QVERIFY(CountColor(other, close, QColor(240, 240, 240)) > 0);
}

void tst_dockinglook::focusMovesRepaintBoth()
{
    TTestTheme t;
    TDockedPair pair;
    pair.focus(pair.firstEdit);
    const QColor bottom = C(t.theme.DockWindowsActiveTitleBackgroundBottomColor());
    const int h = 21;
    QCOMPARE(TDockedPair::grab(pair.first).pixelColor(30, h - 2), bottom);
    QVERIFY(TDockedPair::grab(pair.second).pixelColor(30, h - 2) != bottom);
    pair.focus(pair.secondEdit);
    QVERIFY(TDockedPair::bar(pair.second)->Focused());
    QCOMPARE(TDockedPair::grab(pair.second).pixelColor(30, h - 2), bottom);
    QVERIFY(TDockedPair::grab(pair.first).pixelColor(30, h - 2) != bottom);
}

void tst_dockinglook::geometry()
{
    TToolWindow dock;
    auto *bar = qobject_cast<TDockTitleBar *>(dock.titleBarWidget());
    bar->resize(200, 20);
    // Without a theme and without an icon the caption starts 6 pixels in;
    // the close button sits 3 pixels from the right, 4 from the top.
    QCOMPARE(bar->CaptionRect().left(), 6);
    QCOMPARE(bar->CaptionRect().top(), 1);
    QCOMPARE(bar->CloseButtonRect(), QRect(200 - 3 - 16, 4, 16, 12));
    QCOMPARE(bar->CaptionRect().right() + 1, 200 - (16 + 2 + 5 - 1));
    QCOMPARE(bar->CaptionRect().bottom() + 1, 20 - 2);
    // The window's own icon pushes the caption to 29.
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    dock.setWindowIcon(QIcon(icon));
    QVERIFY(bar->IconShown());
    QCOMPARE(bar->CaptionRect().left(), 29);
    // Without the close button the caption reaches one button further.
    dock.setFeatures(dock.features() & ~QDockWidget::DockWidgetClosable);
    QVERIFY(!bar->CloseButtonShown());
    QCOMPARE(bar->CaptionRect().right() + 1, 200 - (2 + 5 - 1));
    // Under a theme: no icon, the caption at 2, one pixel lower.
    TTestTheme t;
    bar->resize(200, 21);
    QVERIFY(!bar->IconShown());
    QCOMPARE(bar->CaptionRect().left(), 2);
    QCOMPARE(bar->CaptionRect().top(), 2);
}

void tst_dockinglook::closeButton()
{
    TDockedPair pair;
    TDockTitleBar *bar = TDockedPair::bar(pair.first);
    const QPoint centre = bar->CloseButtonRect().center();
    // A press that leaves the button closes nothing.
    QTest::mousePress(bar, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(30, 10));
    QVERIFY(pair.first->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
    QTRY_VERIFY_WITH_TIMEOUT(!pair.first->isVisible(), 5000);
    QVERIFY(pair.second->isVisible());
}

void tst_dockinglook::separatorsUnderTheme()
{
    TDockingStyle style;
    const int stock = style.pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
    TTestTheme t;
    QCOMPARE(style.pixelMetric(QStyle::PM_DockWidgetSeparatorExtent), 4);
    Q_UNUSED(stock);
}

void tst_dockinglook::tabStrips()
{
    for (bool themed : {false, true}) {
        std::unique_ptr<TTestTheme> theme(themed ? new TTestTheme : nullptr);
        QMainWindow window;
        QPalette pal = window.palette();
        if (themed)
            pal.setColor(QPalette::Window, C(theme->theme.AppWorkSpace()));
        window.setPalette(pal);
        window.setCentralWidget(new QWidget);
        InstallDockingLook(&window);
        QList<TToolWindow *> docks;
        for (const char *name : {"One", "Two", "Three"}) {
            auto *dock = new TToolWindow(&window);
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWindowTitle(QString::fromLatin1(name));
            dock->setWidget(new QWidget);
            docks << dock;
        }
        window.addDockWidget(Qt::BottomDockWidgetArea, docks[0]);
        window.tabifyDockWidget(docks[0], docks[1]);
        window.tabifyDockWidget(docks[0], docks[2]);
        docks[2]->raise();
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTabBar *tabs = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tabs = window.findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)), 5000);
        QVERIFY(qobject_cast<TDockingStyle *>(tabs->style()));
        QCOMPARE(tabs->shape(), QTabBar::RoundedSouth);
        const QImage image = tabs->grab().toImage();
        saveForReview(image, themed ? "tabhost-themed" : "tabhost-stock");
        const int active = tabs->currentIndex();
        const QRect activeRect = tabs->tabRect(active);
        const QColor sheet = themed ? C(theme->theme.TabHostTabActiveBackgroundColor())
                                    : tabs->palette().color(QPalette::Button);
        QCOMPARE(image.pixelColor(activeRect.left() + 3, activeRect.center().y()), sheet);
        // Outline of the active tab and separators between the inactive
        // ones: not under the theme for tabs at the bottom.
        const QRect firstRect = tabs->tabRect(0);
        const int lines = CountColor(image, QRect(activeRect.left(), activeRect.top(), activeRect.width(), activeRect.height()),
                                     QColor(100, 100, 100))
                          + CountColor(image, QRect(firstRect.right(), firstRect.top(), 1, firstRect.height()),
                                       QColor(100, 100, 100));
        if (themed)
            QCOMPARE(lines, 0);
        else
            QVERIFY(lines > 0);
        // The captions of the themed inactive tabs in their font colour.
        if (themed)
            QVERIFY(CountColor(image, firstRect, C(theme->theme.TabHostTabInactiveFontColor())) > 0);
    }
}

void tst_dockinglook::inspectorRows()
{
    TInspectorRow row;
    row.Rect = QRect(0, 0, 120, 18);
    row.Level = 1;
    row.IndentStep = 12;
    row.RowColor = Qt::white;
    row.HighlightColor = QColor(200, 200, 255);
    auto paint = [&row](bool nameColumn) {
        QImage image(120, 18, QImage::Format_ARGB32);
        image.fill(kUnpainted);
        QPainter painter(&image);
        TInspectorListLook::PaintRowBackground(painter, row, nameColumn);
        TInspectorListLook::PaintCurrentRowMarker(painter, row);
        return image;
    };
    // Without a theme: filled from the row's indent (level 1: 24 pixels),
    // the current row marked with chevrons in its indent.
    QImage stock = paint(true);
    QCOMPARE(stock.pixelColor(5, 1), kUnpainted);
    QCOMPARE(stock.pixelColor(23, 1), kUnpainted);
    QCOMPARE(stock.pixelColor(24, 1), QColor(Qt::white));
    QVERIFY(CountColor(stock, QRect(12, 0, 12, 18), QColor(Qt::black)) > 0);
    // The value column is filled whole.
    QCOMPARE(paint(false).pixelColor(0, 1), QColor(Qt::white));
    // Under a theme: from the end of the first indent step; the gutter band
    // in the highlight colour, or the category colour when set; no marker.
    TTestTheme t;
    QImage themed = paint(true);
    QCOMPARE(themed.pixelColor(5, 9), row.HighlightColor);
    QCOMPARE(themed.pixelColor(15, 9), QColor(Qt::white));
    QCOMPARE(CountColor(themed, QRect(12, 0, 12, 18), QColor(Qt::black)), 0);
    row.CategoryColor = QColor(0xF0, 0xF0, 0xF0);
    QCOMPARE(paint(true).pixelColor(5, 9), row.CategoryColor);
}

void tst_dockinglook::inspectorGlyphs()
{
    TInspectorRow row;
    row.Rect = QRect(0, 0, 120, 19);
    row.Level = 0;
    row.IndentStep = 14;
    QCOMPARE(TInspectorListLook::GlyphX(row), 14);
    auto paint = [&row](bool expanded, const QPixmap &bitmap) {
        QImage image(120, 19, QImage::Format_ARGB32);
        image.fill(kUnpainted);
        QPainter painter(&image);
        TInspectorListLook::PaintExpandGlyph(painter, row, expanded, bitmap);
        return image;
    };
    // Without a bitmap: a 9 x 9 box at x - 12, a minus, a bar when collapsed.
    QImage expanded = paint(true, QPixmap());
    QCOMPARE(expanded.pixelColor(2, 5), QColor(Qt::black));   // box left edge
    QCOMPARE(expanded.pixelColor(4, 9), QColor(Qt::black));   // minus
    QCOMPARE(expanded.pixelColor(6, 7), QColor(Qt::white));   // no bar
    QImage collapsed = paint(false, QPixmap());
    QCOMPARE(collapsed.pixelColor(6, 7), QColor(Qt::black));
    // A folding bitmap: left half expanded, right half collapsed, its
    // bottom-left colour transparent, at x - 11 (x - 14 under a theme).
    QImage folding(18, 9, QImage::Format_RGB32);
    folding.fill(QColor(255, 0, 255));
    for (int y = 2; y < 7; ++y) {
        folding.setPixelColor(4, y, Qt::red);
        folding.setPixelColor(13, y, Qt::blue);
    }
    const QPixmap bitmap = QPixmap::fromImage(folding);
    QImage left = paint(true, bitmap);
    QCOMPARE(left.pixelColor(3 + 4, 5 + 3), QColor(Qt::red));
    QCOMPARE(left.pixelColor(3, 5), kUnpainted);
    QImage right = paint(false, bitmap);
    QCOMPARE(right.pixelColor(3 + 4, 5 + 3), QColor(Qt::blue));
    TTestTheme t;
    QCOMPARE(paint(true, bitmap).pixelColor(0 + 4, 5 + 3), QColor(Qt::red));
    // No theme asset here: no folding bitmap.
    QVERIFY(TInspectorListLook::ThemeFoldingBitmap().isNull());
}

TESSALY_TEST(tst_dockinglook)
#include "tst_dockinglook.moc"
