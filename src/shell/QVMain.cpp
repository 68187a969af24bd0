#include "shell/QVMain.h"

#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/core/QVTimer.h"
#include "shell/QVCrashHandler.h"
#include "shell/QVInput.h"
#include "shell/QVMemoryStats.h"
#include "shell/QVSystem_Windows.h"
#include "shell/QVVersion.h"

#include "platform/os/QVOSFiles.h"
#include "platform/os/QVOSQuitSignals.h"

#include <boost/program_options.hpp>

#include <clocale>
#include <cstring>
#include <exception>
#include <locale>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Written on the main thread before the frame loop starts, only read afterwards.
bool sDefaultVideoAdapter = false;
QVInputCaptureQuery sInputCaptureQuery = nullptr;
// Set on the main thread by a start-up step that failed; read there before the frame loop.
bool sStartupFailed = false;

namespace po = boost::program_options;

// How long a quit signal may wait for the frame loop before the game ends without it. Long enough
// for the longest frame of a loaded machine, whose orderly shut-down with its save at quit must
// not be cut short: the first frames after "BEGIN GAME" without shader caches compile the
// passes' shaders, and at a load of 60 on 8 processors they took more than 5 s (the game was
// ended by this watchdog instead of shutting down in order). Work that never returns (a
// generator, a reader, the preprocessor) still ends in this time instead of never, well within
// the time a system gives programs between asking them to end and killing them (90 s).
constexpr int64_t kQuitWatchdogNanoseconds = 30000000000;

// The quit watchdog's last words, on its own thread while the main thread is held: one error
// line, which reaches the file at once. The log's writers wait a bounded time for its lock from
// here on (the held thread may have it).
void WriteQuitLastWords()
{
    QVLog::EnterCrashMode();
    QVLog::LogError("The game was asked to end and its frame loop did not take the request up within ",
                    static_cast<int>(kQuitWatchdogNanoseconds / 1000000),
                    " ms (the main thread is held in work that does not return); the game ends now");
    QVLog::FlushUnlocked();
}

// The description the command line is parsed with keeps the option's text as the game has
// always carried it, though nothing shows it; "--help", which players read, words it correctly.
constexpr const char* kAdapterOptionText = "force the game to pick it's own video adapter, ignoring user options";
constexpr const char* kAdapterOptionHelp = "force the game to pick its own video adapter, ignoring user options";

// The options the command line knows; "help" is read by QVCheckCommandLine only.
po::options_description MakeOptionsDescription(const char* inAdapterText = kAdapterOptionText)
{
    po::options_description description("Allowed options", 80, 40);
    description.add_options()("default_video_adapter", inAdapterText);
    description.add_options()("help", "print these options and exit");
    return description;
}

po::variables_map ParseArguments(const QVArray<QVString>& inArguments)
{
    // The shell has split the command line into arguments already.
    std::vector<std::string> arguments;
    for (const QVString& argument : inArguments)
        arguments.push_back(argument.GetStd());
    po::variables_map values;
    po::store(po::command_line_parser(arguments).options(MakeOptionsDescription()).run(), values);
    po::notify(values);
    return values;
}

QVString JoinArguments(const QVArray<QVString>& inArguments)
{
    QVString line;
    for (int32_t i = 0; i < inArguments.GetCount(); ++i)
    {
        if (i > 0)
            line += " ";
        line += inArguments[i];
    }
    return line;
}

void LogLocales()
{
    // The run-time library's locale of all categories, queried without changing it.
    const char* cLocale = std::setlocale(LC_ALL, nullptr);
    QVLog::Write("C Locale: ", cLocale ? cLocale : "");
    QVLog::Write("C++ Locale: ", std::locale().name());
    QVLog::Write("Log Locale: ", QVLog::GetStreamLocaleName());
}

void RunFrameLoop(QVGameInterface& ioGame)
{
    QVContextBlock& block = QVContextBlock::GetForThread();
    for (;;)
    {
        // The frame step of a game without a render thread runs the render frame here with the
        // render context current; every pass starts from the gameplay context again.
        block.mpCurrent = ioGame.GetGameplayContext();
        ioGame.GetFrameTimer().Update();
        // Per-frame input values are cleared before this pass's window messages arrive.
        ioGame.GetInput().BeginFrame();
        // What the debug interface asked for in the previous frame.
        bool wantsMouse = false;
        bool wantsKeyboard = false;
        if (sInputCaptureQuery)
            sInputCaptureQuery(wantsMouse, wantsKeyboard);
        if (QVPumpMessages(&ioGame, &ioGame.GetInput(), !wantsMouse, !wantsKeyboard))
            break;
        ioGame.Run();
    }
}
} // namespace

int QVStartup(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame)
{
    // First of all: a crash from here on leaves a crash file, a log line and a box.
    QVInstallCrashHandler();
    // SIGTERM and SIGINT close the window: the game shuts down in order, also when the signal
    // arrives during start-up.
    QVOSInstallQuitSignals();
    // A signal that the frame loop does not take up finds the main thread held in work that no
    // script hook stops: the game still ends within the watchdog's time.
    QVOSStartQuitWatchdog(kQuitWatchdogNanoseconds, &WriteQuitLastWords);
    QVClearReportedErrors();
    // Every stream created from now on formats numbers the same way on every machine; being a
    // named locale, it also sets the C library's locale.
    std::locale::global(std::locale::classic());

    const bool started = QVRunGame(inArguments, inCreateGame);

    QVEnum::StaticCleanup();
    QVClearReportedErrors();
    return started ? 1 : 0;
}

bool QVRunGame(const QVArray<QVString>& inArguments, const QVGameFactory& inCreateGame)
{
    sStartupFailed = false;
    QVLog::Init("TolvarLog");
    QVLog::Write();
    QVLog::Write("BEGIN LOG: ", QVGetCurrentDateTimeString());
    QVLog::Write("VERSION ID: ", static_cast<int>(QV_VERSION_ID));
    QVLog::Write("Game Variant: Standalone Version");
    LogLocales();
    QVLogMemoryStats();
    QVParseCommandLine(inArguments);

    QVGameInterface* game = inCreateGame ? inCreateGame() : nullptr;
    if (game)
    {
        game->Init();
        // A game that could not start (no window, no device) is shut down at once.
        if (!sStartupFailed)
            RunFrameLoop(*game);
        QVLog::Write();
        QVLog::Write("GAME SHUTDOWN");
        game->Shutdown();
        delete game;
    }
    else
    {
        QV_REPORT_ERROR("No game object to run");
        QVReportStartupFailure("no game object");
    }

    QVLogMemoryStats();
    QVLog::Write();
    QVLog::Write("END LOG");
    QVLog::Close();
    return !sStartupFailed;
}

void QVParseCommandLine(const QVArray<QVString>& inArguments)
{
    QVLog::Write("Command line: \"", JoinArguments(inArguments), "\"");
    try
    {
        const po::variables_map values = ParseArguments(inArguments);
        if (values.count("default_video_adapter"))
            sDefaultVideoAdapter = true;
    }
    catch (const std::exception& inError)
    {
        QV_REPORT_ERROR(QVString("Error parsing command line arguments: ") + inError.what());
    }
    catch (...)
    {
        QV_REPORT_ERROR("Unknown error parsing command line");
    }
}

int QVCheckCommandLine(const QVArray<QVString>& inArguments, std::ostream& outHelp, std::ostream& outError)
{
    try
    {
        const po::variables_map values = ParseArguments(inArguments);
        if (values.count("help"))
        {
            outHelp << "Usage: tolvar [options]\n" << MakeOptionsDescription(kAdapterOptionHelp);
            outHelp.flush();
            return QV_EXIT_SUCCESS;
        }
        return QV_RUN_THE_GAME;
    }
    catch (const std::exception& inError)
    {
        outError << "tolvar: " << inError.what() << " (tolvar --help lists the options)" << std::endl;
    }
    catch (...)
    {
        outError << "tolvar: the command line could not be read (tolvar --help lists the options)" << std::endl;
    }
    return QV_EXIT_BAD_COMMAND_LINE;
}

bool QVEnterRunFolder(std::ostream& outError)
{
    std::string folder;
    int error = QVOSGetExecutableFolder(folder);
    if (error == 0)
        error = QVOSSetWorkingFolder(folder);
    if (error == 0)
        return true;
    outError << "tolvar: cannot make the executable's folder " << (folder.empty() ? "" : "\"" + folder + "\" ")
             << "the working folder: " << std::strerror(error) << std::endl;
    return false;
}

void QVReportStartupFailure(const QVString& inWhat)
{
    QVLog::Write("START-UP FAILED: ", inWhat);
    sStartupFailed = true;
}

bool QVHasStartupFailed()
{
    return sStartupFailed;
}

bool QVGetDefaultVideoAdapterFlag()
{
    return sDefaultVideoAdapter;
}

void QVSetDefaultVideoAdapterFlag(bool inOn)
{
    sDefaultVideoAdapter = inOn;
}

void QVSetInputCaptureQuery(QVInputCaptureQuery inQuery)
{
    sInputCaptureQuery = inQuery;
}
