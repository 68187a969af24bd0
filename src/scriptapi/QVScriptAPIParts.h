#pragma once

// The pieces of the common registration chain that live in files of their own. Binding files
// only: luabind's scope is part of the signature.

#include <luabind/scope.hpp>

// QVVector then QVPreciseVector.
luabind::scope QVBindVectorClasses();
// The script class QVEntity (the gameplay context's entities).
luabind::scope QVBindEntityClass();
