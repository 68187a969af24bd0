#pragma once

class QVObject;

// Mirrors an object tree in place on the x (inAxis 0) or y (inAxis 1) axis, depth first: each
// geometry gets new shared data (positions and normals negated on the axis, every triangle
// reversed so the faces keep facing out) with its material kept; then the children; then the
// node's own translation is negated on the axis and its transforms and bounds updated.
// Rotations and scales stay. Data shared with other copies of the model is never changed.
void QVMirrorObject(QVObject& ioObject, int inAxis);
