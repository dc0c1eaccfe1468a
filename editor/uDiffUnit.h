#pragma once
// Shows the line differences of two texts in one read-only code editor:
// the lines of both texts are hashed (HashLine), TDiff finds the shortest
// edit script, and the merged text is written into the editor with the
// lines that only text 1 has marked as deleted and the lines that only
// text 2 has marked as added (gutter image and line colours of the
// analyzer's "Diff deletion" and "Diff addition" styles).
//
// The difference serves the event loop while it runs, so the editor or the
// unit may be deleted meanwhile: the unit holds the editor by a guarded
// pointer and checks itself and the editor again before it writes.

#include "editor/Diff.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class TCodeEditor;

// The gutter images of a diff view: 0 a deleted line, 1 an added line.
QList<QPixmap> DiffGutterImages();
// A text file's lines as the editor reads them (byte-order marks, UTF-8,
// else Windows-1252; any line break).
QStringList ReadTextFileLines(const QString &fileName, bool *ok = nullptr);

class TDiffUnit : public QObject
{
    Q_OBJECT
public:
    enum { ImageDeleted = 0, ImageAdded = 1 };

    explicit TDiffUnit(QObject *owner = nullptr);
    ~TDiffUnit() override;

    // Given lines become the side's text; otherwise an existing file is
    // read into it; otherwise the side stays as it was.
    void LoadText1(const QString &fileName, const QStringList *lines = nullptr);
    void LoadText2(const QString &fileName, const QStringList *lines = nullptr);
    // Loads both sides and writes the merged comparison into the editor.
    // False when nothing was written (a side without lines, a cancelled
    // run, the editor or the unit gone meanwhile).
    bool Compare(const QString &file1, const QString &file2, TCodeEditor *editor, const QStringList *lines1 = nullptr,
                 const QStringList *lines2 = nullptr);
    void ClearTexts(bool side1, bool side2);

    // Stops a running comparison (it then writes nothing).
    void Cancel() { FDiff.Cancel(); }
    bool Running() const { return FRunning; }
    TDiffStats DiffStats() const { return FDiff.DiffStats(); }
    // adds + deletes + 2 x modifies of the last comparison.
    int DifferenceCount() const;

    // Per line of the merged text: the line of text 1 and of text 2 it
    // shows, -1 where it shows none; for a line of one text only, the other
    // text's line that follows it (its place there) is kept in Near2.
    QList<int> Line1;
    QList<int> Line2;
    QList<int> Near2;
    // The merged lines that carry a mark, in order.
    QList<int> MarkedLines;

    QStringList Lines1() const { return FLines1; }
    QStringList Lines2() const { return FLines2; }

private:
    void loadSide(QStringList &lines, QList<quint32> &hashes, const QString &fileName, const QStringList *given);
    void buildHashes(const QStringList &lines, QList<quint32> &hashes);

    TDiff FDiff;
    QStringList FLines1;
    QStringList FLines2;
    QList<quint32> FHashes1;
    QList<quint32> FHashes2;
    bool FRunning = false;
};
