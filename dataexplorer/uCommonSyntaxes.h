#pragma once
// The syntax analyzers of the common personality: SQL (".sql") and XML
// (".xml", ".xsl", ".xslt", ".xsd", ".wsdl", ".tld", ".xhtm", ".dtd",
// ".wml").

#include "editor/SyntaxAnalyzer.h"

#include <memory>

std::unique_ptr<TSyntaxAnalyzer> CreateSQLSyntax();
// The Structure tree of an SQL text: "Used Tables", the tables named after
// FROM and JOIN (each once, in order), and "Aliases", the names given to
// them there.
void SQLStructureTree(TSyntaxParser &parser, QList<TSyntaxTreeNode> &tree);
std::unique_ptr<TSyntaxAnalyzer> CreateXMLSyntax();
