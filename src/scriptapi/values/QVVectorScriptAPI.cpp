#include "scriptapi/core/QVScriptAPIParts.h"

#include "runtime/containers/QVVectorT.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

// The two vector classes of the common interface. Both are values owned by the script that
// made them: every vector a method returns is a new script-owned copy.

namespace
{
// The members QVVector and QVPreciseVector share, with T their component type.
template <typename T>
void DefineSharedMembers(luabind::class_<QVVectorT<T>>& ioClass)
{
    using V = QVVectorT<T>;
    ioClass.def(luabind::constructor<>())
        .def(luabind::constructor<T, T, T>())
        .def_readwrite("x", &V::x)
        .def_readwrite("y", &V::y)
        .def_readwrite("z", &V::z)
        .def("ToWatch", &V::ToWatch)
        .def("Add", &V::Add)
        .def("Subtract", &V::Subtract)
        .def("Multiply", static_cast<void (V::*)(const V&)>(&V::Multiply))
        .def("Multiply", static_cast<void (V::*)(T)>(&V::Multiply))
        .def("Divide", &V::Divide)
        .def("Plus", &V::Plus)
        .def("Minus", &V::Minus)
        .def("Times", static_cast<V (V::*)(const V&) const>(&V::Times))
        .def("Times", static_cast<V (V::*)(T) const>(&V::Times))
        .def("Over", &V::Over)
        .def("Round", &V::Round)
        .def("Length", &V::Length)
        .def("LengthSqr", &V::LengthSqr)
        .def("Unit", &V::Unit)
        .def("Unitize", &V::Unitize)
        .def("VectorTo", &V::VectorTo)
        .def("VectorFrom", &V::VectorFrom)
        .def("Dot", &V::Dot)
        .def("Cross", &V::Cross)
        .def("Interpolate", &V::Interpolate);
}
} // namespace

luabind::scope QVBindVectorClasses()
{
    using V = QVVector;
    luabind::class_<V> vector("QVVector");
    DefineSharedMembers<float>(vector);
    vector.def(luabind::constructor<const QVVector&>())
        .def(luabind::constructor<const QVPreciseVector&>())
        .def(luabind::const_self == luabind::const_self)
        .def("AsString", &V::AsString)
        .def("Multiply", static_cast<void (V::*)(float, float, float)>(&V::Multiply))
        .def("Times", static_cast<V (V::*)(float, float, float) const>(&V::Times))
        .def("LimitAbs", static_cast<void (V::*)(float)>(&V::LimitAbs))
        .def("LimitAbs", static_cast<void (V::*)(float, float, float)>(&V::LimitAbs))
        .def("IsZero", &V::IsZero)
        .def("ProjectOnto", &V::ProjectOnto)
        .def("RemoveAxis", &V::RemoveAxis)
        .def("MultiplyComponent", &V::MultiplyComponent)
        .def("RoundToStep", &V::RoundToStep)
        .def("FloorToStep", &V::FloorToStep)
        .def("CeilToStep", &V::CeilToStep);

    luabind::class_<QVPreciseVector> precise("QVPreciseVector");
    DefineSharedMembers<double>(precise);
    precise.def(luabind::constructor<const QVVector&>());

    // Each class_ hands its registration over to the scope it is copied into.
    luabind::scope chain = vector;
    chain, luabind::scope(precise);
    return chain;
}
