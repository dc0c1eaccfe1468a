#pragma once
// The syntax analyzers of the common personality: SQL (".sql") and XML
// (".xml", ".xsl", ".xslt", ".xsd", ".wsdl", ".tld", ".xhtm", ".dtd").

#include "editor/SyntaxAnalyzer.h"

#include <memory>

std::unique_ptr<TSyntaxAnalyzer> CreateSQLSyntax();
std::unique_ptr<TSyntaxAnalyzer> CreateXMLSyntax();
