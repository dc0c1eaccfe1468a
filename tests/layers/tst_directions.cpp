// Keeps the directions between the folders of the tree: every quoted include
// and every link between project libraries must run downwards in the layer
// table of docs/ARCHITECTURE.md, and no two libraries may link each other.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

#include "tests/common/TestSupport.h"

namespace {

// Layers from the bottom up. A folder may use its own layer and the ones
// listed for it; upper subsystems reach each other only through the hub.
const QStringList kLower = {"platform", "services", "widgets", "language", "editor", "hub",
                             "shell"};

QMap<QString, QStringList> allowedUses() {
  QMap<QString, QStringList> m;
  m["platform"] = {};
  m["services"] = {"platform"};
  m["widgets"] = {"platform", "services"};
  m["language"] = {"platform", "services"};
  m["editor"] = {"platform", "services", "language", "widgets"};
  // The hub (with the menus and the shared models) is the bottom of the
  // shell: the rest of the shell and every upper subsystem meet through it.
  m["hub"] = {"platform", "services", "widgets", "language", "editor"};
  m["shell"] = {"platform", "services", "widgets", "language", "editor", "hub"};
  for (const char *upper : {"php_personality", "debugger", "dataexplorer", "designer",
                               "selftest"})
    m[upper] = kLower;
  // The visual designers are built on the PHP personality (one way).
  m["designer"] = kLower + QStringList{"php_personality"};
  m["Brenvik"] = {"platform"};
  // The IDE program's main block is the one place that knows every
  // subsystem: it creates the personalities in start-up order.
  m["program"] = kLower + QStringList{"php_personality", "debugger", "dataexplorer", "designer",
                                      "selftest"};
  return m;
}

// The layer a path (relative to the source root) belongs to; empty when the
// path is outside the checked folders (tests, benchmarks, tools, data).
QString layerOf(const QString &rel) {
  if (rel.startsWith("app/")) return "program";
  if (rel.startsWith("plugins/")) {
    const QString pkg = rel.section('/', 1, 1);
    return pkg.isEmpty() || !rel.section('/', 2).size() ? QString() : "plugins/" + pkg;
  }
  if (rel.startsWith("shell/hub/") || rel.startsWith("shell/menus/") ||
      rel.startsWith("shell/models/"))
    return "hub";
  const QString top = rel.section('/', 0, 0);
  static const QSet<QString> folders = {"platform", "services", "widgets", "language", "editor",
                                        "shell", "php_personality", "debugger", "dataexplorer",
                                        "designer", "selftest", "Brenvik"};
  return folders.contains(top) && rel.contains('/') ? top : QString();
}

// The plug-in interface: a shared library of Qt alone that the IDE's upper
// subsystems and every plug-in package use, and that uses no project folder.
const QString kPluginInterface = QStringLiteral("plugins/ostratools");

// The plug-in packages that a package stands on (and links).
const QMap<QString, QStringList> &packageUses() {
  static const QMap<QString, QStringList> m = {
      {"plugins/ulmora", {"plugins/dunmark"}},
      {"plugins/ostwen", {"plugins/ulmora", "plugins/dunmark"}},
      {"plugins/sarvelo", {"plugins/ostwen", "plugins/ulmora", "plugins/dunmark"}},
  };
  return m;
}

bool mayUse(const QString &from, const QString &to) {
  if (from == to) return true;
  if (from == kPluginInterface) return false;
  if (from.startsWith("plugins/") && to.startsWith("plugins/") && to != kPluginInterface)
    return packageUses().value(from).contains(to);
  if (to == kPluginInterface)
    return from.startsWith("plugins/") || from == "program" ||
           (allowedUses().value(from).mid(0, kLower.size()) == kLower && !kLower.contains(from));
  static const QMap<QString, QStringList> table = allowedUses();
  if (from.startsWith("plugins/")) return kLower.contains(to);
  if (from == "program") return table.value(from).contains(to) || to.startsWith("plugins/");
  return table.value(from).contains(to);
}

QString sourceRoot() { return QStringLiteral(TESSALY_SOURCE_DIR); }

}  // namespace

class tst_directions : public QObject {
  Q_OBJECT

 private slots:
  void layerOfPaths_data();
  void layerOfPaths();
  void includesRunDownwards();
  void languageHasNoWidgets();
  void librariesLinkDownwardsWithoutCycles();
};

void tst_directions::layerOfPaths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("layer");
  QTest::newRow("platform") << "platform/Registry.h" << "platform";
  QTest::newRow("services") << "services/uCommon.h" << "services";
  QTest::newRow("widgets") << "widgets/uColorBox.h" << "widgets";
  QTest::newRow("hub") << "shell/hub/uIDEIntf.h" << "hub";
  QTest::newRow("menus") << "shell/menus/ActionBands.h" << "hub";
  QTest::newRow("models") << "shell/models/uBreakpoints.h" << "hub";
  QTest::newRow("shell") << "shell/mainwindow/uMainForm.h" << "shell";
  QTest::newRow("program") << "app/Tessaly.cpp" << "program";
  QTest::newRow("plugin") << "plugins/dunmark/uWebColorInterface.h" << "plugins/dunmark";
  QTest::newRow("plugins list") << "plugins/CMakeLists.txt" << "";
  QTest::newRow("plugin interface") << "plugins/ostratools/Ostraintf.h" << "plugins/ostratools";
  QTest::newRow("tests") << "tests/shell/HubFixture.h" << "";
  QTest::newRow("generated") << "php_language_syntax.h" << "";
}

void tst_directions::layerOfPaths() {
  QFETCH(QString, path);
  QFETCH(QString, layer);
  QCOMPARE(layerOf(path), layer);
  // The table itself: nothing below the shell reaches up, the upper
  // subsystems do not reach each other.
  QVERIFY(!mayUse("language", "editor"));
  QVERIFY(!mayUse("editor", "shell"));
  QVERIFY(!mayUse("services", "shell"));
  QVERIFY(!mayUse("services", "widgets"));
  QVERIFY(!mayUse("widgets", "editor"));
  QVERIFY(!mayUse("widgets", "shell"));
  QVERIFY(!mayUse("language", "widgets"));
  QVERIFY(mayUse("editor", "widgets"));
  QVERIFY(mayUse("shell", "widgets"));
  QVERIFY(!mayUse("debugger", "php_personality"));
  QVERIFY(mayUse("designer", "php_personality"));
  QVERIFY(!mayUse("php_personality", "designer"));
  QVERIFY(!mayUse("plugins/dunmark", "designer"));
  QVERIFY(!mayUse("Brenvik", "services"));
  QVERIFY(mayUse("php_personality", "shell"));
  // The hub is the bottom of the shell: the rest of the shell and the upper
  // subsystems stand on it, it reaches nothing of them.
  QVERIFY(!mayUse("hub", "shell"));
  QVERIFY(mayUse("shell", "hub"));
  QVERIFY(mayUse("hub", "editor"));
  QVERIFY(!mayUse("editor", "hub"));
  QVERIFY(mayUse("php_personality", "hub"));
  QVERIFY(mayUse("designer", "hub"));
  QVERIFY(!mayUse("hub", "php_personality"));
  // The plug-in interface is below the upper subsystems and the plug-ins,
  // and reaches nothing of the tree itself.
  QVERIFY(mayUse("php_personality", "plugins/ostratools"));
  QVERIFY(mayUse("designer", "plugins/ostratools"));
  QVERIFY(mayUse("plugins/dunmark", "plugins/ostratools"));
  QVERIFY(!mayUse("shell", "plugins/ostratools"));
  QVERIFY(!mayUse("plugins/ostratools", "platform"));
  // Packages stand on the packages they link, never the other way.
  QVERIFY(mayUse("plugins/sarvelo", "plugins/ostwen"));
  QVERIFY(mayUse("plugins/ostwen", "plugins/dunmark"));
  QVERIFY(!mayUse("plugins/ulmora", "plugins/ostwen"));
  QVERIFY(!mayUse("plugins/dunmark", "plugins/ulmora"));
  QVERIFY(!mayUse("plugins/ostwen", "plugins/sarvelo"));
}

void tst_directions::includesRunDownwards() {
  const QDir root(sourceRoot());
  static const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  QStringList faults;
  QDirIterator it(root.path(), {"*.h", "*.cpp", "*.hpp", "*.cc", "*.l", "*.y"}, QDir::Files,
                  QDirIterator::Subdirectories);
  int checked = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = root.relativeFilePath(path);
    if (rel.startsWith("build") || rel.startsWith('.')) continue;
    const QString from = layerOf(rel);
    if (from.isEmpty()) continue;
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    int lineNo = 0;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine());
      ++lineNo;
      const auto m = include.match(line);
      if (!m.hasMatch()) continue;
      ++checked;
      const QString target = m.captured(1);
      // Includes by bare name are the folder's own (or generated) headers.
      if (!target.contains('/')) continue;
      const QString to = layerOf(target);
      if (to.isEmpty()) continue;
      if (!mayUse(from, to))
        faults << QString("%1:%2: %3 (%4) includes %5 (%6)")
                      .arg(rel).arg(lineNo).arg(from, from, target, to);
    }
  }
  QVERIFY(checked > 100);
  QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

void tst_directions::languageHasNoWidgets() {
  const QDir widgets(QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets");
  QVERIFY2(widgets.exists("QWidget"), qPrintable(widgets.path()));
  static const QRegularExpression include(R"(^\s*#\s*include\s*<(?:QtWidgets/)?(Q\w+)>)");
  QStringList faults;
  QDirIterator it(sourceRoot() + "/language", {"*.h", "*.cpp", "*.l", "*.y"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    int lineNo = 0;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine());
      ++lineNo;
      const auto m = include.match(line);
      if (m.hasMatch() && widgets.exists(m.captured(1)))
        faults << QString("%1:%2: %3").arg(QDir(sourceRoot()).relativeFilePath(path)).arg(lineNo)
                      .arg(line.trimmed());
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

void tst_directions::librariesLinkDownwardsWithoutCycles() {
  QFile f(QStringLiteral(TESSALY_LINK_LIST));
  QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
  QMap<QString, QString> folderOf;          // target -> folder
  QMap<QString, QStringList> links;         // target -> direct link items
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty()) continue;
    const QString target = line.section(' ', 0, 0);
    folderOf[target] = line.section(' ', 1, 1);
    links[target] = line.section(' ', 2).split(';', Qt::SkipEmptyParts);
  }
  QVERIFY(folderOf.contains("tessaly_platform"));
  QStringList faults;
  for (auto it = links.cbegin(); it != links.cend(); ++it) {
    const QString from = layerOf(folderOf[it.key()] + "/x");
    for (const QString &item : it.value()) {
      if (!folderOf.contains(item)) continue;  // Qt and system libraries
      const QString to = layerOf(folderOf[item] + "/x");
      if (from.isEmpty() || to.isEmpty()) continue;
      if (!mayUse(from, to))
        faults << QString("%1 (%2) links %3 (%4)").arg(it.key(), from, item, to);
    }
  }
  // Cycles: a depth-first walk over the project libraries.
  QMap<QString, int> state;  // 0 new, 1 on the path, 2 done
  std::function<void(const QString &, QStringList &)> visit = [&](const QString &t,
                                                                   QStringList &path) {
    state[t] = 1;
    path << t;
    for (const QString &item : links.value(t)) {
      if (!folderOf.contains(item)) continue;
      if (state.value(item) == 1) {
        faults << "cycle: " + path.mid(path.indexOf(item)).join(" -> ") + " -> " + item;
      } else if (state.value(item) == 0) {
        visit(item, path);
      }
    }
    path.removeLast();
    state[t] = 2;
  };
  for (const QString &t : folderOf.keys()) {
    QStringList path;
    if (state.value(t) == 0) visit(t, path);
  }
  QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
}

TESSALY_TEST(tst_directions)
#include "tst_directions.moc"
