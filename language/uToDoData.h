#pragma once
// The table layout of a to-do view: border, width, spacing, background and
// six columns, with defaults, read from the settings tree when a key is
// given.

#include <QString>

#include <array>
#include <memory>

class TToDoTableColumn {
public:
    TToDoTableColumn(int index, const QString &title, int width, int alignment);

    int index;
    QString title;
    int width;
    int height = 0;
    bool wrapText = true;
    bool visible = true;
    int alignment;
    int vAlignment = 1;
    int fontSize = 3;
    QString fontFace;
    QString fontColor = QStringLiteral("#000000");
    bool fontBold = false;
    bool fontItalic = false;

    // Reads the values of this column that exist below the key.
    void Load(const QString &regKey);
};

class TToDoData {
public:
    static constexpr int ColumnCount = 6;

    TToDoData();
    ~TToDoData();

    QString regKey;
    int borderWidth = 1;
    int width = 100;
    int cellSpacing = 2;
    int cellPadding = 0;
    QString background = QStringLiteral("#FFFFFF");
    int alignment = 0;

    TToDoTableColumn *Columns(int index) const { return FColumns[std::size_t(index)].get(); }

    // Reads the layout from the settings tree below regKey (nothing when
    // the key is empty); a value that is missing keeps its default.
    void Load();

private:
    std::array<std::unique_ptr<TToDoTableColumn>, ColumnCount> FColumns;
};
