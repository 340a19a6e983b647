#include "app/LongOptions.h"

#include "TallimerVersion.h"
#include "settings/SettingCatalogue.h"

#include <iterator>

namespace {

const QString SaveImagesOption = QStringLiteral("--save-images");
const QString ExportCsvOption = QStringLiteral("--export-csv");
const QString ReportOption = QStringLiteral("--report");

bool IsLongOption(const QString& arg)
{
    return arg.startsWith(QStringLiteral("--"));
}

bool IsOption(const QString& name, const char* option)
{
    return option && name == QLatin1String(option);
}

// The lines of --help for the settings table's options, in its order: the option and its
// value's name in a column of 21, then what it does.
QString SettingOptionsUsage()
{
    static const char* const numbers[]
        = { "no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten" };
    QString lines;
    int options = 0;
    for (const SettingRow& row : AllSettings()) {
        if (!row.Option)
            continue;
        QString label = QLatin1String(row.Option);
        if (row.OptionValue)
            label += QLatin1Char(' ') + QLatin1String(row.OptionValue);
        if (row.OffOption)
            label += QStringLiteral(", ") + QLatin1String(row.OffOption);
        options += row.OffOption ? 2 : 1;
        QString help = QString::fromUtf8(row.OptionHelp);
        if (help.contains(QStringLiteral("%1")))
            help = help.arg(row.Low).arg(row.High);
        lines += QStringLiteral("  ") + label.leftJustified(20) + QLatin1Char(' ') + help + QLatin1Char('\n');
    }
    const QString count
        = options < int(std::size(numbers)) ? QLatin1String(numbers[options]) : QString::number(options);
    lines += QStringLiteral("                       These %1 replace the stored settings for this run.\n").arg(count);
    return lines;
}

class LongOptionReader
{
public:
    explicit LongOptionReader(const QStringList& args)
        : args_(args)
    { }

    LongOptions Read()
    {
        for (index_ = 0; index_ < args_.size() && options_.Error.isEmpty(); ++index_) {
            const QString& arg = args_[index_];
            if (arg == QStringLiteral("--")) {
                options_.Remaining += args_.mid(index_ + 1);
                break;
            }
            if (IsLongOption(arg))
                TakeOption(arg);
            else
                options_.Remaining.append(arg);
        }
        return Finish();
    }

private:
    void TakeOption(const QString& arg)
    {
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (name == QStringLiteral("--help") && equals < 0)
            help_ = true;
        else if (name == QStringLiteral("--version") && equals < 0)
            version_ = true;
        else if (name == SaveImagesOption)
            TakeValue(name, arg, equals, QStringLiteral("a directory"), options_.SaveImagesDirectory);
        else if (name == ExportCsvOption)
            TakeValue(name, arg, equals, QStringLiteral("a directory"), options_.ExportCsvDirectory);
        else if (name == ReportOption)
            TakeValue(name, arg, equals, QStringLiteral("a directory"), options_.ReportDirectory);
        else if (name == QStringLiteral("--name"))
            // Empty is the host name, as without the option: a service can always pass it.
            TakeValue(name, arg, equals, QStringLiteral("a text"), options_.SiteName, true);
        else if (name == QStringLiteral("--image-format"))
            TakeImageFormat(name, arg, equals);
        else if (name == QStringLiteral("--report-paths"))
            TakeReportPaths(name, arg, equals);
        else if (!TakeSettingOption(name, arg, equals))
            options_.Error = QStringLiteral("unknown option \"%1\"").arg(arg);
    }

    // An option of the settings table: a flag's (which takes no value) or a number's.
    // False when name is none of them.
    bool TakeSettingOption(const QString& name, const QString& arg, qsizetype equals)
    {
        for (const SettingRow& row : AllSettings()) {
            const bool on = IsOption(name, row.Option);
            const bool off = IsOption(name, row.OffOption);
            if (!on && !off)
                continue;
            if (row.Type != SettingType::Flag)
                TakeNumber(name, arg, equals, row);
            else if (equals < 0)
                TakeFlag(name, row, on);
            else
                return false;
            return true;
        }
        return false;
    }

    // Remembers that the option was given; false (with the error set) the second time.
    bool FirstTime(const QString& name)
    {
        if (given_.contains(name)) {
            options_.Error = QStringLiteral("%1 given twice").arg(name);
            return false;
        }
        given_.append(name);
        return true;
    }

    // The option's value: after "=", or the next argument (even one that begins with one
    // dash). Missing, or empty where emptyAllowed is false: a bad argument.
    void TakeValue(const QString& name, const QString& arg, qsizetype equals, const QString& what, QString& target,
        bool emptyAllowed = false)
    {
        if (!FirstTime(name))
            return;
        bool given = true;
        QString value;
        if (equals >= 0)
            value = arg.mid(equals + 1);
        else if (index_ + 1 < args_.size() && !IsLongOption(args_[index_ + 1]))
            value = args_[++index_];
        else
            given = false;
        if (!given || (value.isEmpty() && !emptyAllowed))
            options_.Error = QStringLiteral("%1 needs %2").arg(name, what);
        target = value;
    }

    void TakeImageFormat(const QString& name, const QString& arg, qsizetype equals)
    {
        QString format;
        TakeValue(name, arg, equals, QStringLiteral("png or svg"), format);
        if (!options_.Error.isEmpty())
            return;
        if (format == QStringLiteral("png") || format == QStringLiteral("svg"))
            options_.SvgImages = format == QStringLiteral("svg");
        else
            options_.Error = QStringLiteral("%1 must be png or svg, not \"%2\"").arg(name, format);
    }

    void TakeReportPaths(const QString& name, const QString& arg, qsizetype equals)
    {
        QString paths;
        TakeValue(name, arg, equals, QStringLiteral("full or relative"), paths);
        if (!options_.Error.isEmpty())
            return;
        if (paths == QStringLiteral("full") || paths == QStringLiteral("relative"))
            options_.ReportFullPaths = paths == QStringLiteral("full");
        else
            options_.Error = QStringLiteral("%1 must be full or relative, not \"%2\"").arg(name, paths);
    }

    void TakeNumber(const QString& name, const QString& arg, qsizetype equals, const SettingRow& row)
    {
        QString text;
        TakeValue(name, arg, equals, QLatin1String(row.OptionNeeds), text);
        if (!options_.Error.isEmpty())
            return;
        // Digits only, no more than the range's end has: no sign, no blanks, no "0x";
        // QString::toInt would take some of these.
        bool digits = text.size() <= QString::number(row.High).size();
        for (const QChar c : text)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int value = digits ? text.toInt() : row.Low - 1;
        if (value < row.Low || value > row.High)
            options_.Error = QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                                 .arg(name)
                                 .arg(row.Low)
                                 .arg(row.High)
                                 .arg(text);
        else
            options_.Overrides.Set(row.Id, value);
    }

    void TakeFlag(const QString& name, const SettingRow& row, bool value)
    {
        if (!FirstTime(name))
            return;
        const std::optional<int> given = options_.Overrides.Of(row.Id);
        if (given && (*given != 0) != value) {
            options_.Error = QStringLiteral("%1 and %2 exclude each other")
                                 .arg(QLatin1String(row.Option), QLatin1String(row.OffOption));
            return;
        }
        options_.Overrides.Set(row.Id, value ? 1 : 0);
    }

    QString FirstOverrideGiven() const
    {
        for (const QString& name : given_)
            for (const SettingRow& row : AllSettings())
                if (IsOption(name, row.Option) || IsOption(name, row.OffOption))
                    return name;
        return QString();
    }

    LongOptions Finish()
    {
        using Outcome = LongOptions::Outcome;
        const bool images = !options_.SaveImagesDirectory.isEmpty();
        const bool report = !options_.ReportDirectory.isEmpty();
        const bool headless = images || report || !options_.ExportCsvDirectory.isEmpty();
        if (options_.Error.isEmpty()) {
            // Options of the runs without a window mean nothing to the window, which keeps
            // its settings in its own controls: say so rather than ignore them.
            const QString needs = QStringLiteral("%1 needs %2");
            const QString headlessOptions = QStringLiteral("--save-images, --export-csv or --report");
            if (given_.contains(QStringLiteral("--name")) && !report)
                options_.Error = needs.arg(QStringLiteral("--name"), ReportOption);
            else if (given_.contains(QStringLiteral("--report-paths")) && !report)
                options_.Error = needs.arg(QStringLiteral("--report-paths"), ReportOption);
            else if (given_.contains(QStringLiteral("--image-format")) && !images && !report)
                options_.Error
                    = needs.arg(QStringLiteral("--image-format"), QStringLiteral("--save-images or --report"));
            else if (options_.Overrides.Any() && !headless)
                options_.Error = needs.arg(FirstOverrideGiven(), headlessOptions);
        }
        if (!options_.Error.isEmpty())
            options_.Action = Outcome::BadArguments;
        else if (help_)
            options_.Action = Outcome::Help;
        else if (version_)
            options_.Action = Outcome::Version;
        else if (headless)
            options_.Action = Outcome::Headless;
        return options_;
    }

    const QStringList& args_;
    qsizetype index_ = 0;
    LongOptions options_;
    QStringList given_;
    bool help_ = false;
    bool version_ = false;
};

} // namespace

LongOptions ParseLongOptions(const QStringList& args)
{
    return LongOptionReader(args).Read();
}

QString UsageText()
{
    return QStringLiteral("Usage: tallimer [OPTION]... [PATH]...\n"
                          "Show an NTP server's statistics: ntpd's loopstats and peerstats, or chronyd's\n"
                          "tracking, measurements, statistics and refclocks logs (plain, gzip or ZIP).\n"
                          "\n"
                          "  (nothing)            read the statistics files in the current directory\n"
                          "  PATH                 one directory, or one statistics file\n"
                          "  [-N] FILE FILE...    a list of files; -N reads the peer statistics of the\n"
                          "                       last N days only (N is one digit)\n"
                          "\n"
                          "Without a window (no display needed; the names written are printed):\n"
                          "  --save-images DIR    read as above, write the chart images that \"Save\" writes\n"
                          "                       into DIR, print their names and exit\n"
                          "  --export-csv DIR     the same for the data behind every image, as CSV files\n"
                          "                       (and _histogram.csv with the offset histogram)\n"
                          "  --report DIR         write a web page, DIR/index.html, with every chart, its\n"
                          "                       data, the peer table and a glossary; replaced whole\n"
                          "  --name TEXT          the site name in the report's heading (default: the\n"
                          "                       host name)\n"
                          "  --report-paths full|relative  how the report lists the files read: by name\n"
                          "                       relative to the folder given (default), or with their\n"
                          "                       full paths, for a page that is not published\n"
                          "  --image-format png|svg  the images' format for --save-images and --report\n"
                          "                       (default png)\n")
        + SettingOptionsUsage()
        + QStringLiteral("\n"
                         "  --help               show this text and exit\n"
                         "  --version            show the version and exit\n"
                         "  --                   end of options: every later argument is a path\n"
                         "\n"
                         "Arguments that begin with \"--\" are options; all others are paths as above.\n"
                         "Settings come from the same store as the window's; runs without a window\n"
                         "never write it.\n"
                         "\n"
                         "Exit status: 0 done (without a window: at least one file written), 1 nothing\n"
                         "written (no loop statistics read), 2 bad arguments or DIR not writable.\n"
                         "\n"
                         "Examples:\n"
                         "  tallimer /var/log/ntpstats\n"
                         "      the window on ntpd's statistics directory\n"
                         "  */15 * * * * tallimer --save-images /var/www/html/ntp /var/log/ntpstats\n"
                         "      a crontab line: fresh chart images for a web page every 15 minutes\n"
                         "  tallimer --report /var/www/html/ntp --name ntp1.example.org /var/log/ntpstats\n"
                         "      a web page of everything, with its images and data\n"
                         "  tallimer /var/log/chrony\n"
                         "      chronyd's logs (chrony.conf: logdir /var/log/chrony and\n"
                         "      log tracking measurements statistics refclocks)\n");
}

QString VersionText()
{
    return QStringLiteral("Tallimer " TALLIMER_VERSION "\n");
}
