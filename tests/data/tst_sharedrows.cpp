#include "data/authorship.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/rowconflict.h"
#include "data/schema.h"
#include "otherworkstation.h"
#include "tempdataset.h"

#include <QTest>

#include <optional>

namespace {

// Runs a write that must be refused, and hands back the refusal.
template<typename Write> std::optional<RowConflict> refusal(Write &&write)
{
    try {
        write();
    } catch (const RowConflict &conflict) {
        return conflict;
    }
    return std::nullopt;
}

// One record written by the program in a table, with a text field to type into.
qint64 addRecord(Cursor &cursor, const QString &field, const QString &text)
{
    cursor.append();
    cursor.setText(field, text);
    cursor.post();
    return cursor.record().rowId();
}

} // namespace

// The rows the practitioners of a practice share carry a version and who wrote them; a post
// or a delete over a row changed or deleted elsewhere since it was read is refused.
class TestSharedRows : public QObject
{
    Q_OBJECT

    // The shared tables, with a text field each.
    static void tables()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("keepsAuthor");
        QTest::newRow("patients") << "PaBase" << "NOM" << false;
        QTest::newRow("consultations") << "ConBase" << "MOTIFCON" << true;
        QTest::newRow("letters") << "CourBase" << "TYPECOUR" << true;
        QTest::newRow("results") << "LaboBase" << "TYPELABO" << true;
        QTest::newRow("correspondents") << "CorrespBase" << "NOM" << false;
        QTest::newRow("standard prescriptions") << "OrdoBase" << "NOMORDO" << false;
        QTest::newRow("medications") << "MedBase" << "LIBELLE" << false;
        QTest::newRow("pick lists") << "ListBase" << "PROF" << false;
    }


private Q_SLOTS:
    void init() { m_set.emplace(); }
    void cleanup() { m_set.reset(); }

    // Written by the program: version 1, then one more at each post, with who and when; who
    // wrote a consultation, letter or result stays his.
    void postsStampTheRow_data() { tables(); }
    void postsStampTheRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, keepsAuthor);
        Database &db = m_set->db;
        db.setWorkingPractitioner(QStringLiteral("Dr Jean MARTIN"));
        Cursor cursor(db, table);
        cursor.open();
        const qint64 row = addRecord(cursor, field, QStringLiteral("premier"));
        QCOMPARE(cursor.record().rowId(), row);
        QCOMPARE(cursor.asInt(RowStamp::version()), 1);
        QCOMPARE(cursor.text(RowStamp::changedBy()), QStringLiteral("Dr Jean MARTIN"));
        QCOMPARE(cursor.text(RowStamp::changedAt()), QStringLiteral("2025-06-15T10:00:00"));
        QCOMPARE(cursor.def().keepsAuthor(), keepsAuthor);

        db.setWorkingPractitioner(QStringLiteral("Dr Anne DURAND"));
        m_set->clock.set(QDateTime(QDate(2025, 6, 16), QTime(9, 5)));
        cursor.edit();
        cursor.setText(field, QStringLiteral("second"));
        cursor.post();
        OtherWorkstation other(db);
        QCOMPARE(other.value(table, cursor.def().rowKey, row, RowStamp::version()).toInt(), 2);
        QCOMPARE(other.value(table, cursor.def().rowKey, row, RowStamp::changedBy()).toString(),
                 QStringLiteral("Dr Anne DURAND"));
        QCOMPARE(other.value(table, cursor.def().rowKey, row, RowStamp::changedAt()).toString(),
                 QStringLiteral("2025-06-16T09:05:00"));
        if (keepsAuthor)
            QCOMPARE(other.value(table, cursor.def().rowKey, row, RowStamp::author()).toString(),
                     QStringLiteral("Dr Jean MARTIN"));
    }

    // The practitioner's own tables carry none of it.
    void ownTablesCarryNoVersion()
    {
        for (const char *table : {"PratBase", "ImpBase", "LivreBase"}) {
            QVERIFY(!Schema::table(QString::fromLatin1(table)).isVersioned());
            QVERIFY(!Schema::table(QString::fromLatin1(table)).keepsAuthor());
        }
    }

    // Changed elsewhere while typed here: refused, naming who and when; the typing stays in
    // the record in edit, and the row keeps the other workstation's version.
    void postOverAChangeElsewhereIsRefused_data() { tables(); }
    void postOverAChangeElsewhereIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        Cursor cursor(m_set->db, table);
        cursor.open();
        const qint64 row = addRecord(cursor, field, QStringLiteral("lu"));
        cursor.edit();
        cursor.setText(field, QStringLiteral("tapé ici"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(table, cursor.def().rowKey, row, field, QStringLiteral("écrit là-bas")));

        const std::optional<RowConflict> conflict = refusal([&] { cursor.post(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->kind(), RowConflict::Kind::Changed);
        QCOMPARE(conflict->message(), QStringLiteral("Ce dossier a été modifié sur un autre poste par Dr MARTIN à 10:42."));
        QCOMPARE(conflict->cursor(), &cursor);
        QCOMPARE(cursor.state(), Cursor::State::Edit);
        QCOMPARE(cursor.text(field), QStringLiteral("tapé ici"));
        QCOMPARE(conflict->stored().text(field), QStringLiteral("écrit là-bas"));
        QVERIFY(conflict->typingText().startsWith(field + QStringLiteral(" :")));
        QVERIFY(conflict->typingText().endsWith(QStringLiteral("tapé ici")));
        QCOMPARE(other.value(table, cursor.def().rowKey, row, field).toString(), QStringLiteral("écrit là-bas"));
        QCOMPARE(other.value(table, cursor.def().rowKey, row, RowStamp::version()).toInt(), 2);

        // Refused again while nothing is decided.
        QVERIFY(refusal([&] { cursor.post(); }));
        QCOMPARE(cursor.text(field), QStringLiteral("tapé ici"));
    }

    // The doctor sees the other version: the record leaves edit and shows it.
    void seeingTheOtherVersion()
    {
        Cursor pa(m_set->db, QStringLiteral("PaBase"));
        pa.open();
        const qint64 row = addRecord(pa, QStringLiteral("ATCDMED"), QStringLiteral("HTA"));
        pa.edit();
        pa.setText(QStringLiteral("ATCDMED"), QStringLiteral("HTA\nDiabète"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, QStringLiteral("ATCDMED"),
                             QStringLiteral("HTA\nAsthme")));
        const std::optional<RowConflict> conflict = refusal([&] { pa.post(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->typingText(), QStringLiteral("ATCDMED :\nHTA\nDiabète"));
        pa.cancel();
        QCOMPARE(pa.state(), Cursor::State::Browse);
        QCOMPARE(pa.text(QStringLiteral("ATCDMED")), QStringLiteral("HTA\nAsthme"));
        QCOMPARE(pa.asInt(RowStamp::version()), 2);
    }

    // The doctor goes on editing over the other version: his next post replaces it, once.
    void goingOnEditingReplacesTheOtherVersion()
    {
        Cursor pa(m_set->db, QStringLiteral("PaBase"));
        pa.open();
        const qint64 row = addRecord(pa, QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        pa.edit();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("DUPOND"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, QStringLiteral("PRENOM"),
                             QStringLiteral("Louis")));
        const std::optional<RowConflict> conflict = refusal([&] { pa.post(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->typingText(), QStringLiteral("NOM : DUPOND")); // not the first name changed there
        pa.replaceOnNextPost(conflict->stored());
        pa.post();
        QCOMPARE(pa.state(), Cursor::State::Browse);
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, QStringLiteral("NOM")).toString(),
                 QStringLiteral("DUPOND"));
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, RowStamp::version()).toInt(), 3);

        // A change elsewhere after that choice is refused again.
        pa.edit();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        QVERIFY(other.change(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, QStringLiteral("PRENOM"),
                             QStringLiteral("Louise")));
        QVERIFY(refusal([&] { pa.post(); }));
    }

    // When the change was not made today, the day is named too.
    void aChangeOfAnotherDayNamesTheDay()
    {
        Cursor con(m_set->db, QStringLiteral("ConBase"));
        con.open();
        const qint64 row = addRecord(con, QStringLiteral("MOTIFCON"), QStringLiteral("Toux"));
        con.edit();
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Toux fébrile"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(QStringLiteral("ConBase"), QStringLiteral("ID"), row, QStringLiteral("EXAMCON"),
                             QStringLiteral("RAS"), QStringLiteral("Dr Anne DURAND"),
                             QDateTime(QDate(2025, 6, 14), QTime(18, 5))));
        const std::optional<RowConflict> conflict = refusal([&] { con.post(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->message(),
                 QStringLiteral("Ce dossier a été modifié sur un autre poste par Dr Anne DURAND le 14/06/2025 à 18:05."));
    }

    // Deleted elsewhere while typed here: refused, the typing kept; cancelling drops the row.
    void postOverADeleteElsewhereIsRefused()
    {
        Cursor pa(m_set->db, QStringLiteral("PaBase"));
        pa.open();
        addRecord(pa, QStringLiteral("NOM"), QStringLiteral("ALBERT"));
        const qint64 row = addRecord(pa, QStringLiteral("NOM"), QStringLiteral("BERNARD"));
        pa.edit();
        pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Marc"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.remove(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row));
        const std::optional<RowConflict> conflict = refusal([&] { pa.post(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->kind(), RowConflict::Kind::Deleted);
        QCOMPARE(conflict->message(), QStringLiteral("Ce dossier a été supprimé sur un autre poste."));
        QCOMPARE(pa.state(), Cursor::State::Edit);
        QCOMPARE(pa.text(QStringLiteral("PRENOM")), QStringLiteral("Marc"));
        QVERIFY(conflict->typingText().contains(QStringLiteral("PRENOM : Marc")));
        pa.cancel();
        QCOMPARE(pa.recordCount(), 1);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("ALBERT"));
    }

    // A delete over a row changed elsewhere is refused and shows the other version; over a row
    // already deleted elsewhere, the row leaves the view and the doctor is told.
    void deleteOverAChangeElsewhereIsRefused()
    {
        Cursor con(m_set->db, QStringLiteral("ConBase"));
        con.open();
        const qint64 first = addRecord(con, QStringLiteral("MOTIFCON"), QStringLiteral("Toux"));
        con.first();
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(QStringLiteral("ConBase"), QStringLiteral("ID"), first, QStringLiteral("MOTIFCON"),
                             QStringLiteral("Toux et fièvre")));
        std::optional<RowConflict> conflict = refusal([&] { con.remove(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->message(), QStringLiteral("Ce dossier a été modifié sur un autre poste par Dr MARTIN à 10:42. "
                                                     "Il n'a pas été supprimé : relisez-le avant de le supprimer."));
        QCOMPARE(other.value(QStringLiteral("ConBase"), QStringLiteral("ID"), first, QStringLiteral("MOTIFCON")).toString(),
                 QStringLiteral("Toux et fièvre"));
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux et fièvre"));
        // Read again, it can be deleted.
        con.remove();
        QCOMPARE(con.recordCount(), 0);

        const qint64 second = addRecord(con, QStringLiteral("MOTIFCON"), QStringLiteral("Vaccin"));
        QVERIFY(other.remove(QStringLiteral("ConBase"), QStringLiteral("ID"), second));
        conflict = refusal([&] { con.remove(); });
        QVERIFY(conflict);
        QCOMPARE(conflict->kind(), RowConflict::Kind::Deleted);
        QCOMPARE(con.recordCount(), 0);
    }

    // Several cursors of one program on one table never refuse each other: the last post of
    // the same record wins, as it always did.
    void cursorsOfOneProgramDoNotRefuseEachOther()
    {
        Cursor first(m_set->db, QStringLiteral("CorrespBase"));
        Cursor second(m_set->db, QStringLiteral("CorrespBase"));
        first.open();
        const qint64 row = addRecord(first, QStringLiteral("NOM"), QStringLiteral("Dr LEROY"));
        second.open();
        QVERIFY(second.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr LEROY")}));
        second.edit();
        second.setText(QStringLiteral("SPECIALITE"), QStringLiteral("Cardiologue"));
        first.edit();
        first.setText(QStringLiteral("TEL1"), QStringLiteral("01 02 03 04 05"));
        first.post();
        second.post();
        QCOMPARE(second.state(), Cursor::State::Browse);
        OtherWorkstation other(m_set->db);
        QCOMPARE(other.value(QStringLiteral("CorrespBase"), QStringLiteral("ID"), row, QStringLiteral("SPECIALITE")).toString(),
                 QStringLiteral("Cardiologue"));
        QCOMPARE(other.value(QStringLiteral("CorrespBase"), QStringLiteral("ID"), row, RowStamp::version()).toInt(), 3);
        // And back: the first cursor, in browse, shows the latest version and posts over it.
        first.edit();
        first.setText(QStringLiteral("TEL2"), QStringLiteral("06"));
        first.post();
        QCOMPARE(other.value(QStringLiteral("CorrespBase"), QStringLiteral("ID"), row, RowStamp::version()).toInt(), 4);
    }

    // A post writes what changed since the row was read, the fields that the edit's own
    // handler sets included, and only over the version read; what it did not change stays.
    void postWritesWhatChangedSinceTheRead()
    {
        Cursor patients(m_set->db, QStringLiteral("PaBase"));
        patients.open();
        const qint64 row = addRecord(patients, QStringLiteral("NOM"), QStringLiteral("MARTIN"));
        patients.edit();
        patients.setText(QStringLiteral("PROF"), QStringLiteral("Artisan"));
        patients.setText(QStringLiteral("VILLE"), QStringLiteral("Lyon"));
        patients.post();
        patients.events.afterEdit.set([](Cursor &c) { c.setText(QStringLiteral("PROF"), QStringLiteral("Cadre")); });
        patients.edit();
        patients.setText(QStringLiteral("PRENOM"), QStringLiteral("Paul"));
        patients.setText(QStringLiteral("VILLE"), QStringLiteral("Lyon"));
        patients.post();
        OtherWorkstation other(m_set->db);
        auto stored = [&](const QString &field) {
            return other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), row, field).toString();
        };
        QCOMPARE(stored(QStringLiteral("PROF")), QStringLiteral("Cadre"));
        QCOMPARE(stored(QStringLiteral("PRENOM")), QStringLiteral("Paul"));
        QCOMPARE(stored(QStringLiteral("VILLE")), QStringLiteral("Lyon"));
        QCOMPARE(stored(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        QCOMPARE(stored(RowStamp::version()).toInt(), 3);
        QCOMPARE(patients.text(QStringLiteral("PROF")), QStringLiteral("Cadre"));
        QCOMPARE(patients.asInt(RowStamp::version()), 3);
        patients.events.afterEdit.clear();
    }

    // Rows written before versions were kept (or by another tool) have none: posted, they get
    // one; changed elsewhere meanwhile, the post is refused all the same.
    void rowsWithoutVersion()
    {
        OtherWorkstation other(m_set->db);
        QVERIFY(other.run(QStringLiteral("INSERT INTO MedBase (LIBELLE) VALUES ('Paracétamol'), ('Ibuprofène')")));
        Cursor med(m_set->db, QStringLiteral("MedBase"));
        med.setIndexName(QStringLiteral("INDNOMMED"));
        med.open();
        QVERIFY(med.locate({QStringLiteral("LIBELLE")}, {QStringLiteral("Paracétamol")}));
        QVERIFY(med.isNull(RowStamp::version()));
        med.edit();
        med.setText(QStringLiteral("POSOLOGIE"), QStringLiteral("1 g"));
        med.post();
        QCOMPARE(med.asInt(RowStamp::version()), 1);

        QVERIFY(med.locate({QStringLiteral("LIBELLE")}, {QStringLiteral("Ibuprofène")}));
        const qint64 row = med.record().rowId();
        med.edit();
        med.setText(QStringLiteral("POSOLOGIE"), QStringLiteral("400 mg"));
        QVERIFY(other.change(QStringLiteral("MedBase"), QStringLiteral("ID"), row, QStringLiteral("POSOLOGIE"),
                             QStringLiteral("200 mg")));
        QVERIFY(refusal([&] { med.post(); }));
    }

    // A patient added here while another workstation adds one: each gets his own number, the
    // store's, and neither is lost.
    void insertsAtOnceNeverShareANumber()
    {
        Cursor pa(m_set->db, QStringLiteral("PaBase"));
        pa.open();
        addRecord(pa, QStringLiteral("NOM"), QStringLiteral("ALBERT"));
        pa.append();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("BERNARD"));
        OtherWorkstation other(m_set->db);
        QVERIFY(other.run(QStringLiteral("INSERT INTO PaBase (NOM, VERSION) VALUES ('CLAUDE', 1)")));
        pa.post();
        const qint64 mine = pa.asInt(QStringLiteral("NUMPATIENT"));
        QCOMPARE(mine, 3);
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), 2, QStringLiteral("NOM")).toString(),
                 QStringLiteral("CLAUDE"));
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), mine, QStringLiteral("NOM")).toString(),
                 QStringLiteral("BERNARD"));
    }

    // The program's own writes to the shared lists (a profession learned, the date of the last
    // backup) keep what another workstation wrote there meanwhile.
    void programWritesKeepTheOtherLists()
    {
        DataModule data(m_set->db, m_set->clock);
        data.open();
        OtherWorkstation other(m_set->db);
        QVERIFY(other.change(QStringLiteral("ListBase"), QStringLiteral("ID"), data.lists()->record().rowId(),
                             QStringLiteral("MASQUES"), QStringLiteral("Otite$Otite moyenne aiguë.")));
        data.setProfessions({QStringLiteral("Retraité(e)")});
        QCOMPARE(data.professions(), QStringList{QStringLiteral("Retraité(e)")});
        QCOMPARE(data.masks(), QStringList{QStringLiteral("Otite")});
        QCOMPARE(other.value(QStringLiteral("ListBase"), QStringLiteral("ID"), data.lists()->record().rowId(),
                             QStringLiteral("MASQUES")).toString(),
                 QStringLiteral("Otite$Otite moyenne aiguë."));
        data.close();
    }

    // Who is working: the practitioner of the particulars at the single desk, following their
    // changes; a login names him for the whole run.
    void workingPractitioner()
    {
        DataModule data(m_set->db, m_set->clock);
        data.open();
        QCOMPARE(data.workingPractitioner(), QString());
        data.practitioner()->edit();
        data.practitioner()->setText(QStringLiteral("NOM"), QStringLiteral("MARTIN"));
        data.practitioner()->setText(QStringLiteral("PRENOM"), QStringLiteral("Jean"));
        data.practitioner()->post();
        QCOMPARE(data.workingPractitioner(), QStringLiteral("Dr Jean MARTIN"));
        data.patients()->append();
        data.patients()->setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        data.patients()->post();
        QCOMPARE(data.patients()->text(RowStamp::changedBy()), QStringLiteral("Dr Jean MARTIN"));

        data.setWorkingPractitioner(QStringLiteral("Dr Anne DURAND"));
        data.practitioner()->edit();
        data.practitioner()->setText(QStringLiteral("NOM"), QStringLiteral("MARTINEZ"));
        data.practitioner()->post();
        QCOMPARE(data.workingPractitioner(), QStringLiteral("Dr Anne DURAND"));
        data.close();
    }

    void names_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("both") << "Jean" << "MARTIN" << "Dr Jean MARTIN" << "JM";
        QTest::newRow("surname only") << "" << " MARTIN " << "Dr MARTIN" << "M";
        QTest::newRow("compound") << "Jean-Pierre" << "LE GALL" << "Dr Jean-Pierre LE GALL" << "JPLG";
        QTest::newRow("accented") << "Élodie" << "ÉVRARD" << "Dr Élodie ÉVRARD" << "ÉÉ";
        QTest::newRow("nobody") << "" << "" << "" << "";
    }
    void names()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(Authorship::practitionerName(firstName, surname), name);
        QCOMPARE(Authorship::initials(name), initials);
    }

private:
    std::optional<TempDataSet> m_set;
};

QTEST_GUILESS_MAIN(TestSharedRows)
#include "tst_sharedrows.moc"
