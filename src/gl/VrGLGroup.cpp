// VrGLGroup: children drawn in list order, picked under their index, measured as one box.
#include "VrGLGroup.h"

#include "VrGL.h"
#include "VrStream.h"

#include <cfloat>
#include <memory>

VR_IMPLEMENT(VrGLGroup, VrGLObject)

VrGLGroup::~VrGLGroup()
{
    clear();
}

void VrGLGroup::append(VrGLObject* object)
{
    childList.append(object);
}

void VrGLGroup::insert(int32_t position, VrGLObject* object)
{
    childList.insert(position, object);
}

void VrGLGroup::clear()
{
    // Emptied before deleting, so that a child's destructor never sees itself in the list.
    VrObjectListOf<VrGLObject> doomed = std::move(childList);
    childList.clear();
    for (VrGLObject* object : doomed)
        delete object;
}

void VrGLGroup::deleteChild(int32_t index)
{
    if (index < 0 || index >= childList.count())
        return;
    VrGLObject* object = childList[index];
    childList.remove(index);
    delete object;
}

VrBox3 VrGLGroup::boundingBox()
{
    if (childList.empty())
        return {};
    VrBox3 box({FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});
    for (VrGLObject* object : childList)
        box.include(object->boundingBox());
    return box;
}

void VrGLGroup::render(VrGLSceneView& view)
{
    for (VrGLObject* object : childList)
        object->render(view);
}

void VrGLGroup::renderForPick(VrGLSceneView& view)
{
    glPushName(0xFFFFFFFFu);
    for (int32_t i = 0; i < childList.count(); i++) {
        glLoadName(GLuint(i));
        childList[i]->renderForPick(view);
    }
    glPopName();
}

VrGLObject* VrGLGroup::duplicate() const
{
    std::unique_ptr<VrGLGroup> copy(new VrGLGroup);
    for (VrGLObject* object : childList) {
        std::unique_ptr<VrGLObject> child(object->duplicate());
        copy->append(child.get());
        child.release();
    }
    return copy.release();
}

VrGLObject* VrGLGroup::identifyByNames(const uint32_t* names, uint32_t count)
{
    // A hit record comes from the GL driver: a name that is no child's index (the level's
    // 0xFFFFFFFF placeholder, or a record cut short) designates nothing.
    if (count == 0)
        return this;
    if (names[0] >= uint32_t(childList.count()))
        return nullptr;
    return childList[int32_t(names[0])]->identifyByNames(names + 1, count - 1);
}

bool VrGLGroup::isDraggable() const
{
    return true;
}

bool VrGLGroup::dragBy(VrGLSceneView& view, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    for (VrGLObject* object : childList)
        object->dragBy(view, fromX, fromY, toX, toY);
    return true;
}

void VrGLGroup::save(VrStream& stream) const
{
    VrGLObject::save(stream);
    childList.save(stream);
}

void VrGLGroup::load(VrStream& stream)
{
    VrGLObject::load(stream);
    clear();
    childList.load(stream);
    // A null element in the data is no child; drawing and measuring may rely on every child.
    for (int32_t i = childList.count() - 1; i >= 0; i--)
        if (childList[i] == nullptr)
            childList.remove(i);
}
