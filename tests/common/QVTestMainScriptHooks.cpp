#include "common/QVTestMain.h"

#include "physics/QVPhysicsBody.h"
#include "runtime/core/QVErrorReporter.h"
#include "scriptapi/QVScriptAPIHooks.h"

// The tests of the entities and the physics, whose Lua states get the common script interface
// (its impulse functions push the rigid bodies, as in the game) but no context's registration.
int main(int argc, char** argv)
{
    return QVRunTests(argc, argv, [] {
        // Tests run without a person: every report is logged and the run goes on.
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        // As the executable does: the script impulses push the rigid bodies of an object's tree.
        QVScriptAPIHooks::SetWorldImpulse(&QVApplyWorldImpulse);
        QVScriptAPIHooks::SetWorldAngularImpulse(&QVApplyWorldAngularImpulse);
    });
}
