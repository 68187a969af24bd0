#pragma once

// The pieces of the common registration chain that live in files of their own. Binding files
// only: luabind's scope is part of the signature.

#include <luabind/scope.hpp>

// QVVector then QVPreciseVector.
luabind::scope QVBindVectorClasses();
// The gameplay context's scene class QVSystemScene; installs the scene's script hooks.
luabind::scope QVBindSceneClass();
// The gameplay context's System namespace.
luabind::scope QVBindGameplaySystem();
// The script class QVEntity (the gameplay context's entities).
luabind::scope QVBindEntityClass();
// The script class QVTransform: placements scripts make, copy and combine.
luabind::scope QVBindTransformClass();
// The script class QVDate: points in time.
luabind::scope QVBindDateClass();
// The script class QVInput with the input actions as its constants.
luabind::scope QVBindInputClass();
// The script class QVObject: scene-graph nodes, the script base of the entities.
luabind::scope QVBindObjectClass();
// The script class QVSystemCamera (camera entities), a subclass of QVEntity.
luabind::scope QVBindCameraClass();
