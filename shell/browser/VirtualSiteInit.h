#pragma once
// Registers the "app" scheme, answered from the current virtual site (see
// VirtualSite); the program calls it before the application object exists.

#include "shell/browser/uWebEngineView.h"

class QUrl;

void InitVirtualSite();

// The answer to one "app" request: the current site's content. A handler
// that names no type gets the type of the requested file's extension, as
// the browser the scheme was made for found it (this one would offer an
// answer without a type as a download).
TLocalSchemeReply ServeAppRequest(const QUrl &url);
