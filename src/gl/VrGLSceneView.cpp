// VrGLSceneView: the out-of-line destructor anchors the interface's type information here.
#include "VrGLSceneView.h"

VrGLSceneView::~VrGLSceneView() = default;
