// The report recorder of common/QVTestSupport.h: the one part of the common test support that
// needs the engine (its error reporter), so it lives in the runtime tests' support library.
#include "common/QVTestSupport.h"

#include "runtime/core/QVErrorReporter.h"

QVReportRecorder::QVReportRecorder()
{
    QVErrorReporter::SetObserver([this](const QVString& inKey, const QVString& inText) {
        std::lock_guard lock(mLock);
        mReports.push_back({inKey, inText});
    });
}

QVReportRecorder::~QVReportRecorder()
{
    QVErrorReporter::SetObserver(nullptr);
}

std::vector<QVReportRecorder::Report> QVReportRecorder::GetReports() const
{
    std::lock_guard lock(mLock);
    return mReports;
}

std::vector<std::string> QVReportRecorder::GetTexts() const
{
    std::lock_guard lock(mLock);
    std::vector<std::string> texts;
    for (const Report& report : mReports)
        texts.push_back(report.text.GetStd());
    return texts;
}

size_t QVReportRecorder::GetCount() const
{
    std::lock_guard lock(mLock);
    return mReports.size();
}

bool QVReportRecorder::Contains(const char* inText) const
{
    std::lock_guard lock(mLock);
    for (const Report& report : mReports)
    {
        if (report.text.GetStd().find(inText) != std::string::npos)
            return true;
    }
    return false;
}

void QVReportRecorder::Clear()
{
    std::lock_guard lock(mLock);
    mReports.clear();
}
