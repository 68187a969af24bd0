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
// The script class QVSystemWorldspace (worldspace entities; after QVEntity, its base).
luabind::scope QVBindWorldspaceClass();
// The script class QVTransform (the placements that entity queries answer).
luabind::scope QVBindTransformClass();
