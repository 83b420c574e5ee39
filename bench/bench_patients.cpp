// Type-ahead search and moving to the next patient in the patient window, on 100,000 patients.
#include "app/fiche_menu.h"
#include "app/program.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/database.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBox::setScripted(true);
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
    Program program(dir.path(), clock);
    program.start();
    Database &db = program.database();
    db.transaction([&] {
        QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO PaBase (NOM, PRENOM) VALUES (?, ?)"));
        for (int i = 0; i < 100000; ++i) {
            q.addBindValue(QStringLiteral("NOM%1").arg((i * 7919) % 100000, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Prenom"));
            Database::exec(q);
        }
    });
    TFichePa &pa = program.fichePa();
    pa.TablePa->refresh();
    pa.show();
    QElapsedTimer t;
    t.start();
    const QString typed = QStringLiteral("NOM0456");
    for (int round = 0; round < 10; ++round) {
        pa.EditRecherche->clear();
        for (QChar c : typed)
            pa.EditRecherche->insert(QString(c));
    }
    std::printf("keystroke search: %.3f ms\n", double(t.nsecsElapsed()) / 1e6 / (10 * typed.size() + 10));
    t.restart();
    for (int i = 0; i < 1000; ++i)
        pa.TablePa->next();
    std::printf("next patient: %.3f ms\n", double(t.nsecsElapsed()) / 1e6 / 1000);
    return 0;
}
