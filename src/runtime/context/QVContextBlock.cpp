/*
 * Keeps one block per thread, so reading its pointers takes no lock.
 */
#include "runtime/context/QVContextBlock.h"

namespace
{
thread_local QVContextBlock tContextBlock;
} // namespace

QVContextBlock& QVContextBlock::GetForThread()
{
    return tContextBlock;
}
