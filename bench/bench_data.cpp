// Times of the table layer on a large data set: 100,000 patients with consultations, letters
// and results. Run: bench_data [patients]
#include "data/clock.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/record.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The patient count comes from the first argument through toInt, and falls back to 100,000
    // when no argument is given.
    const int patients = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    // The database is given a clock fixed at one date and time, so every run sees the same "now".
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    Database db(clock);
    db.open(dir.path());

    QElapsedTimer t;
    t.start();
    // The generator is seeded with 7, so the names and the detail rows' patient numbers repeat
    // from run to run.
    QRandomGenerator rng(7);
    // Each call draws seven letters from A to Z, so the random sequence moves on with every name
    // made.
    auto name = [&] {
        QString s;
        for (int i = 0; i < 7; ++i)
            s += QChar(u'A' + rng.bounded(26));
        return s;
    };
    // The whole fill runs inside one db.transaction call, and the single prepared query is rebound
    // and executed once per row.
    db.transaction([&] {
        QSqlQuery pa = db.prepare(
            QStringLiteral("INSERT INTO PaBase (NOM, PRENOM, ATCDMED, CLENOM) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < patients; ++i) {
            const QString nom = name(), prenom = name();
            pa.addBindValue(nom);
            pa.addBindValue(prenom);
            pa.addBindValue(QStringLiteral("HTA, diabète de type 2"));
            // CLENOM holds the sort key of the name and first name.
            pa.addBindValue(Fields::sortKey({nom, prenom}));
            Database::exec(pa);
        }
        // Each detail table gets three rows per patient, and each row points at a random patient
        // number from 1 to patients.
        for (const char *table : {"ConBase", "CourBase", "LaboBase"}) {
            QSqlQuery d = db.prepare(QStringLiteral("INSERT INTO %1 (NUMPATIENT) VALUES (?)").arg(QLatin1String(table)));
            for (int i = 0; i < patients * 3; ++i) {
                d.addBindValue(1 + rng.bounded(patients));
                Database::exec(d);
            }
        }
    });
    out << "fill: " << t.elapsed() << " ms\n";

    Cursor pa(db, QStringLiteral("PaBase"));
    Cursor con(db, QStringLiteral("ConBase")), cour(db, QStringLiteral("CourBase")), labo(db, QStringLiteral("LaboBase"));
    // The three detail cursors are bound to pa as their master on NUMPATIENT before pa is opened.
    for (Cursor *d : {&con, &cour, &labo}) {
        d->setIndexName(QStringLiteral("INDNUMPATIENT"));
        d->setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        d->open();
    }
    pa.setIndexName(QStringLiteral("INDNOM"));
    t.restart();
    pa.open();
    out << "open PaBase on INDNOM: " << t.elapsed() << " ms\n";

    const int rounds = 2000;
    QElapsedTimer n;
    n.start();
    for (int i = 0; i < rounds; ++i)
        pa.findNearest({name().left(3)});
    // The total in nanoseconds is divided by the rounds and by 1e6 to give ms per call: 2,000
    // calls taking 400,000,000 ns give 0.2 ms.
    out << "nearest-key search with three details: " << double(n.nsecsElapsed()) / rounds / 1e6 << " ms\n";
    n.restart();
    for (int i = 0; i < rounds; ++i)
        pa.next();
    out << "next with three details: " << double(n.nsecsElapsed()) / rounds / 1e6 << " ms\n";
    t.restart();
    // An empty index name switches pa away from INDNOM.
    pa.setIndexName(QString());
    out << "index switch: " << t.elapsed() << " ms\n";
    t.restart();
    // The edit, the change of NOM and the post are timed together as one change.
    pa.edit();
    pa.setText(QStringLiteral("NOM"), QStringLiteral("MARTIN"));
    pa.post();
    out << "post: " << t.elapsed() << " ms\n";
    return 0;
}
