#pragma once

#include <QStringList>
#include <QTextStream>

class Clock;

// The practice's administration from a terminal: "tavolix-cabinet COMMANDE --serveur ...".
// Everything it says is French; passwords are read from the standard input, never the command
// line. Returns the program's exit status: 0 done, 1 refused or failed (nothing changed),
// 2 a command line that does not read, 3 patients of the folder already in the practice
// (listed, nothing written: run again with --doublons).
namespace CabinetCommands {

int run(const QStringList &arguments, QTextStream &input, QTextStream &out, QTextStream &err, const Clock &clock);

QString helpText();

} // namespace CabinetCommands
