#pragma once
// The class metadata a Tierlink server publishes: its server classes in the
// server's order, each with its methods, each method with its parameters.
//
// Names from the server become identifiers of the written proxy code and
// type names go into its comments, so the loader accepts only names that
// cannot change what that code does (IsProxyIdentifier, IsProxyTypeName).

#include <QList>
#include <QString>

// Parameter directions as the server numbers them.
namespace TVqParameterDirection {
constexpr int Unknown = 0;
constexpr int In = 1;
constexpr int Out = 2;
constexpr int InOut = 3;
constexpr int ReturnValue = 4;
}  // namespace TVqParameterDirection

// The framework's data type numbers that the proxy writers name.
namespace TVqDataType {
constexpr int AnsiString = 1;
constexpr int Date = 2;
constexpr int Blob = 3;
constexpr int Boolean = 4;
constexpr int Int16 = 5;
constexpr int Int32 = 6;
constexpr int Double = 7;
constexpr int BCD = 8;
constexpr int Bytes = 9;
constexpr int Time = 10;
constexpr int DateTime = 11;
constexpr int UInt16 = 12;
constexpr int UInt32 = 13;
constexpr int VarBytes = 15;
constexpr int Int64 = 18;
constexpr int UInt64 = 19;
constexpr int JsonArray = 21;
constexpr int Table = 23;
constexpr int TimeStamp = 24;
constexpr int Currency = 25;
constexpr int WideString = 26;
constexpr int Single = 27;
constexpr int Int8 = 28;
constexpr int UInt8 = 29;
constexpr int JsonObject = 30;
constexpr int CharArray = 31;
constexpr int BinaryBlob = 33;
constexpr int JsonValue = 37;
}  // namespace TVqDataType

struct TVqParameterMetadata
{
    QString Name;
    QString TypeName;  // the server's type name, "string", "TDataSet", ...
    int DataType = 0;
    int Direction = TVqParameterDirection::Unknown;
};

struct TVqMethodMetadata
{
    QString Name;
    QList<TVqParameterMetadata> Parameters;
};

struct TVqClassMetadata
{
    QString Name;
    QList<TVqMethodMetadata> Methods;
};

struct TVqProxyMetadata
{
    QList<TVqClassMetadata> Classes;
};

// An ASCII identifier: a letter or "_", then letters, digits and "_". Such a
// name means the same in PHP and JavaScript and needs no quoting in a URL.
bool IsProxyIdentifier(const QString &name);

// A type name that can stand in a comment of the written code: not empty,
// printable, without line breaks and without the end of a block comment.
bool IsProxyTypeName(const QString &typeName);
