#pragma once
// The Install Packages dialog (Component > Install Packages): the listed
// component-library packages, checked when enabled. Checking, unchecking,
// adding and removing take effect on the PHP personality's registries at
// once; the caller stores the list when the dialog closes.

#include <QDialog>
#include <QStringList>

#include <functional>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TPHPPersonality;

// The strip that shows the selected package's path in one line, shortened
// in the middle when it is too long.
class TPackagePathStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TPackagePathStrip(QWidget *parent = nullptr);
    void SetPath(const QString &path);
    QString Path() const { return FPath; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FPath;
};

class TfrmPackages : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPackages(TPHPPersonality *personality, QWidget *owner = nullptr);
    ~TfrmPackages() override;

    QGroupBox *gbPackages = nullptr;
    QListWidget *clbPackages = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnComponents = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    TPackagePathStrip *PaintBox1 = nullptr;

    // The open dialog of Add ("Add Design Package"): the chosen package
    // file, empty when cancelled. The base personality's open dialog by
    // default.
    std::function<QString()> AskPackageFile;
    // Shows the components of a package (the Components dialog by default).
    std::function<void(const QString &packageFile)> ShowComponents;

    // The package files and titles, parallel to the check list.
    QStringList FFiles;
    QStringList FTitles;

    void FormShow();
    void SelectEntry(int index);
    // Checks or unchecks the entry as the user would.
    void SetEntryChecked(int index, bool checked);
    void btnAddClick();
    void btnRemoveClick();
    void btnComponentsClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void entryChanged(QListWidgetItem *item);
    void addEntry(const QString &file, const QString &title, bool checked);
    void rememberSize();

    TPHPPersonality *FPersonality;
    bool FFilling = false;
};
