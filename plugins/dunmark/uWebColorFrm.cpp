/*
 * Builds and runs a colour picker of three tab pages, each with its own source of colours and its
 * own group of result fields in FPages. A pick in a grid or list goes to SetPanelColor, which
 * writes the red, green and blue edits; their change signal runs EditChanged, which sets the
 * page's PanelColor, and GetColor returns that value for the page in front. Typing enters the same
 * path at EditChanged. File-level variables carry the state from one dialog to the next: the first
 * showing loads them and then applies FSetToColor, and done() saves them.
 */
#include "plugins/dunmark/uWebColorFrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dunmark {

namespace {

// What the dialog remembers between openings.
int selectedpage = 0;
// A colour number keeps red in the low byte, green in the next and blue in the third, so this is
// red 255 and blue 255, #FF00FF.
TColor webcolor = TColor(255 | (255 << 16));
int webindex = 0;
TColor namedcolor = clBlack;
int namedindex = 0;
TColor othercolor = clActiveBorder;
int lbsystemindex = 0;
int lbstandardindex = 0;
bool usenamedcolors = false;

struct TNamedColor
{
    const char *Name;
    TColor Color;
};

// An entry's position is its row in the list and the number kept in lbsystemindex.
// UpdateSetToColor takes the first match, so among system colours with equal values the earlier
// entry is selected.
const TNamedColor KSystemColors[] = {
    {"Scroll Bar", clScrollBar},
    {"Background", clBackground},
    {"Active Caption", clActiveCaption},
    {"Inactive Caption", clInactiveCaption},
    {"Menu", clMenu},
    {"Window", clWindow},
    {"Window Frame", clWindowFrame},
    {"Menu Text", clMenuText},
    {"Window Text", clWindowText},
    {"Caption Text", clCaptionText},
    {"Active Border", clActiveBorder},
    {"Inactive Border", clInactiveBorder},
    {"Application Workspace", clAppWorkSpace},
    {"Highlight", clHighlight},
    {"Highlight Text", clHighlightText},
    {"Button Face", clBtnFace},
    {"Button Shadow", clBtnShadow},
    {"Gray Text", clGrayText},
    {"Button Text", clBtnText},
    {"Inactive Caption Text", clInactiveCaptionText},
    {"Button Highlight", clBtnHighlight},
    {"3D Dark Shadow", cl3DDkShadow},
    {"3D Light", cl3DLight},
    {"Info Text", clInfoText},
    {"Info Background", clInfoBk},
    {"Hot Light", clHotLight},
    {"Gradient Active Caption", clGradientActiveCaption},
    {"Gradient Inactive Caption", clGradientInactiveCaption},
    {"Menu Highlight", clMenuHighlight},
    {"Menu Bar", clMenuBar},
};

const TNamedColor KStandardColors[] = {
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},   {"Purple", clPurple}, {"Teal", clTeal},   {"Silver", clSilver},
    {"Gray", clGray},   {"Red", clRed},       {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua}, {"White", clWhite},
};

QColor ToQColor(TColor color)
{
    int red = 0, green = 0, blue = 0;
    SplitColor(color, red, green, blue);
    return QColor(red, green, blue);
}

QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(ToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the given width and height, so 15 by 11 ends
    // exactly on the last column and row of the 16 by 12 pixmap.
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

void FillList(QListWidget *list, const TNamedColor *colors, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(Swatch(colors[i].Color), QLatin1String(colors[i].Name), list);
        // The unresolved colour number is stored, so ListColor gives back the system colour itself
        // and not its present red, green and blue.
        item->setData(Qt::UserRole, int(colors[i].Color));
    }
}

// An edit with an up-down control from 0 to 255; typed text is not limited.
QLineEdit *UpDownEdit(QWidget *parent, QHBoxLayout *&row)
{
    row = new QHBoxLayout;
    row->setSpacing(0);
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(48);
    row->addWidget(edit);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (int step : {1, -1}) {
        auto *button = new QToolButton(parent);
        button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        button->setAutoRepeat(true);
        QObject::connect(button, &QToolButton::clicked, edit, [edit, step] {
            // Text that is no number counts as 0, and the result is held to 0 to 255: from "300"
            // either button gives 255, from an empty edit the down button gives 0. setText raises
            // textChanged, so a step reaches EditChanged like typed text.
            edit->setText(QString::number(qBound(0, edit->text().toInt() + step, 255)));
        });
        buttons->addWidget(button);
    }
    row->addLayout(buttons);
    row->addStretch();
    return edit;
}

}  // namespace

TWebColorFrm::TWebColorFrm(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Color Selector"));
    setFixedSize(552, 407);

    auto *main = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    main->addWidget(pcPages);

    // Web palette page.
    auto *webPage = new QWidget;
    auto *webLayout = new QHBoxLayout(webPage);
    auto *webLeft = new QVBoxLayout;
    cgWebPalette = new TIDEColorGridEx(webPage);
    cgWebPalette->setObjectName(QStringLiteral("cgWebPalette"));
    cgWebPalette->SetGridOrdering(go12x18);
    cgWebPalette->EnableBackground(false);
    cgWebPalette->SetCtl3D(false);
    cgWebPalette->setFixedSize(12 * 16, 18 * 14);
    auto *webLabel = new QLabel(QStringLiteral("&Web Palette Colors:"), webPage);
    webLabel->setBuddy(cgWebPalette);
    webLeft->addWidget(webLabel);
    webLeft->addWidget(cgWebPalette);
    auto *note = new QLabel(QStringLiteral("NOTE: Only a few of these colors will have an actual name"), webPage);
    note->setWordWrap(true);
    webLeft->addWidget(note);
    webLeft->addStretch();
    webLayout->addLayout(webLeft);
    webLayout->addWidget(BuildSelectionGroup(0));
    pcPages->addTab(webPage, QStringLiteral("Web Palette"));

    // Named colours page.
    auto *namedPage = new QWidget;
    auto *namedLayout = new QHBoxLayout(namedPage);
    auto *namedLeft = new QVBoxLayout;
    cgNamedPalette = new TIDEColorGridEx(namedPage);
    cgNamedPalette->setObjectName(QStringLiteral("cgNamedPalette"));
    cgNamedPalette->SetGridOrdering(go16x9);
    cgNamedPalette->SetCtl3D(false);
    cgNamedPalette->setFixedSize(16 * 16, 9 * 16);
    auto *namedLabel = new QLabel(QStringLiteral("&Named Web Colors (ordered by luminance):"), namedPage);
    namedLabel->setBuddy(cgNamedPalette);
    namedLeft->addWidget(namedLabel);
    namedLeft->addWidget(cgNamedPalette);
    namedLeft->addStretch();
    namedLayout->addLayout(namedLeft);
    namedLayout->addWidget(BuildSelectionGroup(1));
    pcPages->addTab(namedPage, QStringLiteral("Named Web Colors"));

    // System and standard colours page.
    auto *otherPage = new QWidget;
    auto *otherLayout = new QHBoxLayout(otherPage);
    auto *lists = new QVBoxLayout;
    clbSystemColors = new QListWidget(otherPage);
    clbSystemColors->setObjectName(QStringLiteral("clbSystemColors"));
    FillList(clbSystemColors, KSystemColors, int(std::size(KSystemColors)));
    clbStandardColors = new QListWidget(otherPage);
    clbStandardColors->setObjectName(QStringLiteral("clbStandardColors"));
    FillList(clbStandardColors, KStandardColors, int(std::size(KStandardColors)));
    auto *systemLabel = new QLabel(QStringLiteral("&System Colors:"), otherPage);
    systemLabel->setBuddy(clbSystemColors);
    auto *standardLabel = new QLabel(QStringLiteral("S&tandard Colors:"), otherPage);
    standardLabel->setBuddy(clbStandardColors);
    lists->addWidget(systemLabel);
    lists->addWidget(clbSystemColors, 3);
    lists->addWidget(standardLabel);
    lists->addWidget(clbStandardColors, 2);
    otherLayout->addLayout(lists, 1);
    otherLayout->addWidget(BuildSelectionGroup(2));
    pcPages->addTab(otherPage, QStringLiteral("Other Colors"));

    auto *bottom = new QHBoxLayout;
    cbUseNamedColors = new QCheckBox(QStringLiteral("&Use Named Colors"), this);
    cbUseNamedColors->setVisible(false);
    bottom->addWidget(cbUseNamedColors);
    bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    // No help is installed for this dialog.
    btnHelp->setVisible(false);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    main->addLayout(bottom);

    // QDialog's accept and reject both end in done(), so the state is stored for Cancel as well as
    // for OK.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbUseNamedColors, &QCheckBox::clicked, this, [this](bool checked) { usenamedcolors = checked; });
    // Connected after the three selection groups are built, since SetPanelColor writes through the
    // widget pointers in FPages, which are null until then.
    connect(cgWebPalette, &TIDEColorGridEx::OnChange, this,
            [this] { SetPanelColor(0, cgWebPalette->GetForegroundColor()); });
    connect(cgNamedPalette, &TIDEColorGridEx::OnChange, this,
            [this] { SetPanelColor(1, cgNamedPalette->GetForegroundColor()); });
    // A list's entry is chosen by a click and by the arrow keys alike.
    for (QListWidget *list : {clbSystemColors, clbStandardColors}) {
        // A click on the row that is already current raises no currentRowChanged, yet the panel
        // may show a typed colour or one from the other list, so the click applies the entry
        // again.
        connect(list, &QListWidget::itemClicked, this, [this, list] {
            SetPanelColor(2, ListColor(list, list->currentRow()));
        });
        // Row -1 means that no entry is current; the panel then keeps its colour.
        connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
            if (row >= 0)
                SetPanelColor(2, ListColor(list, row));
        });
    }
}

// Creates the result fields of one page and stores them in FPages[page]; page must be 0 to 2, the
// bounds of FPages and of the name tables. The returned group has no parent, so the caller must
// put it into a layout.
QWidget *TWebColorFrm::BuildSelectionGroup(int page)
{
    static const char *const KPanelNames[] = {"pnWebPaletteSelectedColor", "pnNamedPaletteSelectedColor",
                                              "pnOtherPaletteSelectedColor"};
    static const char *const KPrefixes[] = {"leWebPalette", "leNamedPalette", "leOtherPalette"};
    TSelection &s = FPages[page];
    auto *group = new QGroupBox(QStringLiteral("Color Selection"));
    group->setFixedWidth(220);
    auto *form = new QFormLayout(group);
    s.Panel = new QFrame(group);
    s.Panel->setObjectName(QLatin1String(KPanelNames[page]));
    s.Panel->setFrameShape(QFrame::Panel);
    s.Panel->setFrameShadow(QFrame::Sunken);
    // Makes the frame paint its Window colour, which is how SetPanelColor and EditChanged show the
    // chosen colour.
    s.Panel->setAutoFillBackground(true);
    s.Panel->setFixedSize(80, 40);
    form->addRow(QStringLiteral("Selected Color:"), s.Panel);
    s.Color = new QLineEdit(group);
    s.Color->setReadOnly(true);
    QFont bold = s.Color->font();
    bold.setBold(true);
    s.Color->setFont(bold);
    form->addRow(QStringLiteral("Color:"), s.Color);
    s.Name = new QLineEdit(group);
    s.Name->setReadOnly(true);
    form->addRow(QStringLiteral("Name:"), s.Name);
    const char *const labels[] = {"&Red: ", "&Green: ", "&Blue: "};
    QLineEdit **edits[] = {&s.Red, &s.Green, &s.Blue};
    const char *const parts[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        QHBoxLayout *row = nullptr;
        *edits[i] = UpDownEdit(group, row);
        (*edits[i])->setObjectName(QLatin1String(KPrefixes[page]) + QLatin1String(parts[i]));
        auto *label = new QLabel(QLatin1String(labels[i]), group);
        label->setBuddy(*edits[i]);
        form->addRow(label, row);
        // textChanged fires for setText as well as for typing, so the arrow buttons and
        // SetPanelColor pass through EditChanged too.
        connect(*edits[i], &QLineEdit::textChanged, this, [this, page] { EditChanged(page); });
    }
    return group;
}

TColor TWebColorFrm::ListColor(QListWidget *list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return clNone;
    return TColor(list->item(row)->data(Qt::UserRole).toInt());
}

TColor TWebColorFrm::GetColor() const
{
    const int page = pcPages->currentIndex();
    if (page < 0 || page > 2)
        return clNone;
    return FPages[page].PanelColor;
}

// Runs from the colour to the fields and back: it resolves the colour, writes the edits and lets
// EditChanged set PanelColor from them. For a system colour PanelColor therefore ends as the
// resolved red, green and blue, not as the system constant.
void TWebColorFrm::SetPanelColor(int page, TColor color)
{
    TSelection &s = FPages[page];
    int red = 0, green = 0, blue = 0;
    SplitColor(color, red, green, blue);
    s.PanelColor = color;
    s.Color->setText(QStringLiteral("#%1%2%3")
                         .arg(red, 2, 16, QLatin1Char('0'))
                         .arg(green, 2, 16, QLatin1Char('0'))
                         .arg(blue, 2, 16, QLatin1Char('0'))
                         .toUpper());
    s.Name->setText(colorToWebColorName(color));
    QPalette pal = s.Panel->palette();
    pal.setColor(QPalette::Window, QColor(red, green, blue));
    s.Panel->setPalette(pal);
    // The edits set the panel again, from the resolved values (also when
    // their text stays the same and they report no change).
    s.Red->setText(QString::number(red));
    // Each setText that changes an edit runs EditChanged while the later edits still hold old
    // values, so the panel passes through mixed colours; the call after the three edits settles
    // it.
    s.Green->setText(QString::number(green));
    s.Blue->setText(QString::number(blue));
    EditChanged(page);
}

void TWebColorFrm::EditChanged(int page)
{
    TSelection &s = FPages[page];
    const auto number = [](QLineEdit *edit) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        return ok ? value : 0;
    };
    const int red = number(s.Red);
    const int green = number(s.Green);
    const int blue = number(s.Blue);
    // The masks keep the low eight bits, so a typed 300 counts as 44 and does not spill into the
    // next part. Red 18, green 52 and blue 86 give 0x563412.
    s.PanelColor = TColor((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
    QPalette pal = s.Panel->palette();
    pal.setColor(QPalette::Window, QColor(red & 0xFF, green & 0xFF, blue & 0xFF));
    s.Panel->setPalette(pal);
    // Pads to two digits, with a minus sign in front of the padded digits: 10 gives "0a" and -1
    // gives "-01".
    const auto hex = [](int value) {
        return value < 0 ? QStringLiteral("-") + QString::number(-value, 16).rightJustified(2, QLatin1Char('0'))
                         : QString::number(value, 16).rightJustified(2, QLatin1Char('0'));
    };
    s.Color->setText((QStringLiteral("#") + hex(red) + hex(green) + hex(blue)).toUpper());
    s.Name->setText(colorToWebColorName(s.PanelColor));
}

void TWebColorFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps what the user did, so FSetToColor has to be
    // set before the first showing.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TWebColorFrm::FormShow()
{
    cbUseNamedColors->setChecked(usenamedcolors);
    // The remembered state goes in first: it stays in place when UpdateSetToColor finds no match
    // and is overridden when it finds one.
    RestoreStatus();
    if (FSetToColor != clNone)
        UpdateSetToColor();
}

void TWebColorFrm::RestoreStatus()
{
    pcPages->setCurrentIndex(selectedpage);
    cgWebPalette->SetForegroundIndex(webindex);
    // The index change can raise OnChange and fill the panel from the square, so the remembered
    // colour, which may be a typed one, is set afterwards.
    SetPanelColor(0, webcolor);
    cgNamedPalette->SetForegroundIndex(namedindex);
    SetPanelColor(1, namedcolor);
    clbSystemColors->setCurrentRow(lbsystemindex);
    clbStandardColors->setCurrentRow(lbstandardindex);
    // Both row changes above can fill this panel through currentRowChanged, so the stored colour
    // has to come last.
    SetPanelColor(2, othercolor);
}

// Looks in the web palette, the named palette, the system list and the standard list in that order
// and stops at the first hit. Teal (0, 128, 128) is not web-safe and so turns up on the named
// page, although the standard list has it too. False means that nothing was found and the
// selection is as before.
bool TWebColorFrm::UpdateSetToColor()
{
    const TColor color = FSetToColor;
    int square = cgWebPalette->GetColorToIndex(color);
    if (square >= 0) {
        pcPages->setCurrentIndex(0);
        cgWebPalette->SetForegroundIndex(square);
        SetPanelColor(0, color);
        return true;
    }
    square = cgNamedPalette->GetColorToIndex(color);
    if (square >= 0) {
        pcPages->setCurrentIndex(1);
        cgNamedPalette->SetForegroundIndex(square);
        SetPanelColor(1, color);
        return true;
    }
    for (QListWidget *list : {clbSystemColors, clbStandardColors})
        for (int row = 0; row < list->count(); ++row) {
            int r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
            // Both sides are split into red, green and blue, so a system colour matches a plain
            // colour of the same value.
            SplitColor(ListColor(list, row), r1, g1, b1);
            SplitColor(color, r2, g2, b2);
            if (r1 == r2 && g1 == g2 && b1 == b2) {
                pcPages->setCurrentIndex(2);
                list->setCurrentRow(row);
                SetPanelColor(2, ListColor(list, row));
                return true;
            }
        }
    return false;
}

void TWebColorFrm::storeStatus()
{
    selectedpage = pcPages->currentIndex();
    webcolor = FPages[0].PanelColor;
    namedcolor = FPages[1].PanelColor;
    othercolor = FPages[2].PanelColor;
    webindex = cgWebPalette->ForegroundIndex();
    namedindex = cgNamedPalette->ForegroundIndex();
    lbsystemindex = clbSystemColors->currentRow();
    lbstandardindex = clbStandardColors->currentRow();
}

void TWebColorFrm::done(int result)
{
    // Stored before the base class hides the dialog and sends its signals, so a dialog opened in
    // answer to them already finds this state.
    storeStatus();
    QDialog::done(result);
}

}  // namespace dunmark
