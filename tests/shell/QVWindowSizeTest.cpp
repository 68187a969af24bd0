#include "shell/QVWindowSize.h"

#include "common/QVTestSupport.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVScript.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A context with a Lua state and an "Options" table.
class QVWindowSizeOptionsContext : public QVContext
{
public:
    QVWindowSizeOptionsContext() : QVContext(QV_KIND_GAMEPLAY) { InitScriptState(); }
    ~QVWindowSizeOptionsContext() override { StopThread(); }
    void Update() override {}
    bool HandleMessage(QVMessage* inMessage) override { return QVContext::HandleMessage(inMessage); }
    void SetOptions(const std::string& inAssignments) { GetScript()->RunString(inAssignments.c_str()); }
};
} // namespace

// A real size is taken as it is; both absent or both 0 mean the screen's size without a report;
// anything else that is no positive number is reported and the screen's size is used.
TEST(QVWindowSize, OptionsThatAreNoWindowSizeFallBackToTheDefaultWithAReport)
{
    const QVVector screen = QVGetScreenSize();
    const QVWindowSize fallback{static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    const struct
    {
        const char* options;
        QVWindowSize expected;
        const char* report; // part of the report, or empty
    } cases[] = {
        {"Options.ResolutionWidth = 1280; Options.ResolutionHeight = 720", {1280, 720}, ""},
        {"Options.ResolutionWidth = 640.4; Options.ResolutionHeight = 480", {640, 480}, ""},
        {"", fallback, ""},
        {"Options.ResolutionWidth = 0; Options.ResolutionHeight = 0", fallback, ""},
        {"Options.ResolutionWidth = 0; Options.ResolutionHeight = 720", fallback, "ResolutionWidth (0.000000)"},
        {"Options.ResolutionWidth = 1280", fallback, "ResolutionHeight (absent)"},
        {"Options.ResolutionWidth = -1280; Options.ResolutionHeight = 720", fallback, "(-1280.000000)"},
        {"Options.ResolutionWidth = 1280; Options.ResolutionHeight = -1", fallback, "(-1.000000)"},
        {"Options.ResolutionWidth = 0.2; Options.ResolutionHeight = 720", fallback, "(0.200000)"},
        {"Options.ResolutionWidth = 'wide'; Options.ResolutionHeight = 720", fallback, "(\"wide\")"},
        {"Options.ResolutionWidth = {}; Options.ResolutionHeight = 720", fallback, "a value of type Table"},
        {"Options.ResolutionWidth = 1280; Options.ResolutionHeight = 0/0", fallback, "ResolutionHeight ("},
        {"Options.ResolutionWidth = 1280; Options.ResolutionHeight = 1/0", fallback, "ResolutionHeight ("},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.options);
        QVWindowSizeOptionsContext context;
        context.SetOptions(entry.options);
        QVReportRecorder reports;
        const QVWindowSize size = QVReadWindowSizeOptions(context);
        EXPECT_EQ(size.mWidth, entry.expected.mWidth);
        EXPECT_EQ(size.mHeight, entry.expected.mHeight);
        if (!*entry.report)
        {
            EXPECT_EQ(reports.GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(reports.GetCount(), 1u);
        EXPECT_TRUE(reports.Contains(entry.report)) << reports.GetReports()[0].text.c_str();
        EXPECT_TRUE(reports.Contains("are not a window size; the default size ")) << reports.GetReports()[0].text.c_str();
    }
}

// A window goes to (150, 75) when it fits there; a larger one moves left and up just enough to
// end on the screen, and one larger than the screen starts at its top-left corner.
TEST(QVWindowSize, WindowsArePlacedToStayOnTheScreen)
{
    const struct
    {
        QVWindowSize size;
        QVWindowSize screen;
        int32_t x;
        int32_t y;
    } cases[] = {
        {{800, 600}, {1920, 1080}, 150, 75},
        {{1280, 720}, {1920, 1080}, 150, 75},
        {{1280, 720}, {1280, 720}, 0, 0},
        {{1280, 720}, {1366, 768}, 86, 48},
        {{1280, 720}, {1024, 768}, 0, 48},
        {{1920, 1080}, {1280, 720}, 0, 0},
    };
    for (const auto& entry : cases)
    {
        const QVWindowPosition position = QVPlaceWindow(entry.size, entry.screen);
        EXPECT_EQ(position.mX, entry.x) << entry.size.mWidth << " x " << entry.size.mHeight << " on "
                                        << entry.screen.mWidth << " x " << entry.screen.mHeight;
        EXPECT_EQ(position.mY, entry.y) << entry.size.mWidth << " x " << entry.size.mHeight << " on "
                                        << entry.screen.mWidth << " x " << entry.screen.mHeight;
    }
}
