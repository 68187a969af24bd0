/*
 * Joins message and system text with nothing between them, so the message must bring its own
 * separator.
 */
#include "runtime/core/QVWindowsError.h"

#include "platform/os/QVOSError.h"
#include "runtime/core/QVErrorReporter.h"

QVString QVGetWindowsErrorText(int32_t inCode)
{
    return QVString(QVOSGetErrorText(inCode));
}

void QVReportWindowsError(const QVString& inMessage, int32_t inCode)
{
    QV_REPORT_ERROR(inMessage + QVGetWindowsErrorText(inCode));
}
