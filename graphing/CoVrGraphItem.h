// CoVrGraphItem: one data series of a graph, tying the vertex object that draws it to the caller's
// array of points.
#pragma once

#include "VrVector3.h"
#include "qmemarray.h"

class VrGLVertices;

struct CoVrGraphItem {
    // Made by the graph and owned by its child list.
    VrGLVertices* vertices = nullptr;
    // The caller's points in plotting order; not owned. The graph reads only the element pointer
    // and count, before each drawing, picking or measuring. Null draws an empty series.
    const QMemArray<VrVector3>* data = nullptr;
};
