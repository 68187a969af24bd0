#include "common/QVTestMain.h"

// The platform layers' tests: the layers sit below the engine's error reporter and its script
// bindings, so nothing of the engine's start applies to them.
int main(int argc, char** argv)
{
    return QVRunTests(argc, argv);
}
