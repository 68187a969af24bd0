#pragma once

// The operating-system layer: the services the engine's Windows build took from Win32
// (threads, events, clocks, memory status, files and folders, shell opening, run-time
// libraries, message boxes), on Linux. Grows with the subsystems that need it.
