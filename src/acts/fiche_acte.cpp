/*
 * Runs the modal act-entry dialog of the journal: date, patient name, act count with arrow
 * buttons, tariff, payment mode and five act-code boxes. Each time the program shows it, FormShow
 * gathers the patient and journal windows' state through WindowRequests and the settings through
 * DataModule, lets ActRules::showDialog decide the fields, and applies that result. The count
 * decides how many act boxes are enabled, and any change of count or act text recomputes the
 * tariff from the settings' act list. OK validates the fields with ActRules and writes one journal
 * line through the journal Cursor before accepting; cancelling drops the journal's pending edit
 * and rejects.
 */
#include "acts/fiche_acte.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "widgets/buildhelpers.h"
#include "widgets/comboitems.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using BuildHelpers::hinted;
using BuildHelpers::named;

// The buddy ties each caption to the field it names, so the label hands keyboard focus to that
// field.
QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The widgets start consistent with one another: the date is today by the data clock, the count is
// "1", and only the first act box is enabled.
TFicheActe::TFicheActe(WindowRequests &requests, DataModule &dataModule) : m_requests(requests), m_data(dataModule)
{
    setObjectName(QStringLiteral("FicheActe"));
    setWindowTitle(QStringLiteral("Actes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    DateTimePickerActe = named(new QDateEdit(m_data.clock().today(), this), QStringLiteral("DateTimePickerActe"));
    DateTimePickerActe->setCalendarPopup(true);
    DateTimePickerActe->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditActeNom = hinted(named(new QLineEdit(this), QStringLiteral("EditActeNom")), "Nom du patient");
    EditActeNbr = named(new QLineEdit(QStringLiteral("1"), this), QStringLiteral("EditActeNbr"));
    EditActeNbr->setMaximumWidth(40);
    // A small spin control built by hand: two arrow buttons 12 pixels high, stacked without
    // margins or spacing beside the count field.
    UpDownLivre = named(new QWidget(this), QStringLiteral("UpDownLivre"));
    auto *arrows = new QVBoxLayout(UpDownLivre);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    UpDownLivreUp = named(new QToolButton(UpDownLivre), QStringLiteral("UpDownLivreUp"));
    UpDownLivreUp->setArrowType(Qt::UpArrow);
    UpDownLivreDown = named(new QToolButton(UpDownLivre), QStringLiteral("UpDownLivreDown"));
    UpDownLivreDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {UpDownLivreUp, UpDownLivreDown}) {
        b->setFixedHeight(12);
        arrows->addWidget(b);
    }
    EditActeTarif = named(new QLineEdit(this), QStringLiteral("EditActeTarif"));
    ComboBoxActeReg = hinted(named(new QComboBox(this), QStringLiteral("ComboBoxActeReg")), "Mode de réglement");
    ComboBoxActeReg->setEditable(true);
    ComboBoxActeReg->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxActeReg->addItems(Journal::paymentCodes());
    // Editable boxes with NoInsert accept typed codes without adding them to the list. Every text
    // change recomputes the tariff.
    for (int i = 0; i < 5; ++i) {
        auto *box = hinted(named(new QComboBox(this), QStringLiteral("ComboBoxActeCode%1").arg(i + 1)),
                           "Type de l'acte");
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(16);
        box->setEnabled(i == 0);
        ComboBoxActeCode[size_t(i)] = box;
        connect(box, &QComboBox::editTextChanged, this, [this] { guarded(this, [&] { ComboBoxActeCodeChange(); }); });
    }
    BitBtnActeOK = hinted(named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("BitBtnActeOK")),
                          "Valider l'acte");
    BitBtnActeOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtnActeOK->setDefault(true);
    BitBtnActeAnn = hinted(named(new QPushButton(QStringLiteral("Annuler"), this), QStringLiteral("BitBtnActeAnn")),
                           "Annuler l'acte");
    BitBtnActeAnn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtnActeAnn->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(caption(QStringLiteral("Date :"), DateTimePickerActe), 0, 0);
    grid->addWidget(caption(QStringLiteral("Nom(s) et Prénom(s) :"), EditActeNom), 0, 1);
    grid->addWidget(caption(QStringLiteral("Nombre :"), EditActeNbr), 0, 2);
    grid->addWidget(caption(QStringLiteral("Tarif :"), EditActeTarif), 0, 3);
    grid->addWidget(caption(QStringLiteral("Reg :"), ComboBoxActeReg), 0, 4);
    grid->addWidget(DateTimePickerActe, 1, 0);
    grid->addWidget(EditActeNom, 1, 1);
    auto *count = new QHBoxLayout;
    count->setSpacing(0);
    count->addWidget(EditActeNbr);
    count->addWidget(UpDownLivre);
    grid->addLayout(count, 1, 2);
    grid->addWidget(EditActeTarif, 1, 3);
    grid->addWidget(ComboBoxActeReg, 1, 4);
    auto *acts = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        acts->addWidget(caption(QStringLiteral("Acte n°%1 :").arg(i + 1), ComboBoxActeCode[size_t(i)]), 0, i);
        acts->addWidget(ComboBoxActeCode[size_t(i)], 1, i);
    }
    auto *second = new QHBoxLayout;
    second->addWidget(BitBtnActeAnn);
    second->addLayout(acts, 1);
    second->addWidget(BitBtnActeOK);
    grid->addLayout(second, 2, 0, 1, 5);

    // Each widget is chained to the next, so Tab walks from the name through the count, acts,
    // tariff, payment and buttons and ends on the date.
    QWidget *order[] = {EditActeNom,          EditActeNbr,          UpDownLivreUp,        UpDownLivreDown,
                        ComboBoxActeCode[0], ComboBoxActeCode[1], ComboBoxActeCode[2], ComboBoxActeCode[3],
                        ComboBoxActeCode[4], EditActeTarif,       ComboBoxActeReg,     BitBtnActeAnn,
                        BitBtnActeOK,        DateTimePickerActe};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(EditActeNbr, &QLineEdit::textChanged, this, [this] { guarded(this, [&] { EditActeNbrChange(); }); });
    // The arrows are not guarded themselves; the text they set fires the guarded count handler
    // above.
    connect(UpDownLivreUp, &QToolButton::clicked, this, [this] { stepCount(1); });
    connect(UpDownLivreDown, &QToolButton::clicked, this, [this] { stepCount(-1); });
    connect(BitBtnActeOK, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtnActeOKClick(); }); });
    connect(BitBtnActeAnn, &QPushButton::clicked, this, [this] { guarded(this, [&] { BitBtnActeAnnClick(); }); });
}

// Every box gets the same list, even the disabled ones, so any box the count enables later already
// offers the codes.
void TFicheActe::setActCodes(const QStringList &codes)
{
    for (QComboBox *box : ComboBoxActeCode)
        replaceComboItems(box, codes);
}

Journal::Currency TFicheActe::currency() const
{
    return Journal::Currency::withSystemSeparator(m_data.currencySymbol());
}

ActRules::ActBoxes TFicheActe::boxTexts() const
{
    ActRules::ActBoxes texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = ComboBoxActeCode[i]->currentText();
    return texts;
}

// Text that is not a number counts as 0, and the result stays within 0 to 5: "abc" with the up
// arrow gives "1", "5" with the up arrow stays "5", and "0" with the down arrow stays "0".
void TFicheActe::stepCount(int by)
{
    bool isNumber = false;
    const int now = EditActeNbr->text().toInt(&isNumber);
    EditActeNbr->setText(QString::number(std::clamp((isNumber ? now : 0) + by, 0, 5)));
}

// Only a show requested by the program resets the fields; spontaneous show events from the window
// system leave the user's entry alone.
void TFicheActe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [&] { FormShow(); });
}

// Only a bare Esc is taken here; every other key, including Esc with a modifier, keeps the
// dialog's default handling.
void TFicheActe::keyPressEvent(QKeyEvent *event)
{
    // Esc gives up as the Cancel button does; the close box leaves the journal as it is.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        guarded(this, [&] { BitBtnActeAnnClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFicheActe::FormShow()
{
    // The act boxes offer the act list as the settings hold it now, whichever window opens
    // the dialog, and whatever was changed on the settings page since the last opening.
    setActCodes(m_data.actCodes());
    ActRules::ShowInput input;
    const WindowRequests::PatientShown patient = m_requests.patientShown();
    input.patientVisible = patient.visible;
    input.patientNom = patient.surname;
    input.patientPrenom = patient.firstName;
    input.cmu = patient.cmu;
    const WindowRequests::JournalShown journal = m_requests.journalShown();
    input.journalVisible = journal.visible;
    input.journalDay = journal.day;
    input.today = m_data.clock().today();
    input.practitionerName = m_requests.practitionerAsShown().surname;
    // The codes come from the first box, which setActCodes has just refilled from the settings.
    for (int i = 0; i < ComboBoxActeCode[0]->count(); ++i)
        input.codes << ComboBoxActeCode[0]->itemText(i);
    input.actList = ActRules::parseActList(m_data.actList());
    input.currency = currency();

    const ActRules::ShowState state = ActRules::showDialog(input);
    if (state.name)
        EditActeNom->setText(*state.name);
    if (state.date)
        DateTimePickerActe->setDate(*state.date);
    setWindowTitle(state.caption);
    {
        // Signals are blocked so that these two texts neither recompute the tariff nor report an
        // error before the count below is in place.
        const QSignalBlocker first(ComboBoxActeCode[0]), payment(ComboBoxActeReg);
        ComboBoxActeCode[0]->setEditText(state.boxes[0]);
        ComboBoxActeReg->setEditText(state.payment);
    }
    // A change of count empties and disables the boxes it no longer uses.
    EditActeNbr->setText(state.countText);
    // The tariff is set after the count, so it replaces any tariff the count's change has just
    // recomputed.
    if (state.tariffText)
        EditActeTarif->setText(*state.tariffText);
    // The message is shown after all fields are filled, so the user sees the dialog as it will
    // stay.
    if (!state.error.isEmpty())
        MessageBox::error(this, QStringLiteral("Tavolix"), state.error);
    switch (state.focus) {
    case ActRules::ShowFocus::Payment:
        ComboBoxActeReg->setFocus();
        break;
    case ActRules::ShowFocus::Name:
        EditActeNom->setFocus();
        break;
    case ActRules::ShowFocus::Unchanged:
        break;
    }
}

// When the count text cannot be read, enabledBoxes gives no value and the boxes stay as they are.
// With "3", boxes 1 to 3 are enabled and boxes 4 and 5 are emptied and disabled. Their signals
// stay blocked while they are emptied, so the tariff is recomputed once at the end instead of once
// per box.
void TFicheActe::EditActeNbrChange()
{
    const std::optional<int> enabled = ActRules::enabledBoxes(EditActeNbr->text());
    if (enabled) {
        for (int i = 0; i < 5; ++i) {
            QComboBox *box = ComboBoxActeCode[size_t(i)];
            const bool on = i < *enabled;
            if (!on) {
                const QSignalBlocker quiet(box);
                box->setCurrentIndex(-1);
                box->setEditText(QString());
            }
            box->setEnabled(on);
        }
    }
    ComboBoxActeCodeChange();
}

void TFicheActe::ComboBoxActeCodeChange()
{
    // The act list is parsed anew on each change, so it always follows the current settings.
    // Disabled boxes are empty and therefore add nothing.
    const ActRules::Tariff tariff =
        ActRules::tariffOfBoxes(ActRules::parseActList(m_data.actList()), boxTexts());
    // On an error the tariff box keeps its previous text.
    if (!tariff.ok()) {
        MessageBox::error(this, QStringLiteral("Tavolix"), tariff.error);
        return;
    }
    EditActeTarif->setText(ActRules::tariffBoxText(tariff.amount, currency()));
}

void TFicheActe::BitBtnActeOKClick()
{
    ActRules::ActEntry entry;
    entry.date = DateTimePickerActe->date();
    entry.nom = EditActeNom->text();
    entry.countText = EditActeNbr->text();
    entry.enabledCount = 0;
    // Only leading enabled boxes are counted, stopping at the first disabled one: with a count of
    // 3 this gives 3.
    while (entry.enabledCount < 5 && ComboBoxActeCode[size_t(entry.enabledCount)]->isEnabled())
        ++entry.enabledCount;
    entry.boxes = boxTexts();
    entry.tariffText = EditActeTarif->text();
    entry.payment = ComboBoxActeReg->currentText();

    const ActRules::ActValidation validation = ActRules::validateActEntry(entry, m_data.currencySymbol());
    // A failed validation carries no record; its caption and message describe the problem.
    if (!validation.record) {
        // The dialog stays open for the correction; nothing is written.
        MessageBox::show(this, QMessageBox::NoIcon, validation.caption, validation.message, QMessageBox::Ok,
                         QMessageBox::Ok);
        // emptyBox numbers the boxes from 1, so 1 focuses the first box; values outside 1 to 5
        // move no focus.
        if (validation.emptyBox >= 1 && validation.emptyBox <= 5)
            ComboBoxActeCode[size_t(validation.emptyBox - 1)]->setFocus();
        return;
    }
    // accept() runs only after record() returns; if writing throws, the dialog stays open.
    record(*validation.record);
    accept();
}

// Writes one act into the journal, opening the journal first if it is closed.
void TFicheActe::record(const ActRules::ActRecord &line)
{
    Cursor &journal = *m_data.journal();
    if (!journal.isOpen())
        journal.open();
    try {
        // An untouched new line of the journal (the one that opened this dialog) takes the act.
        const bool untouchedNewLine = journal.state() == Cursor::State::Insert && !journal.isModified();
        // Any other state, including a line the user has already started editing, gets a new line
        // instead of having its fields overwritten.
        if (!untouchedNewLine)
            journal.insert();
        journal.setDate(QStringLiteral("DAT"), line.dat);
        journal.setText(QStringLiteral("NOM"), line.nom);
        journal.setInt(QStringLiteral("NBR"), line.nbr);
        // Without an act text the ACTE field is not set.
        if (line.acte)
            journal.setText(QStringLiteral("ACTE"), *line.acte);
        journal.setMoney(QStringLiteral("TARIF"), line.tarif);
        journal.setText(QStringLiteral("MOYREG"), line.moyReg);
        journal.post();
    } catch (...) {
        // No half-written line waits in the journal.
        if (journal.state() == Cursor::State::Insert)
            journal.cancel();
        // After the pending line is cancelled the error goes on to the caller, so the failure is
        // still reported and accept() is skipped.
        throw;
    }
}

// Cancelling drops whatever edit the journal has pending, including the new line that opened the
// dialog, so no empty line is left behind.
void TFicheActe::BitBtnActeAnnClick()
{
    Cursor &journal = *m_data.journal();
    if (journal.isEditing())
        journal.cancel();
    reject();
}
