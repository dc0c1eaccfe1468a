// The memory the HTML designer's element list takes (run by hand:
// [BENCH_ELEMENTS=N] bin/bench_taglist bench_taglist, in its own sandbox
// like a test; QT_QPA_PLATFORM=offscreen is set by the shared main).
//
// A page of N elements (30,000 by default: a table of rows of four
// cells) is opened in the real main window and shown in its Design view.
// Once the selection pass has built the list, the heap in use (malloc's
// own count: what the program holds, not what the system lent it) is
// read; then the list is made again with no element objects at all (no
// tag factory: the list stays empty) and read again. The difference is
// what the list costs, printed in all and per element, with the number of
// element objects (QObjects) the frame held.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uObjectInspector.h"
#include "designer/uPageModules.h"
#include "designer/uPalettes.h"
#include "shell/hub/uIDEIntf.h"

#include <QTest>

#include <malloc.h>

#include <cstdio>

namespace {

qint64 HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

int ElementCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_ELEMENTS", &ok);
    return ok && n > 0 ? n : 30000;
}

}  // namespace

class bench_taglist : public QObject
{
    Q_OBJECT

private slots:
    void run();
};

void bench_taglist::run()
{
    RegisterHTMLEditScheme();
    EnsureOptionCategories();
    RegisterObjectInspector(IDEIntf());
    TIdeFixture ide;
    RegisterPageModules(ide.hub);
    QVERIFY(CreateHTMLPersonality(ide.hub));
    RegisterPalettes(ide.hub);
    RegisterHTMLParts();
    QVERIFY(ide.Show());

    // html, head, title, body, table, tbody: 6; each row 5 elements.
    const int wanted = ElementCount();
    const int rows = std::max(1, (wanted - 6) / 5);
    QByteArray html = "<!DOCTYPE html>\n<html><head><title>Many</title></head><body><table id=\"grid\">";
    for (int r = 0; r < rows; ++r) {
        html += "<tr id=\"r" + QByteArray::number(r) + "\"><td>a</td><td class=\"c\">b</td><td>c</td><td>d</td></tr>\n";
    }
    html += "</table></body></html>\n";
    const int elements = 6 + rows * 5;
    const QString file = WorkFile(QStringLiteral("site/many.html"), html);

    auto *module = qobject_cast<THTMLSourceModule *>(ide.hub->OpenAndActivateFile(file));
    QVERIFY(module && module->DesignerFrame());
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    THTMLDesignerFrame *frame = module->DesignerFrame();
    THTMLEditControl *control = frame->EditControl();
    QVERIFY(control->WaitReady());
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");

    // The list as the selection pass builds it: entry 0 and one entry per
    // element.
    QVERIFY2(WaitUntil([&] { return frame->TagEntries().size() >= elements; }, 300000),
             qPrintable(QStringLiteral("%1 entries").arg(frame->TagEntries().size())));
    auto objects = [frame] {
        int n = 0;
        for (const THTMLDesignerFrame::TTagEntry &entry : frame->TagEntries())
            n += entry.Tag ? 1 : 0;
        return n;
    };
    const int entries = int(frame->TagEntries().size());
    const int tagObjects = objects();
    const qint64 withList = HeapInUse();

    // The same page with the list emptied: a change marks it for building,
    // and without a factory it stays empty.
    THTMLDesignerFrame::SetTagFactory(nullptr);
    QVERIFY(control->SetAttribute(control->ElementById(QStringLiteral("grid")), QStringLiteral("title"),
                                  QStringLiteral("x")));
    QVERIFY2(WaitUntil([&] { return frame->TagEntries().isEmpty(); }, 300000),
             qPrintable(QStringLiteral("%1 entries").arg(frame->TagEntries().size())));
    const qint64 without = HeapInUse();

    const qint64 cost = withList - without;
    std::printf("page of %d elements: list of %d entries, %d element objects; heap in use %.1f MB with the "
                "list, %.1f MB without; the list: %.2f MB, %.0f bytes per element\n",
                elements, entries, tagObjects, withList / 1e6, without / 1e6, cost / 1e6,
                double(cost) / elements);
    module->FCloseQuietly = true;
    ide.hub->CloseModule(module, true);
}

TESSALY_TEST(bench_taglist)
#include "bench_taglist.moc"
