#pragma once

#include <cstdint>

// The exception codes of the Windows build, by their Windows values. Fatal signals are mapped to
// them (QVCrashSignals.h), so crash logs and crash files name the same exceptions on Linux.
constexpr uint32_t QV_EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr uint32_t QV_EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr uint32_t QV_EXCEPTION_BREAKPOINT = 0x80000003;
constexpr uint32_t QV_EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr uint32_t QV_EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr uint32_t QV_EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr uint32_t QV_EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr uint32_t QV_EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr uint32_t QV_EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr uint32_t QV_EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr uint32_t QV_EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr uint32_t QV_EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr uint32_t QV_EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr uint32_t QV_EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr uint32_t QV_EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr uint32_t QV_EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr uint32_t QV_EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr uint32_t QV_EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025;
constexpr uint32_t QV_EXCEPTION_INVALID_DISPOSITION = 0xC0000026;
constexpr uint32_t QV_EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
// What abort() raises on Windows (a fatal application exit); it has no name of its own.
constexpr uint32_t QV_EXCEPTION_FATAL_APP_EXIT = 0x40000015;
