/*
 * Builds a table value from a table literal in two passes: the pairs are first compiled into
 * parallel key and value arrays, then stored in text order.
 */
#include "rules/parser/expressions/QVSLTableInitializerParser.h"

#include "rules/values/QVSLTable.h"

#include <utility>

QVSLTableInitializerParser::QVSLTableInitializerParser() : QVSLSequenceParser("Table Initializer") {}

QVSLTableInitializerParser::~QVSLTableInitializerParser() = default;

bool QVSLTableInitializerParser::Compile(QVSL& ioProgram, QVSLAtom& outAtom) const
{
    QVArray<QVSLAtom> keys;
    QVArray<QVSLAtom> values;
    if (const QVSLTableValuesParser* pairs = GetValues())
    {
        bool compiled = true;
        pairs->ForEachElement([&](QVSLTableValueParser* inPair) {
            QVSLAtom key;
            QVSLAtom value;
            compiled = inPair->Compile(ioProgram, key, value);
            if (compiled)
            {
                keys.Add(std::move(key));
                values.Add(std::move(value));
            }
            return compiled;
        });
        if (!compiled)
            return false;
    }
    // Taken only once the pairs have compiled, so a failing pair takes no table from the pool and
    // leaves outAtom untouched. {1: 2, 1: 3} sets key 1 twice and ends with 3.
    QVSLTable* table = QVSLTable::TakeFromPool();
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        table->SetAtom(keys[i], values[i]);
    outAtom = QVSLAtom(table);
    return true;
}
