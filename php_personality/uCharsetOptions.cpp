/*
 * Builds the charset page and moves its values between the widgets and the stored options. The
 * constructor creates the widgets, init fills them from the options, Validate refuses texts with
 * line breaks, and store hands the values on. Edits() ties the ten line edits to their option
 * names, so those three methods go through the same table.
 */
#include "php_personality/uCharsetOptions.h"

#include "services/uConfigurationOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

const QStringList &TCharsetOptions::Charsets()
{
    static const QStringList names = {
        "ASMO-708",     "big5",         "cp866",        "DOS-720",      "DOS-862",      "euc-jp",
        "euc-kr",       "gb2312",       "hz-gb-2312",   "ibm852",       "iso-8859-1",   "iso-8859-2",
        "iso-8859-5",   "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-8-i", "koi8-r",
        "koi8-ru",      "shift_jis",    "utf-8",        "windows-1250", "windows-1251", "windows-1253",
        "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874"};
    return names;
}

TCharsetOptions::TCharsetOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("CharsetOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout();
    cbCharset = new QComboBox(this);
    cbCharset->setObjectName(QStringLiteral("cbCharset"));
    QStringList sorted = Charsets();
    // Sorts a copy, since the shared list is const. Ignoring case keeps "big5" between "ASMO-708"
    // and "DOS-720"; a case-sensitive sort would put both capitalised names first.
    sorted.sort(Qt::CaseInsensitive);
    cbCharset->addItems(sorted);
    top->addRow(tr("Default &Charset:"), cbCharset);
    layout->addLayout(top);

    auto *group = new QGroupBox(tr("MB String options"), this);
    auto *groupLayout = new QVBoxLayout(group);
    cbMBOptions = new QCheckBox(tr("&Set these values on php.ini:"), group);
    cbMBOptions->setObjectName(QStringLiteral("cbMBOptions"));
    groupLayout->addWidget(cbMBOptions);
    auto *form = new QFormLayout();
    // Takes the member pointer by reference, so one call creates the edit, stores it in its field
    // and adds its row. Rows appear in the order of the calls below.
    const auto edit = [&](QLineEdit *&e, const char *name, const QString &caption) {
        e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, e);
    };
    edit(edLanguage, "edLanguage", tr("&Language:"));
    edit(edDetectOrder, "edDetectOrder", tr("&Detect Order:"));
    edit(edHTTPInput, "edHTTPInput", tr("HTTP &Input:"));
    edit(edHTTPOutput, "edHTTPOutput", tr("HTTP &Output:"));
    edit(edInternalEncoding, "edInternalEncoding", tr("I&nternal Encoding:"));
    edit(edScriptEncoding, "edScriptEncoding", tr("Sc&ript Encoding:"));
    edit(edSubstituteCharacter, "edSubstituteCharacter", tr("S&ubstitute Character:"));
    edit(edFunctionOverload, "edFunctionOverload", tr("&Function Overload:"));
    edit(edEncodingTranslation, "edEncodingTranslation", tr("&Encoding Translation:"));
    edit(edStrictDetection, "edStrictDetection", tr("S&trict Detection:"));
    groupLayout->addLayout(form);
    layout->addWidget(group);
    layout->addStretch(1);
}

QList<QPair<QLineEdit *, QString>> TCharsetOptions::Edits() const
{
    // The names are the option keys for init and store and also the text Validate shows in its
    // message. A new edit needs its entry here, or it is neither loaded, checked nor stored.
    return {{edLanguage, "mbstring.language"},
            {edDetectOrder, "mbstring.detect_order"},
            {edHTTPInput, "mbstring.http_input"},
            {edHTTPOutput, "mbstring.http_output"},
            {edInternalEncoding, "mbstring.internal_encoding"},
            {edScriptEncoding, "mbstring.script_encoding"},
            {edSubstituteCharacter, "mbstring.substitute_character"},
            {edFunctionOverload, "mbstring.func_overload"},
            {edEncodingTranslation, "mbstring.encoding_translation"},
            {edStrictDetection, "mbstring.strict_detection"}};
}

void TCharsetOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_PHP_Options"));
    // Set before the reads below, which look their options up under this category.
    category = QStringLiteral("PHP Charset");
    TBaseOptionsFrame::init();
    // The match ignores case, so a stored "UTF-8" selects "utf-8", and store then writes the
    // list's spelling. An unknown or empty name gives index -1, which leaves the box without a
    // selection.
    cbCharset->setCurrentIndex(
        cbCharset->findText(GetStringOption(category, QStringLiteral("OutputCharset")), Qt::MatchFixedString));
    cbMBOptions->setChecked(GetBooleanOption(category, QStringLiteral("mboptionsenabled")));
    for (const auto &[edit, name] : Edits())
        edit->setText(GetStringOption(category, name));
}

bool TCharsetOptions::Validate(QString &message, QWidget *&control)
{
    // Stops at the first edit with a line break and returns that edit through control, along with
    // a message naming its option.
    for (const auto &[edit, name] : Edits())
        if (edit->text().contains(QLatin1Char('\r')) || edit->text().contains(QLatin1Char('\n'))) {
            message = tr("The value of %1 cannot hold a line break.").arg(name);
            control = edit;
            return false;
        }
    return true;
}

void TCharsetOptions::store()
{
    if (!values)
        return;
    // No selection is stored as an empty text, which init shows as no selection again.
    values->addValue(QStringLiteral("OutputCharset"), cbCharset->currentIndex() >= 0 ? cbCharset->currentText()
                                                                                     : QString());
    // The tick is a value of its own: the ten texts below are stored whether it is set or not.
    values->addValue(QStringLiteral("mboptionsenabled"), cbMBOptions->isChecked());
    for (const auto &[edit, name] : Edits())
        values->addValue(name, edit->text());
}
