/*
 * Starts the program. The arguments are parsed as long options first, so help, version, argument
 * errors and the headless run all finish before any display is needed. Only the window case
 * creates the application and the main window, whose Closed signal ends the event loop.
 */
#include "TallimerVersion.h"
#include "app/DisplayCheck.h"
#include "app/HeadlessRun.h"
#include "app/LongOptions.h"
#include "app/TFormTallimer.h"
#include "core/Platform.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The arguments as given: the toolkit would take options such as "-style" for itself,
// but a statistics path may begin with a dash.
QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name, and converts each argument from the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char** argv)
{
    Platform::KeepLargeBlocksInTheHeap();
    const LongOptions options = ParseLongOptions(ProgramArguments(argc, argv));
    switch (options.Action) {
    case LongOptions::Outcome::Help:
        Print(stdout, UsageText());
        return ExitCode::Success;
    case LongOptions::Outcome::Version:
        Print(stdout, VersionText());
        return ExitCode::Success;
    case LongOptions::Outcome::BadArguments:
        Print(
            stderr, QStringLiteral("tallimer: %1\nTry \"tallimer --help\" for more information.\n").arg(options.Error));
        return ExitCode::BadArguments;
    case LongOptions::Outcome::Headless:
        return RunHeadless(options, argv[0]);
    case LongOptions::Outcome::Window:
        break;
    }

    if (!DisplayAvailable()) {
        std::fputs(qPrintable(NoDisplayMessage()), stderr);
        // Without a display the window can't be created, so the program stops here with exit code
        // 2 after the message.
        return 2;
    }

    BeginStartupGuard();
    QApplication application(argc, argv);
    EndStartupGuard();
    QApplication::setApplicationName(QStringLiteral("Tallimer"));
    QApplication::setOrganizationName(QStringLiteral("Brannock"));
    QApplication::setApplicationVersion(QStringLiteral(TALLIMER_VERSION));

    // The window gets only the arguments left after the long options. They were parsed before
    // QApplication could remove its own options from argv.
    TFormTallimer formTallimer(options.Remaining);
    QObject::connect(&formTallimer, &TFormTallimer::Closed, &application, &QApplication::quit);
    formTallimer.show();
    return application.exec();
}
