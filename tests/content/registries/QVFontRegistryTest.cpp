#include "content/QVContentTestSupport.h"

#include "content/registries/QVFontRegistry.h"
#include "content/text/QVFontStandIn.h"

#include <atomic>
#include <thread>

namespace
{
using QVFontRegistryTest = QVContentScriptTest;

// A stand-in font that counts its instances' initialisations.
class QVCountingFont : public QVFontStandIn
{
public:
    void Init(const QVScriptVar& inTable, bool inBold, bool inItalic) override
    {
        QVFontStandIn::Init(inTable, inBold, inItalic);
        ++mInitCount;
    }
    int mInitCount = 0;
};
} // namespace

TEST_F(QVFontRegistryTest, AFontIsRegisteredInFourStyles)
{
    QVFontRegistry fonts;
    fonts.CreateFont(Eval("{ FontName = 'Title', FontFace = 'DejaVu Sans', Size = 18, Bold = true }"));
    EXPECT_EQ(fonts.GetCount(), 4);

    QVReportRecorder reports;
    // By name: the style the definition declares (bold, not italic).
    QVFontInterface* font = fonts.GetFont("Title");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsBold());
    EXPECT_FALSE(font->IsItalic());
    EXPECT_TRUE(font->IsDefaultStyle());
    // By name and style: each of the four.
    for (const bool bold : {false, true})
    {
        for (const bool italic : {false, true})
        {
            QVFontInterface* style = fonts.GetFontStyle("Title", bold, italic);
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->GetName(), QVEnum("Title"));
            EXPECT_EQ(style->IsBold(), bold);
            EXPECT_EQ(style->IsItalic(), italic);
            EXPECT_EQ(style->IsDefaultStyle(), bold && !italic);
        }
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST_F(QVFontRegistryTest, AnUnknownFontIsReported)
{
    QVFontRegistry fonts;
    fonts.CreateFont(Eval("{ FontName = 'Body' }"));
    QVReportRecorder reports;
    EXPECT_EQ(fonts.GetFont("Never Declared"), nullptr);
    EXPECT_TRUE(reports.Contains("Cannot find font: Never Declared"));
    EXPECT_EQ(fonts.GetFontStyle("Never Declared Either", true, true), nullptr);
    EXPECT_TRUE(reports.Contains("Cannot find font: Never Declared Either"));
    // A definition without "FontName" is the font of the empty name.
    fonts.CreateFont(Eval("{ Italic = true }"));
    ASSERT_NE(fonts.GetFont(""), nullptr);
    EXPECT_TRUE(fonts.GetFont("")->IsItalic());
}

// Declaring a font again puts new fonts in the places of its four styles. A caller still holding
// a pointer to an old style keeps a font that is neither changed nor freed.
TEST_F(QVFontRegistryTest, DeclaringAgainReplacesTheStylesAndKeepsTheOldOnesAlive)
{
    int made = 0;
    QVFontRegistry fonts([&made] {
        ++made;
        return QVSmartReference<QVFontInterface>(new QVCountingFont());
    });
    fonts.CreateFont(Eval("{ FontName = 'Menu' }"));
    QVSmartReference<QVFontInterface> held(fonts.GetFont("Menu"));
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->IsBold());

    fonts.CreateFont(Eval("{ FontName = 'Menu', Bold = true, Italic = true }"));
    EXPECT_EQ(made, 8);
    EXPECT_EQ(fonts.GetCount(), 4) << "the styles were replaced, not added";
    QVFontInterface* now = fonts.GetFont("Menu");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, held.Get());
    EXPECT_TRUE(now->IsBold() && now->IsItalic());
    // The old plain style is as it was.
    EXPECT_FALSE(held->IsBold());
    EXPECT_TRUE(held->IsDefaultStyle());
    EXPECT_EQ(static_cast<QVCountingFont*>(held.Get())->mInitCount, 1);
    EXPECT_EQ(held->GetRefCount(), 2) << "the registry still holds the replaced font";

    fonts.Clear();
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(fonts.GetCount(), 0);
}

TEST_F(QVFontRegistryTest, AFactoryWithoutAFontIsReported)
{
    QVFontRegistry fonts([] { return QVSmartReference<QVFontInterface>(); });
    QVReportRecorder reports;
    fonts.CreateFontStyle(Eval("{ FontName = 'Broken' }"), false, false);
    EXPECT_EQ(fonts.GetCount(), 0);
    EXPECT_TRUE(reports.Contains("could not make a font for: Broken"));
}

// One thread declares a font again and again while others look it up and read the fonts they
// got: a font handed out is never changed or freed before Clear.
TEST_F(QVFontRegistryTest, LookupsRunWhileAFontIsDeclaredAgain)
{
    QVFontRegistry fonts;
    const QVScriptVar plain = Eval("{ FontName = 'Live' }");
    const QVScriptVar bold = Eval("{ FontName = 'Live', Bold = true }");
    fonts.CreateFont(plain);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back([&fonts, &done] {
            while (!done.load())
            {
                QVFontInterface* font = fonts.GetFontStyle("Live", true, false);
                if (!font || font->GetName() != QVEnum("Live") || !font->IsBold() || font->IsItalic())
                    ADD_FAILURE() << "a font changed under its reader";
            }
        });
    }
    // The script values belong to this thread's Lua state: only this thread declares.
    for (int i = 0; i < 200; ++i)
        fonts.CreateFont(i % 2 ? bold : plain);
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(fonts.GetCount(), 4);
}
