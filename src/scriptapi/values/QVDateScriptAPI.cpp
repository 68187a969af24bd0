#include "scriptapi/core/QVScriptAPIParts.h"

#include "runtime/core/QVDate.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

// The script class QVDate: a point in time that scripts construct, compare, set to now and
// measure against another. Dates are values: scripts own the ones they make and every date
// handed to them is a copy.

namespace
{
// The debugger's watch text; the table the debugger passes is not used.
QVString DateToWatch(const QVDate& inDate, const luabind::object& /*inUnused*/)
{
    return inDate.ToWatch();
}
} // namespace

luabind::scope QVBindDateClass()
{
    using D = QVDate;
    return luabind::class_<D>("QVDate")
        .def(luabind::constructor<>())
        .def(luabind::const_self == luabind::const_self)
        .def(luabind::const_self < luabind::const_self)
        .def(luabind::const_self <= luabind::const_self)
        .def("ToWatch", &DateToWatch)
        .def("MakeCurrent", &D::MakeCurrent)
        .def("GetDateString", &D::GetDateString)
        .def("GetTimeString", &D::GetTimeString)
        .def("GetDaysUntil", &D::GetDaysUntil)
        .def("GetHoursUntil", &D::GetHoursUntil)
        .def("GetMinutesUntil", &D::GetMinutesUntil)
        .def("GetSecondsUntil", &D::GetSecondsUntil);
}
