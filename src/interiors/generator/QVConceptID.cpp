/*
 * Reads "ID" from a concept's table and, unless it is 0, builds a temporary QVID from it purely to
 * raise the identifier counter past that number.
 */
#include "interiors/generator/QVConceptID.h"

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVID.h"

int32_t QVConceptID(QVSLConcept* inConcept)
{
    const QVSLTable* table = inConcept && inConcept->GetValue().GetType() == QVSL_ATOM_TABLE
                                 ? inConcept->GetValue().GetTable()
                                 : nullptr;
    const int32_t id = table ? table->GetInt("ID", 0) : 0;
    if (id != 0)
        QVID(static_cast<uint32_t>(id));
    return id;
}
