/*
 * Builds and runs the login box for a practice's server. The constructor lays out one of two
 * fields: a doctor combo when the practice's doctor list is non-empty, or a free user-name field
 * when it is empty. It adds a password field and a hidden refusal label. connection() copies the
 * workstation's connection and fills in the user and password from whichever field exists, and
 * accept() will not close the box while either one is empty. ask() runs the box in a loop, handing
 * each accepted connection to the caller's open function and showing its refusal text, until open
 * returns empty text or the doctor quits.
 */
#include "app/serverlogin.h"

#include "widgets/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServerLogin::ServerLogin(const ServerConnection &workstation, const QList<Practice::Doctor> &doctors, QWidget *parent)
    : QDialog(parent), m_workstation(workstation)
{
    setObjectName(QStringLiteral("ServerLogin"));
    setWindowTitle(QStringLiteral("Tavolix — connexion au cabinet"));
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("Serveur du cabinet : %1").arg(workstation.description()), this);
    layout->addWidget(where);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // Exactly one of ComboPraticien and EditUtilisateur is created; connection() tests
    // ComboPraticien for null to know which one to read.
    if (!doctors.isEmpty()) {
        ComboPraticien = new QComboBox(this);
        ComboPraticien->setObjectName(QStringLiteral("ComboPraticien"));
        // The visible text is the doctor's name, while the item data is the server user name;
        // findData below and connection() both work on that data.
        for (const Practice::Doctor &d : doctors)
            ComboPraticien->addItem(d.name, d.user);
        // The doctor this workstation belongs to comes first.
        const int own = ComboPraticien->findData(workstation.user);
        // findData gives -1 when the workstation's user is not among the doctors, and the combo
        // then stays on its first entry.
        if (own >= 0)
            ComboPraticien->setCurrentIndex(own);
        form->addRow(QStringLiteral("Praticien :"), ComboPraticien);
    } else {
        EditUtilisateur = new QLineEdit(workstation.user, this);
        EditUtilisateur->setObjectName(QStringLiteral("EditUtilisateur"));
        form->addRow(QStringLiteral("Utilisateur :"), EditUtilisateur);
    }
    EditMotDePasse = new QLineEdit(this);
    EditMotDePasse->setObjectName(QStringLiteral("EditMotDePasse"));
    EditMotDePasse->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Mot de passe :"), EditMotDePasse);
    LabelRefus = new QLabel(this);
    LabelRefus->setObjectName(QStringLiteral("LabelRefus"));
    LabelRefus->setWordWrap(true);
    LabelRefus->hide();
    layout->addWidget(LabelRefus);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BoutonConnexion"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Se connecter"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BoutonAnnuler"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Quitter"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerLogin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ServerLogin::reject);
    layout->addWidget(buttons);
    EditMotDePasse->setFocus();
}

ServerConnection ServerLogin::connection() const
{
    ServerConnection c = m_workstation;
    // A combo entry's user is taken as stored; a typed name is trimmed, so a name made only of
    // spaces becomes empty and accept() refuses it.
    c.user = ComboPraticien ? ComboPraticien->currentData().toString() : EditUtilisateur->text().trimmed();
    c.password = EditMotDePasse->text();
    return c;
}

void ServerLogin::refused(const QString &why)
{
    LabelRefus->setText(why);
    LabelRefus->show();
    EditMotDePasse->clear();
    EditMotDePasse->setFocus();
}

void ServerLogin::accept()
{
    if (connection().user.isEmpty()) {
        MessageBox::error(this, QStringLiteral("SAISIE INCORRECTE"), QStringLiteral("Indiquez le praticien."));
        return;
    }
    if (EditMotDePasse->text().isEmpty()) {
        MessageBox::error(this, QStringLiteral("SAISIE INCORRECTE"), QStringLiteral("Tapez votre mot de passe."));
        return;
    }
    QDialog::accept();
}

bool ServerLogin::ask(const ServerConnection &workstation, const std::function<QString(const ServerConnection &)> &open,
                      QWidget *parent)
{
    ServerLogin login(workstation, Practice::doctors(workstation), parent);
    // The same dialog is shown again after a refusal, so the chosen doctor stays while refused()
    // has cleared the password.
    while (login.exec() == QDialog::Accepted) {
        const QString refusal = open(login.connection());
        if (refusal.isEmpty())
            return true;
        login.refused(refusal);
    }
    return false;
}
