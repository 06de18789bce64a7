// CoVrGraph: a group that plots data series living in the caller's memory, one vertex object per
// series. Before it is drawn, picked, measured or saved it brings every vertex object up to date
// with its array's pointer and count, so the caller may grow, trim or move an array between
// frames and only ask the viewer to redraw.
#pragma once

#include "CoVrGraphItem.h"
#include "VrGLGroup.h"
#include "qptrvector.h"

class CoVrGraph : public VrGLGroup {
    VR_DECLARE(CoVrGraph)
public:
    CoVrGraph();
    ~CoVrGraph() override;

    // The item at the index, made on first use with a vertex object drawn as points joined by one
    // open line strip (point size 6, line width 3, white). Items are made in index order: asking
    // for one beyond the next new index is a programming error.
    CoVrGraphItem* item(int index);
    int itemCount() const { return items.size(); }

    // Points each vertex object at its array's current elements and count, marking its display
    // lists dirty when either changed. Values changed in place are not seen here: the owner of
    // the data marks the vertex object dirty itself.
    virtual void syncItems();

    VrBox3 boundingBox() override;
    // With item 0 drawn lit and solid (slow), under the wait cursor.
    void render(VrGLSceneView& view) override;
    void renderForPick(VrGLSceneView& view) override;
    // A plain group of copies of the series as they are now.
    VrGLObject* duplicate() const override;

    void save(VrStream& stream) const override;
    // The loaded series are copies of their own, tied to no caller's array.
    void load(VrStream& stream) override;

private:
    // Reading the children goes through the caller's arrays, which may have moved since.
    void syncBeforeReading() const;

    QPtrVector<CoVrGraphItem> items;
};
