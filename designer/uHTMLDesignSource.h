#pragma once
// The text an HTML file's Design view is loaded from, and the way the
// edits made there go back into the file.
//
// The browser engine that edits the page knows no PHP and writes the page
// back in its own form (its names, quotes, entities, line breaks). So:
// - Load takes the file's text and answers what the engine is given: every
//   block from "<?" to "?>" is replaced by a marker that the engine keeps
//   as it is and never reads as markup (a comment where the block stands
//   between elements or in text, which the page shows as a small "PHP"
//   sign; a placeholder text inside a tag, a script or a comment).
// - Merge takes the engine's writing of the page as it was loaded and as
//   it is now; only what differs between the two goes into the file's own
//   text, everything else stays as the user wrote it, byte for byte. An
//   edit the file's text cannot take at its exact place replaces only the
//   smallest stretch around it that both writings agree on.
// - Every marker the edited text still holds gives back its PHP block
//   unchanged.

#include <QList>
#include <QString>

class THTMLDesignSource
{
public:
    // Takes the file's text; answers the text the engine loads.
    QString Load(const QString &code);
    // The file's text as it was given to Load.
    const QString &Code() const { return FCode; }
    // The text Load answered.
    const QString &Loaded() const { return FLoaded; }
    // The number of PHP blocks Load found.
    int BlockCount() const { return int(FBlocks.size()); }

    // The file's text after the edits: original is the engine's writing of
    // the page right after loading, edited its writing now.
    QString Merge(const QString &original, const QString &edited) const;
    // The PHP blocks back in a text written by the engine.
    QString Restore(const QString &text) const;

    // The text of the marker that stands for block number index.
    static QString Token(int index);

    // One stretch that two texts hold alike (for the merge; public for tests).
    struct TRun {
        int From = 0;  // in the first text
        int To = 0;    // in the second text
        int Length = 0;
    };
    // The stretches two texts hold alike, in order: stretches that occur
    // once in each text anchor the search, the characters between them are
    // compared one by one. Differences too large to search that way stay
    // one difference.
    static QList<TRun> SameRuns(const QString &a, const QString &b);

private:
    struct TBlock {
        QString Text;
        // The block stood where an attribute name goes (the engine then
        // writes its marker with an empty value).
        bool AsAttribute = false;
    };
    QString FCode;
    QString FLoaded;
    QList<TBlock> FBlocks;
};
