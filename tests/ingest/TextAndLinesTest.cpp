/*
 * Tests the path from raw file bytes to lines: DecodeStatisticsText turns the bytes into text,
 * LineList::AppendText splits that text, and iterating the list yields each line as a string view.
 * A parameterised suite checks line ends, NUL termination, byte-order marks and encoding
 * fallbacks. Two plain tests check appending lists to each other and to themselves, clearing, and
 * a line far longer than usual.
 */
#include "ingest/LineList.h"
#include "ingest/TextDecoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes and splits the bytes, then copies each view into an owned string so the returned lines
// do not depend on the list.
std::vector<std::string> LinesOf(const std::string& bytes)
{
    LineList list;
    list.AppendText(DecodeStatisticsText(std::string(bytes)));
    std::vector<std::string> out;
    for (std::string_view line : list)
        out.emplace_back(line);
    return out;
}

using Lines = std::vector<std::string>;

// One table row: a label printed on failure, the raw input bytes and the lines expected from them.
struct LineCase
{
    const char* what;
    std::string bytes;
    Lines expected;
};

class LineSplitting : public ::testing::TestWithParam<LineCase>
{ };

TEST_P(LineSplitting, GivesTheLinesOfTheText)
{
    EXPECT_EQ(LinesOf(GetParam().bytes), GetParam().expected) << GetParam().what;
}

// Inputs holding a NUL are built with an explicit length, since a plain literal would end at the
// first NUL. Expected non-ASCII lines are UTF-8; in the Latin-1 row, for example, the lone byte E9
// after "caf" comes back as the two bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(Texts, LineSplitting,
    ::testing::Values(LineCase { "empty text", "", {} }, LineCase { "LF", "a\nb\n", { "a", "b" } },
        LineCase { "CR LF", "a\r\nb\r\n", { "a", "b" } }, LineCase { "lone CR", "a\rb\r", { "a", "b" } },
        LineCase { "mixed ends and blank lines", "a\r\n\rb\n\nc", { "a", "", "b", "", "c" } },
        LineCase { "last line without a line end", "a\nb", { "a", "b" } },
        LineCase { "CR at the very end", "a\r", { "a" } }, LineCase { "only a line end", "\n", { "" } },
        LineCase { "NUL ends the text", std::string("a\nb\0c\nd\n", 8), { "a", "b" } },
        LineCase { "NUL first", std::string("\0a\n", 3), {} },
        LineCase { "UTF-8 BOM dropped", "\xEF\xBB\xBFx y\n", { "x y" } },
        LineCase { "valid UTF-8 kept", "caf\xC3\xA9\n", { "caf\xC3\xA9" } },
        LineCase { "invalid UTF-8 read as Latin-1", "caf\xE9\n\xFF", { "caf\xC3\xA9", "\xC3\xBF" } },
        LineCase { "truncated UTF-8 sequence at the end", "a\xE2\x82", { "a\xC3\xA2\xC2\x82" } },
        LineCase { "UTF-16 LE with BOM",
            std::string("\xFF\xFE"
                        "a\0\n\0b\0\r\0\n\0",
                12),
            { "a", "b" } },
        LineCase { "UTF-16 BE with BOM", std::string("\xFE\xFF\0a\0\n\0\xE9", 8), { "a", "\xC3\xA9" } },
        LineCase { "UTF-16 NUL ends the text",
            std::string("\xFF\xFE"
                        "a\0\0\0b\0",
                8),
            { "a" } },
        LineCase { "UTF-16 odd last byte ignored",
            std::string("\xFF\xFE"
                        "a\0b",
                5),
            { "a" } }));

TEST(LineList, AppendSharesLinesInOrderAndSurvivesTheSource)
{
    LineList all;
    {
        LineList first;
        first.AppendText("1\n2\n");
        LineList second;
        second.AppendText("3");
        all.append(first);
        all.append(second);
    }
    // Appending the list to itself doubles its 3 lines to 6. The source lists were destroyed at
    // the closing brace, so their lines must stay readable in all.
    all.append(all);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], "1");
    EXPECT_EQ(all[2], "3");
    EXPECT_EQ(all[5], "3");
    // Text gives the line as a QString, while indexing is compared with plain strings.
    EXPECT_EQ(all.Text(1), QStringLiteral("2"));
    all.clear();
    EXPECT_TRUE(all.empty());
}

TEST(LineList, AMegabyteLineIsOneLine)
{
    // 2^20 = 1,048,576 bytes with no line end, so any length limit that split long lines would
    // make more than two lines.
    std::string text(1 << 20, 'x');
    text += "\nshort";
    LineList list;
    list.AppendText(std::move(text));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].size(), std::size_t { 1 } << 20);
    EXPECT_EQ(list[1], "short");
}

} // namespace
