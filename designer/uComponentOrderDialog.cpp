/*
 * Lets the user reorder a list of components without touching the components themselves. Each list
 * item carries the index of its component in FComponents, which stays as it was built while the
 * rows move, and Order reads the rows from top to bottom to give the result. Nothing is applied
 * here: the caller has to fetch the order and use it.
 */
#include "designer/uComponentOrderDialog.h"

#include "designer/uDesignComponent.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TComponentOrderDialog::TComponentOrderDialog(const QString &title, const QString &listCaption,
                                             const QList<TDesignComponent *> &components, QWidget *parent)
    : QDialog(parent)
    , lbComponents(new QListWidget(this))
    , btnUp(new QPushButton(tr("&Up"), this))
    , btnDown(new QPushButton(tr("&Down"), this))
{
    setWindowTitle(title);
    for (TDesignComponent *component : components) {
        FComponents << component;
        auto *item = new QListWidgetItem(component->Name() + QStringLiteral(": ") + component->DesignClassName(),
                                         lbComponents);
        item->setData(Qt::UserRole, int(FComponents.size() - 1));
    }
    if (lbComponents->count() > 0)
        lbComponents->setCurrentRow(0);
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    // Connected after the first row was made current, so the constructor ends with its own
    // updateButtons.
    connect(lbComponents, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });

    auto *caption = new QLabel(listCaption, this);
    caption->setBuddy(lbComponents);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *grid = new QGridLayout;
    grid->addWidget(caption, 0, 0);
    grid->addWidget(lbComponents, 1, 0, 3, 1);
    grid->addWidget(btnUp, 1, 1);
    grid->addWidget(btnDown, 2, 1);
    grid->setRowStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    resize(300, 320);
    updateButtons();
}

QList<TDesignComponent *> TComponentOrderDialog::Order() const
{
    QList<TDesignComponent *> result;
    for (int row = 0; row < lbComponents->count(); ++row)
        if (TDesignComponent *component = FComponents.value(lbComponents->item(row)->data(Qt::UserRole).toInt()))
            result << component;
    return result;
}

void TComponentOrderDialog::MoveCurrent(int step)
{
    const int row = lbComponents->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= lbComponents->count())
        return;
    // The target counts after the removal: moving A down in A, B, C takes it out, leaving B, C,
    // and inserts it at 1 for B, A, C. Taking the item makes another row current, so the moved one
    // is selected again, which lets repeated clicks carry the same component along.
    lbComponents->insertItem(to, lbComponents->takeItem(row));
    lbComponents->setCurrentRow(to);
}

void TComponentOrderDialog::updateButtons()
{
    const int row = lbComponents->currentRow();
    // With no current row (-1) both stay disabled.
    btnUp->setEnabled(row > 0);
    btnDown->setEnabled(row >= 0 && row < lbComponents->count() - 1);
}
