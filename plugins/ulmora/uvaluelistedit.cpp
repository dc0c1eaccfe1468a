/*
 * A dialog that edits key-value rows in a grid, with side buttons that add, delete and move rows
 * by calling the grid's own methods. Up and Down swap the current row with its neighbour. OK runs
 * accept(), which lets the dialog close only if FindDuplicateKey finds no clash; otherwise it
 * warns and makes the later of the two rows current.
 */
#include "plugins/ulmora/uvaluelistedit.h"

#include "plugins/ulmora/uDialogButtons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TValueListEditDlg::TValueListEditDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Value List editor"));
    resize(460, 320);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    veEditor = new TValueListEditor(this);
    veEditor->setObjectName(QStringLiteral("veEditor"));
    top->addWidget(veEditor, 1);
    auto *side = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnUp = new QPushButton(QStringLiteral("Up"), this);
    btnDown = new QPushButton(QStringLiteral("Down"), this);
    for (QPushButton *b : {btnAdd, btnDelete, btnUp, btnDown})
        side->addWidget(b);
    side->addStretch();
    top->addLayout(side);
    main->addLayout(top, 1);
    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("value-list-editor"));
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;

    connect(btnAdd, &QPushButton::clicked, this, [this] { veEditor->AddRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { veEditor->DeleteCurrentRow(); });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        const int row = veEditor->currentRow();
        // currentRow() is -1 when no cell is current, so this test rules out that case as well as
        // the top row.
        if (row > 0)
            veEditor->ExchangeRows(row, row - 1);
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        const int row = veEditor->currentRow();
        // The lower bound is needed here, as -1 would pass the upper one in a filled grid. With 3
        // rows, only rows 0 and 1 can move down.
        if (row >= 0 && row < veEditor->rowCount() - 1)
            veEditor->ExchangeRows(row, row + 1);
    });
}

void TValueListEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    veEditor->setFocus();
    // An empty grid has no cell to make current or to open for editing.
    if (veEditor->rowCount() > 0) {
        veEditor->setCurrentCell(0, 0);
        veEditor->editItem(veEditor->item(0, 0));
    }
}

bool TValueListEditDlg::FindDuplicateKey(int &first, int &second) const
{
    // Maps each key seen so far to its row. Keys a, b, b, a stop at row 2 with first = 1 and
    // second = 2; the later clash of a is not reached. Without a clash, first and second keep the
    // caller's values.
    QHash<QString, int> rows;
    for (int row = 0; row < veEditor->rowCount(); ++row) {
        const auto known = rows.constFind(veEditor->Key(row));
        if (known != rows.constEnd()) {
            first = *known;
            second = row;
            return true;
        }
        rows.insert(veEditor->Key(row), row);
    }
    return false;
}

void TValueListEditDlg::accept()
{
    int first = -1;
    int second = -1;
    if (FindDuplicateKey(first, second)) {
        // Rows count from 0 in the grid but from 1 in the message. The key is filled in last, so a
        // "%1" inside it stays as text.
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Rows %1 and %2 have the same key \"%3\". A key holds one value: change "
                                            "the key of one of them, or delete one.")
                                 .arg(first + 1)
                                 .arg(second + 1)
                                 .arg(veEditor->Key(second)));
        veEditor->setFocus();
        veEditor->setCurrentCell(second, 0);
        return;
    }
    QDialog::accept();
}
