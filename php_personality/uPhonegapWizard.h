#pragma once
// The "Wizard for PhoneGap": turns the active PHP project into a PhoneGap
// project for iOS or Android in a destination folder (the template, the
// pictures and every page as static HTML; see uExportProcess), and for
// Android builds, installs and starts it with the SDK tools (see
// uCompileAndroid).
//
// The wizard holds the pages and the user's choices; what it needs of the
// IDE (the project's pages, what an open page holds, the export itself)
// comes through the callbacks the Tools command sets.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCompileAndroid;
class TExportProcess;
struct TExportSettings;

// A file-name field for a picture, with its picture-open dialog.
class TPictureField : public QWidget
{
    Q_OBJECT
public:
    explicit TPictureField(QWidget *parent = nullptr);
    QLineEdit *Edit;
    QPushButton *Browse;
    // The chosen file ("" while the field reads "(none)").
    QString FileName() const;
    void SetFileName(const QString &fileName);

signals:
    // The user entered the field or chose a file: the preview shows it.
    void Preview(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TfrmPhonegapWizard : public QDialog
{
    Q_OBJECT
public:
    enum TPage {
        pgDefault,
        pgApplicationSetup,
        pgGraphicsIOS,
        pgGraphicsAndroid,
        pgWarnings,
        pgTargetDestination,
        pgFinishedAndReport,
        pgSelectorAndroidDevice,
        pgCompileAndroid,
        PageCount
    };

    explicit TfrmPhonegapWizard(QWidget *parent = nullptr);
    ~TfrmPhonegapWizard() override;

    // ---- Set by the command before the wizard is shown
    QStringList ProjectFiles;
    QString RegistryBaseKey;
    QString RegistryKeyName = QStringLiteral("PhoneGapWizard");
    // Fills the list with the project's files and answers the main script's
    // position in it (0 when it is not listed).
    std::function<int(QStringList &files)> IndexPageProvider;
    // What an open page holds: its event lines (name=handler), whether it has
    // data access components, its own name=value properties. False for a
    // file that is not open as a page.
    std::function<bool(const QString &page, QStringList &events, bool &hasDataComponents, QStringList &properties)>
        PageChecker;
    // Runs the export of the settings; the export reports through the
    // wizard (AddReportLine, SetProgress) and may be cancelled.
    std::function<void(TfrmPhonegapWizard *wizard, const TExportSettings &settings)> ExportRunner;

    // ---- Controls (by the names of the pages they sit on)
    QStackedWidget *FNotebook;
    QRadioButton *rbIOS, *rbAndroid;
    QComboBox *cbTargetVersion;
    QComboBox *cbIndexPage;
    QLineEdit *edApplicationName, *edAppleDeveloperId, *edCompanyName;
    QLabel *lblAppleDeveloperId, *lblAppleDeveloperIdDescription;
    QLabel *lblApplicationNameError, *lblCompanyNameError;
    QHash<QString, TPictureField *> FPictureFields;
    QLabel *imgPreviewIOS, *imgPreviewAndroid;
    QPlainTextEdit *meWarnings;
    QLineEdit *jvdeDestination;
    QPushButton *btnDestination;
    QProgressBar *pbExport;
    QPlainTextEdit *meReport;
    QRadioButton *rbEmulator, *rbRealDevice;
    QComboBox *cbEmulators;
    QLabel *lblAndroidTools;
    QListWidget *lbConsoleOutput;
    QPushButton *btnBack, *btnNext, *btnCancel, *btnHelp;

    // ---- State
    int FPagesInUse = PageCount;
    bool FIndexFilled = false;
    bool FWarningsComputed = false;
    bool FHasWarnings = false;
    bool FExporting = false;
    bool FExportComplete = false;
    QPointer<TExportProcess> FExport;
    TCompileAndroid *FCompileAndroid = nullptr;

    int PageIndex() const;
    // The report of the export.
    void AddReportLine(const QString &line);
    void SetProgress(int done, int total);
    // The running export, so that Cancel can end it.
    void SetRunningExport(TExportProcess *process) { FExport = process; }
    // Whether the last export wrote everything (the build page says so).
    void SetExportComplete(bool complete) { FExportComplete = complete; }
    bool ExportComplete() const { return FExportComplete; }
    TExportSettings Settings() const;

    // A name may hold ASCII letters, digits, blanks, "-" and "_", and not
    // only blanks.
    static bool IsValidName(const QString &name);

public slots:
    void Next();
    void Back();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void goTo(int page);
    void refreshButtons();
    bool validateNames();
    void computeWarnings();
    void runExport();
    bool prepareAndroidPage();
    void startBuild();
    void setBusy(bool busy);
    QWidget *page(const QString &title, const QString &subtitle);
    TPictureField *pictureField(const QString &name, QLabel *preview);
    // A page of picture fields (a null name makes a group heading) beside
    // their preview, which it returns.
    QLabel *picturePage(const QString &title, const QList<QPair<const char *, QString>> &fields);
};
