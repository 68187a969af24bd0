#pragma once

#include "rules/parser/combinators/QVSLAnyOfParser.h"
#include "rules/parser/combinators/QVSLNullParser.h"
#include "rules/parser/definitions/QVSLAtomDefinitionParser.h"
#include "rules/parser/definitions/QVSLConceptDefinitionParser.h"
#include "rules/parser/definitions/QVSLPropertyDefinitionParser.h"
#include "rules/parser/productions/QVSLProcessDefinitionParser.h"
#include "rules/parser/productions/QVSLProductionDefinitionParser.h"
#include "rules/parser/productions/QVSLRuleDefinitionParser.h"
#include "rules/parser/terminals/QVSLLineParser.h"
#include "rules/parser/terminals/QVSLWhiteSpaceParser.h"

class QVSL;

// One top-level form: [0] a blank, white-space or comment line, [1] a constant, [2] a concept, [3]
// a property (each one line), [4] a line of white space (never chosen: the line's own leading
// blanks take them all), [5] a rule, [6] a process, [7] a production definition.
class QVSLFileBlockParser
    : public QVSLAnyOfParser<QVSLLineParser<QVSLNullParser>, QVSLLineParser<QVSLAtomDefinitionParser>,
                             QVSLLineParser<QVSLConceptDefinitionParser>, QVSLLineParser<QVSLPropertyDefinitionParser>,
                             QVSLLineParser<QVSLWhiteSpaceParser>, QVSLRuleDefinitionParser,
                             QVSLProcessDefinitionParser, QVSLProductionDefinitionParser>
{
public:
    QVSLFileBlockParser();
    ~QVSLFileBlockParser() override;

    // Compiles the chosen form into the program: lines without content succeed, constants,
    // concepts and properties go to the global scope, definitions to their rules. False when the
    // form failed (the file stops there) or no form was chosen.
    bool Compile(QVSL& ioProgram) const;
};
