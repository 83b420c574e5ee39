/*
 * Reads the administration command line, checks it against a table of commands and their argument
 * counts, then carries out the one command named. Options are checked before anything touches the
 * server: a bad option, a wrong argument count or an unreadable --serveur string ends the run with
 * status 2. Backup and restore work straight from the connection settings, while every other
 * command opens a Database first and calls the practice administration, export or import code. A
 * DataError thrown on the way is printed with its details and gives status 1, and an import held
 * back by duplicate patients gives 3.
 */
#include "app/cabinetcommands.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/practice.h"
#include "data/practiceadmin.h"
#include "data/practicebackup.h"
#include "data/practiceexport.h"
#include "data/practiceimport.h"

#include <QCommandLineParser>
#include <QElapsedTimer>

namespace CabinetCommands {

namespace {

// One recognised command and how many positional words must follow it; run accepts the command
// only when the positional list holds exactly arguments + 1 words.
struct Usage
{
    QString command;
    int arguments; // the words after the command
};

// The eight commands run knows, looked up by the first positional word; for example
// "ajouter-medecin u1 NOM PRENOM" has three words after the command, matching its 3.
const QList<Usage> usages = {
    {QStringLiteral("creer"), 0},           {QStringLiteral("ajouter-medecin"), 3},
    {QStringLiteral("retirer-medecin"), 1}, {QStringLiteral("mot-de-passe"), 1},
    {QStringLiteral("reprendre"), 1},       {QStringLiteral("sauvegarder"), 1},
    {QStringLiteral("restaurer"), 1},       {QStringLiteral("exporter"), 1},
};

// The prompt is flushed so that it shows before readLine blocks; the password is the whole next
// line of input, never a command-line argument.
QString readPassword(QTextStream &input, QTextStream &out, const QString &user)
{
    out << QStringLiteral("Mot de passe de %1 : ").arg(user) << Qt::flush;
    return input.readLine();
}

} // namespace

// The usage text printed for --help and after every command-line refusal.
QString helpText()
{
    return QStringLiteral(
        "Utilisation : tavolix-cabinet COMMANDE --serveur \"host=... dbname=... user=...\" [arguments]\n"
        "Administration du cabinet de groupe sur son serveur PostgreSQL.\n"
        "\n"
        "Commandes :\n"
        "  creer                                crée les tables du cabinet dans une base vide\n"
        "  ajouter-medecin UTILISATEUR NOM PRENOM  ajoute un praticien (mot de passe lu sur l'entrée)\n"
        "  retirer-medecin UTILISATEUR          retire un praticien (ses lignes restent au cabinet)\n"
        "  mot-de-passe UTILISATEUR             change le mot de passe d'un praticien (lu sur l'entrée)\n"
        "  reprendre DOSSIER                    reprend le dossier d'un poste seul dans le cabinet\n"
        "      --doublons=fusionner|garder      que faire des patients déjà au cabinet\n"
        "      --medecin UTILISATEUR            le praticien à qui reviennent fiche et livre de recettes\n"
        "  exporter DOSSIER                     met les patients et le livre de recettes du praticien\n"
        "                                       connecté dans un nouveau dossier de poste seul\n"
        "      --patients 12,15,40              ces patients seulement (sinon tous)\n"
        "      --mes-patients                   les patients dont il a écrit des consultations\n"
        "  sauvegarder DOSSIER                  sauvegarde le cabinet (pg_dump) dans ce dossier\n"
        "  restaurer FICHIER                    remet le cabinet dans l'état d'une sauvegarde\n"
        "\n"
        "Les commandes d'administration se font avec le compte de l'administrateur du cabinet.\n"
        "Le mot de passe du compte est lu dans ~/.pgpass (ou le fichier passfile=...).\n");
}

// The arguments must begin with the program's name, as QCoreApplication::arguments gives them,
// because QCommandLineParser skips the first entry.
int run(const QStringList &arguments, QTextStream &input, QTextStream &out, QTextStream &err, const Clock &clock)
{
    QCommandLineParser parser;
    // -h, --help and --aide all print the help and return 0.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aide")}, QString());
    const QCommandLineOption server(QStringLiteral("serveur"), QString(), QStringLiteral("réglages"));
    const QCommandLineOption duplicates(QStringLiteral("doublons"), QString(), QStringLiteral("choix"));
    const QCommandLineOption doctor(QStringLiteral("medecin"), QString(), QStringLiteral("utilisateur"));
    const QCommandLineOption patients(QStringLiteral("patients"), QString(), QStringLiteral("numéros"));
    const QCommandLineOption authored(QStringLiteral("mes-patients"), QString());
    parser.addOptions({help, server, duplicates, doctor, patients, authored});
    // An unknown option or an option missing its value stops here with status 2, before any
    // command is looked at.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << u'\n' << helpText();
        return 2;
    }
    // Help is honoured before the command is checked, so it works with no command at all.
    if (parser.isSet(help)) {
        out << helpText();
        return 0;
    }
    const QStringList words = parser.positionalArguments();
    // The words.isEmpty test keeps words.first() from being read on an empty list; no match leaves
    // usage at end().
    const auto usage = std::find_if(usages.begin(), usages.end(),
                                    [&](const Usage &u) { return !words.isEmpty() && u.command == words.first(); });
    // Both an unknown command and a known one with the wrong word count are refused: "restaurer"
    // alone has 1 word where 2 are needed.
    if (usage == usages.end() || words.size() != usage->arguments + 1) {
        err << (words.isEmpty() ? QStringLiteral("Indiquez une commande.\n")
                                : QStringLiteral("« %1 » : commande inconnue ou arguments en nombre inexact.\n").arg(words.join(u' ')))
            << helpText();
        return 2;
    }
    QString problem;
    // An unset --serveur reaches fromText as an empty string; any non-empty problem refuses the
    // run before a connection is tried.
    const ServerConnection connection = ServerConnection::fromText(parser.value(server), &problem);
    if (!problem.isEmpty()) {
        err << QStringLiteral("Le serveur du cabinet (--serveur) ne peut pas servir : %1.\n").arg(problem);
        return 2;
    }
    // Without --doublons the import gets Refuse; the value is checked even for commands that do
    // not use it, and any word other than the two listed is refused.
    PracticeImport::Duplicates choice = PracticeImport::Duplicates::Refuse;
    if (parser.isSet(duplicates)) {
        if (parser.value(duplicates) == QStringLiteral("fusionner"))
            choice = PracticeImport::Duplicates::Merge;
        else if (parser.value(duplicates) == QStringLiteral("garder"))
            choice = PracticeImport::Duplicates::KeepBoth;
        else {
            err << QStringLiteral("--doublons vaut « fusionner » ou « garder ».\n");
            return 2;
        }
    }
    QList<qint64> chosen;
    // Splits on commas and skips empty pieces, so "12, 15,,40" gives 12, 15 and 40 after trimming;
    // a piece that is not a whole number, like "12a", stops the run with status 2.
    for (const QString &n : parser.value(patients).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        chosen << n.trimmed().toLongLong(&ok);
        if (!ok) {
            err << QStringLiteral("--patients : « %1 » n'est pas un numéro de patient.\n").arg(n);
            return 2;
        }
    }

    // Checked after the numbers are read, so a bad --patients value is reported first even when
    // both options are given.
    if (parser.isSet(authored) && parser.isSet(patients)) {
        err << QStringLiteral("--mes-patients et --patients ne vont pas ensemble : choisissez l'un ou l'autre.\n");
        return 2;
    }

    const QString command = words.first();
    // Any DataError thrown by the commands below lands in the single catch at the end.
    try {
        // Backup and restore use the connection settings directly and return before a Database is
        // opened; backup is given today's date, restore the current time.
        if (command == QStringLiteral("sauvegarder")) {
            const QString path = PracticeBackup::backup(connection, words[1], clock.today());
            out << QStringLiteral("Sauvegarde du cabinet écrite et relue : %1\n").arg(path);
            return 0;
        }
        if (command == QStringLiteral("restaurer")) {
            // restore returns the name under which the previous database was set aside; it is
            // printed so it can be found again.
            const QString aside = PracticeBackup::restore(connection, words[1], clock.now());
            out << QStringLiteral("Le cabinet est revenu à la sauvegarde %1. La base d'avant est gardée sous le nom %2.\n")
                       .arg(words[1], aside);
            return 0;
        }
        // Every remaining command opens the database first; a DataError from open ends the run
        // with status 1 like any other.
        Database db(clock);
        db.open(connection);
        if (command == QStringLiteral("creer")) {
            // For creer the only call is requireAdministrator; success is reported with
            // db.filePath().
            PracticeAdmin::requireAdministrator(db);
            out << QStringLiteral("Le cabinet est prêt : %1.\n").arg(db.filePath());
        } else if (command == QStringLiteral("ajouter-medecin")) {
            PracticeAdmin::requireAdministrator(db);
            // The password is read only once the administrator check has passed, so a refused
            // account is never prompted; the surname is upper-cased only in the message.
            Practice::addDoctor(db, words[1], readPassword(input, out, words[1]), words[2], words[3]);
            out << QStringLiteral("Dr %1 %2 est praticien du cabinet (utilisateur %3).\n").arg(words[2].toUpper(), words[3], words[1]);
        } else if (command == QStringLiteral("retirer-medecin")) {
            PracticeAdmin::removeDoctor(db, words[1]);
            out << QStringLiteral("%1 n'est plus praticien du cabinet ; ses lignes restent dans la base.\n").arg(words[1]);
        } else if (command == QStringLiteral("mot-de-passe")) {
            PracticeAdmin::setPassword(db, words[1], readPassword(input, out, words[1]));
            out << QStringLiteral("Le mot de passe de %1 est changé.\n").arg(words[1]);
        } else if (command == QStringLiteral("exporter")) {
            // --medecin, the chosen numbers and --mes-patients pass through as given; the text
            // export returns is printed before the folder's path.
            PracticeExport::Options options;
            options.doctor = parser.value(doctor);
            options.patients = chosen;
            options.authoredPatients = parser.isSet(authored);
            out << PracticeExport::exportDoctor(db, words[1], options) << u'\n'
                << QStringLiteral("Dossier de poste seul écrit : %1\n").arg(words[1]);
        } else if (command == QStringLiteral("reprendre")) {
            PracticeImport::Options options;
            options.duplicates = choice;
            options.doctor = parser.value(doctor);
            // Times the import alone for the closing message: 2345 ms prints as "2.3" seconds.
            QElapsedTimer timer;
            timer.start();
            const PracticeImport::Outcome outcome = PracticeImport::importFolder(db, words[1], options);
            // Duplicates are listed whether or not the import went ahead, so the user sees what
            // --doublons would act on.
            if (!outcome.duplicates.isEmpty())
                out << PracticeImport::duplicatesText(outcome.duplicates) << u'\n';
            // Nothing imported returns 3, kept apart from the failures that return 1.
            if (!outcome.imported) {
                err << QStringLiteral("Rien n'a été repris. Relancez avec --doublons=fusionner (leurs dossiers réunis) "
                                      "ou --doublons=garder (deux patients).\n");
                return 3;
            }
            out << outcome.summary() << u'\n'
                << QStringLiteral("Dossier %1 repris dans le cabinet en %2 s.\n")
                       .arg(words[1], QString::number(timer.elapsed() / 1000.0, 'f', 1));
        }
    } catch (const DataError &e) {
        // The message, then the details on a line of their own when there are any, all on the
        // error stream.
        err << e.message() << u'\n';
        if (!e.details().isEmpty())
            err << e.details() << u'\n';
        return 1;
    }
    // Reached by each database command that finished without throwing.
    return 0;
}

} // namespace CabinetCommands
