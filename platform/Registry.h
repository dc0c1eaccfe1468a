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
// - Every write goes to the file at once: under a lock (a blocking flock on
//   "registry.json.lock", handed to waiting programs in turn) the file is
//   read again, this process's changes are applied to what is there, and the
//   result is written to a temporary file and renamed over the old one. Two
//   IDEs writing at once therefore never lose each other's values.
// - Writes made while a TRegistryBatch lives go to the file together, in
//   one locked read-modify-write, when the batch ends.
// - A change the file cannot take now is kept in memory (this process reads
//   it as written) and tried again with the next write and by a timer; only
//   when the retries give up is the failure reported, and the change is
//   still written by the next write that succeeds, or when the program ends.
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
    // key was opened read-only. Otherwise the change is taken: the file gets
    // it at once (or with the batch, or with a retry, as described above).
    bool WriteString(const QString &name, const QString &value);
    bool WriteInteger(const QString &name, int value);
    bool WriteBool(const QString &name, bool value);
    bool WriteBinaryData(const QString &name, const QByteArray &data);

    // The backing file (for tests and diagnostics).
    static QString FileName();
    // Called with a message when a damaged file has been set aside. The
    // default reports through the prompt service; the event log replaces it
    // once it exists.
    // Also called when changes could not be written after all retries.
    // An empty handler restores the default.
    static void SetDamageHandler(std::function<void(const QString &message)> handler);

    // Writes the changes not yet in the file; true when none is left.
    static bool Flush();
    // The number of changes not yet in the file.
    static int PendingChanges();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Gathers the settings writes of this thread while it lives (an Options OK,
// a whole save of the options store) and writes them to the file in one
// locked read-modify-write when it ends. Batches nest; the outermost one
// writes. Reads see the gathered values at once.
class TRegistryBatch
{
public:
    TRegistryBatch();
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch &) = delete;
    TRegistryBatch &operator=(const TRegistryBatch &) = delete;

    // Writes what was gathered so far; true when the file took everything.
    bool Commit();
};
