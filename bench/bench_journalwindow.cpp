// The journal window and the act entry dialog as the doctor meets them, on the large data set.
// Usage: bench_journalwindow <large data folder>   (made by generate)
// It writes to the folder and puts it back: the marks of the archived months are restored and
// the lines posted from the dialog are deleted. Each figure is a median.
#include "benchsupport.h"

#include "acts/fiche_acte.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/journalviews.h"
#include "documents/fiche_clip.h"
#include "journal/fiche_livre.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

using Bench::median;
using Bench::msSince;

// Finds a child by its object name and throws DataError when it is absent, so a renamed control
// stops the run with a message that main prints.
template<typename C>
C *control(const QObject &window, const char *name)
{
    auto *found = window.findChild<C *>(QString::fromLatin1(name));
    if (!found)
        throw DataError(QStringLiteral("no control %1").arg(QString::fromLatin1(name)));
    return found;
}

// Wall time of `work` in milliseconds, measured by msSince from the started timer.
double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return msSince(t);
}

// One pass of the event loop, so that painting and queued handlers fall inside the timed span of
// the caller.
void settle()
{
    QCoreApplication::processEvents();
}

// One autocommitted UPDATE of one row on a scratch SQLite file, with the data set's durability.
double bareCommits(const QString &folder, int count)
{
    const QString name = QStringLiteral("bench-scratch");
    double ms = 0;
    {
        // A named connection leaves the program's own connections untouched; it is removed only
        // after the block, once `db` and `q` no longer exist, as removeDatabase expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/scratch.db"));
        db.open();
        QSqlQuery q(db);
        // Rollback journal and full sync make each later UPDATE a durable commit; the table gets
        // its single row before the timing starts.
        for (const char *sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL",
                                "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO t VALUES (1, '')"})
            if (!q.exec(QString::fromLatin1(sql)))
                throw DataError(q.lastError().text());
        q.prepare(QStringLiteral("UPDATE t SET v = ? WHERE id = 1"));
        // Each exec runs outside any transaction, so `count` executions cost `count` commits.
        ms = timed([&] {
            for (int i = 0; i < count; ++i) {
                q.addBindValue(QStringLiteral("valeur %1").arg(i));
                q.exec();
            }
        });
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

// Prints one table row per figure and flushes it, so each row shows as soon as its figure is
// measured.
struct Report
{
    QTextStream out{stdout};
    void line(const QString &what, double value, const QString &unit, const QString &target)
    {
        out << "| " << what << " | " << QString::number(value, 'f', 2) << ' ' << unit << " | " << target << " |\n";
        out.flush();
    }
};

// The steps run in a fixed order and lean on the window state the earlier ones leave: the totals
// use the year 2024 shown just before them, and the dialog post uses the filtered year 2025.
int run(const QString &folder)
{
    MessageBox::setScripted(true);
    std::unique_ptr<Program> program = Bench::startProgram(folder);
    Program &p = *program;
    TFicheLivre &w = p.ficheLivre();
    Database &db = p.database();
    Report report;
    report.out << "| line | median | target |\n|---|---|---|\n";

    // Showing the window: caption, panel, today's view, the grid painted.
    std::vector<double> show;
    // Hiding and settling before each sample makes every pass show the window again rather than
    // find it already shown.
    for (int i = 0; i < 11; ++i) {
        w.hide();
        settle();
        show.push_back(timed([&] {
            p.showJournal();
            settle();
        }));
    }
    report.line(QStringLiteral("showing the journal window"), median(show), QStringLiteral("ms"), QStringLiteral("≤ 20 ms"));

    auto *calendar = control<QCalendarWidget>(w, "CalendarLivre");
    std::vector<double> day;
    for (int i = 0; i < 41; ++i) {
        // Steps of 17 days from 6 January 2020 never pick the same day twice; the 41st date is 16
        // November 2021.
        const QDate d = QDate(2020, 1, 6).addDays(i * 17);
        day.push_back(timed([&] {
            calendar->setSelectedDate(d);
            settle();
        }));
    }
    std::vector<double> dayHandler, dayView;
    // Splits the cost: the calendar handler with no events run, then the day view called directly
    // for the next day. Events run outside both timings.
    for (int i = 0; i < 41; ++i) {
        const QDate d = QDate(2021, 1, 6).addDays(i * 17);
        dayHandler.push_back(timed([&] { calendar->setSelectedDate(d); }));
        dayView.push_back(timed([&] { p.data().showJournalDay(d.addDays(1)); }));
        settle();
    }
    report.out << "  day handler alone " << median(dayHandler) << " ms, view alone " << median(dayView) << " ms\n";
    // recordCount reads the view left by the last showJournalDay call, so the label gives that
    // day's line count.
    report.line(QStringLiteral("choosing a day (%1 lines)").arg(p.data().journal()->recordCount()), median(day),
                QStringLiteral("ms"), QStringLiteral("≤ 5 ms"));

    auto *du = control<QLineEdit>(w, "MaskEditLivreDateDu");
    auto *au = control<QLineEdit>(w, "MaskEditLivreDateAu");
    auto *nom = control<QLineEdit>(w, "EditLivreNom");
    auto *afficher = control<QPushButton>(w, "BitBtnLivreAfficher");
    const QStringList prefixes{QStringLiteral("MA"), QStringLiteral("DU"), QStringLiteral("B"), QStringLiteral("LE"),
                               QStringLiteral("R")};
    std::vector<double> year;
    // Years cycle from 2016 to 2025 by i % 10 and the name prefix by i % 5, so consecutive
    // searches differ in both criteria.
    for (int i = 0; i < 21; ++i) {
        const int y = 2016 + i % 10;
        du->setText(QStringLiteral("01/01/%1").arg(y));
        au->setText(QStringLiteral("31/12/%1").arg(y));
        nom->setText(prefixes[i % prefixes.size()]);
        year.push_back(timed([&] {
            afficher->click();
            settle();
        }));
    }
    report.line(QStringLiteral("a year with a name criterion (%1 lines)").arg(p.data().journal()->recordCount()),
                median(year), QStringLiteral("ms"), QStringLiteral("≤ 30 ms"));

    // The whole of 2024 with no name criterion is shown once, untimed, so every totals click below
    // works on that year's lines.
    nom->clear();
    du->setText(QStringLiteral("01/01/2024"));
    au->setText(QStringLiteral("31/12/2024"));
    afficher->click();
    auto *calculer = control<QPushButton>(w, "BitBtnLivreCalculer");
    std::vector<double> totals;
    for (int i = 0; i < 21; ++i)
        totals.push_back(timed([&] {
            calculer->click();
            settle();
        }));
    std::vector<double> sums;
    for (int i = 0; i < 21; ++i)
        sums.push_back(timed([&] { (void)p.data().journalTotals(); }));
    report.out << "  of which the database's sums " << QString::number(median(sums), 'f', 2) << " ms\n";
    report.line(QStringLiteral("totals of a year (%1 lines)").arg(p.data().journal()->recordCount()), median(totals),
                QStringLiteral("ms"), QStringLiteral("≤ 20 ms"));

    auto *annee = control<QSpinBox>(w, "SpinEditLivreAnnee");
    auto *mois = control<QComboBox>(w, "ComboBoxLivreMois");
    QAction *impJour = control<QAction>(w, "MenuLivreImpJour");
    std::vector<double> printout;
    // Each printout starts from 2022 in the calendar and spin box with month index i (0 to 10) in
    // the combo box, before the menu action is triggered.
    for (int i = 0; i < 11; ++i) {
        calendar->setSelectedDate(QDate(2022, 1, 1));
        annee->setValue(2022);
        mois->setCurrentIndex(i);
        printout.push_back(timed([&] {
            impJour->trigger();
            settle();
        }));
    }
    {
        // Breaks down one month of 2022 into the view, reading its records and filling the
        // notepad; the 2,600 lines of 80 characters are built outside the timed part.
        JournalViews::Criteria jan;
        jan.from = QDate(2022, 1, 1);
        jan.to = QDate(2022, 1, 31);
        std::vector<double> view, read, clip;
        QStringList text;
        for (int i = 0; i < 7; ++i) {
            view.push_back(timed([&] { p.data().showJournalSelection(jan); }));
            read.push_back(timed([&] { (void)p.data().journal()->records(); }));
            text = QStringList(2600, QString(80, u'x'));
            clip.push_back(timed([&] {
                p.ficheClip().Clear();
                p.ficheClip().appendLines(text);
            }));
        }
        report.out << "  month view " << median(view) << " ms, reading its lines " << median(read)
                   << " ms, notepad filled " << median(clip) << " ms\n";
    }
    // Counts the lines of January 2022 straight from LivreBase for the row's label.
    QSqlQuery month = db.prepare(
        QStringLiteral("SELECT COUNT(*) FROM LivreBase WHERE DAT BETWEEN '2022-01-01' AND '2022-01-31'"));
    Database::exec(month);
    month.next();
    report.line(QStringLiteral("monthly journal printout (%1 lines in January)").arg(month.value(0).toInt()),
                median(printout), QStringLiteral("ms"), QStringLiteral("≤ 100 ms"));

    // Archiving the shown lines of a month, against as many bare durable commits.
    QTemporaryDir scratch(QFileInfo(folder).absolutePath() + QStringLiteral("/scratch-XXXXXX"));
    std::vector<double> ratios;
    for (int m = 3; m <= 5; ++m) {
        // The last day of the month is the first of the next month less one day, e.g. 2019-03-01 →
        // 2019-04-01 → 2019-03-31.
        const QDate from(2019, m, 1), to = from.addMonths(1).addDays(-1);
        // Keep the marks to put them back.
        QSqlQuery keep = db.prepare(QStringLiteral("SELECT ID, POINT FROM LivreBase WHERE DAT BETWEEN ? AND ?"));
        keep.addBindValue(from.toString(Qt::ISODate));
        keep.addBindValue(to.toString(Qt::ISODate));
        Database::exec(keep);
        QList<std::pair<qint64, QVariant>> marks;
        while (keep.next())
            marks.append({keep.value(0).toLongLong(), keep.value(1)});
        du->setText(from.toString(QStringLiteral("dd/MM/yyyy")));
        au->setText(to.toString(QStringLiteral("dd/MM/yyyy")));
        afficher->click();
        const int shown = p.data().journal()->recordCount();
        // The scripted message box answers Yes to the next question, so the archiving's
        // confirmation does not stop the timed call.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        const double archive = timed([&] { w.ToolButtonLivreArchiverSelecClick(); });
        // As many bare commits as lines shown, so the ratio compares per-line cost with one
        // durable commit per line.
        const double bare = bareCommits(scratch.path(), shown);
        // Removing the scratch file lets the next month's bareCommits create its table again; with
        // the old file left in place, CREATE TABLE fails and throws.
        QFile::remove(scratch.filePath(QStringLiteral("scratch.db")));
        ratios.push_back(archive / bare);
        QSqlQuery restore = db.prepare(QStringLiteral("UPDATE LivreBase SET POINT = ? WHERE ID = ?"));
        // The saved marks go back inside one transaction, so restoring a month costs one commit
        // rather than one per line.
        db.prepare(QStringLiteral("BEGIN")).exec();
        for (const auto &[id, point] : marks) {
            restore.addBindValue(point);
            restore.addBindValue(id);
            Database::exec(restore);
        }
        db.prepare(QStringLiteral("COMMIT")).exec();
        report.out << "  archived " << shown << " lines in " << QString::number(archive, 'f', 0) << " ms, "
                   << shown << " bare commits in " << QString::number(bare, 'f', 0) << " ms\n";
    }
    report.line(QStringLiteral("archiving a month's shown lines / as many bare commits"), median(ratios),
                QStringLiteral("x"), QStringLiteral("≤ 1.5 x"));

    // An act posted from the dialog while the journal shows a filtered year, against one post
    // through a cursor of its own with no view open.
    calendar->setSelectedDate(QDate(2025, 6, 2));
    // The year 2025, cheque payments only, is shown while the dialog posts, so each post lands in
    // a filtered view.
    du->setText(QStringLiteral("01/01/2025"));
    au->setText(QStringLiteral("31/12/2025"));
    control<QComboBox>(w, "ComboBoxLivreReg")->setEditText(QStringLiteral("CHQ"));
    afficher->click();
    report.out << "  the journal shows " << p.data().journal()->recordCount() << " cheque lines of 2025\n";
    TFicheActe &dialog = p.ficheActe();
    auto *ok = control<QPushButton>(dialog, "BitBtnActeOK");
    std::vector<double> viaDialog;
    for (int i = 0; i < 15; ++i) {
        // The zero timer is queued before runActDialog, so it fires once the dialog is up. It
        // fills the name and payment fields, times the OK click and rejects the dialog if the
        // click left it open, so runActDialog returns and the next round can start.
        QTimer::singleShot(0, &dialog, [&] {
            control<QLineEdit>(dialog, "EditActeNom")->setText(QStringLiteral("BENCH"));
            control<QComboBox>(dialog, "ComboBoxActeReg")->setEditText(QStringLiteral("CHQ"));
            viaDialog.push_back(timed([&] { ok->click(); }));
            if (dialog.isVisible())
                dialog.reject();
        });
        p.runActDialog();
    }
    std::vector<double> bareCursor;
    {
        // A cursor of its own on LivreBase with no window view open gives the bare cost of one
        // insert and post with the same field values.
        Cursor alone(db, QStringLiteral("LivreBase"));
        alone.open();
        for (int i = 0; i < 15; ++i)
            bareCursor.push_back(timed([&] {
                alone.insert();
                alone.setDate(QStringLiteral("DAT"), QDate(2025, 6, 2));
                alone.setText(QStringLiteral("NOM"), QStringLiteral("BENCH"));
                alone.setInt(QStringLiteral("NBR"), 1);
                alone.setText(QStringLiteral("ACTE"), QStringLiteral("C"));
                alone.setMoney(QStringLiteral("TARIF"), Money::fromCents(2500));
                alone.setText(QStringLiteral("MOYREG"), QStringLiteral("CHQ"));
                alone.post();
            }));
    }
    // Every line named BENCH goes, both the dialog's and the bare cursor's, which puts the journal
    // back as it was.
    QSqlQuery cleanup = db.prepare(QStringLiteral("DELETE FROM LivreBase WHERE NOM = 'BENCH'"));
    Database::exec(cleanup);
    report.out << "  dialog post " << QString::number(median(viaDialog), 'f', 2) << " ms, bare cursor post "
               << QString::number(median(bareCursor), 'f', 2) << " ms\n";
    // A ratio of the two medians; the 2 x target allows the dialog and the filtered view at most
    // twice one bare post.
    report.line(QStringLiteral("act posted from the dialog over a filtered year / one bare post"),
                median(viaDialog) / median(bareCursor), QStringLiteral("x"), QStringLiteral("≤ 2 x"));

    Bench::stopProgram(program);
    return 0;
}

} // namespace

// Without a platform set, Qt runs offscreen, so the windows can be shown and painted with no
// display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exit code 2 means a usage error, 1 means a DataError from any step, and 0 means every figure
    // was printed.
    if (argc < 2) {
        QTextStream(stderr) << "usage: bench_journalwindow <large data folder>\n";
        return 2;
    }
    try {
        return run(QString::fromLocal8Bit(argv[1]));
    } catch (const DataError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
