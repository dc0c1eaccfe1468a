/*
 * Keeps the writer entries in one process-wide list that owns them, searched linearly by exact
 * name. A registration object adds its entry on construction and removes it by name on
 * destruction.
 */
#include "Brenvik/uTierlinkWriterFactory.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, std::unique_ptr<TVqProxyWriter>>> &entries()
{
    // Built on first use, so a registration in a static object of another source file finds it
    // ready, and it outlives that object.
    static std::vector<std::pair<QString, std::unique_ptr<TVqProxyWriter>>> list;
    return list;
}

}  // namespace

void TVqProxyWriterFactory::RegisterWriter(const QString &name, std::unique_ptr<TVqProxyWriter> writer)
{
    for (auto &entry : entries())
        if (entry.first == name) {
            // The replaced writer is destroyed here, which invalidates pointers GetProxyWriter
            // gave out for it; the entry keeps its place in the order.
            entry.second = std::move(writer);
            return;
        }
    entries().emplace_back(name, std::move(writer));
}

void TVqProxyWriterFactory::UnregisterWriter(const QString &name)
{
    std::erase_if(entries(), [&](const auto &entry) { return entry.first == name; });
}

const TVqProxyWriter *TVqProxyWriterFactory::GetProxyWriter(const QString &name)
{
    for (const auto &entry : entries())
        if (entry.first == name)
            return entry.second.get();
    return nullptr;
}

QStringList TVqProxyWriterFactory::RegisteredWriters()
{
    QStringList names;
    for (const auto &entry : entries())
        names << entry.first;
    return names;
}

TVqProxyWriterRegistration::TVqProxyWriterRegistration(const QString &name,
                                                       std::unique_ptr<TVqProxyWriter> writer)
    : FName(name)
{
    TVqProxyWriterFactory::RegisterWriter(name, std::move(writer));
}

TVqProxyWriterRegistration::~TVqProxyWriterRegistration()
{
    TVqProxyWriterFactory::UnregisterWriter(FName);
}
