// The practitioner page of the main window: the practice, the practitioner, the bank and the
// access code.
#include "app/fiche_menu.h"

#include "app/accesscode.h"
#include "app/fiche_menu_pages.h"
#include "data/cursor.h"
#include "widgets/dbedit.h"
#include "widgets/guard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

using MenuPages::addEdit;

namespace {

// The code is scrambled as bytes of the Windows code page: a character outside it would be
// stored as another one, and the code typed would no longer open the program.
class CodePageValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return AccessCode::fromCp1252(AccessCode::toCp1252(input)) == input ? Acceptable : Invalid;
    }
};

} // namespace

void TFicheMenu::buildPanelPrat()
{
    PanelPrat = MenuPages::page(centralWidget(), "PanelPrat");
    auto *column = static_cast<QVBoxLayout *>(PanelPrat->layout());
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    auto *practice = new QGroupBox(QStringLiteral("Praticien"), PanelPrat);
    auto *left = new QFormLayout(practice);
    addEdit(left, QStringLiteral("Cabinet :"), "DBEditNomduCab", DataSourcePrat, "CABINET");
    DBEditNomduPrat = addEdit(left, QStringLiteral("Nom :"), "DBEditNomduPrat", DataSourcePrat, "NOM");
    DBEditPrenomduPrat = addEdit(left, QStringLiteral("Prénom :"), "DBEditPrenomduPrat", DataSourcePrat, "PRENOM");
    addEdit(left, QStringLiteral("Adresse :"), "DBEditAdresseduPrat", DataSourcePrat, "ADRESSE");
    addEdit(left, QStringLiteral("CP :"), "DBEditCPduPrat", DataSourcePrat, "CP");
    addEdit(left, QStringLiteral("Ville :"), "DBEditVilleduPrat", DataSourcePrat, "VILLE");
    addEdit(left, QStringLiteral("Téléphone 1 :"), "DBEditTel1duPrat", DataSourcePrat, "TEL1");
    addEdit(left, QStringLiteral("Téléphone 2 :"), "DBEditTel2duPrat", DataSourcePrat, "TEL2");
    // Shown in clear while the page is open; an empty code stands for the default one.
    DBEditPass = addEdit(left, QStringLiteral("Secret :"), "DBEditPass", DataSourcePrat, "SECRET",
                         QStringLiteral("Code d'accés au programme (vide : le code par défaut)"));
    DBEditPass->setValidator(new CodePageValidator(DBEditPass));
    row->addWidget(practice, 3);

    auto *bank = new QGroupBox(QStringLiteral("Banque"), PanelPrat);
    auto *right = new QFormLayout(bank);
    addEdit(right, QStringLiteral("Banque :"), "DBEditNomBanq", DataSourcePrat, "BANQUE");
    addEdit(right, QStringLiteral("Code :"), "DBEditCodeBanq", DataSourcePrat, "CODE");
    addEdit(right, QStringLiteral("Guichet :"), "DBEditGuichetBanq", DataSourcePrat, "GUICHET");
    addEdit(right, QStringLiteral("Compte :"), "DBEditCompteBanq", DataSourcePrat, "COMPTE");
    addEdit(right, QStringLiteral("Clé :"), "DBEditCleBanq", DataSourcePrat, "CLE");
    addEdit(right, QStringLiteral("Adresse :"), "DBEditAdresseBanq", DataSourcePrat, "ADRESSEBANQ");
    addEdit(right, QStringLiteral("CP :"), "DBEditCPBanq", DataSourcePrat, "CPBANQ");
    addEdit(right, QStringLiteral("Ville :"), "DBEditVilleBanq", DataSourcePrat, "VILLEBANQ");
    row->addWidget(bank, 2);

    QPushButton *ok = MenuPages::okButton(PanelPrat, "BitBtnMenuOKPrat");
    column->addStretch(1);
    column->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnMenuOKPratClick(); }); });
}

void TFicheMenu::SpeedButtonPratClick()
{
    if (!plaqueOnShow())
        return;
    // The page shows the code in clear until it is left.
    TablePrat->edit();
    TablePrat->setText(QStringLiteral("SECRET"),
                       AccessCode::codeSecret(TablePrat->text(QStringLiteral("SECRET")),
                                              TablePrat->text(QStringLiteral("NOM")),
                                              TablePrat->text(QStringLiteral("PRENOM"))));
    TablePrat->post();
    showOnly(PanelPrat);
    ModeMenu = 1;
}

void TFicheMenu::BitBtnMenuOKPratClick()
{
    // A failed post stops here: the page stays open with the record in edit.
    savePractitionerPage();
    ModeMenu = 0;
    FormActivate();
}
