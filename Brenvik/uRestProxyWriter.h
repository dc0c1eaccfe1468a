#pragma once
// The base of the writers whose proxies call the server over REST (the PHP
// and the JavaScript writer): one set of REST rules decides which classes
// and methods they write, so every language gets the same ones; the "_URL"
// functions switch; the checks of a parameter's direction and data type
// their method bodies share; and loading the metadata over a connection
// before writing.

#include "Brenvik/uTierlinkProxyWriter.h"
#include "Brenvik/uTierlinkRestRules.h"

class QIODevice;
class TTierlinkConnection;

class TVqRestProxyWriter : public TVqCustomProxyWriter
{
public:
    // Whether "_URL" functions, which answer a method's call URL, are written
    // for the methods whose arguments fit in a URL.
    bool GenerateURLFunctions() const { return FGenerateURLFunctions; }
    void SetGenerateURLFunctions(bool value) { FGenerateURLFunctions = value; }

    // The name filter accepts the method, every parameter has a supported
    // type, and a wide-string return value is a "string".
    bool IncludeMethod(const TVqMethodMetadata &method) const override;
    // The name filter accepts the class, it is not "VqMetadata", and at
    // least one of its methods is included.
    bool IncludeClass(const TVqClassMetadata &cls) const override;

protected:
    const TVqRestRequestRules &Rules() const { return FRules; }

    // An out, in/out or return value: the server answers it in the result
    // array.
    static bool IsOutputParameter(const TVqParameterMetadata &p);
    // Results that the server keeps in its cache and that the proxy must be
    // able to name again.
    static bool NeedsCache(const TVqParameterMetadata &p);

    // Loads the metadata over the connection and writes the proxy into the
    // stream. Raises ETierlinkError without a connection or a stream.
    void GenerateFromConnection(TTierlinkConnection *connection, QIODevice *stream);

private:
    bool FGenerateURLFunctions = false;
    TVqRestRequestRules FRules;
};
