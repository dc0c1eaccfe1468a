#include "plugins/ulmora/uvaluelistedit.h"

#include "plugins/ulmora/uDialogButtons.h"

#include <QHBoxLayout>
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
    const TDialogButtons closing = AddDialogButtons(this, main);
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;

    connect(btnAdd, &QPushButton::clicked, this, [this] { veEditor->AddRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { veEditor->DeleteCurrentRow(); });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        const int row = veEditor->currentRow();
        if (row > 0)
            veEditor->ExchangeRows(row, row - 1);
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        const int row = veEditor->currentRow();
        if (row >= 0 && row < veEditor->rowCount() - 1)
            veEditor->ExchangeRows(row, row + 1);
    });
}

void TValueListEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    veEditor->setFocus();
    if (veEditor->rowCount() > 0) {
        veEditor->setCurrentCell(0, 0);
        veEditor->editItem(veEditor->item(0, 0));
    }
}
