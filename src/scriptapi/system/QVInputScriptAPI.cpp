#include "scriptapi/core/QVScriptAPIParts.h"

#include "shell/QVInput.h"
#include "shell/QVInputAction.h"

#include <luabind/luabind.hpp>

// The script class QVInput with the input actions as its constants (QVInput.KEY_A ...). Scripts
// may construct input objects of their own (owned by the script); the game's input object
// reaches them as a plain pointer that the game keeps alive.

namespace
{
// The range tests are static on the engine's side; scripts call them on an input object.
template <bool (*Test)(int32_t)>
bool IsActionOf(const QVInput& /*inInput*/, int32_t inAction)
{
    return Test(inAction);
}

// INPUT_NULL (-1) to INPUT_COUNT (140), by the names the engine knows the actions by.
luabind::value_vector MakeInputConstants()
{
    luabind::value_vector constants;
    for (int32_t action = INPUT_NULL; action <= INPUT_COUNT; ++action)
        constants.push_back(luabind::value(QVGetInputActionName(action), action));
    return constants;
}
} // namespace

luabind::scope QVBindInputClass()
{
    using I = QVInput;
    luabind::class_<I> input("QVInput");
    input.enum_("constants")[MakeInputConstants()];
    input.def(luabind::constructor<>())
        .def("Update", &I::Update)
        .def("GetCurrentPress", &I::GetCurrentPress)
        .def("GetPress", &I::GetPress)
        .def("ClaimPress", &I::ClaimPress)
        .def("GetTap", &I::GetTap)
        .def("IsKeyboardAction", &IsActionOf<&I::IsKeyboardAction>)
        .def("IsMouseAction", &IsActionOf<&I::IsMouseAction>)
        .def("IsGamepadAction", &IsActionOf<&I::IsGamepadAction>)
        .def("GetKeyboardPress", &I::GetKeyboardPress)
        .def("GetText", &I::GetText)
        .def("GetMousePress", &I::GetMousePress)
        .def("GetMousePosition", &I::GetMousePosition)
        .def("GetMousePixelPosition", &I::GetMousePixelPosition)
        .def("GetGamepadPress", &I::GetGamepadPress)
        .def("SetMouseModeCursor", &I::SetMouseModeCursor);
    return input;
}
