// CoVr3DGraph: construction and destruction of the private block.
#include "CoVr3DGraph.h"

#include "VrAllocGuard.h"

VR_IMPLEMENT(CoVr3DGraph, CoVrGraph)

struct CoVr3DGraph::Private {};

CoVr3DGraph::CoVr3DGraph() : private3D(VR_ALLOC_GUARDED(std::make_unique<Private>()))
{
}

CoVr3DGraph::~CoVr3DGraph() = default;
