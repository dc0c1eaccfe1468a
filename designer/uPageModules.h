#pragma once
// Installs the page modules into the PHP personality at start-up (the main
// block calls RegisterPageModules after the personality exists): the page
// module classes that open units with a form file, the answers about open
// pages that the project model asks, the answers about the active page's
// designer, the design forms of included pages, and the New commands of
// the page kinds.

#include <QString>

class TIDEIntf;
class TModuleClass;
class TPHPPageModule;

void RegisterPageModules(TIDEIntf *hub);

// A new page of a page module class under the next free "unitN.php" (or the
// given name): its new-page code and an empty design, added to the active
// project and activated.
TPHPPageModule *NewPage(TIDEIntf *hub, const TModuleClass *moduleClass, const QString &fileName = QString());
