#include "app/commandline.h"
#include "app/program.h"
#include "app/serverlogin.h"
#include "data/clock.h"
#include "data/dataerror.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

#include <cstdio>

namespace {

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The practice's server of this workstation: the one given on the command line (kept for the
// next runs when asked), else the one of its settings file; none for a single desk. Problem
// tells, in French, a setting that does not read.
std::optional<ServerConnection> workstationServer(const CommandLine::Parsed &parsed, QString *problem)
{
    const QString settings = ServerConnection::defaultSettingsFile();
    if (!parsed.server.isEmpty()) {
        const ServerConnection given = ServerConnection::fromText(parsed.server, problem);
        if (!problem->isEmpty())
            return std::nullopt;
        if (parsed.keepServer && !given.save(settings))
            *problem = QStringLiteral("les réglages n'ont pas pu être gardés dans %1").arg(settings);
        return given;
    }
    if (!QFileInfo::exists(settings))
        return std::nullopt;
    const ServerConnection kept = ServerConnection::load(settings, problem);
    return problem->isEmpty() ? std::optional(kept) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // The help and the version are answered before any window system is reached: they work
    // over a plain terminal.
    const CommandLine::Parsed early = CommandLine::parse(rawArguments(argc, argv));
    if (early.action == CommandLine::Parsed::Action::ShowHelp) {
        print(stdout, CommandLine::helpText());
        return 0;
    }
    if (early.action == CommandLine::Parsed::Action::ShowVersion) {
        print(stdout, CommandLine::versionText() + u'\n');
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolix"));
    QApplication::setApplicationVersion(CommandLine::version());
    // The desktop matches the windows with the menu's entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.tavolix.Tavolix"));
    // Qt's own options ("-platform", "-style") are taken by now; any other is refused.
    const CommandLine::Parsed parsed = CommandLine::parse(QCoreApplication::arguments());
    if (parsed.action == CommandLine::Parsed::Action::Refuse) {
        print(stderr, CommandLine::refusalText(parsed));
        return 2;
    }
    installFrenchTranslations();

    QString serverProblem;
    const std::optional<ServerConnection> server = workstationServer(parsed, &serverProblem);
    if (!serverProblem.isEmpty()) {
        MessageBox::error(nullptr, QStringLiteral("Tavolix"),
                          QStringLiteral("Les réglages du serveur du cabinet ne peuvent pas servir : %1.").arg(serverProblem));
        return 1;
    }

    Clock clock;
    Program program(Program::defaultDataFolder(), clock);
    if (server) {
        // On the practice's server, the doctor picks his name and types his password.
        const bool opened = ServerLogin::ask(*server, [&program](const ServerConnection &asDoctor) {
            program.useServer(asDoctor);
            try {
                program.start();
            } catch (const DataError &e) {
                return e.message();
            }
            return QString();
        });
        if (!opened)
            return 1;
    } else {
        try {
            program.start();
        } catch (const DataError &e) {
            MessageBox::error(nullptr, QStringLiteral("Tavolix"), e.message(), e.details());
            return 1;
        }
    }
    QObject::connect(&program, &Program::ended, &app, [](int status) { QApplication::exit(status); });
    return app.exec();
}
