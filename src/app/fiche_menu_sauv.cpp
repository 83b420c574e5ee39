// The backup page of the main window: copies of the data folder and their restore.
#include "app/fiche_menu.h"

#include <QVBoxLayout>

void TFicheMenu::buildPanelSauv()
{
    PanelSauv = new QWidget(centralWidget());
    PanelSauv->setObjectName(QStringLiteral("PanelSauv"));
    new QVBoxLayout(PanelSauv);
}

void TFicheMenu::SpeedButtonSauvClick()
{
    if (!plaqueOnShow())
        return;
    showOnly(PanelSauv);
    ModeMenu = 4;
}
