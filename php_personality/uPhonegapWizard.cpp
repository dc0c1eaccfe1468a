/*
 * Leads the user through a stack of pages, from choosing a platform through exporting the project
 * to building it for Android. Next() and Back() work out which page comes next, since the
 * platform, the warnings found and missing SDK tools make them skip pages or end early; goTo()
 * then shows it and updates the buttons. FPagesInUse marks where the path ends, and FExporting
 * locks navigation while work is running. The IDE is reached through callbacks, which are skipped
 * when unset. The outcome of the export is kept in FExportComplete for the Android device page.
 */
#include "php_personality/uPhonegapWizard.h"

#include "php_personality/uCompileAndroid.h"
#include "php_personality/uExportProcess.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uHelpIntf.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString strsDirectoryError = QStringLiteral("The directory is not valid or empty\nPlease enter the Destination folder");
const QString strsNotAndroidSystem = QStringLiteral("The Android project is not installed on your system");
const QString strsSelectDevice = QStringLiteral("Select an emulator or a real device");
const QString strsWarningEvents = QStringLiteral("Some component have PHP events attached");
const QString strsWarningDataComponents = QStringLiteral("There are data access components");
const QString strsStillRunning = QStringLiteral("Compile process is still running, close anyway?");
const QString IDS_2 = QStringLiteral(" and UseAjax is not set to True");
const QString IDS_4 = QStringLiteral(" and UseAjaxUri is not set");
const QString IDS_7 = QStringLiteral(": In the field UseAjaxUri DON'T use localhost, use your real IP address");
const QString IDS_10 = QStringLiteral("&Finish");
const QString IDS_11 = QStringLiteral("&Next >>");
const QString PictureFilter = QStringLiteral(
    "JPG ( *.jpg;*.jpeg;*.jpe;*.jfif ) (*.jpg *.jpeg *.jpe *.jfif);;PNG ( *.png ) (*.png);;GIF (*.gif ) (*.gif)");
const QString NoPicture = QStringLiteral("(none)");
const QString ExportIncomplete = QStringLiteral("The export did not complete: see its report on the previous page.");

// Compares the part before the first "=" without regard to case and returns everything after it,
// so "UseAjaxUri=a?b=1" gives "a?b=1". Lines without "=" or starting with it are passed over, and
// the first match wins. A missing name and an empty value both give an empty string, which
// computeWarnings() treats alike.
QString valueOf(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void showPreview(QLabel *preview, const QString &fileName)
{
    // Cleared first, so an empty name or a file that cannot be read as a picture leaves the
    // preview blank instead of showing the previous picture.
    preview->clear();
    const QPixmap picture(fileName);
    if (!fileName.isEmpty() && !picture.isNull())
        preview->setPixmap(picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

// ---------------------------------------------------------------- picture field

TPictureField::TPictureField(QWidget *parent)
    : QWidget(parent), Edit(new QLineEdit(NoPicture, this)), Browse(new QPushButton(QStringLiteral("..."), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Edit, 1);
    row->addWidget(Browse);
    Browse->setFixedWidth(28);
    // Several fields share one preview. Watching the edit for focus lets the preview follow the
    // field the user is in.
    Edit->installEventFilter(this);
    connect(Browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open picture"),
                                                          QFileInfo(FileName()).absolutePath(), PictureFilter);
        // An empty name means that the dialog was cancelled; the field then keeps its picture.
        if (file.isEmpty())
            return;
        SetFileName(file);
        emit Preview(file);
    });
}

// The placeholder "(none)" and an emptied edit both give an empty name, so callers need to test
// only for empty. SetFileName does the reverse and shows the placeholder for an empty name.
QString TPictureField::FileName() const
{
    const QString text = Edit->text().trimmed();
    return text == NoPicture ? QString() : text;
}

void TPictureField::SetFileName(const QString &fileName)
{
    Edit->setText(fileName.isEmpty() ? NoPicture : fileName);
}

bool TPictureField::eventFilter(QObject *watched, QEvent *event)
{
    // A path that is not an existing file is sent as an empty name, which clears the picture left
    // there by the field that had the focus before.
    if (watched == Edit && event->type() == QEvent::FocusIn)
        emit Preview(QFileInfo(FileName()).isFile() ? FileName() : QString());
    // The focus event is only observed here; passing it on lets the edit handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- wizard

QWidget *TfrmPhonegapWizard::page(const QString &title, const QString &subtitle)
{
    auto *widget = new QWidget(FNotebook);
    auto *layout = new QVBoxLayout(widget);
    auto *heading = new QLabel(title, widget);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    heading->setFont(font);
    layout->addWidget(heading);
    if (!subtitle.isEmpty()) {
        auto *text = new QLabel(subtitle, widget);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    layout->addSpacing(8);
    // A page gets its index from the order of these calls, and goTo() uses the page constants as
    // indexes. The constructor must therefore create the pages in the order of those constants.
    FNotebook->addWidget(widget);
    return widget;
}

// The name is more than a label: Settings() hands the picture over under it and looks for "IOS" in
// it to tell the platforms apart. Names must be unique, as a second field with the same name would
// replace the first in FPictureFields.
TPictureField *TfrmPhonegapWizard::pictureField(const QString &name, QLabel *preview)
{
    auto *field = new TPictureField(this);
    field->setObjectName(name);
    FPictureFields.insert(name, field);
    connect(field, &TPictureField::Preview, preview, [preview](const QString &file) { showPreview(preview, file); });
    return field;
}

// Builds a page with a single preview that all its fields share. An entry with a null name becomes
// a bold heading; any other becomes a picture field registered under its name, with the caption's
// "&" letter leading to its edit.
QLabel *TfrmPhonegapWizard::picturePage(const QString &title, const QList<QPair<const char *, QString>> &fields)
{
    QWidget *p = page(title, QStringLiteral("Pictures of the application. A size left at (none) is made from "
                                            "another picture of its group."));
    auto *preview = new QLabel(p);
    preview->setFixedSize(273, 209);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    auto *form = new QFormLayout;
    for (const auto &[name, caption] : fields) {
        if (!name) {
            form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(caption), p));
            continue;
        }
        auto *label = new QLabel(caption, p);
        TPictureField *field = pictureField(QString::fromLatin1(name), preview);
        label->setBuddy(field->Edit);
        form->addRow(label, field);
    }
    row->addLayout(form, 1);
    row->addWidget(preview, 0, Qt::AlignTop);
    // The cast holds because page() gives each page a QVBoxLayout.
    static_cast<QVBoxLayout *>(p->layout())->addLayout(row);
    static_cast<QVBoxLayout *>(p->layout())->addStretch();
    return preview;
}

// Creates the pages in index order, then the buttons, and calls goTo() last because
// refreshButtons() uses the buttons as well as the pages. The radio buttons get their initial
// state before their toggled signals are connected, so the controls that depend on them must
// already start out matching that state.
TfrmPhonegapWizard::TfrmPhonegapWizard(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wizard for PhoneGap"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    FNotebook = new QStackedWidget(this);
    outer->addWidget(FNotebook, 1);

    // 0: welcome and target device.
    {
        QWidget *p = page(QStringLiteral("Wizard for PhoneGap"),
                          QStringLiteral("This wizard exports the active project as a PhoneGap project: every page "
                                         "is saved as static HTML with its JavaScript and CSS, together with the "
                                         "project template and the pictures of the platform you choose."));
        auto *box = new QGroupBox(QStringLiteral("Target device"), p);
        auto *grid = new QFormLayout(box);
        rbIOS = new QRadioButton(QStringLiteral("iOS (iPhone, iPad, iPod, etc)"), box);
        rbAndroid = new QRadioButton(QStringLiteral("Android"), box);
        cbTargetVersion = new QComboBox(box);
        cbTargetVersion->setObjectName(QStringLiteral("cbTargetVersion"));
        cbTargetVersion->addItems({"3.0", "3.1", "3.1.2", "3.1.3", "3.2", "3.2.1", "3.2.2", "4.0", "4.0.1", "4.0.2",
                                   "4.1", "4.2", "4.3"});
        grid->addRow(rbIOS, cbTargetVersion);
        grid->addRow(rbAndroid);
        rbIOS->setChecked(true);
        p->layout()->addWidget(box);
        static_cast<QVBoxLayout *>(p->layout())->addStretch();
        // The version list belongs to iOS only and is disabled while Android is chosen. Its text
        // still goes into the settings in both cases.
        connect(rbIOS, &QRadioButton::toggled, cbTargetVersion, &QWidget::setEnabled);
    }
    // 1: application setup.
    {
        QWidget *p = page(QStringLiteral("Application setup"),
                          QStringLiteral("Choose the page the application starts with and name the application."));
        auto *form = new QFormLayout;
        cbIndexPage = new QComboBox(p);
        edApplicationName = new QLineEdit(p);
        edAppleDeveloperId = new QLineEdit(p);
        edCompanyName = new QLineEdit(QStringLiteral("Maravel"), p);
        lblApplicationNameError = new QLabel(QStringLiteral("Use letters, digits, blanks, \"-\" and \"_\" only"), p);
        lblCompanyNameError = new QLabel(lblApplicationNameError->text(), p);
        for (QLabel *error : {lblApplicationNameError, lblCompanyNameError}) {
            error->setStyleSheet(QStringLiteral("color: #b00020;"));
            error->hide();
        }
        lblAppleDeveloperId = new QLabel(QStringLiteral("Apple &Developer ID:"), p);
        lblAppleDeveloperId->setBuddy(edAppleDeveloperId);
        lblAppleDeveloperIdDescription =
            new QLabel(QStringLiteral("The bundle identifier of your Apple developer account, such as "
                                      "com.example.myapp. Left empty, the project gets a placeholder."),
                       p);
        lblAppleDeveloperIdDescription->setWordWrap(true);
        form->addRow(QStringLiteral("&Index page:"), cbIndexPage);
        form->addRow(QStringLiteral("&Application name:"), edApplicationName);
        form->addRow(QString(), lblApplicationNameError);
        form->addRow(lblAppleDeveloperId, edAppleDeveloperId);
        form->addRow(QString(), lblAppleDeveloperIdDescription);
        form->addRow(QStringLiteral("Co&mpany name:"), edCompanyName);
        form->addRow(QString(), lblCompanyNameError);
        static_cast<QVBoxLayout *>(p->layout())->addLayout(form);
        static_cast<QVBoxLayout *>(p->layout())->addStretch();
        // This also runs when the project name is filled in by code. A name such as "my.shop"
        // shows the error at once, since a dot is not allowed.
        connect(edApplicationName, &QLineEdit::textChanged, this, [this] { validateNames(); });
        connect(edCompanyName, &QLineEdit::textChanged, this, [this] { validateNames(); });
    }
    // 2: iOS pictures.
    {
        imgPreviewIOS = picturePage(
            QStringLiteral("Graphics iOS"),
            {{nullptr, QStringLiteral("Icons")},
             {"edAppIconIOS57", QStringLiteral("&Standard resolution (57x57):")},
             {"edAppIconIOS114", QStringLiteral("&Double resolution (114x114):")},
             {"edAppIconIOS72", QStringLiteral("D&efault (72x72):")},
             {nullptr, QStringLiteral("Splash screens")},
             {"edAppSplashIOS320", QStringLiteral("S&tandard resolution (320x480):")},
             {"edAppSplashIOS640", QStringLiteral("D&ouble resolution (640x960):")},
             {"edAppSplashIOS768", QStringLiteral("De&fault (768x1024):")},
             {"edAppSplashIOS1024", QStringLiteral("&Landscape (1024x768):")}});
    }
    // 3: Android pictures.
    {
        imgPreviewAndroid = picturePage(QStringLiteral("Graphics Android"),
                                        {{nullptr, QStringLiteral("Icons")},
                                         {"edAppIconAndroid72", QStringLiteral("&Standard resolution (72x72):")},
                                         {"edAppIconAndroid48", QStringLiteral("&Double resolution (48x48):")},
                                         {"edAppIconAndroid36", QStringLiteral("D&efault (36x36):")}});
    }
    // 4: warnings.
    {
        QWidget *p = page(QStringLiteral("Warnings"),
                          QStringLiteral("Exported pages run without the PHP server. These pages may not work:"));
        meWarnings = new QPlainTextEdit(p);
        meWarnings->setReadOnly(true);
        p->layout()->addWidget(meWarnings);
    }
    // 5: destination.
    {
        QWidget *p = page(QStringLiteral("Destination"), QString());
        auto *form = new QFormLayout;
        auto *row = new QHBoxLayout;
        jvdeDestination = new QLineEdit(p);
        btnDestination = new QPushButton(QStringLiteral("..."), p);
        btnDestination->setFixedWidth(28);
        row->addWidget(jvdeDestination, 1);
        row->addWidget(btnDestination);
        auto *label = new QLabel(QStringLiteral("&Choose a destination folder:"), p);
        label->setBuddy(jvdeDestination);
        form->addRow(label);
        form->addRow(row);
        static_cast<QVBoxLayout *>(p->layout())->addLayout(form);
        static_cast<QVBoxLayout *>(p->layout())->addStretch();
        connect(btnDestination, &QPushButton::clicked, this, [this] {
            const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Choose a destination folder"),
                                                                     jvdeDestination->text());
            // An empty result means that the dialog was cancelled, and a folder typed earlier is
            // kept.
            if (!folder.isEmpty())
                jvdeDestination->setText(folder);
        });
    }
    // 6: report.
    {
        QWidget *p = page(QStringLiteral("Export"), QString());
        pbExport = new QProgressBar(p);
        // Qt shows a moving busy indicator for the range 0 to 0, so an idle bar needs a maximum of
        // at least 1.
        pbExport->setRange(0, 1);
        pbExport->setValue(0);
        meReport = new QPlainTextEdit(p);
        meReport->setReadOnly(true);
        meReport->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->layout()->addWidget(pbExport);
        p->layout()->addWidget(meReport);
    }
    // 7: Android device.
    {
        QWidget *p = page(QStringLiteral("Android device"),
                          QStringLiteral("The project is built, installed and started on an emulator or on a "
                                         "device connected by USB."));
        auto *form = new QFormLayout;
        rbEmulator = new QRadioButton(QStringLiteral("Emulator:"), p);
        rbRealDevice = new QRadioButton(QStringLiteral("Real device"), p);
        cbEmulators = new QComboBox(p);
        rbEmulator->setChecked(true);
        form->addRow(rbEmulator, cbEmulators);
        form->addRow(rbRealDevice);
        lblAndroidTools = new QLabel(p);
        lblAndroidTools->setWordWrap(true);
        lblAndroidTools->setContentsMargins(0, 12, 0, 0);
        lblAndroidTools->hide();
        static_cast<QVBoxLayout *>(p->layout())->addLayout(form);
        p->layout()->addWidget(lblAndroidTools);
        static_cast<QVBoxLayout *>(p->layout())->addStretch();
        // Choosing the real device also drops the selected emulator. After switching back, nothing
        // is selected, and Next() asks for a choice before it goes on to the build.
        connect(rbEmulator, &QRadioButton::toggled, this, [this](bool on) {
            cbEmulators->setEnabled(on);
            if (!on)
                cbEmulators->setCurrentIndex(-1);
        });
    }
    // 8: build.
    {
        QWidget *p = page(QStringLiteral("Android build"), QStringLiteral("Console Output:"));
        lbConsoleOutput = new QListWidget(p);
        p->layout()->addWidget(lbConsoleOutput);
    }

    auto *buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnBack = new QPushButton(QStringLiteral("<< &Previous"), this);
    btnNext = new QPushButton(IDS_11, this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnNext->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, &TfrmPhonegapWizard::Back);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPhonegapWizard::Next);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPhonegapWizard::reject);
    BindHelpButton(btnHelp, QStringLiteral("mobile-export-wizard"));
    resize(640, 470);
    goTo(pgDefault);
}

TfrmPhonegapWizard::~TfrmPhonegapWizard() = default;

// Offers the folder of the last export, which runExport() stores under the same key. Only an empty
// field is filled, so a destination already entered survives. RegistryBaseKey has to be set before
// the dialog is shown.
void TfrmPhonegapWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (jvdeDestination->text().isEmpty()) {
        TRegistry registry;
        if (registry.OpenKeyReadOnly(RegistryBaseKey + RegistryKeyName))
            jvdeDestination->setText(registry.ReadString(QStringLiteral("lastlocation")));
    }
}

int TfrmPhonegapWizard::PageIndex() const
{
    return FNotebook->currentIndex();
}

// Judges the trimmed name, just as Settings() passes it on. "My App-2" is accepted, while a name
// of blanks only is refused.
bool TfrmPhonegapWizard::IsValidName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                                    c == QLatin1Char('_'))))
            return false;
    return true;
}

// Shows at most one error at a time: while the application name is wrong, the company name is not
// checked and its message is hidden. Next() relies on this order when it decides which edit gets
// the focus.
bool TfrmPhonegapWizard::validateNames()
{
    const bool application = IsValidName(edApplicationName->text());
    lblApplicationNameError->setVisible(!application);
    if (!application) {
        lblCompanyNameError->hide();
        return false;
    }
    const bool company = IsValidName(edCompanyName->text());
    lblCompanyNameError->setVisible(!company);
    return company;
}

void TfrmPhonegapWizard::refreshButtons()
{
    const int p = PageIndex();
    btnBack->setEnabled(p != pgDefault && !FExporting);
    btnNext->setEnabled(!FExporting);
    // FPagesInUse is a count, so the last page of the path has the index one below it, and there
    // the button reads "Finish".
    btnNext->setText(p == FPagesInUse - 1 ? IDS_10 : IDS_11);
    if (p == pgApplicationSetup) {
        // The list is filled on the first visit and not in the constructor, where the project
        // files and the provider are not yet set. Filling it only once also keeps the user's
        // choice when the page is visited again.
        if (!FIndexFilled) {
            QStringList files = ProjectFiles;
            int at = IndexPageProvider ? IndexPageProvider(files) : 0;
            cbIndexPage->clear();
            // The user sees the bare file name; the full path goes along as item data, which
            // Settings() reads.
            for (const QString &file : std::as_const(files))
                cbIndexPage->addItem(ExtractFileName(file), file);
            // Keeps the suggested index within the list: with three files, 5 becomes 2 and -1
            // becomes 0. An empty list is handled apart, because qBound needs a minimum that is
            // not above its maximum.
            cbIndexPage->setCurrentIndex(files.isEmpty() ? -1 : qBound(0, at, int(files.size()) - 1));
            FIndexFilled = true;
        }
        const bool ios = rbIOS->isChecked();
        for (QWidget *w : {static_cast<QWidget *>(edAppleDeveloperId), static_cast<QWidget *>(lblAppleDeveloperId),
                           static_cast<QWidget *>(lblAppleDeveloperIdDescription)})
            w->setVisible(ios);
    }
}

void TfrmPhonegapWizard::goTo(int p)
{
    // The page changes first, as refreshButtons() sets the buttons for the current page.
    FNotebook->setCurrentIndex(p);
    refreshButtons();
}

// Used for the export, the emulator query and the Android build alike, so a set FExporting does
// not by itself mean that an export is running. reject() tells these cases apart.
void TfrmPhonegapWizard::setBusy(bool busy)
{
    FExporting = busy;
    refreshButtons();
}

// Checks the current page, works out the next one and starts the work that belongs to it. The
// order matters: the target is chosen by platform first, then the warnings page may be skipped,
// and only then is the final target compared with the pages that need a check or start work.
void TfrmPhonegapWizard::Next()
{
    const int p = PageIndex();
    // Set anew each time the first page is left, since the platform may have changed and
    // prepareAndroidPage() may have shortened the path. For iOS the path ends with the report,
    // just before the Android device page.
    if (p == pgDefault)
        FPagesInUse = rbIOS->isChecked() ? pgSelectorAndroidDevice : PageCount;
    if (p == FPagesInUse - 1) {
        accept();
        return;
    }
    int next = p + 1;
    if (p == pgApplicationSetup) {
        if (!validateNames()) {
            (IsValidName(edApplicationName->text()) ? edCompanyName : edApplicationName)->setFocus();
            return;
        }
        next = rbIOS->isChecked() ? pgGraphicsIOS : pgGraphicsAndroid;
    } else if (p == pgGraphicsIOS) {
        next = pgWarnings;
    } else if (p == pgSelectorAndroidDevice && rbEmulator->isChecked() && cbEmulators->currentIndex() < 0) {
        MessageDlg(strsSelectDevice, mtInformation, mbOK);
        return;
    }
    // Both platforms arrive here from their picture page. Without warnings the target moves on to
    // the destination, and Back() mirrors this by testing FHasWarnings.
    if (next == pgWarnings) {
        computeWarnings();
        if (!FHasWarnings)
            next = pgTargetDestination;
    }
    if (next == pgFinishedAndReport) {
        const QString folder = jvdeDestination->text().trimmed();
        // The folder must already exist, as it is not created here. Whether it holds files is not
        // checked.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            MessageDlg(strsDirectoryError, mtInformation, mbOK);
            goTo(pgTargetDestination);
            return;
        }
        // The report page is shown before the export starts, so its lines and progress are visible
        // as they arrive. Next() returns only after the export runner has returned.
        goTo(pgFinishedAndReport);
        runExport();
        return;
    }
    if (next == pgSelectorAndroidDevice) {
        // Shown first because prepareAndroidPage() lays out whatever page is current.
        goTo(next);
        prepareAndroidPage();
        return;
    }
    goTo(next);
    if (next == pgCompileAndroid)
        startBuild();
}

// Retraces the path that Next() took instead of just going down by one. On Android without
// warnings, for example, it leads from the destination straight to the Android pictures.
void TfrmPhonegapWizard::Back()
{
    const int p = PageIndex();
    if (p == pgDefault || FExporting)
        return;
    int back = p - 1;
    if (p == pgGraphicsAndroid)
        back = pgApplicationSetup;
    else if (p == pgWarnings && rbIOS->isChecked())
        back = pgGraphicsIOS;
    else if (p == pgTargetDestination && !FHasWarnings)
        back = rbIOS->isChecked() ? pgGraphicsIOS : pgGraphicsAndroid;
    goTo(back);
}

// Runs once per dialog; later visits reuse the text and FHasWarnings. For each page that
// PageChecker can examine, it looks at the event handlers, the data components and the two Ajax
// properties.
void TfrmPhonegapWizard::computeWarnings()
{
    if (FWarningsComputed)
        return;
    FWarningsComputed = true;
    meWarnings->clear();
    if (!PageChecker)
        return;
    for (const QString &file : std::as_const(ProjectFiles)) {
        QStringList events, properties;
        bool hasData = false;
        if (!PageChecker(file, events, hasData, properties))
            continue;
        const QString name = ExtractFileName(file);
        const QString useAjax = valueOf(properties, QStringLiteral("UseAjax"));
        const QString useAjaxUri = valueOf(properties, QStringLiteral("UseAjaxUri"));
        // One finding can add two lines, one for each property that is not set as needed. A page
        // with an event handler, UseAjax=true and no UseAjaxUri gets just the second. A missing
        // UseAjax counts as not being true.
        auto warn = [&](const QString &warning) {
            if (useAjax.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0) {
                meWarnings->appendPlainText(name + QStringLiteral(": ") + warning + IDS_2);
                FHasWarnings = true;
            }
            if (useAjaxUri.isEmpty()) {
                meWarnings->appendPlainText(name + QStringLiteral(": ") + warning + IDS_4);
                FHasWarnings = true;
            }
        };
        bool anyEvent = false;
        // Only events with a handler count: "OnClick=" has nothing after the "=" and is ignored,
        // while "OnClick=Button1Click" sets the flag.
        for (const QString &event : std::as_const(events))
            anyEvent = anyEvent || !event.section(QLatin1Char('='), 1).isEmpty();
        if (anyEvent)
            warn(strsWarningEvents);
        if (hasData)
            warn(strsWarningDataComponents);
        // Tested apart from events and data components, so such an address is reported even for a
        // page that has neither.
        if (useAjaxUri.toLower().contains(QLatin1String("localhost"))) {
            meWarnings->appendPlainText(name + IDS_7);
            FHasWarnings = true;
        }
    }
}

TExportSettings TfrmPhonegapWizard::Settings() const
{
    TExportSettings settings;
    settings.ApplicationName = edApplicationName->text().trimmed();
    settings.CompanyName = edCompanyName->text().trimmed();
    settings.AppleDeveloperId = edAppleDeveloperId->text();
    settings.TargetVersion = cbTargetVersion->currentText();
    settings.IndexPage = cbIndexPage->currentData().toString();
    settings.Destination = QDir::cleanPath(jvdeDestination->text().trimmed());
    const bool ios = rbIOS->isChecked();
    // A picture is passed on when the presence of "IOS" in its name agrees with the platform:
    // "edAppIconIOS57" for iOS, "edAppIconAndroid72" for Android. Fields without a picture are
    // included with an empty file name.
    for (auto it = FPictureFields.cbegin(); it != FPictureFields.cend(); ++it)
        if (it.key().contains(QLatin1String("IOS")) == ios)
            settings.Pictures.insert(it.key(), it.value()->FileName());
    return settings;
}

void TfrmPhonegapWizard::AddReportLine(const QString &line)
{
    meReport->appendPlainText(line);
}

void TfrmPhonegapWizard::SetProgress(int done, int total)
{
    // A total of 0 becomes 1, so the bar shows no progress instead of turning into Qt's busy
    // indicator.
    pbExport->setRange(0, qMax(1, total));
    pbExport->setValue(done);
}

void TfrmPhonegapWizard::runExport()
{
    meReport->clear();
    // Reset before each run. The runner sets it only after generating, so an export cancelled at
    // the question about saving leaves it false.
    FExportComplete = false;
    setBusy(true);
    {
        // The folder is stored before the export starts, so it is remembered even when the export
        // is cancelled or incomplete.
        TRegistry registry;
        if (registry.OpenKey(RegistryBaseKey + RegistryKeyName, true))
            registry.WriteString(QStringLiteral("lastlocation"), jvdeDestination->text().trimmed());
    }
    if (ExportRunner)
        ExportRunner(this, Settings());
    // The process belongs to the runner and is gone once that returns; a pointer left here would
    // make reject() call into a deleted object.
    FExport = nullptr;
    setBusy(false);
}

// Runs on every step forward to the device page, so newly installed tools and changed names or
// folders are picked up. With tools missing it makes this page the last one and returns false;
// otherwise it restores the full path and fills the emulator list.
bool TfrmPhonegapWizard::prepareAndroidPage()
{
    if (!FCompileAndroid) {
        FCompileAndroid = new TCompileAndroid(this);
        FCompileAndroid->ConsoleOutput = lbConsoleOutput;
        // Ends the busy state that startBuild() leaves set after a successful start.
        FCompileAndroid->OnBuildEnd = [this] { setBusy(false); };
    }
    const QStringList missing = TCompileAndroid::MissingTools();
    const bool ready = missing.isEmpty();
    rbEmulator->setEnabled(ready);
    rbRealDevice->setEnabled(ready);
    cbEmulators->setEnabled(ready && rbEmulator->isChecked());
    lblAndroidTools->setVisible(!ready);
    if (!ready) {
        // Only the build needs the SDK; whether the export itself is
        // complete is what its check found.
        lblAndroidTools->setText(strsNotAndroidSystem + QStringLiteral(": the Android SDK tools ") +
                                 missing.join(QStringLiteral(", ")) + QStringLiteral(" were not found on PATH. ") +
                                 (FExportComplete ? QStringLiteral("The exported project is complete; build it once "
                                                                   "the SDK is set up.")
                                                  : ExportIncomplete));
        // Makes the device page the last one, so Next turns into Finish and no build can be
        // started.
        FPagesInUse = pgCompileAndroid;
        // The message is laid out at once, not when the page is next shown.
        FNotebook->currentWidget()->layout()->activate();
        refreshButtons();
        return false;
    }
    FPagesInUse = PageCount;
    // A build of an incomplete export is the user's choice, made knowingly.
    lblAndroidTools->setVisible(!FExportComplete);
    lblAndroidTools->setText(ExportIncomplete);
    FCompileAndroid->DestinationDirectory = Settings().Destination;
    FCompileAndroid->CompanyName = edCompanyName->text().trimmed();
    FCompileAndroid->ApplicationName = edApplicationName->text().trimmed();
    // While the emulators are being listed, the page buttons are disabled and reject() does
    // nothing, as neither an export nor a build is running then.
    setBusy(true);
    const QStringList emulators = FCompileAndroid->GetEmulatorList();
    setBusy(false);
    cbEmulators->clear();
    cbEmulators->addItems(emulators);
    cbEmulators->setCurrentIndex(emulators.isEmpty() ? -1 : 0);
    refreshButtons();
    return true;
}

// The busy state is set before Execute, since OnBuildEnd is what clears it. When the build does
// not start, it is cleared here instead, so the user can go back.
void TfrmPhonegapWizard::startBuild()
{
    lbConsoleOutput->clear();
    setBusy(true);
    // The real device is tested first, because the emulator list may have a selection even then:
    // prepareAndroidPage() selects its first entry on each visit. The value -1 stands for the
    // device.
    const int index = rbRealDevice->isChecked() ? -1 : cbEmulators->currentIndex();
    if (!FCompileAndroid || !FCompileAndroid->Execute(index)) {
        lbConsoleOutput->addItem(QStringLiteral("ERROR: the Android SDK lists no target to build for"));
        setBusy(false);
    }
}

// Reached from the Cancel button and, through QDialog, from Esc and the window's close button. A
// running export is asked to stop and the dialog stays open, a running build needs confirmation,
// and any other busy state blocks closing.
void TfrmPhonegapWizard::reject()
{
    if (FExporting && FExport) {
        // The export ends after the page it is fetching; the wizard stays
        // until then.
        FExport->Cancel();
        return;
    }
    if (FExporting && !(FCompileAndroid && FCompileAndroid->IsRunning()))
        return;
    if (FCompileAndroid && FCompileAndroid->IsRunning()) {
        if (MessageDlg(strsStillRunning, mtConfirmation, mbYesNo) != mrYes)
            return;
        // Both links into the dialog are cut before Cancel, so the end of the build no longer
        // calls setBusy() or writes to the list of a wizard that is closing.
        FCompileAndroid->OnBuildEnd = nullptr;
        FCompileAndroid->ConsoleOutput = nullptr;
        FCompileAndroid->Cancel();
    }
    QDialog::reject();
}
