#include "platform/Registry.h"

#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtDebug>

#include <QSet>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Files: "registry.json", the settings as one JSON document, and beside it
// "registry.json.journal", the changes made since that document was
// written, one JSON object a line. Order lives in arrays, since JSON objects
// do not keep theirs:
//   {"format": "tessaly-registry", "version": 1, "journal": "<id>",
//    "values": [{"name": "n", "type": "string"|"integer"|"binary", "data": ...}],
//    "keys":   [{"name": "k", "values": [...], "keys": [...]}]}
// Binary data is base64 text. Members of other names are ignored.
// The journal starts with
//   {"format": "tessaly-registry-journal", "version": 1, "journal": "<id>"}
// and applies only to the document of the same id; then come the changes:
//   {"change": "put", "key": ["Software", ...], "name": "n", "type": ..., "data": ...}
//   {"change": "deleteValue", "key": [...], "name": "n"}
//   {"change": "createKey", "key": [...]}      {"change": "deleteKey", "key": [...]}
//
// A write appends its changes to the journal under the lock: a few system
// calls, however many values the file holds, so several IDEs writing at
// once each get through in well under a millisecond. When the journal has
// grown, the writer folds it into a new document (written to a temporary
// file and renamed, with a new id) and starts a new journal. A line cut off
// by a crash is skipped by readers, and the next writer ends it first.
// Reading and writing is done here directly, without a general JSON tree.

namespace {

const char kFormat[] = "tessaly-registry";
const char kJournalFormat[] = "tessaly-registry-journal";
const int kVersion = 1;
// The journal is folded into the document when it grows beyond this.
const qint64 kJournalLimit = 256 * 1024;
// Keys nested deeper than this are not settings; the reader stops there
// rather than run out of stack. Keys are created only half as deep, so a
// file this process wrote is always read again.
const int kMaxDepth = 200;
const int kMaxKeyPath = kMaxDepth / 2;
// Retries of changes the file could not take, spaced further each time;
// after the last one the failure is reported.
const int kRetryDelaysMs[] = {250, 1000, 3000, 10000, 30000};

struct RegValue
{
    QString name;
    TRegistry::ValueType type = TRegistry::ValueType::None;
    QString text;
    int integer = 0;
    QByteArray binary;

    bool sameData(const RegValue &o) const
    {
        return type == o.type && text == o.text && integer == o.integer && binary == o.binary;
    }
};

struct RegKey
{
    QString name;
    QList<RegValue> values;
    std::vector<std::unique_ptr<RegKey>> keys;

    RegKey *child(const QString &n) const
    {
        for (const auto &k : keys)
            if (k->name.compare(n, Qt::CaseInsensitive) == 0)
                return k.get();
        return nullptr;
    }
    int valueIndex(const QString &n) const
    {
        for (int i = 0; i < values.size(); ++i)
            if (values[i].name.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    const RegValue *value(const QString &n) const
    {
        const int i = valueIndex(n);
        return i < 0 ? nullptr : &values[i];
    }
    std::unique_ptr<RegKey> clone() const
    {
        auto copy = std::make_unique<RegKey>();
        copy->name = name;
        copy->values = values;
        copy->keys.reserve(keys.size());
        for (const auto &k : keys)
            copy->keys.push_back(k->clone());
        return copy;
    }
};

// One change of the tree, as a write asked for it: kept until the file has
// taken it, applied again to whatever the file holds then.
struct RegChange
{
    enum Kind { CreateKey, DeleteKey, PutValue, DeleteValue } kind;
    QStringList path;
    RegValue value;  // the value (PutValue) or just its name (DeleteValue)
};

// --- reading ----------------------------------------------------------------

// Reads the settings document from its bytes; any departure from JSON or
// from the format makes the whole file damaged (nullptr), so that it is set
// aside and never half read.
class TSettingsReader
{
public:
    explicit TSettingsReader(const QByteArray &bytes)
        : p(bytes.constData()), end(bytes.constData() + bytes.size())
    {
    }

    // The document; its journal id in *journal ("" when it names none).
    std::unique_ptr<RegKey> Read(QString *journal)
    {
        auto root = std::make_unique<RegKey>();
        QString format;
        double version = 0;
        bool haveFormat = false, haveVersion = false;
        const bool ok = object([&](const QString &member) {
            if (member == QLatin1String("format"))
                return haveFormat = string(format);
            if (member == QLatin1String("version"))
                return haveVersion = number(version);
            if (member == QLatin1String("journal"))
                return string(*journal);
            if (member == QLatin1String("values"))
                return values(*root);
            if (member == QLatin1String("keys"))
                return keys(*root, 1);
            return skipValue(1);
        });
        space();
        if (!ok || p != end || !haveFormat || !haveVersion || format != QLatin1String(kFormat)
            || version != kVersion)
            return nullptr;
        return root;
    }

    // The first line of a journal: true with its id when it is one.
    bool ReadJournalHeader(QString &id)
    {
        QString format;
        double version = 0;
        bool haveId = false;
        const bool ok = object([&](const QString &member) {
            if (member == QLatin1String("format"))
                return string(format);
            if (member == QLatin1String("version"))
                return number(version);
            if (member == QLatin1String("journal"))
                return haveId = string(id);
            return skipValue(1);
        });
        space();
        return ok && p == end && haveId && format == QLatin1String(kJournalFormat) && version == kVersion;
    }

    // One change line of a journal.
    bool ReadChange(RegChange &change)
    {
        QString kind, type, text;
        double number = 0;
        bool haveKind = false, haveKey = false, haveName = false, haveType = false;
        bool isText = false, isNumber = false;
        const bool ok = object([&](const QString &member) {
            if (member == QLatin1String("change"))
                return haveKind = string(kind);
            if (member == QLatin1String("key"))
                return haveKey = keyPath(change.path);
            if (member == QLatin1String("name"))
                return haveName = string(change.value.name);
            if (member == QLatin1String("type"))
                return haveType = string(type);
            if (member == QLatin1String("data"))
                return data(text, isText, number, isNumber);
            return skipValue(1);
        });
        space();
        if (!ok || p != end || !haveKind || !haveKey)
            return false;
        if (kind == QLatin1String("put")) {
            change.kind = RegChange::PutValue;
            return haveName && haveType && typedValue(type, text, isText, number, isNumber, change.value);
        }
        if (kind == QLatin1String("deleteValue")) {
            change.kind = RegChange::DeleteValue;
            return haveName;
        }
        if (kind == QLatin1String("createKey") || kind == QLatin1String("deleteKey")) {
            change.kind = kind == QLatin1String("createKey") ? RegChange::CreateKey : RegChange::DeleteKey;
            return change.kind == RegChange::CreateKey || !change.path.isEmpty();
        }
        return false;
    }

private:
    const char *p;
    const char *end;

    void space()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool take(char c)
    {
        space();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    bool word(const char *w)
    {
        const size_t n = std::strlen(w);
        if (size_t(end - p) < n || std::memcmp(p, w, n) != 0)
            return false;
        p += n;
        return true;
    }

    // "{" member ":" value ("," member ":" value)* "}", the value read by
    // member(name).
    template <typename F>
    bool object(F member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QString name;
            space();
            if (!string(name) || !take(':') || !member(name))
                return false;
        } while (take(','));
        return take('}');
    }
    template <typename F>
    bool array(F item)
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            if (!item())
                return false;
        } while (take(','));
        return take(']');
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool string(QString &out)
    {
        space();
        if (p >= end || *p != '"')
            return false;
        ++p;
        // Plain ASCII up to the closing quote is by far the common case.
        const char *start = p;
        bool ascii = true;
        while (p < end && *p != '"' && *p != '\\' && uchar(*p) >= 0x20) {
            ascii = ascii && uchar(*p) < 0x80;
            ++p;
        }
        if (p < end && *p == '"') {
            out = ascii ? QString::fromLatin1(start, p - start) : utf8(start, p - start);
            ++p;
            return ascii || !out.isNull();
        }
        out.clear();
        QByteArray raw(start, p - start);  // UTF-8 between escapes
        const auto flush = [&] {
            if (raw.isEmpty())
                return true;
            const QString part = utf8(raw.constData(), raw.size());
            if (part.isNull())
                return false;
            out += part;
            raw.clear();
            return true;
        };
        while (p < end) {
            const char c = *p++;
            if (c == '"')
                return flush();
            if (uchar(c) < 0x20)
                return false;
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (p >= end)
                return false;
            const char e = *p++;
            char plain = 0;
            switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                if (end - p < 4)
                    return false;
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(p[i]);
                    if (d < 0)
                        return false;
                    unit = unit * 16 + d;
                }
                p += 4;
                if (!flush())
                    return false;
                // UTF-16 units as written; a pair written as two escapes
                // becomes its character again.
                out += QChar(char16_t(unit));
                continue;
            }
            default:
                return false;
            }
            raw += plain;
        }
        return false;
    }
    // Valid UTF-8 as text; a null string when the bytes are not UTF-8.
    static QString utf8(const char *data, qsizetype size)
    {
        // A leading U+FEFF of a value is part of it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(QByteArrayView(data, size));
        if (decoder.hasError())
            return QString();
        if (text.isNull())
            text = QLatin1String("");
        return text;
    }

    // A JSON number.
    bool number(double &out)
    {
        space();
        const char *start = p;
        if (p < end && *p == '-')
            ++p;
        if (p < end && *p == '0') {
            ++p;
        } else {
            if (p >= end || *p < '1' || *p > '9')
                return false;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        if (p < end && *p == '.') {
            ++p;
            if (p >= end || *p < '0' || *p > '9')
                return false;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p >= end || *p < '0' || *p > '9')
                return false;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
        }
        const auto result = std::from_chars(start, p, out);
        if (result.ec == std::errc::result_out_of_range)
            out = *start == '-' ? -HUGE_VAL : HUGE_VAL;
        else if (result.ec != std::errc() || result.ptr != p)
            return false;
        return true;
    }

    // Any JSON value, not kept (members this version does not know).
    bool skipValue(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        space();
        if (p >= end)
            return false;
        switch (*p) {
        case '{':
            return object([&](const QString &) { return skipValue(depth + 1); });
        case '[':
            return array([&] { return skipValue(depth + 1); });
        case '"': {
            QString ignored;
            return string(ignored);
        }
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: {
            double ignored;
            return number(ignored);
        }
        }
    }

    bool values(RegKey &key)
    {
        // Names compare without case and the first of a name wins; a
        // folded-name set keeps that check linear for large keys.
        QSet<QString> seen;
        for (const RegValue &v : std::as_const(key.values))
            seen.insert(v.name.toCaseFolded());
        return array([&] {
            RegValue v;
            QString type, text;
            double number = 0;
            bool haveName = false, haveType = false, isText = false, isNumber = false;
            const bool ok = object([&](const QString &member) {
                if (member == QLatin1String("name"))
                    return haveName = string(v.name);
                if (member == QLatin1String("type"))
                    return haveType = string(type);
                if (member == QLatin1String("data"))
                    return data(text, isText, number, isNumber);
                return skipValue(2);
            });
            if (!ok || !haveName || !haveType || !typedValue(type, text, isText, number, isNumber, v))
                return false;
            const QString folded = v.name.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                key.values.append(v);
            }
            return true;
        });
    }

    // A value's data: a string or a number.
    bool data(QString &text, bool &isText, double &number, bool &isNumber)
    {
        space();
        isText = p < end && *p == '"';
        isNumber = !isText;
        return isText ? string(text) : this->number(number);
    }

    // The value of a type name and its data; false when they do not agree.
    static bool typedValue(const QString &type, const QString &text, bool isText, double number, bool isNumber,
                           RegValue &v)
    {
        if (type == QLatin1String("string") && isText) {
            v.type = TRegistry::ValueType::String;
            v.text = text;
            return true;
        }
        if (type == QLatin1String("integer") && isNumber) {
            if (number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0)
                return false;
            v.type = TRegistry::ValueType::Integer;
            v.integer = int(number);
            return true;
        }
        if (type == QLatin1String("binary") && isText) {
            auto decoded =
                QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            v.type = TRegistry::ValueType::Binary;
            v.binary = *decoded;
            return true;
        }
        return false;
    }

    // A key path: an array of names, none empty or holding "\".
    bool keyPath(QStringList &path)
    {
        path.clear();
        return array([&] {
            QString name;
            if (!string(name) || name.isEmpty() || name.contains(QLatin1Char('\\')) || path.size() >= kMaxDepth)
                return false;
            path.append(name);
            return true;
        });
    }

    bool keys(RegKey &parent, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        return array([&] {
            // The members may come in any order: a key's name is known only
            // at its end, so its content is read into a key of its own and
            // then merged into a key of the same name read before.
            auto key = std::make_unique<RegKey>();
            bool haveName = false;
            const bool ok = object([&](const QString &member) {
                if (member == QLatin1String("name"))
                    return haveName = string(key->name);
                if (member == QLatin1String("values"))
                    return values(*key);
                if (member == QLatin1String("keys"))
                    return keys(*key, depth + 1);
                return skipValue(depth + 1);
            });
            if (!ok || !haveName || key->name.isEmpty() || key->name.contains(QLatin1Char('\\')))
                return false;
            merge(parent, std::move(key));
            return true;
        });
    }

    static void merge(RegKey &parent, std::unique_ptr<RegKey> key)
    {
        RegKey *same = parent.child(key->name);
        if (!same) {
            parent.keys.push_back(std::move(key));
            return;
        }
        for (const RegValue &v : std::as_const(key->values))
            if (same->valueIndex(v.name) < 0)
                same->values.append(v);
        for (auto &sub : key->keys)
            merge(*same, std::move(sub));
    }
};

// Parses the document's bytes; returns nullptr when they are damaged. An
// empty file holds no settings and is read as an empty tree.
std::unique_ptr<RegKey> parseTree(const QByteArray &bytes, QString *journal)
{
    journal->clear();
    if (bytes.trimmed().isEmpty())
        return std::make_unique<RegKey>();
    return TSettingsReader(bytes).Read(journal);
}

// --- writing ----------------------------------------------------------------

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                    out += escape;
                } else {
                    out += char(c);
                }
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            const char32_t code = QChar::surrogateToUcs4(c, u[i + 1]);
            ++i;
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // A lone half of a pair has no UTF-8 form; its escape keeps it.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

void writeKeyBody(QByteArray &out, const RegKey &key, int indent);

void writeIndent(QByteArray &out, int indent)
{
    out.append(indent * 4, ' ');
}

// A key's members after its name: one value a line, then the sub-keys.
void writeKeyBody(QByteArray &out, const RegKey &key, int indent)
{
    bool first = true;
    const auto separate = [&] {
        if (!first)
            out += ",\n";
        first = false;
    };
    if (!key.values.isEmpty()) {
        separate();
        writeIndent(out, indent);
        out += "\"values\": [\n";
        bool firstValue = true;
        for (const RegValue &v : key.values) {
            if (v.type == TRegistry::ValueType::None)
                continue;
            if (!firstValue)
                out += ",\n";
            firstValue = false;
            writeIndent(out, indent + 1);
            out += "{\"name\": ";
            writeString(out, v.name);
            switch (v.type) {
            case TRegistry::ValueType::String:
                out += ", \"type\": \"string\", \"data\": ";
                writeString(out, v.text);
                break;
            case TRegistry::ValueType::Integer:
                out += ", \"type\": \"integer\", \"data\": ";
                out += QByteArray::number(v.integer);
                break;
            default:
                out += ", \"type\": \"binary\", \"data\": \"";
                out += v.binary.toBase64();
                out += '"';
            }
            out += '}';
        }
        out += '\n';
        writeIndent(out, indent);
        out += ']';
    }
    if (!key.keys.empty()) {
        separate();
        writeIndent(out, indent);
        out += "\"keys\": [\n";
        bool firstKey = true;
        for (const auto &k : key.keys) {
            if (!firstKey)
                out += ",\n";
            firstKey = false;
            writeIndent(out, indent + 1);
            out += "{\n";
            writeIndent(out, indent + 2);
            out += "\"name\": ";
            writeString(out, k->name);
            if (!k->values.isEmpty() || !k->keys.empty())
                out += ",\n";
            writeKeyBody(out, *k, indent + 2);
            out += '\n';
            writeIndent(out, indent + 1);
            out += '}';
        }
        out += '\n';
        writeIndent(out, indent);
        out += ']';
    }
}

QByteArray serialise(const RegKey &root, const QString &journal)
{
    QByteArray out;
    out.reserve(64 * 1024);
    out += "{\n    \"format\": \"";
    out += kFormat;
    out += "\",\n    \"version\": ";
    out += QByteArray::number(kVersion);
    out += ",\n    \"journal\": ";
    writeString(out, journal);
    if (!root.values.isEmpty() || !root.keys.empty())
        out += ",\n";
    writeKeyBody(out, root, 1);
    out += "\n}\n";
    return out;
}

QByteArray journalHeader(const QString &journal)
{
    QByteArray out = "{\"format\": \"";
    out += kJournalFormat;
    out += "\", \"version\": ";
    out += QByteArray::number(kVersion);
    out += ", \"journal\": ";
    writeString(out, journal);
    out += "}\n";
    return out;
}

// One line of the journal.
void writeChange(QByteArray &out, const RegChange &c)
{
    static const char *const kinds[] = {"createKey", "deleteKey", "put", "deleteValue"};
    out += "{\"change\": \"";
    out += kinds[c.kind];
    out += "\", \"key\": [";
    for (qsizetype i = 0; i < c.path.size(); ++i) {
        if (i > 0)
            out += ", ";
        writeString(out, c.path[i]);
    }
    out += ']';
    if (c.kind == RegChange::PutValue || c.kind == RegChange::DeleteValue) {
        out += ", \"name\": ";
        writeString(out, c.value.name);
    }
    if (c.kind == RegChange::PutValue) {
        switch (c.value.type) {
        case TRegistry::ValueType::Integer:
            out += ", \"type\": \"integer\", \"data\": ";
            out += QByteArray::number(c.value.integer);
            break;
        case TRegistry::ValueType::Binary:
            out += ", \"type\": \"binary\", \"data\": \"";
            out += c.value.binary.toBase64();
            out += '"';
            break;
        default:
            out += ", \"type\": \"string\", \"data\": ";
            writeString(out, c.value.text);
        }
    }
    out += "}\n";
}

// --- the tree -------------------------------------------------------------------

// Splits a key path at "\" (a "/" belongs to the name).
QStringList splitKey(const QString &key)
{
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

const RegKey *findKey(const RegKey *root, const QStringList &path)
{
    const RegKey *key = root;
    for (const QString &part : path) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

RegKey *createKey(RegKey *root, const QStringList &path)
{
    RegKey *key = root;
    for (const QString &part : path) {
        RegKey *sub = key->child(part);
        if (!sub) {
            key->keys.push_back(std::make_unique<RegKey>());
            sub = key->keys.back().get();
            sub->name = part;
        }
        key = sub;
    }
    return key;
}

// Applies a change; false when the tree already was that way.
bool applyChange(RegKey &root, const RegChange &c)
{
    switch (c.kind) {
    case RegChange::CreateKey: {
        const bool missing = !findKey(&root, c.path);
        createKey(&root, c.path);
        return missing;
    }
    case RegChange::DeleteKey: {
        if (c.path.isEmpty())
            return false;
        RegKey *parent = const_cast<RegKey *>(findKey(&root, c.path.mid(0, c.path.size() - 1)));
        if (!parent)
            return false;
        for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it)
            if ((*it)->name.compare(c.path.last(), Qt::CaseInsensitive) == 0) {
                parent->keys.erase(it);
                return true;
            }
        return false;
    }
    case RegChange::PutValue: {
        RegKey *key = createKey(&root, c.path);
        const int i = key->valueIndex(c.value.name);
        if (i < 0) {
            key->values.append(c.value);
            return true;
        }
        RegValue &old = key->values[i];
        if (old.sameData(c.value))
            return false;
        const QString keptName = old.name;
        old = c.value;
        old.name = keptName;
        return true;
    }
    case RegChange::DeleteValue: {
        RegKey *key = const_cast<RegKey *>(findKey(&root, c.path));
        const int i = key ? key->valueIndex(c.value.name) : -1;
        if (i < 0)
            return false;
        key->values.removeAt(i);
        return true;
    }
    }
    return false;
}

// --- the file ---------------------------------------------------------------

// Identifies one version of the file: a write replaces the file by a new
// one (new inode, new time), so a change shows here. It only tells readers
// when to look again; a write compares the bytes themselves.
struct FileStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const struct stat &st)
{
    FileStamp s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    return s;
}

FileStamp statFile(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exclusive lock of the settings file between programs, on
// "registry.json.lock" (which stays; it holds nothing). Two blocking
// byte-range locks of one open file description make it fair: a writer
// queues on byte 0 (the turnstile), takes byte 1 (the lock itself) and lets
// the next one into the turnstile. So the writer that just left cannot take
// the lock again ahead of one that was already waiting for it, as it could
// with a single lock handed to whoever asks first. The kernel releases both
// when their holder ends, however it ends. Where such locks are not to be
// had, a plain flock serves.
class TFileLock
{
public:
    explicit TFileLock(const QString &lockFile)
    {
        FFd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd < 0) {
            FError = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        int r = range(F_WRLCK, 0);
        if (r == 0) {
            r = range(F_WRLCK, 1);
            range(F_UNLCK, 0);
        } else if (errno == EINVAL || errno == ENOLCK) {
            do
                r = ::flock(FFd, LOCK_EX);
            while (r != 0 && errno == EINTR);
        }
        if (r != 0) {
            FError = QString::fromLocal8Bit(std::strerror(errno));
            ::close(FFd);
            FFd = -1;
        }
    }
    ~TFileLock()
    {
        if (FFd >= 0)
            ::close(FFd);  // releases the lock
    }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;
    bool Locked() const { return FFd >= 0; }
    QString Error() const { return FError; }

private:
    // Locks (waiting) or unlocks one byte.
    int range(short type, off_t start)
    {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = 1;
        int r;
        do
            r = ::fcntl(FFd, F_OFD_SETLKW, &lock);
        while (r != 0 && errno == EINTR);
        return r;
    }

    int FFd = -1;
    QString FError;
};

// Writes the bytes to a temporary file beside the file (readable by its
// owner only) and renames it over the file, so that readers and a crash see
// the old file or the new one, never a part. No sync to disk per write: the
// rename replaces the whole file, and settings are written far too often
// for a sync each time. Returns the new file's stamp, or an error.
bool replaceFile(const QString &file, const QByteArray &bytes, FileStamp &stamp, QString &error)
{
    QByteArray temp = QFile::encodeName(file) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    struct stat st;
    ok = ok && ::fstat(fd, &st) == 0;
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(errno));
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.constData(), QFile::encodeName(file).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        if (error.isEmpty())
            error = QStringLiteral("the file could not be written");
        return false;
    }
    stamp = stampOf(st);
    return true;
}

QString damagedName(const QString &file)
{
    const QString base =
        file + QLatin1String(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = base;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    return name;
}

QString journalName(const QString &file)
{
    return file + QLatin1String(".journal");
}

// Renames the damaged file aside, with its journal (whose changes belong
// to it); returns the message to report.
QString setAside(const QString &file)
{
    const QString aside = damagedName(file);
    if (QFileInfo::exists(journalName(file)))
        QFile::rename(journalName(file), journalName(aside));
    if (QFile::rename(file, aside))
        return QStringLiteral("The settings file \"%1\" could not be read. It was kept as \"%2\"; "
                              "the settings start again from their defaults.")
            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside));
    return QStringLiteral("The settings file \"%1\" could not be read and could not be set aside.")
        .arg(QDir::toNativeSeparators(file));
}

// --- what the process shares -------------------------------------------------

// Everything below is guarded by g_mutex.
QMutex g_mutex;
// Bumped by every change of this process and every time it reads changes
// of others, so that every TRegistry object of the process looks again.
std::atomic<quint64> g_generation{1};

// The settings as this process last read them: the document, its journal
// as far as it was read, and the tree of both. Brought up to date by
// refresh(), reading only what was appended since.
struct TFileState
{
    bool valid = false;
    QString file;
    FileStamp document;
    QString journalId;  // the document's
    std::shared_ptr<const RegKey> documentTree;
    std::unique_ptr<RegKey> tree;  // the document with the journal applied
    quint64 journalInode = 0;
    qint64 journalRead = 0;  // bytes of the journal taken, whole lines only
    bool journalForeign = false;  // it belongs to another document
    qint64 journalSize = 0;
};
TFileState g_state;

// The files' stamps, for readers to tell whether to look again.
struct TFilesStamp
{
    FileStamp document, journal;
    bool operator==(const TFilesStamp &) const = default;
};

TFilesStamp stampFiles()
{
    const QString file = TRegistry::FileName();
    return {statFile(file), statFile(file + QLatin1String(".journal"))};
}

// The stamps right after this process's last write, and the generation
// they go with: the writing object is up to date with them.
TFilesStamp g_writtenStamp;
quint64 g_writtenGeneration = 0;

// Changes the file has not taken yet, in the order they were made. Readers
// of this process see them at once.
QList<RegChange> g_pending;
int g_failedAttempts = 0;
bool g_retryScheduled = false;
bool g_failureReported = false;
bool g_flushAtExit = false;
thread_local int t_batchDepth = 0;

QMutex g_handlerMutex;
std::function<void(const QString &)> g_damageHandler;

void defaultDamageReport(const QString &message)
{
    // Reported later from the event loop, so that a read never waits for a
    // dialog and no dialog opens while the registry is half way through an
    // operation.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [message] { MessageDlg(message, mtWarning, mbOK); }, Qt::QueuedConnection);
}

void reportProblem(const QString &message)
{
    qWarning().noquote() << message;
    std::function<void(const QString &)> handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_damageHandler;
    }
    if (handler)
        handler(message);
    else
        defaultDamageReport(message);
}

// Applies the journal's whole lines from where reading stopped.
void readJournal(const QString &file)
{
    TFileState &st = g_state;
    const QByteArray name = QFile::encodeName(journalName(file));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        if (st.journalInode != 0) {
            // The journal went (folded or removed): the document alone.
            st.tree = st.documentTree->clone();
            st.journalInode = 0;
            st.journalRead = 0;
            st.journalSize = 0;
            st.journalForeign = false;
            ++g_generation;
        }
        return;
    }
    if (quint64(info.st_ino) != st.journalInode || info.st_size < st.journalRead) {
        // Another journal than the one read before.
        if (st.journalInode != 0 || st.journalRead != 0)
            st.tree = st.documentTree->clone();
        st.journalInode = quint64(info.st_ino);
        st.journalRead = 0;
        st.journalForeign = false;
        ++g_generation;
    }
    st.journalSize = info.st_size;
    if (info.st_size > st.journalRead && !st.journalForeign) {
        QByteArray bytes(qsizetype(info.st_size - st.journalRead), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), st.journalRead + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        // Whole lines only: a line still being written, or cut off by a
        // crash, is taken once it ends.
        const qsizetype last = bytes.lastIndexOf('\n');
        qsizetype at = 0;
        bool changed = false;
        while (at <= last) {
            const qsizetype eol = bytes.indexOf('\n', at);
            const QByteArray line = bytes.mid(at, eol - at);
            if (st.journalRead == 0 && at == 0) {
                QString id;
                if (!TSettingsReader(line).ReadJournalHeader(id) || id != st.journalId) {
                    st.journalForeign = true;
                    break;
                }
            } else if (!line.trimmed().isEmpty()) {
                RegChange change;
                if (TSettingsReader(line).ReadChange(change))
                    changed = applyChange(*st.tree, change) || changed;
                else
                    qWarning().noquote() << "Settings journal: a damaged line was skipped";
            }
            at = eol + 1;
        }
        if (!st.journalForeign)
            st.journalRead += last + 1;
        if (changed)
            ++g_generation;
    }
    ::close(fd);
}

// Brings g_state up to date with the files (g_mutex held). Returns false
// when the document is damaged and nothing was done about it: the caller
// takes the lock and calls again with underLock set, which sets the
// damaged file aside (its text in *damage).
bool refresh(bool underLock, QString *damage)
{
    TFileState &st = g_state;
    const QString file = TRegistry::FileName();
    const FileStamp document = statFile(file);
    if (!st.valid || st.file != file || document != st.document) {
        QString id;
        std::unique_ptr<RegKey> tree = parseTree(document.exists ? readFile(file) : QByteArray(), &id);
        if (!tree) {
            if (!underLock)
                return false;
            *damage = setAside(file);
            tree = std::make_unique<RegKey>();
            id.clear();
        }
        st.valid = true;
        st.file = file;
        st.document = statFile(file);
        st.journalId = id;
        st.documentTree = tree->clone();
        st.tree = std::move(tree);
        st.journalInode = 0;
        st.journalRead = 0;
        st.journalSize = 0;
        st.journalForeign = false;
        ++g_generation;
    }
    readJournal(file);
    return true;
}

// A fresh id for a new document and its journal.
QString newJournalId()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + QLatin1Char('-')
           + QString::number(quint64(::getpid()), 36) + QLatin1Char('-')
           + QString::number(g_generation.load(), 36);
}

// Writes the tree as a new document with an empty journal (lock held).
bool foldJournal(const QString &file, QString &error)
{
    TFileState &st = g_state;
    const QString id = newJournalId();
    FileStamp document, journal;
    if (!replaceFile(file, serialise(*st.tree, id), document, error))
        return false;
    st.document = document;
    st.journalId = id;
    st.documentTree = st.tree->clone();
    st.journalInode = 0;
    st.journalRead = 0;
    st.journalSize = 0;
    st.journalForeign = false;
    const QByteArray header = journalHeader(id);
    if (!replaceFile(journalName(file), header, journal, error))
        return false;  // readers ignore the old journal: its id is not the document's
    st.journalInode = journal.inode;
    st.journalRead = header.size();
    st.journalSize = header.size();
    return true;
}

// Appends the lines to the journal (lock held); the journal is known to end
// at journalSize, with whole lines up to journalRead.
bool appendJournal(const QString &file, QByteArray lines, QString &error)
{
    TFileState &st = g_state;
    const int fd = ::open(QFile::encodeName(journalName(file)).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A line cut off by a crash is ended first, so that it stays one
    // (skipped) line of its own.
    const bool cut = st.journalSize > st.journalRead;
    if (cut)
        lines.prepend('\n');
    const char *data = lines.constData();
    qsizetype left = lines.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        return false;
    st.journalSize += lines.size();
    st.journalRead = st.journalSize;
    return true;
}

void scheduleRetry();

// Writes every pending change in one locked append to the journal. True
// when nothing is left pending.
bool flushPending()
{
    const QString file = TRegistry::FileName();
    QString damage, failure;
    int left = 0;
    {
        QMutexLocker locker(&g_mutex);
        if (g_pending.isEmpty())
            return true;
        QDir().mkpath(QFileInfo(file).absolutePath());
        TFileLock lock(file + QLatin1String(".lock"));
        if (!lock.Locked()) {
            failure = QStringLiteral("the lock could not be taken: %1").arg(lock.Error());
        } else {
            // Up to date with what other programs wrote, so that only what
            // really changes is written and the state stays exact.
            refresh(true, &damage);
            TFileState &st = g_state;
            bool ok = true;
            if (!st.document.exists || st.journalInode == 0 || st.journalForeign) {
                // No document yet, or no journal that belongs to it: read
                // the document again whatever its stamp says (folding a
                // stale one would lose what others wrote), then start its
                // journal.
                st.valid = false;
                refresh(true, &damage);
                if (!st.document.exists || st.journalInode == 0 || st.journalForeign)
                    ok = foldJournal(file, failure);
            }
            QByteArray lines;
            if (ok) {
                for (const RegChange &c : std::as_const(g_pending))
                    if (applyChange(*st.tree, c))
                        writeChange(lines, c);
                if (!lines.isEmpty())
                    ok = appendJournal(file, lines, failure);
            }
            if (ok && st.journalSize > kJournalLimit)
                foldJournal(file, failure);  // the changes are in the journal already
            if (ok) {
                g_pending.clear();
                g_failedAttempts = 0;
                g_failureReported = false;
                g_writtenGeneration = ++g_generation;
                g_writtenStamp = stampFiles();  // still under the lock
            } else {
                // The tree holds changes the files do not: read them again.
                st.valid = false;
            }
        }
        left = int(g_pending.size());
        if (left > 0)
            ++g_failedAttempts;
    }
    if (!damage.isEmpty())
        reportProblem(damage);
    if (left == 0)
        return true;
    qWarning().noquote() << "Settings not written to" << QDir::toNativeSeparators(file) << ":" << failure
                         << "- kept and tried again";
    bool report = false;
    {
        QMutexLocker locker(&g_mutex);
        if (g_failedAttempts > int(std::size(kRetryDelaysMs)) && !g_failureReported) {
            g_failureReported = true;
            report = true;
        }
    }
    if (report)
        reportProblem(QStringLiteral("The settings file \"%1\" could not be written (%2). %3 changed "
                                     "settings are kept until the IDE closes and written with the next "
                                     "change that succeeds.")
                          .arg(QDir::toNativeSeparators(file), failure)
                          .arg(left));
    else
        scheduleRetry();
    return false;
}

void flushAtExit()
{
    if (!flushPending())
        qWarning().noquote() << "Settings changes were lost: the settings file could not be written";
}

void scheduleRetry()
{
    QCoreApplication *app = QCoreApplication::instance();
    int delay = 0;
    {
        QMutexLocker locker(&g_mutex);
        if (!g_flushAtExit && app) {
            g_flushAtExit = true;
            qAddPostRoutine(flushAtExit);
        }
        if (g_retryScheduled || !app || g_failedAttempts < 1)
            return;
        g_retryScheduled = true;
        delay = kRetryDelaysMs[std::min<int>(g_failedAttempts, int(std::size(kRetryDelaysMs))) - 1];
    }
    // Started from the application's thread, whichever thread wrote.
    QMetaObject::invokeMethod(
        app,
        [app, delay] {
            QTimer::singleShot(delay, app, [] {
                {
                    QMutexLocker locker(&g_mutex);
                    g_retryScheduled = false;
                }
                flushPending();
            });
        },
        Qt::QueuedConnection);
}

}  // namespace

// --- TRegistry -----------------------------------------------------------

struct TRegistry::Private
{
    bool open = false;
    bool readOnly = false;
    QStringList current;  // path of the open key below the root

    // This object's view: the files with the pending changes applied,
    // refreshed when the files or the pending changes changed.
    mutable std::unique_ptr<RegKey> root;
    mutable TFilesStamp stamp;
    mutable quint64 generation = 0;

    const RegKey *tree() const;
    void load() const;
    QStringList resolve(const QString &key) const;
    const RegKey *currentKey() const;
    const RegValue *currentValue(const QString &name) const;
    void change(RegChange c);
};

void TRegistry::Private::load() const
{
    QString damage;
    {
        QMutexLocker locker(&g_mutex);
        stamp = stampFiles();
        if (!refresh(false, &damage)) {
            // Damaged: set it aside under the lock, unless a writer has
            // just replaced it by a sound file.
            const QString file = TRegistry::FileName();
            TFileLock lock(file + QLatin1String(".lock"));
            if (lock.Locked()) {
                refresh(true, &damage);
            } else {
                damage = QStringLiteral("The settings file \"%1\" could not be read.")
                             .arg(QDir::toNativeSeparators(file));
                g_state.valid = false;
            }
            stamp = stampFiles();
        }
        root = g_state.valid ? g_state.tree->clone() : std::make_unique<RegKey>();
        for (const RegChange &c : std::as_const(g_pending))
            applyChange(*root, c);
        generation = g_generation.load();
    }
    if (!damage.isEmpty())
        reportProblem(damage);
}

const RegKey *TRegistry::Private::tree() const
{
    if (!root || generation != g_generation.load() || stampFiles() != stamp)
        load();
    return root.get();
}

QStringList TRegistry::Private::resolve(const QString &key) const
{
    if (key.startsWith(QLatin1Char('\\')))
        return splitKey(key);
    QStringList path = open ? current : QStringList();
    path += splitKey(key);
    return path;
}

const RegKey *TRegistry::Private::currentKey() const
{
    return findKey(tree(), open ? current : QStringList());
}

const RegValue *TRegistry::Private::currentValue(const QString &name) const
{
    const RegKey *key = currentKey();
    return key ? key->value(name) : nullptr;
}

// Takes a change: this object (and every other of the process) sees it at
// once; the file gets it now, or with the batch it belongs to, or with a
// later retry when the file cannot take it now.
void TRegistry::Private::change(RegChange c)
{
    tree();  // up to date before the change is applied to it
    {
        QMutexLocker locker(&g_mutex);
        applyChange(*root, c);
        g_pending.append(std::move(c));
        // Other objects look again; this one holds the change already,
        // unless something else changed since it was last brought up to
        // date, which a fresh load then shows.
        const quint64 before = generation;
        const quint64 now = ++g_generation;
        if (before == now - 1)
            generation = now;
    }
    if (t_batchDepth == 0) {
        flushPending();
        // When nothing but this write happened meanwhile, this object shows
        // the files as they are now.
        QMutexLocker locker(&g_mutex);
        const quint64 now = g_generation.load();
        if (g_pending.isEmpty() && g_writtenGeneration == now && generation == now - 1) {
            generation = now;
            stamp = g_writtenStamp;
        }
    }
}

TRegistry::TRegistry() : d(std::make_unique<Private>()) {}

TRegistry::~TRegistry() = default;

QString TRegistry::FileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QLatin1String("/Maravel/Corvane/registry.json");
}

void TRegistry::SetDamageHandler(std::function<void(const QString &message)> handler)
{
    QMutexLocker lock(&g_handlerMutex);
    g_damageHandler = std::move(handler);
}

bool TRegistry::Flush()
{
    return flushPending();
}

int TRegistry::PendingChanges()
{
    QMutexLocker locker(&g_mutex);
    return int(g_pending.size());
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = d->resolve(key);
    if (!findKey(d->tree(), path)) {
        if (!canCreate || path.size() > kMaxKeyPath)
            return false;
        d->change(RegChange{RegChange::CreateKey, path, {}});
        if (!findKey(d->tree(), path))
            return false;
    }
    // Keep the case stored in the file.
    QStringList canonical;
    const RegKey *k = d->tree();
    for (const QString &part : path) {
        k = k->child(part);
        canonical << (k ? k->name : part);
        if (!k)
            break;
    }
    d->current = canonical;
    d->open = true;
    d->readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!OpenKey(key, false))
        return false;
    d->readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    d->open = false;
    d->readOnly = false;
    d->current.clear();
}

QString TRegistry::CurrentPath() const
{
    if (!d->open)
        return {};
    return QLatin1Char('\\') + d->current.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString &key) const
{
    return findKey(d->tree(), d->resolve(key)) != nullptr;
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QStringList path = d->resolve(key);
    if (path.isEmpty() || d->readOnly || !findKey(d->tree(), path))
        return false;
    d->change(RegChange{RegChange::DeleteKey, path, {}});
    return true;
}

bool TRegistry::ValueExists(const QString &name) const
{
    return d->currentValue(name) != nullptr;
}

TRegistry::ValueType TRegistry::GetDataType(const QString &name) const
{
    const RegValue *v = d->currentValue(name);
    return v ? v->type : ValueType::None;
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names;
    if (const RegKey *key = d->currentKey())
        for (const RegValue &v : key->values)
            names << v.name;
    return names;
}

QStringList TRegistry::GetKeyNames() const
{
    QStringList names;
    if (const RegKey *key = d->currentKey())
        for (const auto &k : key->keys)
            names << k->name;
    return names;
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (!d->open || d->readOnly || !d->currentValue(name))
        return false;
    RegChange c{RegChange::DeleteValue, d->current, {}};
    c.value.name = name;
    d->change(std::move(c));
    return true;
}

QString TRegistry::ReadString(const QString &name) const
{
    const RegValue *v = d->currentValue(name);
    if (!v)
        return {};
    switch (v->type) {
    case ValueType::String: return v->text;
    case ValueType::Integer: return QString::number(v->integer);
    default: return {};
    }
}

int TRegistry::ReadInteger(const QString &name, int defaultValue) const
{
    const RegValue *v = d->currentValue(name);
    if (!v)
        return defaultValue;
    if (v->type == ValueType::Integer)
        return v->integer;
    if (v->type == ValueType::String) {
        bool ok = false;
        const int i = v->text.trimmed().toInt(&ok);
        return ok ? i : defaultValue;
    }
    return defaultValue;
}

bool TRegistry::ReadBool(const QString &name, bool defaultValue) const
{
    const int unset = defaultValue ? 1 : 0;
    return ReadInteger(name, unset) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString &name) const
{
    const RegValue *v = d->currentValue(name);
    return v && v->type == ValueType::Binary ? v->binary : QByteArray();
}

namespace {

RegValue makeValue(const QString &name, TRegistry::ValueType type)
{
    RegValue v;
    v.name = name;
    v.type = type;
    return v;
}

}  // namespace

bool TRegistry::WriteString(const QString &name, const QString &value)
{
    if (!d->open || d->readOnly)
        return false;
    RegChange c{RegChange::PutValue, d->current, makeValue(name, ValueType::String)};
    c.value.text = value;
    d->change(std::move(c));
    return true;
}

bool TRegistry::WriteInteger(const QString &name, int value)
{
    if (!d->open || d->readOnly)
        return false;
    RegChange c{RegChange::PutValue, d->current, makeValue(name, ValueType::Integer)};
    c.value.integer = value;
    d->change(std::move(c));
    return true;
}

bool TRegistry::WriteBool(const QString &name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::WriteBinaryData(const QString &name, const QByteArray &data)
{
    if (!d->open || d->readOnly)
        return false;
    RegChange c{RegChange::PutValue, d->current, makeValue(name, ValueType::Binary)};
    c.value.binary = data;
    d->change(std::move(c));
    return true;
}

// --- TRegistryBatch --------------------------------------------------------

TRegistryBatch::TRegistryBatch()
{
    ++t_batchDepth;
}

TRegistryBatch::~TRegistryBatch()
{
    if (--t_batchDepth == 0)
        flushPending();
}

bool TRegistryBatch::Commit()
{
    return flushPending();
}
