#pragma once
// Reads the SELECT statements the visual query builder can show back into
// its parts: the chosen columns (or "*"), the tables in order with the join
// of each (INNER JOIN ... ON equalities of columns, CROSS JOIN, or a comma),
// and WHERE conditions "column operator literal" joined by AND. Anything
// else (aliases, functions, OR, GROUP BY, sub-queries, ...) is refused with
// the reason, so the caller can keep the text as it was typed. Lines that
// start with "--" are comments and are skipped.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct TSQLColumnRef
{
    QString Table;  // as written, "schema.table" or "table"; empty when not given
    QString Column;
};

struct TSQLJoin
{
    QString Table;
    bool Cross = false;
    QList<QPair<TSQLColumnRef, TSQLColumnRef>> On;  // equalities joined by AND
};

struct TSQLCondition
{
    TSQLColumnRef Column;
    QString Operator;  // =, <>, <, <=, >, >=, LIKE
    QString Value;     // the literal's value (a text without its quotes)
    bool Text = false; // the literal was a quoted text
};

struct TSQLSelect
{
    bool AllColumns = false;
    QList<TSQLColumnRef> Columns;
    QString FirstTable;
    QList<TSQLJoin> Joins;
    QList<TSQLCondition> Conditions;
};

class TSQLSelectReader
{
public:
    // True with the statement's parts; false with the reason in Error.
    bool Read(const QString &sql);
    TSQLSelect Select;
    QString Error;
    // Whether the text holds nothing but blanks and comment lines.
    static bool IsEmpty(const QString &sql);
};
