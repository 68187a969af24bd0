#pragma once

// What the executable puts in place before the game object starts: the render side's content
// operations and built-in passes, the game's object codec, the script interfaces of the contexts
// and the script impulses. The executable and the tests that run the real game call it; calling
// it again changes nothing.
void QVSetUpEngine();
