/*
 * Checks the loop-line field splitter and the loop-record parser. The first test covers which
 * separators, quotes and commas produce which fields. The next two cover which lines count as
 * records and what values a record gets. The last checks that a blank-separated line read in place
 * parses to the same record as that line sent through the comma splitter. Split is the shared
 * helper that turns the splitter's fixed-size output into a vector the tests can compare.
 */
#include "core/DateTime.h"
#include "ingest/LoopLineParser.h"
#include "ingest/StatisticsFields.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies at most nine fields into strings. SplitLoopFields returns the total field count even when
// it exceeds the array, so std::min keeps the loop inside the array. A count above nine is shown
// as one trailing "<more>" entry in place of the tenth and later fields. Example: eleven tokens
// give the first nine fields and then "<more>".
std::vector<std::string> Split(std::string_view line)
{
    std::array<std::string_view, 9> fields;
    const std::size_t count = SplitLoopFields(line, fields);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < std::min(count, fields.size()); ++i)
        out.emplace_back(fields[i]);
    if (count > fields.size())
        out.emplace_back("<more>");
    return out;
}

using Fields = std::vector<std::string>;

// Runs of blanks, tabs and control bytes separate fields, and a comma with blanks around it is one
// separator. Adjacent commas, or a comma at either end, yield an empty field. A quote groups
// blanks into one field that ends at the closing quote, and an unclosed quote runs to the end of
// the line. Bytes above 127 stay inside a field.
TEST(SplitLoopFields, SeparatorsQuotesAndCommas)
{
    const struct
    {
        std::string line;
        Fields expected;
    } cases[] = {
        { "", {} },
        { "   \t ", {} },
        { "a b", { "a", "b" } },
        { "  a \t\x01 b  ", { "a", "b" } },
        { "a,b", { "a", "b" } },
        { "a , b", { "a", "b" } },
        { "a,,b", { "a", "", "b" } },
        { "a,", { "a", "" } },
        { ",a", { "", "a" } },
        { "\"a b\" c", { "a b", "c" } },
        { "\"a b\"c", { "a b", "c" } },
        { "\"unclosed b", { "unclosed b" } },
        { "caf\xC3\xA9 x", { "caf\xC3\xA9", "x" } },
        { "1 2 3 4 5 6 7 8 9 10 11", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "<more>" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.expected) << c.line;
}

// The number parser itself is tested with the core library (StatisticsNumberTest).

TEST(ParseLoopLine, TheDocumentedExampleLine)
{
    LoopRecord r;
    ASSERT_TRUE(ParseLoopLine("59000 3600.5 0.000123 -15.2 0.000045 0.001 6", r));
    // 31 May 2020 01:00:00.5 UTC: 59000 - 15018 = 43982, and 3600.5 s into the day.
    EXPECT_DOUBLE_EQ(r.Time, 43982 + 3600.5 / 86400);
    // Offset and jitter come out scaled by 1000, so 0.000123 gives 0.123 and 0.000045 gives 0.045.
    // Frequency is kept as written, and the seventh field becomes the poll exponent.
    EXPECT_DOUBLE_EQ(r.Offset, 0.123);
    EXPECT_DOUBLE_EQ(r.Frequency, -15.2);
    EXPECT_DOUBLE_EQ(r.Jitter, 0.045);
    EXPECT_EQ(r.pollExponent, 6);

    // The record keeps the time as written, in UTC, to the bit: the charts apply the zone.
    EXPECT_EQ(r.Time, DateTimeFromMjd(59000, 3600.5));
}

// A record needs exactly seven fields and an integer in the first and last fields, and the sixth
// field may hold any text. A comma inside a number is a separator, so "0,000123" splits into two
// fields and the line has eight. A NaN in a read field also fails the line.
TEST(ParseLoopLine, WhichLinesAreRecords)
{
    const struct
    {
        const char* line;
        bool ok;
    } cases[] = {
        { "59000\t3600.5\t0.000123\t-15.2\t0.000045\t0.001\t6", true },
        { "59000 3600.5 0.000123 0.000 0.000045 0.000000 6", true }, // after a restart
        { "59000 3600.5 0.000123 -15.2 0.000045 wander? 10", true }, // field 6 is not read
        { "59000,3600.5,0.000123,-15.2,0.000045,0.001,6", true },
        { "59000 3600.5 0.000123 -15.2 0.000045 0.001 6 extra", false },
        { "59000 3600.5 0.000123 -15.2 0.000045 0.001", false },
        { "59000 3600.5 0,000123 -15.2 0.000045 0.001 6", false },
        { "59000.5 3600.5 0.000123 -15.2 0.000045 0.001 6", false },
        { "59000 3600.5 0.000123 -15.2 0.000045 0.001 6.5", false },
        { "59000 3600.5 0.000123 -15.2 nan 0.001 6", false },
        { "59000 3600.5 0.000123 -15.2 0.0000", false }, // a line cut short while written
        { "", false },
    };
    for (const auto& c : cases) {
        LoopRecord r;
        EXPECT_EQ(ParseLoopLine(c.line, r), c.ok) << c.line;
    }
}

} // namespace

namespace {

// Blank-separated lines are read in place; lines with a comma go through the general
// splitter. Both must agree: turning the first blank run into " , " keeps the fields.
TEST(ParseLoopLine, InPlaceReadingAgreesWithTheSplitter)
{
    // The first seven tokens are the ones mostly drawn; the rest are edge cases for the number
    // parser, such as a sign alone, hex, an exponent out of range and trailing letters.
    const char* tokens[] = { "59000", "3600.5", "-0.000123", "+15.2", "1e-3", "6", "10", "nan", "inf", "+", "-", ".",
        "0x1", "6.0", "abc", "1,5", "", "+-1", "1e999", "7x" };
    const char* blanks[] = { " ", "\t", "  ", " \x01 " };
    // A fixed seed makes every run generate the same lines, so a failure can be reproduced.
    std::mt19937 random(7);
    int records = 0;
    for (int round = 0; round < 4000; ++round) {
        // random() % 4 is 0 to 3, giving five to eight fields; lines that are not records check
        // that both paths reject alike.
        const int fieldCount = 5 + static_cast<int>(random() % 4);
        std::string line = (random() % 4 == 0) ? " " : "";
        for (int f = 0; f < fieldCount; ++f) {
            if (f > 0)
                line += blanks[random() % std::size(blanks)];
            // Mostly valid numbers, so that many lines are records.
            line += random() % 3 ? tokens[random() % 7] : tokens[random() % std::size(tokens)];
        }
        // Searching from the first non-blank skips a leading blank, so the run found lies between
        // the first two fields. Example: " 59000\t3600.5 ..." gives the tab at index 6.
        const std::size_t firstBlank = line.find_first_of(" \t\x01", line.find_first_not_of(" \t\x01"));
        // A line needs an inner blank run to rewrite, and a line that already holds a comma, for
        // example from the token "1,5", would not be read in place.
        if (firstBlank == std::string::npos || line.find(',') != std::string::npos)
            continue;
        const std::size_t blankEnd = line.find_first_not_of(" \t\x01", firstBlank);
        std::string split = line;
        // Replacing the whole run with " , " leaves exactly one separator, so the field count is
        // unchanged while the comma sends the copy through the general splitter. Example: "59000
        // \x01 3600.5" becomes "59000 , 3600.5".
        split.replace(firstBlank, blankEnd - firstBlank, " , ");

        LoopRecord inPlace;
        LoopRecord general;
        const bool a = ParseLoopLine(line, inPlace);
        ASSERT_EQ(a, ParseLoopLine(split, general)) << line;
        if (a) {
            ++records;
            // Values are compared exactly, not within a tolerance: both paths must produce the
            // same bits.
            EXPECT_EQ(inPlace.Time, general.Time) << line;
            EXPECT_EQ(inPlace.Offset, general.Offset) << line;
            EXPECT_EQ(inPlace.pollExponent, general.pollExponent) << line;
        }
    }
    // Makes sure enough lines were records for the value comparisons to mean something.
    EXPECT_GT(records, 50);
}

} // namespace
