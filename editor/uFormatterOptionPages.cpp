/*
 * Pairs each formatter option frame's static meta object with its tree path made from the
 * localization strings, so registering a page needs no instance.
 */
#include "editor/uFormatterOptionPages.h"

#include "editor/uCodefOptions.h"
#include "editor/uCodefOptionsSpacing.h"
#include "services/uDMLocalization.h"

QList<QPair<QString, const QMetaObject *>> FormatterOptionPages()
{
    const QString formatter = strsFormatter + QStringLiteral("|PHP|");
    return {
        {formatter + strsIndentation, &TcodefOptionsFrame::staticMetaObject},
        {formatter + strsSpacing, &TcodefOptionsFrameSpacing::staticMetaObject},
    };
}
