/*
 * Checks how the program reads its command line. A table of argument lists is turned into the
 * expected action, file and unknown options, and help, version and server options are checked
 * separately. The test also checks the help, version and refusal texts, and that the main window
 * shows the same version. The test program setup from testsupport runs first.
 */
#include "testsupport.h"

#include "app/commandline.h"
#include "app/fiche_menu.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using Action = CommandLine::Parsed::Action;
// Registering the type lets the parsed action serve as a QTest data column.
Q_DECLARE_METATYPE(Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }

    // Each row gives the arguments with the program name first, then the expected action, file and
    // unknown options. The `line` lambda adds that first word.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("unknown");
        const QString rtf = QStringLiteral("/home/docteur/Ordo/Durand.rtf");
        // Words are read as UTF-8, so "Lebœuf" reaches the parser intact.
        const auto line = [](std::initializer_list<const char *> words) {
            QStringList list{QStringLiteral("tavolix")};
            for (const char *w : words)
                list.append(QString::fromUtf8(w));
            return list;
        };
        QTest::newRow("nothing") << line({}) << Action::Run << QString() << QStringList();
        QTest::newRow("file from the menu") << line({"/home/docteur/Ordo/Durand.rtf"}) << Action::Run << rtf
                                            << QStringList();
        QTest::newRow("file with spaces") << line({"Ordo/Mme Lebœuf.rtf"}) << Action::Run
                                          << QStringLiteral("Ordo/Mme Lebœuf.rtf") << QStringList();
        QTest::newRow("--version") << line({"--version"}) << Action::ShowVersion << QString() << QStringList();
        QTest::newRow("-v") << line({"-v"}) << Action::ShowVersion << QString() << QStringList();
        QTest::newRow("--help") << line({"--help"}) << Action::ShowHelp << QString() << QStringList();
        QTest::newRow("-h") << line({"-h"}) << Action::ShowHelp << QString() << QStringList();
        QTest::newRow("help wins over version") << line({"--version", "--help"}) << Action::ShowHelp << QString()
                                                << QStringList();
        QTest::newRow("version with a file") << line({"/home/docteur/Ordo/Durand.rtf", "--version"})
                                             << Action::ShowVersion << rtf << QStringList();
        QTest::newRow("unknown long option") << line({"--verbose"}) << Action::Refuse << QString()
                                             << QStringList{QStringLiteral("--verbose")};
        QTest::newRow("unknown short option") << line({"-x", "/home/docteur/Ordo/Durand.rtf"}) << Action::Refuse
                                              << rtf << QStringList{QStringLiteral("-x")};
        // An unknown option with `=value` is reported by its name alone.
        QTest::newRow("unknown option with a value") << line({"--dossier=/tmp"}) << Action::Refuse << QString()
                                                     << QStringList{QStringLiteral("--dossier")};
        // Qt's own options, as seen before the application object takes them: one word each,
        // so "-reverse" never reads as "-v".
        QTest::newRow("Qt option before --version") << line({"-platform", "offscreen", "--version"})
                                                    << Action::ShowVersion << QStringLiteral("offscreen")
                                                    << QStringList{QStringLiteral("-platform")};
        QTest::newRow("-reverse is not -v") << line({"-reverse"}) << Action::Refuse << QString()
                                            << QStringList{QStringLiteral("-reverse")};
        // Help wins over unknown options. In the -platform row, version also wins, with
        // "offscreen" taken as the file, whereas the -x row shows that a file alone does not
        // prevent a refusal.
        QTest::newRow("help wins over an unknown option") << line({"--verbose", "-h"}) << Action::ShowHelp
                                                          << QString() << QStringList{QStringLiteral("--verbose")};
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, file);
        QFETCH(QStringList, unknown);
        const CommandLine::Parsed parsed = CommandLine::parse(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.file, file);
        QCOMPARE(parsed.unknownOptions, unknown);
    }

    // The file the program runs with is the first argument, where the prescription editor
    // takes it.
    void fileIsTheFirstArgument()
    {
        const QStringList arguments{QStringLiteral("tavolix"), QStringLiteral("/tmp/ordonnance.rtf")};
        QCOMPARE(CommandLine::parse(arguments).file, arguments.at(1));
    }

    void versionAndHelpTexts()
    {
        // The version must be two or three dot-separated numbers, such as "1.4" or "1.4.2".
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$")).match(CommandLine::version()).hasMatch());
        QCOMPARE(CommandLine::versionText(), QStringLiteral("Tavolix ") + CommandLine::version());
        const QString help = CommandLine::helpText();
        QVERIFY(help.startsWith(QStringLiteral("Utilisation : tavolix [options] [fichier.rtf]\n")));
        // A failure message names the missing option.
        for (const char *option : {"-h, --help", "-v, --version", "fichier.rtf", "TAVOLIX_DATA", "--serveur", "--garder-serveur"})
            QVERIFY2(help.contains(QString::fromLatin1(option)), option);
    }

    void serverIsGivenOnTheCommandLine()
    {
        // The server text follows `=` as one argument and is kept whole, spaces included. Without
        // the option it stays empty.
        const CommandLine::Parsed parsed = CommandLine::parse(
            {QStringLiteral("tavolix"), QStringLiteral("--serveur=host=srv dbname=cabinet user=dr_martin"),
             QStringLiteral("--garder-serveur")});
        QCOMPARE(parsed.action, CommandLine::Parsed::Action::Run);
        QCOMPARE(parsed.server, QStringLiteral("host=srv dbname=cabinet user=dr_martin"));
        QVERIFY(parsed.keepServer);
        QVERIFY(CommandLine::parse({QStringLiteral("tavolix")}).server.isEmpty());
    }

    void refusalNamesEveryUnknownOption()
    {
        const CommandLine::Parsed parsed =
            CommandLine::parse({QStringLiteral("tavolix"), QStringLiteral("--verbose"), QStringLiteral("-x")});
        // One line per unknown option, in the order given, then a single hint line.
        QCOMPARE(CommandLine::refusalText(parsed),
                 QStringLiteral("tavolix : option inconnue « --verbose »\n"
                                "tavolix : option inconnue « -x »\n"
                                "Essayez « tavolix --help » pour la liste des options.\n"));
    }

    void mainWindowShowsTheVersion()
    {
        ProgramFixture f;
        Program &p = f.start();
        // The label reads "Tavolix v" plus the version, while `versionText()` uses a space instead
        // of the "v".
        QCOMPARE(child<QLabel>(p.ficheMenu(), "LabelLogiciel")->text(),
                 QStringLiteral("Tavolix v") + CommandLine::version());
    }
};

// A full application object is created here, because the last test builds the main window and its
// labels.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
