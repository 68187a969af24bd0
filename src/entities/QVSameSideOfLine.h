#pragma once

// A point of a plane (a face of the planet cube, a map).
struct QVPlanePoint
{
    double x = 0.0;
    double y = 0.0;
};

// True when p and q lie on the same side of the line through a and b, and also when either
// lies on the line; false only when they lie on opposite sides. The planet terrain's ray and
// triangle test decides with it whether a point lies inside a triangle.
bool QVSameSideOfLine(const QVPlanePoint& inP, const QVPlanePoint& inA, const QVPlanePoint& inB, const QVPlanePoint& inQ);
