/*
 * A dialog around one plain-text memo whose text is taken in and given out as a list of lines.
 * Each text change sets FModified and recounts through Lines(), which SaveToFile uses too, so the
 * label and the saved file agree on what a line is. The memo's context menu hands a chosen path to
 * LoadFromFile or SaveToFile; a successful load keeps the path in FFileName, which Save then
 * proposes.
 */
#include "plugins/ulmora/ustredit.h"

#include "plugins/ulmora/uDialogButtons.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString KFilter = QStringLiteral(
    "Text files (*.TXT *.txt);;Config files (*.SYS *.INI *.sys *.ini);;Batch files (*.BAT *.bat);;All files (*)");

}  // namespace

TStrEditDlg::TStrEditDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("String List editor"));
    resize(440, 300);
    auto *main = new QVBoxLayout(this);
    LineCount = new QLabel(this);
    main->addWidget(LineCount);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    main->addWidget(Memo, 1);
    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("string-list-editor"));
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;
    // Escape in the memo reaches the dialog, which ends with Cancel.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        FModified = true;
        UpdateStatus();
    });

    pmMemo = new QMenu(this);
    connect(pmMemo->addAction(QStringLiteral("&Load...")), &QAction::triggered, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load string list"), QString(), KFilter);
        if (!file.isEmpty())
            LoadFromFile(file);
    });
    connect(pmMemo->addAction(QStringLiteral("&Save...")), &QAction::triggered, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save string list"), FFileName, KFilter);
        if (!file.isEmpty())
            SaveToFile(file);
    });
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmMemo->popup(Memo->viewport()->mapToGlobal(at)); });
    // No text change has fired yet, so the label gets its first count, 0, here.
    UpdateStatus();
}

QStringList TStrEditDlg::Lines() const
{
    QString text = Memo->toPlainText();
    if (text.isEmpty())
        return {};
    // Just one final break goes: "a\nb\n" gives a and b, while "a\n\n" gives a and an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TStrEditDlg::SetLines(const QStringList &lines)
{
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor cursor = Memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    Memo->setTextCursor(cursor);
}

void TStrEditDlg::UpdateStatus()
{
    const int count = int(Lines().size());
    // The two words are read at each update, so a new SingleLine or MultipleLines shows only after
    // the next text change.
    LineCount->setText(QStringLiteral("%1 %2").arg(count).arg(count == 1 ? SingleLine : MultipleLines));
}

void TStrEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    OKButton->setFocus();
    // The memo takes the focus from the event loop, after OK had it. With Memo as context, the
    // timer is dropped if the memo is gone by then.
    QTimer::singleShot(1, Memo, [this] { Memo->setFocus(); });
}

bool TStrEditDlg::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // This goes through textChanged like typing, so a load also updates the count and sets
    // FModified.
    Memo->setPlainText(text);
    FFileName = fileName;
    return true;
}

bool TStrEditDlg::SaveToFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text = Lines().join(QLatin1Char('\n'));
    // The closing break added here is the one Lines() drops again after a reload. An empty memo
    // gives an empty file.
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    // Writing 0 bytes counts as success; only -1 is a failure.
    return file.write(text.toUtf8()) >= 0;
}
