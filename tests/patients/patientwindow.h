#pragma once

#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "patients/fiche_pa.h"

#include <QSqlQuery>
#include <QTest>

// The program started and unlocked on one patient, with the patient window open on them.
struct PatientWindow
{
    explicit PatientWindow(bool ald = false, const QString &nom = QStringLiteral("MARTIN"))
    {
        p = &f.start();
        f.unlock();
        Cursor c(p->database(), QStringLiteral("PaBase"));
        c.open();
        c.insert();
        c.setText(QStringLiteral("NOM"), nom);
        c.setText(QStringLiteral("PRENOM"), QStringLiteral("Luc"));
        c.setBool(QStringLiteral("ALD"), ald);
        c.post();
        p->ficheMenu().SpeedButtonPaClick();
        w = &p->fichePa();
        data().patients()->first();
        // Keys go to the active window.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("The patient window did not become active");
    }

    DataModule &data() const { return p->data(); }
    qint64 number() const { return data().patients()->asInt(QStringLiteral("NUMPATIENT")); }

    // Sets fields of a settings or patient cursor and posts them.
    static void write(Cursor *c, const QList<std::pair<const char *, QString>> &fields, bool insert = false)
    {
        if (insert)
            c->insert();
        else
            c->edit();
        for (const auto &[field, text] : fields)
            c->setText(QString::fromLatin1(field), text);
        c->post();
    }

    // A record added through one of the window's cursors (its events run), then posted.
    static void add(Cursor *c, const QList<std::pair<const char *, QString>> &fields) { write(c, fields, true); }

    QString stored(const char *table, const char *field) const
    {
        const QString name = QString::fromLatin1(table);
        QSqlQuery q = p->database().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE NUMPATIENT = ? ORDER BY %3")
                                                .arg(QString::fromLatin1(field), name, Schema::table(name).rowKey));
        q.addBindValue(number());
        Database::exec(q);
        if (!q.next())
            return QStringLiteral("<none>");
        // An empty number reads as a typed null on a server, whose text would be "0".
        return q.value(0).isNull() ? QString() : q.value(0).toString();
    }

    // Types any text, accented letters included, as key presses.
    static void type(QWidget *widget, const QString &text)
    {
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    ProgramFixture f;
    Program *p = nullptr;
    TFichePa *w = nullptr;
};
