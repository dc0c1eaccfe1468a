// The pictures of a page's components on the real main window: a page of
// 50 Buttons with distinct captions, opened 20 times in a row without its
// render cache, shows every component with its own picture, pixel for
// pixel the picture of the same component rendered alone, and none stays
// blank. Components rendered together with one that fails (an error, an
// exception, a script that never ends) keep their own pictures; the
// failing one shows the placeholder with its error. The sheet's boxes
// never meet, a box's cut takes nothing of its neighbours, and the frames
// of a run are read back exactly, whatever else the run printed.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignForm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPHPRender.h"
#include "designer/uPageModules.h"
#include "designer/uRenderSheet.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"

#include <QDir>
#include <QHash>
#include <QTest>

#include <algorithm>

namespace {

constexpr int ComponentCount = 50;
constexpr int Opens = 20;

QList<TPHPComponent *> PHPComponents(TPHPPageModule *page)
{
    QList<TPHPComponent *> result;
    for (TDesignComponent *c : page->FDesignForm->Components())
        if (auto *p = qobject_cast<TPHPComponent *>(c))
            result << p;
    return result;
}

bool AllDrawn(TPHPPageModule *page)
{
    for (TPHPComponent *c : PHPComponents(page))
        if (c->RenderPending() || c->Bitmap().isNull())
            return false;
    return true;
}

void RemoveRenderCache()
{
    QDir temp(GetTempDirectory());
    for (const QString &file : temp.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        temp.remove(file);
}

// Pixels far from the picture's first pixel: a blank picture has none.
int MarkedPixels(const QImage &picture)
{
    const QColor background = picture.pixelColor(0, 0);
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue())
                > 120)
                ++count;
        }
    return count;
}

}  // namespace

class tst_pagepictures : public QObject
{
    Q_OBJECT

private slots:
    void sheetBoxesNeverMeet();
    void cutTakesOnlyItsBox();
    void framesReadBackExactly();
    void everyComponentGetsItsOwnPicture();
    void failingComponentAmongOthers_data();
    void failingComponentAmongOthers();
};

void tst_pagepictures::sheetBoxesNeverMeet()
{
    TRenderSheet sheet;
    const QList<QSize> sizes{{120, 30}, {700, 40}, {500, 20}, {1500, 60}, {1, 1}, {300, 300}, {0, 0}};
    for (const QSize &size : sizes)
        QVERIFY(sheet.Add(size));
    QCOMPARE(sheet.Count(), int(sizes.size()));
    for (int i = 0; i < sheet.Count(); ++i) {
        // Each box has its picture's size (an empty one a pixel) and lies
        // above the mark's row.
        QCOMPARE(sheet.Box(i).size(), sizes.at(i).expandedTo(QSize(1, 1)));
        QVERIFY(sheet.Box(i).bottom() < sheet.MarkPosition().y());
        QVERIFY(sheet.Box(i).right() < sheet.Size().width());
        for (int j = i + 1; j < sheet.Count(); ++j)
            QVERIFY2(!sheet.Box(i).intersects(sheet.Box(j)), qPrintable(QStringLiteral("%1 meets %2").arg(i).arg(j)));
    }
    // A wide picture starts a row of its own; rows stay within the width
    // unless one picture alone is wider.
    QCOMPARE(sheet.Box(3).left(), 0);
    QCOMPARE(sheet.Size().height(), sheet.MarkPosition().y() + TRenderMark::Block);
    // A full sheet takes no more; its first picture always fits.
    TRenderSheet full;
    QVERIFY(full.Add(QSize(100, TRenderSheet::MostHeight + 500)));
    QVERIFY(!full.Add(QSize(TRenderSheet::RowWidth, 10)));
    TRenderSheet rows;
    int added = 0;
    while (rows.Add(QSize(TRenderSheet::RowWidth, 100)))
        ++added;
    QCOMPARE(added, TRenderSheet::MostHeight / 100);
}

void tst_pagepictures::cutTakesOnlyItsBox()
{
    // Three boxes side by side in three colours.
    QImage sheet(90, 20, QImage::Format_ARGB32_Premultiplied);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                sheet.setPixelColor(i * 30 + x, y, colours.at(i));
    const QImage middle = TRenderSheet::Cut(sheet, QRect(30, 0, 30, 20));
    QCOMPARE(middle.size(), QSize(30, 20));
    QCOMPARE(middle.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(middle.pixelColor(29, 19), QColor(Qt::green));
    // Moved by an offset: what would come from the neighbour is white.
    const QImage moved = TRenderSheet::Cut(sheet, QRect(30, 0, 30, 20), 10, 5);
    QCOMPARE(moved.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(moved.pixelColor(19, 14), QColor(Qt::green));
    QCOMPARE(moved.pixelColor(20, 0), QColor(Qt::white));
    QCOMPARE(moved.pixelColor(0, 15), QColor(Qt::white));
    QVERIFY(TRenderSheet::Cut(sheet, QRect()).isNull());
}

void tst_pagepictures::framesReadBackExactly()
{
    const QByteArray marker("\x01tessaly-render-1234\x01");
    auto field = [](const QByteArray &text) { return QByteArray::number(text.size()) + ':' + text + ','; };
    QByteArray output;
    output += "stray output before, with 3:abc, fields";
    output += marker + field("0") + field("0") + field("<b>one,\x01 two</b>") + field("2") + field("Caption") + field("a:b,c")
              + field("Width") + field("80");
    output += "printed between frames " + marker.left(5);
    output += marker + field("2") + field("1") + field("") + field("0");
    // A frame cut short by the end of the run is no frame.
    output += marker + field("3") + field("0") + field("<i>") + field("1") + field("Caption");
    const QHash<int, TBatchRenderScript::TBlock> blocks = TBatchRenderScript::Read(output, marker);
    QCOMPARE(blocks.size(), 2);
    QVERIFY(!blocks.value(0).Failed);
    QCOMPARE(blocks.value(0).Output, QByteArray("<b>one,\x01 two</b>"));
    QCOMPARE(blocks.value(0).Values.size(), 2);
    QCOMPARE(blocks.value(0).Values.at(0), qMakePair(QStringLiteral("Caption"), QByteArray("a:b,c")));
    QCOMPARE(blocks.value(0).Values.at(1), qMakePair(QStringLiteral("Width"), QByteArray("80")));
    QVERIFY(blocks.value(2).Failed);
    QVERIFY(!blocks.contains(1));
    QVERIFY(!blocks.contains(3));
}

void tst_pagepictures::everyComponentGetsItsOwnPicture()
{
    TIdeFixture ide;
    RegisterPageModules(ide.hub);
    RegisterOffscreenRenderers(ide.hub);
    QVERIFY(ide.Show());

    TPHPPageModule *page = TPHPPageModule::PageOf(NewPage(ide.hub, PHPPageModuleClasses().PageModule));
    QVERIFY(page);
    for (int i = 0; i < ComponentCount; ++i) {
        TDesignComponent *c = page->PlaceComponent(QStringLiteral("Button"));
        QVERIFY(c);
        c->SetBounds(8 + (i % 5) * 130, 8 + (i / 5) * 36, 120, 30);
        // Captions of different widths and letters: no two pictures alike.
        c->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Caption %1").arg(i * 37 % 1000));
    }
    page->FRootComponent->SetPropertyValue(QStringLiteral("Width"), QStringLiteral("680"));
    page->FRootComponent->SetPropertyValue(QStringLiteral("Height"), QStringLiteral("380"));

    // Each component rendered alone, one after the other.
    QHash<QString, QImage> alone;
    for (TPHPComponent *c : PHPComponents(page)) {
        c->Render();
        QVERIFY(WaitUntil([c] { return !c->RenderPending(); }, 30000));
        QVERIFY2(!c->RenderFailed(), qPrintable(c->RenderError()));
        QVERIFY2(MarkedPixels(c->Bitmap()) > 20, qPrintable(c->Name() + QStringLiteral(" drawn blank alone")));
        alone.insert(c->Name(), c->Bitmap());
    }
    QCOMPARE(alone.size(), ComponentCount);
    const QString unit = page->GetFileName();
    page->SaveFile();
    ide.hub->CloseModule(page, true);

    for (int open = 1; open <= Opens; ++open) {
        RemoveRenderCache();
        TPHPPageModule *opened = TPHPPageModule::PageOf(ide.hub->OpenAndActivateFile(unit));
        QVERIFY(opened);
        QCOMPARE(PHPComponents(opened).size(), ComponentCount);
        QVERIFY2(WaitUntil([opened] { return AllDrawn(opened); }, 60000),
                 qPrintable(QStringLiteral("open %1: pictures missing").arg(open)));
        for (TPHPComponent *c : PHPComponents(opened)) {
            QVERIFY2(!c->RenderFailed(), qPrintable(c->RenderError()));
            const QImage expected = alone.value(c->Name());
            if (c->Bitmap().convertToFormat(expected.format()) != expected) {
                GrabForReview(opened->FDesignForm.get(), QStringLiteral("pagepictures-open%1").arg(open));
                QFAIL(qPrintable(QStringLiteral("open %1: %2 shows another picture than its own (%3)")
                                     .arg(open)
                                     .arg(c->Name(), MarkedPixels(c->Bitmap()) ? QStringLiteral("drawn")
                                                                                 : QStringLiteral("blank"))));
            }
        }
        ide.hub->CloseModule(opened, true);
    }
}

void tst_pagepictures::failingComponentAmongOthers_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("error");
    QTest::newRow("warning") << "warning" << "undefined_variable_of_nobody";
    QTest::newRow("fatal error") << "fatal" << "undefined_function_of_nobody";
    QTest::newRow("exception") << "throw" << "no picture today";
    // No failure of its own run: the run of many leaves it to that.
    QTest::newRow("buffers left open") << "buffers" << "";
    QTest::newRow("endless") << "endless" << "Maximum execution time";
}

void tst_pagepictures::failingComponentAmongOthers()
{
    QFETCH(QString, caption);
    QFETCH(QString, error);
    TIdeFixture ide;
    RegisterPageModules(ide.hub);
    RegisterOffscreenRenderers(ide.hub);
    QVERIFY(ide.Show());
    // A component class whose show() fails on demand.
    const QString unit = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/work/failing.inc.php"), R"(<?php
require_once 'vorn/stdctrls.inc.php';
class Failing extends Button
{
    public function dumpContents(): void
    {
        switch ($this->_caption) {
            case 'warning': echo $undefined_variable_of_nobody; break;
            case 'fatal': undefined_function_of_nobody(); break;
            case 'throw': throw new Exception('no picture today');
            case 'buffers': ob_start(); break;
            case 'endless': while (true) { } break;
        }
        parent::dumpContents();
    }
}
)");
    TPHPPageModule *page = TPHPPageModule::PageOf(NewPage(ide.hub, PHPPageModuleClasses().PageModule));
    QVERIFY(page);
    QList<TPHPComponent *> all;
    for (int i = 0; i < 6; ++i) {
        auto *c = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
        QVERIFY(c);
        c->SetBounds(8 + (i % 3) * 130, 8 + (i / 3) * 40, 120, 30);
        c->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Caption %1").arg(i * 11));
        all << c;
    }
    TPHPComponent *failing = all.at(2);
    failing->SetDesignClassName(QStringLiteral("Failing"));
    failing->SetRequires(unit);
    QHash<TPHPComponent *, QImage> alone;
    for (TPHPComponent *c : std::as_const(all)) {
        c->Render();
        QVERIFY(WaitUntil([c] { return !c->RenderPending(); }, 30000));
        QVERIFY2(!c->RenderFailed(), qPrintable(c->RenderError()));
        alone.insert(c, c->Bitmap());
    }

    failing->SetPropertyValue(QStringLiteral("Caption"), caption);
    // Changed pictures: the run has to draw every one again.
    for (TPHPComponent *c : std::as_const(all)) {
        c->SetLastHTML(QString());
        c->SetBitmap(QImage());
    }
    TPHPComponent::RenderMany(all);
    QVERIFY(failing->RenderPending());
    QVERIFY(WaitUntil([&all] {
        return std::none_of(all.cbegin(), all.cend(), [](TPHPComponent *c) { return c->RenderPending(); });
    }, 60000));
    if (error.isEmpty()) {
        // Its own run flushes what it left open: drawn alone, no failure.
        QVERIFY2(!failing->RenderFailed(), qPrintable(failing->RenderError()));
        QVERIFY(MarkedPixels(failing->Bitmap()) > 20);
    } else {
        QVERIFY(failing->RenderFailed());
        QVERIFY2(failing->RenderError().contains(error), qPrintable(failing->RenderError()));
        QCOMPARE(failing->Bitmap().pixelColor(1, 15), QColor(0xC0, 0x00, 0x00));
    }
    for (TPHPComponent *c : std::as_const(all)) {
        if (c == failing)
            continue;
        QVERIFY2(!c->RenderFailed(), qPrintable(c->Name() + QStringLiteral(": ") + c->RenderError()));
        QVERIFY2(c->Bitmap().convertToFormat(alone.value(c).format()) == alone.value(c), qPrintable(c->Name()));
    }
    ide.hub->CloseModule(page, true);
}

TESSALY_TEST(tst_pagepictures)
#include "tst_pagepictures.moc"
