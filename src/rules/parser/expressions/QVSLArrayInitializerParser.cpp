/*
 * Builds the table atom of an array literal in two passes: the elements are compiled into a list,
 * then the list fills a table.
 */
#include "rules/parser/expressions/QVSLArrayInitializerParser.h"

#include "rules/values/QVSLTable.h"

#include <utility>

QVSLArrayInitializerParser::QVSLArrayInitializerParser() : QVSLSequenceParser("Array Initializer") {}

QVSLArrayInitializerParser::~QVSLArrayInitializerParser() = default;

bool QVSLArrayInitializerParser::Compile(QVSL& ioProgram, QVSLAtom& outAtom) const
{
    QVArray<QVSLAtom> values;
    bool compiled = true;
    GetElements()->ForEachElement([&](QVSLAtomValueLiteralParser* inElement) {
        QVSLAtom value;
        compiled = inElement->CompileValue(ioProgram, value);
        if (compiled)
            values.Add(std::move(value));
        // compiled holds the latest element's outcome, so the walk has to end at the first false
        // for the check below to see it.
        return compiled;
    });
    if (!compiled)
        return false;
    QVSLTable* table = QVSLTable::TakeFromPool();
    // The position becomes the key: {5, 7} stores 5 under 0 and 7 under 1.
    for (int32_t i = 0; i < values.GetCount(); ++i)
        table->SetAtom(QVSLAtom::MakeNumber(i), values[i]);
    outAtom = QVSLAtom(table);
    return true;
}
