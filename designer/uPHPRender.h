#pragma once
// Design-time rendering: the PHP script that makes a component print its
// HTML, and the page that wraps that HTML for an off-screen renderer.
//
// The script creates the component in design mode with its current
// property values (its containers first, from the outermost down), calls
// loaded() and dumpHeaderCode(), show(), and copies every property back
// into a global of its own, which the engine hands back after the run.
// Every value goes into the script as a double-quoted PHP literal with
// backslashes, quotes and dollar signs escaped, so no value can end the
// literal or be read as PHP; so does every property name (members as
// ->{"Caption"}, the read-back globals as $GLOBALS["Button1_Caption"]),
// whatever a form file put into it. Arrays travel as serialize() text. A
// placeholder (a class the library does not have) is never made: a
// component inside one is made in the nearest container past it.
//
// Scripts and pages are written into one private temporary folder of the
// process (never into the user's project folder) and removed once used.

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

class TPHPComponent;

// The body of a double-quoted PHP literal holding the text of a held value
// (uStoredValue), with backslashes, double quotes and dollar signs given a
// backslash.
QString PHPStringBody(const QString &value);
// The whole literal, with its double quotes.
QString PHPStringLiteral(const QString &value);

// The name of the global a property is read back into: the component's
// name, "_", and the property with "." as "_set" (Button1_Caption,
// Button1_Font_setColor).
QString RenderOutputVariable(const QString &componentName, const QString &propertyName);

// Builds the render script of one component. The components written into
// the script so far and the output variables it registers belong to one
// build.
class TRenderScript
{
public:
    // The compact form (the run of several components): each component's
    // values set by one call of tessaly_render_set and read back by one of
    // tessaly_render_get into $tessaly_values, which the run defines; the
    // same steps in the same order, in far fewer statements for the engine
    // to compile.
    void SetCompact(bool compact) { FCompact = compact; }
    // The creation code and the loaded code (GetCreationScript): with the
    // header flag the component's dumpHeaderCode() is called; without the
    // no-parents flag its containers (and what it renders with) come first.
    QString CreationScript(TPHPComponent *component, bool header, bool noParents);
    // The whole render script: "<?php" (with openingTag), the creation
    // script with parents and header, the show call (none for a non-visual
    // component) and the read-back code. No closing tag.
    QString RenderScript(TPHPComponent *component, bool openingTag);
    // The globals the script fills, to be registered with the engine.
    const QStringList &OutputVariables() const { return FVariables; }
    // The components the script creates (the component and those it
    // renders with), as their globals are named.
    QStringList CreatedVariables() const;

    void AddCreationCode(TPHPComponent *component, QStringList &lines, bool design, bool noParents);
    static void AddLoadedCode(TPHPComponent *component, QStringList &lines, bool header);
    static void AddShowCode(TPHPComponent *component, QStringList &lines);
    void AddReadBackCode(TPHPComponent *component, QStringList &lines);

private:
    void addPropertyCode(TPHPComponent *component, QStringList &lines);
    QList<TPHPComponent *> FWritten;
    QStringList FVariables;
    bool FCompact = false;
};

// The render scripts of several components as one run (a page's
// components opened at once). Each component's block is the script its own
// run would execute; the block's printed HTML is caught, and after it the
// block writes one frame: its number, whether it failed (an error the
// engine counts, an exception, output buffers left unbalanced), its HTML
// and its read-back values by property. The globals a block made (its
// components, the read-back values) are removed before the next block, so
// every block finds what its own run would find. A block that failed, or
// that never wrote its frame (a fatal error ended the run), is rendered
// alone afterwards, which reports its failure as always.
class TBatchRenderScript
{
public:
    // The marker starts every frame; a random one per run, so no
    // component's output can fake a frame.
    explicit TBatchRenderScript(const QByteArray &marker);
    void Add(TPHPComponent *component);
    int Count() const { return FBlocks; }
    QString Script() const;

    struct TBlock
    {
        bool Failed = false;
        QByteArray Output;
        // Property name and the value its run left, as the engine reads a
        // global back (false as "0", null, arrays and objects as "").
        QList<QPair<QString, QByteArray>> Values;
    };
    // The frames found in the run's output, by block number.
    static QHash<int, TBlock> Read(const QByteArray &output, const QByteArray &marker);

private:
    QByteArray FMarker;
    QStringList FLines;
    int FBlocks = 0;
};

// The document type declaration of a page's "DocType" value (empty for a
// value outside the table) and whether its html element carries the XHTML
// namespace.
struct TDocType
{
    QString Declaration;
    bool Xhtml = false;
};
TDocType DocTypeOf(const QString &docType);

// The page around a component's HTML, lines ended by CR LF: the document
// type, html, head with the Content-Type meta element of the charset
// ("UTF-8" when empty), an empty line, the body without margins, the HTML.
QString BuildRenderPage(const QString &html, const QString &docType, const QString &charset);

// The process's private folder for render scripts, pages and image output
// (below the user's own temporary folder; removed when the IDE ends).
// Empty when it cannot be made.
QString RenderTempFolder();
// A new empty file of that extension in the render folder ("" on failure).
QString NewRenderTempFile(const QString &extension);
