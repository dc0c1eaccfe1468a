// Writes string values into the settings tree, as a second IDE would:
//   platform_registry_writer <key> <name-prefix> <count>
// writes <name-prefix>0 .. <name-prefix><count-1>, each value equal to its
// name, one write at a time.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        TRegistry reg;
        if (!reg.OpenKey(args[1], true))
            return 3;
        const QString name = args[2] + QString::number(i);
        if (!reg.WriteString(name, name))
            return 4;
    }
    return 0;
}
