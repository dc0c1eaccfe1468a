#include "platform/Registry.h"

#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <atomic>
#include <cmath>
#include <sys/stat.h>
#include <vector>

// File format: one JSON document. Order lives in arrays, since JSON objects
// do not keep theirs:
//   {"format": "tessaly-registry", "version": 1,
//    "values": [{"name": "n", "type": "string"|"integer"|"binary", "data": ...}],
//    "keys":   [{"name": "k", "values": [...], "keys": [...]}]}
// Binary data is base64 text.

namespace {

const char kFormat[] = "tessaly-registry";
const int kVersion = 1;
const int kLockTimeoutMs = 10000;

struct RegValue
{
    QString name;
    TRegistry::ValueType type = TRegistry::ValueType::None;
    QString text;
    int integer = 0;
    QByteArray binary;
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
};

// Identifies one version of the file: a write replaces the file by a new
// one (new inode, new time), so any change shows here.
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

// Bumped by every write of this process, so other TRegistry objects of the
// process re-read even when the file's stamp could not tell.
std::atomic<quint64> g_generation{1};
// Serialises the writers of this process (the lock file guards against
// other processes).
QMutex g_writeMutex;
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

void reportDamage(const QString &message)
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

// --- parsing and writing -------------------------------------------------

bool parseValues(const QJsonValue &json, RegKey &key)
{
    if (json.isUndefined())
        return true;
    if (!json.isArray())
        return false;
    for (const QJsonValue &item : json.toArray()) {
        if (!item.isObject())
            return false;
        const QJsonObject o = item.toObject();
        if (!o.value(QLatin1String("name")).isString())
            return false;
        RegValue v;
        v.name = o.value(QLatin1String("name")).toString();
        const QString type = o.value(QLatin1String("type")).toString();
        const QJsonValue data = o.value(QLatin1String("data"));
        if (type == QLatin1String("string") && data.isString()) {
            v.type = TRegistry::ValueType::String;
            v.text = data.toString();
        } else if (type == QLatin1String("integer") && data.isDouble()) {
            const double d = data.toDouble();
            if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
                return false;
            v.type = TRegistry::ValueType::Integer;
            v.integer = int(d);
        } else if (type == QLatin1String("binary") && data.isString()) {
            auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            v.type = TRegistry::ValueType::Binary;
            v.binary = *decoded;
        } else {
            return false;
        }
        if (key.valueIndex(v.name) < 0)
            key.values.append(v);
    }
    return true;
}

bool parseKey(const QJsonObject &o, RegKey &key)
{
    if (!parseValues(o.value(QLatin1String("values")), key))
        return false;
    const QJsonValue keys = o.value(QLatin1String("keys"));
    if (keys.isUndefined())
        return true;
    if (!keys.isArray())
        return false;
    for (const QJsonValue &item : keys.toArray()) {
        if (!item.isObject() || !item.toObject().value(QLatin1String("name")).isString())
            return false;
        const QJsonObject ko = item.toObject();
        const QString name = ko.value(QLatin1String("name")).toString();
        if (name.isEmpty() || name.contains(QLatin1Char('\\')))
            return false;
        RegKey *sub = key.child(name);
        if (!sub) {
            key.keys.push_back(std::make_unique<RegKey>());
            sub = key.keys.back().get();
            sub->name = name;
        }
        if (!parseKey(ko, *sub))
            return false;
    }
    return true;
}

// Parses the file's bytes; returns nullptr when they are damaged. An empty
// file holds no settings and is read as an empty tree.
std::unique_ptr<RegKey> parseTree(const QByteArray &bytes)
{
    auto root = std::make_unique<RegKey>();
    if (bytes.trimmed().isEmpty())
        return root;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return nullptr;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != QLatin1String(kFormat)
        || o.value(QLatin1String("version")).toInt() != kVersion)
        return nullptr;
    if (!parseKey(o, *root))
        return nullptr;
    return root;
}

QJsonArray valuesToJson(const RegKey &key)
{
    QJsonArray values;
    for (const RegValue &v : key.values) {
        QJsonObject o;
        o.insert(QLatin1String("name"), v.name);
        switch (v.type) {
        case TRegistry::ValueType::String:
            o.insert(QLatin1String("type"), QLatin1String("string"));
            o.insert(QLatin1String("data"), v.text);
            break;
        case TRegistry::ValueType::Integer:
            o.insert(QLatin1String("type"), QLatin1String("integer"));
            o.insert(QLatin1String("data"), v.integer);
            break;
        case TRegistry::ValueType::Binary:
            o.insert(QLatin1String("type"), QLatin1String("binary"));
            o.insert(QLatin1String("data"), QString::fromLatin1(v.binary.toBase64()));
            break;
        case TRegistry::ValueType::None:
            continue;
        }
        values.append(o);
    }
    return values;
}

void keyToJson(const RegKey &key, QJsonObject &o)
{
    if (!key.values.isEmpty())
        o.insert(QLatin1String("values"), valuesToJson(key));
    if (!key.keys.empty()) {
        QJsonArray keys;
        for (const auto &k : key.keys) {
            QJsonObject ko;
            ko.insert(QLatin1String("name"), k->name);
            keyToJson(*k, ko);
            keys.append(ko);
        }
        o.insert(QLatin1String("keys"), keys);
    }
}

QByteArray serialise(const RegKey &root)
{
    QJsonObject o;
    o.insert(QLatin1String("format"), QLatin1String(kFormat));
    o.insert(QLatin1String("version"), kVersion);
    keyToJson(root, o);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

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

// Renames the damaged file aside; returns the message to report.
QString setAside(const QString &file)
{
    const QString aside = damagedName(file);
    if (QFile::rename(file, aside))
        return QStringLiteral("The settings file \"%1\" could not be read. It was kept as \"%2\"; "
                              "the settings start again from their defaults.")
            .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside));
    return QStringLiteral("The settings file \"%1\" could not be read and could not be set aside.")
        .arg(QDir::toNativeSeparators(file));
}

}  // namespace

// --- TRegistry -----------------------------------------------------------

struct TRegistry::Private
{
    bool open = false;
    bool readOnly = false;
    QStringList current;  // path of the open key below the root

    // This object's copy of the file, refreshed when the file changed.
    mutable std::unique_ptr<RegKey> root;
    mutable FileStamp stamp;
    mutable quint64 generation = 0;

    const RegKey *tree() const;
    void load() const;
    QStringList resolve(const QString &key) const;
    const RegKey *currentKey() const;
    const RegValue *currentValue(const QString &name) const;
    bool modify(const std::function<bool(RegKey &root)> &change);
    bool writeValue(const RegValue &value);
};

void TRegistry::Private::load() const
{
    const QString file = TRegistry::FileName();
    // Taken before reading: a change made meanwhile makes the next check
    // read again.
    generation = g_generation.load();
    stamp = statFile(file);
    QByteArray bytes;
    if (stamp.exists) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    root = parseTree(bytes);
    if (root)
        return;

    // Damaged: set it aside under the lock, unless a writer has just
    // replaced it by a sound file.
    QString message;
    {
        QMutexLocker writers(&g_writeMutex);
        QLockFile lock(file + QLatin1String(".lock"));
        const bool locked = lock.tryLock(kLockTimeoutMs);
        QFile f(file);
        const FileStamp now = statFile(file);
        QByteArray again;
        if (now.exists && f.open(QIODevice::ReadOnly))
            again = f.readAll();
        f.close();
        generation = g_generation.load();
        stamp = now;
        root = parseTree(again);
        if (!root) {
            root = std::make_unique<RegKey>();
            if (locked) {
                message = setAside(file);
                stamp = statFile(file);
            } else {
                message = QStringLiteral("The settings file \"%1\" could not be read.")
                              .arg(QDir::toNativeSeparators(file));
            }
        }
    }
    if (!message.isEmpty())
        reportDamage(message);
}

const RegKey *TRegistry::Private::tree() const
{
    if (!root || generation != g_generation.load() || statFile(TRegistry::FileName()) != stamp)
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

bool TRegistry::Private::modify(const std::function<bool(RegKey &root)> &change)
{
    const QString file = TRegistry::FileName();
    QString damage;
    bool ok = false;
    {
        QMutexLocker writers(&g_writeMutex);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QLockFile lock(file + QLatin1String(".lock"));
        if (!lock.tryLock(kLockTimeoutMs)) {
            qWarning().noquote() << "Settings not written: the lock of" << file
                                 << "stays taken by another program";
            return false;
        }
        // Apply the change to what is in the file now, so that values written
        // by another program since this object last read it are kept.
        QByteArray bytes;
        QFile f(file);
        if (f.exists() && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        f.close();
        std::unique_ptr<RegKey> fresh = parseTree(bytes);
        if (!fresh) {
            damage = setAside(file);
            fresh = std::make_unique<RegKey>();
        }
        if (change(*fresh)) {
            QSaveFile out(file);
            if (out.open(QIODevice::WriteOnly)) {
                out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                out.write(serialise(*fresh));
                struct stat st;
                const bool flushed = out.flush() && ::fstat(out.handle(), &st) == 0;
                if (flushed && out.commit()) {
                    ok = true;
                    generation = ++g_generation;
                    stamp = stampOf(st);
                    root = std::move(fresh);
                }
            }
            if (!ok)
                qWarning().noquote() << "Settings not written to" << QDir::toNativeSeparators(file)
                                     << ":" << out.errorString();
        } else {
            ok = true;
            generation = g_generation.load();
            stamp = statFile(file);
            root = std::move(fresh);
        }
    }
    if (!damage.isEmpty())
        reportDamage(damage);
    return ok;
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

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = d->resolve(key);
    const RegKey *found = findKey(d->tree(), path);
    if (!found) {
        if (!canCreate)
            return false;
        if (!d->modify([&](RegKey &root) {
                const bool missing = !findKey(&root, path);
                createKey(&root, path);
                return missing;
            }))
            return false;
        found = findKey(d->tree(), path);
        if (!found)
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
    if (path.isEmpty() || d->readOnly)
        return false;
    bool existed = false;
    const bool written = d->modify([&](RegKey &root) {
        RegKey *parent = const_cast<RegKey *>(findKey(&root, path.mid(0, path.size() - 1)));
        if (!parent)
            return false;
        for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it)
            if ((*it)->name.compare(path.last(), Qt::CaseInsensitive) == 0) {
                parent->keys.erase(it);
                existed = true;
                return true;
            }
        return false;
    });
    return written && existed;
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
    if (!d->open || d->readOnly)
        return false;
    bool existed = false;
    const QStringList path = d->current;
    const bool written = d->modify([&](RegKey &root) {
        RegKey *key = const_cast<RegKey *>(findKey(&root, path));
        const int i = key ? key->valueIndex(name) : -1;
        if (i < 0)
            return false;
        key->values.removeAt(i);
        existed = true;
        return true;
    });
    return written && existed;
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

static bool putValue(const QStringList &path, const RegValue &value, RegKey &root)
{
    RegKey *key = createKey(&root, path);
    const int i = key->valueIndex(value.name);
    if (i < 0) {
        key->values.append(value);
        return true;
    }
    RegValue &old = key->values[i];
    if (old.type == value.type && old.text == value.text && old.integer == value.integer
        && old.binary == value.binary)
        return false;  // unchanged: nothing to write
    const QString keptName = old.name;
    old = value;
    old.name = keptName;
    return true;
}

// Writes one value into the open key; false when nothing is open, the key
// is read-only or the file cannot be written.
bool TRegistry::Private::writeValue(const RegValue &value)
{
    if (!open || readOnly)
        return false;
    const QStringList path = current;
    return modify([&](RegKey &root) { return putValue(path, value, root); });
}

bool TRegistry::WriteString(const QString &name, const QString &value)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::String;
    v.text = value;
    return d->writeValue(v);
}

bool TRegistry::WriteInteger(const QString &name, int value)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::Integer;
    v.integer = value;
    return d->writeValue(v);
}

bool TRegistry::WriteBool(const QString &name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::WriteBinaryData(const QString &name, const QByteArray &data)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::Binary;
    v.binary = data;
    return d->writeValue(v);
}
