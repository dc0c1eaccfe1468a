#pragma once
// The Documentation Wizard: one dialog that proposes documentation settings
// from the active project and makes the documentation (TDocumentation-
// Generator): with phpDocumentor when its program is named in the dialog
// (remembered in the wizard's settings key), else with doxygen, which takes
// the choices it can map; the others are disabled with a hint, and the
// output types it cannot write cannot be chosen.
//
// The generator runs with the window alive; the dialog's controls wait
// meanwhile and Cancel stops the run.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFolderEdit;
struct TDocumentationOptions;

class TfrmPHPDocInterface : public QDialog
{
    Q_OBJECT
public:
    static const QString RegistryKeyName;

    explicit TfrmPHPDocInterface(QWidget *owner = nullptr);

    // The proposals for the project file (its name and folder).
    void Setup(const QString &projectFile);

    QLineEdit *edDocumentationTitle = nullptr;
    TFolderEdit *deSourceFolder = nullptr;
    QLineEdit *edFilesToIgnore = nullptr;
    TFolderEdit *deSamplesFolder = nullptr;
    QLineEdit *edDefaultPackageName = nullptr;
    TFolderEdit *deOutputFolder = nullptr;
    QComboBox *cbOutputType = nullptr;
    QComboBox *cbConverter = nullptr;
    QComboBox *cbTemplate = nullptr;
    QCheckBox *chGenerateCode = nullptr;
    QCheckBox *chPrivateMembers = nullptr;
    QLineEdit *edPHPDocumentor = nullptr;
    QLabel *lbGenerator = nullptr;
    QLabel *lbStatus = nullptr;
    QPushButton *btnGenerate = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    TDocumentationOptions Options() const;
    // Whether doxygen makes the documentation (no phpDocumentor named).
    bool UsesDoxygen() const;
    bool Generating() const { return FGenerating; }

    // The converters of an output type, and the templates (with the one
    // selected first) of an output type and converter.
    static QStringList Converters(const QString &outputType);
    static QStringList Templates(const QString &outputType, const QString &converter, int *selected = nullptr);

    // The "Generate Documentation" button's work.
    void Generate();

protected:
    void reject() override;

private:
    void fillConverters();
    void fillTemplates();
    // Enables the controls the chosen generator can take.
    void updateGenerator();
    void setBusy(bool busy);

    bool FGenerating = false;
    bool FCancelRequested = false;
};
