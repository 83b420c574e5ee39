// The posts of the patient table, for the kill test (bench/kill_test.sh):
//   killposts post <folder> <tag>    posts patients named <tag>-1, <tag>-2, ... and prints each
//                                    number once its post has returned, until it is killed
//   killposts count <folder> <tag>   opens the folder (every page checked) and prints how many
//                                    patients of <tag> it holds
#include "data/clock.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3 || (args[0] != QStringLiteral("post") && args[0] != QStringLiteral("count"))) {
        std::fputs("usage: killposts post|count <folder> <tag>\n", stderr);
        return 2;
    }
    const QString &folder = args[1], &tag = args[2];
    const Clock clock;
    try {
        Database db(clock);
        db.open(folder, Database::Check::Full);
        if (args[0] == QStringLiteral("count")) {
            QSqlQuery q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM PaBase WHERE NOM LIKE ?"));
            q.addBindValue(tag + QStringLiteral("-%"));
            Database::exec(q);
            q.next();
            std::printf("%d\n", q.value(0).toInt());
            return 0;
        }
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.open();
        for (int n = 1;; ++n) {
            pa.insert();
            pa.setText(QStringLiteral("NOM"), QStringLiteral("%1-%2").arg(tag).arg(n));
            pa.setText(QStringLiteral("ATCDMED"), QString(2000, u'k'));
            pa.post();
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const DataError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
