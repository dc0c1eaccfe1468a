#pragma once
// The "PHP" page (category "PHP Charset"): the default output character set
// and the multibyte-string settings that the PHP personality writes into
// php.ini. Values are kept as php.ini value texts (quotes included).

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TCharsetOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCharsetOptions(QWidget *parent = nullptr);

    QComboBox *cbCharset;
    QCheckBox *cbMBOptions;
    QLineEdit *edLanguage;
    QLineEdit *edDetectOrder;
    QLineEdit *edHTTPInput;
    QLineEdit *edHTTPOutput;
    QLineEdit *edInternalEncoding;
    QLineEdit *edScriptEncoding;
    QLineEdit *edSubstituteCharacter;
    QLineEdit *edFunctionOverload;
    QLineEdit *edEncodingTranslation;
    QLineEdit *edStrictDetection;

    void init() override;
    void store() override;
    // A value with a line break would add lines of its own to php.ini.
    bool Validate(QString &message, QWidget *&control) override;

    // The ten edits with the option each edits.
    QList<QPair<QLineEdit *, QString>> Edits() const;
    static const QStringList &Charsets();
};
