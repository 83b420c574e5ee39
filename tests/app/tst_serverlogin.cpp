// A workstation of a group practice: the doctor picks his name in the practice's list, types
// his password, which the server checks, and the program opens on his own data.
#include "app/fiche_menu.h"
#include "app/program.h"
#include "app/serverlogin.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/practice.h"
#include "data/testserver.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

ServerLogin *shownLogin()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *login = qobject_cast<ServerLogin *>(w); login && login->isVisible())
            return login;
    return nullptr;
}

} // namespace

class TestServerLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initTestProgram();
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    void doctorPicksHisNameTypesHisPasswordAndWorksOnHisOwnData()
    {
        FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
        const QString durand = TestServer::baseName() + QStringLiteral("_durand");
        {
            Database admin(clock);
            admin.open(TestServer::freshBase());
            Practice::addDoctor(admin, TestServer::baseName() + QStringLiteral("_martin"), QStringLiteral("secret-martin"),
                                QStringLiteral("Martin"), QStringLiteral("Paul"));
            Practice::addDoctor(admin, durand, QStringLiteral("secret-durand"), QStringLiteral("Durand"),
                                QStringLiteral("Anne"));
        }
        // The workstation's own user reads the list (here the administrator, with his password file).
        const ServerConnection workstation = TestServer::administrator(TestServer::baseName());
        QTemporaryDir folder;
        Program program(folder.path(), clock);
        QStringList refusals;
        auto type = [](const QString &password) {
            ServerLogin *login = shownLogin();
            QVERIFY(login);
            auto *doctors = child<QComboBox>(*login, "ComboPraticien");
            doctors->setCurrentIndex(doctors->findText(QStringLiteral("Dr DURAND Anne")));
            QVERIFY(doctors->currentIndex() >= 0);
            QTest::keyClicks(child<QLineEdit>(*login, "EditMotDePasse"), password);
            child<QPushButton>(*login, "BoutonConnexion")->click();
        };
        // A wrong password first: refused by the server, asked again with the reason.
        QTimer::singleShot(0, [&] {
            type(QStringLiteral("pas-le-bon"));
            QTimer::singleShot(0, [&] {
                ServerLogin *login = shownLogin();
                QVERIFY(login);
                QVERIFY(child<QLabel>(*login, "LabelRefus")->text().contains(QStringLiteral("a refusé le mot de passe")));
                QVERIFY(child<QLineEdit>(*login, "EditMotDePasse")->text().isEmpty());
                type(QStringLiteral("secret-durand"));
            });
        });
        const bool opened = ServerLogin::ask(workstation, [&](const ServerConnection &asDoctor) {
            program.useServer(asDoctor);
            try {
                program.start();
            } catch (const DataError &e) {
                refusals << e.message();
                return e.message();
            }
            return QString();
        });
        QVERIFY(opened);
        QCOMPARE(refusals.size(), 1);
        QVERIFY(program.database().isServer());
        QCOMPARE(program.data().practitionerParticulars().surname, QStringLiteral("DURAND"));
        // No access code on top of the server's password: the main window is open to him.
        TFicheMenu &menu = program.ficheMenu();
        QVERIFY(child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
        QVERIFY(child<QLineEdit>(menu, "EditSecret")->isHidden());
    }
};

QTEST_MAIN(TestServerLogin)
#include "tst_serverlogin.moc"
