#include "testsupport.h"

#include "app/fiche_menu.h"
#include "widgets/messagebox.h"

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

Program &ProgramFixture::start()
{
    program = std::make_unique<Program>(dir.path(), clock);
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
    QTest::keyClicks(menu.EditSecret, QStringLiteral("quimbe"));
}

void initTestProgram()
{
    installFrenchTranslations();
    MessageBox::setScripted(true);
}
