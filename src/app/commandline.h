#pragma once

#include <QString>
#include <QStringList>

// The program's command line: "tavolix [options] [fichier.rtf]".
namespace CommandLine {

struct Parsed
{
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    // The rich-text file that the prescription editor loads when it is shown; empty when none.
    QString file;
    // The practice's server for this run ("host=... dbname=... user=..."), empty when none is
    // given; keepServer: kept as this workstation's server for the next runs.
    QString server;
    bool keepServer = false;
    // The options the program does not know, as typed ("--foo", "-x").
    QStringList unknownOptions;
};

// Reads the arguments, the program's name first. Help wins over the version, which wins
// over an unknown option; an option single dash or double dash is the same option.
Parsed parse(const QStringList &arguments);

QString version();     // "6.1"
QString versionText(); // "Tavolix 6.1", what --version prints
QString helpText();    // what --help prints, in French
// What the program prints, on its error output, before leaving with status 2.
QString refusalText(const Parsed &parsed);

} // namespace CommandLine
