#pragma once
// The Internationalization Wizard: collects the project's files, lets the
// user tick the languages to localize and makes, merges and compiles their
// gettext catalogs below the project's folder (TGettextCatalogs). The list
// shows language names; the catalogs' folders are the locale codes gettext
// looks up. A language whose folder exists already is ticked when the list
// page is reached.

#include "php_personality/uWizardForm.h"

#include <QStringList>

class QPlainTextEdit;
class QTreeWidget;

class TfrmI18NWizard : public TWizardForm
{
    Q_OBJECT
public:
    explicit TfrmI18NWizard(QWidget *owner = nullptr);

    // The files to take strings from and the folder the catalogs go below
    // (empty when there is none).
    void Setup(const QStringList &files, const QString &baseFolder);

    QTreeWidget *lvFilesInProject = nullptr;
    QPlainTextEdit *meLog = nullptr;
    QTreeWidget *lvLanguages = nullptr;
    QPlainTextEdit *meReport = nullptr;

    // The steps of the pages.
    void CollectFiles();
    void MarkExistingLanguages();
    void RunGettext();

    // The codes of the ticked languages, in list order.
    QStringList TickedCodes() const;
    // Ticks or unticks the language of that code.
    void SetTicked(const QString &code, bool ticked);
    bool IsTicked(const QString &code) const;

    // Time limit of each tool run (milliseconds).
    int ToolTimeoutMs = 120000;

protected:
    void NextClick() override;
    void BackClick() override;

private:
    QStringList FProjectFiles;
    QString FBaseFolder;
    QStringList FFiles;
};
