// CoVr3DGraph: the graph the viewers show in three dimensions. It plots exactly as CoVrGraph does
// and keeps a private block of its own for what only the 3D graph will carry.
#pragma once

#include "CoVrGraph.h"

#include <memory>

class CoVr3DGraph : public CoVrGraph {
    VR_DECLARE(CoVr3DGraph)
public:
    CoVr3DGraph();
    ~CoVr3DGraph() override;

private:
    struct Private;
    std::unique_ptr<Private> private3D;
};
