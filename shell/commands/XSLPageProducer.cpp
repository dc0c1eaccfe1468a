/*
 * Runs one XSLT transformation with libxml2 and libxslt: the style sheet is read from disk, both
 * documents are parsed, the sheet is applied and the serialized bytes are decoded into a QString.
 * Each step stops the run with a message when it fails, preferring the library's own text, caught
 * by an error sink, over a fixed sentence. The handlers that feed the sink are library state, not
 * part of the object, so they are in place only during a call.
 */
#include "shell/commands/XSLPageProducer.h"

#include <QFile>
#include <QStringDecoder>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

namespace {

// Collects libxml2's and libxslt's messages of one transformation.
struct TErrorSink
{
    QString text;
    static void structured(void *ctx, const xmlError *error)
    {
        auto *sink = static_cast<TErrorSink *>(ctx);
        // The first message wins and later ones are dropped, so the caller sees where the trouble
        // began.
        if (sink->text.isEmpty() && error && error->message)
            sink->text = QString::fromUtf8(error->message).trimmed();
    }
    static void generic(void *ctx, const char *msg, ...)
    {
        auto *sink = static_cast<TErrorSink *>(ctx);
        if (sink->text.isEmpty() && msg)
            sink->text = QString::fromUtf8(msg).trimmed();
    }
};

const int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

}  // namespace

bool TXSLPageProducer::Content(QString &result, QString &error) const
{
    result.clear();
    error.clear();
    QFile xslFile(FXSLFile);
    if (!xslFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read the style sheet %1: %2").arg(FXSLFile, xslFile.errorString());
        return false;
    }
    const QByteArray xsl = xslFile.readAll();

    TErrorSink sink;
    // The cast bridges libxml2 releases that differ in whether the handler's error parameter is
    // const.
    xmlSetStructuredErrorFunc(&sink, reinterpret_cast<xmlStructuredErrorFunc>(&TErrorSink::structured));
    xsltSetGenericErrorFunc(&sink, &TErrorSink::generic);
    // Declared after the sink, so on every return the handlers are reset before the sink they
    // point to is gone.
    struct Restore
    {
        ~Restore()
        {
            xmlSetStructuredErrorFunc(nullptr, nullptr);
            xsltSetGenericErrorFunc(nullptr, nullptr);
        }
    } restore;

    // The name serves only as the document's address in messages; the given UTF-8 overrides an
    // encoding declared in the XML.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> xmlDocument(
        xmlReadMemory(FXML.constData(), int(FXML.size()), "document.xml", "UTF-8", kParseOptions), &xmlFreeDoc);
    if (!xmlDocument) {
        error = sink.text.isEmpty() ? QStringLiteral("The XML document is not well formed") : sink.text;
        return false;
    }
    // Passing the file name lets relative xsl:import and xsl:include addresses resolve against the
    // sheet's folder. With no encoding given, the sheet's own declaration decides.
    xmlDocPtr styleDoc = xmlReadMemory(xsl.constData(), int(xsl.size()),
                                       QFile::encodeName(FXSLFile).constData(), nullptr, kParseOptions);
    if (!styleDoc) {
        error = sink.text.isEmpty() ? QStringLiteral("The style sheet is not well formed") : sink.text;
        return false;
    }
    // The style sheet takes over its document.
    std::unique_ptr<xsltStylesheet, decltype(&xsltFreeStylesheet)> sheet(xsltParseStylesheetDoc(styleDoc),
                                                                          &xsltFreeStylesheet);
    if (!sheet) {
        // After a failed compile the document still belongs to the caller.
        xmlFreeDoc(styleDoc);
        error = sink.text.isEmpty() ? QStringLiteral("The style sheet is not valid") : sink.text;
        return false;
    }

    // The context keeps a bare pointer to these preferences, so they are declared first and freed
    // after it.
    std::unique_ptr<xsltSecurityPrefs, decltype(&xsltFreeSecurityPrefs)> prefs(xsltNewSecurityPrefs(),
                                                                              &xsltFreeSecurityPrefs);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)> context(
        xsltNewTransformContext(sheet.get(), xmlDocument.get()), &xsltFreeTransformContext);
    if (!context) {
        error = QStringLiteral("The transformation cannot start");
        return false;
    }
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());

    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> output(
        xsltApplyStylesheetUser(sheet.get(), xmlDocument.get(), nullptr, nullptr, nullptr, context.get()),
        &xmlFreeDoc);
    // A result tree can exist although the run hit an error or xsl:message terminated it, so the
    // state is checked too.
    if (!output || context->state != XSLT_STATE_OK) {
        error = sink.text.isEmpty() ? QStringLiteral("The transformation failed") : sink.text;
        return false;
    }
    xmlChar *buffer = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&buffer, &length, output.get(), sheet.get()) != 0) {
        error = QStringLiteral("The transformed page cannot be written");
        return false;
    }
    // An empty result leaves the buffer null and the length 0, which gives an empty page and still
    // succeeds.
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), length);
    xmlFree(buffer);
    // The page is written in the encoding the style sheet's output asks for.
    const QByteArray encoding = sheet->encoding ? QByteArray(reinterpret_cast<const char *>(sheet->encoding)) : "UTF-8";
    QStringDecoder decoder(encoding.constData());
    // For output encoding ISO-8859-1 the byte E9 becomes "é"; a name Qt has no decoder for falls
    // back to UTF-8.
    result = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
    return true;
}
