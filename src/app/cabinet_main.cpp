// tavolix-cabinet: the practice's administration from a terminal (see cabinetcommands.h).
#include "app/cabinetcommands.h"
#include "data/clock.h"

#include <QCoreApplication>
#include <cstdio>

// Runs one administration command and returns its exit status; the three streams wrap standard
// input, output and error for the whole run.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavolix-cabinet"));
    QTextStream input(stdin), out(stdout), err(stderr);
    const Clock clock;
    return CabinetCommands::run(QCoreApplication::arguments(), input, out, err, clock);
}
