#include "testsupport.h"

#include "app/fiche_menu.h"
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
    program = std::make_unique<Program>(folder, clock, databaseOptions);
    program->openUrl = [this](const QUrl &url) {
        openedUrls << url;
        return urlsOpen;
    };
    program->start();
    return *program;
}

void ProgramFixture::unlock()
{
    TFicheMenu &menu = program->ficheMenu();
    QTest::keyClicks(child<QLineEdit>(menu, "EditSecret"), QStringLiteral("quimbe"));
}

void initTestProgram()
{
    installFrenchTranslations();
    MessageBox::setScripted(true);
}
