#pragma once

// Runs the tests of the executable, as every test executable does: without a display or sound
// device, finding the source tree (fixtures) and the run folder (default content) through the
// environment; a value already set by the caller is kept. inSetUp, when given, then puts in
// place what the folder's tests reach of the engine's start. Each test executable links one
// main (QVTestMain<Kind>.cpp) that calls this.
int QVRunTests(int argc, char** argv, void (*inSetUp)() = nullptr);
