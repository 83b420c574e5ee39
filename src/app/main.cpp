#include "app/commandline.h"
#include "app/program.h"
#include "data/clock.h"
#include "data/dataerror.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>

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

    Clock clock;
    Program program(Program::defaultDataFolder(), clock);
    try {
        program.start();
    } catch (const DataError &e) {
        MessageBox::error(nullptr, QStringLiteral("Tavolix"), e.message(), e.details());
        return 1;
    }
    QObject::connect(&program, &Program::ended, &app, [](int status) { QApplication::exit(status); });
    return app.exec();
}
