#pragma once
// The editors of the feed writer component's four item lists (authors,
// links, images, categories) and the registration of the package's
// editors, with the barcode component's font folder.

#include "plugins/ostwen/uOstwen.h"
#include "plugins/sarvelo/uSarveloExport.h"

class SARVELO_EXPORT TZFeedAuthorsPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TZFeedAuthorsPropertyEditor(QObject *owner = nullptr);
};

class SARVELO_EXPORT TZFeedLinksPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TZFeedLinksPropertyEditor(QObject *owner = nullptr);
    void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis) override;
};

class SARVELO_EXPORT TZFeedImagePropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TZFeedImagePropertyEditor(QObject *owner = nullptr);
};

class SARVELO_EXPORT TZFeedCategoriesPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TZFeedCategoriesPropertyEditor(QObject *owner = nullptr);
};

SARVELO_EXPORT const TOstraPropertyEditorClass &ZFeedAuthorsPropertyEditorClass();
SARVELO_EXPORT const TOstraPropertyEditorClass &ZFeedLinksPropertyEditorClass();
SARVELO_EXPORT const TOstraPropertyEditorClass &ZFeedImagePropertyEditorClass();
SARVELO_EXPORT const TOstraPropertyEditorClass &ZFeedCategoriesPropertyEditorClass();

// Registers the feed and barcode editors.
SARVELO_EXPORT void RegisterFeedAndBarcodeEditors();
