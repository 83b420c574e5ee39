/*
 * Builds a QCommandLineParser for the graphical program's options and turns its outcome into a
 * Parsed value that the program then acts on. Unknown options are reported back in the spelling
 * the user typed, which asTyped recovers from the raw arguments. The version, help and refusal
 * texts the program prints are built here too.
 */
#include "app/commandline.h"

#include "app/version.h"

#include <QCommandLineParser>

namespace CommandLine {

namespace {

// The option as the user typed it ("-x", "--foo", "-foo"), without a value given by "=".
QString asTyped(const QString &name, const QStringList &arguments)
{
    // Skips the program name; "--foo=1" is cut at '=' to "--foo" and stripped of dashes to "foo",
    // and when that equals name the cut form is returned as typed.
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            continue;
        const QString option = argument.section(u'=', 0, 0);
        QStringView bare(option);
        while (bare.startsWith(u'-'))
            bare = bare.mid(1);
        if (bare == name)
            return option;
    }
    // When no argument matches, a one-letter name gets one dash and a longer one two: "x" becomes
    // "-x", "foo" becomes "--foo".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

Parsed parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform", "-style" and Qt's other single-dash words are never read as "-p -l -a …".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption showVersion({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption server(QStringLiteral("serveur"), QString(), QStringLiteral("réglages"));
    const QCommandLineOption keepServer(QStringLiteral("garder-serveur"), QString());
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addOption(server);
    parser.addOption(keepServer);
    parser.addPositionalArgument(QStringLiteral("fichier"), QString());
    // known is false when an option is unknown; isSet, value and unknownOptionNames are still read
    // below, so every field is filled whatever action is chosen.
    const bool known = parser.parse(arguments);

    Parsed parsed;
    // Help is tested first and the version second, so "--help --foo" still shows help; Refuse
    // applies only when neither was asked for.
    if (parser.isSet(help))
        parsed.action = Parsed::Action::ShowHelp;
    else if (parser.isSet(showVersion))
        parsed.action = Parsed::Action::ShowVersion;
    else if (!known)
        parsed.action = Parsed::Action::Refuse;
    // Each unknown name is mapped back to its typed form for refusalText.
    for (const QString &name : parser.unknownOptionNames())
        parsed.unknownOptions.append(asTyped(name, arguments));
    parsed.server = parser.value(server);
    parsed.keepServer = parser.isSet(keepServer);
    const QStringList positional = parser.positionalArguments();
    // Only the first positional argument becomes the file; any later ones are dropped.
    if (!positional.isEmpty())
        parsed.file = positional.first();
    return parsed;
}

QString version()
{
    // TAVOLIX_VERSION comes from app/version.h and must be a string literal for QStringLiteral.
    return QStringLiteral(TAVOLIX_VERSION);
}

QString versionText()
{
    return QStringLiteral("Tavolix ") + version();
}

QString helpText()
{
    return QStringLiteral(
        "Utilisation : tavolix [options] [fichier.rtf]\n"
        "Tavolix — Gestion du cabinet médical.\n"
        "\n"
        "Arguments :\n"
        "  fichier.rtf     ordonnance (texte RTF) chargée dans l'éditeur d'ordonnances\n"
        "                  chaque fois qu'il s'affiche\n"
        "\n"
        "Options :\n"
        "  -h, --help      affiche cette aide et quitte\n"
        "  -v, --version   affiche la version et quitte\n"
        "  --serveur=\"host=… port=… dbname=… user=…\"\n"
        "                  ouvre les données du cabinet sur son serveur PostgreSQL\n"
        "                  (aussi sslrootcert=… : le certificat du cabinet, exigé pour\n"
        "                  un serveur qui n'est pas ce poste) ; le mot de passe n'est\n"
        "                  jamais écrit ici : ~/.pgpass, ou Tavolix le demande\n"
        "  --garder-serveur  garde ces réglages pour ce poste (~/.config/Tavolix/serveur.conf)\n"
        "\n"
        "Dossier des données : la variable d'environnement TAVOLIX_DATA, sinon\n"
        "~/.local/share/Tavolix/DATA ; le serveur du cabinet quand ce poste en a un.\n");
}

// One line per unknown option, in the order parse found them, then the pointer to --help; with no
// unknown option only that last line is returned.
QString refusalText(const Parsed &parsed)
{
    QString text;
    for (const QString &option : parsed.unknownOptions)
        text += QStringLiteral("tavolix : option inconnue « %1 »\n").arg(option);
    return text + QStringLiteral("Essayez « tavolix --help » pour la liste des options.\n");
}

} // namespace CommandLine
