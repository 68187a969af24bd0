/*
 * Checks the binary table format in both directions: what the writer emits, what the reader
 * accepts and how it refuses damaged input. An encoding is a four-byte string table length, the
 * string entries, a body of tagged key and value pairs closed by a zero tag, and one more zero
 * byte. Encode turns a table into such bytes and DecodeWhole turns them back, while small byte
 * builders put together inputs by hand. The identifier tests also move the static QVID counter,
 * which outlives a test, so they work from its current value or put it back.
 */
#include "common/QVTestSupport.h"
#include "content/qvon/QVONParser.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

QVSmartReference<QVSLTable> NewTable()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// Write fills three separate buffers (header, strings, data); AppendEncoding joins them into the
// single run of bytes that DecodeWhole takes.
Bytes Encode(const QVSLTable& inTable)
{
    QVONParser parser;
    parser.Write(inTable);
    QVArray<char> bytes;
    parser.AppendEncoding(bytes);
    return Bytes(bytes.begin(), bytes.end());
}

// Turns bytes into spaced hex pairs, so a failed comparison prints both encodings in a form that
// can be read side by side.
std::string Hex(const Bytes& inBytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : inBytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

// Decodes a whole encoding (header, strings, body, final byte) as a loader does.
bool DecodeWhole(const Bytes& inBytes, QVSLTable& outTable, const char* inName = "Test.qvon")
{
    QVONParser parser;
    // The whole encoding goes into the data buffer, string table included; Decode separates the
    // parts itself. inName is the file name that reports quote.
    parser.GetData().AddRange(reinterpret_cast<const char*>(inBytes.data()), static_cast<int32_t>(inBytes.size()));
    return parser.Decode(QVString(inName), outTable);
}

void Append(Bytes& ioBytes, std::initializer_list<int> inValues)
{
    for (int value : inValues)
        ioBytes.push_back(static_cast<uint8_t>(value));
}

void AppendInt32(Bytes& ioBytes, int32_t inValue)
{
    // Low byte first, whatever the machine's byte order. The cast to unsigned makes the shift well
    // defined for negative values: -1 becomes FF FF FF FF.
    for (int i = 0; i < 4; ++i)
        ioBytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(inValue) >> (8 * i)));
}

// A string table of one-character names, indices 0, 1, ... in order.
Bytes StringTable(const std::string& inNames)
{
    Bytes entries;
    for (size_t i = 0; i < inNames.size(); ++i)
    {
        AppendInt32(entries, static_cast<int32_t>(i));
        Append(entries, {inNames[i], 0});
    }
    Bytes bytes;
    // The length counts bytes, not entries. An entry here is a four-byte index, one character and
    // a zero, so "ab" gives 12.
    AppendInt32(bytes, static_cast<int32_t>(entries.size()));
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
}

// A table holding every atom type the format stores, in a fixed insertion order.
QVSmartReference<QVSLTable> MakeEveryTypeTable()
{
    // Insertion order fixes the bytes. Names get string indices as they are first written, key
    // before value: B is 0 and Q is 9, with T at 7 because it is the value of S, which is 6.
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetBool("B", true);
    table->SetAtom(QVSLAtom::MakeString("N"), QVSLAtom::MakeNumber(2.0));
    table->SetUInt("U", 7);
    table->SetVector("V", QVVector(1.0f, 2.0f, 3.0f));
    table->SetPreciseVector("P", QVPreciseVector(1.0, 2.0, 3.0));
    table->SetAtom(QVSLAtom::MakeString("I"), QVSLAtom::MakeIDValue(9));
    table->SetEnum("S", QVEnum("T"));
    table->SetAtom(QVSLAtom::MakeString("Z"), QVSLAtom());
    QVSmartReference<QVTable> nested = table->SetTable("Q", nullptr);
    // Uses the name S again, so the encoding must point back to index 6 instead of adding an
    // eleventh entry.
    nested->SetAtom(QVSLAtom::MakeNumber(1.0), QVSLAtom::MakeString("S"));
    return table;
}

// The encoding of MakeEveryTypeTable, written out by hand from the format.
const Bytes QV_EVERY_TYPE_BYTES = {
    0x3C, 0x00, 0x00, 0x00, // string table: 10 entries of 6 bytes
    0x00, 0x00, 0x00, 0x00, 'B', 0, 0x01, 0x00, 0x00, 0x00, 'N', 0, 0x02, 0x00, 0x00, 0x00, 'U', 0,
    0x03, 0x00, 0x00, 0x00, 'V', 0, 0x04, 0x00, 0x00, 0x00, 'P', 0, 0x05, 0x00, 0x00, 0x00, 'I', 0,
    0x06, 0x00, 0x00, 0x00, 'S', 0, 0x07, 0x00, 0x00, 0x00, 'T', 0, 0x08, 0x00, 0x00, 0x00, 'Z', 0,
    0x09, 0x00, 0x00, 0x00, 'Q', 0,
    0x0B, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01,                                     // B = true
    0x0B, 0x01, 0x00, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0x00, 0x40,             // N = 2.0
    0x0B, 0x02, 0x00, 0x00, 0x00, 0x06, 0x07, 0x00, 0x00, 0x00,                   // U = 7
    0x0B, 0x03, 0x00, 0x00, 0x00, 0x07, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, // V
    0x0B, 0x04, 0x00, 0x00, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40,
    0, 0, 0, 0, 0, 0, 0x08, 0x40,                                                 // P
    0x0B, 0x05, 0x00, 0x00, 0x00, 0x09, 0x09, 0x00, 0x00, 0x00,                   // I = ID 9
    0x0B, 0x06, 0x00, 0x00, 0x00, 0x0B, 0x07, 0x00, 0x00, 0x00,                   // S = "T"
    0x0B, 0x08, 0x00, 0x00, 0x00, 0x01,                                           // Z = nil
    0x0B, 0x09, 0x00, 0x00, 0x00, 0x0C,                                           // Q = {
    0x05, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0B, 0x06, 0x00, 0x00, 0x00,             //   1.0 = "S"
    0x00,                                                                         // }
    0x00,                                                                         // root end
    0x00,                                                                         // final byte
};
} // namespace

TEST(QVONParserTest, WorkedExampleEncodesToItsBytes)
{
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetAtom(QVSLAtom::MakeString("X"), QVSLAtom::MakeNumber(1.5));
    // In order: string table length 6; index 0, 'X' and its terminator; string tag and index 0;
    // number tag and 1.5 as a little-endian double; the root's end and the final byte.
    const Bytes expected = {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x58, 0x00, 0x0B, 0x00, 0x00,
                            0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00};
    EXPECT_EQ(Hex(Encode(*table)), Hex(expected));

    QVONParser parser;
    parser.Write(*table);
    // 4 + 6 + 16 = 26 bytes. The data part is 5 for the key, 9 for the value, 1 for the root's end
    // and 1 for the final byte.
    EXPECT_EQ(parser.GetHeader().GetCount(), 4);
    EXPECT_EQ(parser.GetStrings().GetCount(), 6);
    EXPECT_EQ(parser.GetData().GetCount(), 16);
}

TEST(QVONParserTest, EmptyTableIsSixBytes)
{
    QVSmartReference<QVSLTable> table = NewTable();
    EXPECT_EQ(Hex(Encode(*table)), Hex({0, 0, 0, 0, 0, 0}));
    QVSmartReference<QVSLTable> decoded = NewTable();
    EXPECT_TRUE(DecodeWhole({0, 0, 0, 0, 0, 0}, *decoded));
    EXPECT_EQ(decoded->GetCount(), 0);
}

TEST(QVONParserTest, EveryTypeMatchesItsGoldenBytesBothWays)
{
    QVReportRecorder reports;
    QVSmartReference<QVSLTable> table = MakeEveryTypeTable();
    EXPECT_EQ(Hex(Encode(*table)), Hex(QV_EVERY_TYPE_BYTES));

    QVSmartReference<QVSLTable> decoded = NewTable();
    ASSERT_TRUE(DecodeWhole(QV_EVERY_TYPE_BYTES, *decoded));
    EXPECT_TRUE(*decoded == *table) << decoded->ToString().c_str();
    EXPECT_EQ(decoded->GetAtom(QVSLAtom::MakeString("I")).GetType(), QVSL_ATOM_ID);
    EXPECT_EQ(decoded->GetAtom(QVSLAtom::MakeString("U")).GetType(), QVSL_ATOM_UNSIGNED);
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST(QVONParserTest, RoundTripKeepsKeysValuesAndNesting)
{
    QVSmartReference<QVSLTable> table = NewTable();
    table->SetFloat("Mass", 12.25f);
    table->SetAtom(QVSLAtom::MakeNumber(-3.0), QVSLAtom::MakeString("minus three"));
    table->SetAtom(QVSLAtom::MakeUnsigned(4000000000u), QVSLAtom::MakeBool(false));
    table->SetAtom(QVSLAtom::MakeIDValue(77), QVSLAtom::MakeIDValue(78));
    // Nil is stored like other values here, both as a value and, in the next line, as a key;
    // decoding has to keep both pairs.
    table->SetAtom(QVSLAtom::MakeBool(true), QVSLAtom());
    table->SetAtom(QVSLAtom(), QVSLAtom::MakeNumber(1.0));
    table->SetString("Empty", QVString(""));
    QVSmartReference<QVTable> level = table->SetTable("Level1", nullptr);
    for (int depth = 2; depth < 40; ++depth)
    {
        level->SetInt("Depth", depth);
        // 1e-300 is far below the range of a float and would become zero if the components were
        // narrowed.
        level->SetPreciseVector("At", QVPreciseVector(depth * 1e9, -0.5, 1e-300));
        level = level->SetTable("Next", nullptr);
    }
    for (int i = 0; i < 100; ++i)
        table->SetAtom(QVSLAtom::MakeNumber(i + 0.5), QVSLAtom(QVVector(i, -i, 0.25f)));

    const Bytes bytes = Encode(*table);
    QVSmartReference<QVSLTable> decoded = NewTable();
    ASSERT_TRUE(DecodeWhole(bytes, *decoded));
    EXPECT_TRUE(*decoded == *table);
    // The decoded table writes the same bytes again.
    EXPECT_EQ(Encode(*decoded), bytes);
}

TEST(QVONParserTest, RepeatedNamesAreWrittenOnce)
{
    QVSmartReference<QVSLTable> table = NewTable();
    for (int i = 0; i < 50; ++i)
        table->SetTable(QVString(QVString("Entity") + i).c_str(), nullptr)->SetInt("SharedKeyName", i);
    QVONParser parser;
    parser.Write(*table);
    // Built from a range because the entries contain zero bytes, which would end a C string at the
    // first index.
    const std::string strings(parser.GetStrings().begin(), parser.GetStrings().end());
    size_t count = 0;
    for (size_t at = strings.find("SharedKeyName"); at != std::string::npos; at = strings.find("SharedKeyName", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // 50 entity names and the shared key: 51 entries.
    EXPECT_EQ(parser.GetStrings().GetCount(), 50 * 4 + (7 * 10 + 8 * 40) + 50 + (4 + 13 + 1));
}

TEST(QVONParserTest, LenientValuesOfTheFormat)
{
    QVReportRecorder reports;
    // A bool byte other than 1 reads false; concept and reference pairs are dropped.
    Bytes bytes = StringTable("ab");
    Append(bytes, {0x0B, 0, 0, 0, 0, 0x04, 0x02});                 // a = bool byte 2
    // A dropped pair still has to be read through: if the eight bytes of this number were not
    // consumed, the next key would be looked for in the middle of it.
    Append(bytes, {0x02, 0x05, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});     // concept = 1.0 (dropped)
    Append(bytes, {0x0B, 1, 0, 0, 0, 0x03});                       // b = reference (dropped)
    Append(bytes, {0x00, 0x00});
    QVSmartReference<QVSLTable> table = NewTable();
    ASSERT_TRUE(DecodeWhole(bytes, *table));
    EXPECT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->GetAtom(QVSLAtom::MakeString("a")), QVSLAtom::MakeBool(false));
    EXPECT_EQ(reports.GetCount(), 0u);
}

// A slightly damaged string table or string index costs the names involved, not the file: the
// names read as the empty name (or the later entry's), with one warning, and every pair is kept.
TEST(QVONParserTest, DamagedStringIndicesReadOnWithAWarning)
{
    struct Entry
    {
        int32_t index;
        char name;
    };
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
        std::vector<int32_t> keys; // string indices of the keys; the values are 1, 2, ...
        std::vector<const char*> expected; // the key names read, in the same order
        const char* warning;
    };
    // The first case traced: its single entry claims index 9, while one entry allows only 0 to 0.
    // The name is kept under 9 all the same, so key 9 reads "a" and key 0, which no entry fills,
    // reads as the empty name. No case expects more than one empty name, because two of them would
    // be the same key.
    const std::vector<Case> cases = {
        {"entry index beyond the table", {{9, 'a'}}, {9, 0}, {"a", ""}, "string table index 9 outside 0 to 0"},
        {"negative entry index", {{-1, 'n'}, {0, 'k'}}, {-1, 0}, {"n", "k"}, "string table index -1 outside"},
        {"entry index given twice", {{0, 'a'}, {0, 'b'}}, {0, 1}, {"b", ""}, "index 0 given twice; the later name"},
        {"string atom index beyond the table", {{0, 'k'}}, {1, 0}, {"", "k"}, "string index 1 is not in the string"},
        {"negative string atom index", {{0, 'k'}}, {-1}, {""}, "string index -1 is not in the string table"},
    };
    for (const Case& c : cases)
    {
        Bytes entries;
        for (const Entry& entry : c.entries)
        {
            AppendInt32(entries, entry.index);
            Append(entries, {entry.name, 0});
        }
        Bytes bytes;
        AppendInt32(bytes, static_cast<int32_t>(entries.size()));
        bytes.insert(bytes.end(), entries.begin(), entries.end());
        for (size_t i = 0; i < c.keys.size(); ++i)
        {
            Append(bytes, {0x0B});
            AppendInt32(bytes, c.keys[i]);
            // An unsigned value of i + 1, so a value still tells which pair it came from when the
            // key's own name could not be read.
            Append(bytes, {0x06});
            AppendInt32(bytes, static_cast<int32_t>(i + 1));
        }
        Append(bytes, {0x00, 0x00});

        QVReportRecorder reports;
        QVSmartReference<QVSLTable> table = NewTable();
        ASSERT_TRUE(DecodeWhole(bytes, *table, "Saves\\Damaged.qvon")) << c.name;
        EXPECT_EQ(table->GetCount(), static_cast<int32_t>(c.expected.size())) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(table->GetAtom(QVSLAtom::MakeString(c.expected[i])), QVSLAtom::MakeUnsigned(static_cast<uint32_t>(i + 1)))
                << c.name << ": key " << i;
        // One report even where the input is wrong twice, as in the first case with its stray
        // entry index and its key 0 without a name.
        ASSERT_EQ(reports.GetCount(), 1u) << c.name;
        const std::string text = reports.GetReports()[0].text.GetStd();
        EXPECT_NE(text.find(c.warning), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("\"Saves\\Damaged.qvon\""), std::string::npos) << c.name << ": " << text;
    }
}

TEST(QVONParserTest, ReadStartsAtThePositionAndStopsBeforeTheFinalByte)
{
    Bytes bytes = {0xAA, 0xBB, 0xCC};
    const Bytes encoding = QV_EVERY_TYPE_BYTES;
    bytes.insert(bytes.end(), encoding.begin(), encoding.end());
    QVSmartReference<QVSLTable> table = NewTable();
    QVONParser parser;
    const QVONReadState state = parser.Read(
        QVONReadState(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), "Offset", 3),
        *table);
    EXPECT_FALSE(state.HasError());
    // Read stops after the root's end. The final byte is left to Decode, which checks it and that
    // nothing follows it.
    EXPECT_EQ(state.mPosition, static_cast<int32_t>(bytes.size()) - 1);
    EXPECT_TRUE(*table == *MakeEveryTypeTable());
}

TEST(QVONParserTest, IdentifiersRaiseTheCounterOnlyWhenTheReadSucceeds)
{
    const uint32_t loaded = QVID::GetNextValue() + 1000;
    Bytes accepted = StringTable("i");
    Append(accepted, {0x0B, 0, 0, 0, 0, 0x09});
    AppendInt32(accepted, static_cast<int32_t>(loaded));
    Append(accepted, {0x00, 0x00});
    QVSmartReference<QVSLTable> table = NewTable();
    ASSERT_TRUE(DecodeWhole(accepted, *table));
    EXPECT_EQ(table->GetID("i", QVID::None()).GetValue(), loaded);
    EXPECT_GT(QVID::GetNextValue(), loaded);
    // A fresh identifier never repeats a loaded one.
    EXPECT_GT(QVID().GetValue(), loaded);

    QVReportRecorder reports;
    // Taken afresh, because the accepted load and the new identifier above have both moved the
    // counter.
    const uint32_t before = QVID::GetNextValue();
    Bytes refused = StringTable("i");
    Append(refused, {0x0B, 0, 0, 0, 0, 0x09});
    AppendInt32(refused, static_cast<int32_t>(before + 5000));
    // The identifier before this is complete. If it raised the counter as soon as it was read, the
    // failure at this cut pair would come too late and the counter would stand at before + 5001.
    Append(refused, {0x0B, 0, 0, 0}); // cut short
    EXPECT_FALSE(DecodeWhole(refused, *table));
    EXPECT_EQ(QVID::GetNextValue(), before);
}

// Every identifier the counter can hand out or be raised to comes back, as key and as value,
// across the old signed limit and up to the counter's end; each raises the counter past it, and
// the largest uses it up (reported, as it was in the game that wrote it). The unsigned values
// beside them are plain numbers and leave the counter alone.
TEST(QVONParserTest, IdentifiersAtTheEdgesOfTheCounterComeBack)
{
    const uint32_t counter = QVID::GetNextValue();
    for (const uint32_t value : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFDu, 0xFFFFFFFEu})
    {
        SCOPED_TRACE(value);
        // Back to the starting value for every round, so the raise seen below comes from this
        // value and not from the one before it.
        QVID::SetNextValue(counter);
        QVSmartReference<QVSLTable> table = NewTable();
        table->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(value));
        table->SetAtom(QVSLAtom::MakeIDValue(value), QVSLAtom::MakeString("keyed"));
        table->SetAtom(QVSLAtom::MakeString("Unsigned"), QVSLAtom::MakeUnsigned(0xFFFFFFFFu));
        QVReportRecorder reports;
        QVSmartReference<QVSLTable> decoded = NewTable();
        ASSERT_TRUE(DecodeWhole(Encode(*table), *decoded));
        EXPECT_TRUE(*decoded == *table);
        EXPECT_EQ(decoded->GetAtom(QVSLAtom::MakeString("ID")).GetType(), QVSL_ATOM_ID);
        EXPECT_EQ(decoded->GetID("ID", QVID::None()).GetValue(), value);
        // For 0xFFFFFFFE this is 0xFFFFFFFF, the end of the counter, and the one round in which
        // the report is expected.
        EXPECT_EQ(QVID::GetNextValue(), value + 1u);
        EXPECT_EQ(reports.Contains("Maximum ID number reached."), value == 0xFFFFFFFEu);
    }
    // The counter is static and outlives the test. Left at 0xFFFFFFFF, a sum such as the counter
    // plus 1000 in another test would wrap round to 999.
    QVID::SetNextValue(counter);
}

TEST(QVONParserTest, DamagedBytesAreReportedAndRefused)
{
    struct Case
    {
        const char* name;
        std::function<Bytes()> make;
        int32_t error;
        int32_t offset;      // byte offset named in the report
        const char* message; // part of the report
    };
    // The string table gives the key its index 0, and the body is appended as it stands, so a case
    // decides for itself which end bytes to include or leave out.
    const auto withBody = [](std::initializer_list<int> inBody) {
        Bytes bytes = StringTable("k");
        Append(bytes, inBody);
        return bytes;
    };
    // A level is six bytes: the string key 0 and a table tag. The closing loop runs once more than
    // the opening one because the root needs an end as well; the last zero is the final byte.
    const auto nested = [](int inLevels) {
        Bytes bytes = StringTable("k");
        for (int i = 0; i < inLevels; ++i)
            Append(bytes, {0x0B, 0, 0, 0, 0, 0x0C});
        for (int i = 0; i <= inLevels; ++i)
            Append(bytes, {0x00});
        Append(bytes, {0x00});
        return bytes;
    };
    const int32_t body = 10; // the body of withBody starts after a 10-byte string table
    // An offset names the start of the item that failed, which is the end of the buffer where the
    // next byte is missing. A string key takes 5 bytes, so a bad value tag is at body + 5 = 15 and
    // a bad payload at body + 6 = 16. Tags are read as signed bytes, which is why 0xFF is reported
    // as -1. Faults in the string entries are given at byte 4, just after the length.
    const std::vector<Case> cases = {
        {"empty buffer", [] { return Bytes(); }, QVONReadState::QV_READ_TRUNCATED, 0, "missing string table length"},
        {"short header", [] { return Bytes{6, 0, 0}; }, QVONReadState::QV_READ_TRUNCATED, 0, "missing string table length"},
        {"negative string table length", [] { return Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}; },
         QVONReadState::QV_READ_DAMAGED, 0, "negative string table length"},
        {"string table length past the end", [] { return Bytes{0x40, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 0, 0}; },
         QVONReadState::QV_READ_TRUNCATED, 4, "runs past the end"},
        {"entry without terminator", [] { return Bytes{5, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 0}; },
         QVONReadState::QV_READ_DAMAGED, 4, "without terminator"},
        {"entry cut short", [] { return Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0}; }, QVONReadState::QV_READ_DAMAGED, 4,
         "cut short"},
        {"unknown key tag", [&] { return withBody({0x63, 0x01, 0, 0}); }, QVONReadState::QV_READ_DAMAGED, body,
         "Unsupported Atom Type: 99"},
        {"tag 10", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x0A, 0, 0}); }, QVONReadState::QV_READ_DAMAGED, body + 5,
         "Unsupported Atom Type: 10"},
        {"negative tag", [&] { return withBody({0xFF, 0x01, 0, 0}); }, QVONReadState::QV_READ_DAMAGED, body,
         "Unsupported Atom Type: -1"},
        {"value tag 0", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x00, 0, 0}); }, QVONReadState::QV_READ_DAMAGED,
         body + 5, "Unsupported Atom Type: 0"},
        {"double cut short", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x05, 0, 0, 0}); },
         QVONReadState::QV_READ_TRUNCATED, body + 6, "value cut short"},
        {"key without value", [&] { return withBody({0x0B, 0, 0, 0, 0}); }, QVONReadState::QV_READ_TRUNCATED,
         body + 5, "key without a value"},
        {"root body without end", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x01}); }, QVONReadState::QV_READ_TRUNCATED,
         body + 6, "table body without its end"},
        {"nested body without end", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x0C, 0x01, 0x01}); },
         QVONReadState::QV_READ_TRUNCATED, body + 8, "table body without its end"},
        {"nesting too deep", [&] { return nested(QVONParser::QV_MAX_DEPTH); }, QVONReadState::QV_READ_TOO_DEEP,
         body + 6 * QVONParser::QV_MAX_DEPTH, "nested deeper than 256"},
        {"identifier out of range", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}); },
         QVONReadState::QV_READ_DAMAGED, body + 6, "identifier 4294967295 out of range"},
        {"missing final byte", [&] { return withBody({0x0B, 0, 0, 0, 0, 0x01, 0}); }, QVONReadState::QV_READ_TRUNCATED,
         body + 7, "missing end byte"},
        {"final byte not 0", [&] { return withBody({0x00, 0x07}); }, QVONReadState::QV_READ_DAMAGED, body + 1,
         "end byte is not 0"},
        {"bytes after the end", [&] { return withBody({0x00, 0x00, 0x00}); }, QVONReadState::QV_READ_DAMAGED, body + 2,
         "bytes after the end"},
    };

    // The deepest nesting the reader takes is accepted.
    {
        QVSmartReference<QVSLTable> table = NewTable();
        // The root counts as one level, so QV_MAX_DEPTH - 1 tables inside it reach the limit
        // exactly; the case above with one more is refused.
        EXPECT_TRUE(DecodeWhole(nested(QVONParser::QV_MAX_DEPTH - 1), *table));
    }

    for (const Case& c : cases)
    {
        QVReportRecorder reports;
        QVSmartReference<QVSLTable> table = NewTable();
        // Planted so that the count check below can show that a failed decode empties the table it
        // was given.
        table->SetInt("Stale", 1);
        const Bytes bytes = c.make();
        QVONParser parser;
        parser.GetData().AddRange(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
        // Called at once, which fixes the order: Decode comes first, so the first report recorded
        // is its own, and then Read runs on the other parser to give the state.
        const QVONReadState state = [&] {
            QVONParser reader;
            reader.GetData().AddRange(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
            EXPECT_FALSE(reader.Decode("Saves\\Damaged.qvon", *table)) << c.name;
            // The same failure through Read, for its state.
            QVSmartReference<QVSLTable> other = NewTable();
            return parser.Read(QVONReadState(parser.GetData(), "Saves\\Damaged.qvon"), *other);
        }();
        EXPECT_EQ(table->GetCount(), 0) << c.name;
        ASSERT_GE(reports.GetCount(), 1u) << c.name;
        const std::string text = reports.GetReports()[0].text.GetStd();
        EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("\"Saves\\Damaged.qvon\""), std::string::npos) << c.name << ": " << text;
        // The semicolon ends the number, so an expected offset of 1 would not match a report of
        // byte 16.
        EXPECT_NE(text.find("at byte " + std::to_string(c.offset) + ";"), std::string::npos) << c.name << ": " << text;
        // Read (without the final byte check) fails the same way unless only the end was wrong.
        if (std::string(c.message).find("end byte") == std::string::npos &&
            std::string(c.message).find("after the end") == std::string::npos)
        {
            // Three cases are skipped: the missing end byte, the nonzero one and the bytes after
            // it. They concern what follows the root's end, which lies beyond Read.
            EXPECT_EQ(state.mError, c.error) << c.name;
            EXPECT_EQ(state.mPosition, c.offset) << c.name;
        }
    }
}

TEST(QVONParserTest, EveryTruncationOfAValidEncodingIsRefused)
{
    QVReportRecorder reports;
    const Bytes& whole = QV_EVERY_TYPE_BYTES;
    for (size_t length = 0; length < whole.size(); ++length)
    {
        // A copy of exactly that length, so reading past it is caught by the address sanitizer.
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        QVSmartReference<QVSLTable> table = NewTable();
        EXPECT_FALSE(DecodeWhole(cut, *table)) << length;
        EXPECT_EQ(table->GetCount(), 0) << length;
    }
    // The total matches one report per cut, the empty input included.
    EXPECT_EQ(reports.GetCount(), whole.size());
}

TEST(QVONParserTest, WriterCapsNestingSoTheBytesStayReadable)
{
    QVReportRecorder reports;
    QVSmartReference<QVSLTable> root = NewTable();
    QVSmartReference<QVTable> level = root;
    // Twenty levels past the limit, so the writer has to stop before it reaches the innermost
    // table.
    for (int depth = 0; depth < QVONParser::QV_MAX_DEPTH + 20; ++depth)
        level = level->SetTable("Next", nullptr);
    const Bytes bytes = Encode(*root);
    EXPECT_TRUE(reports.Contains("written as nil"));
    QVSmartReference<QVSLTable> decoded = NewTable();
    ASSERT_TRUE(DecodeWhole(bytes, *decoded));
    // Starts at one for the root. The walk ends at the pair written as nil, for which GetTable
    // gives a null reference.
    int depth = 1;
    for (QVSmartReference<QVTable> t = decoded->GetTable("Next"); !t.IsNull(); t = t->GetTable("Next"))
        ++depth;
    EXPECT_EQ(depth, QVONParser::QV_MAX_DEPTH);

    // A table that holds itself is written without recursing for ever.
    QVSmartReference<QVSLTable> cycle = NewTable();
    cycle->SetAtom(QVSLAtom::MakeString("Self"), QVSLAtom(cycle.Get()));
    const Bytes cycleBytes = Encode(*cycle);
    // Getting here at all is the main check: the writer has to come back from a table that has no
    // innermost level.
    EXPECT_GT(cycleBytes.size(), 0u);
    // Takes the table out of itself before it goes out of scope, since an object that holds a
    // counted reference to itself would never be released.
    cycle->Erase(QVSLAtom::MakeString("Self"));
}

// The fuzz target's seeds are valid encodings, so the fuzzer starts from inputs that reach
// the whole reader.
TEST(QVONParserTest, FuzzSeedCorpusDecodes)
{
    const char* source = std::getenv("QV_SOURCE_DIR");
    // Fatal, because building a path from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::path(source) / "tests" / "fuzz" / "corpus" / "fuzz_qvon";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string bytes = QVReadFileBytes(entry.path());
        QVReportRecorder reports;
        QVSmartReference<QVSLTable> table = NewTable();
        EXPECT_TRUE(DecodeWhole(Bytes(bytes.begin(), bytes.end()), *table)) << entry.path();
        EXPECT_EQ(reports.GetCount(), 0u) << entry.path();
        ++seeds;
    }
    // Without a lower bound the test would pass on an empty folder, where the loop body never
    // runs.
    EXPECT_GE(seeds, 3);
}
