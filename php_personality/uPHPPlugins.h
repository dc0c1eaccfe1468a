#pragma once
// The PHP personality's design-time plug-ins (the personality's members that
// load them are declared with it).

struct TOstraServices;

// Sets the plug-in services that read and write serialized PHP values
// (arrays as string lists and as trees) to the IDE's own.
void SetSerializeServices(TOstraServices &services);
