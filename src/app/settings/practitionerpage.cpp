// The practitioner page of the main window: the practice, the practitioner, the bank and the
// access code.
#include "app/settings/practitionerpage.h"

#include "rules/accesscode.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "widgets/dbedit.h"
#include "widgets/guard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

using MenuPages::addEdit;

namespace {

const QString Question = QStringLiteral(" Enregistrer les données 'Praticien' ?");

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

PractitionerPage::PractitionerPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque)
    : SettingsPage(parent, "PanelPrat", 1, std::move(backToPlaque)), TablePrat(dataModule.practitioner()),
      DataSourcePrat(dataModule.practitionerSource())
{
    QVBoxLayout *column = MenuPages::column(this);
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    auto *practice = new QGroupBox(QStringLiteral("Praticien"), this);
    auto *left = new QFormLayout(practice);
    addEdit(left, QStringLiteral("Cabinet :"), "DBEditNomduCab", DataSourcePrat, "CABINET");
    DBEditNomduPrat = addEdit(left, QStringLiteral("Nom :"), "DBEditNomduPrat", DataSourcePrat, "NOM");
    DBEditPrenomduPrat = addEdit(left, QStringLiteral("Prénom :"), "DBEditPrenomduPrat", DataSourcePrat, "PRENOM");
    addEdit(left, QStringLiteral("Adresse :"), "DBEditAdresseduPrat", DataSourcePrat, "ADRESSE");
    addEdit(left, QStringLiteral("CP :"), "DBEditCPduPrat", DataSourcePrat, "CP");
    addEdit(left, QStringLiteral("Ville :"), "DBEditVilleduPrat", DataSourcePrat, "VILLE");
    addEdit(left, QStringLiteral("Téléphone 1 :"), "DBEditTel1duPrat", DataSourcePrat, "TEL1");
    addEdit(left, QStringLiteral("Téléphone 2 :"), "DBEditTel2duPrat", DataSourcePrat, "TEL2");
    // The code is shown in clear, but only in the edit: the table keeps it scrambled, so that
    // a stop of the program while the page is open cannot leave it unusable. Typing puts the
    // record in edit like any bound edit, so that the page's question covers it.
    DBEditPass = new QLineEdit(practice);
    DBEditPass->setObjectName(QStringLiteral("DBEditPass"));
    DBEditPass->setMaxLength(10);
    DBEditPass->setToolTip(QStringLiteral("Code d'accès au programme (vide : le code par défaut)"));
    DBEditPass->setValidator(new CodePageValidator(DBEditPass));
    left->addRow(QStringLiteral("Secret :"), DBEditPass);
    connect(DBEditPass, &QLineEdit::textEdited, this, [this] { guarded(this, [this] { TablePrat->edit(); }); });
    // No to the question: the edit goes back to the code kept.
    TablePrat->events.afterCancel.set([this](Cursor &) {
        if (isOpen())
            DBEditPass->setText(clearCode());
    });
    row->addWidget(practice, 3);

    auto *bank = new QGroupBox(QStringLiteral("Banque"), this);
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

    QPushButton *ok = MenuPages::okButton(this, "BitBtnMenuOKPrat");
    column->addStretch(1);
    column->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnMenuOKPratClick(); }); });
}

void PractitionerPage::showPage()
{
    DBEditPass->setText(clearCode());
}

void PractitionerPage::leavePage()
{
    savePractitionerPage();
}

void PractitionerPage::askToSave()
{
    MenuPages::askToSave(this, TablePrat, Question);
}

void PractitionerPage::savePractitionerPage()
{
    MenuPages::askToSave(this, TablePrat, Question);
    const QString code = DBEditPass->text();
    const QString nom = DBEditNomduPrat->text();
    const QString prenom = DBEditPrenomduPrat->text();
    TablePrat->edit();
    TablePrat->setText(QStringLiteral("SECRET"), AccessCode::codeSecret(code, nom, prenom));
    TablePrat->post();
}

QString PractitionerPage::clearCode() const
{
    return AccessCode::acceptedCode(TablePrat->text(QStringLiteral("SECRET")), TablePrat->text(QStringLiteral("NOM")),
                                    TablePrat->text(QStringLiteral("PRENOM")));
}

void PractitionerPage::BitBtnMenuOKPratClick()
{
    // A failed post stops here: the page stays open with the record in edit.
    savePractitionerPage();
    backToPlaque();
}

Practitioner PractitionerPage::asShown() const
{
    auto shown = [this](const char *box, const char *field) {
        if (const auto *edit = findChild<QLineEdit *>(QString::fromLatin1(box)))
            return edit->text();
        return TablePrat->text(QString::fromLatin1(field));
    };
    return {shown("DBEditNomduCab", "CABINET"),   shown("DBEditNomduPrat", "NOM"),
            shown("DBEditPrenomduPrat", "PRENOM"), shown("DBEditAdresseduPrat", "ADRESSE"),
            shown("DBEditCPduPrat", "CP"),         shown("DBEditVilleduPrat", "VILLE"),
            shown("DBEditTel1duPrat", "TEL1"),     shown("DBEditTel2duPrat", "TEL2")};
}
