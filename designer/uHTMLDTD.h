#pragma once
// THTMLDTD: our reader of the attribute lists of an XML document type
// definition (the XHTML 1.0 Transitional DTD below the installation root),
// and of the attribute-editor block we append to that file.
//
// Qt's XML reader does not expose attribute-list declarations, so this one
// reads what the object inspector needs: per element, the declared
// attribute names in declaration order, and per attribute its enumerated
// values. Parameter entities (%attrs; and the like) are expanded from their
// declarations in the same file, within bounds of depth and size: 16
// levels and 64 Ki characters per declaration, 512 Ki characters for the
// expansions of the whole file (every pass counted, so the time a file
// takes is bounded whatever it declares). A declaration past a bound is
// skipped and Error() says which and why; external entity files are not
// read.
//
// The attribute-editor block is a comment that starts with a line
// "<!--AttributeEditors" and ends with a line "-->"; each line between is
// "element.attribute=editor" (for example "body.bgcolor=color").

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class THTMLDTD
{
public:
    // Reads the file; a missing or unreadable file leaves every query
    // empty, and a declaration that cannot be read is skipped.
    bool LoadFromFile(const QString &fileName);
    void LoadFromText(const QString &text);
    void Clear();
    bool IsEmpty() const { return FAttributes.isEmpty(); }
    // Why declarations of the last file read were skipped (the first one
    // skipped, with its line, and how many in all); empty when none was.
    QString Error() const;

    // The attributes the DTD declares for the element (any case), in
    // declaration order; empty for an unknown element.
    QStringList ElementAttributes(const QString &element) const;
    // The attribute's enumerated values, sorted; empty when it has none.
    QStringList AttributeValues(const QString &element, const QString &attribute) const;
    // The editor configured for element.attribute (any case), or empty.
    QString AttributeEditor(const QString &element, const QString &attribute) const;
    // The lines of the attribute-editor block.
    const QStringList &AttributeEditors() const { return FEditors; }

private:
    void readDeclarations(const QString &text);
    void readAttributeList(const QString &body);
    void readEditors(const QString &text);
    // Replaces the parameter-entity references of the text by their values,
    // level by level, counting what it makes against the file's bound; the
    // declaration is refused when references remain past 16 levels, the
    // text grows past 64 Ki characters, or the file's expansions pass
    // 512 Ki.
    enum class TExpansion { Done, TooDeep, TooLarge, FileTooLarge };
    TExpansion expand(QString &text);

    QHash<QString, QString> FEntities;
    // element -> attribute names in order; element.attribute -> values.
    QHash<QString, QStringList> FAttributes;
    // The same names as sets, while a file is read: an attribute is looked
    // up there, not in its list, so one list of many attributes reads in
    // one pass.
    QHash<QString, QSet<QString>> FDeclared;
    QHash<QString, QStringList> FValues;
    QStringList FEditors;
    // The characters the expansions of the file made so far.
    qsizetype FExpanded = 0;
    QString FFirstSkipped;
    int FSkipped = 0;
    // The line of the first declaration refused for the file's bound.
    qsizetype FFileBoundLine = 0;
};
