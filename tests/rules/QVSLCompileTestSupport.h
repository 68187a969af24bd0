#pragma once

#include "common/QVTestSupport.h"
#include "rules/program/QVSL.h"
#include "rules/program/QVSLUserRuleDef.h"

#include <filesystem>
#include <string>
#include <vector>

// The path of a rule file of the test data (tests/rules/data), found from the source folder that
// the test runner names (QV_SOURCE_DIR), else from this source file's place.
std::filesystem::path QVSLTestDataPath(const std::string& inRelative);

// Compiles the fixture into the program; the same as ParseFile on its full path.
bool QVSLCompileFixture(QVSL& ioProgram, const std::string& inRelative);

// The texts of the recorded reports, in order.
std::vector<std::string> QVSLReportTexts(const QVReportRecorder& inRecorder);

// The statements of a definition in order, as "rule(operands)" joined by "; ", operands written
// p<i> (parameter), l<i> (constant), c<i> (new concept) and v<i> (variable).
std::string QVSLStatementsText(const QVSLUserRuleDef& inDefinition);
// The facts ("let") or production calls of a definition in the same form.
std::string QVSLRuleRefsText(const QVArray<QVSLRuleRef>& inReferences);
// The texts of a list of atoms or names, joined by ", ".
std::string QVSLAtomsText(const QVArray<QVSLAtom>& inAtoms);
std::string QVSLNamesText(const QVArray<QVEnum>& inNames);

// The one definition of the rule of that name and parameter count (the last one when there are
// several); null when there is no such rule.
QVSLUserRuleDef* QVSLLastDefinition(const QVSL& inProgram, const char* inName, int32_t inParameterCount);

// A program compiled from one text with every report of the compile recorded.
struct QVSLCompiledText
{
    explicit QVSLCompiledText(const std::string& inText);

    QVSLUserRuleDef* Definition(const char* inName, int32_t inParameterCount) const
    {
        return QVSLLastDefinition(mProgram, inName, inParameterCount);
    }
    std::vector<std::string> Reports() const { return QVSLReportTexts(mRecorder); }

    QVReportRecorder mRecorder;
    QVSL mProgram;
    bool mCompiled;
};
