/*
 * Tests the journal's CSV export. journalCsv turns a list of Line records into UTF-8 bytes: a byte
 * order mark, a fixed title row, then one semicolon-separated record per line, each ended by CRLF.
 * writeJournalCsv saves those bytes to a path and returns an empty string on success or a French
 * message on failure. The record cases cover quoting of separators, quotes and line breaks, the
 * prefix put before cells that start like a spreadsheet formula, and amounts written with a
 * decimal comma.
 */
#include "rules/journalcsv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Journal;

namespace {

// Builds a line dated 5 March 2026 with a count of 1, so the rows differ only in their text fields
// and fee.
Line line(const QString &nom, const QString &acte, std::optional<Money> tarif, const QString &moyReg,
          const QString &point = {})
{
    return Line{QDate(2026, 3, 5), nom, 1, acte, tarif, moyReg, point};
}

// The UTF-8 byte order mark that starts every export, followed by the title row ended by CRLF.
const QByteArray bom("\xEF\xBB\xBF");
const QByteArray titles = QStringLiteral("Date;Nom(s) du(des) patient(s);Nbr;Acte(s);Tarif;Rég;P\r\n").toUtf8();

} // namespace

class TestJournalCsv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyView()
    {
        // With no lines, the export is only the mark and the title row.
        QCOMPARE(journalCsv({}), bom + titles);
    }

    void record_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<QString>("expected");
        // The fee is written with a comma and two decimals, so 6050 cents becomes 60,50. An empty
        // point field leaves the last cell empty.
        QTest::newRow("plain") << line(QStringLiteral("DUPONT Jean"), QStringLiteral("C+V"), Money::fromCents(6050),
                                       QStringLiteral("CHQ"), QStringLiteral("P"))
                               << "05/03/2026;DUPONT Jean;1;C+V;60,50;CHQ;P";
        QTest::newRow("accents kept") << line(QStringLiteral("LEFÈVRE Zoé"), QStringLiteral("C"), Money::fromCents(2500),
                                              QStringLiteral("ESP"))
                                      << "05/03/2026;LEFÈVRE Zoé;1;C;25,00;ESP;";
        // A field holding the separator, a quote or a line break is wrapped in double quotes, and
        // each quote inside it is doubled.
        QTest::newRow("separator quoted") << line(QStringLiteral("DUPONT; Jean"), QStringLiteral("C"), Money::fromCents(100),
                                                  QStringLiteral("CB"))
                                          << "05/03/2026;\"DUPONT; Jean\";1;C;1,00;CB;";
        QTest::newRow("quote doubled") << line(QStringLiteral("DUPONT \"Jeannot\""), QStringLiteral("C"),
                                               Money::fromCents(100), QStringLiteral("CB"))
                                       << "05/03/2026;\"DUPONT \"\"Jeannot\"\"\";1;C;1,00;CB;";
        QTest::newRow("line break quoted") << line(QStringLiteral("DUPONT\nJean"), QStringLiteral("C"), Money::fromCents(100),
                                                   QStringLiteral("CB"))
                                           << "05/03/2026;\"DUPONT\nJean\";1;C;1,00;CB;";
        // A leading =, +, - or @ gets an apostrophe in front so a spreadsheet reads the cell as
        // text. The prefixed field is quoted only when it also needs quoting for another reason,
        // as the HYPERLINK case does with its quotes.
        QTest::newRow("formula with =") << line(QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("C"),
                                                Money::fromCents(100), QStringLiteral("CB"))
                                        << "05/03/2026;\"'=HYPERLINK(\"\"x\"\")\";1;C;1,00;CB;";
        QTest::newRow("formula with +") << line(QStringLiteral("+33 6"), QStringLiteral("C"), Money::fromCents(100), QStringLiteral("CB"))
                                        << "05/03/2026;'+33 6;1;C;1,00;CB;";
        QTest::newRow("formula with -") << line(QStringLiteral("X"), QStringLiteral("-2+3"), Money::fromCents(100), QStringLiteral("CB"))
                                        << "05/03/2026;X;1;'-2+3;1,00;CB;";
        QTest::newRow("formula with @") << line(QStringLiteral("X"), QStringLiteral("C"), Money::fromCents(100), QStringLiteral("@SUM(A1)"))
                                        << "05/03/2026;X;1;C;1,00;'@SUM(A1);";
        // Only the first character can trigger the prefix.
        QTest::newRow("a sign inside a text is harmless") << line(QStringLiteral("A=B"), QStringLiteral("C+V"), Money::fromCents(100), QStringLiteral("CB"))
                                                          << "05/03/2026;A=B;1;C+V;1,00;CB;";
        // A missing fee gives an empty cell, not 0,00.
        QTest::newRow("no fee") << line(QStringLiteral("X"), QStringLiteral("C"), std::nullopt, QStringLiteral("NR"))
                                << "05/03/2026;X;1;C;;NR;";
        // Money keeps four decimals. Here all four are written: 101505 units becomes 10,1505, and
        // a negative amount keeps its minus sign in front.
        QTest::newRow("ten-thousandths are not rounded") << line(QStringLiteral("X"), QStringLiteral("C"), Money::fromUnits(101505),
                                                                 QStringLiteral("CB"))
                                                         << "05/03/2026;X;1;C;10,1505;CB;";
        QTest::newRow("negative fee") << line(QStringLiteral("X"), QStringLiteral("C"), Money::fromUnits(-250050), QStringLiteral("CB"))
                                      << "05/03/2026;X;1;C;-25,0050;CB;";
        // A default Line has no date, count or fee, so all seven cells are empty and only the six
        // separators remain.
        Line bare;
        QTest::newRow("empty line") << bare << ";;;;;;";
    }
    void record()
    {
        QFETCH(Line, line);
        QFETCH(QString, expected);
        // Compared as strings so that a failure prints readable text.
        QCOMPARE(QString::fromUtf8(journalCsv({line})), QString::fromUtf8(bom + titles) + expected + QStringLiteral("\r\n"));
    }

    void writtenOwnerOnly()
    {
        // An existing file that group and others can read is replaced. The result must hold the
        // new bytes, give no access to group or others, carry no owner execute bit, and leave no
        // other file beside it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older content, readable by all");
            old.close();
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther));
        }
        const QByteArray bytes = journalCsv({line(QStringLiteral("DUPONT Jean"), QStringLiteral("C"),
                                                  Money::fromCents(2500), QStringLiteral("CHQ"))});
        QCOMPARE(writeJournalCsv(path, bytes), QString());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOwner),
                 QFileDevice::Permissions());
        // Hidden files are listed too, so a leftover dot-prefixed temporary file would fail the
        // test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("journal.csv")});

        // A file that did not exist before is also created without read access for group or
        // others.
        const QString fresh = dir.filePath(QStringLiteral("nouveau.csv"));
        QCOMPARE(writeJournalCsv(fresh, bytes), QString());
        QCOMPARE(QFileInfo(fresh).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void aFolderThatDoesNotExistGivesAMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("absent/journal.csv"));
        // Writing into a folder that does not exist returns a message that starts with the French
        // cannot-create text, and no file is left behind.
        const QString error = writeJournalCsv(path, journalCsv({}));
        QVERIFY(error.startsWith(QStringLiteral("Impossible de créer le fichier")));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestJournalCsv)
#include "tst_journalcsv.moc"
