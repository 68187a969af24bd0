#pragma once

#include "entities/QVObject.h"
#include "runtime/containers/QVSmartReference.h"

class QVView;

// Makers of the two node classes the scene and planet views create but that live with the
// render lists: the selective render node (a node that passes a light on to its children only
// when the light is in no room or crosses worldspaces) and the menu view. The render lists
// install their own makers; until then a small node of the same light rule and a plain view
// stand in.
using QVNodeMaker = QVSmartReference<QVObject> (*)();
using QVMenuViewMaker = QVSmartReference<QVView> (*)();

void QVSetSelectiveRenderNodeMaker(QVNodeMaker inMaker);
void QVSetMenuViewMaker(QVMenuViewMaker inMaker);
// A new selective render node (the installed maker's, else the stand-in).
QVSmartReference<QVObject> QVMakeSelectiveRenderNode();
// A new menu view (the installed maker's, else a plain view).
QVSmartReference<QVView> QVMakeMenuView();
