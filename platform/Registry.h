#pragma once
// The current user's settings tree: keys holding named values, kept in one
// file below $XDG_CONFIG_HOME/Maravel/Corvane/. Shaped like a classic
// registry class: open a key (absolute with a leading "\", else relative to
// the open key), then read and write its values.
//
// - Keys are separated by "\" only; a "/" is part of a key name, so keys
//   built from file paths never nest.
// - Key and value names compare without case and keep the case first written;
//   listings come in insertion order.
// - Every write goes to the file at once: under a lock file, the file is read
//   again, this process's change is applied to what is there, and the result
//   is written to a temporary file and renamed over the old one. Two IDEs
//   writing at once therefore never lose each other's values.
// - A file that cannot be parsed is renamed aside (never emptied silently)
//   and reported through the damage handler.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TRegistry
{
public:
    enum class ValueType { None, String, Integer, Binary };

    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Opens a key; with canCreate, missing keys on the way are created.
    // Returns false (and leaves the current key unchanged) when it is missing.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();
    // Full path of the open key, "\" separated, with a leading "\".
    QString CurrentPath() const;

    // Tests a key without creating or opening it.
    bool KeyExists(const QString &key) const;
    // Deletes a key with all its sub-keys and values.
    bool DeleteKey(const QString &key);

    bool ValueExists(const QString &name) const;
    ValueType GetDataType(const QString &name) const;
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;
    bool DeleteValue(const QString &name);

    // Reads give "" / the default / an empty array when the value is absent
    // (or of another type that cannot be converted).
    QString ReadString(const QString &name) const;
    int ReadInteger(const QString &name, int defaultValue = 0) const;
    bool ReadBool(const QString &name, bool defaultValue = false) const;
    QByteArray ReadBinaryData(const QString &name) const;

    // Writes need an open key; they return false when nothing is open or the
    // file cannot be written.
    bool WriteString(const QString &name, const QString &value);
    bool WriteInteger(const QString &name, int value);
    bool WriteBool(const QString &name, bool value);
    bool WriteBinaryData(const QString &name, const QByteArray &data);

    // The backing file (for tests and diagnostics).
    static QString FileName();
    // Called with a message when a damaged file has been set aside. The
    // default reports through the prompt service; the event log replaces it
    // once it exists.
    // An empty handler restores the default.
    static void SetDamageHandler(std::function<void(const QString &message)> handler);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
