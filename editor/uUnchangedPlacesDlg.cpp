/*
 * Shows a warning with a scrolling list of places and asks a yes or no question. The constructor
 * builds the widgets and limits the dialog's size; Fill then supplies the message and the rows.
 * The answer comes back as the dialog result, accepted for Yes and rejected for No.
 */
#include "editor/uUnchangedPlacesDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TUnchangedPlacesDlg::TUnchangedPlacesDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UnchangedPlacesDlg"));
    setWindowTitle(tr("Rename"));
    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    lbMessage = new QLabel(this);
    lbMessage->setWordWrap(true);
    lbPlaces = new QListWidget(this);
    lbPlaces->setObjectName(QStringLiteral("lbPlaces"));
    // Lets the view measure one row and reuse its size, which keeps long lists quick but requires
    // rows of equal height.
    lbPlaces->setUniformItemSizes(true);
    lbPlaces->setSelectionMode(QAbstractItemView::NoSelection);
    lbPlaces->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbPlaces->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lbQuestion = new QLabel(tr("Go on without them?"), this);
    btYes = new QPushButton(tr("&Yes"), this);
    btYes->setObjectName(QStringLiteral("btYes"));
    btNo = new QPushButton(tr("&No"), this);
    btNo->setObjectName(QStringLiteral("btNo"));
    // Enter therefore answers Yes, while Escape rejects just as No does.
    btYes->setDefault(true);

    auto *text = new QVBoxLayout;
    text->addWidget(lbMessage);
    text->addWidget(lbPlaces, 1);
    text->addWidget(lbQuestion);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btYes);
    buttons->addWidget(btNo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // An ordinary size, never more than two thirds of the screen: the list
    // scrolls instead of the dialog growing.
    resize(600, 360);
    // With no screen at all, no maximum is set.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize most = screen->availableGeometry().size() * 2 / 3;
        // An 800x480 area gives 533x320, and setting that maximum also shrinks the 600x360 asked
        // for above. The floor wins on tiny screens: 480x320 would give 320x213, so 400x260 is
        // used.
        setMaximumSize(most.expandedTo(QSize(400, 260)));
    }
    connect(btYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btNo, &QPushButton::clicked, this, &QDialog::reject);
}

void TUnchangedPlacesDlg::Fill(const QString &oldName, const QStringList &places)
{
    lbMessage->setText(
        tr("\"%1\" also stands in places this refactoring does not change (files that do not include its "
           "declaration, or places it cannot rewrite):")
            .arg(oldName));
    // addItems appends, so old rows must go first for a second Fill to replace the list.
    lbPlaces->clear();
    lbPlaces->addItems(places);
}
