// The settings pages of the main window.
#include "app/fiche_menu.h"

#include "app/accesscode.h"
#include "data/cursor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Each page is a child of the given parent, so Qt deletes it along with that parent; it is named
// for lookup and gets an empty vertical layout for the builders to fill.
QWidget *page(QWidget *parent, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(w);
    return w;
}

} // namespace

void TFicheMenu::buildPanelPrat()
{
    PanelPrat = page(centralWidget(), "PanelPrat");
}

void TFicheMenu::buildPanelList()
{
    PanelList = page(centralWidget(), "PanelList");
}

void TFicheMenu::buildPanelImp()
{
    PanelImp = page(centralWidget(), "PanelImp");
}

void TFicheMenu::buildPanelOrdoMed()
{
    PanelOrdoMed = page(centralWidget(), "PanelOrdoMed");
}

void TFicheMenu::SpeedButtonPratClick()
{
    if (!plaqueOnShow())
        return;
    // The stored SECRET goes through codeSecret with the name and first name and is posted before
    // the page shows, so the page's edits read the new value.
    TablePrat->edit();
    TablePrat->setText(QStringLiteral("SECRET"),
                       AccessCode::codeSecret(TablePrat->text(QStringLiteral("SECRET")),
                                              TablePrat->text(QStringLiteral("NOM")),
                                              TablePrat->text(QStringLiteral("PRENOM"))));
    TablePrat->post();
    showOnly(PanelPrat);
    ModeMenu = 1;
}

void TFicheMenu::SpeedButtonListClick()
{
    if (!plaqueOnShow())
        return;
    showOnly(PanelList);
    ModeMenu = 2;
}

void TFicheMenu::SpeedButtonImpClick()
{
    if (!plaqueOnShow())
        return;
    showOnly(PanelImp);
    ModeMenu = 3;
}

void TFicheMenu::SpeedButtonOrdoMedClick()
{
    if (!plaqueOnShow())
        return;
    showOnly(PanelOrdoMed);
    // Shares mode 3 with the printing page, so modeMenu does not tell the two apart.
    ModeMenu = 3;
}
