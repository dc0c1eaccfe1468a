#pragma once
// An XSL page producer over libxslt: an XML document and a style sheet in,
// the transformed text out. Used for the Help Insight page.
//
// The XML is parsed without network access and without loading external
// DTDs or entities; the transformation may neither write files nor reach
// the network.

#include <QByteArray>
#include <QString>

class TXSLPageProducer
{
public:
    // The XML data ("document"); parsed when Content is asked for.
    void SetXML(const QByteArray &xml) { FXML = xml; }
    QByteArray XML() const { return FXML; }
    // The style sheet file.
    void SetXSLFile(const QString &fileName) { FXSLFile = fileName; }
    QString XSLFile() const { return FXSLFile; }

    // The transformed text. False with a message when the XML or the style
    // sheet cannot be parsed or the transformation fails.
    bool Content(QString &result, QString &error) const;

private:
    QByteArray FXML;
    QString FXSLFile;
};
