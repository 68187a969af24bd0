#pragma once

#include <cstdint>

class QVSLConcept;

// The "ID" in a room concept's table (0 when the concept holds no table or no id); the
// process's identifier counter is raised past it, so new identifiers never repeat it.
int32_t QVConceptID(QVSLConcept* inConcept);
