#pragma once

#include "runtime/text/QVString.h"

// True when the logical path names a PCM wave file whose chunk sizes, format and sample data all
// fit in the file: a file that claims more samples than it holds is refused before the audio
// library sizes a buffer from its header.
bool QVCheckWaveFile(const QVString& inPath);
