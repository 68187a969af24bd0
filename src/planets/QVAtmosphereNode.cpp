#include "planets/QVAtmosphereNode.h"

#include "render/geometry/QVGeometry.h"

// PENDING(planet generator)
QVAtmosphereNode::QVAtmosphereNode() = default;
QVAtmosphereNode::~QVAtmosphereNode() = default;
void QVAtmosphereNode::Create() {}
void QVAtmosphereNode::ReleaseSharedBuffers() {}
