// Keyboard text entry: the editing keys on a text and its cursor, and the tile's frame of it
// with paste through the clipboard.
#include "QVTileTestFixture.h"

#include "menus/tiles/QVTileTextEntry.h"
#include "shell/QVInputAction.h"

#include <climits>

TEST(QVTileTextEntryTest, EditingKeysMoveTheCursorInsertAndDelete)
{
    using Keys = QVTileTextEntry::Keys;
    auto keys = [](auto inSet) {
        Keys k;
        inSet(k);
        return k;
    };
    struct Case
    {
        const char* mName;
        const char16_t* mText;
        int32_t mCursor;
        Keys mKeys;
        const char16_t* mTyped;
        const char16_t* mResult;
        int32_t mResultCursor;
    };
    const Case cases[] = {
        {"left", u"abc", 2, keys([](Keys& k) { k.mLeft = true; }), u"", u"abc", 1},
        {"right past the end", u"abc", 3, keys([](Keys& k) { k.mRight = true; }), u"", u"abc", 3},
        {"left from the end mark", u"abc", INT_MAX, keys([](Keys& k) { k.mLeft = true; }), u"", u"abc", 3},
        {"home", u"abc", 2, keys([](Keys& k) { k.mHome = true; }), u"", u"abc", 0},
        {"home ignored with up", u"abc", 2, keys([](Keys& k) { k.mHome = k.mUp = true; }), u"", u"abc", 2},
        {"end", u"abc", 0, keys([](Keys& k) { k.mEnd = true; }), u"", u"abc", 3},
        {"typed at the cursor", u"ac", 1, Keys(), u"b", u"abc", 2},
        {"delete at the cursor", u"abc", 1, keys([](Keys& k) { k.mDelete = true; }), u"", u"ac", 1},
        {"delete at the end", u"abc", 3, keys([](Keys& k) { k.mDelete = true; }), u"", u"abc", 3},
        {"backspace", u"abc", 2, keys([](Keys& k) { k.mBackspace = true; }), u"", u"ac", 1},
        {"backspace at 0", u"abc", 0, keys([](Keys& k) { k.mBackspace = true; }), u"", u"abc", 0},
        {"negative cursor clamped", u"abc", -5, Keys(), u"x", u"xabc", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        QVWString text(c.mText);
        int32_t cursor = c.mCursor;
        QVTileTextEntry::Apply(text, cursor, c.mKeys, QVWString(c.mTyped));
        EXPECT_TRUE(text == QVWString(c.mResult));
        EXPECT_EQ(cursor, c.mResultCursor);
    }
}

using QVTileTextInputTest = QVTileTest;

// A tile taking text: the paste replaces the text with the clipboard's, the typed text goes in,
// the cursor blinks with the frame time.
TEST_F(QVTileTextInputTest, TheTileEditsItsTextEachFrame)
{
    QVTile* field = MakeTileOf("Text = 'name'");
    field->SetAcceptingTextInput(true);
    mHost.mPaste = true;
    mHost.mClipboard = "pasted";
    UpdateTiles();
    EXPECT_EQ(field->GetText(), QVString("pasted"));
    mHost.mPaste = false;
    mHost.mTyped = "!";
    mHost.mKeys = {KEY_HOME};
    UpdateTiles();
    EXPECT_EQ(field->GetText(), QVString("!pasted"));
    EXPECT_EQ(field->GetCursorPos(), 1);
    mHost.mTyped = "";
    mHost.mKeys = {KEY_BACKSPACE};
    UpdateTiles();
    EXPECT_EQ(field->GetText(), QVString("pasted"));
    // Each frame re-sends the text with its cursor.
    mHost.Clear();
    mHost.mKeys.clear();
    UpdateTiles();
    EXPECT_EQ(mHost.OfType("MSG_SET_TILE_TEXT").size(), 1u);
}
