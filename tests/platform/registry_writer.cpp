// Writes string values into the settings tree, as a second IDE would:
//   platform_registry_writer <key> <name-prefix> <count>
// writes <name-prefix>0 .. <name-prefix><count-1>, each value equal to its
// name, one write at a time.
//   platform_registry_writer --dump <key>
// prints the key's values as "name=value" lines, as this program reads
// them from the files.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--dump")) {
        TRegistry reg;
        if (!reg.OpenKey(args[2], false))
            return 3;
        for (const QString &name : reg.GetValueNames())
            std::printf("%s=%s\n", qPrintable(name), qPrintable(reg.ReadString(name)));
        return 0;
    }
    if (args.size() != 4)
        return 2;
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        TRegistry reg;
        if (!reg.OpenKey(args[1], true))
            return 3;
        const QString name = args[2] + QString::number(i);
        if (!reg.WriteString(name, name) || TRegistry::PendingChanges() != 0)
            return 4;
    }
    return 0;
}
