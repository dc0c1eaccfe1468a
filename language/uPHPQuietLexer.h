#pragma once
// The base of the PHP scanners without side effects (the syntax check): the
// members the PHP scanner rules call (php_language_syntax.l) with empty
// bodies, so that such a scanner sets no token value and records no doc
// comments, to-do items or variables.

#include "language/dlib.h"
#include "language/uElementInfo.h"

class TPHPQuietLexer : public TLexerParserBase {
protected:
    void SetTrad() {}
    void SetSemType(TSemType) {}
    void ReportVariable() {}
    void StartTodoComment() {}
    void StartPlainComment() {}
    void TodoCommentEnds(bool) {}
    void BeginDocComment() {}
    void SetDocCommentPart(int) {}
    void AddDocCommentText(const QString &) {}
    void EndDocComment() {}
};
