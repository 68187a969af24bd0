/*
 * Checks that an errno code becomes the system's own text, and that a report joins the caller's
 * prefix to that text with nothing added between them.
 */
#include "common/QVTestSupport.h"
#include "runtime/core/QVWindowsError.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(QVWindowsError, ReportsTheMessageWithTheSystemText)
{
    EXPECT_EQ(QVGetWindowsErrorText(ENOENT), "No such file or directory");
    QVReportRecorder reports;
    QVReportWindowsError("QVMakeDirectory Error: ", EACCES);
    const auto list = reports.GetReports();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "QVMakeDirectory Error: Permission denied");
    EXPECT_EQ(list[0].siteKey.GetStd().rfind("QVWindowsError_", 0), 0u);
}
