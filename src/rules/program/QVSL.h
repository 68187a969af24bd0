#pragma once

#include "rules/program/QVSLGlobalScope.h"
#include "rules/program/QVSLRuleProgram.h"
#include "runtime/text/QVString.h"

class QVSLFileBodyParser;

// A compiled production-rule program: the rules, queries and productions of QVSLRuleProgram
// together with the file-level names of the rule files (QVSLGlobalScope) and the entry that reads,
// parses and compiles one rule file into it.
//
// Files are compiled one after another into the same program; later files see the rules,
// constants, concepts and properties of earlier ones. A file whose block fails to compile keeps
// what the blocks before it added; the blocks after it are not compiled. The program belongs to
// one thread (the generation context's).
class QVSL : public QVSLRuleProgram
{
public:
    QVSL();
    ~QVSL() override;

    // Reads the file at the logical path (relative to the working folder) and compiles it; true
    // when it was read, parsed to its end and every block compiled. An unreadable file answers
    // false without a report (the caller names the file). A syntax error, or text that no block
    // accepts, is reported with the parser's error description, which also goes to the debugger
    // output. Compile errors are reported where they are found.
    bool ParseFile(const QVString& inPath);
    // The same for a text held in memory (it ends at its first NUL).
    bool ParseText(const char* inText);

    // Compiles the blocks of an accepted file body in text order; stops at the first block that
    // fails and answers false, else true (an empty body compiles).
    bool Compile(const QVSLFileBodyParser& inBody);

    QVSLGlobalScope& GetGlobalScope() { return mGlobalScope; }
    const QVSLGlobalScope& GetGlobalScope() const { return mGlobalScope; }

private:
    QVSLGlobalScope mGlobalScope;
};
