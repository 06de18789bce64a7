// VrGLViewer, picking: GL selection around a point or over a rectangle, and the objects hit.
#include "VrGLViewer.h"

#include "VrApp.h"
#include "VrBox3.h"
#include "VrCursor.h"
#include "VrEventRecord.h"
#include "VrGL.h"
#include "VrGLObject.h"
#include "VrGLViewerSupport.h"
#include "VrKeys.h"
#include "VrOutput.h"
#include "VrStream.h"
#include "platform/VrGLContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The largest selection buffer tried, in words; a scene that overflows it answers no hits.
constexpr size_t MaxSelectionWords = size_t(1) << 24;

} // namespace

// Draws the scene in GL selection mode through a volume narrowed to the rectangle. On success hits
// holds count records, each with its number of names, nearest and farthest depth, then the names.
bool VrGLViewer::selectHits(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<uint32_t>& hits,
                            int32_t& count)
{
    count = 0;
    selectionPasses = 0;
    // A zero maxHits must stop here, since doubling zero would never end the loop below.
    if (!scene || maxHits == 0 || w <= 0 || h <= 0 || viewport.width <= 0 || viewport.height <= 0)
        return false;
    if (!makeContextCurrent())
        return false;
    double W = viewport.width, H = viewport.height;
    for (size_t words = maxHits; words <= MaxSelectionWords; words *= 2) {
        try {
            hits.assign(words, 0);
        } catch (const std::bad_alloc&) {
            // Leaves the loop instead of returning, so the context is still released.
            break;
        }
        selectionPasses++;
        glViewport(0, 0, viewport.width, viewport.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Stretches the rectangle over the whole viewport. With W = 400, x = 197 and w = 6 the
        // shift is (400 - 394 - 6) / 6 = 0, as the rectangle is already central. The y term has
        // the opposite sign because window y runs down.
        glTranslatef(float((W - 2.0 * x - w) / w), float((2.0 * y + h - H) / h), 0.0f);
        glScalef(float(W / w), float(H / h), 1.0f);
        VrGLViewerSupport::loadVolume(viewport, projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(transform.m);
        glSelectBuffer(GLsizei(words), hits.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // Gives the name stack one entry, because glLoadName is an error on an empty stack.
        glPushName(0);
        scene->renderForPick(*this);
        glPopName();
        GLint result = glRenderMode(GL_RENDER);
        // A negative result means that the buffer overflowed, so the scene is drawn again with
        // twice the room.
        if (result >= 0) {
            count = result;
            break;
        }
    }
    releaseContext();
    if (count == 0)
        hits.clear();
    return count > 0;
}

VrGLObject* VrGLViewer::nearestHitObject(const uint32_t* hits, int32_t count)
{
    if (!scene || !hits)
        return nullptr;
    const uint32_t* best = nullptr;
    const uint32_t* record = hits;
    for (int32_t i = 0; i < count; i++) {
        // The smaller near depth wins, then the smaller far depth; on a full tie the later record
        // does.
        if (!best || record[1] < best[1] || (record[1] == best[1] && record[2] <= best[2]))
            best = record;
        // Records vary in length: one with two names takes 5 words.
        record += 3 + record[0];
    }
    if (!best || best[0] == 0)
        return nullptr;
    return scene->identifyByNames(best + 4, best[0] - 1);
}

// Objects come in record order, unsorted by depth, and one that made several records appears
// several times.
std::vector<VrGLObject*> VrGLViewer::objectsInRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    std::vector<VrGLObject*> found;
    std::vector<uint32_t> hits;
    int32_t count = 0;
    if (!selectHits(x, y, w, h, hits, count))
        return found;
    const uint32_t* record = hits.data();
    for (int32_t i = 0; i < count; i++) {
        if (record[0] > 0)
            if (VrGLObject* object = scene->identifyByNames(record + 4, record[0] - 1))
                found.push_back(object);
        record += 3 + record[0];
    }
    return found;
}

VrGLObject* VrGLViewer::objectAt(int32_t x, int32_t y)
{
    std::vector<uint32_t> hits;
    int32_t count = 0;
    // A square of 6 pixels around the point gives thin lines a chance to be hit.
    if (!selectHits(x - 3, y - 3, 6, 6, hits, count))
        return nullptr;
    return nearestHitObject(hits.data(), count);
}
