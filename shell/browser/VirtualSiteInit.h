#pragma once
// Registers the "app" scheme, answered from the current virtual site (see
// VirtualSite); the program calls it before the application object exists.

void InitVirtualSite();
