/*
 * Supplies four item-list property editors that differ almost only in the data their constructors
 * hand to one base class, and ties them to the properties they edit. Setup packs that data; each
 * accessor returns a descriptor with a class name and a factory lambda that creates the editor.
 * The exported entry point returns a plugin record whose Register callback passes the descriptors'
 * addresses to the property editor registry.
 */
#include "plugins/sarvelo/uSarvelo.h"

#include "plugins/sarvelo/uACLRulesEditor.h"

namespace {

// The key must also be the name of one of the lines, as in all four calls here: the authors editor
// passes "Name" and lists "Name=" among its lines.
TItemListPropertyEditor::TSetup Setup(const char *caption, const char *key, const char *newItem,
                                      std::initializer_list<const char *> lines)
{
    TItemListPropertyEditor::TSetup setup;
    setup.Caption = QLatin1String(caption);
    setup.KeyProperty = QLatin1String(key);
    setup.NewItemCaption = QLatin1String(newItem);
    for (const char *line : lines)
        setup.DefaultLines << QLatin1String(line);
    setup.DoubleClick = false;
    return setup;
}

}  // namespace

TZFeedAuthorsPropertyEditor::TZFeedAuthorsPropertyEditor(QObject *owner)
    : TItemListPropertyEditor(Setup("Authors info", "Name", "Author", {"Email=", "Uri=", "Name="}), owner)
{
}

TZFeedLinksPropertyEditor::TZFeedLinksPropertyEditor(QObject *owner)
    : TItemListPropertyEditor(Setup("Feedlinks info", "Value", "Feedlinks", {"Uri=", "Type=", "Value="}), owner)
{
}

// Keys other than "Type" leave the list as it came. The unnamed flag stays as the caller set it.
void TZFeedLinksPropertyEditor::vePropertiesGetPickList(const QString &key, QStringList &values, bool &)
{
    if (key == QLatin1String("Type"))
        values << QStringLiteral("atom") << QStringLiteral("rss") << QStringLiteral("rdf");
}

TZFeedImagePropertyEditor::TZFeedImagePropertyEditor(QObject *owner)
    : TItemListPropertyEditor(Setup("Image info", "Value", "Image",
                                    {"Uri=", "Link=", "Title=", "Description=", "Height=", "Width=", "Value="}),
                              owner)
{
}

TZFeedCategoriesPropertyEditor::TZFeedCategoriesPropertyEditor(QObject *owner)
    : TItemListPropertyEditor(Setup("Categories info", "Value", "Category", {"Term=", "Label=", "Scheme=", "Value="}),
                              owner)
{
}

const TOstraPropertyEditorClass &ZFeedAuthorsPropertyEditorClass()
{
    // Built on the first call and kept at one address until the module goes, which registration
    // needs because it passes that address on.
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TZFeedAuthorsPropertyEditor"), [](QObject *owner) { return new TZFeedAuthorsPropertyEditor(owner); }};
    return editorClass;
}
const TOstraPropertyEditorClass &ZFeedLinksPropertyEditorClass()
{
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TZFeedLinksPropertyEditor"), [](QObject *owner) { return new TZFeedLinksPropertyEditor(owner); }};
    return editorClass;
}
const TOstraPropertyEditorClass &ZFeedImagePropertyEditorClass()
{
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TZFeedImagePropertyEditor"), [](QObject *owner) { return new TZFeedImagePropertyEditor(owner); }};
    return editorClass;
}
const TOstraPropertyEditorClass &ZFeedCategoriesPropertyEditorClass()
{
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TZFeedCategoriesPropertyEditor"),
    [](QObject *owner) { return new TZFeedCategoriesPropertyEditor(owner); }};
    return editorClass;
}

void RegisterFeedAndBarcodeEditors()
{
    RegisterPropertyEditor(QStringLiteral("ZFeedWriter"), QStringLiteral("AuthorsFeed"), &ZFeedAuthorsPropertyEditorClass());
    RegisterPropertyEditor(QStringLiteral("ZFeedWriter"), QStringLiteral("FeedLinksFeed"), &ZFeedLinksPropertyEditorClass());
    RegisterPropertyEditor(QStringLiteral("ZFeedWriter"), QStringLiteral("ImagesFeed"), &ZFeedImagePropertyEditorClass());
    RegisterPropertyEditor(QStringLiteral("ZFeedWriter"), QStringLiteral("CategoriesFeed"),
                           &ZFeedCategoriesPropertyEditorClass());
    // This entry reuses a general directory editor instead of a class of this package.
    RegisterPropertyEditor(QStringLiteral("ZBarcode"), QStringLiteral("FontPath"), &DirectoryPropertyEditorClass());
}

namespace {

void Register()
{
    // The rules editor has its own registration, so calling RegisterFeedAndBarcodeEditors alone
    // leaves it out.
    RegisterACLRulesEditor();
    RegisterFeedAndBarcodeEditors();
}

// Static storage keeps the pointer that the entry point returns valid for as long as the library
// is loaded.
const TOstraPluginInfo SarveloInfo{OstraServicesVersion, "Sarvelo", Register};

}  // namespace

// C linkage leaves the symbol unmangled, so it can be looked up by its plain name.
extern "C" Q_DECL_EXPORT const TOstraPluginInfo *OstraPluginEntry()
{
    return &SarveloInfo;
}
