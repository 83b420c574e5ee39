/*
 * Runs the whole program for a test. The constructor scripts message boxes. start builds the
 * program on the temporary folder or a named subfolder, catches addresses it opens and may point
 * it at a test server. The destructor destroys the program before clearing the boxes.
 */
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "app/program.h"
#include "data/database.h"
#include "data/testserver.h"
#include "widgets/messagebox.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

ProgramFixture::ProgramFixture()
{
    MessageBox::setScripted(true);
    MessageBox::clear();
}

ProgramFixture::~ProgramFixture()
{
    program.reset();
    MessageBox::clear();
}

Program &ProgramFixture::start(const QString &subfolder)
{
    QString folder = dir.path();
    if (!subfolder.isEmpty()) {
        folder = QDir(dir.path()).filePath(subfolder);
        QDir().mkpath(folder);
    }
    dataFolder = folder;
    program = std::make_unique<Program>(folder, clock, databaseOptions);
    // urlsOpen is read at each call, so a test may change the answer after start.
    program->openUrl = [this](const QUrl &url) {
        openedUrls << url;
        return urlsOpen;
    };
    if (TestServer::wanted())
        program->useServer(TestServer::freshBase());
    program->start();
    return *program;
}

void ProgramFixture::unlock()
{
    if (program->database().isServer()) // the server checked the doctor's password
        return;
    TFicheMenu &menu = program->ficheMenu();
    QTest::keyClicks(child<QLineEdit>(menu, "EditSecret"), QStringLiteral("quimbe"));
}

void ProgramFixture::reopen(Database &db) const
{
    // Makes the same choice as start, so start must have run first. On the test server it opens
    // the current base as administrator; otherwise it opens the folder start recorded in
    // dataFolder.
    if (TestServer::wanted())
        db.open(TestServer::administrator(TestServer::baseName()));
    else
        db.open(dataFolder);
}

void initTestProgram()
{
    installFrenchTranslations();
    MessageBox::setScripted(true);
}
