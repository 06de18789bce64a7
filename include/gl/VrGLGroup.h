// VrGLGroup: an ordered list of child objects, normally the root a viewer draws. The group owns
// its children and deletes them with itself.
#pragma once

#include "VrGLObject.h"
#include "VrObjectListOf.h"

class VrGLGroup : public VrGLObject {
    VR_DECLARE(VrGLGroup)
public:
    VrGLGroup() = default;
    VrGLGroup(const VrGLGroup&) = delete;
    VrGLGroup& operator=(const VrGLGroup&) = delete;
    ~VrGLGroup() override;

    const VrObjectListOf<VrGLObject>& children() const { return childList; }
    int32_t count() const { return childList.count(); }
    VrGLObject* child(int32_t index) const { return childList[index]; }

    // The group takes ownership. A position of 0 or less inserts at the front, one at or past
    // the end appends.
    void append(VrGLObject* object);
    void insert(int32_t position, VrGLObject* object);

    // The union of the children's boxes; all zero without children.
    VrBox3 boundingBox() override;
    void render(VrGLSceneView& view) override;
    // One GL name per group level: the index of the child being drawn.
    void renderForPick(VrGLSceneView& view) override;
    // A group of copies of the children.
    VrGLObject* duplicate() const override;
    VrGLObject* identifyByNames(const uint32_t* names, uint32_t count) override;
    bool isDraggable() const override;
    bool dragBy(VrGLSceneView& view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;

    void save(VrStream& stream) const override;
    // Replaces the children with those in the stream.
    void load(VrStream& stream) override;
    void claimLoaded(VrLoadCheck& check) const override;
    void forgetLoadedLinks(const VrLoadCheck& check) override;

protected:
    // Deletes every child.
    void clear();
    // Deletes the child at the index and closes the gap; an index outside the list does nothing.
    void deleteChild(int32_t index);

private:
    VrObjectListOf<VrGLObject> childList;
};
