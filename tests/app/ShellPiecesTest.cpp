/*
 * Tests pieces of the program shell that need no window. It checks how command-line arguments
 * become either one path or a file list with a peer-day count, and how auto-update texts become
 * minutes. It checks what the time-zone query reports under a TZ set for each test. It also checks
 * that the program, started with no display, ends with exit code 2 and a hint. ZoneFixture saves
 * TZ in SetUp and restores it in TearDown, so each zone test leaves the process zone as it found
 * it.
 */
#include "document/CommandLine.h"
#include "document/TimeZoneQuery.h"
#include "gui/AutoUpdateChoice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>

namespace {

// The expected parse of Args; Name only labels the instance, through PrintTo and the name
// generator below.
struct CommandLineCase
{
    const char* Name;
    QStringList Args;
    bool IsList;
    QString Path;
    QStringList Files;
    int PeerDays;
};

void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{ };

TEST_P(CommandLineTest, ReadsPathListAndPeerDays)
{
    const CommandLineCase& c = GetParam();
    const StartupCommand command = ParseCommandLine(c.Args);
    EXPECT_EQ(command.IsList, c.IsList);
    EXPECT_EQ(command.Path, c.Path);
    EXPECT_EQ(command.Files, c.Files);
    EXPECT_EQ(command.PeerDays, c.PeerDays);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase { "NoArgument", {}, false, ".", {}, 0 },
        CommandLineCase { "OneDirectory", { "/var/log/ntpstats" }, false, "/var/log/ntpstats", {}, 0 },
        // A single argument is a path, also when it looks like an option.
        CommandLineCase { "OneDashArgument", { "-3" }, false, "-3", {}, 0 },
        CommandLineCase { "OptionAndDirectory", { "-3", "/srv/ntp" }, true, "", { "/srv/ntp" }, 3 },
        // Only the one character after the dash is read.
        CommandLineCase { "OnlyFirstDigitCounts", { "-12", "a", "b" }, true, "", { "a", "b" }, 1 },
        CommandLineCase { "NonDigitOption", { "a", "-x", "b" }, true, "", { "a", "b" }, 0 },
        CommandLineCase { "BareDash", { "-", "a" }, true, "", { "a" }, 0 },
        // The last option wins; names keep their order.
        CommandLineCase { "LastOptionWins", { "-2", "b", "-7", "a" }, true, "", { "b", "a" }, 7 },
        CommandLineCase { "OnlyOptions", { "-4", "-5" }, true, "", {}, 5 }),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.Name); });

TEST(AutoUpdateChoiceTest, MinutesOfEveryEntryAndOfOddTexts)
{
    // One expected minute count per entry of AutoUpdateChoices, in the same order; the first
    // choice reads as -1. The loop indexes this array by the choice count, so the two must stay
    // the same length.
    const int expected[] = { -1, 1, 5, 15, 30, 60 };
    for (std::size_t i = 0; i < std::size(AutoUpdateChoices); ++i)
        EXPECT_EQ(AutoUpdateMinutes(QLatin1String(AutoUpdateChoices[i])), expected[i]) << AutoUpdateChoices[i];
    // Empty and wordy texts give -1, but "0 minutes" gives 0 and a bare "7" gives 7, so a leading
    // number is read whatever follows it.
    EXPECT_EQ(AutoUpdateMinutes(QString()), -1);
    EXPECT_EQ(AutoUpdateMinutes(QStringLiteral("ten minutes")), -1);
    EXPECT_EQ(AutoUpdateMinutes(QStringLiteral("0 minutes")), 0);
    EXPECT_EQ(AutoUpdateMinutes(QStringLiteral("7")), 7);
}

class ZoneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // getenv gives null when TZ is unset; hadTz_ records this, so TearDown unsets TZ instead
        // of setting it empty.
        hadTz_ = tz != nullptr;
        if (tz)
            oldTz_ = tz;
    }
    void TearDown() override
    {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        // Without tzset the C library keeps the zone last loaded, and the next test would start in
        // this test's zone.
        tzset();
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(ZoneFixture, ZoneWithoutDaylightRulesIsLocalTime)
{
    // A POSIX TZ string: zone XST, five hours west of UTC, with no daylight rule. West gives a
    // positive bias of 300 minutes.
    UseZone("XST5");
    const TimeZoneAnswer answer = QueryTimeZone(QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(answer.Ok);
    EXPECT_EQ(answer.BiasMinutes, 300);
    EXPECT_EQ(answer.Label, "Local Time");
}

TEST_F(ZoneFixture, DaylightZoneNamesTheTimeInForce)
{
    UseZone("America/New_York");
    const TimeZoneAnswer winter = QueryTimeZone(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(winter.Ok);
    EXPECT_EQ(winter.BiasMinutes, 300);
    EXPECT_EQ(winter.Label, "Eastern Standard Time");
    const TimeZoneAnswer summer = QueryTimeZone(QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(summer.BiasMinutes, 240);
    EXPECT_EQ(summer.Label, "Eastern Daylight Time");
}

TEST_F(ZoneFixture, EastOfGreenwichHasNegativeBias)
{
    UseZone("Asia/Kolkata");
    const TimeZoneAnswer answer = QueryTimeZone(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(answer.Ok);
    // Kolkata is UTC+5:30, so the bias is 5 × 60 + 30 = 330 minutes, negated for east.
    EXPECT_EQ(answer.BiasMinutes, -330);
}

TEST_F(ZoneFixture, UnknownZoneFailsAsUtc)
{
    UseZone("Nowhere/Atlantis");
    // Called with its default argument; an unknown zone name gives Ok false and the label "UTC".
    const TimeZoneAnswer answer = QueryTimeZone();
    EXPECT_FALSE(answer.Ok);
    EXPECT_EQ(answer.Label, "UTC");
}

struct ProgramRun
{
    int ExitCode = -1;
    std::string Output;
};

// Runs the program with the display variables removed and `extra` set, for a moment.
ProgramRun RunProgramWithout(const std::string& extra)
{
    // env -u drops every display variable so Qt can find no platform, and `extra` may add one
    // back. timeout caps the run at 20 seconds, and 2>&1 sends error output into the pipe so the
    // messages are captured.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + extra
        + " timeout 20 '" TALLIMER_EXE "' /nonexistent 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, ExitCode stays -1 and Output stays empty, so the expectations below fail.
    if (!pipe)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.Output += buffer;
    const int status = pclose(pipe);
    // A run ended by a signal, not by exit, counts as -1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(NoDisplayTest, SaysSoAndEndsWithAnError)
{
    // Nothing at all, and a display that does not answer.
    for (const std::string extra : { "", "DISPLAY=:987" }) {
        const ProgramRun run = RunProgramWithout(extra);
        EXPECT_EQ(run.ExitCode, 2) << extra << "\n" << run.Output;
        EXPECT_NE(run.Output.find("no display is available"), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << run.Output;
    }
}

} // namespace
