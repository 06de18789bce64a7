// CoVrGraph: items made in order with their vertex objects, kept in step with the callers' arrays.
#include "CoVrGraph.h"

#include "VrAllocGuard.h"
#include "VrGLSceneView.h"
#include "VrGLVertices.h"
#include "VrOutput.h"

#include <memory>

VR_IMPLEMENT(CoVrGraph, VrGLGroup)

CoVrGraph::CoVrGraph()
{
    items.setAutoDelete(true);
}

CoVrGraph::~CoVrGraph()
{
    // The items go first; the vertex objects they name are the group's children.
    items.clear();
}

CoVrGraphItem* CoVrGraph::item(int index)
{
    if (index < 0 || index > items.size())
        fatalError("CoVrGraph::item: item %d asked for while the graph has %d; make items in index order.\n", index,
                   items.size());
    if (index < items.size())
        return items[index];

    std::unique_ptr<CoVrGraphItem> made(VR_ALLOC_GUARDED(new CoVrGraphItem));
    std::unique_ptr<VrGLVertices> vertices(VR_ALLOC_GUARDED(
        new VrGLVertices(0.0f, 0.0f, 0.0f, VerticesPoints | VerticesLines, nullptr, 0, 6.0f, 3.0f)));
    VrGLVertices* series = vertices.get();
    // A child already at that place (one the caller added to the group) moves up behind it.
    if (count() > index)
        insert(index, series);
    else
        append(series);
    vertices.release();
    made->vertices = series;
    try {
        items.append(made.get());
    } catch (...) {
        // Leave no child without its item.
        deleteChild(children().find(series));
        throw;
    }
    return made.release();
}

void CoVrGraph::syncItems()
{
    for (int i = 0; i < items.size(); i++) {
        CoVrGraphItem* entry = items[i];
        if (entry == nullptr)
            break;
        const VrVector3* points = entry->data ? entry->data->data() : nullptr;
        const uint32_t n = entry->data ? uint32_t(entry->data->size()) : 0;
        if (entry->vertices->vertices() != points || entry->vertices->vertexCount() != n)
            entry->vertices->setVertices(points, n);
    }
}

void CoVrGraph::syncBeforeReading() const
{
    // Synchronising changes no data of the graph's own: it only follows the callers' arrays.
    const_cast<CoVrGraph*>(this)->syncItems();
}

VrBox3 CoVrGraph::boundingBox()
{
    syncItems();
    return VrGLGroup::boundingBox();
}

void CoVrGraph::render(VrGLSceneView& view)
{
    auto slow = [this] {
        return items.size() > 0 && items[0] != nullptr &&
               (items[0]->vertices->options() & (ShapeSmoothShading | ShapeFlatShading)) != 0;
    };
    const bool waiting = slow();
    if (waiting)
        view.beginWaitCursor();
    syncItems();
    VrGLGroup::render(view);
    if (waiting)
        view.endWaitCursor();
}

void CoVrGraph::renderForPick(VrGLSceneView& view)
{
    syncItems();
    VrGLGroup::renderForPick(view);
}

VrGLObject* CoVrGraph::duplicate() const
{
    syncBeforeReading();
    return VrGLGroup::duplicate();
}

void CoVrGraph::save(VrStream& stream) const
{
    syncBeforeReading();
    VrGLGroup::save(stream);
}

void CoVrGraph::load(VrStream& stream)
{
    // The group's load deletes the vertex objects the items name.
    items.clear();
    VrGLGroup::load(stream);
}
